/*
 * Gives typed C++ access to the values of accounting sync objects, which the base classes keep as
 * QVariants under field names. Objects with an identity of their own derive from ORVCSyncEntity
 * and need a uniqueID, while the objects embedded in them derive from ORVCSyncRecord and take
 * none. Getters read a value out of the base object and turn it into a C++ type, and setters hand
 * it back under the same name, so the classes here declare no instance data of their own. Entities
 * point at one another through ORVCSyncEntityReference values or identifier strings, and they hold
 * records directly or in lists. A few classes add merging, validation or conversion to the
 * accessors, and the two functions at the end give the engine the classes in processing order.
 */
#pragma once
// The sync record classes of the accounting model: the entities that synchronise on their own
// (accounts, transactions, budgets ...) and the records embedded in them (line items, prices,
// schedules ...). Each class declares its fields under their wire names, which are stored names
// and stay as they are, misspellings included ("transacitonAmount", "recuringTransaction",
// "interestAndFeesRecuringTransaction"), and answers its wire type name, which differs from the
// class name in places ("TransactionTypeV2", "ReportV2", "TransactionType" for the transaction-type
// record, "SecurityLineItemLot", the "Template..." records).
//
// Typed accessors: strings read null, optional values nullopt and records null when absent;
// integer, unsigned and boolean accessors read 0 or false. Setting nullopt (or a null string or
// record) stores the null marker. The field tables are in ORVCSyncAccountingRecords.cpp; the
// behaviour some classes add is in ORVCSyncAccountingMerges.cpp and
// ORVCSyncAccountingConversions.cpp.

#include "SyncServices/ORVSyncServicesExport.h"
#include "SyncServices/Records/ORVCSyncBuiltInEnumerationMaps.h"
#include "SyncServices/Records/ORVCSyncEntity.h"
#include "SyncServices/Records/ORVCSyncEntityReference.h"
#include "SyncServices/Records/ORVCSyncEnumerationMap.h"
#include "SyncServices/Records/ORVCSyncRecord.h"

#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"
#include "platform/Calendar.h"
#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QByteArray>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

namespace orv {
// A forward declaration is enough because the budget item below takes a DecimalBehavior by
// reference only; code that calls those methods needs the full definition.
class DecimalBehavior;
}

// A stored value as an optional of its type (nullopt for absent, null or another type).
template <typename T>
std::optional<T> orvcSyncOptionalValue(const QVariant& value)
{
    // The type must match exactly, since QVariant::value would otherwise try a conversion or
    // answer a default-constructed T. A QVariant that holds the int 5 read as orv::Decimal
    // therefore gives nullopt and not 5, and a stored value of the wrong type looks the same to
    // the caller as an absent one.
    if (!value.isValid() || value.metaType() != QMetaType::fromType<T>())
        return std::nullopt;
    // The test above has already settled the type, so this takes the value out without converting
    // it.
    return value.value<T>();
}
// The counterpart of orvcSyncOptionalValue: a variant made here from a T passes the exact type
// test there and reads back as the same value.
template <typename T>
QVariant orvcSyncOptionalVariant(const std::optional<T>& value)
{
    // An engaged optional is stored even when its value is zero or false: optional<qint64>(0)
    // becomes a valid QVariant that holds 0, while nullopt becomes an invalid one. Testing *value
    // here instead of the optional would lose zeros.
    return value ? QVariant::fromValue(*value) : QVariant();
}
// Integer fields that may be absent are read through this function and not through the template,
// whose exact type test would answer nullopt for a number held as an int or a quint64. The
// matching setters use orvcSyncOptionalVariant and so pass on a qint64.
ORV_SYNC_SERVICES_EXPORT std::optional<qint64> orvcSyncOptionalInteger(const QVariant& value);
// Used for flags with three states, where absent has to stay apart from false. Plain bool getters
// fold the two together.
ORV_SYNC_SERVICES_EXPORT std::optional<bool> orvcSyncOptionalBool(const QVariant& value);

// These names let the classes mention one another, but the order of the definitions still matters.
// The record getters cast with dynamic_pointer_cast in inline bodies, which needs a complete
// class, so an embedded record such as the security price must be defined before the entity that
// holds it.
class ORVCSyncAccountingCurrency;
class ORVCSyncAccountingExchangeRate;
class ORVCSyncAccountingTransactionType;
class ORVCSyncAccountingTransactionTypeSpecification;
class ORVCSyncAccountingTag;
class ORVCSyncAccountingGroupItem;
class ORVCSyncAccountingGroup;
class ORVCSyncAccountingAccount;
class ORVCSyncAccountingAccountConnectionInfo;
class ORVCSyncAccountingStatement;
class ORVCSyncAccountingSecurityPrice;
class ORVCSyncAccountingSecurity;
class ORVCSyncAccountingSecurityLot;
class ORVCSyncAccountingSecurityLineItem;
class ORVCSyncAccountingLineItemSource;
class ORVCSyncAccountingLineItem;
class ORVCSyncAccountingTransaction;
class ORVCSyncAccountingLineItemTemplate;
class ORVCSyncAccountingTransactionTemplateSchedulePattern;
class ORVCSyncAccountingTransactionTemplateSchedule;
class ORVCSyncAccountingTransactionTemplateImportMatch;
class ORVCSyncAccountingTransactionTemplate;
class ORVCSyncAccountingRecurringTransaction;
class ORVCSyncAccountingTransactionTemplateImportMatchExclusionList;
class ORVCSyncAccountingReport;
class ORVCSyncAccountingBudgetCashFlow;
class ORVCSyncAccountingFiscalBoundary;
class ORVCSyncAccountingBudget;
class ORVCSyncAccountingBudgetItem;
class ORVCSyncAccountingBudgetCashFlowCategory;
class ORVCSyncAccountingBudgetCashFlowLineItem;
class ORVCSyncAccountingBudgetCashFlowTransaction;
class ORVCSyncAccountingGoal;
class ORVCSyncAccountingLoanInfoFeeDetail;
class ORVCSyncAccountingLoanInfo;

// The simplest entity, and a pattern for the others: a constructor that forwards to
// ORVCSyncEntity, a wire type name, a static class description, and one getter and setter for each
// field. Accounts, securities, transactions, templates and budgets refer to a currency by entity
// reference, while exchange rates name their two currencies by identifier string.
class ORV_SYNC_SERVICES_EXPORT ORVCSyncAccountingCurrency : public ORVCSyncEntity {
public:
    // The default argument is evaluated at each call that leaves it out, so ordinary callers get
    // this class's own description. Being explicit, the constructor does not let a plain QString
    // turn into an entity by accident.
    explicit ORVCSyncAccountingCurrency(const QString& uniqueID, const ORVCSyncClass& syncClass = staticSyncClass())
        : ORVCSyncEntity(syncClass, uniqueID)
    {
    }
    // Inline allows the definition to sit in the header while the program still has one object for
    // it. Entities call this constant EntityTypeName and records call theirs RecordTypeName.
    static inline const QString EntityTypeName = QStringLiteral("Currency");
    // Describes the class and not one object, so it can be called without an instance, as the
    // constructor's default argument does.
    static const ORVCSyncClass& staticSyncClass();

    // The literal is the key of the field. Getter and setter each spell it out, so a change to one
    // alone compiles but makes them work on different fields.
    QString name() const { return typedValue<QString>(QStringLiteral("name")); }
    // The null test is needed because QVariant(QString()) is itself a valid variant and would not
    // count as the null marker. An empty but non-null string passes the test: setName("") stores
    // an empty text, while setName(QString()) stores null. The other string setters follow the
    // same rule.
    void setName(const QString& value) { setFieldValue(QStringLiteral("name"), value.isNull() ? QVariant() : QVariant(value)); }
    QString code() const { return typedValue<QString>(QStringLiteral("code")); }
    void setCode(const QString& value) { setFieldValue(QStringLiteral("code"), value.isNull() ? QVariant() : QVariant(value)); }
    QString symbol() const { return typedValue<QString>(QStringLiteral("symbol")); }
    void setSymbol(const QString& value) { setFieldValue(QStringLiteral("symbol"), value.isNull() ? QVariant() : QVariant(value)); }
};

// Names its two currencies and carries the rate, the date it applies from and a code for where it
// came from. The setters work field by field, so a half-filled rate is possible and a reader has
// to check the optionals before it calculates.
class ORV_SYNC_SERVICES_EXPORT ORVCSyncAccountingExchangeRate : public ORVCSyncEntity {
public:
    explicit ORVCSyncAccountingExchangeRate(const QString& uniqueID, const ORVCSyncClass& syncClass = staticSyncClass())
        : ORVCSyncEntity(syncClass, uniqueID)
    {
    }
    static inline const QString EntityTypeName = QStringLiteral("ExchangeRate");
    static const ORVCSyncClass& staticSyncClass();

    // This and destinationCurrencyID are plain strings, unlike the currency fields of accounts and
    // securities, which hold an ORVCSyncEntityReference. Code that finds links by looking for
    // reference values will not come across these two.
    QString sourceCurrencyID() const { return typedValue<QString>(QStringLiteral("sourceCurrencyID")); }
    void setSourceCurrencyID(const QString& value)
    {
        setFieldValue(QStringLiteral("sourceCurrencyID"), value.isNull() ? QVariant() : QVariant(value));
    }
    QString destinationCurrencyID() const { return typedValue<QString>(QStringLiteral("destinationCurrencyID")); }
    void setDestinationCurrencyID(const QString& value)
    {
        setFieldValue(QStringLiteral("destinationCurrencyID"), value.isNull() ? QVariant() : QVariant(value));
    }
    // An absent rate reads nullopt and neither 0 nor 1, so a caller must decide what a missing
    // rate means before it multiplies by it.
    std::optional<orv::Decimal> exchangeRate() const
    {
        return orvcSyncOptionalValue<orv::Decimal>(fieldValue(QStringLiteral("exchangeRate")));
    }
    void setExchangeRate(const std::optional<orv::Decimal>& value)
    {
        setFieldValue(QStringLiteral("exchangeRate"), orvcSyncOptionalVariant(value));
    }
    std::optional<orv::Date> effectiveDate() const { return orvcSyncOptionalValue<orv::Date>(fieldValue(QStringLiteral("effectiveDate"))); }
    void setEffectiveDate(const std::optional<orv::Date>& value)
    {
        setFieldValue(QStringLiteral("effectiveDate"), orvcSyncOptionalVariant(value));
    }
    // A plain integer getter cannot tell an absent value from a stored 0. Where the difference
    // matters, pass fieldValue for the same key through orvcSyncOptionalInteger, as the nullable
    // integer fields do.
    qint64 dataSource() const { return typedValue<qint64>(QStringLiteral("dataSource")); }
    void setDataSource(qint64 value) { setTypedValue(QStringLiteral("dataSource"), value); }
};

// A transaction type that synchronises on its own and has a name. Transactions and templates do
// not refer to it directly: they embed an ORVCSyncAccountingTransactionTypeSpecification, which
// repeats the base type and may refer to one of these.
class ORV_SYNC_SERVICES_EXPORT ORVCSyncAccountingTransactionType : public ORVCSyncEntity {
public:
    explicit ORVCSyncAccountingTransactionType(const QString& uniqueID, const ORVCSyncClass& syncClass = staticSyncClass())
        : ORVCSyncEntity(syncClass, uniqueID)
    {
    }
    static inline const QString EntityTypeName = QStringLiteral("TransactionTypeV2");
    static const ORVCSyncClass& staticSyncClass();

    QString name() const { return typedValue<QString>(QStringLiteral("name")); }
    void setName(const QString& value) { setFieldValue(QStringLiteral("name"), value.isNull() ? QVariant() : QVariant(value)); }
    QString shortName() const { return typedValue<QString>(QStringLiteral("shortName")); }
    void setShortName(const QString& value) { setFieldValue(QStringLiteral("shortName"), value.isNull() ? QVariant() : QVariant(value)); }
    quint64 baseType() const { return typedValue<quint64>(QStringLiteral("baseType")); }
    // The parameter is unsigned, so a negative number is converted silently by the language:
    // passing -1 stores 18446744073709551615. The same goes for the other quint64 setters below.
    void setBaseType(quint64 value) { setTypedValue(QStringLiteral("baseType"), value); }
    bool builtInType() const { return typedValue<bool>(QStringLiteral("builtInType")); }
    void setBuiltInType(bool value) { setTypedValue(QStringLiteral("builtInType"), value); }
};

// The small record that a transaction or a template embeds to state its type. It holds a base type
// number and, optionally, a reference to a transaction type entity, so a base type can still be
// read when no entity is referenced.
class ORV_SYNC_SERVICES_EXPORT ORVCSyncAccountingTransactionTypeSpecification : public ORVCSyncRecord {
public:
    explicit ORVCSyncAccountingTransactionTypeSpecification(const ORVCSyncClass& syncClass = staticSyncClass()) : ORVCSyncRecord(syncClass)
    {
    }
    static inline const QString RecordTypeName = QStringLiteral("TransactionType");
    static const ORVCSyncClass& staticSyncClass();

    // The transaction type entity has a baseType too. The two are stored separately and the setter
    // here touches this record alone, so changing the referenced type does not bring this number
    // along.
    quint64 baseType() const { return typedValue<quint64>(QStringLiteral("baseType")); }
    void setBaseType(quint64 value) { setTypedValue(QStringLiteral("baseType"), value); }
    // The key transactionType is used at two levels with different contents. In a transaction or a
    // template it holds a record of this class, and inside this record it holds an entity
    // reference, so a generic reader has to know which object it is looking at.
    std::optional<ORVCSyncEntityReference> transactionType() const
    {
        return orvcSyncOptionalValue<ORVCSyncEntityReference>(fieldValue(QStringLiteral("transactionType")));
    }
    void setTransactionType(const std::optional<ORVCSyncEntityReference>& value)
    {
        setFieldValue(QStringLiteral("transactionType"), orvcSyncOptionalVariant(value));
    }
};

// Tags carry a name and nothing that says where they are used. The link runs the other way, from
// the tags set of a line item.
class ORV_SYNC_SERVICES_EXPORT ORVCSyncAccountingTag : public ORVCSyncEntity {
public:
    explicit ORVCSyncAccountingTag(const QString& uniqueID, const ORVCSyncClass& syncClass = staticSyncClass())
        : ORVCSyncEntity(syncClass, uniqueID)
    {
    }
    static inline const QString EntityTypeName = QStringLiteral("Tag");
    static const ORVCSyncClass& staticSyncClass();

