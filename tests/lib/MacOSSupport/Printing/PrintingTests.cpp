/*
 * Exercises printing of a layout tree: how a print view cuts the tree into pages, how it swaps in
 * an owner proxy while it prints, and how a print operation turns the pages into a PDF. The
 * helpers build stacks of numbered blocks and read the result back from the PDF's page tree, its
 * text and its rendered pixels. Page geometry is checked directly on the view, while the printing
 * tests drive the view through an operation writing to a temporary folder. The owner classes
 * record calls and senders, so a test can check that configuring is paired with deconfiguring and
 * that values and actions get through the proxy.
 */
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Primitives/ORVMLayoutLabelPrimitive.h"
#include "MacOSSupport/Primitives/ORVMLayoutPanelPrimitive.h"
#include "MacOSSupport/Printing/ORVMLayoutPrintOperation.h"
#include "MacOSSupport/Printing/ORVMLayoutPrintRootView.h"
#include "lib/MacOSSupport/Support/MacOSSupportTestSupport.h"

#include "Layout/Containers/ORVCLayoutStackPrimitive.h"
#include "Layout/Primitives/ORVCLayoutContainer.h"

#include <QAction>
#include <QDialog>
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

// A primitive its owner configures.
class PrintingTestsConfigurable : public ORVCLayoutPrimitive, public ORVCLayoutConfigurablePrimitive {
public:
    QString className() const override { return QStringLiteral("PrintingTestsConfigurable"); }
    QSizeF canonicalSize() const override { return QSizeF(100, 20); }
};

// An owner that records how it configures primitives and offers a value by key.
class PrintingTestsOwner : public orv::KeyValueCoding, public ORVCLayoutPrimitiveConfiguring {
public:
    QStringList calls;
    // Key-value coding finds no payee property on this class, so reads and writes of that key fall
    // back to the two undefined-key methods below and end in this map.
    QVariantMap values{{QStringLiteral("payee"), QStringLiteral("Corner Grocery")}};
    void configurePrimitive(ORVCLayoutPrimitive*, qint64 environment) override
    {
        // The environment becomes part of the record, so a test can tell configuring for printing,
        // "configure 1", from configuring for any other environment.
        calls.append(QStringLiteral("configure %1").arg(environment));
    }
    void deconfigurePrimitive(ORVCLayoutPrimitive*, qint64 environment) override
    {
        calls.append(QStringLiteral("deconfigure %1").arg(environment));
    }
    // A key absent from the map gives an invalid QVariant instead of an error.
    QVariant valueForUndefinedKey(const QString& key) const override { return values.value(key); }
    // Accepts every key and leaves the error untouched, so a false result seen through a proxy
    // could not have come from here.
    [[nodiscard]] bool setValueForUndefinedKey(const QVariant& value, const QString& key, orv::Error*) override
    {
        values.insert(key, value);
        return true;
    }
};

// An owner that is also a responder: it takes "printCheck:" while checks may be printed.
class PrintingTestsActingOwner : public PrintingTestsOwner, public ORVMResponder {
public:
    PrintingTestsActingOwner()
    {
        // The second function is the validator. It reads checksAllowed when it is asked, not when
        // it is registered, so a test can flip the flag later and see the answer change.
        addAction(
            QStringLiteral("printCheck:"), [this](QObject* sender) { senders.append(sender); },
            [this](const ORVMValidationItem&) { return checksAllowed; });
    }
    QList<QObject*> senders;
    bool checksAllowed = true;
};

// A stack of `count` blocks of the given height, each a panel with a numbered label.
ORVCLayoutPrimitivePtr PrintingTestsBlocks(int count, double height)
{
    // Returned as the base pointer; tests that need the blocks' frames cast it back to the stack
    // type, which is valid because a stack is what gets built here.
    auto stack = std::make_shared<ORVCLayoutStackPrimitive>();
    QList<ORVCLayoutPrimitivePtr> blocks;
    for (int i = 0; i < count; ++i) {
        auto panel = std::make_shared<ORVMLayoutPanelPrimitive>();
        auto label = std::make_shared<ORVMLayoutLabelPrimitive>();
        label->setValue(QStringLiteral("Transaction %1").arg(i + 1));
        // The filler box takes what the label leaves of the block: for a height of 90 it is 74
        // tall, with 16 left for the label. The page counts expected by the tests rest on each
        // block coming out at exactly the given height.
        panel->setPrimitives({label, MacOSSupportTest::FieldBox::make(QStringLiteral("rest"), QSizeF(200, height - 16), false)});
        blocks.append(panel);
    }
    stack->setPrimitives(blocks);
    return stack;
}

