#pragma once
// The eight entities of the bill-payment model ("ORVCAccountingPaymentDataModel"): payment
// services with their payment accounts, payee list, payments and recurring payment schedules, and
// the payees with their information and the user's account numbers at them.
//
// The entities never hold a relationship to an accounting object: a payment account names its
// register account by that account's unique id.

#include "Accounting/Core/Contexts/ORVCAccountingManagedObject.h"

#include <QList>
#include <QString>

class ORVCAccountingEntityKeys;

class ORVCAccountingOFXPaymentService : public ORVCAccountingManagedObject {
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

    QString paymentServiceId() const { return stringAt(PaymentServiceIdSlot); }
    QString sourceId() const { return stringAt(SourceIdSlot); }
    QString name() const { return stringAt(NameSlot); }
};

class ORVCAccountingOFXPaymentAccountInfo : public ORVCAccountingManagedObject {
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

    QString primaryAccountId() const { return stringAt(AccountingAccountIdSlot); }
    std::shared_ptr<ORVCAccountingOFXPaymentService> paymentService() const
    {
        return objectAt<ORVCAccountingOFXPaymentService>(PaymentServiceSlot);
    }
    [[nodiscard]] bool setPaymentService(const std::shared_ptr<ORVCAccountingOFXPaymentService>& service, orv::Error* error = nullptr)
    {
        return setObjectAt(PaymentServiceSlot, service, error);
    }
};

class ORVCAccountingPayeeInfo : public ORVCAccountingManagedObject {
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

    QString name() const { return stringAt(NameSlot); }
};

class ORVCAccountingPayee : public ORVCAccountingManagedObject {
public:
    inline static const QString EntityName = QStringLiteral("Payee");
    enum Slot : int { PayeeAccountDescriptorsSlot = ORVCAccountingManagedObject::SlotCount, PayeeInfoSlot, OFXPayeeSlot, SlotCount };
    static const ORVCAccountingEntityKeys& classEntityKeys();
    const ORVCAccountingEntityKeys* entityKeys() const override { return &classEntityKeys(); }

    std::shared_ptr<ORVCAccountingPayeeInfo> payeeInfo() const { return objectAt<ORVCAccountingPayeeInfo>(PayeeInfoSlot); }
    [[nodiscard]] bool setPayeeInfo(const std::shared_ptr<ORVCAccountingPayeeInfo>& info, orv::Error* error = nullptr)
    {
        return setObjectAt(PayeeInfoSlot, info, error);
    }
};

class ORVCAccountingPayeeAccountDescriptor : public ORVCAccountingManagedObject {
public:
    inline static const QString EntityName = QStringLiteral("PayeeAccountDescriptor");
    enum Slot : int { AccountIdSlot = ORVCAccountingManagedObject::SlotCount, NameSlot, PayeeSlot, SlotCount };
    static const ORVCAccountingEntityKeys& classEntityKeys();
    const ORVCAccountingEntityKeys* entityKeys() const override { return &classEntityKeys(); }

    QString accountId() const { return stringAt(AccountIdSlot); }
    QString name() const { return stringAt(NameSlot); }
};

class ORVCAccountingOFXPayee : public ORVCAccountingManagedObject {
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

    QString payeeListId() const { return stringAt(PayeeListIdSlot); }
    std::shared_ptr<ORVCAccountingOFXPaymentService> paymentService() const
    {
        return objectAt<ORVCAccountingOFXPaymentService>(PaymentServiceSlot);
    }
    [[nodiscard]] bool setPaymentService(const std::shared_ptr<ORVCAccountingOFXPaymentService>& service, orv::Error* error = nullptr)
    {
        return setObjectAt(PaymentServiceSlot, service, error);
    }
};

class ORVCAccountingOFXPayment : public ORVCAccountingManagedObject {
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

    QString paymentId() const { return stringAt(PaymentIdSlot); }
    QString paymentScheduleId() const { return stringAt(PaymentScheduleIdSlot); }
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
};

class ORVCAccountingOFXPaymentSchedule : public ORVCAccountingManagedObject {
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
};

using ORVCAccountingOFXPaymentServiceRef = std::shared_ptr<ORVCAccountingOFXPaymentService>;
using ORVCAccountingOFXPaymentAccountInfoRef = std::shared_ptr<ORVCAccountingOFXPaymentAccountInfo>;
using ORVCAccountingPayeeInfoRef = std::shared_ptr<ORVCAccountingPayeeInfo>;
using ORVCAccountingPayeeRef = std::shared_ptr<ORVCAccountingPayee>;
using ORVCAccountingPayeeAccountDescriptorRef = std::shared_ptr<ORVCAccountingPayeeAccountDescriptor>;
using ORVCAccountingOFXPayeeRef = std::shared_ptr<ORVCAccountingOFXPayee>;
using ORVCAccountingOFXPaymentRef = std::shared_ptr<ORVCAccountingOFXPayment>;
using ORVCAccountingOFXPaymentScheduleRef = std::shared_ptr<ORVCAccountingOFXPaymentSchedule>;
