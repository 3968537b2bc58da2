#include "DragComposite.h"

#include "CDextrelDoc.h"
#include "CDextrelView.h"
#include "CFwImage.h"
#include "CMainFrame.h"
#include "ClippedLine.h"
#include "CommandScope.h"
#include "CommandTable.h"
#include "DocumentUi.h"
#include "FilterView.h"
#include "MessageSink.h"
#include "Numeric.h"
#include "ResourceIds.h"
#include "VelloqSteps.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

using platform::Point;
using platform::Rect;

namespace {

const char kName[] = "マウスドラッグで合成";

// The panel made by the last マウスドラッグで合成; null once anything deleted it.
QPointer<::CCompositePanelDlg>& lastPanel()
{
    static QPointer<::CCompositePanelDlg> panel;
    return panel;
}

int currentTool()
{
    return g_pMainFrame ? g_pMainFrame->m_nCompositeTool : 0;
}

Rect normalised(Point a, Point b)
{
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// ---- XOR drawing on the screen surface, in target pixels -----------------------

// The window system's line: from the start up to, not including, the end.
void xorLine(QImage& img, const QRect& clip, QPoint a, QPoint b)
{
    platform::xorLine(img.bits(), img.bytesPerLine(), {}, {a.x(), a.y()}, {b.x(), b.y()},
                      {clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1});
}

// The outline of the box (right column and bottom row left out), each pixel once.
void xorRectangle(QImage& img, const QRect& clip, const Rect& r)
{
    platform::xorRectOutline(img.bits(), img.bytesPerLine(), {}, r,
                             {clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1});
}

void xorEllipse(QImage& img, const QRect& clip, const Rect& r)
{
    if (r.width() < 2 || r.height() < 2)
        return;
    QPainter painter(&img);
    painter.setClipRect(clip);
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(QPen(Qt::white, 0));
    painter.setBrush(Qt::NoBrush);
    // Qt's outline covers one pixel more than the box.
    painter.drawEllipse(QRect(r.left, r.top, r.width() - 1, r.height() - 1));
}

} // namespace

// ---- The panel ----------------------------------------------------------------------

namespace velloq {

CCompositePanelDlg::CCompositePanelDlg(QWidget* parent) : ::CCompositePanelDlg(parent), parent_(parent)
{
    // The shared panel's capture controls are not on Velloq's template; the
    // test-shot button object stays (hidden) for the shared accessor.
    delete layout();
    for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w != testShotButton())
            delete w;
    testShotButton()->hide();
    setWindowTitle(QString::fromUtf8(kName));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("メニューの「合成」→「マウスドラッグで合成」→「合成方法の選択」から合成方法を選択し、"
                                           "画像上をドラッグした後、確定ボタンをクリックしてください。"),
                            this);
    text->setWordWrap(true);
    layout->addWidget(text);
    ok_ = new QPushButton(QStringLiteral("確定"), this);
    ok_->setObjectName(QStringLiteral("1"));
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancel_->setObjectName(QStringLiteral("2"));
    connect(ok_, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { OnCancel(); });
    layout->addWidget(ok_);
    layout->addWidget(cancel_);
}

void CCompositePanelDlg::CreateModeless()
{
    setParent(parent_, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(false);
    winId();
}

void CCompositePanelDlg::OnOK()
{
    if (g_pDoc) {
        CommitDragComposite(*g_pDoc);
        g_pDoc->m_bComposite = 0;
    }
    if (g_pMainFrame)
        g_pMainFrame->m_nCompositeTool = 0;
    documentUi().pictureChanged();
    destroyWindow();
}

void CCompositePanelDlg::mousePressEvent(QMouseEvent* event)
{
    QDialog::mousePressEvent(event);
}

void CCompositePanelDlg::mouseMoveEvent(QMouseEvent* event)
{
    QDialog::mouseMoveEvent(event);
}

void CCompositePanelDlg::mouseReleaseEvent(QMouseEvent* event)
{
    QDialog::mouseReleaseEvent(event);
}

} // namespace velloq

// ---- The document's commands ------------------------------------------------------

void DestroyCompositePanel(CDextrelDoc& doc)
{
    delete lastPanel().data();
    doc.m_pCompositePanel = nullptr;
}

bool OnUpdateCompositeCommands(const CDextrelDoc& doc)
{
    return documentUi().listCount() >= 2 && !doc.m_bComposite;
}

void OnDragComposite(CDextrelDoc& doc)
{
    if (!doc.m_pImage || doc.m_bComposite || CommandScope::running())
        return;
    int chosen = -1;
    const bool ok = documentUi().chooseCompositeStep(chosen);
    CFwImage& image = *doc.m_pImage;
    // A background that did not come out of the dialog counts as no choice.
    if (!ok || chosen == doc.m_nCurStep || image.IsBackEmpty()) {
        if (ok && chosen == doc.m_nCurStep)
            platform::messageSink().message("合成画像が現在の画像と同一です。\n別の画像を選択してください。");
        image.FreeBack();
        return;
    }
    {
        CommandScope scope;
        DestroyCompositePanel(doc);
        image.FillMask(255);
        image.CopyDispToOver();
        image.Compose();
        documentUi().pictureChanged();
    }
    auto* panel = new velloq::CCompositePanelDlg(g_pMainFrame);
    panel->CreateModeless();
    panel->show();
    lastPanel() = panel;
    doc.m_pCompositePanel = panel;
    doc.m_bComposite = 1;
}

