#pragma once
// The eight entities of the bill-payment model ("ORVCAccountingPaymentDataModel"): payment
// services with their payment accounts, payee list, payments and recurring payment schedules, and
// the payees with their information and the user's account numbers at them.
//
// The entities never hold a relationship to an accounting object: a payment account names its
// register account by that account's unique id.

#include "Accounting/Core/Contexts/ORVCAccountingManagedObject.h"
#include "Accounting/ORVAccountingExport.h"
#include "platform/CalendarUnit.h"
#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>

class ORVCAccountingEntityKeys;
class ORVCAccountingOFXPayee;
class ORVCAccountingOFXPayment;
class ORVCAccountingOFXPaymentAccountInfo;
class ORVCAccountingOFXPaymentSchedule;
class ORVCAccountingPayee;
class ORVCAccountingPayeeInfo;
class ORVCAccountingPrimaryAccount;

namespace orv {
class ManagedObjectContext;
}

class ORV_ACCOUNTING_EXPORT ORVCAccountingOFXPaymentService : public ORVCAccountingManagedObject {
public:
    inline static const QString EntityName = QStringLiteral("OFXPaymentService");
    enum Slot : int {
        PaymentServiceIdSlot = ORVCAccountingManagedObject::SlotCount,
        SourceIdSlot,
        NameSlot,
        ServiceActiveSlot,
        URLSlot,
        ORGSlot,
        FIDSlot,
        PayeeSyncTokenSlot,
        MinimumCheckProcessingDaysSlot,
        WithdrawalDaysOffsetSlot,
        CanAddPayeesSlot,
        SyncModeSlot,
        PaymentAccountsSlot,
        PayeesSlot,
        PaymentsSlot,
        PaymentSchedulesSlot,
        SlotCount
    };
    static const ORVCAccountingEntityKeys& classEntityKeys();
    const ORVCAccountingEntityKeys* entityKeys() const override { return &classEntityKeys(); }

    // Gives the new service its generated id.
    void awakeFromInsert() override;

    QString paymentServiceId() const { return stringAt(PaymentServiceIdSlot); }
    QString sourceId() const { return stringAt(SourceIdSlot); }
    void setSourceId(const QString& sourceId);
    QString name() const { return stringAt(NameSlot); }
    void setName(const QString& name);
    bool serviceActive() const { return boolAt(ServiceActiveSlot); }
    void setServiceActive(bool active);
    // None when nothing is stored or the text is not a URL; stored as the URL's absolute text.
    QUrl url() const;
    void setUrl(const QUrl& url);
    QString org() const { return stringAt(ORGSlot); }
    void setOrg(const QString& org);
    QString fid() const { return stringAt(FIDSlot); }
    void setFid(const QString& fid);
    QString payeeSyncToken() const { return stringAt(PayeeSyncTokenSlot); }
    void setPayeeSyncToken(const QString& token);
    qint64 minimumCheckProcessingDays() const { return integerAt(MinimumCheckProcessingDaysSlot).value_or(0); }
    void setMinimumCheckProcessingDays(qint64 days);
    qint64 withdrawalDaysOffset() const { return integerAt(WithdrawalDaysOffsetSlot).value_or(0); }
    void setWithdrawalDaysOffset(qint64 days);
    bool canAddPayees() const { return boolAt(CanAddPayeesSlot); }
    void setCanAddPayees(bool canAdd);
    // 1 full, 0 lite.
    qint64 syncMode() const { return integerAt(SyncModeSlot).value_or(0); }
    void setSyncMode(qint64 mode);

    QList<std::shared_ptr<ORVCAccountingOFXPaymentAccountInfo>> paymentAccounts() const;
    QList<std::shared_ptr<ORVCAccountingOFXPayee>> payees() const;
    QList<std::shared_ptr<ORVCAccountingOFXPayment>> payments() const;
    QList<std::shared_ptr<ORVCAccountingOFXPaymentSchedule>> paymentSchedules() const;

