/*
 * Drives ORVFXMLParser with small handlers that take, refuse or record elements, and checks the
 * events, errors and built objects that result. A test parser supplies the handler for the root
 * element, that handler supplies those for its children, and the parser keeps the open ones on a
 * stack until their elements end. Tests hold shared pointers to the handlers, so what these
 * recorded can be read after the parse. The last tests cover the static functions that turn
 * attribute text into values. The logging switch and the default locale are process-wide, and the
 * tests that change them put them back.
 */
#include "Foundation/XML/ORVFXMLParser.h"
#include "Foundation/XML/ORVFXMLParserIgnoreFragmentHandler.h"
#include "Foundation/XML/ORVFXMLParserObjectBuilder.h"
#include "Foundation/XML/ORVFXMLParserStringPropertyHandler.h"
#include "lib/Foundation/FoundationTestPrinting.h"
#include "platform/Decimal.h"
#include "platform/UserDefaults.h"
#include "support/LogCapture.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QXmlStreamReader>

namespace {

// Takes the child elements named in `children` with handlers made by `make`, and records what
// it is told.
class RecordingHandler : public ORVFXMLParserContentHandler {
public:
    // Names of the child elements this handler takes. Others get no handler and fall to the
    // parser's unhandled-element behavior.
    QStringList children;
    // Notifications in order of arrival, as a prefix and the element name, such as will:B. A
    // refused or skipped child shows up here as well, so the list tells what was announced, not
    // what was taken.
    QStringList events;
    // Answer given by checkpointContent; true makes the parser drop the text collected so far.
    bool checkpoint = false;
    // Answer given by finalizeContent; false makes the parse fail with the fragment error.
    bool acceptContent = true;
    // Text at the end of the element. It is stored here because the handler's own content is
    // cleared at that point.
    QString finalContent;
    // By default a child is recorded by a plain handler that takes no children itself. Tests
    // replace this to keep hold of the child, to configure it or to act in the middle of a parse.
    std::function<ORVFXMLParserFragmentHandlerRef(const QString&)> make = [](const QString&) {
        return std::make_shared<RecordingHandler>();
    };

    ORVFXMLParserFragmentHandlerRef subFragmentHandlerForElementName(const QString& name) override
    {
        return children.contains(name) ? make(name) : nullptr;
    }
    orv::Error willStartSubElement(const QString& name) override
    {
        events.append(QStringLiteral("will:") + name);
        // The base class is called after recording and its error is passed on, so the event is
        // listed even if the base class objects.
        return ORVFXMLParserContentHandler::willStartSubElement(name);
    }
    orv::Error didFinishSubElement(const QString& name) override
    {
        events.append(QStringLiteral("did:") + name);
        return {};
    }
    orv::Error startElement(const QString& name, const ORVFXMLAttributes& attributes) override
    {
        events.append(QStringLiteral("start:") + name);
        return ORVFXMLParserContentHandler::startElement(name, attributes);
    }

protected:
    bool checkpointContent(const QString&, const QString&) override { return checkpoint; }
    bool finalizeContent(const QString& content, const QString&) override
    {
        // Stored before the answer is given, so refused text can be inspected as well.
        finalContent = content;
        return acceptContent;
    }
};

// A parser whose root handler is given by the test.
class TestParser : public ORVFXMLParser {
public:
    QString rootName;
    // Shared with the test. A null root, or a root element with a name other than rootName, leaves
    // the element unhandled.
    ORVFXMLParserFragmentHandlerRef root;
    int starts = 0;
    int ends = 0;
    // Notes whether a reader was set when a handler was asked for. Afterwards it is gone, so this
    // can only be seen from inside the parse.
    bool readerSetDuringParse = false;

protected:
    ORVFXMLParserFragmentHandlerRef fragmentHandlerForElementName(const QString& name) override
    {
        // Written at each call, so the value left after the parse is that of the last one.
        readerSetDuringParse = parser() != nullptr;
        return name == rootName ? root : nullptr;
    }
    void didStartDocument() override { ++starts; }
    void didEndDocument() override { ++ends; }
};

// A model object with a fixed set of keys.
class ParsedPayee : public orv::KeyValueCoding {
public:
    QVariantMap values;
    QVariant valueForKey(const QString& key) const override
    {
        // A known key without a value gives an invalid QVariant, while an unknown key is left to
        // the base class.
        return keys().contains(key) ? values.value(key) : orv::KeyValueCoding::valueForKey(key);
    }
    bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error) override
    {
        // This check is what makes the note element fail: PayeeBuilder has a handler for it, but
        // note is not among the keys, so the base class gets to refuse it.
        if (!keys().contains(key))
            return orv::KeyValueCoding::setValueForKey(value, key, error);
        values.insert(key, value);
        return true;
    }
    QString className() const override { return QStringLiteral("ParsedPayee"); }

private:
    static QStringList keys() { return {QStringLiteral("name"), QStringLiteral("city"), QStringLiteral("kind")}; }
};

