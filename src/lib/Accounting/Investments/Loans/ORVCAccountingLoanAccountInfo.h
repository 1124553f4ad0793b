#pragma once
// The loan information of a liability account (entity "LoanAccountInfo" of the loan store): the
// terms the loan schedule is built from, the accounts and categories its payments are booked to
// and the two recurring transactions that post them. Accounts, categories and recurring
// transactions live in other stores, so they are referred to by unique id.
//
// Changing a term marks the record modified; the account id, the interest rounding mode and the
// escrow amount are written without marking (as the bank import and setup steps expect).

#include "Accounting/Investments/Loans/ORVCAccountingLoanFee.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanRecord.h"
#include "Accounting/ORVAccountingExport.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"

namespace orv {
class ManagedObjectContext;
}

class ORV_ACCOUNTING_EXPORT ORVCAccountingLoanAccountInfo : public ORVCAccountingLoanRecord {
public:
    inline static const QString EntityName = QStringLiteral("LoanAccountInfo");

    enum Slot : int {
        AccountIDSlot = ORVCAccountingManagedObject::SlotCount,
        UniqueIDSlot,
        CreationTimeSlot,
        ModificationDateSlot,
        VariableRateLoanSlot,
        InterestOnlyLoanSlot,
        BalloonLoanSlot,
        InterestRoundingModeSlot,
        InterestRateSlot,
        PrincipalAndInterestAmountSlot,
        ExtraPrincipalAmountSlot,
        DateRecurrenceRuleSlot,
        NumberOfPaymentsForPayoffSlot,
        NumberOfCompoundingPeriodsPerYearSlot,
        ReferenceDateSlot,
        FeeDetailsSlot,
        InterestCategoryIDSlot,
        InterestAndFeesRecurringTransactionIDSlot,
        PaymentAccountIDSlot,
        PaymentRecurringTransactionIDSlot,
        EscrowAmountSlot,
        SlotCount
    };
    static const ORVCAccountingEntityKeys& classEntityKeys();
    const ORVCAccountingEntityKeys* entityKeys() const override { return &classEntityKeys(); }

    // The loan information of the primary account (the last when several match); null when none
    // or the fetch fails (logged).
    static std::shared_ptr<ORVCAccountingLoanAccountInfo> loanAccountInfoForID(const QString& accountID,
                                                                               orv::ManagedObjectContext& context);
    // A new record for the account; a given unique id replaces the generated one.
    [[nodiscard]] static std::shared_ptr<ORVCAccountingLoanAccountInfo>
    insertNewLoanAccountInfo(const QString& accountID, const QString& uniqueID, const std::shared_ptr<orv::ManagedObjectContext>& context,
                             orv::Error* error = nullptr);

