// Version-5.5 saved reports: types, names, dates and selections.

#include "lib/Accounting/Migration/Tallora5TestSupport.h"

#include "Accounting/Reports/Migration/ORVCTallora55MigrationPolicies.h"
#include "Accounting/Reports/Migration/ORVCTallora55MigrationSupport.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceDayOfWeek.h"
#include "platform/Calendar.h"

#include <gtest/gtest.h>

using namespace tallora5test;

namespace {

// One converted report as fillFromSourceReport hands it back. The policy fills the range, the bar
// rule and the period index through references, so they are grouped here to be returned together
// by value.
struct ReportPolicyDates {
    ORVCAccountingReportDateRangeConfiguration range;
    ORVCAccountingReportDateRangeConfiguration bar;
    ORVCAccountingReportDatePeriodIndexConfiguration index;
};

// The dates of an old report with the given values, converted at the fixed clock.
ReportPolicyDates reportPolicyConvert(std::initializer_list<std::pair<const char*, QVariant>> values)
{
    QTemporaryDir folder;
    // Declared after the folder, so it is destroyed first and lets go of its file before the
    // temporary folder is deleted. The report is not written to disk; the policy reads the
    // inserted object directly.
    Store store(folder.filePath(QStringLiteral("r.coffra")));
    const Row report = store.add("Report", values);
    orvcTallora55SetNow(fixedNow());
    ReportPolicyDates dates;
    // EXPECT and not ASSERT: an ASSERT needs a function that returns void, and leaving early would
    // skip the clock reset below.
    EXPECT_TRUE(ORVCTallora55ReportMigrationPolicy::fillFromSourceReport(*report.object(), dates.range, dates.bar, dates.index));
    // The override outlives this function unless it is cleared, and later tests would then run at
    // the fixed time.
    orvcTallora55SetNow(std::nullopt);
    return dates;
}

// Builds the whole expected rule, because the tests compare rules by equality and not part by
// part. An extra day or month in the converted rule therefore fails as well. The 0, the false and
// the three empty lists are the parts that no case here varies.
ORVFDateRecurrenceRule reportPolicyRule(qint64 frequency, qint64 interval, const ORVFDateRecurrenceRule::DayList& days = {},
                                        const ORVFDateRecurrenceRule::NumberList& daysOfMonth = {},
                                        const ORVFDateRecurrenceRule::NumberList& months = {})
{
    return ORVFDateRecurrenceRule(frequency, interval, 0, false, days, daysOfMonth, months, {}, {}, {});
}

} // namespace