    QString name() const { return typedValue<QString>(QStringLiteral("name")); }
    void setName(const QString& value) { setFieldValue(QStringLiteral("name"), value.isNull() ? QVariant() : QVariant(value)); }
};

// One member of a group's ordered list, made of an identifier and a type string. Both are plain
// strings and not an ORVCSyncEntityReference, so resolving the member takes both values.
class ORV_SYNC_SERVICES_EXPORT ORVCSyncAccountingGroupItem : public ORVCSyncRecord {
public:
    explicit ORVCSyncAccountingGroupItem(const ORVCSyncClass& syncClass = staticSyncClass()) : ORVCSyncRecord(syncClass) {}
    static inline const QString RecordTypeName = QStringLiteral("GroupItem");
    static const ORVCSyncClass& staticSyncClass();

    QString groupID() const { return typedValue<QString>(QStringLiteral("groupID")); }
    void setGroupID(const QString& value) { setFieldValue(QStringLiteral("groupID"), value.isNull() ? QVariant() : QVariant(value)); }
    QString groupType() const { return typedValue<QString>(QStringLiteral("groupType")); }
    void setGroupType(const QString& value) { setFieldValue(QStringLiteral("groupType"), value.isNull() ? QVariant() : QVariant(value)); }
};

// A named list of items whose order is part of the data. Reordering means writing the whole list
// back through setOrderedItems.
class ORV_SYNC_SERVICES_EXPORT ORVCSyncAccountingGroup : public ORVCSyncEntity {
public:
    explicit ORVCSyncAccountingGroup(const QString& uniqueID, const ORVCSyncClass& syncClass = staticSyncClass())
        : ORVCSyncEntity(syncClass, uniqueID)
    {
    }
    static inline const QString EntityTypeName = QStringLiteral("Group");
    static const ORVCSyncClass& staticSyncClass();

    QString name() const { return typedValue<QString>(QStringLiteral("name")); }
    void setName(const QString& value) { setFieldValue(QStringLiteral("name"), value.isNull() ? QVariant() : QVariant(value)); }
    // toList answers an empty list for an absent or null value, so the caller cannot tell those
    // from a list stored empty. The result is a separate list: appending to it changes nothing in
    // the entity until it is passed to the setter. The other list getters work the same way.
    QVariantList orderedItems() const { return fieldValue(QStringLiteral("orderedItems")).toList(); }
    // The elements travel as QVariants, so the compiler does not check what they hold. A caller
    // that adds an object has to wrap it as a sync value first, as the single record setters do
    // with ORVCSyncValue::fromObject.
    void setOrderedItems(const QVariantList& value) { setTypedValue(QStringLiteral("orderedItems"), value); }
};

// The account entity that most of the model points at: line items, statements, connection details,
// budget items and loans refer to it by reference. It stores no transactions and no running
// balance, so a balance has to come from elsewhere, for instance from line item amounts or from
// the connection info.
class ORV_SYNC_SERVICES_EXPORT ORVCSyncAccountingAccount : public ORVCSyncEntity {
public:
    explicit ORVCSyncAccountingAccount(const QString& uniqueID, const ORVCSyncClass& syncClass = staticSyncClass())
        : ORVCSyncEntity(syncClass, uniqueID)
    {
    }
    static inline const QString EntityTypeName = QStringLiteral("Account");
    static const ORVCSyncClass& staticSyncClass();

    // Class, type and subtype are three independent numbers. The setters do not compare them, so
    // code that changes one has to keep the combination meaningful itself.
    quint64 accountClass() const { return typedValue<quint64>(QStringLiteral("accountClass")); }
    void setAccountClass(quint64 value) { setTypedValue(QStringLiteral("accountClass"), value); }
    quint64 type() const { return typedValue<quint64>(QStringLiteral("type")); }
    void setType(quint64 value) { setTypedValue(QStringLiteral("type"), value); }
    quint64 subtype() const { return typedValue<quint64>(QStringLiteral("subtype")); }
    void setSubtype(quint64 value) { setTypedValue(QStringLiteral("subtype"), value); }
    std::optional<ORVCSyncEntityReference> currency() const
    {
        return orvcSyncOptionalValue<ORVCSyncEntityReference>(fieldValue(QStringLiteral("currency")));
    }
    void setCurrency(const std::optional<ORVCSyncEntityReference>& value)
    {
        setFieldValue(QStringLiteral("currency"), orvcSyncOptionalVariant(value));
    }
    // Links accounts into a tree from child to parent; nullopt means that no parent is recorded.
    // Children are not listed here, so finding them means going through the accounts and comparing
    // this field. The setter takes any reference, so code that climbs the tree should bound its
    // own walk.
    std::optional<ORVCSyncEntityReference> parentAccount() const
    {
        return orvcSyncOptionalValue<ORVCSyncEntityReference>(fieldValue(QStringLiteral("parentAccount")));
    }
    void setParentAccount(const std::optional<ORVCSyncEntityReference>& value)
    {
        setFieldValue(QStringLiteral("parentAccount"), orvcSyncOptionalVariant(value));
    }
    QString name() const { return typedValue<QString>(QStringLiteral("name")); }
    void setName(const QString& value) { setFieldValue(QStringLiteral("name"), value.isNull() ? QVariant() : QVariant(value)); }
    QString note() const { return typedValue<QString>(QStringLiteral("note")); }
    void setNote(const QString& value) { setFieldValue(QStringLiteral("note"), value.isNull() ? QVariant() : QVariant(value)); }
    QString institutionName() const { return typedValue<QString>(QStringLiteral("institutionName")); }
    void setInstitutionName(const QString& value)
    {
        setFieldValue(QStringLiteral("institutionName"), value.isNull() ? QVariant() : QVariant(value));
    }
    QUrl institutionSite() const { return typedValue<QUrl>(QStringLiteral("institutionSite")); }
    // No null test here, unlike the string setters: the QUrl goes to setTypedValue as it is, an
    // empty one included.
    void setInstitutionSite(const QUrl& value) { setTypedValue(QStringLiteral("institutionSite"), value); }
    // Nullopt says that no threshold was set, which differs from a threshold of 0. A comparison
    // against the balance therefore needs the optional checked first.
    std::optional<orv::Decimal> thresholdBalance() const
    {
        return orvcSyncOptionalValue<orv::Decimal>(fieldValue(QStringLiteral("thresholdBalance")));
    }
    void setThresholdBalance(const std::optional<orv::Decimal>& value)
    {
        setFieldValue(QStringLiteral("thresholdBalance"), orvcSyncOptionalVariant(value));
    }
    // Loan info has an interestRate field of its own. The two belong to different entities, and
    // neither setter updates the other.
    std::optional<orv::Decimal> interestRate() const
    {
        return orvcSyncOptionalValue<orv::Decimal>(fieldValue(QStringLiteral("interestRate")));
    }
    void setInterestRate(const std::optional<orv::Decimal>& value)
    {
        setFieldValue(QStringLiteral("interestRate"), orvcSyncOptionalVariant(value));
    }
    // Kept as text so that leading zeros and non-digit characters survive: "00123" reads back as
    // "00123", where a number would give 123. The routing number and the OFX numbers follow the
    // same rule.
    QString bankAccountNumber() const { return typedValue<QString>(QStringLiteral("bankAccountNumber")); }
    void setBankAccountNumber(const QString& value)
    {
        setFieldValue(QStringLiteral("bankAccountNumber"), value.isNull() ? QVariant() : QVariant(value));
    }
    QString bankRoutingNumber() const { return typedValue<QString>(QStringLiteral("bankRoutingNumber")); }
    void setBankRoutingNumber(const QString& value)
    {
        setFieldValue(QStringLiteral("bankRoutingNumber"), value.isNull() ? QVariant() : QVariant(value));
    }
    // Three answers are possible: nullopt when nothing is recorded, or an explicit true or false.
    // Testing the optional itself, as in if (taxRelatedFlag()), asks whether a value exists and is
    // also true for a stored false.
    std::optional<bool> taxRelatedFlag() const { return orvcSyncOptionalBool(fieldValue(QStringLiteral("taxRelatedFlag"))); }
    void setTaxRelatedFlag(const std::optional<bool>& value)
    {
        setFieldValue(QStringLiteral("taxRelatedFlag"), orvcSyncOptionalVariant(value));
    }
    QString taxCode() const { return typedValue<QString>(QStringLiteral("taxCode")); }
    void setTaxCode(const QString& value) { setFieldValue(QStringLiteral("taxCode"), value.isNull() ? QVariant() : QVariant(value)); }
    // Has two states where taxRelatedFlag has three: an account with no stored value reads false
    // and so counts as visible.
    bool hidden() const { return typedValue<bool>(QStringLiteral("hidden")); }
    void setHidden(bool value) { setTypedValue(QStringLiteral("hidden"), value); }
};

// Keeps what is known about an account's link to a bank apart from the account itself, as an
// entity with its own identity that points back at the account. Identifiers of the bank service
// and of OFX have separate fields, followed by the balances, payment details and import dates.
// Most of them are optional, because a given connection need not fill both sets.
class ORV_SYNC_SERVICES_EXPORT ORVCSyncAccountingAccountConnectionInfo : public ORVCSyncEntity {
public:
    explicit ORVCSyncAccountingAccountConnectionInfo(const QString& uniqueID, const ORVCSyncClass& syncClass = staticSyncClass())
        : ORVCSyncEntity(syncClass, uniqueID)
    {
    }
    static inline const QString EntityTypeName = QStringLiteral("AccountConnectionInfo");
    static const ORVCSyncClass& staticSyncClass();

    // The one link between this entity and its account. The account holds no reference back, so
    // finding the connection of a given account means searching these entities for a matching
    // reference.
    std::optional<ORVCSyncEntityReference> account() const
    {
        return orvcSyncOptionalValue<ORVCSyncEntityReference>(fieldValue(QStringLiteral("account")));
    }
    void setAccount(const std::optional<ORVCSyncEntityReference>& value)
    {
        setFieldValue(QStringLiteral("account"), orvcSyncOptionalVariant(value));
    }
    // Reads 0 when absent, unlike the service identifiers below, which keep absent and 0 apart. A
    // test for 0 therefore also matches a connection whose type was not stored.
    qint64 connectionType() const { return typedValue<qint64>(QStringLiteral("connectionType")); }
    void setConnectionType(qint64 value) { setTypedValue(QStringLiteral("connectionType"), value); }
    // The service, item and account identifiers are three separate optional numbers. Check for a
    // value before using one, since 0 can be a stored identifier and does not mean that it is
    // missing.
    std::optional<qint64> bankServiceId() const { return orvcSyncOptionalInteger(fieldValue(QStringLiteral("bankServiceId"))); }
    void setBankServiceId(const std::optional<qint64>& value)
    {
        setFieldValue(QStringLiteral("bankServiceId"), orvcSyncOptionalVariant(value));
    }
    std::optional<qint64> bankServiceItemId() const { return orvcSyncOptionalInteger(fieldValue(QStringLiteral("bankServiceItemId"))); }
    void setBankServiceItemId(const std::optional<qint64>& value)
    {
        setFieldValue(QStringLiteral("bankServiceItemId"), orvcSyncOptionalVariant(value));
    }
    std::optional<qint64> bankServiceAccountId() const
    {
        return orvcSyncOptionalInteger(fieldValue(QStringLiteral("bankServiceAccountId")));
    }
    void setBankServiceAccountId(const std::optional<qint64>& value)
    {
        setFieldValue(QStringLiteral("bankServiceAccountId"), orvcSyncOptionalVariant(value));
    }
    // The OFX keys start with capitals, unlike the other field names here, and QString comparison
    // is case-sensitive by default. Keep the literals as they are, or the value is looked up under
    // a different name.
    std::optional<qint64> OFXAccountKind() const { return orvcSyncOptionalInteger(fieldValue(QStringLiteral("OFXAccountKind"))); }
    void setOFXAccountKind(const std::optional<qint64>& value)
    {
        setFieldValue(QStringLiteral("OFXAccountKind"), orvcSyncOptionalVariant(value));
    }
    std::optional<qint64> OFXBankAccountType() const { return orvcSyncOptionalInteger(fieldValue(QStringLiteral("OFXBankAccountType"))); }
    void setOFXBankAccountType(const std::optional<qint64>& value)
    {
        setFieldValue(QStringLiteral("OFXBankAccountType"), orvcSyncOptionalVariant(value));
    }
    QString OFXAccountNumber() const { return typedValue<QString>(QStringLiteral("OFXAccountNumber")); }
    void setOFXAccountNumber(const QString& value)
    {
        setFieldValue(QStringLiteral("OFXAccountNumber"), value.isNull() ? QVariant() : QVariant(value));
    }
    QString OFXRoutingNumber() const { return typedValue<QString>(QStringLiteral("OFXRoutingNumber")); }
    void setOFXRoutingNumber(const QString& value)
    {
        setFieldValue(QStringLiteral("OFXRoutingNumber"), value.isNull() ? QVariant() : QVariant(value));
    }
    // The source, broker, branch and key strings are stored as given. Each reads null when absent,
    // so isNull tells a missing one from an empty text, where isEmpty would treat both alike.
    QString OFXSourceId() const { return typedValue<QString>(QStringLiteral("OFXSourceId")); }
    void setOFXSourceId(const QString& value)
    {
        setFieldValue(QStringLiteral("OFXSourceId"), value.isNull() ? QVariant() : QVariant(value));
    }
    QString OFXBrokerId() const { return typedValue<QString>(QStringLiteral("OFXBrokerId")); }
    void setOFXBrokerId(const QString& value)
    {
        setFieldValue(QStringLiteral("OFXBrokerId"), value.isNull() ? QVariant() : QVariant(value));
    }
    QString OFXBranchId() const { return typedValue<QString>(QStringLiteral("OFXBranchId")); }
    void setOFXBranchId(const QString& value)
    {
        setFieldValue(QStringLiteral("OFXBranchId"), value.isNull() ? QVariant() : QVariant(value));
    }
    QString OFXAccountKey() const { return typedValue<QString>(QStringLiteral("OFXAccountKey")); }
    void setOFXAccountKey(const QString& value)
    {
        setFieldValue(QStringLiteral("OFXAccountKey"), value.isNull() ? QVariant() : QVariant(value));
    }
    // Stored as it was set and not worked out from transactions. It can differ from
    // availableBalance and from the sum of the line items, and either balance may be missing
    // without the other.
    std::optional<orv::Decimal> currentBalance() const
    {
        return orvcSyncOptionalValue<orv::Decimal>(fieldValue(QStringLiteral("currentBalance")));
    }
    void setCurrentBalance(const std::optional<orv::Decimal>& value)
    {
        setFieldValue(QStringLiteral("currentBalance"), orvcSyncOptionalVariant(value));
    }
    std::optional<orv::Decimal> availableBalance() const
    {
        return orvcSyncOptionalValue<orv::Decimal>(fieldValue(QStringLiteral("availableBalance")));
    }
    void setAvailableBalance(const std::optional<orv::Decimal>& value)
    {
        setFieldValue(QStringLiteral("availableBalance"), orvcSyncOptionalVariant(value));
    }
    // The next payment's date and minimum amount are two separate optionals, as are the last
    // payment's date and amount. A date may be present without its amount, so test both before
    // showing them together.
    std::optional<orv::Date> nextPaymentDate() const
    {
        return orvcSyncOptionalValue<orv::Date>(fieldValue(QStringLiteral("nextPaymentDate")));
    }
    void setNextPaymentDate(const std::optional<orv::Date>& value)
    {
        setFieldValue(QStringLiteral("nextPaymentDate"), orvcSyncOptionalVariant(value));
    }
    std::optional<orv::Decimal> nextPaymentMinimum() const
    {
        return orvcSyncOptionalValue<orv::Decimal>(fieldValue(QStringLiteral("nextPaymentMinimum")));
    }
    void setNextPaymentMinimum(const std::optional<orv::Decimal>& value)
    {
        setFieldValue(QStringLiteral("nextPaymentMinimum"), orvcSyncOptionalVariant(value));
    }
    std::optional<orv::Date> lastPaymentDate() const
    {
        return orvcSyncOptionalValue<orv::Date>(fieldValue(QStringLiteral("lastPaymentDate")));
    }
    void setLastPaymentDate(const std::optional<orv::Date>& value)
    {
        setFieldValue(QStringLiteral("lastPaymentDate"), orvcSyncOptionalVariant(value));
    }
    std::optional<orv::Decimal> lastPaymentAmount() const
    {
        return orvcSyncOptionalValue<orv::Decimal>(fieldValue(QStringLiteral("lastPaymentAmount")));
    }
    void setLastPaymentAmount(const std::optional<orv::Decimal>& value)
    {
        setFieldValue(QStringLiteral("lastPaymentAmount"), orvcSyncOptionalVariant(value));
    }
    // Speaks of a transaction's date, while lastSuccessfulImportDate speaks of the import itself.
    // An import that brings nothing new can move the second and leave this one, so they are not
    // interchangeable.
    std::optional<orv::Date> lastImportedTransactionDate() const
    {
        return orvcSyncOptionalValue<orv::Date>(fieldValue(QStringLiteral("lastImportedTransactionDate")));
    }
    void setLastImportedTransactionDate(const std::optional<orv::Date>& value)
    {
        setFieldValue(QStringLiteral("lastImportedTransactionDate"), orvcSyncOptionalVariant(value));
    }
    std::optional<orv::Date> lastSuccessfulImportDate() const
    {
        return orvcSyncOptionalValue<orv::Date>(fieldValue(QStringLiteral("lastSuccessfulImportDate")));
    }
    void setLastSuccessfulImportDate(const std::optional<orv::Date>& value)
    {
        setFieldValue(QStringLiteral("lastSuccessfulImportDate"), orvcSyncOptionalVariant(value));
    }
};

