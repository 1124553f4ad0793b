#pragma once
// The application's document: one open package. It assembles the package's data store with the
// model extensions in their fixed order, configures it on the package and this instance's working
// folder, opens the engine, the document's own context and the input queue, and saves, moves and
// closes through the data store. Model changes reach the main thread as
// ORVDocumentDidChangeNotification and as the change count behind the window's modified mark.
//
// The document lives on the main thread; model work goes through its context's performBlockAndWait.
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
class ORVCAccountingEngine;
class ORVCAccountingOperationQueue;
class ORVCStatusBoard;
class ORVDelayedCall;
class ORVDocumentWindowController;
class ORVDocumentStatus;
class ORVFProgressIndicator;
class ORVFProgressIndicatorDelegate;
class ORVMLayoutPrintOperation;
class QPrinter;
class ORVMProgressAlert;
class ORVMSheetPresenter;
class QWidget;
struct ORVDeletionRequest;
struct ORVDeletionRunSpec;
namespace orv {
class Calendar;
class UndoManager;
}

inline const QString ORVDocumentDidChangeNotification = QStringLiteral("ORVDocumentDidChangeNotification");
// The document type and its package extension (see docs/decisions/application-shell.md).
inline const QString ORVDocumentTypeName = QStringLiteral("Tallora Document");
inline const QString ORVDocumentPackageExtension = QStringLiteral("tallora");


// In the action chain after its windows: Save and Save As.
class ORVDocument : public QObject, public ORVMResponder {
    Q_OBJECT
public:
    enum class SaveOperation { Save, SaveAs, SaveTo, AutosaveInPlace, AutosaveElsewhere, AutosaveAs };
    enum class ChangeKind { Done, Undone, Cleared, ReadOtherContents };

    explicit ORVDocument(QObject* parent = nullptr);
    ~ORVDocument() override;

    // A new untitled document, configured and open; false with the error on failure.
    [[nodiscard]] bool initWithType(const QString& typeName, orv::Error* error = nullptr);
    // Configures the document on a package and opens it unless it has a passcode lock.
    [[nodiscard]] bool readFromURL(const QUrl& url, const QString& typeName, orv::Error* error = nullptr);
    [[nodiscard]] bool writeSafelyToURL(const QUrl& url, const QString& typeName, SaveOperation operation,
                                        orv::Error* error = nullptr);
    // Moves the package to the URL (the store follows), then records the URL.
    [[nodiscard]] bool moveToURL(const QUrl& url, orv::Error* error = nullptr);
    // Closes the engine and the store's configuration. The document stays as an empty shell.
    void close();
    // Reads the package at the URL anew in place of what the document holds (its unsaved changes
    // are dropped): revert to the saved document, or go on with a copy just saved.
    [[nodiscard]] bool revertToContentsOfURL(const QUrl& url, orv::Error* error = nullptr);
    // Whether the package was saved by someone else since this document read or wrote it.
    bool fileChangedOnDisk() const;

    [[nodiscard]] bool openWithPasscode(const std::optional<QString>& passcode, orv::Error* error = nullptr);
    [[nodiscard]] bool openAccountingEngineWithPasscode(const std::optional<QString>& passcode, orv::Error* error = nullptr);
    // The completion runs on the engine's queue once the engine is closed.
    void closeAccountingEngineWithCompletion(std::function<void()> completion);
    // Closes the engine and waits; never call it on the engine's queue.
    void closeAccountingEngine();

    // ---- File and state ----
    QUrl fileURL() const { return m_fileURL; }
    void setFileURL(const QUrl& url);
    QString fileType() const { return ORVDocumentTypeName; }
    // The package's name without its extension, or "Untitled" (numbered by the controller).
    QString displayName() const;
    void setUntitledNumber(int number) { m_untitledNumber = number; }
    // Whether the document refreshes itself from its services (switched on by the document
    // controller once a document is opened, reopened or set up). The refresh itself comes with the
    // document's refresh scheduling; until then the switch is kept and announced.
    bool autorefresh() const { return m_autorefresh; }
    void setAutorefresh(bool autorefresh);
    // Whether the file was opened with security-scoped access: never on this platform, which has
    // no such access (kept for the document controller's reopening).
    bool isSecurityScoped() const { return m_isSecurityScoped; }
    void setIsSecurityScoped(bool scoped) { m_isSecurityScoped = scoped; }
    bool isReadOnly() const;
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

