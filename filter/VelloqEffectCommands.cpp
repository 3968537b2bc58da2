#include "VelloqEffectCommands.h"

#include "CFwImage.h"
#include "DialogRecord.h"
#include "EffectCommandGroups.h"
#include "KernelValues.h"
#include "MosaicValues.h"
#include "PhotoEditCommands.h"
#include "RowHost.h"
#include "VelloqDormantCommands.h"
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
    const kernels::ConeKernel k = kernels::coneKernel(std::clamp(v.at(0, 1), 1, kernels::kMaxConeStrength));
    const float amount = static_cast<float>(std::clamp(v.at(1, 1), 1, 40)) * 0.1f;
    image.UnsharpMask(k.data(), k.n, k.divisor, amount);
}

// Velloq's blur dialog offers the Gaussian sigmas 3 to 100, not the shared 3
// to 30: the effect takes the sigma its preview showed.
void gaussianBlur(CFwImage& image, const DialogValues& v)
{
    image.GaussianBlur(static_cast<double>(std::clamp(readRecord<BlurValues>(v, {3}).position, 3, 100)));
}

// The weave dialog in mode 1 hands back the shared 縦横組織 command's record;
// a radio value outside the group paints nothing but the step is recorded.
void weaveDiagonal(CFwImage& image, const DialogValues& v)
{
    const auto w = readRecord<WeaveValues>(v);
    if (const auto method = w.method())
        image.WeaveDiagonal(w.radius, static_cast<double>(w.light), method->shade, method->profile);
}

// 32863 斜め組織: the weave dialog in mode 1; the update handler keeps it off
// without a picture.
EffectCommand weaveDiagonalRow()
{
    EffectCommand row = templateEffectRow(32863, "斜め組織", weaveDiagonal);
    row.guard = false;
    row.dialog = {"CWeaveDlg", 1};
    return row;
}

} // namespace

std::string VelloqEffectProgram::nameOf(const EffectCommand& row) const
{
    return row.velloqName ? row.velloqName : row.name;
}

std::vector<int> VelloqEffectProgram::ownUpdateIds() const
{
    // The over-plane reset under 色補正 greys with its neighbours: in
    // composite mode the over plane holds the picture that leaving the mode
    // returns to, which the reset would replace by the chosen step.
    std::vector<int> ids{1};
    for (const auto& [first, last] : {std::pair{33080, 33083}, std::pair{33090, 33093}, std::pair{33096, 33102},
                                      std::pair{33104, 33111}, std::pair{33113, 33125}, std::pair{33127, 33139}})
        for (int id = first; id <= last; ++id)
            ids.push_back(id);
    return ids;
}

void installVelloqEffectCommands()
{
    static const VelloqEffectProgram program;
    setEffectProgram(&program);
}

