/*
 * Holds the machinery the preview filter dialogs share. Subclasses build controls through the add
 * helpers and setUpStatics; exec then runs OnInitDialog, sizes the echo boxes and fits texts.
 * Slider let-go, clicks and colour choices call RedrawPreview, which queues one refresh. Refresh
 * gets the shown image from shownFor, which cuts the area at m_nPreviewX and m_nPreviewY (Area) or
 * scales the whole picture. It passes this as three-byte pixels to the subclass's RunPreview,
 * keeps the result in computed_ and repaints the statics. Their paint and mouse events reach the
 * dialog through eventFilter, where dragging on the overview moves the area.
 */
#include "CPreviewFilterDlg.h"

#include "CDextrelDoc.h"
#include "CFwImage.h"
#include "ColorRef.h"
#include "ColourChooser.h"
#include "Geometry.h"
#include "Numeric.h"
#include "Profile.h"
#include "QtDrawContext.h"
#include "TextFit.h"

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>

#include <algorithm>
#include <cstring>

namespace {

// A plain static the dialog paints itself.
class PlainStatic final : public QWidget {
public:
    PlainStatic(const char* id, QWidget* parent) : QWidget(parent)
    {
        setObjectName(QString::fromLatin1(id));
        // The dialog's paint handler fills every pixel, so Qt need not clear the background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
};

} // namespace

// Any format is converted to RGB32 first, then each pixel is packed as three bytes in blue, green,
// red order, the layout every RunPreview routine reads.
PreviewPixels previewPixelsFrom(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    PreviewPixels p(rgb.width(), rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        BYTE* out = p.row(y);
        for (int x = 0; x < rgb.width(); ++x) {
            out[3 * x] = static_cast<BYTE>(qBlue(in[x]));
            out[3 * x + 1] = static_cast<BYTE>(qGreen(in[x]));
            out[3 * x + 2] = static_cast<BYTE>(qRed(in[x]));
        }
    }
    return p;
}

// Unpacks the blue, green, red triples back into an RGB32 image of the same size.
QImage imageFrom(const PreviewPixels& pixels)
{
    QImage image(pixels.width, pixels.height, QImage::Format_RGB32);
    for (int y = 0; y < pixels.height; ++y) {
        const BYTE* in = pixels.row(y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < pixels.width; ++x)
            out[x] = qRgb(in[3 * x + 2], in[3 * x + 1], in[3 * x]);
    }
    return image;
}

CPreviewFilterDlg::CPreviewFilterDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("ﾀﾞｲｱﾛｸﾞ"));
}

CPreviewFilterDlg::~CPreviewFilterDlg() = default;

// OnInitDialog runs first so the mode's captions, ranges and starting values are in place before
// the echo boxes and texts are sized; the OK and Cancel row is mended after fitting, since fitting
// is what moves them.
int CPreviewFilterDlg::exec()
{
    OnInitDialog();
    // The texts the mode set are whole at the font in use, and so is every
    // text an echo box shows over its slider's range.
    for (const auto& [slider, echo] : echoes_)
        reserveSliderTexts(echo, *slider, [this, s = slider](int position) { return sliderEchoText(s, position); });
    fitTextControls(this);
    keepOkCancelOnTheirRow();
    return QDialog::exec();
}

// The fitting pushes each control down its own column: a taller value box
// above ｷｬﾝｾﾙ alone lowers it below OK. Two buttons the template puts on one
// row stay on it, at the lower one's height, which the dialog has grown to
// hold.
void CPreviewFilterDlg::keepOkCancelOnTheirRow()
{
    if (!ok_ || !cancel_ || !okCancelRow_)
        return;
    // Both buttons take the lower top, so a box pushed down above one of them sets the row for
    // both.
    const int top = std::max(ok_->y(), cancel_->y());
    ok_->move(ok_->x(), top);
    cancel_->move(cancel_->x(), top);
}

void CPreviewFilterDlg::OnInitDialog()
{
    // Each opening starts the area at the picture's top-left corner.
    m_nPreviewX = 0;
    m_nPreviewY = 0;
}

