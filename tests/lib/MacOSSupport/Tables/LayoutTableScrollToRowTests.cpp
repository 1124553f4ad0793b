// A long table below other content in a scroll area: a row scrolled into view is wholly inside the
// viewport, measured by the table's widget in the viewport, whichever way the view has to move.
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Primitives/ORVMLayoutLabelPrimitive.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"
#include "MacOSSupport/Tables/ORVMLayoutTableView.h"
#include "lib/MacOSSupport/Support/MacOSSupportTestSupport.h"

#include "Layout/Containers/ORVCLayoutStackPrimitive.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using MacOSSupportTest::FieldBox;

namespace {

constexpr qint64 scrollToRowTableRows = 400;

class LayoutTableScrollToRowSource : public ORVCLayoutTablePrimitiveDataSource {
public:
    qint64 tablePrimitiveNumberOfRowsInSection(ORVCLayoutTablePrimitive*, qint64) override { return scrollToRowTableRows; }
    QVariant tablePrimitiveRepresentedObjectForRowAtIndexPath(ORVCLayoutTablePrimitive*, const ORVCLayoutRowIndexPath& path) override
    {
        return QStringLiteral("Payee %1").arg(path.row);
    }
};

// A window whose scroll area shows a 150-point box above a table with a top inset, the table two
// stacks deep so that its containers start below the root view's top as well.
struct TableBelowContent {
    QWidget window;
    ORVMLayoutRootView* view = nullptr;
    QScrollArea* area = nullptr;
    std::shared_ptr<ORVMLayoutTablePrimitive> table = std::make_shared<ORVMLayoutTablePrimitive>();
    std::shared_ptr<LayoutTableScrollToRowSource> source = std::make_shared<LayoutTableScrollToRowSource>();

    TableBelowContent()
    {
        auto* layout = new QVBoxLayout(&window);
        area = ORVMLayoutRootView::makeScrollArea(&view);
        layout->addWidget(area);
        auto row = std::make_shared<ORVMLayoutLabelPrimitive>();
        row->bindLayoutProperty(QStringLiteral("value"), QStringLiteral("representedObject"));
        table->setTemplatePrimitive(row);
        ORVCLayoutInsetMetrics insets;
        insets.topOffset = 9;
        table->setInsetMetrics(insets);
        table->setDataSource(source);
        auto inner = std::make_shared<ORVCLayoutStackPrimitive>();
        inner->setPrimitives({FieldBox::make(QStringLiteral("caption"), QSizeF(300, 30), true), table});
        auto outer = std::make_shared<ORVCLayoutStackPrimitive>();
        outer->setPrimitives({FieldBox::make(QStringLiteral("above"), QSizeF(300, 150), true), inner});
        view->setRootPrimitive(outer);
        window.resize(400, 300);
    }
    bool show()
    {
        if (!MacOSSupportTest::showActive(&window))
            return false;
        view->updatePrimitiveLayoutIfNeeded();
        QCoreApplication::sendPostedEvents();
        return true;
    }
    QRectF rowInViewport(quint64 row) const
    {
        const QPoint corner = table->tableView()->mapTo(area->viewport(), QPoint(0, 0));
        return table->frameForRowIndex(row).toQRectF().translated(corner);
    }
    QRectF viewport() const { return QRectF(area->viewport()->rect()); }
};

} // namespace

TEST(LayoutTableScrollToRow, TheRowEndsWhollyInTheViewportFromEitherSide)
{
    TableBelowContent shown;
    ASSERT_TRUE(shown.show());
    ASSERT_TRUE(shown.table->tableView());
    ASSERT_GT(shown.area->verticalScrollBar()->maximum(), 0) << "the table is longer than the viewport";
    struct Case {
        const char* name;
        int startAt; // the scroll bar's value before, -1 for its maximum
        quint64 row;
    };
    const QList<Case> cases{
        {"down to the last row", 0, quint64(scrollToRowTableRows - 1)},
        {"down to a row near the end", 0, quint64(scrollToRowTableRows - 12)},
        {"down to the middle", 0, quint64(scrollToRowTableRows / 2)},
        {"down to the first row below the view", 0, 8},
        {"up to the middle", -1, quint64(scrollToRowTableRows / 2)},
        {"up to a row near the top", -1, 5},
        {"up to the first row", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QScrollBar* bar = shown.area->verticalScrollBar();
        bar->setValue(c.startAt < 0 ? bar->maximum() : c.startAt);
        ASSERT_FALSE(shown.rowInViewport(c.row).intersects(shown.viewport())) << "the row starts out of view";
        shown.table->scrollRowIndexToVisible(c.row);
        const QRectF row = shown.rowInViewport(c.row);
        EXPECT_GT(row.height(), 0);
        EXPECT_TRUE(shown.viewport().contains(row))
            << "row " << c.row << " at " << row.top() << "–" << row.bottom() << " in a viewport " << shown.viewport().height() << " high";
        // Nothing moves the view again once the events have gone through.
        const int scrolled = bar->value();
        QCoreApplication::processEvents();
        shown.view->updatePrimitiveLayoutIfNeeded();
        EXPECT_EQ(bar->value(), scrolled);
    }
}

// The scroll asked for while the window is still hidden, right after the rows are laid out: once
// the window shows, the row is in view.
TEST(LayoutTableScrollToRow, ARowScrolledToBeforeTheWindowShowsIsInViewOnceItShows)
{
    TableBelowContent shown;
    shown.view->updatePrimitiveLayoutIfNeeded();
    const quint64 row = quint64(scrollToRowTableRows - 20);
    shown.table->scrollRowIndexToVisible(row);
    ASSERT_TRUE(shown.show());
    ASSERT_TRUE(shown.table->tableView());
    const QRectF frame = shown.rowInViewport(row);
    EXPECT_GT(frame.height(), 0);
    EXPECT_TRUE(shown.viewport().contains(frame))
        << "row " << row << " at " << frame.top() << "–" << frame.bottom() << " in a viewport " << shown.viewport().height() << " high";
}
