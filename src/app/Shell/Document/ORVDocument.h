#pragma once
// The application's document: one open package. It assembles the package's data store with the
// model extensions in their fixed order, configures it on the package and this instance's working
// folder, opens the engine, the document's own context and the input queue, and saves, moves and
// closes through the data store. Model changes reach the main thread as
// ORVDocumentDidChangeNotification and as the change count behind the window's modified mark.
//
// The document lives on the main thread; model work goes through its context's performBlockAndWait.
//
// What it does besides is in services it owns and hands out, each with its own header: the
// credentials (ORVDocumentCredentials.h: the key store "Keys" in the working copy, the service-account
// sign-in and the answers to the service operations' questions), the refresh of prices, cloud sync,
// accounts and rates on the application timers (ORVDocumentRefresher.h), the deletions
// (ORVDocumentDeletions.h), the saved window state (ORVDocumentWindowState.h) and the migration
// destination (ORVDocumentMigration.h). It tells the status board which services it uses.
//
// The header names the model's types only by declaration, so that whoever includes the document
// (controllers among them) reaches no model header through it; the refresh operations' requests and
// work are in ORVDocumentRefreshOperations.h.
#include "Shell/Document/ORVDocumentDiskState.h"
#include "Shell/Public/ORVApplicationEnvironment.h"

#include "MacOSSupport/Actions/ORVMResponder.h"
#include "platform/Date.h"
#include "platform/Error.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingDataStore;
class ORVCOFXUserCredentials;
class ORVDocumentAccountDownloadWork;
class ORVDocumentCredentials;
class ORVDocumentDeletions;
class ORVDocumentMigration;
class ORVDocumentMigrationDestination;
struct ORVDocumentImportRecord;
class ORVDocumentRefreshOperationFactory;
class ORVDocumentRefresher;
class ORVDocumentRefreshWork;
class ORVDocumentServerRefreshWork;
class ORVDocumentServiceUpdateWork;
class ORVSOFXAuthChallengeResolving;
class ORVCAccountingEngine;
class ORVCAccountingOperationQueue;
class ORVCAuthenticationToken;
class ORVApplicationTimers;
class ORVCStatusBoard;
class ORVDelayedCall;
class ORVDocumentWindowController;
class ORVDocumentWindowState;
class ORVDocumentStatus;
class ORVFEncryptedStore;
class ORVFProgressIndicator;
class ORVFProgressIndicatorDelegate;
class ORVFProgressItem;
class ORVSAuthenticationController;
class ORVSOFXAuthChallenge;
class ORVMLayoutPrintOperation;
class QDialog;
class QPrinter;
class ORVMProgressAlert;
class ORVMSheetPresenter;
class QWidget;
namespace orv {
class Calendar;
class UndoManager;
} // namespace orv

inline const QString ORVDocumentDidChangeNotification = QStringLiteral("ORVDocumentDidChangeNotification");
// The document type and its package extension (see docs/decisions/application-shell.md).
inline const QString ORVDocumentTypeName = QStringLiteral("Tallora Document");
inline const QString ORVDocumentPackageExtension = QStringLiteral("tallora");

// In the action chain after its windows: Save and Save As.
class ORVDocument : public QObject, public ORVMResponder {
    Q_OBJECT
public:
    enum class SaveOperation {
        Save,
        SaveAs,
        SaveTo,
        AutosaveInPlace,
        AutosaveElsewhere,
        AutosaveAs
    };
    enum class ChangeKind {
        Done,
        Undone,
        Cleared,
        ReadOtherContents
    };

    explicit ORVDocument(QObject* parent = nullptr);
    ~ORVDocument() override;

    // A new untitled document, configured and open; false with the error on failure.
    [[nodiscard]] bool initWithType(const QString& typeName, orv::Error* error = nullptr);
    // Configures the document on a package and opens it unless it has a passcode lock.
    [[nodiscard]] bool readFromURL(const QUrl& url, const QString& typeName, orv::Error* error = nullptr);
    [[nodiscard]] bool writeSafelyToURL(const QUrl& url, const QString& typeName, SaveOperation operation, orv::Error* error = nullptr);
    // Moves the package to the URL (the store follows), then records the URL.
    [[nodiscard]] bool moveToURL(const QUrl& url, orv::Error* error = nullptr);
    // Closes the engine and the store's configuration. The document stays as an empty shell.
    void close();
    // Reads the package at the URL anew in place of what the document holds (its unsaved changes
    // are dropped): revert to the saved document, or go on with a copy just saved.
    [[nodiscard]] bool revertToContentsOfURL(const QUrl& url, orv::Error* error = nullptr);
    // Whether the package was saved by someone else since this document read or wrote it.
    bool fileChangedOnDisk() const;

