/*
 * Maps a security's stored attributes to slots and keys, and builds naming, pricing, validation,
 * lookup and insertion on top of them. Reads and writes go through the slot accessors of the base
 * classes, and lookups share one fetch helper that turns a failed fetch into an empty list. The
 * attribute setters do not check uniqueness; symbol validation and insertion do that, so callers
 * must validate a symbol before storing it. Insertion runs its checks first, creates the object
 * next, fills it through the setters and deletes it again if one of them fails.
 */
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/NSManagedObjectContext_UniqueBankID.h"
#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"
#include "Accounting/Core/Errors/NSError_ORVAcountModelErrors.h"
#include "Accounting/Core/Errors/ORVAccountModelErrors.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Investments/Securities/ORVCInvestmentsLocalized.h"
#include "Foundation/Collections/NSPredicate_Utils.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Numbers/ORVFDecimalNumberHandler.h"
#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"
#include "platform/KeyValueCoding.h"
#include "platform/store/ManagedObjectContext.h"

#include <cmath>

namespace {

using Security = ORVCAccountingSecurity;
// Rows stand in the order of the Slot enum, each tying a slot to its stored key, value kind and
// public key. A new slot needs its row at the same position.
constexpr ORVCAccountingStoredKey securityKeys[] = {
    {Security::UniqueIDSlot, u"pUniqueID", orv::BoundKeyKind::String, u"uniqueID"},
    {Security::CreationTimeSlot, u"pCreationTime", orv::BoundKeyKind::Date, u"creationTime"},
    {Security::ModificationDateSlot, u"pModificationDate", orv::BoundKeyKind::Date, u"modificationDate"},
    {Security::NameSlot, u"pName", orv::BoundKeyKind::String, u"name"},
    {Security::SymbolSlot, u"pSymbol", orv::BoundKeyKind::String, u"symbol"},
    {Security::CusipSlot, u"pCusip", orv::BoundKeyKind::String, u"cusip"},
    {Security::NoteSlot, u"pNote", orv::BoundKeyKind::String, u"note"},
    {Security::ContractSizeSlot, u"pContractSize", orv::BoundKeyKind::Decimal, u"contractSize"},
    {Security::ParValueSlot, u"pParValue", orv::BoundKeyKind::Decimal, u"parValue"},
    {Security::TypeSlot, u"pType", orv::BoundKeyKind::Integer, u"securityType"},
    {Security::RiskTypeSlot, u"pRiskType", orv::BoundKeyKind::Integer, u"securityRiskType"},
    {Security::TradesInPenceSlot, u"pTradesInPence", orv::BoundKeyKind::Boolean, u"tradesInPence"},
    {Security::ExcludeFromQuoteUpdatesSlot, u"pExcludeFromQuoteUpdates", orv::BoundKeyKind::Boolean, u"excludeFromQuoteUpdates"},
    {Security::CurrencySlot, u"pCurrency", orv::BoundKeyKind::ToOne, u"currency"},
    {Security::SecurityLineItemsSlot, u"pSecurityLineItems", orv::BoundKeyKind::ToMany, u"securityLineItems"},
};
// Stops the build when the rows and the Slot enum drift apart, since a shifted row would tie a key
// to another attribute's slot.
static_assert(orvcStoredKeysFollowSlots(securityKeys, ORVCAccountingManagedObject::SlotCount, Security::SlotCount));

// Each row pairs a derived key with one stored key it is computed from, so a value built from
// several attributes takes several rows. Both display names list name and symbol because each
// falls back to the other.
constexpr ORVCAccountingDependentKey securityDependentKeys[] = {
    {u"perSharePriceMultipler", u"pType"},     {u"perSharePriceMultipler", u"pContractSize"},
    {u"perSharePriceMultipler", u"pParValue"}, {u"displayNameLong", u"pName"},
    {u"displayNameLong", u"pSymbol"},          {u"displayNameShort", u"pName"},
    {u"displayNameShort", u"pSymbol"},         {u"displaySymbolAndName", u"pName"},
    {u"displaySymbolAndName", u"pSymbol"},
};

orv::Error securityModelError(qint64 code, const QString& description)
{
    return orv::Error::make(kORVAccountModelErrorsDomain, code, description);
}

// A limit of 0 means no limit, and an empty sort key leaves the order open. Callers cannot tell a
// failed fetch from one that found nothing.
QList<ORVCAccountingSecurityRef> securityFetch(orv::ManagedObjectContext& context, const std::optional<orv::Predicate>& predicate,
                                               int limit, const QString& sortKey)
{
    orv::FetchRequest request(Security::EntityName);
    if (predicate)
        request.setPredicate(*predicate);
    if (limit > 0)
        request.setFetchLimit(limit);
    if (!sortKey.isEmpty())
        request.setSortDescriptors({orv::SortDescriptor(sortKey, true)});
    QList<ORVCAccountingSecurityRef> securities;
    for (const auto& object : orvcExecuteFetchRequest(context, request).value_or(QList<orv::ManagedObjectRef>{}))
        if (auto security = std::dynamic_pointer_cast<ORVCAccountingSecurity>(object))
            securities.append(std::move(security));
    return securities;
}

QString securityTrimmed(const QString& text)
{
    return text.trimmed();
}

// Tells a refused symbol apart from other failures, so that insertion tries another number only
// when a different symbol could help.
bool securityIsInvalidSymbolError(const orv::Error& error)
{
    return error.domain() == kORVAccountModelErrorsDomain && error.code() == ORVAccountModelErrorInvalidSecuritySymbol;
}

} // namespace

