/*
 * Drives the shape properties dialog through its modal entry point OnShapeProperties on a 200 ×
 * 150 canvas holding the base shape and shape 1. run() arms a zero-delay timer that fires inside
 * the dialog's modal loop, finds the active CShapePropertiesDlg and hands it to the test's action.
 * A five-second timer rejects any dialog still open. Tests check what OK writes back (name,
 * visibility, draw points, gradient form and colours, opacity, profile colours, list rows), that
 * Cancel writes nothing, and how the name limit is counted. The last two tests build swatch and
 * gradient bar images directly, without the modal path. Controls are found by object names equal
 * to their numeric ids.
 */
#include "CFwImage.h"
#include "CShapePropertiesDlg.h"
#include "LayoutFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace testing_support;
using platform::Point;

namespace {

// A 200 x 150 canvas with the base shape and shape 1 (the default square with
// three gradient points), shape 1 current and selected (row 0).
class ShapePropertiesDlgTest : public LayoutFixture {
protected:
    void SetUp() override
    {
        // The size is set before LayoutFixture::SetUp, so the reset below builds the 200 × 150
        // canvas.
        host.width = 200;
        host.height = 150;
        LayoutFixture::SetUp();
        model->OnResetShapeSet();
        model->AddNewShape();
    }

    // Opens the properties of the selected row; act drives the dialog and
    // closes it. A dialog still open after five seconds is cancelled.
    // Returns whether a dialog appeared.
    bool run(const std::function<void(CShapePropertiesDlg&)>& act)
    {
        bool seen = false;
        // Timers of this call only: none outlives it when no dialog opens.
        QTimer opener;
        opener.setSingleShot(true);
        // OnShapeProperties blocks in the dialog's modal loop. A 0 ms timer started before the
        // call fires inside that loop, when the dialog is the active modal widget.
        QObject::connect(&opener, &QTimer::timeout, [&] {
            if (auto* dlg = qobject_cast<CShapePropertiesDlg*>(QApplication::activeModalWidget())) {
                seen = true;
                act(*dlg);
            }
        });
        opener.start(0);
        QTimer failsafe;
        failsafe.setSingleShot(true);
        // The five-second timer rejects whatever dialog is still open, so a failed action cannot
        // leave the test blocked forever.
        QObject::connect(&failsafe, &QTimer::timeout, [] {
            if (auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dlg->done(QDialog::Rejected);
        });
        failsafe.start(5000);
        OnShapeProperties(*model);
        // Stays false when no dialog opened, for example while the document is busy or no row is
        // selected.
        return seen;
    }
    template <class W>
    static W* control(CShapePropertiesDlg& dlg, int id)
    {
        // Finds a control by its object name, which is the id written in decimal.
        return dlg.findChild<W*>(QString::number(id));
    }
    static void ok(CShapePropertiesDlg& dlg) { control<QPushButton>(dlg, 1)->click(); }
    static void cancel(CShapePropertiesDlg& dlg) { control<QPushButton>(dlg, 2)->click(); }
    static void chooseForm(CShapePropertiesDlg& dlg, int index)
    {
        dlg.m_comboGradientShape->setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated, so the signal is emitted by hand to act
        // like a user's choice.
        emit dlg.m_comboGradientShape->activated(index);
    }
};

TEST_F(ShapePropertiesDlgTest, OkWritesEveryMemberBackAndRebuildsTheRow)
{
    doc->m_pImage->opacity = 1.0;
    host.colorAnswer = DocColor{10, 20, 30};
    ASSERT_TRUE(run([&](CShapePropertiesDlg& dlg) {
        EXPECT_EQ(dlg.m_editName->text(), QStringLiteral("図形 - 1"));
        EXPECT_EQ(dlg.m_editOpacity->text(), QStringLiteral("100"));
        EXPECT_EQ(dlg.m_comboGradientShape->currentIndex(), 0);
        EXPECT_TRUE(dlg.m_editName->isEnabled());
        // For a plain shape the fill colour button 1057 is enabled and button 1072 is not.
        EXPECT_TRUE(control<QPushButton>(dlg, 1057)->isEnabled());
        EXPECT_FALSE(control<QPushButton>(dlg, 1072)->isEnabled());
        dlg.m_sliderOpacity->setValue(40);
        EXPECT_EQ(dlg.m_editOpacity->text(), QStringLiteral("40"));
        // Button 1057 takes the host's colour answer {10, 20, 30} as the fill.
        control<QPushButton>(dlg, 1057)->click();
        dlg.m_editName->setText(QStringLiteral("魚"));
        // Unticking 1264 clears draw points for the shape, as checked below.
        control<QCheckBox>(dlg, 1264)->setChecked(false);
        ok(dlg);
    }));
    EXPECT_DOUBLE_EQ(doc->m_pImage->opacity, 0.4);
    EXPECT_EQ(doc->m_shapeNames[1], "魚");
    EXPECT_EQ(model->m_shapeDrawPoints[1], 0);
    EXPECT_EQ(model->m_shapeVisible[1], 1);
    EXPECT_EQ(model->m_shapeGradientType[1], 0);
    EXPECT_EQ((DocColor{model->m_shapeRed[1], model->m_shapeGreen[1], model->m_shapeBlue[1]}),
              (DocColor{10, 20, 30}));
    EXPECT_EQ(doc->m_objectColor, (DocColor{10, 20, 30}));
    // Packed red low: 30 << 16 | 20 << 8 | 10 = 0x1E140A.
    EXPECT_EQ(profile.getInt("color", "object_color", -1), 0x1E140A);
    ASSERT_EQ(host.rows.size(), 2u);
    EXPECT_EQ(host.rows[0], "○   魚");
    // The row is rebuilt with the new name and the selection stays on row 0.
    EXPECT_EQ(host.sel, 0);
}

TEST_F(ShapePropertiesDlgTest, CancelChangesNothing)
{
    // A negative type and an opacity of 0.5 make the checks below show that Cancel left them
    // exactly as they were.
    model->m_shapeGradientType[1] = -2;
    doc->m_pImage->opacity = 0.5;
    host.colorAnswer = DocColor{1, 2, 3};
    const auto names = doc->m_shapeNames;
    const auto visible = model->m_shapeVisible;
    const auto fill = model->m_shapeRed;
    const auto gradRed = model->m_gradientRed;
    const auto rows = host.rows;
    const auto file = pointBytes(1);
    ASSERT_TRUE(run([&](CShapePropertiesDlg& dlg) {
        dlg.m_sliderOpacity->setValue(7);
        dlg.m_editName->setText(QStringLiteral("別"));
        control<QCheckBox>(dlg, 1192)->setChecked(false);
        control<QCheckBox>(dlg, 1222)->setChecked(true);
        control<QPushButton>(dlg, 1072)->click();
        chooseForm(dlg, 0);
        control<QPushButton>(dlg, 1057)->click();
        cancel(dlg);
    }));
    EXPECT_EQ(doc->m_pImage->opacity, 0.5);
    EXPECT_EQ(doc->m_shapeNames, names);
    EXPECT_EQ(model->m_shapeVisible, visible);
    EXPECT_EQ(model->m_shapeRed, fill);
    EXPECT_EQ(model->m_gradientRed, gradRed);
    EXPECT_EQ(model->m_shapeGradientType[1], -2);
    EXPECT_EQ(host.rows, rows);
    EXPECT_EQ(pointBytes(1), file);
    // −1 is the default returned when no object colour was ever written.
    EXPECT_EQ(profile.getInt("color", "object_color", -1), -1);
}

TEST_F(ShapePropertiesDlgTest, GradientFormAndBarSignPassThroughUnchanged)
{
    struct Case {
        int type;
        int shownForm;
        bool barTicked;
        bool fillButton;
    };
    // The form index shown is the type's absolute value, and the bar box 1222 is ticked only for a
    // positive type. The fill button 1057 is enabled only for form 0, with 1074 enabled in the
    // opposite cases. OK writes the type back with its sign unchanged.
    for (const Case& c : {Case{-2, 2, false, false}, Case{3, 3, true, false}, Case{0, 0, false, true},
                          Case{-1, 1, false, false}}) {
        SCOPED_TRACE(c.type);
        model->m_shapeGradientType[1] = c.type;
        ASSERT_TRUE(run([&](CShapePropertiesDlg& dlg) {
            EXPECT_EQ(dlg.m_comboGradientShape->currentIndex(), c.shownForm);
            EXPECT_EQ(control<QCheckBox>(dlg, 1222)->isChecked(), c.barTicked);
            EXPECT_EQ(control<QPushButton>(dlg, 1057)->isEnabled(), c.fillButton);
            EXPECT_EQ(control<QPushButton>(dlg, 1074)->isEnabled(), !c.fillButton);
            ok(dlg);
        }));
        EXPECT_EQ(model->m_shapeGradientType[1], c.type);
    }
}

TEST_F(ShapePropertiesDlgTest, ChoosingAFormAndGradientColours)
{
    model->m_shapeGradientType[1] = 0;
    host.colorAnswer = DocColor{200, 100, 50};
    ASSERT_TRUE(run([&](CShapePropertiesDlg& dlg) {
        // A plain shape opened: switching to a gradient ticks the bar box.
        chooseForm(dlg, 1);
        EXPECT_TRUE(control<QCheckBox>(dlg, 1222)->isChecked());
        EXPECT_FALSE(control<QPushButton>(dlg, 1057)->isEnabled());
        // Button 1073 sets gradient point 1's colour from the colour answer and leaves point 0 as
        // it was.
        control<QPushButton>(dlg, 1073)->click();
        ok(dlg);
    }));
    EXPECT_EQ(model->m_shapeGradientType[1], 1);
    EXPECT_EQ(model->m_gradientRed[1], 200);
    EXPECT_EQ(model->m_gradientGreen[1], 100);
    EXPECT_EQ(model->m_gradientBlue[1], 50);
    EXPECT_NE(model->m_gradientRed[0], 200);

    // The written file holds the new colours.
    model->LoadShapeGeometry(1);
    EXPECT_EQ(model->m_gradientRed[1], 200);

    host.colorAnswer.reset();
    ASSERT_TRUE(run([&](CShapePropertiesDlg& dlg) {
        control<QPushButton>(dlg, 1073)->click();  // cancelled colour dialog
        chooseForm(dlg, 0);
        ok(dlg);
    }));
    EXPECT_EQ(model->m_gradientRed[1], 200);
    EXPECT_EQ(model->m_shapeGradientType[1], 0);
}

TEST_F(ShapePropertiesDlgTest, TransparencyRoundTrips)
{
    struct Case {
        double opacity;
        int shown;
        double after;  // after OK without changes
    };
    // 0.29 x 100 lies just below 29; a position of 0 is raised to 1.
    for (const Case& c : {Case{0.29, 28, 0.28}, Case{0.58, 57, 0.57}, Case{0.3, 30, 0.3}, Case{0.0, 1, 0.01},
                          Case{1.0, 100, 1.0}}) {
        SCOPED_TRACE(c.opacity);
        doc->m_pImage->opacity = c.opacity;
        ASSERT_TRUE(run([&](CShapePropertiesDlg& dlg) {
            EXPECT_EQ(dlg.m_sliderOpacity->value(), c.shown);
            EXPECT_EQ(dlg.m_editOpacity->text(), QString::number(c.shown));
            ok(dlg);
        }));
        EXPECT_DOUBLE_EQ(doc->m_pImage->opacity, c.after);
    }
}

TEST_F(ShapePropertiesDlgTest, BaseShapeLocksNameShownAndPointsAndSetsTheBackColour)
{
    // Row 1 is the base shape.
    host.SetListSel(1);
    host.SelectShapeFromList();
    ASSERT_EQ(doc->m_nCurShape, 0);
    host.colorAnswer = DocColor{0, 0, 255};
    ASSERT_TRUE(run([&](CShapePropertiesDlg& dlg) {
        EXPECT_FALSE(dlg.m_editName->isEnabled());
        EXPECT_FALSE(control<QCheckBox>(dlg, 1192)->isEnabled());
        EXPECT_FALSE(control<QCheckBox>(dlg, 1264)->isEnabled());
        control<QPushButton>(dlg, 1057)->click();
        ok(dlg);
    }));
    // On the base shape, button 1057 sets the back colour: blue 255 packs to 0xFF0000. The object
    // colour is not written.
    EXPECT_EQ(doc->m_backColor, (DocColor{0, 0, 255}));
    EXPECT_EQ(profile.getInt("color", "back_color", -1), 0xFF0000);
    EXPECT_EQ(profile.getInt("color", "object_color", -1), -1);
    EXPECT_EQ(host.rows[1], "○   背景");
    EXPECT_EQ(host.sel, 1);
}

TEST_F(ShapePropertiesDlgTest, HidingAndShowingMovesThePointsAndBack)
{
    const auto outline = model->m_outline;
    ASSERT_TRUE(run([&](CShapePropertiesDlg& dlg) {
        control<QCheckBox>(dlg, 1192)->setChecked(false);
        ok(dlg);
    }));
    EXPECT_EQ(model->m_shapeVisible[1], 0);
    EXPECT_EQ(host.rows[0].rfind("×", 0), 0u);
    ASSERT_EQ(model->m_outline.size(), outline.size());
    // The 20000 shift is also written to the file, as the reload below shows; showing the shape
    // subtracts it exactly.
    EXPECT_EQ(model->m_outline[0], (Point{outline[0].x + 20000, outline[0].y + 20000}));
    model->LoadShapeGeometry(1);
    EXPECT_EQ(model->m_outline[0], (Point{outline[0].x + 20000, outline[0].y + 20000}));

    ASSERT_TRUE(run([&](CShapePropertiesDlg& dlg) {
        control<QCheckBox>(dlg, 1192)->setChecked(true);
        ok(dlg);
    }));
    EXPECT_EQ(model->m_shapeVisible[1], 1);
    EXPECT_EQ(model->m_outline, outline);
}

TEST_F(ShapePropertiesDlgTest, NameLimitAppliesOnlyToAnEditedName)
{
    // A 50-character name over the 40 limit is kept while it is not edited.
    const std::string longName(50, 'a');
    doc->m_shapeNames[1] = longName;
    ASSERT_TRUE(run([&](CShapePropertiesDlg& dlg) { ok(dlg); }));
    EXPECT_EQ(doc->m_shapeNames[1], longName);
    EXPECT_TRUE(messages().empty());

    ASSERT_TRUE(run([&](CShapePropertiesDlg& dlg) {
        // An edited name of 41 characters is refused with a message and the dialog stays open, so
        // the test cancels it.
        dlg.m_editName->setText(QString(41, QLatin1Char('b')));
        ok(dlg);
        EXPECT_TRUE(dlg.isVisible());
        cancel(dlg);
    }));
    EXPECT_EQ(messages(), std::vector<std::string>{"40 文字以内で入力してください。"});
    EXPECT_EQ(doc->m_shapeNames[1], longName);
}

TEST_F(ShapePropertiesDlgTest, NameLimitCountsTheStoredBytes)
{
    // "魚" is two bytes in the document file and three in UTF-8.
    const struct {
        int characters;
        bool accepted;
    } cases[] = {{20, true}, {21, false}};
    for (const auto& c : cases) {
        const QString name(c.characters, QChar(0x9B5A));
        ASSERT_TRUE(run([&](CShapePropertiesDlg& dlg) {
            dlg.m_editName->setText(name);
            ok(dlg);
            if (dlg.isVisible())
                cancel(dlg);
        }));
        // toStdString gives UTF-8, the form in which the document holds names.
        EXPECT_EQ(doc->m_shapeNames[1] == name.toStdString(), c.accepted) << c.characters;
        EXPECT_EQ(messages().empty(), c.accepted) << c.characters;
    }
}

TEST_F(ShapePropertiesDlgTest, NothingOpensWhileBusyOrWithoutARow)
{
    doc->m_bBusy = 1;
    // No dialog opens, so run returns false and the action never runs.
    EXPECT_FALSE(run([](CShapePropertiesDlg& dlg) { cancel(dlg); }));
    doc->m_bBusy = 0;
    host.SetListSel(-1);
    EXPECT_FALSE(run([](CShapePropertiesDlg& dlg) { cancel(dlg); }));
}

TEST(ShapePropertiesSwatches, GradientBarRunsFromC0ThroughC1ToC2)
{
    const QColor c0(0, 0, 0), c1(118, 0, 0), c2(240, 122, 61);
    const QImage bar = CShapePropertiesDlg::gradientBarImage(123, 10, c0, c1, c2);
    // half = 61: columns 1 to 59 from C0 towards C1, 60 to 120 from C1 towards C2.
    EXPECT_EQ(bar.pixelColor(1, 1), c0);
    EXPECT_EQ(bar.pixelColor(30, 4), QColor(58, 0, 0));       // 118 * 29 / 59
    EXPECT_EQ(bar.pixelColor(59, 7), QColor(116, 0, 0));      // 118 * 58 / 59
    EXPECT_EQ(bar.pixelColor(60, 1), c1);
    EXPECT_EQ(bar.pixelColor(120, 1), QColor(238, 120, 60));  // (C2 * 60 + C1) / 61
    // Only rows 1..7 and columns 1..120 are painted; row 0, rows 8 and 9, and columns 0, 121 and
    // 122 stay transparent.
    for (const QPoint p : {QPoint(121, 1), QPoint(0, 1), QPoint(5, 0), QPoint(5, 8), QPoint(122, 9)})
        EXPECT_EQ(bar.pixelColor(p).alpha(), 0) << p.x() << "," << p.y();
    // Too narrow to divide: nothing painted, no fault.
    for (int w = 1; w <= 5; ++w)
        EXPECT_FALSE(CShapePropertiesDlg::gradientBarImage(w, 6, c0, c1, c2).isNull());
}

TEST(ShapePropertiesSwatches, PlainFillShowsTheFillAndGreysTheGradient)
{
    // Built directly, without the modal path, to test swatch drawing alone.
    CShapePropertiesDlg dlg;
    dlg.m_fillRed = 9;
    dlg.m_fillGreen = 8;
    dlg.m_fillBlue = 7;
    dlg.m_gradRed[0] = 50;
    dlg.m_gradGreen[2] = 60;
    const QColor grey(128, 128, 128);
    dlg.m_comboGradientShape->setCurrentIndex(0);
    // With form 0, swatch 1048 shows the fill inside a transparent border, and the gradient
    // swatches 1049..1052 are grey.
    EXPECT_EQ(dlg.swatchImage(1048).pixelColor(1, 1), QColor(9, 8, 7));
    EXPECT_EQ(dlg.swatchImage(1048).pixelColor(0, 0).alpha(), 0);
    for (int id : {1049, 1050, 1051, 1052})
        EXPECT_EQ(dlg.swatchImage(id).pixelColor(1, 1), grey) << id;
    // With a gradient form the fill swatch turns grey. Swatches 1049 and 1050 both show gradient
    // colour 0, and 1052 shows colour 2.
    dlg.m_comboGradientShape->setCurrentIndex(2);
    EXPECT_EQ(dlg.swatchImage(1048).pixelColor(1, 1), grey);
    EXPECT_EQ(dlg.swatchImage(1050).pixelColor(1, 1), QColor(50, 0, 0));
    EXPECT_EQ(dlg.swatchImage(1052).pixelColor(2, 2), QColor(0, 60, 0));
    EXPECT_EQ(dlg.swatchImage(1049).pixelColor(1, 1), QColor(50, 0, 0));
}

} // namespace
