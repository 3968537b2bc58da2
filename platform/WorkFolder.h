// The work folder that the three programs share, and the deletions they make in
// it.
//
// One folder per user, the same path in all three programs:
// ${TMPDIR:-/tmp}/Scalmark-<uid>, or DEXTREL_WORK_DIR when that is set (tests
// use a private one). Every file in it is named folder + "/" + file name.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

// The folder's path, without a trailing separator.
std::string workFolderPath();

enum class WorkFolderStatus {
    Ready,          // exists (or was created with mode 0700), is a real folder of ours
    SymbolicLink,   // the path is a symbolic link: refused
    ForeignOwner,   // another user owns it: refused
    NotAFolder,     // something else stands at the path
    CannotCreate,   // missing and could not be made
};

// Creates the folder with mode 0700 when it is missing. An existing folder must
// be a real folder (not a link) owned by the current user; group or other
// permissions on it are taken away, since any file another user could plant in
// it (a link named like a step file) would redirect our writes.
WorkFolderStatus prepareWorkFolder(const std::string& path);

// The message shown when the folder is refused; empty for Ready.
std::string workFolderRefusalText(WorkFolderStatus status, const std::string& path);

// Removes the folder when it is empty and is a real folder of the current
// user (never one refused by prepareWorkFolder); any failure is ignored
// (another program may still have files in it).
void removeFolderIfEmpty(const std::string& path);

// Deletes a file when it can be opened for reading; a missing file is skipped.
void removeFileIfReadable(const std::string& path);

// Deletes every file folder/<prefix><i><suffix> that exists, for first <= i <=
// last, with i written in plain decimal. The folder is listed once, so the cost
// follows the files present and not the range: a corrupted counter (INT_MAX)
// costs nothing extra, and missing numbers are skipped. Returns the number of
// files deleted.
int removeNumberedFiles(const std::string& folder, const std::string& prefix,
                        const std::string& suffix, long long first, long long last);

// The numbers i, first <= i <= last, of the files folder/<prefix><i><suffix>
// present (i in plain decimal), from one listing of the folder; nullopt when
// the folder cannot be listed.
std::optional<std::vector<long long>> numberedFiles(const std::string& folder, const std::string& prefix,
                                                    const std::string& suffix, long long first, long long last);

} // namespace platform
