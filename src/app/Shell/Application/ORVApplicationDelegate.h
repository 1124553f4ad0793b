#pragma once
// The application's delegate: the launch steps, the folders every document needs, the clean-up of
// working folders that instances no longer running left behind, and quitting through every
// document's close check.
#include "Shell/Public/ORVApplicationEnvironment.h"

#include "MacOSSupport/Actions/ORVMResponder.h"
#include "platform/Error.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

class ORVAboutBoxWindowController;
class ORVApplicationTimers;
class ORVCStatusMonitor;
class ORVMAssistantSession;
class ORVMAssistantWindowController;
class ORVSAuthenticationController;
class ORVDocumentController;
class ORVSAuthenticationController;
class ORVFReachability;
class ORVPreferencesWindowController;
class ORVProductUpdateController;
class ORVInstanceChannel;
class QWindow;
enum class ORVProductUpdateCheckEnd;
class ORVUserNotificationCenter;
struct ORVUserNotification;
class QMenuBar;

inline const QString ORVDevelopmentDefaultsKey = QStringLiteral("Development");
// The name of the lock file a running instance holds in its own working folder.
inline const QString ORVInstanceLockFileName = QStringLiteral(".instance-lock");
// The paths of the documents open at the last quit (or of the document closed last), written at
// every quit and read at the next launch that names no file.
inline const QString ORVDocumentsOpenAtTerminationDefaultsKey = QStringLiteral("ORVDocumentsOpenAtTermination");
// The application's own link scheme ("tallora://help/<anchor>").
inline const QString ORVApplicationURLScheme = QStringLiteral("tallora");

// At the end of the action chain: New, Open and Quit.
class ORVApplicationDelegate : public QObject, public ORVMResponder {
    Q_OBJECT
public:
    // The environment the modules were registered with (the process's when none is given).
    explicit ORVApplicationDelegate(ORVApplicationEnvironment environment = {}, QObject* parent = nullptr);
    ~ORVApplicationDelegate() override;

    static ORVApplicationDelegate* sharedAppDelegate();
    ORVDocumentController* documentController() const { return m_documentController; }
    // The preferences window's controller, made at the first request ("Preferences…" shows it).
    ORVPreferencesWindowController* preferencesWindowController();
    // The about window's controller, made at the first request and kept ("About Tallora" shows it).
    ORVAboutBoxWindowController* aboutBoxWindowController();
    const ORVApplicationEnvironment& environment() const { return m_environment; }

    // ---- Folders ----
    // The application's own data folder, and "Documents" inside it; empty when missing and not made.
    [[nodiscard]] static QUrl findApplicationSupportDirectoryCreateIfNeeded(bool create, orv::Error* error = nullptr);
    [[nodiscard]] static QUrl findWorkingDocumentsDirectoryCreateIfNeeded(bool create, orv::Error* error = nullptr);
    // This instance's working folder inside "Documents" (named by the process id), where documents
    // keep their working copies.
    [[nodiscard]] static QUrl instanceWorkingDirectory(bool create, orv::Error* error = nullptr);
    // Takes the instance lock in this instance's working folder: other instances see it as running
    // while the lock is held (the process holds it until it ends; it is taken again when its file
    // was removed meanwhile). Answers success.
    [[nodiscard]] static bool acquireInstanceLock(orv::Error* error = nullptr);
    // Whether the working folder at the path belongs to a running instance (its lock is held).
    static bool workingFolderIsInUse(const QString& path);
    // Removes the entries of "Documents" named by the process id of an instance that no longer runs.
    static void removeContentsOfWorkingDirectory();
    // A new service-account sign-in controller for the endpoint of "ORVAuthServicesURLEndpoint" (each
    // document and each assistant that signs in outside a document has its own).
    static std::shared_ptr<ORVSAuthenticationController> makeNewAuthenticationController(const orv::UserDefaults& defaults);
    static std::shared_ptr<ORVSAuthenticationController> makeNewAuthenticationController();

    // ---- Application timers ----
    // The interval timers the documents hang their refresh on, by the environment's clock; they run
    // while the application is active (the delegate follows the application's state).
    ORVApplicationTimers& applicationTimers() const { return *m_applicationTimers; }

    // The network's reachability of the maker's web host, made on first use and kept (its notices
    // run from then on); tests set their own.
    std::shared_ptr<ORVFReachability> reachability();
    void setReachability(std::shared_ptr<ORVFReachability> reachability) { m_reachability = std::move(reachability); }

