/*
 * Builds the sessions that run the application's assistants. Each builder picks a resource name,
 * lets sessionFromResource open the session with its accounting context and operation queue, and
 * then puts the assistant's input into the session data under the keys its screens read. The
 * constructor registers many of the builders as makers, so other modules can ask for a session by
 * maker name; the remaining ones are reached by direct call. Payment sessions also depend on a
 * process-wide support object that has to be set before they are requested, and they come back
 * null when their preconditions fail.
 */
#include "Shell/Public/ORVAssistantSessionFactory.h"

#include "Shell/Document/ORVDocument.h"
#include "Shell/Public/ORVAccountingContextUIState.h"
#include "Shell/Public/ORVApplicationDefaults.h"
#include "Shell/Public/ORVPaymentAssistantSupport.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Engine/ORVCAccountingOperationQueue.h"
#include "Accounting/Core/Model/Accounts/NSCalendar_ORVCAccountingFiscalBoundary.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Payment/ORVCAccountingPaymentContextExtension.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetItemEditor.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleSet.h"
#include "Foundation/Threading/ORVFOperationQueue.h"
#include "MacOSSupport/Assets/ORVMAssets.h"
#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

using ContextRef = ORVAssistantSessionFactory::ContextRef;
using QueueRef = ORVAssistantSessionFactory::QueueRef;
using SessionRef = ORVAssistantSessionFactory::SessionRef;
namespace Keys = ORVAssistantSessionDataKeys;

// The translation context is fixed here, so the catalogue entries must be filed under this class
// name. Without a matching entry, Qt answers the source text itself.
QString assistantSessionFactoryText(const char* text)
{
    return QCoreApplication::translate("ORVAssistantSessionFactory", text);
}

// A new writable main-queue context of the document's engine; none without an engine.
ContextRef assistantSessionFactoryMainContext(ORVDocument* document)
{
    const auto engine = document ? document->accountingEngine() : nullptr;
    return engine ? engine->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, true) : nullptr;
}

// Null without a document or engine, and the session is then given a null queue. Each call asks
// the engine for a new queue, so sessions do not share one through this helper.
QueueRef assistantSessionFactoryInputQueue(ORVDocument* document)
{
    const auto engine = document ? document->accountingEngine() : nullptr;
    return engine ? QueueRef(engine->makeNewInputQueue()) : nullptr;
}

// Used for the account selection and address sessions; the other builders that derive a queue from
// the document take an input queue.
QueueRef assistantSessionFactoryCalculationQueue(ORVDocument* document)
{
    const auto engine = document ? document->accountingEngine() : nullptr;
    return engine ? QueueRef(engine->makeNewCalculationQueue()) : nullptr;
}

// The session's document and the document's sign-in ("auth").
void assistantSessionFactorySetDocument(ORVMAssistantSession& session, ORVDocument* document)
{
    // With a null document this clears the document entry, and the sign-in entry is left as it
    // was.
    orvSetSessionDocument(session, document);
    if (document)
        orvSetSessionAuthenticationController(session, document->authenticationController());
}

// The application image as the assistant window's watermark (empty when none is registered).
void assistantSessionFactorySetWatermark(ORVMAssistantSession& session, const QString& imageName)
{
    const QIcon icon = ORVMAssets::imageNamed(imageName);
    // The starting size is a lower limit. Icon sizes of 64, 256 and 512 pixels square are compared
    // by area: 4096 does not exceed 16384, 65536 does, and 262144 exceeds that, so 512 is
    // requested. An icon offering nothing above 128 is asked for at 128.
    QSize size(128, 128);
    for (const QSize& available : icon.availableSizes())
        if (available.width() * available.height() > size.width() * size.height())
            size = available;
    session.setWatermarkImage(icon.isNull() ? QPixmap() : icon.pixmap(size));
}

// One support object for the whole process, made on first use, so setting it and reading it work
// in any order of static initialisation.
ORVPaymentAssistantSupport& assistantSessionFactoryPaymentSupport()
{
    static ORVPaymentAssistantSupport support;
    return support;
}

