/*
 * Checks how a document's template extension creates, links, deletes, finds and repairs
 * transaction templates together with their selectors and recurring transactions. Each test builds
 * its own TemplateBook and does its work inside book.perform. Deletions are watched by a second
 * context extension that writes every will and did event into one list, so the tests compare the
 * order of the calls as well as their content. Schedules come from a shared helper with
 * predictable ids, and those ids are what the expected event texts spell out.
 */
#include "lib/Accounting/Templates/TemplateTestSupport.h"

#include "Accounting/Core/Errors/ORVAccountModelErrors.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Selectors/ORVCAccountingImportSourceTemplateSelector.h"
#include "Accounting/Templates/Selectors/ORVCAccountingPayeeTemplateSelector.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"

using namespace templatetest;

namespace {

// Another extension of the document that follows the template events.
class ExtensionEventRecorder : public ORVCAccountingContextExtension, public ORVCAccountingTemplateContextEvents {
public:
    // The base class is built on a data store extension, so the recorder has to be given one
    // although it stores nothing of its own.
    explicit ExtensionEventRecorder(std::shared_ptr<ORVCAccountingDataStoreExtension> dataStoreExtension)
        : ORVCAccountingContextExtension(std::move(dataStoreExtension))
    {
    }
    // All six callbacks append to the same list, so the order of the texts is the order of the
    // calls across templates, selectors and recurring transactions. A deletion caused by another
    // one shows up between the will and the did of its cause.
    void willDeleteTransactionTemplateWithId(const QString& id) override { events.append(QStringLiteral("will template ") + id); }
    void didDeleteTransactionTemplateWithId(const QString& id) override { events.append(QStringLiteral("did template ") + id); }
    void willDeleteTemplateSelectorWithId(const QString& id) override { events.append(QStringLiteral("will selector ") + id); }
    void didDeleteTemplateSelectorWithId(const QString& id) override { events.append(QStringLiteral("did selector ") + id); }
    void willDeleteRecurringTransactionWithId(const QString& id) override { events.append(QStringLiteral("will recurring ") + id); }
    void didDeleteRecurringTransactionWithId(const QString& id) override { events.append(QStringLiteral("did recurring ") + id); }
    // Refuses editing by title alone: a template titled "Loan payment" is turned down, any other
    // is allowed and leaves the error untouched. The answer surfaces in the template's own
    // isEditable, which the test on editing refusals relies on.
    bool canEditTransactionTemplate(const std::shared_ptr<ORVCAccountingTransactionTemplate>& t, orv::Error* error) override
    {
        if (t->title() != QStringLiteral("Loan payment"))
            return true;
        // The result of setError is the refusal itself, so the error is filled in and false is
        // answered in one step.
        return orv::setError(error, orv::Error(QStringLiteral("LoanDomain"), 7));
    }
    // Public, so that a test can clear it between two deletions and compare only what the second
    // one caused.
    QStringList events;
};

// Supplies the data store extension that the recorder's constructor asks for. The tests add only
// the recorder to the context and never register this object with a data store themselves.
class ExtensionRecorderStore : public ORVCAccountingDataStoreExtension {
public:
    ExtensionRecorderStore() : ORVCAccountingDataStoreExtension(QStringLiteral("RecorderExtensionId")) {}
    QString modelFileName() const override { return QStringLiteral("None"); }
    QString storeFileName() const override { return QStringLiteral("none.sql"); }
    QString storeType() const override { return orv::NSSQLiteStoreType; }
    QString configurationName() const override { return QStringLiteral("none"); }
    QString bundlePath() const override { return QStringLiteral(":/none"); }
};

// The schedules keep the order of the templates they were made for, so index 0 is the schedule
// whose id ends in S0.
struct ExtensionScheduled {
    ORVCAccountingRecurringTransactionRef recurring;
    QList<ORVCAccountingTemplateContextExtension::ScheduleRef> schedules;
};

// A recurring transaction with one schedule per template, posting into the account.
ExtensionScheduled extensionSchedule(TemplateBook& book, const QString& id, const QList<ORVCAccountingTransactionTemplateRef>& templates,
                                     const ORVCAccountingAccountBaseRef& account)
{
    orv::Error error;
    ExtensionScheduled made;
    made.recurring = ORVCAccountingRecurringTransaction::insertNewRecurringTransactionWithUniqueID(id, book.moc(), &error);
    // The ASSERT macros can only be used in functions returning void. This helper returns a value,
    // so it uses EXPECT, which reports a failure and lets the helper carry on.
    EXPECT_TRUE(made.recurring);
    for (qsizetype index = 0; index < templates.size(); ++index) {
        // The ids are built from the recurring transaction's id and the index: "R" with two
        // templates gives R-S0 and R-S1. The account must be a primary account, since the cast
        // gives null for any other kind.
        auto schedule = ORVCAccountingScheduledTemplateSelector::insertNewScheduledTemplateSelectorWithAccount(
            std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(account), orv::Date(0.0), QStringLiteral("%1-S%2").arg(id).arg(index),
            book.moc(), &error);
        // The chain stops at the first step that fails, so a null schedule is not dereferenced
        // here and the later links are not attempted.
        EXPECT_TRUE(schedule && schedule->setTransactionTemplate(templates.at(index), &error)
                    && schedule->setRecurringTransaction(made.recurring, &error))
            << error.debugDescription().toStdString();
        made.schedules.append(schedule);
    }
    return made;
}

} // namespace

