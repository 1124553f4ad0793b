// The version check: the version document read against this build, fetched from a fake version
// server on 127.0.0.1 over TLS (the test authority), and what the application says of the answer
// (the alert's wordings, the notification, the links it opens).
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestRender.h"

#include "Shell/Application/ORVProductUpdateController.h"
#include "Shell/Application/ORVUserNotificationCenter.h"
#include "Shell/Controllers/ORVPreferencesWindowController.h"
#include "Shell/ORVShellActions.h"
#include "Shell/Public/ORVApplicationDefaults.h"

#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "platform/UserDefaults.h"
#include "support/FakeHttpServer.h"
#include "support/LogCapture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QWidget>

#if TALLORA_HAS_QT_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QMutex>
#endif

#include <gtest/gtest.h>

#include <deque>

using namespace apptest;

namespace {

// Records every alert whole and answers from a queue (none left: the last button); with `showWith`
// the widget presenter shows it instead.
class ProductUpdateTestsPresenter final : public ScriptedPresenter {
public:
    // Filled before the alert is answered or handed on, so a test can inspect it in both modes.
    QList<ORVMAlert> alerts;
    // Raw return codes, taken from the front, one per alert. Codes are left in the queue when
    // `showWith` is set, because the widgets answer then.
    std::deque<int> answers;
    void presentAlert(QWidget* window, const ORVMAlert& alert, ORVMSheetCompletion completion) override
    {
        alerts << alert;
        if (showWith) {
            showWith->presentAlert(window, alert, std::move(completion));
            return;
        }
        // Return codes count up from the first button, so three buttons give
        // NSAlertFirstButtonReturn + 2, the third. An alert with an empty button list is treated
        // as having one and answers with the first code.
        int answer = NSAlertFirstButtonReturn + int(std::max<qsizetype>(alert.buttons.size(), 1)) - 1;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        // The completion runs inside this call, so whatever the chosen button sets off has been
        // started before presentAlert returns. An empty completion is skipped.
        if (completion)
            completion(answer);
    }
};

class ProductUpdateTestsNotifications final : public ORVUserNotificationCenter {
public:
    QList<ORVUserNotification> delivered;
    void deliverNotification(const ORVUserNotification& notification) override { delivered << notification; }
    // Plays the user's click by handing the recorded notification, with its userInfo, to
    // notificationActivated. The index must be that of a delivered notification, so tests assert
    // the size of the list first.
    void click(int index) const { notificationActivated(delivered.at(index)); }
};

// Builds a version document with two entries. The one for the older product carries the far higher
// build 99999, so code that read the wrong entry would report 6.9 and fail the tests. The values
// go into the JSON unescaped: a quote or backslash in an argument would break the document. An
// empty downloadURL leaves the key in place with an empty string.
QByteArray productUpdateTestsDocument(const QString& displayVersion, const QString& build, const QString& downloadURL)
{
    // The three values are passed to one arg() call, which replaces the markers in a single pass.
    // Chained calls would treat a percent sequence inside an earlier value, such as an encoded
    // link, as a marker of their own.
    return QStringLiteral(R"({"Tallora6": {"displayVersion": "6.9", "build": "99999"},
                              "Tallora7": {"displayVersion": "%1", "build": "%2", "downloadURL": "%3"}})")
        .arg(displayVersion, build, downloadURL)
        .toUtf8();
}

// The application with a version server of its own, this build numbered 1200.
struct ProductUpdateTestsShell {
    // Declared ahead of the harness because members are initialised in declaration order and the
    // harness is constructed from this pointer.
    std::shared_ptr<ProductUpdateTestsPresenter> presenter = std::make_shared<ProductUpdateTestsPresenter>();
    AppHarness shell{presenter};
    orvtest::FakeHttpServer server;
    std::shared_ptr<ProductUpdateTestsNotifications> notifications = std::make_shared<ProductUpdateTestsNotifications>();
    QList<QUrl> opened;
    // The controller gets this address through a lambda that reads the member when it is called,
    // so a case can point the check elsewhere after construction. That lambda and the URL opener
    // hold `this`, so the struct has to stay where it was built.
    QUrl versionDocument;

