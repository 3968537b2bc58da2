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
    ForeignEntry,   // holds another user's entry or a symbolic link: refused
    NotAFolder,     // something else stands at the path
    CannotCreate,   // missing and could not be made
};

// Creates the folder with mode 0700 when it is missing. An existing folder must
// be a real folder (not a link) owned by the current user; group or other
// permissions on it are taken away, since any file another user could plant in
// it (a link named like a step file) would redirect our writes. What was
// planted while it was open to others refuses it: an entry of another user's,
// or a symbolic link (the programs make none there; a planted lock that is a
// link would end every start as if the program were running).
WorkFolderStatus prepareWorkFolder(const std::string& path);

// The message shown when the folder is refused, naming the folder and how to
// choose another; empty for Ready.
std::string workFolderRefusalText(WorkFolderStatus status, const std::string& path);

// Removes the folder when it is empty and is a real folder of the current
// user (never one refused by prepareWorkFolder); any failure is ignored
// (another program may still have files in it).
void removeFolderIfEmpty(const std::string& path);

// ---- The programs sharing the folder -----------------------------------------
//
// Each running program holds a lock on its mark, folder/<program>.running, for
// its whole run. The lock is an open-file-description lock: the kernel drops it
// when the process ends in any way, so a crashed program never counts as
// running; the mark file itself stays until the folder is emptied.
//
// A program's start (its single-instance lock and its mark) and the emptying
// by the last program out both happen under a lock on the folder itself: a
// program starting while the last one ends either finds the folder emptied
// and removed and makes it again, or is seen running and keeps it.

// The lock on the folder itself, held while the object lives.
class WorkFolderLock {
public:
    // Prepares the folder as prepareWorkFolder does, then locks it; waits
    // while another program starts or empties it, and makes it again when it
    // was removed meanwhile.
    explicit WorkFolderLock(const std::string& path);
    ~WorkFolderLock();
    WorkFolderLock(const WorkFolderLock&) = delete;
    WorkFolderLock& operator=(const WorkFolderLock&) = delete;

    // Ready when the folder is prepared and locked.
    WorkFolderStatus status() const { return status_; }

private:
    WorkFolderStatus status_ = WorkFolderStatus::CannotCreate;
    int fd_ = -1;
};

// A program's mark, held from take() until release() or destruction.
class ProgramMark {
public:
    ProgramMark() = default;
    ~ProgramMark();
    ProgramMark(const ProgramMark&) = delete;
    ProgramMark& operator=(const ProgramMark&) = delete;

    // Takes the mark of `program` in folder. An ending run of the same
    // program may still hold it for a moment: waits for it, for a few
    // seconds at most. False when the mark could not be taken.
    bool take(const std::string& folder, const std::string& program);
    // The lock goes; the file stays.
    void release();
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// True when a program other than `self` holds its mark in folder.
bool otherProgramRunning(const std::string& folder, const std::string& self);

// A program's last step, after its own mark is released: when no program holds
// a mark in the folder, every file in it is deleted (the hand-over files, the
// marks and locks, whatever a crashed run left) and the folder is removed.
// Otherwise nothing is touched. A folder that is a link or another user's is
// never touched.
void leaveWorkFolder(const std::string& path);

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
