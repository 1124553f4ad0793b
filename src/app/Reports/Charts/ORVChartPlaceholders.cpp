/*
 * Passes a data source, and for bars a delegate, to the chart view in a layout placeholder and
 * takes the source back later, with one branch for prints and one for the screen. A print works on
 * the chart view the placeholder already holds; on screen the caller's chart is filled and set as
 * the placeholder's view. The deconfigure functions first check that the view is a chart they
 * expect and leave anything else as it is.
 */
#include "Reports/Charts/ORVChartPlaceholders.h"

#include "Reports/Charts/ORVBarChartView.h"
#include "Reports/Charts/ORVPieChartView.h"

#include "MacOSSupport/Primitives/ORVMLayoutPlaceholderPrimitive.h"

namespace {

constexpr qint64 chartPlaceholderPrintEnvironment = 1;

} // namespace

void orvConfigurePieChartPlaceholder(ORVMLayoutPlaceholderPrimitive& placeholder, qint64 environment, ORVPieChartView* screenChart,
                                     const std::shared_ptr<ORVPieChartViewDataSource>& answers)
{
    if (environment == chartPlaceholderPrintEnvironment) {
        auto* chart = qobject_cast<ORVPieChartView*>(placeholder.view());
        // A null view or one of another class casts to null and is skipped; a pie chart that has a
        // source keeps it.
        if (chart && !chart->dataSource())
            chart->setDataSource(answers);
        return;
    }
    if (!screenChart)
        return;
    if (!screenChart->dataSource())
        screenChart->setDataSource(answers);
    // A view already in the placeholder stays, so configuring twice changes nothing.
    if (!placeholder.view())
        placeholder.setView(screenChart);
}

void orvDeconfigurePieChartPlaceholder(ORVMLayoutPlaceholderPrimitive& placeholder, qint64 environment, ORVPieChartView* screenChart,
                                       const std::shared_ptr<ORVPieChartViewDataSource>& answers)
{
    auto* chart = qobject_cast<ORVPieChartView*>(placeholder.view());
    if (!chart)
        return;
    if (environment == chartPlaceholderPrintEnvironment) {
        // Emptied only while it still shows these answers; a different source set since then
        // stays.
        if (chart->dataSource() == answers)
            chart->setDataSource(nullptr);
    } else if (chart == screenChart) {
        chart->setDataSource(nullptr);
        placeholder.setView(nullptr);
    }
}

void orvConfigureBarChartPlaceholder(ORVMLayoutPlaceholderPrimitive& placeholder, qint64 environment, ORVBarChartView* screenChart,
                                     const std::shared_ptr<ORVBarChartViewDataSource>& answers,
                                     const std::shared_ptr<ORVBarChartViewDelegate>& delegate)
{
    if (environment == chartPlaceholderPrintEnvironment) {
        if (auto* chart = qobject_cast<ORVBarChartView*>(placeholder.view())) {
            // Unlike the pie version, this replaces a source the print's chart already has.
            chart->setDataSource(answers);
            chart->setDelegate(delegate);
        }
        return;
    }
    if (!screenChart)
        return;
    // Source and delegate go in together, and only into a chart without a source.
    if (!screenChart->dataSource()) {
        screenChart->setDataSource(answers);
        screenChart->setDelegate(delegate);
    }
    if (!placeholder.view())
        placeholder.setView(screenChart);
}

void orvDeconfigureBarChartPlaceholder(ORVMLayoutPlaceholderPrimitive& placeholder, qint64 environment, ORVBarChartView* screenChart,
                                       const std::shared_ptr<ORVBarChartViewDataSource>& answers)
{
    auto* chart = qobject_cast<ORVBarChartView*>(placeholder.view());
    if (!chart)
        return;
    if (environment == chartPlaceholderPrintEnvironment) {
        if (chart->dataSource() == answers) {
            chart->setDataSource(nullptr);
            chart->setDelegate(nullptr);
        }
    } else if (chart == screenChart) {
        chart->setDataSource(nullptr);
        placeholder.setView(nullptr);
    }
}