class PayeeBuilder : public ORVFXMLParserObjectBuilder {
public:
    // Not owned. It must be set before a payee element ends, because finalizeBuiltObject uses it
    // without a check, and the list has to outlive the builder.
    QList<std::shared_ptr<ParsedPayee>>* collected = nullptr;
    // Makes the builder answer an invalid QVariant, which stands for no object.
    bool makeNothing = false;

    ORVFXMLParserFragmentHandlerRef subFragmentHandlerForElementName(const QString& name) override
    {
        // The string handler gets the element name as the property key to set on the object being
        // built. Other elements, such as extra, have no handler and follow the unhandled-element
        // behavior.
        if (name == QLatin1String("name") || name == QLatin1String("city") || name == QLatin1String("note"))
            return std::make_shared<ORVFXMLParserStringPropertyHandler>(name);
        return nullptr;
    }

protected:
    QVariant makeBuiltObjectForElement(const QString&, const ORVFXMLAttributes& attributes) override
    {
        if (makeNothing)
            return {};
        auto payee = std::make_shared<ParsedPayee>();
        // The attribute is written straight into the map, not through setValueForKey, since the
        // object is not in use yet. The child elements add their values later.
        payee->values.insert(QStringLiteral("kind"), attributes.value(QStringLiteral("kind")));
        return orv::variantFromObject(payee);
    }
    bool finalizeBuiltObject(const QVariant& object, const QString&) override
    {
        // Runs when the element ends, so payees that were complete before an error stay in the
        // list. The static cast relies on makeBuiltObjectForElement creating nothing but
        // ParsedPayee objects.
        collected->append(std::static_pointer_cast<ParsedPayee>(orv::objectFromVariant(object)));
        return true;
    }
};

class PayeeListParser : public ORVFXMLParser {
public:
    // Grows with each parse and is not emptied in between, so a parser that is used again keeps
    // its earlier results.
    QList<std::shared_ptr<ParsedPayee>> payees;
    bool builderMakesNothing = false;

protected:
    ORVFXMLParserFragmentHandlerRef fragmentHandlerForElementName(const QString& name) override
    {
        if (name == QLatin1String("payees")) {
            auto list = std::make_shared<RecordingHandler>();
            list->children = {QStringLiteral("payee")};
            // The lambda keeps a plain pointer to the parser and reads the flag when a payee
            // starts, so builderMakesNothing can be set at any time before the parse. The handler
            // must not be used after the parser is gone.
            list->make = [this](const QString&) {
                auto builder = std::make_shared<PayeeBuilder>();
                builder->collected = &payees;
                builder->makeNothing = builderMakesNothing;
                return builder;
            };
            return list;
        }
        return nullptr;
    }
};

// Without names the handler takes no child, so every element below it counts as unhandled.
std::shared_ptr<RecordingHandler> recorder(QStringList children = {})
{
    auto handler = std::make_shared<RecordingHandler>();
    handler->children = std::move(children);
    return handler;
}

} // namespace

