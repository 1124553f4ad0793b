#include "Accounting/Import/ORVCAccountingImportBankServiceAccountInfo.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/NSManagedObject_ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextExtension.h"
#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"
#include "Accounting/Core/Errors/ORVAccountModelErrors.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingModelValues.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Import/ORVCAccountingPaymentNumberCodec.h"
#include "Accounting/Import/ORVCAccountingPrimaryAccount_ORVCAccountingLineItemSource.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "platform/predicate/Predicate.h"
#include "platform/store/ManagedObjectContext.h"

namespace {

using bankServiceInfoSlots = ORVCAccountingImportBankServiceAccountInfo;
using orv::BoundKeyKind;
constexpr ORVCAccountingStoredKey bankServiceInfoKeys[] = {
    {bankServiceInfoSlots::UniqueIDSlot, u"pUniqueID", BoundKeyKind::String, u"uniqueID"},
    {bankServiceInfoSlots::AccountingAccountIdSlot, u"pAccountingAccountId", BoundKeyKind::String, u"accountingAccountId"},
    {bankServiceInfoSlots::CreationTimeSlot, u"pCreationTime", BoundKeyKind::Date, u"creationTime"},
    {bankServiceInfoSlots::ModificationDateSlot, u"pModificationDate", BoundKeyKind::Date, u"modificationDate"},
    {bankServiceInfoSlots::ConnectionTypeSlot, u"pConnectionType", BoundKeyKind::Integer, nullptr},
    {bankServiceInfoSlots::BankServiceAccountIdSlot, u"pBankServiceAccountId", BoundKeyKind::Integer, u"bankServiceAccountId"},
    {bankServiceInfoSlots::BankServiceIdSlot, u"pBankServiceId", BoundKeyKind::Integer, u"bankServiceId"},
    {bankServiceInfoSlots::BankServiceItemIdSlot, u"pBankServiceItemId", BoundKeyKind::Integer, u"bankServiceItemId"},
    {bankServiceInfoSlots::OFXAccountKindSlot, u"pOFXAccountKind", BoundKeyKind::Integer, u"OFXAccountKind"},
    {bankServiceInfoSlots::OFXBankAccountTypeSlot, u"pOFXBankAccountType", BoundKeyKind::Integer, u"OFXBankAccountType"},
    {bankServiceInfoSlots::OFXAccountNumberDataSlot, u"pOFXAccountNumberData", BoundKeyKind::Binary, nullptr},
    {bankServiceInfoSlots::OFXRoutingNumberDataSlot, u"pOFXRoutingNumberData", BoundKeyKind::Binary, nullptr},
    {bankServiceInfoSlots::OFXSourceIdSlot, u"pOFXSourceId", BoundKeyKind::String, u"OFXSourceId"},
    {bankServiceInfoSlots::OFXBrokerIdSlot, u"pOFXBrokerId", BoundKeyKind::String, u"OFXBrokerId"},
    {bankServiceInfoSlots::OFXBranchIdSlot, u"pOFXBranchId", BoundKeyKind::String, u"OFXBranchId"},
    {bankServiceInfoSlots::OFXAccountKeySlot, u"pOFXAccountKey", BoundKeyKind::String, u"OFXAccountKey"},
    {bankServiceInfoSlots::CurrentBalanceSlot, u"pCurrentBalance", BoundKeyKind::Decimal, u"currentBalance"},
    {bankServiceInfoSlots::AvailableBalanceSlot, u"pAvailableBalance", BoundKeyKind::Decimal, u"availableBalance"},
    {bankServiceInfoSlots::NextPaymentDateSlot, u"pNextPaymentDate", BoundKeyKind::Date, u"nextPaymentDate"},
    {bankServiceInfoSlots::NextPaymentMinimumSlot, u"pNextPaymentMinimum", BoundKeyKind::Decimal, u"nextPaymentMinimum"},
    {bankServiceInfoSlots::LastPaymentDateSlot, u"pLastPaymentDate", BoundKeyKind::Date, u"lastPaymentDate"},
    {bankServiceInfoSlots::LastPaymentAmountSlot, u"pLastPaymentAmount", BoundKeyKind::Decimal, u"lastPaymentAmount"},
    {bankServiceInfoSlots::ImportSessionDateSlot, u"pImportSessionDate", BoundKeyKind::Date, u"importSessionDate"},
    {bankServiceInfoSlots::ImportSessionResultDomainSlot, u"pImportSessionResultDomain", BoundKeyKind::Integer, nullptr},
    {bankServiceInfoSlots::ImportSessionResultCodeSlot, u"pImportSessionResultCode", BoundKeyKind::Integer, nullptr},
    {bankServiceInfoSlots::LastImportedTransactionDateSlot, u"pLastImportedTransactionDate", BoundKeyKind::Date,
     u"lastImportedTransactionDate"},
    {bankServiceInfoSlots::LastSuccessfulImportDateSlot, u"pLastSuccessfulImportDate", BoundKeyKind::Date, u"lastSuccessfulImportDate"},
};
static_assert(orvcStoredKeysFollowSlots(bankServiceInfoKeys, ORVCAccountingManagedObject::SlotCount, bankServiceInfoSlots::SlotCount));

constexpr ORVCAccountingDependentKey bankServiceInfoDependentKeys[] = {
    {u"connectionType", u"pConnectionType"},
    {u"OFXAccountNumber", u"pOFXAccountNumberData"},
    {u"OFXRoutingNumber", u"pOFXRoutingNumberData"},
    {u"importSessionResult", u"pImportSessionResultDomain"},
    {u"importSessionResult", u"pImportSessionResultCode"},
};

using BankServiceInfoRef = ORVCAccountingImportBankServiceAccountInfoRef;
using BankServiceInfoList = QList<BankServiceInfoRef>;

QVariant bankServiceInfoNumber(std::optional<qint64> value)
{
    return value ? QVariant(*value) : QVariant();
}

QVariant bankServiceInfoText(const QString& text)
{
    return text.isNull() ? QVariant() : QVariant(text);
}

QVariant bankServiceInfoEnciphered(const QString& number)
{
    const auto data = ORVCAccountingPaymentNumberCodec::encipheredNumber(number.isNull() ? std::nullopt : std::optional(number));
    return data ? QVariant(*data) : QVariant();
}

orv::FetchRequest bankServiceInfoRequest(const QString& format, const QVariantList& arguments)
{
    orv::FetchRequest request(ORVCAccountingImportBankServiceAccountInfo::EntityName);
    if (!format.isEmpty())
        request.setPredicate(orv::Predicate::predicateWithFormat(format, arguments));
    return request;
}

std::optional<BankServiceInfoList> bankServiceInfoFetch(orv::ManagedObjectContext& context, const orv::FetchRequest& request)
{
    const auto objects = orvcExecuteFetchRequest(context, request);
    if (!objects)
        return std::nullopt;
    BankServiceInfoList infos;
    infos.reserve(objects->size());
    for (const auto& object : *objects)
        if (auto info = std::dynamic_pointer_cast<ORVCAccountingImportBankServiceAccountInfo>(object))
            infos.append(std::move(info));
    return infos;
}

// At most one record should match; when several do, the last is answered all the same.
BankServiceInfoRef bankServiceInfoSingle(orv::ManagedObjectContext& context, const QString& format, const QVariant& argument)
{
    const auto infos = bankServiceInfoFetch(context, bankServiceInfoRequest(format, {argument}));
    if (!infos || infos->isEmpty())
        return nullptr;
    ORVFSoftAssert(infos->size() <= 1, "We should have at most one match");
    return infos->last();
}

bool bankServiceInfoIdInUse(const QString& uniqueID, orv::ManagedObjectContext& context, orv::Error* error)
{
    if (uniqueID.isNull() || !ORVCAccountingImportBankServiceAccountInfo::importBankServiceInfoForID(uniqueID, context))
        return false;
    if (error)
        *error = orv::Error(kORVAccountModelErrorsDomain, ORVCAccountingImportUniqueIDInUseError);
    return true;
}

BankServiceInfoRef bankServiceInfoInsert(const QString& uniqueID, const std::shared_ptr<orv::ManagedObjectContext>& context,
                                         orv::Error* error)
{
    if (!context || bankServiceInfoIdInUse(uniqueID, *context, error))
        return nullptr;
    auto info =
        std::dynamic_pointer_cast<ORVCAccountingImportBankServiceAccountInfo>(ORVCAccountingManagedObject::insertNewObjectForEntityForName(
            ORVCAccountingImportBankServiceAccountInfo::EntityName, context, error));
    if (info && !uniqueID.isEmpty())
        info->storeValue(ORVCAccountingImportBankServiceAccountInfo::UniqueIDSlot, uniqueID);
    return info;
}

void bankServiceInfoTellExtensions(ORVCAccountingContext* context, void (ORVCAccountingImportDeletionObserver::*notice)(const QString&),
                                   const QString& uniqueID)
{
    if (!context)
        return;
    context->contextExtensionsPreformSelector(
        [notice](ORVCAccountingContextExtension& extension, const QString& id) {
            if (auto* observer = dynamic_cast<ORVCAccountingImportDeletionObserver*>(&extension))
                (observer->*notice)(id);
        },
        uniqueID);
}

QString bankServiceInfoSourceKind(qint32 connectionType)
{
    switch (connectionType) {
    case ORVCAccountingImportConnectionTypeOFX:
        return kORVCAccountingLineItemSourceOFX;
    case ORVCAccountingImportConnectionTypeDirectAccess:
        return kORVCAccountingLineItemSourceYodlee;
    default:
        return QString();
    }
}

// The account's line items lose their sources of the kind; without marking, their transactions
// keep the modification dates they had.
void bankServiceInfoRemoveSources(const ORVCAccountingPrimaryAccount& account, const QString& kind, bool markAsModified)
{
    const auto sources = lineItemSourcesForType(account, kind, std::nullopt);
    if (!sources)
        return;
    for (const auto& source : *sources) {
        const auto lineItem = source->lineItem();
        if (!lineItem)
            continue;
        const auto transaction = lineItem->transaction();
        const std::optional<orv::Date> modified = transaction ? transaction->modificationDate() : std::nullopt;
        lineItem->removeSourceForType(source->sourceType());
        if (!markAsModified && transaction)
            transaction->floorModifiedDateTo(modified);
    }
}

} // namespace

