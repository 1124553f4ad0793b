/*
 * Builds a mortgage in a fresh LoanBook for each test and checks the recurring transactions that
 * the loan code derives from its terms. The usual path is to set terms on the loan info, call
 * updateRecurringTransactionsForLoan, read the resulting IDs back from the info, look up the
 * templates by those IDs and post them on a date. Postings are cumulative: each one changes the
 * loan balance, and the next split is computed from that balance, so the order of the posting
 * calls decides the expected amounts. Changed terms reach the templates through another update
 * call, which the tests make after each edit.
 */
#include "lib/Accounting/Investments/Loans/LoanStoreTestSupport.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Errors/ORVAccountModelErrors.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanAccountSchedule.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Posting/ORVCAccountingSchedulePosting.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"
#include "Foundation/Amortization/ORVFDateRecurrenceRule_ORVFAmortizationCalculator.h"
#include "platform/CalendarUnit.h"

using loanstoretest::LoanBook;

namespace {

// Parses decimal text instead of taking a double, so 599.55 or 0.06 is exact and results can be
// compared with EXPECT_EQ. The result is optional; callers that need a plain decimal dereference
// it.
ORVFAmount loanRecurringTestAmount(const char* text)
{
    return orvfDecimalNumberWithString(QString::fromLatin1(text));
}

// A mortgage owing 100,000 since 2020 at 6 %, paying 599.55 on the 15th of each month with 50
// extra principal and 25 of fees, paid from checking, interest booked to a category.
struct LoanRecurringTestLoan {
    // Held as a primary account because the opening transaction, the schedule lookup and the
    // posting calls work on that type and not on the base reference.
    std::shared_ptr<ORVCAccountingPrimaryAccount> mortgage;
    ORVCAccountingAccountBaseRef checking;
    ORVCAccountingAccountBaseRef interestCategory;
    // Holds the loan terms and, after an update, the IDs of the generated recurring transactions.
    // An empty ID means that there is no such transaction.
    ORVCAccountingLoanAccountInfoRef info;
};

// Sets up the loan only and creates no recurring transactions; a test has to call
// updateRecurringTransactionsForLoan itself. The interval is a parameter so that a test can start
// from another payment rhythm with the same amounts.
LoanRecurringTestLoan loanRecurringTestMake(LoanBook& book, const ORVFDateRecurrenceRule& interval = scheduleForMonthlyPayments(15))
{
    LoanRecurringTestLoan loan;
    loan.mortgage = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(book.account(ORVCAccountClassMortgage, "House loan"));
    loan.checking = book.account(ORVCAccountClassChecking, "Checking");
    loan.interestCategory = book.account(ORVCAccountClassExpenseCategory, "Mortgage interest");
    const auto fees = book.account(ORVCAccountClassExpenseCategory, "Loan fees");
    const auto type = transactionTypeForBaseType(*book.context, ORVCAccountingBaseTypeWithdrawal);
    // The opening debt is entered as a negative amount, so the account stands at -100,000. In the
    // loan's line items a positive amount therefore reduces the debt and a negative one raises it.
    EXPECT_TRUE(ORVCAccountingTransaction::insertNewTransactionType(type, loan.mortgage, book.day("2020-01-01"),
                                                                    *loanRecurringTestAmount("-100000"), book.moc()));
    loan.info = book.loanFor(loan.mortgage);
    orv::Error error;
    // The && chain stops at the first setter that fails, so the printed error belongs to that
    // setter. EXPECT is used because googletest's fatal ASSERT macros need a function returning
    // void, and this one returns the loan.
    EXPECT_TRUE(loan.info->setInterestRate(loanRecurringTestAmount("0.06"), &error)
                && loan.info->setPrincipalAndInterestAmount(loanRecurringTestAmount("599.55"), &error)
                && loan.info->setExtraPrincipalAmount(loanRecurringTestAmount("50"), &error)
                && loan.info->setPaymentInterval(interval, &error)
                && loan.info->setFeeDetails({{fees->uniqueId(), loanRecurringTestAmount("25")}}, &error)
                && loan.info->setInterestCategoryID(loan.interestCategory->uniqueId(), &error)
                && loan.info->setPaymentAccountID(loan.checking->uniqueId(), &error))
        << error.debugDescription().toStdString();
    return loan;
}

// Looks the template up afresh on each call, so a test that calls it after an update sees the
// current one. It returns null for an unknown ID and also for a recurring transaction without any
// schedule.
std::shared_ptr<ORVCAccountingTransactionTemplate> loanRecurringTestTemplate(LoanBook& book, const QString& recurringID)
{
    const auto templates = templateContextExtension(*book.context);
    const auto recurring = templates->recurringTransactionForId(recurringID);
    if (!recurring || recurring->scheduledTemplateSelectors().isEmpty())
        return nullptr;
    // Takes the template of the first schedule only. For a semi-monthly loan, which has two
    // schedules, the second is not looked at here.
    return recurring->scheduledTemplateSelectors().first()->transactionTemplate();
}

// What posting the template on the date puts into the loan; "none" when nothing is posted.
std::string loanRecurringTestPost(LoanBook& book, const LoanRecurringTestLoan& loan, const QString& recurringID, const char* iso)
{
    const auto transactionTemplate = loanRecurringTestTemplate(book, recurringID);
    if (!transactionTemplate)
        return "no template";
    // Receives the line item on the loan account. It stays null when the call succeeds without
    // posting anything, which is how "none" is told apart from "not handled".
    std::shared_ptr<ORVCAccountingLineItem> lineItem;
    if (!book.loans().attemptInsertNewTransactionFromTemplate(transactionTemplate, loan.mortgage, book.day(iso), std::nullopt, &lineItem))
        return "not handled";
    if (!lineItem)
        return "none";
    // Returns text so that the failure words and the amounts share one type and show up readably
    // in a failed comparison. Trailing zeros are not printed: 100.30 plus 50 comes back as
    // "150.3".
    return lineItem->transactionAmount() ? lineItem->transactionAmount()->toString().toStdString() : "absent";
}

} // namespace

