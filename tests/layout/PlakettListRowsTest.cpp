// Plakett as it runs, through its command table, menus and mouse: the rows
// of region commands share list box 1199 with the shapes and are never taken
// for a shape, and a duplicate is taken after a pending wheel turn is
// confirmed. The commands on none of its menus keep its picture.
#include "CDextrelApp.h"
#include "CDextrelDoc.h"
#include "CFwImage.h"
#include "CMainFrame.h"
#include "CommandTable.h"
#include "Fakes.h"
#include "LayoutProgram.h"
#include "LayoutView.h"
#include "ModalDialog.h"
#include "PlakettIds.h"
#include "ProgramFolders.h"
#include "ProgramStarter.h"
#include "ResourceIds.h"
#include "RunningPlakett.h"
#include "ShapeFiles.h"
#include "ShapeModel.h"
#include "Transforms.h"
#include "WorkIds.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFileDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Points = std::vector<platform::Point>;

// Plakett with the imported fish (shape 1) and two squares: shape 2 in the
// middle of the view, shape 3 moved 150 pixels to its right and current.
class PlakettRows : public RunningPlakett {
protected:
    CLayoutView* view = nullptr;

    void SetUp() override
    {
        RunningPlakett::SetUp();
        if (HasFatalFailure())
            return;
        view = dynamic_cast<CLayoutView*>(frame->GetActiveView());
        ASSERT_TRUE(view);
        ASSERT_TRUE(run(ID_SHAPE_ADD));
        ASSERT_TRUE(run(ID_SHAPE_ADD));
        ASSERT_EQ(doc().m_nCurShape, 3);
        shape_transform::OffsetCurrentShape(*model, 150, 0, true);
        QCoreApplication::processEvents();
    }
    bool run(int id) { return frame->commands().execute(id); }
    QStringList rows() const
    {
        QStringList out;
        for (int r = 0; r < frame->GetListItemCount(); ++r)
            out << frame->GetListItemText(r);
        return out;
    }
    QString shapeRow(int k) const
    {
        return QString::fromStdString(model->MakeShapeRowText(k));
    }
    // 反転 over the current shape: a work image like the canvas first.
    void invertRegion()
    {
        if (!doc().m_pWorkImage) {
            const CFwImage& canvas = *doc().m_pImage;
            auto work = std::make_unique<CFwImage>();
            work->SetDisp(canvas.width, canvas.height, canvas.dispPixels.data());
            work->bytesPerPixel = 3;
            doc().m_pWorkImage = std::move(work);
        }
        ASSERT_TRUE(run(ID_REGION_INVERT));
    }
    platform::Point corner(int shape)
    {
        model->LoadShapeGeometry(shape);
        const platform::Point p = model->m_outline[0];
        model->LoadShapeGeometry(doc().m_nCurShape);
        return p;
    }
    // Steps of the mouse wheel turned towards the user over the view.
    void wheelDown(int steps)
    {
        for (int i = 0; i < steps; ++i) {
            QWheelEvent e(QPointF(10, 10), view->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(view->viewport(), &e);
        }
    }
    // Shape 3 drawn with a gradient and its first point fixed, then three
    // wheel steps of a turn about that point, pending: the angle and where
    // the outline and the gradient points lie once it is confirmed.
    struct FixedPointTurn {
        double angle = 0.0;
        Points turned, turnedGradient;
    };
    FixedPointTurn turnShape3AboutItsFixedPoint()
    {
        model->m_shapeGradientType[3] = 1;
        model->m_outlineFixed[0] = 1;
        model->WritePointSetFile(3);
        const Points square = model->m_outline, gradient = model->m_gradientPoints;
        EXPECT_TRUE(run(ID_MODE_ROTATE_FIXED));
        EXPECT_EQ(view->m_bModeRotateFixed, 1);
        wheelDown(3);
        FixedPointTurn t;
        t.angle = view->m_dPendingAngle;
        for (const platform::Point& p : square)
            t.turned.push_back(p == square[0] ? p : shape_transform::turnPoint(p, square[0], t.angle));
        for (const platform::Point& p : gradient)
            t.turnedGradient.push_back(shape_transform::turnPoint(p, square[0], t.angle));
        return t;
    }
    // The two commands that end a pending wheel transform.
    struct WheelEnd {
        const char* name;
        int command;
    };
    static constexpr WheelEnd kWheelEnds[] = {{"confirm", ID_EDIT_CONFIRM}, {"cancel", ID_EDIT_CANCEL}};
    Points outlineOf(int shape)
    {
        model->LoadShapeGeometry(shape);
        Points p = model->m_outline;
        model->LoadShapeGeometry(doc().m_nCurShape);
        return p;
    }
    Points gradientOf(int shape)
    {
        model->LoadShapeGeometry(shape);
        Points p = model->m_gradientPoints;
        model->LoadShapeGeometry(doc().m_nCurShape);
        return p;
    }
};

TEST_F(PlakettRows, RegionRowsStayAboveTheShapesAndNoShapeCommandTakesThem)
{
    invertRegion();
    ASSERT_EQ(rows().size(), 5);
    EXPECT_EQ(rows()[0], QStringLiteral("反転"));

    // 図形を追加: the new shape's row goes above the other shapes, below 反転.
    ASSERT_TRUE(run(ID_SHAPE_ADD));
    ASSERT_EQ(doc().m_nCurShape, 4);
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("反転"), shapeRow(4), shapeRow(3), shapeRow(2), shapeRow(1),
                                   shapeRow(0)}));
    EXPECT_EQ(frame->listBox()->currentRow(), 1);

    // A select-mode click inside shape 3 (shape 4 lies on shape 2) selects
    // shape 3's row.
    ASSERT_TRUE(run(ID_MODE_SELECT));
    const platform::Point c3 = corner(3);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(c3.x + 20, c3.y + 20) - view->GetScrollPosition());
    EXPECT_EQ(doc().m_nCurShape, 3);
    EXPECT_EQ(frame->listBox()->currentRow(), 2);
    EXPECT_EQ(frame->listBox()->currentItem()->text(), shapeRow(3));

    // With 反転's row selected the shape commands do nothing, and say nothing.
    const QStringList before = rows();
    frame->listBox()->setCurrentRow(0);
    EXPECT_EQ(doc().m_nCurShape, 3);
    for (int id : {ID_SHAPE_BRING_TO_FRONT, ID_SHAPE_SEND_TO_BACK, ID_SHAPE_BRING_FORWARD, ID_SHAPE_SEND_BACKWARD,
                   ID_SHAPE_DUPLICATE})
        run(id);
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(model->shapeCount(), 5);

    // 最前面へ on shape 2 puts it on top without a false file message.
    frame->listBox()->setCurrentRow(3);
    const Points square2 = outlineOf(2);
    ASSERT_TRUE(run(ID_SHAPE_BRING_TO_FRONT));
    EXPECT_EQ(doc().m_nCurShape, 4);
    EXPECT_EQ(outlineOf(4), square2);
    EXPECT_EQ(frame->listBox()->currentItem()->text(), shapeRow(4));
    EXPECT_TRUE(fakes.sink.messages.empty());
}