// A statement of one account, with the dates and balances at both ends of its period. It does not
// list its lines: each line item carries a reference to its statement, so the lines are found by
// going through transactions, and removing a statement leaves those references to be dealt with.
class ORV_SYNC_SERVICES_EXPORT ORVCSyncAccountingStatement : public ORVCSyncEntity {
public:
    explicit ORVCSyncAccountingStatement(const QString& uniqueID, const ORVCSyncClass& syncClass = staticSyncClass())
        : ORVCSyncEntity(syncClass, uniqueID)
    {
    }
    static inline const QString EntityTypeName = QStringLiteral("Statement");
    static const ORVCSyncClass& staticSyncClass();

    std::optional<ORVCSyncEntityReference> account() const
    {
        return orvcSyncOptionalValue<ORVCSyncEntityReference>(fieldValue(QStringLiteral("account")));
    }
    void setAccount(const std::optional<ORVCSyncEntityReference>& value)
    {
        setFieldValue(QStringLiteral("account"), orvcSyncOptionalVariant(value));
    }
    // The start and end are stored one by one and the setters do not compare them. Either may be
    // absent, which leaves the period open on that side as far as this record tells.
    std::optional<orv::Date> startDate() const { return orvcSyncOptionalValue<orv::Date>(fieldValue(QStringLiteral("startDate"))); }
    void setStartDate(const std::optional<orv::Date>& value) { setFieldValue(QStringLiteral("startDate"), orvcSyncOptionalVariant(value)); }
    std::optional<orv::Date> endDate() const { return orvcSyncOptionalValue<orv::Date>(fieldValue(QStringLiteral("endDate"))); }
    void setEndDate(const std::optional<orv::Date>& value) { setFieldValue(QStringLiteral("endDate"), orvcSyncOptionalVariant(value)); }
    // An absent opening balance differs from one of 0. A reconciliation that adds cleared amounts
    // to it needs to settle the missing case first and not assume zero.
    std::optional<orv::Decimal> startBalance() const
    {
        return orvcSyncOptionalValue<orv::Decimal>(fieldValue(QStringLiteral("startBalance")));
    }
    void setStartBalance(const std::optional<orv::Decimal>& value)
    {
        setFieldValue(QStringLiteral("startBalance"), orvcSyncOptionalVariant(value));
    }
    std::optional<orv::Decimal> endBalance() const { return orvcSyncOptionalValue<orv::Decimal>(fieldValue(QStringLiteral("endBalance"))); }
    void setEndBalance(const std::optional<orv::Decimal>& value)
    {
        setFieldValue(QStringLiteral("endBalance"), orvcSyncOptionalVariant(value));
    }
};

// A price quote for a single date, embedded in a security as its latest price. As a record it has
// no identifier, and it does not name its security: once taken out of the entity, it no longer
// shows which security it belongs to.
class ORV_SYNC_SERVICES_EXPORT ORVCSyncAccountingSecurityPrice : public ORVCSyncRecord {
public:
    explicit ORVCSyncAccountingSecurityPrice(const ORVCSyncClass& syncClass = staticSyncClass()) : ORVCSyncRecord(syncClass) {}
    static inline const QString RecordTypeName = QStringLiteral("SecurityPrice");
    static const ORVCSyncClass& staticSyncClass();

    // One of the two fields that isUsable asks for, and the one by which mergedLatestSecurityPrice
    // orders the candidates. A price without it cannot be placed before or after the merge's
    // "now".
    std::optional<orv::Date> date() const { return orvcSyncOptionalValue<orv::Date>(fieldValue(QStringLiteral("date"))); }
    void setDate(const std::optional<orv::Date>& value) { setFieldValue(QStringLiteral("date"), orvcSyncOptionalVariant(value)); }
    qint64 dataSource() const { return typedValue<qint64>(QStringLiteral("dataSource")); }
    void setDataSource(qint64 value) { setTypedValue(QStringLiteral("dataSource"), value); }
    // Three closing prices are kept side by side: this one, previousClosePrice and closePrice.
    // isUsable asks for closePrice, so a record that holds nothing but the adjusted or the
    // previous price does not count as usable.
    std::optional<orv::Decimal> adjustedClosePrice() const
    {
        return orvcSyncOptionalValue<orv::Decimal>(fieldValue(QStringLiteral("adjustedClosePrice")));
    }
    void setAdjustedClosePrice(const std::optional<orv::Decimal>& value)
    {
        setFieldValue(QStringLiteral("adjustedClosePrice"), orvcSyncOptionalVariant(value));
    }
    std::optional<orv::Decimal> previousClosePrice() const
    {
        return orvcSyncOptionalValue<orv::Decimal>(fieldValue(QStringLiteral("previousClosePrice")));
    }
    void setPreviousClosePrice(const std::optional<orv::Decimal>& value)
    {
        setFieldValue(QStringLiteral("previousClosePrice"), orvcSyncOptionalVariant(value));
    }
    std::optional<orv::Decimal> closePrice() const { return orvcSyncOptionalValue<orv::Decimal>(fieldValue(QStringLiteral("closePrice"))); }
    void setClosePrice(const std::optional<orv::Decimal>& value)
    {
        setFieldValue(QStringLiteral("closePrice"), orvcSyncOptionalVariant(value));
    }
    // High, low, open and volume are extra detail: a price may lack them and still be usable. No
    // setter checks that high is at or above low.
    std::optional<orv::Decimal> highPrice() const { return orvcSyncOptionalValue<orv::Decimal>(fieldValue(QStringLiteral("highPrice"))); }
    void setHighPrice(const std::optional<orv::Decimal>& value)
    {
        setFieldValue(QStringLiteral("highPrice"), orvcSyncOptionalVariant(value));
    }
    std::optional<orv::Decimal> lowPrice() const { return orvcSyncOptionalValue<orv::Decimal>(fieldValue(QStringLiteral("lowPrice"))); }
    void setLowPrice(const std::optional<orv::Decimal>& value)
    {
        setFieldValue(QStringLiteral("lowPrice"), orvcSyncOptionalVariant(value));
    }
    std::optional<orv::Decimal> openPrice() const { return orvcSyncOptionalValue<orv::Decimal>(fieldValue(QStringLiteral("openPrice"))); }
    void setOpenPrice(const std::optional<orv::Decimal>& value)
    {
        setFieldValue(QStringLiteral("openPrice"), orvcSyncOptionalVariant(value));
    }
    // A decimal and not an integer, so fractional volumes and large counts share the type of the
    // prices. A caller that needs a whole number has to convert it.
    std::optional<orv::Decimal> volume() const { return orvcSyncOptionalValue<orv::Decimal>(fieldValue(QStringLiteral("volume"))); }
    void setVolume(const std::optional<orv::Decimal>& value) { setFieldValue(QStringLiteral("volume"), orvcSyncOptionalVariant(value)); }

    // The enumeration maps of the class's enumeration fields.
    static ORVCSyncEnumerationMapRef enumerationMapForDataSource()
    {
        // Looks the map up by its built-in name at each call. It belongs to dataSource, which the
        // getter hands out as a bare number; the map is where that number's meaning is kept.
        return ORVCSyncEnumerationMap::findEnumeration(ORVCSyncBuiltInEnumerationMaps::SecurityPriceDataSourceType);
    }

    // A price is usable with both a date and a close price.
    bool isUsable() const;
};

// A tradable security with its identification, trading details and the latest known price. The
// price is embedded rather than referenced, so it travels with the security, and two devices that
// update quotes meet in this one field. That is why the class has its own merge function for it.
class ORV_SYNC_SERVICES_EXPORT ORVCSyncAccountingSecurity : public ORVCSyncEntity {
public:
    explicit ORVCSyncAccountingSecurity(const QString& uniqueID, const ORVCSyncClass& syncClass = staticSyncClass())
        : ORVCSyncEntity(syncClass, uniqueID)
    {
    }
    static inline const QString EntityTypeName = QStringLiteral("Security");
    static const ORVCSyncClass& staticSyncClass();

    std::optional<ORVCSyncEntityReference> currency() const
    {
        return orvcSyncOptionalValue<ORVCSyncEntityReference>(fieldValue(QStringLiteral("currency")));
    }
    void setCurrency(const std::optional<ORVCSyncEntityReference>& value)
    {
        setFieldValue(QStringLiteral("currency"), orvcSyncOptionalVariant(value));
    }
    QString symbol() const { return typedValue<QString>(QStringLiteral("symbol")); }
    void setSymbol(const QString& value) { setFieldValue(QStringLiteral("symbol"), value.isNull() ? QVariant() : QVariant(value)); }
    QString cusip() const { return typedValue<QString>(QStringLiteral("cusip")); }
    void setCusip(const QString& value) { setFieldValue(QStringLiteral("cusip"), value.isNull() ? QVariant() : QVariant(value)); }
    QString name() const { return typedValue<QString>(QStringLiteral("name")); }
    void setName(const QString& value) { setFieldValue(QStringLiteral("name"), value.isNull() ? QVariant() : QVariant(value)); }
    QString note() const { return typedValue<QString>(QStringLiteral("note")); }
    void setNote(const QString& value) { setFieldValue(QStringLiteral("note"), value.isNull() ? QVariant() : QVariant(value)); }
    // Par value and contract size are optional factors: nullopt means none is recorded. Neither
    // reads 1 by default, so a calculation has to choose its own fallback.
    std::optional<orv::Decimal> parValue() const { return orvcSyncOptionalValue<orv::Decimal>(fieldValue(QStringLiteral("parValue"))); }
    void setParValue(const std::optional<orv::Decimal>& value)
    {
        setFieldValue(QStringLiteral("parValue"), orvcSyncOptionalVariant(value));
    }
    std::optional<orv::Decimal> contractSize() const
    {
        return orvcSyncOptionalValue<orv::Decimal>(fieldValue(QStringLiteral("contractSize")));
    }
    void setContractSize(const std::optional<orv::Decimal>& value)
    {
        setFieldValue(QStringLiteral("contractSize"), orvcSyncOptionalVariant(value));
    }
    // A marker that no accessor here applies: prices read back as the stored numbers whether it is
    // set or not. Code that shows or values a price has to look at the flag itself, and exactly
    // once, or the amount is scaled twice or not at all.
    bool tradesInPence() const { return typedValue<bool>(QStringLiteral("tradesInPence")); }
    void setTradesInPence(bool value) { setTypedValue(QStringLiteral("tradesInPence"), value); }
    // Absent reads false, so a security without this field still takes part in quote updates. The
    // negative sense of the name is what makes that the default.
    bool excludeFromQuoteUpdates() const { return typedValue<bool>(QStringLiteral("excludeFromQuoteUpdates")); }
    void setExcludeFromQuoteUpdates(bool value) { setTypedValue(QStringLiteral("excludeFromQuoteUpdates"), value); }
    // Kind and risk are two separate codes, each with its own enumeration map below. A number from
    // one of them means nothing in the map of the other.
    quint64 securityType() const { return typedValue<quint64>(QStringLiteral("securityType")); }
    void setSecurityType(quint64 value) { setTypedValue(QStringLiteral("securityType"), value); }
    quint64 securityRiskType() const { return typedValue<quint64>(QStringLiteral("securityRiskType")); }
    void setSecurityRiskType(quint64 value) { setTypedValue(QStringLiteral("securityRiskType"), value); }
    std::shared_ptr<ORVCSyncAccountingSecurityPrice> latestSecurityPrice() const
    {
        // The cast gives a null pointer when the field holds no object or an object of another
        // class. A caller cannot tell those cases apart, and has to test the pointer before
        // reading a price from it.
        return std::dynamic_pointer_cast<ORVCSyncAccountingSecurityPrice>(
            ORVCSyncValue::object(fieldValue(QStringLiteral("latestSecurityPrice"))));
    }
    void setLatestSecurityPrice(const std::shared_ptr<ORVCSyncAccountingSecurityPrice>& value)
    {
        // A null pointer must become an invalid QVariant here and not a wrapped null object, so
        // that clearing the price stores the null marker like the other setters.
        setFieldValue(QStringLiteral("latestSecurityPrice"), value ? ORVCSyncValue::fromObject(value) : QVariant());
    }

