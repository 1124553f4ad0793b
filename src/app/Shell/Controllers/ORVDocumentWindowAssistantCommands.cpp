// The document window's commands that start an assistant as a sheet on the window: the document's
// status, a new account, connecting an account, the cost-basis fix-up, a new budget, a new report,
// a new payment, the file imports, the QIF and TXF exports and posting the upcoming reminders.
// Each is off while the application lacks the assistant's resources or its factory has no maker
// for the assistant; each acts on its assistant's end only when it ran to its end (code 2).
#include "Shell/Controllers/ORVDocumentWindowController.h"

#include "Shell/Controllers/ORVDocumentPanels.h"
#include "Shell/Document/ORVDocument.h"
#include "Shell/ORVShellActions.h"
#include "Shell/Presenters/ORVDocumentWindowAssistantSessions.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVAssistantSessionMakers.h"
#include "Shell/Public/ORVDocumentAccess.h"

#include "Foundation/Process/ORVFProcess.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QPointer>

namespace {

namespace Sessions = ORVDocumentWindowAssistantSessions;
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
const QString& ORVDocumentWindowAssistantRemindersMaker = Sessions::remindersMaker;
const QString& ORVDocumentWindowAssistantCostBasisMaker = Sessions::costBasisMaker;
const QString& ORVDocumentWindowAssistantReportSetupMaker = Sessions::reportSetupMaker;
const QString& ORVDocumentWindowAssistantAccountSetupMaker = ORVAssistantSessionMakers::accountSetup;
const QString& ORVDocumentWindowAssistantPaymentMaker = Sessions::paymentMaker;
constexpr QSize ORVDocumentWindowAssistantRemindersSize(800, 600);
// The new budget's assistant closes without asking while it shows this step.
const QString ORVDocumentWindowAssistantBudgetIntroStep = QStringLiteral("intro");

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
    return Sessions::canMakeSession(m_document, maker);
}

bool ORVDocumentWindowController::factoryMakesSessionsFor(const QString& maker)
{
    return Sessions::factoryMakesSessionsFor(maker);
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
        ORVShellActions::resolveDocumentErrors, [this](QObject*) { resolveDocumentErrors(); },
        available(Makers::documentStatus, ORVDocumentWindowAssistantDocumentStatus));
    addWindowAction(
        ORVShellActions::createNewAccount, [this](QObject*) { createNewAccount(); },
        available(ORVDocumentWindowAssistantAccountSetupMaker, ORVDocumentWindowAssistantAccountSetup));
    addWindowAction(
        ORVShellActions::connectExistingAccount,
        [this](const ORVShellActions::ConnectExistingAccountCommand& command) { connectExistingAccount(command.accountID); },
        available(Makers::accountConnectionStatus, ORVDocumentWindowAssistantConnection));
    addWindowAction(
        ORVShellActions::fixupCostBasis,
        [this](const ORVShellActions::FixupCostBasisCommand& command) { fixupCostBasis(command.accountID); },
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
        ORVShellActions::importFiles,
        [this](const ORVMCommand& command) {
            // The page shown (the account selected in the sidebar) names the account to import into.
            if (!sendActionToShownPage(ORVShellActions::importFiles, command))
                importFiles({}, {});
        },
        available(Makers::fileImport, ORVDocumentWindowAssistantFileImport));
    addWindowAction(
        ORVShellActions::importFilesToAccount,
        [this](const ORVShellActions::ImportFilesToAccountCommand& command) { importFiles({}, command.accountID); },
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
    return m_assistantSessionMaker ? m_assistantSessionMaker(request) : Sessions::makeSession(m_document, request);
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

void ORVDocumentWindowController::runAssistantCommittingItsContext(const AssistantRequest& request)
{
    const QPointer<ORVDocumentWindowController> self(this);
    runAssistant(request, [self, work = request.context](int endCode) {
        if (endCode != 2 || !work || !self)
            return;
        const orv::Error error = ORVDocumentAccess(self->m_document).commit(work);
        if (!error.isNull())
            self->presentCommitError(error);
    });
}

void ORVDocumentWindowController::presentCommitError(const orv::Error& error)
{
    if (!isWindowLoaded() || !m_document)
        return;
    ORVDocumentPanels::presentError(m_document->environment(), window(), tr("Your changes could not be saved."),
                                    error.localizedDescription());
}

void ORVDocumentWindowController::resolveDocumentErrors()
{
    runAssistant({ORVAssistantSessionMakers::documentStatus, ORVDocumentWindowAssistantDocumentStatus, nullptr, nullptr, {}}, {});
}

void ORVDocumentWindowController::createNewAccount()
{
    // The assistant works in a child of the work context and saves what it made into the work
    // context; the command commits the work context through the document's write bracket.
    orv::Error refused;
    const auto work = ORVDocumentAccess(m_document).makeWritingContext(&refused);
    const auto child = Sessions::makeChildContext(work);
    if (!child) {
        // A read-only or closing document: said before the assistant asks anything.
        if (!refused.isNull())
            presentCommitError(refused);
        return;
    }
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
        const orv::Error error = ORVDocumentAccess(self->m_document).commit(work, tr("New Account"));
        if (!error.isNull()) {
            self->presentCommitError(error);
            return;
        }
        // The source list reveals the new account.
        const QVariant item = Sessions::createdAccountItem(self->m_document, work, *session);
        if (item.isValid())
            self->showDisplayableItem(item, true);
    });
}

