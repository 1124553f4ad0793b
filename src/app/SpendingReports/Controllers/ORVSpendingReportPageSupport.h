#pragma once
// What the spending report pages share in their controllers: rows handed to a layout as objects,
// a category row with its descendants, a command's represented object and identifier, and a
// date in the short form the pages show, the sort flags of an income and an expense table, and
// the bars over a page's timeline and their export, and the export of category rows.
#include "Reports/Public/ORVCategorySpendingReportRows.h"
#include "SpendingReports/Presenters/ORVCategorySpendingReportRun.h"
#include "SpendingReports/Presenters/ORVCategorySpendingRowOrder.h"

#include "Layout/Binders/ORVCLayoutOwnerBindings.h"

#include "Reports/Public/ORVReportTimelineController.h"

#include "Foundation/Export/ORVFTabularDataWriter.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "MacOSSupport/Actions/ORVMCommand.h"
#include "MacOSSupport/Primitives/ORVMLayoutPlaceholderPrimitive.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <utility>

namespace ORVSpendingReportPageSupport {

// The row, then each of its descendants once, depth first.
inline void collectDescendants(const ORVCategorySpendingReportDestinationAccountSummary::Ref& row,
                               QList<ORVCategorySpendingReportDestinationAccountSummary::Ref>& into)
{
    if (!row || into.contains(row))
        return;
    into.append(row);
    for (const auto& child : row->children)
        collectDescendants(child, into);
}

template <typename T>
std::shared_ptr<T> objectOfCommand(const ORVMRepresentedObjectCommand& command)
{
    return std::dynamic_pointer_cast<T>(orv::objectFromVariant(command.representedObject));
}

inline QString identifierOfCommand(const ORVMRepresentedObjectCommand& command)
{
    return command.identifier;
}

inline QString dateText(const orv::Date& date)
{
    return ORVFDateFormatter::localizedStringFromDate(date, ORVFDateFormatter::Style::Short, ORVFDateFormatter::Style::None);
}

// The sort flags of a page's income and expense tables ("incomeSortedByName",
// "expensesSortedAscending"), read from the page's two sort descriptors.
template <class Page>
void insertIncomeAndExpenseSortBindings(ORVCLayoutOwnerBindings<Page>& bindings, ORVSpendingSortDescriptor Page::*incomeSort,
                                        ORVSpendingSortDescriptor Page::*expenseSort)
{
    for (const auto& [side, member] :
         {std::pair{QStringLiteral("income"), incomeSort}, std::pair{QStringLiteral("expenses"), expenseSort}}) {
        bindings.insert(side + QStringLiteral("SortedAscending"), [member](const Page& page) { return (page.*member).ascending; });
        for (const auto& [suffix, sortKey] : {std::pair{"SortedByName", "name"}, std::pair{"SortedByAmount", "totalAmount"},
                                              std::pair{"SortedByComparisonAmount", "comparisonTotalAmount"}})
            bindings.insert(side + QLatin1String(suffix),
                            [member, sortKey](const Page& page) { return (page.*member).key == QLatin1String(sortKey); });
    }
}

// The flags of one table's order, "income" or "expenses" followed by "SortedByName",
// "SortedByAmount", "SortedByComparisonAmount" and "SortedAscending".
inline QStringList sortFlagKeys(bool expense)
{
    const QString side = expense ? QStringLiteral("expenses") : QStringLiteral("income");
    return {side + QStringLiteral("SortedByName"), side + QStringLiteral("SortedByAmount"),
            side + QStringLiteral("SortedByComparisonAmount"), side + QStringLiteral("SortedAscending")};
}

// A category run's bars, handed to the timeline's run of the same refresh.
inline ORVCategorySpendingReportBarFeed barFeedInto(const std::shared_ptr<ORVReportTimelineRun>& timeline)
{
    return {[timeline](const orv::Date& start, const orv::Date& end) { timeline->beginProcessingTimeline(start, end); },
            [timeline](const std::optional<orv::Decimal>& income, const std::optional<orv::Decimal>& expense, const orv::Date& from,
                       const orv::Date& to, bool comparison) { timeline->processIncome(income, expense, from, to, comparison); },
            [timeline] { timeline->finishTimelineProcessing(); }};
}

// A bar chart of the timeline's periods put in the placeholder, its groups spread over the whole
// width (a few periods use it all rather than its right end); only the screen's chart answers the
// mouse.
inline ORVBarChartView* addTimelineBarChart(ORVMLayoutPlaceholderPrimitive& placeholder, const QString& identifier,
                                            const std::shared_ptr<ORVReportTimelineController>& timeline,
                                            const std::shared_ptr<ORVBarChartViewDelegate>& delegate, bool screen)
{
    auto* chart = new ORVBarChartView;
    chart->setIdentifier(identifier);
    chart->setDataSource(timeline);
    chart->setDelegate(delegate);
    chart->setBarInterspaceWidth(6.0);
    chart->setSpreadsBarGroups(true);
    chart->setRespondsToMouseEvents(screen);
    placeholder.setView(chart);
    return chart;
}

using AmountText = std::function<QString(const std::optional<orv::Decimal>&)>;

// A category row of an export and then, each on a row of its own, its descendants (named
// "Parent:Child"): the name, the comparison amount when the report compares, and the amount.
inline void writeCategoryRows(ORVFTabularDataWriter& writer, const ORVCategorySpendingReportDestinationAccountSummary::Ref& row,
                              const ORVCategorySpendingReportDestinationAccountSummary::Ref& parent, bool comparing,
                              const AmountText& amountText)
{
    writer.writeColumnValue(parent ? QStringLiteral("%1:%2").arg(parent->name, row->name) : row->name, 1);
    if (comparing)
        writer.writeColumnValue(amountText(row->comparisonAmount), 1);
    writer.writeColumnValue(amountText(row->amount), 1);
    for (const auto& child : row->children) {
        writer.writeNewRow(1);
        writeCategoryRows(writer, child, row, comparing, amountText);
    }
}

// The bars' export section: a header row, then a row per published bar period with its start,
// end, income and expense.
inline void writeBarChartSection(ORVFTabularDataWriter& writer, const ORVReportTimelineController* timeline, const AmountText& amountText)
{
    for (const char* header : {"Start Date", "End Date", "Income", "Expense"})
        writer.writeColumnValue(QCoreApplication::translate("ORVSpendingReportPageSupport", header), 1);
    const auto items = timeline ? timeline->timelineData() : QList<ORVCategorySpendingReportTimelineItem>();
    for (const auto& item : items) {
        writer.writeNewRow(1);
        writer.writeColumnValue(dateText(item.startDate), 1);
        writer.writeColumnValue(dateText(item.endDate), 1);
        writer.writeColumnValue(amountText(item.income), 1);
        writer.writeColumnValue(amountText(item.expense), 1);
    }
}

} // namespace ORVSpendingReportPageSupport
