// The tag settings page in the document window: the tags by name without case, the search that
// ignores case and accents, adding and renaming in the tag sheet with the selection after each,
// the model's refusals in an alert, and deleting through the document's confirmation.
#include "app/Settings/SettingsPageTestWindow.h"

#include "Settings/Controllers/ORVTagEditorWindowController.h"
#include "Settings/Controllers/ORVTagSettingsViewController.h"
#include "Settings/ORVSettingsActions.h"
#include "SourceList/Public/ORVDisplayableItemBarItem.h"

#include "app/Support/AppTestRender.h"

#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The tests operate the tag settings page inside a test window and read back its rows, its
// selection and the state of its context. Each one starts with its own window on Alpha, alpha2 and
// beta, then acts through the page's actions or the open sheet. The page refreshes and selects
// after a sheet has closed or a deletion was confirmed, so results are awaited with until() before
// they are compared. In contrast to the sheet alone, the page is expected to commit, which the
// checks on hasChanges() hold it to.
struct TagSettingsWindow : settingspagetest::Window<ORVTagSettingsViewController> {
    TagSettingsWindow() : settingspagetest::Window<ORVTagSettingsViewController>(ORVShellActions::showTagSettingsDisplayableItem) {}
    QStringList rows() const
    {
        QStringList names;
        for (const auto& row : page->orderedTags())
            names << row->name();
        return names;
    }
    // The match is exact, case included, and a name that is not listed gives -1.
    qsizetype rowOf(const QString& name) const { return rows().indexOf(name); }
    QStringList selectedNames() const
    {
        // A selected row past the rows (never expected) is named by its number, for the
        // comparison to fail on.
        QStringList names;
        // The tags are read once, so the bounds check and the access below use the same list. With
        // three tags, a selected row 5 comes out as "<row 5>".
        const auto tags = page->orderedTags();
        for (const qsizetype row : page->selectedRows())
            names << (row >= 0 && row < tags.size() ? tags.at(row)->name() : QStringLiteral("<row %1>").arg(row));
        return names;
    }
    void search(const QString& text)
    {
        // The settling belongs to the search, so that callers can compare rows() straight away.
        page->setSearchString(text);
        settle();
    }
    // The tag sheet the page opened, once it is shown.
    ORVTagEditorWindowController* editor()
    {
        // The outcome of the wait is not returned. What a caller gets is null when there is no
        // sheet window after the wait, so callers test the pointer before using it.
        apptest::processEventsUntil(
            [&] { return page->tagEditor() && page->tagEditor()->window() && page->tagEditor()->window()->isVisible(); });
        return page->tagEditor() && page->tagEditor()->window() ? page->tagEditor() : nullptr;
    }
    // A missing editor, a missing window and a hidden window all count as not shown, so this can
    // be polled while the page lets go of its editor.
    bool sheetShown() const { return page->tagEditor() && page->tagEditor()->window() && page->tagEditor()->window()->isVisible(); }
    // Types the name into the open sheet and saves; true when the page settled afterwards.
    bool save(const QString& name)
    {
        // editor() waits for the sheet, so save() may directly follow the action that opens it.
        ORVTagEditorWindowController* shownEditor = editor();
        if (!shownEditor)
            return false;
        shownEditor->nameField()->clear();
        QTest::keyClicks(shownEditor->nameField(), name);
        QTest::mouseClick(shownEditor->saveButton(), Qt::LeftButton);
        // Only the closing of the sheet is awaited. A refused name ends with a closed sheet too,
        // as the renaming cases show, so true does not mean that the name was stored; the caller
        // checks rows and alerts for that.
        return until([&] { return !sheetShown(); });
    }
};

