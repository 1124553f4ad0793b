// Completion of a title field from memorized transactions: the candidates, exact and partial
// matching, the list and its preselection, the arrow keys, and what the owner hears.
#include "TransactionEntry/Public/ORVTransactionTemplateEditorController.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"
#include "app/TransactionEntry/CompanionTestBook.h"

#include "platform/KeyValueCoding.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Gives a missing template a visible name, so that "nothing selected" can stand in the same tables
// and lists as real titles.
QString titleCompletionTestsTitle(const ORVCAccountingTransactionTemplateRef& transactionTemplate)
{
    return transactionTemplate ? transactionTemplate->title() : QStringLiteral("<none>");
}

// Keeps the order it is given, because the order is part of what the tests check.
QStringList titleCompletionTestsTitles(const QList<ORVCAccountingTransactionTemplateRef>& templates)
{
    QStringList titles;
    for (const auto& one : templates)
        titles.append(one->title());
    return titles;
}

// Records what the controller reports; may refuse to let the list open.
class TitleCompletionTestsOwner : public ORVTextEditingControllerDelegate {
public:
    bool editorShouldBeginEditing(QObject*, QWidget*) override
    {
        ++beginQuestions;
        return allowBegin;
    }
    void editorDidSelectObject(QObject*, const QVariant& object, QWidget* control) override
    {
        const auto selected = std::dynamic_pointer_cast<ORVCAccountingTransactionTemplate>(orv::objectFromVariant(object));
        reported.append(titleCompletionTestsTitle(selected));
        controls.append(control);
        if (auto* field = qobject_cast<QLineEdit*>(control))
            fieldTextWhenReported.append(field->text());
    }
    bool controlDoCommand(QWidget*, ORVTextEditingCommand command) override
    {
        commands.append(command);
        return false;
    }

    bool allowBegin = true;
    int beginQuestions = 0;
    QStringList reported;
    QList<QWidget*> controls;
    QStringList fieldTextWhenReported;
    QList<ORVTextEditingCommand> commands;
};

// Templates whose order puts a partial match before an exact one ("Cafe Au Lait" sorts before
// "Café"), a scheduled one and one that splits to dining.
struct TitleCompletionTestsBook {
    companiontest::Book book;
    ORVCAccountingTransactionTemplateRef rent;

    TitleCompletionTestsBook()
    {
        // Created out of title order, and with one lower-case title, so a sorted result can only
        // come from the controller.
        for (const char* title : {"Café", "Cafe Au Lait", "Corner Store", "bakery"})
            book.makeTemplate(QString::fromUtf8(title), book.groceries);
        book.makeTemplate(QStringLiteral("Dinner Out"), book.dining);
        // Kept in a variable because it must be scheduled. It is the one template that the setting
        // for scheduled ones should drop.
        rent = book.makeTemplate(QStringLiteral("Rent"), book.groceries);
        book.schedule(rent);
    }
};

// The controller joined to a real field in a shown window, with a second field to move the focus
// to. The window is declared last of the objects held by value, so it is destroyed, along with its
// fields, before the controller, the owner and the books.
struct TitleCompletionTestsScene {
    TitleCompletionTestsBook books;
    TitleCompletionTestsOwner owner;
    ORVTransactionTemplateEditorController controller;
    QWidget window;
    ORVMAutoCompleteTextField* field = new ORVMAutoCompleteTextField;
    QLineEdit* other = new QLineEdit;

    TitleCompletionTestsScene()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(other);
        // Context, field and owner are all set before the first key, so that key already finds
        // candidates and has someone to report to.
        controller.setAccountingContext(books.book.context);
        controller.setTemplateTextField(field);
        controller.setDelegate(&owner);
        window.resize(260, 90);
        window.show();
        QApplication::setActiveWindow(&window);
        field->setFocus();
    }
    // The destructor body runs before any member is destroyed, so the controller lets go of the
    // field while the field still exists.
    ~TitleCompletionTestsScene() { controller.setTemplateTextField(nullptr); }
};

} // namespace

