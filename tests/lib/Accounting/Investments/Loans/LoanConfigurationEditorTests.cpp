/*
 * Checks how the loan configuration editor loads a stored loan, how its setters rework the loan's
 * schedule and what its observers hear. A test, or a case within it, makes its own LoanBook and
 * works inside perform; the helpers book an opening debt, fill in the terms and, where needed,
 * create the recurring transactions. The editor is then built from an account id and the context,
 * and is read through its getters, its schedule or its key-value interface. Tests that change
 * stored data build a new editor afterwards instead of reusing the earlier one.
 */
#include "lib/Accounting/Investments/Loans/LoanStoreTestSupport.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "Accounting/Import/ORVCAccountingImportExtension.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanConfigurationEditor.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringEvents.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleVersions.h"
#include "Foundation/Amortization/ORVFDateRecurrenceRule_ORVFAmortizationCalculator.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "Foundation/Formatters/ORVFPercentNumberFormatter.h"

#include <QStringList>

using loanstoretest::LoanBook;

namespace {

// The result is an optional amount; callers that need the plain decimal dereference it, which is
// fine for the literal numbers used here.
ORVFAmount loanEditorTestAmount(const char* text)
{
    return orvfDecimalNumberWithString(QString::fromLatin1(text));
}

// A loan owing the balance since 2020, paying monthly on the 15th.
QString loanEditorTestLoan(LoanBook& book, const char* balance, const std::function<void(ORVCAccountingLoanAccountInfo&)>& configure)
{
    // The account's title matters to the tests: payee names such as "Mortgage interest" are
    // expected to begin with it.
    const auto mortgage = book.account(ORVCAccountClassMortgage, "Mortgage");
    const auto type = transactionTypeForBaseType(*book.context, ORVCAccountingBaseTypeWithdrawal);
    // The debt is booked as a negative amount, so "10000" puts -10000 on the account, and the
    // editor is later expected to show 10000 as the remaining balance. This is the loan's newest
    // transaction, which makes its date the reference date when nothing later is known.
    EXPECT_TRUE(ORVCAccountingTransaction::insertNewTransactionType(type, mortgage, book.day("2020-01-01"),
                                                                    loanEditorTestAmount(balance)->negated(), book.moc()));
    const auto info = book.loanFor(mortgage);
    orv::Error error;
    // The chain stops at the first setter that fails. A yearly rate of 0.06 is 0.005 a month, so a
    // balance of 1,000 costs 5 of interest in a monthly payment of 100.
    EXPECT_TRUE(info->setInterestRate(loanEditorTestAmount("0.06"), &error)
                && info->setPrincipalAndInterestAmount(loanEditorTestAmount("100"), &error)
                && info->setPaymentInterval(scheduleForMonthlyPayments(15), &error));
    // Runs after the common terms are set, so a test can add to them or override them.
    configure(*info);
    // The id is handed back rather than the account because the editor is opened by account id.
    return mortgage->uniqueId();
}

// The loan's payment and interest recurring transactions, paid from a checking account.
struct LoanEditorTestScheduledLoan {
    // The loan account's id, which opens an editor on the loan; the two references below stay null
    // if their recurring transactions could not be found.
    QString id;
    ORVCAccountingRecurringTransactionRef payment;
    ORVCAccountingRecurringTransactionRef interest;
};

// Builds the usual loan, has the loans extension create its recurring transactions, then follows
// the ids stored in the loan's info to fetch them.
LoanEditorTestScheduledLoan loanEditorTestScheduledLoan(LoanBook& book)
{
    const auto checking = book.account(ORVCAccountClassChecking, "Checking");
    const auto category = book.account(ORVCAccountClassExpenseCategory, "Interest");
    LoanEditorTestScheduledLoan loan;
    // The lambda refers to the local accounts, which is sound because loanEditorTestLoan calls it
    // before returning.
    loan.id = loanEditorTestLoan(book, "10000", [&](ORVCAccountingLoanAccountInfo& info) {
        EXPECT_TRUE(info.setPaymentAccountID(checking->uniqueId()) && info.setInterestCategoryID(category->uniqueId()));
    });
    orv::Error error;
    // Comes after the payment account and interest category have been stored on the loan, since
    // the recurring transactions are made from that information.
    EXPECT_TRUE(book.loans().updateRecurringTransactionsForLoan(book.context->primaryAccountForId(loan.id), true, true, &error))
        << error.debugDescription().toStdString();
    // The ids are read from the loan's info after the update, which is what links the loan to its
    // two recurring transactions.
    const auto info = book.loans().findLoanAccountInfo(loan.id, QString(), false);
    const auto templates = templateContextExtension(*book.context);
    loan.payment = templates->recurringTransactionForId(info->paymentRecurringTransactionID());
    loan.interest = templates->recurringTransactionForId(info->interestAndFeesRecurringTransactionID());
    // A failure here is recorded without stopping, so callers test the references for null before
    // using them.
    EXPECT_TRUE(loan.payment && loan.interest);
    return loan;
}

// A new version of the recurring transaction from the date whose template has the title.
void loanEditorTestRetitleFrom(LoanBook& book, const ORVCAccountingRecurringTransactionRef& recurring, orv::Date date, const char* title)
{
    // A version is made in three steps: check out the schedules from the date, change the template
    // of the checked-out set, and commit that set. Without the commit the new title would not take
    // effect.
    ORVCAccountingScheduleVersions versions(*templateContextExtension(*book.context));
    orv::Error error;
    const auto set = versions.checkoutSchedules(recurring, date, &error);
    // ASSERT_TRUE leaves this helper and not the calling test, so the caller carries on after a
    // failure here.
    ASSERT_TRUE(set) << error.debugDescription().toStdString();
    ASSERT_TRUE(set->transactionTemplate()->setTitle(QString::fromUtf8(title), &error));
    ASSERT_TRUE(versions.commitSchedules(set, &error)) << error.debugDescription().toStdString();
}

// Keeps the key path of each notice in order of arrival, repeats included, so the list's size
// tells how many notices came. The old and new values are ignored.
struct LoanEditorTestObserver : orv::KeyValueObserver {
    QStringList heard;
    void observeValueForKeyPath(const QString& keyPath, orv::KeyValueCoding*, const orv::KeyValueChange&, void*) override
    {
        heard.append(keyPath);
    }
};

} // namespace

