/*
 * Shows one row per tag group and keeps the rows sorted, from calculation to layout and export. A
 * refresh starts a new run whose callbacks bring back first the period and currency, then the
 * results; the rows get their amount formatter, are sorted in place and are announced to the
 * layout. Column clicks change the sort descriptor and re-sort the rows already held, without a
 * new calculation. Drill-down and export work from those same rows.
 */
#include "SpendingReports/Controllers/ORVTagSpendingReportViewController.h"

#include "SpendingReports/Controllers/ORVSpendingReportPageSupport.h"
#include "SpendingReports/ORVSpendingReportsActions.h"
#include "SpendingReports/Presenters/ORVCategoryTransactionReportPageReads.h"
#include "SpendingReports/Presenters/ORVTagSpendingReportPageReads.h"

#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Foundation/Export/ORVFTabularDataWriter.h"
#include "Foundation/Formatters/ORVFDateIntervalFormatter.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

QString tagSummaryPageText(const char* text)
{
    return QCoreApplication::translate("ORVTagSpendingReportViewController", text);
}

const QString tagSummarySection = QStringLiteral("tagData");

// Gives a negative, zero or positive result in ascending terms; the caller applies the direction.
// A key that matches none of the amount and count columns falls through to the title.
int tagSummaryCompare(const ORVTagSpendingReportTagSummary& left, const ORVTagSpendingReportTagSummary& right,
                      const ORVTagSpendingReportViewController::SortDescriptor& sort)
{
    const auto compareAmounts = [](const ORVReportAmount& a, const ORVReportAmount& b) {
        // A missing amount ranks below a present one: missing against 5 gives 0 - 1 = -1, and two
        // missing amounts give 0, a tie.
        if (!a.amount || !b.amount)
            return int(bool(a.amount)) - int(bool(b.amount));
        return a.amount->compare(*b.amount);
    };
    if (sort.key == QLatin1String("amount"))
        return compareAmounts(left.amount, right.amount);
    if (sort.key == QLatin1String("comparisonAmount"))
        return compareAmounts(left.comparisonAmount, right.comparisonAmount);
    // Two tests instead of a subtraction keep the result to -1, 0 or 1: counts 3 and 5 give 0 - 1
    // = -1.
    if (sort.key == QLatin1String("count"))
        return int(left.count() > right.count()) - int(left.count() < right.count());
    if (sort.key == QLatin1String("comparisonCount"))
        return int(left.comparisonCount() > right.comparisonCount()) - int(left.comparisonCount() < right.comparisonCount());
    if (sort.ignoringCase) {
        // Ignoring case, ties broken by the plain order.
        if (const int ignoring = left.title.compare(right.title, Qt::CaseInsensitive); ignoring != 0)
            return ignoring;
    }
    return left.title.compare(right.title);
}

} // namespace

ORVTagSpendingReportViewController::ORVTagSpendingReportViewController(QObject* parent) : ORVSpendingReportPage(parent)
{
    namespace A = ORVSpendingReportsActions;
    // A sort command carries the column's key as its identifier; a details command carries the row
    // itself as its represented object.
    addAction(A::toggleSortTags, [this](const ORVMRepresentedObjectCommand& command) {
        toggleSortTags(ORVSpendingReportPageSupport::identifierOfCommand(command));
    });
    addAction(A::showTagDetails, [this](const ORVMRepresentedObjectCommand& command) {
        showTagDetails(ORVSpendingReportPageSupport::objectOfCommand<ORVTagSpendingReportTagSummary>(command));
    });
}

ORVTagSpendingReportViewController::~ORVTagSpendingReportViewController()
{
    // The QPointer in the run's callbacks turns null only in QObject's destructor, after this
    // class's members are gone, so the run is retired here while they still exist.
    m_currentRun.retire();
}

void ORVTagSpendingReportViewController::viewDidLoad()
{
    ORVSpendingReportPage::viewDidLoad();
    setReportTitle(tagSummaryPageText("Tag Summary"));
    m_sort = {QStringLiteral("title"), true, false};
}

