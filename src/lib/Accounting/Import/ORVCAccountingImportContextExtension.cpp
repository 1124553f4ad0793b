/*
 * Ties the import records' own lookups, inserts and deletions to one accounting context, asking
 * for the managed object context anew on each call. Lookups of bank-service information answer
 * null or an empty list without that context, while the inserts pass the pointer on untested.
 * Category matching takes another path: it reads the map from the data store's import extension
 * and then searches the user's categories. Account deletions and class changes arrive through the
 * two overrides at the end, which reuse the lookups and log failures because they have no way to
 * return them.
 */
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Import/ORVCAccountingContext_CategoryDescriptor.h"
#include "Accounting/Import/ORVCAccountingImportExtension.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/store/ManagedObjectContext.h"

namespace {

using ImportContextInfoRef = ORVCAccountingImportBankServiceAccountInfoRef;
using ImportContextInfoList = QList<ImportContextInfoRef>;

} // namespace

// The cast passes a null lookup result through and also gives null for an extension of another
// type, so callers have one case to test.
ORVCAccountingImportContextExtensionRef importContextExtension(const ORVCAccountingContext& context)
{
    return std::dynamic_pointer_cast<ORVCAccountingImportContextExtension>(
        context.contextExtensionWithIdentifier(ORVCAccountingImportExtensionId));
}

ORVCAccountingImportContextExtension::ORVCAccountingImportContextExtension(
    std::shared_ptr<ORVCAccountingDataStoreExtension> dataStoreExtension)
    : ORVCAccountingContextExtension(std::move(dataStoreExtension))
{
}

// Null when the data store extension is null or of another type; callers must test it, as the
// category matching does.
std::shared_ptr<ORVCAccountingImportExtension> ORVCAccountingImportContextExtension::importExtension() const
{
    return std::dynamic_pointer_cast<ORVCAccountingImportExtension>(dataStoreExtension());
}

// ---- Bank-service account information ----

ImportContextInfoRef ORVCAccountingImportContextExtension::importBankServiceInfoForID(const QString& uniqueID) const
{
    const auto context = managedObjectContext();
    // The lookup takes the context by reference, so the pointer has to be tested before it is
    // dereferenced. A null answer can therefore mean no context as well as no record.
    return context ? ORVCAccountingImportBankServiceAccountInfo::importBankServiceInfoForID(uniqueID, *context) : nullptr;
}

ImportContextInfoRef ORVCAccountingImportContextExtension::importBankServiceInfoForPrimaryAccountID(const QString& accountID) const
{
    const auto context = managedObjectContext();
    return context ? ORVCAccountingImportBankServiceAccountInfo::importBankServiceInfoForPrimaryAccountID(accountID, *context) : nullptr;
}

ImportContextInfoRef
ORVCAccountingImportContextExtension::importBankServiceInfoForBankServiceAccountID(std::optional<qint64> accountID) const
{
    const auto context = managedObjectContext();
    // The optional id goes on unchanged, so what an absent id matches is decided by the record
    // class and not here.
    return context ? ORVCAccountingImportBankServiceAccountInfo::importBankServiceInfoForBankServiceAccountID(accountID, *context)
                   : nullptr;
}

ImportContextInfoRef ORVCAccountingImportContextExtension::importBankServiceInfoForOFXAccountKind(std::optional<qint64> kind,
                                                                                                  std::optional<qint64> bankAccountType,
                                                                                                  const QString& number) const
{
    const auto context = managedObjectContext();
    return context
        ? ORVCAccountingImportBankServiceAccountInfo::importBankServiceInfoForOFXAccountKind(kind, bankAccountType, number, *context)
        : nullptr;
}

ImportContextInfoRef ORVCAccountingImportContextExtension::insertNewImportBankServiceInfoWithPrimaryAccountID(
    const QString& primaryAccountID, std::optional<qint64> bankServiceAccountId, std::optional<qint64> bankServiceItemId,
    std::optional<qint64> bankServiceId, const QString& uniqueID, orv::Error* error)
{
    // Unlike the lookups, this hands over the context pointer itself, null included, so the record
    // class has to deal with a missing context and with filling the error.
    return ORVCAccountingImportBankServiceAccountInfo::insertNewImportBankServiceInfo(
        primaryAccountID, bankServiceAccountId, bankServiceItemId, bankServiceId, uniqueID, managedObjectContext(), error);
}

