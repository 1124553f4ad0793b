/*
 * Keeps the report-setup assistant's answers in one working-data object held by the session, and
 * turns them into a report definition at the end. The rows offer the types to pick from, the
 * transition methods choose the next question from the picked type, and createReportDefinition
 * passes the answers to the configuration that type needs. What a type supports is thus spelled
 * out in several places that have to agree: its row, its branch in the create table and the lists
 * of the transitions. The currency question reads its choices from the session's accounting
 * context.
 */
#include "ReportEditors/Presenters/ORVReportSetupPresenter.h"

#include "ReportEditors/Public/ORVReportSetupTransitions.h"
#include "Shell/Public/ORVAccountingContextUIState.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "Accounting/Reports/Dates/ORVCAccountingReportDateRangeConfiguration.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "platform/CalendarUnit.h"

#include <QCoreApplication>

#include <functional>

// ---- The working data ----

ORVReportConfigurationSessionData::ORVReportConfigurationSessionData()
    : reportTitle(QCoreApplication::translate("text", "My Report")),
      reportDateRange(std::make_shared<ORVCAccountingReportDateRangeConfiguration>()),
      barReportDateRange(std::make_shared<ORVCAccountingReportDateRangeConfiguration>()),
      sourceAccounts(std::make_shared<ORVCAccountingReportAccountConfiguration>()),
      destinationAccounts(std::make_shared<ORVCAccountingReportAccountConfiguration>()),
      datePeriodIndexConfiguration(std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>()),
      tagConfiguration(std::make_shared<ORVCAccountingReportTagConfiguration>()),
      transactionRulePredicateConfiguration(std::make_shared<ORVCAccountingReportTransactionRulePredicateConfiguration>())
{
    // A year from 1 January: anchor index 0 (kept as the rule normalises it), absolute.
    ORVFDateRecurrenceRule yearly(orv::CalendarUnitYear, 1, 0, true, {}, {1}, {1}, {}, {}, {});
    yearly.setAnchorIndex(0);
    reportDateRange->setRecurrenceRule(yearly);
    // Monthly bars split the default year into twelve, and the period question replaces both rules
    // together.
    barReportDateRange->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1));
    // The uncategorised flags are turned off for the source accounts only; the assistant's answer
    // about them is written to the destination accounts.
    sourceAccounts->setIncludeUncategorizedExpense(false);
    sourceAccounts->setIncludeUncategorizedIncome(false);
}

ORVReportConfigurationSessionDataRef orvSessionReportConfigurationSessionData(const ORVMAssistantSession& session)
{
    // The cast is there because data() is called on a non-const session; the map is only read
    // here. A missing key gives an invalid value, which fails the conversion test below and comes
    // back as null, as does a value of another type.
    const QVariant value =
        const_cast<ORVMAssistantSession&>(session).data().value(ORVReportSetupSessionKeys::reportConfigurationSessionData);
    return value.canConvert<ORVReportConfigurationSessionDataRef>() ? value.value<ORVReportConfigurationSessionDataRef>() : nullptr;
}

void orvSetSessionReportConfigurationSessionData(ORVMAssistantSession& session, const ORVReportConfigurationSessionDataRef& data)
{
    // Null takes the key out instead of storing an empty handle, so the session looks as it did
    // before any data was set.
    if (data)
        session.data().insert(ORVReportSetupSessionKeys::reportConfigurationSessionData, QVariant::fromValue(data));
    else
        session.data().remove(ORVReportSetupSessionKeys::reportConfigurationSessionData);
}

// ---- The presenter ----

