#pragma once
// What the value histories of the asset and real-estate pages (ORVPrimaryAccountAssetOperation,
// ORVPrimaryAccountRealEstateOperation) find and tell their consumers on the calculation thread:
// the months of the chart, the loans secured by a property and the current values.
#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

class ORVPrimaryAccountAssetOperation;
class ORVPrimaryAccountRealEstateOperation;

// One month of the chart: the account's value at the month's end and the secured debt then, in
// the account's currency (none when a loan had no exchange rate).
struct ORVPrimaryAccountAssetBarItem {
    orv::Date startDate;
    orv::Date endDate;
    orv::Decimal assetValue;
    std::optional<orv::Decimal> liabilityValue;
    bool operator==(const ORVPrimaryAccountAssetBarItem&) const = default;
};
using ORVPrimaryAccountRealEstateBarItem = ORVPrimaryAccountAssetBarItem;

// A loan secured by a property: its name and unique id, and its balance in the property's
// currency (none without an exchange rate).
struct ORVPrimaryAccountRealEstateLiability {
    QString name;
    QString id;
    std::optional<orv::Decimal> balance;
    bool operator==(const ORVPrimaryAccountRealEstateLiability&) const = default;
    // {"name", "id", "balance"} ("balance" left out when there is none).
    QVariantMap dictionary() const;
};

class ORVPrimaryAccountAssetOperationConsumer {
public:
    virtual ~ORVPrimaryAccountAssetOperationConsumer();
    virtual void realEstateOperationProcessAssetValue(ORVPrimaryAccountAssetOperation* operation, const orv::Decimal& assetValue,
                                                      const std::optional<orv::Decimal>& liabilityValue, const orv::Date& fromDate,
                                                      const orv::Date& toDate) = 0;
    virtual void realEstateOperationProcessFinalAssetValue(ORVPrimaryAccountAssetOperation* operation, const orv::Decimal& assetValue,
                                                           const std::optional<orv::Decimal>& finalLiabilityValue,
                                                           const std::optional<orv::Date>& balanceDate) = 0;
    virtual void realEstateOperationDidFinish(ORVPrimaryAccountAssetOperation* operation, bool finished) = 0;
};

class ORVPrimaryAccountRealEstateOperationConsumer {
public:
    virtual ~ORVPrimaryAccountRealEstateOperationConsumer();
    virtual void realEstateOperationProcessAssetValue(ORVPrimaryAccountRealEstateOperation* operation, const orv::Decimal& assetValue,
                                                      const std::optional<orv::Decimal>& liabilityValue, const orv::Date& fromDate,
                                                      const orv::Date& toDate) = 0;
    virtual void realEstateOperationProcessFinalAssetValue(ORVPrimaryAccountRealEstateOperation* operation, const orv::Decimal& assetValue,
                                                           const QList<ORVPrimaryAccountRealEstateLiability>& liabilities,
                                                           const std::optional<orv::Decimal>& liabilityValue,
                                                           const std::optional<orv::Date>& balanceDate) = 0;
    virtual void realEstateOperationDidFinish(ORVPrimaryAccountRealEstateOperation* operation, bool finished) = 0;
};