ImportContextInfoRef ORVCAccountingImportContextExtension::insertNewOFXImportBankServiceInfoWithPrimaryAccountId(
    const QString& primaryAccountID, std::optional<qint64> accountKind, const QString& accountNumber, const QString& routingNumber,
    std::optional<qint64> bankAccountType, const QString& branchId, const QString& accountKey, const QString& brokerId,
    const QString& sourceId, const QString& uniqueID, orv::Error* error)
{
    // Five strings in a row follow the bank account type, so two swapped arguments would still
    // compile; keep the order in step with the record class.
    return ORVCAccountingImportBankServiceAccountInfo::insertNewOFXImportBankServiceInfo(
        primaryAccountID, accountKind, accountNumber, routingNumber, bankAccountType, branchId, accountKey, brokerId, sourceId, uniqueID,
        managedObjectContext(), error);
}

ImportContextInfoList
ORVCAccountingImportContextExtension::importBankServiceAccountInfoForAccountingAccountIds(const QStringList& accountIDs) const
{
    const auto context = managedObjectContext();
    if (!context)
        return {};
    // A failed fetch comes back as an empty optional and turns into an empty list, so the caller
    // cannot tell it from an id without records.
    return ORVCAccountingImportBankServiceAccountInfo::importBankServiceInfosForPrimaryAccountIds(accountIDs, *context)
        .value_or(ImportContextInfoList());
}

ImportContextInfoList ORVCAccountingImportContextExtension::allActiveImportBankServiceAccountInfos() const
{
    const auto context = managedObjectContext();
    if (!context)
        return {};
    return ORVCAccountingImportBankServiceAccountInfo::importBankServiceInfos(*context).value_or(ImportContextInfoList());
}

ImportContextInfoList ORVCAccountingImportContextExtension::findImportBankServiceAccountsByItemId(const QList<qint64>& itemIDs) const
{
    const auto context = managedObjectContext();
    if (!context)
        return {};
    return ORVCAccountingImportBankServiceAccountInfo::importBankServiceInfosForBankServiceItemIds(itemIDs, *context)
        .value_or(ImportContextInfoList());
}

bool ORVCAccountingImportContextExtension::deleteImportBankServiceAccountInfo(const ImportContextInfoRef& info, orv::Error* error)
{
    const auto context = managedObjectContext();
    // Nothing can be deleted without a context, so only a null record counts as success. The error
    // is left untouched on this path, and a caller that logs it gets no detail.
    if (!context)
        return info == nullptr;
    return ORVCAccountingImportBankServiceAccountInfo::deleteImportBankServiceAccountInfo(info, true, *context, error);
}

void ORVCAccountingImportContextExtension::setImportBankServiceAccountInfoResult(const ORVCAccountingImportResult& result,
                                                                                 qint64 serviceItemId,
                                                                                 const std::optional<orv::Date>& sessionDate)
{
    for (const auto& info : allActiveImportBankServiceAccountInfos()) {
        if (info->bankServiceItemId() != serviceItemId)
            continue;
        // The result is set before the date is tried. A date that cannot be stored is only logged,
        // so this record keeps its new result and the loop goes on to the item's other records.
        info->setImportSessionResult(result);
        orv::Error failure;
        if (!info->setImportSessionDate(sessionDate, &failure))
            ORVFLog("Could not store the import session date of %1: %2", info->uniqueID(), failure.debugDescription());
    }
}

// ---- Bank categories ----

