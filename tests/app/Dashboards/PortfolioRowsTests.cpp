// The watch list's rows and groups: display names, texts, total and fractional gains, signs,
// group identifiers and ranks, sorting groups by a per-security key, the price notice and layout
// row identity.
#include "Dashboards/Presenters/ORVPortfolioRows.h"

#include "platform/NotificationCenter.h"

#include <gtest/gtest.h>

namespace {

using Amount = std::optional<orv::Decimal>;

// A null pointer stands for a missing amount, so the tables can tell nullptr from "0", a
// distinction the gain rules depend on.
Amount amount(const char* text)
{
    return text ? Amount(orv::Decimal::fromString(QString::fromLatin1(text))) : std::nullopt;
}

// Gives a missing amount a text of its own, so optional results can be compared and printed in
// failure messages without a null check.
QString shown(const Amount& value)
{
    return value ? value->toString() : QStringLiteral("none");
}

TEST(PortfolioRowsTests, SecurityRowDisplayNameAndHistoricalPrice)
{
    // A single space joins the two parts, and an empty part must leave no stray space behind.
    const struct {
        const char* symbol;
        const char* name;
        const char* displayName;
    } cases[] = {{"XYZ", "Example Fund", "XYZ Example Fund"}, {"", "Example Fund", "Example Fund"}, {"XYZ", "", "XYZ"}};
    for (const auto& entry : cases) {
        ORVPortfolioSecuritySummary row;
        row.symbol = QString::fromLatin1(entry.symbol);
        row.name = QString::fromLatin1(entry.name);
        // Read by key and not by a getter, so the key's name is checked along with the text.
        EXPECT_EQ(row.valueForKey(QStringLiteral("displayName")).toString(), QString::fromLatin1(entry.displayName)) << entry.displayName;
    }
    ORVPortfolioSecuritySummary row;
    EXPECT_EQ(row.valueForKey(QStringLiteral("historicalPriceString")).toString(), QStringLiteral("no price"));
    row.historicalPrice = amount("9850");
    EXPECT_NE(row.historicalPriceString(), QStringLiteral("no price"));
    // Looks for the last three digits alone, because the separator after the 9 depends on the
    // locale: "9,850.00" and "9.850,00" both pass.
    EXPECT_TRUE(row.historicalPriceString().contains(QLatin1String("850")));
}

TEST(PortfolioRowsTests, GainsOfRowsAndGroups)
{
    // A missing gain counts as zero in the total, and the fraction is total over cost basis: 10
    // and -4 give 6, and 6 / 200 is 0.03. On a basis of zero, rows and accounts give 0 but the
    // composited group gives none. A missing basis gives none for all three.
    const struct {
        const char* shortGain;
        const char* longGain;
        const char* costBasis;
        const char* total;
        const char* rowFraction;
        const char* groupFraction;
    } cases[] = {
        {"10", nullptr, "100", "10", "0.1", "0.1"},       {nullptr, nullptr, "100", "0", "0", "0"},
        {"10", "-4", "200", "6", "0.03", "0.03"},         {"10", nullptr, "0", "10", "0", nullptr},
        {"10", nullptr, nullptr, "10", nullptr, nullptr},
    };
    for (const auto& entry : cases) {
        ORVPortfolioSecuritySummary row;
        ORVPortfolioAccountContainerItem account;
        ORVPortfolioCompositedSecurityContainer group;
        // The three types take the same inputs, so one table entry checks them together. Accounts
        // follow the row's fraction; the composited group has its own column.
        row.shortGain = account.shortGain = group.shortGain = amount(entry.shortGain);
        row.longGain = account.longGain = group.longGain = amount(entry.longGain);
        row.costBasis = account.costBasis = group.costBasis = amount(entry.costBasis);
        const QString label =
            QStringLiteral("%1/%2/%3").arg(shown(amount(entry.shortGain)), shown(amount(entry.longGain)), shown(amount(entry.costBasis)));
        // The total is dereferenced without a check, so a table entry must not have nullptr in
        // that column.
        EXPECT_EQ(row.totalGain(), *amount(entry.total)) << label.toStdString();
        EXPECT_EQ(account.totalGain(), *amount(entry.total)) << label.toStdString();
        EXPECT_EQ(group.totalGain(), *amount(entry.total)) << label.toStdString();
        EXPECT_EQ(shown(row.fractionalGain()), shown(amount(entry.rowFraction))) << label.toStdString();
        EXPECT_EQ(shown(account.fractionalGain()), shown(amount(entry.rowFraction))) << label.toStdString();
        EXPECT_EQ(shown(group.fractionalGain()), shown(amount(entry.groupFraction))) << label.toStdString();
        // Both flags follow the total and not the single gains, so a total of 0 gives false for
        // both.
        EXPECT_EQ(row.valueForKey(QStringLiteral("isGain")).toBool(), amount(entry.total)->sign() > 0);
        EXPECT_EQ(row.valueForKey(QStringLiteral("hasNonZeroGain")).toBool(), !amount(entry.total)->isZero());
    }
}

TEST(PortfolioRowsTests, SignsOfChangeAndRate)
{
    // One value feeds both the rate and the price change. A missing value behaves like zero, and
    // -0.05 is non-zero without being positive.
    const struct {
        const char* value;
        bool positive;
        bool nonZero;
    } cases[] = {{nullptr, false, false}, {"0", false, false}, {"0.05", true, true}, {"-0.05", false, true}};
    for (const auto& entry : cases) {
        ORVPortfolioSecuritySummary row;
        row.irr = amount(entry.value);
        row.priceChange = amount(entry.value);
        EXPECT_EQ(row.valueForKey(QStringLiteral("irrIsPositive")).toBool(), entry.positive) << shown(amount(entry.value)).toStdString();
        EXPECT_EQ(row.valueForKey(QStringLiteral("changeIsPositive")).toBool(), entry.positive);
        EXPECT_EQ(row.valueForKey(QStringLiteral("hasNonZeroChange")).toBool(), entry.nonZero);
    }
}

TEST(PortfolioRowsTests, GroupIdentifiersAndRanks)
{
    // The identifier puts the risk type before the security type, so risk 3 with type 0 is "3 0".
    // The space keeps pairs apart: risk 1 with type 10 and risk 11 with type 0 would both read
    // "110" without it. The rank follows the security type here; types 0, 6, 7 and 42 share 20,
    // and risk 2 or 3 does not change that.
    const struct {
        qint64 type;
        qint64 risk;
        const char* identifier;
        quint64 priority;
    } cases[] = {{10, 0, "0 10", 5}, {0, 3, "3 0", 20}, {3, 0, "0 3", 8},   {0, 2, "2 0", 20},  {1, 0, "0 1", 0},
                 {2, 0, "0 2", 10},  {4, 0, "0 4", 6},  {5, 0, "0 5", 16},  {6, 0, "0 6", 20},  {7, 0, "0 7", 20},
                 {8, 0, "0 8", 12},  {9, 0, "0 9", 14}, {11, 0, "0 11", 4}, {42, 0, "0 42", 20}};
    for (const auto& entry : cases) {
        ORVPortfolioCompositedSecurityContainer group;
        group.securityType = entry.type;
        group.securityRiskType = entry.risk;
        EXPECT_EQ(group.identifier(), QString::fromLatin1(entry.identifier));
        EXPECT_EQ(group.defaultSortPriority(), entry.priority) << entry.identifier;
    }
}

TEST(PortfolioRowsTests, GroupsSortedByAPerSecurityKeyComeByName)
{
    QList<ORVPortfolioAccountContainerItemRef> accounts;
    // Unsorted and in mixed case on purpose: a comparison by character code would put "alpha"
    // last, after "Mid" and "Zeta".
    for (const char* name : {"Zeta", "alpha", "Mid"}) {
        auto group = std::make_shared<ORVPortfolioAccountContainerItem>();
        group->name = QString::fromLatin1(name);
        // Equal values, so the value cannot be what decides the order.
        group->value = amount("1");
        accounts.append(group);
    }
    // These keys belong to a single security and give an account group nothing to compare, so the
    // name has to decide.
    for (const char* key : {"currentPrice", "priceChange", "shares"}) {
        const auto sorted = ORVPortfolioSort::sorted(accounts, {{QString::fromLatin1(key), true}});
        QStringList names;
        for (const auto& group : sorted)
            names.append(group->name);
        EXPECT_EQ(names, (QStringList{QStringLiteral("alpha"), QStringLiteral("Mid"), QStringLiteral("Zeta")})) << key;
    }
}

TEST(PortfolioRowsTests, SortOrderFlipsTheSortedColumnAndKeepsAtMostFiveDescriptors)
{
    ORVPortfolioSort::Descriptors descriptors = {{QStringLiteral("name"), true}};
    // Choosing the column already sorted by reverses it and puts it in front. The list grows to
    // two, and the second descriptor is left unchecked here.
    descriptors = ORVPortfolioSort::toggled(descriptors, QStringLiteral("name"));
    ASSERT_EQ(descriptors.size(), 2);
    EXPECT_EQ(descriptors.first(), (ORVPortfolioSort::Descriptor{QStringLiteral("name"), false}));
    // A newly chosen column starts ascending in front, and the earlier choice moves to second
    // place with its descending order kept.
    descriptors = ORVPortfolioSort::toggled(descriptors, QStringLiteral("value"));
    ASSERT_GE(descriptors.size(), 2) << "the key chosen and the one before it";
    EXPECT_EQ(descriptors.first(), (ORVPortfolioSort::Descriptor{QStringLiteral("value"), true}));
    EXPECT_EQ(descriptors.at(1), (ORVPortfolioSort::Descriptor{QStringLiteral("name"), false}));
    // Six more columns on top of at least two descriptors would make eight or more without a
    // limit, so the bound of five is really put to the test.
    for (const char* key : {"shares", "irr", "costBasis", "totalGain", "priceChange", "currentPrice"}) {
        descriptors = ORVPortfolioSort::toggled(descriptors, QString::fromLatin1(key));
        EXPECT_LE(descriptors.size(), 5) << key;
        // Guards the first() call below, which must not be made on an empty list.
        ASSERT_GE(descriptors.size(), 1) << key;
        EXPECT_EQ(descriptors.first().key, QString::fromLatin1(key));
    }
    // Ties of the first key are broken by the next ones.
    auto a = std::make_shared<ORVPortfolioSecuritySummary>();
    auto b = std::make_shared<ORVPortfolioSecuritySummary>();
    a->name = QStringLiteral("Same");
    b->name = QStringLiteral("Same");
    a->value = amount("5");
    b->value = amount("3");
    // The names tie, so the ascending value decides: 3 comes before 5. `b` is passed second, so a
    // stable sort by name alone would leave `a` in front and fail.
    const auto sorted = ORVPortfolioSort::sorted(QList<ORVPortfolioSecuritySummaryRef>{a, b},
                                                 {{QStringLiteral("name"), true}, {QStringLiteral("value"), true}});
    ASSERT_EQ(sorted.size(), 2);
    EXPECT_EQ(sorted.first(), b);
}

TEST(PortfolioRowsTests, PriceNoticeOnlyWhenTheStoredValueIsReplaced)
{
    orv::NotificationCenter center;
    const auto shared = std::make_shared<ORVPortfolioSecuritySummary>();
    ORVPortfolioSecuritySummary& row = *shared;
    row.notificationCenter = &center;
    int notices = 0;
    int observed = 0;
    // Registered for this row as the sender. The next test passes nullptr instead and still
    // receives the row's notice.
    center.addObserver(ORVPortfolioSecurityPriceDidChangeNotification, &row, [&](const orv::Notification&) { ++notices; });
    class Counter : public orv::KeyValueObserver {
    public:
        // Keeps a reference to the caller's counter, so that variable has to outlive the observer.
        explicit Counter(int& count) : m_count(count) {}
        void observeValueForKeyPath(const QString&, orv::KeyValueCoding*, const orv::KeyValueChange&, void*) override { ++m_count; }

    private:
        int& m_count;
    } counter(observed);
    row.addObserver(&counter, QStringLiteral("currentPrice"));

    row.setCurrentPrice(amount("12.34"));
    EXPECT_EQ(notices, 1);
    // Hands the stored object back, so nothing is replaced and no notice goes out.
    row.setCurrentPrice(row.currentPriceObject());
    EXPECT_EQ(notices, 1);
    // The same figure in a new object does count as a replacement: the test is on the object's
    // identity and not on its value.
    row.setCurrentPrice(amount("12.34"));
    EXPECT_EQ(notices, 2);
    // The quiet setter stores the price and informs key-value observers, but posts no notice.
    row.setCurrentPriceQuietly(amount("13"));
    EXPECT_EQ(notices, 2);
    EXPECT_EQ(shown(row.currentPrice()), QStringLiteral("13"));
    // One change per setter call, four in all, including the call that stored the same object and
    // the quiet one. Notices stand at 2, so the two channels must not be treated as one.
    EXPECT_EQ(observed, 4);
    // `counter` is declared after the row and destroyed before it, so it is removed here to keep
    // the row from holding a pointer to a dead observer.
    row.removeObserver(&counter, QStringLiteral("currentPrice"));
}

TEST(PortfolioRowsTests, TypedPricesAreReadAndNegativeOrEmptyOnesStoreNothing)
{
    orv::NotificationCenter center;
    const auto shared = std::make_shared<ORVPortfolioSecuritySummary>();
    ORVPortfolioSecuritySummary& row = *shared;
    row.notificationCenter = &center;
    int notices = 0;
    int refusals = 0;
    center.addObserver(ORVPortfolioSecurityPriceDidChangeNotification, nullptr, [&](const orv::Notification&) { ++notices; });
    row.refusedTypedPrice = [&] { ++refusals; };
    // Set quietly so that the notice count still starts at zero.
    row.setCurrentPriceQuietly(amount("10"));
    // A string given for the price key is parsed into an amount and then stored with a notice, as
    // the ordinary setter does.
    EXPECT_TRUE(row.setValueForKey(QStringLiteral("12.34"), QStringLiteral("currentPrice")));
    EXPECT_EQ(shown(row.currentPrice()), QStringLiteral("12.34"));
    EXPECT_EQ(notices, 1);
    (void)row.setValueForKey(QStringLiteral("-1"), QStringLiteral("currentPrice"));
    // A negative price is refused: the old one stays and the callback runs, so the user can be
    // told.
    EXPECT_EQ(shown(row.currentPrice()), QStringLiteral("12.34"));
    EXPECT_EQ(refusals, 1);
    (void)row.setValueForKey(QStringLiteral("  "), QStringLiteral("currentPrice"));
    // Blank text also leaves the price alone, but counts as no entry rather than a wrong one: the
    // refusal count stays at 1 and no notice is sent.
    EXPECT_EQ(shown(row.currentPrice()), QStringLiteral("12.34"));
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(refusals, 1);
}

TEST(PortfolioRowsTests, LayoutIdentityFollowsSecurityAccountAndGroupIDs)
{
    auto first = std::make_shared<ORVPortfolioSecuritySummary>();
    auto second = std::make_shared<ORVPortfolioSecuritySummary>();
    // The same security held in two accounts gives two row objects with one id.
    first->securityID = second->securityID = QStringLiteral("xyz");
    auto brokerage = std::make_shared<ORVPortfolioAccountContainerItem>();
    auto euros = std::make_shared<ORVPortfolioAccountContainerItem>();
    brokerage->accountID = QStringLiteral("a");
    euros->accountID = QStringLiteral("b");
    // Adding links both ways: the container can find the row by security id, and the row gets a
    // reference back to its container.
    brokerage->addSecuritySummary(first);
    euros->addSecuritySummary(second);
    // Security rows match by security id alone; being in different accounts does not set them
    // apart.
    EXPECT_TRUE(first->isEquivalentForLayoutToRepresentedObject(orv::variantFromObject(second)));
    // The back reference is weak and has to be locked, so a row and its container do not keep each
    // other alive.
    EXPECT_EQ(first->accountContainer.lock(), brokerage);
    EXPECT_EQ(brokerage->securitySummaryForSecurityID(QStringLiteral("xyz")), first);

    auto sameAccount = std::make_shared<ORVPortfolioAccountContainerItem>();
    sameAccount->accountID = QStringLiteral("a");
    // A separate object with the same account id matches, so rebuilt containers can take the place
    // of the old ones in the layout.
    EXPECT_TRUE(brokerage->isEquivalentForLayoutToRepresentedObject(orv::variantFromObject(sameAccount)));
    EXPECT_FALSE(brokerage->isEquivalentForLayoutToRepresentedObject(orv::variantFromObject(euros)));

    auto type = std::make_shared<ORVPortfolioCompositedSecurityContainer>();
    auto sameType = std::make_shared<ORVPortfolioCompositedSecurityContainer>();
    // Composited groups have no account id; their security type identifies them here, with the
    // risk type left at its default in both.
    type->securityType = sameType->securityType = 10;
    EXPECT_TRUE(type->isEquivalentForLayoutToRepresentedObject(orv::variantFromObject(sameType)));
    // Rows of different kinds must not match, whichever side is asked, so the account and the
    // composited group are compared in both directions.
    EXPECT_FALSE(type->isEquivalentForLayoutToRepresentedObject(orv::variantFromObject(brokerage)));
    EXPECT_FALSE(brokerage->isEquivalentForLayoutToRepresentedObject(orv::variantFromObject(type)));
    EXPECT_FALSE(first->isEquivalentForLayoutToRepresentedObject(orv::variantFromObject(type)));
}

} // namespace
