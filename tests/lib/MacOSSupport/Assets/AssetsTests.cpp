/*
 * Checks the reading of colours from hexadecimal text, the tables of named colours and images, and
 * the separator colour. The tables are reached through static calls and the tests remove nothing
 * from them, so each test registers names of its own.
 */
#include "MacOSSupport/Assets/ORVMAssets.h"
#include "support/LogCapture.h"

#include <QPalette>
#include <QPixmap>
#include <gtest/gtest.h>

TEST(Assets, HexColoursReadAsTheirBytePairs)
{
    struct Case {
        std::optional<QString> text;
        std::optional<QColor> expected;
    };
    // Each pair of digits is one channel, in red, green, blue order: "FF8000" gives FF = 255, 80 =
    // 128 and 00 = 0. Text that is too short gives no colour, while six characters that are not
    // digits still give one.
    const QList<Case> cases{
        {QStringLiteral("FF8000"), QColor(255, 128, 0)},
        {QStringLiteral("0a0B0c"), QColor(10, 11, 12)},
        {QStringLiteral("11223344"), QColor(0x11, 0x22, 0x33)}, // the last pair is not alpha
        {QStringLiteral("zzzzzz"), QColor(0, 0, 0)}, // not hexadecimal: black
        {QStringLiteral("FFF"), std::nullopt},
        {QStringLiteral(""), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case& test : cases) {
        const std::optional<QColor> color = orvmColorWithHexString(test.text);
        // Has to be an ASSERT: it ends the test on a mismatch, so the expected colour can be
        // dereferenced below whenever a colour was returned.
        ASSERT_EQ(color.has_value(), test.expected.has_value()) << qPrintable(test.text.value_or(QStringLiteral("(nil)")));
        if (color) {
            EXPECT_EQ(color->rgba(), test.expected->rgba()) << qPrintable(*test.text);
            EXPECT_EQ(color->alpha(), 255);
        }
    }
}

TEST(Assets, NamedColoursAndImagesComeFromTheApplicationsTables)
{
    ORVMAssets::registerColor(QStringLiteral("AssetsTestsTint"), QColor(1, 2, 3));
    ASSERT_TRUE(ORVMAssets::colorNamed(QStringLiteral("AssetsTestsTint")).has_value());
    EXPECT_EQ(*ORVMAssets::colorNamed(QStringLiteral("AssetsTestsTint")), QColor(1, 2, 3));
    EXPECT_FALSE(ORVMAssets::colorNamed(QStringLiteral("AssetsTestsMissing")).has_value());

    QPixmap pixmap(4, 4);
    // The icon needs a real pixmap behind it, since an icon made from a null pixmap is itself
    // null.
    pixmap.fill(Qt::red);
    ORVMAssets::registerImage(QStringLiteral("AssetsTestsBadge"), QIcon(pixmap));
    EXPECT_FALSE(ORVMAssets::imageNamed(QStringLiteral("AssetsTestsBadge")).isNull());
    EXPECT_TRUE(ORVMAssets::imageNamed(QStringLiteral("AssetsTestsMissing")).isNull());
}

TEST(Assets, AModuleDefaultColourGivesWayToAThemesAndLogsNoMiss)
{
    // Capturing starts before the registrations, so a miss logged while registerColorUnlessNamed()
    // looks for an existing name would be caught too.
    orvtest::LogCapture log;
    ORVMAssets::registerColor(QStringLiteral("AssetsTestsThemed"), QColor(10, 20, 30));
    // The name is already taken, so this call changes nothing and 10, 20, 30 stays.
    ORVMAssets::registerColorUnlessNamed(QStringLiteral("AssetsTestsThemed"), QColor(200, 0, 0));
    ORVMAssets::registerColorUnlessNamed(QStringLiteral("AssetsTestsDefaulted"), QColor(0, 200, 0));

    EXPECT_EQ(ORVMAssets::colorNamed(QStringLiteral("AssetsTestsThemed")), QColor(10, 20, 30));
    EXPECT_EQ(ORVMAssets::colorNamed(QStringLiteral("AssetsTestsDefaulted")), QColor(0, 200, 0));
    EXPECT_FALSE(log.contains(QStringLiteral("Could not find color named")));
}

TEST(Assets, TheSeparatorColourIsOpaqueAndDiffersFromTheWindow)
{
    const QColor separator = orvmSeparatorColor();
    EXPECT_TRUE(separator.isValid());
    EXPECT_EQ(separator.alpha(), 255);
    EXPECT_NE(separator, QPalette().color(QPalette::Window));
}
