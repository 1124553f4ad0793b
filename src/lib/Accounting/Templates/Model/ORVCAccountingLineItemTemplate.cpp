#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/NSManagedObject_ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingModelValues.h"
#include "Accounting/Templates/Model/ORVCAccountingTemplateModelSupport.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/predicate/Predicate.h"
#include "platform/store/ManagedObjectContext.h"

namespace {

using LineItemTemplate = ORVCAccountingLineItemTemplate;
constexpr ORVCAccountingStoredKey lineItemTemplateKeys[] = {
    {LineItemTemplate::AccountIDSlot, u"pAccountID", orv::BoundKeyKind::String, u"accountID"},
    {LineItemTemplate::MemoSlot, u"pMemo", orv::BoundKeyKind::String, u"memo"},
    {LineItemTemplate::TransactionAmountSlot, u"pTransactionAmount", orv::BoundKeyKind::Decimal, u"transactionAmount"},
    {LineItemTemplate::FixedAmountSlot, u"pFixedAmount", orv::BoundKeyKind::Boolean, u"fixedAmount"},
    {LineItemTemplate::CreationTimeSlot, u"pCreationTime", orv::BoundKeyKind::Date, u"creationTime"},
    {LineItemTemplate::TransactionTemplateSlot, u"pTransactionTemplate", orv::BoundKeyKind::ToOne, u"transactionTemplate"},
};
static_assert(orvcStoredKeysFollowSlots(lineItemTemplateKeys, ORVCAccountingManagedObject::SlotCount, LineItemTemplate::SlotCount));

constexpr ORVCAccountingDependentKey lineItemTemplateDependentKeys[] = {
    {u"account", u"pAccountID"},
    {u"increasedBalanceAmount", u"transactionAmount"},
    {u"decreasedBalanceAmount", u"transactionAmount"},
};

} // namespace

const ORVCAccountingEntityKeys& ORVCAccountingLineItemTemplate::classEntityKeys()
{
    static const ORVCAccountingEntityKeys keys(nullptr, lineItemTemplateKeys, lineItemTemplateDependentKeys);
    return keys;
}

const ORVCAccountingStampSlots& ORVCAccountingLineItemTemplate::stampSlots() const
{
    static constexpr ORVCAccountingStampSlots trio{
        .creationTime = CreationTimeSlot,
        .creationClock = &orvcRisingCreationNow,
    };
    return trio;
}

void ORVCAccountingLineItemTemplate::awakeFromInsert()
{
    ORVCAccountingManagedObject::awakeFromInsert();
    storeValue(TransactionAmountSlot, QVariant::fromValue(orv::Decimal()));
    markAsCreated();
}

bool ORVCAccountingLineItemTemplate::setAccountID(const QString& accountID, orv::Error* error)
{
    if (orvcTemplateSameString(storedValueAt(AccountIDSlot), accountID.isNull() ? QVariant() : QVariant(accountID)))
        return true;
    return setStampedValueAt(AccountIDSlot, accountID.isNull() ? QVariant() : QVariant(accountID), error);
}

std::shared_ptr<ORVCAccountingAccountBase> ORVCAccountingLineItemTemplate::account() const
{
    const QString id = accountID();
    if (id.isEmpty())
        return nullptr;
    const auto context = accountingContext(*this);
    if (!context)
        return nullptr;
    if (auto primary = context->primaryAccountForId(id))
        return primary;
    return context->categoryForId(id);
}

bool ORVCAccountingLineItemTemplate::setAccount(const std::shared_ptr<ORVCAccountingAccountBase>& account, orv::Error* error)
{
    return setAccountID(account ? account->uniqueId() : QString(), error);
}

bool ORVCAccountingLineItemTemplate::setMemo(const QString& memo, orv::Error* error)
{
    return setStampedValueAt(MemoSlot, memo.isNull() ? QVariant() : QVariant(memo), error);
}

bool ORVCAccountingLineItemTemplate::setTransactionAmount(const std::optional<orv::Decimal>& amount, orv::Error* error)
{
    if (!setStoredValueAt(TransactionAmountSlot, QVariant::fromValue(amount.value_or(orv::Decimal())), error))
        return false;
    markAsModified();
    if (const auto owner = transactionTemplate())
        owner->recalculateTransactionAmount();
    return true;
}

std::optional<orv::Decimal> ORVCAccountingLineItemTemplate::increasedBalanceAmount() const
{
    const auto amount = transactionAmount();
    return amount && amount->sign() > 0 ? amount : std::nullopt;
}