// The handed-in line items looked up in the session's context, each moved to the earliest date a
// payment sent now can arrive when it is dated earlier; their dates before that by unique id.
QVariantList assistantSessionFactoryPaymentLineItems(ORVCAccountingContext& context,
                                                     const QList<std::shared_ptr<ORVCAccountingLineItem>>& lineItems,
                                                     QVariantMap& originalDates)
{
    QVariantList found;
    const auto objects = context.managedObjectContext();
    for (const auto& handed : lineItems) {
        // A managed object belongs to the context it was loaded in. The item is therefore fetched
        // again by its id in the session's context, so that the date change below lands there and
        // not in the caller's copy.
        const auto lineItem =
            handed ? std::dynamic_pointer_cast<ORVCAccountingLineItem>(objects->objectWithID(handed->objectID())) : nullptr;
        const auto transaction = lineItem ? lineItem->transaction() : nullptr;
        // Null entries, ids that do not yield a line item and items without a transaction are left
        // out, so the result can be shorter than the list handed in.
        if (!transaction)
            continue;
        const std::optional<orv::Date> date = transaction->date();
        const std::optional<orv::Date> arrival = assistantSessionFactoryPaymentSupport().earliestArrivalDate(*lineItem);
        // Recorded before setDate below, since afterwards the old date could no longer be read.
        // Items whose date stays unchanged are recorded too; an undated one gets no entry.
        if (date)
            originalDates.insert(lineItem->uniqueID(), QVariant::fromValue(*date));
        // Dates only ever move later. With an earliest arrival of 7 May, a transaction dated 3 May
        // moves to 7 May, one dated 10 May keeps its date, and one with no date gets 7 May.
        // Without a known arrival nothing is changed.
        if (arrival && (!date || *date < *arrival))
            (void)transaction->setDate(arrival);
        found.append(orv::variantFromObject(lineItem));
    }
    return found;
}

} // namespace

// Replaces the whole support object. A reference obtained earlier from
// orvPaymentAssistantSupport() names the same object and sees the new contents.
void orvSetPaymentAssistantSupport(ORVPaymentAssistantSupport support)
{
    assistantSessionFactoryPaymentSupport() = std::move(support);
}

const ORVPaymentAssistantSupport& orvPaymentAssistantSupport()
{
    return assistantSessionFactoryPaymentSupport();
}

// The environment is a member initialised before the body runs, so it is in place by the time the
// makers that lead to it are registered.
ORVAssistantSessionFactory::ORVAssistantSessionFactory(ORVApplicationEnvironment environment) : m_environment(std::move(environment))
{
    registerMakers();
}

ORVAssistantSessionFactory::~ORVAssistantSessionFactory() = default;

// Null when the shared factory is of another class, which the cast detects at run time.
ORVAssistantSessionFactory* ORVAssistantSessionFactory::applicationFactory()
{
    return dynamic_cast<ORVAssistantSessionFactory*>(&ORVSAssistantSessionFactory::sharedAssistantSessionFactory());
}

// Always answers a factory. The fallback is built with a default environment on first need and is
// not installed as the shared factory, so applicationFactory() goes on answering null.
ORVAssistantSessionFactory& ORVAssistantSessionFactory::applicationOrFallback()
{
    if (ORVAssistantSessionFactory* factory = applicationFactory())
        return *factory;
    static ORVAssistantSessionFactory fallback;
    return fallback;
}

