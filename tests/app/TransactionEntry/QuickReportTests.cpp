// The register's quick reports: the rounded period and the bars as tables, the report submenu's
// groups, the report each command makes, and a command from the row menu asking the views above
// the register to show the report.
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"
#include "app/TransactionEntry/RegisterTestBook.h"
#include "app/TransactionEntry/RegisterTestSource.h"
#include "app/TransactionEntry/RegisterTestView.h"

#include "TransactionEntry/ORVTransactionEntryActions.h"
#include "TransactionEntry/Presenters/ORVLineItemTableQuickReports.h"

#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTagsAndStatements.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingFiscalBoundary.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "Accounting/Reports/Dates/ORVCAccountingReportDateRangeConfiguration.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

using namespace registertest;

namespace {

namespace A = ORVTransactionEntryActions;
namespace QuickReports = ORVLineItemTableQuickReports;

// A fixed time zone and locale keep the computed dates the same on any machine.
orv::Calendar quickReportCalendar()
{
    return orv::Calendar(QStringLiteral("UTC"), QStringLiteral("en_US"));
}

// Dates fall at noon unless an hour is given, which keeps them off the edges of days and months.
// Cases about an exact edge pass 0 as the hour, as in quickReportDate(2026, 5, 1, 0) for the very
// start of May.
orv::Date quickReportDate(int year, int month, int dayOfMonth, int hour = 12)
{
    orv::DateComponents components;
    components.year = year;
    components.month = month;
    components.day = dayOfMonth;
    components.hour = hour;
    // Dereferenced without a check, so callers must pass parts that form a real date.
    return *quickReportCalendar().dateFromComponents(components);
}

// Writes a date in the form the case tables use: midnight on 1 April 2026 becomes "2026-04-01 0h".
// The hour is included so that a period end which slips off midnight fails the comparison, and a
// missing date reads "none".
QString quickReportDay(const std::optional<orv::Date>& date)
{
    if (!date)
        return QStringLiteral("none");
    const orv::DateComponents parts = quickReportCalendar().components(
        orv::CalendarUnitYear | orv::CalendarUnitMonth | orv::CalendarUnitDay | orv::CalendarUnitHour, *date);
    return QStringLiteral("%1-%2-%3 %4h")
        .arg(parts.year)
        .arg(parts.month, 2, 10, QLatin1Char('0'))
        .arg(parts.day, 2, 10, QLatin1Char('0'))
        .arg(parts.hour);
}

// The entries as lines: "title", "> heading" with its submenu indented below, "---" for a separator.
QStringList quickReportLines(const ORVLineItemTableMenuEntries& entries, const QString& indent = QString())
{
    QStringList lines;
    // A separator is tested for first, then a submenu, and what remains is a plain entry. Submenus
    // are written by recursion with two more spaces of indent, so a separator inside one comes out
    // as "  ---".
    for (const auto& entry : entries) {
        if (entry.separator) {
            lines << indent + QStringLiteral("---");
            continue;
        }
        if (!entry.submenu.isEmpty()) {
            lines << indent + QStringLiteral("> ") + entry.title;
            lines << quickReportLines(entry.submenu, indent + QStringLiteral("  "));
            continue;
        }
        lines << indent + entry.title;
    }
    return lines;
}

// The entry titled so, searched through submenus.
const ORVLineItemTableMenuEntry* quickReportEntry(const ORVLineItemTableMenuEntries& entries, const QString& title)
{
    // Depth first: an entry is compared before its submenu is searched, and the first match wins.
    // The pointer leads into the caller's list, so that list must outlive it and stay unchanged.
    for (const auto& entry : entries) {
        if (entry.title == title)
            return &entry;
        if (const auto* found = quickReportEntry(entry.submenu, title))
            return found;
    }
    return nullptr;
}

// Null for a missing definition as well as for a configuration of another kind, so a single
// ASSERT_TRUE on the result covers both.
template <typename Configuration>
std::shared_ptr<Configuration> quickReportConfiguration(const ORVCAccountingReportDefinitionRef& definition)
{
    return definition ? std::dynamic_pointer_cast<Configuration>(definition->configuration()) : nullptr;
}

// An absent set gives "(all)", while a set that is present but empty gives an empty list; the two
// must not look alike in a comparison. Sorting is needed because the ids come from a set.
QStringList quickReportSorted(const ORVCAccountingReportIDSet& ids)
{
    QStringList list = ids ? QStringList(ids->begin(), ids->end()) : QStringList{QStringLiteral("(all)")};
    list.sort();
    return list;
}

// A security named so, held by a buy of ten shares in the account.
ORVCAccountingLineItemRef quickReportBuy(Book& book, const ORVCAccountingAccountBaseRef& brokerage, const char* name, int dayOfMarch)
{
    orv::Error error;
    const auto security =
        insertNewSecurity(*book.context, QString::fromUtf8(name), QString(), QString(), book.usd, false, QString(), &error);
    EXPECT_TRUE(security) << error.debugDescription().toStdString();
    // The buy is booked first and its security line item is given the security afterwards. The
    // function returns the account's line item, which is the kind the report functions take.
    const auto lineItem = book.bookShares(brokerage, day(dayOfMarch), QStringLiteral("Bought %1").arg(QString::fromUtf8(name)));
    const auto item = std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(lineItem->securityLineItem());
    EXPECT_TRUE(item);
    if (item)
        item->setSecurity(security);
    return lineItem;
}

} // namespace

