#pragma once
// Where a step's transition leads: to a sibling step by its identifier, or out of the enclosing
// group (the parent then continues with the step's response for the transition).

#include <QString>

#include <utility>

class ORVFProcessTransitionTarget {
public:
    static ORVFProcessTransitionTarget sibling(const QString& identifier) { return ORVFProcessTransitionTarget(identifier, false); }
    static ORVFProcessTransitionTarget leaveGroup() { return ORVFProcessTransitionTarget({}, true); }

    bool leavesGroup() const { return m_leavesGroup; }
    // Empty when the transition leaves the group.
    const QString& siblingIdentifier() const { return m_siblingIdentifier; }

    bool operator==(const ORVFProcessTransitionTarget& other) const
    {
        return m_leavesGroup == other.m_leavesGroup && m_siblingIdentifier == other.m_siblingIdentifier;
    }

private:
    ORVFProcessTransitionTarget(QString identifier, bool leavesGroup)
        : m_siblingIdentifier(std::move(identifier)), m_leavesGroup(leavesGroup)
    {
    }

    QString m_siblingIdentifier;
    bool m_leavesGroup = false;
};
