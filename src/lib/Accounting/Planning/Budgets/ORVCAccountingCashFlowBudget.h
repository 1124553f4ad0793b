#pragma once
// The envelope data of one budget (entity "CashFlowBudget"): its envelopes, its dated cash-flow
// transactions and, from the earliest of them, the day envelope budgeting started.

#include "Accounting/Core/Contexts/ORVCAccountingStampedObject.h"
#include "Accounting/ORVAccountingExport.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowEnvelope.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowTransaction.h"

class ORVCAccountingBudget;

// Context extensions that follow envelope deletions implement this beside ORVCAccountingContextExtension.
class ORVCAccountingCashFlowDeletionObserver {
public:
    virtual ~ORVCAccountingCashFlowDeletionObserver() = default;
    virtual void willDeleteCashFlowCategoryWithId(const QString& /*uniqueID*/) {}
    virtual void didDeleteCashFlowCategoryWithId(const QString& /*uniqueID*/) {}
    virtual void willDeleteCashFlowTransactionWithId(const QString& /*uniqueID*/) {}
    virtual void didDeleteCashFlowTransactionWithId(const QString& /*uniqueID*/) {}
};

class ORV_ACCOUNTING_EXPORT ORVCAccountingCashFlowBudget : public ORVCAccountingStampedObject {
public:
    using Ref = std::shared_ptr<ORVCAccountingCashFlowBudget>;
    inline static const QString EntityName = QStringLiteral("CashFlowBudget");

    enum Slot : int {
        CreationTimeSlot = ORVCAccountingManagedObject::SlotCount,
        ModificationDateSlot,
        BudgetSlot,
        CategoriesSlot,
        TransactionsSlot,
        SlotCount
    };
    static const ORVCAccountingEntityKeys& classEntityKeys();
    const ORVCAccountingEntityKeys* entityKeys() const override { return &classEntityKeys(); }

    std::shared_ptr<ORVCAccountingBudget> budget() const;
    // Stamps both the old and the new budget.
    void setBudget(const std::shared_ptr<ORVCAccountingBudget>& budget);

    // The start of the day of the earliest transaction; none without transactions.
    std::optional<orv::Date> cashFlowStartDate() const;
    ORVCAccountingCashFlowEnvelopeRef findOrCreateCashFlowCategory(const QString& accountID, bool create);
    ORVCAccountingCashFlowEnvelopeRef findOrCreateCashFlowGoal(const QString& goalID, bool create);
    // Account envelopes by the account's full name, goal envelopes by the goal's name.
    QList<ORVCAccountingCashFlowEnvelopeRef> orderedCashFlowCategories() const;
    QList<ORVCAccountingCashFlowEnvelopeRef> orderedCashFlowGoals() const;
    // By date, then creation time.
    QList<ORVCAccountingCashFlowTransactionRef> orderedCashFlowTransactions() const;
    // The last transaction on exactly the date; with create, a new one when there is none.
    ORVCAccountingCashFlowTransactionRef cashFlowTransactionOnDate(const std::optional<orv::Date>& date, bool create);
    // Tell the context extensions before and after; cannot fail.
    bool deleteCashFlowCategory(const ORVCAccountingCashFlowEnvelopeRef& envelope, orv::Error* error = nullptr);
    bool deleteCashFlowTransaction(const ORVCAccountingCashFlowTransactionRef& transaction, orv::Error* error = nullptr);

    // Folds the history before 1 January two years before `now` into one archive line item per
    // envelope on that day, so envelope balances stay as they were; nothing without older history.
    void archiveHistoricalCashFlow(orv::Date now = orv::Date::now());

    static Ref insertNewCashFlowBudgetForBudget(const std::shared_ptr<ORVCAccountingBudget>& budget,
                                                const std::shared_ptr<orv::ManagedObjectContext>& context);

private:
    const ORVCAccountingStampSlots& stampSlots() const override;
    QList<ORVCAccountingCashFlowEnvelopeRef> envelopesOfType(qint64 type) const;
};

using ORVCAccountingCashFlowBudgetRef = ORVCAccountingCashFlowBudget::Ref;
