#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_UniqueBankID.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"
#include "Accounting/Core/Errors/ORVAccountModelErrors.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingAccountRegisterEvents.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingSecurityLineItemData.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"
#include "platform/store/ManagedObjectContext.h"

#include <algorithm>

namespace {

using LineItem = ORVCAccountingLineItem;
constexpr ORVCAccountingStoredKey lineItemKeys[] = {
    {LineItem::UniqueIDSlot, u"pUniqueID", orv::BoundKeyKind::String, u"uniqueID"},
    {LineItem::CreationTimeSlot, u"pCreationTime", orv::BoundKeyKind::Date, u"creationTime"},
    {LineItem::TransactionSlot, u"pTransaction", orv::BoundKeyKind::ToOne, u"transaction"},
    {LineItem::AccountSlot, u"pAccount", orv::BoundKeyKind::ToOne, u"account"},
    {LineItem::TransactionAmountSlot, u"pTransactionAmount", orv::BoundKeyKind::Decimal, u"transactionAmount"},
    {LineItem::ExchangeRateSlot, u"pExchangeRate", orv::BoundKeyKind::Decimal, u"exchangeRate"},
    {LineItem::MemoSlot, u"pMemo", orv::BoundKeyKind::String, u"memo"},
    {LineItem::ClearedSlot, u"pCleared", orv::BoundKeyKind::Boolean, u"cleared"},
    {LineItem::StatementSlot, u"pStatement", orv::BoundKeyKind::ToOne, u"statement"},
    {LineItem::RunningBalanceSlot, u"pRunningBalance", orv::BoundKeyKind::Decimal, u"runningBalance"},
    {LineItem::IntraDaySortIndexSlot, u"pIntraDaySortIndex", orv::BoundKeyKind::Integer, u"intraDaySortIndex"},
    {LineItem::SecurityLineItemSlot, u"pSecurityLineItem", orv::BoundKeyKind::ToOne, u"securityLineItem"},
    {LineItem::SourcesSlot, u"pSources", orv::BoundKeyKind::ToMany, nullptr},
    {LineItem::TagsSlot, u"pTags", orv::BoundKeyKind::ToMany, u"tags"},
};
static_assert(orvcStoredKeysFollowSlots(lineItemKeys, ORVCAccountingManagedObject::SlotCount, LineItem::SlotCount));

constexpr ORVCAccountingDependentKey lineItemDependentKeys[] = {
    {u"orderedValidDestinationAccounts", u"pTransaction.lineItems"},
    {u"reconciledState", u"pStatement"},
    {u"reconciledState", u"pCleared"},
    {u"accountCurrency", u"pAccount.currency"},
    {u"accountCurrency", u"pTransaction.pCurrency"},
    {u"accountAmount", u"pTransactionAmount"},
    {u"accountAmount", u"pExchangeRate"},
    {u"accountAmount", u"pSecurityLineItem.accountAmount"},
    {u"accountValueAmount", u"pTransactionAmount"},
    {u"accountValueAmount", u"pExchangeRate"},
    {u"accountValueAmount", u"pSecurityLineItem.accountAmount"},
    {u"accountValueAmount", u"pSecurityLineItem.amount"},
    {u"accountValueAmount", u"accountCurrency"},
    {u"increasedAccountValueAmount", u"accountValueAmount"},
    {u"decreasedAccountValueAmount", u"accountValueAmount"},
    {u"increasedBalanceAmount", u"accountAmount"},
    {u"decreasedBalanceAmount", u"accountAmount"},
    {u"orderedSiblingLineItems", u"pTransaction.orderedLineItems"},
    {u"canVaryExchangeRate", u"pAccount.currency"},
    {u"canVaryExchangeRate", u"pTransaction.pCurrency"},
    {u"canVaryExchangeRate", u"pTransaction.pTransactionType"},
    {u"canVaryExchangeRate", u"pSecurityLineItem.hasSecurityData"},
    {u"canVaryAccountAmount", u"pTransaction.pTransactionType"},
    {u"canVaryAccountAmount", u"pSecurityLineItem.hasSecurityData"},
    {u"lineItemSources", u"pSources"},
    {u"importedLineItemSources", u"pSources"},
};

// The types an account allows are those of its class's base types (the account's
// validTransactionTypes).
QList<quint64> lineItemValidBaseTypes(const ORVCAccountingAccountBase& account)
{
    return ORVCAccountingAccountBase::validTransactionBaseTypesForAccountClass(account.accountClass());
}

} // namespace

