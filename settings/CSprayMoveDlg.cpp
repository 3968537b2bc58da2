/*
 * Builds the moving-spray settings dialog and drives its preview. The constructor places the
 * controls in dialog units. OnInitDialog resets centre, radius and direction, then
 * layOutOverDesktop stretches the dialog over the primary screen and sizes the overview to the
 * scaled picture. Each redraw goes through RunPreview, which scales the centre and radius by the
 * overview scale and hands them to PreviewSprayMove; that picks one CFwImage method by direction
 * index. eventFilter on the overview turns a left press and its release into a new centre while
 * the sixth direction is chosen, and shares the picking_ flag with RunPreview.
 */
#include "CSprayMoveDlg.h"

#include "CFwImage.h"
#include "CSprayDlg.h"
#include "DialogUnits.h"
#include "Numeric.h"
#include "SprayPreviews.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSlider>

#include <utility>

namespace {

// Index of the last direction item; picksCentre and PreviewSprayMove both compare against it, and
// it is the only direction that uses the centre.
constexpr int kFromPoint = 5;

// The desktop's rectangle (the primary screen's).
QRect desktop()
{
    if (QScreen* screen = QGuiApplication::primaryScreen())
        return screen->geometry();
    // Without a primary screen the layout falls back to a fixed 1024 x 768 rectangle at the
    // origin.
    return QRect(0, 0, 1024, 768);
}

} // namespace

CSprayMoveDlg::CSprayMoveDlg(QWidget* parent) : CPreviewFilterDlg(parent)
{
    const auto dlu = dluRect;
    setWindowTitle(QStringLiteral("スプレー（移動）"));
    resize(dlu(0, 0, 363, 225).size());

    addOkCancel(dlu(219, 65, 50, 14), dlu(218, 100, 50, 14));
    // Looked up among the children by object name; layOutOverDesktop later moves both pointers, so
    // they must be found here.
    m_btnOK = findChild<QPushButton*>(QStringLiteral("1"));
    m_btnCancel = findChild<QPushButton*>(QStringLiteral("2"));

    setUpStatics(Variant::WholeOverview, dlu(7, 7, 194, 107));

    m_editRadius = addEdit("1055", dlu(201, 204, 23, 14));
    m_editRadius->setAlignment(Qt::AlignRight);
    m_sliderRadius = addSlider("1066", dlu(85, 204, 107, 14), m_editRadius);
    m_sliderRadius->setTickPosition(QSlider::TicksBothSides);
    m_wndRadiusLabel = new QLabel(QStringLiteral("半径"), this);
    m_wndRadiusLabel->setObjectName(QStringLiteral("1213"));
    m_wndRadiusLabel->setGeometry(dlu(65, 210, 15, 8));

    m_comboDirection = new QComboBox(this);
    m_comboDirection->setObjectName(QStringLiteral("1214"));
    // The closed box is one line high; 132 units is its dropped list.
    m_comboDirection->setGeometry(QRect(dlu(77, 170, 96, 14).topLeft(), dlu(0, 0, 96, 14).size()));
    // The order matters: the item index becomes m_nDirection, which PreviewSprayMove maps case by
    // case to 0 to 5, and the last item is kFromPoint.
    for (const char* item : {"右から左へ", "左から右へ", "上から下へ", "下から上へ", "中心から周辺へ",
                             "指定ポイントから周辺へ"})
        m_comboDirection->addItem(QString::fromUtf8(item));
    // Every change of selection stores the new index and redraws the preview at once.
    connect(m_comboDirection, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_nDirection = index;
        RedrawPreview();
    });
    m_wndDirectionLabel = new QLabel(QStringLiteral("方向"), this);
    m_wndDirectionLabel->setObjectName(QStringLiteral("1215"));
    m_wndDirectionLabel->setGeometry(dlu(107, 133, 15, 8));
}

CSprayMoveDlg::~CSprayMoveDlg() = default;

