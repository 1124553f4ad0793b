// The tag field's controller: how tags show and are edited, completions of the typed text,
// typed words becoming (new) tags once each, the keys, what the owner hears, and refusals.
#include "TransactionEntry/Controllers/ORVTagEditorController.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"
#include "app/TransactionEntry/CompanionTestBook.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTagsAndStatements.h"
#include "platform/KeyValueCoding.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A value without a tag name is written as its text in angle brackets, so a stray plain string
// shows up in a comparison instead of vanishing or passing for a tag.
QStringList tagEditorTestsNames(const QVariantList& tags)
{
    QStringList names;
    for (const QVariant& tag : tags)
        names.append(ORVTagCompletion::nameOfTag(tag).value_or(QStringLiteral("<%1>").arg(tag.toString())));
    return names;
}

// Records the reported lists; may set the list back into the controller while it reports, as
// an owner that writes the model and observes it does.
class TagEditorTestsOwner : public ORVTextEditingControllerDelegate {
public:
    // The names are recorded before the list is set back, so a nested report would appear as a
    // further entry in `reported`. With setBack on, setTags() is entered again while the
    // controller is still reporting.
    void editorDidSelectObject(QObject*, const QVariant& object, QWidget*) override
    {
        reported.append(tagEditorTestsNames(object.toList()));
        if (controller && setBack)
            controller->setTags(object.toList());
    }
    bool editorShouldBeginEditing(QObject*, QWidget*) override { return allowBegin; }
    void controlTextDidEndEditing(QWidget*) override { ++ended; }

    ORVTagEditorController* controller = nullptr;
    bool setBack = true;
    bool allowBegin = true;
    QList<QStringList> reported;
    int ended = 0;
};

// Member order matters. Members are destroyed in reverse, so the window goes first, taking the
// field and the line edit with it, then the controller, the owner and finally the book whose tags
// they use.
struct TagEditorTestsScene {
    companiontest::Book book;
    std::shared_ptr<apptest::ScriptedPresenter> presenter = std::make_shared<apptest::ScriptedPresenter>();
    // Installs the scripted presenter and keeps the one it replaces. It has to follow `presenter`,
    // which its initializer reads.
    std::shared_ptr<ORVMSheetPresenter> previousPresenter = ORVMSheetPresenter::setShared(presenter);
    TagEditorTestsOwner owner;
    ORVTagEditorController controller;
    QWidget window;
    ORVMAutoCompleteTokenField* field = new ORVMAutoCompleteTokenField;
    QLineEdit* other = new QLineEdit;

    // Tags of the book (made before the scene shows them); the field starts with `shown`.
    explicit TagEditorTestsScene(const QStringList& tags = {"Travel", "Food", "business", "Àpropos"}, const QStringList& shown = {"Food"})
    {
        for (const QString& name : tags)
            book.tag(name);
        // The layout is installed on the window, so adding the two widgets makes the window their
        // parent, and it deletes them.
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(other);
        owner.controller = &controller;
        controller.setAccountingContext(book.context);
        controller.setTagTokenField(field);
        // The delegate is in place before the first setTags(). Tests that expect `reported` to be
        // empty therefore also check that setting tags from outside is not reported.
        controller.setDelegate(&owner);
        controller.setTags(tagsNamed(shown));
        window.resize(320, 90);
        window.show();
        // hasFocus() is true only in the active window, and several tests depend on it.
        QApplication::setActiveWindow(&window);
        field->setFocus();
        // Typed text lands behind the existing tokens, as in "[#Food]travel".
        field->moveCursor(QTextCursor::End);
    }
    // The window is destroyed while the controller still exists, so the field is detached here
    // first. Clearing the delegate before that keeps the teardown out of the owner's records.
    ~TagEditorTestsScene()
    {
        controller.setDelegate(nullptr);
        controller.setTagTokenField(nullptr);
        ORVMSheetPresenter::setShared(previousPresenter);
    }
    QVariant tagNamed(const QString& name) const { return orv::variantFromObject(tagForName(*book.context, name, false)); }
    QVariantList tagsNamed(const QStringList& names) const
    {
        QVariantList tags;
        for (const QString& name : names)
            tags.append(tagNamed(name));
        return tags;
    }
    int tagCount() const { return int(orderedTags(*book.context).size()); }
};

} // namespace