TEST(ORVFXMLParser, UnhandledRootFailsOrIsSkippedByBehavior)
{
    const QByteArray xml("<unknown><child>text</child></unknown>");
    {
        orvtest::LogCapture log;
        // No root is set and the behavior is left alone, which shows that failing is the default.
        TestParser parser;
        orv::Error error;
        EXPECT_FALSE(parser.parseData(xml, &error));
        EXPECT_TRUE(error.is(NSXMLParserErrorDomain, ORVFXMLParserFragmentError));
        EXPECT_TRUE(error.userInfo().isEmpty());
        // The log text is spelled like the method fragementErrorOccurred; changing one without the
        // other breaks this check.
        EXPECT_EQ(log.lines().filter(QStringLiteral("fragementErrorOccurred: ")).size(), 1);
        EXPECT_EQ(log.lines().filter(QStringLiteral("parseErrorOccurred: ")).size(), 0); // the abort error is dropped
    }
    // Both ways of ignoring must end with an empty handler stack and one start and one end of the
    // document, even though no handler of the test took anything.
    for (const auto behavior : {ORVFXMLParserUnhandledElementIgnoreTree, ORVFXMLParserUnhandledElementIgnoreElementOnly}) {
        TestParser parser;
        parser.setUnhandledElementBehavior(behavior);
        orv::Error error;
        EXPECT_TRUE(parser.parseData(xml, &error)) << error.debugDescription().toStdString();
        EXPECT_TRUE(parser.fragmentHandlerStack().isEmpty());
        EXPECT_EQ(parser.starts, 1);
        EXPECT_EQ(parser.ends, 1);
    }
}

TEST(ORVFXMLParser, SkippedElementsAreLoggedOnlyWhileTheSwitchIsOn)
{
    const QString key = QStringLiteral("ORVFXMLParserLogging");
    for (const bool on : {false, true}) {
        // Set before the parser exists, so the result does not depend on whether the switch is
        // read on construction or during the parse.
        orv::UserDefaults::standard().setBool(on, key);
        orvtest::LogCapture log;
        TestParser parser;
        parser.setUnhandledElementBehavior(ORVFXMLParserUnhandledElementIgnoreTree);
        ASSERT_TRUE(parser.parseData("<unknown><inner/></unknown>"));
        // The filter names the outer element only, so lines about inner do not disturb the count.
        EXPECT_EQ(log.lines().filter(QStringLiteral("Unhandled element: unknown")).size(), on ? 1 : 0);
    }
    // The defaults are shared by the whole process, so the key is removed for the tests that
    // follow.
    orv::UserDefaults::standard().removeObjectForKey(key);
}

TEST(ORVFXMLParser, ChildOfSkippedElementReachesTheLogicalParentOnlyWhenIgnoringTheElementOnly)
{
    const QByteArray xml("<A><X><B>inner</B></X></A>");
    // Both behaviors announce the same events to A, so the events alone cannot tell them apart.
    // The difference shows in whether a handler is made for B.
    const struct {
        ORVFXMLParserUnhandledElementBehavior behavior;
        QStringList events;
    } cases[] = {
        // The skipped B is announced to A, its logical parent, but no handler of A's takes it.
        {ORVFXMLParserUnhandledElementIgnoreTree,
         {QStringLiteral("start:A"), QStringLiteral("will:X"), QStringLiteral("will:B"), QStringLiteral("did:B"), QStringLiteral("did:X")}},
        {ORVFXMLParserUnhandledElementIgnoreElementOnly,
         {QStringLiteral("start:A"), QStringLiteral("will:X"), QStringLiteral("will:B"), QStringLiteral("did:B"), QStringLiteral("did:X")}},
    };
    for (const auto& c : cases) {
        TestParser parser;
        parser.setUnhandledElementBehavior(c.behavior);
        auto root = recorder({QStringLiteral("B")});
        std::shared_ptr<RecordingHandler> child;
        // Captured by reference, so child stays null unless A is asked for a handler for B. Its
        // content can then be checked after the parse.
        root->make = [&child](const QString&) { return child = recorder(); };
        parser.rootName = QStringLiteral("A");
        parser.root = root;
        ASSERT_TRUE(parser.parseData(xml));
        EXPECT_EQ(root->events, c.events) << "behavior " << c.behavior;
        if (c.behavior == ORVFXMLParserUnhandledElementIgnoreElementOnly) {
            ASSERT_TRUE(child);
            EXPECT_EQ(child->finalContent, QStringLiteral("inner"));
        } else {
            EXPECT_FALSE(child);
        }
    }
}

