/*
 * Builds Velloq's effect program: the command table, the ids its update handler serves, its
 * main-menu item list and its step writer. The command table and the menu list are each built
 * once, on first call, into function-local statics, and later calls return the same vectors. The
 * command table starts from the shared rows, replaces two of them, then appends Velloq's own rows
 * in a fixed order. installVelloqEffectCommands hands a static program to setEffectProgram, and
 * that program's overrides then answer for names, update ids, rows and recorded steps.
 */
#include "VelloqEffectCommands.h"

#include "CFwImage.h"
#include "DialogRecord.h"
#include "EffectCommandGroups.h"
#include "KernelValues.h"
#include "MosaicValues.h"
#include "PhotoEditCommands.h"
#include "ResourceIds.h"
#include "RowHost.h"
#include "VelloqDormantCommands.h"
#include "VelloqIds.h"
#include "VelloqSteps.h"
#include "effects/Kernels.h"

#include <algorithm>
#include <tuple>

namespace {

// アンシャープマスク, Velloq's own command: values[0] 半径 (1 to 5), the cone
// kernel's strength; values[1] 適用 (1 to 40), the amount in tenths, taken
// in single precision as the dialog shows it.
void unsharpMask(CFwImage& image, const DialogValues& v)
{
    // p.upper holds 半径 and p.lower holds 適用, read from the dialog record starting at the
    // photo-filter sliders.
    const PhotoFilterValues p = readRecord(v, PhotoFilterValues::sliderStart());
    // Clamping first keeps a stored or out-of-range radius within the strengths coneKernel
    // accepts, so 0 becomes 1.
    const kernels::ConeKernel k = kernels::coneKernel(std::clamp(p.upper, 1, kernels::kMaxConeStrength));
    // The 0.1f product matches the preview's single-precision amount: a position of 15 gives about
    // 1.5f, and the clamp limits the amount to 0.1 to 4.0.
    const float amount = static_cast<float>(std::clamp(p.lower, 1, 40)) * 0.1f;
    image.UnsharpMask(k.data(), k.n, k.divisor, amount);
}

// Velloq's blur dialog offers the Gaussian sigmas 3 to 100, not the shared 3
// to 30: the effect takes the sigma its preview showed.
void gaussianBlur(CFwImage& image, const DialogValues& v)
{
    // The stored position is clamped into 3 to 100 before it is widened to double: 2 becomes sigma
    // 3 and 250 becomes 100.
    image.GaussianBlur(static_cast<double>(std::clamp(readRecord<BlurValues>(v, {3}).position, 3, 100)));
}

// The weave dialog in mode 1 hands back the shared 縦横組織 command's record;
// a radio value outside the group paints nothing but the step is recorded.
void weaveDiagonal(CFwImage& image, const DialogValues& v)
{
    const auto w = readRecord<WeaveValues>(v);
    // The shade and profile come from the chosen method, and the light value is widened to double
    // for the effect.
    if (const auto method = w.method())
        image.WeaveDiagonal(w.radius, static_cast<double>(w.light), method->shade, method->profile);
}

// ID_MOSAIC_WEAVE_DIAGONAL 斜め組織: the weave dialog in mode 1; the update handler
// keeps it off without a picture.
EffectCommand weaveDiagonalRow()
{
    // The dialog is named by its registered class, "CWeaveDlg", and opened in mode 1.
    return dialogRow(ID_MOSAIC_WEAVE_DIAGONAL, "斜め組織", {"CWeaveDlg", 1}, weaveDiagonal);
}

} // namespace

std::string VelloqEffectProgram::nameOf(const EffectCommand& row) const
{
    // Velloq's own caption is used where the row carries one; otherwise the shared name is used.
    return row.velloqName ? row.velloqName : row.name;
}

std::vector<int> VelloqEffectProgram::ownUpdateIds() const
{
    // The over-plane reset under 色補正 greys with its neighbours: in
    // composite mode the over plane holds the picture that leaving the mode
    // returns to, which the reset would replace by the chosen step.
    std::vector<int> ids{ID_OVER_RESET};
    // Each pair is an inclusive id range added in order after the reset, so the ids inside each
    // range must be consecutive in ResourceIds; a pair whose first id is above its last adds
    // nothing.
    for (const auto& [first, last] : {std::pair{ID_GYOTAKU_TRANSPARENT, ID_GYOTAKU_BLACK_LIGHT},
                                      std::pair{ID_SAND_ILLUSTRATION, ID_PALE_PENCIL_ILLUSTRATION},
                                      std::pair{ID_COLOR_GLASSES_DARK, ID_PHOTO_HUE_EMPHASIS},
                                      std::pair{ID_PHOTO_STRONG_LIGHT, ID_PHOTO_HAZE},
                                      std::pair{ID_PHOTO_DEEPEN_BRIGHT, ID_PHOTO_DARKEN},
                                      std::pair{ID_PHOTO_FOCUS_CORRECTION, ID_PHOTO_SWIMMING_GYOTAKU_DOWN}})
        for (int id = first; id <= last; ++id)
            ids.push_back(id);
    return ids;
}

