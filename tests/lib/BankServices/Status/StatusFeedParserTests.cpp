/*
 * Feeds XML to the status feed parser and checks the messages, triggers, log lines and errors that
 * come out. A fixture file covers the rich cases: duplicate ids, two domains, triggers and
 * equivalence groups. Short inline feeds cover single rules, such as the accepted versions and the
 * faults that end a parse. The parser is given its default domain before it reads, and the
 * messages are fetched from it afterwards. Some faults cost one value or one entry, while others
 * make the whole parse return false.
 */
#include "BankServices/Status/ORVCStatusMessageTriggerSet.h"
#include "BankServices/Status/ORVCStatusXMLParser.h"
#include "support/CallError.h"
#include "support/LogCapture.h"
#include "support/TestPaths.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

namespace {

const QString kFeedDomain = QStringLiteral("com.example.tallora");
// Given to the parser before parsing; messages whose feed text names no domain end up in it.
const QString kDefaultDomain = QStringLiteral("com.example.default");

// Matches on domain and identifier together, because the fixture has an "outage" in two domains.
// Returns null when nothing matches, so a caller that dereferences the result relies on the
// fixture containing that message.
ORVCStatusMessageRef feedMessage(const ORVCStatusMessageList& messages, const QString& domain, const QString& identifier)
{
    for (const ORVCStatusMessageRef& message : messages)
        if (message->domain() == domain && message->identifier() == identifier)
            return message;
    return nullptr;
}

// Gives a set, so comparisons with it ignore the order of the ids.
QSet<QString> feedIdSet(std::initializer_list<const char*> identifiers)
{
    QSet<QString> set;
    for (const char* identifier : identifiers)
        set.insert(QString::fromUtf8(identifier));
    return set;
}

// Sets the default domain first, since the parser needs it while it builds messages. The return
// value tells success and the error is filled through the pointer.
bool parseFeedText(ORVCStatusXMLParser& parser, const QByteArray& xml, orv::Error* error)
{
    parser.setDomain(kDefaultDomain);
    return parser.parseData(xml, error);
}

TEST(StatusFeedParserTest, FixtureFeedGivesValidMessagesWithTheirTriggers)
{
    // Capturing has to begin before the parse, because the warnings checked further down are
    // logged during it.
    orvtest::LogCapture log;
    ORVCStatusXMLParser parser;
    parser.setDomain(kDefaultDomain);
    ASSERT_TRUE(parser.parseContentsOfURL(QUrl::fromLocalFile(orvtest::fixturePath(QStringLiteral("BankServices/status-feed.xml"))),
                                          orvtest::callError()))
        << orvtest::callErrorText();
    const ORVCStatusMessageList messages = parser.messages();
    QStringList globalIds;
    for (const ORVCStatusMessageRef& message : messages)
        globalIds.append(message->globalIdentifier());
    // Comparing the full list fixes three things at once: messages keep feed order, a repeated id
    // appears once per domain, and no unexpected entry gets through.
    EXPECT_EQ(globalIds,
              (QStringList{kFeedDomain + QStringLiteral(":outage"), kFeedDomain + QStringLiteral(":update"),
                           kFeedDomain + QStringLiteral(":m1"), kFeedDomain + QStringLiteral(":m2"), kFeedDomain + QStringLiteral(":m3"),
                           kDefaultDomain + QStringLiteral(":outage")}));

    const ORVCStatusMessageRef outage = feedMessage(messages, kFeedDomain, QStringLiteral("outage"));
    ASSERT_TRUE(outage);
    EXPECT_EQ(outage->title(), QStringLiteral("Direct access outage")) << "the first of two entries with one id wins";
    EXPECT_EQ(outage->summary(), QStringLiteral(" Some banks  are slow ")) << "text is kept exactly as written";
    EXPECT_EQ(outage->type(), ORVCStatusMessageTypeOneShot);
    EXPECT_FALSE(outage->optional());
    EXPECT_EQ(outage->contentURL(), QUrl(QStringLiteral("https://status.example.com/outage.html")));
    // This accessor can give null, as can the getters for single triggers, so each is asserted
    // before use. A plain expectation would go on and dereference null.
    const auto triggers = outage->existingTriggerSet();
    ASSERT_TRUE(triggers);
    ASSERT_TRUE(triggers->dateTrigger());
    // Times are compared in UTC, so the result does not depend on the time zone of the machine.
    EXPECT_EQ(triggers->dateTrigger()->effectiveDate()->toQDateTime(), QDateTime(QDate(2020, 3, 1), QTime(12, 0), Qt::UTC));
    EXPECT_EQ(triggers->dateTrigger()->expiredDate()->toQDateTime(), QDateTime(QDate(2020, 4, 1), QTime(0, 0), Qt::UTC));
    ASSERT_TRUE(triggers->serivceTrigger());
    EXPECT_EQ(triggers->serivceTrigger()->services(), 6) << "ofx and direct-access add up; the unknown name and the skipped subtree do not";
    ASSERT_TRUE(triggers->channelSourceTrigger());
    EXPECT_EQ(triggers->channelSourceTrigger()->channelSources(), ORVCStatusChannelSourceDirect);
    ASSERT_TRUE(triggers->versionTrigger());
    EXPECT_EQ(triggers->versionTrigger()->osMinVersion(), (NSOperatingSystemVersion{10, 15, 7}));
    EXPECT_EQ(triggers->versionTrigger()->appMaxVersion(), (NSOperatingSystemVersion{2, 3, 0}));
    // A rejected version string leaves the bound at all zeros, the unset value, and does not
    // invalidate the message.
    EXPECT_EQ(triggers->versionTrigger()->appMinVersion(), NSOperatingSystemVersion{}) << "0.9 is ignored";
    // The four faults below are tolerated but logged, so a feed author can find them although the
    // message is kept.
    EXPECT_TRUE(log.contains(QStringLiteral("Status Message could not find service for name: teleportation")));
    EXPECT_TRUE(log.contains(QStringLiteral("Status Message could not make version from string: 0.9")));
    EXPECT_TRUE(log.contains(QStringLiteral("Status Message invalid restriction attribute:")));
    EXPECT_TRUE(log.contains(QStringLiteral("Unknown element name unknown-trigger")));

    const ORVCStatusMessageRef update = feedMessage(messages, kFeedDomain, QStringLiteral("update"));
    ASSERT_TRUE(update);
    EXPECT_TRUE(update->optional());
    EXPECT_EQ(update->type(), ORVCStatusMessageTypePersistent);
    EXPECT_EQ(update->existingTriggerSet()->dependencyTrigger()->prerequisiteMessageIDs(), feedIdSet({"outage"}));

    EXPECT_TRUE(feedMessage(messages, kDefaultDomain, QStringLiteral("outage"))) << "the same id in another domain is its own message";
}

TEST(StatusFeedParserTest, EquivalenceGroupsMergeTransitively)
{
    ORVCStatusXMLParser parser;
    parser.setDomain(kDefaultDomain);
    ASSERT_TRUE(parser.parseContentsOfURL(QUrl::fromLocalFile(orvtest::fixturePath(QStringLiteral("BankServices/status-feed.xml"))),
                                          orvtest::callError()))
        << orvtest::callErrorText();
    const ORVCStatusMessageList messages = parser.messages();
    // Each member of a group lists the other members and never itself. The sets are complete from
    // every side, whichever member is asked.
    EXPECT_EQ(feedMessage(messages, kFeedDomain, QStringLiteral("m1"))->equivalentMessageIDs(), feedIdSet({"m2", "m3"}));
    EXPECT_EQ(feedMessage(messages, kFeedDomain, QStringLiteral("m2"))->equivalentMessageIDs(), feedIdSet({"m1", "m3"}));
    EXPECT_EQ(feedMessage(messages, kFeedDomain, QStringLiteral("m3"))->equivalentMessageIDs(), feedIdSet({"m1", "m2"}));
    // Code that uses kept messages may rely on this trigger being present, even where it is empty
    // as for "outage" below.
    for (const ORVCStatusMessageRef& message : messages)
        EXPECT_TRUE(message->existingTriggerSet() && message->existingTriggerSet()->dependencyTrigger())
            << "every kept message has a dependency trigger: " << message->identifier().toStdString();
    EXPECT_TRUE(feedMessage(messages, kFeedDomain, QStringLiteral("outage"))->equivalentMessageIDs().isEmpty());
}

// Pairs the text of the feed's version attribute with whether the parser should take the feed.
struct FeedVersionCase {
    const char* version;
    bool accepted;
};

void PrintTo(const FeedVersionCase& version, std::ostream* out)
{
    *out << '"' << version.version << '"';
}

class StatusFeedVersionTest : public ::testing::TestWithParam<FeedVersionCase> {};

// The major number must be 1 and a point must follow it: 1.0 and 1.5 are read, while 1, 2.0 and an
// empty version are refused.
TEST_P(StatusFeedVersionTest, OnlyVersionOneWithAPointIsRead)
{
    // The rest of the feed is valid and the same for every case, so the version alone decides the
    // outcome.
    const QByteArray xml = QByteArray("<feed version=\"") + GetParam().version
        + "\"><product><entry id=\"a\" type=\"one-shot\"><title>t</title><content href=\"http://x/\"/></entry></product></feed>";
    ORVCStatusXMLParser parser;
    orv::Error error;
    EXPECT_EQ(parseFeedText(parser, xml, &error), GetParam().accepted) << GetParam().version;
    if (!GetParam().accepted) {
        // A refused version is reported like an XML parser error, in that parser's domain, so
        // callers can handle both in one way.
        EXPECT_EQ(error.domain(), NSXMLParserErrorDomain);
        EXPECT_EQ(error.code(), 3);
    } else {
        EXPECT_EQ(parser.messages().size(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, StatusFeedVersionTest,
                         ::testing::Values(FeedVersionCase{"1.0", true}, FeedVersionCase{"1.5", true}, FeedVersionCase{"1", false},
                                           FeedVersionCase{"2.0", false}, FeedVersionCase{"", false}));

// The first entry is complete and the second has a content element without href. The parse still
// returns false as a whole; the good entry does not rescue it.
TEST(StatusFeedParserTest, ContentWithoutHrefEndsTheWholeParse)
{
    ORVCStatusXMLParser parser;
    orv::Error error;
    EXPECT_FALSE(parseFeedText(parser,
                               "<feed version=\"1.0\"><product><entry id=\"a\" type=\"one-shot\"><title>t</title>"
                               "<content href=\"http://x/\"/></entry><entry id=\"b\" type=\"one-shot\"><title>t</title><content/>"
                               "</entry></product></feed>",
                               &error));
    EXPECT_EQ(error.code(), 3);
}

// Entry "a" has an unknown type and is dropped without failing the parse. Entry "b" survives, and
// its well-formed date is ignored because it stands outside a triggers element.
TEST(StatusFeedParserTest, ProductRootIsReadWithoutVersionCheckAndStrayElementsDoNoHarm)
{
    ORVCStatusXMLParser parser;
    ASSERT_TRUE(parseFeedText(parser,
                              "<product><entry id=\"a\" type=\"weird\"><title>t</title><optional/><date type=\"effective\">x</date>"
                              "<content href=\"http://x/\"/></entry><entry id=\"b\" type=\"one-shot\"><title>t</title>"
                              "<date type=\"effective\">2020-01-01T00:00:00Z</date><content href=\"http://x/\"/></entry></product>",
                              orvtest::callError()))
        << orvtest::callErrorText();
    // Asserted and not just expected, because first() must not be called on an empty list.
    ASSERT_EQ(parser.messages().size(), 1);
    EXPECT_EQ(parser.messages().first()->identifier(), QStringLiteral("b"));
    EXPECT_EQ(parser.messages().first()->domain(), kDefaultDomain);
    // The trigger set can be dereferenced without a check because a kept message has at least its
    // dependency trigger.
    EXPECT_FALSE(parser.messages().first()->existingTriggerSet()->dateTrigger()) << "a date outside triggers sets nothing";
}

TEST(StatusFeedParserTest, MalformedFeedFails)
{
    ORVCStatusXMLParser parser;
    orv::Error error;
    // The text stops with two elements still open, so the input ends before the document is well
    // formed.
    EXPECT_FALSE(parseFeedText(parser, "<feed version=\"1.0\"><product>", &error));
    EXPECT_TRUE(parser.messages().isEmpty());
}

} // namespace