TEST_F(PlakettRows, DeleteAndHideWorkBesideARegionRow)
{
    invertRegion();
    // 図形を隠す rewrites shape 3's row, not 反転's.
    frame->listBox()->setCurrentRow(1);
    ASSERT_TRUE(run(ID_SHAPE_HIDE));
    EXPECT_EQ(rows()[0], QStringLiteral("反転"));
    EXPECT_EQ(rows()[1], shapeRow(3));
    EXPECT_TRUE(rows()[1].startsWith(QStringLiteral("×")));
    ASSERT_TRUE(run(ID_SHAPE_HIDE));

    // 図形を削除 of shape 2 (after Yes) keeps the others in order.
    fakes.sink.answer = true;
    frame->listBox()->setCurrentRow(2);
    ASSERT_EQ(doc().m_nCurShape, 2);
    const std::string name2 = doc().m_shapeNames[2];
    const Points square3 = outlineOf(3);
    ASSERT_TRUE(run(ID_SHAPE_DELETE));
    EXPECT_EQ(fakes.sink.questions, std::vector<std::string>{name2 + " を削除しますが？"});
    EXPECT_EQ(model->shapeCount(), 3);
    EXPECT_EQ(outlineOf(2), square3);
    EXPECT_EQ(rows(), (QStringList{shapeRow(2), shapeRow(1), shapeRow(0)}));
    EXPECT_TRUE(fakes.sink.messages.empty());
}

