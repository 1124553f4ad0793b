// The account page's register: the grouping of new and uncleared transactions (by the line
// item's attributes and its import's age), both texts of an empty register, a filter that would
// hide the remembered selection, the grouped register drawn with both headers; and the table's
// answers: an edit committed in its own context, a cancelled deletion, reorders before and after
// in both sort directions, a failed reorder commit, a merge; Make Scheduled Transaction (on for one
// row without a security while the assistant's resources are there, the set made from the row,
// the assistant's end 2 committing it and 0 and 1 leaving nothing, leaving the first screen
// discarding at once and a later one asking first).
#include "app/AccountViews/AccountPageTestWindow.h"

#include "AccountViews/Controllers/ORVPrimaryAccountTableAnswers.h"
#include "AccountViews/Controllers/ORVPrimaryAccountViewControllerTransactionListSection.h"
#include "AccountViews/ORVAccountViewsActions.h"
#include "Schedules/ScheduleAssistant/ORVScheduleAssistantSteps.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleSet.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleVersions.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"
#include "Foundation/Process/ORVFProcess.h"
#include "Foundation/Process/ORVFProcessStep.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Assets/ORVMAssets.h"
#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/Controls/ORVMAutoCompleteTextField.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using accountpagetest::day;
using accountpagetest::PageWindow;
using namespace ORVPrimaryAccountRegisterGrouping;

namespace {

// The checking account's titles in register order, read in a new context of the engine.
QString registerTestsStoredOrder(PageWindow& fixture)
{
    QStringList titles;
    // A context made for this call holds no objects left over from the page or from the book, so
    // the titles come from what was saved. That is what lets a test show that a refused commit
    // left the stored order as it was.
    const auto context =
        fixture.book.document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
    context->performBlockAndWait([&] {
        for (const auto& lineItem : orderedLineItems(*context->primaryAccountForId(fixture.book.checkingID)))
            titles << lineItem->transaction()->title();
    });
    // One joined string lets a single comparison check the titles, their order and their number:
    // three rows give "A, B, C", and a row lost or doubled changes the text. An empty register
    // gives an empty string.
    return titles.join(QStringLiteral(", "));
}

} // namespace

// The rule is tested without a page or a book. Two things emphasize a row: it is uncleared and in
// no statement, or it is imported and carries one of the three SinceMark match bits. The second
// holds even for a cleared or reconciled row.
TEST(PrimaryAccountRegister, GroupingByAttributesAndImportAge)
{
    const quint64 imported = ORVCLineItemAttributeImported;
    struct Case {
        const char* name;
        // The bits are passed apart from the two flags below, so a case can set them against each
        // other. The recent match that was not imported has no cleared bit, yet its cleared flag
        // is true, and it is not emphasized.
        quint64 attributes;
        bool inStatement;
        bool cleared;
        bool emphasized;
    };
    const QList<Case> cases = {
        {"uncleared, entered by hand", 0, false, false, true},
        {"uncleared, imported long ago", imported, false, false, true},
        {"cleared, entered by hand", ORVCLineItemAttributeCleared, false, true, false},
        {"cleared, imported today (match 1)", imported | ORVCLineItemAttributeMatchType1SinceMark, false, true, true},
        {"cleared, imported today (match 2)", imported | ORVCLineItemAttributeMatchType2SinceMark, false, true, true},
        {"cleared, imported today (match 3)", imported | ORVCLineItemAttributeMatchType3SinceMark, false, true, true},
        {"cleared, a recent match but not imported", ORVCLineItemAttributeMatchType1SinceMark, false, true, false},
        {"reconciled, imported long ago", imported | ORVCLineItemAttributeReconciled, true, true, false},
        {"reconciled, imported today", imported | ORVCLineItemAttributeMatchType2SinceMark, true, true, true},
        {"in a statement though uncleared", 0, true, false, false},
    };
    // EXPECT lets the loop go on after a failure, so one run names all the cases that are wrong.
    for (const Case& entry : cases)
        EXPECT_EQ(isEmphasized(entry.attributes, entry.inStatement, entry.cleared), entry.emphasized) << entry.name;
    // The mark for a recent import lies one day before the date passed in: 20 March gives 19
    // March. An import on the evening of the 19th therefore still counts as recent on the 20th.
    EXPECT_EQ(dateForImportBadging(day(3, 20)), day(3, 19)) << "one day back";
}