namespace {

QString reportSetupText(const char* text)
{
    // The lookup happens at each call, so rows built after a change of translator get the new
    // language. Each text has to match its source string exactly, bullets and line breaks
    // included.
    return QCoreApplication::translate("text", text);
}

ORVAvailableReportType reportSetupRow(const QString& type, const char* title, const char* description, const char* features)
{
    ORVAvailableReportType row;
    // This definition carries nothing but its type, which is what the icon lookup needs. It is not
    // the report being made: createReportDefinition builds a new one from the answers.
    row.reportDefinition = std::make_shared<ORVCAccountingReportDefinition>();
    row.reportDefinition->setReportType(type);
    row.reportType = type;
    row.reportTitle = reportSetupText(title);
    row.reportDescription = reportSetupText(description);
    row.featuresList = reportSetupText(features);
    // Asked for after the type is set, because the icon is chosen from the definition.
    row.reportIcon =
        ORVReportPresenterFactory::iconOfKindForReportDefinition(ORVReportSetupPresenter::reportTypeIconKind, row.reportDefinition);
    return row;
}

// The setters the create table names, through which each configuration copies the answers.
template <typename Configuration>
void reportSetupSetDates(Configuration& configuration, const ORVReportConfigurationSessionData& data, bool withBars)
{
    // The range and the period index are passed on together, since the index only has a meaning as
    // a position counted along that range's rule.
    configuration.setReportDateRange(data.reportDateRange);
    // The first test is made when the template is compiled, so a configuration without a bar
    // setter can still use this method. The second is the caller's choice at run time. Passing
    // true for a configuration that has no such setter compiles and sets no bars.
    if constexpr (requires { configuration.setBarDateRange(data.barReportDateRange); })
        if (withBars)
            configuration.setBarDateRange(data.barReportDateRange);
    configuration.setDatePeriodIndexConfiguration(data.datePeriodIndexConfiguration);
}

using Definition = ORVCAccountingReportDefinitionRef;
using Data = ORVReportConfigurationSessionData;

// Income & expense, interval and category transaction reports.
Definition reportSetupCategorySpending(const Data& data, const QString& currencyID,
                                       Definition (*make)(const std::shared_ptr<ORVCAccountingReportCategorySpendingConfiguration>&))
{
    // The income and expense, interval and category reports are filled alike; `make` alone decides
    // which of the three comes out. A setting added here reaches them all.
    auto configuration = std::make_shared<ORVCAccountingReportCategorySpendingConfiguration>();
    configuration->setSourceAccounts(data.sourceAccounts);
    reportSetupSetDates(*configuration, data, true);
    configuration->setDestinationAccounts(data.destinationAccounts);
    configuration->setTagConfiguration(data.tagConfiguration);
    configuration->setCurrencyID(currencyID);
    return make(configuration);
}

Definition reportSetupTagSpending(const Data& data, const QString& currencyID)
{
    auto configuration = std::make_shared<ORVCAccountingReportTagSpendingConfiguration>();
    configuration->setSourceAccounts(data.sourceAccounts);
    configuration->setDestinationAccounts(data.destinationAccounts);
    // False leaves the bar range out, so the frequency picked with the period does not reach this
    // report.
    reportSetupSetDates(*configuration, data, false);
    configuration->setTagConfiguration(data.tagConfiguration);
    configuration->setCurrencyID(currencyID);
    return ORVCAccountingReportTagSpendingConfiguration::tagSpendingReportForConfiguration(configuration);
}

// Net worth and loan & debt reports.
Definition reportSetupAccountValue(const Data& data, const QString& currencyID,
                                   Definition (*make)(const std::shared_ptr<ORVCAccountingReportAccountValueConfiguration>&))
{
    // Neither destinations nor tags are passed on, so ticks left in the working data from another
    // type have no effect on these two reports. The categories question is skipped for both in
    // destinationAccountsTransition.
    auto configuration = std::make_shared<ORVCAccountingReportAccountValueConfiguration>();
    configuration->setSourceAccounts(data.sourceAccounts);
    reportSetupSetDates(*configuration, data, true);
    configuration->setCurrencyID(currencyID);
    return make(configuration);
}

// The payee, payee-by-category and US tax reports share their answers.
template <typename Configuration>
Definition reportSetupPayeeShaped(const Data& data, const QString& currencyID, Definition (*make)(const std::shared_ptr<Configuration>&))
{
    // The template parameter lets two configuration classes share one filling order: the payee
    // class serves two kinds of report and the tax class one. Both must have every setter used
    // here, or the code won't compile.
    auto configuration = std::make_shared<Configuration>();
    configuration->setSourceAccounts(data.sourceAccounts);
    // The dates are set directly because no bar range is passed for these reports.
    configuration->setReportDateRange(data.reportDateRange);
    configuration->setTagConfiguration(data.tagConfiguration);
    configuration->setDatePeriodIndexConfiguration(data.datePeriodIndexConfiguration);
    configuration->setDestinationAccounts(data.destinationAccounts);
    configuration->setCurrencyID(currencyID);
    return make(configuration);
}

Definition reportSetupSecuritySummary(const Data& data, const QString& currencyID)
{
    auto configuration = std::make_shared<ORVCAccountingReportPortfolioConfiguration>();
    configuration->setSourceAccounts(data.sourceAccounts);
    reportSetupSetDates(*configuration, data, true);
    configuration->setCurrencyID(currencyID);
    // A fixed choice, not one of the assistant's answers, so it is the same for each investment
    // summary made here.
    configuration->setReportAcrossEntireDateRange(false);
    return ORVCAccountingReportPortfolioConfiguration::securitySummaryReportForConfiguration(configuration);
}

Definition reportSetupTransactions(const Data& data, const QString& currencyID)
{
    auto configuration = std::make_shared<ORVCAccountingReportTransactionSpendingConfiguration>();
    configuration->setSourceAccounts(data.sourceAccounts);
    configuration->setReportDateRange(data.reportDateRange);
    configuration->setTagConfiguration(data.tagConfiguration);
    configuration->setDatePeriodIndexConfiguration(data.datePeriodIndexConfiguration);
    // The transaction report is the one kind given the rule predicate, and
    // transactionOptionsTransition offers the matching question for this type alone. Widening one
    // of them calls for the other.
    configuration->setTransactionPredicateConfiguration(data.transactionRulePredicateConfiguration);
    configuration->setDestinationAccounts(data.destinationAccounts);
    configuration->setCurrencyID(currencyID);
    return ORVCAccountingReportTransactionSpendingConfiguration::transactionReportForConfiguration(configuration);
}

Definition reportSetupForecast(const Data& data, const QString& currencyID)
{
    // The forecast takes accounts, dates and a currency; destinations, tags and bars are not
    // passed on.
    auto configuration = std::make_shared<ORVCAccountingReportForecastConfiguration>();
    configuration->setSourceAccounts(data.sourceAccounts);
    configuration->setReportDateRange(data.reportDateRange);
    configuration->setDatePeriodIndexConfiguration(data.datePeriodIndexConfiguration);
    configuration->setCurrencyID(currencyID);
    return ORVCAccountingReportForecastConfiguration::forecastReportForConfiguration(configuration);
}

// The twelve types the assistant makes, in the order they are compared.
Definition reportSetupDefinitionOfType(const Data& data, const QString& currencyID)
{
    using Spending = ORVCAccountingReportCategorySpendingConfiguration;
    using Value = ORVCAccountingReportAccountValueConfiguration;
    using Payee = ORVCAccountingReportPayeeSpendingConfiguration;
    using Tax = ORVCAccountingReportTaxConfiguration;
    // The type is compared as a string, and each branch pairs a way of filling a configuration
    // with the maker for that type. There is one type more here than in availableReportTypes,
    // because the payee report grouped by category is reached through an option and has no row.
    const QString& type = data.reportType;
    if (type == ORVCAccountingCategorySpendingReportType)
        return reportSetupCategorySpending(data, currencyID, &Spending::categorySpendingReportForCashFlowConfiguration);
    if (type == ORVCAccountingCategoryIntervalSpendingReportType)
        return reportSetupCategorySpending(data, currencyID, &Spending::categoryIntervalSpendingReportForCashFlowConfiguration);
    if (type == ORVCAccountingCategorizedTransactionReportType)
        return reportSetupCategorySpending(data, currencyID, &Spending::categorySpendingReportForTransactionsConfiguration);
    if (type == ORVCAccountingTagSpendingReportType)
        return reportSetupTagSpending(data, currencyID);
    if (type == ORVCAccountingAccountValueReportType)
        return reportSetupAccountValue(data, currencyID, &Value::accountValueReportForConfiguration);
    if (type == ORVCAccountingPayeeSpendingReportType)
        return reportSetupPayeeShaped<Payee>(data, currencyID, &Payee::payeeSpendingReportForConfiguration);
    // The same configuration class and the same answers as the plain payee report; the maker is
    // what turns on the grouping by category.
    if (type == ORVCAccountingPayeeByCategoryReportType)
        return reportSetupPayeeShaped<Payee>(data, currencyID, &Payee::payeeCategorySpendingReportForConfiguration);
    if (type == ORVCAccountingTaxUSSummaryReportType)
        return reportSetupPayeeShaped<Tax>(data, currencyID, &Tax::taxUSSummaryReportForConfiguration);
    if (type == ORVCAccountingSecuritySummaryReportType)
        return reportSetupSecuritySummary(data, currencyID);
    if (type == ORVCAccountingTransactionReportType)
        return reportSetupTransactions(data, currencyID);
    if (type == ORVCAccountingDebtLiabilityReportType)
        return reportSetupAccountValue(data, currencyID, &Value::debtLiabilityReportForConfiguration);
    if (type == ORVCAccountingForecastReportType)
        return reportSetupForecast(data, currencyID);
    // An empty or unknown type ends here, and createReportDefinition passes the null on to its
    // caller.
    return nullptr;
}

} // namespace

