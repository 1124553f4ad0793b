// A predicate must mean the same whether the store answers it in SQL or memory evaluates it.
// Seeded random predicates from the grammar run both ways over a small store with every
// attribute type and relationship shape; a predicate whose answers differ is shrunk to a
// smallest failing form, which the failure prints.

#include "StoreTestSupport.h"
#include "support/CallError.h"

#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/StoreConstants.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace orv;

namespace {

// Every attribute type but transformable (stored like binary). Item and SpecialItem share a table; Group has a to-one to itself with its inverse; Item.pTags
// is many-to-many; Item.pPartner is a to-one without inverse.
const char* const kModel = R"({
  "versionIdentifiers": ["1"],
  "entities": [
    {"name": "Group",
     "attributes": [{"name": "pName", "type": "string", "foldedIndex": true}, {"name": "pRank", "type": "integer32", "indexed": true}],
     "relationships": [
       {"name": "pParent", "destination": "Group", "inverse": "pChildren"},
       {"name": "pChildren", "destination": "Group", "toMany": true, "inverse": "pParent"},
       {"name": "pItems", "destination": "Item", "toMany": true, "inverse": "pGroup"}]},
    {"name": "Item",
     "attributes": [
       {"name": "pInt", "type": "integer64", "indexed": true},
       {"name": "pShort", "type": "integer16"},
       {"name": "pDouble", "type": "double", "indexed": true},
       {"name": "pBool", "type": "boolean"},
       {"name": "pText", "type": "string", "indexed": true, "foldedIndex": true},
       {"name": "pAmount", "type": "decimal", "indexed": true},
       {"name": "pDate", "type": "date", "indexed": true},
       {"name": "pData", "type": "binary"}],
     "relationships": [
       {"name": "pGroup", "destination": "Group", "inverse": "pItems"},
       {"name": "pPartner", "destination": "Item"},
       {"name": "pTags", "destination": "Tag", "toMany": true, "inverse": "pItems"}]},
    {"name": "SpecialItem", "parent": "Item", "attributes": [{"name": "pExtra", "type": "string"}]},
    {"name": "Tag",
     "attributes": [{"name": "pName", "type": "string"}],
     "relationships": [{"name": "pItems", "destination": "Item", "toMany": true, "inverse": "pTags"}]}
  ]
})";

// Goes through text because a double would lose digits: 1.0000000000000000001 would arrive as 1.
QVariant decimal(const char* text)
{
    return QVariant::fromValue(Decimal::fromString(QString::fromUtf8(text)));
}

QVariant date(double seconds)
{
    return QVariant::fromValue(Date(seconds));
}

// Values chosen where the two paths used to part: type mixes, range edges, case, diacritics,
// characters above U+FFFF against U+E000-U+FFFF.
QVariantList integerValues()
{
    // 9007199254740993 is 2^53 + 1, which a double cannot hold. Converted to double it becomes its
    // neighbour 9007199254740992 and would wrongly equal that stored value. The booleans test how
    // truth values compare with number columns.
    return {0, 1, -1, 2, 30, qlonglong(9007199254740993LL), std::numeric_limits<qlonglong>::max(), true, false};
}

QVariantList doubleValues()
{
    // Holds values far outside what a decimal can express and both infinities, so neither path may
    // simply turn the constant into a decimal. 2^53 meets its integer neighbour from the list
    // above.
    return {0.0,
            1e-300,
            -1e-300,
            -0.5,
            2.5,
            0.1,
            1e300,
            -1e300,
            1.0,
            30.0,
            9007199254740992.0,
            std::numeric_limits<double>::infinity(),
            -std::numeric_limits<double>::infinity(),
            1.2345678901234567e-115};
}

QVariantList decimalValues()
{
    // The values just above and just below 1 both round to 1.0 as doubles. An answer worked out in
    // doubles would therefore mistake them for 1.
    return {decimal("0"),
            decimal("1"),
            decimal("-12.5"),
            decimal("0.1"),
            decimal("2.5"),
            decimal("1.0000000000000000001"),
            decimal("0.9999999999999999999"),
            decimal("30"),
            decimal("99999999999999999999.5"),
            decimal("-1e-100")};
}

QVariantList stringValues()
{
    // The entries with *, ? and . are ordinary text for == or BEGINSWITH but patterns for LIKE or
    // MATCHES, so the same constant tests both readings.
    return {QStringLiteral("apple"),  QStringLiteral("Apple"),
            QStringLiteral("Äpfel"),  QStringLiteral("äpfel"),
            QStringLiteral("zebra"),  QStringLiteral("é"),
            QStringLiteral("e"),      QStringLiteral("E"),
            QStringLiteral(""),       QString::fromUcs4(U"\U0001F600"),
            QStringLiteral("\uFFFD"), QStringLiteral("ap"),
            QStringLiteral("a*"),     QStringLiteral("?pple"),
            QStringLiteral(".*e.*")};
}

QVariantList dateValues()
{
    return {date(0), date(1000), date(86400.5), date(-5000)};
}

QVariantList numberValues()
{
    // Number keys draw from all three lists whatever their column type, so an integer column also
    // meets doubles and decimals.
    return integerValues() + doubleValues() + decimalValues();
}

// The kind of a key decides which constants it is compared with and whether a text folding such as
// [cd] may be added.
enum class KeyKind {
    Number,
    Text,
    Date,
    Object,
    Data
};

struct Key {
    QString path;
    KeyKind kind;
};

struct Quantified {
    QString path; // through a to-many key
    KeyKind kind;
};

// A SUBQUERY over a to-many reached through optional to-ones, and the elements' string key.
struct SubqueryPath {
    QString collection;
    QString elementKey;
};

// The vocabulary from which comparison() builds predicates for one entity. Each path has to exist
// in kModel: one that does not parse or fetch is reported by differenceIn as a disagreement.
struct EntityKeys {
    QString entity;
    QList<Key> keys;
    QList<Quantified> quantified;
    // comparison() derives the element's string key from this: pName when it is pTags, pText
    // otherwise. Another to-many here needs elements with one of those keys.
    QString toManyForSubquery; // elements with a pName
    QList<SubqueryPath> subqueriesThroughToOne;
    QStringList references; // to-one paths (and SELF) compared with one another, nil on either side
};

