#include "Plane.h"

#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <vector>

#include <malloc.h>
#include <sys/mman.h>

// Large planes (a 5000 x 3750 photo is 56 MB a plane) come straight from the
// system with transparent huge pages, and a few freed blocks are kept for the
// next plane of the same size: an effect command allocates and frees a
// background of the picture's size each time, and faulting 56 MB of fresh 4 KiB
// pages in costs many times the copy itself. Sanitizer builds keep plain heap
// blocks so that every access stays checked.
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMapLargeBlocks = false;
#else
constexpr bool kMapLargeBlocks = true;
#endif
constexpr std::size_t kMapThreshold = std::size_t(1) << 20;
constexpr std::size_t kMaxCachedBlocks = 4;
constexpr std::size_t kMaxCachedBytes = std::size_t(512) << 20;

struct CachedBlock {
    std::uint8_t* p;
    std::size_t bytes;
};

std::mutex g_cacheMutex;
std::vector<CachedBlock> g_cache;
std::size_t g_cachedBytes = 0;

std::uint8_t* takeCached(std::size_t bytes)
{
    std::lock_guard lock(g_cacheMutex);
    for (auto it = g_cache.begin(); it != g_cache.end(); ++it) {
        if (it->bytes == bytes) {
            std::uint8_t* p = it->p;
            g_cachedBytes -= bytes;
            g_cache.erase(it);
            return p;
        }
    }
    return nullptr;
}

bool keepCached(std::uint8_t* p, std::size_t bytes)
{
    std::lock_guard lock(g_cacheMutex);
    if (g_cache.size() >= kMaxCachedBlocks || g_cachedBytes + bytes > kMaxCachedBytes)
        return false;
    g_cache.push_back({p, bytes});
    g_cachedBytes += bytes;
    return true;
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
    if (!keepCached(p, bytes))
        ::munmap(p, bytes);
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
    if (kMapLargeBlocks && bytes >= kMapThreshold) {
        std::uint8_t* block = takeCached(bytes);
        if (block && zeroFill)
            std::memset(block, 0, bytes);
        if (!block)
            block = mapBlock(bytes); // fresh mappings are zero
        p.buf_ = std::unique_ptr<std::uint8_t[], PlaneBlockDeleter>(block, PlaneBlockDeleter{bytes, true});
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