// Writes six old period settings per row and checks the rule, period index, rounding flag and bar
// rule that come out. The row number is added to each failure text, since the checks share one
// loop.
TEST(Tallora5ReportPolicy, TheSeventeenRowsOfOldPeriodSettings)
{
    // Shared by rows 2 to 4. Row 1 has the same frequency but no duration count, and its expected
    // rule names no day.
    const ORVFDateRecurrenceRule::DayList sunday{ORVFDateRecurrenceDayOfWeek(1)};
    struct Case {
        int row;
        // The old values: ut and uc go into durationIntervalType and durationIntervalCount, dt and
        // dc into dateIntervalType and dateIntervalCount, rd into dateRoundDirection. The flag ob
        // goes into durationOccursBeforeDate and is false in all seventeen rows.
        qint64 ut, uc, dt, dc, rd;
        bool ob;
        ORVFDateRecurrenceRule rule;
        // Where uc is not 0, the index follows from dc: equal to uc gives 0 (row 6, 1 and 1), one
        // more than uc gives -1 (row 8, 6 and 7), and -2 gives 1 (row 9). Where uc is 0 the index
        // is -1.
        qint64 index;
        // True just for the rows whose uc is 0, which are 1, 5, 10 and 14. Row 1 shows that this
        // does not hang on rd, which is 0 there and 2 in the other three.
        bool round;
        // Ranges of up to one month expect bars of 16, by day. The six months of row 8 and the
        // quarter and year rows expect 8, by month.
        qint64 barFrequency;
    };
    // Row 10 is the one where the unit itself changes: type 2 with a count of 3 and no duration is
    // three months, and the expected rule is one quarter, 2048 with interval 1, not 8 with
    // interval 3.
    const Case cases[] = {
        {1, 0, 0, 0, 1, 0, false, ORVFDateRecurrenceRule(8192, 1), -1, true, 16},
        {2, 0, 1, 0, 1, 0, false, reportPolicyRule(8192, 1, sunday), 0, false, 16},
        {3, 0, 1, 0, 2, 0, false, reportPolicyRule(8192, 1, sunday), -1, false, 16},
        {4, 0, 1, 0, -2, 0, false, reportPolicyRule(8192, 1, sunday), 1, false, 16},
        {5, 2, 0, 2, 1, 2, false, ORVFDateRecurrenceRule(8, 1), -1, true, 16},
        {6, 2, 1, 2, 1, 0, false, reportPolicyRule(8, 1, {}, {1}), 0, false, 16},
        {7, 2, 1, 2, 2, 0, false, reportPolicyRule(8, 1, {}, {1}), -1, false, 16},
        {8, 2, 6, 2, 7, 0, false, reportPolicyRule(8, 6, {}, {1}), -1, false, 8},
        {9, 2, 1, 2, -2, 0, false, reportPolicyRule(8, 1, {}, {1}), 1, false, 16},
        {10, 2, 0, 2, 3, 2, false, ORVFDateRecurrenceRule(2048, 1), -1, true, 8},
        {11, 3, 1, 3, 1, 0, false, reportPolicyRule(2048, 1, {}, {1}, {1}), 0, false, 8},
        {12, 3, 1, 3, 2, 0, false, reportPolicyRule(2048, 1, {}, {1}, {1}), -1, false, 8},
        {13, 3, 1, 3, -2, 0, false, reportPolicyRule(2048, 1, {}, {1}, {1}), 1, false, 8},
        {14, 4, 0, 4, 1, 2, false, ORVFDateRecurrenceRule(4, 1), -1, true, 8},
        {15, 4, 1, 4, 1, 0, false, reportPolicyRule(4, 1, {}, {1}, {1}), 0, false, 8},
        {16, 4, 1, 4, 2, 0, false, reportPolicyRule(4, 1, {}, {1}, {1}), -1, false, 8},
        {17, 4, 1, 4, -2, 0, false, reportPolicyRule(4, 1, {}, {1}, {1}), 1, false, 8},
    };
    for (const Case& c : cases) {
        const auto dates = reportPolicyConvert({{"durationIntervalType", c.ut},
                                                {"durationIntervalCount", c.uc},
                                                {"dateIntervalType", c.dt},
                                                {"dateIntervalCount", c.dc},
                                                {"dateRoundDirection", c.rd},
                                                {"durationOccursBeforeDate", c.ob}});
        // The next line dereferences the rule, so a missing one has to end the test here.
        ASSERT_TRUE(dates.range.recurrenceRule()) << "row " << c.row;
        EXPECT_EQ(*dates.range.recurrenceRule(), c.rule) << "row " << c.row;
        EXPECT_EQ(dates.index.periodIndex(), c.index) << "row " << c.row;
        EXPECT_EQ(dates.range.roundReferenceDateToNextDay(), c.round) << "row " << c.row;
        // No row sets the old date attribute, so no reference date may appear.
        EXPECT_FALSE(dates.range.referenceDate()) << "row " << c.row;
        ASSERT_TRUE(dates.bar.recurrenceRule()) << "row " << c.row;
        EXPECT_EQ(*dates.bar.recurrenceRule(), ORVFDateRecurrenceRule(c.barFrequency, 1)) << "row " << c.row;
    }
    // Row 6 sets period 0, which makes the comparison period the one before.
    const auto row6 =
        reportPolicyConvert({{"durationIntervalType", 2}, {"durationIntervalCount", 1}, {"dateIntervalType", 2}, {"dateIntervalCount", 1}});
    EXPECT_EQ(row6.index.comparisonPeriodIndex(), -1);
}