// Builds the eleven rows afresh at each call, in the order they are listed here. The type in a row
// is what the later questions and the create table compare, so a row whose type has no branch in
// reportSetupDefinitionOfType could be picked but would end in a null definition.
QList<ORVAvailableReportType> ORVReportSetupPresenter::availableReportTypes()
{
    // Each text is one string for translation; the net worth's second line has a no-break space
    // after its bullet.
    return {
        reportSetupRow(ORVCAccountingCategorySpendingReportType, "Income & Expense",
                       "This report shows a summary of your income and expenses by category for a given period of time. A bar chart "
                       "shows fluctuations of your income and expenses, while a pie chart and table give representations over the "
                       "entire period.",
                       "\u2022 Pie chart\n\u2022 Bar chart\n\u2022 Category Table"),
        reportSetupRow(ORVCAccountingCategoryIntervalSpendingReportType, "Interval",
                       "Show a break down of income and expenses across discrete time intervals, like months, quarters or years.",
                       "\u2022 Category Interval Table"),
        reportSetupRow(ORVCAccountingAccountValueReportType, "Net Worth",
                       "A net worth report shows you how much money you have. In finance terminology, it is your total assets minus "
                       "total liabilities.  This report will show you your net worth through time and balance sheet -- a snapshot "
                       "of your finances at one moment in time.",
                       "\u2022 Bar chart\n\u2022\u00a0Assets/Liabilities Table"),
        reportSetupRow(ORVCAccountingTagSpendingReportType, "Tag Spending",
                       "This report shows you a breakdown of your transactions grouped by tags.", "\u2022 Tag Table"),
        reportSetupRow(ORVCAccountingPayeeSpendingReportType, "Payee",
                       "The payee report shows your spending (or income) for all of your payees.", "\u2022 Payee Table"),
        reportSetupRow(ORVCAccountingDebtLiabilityReportType, "Loan & Debt",
                       "This report shows loans and other liabilities. For existing loans, you can enter hypothetical payment "
                       "amounts to explore different repayment scenarios.",
                       "\u2022 Bar chart of debt through time\n\u2022 Interactive Debt/Loan Table"),
        reportSetupRow(ORVCAccountingCategorizedTransactionReportType, "Category",
                       "This report shows your transactions grouped and totaled by category.", "\u2022 Category Transaction Table"),
        reportSetupRow(ORVCAccountingTransactionReportType, "Transactions",
                       "This report lists all transactions grouped by account based on the report criteria. Criteria allows you to "
                       "find transactions by date, amount, type, note and memo.",
                       "\u2022 Transaction Table"),
        reportSetupRow(ORVCAccountingTaxUSSummaryReportType, "US Tax",
                       "This report focuses on the information you need to file your taxes, including capital gains and dividends "
                       "from stocks.",
                       "\u2022 Spending Table\n\u2022 Capital Gains Table\n\u2022 Dividends Table"),
        reportSetupRow(ORVCAccountingSecuritySummaryReportType, "Investment Summary",
                       "This report summarizes your stocks and holdings across your brokerage and other investment accounts.",
                       "\u2022 Bar charts\n\u2022 Capital Gains Table\n\u2022 Stock Performance Table"),
        reportSetupRow(ORVCAccountingForecastReportType, "Forecast",
                       "This report projects your account balances into the future based on scheduled bills and income.",
                       "\u2022 Chart\n\u2022 Summary Table\n\u2022 Transaction Table"),
    };
}