QList<EntityKeys> entityKeys()
{
    const auto n = KeyKind::Number;
    const auto t = KeyKind::Text;
    const auto o = KeyKind::Object;
    // Besides plain attributes, these paths cross one or two to-ones that may be nil, count
    // to-many collections and turn numbers into text; each is translated to SQL in its own way.
    const QList<Key> itemKeys{{"pInt", n},
                              {"pShort", n},
                              {"pDouble", n},
                              {"pBool", n},
                              {"pAmount", n},
                              {"pText", t},
                              {"pDate", KeyKind::Date},
                              {"pData", KeyKind::Data},
                              {"pGroup.pRank", n},
                              {"pGroup.pParent.pRank", n},
                              {"pTags.@count", n},
                              {"pGroup.pItems.@count", n},
                              {"pGroup.pParent.pChildren.@count", n},
                              {"pGroup.pName", t},
                              {"pAmount.stringValue", t},
                              {"pInt.stringValue", t},
                              {"SELF", o},
                              {"pGroup", o},
                              {"pPartner", o},
                              {"pGroup.pParent", o},
                              {"pPartner.pGroup", o}};
    const QList<Quantified> itemQuantified{{"pTags.pName", t}, {"pGroup.pItems.pInt", n}, {"pTags", o}, {"pGroup.pChildren.pRank", n}};
    // One-to-many, many-to-many and self-referencing to-manys, one and two optional to-ones away.
    const QList<SubqueryPath> itemSubqueries{{"pGroup.pItems", "pText"},
                                             {"pPartner.pTags", "pName"},
                                             {"pGroup.pChildren", "pName"},
                                             {"pGroup.pParent.pItems", "pText"},
                                             {"pPartner.pGroup.pChildren", "pName"}};
    const QStringList itemReferences{"SELF", "pGroup", "pPartner", "pGroup.pParent", "pPartner.pGroup", "pPartner.pPartner"};
    // SpecialItem inherits Item's keys, so it reuses those lists and adds pExtra. Tag has no
    // to-one relationships, so its last two lists are empty and comparison() falls through to
    // other shapes for it.
    return {
        {"Item", itemKeys, itemQuantified, "pTags", itemSubqueries, itemReferences},
        {"SpecialItem", itemKeys + QList<Key>{{"pExtra", t}}, itemQuantified, "pTags", itemSubqueries, itemReferences},
        {"Group",
         {{"pName", t},
          {"pRank", n},
          {"pItems.@count", n},
          {"pParent.pRank", n},
          {"pParent.pItems.@count", n},
          {"pChildren.@count", n},
          {"pParent.pName", t},
          {"SELF", o},
          {"pParent", o},
          {"pParent.pParent", o}},
         {{"pItems.pText", t}, {"pItems.pAmount", n}, {"pChildren.pRank", n}, {"pItems", o}, {"pItems.pTags.pName", t}},
         "pItems",
         {{"pParent.pItems", "pText"}, {"pParent.pChildren", "pName"}, {"pParent.pParent.pChildren", "pName"}},
         {"SELF", "pParent", "pParent.pParent"}},
        {"Tag", {{"pName", t}, {"pItems.@count", n}, {"SELF", o}}, {{"pItems.pDouble", n}, {"pItems.pGroup", o}}, "pItems", {}, {}},
    };
}

// A predicate as a tree, so that a failing one can be shrunk; rendered to a format and its arguments.
struct Node {
    // A comparison is a leaf holding a format and its arguments. And and Or have two or three
    // children, Not exactly one.
    enum class Kind {
        Comparison,
        And,
        Or,
        Not
    } kind = Kind::Comparison;
    QString format; // a comparison: text with %@ for each argument
    QVariantList arguments;
    QList<Node> children;
};

// Appends to both outputs, so callers pass them in empty. Arguments are added in the order their
// %@ appear in the text: an And of pInt == %@ and a Not of pText == %@ gives (pInt == %@ AND NOT
// (pText == %@)) with the two constants in that order.
void render(const Node& node, QString& format, QVariantList& arguments)
{
    if (node.kind == Node::Kind::Comparison) {
        format += node.format;
        arguments += node.arguments;
        return;
    }
    if (node.kind == Node::Kind::Not) {
        format += QStringLiteral("NOT (");
        render(node.children.first(), format, arguments);
        format += QLatin1Char(')');
        return;
    }
    // The brackets keep the tree's shape in the text, so the parser's precedence of AND and OR
    // cannot regroup it.
    format += QLatin1Char('(');
    for (qsizetype i = 0; i < node.children.size(); ++i) {
        if (i > 0)
            format += node.kind == Node::Kind::And ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
        render(node.children.at(i), format, arguments);
    }
    format += QLatin1Char(')');
}

