// The tax summary's runs fed by scripted calls, as the calculations call them: the category tree
// (placeholder parents, moves, uncategorised rows, signs, one tag row per tag set, empty rows
// dropped), the classification of sales and the income per account, a superseded run and a
// cancelled one.
#include "Reports/Presenters/ORVTaxUSSummaryReportRuns.h"
#include "app/Support/AppTestEvents.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

using apptest::processEventsUntil;

namespace {

// Amounts are written as text so that a value such as 15.5 never passes through a double on its
// way into an expectation.
orv::Decimal taxRunsDec(const char* text)
{
    return orv::Decimal::fromString(QString::fromUtf8(text));
}

orv::Date taxRunsNoon(int year, int month, int day)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(12, 0), QTimeZone::utc()));
}

// Prints an absent amount as "-", so that it cannot be mistaken for a zero in the expected trees.
QString taxRunsAmount(const std::optional<orv::Decimal>& amount)
{
    return amount ? amount->toString() : QStringLiteral("-");
}

// The tree as text: name, own and children amounts, nested rows indented, tag rows after "#".
QString taxRunsTree(const QList<ORVTaxUSCategoryRowRef>& rows, int depth = 0)
{
    QString text;
    for (const auto& row : rows) {
        // Two spaces per level show the nesting, so a row under the wrong parent changes the text
        // even when its amounts are right.
        text += QString(depth * 2, QLatin1Char(' '))
            + QStringLiteral("%1 %2/%3").arg(row->name, taxRunsAmount(row->amount), taxRunsAmount(row->childrenAmount));
        // The format adds no "#" of its own: the one in the expected texts comes from the title
        // the run builds, as the scripts pass plain names such as "Trip". A row without summaries
        // falls back to an empty list and prints nothing here.
        for (const auto& tag : row->tagSummaries().value_or(QList<ORVCategorySpendingReportTagSummary::Ref>()))
            text += QStringLiteral(" [%1 %2]").arg(tag->title, taxRunsAmount(tag->amount));
        // Children follow directly after their parent, one level deeper, so the text also fixes
        // the order of the rows.
        text += QLatin1Char('\n') + taxRunsTree(row->children, depth + 1);
    }
    return text;
}

// Drives one spending run by hand and catches what it publishes. row(), tag() and finish() go to
// the run started last; a test that needs an earlier run has to keep its own reference.
struct TaxSpendingScript {
    // Shared by all runs of a script: starting a second run from the same holder is what
    // supersedes the first.
    ORVReportCurrentRun<ORVTaxUSSummarySpendingRun> current;
    std::shared_ptr<ORVTaxUSSummarySpendingRun> run;
    // Being optional, it tells a run that published an empty list from one that published nothing.
    std::optional<QList<ORVTaxUSCategoryRowRef>> published;

    TaxSpendingScript() { start(); }
    // Replaces the current run but leaves an earlier result in published, so a test that reuses
    // the script must reset that first. The callback captures this, so the script has to stay at
    // its address while the run can still publish.
    std::shared_ptr<ORVTaxUSSummarySpendingRun> start()
    {
        run = current.start();
        run->didFinish = [this](const QList<ORVTaxUSCategoryRowRef>& rows) { published = rows; };
        return run;
    }
    // A null id stands for the uncategorised row and a null parent for the top level. Amounts
    // carry the sign the calculation uses, spending positive and income negative, which is the
    // reverse of the published rows.
    void row(const char* id, const char* name, const char* amount, const char* children, bool expense, const char* parent,
             bool comparison = false)
    {
        run->categorySpendingReportOperationProcessDestinationAccount(
            nullptr, id ? QString::fromUtf8(id) : QString(), name ? QString::fromUtf8(name) : QString(),
            ORVReportAmount{taxRunsDec(amount), {}}, ORVReportAmount{taxRunsDec(children), {}}, expense,
            parent ? QString::fromUtf8(parent) : QString(), comparison);
    }
    // Always reports the same single line id and a non-comparison amount; a test that needs other
    // values calls the run directly.
    void tag(const char* name, const char* amount, const QSet<QString>& tagIDs, const char* category)
    {
        run->categorySpendingReportOperationProcessTag(nullptr, QString::fromUtf8(name), taxRunsDec(amount), tagIDs,
                                                       {QStringLiteral("line")}, category ? QString::fromUtf8(category) : QString(), true,
                                                       false);
    }
    // The result arrives through the event loop, so this waits for it instead of reading it at
    // once. If published still holds an earlier result, the wait ends immediately.
    bool finish(bool finished = true)
    {
        run->categorySpendingReportOperationDidFinishProcessing(nullptr, finished);
        return processEventsUntil([&] { return published.has_value(); });
    }
};

} // namespace