const ORVCAccountingEntityKeys& ORVCAccountingSecurity::classEntityKeys()
{
    // Built once, on the first call, and kept for the life of the program, so the returned
    // reference stays valid.
    static const ORVCAccountingEntityKeys keys(nullptr, securityKeys, securityDependentKeys);
    return keys;
}

const ORVCAccountingStampSlots& ORVCAccountingSecurity::stampSlots() const
{
    static constexpr ORVCAccountingStampSlots trio{
        .uniqueID = UniqueIDSlot,
        .creationTime = CreationTimeSlot,
        .modificationDate = ModificationDateSlot,
        .newModificationDate = ORVCAccountingStampSlots::NewModificationDate::CreationTimeWhenNew,
    };
    return trio;
}

void ORVCAccountingSecurity::awakeFromInsert()
{
    // The base class wakes first and the creation stamps come next; the sizes follow through the
    // ordinary setters, which need the slots ready.
    ORVCAccountingManagedObject::awakeFromInsert();
    markAsCreated();
    orv::Error failure;
    // This method has no way to return an error, so a failure is only logged. If the par value
    // fails, the contract size is not tried.
    if (!setParValue(orv::Decimal(1000), &failure) || !setContractSize(orv::Decimal(100), &failure))
        ORVFLog("Could not give a new security its sizes: %1", failure.debugDescription());
}

ORVCAccountingSecurity::CurrencyRef ORVCAccountingSecurity::currency() const
{
    return objectAt<ORVCAccountingCurrency>(CurrencySlot);
}

bool ORVCAccountingSecurity::setName(const QString& name, orv::Error* error)
{
    // A null string is stored as an absent value, while an empty but non-null one is stored as an
    // empty string. The other text setters make the same distinction.
    return setStampedValueAt(NameSlot, name.isNull() ? QVariant() : QVariant(name), error);
}

bool ORVCAccountingSecurity::setSymbol(const QString& symbol, orv::Error* error)
{
    return setStampedValueAt(SymbolSlot, symbol.isNull() ? QVariant() : QVariant(symbol), error);
}

bool ORVCAccountingSecurity::setCusip(const QString& cusip, orv::Error* error)
{
    return setStampedValueAt(CusipSlot, cusip.isNull() ? QVariant() : QVariant(cusip), error);
}

bool ORVCAccountingSecurity::setNote(const QString& note, orv::Error* error)
{
    return setStampedValueAt(NoteSlot, note.isNull() ? QVariant() : QVariant(note), error);
}

bool ORVCAccountingSecurity::setTradesInPence(bool value, orv::Error* error)
{
    return setStampedValueAt(TradesInPenceSlot, value, error);
}

bool ORVCAccountingSecurity::setExcludeFromQuoteUpdates(bool value, orv::Error* error)
{
    return setStampedValueAt(ExcludeFromQuoteUpdatesSlot, value, error);
}

bool ORVCAccountingSecurity::setSecurityType(qint64 type, orv::Error* error)
{
    return setStampedValueAt(TypeSlot, type, error);
}

