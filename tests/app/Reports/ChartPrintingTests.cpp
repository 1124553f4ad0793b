// Charts printed: a layout with a bar chart and a pie in placeholders, printed to PDF, draws the
// charts as drawing commands (paths and text), not as pictures of pixels.
#include "Reports/Charts/ORVBarChartView.h"
#include "Reports/Charts/ORVPieChartView.h"
#include "Reports/Charts/ORVReportCharts.h"
#include "app/Support/AppTestRender.h"

#include "MacOSSupport/Primitives/ORVMLayoutPlaceholderPrimitive.h"
#include "MacOSSupport/Printing/ORVMLayoutPrintOperation.h"
#include "MacOSSupport/Printing/ORVMLayoutPrintRootView.h"
#include "MacOSSupport/Xml/ORVMLayoutElements.h"

#include "Layout/Xml/ORVCLayoutXMLBuilder.h"

#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Two data sources with fixed numbers feed a bar chart and a pie, and one test sends both charts
// through the print path into a PDF. The test parses a small layout, fetches its objects by id,
// puts the charts into the placeholders and prints through a root view sized to the printer's
// page. It then searches the raw PDF bytes and asks the charts what they drew. Page size and
// margins have to be set before the view takes its page size from the printer.
class ChartPrintingTestsBars : public ORVBarChartViewDataSource {
public:
    qint64 numberOfBarGroups(ORVBarChartView*) override { return 6; }
    qint64 numberOfBarsPerBarGroup(ORVBarChartView*) override { return 1; }
    qint64 numberOfSectionsForBar(ORVBarChartView*, qint64) override { return 2; }
    double valueForBarGroup(ORVBarChartView*, qint64 group, qint64, qint64 section) override
    {
        // Section 0 grows upwards and section 1 downwards: group 0 gives 900 and -300, group 5
        // gives 1650 and -500, so the bars lie on both sides of zero.
        return section == 0 ? 900.0 + group * 150 : -300.0 - group * 40;
    }
    QColor colorForBarGroup(ORVBarChartView*, qint64, qint64, qint64 section) override
    {
        return section == 0 ? QColor(95, 168, 75) : QColor(217, 83, 79);
    }
    QString xAxisLabelForBarGroup(ORVBarChartView*, qint64 group) override { return QStringLiteral("Q%1").arg(group + 1); }
    int barKindForBarGroup(ORVBarChartView*, qint64, qint64, qint64) override { return 0; }
};

class ChartPrintingTestsPie : public ORVPieChartViewDataSource {
public:
    bool showOuterRing(ORVPieChartView*) override { return true; }
    qint64 numberOfItems(ORVPieChartView*, bool innerRing) override { return innerRing ? 5 : 2; }
    double valueForItem(ORVPieChartView*, qint64 item, bool innerRing) override { return innerRing ? 50.0 + item * 20 : 100.0 + item * 50; }
    QColor colorForItemIndexes(ORVPieChartView*, const QList<qint64>& items, bool innerRing) override
    {
        // The modulo keeps the hue within the 0 to 359 that fromHsv accepts. The outer ring is
        // shifted by half a circle: inner item 1 has hue 67, outer item 1 has 247.
        return QColor::fromHsv(int((items.first() * 67 + (innerRing ? 0 : 180)) % 360), 150, 210);
    }
};

std::optional<QHash<QString, QVariant>> ChartPrintingTestsParse(const QByteArray& xml)
{
    ORVMLayoutElements::initializeMacLayout();
    ORVReportCharts::registerChartElements();
    ORVCLayoutXMLBuilder reader;
    orv::Error error;
    return reader.parseData(xml, QStringLiteral("charts.layout"), &error);
}

template <typename Primitive>
std::shared_ptr<Primitive> ChartPrintingTestsGet(const QHash<QString, QVariant>& keyed, const QString& id)
{
    // An object of another type gives null here, which the test's check of the three objects
    // catches before they are used.
    return std::dynamic_pointer_cast<Primitive>(orv::objectFromVariant(keyed.value(id)));
}

} // namespace

TEST(ChartPrintingTests, ChartsInPlaceholdersPrintAsDrawingCommands)
{
    const auto keyed = ChartPrintingTestsParse(R"(<layout>
        <stack id="root" inset="20:20:20:20">
          <panel><label>Quarterly spending</label></panel>
          <placeholder id="bars" maxSize="480:240"/>
          <placeholder id="pie" maxSize="300:300"/>
        </stack>
      </layout>)");
    ASSERT_TRUE(keyed);
    const auto root = ChartPrintingTestsGet<ORVCLayoutPrimitive>(*keyed, QStringLiteral("root"));
    const auto barsHolder = ChartPrintingTestsGet<ORVMLayoutPlaceholderPrimitive>(*keyed, QStringLiteral("bars"));
    const auto pieHolder = ChartPrintingTestsGet<ORVMLayoutPlaceholderPrimitive>(*keyed, QStringLiteral("pie"));
    ASSERT_TRUE(root && barsHolder && pieHolder);
    auto bars = std::make_shared<ChartPrintingTestsBars>();
    auto pie = std::make_shared<ChartPrintingTestsPie>();
    auto* barChart = new ORVBarChartView;
    barChart->setDataSource(bars);
    auto* pieChart = new ORVPieChartView;
    pieChart->setDataSource(pie);
    pieChart->setInnerPieGraphTitle(QStringLiteral("Spending"));
    barsHolder->setView(barChart);
    pieHolder->setView(pieChart);

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString output = folder.filePath(QStringLiteral("charts.pdf"));
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(output);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageMargins(QMarginsF(36, 36, 36, 36), QPageLayout::Point);

    ORVMLayoutPrintRootView view;
    view.setPaginate(true);
    // Letter is 612 by 792 points; without the margins 540 by 720 remain. The placeholders' 240
    // and 300 and the inset's 40 take 580 of that height, so the page range below is a single
    // page.
    view.setImageablePageSize(printer.pageRect(QPrinter::Point).size());
    view.setRootPrimitive(root);
    ORVMLayoutPrintOperation* operation = ORVMLayoutPrintOperation::layoutPrintOperationWithView(&view, &printer, &view);
    operation->setShowsPrintPanel(false);
    bool printed = false;
    // The result comes through the callback, which writes to a local variable; it must have run by
    // the time this call returns, as the next line reads it.
    operation->runOperationModalForWindow(
        nullptr, [&](ORVMLayoutPrintOperation*, bool success, void*) { printed = success; }, nullptr);
    ASSERT_TRUE(printed);
    EXPECT_EQ(operation->pageRange(), qMakePair(1, 1));

    // Both charts were laid out at their sizes.
    EXPECT_EQ(barChart->size(), QSize(480, 240));
    EXPECT_EQ(pieChart->size(), QSize(300, 300));
    QFile pdf(output);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray written = pdf.readAll();
    // Qt's PDF engine leaves object dictionaries uncompressed, so their keys can be searched as
    // bytes. "/FontFile" is a prefix that also matches "/FontFile2" and "/FontFile3".
    EXPECT_FALSE(written.contains("/Subtype /Image")) << "no chart reached the page as a picture of pixels";
    EXPECT_TRUE(written.contains("/FontFile")) << "the axis labels and the title are text";

    // Five is the item count of the inner ring; the outer ring has two.
    EXPECT_EQ(pieChart->slicePaths().size(), 5) << "the pie drew its slices while printing";
    // Comes after the slice check, because this rendering paints the charts again and could fill
    // the slice paths by itself.
    apptest::renderWidget(&view, QStringLiteral("Reports/chart-print-view"));
}
