// Turns the signals that end a session (SIGTERM, SIGHUP, SIGINT) into an
// ordinary close of the main window, so that the document's clean-up of the
// work folder and the profile's recent-file list run as on a normal exit.
#pragma once

#include <functional>

namespace platform {

// Installs the handlers; onEnd runs on the user-interface thread.
void closeOnSessionEnd(std::function<void()> onEnd);

} // namespace platform
