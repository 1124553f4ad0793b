/*
 * Draws the register's status and date badges off screen and checks their text, colours, sizes and
 * pictures. A badge is given its value, highlight and largest size, then measured, laid out and
 * painted into an image, which is searched for a colour or saved for people to look at. The date
 * badge takes its locale and time zone from a shared cache, so these are set before a badge builds
 * its text, and the locale is changed back at the end.
 */
#include "TransactionEntry/Public/ORVTransactionEntryLayoutElements.h"
#include "TransactionEntry/Views/ORVDatePrimitive.h"
#include "TransactionEntry/Views/ORVLineItemStatusPrimitive.h"
#include "app/Support/AppTestRender.h"

#include "MacOSSupport/Assets/ORVMAssets.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// The badge drawn alone on white at 3× (for pictures); the image.
QImage BadgeTestsDraw(ORVCLayoutPrimitive& badge, qint32 highlight)
{
    badge.setHighlightStyle(highlight);
    badge.setConstrainingFrameSize(QSizeF(300, 60));
    const ORVCLayoutSizeMetrics metrics = badge.frameSizeMetrics();
    badge.layoutAtFramePoint(QPointF(4, 4));
    // The badge starts 4 points in and the size adds 8, which leaves a margin all round. At 3×, a
    // badge of 50 by 14 points gives 174 by 66 pixels.
    QImage image(int(metrics.width() + 8) * 3, int(metrics.height() + 8) * 3, QImage::Format_ARGB32);
    // A selected badge gets a light blue ground, so that a near-white part of it can be told from
    // the background.
    image.fill(highlight == 1 ? QColor(200, 220, 255) : Qt::white);
    QPainter painter(&image);
    painter.scale(3, 3);
    badge.drawRect(ORVCLayoutRect(0, 0, 1000, 1000), &painter, {});
    painter.end();
    return image;
}

bool BadgeTestsHasColor(const QImage& image, const QColor& colour, int tolerance = 24)
{
    // One pixel is enough, and each channel is compared on its own: with the default tolerance of
    // 24, a red of 148 matches 124 to 172.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) <= tolerance && std::abs(pixel.green() - colour.green()) <= tolerance
                && std::abs(pixel.blue() - colour.blue()) <= tolerance)
                return true;
        }
    return false;
}

class LineItemBadgeTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        ORVTransactionEntryLayoutElements::registerLayoutElements();
        // The badges' pictures go beside the other pictures of the register.
        ASSERT_TRUE(QDir().mkpath(QStringLiteral(TALLORA_TEST_ARTEFACTS "/app/TransactionEntry")));
    }
};

} // namespace

TEST_F(LineItemBadgeTests, EachKindMeasuresAndDrawsItsTextColourAndPicture)
{
    // Kind 7 shares its text, colour and picture with kind 1, yet its images are saved under its
    // own number.
    const struct {
        quint64 kind;
        const char* text;
        QColor colour;
        const char* image;
    } kinds[] = {
        {1, "NEW", QColor(148, 191, 96), "line-item-status-new"},        {2, "MATCH", QColor(96, 168, 191), "line-item-status-match"},
        {3, "X-MATCH", QColor(96, 127, 191), "line-item-status-xmatch"}, {4, "ADJ", QColor(128, 128, 128), "line-item-status-adjustment"},
        {7, "NEW", QColor(148, 191, 96), "line-item-status-new"},
    };
    auto plain = std::make_shared<ORVLineItemStatusPrimitive>();
    plain->setKindValue(0);
    plain->setConstrainingFrameSize(QSizeF(300, 60));
    // The badge of kind 0 has no text and gives the width that the others must exceed by more than
    // 12.
    const ORVCLayoutSizeMetrics empty = plain->frameSizeMetrics();
    EXPECT_EQ(ORVLineItemStatusPrimitive::textForKind(0), QString());
    EXPECT_TRUE(ORVLineItemStatusPrimitive::imageNameForKind(0, false).isEmpty());
    for (const auto& test : kinds) {
        auto badge = std::make_shared<ORVLineItemStatusPrimitive>();
        badge->setKindValue(test.kind);
        badge->setConstrainingFrameSize(QSizeF(300, 60));
        EXPECT_EQ(badge->displayedText(), QString::fromLatin1(test.text)) << test.kind;
        EXPECT_EQ(ORVLineItemStatusPrimitive::colorForKind(test.kind), test.colour) << test.kind;
        EXPECT_EQ(ORVLineItemStatusPrimitive::imageNameForKind(test.kind, false), QString::fromLatin1(test.image));
        EXPECT_EQ(ORVLineItemStatusPrimitive::imageNameForKind(test.kind, true), QStringLiteral("line-item-status-selected"));
        EXPECT_EQ(badge->textColorForHighlightStyle(0), QColor(Qt::white));
        EXPECT_EQ(badge->textColorForHighlightStyle(1), test.colour) << "a selected row shows the kind's colour as text";
        const ORVCLayoutSizeMetrics metrics = badge->frameSizeMetrics();
        EXPECT_GT(metrics.width(), empty.width() + 12) << test.kind;
        EXPECT_EQ(metrics.width(), std::floor(metrics.width())) << "whole points plus the padding";
        const QImage normal = BadgeTestsDraw(*badge, 0);
        EXPECT_TRUE(BadgeTestsHasColor(normal, test.colour)) << "the kind's picture is drawn: " << test.kind;
        const QImage selected = BadgeTestsDraw(*badge, 1);
        // White (255) is within 6 of 250, so a white ground would pass by itself; the selected
        // ground cannot, as its red of 200 is 50 away.
        EXPECT_TRUE(BadgeTestsHasColor(selected, QColor(250, 250, 250), 6)) << "the light picture in a selected row";
        EXPECT_TRUE(normal.save(QStringLiteral(TALLORA_TEST_ARTEFACTS "/app/TransactionEntry/badge-%1.png").arg(test.kind)));
        EXPECT_TRUE(selected.save(QStringLiteral(TALLORA_TEST_ARTEFACTS "/app/TransactionEntry/badge-%1-selected.png").arg(test.kind)));
    }
    const QImage nothing = BadgeTestsDraw(*plain, 0);
    EXPECT_FALSE(BadgeTestsHasColor(nothing, QColor(148, 191, 96))) << "kind 0 draws no picture";
}

