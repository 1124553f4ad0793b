/*
 * Tests the rules for inserting, naming, moving and reclassifying accounts and categories. Each
 * test builds a small tree in a CoreStore of its own, changes it inside perform, then reads back
 * names, full names and error codes. The codes keep one meaning throughout: 1 for an invalid name,
 * 2 for a taken one, 3 for a parent that would make a cycle and 1017 for a taken unique id. Full
 * names join the levels with colons and must follow each rename or move down the whole subtree,
 * while a refused change must leave the account as it was.
 */
#include "Accounting/Core/Errors/ORVAccountModelErrors.h"
#include "lib/Accounting/Core/Model/CoreModelTestSupport.h"

using namespace coremodeltest;

namespace {

// One insertion into the prepared tree and its outcome. A non-zero errorCode means refusal with
// that code, a storedName means success under that name, and neither means that nothing is
// inserted and no error is reported.
struct AccountBaseNameCase {
    const char* description;
    ORVCAccountClass accountClass;
    const char* parentName; // an existing category, or nullptr for the top level
    QString name;
    // With fix-up, a bad or taken name is changed until it can be stored; without it, the same
    // name is refused.
    bool fixup;
    qint64 errorCode; // 0: inserted
    const char* storedName;
};

// Checking (primary), categories Auto (with Fuel) and Travel (with Fuel), an expense Visa
// deep in the tree, and a primary account FUEL... is added by one case's own fixture.
void accountBaseFillTree(const std::shared_ptr<orv::ManagedObjectContext>& context)
{
    insertAccount(context, ORVCAccountClassChecking, QStringLiteral("Checking"));
    const auto autoCategory = insertCategory(context, QStringLiteral("Auto"));
    insertCategory(context, QStringLiteral("Fuel"), autoCategory);
    // Travel gets only Cards with Visa below it. Fuel therefore exists under Auto alone, and the
    // case that adds a Fuel to Travel tests a name taken in another branch but not among its new
    // siblings.
    const auto travel = insertCategory(context, QStringLiteral("Travel"));
    const auto cards = insertCategory(context, QStringLiteral("Cards"), travel);
    insertCategory(context, QStringLiteral("Visa"), cards);
}

} // namespace