// Covers both directions: stored compounding periods and flags become the editor's state, and
// changes to the compounding settings become the schedule's periods per year.
TEST(LoanConfigurationEditorTests, LoadsFrequenciesAndCanadianAmortization)
{
    LoanBook book;
    book.perform([&] {
        const QString id = loanEditorTestLoan(book, "10000", [](ORVCAccountingLoanAccountInfo& info) {
            // Two compounding periods a year against twelve payments: the two frequencies differ,
            // so mixing them up would show.
            EXPECT_TRUE(info.setNumberOfCompoundingPeriodsPerYear(2));
            EXPECT_TRUE(info.setVariableRateLoan(true));
        });
        const auto editor = std::make_shared<ORVCAccountingLoanConfigurationEditor>(id, book.context);
        // Frequencies are zero-based positions in the menu titles checked below: a monthly payment
        // gives 3, and two compounding periods a year give 5, "Semi-annually".
        EXPECT_EQ(editor->paymentFrequency(), 3);
        EXPECT_EQ(editor->compoundingFrequency(), 5);
        EXPECT_TRUE(editor->canadianAmortization());
        EXPECT_TRUE(editor->variableRateLoan());
        // The account owes -10000; the schedule counts the debt as a positive balance.
        EXPECT_EQ(editor->schedule().remainingBalance(), loanEditorTestAmount("10000"));
        // This loan has no recurring transactions, so the payee names are derived from the
        // account's title.
        EXPECT_EQ(editor->scheduledPrincipalPayeeName(), QStringLiteral("Mortgage"));
        EXPECT_EQ(editor->scheduledInterestAndFeesPayeeName(), QStringLiteral("Mortgage interest"));
        EXPECT_EQ(ORVCAccountingLoanConfigurationEditor::frequencyMenuTitles(),
                  QStringList({"Weekly", "Bi-weekly", "Semi-monthly", "Monthly", "Quarterly", "Semi-annually", "Annually"}));

        // Switching off removes the periods from the schedule but keeps the menu choice at 5.
        // Choosing 6, "Annually", then stores one period a year, and clearing the choice removes
        // the number again.
        editor->setCanadianAmortization(false);
        EXPECT_FALSE(editor->schedule().numberOfCompoundingPeriodsPerYear().has_value());
        EXPECT_EQ(editor->compoundingFrequency(), 5);
        editor->setCompoundingFrequency(6);
        EXPECT_EQ(editor->schedule().numberOfCompoundingPeriodsPerYear(), 1);
        editor->clearCompoundingFrequency();
        EXPECT_FALSE(editor->schedule().numberOfCompoundingPeriodsPerYear().has_value());
    });
}

