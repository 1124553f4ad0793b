// Version-5.5 accounts, group accounts and smart accounts.

#include "lib/Accounting/Migration/Tallora5TestSupport.h"

#include "Accounting/Core/Model/Groups/ORVCAccountingGroup.h"
#include "Accounting/Reports/Migration/ORVCTallora55MigrationPolicies.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"

#include <gtest/gtest.h>

using namespace tallora5test;

namespace {

// One migrated report, held twice through the same object. The second pointer is null when the
// configuration is of another class, so a test must check it before reading through it.
struct AccountPolicySmart {
    ORVCAccountingReportConfigurationRef configuration;
    std::shared_ptr<ORVCAccountingReportTransactionSpendingConfiguration> spending;
};

// The smart-account reports of a migrated document by name.
QHash<QString, AccountPolicySmart> accountPolicyReports(Migration& migration)
{
    // Keyed by report name, so two reports of one name would collapse into a single entry. Tests
    // that count the result therefore need distinct smart account names.
    QHash<QString, AccountPolicySmart> reports;
    for (const QVariantMap& row :
         migration.rows(QStringLiteral("Report"), {QStringLiteral("pName"), QStringLiteral("pConfiguration"), QStringLiteral("pType")})) {
        // An EXPECT and not an ASSERT, because a fatal GoogleTest assertion returns without a
        // value and cannot be used in a function that returns a hash.
        EXPECT_EQ(row.value(QStringLiteral("pType")).toString(), ORVCAccountingTransactionReportType);
        const auto configuration = configurationOf(row.value(QStringLiteral("pConfiguration")));
        // The cast shares ownership with the base pointer, and gives null instead of failing when
        // the class differs.
        reports.insert(row.value(QStringLiteral("pName")).toString(),
                       {configuration, std::dynamic_pointer_cast<ORVCAccountingReportTransactionSpendingConfiguration>(configuration)});
    }
    return reports;
}

} // namespace

