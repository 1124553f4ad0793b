/*
 * Drives a text field primitive with simulated keystrokes inside a shown root view and checks what
 * reaches the widget, the bound record and the owner. A scene ties one field to one key of a
 * record; a test configures the field, calls show() to lay it out, then types into the widget it
 * gets back. Typed text travels from the widget through the field's formatter into the record, and
 * changes in the record travel back. Two further tests need no scene: one measures bare fields,
 * the other reads them from layout markup.
 */
#include "MacOSSupport/Controls/ORVMLayoutTextFieldPrimitive.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Xml/ORVMLayoutElements.h"
#include "lib/MacOSSupport/Support/MacOSSupportTestSupport.h"

#include "Layout/Containers/ORVCLayoutStackPrimitive.h"
#include "Layout/Xml/ORVCLayoutXMLBuilder.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Whole numbers only; anything else is refused.
class TextFieldTestsIntegerFormatter : public ORVCLayoutFormatter {
public:
    // A variant that holds no number converts to 0, so it would be written as "0" here.
    QString stringForObjectValue(const QVariant& value) const override { return QString::number(value.toLongLong()); }
    // The whole text has to read as one decimal number: "-7" gives -7, while "12x" and the empty
    // text are refused. Since an empty text fails here, a cleared field that may end its editing
    // cannot owe that to this formatter.
    bool getObjectValue(QVariant* value, const QString& text, orv::Error*) const override
    {
        bool ok = false;
        const qlonglong number = text.toLongLong(&ok);
        // Leaving before the assignment keeps the caller's variant as it was; the error argument
        // is not filled in either.
        if (!ok)
            return false;
        *value = number;
        return true;
    }
};

// The view is declared first and therefore destroyed last, after the scene has let go of its
// references to the field and the record.
struct TextFieldTestsScene {
    ORVMLayoutRootView view;
    std::shared_ptr<MacOSSupportTest::Record> record = std::make_shared<MacOSSupportTest::Record>();
    std::shared_ptr<ORVMLayoutTextFieldPrimitive> field = std::make_shared<ORVMLayoutTextFieldPrimitive>();

    // The key becomes a path below the represented object, so "count" binds the field's value to
    // "representedObject.count". Pass false for fields that hold plain text.
    explicit TextFieldTestsScene(const QString& key, bool withFormatter = true)
    {
        if (withFormatter)
            field->setFormatter(std::make_shared<TextFieldTestsIntegerFormatter>());
        field->bindLayoutProperty(QStringLiteral("value"), QStringLiteral("representedObject.") + key);
        field->setRepresentedObject(orv::variantFromObject(record));
    }
    // Puts the scene's field first in a stack, followed by the others, and returns the field's
    // widget. The pointer is not the caller's to delete, and the tests check it for null before
    // they type.
    ORVMLayoutTextField* show(const QList<ORVCLayoutPrimitivePtr>& others = {})
    {
        auto stack = std::make_shared<ORVCLayoutStackPrimitive>();
        stack->setPrimitives(QList<ORVCLayoutPrimitivePtr>{field} + others);
        view.setBackgroundColor(QColor(Qt::white));
        view.setPrimitiveEdgeInsets(QMarginsF(8, 8, 8, 8));
        view.setRootPrimitive(stack);
        view.resize(240, 200);
        view.show();
        // The layout is run here and not left to the event loop, because the next line already
        // asks for the widget.
        view.updatePrimitiveLayoutIfNeeded();
        return field->textField();
    }
};

