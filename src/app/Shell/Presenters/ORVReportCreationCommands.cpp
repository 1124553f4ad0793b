/*
 * Turns a Kind into a report definition and inserts it through the context's report extension.
 * Control runs from saveReport, which opens the document's write bracket, to insertReport, which
 * reads the fiscal boundary from the context, and on to makeDefinition, which picks the builder.
 * The templates and helpers at the top prepare the configurations those builders take, new for
 * each call, so one report's settings never reach another. The one piece of shared state is the
 * constant command table, which also supplies the undo name.
 */
#include "Shell/Presenters/ORVReportCreationDefinitions.h"

#include "Shell/ORVShellActions.h"
#include "Shell/Public/ORVAccountingContextUIState.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVDocumentAccess.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBaseClassTables.h"
#include "Accounting/Reports/Dates/ORVCAccountingReportDateRangeConfiguration.h"
#include "Accounting/Reports/Model/ORVCAccountingReport.h"
#include "Accounting/Reports/Model/ORVCAccountingReportExtension.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "platform/CalendarUnit.h"

#include <QObject>

#include <algorithm>

namespace {

using ORVReportCreationCommands::Kind;

// A fresh period setting at period index 0 (the current period).
ORVCAccountingReportDatePeriodIndexConfigurationRef reportCreationCurrentPeriod()
{
    auto period = std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>();
    period->setPeriodIndex(0);
    return period;
}

// Gives the configuration's date range the rule (a range is made when the configuration has none).
template <typename Configuration>
void reportCreationSetRule(Configuration& configuration, const ORVFDateRecurrenceRule& rule)
{
    // The range is read back from the configuration after it is set, so the rule goes to the
    // object the configuration itself hands out and not to a separate one made here.
    auto range = configuration.reportDateRange();
    if (!range) {
        configuration.setReportDateRange(std::make_shared<ORVCAccountingReportDateRangeConfiguration>());
        range = configuration.reportDateRange();
    }
    range->setRecurrenceRule(rule);
}

// The rule first, then the current period: what most kinds take.
template <typename Configuration>
std::shared_ptr<Configuration> reportCreationYearConfiguration()
{
    // The rule cuts time into calendar years and period index 0 picks the one that is running, so
    // together they mean "this year"; neither does so alone.
    auto configuration = std::make_shared<Configuration>();
    reportCreationSetRule(*configuration, ORVReportCreationCommands::calendarYearRule());
    configuration->setDatePeriodIndexConfiguration(reportCreationCurrentPeriod());
    return configuration;
}

// The one kind whose range follows the document's fiscal boundary. It does not go through
// reportCreationYearConfiguration because it also clears the reference date and sets the period
// before the rule.
ORVCAccountingReportDefinitionRef reportCreationSpending(const ORVCAccountingFiscalBoundary& boundary)
{
    auto configuration = std::make_shared<ORVCAccountingReportCategorySpendingConfiguration>();
    // No reference date, the current period, then the fiscal year.
    auto range = configuration->reportDateRange();
    if (!range) {
        configuration->setReportDateRange(std::make_shared<ORVCAccountingReportDateRangeConfiguration>());
        range = configuration->reportDateRange();
    }
    range->setReferenceDate(std::nullopt);
    configuration->setDatePeriodIndexConfiguration(reportCreationCurrentPeriod());
    // The rule is given through the pointer fetched above, before the period was set. It reaches
    // the report only while the configuration still holds that same range object, so nothing in
    // between may replace the range.
    range->setRecurrenceRule(ORVReportCreationCommands::fiscalYearRule(boundary));
    return ORVCAccountingReportCategorySpendingConfiguration::categorySpendingReportForCashFlowConfiguration(configuration);
}

// The current calendar year, one column a month.
ORVCAccountingReportDefinitionRef reportCreationIntervalSpending()
{
    // Two ranges work together here: the report's own range spans the calendar year, and the bar
    // range divides it. With a bar rule of one month the year falls into twelve columns; an
    // interval of 3 would give four.
    auto configuration = reportCreationYearConfiguration<ORVCAccountingReportCategorySpendingConfiguration>();
    auto bars = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    bars->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1));
    configuration->setBarDateRange(bars);
    return ORVCAccountingReportCategorySpendingConfiguration::categoryIntervalSpendingReportForCashFlowConfiguration(configuration);
}

// The rule first, then a comparison with the period before (tag report) or with the current one
// (tax report).
template <typename Configuration>
std::shared_ptr<Configuration> reportCreationComparisonConfiguration(bool comparePreviousPeriod)
{
    // The two callers set different fields. With true, the comparison index becomes -1 and the
    // period index keeps the value a new configuration has; with false, the period index is set to
    // 0 and the comparison index keeps its initial value. A changed default in the period
    // configuration would therefore show in one report and not in the other.
    auto configuration = std::make_shared<Configuration>();
    reportCreationSetRule(*configuration, ORVReportCreationCommands::calendarYearRule());
    auto period = std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>();
    if (comparePreviousPeriod)
        period->setComparisonPeriodIndex(-1);
    // Both kinds switch the comparison on; only the indexes above and below depend on the
    // argument.
    period->setHasComparisonPeriod(true);
    if (!comparePreviousPeriod)
        period->setPeriodIndex(0);
    configuration->setDatePeriodIndexConfiguration(period);
    return configuration;
}

