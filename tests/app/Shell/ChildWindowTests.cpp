// Child windows: a document window that shows one item without a source list, opened by the
// document, titled after its content and the document.
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestRender.h"

#include "Shell/Application/ORVApplication.h"
#include "Shell/Controllers/ORVDocumentChildWindowController.h"
#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "SourceList/Controllers/ORVDisplayableItemLayoutViewController.h"
#include "SourceList/Public/ORVSourceListPresenterFactories.h"

#include <QMainWindow>
#include <gtest/gtest.h>

using namespace apptest;

namespace {

QList<ORVDocumentChildWindowController*> ChildWindowTestsChildren(ORVDocument* document)
{
    QList<ORVDocumentChildWindowController*> children;
    for (ORVDocumentWindowController* controller : document->windowControllers())
        if (auto* child = qobject_cast<ORVDocumentChildWindowController*>(controller))
            children.append(child);
    return children;
}

TEST(ChildWindowTests, ShowsTheItemAndIsTitledAfterItAndTheDocument)
{
    AppHarness shell;
    orv::Error error;
    const QUrl package = makePackage(shell.folder.path(), QStringLiteral("Doc"), {QStringLiteral("Checking")});
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(package, true, &error)) << error.localizedDescription().toStdString();
    ORVDocument* document = shell.controller().documentForURL(package);
    ASSERT_TRUE(document);

    EXPECT_FALSE(document->openChildWindowForDisplayableItem(QVariant()));
    EXPECT_FALSE(document->openChildWindowForDisplayableItem(QVariant(QStringLiteral("no item"))));
    EXPECT_TRUE(ChildWindowTestsChildren(document).isEmpty());

    const ORVDisplayableItem calendar = ORVCalendarPresenterFactory::makeDisplayableItemForCalendarSummary();
    ASSERT_TRUE(document->openChildWindowForDisplayableItem(QVariant::fromValue(calendar)));
    const QList<ORVDocumentChildWindowController*> children = ChildWindowTestsChildren(document);
    ASSERT_EQ(children.size(), 1);
    ORVDocumentChildWindowController* child = children.first();
    QMainWindow* window = child->window();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->objectName(), QStringLiteral("child-window"));
    auto* workspace = qobject_cast<ORVDisplayableItemLayoutViewController*>(child->documentViewController());
    ASSERT_NE(workspace, nullptr);
    EXPECT_EQ(workspace->selectedDisplayableItem(), calendar);
    const QString name = ORVDisplayableItemPresenterFactory::sharedFactory().displayNameForDisplayableItem(calendar, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("%1 - Doc").arg(name));
    renderWidget(window, QStringLiteral("Shell/child-window"));
    const QString dump = ORVApplication::windowTextDump(window);
    EXPECT_TRUE(dump.contains(QStringLiteral("pane 1: %1 [main]").arg(name))) << dump.toStdString();

    workspace->setProperty("title", QVariant());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Untitled - Doc"));
    workspace->setProperty("title", QString(""));
    EXPECT_EQ(window->windowTitle(), QStringLiteral(" - Doc"));

    // A pane's "open in new window" reaches the document through the workspace.
    workspace->panes().first()->openChildWindow();
    EXPECT_EQ(ChildWindowTestsChildren(document).size(), 2);
    EXPECT_TRUE(AppHarness::mainWindowController(document)->window()->isVisible());
}

} // namespace