// Keeps the type visible, because the number one as an integer, a double or a Decimal may be just
// what makes two answers differ.
QString describe(const QVariant& value)
{
    if (!value.isValid())
        return QStringLiteral("nil");
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return QStringLiteral("Decimal(%1)").arg(value.value<Decimal>().toString());
    if (value.metaType() == QMetaType::fromType<Date>())
        return QStringLiteral("Date(%1)").arg(value.value<Date>().timeIntervalSinceReferenceDate());
    if (value.metaType() == QMetaType::fromType<ManagedObjectID>())
        return QStringLiteral("ID(%1)").arg(value.value<ManagedObjectID>().uriRepresentation().toString());
    if (const auto object = std::dynamic_pointer_cast<ManagedObject>(objectFromVariant(value)))
        return QStringLiteral("Object(%1)").arg(object->objectID().uriRepresentation().toString());
    if (value.metaType() == QMetaType::fromType<QVariantList>()) {
        QStringList parts;
        for (const QVariant& element : value.toList())
            parts.append(describe(element));
        // Lists are described element by element, which shows the bounds of a BETWEEN or the
        // members of an IN with their own types.
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    if (value.metaType() == QMetaType::fromType<QString>())
        return QLatin1Char('"') + value.toString() + QLatin1Char('"');
    return QStringLiteral("%1(%2)").arg(QString::fromUtf8(value.metaType().name()), value.toString());
}

// Holds one populated store and several contexts over it. `context` has no unsaved changes,
// `unrelatedChange` and `changesOnPaths` have some that are never saved, and `other` supplies
// objects that belong to a foreign context. googletest builds a new fixture, and with it a new
// store, for each test.
class PredicateDifferential : public ::testing::Test {
protected:
    void SetUp() override
    {
        Error error;
        model = ManagedObjectModel::fromJson(QByteArray(kModel), &error);
        ASSERT_TRUE(model) << qPrintable(error.debugDescription());
        coordinator = PersistentStoreCoordinator::create(model);
        ASSERT_TRUE(coordinator->addPersistentStore(NSSQLiteStoreType, {}, QUrl::fromLocalFile(folder.filePath(QStringLiteral("d.sql"))),
                                                    {}, &error))
            << qPrintable(error.debugDescription());
        // An ASSERT inside populate returns from populate alone. This wrapper makes SetUp stop
        // too, before the contexts below read a half-filled store.
        ASSERT_NO_FATAL_FAILURE(populate());
        context = makeContext();
        other = makeContext();
        // Keeps these objects alive for the whole test, as arguments that share their ids with
        // objects of the judging contexts but are different instances.
        for (const ManagedObjectRef& object :
             all(other, QStringLiteral("Item")) + all(other, QStringLiteral("Group")) + all(other, QStringLiteral("Tag")))
            otherObjects.append(object);
        unrelatedChange = makeContext();
        changeUnrelated(unrelatedChange);
        changesOnPaths = makeContext();
        ASSERT_NO_FATAL_FAILURE(changeAlongPaths(changesOnPaths));
    }

    // One unsaved change of an attribute no key path of the grammar reaches.
    void changeUnrelated(const std::shared_ptr<ManagedObjectContext>& on) const
    {
        const QList<ManagedObjectRef> items = all(on, QStringLiteral("Item"));
        // A single changed object is enough to give this context unsaved changes, so its fetches
        // have to take them into account on top of the stored rows.
        items.at(5)->setValueForKey(QByteArray("changed"), QStringLiteral("pData"));
    }

    // Unsaved changes of objects the fetched ones reach through every relationship shape: values,
    // to-ones, many-to-many members, deletions and an insertion.
    void changeAlongPaths(const std::shared_ptr<ManagedObjectContext>& on) const
    {
        // All three lists are fetched before the first change, so the indexes below keep meaning
        // the same objects while others are deleted.
        const QList<ManagedObjectRef> groups = all(on, QStringLiteral("Group"));
        const QList<ManagedObjectRef> items = all(on, QStringLiteral("Item"));
        const QList<ManagedObjectRef> tags = all(on, QStringLiteral("Tag"));
        groups[1]->setValueForKey(3, QStringLiteral("pRank"));
        groups[2]->setValueForKey(QStringLiteral("apple"), QStringLiteral("pName"));
        // Giving a group another parent changes the answer for the group itself and also for the
        // items that look through it along pGroup.pParent.
        groups[3]->setValueForKey(variantFromObject(groups[0]), QStringLiteral("pParent"));
        groups[6]->setValueForKey(QVariant(), QStringLiteral("pParent"));
        items[0]->setValueForKey(QVariant(), QStringLiteral("pGroup"));
        items[1]->setValueForKey(variantFromObject(groups[4]), QStringLiteral("pGroup"));
        items[2]->setValueForKey(QStringLiteral("Apple"), QStringLiteral("pText"));
        items[3]->setValueForKey(2, QStringLiteral("pInt"));
        items[4]->setValueForKey(variantFromObject(items[9]), QStringLiteral("pPartner"));
        items[10]->setValueForKey(QVariant(), QStringLiteral("pPartner"));
        ASSERT_TRUE(items[6]->addObjectForKey(tags[2], QStringLiteral("pTags"), orvtest::callError())) << orvtest::callErrorText();
        tags[0]->setValueForKey(QStringLiteral("Äpfel"), QStringLiteral("pName"));
        // The deleted tag, item and group are none of the objects changed above or used below, so
        // no change cancels another. Relationships that led to them must look alike to both paths.
        on->deleteObject(tags[1]);
        on->deleteObject(items[7]);
        on->deleteObject(groups[5]);
        // The new item has no row in the store and just a temporary id. A fetch must still return
        // it when it matches, or the two sets of ids differ.
        const ManagedObjectRef added =
            storetest::insert(on, QStringLiteral("Item"), {{"pInt", 1}, {"pText", QStringLiteral("ap")}, {"pAmount", decimal("2.5")}});
        added->setValueForKey(variantFromObject(groups[2]), QStringLiteral("pGroup"));
        added->setValueForKey(variantFromObject(items[12]), QStringLiteral("pPartner"));
        ASSERT_TRUE(added->addObjectForKey(tags[3], QStringLiteral("pTags"), orvtest::callError())) << orvtest::callErrorText();
    }

    // Main-queue contexts: the test reads their objects directly on the main thread.
    std::shared_ptr<ManagedObjectContext> makeContext() const
    {
        auto made = ManagedObjectContext::create(ConcurrencyType::MainQueue);
        made->setPersistentStoreCoordinator(coordinator);
        return made;
    }

    // The generator has a fixed seed, so each run builds the same store. Other tests count on what
    // it contains, such as an item without group and partner. An added, removed or moved draw
    // shifts all later ones and can take such rows away.
    void populate()
    {
        auto writer = makeContext();
        QRandomGenerator random(7);
        // bounded(n) yields 0 to n - 1, so the index fits any list that is not empty.
        const auto pick = [&random](const QVariantList& values) { return values.at(random.bounded(int(values.size()))); };
        // Turns one value in five into nil. The value itself is drawn first, as it is evaluated
        // before the call, so the order of draws is fixed.
        const auto sometimesNil = [&](const QVariant& value) { return random.bounded(5) == 0 ? QVariant() : value; };
        QList<ManagedObjectRef> groups, items, tags;
        for (int i = 0; i < 8; ++i)
            groups.append(storetest::insert(writer, QStringLiteral("Group"),
                                            {{"pName", sometimesNil(pick(stringValues()))}, {"pRank", sometimesNil(i % 4)}}));
        for (int i = 0; i < 6; ++i)
            tags.append(storetest::insert(writer, QStringLiteral("Tag"), {{"pName", sometimesNil(pick(stringValues()))}}));
        // Holds 2^53, while the constants hold 2^53 + 1. The two must compare as different, which
        // they do not once converted to double.
        const QVariantList ints{0, 1, -1, 2, 30, qlonglong(9007199254740992LL), std::numeric_limits<qlonglong>::max()};
        const QVariantList doubles{0.0, -0.5, 2.5, 0.1, 1.0, 30.0, 9007199254740992.0, 1e-200};
        // Stores -12.50 where the constants have -12.5: equal in value but not in spelling, so
        // comparing the text of decimals would fail. Not-a-number and very small amounts are here
        // as well.
        const QVariantList amounts{decimal("0"),
                                   decimal("1"),
                                   decimal("-12.50"),
                                   decimal("0.1"),
                                   decimal("2.5"),
                                   decimal("30"),
                                   decimal("1.0000000000000000001"),
                                   decimal("-0.0000001"),
                                   QVariant::fromValue(Decimal::notANumber()),
                                   decimal("1e-116")};
        for (int i = 0; i < 36; ++i) {
            // Items 3, 7, 11 and so on are SpecialItems, 9 of the 36, so fetches of Item and of
            // its child entity both have rows to find.
            const bool special = i % 4 == 3;
            QVariantMap values{{"pInt", sometimesNil(pick(ints))},
                               {"pShort", sometimesNil(i % 5)},
                               {"pDouble", sometimesNil(pick(doubles))},
                               {"pBool", sometimesNil(i % 2 == 0)},
                               {"pText", sometimesNil(pick(stringValues()))},
                               {"pAmount", sometimesNil(pick(amounts))},
                               {"pDate", sometimesNil(pick(dateValues()))},
                               {"pData", sometimesNil(QByteArray(i % 3 ? "ab" : "\xff"))}};
            if (special)
                values.insert(QStringLiteral("pExtra"), sometimesNil(pick(stringValues())));
            items.append(storetest::insert(writer, special ? QStringLiteral("SpecialItem") : QStringLiteral("Item"), values));
        }
        // Relationships are set in a second step because they need objects that already exist, and
        // some point to items inserted later.
        writer->performAndWait([&] {
            // A parent is drawn from the groups with a lower index, so group 0 stays a root and no
            // chain of parents can form a loop.
            for (int i = 1; i < groups.size(); ++i)
                if (random.bounded(3) != 0)
                    groups[i]->setValueForKey(variantFromObject(groups.at(random.bounded(i))), QStringLiteral("pParent"));
            for (const ManagedObjectRef& item : std::as_const(items)) {
                // About three items in four get a group and one in three a partner, so that each
                // combination of nil and set to-ones is likely among 36 items.
                if (random.bounded(4) != 0)
                    item->setValueForKey(variantFromObject(groups.at(random.bounded(int(groups.size())))), QStringLiteral("pGroup"));
                if (random.bounded(3) == 0)
                    item->setValueForKey(variantFromObject(items.at(random.bounded(int(items.size())))), QStringLiteral("pPartner"));
                // Draws a tag up to two times. An item may thus have none, and the same tag can
                // come up twice.
                for (int t = random.bounded(3); t > 0; --t)
                    EXPECT_TRUE(
                        item->addObjectForKey(tags.at(random.bounded(int(tags.size()))), QStringLiteral("pTags"), orvtest::callError()))
                        << orvtest::callErrorText();
            }
            Error error;
            // The ASSERT leaves just this lambda, but it records a fatal failure, which the
            // wrapper in SetUp notices.
            ASSERT_TRUE(writer->save(&error)) << qPrintable(error.debugDescription());
        });
    }

    QList<ManagedObjectRef> all(const std::shared_ptr<ManagedObjectContext>& on, const QString& entity) const
    {
        return storetest::fetchAll(on, entity);
    }

    // An object argument: an object of the evaluating context, its twin in another context, its id, or nil.
    QVariant objectArgument(QRandomGenerator& random)
    {
        // Drawn among items, groups and tags alike, whatever the key refers to. Objects of
        // different entities are therefore compared often, and equal primary keys must not make
        // them equal.
        const ManagedObjectRef twin = otherObjects.at(random.bounded(int(otherObjects.size())));
        switch (random.bounded(4)) {
        case 0:
            return variantFromObject(twin);
        case 1:
            return QVariant::fromValue(twin->objectID());
        case 2:
            // Belongs to the context that judges the saved state. For the two judges with unsaved
            // changes this object is a foreign one too.
            return variantFromObject(context->objectWithID(twin->objectID()));
        default:
            // Nil comes up in one of three such draws, so in one of twelve overall.
            return random.bounded(3) == 0 ? QVariant() : variantFromObject(twin);
        }
    }

    QVariant constantFor(KeyKind kind, QRandomGenerator& random)
    {
        const auto pick = [&random](const QVariantList& values) { return values.at(random.bounded(int(values.size()))); };
        // Now and then a value of another kind, which both paths must answer the same way.
        if (random.bounded(12) == 0)
            return pick(QVariantList{QVariant(), QStringLiteral("1"), 1, date(0)});
        switch (kind) {
        case KeyKind::Number:
            // Independent of the column's own number type; the kind says just that the key is some
            // number.
            return pick(numberValues());
        case KeyKind::Text:
            return pick(stringValues());
        case KeyKind::Date:
            return pick(dateValues());
        case KeyKind::Object:
            return objectArgument(random);
        case KeyKind::Data:
            return pick(QVariantList{QVariant(), QByteArray("ab"), QByteArray("\xff")});
        }
        return {};
    }

    Node comparison(const EntityKeys& keys, QRandomGenerator& random)
    {
        static const QStringList orderings{"==", "!=", "<", "<=", ">", ">="};
        static const QStringList stringOperators{"BEGINSWITH", "CONTAINS", "ENDSWITH", "LIKE", "MATCHES", "IN"};
        // The empty entry stands twice so that two comparisons in five carry no folding.
        static const QStringList foldings{"", "", "[c]", "[d]", "[cd]"};
        Node node;
        // One draw from 0 to 19 picks the form: 0 to 2 a quantifier, 3 and 4 a SUBQUERY, 5 two
        // references, 6 and 7 IN, 8 and 9 a text operator, 10 and 11 a constant on the left, the
        // rest an ordinary comparison. A form the entity or key cannot serve falls through to one
        // further down.
        const int shape = random.bounded(20);
        if (shape < 3 && !keys.quantified.isEmpty()) {
            static const QStringList modifiers{"ANY", "ALL", "NONE"};
            const Quantified& path = keys.quantified.at(random.bounded(int(keys.quantified.size())));
            // Objects have no order, so they are compared for equality alone; other kinds draw
            // from all six operators.
            const QString op = path.kind == KeyKind::Object ? QStringLiteral("==") : orderings.at(random.bounded(int(orderings.size())));
            const QString folding = path.kind == KeyKind::Text ? foldings.at(random.bounded(int(foldings.size()))) : QString();
            // QString::arg leaves %@ alone, as it is no numbered marker. A result is for example
            // ANY pTags.pName ==[c] %@, with the constant still to be filled in by the predicate
            // parser.
            node.format = QStringLiteral("%1 %2 %3%4 %@").arg(modifiers.at(random.bounded(3)), path.path, op, folding);
            node.arguments = {constantFor(path.kind, random)};
            return node;
        }
        if (shape == 4 && !keys.subqueriesThroughToOne.isEmpty()) {
            const SubqueryPath& path = keys.subqueriesThroughToOne.at(random.bounded(int(keys.subqueriesThroughToOne.size())));
            node.format = QStringLiteral("SUBQUERY(%1, $x, $x.%2 BEGINSWITH[c] %@ OR $x.%2 == nil).@count %3 %@")
                              .arg(path.collection, path.elementKey, orderings.at(random.bounded(int(orderings.size()))));
            // Two arguments in the order of the two %@: the prefix inside the SUBQUERY, then the
            // count it is compared with, 0 to 2. Such small counts keep the empty collection
            // behind a nil to-one in play.
            node.arguments = {constantFor(KeyKind::Text, random), random.bounded(3)};
            return node;
        }
        if (shape == 5 && keys.references.size() > 1) {
            const QString left = keys.references.at(random.bounded(int(keys.references.size())));
            const QString right = keys.references.at(random.bounded(int(keys.references.size())));
            // Needs no arguments, since both sides are paths. They may be the same path or lead to
            // different entities, and either can be nil.
            node.format = QStringLiteral("%1 %2 %3").arg(left, random.bounded(2) ? QStringLiteral("==") : QStringLiteral("!="), right);
            return node;
        }
        if (shape == 3) {
            // Items have pText, tags pName.
            const QString name = keys.toManyForSubquery == QLatin1String("pTags") ? QStringLiteral("pName") : QStringLiteral("pText");
            // The same form as above, but over a to-many of the object itself, with no to-one in
            // between that could be nil.
            node.format = QStringLiteral("SUBQUERY(%1, $x, $x.%2 BEGINSWITH[c] %@ OR $x.%2 == nil).@count %3 %@")
                              .arg(keys.toManyForSubquery, name, orderings.at(random.bounded(int(orderings.size()))));
            node.arguments = {constantFor(KeyKind::Text, random), random.bounded(3)};
            return node;
        }
        const Key& key = keys.keys.at(random.bounded(int(keys.keys.size())));
        const QVariant constant = constantFor(key.kind, random);
        const QString folding = key.kind == KeyKind::Text ? foldings.at(random.bounded(int(foldings.size()))) : QString();
        // Reached when form 4 or 5 found its list empty, as happens for Tag.
        if (shape < 6) {
            node.format = QStringLiteral("%1 BETWEEN%2 %@").arg(key.path, folding);
            // Both bounds travel as one list argument. They are drawn independently, so the lower
            // may exceed the upper or be of another type, and both paths have to treat that alike.
            node.arguments = {QVariantList{constant, constantFor(key.kind, random)}};
        } else if (shape < 8) {
            node.format = QStringLiteral("%1 IN%2 %@").arg(key.path, folding);
            // Three members drawn separately; duplicates, nil and mixed types can occur among
            // them.
            node.arguments = {QVariantList{constant, constantFor(key.kind, random), constantFor(key.kind, random)}};
        } else if (shape < 10 && key.kind == KeyKind::Text) {
            node.format =
                QStringLiteral("%1 %2%3 %@").arg(key.path, stringOperators.at(random.bounded(int(stringOperators.size()))), folding);
            // For IN this passes a single value where a list is usual, which is one more case the
            // two paths must agree on.
            node.arguments = {constant};
        } else if (shape < 12) {
            // The constant on the left.
            node.format = QStringLiteral("%@ %1%2 %3").arg(orderings.at(random.bounded(int(orderings.size()))), folding, key.path);
            node.arguments = {constant};
        } else {
            node.format = QStringLiteral("%1 %2%3 %@").arg(key.path, orderings.at(random.bounded(int(orderings.size()))), folding);
            node.arguments = {constant};
        }
        return node;
    }

    // Builds a tree at most `depth` levels of compounds deep; at depth 0 it always returns a
    // comparison, which ends the recursion.
    Node randomPredicate(const EntityKeys& keys, QRandomGenerator& random, int depth)
    {
        const int shape = depth > 0 ? random.bounded(10) : 0;
        if (shape < 6)
            return comparison(keys, random);
        // With two or more levels left, a draw of 6 or 7 makes a compound and 8 or 9 a NOT. On the
        // last level the limit rises from 8 to 10, so all four make a compound there.
        if (shape < 8 + (depth > 1 ? 0 : 2)) {
            Node node;
            node.kind = random.bounded(2) ? Node::Kind::And : Node::Kind::Or;
            // Gives two or three parts, each built with one level less.
            for (int i = 2 + random.bounded(2); i > 0; --i)
                node.children.append(randomPredicate(keys, random, depth - 1));
            return node;
        }
        Node node;
        node.kind = Node::Kind::Not;
        node.children.append(randomPredicate(keys, random, depth - 1));
        return node;
    }

    // Empty when both paths agree, in the saved state and with each set of unsaved changes (where
    // the fetch lays the changes over the store's rows); otherwise what each answered.
    QString difference(const QString& entity, const Node& node)
    {
        // The judges are asked in this order and the first disagreement is returned, so a
        // predicate that already fails on saved data is reported as such.
        const std::pair<const char*, std::shared_ptr<ManagedObjectContext>> judges[] = {
            {"saved", context}, {"an unrelated unsaved change", unrelatedChange}, {"unsaved changes along the paths", changesOnPaths}};
        for (const auto& [name, judge] : judges)
            if (const QString found = differenceIn(judge, entity, node); !found.isEmpty())
                return QStringLiteral("%1: %2").arg(QString::fromUtf8(name), found);
        return {};
    }

    QString differenceIn(const std::shared_ptr<ManagedObjectContext>& judge, const QString& entity, const Node& node)
    {
        QString format;
        QVariantList arguments;
        render(node, format, arguments);
        Error error;
        const auto predicate = Predicate::predicateWithFormat(format, arguments, &error);
        // A predicate that does not parse counts as a difference, and so does a failing fetch.
        // Otherwise a mistake in the grammar would pass as agreement.
        if (!predicate)
            return QStringLiteral("does not parse: ") + error.debugDescription();
        FetchRequest request(entity);
        request.setPredicate(predicate);
        const auto fetched = judge->executeFetchRequestForObjectIDs(request, &error);
        if (!fetched)
            return QStringLiteral("the store fails: ") + error.debugDescription();
        // Sets, because neither path promises an order here; the comparison is by object id.
        QSet<ManagedObjectID> inSql(fetched->begin(), fetched->end());
        QSet<ManagedObjectID> inMemory;
        // The memory side walks the objects of the same context the fetch ran in, so both sides
        // see the same unsaved changes.
        for (const ManagedObjectRef& object : all(judge, entity))
            if (predicate->evaluateWithObject(variantFromObject(object)))
                inMemory.insert(object->objectID());
        if (inSql == inMemory)
            return {};
        // Lists each direction separately, which tells whether SQL matched too much or too little.
        QStringList onlySql, onlyMemory;
        for (const ManagedObjectID& id : inSql - inMemory)
            onlySql.append(id.uriRepresentation().path());
        for (const ManagedObjectID& id : inMemory - inSql)
            onlyMemory.append(id.uriRepresentation().path());
        return QStringLiteral("only in SQL: %1; only in memory: %2").arg(onlySql.join(QLatin1Char(' ')), onlyMemory.join(QLatin1Char(' ')));
    }

    // Smaller predicates that may still fail: a compound's parts alone, a compound without one
    // part, and every part shrunk in place.
    static QList<Node> smallerForms(const Node& node)
    {
        // For a compound of a, b and c this gives a, b, c, then the three pairs, then the forms
        // with one part shrunk in place. A NOT around a compound gives the compound itself and NOT
        // around each smaller form of it. A comparison gives nothing.
        QList<Node> forms;
        if (node.kind == Node::Kind::Comparison)
            return forms;
        forms += node.children;
        // With two parts, leaving one out would be the other part alone, which is already in the
        // list.
        if (node.children.size() > 2) {
            for (qsizetype i = 0; i < node.children.size(); ++i) {
                Node without = node;
                without.children.removeAt(i);
                forms.append(without);
            }
        }
        for (qsizetype i = 0; i < node.children.size(); ++i) {
            for (const Node& smaller : smallerForms(node.children.at(i))) {
                // Copies the whole node and swaps a single child, so each form differs from the
                // input in one place.
                Node replaced = node;
                replaced.children[i] = smaller;
                forms.append(replaced);
            }
        }
        return forms;
    }

    // Expects a predicate that fails and returns one that still fails. It takes the first smaller
    // form with any disagreement and starts again from there. Each form has fewer nodes than the
    // one before, so this ends, at a predicate none of whose smaller forms fails.
    Node shrink(const QString& entity, Node failing)
    {
        for (bool progress = true; progress;) {
            progress = false;
            for (const Node& candidate : smallerForms(failing)) {
                if (!difference(entity, candidate).isEmpty()) {
                    failing = candidate;
                    progress = true;
                    // Leaves at once, because the remaining candidates were derived from the
                    // predicate that has just been replaced.
                    break;
                }
            }
        }
        return failing;
    }

    QString report(const QString& entity, const Node& node)
    {
        QString format;
        QVariantList arguments;
        render(node, format, arguments);
        QStringList described;
        for (const QVariant& argument : std::as_const(arguments))
            described.append(describe(argument));
        // All four texts go into one arg call, which fills the markers in a single pass. With
        // chained calls, a percent sign and digit inside an argument's text could be taken for a
        // marker. The predicate is judged once more here to print what each path answered.
        return QStringLiteral("%1: %2  with  [%3]\n    %4")
            .arg(entity, format, described.join(QStringLiteral(", ")), difference(entity, node));
    }

    // Declared before the coordinator and the contexts, so it is destroyed after them and the
    // folder is removed once nothing uses the file.
    QTemporaryDir folder;
    ManagedObjectModelRef model;
    std::shared_ptr<PersistentStoreCoordinator> coordinator;
    std::shared_ptr<ManagedObjectContext> context;
    std::shared_ptr<ManagedObjectContext> other;
    QList<ManagedObjectRef> otherObjects;
    std::shared_ptr<ManagedObjectContext> unrelatedChange;
    std::shared_ptr<ManagedObjectContext> changesOnPaths;
};

// Runs 4 times 750, that is 3,000 predicates, each judged in up to three contexts. The seeds are
// fixed, so a failure comes back in the next run with the same predicate.
TEST_F(PredicateDifferential, RandomPredicatesMeanTheSameInSqlAndInMemory)
{
    constexpr int kPredicatesPerSeed = 750;
    const QList<quint32> seeds{1, 2, 3, 4};
    const QList<EntityKeys> entities = entityKeys();
    QStringList failures;
    int differing = 0;
    for (const quint32 seed : seeds) {
        QRandomGenerator random(seed);
        for (int i = 0; i < kPredicatesPerSeed; ++i) {
            const EntityKeys& keys = entities.at(random.bounded(int(entities.size())));
            // Allows up to three nested compounds, enough to combine NOT, AND and OR while a
            // failing predicate can still be shrunk quickly.
            const Node node = randomPredicate(keys, random, 3);
            if (difference(keys.entity, node).isEmpty())
                continue;
            ++differing;
            // Shrinking judges many candidates, so the first ten failures are shrunk and printed
            // while the rest are just counted.
            if (failures.size() < 10)
                failures.append(report(keys.entity, shrink(keys.entity, node)));
        }
    }
    EXPECT_EQ(differing, 0) << "of " << seeds.size() * kPredicatesPerSeed << " predicates; shrunk:\n"
                            << qPrintable(failures.join(QLatin1Char('\n')));
}

// The kinds of disagreement found before, each written out once.
TEST_F(PredicateDifferential, KnownDisagreementsAreGone)
{
    // Finds an object of the foreign context by entity and primary key. ADD_FAILURE is used
    // because ASSERT cannot stand in a lambda that returns a value; the caller then goes on with
    // nil.
    const auto objectOf = [this](const char* entity, qint64 key) -> QVariant {
        for (const ManagedObjectRef& object : otherObjects)
            if (object->entity()->name() == QLatin1String(entity) && object->objectID().primaryKey() == key)
                return variantFromObject(object);
        ADD_FAILURE() << "no " << entity << " " << key;
        return {};
    };
    const QVariant item3 = objectOf("Item", 3); // of the other context
    const ManagedObjectID item3ID = std::dynamic_pointer_cast<ManagedObject>(objectFromVariant(item3))->objectID();
    // The same item a third way: after the foreign object and the bare id, the instance of the
    // judging context. All three must compare alike.
    const QVariant item3Here = variantFromObject(context->objectWithID(item3ID));
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        const char* entity;
        const char* format;
        QVariantList arguments;
    };
    // The object cases pick primary keys on purpose: item 3 and group 3 live in different tables
    // under the same number, so comparing the key without the entity would match them.
    const Case cases[] = {
        {"Item", "pGroup == SELF", {}}, // keys equal across tables
        {"Tag", "SELF == %@", {item3}},
        {"Group", "SELF IN %@", {QVariantList{item3, objectOf("Tag", 2)}}},
        {"Group", "pParent.pItems.@count == 0", {}}, // a count through a nil to-one
        {"Group", "pParent.pItems.@count < 1 OR pParent.pItems.@count BETWEEN {0, 0}", {}},
        {"Group", "NOT (pParent.pItems.@count != 0)", {}},
        {"Item", "pDouble == %@ OR pDouble <= %@", {1e-300, -infinity}}, // doubles beyond the decimal range
        {"Item", "pDouble <= %@", {infinity}},
        {"Item", "pAmount <= %@ AND pAmount > %@", {infinity, -1e300}},
        {"Item", "pInt >= %@", {decimal("1.0000000000000000001")}}, // more digits than a double
        {"Item", "pText < %@", {QStringLiteral("\uFFFD")}}, // code-point order
        {"Item", "SELF == %@ OR SELF == %@", {QVariant::fromValue(item3ID), item3Here}},
        {"Item", "pPartner == %@ OR pPartner IN %@", {item3, QVariantList{item3}}}, // a twin from another context
        {"Item", "2.5 < pDouble AND %@ >= pAmount", {decimal("2.5")}}, // constants on the left
    };
    for (const Case& c : cases) {
        // The whole text goes in as one comparison node, even where it contains OR or NOT, because
        // rendering copies a comparison's format unchanged.
        Node node;
        node.format = QString::fromUtf8(c.format);
        node.arguments = c.arguments;
        // Asks for agreement between the two paths in all three contexts, not for a particular
        // answer.
        EXPECT_EQ(difference(QString::fromUtf8(c.entity), node), QString()) << c.entity << ": " << c.format;
    }
}

