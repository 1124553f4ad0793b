/*
 * Turns rows of text cells into transactions and checks how column codes decide the meaning of
 * each cell. Codes are matched to cells by position, and a code can set a field, fix the sign of
 * an amount or skip the cell. The operation is started directly on the test's thread, so its
 * transactions can be read as soon as start() returns. Source ids come from a generator, which a
 * document keeps so that ids stay distinct from one build to the next.
 */
#include "BankServices/Tabular/ORVCBuildTabularDataTransactionsOperation.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// The generator may be left null; built transactions still get a source id then. Format 2 is the
// default and reads 03/05/2021 as 5 March.
QList<ORVCTabularDataTransaction> buildTabular(const ORVCTabularRows& rows, const QList<int>& codes, int format = 2,
                                               const ORVCTabularDataUniqueIDGeneratorRef& generator = {})
{
    auto operation = std::make_shared<ORVCBuildTabularDataTransactionsOperation>(rows, codes, format, generator);
    operation->start();
    return operation->transactions();
}

TEST(TabularBuilderTest, DatePayeeAndGroupedAmount)
{
    const auto built = buildTabular({{QStringLiteral("03/05/2021"), QStringLiteral("Corner Shop"), QStringLiteral("1,234.50")}},
                                    {ORVCTabularColumnDate, ORVCTabularColumnPayee, ORVCTabularColumnAmount});
    ASSERT_EQ(built.size(), 1);
    ASSERT_TRUE(built[0].date().has_value());
    // Converted to local time before the day is taken, because the same moment can fall on a
    // neighbouring day in UTC.
    EXPECT_EQ(built[0].date()->toQDateTime().toLocalTime().date(), QDate(2021, 3, 5)) << "month-day-year was chosen";
    EXPECT_EQ(built[0].payee(), QStringLiteral("Corner Shop"));
    // The comma in 1,234.50 is taken as a grouping mark and dropped, not read as a decimal
    // separator.
    EXPECT_EQ(built[0].amount(), orv::Decimal::fromString(u"1234.50"));
    EXPECT_FALSE(built[0].sourceId().isEmpty());
}

// One row of cells with the code for each position. Some cases have two amount columns to test
// which of them counts.
struct TabularRoleCase {
    QStringList cells;
    QList<int> codes;
    const char16_t* expected; // the amount's text
};

void PrintTo(const TabularRoleCase& role, std::ostream* out)
{
    *out << role.cells.join(u',').toStdString();
}

class TabularRoleTest : public ::testing::TestWithParam<TabularRoleCase> {};

// A withdrawal comes out negative and a deposit positive whatever sign the cell has: -25.00 stays
// -25.00 as a withdrawal and becomes 25.00 as a deposit. The flipping code negates what is there,
// and a plain amount is kept.
TEST_P(TabularRoleTest, AmountRolesGiveTheirSign)
{
    const auto built = buildTabular({GetParam().cells}, GetParam().codes);
    ASSERT_EQ(built.size(), 1);
    ASSERT_TRUE(built[0].amount().has_value());
    EXPECT_EQ(*built[0].amount(), orv::Decimal::fromString(GetParam().expected)) << GetParam().cells.join(u',').toStdString();
}

// In the two-column cases an empty withdrawal is passed over, so the deposit gives 10. With 5 and
// 10 both filled, the withdrawal in the earlier column decides and the deposit does not overwrite
// it. Text that is no number gives 0.
INSTANTIATE_TEST_SUITE_P(
    Roles, TabularRoleTest,
    ::testing::Values(
        TabularRoleCase{{QStringLiteral("25.00")}, {ORVCTabularColumnWithdrawal}, u"-25.00"},
        TabularRoleCase{{QStringLiteral("-25.00")}, {ORVCTabularColumnWithdrawal}, u"-25.00"},
        TabularRoleCase{{QStringLiteral("-25.00")}, {ORVCTabularColumnDeposit}, u"25.00"},
        TabularRoleCase{{QStringLiteral("25.00")}, {ORVCTabularColumnDeposit}, u"25.00"},
        TabularRoleCase{{QStringLiteral("-7")}, {ORVCTabularColumnAmountByFlippingValue}, u"7"},
        TabularRoleCase{{QStringLiteral("7")}, {ORVCTabularColumnAmountByFlippingValue}, u"-7"},
        TabularRoleCase{{QStringLiteral("-3.10")}, {ORVCTabularColumnAmount}, u"-3.10"},
        TabularRoleCase{{QStringLiteral(""), QStringLiteral("10")}, {ORVCTabularColumnWithdrawal, ORVCTabularColumnDeposit}, u"10"},
        TabularRoleCase{{QStringLiteral("5"), QStringLiteral("10")}, {ORVCTabularColumnWithdrawal, ORVCTabularColumnDeposit}, u"-5"},
        TabularRoleCase{{QStringLiteral("abc")}, {ORVCTabularColumnAmount}, u"0"}));

