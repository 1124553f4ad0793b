/*
 * Exercises how colon-separated category names are resolved, created and listed, and how the
 * taxable flag spreads through the tree. Each test builds its own CoreStore and does its work
 * inside perform, so no category carries over from one test to the next. Results are mostly
 * compared as lists of full names, which checks parentage and order in one step.
 */
#include "lib/Accounting/Core/Model/CoreModelTestSupport.h"

using namespace coremodeltest;

namespace {

// Keeps the order of the input, so comparing the result also checks sorting and depth.
QStringList categoryTestsNames(const QList<std::shared_ptr<ORVCAccountingCategory>>& categories)
{
    QStringList names;
    for (const auto& category : categories)
        names.append(category->fullName());
    return names;
}

} // namespace

TEST(ORVCAccountingCategory, FullNamesResolveAsFarAsTheyExistAndNameTheRest)
{
    CoreStore store;
    store.perform([&](orv::ManagedObjectContext& context) {
        const auto autoCategory = insertCategory(store.context, QStringLiteral("Auto"));
        insertCategory(store.context, QStringLiteral("Fuel"), autoCategory);
        insertCategory(store.context, QStringLiteral("Taxes"));
        // A name is matched from the left: hierarchy holds the categories found and rest the part
        // with no match. Parts are trimmed, empty parts are dropped and case is ignored, so " Auto
        // : : Fuel " resolves fully. In "Taxes:Taxes" the second part is looked up below the
        // first, finds no child there and stays in rest.
        struct {
            const char* fullName;
            QStringList hierarchy;
            const char* rest;
        } const cases[] = {
            {"Auto:Fuel:Premium", {"Auto", "Auto:Fuel"}, "Premium"},
            {"Travel:Hotel", {}, "Travel:Hotel"},
            {" Auto : : Fuel ", {"Auto", "Auto:Fuel"}, ""},
            {"auto:FÜEL", {"Auto", "Auto:Fuel"}, ""},
            {"Taxes:Taxes", {"Taxes"}, "Taxes"},
            {"Auto:Fuel:Fuel: Extra :", {"Auto", "Auto:Fuel"}, "Fuel:Extra"},
        };
        for (const auto& testCase : cases) {
            SCOPED_TRACE(testCase.fullName);
            // Starts with a marker so that the rows expecting an empty rest prove the call wrote
            // it.
            QString rest = QStringLiteral("unset");
            const auto hierarchy =
                ORVCAccountingCategory::categoryHierarchyForFullName(QString::fromUtf8(testCase.fullName), context, &rest);
            EXPECT_EQ(categoryTestsNames(hierarchy), testCase.hierarchy);
            EXPECT_EQ(rest, QString::fromUtf8(testCase.rest));
        }
    });
}

TEST(ORVCAccountingCategory, InsertingByFullNameCreatesWhatIsMissing)
{
    CoreStore store;
    store.perform([&](orv::ManagedObjectContext&) {
        auto& accounting = *store.accountingContext;
        orv::Error error;
        // Only the fifth argument differs from the call that succeeds below. With false, a missing
        // parent "Auto" makes the insertion fail with 1002, and the empty list shows that nothing
        // was half created.
        EXPECT_FALSE(accounting.insertNewCategoryWithFullName(QStringLiteral("Auto:Fuel"), nullptr, false, true, false, QString(), &error));
        EXPECT_EQ(error.code(), 1002);
        EXPECT_TRUE(accounting.orderedAllCategories().isEmpty());
        const auto fuel =
            accounting.insertNewCategoryWithFullName(QStringLiteral("Auto:Fuel"), nullptr, false, true, true, QString(), &error);
        ASSERT_TRUE(fuel) << error.debugDescription().toStdString();
        EXPECT_EQ(fuel->fullName(), QStringLiteral("Auto:Fuel"));
        EXPECT_TRUE(fuel->expense());
        // An existing path returns the same object, here despite other case and extra spaces.
        EXPECT_EQ(accounting.insertNewCategoryWithFullName(QStringLiteral(" auto : FUEL "), nullptr, false, true, false, QString(), &error),
                  fuel);
        const auto taxes =
            accounting.insertNewCategoryWithFullName(QStringLiteral("Taxes"), nullptr, false, true, false, QString(), &error);
        // The parent "Taxes" exists by now, so the fifth argument can stay false; the child may
        // share its parent's name.
        const auto inner =
            accounting.insertNewCategoryWithFullName(QStringLiteral("Taxes:Taxes"), nullptr, false, true, false, QString(), &error);
        ASSERT_TRUE(inner);
        EXPECT_NE(inner, taxes);
        EXPECT_EQ(inner->fullName(), QStringLiteral("Taxes:Taxes"));
        EXPECT_EQ(categoryTestsNames(accounting.orderedAllCategories()), QStringList({"Auto", "Auto:Fuel", "Taxes", "Taxes:Taxes"}));
    });
}

TEST(ORVCAccountingCategory, TaxableFlagsPassDownAndTheTreeListsDepthFirst)
{
    CoreStore store;
    store.perform([&](orv::ManagedObjectContext&) {
        const auto autoCategory = insertCategory(store.context, QStringLiteral("Auto"));
        // Insurance goes in before Fuel, so the expected lists show sorting by name among
        // siblings, not insertion order.
        const auto insurance = insertCategory(store.context, QStringLiteral("Insurance"), autoCategory);
        const auto fuel = insertCategory(store.context, QStringLiteral("Fuel"), autoCategory);
        const auto premium = insertCategory(store.context, QStringLiteral("Premium"), fuel);
        // A plain account must stay out of the category lists yet appear among the destinations at
        // the end.
        insertAccount(store.context, ORVCAccountClassChecking, QStringLiteral("Checking"));
        EXPECT_EQ(categoryTestsNames(autoCategory->allDescendentCategories()),
                  QStringList({"Auto:Fuel", "Auto:Fuel:Premium", "Auto:Insurance"}));
        EXPECT_EQ(categoryTestsNames(store.accountingContext->allTopLevelCategories()), QStringList({"Auto"}));
        orv::Error error;
        ASSERT_TRUE(autoCategory->setTaxable(true, &error));
        EXPECT_TRUE(premium->taxable() && insurance->taxable() && fuel->taxable());
        ASSERT_TRUE(autoCategory->setTaxable(false, &error));
        EXPECT_FALSE(premium->taxable() || insurance->taxable());
        // A category counts as its own descendant; the relation does not hold from parent to
        // child.
        EXPECT_TRUE(premium->isDescendentOfCategory(premium.get()));
        EXPECT_TRUE(premium->isDescendentOfCategory(autoCategory.get()));
        EXPECT_FALSE(autoCategory->isDescendentOfCategory(fuel.get()));
        QStringList destinations;
        for (const auto& account : store.accountingContext->orderedAllDestinationAccounts())
            destinations.append(account->fullName());
        EXPECT_EQ(destinations, QStringList({"Auto", "Auto:Fuel", "Auto:Fuel:Premium", "Auto:Insurance", "Checking"}));
    });
}
