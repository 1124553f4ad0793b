/*
 * Tests the completing text field, first its helpers for choosing a row and for merging typed and
 * offered spelling, then the field itself under key events. Text typed at the end goes to the
 * delegate as the partial word; the entries it returns fill the list, and the field shows the best
 * one with the untyped rest selected. Return or Tab takes an entry and reports it as final.
 * Escape, deleting and typing in the middle leave just the user's own text. The chevron, a bound
 * field and screenshots come last.
 */
#include "MacOSSupport/Bindings/ORVMBinding.h"
#include "MacOSSupport/Controls/ORVMAutoCompleteTextField.h"
#include "lib/MacOSSupport/Support/MacOSSupportTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Offers the categories that start with the partial text (all of them for an empty one), and
// records what the field reports.
class AutoCompleteTestsDelegate : public ORVMAutoCompleteDelegate {
public:
    // Logs the request before matching, so that requests without a match count too and the size of
    // partials tells whether the field asked at all.
    QStringList completions(ORVMAutoCompleteTextField*, const QString& partial, qsizetype*) override
    {
        partials.append(partial);
        QStringList matching;
        for (const QString& entry : entries) {
            if (entry.startsWith(partial, Qt::CaseInsensitive))
                matching.append(entry);
        }
        return matching;
    }
    // Falls back to the word itself, so words without a replacement pass unchanged.
    QString replacementWordForCompletedWord(ORVMAutoCompleteTextField*, const QString& word) override
    {
        return replacements.value(word, word);
    }
    // Reports that are not final are dropped, so an empty finals means that no entry has been
    // taken.
    void didCompleteWord(ORVMAutoCompleteTextField*, const QString& word, qsizetype, ORVMAutoComplete::Movement movement,
                         bool isFinal) override
    {
        if (isFinal)
            finals.append({word, movement});
    }

    QStringList entries{QStringLiteral("Cash"), QStringLiteral("Car"), QStringLiteral("Cable TV"), QStringLiteral("Dining")};
    QHash<QString, QString> replacements;
    QStringList partials;
    QList<std::pair<QString, ORVMAutoComplete::Movement>> finals;
};

struct AutoCompleteTestsScene {
    QWidget window;
    AutoCompleteTestsDelegate delegate;
    ORVMAutoCompleteTextField* field = new ORVMAutoCompleteTextField;
    // A second place for the focus, so a test can make the field lose it. The layout gives both
    // fields to the window, which deletes them.
    QLineEdit* other = new QLineEdit;

    AutoCompleteTestsScene()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(other);
        field->delegate = &delegate;
        window.resize(240, 90);
        window.show();
        // Without an active window the field would not get the keyboard focus that the tests rely
        // on.
        QApplication::setActiveWindow(&window);
        field->setFocus();
    }
};

} // namespace

TEST(AutoComplete, ThePreselectedEntryIsTheShortestThatStartsWithTheText)
{
    struct AutoCompleteTestsPreselection {
        QStringList entries;
        QString text;
        qsizetype index;
    };
    // For "ca" all three entries match and Car, with three letters, is the shortest, so the index
    // is 1. Cat and Car are equally long, and the earlier one wins. Éclair matches "ecl" despite
    // its accent and is shorter than Eclairs. An empty text, an empty list or no match gives -1.
    const AutoCompleteTestsPreselection cases[] = {
        {{QStringLiteral("Cash"), QStringLiteral("Car"), QStringLiteral("Cable TV")}, QStringLiteral("ca"), 1},
        {{QStringLiteral("Cable TV"), QStringLiteral("Cat"), QStringLiteral("Car")}, QStringLiteral("CA"), 1},
        {{QStringLiteral("Éclair"), QStringLiteral("Eclairs")}, QStringLiteral("ecl"), 0},
        {{QStringLiteral("Cash")}, QStringLiteral("x"), -1},
        {{QStringLiteral("Cash")}, QString(), -1},
        {{}, QStringLiteral("c"), -1},
    };
    for (const AutoCompleteTestsPreselection& preselection : cases)
        EXPECT_EQ(ORVMAutoComplete::preselectedIndex(preselection.entries, preselection.text), preselection.index)
            << qPrintable(preselection.text);
}

TEST(AutoComplete, TheTypedPrefixKeepsItsCapitalisation)
{
    struct AutoCompleteTestsCase {
        QString word;
        QString typed;
        QString shown;
    };
    // The typed letters replace as many letters of the word: "CA" and the "r" of Car give "CAr",
    // and "ecl" also takes away the accent of Éclair. A text that is not a prefix leaves the word
    // alone. "cart" is longer than Car, so its first three letters cover the whole word and the
    // "t" is dropped.
    const AutoCompleteTestsCase cases[] = {
        {QStringLiteral("Cable TV"), QStringLiteral("ca"), QStringLiteral("cable TV")},
        {QStringLiteral("Car"), QStringLiteral("CA"), QStringLiteral("CAr")},
        {QStringLiteral("Éclair"), QStringLiteral("ecl"), QStringLiteral("eclair")},
        {QStringLiteral("Car"), QStringLiteral("ｃａ"), QStringLiteral("ｃａr")}, // full-width letters
        {QStringLiteral("Car"), QStringLiteral("xyz"), QStringLiteral("Car")},
        {QStringLiteral("Car"), QStringLiteral("cart"), QStringLiteral("car")},
    };
    for (const AutoCompleteTestsCase& completion : cases)
        EXPECT_EQ(ORVMAutoComplete::keepingTypedCase(completion.word, completion.typed), completion.shown) << qPrintable(completion.typed);
}

