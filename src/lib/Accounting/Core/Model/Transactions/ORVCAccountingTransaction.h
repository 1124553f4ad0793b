#pragma once
// One dated money movement (entity "Transaction"), made of line items, one per account or
// category it touches. The transaction holds what its line items share (date, currency, type,
// check number, title, note, adjustment flag, an optional file attachment), owns its line items,
// answers which of them is the main one, and keeps them balanced: the transaction amounts of its
// line items, all in the transaction currency, sum to zero.
//
// Balancing. Callers group changes into editing sessions (beginEditing / endEditing, nesting).
// Inside a session the transaction only remembers which line item the user fixed last; when the
// outermost session ends, or when a line item's amounts change outside any session, one
// balancing pass runs: line items driven by security data refresh, the amounts are summed, and
// one line item absorbs the difference (a new empty line item when none may change). A
// transaction without a line item in a balance-sheet account (account kind 1, a "source
// account") cannot be balanced and is deleted; the pass then answers false.
//
// The editing state is plain per-object state, used on the context's queue like the object.

#include "Accounting/Core/Contexts/ORVCAccountingStampedObject.h"
#include "Accounting/ORVAccountingExport.h"
#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class ORVCAccountingAccountBase;
class ORVCAccountingCurrency;
class ORVCAccountingLineItem;
class ORVCAccountingPrimaryAccount;
class ORVCAccountingTransactionFileAttachment;
class ORVCAccountingTransactionType;

class ORV_ACCOUNTING_EXPORT ORVCAccountingTransaction : public ORVCAccountingStampedObject {
public:
    inline static const QString EntityName = QStringLiteral("Transaction");
    using LineItemRef = std::shared_ptr<ORVCAccountingLineItem>;
    using AccountRef = std::shared_ptr<ORVCAccountingAccountBase>;
    using CurrencyRef = std::shared_ptr<ORVCAccountingCurrency>;
    using TypeRef = std::shared_ptr<ORVCAccountingTransactionType>;

    enum Slot : int {
        UniqueIDSlot = ORVCAccountingManagedObject::SlotCount,
        CreationTimeSlot,
        ModificationDateSlot,
        DateSlot,
        CurrencySlot,
        TransactionTypeSlot,
        FileAttachmentSlot,
        AdjustmentSlot,
        CheckNumberSlot,
        NoteSlot,
        TitleSlot,
        LineItemsSlot,
        SlotCount
    };
    static const ORVCAccountingEntityKeys& classEntityKeys();
    const ORVCAccountingEntityKeys* entityKeys() const override { return &classEntityKeys(); }

    // ---- Stored values ----
    // Setters store only a changed value, then stamp the modification date (so the change
    // reaches sync); they fail only when the store refuses the value.

    std::optional<orv::Date> date() const { return dateAt(DateSlot); }
    // Around the change the line items' accounts hear of it; their balances are recomputed from
    // the earlier of the two dates. The same date changes nothing.
    [[nodiscard]] bool setDate(const std::optional<orv::Date>& date, orv::Error* error = nullptr);
    // A missing date fails with model error 1 (empty transaction date).
    [[nodiscard]] bool validateDate(const std::optional<orv::Date>& date, orv::Error* error) const;

    // Never zero: a zero number is stored as none. Numbers are cut to whole numbers.
    std::optional<qint64> checkNumber() const;
    [[nodiscard]] bool setCheckNumber(const QVariant& number, orv::Error* error = nullptr);
    // Always passes; brings the value to a whole number, or nil for zero.
    bool validateCheckNumber(QVariant& number) const;

    QString title() const { return stringAt(TitleSlot); }
    [[nodiscard]] bool setTitle(const QString& title, orv::Error* error = nullptr);
    QString note() const { return stringAt(NoteSlot); }
    [[nodiscard]] bool setNote(const QString& note, orv::Error* error = nullptr);

    TypeRef transactionType() const;
    // Tells every line item of the change (they make or drop their security line items).
    [[nodiscard]] bool setTransactionType(const TypeRef& type, orv::Error* error = nullptr);
    void notifyLineItemsTransactionTypeChanged();

    bool adjustment() const { return boolAt(AdjustmentSlot); }
    [[nodiscard]] bool setAdjustment(bool adjustment, orv::Error* error = nullptr);

    // The transaction currency, also the rounding behaviour of transaction amounts.
    CurrencyRef currency() const;
    // Re-expresses every line item's transaction amount in the new currency (see the .cpp) and
    // rebalances. Amounts of different currencies are never added unconverted.
    [[nodiscard]] bool setCurrency(const CurrencyRef& currency, orv::Error* error = nullptr);

    // Marks the new transaction created (id and creation time; the first edit stamps it modified).
    void awakeFromInsert() override;

