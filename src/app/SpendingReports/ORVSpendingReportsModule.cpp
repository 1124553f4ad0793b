#include "SpendingReports/ORVSpendingReportsModule.h"

#include "SpendingReports/Controllers/ORVCategorySpendingDetailsReportViewController.h"
#include "SpendingReports/Controllers/ORVCategorySpendingReportViewController.h"
#include "SpendingReports/Controllers/ORVPayeeCategorySpendingReportViewController.h"
#include "SpendingReports/Controllers/ORVPayeeSpendingDetailsReportViewController.h"
#include "SpendingReports/Controllers/ORVPayeeSpendingReportViewController.h"
#include "SpendingReports/Controllers/ORVCategoryTransactionReportViewController.h"
#include "SpendingReports/Controllers/ORVTagSpendingDetailsReportViewController.h"
#include "SpendingReports/Controllers/ORVTagSpendingReportViewController.h"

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
    ORVReportPresenterFactory::registerReportPageMaker(QStringLiteral("ORVPayeeSpendingReportViewController"),
                                                       []() -> ORVViewController* { return new ORVPayeeSpendingReportViewController; });
    ORVReportPresenterFactory::registerReportPageMaker(
        QStringLiteral("ORVPayeeSpendingDetailsReportViewController"),
        []() -> ORVViewController* { return new ORVPayeeSpendingDetailsReportViewController; });
    ORVReportPresenterFactory::registerReportPageMaker(
        QStringLiteral("ORVPayeeCategorySpendingReportViewController"),
        []() -> ORVViewController* { return new ORVPayeeCategorySpendingReportViewController; });
    ORVReportPresenterFactory::registerReportPageMaker(
        QStringLiteral("ORVCategoryTransactionReportViewController"),
        []() -> ORVViewController* { return new ORVCategoryTransactionReportViewController; });
    ORVReportPresenterFactory::registerReportPageMaker(
        QStringLiteral("ORVTagSpendingDetailsReportViewController"),
        []() -> ORVViewController* { return new ORVTagSpendingDetailsReportViewController; });
    ORVReportPresenterFactory::registerReportPageMaker(QStringLiteral("ORVTagSpendingReportViewController"),
                                                       []() -> ORVViewController* { return new ORVTagSpendingReportViewController; });
}

const ORVApplicationEnvironment& ORVSpendingReportsModule::environment()
{
    return spendingReportsEnvironment();
}
