/*
 * Runs the screens and actions that pick, name, create or join a server document and then
 * synchronise the local document with it. The steps hand results on through the assistant session,
 * which holds the selected document, its name and the last sync error, while the binding and the
 * password go through ORVSyncBinding. Steps that call the service show a progress item, start a
 * request and finish in a completion that shows an error or moves on. Creating and joining both
 * end with a binding operation and then store the password; the sync step needs that binding to
 * start its run.
 */
#include "DocumentSetup/Controllers/ORVSyncSetupSteps.h"

#include "DocumentSetup/ORVDocumentSetupActions.h"
#include "DocumentSetup/ORVDocumentSetupModule.h"
#include "DocumentSetup/Presenters/ORVSyncServerDocumentRows.h"
#include "DocumentSetup/Views/ORVDocumentSetupViews.h"
#include "DocumentSetup/Views/ORVSyncSetupViews.h"
#include "Shell/Public/ORVApplicationEnvironment.h"
#include "Shell/Public/ORVApplicationSettings.h"
#include "Shell/Public/ORVAssistantStepAdvance.h"

#include "Foundation/Diagnostics/NSError_ORVFFoundation.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>

namespace {

// Looks the text up in one shared translation context. Without a translation Qt gives back the
// source text, so the literals here are also what the user sees then.
QString syncSetupText(const char* text)
{
    return QCoreApplication::translate("Localizable", text);
}

// The shortest password a new server document may have (other clients of the service rely on it).
constexpr qsizetype syncSetupMinimumPasswordLength = 6;

// Does nothing without a screen or without a button for the action. The setters call updateScreen
// before a screen may exist, and the name step asks for two actions whether or not its screen has
// both buttons.
void syncSetupEnableButton(ORVMAssistantStep& step, const QString& action, bool enabled)
{
    if (QPushButton* button = step.hasScreen() ? step.screen()->buttonForAction(action) : nullptr)
        button->setEnabled(enabled);
}

// A service answer without a document and without an error.
orv::Error syncSetupUnexpectedAnswer()
{
    return orv::Error::make(QStringLiteral("ORVSyncSetupErrorDomain"), 2,
                            syncSetupText("The cloud sync server did not answer as expected. Please try again later."));
}

// A free function, because the pull step is not an ORVSyncServiceStep and needs the same display.
void syncSetupShowError(ORVMAssistantStep& step, const orv::Error& error)
{
    if (ORVMAssistantWindowController* controller = step.windowController())
        controller->displayError(error, {});
}

} // namespace

// Asked for again at each request and each sync run; the steps keep no copy of the endpoint.
QUrl orvSyncSetupServiceEndpoint()
{
    return orvSyncServicesURLEndpoint(ORVDocumentSetupModule::environment().userDefaults());
}

// ---- Shared by the steps that talk to the service ----

void ORVSyncServiceStep::willLeaveStep()
{
    // A request still running is cancelled when the step is left. Its completion then gets a
    // user-cancelled error, which the completions here drop without a message, because the user
    // has already gone on.
    ORVMAssistantStep::willLeaveStep();
    if (m_request)
        m_request->cancel();
}

void ORVSyncServiceStep::takeTransition(const QString& transition)
{
    orvAdvanceAssistantStep(*this, transition);
}

void ORVSyncServiceStep::showError(const orv::Error& error)
{
    syncSetupShowError(*this, error);
}

void ORVSyncServiceStep::removeProgress()
{
    progressItem()->removeFromIndicator();
}

// Returns true once the request is under way; the rest then happens in the completion. On a
// refusal the progress item is taken down and the error shown before false is returned, so the
// steps here can ignore the result. Without a session it returns false and shows nothing.
bool ORVSyncServiceStep::startRequest(const QString& message, const ORVSyncServiceRequest::TaskMaker& maker, bool answersOnMainQueue,
                                      bool keepsService)
{
    const auto owner = session();
    if (!owner)
        return false;
    // Kept in a member because willLeaveStep cancels through it and the task makers reach it
    // through request() for their completion.
    m_request = std::make_shared<ORVSyncServiceRequest>(*owner, orvSyncSetupServiceEndpoint(), answersOnMainQueue);
    const ORVFProgressItemRef progress = progressItem();
    progress->setMessage(message);
    progress->setIndeterminate(true);
    // Displayed before the start, so a start that is refused has to remove it again below. After a
    // successful start the completion must remove it.
    displayProgressItem(progress);
    orv::Error refusal;
    if (m_request->start(maker, &refusal, keepsService))
        return true;
    removeProgress();
    showError(refusal);
    return false;
}

