#pragma once
// The rows of the investment summary: one security summary per security and account (and one
// summed over the accounts per security), the group rows that list them (an account, a security
// type or a risk type, and the cash row of the charts), the performance pairs the calculation
// reports, and one value-chart bar per bar period. The run fills them on the calculation thread and
// hands them to the main thread once; the layout reads them by key.
//
// Every stored value has a setter that notifies observers of its key; derived values name the
// stored keys they follow. "<key>Text" is <key> formatted: "roi" and "irr" in percent with one
// fraction digit, share counts with up to four fraction digits, other amounts with the currency
// formatter the page gives; empty without a value.
//
// Row identity for the layout: security summaries by security id, groups by identifier, bars by
// their two dates.
#include "Layout/Primitives/ORVCLayoutRepresentedObjectEquivalence.h"
#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/KeyValueCoding.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ORVFNumberFormatter;
class ORVInvestmentSummaryReportROIContainer;

using ORVInvestmentSummaryAmount = std::optional<orv::Decimal>;

// What the rows share: the texts of their amounts and the notifying setters.
class ORVInvestmentSummaryReportRow : public orv::KeyValueCoding, public ORVCLayoutRepresentedObjectEquivalence {
public:
    using Amount = ORVInvestmentSummaryAmount;
    QVariant valueForUndefinedKey(const QString&) const override { return {}; }
    QStringList keyPathsForValuesAffectingValueForKey(const QString& key) const override;

    // The report currency's formatter for the amount texts; set by the page on the main thread.
    std::shared_ptr<ORVFNumberFormatter> currencyFormatter;

    static QVariant amountValue(const Amount& amount);

    // The amounts of the row that have no figure for want of an exchange rate ("closeValue", ...):
    // their texts read "Unavailable", never a sum that leaves an amount out. Set while the run
    // finishes, before the row is published.
    const QSet<QString>& unavailableKeys() const { return m_unavailableKeys; }
    // Marks the amount, and the change it enters, unavailable.
    void markUnavailable(const QString& key);
    bool isUnavailable(const QString& key) const { return m_unavailableKeys.contains(key); }

protected:
    // The "<key>Text" keys; other keys go to the undefined-key answer.
    QVariant formattedValueForKey(const QString& key) const;
    template <typename T>
    void storeValue(T& member, T value, const QString& key)
    {
        willChangeValueForKey(key);
        member = std::move(value);
        didChangeValueForKey(key);
    }

private:
    QSet<QString> m_unavailableKeys;
};

// One return on investment and internal rate of return as the calculation reports them (the
// security id only for the figures of one security across accounts).
class ORVInvestmentSummaryReportPerformanceMetrics : public ORVInvestmentSummaryReportRow {
public:
    using Ref = std::shared_ptr<ORVInvestmentSummaryReportPerformanceMetrics>;
    ORVInvestmentSummaryReportPerformanceMetrics(Amount roi, Amount irr, QString securityID = {});

    QString className() const override { return QStringLiteral("ORVInvestmentSummaryReportPerformanceMetrics"); }
    QVariant valueForKey(const QString& key) const override;
    bool isEquivalentForLayoutToRepresentedObject(const QVariant& other) const override;

    const QString& securityID() const { return m_securityID; }
    const Amount& roi() const { return m_roi; }
    const Amount& irr() const { return m_irr; }

private:
    Amount m_roi;
    Amount m_irr;
    QString m_securityID;
};

// One security row: under an account group the holding in that account, under a type or risk
// group the security summed over every account.
class ORVInvestmentSummaryReportSecuritySummary : public ORVInvestmentSummaryReportRow {
public:
    using Ref = std::shared_ptr<ORVInvestmentSummaryReportSecuritySummary>;
    ORVInvestmentSummaryReportSecuritySummary(QString name, QString symbol, QString securityID, qint64 securityType, qint64 riskType);

    QString className() const override { return QStringLiteral("ORVInvestmentSummaryReportSecuritySummary"); }
    QVariant valueForKey(const QString& key) const override;
    QStringList keyPathsForValuesAffectingValueForKey(const QString& key) const override;
    bool isEquivalentForLayoutToRepresentedObject(const QVariant& other) const override;

