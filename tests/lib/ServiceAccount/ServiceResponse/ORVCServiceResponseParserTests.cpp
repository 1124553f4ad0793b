#include "ServiceAccount/ServiceResponse/ORVCServiceResponseParser.h"

#include "Foundation/XML/ORVFXMLParser.h"
#include "ServiceAccount/ServiceResponse/ORVCServiceResponseClassRegistry.h"
#include "ServiceAccount/ServiceResponse/ORVCServiceResponseObject.h"
#include "ServiceAccount/ServiceResponse/ORVCXMLEventParser.h"
#include "lib/ServiceAccount/Support/ServiceAccountTestSupport.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

// A value object with two properties that refuses every other key (as money values do).
class ParserTestMoney : public orv::KeyValueCoding {
public:
    QString amount;
    QString currencyCode;

    QVariant valueForKey(const QString& key) const override
    {
        if (key == QLatin1String("amount"))
            return amount;
        if (key == QLatin1String("currencyCode"))
            return currencyCode;
        return KeyValueCoding::valueForKey(key);
    }
    bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error) override
    {
        if (key == QLatin1String("amount"))
            amount = value.toString();
        else if (key == QLatin1String("currencyCode"))
            currencyCode = value.toString();
        else
            return KeyValueCoding::setValueForKey(value, key, error);
        return true;
    }
    QString className() const override { return QStringLiteral("ParserTestMoney"); }
};

// Takes over a subtree and answers the names of its "field" elements.
class ParserTestFieldNames : public ORVCXMLFragmentHandler {
public:
    void parserDidStartElement(ORVCXMLEventParser&, const QString& elementName, const ORVFXMLAttributes& attributes) override
    {
        pushElement({elementName, {}});
        if (elementName == QLatin1String("field"))
            m_names.append(attributes.value(QStringLiteral("name")));
    }
    void parserDidEndElement(ORVCXMLEventParser& parser, const QString& elementName) override
    {
        (void)popElement();
        if (elements().isEmpty()) {
            setResult(m_names);
            endParsing(parser, elementName);
        }
    }

private:
    QStringList m_names;
};

// A parser of its own for one subtree, as the client libraries make them: its schema is
// relative to the element it is handed, and the element's value is a dictionary it starts with.
class ParserTestStatementParser : public ORVCServiceResponseParser {
public:
    ParserTestStatementParser() : ORVCServiceResponseParser({{"statement/lines", "NSMutableArray"}}) {}
    void beginParsing(ORVCXMLEventParser& parser, const QString& elementName, const QVariant&) override
    {
        ORVCServiceResponseParser::beginParsing(parser, elementName, QVariantMap());
    }
};

void registerParserTestClasses()
{
    ORVCServiceResponseClassRegistry::registerObjectClass("ParserTestMoney", [] { return std::make_shared<ParserTestMoney>(); });
    ORVCServiceResponseClassRegistry::registerHandlerClass("ParserTestFieldNames", [] { return std::make_shared<ParserTestFieldNames>(); });
    ORVCServiceResponseClassRegistry::registerHandlerClass("ParserTestStatementParser",
                                                           [] { return std::make_shared<ParserTestStatementParser>(); });
}

std::shared_ptr<ORVCServiceResponseObject> responseObject(const QVariant& value)
{
    return std::dynamic_pointer_cast<ORVCServiceResponseObject>(orv::objectFromVariant(value));
}

const ORVCServiceResponseSchema itemsSchema = {
    {"response", "NSMutableDictionary"},
    {"response/result", "NSMutableArray"},
    {"response/result/item", "ORVCServiceResponseObject"},
};

const ORVCServiceResponseSchema nestedSchema = {
    {"response", "NSMutableDictionary"},
    {"response/result/account", "ORVCServiceResponseObject"},
    {"response/result/account/balance", "ParserTestMoney"},
    {"response/result/account/login-form", "ParserTestFieldNames"},
    {"response/result/account/statement", "ParserTestStatementParser"},
    {"response/result/tags", "NSMutableSet"},
};

} // namespace

TEST(ORVCServiceResponseParser, KeysAreCamelCasedElementNames)
{
    const std::pair<const char*, const char*> cases[] = {
        {"content-service-item-id", "contentServiceItemId"},
        {"running-balance", "runningBalance"},
        {"mfa-qa-form", "mfaQaForm"},
        {"interest-paid-YTD", "interestPaidYtd"},
        {"orderHandlingFee", "orderHandlingFee"},
        {"a--b-", "aB"},
        {"-leading", "Leading"},
        {"name", "name"},
    };
    for (const auto& [name, key] : cases)
        EXPECT_EQ(ORVCServiceResponseParser::keyForIdentifier(name).toStdString(), key) << name;
}