TEST(TaxUSSummaryReportRunsTests, TheCategoryTreeIsBuiltBottomUpWithPlaceholdersMovesAndFlippedSigns)
{
    TaxSpendingScript script;
    // Water before its parents: Utilities and Home first stand as placeholders.
    script.row("water", "Water", "30", "0", true, "utilities");
    // Carries the id that Water named as its parent, so it must fill that row instead of adding a
    // second Utilities, and then take its place under Home.
    script.row("utilities", "Utilities", "20", "30", true, "home");
    script.row("home", "Home", "10", "50", true, nullptr);
    script.row("salary", "Salary", "-100", "0", false, nullptr);
    // Neither call has an id or a name, so the expense flag alone separates the two uncategorised
    // rows: 5 with true becomes an expense of -5, -7 with false an income of 7.
    script.row(nullptr, nullptr, "5", "0", true, nullptr);
    script.row(nullptr, nullptr, "-7", "0", false, nullptr);
    // The comparison pass fills the comparison amounts only.
    script.row("water", "Water", "3", "0", true, "utilities", true);
    ASSERT_TRUE(script.finish());
    EXPECT_EQ(taxRunsTree(*script.published).toStdString(),
              "Home -10/-50\n"
              "  Utilities -20/-30\n"
              "    Water -30/0\n"
              "Salary 100/0\n"
              "Uncategorized Expense -5/0\n"
              "Uncategorized Income 7/0\n");
    // These sizes are asserted, not just expected, because at() below needs the entries to exist.
    ASSERT_EQ(script.published->size(), 4);
    ASSERT_EQ(script.published->at(0)->children.size(), 1);
    ASSERT_EQ(script.published->at(0)->children.at(0)->children.size(), 1);
    const auto water = script.published->at(0)->children.at(0)->children.at(0);
    // The comparison amount is flipped like the others, from 3 to -3, while the tree above still
    // shows -30 as Water's own amount.
    EXPECT_EQ(water->comparisonAmount, taxRunsDec("-3"));
    EXPECT_TRUE(script.published->at(2)->accountID.isNull());
}

TEST(TaxUSSummaryReportRunsTests, ACategoryReportedAgainWithAnotherParentMovesThere)
{
    TaxSpendingScript script;
    script.row("water", "Water", "30", "0", true, "utilities");
    script.row("utilities", "Utilities", "20", "30", true, nullptr);
    script.row("garden", "Garden", "1", "0", true, nullptr);
    // The second report must move the existing row, not add a copy. Utilities still shows -30 for
    // its children afterwards: that figure is the one reported for it and is not summed again from
    // the rows left below it.
    script.row("water", "Water", "30", "0", true, "garden");
    ASSERT_TRUE(script.finish());
    EXPECT_EQ(taxRunsTree(*script.published).toStdString(),
              "Utilities -20/-30\n"
              "Garden -1/0\n"
              "  Water -30/0\n");
}

