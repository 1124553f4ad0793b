#pragma once
// The rows of the security details report: one container per security, one summary per account
// that holds or held it, and inside each account its activity rows, its lot rows and each lot's
// sale rows. The report's run fills them on the calculation thread and hands them to the main
// thread once, when it publishes; the layout then reads them by key.
//
// Every stored value has a setter that notifies observers of its key; each derived value names
// the stored keys it follows (keyPathsForValuesAffectingValueForKey), so that a bound cell of a
// derived value updates when one of its parts changes. Sums, differences and quotients take a
// missing part as a missing result.
//
// Row identity for the layout (a rebuilt table keeps the views of the rows still shown):
// containers by security id, account summaries by account id, lot and sale rows by line item id,
// activity rows by line item id or both being end-market-value rows. A missing id matches nothing.
#include "Layout/Primitives/ORVCLayoutRepresentedObjectEquivalence.h"
#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/KeyValueCoding.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

using ORVInvestmentSecurityDetailAmount = std::optional<orv::Decimal>;

class ORVFNumberFormatter;

// What the rows share: typed setters that notify, optional values for key-value access, and the
// texts the layout shows: "<key>Text" is the value of <key> formatted (dates as short dates,
// shares, prices, percentages and market figures with the report's formatters, other amounts
// with the currency formatter); empty without a value.
class ORVInvestmentSecurityDetailRow : public orv::KeyValueCoding, public ORVCLayoutRepresentedObjectEquivalence {
public:
    QVariant valueForUndefinedKey(const QString&) const override { return {}; }
    // "<key>Text" follows <key> (and so what <key> follows).
    QStringList keyPathsForValuesAffectingValueForKey(const QString& key) const override;

    // The run currency's formatter for the amount texts; set by the page on the main thread.
    std::shared_ptr<ORVFNumberFormatter> currencyFormatter;

    // Amounts without a figure for want of an exchange rate: their texts read "Unavailable",
    // never a total that leaves an amount out. Marked by the run before it publishes the row.
    void markUnavailable(const QString& key) { m_unavailableKeys.insert(key); }
    bool isUnavailable(const QString& key) const { return m_unavailableKeys.contains(key); }
    const QSet<QString>& unavailableKeys() const { return m_unavailableKeys; }

protected:
    // The "<key>Text" keys; other keys go to the undefined-key answer.
    QVariant formattedValueForKey(const QString& key) const;
    template <typename T>
    void changeValue(T& member, T value, const QString& key)
    {
        willChangeValueForKey(key);
        member = std::move(value);
        didChangeValueForKey(key);
    }
    static QVariant amountValue(const ORVInvestmentSecurityDetailAmount& amount);
    static QVariant dateValue(const std::optional<orv::Date>& date);

private:
    QSet<QString> m_unavailableKeys;
};

// One sale of a lot, or the shares the lot has left at the period end.
class ORVInvestmentSecurityDetailLotActivityDetailSummary : public ORVInvestmentSecurityDetailRow {
public:
    using Ref = std::shared_ptr<ORVInvestmentSecurityDetailLotActivityDetailSummary>;
    using Amount = ORVInvestmentSecurityDetailAmount;

    QString className() const override { return QStringLiteral("ORVInvestmentSecurityDetailLotActivityDetailSummary"); }
    QVariant valueForKey(const QString& key) const override;
    QStringList keyPathsForValuesAffectingValueForKey(const QString& key) const override;
    bool isEquivalentForLayoutToRepresentedObject(const QVariant& other) const override;