// Ties each maker name to one builder. The template arguments spell out the session type and then
// the parameter types, and the lambda after them has to accept the same parameters in the same
// order. Most lambdas capture this, so the factory must stay at its address while they can be
// called.
void ORVAssistantSessionFactory::registerMakers()
{
    // The factory itself answers its makers; it lives as long as the table that names it.
    namespace Makers = ORVAssistantSessionMakers;
    setTarget<ORVMAssistantSession, ORVDocument*, ORVDocumentConfigurationRef>(
        Makers::documentSetup, [this](ORVDocument* document, ORVDocumentConfigurationRef configuration) {
            return sessionForDocumentSetup(document, configuration);
        });
    setTarget<ORVMAssistantSession, ORVDocument*>(Makers::documentStatus,
                                                  [this](ORVDocument* document) { return sessionForDocumentStatus(document); });
    setTarget<ORVMAssistantSession, QVariant, QList<quint64>, ORVDocument*, ContextRef>(
        Makers::accountSetup, [this](QVariant configuration, QList<quint64> classes, ORVDocument* document, ContextRef context) {
            return sessionForAccountSetup(configuration, classes, document, context);
        });
    setTarget<ORVMAssistantSession, QString, ORVDocument*, ContextRef>(
        Makers::accountConnectionStatus, [this](QString accountID, ORVDocument* document, ContextRef context) {
            return sessionForAccountConnectionStatus(accountID, document, context);
        });
    setTarget<ORVMAssistantSession, QString, bool, ORVDocument*, ContextRef>(
        Makers::collectAddress, [this](QString accountID, bool moreComing, ORVDocument* document, ContextRef context) {
            return sessionForCollectAddress(accountID, moreComing, document, context);
        });
    setTarget<ORVMAssistantSession, QVariant, ContextRef>(Makers::loanConfiguration, [this](QVariant configuration, ContextRef context) {
        return sessionForLoanConfiguration(configuration, context);
    });
    setTarget<ORVMAssistantSession, AuthenticationControllerRef, QueueRef>(
        Makers::identityDetails,
        [this](AuthenticationControllerRef controller, QueueRef queue) { return sessionForIdentityDetails(controller, queue); });
    setTarget<ORVMAssistantSession, AuthenticationControllerRef, QueueRef>(
        Makers::identityLogin,
        [this](AuthenticationControllerRef controller, QueueRef queue) { return sessionForIdentityLogin(controller, queue); });
    // The sync makers take the context and queue from the caller, unlike the document makers
    // above, whose builders derive both from the document.
    setTarget<ORVMAssistantSession, ORVDocument*, ContextRef, QueueRef>(
        Makers::syncSetup,
        [this](ORVDocument* document, ContextRef context, QueueRef queue) { return sessionForSyncSetup(document, context, queue); });
    setTarget<ORVMAssistantSession, ORVDocument*, ContextRef, QueueRef>(
        Makers::syncStatus,
        [this](ORVDocument* document, ContextRef context, QueueRef queue) { return sessionForSyncStatus(document, context, queue); });
    setTarget<ORVMAssistantSession, ORVDocument*, ContextRef, QueueRef>(
        Makers::syncOptions,
        [this](ORVDocument* document, ContextRef context, QueueRef queue) { return sessionForSyncOptions(document, context, queue); });
    setTarget<ORVMAssistantSession, ORVDocument*, ContextRef, QueueRef>(
        Makers::syncDocumentsInDocument,
        [this](ORVDocument* document, ContextRef context, QueueRef queue) { return sessionForSyncDocuments(document, context, queue); });
    // The same assistant as the maker before it, for a caller that has a sign-in but no open
    // document.
    setTarget<ORVMAssistantSession, AuthenticationControllerRef>(
        Makers::syncDocuments, [this](AuthenticationControllerRef controller) { return sessionForSyncDocuments(controller); });
    setTarget<ORVMAssistantSession, QList<QUrl>, QString, ContextRef, QueueRef>(
        Makers::fileImport, [this](QList<QUrl> files, QString accountID, ContextRef context, QueueRef queue) {
            return sessionForFileImport(files, accountID, context, queue);
        });
    setTarget<ORVMAssistantSession, ORVDocument*, ContextRef>(
        Makers::newBudget, [this](ORVDocument* document, ContextRef context) { return sessionForBudgetSetup(document, context); });
    // Separate names keep the two budget makers apart, although both lead to overloads of
    // sessionForBudgetSetup.
    setTarget<ORVMAssistantSession, QString, orv::Date, ORVDocument*, ContextRef>(
        Makers::existingBudget, [this](QString budgetID, orv::Date date, ORVDocument* document, ContextRef context) {
            return sessionForBudgetSetup(budgetID, date, document, context);
        });
    setTarget<ORVMAssistantSession, QString, bool, orv::Date, ContextRef, QueueRef>(
        Makers::budgetConfiguration, [this](QString budgetID, bool exists, orv::Date date, ContextRef context, QueueRef queue) {
            return sessionForBudgetConfiguration(budgetID, exists, date, context, queue);
        });
    // The payment makers need the bill-payment module's support; without it they make nothing.
    setTarget<ORVMAssistantSession, ORVDocument*, QString>(
        ORVPaymentAssistantMakers::payment, [](ORVDocument* document, QString accountID) {
            // Read at call time, not at registration, so support that is set after the factory was
            // built still takes effect.
            const ORVPaymentAssistantSupport& support = assistantSessionFactoryPaymentSupport();
            const ContextRef context = assistantSessionFactoryMainContext(document);
            // An explicit empty SessionRef is returned because a lambda with a deduced return type
            // needs the same type at every return; a plain nullptr would not compile beside the
            // session below.
            if (!support || !context)
                return SessionRef();
            SessionRef session = sessionFromResource(QStringLiteral("payment-add"), context, assistantSessionFactoryInputQueue(document));
            assistantSessionFactorySetDocument(*session, document);
            // The key is left out for an empty id, so the screens can tell "no account chosen" by
            // its absence.
            if (!accountID.isEmpty())
                session->data().insert(QStringLiteral("selectedPaymentAccountID"), accountID);
            session->addTerminationBlock(support.cleanUp);
            return session;
        });
    setTarget<ORVMAssistantSession, ORVDocument*, QList<std::shared_ptr<ORVCAccountingLineItem>>>(
        ORVPaymentAssistantMakers::paymentOfLineItems, [](ORVDocument* document, QList<std::shared_ptr<ORVCAccountingLineItem>> lineItems) {
            const ORVPaymentAssistantSupport& support = assistantSessionFactoryPaymentSupport();
            // The first line item alone decides the parent context, so the whole list is expected
            // to come from one context. An empty list or a null first entry gives no context, and
            // no session is made.
            const auto first = lineItems.isEmpty() || !lineItems.first() ? nullptr : lineItems.first()->managedObjectContext();
            const auto owner = first ? ORVCAccountingContext::findAccountingContextForManagedObjectContext(*first) : nullptr;
            // A child of the line items' own context, not a fresh one of the document's engine:
            // edits made in the assistant stay apart from the context the user is working in.
            const ContextRef context = owner ? owner->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::MainQueue) : nullptr;
            if (!support || !context)
                return SessionRef();
            SessionRef session =
                sessionFromResource(QStringLiteral("payment-add-transaction"), context, assistantSessionFactoryInputQueue(document));
            assistantSessionFactorySetDocument(*session, document);
            QVariantMap originalDates;
            QVariantList found;
            // The lookup and the date changes run inside the context's own block. Capturing locals
            // by reference works because the call waits for the block to finish.
            context->performBlockAndWait([&] { found = assistantSessionFactoryPaymentLineItems(*context, lineItems, originalDates); });
            session->data().insert(Keys::selectedPaymentLineItems, found);
            // Holds the dates from before the move, keyed by line item id, next to the items that
            // already carry the new ones.
            session->data().insert(ORVPaymentOriginalLineItemDatesKey, originalDates);
            session->addTerminationBlock(support.cleanUp);
            return session;
        });
    setTarget<ORVMAssistantSession, ORVDocument*, std::shared_ptr<ORVCAccountingOFXPayment>>(
        Makers::paymentCancellation, [this](ORVDocument* document, std::shared_ptr<ORVCAccountingOFXPayment> payment) {
            return sessionForPaymentCancellation(document, payment);
        });
}

