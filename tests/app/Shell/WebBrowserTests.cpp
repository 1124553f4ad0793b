// The browser's decisions (show or download, file names, the user agent), its download folder and
// the browser page over a page view that loads nothing: the bar, alerts, refused windows, and
// downloads handed to the delegate or the import, each file removed once it was taken.
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"

#include "Shell/Controllers/ORVWebBrowserViewController.h"
#include "Shell/Controllers/ORVWebBrowserWindowController.h"
#include "Shell/Presenters/ORVWebDownloads.h"
#include "Shell/Public/ORVPageView.h"
#include "Shell/Public/ORVWebDownloadPolicy.h"

#include "platform/UserDefaults.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace apptest;

namespace {

// The owner's, the group's and the others' rights (not those of the user running the test).
const QFile::Permissions WebBrowserTestsPermissionBits = QFile::Permissions(0x7077);

// A page that loads nothing: it keeps a history of what it was asked to load and starts downloads
// the way an engine does, through the view's download policy.
class WebBrowserTestsPage : public ORVPageView {
public:
    explicit WebBrowserTestsPage(QWidget* parent) : ORVPageView(parent) {}
    // Pages visited, oldest first. current indexes the one on show, or is -1 before the first
    // load, so -1 <= current < history.size() holds in between calls.
    QList<QUrl> history;
    int current = -1;
    int reloads = 0;

    void load(const QUrl& url) override
    {
        // The view is asked before anything changes, so a refused address leaves history, current
        // and url() as they were and emits nothing.
        if (!allowsNavigation({url, false, true}))
            return;
        // A load from the middle of the history drops the forward entries. With [a, b, c] and
        // current 0, loading d keeps [a], appends d and ends at [a, d] with current 1. On the
        // first load current is -1, so the kept part is empty.
        history = history.mid(0, current + 1);
        history.append(url);
        current = int(history.size()) - 1;
        // Emitted last, so a slot that calls url(), canGoBack() or canGoForward() sees the new
        // page.
        emit urlChanged(url);
    }
    void reload() override { ++reloads; }
    // The check keeps at(-1) from being reached before the first load; an empty QUrl then stands
    // for no page.
    QUrl url() const override { return current >= 0 ? history.at(current) : QUrl(); }
    bool isLoading() const override { return false; }
    bool canGoBack() const override { return current > 0; }
    bool canGoForward() const override { return current + 1 < history.size(); }
    void back() override
    {
        // The index moves before the signal goes out, so url() and the emitted address agree. The
        // check keeps current from falling below 0.
        if (canGoBack())
            emit urlChanged(history.at(--current));
    }
    void forward() override
    {
        if (canGoForward())
            emit urlChanged(history.at(++current));
    }
    // The engine starts a download: asks where, writes the content there, says it finished. False
    // when the view refused it.
    bool download(quint64 identifier, const QUrl& url, const QString& mimeType, const QString& suggestedName, const QByteArray& content)
    {
        // The path comes from the view and not from the suggested name, so a test's download
        // passes through the same naming and folder rules as an engine's. An empty path means the
        // view refused it.
        const QString path = downloadDestination({identifier, url, mimeType, suggestedName});
        if (path.isEmpty())
            return false;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(content);
        // Closing flushes the bytes to disk before downloadFinished is emitted. The slots run
        // inside that emit and read the file at once, so an open, buffered file could look empty
        // or cut short to them. Once the emit returns the file may already be gone.
        file.close();
        emit downloadFinished(identifier, path);
        return true;
    }
};

// Records each file handed over along with its bytes. The bytes have to be read inside the
// callback, because the browser removes the file once the delegate has had it, and a test looking
// later would find nothing there.
class WebBrowserTestsDelegate : public ORVWebsiteViewControllerDelegate {
public:
    QList<QUrl> files;
    QList<QByteArray> contents;
    void websiteViewControllerDidDownloadFile(ORVWebBrowserViewController*, const QUrl& file) override
    {
        files.append(file);
        QFile read(file.toLocalFile());
        // A file that can't be opened adds an empty array, so files and contents keep the same
        // length and an entry in one matches the same position in the other.
        contents.append(read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray());
    }
};

// Gives each test a browser with its own settings file, download folder and presenter, all in
// temporary places. Links meant for the desktop's browser land in opened instead of starting a
// program.
class WebBrowserTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The maker has to be registered before the browser makes its view, since page() casts
        // that view to WebBrowserTestsPage without a check.
        ORVPageView::registerMaker([](QWidget* parent) { return new WebBrowserTestsPage(parent); });
        // The shared presenter is global to the process. The one replaced here is kept so that
        // TearDown can put it back for the tests that follow.
        previousPresenter = ORVMSheetPresenter::setShared(presenter);
        defaults.setObject(QVariant(), ORVCustomWebUserAgentDefault);
        browser = std::make_unique<ORVWebBrowserViewController>();
        browser->setUserDefaults(&defaults);
        browser->setDownloadParentFolder(cacheFolder.path());
        browser->setLinkOpener([this](const QUrl& url) { opened.append(url); });
    }
    void TearDown() override
    {
        // The browser goes first, while what it was given still exists: the pointer to defaults,
        // the link opener that writes to opened, and the scripted presenter. Since opened is
        // declared after browser, leaving this to the members' own destruction would end opened
        // before it.
        browser.reset();
        ORVMSheetPresenter::setShared(previousPresenter);
        ORVPageView::registerMaker({});
    }
    WebBrowserTestsPage* page() { return static_cast<WebBrowserTestsPage*>(browser->webView()); }

    QTemporaryDir cacheFolder;
    QTemporaryDir defaultsFolder;
    // Declared after defaultsFolder because its path comes from there; members are built in order
    // of declaration and destroyed in reverse, so the folder also outlives the settings.
    orv::UserDefaults defaults{defaultsFolder.filePath(QStringLiteral("web.defaults"))};
    std::shared_ptr<ScriptedPresenter> presenter = std::make_shared<ScriptedPresenter>();
    std::shared_ptr<ORVMSheetPresenter> previousPresenter;
    std::unique_ptr<ORVWebBrowserViewController> browser;
    QList<QUrl> opened;
};

} // namespace

