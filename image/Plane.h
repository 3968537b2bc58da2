// One picture plane: an owned block of height rows of stride bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// Bytes per row of a 24-bit plane: three bytes per pixel brought up to the next
// multiple of 4 (width 1 -> 4, 4 -> 12, 5 -> 16).
constexpr std::size_t strideFor(int width) noexcept
{
    return width <= 0 ? 0 : ((static_cast<std::size_t>(width) * 24 + 31) >> 3) & ~static_cast<std::size_t>(3);
}

// Releases a plane's block: heap blocks with delete[], mapped ones back to the
// block cache or the system.
struct PlaneBlockDeleter {
    std::size_t bytes = 0;
    bool mapped = false;
    void operator()(std::uint8_t* p) const noexcept;
};

// The freed blocks of large planes kept for the next planes hold at most the
// four planes (background, display, over, work) of a picture of the size the
// cut-out program resamples a photo to. A kept block serves a plane that
// leaves at most an eighth of it unused.
constexpr std::size_t kMaxCachedPlaneBytes = 4 * strideFor(5000) * 3750;
constexpr std::size_t kPlaneBlockSlackDivisor = 8;

// Gives every kept block back to the system: called when a document's
// pictures go, whose planes no later picture need have the size of.
void releaseCachedPlaneBlocks() noexcept;
// The bytes the kept blocks hold.
std::size_t cachedPlaneBytes() noexcept;

// Keeps the memory the C library's heap frees for the next allocation instead
// of handing it back to the system at once: a picture's decode or effect
// allocates and frees the same working blocks each time, and every page of a
// block given back and had again is faulted in anew. Called first thing by
// the programs and the benchmarks.
void keepFreedHeapMemory() noexcept;

// A plane remembers the width and height it was allocated for, so nothing can
// index it with a size it does not have.
class Plane {
public:
    Plane() = default;
    Plane(Plane&&) noexcept = default;
    Plane& operator=(Plane&&) noexcept = default;

    // Throws std::bad_alloc when the block cannot be had (or its size does not
    // fit the address space). zeroFill gives zero pixels and zero fill bytes.
    static Plane allocate(int width, int height, bool zeroFill);

    explicit operator bool() const noexcept { return static_cast<bool>(buf_); }
    bool fits(int width, int height) const noexcept { return buf_ && width_ == width && height_ == height; }

    std::uint8_t* data() noexcept { return buf_.get(); }
    const std::uint8_t* data() const noexcept { return buf_.get(); }
    std::uint8_t* row(int r) noexcept { return buf_.get() + static_cast<std::size_t>(r) * stride_; }
    const std::uint8_t* row(int r) const noexcept { return buf_.get() + static_cast<std::size_t>(r) * stride_; }
    std::uint8_t& operator[](std::size_t i) noexcept { return buf_[i]; }
    std::uint8_t operator[](std::size_t i) const noexcept { return buf_[i]; }

    int width() const noexcept { return width_; }
    int height() const noexcept { return height_; }
    std::size_t stride() const noexcept { return stride_; }
    std::size_t size() const noexcept { return stride_ * static_cast<std::size_t>(height_); }

    // A byte-for-byte copy (fill bytes included).
    Plane clone() const;
    void reset() noexcept { *this = Plane(); }

    // Test hook: the nth plane allocation from now (1 = the next one) throws
    // std::bad_alloc, as on a machine out of memory; 0 fails none.
    static void failAllocationForTesting(int nth);
    // Test hook: whether large planes come from mapped blocks and the block
    // cache (the sanitizer builds give them plain heap blocks otherwise).
    // Returns the setting it replaces.
    static bool mapLargeBlocksForTesting(bool on);

private:
    std::unique_ptr<std::uint8_t[], PlaneBlockDeleter> buf_;
    int width_ = 0;
    int height_ = 0;
    std::size_t stride_ = 0;
};