// The page count a PDF file's page tree declares.
int PrintingTestsPdfPageCount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // Latin-1 maps each byte to one character, so the binary streams in the file cannot upset the
    // decoding or the search.
    const QString text = QString::fromLatin1(file.readAll());
    // The class [^>] keeps the match inside one dictionary, so a count belonging to some later
    // object is not picked up. The type has to come before the count for this to match.
    const QRegularExpression pages(QStringLiteral("/Type\\s*/Pages\\b[^>]*?/Count\\s+(\\d+)"),
                                   QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = pages.match(text);
    // A result of -1 means unreadable or not found, which keeps it apart from a page tree that
    // declares 0 pages.
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The text of each page of a PDF file, read by the poppler tools; empty when they are missing or fail.
QStringList PrintingTestsPdfPageTexts(const QString& path)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return {};
    QProcess process;
    process.start(tool, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    // Waits without a time limit. A tool that cannot start, crashes or returns a nonzero code
    // leads to the empty list, so half-written output is never taken for page text.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    // The tool ends each page with a form feed, so four pages split into five pieces, the last one
    // empty. Just that one piece is dropped below, so a blank last page still counts as a page.
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast(); // the text ends with a page break
    return pages;
}

// The numbers of the "Transaction N" labels in a text, in reading order.
QList<int> PrintingTestsTransactionNumbers(const QString& text)
{
    QList<int> numbers;
    const QRegularExpression label(QStringLiteral("Transaction (\\d+)"));
    // The digits are matched greedily, so "Transaction 12" gives 12 and not 1.
    for (QRegularExpressionMatchIterator it = label.globalMatch(text); it.hasNext();)
        numbers.append(it.next().captured(1).toInt());
    return numbers;
}

// The first page of a PDF file drawn by the poppler tools at `dpi` into `png`; a null image when
// they are missing or fail.
QImage PrintingTestsFirstPageImage(const QString& pdf, int dpi, const QString& png)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (tool.isEmpty())
        return {};
    QString stem = png;
    // Assumes the path ends in a four-character suffix such as ".png". With -singlefile the tool
    // adds no page number either, so the file written is the very path that is loaded at the end.
    stem.chop(4); // the tool adds ".png" itself
    QProcess process;
    process.start(tool,
                  {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QStringLiteral("1"),
                   QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, stem});
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return QImage(png);
}

// The smallest rectangle holding every pixel of an image that is not (nearly) white.
QRect PrintingTestsInkBounds(const QImage& image)
{
    // In this format each pixel is one 32-bit QRgb, which is what makes the cast of a scan line
    // below valid whatever format the image was loaded in.
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    QRect bounds;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        // Uniting with a null rectangle gives the other one, so the first dark pixel starts the
        // bounds and an entirely white page leaves them null. The threshold of 200 skips the
        // palest greys of smoothed glyph edges.
        for (int x = 0; x < pixels.width(); ++x)
            if (qGray(line[x]) < 200)
                bounds |= QRect(x, y, 1, 1);
    }
    return bounds;
}
} // namespace

TEST(Printing, ATreeThatFitsGivesOnePageAtTheOrigin)
{
    ORVMLayoutPrintRootView view;
    view.setPaginate(true);
    view.setRootPrimitive(PrintingTestsBlocks(2, 40));
    int first = 0;
    int count = 0;
    // No page size was set and no layout was asked for: the view falls back to 612 by 792 and has
    // its pages ready when the range is requested. The two blocks take 80 of the 792.
    ASSERT_TRUE(view.knowsPageRange(&first, &count));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(view.rectForPage(1), QRectF(0, 0, 612, 792));
    EXPECT_EQ(view.rectForPage(2), QRectF()) << "outside the range";
    // Both outputs are required; with one of them null the view reports no range.
    EXPECT_FALSE(view.knowsPageRange(nullptr, &count));
}

