// The hooks field controllers use: a delegate that keeps every completion unhighlighted, the
// token field's should-add step and key commands offered to its delegate, and the end of editing.
#include "MacOSSupport/Controls/ORVMAutoCompleteTokenField.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Entries starting with the text; proposes `proposal` as the index to preselect.
class FieldHookTestsTextDelegate : public ORVMAutoCompleteDelegate {
public:
    QStringList completions(ORVMAutoCompleteTextField*, const QString& partial, qsizetype* selectedIndex) override
    {
        *selectedIndex = proposal;
        // The result keeps the order of the entries, so a row in the list is an index into the
        // matches, not into the entries.
        QStringList matching;
        for (const QString& entry : entries) {
            if (entry.startsWith(partial, Qt::CaseInsensitive))
                matching.append(entry);
        }
        return matching;
    }
    // All three entries start with "ca", so for that text the rows are Cash 0, Car 1 and Cable TV
    // 2. The expected rows in the tests depend on this order.
    QStringList entries{QStringLiteral("Cash"), QStringLiteral("Car"), QStringLiteral("Cable TV")};
    qsizetype proposal = -1;
};

// Plain strings as tokens; "skip" is dropped by the should-add step and "pair" becomes two tokens.
class FieldHookTestsTokenDelegate : public ORVMTokenFieldDelegate {
public:
    QStringList completions(ORVMTokenField*, const QString& substring, qsizetype, qsizetype* selectedIndex) override
    {
        *selectedIndex = proposal;
        QStringList matching;
        for (const QString& entry : entries) {
            if (entry.startsWith(substring, Qt::CaseInsensitive))
                matching.append(entry);
        }
        return matching;
    }
    QVariantList shouldAddObjects(ORVMTokenField*, const QVariantList& objects, qsizetype tokenIndex) override
    {
        // The call is recorded before anything is filtered, so a test sees what the field offered
        // even when the answer is empty.
        added.append({objects, tokenIndex});
        QVariantList result;
        for (const QVariant& object : objects) {
            if (object.toString() == QStringLiteral("pair"))
                result << QStringLiteral("one") << QStringLiteral("two");
            else if (object.toString() != QStringLiteral("skip"))
                result << object;
        }
        return result;
    }
    bool handleKeyCommand(ORVMTokenField*, QKeyEvent* event) override
    {
        // The key is noted whether or not it is taken. Only the key code is kept, so modifiers are
        // lost.
        keys.append(event->key());
        return takeKeys;
    }
    QStringList entries{QStringLiteral("Cash"), QStringLiteral("Car"), QStringLiteral("Cable TV")};
    qsizetype proposal = -1;
    QList<std::pair<QVariantList, qsizetype>> added;
    QList<int> keys;
    // The answer given for each key: true means the delegate has dealt with it, false leaves it to
    // the field.
    bool takeKeys = false;
};

// A shown, active window with the field under test and a second widget that can take the focus
// away from it.
template <class Field>
struct FieldHookTestsScene {
    QWidget window;
    // Both widgets start without a parent. Adding them to the window's layout makes the window
    // their owner, so they go when the scene does.
    Field* field = new Field;
    QLineEdit* other = new QLineEdit;

    FieldHookTestsScene()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(other);
        window.resize(260, 90);
        window.show();
        // A widget reports focus only in the active window, so the window is activated before the
        // field is focused.
        QApplication::setActiveWindow(&window);
        field->setFocus();
    }
};

} // namespace

TEST(FieldControllerHooks, ADelegateMayKeepEveryEntryUnhighlighted)
{
    struct FieldHookTestsProposal {
        qsizetype proposal;
        int expectedRow;
    };
    // -1 leaves the choice to the field (the shortest entry starting with "ca": "Car").
    const FieldHookTestsProposal cases[] = {{-1, 1}, {2, 2}, {ORVMAutoComplete::noPreselection, -1}};
    // Both field classes go through the same three proposals, each in a new scene so that no text
    // or open list carries over.
    for (const auto& one : cases) {
        FieldHookTestsScene<ORVMAutoCompleteTextField> text;
        FieldHookTestsTextDelegate textDelegate;
        textDelegate.proposal = one.proposal;
        text.field->delegate = &textDelegate;
        QTest::keyClicks(text.field, QStringLiteral("ca"));
        ASSERT_TRUE(text.field->isCompletionListVisible());
        EXPECT_EQ(text.field->completionRow(), one.expectedRow) << one.proposal;
        // With no row highlighted the text must stay exactly as typed. A completion in place would
        // have made it longer than "ca".
        if (one.expectedRow < 0) {
            EXPECT_EQ(text.field->text(), QStringLiteral("ca")) << "nothing is completed in place";
        }

        FieldHookTestsScene<ORVMAutoCompleteTokenField> tokens;
        FieldHookTestsTokenDelegate tokenDelegate;
        tokenDelegate.proposal = one.proposal;
        tokens.field->delegate = &tokenDelegate;
        QTest::keyClicks(tokens.field, QStringLiteral("ca"));
        ASSERT_TRUE(tokens.field->isCompletionListVisible());
        EXPECT_EQ(tokens.field->completionRow(), one.expectedRow) << one.proposal;
    }
}