// Checks the schedule built straight from an account, without any recurring transaction. At 6 % a
// year a month costs 0.5 %, so 100,000 accrues 500 and the payment of 599.55 leaves 99.55 for
// principal.
TEST(LoanRecurringTransactionTests, ScheduleOfAnAccountReadsTheLoanAndItsBalance)
{
    LoanBook book;
    // A failed ASSERT inside the lambda returns from the lambda only, not from the test body, so
    // everything that depends on it has to stay inside the same lambda.
    book.perform([&] {
        const LoanRecurringTestLoan loan = loanRecurringTestMake(book);
        const ORVCAccountingLoanSchedule schedule = orvcLoanScheduleForAccount(*loan.mortgage, book.day("2030-01-15"));
        // The account balance is -100,000, but the schedule reports the debt as a positive number.
        EXPECT_EQ(schedule.remainingBalance(), loanRecurringTestAmount("100000"));
        EXPECT_EQ(schedule.interestRate(), loanRecurringTestAmount("0.06"));
        const ORVCAccountingLoanPayment first = schedule.firstScheduledPayment();
        EXPECT_EQ(first.interestAmount, loanRecurringTestAmount("500"));
        EXPECT_EQ(first.principalAmount, loanRecurringTestAmount("99.55"));
        EXPECT_EQ(first.feesAmount, loanRecurringTestAmount("25"));

        // An account without loan terms still yields a schedule object. Callers recognise it by
        // isLoanScheduleAmortizable being false; its balance is zero and not absent.
        const auto plain = book.account(ORVCAccountClassChecking, "No loan");
        const ORVCAccountingLoanSchedule none = orvcLoanScheduleForAccount(*plain, book.day("2030-01-15"));
        EXPECT_FALSE(none.isLoanScheduleAmortizable());
        EXPECT_EQ(none.remainingBalance(), loanRecurringTestAmount("0"));
    });
}

