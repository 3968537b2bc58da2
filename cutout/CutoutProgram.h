// Scalmark, the cut-out program: its resources and its document's own steps.
#pragma once

#include "CDextrelDoc.h"
#include "ProgramTraits.h"

class CutoutDocument final : public DocumentVariant {
public:
    void construct(CDextrelDoc& doc) const override;
    void destroy(CDextrelDoc& doc) const override;
    // The outline laid since it was last saved or loaded is asked about; はい
    // saves it as ID_POINT_SET_SAVE does.
    bool canSaveModified() const override { return true; }
    bool saveModified(CDextrelDoc& doc) const override;
    // A picture file (by its extension) opens as the catch photo.
    void openPictureArgument(CDextrelDoc& doc, const std::string& path) const override;
};

class CutoutProgram final : public ProgramTraits {
public:
    CutoutProgram();
    QString executableName() const override { return QStringLiteral("Scalmark"); }
    // The title is the product name written in the code, not string
    // AFX_IDS_APP_TITLE.
    QString windowTitle() const override { return QStringLiteral("Scalmark"); }
    const platform::StringTable& strings() const override { return strings_; }
    const DocumentVariant& documentVariant() const override { return document_; }
    AboutTexts aboutTexts() const override;
    FrameTraits frameTraits() const override;
    // Also Scalmark's build of the image class.
    void install() const override;
    // Scalmark's document (CCutoutDoc).
    std::unique_ptr<CDextrelDoc> createDocument() const override;
    // The frame split into the three panes (CCutoutFrame).
    std::unique_ptr<CMainFrame> createFrame() const override;

private:
    platform::StringTable strings_;
    CutoutDocument document_;
};
