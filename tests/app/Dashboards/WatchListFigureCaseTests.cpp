// Small documents and the figures the watch list page shows for them, read from the page after its
// own calculation ran: the gains of a day with trades take those trades as the shares, the value
// and the cost basis do, and a past day is priced and valued at its own close, not at a later one.
// Every row adds up as a user adds it: its gain is its value less the cost it shows (the money paid
// for the shares held), and the portfolio's gain is the sum of its rows'. Each case is pictured.
#include "Dashboards/Controllers/ORVWatchListSummaryViewController.h"
#include "Dashboards/ORVDashboardsModule.h"
#include "app/Investments/InvestmentReportBook.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"

#include "Shell/Public/ORVApplicationEnvironment.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMainWindow>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <functional>

using investmenttest::InvestmentReportBook;
using investmenttest::noon;

namespace {

QString watchCaseAmount(const std::optional<orv::Decimal>& amount)
{
    return amount ? amount->toString() : QStringLiteral("none");
}

// The watch list page over the book's engine, its clock at 14:00 of the given day.
struct WatchCaseWindow {
    InvestmentReportBook investments;
    std::unique_ptr<reporttest::EngineWindow> window;
    ORVWatchListSummaryViewController* page = nullptr;
    int published = 0;
    orv::Date now;

    WatchCaseWindow()
    {
        ORVApplicationEnvironment environment;
        ORVDashboardsModule::registerModule(environment);
    }
    ~WatchCaseWindow()
    {
        EXPECT_TRUE(apptest::waitForPostedEvents());
        window.reset();
    }
    // Shows the day with the accounts' groups open, so that their rows are pictured.
    bool show(const orv::Date& clock, const QStringList& expandedAccountIDs)
    {
        auto& book = investments.book;
        book.perform([&] {
            book.context->addStoreAttributes({{QStringLiteral("ORVPortfolioSourceListItemExpandedContainerIDs"), expandedAccountIDs}});
            orv::Error error;
            EXPECT_TRUE(book.context->commitStoreAttributes(&error)) << error.debugDescription().toStdString();
        });
        now = clock;
        page = new ORVWatchListSummaryViewController;
        page->setClock([this] { return now; });
        page->setBeep([] {});
        QObject::connect(page, &ORVWatchListSummaryViewController::resultsPublished, page, [this] { ++published; });
        window = std::make_unique<reporttest::EngineWindow>(investments.book.document.accountingEngine());
        window->setContentViewController(page);
        window->window()->resize(1000, 700);
        page->loadDataForDisplayableItem(ORVWatchListPresenterFactory::makeDisplayableItemForWatchListSummary());
        window->window()->show();
        return settled(1);
    }
    bool settled(int runs)
    {
        return apptest::processEventsUntil([&] { return published >= runs && window->pendingOperations() == 0; });
    }
    bool stepBack()
    {
        const int runs = published;
        page->decrementDate();
        return settled(runs + 1);
    }
    bool refresh()
    {
        const int runs = published;
        page->setNeedsRefreshDataForViewIncludeChildren(false, true);
        return settled(runs + 1);
    }
    ORVPortfolioSecuritySummaryRef row(const char* accountName, const char* symbol) const
    {
        for (const auto& group : page->accountContainers)
            if (group->name == QString::fromLatin1(accountName))
                for (const auto& summary : group->securitySummaries())
                    if (summary->symbol == QString::fromLatin1(symbol))
                        return summary;
        return nullptr;
    }
    void picture(const char* name)
    {
        ASSERT_TRUE(apptest::waitForPostedEvents(5));
        EXPECT_FALSE(
            apptest::renderWidget(window->window(), QStringLiteral("Dashboards/%1").arg(QString::fromLatin1(name))).picture.isEmpty());
    }
};

orv::Date watchCaseAfternoon(int year, int month, int day)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(14, 0), QTimeZone::utc()));
}

// A row adds up: its gain is its value less the cost it shows.
void watchCaseExpectRowAddsUp(const ORVPortfolioSecuritySummary& row)
{
    EXPECT_EQ(row.totalGain(), row.value.value_or(orv::Decimal()).subtracting(row.costBasis.value_or(orv::Decimal())))
        << row.symbol.toStdString() << ": gain = value − cost";
}

// Every shown row adds up, and the portfolio's gain is the sum of the rows'.
void watchCaseExpectPageAddsUp(const ORVWatchListSummaryViewController& page)
{
    orv::Decimal gains;
    for (const auto& group : page.accountContainers)
        for (const auto& summary : group->securitySummaries()) {
            watchCaseExpectRowAddsUp(*summary);
            gains = gains.adding(summary->totalGain());
        }
    EXPECT_EQ(watchCaseAmount(page.totalGain), gains.toString()) << "the portfolio's gain is its rows'";
}

struct WatchCaseDayTrades {
    const char* name;
    // The trades of the day after the first purchase.
    std::function<void(InvestmentReportBook&, const ORVCAccountingAccountBaseRef&, const ORVCAccountingSecurityRef& first,
                       const ORVCAccountingSecurityRef& second)>
        trades;
    // "shares value cost short long" of the first and the second security's rows ("" for none).
    const char* first;
    const char* second;
    const char* picture;
};