// The two shapes that answered differently through nil to-ones: a SUBQUERY over a to-many
// reached through a nil to-one counts an empty collection (0), and two nil references are equal
// whatever their entities. Each is decided in SQL alone and with unsaved changes present.
TEST_F(PredicateDifferential, NilToOneShapesAnswerAlike)
{
    const QList<ManagedObjectRef> items = all(context, QStringLiteral("Item"));
    // The iterators point into `items`, which therefore has to stay alive and unchanged until the
    // last use below.
    const auto withoutGroup = std::find_if(items.begin(), items.end(), [](const ManagedObjectRef& item) {
        return !item->valueForKey(QStringLiteral("pGroup")).isValid() && !item->valueForKey(QStringLiteral("pPartner")).isValid();
    });
    const auto withBoth = std::find_if(items.begin(), items.end(), [](const ManagedObjectRef& item) {
        return item->valueForKey(QStringLiteral("pGroup")).isValid() && item->valueForKey(QStringLiteral("pPartner")).isValid();
    });
    // Both kinds of item must exist: without the first there is nothing to look up below, and
    // without the second the to-one paths would be judged on nil references alone.
    ASSERT_NE(withoutGroup, items.end()) << "the fixture should hold an item with neither group nor partner";
    ASSERT_NE(withBoth, items.end()) << "the fixture should hold an item with both";

    struct Case {
        const char* entity;
        const char* format;
        bool matchesWithoutToOnes; // for the item with neither group nor partner (Item cases)
    };
    // The condition inside most SUBQUERYs holds for each element, so the count is the size of the
    // collection. For an item without a group that size is 0: == 0, <= 1 and < 2 hold, > 0 and !=
    // 0 do not. Two nil references are equal, so pGroup == pPartner holds, while SELF is never nil
    // and differs from a nil pGroup.
    const Case cases[] = {
        {"Item", "SUBQUERY(pGroup.pItems, $x, $x.pText == nil OR $x.pText != nil).@count == 0", true},
        {"Item", "SUBQUERY(pGroup.pItems, $x, $x.pText == nil OR $x.pText != nil).@count <= 1", true},
        {"Item", "SUBQUERY(pGroup.pItems, $x, $x.pText == nil OR $x.pText != nil).@count < 2", true},
        {"Item", "SUBQUERY(pGroup.pItems, $x, $x.pText == nil OR $x.pText != nil).@count > 0", false},
        {"Item", "SUBQUERY(pGroup.pItems, $x, $x.pText == nil OR $x.pText != nil).@count != 0", false},
        {"Item", "NOT (SUBQUERY(pPartner.pTags, $x, $x.pName BEGINSWITH 'a').@count >= 1)", true},
        {"Item", "SUBQUERY(pGroup.pParent.pChildren, $x, $x.pRank == nil OR $x.pRank >= 0).@count BETWEEN {0, 1}", true},
        {"Item", "pGroup == pPartner", true},
        {"Item", "pGroup != pPartner", false},
        {"Item", "NOT (pGroup == pPartner)", false},
        {"Item", "pGroup.pParent == pPartner.pPartner", true},
        {"Item", "SELF == pGroup", false},
        {"Group", "SUBQUERY(pParent.pItems, $x, $x.pText == nil OR $x.pText != nil).@count == 0", false},
        {"Group", "pParent == pParent.pParent", false},
    };
    for (const Case& c : cases) {
        Node node;
        node.format = QString::fromUtf8(c.format);
        EXPECT_EQ(difference(QString::fromUtf8(c.entity), node), QString()) << c.entity << ": " << c.format;
        // The expected answer is about an item, so Group cases end after the check for agreement.
        if (QLatin1String(c.entity) != QLatin1String("Item"))
            continue;
        const auto predicate = Predicate::predicateWithFormat(node.format);
        FetchRequest request(QStringLiteral("Item"));
        request.setPredicate(predicate);
        const auto fetched = context->executeFetchRequestForObjectIDs(request);
        ASSERT_TRUE(fetched);
        // Goes beyond agreement: two paths that are wrong in the same way would pass the check
        // above but fail here.
        EXPECT_EQ(fetched->contains((*withoutGroup)->objectID()), c.matchesWithoutToOnes) << c.format;
    }
}

