/*
 * Implements the light-diffusion filters. Each pixel that reaches the threshold in any channel
 * spreads its colour over the offsets of a disc, or only along one to three streaks through it.
 * CLightDiffusionDlg builds its dialog from a Layout: caption, size, frames, slider labels and
 * starting angles. That gives a radius slider, one slider per angle, a threshold slider and a
 * preview check that shows a progress bar. RunPreview negates the angles for top-down rows and
 * calls SpreadLight, which works from the offsets pattern computes. The four subclasses differ in
 * their layouts, their static preview helpers and the slider values accept stores.
 */
#include "CLightDiffusionDlg.h"

#include "ToneFamily.h"

#include "Numeric.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>

#include <algorithm>
#include <cmath>

using tone::dluRect;

namespace {

// One lit offset of the pattern and its distance from the source.
struct Offset {
    // u is the offset's distance sqrt(dx^2 + dy^2) and serves as the blend weight.
    int dx, dy;
    double u;
};

// A streak through the source: shallow ones give one row per column
// (dy = trunc(dx tan theta)), steep ones one column per row
// (dx = trunc(dy tan(pi / 2 - theta))).
struct Streak {
    bool shallow;
    double slope;

    // Up to 45 degrees either way a streak is shallow with slope tan theta; a steeper one measures
    // its slope from the vertical. The slope's size therefore stays within 1, even at -90 or 90
    // degrees, where it comes out near 0.
    explicit Streak(int degrees)
    {
        const double theta = (degrees * platform::kPi) * 0.005555555555555556;
        shallow = std::fabs(theta) <= platform::kPi * 0.25;
        slope = std::tan(shallow ? theta : platform::kPi * 0.5 - theta);
    }
    bool passes(int dx, int dy) const
    {
        // At 30 degrees the slope is about 0.577, so dx = 4 lights dy = trunc(2.31) = 2; the
        // centre (0, 0) lies on every streak.
        return shallow ? dy == platform::truncToInt(dx * slope) : dx == platform::truncToInt(dy * slope);
    }
};

// The offsets inside dx^2 + dy^2 < r^2 that lie on one of the streaks (all of
// them without streaks). They depend only on the settings, so they are worked
// out once per preview.
std::vector<Offset> pattern(int r, std::span<const int> angles)
{
    std::vector<Streak> streaks;
    for (int a : angles)
        streaks.emplace_back(a);
    std::vector<Offset> offsets;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            const int d2 = dx * dx + dy * dy;
            // The inequality is strict: radius 1 keeps only (0, 0), and radius 2 keeps the centre
            // and its eight neighbours.
            if (d2 >= r * r)
                continue;
            // With no angles every offset in the disc is lit; otherwise an offset is lit when any
            // streak passes through it.
            bool lit = streaks.empty();
            for (const Streak& s : streaks)
                lit = lit || s.passes(dx, dy);
            if (lit)
                offsets.push_back({dx, dy, std::sqrt(static_cast<double>(d2))});
        }
    return offsets;
}

} // namespace

void CLightDiffusionDlg::SpreadLight(const PreviewPixels& src, PreviewPixels& dst, int radius,
                                     std::span<const int> angles, int threshold, QProgressBar* progress)
{
    // dst starts as src and is only ever raised; a radius below 1 leaves the copy as it is.
    dst = src;
    if (radius < 1)
        return;
    const std::vector<Offset> offsets = pattern(radius, angles);
    const double r = radius;
    const int aw = src.width, ah = src.height;
    for (int y = 0; y < ah; ++y) {
        // The bar moves one step per row; RunPreview has set its range to the row count.
        if (progress)
            progress->setValue(progress->value() + 1);
        for (int x = 0; x < aw; ++x) {
            const BYTE* s = src.row(y) + 3 * x;
            // A pixel spreads light only when at least one channel reaches the threshold.
            if (s[0] < threshold && s[1] < threshold && s[2] < threshold)
                continue;
            for (const Offset& o : offsets) {
                const int tx = x + o.dx, ty = y + o.dy;
                // Targets outside the area are skipped, so light near an edge stops there.
                if (tx < 0 || tx >= aw || ty < 0 || ty >= ah)
                    continue;
                // The target's colour is read from src, not dst, so light spread earlier never
                // feeds later spreads.
                const BYTE* n = src.row(ty) + 3 * tx;
                BYTE* d = dst.row(ty) + 3 * tx;
                for (int c = 0; c < 3; ++c) {
                    // The source's share falls linearly from 1 at the source to 0 at the radius.
                    // With r = 10, u = 4, source 250 and target 50 this gives 6 x 25 + 4 x 5 =
                    // 170.
                    const BYTE v = platform::toByte((r - o.u) * (s[c] / r) + o.u * (n[c] / r));
                    // Each target channel keeps the brightest value any source gives it.
                    if (d[c] < v)
                        d[c] = v;
                }
            }
        }
    }
}

