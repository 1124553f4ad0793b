#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"

#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingCurrencyRounding.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLot.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityTradeFields.h"
#include "Accounting/Investments/Securities/ORVCInvestmentsLocalized.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/store/ManagedObjectContext.h"

#include <QSet>
#include <algorithm>

namespace {

using Item = ORVCAccountingSecurityLineItem;
namespace Flags = ORVCAccountingBaseTypeFlags;

constexpr ORVCAccountingStoredKey securityLineItemKeys[] = {
    {Item::LineItemSlot, u"pLineItem", orv::BoundKeyKind::ToOne, u"lineItem"},
    {Item::SecuritySlot, u"pSecurity", orv::BoundKeyKind::ToOne, u"security"},
    {Item::SharesSlot, u"pShares", orv::BoundKeyKind::Decimal, nullptr},
    {Item::PricePerShareSlot, u"pPricePerShare", orv::BoundKeyKind::Decimal, nullptr},
    {Item::PriceMultiplierSlot, u"pPriceMultiplier", orv::BoundKeyKind::Decimal, nullptr},
    {Item::CommissionSlot, u"pCommission", orv::BoundKeyKind::Decimal, nullptr},
    {Item::AmountSlot, u"pAmount", orv::BoundKeyKind::Decimal, nullptr},
    {Item::IncomeSlot, u"pIncome", orv::BoundKeyKind::Decimal, nullptr},
    {Item::IncomeCategoryLineItemIDSlot, u"pIncomeCategoryLineItemID", orv::BoundKeyKind::String, nullptr},
    {Item::DistributionTypeSlot, u"pDistributionType", orv::BoundKeyKind::Integer, nullptr},
    {Item::CostBasisMethodSlot, u"pCostBasisMethod", orv::BoundKeyKind::Integer, nullptr},
    {Item::SecurityOpeningLotsSlot, u"pSecurityOpeningLots", orv::BoundKeyKind::ToMany, nullptr},
    {Item::SecurityClosingLotsSlot, u"pSecurityClosingLots", orv::BoundKeyKind::ToMany, nullptr},
};
static_assert(orvcStoredKeysFollowSlots(securityLineItemKeys, ORVCAccountingManagedObject::SlotCount, Item::SlotCount));

constexpr ORVCAccountingDependentKey securityLineItemDependentKeys[] = {
    {u"amount", u"pAmount"},
    {u"amount", u"pDistributionType"},
    {u"amount", u"pLineItem.pTransaction.pTransactionType"},
    {u"shares", u"pShares"},
    {u"shares", u"pDistributionType"},
    {u"shares", u"pLineItem.pTransaction.pTransactionType"},
    {u"pricePerShare", u"pPricePerShare"},
    {u"pricePerShare", u"pDistributionType"},
    {u"pricePerShare", u"pLineItem.pTransaction.pTransactionType"},
    {u"commission", u"pCommission"},
    {u"commission", u"pDistributionType"},
    {u"commission", u"pLineItem.pTransaction.pTransactionType"},
    {u"income", u"pIncome"},
    {u"income", u"pLineItem.pTransaction.pTransactionType"},
    {u"distributionType", u"pDistributionType"},
    {u"distributionType", u"pLineItem.pTransaction.pTransactionType"},
    {u"costBasisMethod", u"pCostBasisMethod"},
    {u"costBasisMethod", u"pLineItem.pTransaction.pTransactionType"},
    {u"priceMultiplier", u"pPriceMultiplier"},
    {u"pricePerSecurity", u"pPricePerShare"},
    {u"pricePerSecurity", u"pPriceMultiplier"},
    {u"securityPriceType", u"pSecurity.pType"},
    {u"securityPriceType", u"pPriceMultiplier"},
    {u"displayPricePerShare", u"pricePerShare"},
    {u"displayPricePerShare", u"pSecurity.pType"},
};

int securityLineItemSign(const ORVFAmount& value)
{
    return value ? value->sign() : 0;
}

ORVFAmount securityLineItemRounded(const ORVFAmount& value, const orv::DecimalBehavior* behavior)
{
    if (!value)
        return std::nullopt;
    return behavior ? value->rounded(behavior) : *value;
}

// a − b, then rounded; absent when either is.
ORVFAmount securityLineItemDifference(const ORVFAmount& a, const ORVFAmount& b, const orv::DecimalBehavior* behavior)
{
    if (!a || !b)
        return std::nullopt;
    return securityLineItemRounded(*a - *b, behavior);
}

// shares × (price × multiplier), rounded; absent when any is.
ORVFAmount securityLineItemValue(const ORVFAmount& shares, const ORVFAmount& price, const ORVFAmount& multiplier,
                                 const orv::DecimalBehavior* behavior)
{
    if (!shares || !price || !multiplier)
        return std::nullopt;
    return securityLineItemRounded(*shares * (*price * *multiplier), behavior);
}

// Two line items in the account order: date, intra-day index, creation time.
bool securityLineItemOrderedBefore(const ORVCAccountingLineItemRef& a, const ORVCAccountingLineItemRef& b)
{
    if (!a || !b)
        return bool(b) && !a;
    const auto ta = a->transaction();
    const auto tb = b->transaction();
    const auto da = ta ? ta->date() : std::nullopt;
    const auto db = tb ? tb->date() : std::nullopt;
    if (da != db)
        return !da || (db && *da < *db);
    if (a->intraDaySortIndex() != b->intraDaySortIndex())
        return a->intraDaySortIndex() < b->intraDaySortIndex();
    const auto ca = a->creationTime();
    const auto cb = b->creationTime();
    if (ca != cb)
        return !ca || (cb && *ca < *cb);
    return false;
}

QList<ORVCAccountingSecurityLotRef> securityLineItemLots(const QList<orv::ManagedObjectRef>& objects)
{
    QList<ORVCAccountingSecurityLotRef> lots;
    for (const auto& object : objects)
        if (auto lot = std::dynamic_pointer_cast<ORVCAccountingSecurityLot>(object))
            lots.append(std::move(lot));
    return lots;
}

} // namespace

