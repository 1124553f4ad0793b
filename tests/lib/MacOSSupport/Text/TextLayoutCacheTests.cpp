/*
 * Checks that text measured or drawn through the layout cache comes out the same as text laid out
 * afresh, and that the cache empties on font changes and stays within its limits. The uncached
 * size is the reference, and the layout counter shows whether a call did new work. The cache is
 * shared by the whole process, so a test that depends on its being empty calls fontsChanged()
 * first. The last test covers line breaks and amounts.
 */
#include "Layout/Styles/ORVCLayoutTextMetrics.h"
#include "MacOSSupport/Primitives/ORVMLayoutLabelPrimitive.h"
#include "MacOSSupport/Text/ORVMTextLayout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QString>
#include <gtest/gtest.h>

#include <cmath>

namespace {

QFont TextLayoutCacheTestsFont(double points)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(points);
    return font;
}

QImage TextLayoutCacheTestsDrawing(const QString& text, const QFont& font, const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    ORVMTextLayout::draw(&painter, text, font, Qt::black, QRectF(QPointF(0, 0), QSizeF(size)), Qt::AlignLeft);
    return image;
}

} // namespace

// Each case varies the text or the box so that a different path is taken: the same long text is
// elided in a height of 16, cut in 34 and wrapped freely in 1000. A cache that ignored the width
// or the height would return the wrong one of these.
TEST(TextLayoutCache, KeptSizesAndDrawingsAreTheFreshLayoutsForEveryKindOfText)
{
    struct Case {
        const char* name;
        QString text;
        double width;
        double height;
    };
    const QString longText = QStringLiteral("Quarterly insurance premium for the apartment and the car, paid by transfer from savings");
    const QList<Case> cases{
        {"plain", QStringLiteral("Groceries"), 200, 1000},
        {"long, elided on one line", longText, 120, 16},
        {"long, wrapped over lines", longText, 120, 1000},
        {"long, cut after two lines", longText, 120, 34},
        {"tabs", QStringLiteral("Rent\tMay\t1,200.00"), 300, 1000},
        {"right to left", QStringLiteral("\u05E9\u05DB\u05E8 \u05D3\u05D9\u05E8\u05D4 \u05DC\u05D7\u05D5\u05D3\u05E9 \u05DE\u05D0\u05D9"),
         60, 1000},
        {"empty", QString(), 200, 1000},
        {"line breaks", QStringLiteral("First line\nSecond line\u2028Third"), 200, 1000},
        {"one word wider than the box", QStringLiteral("Supercalifragilisticexpialidocious"), 50, 1000},
        {"no width", QStringLiteral("Salary"), 0, 1000},
    };
    for (const double points : {11.0, 13.0}) {
        const QFont font = TextLayoutCacheTestsFont(points);
        for (const Case& test : cases) {
            const QSizeF fresh = ORVMTextLayout::uncachedBoundingSize(test.text, font, test.width, test.height);
            const QSizeF first = ORVMTextLayout::boundingSize(test.text, font, test.width, test.height);
            // Read after the first cached call, which may lay the text out, so that only work done
            // by the second call could change the number.
            const qsizetype layouts = ORVMTextLayout::layoutCount();
            const QSizeF again = ORVMTextLayout::boundingSize(test.text, font, test.width, test.height);
            EXPECT_EQ(first, fresh) << test.name << " at " << points;
            EXPECT_EQ(again, fresh) << test.name << " at " << points;
            EXPECT_EQ(ORVMTextLayout::layoutCount(), layouts) << test.name << ": the second measurement is the kept one";
        }
    }
    // A drawing from kept lines is the drawing of freshly laid-out ones.
    const QFont font = TextLayoutCacheTestsFont(13);
    // The loop has already measured this text at 13 points in a box of 120 by 34, the same box as
    // here.
    const QImage kept = TextLayoutCacheTestsDrawing(longText, font, QSize(120, 34));
    // Empties the cache between the two drawings; without it both could come from the same kept
    // lines and the comparison would prove nothing.
    ORVMTextLayout::fontsChanged();
    EXPECT_EQ(ORVMTextLayout::cachedLayoutCount(), 0);
    const QImage fresh = TextLayoutCacheTestsDrawing(longText, font, QSize(120, 34));
    EXPECT_EQ(kept, fresh);
}