// Covers settings that match none of the seventeen rows, then ranges with their own start date,
// and last an old model that lacks the custom-start attribute.
TEST(Tallora5ReportPolicy, TheGeneralCaseAndCustomRanges)
{
    const orv::Calendar calendar;
    const orv::Date march15 = day("2026-03-15", 14, 30);
    // The size of the count becomes the interval and its sign moves the reference date: -3 gives
    // an interval of 3 and a date three months later. The 14:30 is there to show that the time of
    // day is cut off, so 15 March becomes the start of 15 June.
    const auto general = reportPolicyConvert({{"dateIntervalType", 2}, {"dateIntervalCount", -3}, {"date", QVariant::fromValue(march15)}});
    EXPECT_EQ(*general.range.recurrenceRule(), reportPolicyRule(8, 3));
    EXPECT_EQ(general.range.referenceDate(), calendar.dateByAddingUnit(orv::CalendarUnitMonth, 3, calendar.startOfDay(march15)));
    EXPECT_EQ(general.index.periodIndex(), -1);

    // These are the types and counts of row 16, but with durationOccursBeforeDate true. That flag
    // alone takes the report out of the table: the rule becomes two years with no fixed day or
    // month, where row 16 has one year from day 1 of month 1, and rounding is on.
    const auto noRow = reportPolicyConvert({{"durationIntervalType", 4},
                                            {"durationIntervalCount", 1},
                                            {"dateIntervalType", 4},
                                            {"dateIntervalCount", 2},
                                            {"durationOccursBeforeDate", true}});
    EXPECT_EQ(*noRow.range.recurrenceRule(), reportPolicyRule(4, 2));
    EXPECT_EQ(noRow.index.periodIndex(), -1);
    EXPECT_FALSE(noRow.range.referenceDate());
    EXPECT_TRUE(noRow.range.roundReferenceDateToNextDay());
    EXPECT_EQ(*noRow.bar.recurrenceRule(), ORVFDateRecurrenceRule(2048, 1)) << "two years are shown by quarter";

    // The interval is the number of days with both ends counted, so 1 March to 31 March is 31.
    struct Case {
        const char* label;
        const char* start;
        const char* end;
        qint64 interval;
        qint64 barFrequency;
    };
    // The cases sit in pairs on either side of each limit for the bars: up to 31 days by day, up
    // to 720 by month, up to 1095 by quarter, and by year from 1096. 2024 is a leap year, so 1
    // January 2024 to 20 December 2025 is 366 + 354 = 720 days. A start after the end gives an
    // interval of 1, not a negative one.
    const Case cases[] = {
        {"31 days", "2026-03-01", "2026-03-31", 31, 16},
        {"32 days", "2026-03-01", "2026-04-01", 32, 8},
        {"720 days", "2024-01-01", "2025-12-20", 720, 8},
        {"721 days", "2024-01-01", "2025-12-21", 721, 2048},
        {"1095 days", "2024-01-01", "2026-12-30", 1095, 2048},
        {"1096 days", "2024-01-01", "2026-12-31", 1096, 4},
        {"start after the end", "2026-04-05", "2026-03-31", 1, 16},
    };
    for (const Case& c : cases) {
        const auto dates = reportPolicyConvert(
            {{"pCustomStartDate", QVariant::fromValue(day(c.start, 10))}, {"date", QVariant::fromValue(day(c.end, 10))}});
        ASSERT_TRUE(dates.range.recurrenceRule()) << c.label;
        EXPECT_EQ(*dates.range.recurrenceRule(), ORVFDateRecurrenceRule(16, c.interval)) << c.label;
        EXPECT_TRUE(dates.range.useFixedStartEndDates()) << c.label;
        // The reference date is the day after the last day and keeps the 10:00, unlike the general
        // case above, which goes back to the start of the day. An end of 31 March gives 1 April at
        // 10:00.
        EXPECT_EQ(dates.range.referenceDate(), calendar.dateByAddingUnit(orv::CalendarUnitDay, 1, day(c.end, 10))) << c.label;
        EXPECT_EQ(dates.index.periodIndex(), -1) << c.label;
        EXPECT_EQ(*dates.bar.recurrenceRule(), ORVFDateRecurrenceRule(c.barFrequency, 1)) << c.label;
    }

    // Without the custom-start attribute in the old model, the date alone is the general case.
    QTemporaryDir folder;
    // The last argument takes pCustomStartDate out of the Report entity, so the policy meets a
    // model in which that key does not exist, not merely a report with an empty value.
    Store store(folder.filePath(QStringLiteral("r.coffra")), {QStringLiteral("5.5")}, false);
    const Row report = store.add("Report", {{"dateIntervalType", 5}, {"dateIntervalCount", 1}, {"date", QVariant::fromValue(march15)}});
    ReportPolicyDates dates;
    // Called directly and without the fixed clock. The two checks below look only at the
    // fixed-dates flag and the rule.
    ORVCTallora55ReportMigrationPolicy::fillFromSourceReport(*report.object(), dates.range, dates.bar, dates.index);
    EXPECT_FALSE(dates.range.useFixedStartEndDates());
    EXPECT_EQ(*dates.range.recurrenceRule(), reportPolicyRule(16, 1));
}