    // ---- This service's objects (never another service's; an empty id finds nothing) ----
    [[nodiscard]] std::shared_ptr<ORVCAccountingOFXPaymentAccountInfo>
    insertNewOFXPaymentAccountInfoWithAccountId(const QString& primaryAccountId, const QString& bankAccountType,
                                                const QString& bankAccountNumber, const QString& bankRoutingNumber,
                                                const QString& bankAccountKey, const QString& bankBranchId, orv::Error* error = nullptr);
    // Deletes the register account's "ofxpayment" line-item sources when the account exists (also
    // without a payment account here), then this service's payment account of the id.
    void removeOFXPaymentAccountInfoForAccountId(const QString& primaryAccountId);
    void removeAllOFXPaymentAccountInfos();
    [[nodiscard]] std::shared_ptr<ORVCAccountingOFXPayment>
    insertNewOFXPaymentWithId(const QString& paymentId, const std::shared_ptr<ORVCAccountingOFXPaymentAccountInfo>& paymentAccount,
                              orv::Error* error = nullptr);
    std::shared_ptr<ORVCAccountingOFXPayment> paymentForPaymentId(const QString& paymentId) const;
    void removeOFXPaymentForId(const QString& paymentId);
    void removeAllOFXPayments();
    [[nodiscard]] std::shared_ptr<ORVCAccountingOFXPaymentSchedule>
    insertNewOFXPaymentScheduleWithId(const QString& paymentScheduleId,
                                      const std::shared_ptr<ORVCAccountingOFXPaymentAccountInfo>& paymentAccount,
                                      orv::Error* error = nullptr);
    std::shared_ptr<ORVCAccountingOFXPaymentSchedule> paymentScheduleForPaymentScheduleId(const QString& paymentScheduleId) const;
    void removeOFXPaymentScheduleForId(const QString& paymentScheduleId);
    void removeAllOFXPaymentSchedules();
    std::shared_ptr<ORVCAccountingOFXPayee> payeeForPayeeListId(const QString& payeeListId) const;
    [[nodiscard]] std::shared_ptr<ORVCAccountingOFXPayee>
    insertNewOFXPayeeWithPayeeListId(const QString& payeeListId, const std::shared_ptr<ORVCAccountingPayee>& payee,
                                     orv::Error* error = nullptr);
    void removeOFXPayeeForPayeeListId(const QString& payeeListId);
    void removeAllOFXPayees();

    // ---- Class operations ----
    static QList<std::shared_ptr<ORVCAccountingOFXPaymentService>> fetchPaymentServices(orv::ManagedObjectContext& context);
    // The last match; none when nothing matches.
    static std::shared_ptr<ORVCAccountingOFXPaymentService> fetchPaymentServiceForId(const QString& paymentServiceId,
                                                                                     orv::ManagedObjectContext& context);
    static std::shared_ptr<ORVCAccountingOFXPaymentService> fetchPaymentServiceForSourceId(const QString& sourceId,
                                                                                           orv::ManagedObjectContext& context);
    // None for a null name or source id.
    [[nodiscard]] static std::shared_ptr<ORVCAccountingOFXPaymentService>
    insertNewOFXPaymentService(const QString& name, const QString& sourceId, const std::shared_ptr<orv::ManagedObjectContext>& context);
    static void deleteOFXPaymentServiceWithId(const QString& paymentServiceId, orv::ManagedObjectContext& context);
    static void deleteOFXPaymentServiceWithSourceId(const QString& sourceId, orv::ManagedObjectContext& context);
    static void deleteOFXPaymentService(const std::shared_ptr<ORVCAccountingOFXPaymentService>& service);

private:
    void setText(int slot, const QString& text);
    void setNumber(int slot, const QVariant& number);
};

class ORV_ACCOUNTING_EXPORT ORVCAccountingOFXPaymentAccountInfo : public ORVCAccountingManagedObject {
public:
    inline static const QString EntityName = QStringLiteral("OFXPaymentAccountInfo");
    enum Slot : int {
        AccountingAccountIdSlot = ORVCAccountingManagedObject::SlotCount,
        AccountStatusSlot,
        AccountNumberDataSlot,
        AccountRoutingNumberDataSlot,
        AccountTypeSlot,
        AccountKeySlot,
        AccountBranchIdSlot,
        PaymentSyncTokenSlot,
        PaymentScheduleSyncTokenSlot,
        PaymentServiceSlot,
        PaymentsSlot,
        PaymentSchedulesSlot,
        SlotCount
    };
    static const ORVCAccountingEntityKeys& classEntityKeys();
    const ORVCAccountingEntityKeys* entityKeys() const override { return &classEntityKeys(); }

    // Bill-pay status of the account.
    enum Status : qint64 {
        NotSetUp = 0,
        Active = 1,
        Available = 2,
        ActivationPending = 3
    };

    QString primaryAccountId() const { return stringAt(AccountingAccountIdSlot); }
    void setPrimaryAccountId(const QString& accountId);
    // The register account of primaryAccountId, looked up once and kept until the id changes
    // (through a setter, undo, merge or refresh); observers of "primaryAccount" hear that change.
    std::shared_ptr<ORVCAccountingPrimaryAccount> primaryAccount() const;
    qint64 paymentAccountStatus() const { return qint32(integerAt(AccountStatusSlot).value_or(0)); }
    void setPaymentAccountStatus(qint64 status);
    // The numbers, stored enciphered by the shared payment-number codec.
    QString bankAccountNumber() const;
    void setBankAccountNumber(const QString& number);
    QString bankRoutingNumber() const;
    void setBankRoutingNumber(const QString& number);
    // "CHECKING", "SAVINGS", "MONEYMRKT" or "CREDITLINE".
    QString bankAccountType() const { return stringAt(AccountTypeSlot); }
    void setBankAccountType(const QString& type);
    QString bankAccountKey() const { return stringAt(AccountKeySlot); }
    void setBankAccountKey(const QString& key);
    QString bankBranchId() const { return stringAt(AccountBranchIdSlot); }
    void setBankBranchId(const QString& branchId);
    QString paymentSyncToken() const { return stringAt(PaymentSyncTokenSlot); }
    void setPaymentSyncToken(const QString& token);
    QString paymentScheduleSyncToken() const { return stringAt(PaymentScheduleSyncTokenSlot); }
    void setPaymentScheduleSyncToken(const QString& token);
    std::shared_ptr<ORVCAccountingOFXPaymentService> paymentService() const
    {
        return objectAt<ORVCAccountingOFXPaymentService>(PaymentServiceSlot);
    }
    [[nodiscard]] bool setPaymentService(const std::shared_ptr<ORVCAccountingOFXPaymentService>& service, orv::Error* error = nullptr)
    {
        return setObjectAt(PaymentServiceSlot, service, error);
    }