const ORVCAccountingEntityKeys& ORVCAccountingSecurityLineItem::classEntityKeys()
{
    static const ORVCAccountingEntityKeys keys(nullptr, securityLineItemKeys, securityLineItemDependentKeys);
    return keys;
}

void ORVCAccountingSecurityLineItem::awakeFromInsert()
{
    ORVCAccountingManagedObject::awakeFromInsert();
    storeInteger(DistributionTypeSlot, DistributionCash);
}

ORVCAccountingSecurityLineItem::ItemRef ORVCAccountingSecurityLineItem::self() const
{
    return std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(const_cast<ORVCAccountingSecurityLineItem*>(this)->shared_from_this());
}

ORVCAccountingSecurityLineItem::ItemRef
ORVCAccountingSecurityLineItem::insertNewSecurityLineItemForLineItem(const LineItemRef& lineItem,
                                                                     const std::shared_ptr<orv::ManagedObjectContext>& context)
{
    orv::Error failure;
    auto item = std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(insertNewObjectForEntityForName(EntityName, context, &failure));
    if (!item) {
        ORVFLog("Could not insert a security line item: %1", failure.debugDescription());
        return nullptr;
    }
    if (!item->setObjectAt(LineItemSlot, lineItem, &failure))
        ORVFLog("Could not link a security line item: %1", failure.debugDescription());
    return item;
}

QString ORVCAccountingSecurityLineItem::nameForSecurityDistributionType(qint64 type)
{
    switch (type) {
    case DistributionCash:
        return orvcInvestmentsLocalized("Cash");
    case DistributionTransfer:
        return orvcInvestmentsLocalized("Transfer");
    case DistributionReinvest:
        return orvcInvestmentsLocalized("Reinvest");
    default:
        return orvcInvestmentsLocalized("Unknown");
    }
}

ORVCAccountingSecurityLineItem::LineItemRef ORVCAccountingSecurityLineItem::lineItem() const
{
    return objectAt<ORVCAccountingLineItem>(LineItemSlot);
}

std::shared_ptr<ORVCAccountingSecurity> ORVCAccountingSecurityLineItem::security() const
{
    return objectAt<ORVCAccountingSecurity>(SecuritySlot);
}

void ORVCAccountingSecurityLineItem::setSecurity(const std::shared_ptr<ORVCAccountingSecurity>& security)
{
    if (security == this->security())
        return;
    orv::Error failure;
    if (!setObjectAt(SecuritySlot, security, &failure)) {
        ORVFLog("Could not set the security of a security line item: %1", failure.debugDescription());
        return;
    }
    clearSecurityLotRecords();
    if (const auto owner = lineItem())
        owner->markAsModified();
}

qint64 ORVCAccountingSecurityLineItem::transactionBaseType() const
{
    const auto owner = lineItem();
    const auto transaction = owner ? owner->transaction() : nullptr;
    const auto type = transaction ? transaction->transactionType() : nullptr;
    return type ? type->baseType() : 0;
}

std::shared_ptr<const orv::DecimalBehavior> ORVCAccountingSecurityLineItem::roundingBehavior() const
{
    const auto owner = lineItem();
    return owner ? orvcRoundingBehavior(owner->accountCurrency()) : nullptr;
}

void ORVCAccountingSecurityLineItem::storeDecimal(int slot, const ORVFAmount& value)
{
    orv::Error failure;
    if (!setStoredValueAt(slot, value ? QVariant::fromValue(*value) : QVariant(), &failure))
        ORVFLog("Could not store a security line item value: %1", failure.debugDescription());
}

void ORVCAccountingSecurityLineItem::storeInteger(int slot, const std::optional<qint64>& value)
{
    orv::Error failure;
    if (!setStoredValueAt(slot, value ? QVariant(*value) : QVariant(), &failure))
        ORVFLog("Could not store a security line item value: %1", failure.debugDescription());
}

