/*
 * Runs the two screen-capture modes and registers their commands. Loop capture grabs up to
 * kLoopFrameCount frames in one blocking loop: it pumps events between frames so the stop and
 * pause handlers can flip the view's flags, and it saves each frame as test000001.jpg,
 * test000002.jpg and so on in the document's frame folder, adding each name as the list's top row.
 * Timed capture is driven by a QTimer on the view that calls OnTimer(1). Each tick checks the stop
 * conditions, then saves a numbered frame into the capture folder and adds it to the photo
 * mosaic's frame list. The state is shared through g_pDoc, g_pView and g_pMainFrame. The update
 * handlers enable 開始 only once a range is set and a folder has been chosen, and disable every
 * timed command while the document is busy.
 */
#include "CaptureCommands.h"

#include "CCaptureRangeDlg.h"
#include "CCaptureSettingsDlg.h"
#include "CDextrelDoc.h"
#include "CDextrelView.h"
#include "CFwImage.h"
#include "CMainFrame.h"
#include "CommandTable.h"
#include "CustomFileDialog.h"
#include "DocumentUi.h"
#include "EffectRunner.h"
#include "FileAccess.h"
#include "MessageSink.h"
#include "ResourceIds.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

// Busy means an operation runs; the timed-capture handlers and update handlers refuse to act while
// it does.
bool docBusy()
{
    return g_pDoc && g_pDoc->m_bBusy != 0;
}

// The JPEG frame of the current image; false when no file was written.
bool saveFrame(const QString& path)
{
    return g_pDoc && g_pDoc->m_pImage && g_pDoc->m_pImage->SaveJpeg(path.toUtf8().constData());
}

// Row 0, so the newest frame is listed first; nothing happens when there is no frame.
void insertRowAtTop(const QString& text)
{
    if (g_pMainFrame)
        g_pMainFrame->InsertListItem(text, 0);
}

// Seconds from one time of day to a later one; a run that has passed
// midnight counts on into the next day.
int secondsBetween(const CaptureClock& from, const CaptureClock& to)
{
    // Example: from 23:59:50 to 00:00:10 gives ((0-23)*60+0-59)*60+10-50 = -86380, and adding
    // 86400 gives 20 seconds.
    const int seconds = ((to.hour - from.hour) * 60 + to.minute - from.minute) * 60 + to.second - from.second;
    return seconds < 0 ? seconds + 24 * 60 * 60 : seconds;
}

} // namespace