    // Unlocks and opens the engine, then the key store (a key store that cannot be opened leaves
    // the document open without one: the answer is still true, its error in `error`).
    [[nodiscard]] bool openWithPasscode(const std::optional<QString>& passcode, orv::Error* error = nullptr);
    [[nodiscard]] bool openAccountingEngineWithPasscode(const std::optional<QString>& passcode, orv::Error* error = nullptr);
    // Stops the refresh; the completion runs on the engine's queue once the engine is closed.
    void closeAccountingEngineWithCompletion(std::function<void()> completion);
    // Cancels the input queue's operations (so that one waiting for an answer of the main thread
    // ends), closes the engine and waits; never call it on the engine's queue.
    void closeAccountingEngine();

    // ---- File and state ----
    QUrl fileURL() const { return m_fileURL; }
    void setFileURL(const QUrl& url);
    QString fileType() const { return ORVDocumentTypeName; }
    // The package's name without its extension, or "Untitled" (numbered by the controller).
    QString displayName() const;
    void setUntitledNumber(int number) { m_untitledNumber = number; }
    // Whether the document refreshes itself from its services (switched on by the document
    // controller once a document is opened, reopened or set up): on, its handlers hang on the
    // application timers (900 s the document refresh, 14,400 s the payments); off, they are taken
    // down. Read and switched under the document's lock, from any thread.
    bool autorefresh() const;
    void setAutorefresh(bool autorefresh);
    // Whether the file was opened with security-scoped access: never on this platform, which has
    // no such access (kept for the document controller's reopening).
    bool isSecurityScoped() const { return m_isSecurityScoped; }
    void setIsSecurityScoped(bool scoped) { m_isSecurityScoped = scoped; }
    bool isReadOnly() const;
    // Reads of the package open it read-only (the user chose a read-only copy of a document another
    // copy of the program has open), without taking its open lock; another package opens as usual.
    void setOpensReadOnlyAt(const QUrl& packageURL) { m_readOnlyURL = packageURL; }
    bool isDocumentEdited() const { return m_changeCount != 0; }
    void updateChangeCount(ChangeKind kind);
    std::optional<orv::Date> lastDocumentOpenDate() const { return m_lastDocumentOpenDate; }

    bool passcodeProtected() const;
    bool requiresPasscode() const;
    // True when the password opens the package's lock; false when there is no lock.
    bool isValidPasscode(const std::optional<QString>& passcode) const;
    // Rewrites the lock with the password's hash and no hint (none removes the lock); needs an
    // unlocked store. Marks the document edited.
    [[nodiscard]] bool setPasscode(const std::optional<QString>& passcode, orv::Error* error = nullptr);
    // The calendar of the document's context (the user's calendar while there is none).
    orv::Calendar calendar() const;
    // The document's status board (made with the document by the shared status monitor; its
    // notices arrive on the main queue) and its progress indicator (made on first use).
    std::shared_ptr<ORVCStatusBoard> statusBoard() const { return m_statusBoard; }
    std::shared_ptr<ORVFProgressIndicator> progressIndicator();
    // The last error of each background service (made with the document).
    std::shared_ptr<ORVDocumentStatus> documentStatus() const { return m_documentStatus; }
    // An engine and a display currency.
    bool isReady() const;
    // The unique id of the display currency of the document's context; null when there is none.
    QString displayCurrencyID() const;
    // Gives a new empty document the currency of the user's locale (made for it) as its display
    // currency, committed; the document stays unedited. The document controller calls it for new
    // documents until the setup assistant chooses the currency.
    void giveNewDocumentLocaleDisplayCurrency();
    std::optional<orv::Date> creationDate() const;
    void setCreationDate(const std::optional<orv::Date>& date);
    bool postsChangeNotifications() const;
    void setPostsChangeNotifications(bool posts);
    // Whether the document is bound to a server document of the cloud sync service, and when it
    // last synced with it (nothing before the first synchronisation), as its context reads now.
    struct SyncBindingState {
        bool bound = false;
        std::optional<orv::Date> lastSyncDate;
    };
    SyncBindingState syncBindingState() const;
    // Makes the currency of the id the display currency and commits it; nothing when it is already
    // (equal ids, or both none).
    void setDisplayCurrencyID(const QString& currencyID);
    // Set while the document reverts; the close check refuses to close then.
    bool revertingDocument() const { return m_revertingDocument; }
    // The name proposed for an untitled document: after a migration "<older document> (migrated)",
    // else the display name.
    QString defaultDraftName() const;

