#pragma once
// One account's (or category's) part of a transaction (entity "LineItem"): the amount in the
// transaction currency, the exchange rate into the account's currency (the account amount is
// derived), memo, cleared flag, the statement that reconciled it, the running balance a
// register stores on it, tags, import sources and, for investment transactions, a security
// line item.
//
// Amounts. A positive amount raises the account's balance. The three amounts agree: the
// account amount is the transaction amount times the rate, rounded by the account currency;
// a line item that cannot vary its rate (account in the transaction currency, a category, no
// account, or security data that lock its amounts) has rate 1. Every amount change goes
// through setTransactionAmount(amount, rate, accountAmount), which validates the triple
// (ORVCAccountingLineItemAmountValidation.h), stores it and hands the line item to the
// transaction's balancing as the one the user fixed.

#include "Accounting/Core/Contexts/ORVCAccountingStampedObject.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemAmountValidation.h"
#include "Accounting/ORVAccountingExport.h"
#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class ORVCAccountingAccountBase;
class ORVCAccountingCurrency;
class ORVCAccountingLineItemSource;
class ORVCAccountingSecurityLineItemData;
class ORVCAccountingTransaction;

// Bits of attributesUsingMarkDate.
enum ORVCLineItemAttribute : quint64 {
    ORVCLineItemAttributeImportedPending = 0x01,
    ORVCLineItemAttributeImportedPermanent = 0x02,
    ORVCLineItemAttributeMatchType1SinceMark = 0x04,
    ORVCLineItemAttributeCleared = 0x08,
    ORVCLineItemAttributeReconciled = 0x10,
    ORVCLineItemAttributeImported = 0x20,
    ORVCLineItemAttributeAdjustment = 0x80,
    ORVCLineItemAttributeMatchType2SinceMark = 0x100,
    ORVCLineItemAttributeMatchType3SinceMark = 0x200,
};

class ORV_ACCOUNTING_EXPORT ORVCAccountingLineItem : public ORVCAccountingStampedObject {
public:
    inline static const QString EntityName = QStringLiteral("LineItem");
    using LineItemRef = std::shared_ptr<ORVCAccountingLineItem>;
    using AccountRef = std::shared_ptr<ORVCAccountingAccountBase>;
    using CurrencyRef = std::shared_ptr<ORVCAccountingCurrency>;
    using SourceRef = std::shared_ptr<ORVCAccountingLineItemSource>;

    // Reconciled states.
    enum : qint64 {
        NotCleared = 0,
        Cleared = 1,
        Reconciled = 2
    };

    enum Slot : int {
        UniqueIDSlot = ORVCAccountingManagedObject::SlotCount,
        CreationTimeSlot,
        TransactionSlot,
        AccountSlot,
        TransactionAmountSlot,
        ExchangeRateSlot,
        MemoSlot,
        ClearedSlot,
        StatementSlot,
        RunningBalanceSlot,
        IntraDaySortIndexSlot,
        SecurityLineItemSlot,
        SourcesSlot,
        TagsSlot,
        SlotCount
    };
    static const ORVCAccountingEntityKeys& classEntityKeys();
    const ORVCAccountingEntityKeys* entityKeys() const override { return &classEntityKeys(); }

    // A fresh unique id and creation time, amount 0 and rate 1.
    void awakeFromInsert() override;

    // Setters store only a changed value and then mark the transaction modified; they fail only
    // when the store refuses the value.
    QString memo() const { return stringAt(MemoSlot); }
    [[nodiscard]] bool setMemo(const QString& memo, orv::Error* error = nullptr);
    bool cleared() const { return boolAt(ClearedSlot); }
    [[nodiscard]] bool setCleared(bool cleared, orv::Error* error = nullptr);
    std::shared_ptr<ORVCAccountingTransaction> transaction() const;
    [[nodiscard]] bool setTransaction(const std::shared_ptr<ORVCAccountingTransaction>& transaction, orv::Error* error = nullptr);
    qint64 reconciledState() const;
    orv::ManagedObjectRef statement() const { return objectAt(StatementSlot); }
    [[nodiscard]] bool setStatement(const orv::ManagedObjectRef& statement, orv::Error* error = nullptr);
    // Written by balance calculations: a cache, not user data, so it does not mark the
    // transaction modified.
    std::optional<orv::Decimal> runningBalance() const { return decimalAt(RunningBalanceSlot); }
    [[nodiscard]] bool setRunningBalance(const std::optional<orv::Decimal>& balance, orv::Error* error = nullptr);
    qint64 intraDaySortIndex() const { return integerAt(IntraDaySortIndexSlot).value_or(0); }
    [[nodiscard]] bool setIntraDaySortIndex(qint64 index, orv::Error* error = nullptr);

