/*
 * Types a password into a secure text field and then looks for it in places where it must not turn
 * up: the bound record, the log, the accessibility interface, the description and a copy of the
 * primitive. The scene puts one secure field into a shown root view, with a record as represented
 * object and an owner whose "signIn:" action reads secureText(). Return in the field sends that
 * action, which is how the password reaches the owner. The log capture swaps the process-wide Qt
 * message handler, so it is created before the scene whose messages it should see.
 */
#include "MacOSSupport/Actions/ORVMResponder.h"
#include "MacOSSupport/Controls/ORVMLayoutTextFieldPrimitive.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Xml/ORVMLayoutElements.h"
#include "lib/MacOSSupport/Support/MacOSSupportTestSupport.h"

#include "Layout/Containers/ORVCLayoutStackPrimitive.h"
#include "Layout/Xml/ORVCLayoutXMLBuilder.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString PasswordFieldTestsSecret = QStringLiteral("s3cret-Pass");

// Every message logged while it lives, whatever its category.
struct PasswordFieldTestsLogCapture {
    // A Qt message handler is a plain function pointer and carries no instance, so the list has to
    // be static. Captures share it, which means two that overlap would mix their messages.
    static QStringList& messages()
    {
        static QStringList all;
        return all;
    }
    // Messages are stored and not passed on to the previous handler, so nothing logged during a
    // capture is printed by it.
    static void handler(QtMsgType, const QMessageLogContext&, const QString& message) { messages().append(message); }
    // Put back by the destructor. Nested captures therefore have to end in the reverse order of
    // their creation.
    QtMessageHandler previous;
    PasswordFieldTestsLogCapture() : previous(qInstallMessageHandler(&PasswordFieldTestsLogCapture::handler)) { messages().clear(); }
    ~PasswordFieldTestsLogCapture() { qInstallMessageHandler(previous); }
};

// An owner that reads the password only when the field's action reaches it.
class PasswordFieldTestsOwner : public orv::KeyValueCoding, public ORVMResponder {
public:
    QString className() const override { return QStringLiteral("PasswordFieldTestsOwner"); }
    PasswordFieldTestsOwner()
    {
        // The sender arrives as a plain QObject; the cast finds the widget, and the widget leads
        // back to its primitive. A failing ASSERT_TRUE leaves just this lambda, so the test goes
        // on with readPasswords lacking the entry.
        addAction(QStringLiteral("signIn:"), [this](QObject* sender) {
            auto* widget = dynamic_cast<ORVMLayoutTextField*>(sender);
            ASSERT_TRUE(widget && widget->textFieldPrimitive);
            readPasswords.append(widget->textFieldPrimitive->secureText());
        });
    }
    // Gets one entry per delivered action, so comparing it with a one-element list also shows that
    // the action was sent exactly once.
    QStringList readPasswords;
};

// The view is declared first and so destroyed last, after the scene has dropped its own references
// to the field, the owner and the record.
struct PasswordFieldTestsScene {
    ORVMLayoutRootView view;
    std::shared_ptr<MacOSSupportTest::Record> record = std::make_shared<MacOSSupportTest::Record>();
    std::shared_ptr<PasswordFieldTestsOwner> owner = std::make_shared<PasswordFieldTestsOwner>();
    std::shared_ptr<ORVMLayoutTextFieldPrimitive> field = std::make_shared<ORVMLayoutTextFieldPrimitive>();

    PasswordFieldTestsScene()
    {
        // Set before the field is handed to the view, so it is secure from its first layout on.
        field->secureTextEntry = true;
        field->setIdentifier(QStringLiteral("password"));
        field->returnAction = QStringLiteral("signIn:");
        auto stack = std::make_shared<ORVCLayoutStackPrimitive>();
        stack->setPrimitives({field});
        stack->setRepresentedObject(orv::variantFromObject(record));
        view.setRootPrimitive(stack);
        view.setPrimitiveOwner(owner);
        view.resize(240, 80);
        view.show();
        // Lays out now instead of waiting for the event loop, because the tests ask for the
        // field's widget right after building the scene.
        view.updatePrimitiveLayoutIfNeeded();
    }
};

} // namespace

