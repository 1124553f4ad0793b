// The accounting context's lookups and inserts of accounts, categories, currencies and
// organizations; most forward to the entities' class operations on the context's own
// managed-object context.
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_UniqueBankID.h"
#include "Accounting/Core/Errors/ORVAccountModelErrors.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingOrganization.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"

namespace {

// Error of a full name whose intermediate category is missing.
constexpr qint64 contextAccountsMissingIntermediateCategoryError = 1002;

// Rebuilds the list element by element because QList<std::shared_ptr<U>> does not convert to
// QList<std::shared_ptr<T>>, even where U derives from T. Only the pointers are copied: both lists
// share ownership of the same objects, in the same order. U must derive from T, or the append does
// not compile.
template <typename T, typename U>
QList<std::shared_ptr<T>> contextAccountsUpcast(const QList<std::shared_ptr<U>>& list)
{
    QList<std::shared_ptr<T>> result;
    result.reserve(list.size());
    for (const auto& item : list)
        result.append(item);
    return result;
}

// Takes the list by value, so the caller's list keeps its items while this copy is filtered in
// place. The items left keep their order, which lets callers pass in a sorted list and get a
// sorted one back.
template <typename T>
QList<std::shared_ptr<T>> contextAccountsWithout(QList<std::shared_ptr<T>> list,
                                                 const QList<std::shared_ptr<ORVCAccountingAccountBase>>& removed)
{
    list.removeIf([&](const std::shared_ptr<T>& item) {
        // Items match by object address, not by name or id, so both lists must hold the same
        // instances for an item to be dropped. An empty `removed` list drops nothing.
        return std::any_of(removed.cbegin(), removed.cend(), [&](const auto& other) { return other.get() == item.get(); });
    });
    return list;
}

} // namespace

// The dynamic cast yields null both when no object is found and when the object found is of
// another type, so callers need a single null check. The other lookups by id below work the same
// way.
std::shared_ptr<ORVCAccountingAccountBase> ORVCAccountingContext::accountBaseForId(const QString& uniqueId)
{
    return std::dynamic_pointer_cast<ORVCAccountingAccountBase>(managedObjectForId(uniqueId, ORVCAccountingAccountBase::EntityName));
}

std::shared_ptr<ORVCAccountingPrimaryAccount> ORVCAccountingContext::primaryAccountForId(const QString& uniqueId)
{
    return std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(managedObjectForId(uniqueId, ORVCAccountingPrimaryAccount::EntityName));
}

// Ids of primary accounts give null here; use accountBaseForId when the kind of account is not
// known in advance.
std::shared_ptr<ORVCAccountingCategory> ORVCAccountingContext::categoryForId(const QString& uniqueId)
{
    return std::dynamic_pointer_cast<ORVCAccountingCategory>(managedObjectForId(uniqueId, ORVCAccountingCategory::EntityName));
}

std::shared_ptr<ORVCAccountingCurrency> ORVCAccountingContext::currencyForId(const QString& uniqueId)
{
    return std::dynamic_pointer_cast<ORVCAccountingCurrency>(managedObjectForId(uniqueId, ORVCAccountingCurrency::EntityName));
}

// Resolves the ids one by one in the order given, and an id listed twice is looked up and returned
// twice. The result has no gaps: for ids a, x, b with x unknown it holds the accounts of a and b,
// and `unresolvedIds` receives x. Positions in the result therefore need not match positions in
// `uniqueIds`.
QList<std::shared_ptr<ORVCAccountingAccountBase>> ORVCAccountingContext::accountBasesForIDs(const QStringList& uniqueIds,
                                                                                            QStringList* unresolvedIds)
{
    QList<std::shared_ptr<ORVCAccountingAccountBase>> accounts;
    QStringList unresolved;
    for (const QString& id : uniqueIds) {
        if (auto account = accountBaseForId(id))
            accounts.append(std::move(account));
        else
            unresolved.append(id);
    }
    // Assigned rather than appended to, so whatever the caller's list held before is replaced,
    // with an empty list when every id was resolved.
    if (unresolvedIds)
        *unresolvedIds = unresolved;
    return accounts;
}

// A null parent searches the top level. The context must have a managed-object context, since it
// is dereferenced without a check here and in the other forwarding methods.
std::shared_ptr<ORVCAccountingCategory> ORVCAccountingContext::categoryForName(const QString& name,
                                                                               const std::shared_ptr<ORVCAccountingAccountBase>& parent)
{
    return ORVCAccountingCategory::categoryForName(name, parent, *managedObjectContext());
}