void ORVCAccountingSecurityLineItem::updateOwningLineItem() const
{
    if (const auto owner = lineItem())
        owner->updateAmountsFromSecurityLineItem();
}

// ---- Capabilities ----

bool ORVCAccountingSecurityLineItem::canVaryShares() const
{
    const qint64 type = transactionBaseType();
    return orvcSecuritySharesVaryForBaseType(type, distributionTypeForBaseType(type));
}

bool ORVCAccountingSecurityLineItem::canVaryAmount() const
{
    const qint64 type = transactionBaseType();
    return orvcSecurityAmountVariesForBaseType(type, distributionTypeForBaseType(type));
}

bool ORVCAccountingSecurityLineItem::amountMatchesIncome() const
{
    return Flags::securityIncomeTransactionType(transactionBaseType()) && distributionType() == DistributionReinvest;
}

// ---- Effective fields ----

ORVCAccountingSecurityEffectiveFields ORVCAccountingSecurityLineItem::effectiveFieldsForBaseType(qint64 baseType) const
{
    ORVCAccountingSecurityStoredFields stored;
    stored.shares = decimalAt(SharesSlot);
    stored.pricePerShare = decimalAt(PricePerShareSlot);
    stored.amount = decimalAt(AmountSlot);
    stored.income = decimalAt(IncomeSlot);
    stored.distributionType = integerAt(DistributionTypeSlot).value_or(0);
    stored.costBasisMethod = integerAt(CostBasisMethodSlot).value_or(0);
    return orvcSecurityEffectiveFields(baseType, stored);
}

ORVFAmount ORVCAccountingSecurityLineItem::shares() const
{
    return canVaryShares() ? decimalAt(SharesSlot) : std::nullopt;
}

ORVFAmount ORVCAccountingSecurityLineItem::pricePerShare() const
{
    return canVaryPricePerShare() ? decimalAt(PricePerShareSlot) : std::nullopt;
}

ORVFAmount ORVCAccountingSecurityLineItem::commission() const
{
    return canVaryCommission() ? decimalAt(CommissionSlot) : std::nullopt;
}

ORVFAmount ORVCAccountingSecurityLineItem::amountValue() const
{
    const qint64 type = transactionBaseType();
    return amountValueForBaseType(type, distributionTypeForBaseType(type));
}

ORVFAmount ORVCAccountingSecurityLineItem::amountValueForBaseType(qint64 type, qint64 distribution) const
{
    return orvcSecurityAmountForBaseType(type, distribution, decimalAt(AmountSlot), decimalAt(IncomeSlot));
}

orv::Decimal ORVCAccountingSecurityLineItem::priceMultiplier() const
{
    const auto stored = decimalAt(PriceMultiplierSlot);
    return stored && stored->sign() > 0 ? *stored : orv::Decimal(1);
}

std::optional<orv::Decimal> ORVCAccountingSecurityLineItem::income() const
{
    return incomeForBaseType(transactionBaseType());
}

ORVFAmount ORVCAccountingSecurityLineItem::incomeForBaseType(qint64 type) const
{
    return orvcSecurityIncomeForBaseType(type, decimalAt(IncomeSlot));
}

qint64 ORVCAccountingSecurityLineItem::distributionType() const
{
    return distributionTypeForBaseType(transactionBaseType());
}

qint64 ORVCAccountingSecurityLineItem::distributionTypeForBaseType(qint64 type) const
{
    return orvcSecurityDistributionTypeForBaseType(type, integerAt(DistributionTypeSlot).value_or(0));
}

qint64 ORVCAccountingSecurityLineItem::costBasisMethod() const
{
    return orvcSecurityCostBasisMethodForBaseType(transactionBaseType(), integerAt(CostBasisMethodSlot).value_or(0));
}

// ---- The rules over stored values ----

qint64 orvcSecurityDistributionTypeForBaseType(qint64 type, qint64 stored)
{
    if (stored == Item::DistributionReinvest)
        return Flags::canReinvestSecurityValue(type) ? Item::DistributionReinvest : Item::DistributionCash;
    if (stored == Item::DistributionTransfer)
        return Flags::canTransferSecurityValue(type) ? Item::DistributionTransfer : Item::DistributionCash;
    if (stored != 0)
        return stored;
    return Flags::securityAdjustmentTransactionType(type) ? Item::DistributionNone : Item::DistributionCash;
}

bool orvcSecuritySharesVaryForBaseType(qint64 type, qint64 distribution)
{
    return !Flags::securityIncomeTransactionType(type) || distribution == Item::DistributionReinvest;
}

ORVFAmount orvcSecurityIncomeForBaseType(qint64 type, const ORVFAmount& storedIncome)
{
    return Flags::securityIncomeTransactionType(type) ? storedIncome : std::nullopt;
}

bool orvcSecurityAmountVariesForBaseType(qint64 type, qint64 distribution)
{
    if (Flags::securityExchangeTransactionType(type) || Flags::movesSecurityPosition(type))
        return true;
    return Flags::securityIncomeTransactionType(type) && distribution == Item::DistributionReinvest;
}