// The common start of the builders. A null context leaves the accounting context key out, and a
// null queue is passed on as it is.
SessionRef ORVAssistantSessionFactory::sessionFromResource(const QString& resource, const ContextRef& context, const QueueRef& queue)
{
    // The result is used without a check because a session is made even when the resource is
    // missing; a misspelt resource name therefore does not show up here.
    SessionRef session = orvSessionWithResourceNamed(resource);
    orvSetSessionAccountingContext(*session, context);
    session->setOperationQueue(queue);
    return session;
}

SessionRef ORVAssistantSessionFactory::sessionForDocumentSetup(ORVDocument* document,
                                                               const ORVDocumentConfigurationRef& configuration) const
{
    SessionRef session = sessionFromResource(ORVDocumentSetupAssistantResource, assistantSessionFactoryMainContext(document),
                                             assistantSessionFactoryInputQueue(document));
    // Only the document is set, not its sign-in as in most builders that take a document, so this
    // session starts without an authentication controller.
    orvSetSessionDocument(*session, document);
    assistantSessionFactorySetWatermark(*session, QStringLiteral("application"));
    // Without a configuration the key stays absent, so the assistant never finds a null one under
    // it.
    if (configuration)
        session->data().insert(ORVDocumentConfigurationSessionDataKey, QVariant::fromValue(configuration));
    return session;
}

// Works in a new context of the document's engine, so the assistant does not share unsaved edits
// with a context the caller already holds.
SessionRef ORVAssistantSessionFactory::sessionForDocumentStatus(ORVDocument* document) const
{
    SessionRef session = sessionFromResource(QStringLiteral("document-status-assistant"), assistantSessionFactoryMainContext(document),
                                             assistantSessionFactoryInputQueue(document));
    assistantSessionFactorySetDocument(*session, document);
    return session;
}

namespace {

// The allowed classes as the account assistants read them: a list of class numbers.
QVariantList assistantSessionFactoryClassList(const QList<quint64>& allowedClasses)
{
    // Each number is wrapped as a quint64 variant inside a plain variant list, so a reader needs
    // no registered list type for QList<quint64>.
    QVariantList classes;
    for (quint64 accountClass : allowedClasses)
        classes.append(QVariant::fromValue(accountClass));
    return classes;
}

} // namespace

// The context comes from the caller while the queue comes from the document, so a null document
// still gives a session, but one without queue, document or sign-in.
SessionRef ORVAssistantSessionFactory::sessionForAccountSetup(const QVariant& configuration, const QList<quint64>& allowedClasses,
                                                              ORVDocument* document, const ContextRef& context) const
{
    SessionRef session =
        sessionFromResource(QStringLiteral("account-setup-assistant"), context, assistantSessionFactoryInputQueue(document));
    assistantSessionFactorySetDocument(*session, document);
    // Handed on as given: the account assistants read it as their account configuration.
    if (configuration.isValid() && !configuration.isNull())
        session->data().insert(Keys::accountConfiguration, configuration);
    // An empty list means no restriction was given and leaves the key out.
    // sessionForSelectAssociatableAccounts differs: it stores the list even when it is empty.
    if (!allowedClasses.isEmpty())
        session->data().insert(Keys::allowedAccountClasses, assistantSessionFactoryClassList(allowedClasses));
    return session;
}

SessionRef ORVAssistantSessionFactory::sessionForAccountConnectionStatus(const QString& primaryAccountID, ORVDocument* document,
                                                                         const ContextRef& context) const
{
    SessionRef session =
        sessionFromResource(QStringLiteral("account-connection-assistant"), context, assistantSessionFactoryInputQueue(document));
    // Stored even when the id is empty, and always together with the flag below that suppresses
    // manual selection.
    session->data().insert(Keys::selectedPrimaryAccountID, primaryAccountID);
    session->data().insert(Keys::suppressManualSelection, true);
    assistantSessionFactorySetDocument(*session, document);
    return session;
}

