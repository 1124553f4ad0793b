// The printed pages: the bundled check layout holds every style's root, template and panels; five
// checks at three a page make two pages of a PDF with the payees as text; the top margin moves the
// first check down; a voucher page rendered from the print root view.
#include "ImportExport/CheckPrinting/ORVCheckPrintingPages.h"
#include "ImportExport/CheckPrinting/ORVCheckPrintingSampleCheck.h"
#include "ImportExport/CheckPrinting/ORVCheckPrintingStyleState.h"

#include "app/Support/AppTestRender.h"

#include "Layout/Containers/ORVCLayoutStackPrimitive.h"
#include "Layout/Primitives/ORVCLayoutPageBreakPrimitive.h"
#include "Layout/Primitives/ORVCLayoutSpacerPrimitive.h"
#include "MacOSSupport/Placement/ORVMLayoutPlacementPanelPrimitive.h"
#include "MacOSSupport/Printing/ORVMLayoutPrintOperation.h"
#include "MacOSSupport/Printing/ORVMLayoutPrintRootView.h"

#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPalette>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Lays checks out with the bundled layout and examines the result three ways: as the stack of
// primitives that pagesForChecks returns, as pixels of a rendered view, and as a printed PDF read
// back for its page count and text. The usual path runs from a style found by name and a list of
// check maps through pagesForChecks into a paginating root view, then through a print operation to
// the PDF helpers. The view gets its page size before it lays out, and frames are read after that
// layout. The fixture parses the layout before each of its tests.
ORVCheckPrintingConfiguration checkPagesTestsStyle(const QString& name)
{
    for (const ORVCheckPrintingConfiguration& style : ORVCheckPrintingConfiguration::bundledConfigurations(false)) {
        if (style.name == name)
            return style;
    }
    // ADD_FAILURE marks the test failed without leaving it; a fatal ASSERT needs a function
    // returning void. The caller goes on with a default configuration, so a wrong name is reported
    // here first and may bring further failures after it.
    ADD_FAILURE() << "no style " << name.toStdString();
    return {};
}

// Payees count from one, amounts and numbers from zero: index 3 gives "Payee Number 4",
// "****103.00" and check 1003. Distinct payees let a test tell which check landed on which page.
// The letters a and c in the micr value stand where displayedMICRLine may put OCR symbols.
QList<QVariantMap> checkPagesTestsChecks(int count)
{
    QList<QVariantMap> checks;
    for (int i = 0; i < count; ++i) {
        checks.append({{QStringLiteral("payee"), QStringLiteral("Payee Number %1").arg(i + 1)},
                       {QStringLiteral("amount"), QStringLiteral("****%1.00").arg(100 + i)},
                       {QStringLiteral("checkNumber"), QString::number(1000 + i)},
                       {QStringLiteral("micr"), QStringLiteral("a121000358a 987654321c %1").arg(1000 + i)}});
    }
    return checks;
}

// Takes the count from the page tree in the file's raw bytes, so it works without an outside tool.
// An unreadable file or a missing page tree gives -1, which cannot equal an expected count.
int checkPagesTestsPdfPageCount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // Latin-1 turns each byte into one character, so the binary streams in a PDF cannot upset the
    // decoding.
    const QString text = QString::fromLatin1(file.readAll());
    // The pattern needs the s of /Pages, so a single page's /Type /Page does not match. Excluding
    // > between the two keys keeps the match inside one dictionary: /Count must belong to the same
    // object as /Type.
    const QRegularExpression pages(QStringLiteral("/Type\\s*/Pages\\b[^>]*?/Count\\s+(\\d+)"),
                                   QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = pages.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Runs pdftotext with its output on stdout and returns one string per page. A missing tool, a
// failed start or a non-zero exit gives an empty list, so callers check for emptiness before they
// index into it.
QStringList checkPagesTestsPdfTexts(const QString& path)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return {};
    QProcess process;
    process.start(tool, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    // The -1 waits without a time limit, and the exit code is read after the process has ended.
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        return {};
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\f'));
    // pdftotext ends pages with a form feed, so splitting leaves one blank piece after the last
    // page. Two pages come as "A\fB\f", which splits into three parts. One part at most is
    // dropped, so a blank last page still counts.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

class CheckPrintingPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        orv::Error error;
        auto parsed = ORVCheckPrintingPages::parseBundledLayout(&error);
        // A fatal failure in SetUp keeps googletest from running the test body, so the tests can
        // use the primitives without checking the parse again.
        ASSERT_TRUE(parsed) << error.debugDescription().toStdString();
        primitives = *parsed;
    }

    // Letter paper printed edge to edge: check stock is measured from the paper's edges.
    static void setUpPrinter(QPrinter& printer, const QString& output)
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(output);
        printer.setPageSize(QPageSize(QPageSize::Letter));
        // With the full page in use and no margins, pageRect is the whole Letter sheet, 612 by 792
        // points. That agrees with the width of 612 passed to pagesForChecks.
        printer.setFullPage(true);
        printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    }

    ORVCheckPrintingPages::Primitives primitives;
};

