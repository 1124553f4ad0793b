// The securities page's list rows: every security by symbol, narrowed by the search text and by
// what is held today, with the text always a bound argument of the filter.
#include "app/TransactionEntry/SecurityEntryTestBook.h"

#include "Investments/Presenters/ORVSecurityListViewInfo.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"

#include <gtest/gtest.h>

namespace {

// Acme (ACME, held in Brokerage), AB Fund (ABF, note "ladder"), Ábaco (ABC), Zeta Growth (ZG, note
// "ab initio") and Yield Bond (YB, a bond).
struct ListBook : securitytest::Book {
    ListBook()
    {
        EXPECT_TRUE(deleteSecurity(*context, bond) && deleteSecurity(*context, option));
        EXPECT_TRUE(acme->setName(QStringLiteral("Acme")));
        EXPECT_TRUE(security("AB Fund", "ABF")->setNote(QStringLiteral("ladder")));
        security("\xc3\x81"
                 "baco",
                 "ABC");
        EXPECT_TRUE(security("Zeta Growth", "ZG")->setNote(QStringLiteral("ab initio")));
        security("Yield Bond", "YB", ORVCAccountingSecurity::BondType);
        trade(acme, {100, 2, "10", "5"});
        EXPECT_TRUE(save());
    }
    QStringList symbols(const QString& search, bool hidesUnheld)
    {
        QStringList listed;
        for (const auto& row : ORVSecurityListRows::make(*context, search, hidesUnheld))
            listed << row->symbol;
        return listed;
    }
};

} // namespace

TEST(SecurityListRows, TheListIsNarrowedBySearchAndHoldingAndOrderedBySymbol)
{
    ListBook book;
    const struct {
        const char* search;
        bool hidesUnheld;
        QStringList listed;
    } cases[] = {
        {"", false, {"ABC", "ABF", "ACME", "YB", "ZG"}},
        {"ab", false, {"ABC", "ABF", "ZG"}}, // a name without its accent, a name, a note
        {"ACM", false, {"ACME"}},
        {"LADDER", false, {"ABF"}},
        {"", true, {"ACME"}},
        {"ab", true, {}},
        {"x' OR TRUEPREDICATE", false, {}}, // matched as text
        {"%@", false, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(book.symbols(QString::fromUtf8(c.search), c.hidesUnheld), c.listed) << c.search << " " << c.hidesUnheld;
}

TEST(SecurityListRows, ARowHoldsTheSecuritysValuesAndIsItsSecurityByID)
{
    ListBook book;
    const auto rows = ORVSecurityListRows::make(*book.context, QString(), false);
    ASSERT_EQ(rows.size(), 5);
    const auto& acme = *rows.at(2);
    EXPECT_TRUE(acme.held);
    EXPECT_EQ(acme.uniqueID, book.acme->uniqueID());
    EXPECT_EQ(acme.name, QStringLiteral("Acme"));
    EXPECT_EQ(acme.type, ORVCAccountingSecurity::displayNameForSecurityType(ORVCAccountingSecurity::StockType, false));
    EXPECT_EQ(acme.risk, ORVCAccountingSecurity::displayNameForSecurityRiskType(book.acme->securityRiskType()));
    EXPECT_EQ(acme.valueForKey(QStringLiteral("symbol")).toString(), QStringLiteral("ACME"));
    EXPECT_FALSE(rows.at(3)->held);
    EXPECT_EQ(rows.at(3)->type, ORVCAccountingSecurity::displayNameForSecurityType(ORVCAccountingSecurity::BondType, false));
    EXPECT_EQ(rows.at(4)->note, QStringLiteral("ab initio"));

    // A row made again for the same security is the same row; another security's is not.
    const auto again = ORVSecurityListRows::make(*book.context, QStringLiteral("acm"), false);
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(*again.constFirst(), acme);
    EXPECT_EQ(qHash(*again.constFirst()), qHash(acme));
    EXPECT_FALSE(*rows.at(0) == acme);
}