TEST(ORVFXMLParser, TextOfSkippedElementsReachesTheContentOnlyWhenAsked)
{
    const QByteArray xml("<A>one <X>two <Y>three</Y></X>four</A>");
    for (const bool include : {false, true}) {
        TestParser parser;
        parser.setUnhandledElementBehavior(ORVFXMLParserUnhandledElementIgnoreTree);
        auto root = recorder();
        root->setIncludeUnhandledSubElementContent(include);
        parser.rootName = QStringLiteral("A");
        parser.root = root;
        ASSERT_TRUE(parser.parseData(xml));
        // Including gives "one " + "two " + "three" + "four", in document order and without added
        // spaces. Otherwise the text of X and of the Y inside it is left out, and "one " + "four"
        // remains.
        EXPECT_EQ(root->finalContent, include ? QStringLiteral("one two threefour") : QStringLiteral("one four"));
        // The handler must not carry its text over into a later element.
        EXPECT_TRUE(root->content().isNull()); // cleared once the element ended
    }
}

TEST(ORVFXMLParser, ContentAccumulatesAcrossChildrenUnlessCheckpointed)
{
    const QByteArray xml("<A>before<B>child</B>after</A>");
    for (const bool checkpoint : {false, true}) {
        TestParser parser;
        auto root = recorder({QStringLiteral("B")});
        root->checkpoint = checkpoint;
        parser.rootName = QStringLiteral("A");
        parser.root = root;
        ASSERT_TRUE(parser.parseData(xml));
        // Without a checkpoint the text on both sides of B is joined. With one, "before" is
        // dropped when B begins and only "after" is left. The text of B goes to its own handler in
        // both cases.
        EXPECT_EQ(root->finalContent, checkpoint ? QStringLiteral("after") : QStringLiteral("beforeafter"));
    }
}

TEST(ORVFXMLParser, RefusedContentFailsWithTheFragmentErrorAndLeavesHandlersOnTheStack)
{
    TestParser parser;
    auto root = recorder({QStringLiteral("B")});
    root->make = [](const QString&) {
        // The first B refuses its text, which should stop the parse before the second B is
        // announced.
        auto child = recorder();
        child->acceptContent = false;
        return child;
    };
    parser.rootName = QStringLiteral("A");
    parser.root = root;
    orv::Error error;
    EXPECT_FALSE(parser.parseData("<A><B>x</B><B>y</B></A>", &error));
    EXPECT_TRUE(error.is(NSXMLParserErrorDomain, ORVFXMLParserFragmentError));
    // The handlers of A and B are both still there, since an error ends the parse without
    // unwinding the stack.
    EXPECT_EQ(parser.fragmentHandlerStack().size(), 2);
    EXPECT_EQ(root->events.filter(QStringLiteral("will:B")).size(), 1); // nothing after the first error
    EXPECT_EQ(parser.ends, 0);
    // The reader exists only while a parse runs, and after a failure it is cleared as well.
    EXPECT_EQ(parser.parser(), nullptr);
    EXPECT_TRUE(parser.readerSetDuringParse);
}

TEST(ORVFXMLParser, DeeplyNestedDocumentsUnwindCompletely)
{
    // With the outer A this nests 100001 elements, which is meant to show recursion with one call
    // per level, whether in parsing, in walking the parents or in releasing the handlers.
    constexpr int depth = 50000;
    QByteArray xml = "<A>";
    for (int i = 0; i < depth; ++i)
        xml += "<X><B>";
    xml += "deep";
    for (int i = 0; i < depth; ++i)
        xml += "</B></X>";
    xml += "</A>";
    TestParser parser;
    parser.setUnhandledElementBehavior(ORVFXMLParserUnhandledElementIgnoreElementOnly);
    auto root = recorder({QStringLiteral("B")});
    // Only the outermost B gets this handler. It takes no children, so every X and B below it is
    // unhandled, and including their text lets "deep" travel up through all the skipped levels.
    root->make = [](const QString&) {
        auto child = recorder();
        child->setIncludeUnhandledSubElementContent(true);
        return child;
    };
    parser.rootName = QStringLiteral("A");
    parser.root = root;
    orv::Error error;
    ASSERT_TRUE(parser.parseData(xml, &error)) << error.debugDescription().toStdString();
    // Each skipped level has to be popped again, so a single missed pop would leave a handler
    // here.
    EXPECT_TRUE(parser.fragmentHandlerStack().isEmpty());
    EXPECT_EQ(root->events.filter(QStringLiteral("will:B")).size(), 1); // inner B's belong to the outer B
}