// Compares the layout with the style configurations, which name its primitives by identifier.
// Wrong names or sizes on either side fail here, with the identifier in the message.
TEST_F(CheckPrintingPages, TheLayoutHoldsEveryStylesPrimitives)
{
    for (const ORVCheckPrintingConfiguration& style : ORVCheckPrintingConfiguration::bundledConfigurations(false)) {
        EXPECT_TRUE(ORVCheckPrintingPages::primitiveFor(primitives, style.primitiveID)) << style.name.toStdString();
        EXPECT_TRUE(ORVCheckPrintingPages::primitiveFor(primitives, style.templatePrimitiveID)) << style.name.toStdString();
        for (const ORVCheckPrintingPanelConfiguration& panel : style.panelConfigurations) {
            const auto primitive = ORVCheckPrintingPages::panelInRoot(primitives, style, panel.panelID);
            // Fatal because the next lines dereference the primitive; the root and template checks
            // above can fail and let the loop go on.
            ASSERT_TRUE(primitive) << panel.panelID.toStdString();
            EXPECT_EQ(primitive->size(), panel.size) << panel.panelID.toStdString();
            for (const ORVCheckPrintingCellConfiguration& cell : panel.cells) {
                const auto placed = primitive->cellWithIdentifier(cell.cellID);
                ASSERT_TRUE(placed) << panel.panelID.toStdString() << " " << cell.cellID.toStdString();
                EXPECT_EQ(placed->frame(), cell.frame) << panel.panelID.toStdString() << " " << cell.cellID.toStdString();
            }
            // A mirror is listed by identifier alone, with no size or cells of its own to compare,
            // so the test asks just that the root holds it.
            for (const QString& mirror : panel.mirrorIDs)
                EXPECT_TRUE(ORVCheckPrintingPages::panelInRoot(primitives, style, mirror)) << mirror.toStdString();
        }
    }
}