TEST(ORVCAccountingAccountBase, NamesAreTrimmedCheckedForColonsAndKeptUniqueAsTheirKindRequires)
{
    // The kinds differ in how far a name must be unique. A primary account clashes with other
    // primary accounts and with categories at any depth, so "visa" meets Travel:Cards:Visa. A
    // category clashes with its siblings and with primary accounts. Matching ignores case and
    // accents: "Chécking" is refused because Checking exists.
    const AccountBaseNameCase cases[] = {
        {"blanks and a line break are trimmed", ORVCAccountClassSavings, nullptr, QStringLiteral("  Savings\n"), false, 0, "Savings"},
        {"white space alone is empty", ORVCAccountClassSavings, nullptr, QStringLiteral(" \t"), false, 1, nullptr},
        {"a colon is invalid", ORVCAccountClassSavings, nullptr, QStringLiteral("A:B"), false, 1, nullptr},
        {"a colon becomes a dash with fix-up", ORVCAccountClassSavings, nullptr, QStringLiteral("A:B"), true, 0, "A-B"},
        {"a primary account may not share a category's name anywhere", ORVCAccountClassCreditCard, nullptr, QStringLiteral("visa"), false,
         2, nullptr},
        {"fix-up numbers the taken name", ORVCAccountClassCreditCard, nullptr, QStringLiteral("Visa"), true, 0, "Visa 1"},
        {"nor another primary account's", ORVCAccountClassSavings, nullptr, QStringLiteral("CHECKING"), false, 2, nullptr},
        {"a category may share a name with another branch", ORVCAccountClassExpenseCategory, "Travel", QStringLiteral("Fuel"), false, 0,
         "Fuel"},
        {"but not with a sibling, whatever the case", ORVCAccountClassExpenseCategory, "Auto", QStringLiteral("fuel"), false, 2, nullptr},
        {"nor with any primary account", ORVCAccountClassIncomeCategory, "Auto", QStringLiteral("Chécking"), false, 2, nullptr},
        {"equity is never inserted", ORVCAccountClassEquity, nullptr, QStringLiteral("Equity"), false, 0, nullptr},
    };
    for (const AccountBaseNameCase& testCase : cases) {
        SCOPED_TRACE(testCase.description);
        // Each case gets its own store, so a name inserted by one case is not already taken in the
        // next.
        CoreStore store;
        store.perform([&](orv::ManagedObjectContext& context) {
            accountBaseFillTree(store.context);
            const auto parent = testCase.parentName
                ? ORVCAccountingCategory::categoryForFullName(QString::fromUtf8(testCase.parentName), context)
                : nullptr;
            orv::Error error;
            const auto account = ORVCAccountingAccountBase::insertNewAccountOfClass(
                testCase.accountClass, parent, testCase.name, testCase.fixup, nullptr, QString(), store.context, &error);
            if (testCase.errorCode != 0) {
                EXPECT_FALSE(account);
                EXPECT_EQ(error.domain(), kORVAccountModelErrorsDomain);
                EXPECT_EQ(error.code(), testCase.errorCode);
            } else if (!testCase.storedName) {
                // The equity class returns no account and leaves the error code at 0. A caller
                // must therefore test the returned pointer, because the error alone does not show
                // that nothing was inserted.
                EXPECT_FALSE(account);
                EXPECT_EQ(error.code(), 0);
            } else {
                // Inside the lambda a failed ASSERT leaves only the lambda, so the remaining cases
                // still run.
                ASSERT_TRUE(account) << error.debugDescription().toStdString();
                EXPECT_EQ(account->name(), QString::fromUtf8(testCase.storedName));
                // The full name is the parent's full name, a colon and the stored name, so Fuel
                // under Travel gives "Travel:Fuel". The stored name is used and not the requested
                // one, which may have been trimmed or fixed up.
                const QString expectedFullName = parent ? parent->fullName() + QStringLiteral(":") + account->name() : account->name();
                EXPECT_EQ(account->fullName(), expectedFullName);
            }
        });
    }
}

TEST(ORVCAccountingAccountBase, FixUpNumbersAFreeNameAndValidNamesDropColonsAndBullets)
{
    CoreStore store;
    store.perform([&](orv::ManagedObjectContext&) {
        const auto loan = insertAccount(store.context, ORVCAccountClassLoan, QStringLiteral("Loan"));
        // Takes the name that "A:B" turns into, so the insertion below needs both repairs: the
        // colon becomes a dash, then "A-B" is found taken and becomes "A-B 1".
        insertAccount(store.context, ORVCAccountClassSavings, QStringLiteral("A-B"));
        orv::Error error;
        const auto second = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassSavings, nullptr, QStringLiteral("A:B"),
                                                                               true, nullptr, QString(), store.context, &error);
        ASSERT_TRUE(second);
        EXPECT_EQ(second->name(), QStringLiteral("A-B 1"));
        // The colon becomes a dash and the bullet is dropped. The result is numbered although no
        // account here is called "Car-Loan". The next check shows that trimming blanks alone adds
        // no number.
        EXPECT_EQ(loan->validNameForBaseName(QStringLiteral("Car:Loan\u2022")), QStringLiteral("Car-Loan 1"));
        EXPECT_EQ(loan->validNameForBaseName(QStringLiteral("  Free ")), QStringLiteral("Free"));
        // Both "A-B" and "A-B 1" exist by now, so the search for a free number goes on to 2.
        EXPECT_EQ(loan->validNameForBaseName(QStringLiteral("A-B")), QStringLiteral("A-B 2"));
        // Its own name is free for the account itself.
        EXPECT_EQ(loan->validNameForBaseName(QStringLiteral("Loan")), QStringLiteral("Loan"));
        // A name holding "%2" keeps it when numbered.
        insertAccount(store.context, ORVCAccountClassSavings, QStringLiteral("Fund 5%2"));
        // Chained QString::arg calls on a pattern such as "%1 %2" would also replace the marker
        // inside the name and give "Fund 51 1". The expected value rules that out.
        EXPECT_EQ(loan->validNameForBaseName(QStringLiteral("Fund 5%2")), QStringLiteral("Fund 5%2 1"));
    });
}

