// Web items show the browser: the presenter factory makes the browser page, the item's address and
// home site reach it, the pane's bar gets its reload, address and "Open in Browser" items; and a
// statement downloaded from an organisation's site is proposed for that organisation's account.
#include "SourceList/Controllers/ORVWebItemBrowserViewController.h"
#include "SourceList/ORVSourceListModule.h"
#include "SourceList/Public/ORVDisplayableItemBarItem.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"
#include "SourceList/Public/ORVWebItem.h"

#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestSourceListDocument.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "SourceList/Controllers/ORVDisplayableItemPresenterContainerViewController.h"
#include "SourceList/Controllers/ORVDocumentMainViewController.h"
#include "SourceList/Controllers/ORVDocumentSourceListViewController.h"
#include "SourceList/Views/ORVDocumentSourceListRowRoles.h"

#include "Shell/Presenters/ORVWebPreferredAccount.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVPageView.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// A page view with no web engine behind it: it records what it is asked to load, keeps a one-step
// history and plays a download through the base class's own hooks. The tests register a maker for
// it before any browser page is made, which is what lets them cast webView() to this type.
class WebItemBrowserTestsPage : public ORVPageView {
public:
    explicit WebItemBrowserTestsPage(QWidget* parent) : ORVPageView(parent) {}
    // Addresses passed to load(), in order. Moving back and forward leaves the list alone, and
    // back() reads its target from it.
    QList<QUrl> loads;
    // The address is stored before the signal goes out, so a listener that asks url() already gets
    // the new one.
    void load(const QUrl& url) override
    {
        loads.append(url);
        m_url = url;
        emit urlChanged(url);
    }
    void reload() override {}
    QUrl url() const override { return m_url; }
    bool isLoading() const override { return false; }
    // A default QUrl is invalid, so an empty m_forward means that there is nothing to go forward
    // to.
    bool canGoForward() const override { return m_forward.isValid(); }
    void back() override
    {
        // With the loads site and site/accounts, the current address becomes the forward one and
        // value(0) brings back site. After a single load the index is -1, for which value()
        // returns an empty URL.
        m_forward = m_url;
        m_url = loads.value(loads.size() - 2);
        emit urlChanged(m_url);
    }
    void forward() override
    {
        m_url = m_forward;
        // Cleared before the signal, so a listener that asks canGoForward() during it already
        // hears no.
        m_forward = QUrl();
        emit urlChanged(m_url);
    }
    // The engine downloads a file: asks where, writes it, says it finished.
    QString download(quint64 identifier, const QString& name, const QByteArray& content)
    {
        // Asks the base class where to save, as coming from the address now shown. An empty path
        // means that the download has no destination.
        const QString path = downloadDestination({identifier, m_url, QStringLiteral("application/x-ofx"), name});
        QFile file(path);
        // The path is tested first, so no file is opened for an empty one. On either failure
        // nothing is announced, and the caller gets an empty string.
        if (path.isEmpty() || !file.open(QIODevice::WriteOnly))
            return {};
        file.write(content);
        // Closing flushes the content to disk before the signal, so a listener can read the whole
        // file straight away.
        file.close();
        emit downloadFinished(identifier, path);
        return path;
    }

private:
    QUrl m_url;
    // The address that back() left, kept for one forward step.
    QUrl m_forward;
};

} // namespace

TEST(WebItemBrowserTests, WebItemsShowTheBrowserWithItsBarItems)
{
    // The maker is shared by the whole process and has to be in place before the factory makes the
    // page.
    ORVPageView::registerMaker([](QWidget* parent) { return new WebItemBrowserTestsPage(parent); });
    // The lookup by item type below relies on these registrations.
    ORVSourceListModule::registerPresenterFactories();
    auto& registry = ORVDisplayableItemPresenterFactory::sharedFactory();
    const auto item = ORVWebItemPresenterFactory::makeDisplayableItemForURL(QUrl(QStringLiteral("https://bank.example/login")),
                                                                            QUrl(QStringLiteral("https://bank.example/")));
    ASSERT_TRUE(item);
    // The factory hands over a plain pointer; the unique_ptr owns it, and page below only borrows
    // it.
    std::unique_ptr<ORVViewController> made(registry.makeContentViewControllerForDisplayableItemType(ORVWebItemType));
    auto* page = dynamic_cast<ORVWebItemBrowserViewController*>(made.get());
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->ignoreDisplayItemNavigation());
    page->loadDataForDisplayableItem(*item);
    EXPECT_EQ(page->displayableItem(), *item);
    // The static cast holds because the maker registered above makes no other type.
    auto* shown = static_cast<WebItemBrowserTestsPage*>(page->webView());
    EXPECT_EQ(shown->loads, QList<QUrl>{QUrl(QStringLiteral("https://bank.example/login"))});
    EXPECT_EQ(page->homeSiteURL(), QUrl(QStringLiteral("https://bank.example/")));
    // The sizes are asserted before first() is called, here and for the two groups that follow.
    ASSERT_EQ(page->leadingBarItems().size(), 1);
    EXPECT_EQ(page->leadingBarItems().first()->view(), page->reloadButton());
    ASSERT_EQ(page->centerBarItems().size(), 1);
    EXPECT_EQ(page->centerBarItems().first()->view(), page->urlBarView());
    ASSERT_EQ(page->trailingBarItems().size(), 1);
    EXPECT_EQ(page->trailingBarItems().first()->view(), page->openInBrowserButton());
    EXPECT_EQ(page->urlLabel()->text(), QStringLiteral("https://bank.example/login"));
    // The items are made once.
    EXPECT_EQ(page->leadingBarItems().first(), page->leadingBarItems().first());
    // An item without a URL is kept and loads nothing.
    const ORVDisplayableItem bare(ORVWebItemType, QStringLiteral("bare"), QVariantMap());
    // The empty property map carries no address. The page still takes the item over, but the load
    // count stays at the one from before.
    page->loadDataForDisplayableItem(bare);
    EXPECT_EQ(page->displayableItem(), bare);
    EXPECT_EQ(shown->loads.size(), 1);
    // Without an address there is nothing to build a name from, so a fixed text is shown.
    EXPECT_EQ(registry.displayNameForDisplayableItem(bare, nullptr), QStringLiteral("Unknown URL"));
    // The page goes first, then the maker, so that later tests start without this one's page type.
    made.reset();
    ORVPageView::registerMaker({});
}

