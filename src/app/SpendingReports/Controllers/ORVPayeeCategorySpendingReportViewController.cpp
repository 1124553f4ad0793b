/*
 * Each refresh starts a run and queues an operation that reports back twice: at the begin with the
 * dates, currency and comparison flag, at the end with the results. The results stay in m_results,
 * while m_categories holds the list in the current sort; the layout bindings read both, and the
 * export takes its lines from m_categories. A click on a column header sorts the held rows again
 * without a new calculation. Every change of shown state ends in ownerValuesDidChange with the
 * keys it touches, so a new binding has to be added to the matching key list as well. The
 * drill-downs build another report from the shown definition and open it.
 */
#include "SpendingReports/Controllers/ORVPayeeCategorySpendingReportViewController.h"

#include "SpendingReports/Controllers/ORVPayeeSpendingPayeeTable.h"
#include "SpendingReports/Controllers/ORVSpendingReportPageSupport.h"
#include "SpendingReports/ORVSpendingReportsActions.h"
#include "SpendingReports/Presenters/ORVCategorySpendingReportPageReads.h"
#include "SpendingReports/Presenters/ORVPayeeSpendingPageReads.h"
#include "SpendingReports/Presenters/ORVPayeeSpendingRowOrder.h"

#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Foundation/Export/ORVFTabularDataWriter.h"

#include <QCoreApplication>

namespace {

// The page's class name is the translation context, so the catalogue entries for these texts have
// to be filed under exactly this string.
QString payeeCategoryPageText(const char* text)
{
    return QCoreApplication::translate("ORVPayeeCategorySpendingReportViewController", text);
}

const QString payeeCategoryPageSection = QStringLiteral("payeeData");

} // namespace

ORVPayeeCategorySpendingReportViewController::ORVPayeeCategorySpendingReportViewController(QObject* parent) : ORVSpendingReportPage(parent)
{
    namespace A = ORVSpendingReportsActions;
    // The command's identifier is the sort key of the clicked column, for example "amount".
    addAction(A::toggleSortCategories, [this](const ORVMRepresentedObjectCommand& command) {
        toggleSortCategories(ORVSpendingReportPageSupport::identifierOfCommand(command));
    });
    addAction(A::clickedPayee, [this](const ORVMRepresentedObjectCommand& command) {
        navigateToPayee(ORVSpendingReportPageSupport::objectOfCommand<ORVPayeeSpendingReportSummary>(command));
    });
    addAction(A::clickedCategory, [this](const ORVMRepresentedObjectCommand& command) {
        navigateToDestinationAccountSummary(ORVSpendingReportPageSupport::objectOfCommand<ORVPayeeCategorySpendingSummary>(command));
    });
}

ORVPayeeCategorySpendingReportViewController::~ORVPayeeCategorySpendingReportViewController()
{
    // The run is retired while the members still exist. The QPointer in its callbacks can't cover
    // this moment, because it is cleared only in QObject's own destructor, after m_results and
    // m_categories are gone.
    m_currentRun.retire();
}

void ORVPayeeCategorySpendingReportViewController::viewDidLoad()
{
    ORVSpendingReportPage::viewDidLoad();
    // Stands until the first refresh with a runnable definition puts the report's name in its
    // place.
    setReportTitle(payeeCategoryPageText("Categorized Payee Report"));
}

// ---- Refresh ----

void ORVPayeeCategorySpendingReportViewController::refreshDataForReportRootConfiguration(
    const ORVCAccountingReportDefinitionRef& definition)
{
    // Calculations of the previous refresh are cancelled before the new run starts, so that two
    // refreshes don't compete to fill the page.
    cancelAllCalculationOperationsIncludeChildren(false);
    const auto run = m_currentRun.start();
    const auto started = ORVPayeeSpendingPageReads::makeCategoryRun(definition, mainQueueAccountingContext(), run);
    // Without an operation the title, the comparison flag and the rows stay as they were, although
    // the earlier calculations are already cancelled.
    if (!started)
        return;
    setReportTitle(ORVCategorySpendingReportPageReads::reportName(definition));
    m_calculateComparisonAmounts = started->calculateComparisonAmounts;
    // The page and the run must agree on comparing: the page chooses its columns and totals by
    // this flag, and the run gets the same value before its operation is queued.
    run->calculateComparisonAmounts = m_calculateComparisonAmounts;
    // The callbacks belong to the run, which may outlive the page; the QPointer turns a late call
    // into a no-op.
    const QPointer<ORVPayeeCategorySpendingReportViewController> page(this);
    run->didBegin = [page](const orv::Date& start, const orv::Date& end, bool comparison,
                           const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency) {
        if (page)
            page->takeBegin(start, end, comparison, currency);
    };
    run->didFinish = [page](const ORVPayeeCategorySpendingResults& results) {
        if (page)
            page->takeResults(results);
    };
    // Queued last, when the flag and both callbacks are set, since the operation may start as soon
    // as it is added.
    addCalculationOperation(started->operation, {});
    // The comparison columns can follow the new setting at once; the rows of the previous run are
    // replaced only in takeResults.
    ownerValuesDidChange({QStringLiteral("calculateComparisonAmounts")});
}