bool ORVCAccountingSecurity::setSecurityRiskType(qint64 type, orv::Error* error)
{
    return setStampedValueAt(RiskTypeSlot, type, error);
}

bool ORVCAccountingSecurity::setContractSize(const ORVFAmount& size, orv::Error* error)
{
    // An absent size counts as success and leaves the stored one alone, so this setter cannot
    // clear it. Zero and negative sizes are passed on to be stored; perSharePriceMultipler later
    // reads them as 1.
    return !size || setStampedValueAt(ContractSizeSlot, QVariant::fromValue(*size), error);
}

bool ORVCAccountingSecurity::setParValue(const ORVFAmount& value, orv::Error* error)
{
    return !value || setStampedValueAt(ParValueSlot, QVariant::fromValue(*value), error);
}

bool ORVCAccountingSecurity::setCurrency(const CurrencyRef& currency, orv::Error* error)
{
    // The relationship is stored by a different call than the attributes, so the modification
    // stamp is made here by hand, and only once the store has succeeded.
    if (!setObjectAt(CurrencySlot, currency, error))
        return false;
    markAsModified();
    return true;
}

bool ORVCAccountingSecurity::setUniqueID(const QString& uniqueID, orv::Error* error)
{
    // Uses the plain store call instead of the stamped one of the other attribute setters. Nothing
    // here checks that the ID is free; insertNewSecurity does so before it creates the object.
    return setStoredValueAt(UniqueIDSlot, uniqueID.isNull() ? QVariant() : QVariant(uniqueID), error);
}

QString ORVCAccountingSecurity::displayNameLong() const
{
    const QString longName = name();
    return longName.isEmpty() ? symbol() : longName;
}

QString ORVCAccountingSecurity::displayNameShort() const
{
    const QString shortName = symbol();
    return shortName.isEmpty() ? name() : shortName;
}

QString ORVCAccountingSecurity::displaySymbolAndName() const
{
    const QString shortName = displayNameShort();
    const QString longName = displayNameLong();
    // The two names are equal when one of them is missing, and then the text appears once: name
    // "Acme" without a symbol gives "Acme", with symbol "ACM" it gives "ACM - Acme". Passing both
    // to one arg call keeps a "%2" inside the symbol from being replaced.
    return shortName == longName ? shortName : QStringLiteral("%1 - %2").arg(shortName, longName);
}

QString ORVCAccountingSecurity::displayNameForSecurityType(qint64 type, bool plural)
{
    struct Names {
        const char* singular;
        const char* plural;
    };
    // Order follows the SecurityType values, which start at 1. A new type needs an entry at the
    // end and a higher upper bound in the range check below.
    static constexpr Names names[] = {
        {"Stock", "Stocks"},
        {"CD", "CDs"},
        {"Bond", "Bonds"},
        {"Mutual Fund", "Mutual Funds"},
        {"Other", "Others"},
        {"Money Market Fund", "Money Market Funds"},
        {"Index", "Indices"},
        {"Precious Metal", "Precious Metals"},
        {"Commodity", "Commodities"},
        {"ETF", "ETFs"},
        {"Stock Option", "Stock Options"},
    };
    // Type 3 reads names[2], "Bond". A value outside 1 to 11, such as the 0 returned for an unset
    // type, is shown as a stock.
    const Names& chosen = (type >= 1 && type <= 11) ? names[type - 1] : names[0];
    return orvcInvestmentsLocalized(plural ? chosen.plural : chosen.singular);
}

QString ORVCAccountingSecurity::displayNameForSecurityRiskType(qint64 type)
{
    switch (type) {
    case GrowthRisk:
        return orvcInvestmentsLocalized("Growth");
    case SpeculationRisk:
        return orvcInvestmentsLocalized("Speculation");
    case InflationHedgeRisk:
        return orvcInvestmentsLocalized("Inflation Hedge");
    // Covers IncomeRisk as well as unset and unknown values.
    default:
        return orvcInvestmentsLocalized("Income");
    }
}

ORVAccountModelErrorSecurity ORVCAccountingSecurity::errorSubject() const
{
    // Copies the identifying texts into a value for error messages; the currency name stays empty
    // when the security has no currency.
    const auto money = currency();
    return {uniqueID(), symbol(), name(), displayNameLong(), money ? money->name() : QString()};
}

