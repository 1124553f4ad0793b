#pragma once
// The charts' share of launch: the "legend-symbol" layout element and the chart colours.
class ORVReportCharts {
public:
    static void registerChartElements();
};
