#pragma once
// The "notification" requests of the content service: add, change, fetch and remove alerts on
// a user's accounts, and change the subscriber's notification token. Every message's root
// carries the request's notification token; ids are written as integers and every other value
// is XML-escaped.

#include "BankServices/ContentService/ORVCContentServiceNotification.h"
#include "BankServices/ORVBankServicesExport.h"
#include "BankServices/Requests/ORVCServiceRequest_ORVCServiceResponseParser.h"

QUrl notificationRequestURL(const ORVCServiceRequest& request);
// The request text of a comparison; "=" for any value outside 1 to 5.
ORV_BANK_SERVICES_TESTS_EXPORT QString stringValueForComparison(qint64 comparison);

ORV_BANK_SERVICES_TESTS_EXPORT QString messageForModifyBalanceChangedNotificationWithId(const ORVCServiceRequest& request,
                                                                                        qint64 notificationId,
                                                                                        const orv::Decimal& threshold, qint64 comparison,
                                                                                        qint64 accountId, qint64 itemId);
ORV_BANK_SERVICES_TESTS_EXPORT QString messageForAddBalanceChangedNotificationWithThreshold(const ORVCServiceRequest& request,
                                                                                            const orv::Decimal& threshold,
                                                                                            qint64 comparison, qint64 accountId,
                                                                                            qint64 itemId);
ORV_BANK_SERVICES_TESTS_EXPORT QString messageForAddInterestRateChangedNotificationWithComparison(const ORVCServiceRequest& request,
                                                                                                  qint64 comparison, qint64 accountId,
                                                                                                  qint64 itemId);
ORV_BANK_SERVICES_TESTS_EXPORT QString messageForAddDebitTransactionPostedNotificationWithThreshold(const ORVCServiceRequest& request,
                                                                                                    const orv::Decimal& threshold,
                                                                                                    qint64 comparison, qint64 accountId,
                                                                                                    qint64 itemId);
ORV_BANK_SERVICES_TESTS_EXPORT QString messageForAddCreditTransactionPostedNotificationWithThreshold(const ORVCServiceRequest& request,
                                                                                                     const orv::Decimal& threshold,
                                                                                                     qint64 comparison, qint64 accountId,
                                                                                                     qint64 itemId);
ORV_BANK_SERVICES_TESTS_EXPORT QString messageForAddPaycheckPostedNotificationForAccountId(const ORVCServiceRequest& request,
                                                                                           qint64 accountId, qint64 itemId);
ORV_BANK_SERVICES_TESTS_EXPORT QString messageForAddFeePostedNotificationForAccountId(const ORVCServiceRequest& request, qint64 accountId,
                                                                                      qint64 itemId);
ORV_BANK_SERVICES_TESTS_EXPORT QString messageForAddCheckPostedNotificationWithCheckNumbers(const ORVCServiceRequest& request,
                                                                                            const QList<qint32>& checkNumbers,
                                                                                            qint64 accountId, qint64 itemId);
ORV_BANK_SERVICES_TESTS_EXPORT QString messageForAddPaymentDueNotificationWithThreshold(const ORVCServiceRequest& request, quint64 days,
                                                                                        qint64 accountId, qint64 itemId);
ORV_BANK_SERVICES_TESTS_EXPORT QString messageForAddMaturityDateNotificationWithThreshold(const ORVCServiceRequest& request, quint64 days,
                                                                                          qint64 accountId, qint64 itemId);
ORV_BANK_SERVICES_TESTS_EXPORT QString messageForFetchNotifications(const ORVCServiceRequest& request);
QString messageForFetchNotificationsWithIds(const ORVCServiceRequest& request, const QList<qint64>& identifiers);
QString messageForRemoveNotifications(const ORVCServiceRequest& request);
ORV_BANK_SERVICES_TESTS_EXPORT QString messageForRemoveNotificationsWithIds(const ORVCServiceRequest& request,
                                                                            const QList<qint64>& identifiers);
QString messageForChangeNotificationToken(const QString& token);

// Senders: the booleans drop the payload; the balance alert answers the new alert's id (0 on
// failure); the others answer the payload (nothing on failure).
[[nodiscard]] bool modifyBalanceChangedNotificationWithId(ORVCServiceRequest& request, qint64 notificationId, const orv::Decimal& threshold,
                                                          qint64 comparison, qint64 accountId, qint64 itemId, orv::Error* error);
[[nodiscard]] ORV_BANK_SERVICES_TESTS_EXPORT qint64 addBalanceChangedNotificationWithThreshold(ORVCServiceRequest& request,
                                                                                               const orv::Decimal& threshold,
                                                                                               qint64 comparison, qint64 accountId,
                                                                                               qint64 itemId, orv::Error* error);
[[nodiscard]] QVariant sendNotificationMessage(ORVCServiceRequest& request, const QString& message, orv::Error* error);
[[nodiscard]] QVariant addInterestRateChangedNotificationWithComparison(ORVCServiceRequest& request, qint64 comparison, qint64 accountId,
                                                                        qint64 itemId, orv::Error* error);
[[nodiscard]] QVariant addDebitTransactionPostedNotificationWithThreshold(ORVCServiceRequest& request, const orv::Decimal& threshold,
                                                                          qint64 comparison, qint64 accountId, qint64 itemId,
                                                                          orv::Error* error);
[[nodiscard]] QVariant addCreditTransactionPostedNotificationWithThreshold(ORVCServiceRequest& request, const orv::Decimal& threshold,
                                                                           qint64 comparison, qint64 accountId, qint64 itemId,
                                                                           orv::Error* error);
[[nodiscard]] ORV_BANK_SERVICES_TESTS_EXPORT QVariant addPaycheckPostedNotificationForAccountId(ORVCServiceRequest& request,
                                                                                                qint64 accountId, qint64 itemId,
                                                                                                orv::Error* error);
[[nodiscard]] QVariant addFeePostedNotificationForAccountId(ORVCServiceRequest& request, qint64 accountId, qint64 itemId,
                                                            orv::Error* error);
[[nodiscard]] QVariant addCheckPostedNotificationWithCheckNumbers(ORVCServiceRequest& request, const QList<qint32>& checkNumbers,
                                                                  qint64 accountId, qint64 itemId, orv::Error* error);
[[nodiscard]] QVariant addPaymentDueNotificationWithThreshold(ORVCServiceRequest& request, quint64 days, qint64 accountId, qint64 itemId,
                                                              orv::Error* error);
[[nodiscard]] QVariant addMaturityDateNotificationWithThreshold(ORVCServiceRequest& request, quint64 days, qint64 accountId, qint64 itemId,
                                                                orv::Error* error);
[[nodiscard]] ORV_BANK_SERVICES_TESTS_EXPORT std::optional<QVariantList> fetchNotifications(ORVCServiceRequest& request, orv::Error* error);
[[nodiscard]] std::optional<QVariantList> fetchNotificationsWithIds(ORVCServiceRequest& request, const QList<qint64>& identifiers,
                                                                    orv::Error* error);
[[nodiscard]] ORV_BANK_SERVICES_TESTS_EXPORT bool removeNotifications(ORVCServiceRequest& request, orv::Error* error);
[[nodiscard]] bool removeNotificationsWithIds(ORVCServiceRequest& request, const QList<qint64>& identifiers, orv::Error* error);
[[nodiscard]] ORV_BANK_SERVICES_TESTS_EXPORT bool changeNotificationToken(ORVCServiceRequest& request, const QString& token,
                                                                          orv::Error* error);
