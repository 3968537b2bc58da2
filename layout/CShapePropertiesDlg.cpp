/*
 * Builds the shape properties dialog from Qt widgets placed in dialog units, moves values between
 * its public members and those widgets, paints its colour swatches and gradient bar preview, and,
 * on the frame side, fills the dialog from a ShapeModel and writes the results back.
 * OnShapeProperties copies the shape's values into the members and calls DoModal, which runs
 * OnInitDialog (members into controls, slider range, enabling) before exec. accept closes only
 * when DoDataExchange(true) succeeds. After IDOK the caller writes the members into the model,
 * document and profile, rebuilds the list row and chooses what to redraw. Every swatch repaints by
 * asking the dialog for swatchImage of its id, so each change of colour or combo must be followed
 * by an update of the swatches.
 */
#include "CShapePropertiesDlg.h"

#include "TextFit.h"

#include "CDextrelDoc.h"
#include "CFwImage.h"
#include "CMainFrame.h"
#include "Cp932.h"
#include "DialogUnits.h"
#include "LayoutView.h"
#include "MessageSink.h"
#include "PlakettIds.h"
#include "PolygonRegion.h"
#include "Profile.h"
#include "ShapeHost.h"
#include "ShapeLayers.h"
#include "ShapeModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPaintEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSlider>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

// The object name is set only for a real id, so the -1 of labels and group boxes leaves it empty;
// the typed pointer is returned so callers can keep it as a member.
template <class W>
W* place(W* w, int id, int x, int y, int width, int height, bool visible)
{
    if (id != -1)
        w->setObjectName(QString::number(id));
    w->setGeometry(dluRect(x, y, width, height));
    w->setHidden(!visible);
    return w;
}

// A black-framed swatch that paints what its dialog says inside its border.
class SwatchFrame final : public QFrame {
public:
    // Keeps the dialog and its swatch id so that each paint asks the dialog for the current image
    // instead of storing a colour.
    SwatchFrame(CShapePropertiesDlg* dlg, int id) : QFrame(dlg), dlg_(dlg), id_(id)
    {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The frame is drawn first; the image over it leaves its border pixels transparent, so the
        // black line stays visible.
        QFrame::paintEvent(event);
        QPainter p(this);
        p.drawImage(0, 0, dlg_->swatchImage(id_));
    }

private:
    CShapePropertiesDlg* dlg_;
    int id_;
};

QFrame* swatch(CShapePropertiesDlg* dlg, int id, int x, int y, int w, int h, bool visible)
{
    return place(new SwatchFrame(dlg, id), id, x, y, w, h, visible);
}

// The colour of a swatch that does not apply to the current gradient form.
const QColor kGrey(128, 128, 128);

} // namespace

