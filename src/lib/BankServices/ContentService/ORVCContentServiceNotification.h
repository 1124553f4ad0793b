#pragma once
// An alert the content service raises on a user's account, as it returns it.

#include "BankServices/ORVBankServicesExport.h"
#include "ServiceAccount/ServiceResponse/ORVCServiceResponseObject.h"
#include "platform/Decimal.h"

#include <optional>

// The comparison an alert applies.
enum ORVCNotificationComparison : qint64 {
    ORVCNotificationComparisonEqual = 0,
    ORVCNotificationComparisonNotEqual = 1,
    ORVCNotificationComparisonLessThan = 2,
    ORVCNotificationComparisonAtMost = 3,
    ORVCNotificationComparisonGreaterThan = 4,
    ORVCNotificationComparisonAtLeast = 5,
};

class ORV_BANK_SERVICES_TESTS_EXPORT ORVCContentServiceNotification : public ORVCServiceResponseObject {
public:
    qint64 identifier() const;
    qint64 contentServiceAccountId() const;
    qint64 contentServiceItemId() const;
    QString property() const;
    QString fault() const;
    // By the texts "=", "!=", "<", "<=", ">", ">="; 0 when missing or unknown.
    ORVCNotificationComparison comparisonOperator() const;
    // Stores the text of values 0 to 5; any other value changes nothing.
    void setComparisonOperator(qint64 comparison);
    QString stringValue() const;
    qint64 unsignedIntegerValue() const;
    std::optional<orv::Decimal> decimalValue() const;

    QString className() const override { return QStringLiteral("ORVCContentServiceNotification"); }

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override;
};
