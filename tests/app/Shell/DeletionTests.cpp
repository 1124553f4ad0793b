// The document's deletions: the common frame over its members (gate, texts, answers, the run and
// its one commit, cancellation, refusals), on a sample book made through the data store.
#include "DeletionTestSupport.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTagsAndStatements.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingStatement.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesContextExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetItem.h"
#include "Accounting/Reports/Model/ORVCAccountingReport.h"
#include "Accounting/Reports/Model/ORVCAccountingReportExtension.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"
#include "Shell/Public/ORVAccountingContextUIState.h"
#include "platform/UndoManager.h"
#include "platform/store/ManagedObjectContext.h"

#include <QKeyEvent>
#include <QMainWindow>
#include <QPushButton>

using namespace apptest;
using namespace deletiontest;

namespace {

// Runs the document's deletions against a fresh sample book and checks both the answer and what
// the store holds afterwards. A test takes ids with the helpers, calls a member of
// document.deletions() with an Outcome's completion, and then reads the book again through
// saved(), whose new context cannot show leftovers of an earlier one. With confirmation on, the
// presenter answers from responses or through inspect, which must be set before the call; with it
// off, the run starts without an alert. Progress sheets are reached through progressSheetShown,
// which likewise has to be connected first.
class DeletionTests : public DeletionFixture {
protected:
    // Gives an empty string when the store has no account of that name, instead of dereferencing a
    // null account.
    QString accountID(const QString& name)
    {
        return saved([&](ORVCAccountingContext& context) {
            const auto account = context.primaryAccountForName(name);
            return account ? account->uniqueId() : QString();
        });
    }
    // An empty result means that the category is not in the store; the tests use this to tell a
    // deleted category from one that stayed.
    QString categoryID(const QString& name)
    {
        return saved([&](ORVCAccountingContext& context) {
            const auto category = context.categoryForFullName(name);
            return category ? category->uniqueId() : QString();
        });
    }
    // Needs a book with at least one budget: value(0) of an empty list is a null pointer, and it
    // is dereferenced here. Take the id before the budget is deleted.
    QString budgetID()
    {
        return saved(
            [&](ORVCAccountingContext& context) { return budgetContextExtension(context)->orderedBudgets().value(0)->uniqueID(); });
    }
    // The first security in the context's order, which the tests expect to be "Acme Corporation";
    // empty if the book has none.
    QString securityID()
    {
        return saved([&](ORVCAccountingContext& context) {
            const auto securities = orderedAllSecurities(context);
            return securities.isEmpty() ? QString() : securities.first()->uniqueID();
        });
    }
    // Returns -1 for a name that is neither an account nor a category, so that a missing account
    // cannot pass for one with 0 line items.
    int lineItemCount(const QString& accountName)
    {
        return saved([&](ORVCAccountingContext& context) {
            // Held as the common base type so that the same variable can take a category when no
            // primary account has the name.
            auto account = std::shared_ptr<ORVCAccountingAccountBase>(context.primaryAccountForName(accountName));
            if (!account)
                account = context.categoryForFullName(accountName);
            return account ? int(orderedLineItems(*account).size()) : -1;
        });
    }
    // Accounts of the book named in the store, by name.
    QStringList savedAccountNames()
    {
        // Names keep the order of orderedAllSourceAccounts, and categories are not among them: the
        // sample book gives five names although it has categories too.
        return saved([&](ORVCAccountingContext& context) {
            QStringList names;
            for (const auto& account : context.orderedAllSourceAccounts())
                names << account->name();
            return names;
        });
    }
    // The history belongs to the main queue context, not to the private contexts that edit() and
    // saved() make for themselves.
    std::shared_ptr<orv::UndoManager> undoManager()
    {
        return document.accountingEngine()->mainQueueContext()->managedObjectContext()->undoManager();
    }
    // An action that does nothing is enough to make canUndo() true, so a test can tell afterwards
    // whether a run emptied the history or kept it.
    void registerUndoAction()
    {
        undoManager()->registerUndo(this, [] {});
    }
};

// One call per member with nothing to do: completion(nil) before the call returns, no alert.
TEST_F(DeletionTests, NothingToDoAnswersAtOnceWithoutAsking)
{
    const QString security = securityID();
    // The dollar is the one active currency of the sample book, so asking for it alone asks for
    // all of them, and that counts as nothing to do.
    const QString usd = saved([](ORVCAccountingContext& context) { return context.orderedActiveCurrencies().value(0)->uniqueID(); });
    // The members take different arguments; wrapping each call so that it needs just the
    // completion lets one loop run them all. The text names the member in a failure message.
    const QList<std::pair<const char*, std::function<void(ORVDocumentDeletions::DeletionCompletion)>>> calls{
        {"accounts", [&](auto done) { document.deletions().deletePrimaryAccounts({}, true, nullptr, done); }},
        {"categories", [&](auto done) { document.deletions().deleteCategories({}, true, nullptr, done); }},
        {"budgets", [&](auto done) { document.deletions().deleteBudgets({}, true, nullptr, done); }},
        {"reports", [&](auto done) { document.deletions().deleteReports({}, true, nullptr, done); }},
        {"statements", [&](auto done) { document.deletions().deleteStatements({}, true, nullptr, done); }},
        {"currencies (all active)", [&](auto done) { document.deletions().deleteCurrencies({usd}, true, nullptr, done); }},
        {"securities", [&](auto done) { document.deletions().deleteSecurities({}, true, nullptr, done); }},
        {"tags", [&](auto done) { document.deletions().deleteTags({}, true, nullptr, done); }},
        {"templates", [&](auto done) { document.deletions().deleteTransactionTemplates({}, true, nullptr, done); }},
        {"prices without a security", [&](auto done) { document.deletions().deletePricesForSecurity({}, true, nullptr, done); }},
        {"prices on no dates", [&](auto done) { document.deletions().deletePricesOnDates({}, security, true, nullptr, done); }},
        {"line items", [&](auto done) { document.deletions().deleteLineItems({}, -1, true, nullptr, done); }},
        {"merge into itself",
         [&](auto done) {
             // The source and the target are the same category, which leaves nothing to merge.
             document.deletions().mergeCategories({categoryID(SampleBook::rent)}, categoryID(SampleBook::rent), true, nullptr, done);
         }},
    };
    for (const auto& [member, call] : calls) {
        Outcome outcome;
        call(outcome.completion());
        // Checked without wait(): no events are processed between the call and this line, so a
        // completion that came later would fail here.
        EXPECT_TRUE(outcome.called) << member;
        EXPECT_TRUE(outcome.error.isNull()) << member;
    }
    // The presenter collects the alerts of all the calls above, so one look after the loop covers
    // them.
    EXPECT_TRUE(presenter->asked.isEmpty());
    EXPECT_EQ(savedAccountNames().size(), 5);
}

// The texts of one and several items, and the informative variants.
TEST_F(DeletionTests, ConfirmationTextsByMemberAndCount)
{
    // The ids must be read before the cases are built and must outlive them, because the lambdas
    // capture them by reference.
    const QString checking = accountID(SampleBook::checking);
    const QString savings = accountID(SampleBook::savings);
    const QString groceries = categoryID(SampleBook::groceries);
    const QString rent = categoryID(SampleBook::rent);
    const QString budget = budgetID();
    // The budget uses groceries: its category's texts say so.
    edit([&](ORVCAccountingContext& context) {
        // Only groceries gets a budget item, of 100 a month. Rent stays out, so its case below
        // expects the plain text without the note on budgets.
        const auto household = budgetContextExtension(context)->budgetWithId(budget);
        ASSERT_TRUE(household->setBudgetItemWithAccountID(
            groceries, orv::Decimal::fromString(QStringLiteral("100")), std::nullopt, ORVCAccountingBudgetIntervalMonth,
            orv::Date::fromQDateTime(QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC)), std::nullopt));
    });
    const QString cannot = QStringLiteral("This operation cannot be undone.");
    // One alert to provoke and the two texts it must show. The buttons are the same in all the
    // cases, so the loop checks them without a field here.
    struct Case {
        std::function<void(ORVDocumentDeletions::DeletionCompletion)> call;
        QString message;
        QString informative;
    };
    const QList<Case> cases{
        {[&](auto done) { document.deletions().deletePrimaryAccounts({checking}, true, nullptr, done); },
         QStringLiteral("Are you sure you want to permanently delete the account \"Everyday Checking\"?"), cannot},
        {[&](auto done) {
             // With two ids the message names no account; with one, as in the case before, it
             // quotes the name.
             document.deletions().deletePrimaryAccounts({checking, savings}, true, nullptr, done);
         },
         QStringLiteral("Are you sure you want to permanently delete these accounts?"), cannot},
        {[&](auto done) { document.deletions().deleteCategories({rent}, true, nullptr, done); },
         QStringLiteral("Are you sure you want to permanently delete the category \"Rent\"?"), cannot},
        {[&](auto done) { document.deletions().deleteCategories({groceries}, true, nullptr, done); },
         QStringLiteral("Are you sure you want to permanently delete the category \"Groceries\"?"),
         QStringLiteral("This category will be removed from any budgets it appears in.\r\r") + cannot},
        {[&](auto done) {
             // One category of the two is in a budget, and that is enough to bring the note, in
             // its plural form.
             document.deletions().deleteCategories({groceries, rent}, true, nullptr, done);
         },
         QStringLiteral("Are you sure you want to permanently delete these categories?"),
         QStringLiteral("These categories will be removed from any budgets they appear in.\r\r") + cannot},
        {[&](auto done) { document.deletions().deleteBudgets({budget}, true, nullptr, done); },
         QStringLiteral("Are you sure you want to permanently delete the budget \"Household\"?"), cannot},
        {[&](auto done) {
             // This test makes no templates with these ids: two ids are enough to get the plural
             // text.
             document.deletions().deleteTransactionTemplates({QStringLiteral("t1"), QStringLiteral("t2")}, true, nullptr, done);
         },
         QStringLiteral("Are you sure you want to permanently delete these transaction templates?"),
         QStringLiteral("All related current and historical schedules and import rules will also be deleted. This may affect your "
                        "budget.\r\r")
             + cannot},
        {[&](auto done) { document.deletions().deletePricesForSecurity(securityID(), true, nullptr, done); },
         QStringLiteral("Are you sure you want to permanently delete all prices for the security \"Acme Corporation\"?"), cannot},
    };
    for (const Case& testCase : cases) {
        // The list grows with each alert, so it has to be emptied for the count of 1 below to mean
        // this case alone.
        presenter->asked.clear();
        // Assigning replaces the whole queue, so no answer left from an earlier case can be taken
        // for this one. The value is 1001, the button at index 1.
        presenter->responses = {NSAlertSecondButtonReturn}; // Cancel
        Outcome outcome;
        testCase.call(outcome.completion());
        ASSERT_TRUE(outcome.wait());
        EXPECT_TRUE(outcome.cancelled()) << testCase.message.toStdString();
        // Must stop the test when it fails, because first() on an empty list is not allowed.
        ASSERT_EQ(presenter->asked.size(), 1);
        EXPECT_EQ(presenter->asked.first().message, testCase.message);
        EXPECT_EQ(presenter->asked.first().informative, testCase.informative);
        EXPECT_EQ(presenter->asked.first().buttons, (QStringList{QStringLiteral("Delete"), QStringLiteral("Cancel")}));
    }
    // Nothing was deleted by any declined alert.
    EXPECT_EQ(savedAccountNames().size(), 5);
    // A category that was asked about and declined can still be found by its name.
    EXPECT_FALSE(categoryID(SampleBook::rent).isEmpty());
}

