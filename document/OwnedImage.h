// A picture the document owns: deleted when another takes its place, when it
// is reset and with the document. It never turns into a raw pointer by itself,
// so `delete` of it does not compile and every hand-over is spelled out:
// get() lends the picture, release() hands it over, reset() and assignment
// from a unique_ptr take one over. CFwImage may stay incomplete where the
// handle is only read.
#pragma once

#include <cstddef>
#include <memory>

class CFwImage;

class OwnedImage {
public:
    OwnedImage() = default;
    ~OwnedImage();
    OwnedImage(const OwnedImage&) = delete;
    OwnedImage& operator=(const OwnedImage&) = delete;

    // Takes the picture over; the one held before is deleted.
    OwnedImage& operator=(std::unique_ptr<CFwImage> image);
    void reset(CFwImage* image = nullptr);
    // Hands the picture over; the handle is empty afterwards.
    [[nodiscard]] std::unique_ptr<CFwImage> release();

    CFwImage* get() const { return image_.get(); }
    CFwImage* operator->() const { return image_.get(); }
    CFwImage& operator*() const { return *image_; }
    explicit operator bool() const { return image_ != nullptr; }
    friend bool operator==(const OwnedImage& a, std::nullptr_t) { return !a; }
    friend bool operator==(const OwnedImage& a, const CFwImage* b) { return a.get() == b; }

private:
    std::unique_ptr<CFwImage> image_;
};
