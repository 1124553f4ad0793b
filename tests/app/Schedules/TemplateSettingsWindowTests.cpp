// The settings page in the document window of the harness, reached by its window command: deleting
// templates through the document's confirmation, printing the scheduled list, and saving edits and
// new scheduled transactions through the document's write bracket (one named undo step each, a
// refused save shown with the store's reason).
#include "app/Schedules/TemplateTestBook.h"

#include "Schedules/Templates/ORVTransactionTemplateSettingsViewController.h"

#include "Schedules/ORVSchedulesActions.h"
#include "Schedules/ScheduleAssistant/ORVScheduleAssistantSteps.h"
#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/ORVShellActions.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"

#include "app/Shell/DeletionTestSupport.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestStoreRefusal.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleSet.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleVersions.h"
#include "Foundation/Process/ORVFProcess.h"
#include "Foundation/Process/ORVFProcessStep.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/Controls/ORVMAutoCompleteTextField.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Printing/ORVMLayoutPrintOperation.h"
#include "platform/UndoManager.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Writes the template test book to a package, opens that in the harness's document window and
// finds the settings page there. If a step fails, `page` stays null, so each test checks it first.
// The two raw pointers aren't deleted here.
struct TemplateSettingsWindow {
    // Declared before `shell`, because members are initialised in this order and the harness is
    // built with the presenter. Tests set its answers in advance and read back what was asked.
    std::shared_ptr<deletiontest::AlertAnsweringPresenter> presenter = std::make_shared<deletiontest::AlertAnsweringPresenter>();
    apptest::AppHarness shell{presenter};
    ORVDocument* document = nullptr;
    ORVTransactionTemplateSettingsViewController* page = nullptr;

    TemplateSettingsWindow()
    {
        // Comes before the document is opened, so the settings page works with the pinned time
        // from its first refresh.
        shell.environment.setClock([] { return templatetest::pinnedNow; });
        // The book is needed only to write the package. It is closed before the document opens the
        // same data from disk.
        templatetest::TemplateBook book;
        if (!book.open())
            return;
        orv::Error error;
        const QUrl url = shell.packageURL(QStringLiteral("Templates"));
        const bool written = book.document().writeSafelyToURL(url, ORVDocumentTypeName, ORVDocument::SaveOperation::SaveAs, &error);
        book.close();
        EXPECT_TRUE(written) << error.debugDescription().toStdString();
        document = written ? shell.controller().openDocumentWithoutAlerts(url, true, &error) : nullptr;
        // The page is reached by sending the window command, not by building it, so a command that
        // nobody takes also leaves `page` null.
        if (!document || !apptest::AppHarness::send(document, ORVShellActions::showTransactionTemplateSettingsDisplayableItem))
            return;
        QMainWindow* window = apptest::AppHarness::mainWindowController(document)->window();
        window->resize(1100, 640);
        // Waits for the page to be found and filled. The page isn't a widget, so each widget of
        // the window is asked for its responder, and the one of the right type is kept.
        apptest::processEventsUntil([&] {
            for (QWidget* view : window->findChildren<QWidget*>())
                if (auto* found = dynamic_cast<ORVTransactionTemplateSettingsViewController*>(ORVMActionRouter::responderForWidget(view)))
                    page = found;
            // Both conditions are needed: a page that has not refreshed yet may have no refresh
            // pending either, and its list would still be empty.
            return page && page->refreshCount() > 0 && !page->needsRefreshData();
        });
    }
    // The pass the resized window asks for, as the event loop runs it.
    void layOut()
    {
        // Runs twice, so that what changes through events posted by the first layout is laid out
        // as well.
        for (int pass = 0; pass < 2; ++pass) {
            page->layoutRootView()->setNeedsPrimitiveLayout();
            page->layoutRootView()->updatePrimitiveLayoutIfNeeded();
            ASSERT_TRUE(apptest::waitForPostedEvents());
        }
    }
    QStringList shown()
    {
        QStringList titles;
        // A missing section gives an empty list, so a test that compares titles fails with a
        // readable difference instead of a crash.
        for (const auto& made : page->tablePrimitive()->transactionTemplatesForSection(0).value_or(ORVTransactionTemplateList{}))
            titles << made->title();
        return titles;
    }
    // Looks the template up among the listed ones, by title. A title that isn't listed leaves the
    // selection as it was.
    void select(const QString& title)
    {
        for (const auto& made : page->tablePrimitive()->transactionTemplatesForSection(0).value_or(ORVTransactionTemplateList{}))
            if (made->title() == title)
                page->tablePrimitive()->selectTransactionTemplates({made}, false);
    }
};