TEST(PasswordField, ALayoutFileThatBindsASecureFieldsValueFailsNamingTheField)
{
    ORVMLayoutElements::initializeMacLayout();
    struct PasswordFieldTestsFile {
        const char* xml;
        bool reads;
    };
    // The rows separate the two conditions: binding the value of a field with secure="NO" is read,
    // and so is a secure field that binds "enabled". The read fails where a secure field binds
    // "value".
    const PasswordFieldTestsFile files[] = {
        {R"(<layout><textfield id="pin" secure="YES"><bind field="value" keypath="representedObject.pin"/></textfield></layout>)", false},
        {R"(<layout><textfield id="pin" secure="NO"><bind field="value" keypath="representedObject.pin"/></textfield></layout>)", true},
        {R"(<layout><textfield id="pin" secure="YES"><bind field="enabled" keypath="representedObject.canType"/></textfield></layout>)",
         true},
    };
    for (const PasswordFieldTestsFile& file : files) {
        SCOPED_TRACE(file.xml);
        ORVCLayoutXMLBuilder reader;
        orv::Error error;
        const auto keyed = reader.parseData(file.xml, QStringLiteral("signin.layout"), &error);
        EXPECT_EQ(error.isNull(), file.reads) << qPrintable(error.localizedDescription());
        EXPECT_EQ(keyed.has_value() && keyed->contains(QStringLiteral("pin")), file.reads) << "the read stops at the field";
        if (!file.reads) {
            EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("\"pin\""))) << qPrintable(error.localizedDescription());
            EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("secure")));
        }
    }
}

TEST(PasswordField, TheTextNeverReachesTheModelEvenThroughABindingMadeInCode)
{
    PasswordFieldTestsScene scene;
    // A binding made in code does not pass through the layout file reader and its error, so here
    // the primitive itself has to keep the value apart from the model.
    scene.field->bindLayoutProperty(QStringLiteral("value"), QStringLiteral("representedObject.password"));
    ORVMLayoutTextField* widget = scene.field->textField();
    ASSERT_TRUE(widget);
    // Changes the bound key after the binding exists, which would push the text into an ordinary
    // field.
    ASSERT_TRUE(scene.record->setValueForKeyPath(QStringLiteral("from-the-model"), QStringLiteral("password")));
    EXPECT_EQ(widget->text(), QString()) << "no model text is shown in a password field";
    widget->setFocus();
    QTest::keyClicks(widget, PasswordFieldTestsSecret);
    // Return both ends the editing and sends returnAction, so one key covers the write-back and
    // the owner's read.
    QTest::keyClick(widget, Qt::Key_Return);
    EXPECT_EQ(scene.record->values.value(QStringLiteral("password")).toString(), QStringLiteral("from-the-model"))
        << "typing and ending editing write nothing back";
    EXPECT_FALSE(scene.field->valueForKey(QStringLiteral("value")).isValid());
    EXPECT_EQ(scene.owner->readPasswords, QStringList{PasswordFieldTestsSecret}) << "the owner reads it when it acts";
}

TEST(PasswordField, TheTextIsAbsentFromLogsDescriptionsAndAccessibility)
{
    PasswordFieldTestsLogCapture capture;
    PasswordFieldTestsScene scene;
    ORVMLayoutTextField* widget = scene.field->textField();
    ASSERT_TRUE(widget);
    widget->setFocus();
    QTest::keyClicks(widget, PasswordFieldTestsSecret);
    QTest::keyClick(widget, Qt::Key_Return);
    // Guards the checks below: had the typing not arrived, looking for the secret would find
    // nothing and prove nothing.
    ASSERT_EQ(scene.field->secureText(), PasswordFieldTestsSecret);

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    ASSERT_TRUE(accessible);
    EXPECT_FALSE(accessible->text(QAccessible::Value).contains(PasswordFieldTestsSecret));
    EXPECT_FALSE(accessible->text(QAccessible::Name).contains(PasswordFieldTestsSecret));
    if (QAccessibleTextInterface* text = accessible->textInterface()) {
        EXPECT_FALSE(text->text(0, text->characterCount()).contains(PasswordFieldTestsSecret));
    }
    EXPECT_EQ(scene.field->accessibilityValue(), QString());
    EXPECT_FALSE(scene.field->description().contains(PasswordFieldTestsSecret));
    EXPECT_FALSE(scene.field->stringValue().has_value());

    // A copy of the primitive (templates, rows) starts without the password.
    const auto copy = std::dynamic_pointer_cast<ORVMLayoutTextFieldPrimitive>(scene.field->copy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->secureText(), QString());
    // Comes last so that messages logged by the accessibility, description and copy calls above
    // are searched too.
    for (const QString& message : PasswordFieldTestsLogCapture::messages())
        EXPECT_FALSE(message.contains(PasswordFieldTestsSecret)) << qPrintable(message);
}

TEST(PasswordField, TheOwnerCanClearTheFieldAndPlainFieldsHoldNoPassword)
{
    PasswordFieldTestsScene scene;
    ORVMLayoutTextField* widget = scene.field->textField();
    ASSERT_TRUE(widget);
    QTest::keyClicks(widget, PasswordFieldTestsSecret);
    scene.field->setSecureText(QString());
    EXPECT_EQ(widget->text(), QString()) << "the owner can clear the field";
    EXPECT_EQ(scene.field->secureText(), QString());
    // Has neither a view nor secureTextEntry set, so the password given to it is dropped by the
    // primitive, not by a widget.
    ORVMLayoutTextFieldPrimitive plain;
    plain.setSecureText(PasswordFieldTestsSecret);
    EXPECT_EQ(plain.secureText(), QString()) << "only secure fields hold a password";
}