// The same three rows are shown ungrouped, then grouped, then ungrouped again, so the test covers
// both what the grouping adds and that switching it off takes the sections and headers away.
TEST(PrimaryAccountRegister, TheGroupedRegisterShowsBothSectionsWithTheirHeaders)
{
    // The kinds of import sources, as the import side registers them.
    const auto previousKinds = ORVCAccountingLineItemSource::registeredImportSourceTypes();
    // The registered kinds are reached through static functions and belong to no fixture, so a
    // change made here would still be in force for later tests if it were not undone.
    ORVCAccountingLineItemSource::registerImportSourceTypes({QStringLiteral("ofx")});
    // A shared pointer runs its custom deleter even when it holds null, so the former kinds come
    // back however the test ends, also after an ASSERT that returns early. It is declared before
    // the fixture and so runs after the fixture is gone. If no kinds were registered before, an
    // empty list is put back.
    const std::shared_ptr<void> restore(
        nullptr, [&](void*) { ORVCAccountingLineItemSource::registerImportSourceTypes(previousKinds.value_or(QStringList())); });
    PageWindow fixture;
    auto& book = fixture.book;
    const auto cleared = book.book(book.checking, book.groceries, "-10", day(3, 1), QStringLiteral("Cleared shop"));
    book.book(book.checking, book.groceries, "-20", day(3, 2), QStringLiteral("Open shop"));
    const auto imported = book.book(book.checking, book.salary, "300", day(3, 3), QStringLiteral("Imported pay"));
    // An ASSERT that fails inside this block returns from the block only; the test itself goes on
    // with the save.
    book.perform([&] {
        ASSERT_TRUE(cleared->setCleared(true));
        // Being cleared would put this row under "All Other". Only the recent import added below
        // can bring it into the first section, so the two reasons for emphasis are tested apart.
        ASSERT_TRUE(imported->setCleared(true));
        // Imported yesterday evening, less than a day before the pinned now.
        const auto source =
            imported->insertNewSourceForType(QStringLiteral("ofx"), QStringLiteral("fit-1"), day(3, 3), std::nullopt, QString(), 1, true);
        ASSERT_TRUE(source);
        // The source time is 23:00 on 19 March, an hour before the start of the 20th and so after
        // the mark of one day back. The row's own date, 3 March, would be too old to count.
        ASSERT_TRUE(source->setSourceTime(day(3, 20).addingTimeInterval(-3600)));
    });
    ASSERT_TRUE(book.save());
    ASSERT_TRUE(fixture.show(fixture.itemFor(book.checking)));
    EXPECT_EQ(fixture.registerTitles(), QStringLiteral("Cleared shop, Open shop, Imported pay"));
    fixture.page->toggleResolveGrouping();
    ASSERT_TRUE(fixture.settle(fixture.refreshed - 1));
    // Commas part the rows of a section and a bar parts the sections. "Open shop" comes first
    // because it is uncleared, "Imported pay" because of its import time, and both keep their
    // order by date. "Cleared shop" has neither reason and falls to the second section.
    EXPECT_EQ(fixture.registerTitles(), QStringLiteral("Open shop, Imported pay | Cleared shop"));
    auto* aspect = fixture.registerAspect();
    ASSERT_TRUE(aspect->lineItemTablePrimitive());
    EXPECT_EQ(aspect->lineItemTablePrimitive()->numberOfSections(), 2);
    ASSERT_TRUE(aspect->tableHeader()) << "the aspect layout's \"table-header\"";
    EXPECT_TRUE(aspect->lineItemTablePrimitive()->sectionHeaderPrimitive());
    EXPECT_TRUE(aspect->lineItemTablePrimitive()->floatSectionHeader());
    auto* source = aspect->dataSource().get();
    // The header object comes straight from the data source, with no table passed. The cast gives
    // null if the variant holds nothing or another type, so the ASSERT below must come before any
    // title or colour is read.
    const auto header = [&](qint64 section) {
        return std::dynamic_pointer_cast<ORVPrimaryAccountLineItemSectionHeader>(
            orv::objectFromVariant(source->lineItemTablePrimitiveRepresentedObjectForSectionHeader(nullptr, section)));
    };
    ASSERT_TRUE(header(0) && header(1));
    EXPECT_EQ(header(0)->title(), QStringLiteral("New and Uncleared"));
    EXPECT_EQ(header(1)->title(), QStringLiteral("All Other"));
    EXPECT_NE(header(0)->color(), header(1)->color());
    // Each header's title is drawn in the header's own named colour.
    const struct {
        qint64 section;
        QString colorName;
    } colours[] = {{0, ORVPrimaryAccountNewAndUnclearedHeaderColorName}, {1, ORVPrimaryAccountOtherHeaderColorName}};
    for (const auto& entry : colours) {
        EXPECT_EQ(std::optional<QColor>(header(entry.section)->color()), ORVMAssets::colorNamed(entry.colorName)) << entry.section;
        // The section's object is set on a copy, so the header primitive that the aspect holds
        // keeps its own represented object while both sections are tried in turn.
        const auto drawn = aspect->tableHeader()->copy();
        drawn->setRepresentedObject(orv::variantFromObject(header(entry.section)));
        // The lookup goes by the identifier in the layout and then by type. A renamed element or
        // one of another class gives null here, and the ASSERT stops the test before it is used.
        auto* title =
            dynamic_cast<ORVPrimaryAccountSectionTitlePrimitive*>(drawn->primitiveWithIdentifier(QStringLiteral("section-title")));
        ASSERT_TRUE(title) << "the header's title element";
        EXPECT_EQ(title->displayedText(), header(entry.section)->title());
        EXPECT_EQ(title->textColorForHighlightStyle(0), header(entry.section)->color()) << entry.section;
    }
    fixture.page->layoutRootView()->updatePrimitiveLayoutIfNeeded();
    EXPECT_FALSE(
        apptest::renderWidget(fixture.window->window(), QStringLiteral("AccountViews/account-page-register-grouped")).picture.isEmpty());

    // The second toggle undoes the first. The aspect and data source fetched earlier are still the
    // ones asked, so the checks also show that the same objects drop their section header and
    // answer with an invalid variant.
    fixture.page->toggleResolveGrouping();
    ASSERT_TRUE(fixture.settle(fixture.refreshed - 1));
    EXPECT_EQ(aspect->lineItemTablePrimitive()->numberOfSections(), 1);
    EXPECT_FALSE(aspect->lineItemTablePrimitive()->sectionHeaderPrimitive());
    EXPECT_FALSE(source->lineItemTablePrimitiveRepresentedObjectForSectionHeader(nullptr, 0).isValid());
}

// The two texts tell apart why nothing is shown: the first page has an account without rows, the
// second an account whose only row the filter hides.
TEST(PrimaryAccountRegister, BothTextsOfAnEmptyRegister)
{
    PageWindow fixture;
    auto& book = fixture.book;
    // The row goes into checking while the page below shows savings. The document is therefore not
    // empty, and the text has to be about the account shown.
    book.book(book.checking, book.groceries, "-10", day(1, 1), QStringLiteral("Old shop"));
    ASSERT_TRUE(book.save());
    ASSERT_TRUE(fixture.show(fixture.itemFor(book.savings)));
    EXPECT_EQ(fixture.registerAspect()->emptySectionDescription(), QStringLiteral("No transactions in this account"));
    EXPECT_EQ(fixture.registerAspect()->lineItemTablePrimitive()->emptySectionDescription(),
              QStringLiteral("No transactions in this account"));

    // A second window with a book of its own keeps the filtered case free of the first page's
    // state.
    PageWindow filtered;
    filtered.book.book(filtered.book.checking, filtered.book.groceries, "-10", day(1, 1), QStringLiteral("Old shop"));
    ASSERT_TRUE(filtered.book.save());
    ASSERT_TRUE(filtered.show(filtered.itemFor(filtered.book.checking)));
    // The tests' now is 20 March, so a filter of one month leaves out the row of 1 January, the
    // only one in the account.
    filtered.page->transactionFilterChanged(ORVPrimaryAccountFilterCodes::timeOneMonth, true);
    ASSERT_TRUE(filtered.settle(filtered.refreshed - 1));
    EXPECT_TRUE(filtered.registerAspect()->lineItems().isEmpty());
    EXPECT_EQ(filtered.registerAspect()->emptySectionDescription(), QStringLiteral("No transactions match these criteria"));
    EXPECT_FALSE(apptest::renderWidget(filtered.window->window(), QStringLiteral("AccountViews/account-page-register-nothing-matches"))
                     .picture.isEmpty());
}

