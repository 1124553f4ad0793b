/*
 * Drives a token field with simulated keys, clicks, focus changes and clipboard data, and compares
 * its text, tokens, selection and completion list with what is expected. A scene puts the field
 * above a line edit in one shown window; moving the focus to the line edit is how the tests end
 * editing. The delegate turns text into tokens and back, supplies completions and records what it
 * is asked. A token reads as "[#name]" in describedText() but takes a single cursor position, so
 * positions 1 and 2 fall right after the first and second token.
 */
#include "MacOSSupport/Bindings/ORVMBinding.h"
#include "MacOSSupport/Controls/ORVMAutoCompleteTokenField.h"
#include "lib/MacOSSupport/Support/MacOSSupportTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Tags are maps {"tag": name}, shown as "#name" and edited as "name"; the text "refused" makes no tag. Completions are
// the entries that start with the substring. It records what the field asks and, for a field with
// a chevron, the chevron's state while the field asks.
class TokenFieldTestsDelegate : public ORVMTokenFieldDelegate {
public:
    QStringList completions(ORVMTokenField* field, const QString& substring, qsizetype tokenIndex, qsizetype*) override
    {
        // Each question is kept with its token index, so a test can check the latest one or that
        // no new one was asked.
        asked.append({substring, tokenIndex});
        selectionWhenAsked = field->textCursor().selectedText();
        // A plain ORVMTokenField has no chevron: the cast then gives null and both flags keep
        // their earlier values.
        if (auto* chevronField = dynamic_cast<ORVMAutoCompleteTokenField*>(field)) {
            chevronEnabledWhenAsked = chevronField->chevronAction()->isEnabled();
            borderedWhenAsked = chevronField->chevronButton()->isBordered();
        }
        // An empty substring is a prefix of every entry and returns the whole list; "ca" returns
        // Cash, Car and Cable TV in that order, since case is ignored.
        QStringList matching;
        for (const QString& entry : entries) {
            if (entry.startsWith(substring, Qt::CaseInsensitive))
                matching.append(entry);
        }
        return matching;
    }
    QVariant representedObjectForEditingString(ORVMTokenField*, const QString& editingString) override
    {
        // An invalid QVariant is how the delegate refuses; the field then leaves the text as
        // typed.
        if (editingString == QStringLiteral("refused"))
            return {};
        return tag(editingString);
    }
    QString displayStringForRepresentedObject(ORVMTokenField*, const QVariant& object) override
    {
        // The '#' appears only in the display form, so a test can tell a display string from an
        // editing string.
        return QLatin1Char('#') + object.toMap().value(QStringLiteral("tag")).toString();
    }
    QString editingStringForRepresentedObject(ORVMTokenField*, const QVariant& object) override
    {
        return object.toMap().value(QStringLiteral("tag")).toString();
    }

    // Shared by the delegate and the expected values, so both are built alike and compare equal.
    static QVariant tag(const QString& name) { return QVariantMap{{QStringLiteral("tag"), name}}; }

    // Order and length matter to the tests: for "ca" the shortest match, Car, stands at row 1, so
    // choosing it can be told from simply taking the first row.
    QStringList entries{QStringLiteral("Cash"), QStringLiteral("Car"), QStringLiteral("Cable TV"), QStringLiteral("Dining")};
    QList<std::pair<QString, qsizetype>> asked;
    // Overwritten at each question, so it holds the selection as it was at the latest one.
    QString selectionWhenAsked;
    // Both flags start as true, so a false can only have been noted during a question.
    bool chevronEnabledWhenAsked = true;
    bool borderedWhenAsked = true;
};

// Keeps the order of the names and any repeats, because the tests compare whole lists.
QVariantList TokenFieldTestsTags(std::initializer_list<const char*> names)
{
    QVariantList tags;
    for (const char* name : names)
        tags.append(TokenFieldTestsDelegate::tag(QString::fromUtf8(name)));
    return tags;
}

// The layout makes both widgets children of the window, which deletes them with itself, so the raw
// pointers own nothing.
struct TokenFieldTestsScene {
    QWidget window;
    TokenFieldTestsDelegate delegate;
    ORVMAutoCompleteTokenField* field = new ORVMAutoCompleteTokenField;
    QLineEdit* other = new QLineEdit;

