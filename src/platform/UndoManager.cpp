#include "platform/UndoManager.h"

#include "platform/DispatchQueue.h"
#include "platform/LogCategory.h"
#include "platform/NotificationCenter.h"

#include <QtDebug>

#include <algorithm>

namespace orv {

const QString UndoManager::WillUndoChangeNotification = QStringLiteral("NSUndoManagerWillUndoChangeNotification");
const QString UndoManager::DidUndoChangeNotification = QStringLiteral("NSUndoManagerDidUndoChangeNotification");
const QString UndoManager::WillRedoChangeNotification = QStringLiteral("NSUndoManagerWillRedoChangeNotification");
const QString UndoManager::DidRedoChangeNotification = QStringLiteral("NSUndoManagerDidRedoChangeNotification");
const QString UndoManager::DidOpenUndoGroupNotification = QStringLiteral("NSUndoManagerDidOpenUndoGroupNotification");
const QString UndoManager::DidCloseUndoGroupNotification = QStringLiteral("NSUndoManagerDidCloseUndoGroupNotification");

// An entry is an action (with its target) or a nested group.
struct UndoManager::Group {
    struct Entry {
        const void* target = nullptr;
        std::function<void()> action;
        GroupPtr nested;
    };
    std::vector<Entry> entries;
    QString actionName;

