/*
 * Implements the currency entity: its stored keys, its setters and validation, the lookups by code
 * and name, and the insert and delete rules. Code, name and symbol feed a lazily built
 * ORVCAccountingCurrencyInfo, which is dropped when one of them is set, when the object awakes
 * from a snapshot and when it turns into a fault. Lookups share one folded comparison, on which
 * both the validators and the insert rely to keep codes and names unique. An insert makes its
 * checks first, then creates the object, fills it and finally marks it as created.
 */
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/NSManagedObjectContext_UniqueBankID.h"
#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"
#include "Accounting/Core/Errors/NSError_ORVAcountModelErrors.h"
#include "Accounting/Core/Errors/ORVAccountModelErrors.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingModelPredicates.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"
#include "platform/store/ManagedObjectContext.h"

namespace {

using Currency = ORVCAccountingCurrency;
// One row per slot, giving the slot, the stored key, the value kind and the public key. Rows must
// stay in slot order, so a new slot needs its row at the matching position.
constexpr ORVCAccountingStoredKey currencyKeys[] = {
    {Currency::UniqueIDSlot, u"pUniqueID", orv::BoundKeyKind::String, u"uniqueId"},
    {Currency::ModificationDateSlot, u"pModificationDate", orv::BoundKeyKind::Date, u"modificationDate"},
    {Currency::CreationTimeSlot, u"pCreationTime", orv::BoundKeyKind::Date, u"creationTime"},
    {Currency::CodeSlot, u"pCode", orv::BoundKeyKind::String, u"code"},
    {Currency::SymbolSlot, u"pSymbol", orv::BoundKeyKind::String, u"symbol"},
    {Currency::NameSlot, u"pName", orv::BoundKeyKind::String, u"name"},
    {Currency::PrimarySlot, u"pPrimary", orv::BoundKeyKind::Boolean, u"primary"},
    {Currency::AccountsSlot, u"pAccounts", orv::BoundKeyKind::ToMany, u"accounts"},
    {Currency::SecuritiesSlot, u"pSecurities", orv::BoundKeyKind::ToMany, u"securities"},
    {Currency::TransactionsSlot, u"pTransactions", orv::BoundKeyKind::ToMany, u"transactions"},
};
// Checks the table at compile time against the range from the base class's slot count up to this
// class's own, so a missing or misplaced row breaks the build instead of mixing up values at run
// time.
static_assert(orvcStoredKeysFollowSlots(currencyKeys, ORVCAccountingManagedObject::SlotCount, Currency::SlotCount));

// currencyInfo is computed from these three stored values, so a change to one of them also counts
// as a change to currencyInfo. The same three go through setDescriptionValueAt, which drops the
// cached object.
constexpr ORVCAccountingDependentKey currencyDependentKeys[] = {
    {u"currencyInfo", u"pCode"},
    {u"currencyInfo", u"pName"},
    {u"currencyInfo", u"pSymbol"},
};

orv::Error currencyModelError(qint64 code, const QString& description)
{
    return orv::Error::make(kORVAccountModelErrorsDomain, code, description);
}

// Objects that are not currencies are skipped, so the result can be shorter than the input; the
// order is kept.
QList<std::shared_ptr<ORVCAccountingCurrency>> currencyCast(const QList<orv::ManagedObjectRef>& objects)
{
    QList<std::shared_ptr<ORVCAccountingCurrency>> currencies;
    for (const orv::ManagedObjectRef& object : objects)
        if (auto currency = std::dynamic_pointer_cast<ORVCAccountingCurrency>(object))
            currencies.append(std::move(currency));
    return currencies;
}

// Keeps a failed fetch (nullopt) apart from a search without matches (empty list). `key` is the
// stored key, such as "pCode", and a `limit` of 0 sets no limit.
std::optional<QList<std::shared_ptr<ORVCAccountingCurrency>>> currencyMatches(const QString& key, const QString& value, int limit,
                                                                              orv::ManagedObjectContext& context)
{
    orv::FetchRequest request(ORVCAccountingCurrency::EntityName);
    request.setPredicate(orvcFoldedEqualsPredicate(key, value));
    request.setFetchLimit(limit);
    const auto found = orvcExecuteFetchRequest(context, request);
    if (!found)
        return std::nullopt;
    return currencyCast(*found);
}

} // namespace