    explicit TokenFieldTestsScene(const QVariantList& value = TokenFieldTestsTags({"Cash", "Car"}))
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(other);
        // The delegate is in place before the value, so it can supply the display strings when the
        // tokens are first shown.
        field->delegate = &delegate;
        field->setObjectValue(value);
        window.resize(260, 90);
        window.show();
        // Keyboard focus reaches a widget only in the active window, so the window is activated
        // before focus is given.
        QApplication::setActiveWindow(&window);
        // Every scene starts with the field not editing; a test calls edit() to begin.
        other->setFocus();
    }
    // Starts editing by giving the field the focus, with the insertion point after the last token
    // or character so that typing appends.
    void edit()
    {
        field->setFocus();
        field->moveCursor(QTextCursor::End);
    }
    // Moves the insertion point, or selects when an anchor is given: placeCursor(2, 1) sets the
    // anchor at 1 and extends to 2, which selects the second token. A negative anchor means no
    // selection.
    void placeCursor(int position, int anchor = -1)
    {
        QTextCursor cursor = field->textCursor();
        cursor.setPosition(anchor < 0 ? position : anchor);
        if (anchor >= 0)
            cursor.setPosition(position, QTextCursor::KeepAnchor);
        // textCursor() returns a copy, so the move takes effect only once it is set back.
        field->setTextCursor(cursor);
    }
};

} // namespace

// A press is answered in stages: trigger() only queues the opening, the first delivery of queued
// calls selects the text, asks the delegate and opens the list, and the second enables the button
// again.
TEST(TokenField, TwoTokensAndTypedTextHaveUntokenizedTextThatTheChevronSelectsAndCompletes)
{
    TokenFieldTestsScene scene;
    scene.edit();
    EXPECT_FALSE(scene.field->hasUntokenizedText()) << "tokens only";
    QTest::keyClicks(scene.field, QStringLiteral("ca"));
    EXPECT_EQ(scene.field->describedText(), QStringLiteral("[#Cash][#Car]ca"));
    EXPECT_TRUE(scene.field->hasUntokenizedText());
    // Typing has already opened the list; it is closed so that the chevron has to open it.
    QTest::keyClick(scene.field, Qt::Key_Escape);
    EXPECT_FALSE(scene.field->isCompletionListVisible());
    // Away from the typed text, so the selection seen later must come from the chevron.
    scene.placeCursor(0);

    // Typing has asked the delegate before, so the count is compared with this one and not with
    // zero.
    const qsizetype askedBefore = scene.delegate.asked.size();
    scene.field->chevronAction()->trigger();
    EXPECT_FALSE(scene.field->isCompletionListVisible()) << "it opens on the next turn of the event loop";
    EXPECT_EQ(scene.delegate.asked.size(), askedBefore);
    // Delivers the calls queued for the field without running an event loop, so the state after
    // each turn can be checked by itself.
    QCoreApplication::sendPostedEvents(scene.field, QEvent::MetaCall);
    ASSERT_TRUE(scene.field->isCompletionListVisible());
    EXPECT_EQ(scene.field->textCursor().selectedText(), QStringLiteral("ca")) << "the typed text is selected";
    EXPECT_EQ(scene.delegate.selectionWhenAsked, QStringLiteral("ca")) << "selected before the delegate is asked";
    EXPECT_EQ(scene.delegate.asked.last(), std::make_pair(QStringLiteral("ca"), qsizetype(2))) << "the third token's text";
    EXPECT_EQ(scene.field->completionEntries(), (QStringList{QStringLiteral("Cash"), QStringLiteral("Car"), QStringLiteral("Cable TV")}));
    EXPECT_EQ(scene.field->completionRow(), 1) << "the shortest entry that starts with the text";
    EXPECT_EQ(scene.field->describedText(), QStringLiteral("[#Cash][#Car]ca")) << "opening the list changes no text";

    // These two were noted by the delegate in the middle of the press; the checks after them read
    // the state as it is now.
    EXPECT_FALSE(scene.delegate.chevronEnabledWhenAsked) << "the button is disabled while the press is answered";
    EXPECT_FALSE(scene.delegate.borderedWhenAsked) << "and shows no border";
    EXPECT_TRUE(scene.field->chevronButton()->isBordered()) << "the border comes back at once";
    EXPECT_FALSE(scene.field->chevronAction()->isEnabled()) << "the button only on the next turn";
    QCoreApplication::sendPostedEvents(scene.field, QEvent::MetaCall);
    EXPECT_TRUE(scene.field->chevronAction()->isEnabled());
    EXPECT_TRUE(scene.field->chevronButton()->isEnabled());
}

