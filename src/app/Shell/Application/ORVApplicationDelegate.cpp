/*
 * Ties the program's life cycle to its documents: launch, activation, later starts, quitting, help
 * links, assistants and the check for a newer version. The constructor must run first, since it
 * makes the document controller and registers the menu commands; applicationWillFinishLaunching
 * then prepares settings and working folders, and applicationDidFinishLaunching opens files. Files
 * and links from the command line and from later starts end in the document controller or the
 * help. The list of documents to reopen lives in the user defaults and is rewritten as documents
 * come and go, except while m_terminating is set. Answers to alerts, panels and network checks
 * arrive later, so their handlers hold a QPointer and do nothing once the delegate is gone.
 */
#include "Shell/Application/ORVApplicationDelegate.h"

#include "Shell/Application/ORVApplicationTimers.h"
#include "Shell/Application/ORVInstanceChannel.h"
#include "Shell/Application/ORVProductUpdateController.h"
#include "Shell/Application/ORVUserNotificationCenter.h"
#include "Shell/Controllers/ORVAboutBoxWindowController.h"
#include "Shell/Controllers/ORVDocumentPanels.h"
#include "Shell/Controllers/ORVDocumentWindowController.h"
#include "Shell/Controllers/ORVFeedbackWindowController.h"
#include "Shell/Controllers/ORVPreferencesWindowController.h"
#include "Shell/Document/ORVDocument.h"
#include "Shell/Document/ORVDocumentController.h"
#include "Shell/Document/ORVDocumentErrors.h"
#include "Shell/Document/ORVDocumentTypes.h"
#include "Shell/Document/ORVDocumentWindowState.h"
#include "Shell/ORVShellActions.h"
#include "Shell/Public/ORVApplicationDefaults.h"
#include "Shell/Public/ORVApplicationLogCategory.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"
#include "Shell/Public/ORVHelp.h"
#include "Shell/Public/ORVMainThread.h"

#include "BankServices/Status/ORVCStatusMonitor.h"
#include "Finance/Authentication/ORVSAuthenticationController.h"
#include "Finance/Catalogue/ORVSBankServicesController.h"
#include "Finance/Sync/ORVSSyncOperation.h"
#include "Foundation/FileManager/ORVFFileTypes.h"
#include "Foundation/Network/ORVFReachability.h"
#include "Foundation/Threading/ORVFOperationQueue.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "MacOSSupport/Support/ORVMSystemBeep.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QWindow>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Set by the constructor and cleared by the destructor, so sharedAppDelegate() returns null before
// the first delegate is made and after it is gone.
ORVApplicationDelegate* ORVApplicationDelegateShared = nullptr;
// The tag of the "Last Sync" line below the sync command.
constexpr int ORVApplicationDelegateLastSyncTag = 100;
// Minus one means that no lock is held. The descriptor belongs to the process rather than to a
// delegate: the destructor leaves it open, so the working folder still counts as in use after the
// delegate has gone.
int ORVApplicationDelegateLockDescriptor = -1;

// QIF, CSV and OFX files are imported; the kinds come from the one table of file types.
bool ORVApplicationDelegateIsImportFile(const QString& path)
{
    // A file whose type cannot be told gives no value here and so is no import file; openFile then
    // hands it to the document controller like a document.
    const std::optional<QString> type = orvDocumentTypeForContentsOfURL(QUrl::fromLocalFile(path));
    return type && orvDocumentTypeIsKind(*type, ORVDocumentFileKind::ImportFile);
}

// With create off, a missing folder returns false and leaves the error untouched.
// removeContentsOfWorkingDirectory relies on this: an empty result with a null error is simply a
// folder that is not there yet, and nothing is logged.
bool ORVApplicationDelegateFindFolder(const QString& path, bool create, orv::Error* error)
{
    if (QFileInfo(path).isDir())
        return true;
    if (!create)
        return false;
    if (QDir().mkpath(path))
        return true;
    return orv::setError(error,
                         orv::Error::make(orv::NSCocoaErrorDomain, 513, QStringLiteral("The folder “%1” could not be made.").arg(path)));
}

} // namespace

