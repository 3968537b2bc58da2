#include "CCaptureRangeDlg.h"

#include "CDextrelView.h"

#include <QCloseEvent>
#include <QMoveEvent>
#include <QPushButton>

namespace {

// The window itself: reports moves and closes to its object.
class RangeWindow final : public QWidget {
public:
    explicit RangeWindow(CCaptureRangeDlg& owner) : QWidget(nullptr, Qt::Window), owner_(owner)
    {
        // A window of the capture, not of the program: closing the main
        // window ends the program with this one still up.
        setAttribute(Qt::WA_QuitOnClose, false);
        setWindowTitle(QString());
        resize(300, 240);
        auto* test = new QPushButton(QStringLiteral("試し撮り"), this);
        test->setObjectName(QStringLiteral("1230"));
        test->move(0, 0);
        auto* set = new QPushButton(QStringLiteral("範囲設定"), this);
        set->setObjectName(QStringLiteral("1232"));
        set->move(test->sizeHint().width(), 0);
        QObject::connect(test, &QPushButton::clicked, this, [this] { owner_.OnTestShot(); });
        QObject::connect(set, &QPushButton::clicked, this, [this] { owner_.OnSetRange(); });
    }

protected:
    void moveEvent(QMoveEvent* event) override
    {
        QWidget::moveEvent(event);
        owner_.OnMove();
    }
    void closeEvent(QCloseEvent* event) override
    {
        // Closing only hides the window; the object keeps it. The close is
        // not refused: the application's quit closes every window first and
        // stays running when one of them refuses.
        event->accept();
        owner_.OnCancel();
    }

private:
    CCaptureRangeDlg& owner_;
};

} // namespace

CCaptureRangeDlg::~CCaptureRangeDlg()
{
    delete window_.data();
}

bool CCaptureRangeDlg::Create()
{
    if (window_)
        return false;
    window_ = new RangeWindow(*this);
    window_->show();
    return true;
}

platform::Rect CCaptureRangeDlg::screenRect() const
{
    if (!window_)
        return {};
    const QRect g = window_->frameGeometry();
    return {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

void CCaptureRangeDlg::hideWindow()
{
    if (window_)
        window_->hide();
}

void CCaptureRangeDlg::showWindow()
{
    if (window_)
        window_->show();
}

void CCaptureRangeDlg::OnTestShot()
{
    if (m_pView)
        m_pView->OnTestCapture();
}

void CCaptureRangeDlg::OnSetRange()
{
    if (m_pView)
        m_pView->OnSetCaptureRange();
}

void CCaptureRangeDlg::OnMove()
{
    if (m_pView)
        m_pView->OnCaptureRangeMoved();
}

void CCaptureRangeDlg::OnCancel()
{
    hideWindow();
    if (m_pView)
        m_pView->OnCaptureRangeClosed();
}
