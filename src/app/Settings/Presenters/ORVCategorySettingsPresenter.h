#pragma once
// What the category settings page knows of the model: the document engine's main-queue context,
// the rows made from it for the search text, the commits of the page (a failed one discards the
// context's pending changes, so nothing half-made waits for a later commit), the checks and moves
// of drops, and the child context a merge's survivor is edited in. Main thread only.

#include "Shell/Public/ORVDocumentAccess.h"

#include "Settings/Presenters/ORVCategorySettingsRows.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class ORVCAccountingContext;
namespace orv {
class Error;
}

class ORVCategorySettingsPresenter {
public:
    using ContextRef = std::shared_ptr<ORVCAccountingContext>;

    const ContextRef& mainContext() const { return m_mainContext; }
    // The document's main context the page reads and edits, and the document whose write bracket
    // saves it.
    void setMainContext(const ContextRef& context, ORVDocument* document = nullptr);

    // Builds the rows again from the main context (none without one).
    void refresh(const QString& searchString);
    const QList<ORVCategorySettingsViewInfoRef>& rows() const { return m_rows; }
    double firstColumnWidth() const { return ORVCategorySettingsRows::firstColumnWidth(m_rows); }
    // The row showing the category of that id; -1 when none does (the search hides it).
    qsizetype rowOfCategory(const QString& categoryID) const;
    // The category ids of those rows, in row order (rows out of range are passed over).
    QStringList categoryIDsOfRows(const QList<qsizetype>& rows) const;

    // Commits the main context; on failure discards its pending changes and passes the error on.
    bool commit(orv::Error* error);

    // A drop of the categories of those ids on a row (`row` >= 0) or between rows (`row` -1: to the
    // top level). Validation refuses unknown ids, a target that is a dragged category or below one,
    // and a name that would clash under the new parent.
    bool canDropCategories(const QStringList& categoryIDs, qsizetype row) const;
    // Moves them and commits; false with the error (nothing moved and nothing pending) otherwise.
    // The moved categories' ids.
    QStringList dropCategories(const QStringList& categoryIDs, qsizetype row, orv::Error* error);

    // A writable main-queue child of the main context, for a merge's survivor: its edits reach the
    // main context only through `commitMergeContext`.
    ContextRef makeMergeContext(orv::Error* error);
    // What a merge of the categories into the survivor does, for its sheet: which categories go,
    // where their transactions and budget amounts move, and that it cannot be taken back.
    QString mergeExplanation(const QString& survivorID, const QStringList& mergedIDs) const;
    // Commits the child into the main context and the main context into the store.
    bool commitMergeContext(const ContextRef& child, orv::Error* error);

private:
    std::shared_ptr<ORVCAccountingCategory> categoryOfRow(qsizetype row) const;

    ContextRef m_mainContext;
    ORVDocumentAccess m_access{nullptr};
    QList<ORVCategorySettingsViewInfoRef> m_rows;
};
