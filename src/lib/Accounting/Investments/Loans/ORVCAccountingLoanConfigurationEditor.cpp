/*
 * Keeps the editable state of one loan's configuration and serves it to form fields by key. The
 * constructor loads the schedule, the loan information and the titles and reminders of the
 * recurring transactions. Edits to the loan's terms run through editSchedule, which announces the
 * change, drops the cached next payment and reads the payment dates again when the interval has
 * changed. The frequency and date setters meet in updatePaymentInterval, which turns a menu index
 * and dates into a recurrence rule. setValueForKey converts loosely typed field values first and
 * refuses those that do not fit, before any setter runs.
 */
#include "Accounting/Investments/Loans/ORVCAccountingLoanConfigurationEditor.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Import/ORVCAccountingAccountBase_ORVCAccountingImportBankServiceAccountInfo.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanAccountSchedule.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanExtension.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringEvents.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Foundation/Amortization/ORVFDateRecurrenceRule_ORVFAmortizationCalculator.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "Foundation/Formatters/ORVFPercentNumberFormatter.h"
#include "platform/DateComponents.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QVariantMap>

namespace {

using loanEditor = ORVCAccountingLoanConfigurationEditor;

std::shared_ptr<ORVCAccountingPrimaryAccount> loanEditorAccount(const QString& id, ORVCAccountingContext* context)
{
    return context ? context->primaryAccountForId(id) : nullptr;
}

// Where the schedule starts: the next unprocessed post of the loan's payment transaction, else the
// later of the bank's reported next payment date and the account's newest transaction date, else now.
orv::Date loanEditorReferenceDate(const ORVCAccountingPrimaryAccount* account, const ORVCAccountingLoanAccountInfo* info,
                                  ORVCAccountingContext* context)
{
    const auto templates = context ? templateContextExtension(*context) : nullptr;
    // Each step may come up empty (no information, no extension, no id, no such transaction, no
    // unprocessed event), and each of these falls through to the dates below.
    if (info && templates && !info->paymentRecurringTransactionID().isEmpty())
        if (const auto recurring = templates->recurringTransactionForId(info->paymentRecurringTransactionID()))
            if (const auto date = recurring->firstUnprocessedEventDate())
                return *date;
    std::optional<orv::Date> date = account ? nextPaymentDate(*account) : std::nullopt;
    // The newest transaction replaces the bank's date only when it is strictly later: a bank date
    // of 5 May and a transaction of 12 May give 12 May, the reverse gives 12 May as well.
    if (account)
        if (const auto newest = newestTransactionDate(*account); newest && (!date || *date < *newest))
            date = newest;
    return date.value_or(orv::Date::now());
}

ORVCAccountingLoanSchedule loanEditorSchedule(const QString& id, ORVCAccountingContext* context)
{
    const auto account = loanEditorAccount(id, context);
    // Without an account the editor still gets a usable schedule, with no currency and the
    // context's calendar or a default one.
    if (!account)
        return ORVCAccountingLoanSchedule(nullptr, context ? context->contextCalendar() : orv::Calendar());
    // The context can be dereferenced from here on, because loanEditorAccount finds no account
    // when the context is null.
    const auto loans = loanContextExtension(*context);
    const auto info = loans ? loans->findLoanAccountInfo(id, QString(), false) : nullptr;
    return orvcLoanScheduleForAccount(*account, loanEditorReferenceDate(account.get(), info.get(), context));
}

// The title of the recurring transaction's template in force on the reference date, so a payee
// renamed in a later version shows from the version the next payment comes from.
QString loanEditorTemplateTitle(const std::shared_ptr<ORVCAccountingRecurringTransaction>& recurring,
                                const std::optional<orv::Date>& referenceDate)
{
    const auto transactionTemplate = ORVCAccountingRecurringEvents(recurring).activeTransactionTemplateForDate(referenceDate);
    return transactionTemplate ? transactionTemplate->title() : QString();
}

// The recurring transaction stores its reminder days without an accessor of its own: read the
// stored value by its key; absent when none is stored.
std::optional<qint64> loanEditorReminderDays(const ORVCAccountingRecurringTransaction& recurring)
{
    const QVariant days = recurring.valueForKey(QStringLiteral("remindDaysInAdvance"));
    return days.isValid() && !days.isNull() ? std::optional<qint64>(days.toLongLong()) : std::nullopt;
}

// The keys of the schedule's terms that the screens edit through the editor.
bool loanEditorIsScheduleKey(const QString& key)
{
    static const QStringList keys = {QStringLiteral("interestRate"), QStringLiteral("extraPrincipalAmount"),
                                     QStringLiteral("numberOfPaymentsForPayoff"), QStringLiteral("balloonLoan"),
                                     QStringLiteral("interestOnlyLoan")};
    return keys.contains(key);
}

// The keys whose setters announce their own changes.
bool loanEditorIsSettableKey(const QString& key)
{
    static const QStringList keys = {
        QStringLiteral("paymentFrequency"),
        QStringLiteral("compoundingFrequency"),
        QStringLiteral("nextPaymentDate"),
        QStringLiteral("secondPaymentDate"),
        QStringLiteral("paymentAmount"),
        QStringLiteral("variableRateLoan"),
        QStringLiteral("canadianAmortization"),
        QStringLiteral("interestCategoryID"),
        QStringLiteral("paymentAccountID"),
        QStringLiteral("schedulePayment"),
        QStringLiteral("scheduleInterestAndFeesSeparately"),
        QStringLiteral("scheduleReminder"),
        QStringLiteral("scheduledReminderNumberOfDays"),
        QStringLiteral("scheduledPrincipalPayeeName"),
        QStringLiteral("scheduledInterestAndFeesPayeeName"),
    };
    // The schedule's terms count as settable too: editSchedule announces "schedule", on which they
    // depend, so automatic notification must be off for them as well.
    return keys.contains(key) || loanEditorIsScheduleKey(key);
}

// Covers a QVariant without a type and one that is explicitly null. In Qt 6 a variant holding a
// null or empty QString is neither, which is why callers test text for themselves.
bool loanEditorIsNil(const QVariant& value)
{
    return !value.isValid() || value.isNull();
}

orv::Error loanEditorInvalidValueError(const QVariant& value, const QString& key)
{
    return orv::Error::make(orv::NSCocoaErrorDomain, 1024,
                            QCoreApplication::translate("loans", "\"%1\" is not a valid value.").arg(value.toString()),
                            QCoreApplication::translate("loans", "Please enter a valid value for %1.").arg(key));
}

// An amount from a field: a decimal, a number or its C-locale text; nil or blank text is absent.
// False when the value is none of these.
bool loanEditorAmount(const QVariant& value, ORVFAmount* amount)
{
    if (loanEditorIsNil(value)) {
        amount->reset();
        return true;
    }
    if (value.typeId() == qMetaTypeId<orv::Decimal>()) {
        *amount = value.value<orv::Decimal>();
    } else if (value.typeId() == QMetaType::QString) {
        // Trimmed first, so a field holding only spaces clears the amount instead of failing to
        // parse.
        const QString text = value.toString().trimmed();
        if (text.isEmpty()) {
            amount->reset();
            return true;
        }
        *amount = orv::Decimal::fromString(text);
    } else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        *amount = orv::Decimal::fromDouble(value.toDouble());
    } else if (value.canConvert<qint64>() && value.typeId() != QMetaType::Bool) {
        *amount = orv::Decimal(value.toLongLong());
    } else {
        // A Bool ends here although it converts to a whole number, so true is not read as an
        // amount of 1.
        return false;
    }
    // Refuses text or numbers that gave NaN. The output has already been overwritten by then, so a
    // caller must discard it when the answer is false.
    return !(*amount)->isNaN();
}