// Checks the page split twice: in the stack's order of children, then in the PDF, where the payees
// must fall three and two.
TEST_F(CheckPrintingPages, FiveChecksAtThreeAPageMakeTwoPages)
{
    const ORVCheckPrintingConfiguration style = checkPagesTestsStyle(QStringLiteral("Three Per Page"));
    ASSERT_EQ(style.checksPerPage(), 3);
    const ORVCLayoutPrimitivePtr pages = ORVCheckPrintingPages::pagesForChecks(primitives, style, checkPagesTestsChecks(5), 0, 612);
    ASSERT_TRUE(pages);
    // Spacer, three checks, page break, spacer, two checks.
    const QList<ORVCLayoutPrimitivePtr> children = std::static_pointer_cast<ORVCLayoutStackPrimitive>(pages)->primitives();
    // The indexes below rest on this count: 0 is the spacer, 1 to 3 the first checks, 4 the break,
    // 5 the second page's spacer, 6 and 7 the last checks. Index 6 is therefore the fourth check.
    ASSERT_EQ(children.size(), 8);
    EXPECT_TRUE(std::dynamic_pointer_cast<ORVCLayoutSpacerPrimitive>(children[0]));
    EXPECT_FALSE(std::dynamic_pointer_cast<ORVCLayoutPageBreakPrimitive>(children[0]));
    EXPECT_TRUE(std::dynamic_pointer_cast<ORVCLayoutPageBreakPrimitive>(children[4]));
    EXPECT_TRUE(std::dynamic_pointer_cast<ORVCLayoutSpacerPrimitive>(children[5]));
    EXPECT_EQ(children[6]->representedObject().toMap().value(QStringLiteral("payee")).toString(), QStringLiteral("Payee Number 4"));

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString output = folder.filePath(QStringLiteral("checks.pdf"));
    QPrinter printer;
    setUpPrinter(printer, output);
    ORVMLayoutPrintRootView view;
    view.setPaginate(true);
    // The view paginates by this size, so it comes from the printer after setUpPrinter has chosen
    // the paper and dropped the margins.
    view.setImageablePageSize(printer.pageRect(QPrinter::Point).size());
    view.setRootPrimitive(pages);
    ORVMLayoutPrintOperation* operation = ORVMLayoutPrintOperation::layoutPrintOperationWithView(&view, &printer, &view);
    operation->setShowsPrintPanel(false);
    bool printed = false;
    // The completion writes to a local variable that is tested on the next line, so the operation
    // must have finished and called it by the time this returns.
    operation->runOperationModalForWindow(
        nullptr, [&](ORVMLayoutPrintOperation*, bool success, void*) { printed = success; }, nullptr);
    ASSERT_TRUE(printed);
    EXPECT_EQ(checkPagesTestsPdfPageCount(output), 2);
    const QStringList texts = checkPagesTestsPdfTexts(output);
    ASSERT_FALSE(texts.isEmpty()) << "pdftotext (poppler-utils, which scripts/install-deps.sh installs) read no text from the PDF";
    ASSERT_EQ(texts.size(), 2);
    // Checks 1 to 3 belong on the first page, 4 and 5 on the second; both directions are tested,
    // so a check printed twice fails too. Matching by substring works because the numbers have one
    // digit: with ten checks, "Payee Number 1" would also match "Payee Number 10".
    for (int i = 1; i <= 5; ++i) {
        const QString payee = QStringLiteral("Payee Number %1").arg(i);
        EXPECT_EQ(texts[i <= 3 ? 0 : 1].count(payee), 1) << payee.toStdString();
        EXPECT_FALSE(texts[i <= 3 ? 1 : 0].contains(payee)) << payee.toStdString();
    }
}

TEST_F(CheckPrintingPages, TheTopMarginMovesTheFirstCheckDown)
{
    const ORVCheckPrintingConfiguration style = checkPagesTestsStyle(QStringLiteral("Voucher"));
    // Builds new pages and a new view for each margin, so neither measurement starts from the
    // other's layout.
    const auto firstCheckTop = [&](double margin) {
        ORVMLayoutPrintRootView view;
        view.setPaginate(true);
        view.setImageablePageSize(QSizeF(612, 792));
        const ORVCLayoutPrimitivePtr pages =
            ORVCheckPrintingPages::pagesForChecks(primitives, style, checkPagesTestsChecks(2), margin, 612);
        view.setRootPrimitive(pages);
        // Frames are set by layout, so this must run before the first check's position is read.
        view.updatePrimitiveLayoutIfNeeded();
        const auto children = std::static_pointer_cast<ORVCLayoutStackPrimitive>(pages)->primitives();
        // Child 0 is the spacer that carries the margin; child 1 is the first check.
        return children.at(1)->frame().y;
    };
    const double flush = firstCheckTop(0);
    // Comparing with the position at margin 0 tests the shift alone: 18 points of margin must move
    // the check by exactly 18.
    EXPECT_EQ(firstCheckTop(18), flush + 18);
}

