#pragma once
// A window of a document: a window controller of the shared glue whose next responder is its
// document. Its window closes only once the document's close check agreed.
//
// It is the calculation environment of every view controller in its window: it owns the window's
// calculation queue (made from the document's engine, replaced whenever the engine is set or
// cleared), shows the passcode prompt while the document is locked and the document view once it
// is open (fading between them), refreshes the document view on every document change, recounts
// the upcoming reminders 2 seconds after the last change, validates its actions by name (all off
// while the document is locked), finds a responder that prints and saves its share of the window's
// UI state. The environment part lives in Controllers/ORVDocumentWindowEnvironment.cpp.
#include "Shell/Controllers/ORVDelayedCall.h"
#include "Shell/Presenters/ORVDocumentWindowAssistantSessions.h"
#include "Shell/Presenters/ORVDocumentWindowCalculations.h"
#include "Shell/Public/ORVCalculationEnvironment.h"

#include "MacOSSupport/Controllers/ORVMWindowController.h"
#include "MacOSSupport/Controls/ORVMWindowState.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>

class ORVCAccountingOperation;
class ORVCAccountingOperationQueue;
class ORVDocument;
class ORVDocumentWindowContentViewController;
class ORVFOperationQueue;
class ORVMAssistantSession;
class ORVMAssistantWindowController;
class ORVMLayoutPrintOperation;
class ORVViewController;
class QAction;
class QPrinter;
namespace orv {
class Error;
}

inline const QString ORVDocumentRemindersUpdateGroupID = QStringLiteral("ORVDocumentRemindersUpdateGroupID");
inline const QString ORVDocumentWindowToolbarVisibilityKey = QStringLiteral("ORVDocumentWindowToolbarVisibilityKey");
inline const QString ORVDocumentViewStateKey = QStringLiteral("ORVDocumentViewState");
inline const QString ORVDocumentViewControllerStateKey = QStringLiteral("ORVDocumentViewControllerState");

