#include "Reports/ORVReportsModule.h"

#include "Reports/Charts/ORVReportCharts.h"
#include "Reports/Controllers/ORVAccountValueReportViewController.h"
#include "Reports/Controllers/ORVTaxUSSummaryReportViewController.h"
#include "Reports/Controllers/ORVTransactionReportViewController.h"

#include "SourceList/Public/ORVFeaturePresenterFactories.h"

void ORVReportsModule::registerModule(ORVApplicationEnvironment&)
{
    ORVReportCharts::registerChartElements();
    // The forecast and debt reports of this module arrive with their own
    // pages; their types show the placeholder page until then.
    ORVReportPresenterFactory::registerReportPageMaker(QStringLiteral("ORVAccountValueReportViewController"),
                                                       []() -> ORVViewController* { return new ORVAccountValueReportViewController; });
    ORVReportPresenterFactory::registerReportPageMaker(QStringLiteral("ORVTransactionReportViewController"),
                                                       []() -> ORVViewController* { return new ORVTransactionReportViewController; });
    ORVReportPresenterFactory::registerReportPageMaker(QStringLiteral("ORVTaxUSSummaryReportViewController"),
                                                       []() -> ORVViewController* { return new ORVTaxUSSummaryReportViewController; });
}
