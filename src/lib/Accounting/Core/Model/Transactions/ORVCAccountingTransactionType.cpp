/*
 * Turns a transaction type's numeric base type into yes/no behaviour flags, and finds, creates and
 * seeds the stored types that carry those codes. The flags are pure functions of the code, so an
 * entity stores the code and works out the rest on each call, directly or by key through
 * valueForKey. Queries build a predicate over the stored "p" keys and share one fetch helper.
 * Creation relies on those queries to detect a taken id or name before it inserts, and seeding
 * compares the built-in table with the base types already present.
 */
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingModelValues.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"
#include "platform/store/ManagedObjectContext.h"

#include <QHash>
#include <QSet>

#include <functional>

namespace {

// Both ends count: with first 100 and last 105, codes 100 and 105 pass and 106 does not.
bool transactionTypeIn(qint64 value, qint64 first, qint64 last)
{
    return value >= first && value <= last;
}

bool transactionTypeOneOf(qint64 value, std::initializer_list<qint64> codes)
{
    return std::find(codes.begin(), codes.end(), value) != codes.end();
}

using TransactionType = ORVCAccountingTransactionType;
// Each row ties a slot to its stored key, its value kind and its public key. Predicates in this
// class use the stored spelling, such as pName, not name. Rows must stand in the order of the Slot
// enum.
constexpr ORVCAccountingStoredKey transactionTypeKeys[] = {
    {TransactionType::UniqueIDSlot, u"pUniqueID", orv::BoundKeyKind::String, u"uniqueID"},
    {TransactionType::CreationTimeSlot, u"pCreationTime", orv::BoundKeyKind::Date, u"creationTime"},
    {TransactionType::ModificationDateSlot, u"pModificationDate", orv::BoundKeyKind::Date, u"modificationDate"},
    {TransactionType::BaseTypeSlot, u"pBaseType", orv::BoundKeyKind::Integer, u"baseType"},
    {TransactionType::MatchFlagsSlot, u"pMatchFlags", orv::BoundKeyKind::Integer, u"matchFlags"},
    {TransactionType::NameSlot, u"pName", orv::BoundKeyKind::String, u"name"},
    {TransactionType::ShortNameSlot, u"pShortName", orv::BoundKeyKind::String, u"shortName"},
};
// Stops the build when the table and the Slot enum drift apart, so a new stored property needs a
// slot and a row at the same position.
static_assert(orvcStoredKeysFollowSlots(transactionTypeKeys, ORVCAccountingManagedObject::SlotCount, TransactionType::SlotCount));

// Spells the flag's name as a UTF-16 literal and pairs it with pBaseType, the one stored value the
// flags are computed from.
#define ORVC_TRANSACTION_TYPE_FLAG(key)                                                                                                    \
    {                                                                                                                                      \
        u## #key, u"pBaseType"                                                                                                             \
    }
// Declares that each flag depends on the base type. A new flag needs a row here, a function in
// ORVCAccountingBaseTypeFlags and an entry in transactionTypeFlagKeys; without that entry
// valueForKey would hand its key to the base class.
constexpr ORVCAccountingDependentKey transactionTypeDependentKeys[] = {
    ORVC_TRANSACTION_TYPE_FLAG(securityRequired),
    ORVC_TRANSACTION_TYPE_FLAG(securitySharesRequired),
    ORVC_TRANSACTION_TYPE_FLAG(canTransferSecurityValue),
    ORVC_TRANSACTION_TYPE_FLAG(canReinvestSecurityValue),
    ORVC_TRANSACTION_TYPE_FLAG(opensSecurityPosition),
    ORVC_TRANSACTION_TYPE_FLAG(closesSecurityPosition),
    ORVC_TRANSACTION_TYPE_FLAG(splitsSecurityPosition),
    ORVC_TRANSACTION_TYPE_FLAG(returnsSecurityCapital),
    ORVC_TRANSACTION_TYPE_FLAG(movesSecurityPosition),
    ORVC_TRANSACTION_TYPE_FLAG(transactionNumberRequired),
    ORVC_TRANSACTION_TYPE_FLAG(accountDebit),
    ORVC_TRANSACTION_TYPE_FLAG(accountCredit),
    ORVC_TRANSACTION_TYPE_FLAG(sharesDebit),
    ORVC_TRANSACTION_TYPE_FLAG(sharesCredit),
    ORVC_TRANSACTION_TYPE_FLAG(cashTransactionType),
    ORVC_TRANSACTION_TYPE_FLAG(securityIncomeTransactionType),
    ORVC_TRANSACTION_TYPE_FLAG(securityExchangeTransactionType),
    ORVC_TRANSACTION_TYPE_FLAG(securityAdjustmentTransactionType),
};
#undef ORVC_TRANSACTION_TYPE_FLAG

// The behaviour flags by key, for predicates and bindings.
const QHash<QString, bool (*)(qint64)>& transactionTypeFlagKeys()
{
    namespace F = ORVCAccountingBaseTypeFlags;
    // Built on the first call and then shared. The keys must match the names in
    // transactionTypeDependentKeys letter for letter, since nothing ties the two lists together at
    // build time.
    static const QHash<QString, bool (*)(qint64)> keys{
        {QStringLiteral("securityRequired"), &F::securityRequired},
        {QStringLiteral("securitySharesRequired"), &F::securitySharesRequired},
        {QStringLiteral("canTransferSecurityValue"), &F::canTransferSecurityValue},
        {QStringLiteral("canReinvestSecurityValue"), &F::canReinvestSecurityValue},
        {QStringLiteral("opensSecurityPosition"), &F::opensSecurityPosition},
        {QStringLiteral("closesSecurityPosition"), &F::closesSecurityPosition},
        {QStringLiteral("splitsSecurityPosition"), &F::splitsSecurityPosition},
        {QStringLiteral("returnsSecurityCapital"), &F::returnsSecurityCapital},
        {QStringLiteral("movesSecurityPosition"), &F::movesSecurityPosition},
        {QStringLiteral("transactionNumberRequired"), &F::transactionNumberRequired},
        {QStringLiteral("accountDebit"), &F::accountDebit},
        {QStringLiteral("accountCredit"), &F::accountCredit},
        {QStringLiteral("sharesDebit"), &F::sharesDebit},
        {QStringLiteral("sharesCredit"), &F::sharesCredit},
        {QStringLiteral("cashTransactionType"), &F::cashTransactionType},
        {QStringLiteral("securityIncomeTransactionType"), &F::securityIncomeTransactionType},
        {QStringLiteral("securityExchangeTransactionType"), &F::securityExchangeTransactionType},
        {QStringLiteral("securityAdjustmentTransactionType"), &F::securityAdjustmentTransactionType},
    };
    return keys;
}

// Common end of the queries. A missing entity, a failed fetch and a fetch without matches all give
// an empty list, so callers can't tell them apart. Objects of another class are dropped, and the
// order of the fetch is kept.
QList<ORVCAccountingTransactionTypeRef> transactionTypeFetch(orv::ManagedObjectContext& context, const orv::FetchRequest& request)
{
    QList<ORVCAccountingTransactionTypeRef> types;
    // Checked before fetching, so a context whose model lacks this entity gives no types instead
    // of running the request.
    if (!context.entityNamed(ORVCAccountingTransactionType::EntityName))
        return types;
    for (const auto& object : orvcExecuteFetchRequest(context, request).value_or(QList<orv::ManagedObjectRef>{}))
        if (auto type = std::dynamic_pointer_cast<ORVCAccountingTransactionType>(object))
            types.append(std::move(type));
    return types;
}

} // namespace