TEST(TaxUSSummaryReportRunsTests, TagRowsOncePerTagSetAndNeverWithoutTheirCategory)
{
    TaxSpendingScript script;
    script.row("water", "Water", "30", "0", true, nullptr);
    script.tag("Trip", "30", {QStringLiteral("t1")}, "water");
    // Same tag set as the call before, so it must be ignored; adding it up would give -60 instead
    // of -30.
    script.tag("Trip", "30", {QStringLiteral("t1")}, "water");
    script.tag("Work", "12", {QStringLiteral("t2")}, "water");
    // No row has this id. The tag must not create a placeholder for it, unlike a category that
    // names an unknown parent.
    script.tag("Lost", "9", {QStringLiteral("t3")}, "nowhere");
    // Called directly because script.tag() cannot set the last argument, which marks a comparison
    // amount.
    script.run->categorySpendingReportOperationProcessTag(nullptr, QStringLiteral("Late"), taxRunsDec("1"), {QStringLiteral("t4")}, {},
                                                          QStringLiteral("water"), true, true);
    ASSERT_TRUE(script.finish());
    EXPECT_EQ(taxRunsTree(*script.published).toStdString(), "Water -30/0 [#Trip -30] [#Work -12]\n")
        << "one row per tag set, signs flipped; a tag without its category and a comparison tag add nothing";
}

TEST(TaxUSSummaryReportRunsTests, EmptyRowsAreDroppedUnlessTheyHoldANonEmptyChild)
{
    TaxSpendingScript script;
    // Utilities and Home have no amount of their own and stay because Water below them has one.
    script.row("water", "Water", "30", "0", true, "utilities");
    script.row("utilities", "Utilities", "0", "30", true, "home");
    script.row("home", "Home", "0", "30", true, nullptr);
    // Spare and its parent are both zero, so having a child is not enough to keep Empty: the child
    // must itself be worth keeping.
    script.row("spare", "Spare", "0", "0", true, "empty");
    script.row("empty", "Empty", "0", "0", true, nullptr);
    // Covers a zero row on the income side, at the top level and without children.
    script.row("lonely", "Lonely", "0", "0", false, nullptr);
    ASSERT_TRUE(script.finish());
    EXPECT_EQ(taxRunsTree(*script.published).toStdString(),
              "Home 0/-30\n"
              "  Utilities 0/-30\n"
              "    Water -30/0\n");
}

TEST(TaxUSSummaryReportRunsTests, ASupersededOrCancelledRunPublishesNothing)
{
    TaxSpendingScript script;
    // Keeps the first run alive and reachable, since start() points script.run at the new one.
    const auto old = script.run;
    script.row("water", "Water", "30", "0", true, nullptr);
    script.start();
    old->categorySpendingReportOperationProcessDestinationAccount(nullptr, QStringLiteral("late"), QStringLiteral("Late"),
                                                                  ORVReportAmount{taxRunsDec("1"), {}},
                                                                  ORVReportAmount{taxRunsDec("0"), {}}, true, QString(), false);
    // Finishes the old run as a success; if it were still listened to, its Water row would be
    // published.
    old->categorySpendingReportOperationDidFinishProcessing(nullptr, true);
    script.row("home", "Home", "10", "0", true, nullptr);
    ASSERT_TRUE(script.finish());
    EXPECT_EQ(taxRunsTree(*script.published).toStdString(), "Home -10/0\n") << "nothing of the replaced run reaches the new one";

    // Without this reset the result of the previous step would still be there and the last check
    // would fail.
    script.published.reset();
    script.start();
    script.row("home", "Home", "10", "0", true, nullptr);
    // Not sent through script.finish(), which would wait for a result that must not come.
    script.run->categorySpendingReportOperationDidFinishProcessing(nullptr, false);
    // Lets events already posted be delivered first; checking straight away would pass even if a
    // publication were still on its way.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_FALSE(script.published.has_value()) << "a cancelled run changes nothing";
}