// An owner that writes down what it hears of its fields, with the text shown at the time.
class TextFieldTestsOwner : public orv::KeyValueCoding, public ORVMLayoutTextFieldOwner {
public:
    QString className() const override { return QStringLiteral("TextFieldTestsOwner"); }
    void controlTextDidBeginEditing(ORVMLayoutTextFieldPrimitive* field, ORVMLayoutTextField* widget) override
    {
        note(QStringLiteral("begin"), field, widget);
    }
    void controlTextDidChange(ORVMLayoutTextFieldPrimitive* field, ORVMLayoutTextField* widget) override
    {
        note(QStringLiteral("change"), field, widget);
    }
    void controlTextDidEndEditing(ORVMLayoutTextFieldPrimitive* field, ORVMLayoutTextField* widget) override
    {
        note(QStringLiteral("end"), field, widget);
    }
    // One entry per call in the order heard, as event, field identifier and text, for example
    // "change count 12".
    QStringList heard;

private:
    // A missing widget is written as "-", which keeps it apart from a widget whose text is empty.
    void note(const QString& what, ORVMLayoutTextFieldPrimitive* field, ORVMLayoutTextField* widget)
    {
        heard.append(what + QLatin1Char(' ') + field->identifier() + QLatin1Char(' ') + (widget ? widget->text() : QStringLiteral("-")));
    }
};

} // namespace

// Follows one field through an accepted Return, a refused Return and a loss of focus, comparing
// the complete list of notifications each time so that an extra one fails as well.
TEST(TextFieldPrimitive, TheOwnerHearsEditingBeginChangeAndEndButNotARefusedEnd)
{
    TextFieldTestsScene scene(QStringLiteral("count"));
    scene.field->setIdentifier(QStringLiteral("count"));
    auto other = std::make_shared<ORVMLayoutTextFieldPrimitive>();
    other->setIdentifier(QStringLiteral("memo"));
    auto owner = std::make_shared<TextFieldTestsOwner>();
    scene.view.setPrimitiveOwner(owner);
    ORVMLayoutTextField* widget = scene.show({other});
    ASSERT_TRUE(widget && other->textField());
    // A widget has the keyboard focus only while its window is active, so the window is activated
    // and waited for before setFocus() is checked.
    QApplication::setActiveWindow(&scene.view);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&scene.view));
    widget->setFocus();
    ASSERT_TRUE(widget->hasFocus());

    QTest::keyClicks(widget, QStringLiteral("12"));
    QTest::keyClick(widget, Qt::Key_Return);
    // Begin comes with the first change and not with the focus: its text is already "1". The
    // second key adds a change but no second begin.
    EXPECT_EQ(owner->heard,
              (QStringList{QStringLiteral("begin count 1"), QStringLiteral("change count 1"), QStringLiteral("change count 12"),
                           QStringLiteral("end count 12")}));
    EXPECT_EQ(scene.record->values.value(QStringLiteral("count")).toLongLong(), 12);

    // The accepted Return left "12" in the field with the focus still there, so the next key
    // appends to it and starts a new round of editing.
    owner->heard.clear();
    QTest::keyClick(widget, Qt::Key_X);
    QTest::keyClick(widget, Qt::Key_Return); // refused: the text does not read as a number
    EXPECT_TRUE(widget->hasFocus());
    QTest::keyClick(widget, Qt::Key_Backspace);
    EXPECT_EQ(owner->heard,
              (QStringList{QStringLiteral("begin count 12x"), QStringLiteral("change count 12x"), QStringLiteral("change count 12")}))
        << "a refused end is no end, and the editing goes on";

    // The text is back to "12", which parses, so this time nothing keeps the editing from ending.
    owner->heard.clear();
    other->textField()->setFocus();
    // The list holds a single entry, so giving the focus to the memo field does not count as
    // beginning to edit it.
    EXPECT_EQ(owner->heard, QStringList{QStringLiteral("end count 12")}) << "losing the focus ends the editing";
    QTest::keyClicks(other->textField(), QStringLiteral("a"));
    // The list was not cleared, so mid(1) skips the "end count 12" that is still at its head.
    EXPECT_EQ(owner->heard.mid(1), (QStringList{QStringLiteral("begin memo a"), QStringLiteral("change memo a")}));
}

