// The investment summary's rows: a security row's change, activity and share units, the texts the
// layout reads, the rows' identity for the layout, and the sort of rows and groups by name (the
// user's locale, ignoring case), by amount, absent values first, ties kept in order.
#include "Investments/Presenters/ORVInvestmentSummaryReportRows.h"

#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"

#include <gtest/gtest.h>

namespace {

using Summary = ORVInvestmentSummaryReportSecuritySummary;
using Group = ORVInvestmentSummaryReportROIContainer;

// Amounts are written as text, so a value such as 0.748571 reaches a row without first being a
// double.
orv::Decimal d(const char* text)
{
    return orv::Decimal::fromString(QString::fromLatin1(text));
}

// The identifier comes from the name: "Acme" gets "Acme-id". Two calls with one name therefore
// give separate objects with equal identifiers, which the identity test relies on, while the
// symbol "SYM" is the same for all rows and can't tell them apart.
Summary::Ref summary(const char* name, qint64 type = ORVCAccountingSecurity::StockType)
{
    return std::make_shared<Summary>(QString::fromLatin1(name), QStringLiteral("SYM"), QString::fromLatin1(name) + QStringLiteral("-id"),
                                     type, ORVCAccountingSecurity::GrowthRisk);
}

// Reduces sorted rows to their names, so that a whole order can be compared in one expectation.
QStringList names(const QList<Summary::Ref>& rows)
{
    QStringList list;
    for (const auto& row : rows)
        list << row->name();
    return list;
}

} // namespace

TEST(InvestmentSummaryRows, ChangeActivityAndUnits)
{
    const auto row = summary("Acme");
    EXPECT_FALSE(row->hasActivity()) << "zero open and close shares, nothing else";
    // With no value set the change is a zero, not an absent value.
    EXPECT_EQ(row->changeValue().toString(), QStringLiteral("0"));
    row->setOpenValue(d("150"));
    row->setInAmount(d("200"));
    row->setOutAmount(d("400"));
    row->setCloseValue(d("200"));
    // 200 + 400 − 150 − 200 = 250. The four parts are set out of order on purpose of the sum
    // alone: the change is read only once all are in place.
    EXPECT_EQ(row->changeValue().toString(), QStringLiteral("250")) << "close + out − open − in";
    EXPECT_TRUE(row->hasActivity());
    row->setOutAmount(std::nullopt);
    // Without the out amount the sum is 200 − 150 − 200 = −150. The absent part counts as nothing
    // and does not make the whole change absent.
    EXPECT_EQ(row->changeValue().toString(), QStringLiteral("-150")) << "an absent part is left out";

    struct Units {
        qint64 type;
        const char* units;
    };
    // Stocks and mutual funds share one text, so both are listed to show that the choice goes by
    // type and that two types may lead to the same units.
    for (const Units& u : {Units{ORVCAccountingSecurity::StockOptionType, "CTS."}, Units{ORVCAccountingSecurity::BondType, "BNDS"},
                           Units{ORVCAccountingSecurity::StockType, "SHS."}, Units{ORVCAccountingSecurity::MutualFundType, "SHS."}}) {
        const auto typed = summary("X", u.type);
        EXPECT_EQ(typed->unitsDescription(), QString::fromLatin1(u.units));
        typed->setCloseShares(d("7.5"));
        // The text is read by key, the way the layout reads it: the count, one space, then the
        // units, such as "7.5 SHS.". The in shares were never set, so their text must be empty and
        // not the bare units.
        EXPECT_EQ(typed->valueForKey(QStringLiteral("closeSharesDescription")).toString(),
                  QStringLiteral("7.5 ") + QString::fromLatin1(u.units));
        EXPECT_EQ(typed->valueForKey(QStringLiteral("inSharesDescription")).toString(), QString()) << "no count, no text";
    }
    // The change is worked out from other values, so it must name them as its sources; otherwise a
    // reader of changeValue would not learn that a new closeValue has altered it.
    EXPECT_TRUE(row->keyPathsForValuesAffectingValueForKey(QStringLiteral("changeValue")).contains(QStringLiteral("closeValue")));
}

