/*
 * Checks how layout primitives follow a model through key-path bindings, and how placeholder text
 * and help items are resolved. An observable payment object is the model: changes to it travel
 * through a transformer into a label, switch or stack map, and an edit of the label travels back
 * through the formatter and the model's validation. Bindings read their value from the represented
 * object, so tests either set that on the primitive or let it come from the host. The text
 * replacement and help tests use no binding.
 */
#include "Layout/Binders/ORVCLayoutBinder.h"
#include "Layout/Binders/ORVCLayoutTextReplacementEngine.h"
#include "Layout/Containers/ORVCLayoutStackMapPrimitive.h"
#include "Layout/Containers/ORVCLayoutSwitchPrimitive.h"
#include "Layout/Help/ORVCLayoutHelpManager.h"
#include "lib/Layout/Support/LayoutTestSupport.h"

#include "platform/format/NumberFormatter.h"

#include <gtest/gtest.h>

#include <cmath>

using LayoutTest::Box;

namespace {

// An observable model object with an amount, a mode and a list of items.
class Payment : public orv::KeyValueCoding {
public:
    QVariant amount = 12.5;
    QVariant mode = 0;
    QVariantList items;
    bool refuseNegative = true;
    QString className() const override { return QStringLiteral("Payment"); }
    // Answers for the three keys the bindings use and leaves other keys to the base class.
    QVariant valueForKey(const QString& key) const override
    {
        if (key == QLatin1String("amount"))
            return amount;
        if (key == QLatin1String("mode"))
            return mode;
        if (key == QLatin1String("items"))
            return items;
        return KeyValueCoding::valueForKey(key);
    }
    // Stores whatever it is given, without calling validateValueForKey, so a negative amount set
    // directly is kept. A value for items that cannot be converted to a list leaves an empty list.
    // Unknown keys are left to the base class, which also decides the result.
    bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error) override
    {
        if (key == QLatin1String("amount"))
            amount = value;
        else if (key == QLatin1String("mode"))
            mode = value;
        else if (key == QLatin1String("items"))
            items = value.toList();
        else
            return KeyValueCoding::setValueForKey(value, key, error);
        return true;
    }
    // Refuses amounts below zero and accepts zero and other keys. The error is filled only if the
    // caller passed one; its code 7 is what lets a test tell a refusal by the model from one by
    // the formatter.
    bool validateValueForKey(QVariant& value, const QString& key, orv::Error* error) override
    {
        if (key == QLatin1String("amount") && refuseNegative && value.toDouble() < 0) {
            if (error)
                *error = orv::Error(QStringLiteral("PaymentDomain"), 7);
            return false;
        }
        return true;
    }
};

std::shared_ptr<orv::NumberFormatter> decimalFormatter()
{
    // The locale is fixed so that separators do not depend on the machine. Equal minimum and
    // maximum fraction digits give exactly two decimals: 1234.5 is shown as "1,234.50" and 3 as
    // "3.00".
    auto formatter = std::make_shared<orv::NumberFormatter>();
    formatter->setLocaleId(QStringLiteral("en_US"));
    formatter->setNumberStyle(orv::NumberFormatter::Style::Decimal);
    formatter->setMinimumFractionDigits(2);
    formatter->setMaximumFractionDigits(2);
    return formatter;
}

} // namespace