    // ---- What lives while the document is open ----
    std::shared_ptr<ORVCAccountingDataStore> accountingDataStore();
    std::shared_ptr<ORVCAccountingEngine> accountingEngine() const { return m_accountingEngine; }
    std::shared_ptr<ORVCAccountingContext> accountingContext() const { return m_accountingContext; }
    std::shared_ptr<ORVCAccountingOperationQueue> accountingInputQueue() const { return m_accountingInputQueue; }
    std::shared_ptr<orv::UndoManager> undoManager() const { return m_undoManager; }

    // ---- Resources ----
    static QVariant readResourcePropertyList(const QString& name);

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
    // The key of the package's saved window state: its URL's text without a trailing slash,
    // escaped so that it holds no "/" (the settings file would read those as groups).
    static QString documentUIStateKey(const QUrl& url);
    // {"windowState": [identifier, record, ...]} for the document's shown windows, back to front,
    // each record archived as property-list data; none when no window is shown (a closing
    // document keeps what was stored while it was open).
    std::optional<QVariantMap> encodeDocumentUIState() const;
    // Writes the state under the package's key (nothing for an untitled document).
    void storeDocumentUIState();
    // Gives each saved window its arrangement back. Only the main window is made again: a child
    // window's content is made for the item it opens with.
    void restoreDocumentUIState(const QVariantMap& state);
    // The saved state of the package, taken out of the defaults while it is restored and written back.
    void restoreSavedDocumentUIState();
    // The windows' arrangement changed: stored once the current events are handled (a burst of
    // changes is stored once).
    void invalidateRestorableState();
    // The database's integrity check in a context of its own; with `fix`, its repairs are saved.
    // Whether it found something to repair.
    bool verifyDatabaseIntegrityFix(bool fix);

    // ---- Saving and closing with the user (main thread) ----
    // The main window, over which the document's sheets open.
    QWidget* windowForSheet() const;
    // Save in place; an untitled document asks where first. Failures are shown on the window.
    void saveDocument(std::function<void(bool saved)> completion = {});
    void saveDocumentAs(std::function<void(bool saved)> completion = {});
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
    // locked; otherwise the command's own validator decides (the refresh commands stay off until
    // the document refresh exists, the sync command while the document is not set up for sync).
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

    // ---- Deletions (main thread) ----
    // Each asks first when `confirm` (an alert sheet on the window, null for windowForSheet), then
    // deletes in a context of its own behind a progress sheet and saves in one commit; the undo
    // history is emptied after a success. The completion (may be empty) gets a null error on
    // success or when there was nothing to do (then before the call returns), Cocoa error 3072
    // when the user declined or cancelled, else the error of the deletion or the commit.
    using DeletionCompletion = std::function<void(const orv::Error& error)>;
    void deletePrimaryAccounts(const QSet<QString>& accountIDs, bool confirm, QWidget* window, DeletionCompletion completion);
    void deleteCategories(const QSet<QString>& categoryIDs, bool confirm, QWidget* window, DeletionCompletion completion);
    void deleteBudgets(const QSet<QString>& budgetIDs, bool confirm, QWidget* window, DeletionCompletion completion);
    void deleteReports(const QSet<QString>& reportIDs, bool confirm, QWidget* window, DeletionCompletion completion);
    void deleteStatements(const QSet<QString>& statementIDs, bool confirm, QWidget* window, DeletionCompletion completion);
    // Nothing happens (completion with no error) when as many currencies as are active, or more,
    // are given: a document keeps at least one.
    void deleteCurrencies(const QSet<QString>& currencyIDs, bool confirm, QWidget* window, DeletionCompletion completion);
    void deleteSecurities(const QSet<QString>& securityIDs, bool confirm, QWidget* window, DeletionCompletion completion);
    void deleteTags(const QSet<QString>& tagIDs, bool confirm, QWidget* window, DeletionCompletion completion);
    // A template a schedule uses takes the schedule with it, and the templates it leaves unused.
    void deleteTransactionTemplates(const QSet<QString>& templateIDs, bool confirm, QWidget* window, DeletionCompletion completion);
    void deletePricesForSecurity(const QString& securityID, bool confirm, QWidget* window, DeletionCompletion completion);
    void deletePricesOnDates(const QSet<orv::Date>& dates, const QString& securityID, bool confirm, QWidget* window,
                             DeletionCompletion completion);