// Narrows the portfolio report to investment accounts by a rule and not by a list of accounts: the
// classes of the investment subtype go into a predicate, and the predicate into the source account
// selection.
ORVCAccountingReportDefinitionRef reportCreationInvestmentSummary()
{
    auto configuration = reportCreationYearConfiguration<ORVCAccountingReportPortfolioConfiguration>();
    auto rule = std::make_shared<ORVCAccountingReportAccountRulePredicateConfiguration>();
    rule->setMatchAny(true);
    QSet<qint64> classes;
    for (const ORVCAccountClass accountClass : ORVCAccountingAccountBaseClassTables::accountClassesForSubType(ORVCAccountSubTypeInvestment))
        classes.insert(qint64(accountClass));
    // The account types are the only condition this rule is given. They are held as plain integers
    // in a set, so a class listed twice in the table counts once.
    rule->setAccountTypes(classes);
    // An existing selection is copied before it is changed, so its other settings carry over while
    // the object the configuration holds stays as it was. A configuration without a selection gets
    // an empty one.
    auto sources = configuration->sourceAccounts() ? configuration->sourceAccounts()->copy()
                                                   : std::make_shared<ORVCAccountingReportAccountConfiguration>();
    sources->setAccountPredicateConfiguration(rule);
    // Needed even when a selection existed: the predicate was put on the copy, and the
    // configuration knows nothing of it until the copy is set.
    configuration->setSourceAccounts(sources);
    return ORVCAccountingReportPortfolioConfiguration::securitySummaryReportForConfiguration(configuration);
}

} // namespace

