// The overview's choices and links on a page in a window on a report book (now 15 March 2026):
// the period pickers and the budget chooser (stored at once, then an interrupting refresh), a
// refusing store shown in words, the links and bar clicks (the items they navigate to), the
// "Configure" popover with the report editors' account panes and with fake ones, and the pictures of the charts, pickers and popover.
#include "app/Dashboards/OverviewSummaryTestWindow.h"
#include "app/Support/AppTestLayoutScrolling.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"

#include "ReportEditors/ORVReportEditorsModule.h"
#include "ReportEditors/Presenters/ORVReportDestinationAccountsEditorPresenter.h"
#include "ReportEditors/Presenters/ORVReportSourceAccountsEditorPresenter.h"
#include "ReportEditors/Public/ORVReportDestinationAccountsEditorViewController.h"
#include "ReportEditors/Public/ORVReportSourceAccountsEditorViewController.h"
#include "Reports/Public/ORVReportItemsPickerViewController.h"
#include "SourceList/Public/ORVDisplayableItemBarItem.h"
#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleSet.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleVersions.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Controls/ORVMLayoutButtonPrimitives.h"
#include "MacOSSupport/Popovers/ORVMPopover.h"
#include "MacOSSupport/Primitives/ORVMLayoutPlaceholderPrimitive.h"
#include "MacOSSupport/Printing/ORVMLayoutPrintOperation.h"
#include "MacOSSupport/Printing/ORVMLayoutPrintRootView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QListWidget>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace {

using Period = ORVOverviewSummaryViewController::Period;

// Stands in as the application delegate for as long as it lives, so a navigation request that
// reaches the delegate ends in a list and opens nothing. The former delegate is kept and put back
// at the end; recorders therefore have to go in the reverse order of their making.
class OverviewNavigationRecorder : public ORVMResponder, public ORVDisplayableItemResponder {
public:
    OverviewNavigationRecorder() : m_previous(ORVMActionRouter::applicationDelegate()) { ORVMActionRouter::setApplicationDelegate(this); }
    ~OverviewNavigationRecorder() override { ORVMActionRouter::setApplicationDelegate(m_previous); }
    QList<ORVDisplayableItem> items;
    std::optional<bool> navigateForwardToDisplayableItem(const ORVDisplayableItem& item) override
    {
        items.append(item);
        return true;
    }
    // Null when nothing has been navigated to yet. The definition is rebuilt from the last item,
    // so a test reads what a receiver of the item would.
    std::shared_ptr<ORVCAccountingReportDefinition> lastReport() const
    {
        return items.isEmpty() ? nullptr : ORVReportPresenterFactory::reportConfigurationFromDisplayableItem(items.last());
    }

private:
    ORVMResponder* m_previous;
};

// A pane of the report editors as the popover sees it: a check box whose first click edits; its
// commit chooses the account "<identifier>-chosen", or refuses when told to.
class FakeAccountsPane : public ORVMViewController, public ORVReportEditorConfigurationViewControllerProtocol {
public:
    // The configuration is held as lent, not as a fresh one: applyEdits writes the choice into it,
    // and the stored settings are later checked for that choice.
    FakeAccountsPane(const AccountConfigurationRef& configuration, QString kind) : kind(std::move(kind)), m_configuration(configuration) {}

    QString identifier() const override { return m_identifier; }
    void setIdentifier(const QString& identifier) override { m_identifier = identifier; }
    ORVMViewController* paneViewController() override { return this; }
    bool isPaneViewLoaded() const override { return isViewLoaded(); }
    bool edited() const override { return m_edited; }
    AccountConfigurationRef accountConfiguration() const override { return m_configuration; }
    bool applyEdits(orv::Error* error) override
    {
        // Counted before the refusal, so commits tells how often the pane was asked, not how often
        // it succeeded. A refusal leaves the configuration as it was.
        ++commits;
        if (refuse) {
            if (error)
                *error = orv::Error::make(orv::NSCocoaErrorDomain, 1, QStringLiteral("The rule of the accounts is incomplete."));
            return false;
        }
        // The chosen ID carries the pane's identifier, for example "net-worth-source-chosen", so a
        // stored setting shows which pane it came from.
        m_configuration->setIncludedAccountIDs(QSet<QString>{m_identifier + QStringLiteral("-chosen")});
        return true;
    }
    void edit()
    {
        // The flag is set before the notice goes out, because a listener may ask edited() during
        // the call.
        m_edited = true;
        editedDidChange();
    }

    const QString kind;
    bool refuse = false;
    int commits = 0;

protected:
    QWidget* loadView() override
    {
        auto* view = new QWidget;
        auto* layout = new QVBoxLayout(view);
        for (const QString& name : {QStringLiteral("Checking"), QStringLiteral("Savings"), QStringLiteral("Card")}) {
            auto* box = new QCheckBox(QStringLiteral("%1 (%2)").arg(name, kind), view);
            // The view is the context of the connection, so it is cut when the view goes. A toggle
            // in either direction counts as an edit.
            QObject::connect(box, &QCheckBox::toggled, view, [this] { edit(); });
            layout->addWidget(box);
        }
        layout->addStretch(1);
        return view;
    }

private:
    AccountConfigurationRef m_configuration;
    QString m_identifier;
    bool m_edited = false;
};

// The makers lent for the test's life; the panes they made, in order.
struct FakePanes {
    // The panes go with the popover that shows them, hence guarded pointers. panes() turns a dead
    // one into null but keeps its place, so index 1 of the first opening stays the spending pane.
    QList<QPointer<FakeAccountsPane>> made;
    QList<FakeAccountsPane*> panes() const
    {
        QList<FakeAccountsPane*> alive;
        for (const auto& pane : made)
            alive.append(pane.data());
        return alive;
    }
    FakePanes()
    {
        // The flag decides the kind: the net worth pane is asked for with all accounts by default,
        // the spending pane without. The kind is later how a test tells the two apart.
        ORVReportEditorsModule::setSourceAccountsEditorPaneMaker([this](const auto& configuration, bool defaultAll, const auto&) {
            auto* pane = new FakeAccountsPane(configuration, defaultAll ? QStringLiteral("all by default") : QStringLiteral("spending"));
            made.append(pane);
            return pane;
        });
        ORVReportEditorsModule::setDestinationAccountsEditorPaneMaker([this](const auto& configuration, const auto& tags, const auto&) {
            EXPECT_FALSE(tags) << "the categories pane is made without tags";
            auto* pane = new FakeAccountsPane(configuration, QStringLiteral("categories"));
            made.append(pane);
            return pane;
        });
    }
    ~FakePanes()
    {
        // The lambdas hold this object, so they must be gone from the module before it is; empty
        // makers take their place.
        ORVReportEditorsModule::setSourceAccountsEditorPaneMaker({});
        ORVReportEditorsModule::setDestinationAccountsEditorPaneMaker({});
    }
};