// Runs a full migration over fourteen old reports and checks what is stored for each one, then the
// complete list of warnings.
TEST(Tallora5ReportPolicy, ReportsTypesNamesAndSelections)
{
    Migration migration;
    Store old(migration.folder.filePath(QStringLiteral("old/Old.coffra")));
    for (const int type : {7, 10, 11})
        old.add("Report", {{"name", QStringLiteral("Gone %1").arg(type)}, {"type", type}});
    old.add("Report", {{"uniqueID", QStringLiteral("R-FORECAST")}, {"name", QStringLiteral("Forecast")}, {"type", 15}});
    // No name is set. The migration has to supply one and number the repeats: Untitled, Untitled
    // 1, Untitled 2.
    for (const char* id : {"R-U0", "R-U1", "R-U2"})
        old.add("Report", {{"uniqueID", QString::fromLatin1(id)}, {"type", 0}});
    // Account rules: only parent comparisons (not carried over); classes and currencies; the debit flag.
    old.add("Report",
            {{"uniqueID", QStringLiteral("R-PARENT")},
             {"name", QStringLiteral("Parents")},
             {"type", 3},
             {"useAccountSmartCriteria", true},
             {"accountsPredicateData", archivedPredicate("parentAccount.uniqueID == 'X' OR parentAccount.uniqueID == 'Y'")}});
    old.add("Report",
            {{"uniqueID", QStringLiteral("R-CLASSES")},
             {"name", QStringLiteral("Classes")},
             {"type", 3},
             {"useAccountSmartCriteria", true},
             {"accountsPredicateData", archivedPredicate("accountType == 0 OR accountType == 13 OR currency.uniqueID == 'EUR-1'")}});
    old.add("Report",
            {{"uniqueID", QStringLiteral("R-DEBIT")},
             {"name", QStringLiteral("Debts")},
             {"type", 8},
             {"useAccountSmartCriteria", true},
             {"accountsPredicateData", archivedPredicate("debit == YES")}});
    // Kept in a variable because the two item rows below link back to it through their report
    // relationship.
    auto chosen = old.add("Report",
                          {{"uniqueID", QStringLiteral("R-CHOSEN")},
                           {"name", QStringLiteral("Chosen")},
                           {"type", 6},
                           {"categoryFilterOption", 1},
                           {"includeUncategorizedLineItems", false}});
    old.add("ReportAccountItem", {{"accountID", QStringLiteral("A-1")}}).link("report", chosen);
    // With categoryFilterOption 1 the listed category is one to leave out: C-9 is expected among
    // the excluded ids of the destination accounts. The account item A-1 is expected among the
    // included ids of the source accounts.
    old.add("ReportCategoryItem", {{"categoryID", QStringLiteral("C-9")}}).link("report", chosen);
    // Category rules.
    old.add("Report",
            {{"uniqueID", QStringLiteral("R-ORDEBIT")},
             {"name", QStringLiteral("OrDebit")},
             {"type", 1},
             {"categoryFilterOption", 2},
             {"includeUncategorizedLineItems", true},
             {"categoriesPredicateData", archivedPredicate("debit == 1 OR uniqueID == 'C-1'")}});
    old.add("Report",
            {{"uniqueID", QStringLiteral("R-IDS")},
             {"name", QStringLiteral("Ids")},
             {"type", 13},
             {"categoryFilterOption", 2},
             {"categoriesPredicateData", archivedPredicate("uniqueID == 'C-1' OR uniqueID == 'C-2'")}});
    old.add("Report",
            {{"uniqueID", QStringLiteral("R-ODD")},
             {"name", QStringLiteral("Odd")},
             {"type", 14},
             {"categoryFilterOption", 2},
             {"categoriesPredicateData", archivedPredicate("(taxable == 0 AND debit == 0) OR name == 'Food'")}});
    // Has to come before the run, which reads the file. Writing also resets the context, so the
    // rows added above must not be used from here on.
    ASSERT_TRUE(old.write());
    ASSERT_TRUE(migration.run(old)) << migration.error.debugDescription().toStdString();

    QHash<QString, QVariantMap> reports;
    for (const QVariantMap& row : migration.rows(QStringLiteral("Report"),
                                                 {QStringLiteral("pUniqueID"), QStringLiteral("pName"), QStringLiteral("pType"),
                                                  QStringLiteral("pConfiguration"), QStringLiteral("pModificationDate")}))
        reports.insert(row.value(QStringLiteral("pUniqueID")).toString(), row);
    // Fourteen reports were added and three are dropped. The hash is keyed by unique id, so two
    // reports sharing an id would also make this count too small.
    EXPECT_EQ(reports.size(), 11) << "types 7, 10 and 11 leave no report";
    // Gives null for an unknown id too: the hash returns an empty map, that gives an invalid
    // value, and configurationOf turns empty bytes into null.
    const auto configuration = [&](const char* id) {
        return configurationOf(reports.value(QLatin1String(id)).value(QStringLiteral("pConfiguration")));
    };

    EXPECT_EQ(reports.value(QStringLiteral("R-FORECAST")).value(QStringLiteral("pType")).toString(), ORVCAccountingForecastReportType);
    ASSERT_TRUE(configuration("R-FORECAST"));
    // The forecast type lives only in pType; the stored configuration is the category spending
    // one.
    EXPECT_EQ(configuration("R-FORECAST")->configurationType(), QStringLiteral("CategorySpendingReportConfiguration"));
    EXPECT_EQ((QStringList{reports.value(QStringLiteral("R-U0")).value(QStringLiteral("pName")).toString(),
                           reports.value(QStringLiteral("R-U1")).value(QStringLiteral("pName")).toString(),
                           reports.value(QStringLiteral("R-U2")).value(QStringLiteral("pName")).toString()}),
              (QStringList{QStringLiteral("Untitled"), QStringLiteral("Untitled 1"), QStringLiteral("Untitled 2")}));
    // The old report had no modification date set, so the migration must have filled it in.
    EXPECT_TRUE(reports.value(QStringLiteral("R-U0")).value(QStringLiteral("pModificationDate")).isValid());

    // Null when the configuration is missing or is of a type without source accounts. The combined
    // ASSERT below relies on this before anything is dereferenced.
    const auto sourcesOf = [&](const char* id) {
        const auto typed = std::dynamic_pointer_cast<ORVCAccountingReportTypeConfiguration>(configuration(id));
        return typed ? typed->sourceAccounts() : nullptr;
    };
    ASSERT_TRUE(sourcesOf("R-PARENT") && sourcesOf("R-CLASSES") && sourcesOf("R-DEBIT") && sourcesOf("R-CHOSEN"));
    // Both parts of the rule compare the parent account, so nothing is left to store and only a
    // warning remains.
    EXPECT_FALSE(sourcesOf("R-PARENT")->accountPredicateConfiguration());
    ASSERT_TRUE(sourcesOf("R-CLASSES")->accountPredicateConfiguration());
    // The old account types 0 and 13 come out as the set 1001 and 2003, and the currency
    // comparison is split off into its own set of ids.
    EXPECT_EQ(sourcesOf("R-CLASSES")->accountPredicateConfiguration()->accountTypes(), std::optional(QSet<qint64>{1001, 2003}));
    EXPECT_EQ(sourcesOf("R-CLASSES")->accountPredicateConfiguration()->currencyIDs(),
              std::optional(QSet<QString>{QStringLiteral("EUR-1")}));
    // Stays at 2 where the rule has no debit part; a debit comparison with YES or 1 gives 0, as
    // R-DEBIT and R-ORDEBIT show.
    EXPECT_EQ(sourcesOf("R-CLASSES")->accountPredicateConfiguration()->assetTypeOption(), 2);
    ASSERT_TRUE(sourcesOf("R-DEBIT")->accountPredicateConfiguration());
    EXPECT_EQ(sourcesOf("R-DEBIT")->accountPredicateConfiguration()->assetTypeOption(), 0);
    EXPECT_EQ(sourcesOf("R-CHOSEN")->includedAccountIDs(), std::optional(QSet<QString>{QStringLiteral("A-1")}));
    EXPECT_TRUE(sourcesOf("R-CHOSEN")->includeUncategorizedIncome() && sourcesOf("R-CHOSEN")->includeUncategorizedExpense())
        << "the source accounts keep both uncategorized flags";

    const auto payee = std::dynamic_pointer_cast<ORVCAccountingReportPayeeSpendingConfiguration>(configuration("R-CHOSEN"));
    ASSERT_TRUE(payee);
    EXPECT_EQ(payee->destinationAccounts()->exculdedAccountIDs(), std::optional(QSet<QString>{QStringLiteral("C-9")}));
    // The old flag includeUncategorizedLineItems was false and switches off income and expense
    // together, but on the destination side only.
    EXPECT_FALSE(payee->destinationAccounts()->includeUncategorizedIncome());
    EXPECT_FALSE(payee->destinationAccounts()->includeUncategorizedExpense());

    const auto destinationsOf = [&](const char* id) {
        const auto spending = std::dynamic_pointer_cast<ORVCAccountingReportCategorySpendingConfiguration>(configuration(id));
        return spending ? spending->destinationAccounts() : nullptr;
    };
    ASSERT_TRUE(destinationsOf("R-ORDEBIT") && destinationsOf("R-IDS") && destinationsOf("R-ODD"));
    const auto orDebit = destinationsOf("R-ORDEBIT")->accountPredicateConfiguration();
    ASSERT_TRUE(orDebit);
    EXPECT_EQ(orDebit->assetTypeOption(), 0);
    // The OR of the old rule survives as matchAny, although only the debit half is carried over.
    EXPECT_TRUE(orDebit->matchAny());
    EXPECT_FALSE(destinationsOf("R-ORDEBIT")->includedAccountIDs()) << "the category id is dropped beside a rule";
    EXPECT_TRUE(destinationsOf("R-ORDEBIT")->includeUncategorizedIncome());
    // A rule made up of category ids alone becomes a plain list of ids with no predicate, unlike
    // R-ORDEBIT, where a debit rule stands beside the id.
    EXPECT_EQ(destinationsOf("R-IDS")->includedAccountIDs(), std::optional(QSet<QString>{QStringLiteral("C-1"), QStringLiteral("C-2")}));
    EXPECT_FALSE(destinationsOf("R-IDS")->accountPredicateConfiguration());
    // A predicate configuration is still stored here, although two warnings are expected for this
    // report.
    ASSERT_TRUE(destinationsOf("R-ODD")->accountPredicateConfiguration());

    const QStringList expected{
        QStringLiteral("The report \"Gone 7\" was not migrated because that report type is no longer supported."),
        QStringLiteral("The report \"Gone 10\" was not migrated because that report type is no longer supported."),
        QStringLiteral("The report \"Gone 11\" was not migrated because that report type is no longer supported."),
        QStringLiteral("One or more of the account rules for report \"Parents\" was not migrated because it is no longer supported."),
        QStringLiteral("A double compound rule for report \"Odd\" was not migrated because it is no longer supported."),
        QStringLiteral("One or more of the category rules for report \"Odd\" was not migrated because it is no longer supported."),
    };
    // Compares the whole list in order, so an extra warning fails too. The category id dropped
    // from OrDebit, for one, must go without a message.
    EXPECT_EQ(messages(migration.warnings), expected);
}
