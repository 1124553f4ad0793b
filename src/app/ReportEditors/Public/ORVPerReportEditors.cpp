/*
 * Builds a report's editor panes from a table in which each row names an editor class and says
 * which panes it gets. The subclasses at the end find their row by their own class name and pass
 * it with the definition to the shared controller. That controller makes the panes over parts of
 * the report's configuration, first adding missing accounts, tags, securities or transaction
 * rules, so that pane and configuration share one object. The over-all-data flag travels
 * differently: makeDatesPane copies it into the pane and applyEdits copies it back.
 */
#include "ReportEditors/Public/ORVPerReportEditors.h"

#include "ReportEditors/Controllers/ORVReportDateRangeEditorViewController.h"
#include "ReportEditors/Controllers/ORVReportPayeeConfigurationEditorViewController.h"
#include "ReportEditors/Controllers/ORVReportSecurityConfigurationEditorViewController.h"
#include "ReportEditors/Controllers/ORVReportTransactionConfigurationEditorViewController.h"
#include "ReportEditors/ORVReportEditorsModule.h"
#include "ReportEditors/Presenters/ORVReportSetupDates.h"
#include "ReportEditors/Public/ORVReportDestinationAccountsEditorViewController.h"

#include "Shell/Public/ORVAccountingContextUIState.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"

#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"

namespace {

using LastPane = ORVPerReportEditorRow::LastPane;

// The five bools go by position, so two swapped arguments still compile and quietly give an editor
// the wrong panes. Keep their order equal to the column comment in table().
ORVPerReportEditorRow makeRow(const char* className, bool bar, bool comparison, bool acrossAllData, bool defaultAll, bool categories,
                              LastPane last)
{
    ORVPerReportEditorRow row;
    row.editorClassName = QString::fromLatin1(className);
    row.barDateRange = bar;
    row.allowComparison = comparison;
    row.reportAcrossEntireDateRange = acrossAllData;
    row.defaultAllSourceAccounts = defaultAll;
    row.categoriesAndTags = categories;
    row.lastPane = last;
    return row;
}

// The destinations and tags of the configuration classes that have them; each is made when missing,
// so that the pane edits the object the configuration holds.
struct DestinationConfigurations {
    ORVCAccountingReportAccountConfigurationRef accounts;
    ORVCAccountingReportTagConfigurationRef tags;
};

// Tries one configuration class. On a match it may change the configuration, since missing
// accounts or tags are made and stored there; on a mismatch or a null `typed`, both the
// configuration and `found` stay as they were.
template <typename Configuration>
bool destinationConfigurationsOf(ORVCAccountingReportTypeConfiguration* typed, DestinationConfigurations& found)
{
    auto* configuration = dynamic_cast<Configuration*>(typed);
    if (!configuration)
        return false;
    if (!configuration->destinationAccounts())
        configuration->setDestinationAccounts(std::make_shared<ORVCAccountingReportAccountConfiguration>());
    if (!configuration->tagConfiguration())
        configuration->setTagConfiguration(std::make_shared<ORVCAccountingReportTagConfiguration>());
    // Read back through the getters after the setters ran, so `found` refers to what the
    // configuration now holds.
    found = {configuration->destinationAccounts(), configuration->tagConfiguration()};
    return true;
}

// The || chain stops at the first class that matches, so at most one of the calls creates objects.
// A configuration of none of these classes gives nullopt, which leaves the categories pane out
// even when the row asks for it.
std::optional<DestinationConfigurations> destinationConfigurations(ORVCAccountingReportTypeConfiguration* typed)
{
    DestinationConfigurations found;
    if (destinationConfigurationsOf<ORVCAccountingReportCategorySpendingConfiguration>(typed, found)
        || destinationConfigurationsOf<ORVCAccountingReportTagSpendingConfiguration>(typed, found)
        || destinationConfigurationsOf<ORVCAccountingReportPayeeSpendingConfiguration>(typed, found)
        || destinationConfigurationsOf<ORVCAccountingReportTaxConfiguration>(typed, found)
        || destinationConfigurationsOf<ORVCAccountingReportTransactionSpendingConfiguration>(typed, found))
        return found;
    return std::nullopt;
}

// The bar configuration and the over-all-data flag of the configuration classes that have them.
ORVCAccountingReportDateRangeConfigurationRef barDateRangeOfConfiguration(ORVCAccountingReportConfiguration* configuration)
{
    if (auto* values = dynamic_cast<ORVCAccountingReportAccountValueConfiguration*>(configuration))
        return values->barDateRange();
    if (auto* spending = dynamic_cast<ORVCAccountingReportCategorySpendingConfiguration*>(configuration))
        return spending->barDateRange();
    if (auto* portfolio = dynamic_cast<ORVCAccountingReportPortfolioConfiguration*>(configuration))
        return portfolio->barDateRange();
    // Null is no failure here: the dates pane is still made, only without a bar configuration.
    return nullptr;
}

// Looks at the two classes that carry the flag and answers false for the rest.
// setReportsAcrossEntireDateRange must test the same classes, or a choice shown in the pane would
// be lost when the edits are applied.
bool reportsAcrossEntireDateRange(ORVCAccountingReportConfiguration* configuration)
{
    if (auto* portfolio = dynamic_cast<ORVCAccountingReportPortfolioConfiguration*>(configuration))
        return portfolio->reportAcrossEntireDateRange();
    if (auto* transactions = dynamic_cast<ORVCAccountingReportTransactionSpendingConfiguration*>(configuration))
        return transactions->reportAcrossEntireDateRange();
    return false;
}

// A configuration of another class is left unchanged, and the caller gets no sign of it.
void setReportsAcrossEntireDateRange(ORVCAccountingReportConfiguration* configuration, bool across)
{
    if (auto* portfolio = dynamic_cast<ORVCAccountingReportPortfolioConfiguration*>(configuration))
        portfolio->setReportAcrossEntireDateRange(across);
    else if (auto* transactions = dynamic_cast<ORVCAccountingReportTransactionSpendingConfiguration*>(configuration))
        transactions->setReportAcrossEntireDateRange(across);
}

// The securities of the configuration classes that have them (investment summary, portfolio, tax),
// made when missing so that the pane edits the object the configuration holds.
ORVCAccountingReportSecurityConfigurationRef securityConfigurationOf(ORVCAccountingReportTypeConfiguration* typed)
{
    // A generic lambda, so that the make-when-missing step is written once and works on each
    // concrete class that has these accessors.
    const auto existing = [](auto* configuration) {
        if (!configuration->securityConfiguration())
            configuration->setSecurityConfiguration(std::make_shared<ORVCAccountingReportSecurityConfiguration>());
        return configuration->securityConfiguration();
    };
    if (auto* portfolio = dynamic_cast<ORVCAccountingReportPortfolioConfiguration*>(typed))
        return existing(portfolio);
    if (auto* tax = dynamic_cast<ORVCAccountingReportTaxConfiguration*>(typed))
        return existing(tax);
    return nullptr;
}

} // namespace

