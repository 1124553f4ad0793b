/*
 * Tests how short descriptors such as "gas" are matched to the categories of a book. A descriptor
 * is first widened to its synonym group, the resulting strings are compared with folded category
 * names, and the hits are ranked by depth and score. Paths of several descriptors narrow the
 * search down the category tree, and a bank's category numbers lead to such paths through a map.
 * The tests follow these stages from the synonym lookup to reading the map from a property list.
 * Categories are made and searched inside the book's perform block, while the synonym database and
 * the map are set from outside it as well.
 */
#include "lib/Accounting/Import/ImportStoreTestSupport.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextDeletions.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Import/ORVCAccountingContext_CategoryDescriptor.h"
#include "Accounting/Import/ORVCAccountingDataStore_CategoryDescriptor.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using importstoretest::ImportStoreBook;

namespace {

// A book with categories made by full name ("Auto:Fuel" below "Auto").
class DescriptorBook : public ImportStoreBook {
public:
    // Makes the category named by the last part of the full name; the parts before it only select
    // the parent. Parents are not created on the way, so "Auto" has to be made before "Auto:Fuel".
    ORVCAccountingCategoryRef category(const char* fullName, bool expense = true)
    {
        const QStringList parts = QString::fromUtf8(fullName).split(u':');
        ORVCAccountingAccountBaseRef parent;
        // Each round overwrites the parent with that of a longer prefix, so the last one counts.
        // For "Maison:Électricité:Réparations" the loop looks up "Maison", then
        // "Maison:Électricité", and keeps the second. A name without a colon skips the loop and
        // has no parent.
        for (qsizetype i = 0; i + 1 < parts.size(); ++i)
            parent = m_made.value(parts.mid(0, i + 1).join(u':'));
        auto made = std::dynamic_pointer_cast<ORVCAccountingCategory>(
            accountIn(expense ? ORVCAccountClassExpenseCategory : ORVCAccountClassIncomeCategory, parts.last().toUtf8().constData(),
                      nullptr, parent));
        EXPECT_TRUE(made) << fullName;
        m_made.insert(QString::fromUtf8(fullName), made);
        return made;
    }
    void synonyms(const QVariantMap& database) { setCategoryDescriptorDatabase(*dataStore, database); }

    QList<ORVCAccountingCategoryDescriptorMatch> matches(const char* descriptor, bool all = true, qint32 restriction = 0)
    {
        return findCategoryMatchesForDescriptor(*context, QString::fromUtf8(descriptor), all, restriction);
    }
    ORVCAccountingCategoryRef path(const QStringList& descriptors, bool matchAll, qint32 restriction = 0)
    {
        return findCategoryForDescriptors(*context, descriptors, matchAll, restriction);
    }

private:
    QHash<QString, ORVCAccountingAccountBaseRef> m_made;
};

// Lists the plain names in ranking order, so "Auto:Fuel" appears here as "Fuel".
QStringList descriptorNames(const QList<ORVCAccountingCategoryDescriptorMatch>& matches)
{
    QStringList names;
    for (const auto& match : matches)
        names.append(match.category->name());
    return names;
}

QList<float> descriptorScores(const QList<ORVCAccountingCategoryDescriptorMatch>& matches)
{
    QList<float> scores;
    for (const auto& match : matches)
        scores.append(match.score);
    return scores;
}

} // namespace

