// The watch list page over the watch list's book in a window on the document's engine, "now"
// pinned at 15 March 2024, 14:00: appearing, stepping and picking the day, the column title,
// sorting, which rows and groups show, expanding with Alt, the stored grouping and expanded
// groups, an empty document, typed prices (stored, refused, failing), runs replacing each other,
// and its pictures.
#include "Dashboards/Controllers/ORVWatchListSummaryViewController.h"
#include "Dashboards/ORVDashboardsModule.h"
#include "Shell/Public/ORVPageWriteAccess.h"
#include "app/Dashboards/WatchListTestBook.h"
#include "app/Reports/ReportTestBook.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestLayoutScrolling.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"

#include "Shell/Public/ORVApplicationEnvironment.h"
#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPrice.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPriceItem.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Controls/ORVMLayoutButtonPrimitives.h"
#include "MacOSSupport/Popovers/ORVMPopover.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "Reports/Public/ORVReportItemsPickerViewController.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <gtest/gtest.h>

namespace watchlisttest {
namespace {

// Every test shares one rhythm: show() makes the page and waits for its first run, then each
// change that reloads is followed by finished(n), where n counts all runs since the fixture was
// made. Controls are driven through the page's own methods. Results are read from its published
// members, from the store through separate contexts, and from the scripted presenter, which
// gathers the errors that would otherwise appear as sheets.
class WatchListPageTests : public Book {
protected:
    void SetUp() override
    {
        Book::SetUp();
        ORVApplicationEnvironment environment;
        ORVDashboardsModule::registerModule(environment);
        // setShared hands back the presenter it replaces, which TearDown puts back so that the
        // scripted one does not outlive the test as the shared presenter.
        previousPresenter = ORVMSheetPresenter::setShared(presenter);
    }
    void TearDown() override
    {
        // The window goes first because it was made on the document's engine, which the book may
        // only take down once nothing on screen uses it.
        closeWindow();
        ORVMSheetPresenter::setShared(previousPresenter);
        Book::TearDown();
    }

