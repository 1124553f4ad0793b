/*
 * Builds the XML messages for the service's "data" address, sends them through the shared request
 * core and turns the payload into typed results. The item requests share one path, which differs
 * by message alone and keeps just the objects of the item type. A transaction search returns a
 * result object; further stretches of it are fetched by cache id and range, and come back as plain
 * values. Failures are held in a local error first, so the result can be decided whether or not
 * the caller asked for the error.
 */
#include "BankServices/Requests/ORVCServiceRequest_Data.h"

#include "Foundation/XML/NSString_ORVFNSString_XML.h"
#include "ServiceAccount/ServiceRequest/NSDate_ORVCServiceRequest.h"
#include "ServiceAccount/ServiceRequest/NSURL_ORVCServiceRequestBroker.h"
#include "ServiceAccount/ServiceRequest/ORVCServiceRequestBroker.h"

#include <QTimeZone>

namespace {

// Evens out the payload's shape: a list stays as it is, a single value becomes a list of one, and
// an invalid payload becomes an empty list. It knows nothing of errors, so callers must check for
// failure first, or a failed request would look like an empty answer.
QVariantList dataRequestValues(const QVariant& payload)
{
    if (payload.typeId() == QMetaType::QVariantList)
        return payload.toList();
    return payload.isValid() ? QVariantList{payload} : QVariantList{};
}

// Common path of the four item retrievals. An empty list means the request succeeded but held no
// items; nothing at all means it failed.
std::optional<ORVCContentServiceItemList> dataRequestItems(ORVCServiceRequest& request, const QString& message, orv::Error* error)
{
    orv::Error failure;
    const QVariant payload = performBankServiceRequestWithURL(request, dataRequestURL(request), message, &failure);
    orv::setError(error, failure);
    if (failure)
        return std::nullopt;
    ORVCContentServiceItemList items;
    // Elements of another type fail the cast and are left out without an error, so the list can be
    // shorter than the payload. The appended pointers are therefore never null.
    for (const QVariant& value : dataRequestValues(payload))
        if (auto item = std::dynamic_pointer_cast<ORVCContentServiceItem>(orv::objectFromVariant(value)))
            items.append(item);
    return items;
}

// Keeps the order and any duplicates of the ids. No ids give an empty content-service-items
// element, not a missing one.
QString dataRequestItemList(const QList<qint64>& itemIds)
{
    QString list = QStringLiteral("<content-service-items>");
    for (const qint64 itemId : itemIds)
        list += QStringLiteral("<content-service-item id=\"%1\"/>").arg(itemId);
    return list + QStringLiteral("</content-service-items>");
}

} // namespace

QUrl dataRequestURL(const ORVCServiceRequest& request)
{
    return ORVC_serviceURLByAppendingPath(request.broker()->serviceURL(), QStringLiteral("data"));
}

QString messageForRetrieveContentServiceItems(bool withAccounts)
{
    return QStringLiteral("<data-request action=\"%1\"/>")
        .arg(withAccounts ? QStringLiteral("getItemsWithAccounts") : QStringLiteral("getItems"));
}

// The transactions marker is written just when accounts are wanted as well; with withAccounts
// false, includeTransactions has no effect. The marker comes before the item list.
QString messageForRetrieveContentServiceItemsWithIds(const QList<qint64>& itemIds, bool withAccounts, bool includeTransactions)
{
    return QStringLiteral("<data-request action=\"%1\">")
               .arg(withAccounts ? QStringLiteral("getItemsWithAccountsById") : QStringLiteral("getItemsById"))
        + ((withAccounts && includeTransactions) ? QStringLiteral("<include-transactions/>") : QString()) + dataRequestItemList(itemIds)
        + QStringLiteral("</data-request>");
}