// The first button runs the deletion as a call without confirmation does; any other answer
// (Cancel, Escape, a closed sheet) is the user-cancelled error and changes nothing.
TEST_F(DeletionTests, FirstButtonDeletesAndEveryOtherAnswerCancels)
{
    const QString savings = accountID(SampleBook::savings);
    // The second button is 1001, 0 is what QDialog::reject() gives, and -1000 matches no button at
    // all. Since none of them deletes the account, the same id serves all three rounds and the
    // accepted one after them.
    for (const int response : {NSAlertSecondButtonReturn, 0, -1000}) {
        presenter->responses = {response};
        Outcome outcome;
        document.deletions().deletePrimaryAccounts({savings}, true, nullptr, outcome.completion());
        ASSERT_TRUE(outcome.wait());
        EXPECT_TRUE(outcome.cancelled()) << response;
        EXPECT_TRUE(savedAccountNames().contains(SampleBook::savings));
    }
    // Put in place just before the accepted deletion, so that the canUndo() check at the end
    // speaks of that run.
    registerUndoAction();
    // The value is 1000, the button at index 0, which is Delete.
    presenter->responses = {NSAlertFirstButtonReturn};
    Outcome outcome;
    document.deletions().deletePrimaryAccounts({savings}, true, nullptr, outcome.completion());
    ASSERT_TRUE(outcome.wait());
    EXPECT_TRUE(outcome.error.isNull()) << outcome.error.localizedDescription().toStdString();
    // The flag called would look the same after a second completion; the counter shows that there
    // was just one.
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_FALSE(savedAccountNames().contains(SampleBook::savings));
    // registerUndoAction() had made this true, so false here means that the run removed the
    // action.
    EXPECT_FALSE(undoManager()->canUndo()) << "a successful deletion empties the undo history";
}