    // ---- Launch and quitting ----
    // The steps before the application runs (the modules registered their defaults before): the
    // instance lock, the stale working folders.
    void applicationWillFinishLaunching();
    // Removes the "Debug" menu of a window's menu bar unless "Development" is on (the shell's module
    // registers it, NO).
    static void configureMainMenu(QMenuBar* mainMenu);
    // Opens the files given, else asks `applicationShouldOpenUntitledFile` and opens an untitled
    // document when it says so. A document that fails gets its alert on its own: only once every
    // alert is answered and nothing opened does the untitled document open.
    void applicationDidFinishLaunching(const QStringList& files);
    // Asked at launch without files and when the program is started again with no document open:
    // false when a document is open; else the stored documents of the last quit are reopened in
    // order (a path no longer there is skipped without a word), else the document closed last in
    // this run. Only the reopenings started count: when none could start the answer is true (open
    // an untitled document), and when every one started failed an untitled document opens once
    // their alerts are answered.
    bool applicationShouldOpenUntitledFile();
    // What failed to open at launch: one line per document, its alert's message and reason.
    QStringList launchFailures() const { return m_launchFailures; }
    // The paths of the documents to reopen at the next launch: the open ones with a file, else
    // the one closed last. Stored at every quit.
    QStringList documentsToReopen() const;
    // ---- Files and links handed to the program (at launch or by a later start) ----
    // Links (a scheme before ':') go to `handleURL`, file links and paths to `openFile`; nothing
    // at all is a start without arguments: an open document's window comes to the front, else the
    // documents are reopened as at launch.
    void openFilesAndLinks(const QStringList& arguments);
    // Takes what later starts hand over the instance channel: files and links, and the activate
    // message of a start without any (the frontmost document window comes forward).
    void listenForLaterStarts(ORVInstanceChannel* channel);
    // Brings the document window the user had in front last forward (restored when minimised);
    // false when no document window is open.
    bool activateFrontmostDocumentWindow();
    // A file given to the program: QIF, CSV and OFX go to the front document's import (with no
    // document: the "There are no open documents" alert, and a beep for one more file while it
    // shows); any other file to the document controller's opening by type.
    void openFile(const QString& path);
    bool isImportAlertShowing() const { return m_importAlertShowing; }
    // A link of the application's own scheme whose pieces are plain anchor names opens the help
    // page of its last piece; anything else is ignored and logged.
    void handleURL(const QUrl& url);
    // The help anchor a link names, empty when it names none by the rule above.
    static QString helpAnchorForURL(const QUrl& url);
    // The one way help opens (links, help buttons through `orvOpenHelpAnchor`): a plain anchor name
    // goes to the help opener, anything else is ignored and logged.
    void openHelpAnchor(const QString& anchor);
    // Shows the anchor's page of the bundled help in the desktop's browser (tests count instead).
    using HelpAnchorOpener = std::function<void(const QString& anchor)>;
    void setHelpAnchorOpener(HelpAnchorOpener opener) { m_helpAnchorOpener = std::move(opener); }
    // The default: the page "<anchor>.html" of the help folder copied to the help cache folder (the
    // browser cannot read the program's resources) and opened in the browser; a missing page is
    // logged. False when nothing was opened.
    bool openBundledHelpAnchor(const QString& anchor);
    // Where the pages are copied (the cache location's "help" unless set) and how a page is opened
    // in the browser (the desktop's; tests look instead).
    void setHelpCacheFolder(const QString& folder) { m_helpCacheFolder = folder; }
    using URLOpener = std::function<bool(const QUrl& url)>;
    void setURLOpener(URLOpener opener) { m_urlOpener = std::move(opener); }

    // ---- Activation ----
    // Becoming active refreshes the institution catalogue when the server has a newer one (while
    // the maker's site may be asked), then starts the reachability notifier and the application
    // timers; resigning stops the notifier and pauses the timers. The program calls these on the
    // application's state changes.
    void applicationWillBecomeActive();
    void applicationDidBecomeActive();
    void applicationDidResignActive();
    // What refreshes the catalogue (the shared bank services controller's check; tests count).
    void setCatalogueRefresher(std::function<void()> refresher) { m_catalogueRefresher = std::move(refresher); }
    // The launch's status-monitor step: channel source 1 and the status feed of the settings (no
    // feed while the maker's site may not be asked).
    void configureStatusMonitor(ORVCStatusMonitor& monitor) const;

    // Closes every document through its close check; quits when all closed, runs on after a cancel.
    void terminate();
    // The application is about to end: every document still open stores its UI state.
    void applicationWillTerminate();
    // The desktop's log-out request: the same as Quit.
    void sessionWillEnd() { terminate(); }
    // What quitting does (the application's quit; tests count instead). Closing the last document
    // window quits too.
    void setQuitHandler(std::function<void()> handler) { m_quitHandler = std::move(handler); }
    void quit();

