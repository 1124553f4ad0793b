/*
 * Checks how a label and the styled-text helpers measure, colour, underline, link and cut text
 * made of runs, mostly by drawing into an image and counting pixels near an expected colour. One
 * helper lays a label out and paints it on white, another counts the matching pixels, so no
 * reference picture is needed. A two-run sample, a plain start and a bold red name, goes through
 * the label tests. Where one run ends and the next begins is found by measuring the leading text
 * in the same font. The last test goes through a root view instead, which adds the path from
 * layout to widget rendering.
 */
#include "Layout/Styles/ORVCLayoutXMLMutableStyle.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Primitives/ORVMLayoutLabelPrimitive.h"
#include "MacOSSupport/Primitives/ORVMLayoutPanelPrimitive.h"
#include "MacOSSupport/Support/ORVMStyledText.h"
#include "MacOSSupport/Text/ORVMTextLayout.h"
#include "lib/MacOSSupport/Support/MacOSSupportTestSupport.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Labels and the expected measurements must share this font, as a width measured for the start of
// a text is used to tell where the next run begins in the drawn image.
QFont StyledLabelTestsFont(bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(13);
    font.setBold(bold);
    return font;
}

// A label laid out at (0, 0) in `width` and drawn into a white image of its frame's size.
QImage StyledLabelTestsDraw(ORVMLayoutLabelPrimitive& label, double width, const QVariantMap& options = {})
{
    // The label may have been measured before: the hover test draws the same one twice, with a new
    // style in between. The height of 1000 is ample, so only the width or a line limit can
    // restrict the text.
    label.setNeedsResizing(true);
    label.setConstrainingFrameSize(QSizeF(width, 1000));
    label.layoutAtFramePoint(QPointF(0, 0));
    // Rounds the frame outward so that a fractional edge is not cut off: 52.3 by 15.6 at the
    // origin becomes 53 by 16. The minimum of one pixel matters because a painter cannot begin on
    // a null image.
    const QSize size = label.frame().toQRectF().toAlignedRect().size().expandedTo(QSize(1, 1));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so without this the colour counts would be random.
    image.fill(Qt::white);
    QPainter painter(&image);
    label.drawRect(label.frame(), &painter, options);
    return image;
}

// Pixels close to `color` inside `area` (the whole image when empty).
int StyledLabelTestsPixels(const QImage& image, const QColor& color, QRect area = {})
{
    // An area worked out to zero width or height also means the whole image, so callers that look
    // at a part must pass a rectangle that is not empty and lies inside the image.
    if (area.isEmpty())
        area = image.rect();
    int count = 0;
    // The bottom() and right() of a QRect are the last row and column inside it, hence the
    // inclusive comparisons.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // The three channel differences are added, which lets slightly blended glyph edges
            // count. For (200, 0, 0) on white, a pixel covered nine tenths is about (206, 26, 26),
            // differs by 58 and counts; one covered four fifths, (211, 51, 51), differs by 113 and
            // does not.
            count +=
                std::abs(pixel.red() - color.red()) + std::abs(pixel.green() - color.green()) + std::abs(pixel.blue() - color.blue()) < 90;
        }
    }
    return count;
}

// The first run leaves its colour open, so the label's own applies, while the second sets both
// weight and colour. That lets the tests tell the runs apart by width as well as by pixels.
ORVCLayoutAttributedText StyledLabelTestsPaidTo()
{
    ORVCLayoutAttributedText text;
    text.append(ORVCLayoutAttributedString{QStringLiteral("Paid to "), StyledLabelTestsFont(), std::nullopt});
    text.append(ORVCLayoutAttributedString{QStringLiteral("Acme Hardware"), StyledLabelTestsFont(true), QColor(200, 0, 0)});
    return text;
}

} // namespace

TEST(StyledText, AHyperlinkIsUnderlinedInTheLinkColourAndLinksToTheFullAddress)
{
    // A null text gives no styled text at all, so a caller must check the result, or know that its
    // text is not null, before dereferencing it.
    EXPECT_FALSE(ORVMStyledTexts::hyperlink(QString(), QUrl(QStringLiteral("https://example.org"))).has_value());
    const std::optional<ORVMStyledText> empty = ORVMStyledTexts::hyperlink(QStringLiteral(""), QUrl(QStringLiteral("https://example.org")));
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(ORVMStyledTexts::plainText(*empty).isEmpty());

    const std::optional<ORVMStyledText> link = ORVMStyledTexts::hyperlink(
        QStringLiteral("Statement help"), QUrl(QStringLiteral("https://example.org/help?topic=statement import")));
    ASSERT_TRUE(link.has_value());
    ASSERT_EQ(link->size(), 1);
    EXPECT_EQ(link->first().text, QStringLiteral("Statement help"));
    EXPECT_TRUE(link->first().underline);
    EXPECT_EQ(link->first().foregroundColor, QColor(Qt::blue));
    // The address went in with a plain space in its query and is kept in encoded form, with %20,
    // so the link can be used as it stands.
    EXPECT_EQ(link->first().link, QStringLiteral("https://example.org/help?topic=statement%20import"));
}