// Accounts with line items go in one run; the other accounts' transactions are untouched.
TEST_F(DeletionTests, AccountsLoseTheirLineItemsAndGo)
{
    // Makes sure that the card has a line item to lose; with an empty account the run would not
    // show what the test is about.
    ASSERT_EQ(lineItemCount(SampleBook::creditCard), 1);
    Outcome outcome;
    // Both ids go in one set, so one run and one completion cover the two accounts.
    document.deletions().deletePrimaryAccounts({accountID(SampleBook::creditCard), accountID(SampleBook::savings)}, false, nullptr,
                                               outcome.completion());
    ASSERT_TRUE(outcome.wait());
    ASSERT_TRUE(outcome.error.isNull()) << outcome.error.localizedDescription().toStdString();
    // Five accounts less two leaves three, compared as a list, so their order counts too.
    EXPECT_EQ(savedAccountNames(), (QStringList{SampleBook::brokerage, SampleBook::checking, SampleBook::mortgage}));
    // 0 and not -1: the category is still in the store, but without line items.
    EXPECT_EQ(lineItemCount(SampleBook::groceries), 0);
    // Neither checking nor the two categories below were asked for, and their line items stay: two
    // here, one in salary and one in rent.
    EXPECT_EQ(lineItemCount(SampleBook::checking), 2);
    EXPECT_EQ(lineItemCount(SampleBook::salary), 1);
    EXPECT_EQ(lineItemCount(SampleBook::rent), 1);
}