TEST(LayoutBinder, ABoundPropertyFollowsTheModelAndWritesBackThroughAFormatter)
{
    auto payment = std::make_shared<Payment>();
    auto label = Box::make(QStringLiteral("amount"), QSizeF(10, 10));
    // The represented object is in place before the binding is made, so the label has its text as
    // soon as bindLayoutProperty returns.
    label->setRepresentedObject(orv::variantFromObject(payment));
    auto transformer = std::make_shared<ORVCLayoutFormatterTransformer>(std::make_shared<ORVCLayoutNumberFormatter>(decimalFormatter()));
    label->bindLayoutProperty(QStringLiteral("text"), QStringLiteral("representedObject.amount"), transformer);
    EXPECT_EQ(label->text(), QStringLiteral("12.50")) << "the current value at once";

    // Only the model is touched here. The label has to learn of the change by observation, and the
    // new value passes through the transformer again.
    ASSERT_TRUE(payment->setValueForKeyPath(1234.5, QStringLiteral("amount")));
    EXPECT_EQ(label->text(), QStringLiteral("1,234.50"));

    orv::Error error;
    // The write goes the other way: "2,000.25" is parsed to 2000.25 and stored in the model, and
    // the label then shows that value formatted anew.
    EXPECT_TRUE(label->updateBoundLayoutProperty(QStringLiteral("text"), QStringLiteral("2,000.25"), &error))
        << qPrintable(error.localizedDescription());
    EXPECT_DOUBLE_EQ(payment->amount.toDouble(), 2000.25) << "read back through the formatter";
    EXPECT_EQ(label->text(), QStringLiteral("2,000.25")) << "and shown as the model holds it";

    // The two refusals come from different stages. "lots" is no number and fails in the formatter,
    // before the model is asked; "-3.00" parses to -3 and is turned down by the payment's
    // validation, whose code 7 is then in error.
    EXPECT_FALSE(label->updateBoundLayoutProperty(QStringLiteral("text"), QStringLiteral("lots"), &error)) << "the formatter refuses";
    EXPECT_FALSE(label->updateBoundLayoutProperty(QStringLiteral("text"), QStringLiteral("-3.00"), &error)) << "the model refuses";
    EXPECT_EQ(error.code(), 7);
    EXPECT_DOUBLE_EQ(payment->amount.toDouble(), 2000.25) << "refused values leave the model unchanged";

    // Another represented object: the observation moves with it.
    auto other = std::make_shared<Payment>();
    // The member is assigned directly, which notifies nobody. That is enough here, because setting
    // the represented object below reads the current value.
    other->amount = 3;
    label->setRepresentedObject(orv::variantFromObject(other));
    EXPECT_EQ(label->text(), QStringLiteral("3.00"));
    // Unbinding stops the updates but keeps the last text and the binding's definition. bindAll
    // can therefore restore it without being told the key path again, and picks up the 4 that was
    // missed meanwhile.
    label->unbindAll();
    ASSERT_TRUE(other->setValueForKeyPath(4, QStringLiteral("amount")));
    EXPECT_EQ(label->text(), QStringLiteral("3.00")) << "unbound";
    label->bindAll();
    EXPECT_EQ(label->text(), QStringLiteral("4.00"));
    EXPECT_TRUE(label->updateBoundLayoutProperty(QStringLiteral("caption"), 5, &error)) << "an unbound property is set directly";
    EXPECT_EQ(label->caption.toInt(), 5);
}

