// CBlindsDlg (dialog 179): the six blinds, a saw-tooth of brightness in
// stripes of the width. Modes: 0 horizontal, 1 vertical, 2 left diagonal,
// 3 right diagonal, 4 both straight ones crossed, 5 both diagonals crossed
// (4 and 5 show the second strength). After OK the caller reads values().
// The preview shows no wait cursor.
#pragma once

#include "SliderRows.h"

#include "PatternValues.h"

class CBlindsDlg : public SliderRowsDlg {
    Q_OBJECT
public:
    explicit CBlindsDlg(QWidget* parent = nullptr);

    int m_nStripeWidth = 0;  // 1066
    int m_nLightDark1 = 0;   // 1067
    int m_nLightDark2 = 0;   // 1068

    BlindsValues values() const
    {
        return {.stripeWidth = m_nStripeWidth, .lightDark1 = m_nLightDark1, .lightDark2 = m_nLightDark2};
    }

    // The preview of mode on an area whose row 0 is its top row: the row
    // phase counts from the area's top, the diagonal phases from its bottom
    // row, as the effects count them on the screen. False for a mode outside
    // 0 to 5 or a width below 1.
    static bool PreviewBlinds(int mode, const PreviewPixels& src, PreviewPixels& dst, const BlindsValues& values);

    void accept() override;

protected:
    void OnInitDialog() override;
    bool RunPreview(const PreviewPixels& src, PreviewPixels& dst) override;

private:
    SliderRow width_, lightDark1_, lightDark2_;
};
