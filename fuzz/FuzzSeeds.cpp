// Writes the seed corpora of the fuzz harnesses: small files made by the
// programs' own writers, one folder per harness under the folder given.
#include "CFwImage.h"
#include "FuzzInput.h"
#include "Ik5.h"
#include "IniProfile.h"
#include "LayoutHarness.h"
#include "PlacementRecord.h"
#include "PointSetFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The folder given on the command line; main sets it before any seed is written, and every seed
// goes under it.
fs::path g_root;

// Creates <root>/<harness> when it is missing and returns the path of name inside it, so callers
// need no folder handling of their own.
std::string seed(const std::string& harness, const std::string& name)
{
    fs::create_directories(g_root / harness);
    return (g_root / harness / name).string();
}

void copySeed(const std::string& from, const std::string& harness, const std::string& name)
{
    // Overwrites, so a second run over the same folder refreshes the seeds instead of failing.
    fs::copy_file(from, seed(harness, name), fs::copy_options::overwrite_existing);
}

void check(bool ok, const char* what)
{
    // A seed that cannot be made ends the run with status 1 and a message naming it.
    if (!ok) {
        std::fprintf(stderr, "fuzz_seeds: could not write %s\n", what);
        std::exit(1);
    }
}

void pictureSeeds()
{
    // The libraries are loaded before the first ik5 call.
    platform::LoadIK5Libraries();
    platform::HIK5PICTURE picture = platform::ik5CreateImage(9, 7);
    check(picture != nullptr, "a picture");
    std::uint8_t* pixels = platform::ik5Lock(picture) + 40;
    const std::size_t row = platform::ik5RowBytes(9, 24);
    // Fills 27 bytes of each row, 9 pixels at 24 bits, stepping by ik5RowBytes so any padding is
    // left alone; byte x of row y is (x*9 + y*31) mod 256, for example x 26 and y 6 give 420,
    // stored as 164.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 27; ++x)
            pixels[y * row + x] = static_cast<std::uint8_t>(x * 9 + y * 31);
    // The two JPEG seeds differ in the flag after the picture and in quality, 90 against 75.
    check(platform::ik5JpegFileSave(seed("picture_file", "plain.jpg").c_str(), picture, 0, 90), "JPEG");
    check(platform::ik5JpegFileSave(seed("picture_file", "progressive.jpg").c_str(), picture, 1, 75), "JPEG");
    // A phone's photo held sideways: an Exif segment (big-endian) with the
    // orientation tag 6 after the start of image.
    {
        std::ifstream in(seed("picture_file", "plain.jpg"), std::ios::binary);
        const std::vector<char> jpeg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const unsigned char app1[] = {0xFF, 0xE1, 0, 34,  'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8,
                                      0,    1,    1, 0x12, 0,  3,   0,   0,   0, 1, 0,   6,   0, 0, 0, 0, 0, 0};
        std::ofstream out(seed("picture_file", "sideways.jpg"), std::ios::binary);
        // The segment goes right after the first two bytes of plain.jpg, and the rest of that file
        // follows unchanged.
        out.write(jpeg.data(), 2);
        out.write(reinterpret_cast<const char*>(app1), sizeof app1);
        out.write(jpeg.data() + 2, static_cast<std::streamsize>(jpeg.size()) - 2);
        // Checked after the writes; a JPEG of two bytes or fewer also counts as a failure.
        check(jpeg.size() > 2 && out.good(), "JPEG with an orientation tag");
    }
    check(platform::ik5PngFileSave(seed("picture_file", "plain.png").c_str(), picture, 0), "PNG");
    check(platform::ik5PngFileSave(seed("picture_file", "interlaced.png").c_str(), picture, 1), "PNG");
    check(platform::ik5TiffFileSave(seed("picture_file", "plain.tif").c_str(), picture, 0), "TIFF");
    check(platform::ik5TiffFileSave(seed("picture_file", "packbits.tif").c_str(), picture, 5), "TIFF");
    const std::string bmp = seed("picture_file", "plain.bmp");
    check(platform::ik5BmpFileSave(bmp.c_str(), picture), "BMP");
    // Freed after the last save; the BMP is then copied as the bmp_reader seed.
    platform::ik5FreeMemory(picture);
    copySeed(bmp, "bmp_reader", "plain.bmp");

    CFwImage image;
    // The BMP is read back through CFwImage so the raw step-file seed comes from the image class's
    // own writer.
    check(image.OpenImageFile24(bmp.c_str()), "a picture to re-read");
    check(image.WriteRawImageFile(seed("raw_image", "step.tmp").c_str()), "a raw image");
}

OutlinePointSet outline()
{
    OutlinePointSet set;
    // Five points, each red (255, 0, 0); the three colour vectors grow in step with points.
    const platform::Point points[] = {{5, 5}, {40, 3}, {60, 20}, {38, 44}, {6, 30}};
    for (const platform::Point& p : points) {
        set.points.push_back(p);
        set.red.push_back(255);
        set.green.push_back(0);
        set.blue.push_back(0);
    }
    return set;
}

void pointSeeds()
{
    const std::string pts = seed("point_set", "outline.pts");
    check(writePointSetFile(pts, outline()), "a point set");
    copySeed(pts, "fish_import", "outline.pts");

    fuzzing::LayoutDocument document;
    ShapeModel& model = document.model();
    // After the reset and the import, the document and shape 0's point file are saved, and that
    // point file is copied as its own seed.
    model.OnResetShapeSet();
    model.ImportFishOutline(pts);
    const std::string wbx = seed("layout_document", "layout.wbx");
    check(model.SaveDocumentFile(wbx), "a layout document");
    check(model.WritePointSetFile(0), "a shape's point file");
    copySeed(model.GetPointSetFileName(0), "shape_point_file", "shape.pts");
}

void recordAndProfileSeeds()
{
    PlacementRecord record;
    record.refIndexA = 1;
    record.refIndexB = 3;
    record.importDistance = 57.0;
    record.currentDistance = 61.5;
    record.flipHorizontal = 1;
    record.importAngle = 0.25;
    record.currentAngle = 0.5;
    record.totalRotation = 0.25;
    record.outlineCentre = {32, 24};
    record.canvasWidth = 64;
    record.canvasHeight = 48;
    record.opacity = 0.75;
    // The encoded bytes are written as they are to wbx_size.tmp.
    const std::vector<unsigned char> bytes = record.encode();
    std::ofstream(seed("placement_record", "wbx_size.tmp"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    // The profile gets a string, an int and a "TRUE" text through IniProfile's own writers.
    platform::IniProfile profile(QString::fromStdString(seed("profile", "profile.ini")));
    profile.writeString("frame", "right_bar", "SHOW");
    profile.writeInt("mosaic", "tile_width", 12);
    profile.writeString("view", "sFit", "TRUE");
}

} // namespace

int main(int argc, char** argv)
{
    // Exactly one argument, the output folder, is accepted; otherwise the usage line is printed
    // and the status is 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
        return 2;
    }
    g_root = argv[1];
    // Picture seeds first, then point seeds, then the record and the profile, each stage writing
    // into its own harness folders.
    pictureSeeds();
    pointSeeds();
    recordAndProfileSeeds();
    return 0;
}
