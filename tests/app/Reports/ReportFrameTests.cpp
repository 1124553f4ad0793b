// The report frame with a recording report page and the test editor, in a window whose
// calculation environment is a document's engine: reloading the saved report before each
// computation with the stepped period, unsaved (drill-down) reports, saving (also when the commit
// fails), editing, the page's item, and operations that are cancelled or left unfinished.
#include "Reports/ORVReportsActions.h"
#include "Reports/Public/ORVReportDefinitionValue.h"
#include "Reports/Public/ORVReportViewController.h"
#include "app/Reports/ReportTestBook.h"
#include "app/Reports/ReportTestEditor.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestScriptedPresenter.h"

#include "SourceList/Public/ORVDisplayableItemBarItem.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Reports/Model/ORVCAccountingReport.h"
#include "Accounting/Reports/Model/ORVCAccountingReportExtension.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QSemaphore>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>

using apptest::processEventsUntil;
using reporttest::Book;
using reporttest::EngineWindow;

namespace {

// A one-label layout on the "layouts" search path while the test runs.
struct RecordingLayout {
    // The destructor's body runs before this member is destroyed, so the path leaves the search
    // list before the folder is deleted.
    QTemporaryDir folder;
    RecordingLayout()
    {
        // The file object is local to the constructor; leaving it closes the file and flushes the
        // layout to disk before a page can load it.
        QFile file(folder.filePath(QStringLiteral("RecordingReport.layout")));
        if (file.open(QIODevice::WriteOnly))
            file.write(R"(<?xml version="1.0" encoding="UTF-8"?><layout><stack id="main" inset="12:12:12:12">)"
                       R"(<label><bind field="value" keypath="primitiveOwner.reportTitle"/></label></stack></layout>)");
        QDir::addSearchPath(ORVLayoutSearchPathPrefix, folder.path());
    }
    ~RecordingLayout()
    {
        // QDir can add a single search path but not remove one, so the list is read, filtered and
        // set again. Paths added by others stay in place.
        QStringList paths = QDir::searchPaths(ORVLayoutSearchPathPrefix);
        paths.removeAll(folder.path());
        QDir::setSearchPaths(ORVLayoutSearchPathPrefix, paths);
    }
};

// A report page that records what it is asked to compute.
class RecordingReport : public ORVReportViewController {
public:
    struct Computed {
        QString name;
        QString uniqueID;
        qint64 periodIndex = 0;
    };
    // Entries are only appended, so the size is the number of computations so far and the last
    // entry belongs to the report computed most recently.
    QList<Computed> computed;

    // This name and the root identifier below must match the file name and the stack id written by
    // RecordingLayout, or the page finds no layout.
    QString primtiveFileName() const override { return QStringLiteral("RecordingReport"); }
    QString rootPrimtiveIdentifier() const override { return QStringLiteral("main"); }
    void refreshDataForReportRootConfiguration(const ORVCAccountingReportDefinitionRef& definition) override
    {
        // The layout's label is bound to this title.
        setReportTitle(definition->reportName());
        // A configuration without date periods makes the cast null, and the period index may
        // itself be unset; both are recorded as 0.
        const auto* periods = dynamic_cast<ORVCAccountingReportDatePeriodConfigurationProtocol*>(definition->configuration().get());
        computed.append({definition->reportName(), definition->reportUniqueID(),
                         periods && periods->datePeriodIndexConfiguration() ? periods->datePeriodIndexConfiguration()->periodIndex() : 0});
    }
    ORVReportEditorViewController* makeReportEditorViewController() override
    {
        // The editor comes from the factory, so the editor a test has registered is the one used.
        // The cast gives null if the factory answers with another kind of controller.
        ORVViewController* made = ORVReportPresenterFactory::makeReportEditorViewControllerForReportDefinition(reportDefinition(), nullptr);
        return qobject_cast<ORVReportEditorViewController*>(made);
    }
    // 99 means that nothing has been computed yet. It differs from the indexes the tests expect,
    // which are -1, 0 and 1, so a missing computation cannot pass for one of them.
    qint64 lastPeriod() const { return computed.isEmpty() ? 99 : computed.last().periodIndex; }
};

// The page shown in a window of the book's engine.
struct FrameWindow {
    // The book is held by reference and must outlive this object. The layout is declared before
    // the window, so its search path exists before the window does and is removed only after the
    // window is gone.
    Book& book;
    RecordingLayout layout;
    EngineWindow window;
    RecordingReport* page = new RecordingReport;

