#pragma once
// What the group editor of the sidebar edits: one user group's name, typed into a writable context
// of its own (the editor's, where the name is checked), the group found by its unique id on first
// use. Saving writes the name into the document through its write bracket: one undo step named
// "Rename Group", its error in words. A group id that no longer resolves leaves nothing to rename.
// Main thread, on the context's queue.
#include "platform/Error.h"

#include <QString>

#include <memory>

class ORVCAccountingContext;
class ORVCAccountingGroup;
class ORVDocumentAccess;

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
    // Writes the name set in the editor's context into the document (nothing when it is unchanged);
    // null on success, else the error in words (the editor's context keeps the typed name).
    [[nodiscard]] orv::Error commit(const ORVDocumentAccess& access);

private:
    QString m_groupID;
    std::shared_ptr<ORVCAccountingContext> m_context;
    std::shared_ptr<ORVCAccountingGroup> m_group;
    bool m_lookedUp = false;
};