namespace ORVCAccountingBaseTypeFlags {
// Covers trades, share adjustments and income in one range. Codes in the gaps pass too: 200 gives
// true although no built-in type has it.
bool securityRequired(qint64 t)
{
    return transactionTypeIn(t, 100, 310);
}
// Ends at 250, so income types (300 to 310) need a security but no share count.
bool securitySharesRequired(qint64 t)
{
    return transactionTypeIn(t, 100, 250);
}
// Trades and income qualify, share adjustments (210 to 250) don't. Codes 305 to 309 are left out,
// unlike in canReinvestSecurityValue.
bool canTransferSecurityValue(qint64 t)
{
    return transactionTypeIn(t, 100, 105) || transactionTypeIn(t, 300, 304) || t == 310;
}
bool canReinvestSecurityValue(qint64 t)
{
    return transactionTypeIn(t, 300, 310);
}
// Code 212, a share transfer, is both here and in closesSecurityPosition, so the two flags don't
// exclude each other.
bool opensSecurityPosition(qint64 t)
{
    return transactionTypeOneOf(t, {100, 102, 104, 210, 212});
}
// Closing is not the same as giving up shares: 103, buy to close, closes a position yet counts as
// a shares credit.
bool closesSecurityPosition(qint64 t)
{
    return transactionTypeOneOf(t, {101, 103, 105, 211, 212});
}
bool splitsSecurityPosition(qint64 t)
{
    return t == 250;
}
bool returnsSecurityCapital(qint64 t)
{
    return t == 310;
}
bool movesSecurityPosition(qint64 t)
{
    return transactionTypeIn(t, 210, 212);
}
bool transactionNumberRequired(qint64 t)
{
    return t == 4;
}
// Codes 2, 3 and 4. Transfer (3) is also an account credit, so code that tests one flag must not
// infer that the other is false.
bool accountDebit(qint64 t)
{
    return transactionTypeIn(t, 2, 4);
}
bool accountCredit(qint64 t)
{
    return t == 1 || t == 3;
}
// Follows the direction of the shares, not of the position: 104, sell to open, debits shares while
// it opens a position.
bool sharesDebit(qint64 t)
{
    return transactionTypeOneOf(t, {101, 104, 105, 211, 212});
}
// Besides the purchases and shares moved in, this takes in the split (250) and the whole income
// range, which can be reinvested into shares. For 301, a dividend, the list fails and the range
// check gives true.
bool sharesCredit(qint64 t)
{
    return transactionTypeOneOf(t, {100, 102, 103, 210, 212, 250}) || canReinvestSecurityValue(t);
}
// There is no lower bound, so 0, which baseType() returns when nothing is stored, also counts as
// cash.
bool cashTransactionType(qint64 t)
{
    return t < 100;
}
// The same range as canReinvestSecurityValue. Each built-in code falls in exactly one of four
// groups: cash, income, exchange or adjustment.
bool securityIncomeTransactionType(qint64 t)
{
    return transactionTypeIn(t, 300, 310);
}
bool securityExchangeTransactionType(qint64 t)
{
    return transactionTypeIn(t, 100, 105);
}
bool securityAdjustmentTransactionType(qint64 t)
{
    return transactionTypeOneOf(t, {210, 211, 212, 250});
}
} // namespace ORVCAccountingBaseTypeFlags