    // Makes the page in a window on the book's engine and waits for its first run.
    bool show()
    {
        // The window takes the page over below, so the fixture keeps a plain pointer and never
        // deletes it.
        page = new ORVWatchListSummaryViewController;
        // Clock, beep and the run counter are attached before the item is loaded. Otherwise the
        // first run could use the real time or be published uncounted, and the wait at the end
        // would not see it.
        page->setClock([] { return pinnedNow; });
        page->setBeep([this] { ++beeps; });
        QObject::connect(page, &ORVWatchListSummaryViewController::resultsPublished, page, [this] { ++published; });
        window = std::make_unique<reporttest::EngineWindow>(document.accountingEngine());
        window->setContentViewController(page);
        window->window()->resize(900, 700);
        page->loadDataForDisplayableItem(ORVWatchListPresenterFactory::makeDisplayableItemForWatchListSummary());
        window->window()->show();
        return finished(1);
    }
    bool finished(int runs)
    {
        // The count is cumulative and compared with >=, since a write's change notice can bring
        // more runs than the test asked for. Waiting for the pending operations as well keeps a
        // test from going on while the window still has work.
        return apptest::processEventsUntil([&] { return published >= runs && window->pendingOperations() == 0; });
    }
    bool refresh()
    {
        // The count is taken before the request, so a run left over from earlier steps cannot pass
        // for the one asked for here.
        const int runs = published;
        page->setNeedsRefreshDataForViewIncludeChildren(false, true);
        return finished(runs + 1);
    }
    // The button of the layout's primitive, on screen.
    QWidget* button(const char* identifier)
    {
        const auto root = page->rootPrimitive();
        // Gives null when there is no layout yet, when no primitive has the identifier, or when
        // the one found is not a button.
        auto* primitive =
            root ? dynamic_cast<ORVMLayoutButtonPrimitive*>(root->primitiveWithIdentifier(QString::fromLatin1(identifier))) : nullptr;
        apptest::scrollPrimitiveIntoView(primitive);
        return primitive ? primitive->buttonWidget() : nullptr;
    }
    // Lets the layout take the page's changes (its passes run from the event loop).
    QString picture(const char* name)
    {
        EXPECT_TRUE(apptest::waitForPostedEvents(5));
        return apptest::renderWidget(window->window(), QStringLiteral("Dashboards/%1").arg(QString::fromLatin1(name))).picture;
    }
    void closeWindow()
    {
        window.reset();
        // The page went with its window, so the pointer is cleared to keep it from dangling.
        page = nullptr;
    }
    QVariantMap storedAttributes()
    {
        QVariantMap attributes;
        // The block fills a local by reference, so this relies on perform returning only after the
        // block has run.
        perform([&] { attributes = context->fetchStoreAttributes(); });
        return attributes;
    }
    void storeAttributes(const QVariantMap& attributes)
    {
        perform([&] {
            context->addStoreAttributes(attributes);
            orv::Error error;
            EXPECT_TRUE(context->commitStoreAttributes(&error)) << error.debugDescription().toStdString();
        });
    }
    ORVPortfolioAccountContainerItemRef accountGroup(const QString& name) const
    {
        // Searches only the groups the page shows now. Null therefore means that the account is
        // hidden, which some tests check for, and a group found before a refresh may no longer be
        // the one on the page.
        for (const auto& group : page->accountContainers)
            if (group->name == name)
                return group;
        return nullptr;
    }
    QStringList symbolsOf(const ORVPortfolioAccountContainerItemRef& group) const
    {
        QStringList symbols;
        // A null group gives an empty list, the same answer as a group without rows; where the
        // difference matters the tests assert the group itself.
        for (const auto& row : group ? group->securitySummaries() : QList<ORVPortfolioSecuritySummaryRef>())
            symbols.append(row->symbol);
        return symbols;
    }
    // The stored close and source of the security on the day; none when there is none.
    std::optional<std::pair<orv::Decimal, qint64>> storedPrice(const QString& securityID, const orv::Date& day)
    {
        std::optional<std::pair<orv::Decimal, qint64>> found;
        // Each call reads through a new context, so the answer comes from the store and not from
        // objects the page or the book already holds. The price objects are touched only inside
        // the context's block, and just the plain close and source leave it.
        const auto reader = document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false);
        reader->performBlockAndWait([&] {
            const auto history = ORVCAccountingSecurityPriceItem::securityPriceItemForId(securityID, *reader->managedObjectContext());
            const auto price = history ? history->securityPriceForDate(day, true) : nullptr;
            if (price && price->closePrice())
                found = std::make_pair(*price->closePrice(), price->dataSource());
        });
        return found;
    }