// SQLite refuses expressions deeper than 1000; a flat chain must still be answered the same.
TEST_F(PredicateDifferential, LongFlatChainsOfComparisons)
{
    for (const QString& joiner : {QStringLiteral(" OR "), QStringLiteral(" AND ")}) {
        QStringList parts;
        QVariantList arguments;
        // 1,100 comparisons exceed the limit of 1,000 if each one nests inside the next, so the
        // chain has to reach SQLite in a flatter form.
        for (int i = 0; i < 1100; ++i) {
            // The two chains are opposites. The OR chain matches items whose pInt lies in 0 to 49,
            // such as 0, 1, 2 and 30 in the fixture; the AND chain rejects those and leaves values
            // like -1 or 2^53.
            parts.append(joiner == QLatin1String(" OR ") ? QStringLiteral("pInt == %@") : QStringLiteral("pInt != %@"));
            // The 50 values repeat 22 times, so the chain is long although it asks for few
            // different numbers.
            arguments.append(i % 50);
        }
        Error error;
        const auto predicate = Predicate::predicateWithFormat(parts.join(joiner), arguments, &error);
        ASSERT_TRUE(predicate);
        FetchRequest request(QStringLiteral("Item"));
        request.setPredicate(predicate);
        const auto fetched = context->executeFetchRequestForObjectIDs(request, &error);
        ASSERT_TRUE(fetched) << qPrintable(error.debugDescription());
        qsizetype expected = 0;
        for (const ManagedObjectRef& object : all(context, QStringLiteral("Item")))
            expected += predicate->evaluateWithObject(variantFromObject(object)) ? 1 : 0;
        EXPECT_EQ(fetched->size(), expected) << qPrintable(joiner);
        // Two empty answers would agree as well, so this makes sure the comparison was about
        // something.
        EXPECT_GT(expected, 0) << "the fixture should hold matching rows";
    }
}

} // namespace

