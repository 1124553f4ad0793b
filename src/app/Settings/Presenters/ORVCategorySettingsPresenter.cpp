/*
 * Keeps a snapshot of the category rows and turns row numbers and ids into changes of the
 * accounting data. Row lookups read the snapshot, which only refresh fills, so after a change of
 * context or a drop the caller has to refresh before relying on row numbers. Drops work directly
 * on the main context and commit it, while a merge is prepared in a child context that is
 * committed separately.
 */
#include "Settings/Presenters/ORVCategorySettingsPresenter.h"

#include "Settings/Presenters/ORVSettingsMainContext.h"
#include "Shell/Public/ORVDocumentAccess.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "platform/Error.h"

#include <QCoreApplication>

void ORVCategorySettingsPresenter::setMainContext(const ContextRef& context, ORVDocument* document)
{
    // The access is renewed even when the context is the same, since the document passed may
    // differ.
    m_access = ORVDocumentAccess(document);
    if (m_mainContext == context)
        return;
    m_mainContext = context;
    // The rows refer to categories of the former context and must not outlive the switch.
    m_rows.clear();
}

void ORVCategorySettingsPresenter::refresh(const QString& searchString)
{
    m_rows = m_mainContext ? ORVCategorySettingsRows::rowsForSearch(*m_mainContext, searchString) : QList<ORVCategorySettingsViewInfoRef>{};
}

qsizetype ORVCategorySettingsPresenter::rowOfCategory(const QString& categoryID) const
{
    for (qsizetype row = 0; row < m_rows.size(); ++row)
        if (m_rows.at(row)->categoryID() == categoryID)
            return row;
    return -1;
}

QStringList ORVCategorySettingsPresenter::categoryIDsOfRows(const QList<qsizetype>& rows) const
{
    QStringList ids;
    // Rows out of range or without a category are skipped, so the result can be shorter than the
    // input: with 5 rows, 1 and 9 give at most one id.
    for (const qsizetype row : rows)
        if (row >= 0 && row < m_rows.size() && m_rows.at(row)->category())
            ids.append(m_rows.at(row)->categoryID());
    return ids;
}

bool ORVCategorySettingsPresenter::commit(orv::Error* error)
{
    if (!m_mainContext)
        return false;
    return orvSettingsCommit(m_access, m_mainContext, error);
}

std::shared_ptr<ORVCAccountingCategory> ORVCategorySettingsPresenter::categoryOfRow(qsizetype row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row)->category() : nullptr;
}

bool ORVCategorySettingsPresenter::canDropCategories(const QStringList& categoryIDs, qsizetype row) const
{
    // A negative row means no target category and passes. A row of zero or more without a category
    // is refused, because its null target would look the same as a negative row.
    if (!m_mainContext || (row >= 0 && !categoryOfRow(row)))
        return false;
    return ORVCategorySettingsRows::canMoveCategories(*m_mainContext, categoryIDs, categoryOfRow(row));
}

QStringList ORVCategorySettingsPresenter::dropCategories(const QStringList& categoryIDs, qsizetype row, orv::Error* error)
{
    if (!m_mainContext || (row >= 0 && !categoryOfRow(row)))
        return {};
    const auto moved = ORVCategorySettingsRows::moveCategories(*m_mainContext, categoryIDs, categoryOfRow(row), error);
    if (moved.isEmpty()) {
        // Discarding keeps remains of a move that failed from being saved by a later commit.
        m_mainContext->discardChanges();
        return {};
    }
    if (!commit(error))
        return {};
    QStringList ids;
    for (const auto& category : moved)
        ids.append(category->uniqueId());
    return ids;
}

ORVCategorySettingsPresenter::ContextRef ORVCategorySettingsPresenter::makeMergeContext(orv::Error* error)
{
    // Changes made in the child stay out of the main context until the child is committed.
    return m_mainContext ? m_mainContext->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, error) : nullptr;
}

QString ORVCategorySettingsPresenter::mergeExplanation(const QString& survivorID, const QStringList& mergedIDs) const
{
    const auto quoted = [this](const QString& id) {
        const auto category = m_mainContext ? m_mainContext->categoryForId(id) : nullptr;
        return QStringLiteral("“%1”").arg(category ? category->name() : QString());
    };
    QStringList names;
    for (const QString& id : mergedIDs)
        names << quoted(id);
    // One name stands alone, and no ids give an empty text. Three names become “Food”, “Fruit” and
    // “Snacks”.
    QString merged = names.value(0);
    if (names.size() > 1)
        merged = QCoreApplication::translate("ORVCategorySettingsPresenter", "%1 and %2")
                     .arg(QStringList(names.begin(), names.end() - 1).join(QStringLiteral(", ")), names.constLast());
    // Passing both values in one arg call fills the repeated markers in a single pass, so a
    // category name that contains "%2" is not itself replaced.
    return QCoreApplication::translate("ORVCategorySettingsPresenter",
                                       "Saving merges %1 into %2: their transactions and budget amounts move to %2, and %1 "
                                       "are deleted. This cannot be undone.")
        .arg(merged, quoted(survivorID));
}

bool ORVCategorySettingsPresenter::commitMergeContext(const ContextRef& child, orv::Error* error)
{
    if (!child || !m_mainContext)
        return false;
    return orvSettingsCommit(m_access, child, error);
}
