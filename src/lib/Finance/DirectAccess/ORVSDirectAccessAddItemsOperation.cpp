#include "Finance/DirectAccess/ORVSDirectAccessAddItemsOperation.h"

#include "BankServices/Catalogue/ORVCBankServicesCatalogRequest.h"
#include "BankServices/Catalogue/ORVCBankServicesCatalogue.h"
#include "BankServices/Catalogue/ORVCBankServicesSourceData.h"
#include "BankServices/ContentService/NSError_ORVCContentServiceRefreshInfo.h"
#include "BankServices/Forms/ORVCLoginForm.h"
#include "BankServices/Requests/ORVCServiceRequest_Account.h"
#include "BankServices/Requests/ORVCServiceRequest_ContentLookup.h"
#include "BankServices/Requests/ORVCServiceRequest_Data.h"
#include "Finance/Catalogue/ORVSBankServicesController.h"
#include "Finance/DirectAccess/ORVSDirectAccessImporter.h"
#include "Finance/DirectAccess/ORVSDirectAccessRefreshOperation.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/KeyValueCoding.h"

#include <QMap>

namespace {

constexpr qint64 daAddItemCreated = 801;
constexpr qint64 daAddLoginRejected = 402;
constexpr qint64 daAddNoAccounts = 414;

} // namespace

QList<ORVCAccountingImportAccountSpecRef>
ORVSDirectAccessAddItemsOperationResult::accountSpecsInContext(ORVCAccountingContext& context) const
{
    QList<ORVCAccountingImportAccountSpecRef> specs;
    if (!contentServiceItem)
        return specs;
    for (const auto& account : contentServiceItem->accounts())
        if (auto spec = ORVSDirectAccessImporter::importAccountSpecForAccount(account, context))
            specs.append(std::move(spec));
    return specs;
}

std::shared_ptr<ORVSDirectAccessAddItemsOperation>
ORVSDirectAccessAddItemsOperation::makeWithSiteData(const ORVCBankServicesSiteDataRef& siteData,
                                                    const std::optional<QStringList>& sourceTypes, const QUrl& serviceURL,
                                                    const QString& version)
{
    auto operation = std::make_shared<ORVSDirectAccessAddItemsOperation>(serviceURL, version);
    operation->m_siteData = siteData;
    if (sourceTypes)
        operation->m_sourceTypes = QSet<QString>(sourceTypes->cbegin(), sourceTypes->cend());
    return operation;
}

std::shared_ptr<ORVSDirectAccessAddItemsOperation>
ORVSDirectAccessAddItemsOperation::makeWithSiteID(const QString& siteID, const std::optional<QStringList>& sourceTypes,
                                                  const QUrl& serviceURL, const QString& version)
{
    auto operation = makeWithSiteData(nullptr, sourceTypes, serviceURL, version);
    operation->m_siteID = siteID;
    return operation;
}

std::shared_ptr<ORVSDirectAccessAddItemsOperation>
ORVSDirectAccessAddItemsOperation::makeWithContentServices(const QList<ORVCContentServiceRef>& services, const QUrl& serviceURL,
                                                           const QString& version)
{
    auto operation = std::make_shared<ORVSDirectAccessAddItemsOperation>(serviceURL, version);
    operation->m_contentServices = services;
    return operation;
}

ORVSDirectAccessAddItemsOperation::ORVSDirectAccessAddItemsOperation(const QUrl& serviceURL, const QString& version)
    : ORVSDirectAccessOperation(serviceURL, version)
{
}

void ORVSDirectAccessAddItemsOperation::setDelegate(const std::shared_ptr<ORVSDirectAccessAddItemsOperationDelegate>& delegate)
{
    m_addItemsDelegate = delegate;
    ORVSDirectAccessOperation::setDelegate(delegate);
}

std::optional<QList<ORVSDirectAccessAddItemsOperationResultRef>>
ORVSDirectAccessAddItemsOperation::resultingContentServiceItems(orv::Error* error) const
{
    const std::any result = resultOfOperation(error);
    if (const auto* results = std::any_cast<std::optional<QList<ORVSDirectAccessAddItemsOperationResultRef>>>(&result))
        return *results;
    return std::nullopt;
}

