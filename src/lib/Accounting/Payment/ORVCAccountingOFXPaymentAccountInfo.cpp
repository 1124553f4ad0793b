/*
 * Keeps one payment account's bank details and accounting account id, and resolves that id on
 * demand to a primary account object that it caches. The cache holds only while the stored id
 * equals the id last seen, so the key-change hooks, the context listener and faulting each drop
 * it. Listening starts when the object awakens and ends before it turns into a fault or is
 * destroyed. Bank account and routing numbers pass through the codec in both directions. Static
 * methods create and delete accounts, attaching or detaching the payment service as they go.
 */
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Import/ORVCAccountingPaymentNumberCodec.h"
#include "Accounting/Payment/ORVCAccountingPaymentFetching.h"
#include "Accounting/Payment/ORVCAccountingPaymentObjects.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/store/ContextNotification.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoreConstants.h"

namespace {

// One string serves as the fetch filter and as the key the change hooks watch, so both depend on
// it matching the stored attribute.
const QString paymentAccountIdKey = QStringLiteral("pAccountingAccountId");
// Derived from the stored id, so its changes have to be announced by hand.
const QString paymentAccountPrimaryAccountKey = QStringLiteral("primaryAccount");

// Gives a null string both for an absent value and for bytes the codec cannot decipher, so callers
// cannot tell these cases apart.
QString paymentAccountDeciphered(const QByteArray& stored, bool present)
{
    if (!present)
        return {};
    return ORVCAccountingPaymentNumberCodec::decipheredNumber(stored).value_or(QString());
}

} // namespace

// A null string clears the slot, while an empty but non-null string is stored as text. A failed
// store is only logged.
void ORVCAccountingOFXPaymentAccountInfo::setText(int slot, const QString& text)
{
    orv::Error failure;
    if (!setStoredValueAt(slot, text.isNull() ? QVariant() : QVariant(text), &failure))
        ORVFLog("Could not store a value of a payment account: %1", failure.debugDescription());
}

void ORVCAccountingOFXPaymentAccountInfo::setPrimaryAccountId(const QString& accountId)
{
    setText(AccountingAccountIdSlot, accountId);
}

// Resolves lazily and checks the id on each call. If "A" was resolved and an undo brings back "B",
// the next call sees "B" differ from "A", drops the old object and looks up "B".
std::shared_ptr<ORVCAccountingPrimaryAccount> ORVCAccountingOFXPaymentAccountInfo::primaryAccount() const
{
    const QString accountId = primaryAccountId();
    if (accountId != m_primaryAccountIdSeen)
        m_primaryAccount.reset();
    // A lookup that found nothing leaves the cache null, so the next call tries again. This lets
    // an account that appears later still be found.
    if (!m_primaryAccount && !accountId.isNull()) {
        const auto context = managedObjectContext();
        const auto accounting = context ? ORVCAccountingContext::accountingContextForManagedObjectContext(*context) : nullptr;
        if (accounting)
            m_primaryAccount = accounting->primaryAccountForId(accountId);
    }
    m_primaryAccountIdSeen = accountId;
    return m_primaryAccount;
}

// Changing the id also changes the primary account, so its announcement is wrapped around that of
// the id: will account, will id, did id, did account. The flag keeps a nested announcement of the
// id from opening a second one for the account.
void ORVCAccountingOFXPaymentAccountInfo::willChangeValueForKey(const QString& key)
{
    if (key == paymentAccountIdKey && !m_announcingPrimaryAccount) {
        m_announcingPrimaryAccount = true;
        ORVCAccountingManagedObject::willChangeValueForKey(paymentAccountPrimaryAccountKey);
        m_primaryAccount.reset();
    }
    ORVCAccountingManagedObject::willChangeValueForKey(key);
}

void ORVCAccountingOFXPaymentAccountInfo::didChangeValueForKey(const QString& key)
{
    ORVCAccountingManagedObject::didChangeValueForKey(key);
    if (key == paymentAccountIdKey && m_announcingPrimaryAccount) {
        // Dropped a second time because an observer may have called primaryAccount() since the
        // will-change and filled the cache from the old id.
        m_primaryAccount.reset();
        // Recording the new id here makes the next context notification find no difference, so the
        // same change is not announced twice.
        m_primaryAccountIdSeen = primaryAccountId();
        m_announcingPrimaryAccount = false;
        ORVCAccountingManagedObject::didChangeValueForKey(paymentAccountPrimaryAccountKey);
    }
}

// Runs on every change notification of the context, whichever object changed, so the comparison
// must come first to keep unrelated changes silent.
void ORVCAccountingOFXPaymentAccountInfo::forgetPrimaryAccountIfItsIdChanged()
{
    // Undo, merge and refresh replace the stored id without announcing it.
    if (primaryAccountId() == m_primaryAccountIdSeen)
        return;
    ORVCAccountingManagedObject::willChangeValueForKey(paymentAccountPrimaryAccountKey);
    m_primaryAccount.reset();
    m_primaryAccountIdSeen = primaryAccountId();
    ORVCAccountingManagedObject::didChangeValueForKey(paymentAccountPrimaryAccountKey);
}

