/*
 * Turns a window command's `Request` into an assistant session and carries what the assistant made
 * back into the document's contexts. `makeSession` picks one of three sources by maker name: the
 * environment's export maker, the report editors' maker, or a table of lambdas that unpack the
 * named arguments for the application's factory. The other functions fetch queues and contexts
 * from the document's engine, or work on a context inside `performBlockAndWait` and hand out ids
 * and `QVariant` items. Missing inputs end in a null, invalid or empty result; only
 * `insertCreatedReport` also reports an error.
 */
#include "Shell/Presenters/ORVDocumentWindowAssistantSessions.h"

#include "Shell/Document/ORVDocument.h"
#include "Shell/Public/ORVAccountingContextUIState.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"
#include "Shell/Public/ORVPaymentAssistantSupport.h"
#include "Shell/Public/ORVReportSetupSessionMaker.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Engine/ORVCAccountingOperationQueue.h"
#include "Accounting/Core/Model/Accounts/NSCalendar_ORVCAccountingFiscalBoundary.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "Accounting/Reports/Model/ORVCAccountingReportExtension.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

#include <QCoreApplication>
#include <QHash>
#include <QUrl>

#include <functional>

namespace ORVDocumentWindowAssistantSessions {

namespace {

// Null when the shared factory is of another class; `canMakeSession` and `makeSession` then refuse
// the makers of the table.
ORVAssistantSessionFactory* applicationFactory()
{
    return dynamic_cast<ORVAssistantSessionFactory*>(&ORVSAssistantSessionFactory::sharedAssistantSessionFactory());
}

// The makers of the application's factory the commands ask, by name.
using Maker = std::function<ORVMAssistantSessionPtr(const ORVAssistantSessionFactory&, ORVDocument*, const Request&)>;
// Built once, at the first call, and shared from then on. The lambdas capture nothing, so document
// and request must come in with each call. Arguments are looked up by name, and an absent one
// becomes an invalid `QVariant` that converts to an empty string, false or zero: a misspelt key
// passes silently. A new maker needs an entry here to be found by both `factoryMakesSessionsFor`
// and `makeSession`.
const QHash<QString, Maker>& factoryMakers()
{
    namespace Makers = ORVAssistantSessionMakers;
    static const QHash<QString, Maker> makers = {
        {Makers::documentStatus,
         [](const ORVAssistantSessionFactory& factory, ORVDocument* document, const Request&) {
             return factory.sessionForDocumentStatus(document);
         }},
        {Makers::accountSetup,
         [](const ORVAssistantSessionFactory& factory, ORVDocument* document, const Request& request) {
             // A list holding 1 and 4 gives the classes 1 and 4; an absent argument gives an empty
             // list, and an entry that is no number becomes 0.
             QList<quint64> classes;
             for (const QVariant& accountClass : request.arguments.value(QStringLiteral("allowedClasses")).toList())
                 classes.append(accountClass.toULongLong());
             return factory.sessionForAccountSetup(request.arguments.value(QStringLiteral("configuration")), classes, document,
                                                   request.context);
         }},
        {Makers::accountConnectionStatus,
         [](const ORVAssistantSessionFactory& factory, ORVDocument* document, const Request& request) {
             return factory.sessionForAccountConnectionStatus(request.arguments.value(QStringLiteral("primaryAccountID")).toString(),
                                                              document, request.context);
         }},
        {costBasisMaker,
         [](const ORVAssistantSessionFactory& factory, ORVDocument*, const Request& request) {
             return factory.sessionForSecurityCostBasisFixUp(request.arguments.value(QStringLiteral("accountID")).toString(),
                                                             request.context, request.queue);
         }},
        {Makers::budgetConfiguration,
         [](const ORVAssistantSessionFactory& factory, ORVDocument*, const Request& request) {
             const QVariantMap& arguments = request.arguments;
             // Without "exists" the budget counts as not existing, and an "effectiveDate" that
             // does not hold an `orv::Date` arrives as a default-constructed date.
             return factory.sessionForBudgetConfiguration(
                 arguments.value(QStringLiteral("budgetID")).toString(), arguments.value(QStringLiteral("exists")).toBool(),
                 arguments.value(QStringLiteral("effectiveDate")).value<orv::Date>(), request.context, request.queue);
         }},
        {Makers::fileImport,
         [](const ORVAssistantSessionFactory& factory, ORVDocument* document, const Request& request) {
             // The request carries its files as variants, and the order of the list is kept.
             QList<QUrl> files;
             for (const QVariant& file : request.arguments.value(QStringLiteral("files")).toList())
                 files.append(file.toUrl());
             ORVMAssistantSessionPtr session = factory.sessionForFileImport(
                 files, request.arguments.value(QStringLiteral("preferredAccountID")).toString(), request.context, request.queue);
             // The import's end makes its undo step in this document's history.
             if (session)
                 orvSetSessionDocument(*session, document);
             return session;
         }},
        {remindersMaker,
         [](const ORVAssistantSessionFactory& factory, ORVDocument* document, const Request& request) {
             return factory.sessionForConfirmScheduledTransactions(document, request.queue, request.context);
         }},
        {Makers::identityDetails,
         [](const ORVAssistantSessionFactory& factory, ORVDocument* document, const Request& request) {
             // The document is tested here because `makeSession` passes it to the table's lambdas
             // unchecked, and this one dereferences it.
             return factory.sessionForIdentityDetails(document ? document->authenticationController() : nullptr, request.queue);
         }},
        {Makers::bankServicesLoginTest,
         [](const ORVAssistantSessionFactory& factory, ORVDocument* document, const Request& request) {
             return factory.sessionForBankServicesLoginTest(document, request.context, request.queue);
         }},
        {Makers::syncSetup,
         [](const ORVAssistantSessionFactory& factory, ORVDocument* document, const Request& request) {
             return factory.sessionForSyncSetup(document, request.context, request.queue);
         }},
        {Makers::syncStatus,
         [](const ORVAssistantSessionFactory& factory, ORVDocument* document, const Request& request) {
             return factory.sessionForSyncStatus(document, request.context, request.queue);
         }},
        {paymentMaker,
         [](const ORVAssistantSessionFactory& factory, ORVDocument* document, const Request& request) {
             return factory.makeSession<ORVMAssistantSession, ORVDocument*, QString>(
                 ORVPaymentAssistantMakers::payment, document, request.arguments.value(QStringLiteral("accountID")).toString());
         }},
        {Makers::syncDocumentsInDocument,
         [](const ORVAssistantSessionFactory& factory, ORVDocument* document, const Request& request) {
             return factory.sessionForSyncDocuments(document, request.context, request.queue);
         }},
    };
    return makers;
}

// The one null check of the document for `hasEngine`, the two queue makers and `mainContext`; they
// have only the engine left to test.
std::shared_ptr<ORVCAccountingEngine> engineOf(ORVDocument* document)
{
    return document ? document->accountingEngine() : nullptr;
}

} // namespace

// Looks in the table alone, so the export and report setup makers, which have no entry there, are
// not found by it.
bool factoryMakesSessionsFor(const QString& maker)
{
    return factoryMakers().contains(maker);
}

// Branches in the same order as `makeSession`, and the two must be changed together. It makes
// nothing: true means that a maker is there, and that maker may still return null when it is
// called.
bool canMakeSession(ORVDocument* document, const QString& maker)
{
    if (maker == ORVAssistantSessionMakers::exportAssistant)
        return document && document->environment().exportSessionMaker();
    if (maker == reportSetupMaker)
        return document && orvReportSetupSessionMaker();
    return applicationFactory() && factoryMakesSessionsFor(maker);
}

ORVMAssistantSessionPtr makeSession(ORVDocument* document, const Request& request)
{
    // The export's session comes from the export module, through the environment.
    if (request.maker == ORVAssistantSessionMakers::exportAssistant) {
        // Without a document an empty maker takes its place, and the const reference keeps that
        // temporary alive until the call below has returned.
        const auto& maker = document ? document->environment().exportSessionMaker() : ORVApplicationEnvironment::ExportSessionMaker();
        // A request without "exportFormat" passes 0, and one without "exportFileName" an empty
        // name.
        return maker ? maker(request.arguments.value(QStringLiteral("exportFormat")).toULongLong(),
                             request.arguments.value(QStringLiteral("exportFileName")).toString(), request.context, request.queue)
                     : nullptr;
    }
    // The report setup's session comes from the report editors, which lend their maker.
    if (request.maker == reportSetupMaker) {
        const auto& maker = orvReportSetupSessionMaker();
        return maker && document ? maker(document, request.context) : nullptr;
    }
    const ORVAssistantSessionFactory* factory = applicationFactory();
    // The iterator may be the table's end for an unknown name, so it is dereferenced only after
    // the test in the next statement.
    const auto maker = factoryMakers().constFind(request.maker);
    return factory && maker != factoryMakers().constEnd() ? (*maker)(*factory, document, request) : nullptr;
}

std::shared_ptr<ORVCAccountingContext> makeChildContext(const std::shared_ptr<ORVCAccountingContext>& context)
{
    // The child belongs to the main queue whatever the concurrency type of its parent.
    return context ? context->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::MainQueue) : nullptr;
}