TEST(TokenField, TheChevronClosesAnOpenListAndShowsOnlyWhileEditing)
{
    TokenFieldTestsScene scene;
    EXPECT_FALSE(scene.field->chevronButton()->isVisible());
    scene.edit();
    EXPECT_TRUE(scene.field->chevronButton()->isVisible());
    EXPECT_LE(scene.field->viewport()->geometry().right(), scene.field->chevronButton()->geometry().left())
        << "the text never runs under the button";

    scene.field->chevronAction()->trigger();
    QCoreApplication::sendPostedEvents(scene.field, QEvent::MetaCall);
    ASSERT_TRUE(scene.field->isCompletionListVisible());
    // Two tokens stand before the insertion point, so the empty text is asked about at index 2.
    // With nothing typed no row is preselected, hence the -1 below.
    EXPECT_EQ(scene.delegate.asked.last(), std::make_pair(QString(), qsizetype(2))) << "no typed text: every entry";
    EXPECT_EQ(scene.field->completionEntries(), scene.delegate.entries);
    EXPECT_EQ(scene.field->completionRow(), -1);
    // The chevron is still disabled from the first press; this delivers the call that enables it,
    // so that the second press can count.
    QCoreApplication::sendPostedEvents(scene.field, QEvent::MetaCall);

    scene.field->chevronAction()->trigger();
    // A reopening would be queued just as the first opening was, so the queue is emptied before
    // the list is checked.
    QCoreApplication::sendPostedEvents(scene.field, QEvent::MetaCall);
    EXPECT_FALSE(scene.field->isCompletionListVisible()) << "a second press closes the list and does not reopen it";

    scene.other->setFocus();
    EXPECT_FALSE(scene.field->chevronButton()->isVisible());
    EXPECT_FALSE(scene.field->chevronButton()->isDown());
}

// While editing, currentTokens() reads the tokens out of the text and objectValue() keeps the old
// list. Ending the editing brings the two together in one step, with a single objectValueChanged.
TEST(TokenField, CurrentTokensAreInTextOrderFromTheTextWhileEditingAndFromTheValueAfter)
{
    TokenFieldTestsScene scene;
    QSignalSpy changes(scene.field, &ORVMTokenField::objectValueChanged);
    EXPECT_EQ(scene.field->currentTokens(), TokenFieldTestsTags({"Cash", "Car"})) << "not editing: the value";

    scene.edit();
    // The comma makes the token at once, so Rent is finished before the cursor moves and Tax lands
    // between Cash and Car.
    QTest::keyClicks(scene.field, QStringLiteral("Rent,"));
    scene.placeCursor(1); // between the first two tokens
    QTest::keyClicks(scene.field, QStringLiteral("Tax,"));
    EXPECT_EQ(scene.field->describedText(), QStringLiteral("[#Cash][#Tax][#Car][#Rent]"));
    EXPECT_EQ(scene.field->currentTokens(), TokenFieldTestsTags({"Cash", "Tax", "Car", "Rent"}));
    EXPECT_EQ(scene.field->objectValue(), TokenFieldTestsTags({"Cash", "Car"})) << "the value changes when editing ends";
    EXPECT_EQ(changes.count(), 0);

    scene.field->moveCursor(QTextCursor::End);
    QTest::keyClicks(scene.field, QStringLiteral("Fuel"));
    EXPECT_EQ(scene.field->currentTokens(), TokenFieldTestsTags({"Cash", "Tax", "Car", "Rent"})) << "typed text is no token";
    // Losing the focus to another widget ends editing, which turns Fuel into a token and includes
    // it in the new value.
    scene.other->setFocus();
    EXPECT_FALSE(scene.field->isEditing());
    EXPECT_EQ(scene.field->describedText(), QStringLiteral("[#Cash][#Tax][#Car][#Rent][#Fuel]")) << "ending makes the typed text a token";
    EXPECT_EQ(scene.field->objectValue(), TokenFieldTestsTags({"Cash", "Tax", "Car", "Rent", "Fuel"}));
    EXPECT_EQ(scene.field->currentTokens(), scene.field->objectValue());
    EXPECT_EQ(changes.count(), 1);
}

