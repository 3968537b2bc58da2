/*
 * Builds the timed-capture settings dialog and moves values between its public members and its
 * controls. exec() first copies the members into the edits and check boxes, so a caller sets the
 * members before exec() and reads them back after acceptance. Each stop condition's check box
 * enables its own edit. The browse button picks the folder, refreshes the free-space line and
 * decides whether OK is enabled. accept() checks all four integer edits against their ranges
 * before writing any member, so a refused entry keeps the dialog open with the members unchanged.
 */
#include "CCaptureSettingsDlg.h"

#include "CaptureCommands.h"
#include "MessageSink.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

namespace {

// One integer edit, its inclusive range, and the int that receives the value once it passes;
// accept() points member at a local copy, not at the dialog's field.
struct IntField {
    QLineEdit* edit;
    int low, high;
    int* member;
};

// The edit's integer within [low, high], or the refusal text.
bool readInt(const IntField& f, std::string& refusal)
{
    bool ok = false;
    // Surrounding spaces are ignored; empty text, non-digits or a number beyond int range leave ok
    // false and give the first refusal.
    const int value = f.edit->text().trimmed().toInt(&ok);
    if (!ok) {
        refusal = "整数を入力してください。";
        return false;
    }
    // Both bounds are allowed: with low 1 and high 20000, "20000" passes and "0" is refused with a
    // text naming both bounds.
    if (value < f.low || value > f.high) {
        refusal = std::to_string(f.low) + " から " + std::to_string(f.high) + " までの整数を入力してください。";
        return false;
    }
    *f.member = value;
    return true;
}

} // namespace

CCaptureSettingsDlg::CCaptureSettingsDlg() : QDialog(nullptr)
{
    setWindowTitle(QStringLiteral("コマ撮り設定"));
    auto* layout = new QVBoxLayout(this);

    auto* when = new QGroupBox(QStringLiteral("コマ撮り条件"), this);
    auto* whenGrid = new QGridLayout(when);
    whenGrid->addWidget(new QLabel(QStringLiteral("コマ撮り時間の間隔（ミリ秒）"), when), 0, 0);
    m_editInterval = addEdit("1233");
    whenGrid->addWidget(m_editInterval, 0, 1);
    whenGrid->addWidget(new QLabel(QStringLiteral("例えば、1秒間隔でコマ撮りしたい場合は1000に設定してください。"), when),
                        1, 0, 1, 2);
    whenGrid->addWidget(new QLabel(QStringLiteral("保存ファイル名"), when), 2, 0);
    m_editPrefix = addEdit("1246");
    // accept() also cuts the prefix to 20 characters with left(20).
    m_editPrefix->setMaxLength(20);
    // A prefix is part of one file name: no folder separator.
    m_editPrefix->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^/]*")), m_editPrefix));
    whenGrid->addWidget(m_editPrefix, 2, 1);
    layout->addWidget(when);

    auto* stop = new QGroupBox(QStringLiteral("コマ撮り停止の条件"), this);
    auto* stopGrid = new QGridLayout(stop);
    auto addCheck = [stop](const QString& text, const char* id) {
        auto* box = new QCheckBox(text, stop);
        box->setObjectName(QString::fromLatin1(id));
        return box;
    };
    m_checkCount = addCheck(QStringLiteral("指定枚数に達したら停止する。（1枚～20000枚）"), "1240");
    m_editCount = addEdit("1237");
    stopGrid->addWidget(m_checkCount, 0, 0);
    stopGrid->addWidget(m_editCount, 0, 1);
    stopGrid->addWidget(new QLabel(QStringLiteral("枚"), stop), 0, 2);
    m_checkMinutes = addCheck(QStringLiteral("指定時間に達したら停止する。（1分～180分）"), "1241");
    m_editMinutes = addEdit("1238");
    stopGrid->addWidget(m_checkMinutes, 1, 0);
    stopGrid->addWidget(m_editMinutes, 1, 1);
    stopGrid->addWidget(new QLabel(QStringLiteral("分"), stop), 1, 2);
    // This box has no text of its own and starts disabled, so the user cannot click it; its
    // caption is the separate label beside it, and its checked state still comes from and goes
    // back to m_bStopByFreeDisk.
    m_checkFreeDisk = addCheck(QString(), "1234");
    m_checkFreeDisk->setEnabled(false);
    auto* diskRow = new QHBoxLayout;
    diskRow->addWidget(m_checkFreeDisk);
    diskRow->addWidget(new QLabel(QStringLiteral("ハードディスクの残存容量が少なくなると停止する。"), stop));
    stopGrid->addLayout(diskRow, 2, 0);
    m_editFreeGB = addEdit("1239");
    stopGrid->addWidget(m_editFreeGB, 2, 1);
    stopGrid->addWidget(new QLabel(QStringLiteral("GB"), stop), 2, 2);
    stopGrid->addWidget(new QLabel(QStringLiteral("（1GB～100GB）"), stop), 3, 1);
    layout->addWidget(stop);

    auto* folder = new QGroupBox(QStringLiteral("コマ画像保存用フォルダの設定"), this);
    auto* folderGrid = new QGridLayout(folder);
    m_editFolder = addEdit("1236");
    m_editFolder->setReadOnly(true);
    folderGrid->addWidget(m_editFolder, 0, 0);
    auto* browse = new QPushButton(QStringLiteral("参照"), folder);
    browse->setObjectName(QStringLiteral("1235"));
    folderGrid->addWidget(browse, 0, 1);
    m_freeSpace = new QLabel(folder);
    m_freeSpace->setObjectName(QStringLiteral("1245"));
    folderGrid->addWidget(m_freeSpace, 1, 0, 1, 2);
    layout->addWidget(folder);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    layout->addWidget(buttons);

    // The connection reaches this class's own accept(), so OK runs the range checks before the
    // dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &CCaptureSettingsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CCaptureSettingsDlg::reject);
    connect(browse, &QPushButton::clicked, this, &CCaptureSettingsDlg::OnBrowse);
    connect(m_checkCount, &QCheckBox::clicked, this, &CCaptureSettingsDlg::OnStopByCount);
    connect(m_checkMinutes, &QCheckBox::clicked, this, &CCaptureSettingsDlg::OnStopByMinutes);
    connect(m_checkFreeDisk, &QCheckBox::clicked, this, &CCaptureSettingsDlg::OnStopByFreeDisk);
}