    std::shared_ptr<apptest::ScriptedPresenter> presenter = std::make_shared<apptest::ScriptedPresenter>();
    std::shared_ptr<ORVMSheetPresenter> previousPresenter;
    std::unique_ptr<reporttest::EngineWindow> window;
    // Owned by the window once show() has set it; null before that and after closeWindow().
    ORVWatchListSummaryViewController* page = nullptr;
    // Runs published since the fixture was made. It is never set back, so the expected numbers in
    // a test go up: 1 after show(), 2 after the next reload.
    int published = 0;
    int beeps = 0;
};

TEST_F(WatchListPageTests, AppearingReturnsToTodayAndToSortingByName)
{
    ASSERT_TRUE(show());
    // Moves to 14 March, so that appearing again has both a day and a sort order to undo.
    page->decrementDate();
    ASSERT_TRUE(finished(2));
    page->toggleSortByKey(QStringLiteral("value"));
    EXPECT_EQ(page->recentChangeTitle, QStringLiteral("Daily Change"));
    ASSERT_GE(page->sortDescriptors.size(), 1) << "the sort keys, the one chosen first";
    EXPECT_EQ(page->sortDescriptors.first().key, QStringLiteral("value"));
    // Called by hand, as if the user came back to the page. It starts a run of its own, the third.
    page->viewWillAppear();
    ASSERT_TRUE(finished(3));
    // The whole moment is compared, 14:00 included, not just the day.
    EXPECT_EQ(page->date, pinnedNow);
    EXPECT_TRUE(page->dynamicallyChangeDate);
    // The list is replaced, not added to: the value key chosen above is gone and only the name,
    // ascending, is left.
    EXPECT_EQ(page->sortDescriptors, (ORVPortfolioSort::Descriptors{{QStringLiteral("name"), true}}));
    EXPECT_EQ(page->recentChangeTitle, QStringLiteral("Today's Change"));
}

TEST_F(WatchListPageTests, NextDayStopsAtTodayAndTheCalendarToo)
{
    ASSERT_TRUE(show());
    // The page already stands on today, so the step is refused with a beep and the date stays. No
    // run is waited for here, which is why the next wait is for the second.
    page->incrementDate();
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(page->date, pinnedNow);
    EXPECT_EQ(page->ownerValueForKey(QStringLiteral("shortDateRangeString")).toString(), QStringLiteral("Today"));
    // Qt numbers the days from Monday as 1, so 5 is Friday, the weekday of 15 March 2024. Taking
    // the name from the locale keeps the test independent of the machine's language.
    EXPECT_EQ(page->ownerValueForKey(QStringLiteral("dayOfTheWeek")).toString(), QLocale().dayName(5, QLocale::LongFormat));
    page->decrementDate();
    ASSERT_TRUE(finished(2));
    EXPECT_EQ(page->ownerValueForKey(QStringLiteral("shortDateRangeString")).toString(), QStringLiteral("Yesterday"));
    page->incrementDate();
    ASSERT_TRUE(finished(3));
    // Still the one beep from the start: going from yesterday to today is an allowed step.
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(page->recentChangeTitle, QStringLiteral("Today's Change"));

    page->showDatePicker(button("day"));
    ASSERT_TRUE(page->datePicker());
    // The calendar gets the same limit as the step button, the pinned day, so no later day can be
    // picked.
    EXPECT_EQ(page->datePicker()->maximumDate(), QDate(2024, 3, 15));
    EXPECT_FALSE(picture("watch-list-calendar").isEmpty());
    page->datePickerChanged(QDate(2024, 3, 13));
    ASSERT_TRUE(finished(4));
    // Picking a day ends the state that appearing sets to true, and the popover closes with the
    // choice.
    EXPECT_FALSE(page->dynamicallyChangeDate);
    EXPECT_EQ(page->recentChangeTitle, QStringLiteral("Daily Change"));
    EXPECT_FALSE(page->datePickerPopover());
}

TEST_F(WatchListPageTests, RowsWithoutSharesAndEmptyGroupsAreHiddenUnlessHistoricalPositionsShow)
{
    // A holding sold during the selected day: no shares at its end, its previous value still counts.
    trade(brokerage, xyz, ORVCAccountingBaseTypeSell, local(2024, 3, 15, 12), "-15", "55");
    save();
    ASSERT_TRUE(show());
    // All 15 XYZ of this account are sold and ABC was sold out before, so BND is the only row left
    // with shares.
    EXPECT_EQ(symbolsOf(accountGroup(QStringLiteral("Brokerage"))), QStringList{QStringLiteral("BND")});
    // Euro Brokerage keeps its XYZ.
    EXPECT_EQ(symbolsOf(accountGroup(QStringLiteral("Euro Brokerage"))), QStringList{QStringLiteral("XYZ")});
    // The totals are added up again from the groups, with a missing amount counted as zero, to
    // compare them with the page's own.
    orv::Decimal previous;
    orv::Decimal value;
    for (const auto& group : page->accountContainers) {
        previous = previous.adding(group->previousValue.value_or(orv::Decimal()));
        value = value.adding(group->value.value_or(orv::Decimal()));
    }
    ASSERT_TRUE(page->totalRecentGain && page->totalValue);
    // The value holds nothing for the sold shares, while the previous value still has 15 x 54 =
    // 810 for them. They therefore enter the recent gain as -810, even though their row is hidden.
    EXPECT_EQ(*page->totalValue, value);
    // 15 XYZ at the previous close of 54 are in the previous value.
    EXPECT_EQ(*page->totalRecentGain, value.subtracting(previous));
    const auto brokerageGroup = accountGroup(QStringLiteral("Brokerage"));
    ASSERT_TRUE(brokerageGroup && brokerageGroup->previousValue);
    // At least 810 and not exactly, because BND adds its own previous value to the group.
    EXPECT_GE(brokerageGroup->previousValue->toDouble(), 15 * 54.0);

    // The setting takes effect in the next run, so the page is refreshed before the rows are read
    // again.
    page->showHistoricalPositions = true;
    ASSERT_TRUE(refresh());
    EXPECT_EQ(symbolsOf(accountGroup(QStringLiteral("Brokerage"))),
              (QStringList{QStringLiteral("ABC"), QStringLiteral("BND"), QStringLiteral("XYZ")}));
}

TEST_F(WatchListPageTests, AnAccountWhoseHoldingsAreAllHiddenIsHidden)
{
    // Sells the account's 4 XYZ two weeks before the selected day, so it has no row to show on
    // that day.
    trade(euroBrokerage, xyz, ORVCAccountingBaseTypeSell, local(2024, 3, 1, 12), "-4", "50");
    save();
    ASSERT_TRUE(show());
    EXPECT_FALSE(accountGroup(QStringLiteral("Euro Brokerage")));
    EXPECT_TRUE(accountGroup(QStringLiteral("Brokerage")));
    // Option 1 groups by type. The groups are read straight away, without waiting for another run.
    page->chooseGrouping(1);
    QStringList types;
    for (const auto& group : page->displaySecurityContainers)
        types.append(group->name);
    // ABC (sold out) leaves its stock group empty, and it goes.
    EXPECT_EQ(types.size(), 2);
}

TEST_F(WatchListPageTests, SortingFlipsTheColumnAndBreaksTiesByTheEarlierOnes)
{
    ASSERT_TRUE(show());
    // Reads the page's list anew on each call, since sorting changes its order.
    const auto names = [&] {
        QStringList list;
        for (const auto& group : page->accountContainers)
            list.append(group->name);
        return list;
    };
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Brokerage"), QStringLiteral("Euro Brokerage")}));
    // Choosing the key that already leads turns its direction round, so the ascending name order
    // of the opening becomes descending. The new order is there at once, without a run.
    page->toggleSortByKey(QStringLiteral("name"));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Euro Brokerage"), QStringLiteral("Brokerage")}));
    EXPECT_FALSE(page->ownerValueForKey(QStringLiteral("sortedAscending")).toBool());
    page->toggleSortByKey(QStringLiteral("value"));
    EXPECT_TRUE(page->ownerValueForKey(QStringLiteral("sortedByValue")).toBool());
    // A newly chosen key starts ascending and does not take over the descending direction the name
    // had.
    EXPECT_TRUE(page->ownerValueForKey(QStringLiteral("sortedAscending")).toBool());
    // Euro Brokerage holds less.
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Euro Brokerage"), QStringLiteral("Brokerage")}));
    // The rows of an account follow too.
    const auto brokerageGroup = accountGroup(QStringLiteral("Brokerage"));
    ASSERT_TRUE(brokerageGroup);
    // Ascending by value: 15 XYZ at 55 make 825, which is less than the BND holding.
    EXPECT_EQ(symbolsOf(brokerageGroup), (QStringList{QStringLiteral("XYZ"), QStringLiteral("BND")}));
    for (const char* key : {"shares", "irr", "costBasis", "totalGain", "priceChange", "currentPrice"})
        page->toggleSortByKey(QString::fromLatin1(key));
    // With name and value, eight different keys have been chosen by now, so the oldest must have
    // been dropped to keep the list at five or fewer.
    EXPECT_LE(page->sortDescriptors.size(), 5);
}

TEST_F(WatchListPageTests, AltClickExpandsEveryGroupOfTheListAndTheIdsAreStored)
{
    ASSERT_TRUE(show());
    ASSERT_EQ(page->accountContainers.size(), 2);
    const auto first = page->accountContainers.first();
    // The click lands on the first group only, yet with Alt its new state goes to all groups of
    // the same list.
    page->toggleSecurities(orv::variantFromObject(first), Qt::AltModifier);
    for (const auto& group : page->accountContainers)
        EXPECT_TRUE(group->showChildren()) << group->name.toStdString();
    QStringList expected = {brokerageID, euroBrokerageID};
    // The ids are stored sorted, whatever order the groups are shown in, so the expected list is
    // sorted too.
    expected.sort();
    EXPECT_EQ(storedAttributes().value(QStringLiteral("ORVPortfolioSourceListItemExpandedContainerIDs")).toStringList(), expected);
    EXPECT_FALSE(picture("watch-list-by-account").isEmpty());

    // Without Alt only the clicked group closes. The other stays open and is the one id left in
    // the store.
    page->toggleSecurities(orv::variantFromObject(first), Qt::NoModifier);
    EXPECT_FALSE(first->showChildren());
    EXPECT_TRUE(page->accountContainers.last()->showChildren());
    EXPECT_EQ(storedAttributes().value(QStringLiteral("ORVPortfolioSourceListItemExpandedContainerIDs")).toStringList(),
              QStringList{page->accountContainers.last()->accountID});

    // The type groups follow each other, never the account groups.
    page->chooseGrouping(1);
    ASSERT_FALSE(page->displaySecurityContainers.isEmpty());
    page->toggleSecurities(orv::variantFromObject(page->displaySecurityContainers.first()), Qt::AltModifier);
    for (const auto& group : page->displaySecurityContainers)
        EXPECT_TRUE(group->showChildren());
    // This account group was closed above, so an Alt click that reached beyond the type groups
    // would have opened it again.
    EXPECT_FALSE(first->showChildren());
    EXPECT_FALSE(picture("watch-list-by-type").isEmpty());
    page->chooseGrouping(2);
    page->toggleSecurities(orv::variantFromObject(page->displaySecurityContainers.first()), Qt::AltModifier);
    EXPECT_FALSE(picture("watch-list-by-risk").isEmpty());
    // The option is stored as it is chosen, so the last choice, 2 for risk, is the one found.
    EXPECT_EQ(storedAttributes().value(QStringLiteral("ORVPortfolioSourceListItemGroupingOption")).toLongLong(), 2);
}

TEST_F(WatchListPageTests, TheStoredGroupingAndExpandedGroupsOpenThePage)
{
    // Stored before the page is made, because the page takes its grouping and open groups from
    // these attributes when it opens.
    storeAttributes({{QStringLiteral("ORVPortfolioSourceListItemGroupingOption"), QVariant::fromValue(qint64(1))},
                     {QStringLiteral("ORVPortfolioSourceListItemExpandedContainerIDs"), QStringList{QStringLiteral("0 10")}}});
    ASSERT_TRUE(show());
    EXPECT_EQ(page->groupByOption, 1);
    EXPECT_FALSE(page->groupedByAccount);
    EXPECT_EQ(page->changeDataSetButtonTitle, QStringLiteral("Grouped by Type"));
    ASSERT_FALSE(page->displaySecurityContainers.isEmpty());
    // Groups whose identifier is not the stored one must stay closed.
    for (const auto& group : page->displaySecurityContainers)
        EXPECT_EQ(group->showChildren(), group->identifier() == QStringLiteral("0 10")) << group->name.toStdString();
}

TEST_F(WatchListPageTests, WithoutAStoredGroupingThePageIsGroupedByAccount)
{
    ASSERT_TRUE(show());
    // With no attribute stored the option falls back to 0, the account grouping.
    EXPECT_EQ(page->groupByOption, 0);
    EXPECT_TRUE(page->groupedByAccount);
    EXPECT_EQ(page->changeDataSetButtonTitle, QStringLiteral("Grouped by Account"));
    page->showGroupingPicker(button("grouping"));
    ASSERT_TRUE(page->groupingPopover());
    EXPECT_FALSE(picture("watch-list-grouping-picker").isEmpty());
}

TEST_F(WatchListPageTests, WithoutInvestmentAccountsTheListsAreEmptyAndTheTotalsZero)
{
    // Hiding both accounts leaves the run nothing to add up, though their trades are still in the
    // book.
    perform([&] {
        orv::Error error;
        EXPECT_TRUE(brokerage->setHidden(true, &error));
        EXPECT_TRUE(euroBrokerage->setHidden(true, &error));
    });
    save();
    ASSERT_TRUE(show());
    EXPECT_TRUE(page->accountContainers.isEmpty());
    EXPECT_TRUE(page->securityTypeContainers.isEmpty());
    EXPECT_TRUE(page->securityRiskContainers.isEmpty());
    EXPECT_EQ(amountText(page->totalValue), QStringLiteral("0"));
    EXPECT_EQ(amountText(page->totalGain), QStringLiteral("0"));
    // With no holdings there is no cost to divide by, and the fractions must still come out as 0.
    EXPECT_EQ(amountText(page->fractionalGain), QStringLiteral("0"));
    EXPECT_EQ(amountText(page->totalRecentFractionalGain), QStringLiteral("0"));
    EXPECT_FALSE(page->ownerValueForKey(QStringLiteral("hasHoldings")).toBool());
}

TEST_F(WatchListPageTests, TypedPriceIsStoredForTheDayAndANegativeOneRefused)
{
    ASSERT_TRUE(show());
    // Opens the group so that its rows, with their price fields, are in the window for the search
    // at the end.
    page->toggleSecurities(orv::variantFromObject(accountGroup(QStringLiteral("Brokerage"))), Qt::NoModifier);
    const auto brokerageGroup = accountGroup(QStringLiteral("Brokerage"));
    ASSERT_TRUE(brokerageGroup);
    const auto row = brokerageGroup->securitySummaryForSecurityID(bondID);
    ASSERT_TRUE(row);
    const int runs = published;
    // The text goes in through the row's key, as if typed into its field. The write finishes later
    // than this call, so the store is polled next.
    EXPECT_TRUE(row->setValueForKey(QStringLiteral("9900"), QStringLiteral("currentPrice")));
    // The change notice of the write refreshes the page.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return storedPrice(bondID, selectedDay).has_value(); }));
    const auto stored = storedPrice(bondID, selectedDay);
    // A bond's display price is a hundred times the stored one.
    EXPECT_EQ(stored->first, dec("99"));
    // Typed prices carry the source 3, for the bond as for the shares below.
    EXPECT_EQ(stored->second, 3);
    EXPECT_TRUE(presenter->errors.isEmpty());
    // The rows shown now (the write's change notice may have brought new ones).
    apptest::processEventsUntil([&] { return window->pendingOperations() == 0 && published >= runs; });
    const auto shownGroup = accountGroup(QStringLiteral("Brokerage"));
    ASSERT_TRUE(shownGroup);
    const auto fund = shownGroup->securitySummaryForSecurityID(xyzID);
    ASSERT_TRUE(fund);
    (void)fund->setValueForKey(QStringLiteral("-1"), QStringLiteral("currentPrice"));
    // The refusal comes at once, with a beep. The events are then let run before the store is
    // read, so that a late write would be seen; the price must still be 55.
    EXPECT_EQ(beeps, 1);
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(storedPrice(xyzID, selectedDay)->first, dec("55"));
    (void)fund->setValueForKey(QStringLiteral("12.34"), QStringLiteral("currentPrice"));
    // XYZ already has a price for this day, so waiting for one to exist would end at once; the
    // wait is for the new amount.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return storedPrice(xyzID, selectedDay)->first == dec("12.34"); }));
    EXPECT_EQ(storedPrice(xyzID, selectedDay)->second, 3);

    // A price being typed into the first row's field (not yet entered).
    ASSERT_TRUE(apptest::processEventsUntil([&] { return window->pendingOperations() == 0; }));
    QLineEdit* field = nullptr;
    // Finds the topmost visible field. Each field's own position is relative to its parent, so
    // both are mapped to the window before their heights are compared.
    for (QLineEdit* each : window->window()->findChildren<QLineEdit*>())
        if (each->isVisible() && (!field || each->mapTo(window->window(), QPoint()).y() < field->mapTo(window->window(), QPoint()).y()))
            field = each;
    ASSERT_TRUE(field);
    field->setFocus();
    field->selectAll();
    // insert replaces the selected text but does not finish the editing, so the picture shows a
    // price that has not been entered.
    field->insert(QStringLiteral("99.5"));
    EXPECT_FALSE(picture("watch-list-row-editing").isEmpty());
}

TEST_F(WatchListPageTests, AFailingPriceWriteIsShownOnTheWindow)
{
    ASSERT_TRUE(show());
    // Set only after the first run, so the page opens normally and just the price write fails.
    window->refuseCommits = true;
    const auto brokerageGroup = accountGroup(QStringLiteral("Brokerage"));
    ASSERT_TRUE(brokerageGroup);
    const auto fund = brokerageGroup->securitySummaryForSecurityID(xyzID);
    ASSERT_TRUE(fund);
    (void)fund->setValueForKey(QStringLiteral("60"), QStringLiteral("currentPrice"));
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !presenter->errors.isEmpty(); }));
    EXPECT_FALSE(presenter->errors.first().trimmed().isEmpty());
    // Store and row now differ on purpose: the store keeps 55 while the row shows 60.
    EXPECT_EQ(storedPrice(xyzID, selectedDay)->first, dec("55"));
    // The row keeps what was typed.
    EXPECT_EQ(amountText(fund->currentPrice()), QStringLiteral("60"));
}