TEST(StyledLabel, StyledRunsAreMeasuredAndDrawnInTheirOwnFontsAndColours)
{
    ORVMLayoutLabelPrimitive styled;
    styled.setFont(StyledLabelTestsFont());
    styled.setValue(QVariant::fromValue(StyledLabelTestsPaidTo()));
    EXPECT_EQ(styled.displayedText(), QStringLiteral("Paid to Acme Hardware")) << "the plain text stays what it says";
    const std::optional<ORVMStyledText> runs = styled.displayedStyledText();
    ASSERT_TRUE(runs.has_value());
    ASSERT_EQ(runs->size(), 2);
    EXPECT_TRUE(runs->at(1).font->bold());
    EXPECT_EQ(styled.displayedFont(), StyledLabelTestsFont()) << "mixed fonts measure lines with the label's font";

    // The control: the same words and font as one plain string, so a difference in width can come
    // only from the bold run.
    ORVMLayoutLabelPrimitive plain;
    plain.setFont(StyledLabelTestsFont());
    plain.setValue(QStringLiteral("Paid to Acme Hardware"));
    EXPECT_FALSE(plain.displayedStyledText().has_value());
    // Wide enough that neither label wraps; with wrapped lines the two widths could not be
    // compared.
    plain.setConstrainingFrameSize(QSizeF(1000, 1000));
    styled.setConstrainingFrameSize(QSizeF(1000, 1000));
    EXPECT_GT(styled.frameSizeMetrics().width(), plain.frameSizeMetrics().width()) << "the bold run is measured bold";

    const QImage image = StyledLabelTestsDraw(styled, 1000);
    const double plainWidth = ORVMTextLayout::boundingSize(QStringLiteral("Paid to "), StyledLabelTestsFont(), 1000, 1000).width();
    // Leaves a small gap around the border between the runs, where blended edges could belong to
    // either. With a plain width of 52.6, this area covers columns 0 to 49 and the next one starts
    // at column 53 and ends at the image's last column.
    const QRect before(0, 0, int(plainWidth) - 2, image.height());
    const QRect after(int(plainWidth) + 1, 0, image.width() - int(plainWidth) - 1, image.height());
    EXPECT_EQ(StyledLabelTestsPixels(image, QColor(200, 0, 0), before), 0) << "the first run takes the label's colour";
    EXPECT_GT(StyledLabelTestsPixels(image, QColor(200, 0, 0), after), 40) << "the second run keeps its red";
    // Shows that the first run was drawn at all; otherwise finding no red there would prove
    // nothing.
    EXPECT_GT(StyledLabelTestsPixels(image, styled.textColor(), before), 20);
    EXPECT_TRUE(image.save(MacOSSupportTest::outputPath(QStringLiteral("styled-label-runs.png"))));
}

