/*
 * Drives the screen that shows a bound document's cloud-sync status, the choice between three
 * repairs, and the steps that commit the chosen one. Entering the status step first asks the
 * service for the document; the answer sets the session's document and name, and only then does
 * the step finish its entry and fill the view. While the screen is up, changes in the document's
 * status rewrite the error line. The steps hand results on through the session and leave by named
 * transitions. Completions that outlive a visit are held off by a weak pointer to the step and by
 * m_active, which is true from entry until leaving.
 */
#include "DocumentSetup/Controllers/ORVSyncStatusSteps.h"

#include "DocumentSetup/ORVDocumentSetupActions.h"
#include "DocumentSetup/Presenters/ORVSyncStatusActions.h"
#include "Shell/Public/ORVAssistantActionButtonView.h"
#include "Shell/Public/ORVAssistantStepAdvance.h"
#include "Shell/Public/ORVDocumentStatus.h"

#include "Foundation/Diagnostics/NSError_ORVFFoundation.h"
#include "MacOSSupport/Assets/ORVMAssets.h"
#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "platform/NotificationCenter.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

namespace {

// The English text is itself the lookup key in the "Localizable" context, and Qt returns it
// unchanged where no translation is loaded. Editing a literal passed here therefore also detaches
// it from its translations.
QString syncStatusText(const char* text)
{
    return QCoreApplication::translate("Localizable", text);
}

// The "statusCode" of a failed request as the URL loading system reports it (0 without one).
bool syncStatusIsRefusedSignIn(const orv::Error& error)
{
    // 401 is HTTP's Unauthorized. An error carrying 500, or no code at all, gives false, and
    // finishFetch may then fall back on the stored name.
    return error.userInfo().value(QStringLiteral("statusCode")).toLongLong() == 401;
}

} // namespace

// ---- The status ----

ORVSyncStatusStep::ORVSyncStatusStep(const QVariantMap& params) : ORVSyncServiceStep(params)
{
    namespace Names = ORVDocumentSetupActions;
    // The view's signals, connected in willBuildScreenWithInfo, reach the last four of these
    // methods as well, so each must work from either path. Starting a sync has no such signal; its
    // button is found by this action name in updateScreen.
    addAction(Names::startSyncing, [this](QObject*) { startSyncing(); });
    addAction(Names::stopSyncing, [this](QObject*) { stopSyncing(); });
    addAction(Names::editDocumentName, [this](QObject*) { editDocumentName(); });
    addAction(Names::editDocumentPassword, [this](QObject*) { editDocumentPassword(); });
    addAction(Names::showAdvancedSyncOptions, [this](QObject*) { showAdvancedSyncOptions(); });
}

// A step can be destroyed without having been left, and the notification centre would then keep an
// observer registered under a dead owner.
ORVSyncStatusStep::~ORVSyncStatusStep()
{
    stopObserving();
}

void ORVSyncStatusStep::willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr&)
{
    m_view = new ORVSyncStatusView;
    connect(m_view, &ORVSyncStatusView::renameClicked, this, &ORVSyncStatusStep::editDocumentName);
    connect(m_view, &ORVSyncStatusView::passwordClicked, this, &ORVSyncStatusStep::editDocumentPassword);
    connect(m_view, &ORVSyncStatusView::troubleshootClicked, this, &ORVSyncStatusStep::showAdvancedSyncOptions);
    connect(m_view, &ORVSyncStatusView::stopClicked, this, &ORVSyncStatusStep::stopSyncing);
    setMainView(m_view);
}

// Two optionals are nested: the outer one is empty until the binding has been looked up, the inner
// one is empty when the document has none. The result is kept for the step's life, so callers see
// the binding as it was at the first read.
const std::optional<ORVSyncBindingInfo>& ORVSyncStatusStep::syncedDocument()
{
    if (!m_syncedDocument) {
        const auto owner = session();
        // Both branches yield the inner optional's type, so even "no binding" fills the outer one.
        // That makes the dereference below valid and spares a second lookup.
        m_syncedDocument = owner ? ORVSyncBinding::binding(*owner) : std::nullopt;
    }
    return *m_syncedDocument;
}