    // ---- Line items ----
    QList<LineItemRef> lineItems() const;
    // By creation time.
    QList<LineItemRef> orderedLineItems() const;
    bool isSplit() const;
    // Null when a line item with the id exists.
    LineItemRef insertNewLineItemWithID(const QString& uniqueID);
    LineItemRef insertNewLineItem() { return insertNewLineItemWithID(QString()); }
    LineItemRef findLineItemWithID(const QString& uniqueID, bool create);
    LineItemRef lineItemForId(const QString& uniqueID) { return findLineItemWithID(uniqueID, false); }
    // Detaches the line item from its account, deletes it (with its security line item) and
    // rebalances. Always succeeds.
    [[nodiscard]] bool deleteLineItem(const LineItemRef& lineItem, orv::Error* error = nullptr);

    void setAccountsNeedBalanceRecalcForDate(const std::optional<orv::Date>& date);
    bool hasAtLeastOneSourceAccount() const;
    void willChangeDate();
    void didChangeDate();

    // The line item a register shows for the transaction: a source-account line item with
    // security data, else the largest outflow, else the only or first source-account line item.
    LineItemRef mainLineItem() const;
    LineItemRef bestLineItemForSourceAccounts(const QList<AccountRef>& accounts) const;
    LineItemRef securityIncomeCategoryLineItem() const;
    LineItemRef categorizableLineItemForLineItem(const LineItemRef& lineItem) const;

    // ---- File attachment (the record; the file operations are in Attachments/) ----
    std::shared_ptr<ORVCAccountingTransactionFileAttachment> transactionFileAttachment() const;
    // Overwrites the existing record or inserts one; null for an empty id.
    std::shared_ptr<ORVCAccountingTransactionFileAttachment> setTransactionFileAttachmentWithID(const QString& fileID, const QString& name,
                                                                                                const QString& extension);
    void deleteFileAttachement();

    // ---- Editing sessions and balancing ----
    bool isEditing() const { return m_editingCount > 0; }
    void beginEditing() { ++m_editingCount; }
    // Whether the transaction is still valid (true for an inner session).
    bool endEditing() { return endEditingWithFixupLineItem(nullptr); }
    bool endEditingWithFixupLineItem(const LineItemRef& fixupLineItem);
    void clearEditingHistory();
    bool isTransactionBalanced() const;
    void markFixedLineItem(const LineItemRef& lineItem, bool fixedExchangeRate);
    // False only when the transaction was found invalid and deleted.
    bool balanceTransactionWithFixedLineItem(const LineItemRef& fixedLineItem, bool fixedExchangeRate, const LineItemRef& fixupLineItem);
    const LineItemRef& lastFixedLineItem() const { return m_lastFixedLineItem; }
    bool lastFixedEchangeFlag() const { return m_lastFixedExchangeFlag; }
    bool isBalancing() const { return m_balancing; }

    // ---- Key-value access ----
    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool validateValueForKey(QVariant& value, const QString& key, orv::Error* error) override;

    // ---- Inserting whole transactions (call on the context's queue) ----
    // A transaction with one line item per account (a null account: a line item without one),
    // balanced. Null for a missing type or currency, fewer than two accounts, an id list of
    // another length or no source account; null with model error 1017 for an id in use.
    [[nodiscard]] static std::shared_ptr<ORVCAccountingTransaction>
    insertNewTransactionOfType(const TypeRef& type, const std::optional<orv::Date>& date, const CurrencyRef& currency,
                               const QString& uniqueID, const QList<AccountRef>& lineItemAccounts,
                               const std::optional<QStringList>& lineItemIDs, const std::shared_ptr<orv::ManagedObjectContext>& context,
                               orv::Error* error = nullptr);
    // A two-line transaction in the account for the amount (in the account's currency), its
    // other side empty and uncategorized; answers the account's line item.
    static LineItemRef insertNewTransactionType(const TypeRef& type, const std::shared_ptr<ORVCAccountingAccountBase>& account,
                                                const std::optional<orv::Date>& date, const std::optional<orv::Decimal>& amount,
                                                const std::shared_ptr<orv::ManagedObjectContext>& context);

private:
    friend class ORVCAccountingLineItem;
    const ORVCAccountingStampSlots& stampSlots() const override;
    std::shared_ptr<ORVCAccountingTransaction> self() const;
    // Writes inside the class's own algorithms; the model is checked against the keys when it
    // is loaded, so a refusal here is logged.
    void storeObject(int slot, const orv::ManagedObjectRef& object);
    void convertLineItemsToCurrency(const CurrencyRef& oldCurrency, const CurrencyRef& newCurrency);
    bool deleteAsInvalid();
    LineItemRef securityPass(LineItemRef& fixupLineItem);
    void absorbDifference(const orv::Decimal& total, LineItemRef fixupLineItem, bool rateMode);

    LineItemRef m_lastFixedLineItem;
    bool m_lastFixedExchangeFlag = false;
    bool m_balancing = false;
    int m_editingCount = 0;
};

using ORVCAccountingTransactionRef = std::shared_ptr<ORVCAccountingTransaction>;
