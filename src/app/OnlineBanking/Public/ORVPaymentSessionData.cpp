/*
 * Keeps the state of a payment session in one key-to-QVariant map and derives the display texts of
 * a payment record from its line item and payee. The record getters walk from the line item to its
 * accounting context and that context's payment extension, and give an empty result when a link is
 * missing. The session methods share a pattern: read the collection under a key, change the copy,
 * store it back through setValue, so a change that isn't stored back is lost. Storing an invalid
 * QVariant removes the key, which is how the removeAll methods and the empty selections clear
 * their entries.
 */
#include "OnlineBanking/Public/ORVPaymentSessionData.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Payment/ORVCAccountingPaymentContextExtension.h"
#include "BankServices/OFX/ORVCOFXPayment.h"
#include "BankServices/OFX/ORVCOFXUserCredentials.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"

#include <algorithm>

namespace Key = ORVPaymentSessionKey;

namespace {

using LineItemRef = ORVPaymentSessionData::LineItemRef;
using PayeeAddressRef = ORVPaymentSessionData::PayeeAddressRef;
using CredentialsRef = ORVPaymentSessionData::CredentialsRef;
using CredentialsTable = QHash<QString, CredentialsRef>;
using AddressTable = QHash<QString, PayeeAddressRef>;

// Gives the date alone in the localized short style, without a time; no date gives an empty
// string.
QString paymentSessionShortDate(const std::optional<orv::Date>& date)
{
    return date ? ORVFDateFormatter::localizedStringFromDate(*date, orv::DateFormatter::Style::Short, orv::DateFormatter::Style::None)
                : QString();
}

// Goes from the line item to its managed object context, then to the accounting context registered
// for it, then to the payment extension. A null line item or a missing context at either step
// gives null, so callers test only the final result.
std::shared_ptr<ORVCAccountingPaymentContextExtension> paymentSessionExtensionOf(const LineItemRef& lineItem)
{
    const auto objectContext = lineItem ? lineItem->managedObjectContext() : nullptr;
    const auto context = objectContext ? ORVCAccountingContext::findAccountingContextForManagedObjectContext(*objectContext) : nullptr;
    return context ? paymentContextExtension(*context) : nullptr;
}

// Looks the payee up by the record's payeeListId. The lookup runs through the payment line item's
// context, so a record with a list id but no line item still gives null.
std::shared_ptr<ORVCAccountingOFXPayee> paymentSessionListedPayee(const ORVPaymentSessionRecord& record)
{
    if (record.payeeListId.isEmpty())
        return nullptr;
    const auto extension = paymentSessionExtensionOf(record.paymentLineItem);
    return extension ? extension->payeeForPayeeListId(record.payeeListId) : nullptr;
}

std::shared_ptr<ORVCAccountingPayeeInfo> paymentSessionListedPayeeInfo(const ORVPaymentSessionRecord& record)
{
    const auto payee = paymentSessionListedPayee(record);
    return payee ? payee->payeeInfo() : nullptr;
}

QVariant paymentSessionLineItems(const QList<LineItemRef>& lineItems)
{
    return orv::variantListFromObjects(lineItems);
}

// Reverses paymentSessionLineItems. Entries that hold no object, or an object of another class,
// fail the cast and are left out, so the result has no null items but can be shorter than the
// stored list.
QList<LineItemRef> paymentSessionLineItemsOf(const QVariant& value)
{
    QList<LineItemRef> lineItems;
    for (const QVariant& item : value.toList())
        if (auto lineItem = std::dynamic_pointer_cast<ORVCAccountingLineItem>(orv::objectFromVariant(item)))
            lineItems.append(std::move(lineItem));
    return lineItems;
}

} // namespace

// ---- Records ----

std::optional<orv::Decimal> ORVPaymentSessionRecord::paymentAmount() const
{
    if (!paymentLineItem)
        return std::nullopt;
    // The payment amount is the account amount with its sign turned: a line item of -85.50 on the
    // paying account reads as a payment of 85.50. setPaymentAmount turns the sign back, so both
    // must change together.
    return -paymentLineItem->accountAmount();
}

// Writes the amount to the line item itself, with the opposite sign, so there is no separate copy
// in the record. Returns false without a line item; otherwise the result and any error come from
// setAccountAmount.
bool ORVPaymentSessionRecord::setPaymentAmount(const orv::Decimal& amount, orv::Error* error)
{
    if (!paymentLineItem) {
        // The error pointer is optional; callers that pass null still get the false result.
        if (error)
            *error =
                orv::Error::make(orv::NSCocoaErrorDomain, orv::NSFileWriteUnknownError, QStringLiteral("The payment has no transaction."));
        return false;
    }
    return paymentLineItem->setAccountAmount(-amount, error);
}

