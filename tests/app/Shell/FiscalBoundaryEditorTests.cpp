// The fiscal-year editor: the document's boundary shown (January 1 without one), month lengths as
// the boundary counts them (28 days in February, also in a leap year), Done writing at once, Cancel
// writing nothing, a failing write keeping the sheet, and a picture of the sheet.
#include "WindowFrameTestSupport.h"
#include "app/Support/AppTestStoreRefusal.h"

#include "Shell/Controllers/ORVDocumentFiscalBoundaryEditorViewController.h"
#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/ORVShellActions.h"
#include "Shell/Public/ORVAccountingContextUIState.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"

#include <QComboBox>
#include <QDialog>
#include <QMainWindow>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace apptest;
using namespace windowframetest;

namespace {

// These tests use the fiscal-year editor in two ways: alone, with a start, a calendar and a date
// handed in, and as the sheet that the edit command opens on a document's window. In the second
// way a test sends the command, waits for the sheet, finds the editor in it, chooses a month and
// day, and ends with done() or cancel(). The outcome is then read from the document's context, not
// from the editor. Popup indexes count from 0 but months and days from 1, so 15 July is month
// index 6 and day index 14. Failing writes are made at two levels, by replacing the editor's
// committer and by having the store refuse.
orv::Date FiscalBoundaryEditorTestsDay(int year, int month, int day)
{
    // Noon UTC falls on the same calendar day in any zone less than twelve hours from UTC, so the
    // day does not slip by one.
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(12, 0), QTimeZone::utc()));
}

// The boundary is read inside the context's own block. Waiting for the block matters: the optional
// is empty until it has run, and it is dereferenced right after.
ORVCAccountingFiscalBoundary FiscalBoundaryEditorTestsStored(ORVDocument* document)
{
    auto context = document->accountingContext();
    std::optional<ORVCAccountingFiscalBoundary> boundary;
    context->performBlockAndWait([&] { boundary = ORVAccountingContextUIState::fiscalBoundary(*context); });
    return *boundary;
}

// The sheet need not be there when the command returns, so events are processed until it is found.
// If the wait ends without one the result is null, which callers assert against before using it.
QDialog* FiscalBoundaryEditorTestsSheet(QWidget* window)
{
    QDialog* sheet = nullptr;
    processEventsUntil([&] {
        sheet = window->findChild<QDialog*>(QStringLiteral("ORVDocumentFiscalBoundaryEditorSheet"));
        return sheet != nullptr;
    });
    return sheet;
}

} // namespace

