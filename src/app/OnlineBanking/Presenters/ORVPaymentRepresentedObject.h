#pragma once
// One row of the Payments page as its layout reads it: a snapshot of one bill payment, its values
// by key ("payeeName", "payeeAddress1String", "payeeAddress2String", "accountName", "dueDateText",
// "amountText", "statusText", "checkNumber", "memo", "serviceName", "canCancel"). Two rows are
// equal when they stand for the same payment (the bank's payment id), so a row keeps its identity
// across refreshes, which make new objects.
#include "OnlineBanking/Presenters/ORVPaymentSummaryRows.h"

#include "platform/KeyValueCoding.h"

#include <memory>

class ORVPaymentRepresentedObject : public orv::KeyValueCoding {
public:
    explicit ORVPaymentRepresentedObject(ORVPaymentSummaryRow payment) : m_payment(std::move(payment)) {}
    QString className() const override { return QStringLiteral("ORVPaymentRepresentedObject"); }

    const ORVPaymentSummaryRow& payment() const { return m_payment; }
    QVariant valueForKey(const QString& key) const override;

    bool isEqualTo(const ORVPaymentRepresentedObject& other) const { return m_payment.paymentId == other.m_payment.paymentId; }
    size_t hash() const { return qHash(m_payment.paymentId); }

private:
    ORVPaymentSummaryRow m_payment;
};
using ORVPaymentRepresentedObjectRef = std::shared_ptr<ORVPaymentRepresentedObject>;
