#pragma once
// Line items on the pasteboard. A copied, cut or dragged row becomes one pasteboard item: a keyed
// archive of a descriptor tree under "com.orvworks.tallora.line-item-data" (the line item, the whole
// transaction around it, the accounts, currency, type and securities it refers to) and the row as
// plain and tab-separated text for other programs. A paste or a drop rebuilds the transaction in
// an account of this or another open document: references are resolved there by unique id, then
// by code, name or path, and a missing currency, transaction type or security is made.
//
// The archive keeps the class names and keys of the format, so another running instance reads
// what this one writes. Reading is strict: only the nine descriptor classes and plain values
// (strings, numbers, decimals, dates, arrays) are accepted, and an item larger than
// `maximumArchiveSize` is not read at all. Capture and resolution run on the thread of the
// line item's or account's accounting context (the main thread for registers).

#include "MacOSSupport/Tables/ORVMLayoutTableDragging.h"

#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/KeyedCoding.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ORVCAccountingAccountBase;
class ORVCAccountingContext;
class ORVCAccountingCurrency;
class ORVCAccountingLineItem;
class ORVCAccountingSecurity;
class ORVCAccountingSecurityLineItem;
class ORVCAccountingTransaction;
class ORVCAccountingTransactionType;

namespace orv {
class KeyedUnarchiver;
}

// The document a line item came from. Nothing is recorded (both fields stay empty), so it
// matches every document.
class ORVDataStoreDescriptor : public orv::KeyedCoding {
public:
    QString syncDocumentID;
    QString persistentStoreIdentifier;

    static std::shared_ptr<ORVDataStoreDescriptor> make(const ORVCAccountingContext* context);
    bool matchesDataStoreOfAccountingContext(const ORVCAccountingContext& context, bool usesSyncDocument) const;

    QString archivedClassName() const override { return QStringLiteral("ORVDataStoreDescriptor"); }
    void encodeWithCoder(orv::KeyedArchiver& coder) const override;
    static QVariant decode(orv::KeyedUnarchiver& coder);
};

class ORVCurrencyInternalDescriptor : public orv::KeyedCoding {
public:
    QString uniqueID;
    QString code;
    QString name;
    QString symbol;

    // None for a currency without a unique id.
    static std::shared_ptr<ORVCurrencyInternalDescriptor> make(const std::shared_ptr<ORVCAccountingCurrency>& currency);
    // By unique id; then (substitute) by code, made when `createIfNeeded`; then (create) inserted
    // with the descriptor's code, name, symbol and unique id.
    std::shared_ptr<ORVCAccountingCurrency> resolveCurrencyInContext(ORVCAccountingContext& context, bool substituteCodeMatch,
                                                                     bool createIfNeeded) const;

    QString archivedClassName() const override { return QStringLiteral("ORVCurrencyInternalDescriptor"); }
    void encodeWithCoder(orv::KeyedArchiver& coder) const override;
    static QVariant decode(orv::KeyedUnarchiver& coder);
};

// An account or a category.
class ORVAccountInternalDescriptor : public orv::KeyedCoding {
public:
    std::shared_ptr<ORVCurrencyInternalDescriptor> currencyDescriptor;
    QString uniqueID;
    QString name;
    QString fullName; // a category's colon-separated path
    bool liability = false;
    std::optional<quint64> accountClass;

    static std::shared_ptr<ORVAccountInternalDescriptor> make(const std::shared_ptr<ORVCAccountingAccountBase>& account);
    // By unique id; then (match by name) a category by its path, a balance-sheet account by its
    // name among compatible classes. Accounts are never made (`createIfNeeded` is not used).
    std::shared_ptr<ORVCAccountingAccountBase> resolveAccountInContext(ORVCAccountingContext& context, bool matchByName,
                                                                       bool createIfNeeded) const;

    QString archivedClassName() const override { return QStringLiteral("ORVAccountInternalDescriptor"); }
    void encodeWithCoder(orv::KeyedArchiver& coder) const override;
    static QVariant decode(orv::KeyedUnarchiver& coder);
};

class ORVSecurityInternalDescriptor : public orv::KeyedCoding {
public:
    std::shared_ptr<ORVCurrencyInternalDescriptor> currencyDescriptor;
    QString uniqueID;
    QString name;
    QString symbol;
    QString cusip;
    QString note;
    std::optional<orv::Decimal> contractSize;
    std::optional<orv::Decimal> parValue;
    qint64 securityType = 0;
    qint64 securityRiskType = 0;
    bool tradesInPence = false;
    bool excludeFromQuoteUpdates = false;