    const std::optional<orv::Date>& date() const { return m_date; }
    void setDate(std::optional<orv::Date> date) { changeValue(m_date, std::move(date), QStringLiteral("date")); }
    const QString& activityDescription() const { return m_activityDescription; }
    void setActivityDescription(QString text)
    {
        changeValue(m_activityDescription, std::move(text), QStringLiteral("activityDescription"));
    }
    const Amount& adjustedShares() const { return m_adjustedShares; }
    void setAdjustedShares(Amount shares) { changeValue(m_adjustedShares, std::move(shares), QStringLiteral("adjustedShares")); }
    const Amount& realizedLongGain() const { return m_realizedLongGain; }
    void setRealizedLongGain(Amount gain) { changeValue(m_realizedLongGain, std::move(gain), QStringLiteral("realizedLongGain")); }
    const Amount& realizedShortGain() const { return m_realizedShortGain; }
    void setRealizedShortGain(Amount gain) { changeValue(m_realizedShortGain, std::move(gain), QStringLiteral("realizedShortGain")); }
    const Amount& costBasis() const { return m_costBasis; }
    void setCostBasis(Amount cost) { changeValue(m_costBasis, std::move(cost), QStringLiteral("costBasis")); }
    const Amount& unrealizedShortGain() const { return m_unrealizedShortGain; }
    void setUnrealizedShortGain(Amount gain) { changeValue(m_unrealizedShortGain, std::move(gain), QStringLiteral("unrealizedShortGain")); }
    const Amount& unrealizedLongGain() const { return m_unrealizedLongGain; }
    void setUnrealizedLongGain(Amount gain) { changeValue(m_unrealizedLongGain, std::move(gain), QStringLiteral("unrealizedLongGain")); }
    bool closesPosition() const { return m_closesPosition; }
    void setClosesPosition(bool closes) { changeValue(m_closesPosition, closes, QStringLiteral("closesPosition")); }
    const QString& lineItemID() const { return m_lineItemID; }
    void setLineItemID(QString lineItemID) { changeValue(m_lineItemID, std::move(lineItemID), QStringLiteral("lineItemID")); }

    // Long plus short.
    Amount realizedGain() const;
    Amount unrealizedGain() const;

private:
    std::optional<orv::Date> m_date;
    QString m_activityDescription;
    Amount m_adjustedShares;
    Amount m_realizedLongGain;
    Amount m_realizedShortGain;
    Amount m_costBasis;
    Amount m_unrealizedShortGain;
    Amount m_unrealizedLongGain;
    bool m_closesPosition = false;
    QString m_lineItemID;
};

// One lot of the holding, with its sale rows.
class ORVInvestmentSecurityDetailLotSummary : public ORVInvestmentSecurityDetailRow {
public:
    using Ref = std::shared_ptr<ORVInvestmentSecurityDetailLotSummary>;
    using SaleRef = ORVInvestmentSecurityDetailLotActivityDetailSummary::Ref;
    using Amount = ORVInvestmentSecurityDetailAmount;

    QString className() const override { return QStringLiteral("ORVInvestmentSecurityDetailLotSummary"); }
    QVariant valueForKey(const QString& key) const override;
    bool isEquivalentForLayoutToRepresentedObject(const QVariant& other) const override;

    const std::optional<orv::Date>& date() const { return m_date; }
    void setDate(std::optional<orv::Date> date) { changeValue(m_date, std::move(date), QStringLiteral("date")); }
    const QString& activityDescription() const { return m_activityDescription; }
    void setActivityDescription(QString text)
    {
        changeValue(m_activityDescription, std::move(text), QStringLiteral("activityDescription"));
    }
    const Amount& adjustedShares() const { return m_adjustedShares; }
    void setAdjustedShares(Amount shares) { changeValue(m_adjustedShares, std::move(shares), QStringLiteral("adjustedShares")); }
    const Amount& costBasis() const { return m_costBasis; }
    void setCostBasis(Amount cost) { changeValue(m_costBasis, std::move(cost), QStringLiteral("costBasis")); }
    const Amount& unrealizedGain() const { return m_unrealizedGain; }
    void setUnrealizedGain(Amount gain) { changeValue(m_unrealizedGain, std::move(gain), QStringLiteral("unrealizedGain")); }
    const QString& lineItemID() const { return m_lineItemID; }
    void setLineItemID(QString lineItemID) { changeValue(m_lineItemID, std::move(lineItemID), QStringLiteral("lineItemID")); }
    const QList<SaleRef>& lotSaleSummaries() const { return m_lotSaleSummaries; }
    void setLotSaleSummaries(QList<SaleRef> sales)
    {
        changeValue(m_lotSaleSummaries, std::move(sales), QStringLiteral("lotSaleSummaries"));
    }

    // The sale rows collected while the run goes on.
    QList<SaleRef> inProgressLotSaleSummaries;

private:
    std::optional<orv::Date> m_date;
    QString m_activityDescription;
    Amount m_adjustedShares;
    Amount m_costBasis;
    Amount m_unrealizedGain;
    QString m_lineItemID;
    QList<SaleRef> m_lotSaleSummaries;
};