const std::vector<VelloqMenuItem>& velloqEffectMenuItems()
{
    static const std::vector<VelloqMenuItem> items = [] {
        std::vector<VelloqMenuItem> v;
        auto add = [&v](std::vector<std::string> path, std::vector<std::pair<int, std::string>> entries) {
            for (auto& [id, text] : entries)
                v.push_back({path, id, text});
        };
        const std::string filters = "画像処理フィルター";
        add({"魚拓画像処理（オリジナル）"}, {{32833, "白黒にする"}});
        const std::string photo = "魚拓画像処理（ほのかるて）";
        add({photo, "写真の編集"},
            {{33127, "ピント修正"}, {0, ""}, {33128, "くっきり"}, {33129, "明るくくっきり"}, {33130, "暗くくっきり"},
             {0, ""}, {33106, "ソフトフォーカス"}, {33107, "明るいところをソフトに"}, {33108, "暗いところをソフトに"},
             {0, ""}, {33111, "もやをかける"}, {33110, "水彩画"}, {0, ""}, {33105, "フラッシュ"},
             {33119, "白黒くっきり"}});
        add({photo, "色の編集"},
            {{33124, "カラーライト"}, {0, ""}, {33116, "ビビットカラー"}, {33117, "明るいところをビビットに"},
             {33118, "暗いところをビビットに"}, {0, ""}, {33102, "色相の強調"}, {33100, "彩度の強調"},
             {33101, "輝度の強調"}, {0, ""}, {33134, "彩度を下げる"}});
        add({photo, "光の編集"},
            {{33104, "光を強く（銀鱗）"}, {33109, "影を濃く（墨入れ）"}, {33123, "光と影を強調"}, {0, ""},
             {33120, "全体的に明るく"}, {33125, "全体的に暗く"}, {33121, "明るいところをより明るく"},
             {33122, "暗いところをより明るく"}, {0, ""}, {33115, "全体的に濃く（コントラスト）"},
             {33113, "明るいところを濃く"}, {33114, "暗いところを濃く"}});
        add({photo}, {{0, ""}, {33103, "魚拓画像処理（ほのかるて）について"}});
        add({filters, "色補正"},
            {{32835, "明るさ"}, {32834, "コントラスト"}, {1, ""}, {32836, "ポスタリゼーション"}, {32832, "色の反転"}});
        add({filters, "モザイク"}, {{32858, "板チョコ"}});
        add({filters, "アート"}, {{32919, "イラスト"}, {32989, "砂絵"}, {32866, "絵画"}});
        add({filters, "質感"}, {{32914, "金属"}, {33062, "パール"}});
        add({filters, "輪郭"}, {{33065, "ほんのり光る"}});
        add({filters, "カラーフィルター"}, {{32972, "2色指定"}, {33041, "高濃度"}, {33046, "中濃度"}, {33042, "低濃度"}});
        for (const auto& [submenu, first, second, third] :
             {std::tuple{"カラーの印刷物", 32925, 32927, 32928}, std::tuple{"モノクロの印刷物", 32924, 32926, 32929},
              std::tuple{"単一色の印刷物", 33049, 33050, 33051}, std::tuple{"2色の印刷物", 33059, 33060, 33061}})
            add({filters, submenu}, {{first, "組織的"}, {second, "誤差拡散"}, {third, "3値化"}});
        add({"泳ぐ魚拓"}, {{33136, "左向き"}, {33137, "右向き"}, {33138, "上向き"}, {33139, "下向き"}});
        add({"グラデーション"},
            {{33025, "左から右へ"}, {33026, "上から下へ"}, {33038, "中心から上下左右へ"}, {33030, "中心から左右へ"},
             {33031, "中心から上下へ"}, {33027, "中心から円周へ"}, {33028, "右下中心の円"}, {33029, "左下中心の円"},
             {33032, "右上中心の円"}, {33033, "左上中心の円"}, {33034, "右下から上と左へ"},
             {33035, "右上から下と左へ"}, {33037, "左下から上と右へ"}, {33036, "左上から下と右へ"}});
        return v;
    }();
    return items;
}

const std::vector<EffectCommand>& VelloqEffectProgram::commands() const
{
    static const std::vector<EffectCommand> rows = [] {
        // The shared rows with Velloq's fill and Gaussian sigma range, then
        // Velloq's own commands.
        std::vector<EffectCommand> v = sharedEffectCommands();
        for (EffectCommand& row : v)
            if (row.id == 32807) {
                row = EffectCommand{};
                row.id = 32807;
                row.name = "塗りつぶし";
                row.kind = EffectKind::Special;
                row.special = [](CDextrelDoc&) {};
            } else if (row.id == 33071) {
                row.run = gaussianBlur;
            }
        EffectCommand unsharp = templateEffectRow(32819, "アンシャープマスク", unsharpMask);
        unsharp.dialog = {"CPhotoFilterDlg", 4};
        v.push_back(unsharp);
        v.push_back(weaveDiagonalRow());
        appendVelloqDormantRows(v);
        appendPhotoEditRows(v);
        return v;
    }();
    return rows;
}

bool VelloqEffectProgram::recordStep(CDextrelDoc& doc, const std::string& name) const
{
    const bool ok = velloqRecordStep(doc, name);
    if (!ok)
        platform::rowHost().endProgress();
    return ok;
}