// Without an override nothing is computed: compute reports failure and the statics show the
// picture unprocessed.
bool CPreviewFilterDlg::RunPreview(const PreviewPixels&, PreviewPixels&)
{
    return false;
}

QString CPreviewFilterDlg::sliderEchoText(const QSlider*, int position) const
{
    return QString::number(position);
}

CFwImage* CPreviewFilterDlg::currentImage()
{
    return g_pDoc ? g_pDoc->m_pImage.get() : nullptr;
}

// One chooser shared by every dialog, held in a function-local static; chooseColour passes it to
// chooseColorRef.
std::function<long(long)>& CPreviewFilterDlg::colourChooser()
{
    static std::function<long(long)> chooser;
    return chooser;
}

// ---- Set-up ---------------------------------------------------------------------------

void CPreviewFilterDlg::setUpStatics(Variant variant, QRect overviewRect, QRect previewRect)
{
    // Variant None builds no statics. Area builds the overview (1064) and the preview (1063)
    // beside it; any other variant builds only the overview, shows the effect in it and turns
    // dragging off. Both statics send their events to eventFilter.
    variant_ = variant;
    if (variant == Variant::None)
        return;
    overview_ = new PlainStatic("1064", this);
    overview_->setGeometry(overviewRect);
    overview_->installEventFilter(this);
    if (variant == Variant::Area) {
        preview_ = new PlainStatic("1063", this);
        preview_->setGeometry(previewRect);
        preview_->installEventFilter(this);
    } else {
        dragEnabled_ = false;
    }
}

void CPreviewFilterDlg::moveOverview(QRect rect)
{
    if (overview_)
        overview_->setGeometry(rect);
}

QCheckBox* CPreviewFilterDlg::addPreviewCheck(QRect rect, bool ticked)
{
    check_ = new QCheckBox(QStringLiteral("プレビュー"), this);
    check_->setObjectName(QStringLiteral("1192"));
    check_->setGeometry(rect);
    check_->setChecked(ticked);
    // Ticking or unticking the box queues a refresh; previewAllowed reads its state.
    connect(check_, &QCheckBox::clicked, this, [this] { RedrawPreview(); });
    return check_;
}

QProgressBar* CPreviewFilterDlg::addProgress(QRect rect)
{
    // progress_ is the bar compute keeps from repainting while a paint runs.
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("1186"));
    progress_->setGeometry(rect);
    progress_->setTextVisible(false);
    progress_->hide();
    return progress_;
}

QSlider* CPreviewFilterDlg::addSlider(const char* id, QRect rect, QLineEdit* echo)
{
    auto* slider = new QSlider(Qt::Horizontal, this);
    slider->setObjectName(QString::fromLatin1(id));
    slider->setGeometry(rect);
    // Each value change rewrites the echo box through the virtual sliderEchoText, so a subclass
    // can show texts other than the number; echoes_ lets exec size the box over the whole range.
    // The preview itself is queued only when the slider is let go.
    if (echo) {
        connect(slider, &QSlider::valueChanged, this,
                [this, slider, echo](int value) { echo->setText(sliderEchoText(slider, value)); });
        echo->setText(sliderEchoText(slider, slider->value()));
        echoes_.emplace_back(slider, echo);
    }
    onLetGo(slider, this, [this] { RedrawPreview(); });
    return slider;
}

QLineEdit* CPreviewFilterDlg::addEdit(const char* id, QRect rect)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(id));
    edit->setGeometry(rect);
    // Echo boxes only show the slider's text; they take no input.
    edit->setReadOnly(true);
    return edit;
}

void CPreviewFilterDlg::recomputeOnClick(QAbstractButton* button)
{
    connect(button, &QAbstractButton::clicked, this, [this] { RedrawPreview(); });
}