// The "#" belongs to the display only: the token reads "#Travel", but copying it puts "Travel" on
// the clipboard. describedText() writes each token in square brackets and loose text without them.
TEST(TagEditorController, TagsShowWithAHashAndAreEditedAsTheirNames)
{
    TagEditorTestsScene scene({"Travel"}, {"Travel"});
    EXPECT_EQ(scene.field->describedText(), QStringLiteral("[#Travel]"));
    scene.field->selectAll();
    scene.field->copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Travel"));
}

TEST(TagEditorController, TypedWordsBecomeTagsOnceEach)
{
    struct TagEditorTestsTyping {
        const char* typed;
        QStringList bookTags; // before typing
        QStringList tokens; // the field's tokens after Tab
        const char* leftText; // untokenised text left
        int newTags; // tags made
        int reports; // reports to the owner
    };
    // In the last case every "#" is dropped, not just the leading ones: "##tra#vel" makes one tag
    // named "travel", shown with a single "#". In the first, the token takes the stored spelling
    // "Travel" rather than the typed one.
    const TagEditorTestsTyping cases[] = {
        {"#travel", {"Travel"}, {"#Travel"}, "", 0, 1}, // the existing tag, whatever the case
        {"#travel", {"Food"}, {"#travel"}, "", 1, 1}, // a new tag, named without the "#"
        {"Travel", {"Travel"}, {"#Travel"}, "", 0, 1},  {"#", {"Travel"}, {}, "", 0, 0}, // "#" alone: nothing, and no alert
        {"##tra#vel", {}, {"#travel"}, "", 1, 1},
    };
    for (const auto& one : cases) {
        TagEditorTestsScene scene(one.bookTags, {});
        // Counted after the scene has made the case's own tags, so the difference covers only tags
        // made by typing.
        const int before = scene.tagCount();
        QTest::keyClicks(scene.field, QString::fromUtf8(one.typed));
        // With the list closed, Tab acts on the typed word itself and not on an offered entry.
        scene.field->closeCompletionList();
        QTest::keyClick(scene.field, Qt::Key_Tab);
        // Holds for the lone "#" too: the text is thrown away, yet that Tab does not move on.
        EXPECT_TRUE(scene.field->hasFocus()) << one.typed << ": Tab keeps the focus";
        QString expected;
        for (const QString& token : one.tokens)
            expected += QStringLiteral("[%1]").arg(token);
        EXPECT_EQ(scene.field->describedText(), expected + QString::fromUtf8(one.leftText)) << one.typed;
        EXPECT_EQ(scene.tagCount() - before, one.newTags) << one.typed;
        EXPECT_EQ(scene.owner.reported.size(), one.reports) << one.typed;
        EXPECT_TRUE(scene.presenter->errors.isEmpty()) << one.typed;
    }
}

// "food" matches the first token despite its case and although it is typed after the last one. The
// word disappears, the order stays and the owner hears nothing.
TEST(TagEditorController, ATagAlreadyInTheFieldAddsNothing)
{
    TagEditorTestsScene scene({"Travel", "Food"}, {"Food", "Travel"});
    QTest::keyClicks(scene.field, QStringLiteral("food"));
    scene.field->closeCompletionList();
    QTest::keyClick(scene.field, Qt::Key_Tab);
    EXPECT_EQ(scene.field->describedText(), QStringLiteral("[#Food][#Travel]"));
    EXPECT_TRUE(scene.owner.reported.isEmpty());
    // Tab with nothing typed moves on.
    QTest::keyClick(scene.field, Qt::Key_Tab);
    // The first Tab used up the typed word, so this one finds no loose text and leaves the field.
    // Only now does editing end, which is why `ended` is 1.
    EXPECT_TRUE(scene.other->hasFocus());
    EXPECT_TRUE(scene.owner.reported.isEmpty()) << "an unchanged list is not reported at the end either";
    EXPECT_EQ(scene.owner.ended, 1);
}