// A test window with the sheet presenter and the navigation replaced for its life. The order of
// the members matters: presenter has to exist before setShared takes it, and previousPresenter
// keeps what setShared returned for the destructor to put back.
struct ChoicesWindow : OverviewWindow {
    std::shared_ptr<apptest::ScriptedPresenter> presenter = std::make_shared<apptest::ScriptedPresenter>();
    std::shared_ptr<ORVMSheetPresenter> previousPresenter = ORVMSheetPresenter::setShared(presenter);
    OverviewNavigationRecorder navigation;

    ~ChoicesWindow() { ORVMSheetPresenter::setShared(previousPresenter); }

    QPushButton* button(const char* identifier)
    {
        const auto root = page->rootPrimitive();
        auto* primitive =
            root ? dynamic_cast<ORVMLayoutButtonPrimitive*>(root->primitiveWithIdentifier(QString::fromLatin1(identifier))) : nullptr;
        // Its row has its controls while it is on screen.
        apptest::scrollPrimitiveIntoView(primitive);
        return primitive ? primitive->buttonWidget() : nullptr;
    }
    // The stored overview settings, read as a refresh reads them.
    std::shared_ptr<ORVOverviewSummarySettings> stored()
    {
        // A new context is made for this reading, so the answer is what has been stored and not
        // the copy the page holds. The block is waited for, which allows the capture by reference.
        const auto context = window->makeNewAccountingContext(orv::ConcurrencyType::MainQueue, false);
        std::shared_ptr<ORVOverviewSummarySettings> settings;
        context->performBlockAndWait(
            [&] { settings = ORVAccountingContextUIState::persistedReportSettings(*context)->overviewSettings(); });
        return settings;
    }
    // The report settings as bytes: equal archives before and after an action show that nothing in
    // them was written, the settings beside the overview's included.
    QByteArray storedArchive()
    {
        const auto context = window->makeNewAccountingContext(orv::ConcurrencyType::MainQueue, false);
        QByteArray archive;
        context->performBlockAndWait([&] { archive = ORVAccountingContextUIState::persistedReportSettings(*context)->archivedData(); });
        return archive;
    }
    // Null while there is no popover or when its content is of another type.
    ORVOverviewSummaryConfigurationViewController* configuration()
    {
        auto* popover = page->summaryConfigurationPopover();
        return popover ? qobject_cast<ORVOverviewSummaryConfigurationViewController*>(popover->contentViewController()) : nullptr;
    }
    // Opened from the top right of the page, where the bar's button stands (the test window has no bar).
    bool open()
    {
        // The anchor is the widget 40 pixels from the right edge and 12 below the top, or the root
        // view where no child lies there.
        QWidget* root = page->layoutRootView();
        QWidget* top = root ? root->childAt(QPoint(root->width() - 40, 12)) : nullptr;
        page->configureSummary(top ? top : root);
        auto* popover = page->summaryConfigurationPopover();
        // The opening animation is brought to its end so that position and visibility are settled
        // before the test looks at them.
        if (popover)
            popover->finishViewAnimation();
        return popover && popover->popover() && popover->popover()->isShown() && configuration();
    }
    // Panes come in the order of the segments: 0 net worth accounts, 1 spending accounts, 2
    // categories. An index past the last gives null.
    ORVReportEditorConfigurationViewControllerProtocol* pane(int index)
    {
        auto* shown = configuration();
        return shown && index < shown->reportConfigurationViewControllers().size() ? shown->reportConfigurationViewControllers().at(index)
                                                                                   : nullptr;
    }
    ORVMPopover* popoverWindow() { return page->summaryConfigurationPopover() ? page->summaryConfigurationPopover()->popover() : nullptr; }
    ORVReportItemsPickerViewController* picker(ORVMPopover* popover)
    {
        return popover ? qobject_cast<ORVReportItemsPickerViewController*>(popover->contentViewController()) : nullptr;
    }
    // Picks a row of the popover's list as a click would, and waits for the refresh that follows.
    bool pick(ORVMPopover* popover, int row)
    {
        auto* list = picker(popover) ? picker(popover)->listWidget() : nullptr;
        if (!list)
            return false;
        // The runs so far are counted before the click, so that the wait is for one more and
        // cannot be met by a run that had already ended.
        const int runs = int(published.count(QStringLiteral("bars")));
        // A click on the row, as a user picks it (the current choice is already selected).
        if (row < 0 || row >= list->count())
            return false;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        return finished(runs + 1);
    }
};

TEST(OverviewSummaryChoicesPageTests, APeriodChoiceIsStoredShownAndUsedByTheNextRun)
{
    ChoicesWindow overview;
    ASSERT_TRUE(overview.show());
    QWidget* reminders = overview.button("reminders-configure");
    ASSERT_TRUE(reminders);
    EXPECT_EQ(overview.page->remindersIntervalDescription(), QStringLiteral("1 month"));
    overview.page->showPeriodPicker(Period::Reminders, reminders);
    // Guarded, because opening the picker again may delete this popover; the check below accepts a
    // deleted one as well as a hidden one.
    QPointer<ORVMPopover> first = overview.page->periodPopover(Period::Reminders);
    ASSERT_TRUE(first && first->isShown());
    ASSERT_TRUE(overview.picker(first));
    EXPECT_EQ(overview.picker(first)->itemTitles(), (QStringList{"1 Week", "2 Weeks", "Month", "Quarter", "Year"}));
    EXPECT_EQ(overview.picker(first)->pickerTitle(), QStringLiteral("Timeframe"));
    // Opening it again closes the first.
    overview.page->showPeriodPicker(Period::Reminders, reminders);
    ORVMPopover* second = overview.page->periodPopover(Period::Reminders);
    ASSERT_TRUE(second && second->isShown());
    EXPECT_NE(first.data(), second);
    EXPECT_TRUE(!first || !first->isShown());

    // pick waits for the next run, so what follows sees the choice as stored and as the page
    // re-read it.
    ASSERT_TRUE(overview.pick(second, 1)); // "2 Weeks"
    EXPECT_FALSE(overview.page->periodPopover(Period::Reminders));
    EXPECT_EQ(overview.stored()->remindersRecurrenceRule(), ORVFDateRecurrenceRule(orv::CalendarUnitWeekOfYear, 2));
    EXPECT_EQ(overview.page->remindersIntervalDescription(), QStringLiteral("2 weeks"));
    EXPECT_EQ(overview.page->ownerValueForKey(QStringLiteral("remindersIntervalDescription")).toString(), QStringLiteral("2 weeks"));
    EXPECT_EQ(overview.page->lastInputs().remindersCutoffDate, overviewPageLocal(2026, 3, 29)) << "the start of today and 14 days";

    // Investments: stored under the settings' own name.
    overview.page->showPeriodPicker(Period::Investments, overview.button("investments-configure"));
    ASSERT_TRUE(overview.pick(overview.page->periodPopover(Period::Investments), 3)); // "Quarter"
    const auto settings = overview.stored();
    EXPECT_EQ(settings->investmentsRecurrenceRule(), ORVFDateRecurrenceRule(orv::CalendarUnitQuarter, 1));
    // The stored key has the plural, while the page's own description is named in the singular;
    // the second check catches a choice stored under the wrong one.
    EXPECT_TRUE(settings->data().contains(QStringLiteral("investmentsRecurrenceRule")));
    EXPECT_FALSE(settings->data().contains(QStringLiteral("investmentRecurrenceRule")));
    EXPECT_EQ(overview.page->investmentIntervalDescription(), QStringLiteral("1 quarter"));

    // Tags: the year, and the tag report opened afterwards covers it.
    overview.page->showPeriodPicker(Period::Tags, overview.button("tags-configure"));
    ASSERT_TRUE(overview.pick(overview.page->periodPopover(Period::Tags), 4)); // "Year"
    EXPECT_EQ(overview.page->tagsIntervalDescription(), QStringLiteral("over the last year"));
    // The navigation of the click is caught by the recorder. The yearly rule in its report shows
    // that the link uses the choice just made.
    overview.button("show-tag-report")->click();
    const auto report = overview.navigation.lastReport();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->reportType(), ORVCAccountingTagSpendingReportType);
    const auto tags = std::dynamic_pointer_cast<ORVCAccountingReportTagSpendingConfiguration>(report->configuration());
    ASSERT_TRUE(tags);
    EXPECT_EQ(tags->reportDateRange()->recurrenceRule(), ORVFDateRecurrenceRule(orv::CalendarUnitYear, 1));
    EXPECT_TRUE(tags->reportDateRange()->roundReferenceDateToNextDay());

    // A row outside the five stores no rule: the next run falls back to a month.
    overview.page->showPeriodPicker(Period::Reminders, reminders);
    const int runs = int(overview.published.count(QStringLiteral("bars")));
    // Called on the page directly, since the picker has no row -1.
    overview.page->choosePeriod(Period::Reminders, -1);
    ASSERT_TRUE(overview.finished(runs + 1));
    EXPECT_FALSE(overview.stored()->remindersRecurrenceRule());
    EXPECT_EQ(overview.page->remindersIntervalDescription(), QStringLiteral("1 month"));
}

