// The string table of the running program: texts by the system's numeric
// string ids (ResourceIds.h: AFX_IDS_APP_TITLE the application title,
// IDS_STEP_FILE_PREFIX the step-file prefix, ...).
// Each program installs its own table at start-up.
#pragma once

#include <map>
#include <string>

namespace platform {

using StringTable = std::map<int, std::string>;

// Installs a table (nullptr: none). The caller keeps it alive.
void setStringTable(const StringTable* table);
// The text of an id; empty when the table has none.
std::string loadString(int id);

} // namespace platform
