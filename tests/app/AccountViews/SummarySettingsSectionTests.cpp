// The settings of a bank summary on its page: the period buttons open one picker each, a choice is
// stored for the account and the page recomputes; the spending popover leaves categories out and
// is stored when it closes, changed or not; a failed save is shown; pictures of each popover.
#include "AccountViews/Controllers/ORVPrimaryAccountViewControllerCashSummarySection.h"
#include "AccountViews/Controllers/ORVSpendingSummaryConfigurationViewController.h"
#include "app/AccountViews/AccountPageTestWindow.h"
#include "app/Support/AppTestLayoutScrolling.h"

#include "Reports/ORVReportsModule.h"
#include "Reports/Public/ORVReportItemsPickerViewController.h"
#include "Shell/Public/ORVPersistedReportSettings.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"

#include <QListWidget>
#include <gtest/gtest.h>

namespace {

using accountpagetest::PageWindow;

// Drives the settings of one account's summary from button to stored document and back.
// SettingsPage books a salary and a grocery purchase, shows the checking account's page and waits
// for its first run; the tests then open a popover, choose something and wait for the next run.
// Results are read on two sides: the aspect's texts, periods and bars for what the page shows, and
// stored() for what the document keeps. open() has to succeed before waitForRun, text or button
// are used, because it sets the aspect pointer they dereference.
struct SettingsPage {
    PageWindow fixture;
    ORVPrimaryAccountViewControllerCashSummaryAspect* aspect = nullptr;

    // The checking account's summary once its first run has finished.
    bool open()
    {
        auto& b = fixture.book;
        b.book(b.checking, b.salary, "2400", reporttest::day(3, 5), QStringLiteral("Pay"));
        b.book(b.checking, b.groceries, "-95", reporttest::day(3, 12), QStringLiteral("Market"));
        if (!b.save())
            return false;
        ORVApplicationEnvironment environment;
        ORVReportsModule::registerModule(environment);
        ORVPrimaryAccountViewControllerCashSummaryAspect::registerColors();
        fixture.window->window()->resize(900, 860); // the screen holds it; the page scrolls
        if (!fixture.show(fixture.itemFor(b.checking)))
            return false;
        fixture.page->showSummaryAspect();
        aspect = dynamic_cast<ORVPrimaryAccountViewControllerCashSummaryAspect*>(fixture.page->currentAspect());
        if (!aspect)
            return false;
        fixture.refreshNow();
        // With 0 the wait is met by the first finished run, whether showing the aspect or the
        // explicit refresh started it.
        return waitForRun(0);
    }
    // Waits until the aspect has finished more runs than the given count and the window has no
    // operation pending. Callers read finishedRuns() before the action that starts a run: with 3
    // read beforehand, the wait ends at 4 or later. A count read after the action could already
    // include that run, and the wait would then be for one that is not coming.
    bool waitForRun(int after)
    {
        const bool done =
            apptest::processEventsUntil([&] { return aspect->finishedRuns() > after && fixture.window->pendingOperations() == 0; });
        EXPECT_TRUE(apptest::waitForPostedEvents());
        // The layout pass sits between two drains of posted events: the first lets the finished
        // run's updates arrive, the second what the pass itself has posted. Without a layout root
        // the pass is skipped.
        if (fixture.page->layoutRootView())
            fixture.page->layoutRootView()->updatePrimitiveLayoutIfNeeded();
        EXPECT_TRUE(apptest::waitForPostedEvents());
        return done;
    }
    // The account's stored settings as a new reader of the document sees them.
    std::shared_ptr<ORVAccountAspectSettings> stored()
    {
        std::shared_ptr<ORVAccountAspectSettings> settings;
        fixture.book.perform([&] {
            // With false as the second argument an account without settings gives null instead of
            // new empty ones. The checks that nothing has been written yet rely on that.
            settings = ORVAccountingContextUIState::persistedReportSettings(*fixture.book.context)
                           ->accountSettingsForAccountID(fixture.book.checkingID, false);
        });
        return settings;
    }
    QString text(const QString& key) const { return aspect->accountData()->valueForKey(key).toString(); }
    // The summary's button, scrolled into view: a row has its controls while it is on screen.
    QWidget* button(const char* identifier) const
    {
        const QString name = QString::fromLatin1(identifier);
        if (const auto summary = aspect->aspectPrimitive())
            apptest::scrollPrimitiveIntoView(summary->primitiveWithIdentifier(name));
        return aspect->buttonWidget(name);
    }
    void picture(const QString& name)
    {
        EXPECT_TRUE(apptest::waitForPostedEvents());
        EXPECT_FALSE(apptest::renderWidget(fixture.window->window(), QStringLiteral("AccountViews/%1").arg(name)).picture.isEmpty());
    }
};

TEST(SummarySettingsAspectTests, APeriodChosenInThePickerIsStoredForTheAccountAndRecomputed)
{
    SettingsPage page;
    ASSERT_TRUE(page.open());
    EXPECT_EQ(page.text(QStringLiteral("tagsPeriod")), QStringLiteral("one month")) << "no settings: one month";
    EXPECT_EQ(page.text(QStringLiteral("remindersPeriod")), QStringLiteral("one month"));
    EXPECT_FALSE(page.stored()) << "restoring writes nothing";

    QWidget* tagsButton = page.button("tags-configure");
    ASSERT_TRUE(tagsButton && tagsButton->isVisible());
    page.aspect->configureTagSpending(tagsButton);
    // A QPointer turns null when the popover is deleted, so the check below accepts both ways of
    // replacing it: deleted, or still there but no longer shown.
    QPointer<ORVMPopover> first = page.aspect->tagsConfigurationPopover();
    page.aspect->configureTagSpending(tagsButton);
    ASSERT_TRUE(page.aspect->tagsConfigurationPopover());
    EXPECT_TRUE(page.aspect->tagsConfigurationPopover()->isShown());
    EXPECT_TRUE(!first || !first->isShown()) << "opened twice: one popover on screen";
    auto* picker = page.aspect->periodPicker(page.aspect->tagsConfigurationPopover());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->pickerTitle(), QStringLiteral("Timeframe"));
    EXPECT_EQ(picker->itemTitles().size(), 5);
    page.picture(QStringLiteral("summary-settings-tags-popover"));

