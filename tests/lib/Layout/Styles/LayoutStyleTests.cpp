/*
 * Checks the attributes a layout style stores and derives, the fonts built from them, and how text
 * is measured with such fonts. A mutable style is filled through setters; copies, merges and
 * inherited styles are then derived from it and compared by attribute. Fonts are built on request
 * and remembered, both in the style and in a shared cache keyed by family and size, so the tests
 * also pin when a remembered font has to go.
 */
#include "Layout/Styles/ORVCLayoutFontCache.h"
#include "Layout/Styles/ORVCLayoutTextMetrics.h"
#include "Layout/Styles/ORVCLayoutXMLMutableStyle.h"
#include "lib/Layout/Support/LayoutTestSupport.h"

#include <QFontInfo>
#include <gtest/gtest.h>

TEST(LayoutStyle, ShadowAnswersFollowTheShadowColour)
{
    auto style = ORVCLayoutXMLMutableStyle::layoutStyle();
    // With no shadow colour the offset is zero, while radius and opacity are invalid variants,
    // which a caller can tell apart from a set 0.
    EXPECT_EQ(style->shadowOffset(), QSizeF(0, 0));
    EXPECT_FALSE(style->shadowRadius().isValid());
    EXPECT_FALSE(style->shadowOpacity().isValid());
    style->setShadowOpacity(0.25);
    EXPECT_DOUBLE_EQ(style->shadowOpacity().toDouble(), 0.25) << "without a colour the stored opacity answers";

    auto shadowed = ORVCLayoutXMLMutableStyle::layoutStyle();
    // A colour switches on the defaults: offset (0, -1), radius 0 and, for an alpha of 255,
    // opacity 1.
    shadowed->setShadowColor(QColor(0, 0, 0, 255));
    EXPECT_EQ(shadowed->shadowOffset(), QSizeF(0, -1));
    EXPECT_DOUBLE_EQ(shadowed->shadowRadius().toDouble(), 0);
    EXPECT_DOUBLE_EQ(shadowed->shadowOpacity().toDouble(), 1);
    // With a colour present the opacity ends up in its alpha, and the red component is untouched.
    // The comparison has a tolerance because QColor stores its components as integers.
    shadowed->setShadowOpacity(0.5);
    ASSERT_TRUE(shadowed->shadowColor());
    EXPECT_NEAR(shadowed->shadowColor()->alphaF(), 0.5, 0.01);
    EXPECT_EQ(shadowed->shadowColor()->red(), 0);
    EXPECT_NEAR(shadowed->shadowOpacity().toDouble(), 0.5, 0.01);
}

TEST(LayoutStyle, OnlyTextAttributesPassToChildren)
{
    auto parent = ORVCLayoutXMLMutableStyle::layoutStyle();
    parent->setFontSize(14);
    parent->setFillColor(QColor(Qt::red));
    auto child = ORVCLayoutXMLMutableStyle::layoutStyle();
    child->setTextColor(QColor(Qt::blue));
    // The child is the receiver and the parent the argument. The child's own colour stays, the
    // font size is filled in from the parent, and the parent's fill does not come through.
    const ORVCLayoutXMLStylePtr merged = child->copy()->styleWithInheritableAttributesFromStyle(parent->copy().get());
    EXPECT_FALSE(merged->isMutable());
    EXPECT_EQ(merged->textColor(), QColor(Qt::blue));
    EXPECT_EQ(merged->fontSize().toDouble(), 14);
    EXPECT_FALSE(merged->fillColor());
}

TEST(LayoutStyle, ReplacingLaysTheOtherStyleOver)
{
    auto first = ORVCLayoutXMLMutableStyle::layoutStyle();
    first->setFontSize(10);
    first->setCornerRadius(3);
    auto second = ORVCLayoutXMLMutableStyle::layoutStyle();
    second->setFontSize(12);
    // Where both styles set an attribute the argument wins, so the font size is 12. The corner
    // radius is set only in the first style and survives as 3.
    const ORVCLayoutXMLStylePtr merged = first->styleByReplacingAttributesFromStyle(second.get());
    EXPECT_EQ(merged->fontSize().toDouble(), 12);
    EXPECT_EQ(merged->cornerRadius().toDouble(), 3);
}