void CPreviewFilterDlg::addOkCancel(QRect ok, QRect cancel)
{
    auto* okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("1"));
    okButton->setGeometry(ok);
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancelButton = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancelButton->setObjectName(QStringLiteral("2"));
    cancelButton->setGeometry(cancel);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    ok_ = okButton;
    cancel_ = cancelButton;
    // True only when both buttons share one top, the one case keepOkCancelOnTheirRow mends.
    okCancelRow_ = ok.top() == cancel.top();
}

void CPreviewFilterDlg::EnableControls(bool enable)
{
    // Disabling moves the keyboard focus out of the dialog; the control
    // that had it takes it back once the computation is over.
    if (!enable) {
        QWidget* focus = QApplication::focusWidget();
        // Only a focus inside this dialog is remembered.
        focusBeforeDisable_ = focus && isAncestorOf(focus) ? focus : nullptr;
    }
    for (QWidget* w : enableList_)
        if (w)
            w->setEnabled(enable);
    // Disabling the dialog itself also blocks every child not in enableList_.
    setEnabled(enable);
    if (enable && focusBeforeDisable_) {
        // A control that is hidden or still disabled does not get the focus back; the saved
        // pointer is dropped either way.
        if (focusBeforeDisable_->isEnabled() && focusBeforeDisable_->isVisible())
            focusBeforeDisable_->setFocus(Qt::OtherFocusReason);
        focusBeforeDisable_ = nullptr;
    }
}

bool CPreviewFilterDlg::chooseColour(const char* key, BYTE& red, BYTE& green, BYTE& blue)
{
    // Starts from the colour stored under key in the color section, 0xFFFFFF when none is stored;
    // a negative result means no colour was chosen, and nothing changes.
    const long chosen = chooseColorRef(platform::profile().getInt("color", key, 0xFFFFFF), colourChooser());
    if (chosen < 0)
        return false;
    // The choice is stored back under the same key before it is split into channels and the
    // preview is queued.
    platform::profile().writeInt("color", key, static_cast<int>(chosen));
    const auto bits = static_cast<std::uint32_t>(chosen);
    red = platform::redOf(bits);
    green = platform::greenOf(bits);
    blue = platform::blueOf(bits);
    RedrawPreview();
    return true;
}

void CPreviewFilterDlg::RedrawPreview()
{
    // Marks computed_ stale, so a paint before the refresh computes afresh, and queues at most one
    // refresh: three requests before the event loop reaches the queued call give a single refresh.
    computedFresh_ = false;
    if (refreshQueued_)
        return;
    refreshQueued_ = true;
    QMetaObject::invokeMethod(this, &CPreviewFilterDlg::refresh, Qt::QueuedConnection);
}

namespace {

// Watches a slider for the mouse letting go of it where the slider itself
// does not say so: a click in the groove pages without moving the thumb.
class LetGoWatcher final : public QObject {
public:
    // Parented to the slider, so it is destroyed with it.
    LetGoWatcher(QSlider* slider, QObject* context, std::function<void()> letGo)
        : QObject(slider), slider_(slider), context_(context), letGo_(std::move(letGo))
    {
        slider->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter sees the release before the slider handles it. After a thumb drag the slider
        // is still down here, and its sliderReleased signal makes the call. So the watcher answers
        // only releases with the slider not down, such as a groove click. A context that has been
        // destroyed stops the call.
        if (watched == slider_ && event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && !slider_->isSliderDown() && context_)
            letGo_();
        // Returning false lets the slider handle the release as usual.
        return false;
    }

private:
    QSlider* slider_;
    QPointer<QObject> context_;
    std::function<void()> letGo_;
};

} // namespace

void CPreviewFilterDlg::onLetGo(QSlider* slider, QObject* context, std::function<void()> letGo)
{
    // Both paths call letGo: the signal for thumb drags, the watcher for the rest.
    connect(slider, &QSlider::sliderReleased, context, letGo);
    new LetGoWatcher(slider, context, std::move(letGo));
}

// ---- Geometry ---------------------------------------------------------------------------

