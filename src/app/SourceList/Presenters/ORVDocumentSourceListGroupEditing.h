#pragma once
// What the group editor of the sidebar edits: one user group's name, in a writable context of its
// own (the editor's), found by the group's unique id on first use. A group id that no longer
// resolves leaves nothing to rename. Main thread, on the context's queue.
#include "platform/Error.h"

#include <QString>

#include <memory>

class ORVCAccountingContext;
class ORVCAccountingGroup;

class ORVDocumentSourceListGroupEditing {
public:
    ORVDocumentSourceListGroupEditing(QString groupID, std::shared_ptr<ORVCAccountingContext> context);

    const QString& groupID() const { return m_groupID; }
    const std::shared_ptr<ORVCAccountingContext>& accountingContext() const { return m_context; }
    // Looked up once, then kept; null when the id names no group.
    std::shared_ptr<ORVCAccountingGroup> accountingGroup();

    // The group's name; empty without a group.
    QString name();
    // Writes the name into the group in the context (not committed); false without a group.
    bool setName(const QString& name, orv::Error* error = nullptr);
    // Saves the context; false with the error when the store refuses.
    bool commit(orv::Error* error = nullptr);

private:
    QString m_groupID;
    std::shared_ptr<ORVCAccountingContext> m_context;
    std::shared_ptr<ORVCAccountingGroup> m_group;
    bool m_lookedUp = false;
};
