#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"

#include "Accounting/Core/Attachments/ORVCAccountingTransactionFileAttachment.h"
#include "Accounting/Core/Contexts/NSManagedObjectContext_UniqueBankID.h"
#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"
#include "Accounting/Core/Errors/NSError_ORVAcountModelErrors.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingAccountRegisterEvents.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingCurrencyRounding.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingModelValues.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingSecurityLineItemData.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"
#include "platform/store/ManagedObjectContext.h"

#include <algorithm>
#include <cmath>

namespace {

using Transaction = ORVCAccountingTransaction;
constexpr ORVCAccountingStoredKey transactionKeys[] = {
    {Transaction::UniqueIDSlot, u"pUniqueID", orv::BoundKeyKind::String, u"uniqueID"},
    {Transaction::CreationTimeSlot, u"pCreationTime", orv::BoundKeyKind::Date, u"creationTime"},
    {Transaction::ModificationDateSlot, u"pModificationDate", orv::BoundKeyKind::Date, u"modificationDate"},
    {Transaction::DateSlot, u"pDate", orv::BoundKeyKind::Date, u"date"},
    {Transaction::CurrencySlot, u"pCurrency", orv::BoundKeyKind::ToOne, u"currency"},
    {Transaction::TransactionTypeSlot, u"pTransactionType", orv::BoundKeyKind::ToOne, u"transactionType"},
    {Transaction::FileAttachmentSlot, u"pFileAttachment", orv::BoundKeyKind::ToOne, u"transactionFileAttachment"},
    {Transaction::AdjustmentSlot, u"pAdjustment", orv::BoundKeyKind::Boolean, u"adjustment"},
    {Transaction::CheckNumberSlot, u"pCheckNumber", orv::BoundKeyKind::Integer, nullptr},
    {Transaction::NoteSlot, u"pNote", orv::BoundKeyKind::String, u"note"},
    {Transaction::TitleSlot, u"pTitle", orv::BoundKeyKind::String, u"title"},
    {Transaction::LineItemsSlot, u"lineItems", orv::BoundKeyKind::ToMany, nullptr},
};
static_assert(orvcStoredKeysFollowSlots(transactionKeys, ORVCAccountingManagedObject::SlotCount, Transaction::SlotCount));

constexpr ORVCAccountingDependentKey transactionDependentKeys[] = {
    {u"checkNumber", u"pCheckNumber"},   {u"isSplit", u"lineItems"},      {u"isSplit", u"pTransactionType"},
    {u"orderedLineItems", u"lineItems"}, {u"mainLineItem", u"lineItems"},
};

bool transactionIsSourceAccount(const ORVCAccountingAccountBaseRef& account)
{
    return account && account->accountKind() == ORVCAccountKind(1);
}

// Creation order; line items made in the same millisecond keep the order they were made in.
bool transactionCreatedBefore(const ORVCAccountingLineItemRef& a, const ORVCAccountingLineItemRef& b)
{
    const auto timeA = a->creationTime();
    const auto timeB = b->creationTime();
    if (timeA != timeB)
        return !timeA || (timeB && *timeA < *timeB);
    return a->objectID().primaryKey() < b->objectID().primaryKey();
}

} // namespace

const ORVCAccountingEntityKeys& ORVCAccountingTransaction::classEntityKeys()
{
    static const ORVCAccountingEntityKeys keys(nullptr, transactionKeys, transactionDependentKeys);
    return keys;
}

const ORVCAccountingStampSlots& ORVCAccountingTransaction::stampSlots() const
{
    static constexpr ORVCAccountingStampSlots trio{
        .uniqueID = UniqueIDSlot,
        .creationTime = CreationTimeSlot,
        .modificationDate = ModificationDateSlot,
        .newModificationDate = ORVCAccountingStampSlots::NewModificationDate::Untouched,
    };
    return trio;
}

