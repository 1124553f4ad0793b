#include "SpendingReports/ORVSpendingReportsModule.h"

#include "SpendingReports/Controllers/ORVCategorySpendingDetailsReportViewController.h"
#include "SpendingReports/Controllers/ORVCategorySpendingReportViewController.h"

#include "SourceList/Public/ORVFeaturePresenterFactories.h"

namespace {

ORVApplicationEnvironment& spendingReportsEnvironment()
{
    static ORVApplicationEnvironment environment;
    return environment;
}

} // namespace

void ORVSpendingReportsModule::registerModule(ORVApplicationEnvironment& environment)
{
    spendingReportsEnvironment() = environment;
    ORVReportPresenterFactory::registerReportPageMaker(QStringLiteral("ORVCategorySpendingReportViewController"),
                                                       []() -> ORVViewController* { return new ORVCategorySpendingReportViewController; });
    ORVReportPresenterFactory::registerReportPageMaker(
        QStringLiteral("ORVCategorySpendingDetailsReportViewController"),
        []() -> ORVViewController* { return new ORVCategorySpendingDetailsReportViewController; });
}

const ORVApplicationEnvironment& ORVSpendingReportsModule::environment()
{
    return spendingReportsEnvironment();
}