    ProductUpdateTestsShell()
    {
        // The fake server's certificate comes from the test authority, so this has to happen
        // before the first check connects over TLS.
        orvtest::FakeHttpServer::trustTestAuthority();
        // An EXPECT, since the ASSERT macros return from the enclosing function and cannot be used
        // in a constructor.
        EXPECT_TRUE(server.startTls());
        versionDocument = server.url(QStringLiteral("/product-versions.json"));
        auto controller = std::make_shared<ORVProductUpdateController>([this] { return versionDocument; }, QStringLiteral("1200"));
        // Stands in for the desktop's browser: links are noted down and reported as opened, so no
        // test starts a real program.
        controller->setURLOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
        shell.delegate.setProductUpdateController(controller);
        shell.delegate.setUserNotificationCenter(notifications);
    }
    // The server's own download link for a file name.
    QString downloadLink(const QString& file) const { return server.url(QStringLiteral("/downloads/%1").arg(file)).toString(); }
    void serve(const QByteArray& document)
    {
        // Answers GET for the same path that the constructor puts into versionDocument; the two
        // strings have to stay equal. A case that wants another outcome registers its own answer
        // or changes the address.
        server.answer("GET", QStringLiteral("/product-versions.json"),
                      orvtest::FakeResponse::withStatus(200, document).header("Content-Type", "application/json"));
    }
    // Runs a check and waits until it has been answered.
    bool check(bool notify)
    {
        // The counter is connected before the check starts, so an end signalled during the call
        // itself is counted too.
        SignalCount ended(&shell.delegate, &ORVApplicationDelegate::versionCheckEnded);
        // True takes the way of the launch, where a newer version becomes a notification; false
        // takes the way of the menu, where the answer is an alert.
        shell.delegate.checkForVersionUpdateDeliverAsUserNotification(notify);
        return ended.waitFor();
    }
};

} // namespace

