#include "DocumentSetup/Controllers/ORVDocumentSetupStepActions.h"

#include "DocumentSetup/ORVDocumentSetupActions.h"
#include "DocumentSetup/ORVDocumentSetupModule.h"
#include "DocumentSetup/Presenters/ORVDocumentMigrationCredentials.h"
#include "DocumentSetup/Presenters/ORVDocumentMigrationUpgrade.h"
#include "DocumentSetup/Presenters/ORVDocumentSetupSessionPresenter.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVDocumentPanels.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"

#include <QCoreApplication>
#include <QPointer>

#include <optional>

namespace {

void documentSetupActionAdvance(ORVMAssistantSession& session, const QString& transition)
{
    if (session.process())
        session.process()->advanceWithTransition(transition);
}

QWidget* documentSetupActionWindow(ORVMAssistantActionStep& step)
{
    ORVMAssistantWindowController* controller = step.windowController();
    return controller ? controller->window() : nullptr;
}

} // namespace

ORVMAssistantActionStep::SharedStepActions ORVDocumentSetupStepActions::actions()
{
    namespace Names = ORVDocumentSetupActions;
    const auto entry = [](void (*action)(ORVMAssistantActionStep&)) {
        return [action](ORVMAssistantActionStep& step, const QVariant&) { action(step); };
    };
    return {
        {Names::startDocumentSetupSessionForConfiguration, entry(startDocumentSetupSessionForConfiguration)},
        {Names::testCheckHasOlderVersionDocuments, entry(testCheckHasOlderVersionDocuments)},
        {Names::configureNewDocument, entry(configureNewDocument)},
        {Names::saveNewDocument, entry(saveNewDocument)},
        {Names::sessionShouldRunAccountSetupSession, entry(sessionShouldRunAccountSetupSession)},
        {Names::runAccountSetupSessionForDocumentSetup, entry(runAccountSetupSessionForDocumentSetup)},
        {Names::runFileImportSessionForDocumentSetup, entry(runFileImportSessionForDocumentSetup)},
        {Names::checkShowCreateReportsOption, entry(checkShowCreateReportsOption)},
        {Names::checkForAccountsNeedingAddress, entry(checkForAccountsNeedingAddress)},
        {Names::processCollectAddress, entry(processCollectAddress)},
        {Names::checkForAssociatableAccountClasses, entry(checkForAssociatableAccountClasses)},
        {Names::processAssociatableAccount, entry(processAssociatableAccount)},
        {Names::checkShowZillowIntegration, entry(checkShowZillowIntegration)},
        {Names::migrateNewDocument, entry(migrateNewDocument)},
        {Names::checkMigrateKeychainItems, entry(checkMigrateKeychainItems)},
        {Names::migrateKeychainItems, entry(migrateKeychainItems)},
    };
}

void ORVDocumentSetupStepActions::startDocumentSetupSessionForConfiguration(ORVMAssistantActionStep& step)
{
    const auto session = step.session();
    if (!session)
        return;
    documentSetupActionAdvance(*session, ORVDocumentSetupSessionPresenter::firstTransition(*session));
}

void ORVDocumentSetupStepActions::testCheckHasOlderVersionDocuments(ORVMAssistantActionStep& step)
{
    const auto session = step.session();
    if (!session)
        return;
    if (!ORVDocumentSetupSessionPresenter::canSearchForOlderDocuments()) {
        documentSetupActionAdvance(*session, ORVDocumentSetupTransitions::no);
        return;
    }
    const ORVFProgressItemRef progress = step.progressItem();
    progress->setIndeterminate(true);
    step.displayProgressItem(progress);
    const QPointer<ORVMAssistantActionStep> weakStep(&step);
    const std::weak_ptr<ORVMAssistantSession> weakSession = session;
    ORVDocumentSetupSessionPresenter::startOlderDocumentSearch(session, [weakStep, weakSession, progress](bool found) {
        progress->removeFromIndicator();
        const auto owner = weakSession.lock();
        // A step gone meanwhile (the user went on or the assistant closed) is not advanced.
        if (!owner || !weakStep || weakStep->session() != owner)
            return;
        documentSetupActionAdvance(*owner, found ? ORVDocumentSetupTransitions::yes : ORVDocumentSetupTransitions::no);
    });
}