// One activity of the holding: a purchase, sale, split, return of capital, income, or the
// beginning or end market value.
class ORVInvestmentSecurityDetailActivitySummary : public ORVInvestmentSecurityDetailRow {
public:
    using Ref = std::shared_ptr<ORVInvestmentSecurityDetailActivitySummary>;
    using Amount = ORVInvestmentSecurityDetailAmount;

    QString className() const override { return QStringLiteral("ORVInvestmentSecurityDetailActivitySummary"); }
    QVariant valueForKey(const QString& key) const override;
    QStringList keyPathsForValuesAffectingValueForKey(const QString& key) const override;
    bool isEquivalentForLayoutToRepresentedObject(const QVariant& other) const override;

    const std::optional<orv::Date>& date() const { return m_date; }
    void setDate(std::optional<orv::Date> date) { changeValue(m_date, std::move(date), QStringLiteral("date")); }
    const QString& activityDescription() const { return m_activityDescription; }
    void setActivityDescription(QString text)
    {
        changeValue(m_activityDescription, std::move(text), QStringLiteral("activityDescription"));
    }
    const Amount& shares() const { return m_shares; }
    void setShares(Amount shares) { changeValue(m_shares, std::move(shares), QStringLiteral("shares")); }
    const Amount& runningShares() const { return m_runningShares; }
    void setRunningShares(Amount shares) { changeValue(m_runningShares, std::move(shares), QStringLiteral("runningShares")); }
    // Money put in, as a positive amount.
    const Amount& invested() const { return m_invested; }
    void setInvested(Amount invested) { changeValue(m_invested, std::move(invested), QStringLiteral("invested")); }
    const Amount& marketValue() const { return m_marketValue; }
    void setMarketValue(Amount value) { changeValue(m_marketValue, std::move(value), QStringLiteral("marketValue")); }
    const Amount& returned() const { return m_returned; }
    void setReturned(Amount returned) { changeValue(m_returned, std::move(returned), QStringLiteral("returned")); }
    const QString& lineItemID() const { return m_lineItemID; }
    void setLineItemID(QString lineItemID) { changeValue(m_lineItemID, std::move(lineItemID), QStringLiteral("lineItemID")); }
    bool endMarketValue() const { return m_endMarketValue; }
    void setEndMarketValue(bool end) { changeValue(m_endMarketValue, end, QStringLiteral("endMarketValue")); }
    bool beginMarketValue() const { return m_beginMarketValue; }
    void setBeginMarketValue(bool begin) { changeValue(m_beginMarketValue, begin, QStringLiteral("beginMarketValue")); }

    // The market value for the beginning row (a holding carried in counts at its value then),
    // else the money put in.
    Amount displayInvested() const;

private:
    std::optional<orv::Date> m_date;
    QString m_activityDescription;
    Amount m_shares;
    Amount m_runningShares;
    Amount m_invested;
    Amount m_marketValue;
    Amount m_returned;
    QString m_lineItemID;
    bool m_endMarketValue = false;
    bool m_beginMarketValue = false;
};

// One account that holds or held the security.
class ORVInvestmentSecurityDetailAccountSummary : public ORVInvestmentSecurityDetailRow {
public:
    using Ref = std::shared_ptr<ORVInvestmentSecurityDetailAccountSummary>;
    using ActivityRef = ORVInvestmentSecurityDetailActivitySummary::Ref;
    using LotRef = ORVInvestmentSecurityDetailLotSummary::Ref;
    using Amount = ORVInvestmentSecurityDetailAmount;

    QString className() const override { return QStringLiteral("ORVInvestmentSecurityDetailAccountSummary"); }
    QVariant valueForKey(const QString& key) const override;
    QStringList keyPathsForValuesAffectingValueForKey(const QString& key) const override;
    bool isEquivalentForLayoutToRepresentedObject(const QVariant& other) const override;