TEST(TaxUSSummaryReportRunsTests, SalesAreClassedShortOrLongWithTheBreakEvenRule)
{
    orv::Calendar calendar;
    // A fixed time zone keeps the holding period independent of the machine that runs the test.
    ASSERT_TRUE(calendar.setTimeZoneId(QStringLiteral("UTC")));
    const orv::Date sale = taxRunsNoon(2026, 6, 1);
    // A short-term gain or loss other than zero makes the sale short, even after 500 days, and so
    // does a missing short gain. With a zero short gain, a long gain makes it long. When both are
    // zero the holding time decides: 200 days is short, 400 days is long.
    const struct {
        const char* name;
        std::optional<orv::Decimal> shortGain;
        std::optional<orv::Decimal> longGain;
        int daysHeld;
        bool isShort;
    } cases[] = {
        {"short gain 12", taxRunsDec("12"), taxRunsDec("0"), 100, true},
        {"long gain 40", taxRunsDec("0"), taxRunsDec("40"), 500, false},
        {"short loss", taxRunsDec("-3"), taxRunsDec("0"), 500, true},
        {"no short gain given", std::nullopt, taxRunsDec("40"), 500, true},
        {"break-even after 200 days", taxRunsDec("0"), taxRunsDec("0"), 200, true},
        {"break-even after 400 days", taxRunsDec("0"), taxRunsDec("0"), 400, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Counts back in days of 86400 seconds, which is exact in UTC: 200 days before 1 June 2026
        // is 13 November 2025, 400 days is 27 April 2025.
        const orv::Date bought = sale.addingTimeInterval(-86400.0 * test.daysHeld);
        EXPECT_EQ(ORVTaxUSSummarySecurityRun::isShortTermSale(test.shortGain, test.longGain, bought, sale, calendar), test.isShort);
    }
}

TEST(TaxUSSummaryReportRunsTests, SalesAndIncomeAreCollectedPerSecurityAndAccount)
{
    ORVReportCurrentRun<ORVTaxUSSummarySecurityRun> current;
    auto run = current.start();
    // Set before any call is fed in, so the run works in UTC from its first sale on.
    ASSERT_TRUE(run->calendar.setTimeZoneId(QStringLiteral("UTC")));
    std::optional<ORVTaxUSSecurityResults> results;
    run->didFinish = [&](const ORVTaxUSSecurityResults& published) { results = published; };
    const auto amount = [](const char* text) { return std::optional<orv::Decimal>(taxRunsDec(text)); };
    run->securityDetailOperationDidBegin(nullptr, std::nullopt, taxRunsNoon(2027, 1, 1), nullptr);
    run->securityDetailOperationBeginAccount(nullptr, QStringLiteral("Brokerage"), QStringLiteral("Big Bank"), QStringLiteral("b"),
                                             QStringLiteral("acme"), taxRunsNoon(2027, 1, 1));
    // This account is announced like the first but gets no sale and just one income without an
    // amount, so it must not appear in the results.
    run->securityDetailOperationBeginAccount(nullptr, QStringLiteral("Quiet"), QString(), QStringLiteral("q"), QStringLiteral("acme"),
                                             taxRunsNoon(2027, 1, 1));
    run->securityDetailOperationBeginHolding(nullptr, QStringLiteral("Acme"), QStringLiteral("ACME"), QStringLiteral("acme"), 0, 0,
                                             QStringLiteral("b"));
    // The sale that follows does not name its lot, so the order of calls links them: each sale
    // takes its purchase date from the lot reported before it. The two dates here differ, and the
    // check below expects the first one, 1 June 2024.
    run->securityDetailOperationProcessOpenLot(nullptr, QStringLiteral("acme"), QStringLiteral("b"), QStringLiteral("lot1"),
                                               taxRunsNoon(2024, 6, 1), taxRunsNoon(2026, 1, 1), amount("10"), amount("10"), std::nullopt,
                                               amount("-100"), true);
    // Cost 100 and proceeds 250 come with a short gain of 0 and a long gain of 150, which makes
    // this the long-term sale.
    run->securityDetailOperationProcessSale(nullptr, QStringLiteral("acme"), QStringLiteral("b"), QStringLiteral("sale1"),
                                            taxRunsNoon(2026, 3, 1), amount("-10"), amount("25"), amount("100"), amount("250"), amount("0"),
                                            amount("150"));
    run->securityDetailOperationProcessOpenLot(nullptr, QStringLiteral("acme"), QStringLiteral("b"), QStringLiteral("lot2"),
                                               taxRunsNoon(2026, 1, 10), taxRunsNoon(2026, 1, 10), amount("10"), amount("10"), amount("20"),
                                               amount("-200"), false);
    // Here the short gain is 50 (150 - 100) and the long gain 0, so the same security now has a
    // sale of each kind.
    run->securityDetailOperationProcessSale(nullptr, QStringLiteral("acme"), QStringLiteral("b"), QStringLiteral("sale2"),
                                            taxRunsNoon(2026, 6, 1), amount("-5"), amount("30"), amount("100"), amount("150"), amount("50"),
                                            amount("0"));
    run->securityDetailOperationProcessIncome(nullptr, QStringLiteral("acme"), QStringLiteral("b"), QStringLiteral("div"),
                                              taxRunsNoon(2026, 4, 1), amount("12"), 0, 0);
    // A second payment to the same account must be added to the first: 12 + 3.5 = 15.5.
    run->securityDetailOperationProcessIncome(nullptr, QStringLiteral("acme"), QStringLiteral("b"), QStringLiteral("div2"),
                                              taxRunsNoon(2026, 5, 1), amount("3.5"), 0, 0);
    run->securityDetailOperationProcessIncome(nullptr, QStringLiteral("acme"), QStringLiteral("q"), QStringLiteral("none"),
                                              taxRunsNoon(2026, 5, 1), std::nullopt, 0, 0);
    run->securityDetailOperationDidFinishProcessing(nullptr, true);
    ASSERT_TRUE(processEventsUntil([&] { return results.has_value(); }));

    ASSERT_EQ(results->shortGainContainers.size(), 1);
    ASSERT_EQ(results->longGainContainers.size(), 1) << "a security with both kinds of sale is in both lists";
    // Both lists must hold the same container, which carries the short and the long sales side by
    // side with a total for each.
    const auto acme = results->shortGainContainers.first();
    EXPECT_EQ(acme, results->longGainContainers.first());
    ASSERT_EQ(acme->shortCapitalGainSummaryItems.size(), 1);
    ASSERT_EQ(acme->longCapitalGainSummaryItems.size(), 1);
    const auto shortSale = acme->shortCapitalGainSummaryItems.first();
    EXPECT_EQ(shortSale->shares, taxRunsDec("5")) << "shares positive";
    EXPECT_EQ(shortSale->netGain, taxRunsDec("50")) << "proceeds minus cost basis";
    EXPECT_EQ(shortSale->purchaseDate, taxRunsNoon(2026, 1, 10)) << "the lot reported before it";
    EXPECT_EQ(acme->longCapitalGainSummaryItems.first()->purchaseDate, taxRunsNoon(2024, 6, 1));
    EXPECT_EQ(acme->totalShortGain, taxRunsDec("50"));
    EXPECT_EQ(acme->totalLongGain, taxRunsDec("150"));
    ASSERT_EQ(results->incomeSummaries.size(), 1) << "an income without amount leaves its account unlisted";
    EXPECT_EQ(results->incomeSummaries.first()->name, QStringLiteral("Brokerage"));
    EXPECT_EQ(results->incomeSummaries.first()->bankName, QStringLiteral("Big Bank"));
    EXPECT_EQ(results->incomeSummaries.first()->incomeTotal, taxRunsDec("15.5"));
    // Equals Brokerage's own total, since the other account contributes nothing.
    EXPECT_EQ(results->incomeTotal, taxRunsDec("15.5"));

    // A superseded run's calls and a cancelled run change nothing.
    results.reset();
    const auto old = run;
    run = current.start();
    // Both runs now write to the same results variable, so a publication from either one would be
    // noticed below.
    run->didFinish = [&](const ORVTaxUSSecurityResults& published) { results = published; };
    old->securityDetailOperationDidFinishProcessing(nullptr, true);
    run->securityDetailOperationDidBegin(nullptr, std::nullopt, taxRunsNoon(2027, 1, 1), nullptr);
    // Passing false ends the run as cancelled, the counterpart of the successful finish sent to
    // the old run above.
    run->securityDetailOperationDidFinishProcessing(nullptr, false);
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_FALSE(results.has_value());
}