// Takes one template with three selectors, two schedules and a payee rule, and removes them step
// by step. Two rules are at work: a recurring transaction lives as long as it has a schedule, and
// a template lives as long as a selector points at it. Each step starts from what the previous one
// left, so the order of the blocks matters.
TEST(ORVCAccountingTemplateContextExtension, DeletesCascadeWithTheirWillDidPairs)
{
    TemplateBook book;
    const auto recorder = std::make_shared<ExtensionEventRecorder>(std::make_shared<ExtensionRecorderStore>());
    book.context->addContextExtension(recorder);
    // A failing ASSERT returns from this lambda only. Nothing follows the call in the test body,
    // so the test ends there too.
    book.perform([&] {
        orv::Error error;
        const auto rent = book.makeTemplate(QStringLiteral("Rent"), {QStringLiteral("-900")});
        // The ids are set by hand so that the expected event texts can be written out in full.
        ASSERT_TRUE(rent->setUniqueID(QStringLiteral("T"), &error));
        // The same template is passed twice, which gives two schedules that share both the
        // template and the recurring transaction.
        const auto scheduled = extensionSchedule(book, QStringLiteral("R"), {rent, rent}, book.a.checking);
        const auto payee = book.templates().insertNewPayeeTemplateSelectorWithPayee(QStringLiteral("Landlord"));
        ASSERT_TRUE(payee->setUniqueID(QStringLiteral("P"), &error) && payee->setTransactionTemplate(rent, &error));

        // One schedule of two: the recurring transaction stays.
        ASSERT_TRUE(book.templates().deleteTemplateSelector(scheduled.schedules.at(0), true, &error));
        EXPECT_EQ(recorder->events, (QStringList{QStringLiteral("will selector R-S0"), QStringLiteral("did selector R-S0")}));
        EXPECT_FALSE(scheduled.recurring->isDeleted());
        EXPECT_FALSE(rent->isDeleted());

        // The recurring transaction: its last schedule takes it along first, so its pair comes twice.
        recorder->events.clear();
        ASSERT_TRUE(book.templates().deleteRecurringTransaction(scheduled.recurring, true, &error));
        // The nesting is R, then R-S1, then R again, each inner pair closed before the outer one.
        // Whoever listens to these events must therefore cope with the same id being announced
        // twice.
        EXPECT_EQ(recorder->events,
                  (QStringList{QStringLiteral("will recurring R"), QStringLiteral("will selector R-S1"), QStringLiteral("will recurring R"),
                               QStringLiteral("did recurring R"), QStringLiteral("did selector R-S1"), QStringLiteral("did recurring R")}));
        EXPECT_TRUE(scheduled.recurring->isDeleted());
        EXPECT_FALSE(rent->isDeleted()) << "the payee rule still selects the template";

        // The last selector with orphaned templates included takes the template and its lines.
        recorder->events.clear();
        // The lines are fetched before the deletion, so that the loop below checks the very
        // objects the template owned.
        const auto lines = rent->orderedLineItems();
        ASSERT_TRUE(book.templates().deleteTemplateSelector(payee, true, &error));
        // The selector's pair is closed before the template's begins: the template becomes an
        // orphan only once its last selector is gone. Deleting a template directly nests the pairs
        // instead.
        EXPECT_EQ(recorder->events,
                  (QStringList{QStringLiteral("will selector P"), QStringLiteral("did selector P"), QStringLiteral("will template T"),
                               QStringLiteral("did template T")}));
        EXPECT_TRUE(rent->isDeleted());
        for (const auto& line : lines)
            EXPECT_TRUE(line->isDeleted());
        EXPECT_TRUE(book.templates().deleteTransactionTemplate(nullptr, &error)) << "nothing to delete is done";
    });
}