TEST(TagEditorController, NewTagsKeepTheirPlaceAmongTheTokens)
{
    TagEditorTestsScene scene({"Travel", "Food"}, {"Food", "Travel"});
    QTextCursor cursor = scene.field->textCursor();
    // A token takes up one cursor position, so with two tokens position 0 is before "Food", 1 is
    // between them and 2 is after "Travel".
    cursor.setPosition(1); // between the two tokens
    scene.field->setTextCursor(cursor);
    QTest::keyClicks(scene.field, QStringLiteral("Lunch"));
    scene.field->closeCompletionList();
    QTest::keyClick(scene.field, Qt::Key_Tab);
    EXPECT_EQ(scene.field->describedText(), QStringLiteral("[#Food][#Lunch][#Travel]"));
    ASSERT_EQ(scene.owner.reported.size(), 1);
    // A report carries the whole list in field order, not just the added tag.
    EXPECT_EQ(scene.owner.reported.first(), (QStringList{"Food", "Lunch", "Travel"}));
    EXPECT_EQ(tagEditorTestsNames(scene.controller.tags()), (QStringList{"Food", "Lunch", "Travel"}));
}

TEST(TagEditorController, CompletionsOfferTheUnusedTags)
{
    struct TagEditorTestsCompletion {
        const char* typed; // empty: Down opens the list
        QStringList entries;
        int row;
    };
    // Matching ignores case, accents and a leading "#": "apr" finds "Àpropos" and "#tr" finds
    // "Travel". "Àpropos" also sorts before "business", which plain character codes would not
    // give. A row of -1 goes with an empty list.
    const TagEditorTestsCompletion cases[] = {
        {"", {"Àpropos", "business", "Travel"}, 0}, // by canonical name, the used "Food" left out
        {"b", {"business"}, 0},
        {"#tr", {"Travel"}, 0},
        {"apr", {"Àpropos"}, 0},
        {"fo", {}, -1}, // only the tag already in the field
    };
    for (const auto& one : cases) {
        TagEditorTestsScene scene;
        if (*one.typed)
            QTest::keyClicks(scene.field, QString::fromUtf8(one.typed));
        else
            QTest::keyClick(scene.field, Qt::Key_Down);
        // The list must stay hidden when nothing matches, rather than open empty.
        EXPECT_EQ(scene.field->isCompletionListVisible(), !one.entries.isEmpty()) << one.typed;
        EXPECT_EQ(scene.field->completionEntries(), one.entries) << one.typed;
        EXPECT_EQ(scene.field->completionRow(), one.row) << one.typed;
    }
}

TEST(TagEditorController, ArrowsOpenTheListUnlessTheOwnerRefuses)
{
    TagEditorTestsScene scene;
    QTest::keyClicks(scene.field, QStringLiteral("bu"));
    // Typing has already opened the list; it is closed so that the arrow key is what opens it
    // again.
    scene.field->closeCompletionList();
    QTest::keyClick(scene.field, Qt::Key_Up);
    ASSERT_TRUE(scene.field->isCompletionListVisible());
    // Opening by arrow selects the word being completed, so taking the entry replaces "bu" instead
    // of adding to it.
    EXPECT_EQ(scene.field->textCursor().selectedText(), QStringLiteral("bu"));
    EXPECT_EQ(scene.field->completionEntries(), QStringList{"business"});
    QTest::keyClick(scene.field, Qt::Key_Return); // takes the entry
    EXPECT_EQ(scene.field->describedText(), QStringLiteral("[#Food][#business]"));

    // The refusal is switched on only after the first half has opened the list. It stops the list
    // from opening but does not take the focus away.
    scene.owner.allowBegin = false;
    QTest::keyClick(scene.field, Qt::Key_Down);
    EXPECT_FALSE(scene.field->isCompletionListVisible());
    EXPECT_TRUE(scene.field->hasFocus());
}

TEST(TagEditorController, SettingTheSameListOrSettingItDuringAReportLeavesTheField)
{
    TagEditorTestsScene scene({"Travel", "Food"}, {"Food"});
    QTest::keyClicks(scene.field, QStringLiteral("travel"));
    scene.field->closeCompletionList();
    // tagsNamed() builds a fresh list, so the controller has to recognise it by its contents.
    scene.controller.setTags(scene.tagsNamed({"Food"}));
    EXPECT_EQ(scene.field->describedText(), QStringLiteral("[#Food]travel")) << "the same list again: the typed text stays";

    // The owner sets the reported list back while it is told; the field is not rewritten (it
    // would lose the caret and the typed text after it).
    QTest::keyClick(scene.field, Qt::Key_Tab);
    // Exactly one report: the owner's setTags() call from inside it does not set off another.
    EXPECT_EQ(scene.owner.reported, QList<QStringList>{(QStringList{"Food", "Travel"})});
    EXPECT_EQ(scene.field->describedText(), QStringLiteral("[#Food][#Travel]"));
    EXPECT_TRUE(scene.field->isEditing());

    // A different list from outside is shown.
    scene.controller.setTags(scene.tagsNamed({"Travel"}));
    // A different list replaces the tokens even though the field was still being edited.
    EXPECT_EQ(scene.field->describedText(), QStringLiteral("[#Travel]"));
}

