#pragma once
// One amount moved into (positive) or out of (negative) an envelope on its transaction's date
// (entity "CashFlowLineItem"), with the envelope's running cash flow through it, stored so that
// the cash reserved on a date is a lookup, not a sum.

#include "Accounting/Core/Contexts/ORVCAccountingStampedObject.h"
#include "Accounting/ORVAccountingExport.h"
#include "platform/Decimal.h"

class ORVCAccountingCashFlowEnvelope;
class ORVCAccountingCashFlowTransaction;

class ORV_ACCOUNTING_EXPORT ORVCAccountingCashFlowLineItem : public ORVCAccountingStampedObject {
public:
    using Ref = std::shared_ptr<ORVCAccountingCashFlowLineItem>;
    inline static const QString EntityName = QStringLiteral("CashFlowLineItem");

    enum Slot : int {
        UniqueIDSlot = ORVCAccountingManagedObject::SlotCount,
        CreationTimeSlot,
        ModificationDateSlot,
        AmountSlot,
        RunningCashFlowSlot,
        TransactionSlot,
        CategorySlot,
        SlotCount
    };
    static const ORVCAccountingEntityKeys& classEntityKeys();
    const ORVCAccountingEntityKeys* entityKeys() const override { return &classEntityKeys(); }

    void awakeFromInsert() override;
    // Stamps its transaction too.
    void markAsModified() override;
    void initializeUniqueID(const QString& uniqueID);

    void setCreationTime(const std::optional<orv::Date>& time);
    std::optional<orv::Decimal> amount() const { return decimalAt(AmountSlot); }
    // Recalculates the envelope from the line item's date.
    void setAmount(const std::optional<orv::Decimal>& amount);
    std::optional<orv::Decimal> runningCashFlow() const { return decimalAt(RunningCashFlowSlot); }
    void setRunningCashFlow(const std::optional<orv::Decimal>& value);
    // The transaction's date.
    std::optional<orv::Date> date() const;

    std::shared_ptr<ORVCAccountingCashFlowTransaction> cashFlowTransaction() const;
    void setCashFlowTransaction(const std::shared_ptr<ORVCAccountingCashFlowTransaction>& transaction);
    std::shared_ptr<ORVCAccountingCashFlowEnvelope> cashFlowCategory() const;
    // Both the old and the new envelope recalculate from the line item's date.
    void setCashFlowCategory(const std::shared_ptr<ORVCAccountingCashFlowEnvelope>& envelope);

    static Ref insertNewCashFlowLineItemWithID(const QString& uniqueID, const std::shared_ptr<orv::ManagedObjectContext>& context);

private:
    const ORVCAccountingStampSlots& stampSlots() const override;
};

using ORVCAccountingCashFlowLineItemRef = ORVCAccountingCashFlowLineItem::Ref;