// Starts from the template rather than from a selector. The pair of T encloses that of R-S0, which
// in turn encloses that of R, because R-S0 is the only schedule R has. T is announced only once:
// losing its last selector on the way does not start a second deletion of it.
TEST(ORVCAccountingTemplateContextExtension, DeletingATemplateDeletesItsSelectorsFirst)
{
    TemplateBook book;
    const auto recorder = std::make_shared<ExtensionEventRecorder>(std::make_shared<ExtensionRecorderStore>());
    book.context->addContextExtension(recorder);
    book.perform([&] {
        orv::Error error;
        const auto rent = book.makeTemplate(QStringLiteral("Rent"), {QStringLiteral("-900")});
        ASSERT_TRUE(rent->setUniqueID(QStringLiteral("T"), &error));
        const auto scheduled = extensionSchedule(book, QStringLiteral("R"), {rent}, book.a.checking);
        ASSERT_TRUE(book.templates().deleteTransactionTemplate(rent, &error));
        EXPECT_EQ(recorder->events,
                  (QStringList{QStringLiteral("will template T"), QStringLiteral("will selector R-S0"), QStringLiteral("will recurring R"),
                               QStringLiteral("did recurring R"), QStringLiteral("did selector R-S0"), QStringLiteral("did template T")}));
        EXPECT_TRUE(scheduled.recurring->isDeleted());
        // The deleted template must also be gone from the query, besides having its schedule and
        // recurring transaction removed.
        EXPECT_TRUE(book.templates().orderedTransactionTemplates().isEmpty());
    });
}

TEST(ORVCAccountingTemplateContextExtension, ATemplateForASelectorStandsAloneWithoutOne)
{
    TemplateBook book;
    book.perform([&] {
        const auto alone = book.templates().insertNewTransactionTemplateWithSelector(nullptr, book.a.usd->uniqueId());
        ASSERT_TRUE(alone) << "memorizing an edit makes a template without a selector";
        EXPECT_TRUE(alone->templateSelectors().isEmpty());
        EXPECT_EQ(alone->currencyID(), book.a.usd->uniqueId());
        const auto payee = book.templates().insertNewPayeeTemplateSelectorWithPayee(QStringLiteral("Landlord"));
        // Given a selector, the insert links the new template to it by itself; no call of
        // setTransactionTemplate is needed.
        const auto attached = book.templates().insertNewTransactionTemplateWithSelector(payee, book.a.usd->uniqueId());
        ASSERT_TRUE(attached);
        EXPECT_EQ(payee->transactionTemplate(), attached);
        // A template without a selector is listed like any other: the one standing alone and the
        // attached one make 2.
        EXPECT_EQ(book.templates().orderedTransactionTemplates().size(), 2);
    });
}

// The refusal depends on the currency of existing templates. The template made here is in US
// dollars, so that currency is held, while no template uses the euro.
TEST(ORVCAccountingTemplateContextExtension, ACurrencyUsedByATemplateCannotBeDeleted)
{
    TemplateBook book;
    book.perform([&] {
        ASSERT_TRUE(book.makeTemplate(QStringLiteral("Rent"), {QStringLiteral("-900")}));
        // The question goes through the context to its extensions and not straight to the template
        // extension, so the way the refusal and its error travel back is covered too.
        const auto ask = [&](const QString& id, orv::Error* error) {
            return book.context->contextExtensionsPreformShouldDeleteSelector(
                [](ORVCAccountingContextExtension& extension, const QString& uniqueId, orv::Error* refusal) {
                    return extension.shouldDeleteCurrencyWithId(uniqueId, refusal);
                },
                id, error);
        };
        orv::Error error;
        EXPECT_FALSE(ask(book.a.usd->uniqueId(), &error));
        EXPECT_EQ(error.code(), ORVAccountModelErrorCurrencyUsedByTemplates);
        // The number is checked beside the constant, so that renumbering the error codes makes
        // this test fail.
        EXPECT_EQ(error.code(), 1026);
        EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("US Dollar"))) << error.debugDescription().toStdString();
        EXPECT_TRUE(error.userInfo()
                        .value(orv::NSLocalizedRecoverySuggestionErrorKey)
                        .toString()
                        .contains(QStringLiteral("transaction templates")));
        // A fresh error is needed: the first one still carries the refusal, and the check for a
        // null error would fail even though this deletion is allowed.
        orv::Error none;
        EXPECT_TRUE(ask(book.a.eur->uniqueId(), &none));
        EXPECT_TRUE(none.isNull());
    });
}