const ORVCAccountingEntityKeys& ORVCAccountingLineItem::classEntityKeys()
{
    static const ORVCAccountingEntityKeys keys(nullptr, lineItemKeys, lineItemDependentKeys);
    return keys;
}

const ORVCAccountingStampSlots& ORVCAccountingLineItem::stampSlots() const
{
    // A day's line items are ordered by their creation time after their place in the day.
    static constexpr ORVCAccountingStampSlots trio{
        .uniqueID = UniqueIDSlot, .creationTime = CreationTimeSlot, .creationClock = &orvcRisingCreationNow};
    return trio;
}

ORVCAccountingLineItem::LineItemRef ORVCAccountingLineItem::self() const
{
    return std::static_pointer_cast<ORVCAccountingLineItem>(std::const_pointer_cast<orv::KeyValueCoding>(shared_from_this()));
}

void ORVCAccountingLineItem::storeObject(int slot, const orv::ManagedObjectRef& object)
{
    orv::Error failure;
    if (!setObjectAt(slot, object, &failure))
        ORVFLog("Could not store a relationship of a line item: %1", failure.debugDescription());
}

void ORVCAccountingLineItem::awakeFromInsert()
{
    ORVCAccountingManagedObject::awakeFromInsert();
    if (!transactionAmount())
        storeValue(TransactionAmountSlot, QVariant::fromValue(orv::Decimal()));
    if (!exchangeRate())
        storeValue(ExchangeRateSlot, QVariant::fromValue(orv::Decimal::one()));
    markAsCreated();
}

void ORVCAccountingLineItem::markAsModified()
{
    if (const auto owner = transaction())
        owner->markAsModified();
}

bool ORVCAccountingLineItem::setMemo(const QString& memo, orv::Error* error)
{
    if (memo == this->memo())
        return true;
    return setStampedValueAt(MemoSlot, memo, error);
}

bool ORVCAccountingLineItem::setCleared(bool cleared, orv::Error* error)
{
    if (cleared == this->cleared())
        return true;
    return setStampedValueAt(ClearedSlot, cleared, error);
}

std::shared_ptr<ORVCAccountingTransaction> ORVCAccountingLineItem::transaction() const
{
    return objectAt<ORVCAccountingTransaction>(TransactionSlot);
}

bool ORVCAccountingLineItem::setTransaction(const std::shared_ptr<ORVCAccountingTransaction>& transaction, orv::Error* error)
{
    return setObjectAt(TransactionSlot, transaction, error);
}

qint64 ORVCAccountingLineItem::reconciledState() const
{
    if (statement())
        return Reconciled;
    return cleared() ? Cleared : NotCleared;
}

bool ORVCAccountingLineItem::setStatement(const orv::ManagedObjectRef& statement, orv::Error* error)
{
    if (statement == this->statement())
        return true;
    if (!setObjectAt(StatementSlot, statement, error))
        return false;
    markAsModified();
    return true;
}

bool ORVCAccountingLineItem::setRunningBalance(const std::optional<orv::Decimal>& balance, orv::Error* error)
{
    if (balance == runningBalance())
        return true;
    return setStoredValueAt(RunningBalanceSlot, balance ? QVariant::fromValue(*balance) : QVariant(), error);
}

bool ORVCAccountingLineItem::setIntraDaySortIndex(qint64 index, orv::Error* error)
{
    if (integerAt(IntraDaySortIndexSlot) == index)
        return true;
    return setStampedValueAt(IntraDaySortIndexSlot, index, error);
}

// ---- Account ----

ORVCAccountingLineItem::AccountRef ORVCAccountingLineItem::account() const
{
    return objectAt<ORVCAccountingAccountBase>(AccountSlot);
}

bool ORVCAccountingLineItem::validateAccount(AccountRef& account, orv::Error* error) const
{
    if (!account)
        return true;
    if (account->isDeleted() || account->managedObjectContext() != managedObjectContext())
        return orv::setError(error,
                             orv::Error::make(kORVAccountModelErrorsDomain, 1036,
                                              QStringLiteral("The account “%1” cannot be used here.").arg(account->name())));
    return true;
}

void ORVCAccountingLineItem::setAccount(const AccountRef& account)
{
    orv::Error failure;
    if (!setAccount(account, false, &failure))
        ORVFLog("Could not change the account of a line item: %1", failure.debugDescription());
}