TEST(FiscalBoundaryEditorTests, DaysFollowTheMonthAsTheBoundaryCountsThem)
{
    // One choice and what must hold after it. The day is read only when month is 0; offered is the
    // number of days in the popup, and selectedDay the day that must then be chosen.
    struct Step {
        int month; // 0: choose a day instead
        int day;
        int offered;
        int selectedDay;
    };
    struct Case {
        const char* name;
        // Only sets the date given to the editor, 1 June of that year. With 2028 it shows that a
        // leap year still offers 28 days in February.
        int year;
        ORVFiscalYearStart start;
        QList<Step> steps;
    };
    // The steps of a case share one editor, so each starts from the day the last one left. From 30
    // April, June keeps day 30 and February then cuts it to 28; day 17 fits both March and
    // December and stays.
    const Case cases[] = {
        {"31 January, then February", 2026, ORVFiscalYearStart::make(1, 31), {{2, 0, 28, 28}}},
        {"31 January, then February in a leap year", 2028, ORVFiscalYearStart::make(1, 31), {{2, 0, 28, 28}}},
        {"30 April, then June, then February", 2026, ORVFiscalYearStart::make(4, 30), {{6, 0, 30, 30}, {2, 0, 28, 28}}},
        {"a day chosen, then a longer month", 2026, ORVFiscalYearStart::make(3, 1), {{0, 17, 31, 17}, {12, 0, 31, 17}}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // The calendar is fixed to UTC and US English, so the expected name "January" does not
        // hang on the machine's settings.
        ORVDocumentFiscalBoundaryEditorViewController editor(item.start, orv::Calendar(QStringLiteral("UTC"), QStringLiteral("en_US")),
                                                             FiscalBoundaryEditorTestsDay(item.year, 6, 1));
        editor.view();
        EXPECT_EQ(editor.monthsPopup()->count(), 12);
        EXPECT_EQ(editor.monthsPopup()->itemText(0), QStringLiteral("January"));
        EXPECT_EQ(editor.monthsPopup()->currentIndex(), static_cast<int>(item.start.month) - 1);
        for (const Step& step : item.steps) {
            if (step.month) {
                editor.monthPopUpChanged(step.month - 1);
                EXPECT_EQ(editor.fiscalYearStart().month, static_cast<unsigned>(step.month));
            } else {
                // The popup is moved before its handler is called, as a user's choice would do,
                // because its index is checked below. Day 17 is index 16.
                editor.daysPopup()->setCurrentIndex(step.day - 1);
                editor.daysPopUpChanged(step.day - 1);
            }
            EXPECT_EQ(editor.daysPopup()->count(), step.offered);
            // Checks the last entry as well as the count, so the numbering must agree with it:
            // with 28 offered, index 27 reads "28".
            EXPECT_EQ(editor.daysPopup()->itemText(step.offered - 1), QString::number(step.offered));
            EXPECT_EQ(editor.daysPopup()->currentIndex(), step.selectedDay - 1);
            EXPECT_EQ(editor.fiscalYearStart().day, static_cast<unsigned>(step.selectedDay));
        }
    }
}

TEST(FiscalBoundaryEditorTests, DoneWritesAtOnceAndCancelWritesNothing)
{
    AppHarness shell;
    orv::Error error;
    ORVDocument* document = shell.controller().openUntitledDocumentAndDisplay(true, &error);
    ASSERT_TRUE(document);
    auto* window = AppHarness::mainWindowController(document);
    EXPECT_EQ(FiscalBoundaryEditorTestsStored(document), ORVCAccountingFiscalBoundary(1, 1)) << "no boundary reads as January 1";

    // Cancel, after choosing.
    ASSERT_TRUE(AppHarness::send(document, ORVShellActions::editFiscalBoundary));
    QDialog* sheet = FiscalBoundaryEditorTestsSheet(window->window());
    ASSERT_TRUE(sheet);
    auto* editor = sheet->findChild<ORVDocumentFiscalBoundaryEditorViewController*>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->monthsPopup()->currentIndex(), 0);
    EXPECT_EQ(editor->daysPopup()->currentIndex(), 0);
    // Chooses 15 July, which differs from the stored 1 January, so a write made by Cancel would
    // show in the check below.
    editor->monthPopUpChanged(6);
    editor->daysPopUpChanged(14);
    writePicture(sheet, QStringLiteral("fiscal-boundary-editor"));
    editor->cancel();
    EXPECT_EQ(FiscalBoundaryEditorTestsStored(document), ORVCAccountingFiscalBoundary(1, 1));
    // Carries out pending deferred deletions now. Without this a closed sheet still waiting to be
    // deleted could be found, both by the next check and by the search after the command is sent
    // again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window->window()->findChild<QDialog*>(QStringLiteral("ORVDocumentFiscalBoundaryEditorSheet"))) << "the sheet went";

    // Done.
    ASSERT_TRUE(AppHarness::send(document, ORVShellActions::editFiscalBoundary));
    sheet = FiscalBoundaryEditorTestsSheet(window->window());
    ASSERT_TRUE(sheet);
    editor = sheet->findChild<ORVDocumentFiscalBoundaryEditorViewController*>();
    // The same choice as before Cancel, so that only the way of ending the sheet differs.
    editor->monthPopUpChanged(6);
    editor->daysPopUpChanged(14);
    editor->done();
    EXPECT_EQ(FiscalBoundaryEditorTestsStored(document), ORVCAccountingFiscalBoundary(7, 15));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window->window()->findChild<QDialog*>(QStringLiteral("ORVDocumentFiscalBoundaryEditorSheet"))) << "the sheet went";

    // Opened again, it shows what was written.
    ASSERT_TRUE(AppHarness::send(document, ORVShellActions::editFiscalBoundary));
    sheet = FiscalBoundaryEditorTestsSheet(window->window());
    ASSERT_TRUE(sheet);
    editor = sheet->findChild<ORVDocumentFiscalBoundaryEditorViewController*>();
    // A new editor has to start from the stored 15 July, not from the default of 1 January.
    EXPECT_EQ(editor->monthsPopup()->currentIndex(), 6);
    EXPECT_EQ(editor->daysPopup()->currentIndex(), 14);
    editor->cancel();
}