// Sends a further call over the service session of the request already made, without a new
// progress item: the one shown by startRequest stays up until this fails or the later completion
// removes it.
bool ORVSyncServiceStep::continueRequest(const ORVSyncServiceRequest::TaskMaker& maker)
{
    orv::Error refusal;
    if (m_request && m_request->startOnSameService(maker, &refusal))
        return true;
    removeProgress();
    showError(refusal);
    return false;
}

// ---- The list of server documents ----

ORVSyncListServerDocumentsStep::ORVSyncListServerDocumentsStep(const QVariantMap& params) : ORVSyncServiceStep(params)
{
    addAction(ORVDocumentSetupActions::syncAdvance, [this](QObject*) { advance(); });
}

void ORVSyncListServerDocumentsStep::willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr&)
{
    const auto owner = session();
    // The formatter belongs to the session, so the rows show creation dates in the document's own
    // style. The lambda holds it by shared pointer, and a missing formatter gives an empty text
    // instead of a date.
    const std::shared_ptr<ORVFDateFormatter> formatter = owner ? orvSessionDateFormatter(*owner) : nullptr;
    m_view = new ORVSyncServerDocumentsView(syncSetupText("Choose the cloud document whose data this document takes."));
    m_rows = new ORVSyncServerDocumentRows(
        [formatter](const orv::Date& date) { return formatter ? formatter->stringFromDate(date) : QString(); }, m_view);
    m_view->setModel(m_rows);
    // The advance button depends on the selection, so each change of it has to pass through
    // updateScreen.
    connect(m_view, &ORVSyncServerDocumentsView::selectionChanged, this, &ORVSyncListServerDocumentsStep::updateScreen);
    setMainView(m_view);
}

void ORVSyncListServerDocumentsStep::didLoadScreen()
{
    ORVSyncServiceStep::didLoadScreen();
    // Started only after the screen has loaded, so the view and the rows exist when the answer
    // comes.
    retrieveDocuments();
}

void ORVSyncListServerDocumentsStep::updateScreen()
{
    ORVSyncServiceStep::updateScreen();
    // A selected row of -1 means no selection; row 0 is the first document and already enables the
    // button.
    syncSetupEnableButton(*this, ORVDocumentSetupActions::syncAdvance, m_view && m_view->selectedRow() >= 0);
}

void ORVSyncListServerDocumentsStep::retrieveDocuments()
{
    using Documents = std::optional<QList<ORVCSyncServiceDocumentRef>>;
    (void)startRequest(syncSetupText("Retrieving Cloud Documents..."), [this](ORVCSyncServiceSession& service, orv::Error* error) {
        // Asks for one document type only, so documents of other types on the same account do not
        // appear in the list.
        return service.retrieveDocumentsForTypes(
            {ORVCSyncServiceCoffraDocumentType},
            request().completion<Documents>(this,
                                            [this](const Documents& documents, const orv::Error& failure) {
                                                // Comes first so that it runs for all outcomes: a
                                                // list, a cancelled request and a failure.
                                                removeProgress();
                                                if (documents && m_rows)
                                                    m_rows->setDocuments(*documents);
                                                // A request cancelled because the user left the step is not news to them.
                                                else if (!documents && !orvfIsUserCanceledError(failure))
                                                    showError(failure);
                                                // New rows can change the selection without a click,
                                                // so the button state is worked out again after the
                                                // answer.
                                                updateScreen();
                                            }),
            error);
    });
}

void ORVSyncListServerDocumentsStep::advance()
{
    const auto owner = session();
    if (!owner)
        return;
    // Later steps read the choice from the session: the pull step takes its prompt, key data and
    // document ID from this document. Without the rows or the view, null is stored.
    orvSetSessionSelectedSyncServiceDocument(*owner, m_rows && m_view ? m_rows->documentAt(m_view->selectedRow()) : nullptr);
    takeTransition(ORVDocumentSetupTransitions::continueOn);
}

