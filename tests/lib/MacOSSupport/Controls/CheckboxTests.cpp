/*
 * Checks the checkbox primitive and its widget: the three states, the two-way binding to a record,
 * the action sent on a click, measuring, and building from layout XML. The tests with a widget
 * make a checkbox, bind it or give it an action, and show it in a root view, which forces a layout
 * so that the widget exists. A click then runs from the widget to the primitive's value, on to the
 * bound record and to the owner's action; a change in the record runs the other way to the widget.
 */
#include "MacOSSupport/Actions/ORVMResponder.h"
#include "MacOSSupport/Controls/ORVMLayoutCheckboxPrimitive.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Support/ORVMSystemBeep.h"
#include "MacOSSupport/Xml/ORVMLayoutElements.h"
#include "lib/MacOSSupport/Support/MacOSSupportTestSupport.h"

#include "Layout/Containers/ORVCLayoutStackPrimitive.h"
#include "Layout/Xml/ORVCLayoutXMLBuilder.h"

#include <gtest/gtest.h>

namespace {

// Takes "toggleReconciled:" and remembers who sent it.
class CheckboxTestsOwner : public orv::KeyValueCoding, public ORVMResponder {
public:
    // The handler captures `this`, so the owner must not be copied or moved once built. It takes
    // just the sender, which is all these tests compare.
    CheckboxTestsOwner()
    {
        addAction(QStringLiteral("toggleReconciled:"), [this](QObject* sender) {
            ++toggles;
            lastSender = sender;
        });
    }
    int toggles = 0;
    QObject* lastSender = nullptr;
};

// Gives a checkbox with a title and nothing else: it has no action, binding or owner until the
// test adds them.
std::shared_ptr<ORVMLayoutCheckboxPrimitive> CheckboxTestsMake(const QString& title)
{
    auto checkbox = std::make_shared<ORVMLayoutCheckboxPrimitive>();
    checkbox->setText(title);
    return checkbox;
}

// Shows `primitives` in a stack in `view`.
void CheckboxTestsShow(ORVMLayoutRootView& view, const QList<ORVCLayoutPrimitivePtr>& primitives)
{
    // Any owner must be set by the caller, as this only builds the stack and shows it. The layout
    // is forced at the end, so checkboxWidget() can be asked for straight after.
    auto stack = std::make_shared<ORVCLayoutStackPrimitive>();
    stack->setPrimitives(primitives);
    view.setBackgroundColor(QColor(Qt::white));
    view.setPrimitiveEdgeInsets(QMarginsF(8, 8, 8, 8));
    view.setRootPrimitive(stack);
    view.resize(240, 160);
    view.show();
    view.updatePrimitiveLayoutIfNeeded();
}

} // namespace

TEST(Checkbox, AClickTakesTheNextStateWritesItBackAndSendsTheAction)
{
    struct CheckboxTestsClick {
        qint64 before;
        Qt::CheckState shownBefore;
        qint64 after;
    };
    // Mixed goes to on, and from there the box only alternates between on and off. This is not the
    // cycle of Qt's own tristate checkbox, where a click on an unchecked box gives the partially
    // checked state.
    const CheckboxTestsClick cases[] = {
        {ORVMLayoutCheckboxPrimitive::offState, Qt::Unchecked, ORVMLayoutCheckboxPrimitive::onState},
        {ORVMLayoutCheckboxPrimitive::onState, Qt::Checked, ORVMLayoutCheckboxPrimitive::offState},
        {ORVMLayoutCheckboxPrimitive::mixedState, Qt::PartiallyChecked, ORVMLayoutCheckboxPrimitive::onState},
    };
    for (const CheckboxTestsClick& click : cases) {
        SCOPED_TRACE(click.before);
        ORVMLayoutRootView view;
        auto owner = std::make_shared<CheckboxTestsOwner>();
        auto record = std::make_shared<MacOSSupportTest::Record>();
        // Put in the record before the checkbox gets it, so the starting state has to arrive
        // through the binding; the test never calls setValue().
        record->values.insert(QStringLiteral("reconciled"), click.before);
        auto checkbox = CheckboxTestsMake(QStringLiteral("Reconciled"));
        checkbox->buttonAction = QStringLiteral("toggleReconciled:");
        checkbox->bindLayoutProperty(QStringLiteral("value"), QStringLiteral("representedObject.reconciled"));
        checkbox->setRepresentedObject(orv::variantFromObject(record));
        view.setPrimitiveOwner(owner);
        CheckboxTestsShow(view, {checkbox});
        ORVMLayoutCheckboxWidget* widget = checkbox->checkboxWidget();
        ASSERT_TRUE(widget);
        EXPECT_EQ(checkbox->value(), click.before) << "the binding delivered the model's state";
        EXPECT_EQ(widget->checkState(), click.shownBefore);
        EXPECT_EQ(widget->text(), QStringLiteral("Reconciled"));

        widget->click();
        EXPECT_EQ(checkbox->value(), click.after);
        // Two outcomes are enough here, because no row of the table has mixed as its state after a
        // click.
        EXPECT_EQ(widget->checkState(), click.after == ORVMLayoutCheckboxPrimitive::onState ? Qt::Checked : Qt::Unchecked);
        EXPECT_EQ(record->values.value(QStringLiteral("reconciled")).toLongLong(), click.after) << "written back through the binding";
        EXPECT_EQ(owner->toggles, 1);
        EXPECT_EQ(owner->lastSender, widget);

        // Another click never lands on mixed: mixed only comes from the value.
        widget->click();
        EXPECT_NE(checkbox->value(), ORVMLayoutCheckboxPrimitive::mixedState);
        EXPECT_EQ(owner->toggles, 2);
    }
}

