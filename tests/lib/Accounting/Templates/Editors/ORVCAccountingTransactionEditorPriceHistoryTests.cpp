// A committed trade's price enters the security's price history through the document's securities
// extension, as the transaction editor writes it by default.

#include "lib/Accounting/Investments/InvestmentTestSupport.h"

#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesContextExtension.h"
#include "Accounting/Templates/Editors/ORVCAccountingTransactionEditor.h"

#include <gtest/gtest.h>

TEST(ORVCAccountingTransactionEditorPriceHistory, ABuysPriceBecomesTheDaysCloseOfTheSecurity)
{
    investmenttest::Portfolio portfolio;
    portfolio.perform([&] {
        const auto security = portfolio.security("Acme", "ACME", portfolio.usd);
        ASSERT_TRUE(security);
        const auto bought = portfolio.book(portfolio.brokerage, security, {100, 10, "4", "12.5", nullptr, nullptr, 0});
        ASSERT_TRUE(bought);
        const auto editor = ORVCAccountingTransactionEditor::create();
        editor->beginEditingPrimaryAccountLineItem(bought);
        editor->updateSecurityPriceHistory();

        const auto securities = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(*portfolio.context);
        ASSERT_TRUE(securities);
        const auto closes = securities->closingPricesForSecurity(security->uniqueID(), {investmenttest::noon(10)}, true);
        ASSERT_TRUE(closes);
        ASSERT_EQ(closes->size(), 1);
        ASSERT_TRUE(closes->first());
        EXPECT_EQ(*closes->first(), investmenttest::dec("12.5"));
    });
}
