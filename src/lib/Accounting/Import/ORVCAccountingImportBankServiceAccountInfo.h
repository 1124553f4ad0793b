#pragma once
// How one primary account is connected to its bank (entity "ImportBankServiceAccountInfo" of the
// import store): through the direct-access content service (connection type 1, three service ids)
// or through OFX (type 2, the OFX identification), what the bank last reported (balances, next and
// last payment) and how the last import session went. The account is named by its unique id.
//
// The account and routing numbers are stored enciphered (ORVCAccountingPaymentNumberCodec), so a
// search by number compares deciphered candidates. The identification setters store what they are
// given without marking the record modified; the reported values and session dates mark it only
// when they change; the session result always does.

#include "Accounting/Core/Contexts/ORVCAccountingStampedObject.h"
#include "Accounting/Import/ORVCAccountingImportResult.h"
#include "Accounting/ORVAccountingExport.h"
#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"

#include <QList>
#include <QStringList>

namespace orv {
class ManagedObjectContext;
}

inline constexpr qint32 ORVCAccountingImportConnectionTypeDirectAccess = 1;
inline constexpr qint32 ORVCAccountingImportConnectionTypeOFX = 2;
// OFX account kinds.
inline constexpr qint64 ORVCAccountingImportOFXAccountKindBank = 1;
inline constexpr qint64 ORVCAccountingImportOFXAccountKindCreditCard = 2;
inline constexpr qint64 ORVCAccountingImportOFXAccountKindInvestment = 3;
// A unique id already taken by another record (ORVAccountModelErrorsDomain).
inline constexpr qint64 ORVCAccountingImportUniqueIDInUseError = 1017;

class ORV_ACCOUNTING_EXPORT ORVCAccountingImportBankServiceAccountInfo : public ORVCAccountingStampedObject {
public:
    inline static const QString EntityName = QStringLiteral("ImportBankServiceAccountInfo");

    enum Slot : int {
        UniqueIDSlot = ORVCAccountingManagedObject::SlotCount,
        AccountingAccountIdSlot,
        CreationTimeSlot,
        ModificationDateSlot,
        ConnectionTypeSlot,
        BankServiceAccountIdSlot,
        BankServiceIdSlot,
        BankServiceItemIdSlot,
        OFXAccountKindSlot,
        OFXBankAccountTypeSlot,
        OFXAccountNumberDataSlot,
        OFXRoutingNumberDataSlot,
        OFXSourceIdSlot,
        OFXBrokerIdSlot,
        OFXBranchIdSlot,
        OFXAccountKeySlot,
        CurrentBalanceSlot,
        AvailableBalanceSlot,
        NextPaymentDateSlot,
        NextPaymentMinimumSlot,
        LastPaymentDateSlot,
        LastPaymentAmountSlot,
        ImportSessionDateSlot,
        ImportSessionResultDomainSlot,
        ImportSessionResultCodeSlot,
        LastImportedTransactionDateSlot,
        LastSuccessfulImportDateSlot,
        SlotCount
    };
    static const ORVCAccountingEntityKeys& classEntityKeys();
    const ORVCAccountingEntityKeys* entityKeys() const override { return &classEntityKeys(); }

    // ---- Lifecycle ----
    // A new record gets its unique id, creation time and modification date.
    void awakeFromInsert() override;
    // A missing unique id and creation time are given; the modification date is left alone.
    void markAsCreated() override;
    // markAsCreated, then the modification date is now.
    void markAsModified() override;

    // ---- Identification ----
    QString accountingAccountId() const { return stringAt(AccountingAccountIdSlot); }
    void setAccountingAccountId(const QString& accountId);
    // 0 when unset.
    qint32 connectionType() const { return qint32(integerAt(ConnectionTypeSlot).value_or(0)); }
    void setConnectionType(qint32 connectionType);
    std::optional<qint64> bankServiceId() const { return integerAt(BankServiceIdSlot); }
    void setBankServiceId(std::optional<qint64> id);
    std::optional<qint64> bankServiceItemId() const { return integerAt(BankServiceItemIdSlot); }
    void setBankServiceItemId(std::optional<qint64> id);
    std::optional<qint64> bankServiceAccountId() const { return integerAt(BankServiceAccountIdSlot); }
    void setBankServiceAccountId(std::optional<qint64> id);
    std::optional<qint64> OFXAccountKind() const { return integerAt(OFXAccountKindSlot); }
    void setOFXAccountKind(std::optional<qint64> kind);
    std::optional<qint64> OFXBankAccountType() const { return integerAt(OFXBankAccountTypeSlot); }
    void setOFXBankAccountType(std::optional<qint64> type);
    // Deciphered; null when none is stored or the stored bytes are not UTF-8 once deciphered.
    QString OFXAccountNumber() const;
    void setOFXAccountNumber(const QString& number);
    QString OFXRoutingNumber() const;
    void setOFXRoutingNumber(const QString& number);
    QString OFXSourceId() const { return stringAt(OFXSourceIdSlot); }
    void setOFXSourceId(const QString& id);
    QString OFXBrokerId() const { return stringAt(OFXBrokerIdSlot); }
    void setOFXBrokerId(const QString& id);
    QString OFXBranchId() const { return stringAt(OFXBranchIdSlot); }
    void setOFXBranchId(const QString& id);
    QString OFXAccountKey() const { return stringAt(OFXAccountKeySlot); }
    void setOFXAccountKey(const QString& key);