// Built at the first date to be shown; a document without a sync date gets "Never" and needs no
// formatter.
ORVFDateFormatter& ORVSyncStatusStep::dateFormatter()
{
    if (!m_dateFormatter) {
        m_dateFormatter = std::make_unique<ORVFDateFormatter>();
        m_dateFormatter->setDateStyle(orv::DateFormatter::Style::Medium);
        m_dateFormatter->setTimeStyle(orv::DateFormatter::Style::Short);
    }
    return *m_dateFormatter;
}

QString ORVSyncStatusStep::remoteDocumentName() const
{
    const auto owner = session();
    const QString name = owner ? orvSessionServerDocumentName(*owner) : QString();
    // Only a null name becomes the placeholder. The placeholder is for display and is not written
    // to the session, so updateScreen still sees the document as unnamed.
    return name.isNull() ? QStringLiteral("<Unknown>") : name;
}

// Empty both without a binding and with one that has not synchronised yet; showFields shows
// "Never" for either.
std::optional<orv::Date> ORVSyncStatusStep::lastSuccessfulSyncDate()
{
    return syncedDocument() ? syncedDocument()->lastSyncDate : std::nullopt;
}

void ORVSyncStatusStep::advanceIntoStepWithData(const QVariant& data)
{
    // Must be set before the request starts, because finishFetch drops its result while the flag
    // is false, and a refused request calls finishFetch before this method returns. The base
    // class's entry waits until then, with `data` carried along in the completion.
    m_active = true;
    const QString documentID = syncedDocument() ? syncedDocument()->documentID : QString();
    const bool started = startRequest(
        syncStatusText("Retrieving Sync Status..."),
        [this, data, documentID](ORVCSyncServiceSession& service, orv::Error* error) {
            return service.retrieveDocumentForID(documentID,
                                                 request().completion<ORVCSyncServiceDocumentRef>(
                                                     this,
                                                     [this, data](const ORVCSyncServiceDocumentRef& document, const orv::Error& failure) {
                                                         finishFetch(data, document, failure);
                                                     }),
                                                 error);
        },
        true);
    // A request the service session refused was shown; the status still shows.
    if (!started)
        finishFetch(data, nullptr, orv::Error());
}

// Every outcome of the fetch ends here: a document, an error, or neither when the request was
// refused. Apart from a cancelled or abandoned fetch, each one completes the entry, so the screen
// appears even without an answer.
void ORVSyncStatusStep::finishFetch(const QVariant& data, const ORVCSyncServiceDocumentRef& document, const orv::Error& error)
{
    removeProgress();
    const auto owner = session();
    // Cancelled because the step was left: it is not entered any more.
    if (!owner || !m_active || orvfIsUserCanceledError(error))
        return;
    // A failed fetch clears both the earlier choice and the name. The name may then be restored: a
    // lost connection brings back the binding's stored name, while a 401 leaves it null, which
    // shows as "<Unknown>" and disables the sync button.
    orvSetSessionSelectedSyncServiceDocument(*owner, document);
    orvSetSessionServerDocumentName(*owner, document ? document->name() : QString());
    // Without an answer of the service's own (no network, a failing server) the stored name stands;
    // a refused sign-in or the service's own error leaves the name unknown.
    if (!document && error.domain() == orv::NSURLErrorDomain && !syncStatusIsRefusedSignIn(error) && syncedDocument())
        orvSetSessionServerDocumentName(*owner, syncedDocument()->documentName);
    superAdvanceIntoStepWithData(data);
}

// Runs after finishFetch has settled the session's name, since both the fields and the button's
// state are read from it.
void ORVSyncStatusStep::superAdvanceIntoStepWithData(const QVariant& data)
{
    ORVSyncServiceStep::advanceIntoStepWithData(data);
    showFields();
    updateScreen();
}