// A count from a field: a whole number (an integral decimal or text included); nil is absent.
bool loanEditorCount(const QVariant& value, std::optional<qint64>* count)
{
    // Counts share the parsing of amounts, so blank text is absent and a Bool is refused here too.
    ORVFAmount amount;
    if (!loanEditorAmount(value, &amount))
        return false;
    if (!amount) {
        count->reset();
        return true;
    }
    const std::optional<qint64> whole = amount->toInt64();
    // Comparing the whole number with the amount keeps fractions out: 12.0 passes as 12, while
    // 12.5 is refused rather than cut to 12.
    if (!whole || orv::Decimal(*whole) != *amount)
        return false;
    *count = whole;
    return true;
}

// A date from a field: a date, a QDateTime or a QDate (the start of its day); nil is absent.
bool loanEditorDate(const QVariant& value, std::optional<orv::Date>* date)
{
    // Text is not parsed as a date, and an invalid QDateTime or QDate is refused, not treated as
    // absent. The output stays untouched when the answer is false. A QDate becomes local midnight,
    // or the first moment of a day that has no midnight.
    if (loanEditorIsNil(value))
        date->reset();
    else if (value.typeId() == qMetaTypeId<orv::Date>())
        *date = value.value<orv::Date>();
    else if (value.typeId() == QMetaType::QDateTime && value.toDateTime().isValid())
        *date = orv::Date::fromQDateTime(value.toDateTime());
    else if (value.typeId() == QMetaType::QDate && value.toDate().isValid())
        *date = orv::Date::fromQDateTime(value.toDate().startOfDay());
    else
        return false;
    return true;
}

} // namespace

// The frequency fields store a position in this list, not a number of payments, so reordering it
// changes what a stored index means, MonthlyFrequencyIndex included. Index 3, for example, stands
// for 12 payments a year. The titles are translated once, on the first call.
const QList<loanEditor::Frequency>& ORVCAccountingLoanConfigurationEditor::paymentFrequencies()
{
    static const QList<Frequency> frequencies = {
        {QCoreApplication::translate("loans", "Weekly"), 52},       {QCoreApplication::translate("loans", "Bi-weekly"), 26},
        {QCoreApplication::translate("loans", "Semi-monthly"), 24}, {QCoreApplication::translate("loans", "Monthly"), 12},
        {QCoreApplication::translate("loans", "Quarterly"), 4},     {QCoreApplication::translate("loans", "Semi-annually"), 2},
        {QCoreApplication::translate("loans", "Annually"), 1},
    };
    return frequencies;
}