    // ---- Credentials: the sign-in, the key store and the operations' questions ----
    ORVDocumentCredentials& credentials() const { return *m_credentials; }
    // Shorthands of credentials(): the document's own service-account sign-in (made with the
    // document), and the key store while the document is open and its key store could be opened.
    std::shared_ptr<ORVSAuthenticationController> authenticationController() const;
    std::shared_ptr<ORVFEncryptedStore> keyStore() const;

    // ---- Services used ----
    // Tells the status board which services the document uses: direct access (1, 2), OFX (4), cloud
    // sync (1, 16), prices (32) with securities, rates (64) with more than one active currency.
    void updateSupportedServices();
    // The securities (not excluded from quote updates) and currencies a save inserted ask for their
    // prices and rates while the automatic refresh is on. Called on the saving thread.
    void processInsertedObjects(const QVariantList& insertedObjects, const std::shared_ptr<ORVCAccountingContext>& context);

    // ---- Migration (the document migrator) ----
    // What the document migrator migrates an older document into (ORVDocumentMigration.h).
    ORVDocumentMigrationDestination& migrationDestination();

    // ---- The refresh (ORVDocumentRefresher.h) ----
    ORVDocumentRefresher& refresher() const { return *m_refresher; }

    // ---- What lives while the document is open ----
    std::shared_ptr<ORVCAccountingDataStore> accountingDataStore();
    std::shared_ptr<ORVCAccountingEngine> accountingEngine() const { return m_accountingEngine; }
    std::shared_ptr<ORVCAccountingContext> accountingContext() const { return m_accountingContext; }
    std::shared_ptr<ORVCAccountingOperationQueue> accountingInputQueue() const { return m_accountingInputQueue; }
    std::shared_ptr<orv::UndoManager> undoManager() const { return m_undoManager; }
    // Makes what an import inserted one undo step of the document, "Import" (see
    // Shell/Public/ORVDocumentImportUndo.h); main thread, after the import reached the store.
    void addImportUndoStep(const ORVDocumentImportRecord& record);
    // The question to ask before undoing the import on top of the undo history: empty when the
    // step on top is no import or its import made no account.
    QString importUndoQuestion() const;
    // Saves of this context are the program's own upkeep (the sidebar filing accounts into their
    // groups when it first shows them), not a person's edits: they do not mark the document edited,
    // and are written with the next real save. The context is held weakly.
    void addUpkeepContext(const std::shared_ptr<ORVCAccountingContext>& context);

    // ---- Resources ----
    // The application's property list ":/Tallora/Shell/<name>.plist". Nothing (an invalid value)
    // when there is no such resource, with no error; nothing with the reader's error when it
    // cannot be read.
    static QVariant readResourcePropertyList(const QString& name, orv::Error* error = nullptr);

    // ---- Services ----
    // The sheet presenter for the document's sheets, the centre its change notices are posted to
    // and the clock of its creation date: the process's until the controller hands over the
    // application's (before the document is read or made).
    const ORVApplicationEnvironment& environment() const { return m_environment; }
    void setEnvironment(const ORVApplicationEnvironment& environment);

    // ---- Window controllers (the main one first) ----
    QList<ORVDocumentWindowController*> windowControllers() const { return m_windowControllers; }
    void addWindowController(ORVDocumentWindowController* controller);
    void removeWindowController(ORVDocumentWindowController* controller);
    // Opens a window of its own for the item (no source list) and shows it there; false for an
    // invalid item or when nothing can show it (the source list lends the window's content).
    bool openChildWindowForDisplayableItem(const QVariant& item);

    // ---- Saved window state (kept in the user defaults per package) ----
    ORVDocumentWindowState& windowState() { return *m_windowState; }

    // The database's integrity check in a context of its own; with `fix`, its repairs are saved.
    // Whether it found something to repair.
    bool verifyDatabaseIntegrityFix(bool fix);