// Notifications report only later changes, so an error already present in the status has to be
// read here once. This first message has no code, "Cloud Sync Error: X", whereas later ones add
// it, "Cloud Sync Error: X (7)".
void ORVSyncStatusStep::didLoadScreen()
{
    const auto owner = session();
    const std::shared_ptr<ORVDocumentStatus> status = owner ? ORVSyncStatusActions::documentStatus(*owner) : nullptr;
    const orv::Error error = status ? ORVSyncStatusActions::cloudSyncError(*status) : orv::Error();
    ORVSyncServiceStep::didLoadScreen();
    setAlertMessage(error.isNull() ? QString() : QStringLiteral("Cloud Sync Error: %1").arg(error.localizedDescription()));
    observeDocumentStatus();
    showFields();
}

void ORVSyncStatusStep::observeDocumentStatus()
{
    const auto owner = session();
    const std::shared_ptr<ORVDocumentStatus> status = owner ? ORVSyncStatusActions::documentStatus(*owner) : nullptr;
    orv::NotificationCenter* center = owner ? ORVSyncStatusActions::documentNotificationCenter(*owner) : nullptr;
    if (!status || !center)
        return;
    // Drops an earlier registration first, so that calling this twice does not deliver each change
    // twice. The returns above come before it and leave an existing registration as it is.
    stopObserving();
    m_status = status;
    m_center = center;
    // The notice comes on the main thread; a step that went meanwhile is not called.
    const QPointer<ORVSyncStatusStep> self(this);
    center->addObserver(
        ORVDocumentStatusDidChangeNotification, status.get(),
        [self](const orv::Notification& notification) {
            if (self)
                self->documentStatusDidChange(notification);
        },
        this);
}

// Clearing the pointer makes a repeated call harmless, which matters because leaving, destruction
// and re-registration all come through here.
void ORVSyncStatusStep::stopObserving()
{
    if (m_center)
        m_center->removeObserversOwnedBy(this);
    m_center = nullptr;
}

void ORVSyncStatusStep::documentStatusDidChange(const orv::Notification& notification)
{
    // The validity check is needed because a missing value would convert to 0 and could pass for a
    // real domain. The status is held weakly, so it may be gone by the time a notice arrives.
    const QVariant domain = notification.userInfo().value(ORVDocumentStatusDidChangeStatusDomainKey);
    const std::shared_ptr<ORVDocumentStatus> status = m_status.lock();
    if (!domain.isValid() || domain.toUInt() != ORVDocumentStatusDomain::cloudSync || !status)
        return;
    const orv::Error error = ORVSyncStatusActions::cloudSyncError(*status);
    setAlertMessage(error.isNull() ? QString()
                                   : QStringLiteral("Cloud Sync Error: %1 (%2)").arg(error.localizedDescription()).arg(error.code()));
}

// The text is kept as well as shown, so a message set while there is no view is put in place by
// the next showFields.
void ORVSyncStatusStep::setAlertMessage(const QString& message)
{
    m_alertMessage = message;
    if (m_view)
        m_view->setMessage(message);
}

void ORVSyncStatusStep::showFields()
{
    if (!m_view)
        return;
    m_view->setDocumentName(remoteDocumentName());
    const std::optional<orv::Date> date = lastSuccessfulSyncDate();
    m_view->setLastSync(date ? dateFormatter().stringFromDate(*date) : syncStatusText("Never"));
    m_view->setMessage(m_alertMessage);
}

// The base class goes first so that this rule has the last word on the button: it needs a
// non-empty server name and no synchronisation under way.
void ORVSyncStatusStep::updateScreen()
{
    ORVSyncServiceStep::updateScreen();
    const auto owner = session();
    const bool named = owner && !orvSessionServerDocumentName(*owner).isEmpty();
    if (QPushButton* button = hasScreen() ? screen()->buttonForAction(ORVDocumentSetupActions::startSyncing) : nullptr)
        button->setEnabled(named && !m_syncing);
}

