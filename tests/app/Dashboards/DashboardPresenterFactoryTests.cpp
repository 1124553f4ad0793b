// The dashboards' handlers in the presenter registry after start-up: the overview's page, the
// advisor's and watch list's names and icons, the payments' still the source list's.
#include "Dashboards/Controllers/ORVDashboardPresenterFactories.h"
#include "Dashboards/Controllers/ORVOverviewSummaryViewController.h"
#include "Dashboards/ORVDashboardsModule.h"
#include "ORVApplicationModules.h"

#include "Shell/Public/ORVApplicationEnvironment.h"

#include <gtest/gtest.h>

namespace {

// The registry is shared by the whole process, so what is registered here is still there for the
// tests that follow.
TEST(DashboardPresenterFactoryTests, TheRegistryAnswersTheFourTypesAfterStartUp)
{
    ORVApplicationEnvironment environment;
    ORVRegisterApplicationModules(environment);
    auto& registry = ORVDisplayableItemPresenterFactory::sharedFactory();
    const auto summary = registry.handlerForDisplayableItemType(ORVOverviewSummaryDisplayableItemType);
    // The cast checks which class answers, not just that something does. A missing handler casts
    // to null and fails as well.
    EXPECT_TRUE(std::dynamic_pointer_cast<ORVDashboardSummaryPresenterFactory>(summary));
    EXPECT_TRUE(std::dynamic_pointer_cast<ORVDashboardAdvisorPresenterFactory>(
        registry.handlerForDisplayableItemType(ORVAdvisorDisplayableItemType)));
    EXPECT_TRUE(std::dynamic_pointer_cast<ORVDashboardWatchListPresenterFactory>(
        registry.handlerForDisplayableItemType(ORVWatchListSummaryDisplayableItemType)));
    const auto payments = registry.handlerForDisplayableItemType(ORVPaymentSummaryDisplayableItemType);
    EXPECT_TRUE(std::dynamic_pointer_cast<ORVPaymentPresenterFactory>(payments));
    // Registering the dashboards must not take over the payments' type, which another handler
    // serves.
    EXPECT_FALSE(std::dynamic_pointer_cast<ORVDashboardSummaryPresenterFactory>(payments));

    // The overview's page.
    ASSERT_TRUE(summary);
    // The page is made through the handler, as a caller of the registry would do it, and is owned
    // by this test.
    std::unique_ptr<ORVViewController> page(
        summary->makeContentViewControllerForDisplayableItemType(ORVOverviewSummaryDisplayableItemType));
    const auto* overview = dynamic_cast<ORVOverviewSummaryViewController*>(page.get());
    ASSERT_TRUE(overview);
    // Items compare by value, so one made afresh equals the one the page holds.
    EXPECT_EQ(overview->displayableItem(), ORVSummaryPresenterFactory::makeDisplayableItemForOverviewSummary());
    EXPECT_EQ(overview->primtiveFileName(), QStringLiteral("ORVOverviewSummary"));
    // The layout is looked up by the name the page itself gives, and an empty path means that no
    // such layout was found.
    EXPECT_FALSE(ORVLayoutViewController::layoutFilePath(overview->primtiveFileName()).isEmpty()) << "the layout ships";
}

// Shows that the dashboards' module registers the advisor without help from the other modules.
TEST(DashboardPresenterFactoryTests, TheDashboardsDoorAloneRegistersTheAdvisor)
{
    auto& registry = ORVDisplayableItemPresenterFactory::sharedFactory();
    // An earlier test may have left a handler in the shared registry. Removing it, and checking
    // that it is gone, means the handler found later can only come from the module registered
    // below.
    registry.unregisterFactoryHandlerForDisplayableItemType(ORVAdvisorDisplayableItemType);
    ASSERT_FALSE(registry.handlerForDisplayableItemType(ORVAdvisorDisplayableItemType));
    ORVApplicationEnvironment environment;
    // This also puts the advisor's handler back for the tests that run later.
    ORVDashboardsModule::registerModule(environment);
    const auto advisor = registry.handlerForDisplayableItemType(ORVAdvisorDisplayableItemType);
    ASSERT_TRUE(advisor);
    const ORVDisplayableItem item = ORVAdvisorPresenterFactory::makeDisplayableItemForAdvisor();
    EXPECT_EQ(item.identifier(), QStringLiteral("ORVDisplayableItemIdentifierAdvisor"));
    // Name and icon are asked for with a null second argument, so the advisor's answers must not
    // depend on it.
    EXPECT_EQ(advisor->displayNameForDisplayableItem(item, nullptr), QStringLiteral("Advisor"));
    EXPECT_EQ(advisor->iconBaseNameForDisplayableItem(item, nullptr), QStringLiteral("overview-advisor"));
    EXPECT_EQ(ORVAdvisorPresenterFactory::iconBaseNameForAdvisor(), QStringLiteral("overview-advisor"));
    EXPECT_FALSE(ORVAdvisorPresenterFactory::iconForAdvisorOfKind(24).isNull());
}

TEST(DashboardPresenterFactoryTests, ItemsNamesAndIcons)
{
    // Two separate calls must give equal items, because items are made afresh where they are
    // needed and then compared.
    EXPECT_EQ(ORVSummaryPresenterFactory::makeDisplayableItemForOverviewSummary(),
              ORVSummaryPresenterFactory::makeDisplayableItemForOverviewSummary());
    EXPECT_EQ(ORVSummaryPresenterFactory::makeDisplayableItemForOverviewSummary().type(), ORVOverviewSummaryDisplayableItemType);
    EXPECT_EQ(ORVSummaryPresenterFactory::iconBaseNameForOverviewSummary(), QStringLiteral("overview-summary"));
    EXPECT_FALSE(ORVSummaryPresenterFactory::iconForOverviewSummaryOfKind(24).isNull());
    ORVDashboardWatchListPresenterFactory watchList;
    ORVDashboardSummaryPresenterFactory summary;
    // The second item is a default one of no particular type. Both factories answer it with the
    // same fixed name, so the name doesn't depend on the item. They are used directly here,
    // without the registry.
    for (const ORVDisplayableItem& item : {ORVWatchListPresenterFactory::makeDisplayableItemForWatchListSummary(), ORVDisplayableItem()}) {
        EXPECT_EQ(watchList.displayNameForDisplayableItem(item, nullptr), QStringLiteral("Portfolio"));
        EXPECT_EQ(summary.displayNameForDisplayableItem(item, nullptr), QStringLiteral("Summary"));
    }
}

} // namespace