// Each case turns a first and last date into a period of whole months or years, checks its rule
// and end, and then passes that same rule on to get the unit of the bars. For example, 15 January
// to 10 March 2026 becomes three months ending at 1 April, drawn in weeks.
TEST(LineItemTableQuickReports, RoundedDateRanges)
{
    // The frequency and interval give the length of the period, the reference is where it ends,
    // and bars is the expected unit of the chart's steps. An empty month list means that the rule
    // names no month.
    struct Case {
        const char* name;
        orv::Date start;
        orv::Date end;
        qint64 frequency;
        qint64 interval;
        const char* reference;
        QList<qint64> monthsOfTheYear;
        qint64 bars;
    };
    // A boundary away from the first of a month shows what it affects: day 6 turns up in the
    // rules, and month 4 in the yearly ones, while the expected ends stay on the first of a month.
    const ORVCAccountingFiscalBoundary boundary(4, 6); // 6 April
    // The interval is counted back from the rounded end until the start is covered. January 2010
    // to March 2026 ends at 1 April 2026; sixteen years back is April 2010, too late for 5
    // January, so it takes seventeen. An end exactly at midnight on the first is kept when the
    // start is earlier: 1 January 2026 to 1 January 2027 is one year. When start and end are the
    // same instant, the period still covers that whole month.
    const QList<Case> cases{
        {"two days of one month",
         quickReportDate(2026, 3, 3),
         quickReportDate(2026, 3, 20),
         orv::CalendarUnitMonth,
         1,
         "2026-04-01 0h",
         {},
         orv::CalendarUnitDay},
        {"January to March",
         quickReportDate(2026, 1, 15),
         quickReportDate(2026, 3, 10),
         orv::CalendarUnitMonth,
         3,
         "2026-04-01 0h",
         {},
         orv::CalendarUnitWeekOfYear},
        {"two months",
         quickReportDate(2026, 1, 10),
         quickReportDate(2026, 2, 5),
         orv::CalendarUnitMonth,
         2,
         "2026-03-01 0h",
         {},
         orv::CalendarUnitWeekOfYear},
        {"a year and a month",
         quickReportDate(2026, 1, 15),
         quickReportDate(2027, 2, 10),
         orv::CalendarUnitYear,
         2,
         "2027-03-01 0h",
         {4},
         orv::CalendarUnitQuarter},
        {"the start of a month",
         quickReportDate(2026, 5, 1, 0),
         quickReportDate(2026, 5, 1, 0),
         orv::CalendarUnitMonth,
         1,
         "2026-06-01 0h",
         {},
         orv::CalendarUnitDay},
        {"exactly one year",
         quickReportDate(2026, 1, 1, 0),
         quickReportDate(2027, 1, 1, 0),
         orv::CalendarUnitYear,
         1,
         "2027-01-01 0h",
         {4},
         orv::CalendarUnitMonth},
        {"over twelve years",
         quickReportDate(2010, 1, 5),
         quickReportDate(2026, 3, 5),
         orv::CalendarUnitYear,
         17,
         "2026-04-01 0h",
         {4},
         orv::CalendarUnitYear},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at 0 so that the -1 expected below proves the function wrote the index.
        qint64 periodIndex = 0;
        const auto range = QuickReports::roundedDateRange(c.start, c.end, boundary, quickReportCalendar(), &periodIndex);
        // Must hold before the rule is dereferenced. A failure here ends the whole test, so the
        // remaining cases don't run.
        ASSERT_TRUE(range && range->recurrenceRule());
        const ORVFDateRecurrenceRule& rule = *range->recurrenceRule();
        EXPECT_EQ(rule.frequency(), c.frequency);
        EXPECT_EQ(rule.interval(), c.interval);
        // The anchor is expected to equal the interval in every case: 3 for three months, 17 for
        // seventeen years.
        EXPECT_EQ(rule.anchorIndex(), c.interval);
        EXPECT_FALSE(rule.absolute());
        EXPECT_EQ(rule.daysOfTheMonth().value_or(QList<qint64>()), QList<qint64>{6}) << "the fiscal boundary's day";
        // An absent list and an empty one count as equal here, because value_or turns the first
        // into the second.
        EXPECT_EQ(rule.monthsOfTheYear().value_or(QList<qint64>()), c.monthsOfTheYear);
        EXPECT_FALSE(rule.daysOfTheWeek() || rule.weeksOfTheYear() || rule.daysOfTheYear() || rule.setPositions());
        EXPECT_EQ(quickReportDay(range->referenceDate()), QString::fromUtf8(c.reference));
        EXPECT_EQ(periodIndex, -1);
        // The bars follow from the rule just made and not from the dates, so this also checks that
        // the two functions fit together.
        const auto bars = QuickReports::barDateRecurrenceRule(rule);
        ASSERT_TRUE(bars);
        EXPECT_EQ(bars->frequency(), c.bars);
        EXPECT_EQ(bars->interval(), 1);
    }
}