TEST(TagSettingsPageTests, ListsTheTagsByNameAndSearchesIgnoringCaseAndAccents)
{
    TagSettingsWindow shown;
    ASSERT_TRUE(shown.page);
    const QStringList all{QStringLiteral("Alpha"), QStringLiteral("alpha2"), QStringLiteral("beta")};
    EXPECT_EQ(shown.rows(), all);
    EXPECT_EQ(shown.selectedNames(), QStringList{QStringLiteral("Alpha")}) << "the first row is selected when the page opens";
    shown.layOut();
    EXPECT_FALSE(apptest::renderWidget(shown.window(), QStringLiteral("Settings/tag-settings")).picture.isEmpty());
    // Each search replaces the one before, so the rows are independent of their order. "ph" finds
    // Alpha and alpha2 although it stands inside the names, so the match is not limited to the
    // beginning.
    const struct {
        const char* text;
        QStringList rows;
    } cases[] = {
        {"ph", {QStringLiteral("Alpha"), QStringLiteral("alpha2")}},
        {"\u00e1lph", {QStringLiteral("Alpha"), QStringLiteral("alpha2")}}, // an accented letter matches the plain one
        {"BET", {QStringLiteral("beta")}},
        {"gamma", {}},
        {"", all},
    };
    for (const auto& c : cases) {
        // The table holds its texts as narrow strings, and the accented letter in one of them
        // takes more than one byte; it has to be decoded as UTF-8 to arrive as a single letter.
        shown.search(QString::fromUtf8(c.text));
        EXPECT_EQ(shown.rows(), c.rows) << c.text;
    }
}

TEST(TagSettingsPageTests, AddingAndRenamingCommitAndSelectTheTag)
{
    TagSettingsWindow shown;
    ASSERT_TRUE(shown.page);
    // A tag the search hides: committed, nothing selected.
    shown.search(QStringLiteral("ph"));
    // The search for "ph" is still in force while "gamma" is added. The name does not contain it,
    // so the new tag gets no row that could be selected.
    ASSERT_TRUE(shown.page->performAction(ORVSettingsActions::insertNewTag));
    ORVTagEditorWindowController* adding = shown.editor();
    ASSERT_TRUE(adding);
    EXPECT_EQ(adding->saveButton()->text(), QStringLiteral("Add Tag"));
    EXPECT_FALSE(adding->saveButton()->isEnabled()) << "an empty name saves nothing";
    QTest::keyClicks(adding->nameField(), QStringLiteral("gamma"));
    EXPECT_TRUE(adding->saveButton()->isEnabled());
    apptest::renderWidget(adding->window(), QStringLiteral("Settings/tag-settings-add-sheet"));
    QTest::mouseClick(adding->saveButton(), Qt::LeftButton);
    // The closed sheet alone is not enough to wait for: the page still has to refresh and drop its
    // selection.
    ASSERT_TRUE(shown.until([&] { return !shown.sheetShown() && shown.page->selectedRows().isEmpty(); }));
    EXPECT_FALSE(shown.page->presenter().mainContext()->hasChanges()) << "committed";
    EXPECT_TRUE(shown.page->selectedRows().isEmpty());
    // Lifting the search shows that the tag was there all along and only filtered out.
    shown.search(QString());
    EXPECT_EQ(shown.rows(),
              (QStringList{QStringLiteral("Alpha"), QStringLiteral("alpha2"), QStringLiteral("beta"), QStringLiteral("gamma")}));

    // Renaming: the model's refusals come in an alert; the tag's own name in other capitals is taken.
    const struct {
        // The permitted rename comes last, so both refused names are tried while the tag is still
        // called Alpha.
        const char* what;
        QString renamed;
        QString to;
        bool refused;
    } cases[] = {
        {"another tag's name in other capitals", QStringLiteral("alpha2"), QStringLiteral("ALPHA"), true},
        {"another tag's name with punctuation", QStringLiteral("beta"), QStringLiteral("al-pha"), true},
        {"its own name in other capitals", QStringLiteral("Alpha"), QStringLiteral("ALPHA"), false},
    };
    for (const auto& c : cases) {
        shown.editorPresenter->alerts.clear();
        // The row is looked up by name for each case, so the table does not depend on where the
        // page lists a tag.
        shown.page->selectRows({shown.rowOf(c.renamed)});
        ASSERT_TRUE(shown.page->performAction(ORVSettingsActions::editSelectedTag)) << c.what;
        ORVTagEditorWindowController* editing = shown.editor();
        ASSERT_TRUE(editing) << c.what;
        EXPECT_EQ(editing->saveButton()->text(), QStringLiteral("Apply Changes"));
        ASSERT_TRUE(shown.save(c.to)) << c.what;
        EXPECT_EQ(!shown.editorPresenter->alerts.isEmpty(), c.refused) << c.what;
        // A refused rename leaves the old name to look for: alpha2 stays alpha2 when "ALPHA" is
        // refused, while Alpha is found as ALPHA afterwards.
        const QString name = c.refused ? c.renamed : c.to;
        EXPECT_TRUE(shown.until([&] { return shown.selectedNames() == QStringList{name}; })) << c.what;
        EXPECT_TRUE(shown.rows().contains(name)) << c.what;
        EXPECT_EQ(shown.selectedNames(), QStringList{name}) << c.what;
        // This holds for refused names as well: the attempted change must not stay behind in the
        // context, where a later commit would store it.
        EXPECT_FALSE(shown.page->presenter().mainContext()->hasChanges()) << c.what;
    }
}