TEST(ProductUpdateTests, TheVersionDocumentIsReadAgainstThisBuild)
{
    struct Case {
        const char* name;
        QByteArray document;
        const char* localBuild;
        bool answered;
        bool available;
        const char* version;
    };
    // The builds decide, not the display versions. They are compared as decimal numbers: 7.10 is
    // 7.1 and so below 7.9, although a comparison part by part would put 10 above 9. "1250 beta"
    // counts as 1250, which is above 1200. A display version given as the JSON number 8.0 comes
    // back as "8", since a number keeps no trailing zero. Markup in the display version makes the
    // whole answer void, even with the later build 1201.
    const QList<Case> cases{
        {"a later build is newer", productUpdateTestsDocument("7.5", "1201", "https://h/T.zip"), "1200", true, true, "7.5"},
        {"an equal build is not", productUpdateTestsDocument("7.5", "1200", "https://h/T.zip"), "1200", true, false, "7.5"},
        {"7.10 reads lower than 7.9", productUpdateTestsDocument("7.10", "7.10", "https://h/T.zip"), "7.9", true, false, "7.10"},
        {"a build written as a number", R"({"Tallora7": {"displayVersion": 8.0, "build": 1300}})", "1200", true, true, "8"},
        {"a build with trailing text", productUpdateTestsDocument("7.6", "1250 beta", ""), "1200", true, true, "7.6"},
        {"no entry for this product", R"({"Tallora6": {"displayVersion": "6.9", "build": "99999"}})", "1200", false, false, ""},
        {"an entry without display version", R"({"Tallora7": {"build": "99999"}})", "1200", false, false, ""},
        {"a display version with markup", productUpdateTestsDocument("<b>7.5</b>", "1201", ""), "1200", false, false, ""},
        {"a list instead of an object", R"([{"Tallora7": {"displayVersion": "7.5", "build": "1201"}}])", "1200", false, false, ""},
        {"no JSON at all", "<html>Not here</html>", "1200", false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ORVProductUpdateAnswer> answer =
            ORVProductUpdateController::answerForVersionDocument(c.document, QString::fromUtf8(c.localBuild));
        // An assertion, because the lines below dereference the optional. Cases that expect no
        // answer stop after this check, so their `available` and `version` are placeholders.
        ASSERT_EQ(answer.has_value(), c.answered);
        if (!answer)
            continue;
        EXPECT_EQ(answer->available, c.available);
        EXPECT_EQ(answer->version, QString::fromUtf8(c.version));
    }
    // Created after the table, so that the entry found below belongs to the broken document and
    // not to the invalid ones in the table.
    orvtest::LogCapture log;
    EXPECT_FALSE(ORVProductUpdateController::answerForVersionDocument("{broken", QStringLiteral("1")));
    EXPECT_TRUE(log.contains(QStringLiteral("Error getting JSON"))) << log.lines().join(QLatin1Char('\n')).toStdString();
}

TEST(ProductUpdateTests, DownloadLinksAreTrustedOnlyOverHttpsOnTheVersionDocumentsHost)
{
    // Needs no server: the address merely supplies the host that links are compared with, and this
    // test never runs a check.
    ORVProductUpdateController controller([] { return QUrl(QStringLiteral("https://www.tallora.app/product-versions.json")); },
                                          QStringLiteral("1200"));
    QList<QUrl> opened;
    controller.setURLOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    struct Case {
        const char* link;
        bool trusted;
    };
    // Scheme and host both have to match. Letter case in the host does not matter, as QUrl lowers
    // it while parsing. The address ending in .app.example.com begins with the right name but is a
    // different host, so comparing the start of the text would wrongly accept it. The file link
    // and the empty link have neither the scheme nor the host.
    for (const Case& c :
         {Case{"https://www.tallora.app/downloads/Tallora-7.5.zip", true}, Case{"https://WWW.Tallora.App/d/T.zip", true},
          Case{"http://www.tallora.app/downloads/Tallora-7.5.zip", false}, Case{"https://downloads.example.com/Tallora-7.5.zip", false},
          Case{"https://www.tallora.app.example.com/T.zip", false}, Case{"file:///etc/passwd", false}, Case{"", false}}) {
        SCOPED_TRACE(c.link);
        // One controller and one list serve all the cases, so the link opened by the previous case
        // has to go first.
        opened.clear();
        const QUrl link(QString::fromUtf8(c.link));
        EXPECT_EQ(controller.isTrustedDownloadURL(link), c.trusted);
        EXPECT_EQ(controller.downloadVersionAtURL(link), c.trusted);
        // An accepted link reaches the opener exactly once and unchanged; a refused one never gets
        // there, and downloadVersionAtURL returns false.
        EXPECT_EQ(opened, c.trusted ? QList<QUrl>{link} : QList<QUrl>{});
    }
    // The name is the last part of the path: the query is dropped and both extensions stay. An
    // encoded name that decodes to markup, here <b>.zip, gives an empty string, and so does a path
    // that ends in a slash.
    EXPECT_EQ(ORVProductUpdateController::downloadFileName(QUrl(QStringLiteral("https://h/a/Tallora-7.5.tar.gz?from=mail"))),
              QStringLiteral("Tallora-7.5.tar.gz"));
    EXPECT_TRUE(ORVProductUpdateController::downloadFileName(QUrl(QStringLiteral("https://h/a/%3Cb%3E.zip"))).isEmpty());
    EXPECT_TRUE(ORVProductUpdateController::downloadFileName(QUrl(QStringLiteral("https://h/"))).isEmpty());
}

TEST(ProductUpdateTests, TheCheckAsksTheVersionServerAndSaysWhatItFound)
{
    struct Case {
        const char* name;
        const char* displayVersion;
        const char* build;
        const char* link; // "own:<file>" for the server's own https link
        // The three texts below are compared whole, so a changed wording in the controller has to
        // be changed here as well.
        QString message;
        QString informative;
        QStringList buttons;
        bool opensDownload; // else the first button opens the product's page
    };
    // The tail shared by the alerts that offer an update. Its order fixes the return codes: Change
    // Preferences is the second button and Ask Again Later the third, which other tests rely on
    // when they queue answers.
    const QStringList later{QStringLiteral("Change Preferences..."), QStringLiteral("Ask Again Later")};
    // Builds 1201 and 2000 are both above the local 1200; display version 7.5 gets the free
    // wording and 8.0 the paid one. With an unacceptable link the free message stays, but the
    // first button turns into Learn More and the sentence about the file disappears. The plain
    // http link names the server's own host, so there the scheme matters. The last case has build
    // 1200 and counts as up to date, whatever its display version.
    const QList<Case> cases{
        {"a free update", "7.5", "1201", "own:Tallora-7.5.tar.gz",
         QStringLiteral("A new version of Tallora (7.5) is available from ORV Software. Do you want to upgrade your copy?"),
         QStringLiteral("Choosing \"Download Now\" will kick off a download using your default web browser. The downloaded file will be "
                        "called, \"Tallora-7.5.tar.gz.\""),
         QStringList{QStringLiteral("Download Now")} + later, true},
        {"a paid update", "8.0", "2000", "own:Tallora-8.0.tar.gz",
         QStringLiteral("A new version of Tallora (8.0) is available for purchase from ORV Software. Do you want to learn more?"),
         QString(), QStringList{QStringLiteral("Learn More...")} + later, false},
        {"a free update linked on a foreign host", "7.5", "1201", "https://downloads.example.com/Tallora-7.5.tar.gz",
         QStringLiteral("A new version of Tallora (7.5) is available from ORV Software. Do you want to upgrade your copy?"), QString(),
         QStringList{QStringLiteral("Learn More...")} + later, false},
        {"a free update linked over plain http", "7.5", "1201", "http://127.0.0.1/downloads/Tallora-7.5.tar.gz",
         QStringLiteral("A new version of Tallora (7.5) is available from ORV Software. Do you want to upgrade your copy?"), QString(),
         QStringList{QStringLiteral("Learn More...")} + later, false},
        {"the same build", "7.5", "1200", "own:Tallora-7.5.tar.gz", QStringLiteral("Tallora Is Up To Date"),
         QStringLiteral("You are running the most recent version of Tallora."), QStringList{}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new application and server for each case, so the alert and request counts below start
        // from zero.
        ProductUpdateTestsShell update;
        QString link = QString::fromUtf8(c.link);
        // The server's address is known only once it runs, so the table holds a marker. For
        // "own:Tallora-7.5.tar.gz" the four characters of the marker are cut off and the rest
        // becomes a link on this server.
        if (link.startsWith(QStringLiteral("own:")))
            link = update.downloadLink(link.mid(4));
        update.serve(productUpdateTestsDocument(QString::fromUtf8(c.displayVersion), QString::fromUtf8(c.build), link));
        // Presses the first button. The up-to-date alert gets the same answer and must still open
        // nothing.
        update.presenter->answers = {NSAlertFirstButtonReturn};
        ASSERT_TRUE(update.check(false));
        ASSERT_EQ(update.presenter->alerts.size(), 1);
        const ORVMAlert& alert = update.presenter->alerts.first();
        EXPECT_EQ(alert.messageText, c.message);
        EXPECT_EQ(alert.informativeText, c.informative);
        EXPECT_EQ(alert.buttons, c.buttons);
        if (!c.buttons.isEmpty()) {
            EXPECT_EQ(alert.style, ORVMAlert::Style::Critical);
            // The accepted link is opened as it was served; in the other update cases the first
            // button leads to the product page, even though the document did contain a link.
            EXPECT_EQ(update.opened, QList<QUrl>{c.opensDownload ? QUrl(link) : QUrl(ORVProductUpdateProductPage)})
                << "the link itself is never opened unless trusted";
        } else {
            EXPECT_TRUE(update.opened.isEmpty());
        }
        EXPECT_TRUE(update.notifications->delivered.isEmpty());
        // Always asked anew.
        const QList<orvtest::FakeRequest> requests = update.server.requests();
        // Exactly one request per check: none would mean that an answer came from somewhere else,
        // two that the check was repeated.
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests.first().method, QByteArray("GET"));
        EXPECT_EQ(requests.first().path, QStringLiteral("/product-versions.json"));
    }
}

// Without an answer the check at launch says nothing; the one asked for from the menu says the
// server could not be reached.
TEST(ProductUpdateTests, AFailedOrEmptyCheckSaysSoOnlyWhenAskedFor)
{
    struct Case {
        const char* name;
        std::function<void(ProductUpdateTestsShell&)> arrange;
        // Requests that reach the fixture's own server. Zero means that the check went to another
        // address or ended without asking.
        int requests;
    };
    const QList<Case> cases{
        {"no entry for this product", [](ProductUpdateTestsShell& u) { u.serve(R"({"Tallora6": {"displayVersion": "6.9"}})"); }, 1},
        {"a server error",
         [](ProductUpdateTestsShell& u) {
             // The body is a valid document with the later build 1300, so a check that ignored the
             // status 500 would announce an update and fail here.
             u.server.answer("GET", QStringLiteral("/product-versions.json"),
                             orvtest::FakeResponse::withStatus(500, productUpdateTestsDocument("7.5", "1300", "")));
         },
         1},
        {"the server is down",
         [](ProductUpdateTestsShell& u) {
             // Started to obtain a real address and destroyed when the lambda returns, so nothing
             // listens on that port by the time of the check. The fixture's server keeps running
             // and must see no request.
             orvtest::FakeHttpServer gone;
             ASSERT_TRUE(gone.startTls());
             u.versionDocument = gone.url(QStringLiteral("/product-versions.json"));
         },
         0},
        {"a version document over plain http is not asked for",
         [](ProductUpdateTestsShell& u) {
             // A document with a later build is ready, so silence cannot be put down to missing
             // content; what changes is the scheme of the address.
             u.serve(productUpdateTestsDocument("7.5", "1300", ""));
             u.versionDocument.setScheme(QStringLiteral("http"));
         },
         0},
    };
    for (const Case& c : cases) {
        // Both ways run against the same failure. The end has to be signalled in each of them, or
        // the wait in check() fails.
        for (const bool notify : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (notify ? ", at launch" : ", asked for"));
            ProductUpdateTestsShell update;
            c.arrange(update);
            ASSERT_TRUE(update.check(notify));
            if (notify) {
                EXPECT_TRUE(update.presenter->alerts.isEmpty());
            } else {
                ASSERT_EQ(update.presenter->alerts.size(), 1);
                EXPECT_EQ(update.presenter->alerts.first().messageText, QStringLiteral("The update server could not be reached."));
            }
            EXPECT_TRUE(update.notifications->delivered.isEmpty());
            EXPECT_EQ(update.server.requests().size(), c.requests);
        }
    }
}

