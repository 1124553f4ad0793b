#include "Finance/DirectAccess/ORVSDirectAccessItemOperations.h"

#include "BankServices/ContentService/NSError_ORVCContentServiceRefreshInfo.h"
#include "BankServices/Requests/ORVCServiceRequest_Account.h"
#include "BankServices/Requests/ORVCServiceRequest_Refresh.h"
#include "ServiceAccount/ServiceRequest/ORVCServiceRequest.h"

#include <algorithm>

namespace {

QList<qint64> itemOperationsSortedIds(const QSet<qint64>& ids)
{
    QList<qint64> sorted(ids.cbegin(), ids.cend());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

} // namespace

// ---- Retrieve ----

ORVSDirectAccessRetrieveItemsOperation::ORVSDirectAccessRetrieveItemsOperation(const QSet<qint64>& itemIDs, const QUrl& serviceURL,
                                                                               const QString& version)
    : ORVSDirectAccessOperation(serviceURL, version), m_itemIDs(itemIDs)
{
}

std::optional<ORVCContentServiceItemList> ORVSDirectAccessRetrieveItemsOperation::resultingContentServiceItems(orv::Error* error) const
{
    const std::any result = resultOfOperation(error);
    if (const auto* items = std::any_cast<ORVCContentServiceItemList>(&result))
        return *items;
    return std::nullopt;
}

std::any ORVSDirectAccessRetrieveItemsOperation::performOperation(orv::Error* error)
{
    std::optional<ORVCContentServiceItemList> items;
    orv::Error failure;
    if (const auto request = serviceRequest()) {
        if (!m_itemIDs.isEmpty()) {
            const QList<qint64> ids = itemOperationsSortedIds(m_itemIDs);
            items = m_includeAccounts ? retrieveContentServiceItemsWithAccountsWithIds(*request, ids, false, &failure)
                                      : retrieveContentServiceItemsWithIds(*request, ids, &failure);
        } else {
            items = m_includeAccounts ? retrieveContentServiceItemsWithAccounts(*request, &failure)
                                      : retrieveContentServiceItems(*request, &failure);
        }
    }
    if (isCancelled())
        return {};
    orv::setError(error, failure);
    return items ? std::any(*items) : std::any();
}

// ---- Remove ----

ORVSDirectAccessRemoveItemsOperation::ORVSDirectAccessRemoveItemsOperation(const QSet<qint64>& itemIDs, const QUrl& serviceURL,
                                                                           const QString& version)
    : ORVSDirectAccessOperation(serviceURL, version), m_itemIDs(itemIDs)
{
}

std::optional<QSet<qint64>> ORVSDirectAccessRemoveItemsOperation::resultingItemsRemoved(orv::Error* error) const
{
    const std::any result = resultOfOperation(error);
    if (const auto* removed = std::any_cast<QSet<qint64>>(&result))
        return *removed;
    return std::nullopt;
}

std::any ORVSDirectAccessRemoveItemsOperation::performOperation(orv::Error* error)
{
    QSet<qint64> removed;
    if (m_removeOrphans || m_removeAllItems) {
        if (const auto request = serviceRequest()) {
            if (const auto infos = retrieveRefreshInfo(*request, nullptr)) { // errors ignored: then only the given ids go
                for (const auto& info : *infos)
                    if (m_removeAllItems || info->neverRefreshed())
                        removed.insert(info->contentServiceItemId());
            }
        }
    }
    removed.unite(m_itemIDs);
    orv::Error failure;
    if (!removed.isEmpty()) {
        const auto request = serviceRequest();
        if (!request || !removeContentServiceItemsWithIds(*request, itemOperationsSortedIds(removed), &failure))
            removed.clear();
    }
    if (isCancelled())
        return {};
    orv::setError(error, failure);
    return removed;
}

// ---- Update ----

ORVSDirectAccessUpdateItemOperation::ORVSDirectAccessUpdateItemOperation(qint64 itemID, const ORVCLoginFieldList& credentials,
                                                                         const QUrl& serviceURL, const QString& version)
    : ORVSDirectAccessOperation(serviceURL, version), m_itemID(itemID), m_credentials(credentials)
{
}

bool ORVSDirectAccessUpdateItemOperation::resultingCredentialsChanged(orv::Error* error) const
{
    const std::any result = resultOfOperation(error);
    const auto* changed = std::any_cast<bool>(&result);
    return changed && *changed;
}

std::any ORVSDirectAccessUpdateItemOperation::performOperation(orv::Error* error)
{
    orv::Error failure;
    auto request = serviceRequest();
    const bool changed = request && changeLoginCredentials(*request, m_credentials, m_itemID, &failure);
    if (failure) {
        orv::setError(error, failure);
        return changed;
    }
    if (isCancelled() || !(request = serviceRequest()))
        return changed;

    // A forced refresh with the new credentials; its status is not looked at.
    (void)(m_requiresMFA ? startRefreshingMfaItem(*request, m_itemID, true, &failure)
                         : startRefreshingItem(*request, m_itemID, true, &failure));
    if (failure) {
        orv::setError(error, failure);
        return changed;
    }

    // Until the refresh ends or, for a multi-factor login, a question comes.
    std::shared_ptr<ORVCMfaRefreshInfo> question;
    while (!isCancelled()) {
        request = serviceRequest();
        if (!request)
            break;
        if (!isItemRefreshing(*request, m_itemID, &failure) || failure)
            break;
        if (m_requiresMFA) {
            question = retrieveMfaRequestForItem(*request, m_itemID, &failure);
            if (question)
                break;
        }
        pause(1.0);
    }
    if (isCancelled())
        return changed;

    if (question && !failure) {
        if (!question->finished()) {
            m_mfaInfo = question;
            orv::setError(error, orv::Error());
            return changed;
        }
        // The question was answered already: the refresh goes on to its end.
        while (!isCancelled()) {
            request = serviceRequest();
            if (!request || !isItemRefreshing(*request, m_itemID, &failure) || failure)
                break;
            pause(1.0);
        }
        if (isCancelled())
            return changed;
        question.reset();
    }
    if (!question && !failure) {
        if ((request = serviceRequest())) {
            const auto infos = retrieveRefreshInfoWithIds(*request, {m_itemID}, &failure);
            if (infos && !infos->isEmpty())
                failure = orvcErrorForRefreshInfo(infos->last());
        }
    }
    orv::setError(error, failure);
    if (!failure)
        m_mfaInfo = question;
    return changed;
}