TEST(ORVCAccountingAccountBase, RenamesAndMovesRefreshTheFullNamesOfTheWholeSubtree)
{
    CoreStore store;
    store.perform([&](orv::ManagedObjectContext& context) {
        const auto autoCategory = insertCategory(store.context, QStringLiteral("Auto"));
        const auto fuel = insertCategory(store.context, QStringLiteral("Fuel"), autoCategory);
        const auto premium = insertCategory(store.context, QStringLiteral("Premium"), fuel);
        const auto travel = insertCategory(store.context, QStringLiteral("Travel"));
        orv::Error error;
        // Premium lies two levels below the renamed category, so checking its full name shows that
        // the refresh goes beyond the direct children. The stored name is trimmed from " Car " to
        // "Car" first.
        ASSERT_TRUE(autoCategory->setName(QStringLiteral(" Car "), &error)) << error.debugDescription().toStdString();
        EXPECT_EQ(premium->fullName(), QStringLiteral("Car:Fuel:Premium"));
        EXPECT_EQ(autoCategory->name(), QStringLiteral("Car"));
        ASSERT_TRUE(fuel->setParentAccount(travel, &error));
        EXPECT_EQ(fuel->fullName(), QStringLiteral("Travel:Fuel"));
        EXPECT_EQ(premium->fullName(), QStringLiteral("Travel:Fuel:Premium"));
        ASSERT_TRUE(context.save(&error)) << error.debugDescription().toStdString();
        // Lookup by full name ignores case at each level and uses the path as it stands after the
        // move.
        EXPECT_EQ(ORVCAccountingCategory::categoryForFullName(QStringLiteral("travel:fuel:PREMIUM"), context), premium);
        // A null parent moves Fuel to the top level. That also makes Travel its sibling, which is
        // why the rename to "travel" further down fails with code 2.
        ASSERT_TRUE(fuel->setParentAccount(nullptr, &error));
        EXPECT_EQ(premium->fullName(), QStringLiteral("Fuel:Premium"));
        // A name that breaks the rules is refused and nothing changes.
        EXPECT_FALSE(fuel->setName(QStringLiteral("Fu:el"), &error));
        EXPECT_EQ(error.code(), 1);
        EXPECT_FALSE(fuel->setName(QStringLiteral("travel"), &error));
        EXPECT_EQ(error.code(), 2);
        // Neither refused rename may reach the subtree: the child's path still starts with Fuel.
        EXPECT_EQ(premium->fullName(), QStringLiteral("Fuel:Premium"));
    });
}

TEST(ORVCAccountingAccountBase, AParentThatWouldMakeACycleIsRefused)
{
    CoreStore store;
    store.perform([&](orv::ManagedObjectContext&) {
        const auto autoCategory = insertCategory(store.context, QStringLiteral("Auto"));
        const auto fuel = insertCategory(store.context, QStringLiteral("Fuel"), autoCategory);
        const auto premium = insertCategory(store.context, QStringLiteral("Premium"), fuel);
        // The three candidates are the grandchild, the child and the category itself. A check of
        // the direct children alone would let Premium through and close a loop Auto, Fuel,
        // Premium, Auto.
        for (const auto& newParent : {premium, fuel, autoCategory}) {
            orv::Error error;
            EXPECT_FALSE(autoCategory->validateParentAccount(newParent, &error));
            EXPECT_EQ(error.code(), 3);
            // The setter must refuse by itself with the same code, so a caller that skips the
            // validation still cannot create the cycle.
            EXPECT_FALSE(autoCategory->setParentAccount(newParent, &error));
            EXPECT_EQ(error.code(), 3);
            // The error carries the id of the account that was to be moved, not that of the
            // rejected parent.
            EXPECT_EQ(error.userInfo().value(kORVAccountModelErrorsAccountKey).toString(), autoCategory->uniqueId());
        }
        EXPECT_FALSE(autoCategory->parentAccount());
        EXPECT_EQ(premium->fullName(), QStringLiteral("Auto:Fuel:Premium"));
        // Moving next to a sibling of the same name is flagged by the validation.
        const auto other = insertCategory(store.context, QStringLiteral("Premium"));
        orv::Error error;
        // Fuel already has a child called Premium, so the move would clash there. Auto has only
        // Fuel as a direct child, so the same account passes below even though another Premium
        // exists deeper in that branch. Both calls only validate; nothing is moved.
        EXPECT_FALSE(other->validateParentAccount(fuel, &error));
        EXPECT_EQ(error.code(), 2);
        EXPECT_TRUE(other->validateParentAccount(autoCategory, &error));
    });
}