std::shared_ptr<ORVCAccountingTransaction> ORVCAccountingTransaction::self() const
{
    return std::static_pointer_cast<ORVCAccountingTransaction>(std::const_pointer_cast<orv::KeyValueCoding>(shared_from_this()));
}

void ORVCAccountingTransaction::storeObject(int slot, const orv::ManagedObjectRef& object)
{
    orv::Error failure;
    if (!setObjectAt(slot, object, &failure))
        ORVFLog("Could not store a relationship of a transaction: %1", failure.debugDescription());
}

// ---- Stored values ----

bool ORVCAccountingTransaction::setDate(const std::optional<orv::Date>& date, orv::Error* error)
{
    const std::optional<orv::Date> old = this->date();
    if (date && old && *date == *old)
        return true;
    willChangeDate();
    const bool stored = setStoredValueAt(DateSlot, orvcVariant(date), error);
    didChangeDate();
    if (!stored)
        return false;
    setAccountsNeedBalanceRecalcForDate(date && old ? std::optional(date->earlierDate(*old)) : date);
    markAsModified();
    return true;
}

bool ORVCAccountingTransaction::validateDate(const std::optional<orv::Date>& date, orv::Error* error) const
{
    if (date)
        return true;
    ORVAccountModelErrorSubject subject;
    subject.kind = ORVAccountModelErrorSubject::Kind::Transaction;
    subject.uniqueId = uniqueID();
    return orv::setError(error, orvMakeErrorNilDateForTransaction(&subject));
}

std::optional<qint64> ORVCAccountingTransaction::checkNumber() const
{
    const std::optional<qint64> number = integerAt(CheckNumberSlot);
    return number && *number != 0 ? number : std::nullopt;
}

bool ORVCAccountingTransaction::validateCheckNumber(QVariant& number) const
{
    std::optional<qint64> whole;
    if (number.metaType() == QMetaType::fromType<orv::Decimal>()) {
        whole = number.value<orv::Decimal>().toInt64();
    } else if (number.isValid() && !number.isNull()) {
        bool ok = false;
        const qint64 integer = number.toLongLong(&ok);
        const bool floating = number.metaType() == QMetaType::fromType<double>() || number.metaType() == QMetaType::fromType<float>();
        if (ok && !floating) {
            whole = integer;
        } else if (const double value = number.toDouble(&ok); ok && std::isfinite(value) && std::abs(value) < 9.2e18) {
            whole = qint64(std::trunc(value)); // fractions are cut off
        }
    }
    number = whole && *whole != 0 ? QVariant(*whole) : QVariant();
    return true;
}

bool ORVCAccountingTransaction::setCheckNumber(const QVariant& number, orv::Error* error)
{
    QVariant whole = number;
    (void)validateCheckNumber(whole); // always passes; it only brings the value to its stored form
    const std::optional<qint64> newNumber = whole.isValid() ? std::optional(whole.toLongLong()) : std::nullopt;
    if (newNumber == integerAt(CheckNumberSlot))
        return true;
    return setStampedValueAt(CheckNumberSlot, whole, error);
}

bool ORVCAccountingTransaction::setTitle(const QString& title, orv::Error* error)
{
    return title == this->title() ? true : setStampedValueAt(TitleSlot, title, error);
}

bool ORVCAccountingTransaction::setNote(const QString& note, orv::Error* error)
{
    return note == this->note() ? true : setStampedValueAt(NoteSlot, note, error);
}

ORVCAccountingTransaction::TypeRef ORVCAccountingTransaction::transactionType() const
{
    return objectAt<ORVCAccountingTransactionType>(TransactionTypeSlot);
}

bool ORVCAccountingTransaction::setTransactionType(const TypeRef& type, orv::Error* error)
{
    if (type == transactionType())
        return true;
    if (!setObjectAt(TransactionTypeSlot, type, error))
        return false;
    notifyLineItemsTransactionTypeChanged();
    markAsModified();
    return true;
}

