/*
 * Builds the accounting document that template and schedule tests run against: sample accounts
 * plus recurring transactions, payee templates and import rules. open() creates and fills the
 * document and takes its context, and the remaining methods need that context, so open() has to
 * come first and close() last. Work on the model goes through perform(), and the builders then
 * commit through save(). Problems are reported as GoogleTest failures, which open() folds into its
 * result at the end.
 */
#include "app/Schedules/TemplateTestBook.h"

#include "app/Support/AppTestSampleDocument.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringEvents.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleSet.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleVersions.h"
#include "Accounting/Templates/Selectors/ORVCAccountingImportSourceTemplateSelector.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"
#include "platform/CalendarUnit.h"
#include "platform/store/ManagedObjectContext.h"

#include <gtest/gtest.h>

namespace templatetest {

namespace {

// Fills the template's existing line items in order before inserting new ones: with one existing
// item and two entries, the first is reused and the second inserted. Existing items past the end
// of the list stay as they are. An entry with an empty account name sets only the amount. The
// function returns void because the ASSERT macros need that; a failed one ends this function, not
// its caller.
void templateBookLines(ORVCAccountingTransactionTemplate& made, TemplateBook& book, const QList<Line>& lines)
{
    orv::Error error;
    auto existing = made.orderedLineItems();
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const auto line = index < existing.size() ? existing[index] : made.insertNewLineItemTemplate();
        ASSERT_TRUE(line);
        if (!lines[index].account.isEmpty()) {
            const auto account = book.account(lines[index].account);
            ASSERT_TRUE(account) << lines[index].account.toStdString();
            ASSERT_TRUE(line->setAccountID(account->uniqueId(), &error));
        }
        ASSERT_TRUE(line->setTransactionAmount(dec(lines[index].amount), &error));
    }
}

} // namespace

bool TemplateBook::open()
{
    orv::Error error;
    // The sample data is filled in only if initialization succeeded, so the one error object
    // describes whichever step failed.
    if (!m_document.initWithType(ORVDocumentTypeName, &error) || !apptest::SampleBook::fill(m_document, &error)) {
        ADD_FAILURE() << error.debugDescription().toStdString();
        return false;
    }
    m_context = m_document.accountingContext();
    perform([&] {
        const auto usd = account(apptest::SampleBook::checking)->currency();
        // The expense category takes its currency from checking. It has to exist before the Grocer
        // payee below, whose second line looks it up by name.
        EXPECT_TRUE(ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassExpenseCategory, nullptr, dining, false, usd,
                                                                       QString(), m_context->managedObjectContext(), &error));
    });
    if (!save())
        return false;
    const QString checking = apptest::SampleBook::checking;
    // Amounts are signed from the view of the account the schedule is booked to, and the lines
    // balance them: -1200.00 on checking against 1200.00 on rent gives zero.
    schedule(QStringLiteral("Rent"), checking, "-1200.00", {{apptest::SampleBook::rent, "1200.00"}},
             {{orv::CalendarUnitMonth, 1, local(2026, 1, 1)}});
    // Two monthly repeats on one template, starting on the 1st and the 15th, give two paydays a
    // month.
    schedule(QStringLiteral("Payroll"), checking, "2500.00", {{apptest::SampleBook::salary, "-2500.00"}},
             {{orv::CalendarUnitMonth, 1, local(2026, 1, 1)}, {orv::CalendarUnitMonth, 1, local(2026, 1, 15)}});
    addImportRule(QStringLiteral("Payroll"), QStringLiteral("ACME PAYROLL"));
    schedule(QStringLiteral("Card Payment"), apptest::SampleBook::creditCard, "300.00", {{checking, "-300.00"}},
             {{orv::CalendarUnitMonth, 1, local(2026, 1, 20)}});
    // Monthly from January 5, 2025, so a limit of six posts makes June 5, 2025 the last one.
    const auto gym = schedule(QStringLiteral("Gym"), checking, "-50.00", {{apptest::SampleBook::groceries, "50.00"}},
                              {{orv::CalendarUnitMonth, 1, local(2025, 1, 5)}});
    perform([&] {
        // Its last schedule ended with its sixth post in 2025, and everything up to then is posted.
        const auto recurring = gym->recurringTransaction();
        ASSERT_TRUE(recurring);
        for (const auto& one : gym->orderedScheduledTemplateSelectors())
            ASSERT_TRUE(one->setNumberOfPosts(6, &error));
        ASSERT_TRUE(ORVCAccountingRecurringEvents(recurring).setFirstUnprocessedEventDate(local(2026, 1, 1), &error))
            << error.debugDescription().toStdString();
    });
    save();
    payee(QStringLiteral("Coffee"), "-4.50", {{apptest::SampleBook::groceries, "4.50"}});
    payee(QStringLiteral("Grocer"), "-120.00", {{apptest::SampleBook::groceries, "80.00"}, {dining, "40.00"}});
    // The doubled backslash is C++ escaping; the rule receives \d+, which in a regular expression
    // stands for one or more digits, as in "GROCER #42".
    addImportRule(QStringLiteral("Grocer"), QStringLiteral("GROCER #\\d+"));
    // HasFailure() covers the whole current test, so a failure recorded in any helper above, or
    // before open() was called, also makes this false.
    return !::testing::Test::HasFailure();
}

void TemplateBook::close()
{
    // The context pointer is dropped before the document it came from is closed.
    m_context = nullptr;
    m_document.close();
}

void TemplateBook::perform(const std::function<void()>& work)
{
    // The call waits for the work to finish, which is why callers can capture locals by reference
    // and read the results right afterwards.
    m_context->performBlockAndWait(work);
}