TEST(ORVFXMLParser, AHandlerPushedTwiceHasTheParentOfItsFirstPosition)
{
    ORVFXMLParser parser;
    auto outer = recorder();
    auto twice = recorder();
    parser.pushFragmentHandler(outer);
    parser.pushFragmentHandler(twice);
    parser.pushFragmentHandler(twice);
    // The stack is outer, twice, twice. The search finds twice at its first position, whose parent
    // is outer, and not at the second, whose parent would be twice itself.
    EXPECT_EQ(parser.parentFragmentHandlerForHandler(twice), outer);
    // The outermost handler has no parent.
    EXPECT_EQ(parser.parentFragmentHandlerForHandler(outer), nullptr);
    EXPECT_EQ(parser.parentFragmentHandlerForHandler(recorder()), twice); // not pushed: the innermost
    parser.popFragmentHandler();
    // One copy was popped, the stack is outer, twice, and the answer stays the same.
    EXPECT_EQ(parser.parentFragmentHandlerForHandler(twice), outer);
    parser.popFragmentHandler();
    // The answer is outer again but by the other rule: twice is not in the stack now, so it gets
    // the innermost handler.
    EXPECT_EQ(parser.parentFragmentHandlerForHandler(twice), outer); // not in the stack any more
    parser.pushFragmentHandler(nullptr);
    // Pushing null is ignored, and the stack still holds outer alone.
    EXPECT_EQ(parser.fragmentHandlerStack().size(), 1);
}

TEST(ORVFXMLParser, FirstErrorWins)
{
    const orv::Error malformed(NSXMLParserErrorDomain, ORVFXMLParserInternalError);
    const orv::Error handler(NSXMLParserErrorDomain, ORVFXMLParserFragmentError);
    {
        ORVFXMLParser parser;
        // The two callbacks are called by hand, without a document, so the order of the errors is
        // fixed by the test.
        parser.parserParseErrorOccurred(malformed);
        parser.fragementErrorOccurred(handler);
        EXPECT_EQ(parser.parserError(), malformed);
    }
    {
        ORVFXMLParser parser;
        // An empty error must not take the place of the first one, or the real error after it
        // would be lost.
        parser.fragementErrorOccurred(orv::Error()); // no error: nothing recorded
        EXPECT_FALSE(parser.parserError());
        parser.fragementErrorOccurred(handler);
        parser.parserParseErrorOccurred(malformed);
        EXPECT_EQ(parser.parserError(), handler);
    }
}

TEST(ORVFXMLParser, MalformedAndRefusedDocuments)
{
    // The undeclared nbsp is not among the five entities XML predefines. The two DOCTYPE cases are
    // refused although they declare their entities, so neither internal nor external entity text
    // gets into the content.
    const struct {
        const char* what;
        QByteArray xml;
        qint64 code;
    } cases[] = {
        {"mismatched tags", "<A><B></A>", ORVFXMLParserInternalError},
        {"empty document", "", ORVFXMLParserEmptyDocumentError},
        {"document cut short", "<A><B>", ORVFXMLParserPrematureDocumentEndError},
        {"undeclared entity", "<A>&nbsp;</A>", ORVFXMLParserInternalError},
        {"internal entity declarations", "<!DOCTYPE A [<!ENTITY e \"boom\">]><A>&e;</A>", ORVFXMLParserInternalError},
        {"external entity", "<!DOCTYPE A [<!ENTITY x SYSTEM \"file:///etc/hostname\">]><A>&x;</A>", ORVFXMLParserInternalError},
    };
    for (const auto& c : cases) {
        orvtest::LogCapture log;
        TestParser parser;
        // Element B has no handler here. Under the default behavior it would raise the fragment
        // error first and hide the error that the case is about.
        parser.setUnhandledElementBehavior(ORVFXMLParserUnhandledElementIgnoreTree);
        auto root = recorder();
        parser.rootName = QStringLiteral("A");
        parser.root = root;
        orv::Error error;
        EXPECT_FALSE(parser.parseData(c.xml, &error)) << c.what;
        EXPECT_TRUE(error.is(NSXMLParserErrorDomain, c.code)) << c.what << ": " << error.debugDescription().toStdString();
        EXPECT_EQ(log.lines().filter(QStringLiteral("parseErrorOccurred: ")).size(), 1) << c.what;
        // An element's text is finalized when it ends, which A does not reach in these documents.
        EXPECT_TRUE(root->finalContent.isEmpty()) << c.what;
    }
}