    void willChangeValueForKey(const QString& key) override;
    void didChangeValueForKey(const QString& key) override;
    void awakeFromInsert() override;
    void awakeFromFetch() override;
    void awakeFromSnapshotEvents(int events) override;
    void willTurnIntoFault() override;
    void didTurnIntoFault() override;
    ~ORVCAccountingOFXPaymentAccountInfo() override;

    // ---- Class operations ----
    static QList<std::shared_ptr<ORVCAccountingOFXPaymentAccountInfo>> fetchPaymentAccountInfos(orv::ManagedObjectContext& context);
    // The last match; none when nothing matches.
    static std::shared_ptr<ORVCAccountingOFXPaymentAccountInfo>
    fetchPaymentAccountInfoForPrimaryAccountId(const QString& accountId, orv::ManagedObjectContext& context);
    // The first account, in fetch order, whose deciphered account number equals the given one and
    // then whose deciphered routing number does too.
    static std::shared_ptr<ORVCAccountingOFXPaymentAccountInfo>
    fetchPaymentAccountInfoForBankAccountNumber(const QString& accountNumber, const QString& routingNumber,
                                                orv::ManagedObjectContext& context);
    // None without a service.
    [[nodiscard]] static std::shared_ptr<ORVCAccountingOFXPaymentAccountInfo>
    insertNewOFXPaymentAccountInfo(const std::shared_ptr<ORVCAccountingOFXPaymentService>& service, const QString& primaryAccountId,
                                   const QString& bankAccountType, const QString& bankAccountNumber, const QString& bankRoutingNumber,
                                   const QString& bankAccountKey, const QString& bankBranchId,
                                   const std::shared_ptr<orv::ManagedObjectContext>& context);
    // The service's first payment account of the id loses its service and is deleted.
    static void deleteOFXPaymentAccountInfo(const std::shared_ptr<ORVCAccountingOFXPaymentService>& service, const QString& accountId);
    static void deleteOFXPaymentAccountInfo(const std::shared_ptr<ORVCAccountingOFXPaymentAccountInfo>& account);

private:
    void setText(int slot, const QString& text);
    void forgetPrimaryAccountIfItsIdChanged();
    // Undo replaces the stored id without telling the object: it listens to its context's change
    // notices while it is awake.
    void listenToContextChanges();
    void stopListeningToContextChanges();

    std::weak_ptr<orv::ManagedObjectContext> m_listenedContext;
    int m_contextChangeToken = -1;

    mutable std::shared_ptr<ORVCAccountingPrimaryAccount> m_primaryAccount;
    // The id m_primaryAccount was resolved for, or that observers last heard of.
    mutable QString m_primaryAccountIdSeen;
    bool m_announcingPrimaryAccount = false;
};

class ORV_ACCOUNTING_EXPORT ORVCAccountingPayeeInfo : public ORVCAccountingManagedObject {
public:
    inline static const QString EntityName = QStringLiteral("PayeeInfo");
    enum Slot : int {
        NameSlot = ORVCAccountingManagedObject::SlotCount,
        Street1Slot,
        Street2Slot,
        Street3Slot,
        CitySlot,
        StateSlot,
        PostalCodeSlot,
        CountryCodeSlot,
        PhoneSlot,
        BankAccountTypeSlot,
        BankAccountIdSlot,
        BankRoutingIdSlot,
        BankAccountKeySlot,
        BankBranchIdSlot,
        PayeesSlot,
        SlotCount
    };
    static const ORVCAccountingEntityKeys& classEntityKeys();
    const ORVCAccountingEntityKeys* entityKeys() const override { return &classEntityKeys(); }

