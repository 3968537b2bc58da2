// Guards every reader puts in front of a file and of a large allocation.
//
// A named pipe, a device or a socket would block a reader for ever (or feed it
// without end), so files are checked to be regular before anything reads
// them. Large blocks are checked against the memory the machine can still give
// this process, so that a picture too large for it is refused with a message
// instead of ending the program.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace platform {

// True when path names (through links) an existing regular file. Never opens
// the file, so it cannot block.
bool isRegularFile(const std::string& path);

// Whether a save may follow a symbolic link owned by linkOwner that lies in a
// folder owned by folderOwner with mode folderMode, for the user (the
// effective uid). As the kernel's guard for shared folders: in a sticky folder
// that everyone may write to (/tmp), only a link of the user's or of the
// folder's owner is followed, so that another user's link planted under a
// name the user saves to cannot send the save into the user's own files. It
// holds whether or not the kernel's own guard is on.
bool mayFollowLink(uid_t linkOwner, uid_t folderOwner, mode_t folderMode, uid_t user);

// True when path can be opened for reading; asked of the file system, not by
// opening it, which would wait for ever on a pipe without a writer.
bool isReadable(const std::string& path);

// The extension of the file name in path, lower-cased ("IMG_0001.JPG" gives
// "jpg"); empty when the name has none.
std::string lowerExtension(const std::string& path);

// Opens path for reading (blocking reads, close-on-exec) when it is a regular
// file; -1 for anything else. The check is made on the opened descriptor, and
// the open itself cannot wait on a pipe without a writer.
int openRegularFile(const char* path);

// Bytes this process can still expect to have: the smallest of the system's
// available memory with free swap, the control group's remaining limit and
// the address-space limit.
std::uint64_t availableMemory();

// Whether a block of bytes (and the blocks it will be copied into) fits in
// what is available, with a margin left for everything else.
bool memoryFits(std::uint64_t bytes);

// Test hook: pretends this much memory is available (nullopt: measure).
void setAvailableMemoryForTesting(std::optional<std::uint64_t> bytes);

// A file that replaces path only when commit() succeeds. Every save of a
// user's file goes through it, so that all of them keep the same rules:
// - A failed or killed save leaves the target as it was and no temporary
//   behind. The temporary lives in the target's folder (the rename cannot
//   cross file systems): an unnamed file where the file system has them;
//   otherwise a named one, removed when the object dies uncommitted and, when
//   a killed save of ours left one, by the next save into that folder.
// - The temporary's name is short and of its own (".save-<pid>-<n>.tmp"),
//   never the target's name with something added: a target name at the file
//   system's 255-byte limit can be saved.
// - The saved file has the rights of a newly created file (0666 less the
//   umask); a file it replaces keeps its rights.
// - A path that is a symbolic link (or a chain of them) stays one: the file
//   at the chain's end gets the new content, and is created when the link
//   dangles. The path is walked as the kernel walks it, and every link on the
//   way, the name's own and those standing for folders of the path (or of a
//   link's target), must pass mayFollowLink in the folder it lies in. A chain
//   that never ends is a failure, and so is a refused link: nothing is
//   written anywhere. The folder found is held open to the end, so that
//   nothing swapped into the path meanwhile moves the save.
// - The content is on the disk before the new name is, and the name before
//   commit() returns: a power loss leaves the old file or the new one. A
//   scratch file (lasting false) skips both syncs.
class ReplacingFile {
public:
    explicit ReplacingFile(const char* path, bool lasting = true);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool ok() const { return fd_ >= 0; }
    const std::string& tempPath() const { return temp_; }
    // A stdio stream over the temporary (owned by this object); nullptr on
    // failure.
    std::FILE* stream();
    // A descriptor of the temporary for a writer that closes it itself.
    int releaseFd();
    // Closes the stream (checking every buffered write) and renames the
    // temporary over the target. False leaves the target as it was.
    bool commit();

private:
    int folder_ = -1;      // the folder the save writes into, held open
    std::string name_;     // the target's name in it
    std::string target_;   // the target's path, links resolved
    std::string temp_;     // the temporary, as a path for writers that want one
    std::string tempName_; // the temporary's name in the folder, while it has one
    int fd_ = -1;
    std::FILE* stream_ = nullptr;
    bool unnamed_ = false;
    bool lasting_ = true;

    bool linkUnnamed();
};

// The syncs of a run of saves, made once at its end instead of one pair per
// file: while a Collecting object lives, every lasting ReplacingFile committed
// on this thread syncs nothing and is noted here; sync() (or the destructor)
// then syncs each noted file and, once, each folder they are in. For a run
// that writes many files in a row (the loop capture's frames), where a sync
// per file under disk load held the window for a minute. A power loss before
// sync() may leave any file of the run short or empty.
class BatchedSyncs {
public:
    BatchedSyncs() = default;
    ~BatchedSyncs();
    BatchedSyncs(const BatchedSyncs&) = delete;
    BatchedSyncs& operator=(const BatchedSyncs&) = delete;

    class Collecting {
    public:
        explicit Collecting(BatchedSyncs& batch);
        ~Collecting();
        Collecting(const Collecting&) = delete;
        Collecting& operator=(const Collecting&) = delete;

    private:
        BatchedSyncs* previous_;
    };

    // Syncs the files noted so far and their folders; false when a file could
    // not be opened or synced (the others are synced all the same).
    bool sync();

private:
    friend class ReplacingFile;
    std::vector<std::string> files_;
};

// Test hook: the number of file and folder syncs the saves have made.
long syncCountForTesting();

// Writes bytes to path through a ReplacingFile; false leaves path as it was.
bool writeFileReplacing(const std::string& path, const std::string& bytes);

// As writeFileReplacing, for a program's own scratch file in the work folder:
// rewritten on every step of a drag and of no use after a power loss, it is
// not synced to the disk.
bool writeScratchFileReplacing(const std::string& path, const std::string& bytes);

// Test hook: false makes the replacing file use a named temporary, as on a
// file system without unnamed files.
void setUnnamedTemporariesForTesting(bool allowed);

} // namespace platform