// Follows the order of paymentFrequencies(), so a row chosen in the menu can be passed straight to
// the frequency setters.
QStringList ORVCAccountingLoanConfigurationEditor::frequencyMenuTitles()
{
    QStringList titles;
    for (const Frequency& frequency : paymentFrequencies())
        titles.append(frequency.title);
    return titles;
}

// The schedule is built from m_context, since the parameter has been moved from by then. Members
// are initialised in the order of their declaration, so m_context has to stay declared before
// m_schedule.
ORVCAccountingLoanConfigurationEditor::ORVCAccountingLoanConfigurationEditor(const QString& primaryAccountID,
                                                                             std::shared_ptr<ORVCAccountingContext> context)
    : m_primaryAccountID(primaryAccountID), m_context(std::move(context)), m_schedule(loanEditorSchedule(primaryAccountID, m_context.get()))
{
    // Kept before a new loan's interval moves the schedule's reference date.
    const std::optional<orv::Date> referenceDate = m_schedule.referenceDate();
    const auto account = loanEditorAccount(primaryAccountID, m_context.get());
    if (const auto& currency = m_schedule.currencyInfo())
        m_currencyFormatter = currency->formatter();
    const auto loans = m_context ? loanContextExtension(*m_context) : nullptr;
    const auto info = loans ? loans->findLoanAccountInfo(primaryAccountID, QString(), false) : nullptr;
    // Without loan information these members keep their initial values, and the empty ids make the
    // template lookups further down be skipped.
    if (info) {
        m_variableRateLoan = info->variableRateLoan();
        m_interestCategoryID = info->interestCategoryID();
        m_paymentRecurringTransactionID = info->paymentRecurringTransactionID();
        m_interestAndFeesRecurringTransactionID = info->interestAndFeesRecurringTransactionID();
        m_paymentAccountID = info->paymentAccountID();
    }
    // A stored interval marks a loan that is already configured. Its payments and compounding
    // periods per year are matched against the menu; a number that is not in the list leaves the
    // corresponding index at its initial value.
    if (const auto& interval = m_schedule.paymentInterval()) {
        const qint64 perYear = numberOfPaymentPeriodsPerYear(*interval);
        const std::optional<qint64> compounding = m_schedule.numberOfCompoundingPeriodsPerYear();
        for (qsizetype index = 0; index < paymentFrequencies().size(); ++index) {
            if (paymentFrequencies().at(index).paymentsPerYear == perYear)
                m_paymentFrequency = index;
            if (compounding && paymentFrequencies().at(index).paymentsPerYear == *compounding)
                m_compoundingFrequency = index;
        }
        // Recognised from the numbers, as no flag for it is read: 12 payments with 2 compounding
        // periods counts as Canadian, whereas 2 payments with 2 periods is ordinary semi-annual
        // compounding. An absent compounding number compares unequal to 2.
        m_canadianAmortization = perYear > 2 && compounding == 2;
    } else {
        // Defaults for a loan without an interval. The compounding index is assigned directly,
        // which leaves the schedule's own compounding number alone, while the payment frequency
        // goes through its setter because that builds the schedule's interval.
        m_compoundingFrequency = MonthlyFrequencyIndex;
        m_scheduledReminderNumberOfDays = 7;
        m_scheduleReminder = true;
        m_schedulePayment = true;
        m_scheduleInterestAndFeesSeparately = true;
        setPaymentFrequency(MonthlyFrequencyIndex);
    }
    // Needed on both paths: a configured loan has not passed through editSchedule yet, and
    // setPaymentFrequency clears the second date as its last step.
    refreshPaymentDates();

    const QString name = account ? account->name() : QString();
    // Names for payments that have no recurring transaction yet. For an account called "Car loan"
    // the interest payee becomes "Car loan interest", or its translation. The titles of existing
    // templates replace them below.
    m_scheduledPrincipalPayeeName = name;
    m_scheduledInterestAndFeesPayeeName = QCoreApplication::translate("loans", "%1 interest").arg(name);
    const auto templates = m_context ? templateContextExtension(*m_context) : nullptr;
    if (!m_paymentRecurringTransactionID.isEmpty()) {
        if (const auto payment = templates ? templates->recurringTransactionForId(m_paymentRecurringTransactionID) : nullptr) {
            m_schedulePayment = true;
            m_scheduleReminder = payment->includeInReminders();
            m_scheduledReminderNumberOfDays = loanEditorReminderDays(*payment);
            m_scheduledPrincipalPayeeName = loanEditorTemplateTitle(payment, referenceDate);
        } else {
            // An id is stored but its transaction cannot be found, so the payment counts as
            // unscheduled and the defaults set above are taken back.
            m_schedulePayment = false;
            m_scheduleReminder = false;
            m_scheduledReminderNumberOfDays.reset();
            m_scheduledPrincipalPayeeName.clear();
        }
    }
    if (!m_interestAndFeesRecurringTransactionID.isEmpty()) {
        const auto interest = templates ? templates->recurringTransactionForId(m_interestAndFeesRecurringTransactionID) : nullptr;
        // Interest is scheduled separately only if its transaction is really found; a stored id
        // alone is not enough.
        m_scheduleInterestAndFeesSeparately = interest != nullptr;
        m_scheduledInterestAndFeesPayeeName = interest ? loanEditorTemplateTitle(interest, referenceDate) : QString();
    }
}