TEST(TokenField, SelectingUntokenizedTextTakesTheFirstStretchOrKeepsTheSelection)
{
    struct TokenFieldTestsSelection {
        const char* name;
        QVariantList value;
        QString typed; // typed at the end, then the cursor is placed
        int position;
        // Handed to placeCursor(), where -1 stands for no selection.
        int anchor;
        int selectionStart;
        int selectionEnd;
    };
    // The two tokens take one position each, so "din" spans 2 to 5. In the second case anchor 1
    // and position 2 select the second token, and that selection has to survive the call.
    const TokenFieldTestsSelection cases[] = {
        {"tokens only, insertion point", TokenFieldTestsTags({"Cash", "Car"}), QString(), 1, -1, 1, 1},
        {"tokens only, a token selected", TokenFieldTestsTags({"Cash", "Car"}), QString(), 2, 1, 1, 2},
        {"empty field", {}, QString(), 0, -1, 0, 0},
        {"typed text after the tokens", TokenFieldTestsTags({"Cash", "Car"}), QStringLiteral("din"), 0, -1, 2, 5},
    };
    for (const TokenFieldTestsSelection& selection : cases) {
        SCOPED_TRACE(selection.name);
        TokenFieldTestsScene scene(selection.value);
        scene.edit();
        QTest::keyClicks(scene.field, selection.typed);
        // Typing "din" opens the list for Dining, so it is closed before the cursor is moved away.
        scene.field->closeCompletionList();
        scene.placeCursor(selection.position, selection.anchor);
        scene.field->selectUntokenizedText();
        EXPECT_EQ(scene.field->textCursor().selectionStart(), selection.selectionStart);
        EXPECT_EQ(scene.field->textCursor().selectionEnd(), selection.selectionEnd);
        EXPECT_EQ(scene.field->hasUntokenizedText(), !selection.typed.isEmpty());
    }

    // Of two stretches of typed text, the first is taken wherever the selection was.
    TokenFieldTestsScene scene;
    scene.edit();
    scene.placeCursor(1);
    QTest::keyClicks(scene.field, QStringLiteral("ab"));
    scene.field->moveCursor(QTextCursor::End);
    QTest::keyClicks(scene.field, QStringLiteral("cd"));
    ASSERT_EQ(scene.field->describedText(), QStringLiteral("[#Cash]ab[#Car]cd"));
    // The insertion point is behind "cd" at this moment, so getting "ab" shows that text order
    // decides and not nearness.
    scene.field->selectUntokenizedText();
    EXPECT_EQ(scene.field->textCursor().selectedText(), QStringLiteral("ab"));
}