// Hand-made rules test the limits that the date cases don't reach. Twelve years still give
// quarters and thirteen give years; three months give weeks and four give months. Rules counted in
// days or weeks get no bar rule at all.
TEST(LineItemTableQuickReports, BarRules)
{
    // An empty bars value means that no rule is expected.
    struct Case {
        qint64 frequency;
        qint64 interval;
        std::optional<qint64> bars;
    };
    const QList<Case> cases{
        {orv::CalendarUnitYear, 1, orv::CalendarUnitMonth},
        {orv::CalendarUnitYear, 2, orv::CalendarUnitQuarter},
        {orv::CalendarUnitYear, 12, orv::CalendarUnitQuarter},
        {orv::CalendarUnitYear, 13, orv::CalendarUnitYear},
        {orv::CalendarUnitMonth, 1, orv::CalendarUnitDay},
        {orv::CalendarUnitMonth, 2, orv::CalendarUnitWeekOfYear},
        {orv::CalendarUnitMonth, 3, orv::CalendarUnitWeekOfYear},
        {orv::CalendarUnitMonth, 4, orv::CalendarUnitMonth},
        {orv::CalendarUnitDay, 1, std::nullopt},
        {orv::CalendarUnitWeekOfYear, 2, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("frequency %1 interval %2").arg(c.frequency).arg(c.interval).toStdString());
        const auto bars = QuickReports::barDateRecurrenceRule(ORVFDateRecurrenceRule(c.frequency, c.interval));
        // Comparing presence first makes the dereference of the expected value below valid, since
        // both are then set or both are empty.
        ASSERT_EQ(bars.has_value(), c.bars.has_value());
        if (bars) {
            EXPECT_EQ(bars->frequency(), *c.bars);
            EXPECT_EQ(bars->interval(), 1);
        }
    }
}

