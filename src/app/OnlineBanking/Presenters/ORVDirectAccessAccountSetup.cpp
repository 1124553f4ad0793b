/*
 * Builds the operations that connect bank accounts through direct access, and turns their results
 * into session data or errors. An add is made from the chosen sources or the debug site, finishAdd
 * folds its finished results into account specs, and makeImport works on the specs the user
 * ticked, whose ids importedAccountIds then reports. Each direct-access operation made here goes
 * through prepareDirectAccessOperation before it is returned or queued. An add carries the service
 * location it was made with, so the clean-up's removal goes to the same service even if the
 * defaults change meanwhile. Askers and token answers are returned beside the operations for the
 * caller to keep alive.
 */
#include "OnlineBanking/Presenters/ORVDirectAccessAccountSetup.h"

#include "OnlineBanking/Controllers/ORVDirectAccessLoginSessionCoordinator.h"
#include "OnlineBanking/ORVOnlineBankingModule.h"
#include "OnlineBanking/Presenters/ORVAccountSourceInfo.h"
#include "OnlineBanking/Presenters/ORVBankServicesLoginTestOperation.h"
#include "OnlineBanking/Presenters/ORVDirectAccessOperationAnswerers.h"
#include "OnlineBanking/Presenters/ORVDirectAccessStepTokenAnswer.h"
#include "OnlineBanking/Public/ORVAccountSetupSessionData.h"
#include "OnlineBanking/Public/ORVImportAccountSelectionStep.h"
#include "OnlineBanking/Public/ORVImportAccountSessionLists.h"
#include "Shell/Public/ORVApplicationEnvironment.h"
#include "Shell/Public/ORVApplicationSettings.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVDirectAccessLoginCoordinator.h"
#include "Shell/Public/ORVDocument.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingOperationQueue.h"
#include "Accounting/Import/ORVCAccountingImportBankServiceAccountInfo.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "BankServices/Catalogue/ORVCBankServicesSiteData.h"
#include "BankServices/Catalogue/ORVCBankServicesSourceData.h"
#include "BankServices/ContentService/NSError_ORVCContentServiceRefreshInfo.h"
#include "Finance/DirectAccess/ORVSDirectAccessAddItemsOperation.h"
#include "Finance/DirectAccess/ORVSDirectAccessImportOperation.h"
#include "Finance/DirectAccess/ORVSDirectAccessImporter.h"
#include "Finance/DirectAccess/ORVSDirectAccessItemOperations.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "platform/UserDefaults.h"

#include "platform/Operation.h"

#include <QMutex>

#include <algorithm>

Q_LOGGING_CATEGORY(orvDirectAccessSetupLog, "tallora.onlinebanking.directaccess.setup")