TEST(CategoryDescriptor, TheSynonymLookupPutsEachDescriptorFirstInItsGroup)
{
    DescriptorBook book;
    // Before a synonym database is set, a descriptor stands for itself alone.
    EXPECT_EQ(matchStringsForCategoryDescriptor(*book.dataStore, QStringLiteral("fuel")), QStringList{"fuel"});
    // The capture has to exist before the database is set, or the message about the "odd" group
    // could be missed.
    orvtest::LogCapture log;
    book.synonyms({{"gas", QStringList{"gas", "fuel", "petrol"}},
                   {"auto", QStringList{"auto", "car"}},
                   {"vehicle", QStringList{"vehicle", "car"}},
                   {"odd", QStringList{"strange", "odd"}},
                   {"lonely", QStringList{"lonely"}}});
    const auto strings = [&](const char* descriptor) {
        return matchStringsForCategoryDescriptor(*book.dataStore, QString::fromLatin1(descriptor));
    };
    EXPECT_EQ(strings("fuel"), (QStringList{"fuel", "gas", "petrol"}));
    EXPECT_EQ(strings("gas"), (QStringList{"gas", "fuel", "petrol"}));
    // The descriptor asked for moves to the front and the others keep the order of their group:
    // {gas, fuel, petrol} becomes petrol, gas, fuel. The ranking relies on this order, since
    // earlier strings get a higher bonus.
    EXPECT_EQ(strings("petrol"), (QStringList{"petrol", "gas", "fuel"}));
    EXPECT_EQ(strings("lonely"), QStringList{"lonely"});
    EXPECT_EQ(strings("unknown"), QStringList{"unknown"});
    // A descriptor of two groups takes the group of the last key in sorted order, on every run.
    EXPECT_EQ(strings("car"), (QStringList{"car", "vehicle"}));
    // A group that does not start with its key is logged and entered.
    EXPECT_TRUE(log.contains(QStringLiteral("Unexpected category descriptors for \"odd\"")));
    // The group is used in spite of the message, in the order in which it was given.
    EXPECT_EQ(strings("strange"), (QStringList{"strange", "odd"}));
}

TEST(CategoryDescriptor, ScoresRankFullerMatchesAndTheDescriptorAboveItsSynonyms)
{
    DescriptorBook book;
    book.perform([&] {
        book.category("Gas");
        book.category("Gas & Electric");
        const auto gas = book.matches("gas");
        EXPECT_EQ(descriptorNames(gas), (QStringList{"Gas", "Gas & Electric"}));
        // The score is the share of the name that the descriptor covers: 3 of 3 characters for
        // "Gas" and 3 of 14 for "Gas & Electric". There are no synonyms yet, so no bonus is added.
        EXPECT_EQ(descriptorScores(gas), (QList<float>{1.0f, 3.0f / 14.0f}));

        book.category("Fuel");
        book.category("Petrol");
        book.synonyms({{"gas", QStringList{"gas", "fuel", "petrol"}}});
        const auto fuel = book.matches("fuel");
        // fuel (bonus 2), then gas (bonus 1: Gas, Gas & Electric), then petrol (bonus 0).
        EXPECT_EQ(descriptorNames(fuel), (QStringList{"Fuel", "Gas", "Gas & Electric", "Petrol"}));
        // Bonus plus share: Fuel 2 + 1, Gas 1 + 1, Gas & Electric 1 + 3/14, Petrol 0 + 1. The
        // share is at most 1, so a hit on a later synonym can at best equal one on the string
        // before it. The floats are compared exactly, which is why the expected value is written
        // as the same sum and not as a rounded decimal.
        EXPECT_EQ(descriptorScores(fuel), (QList<float>{3.0f, 2.0f, 1.0f + 3.0f / 14.0f, 1.0f}));
        // Without all synonyms, a hit of the descriptor itself ends the search.
        EXPECT_EQ(descriptorNames(book.matches("fuel", false)), QStringList{"Fuel"});
        // "petrol" leads the strings when it is the descriptor, so its own category wins over Gas,
        // although "gas" is the key of the group.
        EXPECT_EQ(findCategoryForDescriptor(*book.context, QStringLiteral("petrol"), 0)->name(), QStringLiteral("Petrol"));
    });
}

TEST(CategoryDescriptor, ACategoryNeverLandsBehindADeeperOne)
{
    DescriptorBook book;
    book.perform([&] {
        book.category("Auto");
        book.category("Auto:Fuel");
        // "fuel" covers 4 of the 14 characters of this name but all of the child's name. By score
        // alone the child would lead, so the expected order shows that depth is compared before
        // the score.
        book.category("Fuel Card Fees");
        // The child matches fully but the top-level category, though a weaker match, goes first.
        EXPECT_EQ(descriptorNames(book.matches("fuel")), (QStringList{"Fuel Card Fees", "Fuel"}));
    });
}

