// Plakett, the layout program: its resources and its document's own steps.
#pragma once

#include "CDextrelDoc.h"
#include "ProgramTraits.h"

class LayoutDocument final : public DocumentVariant {
public:
    void construct(CDextrelDoc& doc) const override;
    void destroy(CDextrelDoc& doc) const override;
    // The ".wbx" document file, read into the shape model.
    bool loadDocumentFile(CDextrelDoc& doc, const std::string& path) const override;
    bool saveDocumentFile(CDextrelDoc& doc, const std::string& path) const override;
    bool hasDocumentFormat() const override { return true; }
    // The layout, saved as its document file (Save, or Save As without one).
    bool canSaveModified() const override { return true; }
    bool saveModified(CDextrelDoc& doc) const override;
    // The point set file of shape i: temp folder + "/point_<i>.pts".
    static std::string pointFileName(const CDextrelDoc& doc, int i);
};

class LayoutProgram final : public ProgramTraits {
public:
    LayoutProgram();
    QString executableName() const override { return QStringLiteral("Plakett"); }
    const platform::StringTable& strings() const override { return strings_; }
    const DocumentVariant& documentVariant() const override { return document_; }
    AboutTexts aboutTexts() const override;
    FrameTraits frameTraits() const override;
    void install() const override;
    // Plakett's frame, whose list selection makes a shape current; installs
    // the shape model's host over it.
    std::unique_ptr<CMainFrame> createFrame() const override;

private:
    platform::StringTable strings_;
    LayoutDocument document_;
};