TEST(TagEditorController, AFailedTagInsertionShowsTheModelsErrorAndKeepsTheList)
{
    TagEditorTestsScene scene({"Travel"}, {"Travel"});
    const int before = scene.tagCount();
    // U+0085 is a control character, which the model refuses in a name. It is inserted through the
    // cursor, not by simulated key presses.
    scene.field->textCursor().insertText(QStringLiteral("bad") + QChar(0x85) + QStringLiteral("name"));
    QTest::keyClick(scene.field, Qt::Key_Tab);
    ASSERT_EQ(scene.presenter->errors.size(), 1);
    EXPECT_TRUE(scene.presenter->errors.first().contains(QStringLiteral("bad"))) << scene.presenter->errors.first().toStdString();
    // The refused name leaves no half-made tag in the book, and below, the field goes back to the
    // controller's unchanged list.
    EXPECT_EQ(scene.tagCount(), before);
    EXPECT_TRUE(scene.owner.reported.isEmpty());
    EXPECT_EQ(tagEditorTestsNames(scene.controller.tags()), QStringList{"Travel"});
    EXPECT_EQ(scene.field->describedText(), QStringLiteral("[#Travel]"));
}

TEST(TagEditorController, TheEndOfEditingLeavesOnlyTagsEachOnce)
{
    TagEditorTestsScene scene({"Travel"}, {});
    // Words that became tokens without the controller (a value set as it stands) are turned into
    // tags at the end: "#" dropped, duplicates left out.
    scene.field->setObjectValue(
        {scene.tagNamed(QStringLiteral("Travel")), QStringLiteral("#travel"), QStringLiteral("Food"), QStringLiteral("#")});
    scene.field->setFocus();
    // Moving the focus away ends editing, and that is when the clean-up and the single report
    // happen.
    scene.other->setFocus();
    ASSERT_EQ(scene.owner.reported.size(), 1);
    EXPECT_EQ(scene.owner.reported.first(), (QStringList{"Travel", "Food"}));
    EXPECT_EQ(scene.field->describedText(), QStringLiteral("[#Travel][#Food]"));
    EXPECT_EQ(scene.owner.ended, 1);
    EXPECT_TRUE(scene.presenter->errors.isEmpty());
}

TEST(TagEditorController, TheFieldAndItsListAreDrawn)
{
    TagEditorTestsScene scene({"Travel", "Food", "business", "Groceries", "Gifts"}, {"Food", "Travel"});
    // "g" matches "Groceries" and "Gifts", neither of which is in the field, so the list has
    // something to show.
    QTest::keyClicks(scene.field, QStringLiteral("g"));
    ASSERT_TRUE(scene.field->isCompletionListVisible());
    // Checks only that a picture was produced, not what it looks like. The list is rendered
    // separately below.
    EXPECT_FALSE(apptest::renderWidget(&scene.window, QStringLiteral("TransactionEntry/tag-field")).picture.isEmpty());
    auto* list = scene.field->findChild<QListWidget*>();
    ASSERT_TRUE(list);
    EXPECT_FALSE(apptest::renderWidget(list, QStringLiteral("TransactionEntry/tag-field-list")).picture.isEmpty());
}

TEST(TagEditorController, AltDownShowsEveryTagAsTheChevronDoes)
{
    TagEditorTestsScene scene({"Travel", "Food", "business"}, {"Food"});
    ASSERT_FALSE(scene.field->isCompletionListVisible());
    QTest::keyClick(scene.field, Qt::Key_Down, Qt::AltModifier);
    // Waits while events are processed, as the list need not be open by the time the key press
    // returns.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return scene.field->isCompletionListVisible(); }));
    auto* list = scene.field->findChild<QListWidget*>();
    ASSERT_TRUE(list);
    QStringList shown;
    for (int row = 0; row < list->count(); ++row)
        shown << list->item(row)->text();
    // Looks just for the two tags not yet in the field; whether "Food" is listed as well is left
    // open. A failure prints the rows found.
    EXPECT_TRUE(shown.contains(QStringLiteral("Travel"))) << shown.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("business"))) << shown.join(QLatin1Char(',')).toStdString();
}