const ORVCAccountingEntityKeys& ORVCAccountingImportBankServiceAccountInfo::classEntityKeys()
{
    static const ORVCAccountingEntityKeys keys(nullptr, bankServiceInfoKeys, bankServiceInfoDependentKeys);
    return keys;
}

const ORVCAccountingStampSlots& ORVCAccountingImportBankServiceAccountInfo::stampSlots() const
{
    static constexpr ORVCAccountingStampSlots trio{
        .uniqueID = UniqueIDSlot,
        .creationTime = CreationTimeSlot,
        .modificationDate = ModificationDateSlot,
        .newModificationDate = ORVCAccountingStampSlots::NewModificationDate::Untouched,
    };
    return trio;
}

void ORVCAccountingImportBankServiceAccountInfo::awakeFromInsert()
{
    ORVCAccountingStampedObject::awakeFromInsert();
    markAsModified();
}

void ORVCAccountingImportBankServiceAccountInfo::markAsCreated()
{
    ORVCAccountingStampedObject::markAsCreated();
}

void ORVCAccountingImportBankServiceAccountInfo::markAsModified()
{
    markAsCreated();
    ORVCAccountingStampedObject::markAsModified();
}

// ---- Identification ----

void ORVCAccountingImportBankServiceAccountInfo::setAccountingAccountId(const QString& accountId)
{
    storeValue(AccountingAccountIdSlot, bankServiceInfoText(accountId));
}