// Both halves store the same filter and differ only in the remembered row. The first remembers a
// row the filter hides, the second one it shows, so the outcome can depend on nothing but that
// row.
TEST(PrimaryAccountRegister, AFilterThatWouldHideTheRememberedSelectionIsClearedForTheMoment)
{
    PageWindow fixture;
    auto& book = fixture.book;
    // Counted back one month from 20 March, 5 January is outside the filter and 15 March is inside
    // it.
    const auto old = book.book(book.checking, book.groceries, "-10", day(1, 5), QStringLiteral("January shop"));
    const auto recent = book.book(book.checking, book.groceries, "-20", day(3, 15), QStringLiteral("March shop"));
    ASSERT_TRUE(book.save());
    // Stored: the one-month filter.
    fixture.services.defaults->setObject(QVariantMap{{book.checkingID, QVariantMap{{ORVPrimaryAccountDisplayableItemTimeFilterKey, 11}}}},
                                         ORVPrimaryAccountDisplayableItemApplicationDefaultsKey);
    ASSERT_TRUE(
        fixture.show(fixture.itemFor(book.checking, ORVPrimaryAccountPresenterFactory::RegisterMode, QStringList{fixture.uniqueID(old)})));
    // At 10 both rows are shown, while at 11, the value stored above, only the March row would be.
    // The change from 11 to 10 is thus the filter being lifted so that the remembered row can be
    // selected.
    EXPECT_EQ(fixture.page->transactionTimeFilter(), 10u) << "the January row to show clears the filter for the moment";
    EXPECT_EQ(fixture.registerTitles(), QStringLiteral("January shop, March shop"));

    PageWindow visible;
    auto& other = visible.book;
    other.book(other.checking, other.groceries, "-10", day(1, 5), QStringLiteral("January shop"));
    const auto march = other.book(other.checking, other.groceries, "-20", day(3, 15), QStringLiteral("March shop"));
    ASSERT_TRUE(other.save());
    // The filter is stored under the account's id, and before the page is shown: the test sets it
    // nowhere else, so the page can only have it from the defaults when it opens.
    visible.services.defaults->setObject(QVariantMap{{other.checkingID, QVariantMap{{ORVPrimaryAccountDisplayableItemTimeFilterKey, 11}}}},
                                         ORVPrimaryAccountDisplayableItemApplicationDefaultsKey);
    ASSERT_TRUE(visible.show(
        visible.itemFor(other.checking, ORVPrimaryAccountPresenterFactory::RegisterMode, QStringList{visible.uniqueID(march)})));
    EXPECT_EQ(visible.page->transactionTimeFilter(), 11u) << "a remembered row still in view keeps the filter";
    EXPECT_EQ(visible.registerTitles(), QStringLiteral("March shop"));
    (void)recent;
}

// ---- The table's answers ----

TEST(PrimaryAccountRegisterAnswers, AnEditCommittedInItsOwnContextAppearsAfterTheRefresh)
{
    PageWindow fixture;
    auto& book = fixture.book;
    const auto first = book.book(book.checking, book.salary, "100", day(3, 1), QStringLiteral("Pay"));
    const auto later = book.book(book.checking, book.groceries, "-30", day(3, 5), QStringLiteral("Shop"));
    ASSERT_TRUE(book.save());
    ASSERT_TRUE(fixture.show(fixture.itemFor(book.checking)));
    auto* source = fixture.registerAspect()->dataSource().get();
    // Two editing contexts are asked for before either is finished, which shows that the data
    // source makes a new one for each request instead of sharing one. The first is committed
    // below, the second given up.
    const auto editing = source->lineItemTablePrimitiveAccoutingContextForEditingLineItems(nullptr, {});
    ASSERT_TRUE(editing);
    EXPECT_NE(editing, fixture.page->mainContext()) << "a context of its own";
    const auto editingAgain = source->lineItemTablePrimitiveAccoutingContextForEditingLineItems(nullptr, {});
    EXPECT_NE(editing, editingAgain) << "one per edit";
    // The line items above belong to the book's context. Only their unique ids are carried over,
    // and each context then looks up its own object for the id.
    const QString firstID = fixture.uniqueID(first);
    const QString laterID = fixture.uniqueID(later);
    editing->performBlockAndWait([&] { ASSERT_TRUE(lineItemForId(*editing, firstID)->setTransactionAmount(accountpagetest::dec("150"))); });
    // The optional keeps "not answered yet" apart from "answered no", so the wait below ends on
    // either answer and the check after it tells which one came.
    std::optional<bool> outcome;
    source->lineItemTablePrimitiveFinshedEdtingWithAccountingContext(nullptr, editing, true, [&](bool success) { outcome = success; });
    ASSERT_TRUE(apptest::processEventsUntil([&] { return outcome.has_value(); }));
    EXPECT_TRUE(*outcome);
    std::optional<orv::Decimal> balance;
    // The balance is read in the page's main context, not in the one that was edited, so it proves
    // that the commit reached the page. Before the edit it was 100 - 30 = 70; with the pay at 150
    // it is 150 - 30 = 120.
    fixture.page->mainContext()->performBlockAndWait(
        [&] { balance = lineItemForId(*fixture.page->mainContext(), laterID)->runningBalance(); });
    EXPECT_EQ(balance, accountpagetest::dec("120")) << "the later running balance changed";

    outcome.reset();
    // Nothing is to be committed, so the answer has to come within the call itself. That is why
    // the next line checks it without processing any events.
    source->lineItemTablePrimitiveFinshedEdtingWithAccountingContext(nullptr, editingAgain, false,
                                                                     [&](bool success) { outcome = success; });
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(*outcome) << "without commit: yes at once";
}