TEST(Printing, PagesFollowDownwardsAndStepRightReturningAfterEveryFourth)
{
    ORVMLayoutPrintRootView view;
    view.setPaginate(true);
    view.setImageablePageSize(QSizeF(300, 200));
    // Two blocks of 90 fit a page of 200; eleven blocks need six pages.
    view.setRootPrimitive(PrintingTestsBlocks(11, 90));
    int first = 0;
    int count = 0;
    ASSERT_TRUE(view.knowsPageRange(&first, &count));
    EXPECT_EQ(count, 6);
    // Page n starts (n - 1) * 210 down, the page height plus a gap of 10, and ((n - 1) % 4) * 150
    // across, half a page width. Page 4 is thus at 3 * 150 = 450 and 3 * 210 = 630, and page 5 is
    // back at 0 across.
    EXPECT_EQ(view.rectForPage(2), QRectF(150, 210, 300, 200));
    EXPECT_EQ(view.rectForPage(4), QRectF(450, 630, 300, 200));
    EXPECT_EQ(view.rectForPage(5), QRectF(0, 840, 300, 200)) << "the fifth page starts again at the left";
    // The width reaches the right edge of the fourth page, 450 + 300, and the height the bottom of
    // the sixth, 5 * 210 + 200.
    EXPECT_EQ(view.paginatedSize(), QSizeF(750, 1250));
    EXPECT_EQ(view.minimumHeight(), 1250) << "the view is as large as all pages";
    // A block that does not fit below the previous ones starts at the top of the next page.
    const auto stack = std::static_pointer_cast<ORVCLayoutStackPrimitive>(view.rootPrimitive());
    // Frames are in the view's coordinates, not the page's, so the third block carries the origin
    // of page 2.
    EXPECT_EQ(stack->primitives()[2]->frame().y, 210);
    EXPECT_EQ(stack->primitives()[2]->frame().x, 150);
}

TEST(Printing, TheRootInsetsShrinkEveryPagesLayoutFrameButNotWhereTheRootStarts)
{
    ORVMLayoutPrintRootView view;
    view.setPaginate(true);
    view.setImageablePageSize(QSizeF(300, 200));
    // The top inset leaves 170 of the 200: two blocks take 160 and a third would need 240, so it
    // moves to page 2.
    ORVCLayoutPrimitivePtr root = PrintingTestsBlocks(3, 80); // two fit below the top inset of 30
    ORVCLayoutInsetMetrics insets;
    insets.leftOffset = 20;
    insets.topOffset = 30;
    root->setInsetMetrics(insets);
    view.setRootPrimitive(root);
    // The containers are made by the layout, one for each page, so it has to run before they are
    // read.
    view.updatePrimitiveLayoutIfNeeded();
    ASSERT_EQ(view.layoutContainers().size(), 2);
    EXPECT_EQ(view.layoutContainers()[0]->layoutFrame(), ORVCLayoutRect(20, 30, 280, 170));
    // Page 2 starts at (150, 210); adding the insets of 20 and 30 gives (170, 240), and the same
    // insets come off the size of 300 by 200.
    EXPECT_EQ(view.layoutContainers()[1]->layoutFrame(), ORVCLayoutRect(170, 240, 280, 170));
    EXPECT_EQ(root->frame().origin(), QPointF(0, 0)) << "at the page's printable corner";
    const auto stack = std::static_pointer_cast<ORVCLayoutStackPrimitive>(root);
    EXPECT_EQ(stack->primitives()[0]->frame().origin(), QPointF(20, 30));
    // The insets apply again on the second page, so its first block starts at that page's layout
    // frame and not at its corner.
    EXPECT_EQ(stack->primitives()[2]->frame().origin(), QPointF(170, 240));
}

TEST(Printing, TogglingPaginationFlipsTheModeAndTheMenuItem)
{
    ORVMLayoutPrintRootView view;
    view.setRootPrimitive(PrintingTestsBlocks(3, 90));
    view.resize(400, 100);
    QAction item(QStringLiteral("Paginate"));
    item.setCheckable(true);
    view.toggelPagination(&item);
    EXPECT_TRUE(view.paginate());
    EXPECT_TRUE(item.isChecked());
    EXPECT_EQ(view.layoutContainers().size(), 1);
    // The qualified call reads the minimum held by QWidget itself, showing that the mode reaches
    // the widget: one page width while paginating, and back to 0 once it is off.
    EXPECT_EQ(view.QWidget::minimumWidth(), 612);
    view.toggelPagination(&item);
    EXPECT_FALSE(view.paginate());
    EXPECT_FALSE(item.isChecked());
    EXPECT_TRUE(view.layoutContainers().isEmpty());
    EXPECT_EQ(view.QWidget::minimumWidth(), 0);
}