    const QString& name() const { return m_name; }
    void setName(QString name) { changeValue(m_name, std::move(name), QStringLiteral("name")); }
    const QString& organizationName() const { return m_organizationName; }
    void setOrganizationName(QString name) { changeValue(m_organizationName, std::move(name), QStringLiteral("organizationName")); }
    const QString& accountID() const { return m_accountID; }
    void setAccountID(QString accountID) { changeValue(m_accountID, std::move(accountID), QStringLiteral("accountID")); }
    const QString& securitySymbol() const { return m_securitySymbol; }
    void setSecuritySymbol(QString symbol) { changeValue(m_securitySymbol, std::move(symbol), QStringLiteral("securitySymbol")); }
    // At the period end, as a positive amount.
    const Amount& costBasis() const { return m_costBasis; }
    void setCostBasis(Amount cost) { changeValue(m_costBasis, std::move(cost), QStringLiteral("costBasis")); }
    const Amount& shares() const { return m_shares; }
    void setShares(Amount shares) { changeValue(m_shares, std::move(shares), QStringLiteral("shares")); }
    const Amount& invested() const { return m_invested; }
    void setInvested(Amount invested) { changeValue(m_invested, std::move(invested), QStringLiteral("invested")); }
    const Amount& investedExposure() const { return m_investedExposure; }
    void setInvestedExposure(Amount exposure) { changeValue(m_investedExposure, std::move(exposure), QStringLiteral("investedExposure")); }
    const Amount& returned() const { return m_returned; }
    void setReturned(Amount returned) { changeValue(m_returned, std::move(returned), QStringLiteral("returned")); }
    const Amount& netReturned() const { return m_netReturned; }
    void setNetReturned(Amount net) { changeValue(m_netReturned, std::move(net), QStringLiteral("netReturned")); }
    const Amount& realizedReturns() const { return m_realizedReturns; }
    void setRealizedReturns(Amount returns) { changeValue(m_realizedReturns, std::move(returns), QStringLiteral("realizedReturns")); }
    const Amount& unrealizedLongGain() const { return m_unrealizedLongGain; }
    void setUnrealizedLongGain(Amount gain) { changeValue(m_unrealizedLongGain, std::move(gain), QStringLiteral("unrealizedLongGain")); }
    const Amount& unrealizedShortGain() const { return m_unrealizedShortGain; }
    void setUnrealizedShortGain(Amount gain) { changeValue(m_unrealizedShortGain, std::move(gain), QStringLiteral("unrealizedShortGain")); }
    const Amount& realizedLongGain() const { return m_realizedLongGain; }
    void setRealizedLongGain(Amount gain) { changeValue(m_realizedLongGain, std::move(gain), QStringLiteral("realizedLongGain")); }
    const Amount& realizedShortGain() const { return m_realizedShortGain; }
    void setRealizedShortGain(Amount gain) { changeValue(m_realizedShortGain, std::move(gain), QStringLiteral("realizedShortGain")); }
    const Amount& roi() const { return m_roi; }
    void setRoi(Amount roi) { changeValue(m_roi, std::move(roi), QStringLiteral("roi")); }
    const Amount& irr() const { return m_irr; }
    void setIrr(Amount irr) { changeValue(m_irr, std::move(irr), QStringLiteral("irr")); }
    const QList<ActivityRef>& activitySummaries() const { return m_activitySummaries; }
    void setActivitySummaries(QList<ActivityRef> rows)
    {
        changeValue(m_activitySummaries, std::move(rows), QStringLiteral("activitySummaries"));
    }
    const QList<LotRef>& lotSummaries() const { return m_lotSummaries; }
    void setLotSummaries(QList<LotRef> rows) { changeValue(m_lotSummaries, std::move(rows), QStringLiteral("lotSummaries")); }

    // The cost basis per share held; none without shares.
    Amount costPerShare() const;
    Amount totalRealizedGain() const;
    Amount totalUnrealizedGain() const;
    // The money that came back from sales and income less the money put in.
    Amount realizedProfit() const;
    bool hasRealizedProfit() const;
    // The realized profit's magnitude.
    Amount displayRealizedProfit() const;
    // "Gain" while the net return is zero or more, else (also without one) "Loss".
    QString netReturnedTitle() const;

    // The rows collected while the run goes on.
    QList<ActivityRef> inProgressActivitySummaries;
    QList<LotRef> inProgressLotSummaries;

private:
    QString m_name;
    QString m_organizationName;
    QString m_accountID;
    QString m_securitySymbol;
    Amount m_costBasis;
    Amount m_shares;
    Amount m_invested;
    Amount m_investedExposure;
    Amount m_returned;
    Amount m_netReturned;
    Amount m_realizedReturns;
    Amount m_unrealizedLongGain;
    Amount m_unrealizedShortGain;
    Amount m_realizedLongGain;
    Amount m_realizedShortGain;
    Amount m_roi;
    Amount m_irr;
    QList<ActivityRef> m_activitySummaries;
    QList<LotRef> m_lotSummaries;
};