TEST(TextLayoutCache, TheCacheStartsAgainWhenTheFontsChangeAndALabelFollowsItsNewFont)
{
    const QString text = QStringLiteral("Transfer to savings");
    const QFont font = TextLayoutCacheTestsFont(13);
    ORVMTextLayout::boundingSize(text, font, 300, 1000);
    EXPECT_GT(ORVMTextLayout::cachedLayoutCount(), 0);
    ORVMTextLayout::fontsChanged();
    EXPECT_EQ(ORVMTextLayout::cachedLayoutCount(), 0) << "declared font changes empty the cache";

    // After a new application font the answer is the fresh layout's, whatever was kept before it.
    QFont unset;
    unset.setPointSizeF(13);
    // The application font is global to the process, so it is saved here and put back below, or
    // the tests that run later would measure in another font.
    const QFont applicationFont = QGuiApplication::font();
    QFont wide(QStringLiteral("DejaVu Sans Mono"));
    // Both fonts take the same point size, so the switch from one to the other changes the family
    // only.
    wide.setPointSizeF(applicationFont.pointSizeF());
    QFont narrow(QStringLiteral("DejaVu Sans"));
    narrow.setPointSizeF(applicationFont.pointSizeF());
    QGuiApplication::setFont(narrow);
    EXPECT_EQ(ORVMTextLayout::boundingSize(text, unset, 1000, 1000), ORVMTextLayout::uncachedBoundingSize(text, unset, 1000, 1000));
    // Shows that something is kept just before the switch, so the count of 0 after it is caused by
    // the new font.
    EXPECT_GT(ORVMTextLayout::cachedLayoutCount(), 0);
    QGuiApplication::setFont(wide);
    EXPECT_EQ(ORVMTextLayout::cachedLayoutCount(), 0) << "a new application font empties the cache";
    EXPECT_EQ(ORVMTextLayout::boundingSize(text, unset, 1000, 1000), ORVMTextLayout::uncachedBoundingSize(text, unset, 1000, 1000));
    QGuiApplication::setFont(applicationFont);

    // A label given another font measures in it, not from what was kept for the old one.
    auto label = std::make_shared<ORVMLayoutLabelPrimitive>();
    label->setValue(text);
    label->setFont(TextLayoutCacheTestsFont(11));
    label->setConstrainingFrameSize(QSizeF(1000, 1000));
    const double smallWidth = label->frameSizeMetrics().width();
    EXPECT_EQ(smallWidth, ORVMTextLayout::uncachedBoundingSize(text, TextLayoutCacheTestsFont(11), 1000, 1000).width());
    label->setFont(TextLayoutCacheTestsFont(18));
    // The same limits as before the font change, so the font is the only input that differs and a
    // width remembered for these limits alone would be caught.
    label->setConstrainingFrameSize(QSizeF(1000, 1000));
    const double largeWidth = label->frameSizeMetrics().width();
    EXPECT_EQ(largeWidth, ORVMTextLayout::uncachedBoundingSize(text, TextLayoutCacheTestsFont(18), 1000, 1000).width());
    EXPECT_GT(largeWidth, smallWidth);
}

// Tests the two limits apart: one text a single character too long must leave the cache empty,
// then many short ones must not push it past its capacity.
TEST(TextLayoutCache, TheCacheIsBoundedAndLongTextsAreNotKept)
{
    // Entries left by earlier tests would spoil the count of 0 expected after the long text.
    ORVMTextLayout::fontsChanged();
    const QFont font = TextLayoutCacheTestsFont(13);
    const QString note(ORVMTextLayout::kCachedTextLengthLimit + 1, QLatin1Char('a'));
    ORVMTextLayout::boundingSize(note, font, 200, 1000);
    EXPECT_EQ(ORVMTextLayout::cachedLayoutCount(), 0);
    // The <= makes one more distinct text than fits: a capacity of 3 would give "0", "1", "2" and
    // "3".
    for (qsizetype index = 0; index <= ORVMTextLayout::kCacheCapacity; ++index)
        ORVMTextLayout::boundingSize(QString::number(index), font, 200, 1000);
    EXPECT_LE(ORVMTextLayout::cachedLayoutCount(), ORVMTextLayout::kCacheCapacity);
    // A cache that kept nothing would also pass the upper bound, so this rules that out.
    EXPECT_GT(ORVMTextLayout::cachedLayoutCount(), 0);
}

// A text of several lines shows each on its own line, and when only one fits the others follow it
// after a separator; a wrapped line never leaves an amount's sign apart from its figures.
TEST(TextLayoutCache, LinesOfAMessageStayApartAndAnAmountsSignStaysWithItsFigures)
{
    const QFont font = TextLayoutCacheTestsFont(12);
    const QString first = QStringLiteral("No exchange rate from AUD to USD");
    const QString second = QStringLiteral("No exchange rate from EUR to USD");
    // Measures on the layout's measuring device, because advances taken for another device could
    // differ from the sizes they are compared with.
    const QFontMetricsF metrics(font, ORVCLayoutTextMetrics::measuringDevice());
    const double lineHeight = orvmLayoutLineHeight(font);
    const QSizeF twoLines = ORVMTextLayout::uncachedBoundingSize(first + QLatin1Char('\n') + second, font, 1000, 1000);
    // The 1 taken off allows for rounding; a single line would still fall well short of it.
    EXPECT_GE(twoLines.height(), 2 * lineHeight - 1) << "a line each";
    EXPECT_LT(twoLines.width(), metrics.horizontalAdvance(first + second)) << "not run together on one line";

    const QString amount = QStringLiteral("-A$123.45");
    const QString sentence = QStringLiteral("Net ") + amount;
    // Two less than the sentence needs on one line, so it has to wrap, while the amount alone
    // still has plenty of room.
    const QSizeF wrapped = ORVMTextLayout::uncachedBoundingSize(sentence, font, metrics.horizontalAdvance(sentence) - 2, 1000);
    EXPECT_GE(wrapped.height(), 2 * lineHeight - 1);
    // Had the line broken after the sign, the pieces would be "Net -" and "A$123.45", and the
    // second is narrower than the whole "-A$123.45". floor() leaves room for a fraction lost in
    // rounding.
    EXPECT_GE(wrapped.width(), std::floor(metrics.horizontalAdvance(amount))) << "the amount is whole on its line";
    // U+2060 is the word joiner, which has no width and forbids a line break. It goes in after the
    // minus of "-$5.00" and of "(-3)", while the hyphen inside "Wi-Fi" gets none.
    EXPECT_EQ(ORVMTextLayout::keepingAmountsWhole(QStringLiteral("Wi-Fi -$5.00 (-3)")), QStringLiteral("Wi-Fi -\u2060$5.00 (-\u20603)"));
    // A minus followed by a space is no amount's sign, so the text comes back unchanged.
    EXPECT_EQ(ORVMTextLayout::keepingAmountsWhole(QStringLiteral("a - b")), QStringLiteral("a - b"));
}
