// Version-5.5 loans, prices, sync bookkeeping, exchange rates, budgets and document attributes.

#include "lib/Accounting/Migration/Tallora5TestSupport.h"

#include "Accounting/Investments/Loans/ORVCAccountingLoanAccountInfo.h"
#include "Accounting/Investments/Prices/NSCalendar_ORVCAccountingSecurityPrice.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Reports/Migration/ORVCAccountingDataStore_MacMigration.h"
#include "Accounting/Reports/Migration/ORVCTallora55MigrationPolicies.h"
#include "Accounting/Reports/Migration/ORVCTallora55MigrationSupport.h"
#include "Foundation/Amortization/ORVFDateRecurrenceRule_ORVFAmortizationCalculator.h"
#include "platform/Calendar.h"
#include "platform/store/StoreConstants.h"

#include <gtest/gtest.h>

using namespace tallora5test;

TEST(Tallora5PlanningPolicies, PaymentRulesFromPaymentsPerYear)
{
    const orv::Calendar calendar;
    // The expected rules take their day 15, month 3 and weekday 1 from this date. Weekdays count
    // from Sunday as 1, so changing the date means changing the cases too.
    const orv::Date paymentDate = day("2026-03-15", 12); // a Sunday
    struct Case {
        qint64 perYear;
        std::optional<ORVFDateRecurrenceRule> rule;
    };
    // The number of payments per year picks the rule, and the date fills in its parts. Mind the
    // argument order: the annual rule takes month then day (3, 15), the semi-annual one day then
    // month (15, 3). The quarterly rule uses nothing of the date, and the biweekly one needs the
    // full date to know which weeks count. Numbers without a rule, such as 3 and 0, give none.
    const Case cases[] = {
        {1, scheduleForAnnualPayments(3, 15)},
        {2, scheduleForSemiAnnualPaymentsMonth1Month2(15, 3, std::nullopt)},
        {4, scheduleForQuarterlyPayments()},
        {12, scheduleForMonthlyPayments(15)},
        {24, scheduleForSemiMonthlyPayments(15, std::nullopt)},
        {26, absoluteScheduleForBiweeklyPaymentsIncludingDate(paymentDate, calendar)},
        {52, scheduleForWeeklyPayments(1)},
        {3, std::nullopt},
        {0, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(orvcTallora55LoanPaymentRule(c.perYear, paymentDate), c.rule) << c.perYear;
    // A missing payment date does not prevent a rule: twelve payments a year still give a monthly
    // one, only without a day.
    EXPECT_EQ(orvcTallora55LoanPaymentRule(12, std::nullopt), scheduleForMonthlyPayments(std::nullopt));
}

TEST(Tallora5PlanningPolicies, LoansExchangeRatesBudgetsSyncAndDocument)
{
    Migration migration;
    Store old(migration.folder.filePath(QStringLiteral("old/Old.coffra")));
    // The ids differ from the codes on purpose. Old exchange rates refer to currencies by code and
    // new ones by id, so the checks can see that EUR was resolved to EUR-ID.
    for (const char* code : {"USD", "EUR"})
        old.add("Currency",
                {{"uniqueID", QStringLiteral("%1-ID").arg(QLatin1String(code))},
                 {"code", QLatin1String(code)},
                 {"name", QLatin1String(code)},
                 {"symbol", QLatin1String(code)}});
    const QVariant march15 = QVariant::fromValue(day("2026-03-15", 12));
    // The ordinary loan: 12 payments a year from the 15th give a monthly rule. Its 60 payments
    // until payoff must be dropped, because the balloon flag is false.
    old.add("LoanDetails",
            {{"uniqueID", QStringLiteral("L-MONTHLY")},
             {"accountID", QStringLiteral("A-1")},
             {"pPaymentsPerYear", 12},
             {"pPaymentDate", march15},
             {"numberOfPaymentsForPayoff", 60},
             {"pBalloonLoanFlag", false},
             {"pFeeDetails", archivedLegacyFees({{QStringLiteral("C-FEE"), dec("5")}, {QStringLiteral("C-INS"), dec("12.50")}})}});
    // The balloon loan keeps its 36 payments. Three payments a year match no rule, so the interval
    // stays empty, and the fee archive holds a string where a fee is expected, which leads to an
    // empty fee list and a warning.
    old.add("LoanDetails",
            {{"uniqueID", QStringLiteral("L-BALLOON")},
             {"accountID", QStringLiteral("A-2")},
             {"pPaymentsPerYear", 3},
             {"numberOfPaymentsForPayoff", 36},
             {"pBalloonLoanFlag", true},
             {"pFeeDetails", archivedValue(QVariantList{QStringLiteral("not a fee")})}});
    old.add("CurrencyExchangeRate",
            {{"fromCode", QStringLiteral("EUR")}, {"toCode", QStringLiteral("USD")}, {"exchangeRate", QVariant::fromValue(dec("1.1"))}});
    // This rate has no toCode, so there is no destination currency to look up, and the row must
    // not be migrated.
    old.add("CurrencyExchangeRate", {{"fromCode", QStringLiteral("EUR")}, {"exchangeRate", QVariant::fromValue(dec("2"))}});
    auto plain = old.add("BudgetPlan", {{"uniqueID", QStringLiteral("B-PLAIN")}, {"name", QStringLiteral("Plain")}});
    // The two lists differ in their element type: a list of strings is accepted as account ids,
    // and a list of numbers is refused with a warning that names the budget.
    old.add("BudgetPlan",
            {{"uniqueID", QStringLiteral("B-LISTS")},
             {"name", QStringLiteral("Lists")},
             {"pIncludedSourceAccountIds", archivedValue(QVariantList{QStringLiteral("A-1"), QStringLiteral("A-2")})},
             {"pExcludedDestinationAccountIds", archivedValue(QVariantList{1, 2})}});
    // The envelope rows form a chain from the line item through transaction and category to the
    // budget B-PLAIN. None of them has a uniqueID, so the migration has to supply one for each.
    auto envelopes = old.add("CashFlowBudget", {}).link("budgetPlan", plain);
    auto envelope = old.add("CashFlowCategory", {{"accountID", QStringLiteral("C-1")}}).link("cashFlowBudget", envelopes);
    auto movement = old.add("CashFlowTransaction", {{"date", march15}}).link("cashFlowBudget", envelopes);
    old.add("CashFlowLineItem", {{"amount", QVariant::fromValue(dec("20"))}})
        .link("cashFlowTransaction", movement)
        .link("cashFlowCategory", envelope);
    auto synced = old.add("SyncedDocument", {{"documentID", QStringLiteral("SERVER-DOC")}});
    // Of the three sync entities only TX-1 may survive: this one has a type that is no longer
    // carried over, and TX-2 has no link to a document.
    old.add("SyncEntity", {{"pEntityType", QStringLiteral("AccountSmart")}, {"pLocalID", QStringLiteral("S-1")}}).link("pDocument", synced);
    old.add("SyncEntity",
            {{"pEntityType", QStringLiteral("Transaction")},
             {"pLocalID", QStringLiteral("TX-1")},
             {"pRemoteID", QStringLiteral("R-1")},
             {"pSyncedState", 1}})
        .link("pDocument", synced);
    old.add("SyncEntity", {{"pEntityType", QStringLiteral("Transaction")}, {"pLocalID", QStringLiteral("TX-2")}});
    old.add("DocumentAttributes", {{"uniqueID", QStringLiteral("OLD-DOC")}});
    ASSERT_TRUE(old.write());
    ASSERT_TRUE(migration.run(old)) << migration.error.debugDescription().toStdString();

    // A failed ASSERT inside the lambda leaves only the lambda, and the test goes on with the
    // checks after it.
    migration.perform([&](ORVCAccountingContext& context) {
        orv::FetchRequest request(ORVCAccountingLoanAccountInfo::EntityName);
        // Keyed by id, so the checks do not depend on the order in which the fetch returns the
        // loans.
        QHash<QString, std::shared_ptr<ORVCAccountingLoanAccountInfo>> loans;
        for (const auto& object : context.managedObjectContext()->executeFetchRequest(request).value_or(QList<orv::ManagedObjectRef>()))
            if (const auto loan = std::dynamic_pointer_cast<ORVCAccountingLoanAccountInfo>(object))
                loans.insert(loan->uniqueID(), loan);
        ASSERT_EQ(loans.size(), 2);
        const auto monthly = loans.value(QStringLiteral("L-MONTHLY"));
        EXPECT_FALSE(monthly->numberOfPaymentsForPayoff()) << "not a balloon loan";
        EXPECT_EQ(monthly->paymentInterval(), std::optional(scheduleForMonthlyPayments(15)));
        EXPECT_EQ(monthly->feeDetails(),
                  (ORVCAccountingLoanFeeList{{QStringLiteral("C-FEE"), dec("5")}, {QStringLiteral("C-INS"), dec("12.50")}}));
        const auto balloon = loans.value(QStringLiteral("L-BALLOON"));
        EXPECT_EQ(balloon->numberOfPaymentsForPayoff(), std::optional<qint64>(36));
        // No rule for three payments a year means an empty interval; the loan itself is still
        // migrated.
        EXPECT_FALSE(balloon->paymentInterval());
        EXPECT_TRUE(balloon->feeDetails().isEmpty());
    });

    const auto rates =
        migration.rows(QStringLiteral("ExchangeRate"),
                       {QStringLiteral("pSourceCurrencyID"), QStringLiteral("pDestinationCurrencyID"), QStringLiteral("pExchangeRate")});
    // Only the EUR to USD rate is left, with both currencies given by id and the decimal 1.1 kept
    // exactly.
    ASSERT_EQ(rates.size(), 1) << "a rate without a code is left out";
    EXPECT_EQ(rates.first().value(QStringLiteral("pSourceCurrencyID")).toString(), QStringLiteral("EUR-ID"));
    EXPECT_EQ(rates.first().value(QStringLiteral("pDestinationCurrencyID")).toString(), QStringLiteral("USD-ID"));
    EXPECT_EQ(rates.first().value(QStringLiteral("pExchangeRate")).value<orv::Decimal>(), dec("1.1"));

    migration.perform([&](ORVCAccountingContext& context) {
        orv::FetchRequest request(QStringLiteral("Budget"));
        QHash<QString, std::shared_ptr<ORVCAccountingBudget>> budgets;
        for (const auto& object : context.managedObjectContext()->executeFetchRequest(request).value_or(QList<orv::ManagedObjectRef>()))
            if (const auto budget = std::dynamic_pointer_cast<ORVCAccountingBudget>(object))
                budgets.insert(budget->uniqueID(), budget);
        ASSERT_EQ(budgets.size(), 2);
        // The old budgets set neither of these values, so both budgets must get the same ones:
        // uncategorized items included and a fiscal year from 1 January.
        for (const auto& budget : budgets) {
            EXPECT_TRUE(budget->includeUncategorizedLineItems());
            ASSERT_TRUE(budget->fiscalBoundary());
            EXPECT_EQ(budget->fiscalBoundary()->month(), 1u);
            EXPECT_EQ(budget->fiscalBoundary()->day(), 1u);
        }
        EXPECT_EQ(budgets.value(QStringLiteral("B-LISTS"))->includedSourceAccountIDs(),
                  (QSet<QString>{QStringLiteral("A-1"), QStringLiteral("A-2")}));
        // The refused list ends up empty, while the valid list of the same budget is kept. One
        // unreadable field does not cost the whole budget.
        EXPECT_TRUE(budgets.value(QStringLiteral("B-LISTS"))->excludedDestinationAccountIDs().isEmpty()) << "a list of numbers is refused";
    });
    for (const char* entity : {"CashFlowCategory", "CashFlowTransaction", "CashFlowLineItem"}) {
        const auto rows = migration.rows(QLatin1String(entity), {QStringLiteral("pUniqueID"), QStringLiteral("pModificationDate")});
        ASSERT_EQ(rows.size(), 1) << entity;
        // The ids are newly made, so only the length of a UUID text, 36 characters, can be
        // checked.
        EXPECT_EQ(rows.first().value(QStringLiteral("pUniqueID")).toString().size(), 36) << entity;
        EXPECT_TRUE(rows.first().value(QStringLiteral("pModificationDate")).isValid()) << entity;
    }
    EXPECT_EQ(
        migration.rows(QStringLiteral("CashFlowBudget"), {QStringLiteral("pBudget")}).value(0).value(QStringLiteral("pBudget")).toString(),
        QStringLiteral("B-PLAIN"));

    const auto documents =
        migration.rows(QStringLiteral("SyncedDocument"), {QStringLiteral("pDocumentID"), QStringLiteral("pLastSyncedVersions")});
    ASSERT_EQ(documents.size(), 1);
    const QVariantMap versions = documents.first().value(QStringLiteral("pLastSyncedVersions")).toMap();
    // The migrated document gets a version entry for 14 entity types, each with the number 2. A
    // type added to or removed from that set changes the count here.
    EXPECT_EQ(versions.size(), 14);
    for (auto it = versions.cbegin(); it != versions.cend(); ++it)
        EXPECT_EQ(it.value().toULongLong(), 2u) << it.key().toStdString();
    EXPECT_TRUE(versions.contains(QStringLiteral("TransactionTemplateImportMatchExclusionList")));
    EXPECT_FALSE(versions.contains(QStringLiteral("ReportV2")));
    migration.perform([&](ORVCAccountingContext& context) {
        orv::FetchRequest request(QStringLiteral("SyncedHostedEntity"));
        const auto hosted = context.managedObjectContext()->executeFetchRequest(request).value_or(QList<orv::ManagedObjectRef>());
        ASSERT_EQ(hosted.size(), 1) << "the deprecated type and the entity without a document are left out";
        EXPECT_EQ(hosted.first()->valueForKey(QStringLiteral("pHostedEntityType")).toString(), QStringLiteral("Transaction"));
        EXPECT_EQ(hosted.first()->valueForKey(QStringLiteral("pLocalID")).toString(), QStringLiteral("TX-1"));
        EXPECT_EQ(hosted.first()->valueForKey(QStringLiteral("pRemoteID")).toString(), QStringLiteral("R-1"));
        EXPECT_EQ(hosted.first()->valueForKey(QStringLiteral("pSyncedState")).toLongLong(), 1);
        // The link between entity and document has to be rebuilt between the new objects, not just
        // the two rows copied.
        const auto document = hosted.first()->objectForKey(QStringLiteral("pDocument"));
        ASSERT_TRUE(document);
        EXPECT_EQ(document->valueForKey(QStringLiteral("pDocumentID")).toString(), QStringLiteral("SERVER-DOC"));
    });
    // The old document id is handed on through the migration objects, under this key, and not as a
    // row of the new store.
    EXPECT_EQ(migration.migrationObjects.value(QStringLiteral("ORVTallora5DocumentID")).toString(), QStringLiteral("OLD-DOC"));
    // The warnings come in pass order, so the budget is named before the loan although the loans
    // were written first.
    EXPECT_EQ(messages(migration.warnings),
              (QStringList{QStringLiteral("Some data of budget \"Lists\" could not be read and was not migrated."),
                           QStringLiteral("Some data of the loan of account A-2 could not be read and was not migrated.")}));
}

TEST(Tallora5PlanningPolicies, PricesInTheWindowShareOneItemAcrossPasses)
{
    Migration migration;
    Store old(migration.folder.filePath(QStringLiteral("old/Old.coffra")));
    const orv::Calendar calendar;
    const orv::Date now = fixedNow();
    // The valid price is dated at the start of the day, and the same value is later used to work
    // out the expected day index.
    const orv::Date today = calendar.startOfDay(now);
    // Six prices follow, and only one qualifies. This one is 250 years back, before the window's
    // start at 200 years.
    old.add("Price",
            {{"securityID", QStringLiteral("S-1")},
             {"date", QVariant::fromValue(*calendar.dateByAddingUnit(orv::CalendarUnitYear, -250, now))},
             {"closingPrice", QVariant::fromValue(dec("1"))}});
    // Thirteen months ahead lies just beyond the window's end, which is one year from now.
    old.add("Price",
            {{"securityID", QStringLiteral("S-1")},
             {"date", QVariant::fromValue(*calendar.dateByAddingUnit(orv::CalendarUnitMonth, 13, now))},
             {"closingPrice", QVariant::fromValue(dec("2"))}});
    // The one price that is kept. A low price alone is enough; a closing price is not needed.
    old.add("Price",
            {{"securityID", QStringLiteral("S-1")}, {"date", QVariant::fromValue(today)}, {"lowPrice", QVariant::fromValue(dec("3"))}});
    // The last three each lack something required: this one has no price value at all, the next no
    // security, and the last no date.
    old.add("Price", {{"securityID", QStringLiteral("S-1")}, {"date", QVariant::fromValue(today)}});
    old.add("Price", {{"date", QVariant::fromValue(today)}, {"closingPrice", QVariant::fromValue(dec("4"))}});
    old.add("Price", {{"securityID", QStringLiteral("S-1")}, {"closingPrice", QVariant::fromValue(dec("5"))}});
    ASSERT_TRUE(old.write());
    // The identifiers are given as a list of variants here, where other tests use a string list;
    // both forms must be recognised.
    const QVariantMap metadata{{orv::NSStoreModelVersionIdentifiersKey, QVariantList{QStringLiteral("5.5")}}};
    const auto models = mappingModelsForStoreMetadata(metadata, nullptr);
    ASSERT_EQ(models.size(), 11);
    // Index 5 is the price model in the full order. The check on the mapping name below guards
    // against a changed order.
    const orv::MappingModelRef prices = models.at(5);
    ASSERT_TRUE(prices->entityMappingNamed(QStringLiteral("PriceToSecurityPrice")));
    // The same model runs twice in one migration, as two passes over the same old store. The
    // second pass must find the SecurityPriceItem made by the first instead of adding another.
    ASSERT_TRUE(migration.run(old, {prices, prices})) << migration.error.debugDescription().toStdString();

    const auto rows = migration.rows(
        QStringLiteral("SecurityPrice"),
        {QStringLiteral("pDate"), QStringLiteral("pDataSource"), QStringLiteral("pLowPrice"), QStringLiteral("pSecurityPriceItem")});
    ASSERT_EQ(rows.size(), 2) << "the one price in the window, once per pass";
    for (const QVariantMap& row : rows) {
        // The new store keeps the date as a day index computed with the calendar, not as a date
        // value.
        EXPECT_EQ(row.value(QStringLiteral("pDate")).toLongLong(), orvcIndexForPriceDate(calendar, today));
        EXPECT_EQ(row.value(QStringLiteral("pDataSource")).toLongLong(), 2);
        EXPECT_EQ(row.value(QStringLiteral("pLowPrice")).value<orv::Decimal>(), dec("3"));
    }
    EXPECT_EQ(migration.values(QStringLiteral("SecurityPriceItem"), QStringLiteral("pSecurityID")), QStringList{QStringLiteral("S-1")});
    migration.perform([&](ORVCAccountingContext& context) {
        orv::FetchRequest request(QStringLiteral("SecurityPriceItem"));
        const auto items = context.managedObjectContext()->executeFetchRequest(request).value_or(QList<orv::ManagedObjectRef>());
        ASSERT_EQ(items.size(), 1);
        // Both price rows hang on the single item for S-1, so the second pass linked its row to
        // the existing item.
        EXPECT_EQ(items.first()->objectsForKey(QStringLiteral("pSecurityPrices")).size(), 2);
    });
    const auto [from, to] = orvcTallora55PriceWindow();
    // The expected bounds are counted from the fixed time and not from the real clock, so the
    // result does not depend on the day the test runs.
    EXPECT_EQ(from, *calendar.dateByAddingUnit(orv::CalendarUnitYear, -200, now)) << "the window follows the migration's clock";
    EXPECT_EQ(to, *calendar.dateByAddingUnit(orv::CalendarUnitYear, 1, now));
}
