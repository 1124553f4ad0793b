// The layout view controller base: lazy single parse, represented object, detach and re-attach,
// owner attachment, malformed layouts and printing.
#include "SourceList/Public/ORVLayoutViewController.h"

#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"

#include "Layout/Primitives/ORVCLayoutPrimitive.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Printing/ORVMLayoutPrintOperation.h"
#include "MacOSSupport/Support/ORVMSystemBeep.h"
#include "platform/Error.h"
#include "support/LogCapture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QPrinter>
#include <QScrollArea>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Two roots side by side, looked up by id: page is the short one for the screen and for one
// printed page, tall is high enough to need two.
const char* const layoutViewControllerTestsPage = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout>
  <stack id="page" inset="12:16:12:16">
    <panel id="card" drawsStroke="yes">
      <stack>
        <label id="title">Fixture page</label>
        <label id="detail">A layout read from the layouts search path.</label>
      </stack>
    </panel>
    <placement-panel id="placement"/>
    <spacer size="200:40"/>
  </stack>
  <stack id="tall">
    <spacer size="300:600"/>
    <spacer size="300:600"/>
  </stack>
</layout>
)";

// The fixture files, on the "layouts" search path while the test runs.
struct LayoutFixtures {
    QTemporaryDir folder;
    LayoutFixtures()
    {
        write(QStringLiteral("FixturePage"), layoutViewControllerTestsPage);
        // Neither the stack nor the spacer is closed before the layout element ends, so the XML is
        // not well formed. The id page is there all the same, which leaves the syntax as the
        // reason this file gives no root.
        write(QStringLiteral("Broken"), "<layout><stack id=\"page\"><spacer size=\"1:1\"></layout>");
        QDir::addSearchPath(ORVLayoutSearchPathPrefix, folder.path());
    }
    // The body runs before folder is destroyed, so the path is dropped while the directory still
    // exists. Just this folder is taken out; others under the prefix keep their order.
    ~LayoutFixtures()
    {
        QStringList paths = QDir::searchPaths(ORVLayoutSearchPathPrefix);
        paths.removeAll(folder.path());
        QDir::setSearchPaths(ORVLayoutSearchPathPrefix, paths);
    }
    void write(const QString& name, const char* text)
    {
        QFile file(folder.filePath(name + QStringLiteral(".layout")));
        // The file is flushed and closed as it goes out of scope, before a page can look for it.
        // If it can't be opened nothing is written, and a page naming it finds no layout.
        if (file.open(QIODevice::WriteOnly))
            file.write(text);
    }
};

// A page that names its layout and counts the parses.
class FixturePageController : public ORVLayoutViewController {
public:
    // Set fileName and rootIdentifier before the first rootPrimitive() or view() call: the screen
    // tree is parsed once and kept, so a later change would not reach it.
    QString fileName = QStringLiteral("FixturePage");
    QString rootIdentifier = QStringLiteral("page");
    QString printRootIdentifier = QStringLiteral("page");
    int parses = 0;
    QString primtiveFileName() const override { return fileName; }
    QString rootPrimtiveIdentifier() const override { return rootIdentifier; }
    QString rootPrimtiveIdentifierForPrint() const override { return printRootIdentifier; }
    // Counts attempts, not successes, because the count goes up before the base does the parsing.
    // Screen and print trees both come through here, which is how the print test arrives at 2.
    std::optional<PrimitiveTable> parseLayoutAtURL(const QString& path, orv::Error* error) override
    {
        ++parses;
        return ORVLayoutViewController::parseLayoutAtURL(path, error);
    }
};