void ORVDocumentWindowController::connectExistingAccount(const QString& primaryAccountID)
{
    if (!Sessions::hasEngine(m_document))
        return;
    // The assistant works in a work context from the document's door, committed through its write
    // bracket once the assistant ran to its end.
    const auto work = ORVDocumentAccess(m_document).makeWritingContext();
    AssistantRequest request{ORVAssistantSessionMakers::accountConnectionStatus,
                             ORVDocumentWindowAssistantConnection,
                             work,
                             nullptr,
                             {{QStringLiteral("primaryAccountID"), primaryAccountID}}};
    // The connection's own failures the assistant reported; a refused commit is shown here.
    runAssistantCommittingItsContext(request);
}

void ORVDocumentWindowController::fixupCostBasis(const QString& accountID)
{
    if (!Sessions::hasEngine(m_document))
        return;
    const auto work = ORVDocumentAccess(m_document).makeWritingContext();
    AssistantRequest request{ORVDocumentWindowAssistantCostBasisMaker,
                             ORVDocumentWindowAssistantCostBasis,
                             work,
                             Sessions::makeInputQueue(m_document),
                             {{QStringLiteral("accountID"), accountID}}};
    runAssistantCommittingItsContext(request);
}

void ORVDocumentWindowController::createNewBudget()
{
    if (!Sessions::hasEngine(m_document) || m_document->displayCurrencyID().isEmpty())
        return;
    // The assistant works in a child of a work context from the document's door; its finish commits
    // both through the document's write bracket.
    const auto work = ORVDocumentAccess(m_document).makeWritingContext();
    const auto child = Sessions::makeChildContext(work);
    if (!child)
        return;
    // "My Budget" in the display currency and the work context's fiscal year, in the child, from
    // the start of the current fiscal month.
    const auto made = Sessions::insertNewBudget(m_document, work, child, tr("My Budget"));
    if (!made)
        return;
    const AssistantRequest request{ORVAssistantSessionMakers::budgetConfiguration,
                                   ORVDocumentWindowAssistantBudget,
                                   child,
                                   Sessions::makeInputQueue(m_document),
                                   {{QStringLiteral("budgetID"), made->budgetID},
                                    {QStringLiteral("exists"), false},
                                    {QStringLiteral("effectiveDate"), QVariant::fromValue(made->effectiveDate)}}};
    const ORVMAssistantSessionPtr session = makeAssistantSession(request);
    if (!session)
        return;
    // On its first step the assistant closes at once; later it asks whether the budget may go.
    const QPointer<ORVDocument> asking(m_document);
    session->setShouldCancelBlock([asking](ORVMAssistantSession* closing, std::function<void(bool)> reply) {
        const ORVFProcess* process = closing ? closing->processIfBuilt() : nullptr;
        const ORVFProcessStepRef step = process ? process->currentStep() : nullptr;
        if (!step || step->identifier() == ORVDocumentWindowAssistantBudgetIntroStep) {
            reply(true);
            return;
        }
        Sessions::askBeforeClosingBudgetAssistant(closing, asking, std::move(reply));
    });
    const QPointer<ORVDocumentWindowController> self(this);
    presentAssistantSession(session, request, [self, child, budget = made->budget](int endCode) {
        // A cancelled assistant commits nothing: the inserted budget goes with the child context.
        if (endCode != 2 || !self)
            return;
        const orv::Error error = ORVDocumentAccess(self->m_document).commit(child, tr("New Budget"));
        if (!error.isNull()) {
            self->presentCommitError(error);
            return;
        }
        // The source list reveals the new budget.
        const QVariant item = Sessions::budgetItem(self->m_document, child, budget);
        if (item.isValid())
            self->showDisplayableItem(item, true);
    });
}