bool hasEngine(ORVDocument* document)
{
    return bool(engineOf(document));
}

// Every call asks the engine for another queue and none is kept here, so the caller has to hold
// the one it got.
std::shared_ptr<ORVFOperationQueue> makeInputQueue(ORVDocument* document)
{
    const auto engine = engineOf(document);
    return engine ? engine->makeNewInputQueue() : nullptr;
}

std::shared_ptr<ORVFOperationQueue> makeCalculationQueue(ORVDocument* document)
{
    const auto engine = engineOf(document);
    return engine ? engine->makeNewCalculationQueue() : nullptr;
}

std::shared_ptr<ORVCAccountingContext> mainContext(ORVDocument* document)
{
    const auto engine = engineOf(document);
    return engine ? engine->mainQueueContext() : nullptr;
}

// Only the first created account counts: with ids A and B the item is A's. The id is looked up
// again in `context`, so the account must have reached that context before the call, or the item
// stays invalid.
QVariant createdAccountItem(ORVDocument* document, const std::shared_ptr<ORVCAccountingContext>& context,
                            const ORVMAssistantSession& session)
{
    QVariant item;
    if (!document || !context)
        return item;
    const auto& makeItem = document->environment().displayableItemMakers().account;
    // `value(0)` gives an empty id when the session created no account, where `at(0)` would need a
    // length check first.
    const QString accountID = orvSessionCreatedAccounts(session).value(0);
    // The account is found and turned into an item within the context's block, and only the item
    // leaves it. Capturing locals by reference works because the call waits for the block to end.
    context->performBlockAndWait([&] {
        const auto account = accountID.isEmpty() ? nullptr : context->primaryAccountForId(accountID);
        if (account && makeItem)
            item = makeItem(*account);
    });
    return item;
}

