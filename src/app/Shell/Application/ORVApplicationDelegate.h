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

class ORVDocumentController;
class ORVFReachability;
class ORVPreferencesWindowController;
class QMenuBar;

inline const QString ORVDevelopmentDefaultsKey = QStringLiteral("Development");
// The name of the lock file a running instance holds in its own working folder.
inline const QString ORVInstanceLockFileName = QStringLiteral(".instance-lock");
// The paths of the documents open at the last quit (or of the document closed last), written at
// every quit and read at the next launch that names no file.
inline const QString ORVDocumentsOpenAtTerminationDefaultsKey = QStringLiteral("ORVDocumentsOpenAtTermination");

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
    // Opens the files given, else reopens the documents of the last session, else an untitled
    // document. A document that fails gets its alert on its own: only once every alert is
    // answered and nothing opened does the untitled document open.
    void applicationDidFinishLaunching(const QStringList& files);
    // What failed to open at launch: one line per document, its alert's message and reason.
    QStringList launchFailures() const { return m_launchFailures; }
    // The paths of the documents to reopen at the next launch: the open ones with a file, else
    // the one closed last. Stored at every quit.
    QStringList documentsToReopen() const;
    // Closes every document through its close check; quits when all closed, runs on after a cancel.
    void terminate();
    // What quitting does (the application's quit; tests count instead). Closing the last document
    // window quits too.
    void setQuitHandler(std::function<void()> handler) { m_quitHandler = std::move(handler); }
    void quit();

private:
    // Opens the URLs; failures are kept and their alerts shown one after another, then an
    // untitled document opens when none opened.
    void openAtLaunch(const QList<QUrl>& urls);
    void presentLaunchFailures(QList<std::pair<QUrl, orv::Error>> failures);

    ORVApplicationEnvironment m_environment;
    ORVDocumentController* m_documentController = nullptr;
    ORVPreferencesWindowController* m_preferencesWindowController = nullptr;
    QStringList m_launchFailures;
    std::function<void()> m_quitHandler;
    bool m_terminating = false;
    std::shared_ptr<ORVFReachability> m_reachability;
};