void ORVSyncStatusStep::willLeaveStep()
{
    // Cleared before the base class cancels the running request, so a completion delivered during
    // the cancellation already finds the step inactive and leaves the session alone. A
    // synchronisation's completion still resets m_syncing later, but takes no transition.
    m_active = false;
    ORVSyncServiceStep::willLeaveStep();
    stopObserving();
}

void ORVSyncStatusStep::startSyncing()
{
    const auto owner = session();
    if (!owner || m_syncing)
        return;
    const ORVFProgressItemRef progress = progressItem();
    displayProgressItem(progress);
    const QPointer<ORVSyncStatusStep> self(this);
    // The return value tells whether a synchronisation began, and m_syncing then blocks a second
    // start, and stopSyncing too, until the completion clears it.
    m_syncing = ORVSyncStatusActions::refreshSync(*owner, progress, [self](bool succeeded, const orv::Error& error) {
        if (!self)
            return;
        // The flag and the progress are reset before the m_active check; otherwise a run that ends
        // after the step was left would keep the button disabled on the next visit.
        self->m_syncing = false;
        self->removeProgress();
        const auto session = self->session();
        if (!session || !self->m_active)
            return;
        // The error of an earlier run is wiped first, so after success or a cancelled run the
        // session holds none; only a real failure stores a new one.
        orvSetSessionSyncError(*session, orv::Error());
        if (succeeded)
            return self->takeTransition(ORVDocumentSetupTransitions::success);
        // The document's status has the failure too, and the error line follows it.
        if (!orvfIsUserCanceledError(error))
            orvSetSessionSyncError(*session, error);
        self->updateScreen();
    });
    // Nothing was started, so the progress shown above is taken down here and the button becomes
    // usable again.
    if (!m_syncing)
        removeProgress();
    updateScreen();
}

// Refused during a synchronisation, as the settings in use would be removed under it. Of the
// outcomes, a cancellation changes nothing, an error is shown and the step stays, and a null error
// takes the "stopped" transition.
void ORVSyncStatusStep::stopSyncing()
{
    const auto owner = session();
    ORVMAssistantWindowController* controller = windowController();
    if (!owner || !controller || m_syncing)
        return;
    const QPointer<ORVSyncStatusStep> self(this);
    (void)ORVSyncStatusActions::deleteSyncSettings(*owner, true, controller->window(), [self](const orv::Error& error) {
        if (!self || !self->m_active || orvfIsUserCanceledError(error))
            return;
        if (!error.isNull())
            return self->showError(error);
        self->takeTransition(ORVDocumentSetupTransitions::stopped);
    });
}

void ORVSyncStatusStep::editDocumentName()
{
    takeTransition(ORVDocumentSetupTransitions::editName);
}

void ORVSyncStatusStep::editDocumentPassword()
{
    takeTransition(ORVDocumentSetupTransitions::editPassword);
}

void ORVSyncStatusStep::showAdvancedSyncOptions()
{
    takeTransition(ORVDocumentSetupTransitions::troubleshoot);
}

// ---- The repair choices ----

ORVSyncTroubleshootOptionsStep::ORVSyncTroubleshootOptionsStep(const QVariantMap& params) : ORVMAssistantStep(params)
{
    namespace Names = ORVDocumentSetupActions;
    namespace Transitions = ORVDocumentSetupTransitions;
    // These action names are registered again by the repair steps below, where they commit the
    // change. Here they only take the transition, so choosing a repair alters nothing yet.
    addAction(Names::mergeDocumentWithServer, [this](QObject*) { orvAdvanceAssistantStep(*this, Transitions::mergeDocument); });
    addAction(Names::resetDocumentWithServer, [this](QObject*) { orvAdvanceAssistantStep(*this, Transitions::resetDocument); });
    addAction(Names::resetServerWithDocument, [this](QObject*) { orvAdvanceAssistantStep(*this, Transitions::resetServer); });
}

