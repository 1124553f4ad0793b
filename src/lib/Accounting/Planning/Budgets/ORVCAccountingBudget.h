#pragma once
// A budget (entity "Budget" of the budget model): a name unique without regard to case, a
// currency, a fiscal boundary, the rules that choose its source accounts (where money comes from)
// and destination accounts (what it budgets), whether uncategorized line items count, and its
// budget items: per destination account a history of amounts, each in force from its effective
// day until the next. Expense amounts are stored negative, as the accounts' own amounts are.

#include "Accounting/Core/Contexts/ORVCAccountingStampedObject.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingFiscalBoundary.h"
#include "Accounting/ORVAccountingExport.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetItem.h"

#include <QSet>
#include <QStringList>

class ORVCAccountingCashFlowBudget;
class ORVCAccountingCurrency;

inline const QString ORVCAccountingBudgetGroupingTypeName = QStringLiteral("ORVCAccountingBudget");

// Budget errors of the account-model domain.
enum ORVCAccountingBudgetErrorCode : qint64 {
    ORVCAccountingBudgetErrorUniqueIDInUse = 1017,
    ORVCAccountingBudgetErrorNoCurrency = 1020,
    ORVCAccountingBudgetErrorNameInUse = 1021,
    ORVCAccountingBudgetErrorNameEmpty = 1022,
    ORVCAccountingBudgetErrorItemExists = 1023,
};

// Context extensions that follow budget-item deletions implement this beside
// ORVCAccountingContextExtension.
class ORVCAccountingBudgetItemDeletionObserver {
public:
    virtual ~ORVCAccountingBudgetItemDeletionObserver() = default;
    virtual void willDeleteBudgetItemWithId(const QString& /*uniqueID*/) {}
    virtual void didDeleteBudgetItemWithId(const QString& /*uniqueID*/) {}
};

class ORV_ACCOUNTING_EXPORT ORVCAccountingBudget : public ORVCAccountingStampedObject {
public:
    using Ref = std::shared_ptr<ORVCAccountingBudget>;
    inline static const QString EntityName = QStringLiteral("Budget");

    enum Slot : int {
        UniqueIDSlot = ORVCAccountingManagedObject::SlotCount,
        CreationTimeSlot,
        ModificationDateSlot,
        SortIndexSlot,
        NameSlot,
        CurrencyIDSlot,
        IncludedSourceAccountIDsSlot,
        ExcludedSourceAccountIDsSlot,
        IncludedDestinationAccountIDsSlot,
        ExcludedDestinationAccountIDsSlot,
        IncludeUncategorizedLineItemsSlot,
        FiscalBoundarySlot,
        BudgetItemsSlot,
        CashFlowBudgetSlot,
        SlotCount
    };
    static const ORVCAccountingEntityKeys& classEntityKeys();
    const ORVCAccountingEntityKeys* entityKeys() const override { return &classEntityKeys(); }
    QVariant valueForKey(const QString& key) const override;

    void awakeFromInsert() override;

    qint64 sortIndex() const { return integerAt(SortIndexSlot).value_or(0); }
    [[nodiscard]] bool setSortIndex(qint64 index, orv::Error* error = nullptr);
    QString name() const { return stringAt(NameSlot); }
    // Stamps the modification date.
    [[nodiscard]] bool setName(const QString& name, orv::Error* error = nullptr);
    // Validated against the other budgets of the budget's context.
    [[nodiscard]] bool validateName(const QString& name, orv::Error* error = nullptr) const;

    QString currencyID() const { return stringAt(CurrencyIDSlot); }
    std::shared_ptr<ORVCAccountingCurrency> currency() const;
    void setCurrency(const std::shared_ptr<ORVCAccountingCurrency>& currency);
    // The currency's rounding of amounts (none without a currency).
    std::shared_ptr<const orv::DecimalBehavior> roundingBehavior() const;

    std::optional<ORVCAccountingFiscalBoundary> fiscalBoundary() const;
    void setFiscalBoundary(const std::optional<ORVCAccountingFiscalBoundary>& boundary);