    static std::shared_ptr<ORVSecurityInternalDescriptor> make(const std::shared_ptr<ORVCAccountingSecurity>& security);
    // By unique id; then (substitute) by name, symbol and CUSIP together, then by CUSIP, symbol
    // and name alone, in the currency; then (create) made in the currency with the descriptor's
    // fields. Only a security held in `currency` is answered.
    std::shared_ptr<ORVCAccountingSecurity> resolveSecurityWithCurrency(const std::shared_ptr<ORVCAccountingCurrency>& currency,
                                                                        ORVCAccountingContext& context, bool substituteMatch,
                                                                        bool createIfNeeded) const;

    QString archivedClassName() const override { return QStringLiteral("ORVSecurityInternalDescriptor"); }
    void encodeWithCoder(orv::KeyedArchiver& coder) const override;
    static QVariant decode(orv::KeyedUnarchiver& coder);
};

class ORVTransactionTypeInternalDescriptor : public orv::KeyedCoding {
public:
    QString uniqueID;
    qint64 baseType = 0;
    QString name;
    QString shortName;

    static std::shared_ptr<ORVTransactionTypeInternalDescriptor> make(const std::shared_ptr<ORVCAccountingTransactionType>& type);
    // By unique id; then (substitute) by base type and name; then (create) inserted with the
    // descriptor's unique id.
    std::shared_ptr<ORVCAccountingTransactionType> resolveTransactionTypeInContext(ORVCAccountingContext& context, bool substituteNameMatch,
                                                                                   bool createIfNeeded) const;

    QString archivedClassName() const override { return QStringLiteral("ORVTransactionTypeInternalDescriptor"); }
    void encodeWithCoder(orv::KeyedArchiver& coder) const override;
    static QVariant decode(orv::KeyedUnarchiver& coder);
};

class ORVLineItemInternalDescriptor;

class ORVSecurityLineItemInternalDescriptor : public orv::KeyedCoding {
public:
    std::shared_ptr<ORVSecurityInternalDescriptor> securityDescriptor;
    QString incomeCategoryLineItemID;
    qint64 distributionType = 0;
    std::optional<orv::Decimal> amount;
    std::optional<orv::Decimal> shares;
    std::optional<orv::Decimal> pricePerShare;
    std::optional<orv::Decimal> priceMultiplier;
    std::optional<orv::Decimal> commission;
    std::optional<orv::Decimal> income;

    static std::shared_ptr<ORVSecurityLineItemInternalDescriptor> make(const std::shared_ptr<ORVCAccountingSecurityLineItem>& item);
    // Sets the security (resolved in the account's currency; none when it does not resolve), the
    // income-category line item and the trade values.
    void updateSecurityLineItem(ORVCAccountingSecurityLineItem& item,
                                const std::shared_ptr<ORVCAccountingLineItem>& incomeCategoryLineItem) const;

    QString archivedClassName() const override { return QStringLiteral("ORVSecurityLineItemInternalDescriptor"); }
    void encodeWithCoder(orv::KeyedArchiver& coder) const override;
    static QVariant decode(orv::KeyedUnarchiver& coder);
};

class ORVLineItemInternalDescriptor : public orv::KeyedCoding {
public:
    std::shared_ptr<ORVAccountInternalDescriptor> accountDescriptor;
    std::shared_ptr<ORVSecurityLineItemInternalDescriptor> securityLineItemDescriptor;
    QString uniqueID;
    std::optional<orv::Decimal> accountAmount;
    std::optional<orv::Decimal> transactionAmount;
    QString memo;
    std::optional<QStringList> tagNames; // by name; none without tags

    static std::shared_ptr<ORVLineItemInternalDescriptor> make(const std::shared_ptr<ORVCAccountingLineItem>& lineItem);
    using LineItemMap = QHash<QString, std::shared_ptr<ORVCAccountingLineItem>>;
    // Account (with `includeAccount`), amounts, security data, memo and tags.
    void updateLineItem(const std::shared_ptr<ORVCAccountingLineItem>& lineItem, bool includeAccount, const LineItemMap& lineItemMap) const;