float CPreviewFilterDlg::overviewScale() const
{
    const CFwImage* image = currentImage();
    if (!overview_ || !image || image->width < 1 || image->height < 1)
        return 0.0f;
    // The smaller ratio fits the whole picture: an overview 272 by 230 and a picture 1000 by 500
    // give sx 0.272 and sy 0.46, so the scale is 0.272. Zero without an overview or picture means
    // nothing to draw.
    const float sx = static_cast<float>(overview_->width()) / static_cast<float>(image->width);
    const float sy = static_cast<float>(overview_->height()) / static_cast<float>(image->height);
    return sy < sx ? sy : sx;
}

QRect CPreviewFilterDlg::redFrame() const
{
    const CFwImage* image = currentImage();
    const float s = overviewScale();
    if (!image || !preview_ || s <= 0.0f)
        return {};
    const int W = image->width, H = image->height;
    const int pvW = preview_->width(), pvH = preview_->height();
    const double sd = static_cast<double>(s);
    // The edges are then clamped to the scaled thumbnail, thumbW by thumbH; when nothing is left,
    // a null rect tells paintOverview to draw no frame.
    const auto [left, top, right, bottom] = platform::previewFrame({m_nPreviewX, m_nPreviewY}, pvW, pvH, H, sd);
    const int thumbW = platform::truncToInt(W * sd), thumbH = platform::truncToInt(H * sd);
    const int l = std::max(left, 0), t = std::max(top, 0), r = std::min(right, thumbW), b = std::min(bottom, thumbH);
    if (r <= l || b <= t)
        return {};
    // QRect from corners: right and bottom as the frame's own lines.
    return QRect(QPoint(l, t), QPoint(r, b));
}

void CPreviewFilterDlg::moveArea(QPoint p)
{
    const CFwImage* image = currentImage();
    const float s = overviewScale();
    if (!image || s <= 0.0f || !preview_)
        return;
    const int W = image->width, H = image->height;
    // The mouse point becomes the area's new corner at this scale; the queued refresh also moves
    // the red frame.
    const platform::Point c =
        platform::previewCornerAt({p.x(), p.y()}, preview_->width(), preview_->height(), W, H, static_cast<double>(s));
    m_nPreviewX = c.x;
    m_nPreviewY = c.y;
    RedrawPreview();
}

// ---- Painting ---------------------------------------------------------------------------

bool CPreviewFilterDlg::previewAllowed() const
{
    // While the overview is dragged, or the preview box is unticked, the statics show the plain
    // picture; with no box only dragging stops the effect.
    return !dragging_ && (!check_ || check_->isChecked());
}

bool CPreviewFilterDlg::compute(const PreviewPixels& src, PreviewPixels& dst, bool inPaint)
{
    if (waitCursor_)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    // Controls are disabled only for a refresh outside painting, and only when the subclass listed
    // some.
    const bool disable = !inPaint && !enableList_.empty();
    if (disable)
        EnableControls(false);
    // A progress bar redraws itself at once when its value changes: inside
    // a paint that would nest painting.
    const bool quietProgress = inPaint && progress_ && progress_->updatesEnabled();
    if (quietProgress)
        progress_->setUpdatesEnabled(false);
    // dst starts as a copy of src at the same size, so a routine may write only the pixels it
    // changes.
    dst = src;
    const bool done = RunPreview(src, dst);
    if (quietProgress)
        progress_->setUpdatesEnabled(true);
    if (disable)
        EnableControls(true);
    if (waitCursor_)
        QApplication::restoreOverrideCursor();
    // The result counts only when the routine reports success and kept the size; otherwise callers
    // show the unprocessed pixels.
    return done && dst.width == src.width && dst.height == src.height;
}

// Fills the static with the window colour and outlines its outermost pixels in one-pixel black; an
// empty static gets the fill only.
void paintBlackFrame(QPainter& painter, const QWidget& target)
{
    painter.fillRect(target.rect(), target.palette().window());
    if (target.width() < 1 || target.height() < 1)
        return;
    painter.setPen(QPen(Qt::black, 0));
    painter.drawRect(QRect(0, 0, target.width() - 1, target.height() - 1));
}

