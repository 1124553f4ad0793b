// The document window's commands that start an assistant as a sheet on the window: the document's
// status, a new account, connecting an account, the cost-basis fix-up, a new budget, a new report,
// a new payment, the file imports, the QIF and TXF exports and posting the upcoming reminders.
// Each is off while the application lacks the assistant's resources or its factory has no maker
// for the assistant; each acts on its assistant's end only when it ran to its end (code 2).
#include "Shell/Controllers/ORVDocumentWindowController.h"

#include "Shell/Controllers/ORVDocumentPanels.h"
#include "Shell/Controllers/ORVDocumentStatusViewController.h"
#include "Shell/Document/ORVDocument.h"
#include "Shell/ORVShellActions.h"
#include "Shell/Public/ORVAccountingContextUIState.h"
#include "Shell/Public/ORVApplicationDefaults.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"
#include "Shell/Public/ORVDocumentAccess.h"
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
#include "Foundation/Process/ORVFProcess.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"

#include <QDialog>
#include <QFileInfo>
#include <QHash>
#include <QMainWindow>
#include <QPointer>

namespace {

using Request = ORVDocumentWindowController::AssistantRequest;

// The assistants' resources.
const QString ORVDocumentWindowAssistantDocumentStatus = QStringLiteral("document-status-assistant");
const QString ORVDocumentWindowAssistantAccountSetup = QStringLiteral("account-setup-assistant");
const QString ORVDocumentWindowAssistantConnection = QStringLiteral("account-connection-assistant");
const QString ORVDocumentWindowAssistantCostBasis = QStringLiteral("orv-costbasis-fixup");
const QString ORVDocumentWindowAssistantBudget = QStringLiteral("orv-budget-setup");
const QString ORVDocumentWindowAssistantReportSetup = QStringLiteral("report-setup");
const QString ORVDocumentWindowAssistantPayment = QStringLiteral("payment-add");
const QString ORVDocumentWindowAssistantFileImport = QStringLiteral("file-import-assistant");
const QString ORVDocumentWindowAssistantReminders = QStringLiteral("confirm-reminders");
const QString ORVDocumentWindowAssistantExport = QStringLiteral("export-assistant");
// The makers the commands call on the factory directly (they are not in its table).
const QString ORVDocumentWindowAssistantRemindersMaker =
    QStringLiteral("sessionForConfirmScheduledTransactionWithDocument:operationQueue:");
const QString ORVDocumentWindowAssistantCostBasisMaker = QStringLiteral("sessionForSecurityCostBasisFixUpForAccountID:accountingContext:operationQueue:");
const QString ORVDocumentWindowAssistantReportSetupMaker = QStringLiteral("sessionForReportSetUp:accountingContext:");
const QString& ORVDocumentWindowAssistantAccountSetupMaker = ORVAssistantSessionMakers::accountSetup;
// A maker the factory does not have yet (the bill-payment assistants bring their payment records):
// its command stays off.
const QString ORVDocumentWindowAssistantPaymentMaker = QStringLiteral("sessionForPaymentWithDocument:account:");
constexpr QSize ORVDocumentWindowAssistantRemindersSize(800, 600);
// The new budget's assistant closes without asking while it shows this step.
const QString ORVDocumentWindowAssistantBudgetIntroStep = QStringLiteral("intro");

ORVAssistantSessionFactory* ORVDocumentWindowAssistantFactory()
{
    return dynamic_cast<ORVAssistantSessionFactory*>(&ORVSAssistantSessionFactory::sharedAssistantSessionFactory());
}

// The makers of the application's factory the commands ask, by name.
using ORVDocumentWindowAssistantMaker =
    std::function<ORVMAssistantSessionPtr(const ORVAssistantSessionFactory&, ORVDocument*, const Request&)>;
const QHash<QString, ORVDocumentWindowAssistantMaker>& ORVDocumentWindowAssistantFactoryMakers()
{
    namespace Makers = ORVAssistantSessionMakers;
    static const QHash<QString, ORVDocumentWindowAssistantMaker> makers = {
        {Makers::documentStatus,
         [](const ORVAssistantSessionFactory& factory, ORVDocument* document, const Request&) {
             return factory.sessionForDocumentStatus(document);
         }},
        {Makers::accountSetup,
         [](const ORVAssistantSessionFactory& factory, ORVDocument* document, const Request& request) {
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
        {ORVDocumentWindowAssistantCostBasisMaker,
         [](const ORVAssistantSessionFactory& factory, ORVDocument*, const Request& request) {
             return factory.sessionForSecurityCostBasisFixUp(request.arguments.value(QStringLiteral("accountID")).toString(),
                                                             request.context, request.queue);
         }},
        {Makers::budgetConfiguration,
         [](const ORVAssistantSessionFactory& factory, ORVDocument*, const Request& request) {
             const QVariantMap& arguments = request.arguments;
             return factory.sessionForBudgetConfiguration(
                 arguments.value(QStringLiteral("budgetID")).toString(), arguments.value(QStringLiteral("exists")).toBool(),
                 arguments.value(QStringLiteral("effectiveDate")).value<orv::Date>(), request.context, request.queue);
         }},
        {Makers::fileImport,
         [](const ORVAssistantSessionFactory& factory, ORVDocument*, const Request& request) {
             QList<QUrl> files;
             for (const QVariant& file : request.arguments.value(QStringLiteral("files")).toList())
                 files.append(file.toUrl());
             return factory.sessionForFileImport(files, request.arguments.value(QStringLiteral("preferredAccountID")).toString(),
                                                 request.context, request.queue);
         }},
        {ORVDocumentWindowAssistantRemindersMaker,
         [](const ORVAssistantSessionFactory& factory, ORVDocument* document, const Request& request) {
             return factory.sessionForConfirmScheduledTransactions(document, request.queue);
         }},
        {Makers::identityDetails,
         [](const ORVAssistantSessionFactory& factory, ORVDocument* document, const Request& request) {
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
        {Makers::syncDocumentsInDocument,
         [](const ORVAssistantSessionFactory& factory, ORVDocument* document, const Request& request) {
             return factory.sessionForSyncDocuments(document, request.context, request.queue);
         }},
    };
    return makers;
}

// The application's factory makes the session the request names.
ORVMAssistantSessionPtr ORVDocumentWindowAssistantFromFactory(ORVDocument* document, const Request& request)
{
    // The export's session comes from the export module, through the environment.
    if (request.maker == ORVAssistantSessionMakers::exportAssistant) {
        const auto& maker = document ? document->environment().exportSessionMaker() : ORVApplicationEnvironment::ExportSessionMaker();
        return maker ? maker(request.arguments.value(QStringLiteral("exportFormat")).toULongLong(),
                             request.arguments.value(QStringLiteral("exportFileName")).toString(), request.context, request.queue)
                     : nullptr;
    }
    // The report setup's session comes from the report editors, which lend their maker.
    if (request.maker == ORVDocumentWindowAssistantReportSetupMaker) {
        const auto& maker = orvReportSetupSessionMaker();
        return maker && document ? maker(document, request.context) : nullptr;
    }
    const ORVAssistantSessionFactory* factory = ORVDocumentWindowAssistantFactory();
    const auto maker = ORVDocumentWindowAssistantFactoryMakers().constFind(request.maker);
    return factory && maker != ORVDocumentWindowAssistantFactoryMakers().constEnd() ? (*maker)(*factory, document, request) : nullptr;
}

} // namespace

bool ORVDocumentWindowController::hasAssistant(const QString& resource)
{
    return orvHasAssistantResourceNamed(resource);
}

bool ORVDocumentWindowController::canStartAssistant(const QString& maker, const QString& resource) const
{
    if (!hasAssistant(resource))
        return false;
    if (m_assistantSessionMaker)
        return true;
    if (maker == ORVAssistantSessionMakers::exportAssistant)
        return m_document && m_document->environment().exportSessionMaker();
    if (maker == ORVDocumentWindowAssistantReportSetupMaker)
        return m_document && orvReportSetupSessionMaker();
    return ORVDocumentWindowAssistantFactory() && factoryMakesSessionsFor(maker);
}

bool ORVDocumentWindowController::factoryMakesSessionsFor(const QString& maker)
{
    return ORVDocumentWindowAssistantFactoryMakers().contains(maker);
}

void ORVDocumentWindowController::addAssistantCommands()
{
    namespace Makers = ORVAssistantSessionMakers;
    const auto available = [this](const QString& maker, const QString& resource) {
        return [this, maker, resource](const ORVMValidationItem&) { return canStartAssistant(maker, resource); };
    };
    // The new budget and the new report are in the document's display currency.
    const auto availableWithCurrency = [this](const QString& maker, const QString& resource) {
        return [this, maker, resource](const ORVMValidationItem&) {
            return canStartAssistant(maker, resource) && m_document && !m_document->displayCurrencyID().isEmpty();
        };
    };
    addWindowAction(
        ORVDocumentStatusViewActions::resolveDocumentErrors, [this](QObject*) { resolveDocumentErrors(); },
        available(Makers::documentStatus, ORVDocumentWindowAssistantDocumentStatus));
    addWindowAction(
        ORVShellActions::createNewAccount, [this](QObject*) { createNewAccount(); },
        available(ORVDocumentWindowAssistantAccountSetupMaker, ORVDocumentWindowAssistantAccountSetup));
    addWindowAction(
        ORVShellActions::connectExistingAccount,
        [this](const ORVMCommand& command) {
            connectExistingAccount(command.arguments<ORVShellActions::ConnectExistingAccountCommand>().accountID);
        },
        available(Makers::accountConnectionStatus, ORVDocumentWindowAssistantConnection));
    addWindowAction(
        ORVShellActions::fixupCostBasis,
        [this](const ORVMCommand& command) { fixupCostBasis(command.arguments<ORVShellActions::FixupCostBasisCommand>().accountID); },
        available(ORVDocumentWindowAssistantCostBasisMaker, ORVDocumentWindowAssistantCostBasis));
    addWindowAction(
        ORVShellActions::createNewBudget, [this](QObject*) { createNewBudget(); },
        availableWithCurrency(Makers::budgetConfiguration, ORVDocumentWindowAssistantBudget));
    addWindowAction(
        ORVShellActions::createNewReport, [this](QObject*) { createNewReport(); },
        availableWithCurrency(ORVDocumentWindowAssistantReportSetupMaker, ORVDocumentWindowAssistantReportSetup));
    addWindowAction(
        ORVShellActions::performMakeNewPayment, [this](QObject*) { makeNewPayment(); },
        available(ORVDocumentWindowAssistantPaymentMaker, ORVDocumentWindowAssistantPayment));
    addWindowAction(
        ORVShellActions::importFiles, [this](QObject*) { importFiles({}, {}); },
        available(Makers::fileImport, ORVDocumentWindowAssistantFileImport));
    addWindowAction(
        ORVShellActions::importFilesToAccount,
        [this](const ORVMCommand& command) {
            importFiles({}, command.arguments<ORVShellActions::ImportFilesToAccountCommand>().accountID);
        },
        available(Makers::fileImport, ORVDocumentWindowAssistantFileImport));
    addWindowAction(
        ORVShellActions::postScheduledTransaction, [this](QObject*) { postScheduledTransaction(); },
        available(ORVDocumentWindowAssistantRemindersMaker, ORVDocumentWindowAssistantReminders));
    addWindowAction(
        ORVShellActions::exportToQIF, [this](QObject*) { exportWithFormat(1); },
        available(Makers::exportAssistant, ORVDocumentWindowAssistantExport));
    addWindowAction(
        ORVShellActions::exportToTXF, [this](QObject*) { exportWithFormat(2); },
        available(Makers::exportAssistant, ORVDocumentWindowAssistantExport));
}

ORVMAssistantSessionPtr ORVDocumentWindowController::makeAssistantSession(const AssistantRequest& request)
{
    return m_assistantSessionMaker ? m_assistantSessionMaker(request) : ORVDocumentWindowAssistantFromFactory(m_document, request);
}

void ORVDocumentWindowController::presentAssistantSession(const ORVMAssistantSessionPtr& session, const AssistantRequest& request,
                                                          std::function<void(int endCode)> completion)
{
    if (!session)
        return;
    if (m_assistantRunner) {
        m_assistantRunner(session, std::move(completion));
        return;
    }
    auto* assistant = new ORVMAssistantWindowController(session);
    if (request.resource == ORVDocumentWindowAssistantReminders)
        assistant->window()->setGeometry(QRect(QPoint(0, 0), ORVDocumentWindowAssistantRemindersSize));
    presentDocumentModalAssistant(assistant, std::move(completion));
}

void ORVDocumentWindowController::runAssistant(const AssistantRequest& request, std::function<void(int endCode)> completion)
{
    presentAssistantSession(makeAssistantSession(request), request, std::move(completion));
}

void ORVDocumentWindowController::presentCommitError(const orv::Error& error)
{
    if (!isWindowLoaded() || !m_document)
        return;
    ORVDocumentPanels::presentError(m_document->environment(), window(), tr("Your changes could not be saved."), error.localizedDescription());
}

void ORVDocumentWindowController::resolveDocumentErrors()
{
    runAssistant({ORVAssistantSessionMakers::documentStatus, ORVDocumentWindowAssistantDocumentStatus, nullptr, nullptr, {}}, {});
}

void ORVDocumentWindowController::createNewAccount()
{
    // The assistant works in a child of the work context and saves what it made into the work
    // context; the command commits the work context through the document's write bracket.
    const auto work = ORVDocumentAccess(m_document).makeWritingContext();
    const auto child = work ? work->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::MainQueue) : nullptr;
    if (!child)
        return;
    // No configuration and no limit on the account classes.
    const AssistantRequest request{ORVDocumentWindowAssistantAccountSetupMaker, ORVDocumentWindowAssistantAccountSetup, child, nullptr, {}};
    const ORVMAssistantSessionPtr session = makeAssistantSession(request);
    const QPointer<ORVDocumentWindowController> self(this);
    presentAssistantSession(session, request, [self, work, session](int endCode) {
        // A cancelled assistant saves nothing and shows nothing.
        if (endCode != 2)
            return;
        if (!self || !self->m_document)
            return;
        const orv::Error error = ORVDocumentAccess(self->m_document).commit(work);
        if (!error.isNull()) {
            self->presentCommitError(error);
            return;
        }
        const auto& makeItem = self->m_document->environment().displayableItemMakers().account;
        const QString accountID = orvSessionCreatedAccounts(*session).value(0);
        QVariant item;
        work->performBlockAndWait([&] {
            const auto account = accountID.isEmpty() ? nullptr : work->primaryAccountForId(accountID);
            if (account && makeItem)
                item = makeItem(*account);
        });
        // The source list reveals the new account.
        if (item.isValid())
            self->showDisplayableItem(item, true);
    });
}

void ORVDocumentWindowController::connectExistingAccount(const QString& primaryAccountID)
{
    const auto engine = m_document ? m_document->accountingEngine() : nullptr;
    if (!engine)
        return;
    // The assistant works in a work context from the document's door, committed through its write
    // bracket once the assistant ran to its end.
    const auto work = ORVDocumentAccess(m_document).makeWritingContext();
    AssistantRequest request{ORVAssistantSessionMakers::accountConnectionStatus,
                             ORVDocumentWindowAssistantConnection,
                             work,
                             nullptr,
                             {{QStringLiteral("primaryAccountID"), primaryAccountID}}};
    const QPointer<ORVDocumentWindowController> self(this);
    runAssistant(request, [self, work](int endCode) {
        if (endCode != 2 || !work || !self)
            return;
        // The connection's own failures the assistant reported; a refused commit is shown here.
        const orv::Error error = ORVDocumentAccess(self->m_document).commit(work);
        if (!error.isNull())
            self->presentCommitError(error);
    });
}

void ORVDocumentWindowController::fixupCostBasis(const QString& accountID)
{
    const auto engine = m_document ? m_document->accountingEngine() : nullptr;
    if (!engine)
        return;
    const auto work = ORVDocumentAccess(m_document).makeWritingContext();
    AssistantRequest request{ORVDocumentWindowAssistantCostBasisMaker, ORVDocumentWindowAssistantCostBasis, work, engine->makeNewInputQueue(),
                             {{QStringLiteral("accountID"), accountID}}};
    const QPointer<ORVDocumentWindowController> self(this);
    runAssistant(request, [self, work](int endCode) {
        if (endCode != 2 || !work || !self)
            return;
        const orv::Error error = ORVDocumentAccess(self->m_document).commit(work);
        if (!error.isNull())
            self->presentCommitError(error);
    });
}

void ORVDocumentWindowController::createNewBudget()
{
    const auto engine = m_document ? m_document->accountingEngine() : nullptr;
    const QString currencyID = m_document ? m_document->displayCurrencyID() : QString();
    if (!engine || currencyID.isEmpty())
        return;
    // The assistant works in a child of a work context from the document's door; its finish commits
    // both through the document's write bracket.
    const auto work = ORVDocumentAccess(m_document).makeWritingContext();
    const auto child = work ? work->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::MainQueue) : nullptr;
    if (!child)
        return;
    // "My Budget" in the display currency and the work context's fiscal year, in the child, from
    // the start of the current fiscal month.
    ORVCAccountingFiscalBoundary boundary;
    ORVFOptionalDate effectiveDate;
    work->performBlockAndWait([&] {
        boundary = ORVAccountingContextUIState::fiscalBoundary(*work);
        effectiveDate = orvcDateByRoundingDateDownToCalendarUnit(work->contextCalendar(), m_document->environment().now(),
                                                                 orv::CalendarUnitMonth, boundary);
    });
    ORVCAccountingBudgetRef budget;
    QString budgetID;
    child->performBlockAndWait([&] {
        const auto budgets = budgetContextExtension(*child);
        budget = budgets ? budgets->insertNewBudgetWithName(tr("My Budget"), currencyID, boundary) : nullptr;
        budgetID = budget ? budget->uniqueID() : QString();
    });
    if (!budget || !effectiveDate)
        return;
    const AssistantRequest request{ORVAssistantSessionMakers::budgetConfiguration,
                                   ORVDocumentWindowAssistantBudget,
                                   child,
                                   engine->makeNewInputQueue(),
                                   {{QStringLiteral("budgetID"), budgetID},
                                    {QStringLiteral("exists"), false},
                                    {QStringLiteral("effectiveDate"), QVariant::fromValue(*effectiveDate)}}};
    const ORVMAssistantSessionPtr session = makeAssistantSession(request);
    if (!session)
        return;
    // On its first step the assistant closes at once; later it asks whether the budget may go.
    const QPointer<ORVDocument> asking(m_document);
    const ORVApplicationEnvironment environment = m_document->environment();
    session->setShouldCancelBlock([asking, environment](ORVMAssistantSession* closing, std::function<void(bool)> reply) {
        const ORVFProcess* process = closing ? closing->processIfBuilt() : nullptr;
        const ORVFProcessStepRef step = process ? process->currentStep() : nullptr;
        if (!step || step->identifier() == ORVDocumentWindowAssistantBudgetIntroStep) {
            reply(true);
            return;
        }
        ORVAssistantSessionFactory::askBeforeClosingBudgetAssistant(closing, asking, environment, std::move(reply));
    });
    const QPointer<ORVDocumentWindowController> self(this);
    presentAssistantSession(session, request, [self, work, child, budget](int endCode) {
        // A cancelled assistant commits nothing: the inserted budget goes with the child context.
        if (endCode != 2 || !self)
            return;
        const orv::Error error = ORVDocumentAccess(self->m_document).commit(child, tr("New Budget"));
        if (!error.isNull()) {
            self->presentCommitError(error);
            return;
        }
        if (!self->m_document)
            return;
        const auto& makeItem = self->m_document->environment().displayableItemMakers().budget;
        QVariant item;
        child->performBlockAndWait([&] {
            if (makeItem)
                item = makeItem(*budget);
        });
        // The source list reveals the new budget.
        if (item.isValid())
            self->showDisplayableItem(item, true);
    });
}

void ORVDocumentWindowController::createNewReport()
{
    const auto engine = m_document ? m_document->accountingEngine() : nullptr;
    if (!engine || m_document->displayCurrencyID().isEmpty())
        return;
    // The assistant works in a work context from the document's door; the report it built is
    // inserted there and committed through the document's write bracket.
    const auto work = ORVDocumentAccess(m_document).makeWritingContext();
    if (!work)
        return;
    const AssistantRequest request{ORVDocumentWindowAssistantReportSetupMaker, ORVDocumentWindowAssistantReportSetup, work, nullptr, {}};
    const ORVMAssistantSessionPtr session = makeAssistantSession(request);
    const QPointer<ORVDocumentWindowController> self(this);
    const std::shared_ptr<ORVCAccountingContext> main = engine->mainQueueContext();
    presentAssistantSession(session, request, [self, work, main, session](int endCode) {
        if (endCode != 2)
            return;
        // The definition the assistant built becomes a saved report, its name numbered when
        // another report has it.
        const ORVCAccountingReportDefinitionRef definition = orvSessionCreatedReportDefinition(*session);
        orv::Error error;
        QString reportID;
        work->performBlockAndWait([&] {
            const auto reports = reportContextExtension(*work);
            const auto report = reports && definition ? reports->insertOrUpdateReportWithDefinition(definition, true, &error) : nullptr;
            reportID = report ? report->uniqueID() : QString();
        });
        if (reportID.isEmpty()) {
            if (error.isNull())
                error = orv::Error::make(orv::NSCocoaErrorDomain, orv::NSFileWriteUnknownError, tr("The report could not be added."));
            if (self)
                self->presentCommitError(error);
            return;
        }
        if (!self)
            return;
        error = ORVDocumentAccess(self->m_document).commit(work, tr("New Report"));
        if (!error.isNull()) {
            self->presentCommitError(error);
            return;
        }
        if (!self || !self->m_document || !main)
            return;
        // Shown as the document has it now.
        const auto& makeItem = self->m_document->environment().displayableItemMakers().report;
        QVariant item;
        main->performBlockAndWait([&] {
            const auto reports = reportContextExtension(*main);
            const auto saved = reports ? reports->reportWithID(reportID) : nullptr;
            if (saved && makeItem)
                item = makeItem(saved->copyReportDefinition());
        });
        if (item.isValid())
            self->showDisplayableItem(item, true);
    });
}

void ORVDocumentWindowController::makeNewPayment()
{
    // The maker makes the payment's context and queue; no paying account is chosen yet.
    if (!m_document || !m_document->accountingEngine())
        return;
    runAssistant({ORVDocumentWindowAssistantPaymentMaker,
                  ORVDocumentWindowAssistantPayment,
                  nullptr,
                  nullptr,
                  {{QStringLiteral("accountID"), QString()}}},
                 {});
}

void ORVDocumentWindowController::importFiles(const QList<QUrl>& files, const QString& preferredAccountID,
                                              std::function<void(int endCode)> completion)
{
    const auto engine = m_document ? m_document->accountingEngine() : nullptr;
    if (!engine)
        return;
    QVariantList fileList;
    for (const QUrl& file : files)
        fileList.append(file);
    AssistantRequest request{ORVAssistantSessionMakers::fileImport,
                             ORVDocumentWindowAssistantFileImport,
                             makeNewAccountingContext(orv::ConcurrencyType::MainQueue, true),
                             engine->makeNewInputQueue(),
                             {{QStringLiteral("files"), fileList}, {QStringLiteral("preferredAccountID"), preferredAccountID}}};
    runAssistant(request, std::move(completion));
}

void ORVDocumentWindowController::importFileAtURL(const QUrl& url)
{
    importFiles(url.isEmpty() ? QList<QUrl>() : QList<QUrl>{url}, {});
}

void ORVDocumentWindowController::exportWithFormat(quint64 exportFormat)
{
    const auto engine = m_document ? m_document->accountingEngine() : nullptr;
    if (!engine)
        return;
    // The export only reads: a context that cannot save, and a calculation queue for its work.
    const QString fileName = QFileInfo(m_document->fileURL().toLocalFile()).completeBaseName();
    AssistantRequest request{ORVAssistantSessionMakers::exportAssistant,
                             ORVDocumentWindowAssistantExport,
                             makeNewAccountingContext(orv::ConcurrencyType::MainQueue, false),
                             engine->makeNewCalculationQueue(),
                             {{QStringLiteral("exportFormat"), exportFormat}, {QStringLiteral("exportFileName"), fileName}}};
    runAssistant(request, {});
}

void ORVDocumentWindowController::postScheduledTransaction()
{
    const auto engine = m_document ? m_document->accountingEngine() : nullptr;
    if (!engine)
        return;
    runAssistant({ORVDocumentWindowAssistantRemindersMaker, ORVDocumentWindowAssistantReminders, nullptr, engine->makeNewCalculationQueue(), {}}, {});
}
