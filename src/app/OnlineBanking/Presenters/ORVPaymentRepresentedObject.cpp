/*
 * Answers a layout's lookups by key: text keys go through a table of member pointers, two more
 * keys are handled one by one, and the rest fall to the base class.
 */
#include "OnlineBanking/Presenters/ORVPaymentRepresentedObject.h"

QVariant ORVPaymentRepresentedObject::valueForKey(const QString& key) const
{
    // Built on the first call and shared by all rows, which works because it holds pointers to
    // members, not values; the lookup applies them to this row's payment. A new text key needs
    // just one entry here.
    static const QHash<QString, QString ORVPaymentSummaryRow::*> texts{
        {QStringLiteral("payeeName"), &ORVPaymentSummaryRow::payeeName},
        {QStringLiteral("payeeAddress1String"), &ORVPaymentSummaryRow::payeeAddress1},
        {QStringLiteral("payeeAddress2String"), &ORVPaymentSummaryRow::payeeAddress2},
        {QStringLiteral("accountName"), &ORVPaymentSummaryRow::accountName},
        {QStringLiteral("dueDateText"), &ORVPaymentSummaryRow::dueDateText},
        {QStringLiteral("amountText"), &ORVPaymentSummaryRow::amountText},
        {QStringLiteral("statusText"), &ORVPaymentSummaryRow::statusText},
        {QStringLiteral("checkNumber"), &ORVPaymentSummaryRow::checkNumber},
        {QStringLiteral("memo"), &ORVPaymentSummaryRow::memo},
        {QStringLiteral("serviceName"), &ORVPaymentSummaryRow::serviceName},
        {QStringLiteral("paymentId"), &ORVPaymentSummaryRow::paymentId},
    };
    if (const auto text = texts.constFind(key); text != texts.cend())
        return m_payment.*(text.value());
    if (key == QLatin1String("canCancel"))
        return m_payment.canCancel();
    // The raw status, where "statusText" gives the text.
    if (key == QLatin1String("status"))
        return m_payment.status;
    return orv::KeyValueCoding::valueForKey(key);
}