void installVelloqEffectCommands()
{
    // The program is static, so the pointer given to setEffectProgram stays valid for the rest of
    // the run.
    static const VelloqEffectProgram program;
    setEffectProgram(&program);
}

const std::vector<VelloqMenuItem>& velloqEffectMenuItems()
{
    // The lambda runs once; the entries keep the order they are added in, which is the menu order.
    static const std::vector<VelloqMenuItem> items = [] {
        std::vector<VelloqMenuItem> v;
        // Every entry in one call shares the same submenu path, which is copied into each item.
        auto add = [&v](std::vector<std::string> path, std::vector<std::pair<int, std::string>> entries) {
            for (auto& [id, text] : entries)
                v.push_back({path, id, text});
        };
        const std::string filters = "画像処理フィルター";
        add({"魚拓画像処理（オリジナル）"}, {{ID_COLOR_GRAYSCALE, "白黒にする"}});
        const std::string photo = "魚拓画像処理（ほのかるて）";
        // Each {0, ""} entry marks a separator between groups of the submenu.
        add({photo, "写真の編集"},
            {{ID_PHOTO_FOCUS_CORRECTION, "ピント修正"}, {0, ""}, {ID_PHOTO_CRISP, "くっきり"},
             {ID_PHOTO_CRISP_BRIGHT, "明るくくっきり"}, {ID_PHOTO_CRISP_DARK, "暗くくっきり"},
             {0, ""}, {ID_PHOTO_SOFT_FOCUS, "ソフトフォーカス"}, {ID_PHOTO_SOFTEN_BRIGHT, "明るいところをソフトに"},
             {ID_PHOTO_SOFTEN_DARK, "暗いところをソフトに"},
             {0, ""}, {ID_PHOTO_HAZE, "もやをかける"}, {ID_PHOTO_WATERCOLOR, "水彩画"}, {0, ""},
             {ID_PHOTO_FLASH, "フラッシュ"},
             {ID_PHOTO_CRISP_MONO, "白黒くっきり"}});
        add({photo, "色の編集"},
            {{ID_PHOTO_COLOR_LIGHT, "カラーライト"}, {0, ""}, {ID_PHOTO_VIVID, "ビビットカラー"},
             {ID_PHOTO_VIVID_BRIGHT, "明るいところをビビットに"},
             {ID_PHOTO_VIVID_DARK, "暗いところをビビットに"}, {0, ""}, {ID_PHOTO_HUE_EMPHASIS, "色相の強調"},
             {ID_PHOTO_SATURATION_EMPHASIS, "彩度の強調"},
             {ID_PHOTO_LUMINANCE_EMPHASIS, "輝度の強調"}, {0, ""}, {ID_PHOTO_DESATURATE, "彩度を下げる"}});
        add({photo, "光の編集"},
            {{ID_PHOTO_STRONG_LIGHT, "光を強く（銀鱗）"}, {ID_PHOTO_DEEP_SHADOW, "影を濃く（墨入れ）"},
             {ID_PHOTO_LIGHT_AND_SHADOW, "光と影を強調"}, {0, ""},
             {ID_PHOTO_BRIGHTEN, "全体的に明るく"}, {ID_PHOTO_DARKEN, "全体的に暗く"},
             {ID_PHOTO_BRIGHTEN_BRIGHT, "明るいところをより明るく"},
             {ID_PHOTO_BRIGHTEN_DARK, "暗いところをより明るく"}, {0, ""},
             {ID_PHOTO_CONTRAST, "全体的に濃く（コントラスト）"},
             {ID_PHOTO_DEEPEN_BRIGHT, "明るいところを濃く"}, {ID_PHOTO_DEEPEN_DARK, "暗いところを濃く"}});
        add({photo}, {{0, ""}, {ID_PHOTO_ABOUT, "魚拓画像処理（ほのかるて）について"}});
        add({filters, "色補正"},
            {{ID_COLOR_BRIGHTNESS, "明るさ"},
             {ID_COLOR_CONTRAST, "コントラスト"},
             {ID_OVER_RESET, ""},
             {ID_COLOR_POSTERIZE, "ポスタリゼーション"},
             {ID_COLOR_INVERT, "色の反転"}});
        add({filters, "モザイク"}, {{ID_MOSAIC_CHOCOLATE, "板チョコ"}});
        add({filters, "アート"},
            {{ID_ART_ILLUSTRATION, "イラスト"}, {ID_ART_SAND_PICTURE, "砂絵"}, {ID_ART_PAINTING, "絵画"}});
        add({filters, "質感"}, {{ID_TEXTURE_METAL_GRAY, "金属"}, {ID_TEXTURE_PEARL, "パール"}});
        add({filters, "輪郭"}, {{ID_OUTLINE_SOFT_GLOW, "ほんのり光る"}});
        add({filters, "カラーフィルター"},
            {{ID_COLOR_FILTER_TWO_COLOR, "2色指定"}, {ID_COLOR_FILTER_HIGH_DENSITY, "高濃度"},
             {ID_COLOR_FILTER_MEDIUM_DENSITY, "中濃度"}, {ID_COLOR_FILTER_LOW_DENSITY, "低濃度"}});
        // Each tuple gives one printed-matter submenu with its three ids, and the same three
        // captions, 組織的, 誤差拡散 and 3値化, are used for all four.
        for (const auto& [submenu, first, second, third] :
             {std::tuple{"カラーの印刷物", ID_PRINT_COLOR_ORDERED, ID_PRINT_COLOR_ERROR_DIFFUSION,
                         ID_PRINT_COLOR_THREE_LEVEL},
                         std::tuple{"モノクロの印刷物", ID_PRINT_MONO_ORDERED, ID_PRINT_MONO_ERROR_DIFFUSION,
                                    ID_PRINT_MONO_THREE_LEVEL},
              std::tuple{"単一色の印刷物", ID_PRINT_SINGLE_COLOR_ORDERED, ID_PRINT_SINGLE_COLOR_ERROR_DIFFUSION,
                         ID_PRINT_SINGLE_COLOR_THREE_LEVEL},
                         std::tuple{"2色の印刷物", ID_PRINT_TWO_COLOR_ORDERED, ID_PRINT_TWO_COLOR_ERROR_DIFFUSION,
                                    ID_PRINT_TWO_COLOR_THREE_LEVEL}})
            add({filters, submenu}, {{first, "組織的"}, {second, "誤差拡散"}, {third, "3値化"}});
        add({"泳ぐ魚拓"},
            {{ID_PHOTO_SWIMMING_GYOTAKU_LEFT, "左向き"}, {ID_PHOTO_SWIMMING_GYOTAKU_RIGHT, "右向き"},
             {ID_PHOTO_SWIMMING_GYOTAKU_UP, "上向き"}, {ID_PHOTO_SWIMMING_GYOTAKU_DOWN, "下向き"}});
        add({"グラデーション"},
            {{ID_GRADATION_LEFT_TO_RIGHT, "左から右へ"}, {ID_GRADATION_TOP_TO_BOTTOM, "上から下へ"},
             {ID_GRADATION_CENTER_TO_ALL_SIDES, "中心から上下左右へ"}, {ID_GRADATION_CENTER_TO_SIDES, "中心から左右へ"},
             {ID_GRADATION_CENTER_TO_TOP_BOTTOM, "中心から上下へ"}, {ID_GRADATION_CENTER_TO_EDGE, "中心から円周へ"},
             {ID_GRADATION_CIRCLE_LOWER_RIGHT, "右下中心の円"}, {ID_GRADATION_CIRCLE_LOWER_LEFT, "左下中心の円"},
             {ID_GRADATION_CIRCLE_UPPER_RIGHT, "右上中心の円"}, {ID_GRADATION_CIRCLE_UPPER_LEFT, "左上中心の円"},
             {ID_GRADATION_LOWER_RIGHT_TO_UPPER_LEFT, "右下から上と左へ"},
             {ID_GRADATION_UPPER_RIGHT_TO_LOWER_LEFT, "右上から下と左へ"},
             {ID_GRADATION_LOWER_LEFT_TO_UPPER_RIGHT, "左下から上と右へ"},
             {ID_GRADATION_UPPER_LEFT_TO_LOWER_RIGHT, "左上から下と右へ"}});
        return v;
    }();
    return items;
}