// Cancelling while the line items of the third of five accounts are detached: nothing is saved,
// the first two accounts stay too, the undo history is kept.
TEST_F(DeletionTests, CancelDuringTheThirdAccountSavesNothing)
{
    // Five accounts give the run enough steps to be stopped in the middle, with accounts before
    // and after the one where it stops.
    QStringList names{QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three"), QStringLiteral("Four"),
                      QStringLiteral("Five")};
    orv::Error error;
    ASSERT_TRUE(addAccounts(document, names, &error));
    // A QSet has no fixed order, so which account comes third can differ from one run to the next.
    // That is why the check at the end goes over all five names.
    QSet<QString> ids;
    for (const QString& name : names)
        ids << accountID(name);
    // Gives the history something to keep, or the last check of this test could not hold.
    registerUndoAction();
    // Tells that the cancellation really came from the observer and at the intended point, and
    // keeps it from being made twice.
    bool cancelSeen = false;
    // Connected before the deletion is called, because the sheet is announced during the run and
    // the observer has to be on its progress by then.
    QObject::connect(&document, &ORVDocument::progressSheetShown, &document, [&](ORVMProgressAlert* alert) {
        EXPECT_TRUE(alert->cancelButton()->isVisibleTo(alert));
        const auto progress = alert->progress();
        // Heard on the run's queue: two accounts done, the third begins.
        // The progress keeps its observers: the observer holds it weakly, or the two keep each other.
        progress->addObserver([weakProgress = std::weak_ptr(progress), &cancelSeen](ORVMProgress::Change change) {
            // Null when the progress is already gone; then there is nothing left to cancel.
            const auto progress = weakProgress.lock();
            // A count of 2 means that two of the five accounts are done. The flag is needed
            // because the fraction may change again while the count still stands at 2.
            if (progress && change == ORVMProgress::Change::FractionCompleted && progress->completedUnitCount() == 2 && !cancelSeen) {
                // Set before cancel(), so that a change reported from within cancel() finds the
                // flag already up and does not cancel again.
                cancelSeen = true;
                progress->cancel();
            }
        });
    });
    // The run must not start before the observer is there: it starts after the signal.
    Outcome outcome;
    document.deletions().deletePrimaryAccounts(ids, false, nullptr, outcome.completion());
    ASSERT_TRUE(outcome.wait());
    // Without this check, an observer that never reached the count of 2 would be harder to tell
    // from a run that ignored the cancellation.
    EXPECT_TRUE(cancelSeen);
    EXPECT_TRUE(outcome.cancelled());
    for (const QString& name : names)
        EXPECT_TRUE(savedAccountNames().contains(name)) << name.toStdString();
    // Unlike a successful deletion, which empties the history, a cancelled one leaves the
    // registered action in place.
    EXPECT_TRUE(undoManager()->canUndo());
}