void ORVCAccountingImportBankServiceAccountInfo::setConnectionType(qint32 connectionType)
{
    storeValue(ConnectionTypeSlot, qint64(connectionType));
}

void ORVCAccountingImportBankServiceAccountInfo::setBankServiceId(std::optional<qint64> id)
{
    storeValue(BankServiceIdSlot, bankServiceInfoNumber(id));
}

void ORVCAccountingImportBankServiceAccountInfo::setBankServiceItemId(std::optional<qint64> id)
{
    storeValue(BankServiceItemIdSlot, bankServiceInfoNumber(id));
}

void ORVCAccountingImportBankServiceAccountInfo::setBankServiceAccountId(std::optional<qint64> id)
{
    storeValue(BankServiceAccountIdSlot, bankServiceInfoNumber(id));
}

void ORVCAccountingImportBankServiceAccountInfo::setOFXAccountKind(std::optional<qint64> kind)
{
    storeValue(OFXAccountKindSlot, bankServiceInfoNumber(kind));
}

void ORVCAccountingImportBankServiceAccountInfo::setOFXBankAccountType(std::optional<qint64> type)
{
    storeValue(OFXBankAccountTypeSlot, bankServiceInfoNumber(type));
}

QString ORVCAccountingImportBankServiceAccountInfo::OFXAccountNumber() const
{
    const QVariant stored = storedValueAt(OFXAccountNumberDataSlot);
    return ORVCAccountingPaymentNumberCodec::decipheredNumber(stored.isValid() ? std::optional(stored.toByteArray()) : std::nullopt)
        .value_or(QString());
}

