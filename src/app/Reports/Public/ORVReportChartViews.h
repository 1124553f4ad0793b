#pragma once
// The report charts as other modules place them (account pages, budgets, dashboards, investment
// and spending reports): the views with their data-source interfaces, the value axis and the
// legend symbol. They live in Reports/Charts; this header is their door.
#include "Reports/Charts/ORVBarChartView.h"
#include "Reports/Charts/ORVBudgetComparisonLineGraphView.h"
#include "Reports/Charts/ORVChartAxis.h"
#include "Reports/Charts/ORVChartPlaceholders.h"
#include "Reports/Charts/ORVGoalOverviewGraphView.h"
#include "Reports/Charts/ORVHorizontalBarChartView.h"
#include "Reports/Charts/ORVLegendSymbolPrimitive.h"
#include "Reports/Charts/ORVLoanPaymentChartView.h"
#include "Reports/Charts/ORVPieChartView.h"
