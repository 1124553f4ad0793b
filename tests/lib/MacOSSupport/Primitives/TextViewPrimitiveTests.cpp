/*
 * Checks the text view primitive: how line limits shape its measured height, which colour its text
 * ends up with, and how a styled-label element becomes a read-only text widget. The first two
 * tests use the primitive by itself and read its measurement, document or styled value, so they
 * need no view. The third follows the whole path from markup through the parsed primitive and its
 * layout in a root view to the Qt widget that shows the text, then changes the value and lays out
 * again.
 */
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Layout/ORVMLayoutWidgetView.h"
#include "MacOSSupport/Primitives/ORVMLayoutPanelPrimitive.h"
#include "MacOSSupport/Primitives/ORVMLayoutTextViewPrimitive.h"
#include "MacOSSupport/Xml/ORVMLayoutElements.h"
#include "lib/MacOSSupport/Support/MacOSSupportTestSupport.h"

#include "Layout/Styles/ORVCLayoutXMLMutableStyle.h"
#include "Layout/Xml/ORVCLayoutXMLBuilder.h"

#include <QDateTime>
#include <QTextBlock>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

QFont TextViewPrimitiveTestsFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(13);
    return font;
}

ORVCLayoutSizeMetrics TextViewPrimitiveTestsMeasure(ORVMLayoutTextViewPrimitive& textView, double width)
{
    // The tests change the value or a limit between calls, so each call asks for a new
    // measurement. The height of 1000 leaves the line limits as the only thing that can cut the
    // text.
    textView.setNeedsResizing(true);
    textView.setConstrainingFrameSize(QSizeF(width, 1000));
    return textView.frameSizeMetrics();
}

QColor TextViewPrimitiveTestsColourOfFirstRun(ORVMLayoutTextViewPrimitive& textView)
{
    // The document is fetched anew on each call, after the change under test. Its first block must
    // hold text, as an empty block has no first fragment to read a colour from.
    const QTextBlock block = textView.document().begin();
    return block.begin().fragment().charFormat().foreground().color();
}

} // namespace

TEST(TextViewPrimitive, LineCountsLimitAndPadTheMeasuredHeight)
{
    ORVMLayoutTextViewPrimitive textView;
    textView.setFont(TextViewPrimitiveTestsFont());
    textView.setValue(QStringLiteral("One line"));
    // The height of one line is the unit for the checks below, which therefore hold whatever
    // height the font really has.
    const double line = TextViewPrimitiveTestsMeasure(textView, 300).height();
    EXPECT_GT(line, 10);
    textView.setMinLineCount(2);
    EXPECT_NEAR(TextViewPrimitiveTestsMeasure(textView, 300).height(), 2 * line, 1.0) << "padded to two lines";

    // Takes the minimum away again, so that the next height comes from wrapping alone.
    textView.setMinLineCount(0);
    textView.setValue(QStringLiteral("A long memo about the quarterly insurance premium, the car, the flat and the garden shed roof"));
    const double unlimited = TextViewPrimitiveTestsMeasure(textView, 120).height();
    // The text must need about four lines or more, or the limit of three would have nothing to
    // cut. With a line of 15, this asks for more than 59, and the limited height must then lie
    // between 44 and 46.
    EXPECT_GT(unlimited, 4 * line - 1);
    textView.setMaxLineCount(3);
    const ORVCLayoutSizeMetrics limited = TextViewPrimitiveTestsMeasure(textView, 120);
    EXPECT_NEAR(limited.height(), 3 * line, 1.0) << "limited to three lines";
    EXPECT_LE(limited.width(), 120);
    EXPECT_GT(limited.bottomBaseline, limited.topBaseline);
}