    QSet<QString> includedSourceAccountIDs() const { return idSetAt(IncludedSourceAccountIDsSlot); }
    QSet<QString> excludedSourceAccountIDs() const { return idSetAt(ExcludedSourceAccountIDsSlot); }
    QSet<QString> includedDestinationAccountIDs() const { return idSetAt(IncludedDestinationAccountIDsSlot); }
    QSet<QString> excludedDestinationAccountIDs() const { return idSetAt(ExcludedDestinationAccountIDsSlot); }
    void setIncludedSourceAccountIDs(const QSet<QString>& ids) { setIDSetAt(IncludedSourceAccountIDsSlot, ids); }
    void setExcludedSourceAccountIDs(const QSet<QString>& ids) { setIDSetAt(ExcludedSourceAccountIDsSlot, ids); }
    void setIncludedDestinationAccountIDs(const QSet<QString>& ids) { setIDSetAt(IncludedDestinationAccountIDsSlot, ids); }
    void setExcludedDestinationAccountIDs(const QSet<QString>& ids) { setIDSetAt(ExcludedDestinationAccountIDsSlot, ids); }
    // The effective sets (the included ones, else the context's defaults, less the excluded);
    // a source account is never a destination. Sorted, so callers walk them in a stable order.
    QStringList sourceAccountIDs() const;
    QStringList destinationAccountIDs() const;

    // Absent reads YES.
    bool includeUncategorizedLineItems() const;
    void setIncludeUncategorizedLineItems(bool include);

    QList<ORVCAccountingBudgetItemRef> budgetItems() const;
    bool hasBudgetItemsForAccountID(const QString& accountID) const;
    QList<ORVCAccountingBudgetItemRef> budgetItemsWithAccountID(const QString& accountID, const std::optional<orv::Date>& startDate,
                                                                const std::optional<orv::Date>& endDate) const;
    ORVCAccountingBudgetItemRef budgetItemWithAccount(const QString& accountID, orv::Date date, bool exactMatch) const;
    QList<ORVCAccountingBudgetItemRef> orderedBudgetItemsForDate(orv::Date date) const;
    [[nodiscard]] ORVCAccountingBudgetItemRef insertNewBudgetItemForAccount(const QString& accountID, orv::Date date,
                                                                            const QString& uniqueID, orv::Error* error = nullptr);
    // The item that holds the amount (or the irregular amounts) from the start date on: the item
    // in effect when it already says so, else the item starting on that day, else a new one. With
    // an until date the items starting inside the range, other than these, are deleted.
    [[nodiscard]] ORVCAccountingBudgetItemRef setBudgetItemWithAccountID(const QString& accountID,
                                                                         const std::optional<orv::Decimal>& amount,
                                                                         const std::optional<QList<orv::Decimal>>& irregularAmounts,
                                                                         unsigned interval, const std::optional<orv::Date>& startDate,
                                                                         const std::optional<orv::Date>& untilDate,
                                                                         orv::Error* error = nullptr);
    // Tells the context extensions before and after.
    [[nodiscard]] bool deleteBudgetItem(const ORVCAccountingBudgetItemRef& item, orv::Error* error = nullptr);
    // Each piece of the range priced by the item in effect over it, rounded in the budget's
    // currency; none for an account without items.
    std::optional<orv::Decimal> budgetedAmountForAccountID(const QString& accountID, orv::Date from, orv::Date to) const;
    // Folds the items of the merged accounts into the target account's (categories merged into
    // one): amounts on a shared effective day are combined, the others copied over, all written
    // for the surviving account.
    [[nodiscard]] bool mergeBudgetItemsForAccounts(const QStringList& accountIDs, const QString& targetAccountID,
                                                   orv::Error* error = nullptr);

    std::shared_ptr<ORVCAccountingCashFlowBudget> cashFlowBudget() const;
    // With create, inserts one (stamping the budget) when there is none.
    std::shared_ptr<ORVCAccountingCashFlowBudget> findOrCreateCashFlowBudget(bool create);

    // Class operations.
    [[nodiscard]] static bool validateNameForBudget(const QString& name, const Ref& budget, orv::ManagedObjectContext& context,
                                                    orv::Error* error = nullptr);
    static QList<Ref> orderedBudgetsInManagedObjectContext(orv::ManagedObjectContext& context);
    static Ref budgetForId(const QString& uniqueID, orv::ManagedObjectContext& context);
    [[nodiscard]] static Ref insertNewBudgetWithName(const QString& name, bool fixupIfNeeded,
                                                     const std::shared_ptr<ORVCAccountingCurrency>& currency,
                                                     const std::optional<ORVCAccountingFiscalBoundary>& fiscalBoundary,
                                                     const QString& uniqueID, const std::shared_ptr<orv::ManagedObjectContext>& context,
                                                     orv::Error* error = nullptr);

private:
    const ORVCAccountingStampSlots& stampSlots() const override;
    QSet<QString> idSetAt(int slot) const;
    void setIDSetAt(int slot, const QSet<QString>& ids);
    Ref self() const;

    mutable std::shared_ptr<ORVCAccountingCurrency> m_currency;
};

using ORVCAccountingBudgetRef = ORVCAccountingBudget::Ref;