// Built on the first call and constant afterwards, so pointers into it stay valid while the
// program runs. Read a row by its columns: the payee editor's false, true, false, false, true,
// Payees means no bar range, a comparison, no over-all-data choice, accounts that do not default
// to all, categories with tags, and the payee pane last.
const QList<ORVPerReportEditorRow>& ORVPerReportEditorRow::table()
{
    // class, bar, comparison, over all data, accounts default to all, categories and tags, last pane
    static const QList<ORVPerReportEditorRow> rows = {
        makeRow("ORVCategorySpendingReportEditorViewController", true, true, false, false, true, LastPane::None),
        makeRow("ORVCategoryTransactionReportEditorViewController", false, false, false, false, true, LastPane::None),
        makeRow("ORVPayeeReportEditorViewController", false, true, false, false, true, LastPane::Payees),
        makeRow("ORVTagSpendingReportEditorViewController", false, true, false, false, true, LastPane::None),
        makeRow("ORVTagSpendingDetailsReportEditorViewController", false, false, false, false, true, LastPane::None),
        makeRow("ORVAccountValueReportEditorViewController", true, true, false, true, false, LastPane::None),
        makeRow("ORVDebtLiabilityReportEditorViewController", true, false, false, true, false, LastPane::None),
        makeRow("ORVForecastReportEditorViewController", false, false, false, true, false, LastPane::None),
        makeRow("ORVInvestmentSummaryReportEditorViewController", true, false, true, true, false, LastPane::Securities),
        makeRow("ORVPortfolioReportEditorViewController", false, false, true, true, false, LastPane::Securities),
        makeRow("ORVTransactionReportEditorViewController", false, false, true, false, true, LastPane::Transactions),
        makeRow("ORVTaxUSSummaryReportEditorViewController", false, false, false, true, true, LastPane::Securities),
    };
    return rows;
}