const ORVCAccountingEntityKeys& ORVCAccountingCurrency::classEntityKeys()
{
    // Built on the first call and shared by all currencies from then on, which keeps the returned
    // reference valid.
    static const ORVCAccountingEntityKeys keys(nullptr, currencyKeys, currencyDependentKeys);
    return keys;
}

// Creates the info on first use and hands out the same object until the cache is reset. A caller
// that holds on to the pointer across a reset keeps an info with the old values, so fetch it again
// after a change.
std::shared_ptr<ORVCAccountingCurrencyInfo> ORVCAccountingCurrency::currencyInfo() const
{
    if (!m_currencyInfo)
        m_currencyInfo = std::make_shared<ORVCAccountingCurrencyInfo>(code(), name(), symbol(), uniqueId());
    return m_currencyInfo;
}

std::shared_ptr<ORVFDecimalNumberHandler> ORVCAccountingCurrency::behavior() const
{
    return currencyInfo()->behavior();
}

void ORVCAccountingCurrency::awakeFromSnapshotEvents(int events)
{
    ORVCAccountingManagedObject::awakeFromSnapshotEvents(events);
    // The snapshot may have brought back other stored values, for example after an undo, and the
    // cached info would still show the earlier ones.
    m_currencyInfo.reset();
}

void ORVCAccountingCurrency::didTurnIntoFault()
{
    // A fault no longer holds its values, so the info derived from them goes too, before the base
    // class does its own part.
    m_currencyInfo.reset();
    ORVCAccountingManagedObject::didTurnIntoFault();
}

const ORVCAccountingStampSlots& ORVCAccountingCurrency::stampSlots() const
{
    // A static constant, so the returned reference outlives the call and no currency needs its own
    // copy.
    static constexpr ORVCAccountingStampSlots trio{
        .uniqueID = UniqueIDSlot,
        .creationTime = CreationTimeSlot,
        .modificationDate = ModificationDateSlot,
        .newModificationDate = ORVCAccountingStampSlots::NewModificationDate::Untouched,
    };
    return trio;
}

// Common path of the setters for code, symbol and name. A null string is stored as an empty
// variant, while an empty but non-null string is stored as a string. The cached info is dropped
// only after the value was stored; a refused change leaves both as they were.
bool ORVCAccountingCurrency::setDescriptionValueAt(int slot, const QString& value, orv::Error* error)
{
    if (!setStampedValueAt(slot, value.isNull() ? QVariant() : QVariant(value), error))
        return false;
    m_currencyInfo.reset();
    return true;
}

bool ORVCAccountingCurrency::setCode(const QString& code, orv::Error* error)
{
    return setDescriptionValueAt(CodeSlot, code, error);
}

bool ORVCAccountingCurrency::setSymbol(const QString& symbol, orv::Error* error)
{
    return setDescriptionValueAt(SymbolSlot, symbol, error);
}

bool ORVCAccountingCurrency::setName(const QString& name, orv::Error* error)
{
    return setDescriptionValueAt(NameSlot, name, error);
}

// Uses setStoredValueAt rather than the stamped variant that code, name and symbol go through. It
// sets the flag on this currency only and leaves that of the others alone.
bool ORVCAccountingCurrency::setPrimary(bool primary, orv::Error* error)
{
    return setStoredValueAt(PrimarySlot, primary, error);
}

bool ORVCAccountingCurrency::setUniqueId(const QString& uniqueId, orv::Error* error)
{
    return setStoredValueAt(UniqueIDSlot, uniqueId.isNull() ? QVariant() : QVariant(uniqueId), error);
}

// No date stores an empty variant, which clears the value.
bool ORVCAccountingCurrency::setModificationDate(const std::optional<orv::Date>& date, orv::Error* error)
{
    return setStoredValueAt(ModificationDateSlot, date ? QVariant::fromValue(*date) : QVariant(), error);
}

bool ORVCAccountingCurrency::setCreationTime(const std::optional<orv::Date>& date, orv::Error* error)
{
    return setStoredValueAt(CreationTimeSlot, date ? QVariant::fromValue(*date) : QVariant(), error);
}