// May be called repeatedly: a token of zero or more means an observer is already registered.
// Without a context nothing is registered, and a later awakening can try again.
void ORVCAccountingOFXPaymentAccountInfo::listenToContextChanges()
{
    const auto context = managedObjectContext();
    if (!context || m_contextChangeToken >= 0)
        return;
    // The observer holds only a weak reference, so registering does not keep this object alive.
    // Once the object is gone, the lock yields null and the callback does nothing.
    std::weak_ptr<orv::KeyValueCoding> weakSelf = weak_from_this();
    m_contextChangeToken =
        context->addObserver(orv::NSManagedObjectContextObjectsDidChangeNotification, [weakSelf](const orv::ContextNotification&) {
            if (const auto self = std::dynamic_pointer_cast<ORVCAccountingOFXPaymentAccountInfo>(weakSelf.lock()))
                self->forgetPrimaryAccountIfItsIdChanged();
        });
    // Remembered so that removal goes to the context that issued the token, whatever
    // managedObjectContext() returns by then.
    m_listenedContext = context;
}

// Does nothing when no observer is registered, so faulting followed by destruction is fine. If the
// context has already gone, only the local state is reset.
void ORVCAccountingOFXPaymentAccountInfo::stopListeningToContextChanges()
{
    if (m_contextChangeToken < 0)
        return;
    if (const auto context = m_listenedContext.lock())
        context->removeObserver(m_contextChangeToken);
    m_contextChangeToken = -1;
    m_listenedContext.reset();
}

ORVCAccountingOFXPaymentAccountInfo::~ORVCAccountingOFXPaymentAccountInfo()
{
    stopListeningToContextChanges();
}

void ORVCAccountingOFXPaymentAccountInfo::awakeFromInsert()
{
    ORVCAccountingManagedObject::awakeFromInsert();
    // Sets the starting point for comparison; otherwise the first notification would take the
    // initial id for a change.
    m_primaryAccountIdSeen = primaryAccountId();
    listenToContextChanges();
}

void ORVCAccountingOFXPaymentAccountInfo::awakeFromFetch()
{
    ORVCAccountingManagedObject::awakeFromFetch();
    m_primaryAccountIdSeen = primaryAccountId();
    listenToContextChanges();
}

// Unlike the other awakenings, this one compares against the id seen earlier instead of
// overwriting it, so an id replaced by the snapshot is announced.
void ORVCAccountingOFXPaymentAccountInfo::awakeFromSnapshotEvents(int events)
{
    ORVCAccountingManagedObject::awakeFromSnapshotEvents(events);
    listenToContextChanges();
    forgetPrimaryAccountIfItsIdChanged();
}

void ORVCAccountingOFXPaymentAccountInfo::willTurnIntoFault()
{
    // Stops first, so that no context notification reads the id of an object that has become a
    // fault.
    stopListeningToContextChanges();
    ORVCAccountingManagedObject::willTurnIntoFault();
}

// Drops the resolved account along with the stored values; awakeFromFetch records the id again.
void ORVCAccountingOFXPaymentAccountInfo::didTurnIntoFault()
{
    m_primaryAccount.reset();
    m_primaryAccountIdSeen.clear();
    ORVCAccountingManagedObject::didTurnIntoFault();
}

void ORVCAccountingOFXPaymentAccountInfo::setPaymentAccountStatus(qint64 status)
{
    orv::Error failure;
    if (!setStoredValueAt(AccountStatusSlot, status, &failure))
        ORVFLog("Could not store the status of a payment account: %1", failure.debugDescription());
}

// Deciphers on each call; the plain number is not cached here.
QString ORVCAccountingOFXPaymentAccountInfo::bankAccountNumber() const
{
    return paymentAccountDeciphered(dataAt(AccountNumberDataSlot), storedValueAt(AccountNumberDataSlot).isValid());
}

QString ORVCAccountingOFXPaymentAccountInfo::bankRoutingNumber() const
{
    return paymentAccountDeciphered(dataAt(AccountRoutingNumberDataSlot), storedValueAt(AccountRoutingNumberDataSlot).isValid());
}

void ORVCAccountingOFXPaymentAccountInfo::setBankAccountNumber(const QString& number)
{
    // A null number reaches the codec as no value, and when the codec returns none the slot is
    // cleared. An empty, non-null number is still handed over as a value.
    const auto data = ORVCAccountingPaymentNumberCodec::encipheredNumber(number.isNull() ? std::nullopt : std::optional(number));
    orv::Error failure;
    if (!setStoredValueAt(AccountNumberDataSlot, data ? QVariant(*data) : QVariant(), &failure))
        ORVFLog("Could not store the account number of a payment account: %1", failure.debugDescription());
}

