#pragma once
// The "refresh" requests of the content service: refresh result texts, the pending multi-factor
// challenge of an item and the answer to it. Every inserted value except the item id is XML-escaped.

#include "BankServices/ContentService/ORVCContentServiceItem.h"
#include "BankServices/Forms/ORVCMfaQAForm.h"
#include "BankServices/ORVBankServicesExport.h"
#include "BankServices/Requests/ORVCServiceRequest_ORVCServiceResponseParser.h"

enum ORVCRefreshStatus : qint64 {
    ORVCRefreshStatusUnknown = 0,
    ORVCRefreshStatusSuccessStartRefresh = 1,
    ORVCRefreshStatusAlreadyInProgress = 2,
    ORVCRefreshStatusAlreadyRefreshedRecently = 3,
    ORVCRefreshStatusItemCannotBeRefreshed = 4,
    ORVCRefreshStatusSuccessNextRefreshScheduled = 5,
    ORVCRefreshStatusSuccessWaitForMfa = 6,
};

// The status of a refresh result text, compared without regard to case; 0 for any other text.
ORV_BANK_SERVICES_TESTS_EXPORT qint64 refreshStatusWithResult(const QString& result);
// The "putMFARequest" message answering `form` for the item.
ORV_BANK_SERVICES_TESTS_EXPORT QString messageForSubmitMfaResponse(ORVCMfaForm& form, qint64 itemId);

// Code of the error when a refresh answer carries no refresh information for the item (in the
// bank-service domain; service status codes are positive).
inline constexpr qint64 ORVCBankServiceMissingRefreshInfoError = -1;

QUrl refreshRequestURL(const ORVCServiceRequest& request);
// The "getMFAResponse" message asking for the item's pending challenge.
ORV_BANK_SERVICES_TESTS_EXPORT QString messageForRetrieveMfaRequestForItem(qint64 itemId);
// The "getRefreshInfo" message asking for the refresh information of the items.
ORV_BANK_SERVICES_TESTS_EXPORT QString messageForRetrieveRefreshInfoForItems(const QList<qint64>& itemIds);

// The item's pending challenge. An answer with a message or an error code comes back as it is;
// otherwise the item's refresh information is fetched and its non-zero status code is the error
// (the challenge comes back when it is zero). Errors made from the answers, and those of the
// response domain, are in the bank-service domain; transport errors come unchanged.
[[nodiscard]] ORV_BANK_SERVICES_EXPORT std::shared_ptr<ORVCMfaRefreshInfo> retrieveMfaRequestForItem(ORVCServiceRequest& request,
                                                                                                     qint64 itemId, orv::Error* error);
// The refresh information of one item (the answer's entry for that item, else its only entry).
[[nodiscard]] std::shared_ptr<ORVCContentServiceRefreshInfo> retrieveRefreshInfoForItem(ORVCServiceRequest& request, qint64 itemId,
                                                                                        orv::Error* error);
// The "startRefresh" message (and "startMFARefresh" for an item whose site asks multi-factor
// questions), with "force" true or false.
QString messageForStartRefreshingItem(qint64 itemId, bool force, bool mfa);
// The "isItemRefreshing" message.
QString messageForIsItemRefreshing(qint64 itemId);
// The "getAllRefreshInfo" message: the refresh information of every item of the user.
QString messageForRetrieveRefreshInfo();

// Starts a refresh of the item at its institution; the refresh status of the answer's text
// (ORVCRefreshStatus), 0 with the error on failure.
[[nodiscard]] ORV_BANK_SERVICES_EXPORT qint64 startRefreshingItem(ORVCServiceRequest& request, qint64 itemId, bool force,
                                                                  orv::Error* error);
[[nodiscard]] ORV_BANK_SERVICES_EXPORT qint64 startRefreshingMfaItem(ORVCServiceRequest& request, qint64 itemId, bool force,
                                                                     orv::Error* error);
// Whether the service still refreshes the item (the answer's text read as a truth value); false
// with the error on failure.
[[nodiscard]] ORV_BANK_SERVICES_EXPORT bool isItemRefreshing(ORVCServiceRequest& request, qint64 itemId, orv::Error* error);
// Sends the answer to the item's multi-factor question; true when no error.
[[nodiscard]] ORV_BANK_SERVICES_EXPORT bool submitMfaResponse(ORVCServiceRequest& request, ORVCMfaForm& form, qint64 itemId,
                                                              orv::Error* error);
// The refresh information of every item, or of the given items, in the answer's order; nothing
// with the error on failure.
[[nodiscard]] ORV_BANK_SERVICES_EXPORT std::optional<QList<std::shared_ptr<ORVCContentServiceRefreshInfo>>>
retrieveRefreshInfo(ORVCServiceRequest& request, orv::Error* error);
[[nodiscard]] ORV_BANK_SERVICES_EXPORT std::optional<QList<std::shared_ptr<ORVCContentServiceRefreshInfo>>>
retrieveRefreshInfoWithIds(ORVCServiceRequest& request, const QList<qint64>& itemIds, orv::Error* error);

// A response-domain error re-issued in the bank-service domain with the same code and user
// information; any other error as it is.
ORV_BANK_SERVICES_TESTS_EXPORT orv::Error bankServiceErrorFromResponseError(const orv::Error& error);
