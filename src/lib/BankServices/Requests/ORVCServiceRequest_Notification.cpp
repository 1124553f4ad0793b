/*
 * Composes the XML that adds, changes, fetches and removes notifications, and sends it to the
 * service's "notification" address. Messages are put together from small fragments: a root
 * carrying the action and token, an opening notification tag, the owning item and account, and a
 * trigger stating when to notify. Message builders send nothing; the functions taking an error
 * build a message and pass it to one common sender. From there the answer is reduced to success,
 * an id or a list, or returned as the bare payload. The token is read from the request while the
 * message is built, so it must be set before that.
 */
#include "BankServices/Requests/ORVCServiceRequest_Notification.h"

#include "Foundation/XML/NSString_ORVFNSString_XML.h"
#include "ServiceAccount/ServiceRequest/NSURL_ORVCServiceRequestBroker.h"
#include "ServiceAccount/ServiceRequest/ORVCServiceRequestBroker.h"

namespace {

QString notificationEscaped(const QString& text)
{
    return orvfStringByEscapingStandardXMLEntities(text);
}

// Writes the opening root tag with the request's token. With `empty` true the tag closes itself
// and is the whole message; otherwise the caller must append the content and the closing
// notification-request tag.
QString notificationRoot(const ORVCServiceRequest& request, const char* action, bool empty = false)
{
    // The three values go in through a single arg call, which replaces all markers in one pass.
    // With chained calls, a token containing text such as "%3" would have that text replaced as
    // well.
    return QStringLiteral("<notification-request action=\"%1\" token=\"%2\"%3>")
        .arg(QString::fromLatin1(action), notificationEscaped(request.notificationToken()), empty ? QStringLiteral("/") : QString());
}

// The ids of the item and the account, the item first.
QString notificationOwners(qint64 accountId, qint64 itemId)
{
    return QStringLiteral(
               "<content-service-item-id>%1</content-service-item-id><content-service-account-id>%2</content-service-account-id>")
        .arg(itemId)
        .arg(accountId);
}

// The comparison text already holds XML entities and must not be escaped again: "&lt;" would turn
// into "&amp;lt;". Only the amount's text goes through the escaping.
QString notificationAmountTrigger(qint64 comparison, const orv::Decimal& threshold)
{
    return QStringLiteral("<trigger comparison=\"%1\"><amount>%2</amount></trigger>")
        .arg(stringValueForComparison(comparison), notificationEscaped(threshold.toString()));
}

// Common frame of the add messages. The opening tag passed in must leave the notification element
// open, because this function closes both it and the root. Owners come before the trigger.
QString addNotification(const ORVCServiceRequest& request, const QString& openingTag, const QString& owners, const QString& trigger)
{
    return notificationRoot(request, "addNotification") + openingTag + owners + trigger
        + QStringLiteral("</notification></notification-request>");
}

QString notificationTag(const char* target, const char* property)
{
    return QStringLiteral("<notification target=\"%1\" property=\"%2\">").arg(QString::fromLatin1(target), QString::fromLatin1(property));
}

// Keeps the order and any duplicates of the ids. An empty list gives an empty string, so the
// message around it is a root element with nothing inside, still under its "WithIds" action.
QString notificationIdList(const QList<qint64>& identifiers)
{
    QString list;
    for (const qint64 identifier : identifiers)
        list += QStringLiteral("<notification id=\"%1\"/>").arg(identifier);
    return list;
}

bool notificationSucceeded(ORVCServiceRequest& request, const QString& message, orv::Error* error)
{
    // The local error decides the result, so success and failure are told apart even when the
    // caller passes null for `error`. On success the caller's variable is overwritten with the
    // empty error.
    orv::Error failure;
    (void)sendNotificationMessage(request, message, &failure); // the payload is not needed
    if (error)
        *error = failure;
    return !failure;
}

// Gives nothing on failure, an empty list when the answer has no payload, and a list of one when a
// single notification arrives by itself.
std::optional<QVariantList> notificationList(const QVariant& payload, const orv::Error& failure)
{
    if (failure)
        return std::nullopt;
    if (payload.typeId() == QMetaType::QVariantList)
        return payload.toList();
    return payload.isValid() ? QVariantList{payload} : QVariantList{};
}

} // namespace

QUrl notificationRequestURL(const ORVCServiceRequest& request)
{
    return ORVC_serviceURLByAppendingPath(request.broker()->serviceURL(), QStringLiteral("notification"));
}