void ORVTagSpendingReportViewController::refreshDataForReportRootConfiguration(const ORVCAccountingReportDefinitionRef& definition)
{
    cancelAllCalculationOperationsIncludeChildren(false);
    // Set and announced before the run starts, so the layout can show or hide the comparison
    // column without waiting for results.
    m_calculateComparisonAmounts = ORVTagSpendingReportPageReads::comparesPeriods(definition);
    // Without a definition the title stays as it was.
    if (definition)
        setReportTitle(ORVCategoryTransactionReportPageReads::reportName(definition));
    ownerValuesDidChange({QStringLiteral("calculateComparisonAmounts")});
    const auto run = m_currentRun.start();
    const QPointer<ORVTagSpendingReportViewController> page(this);
    // Both callbacks are in place before the operation is made and added, so neither its beginning
    // nor its results can arrive unheard.
    run->didBegin = runBeginTaker();
    run->didFinish = [page](const ORVTagSpendingReportResults& results) {
        if (page)
            page->takeResults(results);
    };
    const auto operation = ORVTagSpendingReportPageReads::makeOperation(definition, mainQueueAccountingContext(),
                                                                        std::weak_ptr<ORVTagSpendingReportOperationConsumer>(run));
    // There may be no operation to add. The refresh leaves m_results alone, so the earlier rows
    // stay until takeResults replaces them.
    if (operation)
        addCalculationOperation(operation, [](ORVViewController*, const OperationPtr&, bool) {});
}

void ORVTagSpendingReportViewController::takeResults(const ORVTagSpendingReportResults& results)
{
    m_results = results;
    // The currency was stored when the run began. The formatter must be on the rows before
    // sortRows announces "tags", as the layout may then read their texts.
    const auto formatter = ORVCategoryTransactionReportPageReads::amountFormatter(m_currency);
    for (const auto& row : m_results.tags)
        row->amountFormatter = formatter;
    // This announces "tags" and the sort flags itself, so the list below names just the totals and
    // "hasTags".
    sortRows();
    ownerValuesDidChange({QStringLiteral("totalAmountText"), QStringLiteral("comparisonTotalAmountText"), QStringLiteral("totalCount"),
                          QStringLiteral("comparisonTotalCount"), QStringLiteral("hasTags")});
    // Comes last, so listeners find the rows sorted and the totals in place.
    emit resultsPublished();
}

void ORVTagSpendingReportViewController::sortRows()
{
    // Ties keep their present order in both directions: after sorting by title, two tags of amount
    // 5 stay in title order when sorted by amount. Descending tests order > 0, not the negation of
    // ascending, since a comparator that returned true for equal rows would break the sort's
    // requirements.
    std::stable_sort(m_results.tags.begin(), m_results.tags.end(), [this](const RowRef& left, const RowRef& right) {
        const int order = tagSummaryCompare(*left, *right, m_sort);
        return m_sort.ascending ? order < 0 : order > 0;
    });
    // A new key clears one column's flag and sets another's, so the flags are announced together.
    ownerValuesDidChange({QStringLiteral("tags"), QStringLiteral("tagsSortedAscending"), QStringLiteral("tagsSortedByTitle"),
                          QStringLiteral("tagsSortedByAmount"), QStringLiteral("tagsSortedByCount"),
                          QStringLiteral("tagsSortedByComparisonCount"), QStringLiteral("tagsSortedByComparisonAmount")});
}

void ORVTagSpendingReportViewController::toggleSortTags(const QString& key)
{
    if (key.isEmpty())
        return;
    // Worked out before m_sort is overwritten, since it depends on the old key. From title
    // ascending, "title" gives descending, while "amount" gives ascending.
    const bool ascending = key == m_sort.key ? !m_sort.ascending : true;
    // Clicking the title also switches from plain to case-ignoring comparison: "Zoo" precedes
    // "apple" in plain ascending order but follows it once case is ignored.
    m_sort = {key, ascending, key == QLatin1String("title")};
    sortRows();
}

void ORVTagSpendingReportViewController::showTagDetails(const RowRef& row)
{
    // The row is null when the command's represented object is not a tag summary, because the
    // dynamic cast then fails.
    if (!row)
        return;
    // A row can stand for several tags, so its whole list of IDs goes into the report that opens.
    const auto definition = ORVTagSpendingReportPageReads::reportForTags(reportDefinition(), row->tagIDs);
    openReport(definition);
}

// ---- Texts ----