TEST(LayoutStyle, CopiesAndEquality)
{
    auto mutableStyle = ORVCLayoutXMLMutableStyle::layoutStyle();
    mutableStyle->setStrokeWidth(2);
    const ORVCLayoutXMLStylePtr frozen = mutableStyle->copy();
    EXPECT_NE(frozen.get(), mutableStyle.get());
    // Nothing can change an immutable style, so handing out the same object is enough; code that
    // wants to edit has to use mutableCopy().
    EXPECT_EQ(frozen->copy().get(), frozen.get()) << "an immutable style copies as itself";
    EXPECT_TRUE(frozen->isEqual(mutableStyle.get()));
    EXPECT_EQ(frozen->borderWidth().toDouble(), 2) << "border is the stroke's alias";
    auto changed = frozen->mutableCopy();
    // Border and stroke share one attribute, so this sets the stroke colour of the copy. The
    // frozen style must still have none.
    changed->setBorderColor(QColor(Qt::green));
    EXPECT_FALSE(frozen->isEqual(changed.get()));
    EXPECT_FALSE(frozen->strokeColor()) << "the mutable copy does not share the attributes";
}

TEST(LayoutStyle, FontWeightNamesAndUnknownNames)
{
    auto style = ORVCLayoutXMLMutableStyle::layoutStyle();
    // Ordered from lightest to heaviest. Each name has to give a strictly larger number than the
    // one before, so two names mapped to the same weight would fail.
    const QString names[] = {QStringLiteral("ultralight"), QStringLiteral("thin"),   QStringLiteral("light"),
                             QStringLiteral("regular"),    QStringLiteral("medium"), QStringLiteral("semibold"),
                             QStringLiteral("bold"),       QStringLiteral("heavy"),  QStringLiteral("black")};
    int previous = 0;
    for (const QString& name : names) {
        style->setFontWeight(name);
        const int weight = style->fontWeightNumber().toInt();
        EXPECT_GT(weight, previous) << qPrintable(name);
        previous = weight;
    }
    // The style still holds the weight of the last name here, so an unknown name must clear it,
    // not keep it.
    style->setFontWeight(QStringLiteral("extra-chunky"));
    EXPECT_FALSE(style->fontWeightNumber().isValid());
}

TEST(LayoutStyle, SystemFontsAndTraits)
{
    struct FontCase {
        const char* family;
        QVariant bold, italic, weight;
        QFont::Weight expectedWeight;
        bool expectedItalic;
    };
    // An empty variant means the attribute is not set. Bold beats a weight of 300; italic with 700
    // stays at normal weight; a weight counts only when neither trait is set. The family names
    // match in upper or lower case.
    const FontCase cases[] = {
        {"SYSTEM", {}, {}, {}, QFont::Normal, false},   {"", true, {}, 300, QFont::Bold, false}, // bold wins over a weight
        {"system", {}, true, 700, QFont::Normal, true}, // italic ignores the weight
        {"system", {}, {}, 300, QFont::Light, false},   {"system-mono", true, true, {}, QFont::Bold, true},
    };
    for (const FontCase& c : cases) {
        auto style = ORVCLayoutXMLMutableStyle::layoutStyle();
        style->setFontFamily(QString::fromLatin1(c.family));
        style->setFontSize(11);
        style->setFontBold(c.bold);
        style->setFontItalic(c.italic);
        style->setFontWeightNumber(c.weight);
        const QFont font = style->font();
        // All the families in the table resolve to the bundled font, which keeps the result
        // independent of the fonts installed on the machine.
        EXPECT_EQ(font.family(), LayoutTest::bundledFontFamily()) << c.family;
        EXPECT_EQ(font.pointSizeF(), 11) << c.family;
        EXPECT_EQ(font.weight(), c.expectedWeight) << c.family;
        EXPECT_EQ(font.italic(), c.expectedItalic) << c.family;
    }
}

