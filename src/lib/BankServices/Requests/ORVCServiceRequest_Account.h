#pragma once
// The "account" requests of the content service: add an item with the user's credentials,
// change or verify an item's credentials, remove items, remove the user. Credential values are
// the user's secrets: they travel only inside the credentials block, and the request core masks
// that block in its traffic log.

#include "BankServices/Forms/ORVCLoginField.h"
#include "BankServices/ORVBankServicesExport.h"
#include "BankServices/Requests/ORVCServiceRequest_ORVCServiceResponseParser.h"

QUrl accountServicesRequestURL(const ORVCServiceRequest& request);
// "<credentials>", one credential element per field with one value element per component.
ORV_BANK_SERVICES_TESTS_EXPORT QString XMLWithCredentials(const ORVCLoginFieldList& fields);
ORV_BANK_SERVICES_TESTS_EXPORT QString messageForAddContentServiceWithId(qint64 contentServiceId, const ORVCLoginFieldList& credentials,
                                                                         bool updateSharedCredentials);
ORV_BANK_SERVICES_TESTS_EXPORT QString messageForChangeLoginCredentials(const ORVCLoginFieldList& credentials, qint64 itemId);
ORV_BANK_SERVICES_TESTS_EXPORT QString messageForVerifyLoginCredentialsForItemWithId(qint64 itemId);
ORV_BANK_SERVICES_TESTS_EXPORT QString messageForRemoveContentServiceItemsWithIds(const QList<qint64>& itemIds);
ORV_BANK_SERVICES_TESTS_EXPORT QString messageForRemoveUser();

// The answer's payload (its refresh information: status code and new item id).
[[nodiscard]] ORV_BANK_SERVICES_EXPORT QVariant addContentServiceWithId(ORVCServiceRequest& request, qint64 contentServiceId,
                                                                        const ORVCLoginFieldList& credentials, bool updateSharedCredentials,
                                                                        orv::Error* error);
[[nodiscard]] ORV_BANK_SERVICES_EXPORT bool changeLoginCredentials(ORVCServiceRequest& request, const ORVCLoginFieldList& credentials,
                                                                   qint64 itemId, orv::Error* error);
[[nodiscard]] ORV_BANK_SERVICES_EXPORT bool removeContentServiceItemsWithIds(ORVCServiceRequest& request, const QList<qint64>& itemIds,
                                                                             orv::Error* error);
[[nodiscard]] bool removeUser(ORVCServiceRequest& request, orv::Error* error);
// The refresh status of the answer's text; 0 (unknown) on failure, with the error.
[[nodiscard]] ORV_BANK_SERVICES_TESTS_EXPORT qint64 verifyLoginCredentialsForItemWithId(ORVCServiceRequest& request, qint64 itemId,
                                                                                        orv::Error* error);