std::optional<orv::Decimal> ORVCAccountingLineItemTemplate::decreasedBalanceAmount() const
{
    const auto amount = transactionAmount();
    return amount && amount->sign() < 0 ? std::optional<orv::Decimal>(amount->negated()) : std::nullopt;
}

bool ORVCAccountingLineItemTemplate::setIncreasedBalanceAmount(const std::optional<orv::Decimal>& amount, orv::Error* error)
{
    return setTransactionAmount(amount, error);
}

bool ORVCAccountingLineItemTemplate::setDecreasedBalanceAmount(const std::optional<orv::Decimal>& amount, orv::Error* error)
{
    return setTransactionAmount(orvcTemplateNegated(amount), error);
}

bool ORVCAccountingLineItemTemplate::validateDecreasedBalanceAmount(std::optional<orv::Decimal>&, orv::Error*) const
{
    // The amount validation accepts every value, so the negation comes back unchanged.
    return true;
}

bool ORVCAccountingLineItemTemplate::setFixedAmount(bool fixed, orv::Error* error)
{
    return setStampedValueAt(FixedAmountSlot, fixed, error);
}

std::shared_ptr<ORVCAccountingTransactionTemplate> ORVCAccountingLineItemTemplate::transactionTemplate() const
{
    return objectAt<ORVCAccountingTransactionTemplate>(TransactionTemplateSlot);
}

bool ORVCAccountingLineItemTemplate::setTransactionTemplate(const std::shared_ptr<ORVCAccountingTransactionTemplate>& transactionTemplate,
                                                            orv::Error* error)
{
    return setObjectAt(TransactionTemplateSlot, transactionTemplate, error);
}

bool ORVCAccountingLineItemTemplate::isFunctionallyEquivalentToLineItemTemplate(const ORVCAccountingLineItemTemplate& other) const
{
    return orvcTemplateSameString(storedValueAt(AccountIDSlot), other.storedValueAt(AccountIDSlot))
        && orvcTemplateSameString(storedValueAt(MemoSlot), other.storedValueAt(MemoSlot))
        && orvcTemplateSameNumber(storedValueAt(TransactionAmountSlot), other.storedValueAt(TransactionAmountSlot))
        && orvcTemplateSameNumber(storedValueAt(FixedAmountSlot), other.storedValueAt(FixedAmountSlot));
}

void ORVCAccountingLineItemTemplate::makeFunctionallyEquivalentToLineItemTemplate(const ORVCAccountingLineItemTemplate& other)
{
    for (const int slot : {int(AccountIDSlot), int(MemoSlot), int(TransactionAmountSlot), int(FixedAmountSlot)})
        storeValue(slot, other.storedValueAt(slot));
}

void ORVCAccountingLineItemTemplate::markAsModified()
{
    if (const auto owner = transactionTemplate())
        owner->markAsModified();
}

QVariant ORVCAccountingLineItemTemplate::valueForKey(const QString& key) const
{
    if (key == QStringLiteral("account"))
        return orv::variantFromObject(account());
    if (key == QStringLiteral("increasedBalanceAmount"))
        return orvcVariant(increasedBalanceAmount());
    if (key == QStringLiteral("decreasedBalanceAmount"))
        return orvcVariant(decreasedBalanceAmount());
    return ORVCAccountingManagedObject::valueForKey(key);
}

std::optional<QSet<QString>>
ORVCAccountingLineItemTemplate::accountIDsUsedByTemplatesInManagedObjectContext(orv::ManagedObjectContext& context)
{
    const auto objects = orvcExecuteFetchRequest(context, orv::FetchRequest(EntityName));
    if (!objects)
        return std::nullopt;
    QSet<QString> ids;
    for (const auto& object : *objects)
        if (const auto item = std::dynamic_pointer_cast<ORVCAccountingLineItemTemplate>(object))
            ids.insert(item->accountID().isNull() ? QString(QLatin1String("")) : item->accountID());
    return ids;
}

void ORVCAccountingLineItemTemplate::clearLineItemTemplateAccountsWithAccountID(const QString& accountID,
                                                                                orv::ManagedObjectContext& context)
{
    orv::FetchRequest request(EntityName);
    request.setPredicate(*orv::Predicate::predicateWithFormat(QStringLiteral("pAccountID == %@"), {accountID}));
    const auto objects = orvcExecuteFetchRequest(context, request);
    if (!objects)
        return;
    for (const auto& object : *objects)
        if (const auto item = std::dynamic_pointer_cast<ORVCAccountingLineItemTemplate>(object)) {
            orv::Error failure;
            if (!item->setAccountID(QString(), &failure))
                ORVFLog("Could not clear the account of a line-item template: %1", orvcTemplateFailureSummary(failure));
        }
}