QString ORVPaymentSessionRecord::paymentAmountString() const
{
    const auto amount = paymentAmount();
    if (!amount)
        return {};
    // An amount exists only if paymentLineItem is set, so it can be dereferenced here without
    // another test.
    const auto currency = paymentLineItem->accountCurrency();
    const auto info = currency ? currency->currencyInfo() : nullptr;
    const auto formatter = info ? info->formatter() : nullptr;
    // Without a currency, currency info or formatter the plain decimal text is shown instead of an
    // empty string.
    return formatter ? formatter->stringFromNumber(*amount) : amount->toString();
}

// Finds the service through the account, not the payee: the extension maps the account's unique id
// to its payment account info, which names the service. Any missing link gives an empty string.
QString ORVPaymentSessionRecord::paymentServiceName() const
{
    const auto extension = paymentSessionExtensionOf(paymentLineItem);
    const auto account = paymentLineItem ? paymentLineItem->account() : nullptr;
    const auto info = extension && account ? extension->paymentAccountInfoForPrimaryAccountId(account->uniqueId()) : nullptr;
    const auto service = info ? info->paymentService() : nullptr;
    return service ? service->name() : QString();
}

QString ORVPaymentSessionRecord::transactionDateString() const
{
    const auto transaction = paymentLineItem ? paymentLineItem->transaction() : nullptr;
    return transaction ? paymentSessionShortDate(transaction->date()) : QString();
}

// Shows the record's own due date, while transactionDateString shows the date of the line item's
// transaction; the two can differ.
QString ORVPaymentSessionRecord::paymentDateString() const
{
    return paymentSessionShortDate(paymentDueDate);
}

