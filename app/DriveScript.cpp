/*
 * Runs a test script against the running program when the GYO_DRIVE environment variable names a
 * folder holding a file called after the executable with .drive added. startDriveScript parses
 * that file into steps and hands them to a Driver parented to the application, which tries the
 * current step on a 10 ms single-shot timer. A step either finishes, and advance logs it and
 * schedules the next one, or asks to wait and is tried again until its time limit. Every finished
 * step goes to <name>.log in that folder; the first failure writes <name>.failed and ends the
 * process with exit code 3.
 */
#include "DriveScript.h"

#include "CDextrelApp.h"
#include "CDextrelView.h"
#include "CMainFrame.h"
#include "CommandTable.h"
#include "WorkFolder.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The delay before every tick, so a waiting step is tried again at most about a hundred times a
// second.
constexpr int kTickMs = 10;

// One script line: its 1-based number in the file, its trimmed text, the first word as verb and
// the remaining space-separated words as arguments.
struct Step {
    int line = 0;
    QString text;      // the line as written
    QString verb;
    QStringList args;
};

// A point on the main view as the script gives it.
struct ScriptPoint {
    double x = 0, y = 0;
    // Set when both coordinates end in %, which makes them fractions of the view's size rather
    // than picture coordinates.
    bool percent = false;
};

// Wait keeps the step current so the next tick tries it again; Done means advance has already
// moved on and scheduled the next tick.
enum class Outcome { Done, Wait };

// Thrown by any check during a step; tick catches it and fails the script with the reason.
struct StepFailure {
    QString reason;
};

// Reduces a menu or button text to what a script writes: everything from a tab on is dropped, &
// marks are removed and the rest trimmed, so "&Open...\tCtrl+O" becomes "Open...".
QString plainText(QString text)
{
    const int tab = text.indexOf(QLatin1Char('\t'));
    if (tab >= 0)
        text.truncate(tab);
    return text.remove(QLatin1Char('&')).trimmed();
}

class Driver final : public QObject {
public:
    Driver(CDextrelApp& app, QString folder, QString name, std::vector<Step> steps)
        : QObject(qApp), app_(app), folder_(std::move(folder)), name_(std::move(name)), steps_(std::move(steps))
    {
        // The value is in seconds: "60" gives 60000 ms, while an empty, non-numeric or
        // non-positive value keeps the 300000 ms default.
        const QString timeout = qEnvironmentVariable("GYO_DRIVE_TIMEOUT");
        if (!timeout.isEmpty() && timeout.toInt() > 0)
            timeoutMs_ = 1000LL * timeout.toInt();
        log(QStringLiteral("ready"));
        // The first tick is only queued, so the script starts once the event loop runs.
        schedule();
    }

private:
    void schedule() { QTimer::singleShot(kTickMs, this, [this] { tick(); }); }

    void tick()
    {
        // Past the last step no new tick is scheduled and the driver stays idle.
        if (next_ >= steps_.size())
            return;
        const Step& step = steps_[next_];
        // The step's clock restarts only when a new step becomes current, so all tries of one step
        // share one elapsed time, used by the timeout and by pause.
        if (!started_.isValid() || startedStep_ != next_) {
            started_.start();
            startedStep_ = next_;
        }
        try {
            // below_ takes the depth before this tick's own Running guard adds one, so it counts
            // actions of earlier ticks still on the stack, such as a command whose modal dialog
            // runs a nested event loop.
            below_ = running_;
            const Running running(running_);
            if (run(step) == Outcome::Wait) {
                // Steps whose verb starts with await- get four times the limit, 1200000 ms with
                // the default; fail never returns, so the schedule after it is reached only while
                // time remains.
                const qint64 limit = step.verb.startsWith(QLatin1String("await-")) ? 4 * timeoutMs_ : timeoutMs_;
                if (started_.elapsed() > limit)
                    fail(step, QStringLiteral("timed out") + waitingFor());
                schedule();
            }
        } catch (const StepFailure& f) {
            fail(step, f.reason);
        }
    }

