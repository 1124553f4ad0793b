/*
 * Describes the accounting records of the sync model to the generic record layer. Constant tables
 * declare, for each record class, the property names, how each property's description is built and
 * its value kind; small functions list the nested record classes. Each staticSyncClass combines
 * these with a factory, a superclass and any merge hooks into one descriptor, built on first call
 * and shared afterwards. registerSyncEntityClasses walks the list of entity classes and registers
 * their descriptors, so it has to run before anything relies on that registration. Nested records
 * are not in that list; they are named by the classes that contain them.
 */
#include "SyncServices/Accounting/ORVCSyncAccountingRecords.h"

#include "SyncServices/Records/ORVCSyncBuiltInEnumerationMaps.h"
#include "SyncServices/Records/ORVCSyncCollectionDescription.h"
#include "SyncServices/Records/ORVCSyncFieldDescription.h"
#include "SyncServices/Records/ORVCSyncRecordDescription.h"

// Merge hooks (ORVCSyncAccountingMerges.cpp).
QVariant orvcSyncAccountingTransactionLineItemsMergeHook(const ORVCSyncObject* base, const ORVCSyncObject* remote,
                                                         const ORVCSyncObject* local, bool preferRemoteValue, orv::Error* error);
// The parameter list has to stay identical to the definition's. C++ overloads on parameters, so a
// change made in one place alone would still compile here and fail only when the program is
// linked. The result is an invalid QVariant when neither the remote nor the local security holds a
// price with both a date and a close price.
QVariant orvcSyncAccountingSecurityLatestPriceMergeHook(const ORVCSyncObject* base, const ORVCSyncObject* remote,
                                                        const ORVCSyncObject* local, bool preferRemoteValue, orv::Error* error);

// Keeps "no value" apart from a stored zero. QVariant::toLongLong returns 0 for a value it cannot
// convert, so without the test in front an absent property would read as a real 0. A stored 0
// gives an optional holding 0, and an invalid or null variant that fails the number test gives an
// empty optional.
std::optional<qint64> orvcSyncOptionalInteger(const QVariant& value)
{
    if (!ORVCSyncValue::isNumber(value))
        return std::nullopt;
    return value.toLongLong();
}

// Gives three outcomes: true, false, or nothing stored. Booleans are tested with the same number
// check as integers, so a stored flag has to satisfy isNumber to come through; anything else
// yields an empty optional rather than false.
std::optional<bool> orvcSyncOptionalBool(const QVariant& value)
{
    if (!ORVCSyncValue::isNumber(value))
        return std::nullopt;
    // Any non-zero number counts as true: 0 gives false, while 1 and 2 both give true.
    return value.toBool();
}