void ORVSDirectAccessAddItemsOperation::removeItems(const QList<qint64>& itemIds)
{
    if (itemIds.isEmpty())
        return;
    // A request of its own: a cancelled operation has dropped its request, and the items must go
    // all the same.
    const auto request = makeNewRequestForServiceAtURL(url(), version(), token());
    orv::Error ignored;
    if (request)
        (void)removeContentServiceItemsWithIds(*request, itemIds, &ignored);
}

std::any ORVSDirectAccessAddItemsOperation::performOperation(orv::Error* error)
{
    using Results = std::optional<QList<ORVSDirectAccessAddItemsOperationResultRef>>;
    const auto asked = delegate();
    if (!asked || !asked->answersLoginCredentialsRequests()) {
        ORVFLog(QStringLiteral("delegate must be provided in order to collect site credentials"));
        return Results();
    }
    orv::Error current;
    QList<ORVCContentServiceRef> services = m_contentServices;
    if (services.isEmpty()) {
        ORVCBankServicesSiteDataRef site = m_siteData;
        if (!site && !m_siteID.isEmpty())
            if (const auto controller = bankServicesController())
                site = ORVCBankServicesCatalogRequest::fetchSiteDataForId(m_siteID, controller->siteInfoURLForSiteID(m_siteID), &current);
        if (!site) {
            orv::setError(error, current);
            return Results();
        }
        m_siteData = site;
        QList<qint64> ids;
        for (const auto& provider : site->providers()) {
            if (provider->type() != ORVCBankServicesDirectAccessProvider)
                continue;
            for (const auto& source : provider->sources())
                if (!m_sourceTypes || m_sourceTypes->contains(source->type()))
                    ids.append(source->sourceId().toLongLong());
            break;
        }
        if (!ids.isEmpty())
            if (const auto request = serviceRequest())
                if (const auto found = retrieveContentServicesWithIds(*request, ids, &current))
                    for (const QVariant& value : *found)
                        if (auto service = std::dynamic_pointer_cast<ORVCContentService>(orv::objectFromVariant(value)))
                            services.append(service);
    }

    // By site, in the order the sites first appear.
    QList<qint64> siteOrder;
    QMap<qint64, QList<ORVCContentServiceRef>> groups;
    for (const auto& service : std::as_const(services)) {
        if (!groups.contains(service->siteId()))
            siteOrder.append(service->siteId());
        groups[service->siteId()].append(service);
    }

    QList<ORVSDirectAccessAddItemsOperationResultRef> results;
    for (const qint64 siteKey : std::as_const(siteOrder)) {
        QList<ORVCContentServiceRef> remaining = groups.value(siteKey);
        ORVCBankServicesSiteDataRef site = m_siteData;
        if (!site) {
            orv::Error fetchError;
            site = fetchSiteDataForContentServiceID(remaining.first()->identifier(), &fetchError);
            if (!site) {
                if (fetchError)
                    current = fetchError;
                break;
            }
        }
        ORVCLoginFieldList credentials;
        bool declined = false;
        orv::Error previousError;
        do {
            std::any answer;
            const QList<ORVCContentServiceRef> asking = remaining;
            const bool answered = askDelegate(
                [asking, site, previousError](ORVSDirectAccessOperation& self, Deliver deliver) {
                    if (const auto questioned = self.delegate())
                        questioned->directAccessOperationRequestsLoginCredentials(
                            self, asking, site, previousError,
                            [deliver](std::shared_ptr<ORVCLoginForm> form) { deliver(std::move(form)); });
                    else
                        deliver(std::shared_ptr<ORVCLoginForm>());
                },
                -1, &answer);
            if (answered) {
                const auto* form = std::any_cast<std::shared_ptr<ORVCLoginForm>>(&answer);
                if (!form || !*form)
                    declined = true;
                else if (const ORVCLoginFieldList fields = (*form)->fieldsForSubmission(); !fields.isEmpty())
                    credentials = fields;
            }
            if (!isCancelled() && !declined && !credentials.isEmpty())
                addServices(remaining, site, credentials, declined, previousError, current, results);
        } while (credentials.isEmpty() && !current && !declined && !isCancelled() && !remaining.isEmpty());
        if (isCancelled() || current)
            break;
    }

    if (isCancelled() || current) {
        if (!(m_preservesInvalidItem && !isCancelled())) {
            QList<qint64> created;
            for (const auto& result : std::as_const(results))
                if (result->created && result->contentServiceItem)
                    created.append(result->contentServiceItem->identifier());
            removeItems(created);
        }
        orv::setError(error, current);
        return Results();
    }
    return Results(results);
}

