// The document window's commands that start an assistant as a sheet on the window: the document's
// status, connecting an account, the cost-basis fix-up, a new budget, the file imports, the QIF
// and TXF exports and posting the upcoming reminders. Each is off while the application lacks the assistant's resources; each
// acts on its assistant's end only when it ran to its end (code 2).
#include "Shell/Controllers/ORVDocumentWindowController.h"

#include "Shell/Controllers/ORVDocumentPanels.h"
#include "Shell/Controllers/ORVDocumentStatusViewController.h"
#include "Shell/Document/ORVDocument.h"
#include "Shell/ORVShellActions.h"
#include "Shell/Public/ORVApplicationDefaults.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Engine/ORVCAccountingOperationQueue.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"

#include <QDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QPointer>

namespace {

using Request = ORVDocumentWindowController::AssistantRequest;

// The assistants' resources.
const QString ORVDocumentWindowAssistantDocumentStatus = QStringLiteral("document-status-assistant");
const QString ORVDocumentWindowAssistantConnection = QStringLiteral("account-connection-assistant");
const QString ORVDocumentWindowAssistantCostBasis = QStringLiteral("orv-costbasis-fixup");
const QString ORVDocumentWindowAssistantBudget = QStringLiteral("orv-budget-setup");
const QString ORVDocumentWindowAssistantFileImport = QStringLiteral("file-import-assistant");
const QString ORVDocumentWindowAssistantReminders = QStringLiteral("confirm-reminders");
const QString ORVDocumentWindowAssistantExport = QStringLiteral("export-assistant");
// The maker of the reminders assistant is called on the factory directly (it is not in the table).
const QString ORVDocumentWindowAssistantRemindersMaker = QStringLiteral("sessionForConfirmScheduledTransactionWithDocument:operationQueue:");
const QString ORVDocumentWindowAssistantNewBudgetMaker = ORVAssistantSessionMakers::newBudget;
const QString ORVDocumentWindowAssistantCostBasisMaker = QStringLiteral("sessionForSecurityCostBasisFixUpForAccountID:accountingContext:operationQueue:");
constexpr QSize ORVDocumentWindowAssistantRemindersSize(800, 600);

// The account a command's sender names (a menu item or row carries it as "accountID").
QString ORVDocumentWindowAssistantAccountID(QObject* sender)
{
    return sender ? sender->property("accountID").toString() : QString();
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
    auto* factory = dynamic_cast<ORVAssistantSessionFactory*>(&ORVSAssistantSessionFactory::sharedAssistantSessionFactory());
    if (!factory)
        return nullptr;
    namespace Makers = ORVAssistantSessionMakers;
    const QVariantMap& arguments = request.arguments;
    if (request.maker == Makers::documentStatus)
        return factory->sessionForDocumentStatus(document);
    if (request.maker == Makers::accountConnectionStatus)
        return factory->sessionForAccountConnectionStatus(arguments.value(QStringLiteral("primaryAccountID")).toString(), document, request.context);
    if (request.maker == ORVDocumentWindowAssistantCostBasisMaker)
        return factory->sessionForSecurityCostBasisFixUp(arguments.value(QStringLiteral("accountID")).toString(), request.context, request.queue);
    if (request.maker == Makers::newBudget)
        return factory->sessionForBudgetSetup(document, request.context);
    if (request.maker == Makers::fileImport) {
        QList<QUrl> files;
        for (const QVariant& file : arguments.value(QStringLiteral("files")).toList())
            files.append(file.toUrl());
        return factory->sessionForFileImport(files, arguments.value(QStringLiteral("preferredAccountID")).toString(), request.context, request.queue);
    }
    if (request.maker == ORVDocumentWindowAssistantRemindersMaker)
        return factory->sessionForConfirmScheduledTransactions(document, request.queue);
    if (request.maker == Makers::identityDetails)
        return factory->sessionForIdentityDetails(document ? document->authenticationController() : nullptr, request.queue);
    if (request.maker == Makers::bankServicesLoginTest)
        return factory->sessionForBankServicesLoginTest(document, request.context, request.queue);
    return nullptr;
}

} // namespace

bool ORVDocumentWindowController::hasAssistant(const QString& resource)
{
    return orvHasAssistantResourceNamed(resource);
}

void ORVDocumentWindowController::addAssistantCommands()
{
    const auto available = [](const QString& resource) { return [resource](const ORVMValidationItem&) { return hasAssistant(resource); }; };
    addWindowAction(ORVDocumentStatusViewActions::resolveDocumentErrors, [this](QObject*) { resolveDocumentErrors(); },
                    available(ORVDocumentWindowAssistantDocumentStatus));
    addWindowAction(ORVShellActions::connectExistingAccount,
                    [this](QObject* sender) { connectExistingAccount(ORVDocumentWindowAssistantAccountID(sender)); },
                    available(ORVDocumentWindowAssistantConnection));
    addWindowAction(ORVShellActions::fixupCostBasis, [this](QObject* sender) { fixupCostBasis(ORVDocumentWindowAssistantAccountID(sender)); },
                    available(ORVDocumentWindowAssistantCostBasis));
    addWindowAction(ORVShellActions::createNewBudget, [this](QObject*) { createNewBudget(); }, [this](const ORVMValidationItem&) {
        return hasAssistant(ORVDocumentWindowAssistantBudget) && m_document && !m_document->displayCurrencyID().isEmpty();
    });
    addWindowAction(ORVShellActions::importFiles, [this](QObject*) { importFiles({}, {}); }, available(ORVDocumentWindowAssistantFileImport));
    addWindowAction(ORVShellActions::importFilesToAccount,
                    [this](QObject* sender) { importFiles({}, ORVDocumentWindowAssistantAccountID(sender)); },
                    available(ORVDocumentWindowAssistantFileImport));
    addWindowAction(ORVShellActions::postScheduledTransaction, [this](QObject*) { postScheduledTransaction(); },
                    available(ORVDocumentWindowAssistantReminders));
    const auto exportAvailable = [this](const ORVMValidationItem&) {
        return hasAssistant(ORVDocumentWindowAssistantExport) && m_document && m_document->environment().exportSessionMaker();
    };
    addWindowAction(ORVShellActions::exportToQIF, [this](QObject*) { exportWithFormat(1); }, exportAvailable);
    addWindowAction(ORVShellActions::exportToTXF, [this](QObject*) { exportWithFormat(2); }, exportAvailable);
}