namespace ORVDirectAccessAccountSetup {

namespace {

const QString directAccessSiteDataKey = QStringLiteral("siteData");

// Guards operationPreparer(). The clean-up prepares its removal from a block that runs on an
// operation queue, so the preparer may be read on another thread than the one that sets it.
QMutex& preparerMutex()
{
    static QMutex mutex;
    return mutex;
}

// Empty until setOperationPreparer is called. Touch the reference only while preparerMutex() is
// held.
OperationPreparer& operationPreparer()
{
    static OperationPreparer preparer;
    return preparer;
}

// The module's defaults for the log switches, the lookups' catalogue, and the tests' preparation.
void prepareDirectAccessOperation(ORVSDirectAccessOperation& operation)
{
    operation.setUserDefaults(&ORVOnlineBankingModule::environment().userDefaults());
    // Without a catalogue the operation keeps whatever controller it already has.
    if (auto catalogue = ORVAccountSourceLookup::bankServicesController())
        operation.setBankServicesController(catalogue);
    OperationPreparer preparer;
    {
        // Copied under the lock and called after its release: QMutex is not recursive, so a
        // preparer that called setOperationPreparer with the lock still held would deadlock.
        QMutexLocker locker(&preparerMutex());
        preparer = operationPreparer();
    }
    // Calling an empty std::function throws, hence the test.
    if (preparer)
        preparer(operation);
}

// The login assistant goes into the setup assistant's window when the coordinator can push it.
void pushScreensInto(const std::shared_ptr<ORVDirectAccessLoginCoordinator>& coordinator, ORVMAssistantWindowController* assistant)
{
    // A null coordinator, one of another class or a null assistant leaves everything as it was,
    // and the screens then open wherever the coordinator puts them by itself.
    if (const auto pushing = std::dynamic_pointer_cast<ORVDirectAccessLoginSessionCoordinator>(coordinator); pushing && assistant)
        pushing->setSessionAssistant(assistant);
}

// The functions here take the session as const, but its data and queue are reached through
// non-const accessors. Use the result for reading only, as the callers below do, so that their
// const parameter stays true.
ORVMAssistantSession& mutableSession(const ORVMAssistantSession& session)
{
    return const_cast<ORVMAssistantSession&>(session);
}

// Takes the token and the authentication controller out of the session now, so that later
// questions from a running operation need no access to it. The session's own controller comes
// first; the document's is used only when the session has none, and with neither a null controller
// is passed on.
std::shared_ptr<ORVDirectAccessStepTokenAnswer> takeTokenAnswer(const ORVMAssistantSession& session)
{
    auto controller = orvSessionAuthenticationController(session);
    if (!controller)
        if (ORVDocument* document = orvSessionDocument(session))
            controller = document->authenticationController();
    return ORVDirectAccessStepTokenAnswer::takenAtStart(orvSessionAuthenticationToken(session), std::move(controller));
}

// The coordinator and the add's answerer (tokens from `tokenAnswer` when given), held together.
struct AddAsker {
    std::shared_ptr<ORVDirectAccessLoginCoordinator> coordinator;
    std::shared_ptr<ORVSDirectAccessAddItemsOperationDelegate> answerer;
};

// Common end of both adds. `tokensFromStep` decides who answers the service-account token: true
// hands `tokenAnswer` to the answerer, false gives it none, which leaves the question to the
// coordinator. `tokenAnswer` is returned in both cases, because the clean-up's removal needs it
// later.
Add finishMakingAdd(std::shared_ptr<ORVSDirectAccessAddItemsOperation> operation,
                    std::shared_ptr<ORVDirectAccessLoginCoordinator> coordinator,
                    std::shared_ptr<ORVDirectAccessStepTokenAnswer> tokenAnswer, bool tokensFromStep, const ServiceLocation& location)
{
    auto asker = std::make_shared<AddAsker>();
    // Copied before the next statement moves `coordinator` away; the other way round the asker
    // would hold null.
    asker->coordinator = coordinator;
    asker->answerer = ORVDirectAccessOperationAnswerers::makeAddItemsAnswerer(
        std::move(coordinator), tokensFromStep ? std::shared_ptr<ORVSDirectAccessOperationDelegate>(tokenAnswer) : nullptr);
    // The answerer's owner on this side is `asker`. If the caller lets go of it too early, the
    // operation has nobody left to ask.
    operation->setDelegate(asker->answerer);
    prepareDirectAccessOperation(*operation);
    return {operation, asker, location, tokenAnswer};
}

// The failing result's error: its refresh error, else the one its refresh information makes
// (none without refresh information).
orv::Error addResultError(const ORVSDirectAccessAddItemsOperationResult& result)
{
    // An empty error is a possible answer, when there is neither a refresh error nor refresh
    // information. finishAdd then falls back to its own message.
    if (result.refreshError)
        return result.refreshError;
    const auto info = result.contentServiceItem ? result.contentServiceItem->refreshInfo() : nullptr;
    return info ? orvcErrorForRefreshInfo(info) : orv::Error();
}

// The created items no account of `context` downloads from.
QSet<qint64> itemsNeverImported(const std::shared_ptr<ORVCAccountingContext>& context, const QSet<qint64>& created)
{
    // Starts from all created items and strikes out those an account is connected to: with 11 and
    // 12 created and an account on 12, 11 remains. Without a context or its import extension
    // nothing is struck out and the whole set comes back.
    QSet<qint64> remaining = created;
    if (!context || created.isEmpty())
        return remaining;
    // The context is read inside its own block. The call waits for the block, so capturing
    // `remaining` by reference is sound and the set is complete on return.
    context->performBlockAndWait([&] {
        const auto extension = importContextExtension(*context);
        if (!extension)
            return;
        for (const auto& info : extension->findImportBankServiceAccountsByItemId(created.values()))
            if (info && info->bankServiceItemId())
                remaining.remove(*info->bankServiceItemId());
    });
    return remaining;
}

// Queues the removal even when `items` is empty, because the operation also removes orphans at the
// service.
void queueRemoval(const std::shared_ptr<ORVFOperationQueue>& queue, const QSet<qint64>& items, const ServiceLocation& location,
                  const std::shared_ptr<ORVSDirectAccessOperationDelegate>& tokenAnswer)
{
    auto removal = std::make_shared<ORVSDirectAccessRemoveItemsOperation>(items, location.url, location.version);
    removal->setRemoveOrphans(true);
    removal->setDelegate(tokenAnswer);
    prepareDirectAccessOperation(*removal);
    // The removal holds its delegate weakly: the answer (and the queue) live until it is done.
    removal->setCompletionBlock([tokenAnswer, queue] {
        Q_UNUSED(tokenAnswer)
        Q_UNUSED(queue)
    });
    queue->addOperation(removal);
}

} // namespace

// Read anew on every call: a changed default applies to operations made afterwards, not to those
// that already carry their location.
ServiceLocation serviceLocation(const orv::UserDefaults& defaults)
{
    return {orvBankServicesURLEndpoint(defaults), orvBankServicesCompatibilityVersion(defaults)};
}

bool preservesItems(const orv::UserDefaults& defaults)
{
    return defaults.boolForKey(ORVBankServicesPreserveItemsDefault);
}

bool preservesInvalidItemForSelectedSources(const ORVMAssistantSession& session, const orv::UserDefaults& defaults)
{
    const ORVAccountSourceInfoList sources = orvSessionSelectedSources(session);
    // std::all_of is true for an empty list, so the emptiness test keeps "nothing chosen" from
    // counting as all beta. A null source or one without source data counts as not beta. With one
    // beta source and one released source the user default decides.
    const bool allBeta = !sources.isEmpty() && std::all_of(sources.begin(), sources.end(), [](const ORVAccountSourceInfoRef& source) {
        return source && source->sourceData() && source->sourceData()->beta();
    });
    return allBeta || preservesItems(defaults);
}

Add makeAddForSelectedSources(const ORVMAssistantSession& session, const orv::UserDefaults& defaults, QWidget* window,
                              ORVMAssistantWindowController* assistant)
{
    const ServiceLocation location = serviceLocation(defaults);
    // When the session holds no site data the value is a null reference, which is handed on as it
    // is.
    const auto siteData = mutableSession(session).data().value(directAccessSiteDataKey).value<ORVCBankServicesSiteDataRef>();
    QStringList sourceTypes;
    // Sources without source data add no type, so this list can be shorter than the selection.
    for (const ORVAccountSourceInfoRef& source : orvSessionSelectedSources(session))
        if (source && source->sourceData())
            sourceTypes.append(source->sourceData()->type());
    auto operation = ORVSDirectAccessAddItemsOperation::makeWithSiteData(siteData, sourceTypes, location.url, location.version);
    operation->setPreservesInvalidItem(preservesInvalidItemForSelectedSources(session, defaults));
    auto coordinator = ORVOnlineBankingModule::environment().makeDirectAccessLoginCoordinator(orvSessionAuthenticationController(session),
                                                                                              window, ORVDirectAccessLoginSessionName);
    // Has to come before finishMakingAdd, which takes the coordinator over by move.
    pushScreensInto(coordinator, assistant);
    return finishMakingAdd(std::move(operation), std::move(coordinator), takeTokenAnswer(session), true, location);
}

Add makeAddForDebugSite(const ORVMAssistantSession& session, const orv::UserDefaults& defaults, ORVMAssistantWindowController* assistant)
{
    const ServiceLocation location = serviceLocation(defaults);
    const QString siteID = ORVAccountSetupSessionData(mutableSession(session)).debugSelectedSiteID();
    // No list of source types is given here, in contrast to the add for selected sources, which
    // narrows the site to the chosen ones.
    auto operation = ORVSDirectAccessAddItemsOperation::makeWithSiteID(siteID, std::nullopt, location.url, location.version);
    // The beta rule looks at the selected sources, which play no part for the debug site, so the
    // user default alone decides.
    operation->setPreservesInvalidItem(preservesItems(defaults));
    ORVDocument* document = orvSessionDocument(session);
    // The document may be missing; the coordinator is then made without an authentication
    // controller and without a window.
    auto coordinator = ORVOnlineBankingModule::environment().makeDirectAccessLoginCoordinator(
        document ? document->authenticationController() : nullptr, document ? document->windowForSheet() : nullptr,
        ORVDirectAccessLoginSessionName);
    if (coordinator)
        coordinator->setSupportsPromptForIdentity(true);
    pushScreensInto(coordinator, assistant);
    // The coordinator answers the tokens here: it may ask for the Tallora ID.
    return finishMakingAdd(std::move(operation), std::move(coordinator), takeTokenAnswer(session), false, location);
}

// An item counts as succeeded only when it has refresh information with status code 0; missing
// information is a failure. One success with at least one account is enough for `found`. With two
// items of status 0 and 5, the first gives the specs and the error of the second is dropped; with
// 5 alone, its error becomes the outcome's.
AddOutcome finishAdd(const std::shared_ptr<orv::Operation>& add, ORVMAssistantSession& session, const QString& specsKey)
{
    AddOutcome outcome;
    const auto operation = std::dynamic_pointer_cast<ORVSDirectAccessAddItemsOperation>(add);
    orv::Error current;
    // `current` starts with the operation's own error, if it reports one. An operation of another
    // class gives no results, and the loop below then runs over an empty list.
    const auto results = operation ? operation->resultingContentServiceItems(&current) : std::nullopt;
    ORVImportAccountSpecList specs;
    QList<ORVSDirectAccessAddItemsOperationResultRef> succeeded;
    for (const auto& result : results ? *results : QList<ORVSDirectAccessAddItemsOperationResultRef>()) {
        if (!result)
            continue;
        const auto info = result->contentServiceItem ? result->contentServiceItem->refreshInfo() : nullptr;
        // Overwritten by each failing item, so the last one decides. It can also be set back to an
        // empty error, and then the general message below is used.
        if (!info || info->statusCode() != 0)
            current = addResultError(*result);
        else
            succeeded.append(result);
    }
    // The import accounts are made in the session's context and therefore inside its block.
    // Without a context no specs arise, and the add ends as nothing found even if items succeeded.
    if (const auto context = orvSessionAccountingContext(session); context && !succeeded.isEmpty())
        context->performBlockAndWait([&] {
            for (const auto& result : std::as_const(succeeded))
                specs.append(result->accountSpecsInContext(*context));
        });
    if (!specs.isEmpty()) {
        // Stored only when there is something to store; after a fruitless add, an earlier value
        // under this key stays in the session.
        session.data().insert(specsKey, QVariant::fromValue(specs));
        // `results` certainly has a value here, since specs come only from its entries. The loop
        // covers the failed results too: a created item whose first refresh failed is also a
        // candidate for the clean-up.
        for (const auto& result : *results)
            if (result && result->created && result->contentServiceItem)
                outcome.createdItems.insert(result->contentServiceItem->identifier());
        outcome.found = true;
        return outcome;
    }
    outcome.error = current ? current
                            : orv::Error::make(orv::NSCocoaErrorDomain, 1,
                                               QStringLiteral("No accounts were found at this site with the credentials provided."));
    qCInfo(orvDirectAccessSetupLog).noquote() << outcome.error.localizedDescription();
    return outcome;
}

bool addCleanUp(ORVMAssistantSession& session, const QSet<qint64>& createdItems, const Add& add, const orv::UserDefaults& defaults)
{
    // No termination block is added, so the items stay at the service.
    if (preservesItems(defaults))
        return false;
    // Everything the termination block needs is copied out now. It captures shared pointers and
    // values rather than the session, so queue, context and token answer stay alive until the
    // lookup and the removal have used them.
    const std::shared_ptr<ORVFOperationQueue> queue = session.operationQueue();
    const std::shared_ptr<ORVCAccountingContext> sessionContext = orvSessionAccountingContext(session);
    const ServiceLocation location = add.location;
    const std::shared_ptr<ORVSDirectAccessOperationDelegate> tokenAnswer = add.tokenAnswer;
    session.addTerminationBlock(
        [queue, sessionContext, createdItems, location, tokenAnswer](ORVMAssistantSessionEndCode, ORVMAssistantSession*) {
            // With no queue to run on, the clean-up is left out.
            if (!queue)
                return;
            // The import writes the connections into the input queue's context; the lookup waits behind it there.
            const auto input = std::dynamic_pointer_cast<ORVCAccountingOperationQueue>(queue);
            // A queue that is not an accounting queue has no context of its own; the session's
            // context is searched instead.
            const std::shared_ptr<ORVCAccountingContext> lookupContext = input ? input->context() : sessionContext;
            // Added as an operation rather than run on the spot: when the session ends, the import
            // may still be waiting or running in this queue, and an early lookup would take its
            // items for never imported.
            queue->addOperation(orv::BlockOperation::make([queue, lookupContext, createdItems, location, tokenAnswer] {
                // The removal is made only once the lookup has its answer, from inside the running
                // block, and so lands in the queue after it.
                queueRemoval(queue, itemsNeverImported(lookupContext, createdItems), location, tokenAnswer);
            }));
        });
    return true;
}

std::shared_ptr<orv::Operation> makeImport(const ORVMAssistantSession& session, const orv::UserDefaults& defaults,
                                           std::shared_ptr<void>* tokenAnswer)
{
    const auto specs =
        mutableSession(session).data().value(ORVAccountSpecSelectionStep::selectedImportAccountSpecsKey).value<ORVImportAccountSpecList>();
    // Nothing was ticked: null tells the caller that there is no import to start, and
    // `tokenAnswer` is left untouched.
    if (specs.isEmpty())
        return nullptr;
    // Several accounts can belong to one item, and the set keeps each item once: three ticked
    // accounts on items 7, 7 and 9 give 7 and 9. A spec that carries no direct-access account adds
    // no item but stays in `specs`.
    QSet<qint64> itemIDs;
    for (const auto& spec : specs)
        if (const auto account = spec ? ORVSDirectAccessImporter::accountOfObject(spec->importAccountData()) : nullptr)
            itemIDs.insert(account->contentServiceItemId());
    const ServiceLocation location = serviceLocation(defaults);
    auto import = ORVSDirectAccessImportOperation::makeWithAccountSpecs(itemIDs, specs, location.url, location.version);
    import->setShouldCreateAccountIfNeeded(true);
    import->setAutoMatchTransfers(orvAutoMatchTransfers(defaults));
    import->setImportPendingTransactions(orvImportPendingTransactions(defaults));
    import->setApplyTemplateImportRules(orvApplyImportRules(defaults));
    import->setUseImportedBankCategories(orvUseImportedBankCategories(defaults));
    // Not an accounting operation: it works in a child of the input queue's context, so that the
    // accounts reach the document when it commits.
    const auto input = std::dynamic_pointer_cast<ORVCAccountingOperationQueue>(mutableSession(session).operationQueue());
    import->setParentContext(input ? input->context() : orvSessionAccountingContext(session));
    // `answer` is a local strong reference and the import holds its delegate weakly. It outlives
    // this function only through `tokenAnswer`, so the caller has to pass that pointer and keep
    // what it receives.
    auto answer = takeTokenAnswer(session);
    import->setDelegate(answer);
    prepareDirectAccessOperation(*import);
    if (tokenAnswer)
        *tokenAnswer = answer;
    return import;
}

// `error` may be null when only the ids matter. With two ticked accounts, one id returned is a
// success with that id, while an empty list is turned into a failure.
std::optional<QStringList> importedAccountIds(const std::shared_ptr<orv::Operation>& import, orv::Error* error)
{
    // Null or an operation of another class ends here with a general error.
    const auto operation = std::dynamic_pointer_cast<ORVSDirectAccessImportOperation>(import);
    if (!operation) {
        if (error)
            *error = orv::Error::make(orv::NSCocoaErrorDomain, 1, QStringLiteral("The accounts could not be imported."));
        return std::nullopt;
    }
    std::optional<QStringList> ids = operation->resultingAccountIDs(error);
    // The service's items that cannot be fetched import nothing without an error; accounts the
    // user ticked and that never arrived are a failure to tell, not a success.
    if (ids && ids->isEmpty() && operation->accountSpecs() && !operation->accountSpecs()->isEmpty()) {
        if (error)
            *error =
                orv::Error::make(orv::NSCocoaErrorDomain, 1, QStringLiteral("The chosen accounts could not be imported from the bank."));
        return std::nullopt;
    }
    // Also the way out for a failed import: `ids` is then without a value and `error` was filled
    // by the operation.
    return ids;
}

LoginTest makeLoginTest(const ORVMAssistantSession& session)
{
    ORVDocument* document = orvSessionDocument(session);
    auto coordinator = ORVOnlineBankingModule::environment().makeDirectAccessLoginCoordinator(
        document ? document->authenticationController() : nullptr, document ? document->windowForSheet() : nullptr,
        ORVDirectAccessLoginSessionName);
    // The screens stay over the document window: the assistant ends as soon as the walk has
    // published the last site, which would take screens pushed into it along.
    auto walk = std::make_shared<ORVBankServicesLoginTestOperation>(coordinator);
    walk->setUserDefaults(&ORVOnlineBankingModule::environment().userDefaults());
    prepareDirectAccessOperation(*walk);
    // The coordinator is handed out beside the walk so that the caller can keep it for as long as
    // the walk shows screens.
    return {walk, coordinator};
}

// Applies to operations prepared from now on. One being prepared at this moment goes on with the
// copy it has taken. An empty function switches the extra preparation off.
void setOperationPreparer(OperationPreparer preparer)
{
    QMutexLocker locker(&preparerMutex());
    operationPreparer() = std::move(preparer);
}

} // namespace ORVDirectAccessAccountSetup