TEST(LayoutStyle, FontsAreCachedInTheStyleAndDroppedByFontSetters)
{
    auto style = ORVCLayoutXMLMutableStyle::layoutStyle();
    style->setFontFamily(QStringLiteral("DejaVu Sans"));
    style->setFontSize(20);
    // Taken before the first call to font(), since that call adds an entry to the style.
    const qsizetype before = style->count();
    EXPECT_EQ(style->font().pointSizeF(), 20);
    EXPECT_EQ(style->count(), before + 1) << "the font is stored in the style";
    style->setTextColor(QColor(Qt::red));
    EXPECT_TRUE(style->data().contains(ORVCLayoutStyleKey::font)) << "a colour keeps the cached font";
    // A setter that affects the font has to remove the stored one, or font() would go on answering
    // with 20 points.
    style->setFontSize(9);
    EXPECT_FALSE(style->data().contains(ORVCLayoutStyleKey::font));
    EXPECT_EQ(style->font().pointSizeF(), 9);
}

TEST(LayoutStyle, PlaceholderFontTakesUnsetPartsFromTheNormalFont)
{
    auto style = ORVCLayoutXMLMutableStyle::layoutStyle();
    // Asked before any placeholder attribute is set. One such attribute, the size of 8, is enough
    // for a font, and its weight and family then come from the normal settings.
    EXPECT_FALSE(style->placeholderFont()) << "no placeholder attribute, no placeholder font";
    style->setFontBold(true);
    style->setFontSize(12);
    style->setPlaceholderFontSize(8);
    const auto placeholder = style->placeholderFont();
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->pointSizeF(), 8);
    EXPECT_EQ(placeholder->weight(), QFont::Bold);
    EXPECT_EQ(placeholder->family(), LayoutTest::bundledFontFamily());
}

TEST(LayoutFontCache, SameFamilyAndSizeAnswerTheSameFont)
{
    ORVCLayoutFontCache& cache = ORVCLayoutFontCache::sharedFontCache();
    const QFont first = cache.cachedFontWithFamilyName(QStringLiteral("DejaVu Sans"), 12.5);
    const QFont second = cache.cachedFontWithFamilyName(QStringLiteral("DejaVu Sans"), 12.5);
    EXPECT_EQ(first, second);
    // The key is the family name followed directly by the size, with no separator.
    EXPECT_TRUE(cache.cachedFonts().contains(QStringLiteral("DejaVu Sans12.5")));
    // With neither a name nor a size the cache still answers, with the bundled family.
    EXPECT_EQ(cache.cachedFontWithFamilyName(std::nullopt, QVariant()).family(), LayoutTest::bundledFontFamily());
}

TEST(LayoutTextMetrics, TextIsMeasuredAtSeventyTwoDpi)
{
    QFont font(LayoutTest::bundledFontFamily());
    font.setPointSizeF(20);
    const ORVCLayoutSizeMetrics metrics = ORVCLayoutTextMetrics::measureText(QStringLiteral("0000000000"), font);
    // DejaVu Sans digits advance 0.636 em: 10 digits at 20 points are 127.2 units wide at 72 dpi
    // (169.6 at 96 dpi); the line is ascent 0.928 em + descent 0.236 em.
    EXPECT_NEAR(metrics.width(), 128, 1.5);
    EXPECT_NEAR(metrics.topBaseline, 18.6, 1.0);
    EXPECT_NEAR(metrics.height(), 23.3, 1.5);
    // The last argument is the width to wrap at. The text must come out more than two lines high,
    // and the baseline of the last line then lies below that of the first.
    const ORVCLayoutSizeMetrics wrapped = ORVCLayoutTextMetrics::measureText(QStringLiteral("one two three four"), font, 60);
    EXPECT_GT(wrapped.height(), metrics.height() * 2) << "wrapped at the width";
    EXPECT_GT(wrapped.bottomBaseline, wrapped.topBaseline);
}