void ORVSyncTroubleshootOptionsStep::willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr&)
{
    m_view = new ORVSyncTroubleshootView;
    setMainView(m_view);
}

void ORVSyncTroubleshootOptionsStep::didLoadScreen()
{
    ORVMAssistantStep::didLoadScreen();
    if (!m_view)
        return;
    struct Choice {
        ORVAssistantActionButtonView* button;
        QString action;
        const char* image;
        const char* title;
        const char* information;
    };
    namespace Names = ORVDocumentSetupActions;
    // Each row ties a button to an action registered in the constructor; a name not registered
    // there would have no handler in this step. Titles and information stay untranslated in the
    // table and are looked up in the loop.
    const Choice choices[] = {
        {m_view->mergeButton(), Names::mergeDocumentWithServer, "assistant-sync-merge", "Merge With Server",
         "Merge the contents of your document with data from the server."},
        {m_view->resetLocalButton(), Names::resetDocumentWithServer, "assistant-sync-local", "Reset Document",
         "Replace the contents of your document with data from the server."},
        {m_view->resetServerButton(), Names::resetServerWithDocument, "assistant-sync-server", "Reset Server",
         "Replace all of the data on the server with the contents your document."},
    };
    for (const Choice& choice : choices) {
        choice.button->setTarget(this);
        choice.button->setAction(choice.action);
        choice.button->setImage(ORVMAssets::imageNamed(QString::fromLatin1(choice.image)));
        choice.button->setTitle(syncStatusText(choice.title));
        choice.button->setInformation(syncStatusText(choice.information));
        choice.button->update();
    }
}

// ---- The repairs ----

ORVSyncChangeSyncTypeStep::ORVSyncChangeSyncTypeStep(const QVariantMap& params, const QString& action, qint64 syncType)
    : ORVMAssistantStep(params), m_syncType(syncType)
{
    addAction(action, [this](QObject*) { changeSyncType(); });
}

// Only records the sync type in the binding and moves on; no synchronisation is started here. An
// unbound document is left quietly, and a failed commit shows its error and keeps the step, so the
// user can try again.
void ORVSyncChangeSyncTypeStep::changeSyncType()
{
    const auto owner = session();
    if (!owner)
        return;
    orv::Error error;
    switch (ORVSyncStatusActions::commitSyncType(*owner, m_syncType, &error)) {
    case ORVSyncStatusActions::SyncTypeChange::NotBound:
        return;
    case ORVSyncStatusActions::SyncTypeChange::Failed:
        if (ORVMAssistantWindowController* controller = windowController())
            controller->displayError(error, {});
        return;
    case ORVSyncStatusActions::SyncTypeChange::Committed:
        orvAdvanceAssistantStep(*this, ORVDocumentSetupTransitions::continueOn);
        return;
    }
}

ORVSyncMergeLocalDocumentStep::ORVSyncMergeLocalDocumentStep(const QVariantMap& params)
    : ORVSyncChangeSyncTypeStep(params, ORVDocumentSetupActions::mergeDocumentWithServer, ORVSyncBindingType::cumulativeMerge)
{
}

// The type alone decides which side is overwritten, here the document. Exchanging it with the one
// in the next constructor would still compile but would discard the wrong side's data.
ORVSyncResetLocalDocumentStep::ORVSyncResetLocalDocumentStep(const QVariantMap& params)
    : ORVSyncChangeSyncTypeStep(params, ORVDocumentSetupActions::resetDocumentWithServer, ORVSyncBindingType::resetLocalFromServer)
{
}

// The opposite direction: the server's data gives way to the document's. The action has to match
// the one this step's own button sends, or changeSyncType is not reached.
ORVSyncResetServerDocumentStep::ORVSyncResetServerDocumentStep(const QVariantMap& params)
    : ORVSyncChangeSyncTypeStep(params, ORVDocumentSetupActions::resetServerWithDocument, ORVSyncBindingType::resetServerFromLocal)
{
}
