/*
 * Hooks the spending report pages into the report frame at startup and holds the application
 * environment they share. Registration copies the environment first, then hands the report
 * presenter factory one maker per page, keyed by a string, and last names the colour of the
 * interval report's total cells. No page is built here: a maker creates one when it is called. The
 * environment sits in a single static object, which the read accessor hands out by reference.
 */
#include "SpendingReports/ORVSpendingReportsModule.h"

#include "SpendingReports/Controllers/ORVCategoryIntervalSpendingReportViewController.h"
#include "SpendingReports/Controllers/ORVCategorySpendingDetailsReportViewController.h"
#include "SpendingReports/Controllers/ORVCategorySpendingReportViewController.h"
#include "SpendingReports/Controllers/ORVCategoryTransactionReportViewController.h"
#include "SpendingReports/Controllers/ORVPayeeCategorySpendingReportViewController.h"
#include "SpendingReports/Controllers/ORVPayeeSpendingDetailsReportViewController.h"
#include "SpendingReports/Controllers/ORVPayeeSpendingReportViewController.h"
#include "SpendingReports/Controllers/ORVTagSpendingDetailsReportViewController.h"
#include "SpendingReports/Controllers/ORVTagSpendingReportViewController.h"

#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "MacOSSupport/Assets/ORVMAssets.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

// A function-local static is built on first use, so a read before registration finds a default
// environment and not an unconstructed object.
ORVApplicationEnvironment& spendingReportsEnvironment()
{
    static ORVApplicationEnvironment environment;
    return environment;
}

} // namespace

void ORVSpendingReportsModule::registerModule(ORVApplicationEnvironment& environment)
{
    // Assignment replaces the content of the one static object. References handed out earlier by
    // environment() therefore see the new values, and a second registration overwrites the first.
    spendingReportsEnvironment() = environment;
    // The string is the lookup key and is independent of the class name in the lambda, so renaming
    // a class does not change its key. The maker answers a new page through a raw pointer and
    // keeps no hold on it.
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
    ORVReportPresenterFactory::registerReportPageMaker(
        QStringLiteral("ORVCategoryIntervalSpendingReportViewController"),
        []() -> ORVViewController* { return new ORVCategoryIntervalSpendingReportViewController; });
    // The background of the interval report's total cells, light or dark with the palette; a
    // colour a theme named already stays.
    const bool dark = QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
    // Lightness runs from 0 to 255: a window colour of 32 takes the dark variant, one of 240 the
    // light one. The palette is read once, at registration, so a later palette change does not
    // pass through this choice.
    ORVMAssets::registerColorUnlessNamed(ORVCategoryIntervalTotalCellColorName, dark ? QColor(0x2c, 0x33, 0x3d) : QColor(0xe8, 0xee, 0xf5));
}

const ORVApplicationEnvironment& ORVSpendingReportsModule::environment()
{
    return spendingReportsEnvironment();
}