QVariant ORVCAccountingSecurity::valueForKey(const QString& key) const
{
    // This value has no slot of its own, so it is computed here and other keys go to the base
    // class. The spelling must match the one in the dependent keys.
    if (key == u"perSharePriceMultipler")
        return QVariant::fromValue(perSharePriceMultipler());
    return ORVCAccountingStampedObject::valueForKey(key);
}

orv::Decimal ORVCAccountingSecurity::perSharePriceMultipler() const
{
    // Stays absent for types other than bond and stock option, which makes the result 1. A bond
    // with par value 1000 gives 1000, an option with contract size 100 gives 100, and a bond with
    // par value 0 gives 1.
    ORVFAmount size;
    if (securityType() == BondType)
        size = parValue();
    else if (securityType() == StockOptionType)
        size = contractSize();
    return size && size->sign() > 0 ? *size : orv::Decimal(1);
}

ORVFAmount ORVCAccountingSecurity::displayPriceForSecurityPrice(const ORVFAmount& price) const
{
    // An absent price stays absent and other types pass through unchanged. For a bond, 0.985
    // becomes 98.5.
    if (!price || securityType() != BondType)
        return price;
    return *price * bondDisplayPriceMultiplier();
}

ORVFAmount ORVCAccountingSecurity::securityPriceForDisplayPrice(const ORVFAmount& price) const
{
    // The inverse of displayPriceForSecurityPrice: a bond's 98.5 becomes 0.985. The type must not
    // change between the two calls, or the price ends up off by a factor of 100.
    if (!price || securityType() != BondType)
        return price;
    return *price / bondDisplayPriceMultiplier();
}

ORVFAmount ORVCAccountingSecurity::securityValueForSharePrice(const ORVFAmount& price, const ORVFAmount& multiplier,
                                                              const ORVFAmount& shares, const ORVCAccountingCurrencyInfo* currencyInfo)
{
    // One missing input makes the value absent, not zero, so callers can tell "unknown" from
    // "worth nothing".
    if (!price || !multiplier || !shares || !currencyInfo)
        return std::nullopt;
    const auto behavior = currencyInfo->behavior();
    // Only the second product takes the currency's rounding. With cents, 0.12345 × 1 × 1000 gives
    // 123.45; rounding the first product too would give 120.
    return (*price * *multiplier).multiplying(*shares, behavior.get());
}

ORVFAmount ORVCAccountingSecurity::bestGuessPriceMultiplierForShares(const ORVFAmount& shares, const ORVFAmount& price,
                                                                     const ORVFAmount& amount)
{
    // Zero shares or a zero price would divide by zero below, and a zero amount has no logarithm.
    if (!shares || !price || !amount || shares->isZero() || price->isZero() || amount->isZero())
        return std::nullopt;
    const double ratio = amount->toDouble() / (shares->toDouble() * price->toDouble());
    // The amount is expected to have the opposite sign of shares × price, as when money leaves for
    // shares that come in. Written as a negated comparison so that a NaN ratio is refused too.
    if (!(ratio < 0))
        return std::nullopt;
    // Rounds up to the next power of ten: 10 shares at 5 for -4500 give a ratio of -90, log10(90)
    // is about 1.95, the exponent is 2 and the guess is 100. A ratio of -0.5 gives exponent 0 and
    // the guess 1.
    const int exponent = int(std::ceil(std::log10(-ratio)));
    return orv::Decimal(1).multiplyingByPowerOf10(exponent);
}

bool ORVCAccountingSecurity::validateSymbol(QString& symbol, orv::Error* error) const
{
    const auto context = managedObjectContext();
    // Without a context there are no other securities to compare with, so the symbol is accepted
    // as it is, untrimmed.
    if (!context)
        return true;
    return validateSymbol(symbol, this, *context, error);
}

