// The browser over the real web engine against a fake bank site on 127.0.0.1: statements it hands
// out reach the delegate (also two that differ only in the query, separately), a link to a
// statement file is downloaded, pop-ups are refused with the alert, page alerts are asked, and a
// site whose certificate the engine does not trust loads nothing. Where the engine cannot start
// (no graphics at all, say) the tests say so and are skipped.
#include "ORVWebEnginePageView.h"

#include "Shell/Controllers/ORVWebBrowserViewController.h"
#include "Shell/Public/ORVPageView.h"

#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "platform/UserDefaults.h"
#include "support/EventWait.h"
#include "support/FakeHttpServer.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <gtest/gtest.h>

using orvtest::FakeHttpServer;
using orvtest::FakeResponse;

namespace {

// The engine starts its processes on the first page; on a slow machine that takes a while.
constexpr int WebEngineTestsWait = 60000;

// Answers every alert and sheet at once, so no test waits for a click: alerts take their first
// button, sheets are cancelled. Alerts are kept as "message: informative text", the form the
// pop-up test looks for, as in "Javascript: opened".
class WebEngineTestsPresenter : public ORVMSheetPresenter {
public:
    QStringList alerts;
    void presentAlert(QWidget*, const ORVMAlert& alert, ORVMSheetCompletion completion) override
    {
        alerts << alert.messageText + QStringLiteral(": ") + alert.informativeText;
        if (completion)
            completion(NSAlertFirstButtonReturn);
    }
    void presentSheet(QWidget*, QDialog*, ORVMSheetCompletion completion) override
    {
        if (completion)
            completion(NSModalResponseCancel);
    }
};

// Keeps the name and the bytes of each file at the same index of two lists. The bytes are read
// inside the callback because the file is gone from the download folder afterwards; one that can't
// be opened adds an empty entry, which keeps the lists in step.
class WebEngineTestsDelegate : public ORVWebsiteViewControllerDelegate {
public:
    QStringList names;
    QList<QByteArray> contents;
    void websiteViewControllerDidDownloadFile(ORVWebBrowserViewController*, const QUrl& file) override
    {
        names << file.fileName();
        QFile read(file.toLocalFile());
        contents << (read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray());
    }
};

QString WebEngineTestsArtefacts()
{
    // mkpath also makes missing parents and succeeds when the folder is already there, so this can
    // be called repeatedly.
    const QString folder = QStringLiteral(TALLORA_TEST_ARTEFACTS "/webengine");
    QDir().mkpath(folder);
    return folder;
}

// Why the engine cannot run here; empty when it can (asked once per run).
QString WebEngineTestsUnavailableReason()
{
    // A static's initializer runs once, so the trial page is loaded for the first test only and
    // later tests reuse the answer. The view lives just as long as the lambda.
    static const QString reason = [] {
        ORVWebEnginePageView view;
        view.resize(200, 100);
        view.show();
        // Made before the load starts, so the signal can't slip by unseen. Its one argument tells
        // whether the load succeeded.
        QSignalSpy finished(view.engineView()->page(), &QWebEnginePage::loadFinished);
        view.load(QUrl(QStringLiteral("data:text/html,<p>engine</p>")));
        if (!finished.wait(WebEngineTestsWait))
            return QStringLiteral("the web engine did not load a page within a minute");
        return finished.first().first().toBool() ? QString() : QStringLiteral("the web engine failed to load a page of its own");
    }();
    return reason;
}

// Gives each test its own site, folders, defaults and browser, so downloads and recorded requests
// start from nothing. Only the check that the engine runs is shared between tests.
class WebEngineBrowserTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp and the test body is not run, but TearDown still is, with
        // the browser never made.
        const QString reason = WebEngineTestsUnavailableReason();
        if (!reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        previousPresenter = ORVMSheetPresenter::setShared(presenter);
        ASSERT_TRUE(site.start());
        site.answer("GET", QStringLiteral("/"),
                    FakeResponse::withStatus(200, R"(<html><head><title>First Harbor Bank</title></head>
<body style="font-family: sans-serif"><h1>First Harbor Bank</h1><p>Welcome back. Your statements are ready.</p>
<ul><li><a id="may" href="/export?account=1">May statement</a></li><li><a href="/export?account=2">June statement</a></li></ul></body></html>)")
                        .header("Content-Type", "text/html; charset=utf-8"));
        // Both exports carry the same file name, so the body repeats the account from the query to
        // tell them apart: ?account=2 gives "ACCOUNT:2". The type says HTML; only the attachment
        // header marks the answer as a file.
        site.answer("GET", QStringLiteral("/export"), [](const orvtest::FakeRequest& request) {
            return FakeResponse::withStatus(200,
                                            "OFXHEADER:100\nACCOUNT:" + request.query.queryItemValue(QStringLiteral("account")).toUtf8())
                .header("Content-Type", "text/html")
                .header("Content-Disposition", "attachment; filename=\"statement.QFX\"");
        });
        // Plain text without an attachment header is something an engine would show; only the .OFX
        // ending of the path tells that this is a statement.
        site.answer("GET", QStringLiteral("/files/May.OFX"),
                    FakeResponse::withStatus(200, "OFXHEADER:100\nMAY").header("Content-Type", "text/plain"));
        // Neither the path nor a header names a file here, so the content type alone has to lead
        // to a download.
        site.answer("GET", QStringLiteral("/statement"),
                    FakeResponse::withStatus(200, "OFXHEADER:100\nTYPED").header("Content-Type", "text/x-ofx"));
        site.answer("GET", QStringLiteral("/popup"),
                    FakeResponse::withStatus(200, "<html><body><script>window.open('/'); alert('opened');</script></body></html>")
                        .header("Content-Type", "text/html"));
        browser = std::make_unique<ORVWebBrowserViewController>();
        browser->setUserDefaults(&defaults);
        browser->setDownloadParentFolder(cache.path());
        browser->setDelegate(&delegate);
        frame.resize(820, 560);
        auto* column = new QVBoxLayout(&frame);
        column->setContentsMargins(0, 0, 0, 0);
        auto* bar = new QHBoxLayout;
        bar->addWidget(browser->reloadButton());
        bar->addWidget(browser->urlBarView(), 1);
        bar->addWidget(browser->openInBrowserButton());
        column->addLayout(bar);
        column->addWidget(browser->view(), 1);
        frame.show();
    }
    void TearDown() override
    {
        // Null when SetUp skipped the test or stopped before making the browser.
        if (browser) {
            browser->setDelegate(nullptr);
            // Deleting the view takes it out of the frame's children, so the frame's destructor
            // doesn't delete it a second time. The controller is still alive at this point.
            delete browser->view();
            browser.reset();
            ORVMSheetPresenter::setShared(previousPresenter);
        }
    }
    // The cast is unchecked: it holds only while the browser's web view is the one backed by the
    // web engine.
    ORVWebEnginePageView* page() { return static_cast<ORVWebEnginePageView*>(browser->webView()); }
    // Loads a page and tells whether it arrived: false when the load fails as well as when it
    // doesn't finish in time. The spy comes before the load, and its first signal decides.
    bool loadAndWait(const QUrl& url)
    {
        QSignalSpy finished(page()->engineView()->page(), &QWebEnginePage::loadFinished);
        browser->loadURL(url, site.url());
        return finished.wait(WebEngineTestsWait) && finished.first().first().toBool();
    }
    // The count is the total since the test began, not the number still to come: after one file, a
    // second is awaited with 2. Files already delivered are counted before any waiting, and the
    // time limit starts afresh with each file handed over.
    bool waitForDownloads(qsizetype count)
    {
        QSignalSpy handed(browser.get(), &ORVWebBrowserViewController::downloadHandedOver);
        while (delegate.names.size() < count)
            if (!handed.wait(WebEngineTestsWait))
                return false;
        return true;
    }

