/*
 * Measures, draws and clicks layout primitives: labels, lines, placeholders, graphics and panels.
 * Expected text sizes come from the same font helpers the primitives rely on, so no pixel size of
 * a font is written down. Where results are cached, cache counts or the identity of an image tell
 * a reuse from a fresh computation. The panel tests place a primitive in a root view, force the
 * layout, send mouse events to the panel's widget and watch its highlight, with a small responder
 * counting the actions that arrive.
 */
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Assets/ORVMAssets.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Primitives/ORVMLayoutGraphicPrimitive.h"
#include "MacOSSupport/Primitives/ORVMLayoutLabelPrimitive.h"
#include "MacOSSupport/Primitives/ORVMLayoutLinePrimitive.h"
#include "MacOSSupport/Primitives/ORVMLayoutPanelPrimitive.h"
#include "MacOSSupport/Primitives/ORVMLayoutPanelWidget.h"
#include "MacOSSupport/Primitives/ORVMLayoutPlaceholderPrimitive.h"
#include "MacOSSupport/Support/ORVMSystemBeep.h"
#include "MacOSSupport/Text/ORVMTextLayout.h"
#include "lib/MacOSSupport/Support/MacOSSupportTestSupport.h"

#include "Layout/Styles/ORVCLayoutTextMetrics.h"
#include "Layout/Styles/ORVCLayoutXMLStyle.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Returned by value, so a test can change the size of its copy without affecting the others.
QFont LayoutPrimitivesTestsFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(13);
    return font;
}

// A responder that takes "openAccount:" and counts it.
class LayoutPrimitivesTestsOwner : public orv::KeyValueCoding, public ORVMResponder {
public:
    LayoutPrimitivesTestsOwner()
    {
        // The lambda captures this object, so the owner must not be copied or moved; the test
        // holds it through a shared pointer.
        addAction(QStringLiteral("openAccount:"), [this](QObject* sender) {
            ++opened;
            lastSender = sender;
        });
    }
    int opened = 0;
    QObject* lastSender = nullptr;
};

// Null when the panel has no widget yet or one of another class, so callers assert on the result
// after the layout.
ORVMLayoutPanelWidget* LayoutPrimitivesTestsPanelWidget(const ORVMLayoutPanelPrimitive& panel)
{
    return qobject_cast<ORVMLayoutPanelWidget*>(panel.panelWidget());
}

} // namespace

TEST(FontMetrics, LineHeightsAreMeasuredOncePerFontAndTheBaselineSitsAboveTheDescender)
{
    QFont small = LayoutPrimitivesTestsFont();
    // The sizes 9.5, 21.5 and 13.25 are used nowhere else here. The counts below hold only for
    // fonts that have not been measured before.
    small.setPointSizeF(9.5);
    QFont large = LayoutPrimitivesTestsFont();
    large.setPointSizeF(21.5);
    // Other tests may have filled the cache already, so growth is counted from here and not from
    // zero.
    const qsizetype before = orvmLayoutLineHeightCacheCount();
    const double smallHeight = orvmLayoutLineHeight(small);
    EXPECT_EQ(orvmLayoutLineHeightCacheCount(), before + 1);
    EXPECT_EQ(orvmLayoutLineHeight(small), smallHeight);
    EXPECT_EQ(orvmLayoutLineHeightCacheCount(), before + 1) << "asked twice, measured once";
    // This measures the large font and adds the second entry, which the check of the baseline
    // below counts on.
    EXPECT_GT(orvmLayoutLineHeight(large), smallHeight);
    EXPECT_GT(orvmLayoutBaseLine(small), 0);
    EXPECT_LT(orvmLayoutBaseLine(small), smallHeight);
    // Measured on the same device as the line heights; the metrics of another device could differ
    // by its resolution.
    const double descent = QFontMetricsF(small, ORVCLayoutTextMetrics::measuringDevice()).descent();
    EXPECT_DOUBLE_EQ(orvmLayoutBaseLine(small), smallHeight - descent);
    EXPECT_EQ(orvmLayoutLineHeightCacheCount(), before + 2) << "the baseline is kept with the height";

    // A font first asked for its baseline is measured once for both.
    QFont other = LayoutPrimitivesTestsFont();
    other.setPointSizeF(13.25);
    // Fetches height and baseline together, which adds one entry; the separate calls that follow
    // must add none.
    const ORVMLayoutLineMetrics metrics = orvmLayoutLineMetrics(other);
    EXPECT_EQ(orvmLayoutLineHeightCacheCount(), before + 3);
    EXPECT_EQ(orvmLayoutBaseLine(other), metrics.baseline);
    EXPECT_EQ(orvmLayoutLineHeight(other), metrics.height);
    EXPECT_DOUBLE_EQ(metrics.baseline, metrics.height - QFontMetricsF(other, ORVCLayoutTextMetrics::measuringDevice()).descent());
    EXPECT_EQ(orvmLayoutLineHeightCacheCount(), before + 3);
}