    const QString& name() const { return m_name; }
    const QString& symbol() const { return m_symbol; }
    const QString& securityID() const { return m_securityID; }
    qint64 securityType() const { return m_securityType; }
    qint64 securityRiskType() const { return m_securityRiskType; }
    const Amount& openShares() const { return m_openShares; }
    void setOpenShares(Amount value) { storeValue(m_openShares, std::move(value), QStringLiteral("openShares")); }
    const Amount& openValue() const { return m_openValue; }
    void setOpenValue(Amount value) { storeValue(m_openValue, std::move(value), QStringLiteral("openValue")); }
    const Amount& inShares() const { return m_inShares; }
    void setInShares(Amount value) { storeValue(m_inShares, std::move(value), QStringLiteral("inShares")); }
    const Amount& inAmount() const { return m_inAmount; }
    void setInAmount(Amount value) { storeValue(m_inAmount, std::move(value), QStringLiteral("inAmount")); }
    const Amount& outShares() const { return m_outShares; }
    void setOutShares(Amount value) { storeValue(m_outShares, std::move(value), QStringLiteral("outShares")); }
    const Amount& outAmount() const { return m_outAmount; }
    void setOutAmount(Amount value) { storeValue(m_outAmount, std::move(value), QStringLiteral("outAmount")); }
    const Amount& income() const { return m_income; }
    void setIncome(Amount value) { storeValue(m_income, std::move(value), QStringLiteral("income")); }
    const Amount& closeShares() const { return m_closeShares; }
    void setCloseShares(Amount value) { storeValue(m_closeShares, std::move(value), QStringLiteral("closeShares")); }
    const Amount& closeValue() const { return m_closeValue; }
    void setCloseValue(Amount value) { storeValue(m_closeValue, std::move(value), QStringLiteral("closeValue")); }
    const Amount& irr() const { return m_irr; }
    void setIrr(Amount value) { storeValue(m_irr, std::move(value), QStringLiteral("irr")); }
    const Amount& roi() const { return m_roi; }
    void setRoi(Amount value) { storeValue(m_roi, std::move(value), QStringLiteral("roi")); }
    std::shared_ptr<ORVInvestmentSummaryReportROIContainer> roiContainer() const { return m_roiContainer.lock(); }
    void setRoiContainer(const std::shared_ptr<ORVInvestmentSummaryReportROIContainer>& container) { m_roiContainer = container; }

    // (close + out) − (open + in), an absent part left out (its text reads "Unavailable" when a
    // part is unavailable).
    orv::Decimal changeValue() const;
    // Some share count or amount of the period is present and not zero.
    bool hasActivity() const;
    // "CTS." for stock options, "BNDS" for bonds, "SHS." for the rest.
    QString unitsDescription() const;

private:
    QString m_name;
    QString m_symbol;
    QString m_securityID;
    qint64 m_securityType = 0;
    qint64 m_securityRiskType = 0;
    Amount m_openShares = orv::Decimal();
    Amount m_openValue = orv::Decimal();
    Amount m_inShares;
    Amount m_inAmount;
    Amount m_outShares;
    Amount m_outAmount;
    Amount m_income;
    Amount m_closeShares = orv::Decimal();
    Amount m_closeValue = orv::Decimal();
    Amount m_irr;
    Amount m_roi;
    std::weak_ptr<ORVInvestmentSummaryReportROIContainer> m_roiContainer;
};

// One group row: an account (containerType 0), a security type (1) or a risk type (2), with its
// security rows; the cash row of the charts has no identifier and no rows.
class ORVInvestmentSummaryReportROIContainer : public ORVInvestmentSummaryReportRow {
public:
    using Ref = std::shared_ptr<ORVInvestmentSummaryReportROIContainer>;
    using SummaryList = QList<ORVInvestmentSummaryReportSecuritySummary::Ref>;
    enum ContainerType : qint64 {
        AccountContainer = 0,
        TypeContainer = 1,
        RiskContainer = 2
    };
    ORVInvestmentSummaryReportROIContainer(QString name, QString identifier, qint64 containerType);

    QString className() const override { return QStringLiteral("ORVInvestmentSummaryReportROIContainer"); }
    QVariant valueForKey(const QString& key) const override;
    QStringList keyPathsForValuesAffectingValueForKey(const QString& key) const override;
    bool isEquivalentForLayoutToRepresentedObject(const QVariant& other) const override;