SessionRef ORVAssistantSessionFactory::sessionForSelectAssociatableAccounts(const QString& accountID, const QList<quint64>& allowedClasses,
                                                                            bool /*allowMultipleSelection*/,
                                                                            const QStringList& selectedAccountIDs, ORVDocument* document,
                                                                            const ContextRef& context) const
{
    SessionRef session =
        sessionFromResource(QStringLiteral("account-select-existing"), context, assistantSessionFactoryCalculationQueue(document));
    // The document is set without its sign-in, as in the address session below.
    orvSetSessionDocument(*session, document);
    session->data().insert(Keys::allowedAccountClasses, assistantSessionFactoryClassList(allowedClasses));
    session->data().insert(Keys::currentAccountIDToAssociate, accountID);
    session->data().insert(Keys::selectedAccountIDs, selectedAccountIDs);
    return session;
}

SessionRef ORVAssistantSessionFactory::sessionForCollectAddress(const QString& accountID, bool moreComing, ORVDocument* document,
                                                                const ContextRef& context) const
{
    SessionRef session =
        sessionFromResource(QStringLiteral("account-collect-address"), context, assistantSessionFactoryCalculationQueue(document));
    orvSetSessionDocument(*session, document);
    // Uses the same key as the connection status session, so a screen can read the account in the
    // same way in both assistants.
    session->data().insert(Keys::selectedPrimaryAccountID, accountID);
    session->data().insert(Keys::likelyMoreScreens, moreComing);
    return session;
}

// Has no accounting context, as signing in needs no open document: the controller handed in is all
// the session data it starts with. The login session below is put together in the same way from
// another resource.
SessionRef ORVAssistantSessionFactory::sessionForIdentityDetails(const AuthenticationControllerRef& controller, const QueueRef& queue) const
{
    SessionRef session = sessionFromResource(QStringLiteral("orv-identity-details"), nullptr, queue);
    assistantSessionFactorySetWatermark(*session, QStringLiteral("orv-identity"));
    orvSetSessionAuthenticationController(*session, controller);
    return session;
}

SessionRef ORVAssistantSessionFactory::sessionForIdentityLogin(const AuthenticationControllerRef& controller, const QueueRef& queue) const
{
    SessionRef session = sessionFromResource(QStringLiteral("orv-identity-login"), nullptr, queue);
    assistantSessionFactorySetWatermark(*session, QStringLiteral("orv-identity"));
    orvSetSessionAuthenticationController(*session, controller);
    return session;
}

// Here the sign-in is taken from the document, whereas the two identity sessions above are handed
// a controller directly.
SessionRef ORVAssistantSessionFactory::sessionForBankServicesLoginTest(ORVDocument* document, const ContextRef& context,
                                                                       const QueueRef& queue) const
{
    SessionRef session = sessionFromResource(QStringLiteral("orv-bankservices-login-test"), context, queue);
    assistantSessionFactorySetDocument(*session, document);
    return session;
}

// Shared by the four sync builders that have a document, which differ only in the resource they
// name. A change to the watermark here must be repeated in the overload that takes a controller,
// because that one does not pass through this method.
SessionRef ORVAssistantSessionFactory::makeSyncSession(const QString& resource, ORVDocument* document, const ContextRef& context,
                                                       const QueueRef& queue) const
{
    SessionRef session = sessionFromResource(resource, context, queue);
    assistantSessionFactorySetWatermark(*session, QStringLiteral("coffra-cloud-sync"));
    assistantSessionFactorySetDocument(*session, document);
    return session;
}

SessionRef ORVAssistantSessionFactory::sessionForSyncSetup(ORVDocument* document, const ContextRef& context, const QueueRef& queue) const
{
    return makeSyncSession(QStringLiteral("sync-setup-assistant"), document, context, queue);
}

SessionRef ORVAssistantSessionFactory::sessionForSyncStatus(ORVDocument* document, const ContextRef& context, const QueueRef& queue) const
{
    return makeSyncSession(QStringLiteral("sync-status-assistant"), document, context, queue);
}

SessionRef ORVAssistantSessionFactory::sessionForSyncOptions(ORVDocument* document, const ContextRef& context, const QueueRef& queue) const
{
    return makeSyncSession(QStringLiteral("sync-options-assistant"), document, context, queue);
}

SessionRef ORVAssistantSessionFactory::sessionForSyncDocuments(ORVDocument* document, const ContextRef& context,
                                                               const QueueRef& queue) const
{
    return makeSyncSession(QStringLiteral("sync-documents-assistant"), document, context, queue);
}

