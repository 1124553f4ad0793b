#pragma once
// ORVCAccountingLoanConfigurationEditor: the editing model behind the loan setup screens. It loads
// a loan account's terms into a loan schedule, offers the fields the screens bind to (payment
// amount, payment and compounding frequency, next and second payment dates, scheduling choices,
// payee names), keeps the payment interval in step with the frequency and the dates, and
// recomputes the next payment whenever a term changes. Observable through key-value observing:
// every setter announces its key, and changes of the schedule announce "schedule" and the keys
// that follow from the next payment.
//
// The screens read and write it by key: every field above, and the schedule's terms the screens
// edit directly ("interestRate", "extraPrincipalAmount", "numberOfPaymentsForPayoff",
// "balloonLoan", "interestOnlyLoan"), which change the schedule through `editSchedule`, and
// "fees", the loan's other items as a list of maps ("categoryID", "amount"). Values
// arrive as the layout's fields hand them over: amounts as decimals (or their C-locale text),
// counts as numbers, dates as dates; nil clears an optional value.
//
// It never writes the loan information: the loan steps copy its values into the record and then
// rebuild the loan's recurring transactions. Used on the context's queue.

#include "Accounting/Investments/Loans/ORVCAccountingLoanSchedule.h"
#include "Accounting/ORVAccountingExport.h"
#include "platform/KeyValueCoding.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVFDateFormatter;
class ORVFNumberFormatter;
class ORVFPercentNumberFormatter;

class ORV_ACCOUNTING_EXPORT ORVCAccountingLoanConfigurationEditor : public orv::KeyValueCoding {
public:
    // The frequency choices, in menu order.
    struct Frequency {
        QString title;
        qint64 paymentsPerYear;
    };
    static const QList<Frequency>& paymentFrequencies();
    static QStringList frequencyMenuTitles();
    static constexpr qint64 MonthlyFrequencyIndex = 3;

    // Loads the account's loan (a new loan's defaults when it has no loan information).
    ORVCAccountingLoanConfigurationEditor(const QString& primaryAccountID, std::shared_ptr<ORVCAccountingContext> context);

    QString className() const override { return QStringLiteral("ORVCAccountingLoanConfigurationEditor"); }
    QVariant valueForKey(const QString& key) const override;
    // A value of the wrong kind (text that is no number, a date that is none) or a refused reminder
    // count fails with the error and changes nothing; read-only keys fail as undefined keys.
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;
    // The setters announce their own changes.
    bool automaticallyNotifiesObserversForKey(const QString& key) const override;
    [[nodiscard]] bool validateValueForKey(QVariant& value, const QString& key, orv::Error* error) override;
    QStringList keyPathsForValuesAffectingValueForKey(const QString& key) const override;

    const QString& primaryAccountID() const { return m_primaryAccountID; }
    const ORVCAccountingLoanSchedule& schedule() const { return m_schedule; }
    // Changes the schedule's terms; the next payment is recomputed and, when the interval
    // changed, the payment dates too.
    void editSchedule(const std::function<void(ORVCAccountingLoanSchedule& schedule)>& edit);
    // The schedule's first scheduled payment, computed on first read after a change.
    const ORVCAccountingLoanPayment& nextPayment() const;

    // Index into paymentFrequencies; -1 when the interval matches none.
    qint64 paymentFrequency() const { return m_paymentFrequency; }
    // Rebuilds the interval and clears the second payment date.
    void setPaymentFrequency(qint64 index);
    qint64 compoundingFrequency() const { return m_compoundingFrequency; }
    // Sets the schedule's compounding periods to the choice's payments per year (absent outside
    // the list).
    void setCompoundingFrequency(qint64 index);
    // A cleared compounding field: the schedule compounds once per payment period.
    void clearCompoundingFrequency();
    const std::optional<orv::Date>& nextPaymentDate() const { return m_nextPaymentDate; }
    void setNextPaymentDate(const std::optional<orv::Date>& date);
    const std::optional<orv::Date>& secondPaymentDate() const { return m_secondPaymentDate; }
    void setSecondPaymentDate(const std::optional<orv::Date>& date);
    // Rebuilds the schedule's payment interval from the frequency and the payment dates.
    void updatePaymentInterval();

    // The next payment's interest for an interest-only loan, else the level payment.
    ORVFAmount paymentAmount() const;
    void setPaymentAmount(const ORVFAmount& amount);
    bool paymentAmountEnabled() const { return !m_schedule.interestOnlyLoan(); }
    // The extra principal was cut because the loan needs less.
    bool extraPrincipalExceedsPayoff() const;