class ORVDocumentWindowController : public ORVMWindowController,
                                    public ORVCalculationEnvironment,
                                    public ORVCalculationEnvironmentProvider,
                                    public ORVMUIStateParticipant {
    Q_OBJECT
public:
    ORVDocumentWindowController(ORVDocument* document, QString identifier, QObject* parent = nullptr);
    ~ORVDocumentWindowController() override;

    ORVDocument* orvDocument() const;
    // The window's identifier ("main-window").
    QString identifier() const { return m_identifier; }
    // Closing this window closes the document (the main window).
    bool shouldCloseDocument() const { return m_shouldCloseDocument; }
    void setShouldCloseDocument(bool closes) { m_shouldCloseDocument = closes; }

    // Asks whether the window may close (an editor commits first); the block gets the answer once.
    virtual void canCloseWindowCheckBlock(const std::function<void(bool)>& block);
    // Closes the window without asking (after the document agreed to close).
    void closeWindowAgreed();

    // ---- Content ----
    // The two contents (owned once set): the document view and the passcode prompt.
    ORVViewController* documentViewController() const;
    void setDocumentViewController(ORVViewController* controller);
    ORVViewController* passcodeViewController() const;
    void setPasscodeViewController(ORVViewController* controller);
    // What fills the window now: one of the two, or none.
    ORVViewController* currentContentViewController() const;
    ORVDocumentWindowContentViewController* contentFrame() const { return m_contentFrame; }
    // The prompt while the document is locked, else the document view (then, when refreshing and
    // the document is ready, the whole document view is marked and the reminders recounted).
    void updateContentViewControllerRefreshingData(bool refreshing, bool animated);
    void documentDataChanged();

    // ---- Forwarded to the content ----
    // Each goes to the window's current content when it answers the call (the main window's
    // document view does; the passcode prompt and a child window's workspace do not).
    // Whether the content shows a sidebar: true when it has none to switch.
    bool supportsSidebar() const;
    void setSupportsSidebar(bool supports);
    // Shows the item (a displayable item carried as a QVariant: the shell does not know item
    // types) and, when asked, reveals it in the content's source list.
    void showDisplayableItem(const QVariant& item, bool expandSourceList);
    // The window's arrangement changed: its document stores the state of its windows soon.
    void invalidateRestorableState();

    // ---- Calculation environment ----
    // This controller while the document is ready, else none.
    ORVCalculationEnvironment* calculationEnvironment() override;
    std::shared_ptr<ORVCAccountingOperationQueue> calculationQueue() const;
    void addCalculationOperation(const OperationPtr& operation, const ORVCalculationOwner& owner, Completion completion) override;
    void cancelAllCalculationOperationsForOwner(const ORVCalculationOwner& owner) override;
    void pauseCalculationQueueWithBlock(std::function<void()> block) override;
    std::shared_ptr<ORVCAccountingContext> makeNewAccountingContext(orv::ConcurrencyType type, bool writable) override;

    // ---- Upcoming reminders ----
    quint64 numberOfUpcomingReminders() const { return m_numberOfUpcomingReminders; }
    // A recount 2 seconds after the last call (a pending one is put off).
    void enqueueRefreshUpcomingReminders();
    // Cancels the running count and starts a new one; without a queue nothing is counted.
    void refreshUpcomingReminders();
    // Replaces the delayed call (tests drive it by hand) and the operation maker.
    void setRemindersDelayedCall(std::unique_ptr<ORVDelayedCall> call);
    ORVDelayedCall* remindersDelayedCall() const { return m_remindersDelayedCall.get(); }
    using RemindersOperationMaker = std::function<std::shared_ptr<ORVCAccountingOperation>()>;
    void setRemindersOperationMaker(RemindersOperationMaker maker) { m_remindersOperationMaker = std::move(maker); }

    // ---- Printing, assistants, UI state ----
    // The nearest responder from the window's focus widget up to (not including) this controller
    // that prints; none leaves the error untouched.
    ORVMLayoutPrintOperation* printOperationWithSettings(QPrinter* printInfo, orv::Error* error);
    // A command that came to the window because the focus is outside the page (the sidebar, the
    // toolbar, nowhere) goes to the outermost shown controller that takes it; false when none does.
    bool sendActionToShownPage(const QString& action, const ORVMCommand& command);
    // Starts the assistant as a sheet on the window; the completion hears 2 (finished) or 0 (cancelled).
    // The window controller takes the assistant and lets it go once it ended.
    void presentWindowModalAssistant(ORVMAssistantWindowController* assistant, std::function<void(int endCode)> completion);
    void presentDocumentModalAssistant(ORVMAssistantWindowController* assistant, std::function<void(int endCode)> completion);
    // Validates the window's toolbar items (after each reminder count, focus and document change).
    virtual void validateToolbarItems();
    void orvEncodeUIStateProperties(QVariantMap& properties) const override;
    void orvRestoreUIStateProperties(const QVariantMap& properties) override;

signals:
    void numberOfUpcomingRemindersChanged(quint64 count);

protected:
    void windowDidLoad() override;
    // Registers an action of this window; its validator (none: enabled) is asked only while the
    // document is open: every item is off while the document is locked.
    void addWindowAction(const QString& action, Handler handler, Validator validator = {});

    // The window's title for the document's display name: the name with the modified mark and, for
    // a read-only document, "Read-Only".
    virtual QString windowTitleForDocumentDisplayName(const QString& displayName) const;
    // Sets the title (shortened where even the smallest screen's width could not show it whole) and
    // keeps the window's minimum width wide enough for it.
    void updateWindowTitle();
    // The window's own minimum size; its minimum width grows beyond it for a long title.
    void setWindowMinimumSize(const QSize& size);
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    // ---- Assistant commands ----
    // What a command asks of the assistant session factory: the maker's name (the factory's table),
    // the assistant's resource, the context and queue made for it, and the maker's other arguments.
    using AssistantRequest = ORVDocumentWindowAssistantSessions::Request;
    using AssistantSessionMaker = std::function<std::shared_ptr<ORVMAssistantSession>(const AssistantRequest& request)>;
    // Presents the session as a sheet on the window; the completion hears the end code.
    using AssistantRunner =
        std::function<void(const std::shared_ptr<ORVMAssistantSession>& session, std::function<void(int endCode)> completion)>;
    // Tests replace the application's factory and the sheet.
    void setAssistantSessionMaker(AssistantSessionMaker maker) { m_assistantSessionMaker = std::move(maker); }
    void setAssistantRunner(AssistantRunner runner) { m_assistantRunner = std::move(runner); }
    // Whether the application has the assistant's resources (a command without them is off).
    static bool hasAssistant(const QString& resource);
    // Whether the command may start the assistant: its resources are there and the factory (the
    // tests' maker when set) makes its sessions.
    bool canStartAssistant(const QString& maker, const QString& resource) const;
    // Whether the application's factory has the maker of that name for the window's commands.
    static bool factoryMakesSessionsFor(const QString& maker);

    // `completion` hears the assistant's end code once it ended (not when none could be started).
    void importFiles(const QList<QUrl>& files, const QString& preferredAccountID, std::function<void(int endCode)> completion = {});
    // A file handed to the program for the open document; none starts the assistant without files.
    void importFileAtURL(const QUrl& url);
    // A new account, budget or report is saved when its assistant ran to its end, then shown with
    // the source list revealing it; a failed commit is presented on the window.
    void createNewAccount();
    void connectExistingAccount(const QString& primaryAccountID);
    void fixupCostBasis(const QString& accountID);
    // "My Budget" in the display currency; on its first step the assistant closes without asking.
    void createNewBudget();
    void createNewReport();
    void makeNewPayment();
    // The export assistant for the format (1 QIF, 2 TXF), proposing the document's file name.
    void exportWithFormat(quint64 exportFormat);
    void postScheduledTransaction();
    void resolveDocumentErrors();

protected:
    // The badge of upcoming reminders over the item's button: made, updated or removed when the
    // count differs from the one the item shows (kept in its "tag" property).
    void updateRemindersBadge(QAction* item);
    // The passcode item's title: "Change Password..." or "Set Password...".
    void updatePasscodeItemTitle(QAction* item) const;
    // The request's session from the factory (the tests' maker when set); none when it has no maker.
    std::shared_ptr<ORVMAssistantSession> makeAssistantSession(const AssistantRequest& request);
    // Presents the session as a sheet on the window (nothing without a session).
    void presentAssistantSession(const std::shared_ptr<ORVMAssistantSession>& session, const AssistantRequest& request,
                                 std::function<void(int endCode)> completion);
    void runAssistant(const AssistantRequest& request, std::function<void(int endCode)> completion);
    // Runs the assistant in the request's work context and commits that context through the door
    // once the assistant ran to its end (end code 2); a refused commit is shown on the window.
    void runAssistantCommittingItsContext(const AssistantRequest& request);
    // Presents a failed commit on the window.
    void presentCommitError(const orv::Error& error);

private:
    // The commands of every document window: assistants, sheets, fixed items (Controllers/ORVDocumentWindowCommands.cpp).
    void addDocumentWindowCommands();
    void addAssistantCommands();
    // The commands that show a fixed page: settings pages, dashboards, search.
    void addFixedItemCommands();
    // The development commands that save one report of each kind (Controllers/ORVDocumentWindowReportCommands.cpp).
    void addReportCreationCommands();
    void attachToDocument();
    void detachFromDocument();
    void accountingEngineDidChange();
    void registerForDocumentChanges();
    void unregisterForDocumentChanges();
    void encodeUIStateOf(QVariantMap& properties) const;

    ORVDocumentWindowContentViewController* m_contentFrame = nullptr;
    QPointer<ORVViewController> m_documentViewController;
    QPointer<ORVViewController> m_passcodeViewController;
    ORVDocumentWindowCalculations m_calculations;
    quint64 m_numberOfUpcomingReminders = 0;
    std::unique_ptr<ORVDelayedCall> m_remindersDelayedCall;
    RemindersOperationMaker m_remindersOperationMaker;
    AssistantSessionMaker m_assistantSessionMaker;
    AssistantRunner m_assistantRunner;
    QMetaObject::Connection m_documentChangeConnection;

    QPointer<ORVDocument> m_document;
    QString m_identifier;
    bool m_shouldCloseDocument = false;
    bool m_sendingToShownPage = false;
    bool m_closingAgreed = false;
    int m_ownMinimumWidth = 0;
    // While the loaded window asks its content for its first data: a pause of the idle queue runs
    // its block at once (see windowDidLoad).
    bool m_runsIdlePausesAtOnce = false;
};
