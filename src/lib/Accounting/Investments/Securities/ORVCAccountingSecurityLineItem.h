#pragma once
// The security data of one line item of an investment transaction (entity "SecurityLineItem"):
// which security, how many shares at what price and multiplier, commission and cash amount, the
// income and how it is paid out, and for a closing trade the cost-basis method and the lots it
// sells from. The fields obey the cash identity
//     amount = commission − shares × price per share × price multiplier
// (in the account's currency, each product and sum rounded by it): a purchase of 10 at 5 with a
// commission of 1 has shares 10, commission −1 and amount −51.
//
// Getters answer the effective values for the transaction's type: a field the type does not use
// reads absent, and setters of such fields clear them. Editing one field derives another (see
// validateShares).

#include "Accounting/Core/Contexts/ORVCAccountingManagedObject.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingSecurityLineItemData.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityTradeFields.h"
#include "Accounting/ORVAccountingExport.h"
#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"

#include <QList>

#include <memory>

namespace orv {
class DecimalBehavior;
}
class ORVCAccountingLineItem;
class ORVCAccountingSecurity;
class ORVCAccountingSecurityLot;

class ORV_ACCOUNTING_EXPORT ORVCAccountingSecurityLineItem : public ORVCAccountingManagedObject, public ORVCAccountingSecurityLineItemData {
public:
    inline static const QString EntityName = QStringLiteral("SecurityLineItem");
    using ItemRef = std::shared_ptr<ORVCAccountingSecurityLineItem>;
    using LineItemRef = std::shared_ptr<ORVCAccountingLineItem>;
    using LotRef = std::shared_ptr<ORVCAccountingSecurityLot>;

    enum DistributionType : qint64 {
        DistributionNone = 0,
        DistributionCash = 1,
        DistributionTransfer = 2,
        DistributionReinvest = 3
    };
    enum PriceType : qint64 {
        SimplePrice = 0,
        BondPrice = 1,
        OptionPrice = 2
    };

    enum Slot : int {
        LineItemSlot = ORVCAccountingManagedObject::SlotCount,
        SecuritySlot,
        SharesSlot,
        PricePerShareSlot,
        PriceMultiplierSlot,
        CommissionSlot,
        AmountSlot,
        IncomeSlot,
        IncomeCategoryLineItemIDSlot,
        DistributionTypeSlot,
        CostBasisMethodSlot,
        SecurityOpeningLotsSlot,
        SecurityClosingLotsSlot,
        SlotCount
    };
    static const ORVCAccountingEntityKeys& classEntityKeys();
    const ORVCAccountingEntityKeys* entityKeys() const override { return &classEntityKeys(); }

    // Distribution type 1.
    void awakeFromInsert() override;

    static ItemRef insertNewSecurityLineItemForLineItem(const LineItemRef& lineItem,
                                                        const std::shared_ptr<orv::ManagedObjectContext>& context);
    static QString nameForSecurityDistributionType(qint64 type);

    LineItemRef lineItem() const;
    std::shared_ptr<ORVCAccountingSecurity> security() const;
    // Another security drops every lot record of the item.
    void setSecurity(const std::shared_ptr<ORVCAccountingSecurity>& security);

    // ---- Trade fields (effective values) ----
    ORVFAmount shares() const;
    ORVFAmount pricePerShare() const;
    ORVFAmount commission() const;
    ORVFAmount amountValue() const;
    // The stored multiplier when positive, else 1.
    orv::Decimal priceMultiplier() const;
    void setShares(const ORVFAmount& shares);
    void setPricePerShare(const ORVFAmount& price);
    void setCommission(const ORVFAmount& commission);
    void setAmount(const ORVFAmount& amount);
    void setPriceMultiplier(const ORVFAmount& multiplier);
    // Validates, then stores all five and updates the owning line item; stores nothing when the
    // values do not fit together.
    void setShares(const ORVFAmount& shares, const ORVFAmount& price, const ORVFAmount& multiplier, const ORVFAmount& commission,
                   const ORVFAmount& amount);
    // Each pointer may be null (not given); a given value may be absent (to be derived). Fills
    // what can be derived; false when the values contradict the cash identity or the multiplier
    // is not positive.
    bool validateShares(ORVFAmount* shares, ORVFAmount* price, ORVFAmount* multiplier, ORVFAmount* commission, ORVFAmount* amount) const;
    bool validatePriceMultiplier(ORVFAmount* multiplier) const;
    orv::Decimal defaultPriceMultipier() const;
    ORVFAmount pricePerSecurity() const;
    ORVFAmount displayPricePerShare() const;
    void setDisplayPricePerShare(const ORVFAmount& price);
    qint64 securityPriceType() const;