TEST_F(PlakettRows, DuplicateConfirmsAPendingTurnAboutTheFixedPointFirst)
{
    const FixedPointTurn t = turnShape3AboutItsFixedPoint();
    ASSERT_NE(t.angle, 0.0);
    const Points& turned = t.turned;
    const Points& turnedGradient = t.turnedGradient;

    ASSERT_TRUE(run(ID_SHAPE_DUPLICATE));
    ASSERT_EQ(doc().m_nCurShape, 4);
    EXPECT_EQ(view->m_dPendingAngle, 0.0);
    EXPECT_EQ(outlineOf(3), turned);
    EXPECT_EQ(gradientOf(3), turnedGradient) << "the turn was applied to shape 3";
    EXPECT_EQ(outlineOf(4), turned);
    EXPECT_EQ(gradientOf(4), turnedGradient);

    // A later confirm has nothing left to apply to the copy.
    ASSERT_TRUE(run(ID_EDIT_CONFIRM));
    EXPECT_EQ(outlineOf(4), turned);
    EXPECT_EQ(gradientOf(4), turnedGradient);
    EXPECT_TRUE(fakes.sink.messages.empty());
}

// 図形を隠す while a wheel turn is pending hides the shape where it shows: a
// later confirm or cancel keeps it hidden, and showing it again brings back
// the turned outline.
TEST_F(PlakettRows, HideDuringAPendingTurnKeepsTheShapeHidden)
{
    for (const WheelEnd& c : kWheelEnds) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(doc().m_nCurShape, 3);
        ASSERT_TRUE(run(ID_MODE_ROTATE));
        wheelDown(3);
        ASSERT_NE(view->m_dPendingAngle, 0.0);
        const Points shown = model->m_outline;
        Points hidden;
        for (const platform::Point& p : shown)
            hidden.push_back({p.x + 20000, p.y + 20000});

        ASSERT_TRUE(run(ID_SHAPE_HIDE));
        ASSERT_EQ(model->m_shapeVisible[3], 0);
        ASSERT_TRUE(run(c.command));
        EXPECT_EQ(model->m_outline, hidden);
        EXPECT_EQ(outlineOf(3), hidden);

        ASSERT_TRUE(run(ID_SHAPE_HIDE));
        EXPECT_EQ(model->m_shapeVisible[3], 1);
        EXPECT_EQ(outlineOf(3), shown);
        ASSERT_TRUE(run(ID_MODE_DRAG));
    }
    EXPECT_TRUE(fakes.sink.messages.empty());
}

// Showing a hidden shape through its properties (a double click on its row)
// while a wheel turn of it is pending applies the turn first: a later confirm
// or cancel, which starts again from the turn's snapshot, leaves the shape on
// the canvas.
TEST_F(PlakettRows, ShowingThroughPropertiesDuringAPendingTurnKeepsTheShapeShown)
{
    for (const WheelEnd& c : kWheelEnds) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(doc().m_nCurShape, 3);
        ASSERT_TRUE(run(ID_MODE_ROTATE));
        ASSERT_TRUE(run(ID_SHAPE_HIDE));  // hide
        ASSERT_EQ(model->m_shapeVisible[3], 0);
        wheelDown(3);
        ASSERT_NE(view->m_dPendingAngle, 0.0);

        QListWidget* list = frame->listBox();
        QListWidgetItem* item = list->item(model->rowOfShape(3));
        ASSERT_NE(item, nullptr);
        const bool seen = dialog_testing::onModalDialog(
            [](QDialog& dlg) {
                if (auto* shown = dlg.findChild<QCheckBox*>(QStringLiteral("1192")))
                    shown->setChecked(true);
                if (auto* ok = dlg.findChild<QPushButton*>(QStringLiteral("1")))
                    ok->click();
                else
                    dlg.done(QDialog::Rejected);
            },
            [&] { emit list->itemDoubleClicked(item); });
        ASSERT_TRUE(seen);
        ASSERT_EQ(model->m_shapeVisible[3], 1);
        const Points shown = model->m_outline;

        ASSERT_TRUE(run(c.command));
        EXPECT_EQ(model->m_outline, shown);
        EXPECT_EQ(outlineOf(3), shown);
        for (const platform::Point& p : outlineOf(3)) {
            EXPECT_LT(p.x, 10000);
            EXPECT_LT(p.y, 10000);
        }
        ASSERT_TRUE(run(ID_MODE_DRAG));
    }
    EXPECT_TRUE(fakes.sink.messages.empty());
}