TEST(TemplateSettingsWindowTests, DeletingAsksTheDocumentFirstAndADeclinedQuestionChangesNothing)
{
    TemplateSettingsWindow shown;
    ASSERT_TRUE(shown.page);
    const QStringList all{QStringLiteral("Card Payment"), QStringLiteral("Payroll"), QStringLiteral("Rent")};
    ASSERT_EQ(shown.shown(), all);
    shown.layOut();
    // The picture is taken after `layOut()`, as the window was resized when the fixture was made.
    const auto files = apptest::renderWidget(apptest::AppHarness::mainWindowController(shown.document)->window(),
                                             QStringLiteral("Schedules/template-settings-window"));
    EXPECT_FALSE(files.picture.isEmpty());

    // Clears the selection first, so the deletion really has nothing to work on and must return
    // without a question.
    shown.page->tablePrimitive()->selectTransactionTemplates({}, false);
    shown.page->tablePrimitive()->deleteSelection();
    EXPECT_TRUE(shown.presenter->asked.isEmpty()) << "nothing selected, nothing asked";

    shown.select(QStringLiteral("Rent"));
    // Empty until the callback runs, so "not answered yet" can be told from "answered with false".
    std::optional<bool> deleted;
    // The answer has to be ready before the deletion starts, because the presenter gives it in
    // place of a user.
    shown.presenter->responses = {NSAlertSecondButtonReturn}; // Cancel
    shown.page->deleteTransactionTemplates(shown.page->tablePrimitive()->selectedTransactionTemplates(),
                                           [&](bool done) { deleted = done; });
    EXPECT_TRUE(apptest::processEventsUntil([&] { return deleted.has_value(); }));
    EXPECT_EQ(deleted, std::optional<bool>(false));
    EXPECT_EQ(shown.presenter->asked.size(), 1);
    EXPECT_TRUE(shown.presenter->errors.isEmpty()) << "a declined question shows no error";
    // Forces the list to be read again. Without that, the comparison could pass on rows that were
    // merely not updated yet.
    shown.page->setNeedsRefreshDataForViewIncludeChildren(true, true);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !shown.page->needsRefreshData(); }));
    EXPECT_EQ(shown.shown(), all);

    shown.select(QStringLiteral("Rent"));
    shown.presenter->responses = {NSAlertFirstButtonReturn}; // Delete
    // This time the deletion goes through the page's action, as a menu command would, so the path
    // from the command to the question is covered too.
    ASSERT_TRUE(shown.page->performAction(ORVShellActions::deleteSelection));
    // Waits until the three rows have become two and no refresh is pending, so the comparison
    // below sees the settled list.
    EXPECT_TRUE(apptest::processEventsUntil([&] { return shown.shown().size() == 2 && !shown.page->needsRefreshData(); }));
    EXPECT_EQ(shown.shown(), (QStringList{QStringLiteral("Card Payment"), QStringLiteral("Payroll")}));
    EXPECT_TRUE(shown.page->tablePrimitive()->selectedTransactionTemplates().isEmpty());
}

TEST(TemplateSettingsWindowTests, ADeletionTheStoreRefusesIsShownAsASheetAndTheListStays)
{
    TemplateSettingsWindow shown;
    ASSERT_TRUE(shown.page);
    const QStringList all{QStringLiteral("Card Payment"), QStringLiteral("Payroll"), QStringLiteral("Rent")};
    ASSERT_EQ(shown.shown(), all);
    // The store refuses saves while this object lives, here to the end of the test.
    apptest::StoreRefusal refusal(*shown.document, QStringLiteral("the disk is full"));
    // If the refusal weren't in place, the deletion would go through and the test would fail for a
    // misleading reason.
    ASSERT_TRUE(refusal.planted());
    shown.select(QStringLiteral("Rent"));
    // The user agrees this time, so the false answer below can come only from the store.
    shown.presenter->responses = {NSAlertFirstButtonReturn}; // Delete
    std::optional<bool> deleted;
    shown.page->deleteTransactionTemplates(shown.page->tablePrimitive()->selectedTransactionTemplates(),
                                           [&](bool done) { deleted = done; });
    EXPECT_TRUE(apptest::processEventsUntil([&] { return deleted.has_value(); }));
    EXPECT_EQ(deleted, std::optional<bool>(false));
    // One error, holding the store's own words. The declined question in the test before this one
    // shows none.
    ASSERT_EQ(shown.presenter->errors.size(), 1);
    EXPECT_TRUE(shown.presenter->errors.first().contains(QStringLiteral("disk is full"))) << shown.presenter->errors.first().toStdString();
    shown.page->setNeedsRefreshDataForViewIncludeChildren(true, true);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !shown.page->needsRefreshData(); }));
    EXPECT_EQ(shown.shown(), all);
    // The selection is read after the forced refresh, so it must survive the list being loaded
    // again. The user can then retry without selecting the row once more.
    const auto selected = shown.page->tablePrimitive()->selectedTransactionTemplates();
    ASSERT_EQ(selected.size(), 1) << "the selection stays";
    EXPECT_EQ(selected.first()->title(), QStringLiteral("Rent"));
}