CLightDiffusionDlg::CLightDiffusionDlg(const Layout& layout, QWidget* parent)
    : CPreviewFilterDlg(parent), angleStarts_(layout.starts)
{
    setWindowTitle(QString::fromUtf8(layout.caption));
    setFixedSize(tone::dluX(layout.width), tone::dluY(layout.height));
    const QRect pv = layout.preview, ov = layout.overview;
    setUpStatics(Variant::Area, dluRect(ov.x(), ov.y(), ov.width(), ov.height()),
                 dluRect(pv.x(), pv.y(), pv.width(), pv.height()));

    // Sliders 1066 upward under the overview, each with its label and echo.
    static const char* const kSliderIds[] = {"1066", "1067", "1068", "1069", "1070"};
    static const char* const kEditIds[] = {"1055", "1056", "1057", "1061", "1062"};
    // The subclasses pass two to five labels: radius, then zero to three angles, then threshold;
    // the id tables hold five entries.
    const int count = static_cast<int>(layout.labels.size());
    std::vector<QSlider*> sliders;
    std::vector<QLineEdit*> echoes;
    for (int i = 0; i < count; ++i) {
        // The rows lie 18 units apart, starting 9 units below the overview's frame.
        const int y = ov.bottom() + 9 + 18 * i;
        auto* label = new QLabel(QString::fromUtf8(layout.labels[static_cast<std::size_t>(i)]), this);
        label->setGeometry(dluRect(ov.x(), y + 2, 26, 10));
        QLineEdit* echo = addEdit(kEditIds[i], dluRect(ov.x() + 108, y, 23, 14));
        echo->setAlignment(Qt::AlignRight);
        QSlider* slider = addSlider(kSliderIds[i], dluRect(ov.x() + 26, y, 80, 14), echo);
        slider->setTickPosition(QSlider::TicksBothSides);
        sliders.push_back(slider);
        echoes.push_back(echo);
    }
    // The first slider is the radius and the last the threshold; those between are the angles, in
    // order.
    m_sliderRadius = sliders.front();
    m_sliderThreshold = sliders.back();
    angleSliders_.assign(sliders.begin() + 1, sliders.end() - 1);
    // The echoes were written before the angle sliders were known.
    for (int i = 1; i + 1 < count; ++i)
        echoes[static_cast<std::size_t>(i)]->setText(sliderEchoText(sliders[static_cast<std::size_t>(i)], 0));

    const int below = pv.bottom() + 9;
    m_chkPreview = addPreviewCheck(dluRect(pv.x(), below, 46, 10), false);
    // The box only shows or hides the bar; the next paint recomputes.
    disconnect(m_chkPreview, &QAbstractButton::clicked, this, nullptr);
    connect(m_chkPreview, &QAbstractButton::clicked, this, [this] { OnPreviewCheck(); });
    // The bar's intended frame is kept for placeProgressBar.
    progressPlace_ = dluRect(pv.x() + 50, below + 2, 50, 7);
    m_progress = addProgress(progressPlace_);
    auto* warning = new QLabel(QStringLiteral("このフィルタは条件により処理時間が非常に長くかかる場合があります。\n"
                                              "プレビューに要する時間から類推し、注意して実行してください。"),
                               this);
    warning->setWordWrap(true);
    warning->setGeometry(dluRect(pv.x(), below + 14, pv.width(), 56));
    addOkCancel(dluRect(layout.width - 118, layout.height - 21, 50, 14),
                dluRect(layout.width - 62, layout.height - 21, 50, 14));

    std::vector<QWidget*> controls{findChild<QWidget*>(QStringLiteral("2")), findChild<QWidget*>(QStringLiteral("1")),
                                   m_chkPreview};
    controls.insert(controls.end(), sliders.begin(), sliders.end());
    controls.insert(controls.end(), {previewStatic(), overviewStatic(), m_progress});
    setEnableControls(std::move(controls));
}

