// The main window's service-account command and its development diagnostics, which only log what
// they find: a home-value estimate, the direct-access server refresh of every item, and the login
// test of every direct-access site.
#include "Shell/Controllers/ORVDocumentMainWindowController.h"

#include "Shell/Document/ORVDocument.h"
#include "Shell/Document/ORVDocumentRefreshOperations.h"
#include "Shell/ORVShellActions.h"
#include "Shell/Public/ORVApplicationDefaults.h"
#include "Shell/Public/ORVApplicationLogCategory.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"
#include "Shell/Public/ORVDirectAccessLoginCoordinator.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Engine/ORVCAccountingOperationQueue.h"
#include "BankServices/Valuation/ORVCZillowPropertyAddress.h"
#include "BankServices/Valuation/ORVCZillowServiceSession.h"
#include "Finance/Authentication/ORVSAuthenticationController.h"
#include "Foundation/Network/ORVFURLSessionTask.h"
#include "platform/Operation.h"

#include <QCoreApplication>
#include <QMainWindow>

namespace {

const QString ORVDocumentMainWindowDiagnosticsIdentityResource = QStringLiteral("orv-identity-details");
const QString ORVDocumentMainWindowDiagnosticsLoginTestResource = QStringLiteral("orv-bankservices-login-test");

} // namespace

QList<std::pair<QString, QString>> ORVDocumentMainWindowController::diagnosticCommands()
{
    return {{ORVShellActions::downloadHomeValueEstimate, QStringLiteral("Download Home Value Estimate")},
            {ORVShellActions::refreshAllDirectAccessItemsOnServer, QStringLiteral("Refresh All Direct Access Items on Server")},
            {ORVShellActions::showBankServicesLoginAssistant, QStringLiteral("Bank Services Login Test...")}};
}

void ORVDocumentMainWindowController::addDiagnosticCommands()
{
    addWindowAction(
        ORVShellActions::showIdentityAuthenticationAssistant, [this](QObject*) { showIdentityAuthenticationAssistant(); },
        [](const ORVMValidationItem&) { return hasAssistant(ORVDocumentMainWindowDiagnosticsIdentityResource); });
    addWindowAction(ORVShellActions::downloadHomeValueEstimate, [this](QObject*) { downloadHomeValueEstimate(); });
    addWindowAction(ORVShellActions::refreshAllDirectAccessItemsOnServer, [this](QObject*) { refreshAllDirectAccessItemsOnServer(); });
    addWindowAction(
        ORVShellActions::showBankServicesLoginAssistant, [this](QObject*) { showBankServicesLoginAssistant(); },
        [](const ORVMValidationItem&) { return hasAssistant(ORVDocumentMainWindowDiagnosticsLoginTestResource); });
}

void ORVDocumentMainWindowController::showIdentityAuthenticationAssistant()
{
    ORVDocument* document = orvDocument();
    const auto engine = document ? document->accountingEngine() : nullptr;
    if (!engine)
        return;
    runAssistant({ORVAssistantSessionMakers::identityDetails,
                  ORVDocumentMainWindowDiagnosticsIdentityResource,
                  nullptr,
                  engine->makeNewCalculationQueue(),
                  {}},
                 {});
}

void ORVDocumentMainWindowController::downloadHomeValueEstimate()
{
    ORVDocument* document = orvDocument();
    const auto controller = document ? document->authenticationController() : nullptr;
    if (!controller)
        return;
    const QUrl serviceURL = orvBankServicesURLEndpoint(document->environment().userDefaults());
    controller->fetchTokenWithDelegate(nullptr, [serviceURL](ORVSAuthenticationTokenRef token, const orv::Error&) {
        // Without a token nothing is asked.
        if (!token)
            return;
        const auto session = ORVCZillowServiceSession::sessionWithURL(serviceURL);
        ORVCZillowPropertyAddress address;
        address.setStreet(QStringLiteral("12345 Broadway"));
        address.setCity(QStringLiteral("Topeka"));
        address.setState(QStringLiteral("KS"));
        address.setPostalCode(QStringLiteral("11111"));
        orv::Error error;
        const auto task = session->retrieveEstimateForPropertyAtAddress(
            address, token->tokenString(),
            [session](const ORVCZillowPropertyEstimateRef& estimate, const orv::Error& failure) {
                if (estimate)
                    qCInfo(orvApplicationLog, "Estimate: %s %s (%s)",
                           qPrintable(estimate->value() ? estimate->value()->toString() : QStringLiteral("none")),
                           qPrintable(estimate->currency()), qPrintable(estimate->zpid()));
                else
                    qCInfo(orvApplicationLog, "Error: %s", qPrintable(failure.debugDescription()));
                session->invalidateSessionCancelingTasks(false);
            },
            &error);
        if (task)
            task->resume();
        else
            qCInfo(orvApplicationLog, "Error: %s", qPrintable(error.debugDescription()));
    });
}

void ORVDocumentMainWindowController::refreshAllDirectAccessItemsOnServer()
{
    ORVDocument* document = orvDocument();
    const auto queue = calculationQueue();
    if (!document || !queue)
        return;
    const ORVApplicationEnvironment& environment = document->environment();
    // No item ids: every item the user has at the service.
    ORVDirectAccessRefreshRequest request;
    request.serviceURL = orvBankServicesURLEndpoint(environment.userDefaults());
    request.version = orvBankServicesCompatibilityVersion(environment.userDefaults());
    request.forceRefresh = environment.keyboardModifiers() & Qt::AltModifier;
    const auto work = document->refreshOperationFactory().makeDirectAccessRefresh(request);
    if (!work) {
        qCInfo(orvApplicationLog, "The direct-access server refresh is not available");
        return;
    }
    const auto coordinator =
        environment.makeDirectAccessLoginCoordinator(document->authenticationController(), window(), ORVDirectAccessLoginSessionName);
    if (coordinator) {
        coordinator->setSupportsPromptForIdentity(true);
        coordinator->setSupportsSkip(true);
    }
    work->setLoginCoordinator(coordinator);
    qCInfo(orvApplicationLog, "Start refreshing items on direct access server");
    queue->addOperation(work->operation(), QString(), [work](const auto&, bool finished) {
        if (finished) {
            orv::Error error;
            const auto items = work->resultingContentServiceItems(&error);
            if (items)
                qCInfo(orvApplicationLog, "%lld items refreshed", static_cast<long long>(items->size()));
            else
                qCInfo(orvApplicationLog, "%s", qPrintable(error.debugDescription()));
        }
        qCInfo(orvApplicationLog, "Stop refreshing items on direct access server");
        work->setLoginCoordinator(nullptr);
    });
}

void ORVDocumentMainWindowController::showBankServicesLoginAssistant()
{
    ORVDocument* document = orvDocument();
    const auto engine = document ? document->accountingEngine() : nullptr;
    if (!engine)
        return;
    runAssistant({ORVAssistantSessionMakers::bankServicesLoginTest,
                  ORVDocumentMainWindowDiagnosticsLoginTestResource,
                  makeNewAccountingContext(orv::ConcurrencyType::MainQueue, true),
                  engine->makeNewInputQueue(),
                  {}},
                 {});
}
