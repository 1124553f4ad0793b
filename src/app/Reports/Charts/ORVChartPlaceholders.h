#pragma once
// A report page's chart in a layout placeholder. The page makes one chart for the screen and the
// copies a print makes (environment 1) draw charts of their own over the same answers; these
// hand the answers over and take them back as the layout configures and deconfigures the
// placeholder, and put the screen's chart into its placeholder. Main thread only.
#include <QtGlobal>

#include <memory>

class ORVBarChartView;
class ORVBarChartViewDataSource;
class ORVBarChartViewDelegate;
class ORVMLayoutPlaceholderPrimitive;
class ORVPieChartView;
class ORVPieChartViewDataSource;

void orvConfigurePieChartPlaceholder(ORVMLayoutPlaceholderPrimitive& placeholder, qint64 environment, ORVPieChartView* screenChart,
                                     const std::shared_ptr<ORVPieChartViewDataSource>& answers);
void orvDeconfigurePieChartPlaceholder(ORVMLayoutPlaceholderPrimitive& placeholder, qint64 environment, ORVPieChartView* screenChart,
                                       const std::shared_ptr<ORVPieChartViewDataSource>& answers);
void orvConfigureBarChartPlaceholder(ORVMLayoutPlaceholderPrimitive& placeholder, qint64 environment, ORVBarChartView* screenChart,
                                     const std::shared_ptr<ORVBarChartViewDataSource>& answers,
                                     const std::shared_ptr<ORVBarChartViewDelegate>& delegate);
void orvDeconfigureBarChartPlaceholder(ORVMLayoutPlaceholderPrimitive& placeholder, qint64 environment, ORVBarChartView* screenChart,
                                       const std::shared_ptr<ORVBarChartViewDataSource>& answers);