namespace {
// Factory for nested records. It has the same parameters as the entity factory so that both fit
// the factory member of the class descriptor, but it drops the unique ID: a record is constructed
// from its class alone. Where a record needs to be told apart from its siblings, it carries an
// ordinary "identifier" property instead, as line items and schedules do.
template <typename RecordClass>
ORVCSyncObjectRef makeAccountingRecord(const ORVCSyncClass& syncClass, const QString&)
{
    return std::make_shared<RecordClass>(syncClass);
}

// Factory for entities, which are constructed with their unique ID. Note the order of the
// constructor arguments, ID first and class second, the reverse of the factory's own parameters.
// An entity class declared with makeAccountingRecord by mistake would lose its ID here, so kind,
// superclass and factory in a descriptor have to be chosen together.
template <typename EntityClass>
ORVCSyncObjectRef makeAccountingEntity(const ORVCSyncClass& syncClass, const QString& uniqueID)
{
    return std::make_shared<EntityClass>(uniqueID, syncClass);
}

// Describes the elements of a collection whose members are nested records. The result has one
// entry, and the same constant is both its key and the name of the description inside. The
// record's type name is read from its descriptor, so calling this builds the element class
// descriptor if it does not exist yet. That is harmless as long as no record class contains itself
// while its own descriptor is still being constructed.
template <typename RecordClass>
ORVCSyncCollectionDescription::ItemDescriptions accountingRecordElements()
{
    return {{ORVCSyncCollectionDescriptionElementDescriptionName,
             std::make_shared<ORVCSyncRecordDescription>(ORVCSyncCollectionDescriptionElementDescriptionName,
                                                         RecordClass::staticSyncClass().typeName(), false)}};
}

// Counterpart of accountingRecordElements for collections of plain values such as references,
// dates, decimals or strings. The field type is a template argument, so it is fixed at compile
// time and no record class is involved.
template <ORVCSyncFieldType type>
ORVCSyncCollectionDescription::ItemDescriptions accountingFieldElements()
{
    return {{ORVCSyncCollectionDescriptionElementDescriptionName,
             std::make_shared<ORVCSyncFieldDescription>(ORVCSyncCollectionDescriptionElementDescriptionName, type, false)}};
}

// The layout shared by the tables below: property name, a function that builds the property's
// description from that name, and the value kind. The name is also the key under which the value
// sits in a record's data, so renaming an entry means stored values are no longer found under it.
// As constexpr arrays the tables are ready before any dynamic initialisation runs, so a
// staticSyncClass call made from another static initialiser finds them filled.
constexpr ORVCSyncFieldDeclaration currencyFields[] = {
    {"name", &orvcSyncField<ORVCSyncFieldTypeString>, ORVCSyncValueKind::Object},
    {"code", &orvcSyncField<ORVCSyncFieldTypeString>, ORVCSyncValueKind::Object},
    {"symbol", &orvcSyncField<ORVCSyncFieldTypeString>, ORVCSyncValueKind::Object},
};

// An enumeration field needs its value map as well as its name, which a plain builder address
// cannot carry. The lambda supplies the map; it must stay free of captures, since only then does
// it convert to a function pointer and fit a constexpr table. The value kind of dataSource is
// signed, unlike the unsigned kind that transaction and account types use.
constexpr ORVCSyncFieldDeclaration exchangeRateFields[] = {
    {"sourceCurrencyID", &orvcSyncField<ORVCSyncFieldTypeString>, ORVCSyncValueKind::Object},
    {"destinationCurrencyID", &orvcSyncField<ORVCSyncFieldTypeString>, ORVCSyncValueKind::Object},
    {"exchangeRate", &orvcSyncField<ORVCSyncFieldTypeDecimal>, ORVCSyncValueKind::Object},
    {"effectiveDate", &orvcSyncField<ORVCSyncFieldTypeDate>, ORVCSyncValueKind::Object},
    {"dataSource",
     [](const QString& name) { return orvcSyncEnumerationField(name, ORVCSyncBuiltInEnumerationMaps::ExchangeRateDataSource); },
     ORVCSyncValueKind::Int64},
};

// baseType uses the same enumeration map and the same unsigned kind as the field of that name in
// the type specification below. The two have to be changed together, or one base type would be
// read differently depending on whether it came from the type entity or from a transaction.
constexpr ORVCSyncFieldDeclaration transactionTypeFields[] = {
    {"name", &orvcSyncField<ORVCSyncFieldTypeString>, ORVCSyncValueKind::Object},
    {"shortName", &orvcSyncField<ORVCSyncFieldTypeString>, ORVCSyncValueKind::Object},
    {"baseType", [](const QString& name) { return orvcSyncEnumerationField(name, ORVCSyncBuiltInEnumerationMaps::TransactionBaseType); },
     ORVCSyncValueKind::UInt64},
    {"builtInType", &orvcSyncField<ORVCSyncFieldTypeBool>, ORVCSyncValueKind::Bool},
};

// A nested record, not an entity: transactions and transaction templates each embed one under
// "transactionType". It holds a base type directly and, beside it, a reference to a transaction
// type entity, so the base type can be read without resolving the reference.
constexpr ORVCSyncFieldDeclaration transactionTypeSpecificationFields[] = {
    {"baseType", [](const QString& name) { return orvcSyncEnumerationField(name, ORVCSyncBuiltInEnumerationMaps::TransactionBaseType); },
     ORVCSyncValueKind::UInt64},
    {"transactionType", &orvcSyncField<ORVCSyncFieldTypeReference>, ORVCSyncValueKind::Object},
};

constexpr ORVCSyncFieldDeclaration tagFields[] = {
    {"name", &orvcSyncField<ORVCSyncFieldTypeString>, ORVCSyncValueKind::Object},
};

// The member is named by a plain string ID together with a type string, not by a reference field
// as the links in most other tables are. Code that looks for reference fields therefore gets no
// reference from a group item, and has to combine groupID and groupType itself.
constexpr ORVCSyncFieldDeclaration groupItemFields[] = {
    {"groupID", &orvcSyncField<ORVCSyncFieldTypeString>, ORVCSyncValueKind::Object},
    {"groupType", &orvcSyncField<ORVCSyncFieldTypeString>, ORVCSyncValueKind::Object},
};

constexpr ORVCSyncFieldDeclaration groupFields[] = {
    {"name", &orvcSyncField<ORVCSyncFieldTypeString>, ORVCSyncValueKind::Object},
    {"orderedItems",
     [](const QString& name) -> ORVCSyncPropertyDescriptionRef {
         // Order is part of the value here, so this is an array and not a set. No merge policy is
         // passed, which leaves the choice to the constructor's default, and no element key is
         // given either: group items declare no identifier property.
         return std::make_shared<ORVCSyncCollectionDescription>(name, ORVCSyncCollectionTypeArray,
                                                                accountingRecordElements<ORVCSyncAccountingGroupItem>(), false);
     },
     ORVCSyncValueKind::Object},
};

// Passed to the group's descriptor as a function, so naming it there does not by itself construct
// the item descriptor. The list has to agree with the record types that groupFields embeds: the
// field table describes the property, and this list names the class behind it.
QList<const ORVCSyncClass*> groupSubRecords()
{
    return {&ORVCSyncAccountingGroupItem::staticSyncClass()};
}

// The field type and the value kind are independent choices. taxRelatedFlag and hidden are both
// boolean fields, yet the first is declared with the Object kind and the second with the Bool
// kind, so one should not be copied from the other without checking how its accessor reads the
// value. Accounts form a tree through parentAccount, which refers to another account from the
// child's side; the parent holds no list of children.
constexpr ORVCSyncFieldDeclaration accountFields[] = {
    {"accountClass", [](const QString& name) { return orvcSyncEnumerationField(name, ORVCSyncBuiltInEnumerationMaps::AccountClass); },
     ORVCSyncValueKind::UInt64},
    {"type", [](const QString& name) { return orvcSyncEnumerationField(name, ORVCSyncBuiltInEnumerationMaps::AccountType); },
     ORVCSyncValueKind::UInt64},
    {"subtype", [](const QString& name) { return orvcSyncEnumerationField(name, ORVCSyncBuiltInEnumerationMaps::AccountSubtype); },
     ORVCSyncValueKind::UInt64},
    {"currency", &orvcSyncField<ORVCSyncFieldTypeReference>, ORVCSyncValueKind::Object},
    {"parentAccount", &orvcSyncField<ORVCSyncFieldTypeReference>, ORVCSyncValueKind::Object},
    {"name", &orvcSyncField<ORVCSyncFieldTypeString>, ORVCSyncValueKind::Object},
    {"note", &orvcSyncField<ORVCSyncFieldTypeString>, ORVCSyncValueKind::Object},
    {"institutionName", &orvcSyncField<ORVCSyncFieldTypeString>, ORVCSyncValueKind::Object},
    {"institutionSite", &orvcSyncField<ORVCSyncFieldTypeURL>, ORVCSyncValueKind::Object},
    {"thresholdBalance", &orvcSyncField<ORVCSyncFieldTypeDecimal>, ORVCSyncValueKind::Object},
    {"interestRate", &orvcSyncField<ORVCSyncFieldTypeDecimal>, ORVCSyncValueKind::Object},
    {"bankAccountNumber", &orvcSyncField<ORVCSyncFieldTypeString>, ORVCSyncValueKind::Object},
    {"bankRoutingNumber", &orvcSyncField<ORVCSyncFieldTypeString>, ORVCSyncValueKind::Object},
    {"taxRelatedFlag", &orvcSyncField<ORVCSyncFieldTypeBool>, ORVCSyncValueKind::Object},
    {"taxCode", &orvcSyncField<ORVCSyncFieldTypeString>, ORVCSyncValueKind::Object},
    {"hidden", &orvcSyncField<ORVCSyncFieldTypeBool>, ORVCSyncValueKind::Bool},
};

// Connection details live in their own entity that points at the account, so a refreshed balance
// or import date changes this entity and leaves the account itself untouched. Of the type-like
// values, connectionType goes through an enumeration map, while OFXAccountKind and
// OFXBankAccountType are declared as plain integers and so get no mapping to named values here.
constexpr ORVCSyncFieldDeclaration accountConnectionInfoFields[] = {
    {"account", &orvcSyncField<ORVCSyncFieldTypeReference>, ORVCSyncValueKind::Object},
    {"connectionType",
     [](const QString& name) { return orvcSyncEnumerationField(name, ORVCSyncBuiltInEnumerationMaps::AccountConnectionType); },
     ORVCSyncValueKind::Int64},
    {"bankServiceId", &orvcSyncField<ORVCSyncFieldTypeInt>, ORVCSyncValueKind::Object},
    {"bankServiceItemId", &orvcSyncField<ORVCSyncFieldTypeInt>, ORVCSyncValueKind::Object},
    {"bankServiceAccountId", &orvcSyncField<ORVCSyncFieldTypeInt>, ORVCSyncValueKind::Object},
    {"OFXAccountKind", &orvcSyncField<ORVCSyncFieldTypeInt>, ORVCSyncValueKind::Object},
    {"OFXBankAccountType", &orvcSyncField<ORVCSyncFieldTypeInt>, ORVCSyncValueKind::Object},
    {"OFXAccountNumber", &orvcSyncField<ORVCSyncFieldTypeString>, ORVCSyncValueKind::Object},
    {"OFXRoutingNumber", &orvcSyncField<ORVCSyncFieldTypeString>, ORVCSyncValueKind::Object},
    {"OFXSourceId", &orvcSyncField<ORVCSyncFieldTypeString>, ORVCSyncValueKind::Object},
    {"OFXBrokerId", &orvcSyncField<ORVCSyncFieldTypeString>, ORVCSyncValueKind::Object},
    {"OFXBranchId", &orvcSyncField<ORVCSyncFieldTypeString>, ORVCSyncValueKind::Object},
    {"OFXAccountKey", &orvcSyncField<ORVCSyncFieldTypeString>, ORVCSyncValueKind::Object},
    {"currentBalance", &orvcSyncField<ORVCSyncFieldTypeDecimal>, ORVCSyncValueKind::Object},
    {"availableBalance", &orvcSyncField<ORVCSyncFieldTypeDecimal>, ORVCSyncValueKind::Object},
    {"nextPaymentDate", &orvcSyncField<ORVCSyncFieldTypeDate>, ORVCSyncValueKind::Object},
    {"nextPaymentMinimum", &orvcSyncField<ORVCSyncFieldTypeDecimal>, ORVCSyncValueKind::Object},
    {"lastPaymentDate", &orvcSyncField<ORVCSyncFieldTypeDate>, ORVCSyncValueKind::Object},
    {"lastPaymentAmount", &orvcSyncField<ORVCSyncFieldTypeDecimal>, ORVCSyncValueKind::Object},
    {"lastImportedTransactionDate", &orvcSyncField<ORVCSyncFieldTypeDate>, ORVCSyncValueKind::Object},
    {"lastSuccessfulImportDate", &orvcSyncField<ORVCSyncFieldTypeDate>, ORVCSyncValueKind::Object},
};

// A statement holds its account, its period and its two balances but no list of its line items.
// The link runs the other way: each line item may carry a "statement" reference, so finding the
// lines of a statement means searching the transactions.
constexpr ORVCSyncFieldDeclaration statementFields[] = {
    {"account", &orvcSyncField<ORVCSyncFieldTypeReference>, ORVCSyncValueKind::Object},
    {"startDate", &orvcSyncField<ORVCSyncFieldTypeDate>, ORVCSyncValueKind::Object},
    {"endDate", &orvcSyncField<ORVCSyncFieldTypeDate>, ORVCSyncValueKind::Object},
    {"startBalance", &orvcSyncField<ORVCSyncFieldTypeDecimal>, ORVCSyncValueKind::Object},
    {"endBalance", &orvcSyncField<ORVCSyncFieldTypeDecimal>, ORVCSyncValueKind::Object},
};

// Two of these properties decide whether a price takes part in the merge of a security: isUsable
// asks for both date and closePrice. A price with a date and a high of 12.5 but no close price is
// treated as absent, so the other side's price is taken even if it is older. The remaining numbers
// do not affect that test.
constexpr ORVCSyncFieldDeclaration securityPriceFields[] = {
    {"date", &orvcSyncField<ORVCSyncFieldTypeDate>, ORVCSyncValueKind::Object},
    {"dataSource",
     [](const QString& name) { return orvcSyncEnumerationField(name, ORVCSyncBuiltInEnumerationMaps::SecurityPriceDataSourceType); },
     ORVCSyncValueKind::Int64},
    {"adjustedClosePrice", &orvcSyncField<ORVCSyncFieldTypeDecimal>, ORVCSyncValueKind::Object},
    {"previousClosePrice", &orvcSyncField<ORVCSyncFieldTypeDecimal>, ORVCSyncValueKind::Object},
    {"closePrice", &orvcSyncField<ORVCSyncFieldTypeDecimal>, ORVCSyncValueKind::Object},
    {"highPrice", &orvcSyncField<ORVCSyncFieldTypeDecimal>, ORVCSyncValueKind::Object},
    {"lowPrice", &orvcSyncField<ORVCSyncFieldTypeDecimal>, ORVCSyncValueKind::Object},
    {"openPrice", &orvcSyncField<ORVCSyncFieldTypeDecimal>, ORVCSyncValueKind::Object},
    {"volume", &orvcSyncField<ORVCSyncFieldTypeDecimal>, ORVCSyncValueKind::Object},
};

// The latest price is embedded as a whole record instead of being referenced. The name
// "latestSecurityPrice" also appears in securityHooks and in the merge code that reads it from the
// stored data; the three spellings have to agree for the price rule to apply.
constexpr ORVCSyncFieldDeclaration securityFields[] = {
    {"currency", &orvcSyncField<ORVCSyncFieldTypeReference>, ORVCSyncValueKind::Object},
    {"symbol", &orvcSyncField<ORVCSyncFieldTypeString>, ORVCSyncValueKind::Object},
    {"cusip", &orvcSyncField<ORVCSyncFieldTypeString>, ORVCSyncValueKind::Object},
    {"name", &orvcSyncField<ORVCSyncFieldTypeString>, ORVCSyncValueKind::Object},
    {"note", &orvcSyncField<ORVCSyncFieldTypeString>, ORVCSyncValueKind::Object},
    {"parValue", &orvcSyncField<ORVCSyncFieldTypeDecimal>, ORVCSyncValueKind::Object},
    {"contractSize", &orvcSyncField<ORVCSyncFieldTypeDecimal>, ORVCSyncValueKind::Object},
    {"tradesInPence", &orvcSyncField<ORVCSyncFieldTypeBool>, ORVCSyncValueKind::Bool},
    {"excludeFromQuoteUpdates", &orvcSyncField<ORVCSyncFieldTypeBool>, ORVCSyncValueKind::Bool},
    {"securityType", [](const QString& name) { return orvcSyncEnumerationField(name, ORVCSyncBuiltInEnumerationMaps::SecurityType); },
     ORVCSyncValueKind::UInt64},
    {"securityRiskType",
     [](const QString& name) { return orvcSyncEnumerationField(name, ORVCSyncBuiltInEnumerationMaps::SecurityRiskType); },
     ORVCSyncValueKind::UInt64},
    {"latestSecurityPrice", &orvcSyncRecordField<ORVCSyncAccountingSecurityPrice>, ORVCSyncValueKind::Object},
};

// Names the price class embedded by securityFields. The price belongs to the security that holds
// it and does not appear in the list of entity classes.
QList<const ORVCSyncClass*> securitySubRecords()
{
    return {&ORVCSyncAccountingSecurityPrice::staticSyncClass()};
}

// Ties a number of shares to the transaction that opened the lot. The transaction is a reference,
// so the lot does not carry a copy of it, and there is no identifier property by which a lot could
// be matched with its counterpart in another version.
constexpr ORVCSyncFieldDeclaration securityLotFields[] = {
    {"shareCount", &orvcSyncField<ORVCSyncFieldTypeDecimal>, ORVCSyncValueKind::Object},
    {"openingTransaction", &orvcSyncField<ORVCSyncFieldTypeReference>, ORVCSyncValueKind::Object},
};

// The investment part of a line item. The merge of a transaction's line items takes this record
// whole from the side chosen for the amounts, so shares, cost, commission and income stay
// consistent with each other. Merging them one by one could, for example, join 10 shares from one
// device with the cost of 15 from another.
constexpr ORVCSyncFieldDeclaration securityLineItemFields[] = {
    {"security", &orvcSyncField<ORVCSyncFieldTypeReference>, ORVCSyncValueKind::Object},
    {"distributionType",
     [](const QString& name) { return orvcSyncEnumerationField(name, ORVCSyncBuiltInEnumerationMaps::SecurityLineItemDistributionType); },
     ORVCSyncValueKind::UInt64},
    {"costBasisMethod",
     [](const QString& name) { return orvcSyncEnumerationField(name, ORVCSyncBuiltInEnumerationMaps::SecurityCostBasisMethod); },
     ORVCSyncValueKind::Int64},
    {"valueMultiplier", &orvcSyncField<ORVCSyncFieldTypeDecimal>, ORVCSyncValueKind::Object},
    {"shares", &orvcSyncField<ORVCSyncFieldTypeDecimal>, ORVCSyncValueKind::Object},
    {"cost", &orvcSyncField<ORVCSyncFieldTypeDecimal>, ORVCSyncValueKind::Object},
    {"commission", &orvcSyncField<ORVCSyncFieldTypeDecimal>, ORVCSyncValueKind::Object},
    {"income", &orvcSyncField<ORVCSyncFieldTypeDecimal>, ORVCSyncValueKind::Object},
    {"openingLots",
     [](const QString& name) -> ORVCSyncPropertyDescriptionRef {
         // Declared atomic and without an element key, unlike the line items that contain this
         // record. Lots have no identifier, and they account for the shares of one line together,
         // so a mixture of lots from two versions could add up to a number of shares that neither
         // version had.
         return std::make_shared<ORVCSyncCollectionDescription>(name, ORVCSyncCollectionTypeArray,
                                                                accountingRecordElements<ORVCSyncAccountingSecurityLot>(),
                                                                ORVCSyncCollectionMergePolicyAtomic, std::nullopt, false);
     },
     ORVCSyncValueKind::Object},
};

// Continues the chain of nested classes: a transaction names its line items, a line item names
// this investment part, and this part names its lots. Following the lists from the transaction
// descriptor reaches the lots in three steps.
QList<const ORVCSyncClass*> securityLineItemSubRecords()
{
    return {&ORVCSyncAccountingSecurityLot::staticSyncClass()};
}

// Records where a line item was imported from, with the date, amount and details of that source
// kept apart from the line's own values. The line item merge validates each merged line with
// everything nested in it, and that validation drops incomplete sources, so a source can disappear
// in a merge while its line stays.
constexpr ORVCSyncFieldDeclaration lineItemSourceFields[] = {
    {"sourceTime", &orvcSyncField<ORVCSyncFieldTypeDate>, ORVCSyncValueKind::Object},
    {"sourceType", &orvcSyncField<ORVCSyncFieldTypeString>, ORVCSyncValueKind::Object},
    {"sourceIdentifier", &orvcSyncField<ORVCSyncFieldTypeString>, ORVCSyncValueKind::Object},
    {"date", &orvcSyncField<ORVCSyncFieldTypeDate>, ORVCSyncValueKind::Object},
    {"amount", &orvcSyncField<ORVCSyncFieldTypeDecimal>, ORVCSyncValueKind::Object},
    {"details", &orvcSyncField<ORVCSyncFieldTypeString>, ORVCSyncValueKind::Object},
    {"permanentFlag", &orvcSyncField<ORVCSyncFieldTypeBool>, ORVCSyncValueKind::Object},
    {"matchType", &orvcSyncField<ORVCSyncFieldTypeInt>, ORVCSyncValueKind::Object},
};

// accountAmount, transacitonAmount and securityLineItem form a group that the transaction merge
// takes from one side. Their spelling here must match kOneSideLineFields exactly: a key missing
// from both lines compares as equal, so a renamed amount would no longer be seen as a remote
// change. The identifier matches lines between versions; a line without one finds no counterpart
// on any side and does not come out of the merge with amounts copied from a chosen line. The other
// properties go through the ordinary merge of the record.
constexpr ORVCSyncFieldDeclaration lineItemFields[] = {
    {"identifier", &orvcSyncField<ORVCSyncFieldTypeString>, ORVCSyncValueKind::Object},
    {"cleared", &orvcSyncField<ORVCSyncFieldTypeBool>, ORVCSyncValueKind::Bool},
    {"statement", &orvcSyncField<ORVCSyncFieldTypeReference>, ORVCSyncValueKind::Object},
    {"sortIndex", &orvcSyncField<ORVCSyncFieldTypeInt>, ORVCSyncValueKind::Object},
    {"memo", &orvcSyncField<ORVCSyncFieldTypeString>, ORVCSyncValueKind::Object},
    {"account", &orvcSyncField<ORVCSyncFieldTypeReference>, ORVCSyncValueKind::Object},
    {"accountAmount", &orvcSyncField<ORVCSyncFieldTypeDecimal>, ORVCSyncValueKind::Object},
    {"transacitonAmount", &orvcSyncField<ORVCSyncFieldTypeDecimal>, ORVCSyncValueKind::Object},
    {"securityLineItem", &orvcSyncRecordField<ORVCSyncAccountingSecurityLineItem>, ORVCSyncValueKind::Object},
    {"lineItemSources",
     [](const QString& name) -> ORVCSyncPropertyDescriptionRef {
         // Neither a policy nor an element key is passed, although the sources do have a
         // sourceIdentifier property. The collection is therefore not told to match sources by it.
         return std::make_shared<ORVCSyncCollectionDescription>(name, ORVCSyncCollectionTypeArray,
                                                                accountingRecordElements<ORVCSyncAccountingLineItemSource>(), false);
     },
     ORVCSyncValueKind::Object},
    {"tags",
     [](const QString& name) -> ORVCSyncPropertyDescriptionRef {
         // A set of references: the order of tags has no meaning and the same tag should not count
         // twice. The elements are plain reference values, so no nested record class has to be
         // listed for them in lineItemSubRecords.
         return std::make_shared<ORVCSyncCollectionDescription>(name, ORVCSyncCollectionTypeSet,
                                                                accountingFieldElements<ORVCSyncFieldTypeReference>(), false);
     },
     ORVCSyncValueKind::Object},
};

// Lists the two record classes embedded in a line item, the single investment part and the
// elements of the source array. Statement, account and tags are missing on purpose of the data
// model: they are references to entities, not records held inside the line.
QList<const ORVCSyncClass*> lineItemSubRecords()
{
    return {&ORVCSyncAccountingSecurityLineItem::staticSyncClass(), &ORVCSyncAccountingLineItemSource::staticSyncClass()};
}

// The transaction has no total of its own; amounts are found in its line items. That is why the
// line item list needs a merge rule of its own, given in transactionHooks. The type is an embedded
// specification, so changing it alters the transaction and not a shared type entity.
constexpr ORVCSyncFieldDeclaration transactionFields[] = {
    {"currency", &orvcSyncField<ORVCSyncFieldTypeReference>, ORVCSyncValueKind::Object},
    {"title", &orvcSyncField<ORVCSyncFieldTypeString>, ORVCSyncValueKind::Object},
    {"note", &orvcSyncField<ORVCSyncFieldTypeString>, ORVCSyncValueKind::Object},
    {"date", &orvcSyncField<ORVCSyncFieldTypeDate>, ORVCSyncValueKind::Object},
    {"checkNumber", &orvcSyncField<ORVCSyncFieldTypeInt>, ORVCSyncValueKind::Object},
    {"lineItems",
     [](const QString& name) -> ORVCSyncPropertyDescriptionRef {
         // The key names the "identifier" property of lineItemFields, and the two literals have to
         // agree. The same property name has a merge hook in transactionHooks, so changing the
         // policy here and changing the hook are separate steps: the hook does its own matching by
         // identifier and does not read this policy.
         return std::make_shared<ORVCSyncCollectionDescription>(
             name, ORVCSyncCollectionTypeArray, accountingRecordElements<ORVCSyncAccountingLineItem>(),
             ORVCSyncCollectionMergePolicyAtomicMergeElements, QStringLiteral("identifier"), false);
     },
     ORVCSyncValueKind::Object},
    {"adjustment", &orvcSyncField<ORVCSyncFieldTypeBool>, ORVCSyncValueKind::Bool},
    {"transactionType", &orvcSyncRecordField<ORVCSyncAccountingTransactionTypeSpecification>, ORVCSyncValueKind::Object},
};

// The order of this list need not follow the field table. What matters is that it covers both
// embedded classes, the elements of "lineItems" and the single record under "transactionType".
QList<const ORVCSyncClass*> transactionSubRecords()
{
    return {&ORVCSyncAccountingLineItem::staticSyncClass(), &ORVCSyncAccountingTransactionTypeSpecification::staticSyncClass()};
}

// A template line is a different record from a transaction's line item and shares no table with
// it. In particular its amount key is transactionAmount, while the line item uses
// transacitonAmount, so copying values between the two has to go through the right name on each
// side. Template lines have no identifier and no cleared flag or statement.
constexpr ORVCSyncFieldDeclaration lineItemTemplateFields[] = {
    {"transactionAmount", &orvcSyncField<ORVCSyncFieldTypeDecimal>, ORVCSyncValueKind::Object},
    {"memo", &orvcSyncField<ORVCSyncFieldTypeString>, ORVCSyncValueKind::Object},
    {"account", &orvcSyncField<ORVCSyncFieldTypeReference>, ORVCSyncValueKind::Object},
    {"fixedAmountFlag", &orvcSyncField<ORVCSyncFieldTypeBool>, ORVCSyncValueKind::Bool},
};

// repeatInterval and repeatMultiplier are integer fields with an unsigned value kind, whereas
// numberOfPosts has the Object kind although its field type is the same. The identifier lets a
// schedule match its patterns between versions, so it has to survive an edit of the pattern; a new
// identifier would make the edited pattern look like a different one.
constexpr ORVCSyncFieldDeclaration transactionTemplateSchedulePatternFields[] = {
    {"identifier", &orvcSyncField<ORVCSyncFieldTypeString>, ORVCSyncValueKind::Object},
    {"numberOfPosts", &orvcSyncField<ORVCSyncFieldTypeInt>, ORVCSyncValueKind::Object},
    {"repeatInterval", &orvcSyncField<ORVCSyncFieldTypeInt>, ORVCSyncValueKind::UInt64},
    {"repeatMultiplier", &orvcSyncField<ORVCSyncFieldTypeInt>, ORVCSyncValueKind::UInt64},
    {"startDate", &orvcSyncField<ORVCSyncFieldTypeDate>, ORVCSyncValueKind::Object},
    {"unprocessedDates",
     [](const QString& name) -> ORVCSyncPropertyDescriptionRef {
         // Dates are plain values with no key, and the array is declared without a merge policy.
         // The list is separate from firstUnprocessedEventDate, which is stored as a property of
         // its own and is not derived from the list in this declaration.
         return std::make_shared<ORVCSyncCollectionDescription>(name, ORVCSyncCollectionTypeArray,
                                                                accountingFieldElements<ORVCSyncFieldTypeDate>(), false);
     },
     ORVCSyncValueKind::Object},
    {"firstUnprocessedEventDate", &orvcSyncField<ORVCSyncFieldTypeDate>, ORVCSyncValueKind::Object},
};

// A nested record of a transaction template that also refers back to an entity through
// recuringTransaction. The property name is the key in the stored data, so its spelling has to be
// kept wherever the value is read or written; the loan info table uses the same spelling in one of
// its names and a different one in another.
constexpr ORVCSyncFieldDeclaration transactionTemplateScheduleFields[] = {
    {"identifier", &orvcSyncField<ORVCSyncFieldTypeString>, ORVCSyncValueKind::Object},
    {"effectiveDateStart", &orvcSyncField<ORVCSyncFieldTypeDate>, ORVCSyncValueKind::Object},
    {"account", &orvcSyncField<ORVCSyncFieldTypeReference>, ORVCSyncValueKind::Object},
    {"recuringTransaction", &orvcSyncField<ORVCSyncFieldTypeReference>, ORVCSyncValueKind::Object},
    {"patterns",
     [](const QString& name) -> ORVCSyncPropertyDescriptionRef {
         // Patterns are matched by their identifier, which is declared in the pattern's own table.
         // The policy differs from the one for the template's schedules, which is the atomic
         // variant, so the two levels of nesting do not follow one rule.
         return std::make_shared<ORVCSyncCollectionDescription>(
             name, ORVCSyncCollectionTypeArray, accountingRecordElements<ORVCSyncAccountingTransactionTemplateSchedulePattern>(),
             ORVCSyncCollectionMergePolicyMergeElements, QStringLiteral("identifier"), false);
     },
     ORVCSyncValueKind::Object},
};

// Names the second level of nesting below a template: the template lists its schedules, and the
// schedule lists its patterns here. Without this entry a walk over nested classes that starts at
// the template would end at the schedule.
QList<const ORVCSyncClass*> transactionTemplateScheduleSubRecords()
{
    return {&ORVCSyncAccountingTransactionTemplateSchedulePattern::staticSyncClass()};
}

// Holds an expression for the details text, an amount type and an account. amountType is a plain
// integer field with a signed kind and has no enumeration map, so the description itself does not
// restrict it to known values.
constexpr ORVCSyncFieldDeclaration transactionTemplateImportMatchFields[] = {
    {"amountType", &orvcSyncField<ORVCSyncFieldTypeInt>, ORVCSyncValueKind::Int64},
    {"detailsExpression", &orvcSyncField<ORVCSyncFieldTypeString>, ORVCSyncValueKind::Object},
    {"account", &orvcSyncField<ORVCSyncFieldTypeReference>, ORVCSyncValueKind::Object},
};

// Has its own transactionAmount beside the amounts of its template lines, unlike a transaction,
// which declares no amount of its own. The property names partly repeat those of
// transactionFields, but "lineItems" here holds another record class and has no merge hook:
// template lines do not go through the transaction's one-side rule for amounts.
constexpr ORVCSyncFieldDeclaration transactionTemplateFields[] = {
    {"transactionType", &orvcSyncRecordField<ORVCSyncAccountingTransactionTypeSpecification>, ORVCSyncValueKind::Object},
    {"title", &orvcSyncField<ORVCSyncFieldTypeString>, ORVCSyncValueKind::Object},
    {"note", &orvcSyncField<ORVCSyncFieldTypeString>, ORVCSyncValueKind::Object},
    {"currency", &orvcSyncField<ORVCSyncFieldTypeReference>, ORVCSyncValueKind::Object},
    {"transactionAmount", &orvcSyncField<ORVCSyncFieldTypeDecimal>, ORVCSyncValueKind::Object},
    {"active", &orvcSyncField<ORVCSyncFieldTypeBool>, ORVCSyncValueKind::Bool},
    {"lineItems",
     [](const QString& name) -> ORVCSyncPropertyDescriptionRef {
         // No element key can be given, because template lines declare no identifier. This is the
         // visible difference from the transaction's list of the same name, whose lines can be
         // matched across versions.
         return std::make_shared<ORVCSyncCollectionDescription>(name, ORVCSyncCollectionTypeArray,
                                                                accountingRecordElements<ORVCSyncAccountingLineItemTemplate>(), false);
     },
     ORVCSyncValueKind::Object},
    {"schedules",
     [](const QString& name) -> ORVCSyncPropertyDescriptionRef {
         // Uses the same policy and the same kind of key as the transaction's line items, but
         // without a hook, so here the declared policy is what the collection description has to
         // go by.
         return std::make_shared<ORVCSyncCollectionDescription>(
             name, ORVCSyncCollectionTypeArray, accountingRecordElements<ORVCSyncAccountingTransactionTemplateSchedule>(),
             ORVCSyncCollectionMergePolicyAtomicMergeElements, QStringLiteral("identifier"), false);
     },
     ORVCSyncValueKind::Object},
    {"importMatches",
     [](const QString& name) -> ORVCSyncPropertyDescriptionRef {
         // Like the template lines, import matches have no identifier, so neither a key nor a
         // policy is named and the constructor's defaults apply.
         return std::make_shared<ORVCSyncCollectionDescription>(
             name, ORVCSyncCollectionTypeArray, accountingRecordElements<ORVCSyncAccountingTransactionTemplateImportMatch>(), false);
     },
     ORVCSyncValueKind::Object},
};

// Covers the four record classes the template embeds directly. Schedule patterns are left out
// because they belong to the schedule, which names them itself; a class is listed by its direct
// container.
QList<const ORVCSyncClass*> transactionTemplateSubRecords()
{
    return {&ORVCSyncAccountingLineItemTemplate::staticSyncClass(), &ORVCSyncAccountingTransactionTemplateSchedule::staticSyncClass(),
            &ORVCSyncAccountingTransactionTypeSpecification::staticSyncClass(),
            &ORVCSyncAccountingTransactionTemplateImportMatch::staticSyncClass()};
}

// Holds just the reminder settings. The schedule is found in the template's data, where each
// schedule refers to its recurring transaction, so changing when something repeats and changing
// when to be reminded touch different entities.
constexpr ORVCSyncFieldDeclaration recurringTransactionFields[] = {
    {"remindDaysInAdvance", &orvcSyncField<ORVCSyncFieldTypeInt>, ORVCSyncValueKind::Object},
    {"includeInReminders", &orvcSyncField<ORVCSyncFieldTypeBool>, ORVCSyncValueKind::Bool},
};

// The whole content of this entity is one list of expressions.
constexpr ORVCSyncFieldDeclaration transactionTemplateImportMatchExclusionListFields[] = {
    {"matchExpressions",
     [](const QString& name) -> ORVCSyncPropertyDescriptionRef {
         // Asks for the elements to be merged but gives no key, since strings have no property to
         // match by; the string itself is all there is to compare. With the list ["a"] as base,
         // one device adding "b" and another adding "c" is the case this policy concerns, as
         // opposed to the atomic lists elsewhere in these tables.
         return std::make_shared<ORVCSyncCollectionDescription>(name, ORVCSyncCollectionTypeArray,
                                                                accountingFieldElements<ORVCSyncFieldTypeString>(),
                                                                ORVCSyncCollectionMergePolicyMergeElements, std::nullopt, false);
     },
     ORVCSyncValueKind::Object},
};

// The settings of a report are kept as one property list value. To the sync description that is a
// single field, so individual settings inside it have no description of their own, and a new
// setting needs no change to this table.
constexpr ORVCSyncFieldDeclaration reportFields[] = {
    {"name", &orvcSyncField<ORVCSyncFieldTypeString>, ORVCSyncValueKind::Object},
    {"type", &orvcSyncField<ORVCSyncFieldTypeString>, ORVCSyncValueKind::Object},
    {"configurationPropertyList", &orvcSyncField<ORVCSyncFieldTypePlist>, ORVCSyncValueKind::Object},
};

// Month and day without a year, so the boundary applies to whichever year it is combined with.
// Both are plain integers, and nothing in the declaration limits them to valid calendar values; a
// reader has to allow for either one being absent or out of range.
constexpr ORVCSyncFieldDeclaration fiscalBoundaryFields[] = {
    {"month", &orvcSyncField<ORVCSyncFieldTypeInt>, ORVCSyncValueKind::Object},
    {"day", &orvcSyncField<ORVCSyncFieldTypeInt>, ORVCSyncValueKind::Object},
};

// The accounts of a budget are given by four sets, included and excluded for each of the two
// sides, source and destination. One account can be put into both the included and the excluded
// set as far as this table is concerned; it sets no rule for that conflict.
constexpr ORVCSyncFieldDeclaration budgetFields[] = {
    {"name", &orvcSyncField<ORVCSyncFieldTypeString>, ORVCSyncValueKind::Object},
    {"currency", &orvcSyncField<ORVCSyncFieldTypeReference>, ORVCSyncValueKind::Object},
    {"includedSourceAccountEntityReferences",
     [](const QString& name) -> ORVCSyncPropertyDescriptionRef {
         // A set, because the question is whether an account belongs to it and not where it
         // stands. The three sets that follow are built in the same way, and a change of element
         // type or policy in one of them would leave the four treated differently.
         return std::make_shared<ORVCSyncCollectionDescription>(name, ORVCSyncCollectionTypeSet,
                                                                accountingFieldElements<ORVCSyncFieldTypeReference>(), false);
     },
     ORVCSyncValueKind::Object},
    {"excludedSourceAccountEntityReferences",
     [](const QString& name) -> ORVCSyncPropertyDescriptionRef {
         return std::make_shared<ORVCSyncCollectionDescription>(name, ORVCSyncCollectionTypeSet,
                                                                accountingFieldElements<ORVCSyncFieldTypeReference>(), false);
     },
     ORVCSyncValueKind::Object},
    {"includedDestinationAccountEntityReferences",
     [](const QString& name) -> ORVCSyncPropertyDescriptionRef {
         return std::make_shared<ORVCSyncCollectionDescription>(name, ORVCSyncCollectionTypeSet,
                                                                accountingFieldElements<ORVCSyncFieldTypeReference>(), false);
     },
     ORVCSyncValueKind::Object},
    {"excludedDestinationAccountEntityReferences",
     [](const QString& name) -> ORVCSyncPropertyDescriptionRef {
         return std::make_shared<ORVCSyncCollectionDescription>(name, ORVCSyncCollectionTypeSet,
                                                                accountingFieldElements<ORVCSyncFieldTypeReference>(), false);
     },
     ORVCSyncValueKind::Object},
    {"cashFlowBudget", &orvcSyncRecordField<ORVCSyncAccountingBudgetCashFlow>, ORVCSyncValueKind::Object},
    {"fiscalBoundary", &orvcSyncRecordField<ORVCSyncAccountingFiscalBoundary>, ORVCSyncValueKind::Object},
};

// Both classes are embedded as single records, not as list elements. The account sets contribute
// nothing to this list because their elements are references.
QList<const ORVCSyncClass*> budgetSubRecords()
{
    return {&ORVCSyncAccountingBudgetCashFlow::staticSyncClass(), &ORVCSyncAccountingFiscalBoundary::staticSyncClass()};
}

// A budget item points to its budget and its account, so items are separate entities and two
// devices can add items to one budget without changing the budget entity itself. amountInterval is
// a plain integer with a signed kind and no enumeration map.
constexpr ORVCSyncFieldDeclaration budgetItemFields[] = {
    {"amount", &orvcSyncField<ORVCSyncFieldTypeDecimal>, ORVCSyncValueKind::Object},
    {"amountInterval", &orvcSyncField<ORVCSyncFieldTypeInt>, ORVCSyncValueKind::Int64},
    {"irregularAmounts",
     [](const QString& name) -> ORVCSyncPropertyDescriptionRef {
         // The amounts are bare decimals, so an element can be recognised only by its value and
         // its place. In a list such as 50, 50, 80 the first two cannot be told apart, which
         // leaves no sound way to match elements between versions; the list is declared atomic.
         return std::make_shared<ORVCSyncCollectionDescription>(name, ORVCSyncCollectionTypeArray,
                                                                accountingFieldElements<ORVCSyncFieldTypeDecimal>(),
                                                                ORVCSyncCollectionMergePolicyAtomic, std::nullopt, false);
     },
     ORVCSyncValueKind::Object},
    {"account", &orvcSyncField<ORVCSyncFieldTypeReference>, ORVCSyncValueKind::Object},
    {"effectiveDate", &orvcSyncField<ORVCSyncFieldTypeDate>, ORVCSyncValueKind::Object},
    {"budget", &orvcSyncField<ORVCSyncFieldTypeReference>, ORVCSyncValueKind::Object},
};

// Joins a budget and an account and gives the pair a fillPriority. It is an entity of its own, so
// the line items of cash flow transactions can refer to it by reference.
constexpr ORVCSyncFieldDeclaration budgetCashFlowCategoryFields[] = {
    {"budget", &orvcSyncField<ORVCSyncFieldTypeReference>, ORVCSyncValueKind::Object},
    {"account", &orvcSyncField<ORVCSyncFieldTypeReference>, ORVCSyncValueKind::Object},
    {"fillPriority", &orvcSyncField<ORVCSyncFieldTypeInt>, ORVCSyncValueKind::Object},
};

// The identifier is what the containing transaction's list uses to match these lines between
// versions. The line refers to a category and not to an account; the account has to be reached
// through the category entity.
constexpr ORVCSyncFieldDeclaration budgetCashFlowLineItemFields[] = {
    {"identifier", &orvcSyncField<ORVCSyncFieldTypeString>, ORVCSyncValueKind::Object},
    {"budgetCashFlowCategory", &orvcSyncField<ORVCSyncFieldTypeReference>, ORVCSyncValueKind::Object},
    {"amount", &orvcSyncField<ORVCSyncFieldTypeDecimal>, ORVCSyncValueKind::Object},
};

// This is separate from the ordinary transaction: it belongs to a budget, has its own kind of line
// item and has no merge hook. The one-side rule for amounts in ordinary transactions does not
// extend to these lines.
constexpr ORVCSyncFieldDeclaration budgetCashFlowTransactionFields[] = {
    {"budget", &orvcSyncField<ORVCSyncFieldTypeReference>, ORVCSyncValueKind::Object},
    {"date", &orvcSyncField<ORVCSyncFieldTypeDate>, ORVCSyncValueKind::Object},
    {"cashFlowLineItems",
     [](const QString& name) -> ORVCSyncPropertyDescriptionRef {
         // The key has to name a property of the line item table above. A line's amount is a
         // single property here, without the related account amount and investment part that an
         // ordinary line item has to keep together.
         return std::make_shared<ORVCSyncCollectionDescription>(
             name, ORVCSyncCollectionTypeArray, accountingRecordElements<ORVCSyncAccountingBudgetCashFlowLineItem>(),
             ORVCSyncCollectionMergePolicyAtomicMergeElements, QStringLiteral("identifier"), false);
     },
     ORVCSyncValueKind::Object},
};

// Makes the line class reachable from its container. The category is missing because it is an
// entity that the lines refer to.
QList<const ORVCSyncClass*> budgetCashFlowTransactionSubRecords()
{
    return {&ORVCSyncAccountingBudgetCashFlowLineItem::staticSyncClass()};
}

// Like a report, a goal keeps its settings in one property list value. The accounts are kept
// outside that value, as references in arrays of their own, so the sync description can see them
// as links to entities.
constexpr ORVCSyncFieldDeclaration goalFields[] = {
    {"title", &orvcSyncField<ORVCSyncFieldTypeString>, ORVCSyncValueKind::Object},
    {"configurationPropertyList", &orvcSyncField<ORVCSyncFieldTypePlist>, ORVCSyncValueKind::Object},
    {"holdingAccounts",
     [](const QString& name) -> ORVCSyncPropertyDescriptionRef {
         // An array rather than a set, although the elements are references as in the budget's
         // account sets, so the order of the accounts is kept as part of the value. A reference
         // has no sub-property to match by, hence no key; elements can be compared as whole
         // values.
         return std::make_shared<ORVCSyncCollectionDescription>(name, ORVCSyncCollectionTypeArray,
                                                                accountingFieldElements<ORVCSyncFieldTypeReference>(),
                                                                ORVCSyncCollectionMergePolicyMergeElements, std::nullopt, false);
     },
     ORVCSyncValueKind::Object},
    {"liabilityAccounts",
     [](const QString& name) -> ORVCSyncPropertyDescriptionRef {
         // Same description as for the holding accounts but a separate list, so moving an account
         // from one list to the other is a change to two properties and the two are merged
         // independently.
         return std::make_shared<ORVCSyncCollectionDescription>(name, ORVCSyncCollectionTypeArray,
                                                                accountingFieldElements<ORVCSyncFieldTypeReference>(),
                                                                ORVCSyncCollectionMergePolicyMergeElements, std::nullopt, false);
     },
     ORVCSyncValueKind::Object},
};

// A fee is an amount and the account it goes to. Two fees for the same account and amount are
// indistinguishable, because no identifier is declared.
constexpr ORVCSyncFieldDeclaration loanInfoFeeDetailFields[] = {
    {"account", &orvcSyncField<ORVCSyncFieldTypeReference>, ORVCSyncValueKind::Object},
    {"amount", &orvcSyncField<ORVCSyncFieldTypeDecimal>, ORVCSyncValueKind::Object},
};

// Loan terms are spread over many separate properties, and the entity has no merge hook, so
// nothing here ties related values such as interestRate, paymentsPerYear and compoundingPerYear to
// one side in a merge. The links at the end refer to the loan account, a category, a payment
// account and two recurring transactions by reference. The names
// interestAndFeesRecuringTransaction and paymentRecurringTransaction are data keys and have to be
// used exactly as written.
constexpr ORVCSyncFieldDeclaration loanInfoFields[] = {
    {"paymentIntervalData", &orvcSyncField<ORVCSyncFieldTypeData>, ORVCSyncValueKind::Object},
    {"paymentsPerYear", &orvcSyncField<ORVCSyncFieldTypeInt>, ORVCSyncValueKind::Object},
    {"paymentDate", &orvcSyncField<ORVCSyncFieldTypeDate>, ORVCSyncValueKind::Object},
    {"secondPaymentDate", &orvcSyncField<ORVCSyncFieldTypeDate>, ORVCSyncValueKind::Object},
    {"variableRateLoanFlag", &orvcSyncField<ORVCSyncFieldTypeBool>, ORVCSyncValueKind::Bool},
    {"interestOnlyLoanFlag", &orvcSyncField<ORVCSyncFieldTypeBool>, ORVCSyncValueKind::Bool},
    {"balloonLoanFlag", &orvcSyncField<ORVCSyncFieldTypeBool>, ORVCSyncValueKind::Bool},
    {"interestRoundingMode",
     [](const QString& name) { return orvcSyncEnumerationField(name, ORVCSyncBuiltInEnumerationMaps::RoundingMode); },
     ORVCSyncValueKind::UInt64},
    {"interestRate", &orvcSyncField<ORVCSyncFieldTypeDecimal>, ORVCSyncValueKind::Object},
    {"minimumPrincipalAndInterest", &orvcSyncField<ORVCSyncFieldTypeDecimal>, ORVCSyncValueKind::Object},
    {"extraPrincipalAmount", &orvcSyncField<ORVCSyncFieldTypeDecimal>, ORVCSyncValueKind::Object},
    {"payOffPaymentDue", &orvcSyncField<ORVCSyncFieldTypeInt>, ORVCSyncValueKind::Object},
    {"compoundingPerYear", &orvcSyncField<ORVCSyncFieldTypeInt>, ORVCSyncValueKind::Object},
    {"referenceDate", &orvcSyncField<ORVCSyncFieldTypeDate>, ORVCSyncValueKind::Object},
    {"feeDetails",
     [](const QString& name) -> ORVCSyncPropertyDescriptionRef {
         // Atomic for the same reason as security lots: without an identifier a fee cannot be
         // matched with its counterpart, and the fees together make up one statement of charges
         // for the loan.
         return std::make_shared<ORVCSyncCollectionDescription>(name, ORVCSyncCollectionTypeArray,
                                                                accountingRecordElements<ORVCSyncAccountingLoanInfoFeeDetail>(),
                                                                ORVCSyncCollectionMergePolicyAtomic, std::nullopt, false);
     },
     ORVCSyncValueKind::Object},
    {"loanAccount", &orvcSyncField<ORVCSyncFieldTypeReference>, ORVCSyncValueKind::Object},
    {"interestCategory", &orvcSyncField<ORVCSyncFieldTypeReference>, ORVCSyncValueKind::Object},
    {"interestAndFeesRecuringTransaction", &orvcSyncField<ORVCSyncFieldTypeReference>, ORVCSyncValueKind::Object},
    {"paymentAccount", &orvcSyncField<ORVCSyncFieldTypeReference>, ORVCSyncValueKind::Object},
    {"paymentRecurringTransaction", &orvcSyncField<ORVCSyncFieldTypeReference>, ORVCSyncValueKind::Object},
};

// Fee details are the one record class embedded in a loan info; its other links are references to
// entities.
QList<const ORVCSyncClass*> loanInfoSubRecords()
{
    return {&ORVCSyncAccountingLoanInfoFeeDetail::staticSyncClass()};
}

// Example of the rule behind this hook: base, remote and local hold the same lines, and the remote
// version changed one accountAmount from 10 to 12. The remote amounts then count as changed, and
// every merged line takes its amounts and investment part from the remote side. Had the remote
// version changed just a memo, those values would come from the local side while the memo still
// went through the ordinary merge. The name must equal the one in transactionFields.
constexpr ORVCSyncMergeHookDeclaration transactionHooks[] = {{"lineItems", &orvcSyncAccountingTransactionLineItemsMergeHook}};

// With now at 10 June, prices of 8 and 9 June are both past and the later one, 9 June, wins.
// Prices of 9 and 12 June give 9 June, since a past price beats a future one even when the future
// one is nearer. Prices of 12 and 14 June are both ahead, and the earlier, 12 June, wins. Equal
// dates lead to an ordinary merge of the two price records.
constexpr ORVCSyncMergeHookDeclaration securityHooks[] = {{"latestSecurityPrice", &orvcSyncAccountingSecurityLatestPriceMergeHook}};

} // namespace