void CPreviewFilterDlg::paintOverview(QWidget* target)
{
    QPainter painter(target);
    paintBlackFrame(painter, *target);
    CFwImage* image = currentImage();
    const float s = overviewScale();
    if (!image || s <= 0.0f)
        return;
    // The thumbnail is drawn into an image of the static's size, and only its scaled extent is
    // copied from the top-left, so the rest of the static keeps the fill and border.
    QImage thumb(target->size(), QImage::Format_RGB32);
    thumb.fill(palette().window().color());
    platform::QImageDrawContext dc(thumb);
    image->Draw(dc, s);
    const int thumbW = platform::truncToInt(static_cast<double>(s) * image->width);
    const int thumbH = platform::truncToInt(static_cast<double>(s) * image->height);
    painter.drawImage(QPoint(0, 0), thumb, QRect(0, 0, thumbW, thumbH));
    const QRect frame = redFrame();
    if (frame.isNull())
        return;
    painter.setPen(QPen(QColor(255, 0, 0), 1));
    painter.drawLine(frame.topLeft(), frame.bottomLeft());
    painter.drawLine(frame.bottomLeft(), frame.bottomRight());
    painter.drawLine(frame.bottomRight(), frame.topRight());
    painter.drawLine(frame.topRight(), frame.topLeft());
}

CPreviewFilterDlg::Shown CPreviewFilterDlg::previewShown(QSize size, bool inPaint)
{
    Shown shown{QPoint(0, 0), QImage(), size};
    CFwImage* image = currentImage();
    if (!image)
        return shown;
    // The wanted area is the static's size at the stored corner, clipped to the picture. An area
    // wholly outside leaves the image null, so only the frame is painted. Near the right or bottom
    // edge the area is smaller than the static and drawn from its top-left.
    const platform::Rect wanted{m_nPreviewX, m_nPreviewY, m_nPreviewX + size.width(), m_nPreviewY + size.height()};
    const platform::Rect area = platform::intersect(wanted, {0, 0, image->width, image->height});
    if (area.isEmpty())
        return shown;
    QImage part(area.width(), area.height(), QImage::Format_RGB32);
    platform::QImageDrawContext dc(part);
    image->DrawPart(dc, area);
    // The unprocessed part stays when the preview is not allowed or the computation fails.
    if (previewAllowed()) {
        const PreviewPixels src = previewPixelsFrom(part);
        PreviewPixels dst;
        if (compute(src, dst, inPaint))
            part = imageFrom(dst);
    }
    shown.image = part;
    return shown;
}

CPreviewFilterDlg::Shown CPreviewFilterDlg::wholeOverviewShown(QSize size, bool inPaint)
{
    Shown shown{QPoint(0, 0), QImage(), size};
    CFwImage* image = currentImage();
    const float s = overviewScale();
    if (!image || s <= 0.0f)
        return shown;
    QImage canvas(size, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    platform::QImageDrawContext dc(canvas);
    image->Draw(dc, s);
    // The routine sees the thumbnail only: a static a pixel wider or higher
    // than the scaled picture would otherwise add a black edge to the effect.
    const auto scaled = [s](int offset, int extent) {
        const int from = platform::truncToInt(static_cast<double>(offset) * static_cast<double>(s));
        return std::pair{from, from + platform::truncToInt(static_cast<double>(extent) * static_cast<double>(s))};
    };
    const auto [left, right] = scaled(image->drawOffsetX, image->width);
    const auto [top, bottom] = scaled(image->drawOffsetY, image->height);
    // With drawOffsetX 0, a width of 1000 and scale 0.272, left is 0 and right 272; the rect built
    // from corners is 272 pixels wide, ending at column 271.
    const QRect drawn = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).intersected(canvas.rect());
    if (drawn.isEmpty())
        return shown;
    const QImage thumb = canvas.copy(drawn);
    shown.at = drawn.topLeft();
    // WholeOverviewOnly never shows the plain thumbnail: without a successful computation the
    // static keeps only its frame.
    if (variant_ != Variant::WholeOverviewOnly)
        shown.image = thumb;
    if (previewAllowed()) {
        const PreviewPixels src = previewPixelsFrom(thumb);
        PreviewPixels dst;
        if (compute(src, dst, inPaint))
            shown.image = imageFrom(dst);
    }
    return shown;
}