bool ORVCAccountingLineItem::setAccount(const AccountRef& account, bool byCreatingTransactionInOldTransferAccount, orv::Error* error)
{
    const AccountRef old = this->account();
    if (account == old)
        return true;
    if (byCreatingTransactionInOldTransferAccount && std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(old)) {
        // The old account keeps its record of the money; when it cannot, nothing changes.
        if (!leaveTransactionInOldAccount(old, error))
            return false;
    }
    willChangeAccount();
    const bool stored = setObjectAt(AccountSlot, account, error);
    didChangeAccount();
    if (!stored)
        return false;
    // The reconciliation does not follow the line item into another account.
    if (statement())
        storeObject(StatementSlot, nullptr);

    const auto owner = transaction();
    const std::optional<orv::Decimal> amount = transactionAmount();
    const std::optional<orv::Date> date = owner ? owner->date() : std::nullopt;
    if (owner)
        owner->beginEditing();
    if ((!account || !account->supportsSecurityLineItems()) && securityLineItem())
        dropSecurityLineItem();
    const bool inTransactionCurrency = owner && account && account->currency() && account->currency() == owner->currency();
    if (!account || std::dynamic_pointer_cast<ORVCAccountingCategory>(account) || inTransactionCurrency) {
        orv::Error refused;
        if (!setTransactionAmount(amount.value_or(orv::Decimal()), orv::Decimal::one(), std::nullopt, &refused))
            _ORVFDebugLog("Rate not reset after an account change: %1", refused.code());
    }
    if (owner)
        owner->endEditing();
    for (const AccountRef& touched : {old, account})
        if (const auto events = orvcRegisterEvents(touched))
            events->setNeedsBalanceRecalcForDate(date);
    markAsModified();
    return true;
}

bool ORVCAccountingLineItem::leaveTransactionInOldAccount(const AccountRef& oldAccount, orv::Error* error)
{
    const auto owner = transaction();
    const auto context = managedObjectContext();
    if (!owner || !context)
        return true;
    const auto accountingContext = ORVCAccountingContext::findAccountingContextForManagedObjectContext(*context);
    const orv::Decimal amount = accountAmount();

    auto type = owner->transactionType();
    if (!type || !lineItemValidBaseTypes(*oldAccount).contains(quint64(type->baseType())))
        type = accountingContext ? transactionTypeForBaseType(*accountingContext, amount.sign() > 0 ? 1 : 2) : nullptr;

    LineItemRef left;
    if (const auto events = orvcRegisterEvents(oldAccount))
        left = events->insertNewTransactionOfType(type, owner->date(), amount, error);
    else
        left = ORVCAccountingTransaction::insertNewTransactionType(type, oldAccount, owner->date(), amount, context);
    if (!left)
        return false;

    const auto leftTransaction = left->transaction();
    leftTransaction->beginEditing();
    orv::Error failure;
    if (!leftTransaction->setCurrency(owner->currency(), &failure) || !leftTransaction->setTitle(owner->title(), &failure)
        || !leftTransaction->setNote(owner->note(), &failure))
        ORVFLog("Could not copy a transaction left in its account: %1", failure.debugDescription());
    if (left->canVaryAccountAmount()
        && !left->setTransactionAmount(std::nullopt, exchangeRate().value_or(orv::Decimal::one()), amount, &failure))
        _ORVFDebugLog("Amount not copied to the transaction left in its account: %1", failure.code());
    if (type && type->securityRequired() && securityData()) {
        if (const auto copy = orvcSecurityData(left->findSecurityLineItemCreate(true)))
            securityData()->copySecurityDataTo(*copy);
    }
    leftTransaction->endEditing();

    const auto statement = this->statement();
    if (statement && statement->objectForKey(QStringLiteral("pAccount")) == oldAccount && !left->setStatement(statement, &failure))
        ORVFLog("Could not move a statement to the transaction left in its account: %1", failure.debugDescription());
    moveSourcesToLineItem(left);
    return true;
}

ORVCAccountingLineItem::CurrencyRef ORVCAccountingLineItem::accountCurrency() const
{
    if (const auto account = this->account(); account && account->currency())
        return account->currency();
    const auto owner = transaction();
    return owner ? owner->currency() : nullptr;
}

QList<ORVCAccountingLineItem::LineItemRef> ORVCAccountingLineItem::orderedSiblingLineItems() const
{
    const auto owner = transaction();
    if (!owner)
        return {};
    QList<LineItemRef> siblings = owner->orderedLineItems();
    siblings.removeIf([this](const LineItemRef& item) { return item.get() == this; });
    return siblings;
}

QList<ORVCAccountingLineItem::AccountRef> ORVCAccountingLineItem::orderedValidDestinationAccounts() const
{
    const auto context = managedObjectContext();
    const auto accountingContext = context ? ORVCAccountingContext::findAccountingContextForManagedObjectContext(*context) : nullptr;
    if (!accountingContext)
        return {};
    QList<AccountRef> used;
    for (const auto& sibling : orderedSiblingLineItems())
        if (const auto account = sibling->account())
            used.append(account);
    QList<AccountRef> accounts;
    for (const auto& account : accountingContext->orderedActiveDestinationAccounts())
        if (!used.contains(account) || account == this->account())
            accounts.append(account);
    return accounts;
}

