/*
 * Registers the report layout's chart elements, then a maker function for the account value,
 * transaction, forecast and debt liability pages. The makers go into a presenter factory keyed by
 * class name, and a page object is built when its maker is called, so registration itself
 * constructs no page. The environment argument is unnamed because registration needs nothing from
 * it.
 */
#include "Reports/ORVReportsModule.h"

#include "Reports/Charts/ORVReportCharts.h"
#include "Reports/Controllers/ORVAccountValueReportViewController.h"
#include "Reports/Controllers/ORVDebtLiabilityReportViewController.h"
#include "Reports/Controllers/ORVForecastReportViewController.h"
#include "Reports/Controllers/ORVTransactionReportViewController.h"

#include "SourceList/Public/ORVFeaturePresenterFactories.h"

void ORVReportsModule::registerModule(ORVApplicationEnvironment&)
{
    ORVReportCharts::registerChartElements();
    // The US tax report of this module arrives with its own page; its type shows the placeholder
    // page until then.
    ORVReportPresenterFactory::registerReportPageMaker(QStringLiteral("ORVAccountValueReportViewController"),
                                                       []() -> ORVViewController* { return new ORVAccountValueReportViewController; });
    // Nothing ties the string to the class in the lambda, so a renamed controller compiles even
    // when its key still has the old name; change the two together.
    ORVReportPresenterFactory::registerReportPageMaker(QStringLiteral("ORVTransactionReportViewController"),
                                                       []() -> ORVViewController* { return new ORVTransactionReportViewController; });
    ORVReportPresenterFactory::registerReportPageMaker(QStringLiteral("ORVForecastReportViewController"),
                                                       []() -> ORVViewController* { return new ORVForecastReportViewController; });
    ORVReportPresenterFactory::registerReportPageMaker(QStringLiteral("ORVDebtLiabilityReportViewController"),
                                                       []() -> ORVViewController* { return new ORVDebtLiabilityReportViewController; });
}