TEST(Checkbox, TheShownWidgetFollowsTheModelAndTheSetters)
{
    ORVMLayoutRootView view;
    // Left empty on purpose: the bound key has no value when the checkbox is first shown.
    auto record = std::make_shared<MacOSSupportTest::Record>();
    auto checkbox = CheckboxTestsMake(QStringLiteral("Cleared"));
    checkbox->bindLayoutProperty(QStringLiteral("value"), QStringLiteral("representedObject.cleared"));
    checkbox->setRepresentedObject(orv::variantFromObject(record));
    CheckboxTestsShow(view, {checkbox});
    // Fetched once and read after each change below, so the changes have to reach this very
    // widget, without another layout being asked for.
    ORVMLayoutCheckboxWidget* widget = checkbox->checkboxWidget();
    ASSERT_TRUE(widget);
    EXPECT_EQ(widget->checkState(), Qt::Unchecked) << "a missing model value is off";

    // The model holds plain numbers: 1 shows as checked and -1 as partially checked.
    ASSERT_TRUE(record->setValueForKeyPath(1, QStringLiteral("cleared")));
    EXPECT_EQ(widget->checkState(), Qt::Checked);
    ASSERT_TRUE(record->setValueForKeyPath(-1, QStringLiteral("cleared")));
    EXPECT_EQ(widget->checkState(), Qt::PartiallyChecked);
    // Sets nil on the checkbox itself and not on the record; the -1 from the step before makes
    // this a visible change from mixed to off.
    ASSERT_TRUE(checkbox->setValueForKey(QVariant(), QStringLiteral("value")));
    EXPECT_EQ(checkbox->value(), ORVMLayoutCheckboxPrimitive::offState) << "nil is off";
    EXPECT_EQ(widget->checkState(), Qt::Unchecked);

    checkbox->setEnabled(false);
    EXPECT_FALSE(widget->isEnabled());
    checkbox->setEnabled(true);
    EXPECT_TRUE(widget->isEnabled()) << "the shown widget is enabled at once";
    checkbox->setText(QStringLiteral("Cleared by bank"));
    EXPECT_EQ(widget->text(), QStringLiteral("Cleared by bank"));
}

// Differs from the push button, which beeps when nobody takes its action. A checkbox has already
// changed its state by then, so the click had an effect even without a receiver.
TEST(Checkbox, AnActionNobodyTakesIsDroppedWithoutABeep)
{
    ORVMLayoutRootView view;
    auto checkbox = CheckboxTestsMake(QStringLiteral("Flagged"));
    checkbox->buttonAction = QStringLiteral("noSuchAction:");
    CheckboxTestsShow(view, {checkbox});
    ASSERT_TRUE(checkbox->checkboxWidget());
    int beeps = 0;
    // The hook refers to the local `beeps` and so must be replaced again before the test ends; no
    // check that could leave early stands between the two calls.
    const ORVMBeepHook previous = ORVMSetBeepHook([&] { ++beeps; });
    checkbox->checkboxWidget()->click();
    ORVMSetBeepHook(previous);
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(checkbox->value(), ORVMLayoutCheckboxPrimitive::onState) << "the state still changed";
}

TEST(Checkbox, MeasurementClampsToTheOfferedSizeAndKeepsFixedBaselines)
{
    // No title and the default font on one side, a long title at 30 points on the other, so the
    // two sizes have to differ in width and height.
    auto small = CheckboxTestsMake(QString());
    QFont big(QStringLiteral("DejaVu Sans"));
    big.setPointSizeF(30);
    auto large = CheckboxTestsMake(QStringLiteral("Exclude from reports"));
    large->setFont(big);
    ORVCLayoutSizeMetrics smallMetrics;
    small->calculateContentSizeMetrics(smallMetrics, QSizeF(1000, 1000));
    ORVCLayoutSizeMetrics largeMetrics;
    large->calculateContentSizeMetrics(largeMetrics, QSizeF(1000, 1000));
    EXPECT_EQ(smallMetrics.size, ORVMLayoutCheckboxPrimitive::checkboxSizeForText(QString(), small->font()));
    EXPECT_GT(largeMetrics.size.width(), smallMetrics.size.width());
    EXPECT_GT(largeMetrics.size.height(), smallMetrics.size.height());
    for (const ORVCLayoutSizeMetrics& metrics : {smallMetrics, largeMetrics}) {
        // The same 14 for both boxes although the large one is taller, so the baselines do not
        // depend on font or height.
        EXPECT_EQ(metrics.topBaseline, 14.0);
        EXPECT_EQ(metrics.bottomBaseline, 14.0);
        EXPECT_EQ(metrics.weightedHorizontalCenter, metrics.size.width() / 2);
    }
    ORVCLayoutSizeMetrics clamped;
    // The offer is smaller than the text in both directions, so the result is the offer itself, 40
    // by 10. The primitive is the one measured before with ample room, so that earlier result must
    // not be reused.
    large->calculateContentSizeMetrics(clamped, QSizeF(40, 10));
    EXPECT_EQ(clamped.size, QSizeF(40, 10));
}