void ORVCAccountingImportBankServiceAccountInfo::setOFXAccountNumber(const QString& number)
{
    storeValue(OFXAccountNumberDataSlot, bankServiceInfoEnciphered(number));
}

QString ORVCAccountingImportBankServiceAccountInfo::OFXRoutingNumber() const
{
    const QVariant stored = storedValueAt(OFXRoutingNumberDataSlot);
    return ORVCAccountingPaymentNumberCodec::decipheredNumber(stored.isValid() ? std::optional(stored.toByteArray()) : std::nullopt)
        .value_or(QString());
}

void ORVCAccountingImportBankServiceAccountInfo::setOFXRoutingNumber(const QString& number)
{
    storeValue(OFXRoutingNumberDataSlot, bankServiceInfoEnciphered(number));
}

void ORVCAccountingImportBankServiceAccountInfo::setOFXSourceId(const QString& id)
{
    storeValue(OFXSourceIdSlot, bankServiceInfoText(id));
}

void ORVCAccountingImportBankServiceAccountInfo::setOFXBrokerId(const QString& id)
{
    storeValue(OFXBrokerIdSlot, bankServiceInfoText(id));
}

void ORVCAccountingImportBankServiceAccountInfo::setOFXBranchId(const QString& id)
{
    storeValue(OFXBranchIdSlot, bankServiceInfoText(id));
}

void ORVCAccountingImportBankServiceAccountInfo::setOFXAccountKey(const QString& key)
{
    storeValue(OFXAccountKeySlot, bankServiceInfoText(key));
}

void ORVCAccountingImportBankServiceAccountInfo::clearOFXIdentification()
{
    setOFXAccountKind(std::nullopt);
    setOFXBankAccountType(std::nullopt);
    setOFXAccountNumber(QString());
    setOFXRoutingNumber(QString());
    setOFXSourceId(QString());
    setOFXBranchId(QString());
    setOFXAccountKey(QString());
    setOFXBrokerId(QString());
}

bool ORVCAccountingImportBankServiceAccountInfo::setYodleeBankServiceAccountId(std::optional<qint64> accountId,
                                                                               std::optional<qint64> itemId,
                                                                               std::optional<qint64> serviceId)
{
    if (!accountId || !itemId || !serviceId)
        return false;
    setConnectionType(ORVCAccountingImportConnectionTypeDirectAccess);
    setBankServiceAccountId(accountId);
    setBankServiceItemId(itemId);
    setBankServiceId(serviceId);
    clearOFXIdentification();
    return true;
}