TEST(CategoryDescriptor, NamesAreComparedIgnoringCaseDiacriticsAndWidth)
{
    DescriptorBook book;
    book.perform([&] {
        book.category("Café");
        // A hexadecimal escape runs on for as long as hexadecimal digits follow. The space ends
        // the last one here, so a letter from a to f must not be put directly behind it.
        book.category("\xEF\xBC\xA7\xEF\xBD\x81\xEF\xBD\x93 Station"); // full-width "Gas"
        // Folding applies to both sides: the plain descriptor finds the accented name, and the
        // accented upper-case descriptor below finds it as well.
        EXPECT_EQ(descriptorNames(book.matches("cafe")), QStringList{QStringLiteral("Café")});
        EXPECT_EQ(descriptorNames(book.matches("CAFÉ")), QStringList{QStringLiteral("Café")});
        EXPECT_EQ(book.matches("gas").size(), 1);
        EXPECT_EQ(book.matches("\xEF\xBD\x87\xEF\xBD\x81\xEF\xBD\x93 station").size(), 1); // full-width descriptor
        // An empty descriptor names nothing, though every name contains the empty text.
        EXPECT_TRUE(book.matches("").isEmpty());
        // The lookup of a single category follows the same rule for a null string and returns no
        // category.
        EXPECT_FALSE(findCategoryForDescriptor(*book.context, QString(), 0));
    });
}

TEST(CategoryDescriptor, RestrictionsKeepToIncomeOrExpense)
{
    DescriptorBook book;
    book.perform([&] {
        const auto expense = book.category("Gas");
        const auto income = book.category("Gas Refund", false);
        struct Case {
            qint32 restriction;
            QStringList names;
        };
        // 1 keeps income categories and 2 keeps expense categories. 0 means no restriction, and
        // values without a meaning of their own, such as 7 and -1, behave like 0 instead of
        // excluding everything. Gas comes before Gas Refund because it covers 3 of 3 characters
        // against 3 of 10.
        const Case cases[] = {
            {0, {"Gas", "Gas Refund"}}, {1, {"Gas Refund"}}, {2, {"Gas"}}, {7, {"Gas", "Gas Refund"}}, {-1, {"Gas", "Gas Refund"}}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.restriction);
            EXPECT_EQ(descriptorNames(book.matches("gas", true, c.restriction)), c.names);
            // The predicate is checked against the same expected names as the search, so the two
            // cannot drift apart unnoticed.
            EXPECT_EQ(accountingCategoryMeetsDescriptorRestriction(*expense, c.restriction), c.names.contains("Gas"));
            EXPECT_EQ(accountingCategoryMeetsDescriptorRestriction(*income, c.restriction), c.names.contains("Gas Refund"));
        }
    });
}

TEST(CategoryDescriptor, PathsNarrowFromParentToChild)
{
    DescriptorBook book;
    book.perform([&] {
        const auto autoCategory = book.category("Auto");
        const auto fuel = book.category("Auto:Fuel");
        book.category("Groceries");
        book.category("Salary", false);
        struct Case {
            const char* name;
            QStringList path;
            bool matchAll;
            qint32 restriction;
            ORVCAccountingCategoryRef expected;
        };
        // A word that matches no category at all is passed over, even with matchAll, so "auto,
        // xyz" stays at Auto. A word that matches only an unrelated category is different: "auto,
        // groceries" fails with matchAll and keeps Auto without it. Empty words are skipped, and
        // naming the parent after the child does not move the result back up. With restriction 1
        // both expense categories drop out and nothing is left.
        const Case cases[] = {
            {"auto, fuel", {"auto", "fuel"}, true, 0, fuel},
            {"auto, xyz", {"auto", "xyz"}, true, 0, autoCategory},
            {"auto, unrelated, matchAll", {"auto", "groceries"}, true, 0, nullptr},
            {"auto, unrelated, not matchAll", {"auto", "groceries"}, false, 0, autoCategory},
            {"auto, empty, fuel", {"auto", "", "fuel"}, true, 0, fuel},
            {"fuel alone", {"fuel"}, true, 0, fuel},
            {"the child named first", {"fuel", "auto"}, true, 0, fuel},
            {"income only", {"auto", "fuel"}, true, 1, nullptr},
            {"nothing found", {"xyz"}, true, 0, nullptr},
            {"no path", {}, true, 0, nullptr},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(book.path(c.path, c.matchAll, c.restriction), c.expected);
        }
        EXPECT_EQ(makeCategoryDescriptorsFromCategoryFullName(QStringLiteral("Auto:Fuel")), (QStringList{"auto", "fuel"}));
        // The doubled colon leaves an empty descriptor in the list. It is not removed here; the
        // path search skips it, as the next check shows.
        EXPECT_EQ(makeCategoryDescriptorsFromCategoryFullName(QStringLiteral("Auto::Fuel")), (QStringList{"auto", "", "fuel"}));
        EXPECT_EQ(book.path(makeCategoryDescriptorsFromCategoryFullName(QStringLiteral("Auto::Fuel")), true), fuel);
    });
}