void CLightDiffusionDlg::OnInitDialog()
{
    CPreviewFilterDlg::OnInitDialog();
    m_sliderRadius->setRange(1, 150);
    for (QSlider* s : angleSliders_)
        s->setRange(-90, 90);
    m_sliderThreshold->setRange(0, 255);
    // The ranges are set above before the values, because QSlider clamps each value to its current
    // range.
    m_sliderRadius->setValue(kLightRadiusStart);
    for (std::size_t i = 0; i < angleSliders_.size(); ++i)
        angleSliders_[i]->setValue(angleStarts_[i]);
    m_sliderThreshold->setValue(kLightThresholdStart);
    // The preview starts off with its bar hidden; OnPreviewCheck shows the bar when the box is
    // ticked.
    m_chkPreview->setChecked(false);
    m_progress->hide();
}

void CLightDiffusionDlg::OnPreviewCheck()
{
    if (m_chkPreview->isChecked()) {
        // The range starts as the preview frame's pixel height; RunPreview resets it to the area's
        // row count before each run.
        m_progress->setRange(0, previewStatic()->height());
        m_progress->setValue(0);
        // The bar is placed before it is shown, because it may have been moved while hidden.
        placeProgressBar();
        m_progress->show();
    } else {
        m_progress->hide();
    }
}

// The fitting of the texts, done while the bar was hidden, may have carried
// it along behind a widened box onto the controls beside the preview: it
// takes its template's place again, starting past the box and ending before
// the next control on its line.
void CLightDiffusionDlg::placeProgressBar()
{
    // With a template from 100 to 199 and the box ending at 140, left = max(100, 145) = 145. A
    // visible control starting at 180 on the same line cuts right to 175, giving a width of 31.
    constexpr int kGap = 4;
    const QRect box = m_chkPreview->geometry();
    const int left = std::max(progressPlace_.left(), box.right() + 1 + kGap);
    int right = progressPlace_.right();
    for (QObject* o : children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w == m_progress || w == m_chkPreview || w->isWindow() || w->isHidden())
            continue;
        const QRect r = w->geometry();
        // A control counts when it overlaps the template's rows and starts to the right of the
        // box.
        if (r.top() <= progressPlace_.bottom() && progressPlace_.top() <= r.bottom() && r.left() > box.right())
            right = std::min(right, r.left() - 1 - kGap);
    }
    // The width floors at 0 when the box has pushed left past right.
    m_progress->setGeometry(left, progressPlace_.top(), std::max(right - left + 1, 0), progressPlace_.height());
}

std::vector<int> CLightDiffusionDlg::anglePositions() const
{
    std::vector<int> positions;
    // The positions are given as shown on the sliders, not negated, in layout order.
    for (const QSlider* s : angleSliders_)
        positions.push_back(s->value());
    return positions;
}

bool CLightDiffusionDlg::RunPreview(const PreviewPixels& src, PreviewPixels& dst)
{
    m_progress->setRange(0, src.height);
    m_progress->setValue(0);
    // The screen counts rows downward: the streaks take the negated angles.
    std::vector<int> angles = anglePositions();
    for (int& a : angles)
        a = -a;
    SpreadLight(src, dst, m_sliderRadius->value(), angles, m_sliderThreshold->value(), m_progress);
    return true;
}

QString CLightDiffusionDlg::sliderEchoText(const QSlider* slider, int position) const
{
    // An angle slider's echo gets a degree sign; any other slider shows the bare number.
    for (const QSlider* s : angleSliders_)
        if (s == slider)
            return QString::number(position) + QStringLiteral("°");
    return QString::number(position);
}

