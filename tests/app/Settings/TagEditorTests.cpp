// The tag sheet over a book with the tags beta, Alpha and alpha2: adding, renaming (its own name in
// other capitals is taken; another tag's name, differing only in case or punctuation, is refused
// in an alert), Save off while the name is blank, and cancelling.
#include "Settings/Controllers/ORVTagEditorWindowController.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"
#include "app/TransactionEntry/RegisterTestBook.h"

#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// These tests drive the real tag sheet against an in-process book and check what it writes to the
// book's context and what it answers to its caller. The fixture puts a scripted presenter in the
// shared presenter's place for its lifetime; the scripted one shows sheets as real widgets and
// keeps the errors it is given. A test opens an editor with completion(), types through key events
// and clicks a button, then compares the recorded answer and tagNames(). The editor is local to
// the test body or loop, so it is gone before the fixture members its callback writes to.
class TagEditorTests : public ::testing::Test {
protected:
    registertest::Book book;
    QWidget window;
    std::shared_ptr<apptest::ScriptedPresenter> presenter = std::make_shared<apptest::ScriptedPresenter>();
    std::shared_ptr<ORVMSheetPresenter> previous;
    int calls = 0;
    ORVTagEditorWindowController::TagRef answeredTag;
    bool answeredInserted = false;

    // The set-up sits in a constructor, where gtest's ASSERT macros cannot be used because they
    // return; a failed insert is therefore reported with EXPECT and the test goes on.
    TagEditorTests()
    {
        presenter->showWith = std::make_shared<ORVMWidgetSheetPresenter>();
        // setShared hands back the presenter it replaces, which the destructor needs to undo the
        // change for later tests.
        previous = ORVMSheetPresenter::setShared(presenter);
        // The names go in unsorted, so an expected list in alphabetical order does not match by
        // mere insertion order.
        for (const QString& name : {QStringLiteral("beta"), QStringLiteral("Alpha"), QStringLiteral("alpha2")}) {
            orv::Error error;
            EXPECT_TRUE(ORVCAccountingTag::insertNewTagWithName(name, QString(), book.context->managedObjectContext(), &error))
                << error.debugDescription().toStdString();
        }
        window.resize(480, 320);
        window.show();
    }
    ~TagEditorTests() override
    {
        // A test that stops at a fatal assertion can leave its alert open, so open message boxes
        // are closed here as well. topLevelWidgets() returns a list of its own, so closing a
        // window does not disturb the loop.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->inherits("QMessageBox"))
                top->close();
        ORVMSheetPresenter::setShared(previous);
    }
    // The callback captures the fixture by pointer and so must not be called after the fixture is
    // gone. It counts its calls, which lets a test tell one answer from none or two.
    ORVTagEditorWindowController::Completion completion()
    {
        return [this](const ORVTagEditorWindowController::TagRef& tag, bool inserted) {
            ++calls;
            answeredTag = tag;
            answeredInserted = inserted;
        };
    }
    QStringList tagNames()
    {
        QStringList names;
        for (const auto& tag : ORVCAccountingTag::orderedTagsForManagedObjectContext(*book.context->managedObjectContext()))
            names << tag->name();
        // Sorting without case makes the result independent of the order of the fetch: ALPHA,
        // alpha2, Delta.
        names.sort(Qt::CaseInsensitive);
        return names;
    }
    // The old text is replaced with key events because a QLineEdit emits textEdited for a user's
    // typing but not for setText(). Backspace removes the whole selection, and in an empty field
    // it does nothing.
    void typeName(ORVTagEditorWindowController& editor, const QString& name)
    {
        editor.nameField()->selectAll();
        QTest::keyClick(editor.nameField(), Qt::Key_Backspace);
        QTest::keyClicks(editor.nameField(), name);
    }
};

