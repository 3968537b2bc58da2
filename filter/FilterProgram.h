// Velloq, the filter program: its resources and its document's own steps.
#pragma once

#include "CDextrelDoc.h"
#include "ProgramTraits.h"

class FilterDocument final : public DocumentVariant {
public:
    void construct(CDextrelDoc& doc) const override;
    void destroy(CDextrelDoc& doc) const override;
    // The edited picture, saved as a PNG or JPEG file (ID_FILE_SAVE_IMAGE_AS).
    bool canSaveModified() const override { return true; }
    bool saveModified(CDextrelDoc& doc) const override;
};

class FilterProgram final : public ProgramTraits {
public:
    FilterProgram();
    QString executableName() const override { return QStringLiteral("Velloq"); }
    const platform::StringTable& strings() const override { return strings_; }
    const DocumentVariant& documentVariant() const override { return document_; }
    AboutTexts aboutTexts() const override;
    FrameTraits frameTraits() const override;
    // Also: the filter program's images keep 3 bytes per pixel even when empty.
    void install() const override;
    // Velloq's document (CFilterDoc): refused without a valid placement record.
    std::unique_ptr<CDextrelDoc> createDocument() const override;
    // Velloq's frame (CFilterFrame): the clickable history list.
    std::unique_ptr<CMainFrame> createFrame() const override;

private:
    platform::StringTable strings_;
    FilterDocument document_;
};