SessionRef ORVAssistantSessionFactory::sessionForSyncDocuments(const AuthenticationControllerRef& controller) const
{
    // With no document there is no engine to ask for a queue, so the session gets a new one of its
    // own. The accounting context stays unset.
    SessionRef session = sessionFromResource(QStringLiteral("sync-documents-assistant"), nullptr, std::make_shared<ORVFOperationQueue>());
    assistantSessionFactorySetWatermark(*session, QStringLiteral("coffra-cloud-sync"));
    orvSetSessionAuthenticationController(*session, controller);
    return session;
}

SessionRef ORVAssistantSessionFactory::sessionForFileImport(const QList<QUrl>& files, const QString& preferredAccountID,
                                                            const ContextRef& context, const QueueRef& queue) const
{
    SessionRef session = sessionFromResource(QStringLiteral("file-import-assistant"), context, queue);
    QVariantList urls;
    // Each URL becomes a variant of its own in the order given; an empty file list is stored as an
    // empty list.
    for (const QUrl& file : files)
        urls.append(file);
    // A reference to the session's own map: the inserts below go straight into the session. A copy
    // here would lose them all.
    QVariantMap& data = session->data();
    data.insert(Keys::selectedAccountID, preferredAccountID);
    data.insert(Keys::sourceFileURLs, urls);
    data.insert(Keys::createsNewAccounts, false);
    // The import switches are read once, while the session is built. Changing a preference
    // afterwards does not alter a session that already exists. The getters used here also take
    // account of any master switch, so a dependent switch can come out false although its stored
    // value is true.
    const orv::UserDefaults& defaults = m_environment.userDefaults();
    data.insert(Keys::autoMatchTransfers, orvAutoMatchTransfers(defaults));
    data.insert(Keys::applyTemplateImportRules, orvApplyImportRules(defaults));
    data.insert(Keys::useImportedBankCategories, orvUseImportedBankCategories(defaults));
    return session;
}

SessionRef ORVAssistantSessionFactory::sessionForSecurityCostBasisFixUp(const QString& accountID, const ContextRef& context,
                                                                        const QueueRef& queue) const
{
    SessionRef session = sessionFromResource(QStringLiteral("orv-costbasis-fixup"), context, queue);
    // Only the account's id is handed over, not the account object, so the assistant has to look
    // it up in the session's context.
    session->data().insert(Keys::costBasisFixupAccount, accountID);
    return session;
}

SessionRef ORVAssistantSessionFactory::sessionForAddingSecurityPositions(const QVariant& currencyInfo, const ContextRef& context,
                                                                         const QueueRef& queue) const
{
    SessionRef session = sessionFromResource(QStringLiteral("orv-costbasis"), context, queue);
    session->data().insert(Keys::costBasisSecurityCurrencyInfo, currencyInfo);
    return session;
}

// Runs in the caller's context with no operation queue. The configuration is stored without a
// check, so an invalid variant still creates the key, unlike in the account setup.
SessionRef ORVAssistantSessionFactory::sessionForLoanConfiguration(const QVariant& configuration, const ContextRef& context) const
{
    SessionRef session = sessionFromResource(QStringLiteral("loan-details"), context, nullptr);
    session->data().insert(Keys::loanConfiguration, configuration);
    return session;
}

// Creates the budget first and then a session that edits it. The budget is inserted into the
// caller's context and is already there when the assistant opens; nothing in this method saves or
// removes it.
SessionRef ORVAssistantSessionFactory::sessionForBudgetSetup(ORVDocument* document, const ContextRef& context) const
{
    // Both stay empty without a context, and their keys are then left out of the session data
    // below.
    std::optional<orv::Date> effectiveDate;
    QString budgetID;
    if (context) {
        // The wait matters: the block writes the date and the id into the locals above, which are
        // read as soon as it returns.
        context->performBlockAndWait([&] {
            const ORVCAccountingFiscalBoundary boundary = ORVAccountingContextUIState::fiscalBoundary(*context);
            // Now is rounded down to the month by the context's calendar and the fiscal boundary.
            // The same boundary goes into the new budget, so the budget and its effective date
            // agree on where a month begins.
            effectiveDate =
                orvcDateByRoundingDateDownToCalendarUnit(context->contextCalendar(), m_environment.now(), orv::CalendarUnitMonth, boundary);
            const auto budgets = budgetContextExtension(*context);
            // The extension may be missing, in which case no budget is made. Without a document
            // the currency id passed on is empty.
            const auto budget = budgets ? budgets->insertNewBudgetWithName(assistantSessionFactoryText("My Budget"),
                                                                           document ? document->displayCurrencyID() : QString(), boundary)
                                        : nullptr;
            // Only the id leaves the block, so the managed object is not touched outside its
            // context's block.
            if (budget)
                budgetID = budget->uniqueID();
        });
    }
    SessionRef session = sessionFromResource(QStringLiteral("orv-budget-setup"), context, assistantSessionFactoryInputQueue(document));
    QVariantMap& data = session->data();
    data.insert(Keys::editingExistingBudget, false);
    if (!budgetID.isEmpty())
        data.insert(Keys::budgetID, budgetID);
    if (effectiveDate)
        data.insert(Keys::effectiveDate, QVariant::fromValue(*effectiveDate));
    return session;
}

