/*
 * Builds one filled-in configuration per type and returns them in a map keyed by each object's own
 * type name. Smaller configurations come first, then the reports and goals that nest them, so one
 * object such as the period or the date range serves both as its own sample and as a part of a
 * larger one. A part is filled before it is handed on, since setters store copies. The values are
 * fixed, because the tests compare the written form of every sample with a golden file.
 */
#include "lib/Accounting/Reports/ReportConfigurationSamples.h"

#include "Accounting/Planning/Goals/ORVCAccountingGoalBalanceReserveConfiguration.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalFundEducationConfiguration.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalPurchaseConfigurations.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalRetirementBenefitConfiguration.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalRetirementBenefitScaleConfiguration.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalRetirementConfiguration.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalRetirementPersonConfiguration.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalRevolvingDebitPayoffConfiguration.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"

#include <QDateTime>

namespace reportsamples {

namespace {

// The trailing Z in the texts makes Qt read them as UTC, so a sample date is the same instant in
// whatever time zone the tests run.
orv::Date sampleDate(const char* iso)
{
    return orv::Date::fromQDateTime(QDateTime::fromString(QString::fromUtf8(iso), Qt::ISODate));
}

// Amounts come from text so that no digits are lost in a double: 12345678901234567890.12 below has
// 22 significant digits, while a double keeps about 16.
orv::Decimal sampleAmount(const char* text)
{
    return orv::Decimal::fromString(QString::fromUtf8(text));
}

// The key is taken from the object, so it can't drift from the type that is stored. QMap::insert
// replaces an existing entry: a second sample of one type would silently displace the first. The
// 26 calls below therefore need 26 different types.
template <typename T>
void add(QMap<QString, ORVCAccountingReportConfigurationRef>& samples, const std::shared_ptr<T>& configuration)
{
    samples.insert(configuration->configurationType(), configuration);
}

} // namespace

QMap<QString, ORVCAccountingReportConfigurationRef> sampleConfigurations()
{
    QMap<QString, ORVCAccountingReportConfigurationRef> samples;

    auto range = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    range->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 3));
    range->setRecurrenceEnd(ORVFDateRecurrenceEnd::withOccurrenceCount(8));
    range->setReferenceDate(sampleDate("2024-01-15T00:00:00Z"));
    range->setRoundReferenceDateToNextDay(true);
    add(samples, range);

    auto period = std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>();
    // The two indexes differ, so a mix-up of their keys would show against the golden file.
    period->setPeriodIndex(-2);
    period->setComparisonPeriodIndex(-1);
    period->setHasComparisonPeriod(true);
    add(samples, period);

    auto rule = std::make_shared<ORVCAccountingReportAccountRulePredicateConfiguration>();
    rule->setMatchAny(true);
    rule->setCurrencyIDs(QSet<QString>{QStringLiteral("USD-ID"), QStringLiteral("EUR-ID")});
    rule->setAccountTypes(QSet<qint64>{1001, 5001});
    // A new rule holds 2 for both options, so 1 and 0 are visibly set values. 0 is also what a
    // frame without the key reads as.
    rule->setAssetTypeOption(1);
    rule->setTaxOption(0);
    add(samples, rule);

    auto accounts = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    accounts->setIncludedAccountIDs(QSet<QString>{QStringLiteral("CHECKING"), QStringLiteral("SAVINGS")});
    // SAVINGS stands in both sets; the sample is about storing them, not about which one wins.
    accounts->setExculdedAccountIDs(QSet<QString>{QStringLiteral("SAVINGS")});
    // Both uncategorized flags start out true, so after this line they differ: income false,
    // expense true.
    accounts->setIncludeUncategorizedIncome(false);
    accounts->setAccountPredicateConfiguration(rule);
    add(samples, accounts);

    auto amount = std::make_shared<ORVCAccountingReportAmountRuleConfiguration>();
    amount->setMinimumValue(sampleAmount("-1234.5"));
    amount->setMaximumValue(sampleAmount("12345678901234567890.12"));
    amount->setMinimumValueCanBeEqual(true);
    add(samples, amount);

    auto lineItems = std::make_shared<ORVCAccountingReportTransactionRulePredicateConfiguration>();
    lineItems->setAmountConfiguration(amount);
    lineItems->setTransactionTypeIDs(QSet<QString>{QStringLiteral("TYPE-1")});
    lineItems->setTransactionNote(QStringLiteral("rent"));
    lineItems->setLineItemMemo(QStringLiteral("deposit"));
    lineItems->setReconcileStatus(3);
    add(samples, lineItems);

    auto tags = std::make_shared<ORVCAccountingReportTagConfiguration>();
    tags->setIncludedTagIDs(QSet<QString>{QStringLiteral("TAG-1"), QStringLiteral("TAG-2")});
    add(samples, tags);

    auto securities = std::make_shared<ORVCAccountingReportSecurityConfiguration>();
    securities->setIncludedSecurityIDs(QSet<QString>{QStringLiteral("SEC-1")});
    add(samples, securities);

    auto tagSpending = std::make_shared<ORVCAccountingReportTagSpendingConfiguration>();
    tagSpending->setTagConfiguration(tags);
    tagSpending->setCurrencyID(QStringLiteral("USD-ID"));
    add(samples, tagSpending);
    auto tax = std::make_shared<ORVCAccountingReportTaxConfiguration>();
    tax->setDatePeriodIndexConfiguration(period);
    add(samples, tax);
    auto value = std::make_shared<ORVCAccountingReportAccountValueConfiguration>();
    value->setReportDateRange(range);
    add(samples, value);
    add(samples, std::make_shared<ORVCAccountingReportForecastConfiguration>());
    auto payees = std::make_shared<ORVCAccountingReportPayeeSpendingConfiguration>();
    payees->setPayeeSpecifiers(
        QSet<ORVCAccountingPayeeMatch>{ORVCAccountingPayeeMatch::payeeSpecifierForTransactionTitle(QStringLiteral("Coffee Shop"), 1)});
    add(samples, payees);
    auto categories = std::make_shared<ORVCAccountingReportCategorySpendingConfiguration>();
    // Only the destination side is replaced; the source accounts stay as the constructor made
    // them.
    categories->setDestinationAccounts(accounts);
    add(samples, categories);
    auto portfolio = std::make_shared<ORVCAccountingReportPortfolioConfiguration>();
    portfolio->setSecurityConfiguration(securities);
    add(samples, portfolio);
    auto transactions = std::make_shared<ORVCAccountingReportTransactionSpendingConfiguration>();
    transactions->setTransactionPredicateConfiguration(lineItems);
    add(samples, transactions);

    auto definition =
        std::make_shared<ORVCAccountingReportDefinition>(QStringLiteral("Spending"), ORVCAccountingCategorySpendingReportType, period);
    // Definitions from the report builders have a null unique ID, so it has to be set here to give
    // the sample one.
    definition->setReportUniqueID(QStringLiteral("REPORT-1"));
    add(samples, definition);

    auto reserve = std::make_shared<ORVCAccountingGoalBalanceReserveConfiguration>();
    reserve->setReserveBalanceAmount(sampleAmount("5000.25"));
    reserve->setFirstSavingsDate(sampleDate("2024-02-01T00:00:00Z"));
    reserve->setSavingsCount(12);
    add(samples, reserve);
    add(samples, std::make_shared<ORVCAccountingGoalSimplePurchaseConfiguration>());
    add(samples, std::make_shared<ORVCAccountingGoalCompoundingPurchaseConfiguration>());
    auto debt = std::make_shared<ORVCAccountingGoalRevolvingDebitPayoffConfiguration>();
    debt->setTotalPayoffAmount(sampleAmount("1234.56"));
    debt->setFirstPaymentDate(sampleDate("2024-03-15T00:00:00Z"));
    add(samples, debt);
    auto education = std::make_shared<ORVCAccountingGoalFundEducationConfiguration>();
    education->setBalanceAmount(sampleAmount("10000"));
    add(samples, education);
    auto retirement =
        ORVCAccountingGoalRetirementConfiguration::initWithCurrencyInfo(nullptr, std::make_shared<orv::Calendar>(QStringLiteral("UTC")));
    retirement->setMonthlyIncomeNeed(sampleAmount("4000"));
    add(samples, retirement);
    // The person, the benefit and the scale are taken out of the retirement goal rather than made
    // separately, so they are the parts this goal creates for itself.
    const auto person = retirement->person();
    person->setName(QStringLiteral("Alex"));
    person->setHasSocialSecurityBenefit(true);
    add(samples, person);
    // The benefit is used below without a null check, so the person must hold one by now.
    const auto benefit = person->socialSecurityBenefit();
    add(samples, benefit);
    // first() needs a list that isn't empty: the benefit must come with at least one scale.
    add(samples, benefit->scales().first());
    return samples;
}

} // namespace reportsamples