TEST(LayoutViewControllerTests, TheLayoutIsParsedOnceAndShownInAVerticallyScrollingArea)
{
    LayoutFixtures fixtures;
    FixturePageController page;
    EXPECT_EQ(page.parses, 0) << "nothing is parsed before it is needed";
    const ORVCLayoutPrimitivePtr root = page.rootPrimitive();
    ASSERT_TRUE(root);
    EXPECT_EQ(page.rootPrimitive(), root);
    auto* area = qobject_cast<QScrollArea*>(page.view());
    ASSERT_TRUE(area);
    EXPECT_EQ(page.parses, 1);
    EXPECT_EQ(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(page.layoutRootView()->rootPrimitive(), root);
    area->resize(420, 160);
    area->show();
    page.layoutRootView()->updatePrimitiveLayoutIfNeeded();
    ASSERT_TRUE(apptest::waitForPostedEvents());
    // Compared with the viewport, not the area, since the frame and a vertical scroll bar can take
    // room from it. The root view has to fill at least what is visible.
    EXPECT_GE(page.layoutRootView()->width(), area->viewport()->width());
    EXPECT_GE(page.layoutRootView()->height(), area->viewport()->height());
    EXPECT_FALSE(apptest::renderWidget(area, QStringLiteral("SourceList/layout-fixture-page")).picture.isEmpty());
    area->hide();
}

TEST(LayoutViewControllerTests, ARepresentedObjectSetBeforeLoadingReachesNoPrimitive)
{
    LayoutFixtures fixtures;
    FixturePageController page;
    page.setRepresentedObject(QStringLiteral("early"));
    EXPECT_EQ(page.parses, 0) << "setting it loads nothing";
    const ORVCLayoutPrimitivePtr root = page.rootPrimitive();
    ASSERT_TRUE(root);
    // Loading does not hand the earlier object on to the root; a set made once the tree exists
    // does reach it, as the late value shows.
    EXPECT_FALSE(root->hasOwnRepresentedObject());
    page.setRepresentedObject(QStringLiteral("late"));
    EXPECT_EQ(root->representedObject(), QVariant(QStringLiteral("late")));
}

TEST(LayoutViewControllerTests, InvalidationDetachesTheTreeAndTheNextRefreshShowsItAgainWithoutANewParse)
{
    LayoutFixtures fixtures;
    FixturePageController page;
    (void)page.view();
    const ORVCLayoutPrimitivePtr root = page.layoutRootView()->rootPrimitive();
    ASSERT_TRUE(root);
    // Just the root view lets go of the tree here. The page can still supply it, so
    // refreshDataForView() puts the same pointer back with the parse count still 1.
    page.calculationEnvironmentWillBecomeInvalid();
    EXPECT_FALSE(page.layoutRootView()->rootPrimitive());
    page.refreshDataForView();
    EXPECT_EQ(page.layoutRootView()->rootPrimitive(), root);
    EXPECT_EQ(page.parses, 1);
}

TEST(LayoutViewControllerTests, AMalformedOrMissingLayoutGivesNoRootPrimitive)
{
    LayoutFixtures fixtures;
    struct Case {
        const char* name;
        const char* file;
        const char* root;
    };
    // The cases fail at different stages: Broken can't be parsed, Nowhere has no file, and
    // FixturePage parses well but has no element with the id nope.
    for (const Case& item : {Case{"malformed", "Broken", "page"}, Case{"missing file", "Nowhere", "page"},
                             Case{"unknown root", "FixturePage", "nope"}, Case{"no names", "", ""}}) {
        SCOPED_TRACE(item.name);
        FixturePageController page;
        page.fileName = QString::fromUtf8(item.file);
        page.rootIdentifier = QString::fromUtf8(item.root);
        EXPECT_FALSE(page.rootPrimitive());
        (void)page.view();
        EXPECT_FALSE(page.layoutRootView()->rootPrimitive()) << "an empty root view";
    }
}

TEST(LayoutViewControllerTests, TheOwnerIsAttachedWhileOnScreenAndDetachedWhenRemoved)
{
    LayoutFixtures fixtures;
    ORVViewController parent;
    auto* page = new FixturePageController;
    parent.addChildViewController(page);
    QWidget* view = page->view();
    // Having a view isn't enough: the owner comes with showing, goes with hiding, and comes back
    // when the view is shown again.
    EXPECT_FALSE(page->layoutRootView()->primitiveOwner());
    view->show();
    EXPECT_TRUE(page->layoutRootView()->primitiveOwner());
    view->hide();
    EXPECT_FALSE(page->layoutRootView()->primitiveOwner());
    view->show();
    EXPECT_TRUE(page->layoutRootView()->primitiveOwner());
    // The view is still shown at this point, so it is the removal, not a hide() by the test, that
    // clears the owner. The test then deletes the page itself.
    page->removeFromParentViewController();
    EXPECT_FALSE(page->layoutRootView()->primitiveOwner());
    delete page;
}

TEST(LayoutViewControllerTests, PrintingLaysOutAFreshTreeOnPagesAFourthLargerAndCountsThem)
{
    LayoutFixtures fixtures;
    QTemporaryDir output;
    struct Case {
        const char* name;
        const char* printRoot;
        int pages;
    };
    // The tall root stacks two spacers 600 high, 1200 together and more than the 960 of one page,
    // so it takes two; the page root fits on one.
    for (const Case& item : {Case{"one page", "page", 1}, Case{"two pages", "tall", 2}}) {
        SCOPED_TRACE(item.name);
        FixturePageController page;
        page.printRootIdentifier = QString::fromUtf8(item.printRoot);
        // Asked for first, so that the screen tree is parse 1 and the print tree parse 2.
        const ORVCLayoutPrimitivePtr screenRoot = page.rootPrimitive();
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(output.filePath(QString::fromUtf8(item.printRoot) + QStringLiteral(".pdf")));
        printer.setPageSize(QPageSize(QSizeF(612, 792), QPageSize::Point));
        printer.setPageMargins(QMarginsF(36, 36, 36, 36), QPageLayout::Point);
        // 612 - 2 * 36 = 540 and 792 - 2 * 36 = 720. The sizes below build on these, so the test
        // stops here if the printer settled on another page or other margins.
        ASSERT_EQ(printer.pageLayout().paintRect(QPageLayout::Point).size(), QSizeF(540, 720));
        orv::Error error;
        // Declared after the page and the printer, so it is destroyed before them at the end of
        // each turn.
        std::unique_ptr<ORVMLayoutPrintOperation> operation(page.printOperationWithSettings(&printer, &error));
        ASSERT_TRUE(operation);
        ASSERT_TRUE(operation->view());
        // Layout happens on a page a third larger each way than the paper area: 540 * 4 / 3 = 720
        // and 720 * 4 / 3 = 960.
        EXPECT_EQ(operation->view()->imageablePageSize(), QSizeF(720, 960));
        EXPECT_TRUE(operation->view()->paginate());
        EXPECT_TRUE(operation->view()->rootPrimitive());
        EXPECT_NE(operation->view()->rootPrimitive(), screenRoot) << "the print tree is a parse of its own";
        EXPECT_EQ(page.parses, 2);
        operation->setShowsPrintPanel(false);
        operation->setShowsProgressPanel(false);
        ASSERT_TRUE(operation->runOperation(&error)) << error.localizedDescription().toStdString();
        EXPECT_EQ(operation->pageRange().second, item.pages);
        EXPECT_GT(QFileInfo(printer.outputFileName()).size(), 0);
    }
    FixturePageController missing;
    missing.printRootIdentifier = QStringLiteral("nope");
    QPrinter printer;
    std::unique_ptr<ORVMLayoutPrintOperation> empty(missing.printOperationWithSettings(&printer, nullptr));
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->view()->rootPrimitive()) << "a missing print root gives an empty print view";
}

