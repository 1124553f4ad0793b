// The recommendations file: "recommendation" and "advisor-button" read into layout infos, copies
// that own their primitive trees, and the advisor's loading of both files.
#include "Dashboards/Presenters/ORVAdvisor.h"
#include "Dashboards/Presenters/ORVAdvisorRecommendationLayoutInfo.h"

#include "Layout/Containers/ORVCLayoutContainerPrimitive.h"
#include "Layout/Xml/ORVCLayoutXMLBuilder.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Turns recommendation XML into layout infos and checks what they hold: title, buttons, primitive
// tree and ignore flag. The parsing tests pass a fragment through this helper, which wraps it in a
// document and looks the result up by identifier. It returns null for unreadable XML, an unknown
// identifier or an object of another type, so callers assert the result first. The loading tests
// write real files instead and go through the advisor.
std::shared_ptr<ORVAdvisorRecommendationLayoutInfo> parseRecommendation(const QByteArray& body, const QString& identifier)
{
    // Done on each call, so every test can run alone or in any order.
    ORVAdvisorRecommendationLayoutInfoBuilder::registerBuilders();
    ORVCLayoutXMLBuilder reader;
    orv::Error error;
    const auto parsed =
        reader.parseData("<?xml version=\"1.0\"?>\n<layout>" + body + "</layout>", QStringLiteral("test.recommendations"), &error);
    EXPECT_TRUE(parsed) << error.debugDescription().toStdString();
    // EXPECT_TRUE records a failure without leaving the function, so this return is what prevents
    // a null dereference below.
    if (!parsed)
        return nullptr;
    return std::dynamic_pointer_cast<ORVAdvisorRecommendationLayoutInfo>(orv::objectFromVariant(parsed->value(identifier)));
}

TEST(AdvisorLayoutInfoTests, ButtonsKeepTheirTrimmedTitlesInDocumentOrder)
{
    const auto info = parseRecommendation(R"(
        <recommendation id="review" title="Review Spending">
          <stack id="content"><spacer size="10:10"/></stack>
          <advisor-button buttonAction="reviewSpending:">
              Review Spending
          </advisor-button>
          <advisor-button buttonAction="categorizeTransactions:">Categorize</advisor-button>
          <advisor-button buttonAction="deleteDocument:">Never</advisor-button>
        </recommendation>)",
                                          QStringLiteral("review"));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->title, "Review Spending");
    ASSERT_TRUE(info->buttons);
    // Three buttons are written but two are kept: the one with the action "deleteDocument:" is
    // dropped. The size is asserted because the index access below depends on it.
    ASSERT_EQ(info->buttons->size(), 2);
    // The title stood on its own indented line in the XML; the surrounding line breaks and spaces
    // are gone.
    EXPECT_EQ(info->buttons->at(0).title, "Review Spending");
    EXPECT_EQ(info->buttons->at(0).action, "reviewSpending:");
    EXPECT_EQ(info->buttons->at(1).title, "Categorize");
    EXPECT_EQ(info->buttons->at(1).action, "categorizeTransactions:");
    ASSERT_TRUE(info->primitive);
    EXPECT_EQ(info->primitive->identifier(), "content");
    EXPECT_FALSE(info->suppressIgnore);
}

TEST(AdvisorLayoutInfoTests, WithoutButtonsOrContentTheLayoutHasNone)
{
    const auto info = parseRecommendation(R"(<recommendation id="bare" title="Bare"/>)", QStringLiteral("bare"));
    ASSERT_TRUE(info);
    // Without buttons the list itself is absent, not empty, so code using it must test for it
    // before iterating.
    EXPECT_FALSE(info->buttons);
    EXPECT_FALSE(info->primitive);
}

TEST(AdvisorLayoutInfoTests, APropertyInsideARecommendationStaysWithItsBuilder)
{
    const auto info = parseRecommendation(R"(
        <recommendation id="p" title="Kept">
          <property key="title" form="string" string="Changed"/>
          <property key="suppressIgnore" form="bool" bool="YES"/>
        </recommendation>)",
                                          QStringLiteral("p"));
    ASSERT_TRUE(info);
    // Neither property element reaches the layout info: the title attribute wins and the flag
    // keeps its default.
    EXPECT_EQ(info->title, "Kept");
    EXPECT_FALSE(info->suppressIgnore);

    ORVAdvisorRecommendationLayoutInfoBuilder builder;
    // Set directly on a builder, the same key can be read back from that builder, which is where
    // such a value stays.
    builder.setValueForKey(QStringLiteral("Changed"), QStringLiteral("title"));
    EXPECT_EQ(builder.displayPropertyValueForKey(QStringLiteral("title")), QStringLiteral("Changed"));
}