    // ---- Application windows ----
    // The cloud-sync documents assistant with a sign-in of its own, application-modal, titled
    // "Cloud Sync Documents" (when no document window answers the command; off while the
    // assistant's resources are missing).
    void showSyncDocuments();
    // The Tallora ID's details with a sign-in of their own (a new authentication controller for the
    // service-account endpoint and a new queue), application-modal, titled "Tallora ID Info" (when
    // no document window answers the command; off while the assistant's resources are missing).
    void showIdentityAuthenticationAssistant();
    // Runs the assistant application-modal, then the completion with its end code.
    void presentApplicationModalAssistant(ORVMAssistantWindowController* assistant, std::function<void(int endCode)> completion = {});
    // Runs an application-modal assistant's session (tests run their own).
    using AssistantRunner = std::function<void(const std::shared_ptr<ORVMAssistantSession>& session, const QString& title)>;
    void setAssistantRunner(AssistantRunner runner) { m_assistantRunner = std::move(runner); }

    // ---- The version check ----
    // The check asked for (the menu, the preferences, the document status): the answer in an alert.
    void checkForVersionUpdate() { checkForVersionUpdateDeliverAsUserNotification(false); }
    // With `notify` (the check at launch) a newer version is told in a desktop notification and
    // nothing is said otherwise; without, an alert says either. A failed check says nothing.
    // `versionCheckEnded` follows on the main thread once the answer was given.
    void checkForVersionUpdateDeliverAsUserNotification(bool notify);
    // "Download Now" for a free update with a trusted download link, "Learn More..." (the product's
    // page) otherwise; then "Change Preferences..." and "Ask Again Later".
    void runModalDialogForNewVersion(const QString& version, const QUrl& downloadURL);
    void runModalDialogForNoNewVersionFound();
    // The menu check that got no answer: the server could not be reached or said nothing usable.
    void runModalDialogForUnreachableUpdateServer(ORVProductUpdateCheckEnd end);
    // A click on the update notification: the same alert as the menu's check shows.
    void userNotificationActivated(const ORVUserNotification& notification);
    // Whether the program asks the maker's site on its own (the status feed and the version check
    // at launch, the catalogue on activation); the window-snapshot review switch turns it off.
    void setRequestsAtLaunch(bool requests) { m_requestsAtLaunch = requests; }
    // The controller of the delegate's settings and this build unless one was set (tests set theirs;
    // null restores it).
    ORVProductUpdateController& productUpdateController() const;
    void setProductUpdateController(std::shared_ptr<ORVProductUpdateController> controller);
    // The desktop's notifications, made at the first use unless one was set.
    ORVUserNotificationCenter& userNotificationCenter();
    void setUserNotificationCenter(std::shared_ptr<ORVUserNotificationCenter> center);

signals:
    void versionCheckEnded();

private:
    // The top-level windows that had focus, the latest first (a few): the frontmost document
    // window is the first of them that is one.
    QList<QPointer<QWidget>> m_focusedWindows;
    void noteFocusWindow(QWindow* window);
    // Opens the URLs; failures are kept and their alerts shown one after another, then an
    // untitled document opens when none opened.
    void openAtLaunch(const QList<QUrl>& urls, bool reopening = false);
    // The commands only windows answer, off with their titles when they reach the delegate.
    void addApplicationLevelValidations();
    void presentLaunchFailures(QList<std::pair<QUrl, orv::Error>> failures);
    // The stored path as a document URL: empty when it names nothing that exists (a stale entry).
    static QUrl resolveReopenPath(const QString& path);
    // Stores the documents to reopen at the next launch (not while quitting closes them).
    void storeDocumentsToReopen();
    // After a cancelled setup left no document: the open panel, then the chosen document (its
    // failure's alert, then the panel again); a cancelled panel quits.
    void offerDocumentAfterCancelledSetup();
    void openChosenAfterCancelledSetup(const QUrl& url);

    ORVApplicationEnvironment m_environment;
    ORVApplicationTimers* m_applicationTimers = nullptr;
    ORVDocumentController* m_documentController = nullptr;
    ORVPreferencesWindowController* m_preferencesWindowController = nullptr;
    ORVAboutBoxWindowController* m_aboutBoxWindowController = nullptr;
    QStringList m_launchFailures;
    std::function<void()> m_quitHandler;
    HelpAnchorOpener m_helpAnchorOpener;
    QString m_helpCacheFolder;
    URLOpener m_urlOpener;
    std::function<void()> m_catalogueRefresher;
    AssistantRunner m_assistantRunner;
    bool m_importAlertShowing = false;
    bool m_terminating = false;
    bool m_requestsAtLaunch = true;
    std::shared_ptr<ORVFReachability> m_reachability;
    std::shared_ptr<ORVProductUpdateController> m_productUpdateController;
    std::shared_ptr<ORVUserNotificationCenter> m_userNotificationCenter;
};