// Built on first use and then shared, so a setting changed through the returned pointer reaches
// everyone who holds it. The date and count formatters work in the same way.
const std::shared_ptr<ORVFPercentNumberFormatter>& ORVCAccountingLoanConfigurationEditor::percentFormatter() const
{
    if (!m_percentFormatter) {
        m_percentFormatter = std::make_shared<ORVFPercentNumberFormatter>();
        // Four digits let a rate such as 6.125 % through unrounded, and the decimal setting makes
        // parsed text come back as a decimal and not as a binary double.
        m_percentFormatter->setMaximumFractionDigits(4);
        m_percentFormatter->setGeneratesDecimalNumbers(true);
    }
    return m_percentFormatter;
}

const std::shared_ptr<ORVFDateFormatter>& ORVCAccountingLoanConfigurationEditor::dateFormatter() const
{
    if (!m_dateFormatter) {
        m_dateFormatter = std::make_shared<ORVFDateFormatter>();
        m_dateFormatter->setDateStyle(orv::DateFormatter::Style::Short);
    }
    return m_dateFormatter;
}

const std::shared_ptr<ORVFNumberFormatter>& ORVCAccountingLoanConfigurationEditor::countFormatter() const
{
    if (!m_countFormatter)
        m_countFormatter = std::make_shared<ORVFNumberFormatter>();
    return m_countFormatter;
}

void ORVCAccountingLoanConfigurationEditor::refreshPaymentDates()
{
    std::optional<orv::Date> first;
    std::optional<orv::Date> second;
    // Payments are numbered from 1, so these are the next payment and the one after it. Monthly
    // payments from 15 May give 15 May and 15 June. A payment that the schedule does not supply
    // leaves its date absent, which clears the field.
    m_schedule.enumerateLoanScheduleAtIndexes({1, 2},
                                              [&](const ORVCAccountingLoanPayment& payment, const ORVCAccountingLoanDisposition&, bool&) {
                                                  (payment.paymentNumber == 1 ? first : second) = payment.paymentDate;
                                              });
    // Written directly and not through the public date setters, because those would rebuild the
    // interval from dates that were just derived from it.
    setPlain(m_nextPaymentDate, first, QStringLiteral("nextPaymentDate"));
    setPlain(m_secondPaymentDate, second, QStringLiteral("secondPaymentDate"));
}

// The route for changes to the schedule's terms. The callback should only alter the schedule it is
// given: observers have been told that a change is coming but not yet that it is finished.
void ORVCAccountingLoanConfigurationEditor::editSchedule(const std::function<void(ORVCAccountingLoanSchedule& schedule)>& edit)
{
    // A copy, since the edit may replace the interval that it is compared with afterwards.
    const std::optional<ORVFDateRecurrenceRule> interval = m_schedule.paymentInterval();
    willChangeValueForKey(QStringLiteral("schedule"));
    willChangeValueForKey(QStringLiteral("nextPayment"));
    edit(m_schedule);
    // Dropped before the change is announced as done, so an observer that reads nextPayment at
    // once gets a figure calculated from the edited schedule.
    m_nextPayment.reset();
    didChangeValueForKey(QStringLiteral("nextPayment"));
    didChangeValueForKey(QStringLiteral("schedule"));
    // A new rate or fee does not touch the payment dates; a different interval does. The refresh
    // comes last because it sends announcements of its own.
    if (m_schedule.paymentInterval() != interval)
        refreshPaymentDates();
}

void ORVCAccountingLoanConfigurationEditor::addFee(const ORVCAccountingLoanFee& fee)
{
    willChangeValueForKey(QStringLiteral("fees"));
    // The list is copied, changed and set back as a whole inside editSchedule, so the next payment
    // is calculated again with the new fee. Observers of "fees" are told around the outside of
    // that edit.
    editSchedule([&](ORVCAccountingLoanSchedule& schedule) {
        ORVCAccountingLoanFeeList fees = schedule.fees();
        fees.append(fee);
        schedule.setFees(fees);
    });
    didChangeValueForKey(QStringLiteral("fees"));
}

bool ORVCAccountingLoanConfigurationEditor::removeFeeAtIndex(qsizetype index)
{
    // Checked before anything is announced, so a bad index leaves observers undisturbed.
    if (index < 0 || index >= fees().size())
        return false;
    willChangeValueForKey(QStringLiteral("fees"));
    editSchedule([&](ORVCAccountingLoanSchedule& schedule) {
        ORVCAccountingLoanFeeList fees = schedule.fees();
        fees.removeAt(index);
        schedule.setFees(fees);
    });
    didChangeValueForKey(QStringLiteral("fees"));
    return true;
}

