// The report period stepper: its four steps from the configuration's own indexes, and its copy,
// which is neither the configuration given nor the one an editor edits.
#include "ReportEditors/ORVReportEditorsActions.h"
#include "ReportEditors/Public/ORVReportDateRangeController.h"

#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"

#include <gtest/gtest.h>

namespace {

// Both indexes are set outright, so the tests do not lean on what a new index configuration starts
// with. The comparison index is passed as the signed number the steps work on: -1, not 1, for the
// period before.
std::shared_ptr<ORVCAccountingReportTransactionSpendingConfiguration> reportDateRangeConfiguration(qint64 period, qint64 comparison)
{
    auto configuration = std::make_shared<ORVCAccountingReportTransactionSpendingConfiguration>();
    auto indexes = std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>();
    indexes->setPeriodIndex(period);
    indexes->setComparisonPeriodIndex(comparison);
    configuration->setDatePeriodIndexConfiguration(indexes);
    return configuration;
}

} // namespace

// Each row applies one step to a new controller and checks both indexes, because a step on the
// period can also change the comparison. A comparison of 0 never comes out: forward from period -1
// with comparison 0 gives 0 and -1, and the comparison step from -1 towards 0 stays at -1.
TEST(ReportDateRangeControllerTests, EachStepMovesThePeriodAndKeepsTheComparisonRule)
{
    using Step = void (ORVReportDateRangeController::*)(QObject*);
    // The steps are member function pointers, so a row can name the one it runs. The comparison
    // steps count distance: incrementing goes further back, from -1 to -2, while decrementing
    // comes nearer.
    const struct {
        const char* name;
        qint64 period;
        qint64 comparison;
        Step step;
        qint64 expectedPeriod;
        qint64 expectedComparison;
    } cases[] = {
        {"next from period 0", 0, -1, &ORVReportDateRangeController::incrementReportPeriod, 1, -1},
        {"previous from period 0", 0, -1, &ORVReportDateRangeController::decrementReportPeriod, -1, -1},
        {"comparison back from period 2 never keeps 0", 2, -1, &ORVReportDateRangeController::decrementComparisonReportPeriod, 2, -1},
        {"comparison forward from period 2", 2, -1, &ORVReportDateRangeController::incrementComparisonReportPeriod, 2, -2},
        {"next from period -1 with comparison 0", -1, 0, &ORVReportDateRangeController::incrementReportPeriod, 0, -1},
        {"previous lowers a positive comparison", 3, 2, &ORVReportDateRangeController::decrementReportPeriod, 2, 1},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        ORVReportDateRangeController controller;
        // An ASSERT here leaves the whole test, not just this row; without a configuration the
        // indexes read below would be null.
        ASSERT_TRUE(controller.setDatePeriodIndexObject(reportDateRangeConfiguration(test.period, test.comparison)));
        (controller.*test.step)(nullptr);
        const auto indexes = controller.datePeriodIndexConfiguration();
        ASSERT_TRUE(indexes);
        EXPECT_EQ(indexes->periodIndex(), test.expectedPeriod);
        EXPECT_EQ(indexes->comparisonPeriodIndex(), test.expectedComparison);
    }
}

TEST(ReportDateRangeControllerTests, TheStepperWorksOnItsOwnCopyAndStartsAgainFromANewConfiguration)
{
    const auto configuration = reportDateRangeConfiguration(0, -1);
    ORVReportDateRangeController controller;
    ASSERT_TRUE(controller.setDatePeriodIndexObject(configuration));
    // This compares pointers, not contents: two equal configurations pass as long as they are
    // separate objects.
    EXPECT_NE(controller.datePeriodIndexObject(), configuration) << "a copy is kept";
    // Steps sent by action take the same path as the direct calls above: two of them bring the
    // period from 0 to -2.
    ASSERT_TRUE(controller.performAction(ORVReportEditorsActions::decrementReportPeriod));
    ASSERT_TRUE(controller.performAction(ORVReportEditorsActions::decrementReportPeriod));
    EXPECT_EQ(controller.datePeriodIndexConfiguration()->periodIndex(), -2);
    EXPECT_EQ(configuration->datePeriodIndexConfiguration()->periodIndex(), 0) << "the given configuration never steps";

    // A new configuration (after an edit) discards the stepping.
    ASSERT_TRUE(controller.setDatePeriodIndexObject(reportDateRangeConfiguration(5, -1)));
    EXPECT_EQ(controller.datePeriodIndexConfiguration()->periodIndex(), 5);

    // A configuration without a date period is refused and the copy stays.
    EXPECT_FALSE(controller.setDatePeriodIndexObject(std::make_shared<ORVCAccountingReportAccountConfiguration>()));
    // Null is refused like a configuration of the wrong kind. Both refusals come after the 5 was
    // set, so the last check shows that neither one clears or resets the copy.
    EXPECT_FALSE(controller.setDatePeriodIndexObject(nullptr));
    EXPECT_EQ(controller.datePeriodIndexConfiguration()->periodIndex(), 5);
}

// With nothing set, a step must return quietly and must not create a configuration of its own, so
// both getters are still empty afterwards.
TEST(ReportDateRangeControllerTests, WithoutAConfigurationStepsDoNothing)
{
    ORVReportDateRangeController controller;
    controller.incrementReportPeriod(nullptr);
    controller.incrementComparisonReportPeriod(nullptr);
    EXPECT_FALSE(controller.datePeriodIndexObject());
    EXPECT_FALSE(controller.datePeriodIndexConfiguration());
}