// The source for seeding a document; row order is the order of insertion. Base types must stay
// unique, because seeding skips a row whose code is already present.
const QList<ORVCAccountingBuiltInTransactionType>& ORVCAccountingTransactionType::builtInTransactionTypes()
{
    // The row macro pastes its key onto the name and short name constants, so a new row needs a
    // matching pair of constants in the header.
    static const QList<ORVCAccountingBuiltInTransactionType> table{
#define ORVC_BUILT_IN_ROW(key, code, id)                                                                                                   \
    {code, kORVCAccountingTransactionTypeName##key, kORVCAccountingTransactionTypeShortName##key, QStringLiteral(id)}
        ORVC_BUILT_IN_ROW(Deposit, 1, "XXX-Deposit-ID"),
        ORVC_BUILT_IN_ROW(Withdrawal, 2, "XXX-Withdrawal-ID"),
        ORVC_BUILT_IN_ROW(Transfer, 3, "XXX-Transfer-ID"),
        ORVC_BUILT_IN_ROW(Check, 4, "XXX-Check-ID"),
        ORVC_BUILT_IN_ROW(Buy, 100, "XXX-Buy-ID"),
        ORVC_BUILT_IN_ROW(Sell, 101, "XXX-Sell-ID"),
        ORVC_BUILT_IN_ROW(BuyToOpen, 102, "XXX-BuyToOpen-ID"),
        ORVC_BUILT_IN_ROW(BuyToClose, 103, "XXX-BuyToClose-ID"),
        ORVC_BUILT_IN_ROW(SellToOpen, 104, "XXX-SellToOpen-ID"),
        ORVC_BUILT_IN_ROW(SellToClose, 105, "XXX-SellToClose-ID"),
        ORVC_BUILT_IN_ROW(MoveSharesIn, 210, "XXX-MoveSharesIn-ID"),
        ORVC_BUILT_IN_ROW(MoveSharesOut, 211, "XXX-MoveSharesOut-ID"),
        ORVC_BUILT_IN_ROW(TransferShares, 212, "XXX-TransferShares-ID"),
        ORVC_BUILT_IN_ROW(SplitShares, 250, "XXX-SplitShares-ID"),
        ORVC_BUILT_IN_ROW(InvestmentIncome, 300, "XXX-InvestmentInc-ID"),
        ORVC_BUILT_IN_ROW(Dividend, 301, "XXX-Dividend-ID"),
        ORVC_BUILT_IN_ROW(CapitalGainsShort, 302, "XXX-CapGainsShort-ID"),
        ORVC_BUILT_IN_ROW(CapitalGainsLong, 303, "XXX-CapGainsLong-ID"),
        ORVC_BUILT_IN_ROW(InterestIncome, 304, "XXX-InterestInc-ID"),
        ORVC_BUILT_IN_ROW(ReturnOfCapital, 310, "XXX-ReturnOfCapital-ID"),
#undef ORVC_BUILT_IN_ROW
    };
    return table;
}

// One instance, built on first use, serves all objects of the class.
const ORVCAccountingEntityKeys& ORVCAccountingTransactionType::classEntityKeys()
{
    static const ORVCAccountingEntityKeys keys(nullptr, transactionTypeKeys, transactionTypeDependentKeys);
    return keys;
}

// Tells the stamping code of the base class which slots hold the id and the two dates. The value
// is static, so the returned reference stays valid.
const ORVCAccountingStampSlots& ORVCAccountingTransactionType::stampSlots() const
{
    static constexpr ORVCAccountingStampSlots trio{
        .uniqueID = UniqueIDSlot,
        .creationTime = CreationTimeSlot,
        .modificationDate = ModificationDateSlot,
    };
    return trio;
}

// The base class wakes first, then the object is marked as created. The insert methods below store
// their own values after this.
void ORVCAccountingTransactionType::awakeFromInsert()
{
    ORVCAccountingManagedObject::awakeFromInsert();
    markAsCreated();
}

bool ORVCAccountingTransactionType::setName(const QString& name, orv::Error* error)
{
    return setStampedValueAt(NameSlot, name, error);
}

bool ORVCAccountingTransactionType::setShortName(const QString& shortName, orv::Error* error)
{
    return setStampedValueAt(ShortNameSlot, shortName, error);
}

// Flag keys are looked up first and computed from the current base type; other keys go to the base
// class. For a type with code 4, "accountDebit" gives true and "accountCredit" false.
QVariant ORVCAccountingTransactionType::valueForKey(const QString& key) const
{
    if (const auto flag = transactionTypeFlagKeys().constFind(key); flag != transactionTypeFlagKeys().constEnd())
        return (*flag)(baseType());
    return ORVCAccountingManagedObject::valueForKey(key);
}

// A null name and an empty one differ. With a base type, a null name means no name filter; with
// base type 0 it asks for types that have no name. An empty but non-null name is compared as text.
QList<ORVCAccountingTransactionTypeRef> ORVCAccountingTransactionType::transactionTypesForBaseType(qint64 baseType, const QString& name,
                                                                                                   int limit,
                                                                                                   orv::ManagedObjectContext& context)
{
    orv::FetchRequest request(EntityName);
    const QString byName = name.isNull() ? QStringLiteral("pName == nil") : QStringLiteral("pName ==[cd] %@");
    // Holds an argument only when byName has a placeholder, so placeholders and arguments stay
    // equal in number. Base type 100 with "Buy" gives "pBaseType == %@ AND pName ==[cd] %@" with
    // 100 and "Buy".
    const QVariantList nameArgument = name.isNull() ? QVariantList{} : QVariantList{name};
    if (baseType == 0)
        request.setPredicate(orv::Predicate::predicateWithFormat(byName, nameArgument));
    else if (name.isNull())
        request.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("pBaseType == %@"), {baseType}));
    else
        request.setPredicate(
            orv::Predicate::predicateWithFormat(QStringLiteral("pBaseType == %@ AND ") + byName, QVariantList{baseType} + nameArgument));
    // Descending, so flag 1 (built-in) comes before 0 (user type). The single-result lookup
    // depends on this when it takes the first row.
    request.setSortDescriptors({orv::SortDescriptor(QStringLiteral("pMatchFlags"), false)});
    if (limit > 0)
        request.setFetchLimit(limit);
    return transactionTypeFetch(context, request);
}