    explicit FrameWindow(Book& aBook) : book(aBook), window(aBook.document.accountingEngine())
    {
        window.setContentViewController(page);
        window.window()->resize(700, 400);
    }
    void show(const ORVDisplayableItem& item)
    {
        // The item is handed over before the window is shown, so the page already has its report
        // when it appears.
        page->loadDataForDisplayableItem(item);
        window.window()->show();
    }
    bool computedTimes(qsizetype count)
    {
        // At least the given count is enough, because a page may compute more often than a test
        // asks for.
        return processEventsUntil([&] { return page->computed.size() >= count; });
    }
    // A refresh as a document change asks for one.
    bool refreshAgain()
    {
        // Taken before the request, so an earlier computation cannot satisfy the wait.
        const qsizetype before = page->computed.size();
        page->setNeedsRefreshDataForViewIncludeChildren(false, true);
        return computedTimes(before + 1);
    }
};

// Saves the definition as a report of the document; answers the saved definition.
ORVCAccountingReportDefinitionRef reportFrameTestsSave(Book& book, const ORVCAccountingReportDefinitionRef& definition)
{
    // Stays null if the insertion fails. A failed save is only recorded and the method still
    // returns, so callers check the result themselves. The definition returned is the report's
    // copy, which has the unique ID that the one passed in lacks.
    ORVCAccountingReportDefinitionRef saved;
    book.perform([&] {
        const auto report = reportContextExtension(*book.context)->insertOrUpdateReportWithDefinition(definition, true);
        saved = report ? report->copyReportDefinition() : nullptr;
    });
    EXPECT_TRUE(book.save());
    return saved;
}

} // namespace

TEST(ReportFrameTests, ASavedReportSteppedBackShowsThePreviousPeriodThenItsOwnAfterAPlainReload)
{
    Book book;
    const auto saved =
        reportFrameTestsSave(book, reporttest::transactionReport(QStringLiteral("Monthly"), {book.checkingID}, reporttest::monthStart(3)));
    ASSERT_TRUE(saved);
    FrameWindow frame(book);
    frame.show(ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(saved));
    ASSERT_TRUE(frame.computedTimes(1));
    EXPECT_EQ(frame.page->lastPeriod(), 0);
    EXPECT_TRUE(frame.page->persisted());
    EXPECT_TRUE(frame.page->saveReportBarItem()->isHidden());
    // The Save item stays in the list even while hidden, and the order is part of what is checked.
    EXPECT_EQ(frame.page->trailingBarItems(),
              (QList<ORVDisplayableItemBarItem*>{frame.page->exportReportBarItem(), frame.page->editReportBarItem(),
                                                 frame.page->saveReportBarItem()}));

    ASSERT_TRUE(frame.page->performAction(QStringLiteral("decrementReportPeriod:")));
    ASSERT_TRUE(frame.computedTimes(2));
    // The stored report is at period 0 and one step back gives -1. The page reads the report again
    // before computing, so without carrying the step over this would be 0.
    EXPECT_EQ(frame.page->lastPeriod(), -1) << "the stepped period is carried into the reloaded report";
    ASSERT_GE(frame.page->computed.size(), 1) << "the reports computed, the shown one last";
    EXPECT_EQ(frame.page->computed.last().uniqueID, saved->reportUniqueID());

    // This refresh has no step to carry, so the index returns from -1 to the stored 0.
    ASSERT_TRUE(frame.refreshAgain());
    EXPECT_EQ(frame.page->lastPeriod(), 0) << "a reload without stepping shows the saved report's own period";
    EXPECT_TRUE(frame.page->persisted());
}

