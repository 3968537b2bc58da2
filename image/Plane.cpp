#include "Plane.h"

#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include <malloc.h>
#include <sys/mman.h>

// Large planes (a 5000 x 3750 photo is 56 MB a plane) come straight from the
// system with transparent huge pages, and freed blocks are kept for the next
// planes: an effect command allocates and frees a background of the picture's
// size each time, and faulting 56 MB of fresh 4 KiB pages in costs many times
// the copy itself. The cache holds about one picture's planes, so a session
// that has seen many sizes holds no more than a fresh one; a block serves any
// plane it holds within a small slack (a picture a few rows shorter, an
// effect's plane of another size), and the blocks freed longest ago go back
// to the system first. Sanitizer builds keep plain heap blocks so that every
// access stays checked (a test may switch the mapped blocks on).
namespace {

#if defined(__SANITIZE_ADDRESS__)
bool g_mapLargeBlocks = false;
#else
bool g_mapLargeBlocks = true;
#endif
constexpr std::size_t kMapThreshold = std::size_t(1) << 20;

struct CachedBlock {
    std::uint8_t* p;
    std::size_t bytes;
};

std::mutex g_cacheMutex;
// Oldest first.
std::vector<CachedBlock> g_cache;
std::size_t g_cachedBytes = 0;

bool serves(std::size_t blockBytes, std::size_t bytes)
{
    return blockBytes >= bytes && blockBytes - bytes <= blockBytes / kPlaneBlockSlackDivisor;
}

// The smallest cached block that serves, the newest of equals.
CachedBlock takeCached(std::size_t bytes)
{
    std::lock_guard lock(g_cacheMutex);
    auto best = g_cache.end();
    for (auto it = g_cache.begin(); it != g_cache.end(); ++it)
        if (serves(it->bytes, bytes) && (best == g_cache.end() || it->bytes <= best->bytes))
            best = it;
    if (best == g_cache.end())
        return {nullptr, 0};
    const CachedBlock block = *best;
    g_cachedBytes -= block.bytes;
    g_cache.erase(best);
    return block;
}

void keepCached(std::uint8_t* p, std::size_t bytes) noexcept
{
    std::lock_guard lock(g_cacheMutex);
    if (bytes > kMaxCachedPlaneBytes) {
        ::munmap(p, bytes);
        return;
    }
    auto kept = g_cache.begin();
    while (g_cachedBytes + bytes > kMaxCachedPlaneBytes) {
        ::munmap(kept->p, kept->bytes);
        g_cachedBytes -= kept->bytes;
        ++kept;
    }
    g_cache.erase(g_cache.begin(), kept);
    try {
        g_cache.push_back({p, bytes});
        g_cachedBytes += bytes;
    } catch (const std::bad_alloc&) {
        ::munmap(p, bytes);
    }
}

std::uint8_t* mapBlock(std::size_t bytes)
{
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    ::madvise(p, bytes, MADV_HUGEPAGE);
    return static_cast<std::uint8_t*>(p);
}

} // namespace

void PlaneBlockDeleter::operator()(std::uint8_t* p) const noexcept
{
    if (!mapped) {
        delete[] p;
        return;
    }
    keepCached(p, bytes);
}

void releaseCachedPlaneBlocks() noexcept
{
    std::lock_guard lock(g_cacheMutex);
    for (const CachedBlock& block : g_cache)
        ::munmap(block.p, block.bytes);
    g_cache.clear();
    g_cachedBytes = 0;
}

std::size_t cachedPlaneBytes() noexcept
{
    std::lock_guard lock(g_cacheMutex);
    return g_cachedBytes;
}

// glibc gives back the top of its heap once 128 KiB of it is free, and maps
// each block from 128 KiB up afresh, raising that bound only after such a
// block is freed (so a session's history decides). Fixed bounds make a long
// session allocate as a fresh one: blocks up to 32 MiB (the largest glibc
// allows) come from the heap, which keeps up to 64 MiB of freed memory; the
// planes above that size are kept by the block cache above.
void keepFreedHeapMemory() noexcept
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

namespace {
int g_allocationsUntilFailure = 0;
} // namespace

void Plane::failAllocationForTesting(int nth)
{
    g_allocationsUntilFailure = nth;
}

bool Plane::mapLargeBlocksForTesting(bool on)
{
    return std::exchange(g_mapLargeBlocks, on);
}

Plane Plane::allocate(int width, int height, bool zeroFill)
{
    if (g_allocationsUntilFailure > 0 && --g_allocationsUntilFailure == 0)
        throw std::bad_alloc();
    if (width < 0 || height < 0)
        throw std::bad_alloc();
    const std::size_t stride = strideFor(width);
    const auto rows = static_cast<std::size_t>(height);
    if (rows != 0 && stride > std::numeric_limits<std::size_t>::max() / rows)
        throw std::bad_alloc();
    const std::size_t bytes = stride * rows;
    Plane p;
    if (g_mapLargeBlocks && bytes >= kMapThreshold) {
        CachedBlock block = takeCached(bytes);
        if (block.p && zeroFill)
            std::memset(block.p, 0, bytes);
        if (!block.p)
            block = {mapBlock(bytes), bytes}; // fresh mappings are zero
        p.buf_ = std::unique_ptr<std::uint8_t[], PlaneBlockDeleter>(block.p, PlaneBlockDeleter{block.bytes, true});
    } else {
        std::uint8_t* block = zeroFill ? new std::uint8_t[bytes]() : new std::uint8_t[bytes];
        p.buf_ = std::unique_ptr<std::uint8_t[], PlaneBlockDeleter>(block, PlaneBlockDeleter{bytes, false});
    }
    p.width_ = width;
    p.height_ = height;
    p.stride_ = stride;
    return p;
}

Plane Plane::clone() const
{
    if (!buf_)
        return Plane();
    Plane p = allocate(width_, height_, false);
    if (size() != 0)
        std::memcpy(p.buf_.get(), buf_.get(), size());
    return p;
}
