/*
 * Builds the cylinder dialog: four slider-and-edit rows for width, length, light and shade, a step
 * slider with its edit, and two radio groups for feed and roundness. OnInitDialog sets the ranges
 * and then the CylinderValues defaults. RunPreview gathers the controls into a CylinderValues and
 * passes them to PreviewCylinder, which runs the picture's own cylinder method on the area through
 * runImageMethod. accept stores the controls in the m_n fields, with -1 for a group that has
 * nothing checked.
 */
#include "CCylinderDlg.h"

#include "CTileMosaicDlg.h"
#include "KernelDialogs.h"
#include "SprayPreviews.h"
#include "ToneFamily.h"

#include "CFwImage.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

using tone::dluRect;

CCylinderDlg::CCylinderDlg(QWidget* parent) : CPreviewFilterDlg(parent)
{
    setWindowTitle(QStringLiteral("円筒"));
    setFixedSize(tone::dluX(359), tone::dluY(310));
    setUpStatics(Variant::Area, dluRect(218, 7, 130, 115), dluRect(7, 7, 194, 220));
    // Each entry gives one setting's slider id, edit id and label, placed at the same y in dialog
    // units.
    const struct {
        const char *slider, *edit, *label;
        int y;
    } rows[] = {{"1066", "1055", "幅", 134},
                {"1067", "1056", "長さ", 159},
                {"1068", "1057", "光源", 183},
                {"1069", "1061", "陰影", 207}};
    QSlider* sliders[4];
    QLineEdit* edits[4];
    for (int i = 0; i < 4; ++i) {
        (new QLabel(QString::fromUtf8(rows[i].label), this))->setGeometry(dluRect(211, rows[i].y, 18, 10));
        edits[i] = addEdit(rows[i].edit, dluRect(325, rows[i].y, 23, 14));
        edits[i]->setAlignment(Qt::AlignRight);
        sliders[i] = addSlider(rows[i].slider, dluRect(230, rows[i].y, 89, 14), edits[i]);
        sliders[i]->setTickPosition(QSlider::TicksBothSides);
    }
    m_sliderWidth = sliders[0];
    m_sliderLength = sliders[1];
    m_sliderLight = sliders[2];
    m_sliderShade = sliders[3];
    m_editWidth = edits[0];
    m_editLength = edits[1];
    m_editLight = edits[2];
    m_editShade = edits[3];

    (new QGroupBox(QStringLiteral("送り"), this))->setGeometry(dluRect(7, 235, 196, 40));
    (new QGroupBox(QStringLiteral("丸みの方向"), this))->setGeometry(dluRect(228, 235, 92, 40));
    m_editStep = addEdit("1062", dluRect(157, 253, 31, 14));
    m_editStep->setAlignment(Qt::AlignRight);
    // The step slider is paired with its edit like the others, but its echoed text comes from
    // sliderEchoText below.
    m_sliderStep = addSlider("1070", dluRect(97, 253, 59, 14), m_editStep);
    m_sliderStep->setTickPosition(QSlider::TicksBothSides);
    static const RadioSpec kFeeds[] = {{"1059", "横送り", 14, 253, 35}, {"1060", "縦送り", 55, 253, 35}};
    static const RadioSpec kRounds[] = {{"1072", "縦", 244, 253, 23}, {"1073", "横", 280, 253, 23}};
    QButtonGroup* feed = addRadioGroup(this, kFeeds);
    QButtonGroup* round = addRadioGroup(this, kRounds);
    m_pHorizontalFeed = static_cast<QRadioButton*>(feed->button(0));
    m_pVerticalFeed = static_cast<QRadioButton*>(feed->button(1));
    m_pVerticalRound = static_cast<QRadioButton*>(round->button(0));
    m_pHorizontalRound = static_cast<QRadioButton*>(round->button(1));
    // Clicking any of the four buttons redraws the preview.
    for (QRadioButton* b : {m_pHorizontalFeed, m_pVerticalFeed, m_pVerticalRound, m_pHorizontalRound})
        recomputeOnClick(b);
    addOkCancel(dluRect(239, 289, 50, 14), dluRect(295, 289, 50, 14));
}