// ---- The server document's name ----

ORVSyncDocumentNameStep::ORVSyncDocumentNameStep(const QVariantMap& params) : ORVSyncServiceStep(params)
{
    addAction(ORVDocumentSetupActions::syncAdvance, [this](QObject*) { advance(); });
    addAction(ORVDocumentSetupActions::submitDocumentNameChange, [this](QObject*) { submitDocumentNameChange(); });
}

void ORVSyncDocumentNameStep::willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr&)
{
    m_view = new ORVSyncDocumentNameView(
        syncSetupText("Give the document a name on the cloud sync server. Your other computers and devices show it under this name."));
    connect(m_view, &ORVSyncDocumentNameView::nameEdited, this, &ORVSyncDocumentNameStep::setServerDocumentName);
    setMainView(m_view);
}

// The member is an optional inside an optional. The outer one says whether the binding was looked
// up, the inner one whether there is a binding. A document without a binding is therefore
// remembered too and not looked up again on each call; finishRename resets the outer one to force
// a new look.
const std::optional<ORVSyncBindingInfo>& ORVSyncDocumentNameStep::syncedDocument()
{
    if (!m_syncedDocument) {
        const auto owner = session();
        m_syncedDocument = owner ? ORVSyncBinding::binding(*owner) : std::nullopt;
    }
    return *m_syncedDocument;
}

void ORVSyncDocumentNameStep::didLoadScreen()
{
    ORVSyncServiceStep::didLoadScreen();
    const auto owner = session();
    if (!owner)
        return;
    // The name comes from the first source that has one: the session, then the binding, then the
    // document's file name. The tests use isNull, so a name that is empty but not null counts as
    // set and stops the search.
    QString name = orvSessionServerDocumentName(*owner);
    if (name.isNull() && syncedDocument() && !syncedDocument()->documentName.isNull()) {
        name = syncedDocument()->documentName;
        // The bound name is also written to the session, because submitDocumentNameChange compares
        // with it. With a binding named "Budget", submitting "Budget" unchanged then sends
        // nothing.
        orvSetSessionServerDocumentName(*owner, name);
    }
    // The file name is only a proposal: it fills the field, but reaches the session no earlier
    // than advance.
    if (name.isNull())
        name = ORVSyncBinding::documentFileBaseName(*owner);
    setServerDocumentName(name);
}

void ORVSyncDocumentNameStep::setServerDocumentName(const QString& name)
{
    // QString compares null and empty as equal, so the null state is compared separately. Going
    // from a null name to "" thus counts as a change.
    const bool changed = name != m_serverDocumentName || name.isNull() != m_serverDocumentName.isNull();
    m_serverDocumentName = name;
    // A name typed by the user arrives here already equal to the field's text, so it is not
    // written back while they are typing. Only names set by code reach the field.
    if (m_view && m_view->nameField()->text() != name)
        m_view->setName(name);
    if (changed)
        updateScreen();
}

void ORVSyncDocumentNameStep::updateScreen()
{
    ORVSyncServiceStep::updateScreen();
    // Null and empty names both switch the two buttons off.
    const bool named = !m_serverDocumentName.isEmpty();
    syncSetupEnableButton(*this, ORVDocumentSetupActions::syncAdvance, named);
    syncSetupEnableButton(*this, ORVDocumentSetupActions::submitDocumentNameChange, named);
}

void ORVSyncDocumentNameStep::advance()
{
    if (const auto owner = session())
        orvSetSessionServerDocumentName(*owner, m_serverDocumentName);
    takeTransition(ORVDocumentSetupTransitions::continueOn);
}