TEST(InvestmentSummaryRows, TextsAndIdentity)
{
    const auto row = summary("Acme");
    // 0.748571 is a fraction: times 100 it is 74.8571, which shows as 74.9% with one decimal.
    row->setRoi(d("0.748571"));
    EXPECT_EQ(row->valueForKey(QStringLiteral("roiText")).toString(), QStringLiteral("74.9%"));
    EXPECT_EQ(row->valueForKey(QStringLiteral("irrText")).toString(), QString()) << "absent: empty";
    // A second object with the same identifier must match, so a layout can recognise a row after
    // the rows were built anew. "Brio" has the same symbol and type but another identifier, and
    // must not match.
    const auto sameSecurity = summary("Acme");
    EXPECT_TRUE(row->isEquivalentForLayoutToRepresentedObject(orv::variantFromObject(sameSecurity)));
    EXPECT_FALSE(row->isEquivalentForLayoutToRepresentedObject(orv::variantFromObject(summary("Brio"))));

    const auto group = std::make_shared<Group>(QStringLiteral("Stock"), QStringLiteral("TYPE 1"), Group::TypeContainer);
    // The triangle depends on two things: a group without rows shows none, a closed group with
    // rows shows the right-pointing one, and an open group the one pointing down.
    EXPECT_FALSE(group->hasChildren());
    EXPECT_EQ(group->valueForKey(QStringLiteral("disclosureText")).toString(), QString());
    group->setSecuritySummaries({row});
    EXPECT_TRUE(group->hasChildren());
    EXPECT_EQ(group->valueForKey(QStringLiteral("disclosureText")).toString(), QStringLiteral("▶"));
    group->setShowChildren(true);
    EXPECT_EQ(group->valueForKey(QStringLiteral("disclosureText")).toString(), QStringLiteral("▼"));
    const auto again = std::make_shared<Group>(QStringLiteral("Stock"), QStringLiteral("TYPE 1"), Group::TypeContainer);
    // The empty identifier is the point here: the group is compared with itself below and still
    // must not match.
    const auto cash = std::make_shared<Group>(QStringLiteral("Cash"), QString(), Group::AccountContainer);
    EXPECT_TRUE(group->isEquivalentForLayoutToRepresentedObject(orv::variantFromObject(again)));
    EXPECT_FALSE(cash->isEquivalentForLayoutToRepresentedObject(orv::variantFromObject(cash))) << "no identifier matches nothing";

    const orv::Date start = orv::Date::fromSecondsSince1970(1e9);
    const orv::Date end = orv::Date::fromSecondsSince1970(1e9 + 86400);
    // A bar is identified by its start and end. The second bar has the same day (86400 seconds)
    // but other amounts and matches; the third has the same amounts but ends where it starts, and
    // does not.
    const auto bar = std::make_shared<ORVInvestmentSummaryAccountValueReportTimelineItem>(start, end, d("1"), d("0"), d("2"), d("0"));
    const auto sameBar = std::make_shared<ORVInvestmentSummaryAccountValueReportTimelineItem>(start, end, d("9"), d("0"), d("9"), d("0"));
    const auto otherBar =
        std::make_shared<ORVInvestmentSummaryAccountValueReportTimelineItem>(start, start, d("1"), d("0"), d("2"), d("0"));
    EXPECT_TRUE(bar->isEquivalentForLayoutToRepresentedObject(orv::variantFromObject(sameBar)));
    EXPECT_FALSE(bar->isEquivalentForLayoutToRepresentedObject(orv::variantFromObject(otherBar)));
}

TEST(InvestmentSummaryRows, SortsByNameAmountAndAbsentFirst)
{
    // The names mix cases deliberately: by plain character codes "apple" would come after "Zeta",
    // while a sort that ignores case puts it first.
    const auto zeta = summary("Zeta");
    const auto apple = summary("apple");
    const auto mango = summary("Mango");
    zeta->setInAmount(d("10"));
    // 9.5 and 10 tell a numeric sort from a sort of texts, where "10" would come before "9.5".
    // "apple" gets no in amount and stands for the absent value.
    mango->setInAmount(d("9.5"));
    const QList<Summary::Ref> rows = {zeta, apple, mango};
    using ORVInvestmentSummaryReportSort::sorted;
    struct Case {
        ORVInvestmentSummaryReportSort::Descriptors descriptors;
        QStringList order;
    };
    // Ascending by in amount gives absent, 9.5, 10, so apple, Mango, Zeta. Descending turns the
    // whole order round, so the absent value goes last: 10, 9.5, absent.
    for (const Case& c : {
             Case{{{QStringLiteral("name"), true}}, {"apple", "Mango", "Zeta"}},
             Case{{{QStringLiteral("name"), false}}, {"Zeta", "Mango", "apple"}},
             Case{{{QStringLiteral("inAmount"), true}}, {"apple", "Mango", "Zeta"}},
             Case{{{QStringLiteral("inAmount"), false}}, {"Zeta", "Mango", "apple"}},
             // Equal change values (all zero but one): the name breaks the tie.
             Case{{{QStringLiteral("closeValue"), true}, {QStringLiteral("name"), false}}, {"Zeta", "Mango", "apple"}},
         }) {
        EXPECT_EQ(names(sorted(rows, c.descriptors)), c.order) << c.descriptors.first().key.toStdString();
    }
    // A stable sort: equal keys keep their order.
    EXPECT_EQ(names(sorted(rows, {{QStringLiteral("closeValue"), true}})), (QStringList{"Zeta", "apple", "Mango"}));
}