void CCylinderDlg::OnInitDialog()
{
    CPreviewFilterDlg::OnInitDialog();
    // Ranges go in before the values because QSlider::setValue clamps to the range in force.
    m_sliderWidth->setRange(1, 300);
    m_sliderLength->setRange(1, 300);
    m_sliderLight->setRange(0, 255);
    m_sliderShade->setRange(0, 255);
    m_sliderStep->setRange(1, 10);
    const CylinderValues start;
    m_sliderWidth->setValue(start.width);
    m_sliderLength->setValue(start.length);
    m_sliderLight->setValue(start.light);
    m_sliderShade->setValue(start.shade);
    m_sliderStep->setValue(start.step);
    (start.feed == 0 ? m_pHorizontalFeed : m_pVerticalFeed)->setChecked(true);
    (start.roundness == 0 ? m_pVerticalRound : m_pHorizontalRound)->setChecked(true);
}

QString CCylinderDlg::sliderEchoText(const QSlider* slider, int position) const
{
    // Matches the step slider by the id it was given in addSlider; a null slider or any other
    // slider gets the base text.
    if (slider && slider->objectName() == QLatin1String("1070"))
        return feedEchoText(position);
    return CPreviewFilterDlg::sliderEchoText(slider, position);
}

bool CCylinderDlg::RunPreview(const PreviewPixels& src, PreviewPixels& dst)
{
    int roundness;
    // Roundness is read first: with neither button checked there is no preview.
    if (m_pVerticalRound->isChecked())
        roundness = 0;
    else if (m_pHorizontalRound->isChecked())
        roundness = 1;
    else
        return false;
    // Feed is 0 only when 横送り is checked, so no check at all previews as 縦送り.
    const CylinderValues v{m_sliderWidth->value(),
                           m_sliderLength->value(),
                           m_sliderLight->value(),
                           m_sliderShade->value(),
                           m_sliderStep->value(),
                           m_pHorizontalFeed->isChecked() ? 0 : 1,
                           roundness};
    // shadeAmount converts the raw shade value, and feed 0 chooses the horizontal-feed method.
    return PreviewCylinder(src, dst, v.width, v.length, v.light, v.shadeAmount(), v.roundness, v.step, v.feed == 0);
}

// The picture's cylinder methods lay the same tiles when its first stored row
// is the area's top row: their bands start at stored row (column) 0, and the
// extra tile the preview starts with lies wholly outside the area.
bool CCylinderDlg::PreviewCylinder(const PreviewPixels& src, PreviewPixels& dst, int W, int L, double light,
                                   double shade, int roundness, int N, bool horizontalFeed)
{
    // Returns before dst is touched, so sizes or a step below 1 leave the area unprocessed.
    if (W < 1 || L < 1 || N < 1)
        return false;
    // Roundness 1 (横) is the one that runs the shading across the tile.
    const bool across = roundness == 1;
    // TopFirst gives the first stored row as the area's top row, as the comment above requires;
    // the lambda copies its arguments.
    runImageMethod(src, dst, StoredRows::TopFirst, [=](CFwImage& img) {
        if (horizontalFeed)
            img.CylinderHorizontalFeed(W, L, light, shade, across, N);
        else
            img.CylinderVerticalFeed(W, L, light, shade, across, N);
    });
    return true;
}

void CCylinderDlg::accept()
{
    m_nWidth = m_sliderWidth->value();
    m_nLength = m_sliderLength->value();
    m_nLight = m_sliderLight->value();
    m_nShade = m_sliderShade->value();
    m_nStep = m_sliderStep->value();
    // Gives -1 when neither feed button is checked, where RunPreview would take vertical feed.
    m_nFeed = m_pHorizontalFeed->isChecked() ? 0 : m_pVerticalFeed->isChecked() ? 1 : -1;
    m_nRoundness = m_pVerticalRound->isChecked() ? 0 : m_pHorizontalRound->isChecked() ? 1 : -1;
    CPreviewFilterDlg::accept();
}