void ORVSyncDocumentNameStep::submitDocumentNameChange()
{
    // Returns silently when there is nothing to send: another request is running, the document has
    // no binding, or the name is empty or the same as the session's. The isRequesting test also
    // keeps a second click from replacing the request in progress.
    const auto owner = session();
    if (!owner || isRequesting() || !syncedDocument() || m_serverDocumentName.isEmpty()
        || m_serverDocumentName == orvSessionServerDocumentName(*owner))
        return;
    // The record carries only the name, and the document ID is copied now, so the request does not
    // depend on the step's fields when it is made.
    ORVCSyncServiceDocumentInfo info;
    info.setName(m_serverDocumentName);
    const QString documentID = syncedDocument()->documentID;
    (void)startRequest(
        syncSetupText("Changing Name on Server..."), [this, info, documentID](ORVCSyncServiceSession& service, orv::Error* error) {
            return service.updateDocumentForID(
                documentID, info,
                request().completion<ORVCSyncServiceDocumentRef>(
                    this,
                    [this](const ORVCSyncServiceDocumentRef& document, const orv::Error& failure) { finishRename(document, failure); }),
                error);
        });
}

void ORVSyncDocumentNameStep::finishRename(const ORVCSyncServiceDocumentRef& document, const orv::Error& error)
{
    // Removed before the outcomes are told apart, since the early returns below would otherwise
    // leave it on the screen.
    removeProgress();
    const auto owner = session();
    // A rename is cancelled only because the step was left: nothing changes and nothing advances.
    if (!owner || orvfIsUserCanceledError(error))
        return;
    if (!error.isNull()) {
        // No transition here: the step stays on its screen with the typed name, and the user can
        // submit again.
        showError(error);
        return;
    }
    if (!document) {
        // Accepted without the document: the session's name stands.
        setServerDocumentName(orvSessionServerDocumentName(*owner));
        takeTransition(ORVDocumentSetupTransitions::continueOn);
        return;
    }
    // From here the server's answer counts, not the typed text. If the service returns a name that
    // differs from the one sent, the session and the binding both take the returned one.
    orvSetSessionSelectedSyncServiceDocument(*owner, document);
    orvSetSessionServerDocumentName(*owner, document->name());
    (void)ORVSyncBinding::setBindingName(*owner, document->name());
    // The remembered binding still holds the old name, so the next syncedDocument call must read
    // it again.
    m_syncedDocument.reset();
    takeTransition(ORVDocumentSetupTransitions::continueOn);
}

// ---- A new server document ----

ORVSyncPushNewServerDocumentStep::ORVSyncPushNewServerDocumentStep(const QVariantMap& params) : ORVSyncServiceStep(params)
{
    addAction(ORVDocumentSetupActions::createNewDocumentOnServer, [this](QObject*) { createNewDocumentOnServer(); });
}

void ORVSyncPushNewServerDocumentStep::willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr&)
{
    m_view = new ORVSyncPasswordView(syncSetupText("Your data is encrypted with this password before it leaves this computer. Enter it "
                                                   "again on your other computers and devices to sync them with this document."),
                                     true);
    connect(m_view, &ORVSyncPasswordView::passwordEdited, this, &ORVSyncPushNewServerDocumentStep::setPassword);
    connect(m_view, &ORVSyncPasswordView::confirmationEdited, this, &ORVSyncPushNewServerDocumentStep::setConfirmationPassword);
    // The message is kept in the step, so one set before the view was built appears on the new
    // view.
    m_view->setMessage(m_alertMessage);
    setMainView(m_view);
}

void ORVSyncPushNewServerDocumentStep::updateScreen()
{
    ORVSyncServiceStep::updateScreen();
    // The button asks only for two filled fields. Length and equality are checked on the click,
    // where the user can be told what is wrong.
    syncSetupEnableButton(*this, ORVDocumentSetupActions::createNewDocumentOnServer,
                          !m_password.isEmpty() && !m_confirmationPassword.isEmpty());
}

void ORVSyncPushNewServerDocumentStep::willLeaveStep()
{
    // The base call cancels a running request before the passwords are cleared. They are kept
    // until this point because finishBinding still needs the typed password after the document is
    // created.
    ORVSyncServiceStep::willLeaveStep();
    // The members are cleared before the fields. Should clearing a field report an edit, the
    // setters find an equal value and stop.
    m_password.clear();
    m_confirmationPassword.clear();
    if (m_view)
        m_view->clearFields();
}

void ORVSyncPushNewServerDocumentStep::setPassword(const QString& password)
{
    if (password == m_password)
        return;
    m_password = password;
    updateScreen();
}