// Builds line items that overlap in some respects and reads the resulting entries as text lines. A
// kind with several values gets its own submenu with an "All Selected" entry on top; a kind with
// one value becomes a single entry; a kind with none is left out. The last part checks what the
// entries carry for the command.
TEST(LineItemTableQuickReports, TheSubmenuGroupsWhatTheLineItemsHaveInCommon)
{
    Book book;
    orv::Error error;
    const auto holiday = tagForName(*book.context, QStringLiteral("Holiday"), true, &error);
    const auto work = tagForName(*book.context, QStringLiteral("Work"), true, &error);
    ASSERT_TRUE(holiday && work);
    const auto shop = book.book(book.checking, book.groceries, "-4", day(1), "Corner Shop");
    const auto rent = book.book(book.checking, book.rent, "-500", day(2), "Landlord");
    const auto dinner = book.book(book.checking, book.dining, "-30", day(3), "Bistro & Bar");
    // Differs from the first title in case and spacing but counts as the same payee. It shares the
    // category too, so the four line items give three categories and three payees.
    const auto again = book.book(book.checking, book.groceries, "-6", day(4), "CORNER  SHOP");
    // The tags go on the category's side of the transaction, whereas reportEntries is given the
    // account's line items.
    ASSERT_TRUE(shop->orderedSiblingLineItems().first()->addTag(holiday, &error));
    ASSERT_TRUE(rent->orderedSiblingLineItems().first()->addTag(work, &error));

    // Three categories, three payees (two titles that match alike are one), two tags.
    EXPECT_EQ(quickReportLines(QuickReports::reportEntries({shop, rent, dinner, again})),
              (QStringList{QStringLiteral("> Categories"), QStringLiteral("  All Selected Categories"), QStringLiteral("  ---"),
                           QStringLiteral("  Category \"Dining\""), QStringLiteral("  Category \"Groceries\""),
                           QStringLiteral("  Category \"Rent\""), QStringLiteral("> Payees"), QStringLiteral("  All Selected Payees"),
                           QStringLiteral("  ---"), QStringLiteral("  Payee \"Bistro & Bar\""), QStringLiteral("  Payee \"Corner Shop\""),
                           QStringLiteral("  Payee \"Landlord\""), QStringLiteral("> Tags"), QStringLiteral("  All Selected Tags"),
                           QStringLiteral("  ---"), QStringLiteral("  Tag \"Holiday\""), QStringLiteral("  Tag \"Work\"")}));
    // One of each stands straight in the submenu.
    EXPECT_EQ(quickReportLines(QuickReports::reportEntries({shop, again})),
              (QStringList{QStringLiteral("Category \"Groceries\""), QStringLiteral("Payee \"Corner Shop\""),
                           QStringLiteral("Tag \"Holiday\"")}));
    // Nothing in common to report on: no entries at all.
    const auto untitled = book.book(book.savings, book.groceries, "-1", day(5), QString());
    // Taking the category away leaves a line item with no category, title or tag, so each of the
    // groups has nothing to show.
    untitled->orderedSiblingLineItems().first()->setAccount(nullptr);
    EXPECT_TRUE(QuickReports::reportEntries({untitled}).isEmpty())
        << quickReportLines(QuickReports::reportEntries({untitled})).join(QLatin1Char('\n')).toStdString();

    // The actions and ids the items carry.
    const ORVLineItemTableMenuEntries entries = QuickReports::reportEntries({shop, rent, dinner, again});
    // These pointers lead into the named list above, which has to stay alive for the checks that
    // follow.
    const auto* all = quickReportEntry(entries, QStringLiteral("All Selected Categories"));
    const auto* groceries = quickReportEntry(entries, QStringLiteral("Category \"Groceries\""));
    const auto* payee = quickReportEntry(entries, QStringLiteral("Payee \"Corner Shop\""));
    const auto* tag = quickReportEntry(entries, QStringLiteral("Tag \"Work\""));
    ASSERT_TRUE(all && groceries && payee && tag);
    EXPECT_EQ(all->action, A::reportOnAllCategories);
    // An entry for all values carries no id; the command works from the selected line items
    // instead.
    EXPECT_TRUE(all->representedID.isEmpty());
    EXPECT_EQ(groceries->action, A::reportOnCategory);
    EXPECT_EQ(groceries->representedID, book.groceries->uniqueId());
    EXPECT_EQ(payee->action, A::reportOnPayee);
    // A payee is identified by its title and not by an id. The spelling is that of the first
    // matching line item in the list, not of "CORNER  SHOP".
    EXPECT_EQ(payee->representedID, QStringLiteral("Corner Shop"));
    EXPECT_EQ(tag->action, A::reportOnTag);
    EXPECT_EQ(tag->representedID, work->uniqueID());
}

// Two buys have a security and a third has none, which must add neither a menu entry nor an id to
// the report. The buys are passed with Zeta first to show that the menu sorts by name.
TEST(LineItemTableQuickReports, SecuritiesAreListedByTheirShortNames)
{
    Book book;
    const auto brokerage = book.account(ORVCAccountClassInvestment, "Brokerage", book.usd);
    const auto zeta = quickReportBuy(book, brokerage, "Zeta Mining", 1);
    const auto acme = quickReportBuy(book, brokerage, "Acme", 2);
    const auto bare = book.bookShares(brokerage, day(3), QStringLiteral("Bought"));
    const QStringList lines = quickReportLines(QuickReports::reportEntries({zeta, acme, bare}));
    // Other groups may come before this one, so the comparison starts at the heading. It runs to
    // the end of the lines, which also requires Securities to be the last group.
    const qsizetype heading = lines.indexOf(QStringLiteral("> Securities"));
    ASSERT_GE(heading, 0) << lines.join(QLatin1Char('\n')).toStdString();
    // Dereferences the security line item without a check, so it is for the two buys made by
    // quickReportBuy and not for the bare one.
    const auto security = [](const ORVCAccountingLineItemRef& lineItem) {
        return std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(lineItem->securityLineItem())->security();
    };
    // The short names are asked of the securities themselves, so the test doesn't fix how a short
    // name is formed.
    EXPECT_EQ(lines.mid(heading),
              (QStringList{QStringLiteral("> Securities"), QStringLiteral("  All Selected Securities"), QStringLiteral("  ---"),
                           QStringLiteral("  Security \"%1\"").arg(security(acme)->displayNameShort()),
                           QStringLiteral("  Security \"%1\"").arg(security(zeta)->displayNameShort())}));
    const auto definition = QuickReports::reportDefinition(A::reportOnAllSecurities, QString(), {zeta, acme, bare},
                                                           ORVCAccountingFiscalBoundary(), quickReportCalendar());
    const auto configuration = quickReportConfiguration<ORVCAccountingReportPortfolioConfiguration>(definition);
    ASSERT_TRUE(configuration);
    EXPECT_EQ(definition->reportType(), ORVCAccountingSecurityDetailReportType);
    EXPECT_TRUE(configuration->reportAcrossEntireDateRange()) << "security reports cover the whole history";
    QStringList expected{security(zeta)->uniqueID(), security(acme)->uniqueID()};
    expected.sort();
    EXPECT_EQ(quickReportSorted(configuration->securityConfiguration()->includedSecurityIDs()), expected);
    // All three buys sit in the same brokerage account, so its id is expected once.
    EXPECT_EQ(quickReportSorted(configuration->sourceAccounts()->includedAccountIDs()), QStringList{brokerage->uniqueId()});

    // Zeta is in the selection too, but the chosen id limits the report to Acme.
    const auto one = quickReportConfiguration<ORVCAccountingReportPortfolioConfiguration>(QuickReports::reportDefinition(
        A::reportOnSecurity, security(acme)->uniqueID(), {zeta, acme}, ORVCAccountingFiscalBoundary(), quickReportCalendar()));
    ASSERT_TRUE(one);
    EXPECT_TRUE(one->reportAcrossEntireDateRange());
    EXPECT_EQ(quickReportSorted(one->securityConfiguration()->includedSecurityIDs()), QStringList{security(acme)->uniqueID()});
}