TEST(StyledLabel, AHoverColourCoversEveryRunAndALinkIsUnderlinedAndFoundByPoint)
{
    ORVMLayoutLabelPrimitive label;
    label.setFont(StyledLabelTestsFont());
    // Converted to runs first, so that a link run can be appended to the same text.
    ORVMStyledText text = ORVMStyledTexts::fromAttributedText(StyledLabelTestsPaidTo());
    text.append(*ORVMStyledTexts::hyperlink(QStringLiteral(" details"), QUrl(QStringLiteral("https://example.org/receipt"))));
    label.setValue(QVariant::fromValue(text));

    const QImage drawn = StyledLabelTestsDraw(label, 1000);
    EXPECT_GT(StyledLabelTestsPixels(drawn, QColor(Qt::blue)), 40) << "the link is drawn in its colour";
    const QRectF frame = label.frame().toQRectF();
    // The link begins where the two runs before it end, so their common width is its left edge.
    const double linkStart =
        ORVMStyledTexts::boundingSize(ORVMStyledTexts::fromAttributedText(StyledLabelTestsPaidTo()), StyledLabelTestsFont(), 1000, 1000)
            .width();
    // The underline: a row of link-coloured pixels below the baseline across the link's words.
    const int underlineRow = int(std::floor(orvmLayoutBaseLine(StyledLabelTestsFont()))) + 1;
    // The 8 pixels step over the link's leading space. The band is three rows high so that
    // rounding of the baseline may move the line by one row, and 30 columns wide, so a line one
    // pixel thick gives up to 30 matches against the 25 asked for.
    const QRect underline(int(linkStart) + 8, underlineRow - 1, 30, 3);
    EXPECT_GT(StyledLabelTestsPixels(drawn, QColor(Qt::blue), underline), 25) << "the link is underlined";
    // The point is looked up with the font, frame and alignment the label was drawn with, so that
    // it meets the same layout. 20 pixels past the start lies in the link's word, while x 10 in
    // the next check lies in "Paid to ", a run without a link.
    EXPECT_EQ(ORVMStyledTexts::linkAt(text, StyledLabelTestsFont(), frame, Qt::AlignLeft, QPointF(linkStart + 20, 8)),
              QStringLiteral("https://example.org/receipt"));
    EXPECT_TRUE(ORVMStyledTexts::linkAt(text, StyledLabelTestsFont(), frame, Qt::AlignLeft, QPointF(10, 8)).isEmpty());

    auto style = ORVCLayoutXMLMutableStyle::layoutStyle();
    style->setHoverTextColor(QColor(0, 150, 0));
    label.setStyle(style);
    // Set again after the style, so the hovered drawing uses the test's font whatever the style
    // brings with it.
    label.setFont(StyledLabelTestsFont());
    // Hovering is passed as an option of this one drawing; the first drawing had no options and so
    // showed the runs' own colours.
    const QImage hovered = StyledLabelTestsDraw(label, 1000, {{ORVCLayoutDrawingOptionHoverStateKey, true}});
    EXPECT_EQ(StyledLabelTestsPixels(hovered, QColor(200, 0, 0)), 0) << "hovered, every run takes the hover colour";
    EXPECT_EQ(StyledLabelTestsPixels(hovered, QColor(Qt::blue)), 0);
    EXPECT_GT(StyledLabelTestsPixels(hovered, QColor(0, 150, 0)), 100);
}

TEST(StyledLabel, LongStyledTextIsCutToItsLinesWithAnEllipsis)
{
    ORVMLayoutLabelPrimitive label;
    label.setFont(StyledLabelTestsFont());
    ORVCLayoutAttributedText text = StyledLabelTestsPaidTo();
    // This run sets neither font nor colour and takes the label's. Its length is what pushes the
    // text well past two lines at a width of 160.
    text.append(
        ORVCLayoutAttributedString{QStringLiteral(" for the garden fence, the shed roof and two ladders"), std::nullopt, std::nullopt});
    label.setValue(QVariant::fromValue(text));
    const double line = orvmLayoutLineHeight(StyledLabelTestsFont());
    label.setMaxLineCount(2);
    const QImage image = StyledLabelTestsDraw(label, 160);
    EXPECT_LE(label.frame().width, 160);
    EXPECT_NEAR(label.frame().height, 2 * line, 1.0);
    // Backs up the height check above: if the text fitted on two lines anyway, that height would
    // be right even with the limit ignored.
    const QSizeF unlimited = ORVMStyledTexts::boundingSize(ORVMStyledTexts::fromAttributedText(text), StyledLabelTestsFont(), 160, 1000);
    EXPECT_GT(unlimited.height(), 3 * line) << "without a limit the text runs over more lines";
    EXPECT_TRUE(image.save(MacOSSupportTest::outputPath(QStringLiteral("styled-label-elided.png"))));
}

TEST(StyledLabel, AStyledLabelInAPanelScreenshot)
{
    ORVMLayoutRootView view;
    auto panel = std::make_shared<ORVMLayoutPanelPrimitive>();
    auto label = std::make_shared<ORVMLayoutLabelPrimitive>();
    label->setFont(StyledLabelTestsFont());
    ORVMStyledText text = ORVMStyledTexts::fromAttributedText(StyledLabelTestsPaidTo());
    // Font and colour stay open, with no underline and no link, so this run looks like ordinary
    // label text between the red name and the blue link.
    text.append(ORVMStyledRun{QStringLiteral(" on 3 May, "), std::nullopt, std::nullopt, false, {}});
    text.append(*ORVMStyledTexts::hyperlink(QStringLiteral("see receipt"), QUrl(QStringLiteral("https://example.org/receipt"))));
    label->setValue(QVariant::fromValue(text));
    panel->setPrimitives({label});
    view.setRootPrimitive(panel);
    view.resize(420, 60);
    view.show();
    // Lays the primitives out now instead of waiting for the event loop, which the test never
    // runs, so that the rendering below finds the label in place.
    view.updatePrimitiveLayoutIfNeeded();
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    view.render(&image);
    EXPECT_GT(StyledLabelTestsPixels(image, QColor(200, 0, 0)), 40);
    EXPECT_GT(StyledLabelTestsPixels(image, QColor(Qt::blue)), 40);
    EXPECT_TRUE(MacOSSupportTest::writeScreenshot(&view, QStringLiteral("styled-label.png")));
}