void ORVCAccountingLineItem::willChangeAccount()
{
    if (const auto owner = transaction())
        for (const auto& sibling : owner->lineItems())
            if (sibling.get() != this)
                sibling->willChangeValueForKey(QStringLiteral("orderedValidDestinationAccounts"));
}

void ORVCAccountingLineItem::didChangeAccount()
{
    if (const auto owner = transaction())
        for (const auto& sibling : owner->lineItems())
            if (sibling.get() != this)
                sibling->didChangeValueForKey(QStringLiteral("orderedValidDestinationAccounts"));
}

void ORVCAccountingLineItem::tellAccountToRecalculate(const AccountRef& account) const
{
    if (const auto events = orvcRegisterEvents(account)) {
        const auto owner = transaction();
        events->setNeedsBalanceRecalcForDate(owner ? owner->date() : std::nullopt);
    }
}

// ---- Security data ----

std::shared_ptr<ORVCAccountingSecurityLineItemData> ORVCAccountingLineItem::securityData() const
{
    return orvcSecurityData(securityLineItem());
}

bool ORVCAccountingLineItem::hasSecurityData() const
{
    const auto data = securityData();
    return data && data->hasSecurityData();
}

void ORVCAccountingLineItem::dropSecurityLineItem()
{
    const auto security = securityLineItem();
    if (!security)
        return;
    storeObject(SecurityLineItemSlot, nullptr);
    if (const auto context = managedObjectContext())
        context->deleteObject(security);
}

orv::ManagedObjectRef ORVCAccountingLineItem::findSecurityLineItemCreate(bool create)
{
    if (auto existing = securityLineItem())
        return existing;
    const auto owner = transaction();
    const auto type = owner ? owner->transactionType() : nullptr;
    if (!type || !type->securityRequired() || !create)
        return nullptr;
    const auto siblings = orderedSiblingLineItems();
    if (std::any_of(siblings.begin(), siblings.end(), [](const LineItemRef& sibling) { return sibling->securityLineItem() != nullptr; }))
        return nullptr;
    orv::Error failure;
    const auto security = insertNewObjectForEntityForName(QStringLiteral("SecurityLineItem"), managedObjectContext(), &failure);
    if (!security) {
        ORVFLog("Could not make a security line item: %1", failure.debugDescription());
        return nullptr;
    }
    storeObject(SecurityLineItemSlot, security);
    if (const auto data = orvcSecurityData(security))
        data->updateFromTransaction();
    updateAmountsFromSecurityLineItem();
    markAsModified();
    return security;
}

bool ORVCAccountingLineItem::securityDataLocksLineItemAmounts() const
{
    const auto data = securityData();
    if (!data)
        return false;
    const auto owner = transaction();
    const auto type = owner ? owner->transactionType() : nullptr;
    return type && type->securityRequired() && data->secuirtyDataLocksLineItemAmounts();
}

bool ORVCAccountingLineItem::isSecurityIncomeCategory() const
{
    const auto owner = transaction();
    const auto type = owner ? owner->transactionType() : nullptr;
    if (!type || !type->securityIncomeTransactionType())
        return false;
    for (const auto& sibling : orderedSiblingLineItems())
        if (const auto data = sibling->securityData(); data && data->incomeCategoryLineItem().get() == this)
            return true;
    return false;
}

void ORVCAccountingLineItem::updateAmountsFromSecurityLineItem()
{
    if (!securityDataLocksLineItemAmounts())
        return;
    const auto data = securityData();
    orv::Error failure;
    if (!setTransactionAmount(data->transactionAmount(), std::nullopt, data->accountAmount(), &failure))
        _ORVFDebugLog("Security amounts not taken: %1", failure.code());
}

void ORVCAccountingLineItem::transactionTypeChanged()
{
    const auto owner = transaction();
    const auto type = owner ? owner->transactionType() : nullptr;
    if (type && type->securityRequired()) {
        if (const auto data = securityData())
            data->updateFromTransaction();
        updateAmountsFromSecurityLineItem();
    } else if (securityLineItem()) {
        dropSecurityLineItem();
        tellAccountToRecalculate(account());
    }
}