bool ORVCAccountingSecurity::validateSymbol(QString& symbol, const ORVCAccountingSecurity* security, orv::ManagedObjectContext& context,
                                            orv::Error* error)
{
    const QString trimmed = securityTrimmed(symbol);
    if (trimmed.isEmpty()) {
        // The name can be looked at only when a security is given. Insertion passes null here and
        // checks for a missing name and symbol itself.
        if (security && security->name().isEmpty()) {
            const auto subject = security->errorSubject();
            return orv::setError(error, orvMakeErrorInvalidSecuritySymbol(nullptr, &subject));
        }
        symbol = QString();
        return true;
    }
    const auto matches = securityFetch(context, orvfStringEqualsPredicateWithKey(QStringLiteral("pSymbol"), true, true, trimmed), 0, {});
    // A security may keep its own symbol, so it is allowed as the sole match, compared by object
    // identity. The caller's text is rewritten only on success; after a refusal it is as it was
    // passed in.
    if (matches.isEmpty() || (matches.size() == 1 && security && matches.first().get() == security)) {
        symbol = trimmed;
        return true;
    }
    if (security) {
        const auto subject = security->errorSubject();
        return orv::setError(error, orvMakeErrorInvalidSecuritySymbol(&trimmed, &subject));
    }
    return orv::setError(error, orvMakeErrorInvalidSecuritySymbol(&trimmed, nullptr));
}

bool ORVCAccountingSecurity::validateValueForKey(QVariant& value, const QString& key, orv::Error* error)
{
    // The symbol can arrive under its public or its stored key, and both must meet the same rule.
    // Other keys take the inherited validation.
    if (key != QLatin1String("symbol") && key != QLatin1String("pSymbol"))
        return ORVCAccountingManagedObject::validateValueForKey(value, key, error);
    QString symbol = value.toString();
    if (!validateSymbol(symbol, error))
        return false;
    // Hands the trimmed symbol back to the caller, with an empty one turned into an absent value,
    // so that what gets stored is the form that was checked.
    value = symbol.isNull() ? QVariant() : QVariant(symbol);
    return true;
}

bool ORVCAccountingSecurity::canDeleteSecurity(orv::Error* error) const
{
    return validateSecurityForDelete(*this, error);
}

bool ORVCAccountingSecurity::validateSecurityForDelete(const ORVCAccountingSecurity& security, orv::Error* error)
{
    // Counting the line items is enough to decide, so the items themselves are not requested.
    if (security.countAt(SecurityLineItemsSlot) == 0)
        return true;
    const auto subject = security.errorSubject();
    return orv::setError(error, orvMakeErrorCannotDeleteSecurity(&subject));
}

QList<ORVCAccountingSecurityRef> ORVCAccountingSecurity::orderedSecuritiesForManagedObjectContext(orv::ManagedObjectContext& context)
{
    return securityFetch(context, std::nullopt, 0, QStringLiteral("pName"));
}

ORVCAccountingSecurityRef ORVCAccountingSecurity::securityWithSymbol(const QString& symbol, orv::ManagedObjectContext& context)
{
    const QString trimmed = securityTrimmed(symbol);
    if (trimmed.isEmpty())
        return nullptr;
    // Two results suffice to notice a duplicate without fetching more. The predicate matches as in
    // validateSymbol, so both agree on when a symbol is taken.
    const auto found = securityFetch(context, orvfStringEqualsPredicateWithKey(QStringLiteral("pSymbol"), true, true, trimmed), 2, {});
    ORVFSoftAssert(found.size() <= 1, "We should have at most one match");
    return found.isEmpty() ? nullptr : found.last();
}

ORVCAccountingSecurityRef ORVCAccountingSecurity::securityWithCUSIP(const QString& cusip, const CurrencyRef& currency,
                                                                    orv::ManagedObjectContext& context)
{
    // An empty CUSIP never matches, which lets many securities go without one.
    if (cusip.isEmpty() || !currency)
        return nullptr;
    // The CUSIP is compared as given, without trimming. The currency is part of the match, so the
    // same CUSIP may exist once in dollars and once in euros.
    const auto found = securityFetch(
        context,
        orv::Predicate::predicateWithFormat(QStringLiteral("pCusip == %@ AND pCurrency == %@"), {cusip, orv::variantFromObject(currency)}),
        2, {});
    ORVFSoftAssert(found.size() <= 1, "We should have at most one match");
    return found.isEmpty() ? nullptr : found.last();
}

QList<ORVCAccountingSecurityRef> ORVCAccountingSecurity::securitiesWithName(const QString& name, orv::ManagedObjectContext& context)
{
    // Names need not be unique, so the whole list is returned, sorted by creation time to keep the
    // order stable between calls.
    return securityFetch(context, orvfStringEqualsPredicateWithKey(QStringLiteral("pName"), true, true, name), 0,
                         QStringLiteral("pCreationTime"));
}

