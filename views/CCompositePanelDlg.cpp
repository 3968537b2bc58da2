#include "CCompositePanelDlg.h"

#include "CDextrelDoc.h"
#include "CDextrelView.h"
#include "CMainFrame.h"

#include <QLabel>
#include <QEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QSizeGrip>
#include <QVBoxLayout>

namespace {

QPushButton* makeButton(const QString& text, const char* id, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(id));
    button->setAutoDefault(false);
    return button;
}

} // namespace

CCompositePanelDlg::CCompositePanelDlg(QWidget* parent) : QDialog(nullptr), m_pParent(parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(
        QStringLiteral("このウィンドウをコマドリしたい部分に移動して、コマドリスタートボタンを押してください。"), this);
    text->setWordWrap(true);
    layout->addWidget(text);
    // 確定 and キャンセル exist hidden; Enter and Esc reach them.
    auto* ok = makeButton(QStringLiteral("確定"), "1", this);
    auto* cancel = makeButton(QStringLiteral("キャンセル"), "2", this);
    ok->hide();
    cancel->hide();
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    // コマドリスタート has no handler.
    layout->addWidget(makeButton(QStringLiteral("コマドリスタート"), "1229", this));
    m_wndTestShot = makeButton(QStringLiteral("試し撮り"), "1231", this);
    connect(m_wndTestShot, &QPushButton::clicked, this, [this] { OnTestShot(); });
    layout->addWidget(m_wndTestShot);
    layout->addWidget(new QSizeGrip(this), 0, Qt::AlignBottom | Qt::AlignRight);
    resize(300, 240);
    // The panel belongs to the main window: it never keeps the program
    // running by itself, and goes when the window is closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    if (m_pParent)
        m_pParent->installEventFilter(this);
}

bool CCompositePanelDlg::eventFilter(QObject* watched, QEvent* event)
{
    // A hide that is not the window system's (which minimises) leaves the
    // main window hidden: it was closed.
    if (watched == m_pParent && event->type() == QEvent::Hide && !event->spontaneous() && !m_pParent->isVisible() &&
        isVisible())
        destroyWindow();
    return QDialog::eventFilter(watched, event);
}

void CCompositePanelDlg::CreateModeless()
{
    // A window of the parent (it goes with it), without a caption, on top of
    // all windows.
    setParent(m_pParent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setModal(false);
    winId();
}

void CCompositePanelDlg::copyRectToCapture()
{
    if (!g_pView)
        return;
    const QRect r = frameGeometry();
    g_pView->m_rcCapture = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void CCompositePanelDlg::destroyWindow()
{
    hide();
    destroy();
}

void CCompositePanelDlg::OnOK()
{
    copyRectToCapture();
    destroyWindow();
}

void CCompositePanelDlg::OnCancel()
{
    if (g_pDoc) {
        g_pDoc->EndCompositeMode();
        g_pDoc->m_bComposite = 0;
    }
    if (g_pMainFrame)
        g_pMainFrame->m_nCompositeTool = 0;
    destroyWindow();
}

void CCompositePanelDlg::OnTestShot()
{
    hide();
    if (g_pView)
        g_pView->CaptureScreen();
    show();
}

void CCompositePanelDlg::mousePressEvent(QMouseEvent* event)
{
    // Dragged as if by a caption.
    if (event->button() == Qt::LeftButton) {
        dragging_ = true;
        dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
    }
    QDialog::mousePressEvent(event);
}

void CCompositePanelDlg::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging_ && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - dragOffset_);
    QDialog::mouseMoveEvent(event);
}

void CCompositePanelDlg::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        dragging_ = false;
        copyRectToCapture();
    }
    QDialog::mouseReleaseEvent(event);
}