    FakeHttpServer site;
    QTemporaryDir cache;
    // Must stay above the defaults, whose initializer asks this folder for a path. Members go in
    // reverse order, so the defaults and the delegate, which the browser is given by address,
    // outlive it.
    QTemporaryDir defaultsFolder;
    orv::UserDefaults defaults{defaultsFolder.filePath(QStringLiteral("web.defaults"))};
    std::shared_ptr<WebEngineTestsPresenter> presenter = std::make_shared<WebEngineTestsPresenter>();
    std::shared_ptr<ORVMSheetPresenter> previousPresenter;
    WebEngineTestsDelegate delegate;
    std::unique_ptr<ORVWebBrowserViewController> browser;
    QWidget frame;
};

} // namespace

TEST_F(WebEngineBrowserTests, TheSitesPageShowsWithItsBar)
{
    ASSERT_TRUE(loadAndWait(site.url()));
    EXPECT_EQ(browser->urlLabel()->text(), site.url().toDisplayString());
    // Only the end of the header is compared, since the part before it comes from the engine. The
    // server is new for this test, so its first request is the one for the page.
    EXPECT_EQ(site.requests().first().header("User-Agent").endsWith("Version/6 Tallora/600.0"), true)
        << site.requests().first().header("User-Agent").toStdString();
    // The picture once the page has painted: two animation frames after the load, the page says so
    // through its title.
    QSignalSpy painted(page()->engineView()->page(), &QWebEnginePage::titleChanged);
    page()->engineView()->page()->runJavaScript(
        QStringLiteral("requestAnimationFrame(() => requestAnimationFrame(() => { document.title = 'painted'; }));"));
    ASSERT_TRUE(painted.wait(WebEngineTestsWait));
    // Lets events still queued on the widget side be handled before the picture is taken.
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame.grab().save(WebEngineTestsArtefacts() + QStringLiteral("/browser-page.png")));
}