// The question and the deletion are both replaced, so the test sees only how the answers object
// links them: which choice leads on to the deleter, with which mode, and that the caller gets an
// answer either way.
TEST(PrimaryAccountRegisterAnswers, ACancelledDeletionAnswersNoAndAChoiceDeletesWithItsMode)
{
    PageWindow fixture;
    ASSERT_TRUE(fixture.show(fixture.itemFor(fixture.book.checking)));
    ORVPrimaryAccountTableAnswers answers(
        fixture.page, [&](const orv::Error& error) { fixture.services.presenter->errors << error.localizedDescription(); });
    bool cancel = true;
    QList<qint64> modes;
    // The first value passed to the answer says whether the user cancelled; the second, true in
    // both requests, comes out below as mode 1. The flag is captured by reference, so setting it
    // to false later changes the reply without a new stub.
    answers.setDeleteConfirmation([&](QWidget*, const QSet<QString>&, const std::shared_ptr<ORVCAccountingContext>&,
                                      std::function<void(bool, bool)> answer) { answer(cancel, true); });
    // The stub notes the mode and reports an empty error, which counts as success. Its list of
    // modes also shows how often it was called.
    answers.setDeleter([&](const QSet<QString>&, qint64 mode, QWidget*, std::function<void(const orv::Error&)> done) {
        modes << mode;
        done(orv::Error());
    });
    std::optional<bool> outcome;
    answers.requestDeletion({QStringLiteral("a")}, nullptr, [&](bool success) { outcome = success; });
    ASSERT_TRUE(outcome) << "the table is always answered";
    EXPECT_FALSE(*outcome);
    EXPECT_TRUE(modes.isEmpty()) << "nothing deleted";
    cancel = false;
    outcome.reset();
    answers.requestDeletion({QStringLiteral("a")}, nullptr, [&](bool success) { outcome = success; });
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(*outcome);
    // A list of exactly one entry proves two things: the cancelled request never reached the
    // deleter, and the confirmed one reached it once.
    EXPECT_EQ(modes, QList<qint64>{1}) << "whole transactions, as chosen, without a second question";
}

// Each reorder starts from the order the one before it left, so the steps depend on their
// sequence. The arguments are the rows to move, the target row, whether they go before it, and
// whether the table is sorted ascending.
TEST(PrimaryAccountRegisterAnswers, ReordersWithinADayInBothSortDirections)
{
    PageWindow fixture;
    auto& book = fixture.book;
    // All three rows share one date, so their order comes only from their places within the day,
    // which is what a reorder changes.
    const auto a = book.book(book.checking, book.groceries, "-1", day(3, 4), QStringLiteral("A"));
    const auto b = book.book(book.checking, book.groceries, "-2", day(3, 4), QStringLiteral("B"));
    const auto c = book.book(book.checking, book.groceries, "-3", day(3, 4), QStringLiteral("C"));
    ASSERT_TRUE(book.save());
    ASSERT_TRUE(fixture.show(fixture.itemFor(book.checking)));
    ORVPrimaryAccountTableAnswers answers(
        fixture.page, [&](const orv::Error& error) { fixture.services.presenter->errors << error.localizedDescription(); });
    EXPECT_EQ(registerTestsStoredOrder(fixture), QStringLiteral("A, B, C"));
    ASSERT_TRUE(answers.reorder({fixture.uniqueID(c)}, fixture.uniqueID(a), true, true));
    EXPECT_EQ(registerTestsStoredOrder(fixture), QStringLiteral("C, A, B")) << "before A, sorted ascending";
    // From C, A, B the row C is taken out and put in after B, which restores A, B, C.
    ASSERT_TRUE(answers.reorder({fixture.uniqueID(c)}, fixture.uniqueID(b), false, true));
    EXPECT_EQ(registerTestsStoredOrder(fixture), QStringLiteral("A, B, C")) << "after B";
    // Sorted descending the table's "before" is the store's "after".
    ASSERT_TRUE(answers.reorder({fixture.uniqueID(a)}, fixture.uniqueID(c), true, false));
    // Starting from A, B, C, the row A was asked to go before C in a descending table, so the
    // store has it after C. If the direction were ignored, the result would be B, A, C.
    EXPECT_EQ(registerTestsStoredOrder(fixture), QStringLiteral("B, C, A"));
    // A row dropped on itself is answered with no, but it is not a failure: the next check finds
    // that no error was shown.
    EXPECT_FALSE(answers.reorder({fixture.uniqueID(a)}, fixture.uniqueID(a), true, true)) << "onto itself nothing moves";
    EXPECT_TRUE(fixture.services.presenter->errors.isEmpty());

    // From here on commits fail. The move of B after A would have stored C, A, B; the order read
    // back stays B, C, A, so nothing of the refused move was saved.
    fixture.window->refuseCommits = true;
    EXPECT_FALSE(answers.reorder({fixture.uniqueID(b)}, fixture.uniqueID(a), false, true)) << "a failed commit answers no";
    EXPECT_EQ(fixture.services.presenter->errors.size(), 1) << "and is shown";
    EXPECT_EQ(registerTestsStoredOrder(fixture), QStringLiteral("B, C, A"));
}