TEST(TextFieldPrimitive, TypedTextFlowsThroughTheFormatterAndBadTextCannotEndEditing)
{
    struct TextFieldTestsStep {
        const char* typed; // the whole text after the keystrokes
        QVariant modelAfterTyping; // invalid: absent
        // Whether Return is accepted with this text; textShouldEndEditing() is expected to give
        // the same answer.
        bool returnEnds;
    };
    // The steps run on one field and one record. In the second, "1" and "12" are stored on the way
    // and the "x" is refused, which leaves 12. In the last, "-" alone does not parse and "-7"
    // does.
    const TextFieldTestsStep steps[] = {
        {"12", 12, true},
        {"12x", 12, false}, // the last good value stays while typing
        {"", QVariant(), true}, // cleared: no value
        {"-7", -7, true},
    };
    TextFieldTestsScene scene(QStringLiteral("count"));
    ORVMLayoutTextField* widget = scene.show();
    ASSERT_TRUE(widget);
    for (const TextFieldTestsStep& step : steps) {
        SCOPED_TRACE(step.typed);
        // Selecting everything makes the first key replace the text of the step before. An empty
        // step has no key to send, so Backspace deletes the selection instead.
        widget->selectAll();
        if (*step.typed)
            QTest::keyClicks(widget, QString::fromLatin1(step.typed));
        else
            QTest::keyClick(widget, Qt::Key_Backspace);
        EXPECT_EQ(widget->text(), QString::fromLatin1(step.typed)) << "typing is never rewritten";
        const QVariant model = scene.record->values.value(QStringLiteral("count"));
        // A missing key gives an invalid variant and a cleared one may be stored as null; both
        // count as no value.
        EXPECT_EQ(model.isValid() && !model.isNull(), step.modelAfterTyping.isValid());
        if (step.modelAfterTyping.isValid()) {
            EXPECT_EQ(model.toLongLong(), step.modelAfterTyping.toLongLong());
        }
        EXPECT_EQ(scene.field->textShouldEndEditing(widget->text()), step.returnEnds);
        int finished = 0;
        // The lambda refers to this step's counter, so the connection has to be cut before the
        // step ends; otherwise the next Return would write to a variable that is gone.
        const QMetaObject::Connection counting = QObject::connect(widget, &QLineEdit::returnPressed, [&] { ++finished; });
        QTest::keyClick(widget, Qt::Key_Return);
        QObject::disconnect(counting);
        EXPECT_EQ(finished, step.returnEnds ? 1 : 0) << "a refused Return never reaches the field";
    }
}

// "-3" passes the formatter, so the refusal tested here is that of the record, a second hurdle
// after parsing.
TEST(TextFieldPrimitive, AValueTheModelRefusesKeepsTheFieldEditing)
{
    TextFieldTestsScene scene(QStringLiteral("amount"));
    // The value is put straight into the record's storage, before the field is shown.
    scene.record->values.insert(QStringLiteral("amount"), 5);
    ORVMLayoutTextField* widget = scene.show();
    ASSERT_TRUE(widget);
    // Asking whether the editing may end also stores the value when the answer is yes: 5 survives
    // the refused "-3", and "8" replaces it without a key being typed.
    EXPECT_FALSE(scene.field->textShouldEndEditing(QStringLiteral("-3"))) << "the model's validation refuses negatives";
    EXPECT_EQ(scene.record->values.value(QStringLiteral("amount")).toLongLong(), 5);
    EXPECT_TRUE(scene.field->textShouldEndEditing(QStringLiteral("8")));
    EXPECT_EQ(scene.record->values.value(QStringLiteral("amount")).toLongLong(), 8);
}