TEST(CategoryDescriptor, PathsFoldTheirWordsAndFollowTheTreeDownAndAcross)
{
    DescriptorBook book;
    book.perform([&] {
        const auto home = book.category("Maison");
        const auto power = book.category("Maison:Électricité");
        const auto repairs = book.category("Maison:Électricité:Réparations");
        book.category("Voyage");
        const auto hotel = book.category("Voyage:Hôtel");
        const auto cafe = book.category("Gifts:Café");
        const auto pets = book.category("Pets 2024");
        struct Case {
            const char* name;
            QStringList path;
            bool matchAll;
            ORVCAccountingCategoryRef expected;
        };
        // Each path goes through the folded names, so accents and case may differ between the path
        // and the tree. A word may also skip a level: "reparations" is accepted below "maison"
        // although Électricité lies between them. "4202" matches no name, so it is passed over and
        // Pets 2024 stays, while "0p" on its own leaves nothing to return.
        const Case cases[] = {
            {"case and accents", {"MAISON", "electricite"}, true, power},
            {"the grandchild replaces its grandparent", {"maison", "reparations"}, true, repairs},
            {"the child named first", {"ÉLECTRICITÉ", "maison"}, true, power},
            {"a missing parent is passed over", {"xyz", "hotel"}, true, hotel},
            {"a missing child leaves the parent", {"maison", "xyz"}, true, home},
            {"unrelated, matchAll", {"maison", "hôtel"}, true, nullptr},
            {"a parent that is not a category's", {"voyage", "cafe"}, true, nullptr},
            {"a child under an unnamed parent", {"café"}, true, cafe},
            {"digits", {"2024"}, true, pets},
            // Letters of a name in another order are not the name's text.
            {"the same letters out of order", {"0p"}, true, nullptr},
            {"the same letters out of order, after a parent", {"pets", "4202"}, true, pets},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(book.path(c.path, c.matchAll), c.expected);
        }
        // A category moved in the same block is found below its new parent only.
        orv::Error error;
        // The move is neither saved nor followed by a new block, so the search has to see the
        // changed parent at once.
        ASSERT_TRUE(hotel->setParentAccount(home, &error));
        EXPECT_EQ(book.path({"maison", "hotel"}, true), hotel);
        // "hotel" still matches a category, only no longer one below Voyage. With matchAll that
        // fails the path, whereas a word without any match would have left Voyage as the result.
        EXPECT_EQ(book.path({"voyage", "hotel"}, true), nullptr);
    });
}

TEST(CategoryDescriptor, TheFoldedNamesFollowChangesMadeInTheSameBlock)
{
    DescriptorBook book;
    book.perform([&] {
        const auto dining = book.category("Dining");
        // This search without a hit comes before the rename on purpose: if its folded names were
        // kept unchanged, the next search would still miss the category.
        EXPECT_EQ(book.matches("restaurant").size(), 0);
        orv::Error error;
        ASSERT_TRUE(dining->setName(QStringLiteral("Restaurants"), &error));
        EXPECT_EQ(descriptorNames(book.matches("restaurant")), QStringList{"Restaurants"});
        book.category("Restaurant Tips");
        // Both the renamed and the newly added category must be found, so additions have to reach
        // the folded names just as renames do.
        EXPECT_EQ(book.matches("restaurant").size(), 2);
        EXPECT_TRUE(orvcDeleteCategory(*book.context, dining, true, &error));
        // The deleted category disappears from the matches without a save in between.
        EXPECT_EQ(descriptorNames(book.matches("restaurant")), QStringList{"Restaurant Tips"});
    });
}