TEST(Printing, TheOwnerProxyConfiguresForPrintingOnlyWhilePrinting)
{
    ORVMLayoutPrintRootView view;
    view.setPaginate(true);
    auto owner = std::make_shared<PrintingTestsOwner>();
    auto stack = std::make_shared<ORVCLayoutStackPrimitive>();
    stack->setPrimitives({std::make_shared<PrintingTestsConfigurable>()});
    view.setRootPrimitive(stack);
    view.setPrimitiveOwner(owner);
    // The view hands the owner to its proxy and shows no owner of its own, so nothing in the tree
    // is configured before printing starts.
    EXPECT_EQ(view.primitiveOwner(), nullptr) << "kept aside until printing";
    EXPECT_TRUE(owner->calls.isEmpty());
    EXPECT_EQ(view.printingPrimitiveOwner()->primitiveOwner(), owner);

    // Installs the proxy as the view's owner, which configures the primitives with environment 1,
    // and sizes the view to its pages. It must be balanced by donePrinting, which deconfigures
    // them and takes the proxy out again.
    view.layoutForPrinting();
    EXPECT_EQ(owner->calls, QStringList{"configure 1"});
    EXPECT_EQ(view.primitiveOwner(), view.printingPrimitiveOwner());
    EXPECT_EQ(view.size(), QSize(612, 792));
    // Values by key reach the real owner through the proxy.
    EXPECT_EQ(stack->primitiveOwner()->valueForKey(QStringLiteral("payee")).toString(), QStringLiteral("Corner Grocery"));
    ASSERT_TRUE(stack->primitiveOwner()->setValueForKey(QStringLiteral("Bakery"), QStringLiteral("payee")));
    EXPECT_EQ(owner->values.value(QStringLiteral("payee")).toString(), QStringLiteral("Bakery"));

    view.donePrinting();
    EXPECT_EQ(owner->calls, (QStringList{"configure 1", "deconfigure 1"}));
    EXPECT_EQ(view.primitiveOwner(), nullptr);
}

TEST(Printing, ActionsSentToTheOwnerWhilePrintingReachTheRealOwner)
{
    ORVMLayoutPrintRootView view;
    view.setPaginate(true);
    auto owner = std::make_shared<PrintingTestsActingOwner>();
    auto primitive = std::make_shared<PrintingTestsConfigurable>();
    auto stack = std::make_shared<ORVCLayoutStackPrimitive>();
    stack->setPrimitives({primitive});
    view.setRootPrimitive(stack);
    view.setPrimitiveOwner(owner);
    view.layoutForPrinting();

    // The road a primitive's action takes: its owner, when that is a responder, first.
    auto* asResponder = dynamic_cast<ORVMResponder*>(primitive->primitiveOwner().get());
    ASSERT_TRUE(asResponder) << "the proxy is a responder";
    // Both sides are cast to the same base first, so the comparison is between responder addresses
    // and not between different parts of one object.
    EXPECT_NE(asResponder, static_cast<ORVMResponder*>(owner.get())) << "the primitives see the proxy";
    QObject sender;
    EXPECT_TRUE(asResponder->respondsToAction(QStringLiteral("printCheck:")));
    EXPECT_TRUE(asResponder->performAction(QStringLiteral("printCheck:"), ORVMCommand(&sender)));
    EXPECT_EQ(owner->senders, QList<QObject*>{&sender}) << "the real owner heard it, with the sender";
    EXPECT_FALSE(asResponder->respondsToAction(QStringLiteral("voidCheck:")));
    // The router is given a target that does not respond and reports failure instead of finding
    // another taker. The sender count below confirms that the owner heard nothing.
    EXPECT_FALSE(ORVMActionRouter::sendAction(QStringLiteral("voidCheck:"), asResponder, ORVMCommand(&sender)))
        << "an action the owner lacks";
    EXPECT_EQ(owner->senders.size(), 1);

    QAction item(QStringLiteral("Print Check"));
    EXPECT_TRUE(ORVMActionRouter::validateAction(QStringLiteral("printCheck:"), &item, asResponder));
    owner->checksAllowed = false;
    EXPECT_FALSE(ORVMActionRouter::validateAction(QStringLiteral("printCheck:"), &item, asResponder)) << "the owner's validator answers";
    // An empty answer means nobody validates this action, which differs from the false above,
    // where the owner's validator refused it.
    EXPECT_FALSE(asResponder->validateAction(ORVMValidationItem{QStringLiteral("voidCheck:"), nullptr}).has_value());

    view.donePrinting();
    // An owner that is no responder takes no actions through the proxy.
    ORVMLayoutPrintingPrimitiveOwnerProxy plain;
    plain.setPrimitiveOwner(std::make_shared<PrintingTestsOwner>());
    EXPECT_FALSE(plain.respondsToAction(QStringLiteral("printCheck:")));
    EXPECT_FALSE(plain.performAction(QStringLiteral("printCheck:"), ORVMCommand(&sender)));
}

