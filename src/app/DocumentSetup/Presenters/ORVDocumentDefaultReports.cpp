/*
 * Builds the standard reports of a new document and stores them. kindsForAccounts decides from the
 * accounts which kinds apply and leaves out those already made, defaultReportsDefinition turns
 * each kind into a definition, and createReports saves them all and commits once. The kinds made
 * travel as a list of integers between runs, through kindsVariant and kindsFromVariant, so that a
 * later run can skip them. makeOperation wraps the whole as an accounting operation whose result
 * is that list.
 */
#include "DocumentSetup/Presenters/ORVDocumentDefaultReports.h"

#include "DocumentSetup/Presenters/ORVDocumentPreparation.h"
#include "Shell/Public/ORVDocumentAccess.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Reports/Dates/ORVCAccountingReportDateRangeConfiguration.h"
#include "Accounting/Reports/Model/ORVCAccountingReportExtension.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "platform/CalendarUnit.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

using ORVDocumentDefaultReports::Kind;

// Gives each call a range object of its own, so the report range and the bar range of one
// configuration never share state.
ORVCAccountingReportDateRangeConfigurationRef defaultReportsRange(const ORVFDateRecurrenceRule& rule)
{
    auto range = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    range->setRecurrenceRule(rule);
    return range;
}

// Every month from its first day, or every year from 1 January (anchored, not absolute).
ORVFDateRecurrenceRule defaultReportsMonthlyRule()
{
    return ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1, 1, false, {}, {1}, {}, {}, {}, {});
}

ORVFDateRecurrenceRule defaultReportsYearlyRule()
{
    return ORVFDateRecurrenceRule(orv::CalendarUnitYear, 1, 1, false, {}, {1}, {1}, {}, {}, {});
}

// The current period, compared with the one before it unless `currentOnly`.
ORVCAccountingReportDatePeriodIndexConfigurationRef defaultReportsPeriod(bool currentOnly)
{
    // Index 0 is the current period and -1 the one before. Under the monthly rule that compares
    // this month with last month, under the yearly rule this year with last year.
    auto period = std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>();
    period->setPeriodIndex(0);
    if (!currentOnly) {
        period->setHasComparisonPeriod(true);
        period->setComparisonPeriodIndex(-1);
    }
    return period;
}

// The rules, periods and currency that every standard report shares the shape of.
template <typename Configuration>
std::shared_ptr<Configuration> defaultReportsConfiguration(const ORVFDateRecurrenceRule& reportRule, const ORVFDateRecurrenceRule& barRule,
                                                           bool currentOnly, const QString& currencyID)
{
    // Works for any configuration type that has these four setters; what is special to one report
    // is set by the caller afterwards, as the investment summary does.
    auto configuration = std::make_shared<Configuration>();
    configuration->setReportDateRange(defaultReportsRange(reportRule));
    configuration->setBarDateRange(defaultReportsRange(barRule));
    configuration->setDatePeriodIndexConfiguration(defaultReportsPeriod(currentOnly));
    configuration->setCurrencyID(currencyID);
    return configuration;
}

// Pairs each report's period with a finer step for its bars: days within a month for income and
// expense, months within a year for the other three.
ORVCAccountingReportDefinitionRef defaultReportsDefinition(Kind kind, const QString& currencyID)
{
    using Spending = ORVCAccountingReportCategorySpendingConfiguration;
    using Value = ORVCAccountingReportAccountValueConfiguration;
    using Portfolio = ORVCAccountingReportPortfolioConfiguration;
    // The bar rules carry just a unit and an interval of 1, without the anchors that the report
    // rules have.
    const ORVFDateRecurrenceRule daily(orv::CalendarUnitDay, 1);
    const ORVFDateRecurrenceRule monthly(orv::CalendarUnitMonth, 1);
    switch (kind) {
    case Kind::monthlyIncomeAndExpense:
        return Spending::categorySpendingReportForCashFlowConfiguration(
            defaultReportsConfiguration<Spending>(defaultReportsMonthlyRule(), daily, false, currencyID));
    case Kind::netWorth:
        return Value::accountValueReportForConfiguration(
            defaultReportsConfiguration<Value>(defaultReportsYearlyRule(), monthly, false, currencyID));
    case Kind::investmentSummary: {
        // The summary looks at the current year alone, so it passes true for currentOnly and gets
        // no comparison period.
        auto configuration = defaultReportsConfiguration<Portfolio>(defaultReportsYearlyRule(), monthly, true, currencyID);
        configuration->setReportAcrossEntireDateRange(false);
        return Portfolio::securitySummaryReportForConfiguration(configuration);
    }
    case Kind::debtAndLoans:
        return Value::debtLiabilityReportForConfiguration(
            defaultReportsConfiguration<Value>(defaultReportsYearlyRule(), monthly, false, currencyID));
    }
    // A kind without a case ends here with a null definition. createReports dereferences what it
    // gets, so a new kind needs its case here, and one in reportName for its title.
    return {};
}

bool defaultReportsFail(const orv::Error& cause, orv::Error* error)
{
    if (error)
        *error = ORVDocumentAccess::worded(cause);
    return false;
}

} // namespace