CPreviewFilterDlg::Shown CPreviewFilterDlg::shownFor(QWidget* target, bool inPaint)
{
    return variant_ == Variant::Area ? previewShown(target->size(), inPaint)
                                     : wholeOverviewShown(target->size(), inPaint);
}

// The computing static: shows what the last refresh computed, or, when it
// is painted for another reason (uncovered, grabbed), computes afresh.
void CPreviewFilterDlg::paintShown(QWidget* target)
{
    Shown shown;
    // computed_ is used once, and only at the static's current size; clearing the flag makes a
    // later paint for another reason compute again.
    if (computedFresh_ && computed_.size == target->size()) {
        shown = computed_;
        computedFresh_ = false;
    } else {
        shown = shownFor(target, true);
    }
    QPainter painter(target);
    paintBlackFrame(painter, *target);
    if (!shown.image.isNull())
        painter.drawImage(shown.at, shown.image);
}

void CPreviewFilterDlg::refresh()
{
    // Cleared before computing, so a RedrawPreview during a long computation queues another
    // refresh.
    refreshQueued_ = false;
    QWidget* target = variant_ == Variant::Area ? preview_ : overview_;
    if (!target)
        return;
    // With inPaint false, compute may disable controls, and the progress bar repaints as it steps.
    computed_ = shownFor(target, false);
    computedFresh_ = true;
    // Both statics repaint: in Area mode the overview's red frame follows the area while the
    // preview shows computed_.
    if (overview_)
        overview_->update();
    if (preview_)
        preview_->update();
}

void CPreviewFilterDlg::endDrag()
{
    if (!dragging_)
        return;
    // Clearing dragging_ lets previewAllowed pass again, and the queued refresh brings back the
    // processed preview.
    dragging_ = false;
    RedrawPreview();
}

bool CPreviewFilterDlg::event(QEvent* event)
{
    // A drag whose button-up never reaches the overview (another window took
    // the focus) ends here, so the preview does not stay unprocessed.
    if (event->type() == QEvent::WindowDeactivate)
        endDrag();
    return QDialog::event(event);
}

bool CPreviewFilterDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The statics' paint events are consumed here; the statics draw nothing of their own.
    if (watched == preview_ && event->type() == QEvent::Paint) {
        paintShown(preview_);
        return true;
    }
    if (watched == overview_ && event->type() == QEvent::Paint) {
        if (variant_ == Variant::Area)
            paintOverview(overview_);
        else
            paintShown(overview_);
        return true;
    }
    // Dragging is off for the whole-overview variants, whose overview shows the effect.
    if (watched == overview_ && dragEnabled_) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            // A press outside the overview's rect starts nothing, and the press alone does not
            // move the area; the first move does.
            if (e->button() == Qt::LeftButton && overview_->rect().contains(e->position().toPoint()))
                dragging_ = true;  // the press's implicit grab keeps the moves coming
            // Mouse events on a draggable overview are always consumed.
            return true;
        }
        case QEvent::MouseMove:
            if (dragging_)
                moveArea(static_cast<QMouseEvent*>(event)->position().toPoint());
            return true;
        case QEvent::MouseButtonRelease:
            if (dragging_) {
                // dragging_ is cleared before moveArea, so the refresh it queues runs the effect
                // instead of showing the plain picture.
                dragging_ = false;
                moveArea(static_cast<QMouseEvent*>(event)->position().toPoint());
            }
            return true;
        // Losing the mouse grab ends a drag just as deactivation does.
        case QEvent::UngrabMouse:
            endDrag();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