// Posts the same loan first with interest and fees in a transaction of their own, then with
// everything in one payment. The balance carries over between the two halves, so the last figure
// depends on the first two postings.
TEST(LoanRecurringTransactionTests, PaymentPostsTheRightSplitWithAndWithoutSeparateInterest)
{
    LoanBook book;
    book.perform([&] {
        const LoanRecurringTestLoan loan = loanRecurringTestMake(book);
        orv::Error error;
        // The first flag asks for scheduled payments, the second for a separate interest and fees
        // transaction. With both set, the info must end up with two IDs.
        ASSERT_TRUE(book.loans().updateRecurringTransactionsForLoan(loan.mortgage, true, true, &error))
            << error.debugDescription().toStdString();
        const QString paymentID = loan.info->paymentRecurringTransactionID();
        const QString interestID = loan.info->interestAndFeesRecurringTransactionID();
        ASSERT_FALSE(paymentID.isEmpty());
        ASSERT_FALSE(interestID.isEmpty());
        const auto templates = templateContextExtension(*book.context);
        // The priority decides which of two transactions due on the same day goes first. Interest
        // has to be one above the payment, because the payment's split is computed on the balance
        // that already includes the 525 charge.
        EXPECT_EQ(templates->recurringTransactionForId(interestID)->priority(),
                  templates->recurringTransactionForId(paymentID)->priority() + 1);
        const auto paymentTemplate = loanRecurringTestTemplate(book, paymentID);
        ASSERT_TRUE(paymentTemplate);
        ASSERT_EQ(paymentTemplate->orderedLineItems().size(), 1);
        // With separate interest the template has just the line for checking, and its amount is
        // not fixed.
        EXPECT_FALSE(paymentTemplate->orderedLineItems().first()->fixedAmount());
        EXPECT_EQ(paymentTemplate->orderedLineItems().first()->account(), loan.checking);

        // The interest transaction (higher priority, so first) books 500 interest and 25 fees
        // onto the debt; the payment then pays 502.63 interest on 100,525 (rounded from 502.625),
        // 96.92 principal, 25 fees and 50 extra.
        EXPECT_EQ(loanRecurringTestPost(book, loan, interestID, "2030-01-15"), "-525");
        // The loan receives the entire 674.55, fees included, because the fees were charged to it
        // just before. The debt is then 100,000 + 525 - 674.55 = 99,850.45, the starting point for
        // the posting in March.
        EXPECT_EQ(loanRecurringTestPost(book, loan, paymentID, "2030-01-15"), "674.55");

        // Switching the second flag off must delete the interest transaction and clear its ID,
        // while the payment transaction is rebuilt under the ID it already had.
        ASSERT_TRUE(book.loans().updateRecurringTransactionsForLoan(loan.mortgage, true, false, &error))
            << error.debugDescription().toStdString();
        EXPECT_TRUE(loan.info->interestAndFeesRecurringTransactionID().isEmpty());
        EXPECT_FALSE(templates->recurringTransactionForId(interestID));
        EXPECT_EQ(loan.info->paymentRecurringTransactionID(), paymentID);
        // The template is looked up again because the update has changed its lines from one to
        // three: checking, interest and fees.
        const auto combined = loanRecurringTestTemplate(book, paymentID);
        ASSERT_TRUE(combined);
        const auto lines = combined->orderedLineItems();
        ASSERT_EQ(lines.size(), 3);
        EXPECT_TRUE(lines[0]->fixedAmount());
        EXPECT_EQ(lines[1]->account(), loan.interestCategory);
        // Only the interest line is left open, since it depends on the balance at posting. The
        // total and the fees are fixed, so whatever interest does not use goes to principal.
        EXPECT_FALSE(lines[1]->fixedAmount());
        EXPECT_TRUE(lines[2]->fixedAmount());
        EXPECT_EQ(lines[2]->transactionAmount(), loanRecurringTestAmount("25"));
        // Without separate interest only principal and extra principal reach the loan: on 99,850.45
        // the interest is 499.25, the principal 100.30.
        EXPECT_EQ(loanRecurringTestPost(book, loan, paymentID, "2030-03-15"), "150.3");
    });
}