    const QString& name() const { return m_name; }
    const QString& identifier() const { return m_identifier; }
    qint64 containerType() const { return m_containerType; }
    const SummaryList& securitySummaries() const { return m_securitySummaries; }
    void setSecuritySummaries(SummaryList summaries)
    {
        storeValue(m_securitySummaries, std::move(summaries), QStringLiteral("securitySummaries"));
    }
    bool hasChildren() const { return !m_securitySummaries.isEmpty(); }
    bool showChildren() const { return m_showChildren; }
    void setShowChildren(bool show) { storeValue(m_showChildren, show, QStringLiteral("showChildren")); }
    const Amount& openValue() const { return m_openValue; }
    void setOpenValue(Amount value) { storeValue(m_openValue, std::move(value), QStringLiteral("openValue")); }
    const Amount& inAmount() const { return m_inAmount; }
    void setInAmount(Amount value) { storeValue(m_inAmount, std::move(value), QStringLiteral("inAmount")); }
    const Amount& outAmount() const { return m_outAmount; }
    void setOutAmount(Amount value) { storeValue(m_outAmount, std::move(value), QStringLiteral("outAmount")); }
    const Amount& closeValue() const { return m_closeValue; }
    void setCloseValue(Amount value) { storeValue(m_closeValue, std::move(value), QStringLiteral("closeValue")); }
    const Amount& changeValue() const { return m_changeValue; }
    void setChangeValue(Amount value) { storeValue(m_changeValue, std::move(value), QStringLiteral("changeValue")); }
    const Amount& irr() const { return m_irr; }
    void setIrr(Amount value) { storeValue(m_irr, std::move(value), QStringLiteral("irr")); }
    const Amount& roi() const { return m_roi; }
    void setRoi(Amount value) { storeValue(m_roi, std::move(value), QStringLiteral("roi")); }
    const Amount& income() const { return m_income; }

    // An account group's rows while the run collects: by security id, in the order first met.
    ORVInvestmentSummaryReportSecuritySummary::Ref inProgressSummary(const QString& securityID) const
    {
        return m_inProgressSecuritySummaries.value(securityID);
    }
    void setInProgressSummary(const ORVInvestmentSummaryReportSecuritySummary::Ref& summary);
    SummaryList inProgressSecuritySummaries() const;

private:
    QString m_name;
    QString m_identifier;
    qint64 m_containerType = AccountContainer;
    SummaryList m_securitySummaries;
    QHash<QString, ORVInvestmentSummaryReportSecuritySummary::Ref> m_inProgressSecuritySummaries;
    QStringList m_inProgressOrder;
    bool m_showChildren = false;
    Amount m_openValue;
    Amount m_inAmount;
    Amount m_outAmount;
    Amount m_closeValue;
    Amount m_changeValue;
    Amount m_irr;
    Amount m_roi;
    Amount m_income;
};

// One bar of the value chart: the bar period and its four totals.
class ORVInvestmentSummaryAccountValueReportTimelineItem : public ORVInvestmentSummaryReportRow {
public:
    using Ref = std::shared_ptr<ORVInvestmentSummaryAccountValueReportTimelineItem>;
    ORVInvestmentSummaryAccountValueReportTimelineItem(orv::Date startDate, orv::Date endDate, Amount cashAsset, Amount cashLiability,
                                                       Amount securityAsset, Amount securityLiability);

    QString className() const override { return QStringLiteral("ORVInvestmentSummaryAccountValueReportTimelineItem"); }
    QVariant valueForKey(const QString& key) const override;
    bool isEquivalentForLayoutToRepresentedObject(const QVariant& other) const override;

    const orv::Date& startDate() const { return m_startDate; }
    const orv::Date& endDate() const { return m_endDate; }
    const Amount& cashAsset() const { return m_cashAsset; }
    const Amount& cashLiability() const { return m_cashLiability; }
    const Amount& securityAsset() const { return m_securityAsset; }
    const Amount& securityLiability() const { return m_securityLiability; }

private:
    orv::Date m_startDate;
    orv::Date m_endDate;
    Amount m_cashAsset;
    Amount m_cashLiability;
    Amount m_securityAsset;
    Amount m_securityLiability;
};

namespace ORVInvestmentSummaryReportSort {

// One sort key and its direction; the first of a list is the primary key.
struct Descriptor {
    QString key;
    bool ascending = true;
    friend bool operator==(const Descriptor&, const Descriptor&) = default;
};
using Descriptors = QList<Descriptor>;

// Whether row a goes before row b: "name" by the user's locale ignoring case, amounts numerically,
// an absent value before a present one when ascending; later descriptors break ties.
bool rowBefore(const orv::KeyValueCoding& a, const orv::KeyValueCoding& b, const Descriptors& descriptors);
// A stable sort, so rows of equal keys keep their order.
template <typename Ref>
QList<Ref> sorted(QList<Ref> rows, const Descriptors& descriptors);

} // namespace ORVInvestmentSummaryReportSort

#include <algorithm>

template <typename Ref>
QList<Ref> ORVInvestmentSummaryReportSort::sorted(QList<Ref> rows, const Descriptors& descriptors)
{
    std::stable_sort(rows.begin(), rows.end(), [&](const Ref& a, const Ref& b) { return rowBefore(*a, *b, descriptors); });
    return rows;
}