// Needs no field or window: the candidates depend only on the context and the settings.
TEST(TransactionTemplateEditorController, CandidatesAreTheActiveTemplatesInTitleOrder)
{
    TitleCompletionTestsBook books;
    ORVTransactionTemplateEditorController controller;
    controller.setAccountingContext(books.book.context);
    // If accents were ignored in sorting, "Café" would be a prefix of "Cafe Au Lait" and come
    // first. So the accent counts in the order, although matching ignores it.
    const QStringList all{"bakery", "Cafe Au Lait", "Café", "Corner Store", "Dinner Out", "Rent"};
    EXPECT_EQ(titleCompletionTestsTitles(controller.orderedTransactionTemplates()), all);

    controller.setIgnoreScheduledTransactionTemplates(true);
    EXPECT_EQ(titleCompletionTestsTitles(controller.orderedTransactionTemplates()),
              (QStringList{"bakery", "Cafe Au Lait", "Café", "Corner Store", "Dinner Out"}));
    // Switched back before the accounts are set, so that each expected list shows the effect of
    // one setting: "Rent" returns and only "Dinner Out" goes.
    controller.setIgnoreScheduledTransactionTemplates(false);
    controller.setIgnoredAccounts({books.book.dining->uniqueId()});
    EXPECT_EQ(titleCompletionTestsTitles(controller.orderedTransactionTemplates()),
              (QStringList{"bakery", "Cafe Au Lait", "Café", "Corner Store", "Rent"}));
    // An ignored template cannot be reached by its full title either, even when partial matches
    // are allowed.
    EXPECT_FALSE(controller.transactionTemplateForTitle(QStringLiteral("Dinner Out"), true));
    controller.setIgnoredAccounts({});
    EXPECT_EQ(titleCompletionTestsTitles(controller.orderedTransactionTemplates()), all);

    // The list is kept until a setting changes; a new template shows after the context changes.
    books.book.makeTemplate(QStringLiteral("Zoo"));
    EXPECT_EQ(titleCompletionTestsTitles(controller.orderedTransactionTemplates()), all);
    // Taking the context away empties the list, and giving it back builds a new one, now with
    // "Zoo": 6 + 1 = 7 titles.
    controller.setAccountingContext(nullptr);
    EXPECT_TRUE(controller.orderedTransactionTemplates().isEmpty());
    controller.setAccountingContext(books.book.context);
    EXPECT_EQ(controller.orderedTransactionTemplates().size(), all.size() + 1);
}

TEST(TransactionTemplateEditorController, TitlesMatchIgnoringCaseDiacriticsAndWidth)
{
    TitleCompletionTestsBook books;
    ORVTransactionTemplateEditorController controller;
    controller.setAccountingContext(books.book.context);
    // One lookup: the text typed, whether the first letters of a title are enough, and the title
    // found. Typing accepts partial matches, the end of editing does not.
    struct TitleCompletionTestsMatch {
        const char* typed;
        bool partial;
        const char* expected;
    };
    // An exact match is looked for before a partial one. A partial match means the typed text
    // begins the title and never the reverse, so "Cafes" does not find "Café". Empty text selects
    // nothing, even with partial matches allowed.
    const TitleCompletionTestsMatch cases[] = {
        {"CAFE", true, "Café"}, // exact beats the earlier partial match "Cafe Au Lait"
        {"caf", true, "Cafe Au Lait"}, // first letters: the first title in order
        {"caf", false, "<none>"}, // ending editing with them selects nothing
        {"Café ", false, "Café"}, // one trailing blank still matches
        {"Café  ", false, "<none>"}, // two do not
        {" corner store", false, "Corner Store"},
        {"ｃａｆｅ ａｕ ｌａｉｔ", false, "Cafe Au Lait"}, // full-width letters
        {"Bakery", false, "bakery"},
        {"", true, "<none>"},
        {"Cafes", true, "<none>"},
    };
    for (const auto& one : cases) {
        EXPECT_EQ(titleCompletionTestsTitle(controller.transactionTemplateForTitle(QString::fromUtf8(one.typed), one.partial)),
                  QString::fromUtf8(one.expected))
            << one.typed << (one.partial ? " (partial)" : "");
    }

    struct TitleCompletionTestsTitles {
        const char* partial;
        QStringList titles;
    };
    // Unlike the lookup above, empty text lists every title. The list stays in title order too:
    // for "CAFÉ" the exact match is not moved to the front but stays second.
    const TitleCompletionTestsTitles lists[] = {
        {"", {"bakery", "Cafe Au Lait", "Café", "Corner Store", "Dinner Out", "Rent"}},
        {"ca", {"Cafe Au Lait", "Café"}},
        {"CAFÉ", {"Cafe Au Lait", "Café"}},
        {"cafe a", {"Cafe Au Lait"}},
        {"x", {}},
    };
    for (const auto& one : lists)
        EXPECT_EQ(controller.transactionTemplateTitlesForPartialString(QString::fromUtf8(one.partial)), one.titles) << one.partial;
}