TEST(WebItemBrowserTests, TheOrganisationsAccountIsProposedForItsSitesStatements)
{
    ORVDocument document;
    orv::Error error;
    ASSERT_TRUE(document.initWithType(ORVDocumentTypeName, &error));
    // The book is filled straight into a document without a window, which is enough for the
    // account lookup.
    ASSERT_TRUE(apptest::SourceListBook::fill(document, &error)) << error.localizedDescription().toStdString();
    const auto context = document.accountingContext();
    QString checkingID;
    QString oldCheckingID;
    // The accounts are read inside the context's block, and only their ID strings are carried out
    // of it for the comparisons.
    context->performBlockAndWait([&] {
        checkingID = context->primaryAccountForName(apptest::SourceListBook::checking)->uniqueID();
        oldCheckingID = context->primaryAccountForName(apptest::SourceListBook::oldChecking)->uniqueID();
    });
    // An empty ID is also the answer for "no account", so with one here the first cases could pass
    // without any match.
    ASSERT_FALSE(checkingID.isEmpty());
    // Pairs of home site and expected account ID. In the second case "/a/../" resolves to "/",
    // which gives the site's root address; the unknown and the empty site both expect an empty ID.
    const std::pair<QString, QString> cases[] = {
        {apptest::SourceListBook::harborSite, checkingID},
        // Equal after the path's dot segments are resolved, as web items keep them.
        {QStringLiteral("https://www.firstharbor.example/a/../"), checkingID},
        {apptest::SourceListBook::shutteredSite, oldCheckingID},
        {QStringLiteral("https://unknown.example/"), QString()},
        {QString(), QString()},
    };
    for (const auto& [site, expected] : cases)
        EXPECT_EQ(orvPreferredAccountIDForHomeSite(context, QUrl(site)), expected) << site.toStdString();
    // Without a context there are no accounts to search, and the answer is the same empty ID.
    EXPECT_EQ(orvPreferredAccountIDForHomeSite(nullptr, QUrl(apptest::SourceListBook::harborSite)), QString());
    document.close();
}