    QString accountingAccountID() const { return stringAt(AccountIDSlot); }
    [[nodiscard]] bool setAccountingAccountID(const QString& accountID, orv::Error* error = nullptr);
    bool variableRateLoan() const { return boolAt(VariableRateLoanSlot); }
    [[nodiscard]] bool setVariableRateLoan(bool value, orv::Error* error = nullptr);
    bool interestOnlyLoan() const { return boolAt(InterestOnlyLoanSlot); }
    [[nodiscard]] bool setInterestOnlyLoan(bool value, orv::Error* error = nullptr);
    bool balloonLoan() const { return boolAt(BalloonLoanSlot); }
    [[nodiscard]] bool setBalloonLoan(bool value, orv::Error* error = nullptr);
    // 0 plain, 1 down, 2 up, 3 bankers; absent or negative reads 0.
    quint64 interestRoundingMode() const;
    [[nodiscard]] bool setInterestRoundingMode(quint64 mode, orv::Error* error = nullptr);
    ORVFAmount interestRate() const { return decimalAt(InterestRateSlot); }
    [[nodiscard]] bool setInterestRate(const ORVFAmount& rate, orv::Error* error = nullptr);
    ORVFAmount principalAndInterestAmount() const { return decimalAt(PrincipalAndInterestAmountSlot); }
    [[nodiscard]] bool setPrincipalAndInterestAmount(const ORVFAmount& amount, orv::Error* error = nullptr);
    ORVFAmount extraPrincipalAmount() const { return decimalAt(ExtraPrincipalAmountSlot); }
    [[nodiscard]] bool setExtraPrincipalAmount(const ORVFAmount& amount, orv::Error* error = nullptr);
    ORVFAmount escrowAmount() const { return decimalAt(EscrowAmountSlot); }
    [[nodiscard]] bool setEscrowAmount(const ORVFAmount& amount, orv::Error* error = nullptr);
    // Level payment plus escrow (when one is stored); absent without a level payment.
    ORVFAmount minimumPaymentAmount() const;
    // Stores the level payment: the amount less the escrow when one is stored.
    [[nodiscard]] bool setMinimumPaymentAmount(const ORVFAmount& amount, orv::Error* error = nullptr);
    // Nothing when none is stored or the stored rule cannot be read (logged).
    std::optional<ORVFDateRecurrenceRule> paymentInterval() const;
    [[nodiscard]] bool setPaymentInterval(const std::optional<ORVFDateRecurrenceRule>& rule, orv::Error* error = nullptr);
    std::optional<qint64> numberOfPaymentsForPayoff() const { return integerAt(NumberOfPaymentsForPayoffSlot); }
    [[nodiscard]] bool setNumberOfPaymentsForPayoff(std::optional<qint64> count, orv::Error* error = nullptr);
    // The payoff count as written by the bank import: without marking; absent or negative reads 0.
    quint64 totalNumberOfPayments() const;
    [[nodiscard]] bool setTotalNumberOfPayments(quint64 count, orv::Error* error = nullptr);
    std::optional<qint64> numberOfCompoundingPeriodsPerYear() const { return integerAt(NumberOfCompoundingPeriodsPerYearSlot); }
    [[nodiscard]] bool setNumberOfCompoundingPeriodsPerYear(std::optional<qint64> count, orv::Error* error = nullptr);
    std::optional<orv::Date> referenceDate() const { return dateAt(ReferenceDateSlot); }
    [[nodiscard]] bool setReferenceDate(const std::optional<orv::Date>& date, orv::Error* error = nullptr);
    // The reference date as written by the bank import: without marking.
    std::optional<orv::Date> nextPaymentDate() const { return referenceDate(); }
    [[nodiscard]] bool setNextPaymentDate(const std::optional<orv::Date>& date, orv::Error* error = nullptr);
    // Copies of the stored fees; empty when none are stored or they cannot be read (logged).
    ORVCAccountingLoanFeeList feeDetails() const;
    [[nodiscard]] bool setFeeDetails(const ORVCAccountingLoanFeeList& fees, orv::Error* error = nullptr);
    QString interestCategoryID() const { return stringAt(InterestCategoryIDSlot); }
    [[nodiscard]] bool setInterestCategoryID(const QString& id, orv::Error* error = nullptr);
    QString interestAndFeesRecurringTransactionID() const { return stringAt(InterestAndFeesRecurringTransactionIDSlot); }
    [[nodiscard]] bool setInterestAndFeesRecurringTransactionID(const QString& id, orv::Error* error = nullptr);
    QString paymentAccountID() const { return stringAt(PaymentAccountIDSlot); }
    [[nodiscard]] bool setPaymentAccountID(const QString& id, orv::Error* error = nullptr);
    QString paymentRecurringTransactionID() const { return stringAt(PaymentRecurringTransactionIDSlot); }
    [[nodiscard]] bool setPaymentRecurringTransactionID(const QString& id, orv::Error* error = nullptr);

    QVariant valueForKey(const QString& key) const override;

    // The fee list's stored form (a property list of "categoryID" and "amount" entries) and back;
    // nothing for data that is not such a list.
    static QByteArray archivedFees(const ORVCAccountingLoanFeeList& fees, orv::Error* error = nullptr);
    static std::optional<ORVCAccountingLoanFeeList> unarchivedFees(const QByteArray& data, orv::Error* error = nullptr);

protected:
    const ORVCAccountingStampSlots& stampSlots() const override;
};

using ORVCAccountingLoanAccountInfoRef = std::shared_ptr<ORVCAccountingLoanAccountInfo>;