// Runs without a formatter, so strings pass between record and field as they are.
TEST(TextFieldPrimitive, TheModelReachesTheFieldAndEndOnlyUpdatesWaitForTheEnd)
{
    TextFieldTestsScene scene(QStringLiteral("memo"), false);
    scene.field->updatesContinuously = false;
    scene.record->values.insert(QStringLiteral("memo"), QStringLiteral("Rent"));
    ORVMLayoutTextField* widget = scene.show();
    ASSERT_TRUE(widget);
    EXPECT_EQ(widget->text(), QStringLiteral("Rent")) << "the bound value is shown";
    // This change goes through the record's key-value coding, unlike the direct insert above, and
    // the shown field has to pick it up with no new layout.
    ASSERT_TRUE(scene.record->setValueForKeyPath(QStringLiteral("Rent for May"), QStringLiteral("memo")));
    EXPECT_EQ(widget->text(), QStringLiteral("Rent for May")) << "and follows the model";

    widget->selectAll();
    QTest::keyClicks(widget, QStringLiteral("Power"));
    EXPECT_EQ(scene.record->values.value(QStringLiteral("memo")).toString(), QStringLiteral("Rent for May")) << "not while typing";
    QTest::keyClick(widget, Qt::Key_Return);
    EXPECT_EQ(scene.record->values.value(QStringLiteral("memo")).toString(), QStringLiteral("Power")) << "when editing ends";

    // An invalid variant stands for nil. It must neither be refused by the setter nor leave the
    // field editable.
    ASSERT_TRUE(scene.field->setValueForKey(QVariant(), QStringLiteral("editable")));
    EXPECT_TRUE(widget->isReadOnly()) << "nil editable is read-only";
    EXPECT_FALSE(scene.field->wantsFirstResponder());
    // The number 42 has no formatter to turn it into text, so the field shows nothing rather than
    // "42".
    scene.field->setValue(42);
    scene.field->setFormatter(nullptr);
    EXPECT_EQ(widget->text(), QString()) << "a value that is no string shows empty without a formatter";
}

TEST(TextFieldPrimitive, ASecureFieldMasksItsTextAndGivesNoAccessibilityValue)
{
    TextFieldTestsScene scene(QStringLiteral("password"), false);
    // The flag is set before show(), so the widget is already masked when the first key arrives.
    scene.field->secureTextEntry = true;
    ORVMLayoutTextField* widget = scene.show();
    ASSERT_TRUE(widget);
    EXPECT_EQ(widget->echoMode(), QLineEdit::Password);
    QTest::keyClicks(widget, QStringLiteral("hunter2"));
    // The typed text is reachable through secureText() alone among the accessors checked here;
    // value() and accessibilityValue() stay empty.
    EXPECT_EQ(scene.field->secureText(), QStringLiteral("hunter2"));
    EXPECT_FALSE(scene.field->value().isValid()) << "a password is no value";
    EXPECT_EQ(scene.field->accessibilityValue(), QString());
    // displayText() is what the line edit draws, with the mask characters in place of the letters.
    EXPECT_NE(widget->displayText(), QStringLiteral("hunter2"));
}

TEST(TextFieldPrimitive, TheWidthComesFromTheCharacterCountAndTheBaselineFromTheFont)
{
    const QFont font = QApplication::font();
    // The size for no characters is what the square border and its padding take by themselves.
    const QSizeF empty = ORVMLayoutTextFieldPrimitive::textFieldSizeForCharacterCount(0, font, ORVMLayoutTextFieldPrimitive::Square);
    const double tenEms = QFontMetricsF(font).horizontalAdvance(QStringLiteral("MMMMMMMMMM"));
    struct TextFieldTestsSize {
        quint64 length;
        double offeredWidth;
        double width;
    };
    // Ten characters take ten widths of "M" plus the border if there is room, and are cut to the
    // offer of 50 if not. A length of 0 asks for no width of its own and takes the whole offer.
    // The middle row needs a font in which ten characters want more than 50.
    const TextFieldTestsSize cases[] = {
        {10, 1000, empty.width() + tenEms},
        {10, 50, 50},
        {0, 300, 300},
    };
    // The exact width is compared for the square border, since the empty size was taken with that
    // one; the other borders are held to the offered width and the common baseline.
    for (const int border : {0, 1, 2}) {
        for (const TextFieldTestsSize& size : cases) {
            ORVMLayoutTextFieldPrimitive field;
            field.setBorderStyle(border);
            field.setLength(size.length);
            ORVCLayoutSizeMetrics metrics;
            field.calculateContentSizeMetrics(metrics, QSizeF(size.offeredWidth, 1000));
            if (border == ORVMLayoutTextFieldPrimitive::Square) {
                EXPECT_DOUBLE_EQ(metrics.size.width(), size.width);
            }
            EXPECT_LE(metrics.size.width(), size.offeredWidth);
            EXPECT_DOUBLE_EQ(metrics.topBaseline, 5.0 + QFontMetricsF(font).ascent()) << "whatever the border";
        }
    }
}