// The pattern for the descriptors below. The object is a function-local static, so it is built on
// the first call, C++ makes that construction thread-safe, and later calls return the same object.
// Its address can therefore be kept, as the superclass links and the class lists do. Calling the
// superclass's staticSyncClass inside the initialiser makes sure the parent exists first, whatever
// the order in which classes are asked for.
const ORVCSyncClass& ORVCSyncAccountingCurrency::staticSyncClass()
{
    // className and typeName are two different names: the first is the C++ class, the second comes
    // from a constant found in the scope of this class. The initialisers are designated, and C++
    // requires them in the order in which the members are declared, so a new member has to be
    // added at its proper place. A null subRecordClasses says that the class embeds no records.
    static const ORVCSyncClass syncClass({.className = QStringLiteral("ORVCSyncAccountingCurrency"),
                                          .superclass = &ORVCSyncEntity::staticSyncClass(),
                                          .kind = ORVCSyncClass::Kind::Entity,
                                          .typeName = EntityTypeName,
                                          .factory = &makeAccountingEntity<ORVCSyncAccountingCurrency>,
                                          .fields = currencyFields,
                                          .mergeHooks = {},
                                          .subRecordClasses = nullptr});
    return syncClass;
}

const ORVCSyncClass& ORVCSyncAccountingExchangeRate::staticSyncClass()
{
    static const ORVCSyncClass syncClass({.className = QStringLiteral("ORVCSyncAccountingExchangeRate"),
                                          .superclass = &ORVCSyncEntity::staticSyncClass(),
                                          .kind = ORVCSyncClass::Kind::Entity,
                                          .typeName = EntityTypeName,
                                          .factory = &makeAccountingEntity<ORVCSyncAccountingExchangeRate>,
                                          .fields = exchangeRateFields,
                                          .mergeHooks = {},
                                          .subRecordClasses = nullptr});
    return syncClass;
}