// The first id passed to the merge is the row that stays, the second the row that is used up. The
// import source must survive on the row that stays.
TEST(PrimaryAccountRegisterAnswers, AMergeRaisesTheTargetsSourcesToMatchTypeTwo)
{
    PageWindow fixture;
    auto& book = fixture.book;
    const auto entered = book.book(book.checking, book.groceries, "-12", day(3, 4), QStringLiteral("Entered"));
    // The imported row has the same amount and date as the entered one but a null account for its
    // other side.
    const auto imported = book.book(book.checking, ORVCAccountingAccountBaseRef(), "-12", day(3, 4), QStringLiteral("Imported"));
    book.perform([&] {
        ASSERT_TRUE(
            imported->insertNewSourceForType(QStringLiteral("ofx"), QStringLiteral("fit-9"), day(3, 4), std::nullopt, QString(), 0, true));
    });
    ASSERT_TRUE(book.save());
    ASSERT_TRUE(fixture.show(fixture.itemFor(book.checking)));
    ORVPrimaryAccountTableAnswers answers(
        fixture.page, [&](const orv::Error& error) { fixture.services.presenter->errors << error.localizedDescription(); });
    ASSERT_TRUE(answers.merge(fixture.uniqueID(entered), fixture.uniqueID(imported)));
    EXPECT_EQ(registerTestsStoredOrder(fixture), QStringLiteral("Entered")) << "the source is deleted";
    const auto context = book.document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
    // The target is looked up by its id in a new context, so the moved source and its match type
    // are read from what the merge saved.
    context->performBlockAndWait([&] {
        const auto target = lineItemForId(*context, fixture.uniqueID(entered));
        ASSERT_TRUE(target);
        const auto sources = target->lineItemSources();
        // An ASSERT, because the next line takes the first source and an empty list has none.
        ASSERT_EQ(sources.size(), 1) << "the import moved over";
        EXPECT_EQ(sources.first()->matchType(), 2u);
    });
}

// ---- Make Scheduled Transaction ----

namespace {

// The schedule assistant's resources in a folder of the test's own (empty files: the runner
// below stands in for the assistant's screens).
struct MakeScheduleResources {
    // Members are destroyed after the destructor's body has run, so the setting is cleared before
    // the folder it points to is deleted.
    QTemporaryDir folder;
    // With false the folder is still set but stays empty, which stands for an assistant whose
    // resources cannot be found.
    explicit MakeScheduleResources(bool present = true)
    {
        if (present)
            for (const char* extension : {".states", ".screens"}) {
                QFile file(folder.filePath(ORVPrimaryAccountScheduleAssistantResource + QLatin1String(extension)));
                EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            }
        orvSetAssistantResourceFolder(folder.path());
    }
    // The setting is shared, and the end of one object clears it whoever set it last. Two of these
    // must not overlap, or the first to go takes the folder away from the other.
    ~MakeScheduleResources() { orvSetAssistantResourceFolder({}); }
};

// The sessions the aspect hands to the assistant, with the completions that end them.
struct MakeScheduleRunner {
    // Both lists grow together, so the completion at a place in the second ends the session at the
    // same place in the first. Holding the session here also keeps it alive until the test is done
    // with it.
    QList<std::shared_ptr<ORVMAssistantSession>> sessions;
    QList<std::function<void(int)>> ends;
    MakeScheduleRunner()
    {
        // The runner is a static setting that captures this object, so it must be taken back in
        // the destructor; a command sent afterwards would otherwise call into an object that no
        // longer exists. It opens no window and calls no completion itself, which leaves the
        // moment and the end code to the test.
        ORVPrimaryAccountViewControllerTransactionListAspect::setScheduleAssistantRunner(
            [this](ORVPrimaryAccountViewController*, const std::shared_ptr<ORVMAssistantSession>& session, std::function<void(int)> done) {
                sessions << session;
                ends << done;
            });
    }
    ~MakeScheduleRunner() { ORVPrimaryAccountViewControllerTransactionListAspect::setScheduleAssistantRunner({}); }
};

// The page's own object of a line item of the book.
ORVCAccountingLineItemRef makeScheduleShown(PageWindow& fixture, const ORVCAccountingLineItemRef& lineItem)
{
    // The table works with objects of the page's context, so a row of the book must be saved first
    // and then found there by its id before it can be selected.
    const QString id = fixture.uniqueID(lineItem);
    ORVCAccountingLineItemRef shown;
    fixture.page->mainContext()->performBlockAndWait([&] { shown = lineItemForId(*fixture.page->mainContext(), id); });
    return shown;
}

// The unique ids of the document's recurring transactions, read in a new context.
QStringList makeScheduleStored(PageWindow& fixture)
{
    // An empty list means that no schedule was committed, however many sets are still being worked
    // on in contexts of their own.
    QStringList stored;
    const auto context =
        fixture.book.document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
    context->performBlockAndWait([&] {
        const auto templates = templateContextExtension(*context);
        for (const auto& recurring : templates->orderedRecurringTransactions())
            stored << recurring->uniqueID();
    });
    return stored;
}

} // namespace

TEST(PrimaryAccountMakeSchedule, OnForOneRowWithoutASecurityAndOnlyWithTheAssistantsResources)
{
    PageWindow fixture;
    auto& book = fixture.book;
    const auto pay = book.book(book.checking, book.salary, "100", day(3, 1), QStringLiteral("Pay"));
    const auto shop = book.book(book.checking, book.groceries, "-30", day(3, 5), QStringLiteral("Shop"));
    ORVCAccountingTransactionTypeRef buyType;
    bool needsSecurity = false;
    book.perform([&] {
        buyType = transactionTypeForBaseType(*book.context, ORVCAccountingBaseTypeBuy);
        needsSecurity = buyType && buyType->securityRequired();
    });
    // If the type did not require a security, the case of the security row below would no longer
    // test what its name says, so the test stops here.
    ASSERT_TRUE(needsSecurity);
    const auto buy = book.book(book.checking, {book.savings}, {"40"}, day(3, 7), QStringLiteral("Shares"), buyType);
    ASSERT_TRUE(book.save());
    ASSERT_TRUE(fixture.show(fixture.itemFor(book.checking)));
    auto* aspect = fixture.registerAspect();
    const auto table = fixture.page->registerTable();
    ASSERT_TRUE(aspect && table);
    const auto shown = [&](const ORVCAccountingLineItemRef& lineItem) { return makeScheduleShown(fixture, lineItem); };
    // Selects the rows and then asks the action router, with the aspect as target, whether the
    // command is on. An empty list empties the selection.
    const auto enabled = [&](const QList<ORVCAccountingLineItemRef>& rows) {
        ORVLineItemTableLineItems selection;
        for (const auto& row : rows)
            selection << shown(row);
        table->selectLineItems(selection, false);
        return ORVMActionRouter::validateAction(ORVAccountViewsActions::makeScheduledTransactionFromSelection, nullptr, aspect);
    };
    {
        // The withdrawal tried here is the same row that turns the command on further down, so the
        // resources are the only difference. The block ends before the next folder is set, because
        // its end clears the setting.
        MakeScheduleResources missing(false);
        EXPECT_FALSE(enabled({shop})) << "off until the assistant's resources are there";
    }
    MakeScheduleResources resources;
    struct Case {
        const char* name;
        QList<ORVCAccountingLineItemRef> rows;
        bool on;
    };
    for (const Case& entry : QList<Case>{{"one withdrawal", {shop}, true},
                                         {"one deposit", {pay}, true},
                                         {"a security row", {buy}, false},
                                         {"two rows", {pay, shop}, false},
                                         {"nothing", {}, false}}) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(enabled(entry.rows), entry.on);
    }
}