void ORVDocumentSetupStepActions::configureNewDocument(ORVMAssistantActionStep& step)
{
    const auto session = step.session();
    if (!session)
        return;
    orv::Error error;
    if (ORVDocumentSetupSessionPresenter::prepareDocument(*session, &error)) {
        documentSetupActionAdvance(*session, ORVDocumentSetupTransitions::continueOn);
        return;
    }
    // Nothing of the attempt is stored: the user corrects the choice and goes forward again.
    ORVMAssistantWindowController* controller = step.windowController();
    if (controller)
        controller->attemptBack(nullptr);
    else if (session->process())
        session->process()->back();
    if (controller && !error.isNull())
        controller->displayError(error, {});
}

namespace {

// Saves to the URL (save-as); `saved` hears the error, none when saved, on the main thread.
void documentSetupActionSave(ORVDocument& document, const QUrl& url, std::function<void(const orv::Error&)> saved)
{
    document.saveToURL(url, document.fileType(), ORVDocument::SaveOperation::SaveAs, std::move(saved));
}

void documentSetupActionSaveEnded(const QPointer<ORVMAssistantActionStep>& step, const orv::Error& error, bool forgetDestination)
{
    const auto session = step ? step->session() : nullptr;
    if (!session)
        return;
    if (error.isNull()) {
        documentSetupActionAdvance(*session, ORVDocumentSetupTransitions::continueOn);
        return;
    }
    if (forgetDestination)
        ORVDocumentSetupSessionPresenter::forgetDestinationURL(*session);
    ORVMAssistantWindowController* controller = step->windowController();
    documentSetupActionAdvance(*session, ORVDocumentSetupTransitions::cancel);
    if (controller)
        controller->displayError(error, {});
}

} // namespace

void ORVDocumentSetupStepActions::saveNewDocument(ORVMAssistantActionStep& step)
{
    const auto session = step.session();
    ORVDocument* document = session ? orvSessionDocument(*session) : nullptr;
    if (!document)
        return;
    const QUrl destination = ORVDocumentSetupSessionPresenter::destinationURL(*session);
    const QPointer<ORVMAssistantActionStep> weakStep(&step);
    if (!destination.isEmpty()) {
        documentSetupActionSave(*document, destination,
                                [weakStep](const orv::Error& error) { documentSetupActionSaveEnded(weakStep, error, true); });
        return;
    }
    // Saved already (the user came back past the save): saved in place, without asking again.
    if (!document->fileURL().isEmpty()) {
        document->saveToURL(document->fileURL(), document->fileType(), ORVDocument::SaveOperation::Save,
                            [weakStep](const orv::Error& error) { documentSetupActionSaveEnded(weakStep, error, false); });
        return;
    }
    const QPointer<ORVDocument> guarded(document);
    ORVDocumentPanels::beginSavePanel(ORVDocumentSetupModule::environment(), documentSetupActionWindow(step), document->defaultDraftName(),
                                      QCoreApplication::translate("Localizable", "Before we get too far along, let's save your document."),
                                      [weakStep, guarded](const QUrl& url) {
                                          if (url.isEmpty() || !guarded) {
                                              if (const auto owner = weakStep ? weakStep->session() : nullptr)
                                                  documentSetupActionAdvance(*owner, ORVDocumentSetupTransitions::cancel);
                                              return;
                                          }
                                          documentSetupActionSave(*guarded, url, [weakStep](const orv::Error& error) {
                                              documentSetupActionSaveEnded(weakStep, error, false);
                                          });
                                      });
}

void ORVDocumentSetupStepActions::checkShowCreateReportsOption(ORVMAssistantActionStep& step)
{
    const auto session = step.session();
    if (!session)
        return;
    documentSetupActionAdvance(*session,
                               ORVDocumentSetupSessionPresenter::offersDefaultReports(*session) ? ORVDocumentSetupTransitions::yes
                                                                                                : ORVDocumentSetupTransitions::no);
}

void ORVDocumentSetupStepActions::sessionShouldRunAccountSetupSession(ORVMAssistantActionStep& step)
{
    const auto session = step.session();
    if (!session)
        return;
    const bool run = ORVDocumentSetupSessionPresenter::hasAccountSetupAssistant()
        && !ORVDocumentSetupSessionPresenter::hasActiveSourceAccounts(*session);
    documentSetupActionAdvance(*session, run ? ORVDocumentSetupTransitions::yes : ORVDocumentSetupTransitions::no);
}