// `name` is both input and output: it is replaced by the trimmed text on success and left
// untouched on failure, so " Euro " comes back as "Euro". The uniqueness check needs a
// managed-object context and is skipped without one.
bool ORVCAccountingCurrency::validateName(QString& name, orv::Error* error) const
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return orv::setError(error, currencyModelError(ORVCAccountingCurrencyEmptyNameError, QStringLiteral("A currency needs a name.")));
    const auto context = managedObjectContext();
    if (context) {
        orv::Error lookupError;
        const auto found = currencyForCurrencyName(trimmed, *context, &lookupError);
        // The lookup reports several currencies of that name through the error while still
        // returning one of them. Testing the error first rejects the name even when the returned
        // match is this very currency.
        if (lookupError.code() != 0)
            return orv::setError(error, lookupError);
        // Finding itself is no conflict, so a currency can be validated with the name it already
        // has.
        if (found && found.get() != this)
            return orv::setError(
                error,
                currencyModelError(ORVCAccountingCurrencyNameTakenError, QStringLiteral("Another currency is named \"%1\".").arg(trimmed)));
    }
    name = trimmed;
    return true;
}

// Follows the same pattern as validateName: trim, reject empty, reject a code held by another
// currency, and write back only on success.
bool ORVCAccountingCurrency::validateCode(QString& code, orv::Error* error) const
{
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty())
        return orv::setError(error, currencyModelError(ORVCAccountingCurrencyEmptyFieldError, QStringLiteral("A currency needs a code.")));
    if (const auto context = managedObjectContext()) {
        const auto found = currencyForCurrencyCode(trimmed, *context);
        if (found && found.get() != this)
            return orv::setError(error,
                                 currencyModelError(ORVCAccountingCurrencyCodeTakenError,
                                                    QStringLiteral("Another currency has the code \"%1\".").arg(trimmed)));
    }
    code = trimmed;
    return true;
}

// Routes the public keys "name" and "code" to their validators and leaves all others to the base
// class. The variant receives the trimmed text only when validation succeeds; a null variant turns
// into an empty string and is refused.
bool ORVCAccountingCurrency::validateValueForKey(QVariant& value, const QString& key, orv::Error* error)
{
    if (key == QStringLiteral("name") || key == QStringLiteral("code")) {
        QString text = value.toString();
        if (!(key == QStringLiteral("name") ? validateName(text, error) : validateCode(text, error)))
            return false;
        value = text;
        return true;
    }
    return ORVCAccountingManagedObject::validateValueForKey(value, key, error);
}

// Refuses deletion while accounts, transactions or securities refer to the currency. They are
// checked in that order and only the first hit is reported: with 2 accounts and 5 transactions the
// reason is the accounts.
bool ORVCAccountingCurrency::validateCurrencyForDelete(const ORVCAccountingCurrency& currency, orv::Error* error)
{
    qint64 reason = 0;
    if (currency.countAt(AccountsSlot) > 0)
        reason = ORVCAccountingCurrencyInUseByAccountsReason;
    else if (currency.countAt(TransactionsSlot) > 0)
        reason = ORVCAccountingCurrencyInUseByTransactionsReason;
    else if (currency.countAt(SecuritiesSlot) > 0)
        reason = ORVCAccountingCurrencyInUseBySecuritiesReason;
    // A reason of 0 means that nothing uses the currency; the error is then not touched.
    return reason == 0 || orv::setError(error, orvMakeErrorCannotDeleteCurrency(currency.name(), reason));
}

bool ORVCAccountingCurrency::canDeleteCurrency(orv::Error* error) const
{
    return validateCurrencyForDelete(*this, error);
}

QList<std::shared_ptr<ORVCAccountingCurrency>>
ORVCAccountingCurrency::orderedCurrenciesForManagedObjectContext(orv::ManagedObjectContext& context)
{
    orv::FetchRequest request(EntityName);
    // Sorting names the stored key, as the predicates do, not the public key "name".
    request.setSortDescriptors({orv::SortDescriptor(QStringLiteral("pName"), true)});
    // A failed fetch gives an empty list, just like a store without currencies.
    return currencyCast(orvcExecuteFetchRequest(context, request).value_or(QList<orv::ManagedObjectRef>()));
}