TEST_F(WatchListPageTests, TwoRefreshesInARowShowOnlyTheSecondRunsRows)
{
    ASSERT_TRUE(show());
    const int before = published;
    // No events are handled between the two refreshes, so the first run has no chance to publish
    // before the second replaces it.
    page->refreshDataForView();
    const auto firstRun = page->currentRun();
    page->refreshDataForView();
    const auto secondRun = page->currentRun();
    ASSERT_NE(firstRun, secondRun);
    // Starting the second run is enough to retire the first, before either has published.
    EXPECT_FALSE(firstRun->isCurrent());
    ASSERT_TRUE(finished(before + 1));
    // Gives a late result of the first run time to arrive; the count would then be two above the
    // start instead of one.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(published, before + 1);
    EXPECT_EQ(page->accountContainers.size(), 2);
}

TEST_F(WatchListPageTests, TypedPriceMarksTheSecurityChangedOnlyWhenItsLatestPriceIsOfThatDayOrMissing)
{
    // A window without a page is enough here, as the price is written by calling the store step
    // directly.
    window = std::make_unique<reporttest::EngineWindow>(document.accountingEngine());
    const auto modified = [&](const QString& securityID) {
        std::optional<orv::Date> date;
        const auto reader = document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false);
        reader->performBlockAndWait([&] {
            if (const auto security = securityForId(*reader, securityID))
                date = security->modificationDate();
        });
        return date;
    };
    // The price is stored in all three cases; what differs is whether the security's own
    // modification date moves with it.
    const struct {
        const char* name;
        QString securityID;
        bool marked;
    } cases[] = {{"latest price of the day", xyzID, true}, {"latest price two days before", bondID, false}, {"no price", abcID, true}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        const auto before = modified(entry.securityID);
        // The error is returned directly, so the store can be read right after the call without
        // waiting for events.
        const orv::Error error = ORVWatchListSummaryRefresh::storeTypedPrice(ORVPageWriteAccess(nullptr, window.get()), entry.securityID,
                                                                             dec("12.34"), selectedDay, pinnedNow);
        ASSERT_TRUE(error.isNull()) << error.debugDescription().toStdString();
        const auto stored = storedPrice(entry.securityID, selectedDay);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->second, 3);
        const auto after = modified(entry.securityID);
        EXPECT_EQ(before != after, entry.marked);
    }
}