    // What a waiting step is held up by, for the failure text.
    QString waitingFor() const
    {
        // An open pop-up is named with its items, greyed ones marked, so the failure text shows
        // what the step was held up by.
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            QStringList items;
            for (QAction* action : menu->actions())
                if (!action->isSeparator())
                    items << plainText(action->text()) + (action->isEnabled() ? QString() : QStringLiteral(" (greyed)"));
            return QStringLiteral(" (a pop-up menu is open: ") + items.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        if (QWidget* modal = QApplication::activeModalWidget())
            return QStringLiteral(" (a dialog is open: ") + modal->windowTitle() + QLatin1Char(')');
        if (frame() && !frame()->isEnabled())
            return QStringLiteral(" (the window stays disabled)");
        return QString();
    }

    // Marks the step done and lets the next one start; the action runs after,
    // so a step that opens a modal dialog leaves the next step free to answer it.
    void advance(const Step& step, const QString& note = QString())
    {
        log(note.isEmpty() ? step.text : step.text + QStringLiteral(" @ ") + note);
        ++next_;
        schedule();
    }

    // Counts the actions still running below the current tick: a step that
    // needs the program idle waits until the step before it has returned
    // (opening a photo pumps messages, and the next tick comes in between).
    struct Running {
        explicit Running(int& depth) : depth_(depth) { ++depth_; }
        ~Running() { --depth_; }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;
        int& depth_;
    };

    // Reports on stderr and into <name>.failed, replacing any earlier one, then flushes every
    // stream and leaves with _Exit(3), which runs no destructors or exit handlers.
    [[noreturn]] void fail(const Step& step, const QString& reason)
    {
        const QString text =
            QStringLiteral("%1: line %2 \"%3\": %4").arg(name_).arg(step.line).arg(step.text, reason);
        std::fprintf(stderr, "drive: %s\n", text.toUtf8().constData());
        QFile file(QDir(folder_).filePath(name_ + QStringLiteral(".failed")));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(text.toUtf8() + '\n');
        file.close();
        std::fflush(nullptr);
        std::_Exit(3);
    }

    // Each line is appended with the milliseconds since the epoch in front; the file is opened per
    // line, and when it cannot be opened the line is dropped.
    void log(const QString& line) const
    {
        QFile file(QDir(folder_).filePath(name_ + QStringLiteral(".log")));
        if (file.open(QIODevice::WriteOnly | QIODevice::Append))
            file.write(QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + ' ' + line.toUtf8() + '\n');
    }

    CMainFrame* frame() const { return app_.mainWindow(); }

    // True when the action sits in any menu under the frame's menu bar; menu uses it to prefer
    // menu bar commands over others with the same text.
    bool inMenuBar(QAction* action) const
    {
        for (QMenu* menu : frame()->menuBar()->findChildren<QMenu*>())
            if (menu->actions().contains(action))
                return true;
        return false;
    }

    // Idle: the frame enabled, no wait cursor, no pop-up and no dialog. An
    // open message box nobody expects fails the step.
    bool idle() const
    {
        QWidget* modal = QApplication::activeModalWidget();
        // An open message box fails the step instead of counting as busy: steps that need idle
        // cannot answer it, only answer can.
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            throw StepFailure{QStringLiteral("unexpected message: ") + box->text()};
        // Idle also needs below_ at zero, so no earlier step's action may still be running
        // underneath this tick.
        return below_ == 0 && !modal && !QApplication::activePopupWidget() && !QApplication::overrideCursor() &&
               frame() && frame()->isEnabled();
    }

    // The argument count must match exactly; extra words fail just as missing ones do.
    void need(const Step& step, qsizetype count) const
    {
        if (step.args.size() != count)
            throw StepFailure{QStringLiteral("expects %1 argument(s)").arg(count)};
    }

    static double number(const QString& token)
    {
        bool ok = false;
        const double v = token.toDouble(&ok);
        if (!ok)
            throw StepFailure{QStringLiteral("not a number: ") + token};
        return v;
    }

