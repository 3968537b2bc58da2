// Guards every reader puts in front of a file and of a large allocation.
//
// A named pipe, a device or a socket would block a reader for ever (or feed it
// without end), so files are checked to be regular before anything reads
// them. Large blocks are checked against the memory the machine can still give
// this process, so that a picture too large for it is refused with a message
// instead of ending the program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// True when path names (through links) an existing regular file. Never opens
// the file, so it cannot block.
bool isRegularFile(const std::string& path);

// True when path can be opened for reading; asked of the file system, not by
// opening it, which would wait for ever on a pipe without a writer.
bool isReadable(const std::string& path);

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

} // namespace platform