// Tells two cases apart: nullopt means the record has no payeeListId, while an empty list means it
// has one but no payee or no account was found for it.
std::optional<QStringList> ORVPaymentSessionRecord::payeeAccountNumbers() const
{
    if (payeeListId.isEmpty())
        return std::nullopt;
    QStringList numbers;
    if (const auto payee = paymentSessionListedPayee(*this))
        for (const auto& descriptor : payee->payeeAccountDescriptors())
            if (descriptor)
                numbers << descriptor->accountId();
    // Sorted as strings, so the order doesn't depend on that of the descriptors: "10" comes before
    // "9".
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

QString ORVPaymentSessionRecord::payeeName() const
{
    // The record's own address takes precedence over the listed payee. Its recipient is returned
    // even if empty, with no fall back to the payee list.
    if (payeeAddress)
        return payeeAddress->recipient();
    const auto info = paymentSessionListedPayeeInfo(*this);
    return info ? info->name() : QString();
}

QString ORVPaymentSessionRecord::payeeAddress1String() const
{
    if (payeeAddress)
        return payeeAddress->street1();
    const auto info = paymentSessionListedPayeeInfo(*this);
    return info ? info->street1() : QString();
}

QString ORVPaymentSessionRecord::payeeAddress2String() const
{
    QString city, state, postalCode;
    // City, state and postal code come from one source only; a gap in the record's own address
    // isn't filled from the listed payee.
    if (payeeAddress) {
        city = payeeAddress->city();
        state = payeeAddress->state();
        postalCode = payeeAddress->postalCode();
    } else if (const auto info = paymentSessionListedPayeeInfo(*this)) {
        city = info->city();
        state = info->state();
        postalCode = info->postalCode();
    }
    // The line is shown only when complete; with one of the three parts missing it is empty rather
    // than a fragment such as "Springfield,  62704".
    if (city.isEmpty() || state.isEmpty() || postalCode.isEmpty())
        return {};
    // Gives for example "Springfield, IL 62704". The single arg call with three values replaces
    // all markers in one pass, so a "%2" inside a value isn't taken for a marker.
    return QStringLiteral("%1, %2 %3").arg(city, state, postalCode);
}

// Makes the computed texts and two plain fields readable by name. The keys are matched as exact
// strings, so renaming a getter here doesn't rename its key; other keys go to the base class.
QVariant ORVPaymentSessionRecord::valueForKey(const QString& key) const
{
    if (key == QLatin1String("paymentAmountString"))
        return paymentAmountString();
    if (key == QLatin1String("paymentServiceName"))
        return paymentServiceName();
    if (key == QLatin1String("transactionDateString"))
        return transactionDateString();
    if (key == QLatin1String("paymentDateString"))
        return paymentDateString();
    if (key == QLatin1String("payeeName"))
        return payeeName();
    if (key == QLatin1String("payeeAddress1String"))
        return payeeAddress1String();
    if (key == QLatin1String("payeeAddress2String"))
        return payeeAddress2String();
    if (key == QLatin1String("paymentAccountNumber"))
        return paymentAccountNumber;
    if (key == QLatin1String("editable"))
        return editable;
    return orv::KeyValueCoding::valueForKey(key);
}

QVariant ORVPaymentResult::valueForKey(const QString& key) const
{
    if (key == QLatin1String("paymentId"))
        return paymentId;
    // This key has no field of its own: it is true exactly when the result has an error.
    if (key == QLatin1String("shouldHidePostmark"))
        return hasError();
    return orv::KeyValueCoding::valueForKey(key);
}

// ---- Session data ----

void ORVPaymentSessionData::setValue(const QString& key, const QVariant& value)
{
    // An invalid QVariant removes the entry instead of storing it, so for values written here a
    // present key always holds a valid value. An empty list is still valid and stays stored.
    if (value.isValid())
        m_session.data().insert(key, value);
    else
        m_session.data().remove(key);
}

QList<ORVPaymentSessionRecordRef> ORVPaymentSessionData::paymentSessionRecords() const
{
    return value(Key::paymentSessionRecords).value<QList<ORVPaymentSessionRecordRef>>();
}

void ORVPaymentSessionData::addPaymentSessionRecord(const ORVPaymentSessionRecordRef& record)
{
    if (!record)
        return;
    QList<ORVPaymentSessionRecordRef> records = paymentSessionRecords();
    // Adding a record that is already listed changes nothing, so its position in the list is kept.
    if (!records.contains(record))
        records.append(record);
    setValue(Key::paymentSessionRecords, QVariant::fromValue(records));
}

void ORVPaymentSessionData::removePaymentSessionRecord(const ORVPaymentSessionRecordRef& record)
{
    // The selection is cleared first, and even if no list is stored, so a removed record doesn't
    // stay selected.
    if (record && selectedPaymentSessionRecord() == record)
        setSelectedPaymentSessionRecord(nullptr);
    // Without a stored list there is nothing to remove, and returning here avoids creating an
    // empty one. Removing the last record of an existing list does leave an empty list under the
    // key; only removeAllPaymentSessionRecords drops the key.
    if (!value(Key::paymentSessionRecords).isValid())
        return;
    QList<ORVPaymentSessionRecordRef> records = paymentSessionRecords();
    records.removeAll(record);
    setValue(Key::paymentSessionRecords, QVariant::fromValue(records));
}

// The selection has its own key, so it must be cleared along with the list.
void ORVPaymentSessionData::removeAllPaymentSessionRecords()
{
    setSelectedPaymentSessionRecord(nullptr);
    setValue(Key::paymentSessionRecords, {});
}

ORVPaymentSessionRecordRef ORVPaymentSessionData::selectedPaymentSessionRecord() const
{
    return value(Key::selectedPaymentSessionRecord).value<ORVPaymentSessionRecordRef>();
}

void ORVPaymentSessionData::setSelectedPaymentSessionRecord(const ORVPaymentSessionRecordRef& record)
{
    setValue(Key::selectedPaymentSessionRecord, record ? QVariant::fromValue(record) : QVariant());
}

QList<ORVPaymentResultRef> ORVPaymentSessionData::paymentSessionResults() const
{
    return value(Key::paymentSessionResults).value<QList<ORVPaymentResultRef>>();
}

void ORVPaymentSessionData::addPaymentSessionResult(const ORVPaymentResultRef& result)
{
    if (!result)
        return;
    QList<ORVPaymentResultRef> results = paymentSessionResults();
    if (!results.contains(result))
        results.append(result);
    setValue(Key::paymentSessionResults, QVariant::fromValue(results));
}

void ORVPaymentSessionData::removePaymentSessionResult(const ORVPaymentResultRef& result)
{
    if (!value(Key::paymentSessionResults).isValid())
        return;
    QList<ORVPaymentResultRef> results = paymentSessionResults();
    results.removeAll(result);
    setValue(Key::paymentSessionResults, QVariant::fromValue(results));
}

void ORVPaymentSessionData::removeAllPaymentSessionResults()
{
    setValue(Key::paymentSessionResults, {});
}

AddressTable ORVPaymentSessionData::paymentSessionPayeeAddresses() const
{
    return value(Key::paymentSessionPayeeAddresses).value<AddressTable>();
}

void ORVPaymentSessionData::addPaymentSessionPayeeAddress(const PayeeAddressRef& address)
{
    if (!address)
        return;
    AddressTable addresses = paymentSessionPayeeAddresses();
    // Addresses are keyed by recipient: a second address for the same recipient replaces the
    // first, and one without a recipient isn't added.
    if (!address->recipient().isEmpty())
        addresses.insert(address->recipient(), address);
    setValue(Key::paymentSessionPayeeAddresses, QVariant::fromValue(addresses));
}

void ORVPaymentSessionData::removePaymentSessionPayeeAddress(const PayeeAddressRef& address)
{
    if (!address || address->recipient().isEmpty() || !value(Key::paymentSessionPayeeAddresses).isValid())
        return;
    AddressTable addresses = paymentSessionPayeeAddresses();
    // Removes whatever address is stored under this recipient, even if it is a different object
    // from the one passed.
    addresses.remove(address->recipient());
    setValue(Key::paymentSessionPayeeAddresses, QVariant::fromValue(addresses));
}

void ORVPaymentSessionData::removeAllPaymentSessionPayeeAddresses()
{
    setValue(Key::paymentSessionPayeeAddresses, {});
}

// Gives null for an empty recipient and for one with no stored address.
PayeeAddressRef ORVPaymentSessionData::payeeAddressForRecipient(const QString& recipient) const
{
    return recipient.isEmpty() ? nullptr : paymentSessionPayeeAddresses().value(recipient);
}

QSet<QString> ORVPaymentSessionData::pendingPaymentIds() const
{
    const QStringList ids = value(Key::pendingPaymentIds).toStringList();
    return QSet<QString>(ids.cbegin(), ids.cend());
}

// Maps line item ids to payment ids. The map is stored as a QVariantMap of strings and rebuilt as
// a hash on each call, so changes to the result don't reach the session.
QHash<QString, QString> ORVPaymentSessionData::pendingPaymentIdsForLineItems() const
{
    QHash<QString, QString> table;
    const QVariantMap stored = value(Key::pendingPaymentIdsForLineItems).toMap();
    for (auto entry = stored.cbegin(); entry != stored.cend(); ++entry)
        table.insert(entry.key(), entry.value().toString());
    return table;
}

namespace {

// A QSet has no fixed order; sorting makes equal sets store equal lists.
QVariant paymentSessionIdSet(const QSet<QString>& ids)
{
    QStringList sorted(ids.cbegin(), ids.cend());
    sorted.sort();
    return sorted;
}

QVariant paymentSessionIdTable(const QHash<QString, QString>& table)
{
    QVariantMap stored;
    for (auto entry = table.cbegin(); entry != table.cend(); ++entry)
        stored.insert(entry.key(), entry.value());
    return stored;
}

} // namespace

// Pending ids live under two keys: the set of all payment ids, and a table from line item id to
// payment id. The line item id is optional; without it the payment id is only in the set, and
// removePendingPaymentId is the way to take it out singly.
void ORVPaymentSessionData::addPendingPaymentId(const QString& paymentId, const QString& lineItemId)
{
    if (paymentId.isEmpty())
        return;
    QSet<QString> ids = pendingPaymentIds();
    ids.insert(paymentId);
    setValue(Key::pendingPaymentIds, paymentSessionIdSet(ids));
    if (lineItemId.isEmpty())
        return;
    QHash<QString, QString> table = pendingPaymentIdsForLineItems();
    table.insert(lineItemId, paymentId);
    setValue(Key::pendingPaymentIdsForLineItems, paymentSessionIdTable(table));
}

void ORVPaymentSessionData::removePendingPaymentIdForLineItem(const QString& lineItemId)
{
    QHash<QString, QString> table = pendingPaymentIdsForLineItems();
    const auto found = table.constFind(lineItemId);
    if (found == table.cend())
        return;
    // The id is copied before the entry is removed, because the removal invalidates the iterator,
    // and the id is still needed to update the set below.
    const QString paymentId = found.value();
    table.remove(lineItemId);
    setValue(Key::pendingPaymentIdsForLineItems, paymentSessionIdTable(table));
    QSet<QString> ids = pendingPaymentIds();
    ids.remove(paymentId);
    setValue(Key::pendingPaymentIds, paymentSessionIdSet(ids));
}

// Works from the payment id, so the table has to be searched by value. The set is updated even if
// no line item was linked to the payment.
void ORVPaymentSessionData::removePendingPaymentId(const QString& paymentId)
{
    QHash<QString, QString> table = pendingPaymentIdsForLineItems();
    for (auto entry = table.begin(); entry != table.end(); ++entry)
        if (entry.value() == paymentId) {
            table.erase(entry);
            setValue(Key::pendingPaymentIdsForLineItems, paymentSessionIdTable(table));
            // Erasing invalidates the iterator, so the loop must end here rather than advance it.
            break;
        }
    QSet<QString> ids = pendingPaymentIds();
    ids.remove(paymentId);
    setValue(Key::pendingPaymentIds, paymentSessionIdSet(ids));
}

void ORVPaymentSessionData::removeAllPendingPaymentIds()
{
    setValue(Key::pendingPaymentIds, {});
    setValue(Key::pendingPaymentIdsForLineItems, {});
}

QList<LineItemRef> ORVPaymentSessionData::selectedPaymentLineItems() const
{
    return paymentSessionLineItemsOf(value(Key::selectedPaymentLineItems));
}

void ORVPaymentSessionData::setSelectedPaymentLineItems(const QList<LineItemRef>& lineItems)
{
    // An empty selection removes the key; reading it back gives an empty list either way.
    setValue(Key::selectedPaymentLineItems, lineItems.isEmpty() ? QVariant() : paymentSessionLineItems(lineItems));
}

QList<LineItemRef> ORVPaymentSessionData::selectedInvalidPaymentLineItems() const
{
    return paymentSessionLineItemsOf(value(Key::selectedInvalidPaymentLineItems));
}

void ORVPaymentSessionData::setSelectedInvalidPaymentLineItems(const QList<LineItemRef>& lineItems)
{
    setValue(Key::selectedInvalidPaymentLineItems, lineItems.isEmpty() ? QVariant() : paymentSessionLineItems(lineItems));
}

QString ORVPaymentSessionData::selectedPaymentAccountID() const
{
    return value(Key::selectedPaymentAccountID).toString();
}

void ORVPaymentSessionData::setSelectedPaymentAccountID(const QString& accountID)
{
    setValue(Key::selectedPaymentAccountID, accountID.isEmpty() ? QVariant() : QVariant(accountID));
}

std::shared_ptr<ORVCAccountingOFXPayment> ORVPaymentSessionData::canceledPayment() const
{
    // Gives null if nothing is stored or the stored object isn't an ORVCAccountingOFXPayment.
    return std::dynamic_pointer_cast<ORVCAccountingOFXPayment>(orv::objectFromVariant(value(Key::canceledPayment)));
}

void ORVPaymentSessionData::setCanceledPayment(const std::shared_ptr<ORVCAccountingOFXPayment>& payment)
{
    setValue(Key::canceledPayment, payment ? orv::variantFromObject(payment) : QVariant());
}

CredentialsRef ORVPaymentSessionData::credentialsForPaymentService(const ORVCAccountingOFXPaymentService* service) const
{
    return service ? credentialsForPaymentServiceId(service->paymentServiceId()) : nullptr;
}

CredentialsRef ORVPaymentSessionData::credentialsForPaymentServiceId(const QString& paymentServiceId) const
{
    // A missing table reads as an empty one, and an unknown service id gives null credentials.
    return value(Key::paymentServiceCredentials).value<CredentialsTable>().value(paymentServiceId);
}

void ORVPaymentSessionData::setCredentialsForPaymentService(const CredentialsRef& credentials,
                                                            const ORVCAccountingOFXPaymentService* service)
{
    if (service)
        setCredentialsForPaymentServiceId(credentials, service->paymentServiceId());
}

// Null credentials remove the service's entry, so the table holds no null values from here. An
// empty service id is ignored.
void ORVPaymentSessionData::setCredentialsForPaymentServiceId(const CredentialsRef& credentials, const QString& paymentServiceId)
{
    if (paymentServiceId.isEmpty())
        return;
    CredentialsTable table = value(Key::paymentServiceCredentials).value<CredentialsTable>();
    if (credentials)
        table.insert(paymentServiceId, credentials);
    else
        table.remove(paymentServiceId);
    setValue(Key::paymentServiceCredentials, QVariant::fromValue(table));
}

void ORVPaymentSessionData::removeAllCredentials()
{
    setValue(Key::paymentServiceCredentials, {});
}
