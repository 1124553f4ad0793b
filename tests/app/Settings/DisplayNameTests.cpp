// The names and titles accounts, categories and line items show: "•" before a real account's
// name, a category's full name, and the titles of plain and investment line items (trades,
// income, transfers of income, share adjustments and the cash side of a trade).
#include "Settings/Public/ORVCAccountingAccountBase_Display.h"
#include "Settings/Public/ORVCAccountingLineItem_Export.h"
#include "Settings/Public/ORVCategoryEditorController.h"
#include "app/TransactionEntry/SecurityEntryTestBook.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"

#include <gtest/gtest.h>

TEST(DisplayNames, AccountsAreMarkedAndCategoriesGoByTheirFullNames)
{
    registertest::Book book;
    orv::Error error;
    const auto food =
        book.context->insertNewCategoryWithFullName(QStringLiteral("Food:Dining"), nullptr, false, true, true, QString(), &error);
    ASSERT_TRUE(food) << error.debugDescription().toStdString();
    // A document written elsewhere may hold an account without a name: it shows the mark alone.
    const auto unnamed = book.account(ORVCAccountClassChecking, "Unnamed", book.usd);
    ASSERT_TRUE(unnamed->setPrimitiveValueForKey(QVariant(QString()), QStringLiteral("pName"), &error))
        << error.debugDescription().toStdString();
    ASSERT_TRUE(unnamed->name().isEmpty());
    const struct {
        ORVCAccountingAccountBaseRef account;
        QString expected;
    } cases[] = {
        {book.checking, QStringLiteral("\u2022") + book.checking->name()},
        {food, QStringLiteral("Food:Dining")},
        {book.dining, QStringLiteral("Dining")},
        {unnamed, QStringLiteral("\u2022")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fullyQualifiedDisplayName(*c.account), c.expected) << c.expected.toStdString();
        EXPECT_EQ(ORVCategoryEditorController::fullyQualifiedDisplayName(*c.account), c.expected) << "the controller answers the same";
    }
}

TEST(DisplayNames, LineItemTitlesDescribeTheirTrades)
{
    securitytest::Book book;
    using Trade = securitytest::Trade;
    const auto buy = book.trade(book.acme, Trade{ORVCAccountingBaseTypeBuy, 1, "10", "12.5"});
    const auto single = book.trade(book.acme, Trade{ORVCAccountingBaseTypeBuy, 2, "1", "12.5"});
    const auto bond = book.trade(book.bond, Trade{ORVCAccountingBaseTypeBuy, 3, "2", "980"});
    const auto option = book.trade(book.option, Trade{ORVCAccountingBaseTypeBuyToOpen, 4, "3", "1.25"});
    const auto dividend = book.trade(nullptr, Trade{ORVCAccountingBaseTypeDividend, 5, nullptr, nullptr, nullptr, "10", 1});
    const auto transferred = book.trade(book.acme, Trade{ORVCAccountingBaseTypeDividend, 6, nullptr, nullptr, nullptr, "25", 2});
    const auto split = book.trade(book.acme, Trade{ORVCAccountingBaseTypeSplitShares, 7, "5"});
    // The cash side of a purchase, and a trade whose lines carry no security data at all.
    const auto cash = buy->transaction()->insertNewLineItem();
    cash->setAccount(book.checking);
    const auto bare =
        book.book(book.checking, {book.savings}, {"5"}, registertest::day(8), QStringLiteral("Bare"), book.type(ORVCAccountingBaseTypeBuy));
    const auto deposit = book.book(book.checking, book.salary, "100", registertest::day(9), QStringLiteral("Pay day"));
    const QString symbol = book.acme->displayNameShort();

    const struct {
        ORVCAccountingLineItemRef lineItem;
        QString expected;
    } cases[] = {
        // The dollar's share formatter writes two decimals; the quantity always takes the plural.
        {buy, QStringLiteral("10.00 shares %1 @ 12.50 per share").arg(symbol)},
        {single, QStringLiteral("1.00 shares %1 @ 12.50 per share").arg(symbol)},
        {dividend, QStringLiteral("Income from unspecified security")},
        {transferred, QStringLiteral("Transferred $25.00 from %1").arg(symbol)},
        {split, QStringLiteral("5.00 shares %1").arg(symbol)},
        {cash, QStringLiteral("Source: Brokerage")},
        {bare, QStringLiteral("Source: Unknown")},
        {deposit, QStringLiteral("Pay day")},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.lineItem);
        const QString title = displayTitle(*c.lineItem).value_or(QStringLiteral("<none>"));
        EXPECT_EQ(title, c.expected) << title.toStdString() << " instead of " << c.expected.toStdString();
    }
    const QString bondTitle = displayTitle(*bond).value_or(QString());
    EXPECT_TRUE(bondTitle.contains(QStringLiteral(" bonds ")) && bondTitle.endsWith(QStringLiteral(" per bond")))
        << bondTitle.toStdString();
    const QString optionTitle = displayTitle(*option).value_or(QString());
    EXPECT_TRUE(optionTitle.contains(QStringLiteral(" contracts ")) && optionTitle.endsWith(QStringLiteral(" per contract")))
        << optionTitle.toStdString();
    EXPECT_TRUE(displayTitleKeyPaths().contains(QStringLiteral("securityLineItem.shares")));
}