QString ORVReportSetupPresenter::proposedReportTitle(const ORVAvailableReportType& row)
{
    // The row's title is already translated when it is put into the pattern: "Net Worth" becomes
    // "Net Worth Report", and a translation of the pattern may move the word order.
    return QCoreApplication::translate("text", "%1 Report").arg(row.reportTitle);
}

// Turns the picked row and its option into the type stored for the report. The payee row with the
// option on gives the payee-by-category type; with it off, or for another row, the row's own type
// comes back and the option is ignored.
QString ORVReportSetupPresenter::chosenReportType(const QString& rowType, bool supplementalOptionChosen)
{
    if (rowType == ORVCAccountingPayeeSpendingReportType && supplementalOptionChosen)
        return ORVCAccountingPayeeByCategoryReportType;
    return rowType;
}

bool ORVReportSetupPresenter::offersSupplementalOption(const QString& rowType)
{
    // Has to name the same row as chosenReportType: offering the option for another type would
    // show a box whose tick changes nothing.
    return rowType == ORVCAccountingPayeeSpendingReportType;
}

QString ORVReportSetupPresenter::supplementalOptionTitle()
{
    return reportSetupText("Group by category");
}

// Picks the question after the period. The five types listed go on to the comparison with an
// earlier period, and the others skip it. The type must be the one from chosenReportType, although
// both payee types are listed, so the grouping option does not change this step.
QString ORVReportSetupPresenter::dateRangeComparisonTransition(const QString& reportType)
{
    static const QStringList comparing{ORVCAccountingCategorySpendingReportType, ORVCAccountingAccountValueReportType,
                                       ORVCAccountingTagSpendingReportType, ORVCAccountingPayeeByCategoryReportType,
                                       ORVCAccountingPayeeSpendingReportType};
    // An empty type takes the plain next step, the same as a type that is not listed.
    return !reportType.isEmpty() && comparing.contains(reportType) ? ORVReportSetupTransitions::dateComparison
                                                                   : ORVReportSetupTransitions::next;
}