const ORVCSyncClass& ORVCSyncAccountingTransactionType::staticSyncClass()
{
    static const ORVCSyncClass syncClass({.className = QStringLiteral("ORVCSyncAccountingTransactionType"),
                                          .superclass = &ORVCSyncEntity::staticSyncClass(),
                                          .kind = ORVCSyncClass::Kind::Entity,
                                          .typeName = EntityTypeName,
                                          .factory = &makeAccountingEntity<ORVCSyncAccountingTransactionType>,
                                          .fields = transactionTypeFields,
                                          .mergeHooks = {},
                                          .subRecordClasses = nullptr});
    return syncClass;
}

const ORVCSyncClass& ORVCSyncAccountingTransactionTypeSpecification::staticSyncClass()
{
    // The record form of the descriptor. Kind, superclass, type name constant and factory all
    // change together compared with an entity; mixing them, such as an entity kind with the record
    // factory, would compile and yield objects without their unique ID.
    static const ORVCSyncClass syncClass({.className = QStringLiteral("ORVCSyncAccountingTransactionTypeSpecification"),
                                          .superclass = &ORVCSyncRecord::staticSyncClass(),
                                          .kind = ORVCSyncClass::Kind::Record,
                                          .typeName = RecordTypeName,
                                          .factory = &makeAccountingRecord<ORVCSyncAccountingTransactionTypeSpecification>,
                                          .fields = transactionTypeSpecificationFields,
                                          .mergeHooks = {},
                                          .subRecordClasses = nullptr});
    return syncClass;
}

