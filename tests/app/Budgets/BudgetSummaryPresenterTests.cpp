// What a refresh of the budget page reads of the budget book in one snapshot (name, boundary,
// envelopes, goals, the category's title in details mode, the currency pairs without a rate) and
// the expansion kept per budget in the document.
#include "app/Budgets/BudgetTestBook.h"

#include "Budgets/Presenters/ORVBudgetSummaryPresenter.h"

namespace budgettest {

class BudgetSummaryPresenterTests : public Book {
protected:
    // The lambda fills read through a reference, so the tests get a finished value they can check
    // outside perform. A null accountID, the default, asks for the budget's own page; an id asks
    // for details mode.
    ORVBudgetSummarySnapshot snapshot(const QString& budgetID, const QString& accountID = QString())
    {
        ORVBudgetSummarySnapshot read;
        perform([&] { read = ORVBudgetSummaryPresenter::readSnapshot(*context, budgetID, accountID); });
        return read;
    }
};

TEST_F(BudgetSummaryPresenterTests, ASnapshotHoldsWhatTheRefreshNeeds)
{
    const auto household = snapshot(householdID);
    EXPECT_TRUE(household.budgetFound);
    EXPECT_EQ(household.budgetName, QStringLiteral("Household"));
    EXPECT_EQ(household.detailsTitle, QStringLiteral("Household"));
    // ASSERT, since the two lines below dereference the boundary. The fixture gives both budgets a
    // default-built one, which reads 1 January.
    ASSERT_TRUE(household.fiscalBoundary);
    EXPECT_EQ(household.fiscalBoundary->month(), 1u);
    EXPECT_EQ(household.fiscalBoundary->day(), 1u);
    // SetUp allocates money in the Envelopes budget alone, so the same flag is true for
    // envelopesID below. The goals flag comes from Vacation, which is inserted for the document
    // and not for one budget.
    EXPECT_FALSE(household.hasEnvelopeBudget);
    EXPECT_TRUE(household.hasGoals);
    EXPECT_EQ(household.displayCurrencyID, usdID);
    EXPECT_TRUE(household.missingCurrencyPairs.isEmpty());
    EXPECT_FALSE(household.storedExpansion);

    EXPECT_TRUE(snapshot(envelopesID).hasEnvelopeBudget);

    QString electricityID;
    perform([&] { electricityID = electricity->uniqueID(); });
    EXPECT_EQ(snapshot(householdID, electricityID).detailsTitle, QStringLiteral("Home:Electricity"));

    const auto missing = snapshot(QStringLiteral("no-such-budget"));
    EXPECT_FALSE(missing.budgetFound);
    EXPECT_FALSE(missing.fiscalBoundary);
    EXPECT_FALSE(missing.hasEnvelopeBudget);
    EXPECT_TRUE(missing.detailsTitle.isEmpty());
}

TEST_F(BudgetSummaryPresenterTests, ASourceInACurrencyWithoutARateIsNamed)
{
    // The card needs no booking: its currency is enough to list the pair, as the fixture enters no
    // EUR rate.
    perform([&] { account(ORVCAccountClassCreditCard, "Euro Visa", eur); });
    save();
    EXPECT_EQ(snapshot(householdID).missingCurrencyPairs, QStringList{QStringLiteral("EUR → USD")});
}

TEST_F(BudgetSummaryPresenterTests, TheExpansionIsKeptPerBudget)
{
    QString homeID;
    perform([&] { homeID = home->uniqueID(); });
    orv::Error error;
    ASSERT_TRUE(ORVBudgetSummaryPresenter::saveExpansion(*context, householdID, {homeID}, &error))
        << error.localizedDescription().toStdString();
    // storedExpansion is optional: no value means nothing was stored for this budget, an empty set
    // means a stored expansion with no row open. The checks here and below keep the two apart.
    EXPECT_EQ(snapshot(householdID).storedExpansion, QSet<QString>{homeID});
    EXPECT_FALSE(snapshot(envelopesID).storedExpansion) << "another budget keeps its own";

    ASSERT_TRUE(ORVBudgetSummaryPresenter::saveExpansion(*context, householdID, {}, &error));
    EXPECT_EQ(snapshot(householdID).storedExpansion, QSet<QString>{}) << "an emptied expansion is kept as such";
}

} // namespace budgettest
