/*
 * Tests a table view over a standard item model in two areas: the message drawn when there are no
 * rows, judged by counting dark pixels, and the link between the selection and the widgets placed
 * in rows. In the focus tests the link runs both ways: focus in a row's widget selects its row,
 * and with the mouse option on, the selection decides whether a press reaches the widget.
 */
#include "MacOSSupport/Tables/ORVMTableView.h"
#include "lib/MacOSSupport/Support/MacOSSupportTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Renders the widget onto white and counts the pixels with a lightness under 150 of 255. Black
// text counts, while a light grey of 200 does not, so pale lines and fills stay out of the result.
int TableViewTestsInkedPixels(QWidget* widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    widget->render(&image);
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += image.pixelColor(x, y).lightness() < 150 ? 1 : 0;
    return inked;
}

} // namespace

TEST(TableView, TheEmptyMessageShowsOnlyWithoutRowsAndWhenItFits)
{
    QStandardItemModel model(0, 2);
    model.setHorizontalHeaderLabels({QStringLiteral("Date"), QStringLiteral("Payee")});
    ORVMTableView table;
    table.setModel(&model);
    table.setEmptyMessage(QStringLiteral("No transactions"));
    table.resize(400, 200);
    table.show();
    const int withMessage = TableViewTestsInkedPixels(table.viewport());
    EXPECT_GT(withMessage, 30) << "the message is drawn";
    const QRectF box = table.emptyMessageBox(table.viewport()->size());
    EXPECT_FALSE(box.isEmpty());
    {
        // The message reads against its box: its darkest ink is well darker than the box.
        QImage image(table.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        table.viewport()->render(&image);
        int darkest = 255;
        // toAlignedRect() rounds outwards and may reach past the image, where pixelColor() has no
        // valid pixel, so the box is cut to the image. QRect's bottom() and right() are inclusive,
        // hence the <= in the loops.
        const QRect inside = box.toAlignedRect().intersected(image.rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                darkest = std::min(darkest, image.pixelColor(x, y).lightness());
        EXPECT_LT(darkest, 100) << "not grey on grey";
    }
    EXPECT_TRUE(MacOSSupportTest::writeScreenshot(&table, QStringLiteral("table-empty-message.png")));

    EXPECT_TRUE(table.emptyMessageBox(QSize(40, 200)).isEmpty()) << "too narrow: background only";
    EXPECT_TRUE(table.emptyMessageBox(QSize(400, 8)).isEmpty()) << "too low: background only";

    // The items are empty, so the new row adds no text of its own and the drop in ink shows that
    // the message is gone. With 400 dark pixels before, fewer than 200 may remain.
    model.appendRow({new QStandardItem(QString()), new QStandardItem(QString())});
    EXPECT_LT(TableViewTestsInkedPixels(table.viewport()), withMessage / 2) << "a table with rows never shows the message";
}

// Moves the focus with setFocus() alone, without a mouse press, so the selection can only be
// following the focus.
TEST(TableView, FocusInARowsWidgetSelectsThatRow)
{
    QStandardItemModel model(5, 2);
    QWidget window;
    auto& table = *new ORVMTableView(&window);
    table.setModel(&model);
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    QList<QLineEdit*> fields;
    for (int row = 0; row < 5; ++row) {
        auto* field = new QLineEdit(QStringLiteral("memo %1").arg(row));
        // The view takes ownership of the widget; the list holds plain pointers that stay valid
        // while the table and its rows do.
        table.setIndexWidget(model.index(row, 1), field);
        fields.append(field);
    }
    auto& outside = *new QLineEdit(&window);
    // The table ends at 280, so the field at 300 lies clear of it and belongs to no row.
    outside.move(0, 300);
    window.resize(400, 400);
    table.resize(400, 280);
    ASSERT_TRUE(MacOSSupportTest::showActive(&window));

    // Another row is selected first, so that a single selected row 3 afterwards proves a
    // replacement and not an addition.
    table.selectRow(1);
    fields[3]->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), fields[3]);
    const QModelIndexList selected = table.selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().row(), 3) << "the row of the focused widget replaces the selection";

    outside.setFocus();
    ASSERT_EQ(table.selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(table.selectionModel()->selectedRows().first().row(), 3) << "focus outside the rows changes nothing";
    EXPECT_EQ(table.rowForChildWidget(&outside), -1);
}

// Goes through the option off, on and off again, since the same press on an unselected row's
// widget has a different result in each mode.
TEST(TableView, WithMouseSelectsRowSubviewAPressOnAnUnselectedRowsWidgetSelectsTheRowFirst)
{
    QStandardItemModel model(5, 2);
    QWidget window;
    auto& table = *new ORVMTableView(&window);
    table.setModel(&model);
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    QList<QLineEdit*> fields;
    for (int row = 0; row < 5; ++row) {
        auto* field = new QLineEdit(QStringLiteral("memo %1").arg(row));
        table.setIndexWidget(model.index(row, 1), field);
        fields.append(field);
    }
    window.resize(400, 300);
    table.resize(400, 280);
    ASSERT_TRUE(MacOSSupportTest::showActive(&window));
    // Gives -1 both for no selected row and for several, so a match with a row number also proves
    // that it is the only one.
    const auto selectedRow = [&] {
        const QModelIndexList rows = table.selectionModel()->selectedRows();
        return rows.size() == 1 ? rows.first().row() : -1;
    };

    // Off: the press reaches the widget, which takes the focus (and its row follows).
    table.selectRow(1);
    QTest::mouseClick(fields[4], Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), fields[4]);
    EXPECT_EQ(selectedRow(), 4);

    table.setMouseSelectsRowSubview(true);
    // The click before left row 4 selected. Going back to row 1 makes field 3 a widget in an
    // unselected row and field 1 one in the selected row, the two cases asked about next.
    table.selectRow(1);
    EXPECT_FALSE(table.validateProposedFirstResponder(fields[3]));
    EXPECT_TRUE(table.validateProposedFirstResponder(fields[1]));
    QTest::mouseClick(fields[3], Qt::LeftButton);
    EXPECT_EQ(selectedRow(), 3) << "the first press selects the row";
    EXPECT_EQ(QApplication::focusWidget(), &table) << "and does not leave the focus in the row's widget";
    QTest::mouseClick(fields[3], Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), fields[3]) << "the row is selected: the widget takes the press";

    table.setMouseSelectsRowSubview(false);
    // Row 3 is still selected, so this is again a press on an unselected row's widget, which would
    // have left the focus in the table with the option on.
    QTest::mouseClick(fields[0], Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), fields[0]) << "switched off again";
}
