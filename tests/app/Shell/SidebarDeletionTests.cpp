// Deleting from the document window's sidebar: an account row's menu offers its deletion, which asks
// and deletes through the document.
#include "DeletionTestSupport.h"
#include "app/Support/AppTestSourceListDocument.h"

#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "SourceList/Controllers/ORVDocumentMainViewController.h"
#include "SourceList/Controllers/ORVDocumentSourceListTreeModel.h"
#include "SourceList/Controllers/ORVDocumentSourceListViewController.h"
#include "SourceList/ORVSourceListActions.h"

#include <QAction>
#include <QMenu>
#include <QTreeView>

using namespace apptest;
using namespace deletiontest;

namespace {

TEST(SidebarDeletionTests, AnAccountRowsMenuDeletesItAfterAsking)
{
    auto presenter = std::make_shared<AlertAnsweringPresenter>();
    AppHarness shell(presenter);
    orv::Error error;
    const QUrl package = makePackage(shell.folder.path(), QStringLiteral("Book"), {QStringLiteral("Checking"), QStringLiteral("Savings")});
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(package, true, &error)) << error.localizedDescription().toStdString();
    ORVDocument* document = shell.controller().documentForURL(package);
    ASSERT_TRUE(document);
    auto* main = dynamic_cast<ORVDocumentMainViewController*>(AppHarness::mainWindowController(document)->documentView());
    ASSERT_TRUE(main);
    ORVDocumentSourceListViewController* sidebar = main->sourceListController();
    ASSERT_TRUE(processEventsUntil([&] { return apptest::findRowTitled(sidebar->model(), QStringLiteral("Savings")).isValid(); }));
    auto* outline = sidebar->view()->findChild<QTreeView*>(QStringLiteral("source-list-outline"));
    ASSERT_TRUE(outline);
    const auto menuAt = [&](const QString& title) {
        const QModelIndex index = apptest::findRowTitled(sidebar->model(), title);
        outline->scrollTo(index);
        return std::unique_ptr<QMenu>(sidebar->makeContextMenuForRowAt(outline->visualRect(index).center()));
    };
    std::unique_ptr<QMenu> menu = menuAt(QStringLiteral("Savings"));
    ASSERT_TRUE(menu);
    QAction* remove = menu->findChild<QAction*>(ORVSourceListActions::deleteItemForNodes);
    ASSERT_TRUE(remove);
    EXPECT_EQ(remove->text(), QStringLiteral("Delete \"Savings\"..."));

    // Declined: nothing goes.
    presenter->responses = {NSAlertSecondButtonReturn};
    remove->trigger();
    ASSERT_EQ(presenter->asked.size(), 1);
    EXPECT_EQ(presenter->asked.first().message, QStringLiteral("Are you sure you want to permanently delete the account \"Savings\"?"));
    EXPECT_TRUE(accountNames(*document).contains(QStringLiteral("Savings")));

    presenter->responses = {NSAlertFirstButtonReturn};
    remove->trigger();
    ASSERT_TRUE(processEventsUntil([&] { return !accountNames(*document).contains(QStringLiteral("Savings")); }));
    EXPECT_TRUE(accountNames(*document).contains(QStringLiteral("Checking")));

    // A section row has nothing to delete.
    std::unique_ptr<QMenu> section = menuAt(sidebar->model()->index(0, 0).data().toString());
    if (section) {
        EXPECT_FALSE(section->findChild<QAction*>(ORVSourceListActions::deleteItemForNodes));
    }
}

} // namespace