ORVFAmount orvcSecurityAmountForBaseType(qint64 type, qint64 distribution, const ORVFAmount& storedAmount, const ORVFAmount& storedIncome)
{
    // As canVaryAmount() and amountMatchesIncome() decide, for the type and distribution given.
    if (!orvcSecurityAmountVariesForBaseType(type, distribution))
        return std::nullopt;
    if (Flags::securityIncomeTransactionType(type) && distribution == Item::DistributionReinvest)
        return orvfDecimalNumberByNegatingNumber(orvcSecurityIncomeForBaseType(type, storedIncome));
    return storedAmount;
}

qint64 orvcSecurityCostBasisMethodForBaseType(qint64 type, qint64 stored)
{
    return Flags::closesSecurityPosition(type) ? stored : 0;
}

ORVCAccountingSecurityEffectiveFields orvcSecurityEffectiveFields(qint64 type, const ORVCAccountingSecurityStoredFields& stored)
{
    ORVCAccountingSecurityEffectiveFields fields;
    fields.distributionType = orvcSecurityDistributionTypeForBaseType(type, stored.distributionType);
    fields.shares = orvcSecuritySharesVaryForBaseType(type, fields.distributionType) ? stored.shares : std::nullopt;
    fields.pricePerShare = orvcSecurityAmountVariesForBaseType(type, fields.distributionType) ? stored.pricePerShare : std::nullopt;
    fields.amount = orvcSecurityAmountForBaseType(type, fields.distributionType, stored.amount, stored.income);
    fields.income = orvcSecurityIncomeForBaseType(type, stored.income);
    fields.costBasisMethod = orvcSecurityCostBasisMethodForBaseType(type, stored.costBasisMethod);
    return fields;
}

orv::Decimal ORVCAccountingSecurityLineItem::defaultPriceMultipier() const
{
    if (const auto stored = decimalAt(PriceMultiplierSlot))
        return *stored;
    if (const auto owned = security())
        return owned->perSharePriceMultipler();
    return orv::Decimal(1);
}

ORVFAmount ORVCAccountingSecurityLineItem::pricePerSecurity() const
{
    const auto price = pricePerShare();
    if (!price)
        return std::nullopt;
    return securityLineItemRounded(*price * priceMultiplier(), roundingBehavior().get());
}

ORVFAmount ORVCAccountingSecurityLineItem::displayPricePerShare() const
{
    const auto owned = security();
    return owned ? owned->displayPriceForSecurityPrice(pricePerShare()) : pricePerShare();
}

void ORVCAccountingSecurityLineItem::setDisplayPricePerShare(const ORVFAmount& price)
{
    const auto owned = security();
    setPricePerShare(owned ? owned->securityPriceForDisplayPrice(price) : price);
}

qint64 ORVCAccountingSecurityLineItem::securityPriceType() const
{
    if (const auto owned = security()) {
        if (owned->securityType() == ORVCAccountingSecurity::BondType)
            return BondPrice;
        if (owned->securityType() == ORVCAccountingSecurity::StockOptionType)
            return OptionPrice;
    }
    const orv::Decimal multiplier = priceMultiplier();
    if (multiplier == orv::Decimal(1))
        return SimplePrice;
    return multiplier < orv::Decimal(1000) ? OptionPrice : BondPrice;
}

// ---- Setters ----

void ORVCAccountingSecurityLineItem::setShares(const ORVFAmount& shares)
{
    if (!canVaryShares())
        return storeDecimal(SharesSlot, std::nullopt);
    setShares(shares.value_or(orv::Decimal()), std::nullopt, std::nullopt, std::nullopt, std::nullopt);
}

void ORVCAccountingSecurityLineItem::setPricePerShare(const ORVFAmount& price)
{
    if (!canVaryPricePerShare())
        return storeDecimal(PricePerShareSlot, std::nullopt);
    setShares(std::nullopt, price.value_or(orv::Decimal()), priceMultiplier(), std::nullopt, std::nullopt);
}

void ORVCAccountingSecurityLineItem::setCommission(const ORVFAmount& commission)
{
    if (!canVaryCommission())
        return storeDecimal(CommissionSlot, std::nullopt);
    setShares(std::nullopt, std::nullopt, std::nullopt, commission.value_or(orv::Decimal()), std::nullopt);
}

void ORVCAccountingSecurityLineItem::setAmount(const ORVFAmount& amount)
{
    if (!canVaryAmount())
        return storeDecimal(AmountSlot, std::nullopt);
    const ORVFAmount value = amountMatchesIncome() ? orvfDecimalNumberByNegatingNumber(income()) : amount;
    setShares(std::nullopt, std::nullopt, std::nullopt, std::nullopt, value.value_or(orv::Decimal()));
}

void ORVCAccountingSecurityLineItem::setPriceMultiplier(const ORVFAmount& multiplier)
{
    setShares(std::nullopt, std::nullopt, multiplier, std::nullopt, std::nullopt);
}

