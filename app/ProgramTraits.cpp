#include "ProgramTraits.h"

#include "SettingsDialogs.h"

#include "CDextrelDoc.h"
#include "CMainFrame.h"
#include "EffectRunner.h"
#include "EffectCommandsFrame.h"
#include "SensitivityDlg.h"

#include <QStringList>

void registerPointSensitivityDialog(const PointSensitivityLook& look)
{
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
    if (!frame->Create())
        return nullptr;
    return frame;
}

QString ProgramTraits::string(int id) const
{
    auto it = strings().find(id);
    return it != strings().end() ? QString::fromStdString(it->second) : QString();
}

DocTemplateFields DocTemplateFields::parse(const QString& text)
{
    const QStringList f = text.split(QLatin1Char('\n'));
    auto at = [&f](int i) { return i < f.size() ? f[i] : QString(); };
    return {at(0), at(1), at(2), at(3), at(4), at(5), at(6)};
}

platform::StringTable sharedStrings()
{
    return {
        {61449, "編集中の画像とサイズが異なります。\nファイルを読み込むことができません。"},
        {61450, "非対応のファイル形式です。\nファイルを読み込むことができません。"},
        {61454, "初期状態です。元に戻せません。"},
        {61455, "最新状態です。やり直せません。"},
        {61456, "現在の画像とサイズが異なるため選択できません。"},
        {61458, "ファイルを開けませんでした。"},
        {61460, "Quenvale"},
        {61461, "ファイルを保存できませんでした。"},
        {61463, "/manual/index.html"},
        {61466, "/Tukaikata/Tukaikata.htm"},
        {61700, "空のﾄﾞｷｭﾒﾝﾄの作成に失敗しました。"},
    };
}

std::unique_ptr<CDextrelDoc> ProgramTraits::createDocument() const
{
    return std::make_unique<CDextrelDoc>();
}
