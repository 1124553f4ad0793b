// The check of a statement's ledger balance against the account's balance at the statement's
// date: the account's balance at the end of that day (every line item dated before the next day
// begins), a difference reported with both figures in the account's currency format, agreement
// reported as nothing.
#include "lib/Accounting/Import/ImportTestSupport.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Import/ORVCAccountingImportBalanceCheck.h"

using namespace importtest;

namespace {

TEST(ImportBalanceCheck, TheAccountsBalanceAtTheEndOfTheStatementsDay)
{
    ImportBook book;
    book.perform([&] {
        book.cashTransaction(book.cash(), 2, 5, "-300");
        book.cashTransaction(book.cash(), 2, 6, "-150");
        book.cashTransaction(book.cash(), 1, 9, "25.50");
        ORVCAccountingContext& context = *book.context;
        struct Case {
            const char* when;
            std::optional<orv::Date> date;
            const char* balance;
        };
        for (const Case& entry : {Case{"before the first", noonOfDay(4), "0"},
                                  Case{"the first day, early", noonOfDay(5).addingTimeInterval(-11 * 3600), "-300"},
                                  Case{"the second day", noonOfDay(6), "-450"}, Case{"between", noonOfDay(8), "-450"},
                                  Case{"no date: every line item", std::nullopt, "-424.5"}}) {
            EXPECT_EQ(orvcImportAccountBalanceAtEndOfDay(context, *book.cash(), entry.date), dec(entry.balance)) << entry.when;
        }
    });
}

TEST(ImportBalanceCheck, ADifferenceIsReportedWithBothFiguresAndAgreementIsNot)
{
    ImportBook book;
    book.perform([&] {
        book.cashTransaction(book.cash(), 2, 5, "-300");
        book.cashTransaction(book.cash(), 2, 6, "-200");
        book.cashTransaction(book.cash(), 1, 20, "1000");
        ORVCAccountingContext& context = *book.context;
        EXPECT_FALSE(orvcImportBalanceDifference(context, *book.cash(), dec("-500"), noonOfDay(6)));
        EXPECT_FALSE(orvcImportBalanceDifference(context, *book.cash(), dec("-500.00"), noonOfDay(7))) << "12.5 and 12.50 agree";
        const std::optional<ORVCAccountingImportBalanceDifference> difference =
            orvcImportBalanceDifference(context, *book.cash(), dec("200.29"), noonOfDay(6));
        ASSERT_TRUE(difference);
        EXPECT_EQ(difference->accountID, book.cash()->uniqueId());
        EXPECT_EQ(difference->accountName, book.cash()->name());
        EXPECT_EQ(difference->date, std::optional(noonOfDay(6)));
        EXPECT_EQ(difference->statementBalance, dec("200.29"));
        EXPECT_EQ(difference->accountBalance, dec("-500"));
        EXPECT_TRUE(difference->statementBalanceText.contains(QStringLiteral("200.29"))) << difference->statementBalanceText.toStdString();
        EXPECT_TRUE(difference->accountBalanceText.contains(QStringLiteral("500.00"))) << difference->accountBalanceText.toStdString();
        EXPECT_TRUE(difference->accountBalanceText.contains(QLatin1Char('-'))) << difference->accountBalanceText.toStdString();
        // Without a date the balance after every line item is compared.
        EXPECT_FALSE(orvcImportBalanceDifference(context, *book.cash(), dec("500"), std::nullopt));
    });
}

} // namespace