QLineEdit* CCaptureSettingsDlg::addEdit(const char* id)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(id));
    return edit;
}

// Loading the controls here, not in the constructor, picks up whatever the caller stored in the
// members since construction.
int CCaptureSettingsDlg::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

void CCaptureSettingsDlg::OnInitDialog()
{
    m_editInterval->setText(QString::number(m_nInterval));
    m_editPrefix->setText(m_strPrefix);
    m_checkCount->setChecked(m_bStopByCount != 0);
    m_editCount->setText(QString::number(m_nStopCount));
    m_checkMinutes->setChecked(m_bStopByMinutes != 0);
    m_editMinutes->setText(QString::number(m_nStopMinutes));
    m_checkFreeDisk->setChecked(m_bStopByFreeDisk != 0);
    m_editFreeGB->setText(QString::number(m_nStopFreeGB));
    m_editFolder->setText(m_strFolder);
    ShowFreeSpace();
    // setChecked does not emit clicked, so the three handlers are called by hand to match each
    // edit's enabled state to its box.
    OnStopByCount();
    OnStopByMinutes();
    OnStopByFreeDisk();
    // OK starts enabled only when the caller has already marked a folder as chosen.
    m_ok->setEnabled(m_bFolderChosen != 0);
}

QString CCaptureSettingsDlg::freeSpaceText(const QString& folder)
{
    const std::int64_t bytes = capture::GetDiskSpace(folder.toStdString(), 1);
    // A negative byte count shows as 0; the shift divides by 2^30 rounding down, so 5368709120
    // bytes show as 5GB and 1073741823 as 0GB.
    const std::int64_t gb = std::max<std::int64_t>(bytes, 0) >> 30;
    return QStringLiteral("ディスクドライブの空き容量　・・・＞　") + QString::number(gb) + QStringLiteral("GB");
}

void CCaptureSettingsDlg::ShowFreeSpace()
{
    m_freeSpace->setText(freeSpaceText(m_strFolder));
}

void CCaptureSettingsDlg::OnStopByCount()
{
    m_editCount->setEnabled(m_checkCount->isChecked());
}

void CCaptureSettingsDlg::OnStopByMinutes()
{
    m_editMinutes->setEnabled(m_checkMinutes->isChecked());
}

void CCaptureSettingsDlg::OnStopByFreeDisk()
{
    m_editFreeGB->setEnabled(m_checkFreeDisk->isChecked());
}

void CCaptureSettingsDlg::OnBrowse()
{
    const QString chosen = capture::folderChooser()(this, QString::fromUtf8(capture::kFolderBrowserTitle));
    // An empty answer, as from a cancelled chooser, keeps the previous folder.
    if (!chosen.isEmpty())
        m_strFolder = chosen;
    m_editFolder->setText(m_strFolder);
    ShowFreeSpace();
    // The flag follows the edit's text, so cancelling with no earlier folder leaves OK disabled.
    m_bFolderChosen = m_editFolder->text().isEmpty() ? 0 : 1;
    m_ok->setEnabled(m_bFolderChosen != 0);
}

void CCaptureSettingsDlg::accept()
{
    // Without a folder the dialog ignores acceptance and stays open, even when OK is reached some
    // other way than its disabled button.
    if (!m_bFolderChosen)
        return;
    // Read into copies: a refused field leaves every member as it was.
    int interval = m_nInterval, count = m_nStopCount, minutes = m_nStopMinutes, freeGB = m_nStopFreeGB;
    // Checked in this order, the first failure stops: interval 100 to 600000 milliseconds, count 1
    // to 20000, minutes 1 to 180, free space 1 to 100 GB. Disabled edits are checked as well,
    // whatever their boxes say.
    const IntField fields[] = {{m_editInterval, 100, 600000, &interval},
                               {m_editCount, 1, 20000, &count},
                               {m_editMinutes, 1, 180, &minutes},
                               {m_editFreeGB, 1, 100, &freeGB}};
    for (const IntField& f : fields) {
        std::string refusal;
        if (!readInt(f, refusal)) {
            platform::messageSink().message(refusal);
            // Focus and selection leave the refused text ready to be typed over.
            f.edit->setFocus();
            f.edit->selectAll();
            return;
        }
    }
    // Reached only when all four fields passed, so the members change together or not at all.
    m_nInterval = interval;
    m_nStopCount = count;
    m_nStopMinutes = minutes;
    m_nStopFreeGB = freeGB;
    m_strPrefix = m_editPrefix->text().left(20);
    m_bStopByCount = m_checkCount->isChecked() ? 1 : 0;
    m_bStopByMinutes = m_checkMinutes->isChecked() ? 1 : 0;
    m_bStopByFreeDisk = m_checkFreeDisk->isChecked() ? 1 : 0;
    QDialog::accept();
}
