#include "ServiceAccount/ServiceResponse/ORVCXMLEventParser.h"
#include "ServiceAccount/ServiceResponse/ORVCXMLFragmentHandler.h"

#include "Foundation/XML/ORVFXMLParser.h"

#include <gtest/gtest.h>

namespace {

// Records the events it receives and tells its delegate when its fragment ends.
class FragmentRecorder : public ORVCXMLFragmentHandler, public ORVCXMLFragmentHandlerDelegate {
public:
    QStringList events;
    QString finishedAt;

    void parserDidStartElement(ORVCXMLEventParser&, const QString& elementName, const ORVFXMLAttributes& attributes) override
    {
        QStringList names = attributes.keys();
        names.sort();
        events.append("start " + elementName + (names.isEmpty() ? QString() : " [" + names.join(',') + "]"));
        pushElement({elementName, {}});
    }
    void parserDidEndElement(ORVCXMLEventParser& parser, const QString& elementName) override
    {
        events.append("end " + elementName);
        (void)popElement();
        if (elements().isEmpty())
            endParsing(parser, elementName);
    }
    void parserFoundCharacters(ORVCXMLEventParser&, const QString& text) override
    {
        if (!text.trimmed().isEmpty())
            events.append("text " + text.trimmed());
    }
    void handlerDidFinishWithParser(ORVCXMLFragmentHandler&, ORVCXMLEventParser&, const QString& elementName) override
    {
        finishedAt = elementName;
    }
};

} // namespace

TEST(ORVCXMLFragmentHandler, KeepsAStackOfOpenElements)
{
    ORVCXMLFragmentHandler handler;
    EXPECT_FALSE(handler.popElement().has_value());
    EXPECT_EQ(handler.currentElement(), nullptr);
    EXPECT_TRUE(handler.currentElementPath().isEmpty());
    handler.pushElement(ORVCXMLFragmentHandlerNode::nodeWithName("response", {}));
    handler.pushElement({"result", QVariantMap()});
    EXPECT_EQ(handler.currentElementPath(), "response/result");
    EXPECT_EQ(handler.currentElement()->name, "result");
    EXPECT_TRUE(handler.currentElement()->description().contains("name: result"));
    EXPECT_EQ(handler.popElement()->name, "result");
    EXPECT_EQ(handler.currentElementPath(), "response");

    ORVCXMLEventParser parser("<x/>");
    handler.setResult("old");
    handler.beginParsing(parser, "item", "state");
    EXPECT_FALSE(handler.result().isValid());
    ASSERT_EQ(handler.elements().size(), 1);
    EXPECT_EQ(handler.currentElement()->state, "state");
    handler.beginParsing(parser, QString(), {});
    EXPECT_TRUE(handler.elements().isEmpty());
}

TEST(ORVCXMLEventParser, DeliversLocalNamesToTheDelegateAndEndsTheFragment)
{
    FragmentRecorder recorder;
    recorder.setDelegate(&recorder);
    ORVCXMLEventParser parser("<a:doc xmlns:a=\"urn:a\" xmlns=\"urn:d\" a:id=\"1\" plain=\"2\"><a:item>one</a:item></a:doc>");
    parser.setDelegate(&recorder);
    orv::Error error;
    EXPECT_TRUE(parser.parse(&error)) << error.debugDescription().toStdString();
    EXPECT_EQ(recorder.events, (QStringList{"start doc [id,plain]", "start item", "text one", "end item", "end doc"}));
    EXPECT_EQ(recorder.finishedAt, "doc");
    // Ending the fragment gave up the parser.
    EXPECT_EQ(parser.delegate(), nullptr);
}

TEST(ORVCXMLEventParser, AbortStopsTheParseWithAnError)
{
    class Aborter : public ORVCXMLFragmentHandler {
    public:
        void parserDidStartElement(ORVCXMLEventParser& parser, const QString&, const ORVFXMLAttributes&) override
        {
            ++starts;
            parser.abortParsing();
        }
        int starts = 0;
    } aborter;
    ORVCXMLEventParser parser("<a><b/><c/></a>");
    parser.setDelegate(&aborter);
    orv::Error error;
    EXPECT_FALSE(parser.parse(&error));
    EXPECT_TRUE(error.is(NSXMLParserErrorDomain, ORVFXMLParserDelegateAbortedParseError)) << error.debugDescription().toStdString();
    EXPECT_EQ(aborter.starts, 1);
}
