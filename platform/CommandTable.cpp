/*
 * Keeps one QAction per command id and decides through update whether it is enabled and checked. A
 * command starts enabled only when it has a handler, and its update callback may then change that.
 * Menus refresh their commands just before showing and the idle timer refreshes all of them.
 * Triggered actions go through execute, which runs update before the handler. Each action carries
 * its id as data, which is how watchMenu finds the command.
 */
#include "CommandTable.h"

#include "MessageSink.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

#include <new>

namespace platform {

CommandTable::CommandTable(QObject* parent) : QObject(parent)
{
    connect(&idle_, &QTimer::timeout, this, &CommandTable::updateAll);
}

CommandTable::~CommandTable() = default;

QAction* CommandTable::add(int id, const QString& text)
{
    Entry& e = entries_[id];
    if (!e.action) {
        // An action starts disabled, and the first update enables it only when a handler is set.
        e.action = new QAction(text.isEmpty() ? QString::number(id) : text, this);
        e.action->setData(id);
        e.action->setToolTip(e.action->text());
        e.action->setEnabled(false);
        // A menu pick or shortcut goes through execute, so the update callback is checked before
        // the handler runs.
        connect(e.action, &QAction::triggered, this, [this, id] { execute(id); });
    } else if (!text.isEmpty()) {
        // setText calls add with empty text, so this branch does not run again from there.
        setText(id, text);
    }
    return e.action;
}

void CommandTable::setText(int id, const QString& text)
{
    QAction* a = add(id);
    a->setText(text);
    a->setToolTip(text);
}

void CommandTable::setHandler(int id, std::function<void()> handler)
{
    add(id);
    entries_[id].handler = std::move(handler);
    update(id);
}

void CommandTable::setUpdate(int id, std::function<void(CmdUI&)> update)
{
    add(id);
    entries_[id].update = std::move(update);
    this->update(id);
}

void CommandTable::setShortcut(int id, const QKeySequence& keys)
{
    QAction* a = add(id);
    a->setShortcut(keys);
    a->setShortcutContext(Qt::WindowShortcut);
}

QAction* CommandTable::action(int id) const
{
    auto it = entries_.find(id);
    return it == entries_.end() ? nullptr : it->second.action;
}

bool CommandTable::hasHandler(int id) const
{
    auto it = entries_.find(id);
    return it != entries_.end() && it->second.handler;
}

bool CommandTable::hasUpdate(int id) const
{
    auto it = entries_.find(id);
    return it != entries_.end() && it->second.update;
}

CmdUI CommandTable::update(int id)
{
    CmdUI ui;
    ui.id = id;
    auto it = entries_.find(id);
    if (it == entries_.end())
        return ui;
    Entry& e = it->second;
    // For example, a command with a handler whose callback calls Enable(false) ends disabled. A
    // command without a handler starts disabled, and execute refuses it even if the callback
    // enables it.
    ui.enabled = static_cast<bool>(e.handler);
    if (e.update)
        e.update(ui);
    // A callback that never calls SetCheck leaves the action's checkable state as it was.
    if (ui.checkSet) {
        e.action->setCheckable(true);
        e.action->setChecked(ui.checked);
    }
    e.action->setEnabled(ui.enabled);
    return ui;
}

void CommandTable::updateAll()
{
    for (auto& [id, e] : entries_)
        update(id);
}

void CommandTable::watchMenu(QMenu* menu)
{
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        // Actions with no data, such as separators, are skipped.
        for (QAction* a : menu->actions())
            if (a->data().isValid())
                update(a->data().toInt());
    });
}

void CommandTable::startIdleUpdates(int intervalMs)
{
    idle_.start(intervalMs);
}

bool CommandTable::execute(int id)
{
    auto it = entries_.find(id);
    if (it == entries_.end())
        return false;
    // The action is refreshed first, so a command whose callback now disables it returns false
    // without calling the handler.
    if (!update(id).enabled || !it->second.handler)
        return false;
    // Copied: a handler may replace its own entry.
    const std::function<void()> handler = it->second.handler;
    // The QPointer becomes null if the handler deletes this table, so no deferred update is
    // scheduled on a destroyed object.
    const QPointer<CommandTable> self(this);
    try {
        handler();
    } catch (const std::bad_alloc&) {
        // The command's guards have put back what it changed (picture,
        // history, frame, cursor) while the failure came here.
        messageSink().message(kOutOfMemoryText);
    }
    // The bars follow at the next turn of the event loop, as after any
    // message, not only at the next idle tick. The handler may have ended
    // the window that owns this table.
    if (self)
        QTimer::singleShot(0, this, &CommandTable::updateAll);
    return true;
}

} // namespace platform