    // Drops the target's actions, and nested groups left empty; true when nothing is left.
    bool removeTarget(const void* target)
    {
        entries.erase(
            std::remove_if(entries.begin(), entries.end(),
                           [target](Entry& entry) { return entry.nested ? entry.nested->removeTarget(target) : entry.target == target; }),
            entries.end());
        return entries.empty();
    }
};

UndoManager::UndoManager(NotificationCenter* center)
    : m_center(center ? center : &NotificationCenter::defaultCenter()), m_alive(std::make_shared<UndoManager*>(this))
{
}

UndoManager::~UndoManager() = default;

void UndoManager::registerUndo(const void* target, std::function<void()> action)
{
    if (m_disabled > 0 || !action)
        return;
    Group::Entry entry{target, std::move(action), nullptr};
    if (m_undoing || m_redoing) {
        m_collecting->entries.push_back(std::move(entry));
        return;
    }
    if (m_open.empty()) {
        if (!m_groupsByEvent) {
            qCWarning(orvPlatformLog, "UndoManager: action registered outside any undo group; it becomes a step of its own");
            auto group = std::make_shared<Group>();
            group->entries.push_back(std::move(entry));
            m_redoStack.clear();
            pushStep(m_undoStack, group);
            return;
        }
        beginUndoGrouping();
        m_automaticGroupOpen = true;
        scheduleAutomaticClose();
    }
    m_open.back()->entries.push_back(std::move(entry));
    m_redoStack.clear();
}

void UndoManager::setActionName(const QString& name)
{
    if (m_undoing || m_redoing)
        m_collecting->actionName = name;
    else if (!m_open.empty())
        m_open.front()->actionName = name;
    else if (!m_undoStack.empty())
        m_undoStack.back()->actionName = name;
}

QString UndoManager::undoActionName() const
{
    if (m_open.size() == 1 && !m_open.front()->entries.empty())
        return m_open.front()->actionName;
    return m_undoStack.empty() ? QString() : m_undoStack.back()->actionName;
}

QString UndoManager::redoActionName() const
{
    return m_redoStack.empty() ? QString() : m_redoStack.back()->actionName;
}

void UndoManager::beginUndoGrouping()
{
    m_open.push_back(std::make_shared<Group>());
    post(DidOpenUndoGroupNotification);
}

void UndoManager::endUndoGrouping()
{
    if (m_open.empty()) {
        qCWarning(orvPlatformLog, "UndoManager: endUndoGrouping without an open group");
        return;
    }
    GroupPtr group = m_open.back();
    m_open.pop_back();
    if (m_open.empty())
        m_automaticGroupOpen = false;
    if (!group->entries.empty()) {
        if (!m_open.empty())
            m_open.back()->entries.push_back(Group::Entry{nullptr, nullptr, group});
        else
            pushStep(m_undoStack, group);
    }
    post(DidCloseUndoGroupNotification);
}

bool UndoManager::canUndo() const
{
    return !m_undoStack.empty() || (m_open.size() == 1 && !m_open.front()->entries.empty());
}

bool UndoManager::canRedo() const
{
    return !m_redoStack.empty();
}

void UndoManager::undo()
{
    if (m_open.size() == 1 && m_automaticGroupOpen)
        endUndoGrouping();
    if (!m_open.empty()) {
        qCWarning(orvPlatformLog, "UndoManager: undo refused while an undo group is open");
        return;
    }
    if (m_undoStack.empty() || m_undoing || m_redoing)
        return;
    GroupPtr group = m_undoStack.back();
    m_undoStack.pop_back();
    post(WillUndoChangeNotification);
    replay(group, true);
    post(DidUndoChangeNotification);
}

void UndoManager::redo()
{
    if (!m_open.empty()) {
        qCWarning(orvPlatformLog, "UndoManager: redo refused while an undo group is open");
        return;
    }
    if (m_redoStack.empty() || m_undoing || m_redoing)
        return;
    GroupPtr group = m_redoStack.back();
    m_redoStack.pop_back();
    post(WillRedoChangeNotification);
    replay(group, false);
    post(DidRedoChangeNotification);
}

void UndoManager::replay(const GroupPtr& group, bool undoing)
{
    m_collecting = std::make_shared<Group>();
    m_collecting->actionName = group->actionName;
    (undoing ? m_undoing : m_redoing) = true;
    const std::function<void(const Group&)> run = [&run](const Group& g) {
        for (auto it = g.entries.rbegin(); it != g.entries.rend(); ++it) {
            if (it->nested)
                run(*it->nested);
            else
                it->action();
        }
    };
    run(*group);
    (undoing ? m_undoing : m_redoing) = false;
    GroupPtr collected = std::move(m_collecting);
    if (!collected->entries.empty())
        pushStep(undoing ? m_redoStack : m_undoStack, collected);
}

void UndoManager::pushStep(std::vector<GroupPtr>& stack, const GroupPtr& group)
{
    stack.push_back(group);
    trim(stack);
}

void UndoManager::trim(std::vector<GroupPtr>& stack) const
{
    if (m_levels > 0 && static_cast<int>(stack.size()) > m_levels)
        stack.erase(stack.begin(), stack.end() - m_levels);
}

void UndoManager::enableUndoRegistration()
{
    if (m_disabled == 0) {
        qCWarning(orvPlatformLog, "UndoManager: enableUndoRegistration without a matching disable");
        return;
    }
    --m_disabled;
}

void UndoManager::removeAllActions()
{
    m_undoStack.clear();
    m_redoStack.clear();
    m_open.clear();
    m_automaticGroupOpen = false;
}

void UndoManager::removeAllActionsWithTarget(const void* target)
{
    for (std::vector<GroupPtr>* stack : {&m_undoStack, &m_redoStack}) {
        stack->erase(std::remove_if(stack->begin(), stack->end(), [target](const GroupPtr& group) { return group->removeTarget(target); }),
                     stack->end());
    }
    for (const GroupPtr& group : m_open)
        group->removeTarget(target);
}

void UndoManager::setLevelsOfUndo(int levels)
{
    m_levels = std::max(0, levels);
    trim(m_undoStack);
    trim(m_redoStack);
}

void UndoManager::post(const QString& name) const
{
    m_center->post(Notification(name, this));
}

void UndoManager::scheduleAutomaticClose()
{
    if (m_closeScheduled)
        return;
    m_closeScheduled = true;
    std::weak_ptr<UndoManager*> alive = m_alive;
    DispatchQueue::main().async([alive] {
        std::shared_ptr<UndoManager*> manager = alive.lock();
        if (!manager)
            return;
        UndoManager& self = **manager;
        self.m_closeScheduled = false;
        if (self.m_automaticGroupOpen && self.m_open.size() == 1)
            self.endUndoGrouping();
    });
}

} // namespace orv