// Days 1 and 15 cannot be expressed as one monthly repeat, so the loan gets one recurring
// transaction with two monthly schedules. Going back to a single payment day has to retire one of
// them.
TEST(LoanRecurringTransactionTests, SemiMonthlyLoanGetsTwoSchedulesAndMonthlyRemovesOne)
{
    LoanBook book;
    book.perform([&] {
        const LoanRecurringTestLoan loan = loanRecurringTestMake(book, scheduleForSemiMonthlyPayments(1, 15));
        orv::Error error;
        ASSERT_TRUE(book.loans().updateRecurringTransactionsForLoan(loan.mortgage, true, false, &error))
            << error.debugDescription().toStdString();
        const auto templates = templateContextExtension(*book.context);
        auto recurring = templates->recurringTransactionForId(loan.info->paymentRecurringTransactionID());
        ASSERT_TRUE(recurring);
        QList<std::shared_ptr<ORVCAccountingScheduledTemplateSelector>> schedules = recurring->scheduledTemplateSelectors();
        ASSERT_EQ(schedules.size(), 2);
        for (const auto& schedule : schedules) {
            EXPECT_EQ(schedule->repeatInterval(), qint64(orv::CalendarUnitMonth));
            EXPECT_EQ(schedule->repeatMultiplier(), 1);
        }
        // Both schedules repeat every month, so the start date is what separates the two payment
        // days. Equal dates would mean two payments on the same day.
        EXPECT_NE(schedules[0]->startDate(), schedules[1]->startDate());

        ASSERT_TRUE(loan.info->setPaymentInterval(scheduleForMonthlyPayments(15), &error));
        ASSERT_TRUE(book.loans().updateRecurringTransactionsForLoan(loan.mortgage, true, false, &error))
            << error.debugDescription().toStdString();
        recurring = templates->recurringTransactionForId(loan.info->paymentRecurringTransactionID());
        ASSERT_TRUE(recurring);
        int live = 0;
        // Counts only schedules not marked deleted, so the check holds whether the retired one has
        // left the list or is still in it with its mark.
        for (const auto& schedule : recurring->scheduledTemplateSelectors())
            live += schedule->isDeleted() ? 0 : 1;
        EXPECT_EQ(live, 1);
    });
}