QString ORVAssistantSessionFactory::budgetCloseMessage()
{
    return assistantSessionFactoryText("Are you sure you want to close the budget assistant?");
}

QString ORVAssistantSessionFactory::budgetCloseInformativeText()
{
    return assistantSessionFactoryText("Your changes will be discarded.");
}

QStringList ORVAssistantSessionFactory::budgetCloseButtons()
{
    return {assistantSessionFactoryText("Discard Changes"), assistantSessionFactoryText("I\u2019m Not Done")};
}

// Needs no factory instance: what it uses is passed in, so the close block can call it at any
// later time. Both the assistant and the document may be null.
void ORVAssistantSessionFactory::askBeforeClosingBudgetAssistant(ORVMAssistantSession* closing, ORVDocument* document,
                                                                 const ORVApplicationEnvironment& environment,
                                                                 std::function<void(bool)> reply)
{
    // Asked over the assistant itself (the sheet on the document's window), through the
    // document's presenter.
    ORVMAssistantWindowController* controller = closing ? closing->assistantWindowController() : nullptr;
    // The loaded check comes before window(), so that an assistant whose window has not been
    // loaded is passed over in favour of the document's window. With neither, the presenter is
    // given a null window.
    QWidget* window = controller && controller->isWindowLoaded() ? static_cast<QWidget*>(controller->window())
        : document                                               ? document->windowForSheet()
                                                                 : nullptr;
    ORVMAlert alert = ORVMAlert::make(budgetCloseMessage(), budgetCloseButtons());
    alert.informativeText = budgetCloseInformativeText();
    // The document's own environment is preferred, so the question goes through the presenter used
    // for that document; the one handed in serves when the document is gone.
    ORVMSheetPresenter& presenter = document ? document->environment().sheetPresenter() : environment.sheetPresenter();
    // The answer arrives through the callback, possibly after this method has returned, which is
    // why reply is moved into the lambda. "Discard Changes" gives reply(true), and any other
    // return code gives reply(false).
    presenter.presentAlert(window, alert, [reply = std::move(reply)](int returnCode) { reply(returnCode == NSAlertFirstButtonReturn); });
}

// For a budget that already exists: nothing is inserted, and the id and date are stored as given.
// Unlike the session for a new budget, this one asks before it is closed.
SessionRef ORVAssistantSessionFactory::sessionForBudgetSetup(const QString& budgetID, orv::Date effectiveDate, ORVDocument* document,
                                                             const ContextRef& context) const
{
    SessionRef session = sessionFromResource(QStringLiteral("orv-budget-setup"), context, assistantSessionFactoryInputQueue(document));
    QVariantMap& data = session->data();
    data.insert(Keys::editingExistingBudget, true);
    data.insert(Keys::budgetID, budgetID);
    data.insert(Keys::effectiveDate, QVariant::fromValue(effectiveDate));
    // The document can close while the assistant is still open. The guarded pointer then reads
    // null, and the question falls back to the assistant's window or the environment's presenter.
    const QPointer<ORVDocument> asking(document);
    // A copy, so that the block below captures neither this nor a reference to a member and does
    // not depend on how long the factory lives.
    const ORVApplicationEnvironment environment = m_environment;
    session->setShouldCancelBlock([asking, environment](ORVMAssistantSession* closing, std::function<void(bool)> reply) {
        askBeforeClosingBudgetAssistant(closing, asking, environment, std::move(reply));
    });
    return session;
}

// Opens the same resource as the two budget setups above, but the caller says whether the budget
// exists and supplies the queue. It sets neither a document nor a question before closing.
SessionRef ORVAssistantSessionFactory::sessionForBudgetConfiguration(const QString& budgetID, bool exists, orv::Date effectiveDate,
                                                                     const ContextRef& context, const QueueRef& queue) const
{
    SessionRef session = sessionFromResource(QStringLiteral("orv-budget-setup"), context, queue);
    QVariantMap& data = session->data();
    data.insert(Keys::editingExistingBudget, exists);
    data.insert(Keys::budgetID, budgetID);
    data.insert(Keys::effectiveDate, QVariant::fromValue(effectiveDate));
    return session;
}

SessionRef ORVAssistantSessionFactory::sessionForEditScheduleSet(const std::shared_ptr<ORVCAccountingScheduleSet>& scheduleSet,
                                                                 int editingMode, bool existing, const QString& preferredTransactionTypeID,
                                                                 const QueueRef& queue) const
{
    // The assistant works in the schedule set's own context, so that the set and the edits belong
    // together. Without a set there is no context and its key is left out, while the other values
    // are still stored.
    SessionRef session = sessionFromResource(QStringLiteral("orv-budget-scheduled-transaction-detail"),
                                             scheduleSet ? scheduleSet->accountingContext() : nullptr, queue);
    QVariantMap& data = session->data();
    data.insert(Keys::preferredTransactionTypeID, preferredTransactionTypeID);
    data.insert(Keys::editingMode, editingMode);
    if (scheduleSet)
        data.insert(Keys::scheduleSet, QVariant::fromValue(scheduleSet));
    data.insert(Keys::editingExistingTemplate, existing);
    return session;
}