void ORVSyncPushNewServerDocumentStep::setConfirmationPassword(const QString& password)
{
    if (password == m_confirmationPassword)
        return;
    m_confirmationPassword = password;
    updateScreen();
}

void ORVSyncPushNewServerDocumentStep::setAlertMessage(const QString& message)
{
    m_alertMessage = message;
    if (m_view)
        m_view->setMessage(message);
}

void ORVSyncPushNewServerDocumentStep::createNewDocumentOnServer()
{
    const auto owner = session();
    if (!owner || isRequesting())
        return;
    // The name is the one the name step left in the session; this screen has no field for it.
    const QString name = orvSessionServerDocumentName(*owner);
    // The checks run in order and the first that fails sets the only message. With "abcde" and
    // confirmation "abc" the user reads about the length, since 5 is below 6; with "abcdef" and
    // "abc" they read that the passwords do not match.
    if (m_password.size() < syncSetupMinimumPasswordLength)
        return setAlertMessage(
            syncSetupText("Cloud documents must be encrypted. Please enter a password that is at least six characters long."));
    if (m_confirmationPassword.isEmpty() || m_confirmationPassword != m_password)
        return setAlertMessage(syncSetupText("Passwords do not match."));
    if (name.isEmpty())
        return setAlertMessage(syncSetupText("Document name isn't valid."));
    // Clears the message of an earlier attempt before the request starts.
    setAlertMessage(QString());
    ORVCSyncServiceDocumentInfo info;
    info.setName(name);
    // The password itself is not put in the record, only the key data made from it.
    info.setKeyData(ORVSyncDocumentKey::newKeyDataForPassword(m_password));
    (void)startRequest(
        syncSetupText("Creating Document on the Server..."), [this, info](ORVCSyncServiceSession& service, orv::Error* error) {
            return service.submitDocumentOfType(
                ORVCSyncServiceCoffraDocumentType, info,
                request().completion<ORVCSyncServiceDocumentRef>(
                    this,
                    [this](const ORVCSyncServiceDocumentRef& document, const orv::Error& failure) { finishCreate(document, failure); }),
                error);
        });
}

void ORVSyncPushNewServerDocumentStep::finishCreate(const ORVCSyncServiceDocumentRef& document, const orv::Error& error)
{
    // A document without an ID cannot be bound, so it is treated like a missing one. If the
    // service gave no error with it, the general "did not answer as expected" error is shown
    // instead of a blank one.
    if (!document || document->documentID().isEmpty()) {
        removeProgress();
        if (!orvfIsUserCanceledError(error))
            showError(error.isNull() ? syncSetupUnexpectedAnswer() : error);
        return;
    }
    const QString documentID = document->documentID();
    // The progress item stays up, because creating and binding are one wait for the user;
    // finishBinding removes it. The binding resets the server from the local document, since the
    // server document was only just created.
    startOperation(ORVSyncBinding::makeBindingOperation(documentID, ORVSyncBindingType::resetServerFromLocal),
                   [documentID](ORVMAssistantStep* step, const std::shared_ptr<orv::Operation>& operation, bool finished) {
                       // The callback uses the step it is handed and captures only the ID, so it
                       // holds no pointer to this step of its own.
                       if (auto* push = qobject_cast<ORVSyncPushNewServerDocumentStep*>(step))
                           push->finishBinding(documentID, finished, operation);
                   });
}

void ORVSyncPushNewServerDocumentStep::finishBinding(const QString& documentID, bool finished,
                                                     const std::shared_ptr<orv::Operation>& operation)
{
    const auto owner = session();
    if (!finished || !owner)
        return;
    removeProgress();
    const orv::Error bindingError = ORVSyncBinding::bindingOperationError(operation);
    if (!bindingError.isNull())
        return showError(bindingError);
    orv::Error storeError;
    // Stored only once the binding has succeeded, under the ID the binding was made for. The
    // transition comes last, as leaving the step clears m_password.
    if (!ORVSyncBinding::storeSyncPassword(*owner, documentID, m_password, &storeError))
        return showError(storeError);
    takeTransition(ORVDocumentSetupTransitions::continueOn);
}