void ORVDocumentSetupStepActions::runAccountSetupSessionForDocumentSetup(ORVMAssistantActionStep& step)
{
    const auto session = step.session();
    if (!session)
        return;
    const ORVMAssistantSessionPtr nested = ORVDocumentSetupSessionPresenter::makeAccountSetupSession(*session);
    if (!nested)
        return;
    const std::weak_ptr<ORVMAssistantSession> weakSession = session;
    step.pushSession(nested, {}, [weakSession](ORVMAssistantSessionEndCode endCode, const std::optional<QString>&, const QVariant&) {
        if (endCode != ORVMAssistantSessionEndCodeFinished)
            return true; // Back goes back, a cancel cancels this assistant
        // Whatever transition ended the nested assistant, this one goes on.
        if (const auto owner = weakSession.lock())
            documentSetupActionAdvance(*owner, ORVDocumentSetupTransitions::continueOn);
        return false;
    });
}

void ORVDocumentSetupStepActions::runFileImportSessionForDocumentSetup(ORVMAssistantActionStep& step)
{
    const auto session = step.session();
    if (!session)
        return;
    const ORVMAssistantSessionPtr nested = ORVDocumentSetupSessionPresenter::makeFileImportSession(*session);
    if (!nested)
        return;
    step.pushSession(nested, {});
}

// ---- What the new accounts still lack ----

namespace {

// The nested assistant's end leads this one on in the default way: its end transition when it
// reached its end, Back when it was left by Back, a cancel when it was cancelled.
bool documentSetupActionResumeAsUsual(ORVMAssistantSessionEndCode, const std::optional<QString>&, const QVariant&)
{
    return true;
}

} // namespace

void ORVDocumentSetupStepActions::checkForAccountsNeedingAddress(ORVMAssistantActionStep& step)
{
    const auto session = step.session();
    if (!session)
        return;
    const QStringList ids = ORVDocumentSetupSessionPresenter::findAccountsMissingAddresses(
        *session, ORVDocumentSetupSessionPresenter::hasCollectAddressAssistant());
    documentSetupActionAdvance(*session,
                               ids.isEmpty() ? ORVDocumentSetupTransitions::continueOn : ORVDocumentSetupTransitions::collectAddresses);
}

void ORVDocumentSetupStepActions::processCollectAddress(ORVMAssistantActionStep& step)
{
    const auto session = step.session();
    if (!session)
        return;
    QStringList remaining = ORVDocumentSetupSessionPresenter::accountIDsMissingAddresses(*session);
    const ORVMAssistantSessionPtr nested =
        remaining.isEmpty() ? nullptr : ORVDocumentSetupSessionPresenter::makeCollectAddressSession(*session, remaining.last(), true);
    if (!nested) {
        documentSetupActionAdvance(*session, ORVDocumentSetupTransitions::continueOn);
        return;
    }
    const QString accountID = remaining.last();
    const std::weak_ptr<ORVMAssistantSession> weakSession = session;
    nested->addTerminationBlock([weakSession, remaining, accountID](ORVMAssistantSessionEndCode endCode, ORVMAssistantSession*) mutable {
        const auto owner = weakSession.lock();
        // Left by Back or cancelled: the property is asked about again.
        if (!owner || endCode != ORVMAssistantSessionEndCodeFinished)
            return;
        remaining.removeAll(accountID);
        ORVDocumentSetupSessionPresenter::setAccountIDsMissingAddresses(*owner, remaining);
    });
    step.pushSession(nested, {}, documentSetupActionResumeAsUsual);
}

void ORVDocumentSetupStepActions::checkForAssociatableAccountClasses(ORVMAssistantActionStep& step)
{
    const auto session = step.session();
    if (!session)
        return;
    const QStringList ids =
        ORVDocumentSetupSessionPresenter::findUnlinkedLoans(*session, ORVDocumentSetupSessionPresenter::hasSelectExistingAssistant());
    documentSetupActionAdvance(*session, ids.isEmpty() ? ORVDocumentSetupTransitions::continueOn : ORVDocumentSetupTransitions::link);
}