SessionRef ORVAssistantSessionFactory::sessionForBudgetItemEditor(const std::shared_ptr<ORVCAccountingBudgetItemEditor>& editor,
                                                                  bool expense, const QueueRef& queue) const
{
    // As with the schedule set, the context is taken from the object being edited and not passed
    // separately, so the two cannot disagree.
    SessionRef session =
        sessionFromResource(QStringLiteral("orv-budget-unscheduled-detail"), editor ? editor->accountingContext() : nullptr, queue);
    if (editor)
        session->data().insert(Keys::budgetItemEditor, QVariant::fromValue(editor));
    session->data().insert(Keys::isExpense, expense);
    return session;
}

SessionRef ORVAssistantSessionFactory::sessionForBudgetCashFlowDistribution(const QString& budgetID, orv::Date effectiveDate,
                                                                            const ContextRef& context, const QueueRef& queue) const
{
    // The context must be one in which the budget id can be resolved, since only the id and the
    // date are stored.
    SessionRef session = sessionFromResource(QStringLiteral("orv-budget-distribute-cash-flow"), context, queue);
    session->data().insert(Keys::budgetID, budgetID);
    session->data().insert(Keys::effectiveDate, QVariant::fromValue(effectiveDate));
    return session;
}

SessionRef ORVAssistantSessionFactory::sessionForConfirmScheduledTransactions(ORVDocument* document, const QueueRef& queue,
                                                                              const ContextRef& context) const
{
    // A context from the caller is used as it is; only without one is a new main-queue context
    // made from the document. With neither a context nor a document, the session has no accounting
    // context.
    SessionRef session =
        sessionFromResource(QStringLiteral("confirm-reminders"), context ? context : assistantSessionFactoryMainContext(document), queue);
    orvSetSessionDocument(*session, document);
    return session;
}

SessionRef ORVAssistantSessionFactory::sessionForGoalSetup(const QVariant& configuration, const ContextRef& context) const
{
    SessionRef session = sessionFromResource(QStringLiteral("goal-setup"), context, nullptr);
    // Stored whatever it holds, so the key is present even for an invalid variant.
    session->data().insert(Keys::goalConfiguration, configuration);
    return session;
}

SessionRef ORVAssistantSessionFactory::sessionForGoalBenefitsSetup(const QVariant& personConfiguration, const QVariant& spouseConfiguration,
                                                                   const ContextRef& context) const
{
    // The two configurations go under separate keys, and both keys are written even when there is
    // no spouse configuration.
    SessionRef session = sessionFromResource(QStringLiteral("goal-retirement-person-benefits"), context, nullptr);
    session->data().insert(Keys::goalPersonConfiguration, personConfiguration);
    session->data().insert(Keys::goalSpouseConfiguration, spouseConfiguration);
    return session;
}

// Works on a copy of the payment in a child context, so the assistant's edits stay apart from the
// context the payment came from. Answers null when the payment is null, belongs to no known
// accounting context, or no child context can be made; callers must check.
SessionRef ORVAssistantSessionFactory::sessionForPaymentCancellation(ORVDocument* document,
                                                                     const std::shared_ptr<ORVCAccountingOFXPayment>& payment) const
{
    const auto objectContext = payment ? payment->managedObjectContext() : nullptr;
    const auto paymentContext =
        objectContext ? ORVCAccountingContext::findAccountingContextForManagedObjectContext(*objectContext) : nullptr;
    if (!paymentContext)
        return nullptr;
    // Read from the original payment before the child context is made, because the id is what
    // links the two copies.
    const QString paymentId = payment->paymentId();
    const ContextRef child = paymentContext->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::MainQueue);
    if (!child)
        return nullptr;
    SessionRef session = sessionFromResource(QStringLiteral("payment-cancel"), child, assistantSessionFactoryInputQueue(document));
    assistantSessionFactorySetDocument(*session, document);
    std::shared_ptr<ORVCAccountingOFXPayment> canceled;
    // The payment is looked up by its id inside the child's block, which gives the object that
    // belongs to the child. The call waits, so canceled is final once it returns.
    child->performBlockAndWait([&] {
        if (const auto extension = paymentContextExtension(*child))
            canceled = extension->paymentForPaymentId(paymentId);
    });
    // When the child holds no payment with that id, the session is still returned, only without
    // the key.
    if (canceled)
        session->data().insert(Keys::canceledPayment, orv::variantFromObject(canceled));
    return session;
}