CShapePropertiesDlg::CShapePropertiesDlg() : QDialog(nullptr, Qt::Tool | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("図形のプロパティ"));
    setFixedSize(dluRect(0, 0, 135, 219).size());

    place(new QGroupBox(QStringLiteral("透明度の設定"), this), -1, 7, 7, 121, 87, true);
    // Slider valueChanged is wired to OnCustomDrawSlider below, so the read-only edit follows
    // every move.
    m_sliderOpacity = place(new QSlider(Qt::Horizontal, this), 1066, 17, 37, 100, 15, true);
    m_sliderOpacity->setTickPosition(QSlider::TicksBothSides);
    // The range a new slider starts with; OnInitDialog narrows it after the
    // first exchange.
    m_sliderOpacity->setRange(0, 100);
    m_editOpacity = place(new QLineEdit(this), 1056, 45, 63, 31, 14, true);
    m_editOpacity->setReadOnly(true);
    place(new QGroupBox(QStringLiteral("塗りつぶし色の設定"), this), -1, 7, 105, 117, 66, true);
    m_wndFillColor = swatch(this, 1048, 19, 122, 34, 31, true);
    m_btnFill = place(new QPushButton(QStringLiteral("変更"), this), 1057, 59, 131, 50, 14, true);
    auto* ok = place(new QPushButton(QStringLiteral("OK"), this), 1, 7, 198, 50, 14, true);
    ok->setDefault(true);
    auto* cancel = place(new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this), 2, 77, 198, 50, 14, true);

    // From here on the controls are created hidden; they still take part in the data exchange and
    // in enabling.
    place(new QLabel(QStringLiteral("図形の名称"), this), -1, 42, 37, 35, 8, false);
    m_editName = place(new QLineEdit(this), 1055, 29, 14, 79, 14, false);
    m_checkShow = place(new QCheckBox(QStringLiteral("図形を表示する"), this), 1192, 19, 47, 62, 10, false);
    m_checkPoints = place(new QCheckBox(QStringLiteral("ポイントを描画する"), this), 1264, 23, 56, 70, 10, false);
    place(new QLabel(QStringLiteral("グラデーションの形状"), this), -1, 19, 102, 69, 8, false);
    m_comboGradientShape = place(new QComboBox(this), 1214, 7, 74, 113, 67, false);
    m_comboGradientShape->addItems({QStringLiteral("単色で塗りつぶし"), QStringLiteral("円形グラデーション"),
                                    QStringLiteral("直線グラデーション"),
                                    QStringLiteral("直線グラデーション（広がるタイプ）")});
    m_checkBar =
        place(new QCheckBox(QStringLiteral("グラデーションバーを表示する"), this), 1222, 7, 118, 104, 10, false);
    place(new QGroupBox(QStringLiteral("グラデーション色の設定"), this), -1, 7, 146, 121, 66, false);
    m_wndGradientBar = swatch(this, 1049, 26, 162, 82, 8, false);
    m_wndGradColor1 = swatch(this, 1050, 26, 174, 10, 11, false);
    m_wndGradColor2 = swatch(this, 1051, 62, 174, 10, 11, false);
    m_wndGradColor3 = swatch(this, 1052, 98, 174, 10, 11, false);
    // Ids 1072 to 1074, placed 36 dialog units apart at x 22, 58 and 94.
    for (int i = 0; i < 3; ++i)
        m_btnGrad[i] = place(new QPushButton(QStringLiteral("変更"), this), 1072 + i, 22 + 36 * i, 188, 21, 14, false);

    connect(ok, &QPushButton::clicked, this, &CShapePropertiesDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CShapePropertiesDlg::reject);
    connect(m_btnFill, &QPushButton::clicked, this, &CShapePropertiesDlg::OnChangeFillColor);
    connect(m_btnGrad[0], &QPushButton::clicked, this, &CShapePropertiesDlg::OnChangeGradColor1);
    connect(m_btnGrad[1], &QPushButton::clicked, this, &CShapePropertiesDlg::OnChangeGradColor2);
    connect(m_btnGrad[2], &QPushButton::clicked, this, &CShapePropertiesDlg::OnChangeGradColor3);
    // activated fires on the user's choice only, so the setCurrentIndex of the data exchange does
    // not run this handler; OnInitDialog calls it itself.
    connect(m_comboGradientShape, &QComboBox::activated, this, &CShapePropertiesDlg::OnSelchangeGradientShape);
    connect(m_sliderOpacity, &QSlider::valueChanged, this, &CShapePropertiesDlg::OnCustomDrawSlider);
    fitTextControls(this);  // the desktop's font
}