TEST(TextViewPrimitive, SelectedRowsColourTheTextWhateverTheStyleSays)
{
    ORVMLayoutTextViewPrimitive textView;
    auto style = ORVCLayoutXMLMutableStyle::layoutStyle();
    style->setTextColor(QColor(0, 90, 160));
    textView.setStyle(style);
    textView.setValue(QStringLiteral("Rent"));
    EXPECT_EQ(TextViewPrimitiveTestsColourOfFirstRun(textView), QColor(0, 90, 160));
    // The style's (0, 90, 160) stays set throughout; highlight style 1 replaces it with white and
    // 2 with black.
    textView.setHighlightStyle(1);
    EXPECT_EQ(TextViewPrimitiveTestsColourOfFirstRun(textView), QColor(Qt::white)) << "a selected row of the focused table";
    textView.setHighlightStyle(2);
    EXPECT_EQ(TextViewPrimitiveTestsColourOfFirstRun(textView), QColor(Qt::black)) << "a selected row of an inactive table";

    // A run with its own colour keeps it; a date shows in the short style.
    textView.setHighlightStyle(0);
    // With the highlight back at 0 the style's blue would apply, so red here shows that a run's
    // own colour outranks the style's.
    textView.setValue(
        QVariant::fromValue(ORVMStyledText{ORVMStyledRun{QStringLiteral("Overdue"), std::nullopt, QColor(200, 0, 0), false, {}}}));
    EXPECT_EQ(TextViewPrimitiveTestsColourOfFirstRun(textView), QColor(200, 0, 0));
    // The order of day and month and the length of the year depend on the locale, so only "26" is
    // looked for, which "2026" contains too. Noon is chosen so that a time, if shown, would read
    // "12:00".
    textView.setValue(QDateTime(QDate(2026, 3, 4), QTime(12, 0)));
    ASSERT_TRUE(textView.styledValue().has_value());
    const QString shown = ORVMStyledTexts::plainText(*textView.styledValue());
    EXPECT_TRUE(shown.contains(QLatin1String("26"))) << qPrintable(shown);
    EXPECT_FALSE(shown.contains(QLatin1String("12:00"))) << "no time";
}

TEST(TextViewPrimitive, AStyledLabelElementIsTrimmedAndShownInASelectableReadOnlyWidget)
{
    // Has to come before parsing, since the styled-label element must turn into an
    // ORVMLayoutTextViewPrimitive.
    ORVMLayoutElements::initializeMacLayout();
    ORVCLayoutXMLBuilder reader;
    orv::Error error;
    // The result is keyed by the id attributes, which is how the panel and the memo inside it are
    // fetched below. The blank lines and indentation around the sentence are part of the test, as
    // they must not reach the value.
    const std::optional<QHash<QString, QVariant>> keyed = reader.parseData(R"(<layout>
        <panel id="panel">
            <styled-label id="memo" maxlines="4" minlines="2">

                Paid by transfer on the first of the month.

            </styled-label>
        </panel>
    </layout>)",
                                                                           QStringLiteral("memo.layout"), &error);
    ASSERT_TRUE(keyed.has_value()) << qPrintable(error.localizedDescription());
    const auto memo = std::dynamic_pointer_cast<ORVMLayoutTextViewPrimitive>(orv::objectFromVariant(keyed->value(QStringLiteral("memo"))));
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo->value().toString(), QStringLiteral("Paid by transfer on the first of the month.")) << "no blank lines around it";
    EXPECT_EQ(memo->maxLineCount(), 4);
    EXPECT_EQ(memo->minLineCount(), 2);

    ORVMLayoutRootView view;
    view.setRootPrimitive(std::dynamic_pointer_cast<ORVCLayoutPrimitive>(orv::objectFromVariant(keyed->value(QStringLiteral("panel")))));
    view.resize(320, 120);
    view.show();
    view.updatePrimitiveLayoutIfNeeded();
    // The native view is there only once the layout pass has run. Each step is asserted because
    // the next one dereferences it.
    ASSERT_TRUE(memo->viewInfo() && memo->viewInfo()->nativeView());
    auto* widgetView = dynamic_cast<ORVMLayoutWidgetView*>(memo->viewInfo()->nativeView().get());
    ASSERT_TRUE(widgetView);
    auto* edit = qobject_cast<QTextEdit*>(widgetView->widget());
    ASSERT_TRUE(edit);
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_TRUE(edit->textInteractionFlags() & Qt::TextSelectableByMouse) << "the user can select and copy";
    EXPECT_EQ(edit->toPlainText(), memo->value().toString());
    // A widget's geometry is in whole pixels, so the content rectangle is rounded outward before
    // comparing: an edge at 10.4 becomes 10 and one at 99.2 becomes 100.
    EXPECT_EQ(QRectF(edit->geometry()), memo->contentRect().toQRectF().toAlignedRect());

    memo->setValue(QStringLiteral("Changed"));
    view.updatePrimitiveLayoutIfNeeded();
    // Reads through the pointer fetched before the change, so the second layout pass has to update
    // this same widget and not put another in its place.
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("Changed")) << "the widget shows what was measured last";
    EXPECT_TRUE(MacOSSupportTest::writeScreenshot(&view, QStringLiteral("styled-label-text-view.png")));
}