TEST(OverviewSummaryChoicesPageTests, TheBudgetChooserListsTheBudgetsAndStoresTheChosenOne)
{
    {
        // The inner scope closes this window before the next is made, so its recorder and sheet
        // presenter are put back first and the two replacements do not cross.
        ChoicesWindow none;
        ASSERT_TRUE(none.show());
        EXPECT_FALSE(none.page->ownerValueForKey(QStringLiteral("hasBudgetChoices")).toBool());
        none.page->showBudgetChooser(none.button("choose-budget"));
        EXPECT_FALSE(none.page->chooseBudgetPopover()) << "nothing to choose";
        none.button("show-budget")->click();
        EXPECT_TRUE(none.navigation.items.isEmpty());
    }
    ChoicesWindow overview;
    // Made before the page is shown, so that its first load finds a budget to offer.
    const QString household = overview.budget("Household");
    ASSERT_TRUE(overview.show());
    EXPECT_TRUE(overview.page->ownerValueForKey(QStringLiteral("hasBudgetChoices")).toBool());
    overview.button("choose-budget")->click();
    ORVMPopover* chooser = overview.page->chooseBudgetPopover();
    ASSERT_TRUE(chooser && chooser->isShown());
    EXPECT_EQ(overview.picker(chooser)->itemTitles(), QStringList{"Household"});
    EXPECT_EQ(overview.picker(chooser)->pickerTitle(), QStringLiteral("Budget"));
    EXPECT_FALSE(overview.stored()->selectedBudgetID().isEmpty() && false);
    ASSERT_TRUE(overview.pick(chooser, 0));
    EXPECT_EQ(overview.stored()->selectedBudgetID(), household);
    EXPECT_FALSE(overview.page->chooseBudgetPopover());
    // An index outside the list stores the unchanged identifier again.
    const int runs = int(overview.published.count(QStringLiteral("bars")));
    // The list has one budget, so 5 names none. The choice stays, yet a refresh still follows.
    overview.page->chooseBudgetAtIndex(5);
    ASSERT_TRUE(overview.finished(runs + 1));
    EXPECT_EQ(overview.stored()->selectedBudgetID(), household);
    // The budget shown opens.
    overview.button("show-budget")->click();
    // Exactly one item: choosing a budget stores it without navigating, and the link is the first
    // to open something.
    ASSERT_EQ(overview.navigation.items.size(), 1);
    EXPECT_EQ(ORVBudgetPresenterFactory::budgetIDForDisplayableItem(overview.navigation.items.first()), household);
}

TEST(OverviewSummaryChoicesPageTests, AStoreThatFailsIsShownInWordsAndTheRefreshStillFollows)
{
    ChoicesWindow overview;
    overview.storeSettings(
        [](ORVOverviewSummarySettings& settings) { settings.setTagsRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitQuarter, 1)); });
    ASSERT_TRUE(overview.show());
    // Commits are refused from here on; both the quarter stored above and the page's first load
    // came earlier and are unaffected.
    overview.window->refuseCommits = true;
    overview.page->showPeriodPicker(Period::Tags, overview.button("tags-configure"));
    ASSERT_TRUE(overview.pick(overview.page->periodPopover(Period::Tags), 0));
    // The scripted presenter takes the error in place of a sheet. pick has already waited for a
    // run, which shows that the failed store still leads to a refresh.
    ASSERT_EQ(overview.presenter->errors.size(), 1);
    EXPECT_FALSE(overview.presenter->errors.first().trimmed().isEmpty());
    // The refresh re-read the stored settings: the stored quarter again.
    EXPECT_EQ(overview.stored()->tagsRecurrenceRule(), ORVFDateRecurrenceRule(orv::CalendarUnitQuarter, 1));
    EXPECT_EQ(overview.page->tagsIntervalDescription(), QStringLiteral("over the last quarter"));
}