TEST(PrimaryAccountMakeSchedule, TheAssistantsEndTwoCommitsTheScheduleAndTheOtherEndsLeaveNothing)
{
    PageWindow fixture;
    auto& book = fixture.book;
    // A split withdrawal: each other line's transaction amount and account go into the template.
    const auto split = book.book(book.checking, {book.groceries, book.salary}, {"-30", "12.50"}, day(2, 14), QStringLiteral("Market"));
    ASSERT_TRUE(book.save());
    ASSERT_TRUE(fixture.show(fixture.itemFor(book.checking)));
    auto* aspect = fixture.registerAspect();
    const auto table = fixture.page->registerTable();
    ASSERT_TRUE(aspect && table);
    table->selectLineItems({makeScheduleShown(fixture, split)}, false);
    MakeScheduleResources resources;
    MakeScheduleRunner runner;

    // The order matters: 0 and 1 expect an empty store, so the code that commits has to come last.
    for (const int endCode : {0, 1, 2}) {
        SCOPED_TRACE(endCode);
        runner.sessions.clear();
        runner.ends.clear();
        ASSERT_TRUE(ORVMActionRouter::sendAction(ORVAccountViewsActions::makeScheduledTransactionFromSelection, aspect));
        ASSERT_EQ(runner.sessions.size(), 1);
        const auto session = runner.sessions.first();
        // A reference to the session's own data, not a copy, so the check after the end sees
        // whether the set was taken out of it.
        QVariantMap& data = session->data();
        EXPECT_TRUE(session->statesURL().toLocalFile().endsWith(ORVPrimaryAccountScheduleAssistantResource + QStringLiteral(".states")));
        EXPECT_EQ(data.value(ORVAssistantSessionDataKeys::editingMode).toInt(), 1) << "money going out";
        EXPECT_FALSE(data.value(ORVAssistantSessionDataKeys::editingExistingTemplate).toBool());
        const auto set = data.value(ORVAssistantSessionDataKeys::scheduleSet).value<ORVCAccountingScheduleSetRef>();
        ASSERT_TRUE(set);
        // The context is held on its own because it is still read after the end, when the set may
        // have been discarded.
        const auto context = set->accountingContext();
        ASSERT_TRUE(context);
        EXPECT_NE(context, fixture.page->mainContext()) << "a writable context of its own";
        context->performBlockAndWait([&] {
            EXPECT_EQ(data.value(ORVAssistantSessionDataKeys::preferredTransactionTypeID).toString(),
                      lineItemForId(*context, fixture.uniqueID(split))->transaction()->transactionType()->uniqueID());
            const auto& recurring = set->recurringTransaction();
            const auto& made = set->transactionTemplate();
            ASSERT_TRUE(recurring && made);
            EXPECT_EQ(recurring->remindDaysInAdvance(), 7);
            EXPECT_EQ(made->title(), QStringLiteral("Market"));
            EXPECT_EQ(made->currencyID(), book.usdID);
            EXPECT_EQ(set->effectiveDateStart(), std::optional<orv::Date>(reporttest::monthStart(3)))
                << "the first of the month of now (20 March)";
            // The size is asserted first because the last schedule is read next.
            ASSERT_GE(set->orderedSchedules().size(), 1) << "the schedules, the new one last";
            // The schedule starts on the row's own date, 14 February, while the set takes effect
            // only from 1 March.
            EXPECT_EQ(set->orderedSchedules().last()->startDate(), std::optional<orv::Date>(day(2, 14)));
            ASSERT_TRUE(set->account());
            EXPECT_EQ(set->account()->uniqueID(), book.checkingID);
            QStringList lines;
            // A missing account or amount is written as "-" or "?", so it shows up as a difference
            // in the text instead of being read through null.
            for (const auto& line : made->orderedLineItems())
                lines << QStringLiteral("%1 %2").arg(line->account() ? line->account()->name() : QStringLiteral("-"),
                                                     line->transactionAmount() ? line->transactionAmount()->toString()
                                                                               : QStringLiteral("?"));
            // The other lines of the transaction; the account's own side is the template's amount.
            EXPECT_EQ(lines, (QStringList{QStringLiteral("Groceries 30"), QStringLiteral("Salary -12.5")}));
            // The template keeps the sign of the account's side, while its lines have the opposite
            // sign of the amounts entered: 30 - 12.5 = 17.5 against -17.5.
            EXPECT_EQ(made->amount(), std::optional<orv::Decimal>(accountpagetest::dec("-17.5")));
            // A finished assistant has merged the set into the schedules by its end.
            if (endCode == 2) {
                // The merge only changes the set's context. The save comes from the completion
                // called with 2 below, which is why the last part of this test can merge and still
                // see the commit refused.
                EXPECT_TRUE(ORVCAccountingScheduleVersions(*templateContextExtension(*context)).commitSchedules(set));
            }
        });
        ASSERT_GE(runner.ends.size(), 1) << "the assistant run";
        runner.ends.first()(endCode);
        if (endCode == 2) {
            EXPECT_EQ(makeScheduleStored(fixture).size(), 1) << "committed";
            // With the changes saved, the context has nothing pending.
            context->performBlockAndWait([&] { EXPECT_FALSE(context->managedObjectContext()->hasChanges()); });
        } else {
            EXPECT_TRUE(makeScheduleStored(fixture).isEmpty()) << "nothing committed";
            EXPECT_FALSE(data.contains(ORVAssistantSessionDataKeys::scheduleSet)) << "the set is discarded and let go of";
            // Not only is the set gone from the session's data, its recurring transaction is gone
            // from the context too, so a later save there could not bring it back.
            context->performBlockAndWait(
                [&] { EXPECT_TRUE(templateContextExtension(*context)->orderedRecurringTransactions().isEmpty()); });
        }
    }
    EXPECT_TRUE(fixture.services.presenter->errors.isEmpty());

    // A finished assistant whose commit fails: the error is shown on the page's window.
    fixture.window->refuseCommits = true;
    runner.sessions.clear();
    runner.ends.clear();
    ASSERT_TRUE(ORVMActionRouter::sendAction(ORVAccountViewsActions::makeScheduledTransactionFromSelection, aspect));
    ASSERT_EQ(runner.sessions.size(), 1);
    const auto set = runner.sessions.first()->data().value(ORVAssistantSessionDataKeys::scheduleSet).value<ORVCAccountingScheduleSetRef>();
    ASSERT_TRUE(set);
    // The merge succeeds even while commits are refused, so the one error counted below comes from
    // the save that the end code starts.
    set->accountingContext()->performBlockAndWait(
        [&] { EXPECT_TRUE(ORVCAccountingScheduleVersions(*templateContextExtension(*set->accountingContext())).commitSchedules(set)); });
    ASSERT_GE(runner.ends.size(), 1) << "the assistant run";
    runner.ends.first()(2);
    EXPECT_EQ(fixture.services.presenter->errors.size(), 1);
    // The one stored is from the pass with code 2 above; the refused commit added no second one.
    EXPECT_EQ(makeScheduleStored(fixture).size(), 1) << "only the first one";
}