// Works the opposite way round from the comparison step: the list names the types that skip the
// question, so a new or empty type is asked about categories unless it is added here. The four
// listed are those whose configurations are filled without destination accounts, and the two must
// stay in step.
QString ORVReportSetupPresenter::destinationAccountsTransition(const QString& reportType)
{
    // Reports without categories.
    static const QStringList withoutCategories{ORVCAccountingAccountValueReportType, ORVCAccountingSecuritySummaryReportType,
                                               ORVCAccountingDebtLiabilityReportType, ORVCAccountingForecastReportType};
    return !reportType.isEmpty() && withoutCategories.contains(reportType) ? ORVReportSetupTransitions::next
                                                                           : ORVReportSetupTransitions::destination;
}

QString ORVReportSetupPresenter::transactionOptionsTransition(const QString& reportType)
{
    // `supported` leads to the transaction options, whose predicate no other kind of report
    // receives.
    return reportType == ORVCAccountingTransactionReportType ? ORVReportSetupTransitions::supported
                                                             : ORVReportSetupTransitions::notSupported;
}

// The last step, run once the answers are in. It picks the configuration by type, then names the
// result; a type without a branch gives null, so the caller has to test for that before using the
// definition.
std::shared_ptr<ORVCAccountingReportDefinition>
ORVReportSetupPresenter::createReportDefinition(const ORVReportConfigurationSessionData& data)
{
    // Without a chosen currency an empty id is handed on, so the configurations are given a string
    // in either case.
    const QString currencyID = data.currencyInfo ? data.currencyInfo->currencyId() : QString();
    const Definition definition = reportSetupDefinitionOfType(data, currencyID);
    if (!definition)
        return nullptr;
    // An empty name would reach the store, whose fix-up would number it " 1".
    const QString title = data.reportTitle.trimmed();
    // Trimming is used for the test alone. A title of three spaces becomes "Untitled", while "
    // Trip " keeps its spaces as typed.
    definition->setReportName(title.isEmpty() ? reportSetupText("Untitled") : data.reportTitle);
    return definition;
}