// The text is translated at the moment of the call, so a stored report carries the name in the
// language in use when it was created.
QString ORVDocumentDefaultReports::reportName(Kind kind)
{
    switch (kind) {
    case Kind::monthlyIncomeAndExpense:
        return QCoreApplication::translate("DocumentSetup", "Monthly Income & Expense");
    case Kind::netWorth:
        return QCoreApplication::translate("DocumentSetup", "Net Worth");
    case Kind::investmentSummary:
        return QCoreApplication::translate("DocumentSetup", "Investment Summary");
    case Kind::debtAndLoans:
        return QCoreApplication::translate("DocumentSetup", "Debt/Loans Report");
    }
    return {};
}

QList<ORVDocumentDefaultReports::Kind> ORVDocumentDefaultReports::kindsForAccounts(ORVCAccountingContext& context, const QList<Kind>& made)
{
    // These two suit any document and do not depend on its accounts; the other kinds join when at
    // least one account calls for them.
    QList<Kind> kinds{Kind::monthlyIncomeAndExpense, Kind::netWorth};
    const auto accounts = context.orderedActiveSourceAccounts();
    // Skips null accounts, so the tests below can take a reference.
    const auto any = [&](auto test) {
        return std::any_of(accounts.begin(), accounts.end(), [&](const auto& account) { return account && test(*account); });
    };
    if (any([](const ORVCAccountingPrimaryAccount& account) { return account.supportsSecurityLineItems(); }))
        kinds.append(Kind::investmentSummary);
    // One loan or one revolving debt is enough, and several still add the report just once.
    if (any([](const ORVCAccountingPrimaryAccount& account) {
            return account.accountSubType() == ORVCAccountSubTypeLoan || account.accountSubType() == ORVCAccountSubTypeRevolvingDebt;
        }))
        kinds.append(Kind::debtAndLoans);
    // Comes last so that it also covers the two kinds every document starts with. With net worth
    // already made and a loan among the accounts, the list goes from income, net worth, debt to
    // income, debt.
    kinds.removeIf([&](Kind kind) { return made.contains(kind); });
    return kinds;
}

// All or nothing towards storage: the first report that cannot be saved ends the run before the
// commit.
bool ORVDocumentDefaultReports::createReports(ORVCAccountingContext& context, const QString& displayCurrencyID, const QList<Kind>& made,
                                              QList<Kind>* created, orv::Error* error)
{
    const auto reports = reportContextExtension(context);
    if (!reports)
        return defaultReportsFail(orv::Error::make(ORVDocumentPreparation::errorDomain, ORVDocumentPreparation::noReportsErrorCode,
                                                   QCoreApplication::translate("DocumentSetup", "This document cannot keep reports.")),
                                  error);
    // Worked out once and kept, because the same list is handed back as the kinds created.
    const QList<Kind> kinds = kindsForAccounts(context, made);
    for (const Kind kind : kinds) {
        const ORVCAccountingReportDefinitionRef definition = defaultReportsDefinition(kind, displayCurrencyID);
        definition->setReportName(reportName(kind));
        orv::Error saveError;
        if (!reports->insertOrUpdateReportWithDefinition(definition, true, &saveError))
            return defaultReportsFail(saveError, error);
    }
    orv::Error commitError;
    // Also runs when no kind was left to make; the call then succeeds with an empty list.
    if (!context.commitChangesAndWait(&commitError))
        return defaultReportsFail(commitError, error);
    // Written only after the commit has succeeded, so on failure the caller's list keeps its
    // earlier content.
    if (created)
        *created = kinds;
    return true;
}

// Stores the enum's integer values, so renumbering the kinds would change the meaning of lists
// written before.
QVariant ORVDocumentDefaultReports::kindsVariant(const QList<Kind>& kinds)
{
    QVariantList values;
    for (const Kind kind : kinds)
        values.append(int(kind));
    return values;
}

// The range test relies on the four kinds having consecutive values from income and expense to
// debt. Codes outside are dropped silently, and an entry that is no number reads as 0 and faces
// the same test.
QList<ORVDocumentDefaultReports::Kind> ORVDocumentDefaultReports::kindsFromVariant(const QVariant& value)
{
    QList<Kind> kinds;
    for (const QVariant& entry : value.toList())
        if (const int code = entry.toInt(); code >= int(Kind::monthlyIncomeAndExpense) && code <= int(Kind::debtAndLoans))
            kinds.append(Kind(code));
    return kinds;
}

// The currency and the kinds are captured by value, since the block may run after the caller's own
// variables are gone.
std::shared_ptr<ORVCAccountingOperation> ORVDocumentDefaultReports::makeOperation(const QString& displayCurrencyID, const QList<Kind>& made)
{
    return ORVCAccountingOperation::accountingOperationWithBlock(
        [displayCurrencyID, made](ORVCAccountingOperation&, const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error) {
            QList<Kind> created;
            // An invalid variant means failure. Success with nothing to create is a valid variant
            // holding an empty list, so a receiver must test validity, not emptiness.
            if (!context || !createReports(*context, displayCurrencyID, made, &created, error))
                return QVariant();
            return kindsVariant(created);
        });
}