TEST(Checkbox, ALayoutFileBuildsCheckboxesWithTheirAttributesAndPlaceholders)
{
    ORVMLayoutElements::initializeMacLayout();
    ORVCLayoutXMLBuilder reader;
    orv::Error error;
    // Each checkbox tests one kind of input: `hidden` a title broken over two lines and a
    // lower-case "no", `blank` an unknown word for enabled and a title of spaces, `named` a
    // placeholder in the title together with a binding of the value.
    const std::optional<QHash<QString, QVariant>> keyed = reader.parseData(R"(<layout>
        <stack id="root">
          <checkbox id="hidden" enabled="no" buttonAction="toggleHidden:">  Hide closed accounts
          </checkbox>
          <checkbox id="blank" enabled="maybe">   </checkbox>
          <checkbox id="named">Pay $[payee]<bind-text field="payee" keypath="representedObject.payee"/><bind field="value" keypath="representedObject.pay"/></checkbox>
        </stack>
      </layout>)",
                                                                           QStringLiteral("checkboxes.layout"), &error);
    ASSERT_TRUE(keyed.has_value()) << qPrintable(error.localizedDescription());
    const auto get = [&](const QString& id) {
        return std::dynamic_pointer_cast<ORVMLayoutCheckboxPrimitive>(orv::objectFromVariant(keyed->value(id)));
    };
    const auto hidden = get(QStringLiteral("hidden"));
    const auto blank = get(QStringLiteral("blank"));
    const auto named = get(QStringLiteral("named"));
    ASSERT_TRUE(hidden && blank && named);
    EXPECT_FALSE(hidden->isEnabled());
    EXPECT_EQ(hidden->buttonAction, QStringLiteral("toggleHidden:"));
    EXPECT_EQ(hidden->text(), std::optional<QString>(QStringLiteral("Hide closed accounts"))) << "trimmed";
    EXPECT_TRUE(blank->isEnabled()) << "other text than YES or NO counts as absent";
    EXPECT_FALSE(blank->text().has_value()) << "white space only keeps no title";
    // The title to show is an empty string even though text() holds nothing, so callers of
    // buttonTitle() need no check for a missing title.
    EXPECT_EQ(blank->buttonTitle(), QString());

    auto record = std::make_shared<MacOSSupportTest::Record>();
    record->values.insert(QStringLiteral("payee"), QStringLiteral("Landlord"));
    record->values.insert(QStringLiteral("pay"), 1);
    // One call feeds both bindings: the payee replaces $[payee] in the title, and the 1 under
    // "pay" becomes the on state.
    named->setRepresentedObject(orv::variantFromObject(record));
    EXPECT_TRUE(named->textReplacementEnabled());
    EXPECT_EQ(named->buttonTitle(), QStringLiteral("Pay Landlord"));
    EXPECT_EQ(named->value(), ORVMLayoutCheckboxPrimitive::onState);
    (void)named->contentSizeMetrics();
    // Shows that measuring cleared the flag; without this, finding it set after the new payee
    // would not prove that the text set it.
    ASSERT_FALSE(named->needsContentSizeMetricsCalculated());
    ASSERT_TRUE(record->setValueForKeyPath(QStringLiteral("The power company of the town"), QStringLiteral("payee")));
    EXPECT_EQ(named->buttonTitle(), QStringLiteral("Pay The power company of the town"));
    EXPECT_TRUE(named->needsContentSizeMetricsCalculated()) << "a new replacement measures again";

    // Screenshot: normal, on, mixed and disabled.
    ORVMLayoutRootView view;
    auto on = CheckboxTestsMake(QStringLiteral("On"));
    // Set directly, with no binding or record, before a widget exists; the state must be carried
    // over when the box is first shown.
    on->setValue(ORVMLayoutCheckboxPrimitive::onState);
    auto mixed = CheckboxTestsMake(QStringLiteral("Mixed"));
    mixed->setValue(ORVMLayoutCheckboxPrimitive::mixedState);
    auto off = CheckboxTestsMake(QStringLiteral("Off"));
    // `hidden` was disabled while parsing and gets its widget only now, so the disabled state has
    // to be applied when the widget is set up and not just when setEnabled() is called on a shown
    // one.
    CheckboxTestsShow(view, {off, on, mixed, hidden});
    ASSERT_TRUE(hidden->checkboxWidget());
    EXPECT_FALSE(hidden->checkboxWidget()->isEnabled()) << "a disabled element shows a disabled widget";
    EXPECT_TRUE(MacOSSupportTest::writeScreenshot(&view, QStringLiteral("checkbox-states.png")));
}
