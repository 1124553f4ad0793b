// A layout owner's binding table: the keys it answers with their getters, a subclass's table over
// its base's, and the keys of a part the owner holds.
#include "SourceList/Public/ORVLayoutViewController.h"

#include "Layout/Binders/ORVCLayoutOwnerBindings.h"

#include <gtest/gtest.h>

namespace {

struct LayoutOwnerBindingsTestsBase {
    QString name = QStringLiteral("base");
    qint64 count = 3;
};

struct LayoutOwnerBindingsTestsOwner : LayoutOwnerBindingsTestsBase {
    bool flag = true;
};

struct LayoutOwnerBindingsTestsPart {
    QString text = QStringLiteral("part");
};

struct LayoutOwnerBindingsTestsHolder {
    LayoutOwnerBindingsTestsPart part;
};

const ORVCLayoutOwnerBindings<LayoutOwnerBindingsTestsBase>& layoutOwnerBindingsTestsBaseTable()
{
    using Base = LayoutOwnerBindingsTestsBase;
    // Built on the first call and shared by later ones, so the first test can extend this very
    // object and then check that it was left as it was.
    static const ORVCLayoutOwnerBindings<Base> table{
        {QStringLiteral("name"), [](const Base& base) { return base.name; }},
        {QStringLiteral("count"), [](const Base& base) { return base.count; }},
    };
    return table;
}

} // namespace

TEST(LayoutOwnerBindingsTests, ASubclassTableAnswersItsBasesKeysAndReplacesTheOnesItRedeclares)
{
    using Owner = LayoutOwnerBindingsTestsOwner;
    // The base's table goes in first and the list lays over it: flag is new, while count replaces
    // the base's getter. For a default owner, count gives 3 * 10 = 30 here and still 3 through the
    // base's table.
    ORVCLayoutOwnerBindings<Owner> table{layoutOwnerBindingsTestsBaseTable(),
                                         {
                                             {QStringLiteral("flag"), [](const Owner& owner) { return owner.flag; }},
                                             {QStringLiteral("count"), [](const Owner& owner) { return owner.count * 10; }},
                                         }};
    // The QString() around the sum fixes the lambda's return type; with Qt's string builder in
    // force, the plain + would give an expression object that refers to its operands.
    table.insert(QStringLiteral("nameText"), [](const Owner& owner) { return QString(owner.name + QStringLiteral("!")); });

    // Keys come out sorted, not in the order declared, and count appears once although both tables
    // declare it.
    EXPECT_EQ(table.keys(),
              (QStringList{QStringLiteral("count"), QStringLiteral("flag"), QStringLiteral("name"), QStringLiteral("nameText")}));
    const Owner owner;
    struct Case {
        const char* key;
        QVariant expected;
    };
    for (const Case& check :
         {Case{"name", QStringLiteral("base")}, Case{"count", qint64(30)}, Case{"flag", true}, Case{"nameText", QStringLiteral("base!")}}) {
        EXPECT_TRUE(table.contains(QLatin1String(check.key))) << check.key;
        EXPECT_EQ(table.value(owner, QLatin1String(check.key)), check.expected) << check.key;
    }
    // The base's own table keeps its getter.
    EXPECT_EQ(layoutOwnerBindingsTestsBaseTable().value(owner, QStringLiteral("count")), QVariant(qint64(3)));
    // A key no table declares answers nothing, as key-value access answers an unknown key.
    EXPECT_FALSE(table.contains(QStringLiteral("nmae")));
    EXPECT_FALSE(table.value(owner, QStringLiteral("nmae")).isValid());
}

TEST(LayoutOwnerBindingsTests, APartsKeysAreReadFromThePartTheOwnerHolds)
{
    using Part = LayoutOwnerBindingsTestsPart;
    using Holder = LayoutOwnerBindingsTestsHolder;
    const ORVCLayoutOwnerBindings<Part> partTable{{QStringLiteral("text"), [](const Part& part) { return part.text; }}};
    ORVCLayoutOwnerBindings<Holder> table{{QStringLiteral("own"), [](const Holder&) { return true; }}};
    // The spelled-out return type matters: without it the lambda would return a copy of the part
    // instead of a reference to the one inside the holder.
    table.insertPart(partTable, [](const Holder& holder) -> const Part& { return holder.part; });

    Holder holder;
    // Changed after the tables were built, so the value below has to come from reading this holder
    // at the moment of the call, not from the part's default text.
    holder.part.text = QStringLiteral("changed");
    EXPECT_EQ(table.keys(), (QStringList{QStringLiteral("own"), QStringLiteral("text")}));
    EXPECT_EQ(table.value(holder, QStringLiteral("text")), QVariant(QStringLiteral("changed")));
}

TEST(LayoutOwnerBindingsTests, ALayoutPageAnswersItsRepresentedObjectThroughItsTable)
{
    ORVLayoutViewController page;
    page.setRepresentedObject(QStringLiteral("the object"));
    EXPECT_EQ(ORVLayoutViewController::ownerBindings().keys(), QStringList{QStringLiteral("representedObject")});
    EXPECT_EQ(page.ownerValueForKey(QStringLiteral("representedObject")), QVariant(QStringLiteral("the object")));
    // One extra letter is enough to miss: the key must match exactly, and a miss gives an invalid
    // QVariant.
    EXPECT_FALSE(page.ownerValueForKey(QStringLiteral("representedObjects")).isValid());
}