SprayMoveValues CSprayMoveDlg::values() const
{
    // m_nRadius is copied from the slider only in accept, so before OK it is still 0.
    return {.radius = m_nRadius, .direction = m_nDirection, .centreX = m_nCentreX, .centreY = m_nCentreY};
}

QString CSprayMoveDlg::centrePrompt()
{
    return QStringLiteral("画像をクリックして中心を指定してください。");
}

void CSprayMoveDlg::OnInitDialog()
{
    CPreviewFilterDlg::OnInitDialog();
    // The centre starts at the picture's bottom-left corner, since y counts from the bottom row.
    m_nCentreX = 0;
    m_nCentreY = 0;
    m_sliderRadius->setRange(2, 300);
    m_sliderRadius->setValue(10);
    m_comboDirection->setCurrentIndex(0);
    // Set by hand because setCurrentIndex(0) emits no change signal when the index is already 0,
    // which it is after the items were added.
    m_nDirection = 0;
    // Runs after the base initialisation because it reads currentImage and overviewScale.
    layOutOverDesktop();
}

void CSprayMoveDlg::layOutOverDesktop()
{
    constexpr int kMargin = 7;
    const QRect screen = desktop();
    const int Wd = screen.width(), Hd = screen.height();
    // Margins of 75 pixels left and right and 30 above and below; a 1920 x 1080 desktop gives a
    // 1770 x 1020 dialog.
    setGeometry(screen.x() + 75, screen.y() + 30, Wd - 150, Hd - 60);

    // One row of controls near the bottom, right-aligned to the desktop.
    const int row = Hd - 130;
    // Each x is measured from the desktop width, so the row stays right-aligned; the edit sits 15
    // pixels past the slider's right end, and the combo and its label are shifted left by the
    // combo's width.
    const int Ws = m_sliderRadius->width(), Wc = m_comboDirection->width();
    const std::pair<QWidget*, int> placed[] = {
        {m_btnOK, Wd - 370},
        {m_btnCancel, Wd - 270},
        {m_wndRadiusLabel, Wd - 730},
        {m_sliderRadius, Wd - 700},
        {m_editRadius, Wd - 685 + Ws},
        {m_comboDirection, Wd - 760 - Wc},
        {m_wndDirectionLabel, Wd - 800 - Wc},
    };
    for (const auto& [widget, x] : placed)
        widget->move(x, row);
    // On a desktop too narrow for the row the direction choice would start
    // left of the dialog and could not be reached: it goes on a row of its
    // own above, from the left edge.
    if (m_wndDirectionLabel->x() < kMargin) {
        // The new row lies 8 pixels above the main row, with the combo 8 pixels right of its
        // label.
        const int above = row - m_comboDirection->height() - 8;
        m_wndDirectionLabel->move(kMargin, above);
        m_comboDirection->move(kMargin + m_wndDirectionLabel->width() + 8, above);
    }

    // The overview keeps its place and takes the rest of the dialog, then
    // the picture's proportions; the thumbnail is never enlarged.
    QWidget* overview = overviewStatic();
    // Only the top-left corner is used, the overview's origin from the constructor.
    const QRect start = dluRect(7, 7, 0, 0);
    // The overview first gets the whole free box; without a usable image it keeps this size.
    moveOverview(QRect(start.topLeft(), QSize(width() - 36, height() - 100)));
    const CFwImage* image = currentImage();
    if (!image || image->width < 1 || image->height < 1)
        return;
    const float s = overviewScale();
    QSize size(image->width, image->height);
    // Only shrinking: a 4000 x 3000 picture at scale 0.25 becomes 1000 x 750 (truncated), and at
    // scale 1 or more the picture keeps its own size.
    if (s < 1.0f)
        size = QSize(platform::truncToInt(static_cast<double>(image->width) * static_cast<double>(s)),
                     platform::truncToInt(static_cast<double>(image->height) * static_cast<double>(s)));
    // Keeps the position set by the first move and changes only the size.
    moveOverview(QRect(overview->pos(), size));
}

bool CSprayMoveDlg::picksCentre() const
{
    return m_nDirection == kFromPoint;
}