    // Switches the record to direct access: connection type 1, the three ids, every OFX field
    // cleared. False, changing nothing, when an id is missing.
    bool setYodleeBankServiceAccountId(std::optional<qint64> accountId, std::optional<qint64> itemId, std::optional<qint64> serviceId);
    // Switches the record to OFX: connection type 2, the identification, the three service ids
    // cleared. False, changing nothing, unless the number and source id are non-empty, a bank
    // account (kind 1) has a non-empty routing number and a bank account type, and an investment
    // account (kind 3) a non-empty broker id.
    bool setOFXAccountKind(std::optional<qint64> kind, const QString& accountNumber, const QString& routingNumber,
                           std::optional<qint64> bankAccountType, const QString& branchId, const QString& accountKey,
                           const QString& brokerId, const QString& sourceId);

    // ---- What the bank reported; the session ----
    // Change-only setters: a value equal to the stored one (numbers as numbers) stores nothing and
    // leaves the record unmarked; anything else (none against a value included) is stored and
    // marks it. False with the error when the store refuses the value (not a number).
    ORVFAmount currentBalance() const { return decimalAt(CurrentBalanceSlot); }
    [[nodiscard]] bool setCurrentBalance(const ORVFAmount& balance, orv::Error* error = nullptr);
    ORVFAmount availableBalance() const { return decimalAt(AvailableBalanceSlot); }
    [[nodiscard]] bool setAvailableBalance(const ORVFAmount& balance, orv::Error* error = nullptr);
    std::optional<orv::Date> nextPaymentDate() const { return dateAt(NextPaymentDateSlot); }
    [[nodiscard]] bool setNextPaymentDate(const std::optional<orv::Date>& date, orv::Error* error = nullptr);
    ORVFAmount nextPaymentMinimum() const { return decimalAt(NextPaymentMinimumSlot); }
    [[nodiscard]] bool setNextPaymentMinimum(const ORVFAmount& amount, orv::Error* error = nullptr);
    std::optional<orv::Date> lastPaymentDate() const { return dateAt(LastPaymentDateSlot); }
    [[nodiscard]] bool setLastPaymentDate(const std::optional<orv::Date>& date, orv::Error* error = nullptr);
    ORVFAmount lastPaymentAmount() const { return decimalAt(LastPaymentAmountSlot); }
    [[nodiscard]] bool setLastPaymentAmount(const ORVFAmount& amount, orv::Error* error = nullptr);
    std::optional<orv::Date> importSessionDate() const { return dateAt(ImportSessionDateSlot); }
    [[nodiscard]] bool setImportSessionDate(const std::optional<orv::Date>& date, orv::Error* error = nullptr);
    std::optional<orv::Date> lastImportedTransactionDate() const { return dateAt(LastImportedTransactionDateSlot); }
    [[nodiscard]] bool setLastImportedTransactionDate(const std::optional<orv::Date>& date, orv::Error* error = nullptr);
    std::optional<orv::Date> lastSuccessfulImportDate() const { return dateAt(LastSuccessfulImportDateSlot); }
    [[nodiscard]] bool setLastSuccessfulImportDate(const std::optional<orv::Date>& date, orv::Error* error = nullptr);
    // Each part read as a 32-bit value; 0 when absent.
    ORVCAccountingImportResult importSessionResult() const;
    // Always writes and marks the record: observers are told of the domain, then the code, and
    // of the end of the changes in the reverse order.
    void setImportSessionResult(const ORVCAccountingImportResult& result);

    QVariant valueForKey(const QString& key) const override;

