// A layout table printed over pages by the synchronous print run: rows from the template and rows
// its delegate makes itself, none of them panels, come out with ink on every page they lie on,
// their text in the PDF in order, and the view is back in its screen state afterwards.
#include "MacOSSupport/Layout/ORVMLayoutWidgetView.h"
#include "MacOSSupport/Primitives/ORVMLayoutLabelPrimitive.h"
#include "MacOSSupport/Primitives/ORVMLayoutPanelPrimitive.h"
#include "MacOSSupport/Printing/ORVMLayoutPrintOperation.h"
#include "MacOSSupport/Printing/ORVMLayoutPrintRootView.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"
#include "lib/MacOSSupport/Support/MacOSSupportTestSupport.h"

#include "Layout/Containers/ORVCLayoutStackPrimitive.h"

#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Enough rows to need at least three of the small pages. The 13 rows expected of the delegate
// follow from this number, so the two must change together.
constexpr int pagedTablePrintingRows = 40;

// Row n (from 1) shows "Row n"; every third row the delegate makes itself.
class PagedTablePrintingSource : public ORVCLayoutTablePrimitiveDataSource, public ORVCLayoutTablePrimitiveDelegate {
public:
    // The section is ignored, so any section would get the same 40 rows; the tests count on there
    // being one.
    qint64 tablePrimitiveNumberOfRowsInSection(ORVCLayoutTablePrimitive*, qint64) override { return pagedTablePrintingRows; }
    QVariant tablePrimitiveRepresentedObjectForRowAtIndexPath(ORVCLayoutTablePrimitive*, const ORVCLayoutRowIndexPath& path) override
    {
        // Indexes start at 0 and the shown numbers at 1, so index 0 reads "Row 1". The template's
        // label gets this string through its binding to representedObject.
        return QStringLiteral("Row %1").arg(path.row + 1);
    }
    // True for the indexes 1, 4, 7 and so on up to 37, which are shown as rows 2, 5, 8 up to 38:
    // 13 of the 40.
    static bool madeByDelegate(quint64 row) { return row % 3 == 1; }
    // The same row keeps its primitive, as the register's delegate does.
    ORVCLayoutPrimitivePtr tablePrimitivePrimitiveForRowAtIndexPath(ORVCLayoutTablePrimitive*, const ORVCLayoutRowIndexPath& path) override
    {
        // Null leaves the row to the table's template.
        if (!madeByDelegate(path.row))
            return nullptr;
        // Looking up a new index inserts a null pointer, which is then filled in through this
        // reference. Handing out the same object each time matters twice: the height is measured
        // on the primitive that is shown, and the printing test recognises these rows by pointer.
        ORVCLayoutPrimitivePtr& made = ownRows[path.row];
        if (!made) {
            auto stack = std::make_shared<ORVCLayoutStackPrimitive>();
            auto label = std::make_shared<ORVMLayoutLabelPrimitive>();
            // The words differ from the template's "Row n", so the printed text tells which of the
            // two made a row.
            label->setValue(QStringLiteral("Own row %1").arg(path.row + 1));
            auto second = std::make_shared<ORVMLayoutLabelPrimitive>();
            second->setValue(QStringLiteral("made by the delegate"));
            stack->setPrimitives({label, second});
            made = stack;
        }
        return made;
    }
    // The rows it makes are as tall as their two lines.
    bool implementsHeightForRow() const override { return true; }
    double tablePrimitiveHeightForRowAtIndexPath(ORVCLayoutTablePrimitive* table, const ORVCLayoutRowIndexPath& path, double) override
    {
        if (!madeByDelegate(path.row))
            return ORVCLayoutTablePrimitiveDefaultRowHeight;
        // Measures the very primitive the table gets for this row. The width has to be set before
        // the metrics are read, as it decides where the labels may wrap.
        const ORVCLayoutPrimitivePtr row = tablePrimitivePrimitiveForRowAtIndexPath(table, path);
        row->setConstrainingFrameSize(table->constrainingContentSize());
        return row->frameSizeMetrics().height();
    }
    // Keeps the made rows alive as long as the source, by row index from 0. Each test has its own
    // source, so no row carries over to the next test.
    QHash<quint64, ORVCLayoutPrimitivePtr> ownRows;
};