TEST(ProductUpdateTests, AtLaunchANewerVersionIsANotificationWhoseClickShowsTheAlert)
{
    struct Case {
        const char* displayVersion;
        QString subtitle;
        QString firstButton;
    };
    for (const Case& c :
         {Case{"7.5", QStringLiteral("A new version of Tallora (7.5) is available from ORV Software. Do you want to upgrade?"),
               QStringLiteral("Download Now")},
          Case{"8.0", QStringLiteral("A paid update to Tallora (8.0) is available from ORV Software. Do you want to learn more?"),
               QStringLiteral("Learn More...")}}) {
        SCOPED_TRACE(c.displayVersion);
        ProductUpdateTestsShell update;
        const QString link = update.downloadLink(QStringLiteral("Tallora.tar.gz"));
        update.serve(productUpdateTestsDocument(QString::fromUtf8(c.displayVersion), QStringLiteral("1300"), link));
        ASSERT_TRUE(update.check(true));
        // A check at launch must not interrupt the user with an alert, even when it finds an
        // update.
        EXPECT_TRUE(update.presenter->alerts.isEmpty());
        ASSERT_EQ(update.notifications->delivered.size(), 1);
        const ORVUserNotification& notification = update.notifications->delivered.first();
        EXPECT_EQ(notification.title, QStringLiteral("Update Available"));
        EXPECT_EQ(notification.subtitle, c.subtitle);
        // The version and the link travel inside the notification, and click() hands this same
        // userInfo back. The keys and the string form of the link therefore have to survive
        // delivery.
        EXPECT_EQ(notification.userInfo.value(ORVProductUpdateAvailableVersionKey).toString(), QString::fromUtf8(c.displayVersion));
        EXPECT_EQ(notification.userInfo.value(ORVProductUpdateAvailableDownloadURLStringKey).toString(), link);

        update.presenter->answers = {NSAlertThirdButtonReturn}; // Ask Again Later
        update.notifications->click(0);
        ASSERT_EQ(update.presenter->alerts.size(), 1);
        // value(0) gives an empty string for an alert with no buttons, so a wrong alert fails the
        // comparison instead of reading past the end of the list.
        EXPECT_EQ(update.presenter->alerts.first().buttons.value(0), c.firstButton);
        EXPECT_TRUE(update.opened.isEmpty()) << "Ask Again Later does nothing";
    }
    // Up to date at launch: nothing at all.
    ProductUpdateTestsShell update;
    // The document names the local build 1200 and has an empty link, so the check gets a proper
    // answer that holds nothing to announce.
    update.serve(productUpdateTestsDocument(QStringLiteral("7.5"), QStringLiteral("1200"), {}));
    ASSERT_TRUE(update.check(true));
    EXPECT_TRUE(update.presenter->alerts.isEmpty());
    EXPECT_TRUE(update.notifications->delivered.isEmpty());
}

