#include "ShapeListCommands.h"

#include "CDextrelDoc.h"
#include "CFwImage.h"
#include "CommandTable.h"
#include "DisplayModes.h"
#include "DocumentTitle.h"
#include "MessageSink.h"
#include "PlakettIds.h"
#include "ResourceIds.h"
#include "StringTable.h"
#include "Profile.h"
#include "RowHost.h"
#include "ShapeHost.h"
#include "ShapeModel.h"

#include <QAction>

#include <algorithm>

#include <string>

namespace {

constexpr int kSaveFailedString = IDS_SAVE_FAILED; // the string table's "ファイルを保存できませんでした。"

int colorRef(const DocColor& c)
{
    return c.red | (c.green << 8) | (c.blue << 16);
}

DocColor fromColorRef(int v)
{
    return {static_cast<std::uint8_t>(v & 0xff), static_cast<std::uint8_t>((v >> 8) & 0xff),
            static_cast<std::uint8_t>((v >> 16) & 0xff)};
}

// The shape of the selected row; 0 (the base shape, which no list command
// acts on) when no row names a shape.
int selectedShape(const ShapeModel& model)
{
    return std::max(0, model.shapeOfRow(shapeHost().GetListSel()));
}

void selectShapeRow(const ShapeModel& model, int k)
{
    shapeHost().SetListSel(model.rowOfShape(k));
}

void rebuildRows(ShapeModel& model)
{
    shapeHost().ResetList();
    for (int i = 0; i < model.shapeCount(); ++i)
        model.AddShapeRow(i);
}

bool currentVisible(const ShapeModel& model)
{
    const int k = model.doc().m_nCurShape;
    return model.isShape(k) && model.m_shapeVisible[static_cast<std::size_t>(k)] != 0;
}

enum class Order { Forward, Backward, ToFront, ToBack };

// Moves the selected shape in the stacking order. A swap whose file cannot be
// renamed ends the move where it stands, says so, and the rows show the order
// the files have.
void reorder(ShapeModel& model, Order order)
{
    CDextrelDoc& d = model.doc();
    if (d.m_bBusy)
        return;
    const int p = selectedShape(model);
    // The rows of the region and work-image commands above the shapes are
    // not shapes: only the shape rows count.
    const int c = model.shapeCount();
    const bool up = order == Order::Forward || order == Order::ToFront;
    if (up ? !(p > 0 && p < c - 1) : !(p > 1))
        return;
    d.m_bBusy = 1;
    int target = p;
    bool moved = false, ok = true;
    switch (order) {
    case Order::Forward:
        moved = model.SwapShapes(p, p + 1);
        target = p + 1;
        break;
    case Order::Backward:
        moved = model.SwapShapes(p, p - 1);
        target = p - 1;
        break;
    case Order::ToFront:
        moved = model.SwapShapes(p, c - 1);
        target = c - 1;
        for (int j = c - 2; moved && ok && j > p; --j)
            ok = model.SwapShapes(j, p);
        break;
    case Order::ToBack:
        moved = model.SwapShapes(p, 1);
        target = 1;
        for (int j = 2; moved && ok && j < p; ++j)
            ok = model.SwapShapes(j, p);
        break;
    }
    // Every swap either happens whole or not at all, and the later swaps only
    // reorder the shapes the moved one passed: a failure leaves the moved
    // shape at p (first swap) or at its new place.
    if (!moved)
        target = p;
    if (!moved || !ok)
        platform::messageSink().message(platform::loadString(kSaveFailedString));
    rebuildRows(model);
    d.m_nCurShape = target;
    d.m_bBusy = 0;
    selectShapeRow(model, target);
    // The layers are composed for the new place also for a hidden shape: it
    // is drawn between them once it is shown again.
    shapeHost().SelectShapeFromList();
    if (model.m_shapeVisible[static_cast<std::size_t>(target)])
        model.RenderCurrentShape();
}

} // namespace

void OnAddShape(ShapeModel& model)
{
    // The shape left behind keeps a pending wheel transform whole, its
    // gradient points included.
    shapeHost().confirmPendingEdit();
    model.doc().m_bAutoRender = 1;
    model.AddNewShape();
    model.RenderCurrentShape();
    shapeHost().InvalidatePointHandles();
    shapeHost().setOutlineClosed(1);
}