// Six accounts cover the pairs of old type and bank data. The attributes are read back as rows,
// while the institution is a relationship and has to be followed on the managed objects.
TEST(Tallora5AccountPolicies, AccountsGetClassTaxableFlagAndInstitution)
{
    // Declared before the old store, whose path is built from this object's folder.
    Migration migration;
    Store old(migration.folder.filePath(QStringLiteral("old/Old.coffra")));
    old.add("PrimaryAccount",
            {{"uniqueID", QStringLiteral("A1")},
             {"type", 0},
             {"bankName", QStringLiteral("First Bank")},
             {"webAddress", QStringLiteral("https://firstbank.example/login")}});
    // Same bank name as A1 but another address, which tests that the institution is matched by
    // name and that the first address stays.
    old.add("PrimaryAccount",
            {{"uniqueID", QStringLiteral("A2")},
             {"type", 1},
             {"bankName", QStringLiteral("First Bank")},
             {"webAddress", QStringLiteral("http://other.example")}});
    old.add("PrimaryAccount",
            {{"uniqueID", QStringLiteral("A3")}, {"type", 2}, {"webAddress", QStringLiteral("https://www.card.example/path")}});
    // An address with no scheme and no slash is used whole as the name.
    old.add("PrimaryAccount", {{"uniqueID", QStringLiteral("A4")}, {"type", 13}, {"webAddress", QStringLiteral("mybank")}});
    old.add("PrimaryAccount", {{"uniqueID", QStringLiteral("A5")}, {"type", 5}});
    // The one account here with an index. The end of the test looks for that 4 in the migration
    // objects under this account's ID.
    old.add("PrimaryAccount", {{"uniqueID", QStringLiteral("A6")}, {"type", 14}, {"index", 4}});
    // The old document has to be on disk before the run reads it. Both steps are fatal on failure,
    // since what follows reads the new document.
    ASSERT_TRUE(old.write());
    ASSERT_TRUE(migration.run(old)) << migration.error.debugDescription().toStdString();

    struct Expected {
        const char* id;
        qint64 accountClass;
        bool taxable;
        const char* organization;
    };
    // The new class does not identify the old type: types 0 and 5 both become 1001, and only the
    // taxable flag tells A1 from A5.
    const Expected expected[] = {
        {"A1", 1001, true, "First Bank"}, {"A2", 1002, true, "First Bank"}, {"A3", 5001, true, "www.card.example"},
        {"A4", 2003, false, "mybank"},    {"A5", 1001, false, ""},          {"A6", 1004, true, ""},
    };
    // Indexed by ID so that the checks below do not depend on the order in which rows are fetched.
    QHash<QString, QVariantMap> accounts;
    for (const QVariantMap& row : migration.rows(QStringLiteral("PrimaryAccount"),
                                                 {QStringLiteral("pUniqueID"), QStringLiteral("pAccountClass"), QStringLiteral("pTaxable"),
                                                  QStringLiteral("pModificationDate"), QStringLiteral("pCreationTime")}))
        accounts.insert(row.value(QStringLiteral("pUniqueID")).toString(), row);
    QHash<QString, QString> organizationOf;
    migration.perform([&](ORVCAccountingContext& context) {
        orv::FetchRequest request(QStringLiteral("PrimaryAccount"));
        // A failed fetch becomes an empty list here. It would then show up below as missing
        // institution names, not as a crash.
        for (const auto& account : context.managedObjectContext()->executeFetchRequest(request).value_or(QList<orv::ManagedObjectRef>())) {
            const auto organization = account->objectForKey(QStringLiteral("organization"));
            // An account without an institution is entered with a default string, so the null
            // relationship is not followed.
            organizationOf.insert(account->valueForKey(QStringLiteral("pUniqueID")).toString(),
                                  organization ? organization->valueForKey(QStringLiteral("pName")).toString() : QString());
        }
    });
    for (const Expected& e : expected) {
        // An ID that is missing from the new document gives an empty map, whose class reads as 0
        // and matches none of the expected classes.
        const QVariantMap row = accounts.value(QLatin1String(e.id));
        EXPECT_EQ(row.value(QStringLiteral("pAccountClass")).toLongLong(), e.accountClass) << e.id;
        EXPECT_EQ(row.value(QStringLiteral("pTaxable")).toBool(), e.taxable) << e.id;
        EXPECT_EQ(organizationOf.value(QLatin1String(e.id)), QLatin1String(e.organization)) << e.id;
        // The modification date must equal the fixed test time exactly, while the creation time
        // need only be present.
        EXPECT_EQ(row.value(QStringLiteral("pModificationDate")).value<orv::Date>(), fixedNow()) << e.id;
        EXPECT_TRUE(row.value(QStringLiteral("pCreationTime")).isValid()) << e.id;
    }
    const auto organizations = migration.rows(QStringLiteral("Organization"), {QStringLiteral("pName"), QStringLiteral("pHomeSite")});
    ASSERT_EQ(organizations.size(), 3) << "the second First Bank account shares the first one's";
    EXPECT_EQ(organizations.at(0).value(QStringLiteral("pHomeSite")).toString(), QStringLiteral("https://firstbank.example/login"))
        << "the home site as stored, and not replaced by the second account's";
    EXPECT_EQ(migration.migrationObjects.value(QStringLiteral("A6")).toLongLong(), 4) << "the index kept for the assistant";
    // A5 was stored without an index, so no entry may appear for it.
    EXPECT_FALSE(migration.migrationObjects.contains(QStringLiteral("A5")));
}