std::shared_ptr<ORVCAccountingCurrency> ORVCAccountingCurrency::currencyForCurrencyCode(const QString& code,
                                                                                        orv::ManagedObjectContext& context)
{
    // One match is enough here, so the fetch is limited to 1. Null stands for no match as well as
    // for a failed fetch.
    const auto found = currencyMatches(QStringLiteral("pCode"), code, 1, context);
    return found && !found->isEmpty() ? found->first() : nullptr;
}

// Fetches without a limit in order to notice duplicates. With several matches it sets the error
// and still returns the last one, so a caller that cares about ambiguity must look at the error
// and not only at the result.
std::shared_ptr<ORVCAccountingCurrency>
ORVCAccountingCurrency::currencyForCurrencyName(const QString& name, orv::ManagedObjectContext& context, orv::Error* error)
{
    const auto found = currencyMatches(QStringLiteral("pName"), name, 0, context);
    if (!found || found->isEmpty())
        return nullptr;
    if (found->size() > 1)
        orv::setError(
            error,
            currencyModelError(ORVCAccountingCurrencyNameTakenError, QStringLiteral("Several currencies are named \"%1\".").arg(name)));
    return found->last();
}

// Every argument is checked before the object is created, so a rejected insert adds nothing to the
// context. `fixupIfNeeded` covers only a taken name; a taken code is always refused. A null
// context returns null without setting an error.
std::shared_ptr<ORVCAccountingCurrency> ORVCAccountingCurrency::insertNewCurrency(const QString& code, const QString& name,
                                                                                  bool fixupIfNeeded, const QString& symbol,
                                                                                  const QString& uniqueID,
                                                                                  const std::shared_ptr<orv::ManagedObjectContext>& context,
                                                                                  orv::Error* error)
{
    if (!context)
        return nullptr;
    if (!uniqueID.isEmpty() && !verifyUniqueManagedObjectIDOrNil(*context, uniqueID, EntityName, error))
        return nullptr;
    if (symbol.isEmpty() || code.isEmpty() || name.isEmpty()) {
        orv::setError(
            error,
            currencyModelError(ORVCAccountingCurrencyEmptyFieldError, QStringLiteral("A currency needs a code, a name and a symbol.")));
        return nullptr;
    }
    if (currencyForCurrencyCode(code, *context)) {
        orv::setError(
            error,
            currencyModelError(ORVCAccountingCurrencyCodeTakenError, QStringLiteral("A currency with the code \"%1\" exists.").arg(code)));
        return nullptr;
    }
    QString freeName = name;
    // No error is passed, because one match or several both mean that the name is taken.
    if (currencyForCurrencyName(freeName, *context)) {
        if (!fixupIfNeeded) {
            orv::setError(
                error,
                currencyModelError(ORVCAccountingCurrencyNameTakenError, QStringLiteral("A currency named \"%1\" exists.").arg(name)));
            return nullptr;
        }
        // The number is always added to the original name, so suffixes do not pile up. With "Euro"
        // and "Euro 1" taken, the loop tries "Euro 1", then "Euro 2", and stops there.
        for (qint64 n = 1; currencyForCurrencyName(freeName, *context); ++n)
            freeName = name + QLatin1Char(' ') + QString::number(n);
    }
    auto currency = std::dynamic_pointer_cast<ORVCAccountingCurrency>(insertNewObjectForEntityForName(EntityName, context, error));
    if (!currency)
        return nullptr;
    orv::Error failure;
    // The chain stops at the first setter that fails, so `failure` holds that setter's error. The
    // id is set only if the caller supplied one.
    if (!currency->setName(freeName, &failure) || !currency->setSymbol(symbol, &failure) || !currency->setCode(code, &failure)
        || (!uniqueID.isEmpty() && !currency->setUniqueId(uniqueID, &failure))) {
        // Removes the half-filled object again, so that a failed insert leaves no incomplete
        // currency in the context.
        context->deleteObject(currency);
        orv::setError(error, failure);
        return nullptr;
    }
    // Comes last, when all values are in place, so a currency that failed halfway is never marked
    // as created.
    currency->markAsCreated();
    return currency;
}