// Gives the operator as it must stand inside an XML attribute, with the angle brackets already
// written as entities: at most becomes "&lt;=". Callers insert the result unescaped.
QString stringValueForComparison(qint64 comparison)
{
    switch (comparison) {
    case ORVCNotificationComparisonNotEqual:
        return QStringLiteral("!=");
    case ORVCNotificationComparisonLessThan:
        return QStringLiteral("&lt;");
    case ORVCNotificationComparisonAtMost:
        return QStringLiteral("&lt;=");
    case ORVCNotificationComparisonGreaterThan:
        return QStringLiteral("&gt;");
    case ORVCNotificationComparisonAtLeast:
        return QStringLiteral("&gt;=");
    // Takes equality and every value not listed above, so an unknown comparison is sent as "=" and
    // not reported.
    default:
        return QStringLiteral("=");
    }
}

// Names an existing notification by id and sends its owners and trigger in full along with it. The
// message goes under its own action, so it can't use the frame of the add messages, and closes its
// tags itself.
QString messageForModifyBalanceChangedNotificationWithId(const ORVCServiceRequest& request, qint64 notificationId,
                                                         const orv::Decimal& threshold, qint64 comparison, qint64 accountId, qint64 itemId)
{
    return notificationRoot(request, "changeNotification")
        + QStringLiteral("<notification id=\"%1\" property=\"account-balance\">").arg(notificationId)
        + notificationOwners(accountId, itemId) + notificationAmountTrigger(comparison, threshold)
        + QStringLiteral("</notification></notification-request>");
}

// Writes its opening tag out by hand because this notification has a property but no target
// attribute, which the tag helper would add.
QString messageForAddBalanceChangedNotificationWithThreshold(const ORVCServiceRequest& request, const orv::Decimal& threshold,
                                                             qint64 comparison, qint64 accountId, qint64 itemId)
{
    return addNotification(request, QStringLiteral("<notification property=\"account-balance\">"), notificationOwners(accountId, itemId),
                           notificationAmountTrigger(comparison, threshold));
}

// The trigger carries a comparison and no amount, so it is a self-closing element and the amount
// helper does not fit.
QString messageForAddInterestRateChangedNotificationWithComparison(const ORVCServiceRequest& request, qint64 comparison, qint64 accountId,
                                                                   qint64 itemId)
{
    return addNotification(request, notificationTag("account", "interest-rate"), notificationOwners(accountId, itemId),
                           QStringLiteral("<trigger comparison=\"%1\"/>").arg(stringValueForComparison(comparison)));
}

// Differs from the credit message below in the target alone; the property, owners and amount
// trigger are built alike.
QString messageForAddDebitTransactionPostedNotificationWithThreshold(const ORVCServiceRequest& request, const orv::Decimal& threshold,
                                                                     qint64 comparison, qint64 accountId, qint64 itemId)
{
    return addNotification(request, notificationTag("debit-transaction", "amount"), notificationOwners(accountId, itemId),
                           notificationAmountTrigger(comparison, threshold));
}

QString messageForAddCreditTransactionPostedNotificationWithThreshold(const ORVCServiceRequest& request, const orv::Decimal& threshold,
                                                                      qint64 comparison, qint64 accountId, qint64 itemId)
{
    return addNotification(request, notificationTag("credit-transaction", "amount"), notificationOwners(accountId, itemId),
                           notificationAmountTrigger(comparison, threshold));
}

// A paycheck is expressed as a credit transaction whose category equals payroll. The comparison is
// fixed, so the caller chooses just the account and item.
QString messageForAddPaycheckPostedNotificationForAccountId(const ORVCServiceRequest& request, qint64 accountId, qint64 itemId)
{
    return addNotification(request, notificationTag("credit-transaction", "category"), notificationOwners(accountId, itemId),
                           QStringLiteral("<trigger comparison=\"=\"><category>payroll</category></trigger>"));
}

// The counterpart for fees: a debit transaction whose category equals fee.
QString messageForAddFeePostedNotificationForAccountId(const ORVCServiceRequest& request, qint64 accountId, qint64 itemId)
{
    return addNotification(request, notificationTag("debit-transaction", "category"), notificationOwners(accountId, itemId),
                           QStringLiteral("<trigger comparison=\"=\"><category>fee</category></trigger>"));
}

