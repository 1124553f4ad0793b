#pragma once
// The "list" requests of the content service: content services by id or by container, and the
// service's transaction categories. Ids are written as integers, every other value XML-escaped.

#include "BankServices/ORVBankServicesExport.h"
#include "BankServices/Requests/ORVCServiceRequest_ORVCServiceResponseParser.h"

#include <QSet>

ORV_BANK_SERVICES_TESTS_EXPORT QUrl contentLookupRequestURL(const ORVCServiceRequest& request);
ORV_BANK_SERVICES_TESTS_EXPORT QString messageForRetrieveContentServicesWithIds(const QList<qint64>& identifiers);
// Containers in sorted order, so that the same set always makes the same message.
ORV_BANK_SERVICES_TESTS_EXPORT QString messageForRetrieveContentServicesWithContainerTypes(const QSet<QString>& containerTypes);
ORV_BANK_SERVICES_TESTS_EXPORT QString messageForRetrieveCategories();

// The content services (ORVCContentService objects); nothing with the error on failure.
[[nodiscard]] ORV_BANK_SERVICES_EXPORT std::optional<QVariantList>
retrieveContentServicesWithIds(ORVCServiceRequest& request, const QList<qint64>& identifiers, orv::Error* error);
// The same by container, with the request's timeout set to 300 seconds for good.
[[nodiscard]] std::optional<QVariantList> retrieveContentServicesForContainerTypes(ORVCServiceRequest& request,
                                                                                   const QSet<QString>& containerTypes, orv::Error* error);
// Writes the raw answer atomically to `destination` once it parsed and its status is success.
[[nodiscard]] ORV_BANK_SERVICES_TESTS_EXPORT bool retrieveContentServicesWithContainerTypes(ORVCServiceRequest& request,
                                                                                            const QSet<QString>& containerTypes,
                                                                                            const QString& destination, orv::Error* error);
// The transaction categories (ORVCTransactionCategory objects).
[[nodiscard]] ORV_BANK_SERVICES_TESTS_EXPORT std::optional<QVariantList> retrieveCategories(ORVCServiceRequest& request, orv::Error* error);
// The status error of a lookup answer, described by the answer's own text.
orv::Error errorFromContentLookupResponse(const QVariant& response);