// The later of two dates wins: the bank's next payment date and that of the loan's newest
// transaction. A bank date of 2019-12-15 loses to 2020-01-01, whereas 2020-03-15 beats it.
TEST(LoanConfigurationEditorTests, WithoutAPaymentScheduleTheBanksLaterNextPaymentDateIsTheReferenceDate)
{
    struct Case {
        const char* name;
        const char* bankNextPayment; // none: no bank connection
        const char* referenceDate;
    };
    // The loan's newest transaction is dated 2020-01-01.
    const Case cases[] = {
        {"the bank's date is later", "2020-03-15", "2020-03-15"},
        {"the newest transaction is later", "2019-12-15", "2020-01-01"},
        {"no bank date", nullptr, "2020-01-01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own book, so a bank connection from one cannot reach the next. The
        // import extension is installed because the bank's service info is inserted through its
        // context extension.
        LoanBook book({std::make_shared<ORVCAccountingImportExtension>()});
        book.perform([&] {
            const QString id = loanEditorTestLoan(book, "10000", [](ORVCAccountingLoanAccountInfo&) {});
            // For the case without a bank date no service info is inserted at all, rather than one
            // with an empty date.
            if (c.bankNextPayment) {
                orv::Error error;
                const auto info = importContextExtension(*book.context)
                                      ->insertNewImportBankServiceInfoWithPrimaryAccountID(id, 1, 2, 3, QString(), &error);
                ASSERT_TRUE(info) << error.debugDescription().toStdString();
                ASSERT_TRUE(info->setNextPaymentDate(book.day(c.bankNextPayment)));
            }
            // Built after the bank's date is stored, so that the date is there to be loaded.
            const auto editor = std::make_shared<ORVCAccountingLoanConfigurationEditor>(id, book.context);
            EXPECT_EQ(editor->schedule().referenceDate(), book.day(c.referenceDate));
        });
    }
}

// The account is made directly, without loanEditorTestLoan: no transaction, rate or interval is
// stored, so the values seen here are the editor's own defaults.
TEST(LoanConfigurationEditorTests, NewLoanStartsMonthlyWithRemindersAndSeparateInterest)
{
    LoanBook book;
    book.perform([&] {
        const auto account = book.account(ORVCAccountClassMortgage, "New loan");
        const auto editor = std::make_shared<ORVCAccountingLoanConfigurationEditor>(account->uniqueId(), book.context);
        // Position 3 is "Monthly" for payments and compounding alike, which agrees with the twelve
        // periods a year checked at the end.
        EXPECT_EQ(editor->paymentFrequency(), 3);
        EXPECT_EQ(editor->compoundingFrequency(), 3);
        EXPECT_EQ(editor->scheduledReminderNumberOfDays(), 7);
        EXPECT_TRUE(editor->scheduleReminder());
        EXPECT_TRUE(editor->schedulePayment());
        EXPECT_TRUE(editor->scheduleInterestAndFeesSeparately());
        // Stops the lambda if there is no interval, because the next line dereferences it.
        ASSERT_TRUE(editor->schedule().paymentInterval().has_value());
        EXPECT_EQ(numberOfPaymentPeriodsPerYear(*editor->schedule().paymentInterval()), 12);
    });
}

// The payment interval is derived from the frequency and the payment dates together, so a change
// to any of these setters has to be seen in the rule.
TEST(LoanConfigurationEditorTests, FrequencyAndDatesRebuildThePaymentInterval)
{
    LoanBook book;
    book.perform([&] {
        const QString id = loanEditorTestLoan(book, "10000", [](ORVCAccountingLoanAccountInfo&) {});
        const auto editor = std::make_shared<ORVCAccountingLoanConfigurationEditor>(id, book.context);
        // The date is set before the frequency, which then takes its day and first month from it:
        // 10 March with position 5 gives semi-annual payments on day 10, starting in month 3.
        editor->setNextPaymentDate(book.day("2030-03-10"));
        editor->setPaymentFrequency(5);
        ASSERT_TRUE(editor->schedule().paymentInterval().has_value());
        // The second month is left empty in the expected rule; the dates enumerated below show
        // that it falls six months after the first.
        EXPECT_TRUE(*editor->schedule().paymentInterval() == scheduleForSemiAnnualPaymentsMonth1Month2(10, 3, std::nullopt));
        EXPECT_EQ(editor->nextPaymentDate(), book.day("2030-03-10"));
        // Choosing a frequency clears the second payment date.
        EXPECT_FALSE(editor->secondPaymentDate().has_value());
        // Enumeration works on a copy, so the editor's own schedule is not involved.
        ORVCAccountingLoanSchedule semiAnnual = editor->schedule();
        QList<orv::Date> dates;
        // Index 1 is the payment on the next payment date itself and index 2 the one after it,
        // here 10 March and 10 September.
        semiAnnual.enumerateLoanScheduleAtIndexes({1, 2},
                                                  [&dates](const ORVCAccountingLoanPayment& payment, const ORVCAccountingLoanDisposition&,
                                                           bool&) { dates.append(payment.paymentDate); });
        EXPECT_EQ(dates, QList<orv::Date>({book.day("2030-03-10"), book.day("2030-09-10")}));

        // Position 2 is "Semi-monthly". The second date is set after the frequency because
        // choosing a frequency would clear it again; the days 1 and 15 then come from the two
        // dates.
        editor->setNextPaymentDate(book.day("2030-04-01"));
        editor->setPaymentFrequency(2);
        editor->setSecondPaymentDate(book.day("2030-04-15"));
        EXPECT_TRUE(*editor->schedule().paymentInterval() == scheduleForSemiMonthlyPayments(1, 15));
        EXPECT_EQ(editor->secondPaymentDate(), book.day("2030-04-15"));
        // A second date on the same day of the month leaves the rule's default second day.
        editor->setSecondPaymentDate(book.day("2030-05-01"));
        EXPECT_TRUE(*editor->schedule().paymentInterval() == scheduleForSemiMonthlyPayments(1, std::nullopt));
    });
}

// Follows one loan of 1,000 through three states: extra principal above the payoff, a modest extra
// amount, and interest only.
TEST(LoanConfigurationEditorTests, PaymentAmountFollowsTheLoanKindAndObserversHearChanges)
{
    LoanBook book;
    book.perform([&] {
        // 5,000 of extra principal on a debt of 1,000 is deliberately too much, so that the limit
        // applies.
        const QString id = loanEditorTestLoan(book, "1000", [](ORVCAccountingLoanAccountInfo& info) {
            EXPECT_TRUE(info.setExtraPrincipalAmount(loanEditorTestAmount("5000")));
        });
        const auto editor = std::make_shared<ORVCAccountingLoanConfigurationEditor>(id, book.context);
        EXPECT_EQ(editor->paymentAmount(), loanEditorTestAmount("100"));
        EXPECT_TRUE(editor->paymentAmountEnabled());
        // 1,000 at 0.5 % a month: 5 interest, 95 principal, so at most 905 of extra principal.
        EXPECT_EQ(editor->nextPayment().extraPrincipalAmount, loanEditorTestAmount("905"));
        EXPECT_TRUE(editor->extraPrincipalExceedsPayoff());

        LoanEditorTestObserver observer;
        // The two keys are observed separately, because a change to the schedule can alter values
        // derived from it, and a display bound to those must hear of it.
        editor->addObserver(&observer, QStringLiteral("paymentAmount"));
        editor->addObserver(&observer, QStringLiteral("extraPrincipalExceedsPayoff"));
        // An extra 10 is far below the limit of 905, so the warning goes away and its observers
        // must be told.
        editor->editSchedule([](ORVCAccountingLoanSchedule& schedule) { schedule.setExtraPrincipalAmount(loanEditorTestAmount("10")); });
        EXPECT_FALSE(editor->extraPrincipalExceedsPayoff());
        EXPECT_TRUE(observer.heard.contains(QStringLiteral("extraPrincipalExceedsPayoff")));
        // Emptied so that the next check can be satisfied solely by notices from setPaymentAmount.
        observer.heard.clear();
        editor->setPaymentAmount(loanEditorTestAmount("150"));
        EXPECT_TRUE(observer.heard.contains(QStringLiteral("paymentAmount")));
        EXPECT_EQ(editor->valueForKey(QStringLiteral("paymentAmount")).value<orv::Decimal>(), *loanEditorTestAmount("150"));

        // With interest only, the amount is no longer the 150 just entered but the month's
        // interest, 1,000 at 0.5 %, which is 5. Being computed, it cannot be edited.
        editor->editSchedule([](ORVCAccountingLoanSchedule& schedule) { schedule.setInterestOnlyLoan(true); });
        EXPECT_EQ(editor->paymentAmount(), loanEditorTestAmount("5"));
        EXPECT_FALSE(editor->paymentAmountEnabled());
        // The observer lives on this lambda's stack and is taken off the editor before it goes out
        // of scope.
        editor->removeObserver(&observer, QStringLiteral("paymentAmount"));
        editor->removeObserver(&observer, QStringLiteral("extraPrincipalExceedsPayoff"));
    });
}

// Whether an empty number of days is acceptable depends on whether reminders are on, so both
// states are tried.
TEST(LoanConfigurationEditorTests, ReminderDaysAreValidated)
{
    LoanBook book;
    book.perform([&] {
        const auto account = book.account(ORVCAccountClassMortgage, "New loan");
        const auto editor = std::make_shared<ORVCAccountingLoanConfigurationEditor>(account->uniqueId(), book.context);
        orv::Error error;
        // A negative count is accepted and its sign dropped: -5 is stored as 5.
        EXPECT_TRUE(editor->setScheduledReminderNumberOfDays(-5, &error));
        EXPECT_EQ(editor->scheduledReminderNumberOfDays(), 5);
        // A separate error object, so the texts checked below can come from no other call.
        orv::Error refused;
        EXPECT_FALSE(editor->setScheduledReminderNumberOfDays(std::nullopt, &refused));
        EXPECT_EQ(refused.localizedDescription(), QStringLiteral("The value can not be empty."));
        EXPECT_EQ(refused.localizedRecoverySuggestion(), QStringLiteral("Please enter a positive value."));
        // The refused value has left the earlier 5 in place.
        EXPECT_EQ(editor->scheduledReminderNumberOfDays(), 5);
        // With reminders off no count is needed, and the same empty value is now accepted and
        // stored as empty.
        editor->setScheduleReminder(false);
        EXPECT_TRUE(editor->setScheduledReminderNumberOfDays(std::nullopt, &error));
        EXPECT_FALSE(editor->scheduledReminderNumberOfDays().has_value());
    });
}

// Asking twice for a formatter must give the same object, so settings made on it, such as the
// locale below, still hold for whoever asks next.
TEST(LoanConfigurationEditorTests, FormattersAreTheCurrencysAndMadeOnceForRatesDatesAndCounts)
{
    LoanBook book;
    book.perform([&] {
        const QString id = loanEditorTestLoan(book, "10000", [](ORVCAccountingLoanAccountInfo&) {});
        const auto editor = std::make_shared<ORVCAccountingLoanConfigurationEditor>(id, book.context);
        // The loan currency's own formatter, not a copy: a change of the currency shows in the editor.
        ASSERT_TRUE(editor->currencyFormatter());
        // Compares the objects themselves, not their settings.
        EXPECT_EQ(editor->currencyFormatter(), book.usd->currencyInfo()->formatter());

        const auto percent = editor->percentFormatter();
        ASSERT_TRUE(percent);
        EXPECT_EQ(editor->percentFormatter(), percent);
        // The locale is fixed so that the decimal separator does not depend on the machine running
        // the test.
        percent->setLocaleId(QStringLiteral("en_US"));
        // Four decimals are shown at most: 0.0612341 is 6.12341 percent and appears as 6.1234%.
        EXPECT_EQ(percent->stringFromNumber(orv::Decimal::fromString(u"0.0612341")), QStringLiteral("6.1234%"));
        QVariant rate;
        orv::Error error;
        // Text without a percent sign is still read as a percentage, so "6.125" becomes 0.06125
        // and not 6.125.
        ASSERT_TRUE(percent->getObjectValue(&rate, QStringLiteral("6.125"), nullptr, &error)) << error.debugDescription().toStdString();
        // The type is checked first because reading a variant as a type it cannot be converted to
        // gives a default value instead of an error.
        ASSERT_EQ(rate.metaType(), QMetaType::fromType<orv::Decimal>());
        EXPECT_EQ(rate.value<orv::Decimal>(), orv::Decimal::fromString(u"0.06125"));

        const auto dates = editor->dateFormatter();
        ASSERT_TRUE(dates);
        EXPECT_EQ(editor->dateFormatter(), dates);
        EXPECT_EQ(dates->dateStyle(), orv::DateFormatter::Style::Short);
        EXPECT_EQ(dates->timeStyle(), orv::DateFormatter::Style::None);

        const auto counts = editor->countFormatter();
        ASSERT_TRUE(counts);
        EXPECT_EQ(editor->countFormatter(), counts);
        // Counts must not share the currency's formatter; a plain style shows 360 payments as
        // "360".
        EXPECT_NE(counts, editor->currencyFormatter());
        EXPECT_EQ(counts->numberStyle(), orv::NumberFormatter::Style::None);
        counts->setLocaleId(QStringLiteral("en_US"));
        EXPECT_EQ(counts->stringFromNumber(orv::Decimal::fromString(u"360")), QStringLiteral("360"));
    });
}

// Two versions of each recurring transaction exist, and the first unprocessed event date decides
// which of them supplies the payee names.
TEST(LoanConfigurationEditorTests, PayeeNamesComeFromTheVersionInForceOnTheReferenceDate)
{
    LoanBook book;
    book.perform([&] {
        const LoanEditorTestScheduledLoan loan = loanEditorTestScheduledLoan(book);
        // The helper has already recorded the failure; going on would dereference null.
        if (!loan.payment || !loan.interest)
            return;
        const std::optional<orv::Date> firstDue = loan.payment->firstUnprocessedEventDate();
        ASSERT_TRUE(firstDue.has_value());
        // Three months on leaves monthly payments due before the change, so the first version
        // stays in force at first.
        const std::optional<orv::Date> later = book.context->contextCalendar().dateByAddingUnit(orv::CalendarUnitMonth, 3, *firstDue);
        ASSERT_TRUE(later.has_value());
        const orv::Date renamedFrom = *later;
        // Payment and interest are separate recurring transactions, so each needs its own renamed
        // version from the same date.
        loanEditorTestRetitleFrom(book, loan.payment, renamedFrom, "New lender");
        loanEditorTestRetitleFrom(book, loan.interest, renamedFrom, "New lender interest");

        // The next payment is still due under the first version.
        const auto before = std::make_shared<ORVCAccountingLoanConfigurationEditor>(loan.id, book.context);
        EXPECT_TRUE(before->schedulePayment());
        EXPECT_TRUE(before->scheduleInterestAndFeesSeparately());
        // The name is now the recurring transaction's title, "Mortgage payment", and not the bare
        // account title used for an unscheduled loan.
        EXPECT_EQ(before->scheduledPrincipalPayeeName(), QStringLiteral("Mortgage payment"));
        EXPECT_EQ(before->scheduledInterestAndFeesPayeeName(), QStringLiteral("Mortgage interest"));

        // Once the earlier payments are dealt with, the renamed version is the one in force.
        orv::Error error;
        // Moves the first open payment to the day the renamed version starts, without any change
        // to the versions themselves.
        ASSERT_TRUE(ORVCAccountingRecurringEvents(loan.payment).setFirstUnprocessedEventDate(renamedFrom, &error))
            << error.debugDescription().toStdString();
        // A second editor is made because the first was loaded before the date moved.
        const auto after = std::make_shared<ORVCAccountingLoanConfigurationEditor>(loan.id, book.context);
        EXPECT_EQ(after->scheduledPrincipalPayeeName(), QStringLiteral("New lender"));
        EXPECT_EQ(after->scheduledInterestAndFeesPayeeName(), QStringLiteral("New lender interest"));
    });
}

// The reminder settings belong to the payment's recurring transaction, so it is changed directly
// and a new editor is built after each change.
TEST(LoanConfigurationEditorTests, RemindersComeFromThePaymentRecurringTransaction)
{
    LoanBook book;
    book.perform([&] {
        const LoanEditorTestScheduledLoan loan = loanEditorTestScheduledLoan(book);
        if (!loan.payment)
            return;
        orv::Error error;
        // No days stored: none shown, not a new loan's default of 7.
        ASSERT_TRUE(loan.payment->setIncludeInReminders(false, &error));
        const auto none = std::make_shared<ORVCAccountingLoanConfigurationEditor>(loan.id, book.context);
        EXPECT_FALSE(none->scheduleReminder());
        EXPECT_FALSE(none->scheduledReminderNumberOfDays().has_value());

        ASSERT_TRUE(loan.payment->setIncludeInReminders(true, &error));
        // The days are stored by key on the recurring transaction, after reminders have been
        // switched back on.
        ASSERT_TRUE(loan.payment->setValueForKey(3, QStringLiteral("pRemindDaysInAdvance"), &error))
            << error.debugDescription().toStdString();
        const auto three = std::make_shared<ORVCAccountingLoanConfigurationEditor>(loan.id, book.context);
        EXPECT_TRUE(three->schedulePayment());
        EXPECT_TRUE(three->scheduleReminder());
        EXPECT_EQ(three->scheduledReminderNumberOfDays(), 3);
        // The same count has to be readable by key, as a binding would fetch it.
        EXPECT_EQ(three->valueForKey(QStringLiteral("scheduledReminderNumberOfDays")).toLongLong(), 3);

        // A payment transaction that no longer exists: nothing scheduled, no reminder.
        const auto info = book.loans().findLoanAccountInfo(loan.id, QString(), false);
        // The id matches no recurring transaction, so the lookup finds nothing although the loan
        // still names one.
        ASSERT_TRUE(info->setPaymentRecurringTransactionID(QStringLiteral("gone"), &error));
        const auto gone = std::make_shared<ORVCAccountingLoanConfigurationEditor>(loan.id, book.context);
        EXPECT_FALSE(gone->schedulePayment());
        EXPECT_FALSE(gone->scheduleReminder());
        EXPECT_FALSE(gone->scheduledReminderNumberOfDays().has_value());
        // The name stays empty here, with no fallback to the account's title.
        EXPECT_TRUE(gone->scheduledPrincipalPayeeName().isEmpty());
    });
}

// What the loan screens type goes in by key, through setValueForKeyPath as the layout's bindings
// do, and reads back from the editor and its schedule.
TEST(LoanConfigurationEditorTests, TheScreensValuesGoInByKey)
{
    // All the cases run in order on one editor and build on each other; for a key that occurs
    // twice, the later value is the one that stays.
    LoanBook book;
    book.perform([&] {
        const QString id = loanEditorTestLoan(book, "1000", [](ORVCAccountingLoanAccountInfo&) {});
        const auto editor = std::make_shared<ORVCAccountingLoanConfigurationEditor>(id, book.context);
        const orv::Date due = book.day("2031-03-10");
        // The values come in the forms a screen may deliver: decimals, doubles, integers,
        // booleans, dates and text, even with blanks around it as in " 0.05 ". An empty variant
        // clears an optional term. Compounding position 4, "Quarterly", happens to mean four
        // periods a year as well.
        const struct {
            const char* key;
            QVariant value;
            // Tells whether the value arrived, judged by the editor's getters or its schedule and
            // not by reading the same key back.
            std::function<bool(const ORVCAccountingLoanConfigurationEditor&)> holds;
        } cases[] = {
            {"interestRate", QVariant::fromValue(*loanEditorTestAmount("0.045")),
             [](const auto& e) { return e.schedule().interestRate() == loanEditorTestAmount("0.045"); }},
            {"interestRate", QStringLiteral(" 0.05 "),
             [](const auto& e) { return e.schedule().interestRate() == loanEditorTestAmount("0.05"); }},
            {"extraPrincipalAmount", QStringLiteral("25.5"),
             [](const auto& e) { return e.schedule().extraPrincipalAmount() == loanEditorTestAmount("25.5"); }},
            {"extraPrincipalAmount", QVariant(), [](const auto& e) { return !e.schedule().extraPrincipalAmount(); }},
            {"paymentAmount", 120.25,
             [](const auto& e) { return e.schedule().principalAndInterestAmount() == loanEditorTestAmount("120.25"); }},
            {"numberOfPaymentsForPayoff", qint64(36), [](const auto& e) { return e.schedule().numberOfPaymentsForPayoff() == 36; }},
            {"numberOfPaymentsForPayoff", QStringLiteral("48"),
             [](const auto& e) { return e.schedule().numberOfPaymentsForPayoff() == 48; }},
            {"balloonLoan", true, [](const auto& e) { return e.schedule().balloonLoan(); }},
            {"interestOnlyLoan", true, [](const auto& e) { return e.schedule().interestOnlyLoan() && !e.paymentAmountEnabled(); }},
            {"paymentFrequency", qint64(5), [](const auto& e) { return e.paymentFrequency() == 5; }},
            {"compoundingFrequency", 4,
             [](const auto& e) { return e.compoundingFrequency() == 4 && e.schedule().numberOfCompoundingPeriodsPerYear() == 4; }},
            {"compoundingFrequency", QVariant(), [](const auto& e) { return !e.schedule().numberOfCompoundingPeriodsPerYear(); }},
            {"nextPaymentDate", QVariant::fromValue(due), [due](const auto& e) { return e.nextPaymentDate() == due; }},
            {"nextPaymentDate", due.toQDateTime(), [due](const auto& e) { return e.schedule().referenceDate() == due; }},
            {"variableRateLoan", true, [](const auto& e) { return e.variableRateLoan(); }},
            {"schedulePayment", false, [](const auto& e) { return !e.schedulePayment(); }},
            {"scheduleInterestAndFeesSeparately", true, [](const auto& e) { return e.scheduleInterestAndFeesSeparately(); }},
            {"scheduleReminder", true, [](const auto& e) { return e.scheduleReminder(); }},
            {"scheduledReminderNumberOfDays", QStringLiteral("-4"), [](const auto& e) { return e.scheduledReminderNumberOfDays() == 4; }},
            {"paymentAccountID", QStringLiteral("checking"), [](const auto& e) { return e.paymentAccountID() == u"checking"; }},
            {"interestCategoryID", QStringLiteral("interest"), [](const auto& e) { return e.interestCategoryID() == u"interest"; }},
            {"scheduledPrincipalPayeeName", QStringLiteral("Lender"),
             [](const auto& e) { return e.scheduledPrincipalPayeeName() == u"Lender"; }},
            {"scheduledInterestAndFeesPayeeName", QStringLiteral("Lender interest"),
             [](const auto& e) { return e.scheduledInterestAndFeesPayeeName() == u"Lender interest"; }},
        };
        for (const auto& c : cases) {
            const QString key = QString::fromLatin1(c.key);
            orv::Error error;
            // The path starts from the editor wrapped in a variant, so the value passes through
            // key-value coding and not straight to a setter.
            EXPECT_TRUE(orv::setValueForKeyPath(orv::variantFromObject(editor), c.value, key, &error))
                << c.key << ": " << error.debugDescription().toStdString();
            // Checked right after its own assignment, before a later case can replace the value.
            EXPECT_TRUE(c.holds(*editor)) << c.key << " = " << c.value.toString().toStdString();
        }
        // Semi-annual payments from 10 March: the second payment date is in September.
        ASSERT_TRUE(editor->setValueForKey(qint64(5), QStringLiteral("paymentFrequency")));
        // No second date was entered, so it is worked out from the next payment date: 10 March
        // 2031 plus half a year falls in month 9.
        const auto second = editor->valueForKey(QStringLiteral("secondPaymentDate"));
        ASSERT_TRUE(second.isValid());
        EXPECT_EQ(book.context->contextCalendar().components(orv::CalendarUnitMonth, second.value<orv::Date>()).month, 9);
        // The terms read back by key.
        EXPECT_EQ(editor->valueForKey(QStringLiteral("interestRate")).value<orv::Decimal>(), *loanEditorTestAmount("0.05"));
        EXPECT_EQ(editor->valueForKey(QStringLiteral("numberOfPaymentsForPayoff")).toLongLong(), 48);
        EXPECT_TRUE(editor->valueForKey(QStringLiteral("balloonLoan")).toBool());
        EXPECT_FALSE(editor->valueForKey(QStringLiteral("extraPrincipalAmount")).isValid());
    });
}

// A refusal has four parts: the call answers false, the error carries a text, the value stays as
// it was, and nobody is told of a change.
TEST(LoanConfigurationEditorTests, ValuesOfTheWrongKindAreRefusedAndChangeNothing)
{
    LoanBook book;
    book.perform([&] {
        const QString id = loanEditorTestLoan(book, "1000", [](ORVCAccountingLoanAccountInfo&) {});
        const auto editor = std::make_shared<ORVCAccountingLoanConfigurationEditor>(id, book.context);
        // Covers text that is no number, a fraction or a negative where a count is needed, text
        // that is no date or menu position, a missing count and keys that cannot be written.
        const struct {
            const char* key;
            QVariant value;
        } cases[] = {
            {"interestRate", QStringLiteral("six percent")},
            {"paymentAmount", QStringLiteral("12,5x")},
            {"numberOfPaymentsForPayoff", QStringLiteral("12.5")},
            {"numberOfPaymentsForPayoff", qint64(-3)},
            {"nextPaymentDate", QStringLiteral("tomorrow")},
            {"paymentFrequency", QStringLiteral("monthly")},
            {"scheduledReminderNumberOfDays", QVariant()}, // reminders are on: a count is needed
            {"primaryAccountID", QStringLiteral("another")}, // read only
            {"extraPrincipalExceedsPayoff", true}, // read only
        };
        // Reminders must be on with a count stored, otherwise the empty count among the cases
        // would be accepted.
        editor->setScheduleReminder(true);
        ASSERT_TRUE(editor->setScheduledReminderNumberOfDays(7));
        for (const auto& c : cases) {
            const QString key = QString::fromLatin1(c.key);
            // Taken by key before the attempt, so that the comparison afterwards works for any
            // kind of value.
            const QVariant before = editor->valueForKey(key);
            LoanEditorTestObserver observer;
            // Listens to the schedule as a whole, through which changes to the terms are heard.
            editor->addObserver(&observer, QStringLiteral("schedule"));
            orv::Error error;
            EXPECT_FALSE(editor->setValueForKey(c.value, key, &error)) << c.key;
            EXPECT_FALSE(error.localizedDescription().isEmpty()) << c.key;
            EXPECT_EQ(editor->valueForKey(key), before) << c.key;
            EXPECT_TRUE(observer.heard.isEmpty()) << c.key << " announced a change";
            editor->removeObserver(&observer, QStringLiteral("schedule"));
        }
        // The attempt to write another account id has left the editor on its own loan.
        EXPECT_EQ(editor->primaryAccountID(), id);
    });
}

// A binding hears each change once: the editor's setters announce their keys, so key-value coding
// adds no notices of its own; a schedule term is heard through "schedule".
TEST(LoanConfigurationEditorTests, ChangesByKeyAreHeardOnceByTheirObservers)
{
    // The keys stand for three kinds of value: a flag of the editor, a term inside the schedule
    // and an account id.
    LoanBook book;
    book.perform([&] {
        const QString id = loanEditorTestLoan(book, "1000", [](ORVCAccountingLoanAccountInfo&) {});
        const auto editor = std::make_shared<ORVCAccountingLoanConfigurationEditor>(id, book.context);
        for (const char* key : {"scheduleReminder", "interestRate", "paymentAccountID"}) {
            LoanEditorTestObserver observer;
            const QString name = QString::fromLatin1(key);
            editor->addObserver(&observer, name);
            // Each value differs from the present one, so there is a real change to announce: the
            // flag is flipped, 0.07 replaces the stored 0.06, and the payment account was not set
            // before.
            const QVariant value = name == u"scheduleReminder" ? QVariant(!editor->scheduleReminder())
                : name == u"interestRate"                      ? QVariant(QStringLiteral("0.07"))
                                                               : QVariant(QStringLiteral("payer"));
            ASSERT_TRUE(orv::setValueForKeyPath(orv::variantFromObject(editor), value, name)) << key;
            // Comparing the whole list catches a missing notice as well as a second one for the
            // same change.
            EXPECT_EQ(observer.heard, QStringList{name}) << key;
            editor->removeObserver(&observer, name);
        }
    });
}

// The loan's other items: fees added, edited by field as table cells hand them over and removed
// end up in the schedule (which the next payment follows) and are heard as "fees".
TEST(LoanConfigurationEditorTests, FeesAreAddedEditedAndRemovedInTheSchedule)
{
    // Adds two fees, fills in the first by field, removes the second and checks what is left, both
    // in the schedule and by key.
    LoanBook book;
    book.perform([&] {
        const auto category = book.account(ORVCAccountClassExpenseCategory, "Loan Fees");
        const QString id = loanEditorTestLoan(book, "10000", [](ORVCAccountingLoanAccountInfo&) {});
        const auto editor = std::make_shared<ORVCAccountingLoanConfigurationEditor>(id, book.context);
        ASSERT_TRUE(editor->fees().isEmpty());
        LoanEditorTestObserver observer;
        editor->addObserver(&observer, QStringLiteral("fees"));
        // Adds a blank fee whose amount and category are entered afterwards, as when a new table
        // row is filled in cell by cell.
        editor->addFee();
        editor->addFee({category->uniqueId(), loanEditorTestAmount("2.5")});
        ASSERT_EQ(editor->fees().size(), 2);
        orv::Error error;
        // The amount arrives as text and is stored as a decimal; the index picks the row and the
        // key the field.
        ASSERT_TRUE(editor->setFeeValueForKey(0, QStringLiteral("12.75"), QStringLiteral("amount"), &error));
        ASSERT_TRUE(editor->setFeeValueForKey(0, category->uniqueId(), QStringLiteral("categoryID"), &error));
        // Read from the schedule, not from the editor's own list, because the next payment is
        // computed from the schedule.
        EXPECT_EQ(editor->schedule().fees().at(0).amount, loanEditorTestAmount("12.75"));
        ASSERT_TRUE(editor->removeFeeAtIndex(1));
        // After the removal index 0 alone remains, so the same index is now out of range and is
        // refused.
        EXPECT_FALSE(editor->removeFeeAtIndex(1)) << "outside the list";
        const ORVCAccountingLoanFeeList expected = {{category->uniqueId(), loanEditorTestAmount("12.75")}};
        EXPECT_EQ(editor->schedule().fees(), expected);
        // Two additions, two edits and one removal make five notices; the refused removal adds
        // none.
        EXPECT_EQ(observer.heard.size(), 5) << observer.heard.join(QStringLiteral(",")).toStdString();
        // By key the fees come as a list of maps with the field names as keys, the same names that
        // setFeeValueForKey takes.
        const QVariantList byKey = editor->valueForKey(QStringLiteral("fees")).toList();
        ASSERT_EQ(byKey.size(), 1);
        EXPECT_EQ(byKey.at(0).toMap().value(QStringLiteral("categoryID")).toString(), category->uniqueId());
        EXPECT_EQ(byKey.at(0).toMap().value(QStringLiteral("amount")).value<orv::Decimal>(), *loanEditorTestAmount("12.75"));
        editor->removeObserver(&observer, QStringLiteral("fees"));
    });
}

// The refusals cover both the value and its address: a field name that is unknown or an index
// outside the list is turned down like an unreadable amount.
TEST(LoanConfigurationEditorTests, AFeeValueThatCannotBeReadIsRefusedInWordsAndChangesNothing)
{
    LoanBook book;
    book.perform([&] {
        const QString id = loanEditorTestLoan(book, "1000", [](ORVCAccountingLoanAccountInfo&) {});
        const auto editor = std::make_shared<ORVCAccountingLoanConfigurationEditor>(id, book.context);
        // A single fee, so index 0 is the one valid row; 1 lies just past the end and -1 before
        // the start.
        editor->addFee({QStringLiteral("fees"), loanEditorTestAmount("3")});
        const struct {
            qsizetype index;
            const char* key;
            QVariant value;
        } cases[] = {
            {0, "amount", QStringLiteral("three dollars")}, {0, "amount", QVariant(true)},
            {0, "payee", QStringLiteral("Bank")},           {1, "amount", QStringLiteral("4")},
            {-1, "categoryID", QStringLiteral("other")},
        };
        for (const auto& c : cases) {
            LoanEditorTestObserver observer;
            editor->addObserver(&observer, QStringLiteral("schedule"));
            orv::Error error;
            // The index is passed on unchecked by the test, so refusing it is left entirely to the
            // editor.
            EXPECT_FALSE(editor->setFeeValueForKey(c.index, c.value, QString::fromLatin1(c.key), &error)) << c.key;
            EXPECT_FALSE(error.localizedDescription().isEmpty()) << c.key;
            EXPECT_TRUE(observer.heard.isEmpty()) << c.key << " announced a change";
            editor->removeObserver(&observer, QStringLiteral("schedule"));
        }
        // Compared once after all the cases: had any of them got through, the category, the amount
        // or the number of fees would differ.
        const ORVCAccountingLoanFeeList unchanged = {{QStringLiteral("fees"), loanEditorTestAmount("3")}};
        EXPECT_EQ(editor->fees(), unchanged);
    });
}