QString ORVTagSpendingReportViewController::textForTotal(const ORVReportAmount& total) const
{
    // The formatter is made from the current currency at each call, so a total read after a
    // currency change uses the new one.
    return orvCategoryTransactionReportAmountText(total, ORVCategoryTransactionReportPageReads::amountFormatter(m_currency));
}

const ORVCLayoutOwnerBindings<ORVTagSpendingReportViewController>& ORVTagSpendingReportViewController::ownerBindings()
{
    using Page = ORVTagSpendingReportViewController;
    static const ORVCLayoutOwnerBindings<Page> bindings = [] {
        ORVCLayoutOwnerBindings<Page> made{
            ORVSpendingReportPage::ownerBindings(),
            {
                {QStringLiteral("tags"), [](const Page& page) { return orv::variantListFromObjects(page.m_results.tags); }},
                {QStringLiteral("hasTags"), [](const Page& page) { return !page.m_results.tags.isEmpty(); }},
                {QStringLiteral("totalAmountText"), [](const Page& page) { return page.textForTotal(page.m_results.totalAmount); }},
                {QStringLiteral("comparisonTotalAmountText"),
                 [](const Page& page) { return page.textForTotal(page.m_results.comparisonTotalAmount); }},
                {QStringLiteral("totalCount"), [](const Page& page) { return page.m_results.totalCount; }},
                {QStringLiteral("comparisonTotalCount"), [](const Page& page) { return page.m_results.comparisonTotalCount; }},
                {QStringLiteral("tagsSortedAscending"), [](const Page& page) { return page.m_sort.ascending; }},
            }};
        // At most one of these flags is true, as m_sort holds a single key. The lambdas capture
        // pointers to string literals, which outlive the loop and the static bindings.
        for (const auto& [flag, sortKey] :
             {std::pair{"tagsSortedByTitle", "title"}, std::pair{"tagsSortedByAmount", "amount"}, std::pair{"tagsSortedByCount", "count"},
              std::pair{"tagsSortedByComparisonCount", "comparisonCount"}, std::pair{"tagsSortedByComparisonAmount", "comparisonAmount"}})
            made.insert(QLatin1String(flag), [sortKey](const Page& page) { return page.m_sort.key == QLatin1String(sortKey); });
        return made;
    }();
    return bindings;
}

QVariant ORVTagSpendingReportViewController::ownerValueForKey(const QString& key) const
{
    return ownerBindings().value(*this, key);
}

// ---- Export ----

QList<ORVFileExportSections::Section> ORVTagSpendingReportViewController::fileExportSections() const
{
    return {{tagSummarySection, tagSummaryPageText("Tag Data")}};
}

void ORVTagSpendingReportViewController::writeFileExportSection(const QString& section, ORVFTabularDataWriter& writer) const
{
    // Text from an earlier section is set off by a break of 2; an empty writer starts directly
    // with the header.
    if (writer.string())
        writer.writeNewRow(2);
    auto* self = const_cast<ORVTagSpendingReportViewController*>(this);
    writer.writeColumnValue(tagSummaryPageText("Tag"), 1);
    // Comparing gives five columns, otherwise three. The row loop below must test the same flag
    // and write in the same order, or values land under the wrong headers.
    if (m_calculateComparisonAmounts) {
        writer.writeColumnValue(tagSummaryPageText("Comparison Count"), 1);
        writer.writeColumnValue(self->shortComparisonDateRangeString(), 1);
    }
    writer.writeColumnValue(tagSummaryPageText("Count"), 1);
    writer.writeColumnValue(self->shortDateRangeString(), 1);
    const auto formatter = ORVCategoryTransactionReportPageReads::amountFormatter(m_currency);
    // Rows are written in the order last sorted on the page; with no tags the header stands alone.
    for (const auto& row : m_results.tags) {
        writer.writeNewRow(1);
        writer.writeColumnValue(row->title, 1);
        if (m_calculateComparisonAmounts) {
            writer.writeColumnValue(QString::number(row->comparisonCount()), 1);
            writer.writeColumnValue(orvCategoryTransactionReportAmountText(row->comparisonAmount, formatter), 1);
        }
        writer.writeColumnValue(QString::number(row->count()), 1);
        writer.writeColumnValue(orvCategoryTransactionReportAmountText(row->amount, formatter), 1);
    }
}