TEST(ProductUpdateTests, TheLaunchChecksOnlyWhenItsSwitchIsOn)
{
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        ProductUpdateTestsShell update;
        update.serve(productUpdateTestsDocument(QStringLiteral("7.5"), QStringLiteral("1300"), {}));
        // The switch is the process's setting: it never outlives the case.
        struct Switch {
            // Removes the setting in its destructor, which also runs when an assertion below
            // leaves the test early. It is declared after `update` and therefore destroyed before
            // it, while the referenced defaults still exist.
            orv::UserDefaults& defaults;
            ~Switch() { defaults.removeObjectForKey(ORVAlwaysCheckForUpdatesDefault); }
        } stored{update.shell.environment.userDefaults()};
        stored.defaults.setBool(on, ORVAlwaysCheckForUpdatesDefault);
        // Connected before the launch, which itself starts the check.
        SignalCount ended(&update.shell.delegate, &ORVApplicationDelegate::versionCheckEnded);
        update.shell.delegate.applicationDidFinishLaunching({});
        // With the switch off no check begins, so there is no end signal to wait for.
        if (on) {
            ASSERT_TRUE(ended.waitFor());
        }
        EXPECT_EQ(update.notifications->delivered.size(), on ? 1 : 0);
        EXPECT_EQ(update.server.requests().size(), on ? 1 : 0);
    }
}