void ORVCAccountingTransaction::notifyLineItemsTransactionTypeChanged()
{
    for (const auto& lineItem : lineItems())
        lineItem->transactionTypeChanged();
}

bool ORVCAccountingTransaction::setAdjustment(bool adjustment, orv::Error* error)
{
    if (adjustment == this->adjustment()) // nil reads as NO
        return true;
    return setStampedValueAt(AdjustmentSlot, adjustment, error);
}

ORVCAccountingTransaction::CurrencyRef ORVCAccountingTransaction::currency() const
{
    return objectAt<ORVCAccountingCurrency>(CurrencySlot);
}

bool ORVCAccountingTransaction::setCurrency(const CurrencyRef& currency, orv::Error* error)
{
    const CurrencyRef old = this->currency();
    if (currency == old)
        return true;
    if (!setObjectAt(CurrencySlot, currency, error))
        return false;
    beginEditing();
    convertLineItemsToCurrency(old, currency);
    const bool valid = endEditing();
    if (valid)
        markAsModified();
    return true;
}

// Every transaction amount was in the old currency. Line items in accounts of the new currency
// keep their account amounts at rate 1; every other line item is converted at the rate that a
// line item of the new currency gave between the two (1 when there is none), so the sum stays
// in one currency. Accounts in a third currency keep their account amounts and get a new rate.
void ORVCAccountingTransaction::convertLineItemsToCurrency(const CurrencyRef& oldCurrency, const CurrencyRef& newCurrency)
{
    const QList<LineItemRef> items = orderedLineItems();
    orv::Decimal factor = orv::Decimal::one();
    if (oldCurrency) {
        for (const auto& item : items) {
            const auto account = item->account();
            if (account && account->currency() == newCurrency && !item->securityDataLocksLineItemAmounts()) {
                if (const auto rate = item->exchangeRate(); rate && rate->sign() > 0)
                    factor = *rate;
                break;
            }
        }
    }
    // Converting is not the user fixing an amount: keep what the session remembered.
    const LineItemRef rememberedFixed = m_lastFixedLineItem;
    const bool rememberedFlag = m_lastFixedExchangeFlag;
    for (const auto& item : items) {
        if (item->securityDataLocksLineItemAmounts())
            continue; // the security pass refreshes them
        const auto account = item->account();
        const orv::Decimal amount = item->transactionAmount().value_or(orv::Decimal());
        orv::Error failure;
        const orv::Decimal converted =
            orvcRoundedByCurrency(amount.multiplying(factor, nullptr, &failure), orvcRoundingBehavior(newCurrency).get());
        bool stored = true;
        if (account && account->currency() && account->currency() == newCurrency)
            stored = item->setTransactionAmount(std::nullopt, orv::Decimal::one(), item->accountAmount(), &failure);
        else if (item->canVaryExchangeRate() && !item->accountAmount().isZero())
            stored = item->setTransactionAmount(converted, std::nullopt, item->accountAmount(), &failure);
        else if (!item->canVaryExchangeRate())
            stored = item->setTransactionAmount(converted, orv::Decimal::one(), std::nullopt, &failure);
        else
            stored = item->setTransactionAmount(converted, std::nullopt, std::nullopt, &failure);
        if (!stored)
            _ORVFDebugLog("Line item amounts not converted to the new currency: %1", failure.code());
    }
    m_lastFixedLineItem = rememberedFixed;
    m_lastFixedExchangeFlag = rememberedFlag;
}

void ORVCAccountingTransaction::awakeFromInsert()
{
    ORVCAccountingManagedObject::awakeFromInsert();
    markAsCreated();
}

// ---- Line items ----

QList<ORVCAccountingTransaction::LineItemRef> ORVCAccountingTransaction::lineItems() const
{
    QList<LineItemRef> items;
    for (const auto& object : objectsAt(LineItemsSlot))
        if (auto item = std::dynamic_pointer_cast<ORVCAccountingLineItem>(object))
            items.append(std::move(item));
    return items;
}