QList<ORVCAccountingSecurityRef> ORVCAccountingSecurity::securitiesForIds(const QSet<QString>& uniqueIDs,
                                                                          orv::ManagedObjectContext& context)
{
    QVariantList ids;
    for (const QString& id : uniqueIDs)
        ids.append(id);
    // IDs without a security are simply missing from the result, which can be shorter than the set
    // and comes in no fixed order. Callers should match by unique ID, not by position.
    return securityFetch(context, orv::Predicate::predicateWithFormat(QStringLiteral("pUniqueID IN %@"), {QVariant(ids)}), 0, {});
}

ORVCAccountingSecurityRef ORVCAccountingSecurity::insertNewSecurity(const QString& name, const QString& symbol, const QString& cusip,
                                                                    const CurrencyRef& currency, bool fixup, const QString& uniqueID,
                                                                    const std::shared_ptr<orv::ManagedObjectContext>& context,
                                                                    orv::Error* error)
{
    ORVFSoftAssert(currency != nullptr, "Cannot create a security without a currency");
    // This is the one refusal made here that leaves the error untouched.
    if (!context)
        return nullptr;
    if (name.isEmpty() && symbol.isEmpty()) {
        orv::setError(
            error,
            securityModelError(ORVCAccountingSecurityMissingNameAndSymbolError, QStringLiteral("A security needs a name or a symbol.")));
        return nullptr;
    }
    if (!currency) {
        orv::setError(error,
                      securityModelError(ORVCAccountingSecurityMissingCurrencyError, QStringLiteral("A security needs a currency.")));
        return nullptr;
    }
    // Runs before the object exists, so the new security cannot be mistaken for the holder of its
    // own ID. An empty ID skips the check.
    if (!uniqueID.isEmpty() && !verifyUniqueManagedObjectIDOrNil(*context, uniqueID, EntityName, error))
        return nullptr;
    if (securityWithCUSIP(cusip, currency, *context)) {
        orv::setError(error,
                      securityModelError(ORVCAccountingSecurityCusipTakenError,
                                         QStringLiteral("A security with the CUSIP \"%1\" exists in this currency.").arg(cusip)));
        return nullptr;
    }
    QString candidate = symbol;
    if (!symbol.isEmpty() && fixup) {
        // Numbered from the symbol as given, never from the previous candidate: ABC-1, ABC-2.
        QString trial = symbol;
        orv::Error failure;
        // With ABC and ABC-1 taken, the first pass refuses ABC, the second refuses ABC-1 and the
        // third accepts ABC-2. The accepted trial comes back trimmed.
        for (qint64 counter = 1; !validateSymbol(trial, nullptr, *context, &failure); ++counter) {
            // Another kind of failure would not go away with a new number and could keep the loop
            // running, so the given symbol is restored and left to the check below.
            if (!securityIsInvalidSymbolError(failure)) {
                trial = symbol;
                break;
            }
            trial = QStringLiteral("%1-%2").arg(symbol).arg(counter);
        }
        candidate = trial;
    }
    // Without fixup this is the only test of the symbol, and it also trims it. With fixup it
    // confirms the chosen candidate and reports to the caller what the loop kept in its local
    // error.
    if (!candidate.isEmpty() && !validateSymbol(candidate, nullptr, *context, error))
        return nullptr;
    auto security = std::dynamic_pointer_cast<ORVCAccountingSecurity>(insertNewObjectForEntityForName(EntityName, context, error));
    if (!security)
        return nullptr;
    orv::Error failure;
    // The chain stops at the first setter that fails, leaving its error in failure. Type and risk
    // are set to fixed starting values; callers who need others change them after insertion.
    const bool filled = (uniqueID.isEmpty() || security->setUniqueID(uniqueID, &failure)) && security->setName(name, &failure)
        && security->setSymbol(candidate.isEmpty() ? QString() : candidate, &failure) && security->setCusip(cusip, &failure)
        && security->setSecurityRiskType(GrowthRisk, &failure) && security->setSecurityType(StockType, &failure)
        && security->setTradesInPence(false, &failure) && security->setCurrency(currency, &failure);
    if (!filled) {
        // Takes the partly filled object out of the context again, so a later save does not keep
        // it.
        context->deleteObject(security);
        orv::setError(error, failure);
        return nullptr;
    }
    // Comes after the setters because they stamp the modification date; the creation stamps are
    // thus the last change made to the new security.
    security->markAsCreated();
    return security;
}