void OnDuplicateShape(ShapeModel& model)
{
    // The copy is taken from the confirmed outline, never from a preview.
    shapeHost().confirmPendingEdit();
    const int p = selectedShape(model);
    if (p == 0)
        return;
    model.AddNewShape();
    model.LoadShapeGeometry(p);
    CDextrelDoc& d = model.doc();
    const auto from = static_cast<std::size_t>(p), to = static_cast<std::size_t>(d.m_nCurShape);
    model.m_shapeRed[to] = model.m_shapeRed[from];
    model.m_shapeGreen[to] = model.m_shapeGreen[from];
    model.m_shapeBlue[to] = model.m_shapeBlue[from];
    model.m_shapeGradientType[to] = model.m_shapeGradientType[from];
    model.m_shapeDrawPoints[to] = model.m_shapeDrawPoints[from];
    model.WritePointSetFile(d.m_nCurShape);
    model.RenderCurrentShape();
    shapeHost().InvalidatePointHandles();
}

bool OnUpdateDuplicateShape(const ShapeModel& model)
{
    return model.doc().m_nCurShape != 0 && currentVisible(model);
}

void OnDeleteShape(ShapeModel& model)
{
    CDextrelDoc& d = model.doc();
    if (d.m_bBusy)
        return;
    if (d.m_nCurShape == 0) {
        platform::messageSink().message("背景は削除できません。");
        return;
    }
    if (!model.isShape(d.m_nCurShape) ||
        !platform::messageSink().question(d.m_shapeNames[static_cast<std::size_t>(d.m_nCurShape)] +
                                          " を削除しますが？"))
        return;
    // The question named the current shape: with a row selected that names
    // no shape (a region command's), that shape's row is taken.
    if (model.shapeOfRow(shapeHost().GetListSel()) < 0)
        selectShapeRow(model, d.m_nCurShape);
    const int p = selectedShape(model);
    const int c = model.shapeCount();
    if (p == 0)
        return;
    if (p < c - 1) {
        OnBringToFront(model);
        // The shape to delete must be on top; a move that failed deletes nothing.
        if (d.m_nCurShape != c - 1)
            return;
    }
    model.ClearCurrentOutline();
    model.ClearGradientPoints();
    model.DeletePointSetFile(c - 1);
    shapeHost().ResetList();
    model.m_shapeVisible.pop_back();
    model.m_shapeDrawPoints.pop_back();
    d.m_shapeNames.pop_back();
    model.m_shapeRed.pop_back();
    model.m_shapeGreen.pop_back();
    model.m_shapeBlue.pop_back();
    model.m_shapeGradientType.pop_back();
    d.SetModifiedFlag();
    for (int i = 0; i < model.shapeCount(); ++i)
        model.AddShapeRow(i);
    d.m_nCurShape = 0;
    selectShapeRow(model, 0);
    shapeHost().SelectShapeFromList();
    model.RenderCurrentShape();
}

bool OnUpdateDeleteShape(const ShapeModel& model)
{
    const CDextrelDoc& d = model.doc();
    return d.m_bBusy == 0 && d.m_nCurShape != 0;
}

void OnHideShape(ShapeModel& model)
{
    CDextrelDoc& d = model.doc();
    const int k = d.m_nCurShape;
    if (k == 0 || !model.isShape(k))
        return;
    // The shape is hidden or shown where it stands: a pending wheel transform
    // is applied first, or a later confirm or cancel, which starts again from
    // its snapshot, would bring the shape back onto the canvas.
    shapeHost().confirmPendingEdit();
    const auto at = static_cast<std::size_t>(k);
    const bool show = model.m_shapeVisible[at] == 0;
    model.SetCurrentShapeHidden(show);
    model.m_shapeVisible[at] = show ? 1 : 0;
    d.SetModifiedFlag();
    // The current shape's own row shows the change, also while a region
    // command's row is selected; the selection stays where it was.
    ShapeHost& host = shapeHost();
    const int selected = host.GetListSel();
    const int row = model.rowOfShape(k);
    if (model.shapeOfRow(row) == k) {
        host.DeleteListItem(row);
        host.InsertListItem(model.MakeShapeRowText(k), row);
        host.SetListSel(selected);
    }
}

