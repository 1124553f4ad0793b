// The reader of the advisor's tracks file: its elements, the fixed tables of the names it reads,
// and the values of "property" elements.
#include "Dashboards/Presenters/ORVAdvisorTrackBuilder.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Wraps the body in the root element, so each test writes only what stands inside it. The leading
// QByteArray makes the additions join bytes instead of adding pointers.
QByteArray tracksDocument(const char* body)
{
    return QByteArray("<?xml version=\"1.0\"?>\n<tracks>") + body + "</tracks>";
}

// The optional keeps "no tracks could be read" apart from an empty list. Callers who don't care
// about the error get a local one, so the reader is handed a valid pointer either way.
std::optional<QList<ORVAdvisorTrackRef>> readTracks(const char* body, orv::Error* error = nullptr)
{
    ORVAdvisorTrackBuilder reader;
    orv::Error ignored;
    return reader.readTracksFromData(tracksDocument(body), error ? error : &ignored);
}

TEST(AdvisorTrackBuilderTests, ReadsTracksActivitiesRecommendationsAndTheirFrequencies)
{
    const auto tracks = readTracks(R"(
        <track id="spending" name="Spending" default-recommendation="review">
          <note>passed over</note>
          <activity id="accounts">
            <recommendation id="add-account" condition="recommendAddSpendingAccounts:progress:"/>
          </activity>
          <activity id="reviews" class="ORVAdvisorActivity">
            <recommendation id="review" class="ORVAdvisorRecommendation" condition="recommendReviewSpending:progress:">
              <property key="eventFrequency" int="30"/>
              <property key="ignoreFrequency" real="14"/>
            </recommendation>
          </activity>
        </track>
        <track id="budget" name="Budget"/>)");
    ASSERT_TRUE(tracks);
    // The second track is an empty element and still counts, while the note inside the first is
    // passed over without ending the read.
    ASSERT_EQ(tracks->size(), 2);
    const ORVAdvisorTrackRef spending = tracks->first();
    EXPECT_EQ(spending->identifier, "spending");
    EXPECT_EQ(spending->name, "Spending");
    ASSERT_EQ(spending->activities.size(), 2);
    EXPECT_EQ(spending->activities.at(0)->identifier, "accounts");
    // A child refers to its parent weakly and must be locked. That works here because the list of
    // tracks keeps the parents alive.
    EXPECT_EQ(spending->activities.at(0)->track.lock(), spending);
    // The lookup goes through the whole track: this recommendation sits in the second activity.
    const ORVAdvisorRecommendationRef review = spending->recommendationForID("review");
    ASSERT_TRUE(review);
    EXPECT_EQ(review->condition, ORVAdvisorCondition::ReviewSpending);
    // One frequency is given as int and the other as real, and both arrive as numbers.
    EXPECT_EQ(review->eventFrequency, 30);
    EXPECT_EQ(review->ignoreFrequency, 14);
    EXPECT_EQ(review->activity.lock(), spending->activities.at(1));
    // The track's start tag names its default before the recommendation has been read, so the id
    // can be resolved only once the track's contents are known.
    EXPECT_EQ(spending->defaultRecommendation.lock(), review);
    // This recommendation has no property elements, so nothing sets its frequency.
    EXPECT_FALSE(spending->recommendationForID("add-account")->eventFrequency);
    EXPECT_TRUE(tracks->at(1)->activities.isEmpty());
}