namespace capture {

QString frameFileName(const QString& prefix, int n)
{
    // The number is zero-padded to at least six digits: prefix "test" and n 1 give
    // "test000001.jpg".
    return prefix + QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')) + QStringLiteral(".jpg");
}

std::function<std::int64_t(const std::string&, int)>& diskSpaceQuery()
{
    // Kind 1 is the space available to this process, kind 2 the capacity, and any other kind the
    // free space. A query error gives -1. Values are clamped to INT64_MAX so the signed cast
    // cannot turn negative.
    static std::function<std::int64_t(const std::string&, int)> query = [](const std::string& folder, int kind) {
        std::error_code error;
        const std::filesystem::space_info info = std::filesystem::space(folder, error);
        if (error)
            return std::int64_t{-1};
        const std::uintmax_t bytes = kind == 1 ? info.available : kind == 2 ? info.capacity : info.free;
        return static_cast<std::int64_t>(std::min<std::uintmax_t>(bytes, INT64_MAX));
    };
    return query;
}

std::int64_t GetDiskSpace(const std::string& folder, int kind)
{
    // Kinds outside 1..3 give 0 without asking the file system, so 0 never means an error here.
    if (kind < 1 || kind > 3)
        return 0;
    return diskSpaceQuery()(folder, kind);
}

std::int64_t GetCaptureFolderFreeKB()
{
    if (!g_pDoc)
        return -1;
    const std::int64_t bytes = GetDiskSpace(g_pDoc->m_strCaptureFolder, 1);
    // A -1 error stays -1. Otherwise bytes become whole KB, e.g. 5368709120 bytes give 5242880 KB.
    return bytes < 0 ? -1 : bytes / 1024;
}

std::function<QString(QWidget*, const QString&)>& folderChooser()
{
    static std::function<QString(QWidget*, const QString&)> choose = [](QWidget* parent, const QString& title) {
        // With no parent given, the chooser is parented to the main frame.
        return chooseFolder(parent ? parent : g_pMainFrame, title);
    };
    return choose;
}

// ---- Loop capture -----------------------------------------------------------------

void OnLoopCaptureFrame()
{
    if (!g_pDoc || !g_pView)
        return;
    // The panel replaces any earlier one.
    documentUi().openCompositePanel();
    // Assigning a new CFwImage destroys the document's previous image before the view grabs the
    // screen.
    g_pDoc->m_pImage = std::make_unique<CFwImage>();
    g_pView->CaptureScreen();
}

void OnLoopCaptureStart()
{
    if (!g_pDoc || !g_pView)
        return;
    // A QPointer becomes null if the view is deleted during an event pump, which the check after
    // each step relies on.
    QPointer<CDextrelView> view = g_pView;
    // Both flags are cleared so a stop or pause left from an earlier run does not end or halt this
    // one at once.
    view->m_bLoopPaused = 0;
    view->m_bLoopStop = 0;
    // The frames are made lasting once, when the run ends (however it ends):
    // a sync per frame under disk load held the window for a minute.
    platform::BatchedSyncs frameSyncs;
    // n advances only after a frame is grabbed, so paused passes do not use up frames.
    for (int n = 0; n < kLoopFrameCount;) {
        if (view->m_bLoopPaused) {
            // Nothing to grab: wait for the next event (the resume or the stop).
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        } else {
            view->CaptureScreen();
            const QString name = frameFileName(QStringLiteral("test"), n + 1);
            if (g_pDoc) {
                // Only the save runs under the collecting guard; the list row and the event pump
                // stay outside it.
                const platform::BatchedSyncs::Collecting collecting(frameSyncs);
                saveFrame(QString::fromStdString(g_pDoc->m_strFrameFolder) + QLatin1Char('/') + name);
            }
            insertRowAtTop(name);
            // This pump is where clicks on 停止 and 一時停止 reach the flags between frames.
            QCoreApplication::processEvents();
            ++n;
        }
        // The window may have closed inside the pump.
        if (!view || !g_pDoc)
            return;
        // Checked after every pass, so a stop given while paused also ends the loop.
        if (view->m_bLoopStop)
            break;
    }
    // Set also after the last frame, so the run reads as stopped however it ended.
    view->m_bLoopStop = 1;
}

void OnLoopCaptureStop()
{
    if (g_pView)
        g_pView->m_bLoopStop = 1;
}

void OnLoopCapturePause()
{
    if (g_pView)
        g_pView->m_bLoopPaused = !g_pView->m_bLoopPaused;
}

// ---- Timed capture ----------------------------------------------------------------

void OnCaptureFolder()
{
    if (!g_pDoc)
        return;
    const QString chosen = folderChooser()(nullptr, QString::fromUtf8(kFolderBrowserTitle));
    // A cancelled chooser returns an empty string, which keeps the previous folder.
    if (!chosen.isEmpty())
        g_pDoc->m_strCaptureFolder = chosen.toStdString();
}

void OnCaptureRange()
{
    if (g_pView && !docBusy())
        g_pView->ShowCaptureRangeWindow();
}

void OnCaptureStart()
{
    if (g_pView && !docBusy())
        g_pView->StartCaptureTimer();
}

void OnCaptureStop()
{
    if (g_pView && !docBusy())
        g_pView->StopCaptureTimer();
}

void OnCapturePause()
{
    if (g_pView && !docBusy())
        g_pView->ToggleCapturePause();
}

void OnCaptureSettings()
{
    if (!g_pView || !g_pDoc || docBusy())
        return;
    CDextrelView& v = *g_pView;
    CCaptureSettingsDlg dialog;
    dialog.m_bFolderChosen = v.m_bCaptureFolderChosen;
    dialog.m_strFolder = QString::fromStdString(g_pDoc->m_strCaptureFolder);
    dialog.m_nInterval = v.m_nCaptureInterval;
    dialog.m_nStopMinutes = v.m_nStopMinutes;
    dialog.m_nStopCount = v.m_nStopCount;
    dialog.m_nStopFreeGB = v.m_nStopFreeGB;
    dialog.m_bStopByMinutes = v.m_bStopByMinutes;
    dialog.m_bStopByCount = v.m_bStopByCount;
    dialog.m_bStopByFreeDisk = v.m_bStopByFreeDisk;
    dialog.m_strPrefix = v.m_strCapturePrefix;
    // The dialog's modal loop can let the document or view go, so both are checked again before
    // any value is written back; a rejected dialog changes nothing.
    if (dialog.exec() != QDialog::Accepted || !g_pDoc || !g_pView)
        return;
    v.m_bCaptureFolderChosen = dialog.m_bFolderChosen;
    g_pDoc->m_strCaptureFolder = dialog.m_strFolder.toStdString();
    v.m_nCaptureInterval = dialog.m_nInterval;
    v.m_nStopMinutes = dialog.m_nStopMinutes;
    v.m_nStopCount = dialog.m_nStopCount;
    v.m_nStopFreeGB = dialog.m_nStopFreeGB;
    v.m_bStopByMinutes = dialog.m_bStopByMinutes;
    v.m_bStopByCount = dialog.m_bStopByCount;
    v.m_bStopByFreeDisk = dialog.m_bStopByFreeDisk;
    v.m_strCapturePrefix = dialog.m_strPrefix;
}

} // namespace capture