void OnUpdateHideShape(const ShapeModel& model, platform::CmdUI& ui)
{
    const int k = model.doc().m_nCurShape;
    ui.SetCheck(model.isShape(k) && model.m_shapeVisible[static_cast<std::size_t>(k)] == 0 ? 1 : 0);
    ui.Enable(k != 0);
}

void OnBringForward(ShapeModel& model) { reorder(model, Order::Forward); }
void OnSendBackward(ShapeModel& model) { reorder(model, Order::Backward); }
void OnBringToFront(ShapeModel& model) { reorder(model, Order::ToFront); }
void OnSendToBack(ShapeModel& model) { reorder(model, Order::ToBack); }

bool OnUpdateShapeOrder(const ShapeModel& model)
{
    return model.doc().m_bBusy == 0;
}

void OnGradientPointColor(ShapeModel& model)
{
    CDextrelDoc& d = model.doc();
    const int g = d.m_nSelGradPoint;
    // Without a selected gradient point there is no colour to start from or
    // to set.
    if (g < 0 || static_cast<std::size_t>(g) >= model.m_gradientPoints.size())
        return;
    const auto at = static_cast<std::size_t>(g);
    const DocColor initial{model.m_gradientRed[at], model.m_gradientGreen[at], model.m_gradientBlue[at]};
    const std::optional<DocColor> c = shapeHost().chooseColor(initial);
    if (!c) {
        platform::rowHost().enableFrame(true);
        return;
    }
    model.m_gradientRed[at] = c->red;
    model.m_gradientGreen[at] = c->green;
    model.m_gradientBlue[at] = c->blue;
    if (g == 1)
        d.m_objectColor = *c;
    model.WritePointSetFile(d.m_nCurShape);
    shapeHost().InvalidateGradientBar();
    model.RedrawCurrentShape();
}

void OnObjectColor(ShapeModel& model)
{
    CDextrelDoc& d = model.doc();
    if (d.m_bBusy)
        return;
    const DocColor initial = fromColorRef(platform::profile().getInt("color", "object_color", 0));
    const std::optional<DocColor> c = shapeHost().chooseColor(initial);
    if (!c) {
        platform::rowHost().enableFrame(true);
        return;
    }
    d.m_objectColor = *c;
    platform::profile().writeInt("color", "object_color", colorRef(*c));
    const int s = d.m_nCurShape;
    if (!model.isShape(s))
        return;
    const auto at = static_cast<std::size_t>(s);
    model.m_shapeRed[at] = c->red;
    model.m_shapeGreen[at] = c->green;
    model.m_shapeBlue[at] = c->blue;
    if (model.m_shapeVisible[at]) {
        model.RenderCurrentShape();
        return;
    }
    selectShapeRow(model, 0);
    shapeHost().SelectShapeFromList();
    model.RenderCurrentShape();
    selectShapeRow(model, s);
    shapeHost().SelectShapeFromList();
}

void OnExportCanvas(ShapeModel& model, int format)
{
    static const char* const kExtensions[] = {".jpg", ".bmp", ".png"};
    static const char* const kFilters[] = {"JPEGファイル(*.jpg)|*.jpg||", "BMPファイル(*.bmp)|*.bmp||",
                                           "PNGファイル(*.png)|*.png||"};
    if (format < 0 || format > 2)
        return;
    CDextrelDoc& d = model.doc();
    const std::optional<std::string> path =
        shapeHost().askSaveFileName(kExtensions[format], documentTitle() + "のコピー", kFilters[format], true);
    if (!path)
        return;
    platform::RowHost& rows = platform::rowHost();
    rows.enableFrame(false);
    rows.beginWaitCursor();
    if (!d.m_pImage || !d.m_pImage->SaveFile(path->c_str(), format))
        platform::messageSink().message(platform::loadString(kSaveFailedString));
    shapeHost().setDisplayMode(kDisplayComposed);
    shapeHost().Invalidate(true);
    rows.enableFrame(true);
    rows.endWaitCursor();
}