ORVApplicationDelegate::ORVApplicationDelegate(ORVApplicationEnvironment environment, QObject* parent)
    : QObject(parent), m_environment(std::move(environment))
{
    ORVApplicationDelegateShared = this;
    ORVMActionRouter::setApplicationDelegate(this);
    // The clock function captures a copy of the member, not of the constructor's parameter, which
    // the initializer list has already moved from.
    m_applicationTimers = new ORVApplicationTimers([environment = m_environment] { return environment.now(); }, this);
    m_documentController = new ORVDocumentController(m_environment, this);
    // Without a GUI application there is no focus to follow. The list of focused windows then
    // stays empty, and activateFrontmostDocumentWindow falls back to the first document's window.
    if (qGuiApp)
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &ORVApplicationDelegate::noteFocusWindow);
    addAction(ORVShellActions::newDocument, [this](QObject*) {
        orv::Error error;
        if (!m_documentController->openUntitledDocumentAndDisplay(true, &error))
            qCWarning(orvApplicationLog, "No new document could be made: %s", qPrintable(error.localizedDescription()));
    });
    // The new-document-from commands are on while the setup assistant is there.
    // An upgrade needs a migrator that reads some older type.
    const auto newFrom = [this](const QString& action, quint64 origin, std::function<bool()> available = {}) {
        // The validation asks both conditions anew each time it runs, so a command can go on or
        // off while the program runs. An action given without a condition of its own has an empty
        // function in available, which counts as true and must not be called.
        addAction(
            action, [this, origin](QObject*) { m_documentController->newDocumentFromSourceOrigin(origin); },
            [available](const ORVMValidationItem&) { return ORVDocumentController::hasSetupAssistant() && (!available || available()); });
    };
    newFrom(ORVShellActions::newDocumentFromQIF, ORVDocumentSourceOrigin::importFile);
    newFrom(ORVShellActions::newDocumentFromQuicken, ORVDocumentSourceOrigin::otherProgram);
    newFrom(ORVShellActions::newDocumentFromCloudSync, ORVDocumentSourceOrigin::cloudSync);
    // A missing migrator and one that lists no types both turn this command off, in addition to
    // the check for the setup assistant that newFrom adds.
    newFrom(ORVShellActions::newDocumentFromPreviousVersion, ORVDocumentSourceOrigin::previousVersion, [this] {
        const auto& migrator = m_documentController->environment().documentMigrationProvider();
        return migrator && !migrator->migratableTypes().isEmpty();
    });
    addAction(ORVShellActions::openDocument, [this](QObject* sender) {
        // The panel belongs to the window the command came from. When the sender is no widget,
        // such as a plain action, the active window is taken instead, and that may be null.
        auto* widget = qobject_cast<QWidget*>(sender);
        m_documentController->openDocument(widget ? widget->window() : QApplication::activeWindow());
    });
    addAction(ORVShellActions::openPreferences, [this](QObject*) { preferencesWindowController()->showWindow(); });
    addAction(ORVShellActions::showAboutWindow, [this](QObject*) { aboutBoxWindowController()->showWindow(); });
    addAction(ORVShellActions::showFeedback, [](QObject*) {
        ORVFeedbackWindowController& feedback = ORVFeedbackWindowController::sharedFeedbackWindowController();
        feedback.setWindowStyle(0);
        feedback.showWindow();
    });
    addAction(ORVShellActions::terminate, [this](QObject*) { terminate(); });
    addAction(ORVShellActions::checkForVersionUpdate, [this](QObject*) { checkForVersionUpdate(); });
    addAction(
        ORVShellActions::showSyncDocuments, [this](QObject*) { showSyncDocuments(); },
        [](const ORVMValidationItem&) { return orvHasAssistantResourceNamed(QStringLiteral("sync-documents-assistant")); });
    addAction(
        ORVShellActions::showIdentityAuthenticationAssistant, [this](QObject*) { showIdentityAuthenticationAssistant(); },
        [](const ORVMValidationItem&) { return orvHasAssistantResourceNamed(QStringLiteral("orv-identity-details")); });
    addApplicationLevelValidations();
    // Passing null installs the default controller, so productUpdateController() can dereference
    // the pointer without a check from here on.
    setProductUpdateController(nullptr);
    // This handler serves a last document closed by hand. While terminate() is closing documents
    // it must stay out: that path has already stored its list and calls quit() itself once all of
    // them are closed. With no document left, documentsToReopen() falls back to the last closed
    // one, which is how a single closed document gets onto the list.
    connect(m_documentController, &ORVDocumentController::lastDocumentClosed, this, [this] {
        if (m_terminating)
            return;
        // Quitting by closing the last document reopens that document next time.
        m_environment.userDefaults().setObject(QVariant(documentsToReopen()), ORVDocumentsOpenAtTerminationDefaultsKey);
        quit();
    });
    connect(m_documentController, &ORVDocumentController::setupCancelledLeavingNoDocument, this,
            &ORVApplicationDelegate::offerDocumentAfterCancelledSetup);
    // The list of documents to reopen follows the documents as they open, get a file and close,
    // so that the launch after a crash reopens them too.
    connect(m_documentController, &ORVDocumentController::documentAdded, this, [this](ORVDocument* document) {
        storeDocumentsToReopen();
        // A new document has no file and so is left off the list stored above; its first save
        // changes the file URL, and that brings it in. Moving it to another place updates the
        // stored path the same way.
        connect(document, &ORVDocument::fileURLChanged, this, &ORVApplicationDelegate::storeDocumentsToReopen);
    });
    connect(m_documentController, &ORVDocumentController::documentRemoved, this, &ORVApplicationDelegate::storeDocumentsToReopen);
}

void ORVApplicationDelegate::storeDocumentsToReopen()
{
    // Quitting stored the list of its start; the documents it then closes stay on it.
    if (!m_terminating)
        m_environment.userDefaults().setObject(QVariant(documentsToReopen()), ORVDocumentsOpenAtTerminationDefaultsKey);
}

// This can run more than once in a row: a chosen file that fails to open leads back here after its
// alert, until a document opens or the panel is cancelled.
void ORVApplicationDelegate::offerDocumentAfterCancelledSetup()
{
    // Cancelling the new document's setup leaves the program running: the open panel offers a
    // document to work in, and cancelling that too quits.
    if (m_terminating)
        return;
    const QPointer<ORVApplicationDelegate> self(this);
    ORVDocumentPanels::beginOpenPanel(m_environment, nullptr, tr("Open a Tallora document, or cancel to quit Tallora."),
                                      [self](const QUrl& url) {
                                          if (self)
                                              self->openChosenAfterCancelledSetup(url);
                                      });
}

void ORVApplicationDelegate::openChosenAfterCancelledSetup(const QUrl& url)
{
    // The panel does not stop later starts from handing over files, so the state is looked at
    // again when the answer comes. With a document open, both a choice and a cancel are dropped;
    // otherwise cancelling would quit under the user's new document.
    if (!m_documentController->documents().isEmpty())
        return; // a document came meanwhile (a file handed over by a later start)
    // An empty URL is the panel's cancel. The list is stored before quitting and holds the last
    // closed document, or nothing if there was none.
    if (url.isEmpty()) {
        storeDocumentsToReopen();
        quit();
        return;
    }
    orv::Error error;
    if (m_documentController->openDocumentWithoutAlerts(url, true, &error))
        return;
    const QPointer<ORVApplicationDelegate> self(this);
    m_documentController->presentOpeningError(url, error, [self] {
        if (self)
            self->offerDocumentAfterCancelledSetup();
    });
}

ORVApplicationDelegate::~ORVApplicationDelegate()
{
    // A delegate made later takes over the shared pointer, and destroying the older one must not
    // clear it or the action router's reference to the newer.
    if (ORVApplicationDelegateShared == this) {
        ORVApplicationDelegateShared = nullptr;
        ORVMActionRouter::setApplicationDelegate(nullptr);
    }
    // The preferences (which change the documents' autosave delay) and documents go before the
    // delegate's own tables.
    delete m_preferencesWindowController;
    // Deleted by hand although the delegate is its parent: QObject's own destructor would delete
    // children only after the members of this class, the environment and the list of focused
    // windows among them, were already destroyed.
    delete m_documentController;
}

// These commands have empty handlers and validations that return false, so at this level they are
// switched off. The validations still matter for the titles they set on the menu items.
void ORVApplicationDelegate::addApplicationLevelValidations()
{
    // The title comes as a function, not as a finished string, so that it is worked out at each
    // validation and follows the setting it describes, as with the development and release URLs.
    // An item without an action gets no title but is still switched off.
    const auto offWithTitle = [](std::function<QString()> title) {
        return [title](const ORVMValidationItem& item) {
            if (item.item)
                item.item->setText(title());
            return false;
        };
    };
    const auto nothing = [](QObject*) {};
    addAction(ORVShellActions::urlDefaults, nothing,
              offWithTitle([] { return orvUsingDevelopmentURLs() ? tr("Using Development URLs") : tr("Using Release URLs"); }));
    addAction(ORVShellActions::findInSelection, nothing, offWithTitle([] { return tr("Find in Selection"); }));
    addAction(ORVShellActions::exportData, nothing, offWithTitle([] { return tr("Export Selection..."); }));
    addAction(ORVShellActions::editSyncSettings, nothing, [](const ORVMValidationItem& item) {
        if (!item.item)
            return false;
        item.item->setText(tr("Sync Setup..."));
        // The "Last Sync" line below it (tag 100) says nothing without a document.
        for (QObject* owner : item.item->associatedObjects())
            if (auto* menu = qobject_cast<QMenu*>(owner))
                for (QAction* line : menu->actions())
                    if (line != item.item && line->property("tag").toInt() == ORVApplicationDelegateLastSyncTag) {
                        // actions() returned its list by value, so taking a line out does not
                        // disturb the loop. The action itself is deleted later, from the event
                        // loop, because this code runs as part of validating that same menu.
                        menu->removeAction(line);
                        line->deleteLater();
                    }
        return false;
    });
}