// A point's coordinates pasted while a wheel turn is pending stay where they
// were pasted: the turn is applied first, and a later confirm or cancel keeps
// the pasted point.
TEST_F(PlakettRows, PasteDuringAPendingTurnKeepsThePastedPoint)
{
    doc().m_nSelPoint = 0;
    ASSERT_TRUE(run(ID_POINT_COORDS_COPY));
    const platform::Point copied = model->m_outline[0];
    for (const WheelEnd& c : kWheelEnds) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(run(ID_MODE_ROTATE));
        wheelDown(3);
        ASSERT_NE(view->m_dPendingAngle, 0.0);
        doc().m_nSelPoint = 1;
        ASSERT_TRUE(run(ID_POINT_COORDS_PASTE));
        const Points pasted = model->m_outline;
        ASSERT_EQ(pasted[1], copied);

        ASSERT_TRUE(run(c.command));
        EXPECT_EQ(model->m_outline, pasted);
        ASSERT_TRUE(run(ID_MODE_DRAG));
        EXPECT_EQ(model->m_outline, pasted);
    }
    EXPECT_TRUE(fakes.sink.messages.empty());
}

// An outline file loaded while a wheel turn is pending replaces the outline:
// the turn is applied first, and a later confirm or cancel keeps the loaded
// outline.
TEST_F(PlakettRows, LoadingAnOutlineDuringAPendingTurnKeepsTheLoadedOutline)
{
    model->LoadShapeGeometry(2);
    const Points square2 = model->m_outline;
    const std::string path = (folders.work / "square2.pts").string();
    std::ofstream(path, std::ios::binary) << encodeOutlinePointSet(model->workingCopy());
    model->LoadShapeGeometry(3);
    for (const WheelEnd& c : kWheelEnds) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(run(ID_MODE_ROTATE));
        wheelDown(3);
        ASSERT_NE(view->m_dPendingAngle, 0.0);
        const dialog_testing::ModalAnswer answer([&path](QWidget* w) {
            if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
                dialog->selectFile(QString::fromStdString(path));
                QMetaObject::invokeMethod(dialog, "accept");
            }
        });
        ASSERT_TRUE(run(ID_POINT_SET_LOAD));
        ASSERT_EQ(model->m_outline, square2);

        ASSERT_TRUE(run(c.command));
        EXPECT_EQ(model->m_outline, square2);
        ASSERT_TRUE(run(ID_MODE_DRAG));
    }
    EXPECT_TRUE(fakes.sink.messages.empty());
}

// Fixing a second point while a turn about the fixed point is pending keeps
// the turn as it shows, with the gradient turned along: the turn is applied
// first, and a later confirm or cancel has nothing left to undo.
TEST_F(PlakettRows, FixingAPointDuringAPendingFixedPointTurnKeepsTheTurn)
{
    for (const WheelEnd& c : kWheelEnds) {
        SCOPED_TRACE(c.name);
        model->m_outlineFixed.assign(model->m_outline.size(), 0);
        const FixedPointTurn t = turnShape3AboutItsFixedPoint();
        ASSERT_NE(t.angle, 0.0);
        doc().m_nSelPoint = 2;
        ASSERT_TRUE(run(ID_POINT_FIX));
        ASSERT_TRUE(run(c.command));
        EXPECT_EQ(outlineOf(3), t.turned);
        EXPECT_EQ(gradientOf(3), t.turnedGradient);
        ASSERT_TRUE(run(ID_MODE_DRAG));
        model->LoadShapeGeometry(3);
    }
}

// A change of the stacking order or a deleted shape is a change of the
// document: New asks before it drops it, as after any other edit.
TEST_F(PlakettRows, OrderAndDeleteMarkTheDocumentChanged)
{
    const struct {
        const char* name;
        int row, id;
    } cases[] = {
        {"最前面へ", 2, ID_SHAPE_BRING_TO_FRONT}, {"最背面へ", 0, ID_SHAPE_SEND_TO_BACK},
        {"前面へ", 1, ID_SHAPE_BRING_FORWARD},
        {"背面へ", 1, ID_SHAPE_SEND_BACKWARD},   {"図形を削除 of the top shape", 0, ID_SHAPE_DELETE},
    };
    fakes.sink.answer = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc().SetModifiedFlag(false);  // as just saved
        frame->listBox()->setCurrentRow(c.row);
        ASSERT_TRUE(run(c.id));
        EXPECT_TRUE(doc().IsModified());
    }
    EXPECT_EQ(model->shapeCount(), 3);

    fakes.sink.answer = false;
    fakes.sink.questions.clear();
    doc().SetModifiedFlag(false);
    frame->listBox()->setCurrentRow(0);
    ASSERT_TRUE(run(ID_SHAPE_SEND_BACKWARD));
    ASSERT_TRUE(app->OnFileNew());
    EXPECT_EQ(fakes.sink.questions, std::vector<std::string>{"変更を保存しますか？"});
}