// One fixed selection goes through each command, and the resulting configuration is compared field
// by field. The commands differ in which line items date the report, in the ids they include and
// in whether uncategorised lines count, so the same three transactions give different periods.
TEST(LineItemTableQuickReports, EachCommandMakesItsReport)
{
    Book book;
    orv::Error error;
    const auto holiday = tagForName(*book.context, QStringLiteral("Holiday"), true, &error);
    ASSERT_TRUE(holiday);
    // Groceries on 1 March, rent on 14 April from the card, a split with an uncategorised line on 2 March.
    const auto shop = book.book(book.checking, book.groceries, "-4", day(1), "Corner Shop");
    // Day 45 counted from 1 March is 14 April, as March takes up the first 31 days. The
    // transaction is also the one on the card, which gives the selection a second source account.
    const auto rent = book.book(book.card, book.rent, "-500", day(45), "Landlord");
    const auto split = book.book(book.checking, {book.dining, book.groceries}, {"-10", "-5"}, day(2), QStringLiteral("Market"));
    ASSERT_TRUE(rent->orderedSiblingLineItems().first()->addTag(holiday, &error));
    // The line that loses its category is the Groceries one of the split. Dining still comes from
    // the split and Groceries from the first transaction, so both ids are expected below.
    split->orderedSiblingLineItems().last()->setAccount(nullptr);
    const ORVLineItemTableLineItems lineItems{shop, rent, split};
    const ORVCAccountingFiscalBoundary boundary;
    // Holds the selection, boundary and calendar fixed, so the calls below vary just the command
    // and the chosen id or title.
    const auto make = [&](const QString& action, const QString& chosen) {
        return QuickReports::reportDefinition(action, chosen, lineItems, boundary, quickReportCalendar());
    };
    // Puts the period into one string, so a single comparison covers its unit, length, end and
    // both period indexes. A missing rule or index shows as 0 and a missing end date as "none".
    const auto periodOf = [](const ORVCAccountingReportTypeConfiguration& configuration) {
        const auto& rule = configuration.reportDateRange()->recurrenceRule();
        const auto index = configuration.datePeriodIndexConfiguration();
        return QStringLiteral("%1x%2 to %3, period %4 against %5%6")
            .arg(rule ? rule->frequency() : 0)
            .arg(rule ? rule->interval() : 0)
            .arg(quickReportDay(configuration.reportDateRange()->referenceDate()))
            .arg(index ? index->periodIndex() : 0)
            .arg(index ? index->comparisonPeriodIndex() : 0)
            .arg(index && index->hasComparisonPeriod() ? QStringLiteral(" (compared)") : QString());
    };
    const QStringList sources{book.checking->uniqueId(), book.card->uniqueId()};
    // Takes its list by value, so sorting leaves the caller's list as it was.
    const auto sorted = [](QStringList list) {
        list.sort();
        return list;
    };

    // One category: dated by the line items using it alone (1 and 2 March: one month, daily bars).
    const auto groceries = make(A::reportOnCategory, book.groceries->uniqueId());
    const auto category = quickReportConfiguration<ORVCAccountingReportCategorySpendingConfiguration>(groceries);
    ASSERT_TRUE(category);
    EXPECT_EQ(groceries->reportType(), ORVCAccountingCategorySpendingDetailsReportType);
    // A report on one category has a name of its own; the general name is expected for the
    // commands that take all selected values.
    EXPECT_NE(groceries->reportName(), QStringLiteral("Quick Report"));
    EXPECT_EQ(periodOf(*category), QStringLiteral("8x1 to 2026-04-01 0h, period -1 against -1 (compared)"));
    EXPECT_EQ(category->barDateRange()->recurrenceRule()->frequency(), orv::CalendarUnitDay);
    EXPECT_EQ(quickReportSorted(category->destinationAccounts()->includedAccountIDs()), QStringList{book.groceries->uniqueId()});
    // The split in the selection has an uncategorised line, yet a report on one chosen category
    // leaves such lines out.
    EXPECT_FALSE(category->destinationAccounts()->includeUncategorizedIncome()
                 || category->destinationAccounts()->includeUncategorizedExpense());
    // Choosing a category narrows the dates but not the source accounts: the card is still
    // included, although its one transaction is rent.
    EXPECT_EQ(quickReportSorted(category->sourceAccounts()->includedAccountIDs()), sorted(sources));

    // Every category: all three dates (March and April: two months, weekly bars), the uncategorised line counts.
    const auto allCategories = make(A::reportOnAllCategories, QString());
    const auto every = quickReportConfiguration<ORVCAccountingReportCategorySpendingConfiguration>(allCategories);
    ASSERT_TRUE(every);
    EXPECT_EQ(allCategories->reportType(), ORVCAccountingCategorySpendingReportType);
    EXPECT_EQ(allCategories->reportName(), QStringLiteral("Quick Report"));
    // The first date is 1 March and the last 14 April, so the period ends at 1 May and spans two
    // months.
    EXPECT_EQ(periodOf(*every), QStringLiteral("8x2 to 2026-05-01 0h, period -1 against -1 (compared)"));
    EXPECT_EQ(every->barDateRange()->recurrenceRule()->frequency(), orv::CalendarUnitWeekOfYear);
    EXPECT_EQ(quickReportSorted(every->destinationAccounts()->includedAccountIDs()),
              sorted({book.groceries->uniqueId(), book.rent->uniqueId(), book.dining->uniqueId()}));
    EXPECT_TRUE(every->destinationAccounts()->includeUncategorizedIncome() && every->destinationAccounts()->includeUncategorizedExpense());
    // Without an uncategorised line the flags are off.
    const auto plain = quickReportConfiguration<ORVCAccountingReportCategorySpendingConfiguration>(
        QuickReports::reportDefinition(A::reportOnAllCategories, QString(), {shop, rent}, boundary, quickReportCalendar()));
    ASSERT_TRUE(plain);
    // The same command without the split in the selection, which shows that the flags depend on
    // the line items and not on the command.
    EXPECT_FALSE(plain->destinationAccounts()->includeUncategorizedIncome() || plain->destinationAccounts()->includeUncategorizedExpense());

    // One payee: dated by every line item, whatever its payee.
    const auto payee = make(A::reportOnPayee, QStringLiteral("Corner Shop"));
    const auto onePayee = quickReportConfiguration<ORVCAccountingReportPayeeSpendingConfiguration>(payee);
    ASSERT_TRUE(onePayee);
    EXPECT_EQ(payee->reportType(), ORVCAccountingPayeeSpendingDetailsReportType);
    EXPECT_EQ(periodOf(*onePayee), QStringLiteral("8x2 to 2026-05-01 0h, period -1 against -1 (compared)"));
    ASSERT_TRUE(onePayee->payeeSpecifiers());
    // The expected match is made from the title in lower case while the command was given "Corner
    // Shop"; they compare equal because payees match regardless of case.
    EXPECT_EQ(
        *onePayee->payeeSpecifiers(),
        QSet<ORVCAccountingPayeeMatch>{ORVCAccountingPayeeMatch::payeeSpecifierForTransactionTitle(QStringLiteral("corner shop"), 1)});
    // Unlike the report on a single category above, both uncategorised flags are on here.
    EXPECT_TRUE(onePayee->destinationAccounts()->includeUncategorizedIncome()
                && onePayee->destinationAccounts()->includeUncategorizedExpense());
    const auto allPayees = make(A::reportOnAllPayees, QString());
    const auto everyPayee = quickReportConfiguration<ORVCAccountingReportPayeeSpendingConfiguration>(allPayees);
    ASSERT_TRUE(everyPayee && everyPayee->payeeSpecifiers());
    EXPECT_EQ(allPayees->reportType(), ORVCAccountingPayeeSpendingReportType);
    EXPECT_EQ(allPayees->reportName(), QStringLiteral("Quick Report"));
    // Corner Shop, Landlord and Market; the split transaction counts as one payee.
    EXPECT_EQ(everyPayee->payeeSpecifiers()->size(), 3);

    // One tag: dated by the line items whose transactions carry it (14 April alone).
    const auto tag = make(A::reportOnTag, holiday->uniqueID());
    const auto oneTag = quickReportConfiguration<ORVCAccountingReportTagSpendingConfiguration>(tag);
    ASSERT_TRUE(oneTag);
    EXPECT_EQ(tag->reportType(), ORVCAccountingTagSpendingDetailsReportType);
    // With 14 April as the sole date, one month ending at 1 May is enough, where the payee report
    // needs two.
    EXPECT_EQ(periodOf(*oneTag), QStringLiteral("8x1 to 2026-05-01 0h, period -1 against -1 (compared)"));
    EXPECT_EQ(quickReportSorted(oneTag->tagConfiguration()->includedTagIDs()), QStringList{holiday->uniqueID()});
    const auto allTags = quickReportConfiguration<ORVCAccountingReportTagSpendingConfiguration>(make(A::reportOnAllTags, QString()));
    ASSERT_TRUE(allTags);
    EXPECT_EQ(quickReportSorted(allTags->tagConfiguration()->includedTagIDs()), QStringList{holiday->uniqueID()});
    // The tag ids equal those of the single-tag report, but the period is longer: this command
    // takes its dates from all the line items, so it reaches back into March.
    EXPECT_EQ(periodOf(*allTags), QStringLiteral("8x2 to 2026-05-01 0h, period -1 against -1 (compared)"));

    // Nothing to report: an unknown command, no line items, a category no transaction uses.
    EXPECT_FALSE(make(QStringLiteral("reportOnNothing:"), QString()));
    EXPECT_FALSE(QuickReports::reportDefinition(A::reportOnAllCategories, QString(), {}, boundary, quickReportCalendar()));
    // Salary is a real category, but none of the selected transactions uses it. The answer is no
    // definition, not a report without content.
    EXPECT_FALSE(make(A::reportOnCategory, book.salary->uniqueId()));
}