int CShapePropertiesDlg::DoModal()
{
    // Runs before exec so the controls show the members when the dialog appears.
    OnInitDialog();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

bool CShapePropertiesDlg::DoDataExchange(bool save)
{
    // Loading never fails; only saving can return false.
    if (!save) {
        m_editName->setText(m_strName);
        m_checkShow->setChecked(m_bShowShape != 0);
        m_comboGradientShape->setCurrentIndex(m_nGradientShape);
        m_checkBar->setChecked(m_bShowGradientBar != 0);
        m_checkPoints->setChecked(m_bDrawPoints != 0);
        m_sliderOpacity->setValue(m_nOpacity);
        return true;
    }
    const QString name = m_editName->text();
    // The name edit is hidden, so a longer name the shape already had cannot
    // be shortened here: it passes unchanged rather than locking OK. The
    // limit counts the bytes the document file stores (CP932).
    if (name != m_strName && platform::toCp932(name.toStdString()).size() > kNameLimit) {
        // Returns before any member is assigned, so a rejected save leaves every member as it was
        // and accept keeps the dialog open.
        platform::messageSink().message(std::to_string(kNameLimit) + " 文字以内で入力してください。");
        m_editName->setFocus();
        return false;
    }
    m_strName = name;
    m_bShowShape = m_checkShow->isChecked() ? 1 : 0;
    m_nGradientShape = m_comboGradientShape->currentIndex();
    m_bShowGradientBar = m_checkBar->isChecked() ? 1 : 0;
    m_bDrawPoints = m_checkPoints->isChecked() ? 1 : 0;
    m_nOpacity = m_sliderOpacity->value();
    return true;
}

void CShapePropertiesDlg::OnInitDialog()
{
    // Example: m_nOpacity 0 is loaded into the 0 to 100 range unchanged, then the setRange below
    // clamps it to 1.
    DoDataExchange(false);
    // Narrowing the range raises a position of 0 to 1.
    m_sliderOpacity->setRange(1, 100);
    // Called directly because setValue with the slider's current value emits no valueChanged,
    // which would leave the edit empty.
    OnCustomDrawSlider();
    const ShapeHost& host = shapeHost();
    const int row = host.GetListSel();
    // Rows list shapes in reverse order, so the last row is shape 0, which OnShapeProperties
    // writes back as the back colour; its show, name and points controls are disabled.
    if (row >= 0 && host.GetListItemCount() - row - 1 == 0) {
        m_checkShow->setEnabled(false);
        m_editName->setEnabled(false);
        m_checkPoints->setEnabled(false);
    }
    // Brings the enabled buttons and the bar check box in line with the form just loaded.
    OnSelchangeGradientShape();
}

void CShapePropertiesDlg::OnSelchangeGradientShape()
{
    // Form 0 is plain fill: only the fill button works there, and only the gradient buttons and
    // bar check box otherwise.
    const bool plain = m_comboGradientShape->currentIndex() == 0;
    m_btnFill->setEnabled(plain);
    for (QPushButton* b : m_btnGrad)
        b->setEnabled(!plain);
    m_checkBar->setEnabled(!plain);
    // The members still hold the values the dialog opened with.
    m_checkBar->setChecked(!plain && (m_bShowGradientBar != 0 || m_nGradientShape == 0));
    update();
    // Each swatch's image depends on the combo's index, so all of them are repainted.
    for (QFrame* s : {m_wndFillColor, m_wndGradientBar, m_wndGradColor1, m_wndGradColor2, m_wndGradColor3})
        s->update();
}

void CShapePropertiesDlg::OnChangeFillColor()
{
    // An empty optional (the colour choice dismissed) keeps the stored colour; the swatch repaints
    // either way.
    if (const std::optional<DocColor> c = shapeHost().chooseColor({m_fillRed, m_fillGreen, m_fillBlue})) {
        m_fillRed = c->red;
        m_fillGreen = c->green;
        m_fillBlue = c->blue;
    }
    m_wndFillColor->update();
}

// point is 0, 1 or 2, as passed by the three OnChangeGradColor slots.
void CShapePropertiesDlg::changeGradColor(int point)
{
    if (const std::optional<DocColor> c =
            shapeHost().chooseColor({m_gradRed[point], m_gradGreen[point], m_gradBlue[point]})) {
        m_gradRed[point] = c->red;
        m_gradGreen[point] = c->green;
        m_gradBlue[point] = c->blue;
    }
    update();
    // The bar blends all three colours, so it repaints whichever point changed.
    m_wndGradientBar->update();
    for (QFrame* s : {m_wndGradColor1, m_wndGradColor2, m_wndGradColor3})
        s->update();
}

void CShapePropertiesDlg::OnCustomDrawSlider()
{
    m_editOpacity->setText(QString::number(m_sliderOpacity->value()));
}

void CShapePropertiesDlg::accept()
{
    if (DoDataExchange(true))
        QDialog::accept();
}

QColor CShapePropertiesDlg::gradColor(int point) const
{
    return QColor(m_gradRed[point], m_gradGreen[point], m_gradBlue[point]);
}

QImage CShapePropertiesDlg::gradientBarImage(int w, int h, QColor c0, QColor c1, QColor c2)
{
    QImage img(std::max(w, 1), std::max(h, 1), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    // Example for w 10: half 5, d 4; the first loop fills x 1 to 3 with t 0 to 2 of n 3 from c0
    // toward c1, the second x 4 to 7 with t 0 to 3 of d 4 from c1 toward c2, so x 7 is three
    // quarters of the way to c2.
    const int half = w / 2;
    const int d = w - half - 1;
    // The loops are empty for bars too narrow to divide by.
    auto mix = [](int from, int to, int t, int n) { return (to * t + from * (n - t)) / n; };
    // Rows 1 to h - 3 and columns up to w - 3 are filled; the rest stays transparent and leaves
    // the frame line showing.
    for (int y = 1; y <= h - 3; ++y) {
        for (int x = 1; x <= half - 2; ++x) {
            const int n = half - 2, t = x - 1;
            img.setPixelColor(x, y, QColor(mix(c0.red(), c1.red(), t, n), mix(c0.green(), c1.green(), t, n),
                                           mix(c0.blue(), c1.blue(), t, n)));
        }
        for (int x = std::max(half - 1, 0); x <= w - 3; ++x) {
            const int t = x - half + 1;
            img.setPixelColor(x, y, QColor(mix(c1.red(), c2.red(), t, d), mix(c1.green(), c2.green(), t, d),
                                           mix(c1.blue(), c2.blue(), t, d)));
        }
    }
    return img;
}

QImage CShapePropertiesDlg::swatchImage(int id) const
{
    // Ordered by id so that id - 1048 indexes it; the range check comes before any index is taken.
    const QFrame* frames[] = {m_wndFillColor, m_wndGradientBar, m_wndGradColor1, m_wndGradColor2, m_wndGradColor3};
    if (id < 1048 || id > 1052)
        return {};
    const QFrame* f = frames[id - 1048];
    const int w = f->width(), h = f->height();
    const bool plain = m_comboGradientShape->currentIndex() == 0;
    if (id == 1049 && !plain)
        return gradientBarImage(w, h, gradColor(0), gradColor(1), gradColor(2));
    QColor colour = kGrey;
    // The fill swatch has a colour only in plain mode and the point swatches only in gradient
    // mode; the bar in plain mode and the fill swatch in gradient mode show grey.
    if (id == 1048 && plain)
        colour = QColor(m_fillRed, m_fillGreen, m_fillBlue);
    else if (id >= 1050 && !plain)
        colour = gradColor(id - 1050);
    QImage img(std::max(w, 1), std::max(h, 1), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    // Leaves a one-pixel transparent ring for the frame's border.
    p.fillRect(1, 1, w - 2, h - 2, colour);
    return img;
}

// ---- The frame's side ---------------------------------------------------------------

namespace {

int colorRef(const DocColor& c)
{
    // Red in the low byte, then green, then blue: red 1, green 2, blue 3 gives 0x030201.
    return c.red | (c.green << 8) | (c.blue << 16);
}

} // namespace

void OnShapeProperties(ShapeModel& model)
{
    CDextrelDoc& d = model.doc();
    ShapeHost& host = shapeHost();
    const int row = host.GetListSel();
    // The list shows shapes in reverse: with 5 rows, row 0 is shape 4 and the last row is shape 0.
    const int k = host.GetListItemCount() - row - 1;
    if (d.m_bBusy || row < 0 || !model.isShape(k))
        return;
    const auto ks = static_cast<std::size_t>(k);
    CShapePropertiesDlg dlg;
    dlg.m_strName = QString::fromStdString(d.m_shapeNames[ks]);
    dlg.m_bShowShape = model.m_shapeVisible[ks];
    dlg.m_bDrawPoints = model.m_shapeDrawPoints[ks];
    dlg.m_fillRed = model.m_shapeRed[ks];
    dlg.m_fillGreen = model.m_shapeGreen[ks];
    dlg.m_fillBlue = model.m_shapeBlue[ks];
    // Without an image the dialog shows 100; the product is truncated, so 0.5 becomes 50.
    const double oldOpacity = d.m_pImage ? d.m_pImage->opacity : 1.0;
    dlg.m_nOpacity = static_cast<int>(oldOpacity * 100.0);
    const int oldType = model.m_shapeGradientType[ks];
    // The stored type's sign carries the bar flag and its magnitude the form: -2 is form 2 with
    // the bar hidden, 0 is plain fill with the bar off.
    dlg.m_nGradientShape = std::abs(oldType);
    dlg.m_bShowGradientBar = oldType > 0 ? 1 : 0;
    // A shape with fewer than three gradient points keeps black for the
    // missing ones, and nothing is written back for them.
    const std::size_t points = std::min<std::size_t>(3, model.m_gradientRed.size());
    for (std::size_t i = 0; i < points; ++i) {
        dlg.m_gradRed[i] = model.m_gradientRed[i];
        dlg.m_gradGreen[i] = model.m_gradientGreen[i];
        dlg.m_gradBlue[i] = model.m_gradientBlue[i];
    }
    // On cancel nothing in the model or document changes.
    if (dlg.DoModal() != CShapePropertiesDlg::IDOK)
        return;
    // The shape is shown or hidden where it stands: a pending wheel transform
    // is applied first, or a later confirm or cancel, which starts again from
    // its snapshot, would take the shape off the canvas again.
    host.confirmPendingEdit();

    if (d.m_pImage)
        d.m_pImage->opacity = dlg.m_nOpacity * 0.01;
    // Reverses the encoding above; form 0 gives 0 whatever the bar flag is.
    const int newType = dlg.m_bShowGradientBar ? dlg.m_nGradientShape : -dlg.m_nGradientShape;
    model.m_shapeGradientType[ks] = newType;
    d.m_shapeNames[ks] = dlg.m_strName.toStdString();
    const int wasShown = model.m_shapeVisible[ks];
    model.m_shapeVisible[ks] = dlg.m_bShowShape;
    const bool drawPointsChanged = model.m_shapeDrawPoints[ks] != dlg.m_bDrawPoints;
    model.m_shapeDrawPoints[ks] = dlg.m_bDrawPoints;
    const DocColor oldFill{model.m_shapeRed[ks], model.m_shapeGreen[ks], model.m_shapeBlue[ks]};
    const DocColor fill{dlg.m_fillRed, dlg.m_fillGreen, dlg.m_fillBlue};
    model.m_shapeRed[ks] = fill.red;
    model.m_shapeGreen[ks] = fill.green;
    model.m_shapeBlue[ks] = fill.blue;
    // The chosen fill also becomes the document's object colour, or its back colour for shape 0,
    // and is saved to the profile.
    if (k != 0) {
        d.m_objectColor = fill;
        platform::profile().writeInt("color", "object_color", colorRef(fill));
    } else {
        d.m_backColor = fill;
        platform::profile().writeInt("color", "back_color", colorRef(fill));
    }
    bool gradientChanged = false;
    // Only the points copied into the dialog are compared and written back.
    for (std::size_t i = 0; i < points; ++i) {
        gradientChanged = gradientChanged || model.m_gradientRed[i] != dlg.m_gradRed[i] ||
                          model.m_gradientGreen[i] != dlg.m_gradGreen[i] ||
                          model.m_gradientBlue[i] != dlg.m_gradBlue[i];
        model.m_gradientRed[i] = dlg.m_gradRed[i];
        model.m_gradientGreen[i] = dlg.m_gradGreen[i];
        model.m_gradientBlue[i] = dlg.m_gradBlue[i];
    }
    // The row is rebuilt from the new values and selected again, since deleting it drops the
    // selection.
    host.DeleteListItem(row);
    host.InsertListItem(model.MakeShapeRowText(k), row);
    host.SetListSel(row);

    if (dlg.m_bShowShape) {
        // Called with true only when the shape goes from hidden to shown.
        if (!wasShown)
            model.SetCurrentShapeHidden(true);
        // Compared with the opacity the dialog opened with, not with the slider's start value.
        const bool opacityChanged = d.m_pImage && d.m_pImage->opacity != oldOpacity;
        if (!(fill == oldFill) || newType != oldType || gradientChanged || opacityChanged)
            model.RedrawCurrentShape();
        // The product is negative when only the bar flag flipped (2 to -2 gives -4) and zero with
        // differing types when leaving or entering plain fill (0 to 3); 2 to 3 gives 6 and skips
        // the rebuild. It is taken in 64 bits so large types cannot overflow.
        const long long product = static_cast<long long>(oldType) * newType;
        if ((product < 0 || (product == 0 && oldType != newType)) && model.m_gradientPoints.size() == 3) {
            host.InvalidateGradientBar();
            model.BuildGradientBarRegion();
        }
        if (drawPointsChanged)
            host.InvalidatePointHandles();
    } else {
        // Hiding first switches the view to select mode, when the global view is a layout view.
        if (auto* view = dynamic_cast<CLayoutView*>(g_pView))
            view->OnModeSelect();
        if (wasShown)
            model.SetCurrentShapeHidden(false);
    }
    // The point set file is written whether the shape ends up shown or hidden.
    model.WritePointSetFile(d.m_nCurShape);
}

void registerShapePropertiesCommand(CMainFrame& frame)
{
    // One handler for the menu command and for a double-click on the list; it does nothing when
    // the document has no ShapeModel.
    const auto run = [] {
        if (ShapeModel* model = ShapeModel::of(g_pDoc))
            OnShapeProperties(*model);
    };
    frame.commands().setHandler(ID_SHAPE_PROPERTIES, run);
    QObject::connect(frame.listBox(), &QListWidget::itemDoubleClicked, &frame, run);
}
