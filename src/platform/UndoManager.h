#pragma once
// Records undo actions in groups and replays them: undoing a group runs its actions last
// first, and whatever they register while undoing becomes the matching redo group (and the
// other way round). Groups nest; a nested group is undone as part of its outer group.
// With groupsByEvent (the default) a registration outside any group opens one that closes when
// control returns to the main event loop, so one user event makes one undo step.
// Used from one thread (the main thread for documents); not thread-safe.

#include "platform/ORVPlatformExport.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace orv {

class NotificationCenter;

class ORV_PLATFORM_EXPORT UndoManager {
public:
    static const QString WillUndoChangeNotification; // "NSUndoManagerWillUndoChangeNotification"
    static const QString DidUndoChangeNotification; // "NSUndoManagerDidUndoChangeNotification"
    static const QString WillRedoChangeNotification; // "NSUndoManagerWillRedoChangeNotification"
    static const QString DidRedoChangeNotification; // "NSUndoManagerDidRedoChangeNotification"
    static const QString DidOpenUndoGroupNotification; // "NSUndoManagerDidOpenUndoGroupNotification"
    static const QString DidCloseUndoGroupNotification; // "NSUndoManagerDidCloseUndoGroupNotification"

    // Notifications go to `center` (the default centre when null), with this manager as sender.
    explicit UndoManager(NotificationCenter* center = nullptr);
    ~UndoManager();
    UndoManager(const UndoManager&) = delete;
    UndoManager& operator=(const UndoManager&) = delete;

    // `target` identifies the object the action belongs to, for removeAllActionsWithTarget.
    void registerUndo(const void* target, std::function<void()> action);
    void setActionName(const QString& name);
    QString undoActionName() const;
    QString redoActionName() const;

    void beginUndoGrouping();
    void endUndoGrouping();
    int groupingLevel() const { return static_cast<int>(m_open.size()); }
    bool groupsByEvent() const { return m_groupsByEvent; }
    void setGroupsByEvent(bool groupsByEvent) { m_groupsByEvent = groupsByEvent; }

    bool canUndo() const;
    bool canRedo() const;
    // Closes the group opened by groupsByEvent first; refused while an explicit group is open.
    void undo();
    void redo();
    bool isUndoing() const { return m_undoing; }
    bool isRedoing() const { return m_redoing; }

    // Counted: each disable needs an enable.
    void disableUndoRegistration() { ++m_disabled; }
    void enableUndoRegistration();
    bool isUndoRegistrationEnabled() const { return m_disabled == 0; }

    void removeAllActions();
    void removeAllActionsWithTarget(const void* target);

    // The number of undo steps kept; 0 keeps every step.
    int levelsOfUndo() const { return m_levels; }
    void setLevelsOfUndo(int levels);

    struct Group;

private:
    using GroupPtr = std::shared_ptr<Group>;
    void replay(const GroupPtr& group, bool undoing);
    void pushStep(std::vector<GroupPtr>& stack, const GroupPtr& group);
    void trim(std::vector<GroupPtr>& stack) const;
    void post(const QString& name) const;
    void scheduleAutomaticClose();

    NotificationCenter* m_center;
    std::vector<GroupPtr> m_undoStack;
    std::vector<GroupPtr> m_redoStack;
    std::vector<GroupPtr> m_open;
    GroupPtr m_collecting; // receives registrations while undoing or redoing
    bool m_groupsByEvent = true;
    bool m_automaticGroupOpen = false;
    bool m_closeScheduled = false;
    bool m_undoing = false;
    bool m_redoing = false;
    int m_disabled = 0;
    int m_levels = 0;
    std::shared_ptr<UndoManager*> m_alive; // lets a scheduled close notice the manager is gone
};

} // namespace orv