TEST_F(TagEditorTests, AddingInsertsATagAndABlankNameKeepsSaveOff)
{
    ORVTagEditorWindowController editor;
    // An empty tag name opens the sheet for a new tag; the name of an existing tag opens it for
    // that tag, as the renaming test does.
    editor.presentEditorForTagWithName(QString(), book.context, &window, completion());
    ASSERT_NE(editor.window(), nullptr);
    EXPECT_EQ(editor.window()->windowModality(), Qt::WindowModal);
    EXPECT_EQ(editor.saveButton()->text(), QStringLiteral("Add Tag"));
    EXPECT_FALSE(editor.saveButton()->isEnabled()) << "an empty name";
    QTest::keyClicks(editor.nameField(), QStringLiteral("   "));
    EXPECT_FALSE(editor.saveButton()->isEnabled()) << "a blank name";
    QTest::keyClick(editor.nameField(), Qt::Key_Return);
    EXPECT_EQ(calls, 0) << "Return does not take a blank name";
    // typeName() first removes the three blanks typed above. The blanks around the new name are
    // trimmed on saving, so "  Gamma " is stored as "Gamma".
    typeName(editor, QStringLiteral("  Gamma "));
    EXPECT_TRUE(editor.saveButton()->isEnabled());
    apptest::renderWidget(editor.window(), QStringLiteral("Settings/tag-sheet-add"));
    editor.saveButton()->click();
    // No events are processed between the click and this check, so the completion has to run
    // within the click.
    ASSERT_EQ(calls, 1);
    ASSERT_NE(answeredTag, nullptr);
    EXPECT_TRUE(answeredInserted);
    EXPECT_EQ(answeredTag->name(), QStringLiteral("Gamma"));
    EXPECT_TRUE(book.context->managedObjectContext()->hasChanges()) << "the sheet never commits";
}

TEST_F(TagEditorTests, RenamingIsCheckedAgainstTheOtherTags)
{
    // The rows depend on their order. The first turns Alpha into ALPHA, which the later lists
    // contain and which the next two rows collide with: "alpha" differs from it only in case, and
    // "al-pha" equals it once the hyphen and case are ignored.
    const struct {
        const char* what;
        QString tag;
        QString typed;
        bool refused;
        QStringList names;
    } cases[] = {
        {"its own name in capitals",
         QStringLiteral("Alpha"),
         QStringLiteral("ALPHA"),
         false,
         {QStringLiteral("ALPHA"), QStringLiteral("alpha2"), QStringLiteral("beta")}},
        {"another tag's name in other capitals",
         QStringLiteral("alpha2"),
         QStringLiteral("alpha"),
         true,
         {QStringLiteral("ALPHA"), QStringLiteral("alpha2"), QStringLiteral("beta")}},
        {"another tag's name with punctuation",
         QStringLiteral("beta"),
         QStringLiteral("al-pha"),
         true,
         {QStringLiteral("ALPHA"), QStringLiteral("alpha2"), QStringLiteral("beta")}},
        {"a new name",
         QStringLiteral("beta"),
         QStringLiteral("Delta"),
         false,
         {QStringLiteral("ALPHA"), QStringLiteral("alpha2"), QStringLiteral("Delta")}},
    };
    // One after the other on the same tags.
    for (const auto& c : cases) {
        // The count and the recorded errors are reset for each row, since both are compared with
        // exact numbers below.
        calls = 0;
        presenter->errors.clear();
        ORVTagEditorWindowController editor;
        editor.presentEditorForTagWithName(c.tag, book.context, &window, completion());
        ASSERT_NE(editor.window(), nullptr) << c.what;
        ASSERT_NE(editor.selectedTag(), nullptr) << c.what;
        EXPECT_EQ(editor.saveButton()->text(), QStringLiteral("Apply Changes"));
        EXPECT_EQ(editor.nameField()->text(), c.tag);
        typeName(editor, c.typed);
        editor.saveButton()->click();
        // The refusal may reach the presenter through the event queue, so posted events run before
        // the errors are counted.
        ASSERT_TRUE(apptest::waitForPostedEvents());
        EXPECT_EQ(presenter->errors.size(), c.refused ? 1 : 0) << c.what;
        EXPECT_EQ(tagNames(), c.names) << c.what;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->inherits("QMessageBox"))
                top->close();
        // The completion is expected exactly once for a refused name too, with the inserted flag
        // false, so a caller hears the end of each edit whatever its outcome.
        ASSERT_TRUE(apptest::processEventsUntil([&] { return calls == 1; }));
        EXPECT_EQ(calls, 1) << c.what;
        EXPECT_FALSE(answeredInserted) << c.what;
    }
}

TEST_F(TagEditorTests, CancellingChangesNothing)
{
    ORVTagEditorWindowController editor;
    editor.presentEditorForTagWithName(QStringLiteral("beta"), book.context, &window, completion());
    ASSERT_NE(editor.window(), nullptr);
    typeName(editor, QStringLiteral("Omega"));
    apptest::renderWidget(editor.window(), QStringLiteral("Settings/tag-sheet-edit"));
    editor.window()->reject();
    // answeredTag is null from the start, so it is this count that proves the callback ran; the
    // null tag is then its answer for a cancelled sheet.
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(answeredTag, nullptr);
    // The typed "Omega" lived only in the field: rejecting the sheet leaves beta under its old
    // name.
    EXPECT_EQ(tagNames(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("alpha2"), QStringLiteral("beta")}));
}

} // namespace