// A refused deletion ends the run with its error and saves nothing: the unused currencies the run
// deleted before it (the set's order decides which) are all still there.
TEST_F(DeletionTests, ARefusalSavesNothing)
{
    QSet<QString> ids;
    const QStringList codes{QStringLiteral("EUR"), QStringLiteral("GBP"), QStringLiteral("JPY"), QStringLiteral("CHF"),
                            QStringLiteral("CAD")};
    // The book then has seven active currencies: the dollar, these five and the Australian dollar.
    // The run is asked for six of them, so it is not answered at once as a request for all would
    // be.
    edit([&](ORVCAccountingContext& context) {
        for (const QString& code : codes)
            ids << context.insertNewCurrency(code, code, false, code, QString())->uniqueId();
        // One more that stays, so that not every active currency is asked for.
        (void)context.insertNewCurrency(QStringLiteral("AUD"), QStringLiteral("AUD"), false, QStringLiteral("AUD"), QString());
    });
    // The dollar is used by every account: it cannot go.
    ids << saved([](ORVCAccountingContext& context) { return context.currencyForCurrencyCode(QStringLiteral("USD"), false)->uniqueId(); });
    Outcome outcome;
    // No confirmation is asked for, so the error below can only come from the run and not from a
    // declined alert.
    document.deletions().deleteCurrencies(ids, false, nullptr, outcome.completion());
    ASSERT_TRUE(outcome.wait());
    EXPECT_FALSE(outcome.error.isNull());
    // Tells the refusal from a cancellation, which is an error too but has the code 3072.
    EXPECT_FALSE(outcome.cancelled());
    // Looks up all six ids, each in a new context, so deletions that were made in the run's own
    // context but not committed do not show. std::as_const keeps the loop from detaching the set.
    for (const QString& id : std::as_const(ids))
        EXPECT_TRUE(saved([&](ORVCAccountingContext& context) { return bool(context.currencyForId(id)); })) << id.toStdString();
}

// The display currency deleted in the run is no longer the display currency.
TEST_F(DeletionTests, DeletingTheDisplayCurrencyClearsIt)
{
    QString euro;
    // The currency and its choice as display currency are made in one context, so a single commit
    // saves both.
    edit([&](ORVCAccountingContext& context) {
        const auto currency =
            context.insertNewCurrency(QStringLiteral("EUR"), QStringLiteral("Euro"), false, QStringLiteral("€"), QString());
        euro = currency->uniqueId();
        ORVAccountingContextUIState::setDisplayCurrency(context, currency);
    });
    // The attribute has to be in the store before the deletion, or its absence at the end would
    // prove nothing.
    ASSERT_EQ(saved([](ORVCAccountingContext& context) {
                  return context.fetchStoreAttributes().value(ORVDisplayCurrencyCodeAttributeKey).toString();
              }),
              QStringLiteral("EUR"));
    Outcome outcome;
    // The dollar stays active beside the euro, so this is not a request for all currencies and the
    // run goes ahead.
    document.deletions().deleteCurrencies({euro}, false, nullptr, outcome.completion());
    ASSERT_TRUE(outcome.wait());
    ASSERT_TRUE(outcome.error.isNull()) << outcome.error.localizedDescription().toStdString();
    EXPECT_FALSE(saved([&](ORVCAccountingContext& context) { return bool(context.currencyForId(euro)); }));
    // The key itself must be gone; an entry left behind with an empty value would fail here.
    EXPECT_FALSE(
        saved([](ORVCAccountingContext& context) { return context.fetchStoreAttributes().contains(ORVDisplayCurrencyCodeAttributeKey); }));
}

