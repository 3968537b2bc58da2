// The effects driven by the shared random generator, pinned byte for byte on
// one small picture: a draw taken in another order (or one draw more or less)
// moves other pixels and shows here, where property checks would still pass.
#include "CFwImage.h"
#include "Fakes.h"
#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

using namespace testing_support;

namespace {

// The display's pixel bytes as hex, rows joined by '/'.
std::string hexOf(const Plane& p)
{
    // Each byte becomes two lowercase hex digits, so a 7-pixel row of 3 bytes gives 42 characters,
    // and a 7 x 5 display gives five groups of 42 digits with no separator after the last.
    std::string s;
    char buf[3];
    for (int y = 0; y < p.height(); ++y) {
        // The '/' goes before every row except the first.
        if (y)
            s += '/';
        // Only the first 3 * width bytes of a row are printed, one per channel, so any bytes a row
        // holds beyond its pixels stay out of the comparison.
        for (int i = 0; i < 3 * p.width(); ++i) {
            // A buffer of 3 holds the two digits plus the terminator, and %02x pads a single
            // digit, so 11 prints as 0b.
            std::snprintf(buf, sizeof buf, "%02x", p.row(y)[i]);
            s += buf;
        }
    }
    return s;
}

// Pins the whole display after each random effect on a 7 x 5 picture; the expected strings mix
// background triples, white or black bytes, a painted colour and display bytes left alone.
TEST(RandomDrawOrder, SpraysLineMosaicsAndBlockGlassArePinned)
{
    const struct {
        // Streamed into the failure message so a mismatch names its effect.
        const char* name;
        // Applies one effect with its parameters to the image; SprayAtAngle(2, 30) is pinned to
        // exactly the same bytes as SprayHorizontal(2).
        std::function<void(CFwImage&)> run;
        // The three SandPainting cases share one mask: where SandPainting writes ff ff ff,
        // SandPaintingOnWhite does too and SandPaintingOnBlack writes the colour, whose value
        // 0x2040C0 shows as bytes 20 40 c0 in channel order; where SandPainting holds a background
        // triple (not always the pixel's own), SandPaintingOnWhite writes the colour and
        // SandPaintingOnBlack writes 00 00 00.
        const char* want;
    } cases[] = {
        {"SandPainting", [](CFwImage& i) { i.SandPainting(2); },
             "ffffffffffffffffff6f74797a7f8494999ee9eef3/"
             "ffffffffffffffffffffffffffffffc4c9cec4c9ce/"
             "ffffffffffffffffffffffffaaafb4c4c9cecfd4d9/"
             "ffffffffffffffffffffffffffffffdadfe4f4f9fe/"
             "51565bffffffffffff6b707590959ac0c5cadadfe4"},
        {"SandPaintingOnWhite", [](CFwImage& i) { i.SandPaintingOnWhite(2, 0x2040C0); },
             "ffffffffffffffffff2040c02040c02040c02040c0/"
             "ffffffffffffffffffffffffffffff2040c02040c0/"
             "ffffffffffffffffffffffff2040c02040c02040c0/"
             "ffffffffffffffffffffffffffffff2040c02040c0/"
             "2040c0ffffffffffff2040c02040c02040c02040c0"},
        {"SandPaintingOnBlack", [](CFwImage& i) { i.SandPaintingOnBlack(2, 0x2040C0); },
             "2040c02040c02040c0000000000000000000000000/"
             "2040c02040c02040c02040c02040c0000000000000/"
             "2040c02040c02040c02040c0000000000000000000/"
             "2040c02040c02040c02040c02040c0000000000000/"
             "0000002040c02040c0000000000000000000000000"},
        {"SprayUniform", [](CFwImage& i) { i.SprayUniform(2); },
             "0b101530353a4a4f546f74797a7f8494999ee9eef3/"
             "0b101530353a30353a6f74797a7f84c4c9cec4c9ce/"
             "3b40450b1015555a5f858a8faaafb4c4c9cecfd4d9/"
             "21262b21262b60656a60656a90959adadfe4f4f9fe/"
             "51565b2c3136464b506b707590959ac0c5cadadfe4"},
        {"SprayHorizontal", [](CFwImage& i) { i.SprayHorizontal(2); },
             "252a2f252a2f252a2f6f747994999eb9bec3dee3e8/"
             "0b10150b101530353a7a7f847a7f849fa4a9e9eef3/"
             "161b203b404560656a858a8faaafb4aaafb4cfd4d9/"
             "21262b464b50464b5090959ab5babfdadfe4dadfe4/"
             "2c31362c313651565b767b809ba0a5e5eaef0a0f14"},
        {"SprayVertical", [](CFwImage& i) { i.SprayVertical(2); },
             "0b1015252a2f555a5f6f747994999eb9bec3dee3e8/"
             "0b1015252a2f4a4f547a7f8494999eb9bec3e9eef3/"
             "161b203b404560656a858a8faaafb4c4c9cee9eef3/"
             "21262b464b5060656a90959ab5babfdadfe4f4f9fe/"
             "2c3136464b506b707590959ab5babfe5eaef0a0f14"},
        {"SprayRisingRight", [](CFwImage& i) { i.SprayRisingRight(2); },
             "30353a252a2f30353a6f747994999eb9bec3dee3e8/"
             "0b101500050a252a2f7a7f846f747994999ee9eef3/"
             "161b203b404560656a858a8faaafb49fa4a9c4c9ce/"
             "21262b464b503b404590959ab5babfdadfe4cfd4d9/"
             "2c313621262b464b506b707590959ae5eaef0a0f14"},
        {"SprayRisingLeft", [](CFwImage& i) { i.SprayRisingLeft(2); },
             "30353a252a2f7a7f846f747994999eb9bec3dee3e8/"
             "0b10154a4f546f74797a7f84b9bec3dee3e8e9eef3/"
             "161b203b404560656a858a8faaafb4e9eef3c4c9ce/"
             "21262b464b50858a8f90959ab5babfdadfe4cfd4d9/"
             "2c31366b707590959ab5babfdadfe4e5eaef0a0f14"},
        {"SprayAtAngle", [](CFwImage& i) { i.SprayAtAngle(2, 30); },
             "252a2f252a2f252a2f6f747994999eb9bec3dee3e8/"
             "0b10150b101530353a7a7f847a7f849fa4a9e9eef3/"
             "161b203b404560656a858a8faaafb4aaafb4cfd4d9/"
             "21262b464b50464b5090959ab5babfdadfe4dadfe4/"
             "2c31362c313651565b767b809ba0a5e5eaef0a0f14"},
        {"SprayMoveLeftToRight", [](CFwImage& i) { i.SprayMoveLeftToRight(4); },
             "00050a252a2f4a4f546f747994999eb9bec3dee3e8/"
             "0b101530353a555a5f7a7f847a7f84c4c9cee9eef3/"
             "161b203b404560656a858a8faaafb4aaafb4cfd4d9/"
             "21262b464b506b707590959ab5babfdadfe4dadfe4/"
             "2c313651565b767b809ba0a59ba0a5e5eaef0a0f14"},
        {"SprayMoveRightToLeft", [](CFwImage& i) { i.SprayMoveRightToLeft(4); },
             "00050a252a2f4a4f546f747994999eb9bec3dee3e8/"
             "30353a30353a30353a7a7f849fa4a9c4c9cee9eef3/"
             "3b40453b404560656a858a8faaafb4cfd4d9f4f9fe/"
             "464b50464b506b707590959ab5babfdadfe4ff0409/"
             "51565b51565b767b809ba0a5c0c5cae5eaef0a0f14"},
        {"SprayMoveTopToBottom", [](CFwImage& i) { i.SprayMoveTopToBottom(4); },
             "00050a30353a4a4f547a7f849fa4a9c4c9cee9eef3/"
             "0b101530353a4a4f547a7f8494999ec4c9cee9eef3/"
             "161b203b404560656a858a8faaafb4c4c9cee9eef3/"
             "21262b464b506b707590959ab5babfdadfe4ff0409/"
             "2c313651565b767b809ba0a5c0c5cae5eaef0a0f14"},
        {"SprayMoveBottomToTop", [](CFwImage& i) { i.SprayMoveBottomToTop(4); },
             "00050a252a2f4a4f546f747994999eb9bec3dee3e8/"
             "0b101530353a555a5f7a7f849fa4a9c4c9cee9eef3/"
             "161b203b404560656a858a8faaafb4cfd4d9f4f9fe/"
             "21262b464b506b707590959ab5babfdadfe4f4f9fe/"
             "2c313651565b767b809ba0a5b5babfe5eaef0a0f14"},
        {"SprayMoveFromCentre", [](CFwImage& i) { i.SprayMoveFromCentre(4); },
             "00050a252a2f4a4f546f747994999eb9bec3b9bec3/"
             "30353a30353a555a5f7a7f849fa4a9c4c9cec4c9ce/"
             "3b40453b404560656a6dc721aaafb4aaafb4aaafb4/"
             "464b50464b506b707590959ab5babfdadfe4b5babf/"
             "51565b51565b767b809ba0a5b5babfe5eaefe5eaef"},
        {"SprayMoveFromPoint", [](CFwImage& i) { i.SprayMoveFromPoint(4, 1, 3); },
             "00050a252a2f4a4f546f747994999eb9bec3dee3e8/"
             "0b101530353a555a5f7a7f847a7f84c4c9cee9eef3/"
             "161b203b404560656a858a8faaafb4aaafb4cfd4d9/"
             "21262b99f34d6b707590959ab5babfdadfe4dadfe4/"
             "2c313651565b767b809ba0a59ba0a5e5eaef0a0f14"},
        {"LineMosaicHorizontal", [](CFwImage& i) { i.LineMosaicHorizontal(3, 2); },
             "00050a00050a4a4f546f747994999e94999edee3e8/"
             "00050a00050a4a4f546f747994999e94999edee3e8/"
             "3b40453b404560656a60656aaaafb4aaafb4f4f9fe/"
             "3b40453b404560656a60656aaaafb4aaafb4f4f9fe/"
             "2c31362c3136767b80767b80c0c5cac0c5ca0a0f14"},
        {"LineMosaicVertical", [](CFwImage& i) { i.LineMosaicVertical(3, 2); },
             "00050a00050a555a5f555a5faaafb4aaafb4dee3e8/"
             "00050a00050a555a5f555a5faaafb4aaafb4dee3e8/"
             "161b20161b20555a5f555a5faaafb4aaafb4f4f9fe/"
             "21262b21262b6b70756b7075aaafb4aaafb4ff0409/"
             "2c31362c3136767b80767b80c0c5cac0c5ca0a0f14"},
        {"BlockGlass", [](CFwImage& i) { i.BlockGlass(3); },
             "252a2f4a4f54555a5f9fa4a994999ec4c9ceb9bec3/"
             "3b404560656a555a5f9fa4a9cfd4d9cfd4d9e9eef3/"
             "161b2060656a60656aaaafb4cfd4d9cfd4d9f4f9fe/"
             "51565b767b806b707590959ae5eaefe5eaefdadfe4/"
             "21262b767b806b70759ba0a5dadfe4dadfe40a0f14"},
    };
    // Each case builds its own fakes and its own image, so no case reads planes that another case
    // has changed.
    for (const auto& c : cases) {
        InstalledFakes fakes;
        CFwImage img;
        // Fields are set directly; width, height and 3 bytes per pixel must agree with the 7 x 5
        // planes built below.
        img.width = 7;
        img.height = 5;
        img.bytesPerPixel = 3;
        // Background bytes are (x * 37 + y * 11 + ch * 5) & 0xFF, so pixel (1, 0) is 25 2a 2f, a
        // triple found in many expected rows; the strings thus show which background pixel each
        // display pixel took.
        img.backPixels = makePlane(7, 5, [](int x, int y, int ch) { return (x * 37 + y * 11 + ch * 5) & 0xFF; });
        // The display uses another formula, so a pixel an effect leaves alone stands out: (3, 2),
        // the centre of 7 x 5, gives 6d c7 21, seen in SprayMoveFromCentre, and (1, 3) gives 99 f3
        // 4d, seen in SprayMoveFromPoint(4, 1, 3).
        img.dispPixels = makePlane(7, 5, [](int x, int y, int ch) { return (x * 3 + y * 50 + ch * 90) & 0xFF; });
        c.run(img);
        // The whole display is compared as one string, so a single draw landing elsewhere changes
        // the hex and fails with the case's name.
        EXPECT_EQ(hexOf(img.dispPixels), c.want) << c.name;
    }
}

} // namespace