std::shared_ptr<ORVCAccountingCategory> ORVCAccountingContext::categoryForFullName(const QString& fullName)
{
    return ORVCAccountingCategory::categoryForFullName(fullName, *managedObjectContext());
}

std::shared_ptr<ORVCAccountingPrimaryAccount> ORVCAccountingContext::primaryAccountForName(const QString& name)
{
    return ORVCAccountingPrimaryAccount::primaryAccountForName(name, *managedObjectContext());
}

// Takes plain integers, so callers need not use the ORVCAccountClass type; each one is cast
// without a range check.
QList<std::shared_ptr<ORVCAccountingAccountBase>> ORVCAccountingContext::accountBasesForAccountClasses(const QList<quint64>& classes)
{
    QList<ORVCAccountClass> codes;
    for (const quint64 code : classes)
        codes.append(ORVCAccountClass(code));
    // The class operation returns an optional. An absent result becomes an empty list here, so a
    // caller cannot tell it from a query without matches.
    return ORVCAccountingAccountBase::orderedAccountsForAccoutsClasses(codes, *managedObjectContext())
        .value_or(QList<std::shared_ptr<ORVCAccountingAccountBase>>());
}

QList<std::shared_ptr<ORVCAccountingCategory>> ORVCAccountingContext::allTopLevelCategories()
{
    return ORVCAccountingCategory::categoriesForManagedObjectContext(*managedObjectContext());
}

// No activity filter applies to categories: the result is the same as that of
// allTopLevelCategories.
QList<std::shared_ptr<ORVCAccountingCategory>> ORVCAccountingContext::orderedActiveTopLevelCategories()
{
    return allTopLevelCategories();
}

// Appends everything below the category, but not the category itself, which the caller has to add
// first. Recursion goes as deep as the tree and relies on the parent links having no cycle.
void ORVCAccountingContext::addChildrenForCategory(const ORVCAccountingCategory& category,
                                                   QList<std::shared_ptr<ORVCAccountingCategory>>& list)
{
    for (const auto& child : category.childCategories()) {
        // The child goes in before its own children, so each category precedes its descendants in
        // the list.
        list.append(child);
        addChildrenForCategory(*child, list);
    }
}

// Flattens the tree depth first, with siblings sorted by name. With top categories Auto (children
// Fuel and Repairs) and Food, the result is Auto, Fuel, Repairs, Food. The list as a whole is thus
// in tree order, not alphabetical.
QList<std::shared_ptr<ORVCAccountingCategory>> ORVCAccountingContext::orderedAllCategories()
{
    QList<std::shared_ptr<ORVCAccountingCategory>> list;
    for (const auto& category : allTopLevelCategories()) {
        list.append(category);
        addChildrenForCategory(*category, list);
    }
    return list;
}

QList<std::shared_ptr<ORVCAccountingCategory>> ORVCAccountingContext::orderedActiveCategories()
{
    return orderedAllCategories();
}

// Passing false keeps inactive accounts in the list; orderedActiveSourceAccounts passes true to
// the same operation.
QList<std::shared_ptr<ORVCAccountingPrimaryAccount>> ORVCAccountingContext::orderedAllSourceAccounts()
{
    return ORVCAccountingPrimaryAccount::orderedSourceAccountsLimitToActive(false, *managedObjectContext());
}

QList<std::shared_ptr<ORVCAccountingPrimaryAccount>> ORVCAccountingContext::allSourceAccounts()
{
    return ORVCAccountingPrimaryAccount::allSourceAccounts(*managedObjectContext());
}

QList<std::shared_ptr<ORVCAccountingPrimaryAccount>> ORVCAccountingContext::orderedActiveSourceAccounts()
{
    return ORVCAccountingPrimaryAccount::orderedSourceAccountsLimitToActive(true, *managedObjectContext());
}

// A destination can be a category or a source account, so both lists are raised to the common base
// type and joined. Categories come first, and each half keeps its own order; the joined list is
// not sorted again.
QList<std::shared_ptr<ORVCAccountingAccountBase>> ORVCAccountingContext::orderedAllDestinationAccounts()
{
    return contextAccountsUpcast<ORVCAccountingAccountBase>(orderedAllCategories())
        + contextAccountsUpcast<ORVCAccountingAccountBase>(orderedAllSourceAccounts());
}