TEST(WebDownloadPolicyTests, DecidesBetweenShowingAndDownloading)
{
    // One response and the decision expected for it. The first four fields and canShow go in;
    // download and fileName are what must come out, with fileName empty when the page is shown.
    struct Case {
        const char* disposition;
        const char* mimeType;
        const char* url;
        const char* suggested;
        // What the view says it can display, which is an input and not the verdict. Nine rows set
        // it to true and still expect a download, because a statement or an attachment outranks
        // it.
        bool canShow;
        bool download;
        const char* fileName;
    };
    const Case cases[] = {
        // An attachment naming a statement is downloaded under its name, quotes trimmed, whatever its type.
        {"attachment; filename=\"statement.QFX\"", "text/html", "https://bank.example/export", "", true, true, "statement.QFX"},
        {"attachment; filename=statement.QFX", "text/html", "https://bank.example/export", "", true, true, "statement.QFX"},
        {"attachment; filename=\"May.csv\"; size=120", "text/plain", "https://bank.example/export", "", true, true, "May.csv"},
        // CSV only through the disposition: a link to data.csv served as text is shown.
        {"", "text/plain", "https://bank.example/data.csv", "", true, false, ""},
        // Statement extensions in any case, statement MIME types.
        {"", "text/plain", "https://bank.example/files/May.OFX", "May.OFX", true, true, "May.OFX"},
        {"", "text/plain", "https://bank.example/files/may.qif?x=1", "may.qif", true, true, "may.qif"},
        {"", "application/x-OFX", "https://bank.example/get", "", true, true, "coffra_downloadfile.ofx"},
        {"inline", "application/vnd.intu.qfx", "https://bank.example/get", "get.qfx", true, true, "get.qfx"},
        // Nothing names the file: the fallback name.
        {"attachment; name=x.ofx", "text/html", "https://bank.example/get", "", true, true, "coffra_downloadfile.ofx"},
        // What the view can show is shown, the rest downloaded.
        {"", "text/html", "https://bank.example/", "", true, false, ""},
        {"", "application/zip", "https://bank.example/archive", "archive.zip", false, true, "archive.zip"},
        // A name that tries to leave the folder keeps only its plain last part.
        {"attachment; filename=\"a/../../x.ofx\"", "text/html", "https://bank.example/get", "", true, true, "x.ofx"},
    };
    for (const Case& c : cases) {
        const ORVWebResponseDecision decision =
            orvDecideWebResponse({QString::fromUtf8(c.disposition), QString::fromUtf8(c.mimeType), QUrl(QString::fromUtf8(c.url)),
                                  QString::fromUtf8(c.suggested), c.canShow});
        EXPECT_EQ(decision.download, c.download) << c.disposition << " " << c.mimeType << " " << c.url;
        // QString compares null and empty as equal, so a row that is shown passes with either kind
        // of missing name.
        EXPECT_EQ(decision.fileName, QString::fromUtf8(c.fileName)) << c.disposition << " " << c.url;
    }
}