// ---- The view's timed capture --------------------------------------------------------

void CDextrelView::ShowCaptureRangeWindow()
{
    if (!m_pCaptureRangeDlg->Create())
        m_pCaptureRangeDlg->showWindow();
    // While set, the update handlers keep 範囲 and 開始 disabled.
    m_bRangeWindowShown = 1;
}

void CDextrelView::StartCaptureTimer()
{
    if (!m_pCaptureTimer) {
        // Made once and parented to the view; later starts reuse it.
        m_pCaptureTimer = new QTimer(this);
        connect(m_pCaptureTimer, &QTimer::timeout, this, [this] { OnTimer(1); });
    }
    // Milliseconds, at least 1: an interval of 0 runs at 1 ms.
    m_pCaptureTimer->start(std::max(m_nCaptureInterval, 1));
    // The baseline makes the count limit per run: with a count of 40 and a limit of 10, the run
    // stops once the count reaches 50.
    m_nCountAtStart = m_nCaptureCount;
    m_bFirstTick = 1;
    m_bCaptureRunning = 1;
    // m_bCaptureTimer marks the timer as active, which enables 停止 and 一時停止. m_bCaptureRunning
    // decides whether ticks take frames, and pausing clears only it.
    m_bCaptureTimer = 1;
    ResetCaptureClock();
}

void CDextrelView::StopCaptureTimer()
{
    if (m_pCaptureTimer)
        m_pCaptureTimer->stop();
    m_bCaptureRunning = 0;
    m_bCaptureTimer = 0;
}

void CDextrelView::ToggleCapturePause()
{
    // After a pause or resume, the next tick marks a new run start, so the minutes limit counts
    // from there.
    m_bFirstTick = 1;
    ResetCaptureClock();
    m_bCaptureRunning = !m_bCaptureRunning;
}

void CDextrelView::MarkCaptureStart()
{
    m_tmRunStart = captureTimeOfDay()();
}

void CDextrelView::OnTimer(int id)
{
    // The timer keeps firing while paused; those ticks return here and do nothing.
    if (id != 1 || !m_bCaptureRunning || !g_pDoc)
        return;
    if (m_bFirstTick) {
        ResetCaptureClock();
        MarkCaptureStart();
    }
    m_bFirstTick = 0;
    m_tmTickStart = captureTimeOfDay()();

    // The stop conditions, in this order; each stops the timer before its message.
    auto stopWith = [this](const char* text) {
        StopCaptureTimer();
        platform::messageSink().message(text);
    };
    // Counts frames taken since this start, using the baseline saved by StartCaptureTimer.
    if (m_bStopByCount && m_nCaptureCount >= m_nCountAtStart + m_nStopCount) {
        stopWith("コマ撮り枚数が指定枚数に達しました。処理を停止します。");
        return;
    }
    if (m_bStopByFreeDisk) {
        // A folder that cannot be asked (gone, unreadable) takes no frames
        // either: it counts as full.
        const std::int64_t freeKB = capture::GetCaptureFolderFreeKB();
        // GB are turned into KB by multiplying by 2^20. A limit of 2 GB stops once free space is
        // 2097152 KB or less.
        if (freeKB < 0 || static_cast<std::int64_t>(m_nStopFreeGB) * (std::int64_t{1} << 20) >= freeKB) {
            stopWith("ハードディスクの残存容量が設定値に達しました。処理を停止します。");
            return;
        }
    }
    // Measured from the run start to the end of the previous frame (m_tmLastTick), not to the
    // current time.
    if (m_bStopByMinutes && secondsBetween(m_tmRunStart, m_tmLastTick) >= m_nStopMinutes * 60) {
        stopWith("コマ撮り時間が指定時間に達しました。処理を停止します。");
        return;
    }

    CaptureScreen();
    ++m_nCaptureCount;
    const QString name = capture::frameFileName(m_strCapturePrefix, m_nCaptureCount);
    // A frame that was not written is not listed: the mosaic would place a
    // picture that does not exist. The capture stops, and the next start
    // takes the same number again.
    if (!saveFrame(QString::fromStdString(g_pDoc->m_strCaptureFolder) + QLatin1Char('/') + name)) {
        // The count is undone so the next start reuses the same number.
        --m_nCaptureCount;
        stopWith("コマ画像を保存できませんでした。処理を停止します。");
        return;
    }
    // The frame joins the photo mosaic's frame list, with its row where the
    // frame list has rows.
    const int entry = g_pDoc->AddPhotoMosaicFrame(g_pDoc->m_strCaptureFolder + "/" + name.toStdString());
    if (g_pMainFrame)
        g_pMainFrame->AddFrameListRow(entry);
    UpdateFitZoom();
    Invalidate(true);
    UpdateScrollSizes();

    m_tmLastTick = captureTimeOfDay()();
    const CaptureClock& s = m_tmTickStart;
    const CaptureClock& e = m_tmLastTick;
    // Hours are ignored. From 12:00:59.900 to 12:01:00.100 this gives (60-59)*1000 + 100-900 = 200
    // ms.
    const int took = ((e.minute - s.minute) * 60 + e.second - s.second) * 1000 + e.millisecond - s.millisecond;
    // The frame just taken is kept; only further ticks stop.
    if (took > m_nCaptureInterval)
        stopWith("処理が間に合いません。");
}