// An edit of the loan must change what is posted from then on and leave earlier postings alone.
// The payment is posted before the edit so that both sides can be compared afterwards.
TEST(LoanRecurringTransactionTests, EditingTheLoanReplansTheTemplateButNotPostedTransactions)
{
    LoanBook book;
    book.perform([&] {
        const LoanRecurringTestLoan loan = loanRecurringTestMake(book);
        orv::Error error;
        ASSERT_TRUE(book.loans().updateRecurringTransactionsForLoan(loan.mortgage, true, false, &error))
            << error.debugDescription().toStdString();
        const QString paymentID = loan.info->paymentRecurringTransactionID();
        const auto before = loanRecurringTestTemplate(book, paymentID);
        ASSERT_TRUE(before);
        std::shared_ptr<ORVCAccountingLineItem> posted;
        ASSERT_TRUE(
            book.loans().attemptInsertNewTransactionFromTemplate(before, loan.mortgage, book.day("2030-01-15"), std::nullopt, &posted));
        ASSERT_TRUE(posted);
        // 599.55 less 500 interest gives 99.55 principal, and the 50 extra makes 149.55. Interest
        // and fees go to their categories and do not touch the loan.
        EXPECT_EQ(posted->transactionAmount(), loanRecurringTestAmount("149.55"));

        ASSERT_TRUE(loan.info->setExtraPrincipalAmount(loanRecurringTestAmount("200"), &error));
        ASSERT_TRUE(book.loans().updateRecurringTransactionsForLoan(loan.mortgage, true, false, &error))
            << error.debugDescription().toStdString();
        // The ID must survive the edit: the existing recurring transaction is updated, not
        // replaced by a new one.
        EXPECT_EQ(loan.info->paymentRecurringTransactionID(), paymentID);
        const auto after = loanRecurringTestTemplate(book, paymentID);
        ASSERT_TRUE(after);
        // The posted payment keeps its amount; the template now carries the new total.
        EXPECT_EQ(posted->transactionAmount(), loanRecurringTestAmount("149.55"));
        // The whole new payment leaves checking; principal and extra principal reach the loan.
        EXPECT_EQ(after->orderedLineItems().first()->transactionAmount(), loanRecurringTestAmount("-824.55"));
        // 824.55 less 25 fees and 500 interest is 299.55, so the template's own amount is still
        // reckoned on a debt of 100,000.
        EXPECT_EQ(after->amount(), loanRecurringTestAmount("299.55"));
        // Posting recomputes the split on the balance of the day: 99,850.45 costs 499.25, which
        // leaves 100.30 principal plus 200 extra. That is why the result differs from the 299.55
        // in the template.
        EXPECT_EQ(loanRecurringTestPost(book, loan, paymentID, "2030-02-15"), "300.3");
    });
}

// When the payment no longer covers the interest, the update removes both recurring transactions.
// The first half also checks that a template generated for a loan cannot be edited directly.
TEST(LoanRecurringTransactionTests, LoanThatDoesNotAmortizeLosesItsRecurringTransactions)
{
    LoanBook book;
    book.perform([&] {
        const LoanRecurringTestLoan loan = loanRecurringTestMake(book);
        orv::Error error;
        ASSERT_TRUE(book.loans().updateRecurringTransactionsForLoan(loan.mortgage, true, true, &error))
            << error.debugDescription().toStdString();
        const QString paymentID = loan.info->paymentRecurringTransactionID();
        const auto paymentTemplate = loanRecurringTestTemplate(book, paymentID);
        // A separate error object keeps the expected refusal apart from the error that the later
        // assertions print.
        orv::Error refused;
        EXPECT_FALSE(book.loans().canEditTransactionTemplate(paymentTemplate, &refused));
        EXPECT_TRUE(refused.is(kORVAccountModelErrorsDomain, ORVCAccountingLoanTemplateNotEditableError));
        // The error carries the ID of the loan account, so a caller can tell which loan the
        // template belongs to.
        EXPECT_EQ(refused.userInfo().value(kORVAccountModelErrorsAccountKey).toString(), loan.mortgage->uniqueId());

        // 400 is less than the 500 interest of the first month, so the debt would grow with each
        // payment and never be repaid.
        ASSERT_TRUE(loan.info->setPrincipalAndInterestAmount(loanRecurringTestAmount("400"), &error));
        // Removing the transactions counts as success: the update returns true although the loan
        // has no schedule any more.
        ASSERT_TRUE(book.loans().updateRecurringTransactionsForLoan(loan.mortgage, true, true, &error))
            << error.debugDescription().toStdString();
        EXPECT_TRUE(loan.info->paymentRecurringTransactionID().isEmpty());
        EXPECT_TRUE(loan.info->interestAndFeesRecurringTransactionID().isEmpty());
        // The loan is still paid from the account the user chose, only not on a schedule.
        EXPECT_EQ(loan.info->paymentAccountID(), loan.checking->uniqueId());
        // The transaction itself must be gone, not just the ID on the loan info, hence the lookup
        // with the ID saved before the update.
        EXPECT_FALSE(templateContextExtension(*book.context)->recurringTransactionForId(paymentID));
    });
}