    // Not unique: two payees may share a name.
    QString name() const { return stringAt(NameSlot); }
    void setName(const QString& name) { setText(NameSlot, name); }
    QString street1() const { return stringAt(Street1Slot); }
    void setStreet1(const QString& street) { setText(Street1Slot, street); }
    QString street2() const { return stringAt(Street2Slot); }
    void setStreet2(const QString& street) { setText(Street2Slot, street); }
    QString street3() const { return stringAt(Street3Slot); }
    void setStreet3(const QString& street) { setText(Street3Slot, street); }
    QString city() const { return stringAt(CitySlot); }
    void setCity(const QString& city) { setText(CitySlot, city); }
    QString state() const { return stringAt(StateSlot); }
    void setState(const QString& state) { setText(StateSlot, state); }
    QString postalCode() const { return stringAt(PostalCodeSlot); }
    void setPostalCode(const QString& postalCode) { setText(PostalCodeSlot, postalCode); }
    QString countryCode() const { return stringAt(CountryCodeSlot); }
    void setCountryCode(const QString& countryCode) { setText(CountryCodeSlot, countryCode); }
    QString phone() const { return stringAt(PhoneSlot); }
    void setPhone(const QString& phone) { setText(PhoneSlot, phone); }
    // The payee's own bank account, when the institution gives one.
    // 0 none, 1 CHECKING, 2 SAVINGS, 3 MONEYMRKT, 4 CREDITLINE.
    qint64 bankAccountType() const { return integerAt(BankAccountTypeSlot).value_or(0); }
    void setBankAccountType(qint64 type);
    QString bankAccountId() const { return stringAt(BankAccountIdSlot); }
    void setBankAccountId(const QString& accountId) { setText(BankAccountIdSlot, accountId); }
    QString bankRoutingId() const { return stringAt(BankRoutingIdSlot); }
    void setBankRoutingId(const QString& routingId) { setText(BankRoutingIdSlot, routingId); }
    QString bankAccountKey() const { return stringAt(BankAccountKeySlot); }
    void setBankAccountKey(const QString& key) { setText(BankAccountKeySlot, key); }
    QString bankBranchId() const { return stringAt(BankBranchIdSlot); }
    void setBankBranchId(const QString& branchId) { setText(BankBranchIdSlot, branchId); }

    static QList<std::shared_ptr<ORVCAccountingPayeeInfo>> fetchPayeeInfos(orv::ManagedObjectContext& context);
    static QList<std::shared_ptr<ORVCAccountingPayeeInfo>> fetchPayeeInfosForName(const QString& name, orv::ManagedObjectContext& context);
    // None for a null name.
    [[nodiscard]] static std::shared_ptr<ORVCAccountingPayeeInfo>
    insertNewPayeeInfo(const QString& name, const std::shared_ptr<orv::ManagedObjectContext>& context);
    // Every payee using the information loses it; then it is deleted.
    static void deletePayeeInfo(const std::shared_ptr<ORVCAccountingPayeeInfo>& info);

private:
    void setText(Slot slot, const QString& text);
};

class ORVCAccountingPayeeAccountDescriptor;

class ORV_ACCOUNTING_TESTS_EXPORT ORVCAccountingPayee : public ORVCAccountingManagedObject {
public:
    inline static const QString EntityName = QStringLiteral("Payee");
    enum Slot : int {
        PayeeAccountDescriptorsSlot = ORVCAccountingManagedObject::SlotCount,
        PayeeInfoSlot,
        OFXPayeeSlot,
        SlotCount
    };
    static const ORVCAccountingEntityKeys& classEntityKeys();
    const ORVCAccountingEntityKeys* entityKeys() const override { return &classEntityKeys(); }

    std::shared_ptr<ORVCAccountingPayeeInfo> payeeInfo() const { return objectAt<ORVCAccountingPayeeInfo>(PayeeInfoSlot); }
    [[nodiscard]] bool setPayeeInfo(const std::shared_ptr<ORVCAccountingPayeeInfo>& info, orv::Error* error = nullptr)
    {
        return setObjectAt(PayeeInfoSlot, info, error);
    }
    QList<std::shared_ptr<ORVCAccountingPayeeAccountDescriptor>> accountDescriptors() const;
    // A descriptor for the id unless one has it already (whose name then stays); an empty id adds none.
    void addPayeeAccountWithId(const QString& accountId, const QString& name);
    void removePayeeAccountForId(const QString& accountId);

    static QList<std::shared_ptr<ORVCAccountingPayee>> fetchPayees(orv::ManagedObjectContext& context);
    [[nodiscard]] static std::shared_ptr<ORVCAccountingPayee> insertNewPayee(const std::shared_ptr<ORVCAccountingPayeeInfo>& info,
                                                                             const std::shared_ptr<orv::ManagedObjectContext>& context);
    // Leaves its OFX payee, then is deleted; its information and descriptors stay.
    static void deletePayee(const std::shared_ptr<ORVCAccountingPayee>& payee);
};

class ORV_ACCOUNTING_EXPORT ORVCAccountingPayeeAccountDescriptor : public ORVCAccountingManagedObject {
public:
    inline static const QString EntityName = QStringLiteral("PayeeAccountDescriptor");
    enum Slot : int {
        AccountIdSlot = ORVCAccountingManagedObject::SlotCount,
        NameSlot,
        PayeeSlot,
        SlotCount
    };
    static const ORVCAccountingEntityKeys& classEntityKeys();
    const ORVCAccountingEntityKeys* entityKeys() const override { return &classEntityKeys(); }