TEST(AutoComplete, TypingAtTheEndOpensTheListWithTheBestEntryShown)
{
    struct AutoCompleteTestsTyping {
        const char* typed;
        bool listOpen;
        QString shown;
        QString selected;
    };
    // Only Cable TV starts with "cab", so the field shows "cab" followed by a selected "le TV".
    // Nothing starts with "xy", so no list opens and the text stays as typed.
    const AutoCompleteTestsTyping cases[] = {
        {"ca", true, QStringLiteral("car"), QStringLiteral("r")},
        {"CA", true, QStringLiteral("CAr"), QStringLiteral("r")},
        {"cab", true, QStringLiteral("cable TV"), QStringLiteral("le TV")},
        {"xy", false, QStringLiteral("xy"), QString()},
    };
    for (const AutoCompleteTestsTyping& typing : cases) {
        SCOPED_TRACE(typing.typed);
        // A new scene for each case, so no text, list or recorded request carries over.
        AutoCompleteTestsScene scene;
        QTest::keyClicks(scene.field, QString::fromLatin1(typing.typed));
        EXPECT_EQ(scene.field->isCompletionListVisible(), typing.listOpen);
        EXPECT_EQ(scene.field->text(), typing.shown);
        EXPECT_EQ(scene.field->selectedText(), typing.selected) << "typing on replaces the completed part";
        // After "c" the field already shows "car" with "ar" selected. The "a" replaces that
        // selection, and the delegate must then be asked for "ca", without the completed "r".
        EXPECT_EQ(scene.delegate.partials.last(), QString::fromLatin1(typing.typed)) << "the text before the insertion point";
    }
}

TEST(AutoComplete, ArrowingKeepsTheTypedCaseAndReturnTakesTheEntryAsSpelled)
{
    AutoCompleteTestsScene scene;
    QTest::keyClicks(scene.field, QStringLiteral("ca"));
    ASSERT_TRUE(scene.field->isCompletionListVisible());
    // The list keeps the delegate's order; only the preselected row depends on length, here Car in
    // row 1.
    EXPECT_EQ(scene.field->completionEntries(), (QStringList{QStringLiteral("Cash"), QStringLiteral("Car"), QStringLiteral("Cable TV")}));
    EXPECT_EQ(scene.field->completionRow(), 1);
    // Moves from row 1 to row 2. The typed "ca" stays in front, so Cable TV is shown with a small
    // c.
    QTest::keyClick(scene.field, Qt::Key_Down);
    EXPECT_EQ(scene.field->text(), QStringLiteral("cable TV"));
    EXPECT_TRUE(scene.delegate.finals.isEmpty()) << "highlighting is not choosing";
    // Taking the entry drops the typed capitalisation and puts in the entry's own spelling, with
    // nothing left selected.
    QTest::keyClick(scene.field, Qt::Key_Return);
    EXPECT_FALSE(scene.field->isCompletionListVisible());
    EXPECT_EQ(scene.field->text(), QStringLiteral("Cable TV"));
    EXPECT_FALSE(scene.field->hasSelectedText());
    ASSERT_EQ(scene.delegate.finals.size(), 1);
    EXPECT_EQ(scene.delegate.finals[0].second, ORVMAutoComplete::Movement::Return);
}

TEST(AutoComplete, DeletingTypingInTheMiddleAndEscapeNeverComplete)
{
    AutoCompleteTestsScene scene;
    QTest::keyClicks(scene.field, QStringLiteral("ca"));
    ASSERT_TRUE(scene.field->isCompletionListVisible());
    // The field shows "car" with the "r" selected, so the first Backspace removes only that
    // selection. The second one removes the typed "a".
    QTest::keyClick(scene.field, Qt::Key_Backspace);
    EXPECT_EQ(scene.field->text(), QStringLiteral("ca")) << "the completed part goes first";
    EXPECT_FALSE(scene.field->isCompletionListVisible());
    QTest::keyClick(scene.field, Qt::Key_Backspace);
    EXPECT_EQ(scene.field->text(), QStringLiteral("c"));
    EXPECT_FALSE(scene.field->isCompletionListVisible()) << "deleting backwards does not complete again";

    // Remembers the number of requests so far, to show below that typing in the middle does not
    // even ask the delegate.
    const qsizetype asked = scene.delegate.partials.size();
    scene.field->setText(QStringLiteral("csh"));
    // Puts the insertion point after the "c", so the typed "a" turns "csh" into "cash". That would
    // match Cash, yet no list may open because text follows the insertion point.
    scene.field->setCursorPosition(1);
    QTest::keyClick(scene.field, Qt::Key_A);
    EXPECT_EQ(scene.field->text(), QStringLiteral("cash"));
    EXPECT_FALSE(scene.field->isCompletionListVisible()) << "typing in the middle opens no list";
    EXPECT_EQ(scene.delegate.partials.size(), asked);

    scene.field->clear();
    QTest::keyClicks(scene.field, QStringLiteral("Di"));
    EXPECT_EQ(scene.field->text(), QStringLiteral("Dining"));
    QTest::keyClick(scene.field, Qt::Key_Escape);
    EXPECT_EQ(scene.field->text(), QStringLiteral("Di")) << "Escape puts the typed text back";
    EXPECT_FALSE(scene.field->isCompletionListVisible());
}