QList<ORVCAccountingTransaction::LineItemRef> ORVCAccountingTransaction::orderedLineItems() const
{
    QList<LineItemRef> items = lineItems();
    std::stable_sort(items.begin(), items.end(), transactionCreatedBefore);
    return items;
}

bool ORVCAccountingTransaction::isSplit() const
{
    const qsizetype count = countAt(LineItemsSlot);
    if (count != 3)
        return count > 3;
    const TypeRef type = transactionType();
    if (!type || !type->canTransferSecurityValue())
        return true;
    // Whether any line distributes the security's value: the lines' order does not matter.
    const QList<LineItemRef> items = lineItems();
    return std::none_of(items.begin(), items.end(), [](const LineItemRef& item) {
        const auto data = item->securityData();
        return data && data->distributionType() == 2;
    });
}

ORVCAccountingTransaction::LineItemRef ORVCAccountingTransaction::insertNewLineItemWithID(const QString& uniqueID)
{
    const auto context = managedObjectContext();
    if (!context)
        return nullptr;
    orv::Error ignored; // an id in use answers null, as documented
    return ORVCAccountingLineItem::insertNewLineItemWithID(uniqueID, self(), context, &ignored);
}

ORVCAccountingTransaction::LineItemRef ORVCAccountingTransaction::findLineItemWithID(const QString& uniqueID, bool create)
{
    for (const auto& item : lineItems())
        if (item->uniqueID() == uniqueID)
            return item;
    return create ? insertNewLineItemWithID(uniqueID) : nullptr;
}

bool ORVCAccountingTransaction::deleteLineItem(const LineItemRef& lineItem, orv::Error*)
{
    const auto context = managedObjectContext();
    if (!lineItem || !context)
        return true;
    beginEditing();
    if (lineItem == m_lastFixedLineItem)
        clearEditingHistory();
    lineItem->setAccount(nullptr);
    if (const auto security = lineItem->securityLineItem())
        context->deleteObject(security);
    orv::Error failure;
    if (!removeObjectForKey(lineItem, QStringLiteral("lineItems"), &failure))
        ORVFLog("Could not remove a line item from its transaction: %1", failure.debugDescription());
    context->deleteObject(lineItem);
    if (endEditing())
        markAsModified();
    return true;
}

void ORVCAccountingTransaction::setAccountsNeedBalanceRecalcForDate(const std::optional<orv::Date>& date)
{
    for (const auto& item : lineItems())
        if (const auto events = orvcRegisterEvents(item->account()))
            events->setNeedsBalanceRecalcForDate(date);
}

bool ORVCAccountingTransaction::hasAtLeastOneSourceAccount() const
{
    const QList<LineItemRef> items = lineItems();
    return std::any_of(items.begin(), items.end(), [](const LineItemRef& item) { return transactionIsSourceAccount(item->account()); });
}

void ORVCAccountingTransaction::willChangeDate()
{
    for (const auto& item : lineItems())
        if (const auto events = orvcRegisterEvents(item->account()))
            events->transactionDateWillChange();
}

void ORVCAccountingTransaction::didChangeDate()
{
    for (const auto& item : lineItems())
        if (const auto events = orvcRegisterEvents(item->account()))
            events->transactionDateDidChange();
}

ORVCAccountingTransaction::LineItemRef ORVCAccountingTransaction::mainLineItem() const
{
    QList<LineItemRef> candidates;
    for (const auto& item : orderedLineItems()) {
        if (!transactionIsSourceAccount(item->account()))
            continue;
        if (item->securityLineItem())
            return item;
        candidates.append(item);
    }
    LineItemRef largestOutflow;
    for (const auto& item : std::as_const(candidates)) {
        const orv::Decimal amount = item->transactionAmount().value_or(orv::Decimal());
        if (amount.sign() < 0 && (!largestOutflow || amount < largestOutflow->transactionAmount().value_or(orv::Decimal())))
            largestOutflow = item;
    }
    if (largestOutflow)
        return largestOutflow;
    return candidates.isEmpty() ? nullptr : candidates.first();
}