void ORVDocumentSetupStepActions::processAssociatableAccount(ORVMAssistantActionStep& step)
{
    const auto session = step.session();
    if (!session)
        return;
    QStringList remaining = ORVDocumentSetupSessionPresenter::unlinkedLoanAccountIDs(*session);
    const ORVMAssistantSessionPtr nested =
        remaining.isEmpty() ? nullptr : ORVDocumentSetupSessionPresenter::makeSelectPropertySession(*session, remaining.last());
    if (!nested) {
        documentSetupActionAdvance(*session, ORVDocumentSetupTransitions::continueOn);
        return;
    }
    const QString loanID = remaining.last();
    const std::weak_ptr<ORVMAssistantSession> weakSession = session;
    const QPointer<ORVMAssistantWindowController> controller = step.windowController();
    nested->addTerminationBlock(
        [weakSession, controller, remaining, loanID](ORVMAssistantSessionEndCode endCode, ORVMAssistantSession* ended) mutable {
            const auto owner = weakSession.lock();
            if (!owner || !ended || endCode != ORVMAssistantSessionEndCodeFinished)
                return;
            // Asked once: a loan left without a property is not asked about again.
            remaining.removeAll(loanID);
            ORVDocumentSetupSessionPresenter::setUnlinkedLoanAccountIDs(*owner, remaining);
            const QStringList chosen = ORVDocumentSetupSessionPresenter::selectedAccountIDs(*ended);
            if (chosen.isEmpty())
                return;
            orv::Error error;
            if (!ORVDocumentSetupSessionPresenter::linkLoanToProperty(*owner, loanID, chosen.first(), &error) && controller)
                controller->displayError(error, {});
        });
    step.pushSession(nested, {}, documentSetupActionResumeAsUsual);
}

void ORVDocumentSetupStepActions::checkShowZillowIntegration(ORVMAssistantActionStep& step)
{
    const auto session = step.session();
    if (!session)
        return;
    documentSetupActionAdvance(*session,
                               ORVDocumentSetupSessionPresenter::hasPropertyInTheUnitedStates(*session) ? ORVDocumentSetupTransitions::yes
                                                                                                        : ORVDocumentSetupTransitions::no);
}

// ---- The upgrade of an older document and its credentials ----

void ORVDocumentSetupStepActions::migrateNewDocument(ORVMAssistantActionStep& step)
{
    const auto session = step.session();
    if (!session)
        return;
    const ORVFProgressItemRef progress = step.progressItem();
    progress->setMessage(QCoreApplication::translate("Localizable", "Upgrading from previous version of Tallora..."));
    step.displayProgressItem(progress);
    progress->setIndeterminate(false);
    const std::weak_ptr<ORVMAssistantSession> weakSession = session;
    const bool started = ORVDocumentMigrationUpgrade::startUpgrade(session, progress, [weakSession, progress](bool hasIssues) {
        progress->removeFromIndicator();
        if (const auto owner = weakSession.lock())
            documentSetupActionAdvance(*owner, hasIssues ? ORVDocumentSetupTransitions::issues : ORVDocumentSetupTransitions::continueOn);
    });
    // The process reaches this action only once a file was chosen.
    if (!started) {
        progress->removeFromIndicator();
        qWarning("The upgrade of an older document was asked for without a document to upgrade");
    }
}

void ORVDocumentSetupStepActions::checkMigrateKeychainItems(ORVMAssistantActionStep& step)
{
    const auto session = step.session();
    if (!session)
        return;
    documentSetupActionAdvance(*session,
                               ORVDocumentMigrationCredentials::sessionCanMigrateCredentials(*session)
                                   ? ORVDocumentSetupTransitions::migrateKeychain
                                   : ORVDocumentSetupTransitions::skip);
}

void ORVDocumentSetupStepActions::migrateKeychainItems(ORVMAssistantActionStep& step)
{
    const auto session = step.session();
    if (!session)
        return;
    const ORVFProgressItemRef progress = step.progressItem();
    progress->setMessage(QCoreApplication::translate("Localizable", "Talking to Keychain Access app to move passwords..."));
    progress->setIndeterminate(true);
    step.displayProgressItem(progress);
    const std::weak_ptr<ORVMAssistantSession> weakSession = session;
    const auto finish = [weakSession, progress] {
        progress->removeFromIndicator();
        const auto owner = weakSession.lock();
        if (!owner)
            return;
        ORVDocumentMigrationCredentials::closeSourceKeyStore(*owner);
        documentSetupActionAdvance(*owner, ORVDocumentSetupTransitions::continueOn);
    };
    const std::shared_ptr<orv::Operation> operation = ORVDocumentMigrationCredentials::makeSessionCredentialOperation(*session);
    if (!operation || !session->operationQueue()) {
        finish();
        return;
    }
    step.startOperation(operation, [finish](ORVMAssistantStep*, const std::shared_ptr<orv::Operation>&, bool) { finish(); });
}