TEST(WebDownloadPolicyTests, FileNamesAreMadeSafe)
{
    // The rows spell out the rule: the part after the last slash or backslash is kept, leading
    // dots go, a run of dots shrinks to one, control characters vanish, and other unwanted
    // characters turn into an underscore while spaces and hyphens stay. When nothing is left, the
    // fallback name is used.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("statement.ofx"), QStringLiteral("statement.ofx")},
        {QStringLiteral("../../etc/passwd"), QStringLiteral("passwd")},
        {QStringLiteral("C:\\Users\\x\\May 2026.qfx"), QStringLiteral("May 2026.qfx")},
        {QStringLiteral("..hidden.ofx"), QStringLiteral("hidden.ofx")},
        {QStringLiteral("a...b.ofx"), QStringLiteral("a.b.ofx")},
        {QStringLiteral("bad\x01name\n.ofx"), QStringLiteral("badname.ofx")},
        {QStringLiteral("état;rm -rf.ofx"), QStringLiteral("_tat_rm -rf.ofx")},
        {QStringLiteral(".."), ORVWebDownloadFallbackFileName},
        {QStringLiteral("/"), ORVWebDownloadFallbackFileName},
        {QString(), ORVWebDownloadFallbackFileName},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(orvSafeDownloadFileName(name), expected) << name.toStdString();
}

TEST(WebDownloadPolicyTests, UserAgentFromTheSettings)
{
    QTemporaryDir folder;
    orv::UserDefaults defaults(folder.filePath(QStringLiteral("agent.defaults")));
    EXPECT_EQ(orvWebUserAgentApplicationName(defaults), QStringLiteral("Version/6 Tallora/600.0"));
    defaults.setObject(1, ORVWebBrowserIdentifierTypeDefault);
    EXPECT_EQ(orvWebUserAgentApplicationName(defaults), QStringLiteral("Version/10.0.2 Safari/602.3.12"));
    // A custom name wins; the identifier type is not looked at.
    defaults.setObject(QStringLiteral("CustomAgent/1.0"), ORVCustomWebUserAgentDefault);
    EXPECT_EQ(orvWebUserAgentApplicationName(defaults), QStringLiteral("CustomAgent/1.0"));
    // The custom name was checked with identifier type 1 above; type 0 repeats it, so the name is
    // seen to win under both.
    defaults.setObject(0, ORVWebBrowserIdentifierTypeDefault);
    EXPECT_EQ(orvWebUserAgentApplicationName(defaults), QStringLiteral("CustomAgent/1.0"));
}

