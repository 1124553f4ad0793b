// The account page's totals of line items of other currencies: the document's stored rate, and no
// figure where none is stored (never a rate of 1), over the report tests' book.
#include "AccountViews/Presenters/ORVAccountAmounts.h"
#include "app/Reports/ReportTestBook.h"

#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"

#include <gtest/gtest.h>

TEST(AccountAmountsTests, ASelectionTotalConvertsAtTheStoredRateAndWithoutOneIsUnavailable)
{
    reporttest::Book b;
    b.perform([&] {
        const auto rates = orvcExchangeRateContextExtension(*b.context);
        EXPECT_TRUE(rates
                    && rates->setExchangeRate(orv::Decimal::fromString(QStringLiteral("1.1")), b.eurID, b.usdID, std::nullopt, 0, true,
                                              reporttest::day(1, 1)));
    });
    // 10 euros and 75 pounds; no rate joins pounds and dollars.
    const auto euros = b.book(b.euros, b.salary, "10", reporttest::day(2, 1), QStringLiteral("Euro Bonus"));
    const auto pounds = b.book(b.pounds, b.salary, "75", reporttest::day(2, 2), QStringLiteral("Pound Bonus"));
    ASSERT_TRUE(euros && pounds);
    ASSERT_TRUE(b.save());
    using Selection = QList<std::shared_ptr<ORVCAccountingLineItem>>;
    struct TotalCase {
        const char* name;
        Selection selection;
        const char* expected;
    };
    const TotalCase cases[] = {
        {"euros at the stored rate", Selection{euros}, "1 selected: $11.00"},
        // At a rate of 1 the pounds made it $86.00.
        {"pounds without a rate", Selection{euros, pounds}, "2 selected: Unavailable"},
    };
    for (const TotalCase& c : cases) {
        SCOPED_TRACE(c.name);
        QString text;
        b.perform([&] { text = orvSelectedLineItemsTotalText(c.selection, *b.checking, std::nullopt); });
        EXPECT_EQ(text, QString::fromLatin1(c.expected));
    }
}