void ORVPayeeCategorySpendingReportViewController::takeBegin(const orv::Date& startDate, const orv::Date& endDate, bool comparison,
                                                             const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency)
{
    // The formatter depends on the currency of the run, so it is made anew at each begin. It has
    // to be in place before takeResults, which hands it to the rows.
    m_formatter = ORVCategorySpendingReportPageReads::amountFormatter(currency);
    takeRunBegin(startDate, endDate, comparison, currency);
}

void ORVPayeeCategorySpendingReportViewController::takeResults(const ORVPayeeCategorySpendingResults& results)
{
    m_results = results;
    // Categories and the payees below them carry their own formatter, so both levels get it before
    // the list is published to the layout.
    for (const auto& category : m_results.categories) {
        category->amountFormatter = m_formatter;
        for (const auto& payee : category->payees)
            payee->amountFormatter = m_formatter;
    }
    // m_sort isn't reset here, so the column and direction chosen earlier survive a refresh.
    m_categories = ORVPayeeSpendingRowOrder::sortedCategories(m_results.categories, m_sort);
    // These keys depend on the results or the comparison flag. The categoriesSorted keys are left
    // out because the sort hasn't changed.
    ownerValuesDidChange({QStringLiteral("allCategories"), QStringLiteral("showTotals"), QStringLiteral("hasCategories"),
                          QStringLiteral("totalAmountText"), QStringLiteral("comparisonTotalAmountText"), QStringLiteral("totalCountText"),
                          QStringLiteral("comparisonTotalCountText"), QStringLiteral("calculateComparisonAmounts"),
                          QStringLiteral("hasUnavailableAmounts"), QStringLiteral("unavailableReason")});
    // Emitted last, so that a receiver finds rows, totals and formatter already in step.
    emit resultsPublished();
}

// ---- Texts ----

QString ORVPayeeCategorySpendingReportViewController::textForTotal(const ORVReportAmount& total) const
{
    // The layout and the export both come through here, so an amount that couldn't be determined
    // reads the same in both and is never written as a number.
    return total.isAvailable() ? orvCategorySpendingReportAmountText(total.amount, m_formatter)
                               : orvCategorySpendingReportUnavailableText();
}

const ORVCLayoutOwnerBindings<ORVPayeeCategorySpendingReportViewController>& ORVPayeeCategorySpendingReportViewController::ownerBindings()
{
    using Page = ORVPayeeCategorySpendingReportViewController;
    // Built once, on the first call, and shared by all pages of this class; the getters therefore
    // take the page as an argument and must not capture one.
    static const ORVCLayoutOwnerBindings<Page> bindings = [] {
        // An empty reason becomes an invalid QVariant, which means no value, and not an empty
        // string.
        const auto optionalText = [](const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); };
        ORVCLayoutOwnerBindings<Page> made{
            ORVSpendingReportPage::ownerBindings(),
            {
                {QStringLiteral("allCategories"), [](const Page& page) { return orv::variantListFromObjects(page.m_categories); }},
                {QStringLiteral("hasCategories"), [](const Page& page) { return !page.m_categories.isEmpty(); }},
                {QStringLiteral("showTotals"), [](const Page& page) { return page.showTotals(); }},
                {QStringLiteral("totalAmountText"), [](const Page& page) { return page.textForTotal(page.m_results.totalAmount); }},
                {QStringLiteral("comparisonTotalAmountText"),
                 [](const Page& page) { return page.textForTotal(page.m_results.comparisonTotalAmount); }},
                {QStringLiteral("totalCountText"), [](const Page& page) { return QString::number(page.m_results.totalCount); }},
                {QStringLiteral("comparisonTotalCountText"),
                 [](const Page& page) { return QString::number(page.m_results.comparisonTotalCount); }},
                {QStringLiteral("categoriesSortedAscending"), [](const Page& page) { return page.m_sort.ascending; }},
                {QStringLiteral("hasUnavailableAmounts"), [](const Page& page) { return !page.shownTotal().isAvailable(); }},
                {QStringLiteral("unavailableReason"),
                 [optionalText](const Page& page) { return optionalText(page.shownTotal().unavailableReason()); }},
            }};
        // Adds one flag per sortable column: the pair "ByCount" and "count" makes the key
        // "categoriesSortedByCount", true while m_sort.key is "count". With the initial sort by
        // name only "categoriesSortedByName" is true. The same names are spelled out in
        // toggleSortCategories, so a new column has to go into both places.
        for (const auto& [suffix, sortKey] :
             {std::pair{"ByName", "name"}, std::pair{"ByAmount", "amount"}, std::pair{"ByCount", "count"},
              std::pair{"ByComparisonCount", "comparisonCount"}, std::pair{"ByComparisonAmount", "comparisonAmount"}})
            made.insert(QLatin1String("categoriesSorted") + QLatin1String(suffix),
                        [sortKey](const Page& page) { return page.m_sort.key == QLatin1String(sortKey); });
        return made;
    }();
    return bindings;
}