// The session's cancel block gets a callback and answers it with whether to go on with leaving.
// The test calls the block directly on two steps of the process, with no assistant window.
TEST(PrimaryAccountMakeSchedule, LeavingTheFirstScreenDiscardsAtOnceALaterOneAsksFirst)
{
    PageWindow fixture;
    auto& book = fixture.book;
    const auto shop = book.book(book.checking, book.groceries, "-30", day(3, 5), QStringLiteral("Shop"));
    ASSERT_TRUE(book.save());
    ASSERT_TRUE(fixture.show(fixture.itemFor(book.checking)));
    fixture.page->registerTable()->selectLineItems({makeScheduleShown(fixture, shop)}, false);
    MakeScheduleResources resources;
    // A process of two screens, so that the session has steps to stand on.
    QFile states(resources.folder.filePath(ORVPrimaryAccountScheduleAssistantResource + QStringLiteral(".states")));
    // Truncate replaces the empty file that the resources object made. The process has to be
    // written before the command is sent, since the session is made from that file.
    ASSERT_TRUE(states.open(QIODevice::WriteOnly | QIODevice::Truncate));
    states.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<process rootstep="schedule">
  <step id="schedule" firststep="intro">
    <step id="intro"><transition value="next" stepid="details"/></step>
    <step id="details"/>
  </step>
</process>
)");
    // Closing writes out what is still buffered, so the session reads the whole process.
    states.close();
    MakeScheduleRunner runner;
    ASSERT_TRUE(ORVMActionRouter::sendAction(ORVAccountViewsActions::makeScheduledTransactionFromSelection, fixture.registerAspect()));
    ASSERT_EQ(runner.sessions.size(), 1);
    const auto session = runner.sessions.first();
    ASSERT_TRUE(session->shouldCancelBlock());
    ORVFProcess* process = session->process();
    ASSERT_TRUE(process);
    // The runner shows no assistant, so the test starts the process itself. It goes from the root
    // step "schedule" into its first step and stands on "intro".
    process->run();
    ASSERT_TRUE(process->currentStep());
    ASSERT_EQ(process->currentStep()->identifier(), QStringLiteral("intro"));
    auto& presenter = *fixture.services.presenter;
    std::optional<bool> answer;
    session->shouldCancelBlock()(session.get(), [&](bool proceed) { answer = proceed; });
    EXPECT_EQ(answer, std::optional<bool>(true)) << "on the first screen: at once";
    EXPECT_TRUE(presenter.alerts.isEmpty());

    // The jump goes by the step's identifier and leaves the first screen, the only thing that
    // differs from the call above.
    ASSERT_TRUE(process->jumpToStep(QStringLiteral("details")));
    struct Case {
        int button;
        bool proceeds;
    };
    for (const Case& entry : QList<Case>{{NSAlertFirstButtonReturn, true}, {NSAlertSecondButtonReturn, false}}) {
        SCOPED_TRACE(entry.button);
        // The alerts and the answer are cleared for each button; otherwise the values of the pass
        // before would satisfy the wait and the count.
        presenter.alerts.clear();
        // The presenter's reply is set before the block is called, because the question is asked
        // from within it.
        presenter.alertAnswers = {entry.button};
        answer.reset();
        session->shouldCancelBlock()(session.get(), [&](bool proceed) { answer = proceed; });
        ASSERT_TRUE(apptest::processEventsUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, entry.proceeds);
        ASSERT_EQ(presenter.alerts.size(), 1);
        EXPECT_EQ(presenter.alerts.first(), QStringLiteral("Are you sure you want to stop creating this scheduled transaction?"));
    }
    ASSERT_GE(runner.ends.size(), 1) << "the assistant run";
    runner.ends.first()(0);
    EXPECT_TRUE(makeScheduleStored(fixture).isEmpty());
}