void OnResetCompositeMask(CDextrelDoc& doc)
{
    if (!doc.m_bComposite || !doc.m_pImage)
        return;
    doc.m_pImage->FillMask(255);
    documentUi().pictureChanged();
}

void CommitDragComposite(CDextrelDoc& doc)
{
    if (!doc.m_pImage)
        return;
    CommandScope scope;
    doc.DiscardRedoSteps();
    CFwImage& image = *doc.m_pImage;
    // The display is recorded as it shows: composed now rather than relying
    // on a repaint after the last mask change.
    if ((image.maskChanged || image.overChanged) && !image.IsBackEmpty() && !image.IsOverEmpty() &&
        !image.IsMaskEmpty()) {
        image.Compose();
        image.maskChanged = image.overChanged = 0;
    }
    image.FreeBack();
    image.FreeOver();
    image.FreeMask();
    velloqRecordStep(doc, kName);
}

void ConfirmDragComposite(CDextrelDoc& doc)
{
    if (!doc.m_bComposite)
        return;
    if (auto* panel = qobject_cast<velloq::CCompositePanelDlg*>(lastPanel().data())) {
        panel->OnOK();
        return;
    }
    CommitDragComposite(doc);
    doc.m_bComposite = 0;
    if (g_pMainFrame)
        g_pMainFrame->m_nCompositeTool = 0;
    documentUi().pictureChanged();
}

void registerDragCompositeCommands(platform::CommandTable& commands)
{
    commands.setHandler(ID_COMPOSITE_MODE, [] {
        if (g_pDoc)
            OnDragComposite(*g_pDoc);
    });
    commands.setUpdate(ID_COMPOSITE_MODE,
                       [](platform::CmdUI& ui) { ui.Enable(g_pDoc && OnUpdateCompositeCommands(*g_pDoc)); });
    commands.setHandler(ID_MASK_RESET, [] {
        if (g_pDoc)
            OnResetCompositeMask(*g_pDoc);
    });
    commands.setUpdate(ID_MASK_RESET, [](platform::CmdUI& ui) { ui.Enable(g_pDoc && g_pDoc->m_bComposite); });
}

// ---- Regions ------------------------------------------------------------------------

platform::PolygonRegion ellipticRegion(Rect box, int firstRow, int endRow)
{
    box = normalised({box.left, box.top}, {box.right, box.bottom});
    if (box.isEmpty())
        return {};
    // Pixel (x, y) lies inside when its centre does: with X = 2x + 1 - (l + r)
    // and Y = 2y + 1 - (t + b), (X / W)^2 + (Y / H)^2 <= 1.
    const double w = box.width(), h = box.height();
    const double sumX = static_cast<double>(box.left) + box.right, sumY = static_cast<double>(box.top) + box.bottom;
    // A staircase polygon with one vertical edge pair per row covers exactly
    // the rows' runs under the even-odd rule.
    std::vector<Point> right, left;
    for (int y = std::max(box.top, firstRow); y < std::min(box.bottom, endRow); ++y) {
        const double yy = (2.0 * y + 1.0 - sumY) / h;
        const double q = 1.0 - yy * yy;
        if (q < 0.0)
            continue;
        const double half = w * std::sqrt(q);
        const int x0 = platform::truncToInt(std::ceil((sumX - 1.0 - half) / 2.0));
        const int x1 = platform::truncToInt(std::floor((sumX - 1.0 + half) / 2.0)) + 1;
        if (x0 >= x1)
            continue;
        right.push_back({x1, y});
        right.push_back({x1, y + 1});
        left.push_back({x0, y});
        left.push_back({x0, y + 1});
    }
    if (right.empty())
        return {};
    // Down the right ends, then back up the left ones.
    right.insert(right.end(), left.rbegin(), left.rend());
    return platform::PolygonRegion(right);
}

// ---- The view's drag handlers ----------------------------------------------------------

Point CFilterView::imagePoint(Point client) const
{
    const QPoint s = GetScrollPosition();
    return {platform::truncToInt((static_cast<double>(client.x) + s.x()) / static_cast<double>(m_fZoom)),
            platform::truncToInt((static_cast<double>(client.y) + s.y()) / static_cast<double>(m_fZoom))};
}

QPoint CFilterView::logicalPoint(Point image) const
{
    return {platform::truncToInt(image.x * static_cast<double>(m_fZoom)),
            platform::truncToInt(image.y * static_cast<double>(m_fZoom))};
}

void CFilterView::OnLButtonDown(unsigned, Point client)
{
    if (!currentImage())
        return;
    m_ptDragStart = imagePoint(client);
    // The first move's erase then draws nothing.
    m_ptDragCurrent = m_ptDragStart;
    captured_ = true;
}