const ORVCSyncClass& ORVCSyncAccountingTag::staticSyncClass()
{
    static const ORVCSyncClass syncClass({.className = QStringLiteral("ORVCSyncAccountingTag"),
                                          .superclass = &ORVCSyncEntity::staticSyncClass(),
                                          .kind = ORVCSyncClass::Kind::Entity,
                                          .typeName = EntityTypeName,
                                          .factory = &makeAccountingEntity<ORVCSyncAccountingTag>,
                                          .fields = tagFields,
                                          .mergeHooks = {},
                                          .subRecordClasses = nullptr});
    return syncClass;
}

const ORVCSyncClass& ORVCSyncAccountingGroupItem::staticSyncClass()
{
    static const ORVCSyncClass syncClass({.className = QStringLiteral("ORVCSyncAccountingGroupItem"),
                                          .superclass = &ORVCSyncRecord::staticSyncClass(),
                                          .kind = ORVCSyncClass::Kind::Record,
                                          .typeName = RecordTypeName,
                                          .factory = &makeAccountingRecord<ORVCSyncAccountingGroupItem>,
                                          .fields = groupItemFields,
                                          .mergeHooks = {},
                                          .subRecordClasses = nullptr});
    return syncClass;
}

const ORVCSyncClass& ORVCSyncAccountingGroup::staticSyncClass()
{
    // The sub record function is given by address and is not called here, so this line does not
    // construct the group item descriptor. That happens when the list is asked for or when the
    // "orderedItems" description is built.
    static const ORVCSyncClass syncClass({.className = QStringLiteral("ORVCSyncAccountingGroup"),
                                          .superclass = &ORVCSyncEntity::staticSyncClass(),
                                          .kind = ORVCSyncClass::Kind::Entity,
                                          .typeName = EntityTypeName,
                                          .factory = &makeAccountingEntity<ORVCSyncAccountingGroup>,
                                          .fields = groupFields,
                                          .mergeHooks = {},
                                          .subRecordClasses = &groupSubRecords});
    return syncClass;
}