TEST(ORVCServiceResponseParser, BuildsNestedCollectionsAndObjectsFromTheSchema)
{
    ORVCServiceResponseParser parser(itemsSchema);
    orv::Error error;
    const QVariant root = parser.processXML(orvtest::serviceAccountFixture("answer-items.xml"), &error);
    ASSERT_TRUE(error.isNull()) << error.debugDescription().toStdString();
    const QVariantMap response = root.toMap();
    // "status" has no class: its children's values go to the nearest object, the root dictionary.
    EXPECT_EQ(response.value("code"), "0");
    EXPECT_EQ(response.value("description"), "OK");
    const QVariantList items = response.value("result").toList();
    ASSERT_EQ(items.size(), 3);
    const QStringList names = {"Checking", "Savings & Loans", "Card"};
    for (int i = 0; i < 3; ++i) {
        const auto item = responseObject(items[i]);
        ASSERT_TRUE(item) << i;
        EXPECT_EQ(item->data(), (QVariantMap{{"displayName", names[i]}}));
    }
    // The schema serves the next document too.
    EXPECT_EQ(
        parser.processXML("<response><result><item><x>1</x></item></result></response>", &error).toMap().value("result").toList().size(),
        1);
}

TEST(ORVCServiceResponseParser, RepeatedNamesGatherIntoLists)
{
    ORVCServiceResponseParser parser({{"r", "NSMutableDictionary"}});
    orv::Error error;
    const std::pair<const char*, QVariant> cases[] = {
        {"<r><a>1</a></r>", QVariant("1")},
        {"<r><a>1</a><a>2</a></r>", QVariantList{"1", "2"}},
        {"<r><a>1</a><b>x</b><a>2</a><a>3</a></r>", QVariantList{"1", "2", "3"}},
    };
    for (const auto& [document, expected] : cases) {
        const QVariantMap root = parser.processXML(document, &error).toMap();
        EXPECT_TRUE(error.isNull()) << document;
        EXPECT_EQ(root.value("a"), expected) << document;
    }
}

TEST(ORVCServiceResponseParser, HandlesAttributesNestedHandlersAndUnknownElements)
{
    registerParserTestClasses();
    ORVCServiceResponseParser parser(nestedSchema);
    orvtest::LogCapture capture;
    orv::Error error;
    const QVariantMap response = parser.processXML(orvtest::serviceAccountFixture("answer-nested.xml"), &error).toMap();
    ASSERT_TRUE(error.isNull()) << error.debugDescription().toStdString();
    // Namespace declarations are no attributes; unknown elements add nothing of their own.
    EXPECT_EQ(response.keys(), (QStringList{"account", "tags"}));

    const auto account = responseObject(response.value("account"));
    ASSERT_TRUE(account);
    const QVariantMap data = account->data();
    EXPECT_EQ(data.value("id"), "42");
    EXPECT_EQ(data.value("type"), "bank"); // "xsi:type": the name loses its prefix
    EXPECT_EQ(data.value("kind"), "checking");
    EXPECT_EQ(data.value("homePage"), "https://bank.example.com/login?a=1"); // values are kept whole
    EXPECT_EQ(data.value("openedAt"), "10:30");
    EXPECT_EQ(data.value("name"), "Everyday");
    EXPECT_EQ(data.value("alias"), (QVariantList{"Main", "Bills"}));
    EXPECT_EQ(data.value("note"), "Kept by the account"); // under an element without a class
    EXPECT_FALSE(data.contains("wrapper"));
    EXPECT_FALSE(data.contains("empty"));
    EXPECT_EQ(data.value("loginForm"), (QStringList{"user", "password"}));
    EXPECT_EQ(data.value("statement"), (QVariantMap{{"period", "2026-01"}, {"lines", QVariantList{"a", "b"}}}));

    const auto money = std::dynamic_pointer_cast<ParserTestMoney>(orv::objectFromVariant(data.value("balance")));
    ASSERT_TRUE(money);
    EXPECT_EQ(money->amount, "12.50");
    EXPECT_EQ(money->currencyCode, "USD");
    EXPECT_TRUE(capture.contains("ParserTestMoney does not handle property: unknownPart"));
    // A set holds each member once.
    EXPECT_EQ(response.value("tags"), (QVariantList{"x", "y"}));
}

TEST(ORVCServiceResponseParser, TextIsDecodedExactlyOnceAndTrimmed)
{
    ORVCServiceResponseParser parser({{"r", "NSMutableDictionary"}});
    orv::Error error;
    const QVariantMap root =
        parser.processXML("<r><a>  Tom &amp;amp; Jerry\n</a><b><![CDATA[ <raw> ]]></b><c>&#x41;&lt;</c></r>", &error).toMap();
    EXPECT_EQ(root.value("a"), "Tom &amp; Jerry");
    EXPECT_EQ(root.value("b"), "<raw>");
    EXPECT_EQ(root.value("c"), "A<");
}

TEST(ORVCServiceResponseParser, RootOutsideTheSchemaGivesNothingAndLooseValuesAreDropped)
{
    ORVCServiceResponseParser parser({{"other", "NSMutableDictionary"}});
    orv::Error error;
    EXPECT_FALSE(parser.processXML("<response><a>1</a><b><c>2</c></b></response>", &error).isValid());
    EXPECT_TRUE(error.isNull());
    // A root with only text answers that text.
    EXPECT_EQ(parser.processXML("<word> hello </word>", &error), "hello");
}