void CSprayMoveDlg::PreviewSprayMove(int direction, int a, int b, const PreviewPixels& src, PreviewPixels& dst,
                                     int R)
{
    // The lambda captures by value; a and b are used only by the from-point case, and a direction
    // outside 0 to 5 runs no method.
    runImageMethod(src, dst, StoredRows::BottomFirst, [=](CFwImage& i) {
        switch (direction) {
        case 0:
            i.SprayMoveRightToLeft(R);
            break;
        case 1:
            i.SprayMoveLeftToRight(R);
            break;
        case 2:
            i.SprayMoveTopToBottom(R);
            break;
        case 3:
            i.SprayMoveBottomToTop(R);
            break;
        case 4:
            i.SprayMoveFromCentre(R);
            break;
        case kFromPoint:
            i.SprayMoveFromPoint(R, a, b);
            break;
        default:
            break;
        }
    });
}

bool CSprayMoveDlg::RunPreview(const PreviewPixels& src, PreviewPixels& dst)
{
    // While the centre is being picked the plain thumbnail shows.
    if (picking_)
        return false;
    // The stored centre and radius are in picture pixels; at scale 0.25 a centre (800, 600) and
    // radius 40 become (200, 150) and 10, while a radius of 2 truncates to 0.
    const double s = overviewScale();
    PreviewSprayMove(m_nDirection, platform::truncToInt(m_nCentreX * s), platform::truncToInt(m_nCentreY * s), src,
                     dst, platform::truncToInt(m_sliderRadius->value() * s));
    return true;
}

void CSprayMoveDlg::accept()
{
    // Copied before the base accept so values() sees the final position.
    m_nRadius = m_sliderRadius->value();
    CPreviewFilterDlg::accept();
}

bool CSprayMoveDlg::eventFilter(QObject* watched, QEvent* event)
{
    QWidget* overview = overviewStatic();
    // Only the overview's events are handled here.
    if (watched != overview)
        return CPreviewFilterDlg::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Paint: {
        // The base paints first, so the prompt lands on top of whatever it drew.
        const bool painted = CPreviewFilterDlg::eventFilter(watched, event);
        if (picksCentre()) {
            // Drawn as text on its own opaque white cell, over the thumbnail
            // and the preview alike.
            QPainter painter(overview);
            painter.setBackgroundMode(Qt::OpaqueMode);
            painter.setBackground(Qt::white);
            painter.setPen(Qt::black);
            // A strip 20 pixels high along the overview's bottom edge, 2 pixels in from the left.
            const QRect line(2, overview->height() - 20, overview->width() - 2, 20);
            painter.drawText(line, Qt::AlignLeft | Qt::AlignTop, centrePrompt());
        }
        return painted;
    }
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        // The press is consumed either way, so the base never receives presses on the overview.
        if (picksCentre() && e->button() == Qt::LeftButton && overview->rect().contains(e->position().toPoint()))
            picking_ = true;  // the press's implicit grab keeps the moves and the release coming
        return true;
    }
    case QEvent::MouseMove:
        // RunPreview returns false while picking_ is set, so each move redraws the plain
        // thumbnail.
        if (picking_)
            RedrawPreview();
        return true;
    case QEvent::MouseButtonRelease: {
        // A release without a press inside the overview is swallowed and changes nothing.
        if (!picking_)
            return true;
        picking_ = false;
        const CFwImage* image = currentImage();
        const double s = overviewScale();
        if (image && s > 0) {
            const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
            // Back to picture pixels, with y flipped: height 3000, scale 0.25 and a click at y 100
            // give 400 rows down, so the centre's y is 2600. Without an image or a positive scale
            // the centre stays and only the redraw happens.
            m_nCentreX = platform::truncToInt(p.x() / s);
            m_nCentreY = image->height - platform::truncToInt(p.y() / s);
        }
        RedrawPreview();
        return true;
    }
    default:
        return CPreviewFilterDlg::eventFilter(watched, event);
    }
}