void CDextrelView::UpdateCaptureRangeUI(platform::CmdUI& ui) const
{
    // 範囲 is enabled only with no timer active and the range window not marked shown.
    ui.Enable(!m_bCaptureTimer && !m_bRangeWindowShown);
}

void CDextrelView::UpdateCaptureStartUI(platform::CmdUI& ui) const
{
    ui.Enable(!m_bRangeWindowShown && !m_bCaptureTimer && m_bCaptureRangeSet);
}

void CDextrelView::UpdateCaptureStopUI(platform::CmdUI& ui) const
{
    ui.Enable(m_bCaptureTimer != 0);
}

void CDextrelView::UpdateCapturePauseUI(platform::CmdUI& ui) const
{
    ui.Enable(m_bCaptureTimer != 0);
    // Checked while paused, that is while ticks take no frames.
    ui.SetCheck(m_bCaptureRunning == 0);
}

// ---- Registration ---------------------------------------------------------------------

void registerCaptureCommands(platform::CommandTable& commands)
{
    using platform::CmdUI;
    const struct {
        int id;
        const char* text;
        void (*handler)();
        // Each row binds a command id to its menu text, its handler and an optional view update
        // method.
        void (CDextrelView::*update)(CmdUI&) const;  // null: always enabled
    } rows[] = {
        {ID_LOOP_CAPTURE_FRAME, "ダミー", capture::OnLoopCaptureFrame, nullptr},
        {ID_LOOP_CAPTURE_START, "コマドリ開始", capture::OnLoopCaptureStart, nullptr},
        {ID_LOOP_CAPTURE_STOP, "停止", capture::OnLoopCaptureStop, nullptr},
        {ID_LOOP_CAPTURE_PAUSE, "一時停止", capture::OnLoopCapturePause, nullptr},
        {ID_CAPTURE_FOLDER, "作業用フォルダーの設定", capture::OnCaptureFolder, nullptr},
        {ID_CAPTURE_RANGE, "範囲", capture::OnCaptureRange, &CDextrelView::UpdateCaptureRangeUI},
        {ID_CAPTURE_START, "開始", capture::OnCaptureStart, &CDextrelView::UpdateCaptureStartUI},
        {ID_CAPTURE_STOP, "停止", capture::OnCaptureStop, &CDextrelView::UpdateCaptureStopUI},
        {ID_CAPTURE_PAUSE, "一時停止", capture::OnCapturePause, &CDextrelView::UpdateCapturePauseUI},
        {ID_CAPTURE_SETTINGS, "設定", capture::OnCaptureSettings, nullptr},
    };
    // If the effect program claims any of these ids, the whole table is skipped and no row is
    // registered.
    const std::vector<int> taken = effectProgram().ownUpdateIds();
    for (const auto& row : rows)
        if (std::find(taken.begin(), taken.end(), row.id) != taken.end())
            return;
    for (const auto& row : rows) {
        // An existing action keeps its text; only the handler and update are replaced.
        if (!commands.action(row.id))
            commands.add(row.id, QString::fromUtf8(row.text));
        commands.setHandler(row.id, row.handler);
        if (row.update)
            commands.setUpdate(row.id, [update = row.update, id = row.id](CmdUI& ui) {
                // With no view, the command is disabled.
                if (!g_pView) {
                    ui.Enable(false);
                    return;
                }
                (g_pView->*update)(ui);
                // After the view's own rule, a busy document disables every command, and 開始 also
                // needs a chosen folder.
                if (docBusy() || (id == ID_CAPTURE_START && !g_pView->m_bCaptureFolderChosen))
                    ui.Enable(false);
            });
    }
    // 設定: no timer, never while busy.
    commands.setUpdate(ID_CAPTURE_SETTINGS,
                       [](CmdUI& ui) { ui.Enable(g_pView && !g_pView->m_bCaptureTimer && !docBusy()); });
}