TEST(ProductUpdateTests, ChangePreferencesOpensThePreferencesAndTheMenuCommandChecks)
{
    ProductUpdateTestsShell update;
    update.serve(productUpdateTestsDocument(QStringLiteral("7.5"), QStringLiteral("1300"), update.downloadLink(QStringLiteral("T.zip"))));
    // The second button is Change Preferences.
    update.presenter->answers = {NSAlertSecondButtonReturn};
    orv::Error error;
    // The menu command is sent to a document, so one has to be open first.
    ORVDocument* document = update.shell.controller().openUntitledDocumentAndDisplay(true, &error);
    ASSERT_TRUE(document);
    SignalCount ended(&update.shell.delegate, &ORVApplicationDelegate::versionCheckEnded);
    // Takes the way of the menu command instead of calling the delegate directly, which also
    // covers the link between the action and the check.
    ASSERT_TRUE(AppHarness::send(document, ORVShellActions::checkForVersionUpdate));
    ASSERT_TRUE(ended.waitFor());
    ASSERT_EQ(update.presenter->alerts.size(), 1);
    // Choosing the preferences must not open the download or the product page as well.
    EXPECT_TRUE(update.opened.isEmpty());
    QWidget* preferences = update.shell.delegate.preferencesWindowController()->window();
    EXPECT_TRUE(preferences->isVisible());
    // The window would otherwise still be showing when the test ends.
    preferences->hide();
}

TEST(ProductUpdateTests, PicturesOfBothWordings)
{
    struct Case {
        const char* picture;
        const char* displayVersion;
        QString firstButton;
    };
    for (const Case& c : {Case{"Shell/update-alert-free", "7.5", QStringLiteral("Download Now")},
                          Case{"Shell/update-alert-paid", "8.0", QStringLiteral("Learn More...")}}) {
        SCOPED_TRACE(c.picture);
        ProductUpdateTestsShell update;
        // From here on real message boxes appear and the queue of answers is not used, so the test
        // has to close each box itself.
        update.presenter->showWith = std::make_shared<ORVMWidgetSheetPresenter>();
        update.serve(
            productUpdateTestsDocument(QString::fromUtf8(c.displayVersion), QStringLiteral("1300"),
                                       update.downloadLink(QStringLiteral("Tallora-%1.tar.gz").arg(QString::fromUtf8(c.displayVersion)))));
        ASSERT_TRUE(update.check(false));
        QMessageBox* box = nullptr;
        // The box is looked up among the application's top-level widgets, since the presenter
        // returns no handle to it. Events are processed until a visible one turns up, because it
        // need not be on screen yet when the check ends.
        ASSERT_TRUE(processEventsUntil([&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* shown = qobject_cast<QMessageBox*>(widget); shown && shown->isVisible())
                    box = shown;
            }
            return box != nullptr;
        }));
        EXPECT_EQ(box->buttons().size(), 3);
        // Return triggers the first button and Escape the last, so dismissing the alert from the
        // keyboard means Ask Again Later.
        EXPECT_EQ(box->defaultButton()->text(), c.firstButton);
        EXPECT_EQ(box->escapeButton()->text(), QStringLiteral("Ask Again Later"));
        EXPECT_LE(box->width(), 800) << "the alert fits a small screen";
        EXPECT_FALSE(renderWidget(box, QString::fromUtf8(c.picture)).picture.isEmpty());
        // Closes the box with the button that has no effect. Waiting until it is hidden keeps the
        // next case's search from finding this box again.
        box->escapeButton()->click();
        EXPECT_TRUE(processEventsUntil([&] { return !box->isVisible(); }));
        EXPECT_TRUE(update.opened.isEmpty());
    }
}