// Works in two steps whose order matters: the fiscal boundary and month start are read in `work`,
// then the budget is inserted into `child` with that boundary. Each context is used only inside
// its own block, and the locals carry the values across.
std::optional<NewBudget> insertNewBudget(ORVDocument* document, const std::shared_ptr<ORVCAccountingContext>& work,
                                         const std::shared_ptr<ORVCAccountingContext>& child, const QString& name)
{
    // A null document gives an empty currency id and so returns below; the first block relies on
    // this when it uses `document` untested.
    const QString currencyID = document ? document->displayCurrencyID() : QString();
    if (!work || !child || currencyID.isEmpty())
        return std::nullopt;
    ORVCAccountingFiscalBoundary boundary;
    ORVFOptionalDate effectiveDate;
    work->performBlockAndWait([&] {
        boundary = ORVAccountingContextUIState::fiscalBoundary(*work);
        // Rounds down to the start of the month as the boundary sets it: when fiscal months begin
        // on the 1st, 17 May becomes 1 May.
        effectiveDate = orvcDateByRoundingDateDownToCalendarUnit(work->contextCalendar(), document->environment().now(),
                                                                 orv::CalendarUnitMonth, boundary);
    });
    NewBudget made;
    child->performBlockAndWait([&] {
        const auto budgets = budgetContextExtension(*child);
        made.budget = budgets ? budgets->insertNewBudgetWithName(name, currencyID, boundary) : nullptr;
        // The id is read while still in the child's block, so that callers can name the budget
        // without entering the context.
        made.budgetID = made.budget ? made.budget->uniqueID() : QString();
    });
    if (!made.budget || !effectiveDate)
        return std::nullopt;
    made.effectiveDate = *effectiveDate;
    return made;
}