bool TemplateBook::save()
{
    orv::Error error;
    const bool saved = m_context->commitChanges(&error);
    // EXPECT rather than ASSERT, since this method returns a value; the caller gets the result and
    // decides whether to go on.
    EXPECT_TRUE(saved) << error.debugDescription().toStdString();
    return saved;
}

// Compares names exactly, including case. The loop doesn't stop at a match, so with duplicate
// names the last one in order is returned. A failed fetch counts as an empty list, and the result
// is then null, as for an unknown name.
std::shared_ptr<ORVCAccountingAccountBase> TemplateBook::account(const QString& name)
{
    std::shared_ptr<ORVCAccountingAccountBase> found;
    const auto look = [&] {
        const auto all = ORVCAccountingAccountBase::orderedAccountsForAccoutsClasses({}, *m_context->managedObjectContext());
        for (const auto& one : all.value_or(QList<std::shared_ptr<ORVCAccountingAccountBase>>{}))
            if (one->name() == name)
                found = one;
    };
    perform(look);
    return found;
}

std::shared_ptr<ORVCAccountingTransactionTemplate> TemplateBook::templateTitled(const QString& title)
{
    std::shared_ptr<ORVCAccountingTransactionTemplate> found;
    perform([&] { found = ORVCAccountingTransactionTemplate::transactionTemplateForTitle(title, *m_context->managedObjectContext()); });
    return found;
}

std::shared_ptr<ORVCAccountingTransactionTemplate> TemplateBook::schedule(const QString& title, const QString& account, const char* amount,
                                                                          const QList<Line>& lines, const QList<Repeat>& repeats)
{
    std::shared_ptr<ORVCAccountingTransactionTemplate> made;
    // The lambda returns void, so ASSERT can be used inside a method that returns a pointer. A
    // failure leaves only the lambda.
    perform([&] {
        orv::Error error;
        const auto extension = templateContextExtension(*m_context);
        ASSERT_TRUE(extension);
        ORVCAccountingScheduleVersions versions(*extension);
        // account() enters perform() again from within this block, so the nesting relies on
        // performBlockAndWait being reentrant.
        const auto bookedTo = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(this->account(account));
        ASSERT_TRUE(bookedTo) << account.toStdString();
        const auto set = versions.insertNewRecurringTransaction(bookedTo->currency()->uniqueId(), repeats.value(0).start, &error);
        ASSERT_TRUE(set) << error.debugDescription().toStdString();
        ASSERT_TRUE(set->setAccount(bookedTo, &error));
        made = set->transactionTemplate();
        ASSERT_TRUE(made && made->setTitle(title, &error));
        templateBookLines(*made, *this, lines);
        ASSERT_TRUE(made->setAmount(dec(amount), &error));
        for (qsizetype index = 0; index < repeats.size(); ++index) {
            // The new set already brings its first schedule, so index 0 configures that one and
            // only later repeats add another. Payroll's two repeats therefore need one
            // addSchedule() call.
            const auto one = index == 0 ? set->orderedSchedules().value(0) : set->addSchedule(&error);
            ASSERT_TRUE(one) << error.debugDescription().toStdString();
            ASSERT_TRUE(one->setStartDate(repeats[index].start, &error));
            ASSERT_TRUE(one->setRepeatInterval(repeats[index].interval, &error));
            ASSERT_TRUE(one->setRepeatMultiplier(repeats[index].multiplier, &error));
        }
        ASSERT_TRUE(versions.commitSchedules(set, &error)) << error.debugDescription().toStdString();
        // Read again after the commit, so that the caller gets the template the set holds now
        // rather than the one edited above.
        made = set->transactionTemplate();
    });
    save();
    return made;
}

std::shared_ptr<ORVCAccountingTransactionTemplate> TemplateBook::payee(const QString& title, const char* amount, const QList<Line>& lines)
{
    std::shared_ptr<ORVCAccountingTransactionTemplate> made;
    perform([&] {
        orv::Error error;
        const auto checking = this->account(apptest::SampleBook::checking);
        const auto extension = templateContextExtension(*m_context);
        ASSERT_TRUE(extension);
        const auto type = transactionTypeForBaseType(*m_context, ORVCAccountingBaseTypeWithdrawal);
        made = extension->insertNewTransactionTemplateWithTitle(title, type, checking->currency(), QString(), &error);
        ASSERT_TRUE(made) << error.debugDescription().toStdString();
        made->beginEditing();
        templateBookLines(*made, *this, lines);
        // The total isn't set by hand as in schedule(); it is recalculated from the lines when
        // editing ends. The given amount only checks it: Grocer's 80.00 and 40.00 must yield
        // -120.00.
        made->endEditingAndRecalculateTransactionAmount(true);
        EXPECT_EQ(made->amount(), dec(amount)) << title.toStdString();
    });
    save();
    return made;
}

void TemplateBook::addImportRule(const QString& title, const QString& expression)
{
    // The rule attaches to a template found by title, so the template must be created before this
    // is called.
    const auto made = templateTitled(title);
    ASSERT_TRUE(made);
    perform([&] {
        orv::Error error;
        const auto rule = ORVCAccountingImportSourceTemplateSelector::insertNewImportSourceTemplateSelectorWithExpression(
            expression, m_context->managedObjectContext(), &error);
        ASSERT_TRUE(rule) << error.debugDescription().toStdString();
        ASSERT_TRUE(rule->setTransactionTemplate(made, &error));
    });
    save();
}

} // namespace templatetest