// The accounts themselves are not deleted here; only the notice that they are gone is sent to the
// extensions. The primary account case removes the schedules and rules tied to the account, the
// category case only empties the account of the lines that used it.
TEST(ORVCAccountingTemplateContextExtension, DeletingAnAccountDropsWhatPostsIntoIt)
{
    TemplateBook book;
    book.perform([&] {
        orv::Error error;
        const auto rent = book.makeTemplate(QStringLiteral("Rent"), {QStringLiteral("-900")}, {book.a.savings});
        const auto gym =
            book.makeTemplate(QStringLiteral("Gym"), {QStringLiteral("-30"), QStringLiteral("-5")}, {book.a.groceries, book.a.savings});
        ASSERT_TRUE(gym->orderedLineItems().last()->setMemo(QStringLiteral("fee"), &error));
        const auto kept = book.makeTemplate(QStringLiteral("Kept"), {QStringLiteral("-1")});
        const auto intoChecking = extensionSchedule(book, QStringLiteral("R1"), {rent}, book.a.checking);
        const auto intoSavings = extensionSchedule(book, QStringLiteral("R2"), {kept}, book.a.savings);
        const auto rule = book.templates().insertNewImportSourceTemplateSelectorWithExpression(QStringLiteral("GYM.*"));
        // This rule is bound to checking and must go with it. The other rule is given no account,
        // so the notice must leave it alone.
        ASSERT_TRUE(rule->setAccountID(book.a.checking->uniqueId(), &error) && rule->setTransactionTemplate(gym, &error));
        const auto otherRule = book.templates().insertNewImportSourceTemplateSelectorWithExpression(QStringLiteral("KEPT.*"));
        ASSERT_TRUE(otherRule->setTransactionTemplate(kept, &error));

        book.context->contextExtensionsPreformSelector(
            [](ORVCAccountingContextExtension& extension, const QString& id) { extension.didDeletePrimaryAccountWithId(id); },
            book.a.checking->uniqueId());
        // The only schedule of R1 posts into checking, so R1 goes and rent has no selector left.
        // In the same way gym loses its only rule. The template kept still has the schedule of R2
        // and its own rule, so all three stay.
        EXPECT_TRUE(intoChecking.recurring->isDeleted());
        EXPECT_TRUE(rent->isDeleted()) << "left without selectors";
        EXPECT_TRUE(rule->isDeleted());
        EXPECT_TRUE(gym->isDeleted());
        EXPECT_FALSE(intoSavings.recurring->isDeleted());
        EXPECT_FALSE(otherRule->isDeleted());
        EXPECT_FALSE(kept->isDeleted());

        // The template gym was deleted above, so the same pair of lines is built again for the
        // second half.
        const auto rentAgain =
            book.makeTemplate(QStringLiteral("Savings"), {QStringLiteral("-30"), QStringLiteral("-5")}, {book.a.groceries, book.a.savings});
        ASSERT_TRUE(rentAgain->orderedLineItems().last()->setMemo(QStringLiteral("fee"), &error));
        // The callback receives nothing but an id, so savings can serve here as the account of a
        // line.
        book.context->contextExtensionsPreformSelector(
            [](ORVCAccountingContextExtension& extension, const QString& id) { extension.didDeleteCategoryAccountWithId(id); },
            book.a.savings->uniqueId());
        const auto last = rentAgain->orderedLineItems().last();
        EXPECT_TRUE(last->accountID().isEmpty());
        EXPECT_EQ(last->memo(), QStringLiteral("fee")) << "only the account goes";
        EXPECT_EQ(textOf(last->transactionAmount()), QStringLiteral("-5"));
        // The line posting to groceries must come through untouched.
        EXPECT_EQ(rentAgain->orderedLineItems().first()->account(), book.a.groceries);
    });
}

