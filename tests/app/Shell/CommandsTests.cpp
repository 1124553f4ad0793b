// The document's commands: validation by name (locked documents offer none; the refresh and sync
// commands stay off), and printing: which window prints, the settings on a copy of the document's,
// no printing window → the user-cancelled error, and a PDF of the main window's page.
#include "app/Support/AppTestHarness.h"

#include "Shell/Controllers/ORVDocumentChildWindowController.h"
#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/Controllers/ORVDocumentWindowOrder.h"
#include "Shell/ORVShellActions.h"
#include "Shell/Public/ORVPrintingResponder.h"
#include "Shell/Public/ORVViewController.h"

#include "Layout/Containers/ORVCLayoutStackPrimitive.h"
#include "MacOSSupport/Actions/ORVMResponder.h"
#include "MacOSSupport/Primitives/ORVMLayoutLabelPrimitive.h"
#include "MacOSSupport/Primitives/ORVMLayoutPanelPrimitive.h"
#include "MacOSSupport/Printing/ORVMLayoutPrintOperation.h"
#include "MacOSSupport/Printing/ORVMLayoutPrintRootView.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace apptest;

namespace {

// A page that prints its lines; it notes the printer it was handed.
class CommandsTestsPage : public ORVViewController, public ORVPrintingResponder {
public:
    explicit CommandsTestsPage(QString name) : m_name(std::move(name)) {}
    int asked = 0;
    QPrinter* printer = nullptr;
    ORVMLayoutPrintOperation* printOperationWithSettings(QPrinter* printInfo, orv::Error*) override
    {
        ++asked;
        printer = printInfo;
        auto* printView = new ORVMLayoutPrintRootView;
        auto stack = std::make_shared<ORVCLayoutStackPrimitive>();
        QList<ORVCLayoutPrimitivePtr> lines;
        for (const QString& text : {m_name, QStringLiteral("January rent  -1,400.00"), QStringLiteral("January pay  3,250.00")}) {
            auto panel = std::make_shared<ORVMLayoutPanelPrimitive>();
            auto label = std::make_shared<ORVMLayoutLabelPrimitive>();
            label->setValue(text);
            panel->setPrimitives({label});
            lines.append(panel);
        }
        stack->setPrimitives(lines);
        printView->setImageablePageSize(printInfo->pageLayout().paintRect(QPageLayout::Point).size());
        printView->setPaginate(true);
        printView->setRootPrimitive(stack);
        ORVMLayoutPrintOperation* operation = ORVMLayoutPrintOperation::layoutPrintOperationWithView(printView, printInfo);
        QObject::connect(operation, &QObject::destroyed, printView, &QObject::deleteLater);
        return operation;
    }
    QString name() const { return m_name; }

private:
    QString m_name;
};

class CommandsTests : public ::testing::Test {
protected:
    std::shared_ptr<ScriptedPresenter> presenter = std::make_shared<ScriptedPresenter>();
    ORVDocument document;

    void SetUp() override
    {
        document.setEnvironment(testEnvironment(presenter));
        ASSERT_TRUE(document.initWithType(ORVDocumentTypeName));
    }