    QString accountId() const { return stringAt(AccountIdSlot); }
    void setAccountId(const QString& accountId);
    // None when the account has no label.
    QString name() const { return stringAt(NameSlot); }
    void setName(const QString& name);
    std::shared_ptr<ORVCAccountingPayee> payee() const { return objectAt<ORVCAccountingPayee>(PayeeSlot); }
    [[nodiscard]] bool setPayee(const std::shared_ptr<ORVCAccountingPayee>& payee, orv::Error* error = nullptr)
    {
        return setObjectAt(PayeeSlot, payee, error);
    }

    static QList<std::shared_ptr<ORVCAccountingPayeeAccountDescriptor>> fetchPayeeAccountDescriptors(orv::ManagedObjectContext& context);
    // The last match of the whole store; none when nothing matches.
    static std::shared_ptr<ORVCAccountingPayeeAccountDescriptor>
    fetchPayeeAccountDescriptorForAccountId(const QString& accountId, orv::ManagedObjectContext& context);
    [[nodiscard]] static std::shared_ptr<ORVCAccountingPayeeAccountDescriptor>
    insertNewPayeeAccountDescriptor(const std::shared_ptr<ORVCAccountingPayee>& payee, const QString& accountId, const QString& name,
                                    const std::shared_ptr<orv::ManagedObjectContext>& context);
    // The payee's first descriptor of the id loses its payee and is deleted.
    static void deletePayeeAccountDescriptor(const std::shared_ptr<ORVCAccountingPayee>& payee, const QString& accountId);
    static void deletePayeeAccountDescriptor(const std::shared_ptr<ORVCAccountingPayeeAccountDescriptor>& descriptor);
};

class ORV_ACCOUNTING_EXPORT ORVCAccountingOFXPayee : public ORVCAccountingManagedObject {
public:
    inline static const QString EntityName = QStringLiteral("OFXPayee");
    enum Slot : int {
        PayeeListIdSlot = ORVCAccountingManagedObject::SlotCount,
        PayeeIdSlot,
        PayeeIdScopeSlot,
        MinimumProcessingDaysSlot,
        PaymentServiceSlot,
        PayeeSlot,
        PaymentsSlot,
        PaymentSchedulesSlot,
        SlotCount
    };
    static const ORVCAccountingEntityKeys& classEntityKeys();
    const ORVCAccountingEntityKeys* entityKeys() const override { return &classEntityKeys(); }

    // Scope of payeeId.
    enum IdScope : qint64 {
        NoScope = 0,
        GlobalScope = 1,
        UserScope = 2
    };

    QString payeeListId() const { return stringAt(PayeeListIdSlot); }
    void setPayeeListId(const QString& payeeListId);
    QString payeeId() const { return stringAt(PayeeIdSlot); }
    void setPayeeId(const QString& payeeId);
    qint64 payeeIdScope() const { return qint32(integerAt(PayeeIdScopeSlot).value_or(0)); }
    void setPayeeIdScope(qint64 scope);
    qint64 minimumProcessingDays() const { return integerAt(MinimumProcessingDaysSlot).value_or(0); }
    void setMinimumProcessingDays(qint64 days);
    std::shared_ptr<ORVCAccountingPayee> payee() const { return objectAt<ORVCAccountingPayee>(PayeeSlot); }
    [[nodiscard]] bool setPayee(const std::shared_ptr<ORVCAccountingPayee>& payee, orv::Error* error = nullptr)
    {
        return setObjectAt(PayeeSlot, payee, error);
    }
    // Through the payee: none without a payee or information.
    QString name() const;
    std::shared_ptr<ORVCAccountingPayeeInfo> payeeInfo() const;
    QList<std::shared_ptr<ORVCAccountingPayeeAccountDescriptor>> payeeAccountDescriptors() const;
    // The payee's account numbers; nothing without a payee.
    void addAccountNumber(const QString& number);
    void removeAccountNumber(const QString& number);

    static QList<std::shared_ptr<ORVCAccountingOFXPayee>> fetchPayees(orv::ManagedObjectContext& context);
    static std::shared_ptr<ORVCAccountingOFXPayee> fetchPayeeForPayeeListId(const QString& payeeListId, orv::ManagedObjectContext& context);
    // None without a service.
    [[nodiscard]] static std::shared_ptr<ORVCAccountingOFXPayee>
    insertNewOFXPayee(const std::shared_ptr<ORVCAccountingOFXPaymentService>& service, const QString& payeeListId,
                      const std::shared_ptr<ORVCAccountingPayee>& payee, const std::shared_ptr<orv::ManagedObjectContext>& context);
    // The service's first OFX payee of the id; its payee, information and descriptors stay.
    static void deleteOFXPayee(const std::shared_ptr<ORVCAccountingOFXPaymentService>& service, const QString& payeeListId);
    static void deleteOFXPayee(const std::shared_ptr<ORVCAccountingOFXPayee>& payee);