// The total whose availability the page tells: the report's, with the comparison's when it compares.
ORVReportAmount ORVPayeeCategorySpendingReportViewController::shownTotal() const
{
    // The bindings take only the availability and its reason from this sum. Its amount mixes two
    // periods and isn't meant as a figure to show.
    return m_results.totalAmount.adding(m_calculateComparisonAmounts ? m_results.comparisonTotalAmount
                                                                     : ORVReportAmount{orv::Decimal(), {}});
}

QVariant ORVPayeeCategorySpendingReportViewController::ownerValueForKey(const QString& key) const
{
    return ownerBindings().value(*this, key);
}

// ---- Sorting and drill-downs ----

void ORVPayeeCategorySpendingReportViewController::toggleSortCategories(const QString& key)
{
    // A command without an identifier leaves the sort alone.
    if (key.isEmpty())
        return;
    // From the initial name ascending, "name" gives name descending, and "amount" after that gives
    // amount ascending.
    m_sort = m_sort.toggled(key);
    m_categories = ORVPayeeSpendingRowOrder::sortedCategories(m_categories, m_sort);
    ownerValuesDidChange({QStringLiteral("allCategories"), QStringLiteral("categoriesSortedAscending"),
                          QStringLiteral("categoriesSortedByName"), QStringLiteral("categoriesSortedByAmount"),
                          QStringLiteral("categoriesSortedByCount"), QStringLiteral("categoriesSortedByComparisonCount"),
                          QStringLiteral("categoriesSortedByComparisonAmount")});
}

void ORVPayeeCategorySpendingReportViewController::navigateToPayee(const PayeeRef& payee)
{
    if (payee)
        openReport(ORVPayeeSpendingPageReads::reportForPayee(reportDefinition(), *payee));
}

void ORVPayeeCategorySpendingReportViewController::navigateToDestinationAccountSummary(const CategoryRef& category)
{
    // Both dates are dereferenced below, so before a run has supplied the period a click does
    // nothing. navigateToPayee needs no such check because it passes no dates.
    if (!category || !startDate() || !endDate())
        return;
    openReport(ORVPayeeSpendingPageReads::reportForCategory(reportDefinition(), *category, *startDate(), *endDate(), calendar()));
}

// ---- Export ----

QList<ORVFileExportSections::Section> ORVPayeeCategorySpendingReportViewController::fileExportSections() const
{
    return {{payeeCategoryPageSection, payeeCategoryPageText("Payee Data")}};
}

void ORVPayeeCategorySpendingReportViewController::writeFileExportSection(const QString& section, ORVFTabularDataWriter& writer) const
{
    // Every section id writes the same lines.
    auto* self = const_cast<ORVPayeeCategorySpendingReportViewController*>(this);
    // The header must list its columns in the order of the loop below: six when comparing, with
    // the comparison pair ahead of the report period's, otherwise four.
    writer.writeColumnValue(payeeCategoryPageText("Category"), 1);
    writer.writeColumnValue(payeeCategoryPageText("Payee"), 1);
    if (m_calculateComparisonAmounts) {
        writer.writeColumnValue(payeeCategoryPageText("Comparison Count"), 1);
        // An amount column is headed by the period it covers.
        writer.writeColumnValue(self->shortComparisonDateRangeString(), 1);
    }
    writer.writeColumnValue(payeeCategoryPageText("Count"), 1);
    writer.writeColumnValue(self->shortDateRangeString(), 1);
    // Lines follow the sort shown on the page. Two categories with two and three payees give five
    // lines, each repeating its category's name; a category without payees gives none, and
    // category amounts and totals aren't written.
    for (const auto& category : m_categories)
        for (const auto& payee : category->payees) {
            // The break comes before each line, so the export doesn't end in an empty row.
            writer.writeNewRow(1);
            writer.writeColumnValue(category->name(), 1);
            writer.writeColumnValue(payee->title, 1);
            if (m_calculateComparisonAmounts) {
                writer.writeColumnValue(QString::number(payee->comparisonCount), 1);
                writer.writeColumnValue(textForTotal(payee->comparisonAmount), 1);
            }
            writer.writeColumnValue(QString::number(payee->count), 1);
            writer.writeColumnValue(textForTotal(payee->amount), 1);
        }
}