bool ORVCAccountingImportBankServiceAccountInfo::setOFXAccountKind(std::optional<qint64> kind, const QString& accountNumber,
                                                                   const QString& routingNumber, std::optional<qint64> bankAccountType,
                                                                   const QString& branchId, const QString& accountKey,
                                                                   const QString& brokerId, const QString& sourceId)
{
    if (accountNumber.isEmpty() || sourceId.isEmpty())
        return false;
    const qint32 kindValue = qint32(kind.value_or(0));
    if (kindValue == ORVCAccountingImportOFXAccountKindBank && (routingNumber.isEmpty() || !bankAccountType))
        return false;
    if (kindValue == ORVCAccountingImportOFXAccountKindInvestment && brokerId.isEmpty())
        return false;
    setConnectionType(ORVCAccountingImportConnectionTypeOFX);
    setOFXAccountKind(kind);
    setOFXBankAccountType(bankAccountType);
    setOFXAccountNumber(accountNumber);
    setOFXRoutingNumber(routingNumber);
    setOFXSourceId(sourceId);
    setOFXBranchId(branchId);
    setOFXAccountKey(accountKey);
    setOFXBrokerId(brokerId);
    setBankServiceAccountId(std::nullopt);
    setBankServiceItemId(std::nullopt);
    setBankServiceId(std::nullopt);
    return true;
}

// ---- What the bank reported; the session ----

bool ORVCAccountingImportBankServiceAccountInfo::setCurrentBalance(const ORVFAmount& balance, orv::Error* error)
{
    return setStampedValueAt(CurrentBalanceSlot, orvcVariant(balance), error);
}

bool ORVCAccountingImportBankServiceAccountInfo::setAvailableBalance(const ORVFAmount& balance, orv::Error* error)
{
    return setStampedValueAt(AvailableBalanceSlot, orvcVariant(balance), error);
}

bool ORVCAccountingImportBankServiceAccountInfo::setNextPaymentDate(const std::optional<orv::Date>& date, orv::Error* error)
{
    return setStampedValueAt(NextPaymentDateSlot, orvcVariant(date), error);
}

bool ORVCAccountingImportBankServiceAccountInfo::setNextPaymentMinimum(const ORVFAmount& amount, orv::Error* error)
{
    return setStampedValueAt(NextPaymentMinimumSlot, orvcVariant(amount), error);
}

bool ORVCAccountingImportBankServiceAccountInfo::setLastPaymentDate(const std::optional<orv::Date>& date, orv::Error* error)
{
    return setStampedValueAt(LastPaymentDateSlot, orvcVariant(date), error);
}

bool ORVCAccountingImportBankServiceAccountInfo::setLastPaymentAmount(const ORVFAmount& amount, orv::Error* error)
{
    return setStampedValueAt(LastPaymentAmountSlot, orvcVariant(amount), error);
}

bool ORVCAccountingImportBankServiceAccountInfo::setImportSessionDate(const std::optional<orv::Date>& date, orv::Error* error)
{
    return setStampedValueAt(ImportSessionDateSlot, orvcVariant(date), error);
}

bool ORVCAccountingImportBankServiceAccountInfo::setLastImportedTransactionDate(const std::optional<orv::Date>& date, orv::Error* error)
{
    return setStampedValueAt(LastImportedTransactionDateSlot, orvcVariant(date), error);
}

bool ORVCAccountingImportBankServiceAccountInfo::setLastSuccessfulImportDate(const std::optional<orv::Date>& date, orv::Error* error)
{
    return setStampedValueAt(LastSuccessfulImportDateSlot, orvcVariant(date), error);
}

ORVCAccountingImportResult ORVCAccountingImportBankServiceAccountInfo::importSessionResult() const
{
    return {qint64(qint32(integerAt(ImportSessionResultDomainSlot).value_or(0))),
            qint64(qint32(integerAt(ImportSessionResultCodeSlot).value_or(0)))};
}