// Budgets, tags and categories go; a category's children move up to its parent.
TEST_F(DeletionTests, BudgetsTagsAndCategoriesGo)
{
    QString tag;
    QString child;
    edit([&](ORVCAccountingContext& context) {
        tag = insertNewTagWithName(context, QStringLiteral("Holiday"), QString())->uniqueID();
        // Parking is put under rent, which has no parent of its own. Moving up to rent's parent
        // therefore means ending up at the top level.
        child =
            context
                .insertNewCategoryWithName(QStringLiteral("Parking"), true, context.categoryForFullName(SampleBook::rent), false, QString())
                ->uniqueId();
    });
    Outcome budgets;
    // The argument is worked out before the run starts, while the budget can still be found.
    document.deletions().deleteBudgets({budgetID()}, false, nullptr, budgets.completion());
    ASSERT_TRUE(budgets.wait());
    EXPECT_TRUE(budgets.error.isNull());
    EXPECT_TRUE(saved([](ORVCAccountingContext& context) { return budgetContextExtension(context)->orderedBudgets().isEmpty(); }));
    Outcome tags;
    document.deletions().deleteTags({tag}, false, nullptr, tags.completion());
    ASSERT_TRUE(tags.wait());
    EXPECT_TRUE(tags.error.isNull());
    // The pointer is turned into a bool inside the block, so that no model object leaves the
    // context it was read in.
    EXPECT_FALSE(saved([&](ORVCAccountingContext& context) { return bool(tagForID(context, tag)); }));
    Outcome categories;
    document.deletions().deleteCategories({categoryID(SampleBook::rent)}, false, nullptr, categories.completion());
    ASSERT_TRUE(categories.wait());
    EXPECT_TRUE(categories.error.isNull());
    EXPECT_TRUE(categoryID(SampleBook::rent).isEmpty());
    EXPECT_TRUE(saved([&](ORVCAccountingContext& context) {
        // Looked up by the id kept from its insertion, so the check does not depend on the
        // category's full name after the move.
        const auto parking = context.categoryForId(child);
        // A category that was deleted along with its parent gives false here, so the check fails
        // for it as well as for one that still has a parent.
        return parking && !parking->parentAccount();
    }));
}

// Prices on dates of a security without price history: nothing to save, no error.
TEST_F(DeletionTests, PricesOnDatesWithoutHistorySaveNothing)
{
    registerUndoAction();
    Outcome outcome;
    // One date and an existing security: either of them missing would be answered at once as
    // nothing to do, and the run would not be reached.
    document.deletions().deletePricesOnDates({orv::Date::fromQDateTime(QDateTime(QDate(2026, 1, 2), QTime(12, 0), Qt::UTC))}, securityID(),
                                             false, nullptr, outcome.completion());
    ASSERT_TRUE(outcome.wait());
    EXPECT_TRUE(outcome.error.isNull());
    // The run must not leave a price item behind for a security that had none.
    EXPECT_FALSE(saved([&](ORVCAccountingContext& context) {
        return bool(
            ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(context)->findSecurityPriceItemForId(securityID(), false));
    }));
}

