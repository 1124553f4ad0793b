/*
 * Tests completion inside an item view, where a delegate opens a completing text field as the
 * cell's editor and asks an owner for the entries. The scene puts that delegate and a recording
 * owner on a table with one column, and the test sends key events to the open editor. Escape and
 * Tab must act on the open list without ending the cell's editing, while Return on a closed list
 * commits the text to the model.
 */
#include "MacOSSupport/Controls/ORVMAutoCompleteTextField.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Offers the categories that start with the partial text and records the view it is asked for.
class AutoCompleteItemDelegateTestsOwner : public ORVMAutoCompleteItemViewDelegate {
public:
    // Ignores case and keeps the order of the entries: "ca" gives all three, "cas" only Cash.
    QStringList completions(QAbstractItemView* view, ORVMAutoCompleteTextField*, const QString& partial, qsizetype*) override
    {
        views.append(view);
        QStringList matching;
        for (const QString& entry : {QStringLiteral("Cash"), QStringLiteral("Car"), QStringLiteral("Cable TV")}) {
            if (entry.startsWith(partial, Qt::CaseInsensitive))
                matching.append(entry);
        }
        return matching;
    }
    // Drops the reports that are not final, so the size of finals counts real choices.
    void didCompleteWord(QAbstractItemView* view, ORVMAutoCompleteTextField*, const QString& word, qsizetype,
                         ORVMAutoComplete::Movement movement, bool isFinal) override
    {
        if (isFinal)
            finals.append({view, word, movement});
    }

    struct Final {
        QAbstractItemView* view;
        QString word;
        ORVMAutoComplete::Movement movement;
    };
    QList<QAbstractItemView*> views;
    QList<Final> finals;
};

struct AutoCompleteItemDelegateTestsScene {
    QStandardItemModel model{2, 1};
    QTableView table;
    AutoCompleteItemDelegateTestsOwner owner;

    AutoCompleteItemDelegateTestsScene()
    {
        table.setModel(&model);
        // setItemDelegate() takes no ownership; the table deletes the delegate because it is its
        // parent.
        table.setItemDelegate(new ORVMAutoCompleteItemDelegate(&table, &owner));
        table.resize(300, 200);
        table.show();
        // Keyboard focus needs an active window, and edit() finds the editor through the focus.
        QApplication::setActiveWindow(&table);
    }
    // Gives null when the focus is not on a completing field, so callers must check the result
    // before typing.
    ORVMAutoCompleteTextField* edit(int row)
    {
        table.setCurrentIndex(model.index(row, 0));
        table.edit(model.index(row, 0));
        return dynamic_cast<ORVMAutoCompleteTextField*>(QApplication::focusWidget()); // the opened editor has the focus
    }
};

} // namespace

TEST(AutoCompleteItemDelegate, CellEditorsCompleteForTheViewAndTheListKeepsItsKeys)
{
    AutoCompleteItemDelegateTestsScene scene;
    ORVMAutoCompleteTextField* field = scene.edit(0);
    ASSERT_TRUE(field);
    QTest::keyClicks(field, QStringLiteral("ca"));
    ASSERT_TRUE(field->isCompletionListVisible());
    ASSERT_FALSE(scene.owner.views.isEmpty());
    EXPECT_EQ(scene.owner.views.last(), &scene.table) << "the view is the first argument";

    QTest::keyClick(field, Qt::Key_Escape);
    // Runs what the key press left in the event queue, so that a delayed closing of the editor
    // would show in the checks below.
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(field->isCompletionListVisible());
    EXPECT_EQ(field->text(), QStringLiteral("ca")) << "Escape closed the list, not the editor";
    EXPECT_EQ(QApplication::focusWidget(), field);

    QTest::keyClicks(field, QStringLiteral("s"));
    ASSERT_TRUE(field->isCompletionListVisible());
    QTest::keyClick(field, Qt::Key_Tab);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(QApplication::focusWidget(), field) << "Tab took the entry and stayed in the cell";
    EXPECT_EQ(field->text(), QStringLiteral("Cash"));
    ASSERT_EQ(scene.owner.finals.size(), 1);
    EXPECT_EQ(scene.owner.finals[0].view, &scene.table);
    EXPECT_EQ(scene.owner.finals[0].word, QStringLiteral("Cash"));
    EXPECT_EQ(scene.owner.finals[0].movement, ORVMAutoComplete::Movement::Tab);
    // A new model's cells hold no value, so an invalid one here proves that nothing has been
    // committed yet.
    EXPECT_FALSE(scene.model.data(scene.model.index(0, 0)).isValid()) << "taking an entry does not end the cell's editing";

    QTest::keyClick(field, Qt::Key_Return); // the list is closed: Return ends editing as in any cell
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(scene.model.data(scene.model.index(0, 0)).toString(), QStringLiteral("Cash"));
}