    // ---- Saving and closing with the user (main thread) ----
    // The main window, over which the document's sheets open.
    QWidget* windowForSheet() const;
    // Save in place; an untitled document asks where first. Failures are shown on the window.
    void saveDocument(std::function<void(bool saved)> completion = {});
    void saveDocumentAs(std::function<void(bool saved)> completion = {});
    // Saves to the URL without asking (the setup assistant's save of a new document). With save-as
    // the document goes on with that file and its change count is cleared. The completion hears
    // the error (none when saved) on the main thread, once this call has returned; nothing is shown.
    void saveToURL(const QUrl& url, const QString& typeName, SaveOperation operation,
                   std::function<void(const orv::Error& error)> completion);
    // The close check: every window controller in turn, the save check, then the wind-down
    // (input queue cancelled, the engine closed on a block of it). The answer comes once.
    void canCloseDocument(std::function<void(bool shouldClose)> answer);
    // The close check, then closing the windows and the document; the controller forgets it.
    void performClose(std::function<void(bool closed)> completion = {});
    // Closing one window: a window that leaves the document open (a child window) asks only its
    // own controller while other windows stay; otherwise the document's close check is asked.
    void shouldCloseWindowController(ORVDocumentWindowController* controller, std::function<void(bool shouldClose)> answer);
    // The waits of the wind-down (its sheet comes after 200 ms and stays at least 2 s): timers,
    // unless a test hands its own.
    using DelayedCallMaker = std::function<std::unique_ptr<ORVDelayedCall>()>;
    void setDelayedCallMaker(DelayedCallMaker maker) { m_delayedCallMaker = std::move(maker); }

    // ---- Commands and printing (main thread) ----
    // Whether the document's command of that name is on: every one is off while the document is
    // locked; otherwise the command's own validator decides (the refresh commands while the document
    // is open, the sync command while the document is not set up for sync).
    bool validateAction(const QString& action, const ORVMValidationItem& item) const;
    // The document's print settings, kept while it is open.
    QPrinter* printInfo();
    // The operation of the window that prints: the active window's controller when it is one of
    // this document's, else the application's main window's, else the document's first window
    // front to back. The settings ("outputFileName": a PDF file; "orientation": "portrait" or
    // "landscape"; "copies") go onto a copy of the print settings. None when no window of the
    // document prints, with Cocoa error 3072 unless the window said why.
    ORVMLayoutPrintOperation* printOperationWithSettings(const QVariantMap& settings, orv::Error* error = nullptr);
    // File, Print…: that operation as a sheet on its window.
    void printDocument();

    // ---- Files of older documents (migration) ----
    // Copy a category image or a transaction attachment into the package under the file's name
    // less its last extension ("receipt-1234.pdf" → "receipt-1234"). A file that cannot be read or
    // copied, or whose name makes no valid id ("..pdf"), is skipped without a word.
    void addCategoryImageAtURL(const QUrl& fileURL);
    void addTransactionAttachmentAtURL(const QUrl& fileURL);

    // ---- Deletions (main thread; ORVDocumentDeletions.h) ----
    ORVDocumentDeletions& deletions() { return *m_deletions; }
    // The register pages' deletions, as ORVDocumentDeletions has them (kept here while those
    // pages still call the document for them).
    using DeletionCompletion = std::function<void(const orv::Error& error)>;
    using TransactionDeleteSheetCompletion = std::function<void(bool cancelled, bool deleteTransactions)>;
    void deleteStatements(const QSet<QString>& statementIDs, bool confirm, QWidget* window, DeletionCompletion completion);
    void deleteLineItems(const QSet<QString>& lineItemIDs, qint64 forceTransactionDeletion, bool confirm, QWidget* window,
                         DeletionCompletion completion);
    static void beginTransactionDeleteConfirmationSheet(QWidget* window, const QSet<QString>& lineItemIDs, qint64 forceTransactionDeletion,
                                                        const std::shared_ptr<ORVCAccountingContext>& context,
                                                        TransactionDeleteSheetCompletion completion,
                                                        ORVMSheetPresenter* presenter = nullptr);

signals:
    // A progress sheet of the document was shown (before the work it follows starts).
    void progressSheetShown(ORVMProgressAlert* alert);
    void changeCountChanged(bool edited);
    void autorefreshChanged(bool autorefresh);
    void fileURLChanged(const QUrl& url);
    // ORVDocumentDidChangeNotification, also as a signal for the document's windows.
    void documentDidChange();
    // A credentials or sync password sheet of the document was shown (tests and pictures take hold
    // of it here).
    void credentialsSheetShown(QDialog* sheet);
    // A document refresh ended (its last part or its server refresh), whether it finished.
    void documentRefreshEnded(bool finished);
    // The accounting engine was set or cleared (opening with the passcode, closing).
    void accountingEngineChanged();
    // The progress indicator was shown or hidden (on the main thread).
    void progressVisibilityChanged(bool visible);
    // The progress indicator's shown values changed (on the main thread).
    void progressDisplayChanged();

private:
    // Saves a document whose database was upgraded as it opened (see the .cpp).
    void saveUpgradedStoreInPlace();
    friend class ORVDocumentMigration;
    friend class ORVDocumentCredentials;