TEST(ORVCAccountingAccountBase, ATakenUniqueIdIsRefusedWithError1017AndNothingIsInserted)
{
    CoreStore store;
    store.perform([&](orv::ManagedObjectContext& context) {
        orv::Error error;
        // An id passed by the caller is stored as it is. The other insertions in this file pass an
        // empty string in that place.
        const auto first = ORVCAccountingAccountBase::insertNewAccountOfClass(
            ORVCAccountClassChecking, nullptr, QStringLiteral("One"), false, nullptr, QStringLiteral("ID-1"), store.context, &error);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->uniqueId(), QStringLiteral("ID-1"));
        // The second account is a category while the first is a primary account, so ids must be
        // unique across both sorts and not just within one.
        EXPECT_FALSE(ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassExpenseCategory, nullptr, QStringLiteral("Two"),
                                                                        false, nullptr, QStringLiteral("ID-1"), store.context, &error));
        EXPECT_EQ(error.code(), 1017);
        EXPECT_FALSE(store.accountingContext->insertNewCategoryWithFullName(QStringLiteral("A:B"), nullptr, false, true, true,
                                                                            QStringLiteral("ID-1"), &error));
        EXPECT_EQ(error.code(), 1017);
        // The comparison with nullptr inside EXPECT_FALSE means that this insertion must succeed.
        // It takes the id C-1, which the next currency then asks for and is refused.
        EXPECT_FALSE(store.accountingContext->insertNewCurrency(QStringLiteral("EUR"), QStringLiteral("Euro"), false, QStringLiteral("€"),
                                                                QStringLiteral("C-1"), &error)
                     == nullptr);
        EXPECT_FALSE(store.accountingContext->insertNewCurrency(QStringLiteral("GBP"), QStringLiteral("Pound"), false, QStringLiteral("£"),
                                                                QStringLiteral("C-1"), &error));
        EXPECT_EQ(error.code(), 1017);
        ASSERT_TRUE(context.save(&error)) << error.debugDescription().toStdString();
        // An empty class list still returns the account. The count of one also shows that the
        // refused calls left neither Two nor a category from the path A:B behind.
        EXPECT_EQ(store.accountingContext->accountBasesForAccountClasses({}).size(), 1);
        // Ids are looked up per entity: the account's id is no currency's.
        EXPECT_EQ(store.accountingContext->accountBaseForId(QStringLiteral("ID-1")), first);
        // The same object is found as an account base and as a primary account, while the category
        // lookup finds nothing, because ID-1 belongs to a checking account.
        EXPECT_EQ(store.accountingContext->primaryAccountForId(QStringLiteral("ID-1")), first);
        EXPECT_FALSE(store.accountingContext->categoryForId(QStringLiteral("ID-1")));
        EXPECT_FALSE(store.accountingContext->currencyForId(QStringLiteral("ID-1")));
        EXPECT_TRUE(store.accountingContext->currencyForId(QStringLiteral("C-1")));
        QStringList unresolved;
        const auto found =
            store.accountingContext->accountBasesForIDs({QStringLiteral("ID-1"), QStringLiteral("none"), QString()}, &unresolved);
        EXPECT_EQ(found.size(), 1);
        // Ids without an account are returned in the order they were asked for. The empty id is
        // reported among them and not silently skipped.
        EXPECT_EQ(unresolved, QStringList({QStringLiteral("none"), QString()}));
    });
}