QString messageForRetrieveTransactions(qint64 resultSize, const QList<qint64>& accountIds, const orv::Date& fromDate,
                                       const orv::Date& toDate)
{
    QString message = QStringLiteral("<data-request action=\"searchTransactionsByAccountIdWithDateRange\"><result-size>%1</result-size>"
                                     "<item-accounts>")
                          .arg(resultSize);
    for (const qint64 accountId : accountIds)
        message += QStringLiteral("<item-account id=\"%1\"/>").arg(accountId);
    // Both dates are formatted in UTC, so the same instants give the same message whatever the
    // machine's time zone. The order of the two dates is not checked here.
    const QTimeZone utc = QTimeZone::utc();
    return message
        + QStringLiteral("</item-accounts><from-date>%1</from-date><to-date>%2</to-date></data-request>")
              .arg(ORVC_stringValue(fromDate, utc), ORVC_stringValue(toDate, utc));
}

// Turns the 0-based start and length into 1-based indexes with an inclusive end. Location 50 and
// length 25 become start 51 and end 75, and the next page, location 75, starts at 76 without
// overlap. A length of 0 gives an end one below the start.
QString messageForRetrieveTransactionsFromCache(const QString& cacheId, const ORVCTransactionResultRange& range)
{
    return QStringLiteral("<data-request action=\"getTransactionsFromCache\"><cache-id>%1</cache-id><start-index>%2</start-index>"
                          "<end-index>%3</end-index></data-request>")
        .arg(orvfStringByEscapingStandardXMLEntities(cacheId))
        .arg(range.location + 1)
        .arg(range.location + range.length);
}

std::optional<ORVCContentServiceItemList> retrieveContentServiceItems(ORVCServiceRequest& request, orv::Error* error)
{
    return dataRequestItems(request, messageForRetrieveContentServiceItems(false), error);
}

std::optional<ORVCContentServiceItemList> retrieveContentServiceItemsWithAccounts(ORVCServiceRequest& request, orv::Error* error)
{
    return dataRequestItems(request, messageForRetrieveContentServiceItems(true), error);
}

std::optional<ORVCContentServiceItemList> retrieveContentServiceItemsWithIds(ORVCServiceRequest& request, const QList<qint64>& itemIds,
                                                                             orv::Error* error)
{
    return dataRequestItems(request, messageForRetrieveContentServiceItemsWithIds(itemIds, false, false), error);
}

// The one retrieval that can ask for transactions, since it requests accounts too.
std::optional<ORVCContentServiceItemList> retrieveContentServiceItemsWithAccountsWithIds(ORVCServiceRequest& request,
                                                                                         const QList<qint64>& itemIds,
                                                                                         bool includeTransactions, orv::Error* error)
{
    return dataRequestItems(request, messageForRetrieveContentServiceItemsWithIds(itemIds, true, includeTransactions), error);
}

// A null pointer has two causes: the request failed, or the payload is not a search result object.
// In the second case no error is set here, so callers must test the pointer itself and not just
// the error.
std::shared_ptr<ORVCTransactionSearchResult> retrieveTransactionsWithResultSize(ORVCServiceRequest& request, qint64 resultSize,
                                                                                const QList<qint64>& accountIds,
                                                                                const std::optional<orv::Date>& fromDate,
                                                                                const std::optional<orv::Date>& toDate, orv::Error* error,
                                                                                const orv::Date& now)
{
    orv::Error failure;
    const QVariant payload = performBankServiceRequestWithURL(
        request, dataRequestURL(request),
        messageForRetrieveTransactions(resultSize, accountIds, fromDate.value_or(now), toDate.value_or(now)), &failure);
    orv::setError(error, failure);
    if (failure)
        return nullptr;
    return std::dynamic_pointer_cast<ORVCTransactionSearchResult>(orv::objectFromVariant(payload));
}

// The cache id is the caller's to supply along with the range. Unlike the items, the values are
// handed on without a type check, so callers must convert them.
std::optional<QVariantList> retrieveTransactionsWithId(ORVCServiceRequest& request, const QString& cacheId,
                                                       const ORVCTransactionResultRange& range, orv::Error* error)
{
    orv::Error failure;
    const QVariant payload = performBankServiceRequestWithURL(request, dataRequestURL(request),
                                                              messageForRetrieveTransactionsFromCache(cacheId, range), &failure);
    orv::setError(error, failure);
    if (failure)
        return std::nullopt;
    return dataRequestValues(payload);
}