TEST(FieldControllerHooks, TheShouldAddStepDecidesWhichTokensAreMade)
{
    FieldHookTestsScene<ORVMAutoCompleteTokenField> scene;
    FieldHookTestsTokenDelegate delegate;
    scene.field->delegate = &delegate;
    scene.field->setObjectValue({QStringLiteral("first")});
    scene.field->setFocus();
    // The caret has to stand behind the "first" token, otherwise the index passed to the
    // should-add step would not be 1.
    scene.field->moveCursor(QTextCursor::End);

    // The comma ends the typed text and sends "skip" to the should-add step, which answers with an
    // empty list.
    QTest::keyClicks(scene.field, QStringLiteral("skip,"));
    EXPECT_EQ(scene.field->describedText(), QStringLiteral("[first]")) << "nothing to add: the typed text goes";
    // One call in total also shows that setting the value beforehand did not go through the
    // should-add step.
    ASSERT_EQ(delegate.added.size(), 1);
    EXPECT_EQ(delegate.added.at(0).first, QVariantList{QStringLiteral("skip")});
    EXPECT_EQ(delegate.added.at(0).second, 1) << "one token before it";

    // With everything selected the typing replaces the "first" token, so the new tokens start at
    // index 0.
    scene.field->selectAll();
    QTest::keyClicks(scene.field, QStringLiteral("pair,"));
    EXPECT_EQ(scene.field->describedText(), QStringLiteral("[one][two]")) << "the answer's objects, in order";
    EXPECT_EQ(delegate.added.last().second, 0);
}

TEST(FieldControllerHooks, KeyCommandsGoToTheDelegateFirstWhileTheListIsClosed)
{
    FieldHookTestsScene<ORVMAutoCompleteTokenField> scene;
    FieldHookTestsTokenDelegate delegate;
    scene.field->delegate = &delegate;
    scene.field->setFocus();

    delegate.takeKeys = true;
    QTest::keyClick(scene.field, Qt::Key_Tab);
    EXPECT_TRUE(scene.field->hasFocus()) << "a Tab the delegate takes keeps the focus";
    QTest::keyClick(scene.field, Qt::Key_Down);
    QTest::keyClick(scene.field, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(scene.field, Qt::Key_End); // moving sideways is not a command
    // Four presses leave three entries. The one End in the list stands for the press with Control.
    EXPECT_EQ(delegate.keys, (QList<int>{Qt::Key_Tab, Qt::Key_Down, Qt::Key_End}));

    // With the list open the arrows move its highlight and the delegate is not asked.
    delegate.keys.clear();
    // The delegate would still take any key offered to it. The letters reach the field and leave
    // the key list empty, so plain typing is not offered either.
    QTest::keyClicks(scene.field, QStringLiteral("ca"));
    ASSERT_TRUE(scene.field->isCompletionListVisible());
    QTest::keyClick(scene.field, Qt::Key_Down);
    EXPECT_TRUE(delegate.keys.isEmpty());
    // Typing "ca" highlights row 1, "Car", and Down moves on to row 2, "Cable TV".
    EXPECT_EQ(scene.field->completionRow(), 2);

    // Not taken, Tab moves the focus on as before.
    QTest::keyClick(scene.field, Qt::Key_Escape);
    delegate.takeKeys = false;
    QTest::keyClick(scene.field, Qt::Key_Tab);
    // Escape was pressed after the key list was cleared and is missing here, so closing the list
    // is not offered to the delegate.
    EXPECT_EQ(delegate.keys, QList<int>{Qt::Key_Tab});
    EXPECT_TRUE(scene.other->hasFocus());
}

TEST(FieldControllerHooks, TheEndOfEditingIsAnnouncedAfterTheValueTookTheTokens)
{
    FieldHookTestsScene<ORVMAutoCompleteTokenField> scene;
    FieldHookTestsTokenDelegate delegate;
    scene.field->delegate = &delegate;
    scene.field->setFocus();
    QVariantList valueWhenAnnounced;
    int announced = 0;
    QObject::connect(scene.field, &ORVMTokenField::editingFinished, [&] {
        ++announced;
        // The value is read inside the slot. Reading it after the focus change would not show
        // whether the tokens were made before the signal or after it.
        valueWhenAnnounced = scene.field->objectValue();
    });
    // No entry starts with "Dining", so the token can only come from the typed text.
    QTest::keyClicks(scene.field, QStringLiteral("Dining"));
    scene.field->closeCompletionList();
    // No comma was typed. Losing the focus is what turns the text into a token and ends the
    // editing.
    scene.other->setFocus();
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(valueWhenAnnounced, QVariantList{QStringLiteral("Dining")});
    scene.window.activateWindow();
    // The other widget already has the focus, so the field is not left a second time and the count
    // stays at 1.
    scene.other->setFocus();
    EXPECT_EQ(announced, 1) << "no editing, no end";
}