TEST(TransactionTemplateEditorController, TypingReportsPartialMatchesAndTheEndAnExactOne)
{
    TitleCompletionTestsScene scene;
    // After "c", "ca" and "caf" the first match in title order is the same template, so three keys
    // give a single report.
    QTest::keyClicks(scene.field, QStringLiteral("caf"));
    ASSERT_TRUE(scene.field->isCompletionListVisible());
    EXPECT_EQ(scene.field->completionEntries(), (QStringList{"Cafe Au Lait", "Café"}));
    EXPECT_EQ(scene.field->completionRow(), 0);
    // Typing selects the first partial match at once, without any choice made in the list.
    EXPECT_EQ(titleCompletionTestsTitle(scene.controller.selectedTransactionTemplate()), QStringLiteral("Cafe Au Lait"));
    EXPECT_EQ(scene.owner.reported, QStringList{"Cafe Au Lait"}); // each change once
    EXPECT_EQ(scene.owner.controls.value(0), scene.field);
    EXPECT_TRUE(scene.controller.userEdited());

    // Escape puts the typed letters back; the controller never wrote the template's title.
    QTest::keyClick(scene.field, Qt::Key_Escape);
    // Posted events have to be delivered before the text is compared and the focus moved.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(scene.field->text(), QStringLiteral("caf"));
    // The offscreen platform lets the shown list take the activation; a desktop leaves it.
    QApplication::setActiveWindow(&scene.window);
    // The field takes the focus again before the other one does, so that it really loses it and
    // editing ends.
    scene.field->setFocus();
    scene.other->setFocus();
    ASSERT_TRUE(apptest::waitForPostedEvents());
    // The end of editing asks for an exact match. "caf" is not a whole title, so the partial
    // choice is dropped and the owner hears of that as a second report.
    EXPECT_EQ(scene.owner.reported, (QStringList{"Cafe Au Lait", "<none>"}));
    EXPECT_FALSE(scene.controller.selectedTransactionTemplate());
    EXPECT_EQ(scene.field->text(), QStringLiteral("caf"));
    // The mark set by typing is cleared once editing ends.
    EXPECT_FALSE(scene.controller.userEdited());
}

TEST(TransactionTemplateEditorController, AnExactTitleStaysSelectedWhenEditingEnds)
{
    TitleCompletionTestsScene scene;
    // Although "CAFE" matches "Café" exactly, the completed text in the field stands for "Cafe Au
    // Lait", so that one is selected first.
    QTest::keyClicks(scene.field, QStringLiteral("CAFE"));
    // The field shows the first title completed in place; Escape takes the typed letters back.
    EXPECT_EQ(titleCompletionTestsTitle(scene.controller.selectedTransactionTemplate()), QStringLiteral("Cafe Au Lait"));
    QTest::keyClick(scene.field, Qt::Key_Escape);
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(scene.field->text(), QStringLiteral("CAFE"));
    // With the typed letters back, the text is matched anew and the exact title wins over the
    // earlier partial one.
    EXPECT_EQ(titleCompletionTestsTitle(scene.controller.selectedTransactionTemplate()), QStringLiteral("Café"));
    QTest::keyClick(scene.field, Qt::Key_Return); // Return ends editing too
    EXPECT_EQ(titleCompletionTestsTitle(scene.controller.selectedTransactionTemplate()), QStringLiteral("Café"));
    EXPECT_EQ(scene.field->text(), QStringLiteral("CAFE")); // the field keeps what was typed
    EXPECT_FALSE(scene.controller.userEdited());
    // No change since: leaving the field reports nothing more.
    const qsizetype reports = scene.owner.reported.size();
    QApplication::setActiveWindow(&scene.window);
    scene.field->setFocus();
    scene.other->setFocus();
    // Shows that the focus did move. Otherwise the unchanged number of reports would prove
    // nothing.
    EXPECT_TRUE(scene.other->hasFocus());
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(scene.owner.reported.size(), reports);
}