void ORVCAccountingSecurityLineItem::setShares(const ORVFAmount& shares, const ORVFAmount& price, const ORVFAmount& multiplier,
                                               const ORVFAmount& commission, const ORVFAmount& amount)
{
    // A value that is not a number changes nothing (the keyed setter reports it).
    for (const ORVFAmount& given : {shares, price, multiplier, commission, amount})
        if (given && given->isNaN())
            return;
    ORVFAmount s = shares, p = price, m = multiplier, f = commission, a = amount;
    if (!validateShares(&s, &p, &m, &f, &a))
        return;
    storeDecimal(PricePerShareSlot, p);
    storeDecimal(PriceMultiplierSlot, m);
    storeDecimal(SharesSlot, s);
    storeDecimal(CommissionSlot, f);
    storeDecimal(AmountSlot, a);
    updateOwningLineItem();
}

bool ORVCAccountingSecurityLineItem::validatePriceMultiplier(ORVFAmount* multiplier) const
{
    if (!multiplier)
        return false;
    if (!*multiplier)
        *multiplier = priceMultiplier();
    return (*multiplier)->sign() > 0;
}

bool ORVCAccountingSecurityLineItem::validateShares(ORVFAmount* sharesRef, ORVFAmount* priceRef, ORVFAmount* multiplierRef,
                                                    ORVFAmount* commissionRef, ORVFAmount* amountRef) const
{
    if (multiplierRef && !validatePriceMultiplier(multiplierRef))
        return false;
    const auto rounding = roundingBehavior();
    const auto* behavior = rounding.get();
    ORVFAmount s = sharesRef ? *sharesRef : std::nullopt;
    ORVFAmount p = priceRef ? *priceRef : std::nullopt;
    ORVFAmount m = multiplierRef ? *multiplierRef : std::nullopt;
    ORVFAmount f = commissionRef ? *commissionRef : std::nullopt;
    ORVFAmount a = amountRef ? *amountRef : std::nullopt;
    bool commissionDefaulted = false;
    const auto commissionOrStored = [&] {
        if (f)
            return;
        f = decimalAt(CommissionSlot);
        if (!f) {
            f = orv::Decimal();
            commissionDefaulted = true;
        }
    };
    const auto multiplierOrDefault = [&] {
        if (!m)
            m = defaultPriceMultipier();
    };
    // Division by a zero divisor leaves the derived value absent.
    const auto divided = [](const ORVFAmount& x, const ORVFAmount& y) -> ORVFAmount {
        if (!x || !y || y->isZero())
            return std::nullopt;
        return *x / *y;
    };

    if (distributionType() == DistributionReinvest)
        a = orvfDecimalNumberByNegatingNumber(income());
    if (a) {
        a = securityLineItemRounded(a, behavior);
        const auto sharesOrCurrent = [&] {
            if (s)
                return;
            s = shares();
            if (s && securityLineItemSign(s) == securityLineItemSign(a))
                s = s->negated();
        };
        if (!p) {
            commissionOrStored();
            multiplierOrDefault();
            sharesOrCurrent();
            p = (s && !s->isZero()) ? orvfDecimalNumberByNegatingNumber(divided(divided(securityLineItemDifference(a, f, behavior), s), m))
                                    : pricePerShare();
        } else if (!f) {
            sharesOrCurrent();
            multiplierOrDefault();
            if (s)
                f = securityLineItemRounded(*a + *securityLineItemValue(s, p, m, behavior), behavior);
        } else if (!s) {
            multiplierOrDefault();
            s = orvfDecimalNumberByNegatingNumber(divided(securityLineItemDifference(a, f, behavior), *p * *m));
            if (p->isZero())
                s = std::nullopt;
        } else {
            multiplierOrDefault();
            const auto expected = securityLineItemDifference(f, securityLineItemValue(s, p, m, behavior), behavior);
            if (!expected || *expected != *a)
                return false;
        }
    } else {
        commissionOrStored();
        if (!s)
            s = shares();
        if (!p)
            p = pricePerShare();
        multiplierOrDefault();
        if (s && p) {
            a = securityLineItemDifference(f, securityLineItemValue(s, p, m, behavior), behavior);
        } else if (!s) {
            a = amountValue();
            if (p && a && !p->isZero())
                s = orvfDecimalNumberByNegatingNumber(divided(securityLineItemDifference(a, f, behavior), *p * *m));
        } else {
            a = amountValue();
            if (a && securityLineItemSign(a) == securityLineItemSign(s))
                a = a->negated();
            if (a && !s->isZero())
                p = orvfDecimalNumberByNegatingNumber(divided(divided(securityLineItemDifference(a, f, behavior), s), m));
        }
    }
    if (sharesRef)
        *sharesRef = s;
    if (priceRef)
        *priceRef = p;
    if (amountRef)
        *amountRef = a;
    if (multiplierRef)
        *multiplierRef = m;
    if (commissionRef && !commissionDefaulted)
        *commissionRef = f;
    return true;
}

