/*
 * Visits the catalogue's sites in order, looks up each one's login information and passes the
 * services found to the coordinator. performOperation opens the catalogue context and runs
 * walkSites on its queue, which calls presentLoginScreenOfSite until that returns false or the
 * operation is cancelled. The current lookup is shared with cancel through a member guarded by a
 * mutex; it is the link by which a cancel from another thread reaches the running lookup.
 */
#include "OnlineBanking/Presenters/ORVBankServicesLoginTestOperation.h"

#include "Shell/Public/ORVDirectAccessLoginCoordinator.h"

#include "BankServices/Catalogue/ORVCBankServicesCatalogue.h"
#include "BankServices/Catalogue/ORVCBankServicesObjectContext.h"
#include "Finance/Catalogue/ORVSBankServicesController.h"

Q_LOGGING_CATEGORY(orvBankServicesLoginTestLog, "tallora.onlinebanking.directaccess.logintest")

ORVBankServicesLoginTestOperation::ORVBankServicesLoginTestOperation(std::shared_ptr<ORVDirectAccessLoginCoordinator> coordinator)
    : ORVSDirectAccessOperation(QUrl(), QString()), m_coordinator(std::move(coordinator))
{
}

ORVBankServicesLoginTestOperation::~ORVBankServicesLoginTestOperation() = default;

// Returns a copy of the shared pointer, which keeps the lookup alive for the caller even if the
// walk replaces it meanwhile.
std::shared_ptr<ORVSBankServicesLoginInfoOperation> ORVBankServicesLoginTestOperation::loginInfoOperation() const
{
    std::lock_guard lock(m_lookupMutex);
    return m_loginInfoOperation;
}

void ORVBankServicesLoginTestOperation::setLoginInfoOperation(std::shared_ptr<ORVSBankServicesLoginInfoOperation> operation)
{
    std::lock_guard lock(m_lookupMutex);
    m_loginInfoOperation = std::move(operation);
}

void ORVBankServicesLoginTestOperation::setUserDefaults(const orv::UserDefaults* defaults)
{
    ORVSDirectAccessOperation::setUserDefaults(defaults);
    // Kept here as well, so that each site's lookup can be given the same defaults. Only the
    // pointer is held, so the object must outlive the walk.
    m_lookupDefaults = defaults;
}

void ORVBankServicesLoginTestOperation::cancel()
{
    ORVSDirectAccessOperation::cancel();
    // The lookup is left alone unless the base class really took the cancel.
    if (!isCancelled())
        return;
    // Taken under the lock, cancelled outside it: the lookup's own cancel takes its locks.
    if (const auto lookup = loginInfoOperation())
        lookup->cancel();
}

std::any ORVBankServicesLoginTestOperation::performOperation(orv::Error*)
{
    const auto controller = bankServicesController();
    const auto catalogue =
        controller ? controller->makeNewBankServicesContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue) : nullptr;
    // performAndWait returns only after the walk has ended, so the lambda may refer to the local
    // catalogue. Without a controller or a context the walk is skipped.
    if (catalogue)
        catalogue->managedObjectContext()->performAndWait([&] { walkSites(*catalogue); });
    // Releases the last lookup, so that a later cancel finds none.
    setLoginInfoOperation(nullptr);
    return {};
}

void ORVBankServicesLoginTestOperation::walkSites(ORVCBankServicesObjectContext& catalogue)
{
    for (const ORVCBankServicesSiteRecord& site : catalogue.orderedDirectAccessSitesMatchingString(QString())) {
        if (isCancelled() || !presentLoginScreenOfSite(site))
            return;
    }
}

bool ORVBankServicesLoginTestOperation::presentLoginScreenOfSite(const ORVCBankServicesSiteRecord& site)
{
    const auto lookup = ORVSBankServicesLoginInfoOperation::makeWithSiteId(site.siteId(), {ORVCBankServicesDirectAccessProvider});
    lookup->setUserDefaults(m_lookupDefaults);
    lookup->setBankServicesController(bankServicesController());
    // Published before the check below: a cancel either finds this lookup or has already set the
    // state that the check reads. In the other order, one could slip between the two and miss it.
    setLoginInfoOperation(lookup);
    // A cancel that came between the check of the walk and the lookup's publication above.
    if (isCancelled())
        lookup->cancel();
    lookup->start();

    // Goes through the operation's own cancel, so that a stop asked for by the coordinator leaves
    // the same state as any other.
    if (coordinatorAsksToStop())
        cancel();
    // Checked before the result is read, so a cancelled lookup is neither logged as a failure nor
    // shown as a screen.
    if (isCancelled())
        return false;

    orv::Error error;
    const auto result = lookup->resultingLoginInfo(&error);
    // A missing result and one without services are treated alike: the site is logged, and true
    // lets the walk go on to the next.
    const QList<ORVCContentServiceRef> services = result ? result->directAccessContentServices() : QList<ORVCContentServiceRef>();
    if (services.isEmpty()) {
        qCWarning(orvBankServicesLoginTestLog).noquote()
            << QStringLiteral("Could not retrieve login information for %1: %2").arg(site.name, error.debugDescription());
        return true;
    }
    if (m_coordinator) {
        // The coordinator publishes the screen and returns; what the user types there is not used.
        m_coordinator->requestLoginCredentials(services, result->siteData(), orv::Error(), [](std::shared_ptr<ORVCLoginForm>) {});
    }
    return true;
}

bool ORVBankServicesLoginTestOperation::coordinatorAsksToStop() const
{
    // A coordinator that does not take notices is not asked, and the walk then stops early only
    // through cancel.
    return m_coordinator && m_coordinator->takesOperationNotices() && m_coordinator->shouldCancel();
}