namespace {

// Stands above the register and records what it is asked to show.
class QuickReportNavigationRecorder : public ORVMResponder, public ORVDisplayableItemResponder {
public:
    // Keeps the requests in the order they arrive, so the test can check their number as well as
    // their content, and answers true to say that the request was taken.
    std::optional<bool> navigateForwardToDisplayableItem(const ORVDisplayableItem& item) override
    {
        shown << item;
        return true;
    }
    QList<ORVDisplayableItem> shown;
};

} // namespace

// Follows a command from the row menu to the responder above the register: select both rows, open
// the menu and its submenus, trigger the first category entry and read the report from the item
// the recorder received. The end checks that an empty selection sends no request.
TEST(LineItemTableQuickReports, AReportChosenFromTheRowMenuIsShownAboveTheRegister)
{
    Book book;
    book.book(book.checking, book.groceries, "-4", day(3), "Corner Shop");
    book.book(book.checking, book.rent, "-500", day(20), "Landlord");
    ASSERT_TRUE(book.save());
    auto source = std::make_shared<Source>();
    source->sections = {orderedLineItems(*book.checking)};
    source->editingContext = book.context;
    View view(ORVLineItemStyleRegister, source);
    QuickReportNavigationRecorder recorder;
    // The router is given the address of a local object, so the registration is taken back at the
    // end of the test, before the recorder goes out of scope.
    ORVMActionRouter::setResponderForWidget(&view.window, &recorder);
    view.table->selectLineItems(source->sections.first(), false);

    QMenu* menu = view.layoutTable()->contextualMenu();
    ASSERT_TRUE(menu);
    // QMenu emits aboutToShow as it pops up, and the menu uses that moment to bring its entries up
    // to date with the selection. The items are therefore looked up after this call.
    menu->popup(view.window.mapToGlobal(QPoint(200, 80)));
    ASSERT_TRUE(apptest::waitForPostedEvents());
    QMenu* reports = nullptr;
    // Found by object name, so the wording of the entry may change without breaking the search.
    for (QAction* item : menu->actions())
        if (item->objectName() == QStringLiteral("reports-menu"))
            reports = item->menu();
    ASSERT_TRUE(reports);
    QMenu* categories = nullptr;
    QStringList titles;
    for (QAction* item : reports->actions()) {
        titles << item->text();
        if (item->text() == QStringLiteral("Categories"))
            categories = item->menu();
    }
    // No tags or securities were booked, so those groups are missing. Two payees and two
    // categories are enough for a submenu of each.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Categories"), QStringLiteral("Payees")}));
    ASSERT_TRUE(categories);
    // The submenus are opened by hand at the right edge of their parent so that each can be
    // rendered as it would look to a user.
    reports->popup(menu->mapToGlobal(QPoint(menu->width(), 0)));
    ASSERT_TRUE(apptest::waitForPostedEvents());
    apptest::renderWidget(reports, QStringLiteral("TransactionEntry/register-row-menu-quick-reports"));
    categories->popup(reports->mapToGlobal(QPoint(reports->width(), 0)));
    ASSERT_TRUE(apptest::waitForPostedEvents());
    apptest::renderWidget(categories, QStringLiteral("TransactionEntry/register-row-menu-quick-report-categories"));
    // QList's value() gives null for an empty list, which the assertion then reports, where an
    // index would be out of range.
    QAction* all = categories->actions().value(0);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->text(), QStringLiteral("All Selected Categories"));
    all->trigger();
    menu->hide();

    // Read straight after the trigger, with no wait in between. Exactly one request must have
    // arrived.
    ASSERT_EQ(recorder.shown.size(), 1);
    const ORVDisplayableItem& item = recorder.shown.first();
    EXPECT_TRUE(ORVReportPresenterFactory::isDisplayableItemReportType(item));
    EXPECT_EQ(item.type(), ORVReportPresenterFactory::displayableItemTypeForAccountingReportType(ORVCAccountingCategorySpendingReportType));
    // The report isn't stored anywhere the test could look it up; it is read back from the
    // displayable item itself.
    const auto definition = ORVReportPresenterFactory::reportConfigurationFromDisplayableItem(item);
    ASSERT_TRUE(definition) << "the item carries the report";
    EXPECT_EQ(definition->reportName(), QStringLiteral("Quick Report"));
    const auto configuration = quickReportConfiguration<ORVCAccountingReportCategorySpendingConfiguration>(definition);
    ASSERT_TRUE(configuration);
    QStringList categoryIDs{book.groceries->uniqueId(), book.rent->uniqueId()};
    categoryIDs.sort();
    EXPECT_EQ(quickReportSorted(configuration->destinationAccounts()->includedAccountIDs()), categoryIDs);
    EXPECT_EQ(quickReportSorted(configuration->sourceAccounts()->includedAccountIDs()), QStringList{book.checking->uniqueId()});
    ASSERT_TRUE(configuration->reportDateRange()->recurrenceRule());
    EXPECT_EQ(configuration->reportDateRange()->recurrenceRule()->interval(), 1) << "3 and 20 March: one month";

    // Without line items there is nothing to report on.
    view.table->selectLineItems({}, false);
    // Calls the table directly because there is no selection to build a menu entry from. The null
    // item and the unchanged count together show that nothing was made and nothing was sent.
    EXPECT_TRUE(view.table->openQuickReport(A::reportOnAllCategories, QString()).isNull());
    EXPECT_EQ(recorder.shown.size(), 1);
    // Takes the recorder out of the router before the recorder is destroyed at the end of the
    // test.
    ORVMActionRouter::setResponderForWidget(&view.window, nullptr);
}