bool ORVCAccountingLoanConfigurationEditor::setFeeValueForKey(qsizetype index, const QVariant& value, const QString& key, orv::Error* error)
{
    const auto refuse = [&] {
        if (error)
            *error = loanEditorInvalidValueError(value, key);
        return false;
    };
    // Only these two fields of a fee can be edited; another key or an index outside the list gives
    // the same error as a bad value.
    if (index < 0 || index >= fees().size() || (key != u"amount" && key != u"categoryID"))
        return refuse();
    // Works on a copy, so a value refused halfway, even one that has already overwritten the
    // amount, never reaches the schedule.
    ORVCAccountingLoanFee fee = fees().at(index);
    if (key == u"amount") {
        if (!loanEditorAmount(value, &fee.amount))
            return refuse();
    } else {
        fee.categoryID = loanEditorIsNil(value) ? QString() : value.toString();
    }
    // An unchanged fee succeeds without an edit, which spares observers an announcement and the
    // next payment a recalculation.
    if (fee == fees().at(index))
        return true;
    willChangeValueForKey(QStringLiteral("fees"));
    editSchedule([&](ORVCAccountingLoanSchedule& schedule) {
        ORVCAccountingLoanFeeList fees = schedule.fees();
        fees[index] = fee;
        schedule.setFees(fees);
    });
    didChangeValueForKey(QStringLiteral("fees"));
    return true;
}

// Calculated on the first read after an edit. The reference points into the cache that
// editSchedule empties, so do not hold it across a change.
const ORVCAccountingLoanPayment& ORVCAccountingLoanConfigurationEditor::nextPayment() const
{
    if (!m_nextPayment)
        m_nextPayment = m_schedule.firstScheduledPayment();
    return *m_nextPayment;
}

// Rebuilds the recurrence rule from the chosen frequency and the payment dates. It runs after the
// index or a date has been stored, since it reads the members and takes no arguments.
void ORVCAccountingLoanConfigurationEditor::updatePaymentInterval()
{
    const std::optional<orv::Date> date = m_nextPaymentDate;
    // Index 3 gives 12. An index outside the list, such as the -1 of a cleared field, gives 0,
    // which matches no case below and so removes the interval.
    const qint64 perYear = m_paymentFrequency >= 0 && m_paymentFrequency < paymentFrequencies().size()
        ? paymentFrequencies().at(m_paymentFrequency).paymentsPerYear
        : 0;
    const orv::Calendar& calendar = m_schedule.calendar();
    // Reads one calendar part of a date in the schedule's own calendar. An absent date gives an
    // absent part, so a rule can be asked for before a date is known.
    const auto field = [&](const std::optional<orv::Date>& when, orv::CalendarUnits unit) -> ORVFOptionalNumber {
        if (!when)
            return std::nullopt;
        const orv::DateComponents parts = calendar.components(unit, *when);
        return unit == orv::CalendarUnitDay ? parts.day : unit == orv::CalendarUnitMonth ? parts.month : parts.weekday;
    };
    const ORVFOptionalNumber day = field(date, orv::CalendarUnitDay);
    const ORVFOptionalNumber month = field(date, orv::CalendarUnitMonth);
    std::optional<ORVFDateRecurrenceRule> interval;
    switch (perYear) {
    case 1:
        // With a next payment on 10 April this passes month 4 and day 10.
        interval = scheduleForAnnualPayments(month, day);
        break;
    case 2:
        interval = scheduleForSemiAnnualPaymentsMonth1Month2(day, month, std::nullopt);
        break;
    case 4:
        interval = scheduleForQuarterlyPayments();
        break;
    case 12:
        interval = scheduleForMonthlyPayments(day);
        break;
    case 24: {
        // Two different days are needed for twice a month. Dates of 15 May and 15 June both give
        // 15, so the second is dropped and the rule is asked for with only the first.
        ORVFOptionalNumber secondDay = field(m_secondPaymentDate, orv::CalendarUnitDay);
        if (secondDay == day)
            secondDay.reset();
        interval = scheduleForSemiMonthlyPayments(day, secondDay);
        break;
    }
    case 26:
        // Every second week cannot be told from a weekday alone: the rule needs one real date to
        // count from, and without it there is no interval.
        if (date)
            interval = absoluteScheduleForBiweeklyPaymentsIncludingDate(*date, calendar);
        break;
    case 52:
        // Only the weekday matters here, so any date that falls on the same weekday gives the same
        // rule.
        interval = scheduleForWeeklyPayments(field(date, orv::CalendarUnitWeekday));
        break;
    default:
        break;
    }
    // Both values change within one edit, so observers never see the new date paired with the old
    // interval.
    editSchedule([&](ORVCAccountingLoanSchedule& schedule) {
        schedule.setReferenceDate(date);
        schedule.setPaymentInterval(interval);
    });
}

