/*
 * Tests bindings that join a widget's property to a key path of a model object. Each test makes a
 * fresh record and widget, binds them, then changes one side and reads the other. Values reach the
 * widget through a formatter or transformer and come back through the same conversion. A line edit
 * writes back when editing ends or commit() is called, a check box as soon as it is toggled. The
 * last test covers lifetimes: a binding must outlive neither its widget nor keep the bound object
 * alive.
 */
#include "MacOSSupport/Bindings/ORVMBinding.h"
#include "MacOSSupport/Support/ORVMSystemBeep.h"
#include "lib/MacOSSupport/Support/MacOSSupportTestSupport.h"

#include "platform/format/NumberFormatter.h"

#include <QCheckBox>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// Fixes the locale and both fraction limits, so the expected texts do not depend on the machine's
// settings: 1234.5 is written 1,234.50 and 7 is written 7.00.
ORVCLayoutFormatterPtr BindingTestsAmountFormatter()
{
    auto formatter = std::make_shared<orv::NumberFormatter>();
    formatter->setLocaleId(QStringLiteral("en_US"));
    formatter->setNumberStyle(orv::NumberFormatter::Style::Decimal);
    formatter->setMinimumFractionDigits(2);
    formatter->setMaximumFractionDigits(2);
    return std::make_shared<ORVCLayoutNumberFormatter>(formatter);
}

// Counts beeps while a test runs.
struct BindingTestsBeeps {
    int count = 0;
    // Declared after count, so the counter is already zero when the hook that uses it is
    // installed. The hook holds this object's address, which is why the destructor must put the
    // previous hook back.
    ORVMBeepHook previous = ORVMSetBeepHook([this] { ++count; });
    ~BindingTestsBeeps() { ORVMSetBeepHook(previous); }
};

} // namespace

TEST(Binding, ATextFieldShowsTheKeyPathThroughItsFormatterAndFollowsChanges)
{
    auto record = std::make_shared<MacOSSupportTest::Record>();
    record->values.insert(QStringLiteral("amount"), 1234.5);
    QLineEdit field;
    ASSERT_TRUE(ORVMBinding::bind(&field, "text", record, QStringLiteral("amount"),
                                  ORVMBindingOptions::withFormatter(BindingTestsAmountFormatter())));
    EXPECT_EQ(field.text(), QStringLiteral("1,234.50")) << "the value at once";

    // Goes through the key path setter and not straight into values, so that the binding can hear
    // of the change.
    ASSERT_TRUE(record->setValueForKeyPath(7, QStringLiteral("amount")));
    EXPECT_EQ(field.text(), QStringLiteral("7.00"));
}

TEST(Binding, TextTypedInGoesBackThroughTheFormatterWhenEditingEnds)
{
    auto record = std::make_shared<MacOSSupportTest::Record>();
    record->values.insert(QStringLiteral("amount"), 1.0);
    QLineEdit field;
    ASSERT_TRUE(ORVMBinding::bind(&field, "text", record, QStringLiteral("amount"),
                                  ORVMBindingOptions::withFormatter(BindingTestsAmountFormatter())));
    // QLineEdit::setText() does not emit editingFinished, so the model must still hold 1.0 until
    // the test emits the signal itself.
    field.setText(QStringLiteral("2,000.25"));
    EXPECT_DOUBLE_EQ(record->values.value(QStringLiteral("amount")).toDouble(), 1.0) << "not keystroke by keystroke";
    emit field.editingFinished();
    EXPECT_DOUBLE_EQ(record->values.value(QStringLiteral("amount")).toDouble(), 2000.25);

    field.setText(QStringLiteral("3"));
    emit field.editingFinished();
    EXPECT_EQ(field.text(), QStringLiteral("3.00")) << "shown again as the formatter writes it";
}