// ---- Joining a server document ----

ORVSyncPullNewServerDocumentStep::ORVSyncPullNewServerDocumentStep(const QVariantMap& params) : ORVMAssistantStep(params)
{
    addAction(ORVDocumentSetupActions::resetDocumentFromServer, [this](QObject*) { resetDocumentFromServer(); });
}

void ORVSyncPullNewServerDocumentStep::willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr&)
{
    m_view = new ORVSyncPasswordView(promptText(), false);
    connect(m_view, &ORVSyncPasswordView::passwordEdited, this, &ORVSyncPullNewServerDocumentStep::setPassword);
    m_view->setMessage(m_invalidPasswordMessage);
    setMainView(m_view);
}

// Reads the selected document each time, because the user may go back and choose another one. With
// no document the name in the quotes is empty.
QString ORVSyncPullNewServerDocumentStep::promptText() const
{
    const auto owner = session();
    const ORVCSyncServiceDocumentRef document = owner ? orvSessionSelectedSyncServiceDocument(*owner) : nullptr;
    return syncSetupText("Enter the password of \u201c%1\u201d. It is the password chosen when the document was first put on the "
                         "cloud sync server.")
        .arg(document ? document->name() : QString());
}

void ORVSyncPullNewServerDocumentStep::advanceIntoStepWithData(const QVariant& data)
{
    const auto owner = session();
    const ORVCSyncServiceDocumentRef document = owner ? orvSessionSelectedSyncServiceDocument(*owner) : nullptr;
    // Key, password and message belong to the document chosen last time, so they are dropped
    // before the current one is read.
    m_documentKey.reset();
    m_password.clear();
    setInvalidPasswordMessage(QString());
    if (m_view) {
        m_view->clearFields();
        // The view may remain from an earlier entry, with the other document's name still in its
        // prompt.
        m_view->setPrompt(promptText());
    }
    const std::optional<QByteArray> keyData = document ? document->keyData() : std::nullopt;
    if (keyData)
        m_documentKey = ORVSyncDocumentKey::fromKeyData(*keyData);
    // A key without a password leaves nothing to ask for, so the binding starts at once and the
    // base call that enters the step normally is passed over. A document with no readable key does
    // not take this path.
    if (m_documentKey && !m_documentKey->hasPassword()) {
        prepareDocumentForSync();
        return;
    }
    ORVMAssistantStep::advanceIntoStepWithData(data);
}

void ORVSyncPullNewServerDocumentStep::updateScreen()
{
    ORVMAssistantStep::updateScreen();
    syncSetupEnableButton(*this, ORVDocumentSetupActions::resetDocumentFromServer, !m_password.isEmpty());
}

void ORVSyncPullNewServerDocumentStep::willLeaveStep()
{
    ORVMAssistantStep::willLeaveStep();
    m_password.clear();
    if (m_view)
        m_view->clearFields();
}

void ORVSyncPullNewServerDocumentStep::setPassword(const QString& password)
{
    if (password == m_password)
        return;
    m_password = password;
    updateScreen();
}

void ORVSyncPullNewServerDocumentStep::setInvalidPasswordMessage(const QString& message)
{
    m_invalidPasswordMessage = message;
    if (m_view)
        m_view->setMessage(message);
}

// The password is tested here against the key data that came with the selected document; no
// request is sent. A typed password must open a key that has one, and an empty password passes
// only for a key that has none. Any other pair, such as a typed password with a key that has none,
// or no key at all, gives the message below.
void ORVSyncPullNewServerDocumentStep::resetDocumentFromServer()
{
    if (m_documentKey && !m_password.isEmpty() && m_documentKey->hasPassword() && m_documentKey->opensWithPassword(m_password)) {
        setInvalidPasswordMessage(QString());
        prepareDocumentForSync();
        return;
    }
    if (m_documentKey && m_password.isEmpty() && !m_documentKey->hasPassword()) {
        setInvalidPasswordMessage(QString());
        prepareDocumentForSync();
        return;
    }
    setInvalidPasswordMessage(syncSetupText("The password is incorrect."));
}