ORVAboutBoxWindowController* ORVApplicationDelegate::aboutBoxWindowController()
{
    if (!m_aboutBoxWindowController)
        m_aboutBoxWindowController = new ORVAboutBoxWindowController(ORVBuildInformation::current(), this);
    return m_aboutBoxWindowController;
}

ORVApplicationDelegate* ORVApplicationDelegate::sharedAppDelegate()
{
    return ORVApplicationDelegateShared;
}

std::shared_ptr<ORVSAuthenticationController> ORVApplicationDelegate::makeNewAuthenticationController(const orv::UserDefaults& defaults)
{
    return ORVSAuthenticationController::create(orvAuthServicesURLEndpoint(defaults));
}

std::shared_ptr<ORVSAuthenticationController> ORVApplicationDelegate::makeNewAuthenticationController()
{
    return makeNewAuthenticationController(orv::UserDefaults::standard());
}

// Made on first use and kept, so every caller gets the same window. It works on the document
// controller it is given here, which is why the destructor deletes the preferences first.
ORVPreferencesWindowController* ORVApplicationDelegate::preferencesWindowController()
{
    if (!m_preferencesWindowController)
        m_preferencesWindowController = new ORVPreferencesWindowController(m_environment, m_documentController);
    return m_preferencesWindowController;
}

QUrl ORVApplicationDelegate::findApplicationSupportDirectoryCreateIfNeeded(bool create, orv::Error* error)
{
    // The application's own folder in the user's data folder ("~/.local/share/Tallora"); the
    // application data location would add the organisation's name too ("Tallora/Tallora").
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // With a data folder of /home/u/.local/share and the application name Tallora this gives
    // /home/u/.local/share/Tallora. If the system names no data folder the path stays empty and an
    // empty URL is returned without an error, so callers must test the URL and not just the error.
    const QString path = data.isEmpty() ? QString() : QDir(data).filePath(QCoreApplication::applicationName());
    if (path.isEmpty() || !ORVApplicationDelegateFindFolder(path, create, error))
        return {};
    return QUrl::fromLocalFile(path);
}

QUrl ORVApplicationDelegate::findWorkingDocumentsDirectoryCreateIfNeeded(bool create, orv::Error* error)
{
    const QUrl support = findApplicationSupportDirectoryCreateIfNeeded(create, error);
    if (support.isEmpty())
        return {};
    const QString path = QDir(support.toLocalFile()).filePath(QStringLiteral("Documents"));
    if (!ORVApplicationDelegateFindFolder(path, create, error))
        return {};
    return QUrl::fromLocalFile(path);
}

// Names the folder after the process, such as Documents/4242 for process 4242. The create flag
// covers only the folders above it: this last one is not made here but in acquireInstanceLock, and
// removeContentsOfWorkingDirectory reads the number back from the name.
QUrl ORVApplicationDelegate::instanceWorkingDirectory(bool create, orv::Error* error)
{
    const QUrl documents = findWorkingDocumentsDirectoryCreateIfNeeded(create, error);
    if (documents.isEmpty())
        return {};
    return QUrl::fromLocalFile(QDir(documents.toLocalFile()).filePath(QString::number(::getpid())));
}

// Marks this process's working folder as in use through an exclusive lock on a file inside it.
// Calling it again is fine: a lock that still counts is kept, and one whose file has gone is given
// up and taken anew. On failure the error is set and no descriptor is stored.
bool ORVApplicationDelegate::acquireInstanceLock(orv::Error* error)
{
    const QUrl folder = instanceWorkingDirectory(true, error);
    if (folder.isEmpty() || !QDir().mkpath(folder.toLocalFile()))
        return orv::setError(error, orv::Error(orv::NSCocoaErrorDomain, 513));
    const QByteArray path = QFile::encodeName(QDir(folder.toLocalFile()).filePath(ORVInstanceLockFileName));
    if (ORVApplicationDelegateLockDescriptor >= 0) {
        // The lock counts only while its file is still in the working folder: when the folder was
        // removed while the program ran, other instances would take this one for gone.
        struct stat held {};
        struct stat onDisk {};
        // Device and inode together identify the file. If the folder was deleted and made again,
        // the path leads to a different inode, while the old descriptor still locks a file that no
        // other instance can find by name.
        if (::fstat(ORVApplicationDelegateLockDescriptor, &held) == 0 && ::stat(path.constData(), &onDisk) == 0
            && held.st_dev == onDisk.st_dev && held.st_ino == onDisk.st_ino)
            return true;
        ::close(ORVApplicationDelegateLockDescriptor);
        // Reset before the new attempt: if that fails, a later call must not take the closed
        // number, which the system may have given to some other file by then, for a lock.
        ORVApplicationDelegateLockDescriptor = -1;
    }
    // O_CLOEXEC keeps the descriptor out of programs started from here. A lock from flock belongs
    // to the open file, so a child that inherited it would keep the folder marked as in use after
    // this process had ended.
    const int descriptor = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0 || ::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        // Saved at once, because the close() below may change errno. The flock call does not wait,
        // so a lock held elsewhere ends up here as an error instead of stopping the launch.
        const int code = errno;
        if (descriptor >= 0)
            ::close(descriptor);
        return orv::setError(error, orv::Error::make(QStringLiteral("NSPOSIXErrorDomain"), code, QString::fromLocal8Bit(strerror(code))));
    }
    // Kept open for the life of the process: the kernel lets go of the lock when it ends.
    ORVApplicationDelegateLockDescriptor = descriptor;
    return true;
}