const ORVCSyncClass& ORVCSyncAccountingAccount::staticSyncClass()
{
    static const ORVCSyncClass syncClass({.className = QStringLiteral("ORVCSyncAccountingAccount"),
                                          .superclass = &ORVCSyncEntity::staticSyncClass(),
                                          .kind = ORVCSyncClass::Kind::Entity,
                                          .typeName = EntityTypeName,
                                          .factory = &makeAccountingEntity<ORVCSyncAccountingAccount>,
                                          .fields = accountFields,
                                          .mergeHooks = {},
                                          .subRecordClasses = nullptr});
    return syncClass;
}

const ORVCSyncClass& ORVCSyncAccountingAccountConnectionInfo::staticSyncClass()
{
    static const ORVCSyncClass syncClass({.className = QStringLiteral("ORVCSyncAccountingAccountConnectionInfo"),
                                          .superclass = &ORVCSyncEntity::staticSyncClass(),
                                          .kind = ORVCSyncClass::Kind::Entity,
                                          .typeName = EntityTypeName,
                                          .factory = &makeAccountingEntity<ORVCSyncAccountingAccountConnectionInfo>,
                                          .fields = accountConnectionInfoFields,
                                          .mergeHooks = {},
                                          .subRecordClasses = nullptr});
    return syncClass;
}

const ORVCSyncClass& ORVCSyncAccountingStatement::staticSyncClass()
{
    static const ORVCSyncClass syncClass({.className = QStringLiteral("ORVCSyncAccountingStatement"),
                                          .superclass = &ORVCSyncEntity::staticSyncClass(),
                                          .kind = ORVCSyncClass::Kind::Entity,
                                          .typeName = EntityTypeName,
                                          .factory = &makeAccountingEntity<ORVCSyncAccountingStatement>,
                                          .fields = statementFields,
                                          .mergeHooks = {},
                                          .subRecordClasses = nullptr});
    return syncClass;
}

// Declared as a record, so a price has no unique ID and exists inside its security. It has no hook
// of its own: the choice between two prices is made one level up, by the security's hook, and two
// prices of equal date are then merged with this class's ordinary rules.
const ORVCSyncClass& ORVCSyncAccountingSecurityPrice::staticSyncClass()
{
    static const ORVCSyncClass syncClass({.className = QStringLiteral("ORVCSyncAccountingSecurityPrice"),
                                          .superclass = &ORVCSyncRecord::staticSyncClass(),
                                          .kind = ORVCSyncClass::Kind::Record,
                                          .typeName = RecordTypeName,
                                          .factory = &makeAccountingRecord<ORVCSyncAccountingSecurityPrice>,
                                          .fields = securityPriceFields,
                                          .mergeHooks = {},
                                          .subRecordClasses = nullptr});
    return syncClass;
}