    // A window of the document showing a page whose field has the focus.
    template <class Controller>
    CommandsTestsPage* showPage(Controller* controller, const QString& name)
    {
        auto* page = new CommandsTestsPage(name);
        auto* field = new QLineEdit(page->view());
        controller->setDocumentViewController(page);
        controller->showWindow();
        EXPECT_TRUE(processEventsUntil([&] { return page->view()->isVisible(); }));
        field->setFocus();
        return page;
    }
    bool valid(const QString& action)
    {
        ORVMValidationItem item;
        return document.validateAction(action, item);
    }
};

TEST_F(CommandsTests, ValidationByName)
{
    const QList<std::pair<QString, bool>> open{
        {ORVShellActions::saveDocument, true},
        {ORVShellActions::saveDocumentAs, true},
        {ORVShellActions::printDocument, true},
        {ORVShellActions::performRefreshDocument, true},
        {ORVShellActions::performRefreshTransactions, true},
        {ORVShellActions::performUpdateSecurityPrices, true},
        // Off for a document never set up for cloud sync.
        {ORVShellActions::performSyncDocument, false},
        {QStringLiteral("someoneElsesCommand"), true},
    };
    for (const auto& [action, expected] : open)
        EXPECT_EQ(valid(action), expected) << action.toStdString();
}

// A locked document offers none of its commands, not even those without a validator of their own.
TEST_F(CommandsTests, ALockedDocumentOffersNoCommand)
{
    QTemporaryDir folder;
    const QUrl package = makeLockedPackage(folder.path(), QStringLiteral("Locked"), {QStringLiteral("Checking")}, QStringLiteral("secret"));
    ORVDocument locked;
    locked.setEnvironment(testEnvironment(presenter));
    ASSERT_TRUE(locked.readFromURL(package, ORVDocumentTypeName));
    ASSERT_TRUE(locked.requiresPasscode());
    ORVMValidationItem item;
    for (const QString& action : {ORVShellActions::saveDocumentAs, ORVShellActions::printDocument, QStringLiteral("someoneElsesCommand")})
        EXPECT_FALSE(locked.validateAction(action, item)) << action.toStdString();
}

// The main window prints while no window is active; without it, the document's window nearest the
// front; no window that prints gives the user-cancelled error.
TEST_F(CommandsTests, PrintingGoesToTheWindowThatPrints)
{
    orv::Error error;
    EXPECT_FALSE(document.printOperationWithSettings({}, &error)) << "no window";
    EXPECT_EQ(error.code(), 3072);

    auto* main = new ORVDocumentMainWindowController(&document, &document);
    CommandsTestsPage* mainPage = showPage(main, QStringLiteral("Main"));
    auto* child = new ORVDocumentChildWindowController(&document, &document);
    CommandsTestsPage* childPage = showPage(child, QStringLiteral("Child"));
    ORVDocumentWindowOrder::bringToFront(main->window());
    ORVDocumentWindowOrder::bringToFront(child->window());
    QApplication::setActiveWindow(nullptr);

    std::unique_ptr<ORVMLayoutPrintOperation> first(document.printOperationWithSettings({}, &error));
    ASSERT_TRUE(first);
    EXPECT_EQ(mainPage->asked, 1) << "the main window before a child window in front";
    EXPECT_EQ(childPage->asked, 0);

    // The active window prints first.
    QApplication::setActiveWindow(child->window());
    if (QApplication::activeWindow() == child->window()) {
        std::unique_ptr<ORVMLayoutPrintOperation> active(document.printOperationWithSettings({}, &error));
        EXPECT_EQ(childPage->asked, 1);
        QApplication::setActiveWindow(nullptr);
    }

    // Without the main window, the child in front prints.
    main->window()->hide();
    std::unique_ptr<ORVMLayoutPrintOperation> second(document.printOperationWithSettings({}, &error));
    ASSERT_TRUE(second);
    EXPECT_GE(childPage->asked, 1);

    // A window whose focus is in no printing page prints the page it shows all the same.
    child->window()->setFocus();
    childPage->view()->findChild<QLineEdit*>()->clearFocus();
    const int askedBefore = childPage->asked;
    std::unique_ptr<ORVMLayoutPrintOperation> unfocused(document.printOperationWithSettings({}, &error));
    EXPECT_TRUE(unfocused);
    EXPECT_EQ(childPage->asked, askedBefore + 1);

    // A window that shows no printing page: nothing prints, as a cancel.
    childPage->view()->hide();
    orv::Error none;
    EXPECT_FALSE(document.printOperationWithSettings({}, &none));
    EXPECT_EQ(none.code(), 3072);
}

// The settings go onto a copy: the document's own print settings stay as they were; the main
// window's page comes out as a PDF.
TEST_F(CommandsTests, APdfOfTheMainWindowsPage)
{
    auto* main = new ORVDocumentMainWindowController(&document, &document);
    CommandsTestsPage* page = showPage(main, QStringLiteral("Everyday Checking"));
    QApplication::setActiveWindow(nullptr);
    ORVDocumentWindowOrder::bringToFront(main->window());
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("Everyday Checking.pdf"));
    document.printInfo()->setPageOrientation(QPageLayout::Portrait);
    orv::Error error;
    std::unique_ptr<ORVMLayoutPrintOperation> operation(document.printOperationWithSettings(
        {{QStringLiteral("outputFileName"), pdf}, {QStringLiteral("orientation"), QStringLiteral("landscape")}}, &error));
    ASSERT_TRUE(operation) << error.localizedDescription().toStdString();
    ASSERT_TRUE(page->printer);
    EXPECT_NE(page->printer, document.printInfo()) << "a copy of the document's settings";
    EXPECT_EQ(page->printer->pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(document.printInfo()->pageLayout().orientation(), QPageLayout::Portrait);
    operation->setShowsPrintPanel(false);
    operation->setShowsProgressPanel(false);
    // The modal run lays the page out for printing first, as the Print command runs it.
    std::optional<bool> printed;
    operation->runOperationModalForWindow(
        main->window(), [&](ORVMLayoutPrintOperation*, bool success, void*) { printed = success; }, nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return printed.has_value(); }));
    EXPECT_TRUE(*printed);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_TRUE(bytes.contains("/Type /Page"));
    EXPECT_TRUE(bytes.contains("/FontFile")) << "the page's text is printed";
    const QString kept = QString::fromLatin1(TALLORA_TEST_ARTEFACTS) + QStringLiteral("/app/Shell/printed-page.pdf");
    QFile::remove(kept);
    EXPECT_TRUE(QFile::copy(pdf, kept));
}

} // namespace