// Asks for one row, which the sort order makes a built-in type if one matches. Null when nothing
// matches.
ORVCAccountingTransactionTypeRef ORVCAccountingTransactionType::transactionTypeForBaseType(qint64 baseType, const QString& name,
                                                                                           orv::ManagedObjectContext& context)
{
    const auto types = transactionTypesForBaseType(baseType, name, 1, context);
    const ORVCAccountingTransactionTypeRef type = types.isEmpty() ? nullptr : types.first();
    // The check can fail only for a null name with a found type that isn't built in. A named
    // lookup may rightly return a user type.
    orvcSoftCheck(!name.isNull() || !type || type->isBuiltIn(),
                  "nameOrNil != nil || (transactionType == nil || ((transactionType.matchFlags & "
                  "ORVCAccountingTransactionTypeMatchFlagBuiltIn) != 0))",
                  QStringLiteral("We must get back a transaction type that is built in if the name is nil"));
    return type;
}

// Runs one unlimited query per code and joins the results in the order of the codes given. A code
// listed twice brings its types twice.
QList<ORVCAccountingTransactionTypeRef> ORVCAccountingTransactionType::transactionTypesForBaseTypes(const QList<qint64>& baseTypes,
                                                                                                    orv::ManagedObjectContext& context)
{
    QList<ORVCAccountingTransactionTypeRef> types;
    for (qint64 baseType : baseTypes)
        types.append(transactionTypesForBaseType(baseType, QString(), 0, context));
    return types;
}

