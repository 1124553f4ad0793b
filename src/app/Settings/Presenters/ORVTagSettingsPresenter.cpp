/*
 * Lists a context's tags as filtered, sorted rows and saves edits made in that context.
 * `setMainContext` comes first, then `refresh` builds the rows that the lookups by row number or
 * id read. Row numbers hold only until the next refresh or context change.
 */
#include "Settings/Presenters/ORVTagSettingsPresenter.h"

#include "Settings/Presenters/ORVSettingsMainContext.h"
#include "Shell/Public/ORVDocumentAccess.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTagsAndStatements.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "platform/Error.h"
#include "platform/predicate/Predicate.h"

#include <algorithm>

QString ORVTagSettingsRow::name() const
{
    return m_tag ? m_tag->name() : QString();
}

// The id is read from `m_tag`, not from the parameter, which has already been moved from; this
// relies on `m_tag` being declared before `m_tagID`.
ORVTagSettingsRow::ORVTagSettingsRow(std::shared_ptr<ORVCAccountingTag> tag)
    : m_tag(std::move(tag)), m_tagID(m_tag ? m_tag->uniqueID() : QString())
{
}

QVariant ORVTagSettingsRow::valueForKey(const QString& key) const
{
    if (key == QLatin1String("name"))
        return name();
    if (key == QLatin1String("tag"))
        return orv::variantFromObject(m_tag);
    return orv::KeyValueCoding::valueForKey(key);
}

void ORVTagSettingsPresenter::setMainContext(const ContextRef& context, ORVDocument* document)
{
    // Replaced even when the context is the same, since the document may differ; the rows are
    // dropped only for a new context.
    m_access = ORVDocumentAccess(document);
    if (m_mainContext == context)
        return;
    m_mainContext = context;
    m_rows.clear();
}

void ORVTagSettingsPresenter::refresh(const QString& searchString)
{
    m_rows.clear();
    if (!m_mainContext)
        return;
    std::optional<orv::Predicate> filter;
    if (!searchString.isEmpty())
        // The text is an argument of the format, never part of it.
        filter = orv::Predicate::predicateWithFormat(QStringLiteral("name contains[cd] %@"), {searchString});
    for (const auto& tag : orderedTags(*m_mainContext)) {
        if (!tag)
            continue;
        // The row is made before the filter runs because the predicate reads "name" through the
        // row's `valueForKey`.
        auto row = std::make_shared<ORVTagSettingsRow>(tag);
        if (!filter || filter->evaluateWithObject(orv::variantFromObject(row)))
            m_rows.append(row);
    }
    // Names differing only in case compare equal, so "Food" and "food" keep the order
    // `orderedTags` gave them.
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const ORVTagSettingsRowRef& left, const ORVTagSettingsRowRef& right) {
        return left->name().compare(right->name(), Qt::CaseInsensitive) < 0;
    });
}

qsizetype ORVTagSettingsPresenter::rowOfTag(const QString& tagID) const
{
    for (qsizetype row = 0; row < m_rows.size(); ++row)
        if (m_rows.at(row)->tagID() == tagID)
            return row;
    return -1;
}

QStringList ORVTagSettingsPresenter::tagIDsOfRows(const QList<qsizetype>& rows) const
{
    QStringList ids;
    // Rows out of range are skipped, so the result can be shorter than the input: with three rows,
    // {0, 7} gives one id.
    for (const qsizetype row : rows)
        if (row >= 0 && row < m_rows.size())
            ids.append(m_rows.at(row)->tagID());
    return ids;
}

QString ORVTagSettingsPresenter::nameOfRow(qsizetype row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row)->name() : QString();
}

QString ORVTagSettingsPresenter::tagID(const std::shared_ptr<ORVCAccountingTag>& tag)
{
    return tag ? tag->uniqueID() : QString();
}

bool ORVTagSettingsPresenter::commit(orv::Error* error)
{
    if (!m_mainContext)
        return false;
    return orvSettingsCommit(m_access, m_mainContext, error);
}