    // ---- Account ----
    AccountRef account() const;
    // Moves the line item to another account (null: uncategorized). The statement link is
    // cleared, the rate is reset to 1 when the new account is in the transaction currency or has
    // none, and both accounts recompute their balances.
    void setAccount(const AccountRef& account);
    // The same; with the flag, when the old account is a primary account, a transaction of the
    // old side's amount, title, note, statement and sources is left in it so that it keeps its
    // record of the money. When the old account cannot make that transaction nothing changes
    // and the call fails.
    [[nodiscard]] bool setAccount(const AccountRef& account, bool byCreatingTransactionInOldTransferAccount, orv::Error* error);
    // Whether the account may be given to this line item (it may substitute another); refused,
    // with model error 1036, for an account that was deleted or lives in another context.
    [[nodiscard]] bool validateAccount(AccountRef& account, orv::Error* error) const;
    // The account's currency; the transaction's when the account has none.
    CurrencyRef accountCurrency() const;
    QList<LineItemRef> orderedSiblingLineItems() const;
    QList<AccountRef> orderedValidDestinationAccounts() const;
    void willChangeAccount();
    void didChangeAccount();

    // ---- Security data ----
    orv::ManagedObjectRef securityLineItem() const { return objectAt(SecurityLineItemSlot); }
    std::shared_ptr<ORVCAccountingSecurityLineItemData> securityData() const;
    bool hasSecurityData() const;
    orv::ManagedObjectRef findSecurityLineItemCreate(bool create);
    bool securityDataLocksLineItemAmounts() const;
    bool isSecurityIncomeCategory() const;
    void updateAmountsFromSecurityLineItem();
    void transactionTypeChanged();

    bool canVaryExchangeRate() const;
    bool canVaryAccountAmount() const;
    bool canVaryTransactionAmount() const { return canVaryAccountAmount() || canVaryExchangeRate(); }

    // ---- Amounts ----
    std::optional<orv::Decimal> transactionAmount() const { return decimalAt(TransactionAmountSlot); }
    std::optional<orv::Decimal> exchangeRate() const { return decimalAt(ExchangeRateSlot); }
    orv::Decimal accountAmount() const;
    orv::Decimal accountValueAmount() const;
    std::optional<orv::Decimal> increasedAccountValueAmount() const;
    std::optional<orv::Decimal> decreasedAccountValueAmount() const;
    std::optional<orv::Decimal> increasedBalanceAmount() const;
    std::optional<orv::Decimal> decreasedBalanceAmount() const;
    // The amount setters validate what they are given with the rest of the triple and fail with
    // the refusal (1007 to 1012), changing nothing. None means 0.
    [[nodiscard]] bool setTransactionAmount(const std::optional<orv::Decimal>& amount, orv::Error* error = nullptr);
    [[nodiscard]] bool setAccountAmount(const std::optional<orv::Decimal>& amount, orv::Error* error = nullptr);
    [[nodiscard]] bool setIncreasedBalanceAmount(const std::optional<orv::Decimal>& amount, orv::Error* error = nullptr)
    {
        return setAccountAmount(amount, error);
    }
    [[nodiscard]] bool setDecreasedBalanceAmount(const std::optional<orv::Decimal>& amount, orv::Error* error = nullptr);
    // Only a rate above zero is applied; others are ignored (success).
    [[nodiscard]] bool setExchangeRate(const std::optional<orv::Decimal>& rate, orv::Error* error = nullptr);
    // Validates and stores the triple, then hands the line item to the transaction's balancing
    // as the one fixed (with a fixed rate when a rate was given). The values are stored even
    // when they equal the current ones.
    [[nodiscard]] bool setTransactionAmount(const std::optional<orv::Decimal>& amount, const std::optional<orv::Decimal>& rate,
                                            const std::optional<orv::Decimal>& accountAmount, orv::Error* error = nullptr);
    [[nodiscard]] bool validateTransactionAmount(ORVCAccountingAmountTriple& triple, orv::Error* error) const;
    [[nodiscard]] bool validateTransactionAmount(std::optional<orv::Decimal>& amount, orv::Error* error) const;
    [[nodiscard]] bool validateAccountAmount(std::optional<orv::Decimal>& amount, orv::Error* error) const;
    [[nodiscard]] bool validateIncreasedBalanceAmount(std::optional<orv::Decimal>& amount, orv::Error* error) const
    {
        return validateAccountAmount(amount, error);
    }
    [[nodiscard]] bool validateDecreasedBalanceAmount(std::optional<orv::Decimal>& amount, orv::Error* error) const;
    [[nodiscard]] bool validateExchangeRate(const std::optional<orv::Decimal>& rate, orv::Error* error) const;
    [[nodiscard]] bool validateAmountSigns(const std::optional<orv::Decimal>& amount, const std::optional<orv::Decimal>& accountAmount,
                                           orv::Error* error) const;
    // The factor that turns the account amount into an amount in the currency, or none.
    std::optional<orv::Decimal> accountAmountExchangeRateForCurrency(const CurrencyRef& currency) const;
    ORVCAccountingLineItemAmountState amountState() const;