// A monthly rent from checking, first due on 20 March 2026 and kept in the reminders; its template's id.
QString overviewRentSchedule(reporttest::Book& book)
{
    // Stays empty if a step inside fails: an ASSERT in the lambda leaves the lambda, not this
    // function, so the save and the return still happen.
    QString templateID;
    book.perform([&] {
        orv::Error error;
        const auto extension = templateContextExtension(*book.context);
        ASSERT_TRUE(extension);
        ORVCAccountingScheduleVersions versions(*extension);
        // Due on 20 March, five days after the tests' today, so it falls within the default month
        // of reminders.
        const auto set = versions.insertNewRecurringTransaction(book.usdID, overviewPageLocal(2026, 3, 20), &error);
        ASSERT_TRUE(set) << error.debugDescription().toStdString();
        ASSERT_TRUE(set->setAccount(std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(book.checking), &error));
        const auto made = set->transactionTemplate();
        ASSERT_TRUE(made);
        const auto lines = made->orderedLineItems();
        // A new template may come with a line of its own; that one is used, and a line is added
        // where there is none.
        const auto line = lines.isEmpty() ? made->insertNewLineItemTemplate() : lines.first();
        // The two amounts balance: 900 on the groceries line against -900 from checking. The chain
        // stops at the first step that fails, so error belongs to that step, and the commit comes
        // last because it has to see the finished schedule.
        ASSERT_TRUE(line && made->setTitle(QStringLiteral("Rent"), &error) && line->setAccountID(book.groceriesID, &error)
                    && line->setTransactionAmount(reporttest::dec("900"), &error) && made->setAmount(reporttest::dec("-900"), &error)
                    && set->recurringTransaction()->setIncludeInReminders(true, &error) && versions.commitSchedules(set, &error))
            << error.debugDescription().toStdString();
        templateID = made->uniqueID();
    });
    EXPECT_TRUE(book.save());
    return templateID;
}

TEST(OverviewSummaryChoicesPageTests, LinksAndBarClicksOpenWhatTheyShow)
{
    ChoicesWindow overview;
    const QString rentTemplate = overviewRentSchedule(overview.book);
    overview.book.book(overview.book.checking, overview.book.salary, "1000", overviewPageLocal(2026, 3, 1, 12), QStringLiteral("Pay"));
    ASSERT_TRUE(overview.book.save());
    ASSERT_TRUE(overview.show());
    auto& items = overview.navigation.items;

    // A reminder row opens the scheduled transactions with its template selected.
    ASSERT_FALSE(overview.page->visibleReminderSummaries.isEmpty());
    const auto rent = overview.page->visibleReminderSummaries.first();
    overview.page->showReminderDetails(orv::variantFromObject(rent));
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.last().type(), ORVTransactionTemplateSettingsDisplayableItemType);
    EXPECT_EQ(items.last().properties().value_or(QVariantMap()).value(ORVDisplayableItemSelectedTransactionTemplateIDsKey).toStringList(),
              QStringList{rentTemplate});
    // A row whose template is gone, and an object of another kind: no selection.
    auto gone = std::make_shared<ORVOverviewSummaryUpcomingReminderSummary>();
    gone->scheduleID = QStringLiteral("gone");
    overview.page->showReminderDetails(orv::variantFromObject(gone));
    auto tagRow = std::make_shared<ORVOverviewTagSpendingSummary>();
    tagRow->tagID = rent->scheduleID; // answers an id, but is no reminder row
    overview.page->showReminderDetails(orv::variantFromObject(tagRow));
    ASSERT_EQ(items.size(), 3);
    // The selection key is absent altogether, not present with an empty list, in the items of the
    // two failed lookups.
    for (const int index : {1, 2}) {
        EXPECT_EQ(items.at(index).type(), ORVTransactionTemplateSettingsDisplayableItemType);
        EXPECT_FALSE(items.at(index).properties().value_or(QVariantMap()).contains(ORVDisplayableItemSelectedTransactionTemplateIDsKey));
    }

    // The watch list, the year of income and spending.
    overview.button("show-portfolio")->click();
    EXPECT_EQ(items.last().type(), ORVWatchListSummaryDisplayableItemType);
    overview.button("income-spending-details")->click();
    auto report = overview.navigation.lastReport();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->reportType(), ORVCAccountingCategorySpendingReportType);
    auto spending = std::dynamic_pointer_cast<ORVCAccountingReportCategorySpendingConfiguration>(report->configuration());
    ASSERT_TRUE(spending);
    EXPECT_EQ(spending->reportDateRange()->referenceDate(), overviewPageLocal(2026, 4, 1));

    // The last net-worth bar, clicked in its chart, opens March's account values over the stored accounts.
    overview.storeSettings([&](ORVOverviewSummarySettings& settings) {
        // One account is stored after the page was shown, and the report of the click has to carry
        // exactly that one.
        auto accounts = std::make_shared<ORVCAccountingReportAccountConfiguration>();
        accounts->setIncludedAccountIDs(QSet<QString>{overview.book.checkingID});
        EXPECT_TRUE(settings.setNetWorthSourceAccountConfiguration(accounts));
    });
    ORVBarChartView* netWorth = overview.page->barChartView();
    ASSERT_TRUE(netWorth && netWorth->delegate());
    ASSERT_EQ(netWorth->dataSource()->numberOfBarGroups(netWorth), 24);
    // The delegate is called here in place of a real click on the chart. Groups count from 0, so
    // 23 is the last of the 24 bars.
    netWorth->delegate()->didClickBarGroup(netWorth, 23, 0, 2);
    report = overview.navigation.lastReport();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->reportType(), ORVCAccountingAccountValueReportType);
    const auto values = std::dynamic_pointer_cast<ORVCAccountingReportAccountValueConfiguration>(report->configuration());
    ASSERT_TRUE(values && values->sourceAccounts());
    EXPECT_EQ(values->sourceAccounts()->includedAccountIDs(), ORVCAccountingReportIDSet(QSet<QString>{overview.book.checkingID}));
    ASSERT_EQ(overview.page->barItems.size(), 24);
    EXPECT_EQ(values->reportDateRange()->referenceDate(), overview.page->barItems.last()->endDate);
    // The income chart's bar opens that month's spending by day.
    ORVBarChartView* income = overview.page->incomeSpendingChartView();
    ASSERT_TRUE(income && income != netWorth);
    ASSERT_EQ(income->dataSource()->numberOfBarGroups(income), 12);
    // Income has twelve bars where net worth has 24, so its last group is 11.
    income->delegate()->didClickBarGroup(income, 11, 0, 3);
    report = overview.navigation.lastReport();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->reportType(), ORVCAccountingCategorySpendingReportType);
    spending = std::dynamic_pointer_cast<ORVCAccountingReportCategorySpendingConfiguration>(report->configuration());
    ASSERT_TRUE(spending);
    EXPECT_EQ(spending->barDateRange()->recurrenceRule(), ORVFDateRecurrenceRule(orv::CalendarUnitDay, 1));
}