const ORVCSyncClass& ORVCSyncAccountingSecurity::staticSyncClass()
{
    // One of the two descriptors here with merge hooks; the other is the transaction's. The hook
    // applies to the latest price, and the remaining properties of a security follow their own
    // field descriptions.
    static const ORVCSyncClass syncClass({.className = QStringLiteral("ORVCSyncAccountingSecurity"),
                                          .superclass = &ORVCSyncEntity::staticSyncClass(),
                                          .kind = ORVCSyncClass::Kind::Entity,
                                          .typeName = EntityTypeName,
                                          .factory = &makeAccountingEntity<ORVCSyncAccountingSecurity>,
                                          .fields = securityFields,
                                          .mergeHooks = securityHooks,
                                          .subRecordClasses = &securitySubRecords});
    return syncClass;
}

const ORVCSyncClass& ORVCSyncAccountingSecurityLot::staticSyncClass()
{
    static const ORVCSyncClass syncClass({.className = QStringLiteral("ORVCSyncAccountingSecurityLot"),
                                          .superclass = &ORVCSyncRecord::staticSyncClass(),
                                          .kind = ORVCSyncClass::Kind::Record,
                                          .typeName = RecordTypeName,
                                          .factory = &makeAccountingRecord<ORVCSyncAccountingSecurityLot>,
                                          .fields = securityLotFields,
                                          .mergeHooks = {},
                                          .subRecordClasses = nullptr});
    return syncClass;
}

const ORVCSyncClass& ORVCSyncAccountingSecurityLineItem::staticSyncClass()
{
    // No hook is needed at this level, because the line item merge replaces the whole record with
    // a copy from the chosen side after the ordinary merge has run.
    static const ORVCSyncClass syncClass({.className = QStringLiteral("ORVCSyncAccountingSecurityLineItem"),
                                          .superclass = &ORVCSyncRecord::staticSyncClass(),
                                          .kind = ORVCSyncClass::Kind::Record,
                                          .typeName = RecordTypeName,
                                          .factory = &makeAccountingRecord<ORVCSyncAccountingSecurityLineItem>,
                                          .fields = securityLineItemFields,
                                          .mergeHooks = {},
                                          .subRecordClasses = &securityLineItemSubRecords});
    return syncClass;
}

const ORVCSyncClass& ORVCSyncAccountingLineItemSource::staticSyncClass()
{
    static const ORVCSyncClass syncClass({.className = QStringLiteral("ORVCSyncAccountingLineItemSource"),
                                          .superclass = &ORVCSyncRecord::staticSyncClass(),
                                          .kind = ORVCSyncClass::Kind::Record,
                                          .typeName = RecordTypeName,
                                          .factory = &makeAccountingRecord<ORVCSyncAccountingLineItemSource>,
                                          .fields = lineItemSourceFields,
                                          .mergeHooks = {},
                                          .subRecordClasses = nullptr});
    return syncClass;
}

// A line item is a record inside its transaction, so it cannot be fetched by a unique ID;
// ORVCSyncAccountingTransaction::lineItemWithIdentifier finds it by its "identifier" property
// within one transaction. The one-side rule for its amounts is attached to the transaction and not
// to this class, because it depends on comparing whole lists of lines.
const ORVCSyncClass& ORVCSyncAccountingLineItem::staticSyncClass()
{
    static const ORVCSyncClass syncClass({.className = QStringLiteral("ORVCSyncAccountingLineItem"),
                                          .superclass = &ORVCSyncRecord::staticSyncClass(),
                                          .kind = ORVCSyncClass::Kind::Record,
                                          .typeName = RecordTypeName,
                                          .factory = &makeAccountingRecord<ORVCSyncAccountingLineItem>,
                                          .fields = lineItemFields,
                                          .mergeHooks = {},
                                          .subRecordClasses = &lineItemSubRecords});
    return syncClass;
}

const ORVCSyncClass& ORVCSyncAccountingTransaction::staticSyncClass()
{
    // fields, mergeHooks and subRecordClasses have to describe the same property set: "lineItems"
    // appears in the field table and in the hook table, and its element class in the sub record
    // list. Taking transactionHooks out would still compile, and line items would then lose the
    // rule that keeps their amounts from one version.
    static const ORVCSyncClass syncClass({.className = QStringLiteral("ORVCSyncAccountingTransaction"),
                                          .superclass = &ORVCSyncEntity::staticSyncClass(),
                                          .kind = ORVCSyncClass::Kind::Entity,
                                          .typeName = EntityTypeName,
                                          .factory = &makeAccountingEntity<ORVCSyncAccountingTransaction>,
                                          .fields = transactionFields,
                                          .mergeHooks = transactionHooks,
                                          .subRecordClasses = &transactionSubRecords});
    return syncClass;
}

const ORVCSyncClass& ORVCSyncAccountingLineItemTemplate::staticSyncClass()
{
    static const ORVCSyncClass syncClass({.className = QStringLiteral("ORVCSyncAccountingLineItemTemplate"),
                                          .superclass = &ORVCSyncRecord::staticSyncClass(),
                                          .kind = ORVCSyncClass::Kind::Record,
                                          .typeName = RecordTypeName,
                                          .factory = &makeAccountingRecord<ORVCSyncAccountingLineItemTemplate>,
                                          .fields = lineItemTemplateFields,
                                          .mergeHooks = {},
                                          .subRecordClasses = nullptr});
    return syncClass;
}

const ORVCSyncClass& ORVCSyncAccountingTransactionTemplateSchedulePattern::staticSyncClass()
{
    // The factory is instantiated for this class by taking its address, which requires a
    // constructor that accepts the class descriptor alone. A new record class without such a
    // constructor fails to compile at its descriptor.
    static const ORVCSyncClass syncClass({.className = QStringLiteral("ORVCSyncAccountingTransactionTemplateSchedulePattern"),
                                          .superclass = &ORVCSyncRecord::staticSyncClass(),
                                          .kind = ORVCSyncClass::Kind::Record,
                                          .typeName = RecordTypeName,
                                          .factory = &makeAccountingRecord<ORVCSyncAccountingTransactionTemplateSchedulePattern>,
                                          .fields = transactionTemplateSchedulePatternFields,
                                          .mergeHooks = {},
                                          .subRecordClasses = nullptr});
    return syncClass;
}

const ORVCSyncClass& ORVCSyncAccountingTransactionTemplateSchedule::staticSyncClass()
{
    // Sits in the middle of a nesting: it is listed by the template and lists its patterns in
    // turn. The descriptor is needed by the template's "schedules" description, which reads the
    // type name from it.
    static const ORVCSyncClass syncClass({.className = QStringLiteral("ORVCSyncAccountingTransactionTemplateSchedule"),
                                          .superclass = &ORVCSyncRecord::staticSyncClass(),
                                          .kind = ORVCSyncClass::Kind::Record,
                                          .typeName = RecordTypeName,
                                          .factory = &makeAccountingRecord<ORVCSyncAccountingTransactionTemplateSchedule>,
                                          .fields = transactionTemplateScheduleFields,
                                          .mergeHooks = {},
                                          .subRecordClasses = &transactionTemplateScheduleSubRecords});
    return syncClass;
}

const ORVCSyncClass& ORVCSyncAccountingTransactionTemplateImportMatch::staticSyncClass()
{
    static const ORVCSyncClass syncClass({.className = QStringLiteral("ORVCSyncAccountingTransactionTemplateImportMatch"),
                                          .superclass = &ORVCSyncRecord::staticSyncClass(),
                                          .kind = ORVCSyncClass::Kind::Record,
                                          .typeName = RecordTypeName,
                                          .factory = &makeAccountingRecord<ORVCSyncAccountingTransactionTemplateImportMatch>,
                                          .fields = transactionTemplateImportMatchFields,
                                          .mergeHooks = {},
                                          .subRecordClasses = nullptr});
    return syncClass;
}

const ORVCSyncClass& ORVCSyncAccountingTransactionTemplate::staticSyncClass()
{
    // Although it resembles the transaction in its fields, it has no merge hooks. Adding the
    // transaction's hook here would not work as it stands, since that hook looks for line items by
    // identifier and template lines do not have one.
    static const ORVCSyncClass syncClass({.className = QStringLiteral("ORVCSyncAccountingTransactionTemplate"),
                                          .superclass = &ORVCSyncEntity::staticSyncClass(),
                                          .kind = ORVCSyncClass::Kind::Entity,
                                          .typeName = EntityTypeName,
                                          .factory = &makeAccountingEntity<ORVCSyncAccountingTransactionTemplate>,
                                          .fields = transactionTemplateFields,
                                          .mergeHooks = {},
                                          .subRecordClasses = &transactionTemplateSubRecords});
    return syncClass;
}

const ORVCSyncClass& ORVCSyncAccountingRecurringTransaction::staticSyncClass()
{
    // Derives directly from the generic entity and not from the transaction template, so it
    // inherits none of the template's properties. Schedules point to it by reference.
    static const ORVCSyncClass syncClass({.className = QStringLiteral("ORVCSyncAccountingRecurringTransaction"),
                                          .superclass = &ORVCSyncEntity::staticSyncClass(),
                                          .kind = ORVCSyncClass::Kind::Entity,
                                          .typeName = EntityTypeName,
                                          .factory = &makeAccountingEntity<ORVCSyncAccountingRecurringTransaction>,
                                          .fields = recurringTransactionFields,
                                          .mergeHooks = {},
                                          .subRecordClasses = nullptr});
    return syncClass;
}

const ORVCSyncClass& ORVCSyncAccountingTransactionTemplateImportMatchExclusionList::staticSyncClass()
{
    static const ORVCSyncClass syncClass({.className = QStringLiteral("ORVCSyncAccountingTransactionTemplateImportMatchExclusionList"),
                                          .superclass = &ORVCSyncEntity::staticSyncClass(),
                                          .kind = ORVCSyncClass::Kind::Entity,
                                          .typeName = EntityTypeName,
                                          .factory = &makeAccountingEntity<ORVCSyncAccountingTransactionTemplateImportMatchExclusionList>,
                                          .fields = transactionTemplateImportMatchExclusionListFields,
                                          .mergeHooks = {},
                                          .subRecordClasses = nullptr});
    return syncClass;
}

