/*
 * Checks that a control parsed from layout XML and the same control built in code end up with
 * equal font pixel sizes and equal frames. For each table row the XML is parsed, both controls go
 * into one stack in a shown view, and the fonts of their widgets are compared with each other and
 * with the layout's system font size. The second test calls the font functions directly, without a
 * view.
 */
#include "MacOSSupport/Controls/ORVMLayoutButtonPrimitives.h"
#include "MacOSSupport/Controls/ORVMLayoutCheckboxPrimitive.h"
#include "MacOSSupport/Controls/ORVMLayoutMenuButtonPrimitive.h"
#include "MacOSSupport/Controls/ORVMLayoutSearchFieldPrimitive.h"
#include "MacOSSupport/Controls/ORVMLayoutTextFieldPrimitive.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Layout/ORVMLayoutWidgetView.h"
#include "MacOSSupport/Support/ORVMLayoutFonts.h"
#include "MacOSSupport/Xml/ORVMLayoutElements.h"
#include "lib/MacOSSupport/Support/MacOSSupportTestSupport.h"

#include "Layout/Containers/ORVCLayoutStackPrimitive.h"
#include "Layout/Styles/ORVCLayoutFontCache.h"
#include "Layout/Xml/ORVCLayoutXMLBuilder.h"

#include <QFontInfo>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The widget a primitive shows, once its view is on screen.
QWidget* ControlFontTestsWidget(const ORVCLayoutPrimitivePtr& primitive)
{
    // No view info, no native view and a view of another kind all end in nullptr, since
    // dynamic_cast of a null pointer is null too. The callers assert on the result before using
    // it.
    const ORVCLayoutNativeViewPtr view = primitive->viewInfo() ? primitive->viewInfo()->nativeView() : nullptr;
    auto* widgetView = dynamic_cast<ORVMLayoutWidgetView*>(view.get());
    return widgetView ? widgetView->widget() : nullptr;
}

} // namespace

// The same control from a layout file and from code shows its text at one size, the layout's
// system font size in pixels, and measures the same.
TEST(ControlFonts, AControlFromALayoutFileAndFromCodeDrawsTheSameTextSize)
{
    // Runs before the first parse, because the rows use control tags such as menu-button and
    // expect them to give the same classes that the code side creates.
    ORVMLayoutElements::initializeMacLayout();
    struct ControlFontTestsCase {
        // The element carries the id "control", which is the key its object is looked up by after
        // parsing. The function next to it builds the counterpart with the same text.
        const char* element;
        std::function<ORVCLayoutPrimitivePtr()> make;
    };
    const ControlFontTestsCase cases[] = {
        {"<checkbox id=\"control\">Reconciled</checkbox>",
         [] {
             auto checkbox = std::make_shared<ORVMLayoutCheckboxPrimitive>();
             checkbox->setText(QStringLiteral("Reconciled"));
             return checkbox;
         }},
        {"<radio id=\"control\">Monthly</radio>",
         [] {
             auto radio = std::make_shared<ORVMLayoutRadioButtonPrimitive>();
             radio->setText(QStringLiteral("Monthly"));
             return radio;
         }},
        {"<button id=\"control\" borderStyle=\"normal\" buttonAction=\"payNow:\">Pay now</button>",
         [] { return ORVMLayoutButtonPrimitive::buttonWithTitle(QStringLiteral("Pay now"), QStringLiteral("payNow:")); }},
        {"<menu-button id=\"control\">Show</menu-button>",
         [] {
             auto button = std::make_shared<ORVMLayoutMenuButtonPrimitive>();
             button->setText(QStringLiteral("Show"));
             return button;
         }},
        {"<textfield id=\"control\"/>", [] { return std::make_shared<ORVMLayoutTextFieldPrimitive>(); }},
        {"<searchfield id=\"control\"/>", [] { return std::make_shared<ORVMLayoutSearchFieldPrimitive>(); }},
    };
    // Font sizes are compared as whole pixels, so the layout's size is cut to an int. The
    // assertion after it stops the test early if the font setup is not the expected one, instead
    // of letting each row fail.
    const int systemPixels = int(ORVCLayoutFontCache::sharedFontCache().systemFontSize());
    ASSERT_EQ(systemPixels, 13) << "the tests pin the system font at 13 points";
    for (const ControlFontTestsCase& control : cases) {
        SCOPED_TRACE(control.element);
        ORVCLayoutXMLBuilder reader;
        orv::Error error;
        const auto keyed =
            reader.parseData(QStringLiteral("<layout><stack id=\"root\">%1</stack></layout>").arg(QLatin1String(control.element)).toUtf8(),
                             QStringLiteral("fonts.layout"), &error);
        ASSERT_TRUE(keyed.has_value()) << qPrintable(error.localizedDescription());
        const ORVCLayoutPrimitivePtr fromFile =
            std::dynamic_pointer_cast<ORVCLayoutPrimitive>(orv::objectFromVariant(keyed->value(QStringLiteral("control"))));
        const ORVCLayoutPrimitivePtr inCode = control.make();
        ASSERT_TRUE(fromFile && inCode);
        // Equal font sizes and frames would prove little if the tag had produced a different kind
        // of control, so the classes are compared first.
        ASSERT_EQ(fromFile->className(), inCode->className());

        ORVMLayoutRootView view;
        auto stack = std::make_shared<ORVCLayoutStackPrimitive>();
        // Sharing one stack gives both controls the same available width and the same layout pass,
        // so a difference in their frames has to come from the controls themselves.
        stack->setPrimitives({fromFile, inCode});
        view.setRootPrimitive(stack);
        view.resize(300, 200);
        view.show();
        view.updatePrimitiveLayoutIfNeeded();
        QWidget* fileWidget = ControlFontTestsWidget(fromFile);
        QWidget* codeWidget = ControlFontTestsWidget(inCode);
        ASSERT_TRUE(fileWidget && codeWidget);
        // QFontInfo describes the font actually used and reports pixels even for a font set in
        // points, where QFont::pixelSize() would return -1.
        EXPECT_EQ(QFontInfo(fileWidget->font()).pixelSize(), QFontInfo(codeWidget->font()).pixelSize());
        EXPECT_EQ(QFontInfo(codeWidget->font()).pixelSize(), systemPixels) << "one layout point is one pixel";
        EXPECT_EQ(fromFile->frame().size(), inCode->frame().size()) << "measured alike";
    }
}

// Widget fonts are sized in pixels with one point counted as one pixel, so 17.4 points become 17.
// A size already given in pixels passes through unchanged.
TEST(ControlFonts, PointsBecomePixelsAndAnExplicitFontWinsOverTheStyle)
{
    QFont points(QStringLiteral("DejaVu Sans"));
    points.setPointSizeF(17.4);
    EXPECT_EQ(ORVMLayoutWidgetFont(points).pixelSize(), 17);
    QFont pixels(QStringLiteral("DejaVu Sans"));
    pixels.setPixelSize(9);
    EXPECT_EQ(ORVMLayoutWidgetFont(pixels).pixelSize(), 9) << "pixels stay pixels";
    // The null second argument means that there is no style to take a font from. An explicit font
    // is used and converted as above; with neither, the 13 pixel system font remains.
    EXPECT_EQ(ORVMLayoutControlFont(points, nullptr).pixelSize(), 17);
    EXPECT_EQ(ORVMLayoutControlFont(std::nullopt, nullptr).pixelSize(), 13) << "the layout's system font";
}