TEST(WebDownloadsTests, EachDownloadGetsItsOwnPrivateFile)
{
    QTemporaryDir cache;
    // Declared outside the block so the path can still be checked after downloads is destroyed.
    // Download 3 is still under way at that point, so the clean-up covers unfinished downloads as
    // well as finished ones.
    QString folder;
    {
        ORVWebDownloads downloads(cache.path());
        folder = downloads.folder();
        ASSERT_FALSE(folder.isEmpty());
        EXPECT_EQ(QFileInfo(folder).absolutePath(), QFileInfo(cache.path()).absoluteFilePath());
        // The owner's execute right is part of the expected set because a directory can't be
        // entered without it; the finished file further down must not have it.
        EXPECT_EQ(QFile::permissions(folder) & WebBrowserTestsPermissionBits, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Two downloads of one name (two queries of one address) never share a file or an entry.
        const QString first = downloads.beginDownload(1, QStringLiteral("statement.ofx"));
        // The test has written nothing to the first path yet, so a name must count as taken from
        // the moment it is given out, not from when its content arrives.
        const QString second = downloads.beginDownload(2, QStringLiteral("statement.ofx"));
        EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("statement.ofx"));
        EXPECT_EQ(QFileInfo(second).fileName(), QStringLiteral("statement 2.ofx"));
        for (const QString& path : {first, second}) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("OFXHEADER:100");
        }
        // Finished out of order on purpose: download 2 ends while 1 stays tracked, which shows
        // that entries are found by identifier. A second finish of 2, or one for the unknown 77,
        // gives an empty path.
        EXPECT_EQ(downloads.finishDownload(2), second);
        EXPECT_FALSE(downloads.isTracking(2));
        EXPECT_TRUE(downloads.isTracking(1));
        EXPECT_EQ(QFile::permissions(second) & WebBrowserTestsPermissionBits, QFile::ReadOwner | QFile::WriteOwner);
        EXPECT_EQ(downloads.finishDownload(2), QString());
        EXPECT_EQ(downloads.finishDownload(77), QString());
        // A file there keeps its name taken for the next download.
        EXPECT_EQ(QFileInfo(downloads.beginDownload(3, QStringLiteral("statement.ofx"))).fileName(), QStringLiteral("statement 3.ofx"));
        downloads.failDownload(1);
        EXPECT_FALSE(QFileInfo::exists(first));
        // Download 2 is finished and no longer tracked, so its file is removed by path, whereas
        // the running download 1 was dropped by its identifier.
        downloads.discardFile(second);
        EXPECT_FALSE(QFileInfo::exists(second));
        // Only files inside the folder are removed.
        QFile outside(cache.filePath(QStringLiteral("keep.ofx")));
        // Opening for writing creates the file. It lies in the cache folder beside the private
        // folder, so it is close by but outside the part discardFile may touch.
        ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
        outside.close();
        downloads.discardFile(outside.fileName());
        EXPECT_TRUE(outside.exists());
    }
    // Nothing is left behind.
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(WebBrowserTests, LoadingShowsTheAddressWithTheUserAgentOfTheSettings)
{
    defaults.setObject(QStringLiteral("CustomWebUserAgent/2"), ORVCustomWebUserAgentDefault);
    defaults.setObject(1, ORVWebBrowserIdentifierTypeDefault);
    browser->loadURL(QUrl(QStringLiteral("https://bank.example/login")), QUrl(QStringLiteral("https://bank.example/")));
    EXPECT_EQ(page()->userAgentApplicationName(), QStringLiteral("CustomWebUserAgent/2"));
    EXPECT_EQ(page()->url(), QUrl(QStringLiteral("https://bank.example/login")));
    EXPECT_EQ(browser->urlLabel()->text(), QStringLiteral("https://bank.example/login"));
    EXPECT_EQ(browser->homeSiteURL(), QUrl(QStringLiteral("https://bank.example/")));
    // Unchanged settings change nothing; a changed one does.
    EXPECT_FALSE(browser->updateUserAgentString());
    // Clearing the custom name uncovers the identifier type 1 stored at the start of the test,
    // which is why the Safari name is expected next and not the default one.
    defaults.setObject(QVariant(), ORVCustomWebUserAgentDefault);
    EXPECT_TRUE(browser->updateUserAgentString());
    EXPECT_EQ(page()->userAgentApplicationName(), QStringLiteral("Version/10.0.2 Safari/602.3.12"));
    // No URL loads nothing.
    browser->loadURL(QUrl());
    EXPECT_EQ(page()->history.size(), 1);
}