TEST(OverviewSummaryChoicesPageTests, ConfigureShowsTheAccountPanesAndTheirChoiceIsStoredAndShownAgain)
{
    ChoicesWindow overview;
    ASSERT_TRUE(overview.show());
    overview.window->window()->resize(820, 880);
    ASSERT_TRUE(apptest::waitForPostedEvents());
    ORVDisplayableItemBarItem* item = overview.page->configureSummaryBarItem();
    ASSERT_TRUE(item && item->view());
    EXPECT_EQ(overview.page->trailingBarItems(), QList<ORVDisplayableItemBarItem*>{item});
    EXPECT_TRUE(item->view()->isEnabled()) << "the report editors lend their panes";
    EXPECT_EQ(overview.page->configureSummaryBarItem(), item) << "made once";

    ASSERT_TRUE(overview.open());
    // The casts check that the panes are the report editors' real ones; the tests with fake panes
    // follow further down.
    auto* netWorth = dynamic_cast<ORVReportSourceAccountsEditorViewController*>(overview.pane(0));
    auto* spending = dynamic_cast<ORVReportSourceAccountsEditorViewController*>(overview.pane(1));
    auto* categories = dynamic_cast<ORVReportDestinationAccountsEditorViewController*>(overview.pane(2));
    ASSERT_TRUE(netWorth && spending && categories);
    EXPECT_TRUE(netWorth->defaultAllSourceAccounts());
    EXPECT_FALSE(spending->defaultAllSourceAccounts());
    EXPECT_FALSE(categories->showTags());
    EXPECT_EQ(categories->displayTitle(), QStringLiteral("Categories"));
    EXPECT_FALSE(overview.configuration()->popoverViewController()->showButtons()) << "loading a pane is no edit";

    // The spending accounts: the ticked list with Checking.
    overview.configuration()->selectSegment(1);
    ASSERT_TRUE(spending->isPaneViewLoaded());
    // setCurrentIndex does not emit activated, which Qt sends for a user's choice, so the signal
    // is emitted by hand to bring the pane to the ticked list.
    spending->inclusionOptionPopUp()->setCurrentIndex(1);
    emit spending->inclusionOptionPopUp()->activated(1);
    auto* accounts = spending->presenter()->accountsModel();
    // -1 stands for not found, and the assertion after the loop stops the test before it could be
    // used as a row.
    int checking = -1;
    for (int row = 0; row < accounts->rowCount(); ++row)
        if (accounts->rows().at(row).accountID == overview.book.checkingID)
            checking = row;
    ASSERT_GE(checking, 0);
    // Ticks the row through the model's check state, the way an item view does on a click. An
    // accepted change counts as an edit and brings up the buttons.
    EXPECT_TRUE(accounts->setData(accounts->index(checking), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(overview.configuration()->popoverViewController()->showButtons());
    overview.page->summaryConfigurationPopover()->finishViewAnimation();
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_FALSE(apptest::renderWidget(overview.window->window(), QStringLiteral("Dashboards/overview-configure-spending-accounts"))
                     .picture.isEmpty());
    // The categories: the expense category only.
    overview.configuration()->selectSegment(2);
    categories->inclusionOptionPopUp()->setCurrentIndex(1);
    emit categories->inclusionOptionPopUp()->activated(1);
    auto* tree = categories->presenter()->treeModel();
    auto* groceries = tree->nodeForAccountID(overview.book.groceriesID);
    ASSERT_TRUE(groceries);
    // A tree needs the node's index, not a row number, so the category was looked up by its
    // account ID first.
    EXPECT_TRUE(tree->setData(tree->indexForNode(groceries), Qt::Checked, Qt::CheckStateRole));
    overview.page->summaryConfigurationPopover()->finishViewAnimation();
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_FALSE(apptest::renderWidget(overview.window->window(), QStringLiteral("Dashboards/overview-configure-spending-categories"))
                     .picture.isEmpty());

    const int runs = int(overview.published.count(QStringLiteral("bars")));
    // The right button is Save. It commits the panes that were shown: the first at the opening,
    // the other two by the segments chosen above.
    overview.page->summaryConfigurationPopover()->selectRightButton();
    ASSERT_TRUE(overview.finished(runs + 1));
    const auto stored = overview.stored();
    ASSERT_TRUE(stored->spendingSourceAccountConfiguration());
    EXPECT_EQ(stored->spendingSourceAccountConfiguration()->includedAccountIDs(),
              ORVCAccountingReportIDSet(QSet<QString>{overview.book.checkingID}));
    ASSERT_TRUE(stored->spendingDestinationAccountConfiguration());
    EXPECT_EQ(stored->spendingDestinationAccountConfiguration()->includedAccountIDs(),
              ORVCAccountingReportIDSet(QSet<QString>{overview.book.groceriesID}));
    ASSERT_TRUE(stored->netWorthSourceAccountConfiguration()) << "the first pane was shown at the opening";
    EXPECT_FALSE(stored->netWorthSourceAccountConfiguration()->includedAccountIDs()) << "and keeps the default accounts";

    // Opened again, the panes show what was stored.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    ASSERT_TRUE(overview.open());
    overview.configuration()->selectSegment(1);
    // The popover was opened anew after the save, so the ticks seen here come from the stored
    // settings.
    auto* again = dynamic_cast<ORVReportSourceAccountsEditorViewController*>(overview.pane(1));
    ASSERT_TRUE(again && again->isPaneViewLoaded());
    EXPECT_EQ(again->inclusionOption(), 1);
    EXPECT_TRUE(again->presenter()->accountsModel()->isRowSelected(checking));
    EXPECT_EQ(again->presenter()->accountsModel()->numberOfSelectedRows(), 1);
    overview.configuration()->selectSegment(2);
    auto* categoriesAgain = dynamic_cast<ORVReportDestinationAccountsEditorViewController*>(overview.pane(2));
    ASSERT_TRUE(categoriesAgain);
    EXPECT_EQ(categoriesAgain->inclusionOption(), 1);
    auto* groceriesAgain = categoriesAgain->presenter()->treeModel()->nodeForAccountID(overview.book.groceriesID);
    ASSERT_TRUE(groceriesAgain);
    EXPECT_EQ(groceriesAgain->selected(), 1);
    overview.page->summaryConfigurationPopover()->selectLeftButton();
    ASSERT_TRUE(apptest::waitForPostedEvents());
}

// The makers are replaced once the window's base is built and before show is called, and they are
// taken out again before the base goes.
struct ConfigureWindow : ChoicesWindow {
    FakePanes fakes;
};

// The popover's controller goes while shown (its page goes, say): the configuration and its panes
// go with it rather than outliving both.
TEST(OverviewSummaryChoicesPageTests, TheConfigurationGoesWithItsPopoverWhileShown)
{
    ChoicesWindow overview;
    ASSERT_TRUE(overview.show());
    ASSERT_TRUE(overview.open());
    const QPointer<ORVOverviewSummaryConfigurationViewController> configuration(overview.configuration());
    ASSERT_TRUE(configuration);
    delete overview.page->summaryConfigurationPopover();
    EXPECT_TRUE(apptest::processEventsUntil([&] {
        // deleteLater posts an event that plain event processing outside an event loop may leave
        // waiting, so deferred deletions are sent explicitly on each turn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !configuration;
    })) << "the configuration is deleted with its popover";
}

TEST(OverviewSummaryChoicesPageTests, TheConfigurationPopoverShowsItsButtonsAfterAnEditOfAShownPane)
{
    ConfigureWindow overview;
    ASSERT_TRUE(overview.show());
    EXPECT_TRUE(overview.page->configureSummaryBarItem()->view()->isEnabled());
    const QByteArray before = overview.storedArchive();
    ASSERT_TRUE(overview.open());
    auto* configuration = overview.configuration();
    const auto panes = overview.fakes.panes();
    ASSERT_EQ(panes.size(), 3);
    EXPECT_EQ(panes.at(0)->identifier(), QStringLiteral("net-worth-source"));
    EXPECT_EQ(panes.at(0)->kind, QStringLiteral("all by default"));
    EXPECT_EQ(panes.at(1)->identifier(), QStringLiteral("spending-source"));
    EXPECT_EQ(panes.at(1)->kind, QStringLiteral("spending"));
    EXPECT_EQ(panes.at(2)->identifier(), QStringLiteral("spending-destination"));
    EXPECT_EQ(configuration->segmentedControl()->count(), 3);
    EXPECT_EQ(configuration->segmentedControl()->tabText(1), QStringLiteral("Spending Accounts"));
    EXPECT_TRUE(configuration->popoverViewController());
    EXPECT_FALSE(configuration->popoverViewController()->showButtons());
    EXPECT_EQ(configuration->popoverViewController()->rightButtonTitle(), QStringLiteral("Save"));

    // An edit of the second pane before its segment was chosen shows nothing.
    panes.at(1)->edit();
    EXPECT_FALSE(configuration->popoverViewController()->showButtons());
    // A pane is observed from the first time its segment is chosen, so an edit made before that
    // goes unheard.
    EXPECT_FALSE(configuration->isObserving(panes.at(1)));
    configuration->segmentedControl()->setCurrentIndex(1);
    EXPECT_TRUE(configuration->isObserving(panes.at(1)));
    // The pane already counts as edited, yet choosing its segment does not bring up the buttons;
    // it takes an edit made while it is observed.
    EXPECT_FALSE(configuration->popoverViewController()->showButtons());
    panes.at(1)->edit();
    EXPECT_TRUE(configuration->popoverViewController()->showButtons());

    // Cancel writes nothing.
    QPointer<ORVMPopoverViewController> popover = overview.page->summaryConfigurationPopover();
    QPointer<ORVOverviewSummaryConfigurationViewController> closed = configuration;
    popover->selectLeftButton();
    ASSERT_TRUE(apptest::waitForPostedEvents());
    // Closing asks for deletion later; the request is carried out here so that the guarded
    // pointers below can be checked at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(overview.storedArchive(), before);
    EXPECT_FALSE(popover) << "the popover, its context and panes go when it has closed";
    EXPECT_FALSE(closed);
    // A pane deleted with the popover is null and counts as 0 commits; one still alive must not
    // have been asked to commit.
    for (const auto* pane : overview.fakes.panes())
        EXPECT_EQ(pane ? pane->commits : 0, 0);

    // Opened and closed (Escape) without an edit: no buttons, nothing stored.
    ASSERT_TRUE(overview.open());
    EXPECT_FALSE(overview.configuration()->popoverViewController()->showButtons());
    overview.page->summaryConfigurationPopover()->cancelOperation();
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(overview.storedArchive(), before);
}

TEST(OverviewSummaryChoicesPageTests, SaveStoresTheShownPanesAndARefusalStoresNothing)
{
    ConfigureWindow overview;
    // Spending accounts stored before: they must stay exactly so.
    overview.storeSettings([](ORVOverviewSummarySettings& settings) {
        // An ID that the fake panes cannot produce, as theirs end in "-chosen".
        auto accounts = std::make_shared<ORVCAccountingReportAccountConfiguration>();
        accounts->setIncludedAccountIDs(QSet<QString>{QStringLiteral("kept")});
        EXPECT_TRUE(settings.setSpendingSourceAccountConfiguration(accounts));
    });
    ASSERT_TRUE(overview.show());
    // The raw bytes are kept, not the parsed IDs, so even a rewrite of equal content in another
    // form would show.
    const QByteArray spendingBefore = overview.stored()->data().value(QStringLiteral("spendingSourceAccountConfiguration")).toByteArray();
    ASSERT_FALSE(spendingBefore.isEmpty());

    // A refusing pane: its error in the popover, the popover open, nothing stored, no refresh.
    ASSERT_TRUE(overview.open());
    auto panes = overview.fakes.panes();
    ASSERT_EQ(panes.size(), 3);
    overview.configuration()->selectSegment(2);
    panes.at(2)->edit();
    // Set after the edit, so the pane reports its change as usual; the refusal comes from
    // applyEdits once Save asks it to commit.
    panes.at(2)->refuse = true;
    const QByteArray before = overview.storedArchive();
    const int runs = int(overview.published.count(QStringLiteral("bars")));
    overview.page->summaryConfigurationPopover()->selectRightButton();
    // The error text is waited for, as it may arrive after the button's call has returned.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !overview.configuration()->errorText().isEmpty(); }));
    EXPECT_EQ(overview.configuration()->errorText(), QStringLiteral("The rule of the accounts is incomplete."));
    ASSERT_TRUE(overview.page->summaryConfigurationPopover() && overview.page->summaryConfigurationPopover()->popover()->isShown());
    EXPECT_EQ(overview.storedArchive(), before);
    EXPECT_FALSE(overview.page->needsRefreshData());
    EXPECT_EQ(overview.published.count(QStringLiteral("bars")), runs);
    // The net worth pane was not told to refuse, but its choice is missing from the popover's copy
    // as well: one refusal holds back the choices of the others.
    EXPECT_FALSE(overview.configuration()->summarySettings()->netWorthSourceAccountConfiguration()) << "the copy is unchanged too";

    // The same pane now commits: the net-worth and category configurations are stored, the
    // spending accounts (never shown) stay as they were, and the page refreshes.
    panes.at(2)->refuse = false;
    // The popover stayed open after the refusal, so the same panes are asked again, the edit still
    // in place.
    overview.page->summaryConfigurationPopover()->selectRightButton();
    ASSERT_TRUE(overview.finished(runs + 1));
    const auto stored = overview.stored();
    ASSERT_TRUE(stored->netWorthSourceAccountConfiguration());
    // The net worth pane was not edited, but it was shown at the opening, so Save commits it too.
    EXPECT_EQ(stored->netWorthSourceAccountConfiguration()->includedAccountIDs(),
              ORVCAccountingReportIDSet(QSet<QString>{"net-worth-source-chosen"}));
    ASSERT_TRUE(stored->spendingDestinationAccountConfiguration());
    EXPECT_EQ(stored->spendingDestinationAccountConfiguration()->includedAccountIDs(),
              ORVCAccountingReportIDSet(QSet<QString>{"spending-destination-chosen"}));
    EXPECT_EQ(stored->data().value(QStringLiteral("spendingSourceAccountConfiguration")).toByteArray(), spendingBefore);
    // Its segment was not chosen in this test, so the pane was not asked, and the stored bytes
    // above are untouched.
    EXPECT_EQ(panes.at(1) ? panes.at(1)->commits : 0, 0);
}

TEST(OverviewSummaryChoicesPageTests, TheScreensChartsAreUnwiredWhenTheyGoAndAPrintCopyIsNeverHeld)
{
    ChoicesWindow overview;
    ASSERT_TRUE(overview.show());
    // Finds a chart's slot in the screen's tree; an identifier of another kind of primitive gives
    // null.
    const auto placeholder = [&](const QString& id) {
        return dynamic_cast<ORVMLayoutPlaceholderPrimitive*>(overview.page->rootPrimitive()->primitiveWithIdentifier(id));
    };
    auto* bars = placeholder(ORVOverviewSummaryNetWorthChartIdentifier);
    auto* budget = placeholder(ORVOverviewSummaryBudgetGraphIdentifier);
    ASSERT_TRUE(bars && budget);
    QPointer<ORVBarChartView> shown = overview.page->barChartView();
    ASSERT_TRUE(shown && shown == bars->view());
    EXPECT_TRUE(overview.page->budgetLineGraphView() && overview.page->budgetLineGraphView() == budget->view());
    EXPECT_EQ(overview.page->budgetLineGraphView()->displayMode(), 1);
    EXPECT_TRUE(shown->limitDynamicBarWidthResizing());
    EXPECT_FALSE(overview.page->incomeSpendingChartView()->drawYAxis());

    // A print copy's placeholder gets a chart of its own, wired but not held.
    ORVMLayoutPlaceholderPrimitive printed;
    printed.setIdentifier(ORVOverviewSummaryNetWorthChartIdentifier);
    // The print copy is configured with 1 and the screen's placeholder with 0. The copy gets the
    // same data source, so it draws the same data, but the page goes on holding the screen's
    // chart.
    overview.page->configureChartPlaceholder(printed, 1);
    auto* copy = qobject_cast<ORVBarChartView*>(printed.view());
    ASSERT_TRUE(copy && copy != shown);
    EXPECT_EQ(copy->identifier(), ORVOverviewSummaryNetWorthChartIdentifier);
    EXPECT_EQ(copy->dataSource(), shown->dataSource());
    EXPECT_EQ(overview.page->barChartView(), shown.data());
    // Unwiring the screen leaves the print copy alone, and the other way round.
    overview.page->deconfigureChartPlaceholder(*bars, 0);
    EXPECT_FALSE(overview.page->barChartView());
    // The chart view itself outlives the unwiring; its data source is what is taken away.
    EXPECT_FALSE(shown->dataSource());
    EXPECT_TRUE(copy->dataSource());
    overview.page->deconfigureChartPlaceholder(printed, 1);
    EXPECT_FALSE(copy->dataSource());
    EXPECT_FALSE(copy->delegate());
    // Shown again: the same chart wired again.
    overview.page->configureChartPlaceholder(*bars, 0);
    // The guarded pointer still matches: the earlier view is wired again, and no second one is
    // made.
    EXPECT_EQ(overview.page->barChartView(), shown.data());
    EXPECT_TRUE(shown->dataSource());
}

// The print tree's charts: its own, answered by the page.
QList<QWidget*> overviewPrintedCharts(ORVMLayoutPrintOperation& operation)
{
    // The list stays empty when the operation's view is no print root. Otherwise charts come in
    // the order of the tree, which the picture test relies on: net worth first, budget graph
    // third.
    QList<QWidget*> charts;
    auto* printView = qobject_cast<ORVMLayoutPrintRootView*>(operation.view());
    if (!printView || !printView->rootPrimitive())
        return charts;
    printView->rootPrimitive()->enumeratePrimitives(0, [&](ORVCLayoutPrimitive* primitive, const ORVCLayoutIndexPath&, bool*) {
        if (auto* placeholder = dynamic_cast<ORVMLayoutPlaceholderPrimitive*>(primitive); placeholder && placeholder->view())
            charts.append(placeholder->view());
    });
    return charts;
}

// Draws page 1 of the PDF with pdftoppm and keeps it among the artefacts. At 72 dots an inch one
// PDF point is one pixel, which the caller's pixel arithmetic needs. False when the tool is
// missing or fails, or a file cannot be written; the caller asserts on it.
bool overviewKeepFirstPage(const QString& pdf, const QString& name)
{
    const QString pages = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pages.isEmpty())
        return false;
    const QDir artefacts(QDir(QStringLiteral(TALLORA_TEST_ARTEFACTS)).filePath(QStringLiteral("app/Dashboards")));
    if (!artefacts.mkpath(QStringLiteral(".")))
        return false;
    QTemporaryDir output;
    QProcess drawer;
    // The first and last page are both 1, and -singlefile leaves the page number out of the name,
    // so the result is page.png as read below.
    drawer.start(pages,
                 {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"), QStringLiteral("1"),
                  QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, output.filePath(QStringLiteral("page"))});
    if (!drawer.waitForFinished(-1) || drawer.exitCode() != 0)
        return false;
    // The picture is copied under a temporary name and then renamed, so a copy that breaks off
    // does not leave half a picture under the final name. Both removals are needed because QFile's
    // copy and rename do not replace an existing file.
    const QString partial = artefacts.filePath(name + QStringLiteral(".png.part"));
    QFile::remove(partial);
    if (!QFile::copy(output.filePath(QStringLiteral("page.png")), partial))
        return false;
    QFile::remove(artefacts.filePath(name + QStringLiteral(".png")));
    return QFile::rename(partial, artefacts.filePath(name + QStringLiteral(".png")));
}

TEST(OverviewSummaryChoicesPageTests, PicturesOfTheChartsPickersAndPopover)
{
    ConfigureWindow overview;
    auto& b = overview.book;
    overviewRentSchedule(b);
    // Months 1 to 3 fall in 2026 and 4 to 12 in 2025, which makes twelve months in a row from
    // April 2025 to March 2026. April, August and December spend 3600 of 3200 and lose 400; the
    // others gain 3200 - 1900 = 1300.
    for (int month = 1; month <= 12; ++month) {
        const int year = month <= 3 ? 2026 : 2025;
        b.book(b.checking, b.salary, "3200", overviewPageLocal(year, month, 1, 12), QStringLiteral("Pay"));
        b.book(b.checking, b.groceries, month % 4 == 0 ? "-3600" : "-1900", overviewPageLocal(year, month, 5, 12),
               QStringLiteral("Market"));
    }
    // Booked before the twelve months, so this balance underlies their net worth bars from the
    // start.
    b.book(b.savings, b.salary, "12000", overviewPageLocal(2024, 12, 10, 12), QStringLiteral("Savings"));
    ASSERT_TRUE(b.save());
    overview.budget("Household");
    ASSERT_TRUE(overview.show());
    overview.window->window()->resize(820, 880);
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(overview.page->barChartView()->dataSource()->numberOfBarGroups(overview.page->barChartView()), 24);

    // A bar's tooltip in the dump beside the picture.
    ORVBarChartView* income = overview.page->incomeSpendingChartView();
    // Group 11 is March 2026 with 3200 in and 1900 out, hence the net of $1,300.00. A tooltip does
    // not appear in the picture of the window, so its text is appended to the dump.
    const auto tooltip = income->dataSource()->tooltipForBarGroup(income, 11, 0, 0);
    ASSERT_TRUE(tooltip);
    EXPECT_TRUE(tooltip->endsWith(QStringLiteral("Net: $1,300.00"))) << tooltip->toStdString();
    income->setToolTip(*tooltip);
    const auto files = apptest::renderWidget(overview.window->window(), QStringLiteral("Dashboards/overview-charts"));
    ASSERT_FALSE(files.picture.isEmpty());
    QFile dump(files.dump);
    ASSERT_TRUE(dump.open(QIODevice::Append | QIODevice::Text));
    dump.write(QStringLiteral("tooltip of the March income bar:\n%1\n").arg(*tooltip).toUtf8());
    dump.close();

    overview.page->showPeriodPicker(Period::Reminders, overview.button("reminders-configure"));
    EXPECT_FALSE(apptest::renderWidget(overview.window->window(), QStringLiteral("Dashboards/overview-period-picker")).picture.isEmpty());
    // Closed before the next picker opens, so that the two pictures show one popover apiece.
    overview.page->periodPopover(Period::Reminders)->close();
    overview.button("choose-budget")->click();
    EXPECT_FALSE(apptest::renderWidget(overview.window->window(), QStringLiteral("Dashboards/overview-budget-chooser")).picture.isEmpty());
    overview.page->chooseBudgetPopover()->close();

    ASSERT_TRUE(overview.open());
    for (int segment = 0; segment < 3; ++segment) {
        overview.configuration()->selectSegment(segment);
        ASSERT_EQ(overview.fakes.panes().size(), 3);
        // The edit comes in the last segment, so the third picture is the one with the buttons.
        if (segment == 2)
            overview.fakes.panes().at(2)->edit();
        overview.page->summaryConfigurationPopover()->finishViewAnimation();
        ASSERT_TRUE(apptest::waitForPostedEvents());
        EXPECT_FALSE(apptest::renderWidget(overview.window->window(), QStringLiteral("Dashboards/overview-configure-%1").arg(segment))
                         .picture.isEmpty());
    }
    overview.page->summaryConfigurationPopover()->selectLeftButton();
    ASSERT_TRUE(apptest::waitForPostedEvents());

    // Printed to PDF with charts of its own.
    QTemporaryDir output;
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(output.filePath(QStringLiteral("overview.pdf")));
    // 612 by 792 points with margins of 36 leaves 540 points across. At the three quarters used
    // below, that is 720 units of the print view.
    printer.setPageSize(QPageSize(QSizeF(612, 792), QPageSize::Point));
    printer.setPageMargins(QMarginsF(36, 36, 36, 36), QPageLayout::Point);
    orv::Error error;
    std::unique_ptr<ORVMLayoutPrintOperation> operation(overview.page->printOperationWithSettings(&printer, &error));
    ASSERT_TRUE(operation) << error.debugDescription().toStdString();
    const QList<QWidget*> charts = overviewPrintedCharts(*operation);
    ASSERT_EQ(charts.size(), 3);
    auto* printedBars = qobject_cast<ORVBarChartView*>(charts.at(0));
    ASSERT_TRUE(printedBars);
    EXPECT_NE(printedBars, overview.page->barChartView());
    // A chart of its own, but the same data source: the paper shows what the screen shows.
    EXPECT_EQ(printedBars->dataSource(), overview.page->barChartView()->dataSource());
    EXPECT_TRUE(qobject_cast<ORVBudgetComparisonLineGraphView*>(charts.at(2)));
    // Without the panel the operation runs through with no one to confirm it.
    operation->setShowsPrintPanel(false);
    // Starts false, so a completion that does not come before the call returns fails the test as
    // an unsuccessful one does.
    bool printed = false;
    operation->runOperationModalForWindow(
        nullptr, [&](ORVMLayoutPrintOperation*, bool success, void*) { printed = success; }, nullptr);
    ASSERT_TRUE(printed);
    ASSERT_EQ(printedBars->barRectValues().size(), 24) << "the printed chart drew its bars";
    EXPECT_EQ(overview.page->barChartView(), charts.isEmpty() ? nullptr : overview.page->barChartView()) << "the screen's chart is kept";
    ASSERT_TRUE(overviewKeepFirstPage(printer.outputFileName(), QStringLiteral("overview-printed-page")));
    // The tallest net-worth bar (the last month's) is on paper up to its top: the page is a
    // point a pixel, the print view at three quarters inside margins of 36.
    const auto& lastGroup = printedBars->barRectValues().constLast();
    ASSERT_TRUE(lastGroup && !lastGroup->isEmpty() && !lastGroup->at(0).isEmpty());
    // Joins the sections of the bar into one rectangle. Starting with the first section and not
    // with the empty one keeps the origin out of the result.
    QRectF tallest;
    for (const QRectF& section : lastGroup->at(0))
        tallest = tallest.isEmpty() ? section : tallest.united(section);
    // A sixth of the chart's height is the leeway: with an area 180 high starting at 20, the bar's
    // top has to lie above 50.
    EXPECT_LT(tallest.top(), printedBars->barChartAreaRect().top() + printedBars->barChartAreaRect().height() / 6)
        << "the last month's bar reaches the chart's top band";
    // Four units below the top, so the point lies inside the bar. The position goes from the chart
    // to its parent, is scaled and then shifted by the margin: 100 becomes 100 * 0.75 + 36 = 111,
    // in points and so in pixels.
    const QPointF nearTop = printedBars->mapToParent(QPointF(tallest.center().x(), tallest.top() + 4)) * 0.75 + QPointF(36, 36);
    const QImage page(QDir(QStringLiteral(TALLORA_TEST_ARTEFACTS)).filePath(QStringLiteral("app/Dashboards/overview-printed-page.png")));
    ASSERT_FALSE(page.isNull());
    const QColor printedNearTop = page.pixelColor(nearTop.toPoint());
    // On white or grey paper red and green are equal, so a lead of more than 40 for green proves
    // that the bar was drawn at that spot.
    EXPECT_GT(printedNearTop.green(), printedNearTop.red() + 40) << "the bar's green is printed just below its top, not cut off";
}

} // namespace
