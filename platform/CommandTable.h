// The command table of a program: one QAction per numeric command id, a
// handler and an update callback. Update callbacks run when a menu is about to
// show and on idle (a short timer), so tool bars and shortcuts follow the
// program's state. A command without a handler shows disabled.
#pragma once

#include <QKeySequence>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <map>

class QAction;
class QMenu;
class QWidget;

namespace platform {

// What an update callback may change on its command.
struct CmdUI {
    int id = 0;
    bool enabled = true;
    bool checked = false;
    bool checkSet = false;  // the callback gave a check state
    void Enable(bool enable = true) { enabled = enable; }
    void SetCheck(int check = 1)
    {
        checked = check != 0;
        checkSet = true;
    }
};

class CommandTable final : public QObject {
    Q_OBJECT
public:
    explicit CommandTable(QObject* parent = nullptr);
    ~CommandTable() override;

    // The action of a command, made on first use with the given text (the id
    // in decimal when the text is empty). The text also serves as tool tip.
    QAction* add(int id, const QString& text = QString());
    void setText(int id, const QString& text);
    void setHandler(int id, std::function<void()> handler);
    void setUpdate(int id, std::function<void(CmdUI&)> update);
    void setShortcut(int id, const QKeySequence& keys);
    // nullptr when the id has no action.
    QAction* action(int id) const;
    bool hasHandler(int id) const;
    bool hasUpdate(int id) const;

    // Runs the update callback of one command / of every command.
    CmdUI update(int id);
    void updateAll();
    // Updates the commands of the menu's actions whenever it is about to show.
    void watchMenu(QMenu* menu);
    // Runs updateAll every intervalMs while the event loop is idle enough to
    // fire timers.
    void startIdleUpdates(int intervalMs = 200);
    void stopIdleUpdates() { idle_.stop(); }

    // Runs the command as a menu pick does: update first, then the handler
    // when the command is enabled. False when it did not run. A handler that
    // runs out of memory (std::bad_alloc) ends with kOutOfMemoryText.
    bool execute(int id);

private:
    struct Entry {
        QAction* action = nullptr;
        std::function<void()> handler;
        std::function<void(CmdUI&)> update;
    };
    std::map<int, Entry> entries_;
    QTimer idle_;
};

} // namespace platform