void ORVSyncPullNewServerDocumentStep::prepareDocumentForSync()
{
    const auto owner = session();
    const ORVCSyncServiceDocumentRef document = owner ? orvSessionSelectedSyncServiceDocument(*owner) : nullptr;
    if (!document)
        return;
    // Copied, so that finishBinding stores the password under the ID that was bound even if the
    // session's selection has changed since.
    const QString documentID = document->documentID();
    // No message; the progress item keeps the screen from being used while the binding is made.
    displayProgressItem(progressItem());
    // The opposite direction to the push step: here the local document is reset from the server's
    // data.
    startOperation(ORVSyncBinding::makeBindingOperation(documentID, ORVSyncBindingType::resetLocalFromServer),
                   [documentID](ORVMAssistantStep* step, const std::shared_ptr<orv::Operation>& operation, bool finished) {
                       if (auto* pull = qobject_cast<ORVSyncPullNewServerDocumentStep*>(step))
                           pull->finishBinding(documentID, finished, operation);
                   });
}

void ORVSyncPullNewServerDocumentStep::finishBinding(const QString& documentID, bool finished,
                                                     const std::shared_ptr<orv::Operation>& operation)
{
    const auto owner = session();
    if (!finished || !owner)
        return;
    // Comes before the error checks, so the screen can be used again for another try when the
    // binding or the password store fails.
    progressItem()->removeFromIndicator();
    const orv::Error bindingError = ORVSyncBinding::bindingOperationError(operation);
    if (!bindingError.isNull())
        return syncSetupShowError(*this, bindingError);
    // A document without a password keeps none: storing nothing removes an older one.
    const QString password = m_documentKey && m_documentKey->hasPassword() ? m_password : QString();
    orv::Error storeError;
    if (!ORVSyncBinding::storeSyncPassword(*owner, documentID, password, &storeError))
        return syncSetupShowError(*this, storeError);
    orvAdvanceAssistantStep(*this, ORVDocumentSetupTransitions::continueOn);
}

// ---- The synchronisation ----

ORVSyncActionStep::ORVSyncActionStep(const QVariantMap& params) : ORVMAssistantActionStep(params)
{
    addStepAction(ORVDocumentSetupActions::startSync, [this](const QVariant&) { startSync(); });
}

void ORVSyncActionStep::startSync()
{
    const auto owner = session();
    const std::optional<ORVSyncBindingInfo> binding = owner ? ORVSyncBinding::binding(*owner) : std::nullopt;
    // Without a binding or an operation queue no run can be made, so the assistant is asked to go
    // back. The binding is tested first: one exists only if there is a session, which makes the
    // use of owner after it valid.
    if (!binding || !owner->operationQueue()) {
        if (ORVMAssistantWindowController* controller = windowController())
            controller->attemptBack(this);
        return;
    }
    // Reset on each start, because the step can be entered again after a failure and would
    // otherwise take the new run for one that was left.
    m_leaving = false;
    const ORVFProgressItemRef progress = progressItem();
    m_run = std::make_unique<ORVSyncRun>(*owner, binding->documentID, orvSyncSetupServiceEndpoint(), progress);
    // Suspended before the operation starts, so the run's changes are covered from the first one.
    // finishSync must resume them.
    m_run->suspendDocumentNotifications();
    progress->setMessage(QStringLiteral("Syncing document with server..."));
    displayProgressItem(progress);
    startOperation(m_run->operation(), [](ORVMAssistantStep* step, const std::shared_ptr<orv::Operation>&, bool finished) {
        if (auto* sync = qobject_cast<ORVSyncActionStep*>(step))
            sync->finishSync(finished);
    });
}