void OnAppendGradientPoints(ShapeModel& model)
{
    if (model.m_outline.empty())
        return;
    const platform::Point p = model.m_outline[0];
    model.AppendGradientPoint(p.x + 50, p.y + 50, 0, 0, 255);
    model.AppendGradientPoint(p.x + 75, p.y + 75, 0, 255, 0);
    model.AppendGradientPoint(p.x + 150, p.y + 150, 255, 0, 0);
    model.WritePointSetFile(model.doc().m_nCurShape);
    model.UpdateGradientBarLengths();
}

void OnShowGradientPoints(ShapeModel& model)
{
    for (const platform::Point& p : model.m_gradientPoints)
        platform::messageSink().message(std::to_string(p.x) + std::to_string(p.y));
}

void registerShapeListCommands(platform::CommandTable& table)
{
    const auto bind = [&table](int id, const char* text, void (*run)(ShapeModel&)) {
        table.add(id, QString::fromUtf8(text));
        table.setHandler(id, [run] {
            if (ShapeModel* model = ShapeModel::of(g_pDoc))
                run(*model);
        });
    };
    const auto enableWhen = [&table](int id, bool (*when)(const ShapeModel&)) {
        table.setUpdate(id, [when](platform::CmdUI& ui) {
            const ShapeModel* model = ShapeModel::of(g_pDoc);
            ui.Enable(model && when(*model));
        });
    };
    bind(ID_SHAPE_ADD, "図形を追加", OnAddShape);
    bind(ID_SHAPE_DUPLICATE, "図形を複製", OnDuplicateShape);
    enableWhen(ID_SHAPE_DUPLICATE, OnUpdateDuplicateShape);
    bind(ID_SHAPE_DELETE, "図形を削除", OnDeleteShape);
    enableWhen(ID_SHAPE_DELETE, OnUpdateDeleteShape);
    bind(ID_SHAPE_HIDE, "図形を隠す", OnHideShape);
    table.setUpdate(ID_SHAPE_HIDE, [](platform::CmdUI& ui) {
        if (const ShapeModel* model = ShapeModel::of(g_pDoc))
            OnUpdateHideShape(*model, ui);
        else
            ui.Enable(false);
    });
    bind(ID_SHAPE_BRING_FORWARD, "前面へ", OnBringForward);
    bind(ID_SHAPE_SEND_BACKWARD, "背面へ", OnSendBackward);
    bind(ID_SHAPE_BRING_TO_FRONT, "最前面へ", OnBringToFront);
    bind(ID_SHAPE_SEND_TO_BACK, "最背面へ", OnSendToBack);
    for (int id : {ID_SHAPE_BRING_FORWARD, ID_SHAPE_SEND_BACKWARD, ID_SHAPE_BRING_TO_FRONT, ID_SHAPE_SEND_TO_BACK})
        enableWhen(id, OnUpdateShapeOrder);
    table.action(ID_SHAPE_BRING_FORWARD)->setToolTip(QString::fromUtf8("前面に移動"));
    table.action(ID_SHAPE_SEND_BACKWARD)->setToolTip(QString::fromUtf8("背面に移動"));
    table.action(ID_SHAPE_BRING_TO_FRONT)->setToolTip(QString::fromUtf8("最前面に移動"));
    table.action(ID_SHAPE_SEND_TO_BACK)->setToolTip(QString::fromUtf8("最背面に移動"));
    bind(ID_GRADIENT_POINT_COLOR, "グラデーション色の設定", OnGradientPointColor);
    bind(ID_SHAPE_OBJECT_COLOR, "", OnObjectColor);
    bind(ID_CANVAS_SAVE_JPEG, "JPEG形式で保存", [](ShapeModel& m) { OnExportCanvas(m, 0); });
    bind(ID_CANVAS_SAVE_BMP, "BMP形式で保存", [](ShapeModel& m) { OnExportCanvas(m, 1); });
    bind(ID_CANVAS_SAVE_PNG, "PNG形式で保存", [](ShapeModel& m) { OnExportCanvas(m, 2); });
    bind(ID_GRADIENT_POINTS_APPEND, "", OnAppendGradientPoints);
    bind(ID_GRADIENT_POINTS_SHOW, "", OnShowGradientPoints);
}