// Ids are compared without regard to case or diacritics, so two ids that differ only in case count
// as the same one.
ORVCAccountingTransactionTypeRef ORVCAccountingTransactionType::transactionTypeForIdentifier(const QString& uniqueID,
                                                                                             orv::ManagedObjectContext& context)
{
    if (uniqueID.isEmpty())
        return nullptr;
    orv::FetchRequest request(EntityName);
    request.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("pUniqueID ==[cd] %@"), {uniqueID}));
    request.setFetchLimit(1);
    const auto types = transactionTypeFetch(context, request);
    return types.isEmpty() ? nullptr : types.first();
}

// No sort order is set here, so callers must not rely on built-in types coming first.
QList<ORVCAccountingTransactionTypeRef> ORVCAccountingTransactionType::allTransactionTypes(orv::ManagedObjectContext& context)
{
    return transactionTypeFetch(context, orv::FetchRequest(EntityName));
}

ORVCAccountingTransactionTypeRef
ORVCAccountingTransactionType::insertNewTransactionTypeWithBaseType(qint64 baseType, const QString& name, const QString& shortName,
                                                                    bool fixupNames, const QString& uniqueID,
                                                                    const std::shared_ptr<orv::ManagedObjectContext>& context)
{
    // The refusals come before the insertion, so a rejected request leaves no half-filled object
    // in the context.
    if (baseType == 0 || !context)
        return nullptr;
    if (!uniqueID.isEmpty() && transactionTypeForIdentifier(uniqueID, *context))
        return nullptr;
    if (name.isEmpty() || shortName.isEmpty())
        return nullptr;
    QString freeName = name;
    // Base type 0 widens the search to types of any code, so names are kept apart across the whole
    // document. "buy" clashes with "Buy", because the lookup ignores case.
    if (transactionTypeForBaseType(0, freeName, *context)) {
        if (!fixupNames)
            return nullptr;
        // The number goes onto the original name, not the last attempt: with "Buy" and "Buy 1"
        // taken, the loop tries "Buy 1", then settles on "Buy 2".
        for (qint64 number = 1; transactionTypeForBaseType(0, freeName, *context); ++number)
            freeName = name + QLatin1Char(' ') + QString::number(number);
    }
    auto type = std::dynamic_pointer_cast<ORVCAccountingTransactionType>(insertNewObjectForEntityForName(EntityName, context));
    if (!type)
        return nullptr;
    // Without a given id the slot keeps whatever the insertion left in it.
    if (!uniqueID.isEmpty())
        type->storeValue(UniqueIDSlot, uniqueID);
    type->storeValue(BaseTypeSlot, baseType);
    // Zero leaves the built-in bit clear, so isBuiltIn() is false and the type sorts after the
    // built-in ones.
    type->storeValue(MatchFlagsSlot, 0);
    type->storeValue(NameSlot, freeName);
    type->storeValue(ShortNameSlot, shortName);
    return type;
}

// Can be called again: once each built-in code is present it inserts nothing and returns false.
bool ORVCAccountingTransactionType::addDefaultTransactionTypesToManagedObjectContext(
    const std::shared_ptr<orv::ManagedObjectContext>& context)
{
    if (!context)
        return false;
    // Collects codes, not ids or names. A user type with code 100 is therefore enough to keep the
    // built-in "Buy" from being added.
    QSet<qint64> present;
    for (const auto& type : allTransactionTypes(*context))
        present.insert(type->baseType());
    bool added = false;
    for (const auto& row : builtInTransactionTypes()) {
        if (present.contains(row.baseType))
            continue;
        auto type = std::dynamic_pointer_cast<ORVCAccountingTransactionType>(insertNewObjectForEntityForName(EntityName, context));
        // A row that can't be inserted is passed over and the rest are still tried, so true means
        // at least one type was added, not that the set is complete.
        if (!type)
            continue;
        type->storeValue(BaseTypeSlot, row.baseType);
        type->storeValue(MatchFlagsSlot, ORVCAccountingTransactionTypeMatchFlagBuiltIn);
        type->storeValue(NameSlot, row.name);
        type->storeValue(ShortNameSlot, row.shortName);
        // Stored after the insertion, so the table's fixed id replaces any id the new object
        // already had.
        type->storeValue(UniqueIDSlot, row.uniqueID);
        present.insert(row.baseType);
        added = true;
    }
    return added;
}
