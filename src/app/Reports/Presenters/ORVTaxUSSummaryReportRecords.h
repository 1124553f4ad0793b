#pragma once
// The records of the US tax summary: an investment account's income, one security's realised
// sales split into short- and long-term lists, the lot whose sales are being reported, and one
// sale. Plain value holders filled on the calculation thread and handed to the main thread after
// their run finished; the layout reads them by key (amounts also as "…Text", formatted in the
// report currency; dates as "…Text" in the short date style; a security as "nameAndSymbol").
#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/KeyValueCoding.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class ORVFNumberFormatter;

using ORVTaxUSAmount = std::optional<orv::Decimal>;

// One investment account's income in the period.
class ORVTaxUSAccountIncomeSummary : public orv::KeyValueCoding {
public:
    using Ref = std::shared_ptr<ORVTaxUSAccountIncomeSummary>;
    QString className() const override { return QStringLiteral("ORVTaxUSAccountIncomeSummary"); }
    QVariant valueForKey(const QString& key) const override;
    QVariant valueForUndefinedKey(const QString&) const override { return {}; }
    bool isEquivalentForLayoutTo(const ORVTaxUSAccountIncomeSummary* other) const { return other && other->accountID == accountID; }

    QString name;
    QString bankName;
    QString accountID;
    // None while no income was reported.
    ORVTaxUSAmount incomeTotal;
    std::shared_ptr<ORVFNumberFormatter> amountFormatter;
};

// One sale.
class ORVTaxUSCapitalGainsSummaryItem : public orv::KeyValueCoding {
public:
    using Ref = std::shared_ptr<ORVTaxUSCapitalGainsSummaryItem>;
    QString className() const override { return QStringLiteral("ORVTaxUSCapitalGainsSummaryItem"); }
    QVariant valueForKey(const QString& key) const override;
    QVariant valueForUndefinedKey(const QString&) const override { return {}; }
    bool isEquivalentForLayoutTo(const ORVTaxUSCapitalGainsSummaryItem* other) const { return other && other->lineItemID == lineItemID; }
    bool isShortGain() const { return shortGain; }

    // A description; the report sets none.
    QString activityDescription;
    ORVTaxUSAmount costBasis;
    ORVTaxUSAmount proceeds;
    std::optional<orv::Date> purchaseDate;
    std::optional<orv::Date> saleDate;
    // Positive.
    ORVTaxUSAmount shares;
    // Proceeds minus cost basis.
    ORVTaxUSAmount netGain;
    bool shortGain = false;
    QString lineItemID;
    std::shared_ptr<ORVFNumberFormatter> amountFormatter;
    std::shared_ptr<ORVFNumberFormatter> sharesFormatter;
};

// One security's sales over all accounts of a side.
class ORVTaxUSCapitalGainsSecurityContainer : public orv::KeyValueCoding {
public:
    using Ref = std::shared_ptr<ORVTaxUSCapitalGainsSecurityContainer>;
    using ItemRef = ORVTaxUSCapitalGainsSummaryItem::Ref;
    QString className() const override { return QStringLiteral("ORVTaxUSCapitalGainsSecurityContainer"); }
    QVariant valueForKey(const QString& key) const override;
    QVariant valueForUndefinedKey(const QString&) const override { return {}; }
    bool isEquivalentForLayoutTo(const ORVTaxUSCapitalGainsSecurityContainer* other) const
    {
        return other && other->securityID == securityID;
    }

    QString name;
    QString symbol;
    QString securityID;
    // The sales collected during a run, in the order reported.
    QList<ItemRef> inProgressCapitalGainsSummaryItems;
    QList<ItemRef> shortCapitalGainSummaryItems;
    QList<ItemRef> longCapitalGainSummaryItems;
    orv::Decimal totalShortGain;
    orv::Decimal totalLongGain;
    std::shared_ptr<ORVFNumberFormatter> amountFormatter;
};

// The lot whose sales are being reported.
struct ORVTaxUSOpenLotSummaryItem {
    std::optional<orv::Date> purchaseDate;
};

// The short date of a date for the tables and the export; null for none.
QString orvTaxUSShortDateText(const std::optional<orv::Date>& date);