// The names come from a file, so a class or condition outside the reader's tables must not be
// acted on. The valid elements around the unknown ones still have to come through.
TEST(AdvisorTrackBuilderTests, UnknownNamesAreSkippedWithWhatTheyHold)
{
    const auto tracks = readTracks(R"(
        <track id="t" name="T" default-recommendation="elsewhere">
          <activity id="foreign" class="NSFileManager">
            <recommendation id="inside" condition="recommendReviewSpending:progress:"/>
          </activity>
          <activity id="kept">
            <recommendation id="odd-class" class="NSTask" condition="recommendReviewSpending:progress:"/>
            <recommendation id="odd-condition" condition="removeItemAtPath:error:"/>
            <recommendation id="fine" condition="recommendAddBudget:progress:">
              <property key="title" string="Hello"/>
              <property key="eventFrequency" string="soon"/>
            </recommendation>
          </activity>
        </track>)");
    ASSERT_TRUE(tracks);
    const ORVAdvisorTrackRef track = tracks->first();
    // The activity of a foreign class is gone together with its recommendation, although that
    // one's own condition is known.
    ASSERT_EQ(track->activities.size(), 1);
    EXPECT_EQ(track->activities.first()->identifier, "kept");
    // One of three is left. "odd-class" has a known condition but an unknown class, and
    // "odd-condition" has no class but an unknown condition, so either fault alone is enough to be
    // skipped.
    ASSERT_EQ(track->activities.first()->recommendations.size(), 1);
    const ORVAdvisorRecommendationRef fine = track->activities.first()->recommendations.first();
    EXPECT_EQ(fine->identifier, "fine");
    // An unknown property key or a value of the wrong kind costs only that property: "soon" is no
    // number, so the frequency stays unset and the recommendation is kept.
    EXPECT_FALSE(fine->eventFrequency);
    EXPECT_FALSE(track->recommendationForID("inside"));
    // The default names a recommendation the track does not have.
    EXPECT_FALSE(track->defaultRecommendation.lock());
}

TEST(AdvisorTrackBuilderTests, FilesWithoutTracksOrUnreadableGiveNoTracks)
{
    orv::Error error;
    EXPECT_FALSE(readTracks("<other/>", &error));
    // Well-formed XML without tracks is no error, only no result. The check must stand before the
    // next read, which fills the same error object.
    EXPECT_TRUE(error.isNull());

    // The body leaves its track open, so the closing tag of the root doesn't match and the parse
    // itself fails.
    EXPECT_FALSE(readTracks("<track id=\"t\">", &error));
    EXPECT_FALSE(error.isNull());

    // The helper above reads only from memory, so the path variant needs a reader of its own.
    ORVAdvisorTrackBuilder reader;
    orv::Error missing;
    EXPECT_FALSE(reader.readTracksAtPath(QStringLiteral("/nonexistent/advisor.tracks"), &missing));
    EXPECT_EQ(missing.code(), orv::NSFileNoSuchFileError);
}

// One row of the table: an element's attributes and the value they give. An invalid QVariant
// stands for no value.
struct PropertyCase {
    ORVFXMLAttributes attributes;
    QVariant expected;
};

TEST(AdvisorTrackBuilderTests, PropertyValuesAsOneTable)
{
    const QLocale previous;
    // German writes a decimal comma. With it as the default locale, "1.5" and "12.25" come out
    // right only if the parsing doesn't follow the locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The rows also fix what happens on doubtful input. "yes" and "No" are read in either case,
    // while bool "1" gives the number 1. An int of "abc" falls through to the string beside it, or
    // to no value when there is none. A real "2" beside an int "7" gives 2, so real is taken
    // first.
    const QList<PropertyCase> cases = {
        {{{"int", "30"}}, QVariant(qlonglong(30))},
        {{{"bool", "yes"}}, QVariant(true)},
        {{{"bool", "No"}}, QVariant(false)},
        {{{"bool", "1"}}, QVariant(qlonglong(1))},
        {{{"int", "abc"}, {"string", "x"}}, QVariant(QStringLiteral("x"))},
        {{{"int", "abc"}}, QVariant()},
        {{{"real", "1.5"}}, QVariant(1.5)},
        {{{"real", "2"}, {"int", "7"}}, QVariant(qlonglong(2))},
        {{{"decimal", "12.25"}}, QVariant::fromValue(orv::Decimal::fromString(u"12.25"))},
        {{{"string", "plain"}}, QVariant(QStringLiteral("plain"))},
        {{}, QVariant()},
    };
    for (const PropertyCase& item : cases) {
        const QVariant value = ORVAdvisorTrackBuilder::readPropertyValueFromAttributes(item.attributes);
        EXPECT_EQ(value, item.expected) << QStringList(item.attributes.keys()).join(',').toStdString() << " → "
                                        << value.toString().toStdString();
    }
    // The default locale belongs to the whole process and must be put back. The loop uses EXPECT,
    // which doesn't return early, so a failing row still reaches this line.
    QLocale::setDefault(previous);
}

} // namespace
