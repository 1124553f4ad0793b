#include "Shell/Presenters/ORVDocumentDiagnostics.h"

#include "Shell/Document/ORVDocument.h"
#include "Shell/Document/ORVDocumentRefreshOperations.h"
#include "Shell/Document/ORVDocumentRefresher.h"
#include "Shell/Public/ORVApplicationDefaults.h"
#include "Shell/Public/ORVApplicationLogCategory.h"
#include "Shell/Public/ORVCalculationEnvironment.h"
#include "Shell/Public/ORVDirectAccessLoginCoordinator.h"

#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Engine/ORVCAccountingOperationQueue.h"
#include "BankServices/Valuation/ORVCZillowPropertyAddress.h"
#include "BankServices/Valuation/ORVCZillowServiceSession.h"
#include "Finance/Authentication/ORVSAuthenticationController.h"
#include "Foundation/Network/ORVFURLSessionTask.h"
#include "platform/Operation.h"

namespace {

// The group of the diagnostics' calculation operations.
class DiagnosticsOwner final : public ORVCalculationOwner {
public:
    QString calculationOperationGroupID() const override { return QStringLiteral("ORVDocumentDiagnostics"); }
};

} // namespace

namespace ORVDocumentDiagnostics {

std::shared_ptr<ORVFOperationQueue> makeCalculationQueue(ORVDocument* document)
{
    const auto engine = document ? document->accountingEngine() : nullptr;
    return engine ? engine->makeNewCalculationQueue() : nullptr;
}

std::shared_ptr<ORVFOperationQueue> makeInputQueue(ORVDocument* document)
{
    const auto engine = document ? document->accountingEngine() : nullptr;
    return engine ? engine->makeNewInputQueue() : nullptr;
}

void downloadHomeValueEstimate(ORVDocument* document)
{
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

bool refreshAllDirectAccessItemsOnServer(ORVDocument* document, ORVCalculationEnvironment& calculations, QWidget* window, bool force)
{
    if (!document)
        return false;
    const ORVApplicationEnvironment& environment = document->environment();
    // No item ids: every item the user has at the service.
    ORVDirectAccessRefreshRequest request;
    request.serviceURL = orvBankServicesURLEndpoint(environment.userDefaults());
    request.version = orvBankServicesCompatibilityVersion(environment.userDefaults());
    request.forceRefresh = force;
    const auto work = document->refresher().refreshOperationFactory().makeDirectAccessRefresh(request);
    if (!work) {
        qCInfo(orvApplicationLog, "The direct-access server refresh is not available");
        return false;
    }
    const auto coordinator =
        environment.makeDirectAccessLoginCoordinator(document->authenticationController(), window, ORVDirectAccessLoginSessionName);
    if (coordinator) {
        coordinator->setSupportsPromptForIdentity(true);
        coordinator->setSupportsSkip(true);
    }
    work->setLoginCoordinator(coordinator);
    qCInfo(orvApplicationLog, "Start refreshing items on direct access server");
    static const DiagnosticsOwner owner;
    calculations.addCalculationOperation(work->operation(), owner, [work](const auto&, bool finished) {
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
    return true;
}

} // namespace ORVDocumentDiagnostics
