// Where the system's message boxes go: the programs show them with QMessageBox,
// tests record the exact texts.
#pragma once

#include <string>

namespace platform {

class MessageSink {
public:
    virtual ~MessageSink();
    // A message box with an OK button.
    virtual void message(const std::string& text) = 0;
    // A Yes/No question; true for Yes.
    virtual bool question(const std::string& text) = 0;
};

// The installed sink; without one, messages go to standard error and questions
// are answered No.
MessageSink& messageSink();
void setMessageSink(MessageSink* sink);

// Texts shared by several parts of the system.
inline constexpr const char* kCancelledText = "処理を中止しました。";

} // namespace platform