namespace {

// The titles of the stored templates, read in a new context of the engine.
QStringList templateSettingsStoredTitles(ORVDocument& document)
{
    QStringList titles;
    // A new context has no unsaved changes of its own, so the titles are what the store holds and
    // not what the page is editing.
    const auto fresh = document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
    fresh->performBlockAndWait([&] {
        for (const auto& made : templateContextExtension(*fresh)->orderedTransactionTemplates())
            titles << made->title();
    });
    // Sorted by title, so that comparisons don't depend on the stored order. A list compared with
    // this one has to be sorted too.
    titles.sort();
    return titles;
}

// Renames the template in the page's editing context and saves it as the table does; the answer.
std::optional<bool> templateSettingsRenameAndSave(ORVTransactionTemplateSettingsViewController& page, const QString& from,
                                                  const QString& to)
{
    // The change is made in the page's editing context, the same one that is then handed to
    // `didCommitChanges`.
    const auto editing = page.editingContext();
    bool renamed = false;
    editing->performBlockAndWait([&] {
        for (const auto& made : templateContextExtension(*editing)->orderedTransactionTemplates())
            if (made->title() == from)
                renamed = made->setTitle(to, nullptr);
    });
    // No template of that title, or a title that was refused. The empty answer keeps this apart
    // from a save that was tried and failed, which gives false.
    if (!renamed)
        return std::nullopt;
    std::optional<bool> saved;
    page.didCommitChanges(true, editing, [&](bool done) { saved = done; });
    // The answer may come later through the event loop. If it doesn't come in time, the result
    // stays empty and matches neither true nor false.
    apptest::processEventsUntil([&] { return saved.has_value(); });
    return saved;
}

} // namespace

TEST(TemplateSettingsWindowTests, AnEditSavedOnThePageIsOneNamedUndoStepAndARefusedOneShowsTheStoresReason)
{
    TemplateSettingsWindow shown;
    ASSERT_TRUE(shown.page);
    const QStringList stored = templateSettingsStoredTitles(*shown.document);
    ASSERT_TRUE(stored.contains(QStringLiteral("Rent")) && stored.contains(QStringLiteral("Payroll")))
        << stored.join(QLatin1Char(',')).toStdString();
    // The expected list is the stored one with one title replaced, then sorted again: "Flat Rent"
    // comes before "Payroll", while "Rent" came after it.
    QStringList renamed = stored;
    renamed.replace(renamed.indexOf(QStringLiteral("Rent")), QStringLiteral("Flat Rent"));
    renamed.sort();
    const auto undo = shown.document->undoManager();
    ASSERT_TRUE(undo);
    // Empties the undo stack, so that a step found later must come from the save below.
    undo->removeAllActions();

    EXPECT_EQ(templateSettingsRenameAndSave(*shown.page, QStringLiteral("Rent"), QStringLiteral("Flat Rent")), std::optional<bool>(true));
    EXPECT_TRUE(shown.presenter->errors.isEmpty()) << shown.presenter->errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(templateSettingsStoredTitles(*shown.document), renamed);
    ASSERT_TRUE(undo->canUndo()) << "the save is a step of the document's undo manager";
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Edit Template"));
    // A single undo has to bring back the old titles, which shows that the whole edit is one step.
    // The store is polled, as the undone state may be saved later from the event loop.
    undo->undo();
    EXPECT_TRUE(apptest::processEventsUntil([&] { return templateSettingsStoredTitles(*shown.document) == stored; }))
        << "the undone save reached the store";

    {
        // The inner block limits the refusal to this one save. When it ends, the store takes saves
        // again.
        apptest::StoreRefusal refusal(*shown.document, QStringLiteral("the disk is full"));
        ASSERT_TRUE(refusal.planted());
        EXPECT_EQ(templateSettingsRenameAndSave(*shown.page, QStringLiteral("Payroll"), QStringLiteral("Salary")),
                  std::optional<bool>(false));
    }
    ASSERT_EQ(shown.presenter->errors.size(), 1);
    EXPECT_TRUE(shown.presenter->errors.first().contains(QStringLiteral("disk is full"))) << shown.presenter->errors.first().toStdString();
    // "Payroll" is still stored, so the refused title "Salary" didn't get through.
    EXPECT_EQ(templateSettingsStoredTitles(*shown.document), stored);
    // A change left behind in the main queue context would be written with the next save, long
    // after the user was told that this one had failed.
    EXPECT_FALSE(shown.document->accountingEngine()->mainQueueContext()->hasChanges()) << "nothing half-written stays";
}