TEST(Printing, AProxyWithoutOwnerAnswersNothing)
{
    ORVMLayoutPrintingPrimitiveOwnerProxy proxy;
    EXPECT_FALSE(proxy.performAction(QStringLiteral("printCheck:")));
    EXPECT_FALSE(proxy.validateAction(ORVMValidationItem{QStringLiteral("printCheck:"), nullptr}).has_value());
    // Reading without an owner gives an invalid value, while the write at the end of this test
    // still reports success.
    EXPECT_FALSE(proxy.valueForKey(QStringLiteral("payee")).isValid());
    PrintingTestsConfigurable primitive;
    proxy.configurePrimitive(&primitive, 0); // dropped
    ASSERT_TRUE(proxy.setValueForKey(1, QStringLiteral("payee")));
}

TEST(Printing, AMultiPageLayoutPrintsToAPdfWithOnePagePerLayoutPage)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath(QStringLiteral("register.pdf")));
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageMargins(QMarginsF(36, 36, 36, 36), QPageLayout::Point);

    ORVMLayoutPrintRootView view;
    view.setPaginate(true);
    // The view must paginate to the printer's own printable area. Letter less 36 points on each
    // side is 540 by 720, and that height decides how many blocks go on a page.
    view.setImageablePageSize(printer.pageRect(QPrinter::Point).size());
    auto owner = std::make_shared<PrintingTestsOwner>();
    auto stack = std::static_pointer_cast<ORVCLayoutStackPrimitive>(PrintingTestsBlocks(40, 60));
    stack->addPrimitive(std::make_shared<PrintingTestsConfigurable>());
    view.setRootPrimitive(stack);
    view.setPrimitiveOwner(owner);

    ORVMLayoutPrintOperation* operation = ORVMLayoutPrintOperation::layoutPrintOperationWithView(&view, &printer, &view);
    // Without a panel there is nothing to wait for, so the completion function runs before
    // runOperationModalForWindow returns and the captured locals can be checked right after it.
    operation->setShowsPrintPanel(false);
    operation->setJobTitle(QStringLiteral("Register"));
    // Only the address matters: it has to come back unchanged as the info argument.
    int context = 7;
    int calls = 0;
    bool printed = false;
    QStringList ownerCallsDuring;
    operation->runOperationModalForWindow(
        nullptr,
        [&](ORVMLayoutPrintOperation* ran, bool success, void* info) {
            ++calls;
            printed = success;
            EXPECT_EQ(ran, operation);
            EXPECT_EQ(info, &context);
            // Copied inside the callback, because a look at the owner's calls afterwards could not
            // show whether the view was restored before or after the caller was told.
            ownerCallsDuring = owner->calls;
        },
        &context);
    ASSERT_EQ(calls, 1);
    EXPECT_TRUE(printed);
    // 720 points of a page hold 12 blocks of 60: 40 blocks and the last line need 4 pages.
    EXPECT_EQ(operation->pageRange(), qMakePair(1, 4));
    EXPECT_EQ(PrintingTestsPdfPageCount(folder.filePath(QStringLiteral("register.pdf"))), 4);
    QFile pdf(folder.filePath(QStringLiteral("register.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray written = pdf.readAll();
    // An embedded font program shows that text was written with fonts and not merely as a picture,
    // which the text extraction below depends on.
    EXPECT_TRUE(written.contains("/FontFile")) << "the labels' text is on the pages";
    // Every block printed once, in order, twelve to a page.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        << "pdftotext is missing; install the packages of scripts/install-deps.sh";
    const QStringList pages = PrintingTestsPdfPageTexts(folder.filePath(QStringLiteral("register.pdf")));
    ASSERT_EQ(pages.size(), 4);
    QList<int> printedNumbers;
    for (qsizetype page = 0; page < pages.size(); ++page) {
        const QList<int> numbers = PrintingTestsTransactionNumbers(pages[page]);
        QList<int> expected;
        // The bound is capped at 40 for the last page: page index 3 expects 37 to 40, not 37 to
        // 48.
        for (int number = int(page) * 12 + 1; number <= std::min(40, int(page + 1) * 12); ++number)
            expected.append(number);
        // Comparing page by page catches a block that is lost, repeated or split across a page
        // break, which the total count alone could miss.
        EXPECT_EQ(numbers, expected) << "page " << page + 1;
        printedNumbers += numbers;
    }
    EXPECT_EQ(printedNumbers.size(), 40);
    // A copy beside the screenshots, for a person to look at (replaced whole, so parallel runs do not trip).
    QSaveFile copy(MacOSSupportTest::outputPath(QStringLiteral("register.pdf")));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(written);
    EXPECT_TRUE(copy.commit());
    EXPECT_EQ(ownerCallsDuring, (QStringList{"configure 1", "deconfigure 1"})) << "restored before the caller hears";
    EXPECT_EQ(view.primitiveOwner(), nullptr);
    EXPECT_FALSE(view.didPrintCallback()) << "the callback is told once and forgotten";
}

TEST(Printing, APrintedPageLooksTheSameAtEveryPrinterResolution)
{
    // A missing tool fails the test here, before a null image could be mistaken for a drawing
    // fault.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        << "pdftoppm is missing; install the packages of scripts/install-deps.sh";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Case {
        const char* name;
        QPrinter::PrinterMode mode;
    };
    QList<QRect> inkPerCase;
    QSize pageSize;
    // The two modes give the printer different device resolutions while the layout stays in
    // points, so any missing scaling would show as ink of another size or in another place.
    for (const Case& item : {Case{"screen-resolution", QPrinter::ScreenResolution}, Case{"high-resolution", QPrinter::HighResolution}}) {
        SCOPED_TRACE(item.name);
        QPrinter printer(item.mode);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = folder.filePath(QString::fromLatin1(item.name) + QStringLiteral(".pdf"));
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::Letter));
        printer.setPageMargins(QMarginsF(36, 36, 36, 36), QPageLayout::Point);
        // Twelve blocks of 60 fill the 720 points of the page from its top to its bottom.
        ORVMLayoutPrintRootView view;
        view.setPaginate(true);
        view.setImageablePageSize(printer.pageRect(QPrinter::Point).size());
        view.setRootPrimitive(PrintingTestsBlocks(12, 60));
        ORVMLayoutPrintOperation* operation = ORVMLayoutPrintOperation::layoutPrintOperationWithView(&view, &printer, &view);
        orv::Error error;
        ASSERT_TRUE(operation->runOperation(&error)) << error.localizedDescription().toStdString();
        ASSERT_EQ(operation->pageRange(), qMakePair(1, 1));
        // value(0) gives an empty string when no text could be read, so the comparison fails
        // instead of indexing past the end of the list.
        EXPECT_EQ(PrintingTestsTransactionNumbers(PrintingTestsPdfPageTexts(pdf).value(0)),
                  QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}))
            << "every label on the page, in order";
        // At 72 dots per inch one pixel is one point, so the margins and block heights used above
        // can be compared with pixel positions directly.
        const QImage page = PrintingTestsFirstPageImage(pdf, 72, folder.filePath(QString::fromLatin1(item.name) + QStringLiteral(".png")));
        ASSERT_FALSE(page.isNull());
        // A copy beside the screenshots, for a person to look at (replaced whole, so parallel runs do not trip).
        QSaveFile copy(MacOSSupportTest::outputPath(QStringLiteral("printed-page-%1.png").arg(QString::fromLatin1(item.name))));
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
        EXPECT_TRUE(page.save(&copy, "PNG"));
        EXPECT_TRUE(copy.commit());
        pageSize = page.size();
        inkPerCase.append(PrintingTestsInkBounds(page));
    }
    ASSERT_EQ(pageSize, QSize(612, 792)) << "a letter page at 72 dpi: one pixel a point";
    const QRect screen = inkPerCase.at(0);
    const QRect high = inkPerCase.at(1);
    // The labels start in the page's printable corner and the last one sits in its last block.
    EXPECT_TRUE(QRect(36, 36, 540, 720).contains(screen)) << "inside the margins";
    EXPECT_LT(screen.top(), 36 + 20);
    // The twelfth block begins 11 * 60 = 660 points below the top margin, so ink lower than that
    // must come from it. A page drawn too small would end higher up.
    EXPECT_GT(screen.bottom(), 36 + 660);
    // The same page both ways, within a pixel's rounding.
    EXPECT_LE(std::abs(high.left() - screen.left()), 2);
    EXPECT_LE(std::abs(high.top() - screen.top()), 2);
    EXPECT_LE(std::abs(high.right() - screen.right()), 2);
    EXPECT_LE(std::abs(high.bottom() - screen.bottom()), 2);
}