// The name must match exactly, case included. An unknown name gives null, which a caller has to
// rule out before dereferencing.
const ORVPerReportEditorRow* ORVPerReportEditorRow::rowForEditorClassName(const QString& className)
{
    for (const ORVPerReportEditorRow& row : table())
        if (row.editorClassName == className)
            return &row;
    return nullptr;
}

ORVPerReportEditorViewController::ORVPerReportEditorViewController(const ORVPerReportEditorRow& row,
                                                                   const ORVCAccountingReportDefinitionRef& definition, QObject* parent)
    : ORVReportEditorViewController(definition, parent), m_row(row)
{
}

QList<ORVReportEditorConfigurationViewControllerProtocol*> ORVPerReportEditorViewController::makeReportConfigurationViewControllers()
{
    // Dates, source accounts, categories and tags, then the row's last pane; the kinds of pane not
    // available yet are left out.
    QList<ORVReportEditorConfigurationViewControllerProtocol*> panes;
    // A null configuration also ends here, as a dynamic_cast of null gives null; the editor then
    // has no panes.
    auto* typed = dynamic_cast<ORVCAccountingReportTypeConfiguration*>(configuration().get());
    if (!typed)
        return panes;
    if (auto* dates = makeDatesPane())
        panes << dates;
    // Two things must hold: a maker has been set on the module, and the configuration lists source
    // accounts among its properties. The row only decides what the default accounts are.
    if (const auto& makeSourceAccountsPane = ORVReportEditorsModule::sourceAccountsEditorPaneMaker();
        makeSourceAccountsPane && typed->properties().contains(ORVCAccountingReportTypeConfiguration::Property::SourceAccounts)) {
        // Must come before the pane is made: the pane works on the object it is handed, so one
        // added to the configuration later would not receive its edits.
        if (!typed->sourceAccounts())
            typed->setSourceAccounts(std::make_shared<ORVCAccountingReportAccountConfiguration>());
        if (auto* pane = makeSourceAccountsPane(typed->sourceAccounts(), m_row.defaultAllSourceAccounts, accountingContext()))
            panes << pane;
    }
    // Here the row decides, not the properties. The maker and the row are tested before
    // destinationConfigurations runs, because that call can add objects to the configuration and
    // should not do so when no pane can follow.
    if (const auto& makeCategoriesPane = ORVReportEditorsModule::destinationAccountsEditorPaneMaker();
        makeCategoriesPane && m_row.categoriesAndTags)
        if (const auto destinations = destinationConfigurations(typed))
            if (auto* pane = makeCategoriesPane(destinations->accounts, destinations->tags, accountingContext())) {
                // The report editors always offer the tags.
                if (auto* categories = dynamic_cast<ORVReportDestinationAccountsEditorViewController*>(pane))
                    categories->setShowTags(true);
                panes << pane;
            }
    // Null is an ordinary answer, for a row without a last pane as well as for a configuration of
    // another class.
    if (auto* last = makeLastPane(typed))
        panes << last;
    return panes;
}

// The row names the pane, but the configuration must also be of a class that the pane can edit. If
// the two do not fit, the result is null and the editor simply has one pane fewer.
ORVReportEditorConfigurationViewControllerProtocol*
ORVPerReportEditorViewController::makeLastPane(ORVCAccountingReportTypeConfiguration* typed)
{
    switch (m_row.lastPane) {
    case LastPane::Transactions:
        if (auto* transactions = dynamic_cast<ORVCAccountingReportTransactionSpendingConfiguration*>(typed)) {
            // Made and stored first, so that the pane gets the very rule object the configuration
            // holds.
            if (!transactions->transactionPredicateConfiguration())
                transactions->setTransactionPredicateConfiguration(
                    std::make_shared<ORVCAccountingReportTransactionRulePredicateConfiguration>());
            return new ORVReportTransactionConfigurationEditorViewController(transactions->transactionPredicateConfiguration(),
                                                                             accountingContext());
        }
        return nullptr;
    case LastPane::Payees:
        // This pane takes the whole configuration and not a part of it, so the cast starts from
        // the shared pointer; the raw `typed` could not share ownership.
        if (const auto payees = std::dynamic_pointer_cast<ORVCAccountingReportPayeeSpendingConfiguration>(configuration()))
            return new ORVReportPayeeConfigurationEditorViewController(payees);
        return nullptr;
    case LastPane::Securities:
        if (const auto securities = securityConfigurationOf(typed))
            return new ORVReportSecurityConfigurationEditorViewController(securities, accountingContext());
        return nullptr;
    case LastPane::None:
        return nullptr;
    }
    // Reached only for a value outside the enumerators, as each case above returns.
    return nullptr;
}

