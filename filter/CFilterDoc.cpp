#include "CFilterDoc.h"

#include "CFwImage.h"
#include "CommandScope.h"
#include "DocumentUi.h"
#include "MessageSink.h"
#include "ResourceIds.h"
#include "StringTable.h"

CFilterDoc::CFilterDoc()
{
    // The shared construction has run the program's own steps: the leftover
    // step files are gone.
    m_bComposite = 0;
    m_pCompositePanel = nullptr;
    const auto record = PlacementRecord::read(GetPlacementTempPath());
    if (!record || !fishFitsPlacement(*record))
        throw PlacementRecordRefused("placement record missing or invalid: " + GetPlacementTempPath());
    ApplyPlacement(*record);
}

CFilterDoc::~CFilterDoc() = default;

void CFilterDoc::ApplyPlacement(const PlacementRecord& r)
{
    m_nRefIndexA = r.refIndexA;
    m_nRefIndexB = r.refIndexB;
    m_dImportDistance = r.importDistance;
    m_dCurrentDistance = r.currentDistance;
    m_bFlipHorizontal = r.flipHorizontal;
    m_bFlipVertical = r.flipVertical;
    m_dTotalRotation = r.totalRotation;
    m_ptOutlineCentre = r.outlineCentre;
    m_nCanvasWidth = r.canvasWidth;
    m_nCanvasHeight = r.canvasHeight;
    m_dOpacity = r.opacity;
}

PlacementRecord CFilterDoc::currentPlacement() const
{
    return {m_nRefIndexA,      m_nRefIndexB,    m_dImportDistance, m_dCurrentDistance, m_bFlipHorizontal,
            m_bFlipVertical,   0.0,             0.0,               m_dTotalRotation,   m_ptOutlineCentre,
            m_nCanvasWidth,    m_nCanvasHeight, m_dOpacity};
}

void CFilterDoc::OnJumpToStep(int step)
{
    DocumentUi& ui = documentUi();
    if (m_bComposite || CommandScope::running() || step < 0 || step > m_nLastStep) {
        ui.selectListRow(m_nCurStep);
        return;
    }
    // Without a picture the step is read into a new one, kept only when the
    // read succeeds.
    const bool made = !m_pImage;
    if (made)
        m_pImage = std::make_unique<CFwImage>();
    if (!ReadStepFile(step, *m_pImage)) {
        if (made)
            m_pImage.reset();
        ui.selectListRow(m_nCurStep);
        platform::messageSink().message(platform::loadString(IDS_OPEN_FAILED));
        return;
    }
    m_nCurStep = step;
    SetModifiedFlag();
    ui.selectListRow(step);
    ui.pictureReplaced();
}

bool CFilterDoc::CanComposeSteps() const
{
    return documentUi().listCount() >= 2 && !m_bComposite;
}

void CFilterDoc::OnViewInitialUpdate()
{
    LoadHandOverImages();
}
