#pragma once
// The "data" requests of the content service: the user's items (with or without their accounts,
// all of them or by id, with transactions when asked), the transaction search over accounts and
// a date range, and later pages of the search's result, which the service keeps in a cache.
// Ids are written as integers, dates in the service's form.

#include "BankServices/ContentService/ORVCContentServiceItem.h"
#include "BankServices/ORVBankServicesExport.h"
#include "BankServices/Requests/ORVCServiceRequest_ORVCServiceResponseParser.h"
#include "platform/Date.h"

#include <optional>

using ORVCContentServiceItemList = QList<std::shared_ptr<ORVCContentServiceItem>>;

// A range of a cached search result: 0-based start and length.
struct ORVCTransactionResultRange {
    qint64 location = 0;
    qint64 length = 0;
};

QUrl dataRequestURL(const ORVCServiceRequest& request);
QString messageForRetrieveContentServiceItems(bool withAccounts);
ORV_BANK_SERVICES_TESTS_EXPORT QString messageForRetrieveContentServiceItemsWithIds(const QList<qint64>& itemIds, bool withAccounts,
                                                                                    bool includeTransactions);
ORV_BANK_SERVICES_TESTS_EXPORT QString messageForRetrieveTransactions(qint64 resultSize, const QList<qint64>& accountIds,
                                                                      const orv::Date& fromDate, const orv::Date& toDate);
QString messageForRetrieveTransactionsFromCache(const QString& cacheId, const ORVCTransactionResultRange& range);

// Every item of the user (without, with accounts); nothing with the error on failure.
[[nodiscard]] ORV_BANK_SERVICES_EXPORT std::optional<ORVCContentServiceItemList> retrieveContentServiceItems(ORVCServiceRequest& request,
                                                                                                             orv::Error* error);
[[nodiscard]] ORV_BANK_SERVICES_EXPORT std::optional<ORVCContentServiceItemList>
retrieveContentServiceItemsWithAccounts(ORVCServiceRequest& request, orv::Error* error);
// The items of those ids (without accounts; with accounts and, when asked, transactions).
[[nodiscard]] ORV_BANK_SERVICES_EXPORT std::optional<ORVCContentServiceItemList>
retrieveContentServiceItemsWithIds(ORVCServiceRequest& request, const QList<qint64>& itemIds, orv::Error* error);
[[nodiscard]] ORV_BANK_SERVICES_EXPORT std::optional<ORVCContentServiceItemList>
retrieveContentServiceItemsWithAccountsWithIds(ORVCServiceRequest& request, const QList<qint64>& itemIds, bool includeTransactions,
                                               orv::Error* error);
// The search "searchTransactionsByAccountIdWithDateRange": a missing date is taken as `now`.
[[nodiscard]] ORV_BANK_SERVICES_EXPORT std::shared_ptr<ORVCTransactionSearchResult>
retrieveTransactionsWithResultSize(ORVCServiceRequest& request, qint64 resultSize, const QList<qint64>& accountIds,
                                   const std::optional<orv::Date>& fromDate, const std::optional<orv::Date>& toDate, orv::Error* error,
                                   const orv::Date& now = orv::Date::now());
// The transactions of that range of the cached result "getTransactionsFromCache" (the service
// counts from 1); nothing with the error on failure.
[[nodiscard]] ORV_BANK_SERVICES_EXPORT std::optional<QVariantList>
retrieveTransactionsWithId(ORVCServiceRequest& request, const QString& cacheId, const ORVCTransactionResultRange& range, orv::Error* error);