// Differs from orderedAllDestinationAccounts only in the second half, where the source accounts
// are limited to active ones.
QList<std::shared_ptr<ORVCAccountingAccountBase>> ORVCAccountingContext::orderedActiveDestinationAccounts()
{
    return contextAccountsUpcast<ORVCAccountingAccountBase>(orderedActiveCategories())
        + contextAccountsUpcast<ORVCAccountingAccountBase>(orderedActiveSourceAccounts());
}

// Starts from all source accounts, inactive ones included, and leaves out the subtypes for other
// assets and loans. The remaining accounts stay in their original order.
QList<std::shared_ptr<ORVCAccountingPrimaryAccount>> ORVCAccountingContext::defaultSourceAccountsForExpenseReporting()
{
    auto accounts = orderedAllSourceAccounts();
    accounts.removeIf([](const auto& account) {
        const ORVCAccountSubType subtype = account->accountSubType();
        return subtype == ORVCAccountSubTypeOtherAsset || subtype == ORVCAccountSubTypeLoan;
    });
    return accounts;
}

// Unlike the expense variant, this keeps the accounts for other assets and loans.
QList<std::shared_ptr<ORVCAccountingPrimaryAccount>> ORVCAccountingContext::defaultSourceAccountsForAssetReporting()
{
    return orderedAllSourceAccounts();
}

// Offers every destination except the accounts already chosen as sources, so that no account
// stands on both sides of the report. With sources Checking and Savings, the list holds all
// categories and every source account but those two.
QList<std::shared_ptr<ORVCAccountingAccountBase>> ORVCAccountingContext::defaultDestinationAccountsForExpenseReportingWithSourceAccounts(
    const QList<std::shared_ptr<ORVCAccountingAccountBase>>& sourceAccounts)
{
    return contextAccountsWithout(orderedAllDestinationAccounts(), sourceAccounts);
}

QList<std::shared_ptr<ORVCAccountingAccountBase>> ORVCAccountingContext::defaultDestinationAccountsForAssetReportingWithSourceAccounts(
    const QList<std::shared_ptr<ORVCAccountingAccountBase>>& sourceAccounts)
{
    return contextAccountsWithout(orderedAllDestinationAccounts(), sourceAccounts);
}

// Primary accounts are inserted without a parent. The result is null when the insert fails, and
// also when the object created for `accountClass` is not a primary account, so pass only classes
// of primary accounts.
std::shared_ptr<ORVCAccountingPrimaryAccount>
ORVCAccountingContext::insertNewPrimaryAccountOfClass(quint64 accountClass, const QString& name,
                                                      const std::shared_ptr<ORVCAccountingCurrency>& currency, bool fixupIfNeeded,
                                                      const QString& uniqueId, orv::Error* error)
{
    return std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(ORVCAccountingAccountBase::insertNewAccountOfClass(
        ORVCAccountClass(accountClass), nullptr, name, fixupIfNeeded, currency, uniqueId, managedObjectContext(), error));
}

// The `expense` flag alone picks the account class; the parent's class is not consulted here. No
// currency is passed for a category, and a null parent puts it at the top level.
std::shared_ptr<ORVCAccountingCategory>
ORVCAccountingContext::insertNewCategoryWithName(const QString& name, bool expense,
                                                 const std::shared_ptr<ORVCAccountingAccountBase>& parent, bool fixupIfNeeded,
                                                 const QString& uniqueId, orv::Error* error)
{
    const ORVCAccountClass accountClass = expense ? ORVCAccountClassExpenseCategory : ORVCAccountClassIncomeCategory;
    return std::dynamic_pointer_cast<ORVCAccountingCategory>(ORVCAccountingAccountBase::insertNewAccountOfClass(
        accountClass, parent, name, fixupIfNeeded, nullptr, uniqueId, managedObjectContext(), error));
}