const std::vector<EffectCommand>& VelloqEffectProgram::commands() const
{
    // The vector is built once; later calls return it unchanged.
    static const std::vector<EffectCommand> rows = [] {
        // The shared rows with Velloq's fill and Gaussian sigma range, then
        // Velloq's own commands.
        std::vector<EffectCommand> v = sharedEffectCommands();
        // The rows are edited in place, so they keep their positions in the shared order.
        for (EffectCommand& row : v)
            if (row.id == ID_COLOR_FILL) {
                // The whole row is replaced, so fill keeps its id and caption but its handler
                // leaves the document as it is.
                row = specialRow(ID_COLOR_FILL, "塗りつぶし", [](CDextrelDoc&) {});
            } else if (row.id == ID_FILTER_GAUSSIAN_BLUR) {
                // Only the handler changes; the id, name and dialog of the shared blur row stay as
                // they are.
                row.run = gaussianBlur;
            }
        // Velloq's own rows follow all shared rows: unsharp mask in dialog mode 4, then 斜め組織, the
        // dormant rows and the photo edits.
        v.push_back(dialogRow(ID_FILTER_UNSHARP_MASK, "アンシャープマスク", {"CPhotoFilterDlg", 4}, unsharpMask));
        v.push_back(weaveDiagonalRow());
        appendVelloqDormantRows(v);
        appendPhotoEditRows(v);
        return v;
    }();
    return rows;
}

bool VelloqEffectProgram::recordStep(CDextrelDoc& doc, const std::string& name) const
{
    // The progress bar is ended here only on failure; after a successful step it is left for the
    // next repaint.
    const bool ok = velloqRecordStep(doc, name);
    if (!ok)
        platform::rowHost().endProgress();
    return ok;
}
