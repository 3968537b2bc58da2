#include "CDextrelDoc.h"

#include <cstdio>

#include "CFwImage.h"
#include "ColorRef.h"
#include "FileAccess.h"
#include "MessageSink.h"
#include "Plane.h"
#include "Profile.h"
#include "ResourceIds.h"
#include "StringTable.h"
#include "WorkFolder.h"

#include <fstream>

CDextrelDoc* g_pDoc = nullptr;

DocColor DocColor::fromColorRef(int colorRef)
{
    const auto bits = static_cast<std::uint32_t>(colorRef);
    return {platform::redOf(bits), platform::greenOf(bits), platform::blueOf(bits)};
}

DocColor profileColor(const char* key, int def)
{
    return DocColor::fromColorRef(platform::profile().getInt("color", key, def));
}

// ---- Variants ---------------------------------------------------------------

DocumentVariant::~DocumentVariant() = default;

bool DocumentVariant::loadDocumentFile(CDextrelDoc&, const std::string&) const
{
    return true;
}

bool DocumentVariant::saveDocumentFile(CDextrelDoc&, const std::string&) const
{
    return false;
}

bool DocumentVariant::canSaveModified() const
{
    return false;
}

bool DocumentVariant::saveModified(CDextrelDoc&) const
{
    return false;
}

bool DocumentVariant::hasDocumentFormat() const
{
    return false;
}

void DocumentVariant::openPictureArgument(CDextrelDoc&, const std::string&) const {}

namespace {

class PlainVariant final : public DocumentVariant {
public:
    void construct(CDextrelDoc&) const override {}
    void destroy(CDextrelDoc&) const override {}
};

const PlainVariant g_plainVariant;
const DocumentVariant* g_variant = nullptr;

} // namespace

void setDocumentVariant(const DocumentVariant* variant)
{
    g_variant = variant;
}

const DocumentVariant& documentVariant()
{
    return g_variant ? *g_variant : g_plainVariant;
}

// ---- Life -------------------------------------------------------------------

CDextrelDoc::CDextrelDoc() : variant_(documentVariant())
{
    // The edge hexagon starts as six points at the origin.
    m_rgnEdge = platform::PolygonRegion(std::span<const platform::Point>(m_ptEdge, 6));
    InitWorkFolder();
    g_pDoc = this;
    m_strTempFolder = m_strWorkFolder;
    m_strFrameFolder = m_strWorkFolder;
    variant_.construct(*this);
}

CDextrelDoc::~CDextrelDoc()
{
    // The effect commands' scratch step file -1, before the program's clean-up
    // removes the work folder (which must be empty by then).
    CFwImage::RemoveFile(MakeUndoFileName(-1).c_str());
    variant_.destroy(*this);
    DeleteImages();
    g_pDoc = nullptr;
}

bool CDextrelDoc::OnNewDocument()
{
    g_pDoc = this;
    // A new document holds nothing the user could lose.
    SetModifiedFlag(false);
    return true;
}

bool CDextrelDoc::SaveModified()
{
    if (!IsModified() || !variant_.canSaveModified())
        return true;
    switch (platform::messageSink().askYesNoCancel("変更を保存しますか？")) {
    case platform::MessageSink::Answer::Yes:
        return variant_.saveModified(*this);
    case platform::MessageSink::Answer::No:
        return true;
    case platform::MessageSink::Answer::Cancel:
        break;
    }
    return false;
}

bool CDextrelDoc::OnOpenDocument(const std::string& path)
{
    // Only regular files: a pipe or a device could hold the program for ever.
    if (!platform::isRegularFile(path) || !std::ifstream(path, std::ios::binary).is_open())
        return false;
    if (!variant_.loadDocumentFile(*this, path))
        return false;
    g_pDoc = this;
    // What was just read is what the file holds.
    SetModifiedFlag(false);
    return true;
}

// ---- Work folder --------------------------------------------------------------

void CDextrelDoc::InitWorkFolder()
{
    m_strWorkFolder = platform::workFolderPath();
}

void CDextrelDoc::CreateWorkFolder()
{
    platform::prepareWorkFolder(m_strWorkFolder);
}

void CDextrelDoc::RemoveWorkFolder()
{
    platform::removeFolderIfEmpty(m_strWorkFolder);
}

void CDextrelDoc::DeleteMosaicTempFiles()
{
    for (const std::string& name : m_aFrameTempFiles)
        platform::removeFileIfReadable(name);
}

std::string CDextrelDoc::MakeUndoFileName(int n) const
{
    return WorkFilePath(platform::loadString(IDS_STEP_FILE_PREFIX) + std::to_string(n) + ".tmp");
}

std::string CDextrelDoc::WorkFilePath(const std::string& name) const
{
    return m_strWorkFolder + "/" + name;
}

void CDextrelDoc::DeleteImages()
{
    for (OwnedImage* image : {&m_pImage, &m_pWorkImage, &m_pScratchImage, &m_pBackgroundImage, &m_pCropImage,
                              &m_pMaskImage})
        image->reset();
    // The next document's pictures may have any size: the blocks kept for
    // planes of these go back to the system with them.
    releaseCachedPlaneBlocks();
}
