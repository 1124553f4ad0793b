/*
 * Checks a list picker that reports the chosen row to a completion callback, first alone and then
 * inside a popover. The first test changes the list's selection directly, the second closes a
 * transient popover from within the completion, and the third opens the picker through its own
 * popover helper with a row already chosen. Completions may close the popover or arrive through
 * the event loop, so the popover tests pump events before they judge the outcome.
 */
#include "Reports/Public/ORVReportItemsPickerViewController.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"

#include "MacOSSupport/Popovers/ORVMPopover.h"

#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

TEST(ReportItemsPickerTests, TheCompletionGetsTheChosenRowAndMinusOneWhenCleared)
{
    QList<qint64> rows;
    ORVReportItemsPickerViewController picker({QStringLiteral("Account"), QStringLiteral("Type"), QStringLiteral("Risk")},
                                              [&rows](qint64 row) { rows.append(row); });
    picker.setPickerTitle(QStringLiteral("Group by"));
    // Read before the view is asked for: with nothing chosen yet the index is 0, not -1.
    EXPECT_EQ(picker.selectedItemIndex(), 0);
    ASSERT_TRUE(picker.view());
    QListWidget* list = picker.listWidget();
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
    // Selecting row 2 sends 2 and clearing the selection sends -1. Comparing the whole list also
    // shows that building the view sent nothing for the first row.
    list->setCurrentRow(2);
    list->clearSelection();
    EXPECT_EQ(rows, (QList<qint64>{2, -1}));
    EXPECT_EQ(picker.selectedItemIndex(), -1);
}

TEST(ReportItemsPickerTests, ATransientPopoverClosesFromTheCompletion)
{
    QWidget window;
    window.resize(400, 300);
    auto* button = new QPushButton(QStringLiteral("Timeframe"), &window);
    button->move(20, 20);
    window.show();
    ORVMPopover popover;
    popover.setBehavior(ORVMPopover::Behavior::Transient);
    // Neither a row nor the -1 of a cleared selection, so a completion that never ran can be told
    // from both.
    qint64 chosen = -2;
    ORVReportItemsPickerViewController picker({QStringLiteral("Last 30 days"), QStringLiteral("This year"), QStringLiteral("<b>Food</b>")},
                                              [&](qint64 row) {
                                                  chosen = row;
                                                  popover.close();
                                              });
    picker.setPickerTitle(QStringLiteral("Timeframe"));
    popover.setContentViewController(&picker);
    popover.showRelativeToRect(button->rect(), button, Qt::BottomEdge);
    ASSERT_TRUE(popover.isShown());
    // Titles are plain text: a name that looks like markup shows as typed.
    EXPECT_EQ(picker.listWidget()->item(2)->text(), QStringLiteral("<b>Food</b>"));
    apptest::renderWidget(&window, QStringLiteral("Reports/items-picker-in-popover"));
    picker.listWidget()->setCurrentRow(1);
    EXPECT_EQ(chosen, 1);
    EXPECT_TRUE(apptest::processEventsUntil([&] { return !popover.isShown(); }));
    // The picker is declared after the popover and so is destroyed first. Detaching it here keeps
    // the popover from holding a controller that is gone.
    popover.setContentViewController(nullptr);
}

// The picker opens on the current choice, not the first row; choosing it again (a click on it or
// Return) is taken as chosen, and another row as before.
TEST(ReportItemsPickerTests, ThePopoverOpensOnTheCurrentChoice)
{
    QWidget window;
    window.resize(400, 300);
    auto* button = new QPushButton(QStringLiteral("Timeframe"), &window);
    button->move(20, 20);
    window.show();
    for (const bool clickCurrent : {true, false}) {
        QList<qint64> chosen;
        const QStringList titles{QStringLiteral("1 Week"), QStringLiteral("2 Weeks"), QStringLiteral("Month"), QStringLiteral("Quarter")};
        // The pointer turns null by itself if the popover is deleted, hence the check before the
        // close at the end of the pass.
        QPointer<ORVMPopover> popover = ORVReportItemsPickerViewController::showInPopover(
            &window, button, titles, QStringLiteral("Timeframe"), Qt::RightEdge, 180, 2, [&chosen](qint64 row) { chosen.append(row); });
        ASSERT_TRUE(popover && popover->isShown());
        auto* picker = qobject_cast<ORVReportItemsPickerViewController*>(popover->contentViewController());
        ASSERT_TRUE(picker);
        QListWidget* list = picker->listWidget();
        ASSERT_EQ(list->count(), 4);
        ASSERT_EQ(list->selectedItems().size(), 1);
        EXPECT_EQ(list->row(list->selectedItems().first()), 2) << "the current choice is highlighted";
        EXPECT_EQ(list->currentRow(), 2);
        EXPECT_FALSE(list->item(0)->isSelected());
        if (clickCurrent)
            apptest::renderWidget(&window, QStringLiteral("Reports/items-picker-current-choice"));
        EXPECT_TRUE(apptest::waitForPostedEvents());
        EXPECT_TRUE(chosen.isEmpty()) << "opening chooses nothing";
        // Row 2 is already selected, so clicking it changes no selection and the click itself must
        // count as the choice. Row 3 does change the selection. The passes expect {2} and then
        // {3}.
        const int row = clickCurrent ? 2 : 3;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        EXPECT_TRUE(apptest::processEventsUntil([&] { return !chosen.isEmpty(); }));
        EXPECT_EQ(chosen, (QList<qint64>{row}));
        if (popover)
            popover->close();
    }
}
