/*
 * Fills a new document's category tree from a property list. The category type picks a list name,
 * the reader fetches that list, and addCategories walks its entries recursively, creating each
 * category before its children because the children need it as their parent. Nothing here commits;
 * that is left to the caller, who must look at the result first.
 */
#include "DocumentSetup/Presenters/ORVDocumentCategoryLists.h"

#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVDocumentSetup.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"

#include <QVariantMap>

const QString ORVDocumentCategoryLists::homeListName = QStringLiteral("orv-categories");
const QString ORVDocumentCategoryLists::businessListName = QStringLiteral("orv-categories-business");

// The resource reader is wrapped in a function object, so the other constructor can put any source
// in its place without changing the insertion code.
ORVDocumentCategoryLists::ORVDocumentCategoryLists()
    : m_reader([](const QString& name, orv::Error* error) { return ORVDocument::readResourcePropertyList(name, error); })
{
}

QString ORVDocumentCategoryLists::listNameForCategoryType(quint64 categoryType)
{
    return categoryType == ORVDocumentCategoryType::business ? businessListName : homeListName;
}

// Examples: " -0012" is trimmed, loses its sign and zeros and stops at 1, so it is yes; "No" stops
// at N and is no.
bool ORVDocumentCategoryLists::entryBoolean(const QVariant& value, bool absent)
{
    if (!value.isValid() || value.isNull())
        return absent;
    if (value.typeId() != QMetaType::QString)
        return value.toBool();
    const QString text = value.toString().trimmed();
    qsizetype at = 0;
    if (at < text.size() && (text.at(at) == QLatin1Char('+') || text.at(at) == QLatin1Char('-')))
        ++at;
    while (at < text.size() && text.at(at) == QLatin1Char('0'))
        ++at;
    // Nothing is left after the sign and zeros, as with "", "+" or "000", and that reads as no,
    // not as `absent`.
    if (at >= text.size())
        return false;
    const QChar first = text.at(at);
    return first == QLatin1Char('Y') || first == QLatin1Char('y') || first == QLatin1Char('T') || first == QLatin1Char('t')
        || (first >= QLatin1Char('1') && first <= QLatin1Char('9'));
}

// The list is read before the context is looked at. A missing or empty list therefore succeeds
// even with a null context or one that already has categories.
bool ORVDocumentCategoryLists::addTopLevelCategoriesInContext(ORVCAccountingContext* context, quint64 categoryType, orv::Error* error) const
{
    orv::Error readError;
    const QVariant list = m_reader(listNameForCategoryType(categoryType), &readError);
    if (!list.isValid()) {
        // An invalid value alone does not tell a missing list from an unreadable one; the reader's
        // error decides.
        if (readError.isNull())
            return true;
        if (error)
            *error = readError;
        return false;
    }
    const QVariantList entries = list.toMap().value(QStringLiteral("categories")).toList();
    if (entries.isEmpty())
        return true;
    if (!context || context->readonly() || !context->orderedActiveTopLevelCategories().isEmpty())
        return false;
    return addCategories(entries, nullptr, *context, error);
}

// Stops at the first failure and passes it up through every level of the recursion. Categories
// inserted until then remain in the uncommitted context.
bool ORVDocumentCategoryLists::addCategories(const QVariantList& entries, const std::shared_ptr<ORVCAccountingCategory>& parent,
                                             ORVCAccountingContext& context, orv::Error* error)
{
    for (const QVariant& each : entries) {
        const QVariantMap entry = each.toMap();
        const auto category =
            context.insertNewCategoryWithName(entry.value(QStringLiteral("name")).toString(),
                                              entryBoolean(entry.value(QStringLiteral("expense")), true), parent, false, QString(), error);
        if (!category)
            return false;
        // The setters run in this order and the first refusal skips the rest. An absent key gives
        // an empty text, which is set like any other value.
        if (!category->setImageID(entry.value(QStringLiteral("image-title")).toString(), error)
            || !category->setNote(entry.value(QStringLiteral("description")).toString(), error)
            || !category->setTaxable(entryBoolean(entry.value(QStringLiteral("taxable")), false), error)
            || !category->setTaxCode(entry.value(QStringLiteral("refnum")).toString(), error))
            return false;
        const QVariantList children = entry.value(QStringLiteral("subCategories")).toList();
        if (!children.isEmpty() && !addCategories(children, category, context, error))
            return false;
    }
    return true;
}