TEST(ReportFrameTests, AnUnsavedReportKeepsItsSteppedPeriodAndOffersSave)
{
    Book book;
    FrameWindow frame(book);
    frame.show(ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(
        reporttest::transactionReport(QStringLiteral("Drill-down"), {book.checkingID}, reporttest::monthStart(3))));
    ASSERT_TRUE(frame.computedTimes(1));
    EXPECT_FALSE(frame.page->persisted());
    EXPECT_FALSE(frame.page->saveReportBarItem()->isHidden()) << "an unsaved report can be saved";
    ASSERT_TRUE(frame.page->performAction(QStringLiteral("incrementReportPeriod:")));
    ASSERT_TRUE(frame.computedTimes(2));
    EXPECT_EQ(frame.page->lastPeriod(), 1);
    // Unlike a saved report, this one has no stored copy to be read again, so the refresh starts
    // from the configuration on the page and the index stays at 1.
    ASSERT_TRUE(frame.refreshAgain());
    EXPECT_EQ(frame.page->lastPeriod(), 1) << "its shown configuration took the stepped period";
}

TEST(ReportFrameTests, ASavedReportDeletedElsewhereEmptiesThePage)
{
    Book book;
    const auto saved =
        reportFrameTestsSave(book, reporttest::transactionReport(QStringLiteral("Doomed"), {book.checkingID}, reporttest::monthStart(3)));
    FrameWindow frame(book);
    frame.show(ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(saved));
    ASSERT_TRUE(frame.computedTimes(1));
    // Makes sure there is content to lose, so that the empty page below is the result of the
    // deletion.
    ASSERT_TRUE(frame.page->heldRootPrimitive());

    // Another context of the document deletes it.
    const auto other = book.document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, true);
    bool deleted = false;
    other->performBlockAndWait([&] {
        // The report is looked up by ID in this context, because the definition held by the test
        // is a copy and not an object that can be deleted.
        const auto reports = reportContextExtension(*other);
        deleted = reports->deleteReport(reports->reportWithID(saved->reportUniqueID()));
    });
    ASSERT_TRUE(deleted);
    ASSERT_TRUE(other->commitChanges());
    // refreshAgain() would not do here: it waits for one more computation, and a report that is
    // gone is not computed.
    frame.page->setNeedsRefreshDataForViewIncludeChildren(false, true);
    ASSERT_TRUE(processEventsUntil([&] { return !frame.page->reportDefinition(); }));
    EXPECT_FALSE(frame.page->heldRootPrimitive()) << "the page is empty";
    EXPECT_EQ(frame.page->computed.size(), 1);
    // The flag alone therefore does not tell whether the report still exists; the definition has
    // to be looked at too.
    EXPECT_TRUE(frame.page->persisted()) << "persisted keeps its value";
}

TEST(ReportFrameTests, EditingAnUnsavedReportRecomputesAtOnceAndSavingHidesSaveAfterTheNextRefresh)
{
    Book book;
    // Kept for the whole test, since the page asks the factory for its editor only when editReport
    // runs.
    const reporttest::TestEditorsRegistered editors;
    FrameWindow frame(book);
    const ORVDisplayableItem item = ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(
        reporttest::transactionReport(QStringLiteral("Drill-down"), {book.checkingID}, reporttest::monthStart(3)));
    frame.show(item);
    ASSERT_TRUE(frame.computedTimes(1));
    // The expected values are optionals, so a page that gives no answer for the action fails as
    // well, rather than passing as false.
    EXPECT_EQ(frame.page->validateAction({ORVReportsActions::editReport, nullptr}), std::optional<bool>(true));
    EXPECT_EQ(frame.page->validateAction({ORVReportsActions::exportData, nullptr}), std::optional<bool>(false))
        << "export waits for the file export controller";

    // The Edit item opens the editor in a popover under it.
    QWidget* editButton = frame.page->editReportBarItem()->view();
    // No toolbar holds the button in this window, so it is placed on the page itself to give the
    // popover an anchor. At x 600 it lies within the window's width of 700.
    ASSERT_TRUE(editButton);
    editButton->setParent(frame.page->view());
    editButton->move(600, 8);
    frame.page->editReport(editButton);
    ASSERT_TRUE(frame.page->editorPopover());
    auto* editor = dynamic_cast<reporttest::TestReportEditor*>(frame.page->editorPopover()->contentViewController());
    ASSERT_TRUE(editor);
    // The name field is null until the editor has built its view.
    ASSERT_TRUE(processEventsUntil([&] { return editor->nameField; }));
    editor->nameField->setText(QStringLiteral("Renamed drill-down"));
    // Read before the commit, which changes it.
    const QString identifierBefore = frame.page->displayableItemIdentifier();
    editor->commit();
    // No events are processed between the commit and this check, so a recomputation that was
    // merely queued would fail it.
    ASSERT_EQ(frame.page->computed.size(), 2) << "recomputed at once";
    EXPECT_EQ(frame.page->computed.last().name, QStringLiteral("Renamed drill-down"));
    EXPECT_NE(frame.page->displayableItemIdentifier(), identifierBefore) << "an edited drill-down is a new item";
    EXPECT_FALSE(frame.page->editorPopover());
    EXPECT_EQ(frame.page->displayableItem().identifier(), frame.page->displayableItemIdentifier());

    // Saving keeps showing Save until the refresh that finds the saved report.
    frame.page->saveReport(nullptr);
    // The save has already replaced the page's definition with the stored one, which has an ID,
    // and the page's identifier follows it. The Save item depends on the persisted state, which
    // changes only with the next refresh.
    const auto shown = frame.page->reportDefinition();
    ASSERT_TRUE(shown);
    EXPECT_FALSE(shown->reportUniqueID().isEmpty());
    EXPECT_EQ(frame.page->displayableItemIdentifier(), shown->reportUniqueID());
    EXPECT_FALSE(frame.page->saveReportBarItem()->isHidden());
    ASSERT_TRUE(frame.refreshAgain());
    EXPECT_TRUE(frame.page->persisted());
    EXPECT_TRUE(frame.page->saveReportBarItem()->isHidden());
    // The computation after the refresh carries the stored ID, so it ran on the saved report and
    // not on the earlier drill-down.
    EXPECT_EQ(frame.page->computed.last().uniqueID, shown->reportUniqueID());
}