TEST(WebItemBrowserTests, AWebsiteShowsInTheWindowAndItsStatementGoesToTheImport)
{
    // Registered before the window exists. The inner scope takes the harness and its window down
    // before the maker is cleared at the end.
    ORVPageView::registerMaker([](QWidget* parent) { return new WebItemBrowserTestsPage(parent); });
    {
        apptest::AppHarness shell;
        const QUrl package = apptest::SourceListBook::makePackage(shell.folder.path(), QStringLiteral("Websites"));
        ASSERT_FALSE(package.isEmpty());
        orv::Error error;
        ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(package, true, &error)) << error.localizedDescription().toStdString();
        ASSERT_EQ(shell.controller().documents().size(), 1);
        ORVDocument* document = shell.controller().documents().first();
        ORVDocumentMainWindowController* windowController = apptest::AppHarness::mainWindowController(document);
        QList<ORVDocumentWindowController::AssistantRequest> requests;
        QList<std::function<void(int)>> completions;
        // Notes what the window asks for and hands back a session without addresses, so the test
        // can inspect the request itself.
        windowController->setAssistantSessionMaker([&](const ORVDocumentWindowController::AssistantRequest& request) {
            requests.append(request);
            return ORVMAssistantSession::create(QUrl(), QUrl());
        });
        // Keeps the completion instead of calling it. To the window the assistant is still running
        // until the test calls it.
        windowController->setAssistantRunner(
            [&](const std::shared_ptr<ORVMAssistantSession>&, std::function<void(int)> completion) { completions.append(completion); });
        auto* main = dynamic_cast<ORVDocumentMainViewController*>(windowController->documentView());
        ASSERT_TRUE(main);
        const QUrl site(apptest::SourceListBook::harborSite);
        // The same address serves as the page and as the home site; the home site is what later
        // decides the proposed account.
        const auto item = ORVWebItemPresenterFactory::makeDisplayableItemForURL(site, site);
        ASSERT_TRUE(item);
        main->showDisplayableItem(*item, true);
        ASSERT_GE(main->contentViewController()->panes().size(), 1) << "the main pane first";
        ORVDisplayableItemPresenterContainerViewController* pane = main->contentViewController()->panes().first();
        // The pane's page is awaited through the event loop, and the cast is repeated on each poll
        // because the selected controller may still be another one or none.
        ASSERT_TRUE(apptest::processEventsUntil(
            [&] { return dynamic_cast<ORVWebItemBrowserViewController*>(pane->selectedDisplayableItemViewController()) != nullptr; }));
        auto* browser = dynamic_cast<ORVWebItemBrowserViewController*>(pane->selectedDisplayableItemViewController());
        auto* page = static_cast<WebItemBrowserTestsPage*>(browser->webView());
        EXPECT_EQ(page->url(), site);
        // The bar's items are in the window.
        EXPECT_TRUE(browser->openInBrowserButton()->window() == windowController->window());
        // The pane's forward follows the page's own history.
        page->load(site.resolved(QUrl(QStringLiteral("accounts"))));
        EXPECT_FALSE(pane->canNavigateForward());
        // The page moves back on its own here, not through the pane, so the pane has to learn of
        // the forward step from the page.
        page->back();
        EXPECT_EQ(page->url(), site);
        EXPECT_TRUE(pane->canNavigateForward());
        // The other direction: the pane's command has to reach the page's forward(), which
        // restores the accounts address and uses up the step.
        pane->navigateForward();
        EXPECT_EQ(page->url(), site.resolved(QUrl(QStringLiteral("accounts"))));
        EXPECT_FALSE(pane->canNavigateForward());
        windowController->window()->resize(800, 560);
        // The picture shows the sidebar as it stands once its background build has shown its rows
        // and the value update their values.
        ORVDocumentSourceListViewController* sidebar = main->sourceListController();
        // The row count comes first so that index(0, 0) exists; a height above zero then shows
        // that the row has been laid out.
        ASSERT_TRUE(apptest::processEventsUntil([&] {
            return sidebar->model()->rowCount() > 0 && sidebar->outlineView()->visualRect(sidebar->model()->index(0, 0)).height() > 0;
        }));
        ASSERT_TRUE(apptest::processEventsUntil([&] {
            // Starts at the first top-level row and descends recursively, stopping at one exact
            // hit. Until the row exists the list is empty, which the next condition tests before
            // calling first().
            const QModelIndexList found =
                sidebar->model()->match(sidebar->model()->index(0, 0), Qt::DisplayRole, apptest::SourceListBook::walletCash, 1,
                                        Qt::MatchExactly | Qt::MatchRecursive);
            return !found.isEmpty() && !found.first().data(ORVDocumentSourceListRowRoles::Value).toString().isEmpty();
        }));
        // Lets events that are still posted run, so the picture does not catch a half-updated
        // window.
        EXPECT_TRUE(apptest::waitForPostedEvents());
        apptest::renderWidget(windowController->window(), QStringLiteral("SourceList/main-window-website"));

        // The content is a token header; the test follows the file's path and does not parse a
        // statement.
        const QString path = page->download(11, QStringLiteral("statement.qfx"), "OFXHEADER:100");
        ASSERT_FALSE(path.isEmpty());
        // No events are handled in between, so the request must have been made while the download
        // signal was being delivered.
        ASSERT_EQ(requests.size(), 1);
        const QVariantList files = requests.first().arguments.value(QStringLiteral("files")).toList();
        ASSERT_EQ(files.size(), 1);
        EXPECT_EQ(files.first().toUrl(), QUrl::fromLocalFile(path));
        QString checkingID;
        const auto context = document->accountingContext();
        context->performBlockAndWait([&] { checkingID = context->primaryAccountForName(apptest::SourceListBook::checking)->uniqueID(); });
        // The page was opened with the harbour site as its home, and that site leads to the
        // checking account, as in the lookup test above.
        EXPECT_EQ(requests.first().arguments.value(QStringLiteral("preferredAccountID")).toString(), checkingID);
        // The file stays while the assistant runs and goes when it ends.
        EXPECT_TRUE(QFileInfo::exists(path));
        ASSERT_EQ(completions.size(), 1);
        // Ending the assistant by hand is what releases the file, so its existence is checked just
        // before and just after.
        completions.first()(0);
        EXPECT_FALSE(QFileInfo::exists(path));
    }
    ORVPageView::registerMaker({});
}