TEST(ORVFXMLParser, AbortFromAHandlerStopsTheParse)
{
    TestParser parser;
    auto root = recorder({QStringLiteral("B")});
    root->make = [&parser](const QString&) {
        // The abort comes from inside a handler lookup, while the first B is starting, so the
        // second B must not be announced. No other error was recorded before it, and the abort
        // itself is what the caller gets.
        parser.abortParsing();
        return recorder();
    };
    parser.rootName = QStringLiteral("A");
    parser.root = root;
    orv::Error error;
    EXPECT_FALSE(parser.parseData("<A><B/><B/></A>", &error));
    EXPECT_TRUE(error.is(NSXMLParserErrorDomain, ORVFXMLParserDelegateAbortedParseError));
    EXPECT_EQ(root->events.filter(QStringLiteral("will:B")).size(), 1);
}

TEST(ORVFXMLParser, ObjectBuildersCollectPropertiesThroughKeyValueCoding)
{
    PayeeListParser parser;
    orv::Error error;
    // Lets the extra element pass without a handler; under the default behavior it would end the
    // parse.
    parser.setUnhandledElementBehavior(ORVFXMLParserUnhandledElementIgnoreTree);
    const QByteArray xml("<payees><payee kind='store'><name>Bakery &amp; Caf&#233;</name><city>Lyon</city>"
                         "<extra>skipped</extra></payee><payee kind='bank'><name><![CDATA[<First> & Co]]></name></payee></payees>");
    ASSERT_TRUE(parser.parseData(xml, &error)) << error.debugDescription().toStdString();
    ASSERT_EQ(parser.payees.size(), 2);
    // The map is compared as a whole, so it also shows that extra left nothing behind. The kind
    // comes from the attribute, the other two from child elements. The name contains two
    // references and has to arrive as one joined string.
    EXPECT_EQ(parser.payees[0]->values,
              (QVariantMap{{QStringLiteral("kind"), QStringLiteral("store")},
                           {QStringLiteral("name"), QStringLiteral("Bakery & Caf\u00e9")},
                           {QStringLiteral("city"), QStringLiteral("Lyon")}}));
    // CDATA text is taken literally, with its angle brackets and ampersand. Only the name is
    // checked, as this payee has no city.
    EXPECT_EQ(parser.payees[1]->values.value(QStringLiteral("name")), QStringLiteral("<First> & Co"));
}

TEST(ORVFXMLParser, KeyTheObjectDoesNotHaveFailsTheParse)
{
    orvtest::LogCapture log;
    PayeeListParser parser;
    orv::Error error;
    // The behavior stays at the default, but that is not what fails here: note has a handler, and
    // the error comes from setting a key the payee lacks.
    EXPECT_FALSE(parser.parseContentsOfURL(QUrl::fromLocalFile(orvtest::fixturePath(QStringLiteral("xml/payees.xml"))), &error));
    EXPECT_TRUE(error.is(NSXMLParserErrorDomain, ORVFXMLParserFragmentError));
    // The quoted key in the log tells a maintainer which property was refused, as the error code
    // does not.
    EXPECT_TRUE(log.contains(QStringLiteral("\"note\"")));
    ASSERT_EQ(parser.payees.size(), 1); // the first payee was complete
    EXPECT_EQ(parser.payees[0]->values.value(QStringLiteral("name")), QStringLiteral("Corner Bakery & Caf\u00e9"));
}

TEST(ORVFXMLParser, BuilderWithoutObjectFailsUnderTheFailBehaviorOnly)
{
    // A builder without an object is treated like an unhandled element: it fails the parse by
    // default and is skipped when the tree is ignored. In both cases no payee is collected.
    for (const auto behavior : {ORVFXMLParserUnhandledElementFail, ORVFXMLParserUnhandledElementIgnoreTree}) {
        PayeeListParser parser;
        parser.builderMakesNothing = true;
        parser.setUnhandledElementBehavior(behavior);
        orv::Error error;
        const bool parsed = parser.parseData("<payees><payee/></payees>", &error);
        EXPECT_EQ(parsed, behavior != ORVFXMLParserUnhandledElementFail);
        EXPECT_TRUE(parser.payees.isEmpty());
    }
}

