// The main window's service-account command and its development diagnostics, which only log what
// they find: a home-value estimate, the direct-access server refresh of every item, and the login
// test of every direct-access site.
#include "Shell/Controllers/ORVDocumentMainWindowController.h"

#include "Shell/Document/ORVDocument.h"
#include "Shell/ORVShellActions.h"
#include "Shell/Presenters/ORVDocumentDiagnostics.h"
#include "Shell/Public/ORVAssistantSessionMakers.h"

#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>
#include <QMainWindow>

namespace {

// Each name serves both the command's validator and the run of its assistant, so a command is
// enabled by the same resource it opens.
const QString ORVDocumentMainWindowDiagnosticsIdentityResource = QStringLiteral("orv-identity-details");
const QString ORVDocumentMainWindowDiagnosticsLoginTestResource = QStringLiteral("orv-bankservices-login-test");

} // namespace

// Each pair becomes an item of the Debug menu, in this order. A new pair also needs its action
// registered in addDiagnosticCommands for this window to answer it. The titles bypass tr() and
// stay untranslated.
QList<std::pair<QString, QString>> ORVDocumentMainWindowController::diagnosticCommands()
{
    return {{ORVShellActions::downloadHomeValueEstimate, QStringLiteral("Download Home Value Estimate")},
            {ORVShellActions::refreshAllDirectAccessItemsOnServer, QStringLiteral("Refresh All Direct Access Items on Server")},
            {ORVShellActions::showBankServicesLoginAssistant, QStringLiteral("Bank Services Login Test...")}};
}

// The identity command is registered here too, though it is absent from diagnosticCommands because
// its item sits in the File menu.
void ORVDocumentMainWindowController::addDiagnosticCommands()
{
    addWindowAction(
        ORVShellActions::showIdentityAuthenticationAssistant, [this](QObject*) { showIdentityAuthenticationAssistant(); },
        [](const ORVMValidationItem&) { return hasAssistant(ORVDocumentMainWindowDiagnosticsIdentityResource); });
    // This action and the next have no validator; the refresh checks for its document and queue
    // when it runs.
    addWindowAction(ORVShellActions::downloadHomeValueEstimate, [this](QObject*) { downloadHomeValueEstimate(); });
    addWindowAction(ORVShellActions::refreshAllDirectAccessItemsOnServer, [this](QObject*) { refreshAllDirectAccessItemsOnServer(); });
    addWindowAction(
        ORVShellActions::showBankServicesLoginAssistant, [this](QObject*) { showBankServicesLoginAssistant(); },
        [](const ORVMValidationItem&) { return hasAssistant(ORVDocumentMainWindowDiagnosticsLoginTestResource); });
}

void ORVDocumentMainWindowController::showIdentityAuthenticationAssistant()
{
    // Without a queue the command ends quietly, before any assistant is started.
    const auto queue = ORVDocumentDiagnostics::makeCalculationQueue(orvDocument());
    if (!queue)
        return;
    runAssistant({ORVAssistantSessionMakers::identityDetails, ORVDocumentMainWindowDiagnosticsIdentityResource, nullptr, queue, {}}, {});
}

void ORVDocumentMainWindowController::downloadHomeValueEstimate()
{
    ORVDocumentDiagnostics::downloadHomeValueEstimate(orvDocument());
}

void ORVDocumentMainWindowController::refreshAllDirectAccessItemsOnServer()
{
    ORVDocument* document = orvDocument();
    // The document is tested first because its environment is read below.
    if (!document || !calculationQueue())
        return;
    // Qt reports the Option key as AltModifier. The state is read when the command runs, through
    // the environment rather than from QApplication.
    const bool force = document->environment().keyboardModifiers() & Qt::AltModifier;
    (void)ORVDocumentDiagnostics::refreshAllDirectAccessItemsOnServer(document, *this, window(), force);
}

// Unlike the identity assistant, this one gets an input queue and a new accounting context bound
// to the main queue. The context is made only after the queue is known to exist.
void ORVDocumentMainWindowController::showBankServicesLoginAssistant()
{
    const auto queue = ORVDocumentDiagnostics::makeInputQueue(orvDocument());
    if (!queue)
        return;
    runAssistant({ORVAssistantSessionMakers::bankServicesLoginTest,
                  ORVDocumentMainWindowDiagnosticsLoginTestResource,
                  makeNewAccountingContext(orv::ConcurrencyType::MainQueue, true),
                  queue,
                  {}},
                 {});
}
