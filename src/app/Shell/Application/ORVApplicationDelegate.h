#pragma once
// The application's delegate: the launch steps, the folders every document needs, the clean-up of
// working folders that instances no longer running left behind, and quitting through every
// document's close check.
#include "Shell/Public/ORVApplicationEnvironment.h"

#include "MacOSSupport/Actions/ORVMResponder.h"
#include "platform/Error.h"

#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>

class ORVAboutBoxWindowController;
class ORVApplicationTimers;
class ORVDocumentController;
class ORVSAuthenticationController;
class ORVFReachability;
class ORVPreferencesWindowController;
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
    void applicationDidBecomeActive();
    void applicationDidResignActive();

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
    // Shows the anchor's page of the bundled help in the desktop's browser (tests count instead).
    using HelpAnchorOpener = std::function<void(const QString& anchor)>;
    void setHelpAnchorOpener(HelpAnchorOpener opener) { m_helpAnchorOpener = std::move(opener); }
    // The default: the page ":/help/<anchor>.html" copied to the cache folder and opened in the
    // browser; a missing page is logged.
    static void openBundledHelpAnchor(const QString& anchor);

    // Closes every document through its close check; quits when all closed, runs on after a cancel.
    void terminate();
    // The desktop's log-out request: the same as Quit.
    void sessionWillEnd() { terminate(); }
    // What quitting does (the application's quit; tests count instead). Closing the last document
    // window quits too.
    void setQuitHandler(std::function<void()> handler) { m_quitHandler = std::move(handler); }
    void quit();

private:
    // Opens the URLs; failures are kept and their alerts shown one after another, then an
    // untitled document opens when none opened.
    void openAtLaunch(const QList<QUrl>& urls);
    // The commands only windows answer, off with their titles when they reach the delegate.
    void addApplicationLevelValidations();
    void presentLaunchFailures(QList<std::pair<QUrl, orv::Error>> failures);
    // The stored path as a document URL: empty when it names nothing that exists (a stale entry).
    static QUrl resolveReopenPath(const QString& path);

    ORVApplicationEnvironment m_environment;
    ORVApplicationTimers* m_applicationTimers = nullptr;
    ORVDocumentController* m_documentController = nullptr;
    ORVPreferencesWindowController* m_preferencesWindowController = nullptr;
    ORVAboutBoxWindowController* m_aboutBoxWindowController = nullptr;
    QStringList m_launchFailures;
    std::function<void()> m_quitHandler;
    HelpAnchorOpener m_helpAnchorOpener;
    bool m_importAlertShowing = false;
    bool m_terminating = false;
    std::shared_ptr<ORVFReachability> m_reachability;
};
