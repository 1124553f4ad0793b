#include "Layout/Tables/ORVCLayoutTablePrimitive.h"
#include "lib/Layout/Support/LayoutTestSupport.h"

#include <gtest/gtest.h>

namespace {

class InsetTableSource : public ORVCLayoutTablePrimitiveDataSource {
public:
    qint64 tablePrimitiveNumberOfRowsInSection(ORVCLayoutTablePrimitive*, qint64) override { return 3; }
    QVariant tablePrimitiveRepresentedObjectForRowAtIndexPath(ORVCLayoutTablePrimitive*, const ORVCLayoutRowIndexPath& path) override
    {
        return QString::number(path.row);
    }
};

struct InsetTableCase {
    const char* name;
    double left;
    double right;
    double top;
};

class LayoutTableInsets : public ::testing::TestWithParam<InsetTableCase> {};

} // namespace

// Rows fill the table's content and no more, whatever insets the table has; the frame the table answers
// for a row (selection fill, drop outlines, scrolling) is the row's own.
TEST_P(LayoutTableInsets, RowsAreAsWideAsTheContent)
{
    const InsetTableCase c = GetParam();
    auto host = LayoutTest::RecordingHost::make();
    auto table = std::make_shared<ORVCLayoutTablePrimitive>();
    auto source = std::make_shared<InsetTableSource>();
    // Wider than any offer, so a row takes exactly the width it is offered.
    table->setTemplatePrimitive(LayoutTest::Box::make(QStringLiteral("row"), QSizeF(10000, 20)));
    ORVCLayoutInsetMetrics insets;
    insets.leftOffset = c.left;
    insets.rightOffset = c.right;
    insets.topOffset = c.top;
    table->setInsetMetrics(insets);
    table->setDataSource(source);
    host->setRootPrimitive(table);
    host->layoutRootInSize(QSizeF(336, 1000));
    host->positionPrimitiveViews(ORVCLayoutRect(0, 0, 336, 1000));

    const ORVCLayoutRect content = table->contentRect();
    ASSERT_EQ(table->frame().width, 336);
    ASSERT_EQ(content.width, 336 - c.left - c.right);
    ASSERT_EQ(table->primitives().size(), 3);
    for (quint64 row = 0; row < 3; ++row) {
        const ORVCLayoutRect rowFrame = table->primitives()[qsizetype(row)]->frame();
        EXPECT_EQ(rowFrame.x, content.x) << "row " << row;
        EXPECT_EQ(rowFrame.width, content.width) << "row " << row;
        const ORVCLayoutRect answered = table->frameForRowIndex(row);
        EXPECT_EQ(answered.x, rowFrame.x) << "row " << row;
        EXPECT_EQ(answered.width, rowFrame.width) << "row " << row;
        EXPECT_EQ(answered.y, rowFrame.y) << "row " << row;
    }
    EXPECT_EQ(table->frameForRowIndex(0).y, content.y);
}

INSTANTIATE_TEST_SUITE_P(Insets, LayoutTableInsets,
                         ::testing::Values(InsetTableCase{"Left", 12, 0, 0}, InsetTableCase{"Right", 0, 12, 0},
                                           InsetTableCase{"LeftRightAndTop", 12, 8, 5}),
                         [](const ::testing::TestParamInfo<InsetTableCase>& info) { return std::string(info.param.name); });