TEST(LayoutBinder, SwitchesAndMapsFollowTheirBindingsAndCopiesBindAgain)
{
    auto payment = std::make_shared<Payment>();
    auto host = LayoutTest::RecordingHost::make();
    host->setRepresentedObject(orv::variantFromObject(payment));
    auto stack = std::make_shared<ORVCLayoutStackPrimitive>();
    auto sw = std::make_shared<ORVCLayoutSwitchPrimitive>();
    // The order matters, as the bound value is used as an index into this list: false selects
    // "zero" and true selects "one".
    sw->setPrimitives({Box::make(QStringLiteral("zero"), QSizeF(1, 1)), Box::make(QStringLiteral("one"), QSizeF(1, 1))});
    // The switch and the map are bound before they join the tree, and neither is given a
    // represented object. Their key paths find the payment only through the host, once the stack
    // is its root.
    sw->bindLayoutProperty(QStringLiteral("value"), QStringLiteral("representedObject.mode"),
                           ORVCLayoutValueTransformer::transformerNamed(QStringLiteral("NSNegateBoolean")));
    auto map = std::make_shared<ORVCLayoutStackMapPrimitive>();
    map->setTemplatePrimitive(Box::make(QStringLiteral("item"), QSizeF(1, 1)));
    map->bindLayoutProperty(QStringLiteral("arrangedObjects"), QStringLiteral("representedObject.items"));
    stack->setPrimitives({sw, map});
    host->setRootPrimitive(stack);
    EXPECT_EQ(sw->currentPrimitive()->identifier(), QStringLiteral("one")) << "mode 0 negated is true, index 1";
    ASSERT_TRUE(payment->setValueForKeyPath(1, QStringLiteral("mode")));
    EXPECT_EQ(sw->currentPrimitive()->identifier(), QStringLiteral("zero"));
    ASSERT_TRUE(payment->setValueForKeyPath(QVariantList{QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("items")));
    EXPECT_EQ(map->primitives().size(), 2);
    // The indexes count in the finished list: x at 0 and y at 2 turn a, b into x, a, y, b. That is
    // why the map is checked at positions 0 and 2.
    ASSERT_TRUE(payment->insertValuesAtIndexes({QStringLiteral("x"), QStringLiteral("y")}, {0, 2}, QStringLiteral("items")));
    ASSERT_EQ(map->primitives().size(), 4) << "an insertion is inserted at the reported indexes";
    EXPECT_EQ(map->primitives()[0]->representedObject().toString(), QStringLiteral("x"));
    EXPECT_EQ(map->primitives()[2]->representedObject().toString(), QStringLiteral("y"));

    const auto copy = std::static_pointer_cast<ORVCLayoutSwitchPrimitive>(sw->copy());
    ASSERT_TRUE(copy->layoutBindings().contains(QStringLiteral("value")));
    // The copy carries the binding but stands outside the host's tree, so it needs a represented
    // object of its own. mode is 1 by now, which negates to false and index 0.
    copy->setRepresentedObject(orv::variantFromObject(payment));
    EXPECT_EQ(copy->currentPrimitiveIndex(), 0u) << "the copy is bound to its own represented object";
    EXPECT_FALSE(ORVCLayoutValueTransformer::transformerNamed(QStringLiteral("NoSuchTransformer")));
}

TEST(LayoutTextReplacement, PlaceholdersFilledFromValuesAndFormatters)
{
    ORVCLayoutTextReplacementEngine engine;
    // Values are filed under "$[name]" and formatters under "#[name]". The shared name ties them
    // together, and the conversions here move between the two forms.
    const QString amount = ORVCLayoutTextReplacementEngine::replacementValueKeyForFieldName(QStringLiteral("amount"));
    EXPECT_EQ(amount, QStringLiteral("$[amount]"));
    EXPECT_EQ(ORVCLayoutTextReplacementEngine::replacementKeyFromFormatterKey(QStringLiteral("#[amount]")), amount);
    EXPECT_TRUE(ORVCLayoutTextReplacementEngine::possibleReplacementEngineKey(QStringLiteral("#[x1]")));
    EXPECT_FALSE(ORVCLayoutTextReplacementEngine::possibleReplacementValueKey(QStringLiteral("$[]")));

    // "1st" starts with a digit and "first name" holds a space, so neither is a valid name, and
    // both stay as written through the whole test. payee is valid but merely has no value yet.
    const QString text = QStringLiteral("Pay $[amount] to $[payee] on $[1st] for $[first name]");
    EXPECT_EQ(engine.stringFromReplacementString(text), text) << "unfilled placeholders and bad names show as written";
    EXPECT_TRUE(engine.setReplacementObject(12, amount));
    EXPECT_EQ(engine.stringFromReplacementString(text), QStringLiteral("Pay 12 to $[payee] on $[1st] for $[first name]"));
    // A null value counts as filled and gives empty text, unlike a missing one, which leaves the
    // placeholder standing. The expected result therefore has two spaces after "to".
    EXPECT_TRUE(engine.setReplacementObject(QVariant(), QStringLiteral("$[payee]")));
    // The formatter arrives after the value and still applies to it, so 12 turns into "12.00"
    // without being set again.
    EXPECT_TRUE(engine.setReplacementObject(
        QVariant::fromValue(ORVCLayoutFormatterPtr(std::make_shared<ORVCLayoutNumberFormatter>(decimalFormatter()))),
        QStringLiteral("#[amount]")));
    EXPECT_EQ(engine.stringFromReplacementString(text), QStringLiteral("Pay 12.00 to  on $[1st] for $[first name]"));
    EXPECT_FALSE(engine.setReplacementObject(QStringLiteral("not a formatter"), QStringLiteral("#[amount]")));

    ORVCLayoutTextReplacementEngine adjacent;
    EXPECT_TRUE(adjacent.setReplacementValue(QStringLiteral("x"), QStringLiteral("$[a]")));
    EXPECT_TRUE(adjacent.setReplacementValue(QStringLiteral("y"), QStringLiteral("$[b]")));
    EXPECT_EQ(adjacent.stringFromReplacementString(QStringLiteral("$[a]$[b]")), QStringLiteral("xy"));
    EXPECT_EQ(adjacent.stringFromReplacementString(QStringLiteral("no placeholders")), QStringLiteral("no placeholders"));
    EXPECT_TRUE(adjacent.replacementDictionary().isEmpty()) << "a template without placeholders drops the values";
    adjacent.markNeedsUpdate();
    EXPECT_TRUE(adjacent.needsUpdate());
    // The value for "$[a]" was dropped when the text without placeholders was processed, so the
    // placeholder now shows as written instead of as "x".
    EXPECT_EQ(adjacent.stringFromReplacementString(QStringLiteral("$[a]")), QStringLiteral("$[a]"));
}

TEST(LayoutHelp, ItemsResolveByPrimitiveAndImportsReplace)
{
    ORVCLayoutHelpManager manager;
    auto item = std::make_shared<ORVCLayoutHelpItem>();
    // An unknown anchor name is no error; it falls back to the centre, which is checked below.
    item->setAnchorPosition(ORVCLayoutHelpItem::anchorForName(QStringLiteral("no-such-anchor")));
    manager.setHelpItem(item, QStringLiteral("h1"));
    manager.setHelpItemIDForPrimitiveID(QStringLiteral("h1"), QStringLiteral("field"));
    // An item ID may be assigned before, or without, an item of that ID. The lookup takes two
    // steps, primitive to item ID to item, and gives null if either finds nothing.
    manager.setHelpItemIDForPrimitiveID(QStringLiteral("missing"), QStringLiteral("other"));
    EXPECT_EQ(manager.helpItemForPrimitiveID(QStringLiteral("field")), item);
    EXPECT_EQ(item->anchorPosition(), ORVCLayoutHelpItem::Center);
    EXPECT_FALSE(manager.helpItemForPrimitiveID(QStringLiteral("other")));
    EXPECT_FALSE(manager.helpItemForPrimitiveID(QString()));
    ORVCLayoutHelpManager imported;
    auto replacement = std::make_shared<ORVCLayoutHelpItem>();
    imported.setHelpItem(replacement, QStringLiteral("h1"));
    // Importing replaces the item stored under "h1", while the link from "field" to "h1" stays.
    // The same primitive therefore now resolves to the new item.
    manager.importHelpManager(imported);
    EXPECT_EQ(manager.helpItemForPrimitiveID(QStringLiteral("field")), replacement);
    struct RotationCase {
        double degrees;
        double radians;
    };
    // The angle changes sign and is brought into the range from 0 up to, but without, a full turn.
    // 90 becomes -90 and so 270 degrees, 450 ends at 270 as well, and 360 gives 0, not 2 * pi.
    for (const RotationCase& c : {RotationCase{90, 3 * M_PI / 2}, RotationCase{-90, M_PI / 2}, RotationCase{0, 0}, RotationCase{360, 0},
                                  RotationCase{450, 3 * M_PI / 2}})
        EXPECT_NEAR(ORVCLayoutHelpItem::rotationFromDegrees(c.degrees), c.radians, 1e-9) << c.degrees;
}