TEST(TagSettingsPageTests, DeletingSelectsTheRowAtThePlaceAndTwoRowsOpenNoEditor)
{
    TagSettingsWindow shown;
    ASSERT_TRUE(shown.page);
    shown.page->selectRows({0, 1});
    auto* table = dynamic_cast<ORVMLayoutTablePrimitive*>(shown.page->tablePrimitive().get());
    ASSERT_TRUE(table);
    // The double click counts as handled even though two selected rows open nothing.
    EXPECT_TRUE(table->handleDoubleClick());
    // A sheet that was opened through a posted event would appear only now, so the check for no
    // editor has to come after this.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_FALSE(shown.page->tagEditor()) << "no sheet for two rows";
    // Editing needs a single tag, while deletion works on several, so the two buttons differ for
    // the same selection.
    EXPECT_FALSE(shown.page->barButtonItems().value(ORVTagSettingsEditBarButtonItemKey)->view()->isEnabled());
    EXPECT_TRUE(shown.page->barButtonItems().value(ORVTagSettingsDeleteBarButtonItemKey)->view()->isEnabled());

    // Deletes the rows and waits for the rows left and the selection the page makes after the
    // refresh that follows the deletion.
    const auto deleteRows = [&](const QList<qsizetype>& rows, const QStringList& left, const QStringList& selected) {
        shown.page->selectRows(rows);
        // The answer to the confirmation is queued before the action asks for it; the first button
        // is the one that lets the deletion go ahead.
        shown.presenter->responses = {NSAlertFirstButtonReturn};
        EXPECT_TRUE(shown.page->performAction(ORVSettingsActions::deleteSelection));
        // Rows and selection must match at the same moment, because the rows can already be right
        // while the selection is still the old one.
        return shown.until([&] { return shown.rows() == left && shown.selectedNames() == selected; });
    };
    // Rows 1 and 2 are alpha2 and beta. Once they are gone, place 1 lies past the end, so the
    // selection moves up to row 0, Alpha.
    EXPECT_TRUE(deleteRows({1, 2}, {QStringLiteral("Alpha")}, {QStringLiteral("Alpha")})) << "the last rows went: the new last row";
    EXPECT_EQ(shown.rows(), QStringList{QStringLiteral("Alpha")});
    EXPECT_EQ(shown.selectedNames(), QStringList{QStringLiteral("Alpha")});
    // With the last tag deleted there is no row left to fall back to, and the selection must
    // become empty as well.
    EXPECT_TRUE(deleteRows({0}, {}, {}));
    EXPECT_TRUE(shown.rows().isEmpty());
    EXPECT_TRUE(shown.page->selectedRows().isEmpty());
}

} // namespace