TEST(FiscalBoundaryEditorTests, AFailingWriteIsShownAndTheSheetStays)
{
    AppHarness shell;
    orv::Error error;
    ORVDocument* document = shell.controller().openUntitledDocumentAndDisplay(true, &error);
    ASSERT_TRUE(document);
    auto* window = AppHarness::mainWindowController(document);
    ASSERT_TRUE(AppHarness::send(document, ORVShellActions::editFiscalBoundary));
    QDialog* sheet = FiscalBoundaryEditorTestsSheet(window->window());
    ASSERT_TRUE(sheet);
    auto* editor = sheet->findChild<ORVDocumentFiscalBoundaryEditorViewController*>();
    // Stands in for the real write: it fills in the error and reports failure without touching the
    // document. This tests what the editor does with a failure, apart from how the store fails.
    editor->setCommitter([](const ORVFiscalYearStart&, orv::Error* failure) {
        *failure = orv::Error::make(orv::NSCocoaErrorDomain, 513, QStringLiteral("The disk is read-only."));
        return false;
    });
    editor->monthPopUpChanged(3);
    // Counted beforehand so that exactly one new error is required, whatever the presenter already
    // holds.
    const qsizetype errorsBefore = shell.presenter->errors.size();
    editor->done();
    ASSERT_EQ(shell.presenter->errors.size(), errorsBefore + 1);
    // The message is the editor's own sentence followed by the description of the error that the
    // committer filled in.
    EXPECT_EQ(shell.presenter->errors.last(), QStringLiteral("The fiscal year could not be changed. The disk is read-only."));
    EXPECT_TRUE(window->window()->findChild<QDialog*>(QStringLiteral("ORVDocumentFiscalBoundaryEditorSheet"))) << "the sheet stays";
    EXPECT_EQ(FiscalBoundaryEditorTestsStored(document), ORVCAccountingFiscalBoundary(1, 1));
    // The failure left the sheet open, so the test ends it itself.
    editor->cancel();
}

// Done writes through the document's write bracket: a store that cannot write the document's
// attributes names its reason under the sheet's message, the sheet stays, nothing waits staged for
// a later commit, and the next Done writes.
TEST(FiscalBoundaryEditorTests, AWriteTheStoreRefusesIsShownWithItsReason)
{
    AppHarness shell;
    orv::Error error;
    ORVDocument* document = shell.controller().openUntitledDocumentAndDisplay(true, &error);
    ASSERT_TRUE(document);
    auto* window = AppHarness::mainWindowController(document);
    ASSERT_TRUE(AppHarness::send(document, ORVShellActions::editFiscalBoundary));
    QDialog* sheet = FiscalBoundaryEditorTestsSheet(window->window());
    ASSERT_TRUE(sheet);
    auto* editor = sheet->findChild<ORVDocumentFiscalBoundaryEditorViewController*>();
    ASSERT_TRUE(editor);
    editor->monthPopUpChanged(3);
    {
        // The refusal is confined to this block, so the second Done further down meets a store
        // that can write again.
        AttributesRefusal refusal(*document);
        // Without this check, a refusal that never took hold would look like a fault in the
        // editor.
        ASSERT_TRUE(refusal.planted());
        editor->done();
        // Asserted, not just expected, because last() must not be called on an empty list.
        ASSERT_FALSE(shell.presenter->errors.isEmpty());
        const QString shown = shell.presenter->errors.last();
        // The reason is matched by its opening sentence and the name of the refused file, not word
        // for word.
        EXPECT_TRUE(shown.startsWith(QStringLiteral("The fiscal year could not be changed. ")) && shown.contains(refusal.fileName()))
            << shown.toStdString();
    }
    EXPECT_TRUE(window->window()->findChild<QDialog*>(QStringLiteral("ORVDocumentFiscalBoundaryEditorSheet"))) << "the sheet stays";
    EXPECT_TRUE(document->accountingEngine()->mainQueueContext()->storeAttributes().isEmpty()) << "nothing waits staged";
    EXPECT_EQ(FiscalBoundaryEditorTestsStored(document), ORVCAccountingFiscalBoundary(1, 1));
    // Nothing is chosen again: the sheet that stayed still holds April (index 3) and day 1, and
    // this is what gets written.
    editor->done();
    EXPECT_EQ(FiscalBoundaryEditorTestsStored(document), ORVCAccountingFiscalBoundary(4, 1));
}

TEST(FiscalBoundaryEditorTests, TheCommandIsOffWhileTheDocumentIsLocked)
{
    AppHarness shell;
    const QUrl url = makeLockedPackage(shell.folder.path(), QStringLiteral("Locked"), {QStringLiteral("Checking")}, QStringLiteral("pw"));
    orv::Error error;
    ORVDocument* document = shell.controller().openDocumentWithoutAlerts(url, true, &error);
    ASSERT_TRUE(document);
    // Makes sure the document really is locked, as the refusals below would otherwise prove
    // nothing about the lock.
    ASSERT_TRUE(document->requiresPasscode());
    // The command is only validated, not sent. The two after it show that the lock turns off other
    // document commands too, not just this editor.
    EXPECT_FALSE(AppHarness::validate(document, ORVShellActions::editFiscalBoundary));
    EXPECT_FALSE(AppHarness::validate(document, ORVShellActions::editDocumentPasscode));
    EXPECT_FALSE(AppHarness::validate(document, ORVShellActions::toggleCalculatorToolbarItem));
}