TEST(Binding, InvalidInputIsRefusedAndTheFieldShowsTheModelAgain)
{
    struct Case {
        QString typed;
        const char* why;
    };
    // The two inputs fail at different stages: "twelve" never becomes a number, while "-5.00" is
    // read as -5 and only then refused by the record.
    const QList<Case> cases{
        {QStringLiteral("twelve"), "the formatter cannot read it"},
        {QStringLiteral("-5.00"), "the object's validation refuses it"},
    };
    for (const Case& test : cases) {
        auto record = std::make_shared<MacOSSupportTest::Record>();
        record->values.insert(QStringLiteral("amount"), 42.0);
        QLineEdit field;
        ORVMBinding* binding = ORVMBinding::bind(&field, "text", record, QStringLiteral("amount"),
                                                 ORVMBindingOptions::withFormatter(BindingTestsAmountFormatter()));
        ASSERT_TRUE(binding);
        // Installed after binding and made anew for each case, so the count covers this one
        // commit.
        BindingTestsBeeps beeps;
        field.setText(test.typed);
        orv::Error error;
        // Calling commit() directly gives the test the result and the error, which the
        // editingFinished signal could not hand back.
        EXPECT_FALSE(binding->commit(&error)) << test.why;
        EXPECT_FALSE(error.isNull()) << test.why;
        EXPECT_TRUE(binding->lastError().has_value()) << test.why;
        EXPECT_DOUBLE_EQ(record->values.value(QStringLiteral("amount")).toDouble(), 42.0) << test.why;
        EXPECT_EQ(field.text(), QStringLiteral("42.00")) << test.why;
        EXPECT_EQ(beeps.count, 1) << test.why;
    }
}

TEST(Binding, APropertyWithANotifySignalWritesBackAtOnceThroughATransformer)
{
    auto record = std::make_shared<MacOSSupportTest::Record>();
    record->values.insert(QStringLiteral("hidden"), false);
    QCheckBox box;
    // The model's false shows as a checked box, and unchecking it stores true. No editingFinished
    // is needed, because a check box signals each toggle.
    ORVMBinding* binding = ORVMBinding::bind(
        &box, "checked", record, QStringLiteral("hidden"),
        ORVMBindingOptions::withTransformer(ORVCLayoutValueTransformer::transformerNamed(QStringLiteral("NSNegateBoolean"))));
    ASSERT_TRUE(binding);
    EXPECT_TRUE(box.isChecked()) << "shown negated";
    box.setChecked(false);
    EXPECT_TRUE(record->values.value(QStringLiteral("hidden")).toBool()) << "written back negated";
}

TEST(Binding, BindingsEndWithTheirWidgetAndDoNotKeepTheObjectAlive)
{
    auto record = std::make_shared<MacOSSupportTest::Record>();
    record->values.insert(QStringLiteral("name"), QStringLiteral("Rent"));
    // Watches the record without owning it, so the test can see whether the binding does.
    std::weak_ptr<MacOSSupportTest::Record> weak = record;
    {
        QLineEdit field;
        ASSERT_TRUE(ORVMBinding::bind(&field, "text", record, QStringLiteral("name")));
        EXPECT_EQ(field.text(), QStringLiteral("Rent"));
        EXPECT_FALSE(ORVMBinding::bind(&field, "noSuchProperty", record, QStringLiteral("name")));
    }
    ASSERT_TRUE(record->setValueForKeyPath(QStringLiteral("Food"), QStringLiteral("name"))) << "no notice reaches a gone widget";

    auto field = std::make_unique<QLineEdit>();
    ASSERT_TRUE(ORVMBinding::bind(field.get(), "text", record, QStringLiteral("name")));
    // Drops the test's only strong reference. Had the binding kept one, the weak pointer would not
    // expire.
    record.reset();
    EXPECT_TRUE(weak.expired());
    field->setText(QStringLiteral("Travel"));
    emit field->editingFinished(); // the object is gone: nothing to write, nothing to crash
    // Unbinding must still work when the object has gone before its widget.
    ORVMBinding::unbind(field.get(), "text");
    EXPECT_FALSE(ORVMBinding::bindingFor(field.get(), "text"));
}
