/*
 * Default behaviour of ProgramTraits plus helpers the programs share. install() hands the
 * program's string table, document variant and settings dialogs to the shared layers.
 * createFrame() builds the main frame from frameTraits(). string() looks ids up in strings(),
 * which windowTitle() and applicationName() rely on.
 */
#include "ProgramTraits.h"

#include "SettingsDialogs.h"

#include "CDextrelDoc.h"
#include "CMainFrame.h"
#include "EffectRunner.h"
#include "EffectCommandsFrame.h"
#include "ResourceIds.h"
#include "SensitivityDlg.h"

#include <QStringList>

void registerPointSensitivityDialog(const PointSensitivityLook& look)
{
    // A new dialog is made on each opening. Cancel returns false and leaves values as they were;
    // OK makes the slider position the only value.
    registerSettingsDialog("CPointSensitivityDlg", [look](DialogValues& values) {
        CPointSensitivityDlg dialog(look);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        values.values = {dialog.m_nValue};
        return true;
    });
}

ProgramTraits::~ProgramTraits() = default;

QString ProgramTraits::windowTitle() const
{
    return applicationName();
}

void ProgramTraits::install() const
{
    platform::setStringTable(&strings());
    setDocumentVariant(&documentVariant());
    setEffectProgram(nullptr);  // the shared effect commands unless the program installs its own
    registerSettingsDialogs();
}

FrameTraits ProgramTraits::frameTraits() const
{
    return FrameTraits();
}

std::unique_ptr<CMainFrame> ProgramTraits::createFrame() const
{
    auto frame = std::make_unique<CMainFrame>(frameTraits());
    // A frame whose Create fails is destroyed here, and the caller gets nullptr.
    if (!frame->Create())
        return nullptr;
    return frame;
}

QString ProgramTraits::string(int id) const
{
    auto it = strings().find(id);
    // An id missing from the table gives an empty QString, so applicationName() is empty when
    // AFX_IDS_APP_TITLE is absent.
    return it != strings().end() ? QString::fromStdString(it->second) : QString();
}

DocTemplateFields DocTemplateFields::parse(const QString& text)
{
    const QStringList f = text.split(QLatin1Char('\n'));
    // Missing trailing fields become empty: "A\nB" fills windowTitle and docName and leaves the
    // other five empty. Fields past the seventh are ignored.
    auto at = [&f](int i) { return i < f.size() ? f[i] : QString(); };
    return {at(0), at(1), at(2), at(3), at(4), at(5), at(6)};
}

platform::StringTable sharedStrings()
{
    return {
        {IDS_SIZE_DIFFERS_CANNOT_LOAD, "編集中の画像とサイズが異なります。\nファイルを読み込むことができません。"},
        {IDS_UNSUPPORTED_FORMAT, "非対応のファイル形式です。\nファイルを読み込むことができません。"},
        {IDS_CANNOT_UNDO, "初期状態です。元に戻せません。"},
        {IDS_CANNOT_REDO, "最新状態です。やり直せません。"},
        {IDS_SIZE_DIFFERS_CANNOT_SELECT, "現在の画像とサイズが異なるため選択できません。"},
        {IDS_OPEN_FAILED, "ファイルを開けませんでした。"},
        {IDS_COMPANY_NAME, "Quenvale"},
        {IDS_SAVE_FAILED, "ファイルを保存できませんでした。"},
        {IDS_MANUAL_PAGE, "/manual/index.html"},
        {IDS_EXPLANATION_PAGE, "/Tukaikata/Tukaikata.htm"},
        {AFX_IDP_FAILED_TO_CREATE_DOC, "空のﾄﾞｷｭﾒﾝﾄの作成に失敗しました。"},
    };
}

std::unique_ptr<CDextrelDoc> ProgramTraits::createDocument() const
{
    return std::make_unique<CDextrelDoc>();
}