TEST(ORVCAccountingTemplateContextExtension, QueriesByPayeeAndCategory)
{
    TemplateBook book;
    book.perform([&] {
        orv::Error error;
        // Fruit is placed under groceries, so that the category query can be tried with and
        // without subcategories.
        const auto fruit = book.insertCategory(QStringLiteral("Fruit"), book.a.groceries);
        const auto ab = book.makeTemplate(QStringLiteral("ab"), {QStringLiteral("-1")}, {book.a.groceries});
        const auto abc = book.makeTemplate(QStringLiteral("ABC"), {QStringLiteral("-1")}, {fruit});
        const auto abacus = book.makeTemplate(QStringLiteral("abacus"), {QStringLiteral("-1")});
        ASSERT_TRUE(book.makeTemplate(QStringLiteral("a"), {QStringLiteral("-1")}));
        using List = QList<ORVCAccountingTransactionTemplateRef>;
        // In template order: titles sort by code point, capitals first.
        EXPECT_EQ(book.templates().transactionTemplatesForPayee(QStringLiteral("Ab"), false), (List{abc, ab, abacus}));
        // With the flag set the whole title has to match, still ignoring case, so "Ab" finds only
        // "ab". Without it the title may go on after the searched text, but the shorter "a" is no
        // match either way.
        EXPECT_EQ(book.templates().transactionTemplatesForPayee(QStringLiteral("Ab"), true), (List{ab}));
        EXPECT_EQ(book.templates().transactionTemplatesForCategoryId(book.a.groceries->uniqueId(), false), (List{ab}));
        // The flag brings in the subcategories: abc has its line in Fruit and is now found as
        // well, ahead of ab because of its capitals.
        EXPECT_EQ(book.templates().transactionTemplatesForCategoryId(book.a.groceries->uniqueId(), true), (List{abc, ab}));
        EXPECT_TRUE(book.templates().accountIDsUsedByTemplates().contains(fruit->uniqueId()));
        EXPECT_TRUE(book.templates().accountIDsUsedByTemplates().contains(QString(QLatin1String(""))));
        EXPECT_EQ(book.templates().transactionTemplateForId(abc->uniqueID()), abc);
        // An id that no template has gives null.
        EXPECT_FALSE(book.templates().transactionTemplateForId(QStringLiteral("nope")));
    });
}

TEST(ORVCAccountingTemplateContextExtension, InsertsForSelectorsAndEditingRefusals)
{
    TemplateBook book;
    const auto recorder = std::make_shared<ExtensionEventRecorder>(std::make_shared<ExtensionRecorderStore>());
    book.context->addContextExtension(recorder);
    book.perform([&] {
        const auto payee = book.templates().insertNewPayeeTemplateSelectorWithPayee(QStringLiteral("Bank"));
        // Only the selector and the currency are given; the type is filled in by the insert, and
        // the checks below expect a withdrawal.
        const auto made = book.templates().insertNewTransactionTemplateWithSelector(payee, book.a.eur->uniqueId());
        ASSERT_TRUE(made);
        EXPECT_EQ(payee->transactionTemplate(), made);
        EXPECT_EQ(made->currency(), book.a.eur);
        EXPECT_EQ(made->transactionType(), book.a.withdrawal);
        // A currency id that cannot be resolved yields null instead of a template without a
        // currency.
        EXPECT_FALSE(book.templates().insertNewTransactionTemplateWithSelector(payee, QStringLiteral("no such currency")));

        orv::Error error;
        // The same template is asked before and after the change of title, so the title is the
        // only thing that can turn the answer.
        EXPECT_TRUE(made->isEditable(&error));
        ASSERT_TRUE(made->setTitle(QStringLiteral("Loan payment"), &error));
        EXPECT_FALSE(made->isEditable(&error));
        // 7 is the code the recorder put into the error, so the reason given by the refusing
        // extension reaches the caller.
        EXPECT_EQ(error.code(), 7);
    });
}

// The result of the check tells whether something was found, not whether all is well: true while
// the line lacks its amount, true again in the run that repairs it, and false once nothing is left
// to repair.
TEST(ORVCAccountingTemplateContextExtension, TheIntegrityCheckFindsLinesWithoutAnAmount)
{
    TemplateBook book;
    book.perform([&] {
        const auto made = book.makeTemplate(QStringLiteral("Broken"), {QStringLiteral("-1")});
        const auto line = made->orderedLineItems().first();
        // An invalid QVariant empties the attribute. Writing it by key makes a line that has no
        // amount at all, which is different from an amount of 0.
        ASSERT_TRUE(line->setValueForKey(QVariant(), QStringLiteral("pTransactionAmount")));
        EXPECT_TRUE(book.templates().verifyDatabaseIntegrityFix(false));
        EXPECT_FALSE(line->transactionAmount()) << "without fixing nothing changes";
        EXPECT_TRUE(book.templates().verifyDatabaseIntegrityFix(true));
        // The repair fills in 0; it does not bring back the former -1.
        EXPECT_EQ(textOf(line->transactionAmount()), QStringLiteral("0"));
        EXPECT_FALSE(book.templates().verifyDatabaseIntegrityFix(true));
    });
}