// Takes the items the page navigates to, as the window's chain would.
class WatchListNavigationRecorder : public ORVMResponder, public ORVDisplayableItemResponder {
public:
    // Puts itself in as the application's delegate for as long as it lives, and the destructor
    // puts the earlier one back. Two recorders would have to end in the reverse order of their
    // making.
    WatchListNavigationRecorder() : m_previous(ORVMActionRouter::applicationDelegate()) { ORVMActionRouter::setApplicationDelegate(this); }
    ~WatchListNavigationRecorder() override { ORVMActionRouter::setApplicationDelegate(m_previous); }
    QList<ORVDisplayableItem> items;
    std::optional<bool> navigateForwardToDisplayableItem(const ORVDisplayableItem& item) override
    {
        items.append(item);
        return true;
    }

private:
    // Not owned; it has to outlive the recorder, which hands it back at the end.
    ORVMResponder* m_previous;
};

TEST_F(WatchListPageTests, DetailsOpenTheHoldingsSecurityReportAndTheAccountsRegister)
{
    // A local, so the earlier delegate is back before TearDown closes the window.
    WatchListNavigationRecorder navigation;
    ASSERT_TRUE(show());
    const auto brokerageGroup = accountGroup(QStringLiteral("Brokerage"));
    ASSERT_TRUE(brokerageGroup);
    page->showSecurityDetails(orv::variantFromObject(brokerageGroup->securitySummaryForSecurityID(xyzID)));
    ASSERT_EQ(navigation.items.size(), 1);
    // The item is turned back into the report definition it carries, so the test checks the report
    // that would open and not the item's own form.
    const auto definition = ORVReportPresenterFactory::reportConfigurationFromDisplayableItem(navigation.items.last());
    const auto configuration =
        definition ? std::dynamic_pointer_cast<ORVCAccountingReportPortfolioConfiguration>(definition->configuration()) : nullptr;
    ASSERT_TRUE(configuration);
    EXPECT_TRUE(configuration->reportAcrossEntireDateRange());
    ASSERT_TRUE(configuration->securityConfiguration() && configuration->sourceAccounts());
    EXPECT_EQ(configuration->securityConfiguration()->includedSecurityIDs(), ORVCAccountingReportIDSet(QSet<QString>{xyzID}));
    // The row belongs to one account's group, so the report is limited to that account as well as
    // to the security.
    EXPECT_EQ(configuration->sourceAccounts()->includedAccountIDs(), ORVCAccountingReportIDSet(QSet<QString>{brokerageID}));

    // A combined row of the type groups covers every account.
    page->chooseGrouping(1);
    ASSERT_FALSE(page->displaySecurityContainers.isEmpty());
    ASSERT_FALSE(page->displaySecurityContainers.first()->securitySummaries().isEmpty());
    page->showSecurityDetails(orv::variantFromObject(page->displaySecurityContainers.first()->securitySummaries().first()));
    ASSERT_EQ(navigation.items.size(), 2);
    const auto combined = std::dynamic_pointer_cast<ORVCAccountingReportPortfolioConfiguration>(
        ORVReportPresenterFactory::reportConfigurationFromDisplayableItem(navigation.items.last())->configuration());
    ASSERT_TRUE(combined && combined->sourceAccounts());
    // The id set is not set at all, which is different from an empty set that would include no
    // account.
    EXPECT_FALSE(combined->sourceAccounts()->includedAccountIDs());

    page->showAccountDetails(orv::variantFromObject(brokerageGroup));
    ASSERT_EQ(navigation.items.size(), 3);
    EXPECT_EQ(ORVPrimaryAccountPresenterFactory::primaryAccountIDForDisplayableItem(navigation.items.last()), brokerageID);
    // Anything but a row or a group opens nothing.
    page->showSecurityDetails(orv::variantFromObject(brokerageGroup));
    page->showAccountDetails(QVariant());
    EXPECT_EQ(navigation.items.size(), 3);
}

} // namespace
} // namespace watchlisttest