QString messageForAddCheckPostedNotificationWithCheckNumbers(const ORVCServiceRequest& request, const QList<qint32>& checkNumbers,
                                                             qint64 accountId, qint64 itemId)
{
    // One trigger holds all the numbers: 101 and 102 give two check-number elements inside a
    // single checks element, not two notifications. An empty list leaves the checks element empty.
    QString trigger = QStringLiteral("<trigger comparison=\"=\"><checks>");
    for (const qint32 number : checkNumbers)
        trigger += QStringLiteral("<check-number>%1</check-number>").arg(number);
    trigger += QStringLiteral("</checks></trigger>");
    return addNotification(request, notificationTag("account", "balance"), notificationOwners(accountId, itemId), trigger);
}

// The threshold is a whole number of days compared with "=", so 3 asks for exactly three days, not
// three or fewer. The unsigned type rules out a minus sign in the message.
QString messageForAddPaymentDueNotificationWithThreshold(const ORVCServiceRequest& request, quint64 days, qint64 accountId, qint64 itemId)
{
    return addNotification(request, notificationTag("account", "payment-date"), notificationOwners(accountId, itemId),
                           QStringLiteral("<trigger comparison=\"=\"><days>%1</days></trigger>").arg(days));
}

QString messageForAddMaturityDateNotificationWithThreshold(const ORVCServiceRequest& request, quint64 days, qint64 accountId, qint64 itemId)
{
    return addNotification(request, notificationTag("account", "maturity-date"), notificationOwners(accountId, itemId),
                           QStringLiteral("<trigger comparison=\"=\"><days>%1</days></trigger>").arg(days));
}

// The action and token say everything, so the root closes itself and nothing may be appended to
// it.
QString messageForFetchNotifications(const ORVCServiceRequest& request)
{
    return notificationRoot(request, "fetchNotifications", true);
}

QString messageForFetchNotificationsWithIds(const ORVCServiceRequest& request, const QList<qint64>& identifiers)
{
    return notificationRoot(request, "fetchNotificationsWithIds") + notificationIdList(identifiers)
        + QStringLiteral("</notification-request>");
}

// Carries no ids and so names no particular notification; the variant with ids has a different
// action. An empty id list there does not turn into this message.
QString messageForRemoveNotifications(const ORVCServiceRequest& request)
{
    return notificationRoot(request, "removeNotifications", true);
}

QString messageForRemoveNotificationsWithIds(const ORVCServiceRequest& request, const QList<qint64>& identifiers)
{
    return notificationRoot(request, "removeNotificationsWithIds") + notificationIdList(identifiers)
        + QStringLiteral("</notification-request>");
}

// Takes the token from its argument and not from the request, unlike the other messages. It builds
// the root itself for that reason, since the root helper would write the request's present token.
QString messageForChangeNotificationToken(const QString& token)
{
    return QStringLiteral("<notification-request action=\"changeNotificationToken\" token=\"%1\"/>").arg(notificationEscaped(token));
}

// The single way out for the notification messages. The error pointer is handed on as it is, so a
// function that needs the outcome itself passes the address of a local error.
QVariant sendNotificationMessage(ORVCServiceRequest& request, const QString& message, orv::Error* error)
{
    return performBankServiceRequestWithURL(request, notificationRequestURL(request), message, error);
}

bool modifyBalanceChangedNotificationWithId(ORVCServiceRequest& request, qint64 notificationId, const orv::Decimal& threshold,
                                            qint64 comparison, qint64 accountId, qint64 itemId, orv::Error* error)
{
    return notificationSucceeded(
        request, messageForModifyBalanceChangedNotificationWithId(request, notificationId, threshold, comparison, accountId, itemId),
        error);
}

// Returns the new notification's id, or 0 on failure, with the error.
qint64 addBalanceChangedNotificationWithThreshold(ORVCServiceRequest& request, const orv::Decimal& threshold, qint64 comparison,
                                                  qint64 accountId, qint64 itemId, orv::Error* error)
{
    orv::Error failure;
    const QVariant payload = sendNotificationMessage(
        request, messageForAddBalanceChangedNotificationWithThreshold(request, threshold, comparison, accountId, itemId), &failure);
    if (error)
        *error = failure;
    // The id arrives as text: " 4711 " is trimmed and read as 4711. Text that is not a number also
    // reads as 0, in that case without an error, so 0 means no usable id and the error tells
    // whether the request failed.
    return failure ? 0 : payload.toString().trimmed().toLongLong();
}