TEST_F(WebBrowserTests, TheBarFollowsTheMainFrameAndItsButtonsAct)
{
    browser->loadURL(QUrl(QStringLiteral("https://bank.example/")));
    QProgressBar* progress = browser->urlLoadingIndicator();
    // isVisible() is false for a widget whose parent is hidden, so the bar must be shown before
    // the indicator's own state can be seen.
    browser->urlBarView()->show();
    emit page()->loadingChanged(true);
    EXPECT_TRUE(progress->isVisible());
    emit page()->loadProgress(40);
    EXPECT_EQ(progress->value(), 40);
    emit page()->loadingChanged(false);
    EXPECT_FALSE(progress->isVisible());
    emit page()->urlChanged(QUrl(QStringLiteral("https://bank.example/accounts")));
    EXPECT_EQ(browser->urlLabel()->text(), QStringLiteral("https://bank.example/accounts"));
    browser->reloadButton()->click();
    EXPECT_EQ(page()->reloads, 1);
    browser->openInBrowserButton()->click();
    // The signal above changed the label but not the page's history, so url() is still the first
    // address. Finding that one here shows that the button takes the page's address and not the
    // label's text.
    EXPECT_EQ(opened, (QList<QUrl>{QUrl(QStringLiteral("https://bank.example/"))}));
    // Only web addresses go to the desktop's browser.
    page()->load(QUrl(QStringLiteral("file:///etc/passwd")));
    browser->openInBrowser();
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(WebBrowserTests, NewWindowsAreRefusedAndPageAlertsAsked)
{
    browser->loadURL(QUrl(QStringLiteral("https://bank.example/")));
    emit page()->newWindowRefused(QUrl(QStringLiteral("https://bank.example/popup")));
    EXPECT_EQ(presenter->alerts, QStringList{QStringLiteral("Cannot make new browser window")});
    page()->showPageAlert(QStringLiteral("Your session ends in 2 minutes"));
    ASSERT_EQ(presenter->alerts.size(), 2);
    EXPECT_EQ(presenter->alerts.last(), QStringLiteral("Javascript"));
    // Answers are used up in order, one for each question: the first button confirms and the
    // second declines. Together with the two earlier alerts that makes four.
    presenter->alertAnswers = {NSAlertFirstButtonReturn, NSAlertSecondButtonReturn};
    EXPECT_TRUE(page()->askPageConfirmation(QStringLiteral("Leave this page?")));
    EXPECT_FALSE(page()->askPageConfirmation(QStringLiteral("Leave this page?")));
    EXPECT_EQ(presenter->alerts.size(), 4);
}

TEST_F(WebBrowserTests, DownloadsGoToTheDelegateAndAreRemovedAfterwards)
{
    WebBrowserTestsDelegate delegate;
    browser->setDelegate(&delegate);
    browser->loadURL(QUrl(QStringLiteral("https://bank.example/")));
    ASSERT_TRUE(page()->download(7, QUrl(QStringLiteral("https://bank.example/export?account=1")), QStringLiteral("application/x-ofx"),
                                 QStringLiteral("statement.ofx"), "first"));
    ASSERT_TRUE(page()->download(8, QUrl(QStringLiteral("https://bank.example/export?account=2")), QStringLiteral("application/x-ofx"),
                                 QStringLiteral("statement.ofx"), "second"));
    ASSERT_EQ(delegate.files.size(), 2);
    // The files are already gone here, so the comparison relies on what the delegate read during
    // its callback. Different contents under one suggested name show that neither download
    // overwrote or replaced the other.
    EXPECT_EQ(delegate.contents, (QList<QByteArray>{"first", "second"}));
    for (const QUrl& file : delegate.files) {
        EXPECT_EQ(QFileInfo(file.toLocalFile()).absolutePath(), QFileInfo(browser->downloadFolder()).absoluteFilePath());
        EXPECT_FALSE(QFileInfo::exists(file.toLocalFile()));
    }
    // A name that climbs out lands inside the private folder as a plain name.
    ASSERT_TRUE(page()->download(9, QUrl(QStringLiteral("https://bank.example/get")), QStringLiteral("text/html"),
                                 QStringLiteral("a/../../x.ofx"), "third"));
    EXPECT_EQ(QFileInfo(delegate.files.last().toLocalFile()).fileName(), QStringLiteral("x.ofx"));
    EXPECT_EQ(QFileInfo(delegate.files.last().toLocalFile()).absolutePath(), QFileInfo(browser->downloadFolder()).absoluteFilePath());
}

TEST_F(WebBrowserTests, WithoutDelegateTheImportTakesTheFile)
{
    struct Import {
        QUrl file;
        QString account;
        std::function<void()> done;
    };
    QList<Import> imports;
    // The importer stores done instead of calling it, so the test chooses when the import ends and
    // can look at the file before and after.
    browser->setFileImporter([&](const QUrl& file, const QString& account, std::function<void()> done) {
        imports.append({file, account, done});
    });
    browser->loadURL(QUrl(QStringLiteral("https://bank.example/")), QUrl(QStringLiteral("https://bank.example/")));
    ASSERT_TRUE(page()->download(3, QUrl(QStringLiteral("https://bank.example/May.OFX")), QStringLiteral("text/plain"),
                                 QStringLiteral("May.OFX"), "OFXHEADER:100"));
    ASSERT_EQ(imports.size(), 1);
    const QString path = imports.first().file.toLocalFile();
    // No document: no account to propose.
    EXPECT_EQ(imports.first().account, QString());
    // The file stays while the import needs it and goes once it is done.
    EXPECT_TRUE(QFileInfo::exists(path));
    imports.first().done();
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(WebBrowserTests, AFailedDownloadIsReportedAndLeavesNothing)
{
    browser->loadURL(QUrl(QStringLiteral("https://bank.example/")));
    // The destination is asked for directly, not through download(), which would finish at once.
    // This leaves download 4 placed but unfinished, so it can still fail.
    const QString path =
        page()->downloadDestination({4, QUrl(QStringLiteral("https://bank.example/x.qfx")), QString(), QStringLiteral("x.qfx")});
    ASSERT_FALSE(path.isEmpty());
    QFile partial(path);
    ASSERT_TRUE(partial.open(QIODevice::WriteOnly));
    partial.close();
    emit page()->downloadFailed(4, QStringLiteral("Network error"));
    EXPECT_FALSE(QFileInfo::exists(path));
    ASSERT_EQ(presenter->errors.size(), 1);
    EXPECT_TRUE(presenter->errors.first().contains(QStringLiteral("Network error")));
    // A finish the view never placed is dropped.
    WebBrowserTestsDelegate delegate;
    browser->setDelegate(&delegate);
    // Identifier 99 was never given a destination. The path is one the view did hand out, for
    // download 4, so a known path alone must not be enough to reach the delegate.
    emit page()->downloadFinished(99, path);
    EXPECT_TRUE(delegate.files.isEmpty());
}

TEST_F(WebBrowserTests, TheStandAloneSheetEndsWithDoneOrCancelAndWalksItsHistory)
{
    QWidget parent;
    parent.resize(1000, 760);
    parent.show();
    ORVMWidgetSheetPresenter sheets;
    for (const int expected : {ORVWebBrowserWindowDoneCode, ORVWebBrowserWindowCancelCode}) {
        ORVWebBrowserWindowController window;
        auto* controller = new ORVWebBrowserViewController(true);
        controller->setUserDefaults(&defaults);
        // The empty opener keeps this browser from reaching the desktop, as it is built here and
        // does not have the fixture's opener.
        controller->setLinkOpener([](const QUrl&) {});
        EXPECT_TRUE(controller->ignoreDisplayItemNavigation());
        window.setBrowserViewController(controller);
        // Stays empty until the sheet reports its end, so a callback that never ran fails the
        // comparison below instead of passing for some code.
        std::optional<int> ended;
        window.beginSheet(sheets, &parent, [&](int code) { ended = code; });
        controller->loadURL(QUrl(QStringLiteral("https://bank.example/one")));
        // A second load straight on the page, as a followed link would do. The history is now one,
        // two with current 1, so back is possible and forward is not.
        controller->webView()->load(QUrl(QStringLiteral("https://bank.example/two")));
        auto* shown = static_cast<WebBrowserTestsPage*>(window.webView());
        EXPECT_TRUE(window.backButton()->isEnabled());
        EXPECT_FALSE(window.forwardButton()->isEnabled());
        window.backButton()->click();
        EXPECT_EQ(shown->url(), QUrl(QStringLiteral("https://bank.example/one")));
        EXPECT_TRUE(window.forwardButton()->isEnabled());
        window.forwardButton()->click();
        EXPECT_EQ(shown->url(), QUrl(QStringLiteral("https://bank.example/two")));
        if (expected == ORVWebBrowserWindowDoneCode) {
            // Rendered before doneWithWindow(), while the sheet is still on screen, and in the
            // Done pass alone so that the picture is made once.
            renderWidget(window.window(), QStringLiteral("Shell/web-browser-sheet"));
            window.doneWithWindow();
        } else {
            window.cancelWindow();
        }
        EXPECT_EQ(ended, expected);
        EXPECT_FALSE(window.window()->isVisible());
    }
}