TEST(ReportFrameTests, ASaveWhoseCommitFailsIsReportedAndTheUnsavedReportStays)
{
    Book book;
    const auto presenter = std::make_shared<apptest::ScriptedPresenter>();
    const auto previous = ORVMSheetPresenter::setShared(presenter);
    {
        // The inner block ends the page and its window before the former presenter is put back, so
        // the page never outlives the presenter it reports to.
        FrameWindow frame(book);
        frame.show(ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(
            reporttest::transactionReport(QStringLiteral("Unsaved"), {book.checkingID}, reporttest::monthStart(3))));
        ASSERT_TRUE(frame.computedTimes(1));
        // Kept for comparison: a failed save must leave the page under the same identifier as
        // before.
        const QString identifier = frame.page->displayableItemIdentifier();
        frame.window.refuseCommits = true; // the store will not take it
        frame.page->saveReport(nullptr);
        EXPECT_EQ(presenter->errors.size(), 1) << "the failed commit is shown";
        ASSERT_TRUE(frame.page->reportDefinition());
        EXPECT_TRUE(frame.page->reportDefinition()->reportUniqueID().isEmpty()) << "still the unsaved report";
        EXPECT_EQ(frame.page->displayableItemIdentifier(), identifier);
        // Lifted again so that the refresh below runs under ordinary conditions and shows what the
        // failed save left behind.
        frame.window.refuseCommits = false;
        ASSERT_TRUE(frame.refreshAgain());
        ASSERT_GE(frame.page->computed.size(), 1) << "the reports computed, the shown one last";
        EXPECT_EQ(frame.page->computed.last().name, QStringLiteral("Unsaved")) << "the next refresh still shows it";
        EXPECT_FALSE(frame.page->persisted());
    }
    ORVMSheetPresenter::setShared(previous);
}

