/*
 * Lays out a four-row table with a 12-point left inset and checks its geometry from several sides:
 * the widget against the content rectangle, the row frames against the widget, and the drop
 * indicator against the widget's edges. The layout pass has to run before the table's widget and
 * row frames are read. The selection made at the end serves the screenshot.
 */
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Primitives/ORVMLayoutLabelPrimitive.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"
#include "MacOSSupport/Tables/ORVMLayoutTableView.h"
#include "lib/MacOSSupport/Support/MacOSSupportTestSupport.h"

#include <QApplication>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

class LayoutTableInsetViewSource : public ORVCLayoutTablePrimitiveDataSource {
public:
    qint64 tablePrimitiveNumberOfRowsInSection(ORVCLayoutTablePrimitive*, qint64) override { return 4; }
    QVariant tablePrimitiveRepresentedObjectForRowAtIndexPath(ORVCLayoutTablePrimitive*, const ORVCLayoutRowIndexPath& path) override
    {
        return QStringLiteral("Payee %1").arg(path.row);
    }
};

} // namespace

// With a left inset the widget covers the content only; the rows, their selection fill and the outlines
// the table draws over them stay inside it.
TEST(LayoutTableInsetView, RowsFillTheWidgetWithoutOverflow)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    ORVMLayoutRootView* view = nullptr;
    layout->addWidget(ORVMLayoutRootView::makeScrollArea(&view));
    auto table = std::make_shared<ORVMLayoutTablePrimitive>();
    auto row = std::make_shared<ORVMLayoutLabelPrimitive>();
    row->bindLayoutProperty(QStringLiteral("value"), QStringLiteral("representedObject"));
    table->setTemplatePrimitive(row);
    ORVCLayoutInsetMetrics insets;
    insets.leftOffset = 12;
    table->setInsetMetrics(insets);
    auto source = std::make_shared<LayoutTableInsetViewSource>();
    table->setDataSource(source);
    view->setRootPrimitive(table);
    window.resize(360, 300);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    view->updatePrimitiveLayoutIfNeeded();

    ORVMLayoutTableView* tableView = table->tableView();
    ASSERT_TRUE(tableView);
    const ORVCLayoutRect content = table->contentRect();
    // The inset is the whole difference in width: a frame 340 wide would leave a content 328 wide.
    ASSERT_EQ(table->frame().width - 12, content.width);
    EXPECT_EQ(tableView->width(), qRound(content.width)) << "the widget covers the content";
    EXPECT_EQ(tableView->x(), qRound(content.x));
    // The loop below indexes primitives() up to 3, so a wrong count has to stop the test here.
    ASSERT_EQ(table->primitives().size(), 4);
    for (quint64 index = 0; index < 4; ++index) {
        const ORVCLayoutRect rowFrame = table->frameForRowIndex(index);
        EXPECT_EQ(rowFrame.x, 0) << "row " << index;
        EXPECT_EQ(rowFrame.width, tableView->width()) << "row " << index;
        // frameForRowIndex() gives the row's place as the table computes it, while this is the
        // frame the row's primitive really holds; both have to stay within the widget.
        const ORVCLayoutRect shown = table->primitives()[qsizetype(index)]->frame();
        EXPECT_GE(shown.x, 0) << "row " << index;
        EXPECT_LE(shown.maxX(), tableView->width()) << "row " << index;
    }

    // A table wholly in view outlines the rows its menu applies to.
    tableView->showDynamicSelectionIndicatorForRows({1, 3}, false);
    ASSERT_TRUE(tableView->isDropIndicatorShown());
    EXPECT_EQ(tableView->dropIndicator()->frameRects().size(), 2) << "rows 1 and 3, the last one included";
    // geometry() is relative to a widget's parent, so these edges compare directly only while the
    // indicator and the table widget have the same parent.
    const QRect outline = tableView->dropIndicator()->geometry();
    EXPECT_EQ(outline.left(), tableView->geometry().left());
    EXPECT_EQ(outline.right(), tableView->geometry().right()) << "the outline ends where the rows end";
    tableView->hideDynamicSelectionIndicator();

    table->selectRowIndex(1, 0);
    EXPECT_TRUE(MacOSSupportTest::writeScreenshot(&window, QStringLiteral("layout-table-left-inset.png")));
}
