/*
 * Adds to the account base what income and expense categories need: a tax code, an image and a
 * colour, typed access to the category tree, and lookups by name. Tree methods read the links held
 * by the base class and narrow them to categories, dropping other objects. Lookups build a
 * predicate, fetch from the context and treat a failed fetch like an empty result. Resolving a
 * full name chains the single-name lookup, each match becoming the parent for the next component.
 */
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingModelPredicates.h"

#include <algorithm>

namespace {

using Category = ORVCAccountingCategory;
// The entries must stand in slot order, starting where the base class's slots end. The assertion
// below stops the build if a slot is added or moved without its entry.
constexpr ORVCAccountingStoredKey categoryKeys[] = {
    {Category::TaxCodeSlot, u"pTaxCode", orv::BoundKeyKind::String, u"taxCode"},
    {Category::ImageIDSlot, u"pImageID", orv::BoundKeyKind::String, u"imageID"},
    {Category::ColorDataSlot, u"pColorData", orv::BoundKeyKind::Binary, u"colorData"},
};
static_assert(orvcStoredKeysFollowSlots(categoryKeys, ORVCAccountingAccountBase::SlotCount, Category::SlotCount));

// Pairs a derived key with the key it is computed from; parentCategory, for instance, is read from
// the stored parent account.
constexpr ORVCAccountingDependentKey categoryDependentKeys[] = {
    {u"expense", u"liability"},
    {u"parentCategory", u"pParentAccount"},
};

QList<std::shared_ptr<ORVCAccountingCategory>> categoryCast(const QList<orv::ManagedObjectRef>& objects)
{
    QList<std::shared_ptr<ORVCAccountingCategory>> categories;
    for (const orv::ManagedObjectRef& object : objects)
        if (auto category = std::dynamic_pointer_cast<ORVCAccountingCategory>(object))
            categories.append(std::move(category));
    return categories;
}

// The last of at most two matches of the predicate.
std::shared_ptr<ORVCAccountingCategory> categoryLastMatch(const orv::Predicate& predicate, orv::ManagedObjectContext& context)
{
    orv::FetchRequest request(ORVCAccountingCategory::EntityName);
    request.setPredicate(predicate);
    request.setFetchLimit(2);
    // No match and a failed fetch both end as null, so callers cannot tell them apart.
    const auto found = categoryCast(orvcExecuteFetchRequest(context, request).value_or(QList<orv::ManagedObjectRef>()));
    return found.isEmpty() ? nullptr : found.last();
}

} // namespace

const ORVCAccountingEntityKeys& ORVCAccountingCategory::classEntityKeys()
{
    // Built once, on the first call. Asking the base class for its keys here makes sure they exist
    // before this table refers to them.
    static const ORVCAccountingEntityKeys keys(&ORVCAccountingAccountBase::classEntityKeys(), categoryKeys, categoryDependentKeys);
    return keys;
}

bool ORVCAccountingCategory::setTaxCode(const QString& taxCode, orv::Error* error)
{
    // A null string clears the value, while an empty but non-null string is passed on as a string.
    // The image and colour setters draw the same line.
    return setStampedValueAt(TaxCodeSlot, taxCode.isNull() ? QVariant() : QVariant(taxCode), error);
}

bool ORVCAccountingCategory::setImageID(const QString& imageID, orv::Error* error)
{
    return setStampedValueAt(ImageIDSlot, imageID.isNull() ? QVariant() : QVariant(imageID), error);
}

bool ORVCAccountingCategory::setColorData(const QByteArray& colorData, orv::Error* error)
{
    return setStampedValueAt(ColorDataSlot, colorData.isNull() ? QVariant() : QVariant(colorData), error);
}

std::shared_ptr<ORVCAccountingCategory> ORVCAccountingCategory::parentCategory() const
{
    // Null for a top-level category, and also when the parent is not a category.
    return std::dynamic_pointer_cast<ORVCAccountingCategory>(parentAccount());
}

QList<std::shared_ptr<ORVCAccountingCategory>> ORVCAccountingCategory::childCategories() const
{
    auto children = categoryCast(objectsAt(ChildAccountsSlot));
    // Names compare by character code, so "Zoo" sorts before "apple". Equal names keep the order
    // in which they were read.
    std::stable_sort(children.begin(), children.end(), [](const auto& a, const auto& b) { return a->name() < b->name(); });
    return children;
}