int pagedTablePrintingPdfPageCount(const QByteArray& pdf)
{
    // Reads the count from the file's page tree, so "/Type /Pages /Kids [3 0 R] /Count 4" gives 4.
    // Stopping at ">" keeps the match inside one dictionary. The bytes are read as Latin-1, which
    // maps each to one character, so binary data in the file does no harm. Without a match the
    // result is -1, which no real page count equals.
    const QRegularExpression pages(QStringLiteral("/Type\\s*/Pages\\b[^>]*?/Count\\s+(\\d+)"),
                                   QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = pages.match(QString::fromLatin1(pdf));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QStringList pagedTablePrintingPdfPageTexts(const QString& path)
{
    // The list is empty both when the tool is missing and when it fails. The test asserts
    // beforehand that the tool exists, so there an empty list means a failed run.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return {};
    QProcess process;
    process.start(tool, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    // Waits without a time limit. A tool that did not start, crashed or returned an error is
    // caught here, so that partial output is never taken for the pages.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    // The tool ends each page with a form feed, so three pages split into four parts, the last of
    // them empty. Only that one is dropped; a blank page before it stays and still counts as a
    // page.
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QWidget* pagedTablePrintingWidget(const ORVCLayoutPrimitivePtr& primitive)
{
    // Null is an ordinary answer here: a row out of sight has no view, and a row run on to the
    // next page draws through its pieces.
    if (!primitive->viewInfo() || !primitive->viewInfo()->nativeView())
        return nullptr;
    auto* holder = dynamic_cast<ORVMLayoutWidgetView*>(primitive->viewInfo()->nativeView().get());
    return holder ? holder->widget() : nullptr;
}

// The widgets that draw a row: its own, else those of its pieces.
QList<QWidget*> pagedTablePrintingWidgets(const ORVCLayoutPrimitivePtr& row)
{
    // A widget of the row's own ends the search. Otherwise the containers are followed down, so a
    // delegate's stack without a widget gives those of its two labels; a primitive with neither
    // widget nor children gives an empty list.
    if (QWidget* own = pagedTablePrintingWidget(row))
        return {own};
    QList<QWidget*> pieces;
    if (auto* container = dynamic_cast<ORVCLayoutContainerPrimitive*>(row.get()))
        for (const ORVCLayoutPrimitivePtr& child : container->primitives())
            pieces += pagedTablePrintingWidgets(child);
    return pieces;
}

} // namespace

TEST(PagedTablePrinting, RowsOfTheTemplateAndOfTheDelegatePrintWithInkOnEveryPage)
{
    // The folder and the PDF in it are deleted when this goes out of scope, so it has to outlive
    // all reading of the file.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("table.pdf"));
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // With margins of 20 on each side, 260 by 220 points remain for printing, small enough for the
    // rows to run over several pages.
    printer.setPageSize(QPageSize(QSizeF(300, 260), QPageSize::Point));
    printer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Point);

    ORVMLayoutPrintRootView view;
    view.setPaginate(true);
    // Asked for in points, the unit of the page size above, so the layout does not depend on the
    // printer's resolution.
    view.setImageablePageSize(printer.pageRect(QPrinter::Point).size());
    auto root = std::make_shared<ORVCLayoutStackPrimitive>();
    auto title = std::make_shared<ORVMLayoutPanelPrimitive>();
    auto titleLabel = std::make_shared<ORVMLayoutLabelPrimitive>();
    titleLabel->setValue(QStringLiteral("Printed table"));
    title->setPrimitives({titleLabel});
    auto table = std::make_shared<ORVMLayoutTablePrimitive>();
    auto row = std::make_shared<ORVMLayoutLabelPrimitive>(); // no panel: drawn by whoever hosts the row
    row->bindLayoutProperty(QStringLiteral("value"), QStringLiteral("representedObject"));
    table->setTemplatePrimitive(row);
    // One object serves as both data source and delegate. This pointer keeps it alive to the end,
    // where its own rows are compared with the drawn ones.
    auto source = std::make_shared<PagedTablePrintingSource>();
    table->setDataSource(source);
    table->setDelegate(source);
    root->setPrimitives({title, table});
    view.setRootPrimitive(root);

    // The synchronous run lays the view out for printing itself.
    ORVMLayoutPrintOperation* operation = ORVMLayoutPrintOperation::layoutPrintOperationWithView(&view, &printer, &view);
    // Both panels are switched off so that the run needs nobody to answer it.
    operation->setShowsPrintPanel(false);
    operation->setShowsProgressPanel(false);
    orv::Error error;
    ASSERT_TRUE(operation->runOperation(&error)) << error.localizedDescription().toStdString();
    // Pages are numbered from 1, so the last page's number is also their count.
    const int pageCount = operation->pageRange().second;
    EXPECT_GE(pageCount, 3);
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray written = pdf.readAll();
    EXPECT_EQ(pagedTablePrintingPdfPageCount(written), pageCount);
    // Also found as the start of "/FontFile2" and "/FontFile3". Text drawn as outlines would bring
    // no font file with it.
    EXPECT_TRUE(written.contains("/FontFile")) << "the rows' text is embedded as text";
    EXPECT_EQ(view.primitiveOwner(), nullptr) << "back in the screen state";

    // Every row's text once, in order, on the pages.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        << "pdftotext is missing; install the packages of scripts/install-deps.sh";
    const QStringList pages = pagedTablePrintingPdfPageTexts(path);
    ASSERT_EQ(pages.size(), pageCount);
    QList<int> printed;
    // Case matters: "Own row 2" has a small r and cannot match a second time as "Row 2", so each
    // printed row gives one match. The title and the delegate's second line match neither form.
    const QRegularExpression rowText(QStringLiteral("(Own row|Row) (\\d+)"));
    for (qsizetype page = 0; page < pages.size(); ++page) {
        int onPage = 0;
        for (auto it = rowText.globalMatch(pages[page]); it.hasNext();) {
            const auto match = it.next();
            const int number = match.captured(2).toInt();
            // Goes back from the shown number to the index: "Own row 5" is index 4, which leaves 1
            // when divided by 3, while "Row 6" is index 5 and leaves 2.
            EXPECT_EQ(match.captured(1) == QStringLiteral("Own row"), PagedTablePrintingSource::madeByDelegate(quint64(number - 1)))
                << "row " << number;
            printed.append(number);
            ++onPage;
        }
        EXPECT_GT(onPage, 0) << "page " << page + 1 << " holds rows";
    }
    QList<int> expected;
    for (int number = 1; number <= pagedTablePrintingRows; ++number)
        expected.append(number);
    // Joined into one string, the numbers show a missing, repeated or swapped row at a glance when
    // the comparison fails.
    const auto listed = [](const QList<int>& numbers) {
        QStringList texts;
        for (int number : numbers)
            texts << QString::number(number);
        return texts.join(QLatin1Char(' ')).toStdString();
    };
    EXPECT_EQ(listed(printed), listed(expected));

    // Page by page as the print run draws them: each row lying on the page has ink where it lies.
    view.layoutForPrinting();
    int firstPage = 0;
    int laidOutPages = 0;
    // The page range is known only after the layout for printing. From here the calls follow a
    // fixed order: rectForPage, beginPageInRect, rendering and endPage for each page, then
    // donePrinting once.
    ASSERT_TRUE(view.knowsPageRange(&firstPage, &laidOutPages));
    EXPECT_EQ(laidOutPages, pageCount);
    int drawnRows = 0;
    int drawnOwnRows = 0;
    // Holds row indexes without duplicates, so a row lying on two pages counts once here but twice
    // in drawnRows.
    std::set<quint64> drawn;
    for (int page = 1; page <= laidOutPages; ++page) {
        const QRect pageRect = view.rectForPage(page).toAlignedRect();
        view.beginPageInRect(pageRect);
        QImage image(pageRect.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        // The page's top left corner in the view lands on the image's origin, which is why the
        // positions below are shifted by the same amount.
        view.render(&image, QPoint(), QRegion(pageRect));
        EXPECT_TRUE(image.save(MacOSSupportTest::outputPath(QStringLiteral("paged-table-page-%1.png").arg(page)), "PNG"));
        int rowsOnPage = 0;
        for (const ORVCLayoutPrimitivePtr& shown : table->primitives()) {
            // A row draws in its widget, or (run on to the next page) in its pieces' widgets.
            // Widgets are made for what is in sight: the rows of this page.
            const QList<QWidget*> widgets = pagedTablePrintingWidgets(shown);
            bool onThisPage = false;
            for (QWidget* widget : widgets) {
                // Must hold before mapTo is called, which needs one of the widget's ancestors as
                // its target.
                ASSERT_TRUE(view.isAncestorOf(widget)) << "every printed row's widget is in the print view";
                const QRect onView(widget->mapTo(&view, QPoint(0, 0)), widget->size());
                // Passes over widgets that belong to other pages or are hidden. isVisibleTo asks
                // whether the widget would show if the view did, as this test never shows the view
                // itself.
                if (!pageRect.contains(onView) || !widget->isVisibleTo(&view))
                    continue;
                onThisPage = true;
                // From view to image coordinates: on a page that starts at y 220, a widget at y
                // 230 lies at y 10 in the image.
                const QRect onPage = onView.translated(-pageRect.topLeft());
                int inked = 0;
                for (int y = onPage.top(); y <= onPage.bottom(); ++y)
                    for (int x = onPage.left(); x <= onPage.right(); ++x)
                        inked += image.pixelColor(x, y).lightness() < 128;
                EXPECT_GT(inked, 20) << "page " << page << ": a row drawn blank";
            }
            if (!onThisPage)
                continue;
            ++rowsOnPage;
            drawn.insert(table->rowIndexForPrimitve(shown.get()));
            // Compares pointers, which works because the delegate keeps handing out the same
            // primitive for a row.
            if (source->ownRows.values().contains(shown))
                ++drawnOwnRows;
        }
        EXPECT_GT(rowsOnPage, 0) << "page " << page;
        drawnRows += rowsOnPage;
        view.endPage();
    }
    view.donePrinting();
    // A lower bound, since one row split between two pages already makes 41.
    EXPECT_GE(drawnRows, pagedTablePrintingRows) << "every row on a page (one run on to the next counts on both)";
    EXPECT_EQ(drawn.size(), size_t(pagedTablePrintingRows)) << "every row drawn";
    EXPECT_GE(drawnOwnRows, 13) << "rows 2, 5, …, 38 the delegate made";
}

TEST(PagedTablePrinting, BackOnScreenTheTableWidgetDrawsTheRowsAgain)
{
    ORVMLayoutPrintRootView view;
    view.setPaginate(true);
    // The same area as the pages of the test above, set directly because no printer takes part
    // here.
    view.setImageablePageSize(QSizeF(260, 220));
    auto table = std::make_shared<ORVMLayoutTablePrimitive>();
    auto row = std::make_shared<ORVMLayoutLabelPrimitive>();
    row->bindLayoutProperty(QStringLiteral("value"), QStringLiteral("representedObject"));
    table->setTemplatePrimitive(row);
    auto source = std::make_shared<PagedTablePrintingSource>();
    table->setDataSource(source);
    table->setDelegate(source);
    view.setRootPrimitive(table);
    view.layoutForPrinting();
    ASSERT_FALSE(table->primitives().isEmpty());
    // While the table is paginated it has no table widget to draw its rows, so each needs its own.
    EXPECT_TRUE(pagedTablePrintingWidget(table->primitives().first())) << "over pages each row draws in a widget of its own";
    EXPECT_FALSE(table->tableView());

    // Laid out in one piece again, the rows are the table widget's to draw.
    view.donePrinting();
    view.setPaginate(false);
    // Asks for a new layout explicitly, once pagination is off; the update that follows acts only
    // if one is needed.
    view.setNeedsPrimitiveLayout();
    view.updatePrimitiveLayoutIfNeeded();
    EXPECT_TRUE(table->viewInfo()) << "the table has its own widget's record again";
    ASSERT_FALSE(table->primitives().isEmpty());
    // Goes through the template's rows and the delegate's alike, and looks at the row itself, not
    // at its pieces.
    for (const ORVCLayoutPrimitivePtr& shown : table->primitives())
        EXPECT_FALSE(pagedTablePrintingWidget(shown)) << "no row keeps the widget it had on paper";
}