    static ScriptPoint point(const QString& x, const QString& y)
    {
        ScriptPoint p;
        p.percent = x.endsWith(QLatin1Char('%'));
        // Both coordinates must be percentages or neither; "50% 20" fails as a mixed point.
        if (p.percent != y.endsWith(QLatin1Char('%')))
            throw StepFailure{QStringLiteral("mixed point: ") + x + QLatin1Char(' ') + y};
        p.x = number(p.percent ? x.chopped(1) : x);
        p.y = number(p.percent ? y.chopped(1) : y);
        return p;
    }

    static QString where(QPoint c) { return QStringLiteral("%1,%2").arg(c.x()).arg(c.y()); }

    static QWidget* viewport()
    {
        if (!g_pView)
            throw StepFailure{QStringLiteral("no main view")};
        return g_pView->viewport();
    }

    // The view's client coordinates of a script point.
    static QPoint client(const ScriptPoint& p)
    {
        QWidget* area = viewport();
        // Percentages scale the viewport size: 25% of an 800-pixel-wide view gives client x 200.
        if (p.percent)
            return {static_cast<int>(std::lround(area->width() * p.x / 100.0)),
                    static_cast<int>(std::lround(area->height() * p.y / 100.0))};
        // Otherwise the point is in picture coordinates: x 100 at zoom 2 with a horizontal scroll
        // of 50 lands at client x 150.
        const QPoint scroll = g_pView->GetScrollPosition();
        const double zoom = g_pView->m_fZoom;
        const QPoint c(static_cast<int>(std::lround(p.x * zoom - scroll.x())),
                       static_cast<int>(std::lround(p.y * zoom - scroll.y())));
        // A point that lands outside the visible area fails at once rather than waiting.
        if (!area->rect().contains(c))
            throw StepFailure{QStringLiteral("the point lies outside the view (%1, %2)").arg(c.x()).arg(c.y())};
        return c;
    }

    // Where the window system delivers input for a point of a widget: its
    // top-level window, which finds the widget under the pointer and keeps
    // the grab.
    struct Delivery {
        QWindow* window;
        QPointF inWindow, global;
    };
    static Delivery delivery(QWidget* target, QPoint local)
    {
        QWidget* top = target->window();
        QWindow* window = top->windowHandle();
        if (!window)
            throw StepFailure{QStringLiteral("the window has no native window")};
        // The position is given both relative to the top-level widget and on the screen, as the
        // event needs both.
        return {window, QPointF(target->mapTo(top, local)), QPointF(target->mapToGlobal(local))};
    }