// Stores the index before building the rule, because updatePaymentInterval reads it. Choosing the
// current frequency again does nothing and so keeps the second date.
void ORVCAccountingLoanConfigurationEditor::setPaymentFrequency(qint64 index)
{
    if (index == m_paymentFrequency)
        return;
    setPlain(m_paymentFrequency, index, QStringLiteral("paymentFrequency"));
    updatePaymentInterval();
    // The second date belonged to the old frequency or was just filled in by the refresh. If one
    // is set, clearing it builds the rule once more without it; when that gives the same rule no
    // refresh follows, and the second date stays empty.
    setSecondPaymentDate(std::nullopt);
}

// The compounding menu and the Canadian option both write this one number, so the later call
// decides it.
void ORVCAccountingLoanConfigurationEditor::setCompoundingPeriods(std::optional<qint64> periods)
{
    editSchedule([&](ORVCAccountingLoanSchedule& schedule) { schedule.setNumberOfCompoundingPeriodsPerYear(periods); });
}

void ORVCAccountingLoanConfigurationEditor::setCompoundingFrequency(qint64 index)
{
    if (index == m_compoundingFrequency)
        return;
    setPlain(m_compoundingFrequency, index, QStringLiteral("compoundingFrequency"));
    // Index 5, semi-annually, sets 2 periods a year; an index outside the list clears the number.
    const bool known = index >= 0 && index < paymentFrequencies().size();
    setCompoundingPeriods(known ? std::optional<qint64>(paymentFrequencies().at(index).paymentsPerYear) : std::nullopt);
}

void ORVCAccountingLoanConfigurationEditor::clearCompoundingFrequency()
{
    setCompoundingPeriods(std::nullopt);
}

void ORVCAccountingLoanConfigurationEditor::setNextPaymentDate(const std::optional<orv::Date>& date)
{
    // Besides saving work, the comparison keeps an unchanged date from rebuilding the interval and
    // announcing the schedule again.
    if (date == m_nextPaymentDate)
        return;
    setPlain(m_nextPaymentDate, date, QStringLiteral("nextPaymentDate"));
    updatePaymentInterval();
}

// Only the rule for 24 payments a year reads this date. For other frequencies the interval is
// rebuilt from the next payment date alone.
void ORVCAccountingLoanConfigurationEditor::setSecondPaymentDate(const std::optional<orv::Date>& date)
{
    if (date == m_secondPaymentDate)
        return;
    setPlain(m_secondPaymentDate, date, QStringLiteral("secondPaymentDate"));
    updatePaymentInterval();
}

void ORVCAccountingLoanConfigurationEditor::setCanadianAmortization(bool value)
{
    if (value == m_canadianAmortization)
        return;
    setPlain(m_canadianAmortization, value, QStringLiteral("canadianAmortization"));
    // Canadian mortgages compound twice a year whatever the payment frequency. Switching the
    // option off clears the number and does not bring back an earlier one.
    setCompoundingPeriods(value ? std::optional<qint64>(2) : std::nullopt);
}

// An interest-only loan has no fixed payment to show, so the interest calculated for the next
// payment is answered; this may fill the cache. Other loans show the stored amount.
ORVFAmount ORVCAccountingLoanConfigurationEditor::paymentAmount() const
{
    return m_schedule.interestOnlyLoan() ? nextPayment().interestAmount : m_schedule.principalAndInterestAmount();
}

void ORVCAccountingLoanConfigurationEditor::setPaymentAmount(const ORVFAmount& amount)
{
    editSchedule([&](ORVCAccountingLoanSchedule& schedule) { schedule.setPrincipalAndInterestAmount(amount); });
}

// Compares the extra principal asked for with what the next payment really takes. If 500 is
// entered and the schedule applies only 320, the answer is true; if either amount is absent, it is
// false.
bool ORVCAccountingLoanConfigurationEditor::extraPrincipalExceedsPayoff() const
{
    const ORVFAmount extra = m_schedule.extraPrincipalAmount();
    const ORVFAmount paid = nextPayment().extraPrincipalAmount;
    return extra && paid && *extra > *paid;
}

bool ORVCAccountingLoanConfigurationEditor::setScheduledReminderNumberOfDays(std::optional<qint64> days, orv::Error* error)
{
    QVariant value = days ? QVariant(*days) : QVariant();
    if (!validateValueForKey(value, QStringLiteral("scheduledReminderNumberOfDays"), error))
        return false;
    // Stores what validation left in value, not the argument, because validation may have changed
    // it: -7 is kept as 7.
    setPlain(m_scheduledReminderNumberOfDays, value.isValid() ? std::optional<qint64>(value.toLongLong()) : std::nullopt,
             QStringLiteral("scheduledReminderNumberOfDays"));
    return true;
}

// May rewrite the value it is given, so callers must go on with the changed one. Keys other than
// the reminder days are left to the base class.
bool ORVCAccountingLoanConfigurationEditor::validateValueForKey(QVariant& value, const QString& key, orv::Error* error)
{
    if (key != u"scheduledReminderNumberOfDays")
        return orv::KeyValueCoding::validateValueForKey(value, key, error);
    if (value.isValid()) {
        value = qAbs(value.toLongLong());
        return true;
    }
    // An empty number of days is acceptable only while reminders are switched off; with them on it
    // is refused with the error below.
    if (!m_scheduleReminder)
        return true;
    if (error)
        *error = orv::Error::make(orv::NSCocoaErrorDomain, -1, QCoreApplication::translate("loans", "The value can not be empty."),
                                  QCoreApplication::translate("loans", "Please enter a positive value."));
    return false;
}