TEST_F(LineItemBadgeTests, TheDateBadgeFollowsTheLocaleOrderAndCachesItsText)
{
    auto& cache = ORVDatePrimitiveAssetCache::sharedAssetCache();
    // Fixed so that the day shown does not depend on the machine's time zone.
    cache.setTimeZoneId(QStringLiteral("UTC"));
    const orv::Date fourthOfMarch(794016000.0 + 3 * 86400.0 + 12 * 3600.0); // 2026-03-04 noon UTC
    cache.setLocaleId(QStringLiteral("en_GB"));
    EXPECT_TRUE(ORVDatePrimitive::dayBeforeMonth());
    auto badge = std::make_shared<ORVDatePrimitive>();
    badge->setDateValue(fourthOfMarch);
    EXPECT_EQ(badge->badgeText(), QStringLiteral("4 MAR"));
    const auto runs = badge->attributedString();
    // In day-first order the month is the second run; the size is checked before at(1) reads the
    // list.
    ASSERT_TRUE(runs && runs->size() == 2);
    EXPECT_EQ(runs->at(1).color, QColor(Qt::red)) << "the month is red";
    EXPECT_TRUE(BadgeTestsDraw(*badge, 0).save(QStringLiteral(TALLORA_TEST_ARTEFACTS "/app/TransactionEntry/date-badge-day-first.png")));

    cache.setLocaleId(QStringLiteral("en_US"));
    EXPECT_FALSE(ORVDatePrimitive::dayBeforeMonth());
    // A new badge is made for the new locale, so no text cached under en_GB can be read.
    auto american = std::make_shared<ORVDatePrimitive>();
    american->setDateValue(fourthOfMarch);
    EXPECT_EQ(american->badgeText(), QStringLiteral("MAR 4"));
    EXPECT_GT(american->frameSizeMetrics().width(), 0);
    EXPECT_TRUE(
        BadgeTestsDraw(*american, 0).save(QStringLiteral(TALLORA_TEST_ARTEFACTS "/app/TransactionEntry/date-badge-month-first.png")));

    // An equal date keeps the cached text; another drops it.
    EXPECT_TRUE(american->hasCachedText());
    // A separate Date object with the same value: equality of the dates, not identity, decides
    // whether the text is kept.
    american->setDateValue(orv::Date(fourthOfMarch.timeIntervalSinceReferenceDate()));
    EXPECT_TRUE(american->hasCachedText());
    american->setDateValue(fourthOfMarch.addingTimeInterval(86400));
    // The text is dropped at once and built again when it is next asked for.
    EXPECT_FALSE(american->hasCachedText());
    EXPECT_EQ(american->badgeText(), QStringLiteral("MAR 5"));

    // Without a date the badge has no text and takes up no room.
    auto none = std::make_shared<ORVDatePrimitive>();
    EXPECT_FALSE(none->attributedString());
    const ORVCLayoutSizeMetrics metrics = none->frameSizeMetrics();
    EXPECT_EQ(metrics.width(), 0);
    EXPECT_EQ(metrics.height(), 0);
    cache.setLocaleId(QString());
}