// 図形を隠す with a region command's row selected hides the current shape, as
// its update handler offers: that shape's row shows it, the selection stays.
TEST_F(PlakettRows, HideWithARegionRowSelectedShowsItOnTheShapesRow)
{
    invertRegion();
    frame->listBox()->setCurrentRow(0);
    ASSERT_EQ(doc().m_nCurShape, 3);
    for (const char* mark : {"×", "○"}) {
        SCOPED_TRACE(mark);
        ASSERT_TRUE(run(ID_SHAPE_HIDE));
        EXPECT_EQ(rows(), (QStringList{QStringLiteral("反転"), shapeRow(3), shapeRow(2), shapeRow(1), shapeRow(0)}));
        EXPECT_TRUE(rows()[1].startsWith(QString::fromUtf8(mark)));
        EXPECT_EQ(frame->listBox()->currentRow(), 0);
        EXPECT_EQ(doc().m_nCurShape, 3);
    }
}

// 図形を削除 with a region command's row selected asks about the current
// shape and, after Yes, deletes that shape: the top one, then one below the
// top (the fish), whose upper neighbour moves down into its place.
TEST_F(PlakettRows, DeleteWithARegionRowSelectedDeletesTheShapeItAskedAbout)
{
    fakes.sink.answer = true;
    const struct {
        int shapeRow;  // the row that makes the shape current (-1: as it is)
        int current, keptFrom, keptAt;
    } cases[] = {{-1, 3, 2, 2}, {1, 1, 2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current);
        if (c.shapeRow >= 0)
            frame->listBox()->setCurrentRow(c.shapeRow);
        ASSERT_EQ(doc().m_nCurShape, c.current);
        const int count = model->shapeCount();
        const std::string asked = doc().m_shapeNames[static_cast<std::size_t>(c.current)] + " を削除しますが？";
        const Points kept = outlineOf(c.keptFrom);
        invertRegion();
        frame->listBox()->setCurrentRow(0);
        ASSERT_TRUE(run(ID_SHAPE_DELETE));
        ASSERT_FALSE(fakes.sink.questions.empty());
        EXPECT_EQ(fakes.sink.questions.back(), asked);
        EXPECT_EQ(model->shapeCount(), count - 1);
        EXPECT_EQ(outlineOf(c.keptAt), kept);
        EXPECT_EQ(doc().m_nCurShape, 0);
        EXPECT_FALSE(std::filesystem::exists(model->GetPointSetFileName(count - 1)));
    }
    EXPECT_TRUE(fakes.sink.messages.empty());
}