    std::shared_ptr<ORVCAccountingOFXPaymentService> paymentService() const
    {
        return objectAt<ORVCAccountingOFXPaymentService>(PaymentServiceSlot);
    }
    [[nodiscard]] bool setPaymentService(const std::shared_ptr<ORVCAccountingOFXPaymentService>& service, orv::Error* error = nullptr)
    {
        return setObjectAt(PaymentServiceSlot, service, error);
    }
};

class ORV_ACCOUNTING_EXPORT ORVCAccountingOFXPayment : public ORVCAccountingManagedObject {
public:
    inline static const QString EntityName = QStringLiteral("OFXPayment");
    enum Slot : int {
        PaymentIdSlot = ORVCAccountingManagedObject::SlotCount,
        DueDateSlot,
        TransactionAmountSlot,
        MemoSlot,
        BillerReferenceInfoSlot,
        CheckNumberSlot,
        LastStatusCheckDateSlot,
        StatusDateSlot,
        StatusSlot,
        CurrencyCodeSlot,
        PayeeAccountNumberSlot,
        PaymentScheduleIdSlot,
        PaymentServiceSlot,
        PayeeSlot,
        PayerBankAccountSlot,
        ScheduleSlot,
        SlotCount
    };
    static const ORVCAccountingEntityKeys& classEntityKeys();
    const ORVCAccountingEntityKeys* entityKeys() const override { return &classEntityKeys(); }

    // Processing status.
    enum Status : qint64 {
        NoStatus = 0,
        WillProcess = 1,
        Processed = 2,
        NoFunds = 3,
        Failed = 4,
        Canceled = 5
    };

    QString paymentId() const { return stringAt(PaymentIdSlot); }
    void setPaymentId(const QString& paymentId);
    qint64 status() const { return qint32(integerAt(StatusSlot).value_or(0)); }
    void setStatus(qint64 status);
    std::optional<orv::Date> dueDate() const { return dateAt(DueDateSlot); }
    void setDueDate(const std::optional<orv::Date>& date);
    std::optional<orv::Decimal> transactionAmount() const { return decimalAt(TransactionAmountSlot); }
    // A not-a-number amount is refused (and logged): the stored amount stays.
    void setTransactionAmount(const std::optional<orv::Decimal>& amount);
    QString memo() const { return stringAt(MemoSlot); }
    void setMemo(const QString& memo);
    QString billerReferenceInfo() const { return stringAt(BillerReferenceInfoSlot); }
    void setBillerReferenceInfo(const QString& reference);
    // The check number as the institution sent it.
    QString checkNumber() const { return stringAt(CheckNumberSlot); }
    void setCheckNumber(const QString& checkNumber);
    std::optional<orv::Date> lastStatusCheckDate() const { return dateAt(LastStatusCheckDateSlot); }
    void setLastStatusCheckDate(const std::optional<orv::Date>& date);
    std::optional<orv::Date> statusDate() const { return dateAt(StatusDateSlot); }
    void setStatusDate(const std::optional<orv::Date>& date);
    // None means the paying account's currency.
    QString currencyCode() const { return stringAt(CurrencyCodeSlot); }
    void setCurrencyCode(const QString& currencyCode);
    // The user's account number at the payee.
    QString payeeAccountNumber() const { return stringAt(PayeeAccountNumberSlot); }
    void setPayeeAccountNumber(const QString& number);
    // The service's first schedule of paymentScheduleId, looked up once and kept until the id
    // changes (through a setter, undo, merge or refresh); observers of "paymentSchedule" hear that.
    std::shared_ptr<ORVCAccountingOFXPaymentSchedule> paymentSchedule() const;

    // Values another library derives from a payment (its display texts): read by key, with the
    // key paths they depend on, so that observers of such a key hear changes of those paths.
    // Registered once per key (a later registration replaces an earlier one); any thread.
    using DerivedValue = std::function<QVariant(const ORVCAccountingOFXPayment&)>;
    static void addDerivedKey(const QString& key, const QStringList& affectingKeyPaths, DerivedValue value);
    QVariant valueForKey(const QString& key) const override;
    QStringList keyPathsForValuesAffectingValueForKey(const QString& key) const override;

    void willChangeValueForKey(const QString& key) override;
    void didChangeValueForKey(const QString& key) override;
    void awakeFromInsert() override;
    void awakeFromFetch() override;
    void awakeFromSnapshotEvents(int events) override;
    void willTurnIntoFault() override;
    void didTurnIntoFault() override;
    ~ORVCAccountingOFXPayment() override;
    QString paymentScheduleId() const { return stringAt(PaymentScheduleIdSlot); }
    void setPaymentScheduleId(const QString& paymentScheduleId);
    std::shared_ptr<ORVCAccountingOFXPaymentService> paymentService() const
    {
        return objectAt<ORVCAccountingOFXPaymentService>(PaymentServiceSlot);
    }
    [[nodiscard]] bool setPaymentService(const std::shared_ptr<ORVCAccountingOFXPaymentService>& service, orv::Error* error = nullptr)
    {
        return setObjectAt(PaymentServiceSlot, service, error);
    }
    std::shared_ptr<ORVCAccountingOFXPaymentAccountInfo> payerBankAccount() const
    {
        return objectAt<ORVCAccountingOFXPaymentAccountInfo>(PayerBankAccountSlot);
    }
    [[nodiscard]] bool setPayerBankAccount(const std::shared_ptr<ORVCAccountingOFXPaymentAccountInfo>& account, orv::Error* error = nullptr)
    {
        return setObjectAt(PayerBankAccountSlot, account, error);
    }
    std::shared_ptr<ORVCAccountingOFXPayee> payee() const { return objectAt<ORVCAccountingOFXPayee>(PayeeSlot); }
    [[nodiscard]] bool setPayee(const std::shared_ptr<ORVCAccountingOFXPayee>& payee, orv::Error* error = nullptr)
    {
        return setObjectAt(PayeeSlot, payee, error);
    }
    // Clears the service, payer account and payee, then deletes the object.
    void detachAndDelete();

