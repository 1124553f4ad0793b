#include "Finance/DirectAccess/ORVSDirectAccessRefreshOperation.h"

#include "BankServices/ContentService/NSError_ORVCContentServiceRefreshInfo.h"
#include "BankServices/Requests/ORVCServiceRequest_Account.h"
#include "BankServices/Requests/ORVCServiceRequest_ContentLookup.h"
#include "Foundation/Progress/ORVFProgressItem.h"
#include "ServiceAccount/ServiceRequest/ORVCServiceRequest.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>

namespace {

// The last refresh date of the last of the item's accounts; none without accounts or date.
std::optional<orv::Date> refreshOperationLastRefreshDate(const ORVCContentServiceItem& item)
{
    const auto accounts = item.accounts();
    if (accounts.isEmpty() || !accounts.last()->data().contains(QStringLiteral("lastRefreshTime")))
        return std::nullopt;
    return accounts.last()->lastRefreshDate();
}

QList<qint64> refreshOperationSortedIds(const QSet<qint64>& ids)
{
    QList<qint64> sorted(ids.cbegin(), ids.cend());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

} // namespace

ORVSDirectAccessRefreshOperation::ORVSDirectAccessRefreshOperation(const QSet<qint64>& itemIDs, const QUrl& serviceURL,
                                                                   const QString& version)
    : ORVSDirectAccessOperation(serviceURL, version), m_itemIDs(itemIDs)
{
}

void ORVSDirectAccessRefreshOperation::setDelegate(const std::shared_ptr<ORVSDirectAccessRefreshOperationDelegate>& delegate)
{
    m_refreshDelegate = delegate;
    ORVSDirectAccessOperation::setDelegate(delegate);
}

std::optional<ORVCContentServiceItemList> ORVSDirectAccessRefreshOperation::resultingContentServiceItems(orv::Error* error) const
{
    const std::any result = resultOfOperation(error);
    if (const auto* items = std::any_cast<ORVCContentServiceItemList>(&result))
        return *items;
    return std::nullopt;
}

void ORVSDirectAccessRefreshOperation::sortItemsByLastRefreshDate(ORVCContentServiceItemList& items)
{
    std::stable_sort(items.begin(), items.end(), [](const auto& left, const auto& right) {
        const auto leftDate = refreshOperationLastRefreshDate(*left);
        const auto rightDate = refreshOperationLastRefreshDate(*right);
        if (!rightDate)
            return false;
        if (!leftDate)
            return true;
        return *leftDate < *rightDate;
    });
}

std::any ORVSDirectAccessRefreshOperation::performOperation(orv::Error* error)
{
    if (m_progress) {
        m_progress->setMessage(QCoreApplication::translate("Localizable", "Searching for new transactions..."));
        m_progress->setIndeterminate(true);
    }
    orv::Error current;
    std::optional<ORVCContentServiceItemList> items;
    if (const auto request = serviceRequest()) {
        items = m_itemIDs.isEmpty()
            ? retrieveContentServiceItemsWithAccounts(*request, &current)
            : retrieveContentServiceItemsWithAccountsWithIds(*request, refreshOperationSortedIds(m_itemIDs), false, &current);
    }

    ORVCContentServiceItemList result;
    if (items && !items->isEmpty() && !isCancelled()) {
        QList<ORVCContentServiceRef> services;
        QList<qint64> serviceIds;
        for (const auto& item : std::as_const(*items))
            if (!serviceIds.contains(item->contentServiceId()))
                serviceIds.append(item->contentServiceId());
        const auto lookUp = [this, &services](const QList<qint64>& ids) {
            const auto request = serviceRequest();
            if (!request)
                return orv::Error();
            orv::Error failure;
            if (const auto found = retrieveContentServicesWithIds(*request, ids, &failure)) {
                for (const QVariant& value : *found)
                    if (auto service = std::dynamic_pointer_cast<ORVCContentService>(orv::objectFromVariant(value)))
                        services.append(service);
            }
            return failure;
        };
        // One institution no longer supported fails the whole lookup: the others are asked for one
        // by one, so that their items keep their sign-in and multi-factor questions.
        if (lookUp(serviceIds).is(ORVCBankServiceErrorDomain, 7) && serviceIds.size() > 1) {
            for (const qint64 identifier : std::as_const(serviceIds))
                if (!isCancelled())
                    (void)lookUp({identifier});
        }
        sortItemsByLastRefreshDate(*items);

        QHash<qint64, ORVCBankServicesSiteDataRef> sites;
        for (const auto& item : std::as_const(*items)) {
            const auto match = std::find_if(services.cbegin(), services.cend(), [&item](const ORVCContentServiceRef& service) {
                return service->identifier() == item->contentServiceId();
            });
            const ORVCContentServiceRef service = match == services.cend() ? nullptr : *match;
            ORVCBankServicesSiteDataRef site;
            if (service) {
                site = sites.value(service->siteId());
                if (!site) {
                    site = fetchSiteDataForContentServiceID(service->identifier(), nullptr);
                    if (site)
                        sites.insert(service->siteId(), site);
                }
            }
            const auto delegate = refreshDelegate();
            if (delegate && delegate->answersWillProcessServiceItem()
                && !delegate->directAccessRefreshOperationWillProcessServiceItem(*this, item, site))
                continue;
            refreshItemLoop(item, service, site, result, current);
            if (const auto after = refreshDelegate(); after && after->answersDidProcessServiceItem())
                after->directAccessRefreshOperationDidProcessServiceItem(*this, item, site);
            if (isCancelled())
                break;
        }
    }
    if (isCancelled())
        return {};
    orv::setError(error, current);
    return result;
}

void ORVSDirectAccessRefreshOperation::refreshItemLoop(const std::shared_ptr<ORVCContentServiceItem>& item,
                                                       const ORVCContentServiceRef& service, const ORVCBankServicesSiteDataRef& site,
                                                       ORVCContentServiceItemList& result, orv::Error& current)
{
    // Refreshes in a row that answered a multi-factor credential status without a question.
    int unansweredMfaRefreshes = 0;
    while (!isCancelled()) {
        bool cancelled = false;
        const int questionsBefore = mfaQuestionsAsked();
        const auto refreshed = refreshItem(item->identifier(), service, site, m_includeAccounts, m_forceRefresh, m_delegateTimeoutSeconds,
                                           &cancelled, &current);
        if (!refreshed || cancelled)
            return;
        const auto info = refreshed->refreshInfo();
        if (!info || !ORVCContentServiceRefreshInfo::isCredentialStatusCode(info->statusCode())) {
            result.append(refreshed);
            return;
        }
        if (info->statusCode() != 402) {
            unansweredMfaRefreshes = mfaQuestionsAsked() == questionsBefore ? unansweredMfaRefreshes + 1 : 0;
            if (unansweredMfaRefreshes >= ORVSDirectAccessMfaCredentialRefreshLimit) {
                result.append(refreshed);
                return;
            }
            continue;
        }
        unansweredMfaRefreshes = 0;
        const auto delegate = refreshDelegate();
        if (!service || !delegate || !delegate->answersLoginCredentialsRequests()) {
            result.append(refreshed);
            return;
        }
        const orv::Error previous = orvcErrorForRefreshInfo(info);
        std::any answer;
        const bool answered = askDelegate(
            [service, site, previous](ORVSDirectAccessOperation& self, Deliver deliver) {
                if (const auto asked = self.delegate())
                    asked->directAccessOperationRequestsLoginCredentials(self, {service}, site, previous,
                                                                         [deliver](std::shared_ptr<ORVCLoginForm> form) { deliver(form); });
            },
            -1, &answer);
        if (isCancelled())
            return;
        const auto form = answered ? std::any_cast<std::shared_ptr<ORVCLoginForm>>(answer) : nullptr;
        if (!form) {
            result.append(refreshed);
            return;
        }
        const auto request = serviceRequest();
        orv::Error ignored; // the change's own error is not reported
        if (!request || !changeLoginCredentials(*request, form->fieldsForSubmission(), refreshed->identifier(), &ignored)) {
            result.append(refreshed);
            return;
        }
    }
}