// Matches the two announcements made by editSchedule. After a new interest rate, "schedule" makes
// the rate field read again and "nextPayment" does the same for the payment amount and the payoff
// warning.
QStringList ORVCAccountingLoanConfigurationEditor::keyPathsForValuesAffectingValueForKey(const QString& key) const
{
    if (key == u"extraPrincipalExceedsPayoff" || key == u"paymentAmount")
        return {QStringLiteral("nextPayment")};
    if (key == u"paymentAmountEnabled" || loanEditorIsScheduleKey(key))
        return {QStringLiteral("schedule")};
    return orv::KeyValueCoding::keyPathsForValuesAffectingValueForKey(key);
}

QVariant ORVCAccountingLoanConfigurationEditor::valueForKey(const QString& key) const
{
    // Absent dates and amounts become an invalid QVariant, which loanEditorIsNil reads as absent
    // again, so a value can travel to a field and back.
    const auto optionalDate = [](const std::optional<orv::Date>& date) { return date ? QVariant::fromValue(*date) : QVariant(); };
    const auto amount = [](const ORVFAmount& value) { return value ? QVariant::fromValue(*value) : QVariant(); };
    if (key == u"primaryAccountID")
        return m_primaryAccountID;
    if (key == u"paymentFrequency")
        return m_paymentFrequency;
    if (key == u"compoundingFrequency")
        return m_compoundingFrequency;
    if (key == u"frequencyMenuTitles")
        return frequencyMenuTitles();
    if (key == u"nextPaymentDate")
        return optionalDate(m_nextPaymentDate);
    if (key == u"secondPaymentDate")
        return optionalDate(m_secondPaymentDate);
    if (key == u"paymentAmount")
        return amount(paymentAmount());
    if (key == u"paymentAmountEnabled")
        return paymentAmountEnabled();
    if (key == u"extraPrincipalExceedsPayoff")
        return extraPrincipalExceedsPayoff();
    if (key == u"variableRateLoan")
        return m_variableRateLoan;
    if (key == u"canadianAmortization")
        return m_canadianAmortization;
    if (key == u"interestCategoryID")
        return m_interestCategoryID;
    if (key == u"paymentAccountID")
        return m_paymentAccountID;
    if (key == u"paymentRecurringTransactionID")
        return m_paymentRecurringTransactionID;
    if (key == u"interestAndFeesRecurringTransactionID")
        return m_interestAndFeesRecurringTransactionID;
    if (key == u"schedulePayment")
        return m_schedulePayment;
    if (key == u"scheduleInterestAndFeesSeparately")
        return m_scheduleInterestAndFeesSeparately;
    if (key == u"scheduleReminder")
        return m_scheduleReminder;
    if (key == u"scheduledReminderNumberOfDays")
        return m_scheduledReminderNumberOfDays ? QVariant(*m_scheduledReminderNumberOfDays) : QVariant();
    if (key == u"scheduledPrincipalPayeeName")
        return m_scheduledPrincipalPayeeName;
    if (key == u"scheduledInterestAndFeesPayeeName")
        return m_scheduledInterestAndFeesPayeeName;
    if (key == u"interestRate")
        return amount(m_schedule.interestRate());
    if (key == u"extraPrincipalAmount")
        return amount(m_schedule.extraPrincipalAmount());
    if (key == u"numberOfPaymentsForPayoff")
        return m_schedule.numberOfPaymentsForPayoff() ? QVariant(*m_schedule.numberOfPaymentsForPayoff()) : QVariant();
    if (key == u"balloonLoan")
        return m_schedule.balloonLoan();
    if (key == u"interestOnlyLoan")
        return m_schedule.interestOnlyLoan();
    if (key == u"fees") {
        // Keeps the schedule's order, so a row's place in this list is the index for
        // setFeeValueForKey, and the map uses the same two key names that it accepts.
        QVariantList fees;
        for (const ORVCAccountingLoanFee& fee : m_schedule.fees())
            fees.append(QVariantMap{{QStringLiteral("categoryID"), fee.categoryID}, {QStringLiteral("amount"), amount(fee.amount)}});
        return fees;
    }
    return orv::KeyValueCoding::valueForKey(key);
}

// Switches automatic notification off for keys whose setters announce themselves; otherwise
// observers would be told twice about one change.
bool ORVCAccountingLoanConfigurationEditor::automaticallyNotifiesObserversForKey(const QString& key) const
{
    return !loanEditorIsSettableKey(key) && orv::KeyValueCoding::automaticallyNotifiesObserversForKey(key);
}