TEST(TransactionTemplateEditorController, ArrowKeysOpenEveryTitleWithTheFieldsTextPreselected)
{
    // A starting text, the key pressed in it, and the row expected to be preselected, counted from
    // 0, or -1 for none.
    struct TitleCompletionTestsArrow {
        const char* text;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int expectedRow;
    };
    // Rows follow title order: bakery 0, Cafe Au Lait 1, Café 2, Corner Store 3, Dinner Out 4,
    // Rent 5. Down and Up both give 3, and Home gives -1 instead of 0, so the first key only opens
    // the list and does not move within it.
    const TitleCompletionTestsArrow cases[] = {
        {"Corner Store", Qt::Key_Down, Qt::NoModifier, 3},
        {"Corner Store", Qt::Key_Up, Qt::NoModifier, 3},
        {"Rent", Qt::Key_End, Qt::ControlModifier, 5},
        {"corner", Qt::Key_Home, Qt::ControlModifier, -1}, // not a title: nothing preselected
        {"", Qt::Key_Down, Qt::NoModifier, -1},
    };
    for (const auto& one : cases) {
        // A new scene for each case, so the list starts closed and the count of questions starts
        // at 0.
        TitleCompletionTestsScene scene;
        // Text set by code is not typing: QLineEdit emits textEdited only for the user's changes.
        // The list must therefore be opened by the key that follows.
        scene.field->setText(QString::fromUtf8(one.text));
        QTest::keyClick(scene.field, one.key, one.modifiers);
        ASSERT_TRUE(scene.field->isCompletionListVisible()) << one.text;
        // All six titles are listed, whatever the text: opening by key does not filter as typing
        // does.
        EXPECT_EQ(scene.field->completionEntries().size(), 6) << one.text;
        EXPECT_EQ(scene.field->completionRow(), one.expectedRow) << one.text;
        EXPECT_EQ(scene.field->text(), QString::fromUtf8(one.text)) << one.text;
        // The owner is asked once for each opening.
        EXPECT_EQ(scene.owner.beginQuestions, 1);
    }
}

TEST(TransactionTemplateEditorController, ARefusingOwnerKeepsTheListClosedAndHearsTheCommand)
{
    TitleCompletionTestsScene scene;
    // Set after the scene has already given the field the focus. The refusal can work only because
    // the question is put at the first key.
    scene.owner.allowBegin = false;
    scene.field->setText(QStringLiteral("Rent"));
    QTest::keyClick(scene.field, Qt::Key_Down);
    EXPECT_FALSE(scene.field->isCompletionListVisible());
    // With the list refused, the key goes on to the owner as an ordinary editing command, exactly
    // once.
    EXPECT_EQ(scene.owner.commands, QList<ORVTextEditingCommand>{ORVTextEditingCommand::MoveDown});
    // Refused, the first change is refused too: the text stays.
    QTest::keyClicks(scene.field, QStringLiteral("x"));
    // The "x" is dropped before it reaches the text, so there is nothing to match and nothing to
    // report.
    EXPECT_EQ(scene.field->text(), QStringLiteral("Rent"));
    EXPECT_TRUE(scene.owner.reported.isEmpty());
}

TEST(TransactionTemplateEditorController, SettingATemplateFromOutsideRewritesTheField)
{
    TitleCompletionTestsScene scene;
    const auto bakery = scene.controller.transactionTemplateForTitle(QStringLiteral("bakery"), false);
    ASSERT_TRUE(bakery);
    scene.controller.setSelectedTransactionTemplate(bakery);
    EXPECT_EQ(scene.field->text(), QStringLiteral("bakery"));
    EXPECT_TRUE(scene.owner.reported.isEmpty()); // the owner set it: nothing is reported back
    // Clearing the selection from outside empties the field as well, rather than leaving the old
    // title in it.
    scene.controller.setSelectedTransactionTemplate(nullptr);
    EXPECT_EQ(scene.field->text(), QString());

    // A field let go is no longer completed or rewritten.
    scene.controller.setTemplateTextField(nullptr);
    // Letting go also takes the controller off the field, so later keys no longer reach it. The
    // scene's destructor lets go a second time, which must therefore be harmless.
    EXPECT_EQ(scene.field->delegate, nullptr);
    // A selection can still be set with no field attached. The text stays empty from the clearing
    // above.
    scene.controller.setSelectedTransactionTemplate(bakery);
    EXPECT_EQ(scene.field->text(), QString());
    QTest::keyClicks(scene.field, QStringLiteral("ca"));
    EXPECT_FALSE(scene.field->isCompletionListVisible());
}

TEST(TransactionTemplateEditorController, TheCompletionListIsDrawn)
{
    TitleCompletionTestsScene scene;
    // One letter is enough to open the list, here with three entries: Cafe Au Lait, Café and
    // Corner Store.
    QTest::keyClicks(scene.field, QStringLiteral("c"));
    ASSERT_TRUE(scene.field->isCompletionListVisible());
    EXPECT_FALSE(apptest::renderWidget(&scene.window, QStringLiteral("TransactionEntry/title-completion-field")).picture.isEmpty());
    // The list is looked up beneath the field, so it must stay a descendant of it. It is rendered
    // on its own as well as the window.
    auto* list = scene.field->findChild<QListWidget*>();
    ASSERT_TRUE(list);
    EXPECT_FALSE(apptest::renderWidget(list, QStringLiteral("TransactionEntry/title-completion-list")).picture.isEmpty());
}
