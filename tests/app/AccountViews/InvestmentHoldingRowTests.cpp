// The investment summary's holding rows and table: cost basis, gain and its share of the cost, the
// flags the row shows, two holdings without symbols as two rows, and a row's button opening that
// holding's security details.
#include "AccountViews/Controllers/ORVPrimaryAccountViewControllerInvestmentSummaryAspect.h"
#include "AccountViews/Presenters/ORVPrimaryAccountInvestmentHoldingRow.h"
#include "app/AccountViews/AccountPageTestWindow.h"

#include "Reports/ORVReportsModule.h"

#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "Layout/Tables/ORVCLayoutTablePrimitive.h"
#include "MacOSSupport/Controls/ORVMLayoutButtonPrimitives.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

using reporttest::dec;

ORVPrimaryAccountInvestmentHolding holdingRowHolding(const char* cost, const char* value, std::optional<double> irr = std::nullopt,
                                                     std::optional<orv::Decimal> change = std::nullopt)
{
    ORVPrimaryAccountInvestmentHolding holding;
    holding.symbol = QStringLiteral("ACME");
    holding.name = QStringLiteral("Acme Corp");
    holding.securityID = QStringLiteral("acme");
    holding.cost = dec(cost);
    holding.marketValue = dec(value);
    holding.shares = dec("10");
    holding.price = dec("120");
    holding.priceChange = change;
    holding.irr = irr;
    return holding;
}

TEST(InvestmentHoldingRowTests, GainIsTheValueBeyondTheCostBasis)
{
    struct Case {
        const char* cost;
        const char* value;
        const char* gain;
        std::optional<const char*> percent;
        QString text;
        bool positive;
    };
    const Case cases[] = {
        {"-1000", "1200", "200", "0.2", QStringLiteral("+200 (20%)"), true},
        {"-800", "600", "-200", "-0.25", QStringLiteral("-200 (-25%)"), false},
        {"0", "150", "150", std::nullopt, QStringLiteral("+150"), true}, // received for free: no share
        {"-500", "500", "0", "0", QStringLiteral("0 (0%)"), false},
    };
    for (const Case& c : cases) {
        const ORVPrimaryAccountAspectSecurityItemSummary row(holdingRowHolding(c.cost, c.value), nullptr);
        EXPECT_EQ(row.costBasis(), dec(c.cost).negated()) << c.cost;
        EXPECT_EQ(row.gain(), dec(c.gain)) << c.cost;
        EXPECT_EQ(row.percentGain(), c.percent ? std::optional<orv::Decimal>(dec(*c.percent)) : std::nullopt) << c.cost;
        EXPECT_EQ(row.gainIsPositive(), c.positive) << c.cost;
        EXPECT_EQ(row.hasNonZeroGain(), QString::fromLatin1(c.gain) != QLatin1String("0")) << c.cost;
        EXPECT_EQ(row.valueForKey(QStringLiteral("gain")).toString(), c.text) << c.cost;
    }
}

TEST(InvestmentHoldingRowTests, FlagsFollowTheRateAndTheDaysChange)
{
    EXPECT_FALSE(ORVPrimaryAccountAspectSecurityItemSummary(holdingRowHolding("-1", "1"), nullptr).irrIsPositive()) << "no rate";
    EXPECT_TRUE(ORVPrimaryAccountAspectSecurityItemSummary(holdingRowHolding("-1", "1", 0.0), nullptr).irrIsPositive());
    EXPECT_FALSE(ORVPrimaryAccountAspectSecurityItemSummary(holdingRowHolding("-1", "1", -0.1), nullptr).irrIsPositive());
    const ORVPrimaryAccountAspectSecurityItemSummary flat(holdingRowHolding("-1", "1", 0.1, dec("0")), nullptr);
    EXPECT_FALSE(flat.hasNonZeroPriceChange());
    const ORVPrimaryAccountAspectSecurityItemSummary up(holdingRowHolding("-1", "1", 0.1, dec("1.25")), nullptr);
    EXPECT_TRUE(up.hasNonZeroPriceChange());
    EXPECT_TRUE(up.priceChangeIsPositive());
    EXPECT_EQ(up.valueForKey(QStringLiteral("priceLine")).toString(), QStringLiteral("120  +1.25"));
    ORVPrimaryAccountInvestmentHolding unpriced = holdingRowHolding("-1", "0");
    unpriced.price.reset();
    EXPECT_EQ(ORVPrimaryAccountAspectSecurityItemSummary(unpriced, nullptr).valueForKey(QStringLiteral("priceLine")).toString(),
              QStringLiteral("no price"));
}