TEST(CategoryDescriptor, TheBankCategoryMapFindsCategoriesThroughItsDescriptors)
{
    DescriptorBook book;
    ORVCAccountingImportCategoryMap map;
    // Each entry holds the number, the bank's name, the descriptors, the restriction and the
    // matchAll flag. The search uses the descriptors, not the bank's name.
    map.insert(10, {10, QStringLiteral("Automotive/Fuel"), {"auto", "fuel"}, 2, true});
    map.insert(11, {11, QStringLiteral("Uncategorized"), {}, 0, false});
    map.insert(12, {12, QStringLiteral("Refunds"), {"gas"}, 1, false});
    map.insert(13, {13, QStringLiteral("Gas"), {"gas"}, 0, false});
    book.importExtension->setImportCategoryMap(map);
    EXPECT_EQ(book.importExtension->importCategoryMap().size(), 4);
    book.perform([&] {
        book.category("Auto");
        const auto fuel = book.category("Auto:Fuel");
        const auto gas = book.category("Gas");
        auto& imports = book.imports();
        EXPECT_EQ(imports.accountCategoryMatchedToImportCategoryIdentifier(10), fuel);
        // An entry without descriptors gives no category, and so does 99 below, which is not in
        // the map.
        EXPECT_EQ(imports.accountCategoryMatchedToImportCategoryIdentifier(11), nullptr);
        // Gas exists but is an expense category, while this entry accepts income only. Entry 13
        // has the same descriptor without a restriction and does find it.
        EXPECT_EQ(imports.accountCategoryMatchedToImportCategoryIdentifier(12), nullptr);
        EXPECT_EQ(imports.accountCategoryMatchedToImportCategoryIdentifier(13), gas);
        EXPECT_EQ(imports.accountCategoryMatchedToImportCategoryIdentifier(99), nullptr);
        const auto refund = book.category("Gas Refund", false);
        // The same number gave nothing a moment ago. A failed match must therefore not be
        // remembered, or the new income category would stay unseen.
        EXPECT_EQ(imports.accountCategoryMatchedToImportCategoryIdentifier(12), refund);
    });
}

TEST(CategoryDescriptor, TheBankCategoryMapIsReadFromTheCategoryResource)
{
    // The entries differ in what they leave out: number 11 comes as text and has no matchAll flag,
    // 12 has neither descriptors nor an income flag, and the last two have no usable number.
    const QVariantList list{
        QVariantMap{{"categoryNumber", 10},
                    {"name", "Automotive"},
                    {"categoryDescriptors", QStringList{"auto", "fuel"}},
                    {"categoryDescriptorsIncome", false},
                    {"categoryDescriptorsMatchAll", true}},
        QVariantMap{{"categoryNumber", "11"},
                    {"name", "Paycheck"},
                    {"categoryDescriptors", QStringList{"wages"}},
                    {"categoryDescriptorsIncome", true}},
        QVariantMap{{"categoryNumber", 12}, {"name", "Other"}},
        QVariantMap{{"name", "No number"}, {"categoryDescriptors", QStringList{"misc"}}},
        QVariantMap{{"categoryNumber", "twelve"}, {"name", "Not a number"}},
    };
    const ORVCAccountingImportCategoryMap map = orvcImportCategoryMapWithPropertyList(QVariantMap{{"bankServiceCategories", list}});
    // Three of the five entries remain. The text "11" is accepted as a number, while the entry
    // without a number and the one with "twelve" are dropped without failing the rest.
    ASSERT_EQ(map.size(), 3);
    const auto& automotive = map.value(10);
    EXPECT_EQ(automotive.importCategoryIdentifier, 10);
    EXPECT_EQ(automotive.importCategoryName, QStringLiteral("Automotive"));
    EXPECT_EQ(automotive.accountingCategoryDescriptors, (QStringList{"auto", "fuel"}));
    // The income flag has three states: false becomes 2 (expense only), true becomes 1 (income
    // only), and a missing flag becomes 0 (no restriction), as number 12 shows. A missing matchAll
    // flag reads as false.
    EXPECT_EQ(automotive.accountingCategoryDescriptorRestriction, 2);
    EXPECT_TRUE(automotive.accountingCategoryDescriptorMatchAll);
    EXPECT_EQ(map.value(11).accountingCategoryDescriptorRestriction, 1);
    EXPECT_FALSE(map.value(11).accountingCategoryDescriptorMatchAll);
    EXPECT_EQ(map.value(12).accountingCategoryDescriptorRestriction, 0);
    EXPECT_TRUE(map.value(12).accountingCategoryDescriptors.isEmpty());
    // An invalid variant, such as a resource that could not be read would give, results in an
    // empty map.
    EXPECT_TRUE(orvcImportCategoryMapWithPropertyList(QVariant()).isEmpty());
}