void CFilterView::OnMouseMove(unsigned, Point client)
{
    if (!currentImage())
        return;
    ViewDC dc = surfaceDC();
    DrawBandLine(dc);
    m_ptDragCurrent = imagePoint(client);
    if (captured_) {
        switch (currentTool()) {
        case 1: case 2: case 3: case 4: case 7:
            DrawBandLine(dc);
            break;
        case 5: case 8:
            DrawBandRectangle(dc);
            break;
        case 6: case 9:
            DrawBandEllipse(dc);
            break;
        default:
            break;
        }
    }
    flushSurface(surface().rect());
}

bool CFilterView::applySelection(int tool)
{
    CFwImage& image = *currentImage();
    const Point s = m_ptDragStart, e = m_ptDragEnd;
    const int h = image.height;
    switch (tool) {
    case 1:
        image.SetMaskGradientH(s.x, e.x, 0, 255);
        return true;
    case 2:
        image.SetMaskGradientV(h - s.y, h - e.y, 0, 255);
        return true;
    case 3:
        image.SetMaskGradientLinear(s.x, h - s.y, e.x, h - e.y, 0, 255);
        return true;
    case 4:
        image.SetMaskGradientRadial(s.x, h - s.y, e.x, h - e.y, 0, 255);
        return true;
    case 7:
        image.AddMaskGradientRadial(s.x, h - s.y, e.x, h - e.y, 0, 255);
        return true;
    case 5: case 6: case 8: case 9: {
        // Only the picture's rows matter to the mask.
        const Rect box = normalised(s, e);
        const platform::PolygonRegion region =
            (tool == 5 || tool == 8)
                ? platform::PolygonRegion::fromRect({box.left, std::max(box.top, 0), box.right, std::min(box.bottom, h)})
                : ellipticRegion(box, 0, h);
        if (tool == 5 || tool == 6)
            image.SetMaskFromRegion(&region);
        else
            image.AddMaskFromRegion(&region);
        return true;
    }
    default:
        return false;
    }
}

void CFilterView::OnLButtonUp(unsigned, Point client)
{
    if (!currentImage() || !captured_)
        return;
    m_ptDragEnd = imagePoint(client);
    if (applySelection(currentTool())) {
        // The composite being made is work to ask about before it is dropped,
        // also over a picture saved just before.
        if (g_pDoc && g_pDoc->m_bComposite)
            g_pDoc->SetModifiedFlag();
        InvalidateRect(GetImageRect(), true);
    }
    captured_ = false;
    m_ptDragStart = m_ptDragCurrent = m_ptDragEnd = {0, 0};
    m_ptBandEnd = {-1, -1};
}

void CFilterView::DrawBandLine(ViewDC& dc)
{
    if (!captured_)
        return;
    const Point s = m_ptDragStart, c = m_ptDragCurrent;
    Point to;
    switch (currentTool()) {
    case 1:
        to = {c.x, s.y};
        break;
    case 2:
        to = {s.x, c.y};
        break;
    case 3: case 4: case 7:
        to = c;
        break;
    default:
        return;
    }
    const QRect clip = dc.target().rect();
    xorLine(dc.target(), clip, logicalPoint(s) - dc.origin(), logicalPoint(to) - dc.origin());
}

namespace {

// The band figure from a to b in target pixels.
Rect bandBox(const ViewDC& dc, QPoint a, QPoint b)
{
    a -= dc.origin();
    b -= dc.origin();
    return normalised({a.x(), a.y()}, {b.x(), b.y()});
}

} // namespace

void CFilterView::DrawBandRectangle(ViewDC& dc)
{
    if (!captured_)
        return;
    const QRect clip = dc.target().rect();
    const QPoint s = logicalPoint(m_ptDragStart);
    if (m_ptBandEnd != Point{-1, -1})
        xorRectangle(dc.target(), clip, bandBox(dc, s, logicalPoint(m_ptBandEnd)));
    xorRectangle(dc.target(), clip, bandBox(dc, s, logicalPoint(m_ptDragCurrent)));
    m_ptBandEnd = m_ptDragCurrent;
}

void CFilterView::DrawBandEllipse(ViewDC& dc)
{
    if (!captured_)
        return;
    const QRect clip = dc.target().rect();
    const QPoint s = logicalPoint(m_ptDragStart);
    if (m_ptBandEnd != Point{-1, -1})
        xorEllipse(dc.target(), clip, bandBox(dc, s, logicalPoint(m_ptBandEnd)));
    xorEllipse(dc.target(), clip, bandBox(dc, s, logicalPoint(m_ptDragCurrent)));
    m_ptBandEnd = m_ptDragCurrent;
}

static Point clientPoint(const QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    return {p.x(), p.y()};
}

void CFilterView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(0, clientPoint(event));
    CDextrelView::mousePressEvent(event);
}

void CFilterView::mouseMoveEvent(QMouseEvent* event)
{
    OnMouseMove(0, clientPoint(event));
    CDextrelView::mouseMoveEvent(event);
}

void CFilterView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonUp(0, clientPoint(event));
    CDextrelView::mouseReleaseEvent(event);
}