    // The document's commands with their validators.
    void addDocumentActions();
    // The Edit menu's Undo and Redo on the document's undo manager.
    void undoOrRedo(bool undoing);
    // Undo, after the question when the step is an import that made accounts.
    void undoAfterAsking();
    bool isUpkeepContext(const std::shared_ptr<ORVCAccountingContext>& context) const;
    void checkNextWindowController(QList<ORVDocumentWindowController*> remaining, std::function<void(bool)> answer);
    void saveCheck(std::function<void(bool)> answer);
    void windDown(std::function<void(bool)> answer);
    void observeModel();
    void stopObservingModel();
    // The key store of the working copy ("Keys"), observed; a failure leaves the document without one.
    // The window the document's sheets open over: a sheet already up on the main window, else it.
    void accountingDataStoreDidChange(const QVariantMap& userInfo);
    void onMainThread(std::function<void()> work);
    void postDocumentDidChange(const QVariantMap& userInfo);
    void recordDiskState();
    void noteOpenAt(const QUrl& url);
    // Save in place once the user's answer (if any) allows writing over the package.
    void writeInPlace(std::function<void(bool saved)> completion);

    ORVApplicationEnvironment m_environment;
    mutable std::recursive_mutex m_lock; // the document's own lock (posting and refresh switches)
    bool m_postsChangeNotifications = true;
    bool m_autorefresh = false;
    bool m_isSecurityScoped = false;
    bool m_revertingDocument = false;
    std::unique_ptr<ORVDocumentCredentials> m_credentials;
    std::unique_ptr<ORVDocumentMigration> m_migration;
    std::unique_ptr<ORVDocumentDeletions> m_deletions;
    std::unique_ptr<ORVDocumentWindowState> m_windowState;
    std::unique_ptr<ORVDocumentRefresher> m_refresher;
    QUrl m_fileURL;
    int m_untitledNumber = 0;
    QString m_defaultDraftName;
    qint64 m_changeCount = 0;
    std::optional<orv::Date> m_lastDocumentOpenDate;
    std::optional<ORVDocumentDiskState> m_diskState;
    QUrl m_notedOpenURL;
    // The package whose open lock this document holds (empty: none).
    QUrl m_openLockURL;
    QUrl m_readOnlyURL;
    std::shared_ptr<ORVCAccountingDataStore> m_accountingDataStore;
    std::shared_ptr<ORVCAccountingEngine> m_accountingEngine;
    std::shared_ptr<ORVCAccountingContext> m_accountingContext;
    std::shared_ptr<ORVCAccountingOperationQueue> m_accountingInputQueue;
    std::shared_ptr<orv::UndoManager> m_undoManager;
    // The import steps added to the undo history, oldest first; a step undone and not redone is
    // marked, so the one on top is the last unmarked.
    struct ImportUndoStep {
        QString question;
        bool undone = false;
    };
    QList<std::shared_ptr<ImportUndoStep>> m_importUndoSteps;
    QList<std::weak_ptr<ORVCAccountingContext>> m_upkeepContexts;
    std::shared_ptr<ORVCStatusBoard> m_statusBoard;
    std::shared_ptr<ORVFProgressIndicator> m_progressIndicator;
    std::shared_ptr<ORVFProgressIndicatorDelegate> m_progressVisibilityDelegate;
    std::shared_ptr<ORVDocumentStatus> m_documentStatus;
    QList<ORVDocumentWindowController*> m_windowControllers;
    DelayedCallMaker m_delayedCallMaker;
    std::unique_ptr<QPrinter> m_printInfo;
    std::unique_ptr<QPrinter> m_jobPrintInfo; // the copy the last print operation prints onto
    QHash<QString, std::function<bool(const ORVMValidationItem&)>> m_validators;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