// Contrasts two ways of removing the transactions: an update with scheduling turned off keeps the
// paying account, while deleteRecurringTransactionsForLoanInfo clears it as well.
TEST(LoanRecurringTransactionTests, ALoanPaidWithoutScheduleKeepsItsPayingAccount)
{
    LoanBook book;
    book.perform([&] {
        const LoanRecurringTestLoan loan = loanRecurringTestMake(book);
        orv::Error error;
        ASSERT_TRUE(book.loans().updateRecurringTransactionsForLoan(loan.mortgage, true, true, &error))
            << error.debugDescription().toStdString();
        // Both IDs are copied now because the update empties them on the info, and the lookups
        // afterwards need the old values.
        const QString paymentID = loan.info->paymentRecurringTransactionID();
        const QString interestID = loan.info->interestAndFeesRecurringTransactionID();
        ASSERT_FALSE(paymentID.isEmpty());
        ASSERT_FALSE(interestID.isEmpty());
        // The user turns the scheduled payments off.
        ASSERT_TRUE(book.loans().updateRecurringTransactionsForLoan(loan.mortgage, false, true, &error))
            << error.debugDescription().toStdString();
        const auto templates = templateContextExtension(*book.context);
        EXPECT_FALSE(templates->recurringTransactionForId(paymentID));
        // The second flag is still true here, yet the interest transaction goes too: without
        // scheduled payments it is not kept on its own.
        EXPECT_FALSE(templates->recurringTransactionForId(interestID));
        EXPECT_TRUE(loan.info->paymentRecurringTransactionID().isEmpty());
        EXPECT_TRUE(loan.info->interestAndFeesRecurringTransactionID().isEmpty());
        EXPECT_EQ(loan.info->paymentAccountID(), loan.checking->uniqueId());
        // Deleting the loan's transactions for a paying account that goes away still forgets it.
        ASSERT_TRUE(book.loans().deleteRecurringTransactionsForLoanInfo(loan.info, &error));
        EXPECT_TRUE(loan.info->paymentAccountID().isEmpty());
    });
}

// Goes through the schedule posting class instead of handing a template to the loan code, so it
// covers the way from a due event to the split on the loan.
TEST(LoanRecurringTransactionTests, PostingTheScheduleBooksEachPeriodsSplitIntoTheLoan)
{
    LoanBook book;
    book.perform([&] {
        const LoanRecurringTestLoan loan = loanRecurringTestMake(book);
        orv::Error error;
        ASSERT_TRUE(book.loans().updateRecurringTransactionsForLoan(loan.mortgage, true, false, &error))
            << error.debugDescription().toStdString();
        const auto templates = templateContextExtension(*book.context);
        ORVCAccountingSchedulePosting posting(*templates);
        // The first two monthly payments after today, whichever they are.
        const orv::Date horizon = orv::Date::now().addingTimeInterval(75 * 86400.0);
        // Two successive 15ths lie within 62 days of any date, so 75 days always reach at least
        // two payments. There may be three, which is why the count is checked with GE and only the
        // first two are posted.
        const ORVCAccountingScheduledEvents events = posting.unprocessedScheduledEventsFromDate(std::nullopt, horizon, &error);
        ASSERT_GE(events.size(), 2);
        // 100,000 owed: 99.55 principal and 50 extra reach the loan; then, on 99,850.45, 100.30 and 50.
        const char* expected[] = {"149.55", "150.3"};
        // The events must be posted in date order, because the second split is computed on the
        // balance left by the first.
        for (int index = 0; index < 2; ++index) {
            SCOPED_TRACE(index);
            const auto lineItem = posting.insertNewTransactionFromScheduledEvent(events.at(index), &error);
            ASSERT_TRUE(lineItem) << error.debugDescription().toStdString();
            // The returned line item must be the one on the loan, not the one on checking;
            // otherwise the amount would be the full payment.
            EXPECT_EQ(lineItem->account(), loan.mortgage);
            EXPECT_EQ(lineItem->transactionAmount(), loanRecurringTestAmount(expected[index]));
        }
        // The time is one second past the second event so that its payment is counted: -100,000 +
        // 149.55 + 150.30 = -99,700.15.
        EXPECT_EQ(balanceByDate(*loan.mortgage, events.at(1).date().addingTimeInterval(1)), *loanRecurringTestAmount("-99700.15"));
    });
}