    // The enumeration maps of the class's enumeration fields.
    static ORVCSyncEnumerationMapRef enumerationMapForSecurityType()
    {
        // For the securityType field, where 0 may be a stored code as well as the answer for an
        // absent value.
        return ORVCSyncEnumerationMap::findEnumeration(ORVCSyncBuiltInEnumerationMaps::SecurityType);
    }
    static ORVCSyncEnumerationMapRef enumerationMapForSecurityRiskType()
    {
        // For the securityRiskType field. The two lookups differ in the built-in name alone, so
        // take care when copying one.
        return ORVCSyncEnumerationMap::findEnumeration(ORVCSyncBuiltInEnumerationMaps::SecurityRiskType);
    }

    // The latest price closest to `now`, a past price beating one dated now or later; prices of
    // one date are merged field by field. Null when neither side has a usable price.
    static std::shared_ptr<ORVCSyncAccountingSecurityPrice> mergedLatestSecurityPrice(const ORVCSyncObject* base,
                                                                                      const ORVCSyncObject* remote,
                                                                                      const ORVCSyncObject* local, bool preferRemoteValue,
                                                                                      orv::Error* error, orv::Date now);
    // The clock the merge hook reads "now" from (the system clock unless replaced; null restores it).
    using Clock = orv::Date (*)();
    // The function is static and so is the setting behind it: it holds for merges of all
    // securities, and whoever replaces the clock has to restore it afterwards. Clock is a plain
    // function pointer, so a free function or a lambda without captures fits, but one that
    // captures a variable does not.
    static void setMergeClock(Clock clock);
    // Read by the merge hook, while mergedLatestSecurityPrice itself takes the time as an
    // argument. Calling that function directly with a fixed date needs no change to the clock.
    static orv::Date mergeNow();
};

// A part of a position, given as a number of shares and the transaction that opened it. The
// security line item keeps these in openingLots, so one sale can draw on several earlier
// purchases.
class ORV_SYNC_SERVICES_EXPORT ORVCSyncAccountingSecurityLot : public ORVCSyncRecord {
public:
    explicit ORVCSyncAccountingSecurityLot(const ORVCSyncClass& syncClass = staticSyncClass()) : ORVCSyncRecord(syncClass) {}
    static inline const QString RecordTypeName = QStringLiteral("SecurityLineItemLot");
    static const ORVCSyncClass& staticSyncClass();

    // Counts the shares taken from this one lot, while the shares field of the line item covers
    // the whole line. Their agreement is not checked by either setter.
    std::optional<orv::Decimal> shareCount() const { return orvcSyncOptionalValue<orv::Decimal>(fieldValue(QStringLiteral("shareCount"))); }
    void setShareCount(const std::optional<orv::Decimal>& value)
    {
        setFieldValue(QStringLiteral("shareCount"), orvcSyncOptionalVariant(value));
    }
    // A reference and not the transaction itself, so the opening date and cost have to be read
    // from that entity. The reference can outlive its transaction, and the lookup needs an answer
    // for that case.
    std::optional<ORVCSyncEntityReference> openingTransaction() const
    {
        return orvcSyncOptionalValue<ORVCSyncEntityReference>(fieldValue(QStringLiteral("openingTransaction")));
    }
    void setOpeningTransaction(const std::optional<ORVCSyncEntityReference>& value)
    {
        setFieldValue(QStringLiteral("openingTransaction"), orvcSyncOptionalVariant(value));
    }
};

// The investment part of a transaction line, embedded in a line item beside its money amounts. It
// names the security and gives shares, cost, commission and income as separate optionals, since
// one kind of trade need not fill them all. Editing it and the line's amounts in separate steps
// can leave the two out of step.
class ORV_SYNC_SERVICES_EXPORT ORVCSyncAccountingSecurityLineItem : public ORVCSyncRecord {
public:
    explicit ORVCSyncAccountingSecurityLineItem(const ORVCSyncClass& syncClass = staticSyncClass()) : ORVCSyncRecord(syncClass) {}
    static inline const QString RecordTypeName = QStringLiteral("SecurityLineItem");
    static const ORVCSyncClass& staticSyncClass();

    std::optional<ORVCSyncEntityReference> security() const
    {
        return orvcSyncOptionalValue<ORVCSyncEntityReference>(fieldValue(QStringLiteral("security")));
    }
    void setSecurity(const std::optional<ORVCSyncEntityReference>& value)
    {
        setFieldValue(QStringLiteral("security"), orvcSyncOptionalVariant(value));
    }
    // Unsigned, while costBasisMethod is signed. Both read 0 when absent, and each has its own
    // enumeration map below.
    quint64 distributionType() const { return typedValue<quint64>(QStringLiteral("distributionType")); }
    void setDistributionType(quint64 value) { setTypedValue(QStringLiteral("distributionType"), value); }
    qint64 costBasisMethod() const { return typedValue<qint64>(QStringLiteral("costBasisMethod")); }
    void setCostBasisMethod(qint64 value) { setTypedValue(QStringLiteral("costBasisMethod"), value); }
    // An absent multiplier reads nullopt and not 1. Code that scales a value has to supply the
    // neutral factor itself, since treating the missing value as 0 would wipe out the amount.
    std::optional<orv::Decimal> valueMultiplier() const
    {
        return orvcSyncOptionalValue<orv::Decimal>(fieldValue(QStringLiteral("valueMultiplier")));
    }
    void setValueMultiplier(const std::optional<orv::Decimal>& value)
    {
        setFieldValue(QStringLiteral("valueMultiplier"), orvcSyncOptionalVariant(value));
    }
    // Kept as a decimal because a position can hold fractions of a share, such as 2.5. Nullopt
    // means that no share count is recorded for the line, which is not the same as a count of 0.
    std::optional<orv::Decimal> shares() const { return orvcSyncOptionalValue<orv::Decimal>(fieldValue(QStringLiteral("shares"))); }
    void setShares(const std::optional<orv::Decimal>& value) { setFieldValue(QStringLiteral("shares"), orvcSyncOptionalVariant(value)); }
    // Cost, commission and income are stored side by side and not combined. The getter does not
    // add the commission to the cost, so a caller that needs a total has to work it out and decide
    // how a missing part counts.
    std::optional<orv::Decimal> cost() const { return orvcSyncOptionalValue<orv::Decimal>(fieldValue(QStringLiteral("cost"))); }
    void setCost(const std::optional<orv::Decimal>& value) { setFieldValue(QStringLiteral("cost"), orvcSyncOptionalVariant(value)); }
    std::optional<orv::Decimal> commission() const { return orvcSyncOptionalValue<orv::Decimal>(fieldValue(QStringLiteral("commission"))); }
    void setCommission(const std::optional<orv::Decimal>& value)
    {
        setFieldValue(QStringLiteral("commission"), orvcSyncOptionalVariant(value));
    }
    std::optional<orv::Decimal> income() const { return orvcSyncOptionalValue<orv::Decimal>(fieldValue(QStringLiteral("income"))); }
    void setIncome(const std::optional<orv::Decimal>& value) { setFieldValue(QStringLiteral("income"), orvcSyncOptionalVariant(value)); }
    // An empty result means that no lots are named, whether the field is absent or the list is
    // empty. The list then gives no hint which purchases a sale closes.
    QVariantList openingLots() const { return fieldValue(QStringLiteral("openingLots")).toList(); }
    void setOpeningLots(const QVariantList& value) { setTypedValue(QStringLiteral("openingLots"), value); }

    // The enumeration maps of the class's enumeration fields.
    static ORVCSyncEnumerationMapRef syncAccountingSecurityLineItemDistrbutionTypeMap()
    {
        // The map for distributionType. Unlike the lookups of the price and security classes, this
        // one and the next are named after the class and not enumerationMapFor..., so a search for
        // that prefix misses them.
        return ORVCSyncEnumerationMap::findEnumeration(ORVCSyncBuiltInEnumerationMaps::SecurityLineItemDistributionType);
    }
    static ORVCSyncEnumerationMapRef syncAccountingSecurityLineItemCostBasisMethodMap()
    {
        // The map for costBasisMethod, whose stored number is signed.
        return ORVCSyncEnumerationMap::findEnumeration(ORVCSyncBuiltInEnumerationMaps::SecurityCostBasisMethod);
    }
};

// Records where a line item was imported from and how it was matched. Type and identifier together
// name the source, which is why a line item without both drops the entry on validation. The class
// also bridges an older way of storing the match, so its generic value functions differ from plain
// field access.
class ORV_SYNC_SERVICES_EXPORT ORVCSyncAccountingLineItemSource : public ORVCSyncRecord {
public:
    explicit ORVCSyncAccountingLineItemSource(const ORVCSyncClass& syncClass = staticSyncClass()) : ORVCSyncRecord(syncClass) {}
    static inline const QString RecordTypeName = QStringLiteral("LineItemSource");
    static const ORVCSyncClass& staticSyncClass();

    // Stored beside a separate date field. Both are optional and neither getter falls back on the
    // other, so a caller has to pick the one it means.
    std::optional<orv::Date> sourceTime() const { return orvcSyncOptionalValue<orv::Date>(fieldValue(QStringLiteral("sourceTime"))); }
    void setSourceTime(const std::optional<orv::Date>& value)
    {
        setFieldValue(QStringLiteral("sourceTime"), orvcSyncOptionalVariant(value));
    }
    QString sourceType() const { return typedValue<QString>(QStringLiteral("sourceType")); }
    void setSourceType(const QString& value) { setFieldValue(QStringLiteral("sourceType"), value.isNull() ? QVariant() : QVariant(value)); }
    QString sourceIdentifier() const { return typedValue<QString>(QStringLiteral("sourceIdentifier")); }
    void setSourceIdentifier(const QString& value)
    {
        setFieldValue(QStringLiteral("sourceIdentifier"), value.isNull() ? QVariant() : QVariant(value));
    }
    std::optional<orv::Date> date() const { return orvcSyncOptionalValue<orv::Date>(fieldValue(QStringLiteral("date"))); }
    void setDate(const std::optional<orv::Date>& value) { setFieldValue(QStringLiteral("date"), orvcSyncOptionalVariant(value)); }
    // What the source reported, kept apart from the accountAmount of the line item. If a user
    // edits the line, this value stays as it was until its own setter is called.
    std::optional<orv::Decimal> amount() const { return orvcSyncOptionalValue<orv::Decimal>(fieldValue(QStringLiteral("amount"))); }
    void setAmount(const std::optional<orv::Decimal>& value) { setFieldValue(QStringLiteral("amount"), orvcSyncOptionalVariant(value)); }
    QString details() const { return typedValue<QString>(QStringLiteral("details")); }
    void setDetails(const QString& value) { setFieldValue(QStringLiteral("details"), value.isNull() ? QVariant() : QVariant(value)); }
    std::optional<bool> permanentFlag() const { return orvcSyncOptionalBool(fieldValue(QStringLiteral("permanentFlag"))); }
    void setPermanentFlag(const std::optional<bool>& value)
    {
        setFieldValue(QStringLiteral("permanentFlag"), orvcSyncOptionalVariant(value));
    }
    // Goes through dataValueForKey where the other getters call fieldValue, and this matters. A
    // record that holds just the legacy flag reads 2 for true and 1 for false here, while
    // fieldValue would find no match type and the answer would be nullopt.
    std::optional<qint64> matchType() const { return orvcSyncOptionalInteger(dataValueForKey(QStringLiteral("matchType"))); }
    // Writes the match type directly under its own key with setFieldValue. The substitution of the
    // legacy flag concerns the functions below, not this setter.
    void setMatchType(const std::optional<qint64>& value) { setFieldValue(QStringLiteral("matchType"), orvcSyncOptionalVariant(value)); }

    // The legacy boolean that older clients wrote instead of the match type (never declared).
    static inline const QString LegacyMatchedFlagKey = QStringLiteral("matchedFlag");
    // Match type 2 for a true flag, 1 for a false or null one.
    static QVariant matchTypeForLegacyFlag(const QVariant& flag);
    // The generic operations with the legacy flag standing in for an absent match type.
    bool hasValueForProperty(const QString& name) const;
    // Forwards so that both names give the same answer. Changing the legacy handling in
    // dataValueForKey is enough for the two of them and for matchType.
    QVariant dataValueForProperty(const QString& name) const { return dataValueForKey(name); }
    // The point where the old flag is turned into a match type on reading. A caller that goes to
    // fieldValue instead passes it by and sees the stored fields alone.
    QVariant dataValueForKey(const QString& name) const;
    // Value first and name second, the reverse of setFieldValue. A QString converts to a QVariant
    // without a cast, so swapping the arguments still compiles when both are strings.
    void setDataValue(const QVariant& value, const QString& name);
    // Marked override, so a call through a pointer to the base class arrives here as well. It
    // needs its own version because the legacy flag is not a declared field, and pruning is about
    // undeclared fields.
    ORVCSyncObjectRef syncObjectByPruningUndefinedFields() const override;
};

// One line of a transaction: an account, the amount in it, and optionally the investment part,
// tags, import sources and a statement. It has no date, title or currency, which belong to the
// transaction that embeds it. Its identifier string is what tells it from the other lines of the
// list.
class ORV_SYNC_SERVICES_EXPORT ORVCSyncAccountingLineItem : public ORVCSyncRecord {
public:
    explicit ORVCSyncAccountingLineItem(const ORVCSyncClass& syncClass = staticSyncClass()) : ORVCSyncRecord(syncClass) {}
    static inline const QString RecordTypeName = QStringLiteral("LineItem");
    static const ORVCSyncClass& staticSyncClass();

