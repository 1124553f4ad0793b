#pragma once
// One dated movement of an envelope budget (entity "CashFlowTransaction"): line items that each
// give one envelope an amount on the transaction's date. Changing the date or removing a line item
// makes the envelopes concerned recalculate their running cash flow.

#include "Accounting/Core/Contexts/ORVCAccountingStampedObject.h"
#include "Accounting/ORVAccountingExport.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowLineItem.h"

class ORVCAccountingCashFlowBudget;
class ORVCAccountingCashFlowEnvelope;

class ORV_ACCOUNTING_EXPORT ORVCAccountingCashFlowTransaction : public ORVCAccountingStampedObject {
public:
    using Ref = std::shared_ptr<ORVCAccountingCashFlowTransaction>;
    inline static const QString EntityName = QStringLiteral("CashFlowTransaction");

    enum Slot : int {
        UniqueIDSlot = ORVCAccountingManagedObject::SlotCount,
        CreationTimeSlot,
        ModificationDateSlot,
        DateSlot,
        CashFlowBudgetSlot,
        LineItemsSlot,
        SlotCount
    };
    static const ORVCAccountingEntityKeys& classEntityKeys();
    const ORVCAccountingEntityKeys* entityKeys() const override { return &classEntityKeys(); }

    void awakeFromInsert() override;
    void initializeUniqueID(const QString& uniqueID);

    void setCreationTime(const std::optional<orv::Date>& time);
    std::optional<orv::Date> date() const { return dateAt(DateSlot); }
    // Envelopes recalculate from the earlier of the old and new date (in full when either is none).
    void setDate(const std::optional<orv::Date>& date);
    std::shared_ptr<ORVCAccountingCashFlowBudget> cashFlowBudget() const;
    void setCashFlowBudget(const std::shared_ptr<ORVCAccountingCashFlowBudget>& budget);

    // By creation time.
    QList<ORVCAccountingCashFlowLineItemRef> orderedCashFlowLineItems() const;
    ORVCAccountingCashFlowLineItemRef
    insertCashFlowLineItemInCashFlowCategory(const std::shared_ptr<ORVCAccountingCashFlowEnvelope>& envelope, const QString& uniqueID);
    ORVCAccountingCashFlowLineItemRef findCashFlowLineItemWithId(const QString& uniqueID, bool create);
    ORVCAccountingCashFlowLineItemRef
    findCashFlowLineItemForCashFlowCategory(const std::shared_ptr<ORVCAccountingCashFlowEnvelope>& envelope, bool create);
    // Cannot fail; the former envelope recalculates in full.
    bool deleteCashFlowLineItem(const ORVCAccountingCashFlowLineItemRef& lineItem, orv::Error* error = nullptr);

    static Ref insertNewCashFlowTransactionForCashFlowBudget(const std::shared_ptr<ORVCAccountingCashFlowBudget>& budget,
                                                             const QString& uniqueID,
                                                             const std::shared_ptr<orv::ManagedObjectContext>& context);

private:
    const ORVCAccountingStampSlots& stampSlots() const override;
};

using ORVCAccountingCashFlowTransactionRef = ORVCAccountingCashFlowTransaction::Ref;