// Return presses no button of a confirmation; Escape presses Cancel.
TEST_F(DeletionTests, ReturnDeletesNothingAndEscapeCancels)
{
    // This test handles keys and focus, so the sheet gets a real, shown window where the other
    // tests pass null.
    QMainWindow window;
    window.resize(600, 400);
    window.show();
    bool returnPressedNothing = false;
    // The hook answers the alert itself. The presenter sees that the alert has finished and
    // returns without looking at its responses.
    presenter->inspect = [&](ORVConfirmationAlert* alert) {
        // The presenter does not show the sheet by itself, and isVisible() below would be false
        // for an alert that was never shown.
        alert->show();
        // Gives the focus to each button in turn, since a focused button could react to Return
        // even where the dialog has no default button.
        for (int index = 0; index < alert->buttonTitles().size(); ++index) {
            alert->button(index)->setFocus();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            // Return goes to the button that has the focus, Enter from the keypad to the alert
            // itself, so both the button's and the dialog's handling of the keys are tried.
            // sendEvent delivers at once, before the next line runs.
            QCoreApplication::sendEvent(alert->button(index), &press);
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::NoModifier);
            QCoreApplication::sendEvent(alert, &enter);
        }
        // Pressing any button would have closed the alert. This has to be read before Escape is
        // sent, because Escape closes it.
        returnPressedNothing = alert->isVisible();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(alert, &escape);
    };
    Outcome outcome;
    // Confirmation must be on, or no alert would come up and the hook would never be called.
    document.deletions().deletePrimaryAccounts({accountID(SampleBook::savings)}, true, &window, outcome.completion());
    ASSERT_TRUE(outcome.wait());
    EXPECT_TRUE(returnPressedNothing);
    EXPECT_TRUE(outcome.cancelled());
    EXPECT_TRUE(savedAccountNames().contains(SampleBook::savings));
}

// Members that look at the cancellation offer Cancel on their progress sheet; the others do not.
TEST_F(DeletionTests, OnlyCancellableMembersOfferCancel)
{
    QString tag;
    edit([&](ORVCAccountingContext& context) { tag = insertNewTagWithName(context, QStringLiteral("Gift"), QString())->uniqueID(); });
    // Holds the text of a sheet and whether it offers Cancel, in the order in which the sheets
    // were shown.
    QList<std::pair<QString, bool>> shown;
    QObject::connect(&document, &ORVDocument::progressSheetShown, &document, [&](ORVMProgressAlert* alert) {
        // Takes the first label found in the alert as its text and needs at least one, since
        // value(0) of an empty list is null. isVisibleTo works whether or not the sheet itself is
        // on screen.
        shown.append({alert->findChildren<QLabel*>().value(0)->text(), alert->cancelButton()->isVisibleTo(alert)});
    });
    Outcome budgets;
    document.deletions().deleteBudgets({budgetID()}, false, nullptr, budgets.completion());
    // Waiting here puts the budgets' sheet first in the list, as the comparison at the end
    // expects.
    ASSERT_TRUE(budgets.wait());
    Outcome tags;
    document.deletions().deleteTags({tag}, false, nullptr, tags.completion());
    ASSERT_TRUE(tags.wait());
    // Comparing the whole list also shows that each of the two runs announced exactly one sheet.
    EXPECT_EQ(
        shown,
        (QList<std::pair<QString, bool>>{{QStringLiteral("Deleting Budgets..."), true}, {QStringLiteral("Deleting Tags..."), false}}));
}