    // A record has no uniqueID, so this field takes that part inside a transaction:
    // lineItemWithIdentifier searches by it. Keep it unchanged when a line is edited, or the
    // edited line looks like a new one.
    QString identifier() const { return typedValue<QString>(QStringLiteral("identifier")); }
    void setIdentifier(const QString& value) { setFieldValue(QStringLiteral("identifier"), value.isNull() ? QVariant() : QVariant(value)); }
    // Independent of the statement reference: setting one does not change the other, so a line can
    // be cleared without belonging to a statement.
    bool cleared() const { return typedValue<bool>(QStringLiteral("cleared")); }
    void setCleared(bool value) { setTypedValue(QStringLiteral("cleared"), value); }
    // The link to a statement is stored here, on the line. Two lines of one transaction can
    // therefore belong to different statements, for instance when money moves between two
    // accounts.
    std::optional<ORVCSyncEntityReference> statement() const
    {
        return orvcSyncOptionalValue<ORVCSyncEntityReference>(fieldValue(QStringLiteral("statement")));
    }
    void setStatement(const std::optional<ORVCSyncEntityReference>& value)
    {
        setFieldValue(QStringLiteral("statement"), orvcSyncOptionalVariant(value));
    }
    // Optional, so lines with and without an index can be mixed in a list. A sort has to decide
    // where the lines without one go, and needs a second criterion when two indexes are equal.
    std::optional<qint64> sortIndex() const { return orvcSyncOptionalInteger(fieldValue(QStringLiteral("sortIndex"))); }
    void setSortIndex(const std::optional<qint64>& value) { setFieldValue(QStringLiteral("sortIndex"), orvcSyncOptionalVariant(value)); }
    QString memo() const { return typedValue<QString>(QStringLiteral("memo")); }
    void setMemo(const QString& value) { setFieldValue(QStringLiteral("memo"), value.isNull() ? QVariant() : QVariant(value)); }
    std::optional<ORVCSyncEntityReference> account() const
    {
        return orvcSyncOptionalValue<ORVCSyncEntityReference>(fieldValue(QStringLiteral("account")));
    }
    void setAccount(const std::optional<ORVCSyncEntityReference>& value)
    {
        setFieldValue(QStringLiteral("account"), orvcSyncOptionalVariant(value));
    }
    // Stored next to transacitonAmount as a second figure for the same line. The two can differ,
    // for instance where the account and the transaction use different currencies, so updating one
    // means considering the other. Neither setter does it.
    std::optional<orv::Decimal> accountAmount() const
    {
        return orvcSyncOptionalValue<orv::Decimal>(fieldValue(QStringLiteral("accountAmount")));
    }
    void setAccountAmount(const std::optional<orv::Decimal>& value)
    {
        setFieldValue(QStringLiteral("accountAmount"), orvcSyncOptionalVariant(value));
    }
    // The key here is not the one of the line item template, which uses transactionAmount. Copying
    // values by field name from a template to a line would miss this field, so the copy has to
    // name both sides.
    std::optional<orv::Decimal> transacitonAmount() const
    {
        return orvcSyncOptionalValue<orv::Decimal>(fieldValue(QStringLiteral("transacitonAmount")));
    }
    void setTransacitonAmount(const std::optional<orv::Decimal>& value)
    {
        setFieldValue(QStringLiteral("transacitonAmount"), orvcSyncOptionalVariant(value));
    }
    // Null for a line without an investment part and also when the stored object is of another
    // class. A non-null result is what marks the line as an investment line to a reader of this
    // class.
    std::shared_ptr<ORVCSyncAccountingSecurityLineItem> securityLineItem() const
    {
        return std::dynamic_pointer_cast<ORVCSyncAccountingSecurityLineItem>(
            ORVCSyncValue::object(fieldValue(QStringLiteral("securityLineItem"))));
    }
    void setSecurityLineItem(const std::shared_ptr<ORVCSyncAccountingSecurityLineItem>& value)
    {
        setFieldValue(QStringLiteral("securityLineItem"), value ? ORVCSyncValue::fromObject(value) : QVariant());
    }
    // A list because one line can have been matched with more than one import. Validation before a
    // sync may shorten it, so an index into the list should not be kept across a sync.
    QVariantList lineItemSources() const { return fieldValue(QStringLiteral("lineItemSources")).toList(); }
    void setLineItemSources(const QVariantList& value) { setTypedValue(QStringLiteral("lineItemSources"), value); }
    // A set and not a list: the order of tags carries no meaning and a tag counts once. An absent
    // value reads as a default-constructed set, so it looks like a line without tags.
    ORVCSyncSet tags() const { return fieldValue(QStringLiteral("tags")).value<ORVCSyncSet>(); }
    void setTags(const ORVCSyncSet& value) { setTypedValue(QStringLiteral("tags"), value); }

    // Drops import sources without a source type or identifier.
    [[nodiscard]] bool validateSelfForSync(orv::Error* error) override;
};

// The central entity: a dated event whose line items say which accounts it moves. The lines are
// embedded, so a change to one is a change to the transaction and is synchronised with it. Because
// amounts on different lines belong together, the class merges its lines by a function of its own
// and does not leave them to be mixed freely.
class ORV_SYNC_SERVICES_EXPORT ORVCSyncAccountingTransaction : public ORVCSyncEntity {
public:
    explicit ORVCSyncAccountingTransaction(const QString& uniqueID, const ORVCSyncClass& syncClass = staticSyncClass())
        : ORVCSyncEntity(syncClass, uniqueID)
    {
    }
    static inline const QString EntityTypeName = QStringLiteral("Transaction");
    static const ORVCSyncClass& staticSyncClass();

    std::optional<ORVCSyncEntityReference> currency() const
    {
        return orvcSyncOptionalValue<ORVCSyncEntityReference>(fieldValue(QStringLiteral("currency")));
    }
    void setCurrency(const std::optional<ORVCSyncEntityReference>& value)
    {
        setFieldValue(QStringLiteral("currency"), orvcSyncOptionalVariant(value));
    }
    QString title() const { return typedValue<QString>(QStringLiteral("title")); }
    void setTitle(const QString& value) { setFieldValue(QStringLiteral("title"), value.isNull() ? QVariant() : QVariant(value)); }
    QString note() const { return typedValue<QString>(QStringLiteral("note")); }
    void setNote(const QString& value) { setFieldValue(QStringLiteral("note"), value.isNull() ? QVariant() : QVariant(value)); }
    // The single date for the lines, which have none of their own. A query by account and date has
    // to start from the transactions and not from the lines.
    std::optional<orv::Date> date() const { return orvcSyncOptionalValue<orv::Date>(fieldValue(QStringLiteral("date"))); }
    void setDate(const std::optional<orv::Date>& value) { setFieldValue(QStringLiteral("date"), orvcSyncOptionalVariant(value)); }
    // A number where the account numbers are text, so leading zeros are not kept: a check printed
    // 0042 is stored as 42. Nullopt means that no number is recorded.
    std::optional<qint64> checkNumber() const { return orvcSyncOptionalInteger(fieldValue(QStringLiteral("checkNumber"))); }
    void setCheckNumber(const std::optional<qint64>& value)
    {
        setFieldValue(QStringLiteral("checkNumber"), orvcSyncOptionalVariant(value));
    }
    // A copy of the list. To change a line, alter the list and pass it to setLineItems. No sum is
    // checked on the way, so keeping the amounts balanced rests with the caller.
    QVariantList lineItems() const { return fieldValue(QStringLiteral("lineItems")).toList(); }
    void setLineItems(const QVariantList& value) { setTypedValue(QStringLiteral("lineItems"), value); }
    // Absent reads false, so a transaction without the field counts as an ordinary one.
    bool adjustment() const { return typedValue<bool>(QStringLiteral("adjustment")); }
    void setAdjustment(bool value) { setTypedValue(QStringLiteral("adjustment"), value); }
    // The embedded specification, not the transaction type entity. Reaching the entity takes two
    // steps: test this pointer, then follow the record's own transactionType reference, which may
    // be nullopt.
    std::shared_ptr<ORVCSyncAccountingTransactionTypeSpecification> transactionType() const
    {
        return std::dynamic_pointer_cast<ORVCSyncAccountingTransactionTypeSpecification>(
            ORVCSyncValue::object(fieldValue(QStringLiteral("transactionType"))));
    }
    void setTransactionType(const std::shared_ptr<ORVCSyncAccountingTransactionTypeSpecification>& value)
    {
        setFieldValue(QStringLiteral("transactionType"), value ? ORVCSyncValue::fromObject(value) : QVariant());
    }

    // The first line item whose identifier equals the string; null otherwise.
    std::shared_ptr<ORVCSyncAccountingLineItem> lineItemWithIdentifier(const QString& identifier) const;
    // The line items merged so that the amounts and investment part of every line come from one
    // version (see ORVCSyncAccountingMerges.cpp).
    // None when the followed side has no line items.
    static QVariant mergedLineItems(const ORVCSyncObject* base, const ORVCSyncObject* remote, const ORVCSyncObject* local,
                                    bool preferRemoteValue, orv::Error* error);
};

// A line of a template from which a transaction line can be made. It has an account, an amount and
// a memo, but no identifier, cleared state or statement, since those describe a line that exists.
class ORV_SYNC_SERVICES_EXPORT ORVCSyncAccountingLineItemTemplate : public ORVCSyncRecord {
public:
    explicit ORVCSyncAccountingLineItemTemplate(const ORVCSyncClass& syncClass = staticSyncClass()) : ORVCSyncRecord(syncClass) {}
    static inline const QString RecordTypeName = QStringLiteral("LineItemTemplate");
    static const ORVCSyncClass& staticSyncClass();

    // Spelled correctly here, unlike the matching field of a real line item. There is one amount
    // and no accountAmount, so whoever makes a line from it has to work out the account's side.
    std::optional<orv::Decimal> transactionAmount() const
    {
        return orvcSyncOptionalValue<orv::Decimal>(fieldValue(QStringLiteral("transactionAmount")));
    }
    void setTransactionAmount(const std::optional<orv::Decimal>& value)
    {
        setFieldValue(QStringLiteral("transactionAmount"), orvcSyncOptionalVariant(value));
    }
    QString memo() const { return typedValue<QString>(QStringLiteral("memo")); }
    void setMemo(const QString& value) { setFieldValue(QStringLiteral("memo"), value.isNull() ? QVariant() : QVariant(value)); }
    std::optional<ORVCSyncEntityReference> account() const
    {
        return orvcSyncOptionalValue<ORVCSyncEntityReference>(fieldValue(QStringLiteral("account")));
    }
    void setAccount(const std::optional<ORVCSyncEntityReference>& value)
    {
        setFieldValue(QStringLiteral("account"), orvcSyncOptionalVariant(value));
    }
    // A marker stored beside the amount, and absent reads false. The getter of the amount does not
    // consult it, so the meaning of the amount has to be settled by the code that uses the
    // template.
    bool fixedAmountFlag() const { return typedValue<bool>(QStringLiteral("fixedAmountFlag")); }
    void setFixedAmountFlag(bool value) { setTypedValue(QStringLiteral("fixedAmountFlag"), value); }
};

// One repeating rule of a schedule: where it starts, how it repeats, how many posts it has and
// which of its dates are still open. Several patterns can share a schedule, and the identifier
// tells them apart within its list.
class ORV_SYNC_SERVICES_EXPORT ORVCSyncAccountingTransactionTemplateSchedulePattern : public ORVCSyncRecord {
public:
    explicit ORVCSyncAccountingTransactionTemplateSchedulePattern(const ORVCSyncClass& syncClass = staticSyncClass())
        : ORVCSyncRecord(syncClass)
    {
    }
    static inline const QString RecordTypeName = QStringLiteral("TemplateSchedulePattern");
    static const ORVCSyncClass& staticSyncClass();

    QString identifier() const { return typedValue<QString>(QStringLiteral("identifier")); }
    void setIdentifier(const QString& value) { setFieldValue(QStringLiteral("identifier"), value.isNull() ? QVariant() : QVariant(value)); }
    // Nullopt means that no number is recorded and 0 is a number. Code that counts posts down has
    // to keep the two apart, or a finished pattern and one without a limit look alike.
    std::optional<qint64> numberOfPosts() const { return orvcSyncOptionalInteger(fieldValue(QStringLiteral("numberOfPosts"))); }
    void setNumberOfPosts(const std::optional<qint64>& value)
    {
        setFieldValue(QStringLiteral("numberOfPosts"), orvcSyncOptionalVariant(value));
    }
    // A code for the repeat unit rather than a length. It works together with repeatMultiplier, so
    // both have to be read to know the spacing.
    quint64 repeatInterval() const { return typedValue<quint64>(QStringLiteral("repeatInterval")); }
    void setRepeatInterval(quint64 value) { setTypedValue(QStringLiteral("repeatInterval"), value); }
    // Reads 0 when absent. Code that steps through dates by this number has to deal with 0 first,
    // since a step of nothing would stay on the same date for ever.
    quint64 repeatMultiplier() const { return typedValue<quint64>(QStringLiteral("repeatMultiplier")); }
    void setRepeatMultiplier(quint64 value) { setTypedValue(QStringLiteral("repeatMultiplier"), value); }
    std::optional<orv::Date> startDate() const { return orvcSyncOptionalValue<orv::Date>(fieldValue(QStringLiteral("startDate"))); }
    void setStartDate(const std::optional<orv::Date>& value) { setFieldValue(QStringLiteral("startDate"), orvcSyncOptionalVariant(value)); }
    // Dates left open, held as QVariants. firstUnprocessedEventDate is a field of its own and not
    // the head of this list, so code that removes a date here has to update that field as well.
    QVariantList unprocessedDates() const { return fieldValue(QStringLiteral("unprocessedDates")).toList(); }
    void setUnprocessedDates(const QVariantList& value) { setTypedValue(QStringLiteral("unprocessedDates"), value); }
    // Read from its own key and not worked out from unprocessedDates. The two can disagree after a
    // partial update.
    std::optional<orv::Date> firstUnprocessedEventDate() const
    {
        return orvcSyncOptionalValue<orv::Date>(fieldValue(QStringLiteral("firstUnprocessedEventDate")));
    }
    void setFirstUnprocessedEventDate(const std::optional<orv::Date>& value)
    {
        setFieldValue(QStringLiteral("firstUnprocessedEventDate"), orvcSyncOptionalVariant(value));
    }
};

