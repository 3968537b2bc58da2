#include "KernelDialogs.h"
#include "SettingsDialogs.h"

#include "CBlurDlg.h"
#include "CBrightnessMaxMinDlg.h"
#include "CCustomFilterDlg.h"
#include "COutlineDlg.h"
#include "CShakeDirectionDlg.h"
#include "CShakeDlg.h"
#include "ToneFamily.h"

#include <QButtonGroup>
#include <QRadioButton>

QButtonGroup* addRadioGroup(QWidget* dialog, std::span<const RadioSpec> radios)
{
    auto* group = new QButtonGroup(dialog);
    int index = 0;
    for (const RadioSpec& desc : radios) {
        auto* radio = new QRadioButton(QString::fromUtf8(desc.text), dialog);
        radio->setObjectName(QString::fromLatin1(desc.id));
        // Higher than the template's box, for the font; the dialog widens
        // it to its text when it opens.
        radio->setGeometry(tone::dluRect(desc.x, desc.y, desc.width, 12));
        group->addButton(radio, index++);
    }
    return group;
}

// Each dialog hands back its members in the order the kernel commands read
// them.
void registerKernelDialogs()
{
    registerRecordDialog<CBlurDlg>("CBlurDlg");
    registerRecordDialog<COutlineDlg>("COutlineDlg");
    registerRecordDialog<CShakeDirectionDlg>("CShakeDirectionDlg");
    registerRecordDialog<CCustomFilterDlg>("CCustomFilterDlg");
    registerRecordDialog<CBrightnessMaxMinDlg>("CBrightnessMaxMinDlg");
    registerRecordDialog<CShakeDlg>("CShakeDlg");
}
