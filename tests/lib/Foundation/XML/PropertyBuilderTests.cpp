/*
 * Checks how XML property elements become typed values and how dictionary-backed objects compare,
 * copy and archive. RecordParser wraps a fragment in a record element and hands it to
 * RecordBuilder; each p element below gets a RecordPropertyBuilder, which types the value and
 * passes it to its parent, while item elements feed their text to the collection around them.
 * Payee is used both as a parsed value and, with Vendor, in the object tests. The parser tests
 * make a new parser for each input because the root builder keeps its result.
 */
#include "Foundation/XML/ORVFSerializableObject.h"
#include "Foundation/XML/ORVFXMLParser.h"
#include "Foundation/XML/ORVFXMLParserObjectBuilder.h"
#include "Foundation/XML/ORVFXMLParserPropertyBuilder.h"
#include "lib/Foundation/FoundationTestPrinting.h"
#include "platform/Decimal.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

// Values live in the inherited dictionary, so name() finds whatever setData, a nested property or
// decoding put under "name", and gives an empty string when the key is missing.
class Payee : public ORVFSerializableObject {
public:
    QString name() const { return data().value(QStringLiteral("name")).toString(); }
    QString className() const override { return QStringLiteral("Payee"); }

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override { return std::make_shared<Payee>(); }
};

// Differs from Payee in class alone, which the equality, copy and unregistered-class tests rely
// on.
class Vendor : public Payee {
public:
    QString className() const override { return QStringLiteral("Vendor"); }

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override { return std::make_shared<Vendor>(); }
};

// An element whose text becomes an element of the enclosing property's collection.
class ItemHandler : public ORVFXMLParserContentHandler {
protected:
    bool finalizeContent(const QString& content, const QString&) override
    {
        // The cast gives null for a missing parent or one that is no container, and the result is
        // then false, the same answer as when setElement refuses the text.
        auto* container = dynamic_cast<ORVFXMLElementContainer*>(parent().get());
        return container && container->setElement(content, nullptr);
    }
};

// Property builders with the application's own value types added to the built-in ones.
class RecordPropertyBuilder : public ORVFXMLParserPropertyBuilder {
public:
    ORVFXMLParserFragmentHandlerRef subFragmentHandlerForElementName(const QString& name) override
    {
        if (name == QLatin1String("p"))
            return std::make_shared<RecordPropertyBuilder>();
        if (name == QLatin1String("item"))
            return std::make_shared<ItemHandler>();
        return nullptr;
    }

protected:
    // Names arrive with the first letter raised, so decimal='12.50' is compared as "Decimal" and
    // none='' as "None". Names not added here go on to the base class, which knows the built-in
    // types.
    std::optional<QVariant> makeBasicTypeNamed(const QString& type, const std::optional<QString>& value) override
    {
        // A missing value still returns an engaged optional, holding an invalid QVariant, which
        // differs from returning no value at all.
        if (type == QLatin1String("Decimal"))
            return value ? QVariant::fromValue(*ORVFXMLParser::decimalValueForString(value)) : QVariant();
        if (type == QLatin1String("None"))
            return nullValue();
        return ORVFXMLParserPropertyBuilder::makeBasicTypeNamed(type, value);
    }
    std::optional<QVariant> makeObjectNamed(const QString& type) override
    {
        if (type == QLatin1String("Payee"))
            return orv::variantFromObject(std::make_shared<Payee>());
        return ORVFXMLParserPropertyBuilder::makeObjectNamed(type);
    }
};

// Reads <record> into a dictionary.
class RecordBuilder : public ORVFXMLParserObjectBuilder {
public:
    ORVFXMLParserFragmentHandlerRef subFragmentHandlerForElementName(const QString& name) override
    {
        return name == QLatin1String("p") ? std::make_shared<RecordPropertyBuilder>() : nullptr;
    }

protected:
    // The preset entry lets the tests tell a record that was left alone from one whose key was
    // removed.
    QVariant makeBuiltObjectForElement(const QString&, const ORVFXMLAttributes&) override
    {
        return QVariantMap{{QStringLiteral("preset"), QStringLiteral("kept unless replaced")}};
    }
};