    // ---- The store ----
    // The record with the unique id; null, without a fetch, for a null id. The single-record
    // lookups answer the last match when several match (logged), null when none or the fetch fails.
    static std::shared_ptr<ORVCAccountingImportBankServiceAccountInfo> importBankServiceInfoForID(const QString& uniqueID,
                                                                                                  orv::ManagedObjectContext& context);
    static std::shared_ptr<ORVCAccountingImportBankServiceAccountInfo>
    importBankServiceInfoForPrimaryAccountID(const QString& accountID, orv::ManagedObjectContext& context);
    static std::shared_ptr<ORVCAccountingImportBankServiceAccountInfo>
    importBankServiceInfoForBankServiceAccountID(std::optional<qint64> bankServiceAccountID, orv::ManagedObjectContext& context);
    // The first record in fetch order of the kind (and bank account type, when one is given) whose
    // deciphered account number equals the number.
    static std::shared_ptr<ORVCAccountingImportBankServiceAccountInfo>
    importBankServiceInfoForOFXAccountKind(std::optional<qint64> kind, std::optional<qint64> bankAccountType, const QString& number,
                                           orv::ManagedObjectContext& context);
    // Every record, unsorted; nothing when the fetch fails.
    static std::optional<QList<std::shared_ptr<ORVCAccountingImportBankServiceAccountInfo>>>
    importBankServiceInfos(orv::ManagedObjectContext& context);
    // The records of the accounts, by account id ascending; nothing when the fetch fails (logged).
    static std::optional<QList<std::shared_ptr<ORVCAccountingImportBankServiceAccountInfo>>>
    importBankServiceInfosForPrimaryAccountIds(const QStringList& accountIDs, orv::ManagedObjectContext& context);
    static std::optional<QList<std::shared_ptr<ORVCAccountingImportBankServiceAccountInfo>>>
    importBankServiceInfosForBankServiceItemIds(const QList<qint64>& itemIDs, orv::ManagedObjectContext& context);

    // New records; a non-empty unique id replaces the generated one, and one already taken fails
    // with ORVCAccountingImportUniqueIDInUseError and inserts nothing.
    [[nodiscard]] static std::shared_ptr<ORVCAccountingImportBankServiceAccountInfo>
    insertNewImportBankServiceInfo(const QString& primaryAccountID, std::optional<qint64> bankServiceAccountId,
                                   std::optional<qint64> bankServiceItemId, std::optional<qint64> bankServiceId, const QString& uniqueID,
                                   const std::shared_ptr<orv::ManagedObjectContext>& context, orv::Error* error = nullptr);
    // Nothing of the identification is checked.
    [[nodiscard]] static std::shared_ptr<ORVCAccountingImportBankServiceAccountInfo>
    insertNewOFXImportBankServiceInfo(const QString& primaryAccountID, std::optional<qint64> accountKind, const QString& accountNumber,
                                      const QString& routingNumber, std::optional<qint64> bankAccountType, const QString& branchId,
                                      const QString& accountKey, const QString& brokerId, const QString& sourceId, const QString& uniqueID,
                                      const std::shared_ptr<orv::ManagedObjectContext>& context, orv::Error* error = nullptr);
    // Deletes the record: the other context extensions are told before and after; when its account
    // still exists, the account's line items lose their sources of the connection's kind ("ofx" for
    // OFX, "yodlee" for direct access), their transactions keeping their modification dates unless
    // markAsModified. A null record is a success; the error is never written.
    static bool deleteImportBankServiceAccountInfo(const std::shared_ptr<ORVCAccountingImportBankServiceAccountInfo>& info,
                                                   bool markAsModified, orv::ManagedObjectContext& context, orv::Error* error = nullptr);

protected:
    const ORVCAccountingStampSlots& stampSlots() const override;

private:
    void clearOFXIdentification();
};

using ORVCAccountingImportBankServiceAccountInfoRef = std::shared_ptr<ORVCAccountingImportBankServiceAccountInfo>;

// Context extensions that follow deletions of bank-service account information (the payment
// extension, the sync adaptor) implement this beside ORVCAccountingContextExtension.
class ORVCAccountingImportDeletionObserver {
public:
    virtual ~ORVCAccountingImportDeletionObserver() = default;
    virtual void willDeleteImportBankServiceAccountInfoWithId(const QString& /*uniqueID*/) {}
    virtual void didDeleteImportBankServiceAccountInfoWithId(const QString& /*uniqueID*/) {}
};