    // ---- Income and distribution ----
    std::optional<orv::Decimal> income() const override;
    void setIncome(const ORVFAmount& income);
    qint64 distributionType() const override;
    void setDistributionType(qint64 type);
    orv::Decimal transferAmount() const;
    orv::ManagedObjectRef incomeCategoryLineItem() const override;
    void setIncomeCategoryLineItem(const LineItemRef& lineItem);
    QString incomeCategoryLineItemID() const { return stringAt(IncomeCategoryLineItemIDSlot); }

    // ---- What the owning line item shows ----
    orv::Decimal accountAmount() const override;
    orv::Decimal transactionAmount() const override;
    orv::Decimal amount() const override { return amountValue().value_or(orv::Decimal()); }
    bool hasSecurityData() const override { return true; }
    bool secuirtyDataLocksLineItemAmounts() const override { return hasSecurityData(); }

    bool canVaryShares() const;
    bool canVaryAmount() const;
    bool canVaryPricePerShare() const { return canVaryAmount(); }
    bool canVaryCommission() const { return canVaryAmount(); }
    bool amountMatchesIncome() const;

    // ---- Lots and cost basis ----
    qint64 costBasisMethod() const;
    void setCostBasisMethod(qint64 method);
    // Records where this item closes, by their opening item's line item order.
    QList<LotRef> securityOpeningLots() const;
    // Records where this item opens, by their closing item's line item order.
    QList<LotRef> securityClosingLots() const;
    void setSecurityOpeningLotsSecuirtyLineItmes(const QList<ItemRef>& openingItems, const QList<orv::Decimal>& shareCounts);
    void clearSecurityLotRecords();

    // Key-value access to the effective trade values ("shares", "pricePerShare",
    // "displayPricePerShare" (a bond's in percent of par), "commission",
    // "amount", "priceMultiplier", "income", "distributionType", "costBasisMethod", "security",
    // "incomeCategoryLineItem"), as editors and bindings reach them; writes go through the setters.
    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;

    void updateFromTransaction() override;
    void copySecurityDataTo(ORVCAccountingSecurityLineItemData& other) const override;

    // The transaction's base type; 0 without transaction or type.
    qint64 transactionBaseType() const;
    // The effective trade values (shares, price per share, amount, income, distribution type, cost
    // basis method) for a base type the caller has read already: what each accessor answers for
    // the transaction's own type, without going through the line item, transaction and type again.
    ORVCAccountingSecurityEffectiveFields effectiveFieldsForBaseType(qint64 baseType) const;

private:
    ItemRef self() const;
    std::shared_ptr<const orv::DecimalBehavior> roundingBehavior() const;
    // The effective fields for a known base type (and distribution): each reading of the base
    // type goes through the line item, its transaction and its type.
    qint64 distributionTypeForBaseType(qint64 type) const;
    ORVFAmount incomeForBaseType(qint64 type) const;
    ORVFAmount amountValueForBaseType(qint64 type, qint64 distribution) const;
    void storeDecimal(int slot, const ORVFAmount& value);
    void storeInteger(int slot, const std::optional<qint64>& value);
    void updateOwningLineItem() const;
    void findIncomeCategoryLineItem();
};

using ORVCAccountingSecurityLineItemRef = std::shared_ptr<ORVCAccountingSecurityLineItem>;
