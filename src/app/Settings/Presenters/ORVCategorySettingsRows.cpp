/*
 * Turns the context's ordered active categories into rows for display and decides whether a set of
 * categories may be moved under a new parent. Each row carries its category, depth and picture,
 * and answers by key, so the search predicate and the layout read a row the same way. A move runs
 * in two passes over the same ids: every check first, then the parent changes. Nothing here
 * commits, so a caller of the move must commit its changes or discard them.
 */
#include "Settings/Presenters/ORVCategorySettingsRows.h"

#include "Settings/Public/ORVCAccountingAccountBase_Display.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "platform/Error.h"
#include "platform/predicate/Predicate.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

QString rowsText(const char* text)
{
    return QCoreApplication::translate("", text);
}

// The model's code of a refused value.
constexpr qint64 categoryMoveRefusedCode = 1550;

// Ancestors counted up the parent chain; a chain that comes back on itself (a damaged document)
// stops where it would repeat.
quint64 categoryDepth(const ORVCAccountingCategory& category)
{
    // A top-level category gives 0 and its grandchild 2. The set starts with the category itself,
    // so if A's parent is B and B's parent is A, the depth of A is 1 and the walk ends.
    quint64 depth = 0;
    QSet<const ORVCAccountingCategory*> seen{&category};
    for (auto parent = category.parentCategory(); parent && !seen.contains(parent.get()); parent = parent->parentCategory()) {
        seen.insert(parent.get());
        ++depth;
    }
    return depth;
}

} // namespace

// The id is read from the member, because the parameter has already been moved from by then. This
// works only while m_category is declared before m_categoryID in the class, since members are
// initialised in declaration order.
ORVCategorySettingsViewInfo::ORVCategorySettingsViewInfo(CategoryRef category, quint64 depth, QImage image)
    : m_category(std::move(category)), m_categoryID(m_category ? m_category->uniqueId() : QString()), m_depth(depth),
      m_image(std::move(image))
{
}

// Name and note are read from the category at each call, so a row shows later edits without being
// rebuilt, while picture and depth stay as they were when the row was made. Keys not listed go to
// the base class.
QVariant ORVCategorySettingsViewInfo::valueForKey(const QString& key) const
{
    if (key == QLatin1String("category"))
        return orv::variantFromObject(m_category);
    if (key == QLatin1String("name"))
        return m_category ? m_category->name() : QString();
    if (key == QLatin1String("note"))
        return m_category ? m_category->note() : QString();
    if (key == QLatin1String("image"))
        return m_image;
    if (key == QLatin1String("indentationSize"))
        return indentationSize();
    if (key == QLatin1String("depth"))
        return m_depth;
    return orv::KeyValueCoding::valueForKey(key);
}

// Hashes only the id because equality compares only the id; equal rows must hash alike to work in
// a QSet or QHash.
size_t qHash(const ORVCategorySettingsViewInfo& info, size_t seed)
{
    return qHash(info.categoryID(), seed);
}

