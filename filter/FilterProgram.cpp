#include "FilterProgram.h"

#include "CFwImage.h"
#include "Profile.h"
#include "StringTable.h"
#include "VelloqEffects.h"
#include "WorkFolder.h"

FilterProgram::FilterProgram() : strings_(sharedStrings())
{
    strings_[57344] = "ScalmarkF";
    strings_[128] = "Dextrel\n\nDexl\nDexl ﾌｧｲﾙ (*.dxl)\n.dxl\nDextrel.Document\nDexl Document";
    strings_[61451] = "kox_temp_";
}

AboutTexts FilterProgram::aboutTexts() const
{
    return {QStringLiteral("バージョン情報"), QStringLiteral("Velloq 魚拓フィルター"),
            QStringLiteral("Copyright (C) Quenvale"), QStringLiteral("バージョン 1")};
}

void FilterProgram::install() const
{
    ProgramTraits::install();
    imageTraits().resetBytesPerPixel = 3;
    installVelloqEffects();
}

namespace {
std::string stepPrefix()
{
    return platform::loadString(61451);
}
} // namespace

// The filter program never creates the work folder; the programs before it do.
void FilterDocument::construct(CDextrelDoc& doc) const
{
    // Step files an earlier run left behind: 0 to the profile's step counter.
    const int newest = platform::profile().getInt("counter", "temp_file", 0);
    platform::removeNumberedFiles(doc.m_strWorkFolder, stepPrefix(), ".tmp", 0, newest);
}

void FilterDocument::destroy(CDextrelDoc& doc) const
{
    doc.m_pCompositePanel = nullptr;
    platform::removeNumberedFiles(doc.m_strWorkFolder, stepPrefix(), ".tmp", 0, doc.m_nLastStep);
    platform::removeFileIfReadable(doc.WorkFilePath("wux_mask2.tmp"));
    doc.RemoveWorkFolder();
    doc.DeleteImages();
}