void ORVSyncActionStep::finishSync(bool finished)
{
    progressItem()->removeFromIndicator();
    // Taken out of the member first, so that m_run is free if the transition below leads back to a
    // new sync. The local pointer keeps this run alive to the end of the method, where its result
    // and warning are still read.
    const std::unique_ptr<ORVSyncRun> run = std::move(m_run);
    if (run) {
        run->detach();
        // Done before the early return below, so the document gets its notifications back even
        // when the run was cancelled by leaving.
        run->resumeDocumentNotifications();
    }
    const auto owner = session();
    // A run cancelled because the step was left ends there. One that ended itself as cancelled
    // (a run without the document's password) is a failure the user must see, not a stuck screen.
    if ((!finished && m_leaving) || !run || !owner)
        return;
    orv::Error error;
    // A success clears whatever the run put in the error, and a failure without an error gets the
    // general one. The session therefore holds a null error exactly when the run succeeded.
    const bool succeeded = run->succeeded(&error);
    if (succeeded)
        error = orv::Error();
    else if (error.isNull())
        error = syncSetupUnexpectedAnswer();
    // Stored before the transition, because the failure step builds its message from it on entry.
    orvSetSessionSyncError(*owner, error);
    if (!succeeded) {
        ORVSyncBinding::recordSyncStatus(*owner, error);
        return orvAdvanceAssistantStep(*this, ORVDocumentSetupTransitions::failure);
    }
    // A run that left records out succeeded, but the document is not complete: the user is told
    // before the assistant ends, and the document's status keeps saying so.
    const orv::Error warning = run->setAsideWarning();
    // A null warning records a plain success; otherwise the warning becomes the document's status,
    // although the step still takes the success transition.
    ORVSyncBinding::recordSyncStatus(*owner, warning);
    // The controller is fetched only when there is a warning to show. With no warning, or no
    // window to show it in, the step advances at once.
    ORVMAssistantWindowController* controller = warning.isNull() ? nullptr : windowController();
    if (!controller)
        return orvAdvanceAssistantStep(*this, ORVDocumentSetupTransitions::success);
    // The answer to the message comes later, and the step may be gone by then; the guarded pointer
    // turns the callback into nothing in that case.
    QPointer<ORVSyncActionStep> step(this);
    controller->displayError(warning, [step](int) {
        if (step)
            orvAdvanceAssistantStep(*step, ORVDocumentSetupTransitions::success);
    });
}

void ORVSyncActionStep::willLeaveStep()
{
    // Set before the base call, which may cancel the operation: finishSync has to find the flag
    // already true if it runs from there.
    m_leaving = true;
    ORVMAssistantActionStep::willLeaveStep();
}

// ---- A failed synchronisation ----

QString ORVSyncFailureStep::messageForError(const orv::Error& error)
{
    // Builds up to four parts: the fixed first sentence, the error's description, its suggestion
    // on the next line, and the hint to try again. A null error gives only the first and the last,
    // and a cancelled run gets a text about the password in place of its description.
    QString text = syncSetupText("The document could not be synchronised with the cloud sync server.");
    if (orvfIsUserCanceledError(error)) {
        // The run stops so when it has no password for the server document.
        text += QStringLiteral("\n\n")
            + syncSetupText("The synchronisation stopped before it finished. The cloud document's password may not "
                            "be stored on this computer.");
    } else if (!error.isNull()) {
        text += QStringLiteral("\n\n") + error.localizedDescription();
        const QString suggestion = error.localizedRecoverySuggestion();
        if (!suggestion.isEmpty())
            text += QStringLiteral("\n") + suggestion;
    }
    return text + QStringLiteral("\n\n") + syncSetupText("Choose Try Again to synchronise once more.");
}

void ORVSyncFailureStep::willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr&)
{
    // Built empty, as the text depends on the latest error and is set on each entry.
    m_view = new ORVDocumentSetupMessageView(QString(), QString());
    m_view->setObjectName(QStringLiteral("syncFailureMessage"));
    setMainView(m_view);
}

void ORVSyncFailureStep::showError()
{
    const auto owner = session();
    // Without a session a null error is used, which leaves the general message with no details.
    if (m_view)
        m_view->messageField()->setText(messageForError(owner ? orvSessionSyncError(*owner) : orv::Error()));
}

void ORVSyncFailureStep::advanceIntoStepWithData(const QVariant& data)
{
    ORVMAssistantStep::advanceIntoStepWithData(data);
    // Refreshed after the base call on each entry, since a second failed try can bring a different
    // error to the same view.
    showError();
}

void ORVSyncFailureStep::backIntoStepWithData(const QVariant& data)
{
    ORVMAssistantStep::backIntoStepWithData(data);
    // Coming back to the step needs the same refresh as entering it forward.
    showError();
}