TEST(TabularBuilderTest, TextRolesAndCellsWithoutRole)
{
    // The row has five cells and four codes. The fourth cell is skipped by its code and the fifth
    // because it has none, so rows longer than the code list are allowed.
    const auto built =
        buildTabular({{QStringLiteral("Food"), QStringLiteral("lunch"), QStringLiteral("101"), QStringLiteral("ignored"),
                       QStringLiteral("beyond the codes")}},
                     {ORVCTabularColumnCategory, ORVCTabularColumnNote, ORVCTabularColumnNumber, ORVCTabularColumnDontImport});
    ASSERT_EQ(built.size(), 1);
    EXPECT_EQ(built[0].categoryName(), QStringLiteral("Food"));
    EXPECT_EQ(built[0].memo(), QStringLiteral("lunch"));
    EXPECT_EQ(built[0].number(), QStringLiteral("101"));
    EXPECT_TRUE(built[0].payee().isEmpty());
    // Fields without a column stay unset. That differs from an unreadable amount cell, which gives
    // a value of 0.
    EXPECT_FALSE(built[0].date().has_value());
    EXPECT_FALSE(built[0].amount().has_value());
}

TEST(TabularBuilderTest, SourceIdsAreUniqueAndDescribePayeeAndMemo)
{
    const QList<int> codes{ORVCTabularColumnPayee, ORVCTabularColumnNote, ORVCTabularColumnAmount};
    const QStringList row{QStringLiteral("Shop"), QStringLiteral("milk"), QStringLiteral("2")};
    // The first two rows are identical, so the second one needs an id that its cells alone would
    // not give.
    const auto built = buildTabular({row, row, {QString(), QStringLiteral("milk"), QStringLiteral("2")}}, codes);
    ASSERT_EQ(built.size(), 3);
    EXPECT_NE(built[0].sourceId(), built[1].sourceId());
    // Payee and memo are joined with one space. In the third row the payee is empty and the space
    // goes too, so the text is not "2 milk".
    EXPECT_EQ(built[0].sourceId(), QStringLiteral("2Shop milk"));
    EXPECT_EQ(built[2].sourceId(), QStringLiteral("2milk")) << "a memo alone is the description";

    // The document's generator is kept, so a second build gives new ids for the same rows.
    ORVCTabularDataDocument document;
    document.setRows({row});
    document.setColumnCodes(codes);
    // Both builds get the same generator, which remembers the ids it gave out. With a new
    // generator each time, equal rows would start from the same id again.
    const auto first = buildTabular(document.rows(), document.columnCodes(), 2, document.uniqueIDGenerator());
    const auto second = buildTabular(document.rows(), document.columnCodes(), 2, document.uniqueIDGenerator());
    EXPECT_NE(first[0].sourceId(), second[0].sourceId());
}

TEST(TabularBuilderTest, CancelledBeforeTheFirstRowBuildsNothing)
{
    auto operation = std::make_shared<ORVCBuildTabularDataTransactionsOperation>(ORVCTabularRows{{QStringLiteral("1")}},
                                                                                 QList<int>{ORVCTabularColumnAmount}, 2, nullptr);
    // Cancelled before start(), so the operation meets the flag before it handles its one row.
    operation->cancel();
    operation->start();
    EXPECT_TRUE(operation->transactions().isEmpty());
    orv::Error error;
    // This getter returns no value after a cancel, so a caller can tell a cancelled build from one
    // that had no rows; the plain list above is empty in both cases.
    EXPECT_FALSE(operation->tabularDataTransactions(&error).has_value());
}

TEST(TabularDocumentTest, DateStringsAreTheDateColumnsRowByRow)
{
    ORVCTabularDataDocument document;
    document.setRows({{QStringLiteral("1/2/20"), QStringLiteral("x"), QStringLiteral("3/4/20")},
                      {QStringLiteral("5/6/20"), QStringLiteral("y"), QStringLiteral("7/8/20")}});
    document.setColumnCodes({ORVCTabularColumnDate, ORVCTabularColumnPayee, ORVCTabularColumnDate});
    // The two date columns are read across a row before moving down: 1/2/20 and 3/4/20 come first,
    // then 5/6/20 and 7/8/20. The payee column between them is left out.
    EXPECT_EQ(document.dateStrings(),
              (QStringList{QStringLiteral("1/2/20"), QStringLiteral("3/4/20"), QStringLiteral("5/6/20"), QStringLiteral("7/8/20")}));
    // Asking twice gives the same generator, which the distinct ids over repeated builds depend
    // on.
    EXPECT_EQ(document.uniqueIDGenerator(), document.uniqueIDGenerator());
}

} // namespace