TEST(InvestmentHoldingRowTests, EachHoldingIsARowWhoseButtonOpensItsSecurityDetails)
{
    accountpagetest::PageWindow fixture;
    auto& b = fixture.book;
    ORVCAccountingAccountBaseRef brokerage;
    b.perform([&] {
        orv::Error error;
        brokerage = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassInvestment, nullptr, QStringLiteral("Brokerage"), false,
                                                                       b.usd, QString(), b.moc(), &error);
        ASSERT_TRUE(brokerage) << error.debugDescription().toStdString();
    });
    b.book(brokerage, {b.checking}, {"3000"}, reporttest::day(1, 10), QStringLiteral("Funding"), b.transfer);
    ASSERT_TRUE(b.save());
    ORVApplicationEnvironment environment;
    ORVReportsModule::registerModule(environment);
    fixture.window->window()->resize(900, 1200);
    ASSERT_TRUE(fixture.show(fixture.itemFor(brokerage)));
    fixture.page->showSummaryAspect();
    auto* aspect = dynamic_cast<ORVPrimaryAccountViewControllerInvestmentSummaryAspect*>(fixture.page->currentAspect());
    ASSERT_TRUE(aspect);
    fixture.refreshNow();
    ASSERT_TRUE(apptest::processEventsUntil([&] { return aspect->finishedRuns() > 0; }));
    ASSERT_TRUE(aspect->holdingsTable());
    EXPECT_FALSE(aspect->holdingsTable()->wantsFirstResponder()) << "rows are not selected: the page is not scrolled to the table";

    // Two holdings without symbols stay two rows, each with its own security.
    auto first = holdingRowHolding("-1000", "1200", 0.12);
    first.symbol.clear();
    first.securityID = QStringLiteral("first");
    auto second = holdingRowHolding("-400", "380", -0.03);
    second.symbol.clear();
    second.name = QStringLiteral("Second Fund");
    second.securityID = QStringLiteral("second");
    auto& data = *aspect->accountData();
    data.securityItems = {std::make_shared<ORVPrimaryAccountAspectSecurityItemSummary>(first, data.currency),
                          std::make_shared<ORVPrimaryAccountAspectSecurityItemSummary>(second, data.currency)};
    aspect->holdingsTable()->reloadData();
    QCoreApplication::processEvents();
    fixture.page->layoutRootView()->updatePrimitiveLayoutIfNeeded();
    QCoreApplication::processEvents();

    QList<ORVMLayoutButtonWidget*> details;
    for (auto* button : fixture.window->window()->findChildren<ORVMLayoutButtonWidget*>())
        if (button->button && button->button->identifier() == QLatin1String("holding-details") && button->isVisible())
            details.append(button);
    ASSERT_EQ(details.size(), 2) << "one row per holding";
    std::sort(details.begin(), details.end(), [](QWidget* a, QWidget* b) { return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y(); });
    EXPECT_FALSE(apptest::renderWidget(fixture.window->window(), QStringLiteral("AccountViews/summary-investment-holdings")).picture.isEmpty());
    details.at(1)->click();
    ASSERT_TRUE(aspect->lastOpenedReport());
    const auto configuration = std::dynamic_pointer_cast<ORVCAccountingReportPortfolioConfiguration>(aspect->lastOpenedReport()->configuration());
    ASSERT_TRUE(configuration && configuration->securityConfiguration());
    EXPECT_EQ(configuration->securityConfiguration()->includedSecurityIDs(), std::optional<QSet<QString>>(QSet<QString>{QStringLiteral("second")}));
}

} // namespace