QString ORVReportSetupPresenter::CurrencyChoice::displayCurrencyDescription() const
{
    return QCoreApplication::translate("text", "Use document currency (%1)").arg(displayCurrencyCode);
}

// Finds a currency's place in the list by its id, so a different object for the same currency
// still matches. The answer is -1 for null and also for a currency missing from the list, which
// can happen because the list holds active currencies only.
int ORVReportSetupPresenter::CurrencyChoice::indexOfCurrency(const std::shared_ptr<ORVCAccountingCurrencyInfo>& info) const
{
    if (!info)
        return -1;
    for (int index = 0; index < currencies.size(); ++index)
        if (currencies.at(index).currencyID == info->currencyId())
            return index;
    return -1;
}

// Chooses the entry to show: the stored currency if there is one, else the document's display
// currency.
int ORVReportSetupPresenter::CurrencyChoice::shownCurrencyIndex(const std::shared_ptr<ORVCAccountingCurrencyInfo>& stored) const
{
    // A stored currency that is not in the list gives -1 and does not fall back to the display
    // currency, since that would show a choice the report does not have.
    if (stored)
        return indexOfCurrency(stored);
    for (int index = 0; index < currencies.size(); ++index)
        if (currencies.at(index).code == displayCurrencyCode)
            return index;
    return -1;
}

// Collects the currency question's data in one visit to the context, so the list and the display
// currency belong to the same state. Without a context the choice is empty and both index methods
// answer -1.
ORVReportSetupPresenter::CurrencyChoice ORVReportSetupPresenter::currencyChoice(const ORVMAssistantSession& session)
{
    CurrencyChoice choice;
    const auto context = orvSessionAccountingContext(session);
    if (!context)
        return choice;
    context->performBlockAndWait([&] {
        for (const auto& currency : context->orderedActiveCurrencies()) {
            // A currency without its info is left out, since the id, name and code of a row all
            // come from there. Positions in the list can therefore differ from those in the
            // context, so indexes should be used with this list alone.
            const auto info = currency ? currency->currencyInfo() : nullptr;
            if (info)
                choice.currencies.append({info->displayName(), info->currencyId(), info->code(), info});
        }
        // Without a display currency the code stays empty.
        if (const auto display = ORVAccountingContextUIState::displayCurrency(*context))
            choice.displayCurrencyCode = display->code();
    });
    return choice;
}