    // ---- Class operations ----
    static QList<std::shared_ptr<ORVCAccountingOFXPayment>> fetchPayments(orv::ManagedObjectContext& context);
    // The last match of the whole store; none when nothing matches.
    static std::shared_ptr<ORVCAccountingOFXPayment> fetchPaymentForPaymentId(const QString& paymentId, orv::ManagedObjectContext& context);
    // Sets the service, the id and the payer account, in that order. None without a service.
    [[nodiscard]] static std::shared_ptr<ORVCAccountingOFXPayment>
    insertNewOFXPayment(const std::shared_ptr<ORVCAccountingOFXPaymentService>& service, const QString& paymentId,
                        const std::shared_ptr<ORVCAccountingOFXPaymentAccountInfo>& paymentAccount,
                        const std::shared_ptr<orv::ManagedObjectContext>& context);
    // The service's first payment of the id, only that one; an empty id deletes nothing.
    static void deleteOFXPayment(const std::shared_ptr<ORVCAccountingOFXPaymentService>& service, const QString& paymentId);
    static void deleteOFXPayment(const std::shared_ptr<ORVCAccountingOFXPayment>& payment);

private:
    void storeValue(int slot, const QVariant& value, const char* what);
    void forgetScheduleIfItsIdChanged();
    void listenToContextChanges();
    void stopListeningToContextChanges();

    mutable std::shared_ptr<ORVCAccountingOFXPaymentSchedule> m_paymentSchedule;
    mutable QString m_paymentScheduleIdSeen;
    bool m_announcingSchedule = false;
    std::weak_ptr<orv::ManagedObjectContext> m_listenedContext;
    int m_contextChangeToken = -1;
};

class ORV_ACCOUNTING_EXPORT ORVCAccountingOFXPaymentSchedule : public ORVCAccountingManagedObject {
public:
    inline static const QString EntityName = QStringLiteral("OFXPaymentSchedule");
    enum Slot : int {
        PaymentScheduleIdSlot = ORVCAccountingManagedObject::SlotCount,
        CurrencyCodeSlot,
        PaymentAmountSlot,
        FirstPaymentAmountSlot,
        FinalPaymentAmountSlot,
        PaymentFrequencySlot,
        PaymentStartDateSlot,
        TotalPaymentsSlot,
        MemoSlot,
        BillerReferenceInfoSlot,
        PayeeAccountNumberSlot,
        PaymentServiceSlot,
        PayeeSlot,
        PayerBankAccountSlot,
        PaymentsSlot,
        SlotCount
    };
    static const ORVCAccountingEntityKeys& classEntityKeys();
    const ORVCAccountingEntityKeys* entityKeys() const override { return &classEntityKeys(); }

    QString paymentScheduleId() const { return stringAt(PaymentScheduleIdSlot); }
    void setPaymentScheduleId(const QString& paymentScheduleId);

    // 0 monthly, 1 weekly, 2 every two weeks, 3 every four weeks, 4 twice a month, 5 every two
    // months, 6 quarterly, 7 twice a year, 8 yearly.
    QString currencyCode() const { return stringAt(CurrencyCodeSlot); }
    void setCurrencyCode(const QString& currencyCode);
    // The amount of each regular payment; the first and the final one may differ (none: they do not).
    std::optional<orv::Decimal> paymentAmount() const { return decimalAt(PaymentAmountSlot); }
    void setPaymentAmount(const std::optional<orv::Decimal>& amount);
    std::optional<orv::Decimal> firstPaymentAmount() const { return decimalAt(FirstPaymentAmountSlot); }
    void setFirstPaymentAmount(const std::optional<orv::Decimal>& amount);
    std::optional<orv::Decimal> finalPaymentAmount() const { return decimalAt(FinalPaymentAmountSlot); }
    void setFinalPaymentAmount(const std::optional<orv::Decimal>& amount);
    QString memo() const { return stringAt(MemoSlot); }
    void setMemo(const QString& memo);
    QString billerReferenceInfo() const { return stringAt(BillerReferenceInfoSlot); }
    void setBillerReferenceInfo(const QString& reference);
    QString payeeAccountNumber() const { return stringAt(PayeeAccountNumberSlot); }
    void setPayeeAccountNumber(const QString& number);
    // Declared and never filled: a payment finds its schedule by paymentScheduleId.
    QList<std::shared_ptr<ORVCAccountingOFXPayment>> payments() const;