const ORVCSyncClass& ORVCSyncAccountingReport::staticSyncClass()
{
    static const ORVCSyncClass syncClass({.className = QStringLiteral("ORVCSyncAccountingReport"),
                                          .superclass = &ORVCSyncEntity::staticSyncClass(),
                                          .kind = ORVCSyncClass::Kind::Entity,
                                          .typeName = EntityTypeName,
                                          .factory = &makeAccountingEntity<ORVCSyncAccountingReport>,
                                          .fields = reportFields,
                                          .mergeHooks = {},
                                          .subRecordClasses = nullptr});
    return syncClass;
}

const ORVCSyncClass& ORVCSyncAccountingBudgetCashFlow::staticSyncClass()
{
    // The field list is empty, so a record of this class adds no properties to those of its
    // superclass. What a budget can express with it is whether the record is present under
    // "cashFlowBudget". The class still needs a descriptor, since the budget's field table and its
    // sub record list both refer to it.
    static const ORVCSyncClass syncClass({.className = QStringLiteral("ORVCSyncAccountingBudgetCashFlow"),
                                          .superclass = &ORVCSyncRecord::staticSyncClass(),
                                          .kind = ORVCSyncClass::Kind::Record,
                                          .typeName = RecordTypeName,
                                          .factory = &makeAccountingRecord<ORVCSyncAccountingBudgetCashFlow>,
                                          .fields = {},
                                          .mergeHooks = {},
                                          .subRecordClasses = nullptr});
    return syncClass;
}

const ORVCSyncClass& ORVCSyncAccountingFiscalBoundary::staticSyncClass()
{
    static const ORVCSyncClass syncClass({.className = QStringLiteral("ORVCSyncAccountingFiscalBoundary"),
                                          .superclass = &ORVCSyncRecord::staticSyncClass(),
                                          .kind = ORVCSyncClass::Kind::Record,
                                          .typeName = RecordTypeName,
                                          .factory = &makeAccountingRecord<ORVCSyncAccountingFiscalBoundary>,
                                          .fields = fiscalBoundaryFields,
                                          .mergeHooks = {},
                                          .subRecordClasses = nullptr});
    return syncClass;
}

const ORVCSyncClass& ORVCSyncAccountingBudget::staticSyncClass()
{
    // Budget items and cash flow categories are not among the sub records, because they are
    // entities that point to the budget. The descriptor covers only what is stored inside the
    // budget itself.
    static const ORVCSyncClass syncClass({.className = QStringLiteral("ORVCSyncAccountingBudget"),
                                          .superclass = &ORVCSyncEntity::staticSyncClass(),
                                          .kind = ORVCSyncClass::Kind::Entity,
                                          .typeName = EntityTypeName,
                                          .factory = &makeAccountingEntity<ORVCSyncAccountingBudget>,
                                          .fields = budgetFields,
                                          .mergeHooks = {},
                                          .subRecordClasses = &budgetSubRecords});
    return syncClass;
}

const ORVCSyncClass& ORVCSyncAccountingBudgetItem::staticSyncClass()
{
    static const ORVCSyncClass syncClass({.className = QStringLiteral("ORVCSyncAccountingBudgetItem"),
                                          .superclass = &ORVCSyncEntity::staticSyncClass(),
                                          .kind = ORVCSyncClass::Kind::Entity,
                                          .typeName = EntityTypeName,
                                          .factory = &makeAccountingEntity<ORVCSyncAccountingBudgetItem>,
                                          .fields = budgetItemFields,
                                          .mergeHooks = {},
                                          .subRecordClasses = nullptr});
    return syncClass;
}

const ORVCSyncClass& ORVCSyncAccountingBudgetCashFlowCategory::staticSyncClass()
{
    static const ORVCSyncClass syncClass({.className = QStringLiteral("ORVCSyncAccountingBudgetCashFlowCategory"),
                                          .superclass = &ORVCSyncEntity::staticSyncClass(),
                                          .kind = ORVCSyncClass::Kind::Entity,
                                          .typeName = EntityTypeName,
                                          .factory = &makeAccountingEntity<ORVCSyncAccountingBudgetCashFlowCategory>,
                                          .fields = budgetCashFlowCategoryFields,
                                          .mergeHooks = {},
                                          .subRecordClasses = nullptr});
    return syncClass;
}

const ORVCSyncClass& ORVCSyncAccountingBudgetCashFlowLineItem::staticSyncClass()
{
    static const ORVCSyncClass syncClass({.className = QStringLiteral("ORVCSyncAccountingBudgetCashFlowLineItem"),
                                          .superclass = &ORVCSyncRecord::staticSyncClass(),
                                          .kind = ORVCSyncClass::Kind::Record,
                                          .typeName = RecordTypeName,
                                          .factory = &makeAccountingRecord<ORVCSyncAccountingBudgetCashFlowLineItem>,
                                          .fields = budgetCashFlowLineItemFields,
                                          .mergeHooks = {},
                                          .subRecordClasses = nullptr});
    return syncClass;
}

const ORVCSyncClass& ORVCSyncAccountingBudgetCashFlowTransaction::staticSyncClass()
{
    // The lines are reached through the sub record list, while the budget and the categories are
    // found by reference. Deleting or changing a category therefore does not alter the stored
    // lines that point to it.
    static const ORVCSyncClass syncClass({.className = QStringLiteral("ORVCSyncAccountingBudgetCashFlowTransaction"),
                                          .superclass = &ORVCSyncEntity::staticSyncClass(),
                                          .kind = ORVCSyncClass::Kind::Entity,
                                          .typeName = EntityTypeName,
                                          .factory = &makeAccountingEntity<ORVCSyncAccountingBudgetCashFlowTransaction>,
                                          .fields = budgetCashFlowTransactionFields,
                                          .mergeHooks = {},
                                          .subRecordClasses = &budgetCashFlowTransactionSubRecords});
    return syncClass;
}

const ORVCSyncClass& ORVCSyncAccountingGoal::staticSyncClass()
{
    static const ORVCSyncClass syncClass({.className = QStringLiteral("ORVCSyncAccountingGoal"),
                                          .superclass = &ORVCSyncEntity::staticSyncClass(),
                                          .kind = ORVCSyncClass::Kind::Entity,
                                          .typeName = EntityTypeName,
                                          .factory = &makeAccountingEntity<ORVCSyncAccountingGoal>,
                                          .fields = goalFields,
                                          .mergeHooks = {},
                                          .subRecordClasses = nullptr});
    return syncClass;
}

const ORVCSyncClass& ORVCSyncAccountingLoanInfoFeeDetail::staticSyncClass()
{
    static const ORVCSyncClass syncClass({.className = QStringLiteral("ORVCSyncAccountingLoanInfoFeeDetail"),
                                          .superclass = &ORVCSyncRecord::staticSyncClass(),
                                          .kind = ORVCSyncClass::Kind::Record,
                                          .typeName = RecordTypeName,
                                          .factory = &makeAccountingRecord<ORVCSyncAccountingLoanInfoFeeDetail>,
                                          .fields = loanInfoFeeDetailFields,
                                          .mergeHooks = {},
                                          .subRecordClasses = nullptr});
    return syncClass;
}

const ORVCSyncClass& ORVCSyncAccountingLoanInfo::staticSyncClass()
{
    // Fee details are embedded, and everything else the loan is connected with is referenced, so
    // merging a loan info does not touch the accounts or recurring transactions it names.
    static const ORVCSyncClass syncClass({.className = QStringLiteral("ORVCSyncAccountingLoanInfo"),
                                          .superclass = &ORVCSyncEntity::staticSyncClass(),
                                          .kind = ORVCSyncClass::Kind::Entity,
                                          .typeName = EntityTypeName,
                                          .factory = &makeAccountingEntity<ORVCSyncAccountingLoanInfo>,
                                          .fields = loanInfoFields,
                                          .mergeHooks = {},
                                          .subRecordClasses = &loanInfoSubRecords});
    return syncClass;
}

namespace ORVCSyncAccountingRecords {

// Lists entity classes alone; nested records are left to the sub record lists of their containers.
// Building the list calls each staticSyncClass and so constructs any descriptor that does not
// exist yet. The pointers lead to function-local statics and stay valid after the list is gone;
// the caller does not own them. An entity class is registered by registerSyncEntityClasses only if
// it appears here.
QList<const ORVCSyncClass*> syncEntityClasses()
{
    return {&ORVCSyncAccountingCurrency::staticSyncClass(),
            &ORVCSyncAccountingExchangeRate::staticSyncClass(),
            &ORVCSyncAccountingTransactionType::staticSyncClass(),
            &ORVCSyncAccountingTag::staticSyncClass(),
            &ORVCSyncAccountingGroup::staticSyncClass(),
            &ORVCSyncAccountingAccount::staticSyncClass(),
            &ORVCSyncAccountingAccountConnectionInfo::staticSyncClass(),
            &ORVCSyncAccountingStatement::staticSyncClass(),
            &ORVCSyncAccountingSecurity::staticSyncClass(),
            &ORVCSyncAccountingTransaction::staticSyncClass(),
            &ORVCSyncAccountingTransactionTemplate::staticSyncClass(),
            &ORVCSyncAccountingRecurringTransaction::staticSyncClass(),
            &ORVCSyncAccountingTransactionTemplateImportMatchExclusionList::staticSyncClass(),
            &ORVCSyncAccountingReport::staticSyncClass(),
            &ORVCSyncAccountingBudget::staticSyncClass(),
            &ORVCSyncAccountingBudgetItem::staticSyncClass(),
            &ORVCSyncAccountingBudgetCashFlowCategory::staticSyncClass(),
            &ORVCSyncAccountingBudgetCashFlowTransaction::staticSyncClass(),
            &ORVCSyncAccountingLoanInfo::staticSyncClass()};
}

// Registers the listed classes and reports what was registered. Each call walks the whole list
// again and registers the same descriptor objects, since the descriptors themselves are created
// once.
QStringList registerSyncEntityClasses()
{
    QStringList names;
    // The list is a temporary, but a range-based for keeps it alive for the whole loop. The
    // descriptors were all constructed when the list was built, so the loop body works with
    // finished objects.
    for (const ORVCSyncClass* syncClass : syncEntityClasses()) {
        ORVCSyncEntity::registerEntityClass(*syncClass);
        // The returned names are type names, not C++ class names, and follow the order of
        // syncEntityClasses. A caller that compares them with className would find no reliable
        // match.
        names.append(syncClass->typeName());
    }
    return names;
}

} // namespace ORVCSyncAccountingRecords