// An empty list means the request succeeded without returning notifications; nothing at all means
// it failed.
std::optional<QVariantList> fetchNotifications(ORVCServiceRequest& request, orv::Error* error)
{
    orv::Error failure;
    const QVariant payload = sendNotificationMessage(request, messageForFetchNotifications(request), &failure);
    if (error)
        *error = failure;
    return notificationList(payload, failure);
}

std::optional<QVariantList> fetchNotificationsWithIds(ORVCServiceRequest& request, const QList<qint64>& identifiers, orv::Error* error)
{
    orv::Error failure;
    const QVariant payload = sendNotificationMessage(request, messageForFetchNotificationsWithIds(request, identifiers), &failure);
    if (error)
        *error = failure;
    return notificationList(payload, failure);
}

// The answer's payload is dropped, so true says the request ended without an error and not how
// many notifications went away.
bool removeNotifications(ORVCServiceRequest& request, orv::Error* error)
{
    return notificationSucceeded(request, messageForRemoveNotifications(request), error);
}

bool removeNotificationsWithIds(ORVCServiceRequest& request, const QList<qint64>& identifiers, orv::Error* error)
{
    return notificationSucceeded(request, messageForRemoveNotificationsWithIds(request, identifiers), error);
}

// Sends the new token but does not itself store it in the request. Messages built later read the
// token from the request again, so the caller has to see that it holds the new one.
bool changeNotificationToken(ORVCServiceRequest& request, const QString& token, orv::Error* error)
{
    return notificationSucceeded(request, messageForChangeNotificationToken(token), error);
}

// This and the add functions below return the payload untouched and leave the error to the sender.
// They don't convert an id as the balance variant does, so callers must read the payload
// themselves and look at the error to recognise a failure.
QVariant addInterestRateChangedNotificationWithComparison(ORVCServiceRequest& request, qint64 comparison, qint64 accountId, qint64 itemId,
                                                          orv::Error* error)
{
    return sendNotificationMessage(
        request, messageForAddInterestRateChangedNotificationWithComparison(request, comparison, accountId, itemId), error);
}

QVariant addDebitTransactionPostedNotificationWithThreshold(ORVCServiceRequest& request, const orv::Decimal& threshold, qint64 comparison,
                                                            qint64 accountId, qint64 itemId, orv::Error* error)
{
    return sendNotificationMessage(
        request, messageForAddDebitTransactionPostedNotificationWithThreshold(request, threshold, comparison, accountId, itemId), error);
}

QVariant addCreditTransactionPostedNotificationWithThreshold(ORVCServiceRequest& request, const orv::Decimal& threshold, qint64 comparison,
                                                             qint64 accountId, qint64 itemId, orv::Error* error)
{
    return sendNotificationMessage(
        request, messageForAddCreditTransactionPostedNotificationWithThreshold(request, threshold, comparison, accountId, itemId), error);
}

QVariant addPaycheckPostedNotificationForAccountId(ORVCServiceRequest& request, qint64 accountId, qint64 itemId, orv::Error* error)
{
    return sendNotificationMessage(request, messageForAddPaycheckPostedNotificationForAccountId(request, accountId, itemId), error);
}

QVariant addFeePostedNotificationForAccountId(ORVCServiceRequest& request, qint64 accountId, qint64 itemId, orv::Error* error)
{
    return sendNotificationMessage(request, messageForAddFeePostedNotificationForAccountId(request, accountId, itemId), error);
}

// The check numbers go out in the order given, duplicates included, in one request.
QVariant addCheckPostedNotificationWithCheckNumbers(ORVCServiceRequest& request, const QList<qint32>& checkNumbers, qint64 accountId,
                                                    qint64 itemId, orv::Error* error)
{
    return sendNotificationMessage(request, messageForAddCheckPostedNotificationWithCheckNumbers(request, checkNumbers, accountId, itemId),
                                   error);
}

QVariant addPaymentDueNotificationWithThreshold(ORVCServiceRequest& request, quint64 days, qint64 accountId, qint64 itemId,
                                                orv::Error* error)
{
    return sendNotificationMessage(request, messageForAddPaymentDueNotificationWithThreshold(request, days, accountId, itemId), error);
}

// Takes days before the maturity date in the same form as the payment reminder above; the two
// differ in the property named in the message.
QVariant addMaturityDateNotificationWithThreshold(ORVCServiceRequest& request, quint64 days, qint64 accountId, qint64 itemId,
                                                  orv::Error* error)
{
    return sendNotificationMessage(request, messageForAddMaturityDateNotificationWithThreshold(request, days, accountId, itemId), error);
}