    QString archivedClassName() const override { return QStringLiteral("ORVLineItemInternalDescriptor"); }
    void encodeWithCoder(orv::KeyedArchiver& coder) const override;
    static QVariant decode(orv::KeyedUnarchiver& coder);
};

class ORVTransactionInternalDescriptor : public orv::KeyedCoding {
public:
    std::shared_ptr<ORVCurrencyInternalDescriptor> currencyDescriptor;
    std::shared_ptr<ORVTransactionTypeInternalDescriptor> transactionTypeDescriptor;
    QString uniqueID;
    std::optional<orv::Date> date;
    QString title;
    QString note;
    bool adjustment = false;
    QList<std::shared_ptr<ORVLineItemInternalDescriptor>> lineItems; // the transaction's order

    static std::shared_ptr<ORVTransactionInternalDescriptor> make(const std::shared_ptr<ORVCAccountingTransaction>& transaction);
    // A new transaction in the account built from this one, `lineItemDescriptor` (one of
    // `lineItems`) becoming the account's line item; none when the account, currency or type is
    // missing or the insertion fails.
    std::shared_ptr<ORVCAccountingLineItem>
    insertNewLineItemWithDescriptor(const std::shared_ptr<ORVLineItemInternalDescriptor>& lineItemDescriptor,
                                    const std::shared_ptr<ORVCAccountingAccountBase>& account) const;

    QString archivedClassName() const override { return QStringLiteral("ORVTransactionInternalDescriptor"); }
    void encodeWithCoder(orv::KeyedArchiver& coder) const override;
    static QVariant decode(orv::KeyedUnarchiver& coder);
};

class ORVLineItemDescriptor : public orv::KeyedCoding {
public:
    std::shared_ptr<ORVDataStoreDescriptor> dataStoreDescriptor;
    std::shared_ptr<ORVTransactionInternalDescriptor> transactionDescriptor;
    // The copied line item: the very object that is one element of the transaction's line items.
    std::shared_ptr<ORVLineItemInternalDescriptor> internalDescriptor;

    // The pasteboard type of the archive.
    static QString lineItemDescriptorUTType();
    // The text types the row is written under as well.
    static QString plainTextType();
    static QString tabSeparatedTextType();
    // The dragged types of a register, in order: plain text, tab-separated text, the archive.
    static QStringList draggedTypes();
    // Archives larger than this are not read.
    static constexpr qsizetype maximumArchiveSize = 4 * 1024 * 1024;

    // None for a line item that is null or has no transaction.
    static std::shared_ptr<ORVLineItemDescriptor> makeWithLineItem(const std::shared_ptr<ORVCAccountingLineItem>& lineItem);
    // One pasteboard item for a line item (none for null): the archive and the row text.
    static std::optional<ORVMPasteboardItem> pasteboardItemForLineItem(const std::shared_ptr<ORVCAccountingLineItem>& lineItem);
    // The descriptor of an item; none when it has no archive or the archive is refused.
    static std::shared_ptr<ORVLineItemDescriptor> lineItemDescriptorForPasteboardItem(const ORVMPasteboardItem& item);
    // The archive's bytes, and reading them back strictly (none when refused).
    QByteArray archivedData() const;
    static std::shared_ptr<ORVLineItemDescriptor> descriptorFromArchivedData(const QByteArray& data);
    // "<short date> <title> <amount>" of a line item.
    static QString simpleDescriptionForLineItem(const ORVCAccountingLineItem& lineItem);

    std::optional<orv::Date> transactionDate() const;
    // The described line item itself when the context has it (same document), else none.
    std::shared_ptr<ORVCAccountingLineItem> resolveLineItemInContext(ORVCAccountingContext& context, bool createIfNeeded) const;
    // Inserts a copy of the transaction into the account (its context) and answers the account's
    // new line item; none for no account, a category, or a currency or type that cannot be had.
    std::shared_ptr<ORVCAccountingLineItem> duplicateLineItemInAccount(const std::shared_ptr<ORVCAccountingAccountBase>& account) const;

    QString archivedClassName() const override { return QStringLiteral("ORVLineItemDescriptor"); }
    void encodeWithCoder(orv::KeyedArchiver& coder) const override;
    static QVariant decode(orv::KeyedUnarchiver& coder);
};
using ORVLineItemDescriptorRef = std::shared_ptr<ORVLineItemDescriptor>;
using ORVLineItemDescriptors = QList<ORVLineItemDescriptorRef>;