void ORVDocumentWindowController::createNewReport()
{
    if (!Sessions::hasEngine(m_document) || m_document->displayCurrencyID().isEmpty())
        return;
    // The assistant works in a work context from the document's door; the report it built is
    // inserted there and committed through the document's write bracket.
    const auto work = ORVDocumentAccess(m_document).makeWritingContext();
    if (!work)
        return;
    const AssistantRequest request{ORVDocumentWindowAssistantReportSetupMaker, ORVDocumentWindowAssistantReportSetup, work, nullptr, {}};
    const ORVMAssistantSessionPtr session = makeAssistantSession(request);
    const QPointer<ORVDocumentWindowController> self(this);
    const auto main = Sessions::mainContext(m_document);
    presentAssistantSession(session, request, [self, work, main, session](int endCode) {
        if (endCode != 2)
            return;
        // The definition the assistant built becomes a saved report, its name numbered when
        // another report has it.
        orv::Error error;
        const QString reportID = Sessions::insertCreatedReport(work, *session, &error);
        if (reportID.isEmpty()) {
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
        const QVariant item = Sessions::savedReportItem(self->m_document, main, reportID);
        if (item.isValid())
            self->showDisplayableItem(item, true);
    });
}

void ORVDocumentWindowController::makeNewPayment()
{
    // The maker makes the payment's context and queue; no paying account is chosen yet.
    if (!Sessions::hasEngine(m_document))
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
    if (!Sessions::hasEngine(m_document))
        return;
    QVariantList fileList;
    for (const QUrl& file : files)
        fileList.append(file);
    AssistantRequest request{ORVAssistantSessionMakers::fileImport,
                             ORVDocumentWindowAssistantFileImport,
                             makeNewAccountingContext(orv::ConcurrencyType::MainQueue, true),
                             Sessions::makeInputQueue(m_document),
                             {{QStringLiteral("files"), fileList}, {QStringLiteral("preferredAccountID"), preferredAccountID}}};
    runAssistant(request, std::move(completion));
}

void ORVDocumentWindowController::importFileAtURL(const QUrl& url)
{
    importFiles(url.isEmpty() ? QList<QUrl>() : QList<QUrl>{url}, {});
}

void ORVDocumentWindowController::exportWithFormat(quint64 exportFormat)
{
    if (!Sessions::hasEngine(m_document))
        return;
    // The export only reads: a context that cannot save, and a calculation queue for its work.
    const QString fileName = QFileInfo(m_document->fileURL().toLocalFile()).completeBaseName();
    AssistantRequest request{ORVAssistantSessionMakers::exportAssistant,
                             ORVDocumentWindowAssistantExport,
                             makeNewAccountingContext(orv::ConcurrencyType::MainQueue, false),
                             Sessions::makeCalculationQueue(m_document),
                             {{QStringLiteral("exportFormat"), exportFormat}, {QStringLiteral("exportFileName"), fileName}}};
    runAssistant(request, {});
}

void ORVDocumentWindowController::postScheduledTransaction()
{
    if (!Sessions::hasEngine(m_document))
        return;
    // The assistant works in a work context from the document's door; its Done commits it through
    // the write bracket (one undo step) and shows a refusal on the assistant. A document that
    // cannot be written says so instead.
    orv::Error refused;
    const auto work = ORVDocumentAccess(m_document).makeWritingContext(&refused);
    if (!work) {
        presentCommitError(refused);
        return;
    }
    runAssistant({ORVDocumentWindowAssistantRemindersMaker,
                  ORVDocumentWindowAssistantReminders,
                  work,
                  Sessions::makeCalculationQueue(m_document),
                  {}},
                 {});
}