// Binds a set of repeat patterns to an account and to a recurring transaction entity. The template
// embeds schedules in a list, so one template can run on several schedules.
class ORV_SYNC_SERVICES_EXPORT ORVCSyncAccountingTransactionTemplateSchedule : public ORVCSyncRecord {
public:
    explicit ORVCSyncAccountingTransactionTemplateSchedule(const ORVCSyncClass& syncClass = staticSyncClass()) : ORVCSyncRecord(syncClass)
    {
    }
    static inline const QString RecordTypeName = QStringLiteral("TemplateSchedule");
    static const ORVCSyncClass& staticSyncClass();

    QString identifier() const { return typedValue<QString>(QStringLiteral("identifier")); }
    void setIdentifier(const QString& value) { setFieldValue(QStringLiteral("identifier"), value.isNull() ? QVariant() : QVariant(value)); }
    // The date from which the schedule counts as a whole. The patterns have start dates of their
    // own, and neither setter limits the other.
    std::optional<orv::Date> effectiveDateStart() const
    {
        return orvcSyncOptionalValue<orv::Date>(fieldValue(QStringLiteral("effectiveDateStart")));
    }
    void setEffectiveDateStart(const std::optional<orv::Date>& value)
    {
        setFieldValue(QStringLiteral("effectiveDateStart"), orvcSyncOptionalVariant(value));
    }
    std::optional<ORVCSyncEntityReference> account() const
    {
        return orvcSyncOptionalValue<ORVCSyncEntityReference>(fieldValue(QStringLiteral("account")));
    }
    void setAccount(const std::optional<ORVCSyncEntityReference>& value)
    {
        setFieldValue(QStringLiteral("account"), orvcSyncOptionalVariant(value));
    }
    // The key has a single r in its first word, while the entity it refers to is called
    // RecurringTransaction. The reminder settings sit on that entity, so they have to be looked up
    // through this reference.
    std::optional<ORVCSyncEntityReference> recuringTransaction() const
    {
        return orvcSyncOptionalValue<ORVCSyncEntityReference>(fieldValue(QStringLiteral("recuringTransaction")));
    }
    void setRecuringTransaction(const std::optional<ORVCSyncEntityReference>& value)
    {
        setFieldValue(QStringLiteral("recuringTransaction"), orvcSyncOptionalVariant(value));
    }
    // An empty list and an absent one read alike, and in both cases the schedule yields no dates
    // of its own.
    QVariantList patterns() const { return fieldValue(QStringLiteral("patterns")).toList(); }
    void setPatterns(const QVariantList& value) { setTypedValue(QStringLiteral("patterns"), value); }
};

// A rule by which an imported line can be recognised as belonging to a template: an expression for
// the details text, a code for the amount and an account. The template keeps a list of these, so
// several bank descriptions can lead to one template.
class ORV_SYNC_SERVICES_EXPORT ORVCSyncAccountingTransactionTemplateImportMatch : public ORVCSyncRecord {
public:
    explicit ORVCSyncAccountingTransactionTemplateImportMatch(const ORVCSyncClass& syncClass = staticSyncClass())
        : ORVCSyncRecord(syncClass)
    {
    }
    static inline const QString RecordTypeName = QStringLiteral("TemplateImportMatch");
    static const ORVCSyncClass& staticSyncClass();

    qint64 amountType() const { return typedValue<qint64>(QStringLiteral("amountType")); }
    void setAmountType(qint64 value) { setTypedValue(QStringLiteral("amountType"), value); }
    // Stored as text without being checked or compiled by the setter. Whoever evaluates it has to
    // handle a null, empty or malformed expression, and should bear in mind that an empty pattern
    // commonly matches any text.
    QString detailsExpression() const { return typedValue<QString>(QStringLiteral("detailsExpression")); }
    void setDetailsExpression(const QString& value)
    {
        setFieldValue(QStringLiteral("detailsExpression"), value.isNull() ? QVariant() : QVariant(value));
    }
    // Nullopt means that no account is named. Whether such a rule applies to every account or to
    // none is not settled by this record.
    std::optional<ORVCSyncEntityReference> account() const
    {
        return orvcSyncOptionalValue<ORVCSyncEntityReference>(fieldValue(QStringLiteral("account")));
    }
    void setAccount(const std::optional<ORVCSyncEntityReference>& value)
    {
        setFieldValue(QStringLiteral("account"), orvcSyncOptionalVariant(value));
    }
};

// A model for transactions: type, title, note, currency, amount and lines, with the schedules that
// repeat it and the rules that match it to imports. These parts are embedded, so a template
// synchronises as one unit. The entities that its schedules name are kept as references.
class ORV_SYNC_SERVICES_EXPORT ORVCSyncAccountingTransactionTemplate : public ORVCSyncEntity {
public:
    explicit ORVCSyncAccountingTransactionTemplate(const QString& uniqueID, const ORVCSyncClass& syncClass = staticSyncClass())
        : ORVCSyncEntity(syncClass, uniqueID)
    {
    }
    static inline const QString EntityTypeName = QStringLiteral("TransactionTemplate");
    static const ORVCSyncClass& staticSyncClass();

    // The same record class as in a transaction, so the type can be carried over when a
    // transaction is made from the template. Test the pointer first, since it is null when the
    // template has no type.
    std::shared_ptr<ORVCSyncAccountingTransactionTypeSpecification> transactionType() const
    {
        return std::dynamic_pointer_cast<ORVCSyncAccountingTransactionTypeSpecification>(
            ORVCSyncValue::object(fieldValue(QStringLiteral("transactionType"))));
    }
    void setTransactionType(const std::shared_ptr<ORVCSyncAccountingTransactionTypeSpecification>& value)
    {
        setFieldValue(QStringLiteral("transactionType"), value ? ORVCSyncValue::fromObject(value) : QVariant());
    }
    QString title() const { return typedValue<QString>(QStringLiteral("title")); }
    void setTitle(const QString& value) { setFieldValue(QStringLiteral("title"), value.isNull() ? QVariant() : QVariant(value)); }
    QString note() const { return typedValue<QString>(QStringLiteral("note")); }
    void setNote(const QString& value) { setFieldValue(QStringLiteral("note"), value.isNull() ? QVariant() : QVariant(value)); }
    std::optional<ORVCSyncEntityReference> currency() const
    {
        return orvcSyncOptionalValue<ORVCSyncEntityReference>(fieldValue(QStringLiteral("currency")));
    }
    void setCurrency(const std::optional<ORVCSyncEntityReference>& value)
    {
        setFieldValue(QStringLiteral("currency"), orvcSyncOptionalVariant(value));
    }
    // An amount for the whole template, stored apart from the amounts of its lines. It is not
    // recalculated when setLineItems is called, so update it along with them.
    std::optional<orv::Decimal> transactionAmount() const
    {
        return orvcSyncOptionalValue<orv::Decimal>(fieldValue(QStringLiteral("transactionAmount")));
    }
    void setTransactionAmount(const std::optional<orv::Decimal>& value)
    {
        setFieldValue(QStringLiteral("transactionAmount"), orvcSyncOptionalVariant(value));
    }
    // Absent reads false, so a template without the field counts as inactive. Code that creates a
    // template has to set it for the template to show as active.
    bool active() const { return typedValue<bool>(QStringLiteral("active")); }
    void setActive(bool value) { setTypedValue(QStringLiteral("active"), value); }
    // Holds the lines of the template, which are line item templates. The same key in a
    // transaction holds line items, and these are different classes with different fields, so the
    // list cannot be handed over as it is.
    QVariantList lineItems() const { return fieldValue(QStringLiteral("lineItems")).toList(); }
    void setLineItems(const QVariantList& value) { setTypedValue(QStringLiteral("lineItems"), value); }
    // Each schedule can carry several patterns, so collecting the open dates of a template takes
    // two nested loops: over the schedules, then over their patterns.
    QVariantList schedules() const { return fieldValue(QStringLiteral("schedules")).toList(); }
    void setSchedules(const QVariantList& value) { setTypedValue(QStringLiteral("schedules"), value); }
    QVariantList importMatches() const { return fieldValue(QStringLiteral("importMatches")).toList(); }
    void setImportMatches(const QVariantList& value) { setTypedValue(QStringLiteral("importMatches"), value); }
};

// Holds nothing but the reminder settings of something that repeats. The dates, amounts and lines
// are in the template whose schedule refers to this entity, so this object alone cannot tell when
// a payment falls due.
class ORV_SYNC_SERVICES_EXPORT ORVCSyncAccountingRecurringTransaction : public ORVCSyncEntity {
public:
    explicit ORVCSyncAccountingRecurringTransaction(const QString& uniqueID, const ORVCSyncClass& syncClass = staticSyncClass())
        : ORVCSyncEntity(syncClass, uniqueID)
    {
    }
    static inline const QString EntityTypeName = QStringLiteral("RecurringTransaction");
    static const ORVCSyncClass& staticSyncClass();

    // Nullopt means that no lead time is set, while 0 is a set lead time of no days. Reading the
    // missing value as 0 would turn the first into the second.
    std::optional<qint64> remindDaysInAdvance() const { return orvcSyncOptionalInteger(fieldValue(QStringLiteral("remindDaysInAdvance"))); }
    void setRemindDaysInAdvance(const std::optional<qint64>& value)
    {
        setFieldValue(QStringLiteral("remindDaysInAdvance"), orvcSyncOptionalVariant(value));
    }
    // A switch separate from the lead time. With the field absent it reads false, so a lead time
    // that is set does not by itself turn reminders on.
    bool includeInReminders() const { return typedValue<bool>(QStringLiteral("includeInReminders")); }
    void setIncludeInReminders(bool value) { setTypedValue(QStringLiteral("includeInReminders"), value); }
};

// A stand-alone list of match expressions that are to be left out of template matching. It names
// no template, so it applies apart from the import matches embedded in each one.
class ORV_SYNC_SERVICES_EXPORT ORVCSyncAccountingTransactionTemplateImportMatchExclusionList : public ORVCSyncEntity {
public:
    explicit ORVCSyncAccountingTransactionTemplateImportMatchExclusionList(const QString& uniqueID,
                                                                           const ORVCSyncClass& syncClass = staticSyncClass())
        : ORVCSyncEntity(syncClass, uniqueID)
    {
    }
    static inline const QString EntityTypeName = QStringLiteral("TransactionTemplateImportMatchExclusionList");
    static const ORVCSyncClass& staticSyncClass();

    // The whole list is one field of one entity. Adding an expression means reading the list,
    // appending to it and writing it back, and an add that skips the read would drop the earlier
    // expressions.
    QVariantList matchExpressions() const { return fieldValue(QStringLiteral("matchExpressions")).toList(); }
    void setMatchExpressions(const QVariantList& value) { setTypedValue(QStringLiteral("matchExpressions"), value); }
};

// A saved report: a name, a type and a configuration. This class does not interpret the
// configuration, so a report written with settings unknown to the reader can still be carried
// along unchanged.
class ORV_SYNC_SERVICES_EXPORT ORVCSyncAccountingReport : public ORVCSyncEntity {
public:
    explicit ORVCSyncAccountingReport(const QString& uniqueID, const ORVCSyncClass& syncClass = staticSyncClass())
        : ORVCSyncEntity(syncClass, uniqueID)
    {
    }
    static inline const QString EntityTypeName = QStringLiteral("ReportV2");
    static const ORVCSyncClass& staticSyncClass();

    QString name() const { return typedValue<QString>(QStringLiteral("name")); }
    void setName(const QString& value) { setFieldValue(QStringLiteral("name"), value.isNull() ? QVariant() : QVariant(value)); }
    // A string, whereas the type of an account is a number. No enumeration map is offered for it
    // here, and an absent type reads null.
    QString type() const { return typedValue<QString>(QStringLiteral("type")); }
    void setType(const QString& value) { setFieldValue(QStringLiteral("type"), value.isNull() ? QVariant() : QVariant(value)); }
    // Answers the stored QVariant without converting it, and so does not check its type. The
    // caller has to test what it holds before reading settings from it; an invalid variant means
    // that there are none.
    QVariant configurationPropertyList() const { return fieldValue(QStringLiteral("configurationPropertyList")); }
    void setConfigurationPropertyList(const QVariant& value) { setTypedValue(QStringLiteral("configurationPropertyList"), value); }
};

// This record has no accessors of its own. Through this class a budget can tell no more than
// whether the record is there, so its presence in the cashFlowBudget field is the information.
class ORV_SYNC_SERVICES_EXPORT ORVCSyncAccountingBudgetCashFlow : public ORVCSyncRecord {
public:
    explicit ORVCSyncAccountingBudgetCashFlow(const ORVCSyncClass& syncClass = staticSyncClass()) : ORVCSyncRecord(syncClass) {}
    static inline const QString RecordTypeName = QStringLiteral("BudgetCashFlow");
    static const ORVCSyncClass& staticSyncClass();
};

// A month and a day that mark where a budget's year begins or ends. There is no year in it, so the
// boundary recurs, and both numbers have to be present before a date can be made of them.
class ORV_SYNC_SERVICES_EXPORT ORVCSyncAccountingFiscalBoundary : public ORVCSyncRecord {
public:
    explicit ORVCSyncAccountingFiscalBoundary(const ORVCSyncClass& syncClass = staticSyncClass()) : ORVCSyncRecord(syncClass) {}
    static inline const QString RecordTypeName = QStringLiteral("FiscalBoundary");
    static const ORVCSyncClass& staticSyncClass();

    // The setters do not check the range or the pair, so month 2 with day 30 is stored as given.
    // Code that builds a date has to handle a day that the month lacks, 29 February in a common
    // year included.
    std::optional<qint64> month() const { return orvcSyncOptionalInteger(fieldValue(QStringLiteral("month"))); }
    void setMonth(const std::optional<qint64>& value) { setFieldValue(QStringLiteral("month"), orvcSyncOptionalVariant(value)); }
    std::optional<qint64> day() const { return orvcSyncOptionalInteger(fieldValue(QStringLiteral("day"))); }
    void setDay(const std::optional<qint64>& value) { setFieldValue(QStringLiteral("day"), orvcSyncOptionalVariant(value)); }
};