namespace ORVCategorySettingsRows {

QString categoryID(const std::shared_ptr<ORVCAccountingCategory>& category)
{
    return category ? category->uniqueId() : QString();
}

QList<ORVCategorySettingsViewInfoRef> rowsForSearch(ORVCAccountingContext& context, const QString& searchString)
{
    // Left unset for an empty search text, which lets every category through.
    std::optional<orv::Predicate> filter;
    if (!searchString.isEmpty())
        // The text is an argument of the format, never part of it.
        filter = orv::Predicate::predicateWithFormat(QStringLiteral("name contains[cd] %@ OR note contains[cd] %@"),
                                                     {searchString, searchString});
    QList<ORVCategorySettingsViewInfoRef> rows;
    for (const auto& category : context.orderedActiveCategories()) {
        if (!category)
            continue;
        // A trial row with an empty picture, made so that the filter can ask it for "name" and
        // "note" by key. Its depth is reused for the final row, so the parent chain is walked once
        // per category.
        auto row = std::make_shared<ORVCategorySettingsViewInfo>(category, categoryDepth(*category), QImage());
        if (filter && !filter->evaluateWithObject(orv::variantFromObject(row)))
            continue;
        // The picture is read only for the rows shown.
        rows.append(std::make_shared<ORVCategorySettingsViewInfo>(category, row->depth(), image(*category)));
    }
    return rows;
}

double firstColumnWidth(const QList<ORVCategorySettingsViewInfoRef>& rows)
{
    // With a deepest row of depth 2 the width is 2 * 20 + 40 = 80.
    quint64 deepest = 0;
    for (const auto& row : rows)
        deepest = std::max(deepest, row->depth());
    return rows.isEmpty() ? 40 : double(deepest) * ORVCategorySettingsViewInfo::indentationPerLevel + 40;
}

bool canMoveCategories(ORVCAccountingContext& context, const QStringList& categoryIDs,
                       const std::shared_ptr<ORVCAccountingCategory>& target, orv::Error* error)
{
    // An empty list is refused with the error left as it was, and so is a target below a moved
    // category further down. Callers must therefore go by the returned value and not by the error.
    if (categoryIDs.isEmpty())
        return false;
    // Names are also compared among the moved categories: two that come from different parents are
    // not yet siblings under the target, so checking each against the target alone would miss that
    // they clash with each other.
    QHash<QString, QString> movingNames; // folded name -> the first name that takes it
    for (const QString& uniqueID : categoryIDs) {
        const auto category = context.categoryForId(uniqueID);
        if (!category) {
            if (error)
                *error = orv::Error::make(orv::NSCocoaErrorDomain, categoryMoveRefusedCode, rowsText("The category no longer exists."));
            return false;
        }
        // Moving a category below its own descendant would close the parent chain into a loop.
        if (target && target->isDescendentOfCategory(category.get()))
            return false;
        // Two null pointers are equal too, so a top-level category dropped at the top level counts
        // as staying.
        if (category->parentCategory() == target)
            continue; // stays where it is: its name is already checked among its siblings
        // A copy, because the validation takes the name as a variable of the caller's; the
        // category's own name is not touched by the check.
        QString name = category->name();
        if (!ORVCAccountingAccountBase::validateName(name, category.get(), target, false, *context.managedObjectContext(), error))
            return false;
        // The normalised form is the key, while the name as written is kept for the message.
        const QString folded = ORVCAccountingAccountBase::normalizeAccountName(name);
        if (movingNames.contains(folded)) {
            if (error)
                *error = orv::Error::make(orv::NSCocoaErrorDomain, categoryMoveRefusedCode,
                                          rowsText("Two of the categories moved are named \"%1\".").arg(movingNames.value(folded)));
            return false;
        }
        movingNames.insert(folded, name);
    }
    return true;
}

QList<std::shared_ptr<ORVCAccountingCategory>> moveCategories(ORVCAccountingContext& context, const QStringList& categoryIDs,
                                                              const std::shared_ptr<ORVCAccountingCategory>& target, orv::Error* error)
{
    // All ids are checked before the first change, so a refusal here leaves the context as it was.
    // It also guarantees that each id below finds its category, which is why the lookup is used
    // without a null test.
    if (!canMoveCategories(context, categoryIDs, target, error))
        return {};
    QList<std::shared_ptr<ORVCAccountingCategory>> moved;
    for (const QString& uniqueID : categoryIDs) {
        const auto category = context.categoryForId(uniqueID);
        if (!category->setParentAccount(target, error)) {
            // Nothing half-moved stays behind: the caller discards the context's changes.
            return {};
        }
        // Categories that already had this parent are included, so on success the list matches the
        // ids given, in their order.
        moved.append(category);
    }
    return moved;
}

} // namespace ORVCategorySettingsRows