// A hidden shape moved in the stacking order and shown again shows at its new
// place in the order: sent to the back under square 2 it lies below it where
// they overlap, brought forward again above it.
TEST_F(PlakettRows, HiddenShapeMovedInTheOrderShowsAtItsNewPlace)
{
    // Square 3 (blue) over the right half of square 2 (red).
    shape_transform::OffsetCurrentShape(*model, -100, 0, true);
    const auto fill = [this](int shape, std::uint8_t r, std::uint8_t b) {
        model->m_shapeRed[static_cast<std::size_t>(shape)] = r;
        model->m_shapeGreen[static_cast<std::size_t>(shape)] = 0;
        model->m_shapeBlue[static_cast<std::size_t>(shape)] = b;
    };
    fill(2, 255, 0);
    fill(3, 0, 255);
    const Points s2 = outlineOf(2), s3 = outlineOf(3);
    int right2 = INT_MIN, left3 = INT_MAX, top = INT_MAX, bottom = INT_MIN;
    for (const platform::Point& p : s2) {
        right2 = std::max(right2, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    for (const platform::Point& p : s3)
        left3 = std::min(left3, p.x);
    ASSERT_LT(left3 + 10, right2);
    const platform::Point inBoth{(left3 + right2) / 2, (top + bottom) / 2};
    const auto blueAt = [this, inBoth] {
        const CFwImage& canvas = *doc().m_pImage;
        const std::uint8_t* px = canvas.dispPixels.row(canvas.height - 1 - inBoth.y) + 3 * inBoth.x;
        return px[0] > 128 && px[2] < 128;
    };

    const struct {
        const char* name;
        int orderCommand, row;  // the shape's row before the move
        bool blueOnTop;
    } cases[] = {{"最背面へ", ID_SHAPE_SEND_TO_BACK, 0, false}, {"最前面へ", ID_SHAPE_BRING_TO_FRONT, 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frame->listBox()->setCurrentRow(c.row);
        ASSERT_TRUE(run(ID_SHAPE_HIDE));  // hide
        ASSERT_TRUE(run(c.orderCommand));
        ASSERT_TRUE(run(ID_SHAPE_HIDE));  // show
        EXPECT_EQ(blueAt(), c.blueOnTop);
    }
}

// 図形を追加 while a wheel turn of a gradient shape is pending confirms the
// turn first: the shape keeps its turned outline with its gradient turned too.
TEST_F(PlakettRows, AddConfirmsAPendingTurnOfTheShapeItLeaves)
{
    model->m_shapeGradientType[3] = 1;
    model->WritePointSetFile(3);
    const Points square = model->m_outline, gradient = model->m_gradientPoints;
    ASSERT_TRUE(run(ID_MODE_ROTATE));
    wheelDown(3);
    const double angle = view->m_dPendingAngle;
    ASSERT_NE(angle, 0.0);
    const Points turned = model->m_outline;
    const platform::Point c = shape_transform::freeCentre(square, {0, 0, 0, 0}, doc().m_pImage->height);
    Points turnedGradient;
    for (const platform::Point& p : gradient)
        turnedGradient.push_back(shape_transform::turnPoint(p, c, angle));

    ASSERT_TRUE(run(ID_SHAPE_ADD));
    ASSERT_EQ(doc().m_nCurShape, 4);
    EXPECT_EQ(view->m_dPendingAngle, 0.0);
    EXPECT_EQ(outlineOf(3), turned);
    EXPECT_EQ(gradientOf(3), turnedGradient);
    EXPECT_TRUE(fakes.sink.messages.empty());
}

// Choosing another shape's row while a turn about the fixed point is pending
// confirms the turn on the shape it was made on; wheel steps then turn the
// newly chosen shape from its own outline.
TEST_F(PlakettRows, AnotherRowDuringAPendingFixedPointTurnKeepsBothShapes)
{
    // Square 2 with its first point fixed as well.
    frame->listBox()->setCurrentRow(1);
    model->m_outlineFixed[0] = 1;
    model->WritePointSetFile(2);
    const Points square2 = model->m_outline;
    frame->listBox()->setCurrentRow(0);
    const FixedPointTurn t = turnShape3AboutItsFixedPoint();
    ASSERT_NE(t.angle, 0.0);

    frame->listBox()->setCurrentRow(1);
    ASSERT_EQ(doc().m_nCurShape, 2);
    EXPECT_EQ(outlineOf(3), t.turned);
    EXPECT_EQ(gradientOf(3), t.turnedGradient);
    EXPECT_EQ(view->m_dPendingAngle, 0.0);
    wheelDown(1);
    ASSERT_TRUE(run(ID_EDIT_CONFIRM));
    Points turned2;
    for (const platform::Point& p : square2)
        turned2.push_back(p == square2[0] ? p : shape_transform::turnPoint(p, square2[0], t.angle / 3));
    EXPECT_EQ(outlineOf(2), turned2);
    EXPECT_EQ(outlineOf(3), t.turned);
    EXPECT_TRUE(fakes.sink.messages.empty());
}

// グレースケール and 反転 of the picture (on none of Plakett's menus) record steps
// that undo and redo move through, and the picture is marked changed; the
// list, which holds the shapes, gets no history row, and its selection stays
// on the current shape, which the shape commands still act on.
TEST_F(PlakettRows, ColourCommandsRecordStepsWithoutRowsInTheShapeList)
{
    invertRegion();  // a region command's row above the shapes
    const QStringList listed = rows();
    ASSERT_EQ(frame->listBox()->currentItem()->text(), shapeRow(3));
    const int selected = frame->listBox()->currentRow();
    const auto picture = [this] {
        const Plane& p = doc().m_pImage->dispPixels;
        return std::vector<std::uint8_t>(p.data(), p.data() + p.size());
    };
    const auto listUntouched = [&] {
        EXPECT_EQ(rows(), listed);
        EXPECT_EQ(frame->listBox()->currentRow(), selected);
    };
    const int first = doc().m_nCurStep + 1;
    std::vector<std::vector<std::uint8_t>> steps;
    for (int id : {ID_COLOR_GRAYSCALE, ID_COLOR_INVERT}) {
        SCOPED_TRACE(id);
        doc().SetModifiedFlag(false);  // as just saved
        ASSERT_TRUE(run(id));
        steps.push_back(picture());
        EXPECT_EQ(doc().m_nCurStep, first + static_cast<int>(steps.size()) - 1);
        EXPECT_TRUE(doc().IsModified());
        listUntouched();
    }
    ASSERT_NE(steps[0], steps[1]);

    ASSERT_TRUE(run(ID_HISTORY_UNDO));
    EXPECT_EQ(doc().m_nCurStep, first);
    EXPECT_EQ(picture(), steps[0]);
    listUntouched();
    ASSERT_TRUE(run(ID_HISTORY_REDO));
    EXPECT_EQ(picture(), steps[1]);
    listUntouched();
    // A new step after an undo replaces the step undone; no row goes with it.
    ASSERT_TRUE(run(ID_HISTORY_UNDO));
    ASSERT_TRUE(run(ID_COLOR_INVERT));
    EXPECT_EQ(doc().m_nLastStep, first + 1);
    listUntouched();

    // 図形を隠す hides the current shape: its row shows it.
    ASSERT_TRUE(run(ID_SHAPE_HIDE));
    EXPECT_TRUE(rows()[selected].startsWith(QStringLiteral("×")));
    EXPECT_EQ(rows()[selected].mid(1), listed[selected].mid(1));
    EXPECT_TRUE(fakes.sink.messages.empty());
}

// New starts the history afresh: the former document's step files go, and
// 元に戻す never reaches a picture of that document.
TEST_F(PlakettRows, NewLeavesNoStepOfTheDocumentBefore)
{
    ASSERT_TRUE(run(ID_COLOR_INVERT));
    ASSERT_TRUE(run(ID_COLOR_GRAYSCALE));
    ASSERT_EQ(doc().m_nLastStep, 1);
    const std::string oldSteps[] = {doc().MakeUndoFileName(0), doc().MakeUndoFileName(1)};
    fakes.sink.answer = false;  // 変更を保存しますか？ いいえ
    ASSERT_TRUE(app->OnFileNew());
    EXPECT_EQ(doc().m_nCurStep, -1);
    EXPECT_EQ(doc().m_nLastStep, -1);
    for (const std::string& path : oldSteps)
        EXPECT_FALSE(std::filesystem::exists(path)) << path;

    ASSERT_TRUE(run(ID_COLOR_INVERT));
    const Plane& shown = doc().m_pImage->dispPixels;
    const std::vector<std::uint8_t> inverted(shown.data(), shown.data() + shown.size());
    EXPECT_EQ(doc().m_nCurStep, 0);
    EXPECT_FALSE(run(ID_HISTORY_UNDO));  // nothing below the new document's first step
    EXPECT_FALSE(run(ID_HISTORY_REDO));
    const Plane& after = doc().m_pImage->dispPixels;
    EXPECT_EQ(std::vector<std::uint8_t>(after.data(), after.data() + after.size()), inverted);
    EXPECT_EQ(doc().m_nCurStep, 0);
}

// Closing Plakett takes every step file of its history with it.
TEST_F(PlakettRows, ClosingLeavesNoStepFileBehind)
{
    std::vector<std::string> files;
    for (int id : {ID_COLOR_INVERT, ID_COLOR_GRAYSCALE, ID_COLOR_INVERT}) {
        ASSERT_TRUE(run(id));
        files.push_back(doc().MakeUndoFileName(doc().m_nCurStep));
        ASSERT_TRUE(std::filesystem::exists(files.back()));
    }
    app->CloseDocument();
    for (const std::string& path : files)
        EXPECT_FALSE(std::filesystem::exists(path)) << path;
}

TEST_F(PlakettRows, PhotoMosaicFolderCommandBearsItsText)
{
    ASSERT_NE(frame->commands().action(ID_PHOTOMOSAIC_ADD_FOLDER), nullptr);
    EXPECT_EQ(frame->commands().action(ID_PHOTOMOSAIC_ADD_FOLDER)->text(), QStringLiteral("コマ画像フォルダを追加"));
}


// Plakett as it starts, with the fish handed over. The effect commands on
// none of its menus, reached through the command table, leave the picture on
// the screen, the canvas's layers, the steps, the rows and the changed mark
// as they were: those that would change planes without a step do nothing,
// and a settings dialog answered ｷｬﾝｾﾙ keeps all, also after them.
class PlakettAtStart : public RunningPlakett {
protected:
    struct State {
        std::vector<std::uint8_t> disp, back, over, mask;
        QImage shown;
        int curStep, lastStep;
        QStringList rows;
        bool modified;
        bool operator==(const State&) const = default;
    };
    static std::vector<std::uint8_t> bytes(const Plane& p) { return {p.data(), p.data() + p.size()}; }
    State state()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        const CFwImage& image = *doc().m_pImage;
        State st{bytes(image.dispPixels), bytes(image.backPixels), bytes(image.overPixels), bytes(image.maskPixels),
                 frame->GetActiveView()->grab().toImage(), doc().m_nCurStep, doc().m_nLastStep, {}, doc().IsModified()};
        for (int r = 0; r < frame->GetListItemCount(); ++r)
            st.rows << frame->GetListItemText(r);
        return st;
    }
};

TEST_F(PlakettAtStart, CommandsOnNoMenuKeepThePictureStepsAndRows)
{
    const struct {
        const char* name;
        std::vector<int> ids;
    } cases[] = {
        {"over plane from the background, full mask", {1}},
        {"disc blur of the background", {ID_FILTER_DISC_CONVOLVE}},
        {"mask ramp", {ID_MASK_RAMP_RIGHT_TO_LEFT}},
        {"over plane colour, then イラスト cancelled", {ID_OVER_CHANGE_RGB, ID_ART_ILLUSTRATION}},
        {"カラーインク cancelled", {ID_OUTLINE_COLOR_INK}},
        {"mask ramp, then カラーインク cancelled", {ID_MASK_RAMP_LEFT_TO_RIGHT, ID_OUTLINE_COLOR_INK}},
    };
    const State start = state();
    ASSERT_FALSE(start.disp.empty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int id : c.ids) {
            SCOPED_TRACE(id);
            bool dialog = false;
            const dialog_testing::ModalAnswer cancel([&](QWidget* w) {
                auto* d = qobject_cast<QDialog*>(w);
                if (!d)
                    return;
                dialog = true;
                for (int i = 0; i < 3; ++i)
                    QApplication::processEvents();  // the dialog's pictures drawn
                if (auto* button = d->findChild<QPushButton*>(QStringLiteral("2")))
                    QTest::mouseClick(button, Qt::LeftButton);
                else
                    d->reject();
            });
            frame->commands().execute(id);
            EXPECT_EQ(dialog, id == ID_ART_ILLUSTRATION || id == ID_OUTLINE_COLOR_INK);
        }
        const State now = state();
        EXPECT_TRUE(now.disp == start.disp);
        EXPECT_TRUE(now.back == start.back && now.over == start.over && now.mask == start.mask);
        EXPECT_TRUE(now.shown == start.shown);
        EXPECT_EQ(now.curStep, start.curStep);
        EXPECT_EQ(now.lastStep, start.lastStep);
        EXPECT_EQ(now.rows, start.rows);
        EXPECT_EQ(now.modified, start.modified);
    }
    // What records a step still runs: イラスト answered OK.
    const dialog_testing::ModalAnswer ok([](QWidget* w) {
        if (auto* d = qobject_cast<QDialog*>(w))
            d->accept();
    });
    ASSERT_TRUE(frame->commands().execute(ID_ART_ILLUSTRATION));
    EXPECT_EQ(doc().m_nCurStep, start.curStep + 1);
    EXPECT_TRUE(doc().IsModified());
    EXPECT_FALSE(bytes(doc().m_pImage->dispPixels) == start.disp);
}

} // namespace