TEST(ORVFXMLParser, ObjectBuilderForwardsUndefinedKeysToItsObject)
{
    ORVFXMLParserObjectBuilder builder;
    orv::Error error;
    // Without a built object there is nowhere to forward the key, so it is undefined.
    EXPECT_FALSE(builder.setValueForKey(QStringLiteral("x"), QStringLiteral("name"), &error));
    EXPECT_TRUE(error.is(orv::ORVKeyValueCodingErrorDomain, orv::ORVUndefinedKeyError));

    // A map held in a QVariant is a value, so the builder has to store the changed map again;
    // reading the key back shows that it did.
    builder.setBuiltObject(QVariantMap{});
    ASSERT_TRUE(builder.setValueForKey(QStringLiteral("x"), QStringLiteral("name")));
    EXPECT_EQ(builder.valueForKey(QStringLiteral("name")), QStringLiteral("x"));
    // Setting an invalid value removes the key and does not store an empty entry, so the map is
    // empty afterwards.
    ASSERT_TRUE(builder.setValueForKey(QVariant(), QStringLiteral("name")));
    EXPECT_TRUE(builder.builtObject().toMap().isEmpty());
}

TEST(ORVFXMLParser, ParentObjectIsTheNearestBuiltObject)
{
    auto builder = std::make_shared<ORVFXMLParserObjectBuilder>();
    builder->setBuiltObject(QStringLiteral("built"));
    auto middle = std::make_shared<ORVFXMLParserContentHandler>();
    auto leaf = std::make_shared<ORVFXMLParserContentHandler>();
    // The middle handler builds nothing, so the search from leaf has to go past it to the builder.
    middle->beginFragmentWithParent(builder, nullptr);
    leaf->beginFragmentWithParent(middle, nullptr);
    EXPECT_EQ(leaf->parentObject(), QStringLiteral("built"));
    auto ignored = std::make_shared<ORVFXMLParserIgnoreFragmentHandler>();
    auto underIgnored = std::make_shared<ORVFXMLParserContentHandler>();
    // No handler above this one has a built object, so the search ends with an invalid QVariant,
    // not an error.
    underIgnored->beginFragmentWithParent(ignored, nullptr);
    EXPECT_FALSE(underIgnored->parentObject().isValid());
}

TEST(ORVFXMLParser, ParseSourcesAndTheirFailures)
{
    PayeeListParser parser;
    orv::Error error;
    EXPECT_FALSE(parser.parseContentsOfURL(QUrl::fromLocalFile(QStringLiteral("/nonexistent/payees.xml")), &error));
    // A missing file is reported with the file system's own error, not as an XML error.
    EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, orv::NSFileNoSuchFileError));
    // Any failure will do for a URL that is not a local file; the test does not fix which error it
    // gives.
    EXPECT_FALSE(parser.parseContentsOfURL(QUrl(QStringLiteral("https://example.com/a.xml")), &error));

    QBuffer buffer;
    // The data has to be set before the buffer is opened, since setData has no effect on an open
    // QBuffer.
    buffer.setData("<payees><payee kind='k'><name>n</name></payee></payees>");
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    ASSERT_TRUE(parser.parseStream(&buffer, &error));
    // The same parser works after two failed attempts, and the single payee shows that those added
    // nothing.
    ASSERT_EQ(parser.payees.size(), 1);
}

TEST(ORVFXMLParser, NamesAreTakenAsWrittenWithoutNamespaceProcessing)
{
    TestParser parser;
    auto root = recorder({QStringLiteral("q:B")});
    parser.rootName = QStringLiteral("q:A");
    parser.root = root;
    root->make = [](const QString&) { return recorder(); };
    // Handlers are looked up by the full name with its prefix. With namespace processing the name
    // would be B alone, and neither q:A nor q:B would match.
    ASSERT_TRUE(parser.parseData("<q:A xmlns:q='urn:x'><q:B/></q:A>"));
    EXPECT_EQ(root->events, (QStringList{QStringLiteral("start:q:A"), QStringLiteral("will:q:B"), QStringLiteral("did:q:B")}));
}

