#include "CProcessingDlg.h"

#include "CDextrelView.h"
#include "DialogUnits.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QWindow>

namespace {

QPushButton* makeButton(const QString& text, const char* id, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(id));
    // No default button: Enter must not press anything.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

CProcessingDlg::CProcessingDlg(CDextrelView* owner) : QDialog(nullptr), owner_(owner)
{
    // Caption, no system menu.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("処理中"));
    setModal(false);
    setFixedSize(dluX(187), dluY(92));
    m_wndStop = makeButton(QStringLiteral("中止"), "1248", this);
    m_wndStop->setGeometry(dluX(67), dluY(39), dluX(50), dluY(14));
    connect(m_wndStop, &QPushButton::clicked, this, [this] { OnStop(); });
    // OK and ｷｬﾝｾﾙ exist hidden and do nothing of their own.
    makeButton(QStringLiteral("OK"), "1", this)->hide();
    makeButton(QStringLiteral("ｷｬﾝｾﾙ"), "2", this)->hide();
}

void CProcessingDlg::Create()
{
    created_ = true;
    winId(); // the native window exists from here on
    if (owner_ && owner_->window() && owner_->window()->windowHandle() && windowHandle())
        windowHandle()->setTransientParent(owner_->window()->windowHandle());
    show();
}

void CProcessingDlg::OnStop()
{
    if (owner_)
        owner_->OnCancelProcessing();
    else
        hide();
}

void CProcessingDlg::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        OnStop();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        break;
    default:
        QDialog::keyPressEvent(event);
        return;
    }
    event->accept();
}

void CProcessingDlg::closeEvent(QCloseEvent* event)
{
    // Closing the window cancels, like 中止; the window is only hidden.
    event->ignore();
    OnStop();
}

void CProcessingDlg::reject()
{
    OnStop();
}