bool ORVCAccountingLoanConfigurationEditor::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    // Must be tested first, because loanEditorIsSettableKey also accepts the schedule's keys. The
    // other way round, "interestRate" would reach setPlainValueForKey, match no branch there and
    // be reported as set without any change.
    if (loanEditorIsScheduleKey(key))
        return setScheduleValueForKey(value, key, error);
    if (loanEditorIsSettableKey(key))
        return setPlainValueForKey(value, key, error);
    return orv::KeyValueCoding::setValueForKey(value, key, error);
}

bool ORVCAccountingLoanConfigurationEditor::setScheduleValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    const auto refuse = [&] {
        if (error)
            *error = loanEditorInvalidValueError(value, key);
        return false;
    };
    if (key == u"balloonLoan" || key == u"interestOnlyLoan") {
        // An empty field counts as false, so these flags never refuse a value.
        const bool flag = !loanEditorIsNil(value) && value.toBool();
        const bool balloon = key == u"balloonLoan";
        // Setting a flag to the state it already has succeeds without an edit or an announcement.
        if ((balloon ? m_schedule.balloonLoan() : m_schedule.interestOnlyLoan()) != flag)
            editSchedule([&](ORVCAccountingLoanSchedule& schedule) {
                balloon ? schedule.setBalloonLoan(flag) : schedule.setInterestOnlyLoan(flag);
            });
        return true;
    }
    if (key == u"numberOfPaymentsForPayoff") {
        std::optional<qint64> count;
        // A negative count is refused, while 0 and an absent count are passed on to the schedule.
        if (!loanEditorCount(value, &count) || (count && *count < 0))
            return refuse();
        editSchedule([&](ORVCAccountingLoanSchedule& schedule) { schedule.setNumberOfPaymentsForPayoff(count); });
        return true;
    }
    ORVFAmount amount;
    if (!loanEditorAmount(value, &amount))
        return refuse();
    // What remains is the rate or the extra principal. A key added to loanEditorIsScheduleKey
    // needs its own branch above, or its value would be stored as extra principal.
    const bool rate = key == u"interestRate";
    editSchedule(
        [&](ORVCAccountingLoanSchedule& schedule) { rate ? schedule.setInterestRate(amount) : schedule.setExtraPrincipalAmount(amount); });
    return true;
}

bool ORVCAccountingLoanConfigurationEditor::setPlainValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    const auto refuse = [&] {
        if (error)
            *error = loanEditorInvalidValueError(value, key);
        return false;
    };
    // Prepared here for the simple keys at the end; an empty value reads as false or as a null
    // string.
    const bool flag = !loanEditorIsNil(value) && value.toBool();
    const QString text = loanEditorIsNil(value) ? QString() : value.toString();
    if (key == u"paymentFrequency" || key == u"compoundingFrequency") {
        std::optional<qint64> index;
        // The index is checked for being whole but not for its range. A cleared payment frequency
        // becomes -1, which removes the interval, while a cleared compounding field has its own
        // method.
        if (!loanEditorCount(value, &index))
            return refuse();
        if (key == u"paymentFrequency")
            setPaymentFrequency(index.value_or(-1));
        else if (index)
            setCompoundingFrequency(*index);
        else
            clearCompoundingFrequency(); // a cleared compounding field
        return true;
    }
    if (key == u"nextPaymentDate" || key == u"secondPaymentDate") {
        std::optional<orv::Date> date;
        if (!loanEditorDate(value, &date))
            return refuse();
        key == u"nextPaymentDate" ? setNextPaymentDate(date) : setSecondPaymentDate(date);
        return true;
    }
    if (key == u"paymentAmount") {
        ORVFAmount amount;
        if (!loanEditorAmount(value, &amount))
            return refuse();
        setPaymentAmount(amount);
        return true;
    }
    if (key == u"scheduledReminderNumberOfDays") {
        std::optional<qint64> days;
        // Only the form of the value is checked here. Whether it may be empty, and the removal of
        // a minus sign, is decided by the validation inside the setter, which supplies its own
        // error.
        if (!loanEditorCount(value, &days))
            return refuse();
        return setScheduledReminderNumberOfDays(days, error);
    }
    // The remaining keys take any value and cannot fail. A key added to loanEditorIsSettableKey
    // needs a branch in this method as well, since one that matches nothing still returns true.
    if (key == u"variableRateLoan")
        setVariableRateLoan(flag);
    else if (key == u"canadianAmortization")
        setCanadianAmortization(flag);
    else if (key == u"schedulePayment")
        setSchedulePayment(flag);
    else if (key == u"scheduleInterestAndFeesSeparately")
        setScheduleInterestAndFeesSeparately(flag);
    else if (key == u"scheduleReminder")
        setScheduleReminder(flag);
    else if (key == u"interestCategoryID")
        setInterestCategoryID(text);
    else if (key == u"paymentAccountID")
        setPaymentAccountID(text);
    else if (key == u"scheduledPrincipalPayeeName")
        setScheduledPrincipalPayeeName(text);
    else if (key == u"scheduledInterestAndFeesPayeeName")
        setScheduledInterestAndFeesPayeeName(text);
    return true;
}