void ORVCAccountingOFXPaymentAccountInfo::setBankRoutingNumber(const QString& number)
{
    const auto data = ORVCAccountingPaymentNumberCodec::encipheredNumber(number.isNull() ? std::nullopt : std::optional(number));
    orv::Error failure;
    if (!setStoredValueAt(AccountRoutingNumberDataSlot, data ? QVariant(*data) : QVariant(), &failure))
        ORVFLog("Could not store the routing number of a payment account: %1", failure.debugDescription());
}

void ORVCAccountingOFXPaymentAccountInfo::setBankAccountType(const QString& type)
{
    setText(AccountTypeSlot, type);
}
void ORVCAccountingOFXPaymentAccountInfo::setBankAccountKey(const QString& key)
{
    setText(AccountKeySlot, key);
}
void ORVCAccountingOFXPaymentAccountInfo::setBankBranchId(const QString& branchId)
{
    setText(AccountBranchIdSlot, branchId);
}
void ORVCAccountingOFXPaymentAccountInfo::setPaymentSyncToken(const QString& token)
{
    setText(PaymentSyncTokenSlot, token);
}
void ORVCAccountingOFXPaymentAccountInfo::setPaymentScheduleSyncToken(const QString& token)
{
    setText(PaymentScheduleSyncTokenSlot, token);
}

// ---- Class operations ----

QList<ORVCAccountingOFXPaymentAccountInfoRef>
ORVCAccountingOFXPaymentAccountInfo::fetchPaymentAccountInfos(orv::ManagedObjectContext& context)
{
    return orvcPaymentFetch<ORVCAccountingOFXPaymentAccountInfo>(context);
}

ORVCAccountingOFXPaymentAccountInfoRef
ORVCAccountingOFXPaymentAccountInfo::fetchPaymentAccountInfoForPrimaryAccountId(const QString& accountId,
                                                                                orv::ManagedObjectContext& context)
{
    return orvcPaymentFetchLast<ORVCAccountingOFXPaymentAccountInfo>(context, paymentAccountIdKey, accountId);
}

// Deciphers account after account until both numbers match, so the cost grows with the number of
// accounts. QString treats null and empty as equal, so an empty routing number also matches an
// account whose routing number is absent or cannot be deciphered.
ORVCAccountingOFXPaymentAccountInfoRef
ORVCAccountingOFXPaymentAccountInfo::fetchPaymentAccountInfoForBankAccountNumber(const QString& accountNumber, const QString& routingNumber,
                                                                                 orv::ManagedObjectContext& context)
{
    // The numbers are stored enciphered: no predicate can find them.
    for (const auto& account : fetchPaymentAccountInfos(context))
        if (account->bankAccountNumber() == accountNumber && account->bankRoutingNumber() == routingNumber)
            return account;
    return nullptr;
}

ORVCAccountingOFXPaymentAccountInfoRef ORVCAccountingOFXPaymentAccountInfo::insertNewOFXPaymentAccountInfo(
    const ORVCAccountingOFXPaymentServiceRef& service, const QString& primaryAccountId, const QString& bankAccountType,
    const QString& bankAccountNumber, const QString& bankRoutingNumber, const QString& bankAccountKey, const QString& bankBranchId,
    const std::shared_ptr<orv::ManagedObjectContext>& context)
{
    // Checked before inserting, so a call without a service leaves no object in the context.
    if (!service)
        return nullptr;
    auto account = std::dynamic_pointer_cast<ORVCAccountingOFXPaymentAccountInfo>(insertNewObjectForEntityForName(EntityName, context));
    if (!account)
        return nullptr;
    account->setPrimaryAccountId(primaryAccountId);
    orv::Error failure;
    // A failure here is logged and the account is still filled in and returned.
    if (!account->setPaymentService(service, &failure))
        ORVFLog("Could not give a payment account its service: %1", failure.debugDescription());
    account->setBankAccountType(bankAccountType);
    account->setBankAccountNumber(bankAccountNumber);
    account->setBankRoutingNumber(bankRoutingNumber);
    account->setBankAccountKey(bankAccountKey);
    account->setBankBranchId(bankBranchId);
    return account;
}

void ORVCAccountingOFXPaymentAccountInfo::deleteOFXPaymentAccountInfo(const ORVCAccountingOFXPaymentServiceRef& service,
                                                                      const QString& accountId)
{
    if (!service)
        return;
    for (const auto& account : service->paymentAccounts())
        if (account->primaryAccountId() == accountId) {
            // Ends at the first match: if two accounts of the service share the id, one call
            // deletes one of them.
            deleteOFXPaymentAccountInfo(account);
            return;
        }
}

// Detaches from the service before deleting. A failed detach is logged and does not stop the
// deletion; an account without a context is only detached.
void ORVCAccountingOFXPaymentAccountInfo::deleteOFXPaymentAccountInfo(const ORVCAccountingOFXPaymentAccountInfoRef& account)
{
    if (!account)
        return;
    orv::Error failure;
    if (!account->setPaymentService(nullptr, &failure))
        ORVFLog("Could not detach a payment account from its service: %1", failure.debugDescription());
    if (const auto context = account->managedObjectContext())
        context->deleteObject(account);
}