QString watchCaseRowFigures(const ORVPortfolioSecuritySummaryRef& row)
{
    if (!row)
        return {};
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(watchCaseAmount(row->shares), watchCaseAmount(row->value), watchCaseAmount(row->costBasis), watchCaseAmount(row->shortGain),
             watchCaseAmount(row->longGain));
}

} // namespace

TEST(WatchListFigureCases, ADaysGainsTakeItsTrades)
{
    // 10 shares of the first security at 10 on 10 January 2024; the trades of 17 September 2025
    // at noon; both securities close at 15 that day.
    const WatchCaseDayTrades cases[] = {
        {"4 sold, 5 of the other bought with a commission of 5",
         [](InvestmentReportBook& investments, const ORVCAccountingAccountBaseRef& account, const ORVCAccountingSecurityRef& first,
            const ORVCAccountingSecurityRef& second) {
             investments.trade(account, first, ORVCAccountingBaseTypeSell, noon(2025, 9, 17), "-4", "15");
             investments.trade(account, second, ORVCAccountingBaseTypeBuy, noon(2025, 9, 17), "5", "15", nullptr, "-5");
         },
         "6 90 60 0 30", "5 75 80 -5 0", "WatchListFigureCaseTheDaysTrades"},
        {"2 more of the first bought",
         [](InvestmentReportBook& investments, const ORVCAccountingAccountBaseRef& account, const ORVCAccountingSecurityRef& first,
            const ORVCAccountingSecurityRef&) {
             investments.trade(account, first, ORVCAccountingBaseTypeBuy, noon(2025, 9, 17), "2", "15");
         },
         "12 180 130 0 50", "", "WatchListFigureCaseTheDaysPurchase"},
    };
    for (const WatchCaseDayTrades& c : cases) {
        SCOPED_TRACE(c.name);
        WatchCaseWindow watch;
        auto& investments = watch.investments;
        ORVCAccountingAccountBaseRef account;
        ORVCAccountingSecurityRef first, second;
        QString accountID;
        investments.book.perform([&] {
            account = investments.investmentAccount("Day Brokerage", investments.book.usd);
            accountID = account->uniqueID();
            first = investments.security("Day One", "DONE", investments.book.usd, ORVCAccountingSecurity::StockType,
                                         ORVCAccountingSecurity::GrowthRisk);
            second = investments.security("Day Two", "DTWO", investments.book.usd, ORVCAccountingSecurity::StockType,
                                          ORVCAccountingSecurity::GrowthRisk);
        });
        investments.book.book(account, {nullptr}, {"1000"}, noon(2024, 1, 2), QStringLiteral("Deposit"), investments.book.deposit);
        investments.trade(account, first, ORVCAccountingBaseTypeBuy, noon(2024, 1, 10), "10", "10");
        c.trades(investments, account, first, second);
        investments.price(first, noon(2025, 9, 17), "15");
        investments.price(second, noon(2025, 9, 17), "15");
        ASSERT_TRUE(investments.book.save());
        ASSERT_TRUE(watch.show(watchCaseAfternoon(2025, 9, 17), {accountID}));
        EXPECT_EQ(watchCaseRowFigures(watch.row("Day Brokerage", "DONE")), QString::fromLatin1(c.first));
        EXPECT_EQ(watchCaseRowFigures(watch.row("Day Brokerage", "DTWO")), QString::fromLatin1(c.second));
        watchCaseExpectPageAddsUp(*watch.page);
        watch.picture(c.picture);
    }
}