TEST(AdvisorLayoutInfoTests, ACopyOwnsItsPrimitiveTree)
{
    const auto info = parseRecommendation(R"(
        <recommendation id="c" title="Copy">
          <stack id="content"><spacer id="inner" size="10:10"/></stack>
        </recommendation>)",
                                          QStringLiteral("c"));
    ASSERT_TRUE(info && info->primitive);
    const auto copy = info->copy();
    ASSERT_TRUE(copy->primitive);
    EXPECT_NE(copy->primitive.get(), info->primitive.get());
    auto* container = dynamic_cast<ORVCLayoutContainerPrimitive*>(copy->primitive.get());
    ASSERT_TRUE(container);
    // Emptying the copy's container is the real proof of ownership. If both infos shared the tree,
    // "inner" would vanish from the original as well.
    container->setPrimitives({});
    EXPECT_TRUE(info->primitive->primitiveWithIdentifier(QStringLiteral("inner")));
    EXPECT_FALSE(copy->primitive->primitiveWithIdentifier(QStringLiteral("inner")));
}

class AdvisorLoadingTests : public ::testing::Test {
protected:
    // The file object closes when the function returns, so the text is on disk before the advisor
    // opens the path.
    QString write(const QString& name, const QByteArray& text)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }
    // Each test gets its own folder, which is removed with its contents when the fixture is
    // destroyed.
    QTemporaryDir folder;
};

TEST_F(AdvisorLoadingTests, TheRecommendationsFileIsReadOnlyWhenTheTracksFileGaveTracks)
{
    const QString recommendations = write("advisor.recommendations", R"(<?xml version="1.0"?>
        <layout><recommendation id="r" title="R"><advisor-button buttonAction="reviewSpending:">Go</advisor-button></recommendation></layout>)");
    // The identifier "r" appears in both files and is what joins a tracked recommendation to its
    // layout.
    const QString tracks = write("advisor.tracks", R"(<?xml version="1.0"?>
        <tracks><track id="t" name="T"><activity id="a">
          <recommendation id="r" condition="recommendReviewSpending:progress:"/></activity></track></tracks>)");
    const QString empty = write("empty.tracks", R"(<?xml version="1.0"?><tracks/>)");

    const auto advisor = ORVAdvisor::makeWithRecommendationsAtPath(recommendations, tracks);
    ASSERT_EQ(advisor->tracks().size(), 1);
    // The track points back to its advisor weakly; a strong pointer would keep the two alive
    // through each other.
    EXPECT_EQ(advisor->tracks().first()->advisor.lock(), advisor);
    const auto first = advisor->layoutInfoForRecommendationID("r");
    const auto second = advisor->layoutInfoForRecommendationID("r");
    ASSERT_TRUE(first && second);
    // Each request gives a new object, so a caller may change its layout info without affecting
    // the next one.
    EXPECT_NE(first, second);
    EXPECT_EQ(first->title, "R");
    EXPECT_FALSE(advisor->layoutInfoForRecommendationID("missing"));

    const auto withoutTracks = ORVAdvisor::makeWithRecommendationsAtPath(recommendations, empty);
    EXPECT_FALSE(withoutTracks->hasTracks());
    // The recommendations file exists and is readable, yet nothing of it is loaded when there are
    // no tracks.
    EXPECT_FALSE(withoutTracks->recommendations());
    EXPECT_FALSE(withoutTracks->layoutInfoForRecommendationID("r"));

    // The other way round the failure is partial: tracks stay usable and only the layouts are
    // missing.
    const auto withoutLayouts = ORVAdvisor::makeWithRecommendationsAtPath(folder.filePath("missing"), tracks);
    EXPECT_EQ(withoutLayouts->tracks().size(), 1);
    EXPECT_FALSE(withoutLayouts->layoutInfoForRecommendationID("r"));
}

} // namespace