namespace {

// The real scheduled-transaction assistant run over the page's window for each session the
// register's command starts; the end code is kept and handed to the command's completion.
struct MakeScheduleWindow {
    // The sheet's own parent: the page's window is left to the page.
    QWidget host;
    // Declared after the host, so it is destroyed before the widget its sheet belongs to.
    std::unique_ptr<ORVMAssistantWindowController> assistant;
    // No end has come yet while this is -1; the end codes used in these tests are 0, 1 and 2, so a
    // wait can test for it.
    int endCode = -1;
    MakeScheduleWindow()
    {
        orvRegisterScheduleAssistant();
        ORVPrimaryAccountViewControllerTransactionListAspect::setScheduleAssistantRunner(
            [this](ORVPrimaryAccountViewController*, const std::shared_ptr<ORVMAssistantSession>& session, std::function<void(int)> done) {
                assistant = std::make_unique<ORVMAssistantWindowController>(session);
                // The code is kept and the command's completion called in the same callback, so a
                // test that waits for the code finds that the register has been told as well.
                assistant->beginSheetForWindow(&host, [this, done](int code) {
                    endCode = code;
                    done(code);
                });
                assistant->window()->resize(640, 480);
            });
    }
    ~MakeScheduleWindow()
    {
        // The static runner captures this object and is taken back first, so no command can start
        // another assistant on it while the window closes.
        ORVPrimaryAccountViewControllerTransactionListAspect::setScheduleAssistantRunner({});
        if (assistant && assistant->isWindowLoaded())
            assistant->window()->close();
    }
    // Null until the assistant stands on the detail step, also while there is no assistant, so a
    // test can poll it as its condition for waiting.
    ORVBudgetScheduledTemplateDetailStep* detail() const
    {
        return assistant ? qobject_cast<ORVBudgetScheduledTemplateDetailStep*>(assistant->currentAssistantStep()) : nullptr;
    }
    // Finds a button by its exact text and only if it is enabled. The result is null when no
    // screen is up, the text has changed or the button is disabled, so a test that asserts on it
    // also checks that the button can be pressed.
    QPushButton* button(const QString& text) const
    {
        ORVMAssistantScreen* screen = assistant ? assistant->currentScreen() : nullptr;
        for (QPushButton* candidate : screen ? screen->buttons() : QList<QPushButton*>())
            if (candidate->text() == text && candidate->isEnabled())
                return candidate;
        return nullptr;
    }
};

} // namespace

TEST(PrimaryAccountMakeSchedule, TheAssistantIsFilledFromTheRowAndItsDoneStoresOneMonthlySchedule)
{
    PageWindow fixture;
    auto& book = fixture.book;
    const auto cafe = book.book(book.checking, book.groceries, "-45", day(3, 5), QStringLiteral("Cafe"));
    ASSERT_TRUE(book.save());
    ASSERT_TRUE(fixture.show(fixture.itemFor(book.checking)));
    fixture.page->registerTable()->selectLineItems({makeScheduleShown(fixture, cafe)}, false);
    MakeScheduleWindow shown;
    ASSERT_TRUE(ORVMActionRouter::sendAction(ORVAccountViewsActions::makeScheduledTransactionFromSelection, fixture.registerAspect()));
    // Until the step has filled its screen.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return shown.detail() && shown.detail()->presenter(); }));
    ORVScheduledTemplateDetailView* view = shown.detail()->detailView();
    ASSERT_TRUE(view);
    // Money going out: a bill, with the row's payee, account, amount and category.
    EXPECT_EQ(shown.assistant->screenTitle(), QStringLiteral("Bill Setup"));
    EXPECT_EQ(view->payeeField()->text(), QStringLiteral("Cafe"));
    EXPECT_EQ(view->sourceAccountPopUp()->currentText(), QStringLiteral("Checking"));
    EXPECT_EQ(view->transactionTypePopUp()->currentText(), QStringLiteral("Withdrawal"));
    // The row's -45 is shown without its sign, as the screen is for a bill.
    EXPECT_EQ(view->amountField()->text(), QStringLiteral("$45.00"));
    EXPECT_EQ(view->categoryField()->text(), QStringLiteral("Groceries"));
    EXPECT_EQ(view->shownRepeatPattern(), int(ORVScheduleSetPresenter::Monthly));
    EXPECT_FALSE(
        apptest::renderWidget(shown.assistant->window(), QStringLiteral("AccountViews/make-schedule-assistant-bill")).picture.isEmpty());
    // The view shows Monthly already, so the signal is raised by hand, as a choice of the user
    // would, to tell the step of the interval.
    emit view->repeatIntervalChanged(ORVScheduleSetPresenter::Monthly);
    QPushButton* done = shown.button(QStringLiteral("Done With This Bill"));
    ASSERT_TRUE(done);
    done->click();
    // The click does not have to finish the assistant by itself; events are processed until the
    // end callback has set the code.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return shown.endCode != -1; }));
    EXPECT_EQ(shown.endCode, 2);
    EXPECT_TRUE(fixture.services.presenter->errors.isEmpty());
    // The register's command saved the context: one recurring transaction in the document.
    EXPECT_EQ(makeScheduleStored(fixture).size(), 1);
}

TEST(PrimaryAccountMakeSchedule, CancellingTheAssistantLeavesNothingInTheDocument)
{
    PageWindow fixture;
    auto& book = fixture.book;
    const auto cafe = book.book(book.checking, book.groceries, "-45", day(3, 5), QStringLiteral("Cafe"));
    ASSERT_TRUE(book.save());
    ASSERT_TRUE(fixture.show(fixture.itemFor(book.checking)));
    fixture.page->registerTable()->selectLineItems({makeScheduleShown(fixture, cafe)}, false);
    MakeScheduleWindow shown;
    ASSERT_TRUE(ORVMActionRouter::sendAction(ORVAccountViewsActions::makeScheduledTransactionFromSelection, fixture.registerAspect()));
    // Waiting for the step is enough here, since the test reads none of the fields that the step
    // fills.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return shown.detail() != nullptr; }));
    // The question over the assistant, answered Discard Changes.
    fixture.services.presenter->alertAnswers = {NSAlertFirstButtonReturn};
    // The attempt to cancel goes through the question, unlike an end called directly, so the reply
    // has to be set before this line.
    shown.assistant->attemptCancel(nullptr);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return shown.endCode != -1; }));
    // An agreed cancel ends with 0, the code for which the register commits nothing.
    EXPECT_EQ(shown.endCode, 0);
    EXPECT_TRUE(makeScheduleStored(fixture).isEmpty());
}