TEST(TemplateSettingsWindowTests, APrintOfTheScheduledListHoldsEveryRowInOrder)
{
    TemplateSettingsWindow shown;
    ASSERT_TRUE(shown.page);
    QTemporaryDir output;
    QPrinter printer;
    // Printing to a PDF file needs no printer. The page is US Letter, 612 by 792 points, and
    // margins of 36 on each side leave 540 by 720 for the list.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(output.filePath(QStringLiteral("scheduled.pdf")));
    printer.setPageSize(QPageSize(QSizeF(612, 792), QPageSize::Point));
    printer.setPageMargins(QMarginsF(36, 36, 36, 36), QPageLayout::Point);
    orv::Error error;
    // The page returns a raw pointer that the caller has to delete, hence the `unique_ptr`.
    std::unique_ptr<ORVMLayoutPrintOperation> operation(shown.page->printOperationWithSettings(&printer, &error));
    ASSERT_TRUE(operation) << error.debugDescription().toStdString();
    // The print panel would wait for a user.
    operation->setShowsPrintPanel(false);
    bool printed = false;
    operation->runOperationModalForWindow(
        nullptr, [&](ORVMLayoutPrintOperation*, bool success, void*) { printed = success; }, nullptr);
    // Read straight after the call, so the test relies on the operation having finished by the
    // time `runOperationModalForWindow` returns when it has no window.
    ASSERT_TRUE(printed) << error.debugDescription().toStdString();
    // The text is read back with an outside tool. If the tool is missing, the test fails instead
    // of being skipped.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    ASSERT_FALSE(tool.isEmpty()) << "pdftotext is missing";
    QProcess reader;
    reader.start(
        tool, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-layout"), printer.outputFileName(), QStringLiteral("-")});
    ASSERT_TRUE(reader.waitForFinished(-1) && reader.exitCode() == 0);
    const QString text = QString::fromUtf8(reader.readAllStandardOutput());
    const qsizetype card = text.indexOf(QStringLiteral("Card Payment"));
    const qsizetype payroll = text.indexOf(QStringLiteral("Payroll"));
    // Searched from where "Payroll" was found, so an earlier "Rent" elsewhere on the page isn't
    // taken for the row.
    const qsizetype rent = text.indexOf(QStringLiteral("Rent"), payroll);
    // `indexOf` gives -1 for a missing text. With the first position at 0 or more and each later
    // one greater, the three checks prove both that the rows are there and that they are in order.
    EXPECT_GE(card, 0) << text.toStdString();
    EXPECT_GT(payroll, card) << text.toStdString();
    EXPECT_GT(rent, payroll) << text.toStdString();
}

TEST(TemplateSettingsWindowTests, ANewScheduledTransactionIsSavedOnlyWhenItsAssistantReachesItsEnd)
{
    QTemporaryDir resources;
    // An assistant of two steps, "intro" and "details".
    const QByteArray states = R"(<?xml version="1.0" encoding="UTF-8"?>
<process rootstep="schedule">
  <step id="schedule" firststep="intro">
    <step id="intro"><transition value="next" stepid="details"/></step>
    <step id="details"/>
  </step>
</process>
)";
    // Writes the two resource files the assistant is loaded from: the steps above, and an empty
    // one for the screens. No window is shown in this test, so no screen is needed.
    for (const auto& [extension, content] : {std::pair{".states", states}, std::pair{".screens", QByteArray()}}) {
        QFile file(resources.filePath(QStringLiteral("orv-budget-scheduled-transaction-detail") + QLatin1String(extension)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // The folder applies to the whole program, so it is set before an assistant is started and
    // reset at the end of the test.
    orvSetAssistantResourceFolder(resources.path());
    ORVMAssistantSessionPtr running;
    std::function<void(int)> end;
    // Takes the place of showing the assistant: it keeps the session and the end handler, so the
    // test can end the assistant with any code it likes. The runner refers to the local variables
    // `running` and `end`, so it has to be removed before they go.
    ORVTransactionTemplateSettingsViewController::setScheduleAssistantRunner(
        [&](ORVTransactionTemplateSettingsViewController*, const ORVMAssistantSessionPtr& session, std::function<void(int)> ended) {
            running = session;
            end = std::move(ended);
        });
    TemplateSettingsWindow shown;
    ASSERT_TRUE(shown.page);
    const auto stored = [&] {
        // What the store holds, read in a context made for the read.
        const auto context =
            shown.document->accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false);
        QStringList titles;
        context->performBlockAndWait([&] {
            for (const auto& made :
                 ORVCAccountingTransactionTemplate::orderedTransactionTemplatesInManagedObjectContext(*context->managedObjectContext())
                     .value_or(QList<ORVCAccountingTransactionTemplate::Ref>{}))
                titles << made->title();
        });
        titles.sort();
        return titles;
    };
    const QStringList before = stored();
    EXPECT_TRUE(shown.page->canInsertNewTransactionTemplate());

    // Any end but the last: nothing new is stored.
    for (const int endCode : {0, 1}) {
        SCOPED_TRACE(endCode);
        ASSERT_TRUE(shown.page->performAction(ORVSchedulesActions::insertNewTransactionTemplate));
        ASSERT_TRUE(running && end) << shown.presenter->errors.join(QLatin1Char('\n')).toStdString();
        // A missing entry gives a null reference, which the next check catches. The set is what
        // the assistant's screens would fill in.
        const auto set = running->data().value(ORVAssistantSessionDataKeys::scheduleSet).value<ORVCAccountingScheduleSetRef>();
        ASSERT_TRUE(set);
        end(endCode);
        // Ending the assistant must also take the schedule set out of the session, so that nothing
        // unfinished is kept there.
        EXPECT_FALSE(running->data().contains(ORVAssistantSessionDataKeys::scheduleSet));
        EXPECT_EQ(stored(), before);
        // Cleared so that the next round's check proves the runner was called again, and doesn't
        // pass on the old session.
        running = nullptr;
        end = nullptr;
    }

    // Closing on the first step asks nothing; later the user is asked, and "I'm Not Done" keeps it open.
    ASSERT_TRUE(shown.page->performAction(ORVSchedulesActions::insertNewTransactionTemplate));
    ASSERT_TRUE(running && running->shouldCancelBlock());
    ORVFProcess* process = running->process();
    ASSERT_TRUE(process);
    // With no window to start it, the test runs the process itself. It goes from the root step
    // "schedule" to that step's first step, "intro".
    ASSERT_TRUE(process->run());
    ASSERT_EQ(process->currentStep()->identifier(), QStringLiteral("intro"));
    std::optional<bool> closes;
    // The answer is checked without waiting, so on the first step the block has to reply before it
    // returns.
    running->shouldCancelBlock()(running.get(), [&](bool yes) { closes = yes; });
    EXPECT_EQ(closes, std::optional<bool>(true));
    EXPECT_TRUE(shown.presenter->alerts.isEmpty()) << "no question on the first step";
    ASSERT_TRUE(process->advanceWithTransition(QStringLiteral("next")));
    ASSERT_EQ(process->currentStep()->identifier(), QStringLiteral("details"));
    // The second button keeps the assistant open and gives false; the first one lets it close and
    // gives true.
    for (const auto& [answer, expected] : {std::pair{NSAlertSecondButtonReturn, false}, std::pair{NSAlertFirstButtonReturn, true}}) {
        // Emptied before each question, so an answer left from the round before can't pass for a
        // new one.
        closes.reset();
        shown.presenter->alertAnswers.push_back(answer);
        running->shouldCancelBlock()(running.get(), [&](bool yes) { closes = yes; });
        EXPECT_EQ(closes, std::optional<bool>(expected));
    }
    // Exactly two alerts, one for each round of the loop; the close on the first step added none.
    EXPECT_EQ(shown.presenter->alerts,
              QStringList(2, QStringLiteral("Are you sure you want to stop creating this scheduled transaction?")));
    end(0);
    EXPECT_EQ(stored(), before);
    running = nullptr;
    end = nullptr;

    // The end: saved, listed and selected alone.
    ASSERT_TRUE(shown.page->performAction(ORVSchedulesActions::insertNewTransactionTemplate));
    ASSERT_TRUE(running && end);
    const auto set = running->data().value(ORVAssistantSessionDataKeys::scheduleSet).value<ORVCAccountingScheduleSetRef>();
    ASSERT_TRUE(set);
    // The set belongs to its own context, so the changes are made in a block of that context. The
    // ASSERTs leave only the block; the checks on the store further down would then fail as well.
    set->accountingContext()->performBlockAndWait([&] {
        // What the assistant's screens would have filled in.
        const auto checking = set->accountingContext()->primaryAccountForName(apptest::SampleBook::checking);
        ASSERT_TRUE(checking && set->setAccount(checking));
        ASSERT_TRUE(set->transactionTemplate()->setTitle(QStringLiteral("Water Bill")));
        // A new schedule starts with a reminder 7 days ahead, although nothing here has set one.
        ASSERT_TRUE(set->recurringTransaction()->remindDaysInAdvance() == std::optional<qint64>(7));
        ASSERT_TRUE(ORVCAccountingScheduleVersions(*templateContextExtension(*set->accountingContext())).commitSchedules(set));
    });
    // Called after the schedules are committed to their context. Of all the codes used in this
    // test, this is the one on which the page saves.
    end(ORVMAssistantSessionEndCodeFinished);
    EXPECT_TRUE(stored().contains(QStringLiteral("Water Bill")));
    // The save itself is checked at once, but the list catches up in a later refresh, so the test
    // waits for that.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !shown.page->needsRefreshData(); }));
    EXPECT_TRUE(shown.shown().contains(QStringLiteral("Water Bill")));
    QStringList selected;
    for (const auto& made : shown.page->tablePrimitive()->selectedTransactionTemplates())
        selected << made->title();
    // The new template is selected alone, so whatever was selected before has been replaced.
    EXPECT_EQ(selected, QStringList{QStringLiteral("Water Bill")});
    // Removes the runner that refers to this test's local variables, and then the folder, so that
    // later tests start without either.
    ORVTransactionTemplateSettingsViewController::setScheduleAssistantRunner({});
    orvSetAssistantResourceFolder(QString());
}

// New in the scheduled list through the real assistant: the typed payee, account, amount and
// category are what the store holds once Done has been pressed.
TEST(TemplateSettingsWindowTests, ANewScheduledTransactionFilledInTheAssistantIsStoredAtItsDone)
{
    orvSetAssistantResourceFolder(QString());
    // Registers the real steps of the assistant, which the test above replaced with a small
    // process of its own.
    orvRegisterScheduleAssistant();
    // The window the sheet is attached to. It is declared before `assistant`, so it is destroyed
    // after it.
    QWidget host;
    std::unique_ptr<ORVMAssistantWindowController> assistant;
    // -1 stands for "not ended yet" and is what the wait after Done looks at.
    int endCode = -1;
    ORVTransactionTemplateSettingsViewController::setScheduleAssistantRunner(
        [&](ORVTransactionTemplateSettingsViewController*, const ORVMAssistantSessionPtr& session, std::function<void(int)> ended) {
            assistant = std::make_unique<ORVMAssistantWindowController>(session);
            // Notes the end code and then passes it on to the page's own handler, which does the
            // saving. Leaving out the second step would close the sheet with nothing stored.
            assistant->beginSheetForWindow(&host, [&endCode, ended](int code) {
                endCode = code;
                ended(code);
            });
        });
    TemplateSettingsWindow shown;
    ASSERT_TRUE(shown.page);
    ASSERT_TRUE(shown.page->canInsertNewTransactionTemplate());
    const auto undo = shown.document->undoManager();
    ASSERT_TRUE(undo);
    // Empties the undo stack, so the step checked at the end must come from this new transaction.
    undo->removeAllActions();
    ASSERT_TRUE(shown.page->performAction(ORVSchedulesActions::insertNewTransactionTemplate));
    // Gives null until the assistant exists and its current step is the detail step, so it can be
    // asked again and again while waiting.
    const auto detail = [&] {
        return assistant ? qobject_cast<ORVBudgetScheduledTemplateDetailStep*>(assistant->currentAssistantStep()) : nullptr;
    };
    // The step can be there before its presenter is, and the view is of use to the test only with
    // both.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return detail() && detail()->presenter(); }));
    ORVScheduledTemplateDetailView* view = detail()->detailView();
    ASSERT_TRUE(view);
    // Compared with the page's pinned clock and not with the computer's date.
    EXPECT_EQ(view->dateField()->date(), shown.page->now().toQDateTime().date()) << "a new schedule starts today";
    view->payeeField()->setText(QStringLiteral("Water Bill"));
    const int checking = view->sourceAccountPopUp()->findText(apptest::SampleBook::checking);
    // `findText` gives -1 when the account isn't in the pop-up, and setting that index would clear
    // the choice.
    ASSERT_GE(checking, 0);
    view->sourceAccountPopUp()->setCurrentIndex(checking);
    // Setting the index from code doesn't send `activated`, which a combo box sends only for a
    // choice made by the user, so the signal is sent by hand.
    emit view->sourceAccountPopUp()->activated(checking);
    view->amountField()->setText(QStringLiteral("40"));
    // Typed, then the field left: the category controller resolves the name.
    QTest::keyClicks(view->categoryField(), apptest::SampleBook::rent);
    // Typed keys alone don't send `editingFinished`; that takes Return or the loss of focus.
    // Without it the name would stay plain text with no category behind it.
    emit view->categoryField()->editingFinished();
    EXPECT_EQ(view->transactionTypePopUp()->currentText(), QStringLiteral("Withdrawal")) << "an expense category's type";
    QPushButton* done = nullptr;
    // Picks the button by the start of its text, so anything that follows "Done" doesn't matter.
    for (QPushButton* button : assistant->currentScreen()->buttons())
        if (button->text().startsWith(QStringLiteral("Done")))
            done = button;
    ASSERT_TRUE(done);
    done->click();
    // Waits for the end code instead of expecting it straight after the click, as the sheet may
    // end through the event loop.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return endCode != -1; }));
    EXPECT_EQ(endCode, int(ORVMAssistantSessionEndCodeFinished));
    EXPECT_TRUE(shown.presenter->errors.isEmpty()) << shown.presenter->errors.join(QLatin1Char('\n')).toStdString();
    // Read back from the store in a context of its own.
    const auto reader = shown.document->accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false);
    QStringList found;
    reader->performBlockAndWait([&] {
        for (const auto& made :
             ORVCAccountingTransactionTemplate::orderedTransactionTemplatesInManagedObjectContext(*reader->managedObjectContext())
                 .value_or(QList<ORVCAccountingTransactionTemplate::Ref>{}))
            if (made->title() == QStringLiteral("Water Bill") && made->recurringTransaction()) {
                // Templates without a schedule are passed over, so a "Water Bill" stored without
                // its recurring transaction isn't counted as found.
                const auto lines = made->orderedLineItems();
                const auto account = lines.isEmpty() ? nullptr : lines.first()->account();
                // Writes category and amount as one text, with "-" for a missing account and "?"
                // for a missing amount, so a failure shows which of them was lost. The sign is
                // dropped, as the form was given a plain 40.
                found << QStringLiteral("%1 %2").arg(account ? account->name() : QStringLiteral("-"),
                                                     lines.isEmpty() || !lines.first()->transactionAmount()
                                                         ? QStringLiteral("?")
                                                         : lines.first()->transactionAmount()->absolute().toString());
            }
    });
    // Comparing the whole list also shows that just one such template was stored, not two.
    EXPECT_EQ(found, QStringList{apptest::SampleBook::rent + QStringLiteral(" 40")});
    EXPECT_TRUE(undo->canUndo()) << "the new scheduled transaction is a step of the document's undo manager";
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("New Scheduled Transaction"));
    // The runner refers to `host`, `assistant` and `endCode`, all local to this test, so it is
    // removed before they go.
    ORVTransactionTemplateSettingsViewController::setScheduleAssistantRunner({});
    // Asks first whether the window was loaded, so that one that was not made isn't touched just
    // to be closed.
    if (assistant && assistant->isWindowLoaded())
        assistant->window()->close();
}

} // namespace