void ORVCAccountingSecurityLineItem::setIncome(const ORVFAmount& income)
{
    if (income && income->isNaN())
        return;
    storeDecimal(IncomeSlot, Flags::securityIncomeTransactionType(transactionBaseType()) ? income : std::nullopt);
    updateOwningLineItem();
}

void ORVCAccountingSecurityLineItem::setDistributionType(qint64 value)
{
    const qint64 type = transactionBaseType();
    qint64 target = value;
    if (Flags::securityAdjustmentTransactionType(type)) {
        target = DistributionNone;
    } else if (value == DistributionReinvest) {
        target = Flags::canReinvestSecurityValue(type) ? DistributionReinvest : distributionType();
    } else if (value == DistributionTransfer) {
        target = Flags::canTransferSecurityValue(type) ? DistributionTransfer : distributionType();
    } else if (value == 0) {
        target = DistributionCash;
    }
    if (target == integerAt(DistributionTypeSlot).value_or(0))
        return;
    const auto owner = lineItem();
    const auto transaction = owner ? owner->transaction() : nullptr;
    if (transaction)
        transaction->willChangeValueForKey(QStringLiteral("isSplit"));
    storeInteger(DistributionTypeSlot, target);
    updateOwningLineItem();
    if (transaction)
        transaction->didChangeValueForKey(QStringLiteral("isSplit"));
}

orv::Decimal ORVCAccountingSecurityLineItem::transferAmount() const
{
    return distributionType() == DistributionTransfer ? income().value_or(orv::Decimal()) : orv::Decimal();
}

orv::Decimal ORVCAccountingSecurityLineItem::accountAmount() const
{
    // Only cash distributions reach the account, so no transferred value is taken off.
    const qint64 type = transactionBaseType();
    const qint64 distribution = distributionTypeForBaseType(type);
    if (distribution != DistributionCash)
        return {};
    const auto rounding = roundingBehavior();
    return orvcSecurityAccountAmountForBaseType(type, distribution, amountValueForBaseType(type, distribution), incomeForBaseType(type),
                                                rounding.get());
}

orv::Decimal orvcSecurityAccountAmountForBaseType(qint64 type, qint64 distribution, const ORVFAmount& amount, const ORVFAmount& income,
                                                  const orv::DecimalBehavior* rounding)
{
    if (distribution != Item::DistributionCash)
        return {};
    orv::Decimal total = (Flags::movesSecurityPosition(type) || !amount) ? orv::Decimal() : *amount;
    if (income)
        total = total.adding(*income, rounding);
    return total;
}

orv::Decimal ORVCAccountingSecurityLineItem::transactionAmount() const
{
    const ORVFAmount stored = amountValue();
    const orv::Decimal traded = (Flags::movesSecurityPosition(transactionBaseType()) || !stored) ? orv::Decimal() : *stored;
    return accountAmount().subtracting(traded, roundingBehavior().get());
}

// ---- Income category line item ----

orv::ManagedObjectRef ORVCAccountingSecurityLineItem::incomeCategoryLineItem() const
{
    // Resolved from the stored ID on every call: the ID is the truth, and undo or a merge that
    // changes it can never leave a stale reference behind.
    const QString id = incomeCategoryLineItemID();
    const auto owner = lineItem();
    const auto transaction = owner ? owner->transaction() : nullptr;
    if (id.isEmpty() || !transaction)
        return nullptr;
    auto found = transaction->lineItemForId(id);
    return found == owner ? nullptr : found;
}

void ORVCAccountingSecurityLineItem::setIncomeCategoryLineItem(const LineItemRef& categoryLineItem)
{
    const auto owner = lineItem();
    if (categoryLineItem) {
        if (categoryLineItem->managedObjectContext() != managedObjectContext())
            return;
        if (!owner || categoryLineItem->transaction() != owner->transaction())
            return;
    }
    const QString id = categoryLineItem ? categoryLineItem->uniqueID() : QString();
    if (id == incomeCategoryLineItemID())
        return;
    willChangeValueForKey(QStringLiteral("incomeCategoryLineItem"));
    orv::Error failure;
    if (!setStoredValueAt(IncomeCategoryLineItemIDSlot, id.isEmpty() ? QVariant() : QVariant(id), &failure))
        ORVFLog("Could not store the income category line item: %1", failure.debugDescription());
    didChangeValueForKey(QStringLiteral("incomeCategoryLineItem"));
}