// One security of the report: its quote and the accounts that hold or held it.
class ORVInvestmentSecurityContainer : public ORVInvestmentSecurityDetailRow {
public:
    using Ref = std::shared_ptr<ORVInvestmentSecurityContainer>;
    using AccountRef = ORVInvestmentSecurityDetailAccountSummary::Ref;
    using Amount = ORVInvestmentSecurityDetailAmount;

    QString className() const override { return QStringLiteral("ORVInvestmentSecurityContainer"); }
    QVariant valueForKey(const QString& key) const override;
    QStringList keyPathsForValuesAffectingValueForKey(const QString& key) const override;
    bool isEquivalentForLayoutToRepresentedObject(const QVariant& other) const override;

    const QString& symbol() const { return m_symbol; }
    void setSymbol(QString symbol) { changeValue(m_symbol, std::move(symbol), QStringLiteral("symbol")); }
    const QString& name() const { return m_name; }
    void setName(QString name) { changeValue(m_name, std::move(name), QStringLiteral("name")); }
    const QString& securityID() const { return m_securityID; }
    void setSecurityID(QString securityID) { changeValue(m_securityID, std::move(securityID), QStringLiteral("securityID")); }
    const std::optional<orv::Date>& priceDate() const { return m_priceDate; }
    void setPriceDate(std::optional<orv::Date> date) { changeValue(m_priceDate, std::move(date), QStringLiteral("priceDate")); }
    const Amount& price() const { return m_price; }
    void setPrice(Amount price) { changeValue(m_price, std::move(price), QStringLiteral("price")); }
    const Amount& priceChange() const { return m_priceChange; }
    void setPriceChange(Amount change) { changeValue(m_priceChange, std::move(change), QStringLiteral("priceChange")); }
    // Quote data; the quote service answers only the volume.
    const Amount& dividendYield() const { return m_dividendYield; }
    void setDividendYield(Amount value) { changeValue(m_dividendYield, std::move(value), QStringLiteral("dividendYield")); }
    const Amount& fiftyTwoWeekHigh() const { return m_fiftyTwoWeekHigh; }
    void setFiftyTwoWeekHigh(Amount value) { changeValue(m_fiftyTwoWeekHigh, std::move(value), QStringLiteral("fiftyTwoWeekHigh")); }
    const Amount& fiftyTwoWeekLow() const { return m_fiftyTwoWeekLow; }
    void setFiftyTwoWeekLow(Amount value) { changeValue(m_fiftyTwoWeekLow, std::move(value), QStringLiteral("fiftyTwoWeekLow")); }
    const Amount& volume() const { return m_volume; }
    void setVolume(Amount value) { changeValue(m_volume, std::move(value), QStringLiteral("volume")); }
    const Amount& marketCap() const { return m_marketCap; }
    void setMarketCap(Amount value) { changeValue(m_marketCap, std::move(value), QStringLiteral("marketCap")); }
    const Amount& priceToEarnings() const { return m_priceToEarnings; }
    void setPriceToEarnings(Amount value) { changeValue(m_priceToEarnings, std::move(value), QStringLiteral("priceToEarnings")); }
    const QList<AccountRef>& accountSummaries() const { return m_accountSummaries; }
    void setAccountSummaries(QList<AccountRef> rows)
    {
        changeValue(m_accountSummaries, std::move(rows), QStringLiteral("accountSummaries"));
    }

    // The change over the price; none without both or for a zero price.
    Amount fractionalPriceChange() const;
    bool hasNonZeroPriceChange() const;

    // The account summaries collected while the run goes on, by account id.
    QHash<QString, AccountRef> inProgressAccountSummaries;

private:
    QString m_symbol;
    QString m_name;
    QString m_securityID;
    std::optional<orv::Date> m_priceDate;
    Amount m_price;
    Amount m_priceChange;
    Amount m_dividendYield;
    Amount m_fiftyTwoWeekHigh;
    Amount m_fiftyTwoWeekLow;
    Amount m_volume;
    Amount m_marketCap;
    Amount m_priceToEarnings;
    QList<AccountRef> m_accountSummaries;
};