TEST(ORVCAccountingAccountBase, ClassesChangeWithinTheirSubtypeOrBetweenIncomeAndExpense)
{
    CoreStore store;
    store.perform([&](orv::ManagedObjectContext&) {
        const auto checking = insertAccount(store.context, ORVCAccountClassChecking, QStringLiteral("Checking"));
        const auto salary = insertAccount(store.context, ORVCAccountClassIncomeCategory, QStringLiteral("Salary"));
        orv::Error error;
        // Checking has subtype 2 and Investment subtype 3, so the change is refused although both
        // are assets. Savings shares subtype 2 and is accepted below.
        EXPECT_FALSE(checking->changeAccountClassTo(ORVCAccountClassInvestment, &error));
        EXPECT_EQ(error.domain(), kORVAccountModelErrorsDomain);
        EXPECT_EQ(error.code(), ORVCAccountingAccountClassChangeNotAllowedError);
        EXPECT_EQ(checking->accountClass(), ORVCAccountClassChecking);
        EXPECT_TRUE(checking->changeAccountClassTo(ORVCAccountClassSavings, &error));
        EXPECT_EQ(checking->accountClass(), ORVCAccountClassSavings);
        EXPECT_TRUE(salary->changeAccountClassTo(ORVCAccountClassExpenseCategory, &error));
        // The static cast is unchecked. It relies on salary having been inserted with a category
        // class, so that the object is an ORVCAccountingCategory.
        EXPECT_TRUE(std::static_pointer_cast<ORVCAccountingCategory>(salary)->expense());
        EXPECT_FALSE(salary->changeAccountClassTo(ORVCAccountClassChecking, &error));
        // Read through the key "accountClass", the value must still be Expense Category, 7000, so
        // the refused change to Checking left no trace.
        EXPECT_EQ(salary->valueForKey(QStringLiteral("accountClass")).toLongLong(), qlonglong(ORVCAccountClassExpenseCategory));
        // Whether an account is a liability follows from its class: Income, 6000, is none, but
        // Expense, 7000, is one. A change of the stored class must therefore also count as a
        // change of this key, or observers of "liability" would miss it.
        EXPECT_EQ(salary->keyPathsForValuesAffectingValueForKey(QStringLiteral("liability")), QStringList{QStringLiteral("pAccountClass")});
    });
}

TEST(ORVCAccountingAccountBase, SettersStoreOnlyChangesAndStampTheModificationDate)
{
    CoreStore store;
    store.perform([&](orv::ManagedObjectContext&) {
        const auto account = insertAccount(store.context, ORVCAccountClassChecking, QStringLiteral("Checking"));
        // The date is set far back so that a later stamp is clearly greater. Compared with the
        // time of insertion, a stamp made moments later might not be told apart.
        const orv::Date past = orv::Date::fromSecondsSince1970(1'000'000'000);
        // The call only ever lowers the date, and it takes the creation time down with it, so an
        // account is never older in its modification than in its creation. It returns true when
        // something changed; the same date again, or no date, gives false.
        ASSERT_TRUE(account->floorModifiedDateTo(past));
        EXPECT_EQ(account->modificationDate(), past);
        EXPECT_EQ(account->creationTime(), past);
        EXPECT_FALSE(account->floorModifiedDateTo(past));
        EXPECT_FALSE(account->floorModifiedDateTo(std::nullopt));
        orv::Error error;
        // The account has no note yet, so setting an empty one succeeds but changes nothing, and
        // the modification date must stay in the past. Success alone does not mean that a value
        // was stored.
        ASSERT_TRUE(account->setNote(QString(), &error));
        EXPECT_EQ(account->modificationDate(), past);
        // This is a real change, so it must replace the old date with a newer one.
        ASSERT_TRUE(account->setHidden(true, &error));
        EXPECT_TRUE(account->hidden());
        EXPECT_GT(*account->modificationDate(), past);
    });
}