    bool variableRateLoan() const { return m_variableRateLoan; }
    void setVariableRateLoan(bool value) { setPlain(m_variableRateLoan, value, QStringLiteral("variableRateLoan")); }
    // Semi-annual compounding of a loan paid more often.
    bool canadianAmortization() const { return m_canadianAmortization; }
    void setCanadianAmortization(bool value);
    const QString& interestCategoryID() const { return m_interestCategoryID; }
    void setInterestCategoryID(const QString& id) { setPlain(m_interestCategoryID, id, QStringLiteral("interestCategoryID")); }
    const QString& paymentAccountID() const { return m_paymentAccountID; }
    void setPaymentAccountID(const QString& id) { setPlain(m_paymentAccountID, id, QStringLiteral("paymentAccountID")); }
    const QString& paymentRecurringTransactionID() const { return m_paymentRecurringTransactionID; }
    const QString& interestAndFeesRecurringTransactionID() const { return m_interestAndFeesRecurringTransactionID; }
    bool schedulePayment() const { return m_schedulePayment; }
    void setSchedulePayment(bool value) { setPlain(m_schedulePayment, value, QStringLiteral("schedulePayment")); }
    bool scheduleInterestAndFeesSeparately() const { return m_scheduleInterestAndFeesSeparately; }
    void setScheduleInterestAndFeesSeparately(bool value)
    {
        setPlain(m_scheduleInterestAndFeesSeparately, value, QStringLiteral("scheduleInterestAndFeesSeparately"));
    }
    bool scheduleReminder() const { return m_scheduleReminder; }
    void setScheduleReminder(bool value) { setPlain(m_scheduleReminder, value, QStringLiteral("scheduleReminder")); }
    const std::optional<qint64>& scheduledReminderNumberOfDays() const { return m_scheduledReminderNumberOfDays; }
    // Validated: a negative count becomes its absolute value; absent is refused while reminders
    // are on. False (nothing stored) with the error when refused.
    [[nodiscard]] bool setScheduledReminderNumberOfDays(std::optional<qint64> days, orv::Error* error = nullptr);
    const QString& scheduledPrincipalPayeeName() const { return m_scheduledPrincipalPayeeName; }
    void setScheduledPrincipalPayeeName(const QString& name)
    {
        setPlain(m_scheduledPrincipalPayeeName, name, QStringLiteral("scheduledPrincipalPayeeName"));
    }
    const QString& scheduledInterestAndFeesPayeeName() const { return m_scheduledInterestAndFeesPayeeName; }
    void setScheduledInterestAndFeesPayeeName(const QString& name)
    {
        setPlain(m_scheduledInterestAndFeesPayeeName, name, QStringLiteral("scheduledInterestAndFeesPayeeName"));
    }

    // The fees charged with every payment, kept in the schedule: every change goes through
    // `editSchedule`, so the next payment follows and observers hear "schedule" and "fees".
    const ORVCAccountingLoanFeeList& fees() const { return m_schedule.fees(); }
    void addFee(const ORVCAccountingLoanFee& fee = {});
    // False, and nothing changed, for an index outside the list.
    bool removeFeeAtIndex(qsizetype index);
    // A field of one fee as a table cell hands it over: "categoryID" (text, nil clears it) or
    // "amount" (as the editor's other amounts). An amount that cannot be read, an unknown field or
    // an index outside the list fails with the error in words and changes nothing.
    [[nodiscard]] bool setFeeValueForKey(qsizetype index, const QVariant& value, const QString& key, orv::Error* error = nullptr);

    // The fields' formatters. The currency's is the loan currency's own (null without a currency);
    // the others are made on first read: rates with at most four fraction digits read as decimal
    // numbers, dates in the short style, counts as plain numbers.
    const std::shared_ptr<ORVFNumberFormatter>& currencyFormatter() const { return m_currencyFormatter; }
    const std::shared_ptr<ORVFPercentNumberFormatter>& percentFormatter() const;
    const std::shared_ptr<ORVFDateFormatter>& dateFormatter() const;
    const std::shared_ptr<ORVFNumberFormatter>& countFormatter() const;

private:
    bool setScheduleValueForKey(const QVariant& value, const QString& key, orv::Error* error);
    bool setPlainValueForKey(const QVariant& value, const QString& key, orv::Error* error);
    template <typename T>
    void setPlain(T& field, const T& value, const QString& key)
    {
        if (field == value)
            return;
        willChangeValueForKey(key);
        field = value;
        didChangeValueForKey(key);
    }
    // Payments 1 and 2 of the schedule give the payment dates (stored without side effects).
    void refreshPaymentDates();
    void setCompoundingPeriods(std::optional<qint64> periods);

    QString m_primaryAccountID;
    std::shared_ptr<ORVCAccountingContext> m_context;
    ORVCAccountingLoanSchedule m_schedule;
    mutable std::optional<ORVCAccountingLoanPayment> m_nextPayment;
    qint64 m_paymentFrequency = -1;
    qint64 m_compoundingFrequency = -1;
    std::optional<orv::Date> m_nextPaymentDate;
    std::optional<orv::Date> m_secondPaymentDate;
    bool m_variableRateLoan = false;
    bool m_canadianAmortization = false;
    QString m_interestCategoryID;
    QString m_paymentAccountID;
    QString m_paymentRecurringTransactionID;
    QString m_interestAndFeesRecurringTransactionID;
    bool m_schedulePayment = false;
    bool m_scheduleInterestAndFeesSeparately = false;
    bool m_scheduleReminder = false;
    std::optional<qint64> m_scheduledReminderNumberOfDays;
    QString m_scheduledPrincipalPayeeName;
    QString m_scheduledInterestAndFeesPayeeName;
    std::shared_ptr<ORVFNumberFormatter> m_currencyFormatter;
    mutable std::shared_ptr<ORVFPercentNumberFormatter> m_percentFormatter;
    mutable std::shared_ptr<ORVFDateFormatter> m_dateFormatter;
    mutable std::shared_ptr<ORVFNumberFormatter> m_countFormatter;
};