void ORVCAccountingImportBankServiceAccountInfo::setImportSessionResult(const ORVCAccountingImportResult& result)
{
    const QString domainKey = QStringLiteral("pImportSessionResultDomain");
    const QString codeKey = QStringLiteral("pImportSessionResultCode");
    willChangeValueForKey(domainKey);
    willChangeValueForKey(codeKey);
    orv::Error failure;
    if (!setPrimitiveValueForKey(result.domain, domainKey, &failure) || !setPrimitiveValueForKey(result.code, codeKey, &failure))
        ORVFLog("Could not store the import session result of %1: %2", className(), failure.debugDescription());
    markAsModified();
    didChangeValueForKey(codeKey);
    didChangeValueForKey(domainKey);
}

QVariant ORVCAccountingImportBankServiceAccountInfo::valueForKey(const QString& key) const
{
    if (key == u"connectionType")
        return connectionType();
    if (key == u"OFXAccountNumber")
        return bankServiceInfoText(OFXAccountNumber());
    if (key == u"OFXRoutingNumber")
        return bankServiceInfoText(OFXRoutingNumber());
    return ORVCAccountingStampedObject::valueForKey(key);
}

// ---- The store ----

BankServiceInfoRef ORVCAccountingImportBankServiceAccountInfo::importBankServiceInfoForID(const QString& uniqueID,
                                                                                          orv::ManagedObjectContext& context)
{
    if (uniqueID.isNull())
        return nullptr;
    return bankServiceInfoSingle(context, QStringLiteral("pUniqueID == %@"), uniqueID);
}

BankServiceInfoRef ORVCAccountingImportBankServiceAccountInfo::importBankServiceInfoForPrimaryAccountID(const QString& accountID,
                                                                                                        orv::ManagedObjectContext& context)
{
    return bankServiceInfoSingle(context, QStringLiteral("pAccountingAccountId == %@"), bankServiceInfoText(accountID));
}

BankServiceInfoRef
ORVCAccountingImportBankServiceAccountInfo::importBankServiceInfoForBankServiceAccountID(std::optional<qint64> bankServiceAccountID,
                                                                                         orv::ManagedObjectContext& context)
{
    return bankServiceInfoSingle(context, QStringLiteral("pBankServiceAccountId == %@"), bankServiceInfoNumber(bankServiceAccountID));
}

BankServiceInfoRef ORVCAccountingImportBankServiceAccountInfo::importBankServiceInfoForOFXAccountKind(std::optional<qint64> kind,
                                                                                                      std::optional<qint64> bankAccountType,
                                                                                                      const QString& number,
                                                                                                      orv::ManagedObjectContext& context)
{
    const orv::FetchRequest request = bankAccountType
        ? bankServiceInfoRequest(QStringLiteral("pOFXAccountKind == %@ AND pOFXBankAccountType == %@ AND pOFXAccountNumberData != nil"),
                                 {bankServiceInfoNumber(kind), *bankAccountType})
        : bankServiceInfoRequest(QStringLiteral("pOFXAccountKind == %@ AND pOFXAccountNumberData != nil"), {bankServiceInfoNumber(kind)});
    const auto infos = bankServiceInfoFetch(context, request);
    if (!infos)
        return nullptr;
    for (const auto& info : *infos) {
        const QString stored = info->OFXAccountNumber();
        if (!stored.isNull() && stored == number)
            return info;
    }
    return nullptr;
}

std::optional<BankServiceInfoList> ORVCAccountingImportBankServiceAccountInfo::importBankServiceInfos(orv::ManagedObjectContext& context)
{
    return bankServiceInfoFetch(context, bankServiceInfoRequest(QString(), {}));
}

std::optional<BankServiceInfoList>
ORVCAccountingImportBankServiceAccountInfo::importBankServiceInfosForPrimaryAccountIds(const QStringList& accountIDs,
                                                                                       orv::ManagedObjectContext& context)
{
    orv::FetchRequest request = bankServiceInfoRequest(QStringLiteral("pAccountingAccountId IN %@"), {QVariant(accountIDs)});
    request.setSortDescriptors({orv::SortDescriptor(QStringLiteral("pAccountingAccountId"), true)});
    auto infos = bankServiceInfoFetch(context, request);
    ORVFSoftAssert(infos.has_value(), "Bad request: %1", QStringLiteral("ImportBankServiceAccountInfo by account ids"));
    return infos;
}