TEST_F(CheckPrintingPages, AVoucherPageShowsItsCheckAndStubs)
{
    const ORVCheckPrintingConfiguration style = checkPagesTestsStyle(QStringLiteral("Voucher"));
    QList<QVariantMap> checks = checkPagesTestsChecks(1);
    checks[0].insert(QStringLiteral("amountAsText"), QStringLiteral(" One Hundred  and 00/100**********************"));
    checks[0].insert(QStringLiteral("nameAndAddress"), QStringLiteral("Pat Doe\n1 Elm St\nSalem, OR 97301"));
    checks[0].insert(QStringLiteral("date"), QStringLiteral("3/14/26"));
    checks[0].insert(QStringLiteral("memo"), QStringLiteral("March order"));
    checks[0].insert(QStringLiteral("categorySplits"),
                     QVariantList{QVariantMap{{QStringLiteral("categoryName"), QStringLiteral("Food:Groceries")},
                                              {QStringLiteral("amount"), QStringLiteral("$60.00")}},
                                  QVariantMap{{QStringLiteral("categoryName"), QStringLiteral("Household")},
                                              {QStringLiteral("amount"), QStringLiteral("$40.00")}}});
    ORVMLayoutPrintRootView view;
    view.setPaginate(true);
    view.setImageablePageSize(QSizeF(612, 792));
    view.setRootPrimitive(ORVCheckPrintingPages::pagesForChecks(primitives, style, checks, 0, 612));
    // One point of the page becomes one pixel of the image below, so layout coordinates can be
    // used directly as pixel coordinates.
    view.resize(612, 792);
    // Paper is white.
    QPalette paper = view.palette();
    paper.setColor(QPalette::Window, Qt::white);
    view.setPalette(paper);
    // A widget paints its palette's window color by itself only when this is on.
    view.setAutoFillBackground(true);
    view.updatePrimitiveLayoutIfNeeded();
    apptest::renderWidget(&view, QStringLiteral("ImportExport/check-voucher-page"));
    QImage page(612, 792, QImage::Format_ARGB32);
    page.fill(Qt::white);
    view.render(&page);
    // Ink where the check's payee, amount and MICR line and the stubs' payees and splits stand;
    // none below the stubs' splits.
    const auto inkIn = [&page](const QRect& area) {
        int dark = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                dark += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
        return dark;
    };
    EXPECT_GT(inkIn(QRect(72, 90, 360, 18)), 20) << "payee";
    EXPECT_GT(inkIn(QRect(495, 90, 99, 18)), 20) << "amount";
    EXPECT_GT(inkIn(QRect(108, 225, 396, 18)), 20) << "MICR line";
    // The tops of the two stubs, each 252 points below the panel before it. The offsets added to
    // them are the same for both, since the stubs show the same fields.
    for (int stub : {252, 504}) {
        EXPECT_GT(inkIn(QRect(18, stub + 45, 288, 18)), 20) << "the stub's payee at " << stub;
        EXPECT_GT(inkIn(QRect(18, stub + 108, 200, 12)), 20) << "the stub's first split's category at " << stub;
        EXPECT_GT(inkIn(QRect(18, stub + 120, 200, 14)), 20) << "the stub's second split's category at " << stub;
        // The right edge is 594, that is 18 + 576, and the strip takes the last 72 points before
        // it. Its height of 26 spans both split rows.
        EXPECT_GT(inkIn(QRect(594 - 72, stub + 108, 72, 26)), 20) << "the splits' amounts at the stub's right edge, at " << stub;
        // Two splits end above offset 150, so ink here would mean extra rows. The area for the
        // first stub runs from 402 to 497 and stops short of the second stub at 504.
        EXPECT_EQ(inkIn(QRect(18, stub + 150, 576, 96)), 0) << "below the stub's splits at " << stub;
    }
    // Paper shows no editing marks: the outlines of the fields are not drawn.
    EXPECT_EQ(inkIn(QRect(18, 252 + 108, 576, 1)), 0) << "the splits field's top edge";
    EXPECT_EQ(page.pixel(30, 190), QColor(Qt::white).rgb());

    // On paper the splits are text, one line per split on each stub.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString output = folder.filePath(QStringLiteral("voucher.pdf"));
    QPrinter printer;
    setUpPrinter(printer, output);
    // Prints the same view that was rendered above; its page size already equals the printer's
    // Letter sheet.
    ORVMLayoutPrintOperation* operation = ORVMLayoutPrintOperation::layoutPrintOperationWithView(&view, &printer, &view);
    operation->setShowsPrintPanel(false);
    bool printed = false;
    operation->runOperationModalForWindow(
        nullptr, [&](ORVMLayoutPrintOperation*, bool success, void*) { printed = success; }, nullptr);
    ASSERT_TRUE(printed);
    const QStringList texts = checkPagesTestsPdfTexts(output);
    ASSERT_FALSE(texts.isEmpty()) << "pdftotext (poppler-utils, which scripts/install-deps.sh installs) read no text from the PDF";
    ASSERT_EQ(texts.size(), 1);
    // The splits appear on the two stubs and not on the check itself, hence two of each, while the
    // memo below is on all three panels.
    EXPECT_EQ(texts[0].count(QStringLiteral("Food:Groceries")), 2);
    EXPECT_EQ(texts[0].count(QStringLiteral("$40.00")), 2);
    EXPECT_EQ(texts[0].count(QStringLiteral("March order")), 3) << "the check's memo and both stubs'";
}