std::shared_ptr<ORVCAccountingCategory>
ORVCAccountingImportContextExtension::accountCategoryMatchedToImportCategoryIdentifier(qint64 importCategoryIdentifier)
{
    const auto extension = importExtension();
    // Both are needed: the extension holds the category map, and the accounting context holds the
    // categories to be searched.
    const auto context = accountingContext();
    if (!extension || !context)
        return nullptr;
    // This is a copy taken under the extension's lock. The iterator below points into the copy, so
    // it stays valid if the extension's map is replaced meanwhile.
    const ORVCAccountingImportCategoryMap map = extension->importCategoryMap();
    const auto entry = map.constFind(importCategoryIdentifier);
    // The end test must come first, since an end iterator may not be dereferenced. An entry
    // without descriptors has no path to search for and is treated like a missing one.
    if (entry == map.cend() || entry->accountingCategoryDescriptors.isEmpty())
        return nullptr;
    // For example, an entry with the descriptors "Auto" and "Fuel" and "categoryDescriptorsIncome"
    // set to NO searches for that path with restriction 2, so only expense categories may answer.
    return findCategoryForDescriptors(*context, entry->accountingCategoryDescriptors, entry->accountingCategoryDescriptorMatchAll,
                                      entry->accountingCategoryDescriptorRestriction);
}

// ---- Real-estate addresses ----

ORVCAccountingImportRealEstateAddressRef ORVCAccountingImportContextExtension::findRealEstateAddressForAccountID(const QString& accountID,
                                                                                                                 bool create)
{
    // Creation is a request that has to be earned: the account must exist in this context and be
    // real estate. Otherwise the call becomes a plain lookup instead of failing, so an address
    // already stored can still be found.
    bool mayCreate = false;
    if (create) {
        const auto context = accountingContext();
        const auto account = context ? context->primaryAccountForId(accountID) : nullptr;
        mayCreate = account && account->accountClass() == ORVCAccountClassRealEstate;
    }
    return ORVCAccountingImportRealEstateAddress::findRealEstateAddressForAccountID(accountID, mayCreate, managedObjectContext());
}

bool ORVCAccountingImportContextExtension::deleteRealEstateAddress(const ORVCAccountingImportRealEstateAddressRef& address,
                                                                   orv::Error* error)
{
    const auto context = managedObjectContext();
    // Same rule as for bank-service records: without a context only a null address counts as
    // deleted.
    if (!context)
        return address == nullptr;
    return ORVCAccountingImportRealEstateAddress::deleteRealEstateAddress(address, *context, error);
}

void ORVCAccountingImportContextExtension::deleteRealEstateAddressLogging(const ORVCAccountingImportRealEstateAddressRef& address,
                                                                          const QString& accountID)
{
    // Having no address is the normal case for most callers' accounts, so it ends here without a
    // log entry. The account id serves the log message only.
    if (!address)
        return;
    orv::Error error;
    if (!deleteRealEstateAddress(address, &error))
        ORVFLog("Failed to delete ORVCAccountingImportRealEstateAddress %1 error: %2", accountID, error.debugDescription());
}

// ---- Clean-up ----

void ORVCAccountingImportContextExtension::didDeletePrimaryAccountWithId(const QString& uniqueId)
{
    const ImportContextInfoList infos = importBankServiceAccountInfoForAccountingAccountIds({uniqueId});
    const ImportContextInfoRef info = infos.isEmpty() ? nullptr : infos.last();
    // The lookup runs before any deletion and with creation off, so the clean-up cannot make an
    // address for an account that is going away.
    const auto address = findRealEstateAddressForAccountID(uniqueId, false);
    if (info) {
        orv::Error error;
        if (!deleteImportBankServiceAccountInfo(info, &error))
            ORVFLog("Failed to delete ORVCAccountingImportBankServiceAccountInfo %1 error: %2", uniqueId, error.debugDescription());
    }
    deleteRealEstateAddressLogging(address, uniqueId);
}

void ORVCAccountingImportContextExtension::didChangeAccount(const orv::ManagedObject& account, qint64 fromClass, qint64 toClass)
{
    // Only a move out of real estate goes on. With real estate as class 2, a change from 2 to 3
    // passes, while 3 to 2 and 2 to 2 return here.
    if (fromClass != ORVCAccountClassRealEstate || toClass == ORVCAccountClassRealEstate)
        return;
    // The override receives a general managed object, but the address is found by the account's
    // unique id, which is read through the account base class. An object of another kind is
    // ignored.
    const auto* accountBase = dynamic_cast<const ORVCAccountingAccountBase*>(&account);
    if (!accountBase)
        return;
    const QString accountID = accountBase->uniqueId();
    deleteRealEstateAddressLogging(findRealEstateAddressForAccountID(accountID, false), accountID);
}