// A budget and the accounts it covers. Its amounts are not stored here: budget items, cash flow
// categories and cash flow transactions are entities of their own that refer to the budget, so
// they are found by searching for that reference.
class ORV_SYNC_SERVICES_EXPORT ORVCSyncAccountingBudget : public ORVCSyncEntity {
public:
    explicit ORVCSyncAccountingBudget(const QString& uniqueID, const ORVCSyncClass& syncClass = staticSyncClass())
        : ORVCSyncEntity(syncClass, uniqueID)
    {
    }
    static inline const QString EntityTypeName = QStringLiteral("Budget");
    static const ORVCSyncClass& staticSyncClass();

    QString name() const { return typedValue<QString>(QStringLiteral("name")); }
    void setName(const QString& value) { setFieldValue(QStringLiteral("name"), value.isNull() ? QVariant() : QVariant(value)); }
    std::optional<ORVCSyncEntityReference> currency() const
    {
        return orvcSyncOptionalValue<ORVCSyncEntityReference>(fieldValue(QStringLiteral("currency")));
    }
    void setCurrency(const std::optional<ORVCSyncEntityReference>& value)
    {
        setFieldValue(QStringLiteral("currency"), orvcSyncOptionalVariant(value));
    }
    // Four sets cover two choices, included or excluded and source or destination. An absent set
    // reads as a default-constructed one, so the getter does not tell "nothing chosen yet" from
    // "chosen to be empty".
    ORVCSyncSet includedSourceAccountEntityReferences() const
    {
        return fieldValue(QStringLiteral("includedSourceAccountEntityReferences")).value<ORVCSyncSet>();
    }
    void setIncludedSourceAccountEntityReferences(const ORVCSyncSet& value)
    {
        // Adding an account here does not take it out of the excluded set. Code that moves an
        // account between the two has to write both, or the account ends up in each of them.
        setTypedValue(QStringLiteral("includedSourceAccountEntityReferences"), value);
    }
    ORVCSyncSet excludedSourceAccountEntityReferences() const
    {
        return fieldValue(QStringLiteral("excludedSourceAccountEntityReferences")).value<ORVCSyncSet>();
    }
    void setExcludedSourceAccountEntityReferences(const ORVCSyncSet& value)
    {
        setTypedValue(QStringLiteral("excludedSourceAccountEntityReferences"), value);
    }
    // Separate from the source sets, so one account can be included on one side and excluded on
    // the other.
    ORVCSyncSet includedDestinationAccountEntityReferences() const
    {
        return fieldValue(QStringLiteral("includedDestinationAccountEntityReferences")).value<ORVCSyncSet>();
    }
    void setIncludedDestinationAccountEntityReferences(const ORVCSyncSet& value)
    {
        setTypedValue(QStringLiteral("includedDestinationAccountEntityReferences"), value);
    }
    ORVCSyncSet excludedDestinationAccountEntityReferences() const
    {
        return fieldValue(QStringLiteral("excludedDestinationAccountEntityReferences")).value<ORVCSyncSet>();
    }
    void setExcludedDestinationAccountEntityReferences(const ORVCSyncSet& value)
    {
        setTypedValue(QStringLiteral("excludedDestinationAccountEntityReferences"), value);
    }
    // A non-null pointer says that the budget carries a cash flow part. Test the pointer itself,
    // as the record offers no values to look at.
    std::shared_ptr<ORVCSyncAccountingBudgetCashFlow> cashFlowBudget() const
    {
        return std::dynamic_pointer_cast<ORVCSyncAccountingBudgetCashFlow>(
            ORVCSyncValue::object(fieldValue(QStringLiteral("cashFlowBudget"))));
    }
    // Passing a null pointer removes the cash flow part from this entity. The cash flow categories
    // and transactions are separate entities and are not touched by it.
    void setCashFlowBudget(const std::shared_ptr<ORVCSyncAccountingBudgetCashFlow>& value)
    {
        setFieldValue(QStringLiteral("cashFlowBudget"), value ? ORVCSyncValue::fromObject(value) : QVariant());
    }
    // Null when the budget sets no boundary of its own, so the caller needs a default for the
    // start of the year. Even a non-null record may lack its month or day.
    std::shared_ptr<ORVCSyncAccountingFiscalBoundary> fiscalBoundary() const
    {
        return std::dynamic_pointer_cast<ORVCSyncAccountingFiscalBoundary>(
            ORVCSyncValue::object(fieldValue(QStringLiteral("fiscalBoundary"))));
    }
    void setFiscalBoundary(const std::shared_ptr<ORVCSyncAccountingFiscalBoundary>& value)
    {
        setFieldValue(QStringLiteral("fiscalBoundary"), value ? ORVCSyncValue::fromObject(value) : QVariant());
    }
};

// The amount budgeted for one account in one budget, either one regular figure for an interval or
// a list of irregular monthly ones. Amount, interval and list describe one thing between them. The
// single-field setters change one part alone, while the overloads further down change them
// together and are the ones to use for an edit.
class ORV_SYNC_SERVICES_EXPORT ORVCSyncAccountingBudgetItem : public ORVCSyncEntity {
public:
    explicit ORVCSyncAccountingBudgetItem(const QString& uniqueID, const ORVCSyncClass& syncClass = staticSyncClass())
        : ORVCSyncEntity(syncClass, uniqueID)
    {
    }
    static inline const QString EntityTypeName = QStringLiteral("BudgetItem");
    static const ORVCSyncClass& staticSyncClass();

    // For an item with irregular amounts this is their average, so a non-null amount does not show
    // that the item is regular.
    std::optional<orv::Decimal> amount() const { return orvcSyncOptionalValue<orv::Decimal>(fieldValue(QStringLiteral("amount"))); }
    // Writes the amount and nothing else. An irregular list stored earlier remains and no longer
    // agrees with it, whereas the overload that takes an interval also clears the list.
    void setAmount(const std::optional<orv::Decimal>& value) { setFieldValue(QStringLiteral("amount"), orvcSyncOptionalVariant(value)); }
    // A code and not a count of days or months; MonthInterval below is the one value named here.
    // Absent reads 0, which is a different code from MonthInterval.
    qint64 amountInterval() const { return typedValue<qint64>(QStringLiteral("amountInterval")); }
    void setAmountInterval(qint64 value) { setTypedValue(QStringLiteral("amountInterval"), value); }
    // An empty result covers both the null that a regular amount leaves behind and a list stored
    // empty.
    QVariantList irregularAmounts() const { return fieldValue(QStringLiteral("irregularAmounts")).toList(); }
    // Takes the list as raw QVariants and leaves amount and interval as they were. The overload
    // with a DecimalBehavior is the one that also works out the average.
    void setIrregularAmounts(const QVariantList& value) { setTypedValue(QStringLiteral("irregularAmounts"), value); }
    std::optional<ORVCSyncEntityReference> account() const
    {
        return orvcSyncOptionalValue<ORVCSyncEntityReference>(fieldValue(QStringLiteral("account")));
    }
    void setAccount(const std::optional<ORVCSyncEntityReference>& value)
    {
        setFieldValue(QStringLiteral("account"), orvcSyncOptionalVariant(value));
    }
    // The date from which this figure applies. One account can have several items in the same
    // budget with different dates, so a lookup by account and budget alone may find more than one.
    std::optional<orv::Date> effectiveDate() const { return orvcSyncOptionalValue<orv::Date>(fieldValue(QStringLiteral("effectiveDate"))); }
    void setEffectiveDate(const std::optional<orv::Date>& value)
    {
        setFieldValue(QStringLiteral("effectiveDate"), orvcSyncOptionalVariant(value));
    }
    // The item points at its budget and the budget keeps no list of items. Removing a budget
    // therefore leaves its items in place until they are looked up by this reference and removed
    // too.
    std::optional<ORVCSyncEntityReference> budget() const
    {
        return orvcSyncOptionalValue<ORVCSyncEntityReference>(fieldValue(QStringLiteral("budget")));
    }
    void setBudget(const std::optional<ORVCSyncEntityReference>& value)
    {
        setFieldValue(QStringLiteral("budget"), orvcSyncOptionalVariant(value));
    }

    // The month's interval code of the amount.
    static constexpr qint64 MonthInterval = 8;
    // A regular amount: the irregular amounts become null.
    void setAmount(const orv::Decimal& amount, qint64 interval);
    // Monthly irregular amounts with their rounded average as the amount; only for the month
    // interval and a non-empty list.
    void setIrregularAmounts(const QList<orv::Decimal>& amounts, qint64 interval, const orv::DecimalBehavior& behavior);
    // Needs the same kind of rounding rule as the setter, so pass the behaviour that was used for
    // storing. Another rounding can give another answer for the same figures.
    bool hasIrregularAmountsUsingBehavior(const orv::DecimalBehavior& behavior) const;
};

// Ties an account to a budget as a category that money can be assigned to. It stores no amount:
// the amounts are in the line items of cash flow transactions, which refer to the category.
class ORV_SYNC_SERVICES_EXPORT ORVCSyncAccountingBudgetCashFlowCategory : public ORVCSyncEntity {
public:
    explicit ORVCSyncAccountingBudgetCashFlowCategory(const QString& uniqueID, const ORVCSyncClass& syncClass = staticSyncClass())
        : ORVCSyncEntity(syncClass, uniqueID)
    {
    }
    static inline const QString EntityTypeName = QStringLiteral("BudgetCashFlowCategory");
    static const ORVCSyncClass& staticSyncClass();

    std::optional<ORVCSyncEntityReference> budget() const
    {
        return orvcSyncOptionalValue<ORVCSyncEntityReference>(fieldValue(QStringLiteral("budget")));
    }
    void setBudget(const std::optional<ORVCSyncEntityReference>& value)
    {
        setFieldValue(QStringLiteral("budget"), orvcSyncOptionalVariant(value));
    }
    std::optional<ORVCSyncEntityReference> account() const
    {
        return orvcSyncOptionalValue<ORVCSyncEntityReference>(fieldValue(QStringLiteral("account")));
    }
    void setAccount(const std::optional<ORVCSyncEntityReference>& value)
    {
        setFieldValue(QStringLiteral("account"), orvcSyncOptionalVariant(value));
    }
    // An order of precedence between categories of a budget. Two categories may have the same
    // number or none, so a sort by it needs a second criterion to give the same result on every
    // device.
    std::optional<qint64> fillPriority() const { return orvcSyncOptionalInteger(fieldValue(QStringLiteral("fillPriority"))); }
    void setFillPriority(const std::optional<qint64>& value)
    {
        setFieldValue(QStringLiteral("fillPriority"), orvcSyncOptionalVariant(value));
    }
};

// One assignment of an amount to a cash flow category, embedded in a cash flow transaction. It
// differs from the line item of an ordinary transaction in that it names a category and not an
// account; the account is reached through the category.
class ORV_SYNC_SERVICES_EXPORT ORVCSyncAccountingBudgetCashFlowLineItem : public ORVCSyncRecord {
public:
    explicit ORVCSyncAccountingBudgetCashFlowLineItem(const ORVCSyncClass& syncClass = staticSyncClass()) : ORVCSyncRecord(syncClass) {}
    static inline const QString RecordTypeName = QStringLiteral("BudgetCashFlowLineItem");
    static const ORVCSyncClass& staticSyncClass();

    QString identifier() const { return typedValue<QString>(QStringLiteral("identifier")); }
    void setIdentifier(const QString& value) { setFieldValue(QStringLiteral("identifier"), value.isNull() ? QVariant() : QVariant(value)); }
    // Leads from the line to the category and from there to a budget. The enclosing transaction
    // has a budget reference of its own, and these setters do not compare the two.
    std::optional<ORVCSyncEntityReference> budgetCashFlowCategory() const
    {
        return orvcSyncOptionalValue<ORVCSyncEntityReference>(fieldValue(QStringLiteral("budgetCashFlowCategory")));
    }
    void setBudgetCashFlowCategory(const std::optional<ORVCSyncEntityReference>& value)
    {
        setFieldValue(QStringLiteral("budgetCashFlowCategory"), orvcSyncOptionalVariant(value));
    }
    std::optional<orv::Decimal> amount() const { return orvcSyncOptionalValue<orv::Decimal>(fieldValue(QStringLiteral("amount"))); }
    void setAmount(const std::optional<orv::Decimal>& value) { setFieldValue(QStringLiteral("amount"), orvcSyncOptionalVariant(value)); }
};

// Records on a date how money is spread over the categories of a budget. It belongs to budgeting
// and is separate from the ordinary transaction entity, so it states no account movement and
// changes no account balance by itself.
class ORV_SYNC_SERVICES_EXPORT ORVCSyncAccountingBudgetCashFlowTransaction : public ORVCSyncEntity {
public:
    explicit ORVCSyncAccountingBudgetCashFlowTransaction(const QString& uniqueID, const ORVCSyncClass& syncClass = staticSyncClass())
        : ORVCSyncEntity(syncClass, uniqueID)
    {
    }
    static inline const QString EntityTypeName = QStringLiteral("BudgetCashFlowTransaction");
    static const ORVCSyncClass& staticSyncClass();

    std::optional<ORVCSyncEntityReference> budget() const
    {
        return orvcSyncOptionalValue<ORVCSyncEntityReference>(fieldValue(QStringLiteral("budget")));
    }
    void setBudget(const std::optional<ORVCSyncEntityReference>& value)
    {
        setFieldValue(QStringLiteral("budget"), orvcSyncOptionalVariant(value));
    }
    std::optional<orv::Date> date() const { return orvcSyncOptionalValue<orv::Date>(fieldValue(QStringLiteral("date"))); }
    void setDate(const std::optional<orv::Date>& value) { setFieldValue(QStringLiteral("date"), orvcSyncOptionalVariant(value)); }
    // Holds embedded records, so changing one assignment means writing the whole list back. As
    // with ordinary transactions, the total of the lines is not checked here.
    QVariantList cashFlowLineItems() const { return fieldValue(QStringLiteral("cashFlowLineItems")).toList(); }
    void setCashFlowLineItems(const QVariantList& value) { setTypedValue(QStringLiteral("cashFlowLineItems"), value); }
};

// Carries a different export macro from the other classes here and is left out of the registered
// entity classes, so the engine does not get it from that list. Adding a field to it has no effect
// on what is synchronised.
class ORV_SYNC_SERVICES_TESTS_EXPORT ORVCSyncAccountingGoal : public ORVCSyncEntity {
public:
    explicit ORVCSyncAccountingGoal(const QString& uniqueID, const ORVCSyncClass& syncClass = staticSyncClass())
        : ORVCSyncEntity(syncClass, uniqueID)
    {
    }
    static inline const QString EntityTypeName = QStringLiteral("Goal");
    static const ORVCSyncClass& staticSyncClass();