class RecordParser : public ORVFXMLParser {
public:
    std::shared_ptr<RecordBuilder> root = std::make_shared<RecordBuilder>();

    // On failure the map is empty and lacks even preset; on success preset is there unless the
    // fragment replaced or removed it.
    QVariantMap read(const QByteArray& properties, orv::Error* error)
    {
        if (!parseData("<record>" + properties + "</record>", error))
            return {};
        return root->builtObject().toMap();
    }

protected:
    ORVFXMLParserFragmentHandlerRef fragmentHandlerForElementName(const QString& name) override
    {
        // root is shared rather than handed over, so read() can still ask it for the result after
        // the parse.
        return name == QLatin1String("record") ? root : nullptr;
    }
};

} // namespace

TEST(ORVFXMLParserPropertyBuilder, PropertyTyping)
{
    const struct {
        const char* xml;
        const char* key;
        // An invalid QVariant stands for a key that must be absent, as for none='', which removes
        // the preset entry. The set case turns a, b, a into a, b: the duplicate is dropped and
        // first-seen order kept. The text 'none' as an integer gives 0 rather than an error.
        QVariant expected;
    } cases[] = {
        {"<p key='name' string='Anna'/>", "name", QStringLiteral("Anna")},
        {"<p key='name' type='string' value='Anna'/>", "name", QStringLiteral("Anna")},
        {"<p key='count' integer='5'/>", "count", qint64(5)},
        {"<p key='count' type='int' value='-12'/>", "count", qint64(-12)},
        {"<p key='count' type='integer' value='none'/>", "count", qint64(0)},
        {"<p key='flag' bool='yes'/>", "flag", true},
        {"<p key='flag' type='bool' value='NO'/>", "flag", false},
        {"<p key='amount' decimal='12.50'/>", "amount", QVariant::fromValue(orv::Decimal::fromString(u"12.5"))},
        {"<p key='list' collection='array'/>", "list", QVariantList()},
        {"<p key='map' collection='dictionary'/>", "map", QVariantMap()},
        {"<p key='tags' collection='array'><item>a</item><item>b</item><item>a</item></p>", "tags",
         QVariantList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a")}},
        {"<p key='tags' collection='set'><item>a</item><item>b</item><item>a</item></p>", "tags",
         QVariantList{QStringLiteral("a"), QStringLiteral("b")}},
        {"<p key='map' collection='dictionary'><p key='k' string='v'/></p>", "map",
         QVariantMap{{QStringLiteral("k"), QStringLiteral("v")}}},
        {"<p key='preset' none=''/>", "preset", QVariant()},
    };
    for (const auto& c : cases) {
        RecordParser parser;
        orv::Error error;
        const QVariantMap record = parser.read(c.xml, &error);
        EXPECT_FALSE(error) << c.xml << ": " << error.debugDescription().toStdString();
        EXPECT_EQ(record.value(QString::fromLatin1(c.key)), c.expected) << c.xml;
        // value() gives an invalid QVariant for a missing key too, so the comparison above cannot
        // tell an absent key from one stored with an invalid value; this check can.
        EXPECT_EQ(record.contains(QString::fromLatin1(c.key)), c.expected.isValid()) << c.xml;
    }
}

TEST(ORVFXMLParserPropertyBuilder, ElementsThatMakeNothingFailOnlyUnderTheFailBehavior)
{
    // The first five have no expected log line: an unreadable bool, two values at once, no key, no
    // value attribute, and a type without a value. The others name a type, collection, text or
    // object that is not known.
    const struct {
        const char* xml;
        const char* logged;
    } cases[] = {
        {"<p key='flag' bool='maybe'/>", nullptr},
        {"<p key='x' string='a' integer='1'/>", nullptr},
        {"<p string='no key'/>", nullptr},
        {"<p key='x'/>", nullptr},
        {"<p key='x' type='string'/>", nullptr},
        {"<p key='x' type='colour' value='red'/>", "Could not find a selector for basic type colour"},
        {"<p key='x' collection='queue'/>", "Could not find a selector for collection of type queue"},
        {"<p key='x' text='html'/>", "Could not find a selector for text of type html"},
        {"<p key='x' object='Printer'/>", "Could not find a selector for object of type Printer"},
        {"<p key='x' type=''/>", "Could not find a selector for basic type "},
    };
    for (const auto& c : cases) {
        // Each fragment goes through both behaviors: one must turn the unusable element into a
        // parse error, the other must drop it and go on.
        for (const auto behavior : {ORVFXMLParserUnhandledElementFail, ORVFXMLParserUnhandledElementIgnoreTree}) {
            orvtest::LogCapture log;
            RecordParser parser;
            parser.setUnhandledElementBehavior(behavior);
            orv::Error error;
            const QVariantMap record = parser.read(c.xml, &error);
            if (behavior == ORVFXMLParserUnhandledElementFail) {
                EXPECT_TRUE(error.is(NSXMLParserErrorDomain, ORVFXMLParserFragmentError)) << c.xml;
            } else {
                EXPECT_FALSE(error) << c.xml;
                EXPECT_EQ(record.keys(), QStringList{QStringLiteral("preset")}) << c.xml;
            }
            if (c.logged) {
                EXPECT_TRUE(log.contains(QString::fromLatin1(c.logged))) << c.xml;
            }
        }
    }
}

TEST(ORVFXMLParserPropertyBuilder, ObjectPropertiesCollectNestedProperties)
{
    RecordParser parser;
    orv::Error error;
    // The inner p elements have the payee as their parent value, so they end up in its dictionary
    // and not in the record.
    const QVariantMap record =
        parser.read("<p key='payee' object='payee'><p key='name' string='Anna'/><p key='limit' integer='3'/></p>", &error);
    ASSERT_FALSE(error) << error.debugDescription().toStdString();
    const auto payee = std::dynamic_pointer_cast<Payee>(orv::objectFromVariant(record.value(QStringLiteral("payee"))));
    ASSERT_TRUE(payee);
    EXPECT_EQ(payee->name(), QStringLiteral("Anna"));
    // Payee has no accessor for limit, yet the property is kept, with its integer type.
    EXPECT_EQ(payee->data().value(QStringLiteral("limit")), qint64(3));
}

TEST(ORVFXMLParserPropertyBuilder, ElementsForValuesThatTakeNoneFailTheParse)
{
    for (const char* xml :
         {"<p key='map' collection='dictionary'><item>x</item></p>", "<p key='payee' object='payee'><item>x</item></p>"}) {
        orvtest::LogCapture log;
        RecordParser parser;
        // Ignoring is switched on to show that it does not help here: item has a handler, so the
        // failure comes from a dictionary or payee that cannot take an element without a key.
        parser.setUnhandledElementBehavior(ORVFXMLParserUnhandledElementIgnoreTree);
        orv::Error error;
        parser.read(xml, &error);
        EXPECT_TRUE(error.is(NSXMLParserErrorDomain, ORVFXMLParserFragmentError)) << xml;
        EXPECT_EQ(log.lines().filter(QStringLiteral("property tag exception:")).size(), 1) << xml;
    }
}

TEST(ORVFXMLParserPropertyBuilder, ParentRefusingTheKeyFailsTheParse)
{
    // A list takes no keys.
    orvtest::LogCapture log;
    RecordParser parser;
    orv::Error error;
    // The nested value itself is valid; it is the array around it that cannot store something
    // under "k".
    parser.read("<p key='list' collection='array'><p key='k' string='v'/></p>", &error);
    EXPECT_TRUE(error.is(NSXMLParserErrorDomain, ORVFXMLParserFragmentError));
    EXPECT_TRUE(log.contains(QStringLiteral("property tag exception:")));
}

TEST(ORVFXMLParserPropertyBuilder, CamelCase)
{
    EXPECT_EQ(ORVFXMLParserPropertyBuilder::convertToCamelCase(QStringLiteral("integer")), QStringLiteral("Integer"));
    // Only the first letter changes, so capitals further in survive.
    EXPECT_EQ(ORVFXMLParserPropertyBuilder::convertToCamelCase(QStringLiteral("mutableArray")), QStringLiteral("MutableArray"));
    EXPECT_EQ(ORVFXMLParserPropertyBuilder::convertToCamelCase(QString()), QString());
}

TEST(ORVFSerializableObject, EqualityNeedsTheVerySameClass)
{
    const QVariantMap data{{QStringLiteral("name"), QStringLiteral("Anna")}};
    Payee a;
    a.setData(data);
    Payee b;
    b.setData(data);
    Vendor vendor;
    vendor.setData(data);
    EXPECT_TRUE(a.isEqual(&a));
    EXPECT_TRUE(a.isEqual(&b));
    // Checked both ways round, since a test for a base class instead of the same class would
    // accept a Vendor as a Payee.
    EXPECT_FALSE(a.isEqual(&vendor));
    EXPECT_FALSE(vendor.isEqual(&a));
    EXPECT_FALSE(a.isEqual(nullptr));
    b.data().insert(QStringLiteral("extra"), 1);
    EXPECT_FALSE(a.isEqual(&b));
}

TEST(ORVFSerializableObject, CopiesKeepTheClassAndShareValuesButNotTheDictionary)
{
    auto shared = std::make_shared<Payee>();
    Vendor source;
    source.data().insert(QStringLiteral("contact"), orv::variantFromObject(shared));
    const auto copied = source.copy();
    ASSERT_TRUE(std::dynamic_pointer_cast<Vendor>(copied));
    EXPECT_TRUE(copied->isEqual(&source));
    // The pointer itself must match, not just the content: the copy is shallow, so a change to the
    // contact shows through both objects.
    EXPECT_EQ(orv::objectFromVariant(copied->data().value(QStringLiteral("contact"))), shared);
    // The value comes first and the key second. The equality check has to stand above this line,
    // because the copy differs from its source afterwards.
    ASSERT_TRUE(copied->setValueForKey(QStringLiteral("new"), QStringLiteral("name")));
    EXPECT_FALSE(source.data().contains(QStringLiteral("name")));
}

TEST(ORVFSerializableObject, UndeclaredKeysLiveInTheDictionary)
{
    ORVFSerializableObject object(QVariantMap{{QStringLiteral("a"), 1}});
    EXPECT_EQ(object.valueForKey(QStringLiteral("a")), 1);
    EXPECT_FALSE(object.valueForKey(QStringLiteral("missing")).isValid());
    EXPECT_TRUE(object.setValueForKey(QStringLiteral("x"), QStringLiteral("b")));
    // An invalid value removes the key instead of storing an empty entry, so only b is left.
    EXPECT_TRUE(object.setValueForKey(QVariant(), QStringLiteral("a")));
    EXPECT_EQ(object.data(), (QVariantMap{{QStringLiteral("b"), QStringLiteral("x")}}));
    EXPECT_TRUE(object.description().startsWith(QStringLiteral("<ORVFSerializableObject: 0x")));
    EXPECT_TRUE(object.description().contains(QStringLiteral("data: QMap((\"b\", QVariant(QString, \"x\")))")))
        << object.description().toStdString();
}

TEST(ORVFSerializableObject, ArchivesAsOneDictionaryUnderData)
{
    auto vendor = std::make_shared<Vendor>();
    vendor->data() = {{QStringLiteral("name"), QStringLiteral("Anna")},
                      {QStringLiteral("limit"), QVariant::fromValue(orv::Decimal::fromString(u"250.75"))},
                      {QStringLiteral("tags"), QVariantList{QStringLiteral("a"), qint64(2)}}};
    orv::Error error;
    const QByteArray bytes = orv::KeyedArchiver::archivedData(orv::variantFromObject(vendor), orv::PropertyListFormat::Xml, &error);
    ASSERT_FALSE(bytes.isEmpty()) << error.debugDescription().toStdString();

    // The object's record holds exactly one key besides its class: "data".
    orv::KeyedArchiver archiver;
    archiver.encodeObject(orv::variantFromObject(vendor), orv::KeyedArchiver::RootKey);
    const QVariantList objects = archiver.archivePropertyList().toMap().value(QStringLiteral("$objects")).toList();
    // Guards against an archive without a matching record, where the loop would check nothing and
    // pass.
    bool foundRecord = false;
    for (const QVariant& object : objects) {
        // Entries that are not dictionaries become empty maps here and match neither condition.
        const QVariantMap record = object.toMap();
        if (record.contains(QStringLiteral("data"))) {
            foundRecord = true;
            // QMap returns its keys sorted, and '$' sorts before letters, so $class comes first.
            EXPECT_EQ(record.keys(), (QStringList{QStringLiteral("$class"), QStringLiteral("data")}));
        }
        if (record.contains(QStringLiteral("$classname")) && record.value(QStringLiteral("$classname")) == QStringLiteral("Vendor")) {
            // Payee is absent from the chain although Vendor derives from it: the archive names
            // the class itself, the serializable base and NSObject.
            EXPECT_EQ(record.value(QStringLiteral("$classes")).toStringList(),
                      (QStringList{QStringLiteral("Vendor"), QStringLiteral("ORVFSerializableObject"), QStringLiteral("NSObject")}));
        }
    }
    EXPECT_TRUE(foundRecord);

    orv::KeyedUnarchiver unarchiver;
    // The factory ties the archived name to a C++ class, so it has to be registered before
    // decoding.
    ORVFSerializableObject::registerClassWithUnarchiver(unarchiver, QStringLiteral("Vendor"), [] { return std::make_shared<Vendor>(); });
    const auto back = std::dynamic_pointer_cast<Vendor>(orv::objectFromVariant(unarchiver.decodeRootObject(bytes, {}, &error)));
    ASSERT_TRUE(back) << error.debugDescription().toStdString();
    EXPECT_TRUE(back->isEqual(vendor.get()));
}

TEST(ORVFSerializableObject, UnregisteredClassesAndWrongDataAreRefused)
{
    auto payee = std::make_shared<Payee>();
    payee->data().insert(QStringLiteral("name"), QStringLiteral("Anna"));
    const QByteArray bytes = orv::KeyedArchiver::archivedData(orv::variantFromObject(payee));
    {
        orv::KeyedUnarchiver unarchiver;
        // The archive names Payee while only Vendor is registered, so decoding must fail even
        // though both classes store their data alike.
        ORVFSerializableObject::registerClassWithUnarchiver(unarchiver, QStringLiteral("Vendor"),
                                                            [] { return std::make_shared<Vendor>(); });
        orv::Error error;
        EXPECT_FALSE(unarchiver.decodeRootObject(bytes, {}, &error).isValid());
        EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, orv::NSCoderReadCorruptError));
    }
    // A record of the class whose "data" is not a dictionary.
    class Impostor : public orv::KeyedCoding {
    public:
        // Claims the name registered below, so decoding gets past the class lookup and the text
        // under "data" is left as the cause of the error.
        QString archivedClassName() const override { return QStringLiteral("Payee"); }
        void encodeWithCoder(orv::KeyedArchiver& coder) const override
        {
            coder.encodeObject(QStringLiteral("text"), QStringLiteral("data"));
        }
    };
    const QByteArray forged = orv::KeyedArchiver::archivedData(QVariant::fromValue(orv::CodingRef(std::make_shared<Impostor>())));
    orv::KeyedUnarchiver unarchiver;
    ORVFSerializableObject::registerClassWithUnarchiver(unarchiver, QStringLiteral("Payee"), [] { return std::make_shared<Payee>(); });
    orv::Error error;
    EXPECT_FALSE(unarchiver.decodeRootObject(forged, {}, &error).isValid());
    EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, orv::NSCoderReadCorruptError));
}