ORVCAccountingTransaction::LineItemRef ORVCAccountingTransaction::bestLineItemForSourceAccounts(const QList<AccountRef>& accounts) const
{
    orvcSoftCheck(accounts.size() > 0, "accounts.count > 0", QStringLiteral("You must pass at least one account"));
    const LineItemRef main = mainLineItem();
    if (!main || !main->account() || accounts.contains(main->account()))
        return main;
    for (const auto& sibling : main->orderedSiblingLineItems())
        if (sibling->account() && accounts.contains(sibling->account()))
            return sibling;
    return main;
}

ORVCAccountingTransaction::LineItemRef ORVCAccountingTransaction::securityIncomeCategoryLineItem() const
{
    for (const auto& item : lineItems())
        if (const auto data = item->securityData())
            return std::dynamic_pointer_cast<ORVCAccountingLineItem>(data->incomeCategoryLineItem());
    return nullptr;
}

ORVCAccountingTransaction::LineItemRef ORVCAccountingTransaction::categorizableLineItemForLineItem(const LineItemRef& lineItem) const
{
    if (!lineItem || lineItem->transaction().get() != this)
        return nullptr;
    const TypeRef type = transactionType();
    if (type && type->securityRequired()) {
        if (!type->securityIncomeTransactionType())
            return nullptr;
        const LineItemRef income = securityIncomeCategoryLineItem();
        return income == lineItem ? nullptr : income;
    }
    const QList<LineItemRef> siblings = lineItem->orderedSiblingLineItems();
    return siblings.size() == 1 ? siblings.first() : nullptr;
}

// ---- File attachment ----

std::shared_ptr<ORVCAccountingTransactionFileAttachment> ORVCAccountingTransaction::transactionFileAttachment() const
{
    return objectAt<ORVCAccountingTransactionFileAttachment>(FileAttachmentSlot);
}

std::shared_ptr<ORVCAccountingTransactionFileAttachment>
ORVCAccountingTransaction::setTransactionFileAttachmentWithID(const QString& fileID, const QString& name, const QString& extension)
{
    if (fileID.isEmpty())
        return nullptr;
    orv::Error failure;
    auto attachment = transactionFileAttachment();
    if (attachment) {
        if (!attachment->setFileID(fileID, &failure) || !attachment->setName(name, &failure)
            || !attachment->setExtension(extension, &failure)) {
            ORVFLog("Could not update the file attachment of a transaction: %1", failure.debugDescription());
            return nullptr;
        }
    } else {
        attachment = ORVCAccountingTransactionFileAttachment::insertNewFileAttachmentWithID(fileID, name, extension, self(),
                                                                                            managedObjectContext(), &failure);
        if (!attachment)
            return nullptr;
        storeObject(FileAttachmentSlot, attachment);
    }
    markAsModified();
    return attachment;
}

void ORVCAccountingTransaction::deleteFileAttachement()
{
    const auto attachment = transactionFileAttachment();
    const auto context = managedObjectContext();
    if (!attachment || !context)
        return;
    storeObject(FileAttachmentSlot, nullptr);
    context->deleteObject(attachment);
    markAsModified();
}

// ---- Key-value access ----

QVariant ORVCAccountingTransaction::valueForKey(const QString& key) const
{
    if (key == QStringLiteral("checkNumber"))
        return orvcVariant(checkNumber());
    if (key == QStringLiteral("isSplit"))
        return isSplit();
    return ORVCAccountingManagedObject::valueForKey(key);
}