    QString title() const { return typedValue<QString>(QStringLiteral("title")); }
    void setTitle(const QString& value) { setFieldValue(QStringLiteral("title"), value.isNull() ? QVariant() : QVariant(value)); }
    // The variant is passed on as stored, as in the report class, so its type has to be tested by
    // the reader.
    QVariant configurationPropertyList() const { return fieldValue(QStringLiteral("configurationPropertyList")); }
    void setConfigurationPropertyList(const QVariant& value) { setTypedValue(QStringLiteral("configurationPropertyList"), value); }
    // A list, where a budget keeps its accounts in sets: the order is kept and an account can
    // occur twice. Code that adds up the accounts should allow for a duplicate.
    QVariantList holdingAccounts() const { return fieldValue(QStringLiteral("holdingAccounts")).toList(); }
    void setHoldingAccounts(const QVariantList& value) { setTypedValue(QStringLiteral("holdingAccounts"), value); }
    QVariantList liabilityAccounts() const { return fieldValue(QStringLiteral("liabilityAccounts")).toList(); }
    void setLiabilityAccounts(const QVariantList& value) { setTypedValue(QStringLiteral("liabilityAccounts"), value); }
};

// One fee of a loan, made of an amount and an account. As a record it lives in the feeDetails list
// of the loan info and goes with it when the loan is deleted.
class ORV_SYNC_SERVICES_EXPORT ORVCSyncAccountingLoanInfoFeeDetail : public ORVCSyncRecord {
public:
    explicit ORVCSyncAccountingLoanInfoFeeDetail(const ORVCSyncClass& syncClass = staticSyncClass()) : ORVCSyncRecord(syncClass) {}
    static inline const QString RecordTypeName = QStringLiteral("LoanInfoFeeDetail");
    static const ORVCSyncClass& staticSyncClass();

    std::optional<ORVCSyncEntityReference> account() const
    {
        return orvcSyncOptionalValue<ORVCSyncEntityReference>(fieldValue(QStringLiteral("account")));
    }
    void setAccount(const std::optional<ORVCSyncEntityReference>& value)
    {
        setFieldValue(QStringLiteral("account"), orvcSyncOptionalVariant(value));
    }
    std::optional<orv::Decimal> amount() const { return orvcSyncOptionalValue<orv::Decimal>(fieldValue(QStringLiteral("amount"))); }
    void setAmount(const std::optional<orv::Decimal>& value) { setFieldValue(QStringLiteral("amount"), orvcSyncOptionalVariant(value)); }
};

// The terms of a loan, kept apart from the loan's account and tied to it by reference. The payment
// rhythm is stored twice, as an archived recurrence rule and as payments per year with one or two
// dates, so that it can be rebuilt when the archive is absent. Use setPaymentInterval to change
// the rhythm, as it writes both forms, while the plain accessors change one field each.
class ORV_SYNC_SERVICES_EXPORT ORVCSyncAccountingLoanInfo : public ORVCSyncEntity {
public:
    explicit ORVCSyncAccountingLoanInfo(const QString& uniqueID, const ORVCSyncClass& syncClass = staticSyncClass())
        : ORVCSyncEntity(syncClass, uniqueID)
    {
    }
    static inline const QString EntityTypeName = QStringLiteral("LoanInfo");
    static const ORVCSyncClass& staticSyncClass();

    // The archived form of the payment rule. It is opaque here: paymentIntervalInCalendar turns it
    // into a rule, and this getter just hands out the bytes.
    QByteArray paymentIntervalData() const { return typedValue<QByteArray>(QStringLiteral("paymentIntervalData")); }
    // Replaces the archive alone. The payments per year and the payment dates then still describe
    // the earlier rule, and a reader that uses those fields would see a different rhythm.
    void setPaymentIntervalData(const QByteArray& value) { setTypedValue(QStringLiteral("paymentIntervalData"), value); }
    // Part of the second form of the payment rule, and also the source from which
    // validateSelfForSync fills a missing compounding count. A wrong number here can thus spread
    // to the interest calculation.
    std::optional<qint64> paymentsPerYear() const { return orvcSyncOptionalInteger(fieldValue(QStringLiteral("paymentsPerYear"))); }
    void setPaymentsPerYear(const std::optional<qint64>& value)
    {
        setFieldValue(QStringLiteral("paymentsPerYear"), orvcSyncOptionalVariant(value));
    }
    // The first payment date, and at the same time the fallback for referenceDate. Changing it
    // moves the reference date of a loan that has none stored.
    std::optional<orv::Date> paymentDate() const { return orvcSyncOptionalValue<orv::Date>(fieldValue(QStringLiteral("paymentDate"))); }
    void setPaymentDate(const std::optional<orv::Date>& value)
    {
        setFieldValue(QStringLiteral("paymentDate"), orvcSyncOptionalVariant(value));
    }
    // For rules with two payment dates, such as twice a month. Nullopt is the normal answer for a
    // loan with one date, so code that rebuilds the rhythm must not require it.
    std::optional<orv::Date> secondPaymentDate() const
    {
        return orvcSyncOptionalValue<orv::Date>(fieldValue(QStringLiteral("secondPaymentDate")));
    }
    void setSecondPaymentDate(const std::optional<orv::Date>& value)
    {
        setFieldValue(QStringLiteral("secondPaymentDate"), orvcSyncOptionalVariant(value));
    }
    // Variable rate, interest only and balloon are three separate flags that can be combined. Each
    // reads false when absent, so a loan without them counts as an ordinary one.
    bool variableRateLoanFlag() const { return typedValue<bool>(QStringLiteral("variableRateLoanFlag")); }
    void setVariableRateLoanFlag(bool value) { setTypedValue(QStringLiteral("variableRateLoanFlag"), value); }
    bool interestOnlyLoanFlag() const { return typedValue<bool>(QStringLiteral("interestOnlyLoanFlag")); }
    void setInterestOnlyLoanFlag(bool value) { setTypedValue(QStringLiteral("interestOnlyLoanFlag"), value); }
    bool balloonLoanFlag() const { return typedValue<bool>(QStringLiteral("balloonLoanFlag")); }
    void setBalloonLoanFlag(bool value) { setTypedValue(QStringLiteral("balloonLoanFlag"), value); }
    // A code for rounding the interest, whose meaning is in the map that
    // enumerationMapForInterestRoundingMode looks up. Absent reads 0, which is then taken for
    // whatever that map has under 0.
    quint64 interestRoundingMode() const { return typedValue<quint64>(QStringLiteral("interestRoundingMode")); }
    void setInterestRoundingMode(quint64 value) { setTypedValue(QStringLiteral("interestRoundingMode"), value); }
    std::optional<orv::Decimal> interestRate() const
    {
        return orvcSyncOptionalValue<orv::Decimal>(fieldValue(QStringLiteral("interestRate")));
    }
    void setInterestRate(const std::optional<orv::Decimal>& value)
    {
        setFieldValue(QStringLiteral("interestRate"), orvcSyncOptionalVariant(value));
    }
    // The regular payment without the extra principal, which has its own field. Fees are listed in
    // feeDetails, so the full payment is a sum that the caller has to form.
    std::optional<orv::Decimal> minimumPrincipalAndInterest() const
    {
        return orvcSyncOptionalValue<orv::Decimal>(fieldValue(QStringLiteral("minimumPrincipalAndInterest")));
    }
    void setMinimumPrincipalAndInterest(const std::optional<orv::Decimal>& value)
    {
        setFieldValue(QStringLiteral("minimumPrincipalAndInterest"), orvcSyncOptionalVariant(value));
    }
    std::optional<orv::Decimal> extraPrincipalAmount() const
    {
        return orvcSyncOptionalValue<orv::Decimal>(fieldValue(QStringLiteral("extraPrincipalAmount")));
    }
    void setExtraPrincipalAmount(const std::optional<orv::Decimal>& value)
    {
        setFieldValue(QStringLiteral("extraPrincipalAmount"), orvcSyncOptionalVariant(value));
    }
    // An optional whole number and not a date. Absent and 0 are different answers, and the setter
    // works out nothing from the other terms.
    std::optional<qint64> payOffPaymentDue() const { return orvcSyncOptionalInteger(fieldValue(QStringLiteral("payOffPaymentDue"))); }
    void setPayOffPaymentDue(const std::optional<qint64>& value)
    {
        setFieldValue(QStringLiteral("payOffPaymentDue"), orvcSyncOptionalVariant(value));
    }
    // May be absent while a loan is being edited, since the count is filled in by
    // validateSelfForSync. Code that divides a yearly rate by it has to handle nullopt, and also a
    // stored 0.
    std::optional<qint64> compoundingPerYear() const { return orvcSyncOptionalInteger(fieldValue(QStringLiteral("compoundingPerYear"))); }
    void setCompoundingPerYear(const std::optional<qint64>& value)
    {
        setFieldValue(QStringLiteral("compoundingPerYear"), orvcSyncOptionalVariant(value));
    }
    // The one getter in this class with a fallback, so a value from it does not prove that the
    // field is set. With a payment date of 1 March and no reference date it answers 1 March.
    // Passing that answer to setReferenceDate would store it, and from then on a new payment date
    // would no longer show through.
    std::optional<orv::Date> referenceDate() const
    {
        // The condition tests whether the optional holds a date, not what the date is. A stored
        // null and a value of another type also fail it and lead to the fallback.
        if (auto stored = orvcSyncOptionalValue<orv::Date>(fieldValue(QStringLiteral("referenceDate"))))
            return stored;
        // Can itself be nullopt, so the caller still has to check the result when neither date is
        // stored.
        return paymentDate();
    }
    void setReferenceDate(const std::optional<orv::Date>& value)
    {
        // Clearing with nullopt does not make the getter answer nullopt: it goes back to following
        // the payment date.
        setFieldValue(QStringLiteral("referenceDate"), orvcSyncOptionalVariant(value));
    }
    // Several fees can name the same account, so a total for one account has to go through the
    // whole list. An absent list reads as no fees.
    QVariantList feeDetails() const { return fieldValue(QStringLiteral("feeDetails")).toList(); }
    void setFeeDetails(const QVariantList& value) { setTypedValue(QStringLiteral("feeDetails"), value); }
    // The account that the terms belong to, while paymentAccount below is a separate reference.
    // Mixing the two up would reverse the direction of a payment.
    std::optional<ORVCSyncEntityReference> loanAccount() const
    {
        return orvcSyncOptionalValue<ORVCSyncEntityReference>(fieldValue(QStringLiteral("loanAccount")));
    }
    void setLoanAccount(const std::optional<ORVCSyncEntityReference>& value)
    {
        setFieldValue(QStringLiteral("loanAccount"), orvcSyncOptionalVariant(value));
    }
    std::optional<ORVCSyncEntityReference> interestCategory() const
    {
        return orvcSyncOptionalValue<ORVCSyncEntityReference>(fieldValue(QStringLiteral("interestCategory")));
    }
    void setInterestCategory(const std::optional<ORVCSyncEntityReference>& value)
    {
        setFieldValue(QStringLiteral("interestCategory"), orvcSyncOptionalVariant(value));
    }
    // The key is spelled with a single r, while paymentRecurringTransaction below has two. The
    // accessors of each pair match their own key, so a search for one spelling finds only one of
    // the two references.
    std::optional<ORVCSyncEntityReference> interestAndFeesRecuringTransaction() const
    {
        return orvcSyncOptionalValue<ORVCSyncEntityReference>(fieldValue(QStringLiteral("interestAndFeesRecuringTransaction")));
    }
    void setInterestAndFeesRecuringTransaction(const std::optional<ORVCSyncEntityReference>& value)
    {
        setFieldValue(QStringLiteral("interestAndFeesRecuringTransaction"), orvcSyncOptionalVariant(value));
    }
    std::optional<ORVCSyncEntityReference> paymentAccount() const
    {
        return orvcSyncOptionalValue<ORVCSyncEntityReference>(fieldValue(QStringLiteral("paymentAccount")));
    }
    void setPaymentAccount(const std::optional<ORVCSyncEntityReference>& value)
    {
        setFieldValue(QStringLiteral("paymentAccount"), orvcSyncOptionalVariant(value));
    }
    // Refers to a recurring transaction entity, which holds reminder settings and no dates. The
    // dates of the payments are in this loan's own fields and in the schedule that names that
    // entity.
    std::optional<ORVCSyncEntityReference> paymentRecurringTransaction() const
    {
        return orvcSyncOptionalValue<ORVCSyncEntityReference>(fieldValue(QStringLiteral("paymentRecurringTransaction")));
    }
    void setPaymentRecurringTransaction(const std::optional<ORVCSyncEntityReference>& value)
    {
        setFieldValue(QStringLiteral("paymentRecurringTransaction"), orvcSyncOptionalVariant(value));
    }

    // The enumeration maps of the class's enumeration fields.
    static ORVCSyncEnumerationMapRef enumerationMapForInterestRoundingMode()
    {
        // Looks up the general rounding mode map, which is not special to loans. The number stored
        // in interestRoundingMode has to be a code of that map.
        return ORVCSyncEnumerationMap::findEnumeration(ORVCSyncBuiltInEnumerationMaps::RoundingMode);
    }

    // Fills an absent compounding count from the payments per year.
    [[nodiscard]] bool validateSelfForSync(orv::Error* error) override;
    // The payment rule: the archived one, or one rebuilt from the payments per year and dates.
    std::optional<ORVFDateRecurrenceRule> paymentIntervalInCalendar(const orv::Calendar& calendar) const;
    // Stores the rule as an archive and as payments per year and the first payment date(s) on
    // or after the date (now when absent).
    void setPaymentInterval(const std::optional<ORVFDateRecurrenceRule>& rule, std::optional<orv::Date> referenceDate,
                            const orv::Calendar& calendar);
};

namespace ORVCSyncAccountingRecords {
// Registers the synchronised entity classes (and the records nested in them) and answers their
// entity type names in the order the engine processes them. The goal class is not among them.
ORV_SYNC_SERVICES_EXPORT QStringList registerSyncEntityClasses();
// The synchronised entity classes in that order.
ORV_SYNC_SERVICES_EXPORT QList<const ORVCSyncClass*> syncEntityClasses();
} // namespace ORVCSyncAccountingRecords