TEST(TextFieldPrimitive, ALayoutFileSetsTheFieldsAttributes)
{
    // The Mac elements are set up before the reader meets a textfield tag.
    ORVMLayoutElements::initializeMacLayout();
    ORVCLayoutXMLBuilder reader;
    orv::Error error;
    // The result maps each id to its object, and the error is filled for the message below if
    // parsing fails.
    const std::optional<QHash<QString, QVariant>> keyed = reader.parseData(R"(<layout>
        <stack>
          <textfield id="payee" placeholder="Payee" length="12" border="rounded" textAlignment="right">  Grocer </textfield>
          <textfield id="odd" border="wavy" updatesContinuously="NO" editable="NO" secure="YES"/>
        </stack>
      </layout>)",
                                                                           QStringLiteral("fields.layout"), &error);
    ASSERT_TRUE(keyed.has_value()) << qPrintable(error.localizedDescription());
    // An object of another type comes back as null, which the assertion on both fields catches
    // before they are used.
    const auto get = [&](const QString& id) {
        return std::dynamic_pointer_cast<ORVMLayoutTextFieldPrimitive>(orv::objectFromVariant(keyed->value(id)));
    };
    const auto payee = get(QStringLiteral("payee"));
    const auto odd = get(QStringLiteral("odd"));
    ASSERT_TRUE(payee && odd);
    EXPECT_EQ(payee->placeholder(), QStringLiteral("Payee"));
    EXPECT_EQ(payee->length(), 12u);
    EXPECT_EQ(payee->borderStyle(), ORVMLayoutTextFieldPrimitive::Rounded);
    EXPECT_EQ(payee->textAlignment(), Qt::AlignRight);
    EXPECT_EQ(payee->value().toString(), QStringLiteral("Grocer")) << "the trimmed text is the value";
    // The markup for payee does not mention this attribute, so the default is what is seen here.
    EXPECT_TRUE(payee->updatesContinuously);
    EXPECT_EQ(odd->borderStyle(), ORVMLayoutTextFieldPrimitive::Square) << "an unknown border keeps the square bezel";
    EXPECT_FALSE(odd->value().isValid());
    EXPECT_FALSE(odd->updatesContinuously);
    EXPECT_FALSE(odd->isEditable());
    EXPECT_TRUE(odd->secureTextEntry);
}

// Brings ordinary, disabled, refused and secure fields into one picture and checks the states that
// can be read back.
TEST(TextFieldPrimitive, FieldsAreDrawnInTheirStates)
{
    TextFieldTestsScene scene(QStringLiteral("amount"));
    scene.field->setPlaceholder(QStringLiteral("Amount"));
    auto disabled = std::make_shared<ORVMLayoutTextFieldPrimitive>();
    disabled->setValue(QStringLiteral("Disabled"));
    disabled->setEnabled(false);
    auto refused = std::make_shared<ORVMLayoutTextFieldPrimitive>();
    refused->setFormatter(std::make_shared<TextFieldTestsIntegerFormatter>());
    auto secure = std::make_shared<ORVMLayoutTextFieldPrimitive>();
    secure->secureTextEntry = true;
    secure->setSecureText(QStringLiteral("secret"));
    ORVMLayoutTextField* widget = scene.show({disabled, refused, secure});
    ASSERT_TRUE(widget && refused->textField() && disabled->textField());
    EXPECT_FALSE(disabled->textField()->isEnabled());
    // The keys are sent directly to the widget, so no active window is needed. "12" parses, "12 "
    // still does because surrounding blanks are ignored, and "12 a" does not, which leaves the
    // value at 12.
    QTest::keyClicks(refused->textField(), QStringLiteral("12 apples"));
    QTest::keyClick(refused->textField(), Qt::Key_Return);
    EXPECT_EQ(refused->value().toLongLong(), 12) << "the value stays at the last text that parsed";
    EXPECT_EQ(refused->textField()->text(), QStringLiteral("12 apples")) << "and stays for the user to mend";
    // The picture is taken after the refused Return so that it shows that state. What is checked
    // is that it could be written, not how it looks.
    EXPECT_TRUE(MacOSSupportTest::writeScreenshot(&scene.view, QStringLiteral("textfield-states.png")));
}