bool ORVCAccountingTransaction::validateValueForKey(QVariant& value, const QString& key, orv::Error* error)
{
    // Editors validate "date"; the stored key is not checked at save, so documents that hold an
    // undated transaction (the integrity check repairs them) still save.
    if (key == QStringLiteral("date"))
        return validateDate(orvcOptionalDate(value), error);
    if (key == QStringLiteral("checkNumber"))
        return validateCheckNumber(value);
    if (key == QStringLiteral("transactionType") && !value.value<orv::ObjectRef>()) {
        value = QVariant::fromValue(orv::ObjectRef(transactionType()));
        return true;
    }
    return ORVCAccountingManagedObject::validateValueForKey(value, key, error);
}

// ---- Inserting whole transactions ----

std::shared_ptr<ORVCAccountingTransaction> ORVCAccountingTransaction::insertNewTransactionOfType(
    const TypeRef& type, const std::optional<orv::Date>& date, const CurrencyRef& currency, const QString& uniqueID,
    const QList<AccountRef>& lineItemAccounts, const std::optional<QStringList>& lineItemIDs,
    const std::shared_ptr<orv::ManagedObjectContext>& context, orv::Error* error)
{
    if (!type || !currency || !context || lineItemAccounts.size() < 2)
        return nullptr;
    if (lineItemIDs && lineItemIDs->size() != lineItemAccounts.size())
        return nullptr;
    if (!uniqueID.isEmpty() && !verifyUniqueManagedObjectIDOrNil(*context, uniqueID, EntityName, error))
        return nullptr;
    if (std::none_of(lineItemAccounts.begin(), lineItemAccounts.end(), transactionIsSourceAccount))
        return nullptr;

    auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(insertNewObjectForEntityForName(EntityName, context, error));
    if (!transaction)
        return nullptr;
    if (!uniqueID.isEmpty())
        transaction->storeValue(UniqueIDSlot, uniqueID);
    transaction->markAsCreated();
    transaction->beginEditing();
    orv::Error failure;
    if (!transaction->setCurrency(currency, &failure) || !transaction->setDate(date.value_or(orv::Date::now()), &failure)
        || !transaction->setTransactionType(type, &failure))
        ORVFLog("Could not fill a new transaction: %1", failure.debugDescription());
    for (qsizetype index = 0; index < lineItemAccounts.size(); ++index) {
        const QString lineItemID = lineItemIDs ? lineItemIDs->at(index) : QString();
        if (const auto item = transaction->insertNewLineItemWithID(lineItemID))
            item->setAccount(lineItemAccounts.at(index));
    }
    if (!transaction->endEditing())
        return nullptr;
    return transaction;
}

ORVCAccountingTransaction::LineItemRef
ORVCAccountingTransaction::insertNewTransactionType(const TypeRef& type, const std::shared_ptr<ORVCAccountingAccountBase>& account,
                                                    const std::optional<orv::Date>& date, const std::optional<orv::Decimal>& amount,
                                                    const std::shared_ptr<orv::ManagedObjectContext>& context)
{
    if (!context)
        return nullptr;
    auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(insertNewObjectForEntityForName(EntityName, context));
    if (!transaction)
        return nullptr;
    transaction->markAsCreated();
    transaction->beginEditing();
    orv::Error failure;
    if (!transaction->setCurrency(account ? account->currency() : nullptr, &failure)
        || !transaction->setDate(date.value_or(orv::Date::now()), &failure) || !transaction->setTransactionType(type, &failure))
        ORVFLog("Could not fill a new transaction: %1", failure.debugDescription());
    const LineItemRef accountSide = transaction->insertNewLineItem();
    if (accountSide) {
        accountSide->setAccount(account);
        if (!accountSide->setAccountAmount(amount, &failure))
            _ORVFDebugLog("Refused amount for a new transaction: %1", failure.code());
    }
    (void)transaction->insertNewLineItem(); // the empty, uncategorized side that balancing fills
    transaction->endEditing();
    return accountSide;
}