    const int runs = page.aspect->finishedRuns();
    // Changing the current row is itself the choice: it stores the rule, closes the popover and
    // starts a run, with no confirming click.
    picker->listWidget()->setCurrentRow(1); // "2 Weeks"
    ASSERT_TRUE(page.waitForRun(runs));
    EXPECT_FALSE(page.aspect->tagsConfigurationPopover()) << "a choice closes the popover";
    const auto stored = page.stored();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->tagsRecurrenceRule(), ORVFDateRecurrenceRule(orv::CalendarUnitWeekOfYear, 2));
    EXPECT_EQ(page.aspect->periods().tagsRule, ORVFDateRecurrenceRule(orv::CalendarUnitWeekOfYear, 2));
    EXPECT_EQ(page.text(QStringLiteral("tagsPeriod")), QStringLiteral("two weeks"));

    // The reminders picker: "Year" reaches the stored settings; the tags period stays.
    QWidget* remindersButton = page.button("reminders-configure");
    ASSERT_TRUE(remindersButton);
    page.aspect->configureUpcomingReminders(remindersButton);
    ASSERT_TRUE(page.aspect->remindersPopover());
    page.picture(QStringLiteral("summary-settings-reminders-popover"));
    const int before = page.aspect->finishedRuns();
    page.aspect->periodPicker(page.aspect->remindersPopover())->listWidget()->setCurrentRow(4);
    ASSERT_TRUE(page.waitForRun(before));
    EXPECT_EQ(page.stored()->remindersRecurrenceRule(), ORVFDateRecurrenceRule(orv::CalendarUnitYear, 1));
    EXPECT_EQ(page.stored()->tagsRecurrenceRule(), ORVFDateRecurrenceRule(orv::CalendarUnitWeekOfYear, 2));
    EXPECT_EQ(page.text(QStringLiteral("remindersPeriod")), QStringLiteral("one year"));
}