// Walks the full name from `parent` downwards, reusing each category that exists and inserting
// those that do not. For "Auto:Fuel" with only Auto present, the first pass finds Auto and the
// second inserts Fuel below it. If the whole path exists, the existing last category is returned
// and nothing is inserted. `expense` applies only to inserted categories, intermediate ones
// included; those found keep their class.
std::shared_ptr<ORVCAccountingCategory>
ORVCAccountingContext::insertNewCategoryWithFullName(const QString& fullName, const std::shared_ptr<ORVCAccountingAccountBase>& parent,
                                                     bool fixupName, bool expense, bool createIntermediates, const QString& uniqueId,
                                                     orv::Error* error)
{
    // Runs before the loop, so a refused id leaves the category tree as it was.
    if (!uniqueId.isEmpty()
        && !verifyUniqueManagedObjectIDOrNil(*managedObjectContext(), uniqueId, ORVCAccountingAccountBase::EntityName, error))
        return nullptr;
    const QStringList components = fullName.split(kORVAccountFullNameSeperator);
    std::shared_ptr<ORVCAccountingAccountBase> current = parent;
    for (qsizetype i = 0; i < components.size(); ++i) {
        const bool last = i == components.size() - 1;
        // Each component is normalized before both the lookup and the insert, so the two work with
        // the same name.
        const QString name = ORVCAccountingAccountBase::normalizeAccountName(components.at(i));
        if (auto found = categoryForName(name, current)) {
            current = std::move(found);
            continue;
        }
        // Only the last component may be inserted without `createIntermediates`. For
        // "Auto:Fuel:Diesel" with only Auto present, the walk stops at Fuel with error 1002 and
        // inserts nothing.
        if (!createIntermediates && !last) {
            orv::setError(error,
                          orv::Error::make(kORVAccountModelErrorsDomain, contextAccountsMissingIntermediateCategoryError, QString()));
            return nullptr;
        }
        // Errors are collected locally so that a first attempt that fails and is then repaired by
        // the second does not leave an error with the caller.
        orv::Error failure;
        // The first attempt insists on the exact name. Only when that fails, and only for the last
        // component, does `fixupName` allow a second attempt with an adjusted name; an
        // intermediate category that cannot be inserted as named ends the walk.
        auto inserted = insertNewCategoryWithName(name, expense, current, false, QString(), &failure);
        if (!inserted && fixupName && last)
            inserted = insertNewCategoryWithName(name, expense, current, true, QString(), &failure);
        if (!inserted) {
            orv::setError(error, failure);
            return nullptr;
        }
        // The new category becomes the parent for the next component.
        current = std::move(inserted);
    }
    return std::dynamic_pointer_cast<ORVCAccountingCategory>(current);
}

QList<std::shared_ptr<ORVCAccountingCurrency>> ORVCAccountingContext::orderedActiveCurrencies()
{
    return ORVCAccountingCurrency::orderedCurrenciesForManagedObjectContext(*managedObjectContext());
}

std::shared_ptr<ORVCAccountingCurrency> ORVCAccountingContext::insertNewCurrency(const QString& code, const QString& name,
                                                                                 bool fixupIfNeeded, const QString& symbol,
                                                                                 const QString& uniqueId, orv::Error* error)
{
    return ORVCAccountingCurrency::insertNewCurrency(code, name, fixupIfNeeded, symbol, uniqueId, managedObjectContext(), error);
}

// Finds the currency by its code and, if `create` is set, inserts a missing one with the name and
// symbol that ORVCAccountingCurrencyInfo supplies. Null means an empty code, no match without
// `create`, or a failed insert; no error is handed out.
std::shared_ptr<ORVCAccountingCurrency> ORVCAccountingContext::currencyForCurrencyCode(const QString& code, bool create)
{
    if (code.isEmpty())
        return nullptr;
    if (auto found = ORVCAccountingCurrency::currencyForCurrencyCode(code, *managedObjectContext()))
        return found;
    if (!create)
        return nullptr;
    // A code the locale cannot name is its own name and symbol (never another currency's "$").
    const QString name = ORVCAccountingCurrencyInfo::displayNameForCurrencyCode(code);
    const QString symbol = ORVCAccountingCurrencyInfo::displaySymbolForCurrencyCode(code);
    // Fixup is on because the display name may already belong to a currency with another code; it
    // then gets a number, such as "Euro 1", instead of the insert failing. The empty id means that
    // no particular id is asked for.
    return insertNewCurrency(code, name, true, symbol, QString());
}

QList<std::shared_ptr<ORVCAccountingOrganization>> ORVCAccountingContext::orderedOrganizations()
{
    return ORVCAccountingOrganization::orderedOrganizationsForManagedObjectContext(*managedObjectContext());
}

std::shared_ptr<ORVCAccountingOrganization> ORVCAccountingContext::organizationForName(const QString& name)
{
    return ORVCAccountingOrganization::organizationForName(name, *managedObjectContext());
}

// An absent `homeSiteURL` is passed on as it is. The context goes in as a shared pointer, as with
// the other inserts, while the lookups take a reference.
std::shared_ptr<ORVCAccountingOrganization>
ORVCAccountingContext::insertNewOrganization(const QString& name, const std::optional<QUrl>& homeSiteURL, orv::Error* error)
{
    return ORVCAccountingOrganization::insertNewOrganization(name, homeSiteURL, managedObjectContext(), error);
}