// A page that configures its panel without undoing it (it never overrides the undoing).
class HalfConfiguringPage : public FixturePageController {
public:
    int configured = 0;
    // Does not call the base, so of the two base methods this page reaches just
    // deconfigurePrimitive().
    void configurePrimitive(ORVCLayoutPrimitive*, qint64) override { ++configured; }
};

// A page that undoes configurations without making them (it never overrides the configuring).
class HalfDeconfiguringPage : public FixturePageController {
public:
    // The mirror case: the base's configurePrimitive() is inherited and runs, while its
    // counterpart is cut off here.
    void deconfigurePrimitive(ORVCLayoutPrimitive*, qint64) override {}
};

// A page whose overrides both reach the base.
class PairedPage : public FixturePageController {
public:
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override
    {
        ORVLayoutViewController::configurePrimitive(primitive, environment);
    }
    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override
    {
        ORVLayoutViewController::deconfigurePrimitive(primitive, environment);
    }
};

TEST(LayoutViewControllerTests, UnpairedConfigurationOverridesAreReported)
{
    LayoutFixtures fixtures;
    int beeps = 0;
    // Each beep adds to the count, and the hook that was set before is returned so that it can be
    // put back at the end.
    const ORVMBeepHook previous = ORVMSetBeepHook([&] { ++beeps; });
    {
        PairedPage paired;
        paired.view()->show();
        paired.view()->hide();
        EXPECT_EQ(beeps, 0);
    }
    {
        orvtest::LogCapture log;
        HalfConfiguringPage half;
        half.view()->show();
        ASSERT_GT(half.configured, 0) << "the fixture has a configurable primitive";
        half.view()->hide();
        EXPECT_GT(beeps, 0);
        EXPECT_TRUE(log.contains(
            QStringLiteral("You should override deconfigurePrimitive:forEnvironment: if you override configurePrimitive:forEnvironment:")));
    }
    {
        // The block before left the count above zero, and here exactly one beep is expected.
        beeps = 0;
        orvtest::LogCapture log;
        HalfDeconfiguringPage half;
        half.view()->show();
        half.view()->hide();
        EXPECT_EQ(beeps, 1);
        EXPECT_TRUE(log.contains(
            QStringLiteral("You should override configurePrimitive:forEnvironment: if you override deconfigurePrimitive:forEnvironment:")));
    }
    ORVMSetBeepHook(previous);
}

} // namespace