// Checks how the number of payments per year becomes a repeat unit and multiplier. Two payments a
// year, for instance, become a month unit with multiplier 6, and 26 become a week unit with
// multiplier 2.
TEST(LoanRecurringTransactionTests, ScheduleRepeatFollowsPaymentsPerYear)
{
    LoanBook book;
    book.perform([&] {
        const LoanRecurringTestLoan loan = loanRecurringTestMake(book);
        orv::Error error;
        ASSERT_TRUE(book.loans().updateRecurringTransactionsForLoan(loan.mortgage, true, false, &error))
            << error.debugDescription().toStdString();
        const auto recurring =
            templateContextExtension(*book.context)->recurringTransactionForId(loan.info->paymentRecurringTransactionID());
        ASSERT_TRUE(recurring && !recurring->scheduledTemplateSelectors().isEmpty());
        // All rows rewrite this one schedule object, so each row starts from the values left by
        // the row before.
        const auto schedule = recurring->scheduledTemplateSelectors().first();
        struct LoanRecurringTestRepeatCase {
            const char* name;
            ORVFDateRecurrenceRule interval;
            qint64 unit;
            qint64 multiplier;
        };
        // Semi-monthly has the same repeat as monthly, because its second payment day is a second
        // schedule and not a shorter interval. The weekly row has to stay last: the check after
        // the loop expects its unit to be still in place.
        const LoanRecurringTestRepeatCase cases[] = {
            {"annual", scheduleForAnnualPayments(3, 15), orv::CalendarUnitYear, 1},
            {"semi-annual", scheduleForSemiAnnualPaymentsMonth1Month2(15, 3, std::nullopt), orv::CalendarUnitMonth, 6},
            {"quarterly", scheduleForQuarterlyPayments(), orv::CalendarUnitQuarter, 1},
            {"monthly", scheduleForMonthlyPayments(15), orv::CalendarUnitMonth, 1},
            {"semi-monthly", scheduleForSemiMonthlyPayments(1, 15), orv::CalendarUnitMonth, 1},
            {"bi-weekly", *scheduleForBiweeklyPayments(6), orv::CalendarUnitWeekOfYear, 2},
            {"weekly", *scheduleForWeeklyPayments(6), orv::CalendarUnitWeekOfYear, 1},
        };
        for (const LoanRecurringTestRepeatCase& row : cases) {
            SCOPED_TRACE(row.name);
            ASSERT_TRUE(loan.info->setPaymentInterval(row.interval, &error));
            // Updates a single schedule directly from the info, without regenerating templates or
            // adding and removing schedules.
            ASSERT_TRUE(ORVCAccountingLoanContextExtension::updateScheduleFromLoanInfo(*schedule, *loan.info, &error))
                << error.debugDescription().toStdString();
            EXPECT_EQ(schedule->repeatInterval(), row.unit);
            EXPECT_EQ(schedule->repeatMultiplier(), row.multiplier);
        }
        // An interval of another count leaves the schedule as it was.
        ASSERT_TRUE(loan.info->setPaymentInterval(ORVFDateRecurrenceRule(orv::CalendarUnitDay, 1), &error));
        ASSERT_TRUE(ORVCAccountingLoanContextExtension::updateScheduleFromLoanInfo(*schedule, *loan.info, &error));
        // The call succeeds for a daily interval but changes nothing, so the week unit set by the
        // last row remains.
        EXPECT_EQ(schedule->repeatInterval(), qint64(orv::CalendarUnitWeekOfYear));
    });
}