TEST(Printing, TheSynchronousRunLaysTheViewOutForPrintingAndReportsAViewWithoutPages)
{
    QTemporaryDir folder;
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath(QStringLiteral("empty.pdf")));
    ORVMLayoutPrintRootView view; // not paginated: no pages
    view.setRootPrimitive(PrintingTestsBlocks(2, 40));
    ORVMLayoutPrintOperation* operation = ORVMLayoutPrintOperation::layoutPrintOperationWithView(&view, &printer, &view);
    orv::Error error;
    // The run prepares the view itself, with no layoutForPrinting call before it. A view that is
    // not paginating has no page range, which is reported through the error and not as an empty
    // document.
    EXPECT_FALSE(operation->runOperation(&error));
    EXPECT_EQ(error.domain(), ORVMPrintingErrorDomain);
    EXPECT_EQ(error.code(), ORVMPrintingNoPagesError);

    view.setPaginate(true);
    // The same operation can run again after a failure and asks the view for its pages anew, so it
    // picks up the changed mode.
    EXPECT_TRUE(operation->runOperation(&error)) << error.localizedDescription().toStdString();
    EXPECT_EQ(PrintingTestsPdfPageCount(folder.filePath(QStringLiteral("empty.pdf"))), 1);
}

TEST(Printing, CancellingThePrintPanelPrintsNothingAndRestoresTheView)
{
    QTemporaryDir folder;
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath(QStringLiteral("cancelled.pdf")));
    QWidget window;
    window.resize(400, 300);
    window.show();
    ORVMLayoutPrintRootView view;
    view.setPaginate(true);
    auto owner = std::make_shared<PrintingTestsOwner>();
    auto stack = std::make_shared<ORVCLayoutStackPrimitive>();
    stack->setPrimitives({std::make_shared<PrintingTestsConfigurable>()});
    view.setRootPrimitive(stack);
    view.setPrimitiveOwner(owner);
    ORVMLayoutPrintOperation* operation = ORVMLayoutPrintOperation::layoutPrintOperationWithView(&view, &printer, &view);
    // Unset until the callback runs, which separates a panel still waiting from a run that ended
    // with false. The callback holds a reference to it, so it must outlive the panel's answer.
    std::optional<bool> outcome;
    operation->runOperationModalForWindow(
        &window, [&](ORVMLayoutPrintOperation*, bool success, void*) { outcome = success; }, nullptr);
    auto* panel = qobject_cast<QDialog*>(operation->printPanel());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
    EXPECT_FALSE(outcome.has_value()) << "the sheet answers later, without a loop of its own";
    // The view is already laid out for printing while the panel is open, so cancelling has to undo
    // that as well.
    EXPECT_EQ(owner->calls, QStringList{"configure 1"});
    // Stands for the user cancelling. The outcome is set and the primitives are deconfigured
    // before this call returns, so no event loop is needed.
    panel->reject();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_FALSE(*outcome);
    EXPECT_EQ(owner->calls, (QStringList{"configure 1", "deconfigure 1"}));
    // No file at the output path shows that the printer was never started, rather than started and
    // then aborted.
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("cancelled.pdf"))));
}