TEST(ReportFrameTests, ThePageItemUnderAnotherIdentifierIsTheFactoryItem)
{
    Book book;
    const auto saved =
        reportFrameTestsSave(book, reporttest::transactionReport(QStringLiteral("Named"), {book.checkingID}, reporttest::monthStart(3)));
    // This page has no window and loads no layout; building its item needs only the definition and
    // the identifier.
    RecordingReport page;
    page.setReportDefinition(saved);
    page.setDisplayableItemIdentifier(QStringLiteral("another-identifier"));
    // The item takes its identifier from the definition, so the foreign identifier set on the page
    // does not show up in it. Once the two agree, the answer is the same.
    EXPECT_EQ(page.displayableItem().identifier(), saved->reportUniqueID());
    page.setDisplayableItemIdentifier(saved->reportUniqueID());
    EXPECT_EQ(page.displayableItem().identifier(), saved->reportUniqueID());
    EXPECT_EQ(ORVReportPresenterFactory::reportIDForDisplayableItem(page.displayableItem()), saved->reportUniqueID());
    // Without a definition there is nothing to build an item from, so the item is null although
    // the page still has an identifier.
    page.setReportDefinition(nullptr);
    EXPECT_TRUE(page.displayableItem().isNull());
    // The layout reads the definition's name but nothing under "name" or "amount".
    const auto value = ORVReportDefinitionValue(saved);
    // A key that the value does not know gives an invalid QVariant, which isValid() tells apart
    // from a known but empty one.
    EXPECT_EQ(value.valueForKey(QStringLiteral("reportName")), QVariant(QStringLiteral("Named")));
    EXPECT_FALSE(value.valueForKey(QStringLiteral("name")).isValid());
    EXPECT_FALSE(value.valueForKey(QStringLiteral("amount")).isValid());
}

TEST(ReportFrameTests, LeavingThePageCancelsItsOperationsAndAnUnfinishedLoadChangesNothing)
{
    Book book;
    const auto saved =
        reportFrameTestsSave(book, reporttest::transactionReport(QStringLiteral("Busy"), {book.checkingID}, reporttest::monthStart(3)));
    FrameWindow frame(book);
    frame.show(ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(saved));
    ASSERT_TRUE(frame.computedTimes(1));

    // A load queued behind a held operation (one at a time) and cancelled before it ran changes nothing.
    frame.window.queue->setMaxConcurrentOperationCount(1);
    // The gate is never released, so this operation ends only by being cancelled. It waits in
    // slices of 5 milliseconds and looks at the cancel flag between them, so a cancellation is
    // noticed quickly. The running flag is atomic because main() sets it while the test reads it
    // from another thread.
    struct Held : orv::Operation {
        QSemaphore gate;
        std::atomic<bool> running = false;
        void main() override
        {
            running = true;
            while (!isCancelled() && !gate.tryAcquire(1, 5)) {}
        }
    };
    const auto held = std::make_shared<Held>();
    bool heldEnded = false;
    frame.page->addCalculationOperation(held, [&](ORVViewController*, const ORVViewController::OperationPtr&, bool) { heldEnded = true; });
    // The load must queue behind a running operation, not beside a waiting one it could overtake.
    ASSERT_TRUE(processEventsUntil([&] { return held->running.load(); }));
    bool continued = false;
    // With room for one operation at a time and the held one running, this load can only wait in
    // the queue.
    frame.page->loadReportRootConfigurationContinuation([&](const ORVCAccountingReportDefinitionRef&) { continued = true; });
    const auto shownBefore = frame.page->reportDefinition();
    frame.page->cancelAllCalculationOperationsIncludeChildren(false);
    // Both conditions are needed: the held operation's callback says nothing about the load queued
    // behind it, and the pending count covers that one.
    ASSERT_TRUE(processEventsUntil([&] { return heldEnded && frame.window.pendingOperations() == 0; }));
    // A continuation delivered through a posted event would arrive only now, so the queue of
    // events is emptied before checking that none ran.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_FALSE(continued) << "the continuation of an unfinished load never runs";
    EXPECT_EQ(frame.page->reportDefinition(), shownBefore);

    // Leaving the page cancels what it queued.
    const auto waiting = std::make_shared<Held>();
    // Empty means that the callback has not been called, which a plain bool could not tell from a
    // call with false.
    std::optional<bool> finished;
    frame.page->addCalculationOperation(waiting,
                                        [&](ORVViewController*, const ORVViewController::OperationPtr&, bool done) { finished = done; });
    // Nothing cancels the operation directly here; hiding the window is the only trigger. The
    // callback still has to arrive for a cancelled operation, otherwise the wait below would fail.
    frame.window.window()->hide();
    ASSERT_TRUE(processEventsUntil([&] { return finished.has_value(); }));
    EXPECT_TRUE(waiting->isCancelled());
}