TEST_F(CheckPrintingPages, ASamplePagePrintsThreeNumberedChecks)
{
    const ORVCheckPrintingConfiguration style = checkPagesTestsStyle(QStringLiteral("Three Per Page"));
    const QVariantMap sample = ORVCheckPrintingSampleCheck::sampleCheckInfo(QString(), ORVCheckPrintingAddressBook::systemBook());
    // The sample is repeated to fill one page of the style, with numbers that run on from 1000 to
    // 1002.
    const QList<QVariantMap> checks = ORVCheckPrintingSampleCheck::samplePage(sample, style.checksPerPage());
    // Must come before pagesForChecks, so that the pages are built from primitives whose address
    // field is already hidden.
    ORVCheckPrintingStyleState::applyDefaults(primitives, style); // the payee's address is hidden
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString output = folder.filePath(QStringLiteral("sample.pdf"));
    QPrinter printer;
    setUpPrinter(printer, output);
    ORVMLayoutPrintRootView view;
    view.setPaginate(true);
    view.setImageablePageSize(printer.pageRect(QPrinter::Point).size());
    view.setRootPrimitive(ORVCheckPrintingPages::pagesForChecks(primitives, style, checks, 0, 612));
    ORVMLayoutPrintOperation* operation = ORVMLayoutPrintOperation::layoutPrintOperationWithView(&view, &printer, &view);
    operation->setShowsPrintPanel(false);
    bool printed = false;
    operation->runOperationModalForWindow(
        nullptr, [&](ORVMLayoutPrintOperation*, bool success, void*) { printed = success; }, nullptr);
    ASSERT_TRUE(printed);
    EXPECT_EQ(checkPagesTestsPdfPageCount(output), 1);
    const QStringList texts = checkPagesTestsPdfTexts(output);
    ASSERT_FALSE(texts.isEmpty()) << "pdftotext (poppler-utils, which scripts/install-deps.sh installs) read no text from the PDF";
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0].count(QStringLiteral("Payee Name")), 3) << "one payee a check, the hidden addresses left out";
    for (int number = 1000; number <= 1002; ++number) {
        EXPECT_TRUE(texts[0].contains(QStringLiteral("1212121212")));
        EXPECT_TRUE(texts[0].contains(QStringLiteral("123412341234")));
        // At least two, not exactly two, since the same digits may also turn up inside other text
        // on the page.
        EXPECT_GE(texts[0].count(QString::number(number)), 2) << number << ": the number field and the MICR line";
    }
}

// The flag says whether a MICR font draws the line. With one the letters stay as they are; without
// one, a becomes U+2446 and c becomes U+2448, and digits and spaces are kept.
TEST(CheckPrintingMICRLine, ShowsTheSymbolsOfTheFontItIsPrintedIn)
{
    const QString line = QStringLiteral("a121000358a 987654321c 1042");
    EXPECT_EQ(ORVCheckPrintingPages::displayedMICRLine(line, true), line);
    EXPECT_EQ(ORVCheckPrintingPages::displayedMICRLine(line, false), QStringLiteral("\u2446121000358\u2446 987654321\u2448 1042"));
}

TEST_F(CheckPrintingPages, WithoutAMICRFontTheLineCarriesTheOCRSymbols)
{
    // With such a font installed the line would keep its letters and the expectation below would
    // not hold, so the test is skipped, not failed.
    if (!ORVCheckPrintingPages::installedMICRFontFamily().isEmpty())
        GTEST_SKIP() << "a MICR font is set up on this machine";
    const ORVCheckPrintingConfiguration style = checkPagesTestsStyle(QStringLiteral("Wallet"));
    const ORVCLayoutPrimitivePtr pages = ORVCheckPrintingPages::pagesForChecks(primitives, style, checkPagesTestsChecks(1), 0, 612);
    const auto children = std::static_pointer_cast<ORVCLayoutStackPrimitive>(pages)->primitives();
    ASSERT_EQ(children.size(), 2);
    // The symbols are already in the data handed to the check, so the replacement happens while
    // the pages are built and not when they are drawn.
    EXPECT_EQ(children[1]->representedObject().toMap().value(QStringLiteral("micr")).toString(),
              QStringLiteral("\u2446121000358\u2446 987654321\u2448 1000"));
}

} // namespace