void ORVDocumentWindowController::runAssistant(const AssistantRequest& request, std::function<void(int endCode)> completion)
{
    const ORVMAssistantSessionPtr session =
        m_assistantSessionMaker ? m_assistantSessionMaker(request) : ORVDocumentWindowAssistantFromFactory(m_document, request);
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

void ORVDocumentWindowController::importFiles(const QList<QUrl>& files, const QString& preferredAccountID, std::function<void(int endCode)> completion)
{
    const auto engine = m_document ? m_document->accountingEngine() : nullptr;
    if (!engine)
        return;
    QVariantList fileList;
    for (const QUrl& file : files)
        fileList.append(file);
    AssistantRequest request{ORVAssistantSessionMakers::fileImport, ORVDocumentWindowAssistantFileImport,
                             engine->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, true), engine->makeNewInputQueue(),
                             {{QStringLiteral("files"), fileList}, {QStringLiteral("preferredAccountID"), preferredAccountID}}};
    runAssistant(request, std::move(completion));
}

void ORVDocumentWindowController::importFileAtURL(const QUrl& url)
{
    importFiles(url.isEmpty() ? QList<QUrl>() : QList<QUrl>{url}, {});
}

void ORVDocumentWindowController::connectExistingAccount(const QString& primaryAccountID)
{
    const auto engine = m_document ? m_document->accountingEngine() : nullptr;
    if (!engine)
        return;
    const auto main = engine->mainQueueContext();
    const auto child = main ? main->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::MainQueue) : nullptr;
    AssistantRequest request{ORVAssistantSessionMakers::accountConnectionStatus, ORVDocumentWindowAssistantConnection, child, nullptr,
                             {{QStringLiteral("primaryAccountID"), primaryAccountID}}};
    runAssistant(request, [main](int endCode) {
        if (endCode != 2 || !main)
            return;
        // The connection's result is not looked at: the assistant reported its own failures.
        main->performBlockAndWait([&] { (void)main->commitChangesAndWait(); });
    });
}

void ORVDocumentWindowController::fixupCostBasis(const QString& accountID)
{
    const auto engine = m_document ? m_document->accountingEngine() : nullptr;
    if (!engine)
        return;
    const auto work = engine->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, true);
    AssistantRequest request{ORVDocumentWindowAssistantCostBasisMaker, ORVDocumentWindowAssistantCostBasis, work, engine->makeNewInputQueue(),
                             {{QStringLiteral("accountID"), accountID}}};
    const QPointer<ORVDocumentWindowController> self(this);
    runAssistant(request, [self, work](int endCode) {
        if (endCode != 2 || !work)
            return;
        orv::Error error;
        bool committed = false;
        work->performBlockAndWait([&] { committed = work->commitChanges(&error); });
        if (!committed && self)
            self->presentCommitError(error);
    });
}

void ORVDocumentWindowController::createNewBudget()
{
    const auto engine = m_document ? m_document->accountingEngine() : nullptr;
    if (!engine || m_document->displayCurrencyID().isEmpty())
        return;
    const auto work = engine->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, true);
    const auto child = work ? work->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::MainQueue) : nullptr;
    if (!child)
        return;
    AssistantRequest request{ORVDocumentWindowAssistantNewBudgetMaker, ORVDocumentWindowAssistantBudget, child, nullptr, {}};
    const QPointer<ORVDocumentWindowController> self(this);
    runAssistant(request, [self, work, child](int endCode) {
        // A cancelled assistant commits nothing: the inserted budget goes with the child context.
        if (endCode != 2)
            return;
        orv::Error error;
        bool committed = false;
        child->performBlockAndWait([&] { committed = child->commitChanges(&error); });
        if (committed)
            work->performBlockAndWait([&] { committed = work->commitChangesAndWait(&error); });
        if (!committed && self)
            self->presentCommitError(error);
    });
}

void ORVDocumentWindowController::exportWithFormat(quint64 exportFormat)
{
    const auto engine = m_document ? m_document->accountingEngine() : nullptr;
    if (!engine)
        return;
    // The export only reads: a context that cannot save, and a calculation queue for its work.
    const QString fileName = QFileInfo(m_document->fileURL().toLocalFile()).completeBaseName();
    AssistantRequest request{ORVAssistantSessionMakers::exportAssistant, ORVDocumentWindowAssistantExport,
                             engine->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false),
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
