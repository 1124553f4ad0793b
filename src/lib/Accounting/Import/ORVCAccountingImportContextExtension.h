#pragma once
// The import extension's door in one accounting context: finds, inserts and deletes bank-service
// account information and real-estate addresses, removes them when their account is deleted (and
// the address when the account stops being real estate), records a content-service item's session
// result, and finds the user's category for a bank category number.
//
// Called on the accounting context's queue. The list lookups answer an empty list when the fetch
// fails.

#include "Accounting/Core/Contexts/ORVCAccountingContextExtension.h"
#include "Accounting/Import/ORVCAccountingImportBankServiceAccountInfo.h"
#include "Accounting/Import/ORVCAccountingImportRealEstateAddress.h"
#include "Accounting/ORVAccountingExport.h"

class ORVCAccountingCategory;
class ORVCAccountingImportExtension;

class ORV_ACCOUNTING_EXPORT ORVCAccountingImportContextExtension : public ORVCAccountingContextExtension {
public:
    explicit ORVCAccountingImportContextExtension(std::shared_ptr<ORVCAccountingDataStoreExtension> dataStoreExtension);

    std::shared_ptr<ORVCAccountingImportExtension> importExtension() const;

    // ---- Bank-service account information ----
    ORVCAccountingImportBankServiceAccountInfoRef importBankServiceInfoForID(const QString& uniqueID) const;
    ORVCAccountingImportBankServiceAccountInfoRef importBankServiceInfoForPrimaryAccountID(const QString& accountID) const;
    ORVCAccountingImportBankServiceAccountInfoRef importBankServiceInfoForBankServiceAccountID(std::optional<qint64> accountID) const;
    ORVCAccountingImportBankServiceAccountInfoRef
    importBankServiceInfoForOFXAccountKind(std::optional<qint64> kind, std::optional<qint64> bankAccountType, const QString& number) const;
    [[nodiscard]] ORVCAccountingImportBankServiceAccountInfoRef
    insertNewImportBankServiceInfoWithPrimaryAccountID(const QString& primaryAccountID, std::optional<qint64> bankServiceAccountId,
                                                       std::optional<qint64> bankServiceItemId, std::optional<qint64> bankServiceId,
                                                       const QString& uniqueID, orv::Error* error = nullptr);
    [[nodiscard]] ORVCAccountingImportBankServiceAccountInfoRef insertNewOFXImportBankServiceInfoWithPrimaryAccountId(
        const QString& primaryAccountID, std::optional<qint64> accountKind, const QString& accountNumber, const QString& routingNumber,
        std::optional<qint64> bankAccountType, const QString& branchId, const QString& accountKey, const QString& brokerId,
        const QString& sourceId, const QString& uniqueID, orv::Error* error = nullptr);
    // By account id ascending.
    QList<ORVCAccountingImportBankServiceAccountInfoRef>
    importBankServiceAccountInfoForAccountingAccountIds(const QStringList& accountIDs) const;
    // Every record of the store.
    QList<ORVCAccountingImportBankServiceAccountInfoRef> allActiveImportBankServiceAccountInfos() const;
    QList<ORVCAccountingImportBankServiceAccountInfoRef> findImportBankServiceAccountsByItemId(const QList<qint64>& itemIDs) const;
    // Deletes the record and the connection's sources of its account, marking their transactions.
    // Virtual, like the address's deletion, so that the clean-up's handling of a failure can be shown.
    virtual bool deleteImportBankServiceAccountInfo(const ORVCAccountingImportBankServiceAccountInfoRef& info, orv::Error* error = nullptr);
    // Every record of the content-service item takes the result and the session date.
    void setImportBankServiceAccountInfoResult(const ORVCAccountingImportResult& result, qint64 serviceItemId,
                                               const std::optional<orv::Date>& sessionDate);

    // ---- Bank categories ----
    // The user's category for a bank category number, through the descriptors of its entry in the
    // extension's category map; null without a map, an entry or descriptors.
    std::shared_ptr<ORVCAccountingCategory> accountCategoryMatchedToImportCategoryIdentifier(qint64 importCategoryIdentifier);

    // ---- Real-estate addresses ----
    // The account's address; a new one is made only when asked and the id names a real-estate
    // account (class 2).
    ORVCAccountingImportRealEstateAddressRef findRealEstateAddressForAccountID(const QString& accountID, bool create);
    virtual bool deleteRealEstateAddress(const ORVCAccountingImportRealEstateAddressRef& address, orv::Error* error = nullptr);

    // ---- Clean-up ----
    // The account's information and address are deleted; failures are logged and the rest goes on.
    void didDeletePrimaryAccountWithId(const QString& uniqueId) override;
    // A real-estate account that changes to another class loses its address.
    void didChangeAccount(const orv::ManagedObject& account, qint64 fromClass, qint64 toClass) override;

private:
    void deleteRealEstateAddressLogging(const ORVCAccountingImportRealEstateAddressRef& address, const QString& accountID);
};

using ORVCAccountingImportContextExtensionRef = std::shared_ptr<ORVCAccountingImportContextExtension>;

// The context's import context extension; null when its data store has no import extension.
ORV_ACCOUNTING_EXPORT ORVCAccountingImportContextExtensionRef importContextExtension(const ORVCAccountingContext& context);