// Calls the naming rule directly, without a document, so that odd addresses can be tried cheaply.
TEST(Tallora5AccountPolicies, InstitutionNamesFromWebAddresses)
{
    struct Case {
        const char* address;
        const char* name;
    };
    // The name is what follows the scheme, up to the next slash. With three slashes the remainder
    // starts with one, and "/branch" is kept whole instead of being cut down to nothing. A bare
    // scheme leaves an empty name.
    const Case cases[] = {
        {"https://www.bank.example/a/b", "www.bank.example"},
        {"http://bank.example", "bank.example"},
        {"savings", "savings"},
        {"http:///branch", "/branch"},
        {"https://", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ORVCTallora55PrimaryAccountMigrationPolicy::institutionNameForWebAddress(QLatin1String(c.address)), QLatin1String(c.name))
            << c.address;
}

// Covers three things about groups: a parent needed before its own turn comes, accounts and groups
// sharing one order, and a cycle that has to be broken.
TEST(Tallora5AccountPolicies, GroupsFindOrMakeTheirParentsAndHoldTheirAccounts)
{
    Migration migration;
    Store old(migration.folder.filePath(QStringLiteral("old/Old.coffra")));
    // Added ahead of its parent on purpose, so that the migration can meet a child whose parent
    // has not been made yet.
    auto child = old.add("GroupAccount", {{"uniqueID", QStringLiteral("G-CHILD")}, {"name", QStringLiteral("Cards")}, {"index", 3}});
    auto parent = old.add("GroupAccount", {{"uniqueID", QStringLiteral("G-PARENT")}, {"name", QStringLiteral("Everyday")}, {"index", 1}});
    child.link("parentAccount", parent);
    old.add("PrimaryAccount", {{"uniqueID", QStringLiteral("A-CARD")}, {"type", 2}, {"index", 0}}).link("parentAccount", child);
    old.add("PrimaryAccount", {{"uniqueID", QStringLiteral("A-CASH")}, {"type", 9}, {"index", 2}}).link("parentAccount", parent);
    // A damaged file: two groups inside each other.
    auto loopA = old.add("GroupAccount", {{"uniqueID", QStringLiteral("G-A")}, {"name", QStringLiteral("Loop A")}});
    // Both groups must exist before either link can be set, which is why the links follow
    // separately.
    auto loopB = old.add("GroupAccount", {{"uniqueID", QStringLiteral("G-B")}, {"name", QStringLiteral("Loop B")}});
    loopA.link("parentAccount", loopB);
    loopB.link("parentAccount", loopA);
    ASSERT_TRUE(old.write());
    ASSERT_TRUE(migration.run(old)) << migration.error.debugDescription().toStdString();

    // Each ID appears once. A second G-PARENT, made when its own record was reached, would add a
    // sixth entry and fail the comparison.
    EXPECT_EQ(migration.values(QStringLiteral("Group"), QStringLiteral("pUniqueID")),
              (QStringList{QStringLiteral("G-A"), QStringLiteral("G-B"), QStringLiteral("G-CHILD"), QStringLiteral("G-PARENT"),
                           ORVCAccountingAccountsGroupID}))
        << "the parent made for its child is found later, not made again";
    migration.perform([&](ORVCAccountingContext& context) {
        const auto& moc = *context.managedObjectContext();
        // An unknown group gives an empty list, so a missing group fails the comparison without a
        // null being followed.
        const auto items = [&](const QString& id) {
            QStringList ids;
            if (const auto group = ORVCAccountingGroup::groupForID(id, const_cast<orv::ManagedObjectContext&>(moc)))
                for (const auto& item : group->orderedItems())
                    ids.append(item.itemID);
            return ids;
        };
        // Gives an empty string both for a missing group and for one without a parent. Either
        // differs from the parents expected below.
        const auto parentOf = [&](const QString& id) {
            const auto group = ORVCAccountingGroup::groupForID(id, const_cast<orv::ManagedObjectContext&>(moc));
            return group && group->parentGroup() ? group->parentGroup()->uniqueID() : QString();
        };
        // A-CASH has index 2 and G-CHILD index 3, so accounts and subgroups are sorted together
        // and not in two separate blocks.
        EXPECT_EQ(items(QStringLiteral("G-PARENT")), (QStringList{QStringLiteral("A-CASH"), QStringLiteral("G-CHILD")}))
            << "ordered by index";
        EXPECT_EQ(items(QStringLiteral("G-CHILD")), QStringList{QStringLiteral("A-CARD")});
        EXPECT_EQ(parentOf(QStringLiteral("G-CHILD")), QStringLiteral("G-PARENT"));
        EXPECT_EQ(parentOf(QStringLiteral("G-PARENT")), ORVCAccountingAccountsGroupID);
        // Both members of the loop move to the top. Had just one link been cut, one group would
        // still sit inside the other.
        EXPECT_EQ(parentOf(QStringLiteral("G-A")), ORVCAccountingAccountsGroupID) << "a group inside itself goes to the top";
        EXPECT_EQ(parentOf(QStringLiteral("G-B")), ORVCAccountingAccountsGroupID);
        // Only membership and size are compared, because the loop groups were stored without an
        // index. The size of 3 also shows that G-CHILD was not left here as well.
        const QStringList top = items(ORVCAccountingAccountsGroupID);
        EXPECT_TRUE(top.contains(QStringLiteral("G-PARENT")) && top.contains(QStringLiteral("G-A")) && top.contains(QStringLiteral("G-B")));
        EXPECT_EQ(top.size(), 3);
    });
    // One warning for each group in the loop, naming it by its title and not its ID.
    EXPECT_EQ(messages(migration.warnings),
              (QStringList{QStringLiteral("The account group \"Loop A\" was inside itself. It has been moved to the top level."),
                           QStringLiteral("The account group \"Loop B\" was inside itself. It has been moved to the top level.")}));
    EXPECT_EQ(types(migration.warnings), (QList<qint64>{2, 2}));
}

// Each smart account isolates one way a predicate can be translated, dropped or rejected. The
// reports are checked first, then the warnings, then the group that holds the reports.
TEST(Tallora5AccountPolicies, SmartAccountsBecomeTransactionReports)
{
    Migration migration;
    Store old(migration.folder.filePath(QStringLiteral("old/Old.coffra")));
    // The only transaction type in the old document, so a predicate naming "Nope" has nothing to
    // resolve to.
    old.add("TransactionType", {{"uniqueID", QStringLiteral("T-DEP")}, {"name", QStringLiteral("Deposit")}});
    const QVariant march1 = QVariant::fromValue(day("2026-03-01", 9));
    const QVariant march31 = QVariant::fromValue(day("2026-03-31", 18));
    const QVariant feb1 = QVariant::fromValue(day("2026-02-01"));
    const QVariant feb10 = QVariant::fromValue(day("2026-02-10"));
    // The order of these calls matters: the warnings compared below are listed in the order in
    // which the smart accounts are added.
    const auto smart = [&](const char* name, const QByteArray& data) {
        old.add("SmartAccount", {{"name", QString::fromLatin1(name)}, {"predicateData", data}});
    };
    // This one and the next differ only in whether the end bound is strict. Both are expected to
    // cover the same 31 days.
    smart("March", archivedPredicate("transaction.date >= %@ AND transaction.date < %@", {march1, march31}));
    smart("Inclusive", archivedPredicate("transaction.date >= %@ AND transaction.date <= %@", {march1, march31}));
    // Only half of this can be kept: the payee test is dropped with a warning, while the amount
    // test and the OR survive.
    smart("PayeeOrAmount", archivedPredicate("transaction.title == 'Shop' OR accountAmount <= 100"));
    // The same three comparisons appear here and in the next predicate in another order. Whichever
    // kind of date rule comes first decides the report's range.
    smart("VariableFirst",
          archivedPredicate("transaction.date == $LAST_MONTH AND transaction.date >= %@ AND transaction.date < %@", {feb1, feb10}));
    smart("BoundsFirst",
          archivedPredicate("transaction.date >= %@ AND transaction.date < %@ AND transaction.date == $LAST_MONTH", {feb1, feb10}));
    // The inner OR group cannot be kept. The outer AND and its own plain amount test must still
    // come through.
    smart("Nested", archivedPredicate("(accountAmount > 5 OR accountAmount < -5) AND accountAmount > 5"));
    // One clause for each supported kind of rule, plus an unknown type name and a security rule.
    // Those two must produce warnings without costing the report its other rules.
    smart("Rules",
          archivedPredicate("transaction.transactionType.name == 'Deposit' AND transaction.transactionType.name == 'Nope' AND "
                            "account.uniqueID == 'A-1' AND ANY lineItems.account.uniqueID == 'C-1' AND transaction.note == 'rent' AND "
                            "securityLineItem.security.uniqueID == 'S-1' AND accountAmount == 7"));
    // Readable archive data that holds no predicate still yields a report and a warning, unlike
    // the next account, which has no data and yields no report.
    smart("NotAPredicate", archivedValue(QStringLiteral("just text")));
    old.add("SmartAccount", {{"name", QStringLiteral("NoData")}});
    ASSERT_TRUE(old.write());
    ASSERT_TRUE(migration.run(old)) << migration.error.debugDescription().toStdString();

    const auto reports = accountPolicyReports(migration);
    EXPECT_EQ(reports.size(), 8) << "the smart account without predicate data leaves no report";
    EXPECT_FALSE(reports.contains(QStringLiteral("NoData")));
    // Makes the later reads through the spending pointer possible, since the blocks below follow
    // it without checking again.
    for (auto it = reports.cbegin(); it != reports.cend(); ++it)
        ASSERT_TRUE(it->spending) << it.key().toStdString();

    // The reference is the day after the last day covered, and the day count is the length of the
    // range with both ends included.
    struct Fixed {
        const char* name;
        const char* reference;
        qint64 days;
    };
    for (const Fixed& f :
         {Fixed{"March", "2026-04-01", 31}, Fixed{"Inclusive", "2026-04-01", 31}, Fixed{"BoundsFirst", "2026-02-11", 10}}) {
        // The hash returns a temporary copy. Binding a member of it to a const reference keeps the
        // whole copy alive to the end of the scope.
        const auto& spending = reports.value(QLatin1String(f.name)).spending;
        ASSERT_TRUE(spending && spending->reportDateRange()) << f.name;
        EXPECT_TRUE(spending->reportDateRange()->useFixedStartEndDates()) << f.name;
        ASSERT_TRUE(spending->reportDateRange()->recurrenceRule()) << f.name;
        EXPECT_EQ(spending->reportDateRange()->recurrenceRule()->frequency(), 16) << f.name;
        // The interval is the length in days: 1 to 31 March gives 31, and 1 to 10 February gives
        // 10.
        EXPECT_EQ(spending->reportDateRange()->recurrenceRule()->interval(), f.days) << f.name;
        EXPECT_EQ(spending->reportDateRange()->referenceDate(), std::optional(day(f.reference))) << f.name;
        // One interval back from the reference is the lower bound: 1 April less 31 days is 1
        // March, and 11 February less 10 days is 1 February.
        EXPECT_EQ(spending->datePeriodIndexConfiguration()->periodIndex(), -1) << f.name;
        EXPECT_FALSE(spending->reportAcrossEntireDateRange()) << f.name;
    }
    const auto& variable = reports.value(QStringLiteral("VariableFirst")).spending;
    ASSERT_TRUE(variable->reportDateRange()->recurrenceRule());
    EXPECT_FALSE(variable->reportDateRange()->useFixedStartEndDates()) << "the variable came before the bounds";
    // Compares the rules by value through the dereferenced pointer, so every part of the rule has
    // to agree and not just its frequency.
    EXPECT_EQ(*variable->reportDateRange()->recurrenceRule(), ORVFDateRecurrenceRule(8, 1, 1, false, {}, {1}, {}, {}, {}, {}));
    EXPECT_EQ(variable->datePeriodIndexConfiguration()->periodIndex(), -1);

    const auto& payee = reports.value(QStringLiteral("PayeeOrAmount")).spending;
    EXPECT_TRUE(payee->transactionPredicateConfiguration()->matchAny());
    // "accountAmount <= 100" sets a maximum that may be equal and leaves the minimum unset, so the
    // report has no lower limit.
    const auto amount = payee->transactionPredicateConfiguration()->amountConfiguration();
    ASSERT_TRUE(amount);
    EXPECT_EQ(amount->maximumValue(), std::optional(dec("100")));
    EXPECT_TRUE(amount->maximumValueCanBeEqual());
    EXPECT_FALSE(amount->minimumValue());
    // The predicate has no date comparison, so the report is not limited to a period.
    EXPECT_TRUE(payee->reportAcrossEntireDateRange());

    const auto& nested = reports.value(QStringLiteral("Nested")).spending;
    EXPECT_FALSE(nested->transactionPredicateConfiguration()->matchAny());
    EXPECT_EQ(nested->transactionPredicateConfiguration()->amountConfiguration()->minimumValue(), std::optional(dec("5")));

    const auto& rules = reports.value(QStringLiteral("Rules")).spending;
    const auto& rule = rules->transactionPredicateConfiguration();
    // Holds the ID found for the name "Deposit". The unknown name adds nothing to the set and is
    // reported as a warning instead.
    EXPECT_EQ(rule->transactionTypeIDs(), std::optional(QSet<QString>{QStringLiteral("T-DEP")}));
    EXPECT_EQ(rule->transactionNote(), QStringLiteral("rent"));
    // The account of the line itself becomes a source account, while the ANY test over the
    // transaction's lines becomes a destination account.
    EXPECT_EQ(rules->sourceAccounts()->includedAccountIDs(), std::optional(QSet<QString>{QStringLiteral("A-1")}));
    EXPECT_EQ(rules->destinationAccounts()->includedAccountIDs(), std::optional(QSet<QString>{QStringLiteral("C-1")}));
    // Equality is stored as a closed range: minimum and maximum are both 7, and both ends must
    // allow equality or no amount would match.
    EXPECT_EQ(rule->amountConfiguration()->minimumValue(), std::optional(dec("7")));
    EXPECT_EQ(rule->amountConfiguration()->maximumValue(), std::optional(dec("7")));
    EXPECT_TRUE(rule->amountConfiguration()->minimumValueCanBeEqual() && rule->amountConfiguration()->maximumValueCanBeEqual());

    const auto& text = reports.value(QStringLiteral("NotAPredicate")).spending;
    EXPECT_TRUE(text->reportAcrossEntireDateRange()) << "an archive that is no predicate gives a report over every date";

    // The date-only accounts give no warning. "Rules" gives two, the type rule before the security
    // rule, and both name the smart account so that a reader can find it.
    EXPECT_EQ(messages(migration.warnings),
              (QStringList{
                  QStringLiteral("Smart account \"PayeeOrAmount\" had a payee rule. This was not migrated as it is not supported. Consider "
                                 "using a payee report."),
                  QStringLiteral(
                      "Smart account \"Nested\" had nested compound predicates. They have been removed as they are no longer supported."),
                  QStringLiteral("Smart account \"Rules\" had a transaction type rule that we could not create."),
                  QStringLiteral("Smart account \"Rules\" had a security rule. This was not migrated as it is not supported. Consider "
                                 "using an investment report."),
                  QStringLiteral("Some data of smart account \"NotAPredicate\" could not be read and was not migrated."),
              }));

    // The reports sit in the group of old smart accounts, in the order met, under the reports group.
    migration.perform([&](ORVCAccountingContext& context) {
        auto& moc = *context.managedObjectContext();
        const auto group = ORVCAccountingGroup::groupForID(ORVCTallora55SmartAccountMigrationPolicy::OldSmartAccountsGroupID, moc);
        // A fatal assertion inside the lambda leaves only the lambda, but it still keeps the lines
        // after it from following a null group.
        ASSERT_TRUE(group);
        EXPECT_EQ(group->name(), QStringLiteral("Old Smart Accounts"));
        ASSERT_TRUE(group->parentGroup());
        EXPECT_EQ(group->parentGroup()->uniqueID(), ORVCAccountingReportsGroupID);
        // Matches the number of reports found above, so each report has its place in the group.
        EXPECT_EQ(group->orderedItems().size(), 8);
        for (const auto& item : group->orderedItems())
            EXPECT_EQ(item.itemType, ORVCAccountingReportGroupingType);
        const auto top = ORVCAccountingGroup::groupForID(ORVCAccountingReportsGroupID, moc);
        ASSERT_TRUE(top);
        // The old smart accounts group is the single item here, which shows that the reports were
        // not also listed directly under the top group.
        EXPECT_EQ(top->orderedItems().size(), 1);
    });
}
