#pragma once
// The "list" requests of the content service: content services by id or by container, and the
// service's transaction categories. Ids are written as integers, every other value XML-escaped.

#include "BankServices/Requests/ORVCServiceRequest_ORVCServiceResponseParser.h"

#include <QSet>

QUrl contentLookupRequestURL(const ORVCServiceRequest& request);
QString messageForRetrieveContentServicesWithIds(const QList<qint64>& identifiers);
// Containers in sorted order, so that the same set always makes the same message.
QString messageForRetrieveContentServicesWithContainerTypes(const QSet<QString>& containerTypes);
QString messageForRetrieveCategories();

// The content services (ORVCContentService objects); nothing with the error on failure.
[[nodiscard]] std::optional<QVariantList> retrieveContentServicesWithIds(ORVCServiceRequest& request, const QList<qint64>& identifiers,
                                                                         orv::Error* error);
// The same by container, with the request's timeout set to 300 seconds for good.
[[nodiscard]] std::optional<QVariantList> retrieveContentServicesForContainerTypes(ORVCServiceRequest& request,
                                                                                   const QSet<QString>& containerTypes, orv::Error* error);
// Writes the raw answer atomically to `destination` once it parsed and its status is success.
[[nodiscard]] bool retrieveContentServicesWithContainerTypes(ORVCServiceRequest& request, const QSet<QString>& containerTypes,
                                                             const QString& destination, orv::Error* error);
// The transaction categories (ORVCTransactionCategory objects).
[[nodiscard]] std::optional<QVariantList> retrieveCategories(ORVCServiceRequest& request, orv::Error* error);
// The status error of a lookup answer, described by the answer's own text.
orv::Error errorFromContentLookupResponse(const QVariant& response);
