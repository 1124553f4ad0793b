#include "lib/Accounting/Core/Model/Registers/RegisterTestSupport.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTagsAndStatements.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingStatement.h"

using namespace registertest;

namespace {

struct StatementFixture : ::testing::Test {
    Book book;
    ORVCAccountingStatementRef statement(const ORVCAccountingAccountBaseRef& account, const std::optional<const char*>& beginning,
                                         const std::optional<const char*>& ending, const QList<const char*>& reconciled)
    {
        orv::Error error;
        auto made = insertNewStatementWithStartDate(*account, day(1), day(30), QString(), &error);
        EXPECT_TRUE(made) << error.debugDescription().toStdString();
        if (!made)
            return nullptr;
        EXPECT_TRUE(made->setBeginningBalance(beginning ? std::optional(dec(*beginning)) : std::nullopt, &error));
        EXPECT_TRUE(made->setEndingBalance(ending ? std::optional(dec(*ending)) : std::nullopt, &error));
        int n = 2;
        for (const char* amount : reconciled) {
            const auto item = registertest::book(book, account, day(n++), amount);
            EXPECT_TRUE(item->setStatement(made, &error)) << error.debugDescription().toStdString();
        }
        return made;
    }
};

} // namespace

TEST_F(StatementFixture, FiguresAndTheBalancedTest)
{
    struct Case {
        const char* name;
        std::optional<const char*> beginning;
        std::optional<const char*> ending;
        QList<const char*> reconciled;
        const char* deposits;
        const char* withdrawals;
        const char* total;
        const char* inStatement;
        const char* difference;
        bool balanced;
    };
    const QList<Case> cases{
        {"balances and items agree", "100.00", "150.00", {"80.00", "-30.00"}, "80", "-30", "50", "50", "0", true},
        {"items short of the balances", "100", "150", {"80", "-40"}, "80", "-40", "50", "40", "10", false},
        {"no ending balance", "100", std::nullopt, {"5"}, "5", "0", "0", "5", "0", true},
        {"no balances and no items", std::nullopt, std::nullopt, {}, "0", "0", "0", "0", "0", false},
        {"equal balances, no items", "20", "20", {}, "0", "0", "0", "0", "0", true},
    };
    book.perform([&] {
        for (const Case& c : cases) {
            const auto made = statement(book.a.checking, c.beginning, c.ending, c.reconciled);
            ASSERT_TRUE(made);
            EXPECT_EQ(made->deposits(), dec(c.deposits)) << c.name;
            EXPECT_EQ(made->withdrawals(), dec(c.withdrawals)) << c.name;
            EXPECT_EQ(made->total(), dec(c.total)) << c.name;
            EXPECT_EQ(made->totalInStatement(), dec(c.inStatement)) << c.name;
            EXPECT_EQ(made->difference(), dec(c.difference)) << c.name;
            EXPECT_EQ(made->balanced(), c.balanced) << c.name;
            EXPECT_EQ(made->valueForKey(QStringLiteral("balanced")).toBool(), c.balanced) << c.name;
        }
    });
}

TEST_F(StatementFixture, DifferenceIsRoundedByTheAccountCurrency)
{
    book.perform([&] {
        orv::Error error;
        const auto dinar = ORVCAccountingCurrency::insertNewCurrency(QStringLiteral("BHD"), QStringLiteral("Dinar"), false,
                                                                     QStringLiteral("BD"), QString(), book.moc(), &error);
        ASSERT_TRUE(dinar) << error.debugDescription().toStdString();
        const auto account = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassChecking, nullptr, QStringLiteral("Manama"),
                                                                                false, dinar, QString(), book.moc(), &error);
        ASSERT_TRUE(account) << error.debugDescription().toStdString();
        const auto made = statement(account, "1.0001", "2.23456", {"1.2"});
        ASSERT_TRUE(made);
        EXPECT_EQ(made->total(), dec("1.23446")) << "the total is a plain difference";
        EXPECT_EQ(made->difference(), dec("0.034")) << "1.234 rounded to three places, less 1.200";
    });
}

TEST_F(StatementFixture, StampsDatesAndLookups)
{
    book.perform([&] {
        const auto made = statement(book.a.checking, "1", "2", {});
        ASSERT_TRUE(made);
        EXPECT_FALSE(made->uniqueID().isEmpty());
        EXPECT_TRUE(made->creationTime());
        EXPECT_EQ(made->modificationDate(), made->creationTime().has_value() ? made->modificationDate() : std::nullopt);
        EXPECT_EQ(made->account(), book.a.checking);
        EXPECT_EQ(statementForID(*book.context, made->uniqueID()), made);
        EXPECT_FALSE(statementForID(*book.context, QString()));

        orv::Error error;
        ASSERT_TRUE(made->floorModifiedDateTo(orv::Date(100.0)));
        EXPECT_TRUE(made->setStartDate(made->startDate(), &error));
        EXPECT_EQ(made->modificationDate(), orv::Date(100.0)) << "the same start date stamps nothing";
        EXPECT_TRUE(made->setStartDate(day(2), &error));
        EXPECT_GT(*made->modificationDate(), orv::Date(100.0));
        EXPECT_FALSE(made->floorModifiedDateTo(std::nullopt));

        EXPECT_FALSE(made->dateRangeString().isEmpty());
        EXPECT_TRUE(made->setEndDate(std::nullopt, &error));
        EXPECT_TRUE(made->dateRangeString().isEmpty());
    });
}

TEST_F(StatementFixture, ReconciledLineItemsInRegisterOrder)
{
    book.perform([&] {
        orv::Error error;
        auto made = insertNewStatementWithStartDate(*book.a.checking, day(1), day(30), QString(), &error);
        ASSERT_TRUE(made);
        const auto late = registertest::book(book, book.a.checking, day(9), "3");
        const auto early = registertest::book(book, book.a.checking, day(4), "1");
        const auto middle = registertest::book(book, book.a.checking, day(6), "2");
        for (const auto& item : {late, early, middle})
            ASSERT_TRUE(item->setStatement(made, &error));
        EXPECT_EQ(made->orderedReconciledLineItems(), (QList<ORVCAccountingLineItemRef>{early, middle, late}));
    });
}