void ORVCAccountingSecurityLineItem::findIncomeCategoryLineItem()
{
    const auto owner = lineItem();
    const auto transaction = owner ? owner->transaction() : nullptr;
    if (!transaction)
        return;
    if (incomeCategoryLineItem())
        return;
    const orv::Decimal target = income().value_or(orv::Decimal()).negated();
    LineItemRef chosen;
    std::optional<orv::Decimal> chosenDistance;
    for (const auto& sibling : owner->orderedSiblingLineItems()) {
        const auto account = sibling->account();
        if (account && account->accountKind() != ORVCAccountKindCategory)
            continue;
        const orv::Decimal amount = sibling->transactionAmount().value_or(orv::Decimal());
        if (amount == target) {
            chosen = sibling;
            break;
        }
        if (!amount.isZero() && amount.sign() != target.sign())
            continue;
        const orv::Decimal distance = (amount - target).absolute();
        if (!chosenDistance || distance < *chosenDistance) {
            chosen = sibling;
            chosenDistance = distance;
        }
    }
    if (!chosen && !target.isZero())
        chosen = transaction->insertNewLineItem();
    orv::Error failure;
    if (!setStoredValueAt(IncomeCategoryLineItemIDSlot, chosen ? QVariant(chosen->uniqueID()) : QVariant(), &failure))
        ORVFLog("Could not store the income category line item: %1", failure.debugDescription());
    setIncomeCategoryLineItem(chosen);
}

// ---- Lots ----

void ORVCAccountingSecurityLineItem::setCostBasisMethod(qint64 method)
{
    if (Flags::closesSecurityPosition(transactionBaseType())) {
        storeInteger(CostBasisMethodSlot, method);
        if (method != 3)
            setSecurityOpeningLotsSecuirtyLineItmes({}, {});
        return;
    }
    storeInteger(CostBasisMethodSlot, std::nullopt);
    setSecurityOpeningLotsSecuirtyLineItmes({}, {});
}

QList<ORVCAccountingSecurityLineItem::LotRef> ORVCAccountingSecurityLineItem::securityOpeningLots() const
{
    auto lots = securityLineItemLots(objectsAt(SecurityOpeningLotsSlot));
    std::stable_sort(lots.begin(), lots.end(), [](const LotRef& a, const LotRef& b) {
        const auto oa = a->openSecurityLineItem();
        const auto ob = b->openSecurityLineItem();
        return securityLineItemOrderedBefore(oa ? oa->lineItem() : nullptr, ob ? ob->lineItem() : nullptr);
    });
    return lots;
}

QList<ORVCAccountingSecurityLineItem::LotRef> ORVCAccountingSecurityLineItem::securityClosingLots() const
{
    auto lots = securityLineItemLots(objectsAt(SecurityClosingLotsSlot));
    std::stable_sort(lots.begin(), lots.end(), [](const LotRef& a, const LotRef& b) {
        const auto ca = a->closeSecurityLineItem();
        const auto cb = b->closeSecurityLineItem();
        return securityLineItemOrderedBefore(ca ? ca->lineItem() : nullptr, cb ? cb->lineItem() : nullptr);
    });
    return lots;
}

void ORVCAccountingSecurityLineItem::setSecurityOpeningLotsSecuirtyLineItmes(const QList<ItemRef>& openingItems,
                                                                             const QList<orv::Decimal>& shareCounts)
{
    ORVFSoftAssert(openingItems.size() == shareCounts.size(),
                   "scurityLineItems and shareCounts arrays must have the same number of values");
    if (openingItems.size() != shareCounts.size())
        return;
    const auto context = managedObjectContext();
    if (!context)
        return;
    const qsizetype count = openingItems.size();
    orv::Decimal remaining = shares().value_or(orv::Decimal());
    qsizetype i = 0;
    QList<LotRef> existing = securityLineItemLots(objectsAt(SecurityOpeningLotsSlot));
    QList<LotRef> reused;
    orv::Error failure;
    for (const auto& record : existing) {
        if (i >= count)
            break;
        const orv::Decimal wanted = shareCounts[i];
        const orv::Decimal used = wanted.sign() < 0 ? std::max(wanted, remaining) : std::min(wanted, remaining);
        if (!record->setShareCount(used, &failure) || !record->setOpenSecurityLineItem(openingItems[i], &failure))
            ORVFLog("Could not update a lot record: %1", failure.debugDescription());
        reused.append(record);
        ++i;
        if (used == remaining || (remaining - used).isZero())
            break;
        remaining = remaining - used;
    }
    if (i < count) {
        for (; i < count; ++i)
            if (!ORVCAccountingSecurityLot::insertSecuirtyLotFromOpeingSecurityLineItem(openingItems[i], self(), shareCounts[i], context,
                                                                                        &failure))
                ORVFLog("Could not insert a lot record: %1", failure.debugDescription());
    } else {
        for (const auto& record : existing)
            if (!reused.contains(record))
                context->deleteObject(record);
    }
    if (const auto owner = lineItem())
        owner->markAsModified();
}

void ORVCAccountingSecurityLineItem::clearSecurityLotRecords()
{
    const auto context = managedObjectContext();
    if (!context)
        return;
    for (const auto& record : securityOpeningLots())
        context->deleteObject(record);
    for (const auto& record : securityClosingLots())
        context->deleteObject(record);
}

// ---- Transaction type ----