TEST(ORVFXMLParserAttributes, Conversions)
{
    // Only yes and no count, in any letter case. Other words, even true and 1, give no value,
    // which lets a caller tell an unreadable flag from a false one.
    const struct {
        QString text;
        std::optional<bool> expected;
    } booleans[] = {
        {QStringLiteral("YES"), true},      {QStringLiteral("yes"), true},          {QStringLiteral("Yes"), true},
        {QStringLiteral("no"), false},      {QStringLiteral("true"), std::nullopt}, {QStringLiteral("1"), std::nullopt},
        {QStringLiteral(""), std::nullopt},
    };
    for (const auto& c : booleans)
        EXPECT_EQ(ORVFXMLParser::boolValueForString(c.text), c.expected) << c.text.toStdString();
    EXPECT_EQ(ORVFXMLParser::boolValueForString(std::nullopt), std::nullopt);

    const ORVFXMLAttributes attributes{{QStringLiteral("count"), QStringLiteral(" -12 items")},
                                       {QStringLiteral("rate"), QStringLiteral("1234.56")},
                                       {QStringLiteral("action"), QStringLiteral("refresh:")},
                                       {QStringLiteral("flag"), QStringLiteral("NO")}};
    // Leading spaces are skipped and reading stops at the first character that is no digit, so "
    // -12 items" gives -12.
    EXPECT_EQ(ORVFXMLParser::integerValueNamed(QStringLiteral("count"), attributes), -12);
    EXPECT_EQ(ORVFXMLParser::integerValueNamed(QStringLiteral("absent"), attributes), std::nullopt);
    // Text without digits gives 0; only an absent attribute gives no value.
    EXPECT_EQ(ORVFXMLParser::integerValueForString(QStringLiteral("none")), 0);
    EXPECT_EQ(ORVFXMLParser::realValueNamed(QStringLiteral("rate"), attributes), 1234.56);
    EXPECT_EQ(ORVFXMLParser::realValueNamed(QStringLiteral("absent"), attributes), std::nullopt);
    EXPECT_EQ(ORVFXMLParser::boolValueNamed(QStringLiteral("flag"), attributes), false);
    EXPECT_EQ(ORVFXMLParser::selectorValueNamed(QStringLiteral("action"), attributes), QStringLiteral("refresh:"));
    EXPECT_EQ(ORVFXMLParser::selectorValueNamed(QStringLiteral("absent"), attributes), std::nullopt);
    EXPECT_EQ(ORVFXMLParser::USLocal().name(), QStringLiteral("en_US"));
}

TEST(ORVFXMLParserAttributes, DecimalsReadTheSameInEveryLocale)
{
    // A default-constructed QLocale is a copy of the current default, kept to restore it below.
    const QLocale saved;
    // German writes the decimal point as a comma and groups digits with a dot, so a conversion
    // that followed the default locale would misread 1234.56.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The comma ends the number, so 1,5 reads as 1. The 29 digits of the long case are more than a
    // double can hold, so the conversion must not pass through one. Trailing zeros are dropped,
    // which turns -0.10 into -0.1.
    const struct {
        QString text;
        QString decimal;
    } cases[] = {
        {QStringLiteral("1234.56"), QStringLiteral("1234.56")},
        {QStringLiteral(" -0.10 EUR"), QStringLiteral("-0.1")},
        {QStringLiteral("12345678901234567890.123456789"), QStringLiteral("12345678901234567890.123456789")},
        {QStringLiteral("1,5"), QStringLiteral("1")},
        {QStringLiteral("2e3"), QStringLiteral("2000")},
        {QStringLiteral("abc"), QStringLiteral("NaN")},
    };
    for (const auto& c : cases) {
        const std::optional<orv::Decimal> value = ORVFXMLParser::decimalValueForString(c.text);
        // Text that is no number still gives a value, namely NaN, while absent text gives none, as
        // checked after the loop.
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(value->toString(), c.decimal) << c.text.toStdString();
    }
    QLocale::setDefault(saved);
    EXPECT_FALSE(ORVFXMLParser::decimalValueForString(std::nullopt).has_value());
    EXPECT_FALSE(ORVFXMLParser::decimalValueNamed(QStringLiteral("amount"), {}).has_value());
    EXPECT_EQ(ORVFXMLParser::decimalValueNamed(QStringLiteral("amount"), {{QStringLiteral("amount"), QStringLiteral("7.25")}})->toString(),
              QStringLiteral("7.25"));
}
