#include "Layout/Primitives/ORVCLayoutContainer.h"
#include "Layout/Styles/ORVCLayoutXMLMutableStyle.h"
#include "Layout/Tables/ORVCLayoutTablePrimitive.h"
#include "lib/Layout/Support/LayoutTestSupport.h"

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <gtest/gtest.h>

using LayoutTest::Box;

namespace {

class PagedTableSource : public ORVCLayoutTablePrimitiveDataSource {
public:
    QList<qint64> rows;
    qint64 tablePrimitiveNumberOfRowsInSection(ORVCLayoutTablePrimitive*, qint64 section) override { return rows.value(section); }
    QVariant tablePrimitiveRepresentedObjectForRowAtIndexPath(ORVCLayoutTablePrimitive*, const ORVCLayoutRowIndexPath& path) override
    {
        return QStringLiteral("%1:%2").arg(path.section).arg(path.row);
    }
    std::optional<qint64> numberOfSectionsInTablePrimitive(ORVCLayoutTablePrimitive*) override { return rows.size(); }
    QVariant tablePrimitiveRepresentedObjectForSectionHeader(ORVCLayoutTablePrimitive*, quint64 section) override { return section; }
};

std::shared_ptr<Box> filled(const QString& name, QSizeF size, QColor fill)
{
    auto box = Box::make(name, size);
    auto style = ORVCLayoutXMLMutableStyle::layoutStyle();
    style->setFillColor(fill);
    style->setFontSize(11);
    box->setStyle(style->copy());
    return box;
}

struct PagedTable {
    std::shared_ptr<LayoutTest::RecordingHost> host = LayoutTest::RecordingHost::make();
    std::shared_ptr<ORVCLayoutContainerPrimitive> root = std::make_shared<ORVCLayoutContainerPrimitive>();
    ORVCLayoutTablePrimitivePtr table = std::make_shared<ORVCLayoutTablePrimitive>();
    std::shared_ptr<PagedTableSource> source = std::make_shared<PagedTableSource>();

    PagedTable(QList<qint64> rows, bool floatFooter, bool withHeaders = true)
    {
        source->rows = rows;
        table->setTemplatePrimitive(filled(QStringLiteral("row"), QSizeF(400, 20), QColor(235, 240, 250)));
        table->setSeparatorPrimitive(filled(QStringLiteral("separator"), QSizeF(400, 1), QColor(120, 120, 120)));
        if (withHeaders) {
            table->setHeaderPrimitive(filled(QStringLiteral("header"), QSizeF(400, 30), QColor(40, 70, 140)));
            table->setFooterPrimitive(filled(QStringLiteral("footer"), QSizeF(400, 10), QColor(200, 120, 40)));
        }
        table->setFloatFooter(floatFooter);
        table->setDataSource(source);
        root->addPrimitive(table);
        host->setRootPrimitive(root);
        host->setImageablePageSize(QSizeF(400, 200));
        table->setConstrainingFrameSize(QSizeF(400, 100000));
    }
    ORVCLayoutContainerPtr layOut(double startY)
    {
        ORVCLayoutContainerPtr page = host->addLayoutContainer();
        QPointF point(0, startY);
        (void)table->layoutAtFramePointInContainer(point, page);
        return page;
    }
    QList<double> ys(const ORVCLayoutTransientPrimitiveContainerPtr& copies) const
    {
        QList<double> result;
        for (const auto& copy : copies->primitives())
            result.append(copy->frame().y);
        return result;
    }
};

} // namespace

TEST(LayoutTablePaged, SectionsSplitBetweenRowsWithRepeatedHeaders)
{
    for (bool floatFooter : {true, false}) {
        PagedTable t({6, 3}, floatFooter);
        const ORVCLayoutContainerPtr last = t.layOut(0);
        EXPECT_TRUE(t.table->usingContainerLayout());
        EXPECT_EQ(last->index(), 1u);
        EXPECT_EQ(t.table->primitives().size(), 9) << "on paper every row is built";
        const double secondTop = t.host->pages()[1]->layoutFrame().y;
        EXPECT_EQ(t.ys(t.table->headerContainer()), (QList<double>{0, secondTop}));
        EXPECT_EQ(t.ys(t.table->footerContainer()), (QList<double>{floatFooter ? 190.0 : 155.0, secondTop + 30 + 62}))
            << "the first section's footer after its last row, or at the bottom of the page when it floats";
        EXPECT_EQ(t.table->primitives()[5]->frame().y, 135);
        EXPECT_EQ(t.table->primitives()[6]->frame().y, secondTop + 30);
        EXPECT_EQ(t.table->primitives()[6]->frame().x, t.host->pages()[1]->layoutFrame().x) << "moved into the next page's space";
    }
}

TEST(LayoutTablePaged, ATableThatCannotStartHereStartsOnTheNextPage)
{
    PagedTable t({2}, false);
    (void)t.layOut(150);
    const double secondTop = t.host->pages()[1]->layoutFrame().y;
    EXPECT_EQ(t.table->headerContainer()->primitives()[0]->frame().y, secondTop);
    EXPECT_EQ(t.table->primitives()[0]->frame().y, secondTop + 30);
}

TEST(LayoutTablePaged, WithoutHeadersRowsFlowByThemselves)
{
    PagedTable t({12}, false, false);
    (void)t.layOut(0);
    ASSERT_EQ(t.host->pages().size(), 2);
    const double secondTop = t.host->pages()[1]->layoutFrame().y;
    EXPECT_EQ(t.table->primitives()[8]->frame().y, 168);
    EXPECT_EQ(t.table->primitives()[9]->frame().y, secondTop) << "row 9 with its separator would end past 200";
    EXPECT_EQ(t.table->primitives()[10]->frame().y, secondTop + 21) << "separators only between rows of one page";
    EXPECT_EQ(t.table->headerContainer(), nullptr);
}

TEST(LayoutTablePaged, DrawnToPdf)
{
    PagedTable t({6, 3}, true);
    (void)t.layOut(0);
    const QString path = LayoutTest::outputPath(QStringLiteral("layout-table-pages.pdf"));
    {
        QPdfWriter writer(path);
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QSizeF(400, 200), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        for (qsizetype i = 0; i < t.host->pages().size(); ++i) {
            if (i > 0)
                writer.newPage();
            const ORVCLayoutRect page = t.host->pages()[i]->imageableFrame();
            painter.save();
            painter.translate(-page.x, -page.y);
            t.root->drawRect(page, &painter, {});
            painter.restore();
        }
    }
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 2) << "two pages";
}