// A template a schedule uses goes with the schedule; a template no schedule uses goes by itself;
// the others stay.
TEST_F(DeletionTests, TemplatesTakeTheirSchedulesAlong)
{
    // The three fates to compare: a template with a schedule, one without, and one that the
    // deletion is not asked for. The ids are kept because the objects belong to the context of the
    // edit.
    QString scheduled;
    QString single;
    QString other;
    edit([&](ORVCAccountingContext& context) {
        const auto templates = templateContextExtension(context);
        const auto type = ORVCAccountingTransactionType::transactionTypeForBaseType(ORVCAccountingBaseTypeWithdrawal, QString(),
                                                                                    *context.managedObjectContext());
        const auto usd = context.currencyForCurrencyCode(QStringLiteral("USD"), false);
        orv::Error error;
        const auto rent = templates->insertNewTransactionTemplateWithTitle(QStringLiteral("Rent"), type, usd, QString(), &error);
        const auto gym = templates->insertNewTransactionTemplateWithTitle(QStringLiteral("Gym"), type, usd, QString(), &error);
        const auto water = templates->insertNewTransactionTemplateWithTitle(QStringLiteral("Water"), type, usd, QString(), &error);
        ASSERT_TRUE(rent && gym && water) << error.localizedDescription().toStdString();
        // The schedule has two parts, this recurring transaction and the selector below, and both
        // get fixed ids so that the test can look for them afterwards.
        const auto recurring = ORVCAccountingRecurringTransaction::insertNewRecurringTransactionWithUniqueID(
            QStringLiteral("monthly-rent"), context.managedObjectContext(), &error);
        const auto schedule = ORVCAccountingScheduledTemplateSelector::insertNewScheduledTemplateSelectorWithAccount(
            context.primaryAccountForName(SampleBook::checking), orv::Date(0.0), QStringLiteral("rent-schedule"),
            context.managedObjectContext(), &error);
        // The order matters: the pointers are tested before schedule is used, and the setters join
        // the template and the recurrence to the selector. Gym and Water are joined to nothing.
        ASSERT_TRUE(recurring && schedule && schedule->setTransactionTemplate(rent, &error)
                    && schedule->setRecurringTransaction(recurring, &error))
            << error.localizedDescription().toStdString();
        scheduled = rent->uniqueID();
        single = gym->uniqueID();
        other = water->uniqueID();
    });
    Outcome outcome;
    // Both kinds go in one run, so taking a schedule along must not get in the way of the template
    // that has none.
    document.deletions().deleteTransactionTemplates({scheduled, single}, false, nullptr, outcome.completion());
    ASSERT_TRUE(outcome.wait());
    ASSERT_TRUE(outcome.error.isNull()) << outcome.error.localizedDescription().toStdString();
    // Makes a new context for each question, so the three answers come from the store as the run
    // left it.
    const auto exists = [&](const QString& id) {
        return saved([&](ORVCAccountingContext& context) { return bool(templateContextExtension(context)->transactionTemplateForId(id)); });
    };
    EXPECT_FALSE(exists(scheduled));
    EXPECT_FALSE(exists(single));
    // Water has the same type and currency as the deleted ones, and it was not in the set.
    EXPECT_TRUE(exists(other));
    EXPECT_FALSE(saved([](ORVCAccountingContext& context) {
        return bool(templateContextExtension(context)->recurringTransactionForId(QStringLiteral("monthly-rent")));
    })) << "the schedule went with its template";
    // The selector is looked for separately from the recurring transaction, because either could
    // be left behind without the other.
    EXPECT_FALSE(saved([](ORVCAccountingContext& context) {
        return bool(templateContextExtension(context)->scheduledTemplateSelectorForId(QStringLiteral("rent-schedule")));
    }));
}

// A statement goes; its reconciled line items stay in their account, reconciled no more.
TEST_F(DeletionTests, StatementsReleaseTheirLineItems)
{
    QString statement;
    QString lineItem;
    edit([&](ORVCAccountingContext& context) {
        const auto checking = context.primaryAccountForName(SampleBook::checking);
        orv::Error error;
        // The statement covers January 2026. Both days are given at noon UTC, like the other dates
        // in these tests.
        const auto made = insertNewStatementWithStartDate(
            *checking, orv::Date::fromQDateTime(QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC)),
            orv::Date::fromQDateTime(QDateTime(QDate(2026, 1, 31), QTime(12, 0), Qt::UTC)), QString(), &error);
        ASSERT_TRUE(made) << error.localizedDescription().toStdString();
        // Needs a checking account with at least one line item, which the sample book provides: it
        // has two.
        const auto first = orderedLineItems(*checking).value(0);
        // Ties the line item to the statement, so that the deletion has something to release; an
        // empty statement would not test that.
        ASSERT_TRUE(first->setStatement(made, &error));
        // The id is taken while the block still runs, as the statement belongs to this context.
        statement = made->uniqueID();
        lineItem = first->uniqueID();
    });
    Outcome outcome;
    document.deletions().deleteStatements({statement}, false, nullptr, outcome.completion());
    ASSERT_TRUE(outcome.wait());
    ASSERT_TRUE(outcome.error.isNull()) << outcome.error.localizedDescription().toStdString();
    // Asked of a new context, so it shows that the deletion was committed.
    EXPECT_FALSE(saved([&](ORVCAccountingContext& context) { return bool(statementForID(context, statement)); }));
    // Still both line items, the one that was on the statement and the one that was not: deleting
    // the statement took neither of them along.
    EXPECT_EQ(lineItemCount(SampleBook::checking), 2);
}

} // namespace
