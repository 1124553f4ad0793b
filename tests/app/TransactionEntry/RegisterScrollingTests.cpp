// A register scrolled through: the rows that leave the visible band show the ones coming in, and
// each shows its own line item (texts, buttons, fill), and its buttons act on that line item.
#include "TransactionEntry/Presenters/ORVLineItemTableRepresentedObject.h"
#include "TransactionEntry/Views/ORVLineItemRowPrimitive.h"
#include "app/TransactionEntry/RegisterTestBook.h"
#include "app/TransactionEntry/RegisterTestSource.h"
#include "app/TransactionEntry/RegisterTestView.h"

#include "Layout/Containers/ORVCLayoutSwitchPrimitive.h"
#include "MacOSSupport/Layout/ORVMLayoutWidgetView.h"
#include "MacOSSupport/Primitives/ORVMLayoutLabelPrimitive.h"

#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <set>

using registertest::day;

namespace {

// The texts the labels of a row show.
QStringList ScrollingTestsTexts(ORVCLayoutPrimitive& row)
{
    QStringList texts;
    row.enumeratePrimitives(0, [&texts](ORVCLayoutPrimitive* primitive, const ORVCLayoutIndexPath&, bool*) {
        if (const auto* label = dynamic_cast<ORVMLayoutLabelPrimitive*>(primitive))
            texts.append(label->value().toString());
    });
    return texts;
}

// Whether the row shows the control (a control inside a condition shows only while it holds).
bool ScrollingTestsShows(ORVCLayoutPrimitive& row, const QString& identifier)
{
    ORVCLayoutPrimitive* control = row.primitiveWithIdentifier(identifier);
    if (!control)
        return false;
    const auto holder = std::dynamic_pointer_cast<ORVCLayoutSwitchPrimitive>(control->container());
    return !holder || holder->currentPrimitive().get() == control;
}

struct ScrollingTestsClock {
    ScrollingTestsClock()
    {
        ORVLineItemTableClock::setClock([] { return day(20); });
    }
    ~ScrollingTestsClock() { ORVLineItemTableClock::setClock({}); }
};

// Whether the control's widget is on screen in the table.
bool ScrollingTestsWidgetShown(ORVCLayoutPrimitive& row, const QString& identifier)
{
    ORVCLayoutPrimitive* control = row.primitiveWithIdentifier(identifier);
    const auto* info = control ? control->viewInfo() : nullptr;
    const auto* view = info ? dynamic_cast<ORVMLayoutWidgetView*>(info->nativeView().get()) : nullptr;
    return view && view->widget() && view->widget()->isVisible() && view->superview();
}

} // namespace

TEST(RegisterScrolling, ReusedRowsShowTheirOwnLineItemsAndTheirButtonsActOnThem)
{
    registertest::Book book;
    ScrollingTestsClock clock;
    ORVLineItemTableLineItems rows;
    // Every third a transfer, every fifth a split, every seventh postdated.
    for (int n = 0; n < 60; ++n) {
        const orv::Date date = n % 7 == 0 ? day(25).addingTimeInterval(n) : day(1).addingTimeInterval(n * 3600.0);
        const QString title = QStringLiteral("Payee %1").arg(n);
        if (n % 3 == 0)
            rows.append(book.book(book.checking, {book.savings}, {"-10"}, date, title, book.transfer));
        else if (n % 5 == 0)
            rows.append(book.book(book.checking, {book.groceries, book.dining}, {"-4", "-6"}, date, title));
        else
            rows.append(book.book(book.checking, book.groceries, "-10", date, title));
    }
    auto source = std::make_shared<registertest::Source>();
    source->sections = {rows};
    source->editingContext = book.context;
    registertest::View view(ORVLineItemStyleRegister, source, QSize(900, 400));
    const auto table = view.layoutTable();
    ASSERT_TRUE(table->reusesRowPrimitives());
    std::set<const ORVCLayoutPrimitive*> built;
    for (const auto& row : table->primitives())
        built.insert(row.get());

    int checkedWidgets = 0;
    const auto checkBand = [&](const char* where) {
        ASSERT_GT(table->laidoutIndexPaths().size(), 4) << where;
        for (qsizetype i = 0; i < table->laidoutIndexPaths().size(); ++i) {
            const ORVCLayoutRowIndexPath path = table->laidoutIndexPaths()[i];
            const auto lineItem = view.controller().lineItemForIndexPath(path);
            ASSERT_TRUE(lineItem);
            const qsizetype n = rows.indexOf(lineItem);
            ORVCLayoutPrimitive& row = *table->primitives()[i];
            const auto object = orv::objectFromVariant(row.representedObject());
            EXPECT_EQ(object, ORVLineItemTableRepresentedObject::lineItemTableRepresentedObject(*lineItem)) << where;
            EXPECT_TRUE(ScrollingTestsTexts(row).contains(QStringLiteral("Payee %1").arg(n))) << where << " row " << n;
            EXPECT_EQ(ScrollingTestsShows(row, QStringLiteral("go-to-transfer-button")), n % 3 == 0) << where << " row " << n;
            EXPECT_EQ(ScrollingTestsShows(row, QStringLiteral("split")), n % 3 != 0 && n % 5 == 0) << where << " row " << n;
            // Controls have widgets while they are in view (rows at the band's edges may be cut).
            if (table->tableView()->visibleRegion().boundingRect().contains(row.frame().toQRectF().toAlignedRect())) {
                EXPECT_EQ(ScrollingTestsWidgetShown(row, QStringLiteral("go-to-transfer-button")), n % 3 == 0) << where << " row " << n;
                EXPECT_TRUE(ScrollingTestsWidgetShown(row, QStringLiteral("reconciled-state-button"))) << where << " row " << n;
                ++checkedWidgets;
            }
            const auto* lineRow = dynamic_cast<ORVLineItemRowPrimitive*>(&row);
            ASSERT_TRUE(lineRow);
            EXPECT_EQ(lineRow->fillColor().value_or(QColor()) != QColor(Qt::white), n % 7 == 0) << where << " row " << n;
        }
    };
    checkBand("first screen");

    // A page down, further down, and back up: the rows leaving show the rows coming in.
    QScrollBar* bar = view.area->verticalScrollBar();
    qsizetype reused = 0;
    for (const int value : {bar->pageStep(), bar->pageStep() * 3, bar->pageStep() * 2}) {
        bar->setValue(value);
        view.layOut();
        checkBand("scrolled");
        for (const auto& row : table->primitives())
            reused += built.count(row.get());
    }
    EXPECT_GT(reused, 12) << "the rows built for the first screen show the others";
    EXPECT_GT(checkedWidgets, 20) << "rows wholly in view had their controls checked";

    // The cleared button of a reused row clears that row's line item.
    const ORVCLayoutRowIndexPath path = table->laidoutIndexPaths()[2];
    const auto lineItem = view.controller().lineItemForIndexPath(path);
    ASSERT_TRUE(built.count(table->primitives()[2].get())) << "a reused row";
    ASSERT_FALSE(lineItem->cleared());
    view.controller().toggleClearedFlag(table->primitives()[2]->primitiveWithIdentifier(QStringLiteral("reconciled-state-button")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !source->finishedCommits.isEmpty(); }));
    EXPECT_TRUE(lineItem->cleared());
    for (const auto& other : rows) {
        if (other != lineItem) {
            EXPECT_FALSE(other->cleared());
        }
    }
}