TEST(WatchListFigureCases, APastDayIsPricedAtItsOwnCloseAndTodayChangesAgainstTheLastOne)
{
    struct PastDayCase {
        const char* name;
        int earlierDay; // of December 2026: the close of 49.50
        const char* yesterdayPrice; // the row's price on 30 December, its own close
        const char* yesterdayHistorical; // or an earlier day's
        const char* picture;
    };
    // 100 shares at 50 on 1 December 2026; a close of 49.50, then 51.25 on 31 December (today),
    // entered after the page first showed today.
    const PastDayCase cases[] = {
        {"a close on 30 December", 30, "49.5", "none", "WatchListFigureCaseYesterday"},
        // No close on 29 or 30 December: yesterday is at the 28th's, today changes against it.
        {"the last close on 28 December", 28, "none", "49.5", "WatchListFigureCaseYesterdayWithoutItsOwnClose"},
    };
    for (const PastDayCase& c : cases) {
        SCOPED_TRACE(c.name);
        WatchCaseWindow watch;
        auto& investments = watch.investments;
        ORVCAccountingAccountBaseRef account;
        ORVCAccountingSecurityRef held;
        QString accountID;
        investments.book.perform([&] {
            account = investments.investmentAccount("Past Brokerage", investments.book.usd);
            accountID = account->uniqueID();
            held = investments.security("Past Fund", "PAST", investments.book.usd, ORVCAccountingSecurity::StockType,
                                        ORVCAccountingSecurity::GrowthRisk);
        });
        investments.trade(account, held, ORVCAccountingBaseTypeBuy, noon(2026, 12, 1), "100", "50");
        investments.price(held, noon(2026, 12, c.earlierDay), "49.50");
        ASSERT_TRUE(investments.book.save());
        ASSERT_TRUE(watch.show(watchCaseAfternoon(2026, 12, 31), {accountID}));
        auto row = watch.row("Past Brokerage", "PAST");
        ASSERT_TRUE(row);
        EXPECT_EQ(watchCaseAmount(row->currentPrice()), QStringLiteral("none")) << "no close of today yet";
        EXPECT_EQ(watchCaseAmount(row->historicalPrice), QStringLiteral("49.5"));

        investments.price(held, noon(2026, 12, 31), "51.25");
        ASSERT_TRUE(investments.book.save());
        ASSERT_TRUE(watch.refresh());
        row = watch.row("Past Brokerage", "PAST");
        ASSERT_TRUE(row);
        EXPECT_EQ(watchCaseAmount(row->currentPrice()), QStringLiteral("51.25"));
        EXPECT_EQ(watchCaseAmount(row->priceChange), QStringLiteral("1.75")) << "today's change after the new price";
        EXPECT_EQ(watchCaseAmount(row->value), QStringLiteral("5125"));
        EXPECT_EQ(watchCaseAmount(row->previousValue), QStringLiteral("4950"));
        watchCaseExpectPageAddsUp(*watch.page);
        if (c.earlierDay == 30)
            watch.picture("WatchListFigureCaseTodayWithItsNewPrice");

        ASSERT_TRUE(watch.stepBack());
        row = watch.row("Past Brokerage", "PAST");
        ASSERT_TRUE(row);
        EXPECT_EQ(watchCaseAmount(row->currentPrice()), QString::fromLatin1(c.yesterdayPrice)) << "never today's close";
        EXPECT_EQ(watchCaseAmount(row->historicalPrice), QString::fromLatin1(c.yesterdayHistorical));
        EXPECT_EQ(watchCaseAmount(row->value), QStringLiteral("4950"));
        EXPECT_EQ(watchCaseAmount(row->longGain), QStringLiteral("0"));
        EXPECT_EQ(watchCaseAmount(row->shortGain), QStringLiteral("-50"));
        watchCaseExpectPageAddsUp(*watch.page);
        watch.picture(c.picture);
    }
}

TEST(WatchListFigureCases, AHoldingPricedWithoutARateHasNoValueNeverOneToOne)
{
    // A dollar account holds 10 shares bought at 10 on 1 September 2025 of a security priced in
    // pounds, closing at 12 on 17 September; no rate joins pounds and dollars. Beside it a dollar
    // security bought 5 at 20, closing at 22.
    WatchCaseWindow watch;
    auto& investments = watch.investments;
    auto& book = investments.book;
    ORVCAccountingAccountBaseRef account;
    ORVCAccountingSecurityRef pounds, dollars;
    QString accountID;
    book.perform([&] {
        account = investments.investmentAccount("Rate Brokerage", book.usd);
        accountID = account->uniqueID();
        pounds =
            investments.security("Pound Share", "PNDS", book.gbp, ORVCAccountingSecurity::StockType, ORVCAccountingSecurity::GrowthRisk);
        dollars =
            investments.security("Dollar Share", "DLRS", book.usd, ORVCAccountingSecurity::StockType, ORVCAccountingSecurity::GrowthRisk);
    });
    book.book(account, {nullptr}, {"1000"}, noon(2025, 8, 1), QStringLiteral("Deposit"), book.deposit);
    investments.trade(account, pounds, ORVCAccountingBaseTypeBuy, noon(2025, 9, 1), "10", "10");
    investments.trade(account, dollars, ORVCAccountingBaseTypeBuy, noon(2025, 9, 1), "5", "20");
    investments.price(pounds, noon(2025, 9, 17), "12");
    investments.price(dollars, noon(2025, 9, 17), "22");
    ASSERT_TRUE(investments.book.save());
    ASSERT_TRUE(watch.show(watchCaseAfternoon(2025, 9, 17), {accountID}));
    // Its shares and its cost (in dollars) stand; its value and gains have no figure (valued at 1
    // they read 120 and 20).
    EXPECT_EQ(watchCaseRowFigures(watch.row("Rate Brokerage", "PNDS")), QStringLiteral("10 none 100 none none"));
    EXPECT_EQ(watchCaseRowFigures(watch.row("Rate Brokerage", "DLRS")), QStringLiteral("5 110 100 10 0"));
    const auto row = watch.row("Rate Brokerage", "PNDS");
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->irr.has_value());
    EXPECT_EQ(watchCaseAmount(watch.page->totalValue), QStringLiteral("none"));
    EXPECT_EQ(watchCaseAmount(watch.page->totalGain), QStringLiteral("none"));
    EXPECT_EQ(watch.page->unavailableRatesDescription, QStringLiteral("No exchange rate from GBP to USD"));
    watch.picture("WatchListFigureCaseHoldingPricedWithoutARate");
}
