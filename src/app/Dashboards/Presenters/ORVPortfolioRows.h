#pragma once
// The watch list's rows: a security row (one holding in one account, or one security combined
// over all accounts), an account group (an account's totals with its holdings) and a group of
// combined rows sharing a security type or a risk type. Key-value coded for the layout
// ("representedObject.<key>"), with the derived values and the keys they follow; "<key>Text" keys
// answer the display forms ("" for none).
//
// In these rows a cost basis is positive (the watch list negates the calculation's); gains keep
// their sign; fractions are ratios. The rows are built on the calculation thread inside one run and
// read and changed on the main thread only once published. A security row guards its current
// price and total gain with its own lock.
//
// A price typed into a row's price field (or set through setCurrentPrice) posts
// "ORVPortfolioSecurityPriceDidChange" with the row as sender, on the calling thread, when the
// stored value object is replaced; setCurrentPriceQuietly never posts. Observers of
// "currentPrice" hear both.
#include "Layout/Primitives/ORVCLayoutRepresentedObjectEquivalence.h"
#include "platform/Decimal.h"
#include "platform/KeyValueCoding.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace orv {
class NotificationCenter;
class NumberFormatter;
} // namespace orv

inline const QString ORVPortfolioSecurityPriceDidChangeNotification = QStringLiteral("ORVPortfolioSecurityPriceDidChange");

class ORVPortfolioAccountContainerItem;

// The watch list's number formatters, one instance each for the application, made on first use.
namespace ORVPortfolioFormatters {
// Decimal, at most 4 fraction digits.
std::shared_ptr<orv::NumberFormatter> priceChangeFormatter();
// Decimal, at most 5 fraction digits.
std::shared_ptr<orv::NumberFormatter> sharesFormatter();
// Percent, at most 3 fraction digits.
std::shared_ptr<orv::NumberFormatter> percentFormatter();
// Percent, at most 1 fraction digit.
std::shared_ptr<orv::NumberFormatter> lowPrecissionPercentFormatter();
} // namespace ORVPortfolioFormatters

// The gains of a row or a group: both summed when both are present, the one present, else zero.
orv::Decimal ORVPortfolioTotalGain(const std::optional<orv::Decimal>& shortGain, const std::optional<orv::Decimal>& longGain);

class ORVPortfolioSecuritySummary : public orv::KeyValueCoding, public ORVCLayoutRepresentedObjectEquivalence {
public:
    using Amount = std::optional<orv::Decimal>;
    // A stored price: its identity tells a replaced value from the very one set again.
    using PriceObject = std::shared_ptr<const orv::Decimal>;

    QString className() const override { return QStringLiteral("ORVPortfolioSecuritySummary"); }
    QVariant valueForKey(const QString& key) const override;
    // "currentPrice" takes a typed text or a number (see setTypedPrice); other keys as usual.
    bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;
    QStringList keyPathsForValuesAffectingValueForKey(const QString& key) const override;
    // Another security row of the same security.
    bool isEquivalentForLayoutToRepresentedObject(const QVariant& other) const override;

    Amount currentPrice() const;
    PriceObject currentPriceObject() const;
    // Posts the price notice when the stored object is replaced.
    void setCurrentPrice(const PriceObject& price);
    void setCurrentPrice(const Amount& price) { setCurrentPrice(price ? std::make_shared<const orv::Decimal>(*price) : nullptr); }
    void setCurrentPriceQuietly(const Amount& price);
    // A price typed by the user: an empty text stores nothing, a negative or unreadable one is
    // refused (the refusal handler runs and the field shows the stored price again); false then.
    bool setTypedPrice(const QVariant& typed);

    orv::Decimal totalGain() const;
    // Zero for a zero cost basis, none without one.
    Amount fractionalGain() const;
    QString displayName() const;
    QString typeName() const;
    QString historicalPriceString() const;

    QString name, symbol, securityID;
    Amount shares, historicalPrice, priceChange, costBasis, value, previousValue, shortGain, longGain, irr;
    std::shared_ptr<orv::NumberFormatter> priceFormatter;
    qint64 securityType = 0;
    qint64 securityRiskType = 0;
    std::weak_ptr<ORVPortfolioAccountContainerItem> accountContainer;
    // Where the price notice goes (the environment's centre; the default centre when unset), and
    // what a refused typed price calls (the page beeps).
    orv::NotificationCenter* notificationCenter = nullptr;
    std::function<void()> refusedTypedPrice;

private:
    mutable std::recursive_mutex m_mutex;
    PriceObject m_currentPrice;
};

using ORVPortfolioSecuritySummaryRef = std::shared_ptr<ORVPortfolioSecuritySummary>;