// Lists each child directly before its own subtree. With Dining and Groceries as children and
// Lunch under Dining, the result is Dining, Lunch, Groceries. The recursion ends because the tree
// has no cycles.
QList<std::shared_ptr<ORVCAccountingCategory>> ORVCAccountingCategory::allDescendentCategories() const
{
    QList<std::shared_ptr<ORVCAccountingCategory>> descendants;
    for (const auto& child : childCategories()) {
        descendants.append(child);
        descendants.append(child->allDescendentCategories());
    }
    return descendants;
}

bool ORVCAccountingCategory::setTaxable(bool taxable, orv::Error* error)
{
    // The category's own value is set first, then each child repeats this for its subtree. The
    // first refusal ends the walk and is returned with its error.
    if (!ORVCAccountingAccountBase::setTaxable(taxable, error))
        return false;
    for (const auto& child : childCategories())
        if (!child->setTaxable(taxable, error))
            return false;
    return true;
}

bool ORVCAccountingCategory::isDescendentOfCategory(const ORVCAccountingCategory* category) const
{
    if (!category)
        return false;
    // The walk starts at this category itself, so a category counts as its own descendant. The
    // comparison is by object identity, not by name.
    for (const ORVCAccountingAccountBase* account = this; account;) {
        if (account == category)
            return true;
        const auto parent = account->parentAccount();
        account = parent.get();
        if (!parent)
            break;
    }
    return false;
}

QList<std::shared_ptr<ORVCAccountingCategory>> ORVCAccountingCategory::categoriesForManagedObjectContext(orv::ManagedObjectContext& context)
{
    orv::FetchRequest request(EntityName);
    // Only top-level categories are fetched; deeper ones are reached through childCategories().
    request.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("(pParentAccount = nil)")));
    request.setSortDescriptors({orv::SortDescriptor(QStringLiteral("pName"), true)});
    return categoryCast(orvcExecuteFetchRequest(context, request).value_or(QList<orv::ManagedObjectRef>()));
}

std::shared_ptr<ORVCAccountingCategory> ORVCAccountingCategory::categoryForName(const QString& name,
                                                                                const std::shared_ptr<ORVCAccountingAccountBase>& parent,
                                                                                orv::ManagedObjectContext& context)
{
    return categoryLastMatch(
        orv::Predicate::andPredicateWithSubpredicates({orvcFoldedEqualsPredicate(QStringLiteral("pName"), name),
                                                       orvcObjectEqualsPredicate(QStringLiteral("pParentAccount"), parent)}),
        context);
}

std::shared_ptr<ORVCAccountingCategory> ORVCAccountingCategory::categoryForFullName(const QString& fullName,
                                                                                    orv::ManagedObjectContext& context)
{
    // Matches the stored full name, so the result depends on refreshFullName() having run after
    // renames and moves.
    return categoryLastMatch(orvcFoldedEqualsPredicate(QStringLiteral("pFullName"), fullName), context);
}

QList<std::shared_ptr<ORVCAccountingCategory>>
ORVCAccountingCategory::categoryHierarchyForFullName(const QString& fullName, orv::ManagedObjectContext& context, QString* relativeName)
{
    // Splitting keeps empty parts, so "Food::Dining:Lunch" gives four components, the second one
    // empty.
    const QStringList components = fullName.split(kORVAccountFullNameSeperator);
    QList<std::shared_ptr<ORVCAccountingCategory>> hierarchy;
    std::shared_ptr<ORVCAccountingAccountBase> parent;
    qsizetype consumed = 0;
    // Components are consumed by position, so a name repeated further down stays unconsumed.
    for (; consumed < components.size(); ++consumed) {
        const QString cleaned = normalizeAccountName(components.at(consumed));
        // Empty components are passed over without changing the parent, so a doubled separator
        // does not break the chain.
        if (cleaned.isEmpty())
            continue;
        auto category = categoryForName(cleaned, parent, context);
        // Stopping leaves the position on the unmatched component. If Food and Dining exist but
        // Lunch does not, the example stops at position 3 with two categories found.
        if (!category)
            break;
        hierarchy.append(category);
        parent = category;
    }
    // Collects what was not matched, "Lunch" in the example. The output is overwritten on every
    // call and is empty when the whole path was found.
    if (relativeName) {
        QStringList rest;
        for (qsizetype i = consumed; i < components.size(); ++i)
            if (const QString cleaned = normalizeAccountName(components.at(i)); !cleaned.isEmpty())
                rest.append(cleaned);
        *relativeName = rest.join(kORVAccountFullNameSeperator);
    }
    return hierarchy;
}