// `budget` has to belong to `context`, since it is read inside that context's block and is not
// looked up again by id.
QVariant budgetItem(ORVDocument* document, const std::shared_ptr<ORVCAccountingContext>& context,
                    const std::shared_ptr<ORVCAccountingBudget>& budget)
{
    QVariant item;
    if (!document || !context || !budget)
        return item;
    const auto& makeItem = document->environment().displayableItemMakers().budget;
    context->performBlockAndWait([&] {
        if (makeItem)
            item = makeItem(*budget);
    });
    return item;
}

void askBeforeClosingBudgetAssistant(ORVMAssistantSession* closing, ORVDocument* document, std::function<void(bool)> reply)
{
    // A copy of the environment, default-made when there is no document, so the question can be
    // asked in either case.
    const ORVApplicationEnvironment environment = document ? document->environment() : ORVApplicationEnvironment();
    ORVAssistantSessionFactory::askBeforeClosingBudgetAssistant(closing, document, environment, std::move(reply));
}

// An empty id is the sign of failure, whether the context, the report extension or the definition
// is missing or the insertion failed. On success `error` is not written.
QString insertCreatedReport(const std::shared_ptr<ORVCAccountingContext>& context, const ORVMAssistantSession& session, orv::Error* error)
{
    const ORVCAccountingReportDefinitionRef definition = orvSessionCreatedReportDefinition(session);
    orv::Error failure;
    QString reportID;
    if (context)
        context->performBlockAndWait([&] {
            const auto reports = reportContextExtension(*context);
            const auto report = reports && definition ? reports->insertOrUpdateReportWithDefinition(definition, true, &failure) : nullptr;
            reportID = report ? report->uniqueID() : QString();
        });
    if (reportID.isEmpty()) {
        // A reason given by the insertion is kept; the general write error fills in only where
        // nothing was reported, so that a failure has words to show.
        if (failure.isNull())
            failure = orv::Error::make(orv::NSCocoaErrorDomain, orv::NSFileWriteUnknownError,
                                       QCoreApplication::translate("ORVDocumentWindowController", "The report could not be added."));
        orv::setError(error, failure);
    }
    return reportID;
}

// Finds the report by id in the given context, which may be another than the one it was inserted
// into, provided the report has arrived there.
QVariant savedReportItem(ORVDocument* document, const std::shared_ptr<ORVCAccountingContext>& context, const QString& reportID)
{
    QVariant item;
    if (!document || !context)
        return item;
    const auto& makeItem = document->environment().displayableItemMakers().report;
    context->performBlockAndWait([&] {
        const auto reports = reportContextExtension(*context);
        const auto saved = reports ? reports->reportWithID(reportID) : nullptr;
        // The maker gets a copy of the definition and not the report itself, unlike the account
        // and budget makers, which get the context's objects.
        if (saved && makeItem)
            item = makeItem(saved->copyReportDefinition());
    });
    return item;
}

} // namespace ORVDocumentWindowAssistantSessions