TEST_F(WebEngineBrowserTests, StatementsReachTheDelegateOneByOne)
{
    ASSERT_TRUE(loadAndWait(site.url()));
    browser->loadURL(site.url(QStringLiteral("/export?account=1")), site.url());
    ASSERT_TRUE(waitForDownloads(1));
    // Asked for only after the first file has arrived, which fixes the order of the two lists
    // compared below.
    browser->loadURL(site.url(QStringLiteral("/export?account=2")), site.url());
    ASSERT_TRUE(waitForDownloads(2));
    EXPECT_EQ(delegate.names, (QStringList{QStringLiteral("statement.QFX"), QStringLiteral("statement.QFX")}));
    EXPECT_EQ(delegate.contents, (QList<QByteArray>{"OFXHEADER:100\nACCOUNT:1", "OFXHEADER:100\nACCOUNT:2"}));
    // Each file went once the delegate had it.
    EXPECT_TRUE(QDir(browser->downloadFolder()).entryList(QDir::Files).isEmpty());
}

TEST_F(WebEngineBrowserTests, ALinkToAStatementFileIsDownloadedNotShown)
{
    ASSERT_TRUE(loadAndWait(site.url()));
    browser->loadURL(site.url(QStringLiteral("/files/May.OFX")), site.url());
    ASSERT_TRUE(waitForDownloads(1));
    EXPECT_EQ(delegate.names, QStringList{QStringLiteral("May.OFX")});
    EXPECT_EQ(delegate.contents.first(), QByteArray("OFXHEADER:100\nMAY"));
    // The download left the page that was showing in its place.
    EXPECT_EQ(page()->url(), site.url());
}

TEST_F(WebEngineBrowserTests, AResponseOfAStatementTypeIsDownloaded)
{
    ASSERT_TRUE(loadAndWait(site.url()));
    browser->loadURL(site.url(QStringLiteral("/statement")), site.url());
    ASSERT_TRUE(waitForDownloads(1));
    EXPECT_EQ(delegate.contents.first(), QByteArray("OFXHEADER:100\nTYPED"));
}

TEST_F(WebEngineBrowserTests, PopUpsAreRefusedWithTheAlert)
{
    // The script runs while the page loads, so the refusal may come during loadAndWait. The spy
    // therefore exists beforehand, and its count is checked before waiting, as wait() notices only
    // new signals.
    QSignalSpy refused(page(), &ORVPageView::newWindowRefused);
    ASSERT_TRUE(loadAndWait(site.url(QStringLiteral("/popup"))));
    ASSERT_TRUE(refused.count() > 0 || refused.wait(WebEngineTestsWait));
    ASSERT_FALSE(presenter->alerts.isEmpty());
    // The script carries on after its window was refused, so its own alert is asked as well.
    EXPECT_TRUE(presenter->alerts.contains(QStringLiteral("Javascript: opened"))) << presenter->alerts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(std::any_of(presenter->alerts.cbegin(), presenter->alerts.cend(),
                            [](const QString& alert) { return alert.startsWith(QStringLiteral("Cannot make new browser window")); }));
}

TEST_F(WebEngineBrowserTests, AnUntrustedSiteShowsTheErrorAndLoadsNothing)
{
    // A second server, speaking TLS with a certificate the engine doesn't trust; the fixture's
    // site plays no part in the load.
    FakeHttpServer untrusted;
    ASSERT_TRUE(untrusted.startTls());
    untrusted.answer("GET", QStringLiteral("/"),
                     FakeResponse::withStatus(200, "<html><body>secret</body></html>").header("Content-Type", "text/html"));
    QSignalSpy refused(page(), &ORVPageView::certificateRefused);
    QSignalSpy finished(page()->engineView()->page(), &QWebEnginePage::loadFinished);
    browser->loadURL(untrusted.url(), untrusted.url());
    // The refusal and the end of the load are awaited separately, and either may already have been
    // signalled when its turn comes.
    ASSERT_TRUE(refused.count() > 0 || refused.wait(WebEngineTestsWait));
    ASSERT_TRUE(finished.count() > 0 || finished.wait(WebEngineTestsWait));
    EXPECT_FALSE(finished.first().first().toBool());
    // The TLS handshake failed: no request ever reached the site.
    EXPECT_TRUE(untrusted.requests().isEmpty());
    // A load that ends in failure must not leave the loading indicator showing.
    EXPECT_FALSE(browser->urlLoadingIndicator()->isVisible());
}