    qint64 paymentFrequency() const { return qint32(integerAt(PaymentFrequencySlot).value_or(0)); }
    void setPaymentFrequency(qint64 frequency);
    std::optional<orv::Date> paymentStartDate() const { return dateAt(PaymentStartDateSlot); }
    void setPaymentStartDate(const std::optional<orv::Date>& date);
    // None when the model has no set number of payments.
    std::optional<qint64> totalPayments() const { return integerAt(TotalPaymentsSlot); }
    void setTotalPayments(std::optional<qint64> total);
    // The calendar step of a frequency code: twice a month is 15 days. False, writing nothing, for
    // a code outside 0 to 8.
    static bool calendarUnitForPaymentFrequency(qint64 frequency, orv::CalendarUnit* unit, qint64* multiplier);
    // One full step after the last payment's due date, in the accounting context's calendar. None
    // without a total, a start date or a known frequency.
    std::optional<orv::Date> paymentEndDate() const;

    std::shared_ptr<ORVCAccountingOFXPaymentService> paymentService() const
    {
        return objectAt<ORVCAccountingOFXPaymentService>(PaymentServiceSlot);
    }
    [[nodiscard]] bool setPaymentService(const std::shared_ptr<ORVCAccountingOFXPaymentService>& service, orv::Error* error = nullptr)
    {
        return setObjectAt(PaymentServiceSlot, service, error);
    }
    std::shared_ptr<ORVCAccountingOFXPaymentAccountInfo> payerBankAccount() const
    {
        return objectAt<ORVCAccountingOFXPaymentAccountInfo>(PayerBankAccountSlot);
    }
    [[nodiscard]] bool setPayerBankAccount(const std::shared_ptr<ORVCAccountingOFXPaymentAccountInfo>& account, orv::Error* error = nullptr)
    {
        return setObjectAt(PayerBankAccountSlot, account, error);
    }
    std::shared_ptr<ORVCAccountingOFXPayee> payee() const { return objectAt<ORVCAccountingOFXPayee>(PayeeSlot); }
    [[nodiscard]] bool setPayee(const std::shared_ptr<ORVCAccountingOFXPayee>& payee, orv::Error* error = nullptr)
    {
        return setObjectAt(PayeeSlot, payee, error);
    }
    // Clears the service, payer account and payee, then deletes the object.
    void detachAndDelete();

    // ---- Class operations ----
    static QList<std::shared_ptr<ORVCAccountingOFXPaymentSchedule>> fetchPaymentSchedules(orv::ManagedObjectContext& context);
    // The last match of the whole store; none when nothing matches.
    static std::shared_ptr<ORVCAccountingOFXPaymentSchedule> fetchPaymentScheduleForPaymentScheduleId(const QString& paymentScheduleId,
                                                                                                      orv::ManagedObjectContext& context);
    // Sets the service, the id and the payer account, in that order. None without a service.
    [[nodiscard]] static std::shared_ptr<ORVCAccountingOFXPaymentSchedule>
    insertNewOFXPaymentSchedule(const std::shared_ptr<ORVCAccountingOFXPaymentService>& service, const QString& paymentScheduleId,
                                const std::shared_ptr<ORVCAccountingOFXPaymentAccountInfo>& paymentAccount,
                                const std::shared_ptr<orv::ManagedObjectContext>& context);
    // The service's first schedule of the id, only that one; an empty id deletes nothing. Its
    // payments keep naming it.
    static void deleteOFXPaymentSchedule(const std::shared_ptr<ORVCAccountingOFXPaymentService>& service, const QString& paymentScheduleId);
    static void deleteOFXPaymentSchedule(const std::shared_ptr<ORVCAccountingOFXPaymentSchedule>& schedule);

private:
    void storeValue(int slot, const QVariant& value, const char* what);
};

using ORVCAccountingOFXPaymentServiceRef = std::shared_ptr<ORVCAccountingOFXPaymentService>;
using ORVCAccountingOFXPaymentAccountInfoRef = std::shared_ptr<ORVCAccountingOFXPaymentAccountInfo>;
using ORVCAccountingPayeeInfoRef = std::shared_ptr<ORVCAccountingPayeeInfo>;
using ORVCAccountingPayeeRef = std::shared_ptr<ORVCAccountingPayee>;
using ORVCAccountingPayeeAccountDescriptorRef = std::shared_ptr<ORVCAccountingPayeeAccountDescriptor>;
using ORVCAccountingOFXPayeeRef = std::shared_ptr<ORVCAccountingOFXPayee>;
using ORVCAccountingOFXPaymentRef = std::shared_ptr<ORVCAccountingOFXPayment>;
using ORVCAccountingOFXPaymentScheduleRef = std::shared_ptr<ORVCAccountingOFXPaymentSchedule>;