// Selects one row at a time, lets the menu update itself and checks whether the reports entry can
// be used. The row with neither title nor category comes first and the titled one second, so the
// entry must also come back on after being off.
TEST(LineItemTableQuickReports, TheSubmenuIsOffWhenTheRowsHaveNothingToReportOn)
{
    Book book;
    const auto bare = book.book(book.checking, book.groceries, "-4", day(3), QString());
    bare->orderedSiblingLineItems().first()->setAccount(nullptr);
    const auto titled = book.book(book.checking, book.groceries, "-6", day(4), "Corner Shop");
    ASSERT_TRUE(book.save());
    auto source = std::make_shared<Source>();
    source->sections = {orderedLineItems(*book.checking)};
    View view(ORVLineItemStyleRegister, source);
    QMenu* menu = view.layoutTable()->contextualMenu();
    ASSERT_TRUE(menu);
    // Looks the entry up anew at each call instead of keeping a pointer, as the menu may replace
    // its items while it updates.
    const auto reportsItem = [menu]() -> QAction* {
        for (QAction* item : menu->actions())
            if (item->objectName() == QStringLiteral("reports-menu"))
                return item;
        return nullptr;
    };
    struct Case {
        const char* name;
        ORVLineItemTableLineItems selected;
        bool enabled;
    };
    for (const Case& c : {Case{"an untitled, uncategorised row", {bare}, false}, Case{"a titled row", {titled}, true}}) {
        SCOPED_TRACE(c.name);
        view.table->selectLineItems(c.selected, false);
        // Emitting the signal by hand makes the menu update as if it were about to open, without
        // showing it on screen.
        emit menu->aboutToShow();
        ASSERT_TRUE(reportsItem());
        EXPECT_EQ(reportsItem()->isEnabled(), c.enabled);
    }
}