namespace ORVReportCreationCommands {

// Built on the first call and kept for the rest of the run, so references and iterators into it
// stay valid. Each Kind has exactly one entry; a new Kind needs one here for its undo name and a
// case in makeDefinition for its report.
const QList<Command>& commands()
{
    static const QList<Command> all = {
        {Kind::Spending, ORVShellActions::createDebugSpendingReport, QStringLiteral("Create Spending Report")},
        {Kind::IntervalSpending, ORVShellActions::createDebugIntervalSpendingReport, QStringLiteral("Create Interval Report")},
        {Kind::PayeeSpending, ORVShellActions::createDebugPayeeSpendingReport, QStringLiteral("Create Payee Report")},
        {Kind::CategorizedPayeeSpending, ORVShellActions::createDebugCategorizedPayeeSpendingReport,
         QStringLiteral("Create Payee by Category Report")},
        {Kind::CategorizedTransaction, ORVShellActions::createDebugCategorizedTransactionReport,
         QStringLiteral("Create Categorized Transaction Report")},
        {Kind::NetWorth, ORVShellActions::createDebugNetWorthReport, QStringLiteral("Create Net Worth Report")},
        {Kind::Debt, ORVShellActions::createDebugDebtReport, QStringLiteral("Create Loan and Debt Report")},
        {Kind::TagSpending, ORVShellActions::createDebugTagSpendingReport, QStringLiteral("Create Tag Summary Report")},
        {Kind::InvestmentSummary, ORVShellActions::createDebugInvestmentSummaryReport, QStringLiteral("Create Investment Summary")},
        {Kind::Transaction, ORVShellActions::createDebugTransactionReport, QStringLiteral("Create Transaction Report")},
        {Kind::USTax, ORVShellActions::createDebugUSTaxReport, QStringLiteral("Create US Tax Report")},
    };
    return all;
}

// The two filled lists are the days and then the months, the order fiscalYearRule shows, here both
// 1. The true before them is what makes this rule absolute.
ORVFDateRecurrenceRule calendarYearRule()
{
    return ORVFDateRecurrenceRule(orv::CalendarUnitYear, 1, 0, true, {}, {1}, {1}, {}, {}, {});
}

// Day comes before month in the rule's arguments: a boundary of month 4, day 6 passes {6} and then
// {4}, a year starting on 6 April. Swapping them would still compile.
ORVFDateRecurrenceRule fiscalYearRule(const ORVCAccountingFiscalBoundary& boundary)
{
    return ORVFDateRecurrenceRule(orv::CalendarUnitYear, 1, 0, false, {}, {qint64(boundary.day())}, {qint64(boundary.month())}, {}, {}, {});
}

// The fiscal boundary matters to Spending alone; the other kinds use the calendar year whatever it
// is. The switch has no default, so a compiler that checks enum switches can point out a Kind
// without a case.
ORVCAccountingReportDefinitionRef makeDefinition(Kind kind, const ORVCAccountingFiscalBoundary& fiscalBoundary)
{
    switch (kind) {
    case Kind::Spending:
        return reportCreationSpending(fiscalBoundary);
    case Kind::IntervalSpending:
        return reportCreationIntervalSpending();
    // This kind and the next take the same configuration and differ only in the builder that turns
    // it into a definition, as do NetWorth and Debt below.
    case Kind::PayeeSpending:
        return ORVCAccountingReportPayeeSpendingConfiguration::payeeSpendingReportForConfiguration(
            reportCreationYearConfiguration<ORVCAccountingReportPayeeSpendingConfiguration>());
    case Kind::CategorizedPayeeSpending:
        return ORVCAccountingReportPayeeSpendingConfiguration::payeeCategorySpendingReportForConfiguration(
            reportCreationYearConfiguration<ORVCAccountingReportPayeeSpendingConfiguration>());
    // Shares its configuration class with Spending but covers the calendar year, so the two
    // reports can span different dates in a document with another fiscal boundary.
    case Kind::CategorizedTransaction:
        return ORVCAccountingReportCategorySpendingConfiguration::categorySpendingReportForTransactionsConfiguration(
            reportCreationYearConfiguration<ORVCAccountingReportCategorySpendingConfiguration>());
    case Kind::NetWorth:
        return ORVCAccountingReportAccountValueConfiguration::accountValueReportForConfiguration(
            reportCreationYearConfiguration<ORVCAccountingReportAccountValueConfiguration>());
    case Kind::Debt:
        return ORVCAccountingReportAccountValueConfiguration::debtLiabilityReportForConfiguration(
            reportCreationYearConfiguration<ORVCAccountingReportAccountValueConfiguration>());
    case Kind::TagSpending:
        return ORVCAccountingReportTagSpendingConfiguration::tagSpendingReportForConfiguration(
            reportCreationComparisonConfiguration<ORVCAccountingReportTagSpendingConfiguration>(true));
    case Kind::InvestmentSummary:
        return reportCreationInvestmentSummary();
    case Kind::Transaction:
        return ORVCAccountingReportTransactionSpendingConfiguration::transactionReportForConfiguration(
            reportCreationYearConfiguration<ORVCAccountingReportTransactionSpendingConfiguration>());
    case Kind::USTax:
        return ORVCAccountingReportTaxConfiguration::taxUSSummaryReportForConfiguration(
            reportCreationComparisonConfiguration<ORVCAccountingReportTaxConfiguration>(false));
    }
    // Reached only by a value outside the enumeration; insertReport turns the null into its second
    // error.
    return nullptr;
}

// Every null return from the checks here comes with an error set. The display currency is only
// tested for being present; it is not passed on to the definition or the insertion.
std::shared_ptr<ORVCAccountingReport> insertReport(Kind kind, ORVCAccountingContext& context, const QString& displayCurrencyID,
                                                   orv::Error* error)
{
    if (displayCurrencyID.isEmpty()) {
        orv::setError(error,
                      orv::Error::make(orv::NSCocoaErrorDomain, orv::NSFileWriteUnknownError,
                                       QObject::tr("The report could not be made: the document has no display currency.")));
        return nullptr;
    }
    // Reading the boundary can itself stage a change, since fiscalBoundary rewrites a boundary
    // stored under the older keys. This is one more reason to call this where the context may be
    // written.
    const auto definition = makeDefinition(kind, ORVAccountingContextUIState::fiscalBoundary(context));
    // The extension is asked for only once there is a definition, so a null here stands for either
    // failure and both share one message.
    const auto reports = definition ? reportContextExtension(context) : nullptr;
    if (!reports) {
        orv::setError(error,
                      orv::Error::make(orv::NSCocoaErrorDomain, orv::NSFileWriteUnknownError,
                                       QObject::tr("The report could not be made in this document.")));
        return nullptr;
    }
    return reports->insertOrUpdateReportWithDefinition(definition, true, error);
}

orv::Error saveReport(Kind kind, ORVDocument* document)
{
    // A null document gives an empty string here, the value insertReport refuses with the message
    // about the display currency.
    const QString displayCurrencyID = document ? document->displayCurrencyID() : QString();
    const auto command = std::find_if(commands().begin(), commands().end(), [kind](const Command& each) { return each.kind == kind; });
    // A kind missing from the table would still be saved, but with an empty undo name.
    const QString undoName = command != commands().end() ? command->title : QString();
    // The block captures this function's locals by reference, so it must have run by the time
    // write returns. Its bool says whether a report came back; the reason for a false travels
    // through the error pointer.
    return ORVDocumentAccess(document).write(
        [&](ORVCAccountingContext& context, orv::Error* error) { return insertReport(kind, context, displayCurrencyID, error) != nullptr; },
        undoName);
}

} // namespace ORVReportCreationCommands