// Tests the lock by asking for a shared one without waiting. A living owner holds it exclusively,
// so the request is refused with EWOULDBLOCK; if it is granted, the owner is gone and closing the
// descriptor gives the lock back. A folder without a lock file, or with a symbolic link in its
// place, counts as not in use.
bool ORVApplicationDelegate::workingFolderIsInUse(const QString& path)
{
    const QByteArray lockPath = QFile::encodeName(QDir(path).filePath(ORVInstanceLockFileName));
    const int descriptor = ::open(lockPath.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0)
        return false;
    const bool held = ::flock(descriptor, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(descriptor);
    return held;
}

// Clears away what ended instances left in the Documents folder. It asks for the folder without
// creating it, so a first run has nothing to do and returns quietly.
void ORVApplicationDelegate::removeContentsOfWorkingDirectory()
{
    orv::Error error;
    const QUrl documents = findWorkingDocumentsDirectoryCreateIfNeeded(false, &error);
    if (documents.isEmpty()) {
        if (!error.isNull())
            qCWarning(orvApplicationLog, "removeContentsOfWorkingDirectory failed with error: %s",
                      qPrintable(error.localizedDescription()));
        return;
    }
    const QDir folder(documents.toLocalFile());
    const qint64 ownProcess = ::getpid();
    for (const QFileInfo& entry : folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        // The integer value of the name's leading digits, as the name of a process's folder.
        const QString name = entry.fileName();
        // The name 4242 gives 4242, and 4242-old gives 4242 as well. A name such as notes has no
        // leading digits and gives 0, as does a number too large for 64 bits; entries with 0 are
        // left alone, since they cannot be tied to a process.
        qsizetype digits = 0;
        while (digits < name.size() && name.at(digits).isDigit())
            ++digits;
        const qint64 process = name.left(digits).toLongLong();
        if (process == 0 || process == ownProcess)
            continue;
        // A process number alone does not show whether its owner still runs, since numbers are
        // used again; the lock does. Only real folders are asked, as only they can hold a lock
        // file.
        if (entry.isDir() && !entry.isSymLink() && workingFolderIsInUse(entry.filePath()))
            continue;
        // isDir() is also true for a link to a folder, hence the second test. A link is removed as
        // a file, which takes away the link itself and leaves what it points to untouched.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

// Takes the Debug menu off the bar unless the development setting is on. The setting is read from
// the standard user defaults, not from the environment's.
void ORVApplicationDelegate::configureMainMenu(QMenuBar* mainMenu)
{
    if (!mainMenu || orv::UserDefaults::standard().boolForKey(ORVDevelopmentDefaultsKey))
        return;
    for (QAction* action : mainMenu->actions()) {
        // The mnemonic mark is stripped before comparing, so that a title of &Debug matches too.
        // Actions without a submenu are skipped whatever their text.
        if (action->menu() && action->text().remove(QLatin1Char('&')) == QStringLiteral("Debug"))
            mainMenu->removeAction(action);
    }
}

// The order of these steps matters: defaults are registered before anything reads them, the
// catalogue path is set before a catalogue is asked for, and the status monitor gets its feed
// address last, from the registered settings. Failing to make the support folder or to take the
// lock does not stop the launch.
void ORVApplicationDelegate::applicationWillFinishLaunching()
{
    // The shared status monitor first; it gets its channel and feed once the settings are there.
    const std::shared_ptr<ORVCStatusMonitor> monitor = ORVCStatusMonitor::defaultStatusMonitor();
    // The settings' fallbacks come first: catalogue and documents read them.
    orv::UserDefaults& defaults = m_environment.userDefaults();
    defaults.registerDefaults({{ORVDevelopmentDefaultsKey, false}});
    const QUrl support = findApplicationSupportDirectoryCreateIfNeeded(true, nullptr);
    orvRegisterApplicationDefaults(defaults, false, support.isEmpty() ? QString() : support.toLocalFile());
    // Before anyone asks for the institution catalogue: the copy an empty catalogue folder starts with.
    ORVSBankServicesController::setCatalogResourcePath(ORVApplicationCatalogueResourcePath);
    orv::Error error;
    // The three outcomes are kept apart here: a failed lock is logged and the launch goes on,
    // while only a held lock leads to the sync cache being placed in this instance's folder.
    // Without the lock another instance could remove that folder while it is being used.
    if (!acquireInstanceLock(&error))
        qCWarning(orvApplicationLog, "The working folder of this instance could not be locked: %s",
                  qPrintable(error.localizedDescription()));
    else if (const QUrl folder = instanceWorkingDirectory(false); !folder.isEmpty())
        // Cloud syncs keep their temporary copies of a document's sync records here: a copy left
        // by a crash goes with the removal of dead instances' folders.
        ORVSSyncOperation::setTemporaryCacheRoot(folder.toLocalFile());
    removeContentsOfWorkingDirectory();
    if (monitor)
        configureStatusMonitor(*monitor);
}

void ORVApplicationDelegate::configureStatusMonitor(ORVCStatusMonitor& monitor) const
{
    monitor.setChannelSource(1);
    // With requests at launch switched off the monitor gets an empty URL in place of the feed's
    // address.
    monitor.setStatusFeedURL(m_requestsAtLaunch ? orvStatusBoardURLEndpoint(m_environment.userDefaults()) : QUrl());
}

void ORVApplicationDelegate::applicationWillBecomeActive()
{
    if (!m_requestsAtLaunch)
        return;
    // A refresher that has been set replaces the shared catalogue controller altogether; the
    // controller is not even asked for in that case.
    if (m_catalogueRefresher)
        m_catalogueRefresher();
    else if (const auto controller = ORVSBankServicesController::sharedBankServicesController())
        controller->refreshCatalogIfNeeded({});
}

void ORVApplicationDelegate::applicationDidBecomeActive()
{
    // The first activation creates the watcher, and reachability() starts it at once. The call
    // here is for later activations, when the watcher exists but was stopped as the program went
    // to the background.
    if (const std::shared_ptr<ORVFReachability> watcher = reachability())
        watcher->startNotifier();
    m_applicationTimers->applicationDidBecomeActive();
}

void ORVApplicationDelegate::applicationDidResignActive()
{
    // Uses the member and not reachability(), which would create and start a watcher just to stop
    // it.
    if (m_reachability)
        m_reachability->stopNotifier();
    m_applicationTimers->applicationDidResignActive();
}

// Sorts the arguments into links, import files, older documents and the rest, then opens them in
// that order of need: first the documents or last session, then imports, which want an open
// document, then older documents. Links are handled during sorting. A call of
// applicationShouldOpenUntitledFile() is no mere question: it starts the last session's documents
// itself and returns true only when an untitled one is wanted.
void ORVApplicationDelegate::applicationDidFinishLaunching(const QStringList& arguments)
{
    m_launchFailures.clear();
    QList<QUrl> documents;
    QStringList imports;
    QList<QUrl> olderDocuments;
    for (const QString& argument : ORVInstanceChannel::absoluteArguments(arguments, QDir::currentPath())) {
        const QUrl link(argument);
        // What neither begins with a slash nor is a file URL is treated as a link. The slash has
        // to be tested separately, because a bare path such as /home/u/a.csv has no scheme and
        // isLocalFile() is false for it.
        if (!argument.startsWith(QLatin1Char('/')) && !link.isLocalFile()) {
            handleURL(link);
            continue;
        }
        const QString path = link.isLocalFile() ? link.toLocalFile() : argument;
        const std::optional<QString> type = orvDocumentTypeForContentsOfURL(QUrl::fromLocalFile(path));
        if (type && orvDocumentTypeIsKind(*type, ORVDocumentFileKind::ImportFile))
            imports << path;
        else if (type && orvDocumentTypeIsKind(*type, ORVDocumentFileKind::OlderDocument))
            olderDocuments.append(QUrl::fromLocalFile(path));
        else
            documents.append(QUrl::fromLocalFile(path));
    }
    // Import files go into the document that opens (the one named, or the last session's, or an
    // untitled one), so they never meet a program without a window.
    // An older document alone brings its own new document: no untitled one opens beside it.
    if (!documents.isEmpty())
        openAtLaunch(documents);
    else if ((olderDocuments.isEmpty() || !imports.isEmpty()) && applicationShouldOpenUntitledFile())
        openAtLaunch({});
    // Runs after the documents have been opened, because openFile looks for an open document: with
    // one there the file goes into its import, without one the user is asked about a new document.
    for (const QString& path : imports)
        openFile(path);
    // An older document becomes a new document set up from it (or beeps).
    for (const QUrl& url : olderDocuments)
        m_documentController->openFileByType(url);
    // One that could not be set up (it beeped or told why) leaves the program with a window all the same.
    if (!olderDocuments.isEmpty() && m_documentController->documents().isEmpty() && applicationShouldOpenUntitledFile())
        openAtLaunch({});
    // The check at launch tells of a newer version in a notification only.
    if (m_requestsAtLaunch && orvAlwaysCheckForVersionUpdates(m_environment.userDefaults()))
        checkForVersionUpdateDeliverAsUserNotification(true);
}

void ORVApplicationDelegate::listenForLaterStarts(ORVInstanceChannel* channel)
{
    // openFilesAndLinks does not make paths absolute. They have to arrive that way over the
    // channel, since a relative path would be taken for a link.
    connect(channel, &ORVInstanceChannel::argumentsReceived, this, &ORVApplicationDelegate::openFilesAndLinks);
}

void ORVApplicationDelegate::noteFocusWindow(QWindow* window)
{
    // Only the widgets are noted here (this runs while windows and documents come and go, the
    // delegate's own end included); which of them is a document window is asked when activating.
    if (!window)
        return;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() != window)
            continue;
        // Removing the widget before putting it in front keeps it in the list once, with the most
        // recently focused first. The list is cut at 16, so a seventeenth window pushes out the
        // one focused longest ago; entries of destroyed widgets turn null and leave the same way.
        m_focusedWindows.removeAll(widget);
        m_focusedWindows.prepend(widget);
        while (m_focusedWindows.size() > 16)
            m_focusedWindows.removeLast();
        return;
    }
}

// Returns false only when no document has a window, which tells openFilesAndLinks to reopen
// documents as at launch.
bool ORVApplicationDelegate::activateFrontmostDocumentWindow()
{
    QList<QWidget*> documentWindows;
    for (ORVDocument* document : m_documentController->documents())
        for (ORVDocumentWindowController* controller : document->windowControllers())
            documentWindows.append(controller->window());
    if (documentWindows.isEmpty())
        return false;
    QWidget* front = documentWindows.first();
    for (const QPointer<QWidget>& focused : std::as_const(m_focusedWindows)) {
        // The list also holds windows that belong to no document, and null entries. If the focus
        // went to document A, then B, then the About box, the list reads About, B, A, and B is
        // brought forward.
        if (focused && documentWindows.contains(focused.data())) {
            front = focused;
            break;
        }
    }
    // A minimised window is restored; raise and activation ask the window manager to bring it up.
    if (front->isMinimized())
        front->setWindowState((front->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    front->show();
    front->raise();
    front->activateWindow();
    return true;
}

void ORVApplicationDelegate::openFilesAndLinks(const QStringList& arguments)
{
    if (arguments.isEmpty()) {
        // The activate message of a start without files: the running copy's frontmost window
        // comes forward, or the program reopens as at launch when it has none.
        if (!activateFrontmostDocumentWindow() && applicationShouldOpenUntitledFile())
            openAtLaunch({});
        return;
    }
    for (const QString& argument : arguments) {
        const QUrl link(argument);
        // A plain path is passed on as it stands and not as the parsed link: a # or % in a file
        // name would have a meaning in a URL, while fromLocalFile in openFile keeps it as part of
        // the name.
        if (argument.startsWith(QLatin1Char('/')))
            openFile(argument);
        else if (link.isLocalFile())
            openFile(link.toLocalFile());
        else
            handleURL(link);
    }
}

void ORVApplicationDelegate::openFile(const QString& path)
{
    const QUrl url = QUrl::fromLocalFile(path);
    // Everything but import files goes straight to the document controller, which decides by type.
    // Only an import file needs a document to go into.
    if (!ORVApplicationDelegateIsImportFile(path)) {
        m_documentController->openFileByType(url);
        return;
    }
    const QList<ORVDocument*> open = m_documentController->documents();
    if (!open.isEmpty()) {
        // The front document's window takes it into its import.
        if (!open.first()->windowControllers().isEmpty()) {
            ORVDocumentWindowController* window = open.first()->windowControllers().first();
            window->showWindow();
            window->importFileAtURL(url);
        }
        return;
    }
    // At most one of these alerts is up at a time. If three import files arrive with no document
    // open, the first one asks and, while its alert waits for an answer, the other two only beep
    // and are not queued.
    if (m_importAlertShowing) {
        ORVMBeep();
        return;
    }
    ORVMAlert alert = ORVMAlert::make(tr("There are no open documents"));
    alert.style = ORVMAlert::Style::Informational;
    alert.informativeText = tr("Would you like to import this data into a new document?");
    alert.buttons = {tr("Import Into New Document"), tr("Cancel")};
    m_importAlertShowing = true;
    const QPointer<ORVApplicationDelegate> self(this);
    m_environment.sheetPresenter().presentAlert(nullptr, alert, [self, url](int answer) {
        if (!self)
            return;
        // Cleared for either answer and before the file is opened, so that the next import file
        // can ask again. Cancelling leaves everything as it was.
        self->m_importAlertShowing = false;
        if (answer == NSAlertFirstButtonReturn)
            self->m_documentController->openFileByType(url);
    });
}

// Takes the last part of a link's path as the page: a path of /help/accounts gives accounts. The
// scheme must be the program's own, in any letter case, and every part must be a valid anchor
// name, or the result is empty. The path is decoded before it is split, so an encoded slash
// separates parts as well and cannot hide inside a name.
QString ORVApplicationDelegate::helpAnchorForURL(const QUrl& url)
{
    if (!url.isValid() || url.scheme().compare(ORVApplicationURLScheme, Qt::CaseInsensitive) != 0)
        return {};
    const QStringList pieces = url.path(QUrl::FullyDecoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return {};
    for (const QString& piece : pieces) {
        if (!orvIsHelpAnchorName(piece))
            return {};
    }
    return pieces.last();
}

void ORVApplicationDelegate::handleURL(const QUrl& url)
{
    const QString anchor = helpAnchorForURL(url);
    if (anchor.isEmpty()) {
        qCWarning(orvApplicationLog, "A link handed to the program was ignored: %s", qPrintable(url.toDisplayString()));
        return;
    }
    openHelpAnchor(anchor);
}

void ORVApplicationDelegate::openHelpAnchor(const QString& anchor)
{
    // Tested here again because this method can be called with an anchor that did not come through
    // helpAnchorForURL. An opener that has been set therefore gets valid names only.
    if (!orvIsHelpAnchorName(anchor)) {
        qCWarning(orvApplicationLog, "No help page is opened for \"%s\": it is no plain anchor name", qPrintable(anchor));
        return;
    }
    if (m_helpAnchorOpener)
        m_helpAnchorOpener(anchor);
    else
        (void)openBundledHelpAnchor(anchor);
}

bool ORVApplicationDelegate::openBundledHelpAnchor(const QString& anchor)
{
    QFile page(QDir(orvHelpFolder()).filePath(anchor + QStringLiteral(".html")));
    // The name is checked before the page is opened; the || stops at a bad name, so no file is
    // touched for it.
    if (!orvIsHelpAnchorName(anchor) || !page.open(QIODevice::ReadOnly)) {
        qCWarning(orvApplicationLog, "The help has no page for \"%s\"", qPrintable(anchor));
        return false;
    }
    // The browser cannot read the program's resources: the page goes to the cache folder first.
    const QString folder = m_helpCacheFolder.isEmpty()
        ? QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(QStringLiteral("help"))
        : m_helpCacheFolder;
    QFile copy(QDir(folder).filePath(anchor + QStringLiteral(".html")));
    // The steps depend on each other from left to right: the folder has to exist before the copy
    // can be opened, and the page is read only once there is somewhere to write it. An older copy
    // is overwritten each time, so the page shown matches the one in the program.
    if (!QDir().mkpath(folder) || !copy.open(QIODevice::WriteOnly | QIODevice::Truncate) || copy.write(page.readAll()) < 0) {
        qCWarning(orvApplicationLog, "The help page \"%s\" could not be written: %s", qPrintable(anchor), qPrintable(copy.errorString()));
        return false;
    }
    // Closing writes out what is still buffered, so that the browser finds the whole page.
    copy.close();
    const QUrl shown = QUrl::fromLocalFile(copy.fileName());
    return m_urlOpener ? m_urlOpener(shown) : QDesktopServices::openUrl(shown);
}

QUrl ORVApplicationDelegate::resolveReopenPath(const QString& path)
{
    // Plain paths stand in for bookmarks: one that leads nowhere is a stale bookmark.
    if (path.isEmpty() || !QFileInfo(path).isAbsolute())
        return {};
    // canonicalFilePath() is empty for a file that does not exist, so this one call both resolves
    // links and detects a stale entry. Relative paths were refused above because they would depend
    // on the folder the program was started from.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QUrl() : QUrl::fromLocalFile(canonical);
}

// Starts reopening the last session and returns false, or returns true when the caller should open
// an untitled document. It also returns false when a document is already open. A stale path is
// passed over without an alert.
bool ORVApplicationDelegate::applicationShouldOpenUntitledFile()
{
    if (!m_documentController->documents().isEmpty())
        return false;
    QList<QUrl> urls;
    const QVariant stored = m_environment.userDefaults().objectForKey(ORVDocumentsOpenAtTerminationDefaultsKey);
    for (const QVariant& entry : stored.toList()) {
        const QUrl url = resolveReopenPath(entry.toString());
        // Paths are compared after links have been resolved, so two stored entries leading to the
        // same document open it once.
        if (!url.isEmpty() && !urls.contains(url))
            urls.append(url);
    }
    // The last closed document steps in only when nothing was stored. A stored list whose entries
    // are all stale does not bring it back; the method then returns true.
    if (stored.toList().isEmpty() && !m_documentController->lastClosedDocumentURL().isEmpty()) {
        const QUrl url = resolveReopenPath(m_documentController->lastClosedDocumentURL().toLocalFile());
        if (!url.isEmpty())
            urls.append(url);
    }
    // Only the reopenings started count: skipped entries must not leave the program without a
    // window (an untitled document opens after the alerts of those that failed).
    if (urls.isEmpty())
        return true;
    openAtLaunch(urls, true);
    return false;
}

// Opens each URL without alerts and gathers the failures, so that one bad file does not hold up
// the rest. An empty list means an untitled document.
void ORVApplicationDelegate::openAtLaunch(const QList<QUrl>& urls, bool reopening)
{
    bool opened = false;
    QList<std::pair<QUrl, orv::Error>> failures;
    for (const QUrl& url : urls) {
        orv::Error error;
        // The callback for reopening writes done and error by reference. It has to run before
        // reopenDocumentForURL returns, because both are read right after the call and end with
        // this turn of the loop.
        bool done = false;
        // The last session's documents reopen (only the document type); files named open.
        if (reopening)
            m_documentController->reopenDocumentForURL(url, url, true, [&](ORVDocument* document, bool, const orv::Error& failure) {
                done = document != nullptr;
                error = failure;
            });
        else
            done = m_documentController->openDocumentWithoutAlerts(url, true, &error) != nullptr;
        if (done) {
            opened = true;
        } else {
            const ORVDocumentAlertText text = ORVDocumentErrors::openingAlert(url, error);
            m_launchFailures.append(text.message + QLatin1Char(' ') + text.informativeText);
            failures.append({url, error});
        }
    }
    // With failures the question of an untitled document is left to presentLaunchFailures, which
    // asks it after the last alert. Opening one here would put a window up beside the alerts.
    if (!failures.isEmpty()) {
        presentLaunchFailures(failures);
        return;
    }
    if (!opened) {
        orv::Error error;
        if (!m_documentController->openUntitledDocumentAndDisplay(true, &error))
            qCWarning(orvApplicationLog, "No new document could be made: %s", qPrintable(error.localizedDescription()));
    }
}

// Shows one alert at a time by calling itself with the rest. For failures A and B it shows A and
// passes on a list of B, shows B and passes on an empty list, and the empty list ends the chain
// with the check for an open document.
void ORVApplicationDelegate::presentLaunchFailures(QList<std::pair<QUrl, orv::Error>> failures)
{
    if (failures.isEmpty()) {
        // Every alert answered: with no document open the user gets an untitled one to work in.
        if (m_documentController->documents().isEmpty()) {
            orv::Error error;
            if (!m_documentController->openUntitledDocumentAndDisplay(true, &error))
                qCWarning(orvApplicationLog, "No new document could be made: %s", qPrintable(error.localizedDescription()));
        }
        return;
    }
    // Taken off before the lambda copies the list, so that each round has one failure fewer;
    // otherwise the same alert would come back without end.
    const auto [url, error] = failures.takeFirst();
    const QPointer<ORVApplicationDelegate> self(this);
    m_documentController->presentOpeningError(url, error, [self, failures] {
        if (self)
            self->presentLaunchFailures(failures);
    });
}

// The host is settled when the watcher is made, so a later change of the address in the settings
// does not reach it. If no watcher could be made, nothing is kept and the next call tries again.
std::shared_ptr<ORVFReachability> ORVApplicationDelegate::reachability()
{
    if (!m_reachability) {
        QString host = orvStatusBoardURLEndpoint(m_environment.userDefaults()).host();
        if (host.isEmpty())
            host = QStringLiteral("www.tallora.app");
        m_reachability = ORVFReachability::reachabilityWithHostName(host);
        if (m_reachability)
            m_reachability->startNotifier();
    }
    return m_reachability;
}

QStringList ORVApplicationDelegate::documentsToReopen() const
{
    // Canonical paths: a document reached through a link reopens as the same package once.
    const auto canonical = [](const QUrl& url) {
        // A file that has been removed or moved has no canonical path; its plain path is kept
        // then, and resolveReopenPath sorts it out at the next launch if it still leads nowhere.
        const QString path = QFileInfo(url.toLocalFile()).canonicalFilePath();
        return path.isEmpty() ? url.toLocalFile() : path;
    };
    QStringList paths;
    for (ORVDocument* document : m_documentController->documents()) {
        // Untitled documents have no file to reopen and are left out. If only such documents are
        // open, the list falls back to the last closed document below.
        if (!document->fileURL().isEmpty() && !paths.contains(canonical(document->fileURL())))
            paths.append(canonical(document->fileURL()));
    }
    if (paths.isEmpty() && !m_documentController->lastClosedDocumentURL().isEmpty())
        paths.append(canonical(m_documentController->lastClosedDocumentURL()));
    return paths;
}

void ORVApplicationDelegate::terminate()
{
    if (m_terminating)
        return;
    // Set before the list is stored and the documents close. Each closing document calls
    // storeDocumentsToReopen(), which would otherwise shorten the list one by one. The flag also
    // makes a second quit command do nothing while the first is still asking about unsaved
    // documents.
    m_terminating = true;
    m_environment.userDefaults().setObject(QVariant(documentsToReopen()), ORVDocumentsOpenAtTerminationDefaultsKey);
    m_documentController->closeAllDocuments([this](bool didCloseAll) {
        // Cleared for both outcomes: if the user keeps a document open the program goes on, and
        // the list must follow the documents again.
        m_terminating = false;
        if (didCloseAll)
            quit();
    });
}

void ORVApplicationDelegate::applicationWillTerminate()
{
    for (ORVDocument* document : m_documentController->documents())
        document->windowState().storeDocumentUIState();
}

void ORVApplicationDelegate::showSyncDocuments()
{
    // The shared factory may be of another class that lacks these sessions. The cast then gives
    // null, and a temporary factory made from the environment builds the session; it lasts only
    // for that statement, while the session lives on through its shared pointer.
    auto* factory = dynamic_cast<ORVAssistantSessionFactory*>(&ORVSAssistantSessionFactory::sharedAssistantSessionFactory());
    const std::shared_ptr<ORVSAuthenticationController> controller = makeNewAuthenticationController(m_environment.userDefaults());
    const std::shared_ptr<ORVMAssistantSession> session = factory
        ? factory->sessionForSyncDocuments(controller)
        : ORVAssistantSessionFactory(m_environment).sessionForSyncDocuments(controller);
    const QString title = tr("Cloud Sync Documents");
    // A runner that has been set gets the session and title in place of a window, so no window
    // controller is created.
    if (m_assistantRunner) {
        m_assistantRunner(session, title);
        return;
    }
    auto* assistant = new ORVMAssistantWindowController(session);
    assistant->window()->setWindowTitle(title);
    presentApplicationModalAssistant(assistant);
}

void ORVApplicationDelegate::showIdentityAuthenticationAssistant()
{
    auto* factory = dynamic_cast<ORVAssistantSessionFactory*>(&ORVSAssistantSessionFactory::sharedAssistantSessionFactory());
    const std::shared_ptr<ORVSAuthenticationController> controller = makeNewAuthenticationController(m_environment.userDefaults());
    const auto queue = std::make_shared<ORVFOperationQueue>();
    const std::shared_ptr<ORVMAssistantSession> session = factory
        ? factory->sessionForIdentityDetails(controller, queue)
        : ORVAssistantSessionFactory(m_environment).sessionForIdentityDetails(controller, queue);
    const QString title = tr("Tallora ID Info");
    if (m_assistantRunner) {
        m_assistantRunner(session, title);
        return;
    }
    auto* assistant = new ORVMAssistantWindowController(session);
    assistant->window()->setWindowTitle(title);
    presentApplicationModalAssistant(assistant);
}

void ORVApplicationDelegate::presentApplicationModalAssistant(ORVMAssistantWindowController* assistant, std::function<void(int)> completion)
{
    // The delegate owns the assistant while it runs, so an assistant still open when the delegate
    // goes is deleted with it.
    assistant->setParent(this);
    assistant->runModal([assistant, completion = std::move(completion)](int endCode) {
        if (completion)
            completion(endCode);
        // The end handler is called from within the assistant's own run, so deleting it directly
        // would destroy the object whose code is still being executed. The completion comes first
        // and can still use the assistant.
        assistant->deleteLater();
    });
}

// Ends the program without closing or storing anything. Callers do that beforehand, and a handler
// that has been set takes the place of the real quit.
void ORVApplicationDelegate::quit()
{
    if (m_quitHandler)
        m_quitHandler();
    else
        QCoreApplication::quit();
}

// ---- The version check ----

ORVProductUpdateController& ORVApplicationDelegate::productUpdateController() const
{
    return *m_productUpdateController;
}

void ORVApplicationDelegate::setProductUpdateController(std::shared_ptr<ORVProductUpdateController> controller)
{
    // Null stands for the default controller, never for none, which keeps
    // m_productUpdateController filled at all times after construction.
    if (!controller) {
        // The version document's address from the delegate's own settings, this build's number.
        orv::UserDefaults* defaults = &m_environment.userDefaults();
        controller = std::make_shared<ORVProductUpdateController>([defaults] { return orvProductVersionURLEndpoint(*defaults); },
                                                                  ORVBuildInformation::current().build);
    }
    m_productUpdateController = std::move(controller);
}

ORVUserNotificationCenter& ORVApplicationDelegate::userNotificationCenter()
{
    if (!m_userNotificationCenter)
        setUserNotificationCenter(std::make_shared<ORVDesktopNotificationCenter>());
    return *m_userNotificationCenter;
}

void ORVApplicationDelegate::setUserNotificationCenter(std::shared_ptr<ORVUserNotificationCenter> center)
{
    m_userNotificationCenter = std::move(center);
    // Setting null drops the present center; the next call of userNotificationCenter() then makes
    // the desktop one. The handler below holds a QPointer because the center is shared and may
    // outlive the delegate.
    if (!m_userNotificationCenter)
        return;
    const QPointer<ORVApplicationDelegate> self(this);
    m_userNotificationCenter->setActivationHandler([self](const ORVUserNotification& notification) {
        if (self)
            self->userNotificationActivated(notification);
    });
}

void ORVApplicationDelegate::checkForVersionUpdateDeliverAsUserNotification(bool notify)
{
    const QPointer<ORVApplicationDelegate> self(this);
    // The controller (the shared one, or the one set) lives as long as the delegate; the answer
    // comes on the session's queue and is handed to the main thread.
    productUpdateController().checkForUpdate(
        [self, notify](bool available, const QString& version, const QUrl& downloadURL) {
            // The QPointer is looked at only inside this block, on the main thread where the
            // delegate lives; testing it on the session's queue could race with the delegate's
            // end.
            orvDispatchToMainThread([self, notify, available, version, downloadURL] {
                if (!self)
                    return;
                // The four cases: a newer version opens the dialog for a check from the menu and
                // sends a notification for the one at launch; no newer version is reported only to
                // the menu.
                if (available && !notify) {
                    self->runModalDialogForNewVersion(version, downloadURL);
                } else if (available) {
                    ORVUserNotification notification;
                    notification.title = tr("Update Available");
                    // An integer value of 7 gives the wording for a free upgrade and 8 that for a
                    // paid one. The limit has to match the one in runModalDialogForNewVersion, or
                    // the notification and the dialog it opens would disagree.
                    notification.subtitle = ORVProductUpdateController::integerValue(version) < 8
                        ? tr("A new version of Tallora (%1) is available from ORV Software. Do you want to upgrade?").arg(version)
                        : tr("A paid update to Tallora (%1) is available from ORV Software. Do you want to learn more?").arg(version);
                    // These two values are all that comes back when the notification is clicked.
                    // userNotificationActivated reads them under the same keys and needs both.
                    notification.userInfo = {{ORVProductUpdateAvailableVersionKey, version},
                                             {ORVProductUpdateAvailableDownloadURLStringKey, downloadURL.toString(QUrl::FullyEncoded)}};
                    self->userNotificationCenter().deliverNotification(notification);
                } else if (!notify) {
                    self->runModalDialogForNoNewVersionFound();
                }
            });
        },
        [self, notify](ORVProductUpdateCheckEnd end) {
            orvDispatchToMainThread([self, notify, end] {
                if (!self)
                    return;
                // The check asked for from the menu always says how it went; the one at launch
                // stays quiet without an answer.
                if (!notify && end != ORVProductUpdateCheckEnd::Answered)
                    self->runModalDialogForUnreachableUpdateServer(end);
                // Sent for both kinds of check and for every way they can end, after any alert
                // about an unreachable server has been presented.
                emit self->versionCheckEnded();
            });
        });
}

void ORVApplicationDelegate::runModalDialogForUnreachableUpdateServer(ORVProductUpdateCheckEnd end)
{
    ORVMAlert alert = ORVMAlert::make(tr("The update server could not be reached."));
    alert.style = ORVMAlert::Style::Informational;
    alert.informativeText = end == ORVProductUpdateCheckEnd::Unreadable
        ? tr("Its answer said nothing about this version of Tallora. Try again later.")
        : tr("Check your connection to the Internet, then choose Check for Updates… again.");
    m_environment.sheetPresenter().presentAlert(nullptr, alert, [](int) {});
}

void ORVApplicationDelegate::runModalDialogForNewVersion(const QString& version, const QUrl& downloadURL)
{
    // Versions with an integer value of 8 or more are paid. For those no download is offered,
    // whatever the link, and the first button leads to the product's page.
    const bool paid = ORVProductUpdateController::integerValue(version) >= 8;
    const QString fileName = ORVProductUpdateController::downloadFileName(downloadURL);
    // Only a free update whose link is https on the version document's host is downloaded; any
    // other is offered as the product's page.
    const bool download = !paid && !fileName.isEmpty() && productUpdateController().isTrustedDownloadURL(downloadURL);
    ORVMAlert alert;
    alert.style = ORVMAlert::Style::Critical;
    alert.messageText = paid
        ? tr("A new version of Tallora (%1) is available for purchase from ORV Software. Do you want to learn more?").arg(version)
        : tr("A new version of Tallora (%1) is available from ORV Software. Do you want to upgrade your copy?").arg(version);
    if (download)
        alert.informativeText = tr("Choosing \"Download Now\" will kick off a download using your default web browser. The downloaded file "
                                   "will be called, \"%1.\"")
                                    .arg(fileName);
    // The first button has two meanings. The answer handler captures the same download flag that
    // chose its title, so the button does what it says. The key equivalents below follow the order
    // of the buttons: Return for the first, none for the second, Escape for the third.
    alert.buttons = {download ? tr("Download Now") : tr("Learn More..."), tr("Change Preferences..."), tr("Ask Again Later")};
    alert.keyEquivalents = {QKeySequence(Qt::Key_Return), QKeySequence(), QKeySequence(Qt::Key_Escape)};
    const QPointer<ORVApplicationDelegate> self(this);
    m_environment.sheetPresenter().presentAlert(nullptr, alert, [self, download, downloadURL](int answer) {
        if (!self)
            return;
        // Only the first two buttons act; asking again later simply closes the alert and stores
        // nothing.
        if (answer == NSAlertFirstButtonReturn) {
            if (download)
                self->productUpdateController().downloadVersionAtURL(downloadURL);
            else
                self->productUpdateController().openProductPage();
        } else if (answer == NSAlertSecondButtonReturn) {
            self->preferencesWindowController()->showWindow();
        }
    });
}

void ORVApplicationDelegate::runModalDialogForNoNewVersionFound()
{
    ORVMAlert alert = ORVMAlert::make(tr("Tallora Is Up To Date"));
    alert.informativeText = tr("You are running the most recent version of Tallora.");
    m_environment.sheetPresenter().presentAlert(nullptr, alert, [](int) {});
}

void ORVApplicationDelegate::userNotificationActivated(const ORVUserNotification& notification)
{
    const QString version = notification.userInfo.value(ORVProductUpdateAvailableVersionKey).toString();
    const QString download = notification.userInfo.value(ORVProductUpdateAvailableDownloadURLStringKey).toString();
    // A notification lacking either value is ignored. Strict parsing makes a malformed address
    // invalid instead of repairing it, and the dialog judges version and link afresh, so a click
    // leads to the same choices as a check from the menu.
    if (!version.isEmpty() && !download.isEmpty())
        runModalDialogForNewVersion(version, QUrl(download, QUrl::StrictMode));
}