bool ORVCAccountingLineItem::canVaryExchangeRate() const
{
    const auto account = this->account();
    const auto currency = account ? account->currency() : nullptr;
    const auto owner = transaction();
    return currency && (!owner || currency != owner->currency()) && !securityDataLocksLineItemAmounts();
}

bool ORVCAccountingLineItem::canVaryAccountAmount() const
{
    return !securityDataLocksLineItemAmounts() && !isSecurityIncomeCategory();
}

// ---- Tags ----

QList<orv::ManagedObjectRef> ORVCAccountingLineItem::tags() const
{
    return objectsAt(TagsSlot);
}

bool ORVCAccountingLineItem::setTags(const QList<orv::ManagedObjectRef>& tags, orv::Error* error)
{
    if (!setObjectsForKey(tags, QStringLiteral("pTags"), error))
        return false;
    markAsModified();
    return true;
}

bool ORVCAccountingLineItem::addTag(const orv::ManagedObjectRef& tag, orv::Error* error)
{
    if (!tag || tags().contains(tag))
        return true;
    if (!addObjectForKey(tag, QStringLiteral("pTags"), error))
        return false;
    markAsModified();
    return true;
}

bool ORVCAccountingLineItem::removeTag(const orv::ManagedObjectRef& tag, orv::Error* error)
{
    if (!tag || !tags().contains(tag))
        return true;
    if (!removeObjectForKey(tag, QStringLiteral("pTags"), error))
        return false;
    markAsModified();
    return true;
}

namespace {
QList<orv::ManagedObjectRef> lineItemTagsSortedBy(QList<orv::ManagedObjectRef> tags, const QString& key)
{
    std::stable_sort(tags.begin(), tags.end(), [&key](const orv::ManagedObjectRef& a, const orv::ManagedObjectRef& b) {
        return a->valueForKey(key).toString() < b->valueForKey(key).toString();
    });
    return tags;
}
} // namespace

QList<orv::ManagedObjectRef> ORVCAccountingLineItem::orderedTags() const
{
    return lineItemTagsSortedBy(tags(), QStringLiteral("pUniqueID"));
}

QList<orv::ManagedObjectRef> ORVCAccountingLineItem::orderedTagsByName() const
{
    return lineItemTagsSortedBy(tags(), QStringLiteral("pCanonicalName"));
}

QString ORVCAccountingLineItem::debugDescription() const
{
    const QString object = QStringLiteral("<%1: 0x%2>").arg(className()).arg(quintptr(this), 0, 16);
    const auto owner = transaction();
    if (!managedObjectContext() || isDeleted() || !owner)
        return object;
    static const ORVFDateFormatter dateFormatter; // the short date style, no time
    const auto currency = accountCurrency();
    const auto formatter = currency ? currency->currencyInfo()->formatter() : nullptr;
    const auto format = [&formatter](const std::optional<orv::Decimal>& amount) {
        if (!amount)
            return QStringLiteral("(none)");
        return formatter ? formatter->stringFromNumber(*amount) : amount->toString();
    };
    const auto type = owner->transactionType();
    return QStringLiteral("%1 (%2 %3 %4 amt%5 bal%6)")
        .arg(object, owner->date() ? dateFormatter.stringFromDate(*owner->date()) : QString(), type ? type->shortName() : QString(),
             owner->title(), format(accountAmount()), format(runningBalance()));
}

// ---- Key-value access and insertion ----

QVariant ORVCAccountingLineItem::valueForKey(const QString& key) const
{
    if (key == QStringLiteral("accountAmount"))
        return QVariant::fromValue(accountAmount());
    if (key == QStringLiteral("reconciledState"))
        return reconciledState();
    return ORVCAccountingManagedObject::valueForKey(key);
}

ORVCAccountingLineItem::LineItemRef
ORVCAccountingLineItem::insertNewLineItemWithID(const QString& uniqueID, const std::shared_ptr<ORVCAccountingTransaction>& transaction,
                                                const std::shared_ptr<orv::ManagedObjectContext>& context, orv::Error* error)
{
    if (!context)
        return nullptr;
    if (!uniqueID.isEmpty() && !verifyUniqueManagedObjectIDOrNil(*context, uniqueID, EntityName, error))
        return nullptr;
    auto lineItem = std::dynamic_pointer_cast<ORVCAccountingLineItem>(insertNewObjectForEntityForName(EntityName, context, error));
    if (!lineItem)
        return nullptr;
    if (!uniqueID.isEmpty())
        lineItem->storeValue(UniqueIDSlot, uniqueID);
    if (!lineItem->setTransaction(transaction, error)) {
        context->deleteObject(lineItem);
        return nullptr;
    }
    if (transaction)
        transaction->markAsModified();
    return lineItem;
}