// ---- The four dialogs -------------------------------------------------------------------

CCloudDlg::CCloudDlg(QWidget* parent)
    : CLightDiffusionDlg({"クラウド", 263, 229, QRect(7, 7, 107, 115), QRect(126, 7, 130, 115), {"半径", "閾値"}, {}},
                         parent)
{
}

void CCloudDlg::PreviewCloud(const PreviewPixels& src, PreviewPixels& dst, int radius, int threshold,
                             QProgressBar* progress)
{
    // With no angles the whole disc is lit.
    SpreadLight(src, dst, radius, {}, threshold, progress);
}

void CCloudDlg::accept()
{
    m_nRadius = m_sliderRadius->value();
    m_nThreshold = m_sliderThreshold->value();
    CLightDiffusionDlg::accept();
}

CLineLightDlg::CLineLightDlg(QWidget* parent)
    : CLightDiffusionDlg({"ライン", 254, 244, QRect(7, 7, 102, 116), QRect(117, 7, 130, 115),
                          {"半径", "角度", "閾値"}, {LineLightValues().angle}},
                         parent)
{
}

void CLineLightDlg::PreviewLine(const PreviewPixels& src, PreviewPixels& dst, int radius, int angle, int threshold,
                                QProgressBar* progress)
{
    const int angles[] = {angle};
    // The angles are used as given: RunPreview negates the slider positions, but these helpers do
    // not.
    SpreadLight(src, dst, radius, angles, threshold, progress);
}

void CLineLightDlg::accept()
{
    m_nRadius = m_sliderRadius->value();
    // The angle is stored as shown on its slider, not negated.
    m_nAngle = anglePositions()[0];
    m_nThreshold = m_sliderThreshold->value();
    CLightDiffusionDlg::accept();
}

CCrossLightDlg::CCrossLightDlg(QWidget* parent)
    : CLightDiffusionDlg({"クロス", 251, 254, QRect(7, 7, 98, 116), QRect(115, 7, 130, 115),
                          {"半径", "角度１", "角度２", "閾値"}, {CrossLightValues().angle1, CrossLightValues().angle2}},
                         parent)
{
}

void CCrossLightDlg::PreviewCross(const PreviewPixels& src, PreviewPixels& dst, int radius, int angle1, int angle2,
                                  int threshold, QProgressBar* progress)
{
    const int angles[] = {angle1, angle2};
    SpreadLight(src, dst, radius, angles, threshold, progress);
}

void CCrossLightDlg::accept()
{
    // The layout has two angle labels, so the vector holds two entries.
    const std::vector<int> angles = anglePositions();
    m_nRadius = m_sliderRadius->value();
    m_nAngle1 = angles[0];
    m_nAngle2 = angles[1];
    m_nThreshold = m_sliderThreshold->value();
    CLightDiffusionDlg::accept();
}

CSnowLightDlg::CSnowLightDlg(QWidget* parent)
    : CLightDiffusionDlg({"スノー", 254, 270, QRect(7, 7, 99, 115), QRect(117, 7, 130, 115),
                          {"半径", "角度１", "角度２", "角度３", "閾値"},
                          {SnowLightValues().angle1, SnowLightValues().angle2, SnowLightValues().angle3}},
                         parent)
{
}

void CSnowLightDlg::PreviewSnow(const PreviewPixels& src, PreviewPixels& dst, int radius, int angle1, int angle2,
                                int angle3, int threshold, QProgressBar* progress)
{
    const int angles[] = {angle1, angle2, angle3};
    SpreadLight(src, dst, radius, angles, threshold, progress);
}

void CSnowLightDlg::accept()
{
    // The layout has three angle labels, so the vector holds three entries.
    const std::vector<int> angles = anglePositions();
    m_nRadius = m_sliderRadius->value();
    m_nAngle1 = angles[0];
    m_nAngle2 = angles[1];
    m_nAngle3 = angles[2];
    m_nThreshold = m_sliderThreshold->value();
    CLightDiffusionDlg::accept();
}