ORVReportEditorConfigurationViewControllerProtocol* ORVPerReportEditorViewController::makeDatesPane()
{
    auto* typed = dynamic_cast<ORVCAccountingReportTypeConfiguration*>(configuration().get());
    if (!typed || !typed->properties().contains(ORVCAccountingReportTypeConfiguration::Property::ReportDateRange))
        return nullptr;
    // Calendar and fiscal boundary are each settled in the same order: the value set on this
    // controller, then the one from the context, then a default-constructed one when there is no
    // context.
    orv::Calendar calendar = m_dateCalendar.value_or(orv::Calendar());
    ORVCAccountingFiscalBoundary fiscalBoundary = m_fiscalBoundary.value_or(ORVCAccountingFiscalBoundary());
    // The context is visited only if at least one value is missing. Each is tested again inside,
    // so a calendar set on the controller survives when only the boundary has to be read. The call
    // waits for the block, which keeps the captured locals valid.
    if (const auto& context = accountingContext(); context && (!m_dateCalendar || !m_fiscalBoundary))
        context->performBlockAndWait([&] {
            if (!m_dateCalendar)
                calendar = context->contextCalendar();
            if (!m_fiscalBoundary)
                fiscalBoundary = ORVAccountingContextUIState::fiscalBoundary(*context);
        });
    // A report of calendar years (the US tax summary) names its years from 1 January, whatever the
    // document's fiscal year.
    if (reportDefinition() && ORVReportSetupDates::reportsOnCalendarYears(reportDefinition()->reportType()))
        fiscalBoundary = ORVCAccountingFiscalBoundary();
    // This follows the calendar-year step on purpose: for such a report the reset boundary
    // replaces even one set on the controller. The bar configuration is looked up only when the
    // row wants it, otherwise null is passed.
    auto* pane =
        new ORVReportDateRangeEditorViewController(configuration(), m_row.barDateRange ? barDateRangeOfConfiguration(typed) : nullptr,
                                                   allowsDateComparison(), calendar, fiscalBoundary);
    // Other rows keep the pane's own defaults, and applyEdits skips them by the same test. For a
    // portfolio report stored with the flag on, the pane starts with it on; if the user turns it
    // off, applyEdits writes false back.
    if (m_row.reportAcrossEntireDateRange) {
        pane->setReportAcrossEntireDateRange(reportsAcrossEntireDateRange(typed));
        pane->setAllowHidingDateConfiguration(true);
    }
    return pane;
}

// Copies the flag out of the dates pane before the base class applies the edits, so that the base
// already finds it in the configuration. Without a dates pane the stored flag stays as it was.
bool ORVPerReportEditorViewController::applyEdits(orv::Error* error)
{
    if (m_row.reportAcrossEntireDateRange)
        for (auto* pane : reportConfigurationViewControllers())
            if (auto* dates = dynamic_cast<ORVReportDateRangeEditorViewController*>(pane))
                setReportsAcrossEntireDateRange(configuration().get(), dates->reportAcrossEntireDateRange());
    return ORVReportEditorViewController::applyEdits(error);
}

// Like the constructors below, this one dereferences the lookup at once, so the class name must
// have a row in table(); renaming the class means changing the row too. The static meta-object is
// used because the object is not built yet. Each class needs its own Q_OBJECT, or the name found
// would be that of its base.
ORVCategorySpendingReportEditorViewController::ORVCategorySpendingReportEditorViewController(
    const ORVCAccountingReportDefinitionRef& definition, QObject* parent)
    : ORVPerReportEditorViewController(*ORVPerReportEditorRow::rowForEditorClassName(QString::fromLatin1(staticMetaObject.className())),
                                       definition, parent)
{
}

// Shares the categories pane with the category spending editor, but its row turns off the bar
// range and the comparison.
ORVCategoryTransactionReportEditorViewController::ORVCategoryTransactionReportEditorViewController(
    const ORVCAccountingReportDefinitionRef& definition, QObject* parent)
    : ORVPerReportEditorViewController(*ORVPerReportEditorRow::rowForEditorClassName(QString::fromLatin1(staticMetaObject.className())),
                                       definition, parent)
{
}

