#include "CCompositeImageDlg.h"

#include "CDextrelDoc.h"
#include "CFwImage.h"
#include "CMainFrame.h"
#include "DialogUnits.h"
#include "MessageSink.h"
#include "QtDrawContext.h"
#include "ResourceIds.h"
#include "StringTable.h"
#include "TextFit.h"

#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>

#include <string>

namespace {

CFwImage* currentImage()
{
    return g_pDoc ? g_pDoc->m_pImage.get() : nullptr;
}

// The picture frame 1064: the background plane scaled to fit, from the
// top-left corner.
class PictureFrame final : public QFrame {
public:
    explicit PictureFrame(QWidget* parent) : QFrame(parent)
    {
        setObjectName(QStringLiteral("1064"));
        setFrameShape(QFrame::Box);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QFrame::paintEvent(event);
        CFwImage* image = currentImage();
        const QRect client = contentsRect();
        if (!image || image->IsBackEmpty() || client.isEmpty())
            return;
        const float zx = static_cast<float>(client.width()) / static_cast<float>(image->width);
        const float zy = static_cast<float>(client.height()) / static_cast<float>(image->height);
        const float scale = zy < zx ? zy : zx;
        QImage block(client.size(), QImage::Format_RGB32);
        block.fill(palette().window().color());
        platform::QImageDrawContext dc(block);
        image->DrawBack(dc, scale);
        QPainter painter(this);
        painter.drawImage(client.topLeft(), block);
    }
};

} // namespace

CCompositeImageDlg::CCompositeImageDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("合成画像の設定"));
    setFixedSize(dluX(280), dluY(160));
    m_wndPicture = new PictureFrame(this);
    m_wndPicture->setGeometry(dluX(7), dluY(7), dluX(180), dluY(125));
    m_wndList = new QListWidget(this);
    m_wndList->setObjectName(QStringLiteral("1199"));
    m_wndList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_wndList->setGeometry(dluX(195), dluY(7), dluX(78), dluY(100));
    auto* text = new QLabel(QStringLiteral("現在編集中の画像に合成する\n画像を選んでください。"), this);
    text->setGeometry(dluX(195), dluY(110), dluX(80), dluY(22));
    m_wndOk = new QPushButton(QStringLiteral("OK"), this);
    m_wndOk->setObjectName(QStringLiteral("1"));
    m_wndOk->setGeometry(dluX(160), dluY(139), dluX(50), dluY(14));
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("2"));
    cancel->setGeometry(dluX(220), dluY(139), dluX(50), dluY(14));
    connect(m_wndOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_wndList, &QListWidget::currentRowChanged, this, [this](int) {
        if (!settingRow_)
            OnSelchangeList();
    });
    OnInitDialog();
    fitTextControls(this);
}

void CCompositeImageDlg::OnInitDialog()
{
    settingRow_ = true;
    m_wndList->clear();
    for (int i = 0; g_pMainFrame && i < g_pMainFrame->GetListItemCount(); ++i) {
        m_wndList->insertItem(i, g_pMainFrame->GetListItemText(i));
        if (g_pMainFrame->IsListItemSelected(i)) {
            m_wndList->setCurrentRow(i);
            m_nCurrentRow = m_nChosenRow = i;
        }
    }
    settingRow_ = false;
    m_wndOk->setEnabled(false);
    // The first paint shows the current step.
    if (m_nChosenRow >= 0)
        loadStep(m_nChosenRow);
}

bool CCompositeImageDlg::loadStep(int row)
{
    CFwImage* image = currentImage();
    if (!image || !g_pDoc)
        return false;
    // A read takes the file's width and height for the whole picture: a step
    // of another size (the current step's, say, after a picture of another
    // shape replaced it without a step) is never read, so the picture keeps
    // the size of its planes whatever the dialog ends with.
    const std::string path = g_pDoc->MakeUndoFileName(row);
    if (CFwImage::ReadRawImageFileWidth(path.c_str()) == image->width &&
        CFwImage::ReadRawImageFileHeight(path.c_str()) == image->height &&
        image->ReadRawImageFileToBack(path.c_str()))
        return true;
    image->FreeBack();
    return false;
}

void CCompositeImageDlg::setListRow(int row)
{
    settingRow_ = true;
    if (row >= 0) {
        m_wndList->setCurrentRow(row);
    } else {
        m_wndList->setCurrentRow(-1);
        m_wndList->clearSelection();
    }
    settingRow_ = false;
}

void CCompositeImageDlg::OnSelchangeList()
{
    const int a = m_wndList->currentRow();
    // A step file that cannot be read is refused like one of another size:
    // the thumbnail and, after OK, the caller read it.
    if (a >= 0 && loadStep(a)) {
        m_nChosenRow = a;
        m_wndOk->setEnabled(m_nChosenRow != m_nCurrentRow);
        m_wndPicture->update();
        return;
    }
    platform::messageSink().message(platform::loadString(IDS_SIZE_DIFFERS_CANNOT_SELECT));
    setListRow(m_nChosenRow);
    // The thumbnail keeps showing the chosen step.
    if (m_nChosenRow >= 0)
        loadStep(m_nChosenRow);
    m_wndPicture->update();
}