// Outside editing, hasUntokenizedText() is false even if characters remain in the field, and
// currentTokens() reports the value, which does not contain them.
TEST(TokenField, WhenNotEditingTheOperationsDoNothing)
{
    TokenFieldTestsScene scene;
    // Refused text stays in the field after editing ends, yet it is not being edited any more.
    scene.edit();
    // The delegate makes no token of this text, so ending the editing cannot turn it into one.
    QTest::keyClicks(scene.field, QStringLiteral("refused"));
    scene.other->setFocus();
    ASSERT_EQ(scene.field->describedText(), QStringLiteral("[#Cash][#Car]refused"));
    ASSERT_FALSE(scene.field->isEditing());

    scene.placeCursor(1);
    scene.field->selectUntokenizedText();
    EXPECT_FALSE(scene.field->textCursor().hasSelection());
    EXPECT_EQ(scene.field->textCursor().position(), 1);
    EXPECT_FALSE(scene.field->hasUntokenizedText());
    EXPECT_EQ(scene.field->currentTokens(), TokenFieldTestsTags({"Cash", "Car"}));

    // The window losing its activation does not end editing.
    scene.edit();
    QTest::keyClicks(scene.field, QStringLiteral("x"));
    // The reason tells this loss of focus from one to another widget. The event goes straight to
    // the field, so the application's focus widget stays the same.
    QFocusEvent focusOut(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(scene.field, &focusOut);
    EXPECT_TRUE(scene.field->isEditing());
    EXPECT_TRUE(scene.field->hasUntokenizedText());
}

// Typed text becomes a token at a comma or at Return, with spaces around it cut off and blank
// pieces dropped. Return is reported through returnPressed only when there was nothing to make a
// token of.
TEST(TokenField, TheDelegateMakesTokensOfTypedText)
{
    struct TokenFieldTestsTyping {
        const char* name;
        QString typed;
        Qt::Key finalKey; // Qt::Key_unknown for none
        QString described;
        QVariantList tokens;
        int returnsReported;
    };
    // No text typed here begins a completion entry, so no list is open and the final key acts on
    // the typed text itself.
    const TokenFieldTestsTyping cases[] = {
        {"comma", QStringLiteral("Groceries,"), Qt::Key_unknown, QStringLiteral("[#Groceries]"), TokenFieldTestsTags({"Groceries"}), 0},
        {"return", QStringLiteral("Groceries"), Qt::Key_Return, QStringLiteral("[#Groceries]"), TokenFieldTestsTags({"Groceries"}), 0},
        {"two by commas, spaces trimmed", QStringLiteral(" Rent , Tax,"), Qt::Key_unknown, QStringLiteral("[#Rent][#Tax]"),
         TokenFieldTestsTags({"Rent", "Tax"}), 0},
        {"refused by the delegate", QStringLiteral("refused,"), Qt::Key_unknown, QStringLiteral("refused"), {}, 0},
        {"only spaces", QStringLiteral("  ,"), Qt::Key_unknown, QString(), {}, 0},
        {"return with nothing typed", QString(), Qt::Key_Return, QString(), {}, 1},
        {"shift enter adds no line", QStringLiteral("Fuel"), Qt::Key_Enter, QStringLiteral("[#Fuel]"), TokenFieldTestsTags({"Fuel"}), 0},
    };
    for (const TokenFieldTestsTyping& typing : cases) {
        SCOPED_TRACE(typing.name);
        // Braces are needed: scene(QVariantList()) would be read as the declaration of a function.
        TokenFieldTestsScene scene{QVariantList()};
        QSignalSpy returns(scene.field, &ORVMTokenField::returnPressed);
        scene.edit();
        QTest::keyClicks(scene.field, typing.typed);
        // Enter is sent with Shift, which breaks the line in an ordinary Qt text edit; here it has
        // to make a token just as Return does.
        if (typing.finalKey != Qt::Key_unknown)
            QTest::keyClick(scene.field, typing.finalKey, typing.finalKey == Qt::Key_Enter ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_EQ(scene.field->describedText(), typing.described);
        EXPECT_EQ(scene.field->currentTokens(), typing.tokens);
        EXPECT_EQ(returns.count(), typing.returnsReported);
        EXPECT_EQ(scene.field->document()->blockCount(), 1) << "one line";
    }
}

// An entry can be taken with Return, Tab or a click. Each time the typed text gives way to the
// token, and a repeat such as the second Car is kept.
TEST(TokenField, APickedCompletionBecomesAToken)
{
    TokenFieldTestsScene scene;
    scene.edit();
    QTest::keyClicks(scene.field, QStringLiteral("ca"));
    ASSERT_TRUE(scene.field->isCompletionListVisible());
    EXPECT_EQ(scene.delegate.asked.last(), std::make_pair(QStringLiteral("ca"), qsizetype(2)));
    EXPECT_EQ(scene.field->completionRow(), 1);
    EXPECT_EQ(scene.field->describedText(), QStringLiteral("[#Cash][#Car]ca")) << "the typed text stays as typed";
    // Row 1 is Car, preselected as the shortest match. Down moves to Cable TV at row 2, so Return
    // must take the moved row and not the first choice.
    QTest::keyClick(scene.field, Qt::Key_Down);
    EXPECT_EQ(scene.field->completionRow(), 2);
    QTest::keyClick(scene.field, Qt::Key_Return);
    EXPECT_FALSE(scene.field->isCompletionListVisible());
    EXPECT_EQ(scene.field->describedText(), QStringLiteral("[#Cash][#Car][#Cable TV]"));
    EXPECT_EQ(scene.field->currentTokens(), TokenFieldTestsTags({"Cash", "Car", "Cable TV"}));

    // Tab takes the entry and keeps the focus.
    QTest::keyClicks(scene.field, QStringLiteral("c"));
    // "c" matches the same three entries as "ca", so Tab takes Car, again the shortest.
    QTest::keyClick(scene.field, Qt::Key_Tab);
    EXPECT_TRUE(scene.field->hasFocus());
    EXPECT_EQ(scene.field->describedText(), QStringLiteral("[#Cash][#Car][#Cable TV][#Car]"));

    // A click on an entry.
    QTest::keyClicks(scene.field, QStringLiteral("d"));
    auto* list = scene.field->findChild<QListWidget*>();
    ASSERT_TRUE(list && list->isVisible());
    // An item view receives its mouse events through the viewport, and visualItemRect() uses the
    // viewport's coordinates. "d" matches Dining alone, so that is item 0.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    EXPECT_FALSE(scene.field->isCompletionListVisible());
    EXPECT_EQ(scene.field->describedText(), QStringLiteral("[#Cash][#Car][#Cable TV][#Car][#Dining]"));
    EXPECT_TRUE(scene.field->hasFocus()) << "the list never takes the focus";
}

TEST(TokenField, TypingBeforeATokenCompletesTheTokenAtThatIndex)
{
    TokenFieldTestsScene scene;
    scene.edit();
    scene.placeCursor(1); // between the two tokens
    QTest::keyClicks(scene.field, QStringLiteral("di"));
    ASSERT_TRUE(scene.field->isCompletionListVisible());
    // The index counts the tokens before the typed text: only Cash stands there, so it is 1.
    EXPECT_EQ(scene.delegate.asked.last(), std::make_pair(QStringLiteral("di"), qsizetype(1)));
    QTest::keyClick(scene.field, Qt::Key_Return);
    EXPECT_EQ(scene.field->describedText(), QStringLiteral("[#Cash][#Dining][#Car]"));
    // Cash and Dining take one position each, which puts the insertion point at 2, before Car.
    EXPECT_EQ(scene.field->textCursor().position(), 2) << "the insertion point follows the new token";
}

// Completions are offered for a character typed at the end of a stretch of text, not for one typed
// inside it or for a deletion.
TEST(TokenField, TypingInTheMiddleOrDeletingOpensNoList)
{
    TokenFieldTestsScene scene{QVariantList()};
    scene.edit();
    QTest::keyClicks(scene.field, QStringLiteral("cr"));
    scene.field->closeCompletionList();
    scene.placeCursor(1);
    const qsizetype asked = scene.delegate.asked.size();
    // "cr" becomes "car", which does match an entry, so it is only the "r" after the insertion
    // point that keeps the list shut.
    QTest::keyClicks(scene.field, QStringLiteral("a"));
    EXPECT_EQ(scene.field->describedText(), QStringLiteral("car"));
    EXPECT_FALSE(scene.field->isCompletionListVisible());
    EXPECT_EQ(scene.delegate.asked.size(), asked);

    scene.field->moveCursor(QTextCursor::End);
    QTest::keyClicks(scene.field, QStringLiteral("s"));
    EXPECT_FALSE(scene.field->isCompletionListVisible()) << "no entry starts with cars";
    // The text is "car" again and matches Car, so the list stays closed because of the deletion
    // and not for want of entries.
    QTest::keyClick(scene.field, Qt::Key_Backspace);
    EXPECT_FALSE(scene.field->isCompletionListVisible()) << "deleting never completes";
    EXPECT_EQ(scene.field->describedText(), QStringLiteral("car"));
}

// Since a token is one character of the document, one Backspace removes it whole, whatever the
// length of its name. With the last one gone, ending the editing stores an empty list.
TEST(TokenField, BackspaceDeletesATokenAsOneCharacter)
{
    TokenFieldTestsScene scene;
    scene.edit();
    QTest::keyClicks(scene.field, QStringLiteral("x"));
    scene.field->closeCompletionList();
    QTest::keyClick(scene.field, Qt::Key_Backspace);
    EXPECT_EQ(scene.field->describedText(), QStringLiteral("[#Cash][#Car]"));
    QTest::keyClick(scene.field, Qt::Key_Backspace);
    EXPECT_EQ(scene.field->describedText(), QStringLiteral("[#Cash]"));
    EXPECT_EQ(scene.field->currentTokens(), TokenFieldTestsTags({"Cash"}));
    QTest::keyClick(scene.field, Qt::Key_Backspace);
    EXPECT_EQ(scene.field->describedText(), QString());
    EXPECT_TRUE(scene.field->currentTokens().isEmpty());
    scene.other->setFocus();
    EXPECT_TRUE(scene.field->objectValue().isEmpty());
}

TEST(TokenField, PastedTextIsSplitAtSeparatorsAndCopiedTokensReadAsText)
{
    TokenFieldTestsScene scene;
    scene.edit();
    auto* pasted = new QMimeData;
    // The comma and the newline each finish a token. No separator follows Food, so it stays typed
    // text.
    pasted->setText(QStringLiteral("Rent, Tax\nFood"));
    QApplication::clipboard()->setMimeData(pasted); // the clipboard owns it
    scene.field->paste();
    EXPECT_EQ(scene.field->describedText(), QStringLiteral("[#Cash][#Car][#Rent][#Tax]Food"));

    // Anchor 0 and position 2 select the first two tokens.
    scene.placeCursor(2, 0);
    scene.field->copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Cash, Car")) << "as editing strings";
    scene.field->moveCursor(QTextCursor::End);
    // Makes a token of Food first, so that the pasted text does not run on from it.
    QTest::keyClicks(scene.field, QStringLiteral(","));
    scene.field->paste();
    // Makes a token of any text the paste has left without a separator after it.
    QTest::keyClick(scene.field, Qt::Key_Return);
    EXPECT_EQ(scene.field->currentTokens(), TokenFieldTestsTags({"Cash", "Car", "Rent", "Tax", "Food", "Cash", "Car"}))
        << "copied tokens pasted back are the same tokens";
}

// Binding replaces the scene's own value with the model's. In the other direction the tokens
// travel once, when editing ends, and not at each comma.
TEST(TokenField, ABindingGetsTheTokensWhenEditingEnds)
{
    TokenFieldTestsScene scene;
    auto record = std::make_shared<MacOSSupportTest::Record>();
    record->values.insert(QStringLiteral("tags"), TokenFieldTestsTags({"Rent"}));
    ASSERT_TRUE(ORVMBinding::bind(scene.field, "objectValue", record, QStringLiteral("tags")));
    EXPECT_EQ(scene.field->describedText(), QStringLiteral("[#Rent]")) << "the model's value is shown";
    scene.edit();
    QTest::keyClicks(scene.field, QStringLiteral("Tax,"));
    EXPECT_EQ(record->values.value(QStringLiteral("tags")).toList(), TokenFieldTestsTags({"Rent"})) << "not while editing";
    scene.other->setFocus();
    EXPECT_EQ(record->values.value(QStringLiteral("tags")).toList(), TokenFieldTestsTags({"Rent", "Tax"}));
}

// Draws a resting, a disabled and an editing field with its open list into one picture. The test
// checks that the file is written; the pixels are not compared.
TEST(TokenField, TokenFieldsAreDrawnInTheirStates)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    TokenFieldTestsDelegate delegate;
    auto* normal = new ORVMAutoCompleteTokenField;
    auto* disabled = new ORVMAutoCompleteTokenField;
    auto* focused = new ORVMAutoCompleteTokenField;
    for (ORVMAutoCompleteTokenField* field : {normal, disabled, focused}) {
        field->delegate = &delegate;
        field->setObjectValue(TokenFieldTestsTags({"Groceries", "Rent"}));
        layout->addWidget(field);
    }
    disabled->setEnabled(false);
    layout->addStretch();
    window.resize(280, 200);
    window.show();
    QApplication::setActiveWindow(&window);
    // One widget at a time can hold the focus, so this is the only field that shows a list.
    focused->setFocus();
    focused->moveCursor(QTextCursor::End);
    QTest::keyClicks(focused, QStringLiteral("ca"));
    ASSERT_TRUE(focused->isCompletionListVisible());

    // The list is a window of its own: it is drawn into the picture where it stands.
    QImage picture(window.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(window.palette().color(QPalette::Window));
    window.render(&picture);
    auto* list = focused->findChild<QListWidget*>();
    ASSERT_TRUE(list);
    QPainter painter(&picture);
    // The position of a top-level window is in screen coordinates; mapped into the test window it
    // becomes the place in the picture.
    list->render(&painter, window.mapFromGlobal(list->pos()));
    // Ended before saving, so that all the drawing has reached the image.
    painter.end();
    EXPECT_TRUE(picture.save(MacOSSupportTest::outputPath(QStringLiteral("tokenfield-states.png")), "PNG"));
}