TEST(LabelPrimitive, LongTextIsCutToItsLinesAndThePlaceholderShowsWhileEmpty)
{
    auto label = std::make_shared<ORVMLayoutLabelPrimitive>();
    label->setFont(LayoutPrimitivesTestsFont());
    const double line = orvmLayoutLineHeight(LayoutPrimitivesTestsFont());
    label->setValue(QStringLiteral("Quarterly insurance premium for the apartment and the car, paid by transfer"));

    struct Case {
        quint64 maxLines;
        quint64 minLines;
        // 0 means that no exact height is expected and only a lower bound is checked.
        double expectedHeight;
    };
    // At most one line, at most two, and a maximum of 0, which means no limit. Heights of single
    // lines are rounded up to whole pixels.
    for (const Case& test : QList<Case>{{1, 0, std::ceil(line)}, {2, 0, 2 * line}, {0, 0, 0}}) {
        label->setMaxLineCount(test.maxLines);
        label->setMinLineCount(test.minLines);
        // Asks for a new measurement after the limits have changed, so the size from the previous
        // case is not used again.
        label->setNeedsResizing(true);
        // 150 is too narrow for the text on one line, and 1000 is high enough never to be the
        // limit.
        label->setConstrainingFrameSize(QSizeF(150, 1000));
        const ORVCLayoutSizeMetrics metrics = label->frameSizeMetrics();
        EXPECT_LE(metrics.width(), 150);
        if (test.expectedHeight > 0)
            EXPECT_NEAR(metrics.height(), test.expectedHeight, 1.0) << test.maxLines;
        else
            EXPECT_GT(metrics.height(), 2 * line) << "without a limit the text wraps over more lines";
    }

    // The loop ended without a limit, so the label is set back to one line and laid out again
    // before it is drawn.
    label->setMaxLineCount(1);
    label->setNeedsResizing(true);
    label->setConstrainingFrameSize(QSizeF(150, 1000));
    label->layoutAtFramePoint(QPointF(0, 0));
    QImage image(150, int(std::ceil(line)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the image is saved.
        QPainter painter(&image);
        label->drawRect(label->frame(), &painter, {});
    }
    EXPECT_TRUE(image.save(MacOSSupportTest::outputPath(QStringLiteral("label-truncated.png"))));

    label->setValue(QString());
    label->setPlaceholder(QStringLiteral("No memo"));
    // The placeholder takes over only while the value is empty; it is not stored as the value.
    EXPECT_EQ(label->displayedText(), QStringLiteral("No memo"));
    EXPECT_TRUE(label->showsPlaceholder());
    label->setValue(QStringLiteral("Rent"));
    EXPECT_EQ(label->displayedText(), QStringLiteral("Rent"));
    EXPECT_FALSE(label->showsPlaceholder());
    EXPECT_EQ(label->placeholderColor().isValid(), true);
}

TEST(LabelPrimitive, AnEmptyLabelMeasuresOneLineAndMinimumLinesPadIt)
{
    auto label = std::make_shared<ORVMLayoutLabelPrimitive>();
    label->setFont(LayoutPrimitivesTestsFont());
    const double line = orvmLayoutLineHeight(LayoutPrimitivesTestsFont());
    label->setConstrainingFrameSize(QSizeF(200, 1000));
    // An empty label still takes up a line in height, so a row doesn't collapse, but it takes no
    // width.
    EXPECT_DOUBLE_EQ(label->frameSizeMetrics().height(), std::ceil(line));
    EXPECT_DOUBLE_EQ(label->frameSizeMetrics().width(), 0);
    label->setValue(QStringLiteral("Fee"));
    label->setMinLineCount(3);
    label->setNeedsResizing(true);
    // The total is rounded up, not each line: with lines of 15.4 this gives 47, where rounding
    // line by line would give 48.
    EXPECT_DOUBLE_EQ(label->frameSizeMetrics().height(), std::ceil(3 * line));
}

TEST(LabelPrimitive, TheWholeWidthOfAnAmountFollowsItsTextFontAndInsets)
{
    const auto measured = [](const QString& text, const QFont& font, double insets) {
        // The insets are added before rounding up, so a text of 70.3 with insets of 12 gives 83.
        return std::ceil(ORVMTextLayout::boundingSize(text, font, 0, 1e6).width() + insets);
    };
    auto label = std::make_shared<ORVMLayoutLabelPrimitive>();
    const QFont font = LayoutPrimitivesTestsFont();
    label->setFont(font);
    label->setValue(QStringLiteral("$1,204.17"));
    const double width = label->wholeAmountWidth();
    EXPECT_DOUBLE_EQ(width, measured(QStringLiteral("$1,204.17"), font, 0));
    // A repeated call must agree with the first, and the changes of value, font and insets below
    // must each show in the next result.
    EXPECT_DOUBLE_EQ(label->wholeAmountWidth(), width) << "asked again, the same";

    label->setValue(QStringLiteral("$281,204.17"));
    EXPECT_DOUBLE_EQ(label->wholeAmountWidth(), measured(QStringLiteral("$281,204.17"), font, 0));
    EXPECT_GT(label->wholeAmountWidth(), width);

    QFont larger = font;
    larger.setPointSizeF(26);
    label->setFont(larger);
    EXPECT_DOUBLE_EQ(label->wholeAmountWidth(), measured(QStringLiteral("$281,204.17"), larger, 0));

    // The last two values are the horizontal insets, 5 + 7 = 12.
    label->setInsetMetrics(ORVCLayoutInsetMetrics{0, 0, 5, 7});
    EXPECT_DOUBLE_EQ(label->wholeAmountWidth(), measured(QStringLiteral("$281,204.17"), larger, 12));

    label->setValue(QStringLiteral("Groceries"));
    // 0 says that there is no width to protect, since this text is not an amount.
    EXPECT_EQ(label->wholeAmountWidth(), 0) << "a name may be shortened";
    label->setValue(QStringLiteral("$281,204.17"));
    EXPECT_DOUBLE_EQ(label->wholeAmountWidth(), measured(QStringLiteral("$281,204.17"), larger, 12));
}

TEST(LinePrimitive, ARuleTakesTheOfferedLengthOrItsOwn)
{
    struct Case {
        bool vertical, dynamic;
        double length;
        QSizeF expected;
    };
    // Vertical, dynamic, length and expected size, with 300 x 500 on offer. A dynamic line takes
    // the whole offered length and any other its own, which may be 0. The thickness is 1 in either
    // direction.
    for (const Case& test : QList<Case>{{false, true, 0, {300, 1}},
                                        {true, false, 0, {1, 0}},
                                        {true, false, 40, {1, 40}},
                                        {false, false, 80, {80, 1}},
                                        {true, true, 0, {1, 500}}}) {
        ORVMLayoutLinePrimitive line;
        line.setVertical(test.vertical);
        line.setDynamicLength(test.dynamic);
        line.setLength(test.length);
        ORVCLayoutSizeMetrics metrics;
        line.calculateContentSizeMetrics(metrics, QSizeF(300, 500));
        EXPECT_EQ(metrics.size, test.expected) << test.vertical << test.dynamic << test.length;
    }
    ORVMLayoutLinePrimitive line;
    // Three sources in rising order: the separator colour by default, then a colour set on the
    // line, then the highlight style.
    EXPECT_EQ(line.color(), orvmSeparatorColor()) << "without colour or style";
    line.setColor(QColor(Qt::red));
    EXPECT_EQ(line.color(), QColor(Qt::red));
    line.setHighlightStyle(1);
    EXPECT_NE(line.color(), QColor(Qt::red)) << "a selected emphasised row decides";
}

TEST(PlaceholderPrimitive, TheAreaIsCappedAndANewWidgetTakesTheOldOnesPlace)
{
    ORVMLayoutPlaceholderPrimitive sizing;
    ORVCLayoutSizeMetrics metrics;
    // Each side is capped at 1000 on its own when no maximum is set.
    sizing.calculateContentSizeMetrics(metrics, QSizeF(1e9, 1e9));
    EXPECT_EQ(metrics.size, QSizeF(1000, 1000));
    // A side of 0 in the maximum means it is not set, so the height falls back to 1000 while the
    // width is capped at 300.
    sizing.setMaxSize(QSizeF(300, 0));
    sizing.calculateContentSizeMetrics(metrics, QSizeF(1e9, 1e9));
    EXPECT_EQ(metrics.size, QSizeF(300, 1000));
    // A key the primitive has no member for is accepted and ends up among its properties.
    ASSERT_TRUE(sizing.setValueForKeyPath(QStringLiteral("compact"), QStringLiteral("chartKind")));
    EXPECT_EQ(sizing.properties().value(QStringLiteral("chartKind")).toString(), QStringLiteral("compact"));

    ORVMLayoutRootView view;
    auto placeholder = std::make_shared<ORVMLayoutPlaceholderPrimitive>();
    placeholder->setMaxSize(QSizeF(120, 40));
    placeholder->setView(new QLabel(QStringLiteral("old")));
    view.setRootPrimitive(placeholder);
    view.resize(300, 100);
    // Forces the layout now; only then does the placeholder's widget get its parent and its
    // geometry.
    view.updatePrimitiveLayoutIfNeeded();
    ASSERT_TRUE(placeholder->view());
    EXPECT_EQ(placeholder->view()->parentWidget(), &view);
    EXPECT_EQ(placeholder->view()->geometry(), QRect(0, 0, 120, 40));
    // The old widget may be deleted when it is replaced, and the QPointer notices that.
    QPointer<QWidget> old = placeholder->view();
    auto* replacement = new QLabel(QStringLiteral("new"));
    placeholder->setView(replacement);
    // No second layout is requested, so the new widget must take over parent and geometry within
    // setView().
    EXPECT_EQ(replacement->parentWidget(), &view) << "at once";
    EXPECT_EQ(replacement->geometry(), QRect(0, 0, 120, 40));
    EXPECT_TRUE(old.isNull() || !old->isVisibleTo(&view));
}

TEST(GraphicPrimitive, AFixedSizeKeepsTheImagesProportions)
{
    ORVMLayoutGraphicPrimitive graphic;
    EXPECT_EQ(graphic.canonicalSize(), QSizeF(0, 0));
    QImage image(32, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    graphic.setImage(image, QStringLiteral("arrow"));
    EXPECT_EQ(graphic.canonicalSize(), QSizeF(32, 16));
    graphic.setImageSize(QSizeF(10, 10));
    // The scale is 10 / 32, so 32 x 16 becomes 10 x 5, centred with (10 - 5) / 2 = 2.5 above and
    // below.
    EXPECT_EQ(graphic.imageRectInContentRect(QRectF(0, 0, 10, 10)), QRectF(0, 2.5, 10, 5));

    graphic.setHighlights(true);
    graphic.setHighlightStyle(1);
    EXPECT_EQ(graphic.imageForHighlightStyle(1, true), image) << "hovered in a selected row: untinted";
    const QImage tinted = graphic.imageForHighlightStyle(1, false);
    EXPECT_NE(tinted, image);
    // Equal data pointers mean that both images share one buffer; a second tinting would have
    // allocated its own.
    EXPECT_EQ(graphic.imageForHighlightStyle(1, false).constBits(), tinted.constBits()) << "made once, then shared";
}

TEST(GraphicPrimitive, APaletteChangeOrANewPictureUnderTheNameDropsTheTintedCopies)
{
    // The palette belongs to the whole application, so it is saved here and restored at the end.
    const QPalette original = QApplication::palette();
    QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    ORVMLayoutGraphicPrimitive first;
    ORVMLayoutGraphicPrimitive second;
    for (ORVMLayoutGraphicPrimitive* graphic : {&first, &second}) {
        graphic->setImage(image, QStringLiteral("graphic-palette-dot"));
        graphic->setHighlights(true);
    }
    const QImage tinted = first.imageForHighlightStyle(1, false);
    // Copies of a QImage that share their data have the same cache key. Here that shows the tinted
    // copy belongs to the name and not to the single graphic.
    EXPECT_EQ(second.imageForHighlightStyle(1, false).cacheKey(), tinted.cacheKey()) << "one copy for both graphics";
    EXPECT_GT(ORVMLayoutGraphicPrimitive::tintedImageCacheCount(), 0);

    QPalette changed = original;
    // This is the palette role the tint is taken from.
    changed.setColor(QPalette::HighlightedText, QColor(200, 30, 40));
    QApplication::setPalette(changed);
    // No event loop runs in between, so the cache has to be emptied during setPalette() itself.
    EXPECT_EQ(ORVMLayoutGraphicPrimitive::tintedImageCacheCount(), 0) << "the palette changed";
    const QImage retinted = first.imageForHighlightStyle(1, false);
    EXPECT_NE(retinted.cacheKey(), tinted.cacheKey());
    EXPECT_EQ(retinted.pixelColor(4, 4).rgb(), QColor(200, 30, 40).rgb()) << "tinted with the new colour";

    // A different picture under the same name is tinted afresh, not served the old copy.
    QImage hollow(8, 8, QImage::Format_ARGB32_Premultiplied);
    // Tinting keeps the transparency of the picture, so an alpha of 0 proves the new picture was
    // used; the old opaque copy would give 255.
    hollow.fill(Qt::transparent);
    first.setImage(hollow, QStringLiteral("graphic-palette-dot"));
    EXPECT_EQ(first.imageForHighlightStyle(1, false).pixelColor(4, 4).alpha(), 0);
    QApplication::setPalette(original);
}

TEST(PanelPrimitive, HoverAndPressFollowThePointerAndAReleaseInsideSendsTheAction)
{
    ORVMLayoutRootView view;
    auto owner = std::make_shared<LayoutPrimitivesTestsOwner>();
    auto panel = std::make_shared<ORVMLayoutPanelPrimitive>();
    // Has to match the name the owner registered, colon included.
    panel->buttonAction = QStringLiteral("openAccount:");
    panel->showsHoverBackground = true;
    auto label = std::make_shared<ORVMLayoutLabelPrimitive>();
    label->setValue(QStringLiteral("Checking"));
    panel->setPrimitives({label});
    view.setRootPrimitive(panel);
    view.setPrimitiveOwner(owner);
    view.resize(300, 100);
    view.show();
    view.updatePrimitiveLayoutIfNeeded();
    // Fetched after the layout, which is what gives the panel its widget.
    ORVMLayoutPanelWidget* widget = LayoutPrimitivesTestsPanelWidget(*panel);
    ASSERT_TRUE(widget);
    // Widgets have whole pixel geometry, so the content rectangle is rounded outwards before the
    // comparison.
    EXPECT_EQ(QRectF(widget->geometry()), panel->contentRect().toQRectF().toAlignedRect());
    EXPECT_EQ(label->frame().x, 0) << "children are laid out in the panel's own space";

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(widget, &enter);
    EXPECT_TRUE(widget->mouseOver());

    // Press, leave while pressed, come back, release inside: sent once.
    QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(panel->highlighted);
    QTest::mouseMove(widget, QPoint(400, 5));
    // Built by hand so that the event carries the left button as held down. x = 400 lies outside
    // the view, which is 300 wide.
    QMouseEvent outside(QEvent::MouseMove, QPointF(400, 5), QPointF(400, 5), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(widget, &outside);
    EXPECT_FALSE(panel->highlighted) << "the pointer left while pressing";
    QMouseEvent back(QEvent::MouseMove, QPointF(10, 5), QPointF(10, 5), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(widget, &back);
    EXPECT_TRUE(panel->highlighted) << "and came back";
    QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(10, 5));
    EXPECT_FALSE(panel->highlighted);
    // The detour out of the panel and back must not send the action a second time.
    EXPECT_EQ(owner->opened, 1);
    EXPECT_EQ(owner->lastSender, widget);

    // Released outside: nothing sent.
    QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(400, 5));
    EXPECT_FALSE(panel->highlighted);
    EXPECT_EQ(owner->opened, 1);

    // An action nobody takes beeps.
    int beeps = 0;
    // The hook refers to a local variable, so the previous hook is put back right after the click,
    // before that variable goes out of scope.
    const ORVMBeepHook previous = ORVMSetBeepHook([&] { ++beeps; });
    panel->buttonAction = QStringLiteral("noSuchAction:");
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(5, 5));
    ORVMSetBeepHook(previous);
    EXPECT_EQ(beeps, 1);

    auto amount = std::make_shared<ORVMLayoutLabelPrimitive>();
    amount->setValue(QStringLiteral("100.00"));
    panel->setPrimitives({label, amount});
    // The texts of the child labels in order, joined by a space.
    EXPECT_EQ(panel->accessibilityValue(), QStringLiteral("Checking 100.00"));
}

TEST(PanelPrimitive, APanelWithoutAnActionNeitherHighlightsNorSends)
{
    // Neither an action nor an owner is set, and the hover background is left at its default.
    ORVMLayoutRootView view;
    auto panel = std::make_shared<ORVMLayoutPanelPrimitive>();
    auto label = std::make_shared<ORVMLayoutLabelPrimitive>();
    label->setValue(QStringLiteral("Savings"));
    panel->setPrimitives({label});
    view.setRootPrimitive(panel);
    view.resize(200, 100);
    view.show();
    view.updatePrimitiveLayoutIfNeeded();
    ORVMLayoutPanelWidget* widget = LayoutPrimitivesTestsPanelWidget(*panel);
    ASSERT_TRUE(widget);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(widget, &enter);
    EXPECT_FALSE(widget->mouseOver()) << "no hover background asked for";
    QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(panel->highlighted);
    // Panel and widget each keep a state for the press, and without an action neither may change.
    EXPECT_FALSE(widget->isPressed());
    QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(5, 5));
}