// Its row differs from the tag spending row only in the last pane, which needs a payee spending
// configuration to appear.
ORVPayeeReportEditorViewController::ORVPayeeReportEditorViewController(const ORVCAccountingReportDefinitionRef& definition, QObject* parent)
    : ORVPerReportEditorViewController(*ORVPerReportEditorRow::rowForEditorClassName(QString::fromLatin1(staticMetaObject.className())),
                                       definition, parent)
{
}

ORVTagSpendingReportEditorViewController::ORVTagSpendingReportEditorViewController(const ORVCAccountingReportDefinitionRef& definition,
                                                                                   QObject* parent)
    : ORVPerReportEditorViewController(*ORVPerReportEditorRow::rowForEditorClassName(QString::fromLatin1(staticMetaObject.className())),
                                       definition, parent)
{
}

// Its row has the same settings as the category transaction row, so the two editors differ only
// through the configuration they are given.
ORVTagSpendingDetailsReportEditorViewController::ORVTagSpendingDetailsReportEditorViewController(
    const ORVCAccountingReportDefinitionRef& definition, QObject* parent)
    : ORVPerReportEditorViewController(*ORVPerReportEditorRow::rowForEditorClassName(QString::fromLatin1(staticMetaObject.className())),
                                       definition, parent)
{
}

ORVAccountValueReportEditorViewController::ORVAccountValueReportEditorViewController(const ORVCAccountingReportDefinitionRef& definition,
                                                                                     QObject* parent)
    : ORVPerReportEditorViewController(*ORVPerReportEditorRow::rowForEditorClassName(QString::fromLatin1(staticMetaObject.className())),
                                       definition, parent)
{
}

// Set up like the account value editor except that the comparison is off.
ORVDebtLiabilityReportEditorViewController::ORVDebtLiabilityReportEditorViewController(const ORVCAccountingReportDefinitionRef& definition,
                                                                                       QObject* parent)
    : ORVPerReportEditorViewController(*ORVPerReportEditorRow::rowForEditorClassName(QString::fromLatin1(staticMetaObject.className())),
                                       definition, parent)
{
}

// The barest row: at most a dates pane and a source accounts pane, with all source accounts as the
// default.
ORVForecastReportEditorViewController::ORVForecastReportEditorViewController(const ORVCAccountingReportDefinitionRef& definition,
                                                                             QObject* parent)
    : ORVPerReportEditorViewController(*ORVPerReportEditorRow::rowForEditorClassName(QString::fromLatin1(staticMetaObject.className())),
                                       definition, parent)
{
}

// Differs from the portfolio row only by its bar range; both offer the over-all-data choice and
// end with the securities.
ORVInvestmentSummaryReportEditorViewController::ORVInvestmentSummaryReportEditorViewController(
    const ORVCAccountingReportDefinitionRef& definition, QObject* parent)
    : ORVPerReportEditorViewController(*ORVPerReportEditorRow::rowForEditorClassName(QString::fromLatin1(staticMetaObject.className())),
                                       definition, parent)
{
}

ORVPortfolioReportEditorViewController::ORVPortfolioReportEditorViewController(const ORVCAccountingReportDefinitionRef& definition,
                                                                               QObject* parent)
    : ORVPerReportEditorViewController(*ORVPerReportEditorRow::rowForEditorClassName(QString::fromLatin1(staticMetaObject.className())),
                                       definition, parent)
{
}

// The only row with the transactions pane. It also offers the over-all-data choice, which is kept
// in the transaction spending configuration.
ORVTransactionReportEditorViewController::ORVTransactionReportEditorViewController(const ORVCAccountingReportDefinitionRef& definition,
                                                                                   QObject* parent)
    : ORVPerReportEditorViewController(*ORVPerReportEditorRow::rowForEditorClassName(QString::fromLatin1(staticMetaObject.className())),
                                       definition, parent)
{
}

// The only row that joins accounts defaulting to all with the categories pane. A tax configuration
// is accepted by both destinationConfigurations and securityConfigurationOf, so the securities
// pane can follow as well.
ORVTaxUSSummaryReportEditorViewController::ORVTaxUSSummaryReportEditorViewController(const ORVCAccountingReportDefinitionRef& definition,
                                                                                     QObject* parent)
    : ORVPerReportEditorViewController(*ORVPerReportEditorRow::rowForEditorClassName(QString::fromLatin1(staticMetaObject.className())),
                                       definition, parent)
{
}