TEST(AutoComplete, TheChevronOpensTheWholeListAndClosesAnOpenOne)
{
    AutoCompleteTestsScene scene;
    EXPECT_TRUE(scene.field->chevronAction()->isVisible()) << "shown while the field is edited";
    // Setting the text from code opens no list; the chevron has to do it.
    scene.field->setText(QStringLiteral("car"));
    scene.field->chevronAction()->trigger();
    EXPECT_FALSE(scene.field->isCompletionListVisible()) << "it opens on the next turn of the event loop";
    // Delivers the queued opening, as no event loop runs in the test.
    QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(scene.field->isCompletionListVisible());
    EXPECT_EQ(scene.delegate.partials.last(), QString()) << "everything selected: the partial word is empty";
    EXPECT_EQ(scene.field->completionEntries(), scene.delegate.entries);
    // The row is found from the field's whole text, "car", although the delegate was asked with an
    // empty word.
    EXPECT_EQ(scene.field->completionRow(), 1) << "the entry that starts with the text is preselected";
    EXPECT_EQ(scene.field->text(), QStringLiteral("car"));

    scene.field->chevronAction()->trigger();
    // Runs the queue again, so that a delayed reopening would be caught by the next check.
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(scene.field->isCompletionListVisible()) << "a second press closes the list and does not reopen it";

    scene.other->setFocus();
    EXPECT_FALSE(scene.field->chevronAction()->isVisible());
}

TEST(AutoComplete, TheDelegateMayRewriteTheWordAndABindingGetsTheChosenText)
{
    AutoCompleteTestsScene scene;
    // The delegate still offers Dining, but the field works with the replacement: typing "d" shows
    // "d" followed by "ining Out".
    scene.delegate.replacements.insert(QStringLiteral("Dining"), QStringLiteral("Dining Out"));
    auto record = std::make_shared<MacOSSupportTest::Record>();
    // The record has no category yet and binding must not create one, so the contains() check
    // below can tell whether something was written.
    ASSERT_TRUE(ORVMBinding::bind(scene.field, "text", record, QStringLiteral("category")));
    QTest::keyClicks(scene.field, QStringLiteral("d"));
    EXPECT_EQ(scene.field->text(), QStringLiteral("dining Out"));
    QTest::keyClick(scene.field, Qt::Key_Tab);
    EXPECT_EQ(scene.field->text(), QStringLiteral("Dining Out"));
    EXPECT_TRUE(scene.field->hasFocus()) << "the Tab took the entry and did not move on";
    EXPECT_FALSE(record->values.contains(QStringLiteral("category"))) << "choosing is not yet committing";
    // The list is closed by now, so Return ends the editing and the binding writes the text to the
    // record.
    QTest::keyClick(scene.field, Qt::Key_Return);
    EXPECT_EQ(record->values.value(QStringLiteral("category")).toString(), QStringLiteral("Dining Out"));
}

// Puts a filled, a disabled and a focused field with an open list into one window and writes
// pictures of them. Only the writing is checked here; no picture is compared with an expected one.
TEST(AutoComplete, FieldsAreDrawnInTheirStates)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    AutoCompleteTestsDelegate delegate;
    auto* normal = new ORVMAutoCompleteTextField;
    normal->setText(QStringLiteral("Groceries"));
    auto* disabled = new ORVMAutoCompleteTextField;
    disabled->setText(QStringLiteral("Disabled"));
    disabled->setEnabled(false);
    auto* focused = new ORVMAutoCompleteTextField;
    focused->delegate = &delegate;
    for (QWidget* field : {static_cast<QWidget*>(normal), static_cast<QWidget*>(disabled), static_cast<QWidget*>(focused)})
        layout->addWidget(field);
    window.resize(240, 110);
    window.show();
    QApplication::setActiveWindow(&window);
    // Comes after the window is shown and active, since typing must reach a focused field for the
    // list to open.
    focused->setFocus();
    QTest::keyClicks(focused, QStringLiteral("ca"));
    ASSERT_TRUE(focused->isCompletionListVisible());
    EXPECT_TRUE(MacOSSupportTest::writeScreenshot(&window, QStringLiteral("autocomplete-states.png")));
    // The list is a descendant of its field, so it can be found from there and gets a picture of
    // its own.
    auto* list = focused->findChild<QListWidget*>();
    ASSERT_TRUE(list);
    EXPECT_TRUE(MacOSSupportTest::writeScreenshot(list, QStringLiteral("autocomplete-list.png")));
}