TEST(SummarySettingsAspectTests, TheSpendingPopoverLeavesCategoriesOutAndIsStoredWhenItCloses)
{
    SettingsPage page;
    ASSERT_TRUE(page.open());
    // Groceries is the one expense category with a booking, so the chart starts with one bar. The
    // same count falls to 0 once Groceries is left out further down.
    ASSERT_EQ(page.aspect->answers().numberOfBars(ORVPrimaryAccountSpendingChart::Categories), 1);

    // Closed unchanged: the settings are still written and the page recomputes.
    QWidget* spendingButton = page.button("spending-configure");
    ASSERT_TRUE(spendingButton);
    page.aspect->configureSpending(spendingButton);
    ASSERT_TRUE(page.aspect->spendingConfigurationController());
    page.picture(QStringLiteral("summary-settings-spending-popover"));
    int runs = page.aspect->finishedRuns();
    page.aspect->spendingConfigurationPopover()->performClose();
    ASSERT_TRUE(page.waitForRun(runs));
    ASSERT_TRUE(page.stored()) << "written though nothing changed";
    // Closing without a change stores one month as a real rule. Before that the account had no
    // settings at all and one month was merely the default shown.
    EXPECT_EQ(page.stored()->spendingRecurrenceRule(), ORVPrimaryAccountSummaryPeriods::oneMonth());
    EXPECT_TRUE(page.stored()->excludedSpendingDestinationAccountIDs().isEmpty());

    // Groceries checked: left out of the spending list from the next run on.
    page.aspect->configureSpending(spendingButton);
    // Fetched after the second opening instead of kept from the first, whose popover has been
    // closed in the meantime.
    auto* controller = page.aspect->spendingConfigurationController();
    ASSERT_TRUE(controller);
    const auto& rows = controller->accountSummaries();
    // The row is found by account ID, so the test does not depend on the order of the categories.
    // Its offset is then used as the list widget's row, which needs both to be in the same order.
    const auto groceries =
        std::find_if(rows.begin(), rows.end(), [&](const auto& row) { return row.accountID == page.fixture.book.groceriesID; });
    ASSERT_NE(groceries, rows.end());
    controller->listWidget()->item(int(groceries - rows.begin()))->setCheckState(Qt::Checked);
    controller->dateIntervalChanged(3);
    // The checked row and the quarter (choice 3) wait in the controller until the popover closes.
    // The count is therefore read after both changes and before the close, which is what saves
    // them and starts the run.
    runs = page.aspect->finishedRuns();
    page.aspect->spendingConfigurationPopover()->performClose();
    ASSERT_TRUE(page.waitForRun(runs));
    EXPECT_EQ(page.stored()->excludedSpendingDestinationAccountIDs(), QStringList{page.fixture.book.groceriesID});
    EXPECT_EQ(page.stored()->spendingRecurrenceRule(), ORVFDateRecurrenceRule(orv::CalendarUnitQuarter, 1));
    EXPECT_EQ(page.aspect->answers().numberOfBars(ORVPrimaryAccountSpendingChart::Categories), 0);
    EXPECT_EQ(page.text(QStringLiteral("spendingPeriod")), QStringLiteral("one quarter, 1 excluded category"));
    page.picture(QStringLiteral("summary-settings-after"));
}

TEST(SummarySettingsAspectTests, AFailedSaveIsShownAndWhatIsStoredStays)
{
    SettingsPage page;
    ASSERT_TRUE(page.open());
    auto& b = page.fixture.book;
    // The bytes are committed after open(), so the page has already restored its defaults and the
    // choice below meets the unreadable settings when it saves. Row 4 would have been one year;
    // none of it is kept, and the text ends at one month again.
    b.perform([&] {
        b.context->addStoreAttributes({{ORVPersistedReportSettingsDataKey, QByteArray("written by something else")}});
        ASSERT_TRUE(b.context->commitStoreAttributes());
    });
    page.aspect->configureTagSpending(page.button("tags-configure"));
    ASSERT_TRUE(page.aspect->tagsConfigurationPopover());
    const int runs = page.aspect->finishedRuns();
    page.aspect->periodPicker(page.aspect->tagsConfigurationPopover())->listWidget()->setCurrentRow(4);
    ASSERT_TRUE(page.waitForRun(runs)) << "the page recomputes after a failed save too";
    ASSERT_EQ(page.fixture.services.presenter->errors.size(), 1);
    EXPECT_TRUE(page.fixture.services.presenter->errors.first().contains(QStringLiteral("could not be read")));
    b.perform([&] {
        EXPECT_EQ(b.context->fetchStoreAttributes().value(ORVPersistedReportSettingsDataKey).toByteArray(),
                  QByteArray("written by something else"));
    });
    EXPECT_EQ(page.text(QStringLiteral("tagsPeriod")), QStringLiteral("one month")) << "the refresh restores what is stored";
}

} // namespace