namespace {

// SQLite sorts text by code point; sorting in memory must agree, also where characters above
// U+FFFF meet U+E000-U+FFFF (UTF-16 units order them the other way).
TEST_F(PredicateDifferential, TextSortsByCodePointInSqlAndInMemory)
{
    // U+1F600 is the pair D83D DE00 in UTF-16. Compared unit by unit, D83D is below FFFD and the
    // emoji would come first; by code point 1F600 is above FFFD, so it must come last.
    EXPECT_GT(SortDescriptor::compareValues(QString::fromUcs4(U"\U0001F600"), QStringLiteral("\uFFFD")), 0);
    EXPECT_LT(SortDescriptor::compareValues(QStringLiteral("ab"), QStringLiteral("abc")), 0);
    // The second descriptor decides between items with equal text, which the fixture has many of.
    const QList<SortDescriptor> byText{SortDescriptor(QStringLiteral("pText")), SortDescriptor(QStringLiteral("pInt"))};
    const QList<ManagedObjectRef> sortedBySql = storetest::fetchAll(context, QStringLiteral("Item"), byText);
    QList<ManagedObjectRef> sortedInMemory = all(context, QStringLiteral("Item"));
    std::stable_sort(sortedInMemory.begin(), sortedInMemory.end(), [&](const ManagedObjectRef& a, const ManagedObjectRef& b) {
        for (const SortDescriptor& descriptor : byText) {
            // The first descriptor that sees a difference decides. If none does, the lambda
            // returns false for both directions, as std::stable_sort requires of equal elements.
            if (const int order = descriptor.compare(a->valueForKey(descriptor.key()), b->valueForKey(descriptor.key())))
                return order < 0;
        }
        return false;
    });
    // Compares the texts and not the objects, because items equal in both keys may come in either
    // order.
    const QStringList sqlTexts = storetest::valuesOf(sortedBySql, QStringLiteral("pText"));
    EXPECT_EQ(sqlTexts, storetest::valuesOf(sortedInMemory, QStringLiteral("pText")));
    // Without both characters among the rows, the two sorts would agree even if one of them went
    // by UTF-16 units.
    EXPECT_TRUE(sqlTexts.contains(QString::fromUcs4(U"\U0001F600")) && sqlTexts.contains(QStringLiteral("\uFFFD")))
        << "the fixture should hold both sides of the UTF-16 difference";
}

} // namespace