    // ---- Tags ----
    QList<orv::ManagedObjectRef> tags() const;
    [[nodiscard]] bool setTags(const QList<orv::ManagedObjectRef>& tags, orv::Error* error = nullptr);
    [[nodiscard]] bool addTag(const orv::ManagedObjectRef& tag, orv::Error* error = nullptr);
    [[nodiscard]] bool removeTag(const orv::ManagedObjectRef& tag, orv::Error* error = nullptr);
    QList<orv::ManagedObjectRef> orderedTags() const;
    QList<orv::ManagedObjectRef> orderedTagsByName() const;

    // ---- Sources and merging ----
    QList<SourceRef> sources() const;
    SourceRef sourceForType(const QString& type) const;
    // At most one source per kind: a second one is refused (null).
    SourceRef insertNewSourceForType(const QString& type, const QString& identifier, const std::optional<orv::Date>& date,
                                     const std::optional<orv::Decimal>& amount, const QString& details, quint64 matchType, bool permanent);
    SourceRef insertNewAdjustmentSourceForDate(const std::optional<orv::Date>& date, const std::optional<orv::Decimal>& amount,
                                               const QString& details);
    void removeSourceForType(const QString& type);
    QList<SourceRef> lineItemSources() const;
    QList<SourceRef> importedLineItemSources() const;
    void moveSourcesToLineItem(const LineItemRef& target);
    // Merges a duplicate into this line item; with `deleteDuplicate` the duplicate goes (its
    // whole transaction, or only the line item when it shares this one's transaction).
    [[nodiscard]] bool mergeDataFrom(const LineItemRef& duplicate, bool moveSources, bool deleteDuplicate, orv::Error* error = nullptr);
    quint64 attributesUsingMarkDate(const std::optional<orv::Date>& markDate) const;

    // Marks the transaction modified (a line item has no modification date of its own).
    void markAsModified() override;
    // For logs: class, address, the transaction's short date, type short name and title, the
    // account amount and running balance in the account currency's format.
    QString debugDescription() const;

    QVariant valueForKey(const QString& key) const override;

    // Null and model error 1017 when a line item with the id exists.
    [[nodiscard]] static LineItemRef insertNewLineItemWithID(const QString& uniqueID,
                                                             const std::shared_ptr<ORVCAccountingTransaction>& transaction,
                                                             const std::shared_ptr<orv::ManagedObjectContext>& context,
                                                             orv::Error* error = nullptr);

private:
    const ORVCAccountingStampSlots& stampSlots() const override;
    LineItemRef self() const;
    void storeObject(int slot, const orv::ManagedObjectRef& object);
    void dropSecurityLineItem();
    void tellAccountToRecalculate(const AccountRef& account) const;
    [[nodiscard]] bool leaveTransactionInOldAccount(const AccountRef& oldAccount, orv::Error* error);
};

using ORVCAccountingLineItemRef = std::shared_ptr<ORVCAccountingLineItem>;