void ORVSDirectAccessAddItemsOperation::addServices(QList<ORVCContentServiceRef>& remaining, const ORVCBankServicesSiteDataRef& site,
                                                    ORVCLoginFieldList& credentials, bool& declined, orv::Error& previousError,
                                                    orv::Error& error, QList<ORVSDirectAccessAddItemsOperationResultRef>& results)
{
    const auto notices = addItemsDelegate();
    const bool notify = notices && notices->answersServiceNotices();
    for (const ORVCContentServiceRef& service : QList<ORVCContentServiceRef>(remaining)) {
        if (notify)
            notices->directAccessAddOperationWillProcessService(*this, service, site);
        const auto request = serviceRequest();
        if (!request)
            return;
        orv::Error failure;
        const auto added = std::dynamic_pointer_cast<ORVCContentServiceRefreshInfo>(
            orv::objectFromVariant(addContentServiceWithId(*request, service->identifier(), credentials, true, &failure)));
        if (!added) {
            error = failure ? failure : orv::Error::make(ORVCBankServiceErrorDomain, 0, QString());
            return;
        }
        const qint64 status = added->statusCode();
        const bool created = status == daAddItemCreated;
        const qint64 itemId = added->contentServiceItemId();
        if (itemId == 0) {
            previousError = orvcErrorForRefreshInfo(added);
            if (status == daAddLoginRejected) {
                credentials.clear();
                return;
            }
            if (isCancelled() || error)
                return;
            continue;
        }
        std::shared_ptr<ORVCContentServiceItem> item;
        if (status != 0) {
            // Refreshed again while it keeps asking for another multi-factor answer, within the bound.
            for (int attempt = 0; attempt < ORVSDirectAccessMfaCredentialRefreshLimit; ++attempt) {
                orv::Error refreshFailure;
                item = refreshItem(itemId, service, site, true, true, 0, &declined, &refreshFailure);
                if (refreshFailure)
                    error = refreshFailure;
                const auto info = item ? item->refreshInfo() : nullptr;
                if (!info || !ORVCContentServiceRefreshInfo::isMFACredentialStatusCode(info->statusCode()) || declined || isCancelled()
                    || error)
                    break;
            }
        } else if (const auto fetchRequest = serviceRequest()) {
            orv::Error fetchFailure;
            if (const auto items = retrieveContentServiceItemsWithAccountsWithIds(*fetchRequest, {itemId}, false, &fetchFailure);
                items && !items->isEmpty())
                item = items->last();
            if (fetchFailure)
                error = fetchFailure;
        }
        if (notify)
            notices->directAccessAddOperationDidProcessService(*this, service, site);

        ORVSDirectAccessAddItemsOperationResultRef result;
        qint64 resultStatus = status;
        std::shared_ptr<ORVCContentServiceRefreshInfo> info = added;
        if (item) {
            result = std::make_shared<ORVSDirectAccessAddItemsOperationResult>();
            result->contentServiceID = service->identifier();
            result->contentServiceItem = item;
            result->created = created;
            if (item->refreshInfo()) {
                info = item->refreshInfo();
                resultStatus = info->statusCode();
            } else {
                resultStatus = 0;
                info = nullptr;
            }
        }
        previousError = info ? orvcErrorForRefreshInfo(info) : orv::Error();
        if (resultStatus != 0 && created && !m_preservesInvalidItem) {
            removeItems({itemId});
            if (result) {
                result->created = false;
                result->contentServiceItem.reset();
                result->refreshError = previousError;
            }
        }
        if (resultStatus == daAddNoAccounts)
            result.reset();
        if (resultStatus != 0 && (declined || resultStatus == daAddLoginRejected)) {
            credentials.clear();
            return;
        }
        if (result)
            results.append(result);
        remaining.removeAll(service);
        if (isCancelled() || error)
            return;
    }
}