// The answers of the menu's check when nothing newer is found: up to date (the version server on
// 127.0.0.1 names this build), and a server that cannot be reached (a closed port).
TEST(ProductUpdateTests, PicturesOfUpToDateAndUnreachable)
{
    struct Case {
        const char* picture;
        bool serverDown;
        QString message;
    };
    for (const Case& c : {Case{"Shell/update-alert-up-to-date", false, QStringLiteral("Tallora Is Up To Date")},
                          Case{"Shell/update-alert-unreachable", true, QStringLiteral("The update server could not be reached.")}}) {
        SCOPED_TRACE(c.picture);
        ProductUpdateTestsShell update;
        update.presenter->showWith = std::make_shared<ORVMWidgetSheetPresenter>();
        // The extra server lives only inside this block. Its address is kept, but its port is
        // closed again before the check below runs.
        if (c.serverDown) {
            orvtest::FakeHttpServer gone;
            ASSERT_TRUE(gone.startTls());
            update.versionDocument = gone.url(QStringLiteral("/product-versions.json"));
        } else {
            // Display version 7.4 with the local build 1200 counts as up to date, since equal
            // builds are not newer.
            update.serve(productUpdateTestsDocument(QStringLiteral("7.4"), QStringLiteral("1200"), QString()));
        }
        ASSERT_TRUE(update.check(false));
        QMessageBox* box = nullptr;
        ASSERT_TRUE(processEventsUntil([&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* shown = qobject_cast<QMessageBox*>(widget); shown && shown->isVisible())
                    box = shown;
            }
            return box != nullptr;
        }));
        EXPECT_EQ(box->text(), c.message);
        // The up-to-date alert names no buttons of its own, yet the box must offer one to close
        // it. An assertion, because first() below needs a non-empty list.
        ASSERT_EQ(box->buttons().size(), 1);
        EXPECT_FALSE(renderWidget(box, QString::fromUtf8(c.picture)).picture.isEmpty());
        box->buttons().first()->click();
        EXPECT_TRUE(processEventsUntil([&] { return !box->isVisible(); }));
    }
}

#if TALLORA_HAS_QT_DBUS
namespace {

// The desktop's notification service, played on a private bus: it records the notifications it
// is asked to show and answers each with its number.
class ProductUpdateTestsNotificationService final : public QDBusVirtualObject {
public:
    // The parts of one Notify call that the test compares; the other arguments are dropped.
    struct Call {
        QString application;
        QString summary;
        QString body;
        QStringList actions;
    };
    explicit ProductUpdateTestsNotificationService(QDBusConnection connection) : m_connection(std::move(connection)) {}
    // The service offers no description of itself, so callers have to know the interface already.
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        // The freedesktop Notify call has eight arguments, with the application name at 0, the
        // summary at 3, the body at 4 and the actions at 5. For anything else false is returned,
        // and Qt then replies with an error.
        if (message.member() != QStringLiteral("Notify") || message.arguments().size() != 8)
            return false;
        const QVariantList arguments = message.arguments();
        // Guards the list against calls() reading it at the same moment.
        QMutexLocker lock(&m_mutex);
        m_calls << Call{arguments.at(0).toString(), arguments.at(3).toString(), arguments.at(4).toString(), arguments.at(5).toStringList()};
        // The call is appended before the number is formed, so the first notification gets 41 + 1
        // = 42, the number the test uses in its signals. The protocol wants an unsigned 32-bit
        // number, hence the cast to uint.
        m_connection.send(message.createReply(QVariant::fromValue(uint(41 + m_calls.size()))));
        return true;
    }
    // Returns a copy made under the lock, so the caller can read it while further calls arrive.
    QList<Call> calls() const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }
    // Sends a signal from the service's side. Path and interface must be those of the notification
    // service, and the argument types must fit the signal: ActionInvoked carries a uint number and
    // an action name.
    void emitSignal(const QString& name, const QVariantList& arguments)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                         QStringLiteral("org.freedesktop.Notifications"), name);
        signal.setArguments(arguments);
        m_connection.send(signal);
    }

private:
    QDBusConnection m_connection;
    mutable QMutex m_mutex;
    QList<Call> m_calls;
};

// A session bus of the test's own.
struct ProductUpdateTestsBus {
    QProcess daemon;
    QString address;
    // Starts the daemon and learns its address. Returns false if the program is not installed,
    // does not start or ends without printing an address.
    bool start()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (program.isEmpty())
            return false;
        // With --nofork the daemon remains this process's child, so the destructor can end it.
        // --print-address=1 writes the chosen address to standard output, where it is read below;
        // tmpdir lets the daemon pick an unused socket name.
        daemon.start(program,
                     {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                      QStringLiteral("--address=unix:tmpdir=%1").arg(QDir::tempPath())});
        if (!daemon.waitForStarted())
            return false;
        // Also stops waiting when the daemon exits early; the line read is then empty and start()
        // reports failure.
        processEventsUntil([&] { return daemon.canReadLine() || daemon.state() != QProcess::Running; });
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        return !address.isEmpty();
    }
    ~ProductUpdateTestsBus()
    {
        // Waits after the kill so that the process is gone before the QProcess member is
        // destroyed.
        daemon.kill();
        daemon.waitForFinished();
    }
};

} // namespace