    // Deleting register rows. The mode (forceTransactionDeletion): -1 ask when it matters, 0 remove
    // only the line items from their transactions, 1 delete their whole transactions.
    // The sheet's answer: (cancelled, deleteTransactions).
    using TransactionDeleteSheetCompletion = std::function<void(bool cancelled, bool deleteTransactions)>;
    // Asks whether the rows' line items or their transactions go (for mode -1 and at most 100 ids,
    // the transactions are looked at in `context` first: without a transfer among them, removing
    // and deleting are the same, so it asks only yes or no). The completion may be empty. The
    // presenter shows the sheet (null: the shared one).
    static void beginTransactionDeleteConfirmationSheet(QWidget* window, const QSet<QString>& lineItemIDs,
                                                        qint64 forceTransactionDeletion,
                                                        const std::shared_ptr<ORVCAccountingContext>& context,
                                                        TransactionDeleteSheetCompletion completion,
                                                        ORVMSheetPresenter* presenter = nullptr);
    // Asks with the sheet above when `confirm` (a declined sheet ends here: no completion, no
    // change), then removes the line items or deletes their transactions in one run and commit;
    // the attachment files of deleted transactions go once the commit succeeded.
    void deleteLineItems(const QSet<QString>& lineItemIDs, qint64 forceTransactionDeletion, bool confirm, QWidget* window,
                         DeletionCompletion completion);
    // Moves the line items of the categories into the remaining one, folds their budget items into
    // its items and deletes them; the remaining category may be among the ids and stays.
    void mergeCategories(const QSet<QString>& categoryIDs, const QString& remainingCategoryID, bool confirm, QWidget* window,
                         DeletionCompletion completion);

signals:
    // A progress sheet of the document was shown (before the work it follows starts).
    void progressSheetShown(ORVMProgressAlert* alert);
    void changeCountChanged(bool edited);
    void autorefreshChanged(bool autorefresh);
    void fileURLChanged(const QUrl& url);
    // ORVDocumentDidChangeNotification, also as a signal for the document's windows.
    void documentDidChange();
    // The accounting engine was set or cleared (opening with the passcode, closing).
    void accountingEngineChanged();
    // The progress indicator was shown or hidden (on the main thread).
    void progressVisibilityChanged(bool visible);
    // The progress indicator's shown values changed (on the main thread).
    void progressDisplayChanged();

private:
    // The document's commands with their validators.
    void addDocumentActions();
    void runDeletion(const ORVDeletionRequest& request, bool confirm, QWidget* window, DeletionCompletion completion);
    // Shows the progress sheet and runs the work on the run context's queue, commits, and ends on
    // the main thread (sheet dismissed, undo history emptied after a success, completion).
    void startDeletionRun(const ORVDeletionRunSpec& spec, QWidget* window, DeletionCompletion completion);
    void confirmDeletion(QWidget* window, const QString& message, const QString& informative, const QStringList& buttons,
                         std::function<void(int response)> answer);
    void checkNextWindowController(QList<ORVDocumentWindowController*> remaining, std::function<void(bool)> answer);
    void saveCheck(std::function<void(bool)> answer);
    void windDown(std::function<void(bool)> answer);
    void observeModel();
    void stopObservingModel();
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
    bool m_restorableStatePending = false;
    QUrl m_fileURL;
    int m_untitledNumber = 0;
    qint64 m_changeCount = 0;
    std::optional<orv::Date> m_lastDocumentOpenDate;
    std::optional<ORVDocumentDiskState> m_diskState;
    QUrl m_notedOpenURL;
    std::shared_ptr<ORVCAccountingDataStore> m_accountingDataStore;
    std::shared_ptr<ORVCAccountingEngine> m_accountingEngine;
    std::shared_ptr<ORVCAccountingContext> m_accountingContext;
    std::shared_ptr<ORVCAccountingOperationQueue> m_accountingInputQueue;
    std::shared_ptr<orv::UndoManager> m_undoManager;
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