TEST(ORVCServiceResponseParser, FullTreeModeTurnsEveryParentIntoADictionary)
{
    ORVCServiceResponseParser parser;
    parser.setGeneratesFullResponseTree(true);
    orv::Error error;
    const QVariant root =
        parser.processXML("<response><status><code>0</code></status><list><item>a</item><item>b</item></list><empty/></response>", &error);
    EXPECT_EQ(root, (QVariantMap{{"status", QVariantMap{{"code", "0"}}}, {"list", QVariantMap{{"item", QVariantList{"a", "b"}}}}}));
}

TEST(ORVCServiceResponseParser, MalformedAnswersAreErrorsNeverCrashes)
{
    registerParserTestClasses();
    struct BadCase {
        const char* what;
        QByteArray document;
        qint64 code;
    };
    const BadCase cases[] = {
        {"empty", "", ORVFXMLParserEmptyDocumentError},
        {"unclosed", "<response><result><account>", ORVFXMLParserPrematureDocumentEndError},
        {"crossed tags", "<response><a></response></a>", ORVFXMLParserInternalError},
        {"inside a nested handler", "<response><result><account><login-form><field></login-form>", ORVFXMLParserInternalError},
        {"inside a nested parser", "<response><result><account><statement><lines><line>a", ORVFXMLParserPrematureDocumentEndError},
        {"type declaration", "<!DOCTYPE r [<!ENTITY e \"boom\">]><response>&e;</response>", ORVFXMLParserInternalError},
        {"undeclared entity", "<response>&nope;</response>", ORVFXMLParserInternalError},
        {"not XML", "{\"json\": true}", ORVFXMLParserInternalError},
    };
    for (const BadCase& c : cases) {
        ORVCServiceResponseParser parser(nestedSchema);
        orv::Error error;
        const QVariant root = parser.processXML(c.document, &error);
        EXPECT_TRUE(error.is(NSXMLParserErrorDomain, c.code)) << c.what << ": " << error.debugDescription().toStdString();
        EXPECT_FALSE(root.isValid()) << c.what;
        // The parser is usable again afterwards.
        EXPECT_TRUE(parser.processXML("<response><x>1</x></response>", &error).isValid()) << c.what;
    }
    ORVCServiceResponseParser parser;
    orv::Error error;
    (void)parser.processXML("", &error);
    EXPECT_TRUE(error.userInfo().isEmpty());
}

TEST(ORVCServiceResponseParser, UnknownClassNamesAreLoggedAndSkipped)
{
    ORVCServiceResponseParser parser({{"r", "NSMutableDictionary"}, {"r/thing", "NoSuchClass"}});
    orvtest::LogCapture capture;
    orv::Error error;
    const QVariantMap root = parser.processXML("<r><thing><part>p</part></thing></r>", &error).toMap();
    EXPECT_TRUE(error.isNull());
    EXPECT_TRUE(capture.contains("Error loading class: NoSuchClass"));
    EXPECT_EQ(root, (QVariantMap{{"part", "p"}}));
}

TEST(ORVCServiceResponseParser, SchemaEntriesCanBeAddedAndRemoved)
{
    ORVCServiceResponseParser parser({{"r", "NSMutableDictionary"}});
    parser.addResponseSchema({{"r/list", "NSMutableArray"}, {"r", "NSMutableDictionary"}});
    EXPECT_EQ(parser.elementPropertiesSchema().size(), 2);
    orv::Error error;
    EXPECT_EQ(parser.processXML("<r><list><i>1</i><i>2</i></list></r>", &error).toMap().value("list"), (QVariantList{"1", "2"}));
    parser.removeResponseSchema({{"r/list", "anything"}});
    EXPECT_EQ(parser.elementPropertiesSchema().keys(), QStringList{"r"});
    EXPECT_EQ(parser.processXML("<r><list><i>1</i><i>2</i></list></r>", &error).toMap().value("i"), (QVariantList{"1", "2"}));
}

TEST(ORVCServiceResponseObject, CopiesKeepTheirOwnDictionaryAndCompareByClass)
{
    auto original = std::make_shared<ORVCServiceResponseObject>(QVariantMap{{"name", "Everyday"}});
    const auto copy = std::dynamic_pointer_cast<ORVCServiceResponseObject>(original->copy());
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->isEqual(original.get()));
    EXPECT_TRUE(copy->setValueForKey("Changed", "name"));
    EXPECT_EQ(original->valueForKey("name"), "Everyday");
    EXPECT_FALSE(copy->isEqual(original.get()));
    EXPECT_FALSE(original->isEqual(nullptr));
    EXPECT_TRUE(original->description().startsWith("<ORVCServiceResponseObject: 0x"));
    EXPECT_TRUE(ORVCServiceResponseErrorDomain == "ORVCServiceResponseErrorDomain");
}