TEST(ProductUpdateTests, TheDesktopNotificationGoesOverTheBusAndItsClickComesBack)
{
    // Declared first and so destroyed last: the daemon outlives both ends of the conversation.
    ProductUpdateTestsBus bus;
    ASSERT_TRUE(bus.start()) << "no private bus: dbus-daemon comes with scripts/install-deps.sh";
    // The service has a named connection of its own, apart from the centre's, so the messages
    // really cross the bus.
    QDBusConnection serverConnection = QDBusConnection::connectToBus(bus.address, QStringLiteral("product-update-tests-service"));
    ASSERT_TRUE(serverConnection.isConnected());
    // Calls are addressed to this well-known name, so it has to be owned before the centre sends
    // anything.
    ASSERT_TRUE(serverConnection.registerService(QStringLiteral("org.freedesktop.Notifications")));
    ProductUpdateTestsNotificationService service(serverConnection);
    ASSERT_TRUE(serverConnection.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), &service));
    {
        // The inner scope ends the centre while the service and its connection are still up.
        ORVDesktopNotificationCenter center(bus.address);
        QList<ORVUserNotification> clicked;
        center.setActivationHandler([&](const ORVUserNotification& notification) { clicked << notification; });
        center.deliverNotification({QStringLiteral("Update Available"),
                                    QStringLiteral("Tallora (7.5) & more"),
                                    {{ORVProductUpdateAvailableVersionKey, QStringLiteral("7.5")}}});
        // The count reaches one when the notification is on record. Waiting for it matters,
        // because a click can be matched only once the service's number 42 is known.
        ASSERT_TRUE(processEventsUntil([&] { return center.pendingNotificationCount() == 1; }));
        ASSERT_EQ(service.calls().size(), 1);
        EXPECT_EQ(service.calls().first().application, QStringLiteral("Tallora"));
        EXPECT_EQ(service.calls().first().summary, QStringLiteral("Update Available"));
        // Notification bodies may be read as markup, so the ampersand has to arrive escaped.
        EXPECT_EQ(service.calls().first().body, QStringLiteral("Tallora (7.5) &amp; more")) << "the body is no markup";
        // "default" is the action that stands for a click on the notification itself; without it a
        // desktop has no action to report for such a click.
        EXPECT_TRUE(service.calls().first().actions.contains(QStringLiteral("default")));

        // A click on another program's notification, then on another action, then on this one.
        service.emitSignal(QStringLiteral("ActionInvoked"), {uint(7), QStringLiteral("default")});
        service.emitSignal(QStringLiteral("ActionInvoked"), {uint(42), QStringLiteral("dismiss")});
        service.emitSignal(QStringLiteral("ActionInvoked"), {uint(42), QStringLiteral("default")});
        // The three signals come from one sender and arrive in order. Once the last has been
        // noticed the first two have been dealt with, so a single entry shows that number 7 and
        // the action "dismiss" were ignored.
        ASSERT_TRUE(processEventsUntil([&] { return !clicked.isEmpty(); }));
        EXPECT_EQ(clicked.size(), 1);
        EXPECT_EQ(clicked.first().userInfo.value(ORVProductUpdateAvailableVersionKey).toString(), QStringLiteral("7.5"));
        // A notification that has been clicked is no longer kept as pending.
        EXPECT_EQ(center.pendingNotificationCount(), 0);
    }
    // The connection knows the service by pointer, so the object is withdrawn before the local
    // variable goes out of scope.
    serverConnection.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    QDBusConnection::disconnectFromBus(QStringLiteral("product-update-tests-service"));
}
#endif

TEST(ProductUpdateTests, WithoutABusNothingIsShownAndTheReasonIsLogged)
{
    // Begins before the centre exists, so a message from its construction is caught as well as one
    // from the delivery. This test is compiled with or without Qt's D-Bus module, and both builds
    // have to log the reason.
    orvtest::LogCapture log;
    ORVDesktopNotificationCenter center(QStringLiteral("unix:path=/nonexistent/tallora-test-bus"));
    center.deliverNotification({QStringLiteral("Update Available"), QStringLiteral("text"), {}});
    // Read without processing events: the failed delivery must leave nothing pending by the time
    // the call returns.
    EXPECT_EQ(center.pendingNotificationCount(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("not shown"))) << log.lines().join(QLatin1Char('\n')).toStdString();
}