class ORVPortfolioAccountContainerItem : public orv::KeyValueCoding, public ORVCLayoutRepresentedObjectEquivalence {
public:
    using Amount = std::optional<orv::Decimal>;

    QString className() const override { return QStringLiteral("ORVPortfolioAccountContainerItem"); }
    QVariant valueForKey(const QString& key) const override;
    QStringList keyPathsForValuesAffectingValueForKey(const QString& key) const override;
    bool isEquivalentForLayoutToRepresentedObject(const QVariant& other) const override;

    void addSecuritySummary(const ORVPortfolioSecuritySummaryRef& summary);
    ORVPortfolioSecuritySummaryRef securitySummaryForSecurityID(const QString& securityID) const;
    const QList<ORVPortfolioSecuritySummaryRef>& securitySummaries() const { return m_securitySummaries; }
    void setSecuritySummaries(const QList<ORVPortfolioSecuritySummaryRef>& summaries);
    bool showChildren() const { return m_showChildren; }
    void setShowChildren(bool show);

    orv::Decimal totalGain() const { return ORVPortfolioTotalGain(shortGain, longGain); }
    // Zero for a zero cost basis, none without one.
    Amount fractionalGain() const;

    QString name, accountID;
    Amount irr, value, previousValue, costBasis, shortGain, longGain;
    std::shared_ptr<orv::NumberFormatter> amountFormatter;

private:
    bool m_showChildren = false;
    QList<ORVPortfolioSecuritySummaryRef> m_securitySummaries;
    QHash<QString, ORVPortfolioSecuritySummaryRef> m_securitySummariesDictionary;
};

using ORVPortfolioAccountContainerItemRef = std::shared_ptr<ORVPortfolioAccountContainerItem>;

class ORVPortfolioCompositedSecurityContainer : public orv::KeyValueCoding, public ORVCLayoutRepresentedObjectEquivalence {
public:
    using Amount = std::optional<orv::Decimal>;

    QString className() const override { return QStringLiteral("ORVPortfolioCompositedSecurityContainer"); }
    QVariant valueForKey(const QString& key) const override;
    QStringList keyPathsForValuesAffectingValueForKey(const QString& key) const override;
    bool isEquivalentForLayoutToRepresentedObject(const QVariant& other) const override;

    void addSecuritySummary(const ORVPortfolioSecuritySummaryRef& summary);
    const QList<ORVPortfolioSecuritySummaryRef>& securitySummaries() const { return m_securitySummaries; }
    void setSecuritySummaries(const QList<ORVPortfolioSecuritySummaryRef>& summaries);
    bool showChildren() const { return m_showChildren; }
    void setShowChildren(bool show);

    // "<risk> <type>": the Bond type group is "0 3", the Growth risk group "2 0".
    QString identifier() const;
    // The fixed rank of the security type (20 for a risk group).
    quint64 defaultSortPriority() const;
    orv::Decimal totalGain() const { return ORVPortfolioTotalGain(shortGain, longGain); }
    // None for a missing or zero cost basis.
    Amount fractionalGain() const;

    QString name;
    qint64 securityType = 0;
    qint64 securityRiskType = 0;
    Amount costBasis, value, shortGain, longGain, irr;
    std::shared_ptr<orv::NumberFormatter> amountFormatter;

private:
    bool m_showChildren = false;
    QList<ORVPortfolioSecuritySummaryRef> m_securitySummaries;
};

using ORVPortfolioCompositedSecurityContainerRef = std::shared_ptr<ORVPortfolioCompositedSecurityContainer>;

// Sorting of rows and groups by their keys.
namespace ORVPortfolioSort {

struct Descriptor {
    QString key;
    bool ascending = true;
    friend bool operator==(const Descriptor&, const Descriptor&) = default;
};
using Descriptors = QList<Descriptor>;

// Whether a goes before b: "name" (and a group's name standing in for a per-security key) by the
// user's locale ignoring case, amounts numerically, an absent value first when ascending; later
// descriptors break ties.
bool rowBefore(const orv::KeyValueCoding& a, const orv::KeyValueCoding& b, const Descriptors& descriptors);
template <typename Ref>
QList<Ref> sorted(QList<Ref> rows, const Descriptors& descriptors)
{
    std::stable_sort(rows.begin(), rows.end(), [&](const Ref& a, const Ref& b) { return rowBefore(*a, *b, descriptors); });
    return rows;
}
// The list after a click on the column of `key`: the same key flips its direction, another one
// sorts ascending in front; a list of five or more is first cut to three.
Descriptors toggled(const Descriptors& descriptors, const QString& key);

} // namespace ORVPortfolioSort