    static void mouse(QWidget* target, QEvent::Type type, QPoint local, Qt::MouseButton button,
                      Qt::MouseButtons buttons)
    {
        const Delivery d = delivery(target, local);
        // The local position is in window coordinates because the event goes to the native window,
        // from which Qt routes it to the widget under the point.
        QMouseEvent event(type, d.inWindow, d.inWindow, d.global, button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(d.window, &event);
    }

    static void wheel(QWidget* target, QPoint local, int delta)
    {
        const Delivery d = delivery(target, local);
        // A vertical wheel turn of delta angle units with no pixel delta; 120 units is one notch
        // of a usual mouse wheel.
        QWheelEvent event(d.inWindow, d.global, QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(d.window, &event);
    }

    // The command, once its update handler enables it, as a menu pick.
    Outcome pick(const Step& step, int id)
    {
        platform::CommandTable& commands = frame()->commands();
        // A disabled command is waited for, not failed, since its update handler may enable it
        // once the program catches up.
        if (!commands.update(id).enabled)
            return Outcome::Wait;
        // advance schedules the next tick before execute runs, so when the command opens a modal
        // dialog the dialog's nested loop still runs the following step.
        advance(step);
        commands.execute(id);
        return Outcome::Done;
    }

    Outcome run(const Step& step)
    {
        const QString& v = step.verb;
        const QStringList& a = step.args;
        if (v == QLatin1String("menu")) {
            if (a.isEmpty())
                throw StepFailure{QStringLiteral("expects a menu text")};
            if (!idle())
                return Outcome::Wait;
            const QString wanted = a.join(QLatin1Char(' '));
            platform::CommandTable& commands = frame()->commands();
            // The menu bar's command first, when two commands share a text.
            int id = 0;
            // The first matching action is kept unless a later one lies in the menu bar; each
            // action's data holds its command id.
            for (QAction* action : commands.findChildren<QAction*>())
                if (plainText(action->text()) == wanted && (id == 0 || inMenuBar(action)))
                    id = action->data().toInt();
            if (id == 0)
                throw StepFailure{QStringLiteral("no command with that text")};
            return pick(step, id);
        }
        if (v == QLatin1String("command")) {
            need(step, 1);
            if (!idle())
                return Outcome::Wait;
            const int id = static_cast<int>(number(a[0]));
            if (!frame()->commands().action(id))
                throw StepFailure{QStringLiteral("no command with that number")};
            return pick(step, id);
        }
        if (v == QLatin1String("dblclick") || v == QLatin1String("rclick")) {
            need(step, 2);
            // The point is converted before the idle check, so a point outside the view fails even
            // while the program is busy.
            const QPoint c = client(point(a[0], a[1]));
            if (!idle())
                return Outcome::Wait;
            QWidget* area = viewport();
            advance(step, where(c));
            // A move comes first, so the view sees the pointer arrive before the button goes down.
            mouse(area, QEvent::MouseMove, c, Qt::NoButton, Qt::NoButton);
            if (v == QLatin1String("rclick")) {
                mouse(area, QEvent::MouseButtonPress, c, Qt::RightButton, Qt::RightButton);
                mouse(area, QEvent::MouseButtonRelease, c, Qt::RightButton, Qt::NoButton);
            } else {
                // Press, release, double-click and release is the order in which Qt delivers a
                // real double click.
                mouse(area, QEvent::MouseButtonPress, c, Qt::LeftButton, Qt::LeftButton);
                mouse(area, QEvent::MouseButtonRelease, c, Qt::LeftButton, Qt::NoButton);
                mouse(area, QEvent::MouseButtonDblClick, c, Qt::LeftButton, Qt::LeftButton);
                mouse(area, QEvent::MouseButtonRelease, c, Qt::LeftButton, Qt::NoButton);
            }
            return Outcome::Done;
        }
        if (v == QLatin1String("drag")) {
            need(step, 4);
            const QPoint from = client(point(a[0], a[1])), to = client(point(a[2], a[3]));
            if (!idle())
                return Outcome::Wait;
            QWidget* area = viewport();
            advance(step, where(from) + QLatin1Char(' ') + where(to));
            mouse(area, QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
            mouse(area, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
            constexpr int kMoves = 8;
            for (int k = 1; k <= kMoves; ++k) {
                // Eight even moves with the button held: from (0,0) to (80,40) the first goes to
                // (10,5) and the last to (80,40).
                const QPoint at = from + (to - from) * k / kMoves;
                mouse(area, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
            }
            mouse(area, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
            return Outcome::Done;
        }
        if (v == QLatin1String("wheel")) {
            need(step, 3);
            const int delta = static_cast<int>(number(a[0]));
            const QPoint c = client(point(a[1], a[2]));
            if (!idle())
                return Outcome::Wait;
            QWidget* area = viewport();
            advance(step, where(c));
            mouse(area, QEvent::MouseMove, c, Qt::NoButton, Qt::NoButton);
            wheel(area, c, delta);
            return Outcome::Done;
        }
        if (v == QLatin1String("popup")) {
            // Waits for a pop-up menu, such as one opened by rclick; the arguments joined by
            // spaces name its item.
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return Outcome::Wait;
            const QString wanted = a.join(QLatin1Char(' '));
            QAction* hit = nullptr;
            // The last item with that text wins; a greyed item is waited for rather than failed.
            for (QAction* action : menu->actions())
                if (plainText(action->text()) == wanted)
                    hit = action;
            if (!hit)
                throw StepFailure{QStringLiteral("the pop-up menu has no such item")};
            if (!hit->isEnabled())
                return Outcome::Wait;
            // The item is clicked at its centre with mouse events sent to the menu itself, so the
            // menu closes and triggers as it does for a user.
            const QPoint c = menu->actionGeometry(hit).center();
            advance(step);
            mouse(menu, QEvent::MouseMove, c, Qt::NoButton, Qt::NoButton);
            mouse(menu, QEvent::MouseButtonPress, c, Qt::LeftButton, Qt::LeftButton);
            mouse(menu, QEvent::MouseButtonRelease, c, Qt::LeftButton, Qt::NoButton);
            return Outcome::Done;
        }
        if (v == QLatin1String("accept")) {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return Outcome::Wait;
            if (auto* box = qobject_cast<QMessageBox*>(dialog))
                throw StepFailure{QStringLiteral("unexpected message: ") + box->text()};
            QPushButton* button = nullptr;
            // A visible button reading OK wins; failing that, the first visible default button is
            // used.
            for (QPushButton* b : dialog->findChildren<QPushButton*>())
                if (b->isVisible() && (plainText(b->text()) == QLatin1String("OK") || (!button && b->isDefault())))
                    button = b;
            if (!button)
                throw StepFailure{QStringLiteral("the dialog has no OK button")};
            advance(step);
            button->click();
            return Outcome::Done;
        }
        if (v == QLatin1String("answer")) {
            need(step, 1);
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return Outcome::Wait;
            for (QAbstractButton* b : box->buttons())
                if (plainText(b->text()) == a[0]) {
                    advance(step);
                    b->click();
                    return Outcome::Done;
                }
            throw StepFailure{QStringLiteral("the question has no button ") + a[0]};
        }
        if (v == QLatin1String("file")) {
            need(step, 1);
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return Outcome::Wait;
            // A relative name is taken from the script folder, not from the program's current
            // folder.
            const QString path = QDir(folder_).absoluteFilePath(a[0]);
            // Typed into the name field, as a user does: selectFile leaves a
            // focused name field alone.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!name)
                throw StepFailure{QStringLiteral("the file dialog has no name field")};
            advance(step);
            name->setText(path);
            static_cast<QDialog*>(dialog)->accept();  // the file dialog checks the name as its OK does
            return Outcome::Done;
        }
        if (v == QLatin1String("snapshot")) {
            need(step, 1);
            if (!idle())
                return Outcome::Wait;
            // snapshot runs before advance, so a failed copy or write is reported against this
            // step.
            snapshot(a[0]);
            advance(step);
            return Outcome::Done;
        }
        if (v == QLatin1String("screenshot")) {
            need(step, 1);
            if (!idle())
                return Outcome::Wait;
            // The frame's own contents, grabbed as a widget, go to <name>.png in the script
            // folder.
            const QString path = QDir(folder_).absoluteFilePath(a[0] + QStringLiteral(".png"));
            if (!frame()->grab().save(path))
                throw StepFailure{QStringLiteral("cannot write ") + path};
            advance(step);
            return Outcome::Done;
        }
        if (v == QLatin1String("await-minimised")) {
            // The await- steps need no idle program, so they can watch the window while a step is
            // still busy.
            if (!frame() || !frame()->isMinimized())
                return Outcome::Wait;
            advance(step);
            return Outcome::Done;
        }
        if (v == QLatin1String("await-restored")) {
            if (!frame() || !frame()->isVisible() || frame()->isMinimized())
                return Outcome::Wait;
            advance(step);
            return Outcome::Done;
        }
        if (v == QLatin1String("await-window")) {
            // A shown window of the program's own other than the frame, by its
            // title; with a name, its picture goes to <name>.png.
            if (a.isEmpty() || a.size() > 2)
                throw StepFailure{QStringLiteral("expects a title and optionally a name")};
            QWidget* shown = nullptr;
            // The last visible top-level widget with exactly that title is used; the frame itself
            // is left out.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w != frame() && w->isVisible() && w->windowTitle() == a[0])
                    shown = w;
            if (!shown)
                return Outcome::Wait;
            if (a.size() == 2 && !shown->grab().save(QDir(folder_).absoluteFilePath(a[1] + QStringLiteral(".png"))))
                throw StepFailure{QStringLiteral("cannot write ") + a[1] + QStringLiteral(".png")};
            advance(step);
            return Outcome::Done;
        }
        if (v == QLatin1String("await-file")) {
            need(step, 1);
            // Relative to the script folder; waits until anything exists at that path.
            if (!QFileInfo::exists(QDir(folder_).absoluteFilePath(a[0])))
                return Outcome::Wait;
            advance(step);
            return Outcome::Done;
        }
        if (v == QLatin1String("pause")) {
            need(step, 1);
            // Milliseconds since the step first became current, so "pause 500" holds for at least
            // 500 ms.
            if (started_.elapsed() < static_cast<qint64>(number(a[0])))
                return Outcome::Wait;
            advance(step);
            return Outcome::Done;
        }
        if (v == QLatin1String("close")) {
            if (!idle())
                return Outcome::Wait;
            // advance first, so that when close asks about a changed document, the next step is
            // free to answer.
            advance(step);
            frame()->close();
            return Outcome::Done;
        }
        // Any other verb fails on its first try.
        throw StepFailure{QStringLiteral("unknown step")};
    }

    // The work folder's files into <name>/, the list box into <name>.txt.
    void snapshot(const QString& name) const
    {
        QDir target(QDir(folder_).absoluteFilePath(name));
        // removeRecursively also succeeds when the folder does not exist yet, so a new name works
        // and an old snapshot of the same name is replaced.
        if (!target.removeRecursively() || !QDir().mkpath(target.path()))
            throw StepFailure{QStringLiteral("cannot make ") + target.path()};
        const QDir work(QString::fromStdString(platform::workFolderPath()));
        // Only plain files of the work folder are copied; subfolders are skipped.
        for (const QFileInfo& file : work.entryInfoList(QDir::Files))
            if (!QFile::copy(file.filePath(), target.filePath(file.fileName())))
                throw StepFailure{QStringLiteral("cannot copy ") + file.filePath()};
        QFile list(QDir(folder_).absoluteFilePath(name + QStringLiteral(".txt")));
        if (!list.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw StepFailure{QStringLiteral("cannot write ") + list.fileName()};
        QTextStream out(&list);
        // Each row's text, then the current row index, which is -1 when no row is current.
        if (QListWidget* rows = frame()->listBox()) {
            for (int i = 0; i < rows->count(); ++i)
                out << "row: " << rows->item(i)->text() << '\n';
            out << "selected: " << rows->currentRow() << '\n';
        }
    }

    CDextrelApp& app_;
    const QString folder_, name_;
    const std::vector<Step> steps_;
    std::size_t next_ = 0;
    int running_ = 0;  // steps on the stack
    int below_ = 0;    // of them, below the current one
    std::size_t startedStep_ = 0;
    QElapsedTimer started_;
    // The limit per step in milliseconds, five minutes unless GYO_DRIVE_TIMEOUT sets it.
    qint64 timeoutMs_ = 300'000;
};

} // namespace

void startDriveScript(CDextrelApp& app)
{
    // Without the variable, or without a readable .drive file for this executable, no driver is
    // made.
    const QString folder = qEnvironmentVariable("GYO_DRIVE");
    if (folder.isEmpty())
        return;
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QFile file(QDir(folder).filePath(name + QStringLiteral(".drive")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    std::vector<Step> steps;
    int line = 0;
    QTextStream in(&file);
    while (!in.atEnd()) {
        // Lines are trimmed; blank lines and those starting with # are skipped but still counted,
        // so step.line matches the line in the file.
        const QString text = in.readLine().trimmed();
        ++line;
        if (text.isEmpty() || text.startsWith(QLatin1Char('#')))
            continue;
        Step step;
        step.line = line;
        step.text = text;
        // Words are split on single spaces with empty parts dropped, so a run of spaces separates
        // like one.
        step.args = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        step.verb = step.args.takeFirst();
        steps.push_back(std::move(step));
    }
    // The driver's parent is the application object, which deletes it; its constructor queues the
    // first tick, so nothing else needs to keep it.
    new Driver(app, folder, name, std::move(steps));
}