std::optional<BankServiceInfoList>
ORVCAccountingImportBankServiceAccountInfo::importBankServiceInfosForBankServiceItemIds(const QList<qint64>& itemIDs,
                                                                                        orv::ManagedObjectContext& context)
{
    QVariantList ids;
    ids.reserve(itemIDs.size());
    for (const qint64 id : itemIDs)
        ids.append(id);
    return bankServiceInfoFetch(context, bankServiceInfoRequest(QStringLiteral("(pBankServiceItemId IN %@)"), {QVariant(ids)}));
}

BankServiceInfoRef ORVCAccountingImportBankServiceAccountInfo::insertNewImportBankServiceInfo(
    const QString& primaryAccountID, std::optional<qint64> bankServiceAccountId, std::optional<qint64> bankServiceItemId,
    std::optional<qint64> bankServiceId, const QString& uniqueID, const std::shared_ptr<orv::ManagedObjectContext>& context,
    orv::Error* error)
{
    auto info = bankServiceInfoInsert(uniqueID, context, error);
    if (!info)
        return nullptr;
    info->setAccountingAccountId(primaryAccountID);
    info->setConnectionType(ORVCAccountingImportConnectionTypeDirectAccess);
    info->setBankServiceId(bankServiceId);
    info->setBankServiceItemId(bankServiceItemId);
    info->setBankServiceAccountId(bankServiceAccountId);
    return info;
}

BankServiceInfoRef ORVCAccountingImportBankServiceAccountInfo::insertNewOFXImportBankServiceInfo(
    const QString& primaryAccountID, std::optional<qint64> accountKind, const QString& accountNumber, const QString& routingNumber,
    std::optional<qint64> bankAccountType, const QString& branchId, const QString& accountKey, const QString& brokerId,
    const QString& sourceId, const QString& uniqueID, const std::shared_ptr<orv::ManagedObjectContext>& context, orv::Error* error)
{
    auto info = bankServiceInfoInsert(uniqueID, context, error);
    if (!info)
        return nullptr;
    info->setAccountingAccountId(primaryAccountID);
    info->setConnectionType(ORVCAccountingImportConnectionTypeOFX);
    info->setOFXAccountKind(accountKind);
    info->setOFXBankAccountType(bankAccountType);
    info->setOFXAccountNumber(accountNumber);
    info->setOFXRoutingNumber(routingNumber);
    info->setOFXSourceId(sourceId);
    info->setOFXBranchId(branchId);
    info->setOFXAccountKey(accountKey);
    info->setOFXBrokerId(brokerId);
    return info;
}

bool ORVCAccountingImportBankServiceAccountInfo::deleteImportBankServiceAccountInfo(const BankServiceInfoRef& info, bool markAsModified,
                                                                                    orv::ManagedObjectContext& context, orv::Error*)
{
    if (!info)
        return true;
    const auto accounting = accountingContext(context);
    const auto account = accounting ? accounting->primaryAccountForId(info->accountingAccountId()) : nullptr;
    const QString uniqueID = info->uniqueID();
    bankServiceInfoTellExtensions(accounting.get(), &ORVCAccountingImportDeletionObserver::willDeleteImportBankServiceAccountInfoWithId,
                                  uniqueID);
    const QString kind = bankServiceInfoSourceKind(info->connectionType());
    if (account && !kind.isEmpty())
        bankServiceInfoRemoveSources(*account, kind, markAsModified);
    context.deleteObject(info);
    bankServiceInfoTellExtensions(accounting.get(), &ORVCAccountingImportDeletionObserver::didDeleteImportBankServiceAccountInfoWithId,
                                  uniqueID);
    return true;
}
