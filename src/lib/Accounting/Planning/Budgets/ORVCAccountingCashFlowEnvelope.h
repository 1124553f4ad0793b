#pragma once
// An envelope of an envelope budget (entity "CashFlowCategory"): one per budgeted account (type 0)
// or goal (type 1), holding the dated line items that put money in and take it out.

#include "Accounting/Core/Contexts/ORVCAccountingStampedObject.h"
#include "Accounting/ORVAccountingExport.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowLineItem.h"

class ORVCAccountingCashFlowBudget;

enum ORVCAccountingCashFlowEnvelopeType : qint64 {
    ORVCAccountingCashFlowEnvelopeTypeAccount = 0,
    ORVCAccountingCashFlowEnvelopeTypeGoal = 1,
};

class ORV_ACCOUNTING_EXPORT ORVCAccountingCashFlowEnvelope : public ORVCAccountingStampedObject {
public:
    using Ref = std::shared_ptr<ORVCAccountingCashFlowEnvelope>;
    inline static const QString EntityName = QStringLiteral("CashFlowCategory");

    enum Slot : int {
        UniqueIDSlot = ORVCAccountingManagedObject::SlotCount,
        CreationTimeSlot,
        ModificationDateSlot,
        EntityTypeSlot,
        AccountIDSlot,
        FillPrioritySlot,
        CashFlowBudgetSlot,
        LineItemsSlot,
        SlotCount
    };
    static const ORVCAccountingEntityKeys& classEntityKeys();
    const ORVCAccountingEntityKeys* entityKeys() const override { return &classEntityKeys(); }

    void initializeUniqueID(const QString& uniqueID);

    qint64 entityType() const { return integerAt(EntityTypeSlot).value_or(0); }
    QString entityID() const { return stringAt(AccountIDSlot); }
    QString accountID() const { return entityID(); }
    std::optional<qint64> fillPriority() const { return integerAt(FillPrioritySlot); }
    // Stamps the modification date only when the value changes.
    void setFillPriority(qint64 priority);
    std::shared_ptr<ORVCAccountingCashFlowBudget> cashFlowBudget() const;
    void setCashFlowBudget(const std::shared_ptr<ORVCAccountingCashFlowBudget>& budget);

    // By transaction date, then transaction creation time, then own creation time.
    QList<ORVCAccountingCashFlowLineItemRef> orderedCashFlowLineItems() const;
    // Those of them dated from `start` up to, not including, `end` (either open); undated ones
    // only when the range is open at both ends.
    QList<ORVCAccountingCashFlowLineItemRef> orderedCashFlowLineItemsFromStartDate(const std::optional<orv::Date>& start,
                                                                                   const std::optional<orv::Date>& end) const;
    // The first line item whose transaction is on exactly the date; with create, a new
    // transaction and line item on it when there is none.
    ORVCAccountingCashFlowLineItemRef findOrCreateCashFlowLineItemOnDate(const std::optional<orv::Date>& date, bool create);
    // The last line item before the date (the last of all for none).
    ORVCAccountingCashFlowLineItemRef cashFlowLineItemByDate(const std::optional<orv::Date>& date) const;
    // Its running cash flow, zero without one.
    orv::Decimal cashReservedByDate(const std::optional<orv::Date>& date) const;
    // Recomputes the running cash flow from the last valid total before the date (all for none).
    void setNeedsRunningCashFlowRecalcForDate(const std::optional<orv::Date>& date);

    static Ref insertNewCashFlowEnvelopeForCashFlowBudget(const std::shared_ptr<ORVCAccountingCashFlowBudget>& budget, qint64 entityType,
                                                          const QString& entityID, const QString& uniqueID,
                                                          const std::shared_ptr<orv::ManagedObjectContext>& context);
    static Ref findOrCreateCashFlowEnvelopeForEntityType(qint64 entityType, const QString& entityID,
                                                         const std::shared_ptr<ORVCAccountingCashFlowBudget>& budget, bool create,
                                                         const std::shared_ptr<orv::ManagedObjectContext>& context);

private:
    const ORVCAccountingStampSlots& stampSlots() const override;
};

using ORVCAccountingCashFlowEnvelopeRef = ORVCAccountingCashFlowEnvelope::Ref;