void ORVCAccountingSecurityLineItem::updateFromTransaction()
{
    const auto owner = lineItem();
    const auto transaction = owner ? owner->transaction() : nullptr;
    if (transaction && transaction->isEditing())
        return;
    const qint64 type = transactionBaseType();
    const qint64 stored = integerAt(DistributionTypeSlot).value_or(0);
    if ((stored == DistributionTransfer && !Flags::canTransferSecurityValue(type))
        || (stored == DistributionReinvest && !Flags::canReinvestSecurityValue(type)))
        storeInteger(DistributionTypeSlot, DistributionCash);
    const qint64 method = integerAt(CostBasisMethodSlot).value_or(0);
    if (Flags::closesSecurityPosition(type) && method == 0)
        setCostBasisMethod(1);
    else if (!Flags::closesSecurityPosition(type) && method != 0)
        setCostBasisMethod(0);
    if (Flags::securityIncomeTransactionType(type)) {
        findIncomeCategoryLineItem();
        if (shares() && pricePerShare()) {
            setDistributionType(DistributionReinvest);
        } else if (distributionType() != DistributionReinvest) {
            setShares(std::nullopt);
            setPricePerShare(std::nullopt);
            setCommission(std::nullopt);
        }
        return;
    }
    setIncomeCategoryLineItem(nullptr);
}

void ORVCAccountingSecurityLineItem::copySecurityDataTo(ORVCAccountingSecurityLineItemData& other) const
{
    auto* target = dynamic_cast<ORVCAccountingSecurityLineItem*>(&other);
    if (!target)
        return;
    target->setSecurity(security());
    target->setDistributionType(integerAt(DistributionTypeSlot).value_or(0));
    target->setIncome(decimalAt(IncomeSlot));
    target->setShares(decimalAt(SharesSlot), decimalAt(PricePerShareSlot), decimalAt(PriceMultiplierSlot), decimalAt(CommissionSlot),
                      decimalAt(AmountSlot));
}

namespace {

QVariant securityLineItemAmountVariant(const ORVFAmount& amount)
{
    return amount ? QVariant::fromValue(*amount) : QVariant();
}

ORVFAmount securityLineItemAmountFromVariant(const QVariant& value)
{
    return value.isValid() && !value.isNull() && value.canConvert<orv::Decimal>() ? ORVFAmount(value.value<orv::Decimal>()) : std::nullopt;
}

} // namespace

QVariant ORVCAccountingSecurityLineItem::valueForKey(const QString& key) const
{
    if (key == u"shares")
        return securityLineItemAmountVariant(shares());
    if (key == u"pricePerShare")
        return securityLineItemAmountVariant(pricePerShare());
    if (key == u"displayPricePerShare")
        return securityLineItemAmountVariant(displayPricePerShare());
    if (key == u"commission")
        return securityLineItemAmountVariant(commission());
    if (key == u"amount")
        return securityLineItemAmountVariant(amountValue());
    if (key == u"priceMultiplier")
        return QVariant::fromValue(priceMultiplier());
    if (key == u"income")
        return securityLineItemAmountVariant(income());
    if (key == u"distributionType")
        return distributionType();
    if (key == u"costBasisMethod")
        return costBasisMethod();
    if (key == u"incomeCategoryLineItem")
        return orv::variantFromObject(incomeCategoryLineItem());
    return ORVCAccountingManagedObject::valueForKey(key);
}

bool ORVCAccountingSecurityLineItem::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    const ORVFAmount amount = securityLineItemAmountFromVariant(value);
    static const QSet<QString> amountKeys = {
        QStringLiteral("shares"),          QStringLiteral("pricePerShare"), QStringLiteral("commission"),          QStringLiteral("amount"),
        QStringLiteral("priceMultiplier"), QStringLiteral("income"),        QStringLiteral("displayPricePerShare")};
    if (amountKeys.contains(key) && (!orvcCheckNumber(value, key, error) || !orvcCheckNumber(amount, key, error)))
        return false;
    if (key == u"shares")
        setShares(amount);
    else if (key == u"pricePerShare")
        setPricePerShare(amount);
    else if (key == u"displayPricePerShare")
        setDisplayPricePerShare(amount);
    else if (key == u"commission")
        setCommission(amount);
    else if (key == u"amount")
        setAmount(amount);
    else if (key == u"priceMultiplier")
        setPriceMultiplier(amount);
    else if (key == u"income")
        setIncome(amount);
    else if (key == u"distributionType")
        setDistributionType(value.toLongLong());
    else if (key == u"costBasisMethod")
        setCostBasisMethod(value.toLongLong());
    else if (key == u"security")
        setSecurity(std::dynamic_pointer_cast<ORVCAccountingSecurity>(orv::objectFromVariant(value)));
    else if (key == u"incomeCategoryLineItem")
        setIncomeCategoryLineItem(std::dynamic_pointer_cast<ORVCAccountingLineItem>(orv::objectFromVariant(value)));
    else
        return ORVCAccountingManagedObject::setValueForKey(value, key, error);
    return true;
}
