// Shared set-up of the frame and view tests: fakes, an in-memory profile, a
// document, and small pictures whose pixels tell where they came from.
#pragma once

#include "CDextrelDoc.h"
#include "CFwImage.h"
#include "CDextrelView.h"
#include "EffectRunner.h"
#include "Fakes.h"
#include "Profile.h"
#include "StringTable.h"
#include "TestEnvironment.h"

#include <QImage>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace views_testing {

// Pixel (x, y), y from the top: red x, green y, blue 7 (display) or 9 (background).
inline std::unique_ptr<CFwImage> makePicture(int w, int h)
{
    auto image = std::make_unique<CFwImage>();
    const std::size_t stride = strideFor(w);
    std::vector<BYTE> rows(stride * static_cast<std::size_t>(h));
    for (int b : {9, 7}) {
        for (int y = 0; y < h; ++y) {
            BYTE* row = rows.data() + static_cast<std::size_t>(h - 1 - y) * stride;
            for (int x = 0; x < w; ++x) {
                row[3 * x] = static_cast<BYTE>(b);
                row[3 * x + 1] = static_cast<BYTE>(y);
                row[3 * x + 2] = static_cast<BYTE>(x);
            }
        }
        image->SetDisp(w, h, rows.data());
        if (b == 9)
            image->CopyDispToBack();
    }
    image->bytesPerPixel = 3;
    return image;
}

inline QRgb pictureRgb(int x, int y, int blue = 7)
{
    return qRgb(x, y, blue) & 0xFFFFFFu;
}

inline QRgb at(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFFu;
}

class ViewFixture : public ::testing::Test {
protected:
    testing_support::InstalledFakes fakes;
    platform::MemoryProfile profile;
    std::unique_ptr<CDextrelDoc> doc;
    std::function<void(int)> savedSleeper;
    testing_support::TestEnvironment env;

    void SetUp() override
    {
        platform::setProfile(&profile);
        doc = std::make_unique<CDextrelDoc>();
        savedSleeper = CDextrelView::sleeper();
        CDextrelView::sleeper() = [](int) {};
    }
    void TearDown() override
    {
        CDextrelView::sleeper() = savedSleeper;
        doc.reset();
    }
    void setPicture(std::unique_ptr<CFwImage> image)
    {
        doc->m_pImage = std::move(image);
    }
};

// Undoes what a program's install() set up: its effect table and effect
// windows, its document variant, its strings and its image traits.
inline void uninstallProgram()
{
    setEffectProgram(nullptr);
    setEffectUi(nullptr);
    setDocumentVariant(nullptr);
    platform::setStringTable(nullptr);
    imageTraits() = ImageTraits{};
}

} // namespace views_testing
