/*
 * Answers the portfolio page's layout for security rows and for the groups that hold them, by
 * account or by type and risk. Each valueForKey tries the shared gain keys first, then the amounts
 * and their texts, then the object's own keys, and last the base class. The key-path methods name
 * the stored keys that a derived value follows, so announcing a stored key also refreshes what is
 * computed from it. A row's current price is guarded by a mutex, and replacing it posts a
 * notification. Sorting reads rows and groups through the same keys.
 */
#include "Dashboards/Presenters/ORVPortfolioRows.h"

#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "platform/NotificationCenter.h"
#include "platform/format/NumberFormatter.h"

#include <QCollator>
#include <QCoreApplication>

namespace {

// Texts are looked up under the context "ORVPortfolioRows"; a translation filed under another
// context would not be found.
QString portfolioRowsText(const char* text)
{
    return QCoreApplication::translate("ORVPortfolioRows", text);
}

// A missing amount becomes an invalid variant, not zero; portfolioSortCompare relies on this to
// tell missing figures from real ones.
QVariant portfolioRowsAmount(const std::optional<orv::Decimal>& amount)
{
    return amount ? QVariant::fromValue(*amount) : QVariant();
}

QString portfolioRowsFormatted(const std::shared_ptr<orv::NumberFormatter>& formatter, const std::optional<orv::Decimal>& amount)
{
    // No amount gives an empty text, so a cell stays blank instead of showing a zero that was
    // never calculated.
    if (!amount)
        return {};
    return formatter ? formatter->stringFromNumber(*amount) : amount->toString();
}

std::shared_ptr<orv::NumberFormatter> portfolioRowsFormatter(orv::NumberFormatter::Style style, int digits)
{
    auto made = std::make_shared<orv::NumberFormatter>();
    made->setNumberStyle(style);
    made->setMaximumFractionDigits(digits);
    return made;
}

// The gain as a share of the cost: 25 gained on a cost of 200 gives 0.125, which the percent
// formatters show as 12.5%. An unknown cost gives no fraction, and a zero cost gives zero, since
// it cannot be divided by.
std::optional<orv::Decimal> portfolioRowsFraction(const orv::Decimal& gain, const std::optional<orv::Decimal>& costBasis)
{
    if (!costBasis)
        return std::nullopt;
    if (costBasis->isZero())
        return orv::Decimal();
    return gain.dividing(*costBasis);
}

// The values every row and group answers alike, by key; none for another key. Without either gain
// (no exchange rate gave them a figure) the gain and its fraction read empty, never zero.
std::optional<QVariant> portfolioRowsGainValue(const QString& key, const orv::Decimal& totalGain,
                                               const std::optional<orv::Decimal>& fractionalGain, const std::optional<orv::Decimal>& irr,
                                               const std::shared_ptr<orv::NumberFormatter>& amounts, bool gainKnown = true)
{
    // The two levels of the result differ: an outer nullopt means that the key is not handled here
    // and the caller goes on looking, while an invalid variant inside means that the key is known
    // but has no value. Returning nullopt here would send the key on to the later lookups.
    if (!gainKnown && (key == QLatin1String("totalGain") || key == QLatin1String("fractionalGain")))
        return QVariant();
    if (!gainKnown && (key == QLatin1String("totalGainText") || key == QLatin1String("fractionalGainText")))
        return QVariant(QString());
    if (key == QLatin1String("totalGain"))
        return QVariant::fromValue(totalGain);
    if (key == QLatin1String("totalGainText"))
        return portfolioRowsFormatted(amounts, totalGain);
    if (key == QLatin1String("fractionalGain"))
        return portfolioRowsAmount(fractionalGain);
    if (key == QLatin1String("fractionalGainText"))
        return portfolioRowsFormatted(ORVPortfolioFormatters::lowPrecissionPercentFormatter(), fractionalGain);
    if (key == QLatin1String("isGain"))
        return totalGain.sign() > 0;
    if (key == QLatin1String("hasNonZeroGain"))
        return !totalGain.isZero();
    // A missing rate of return counts as not positive, and its text below is empty.
    if (key == QLatin1String("irrIsPositive"))
        return irr && irr->sign() > 0;
    if (key == QLatin1String("irrText"))
        return portfolioRowsFormatted(ORVPortfolioFormatters::percentFormatter(), irr);
    return std::nullopt;
}

// The amounts of a group by key, with their texts ("<key>Text").
std::optional<QVariant> portfolioRowsAmountValue(const QString& key, const QHash<QString, std::optional<orv::Decimal>>& amounts,
                                                 const std::shared_ptr<orv::NumberFormatter>& formatter)
{
    // A key in the table is answered even when its amount is missing; the search ends with an
    // empty value instead of falling through to the base class.
    if (const auto found = amounts.constFind(key); found != amounts.cend())
        return portfolioRowsAmount(*found);
    // Drops the four letters of "Text" and looks again: "costBasisText" finds "costBasis" and
    // returns it formatted. Adding an amount to a caller's table therefore provides its text key
    // as well.
    if (key.endsWith(QLatin1String("Text")))
        if (const auto found = amounts.constFind(key.chopped(4)); found != amounts.cend())
            return portfolioRowsFormatted(formatter, *found);
    return std::nullopt;
}

// The stored keys behind the total gain; announcing either of them refreshes the values derived
// from both.
const QStringList portfolioRowsGainKeys = {QStringLiteral("shortGain"), QStringLiteral("longGain")};

// The keys every group of holdings answers alike: whether it shows its rows, its disclosure mark
// and its rows; none for another key.
std::optional<QVariant> portfolioGroupValueForKey(const QString& key, bool showChildren,
                                                  const QList<ORVPortfolioSecuritySummaryRef>& summaries)
{
    if (key == QLatin1String("showChildren"))
        return showChildren;
    if (key == QLatin1String("hasChildren"))
        return !summaries.isEmpty();
    if (key == QLatin1String("disclosureText"))
        return showChildren ? QStringLiteral("▼") : QStringLiteral("▶");
    if (key == QLatin1String("securitySummaries"))
        return orv::variantListFromObjects(summaries);
    return std::nullopt;
}

// What a group's keys follow; none for a key of the group's own.
std::optional<QStringList> portfolioGroupKeyPathsAffecting(const QString& key)
{
    if (key == QLatin1String("fractionalGain") || key == QLatin1String("totalGain") || key == QLatin1String("isGain")
        || key == QLatin1String("hasNonZeroGain"))
        return portfolioRowsGainKeys;
    if (key == QLatin1String("hasChildren"))
        return QStringList{QStringLiteral("securitySummaries")};
    // The mark is observed through both keys, so it is also read again when the group's rows are
    // replaced.
    if (key == QLatin1String("disclosureText"))
        return QStringList{QStringLiteral("showChildren"), QStringLiteral("securitySummaries")};
    return std::nullopt;
}

} // namespace

// ---- Formatters ----

std::shared_ptr<orv::NumberFormatter> ORVPortfolioFormatters::priceChangeFormatter()
{
    // Made on first use and then shared by all callers, as are the three formatters below.
    // Changing a setting on the returned object would change it for every row that uses it.
    static const auto formatter = portfolioRowsFormatter(orv::NumberFormatter::Style::Decimal, 4);
    return formatter;
}

std::shared_ptr<orv::NumberFormatter> ORVPortfolioFormatters::sharesFormatter()
{
    static const auto formatter = portfolioRowsFormatter(orv::NumberFormatter::Style::Decimal, 5);
    return formatter;
}

std::shared_ptr<orv::NumberFormatter> ORVPortfolioFormatters::percentFormatter()
{
    // Returns are read to one decimal ("43.7%"; three made "43.691%", cut in its column).
    static const auto formatter = portfolioRowsFormatter(orv::NumberFormatter::Style::Percent, 1);
    return formatter;
}

std::shared_ptr<orv::NumberFormatter> ORVPortfolioFormatters::lowPrecissionPercentFormatter()
{
    // A separate object from percentFormatter, though its settings are the same today: gains use
    // this one and rates of return the other, so either can be changed alone.
    static const auto formatter = portfolioRowsFormatter(orv::NumberFormatter::Style::Percent, 1);
    return formatter;
}

orv::Decimal ORVPortfolioTotalGain(const std::optional<orv::Decimal>& shortGain, const std::optional<orv::Decimal>& longGain)
{
    // A single known part counts as the whole: a short gain of 30 with no long gain gives 30. With
    // neither part the result is zero, so callers pass `shortGain || longGain` separately to tell
    // an unknown gain from a real zero.
    if (shortGain && longGain)
        return shortGain->adding(*longGain);
    return shortGain ? *shortGain : longGain.value_or(orv::Decimal());
}

// ---- Security rows ----

ORVPortfolioSecuritySummary::Amount ORVPortfolioSecuritySummary::currentPrice() const
{
    // Copies the number out under the lock, so the caller can use it while another thread sets a
    // new price.
    const std::lock_guard lock(m_mutex);
    return m_currentPrice ? Amount(*m_currentPrice) : std::nullopt;
}

ORVPortfolioSecuritySummary::PriceObject ORVPortfolioSecuritySummary::currentPriceObject() const
{
    // Hands out the shared object itself and not a copy of the number. setCurrentPrice compares
    // objects, so passing this same one back does not count as a replacement.
    const std::lock_guard lock(m_mutex);
    return m_currentPrice;
}

void ORVPortfolioSecuritySummary::setCurrentPrice(const PriceObject& price)
{
    // Decided under the lock but acted on after it, so that the notification is posted with the
    // mutex free.
    bool replaced = false;
    willChangeValueForKey(QStringLiteral("currentPrice"));
    {
        // The lock covers only the comparison and the swap. Observers told by didChangeValueForKey
        // or by the notification may read currentPrice, which takes the same mutex, so both calls
        // have to stay outside this block.
        const std::lock_guard lock(m_mutex);
        // Compares the shared objects, not their numbers: a new object holding an equal price
        // still counts as replaced and posts the notification.
        replaced = m_currentPrice != price;
        m_currentPrice = price;
    }
    didChangeValueForKey(QStringLiteral("currentPrice"));
    if (replaced) {
        // Posted after the new price is stored, so a receiver that reads the row finds the new
        // value. The row's own center is used if one was set, otherwise the default one.
        orv::NotificationCenter& center = notificationCenter ? *notificationCenter : orv::NotificationCenter::defaultCenter();
        center.post(ORVPortfolioSecurityPriceDidChangeNotification, this);
    }
}

// Observers of the key are told as usual, but ORVPortfolioSecurityPriceDidChangeNotification is
// not posted. Code that reacts to that notification will not see this change.
void ORVPortfolioSecuritySummary::setCurrentPriceQuietly(const Amount& price)
{
    willChangeValueForKey(QStringLiteral("currentPrice"));
    {
        const std::lock_guard lock(m_mutex);
        m_currentPrice = price ? std::make_shared<const orv::Decimal>(*price) : nullptr;
    }
    didChangeValueForKey(QStringLiteral("currentPrice"));
}

// Takes what a price field delivers, either a decimal or text. Empty text changes nothing and
// counts as success; a price that is unreadable, not a number or negative is refused; zero is
// accepted. An accepted price goes through setCurrentPrice and so posts the notification.
bool ORVPortfolioSecuritySummary::setTypedPrice(const QVariant& typed)
{
    std::optional<orv::Decimal> price;
    if (typed.metaType() == QMetaType::fromType<orv::Decimal>()) {
        price = typed.value<orv::Decimal>();
    } else {
        const QString text = typed.toString().trimmed();
        if (text.isEmpty()) {
            // Nothing stored; the field shows the stored price again.
            willChangeValueForKey(QStringLiteral("currentPrice"));
            // The pair of calls without a change between them makes observers read the key again,
            // which replaces the emptied text with the stored price.
            didChangeValueForKey(QStringLiteral("currentPrice"));
            return true;
        }
        // The formatter reads the text first, as it knows the format the price is shown in. If
        // there is none, or it cannot read the text, the text is tried as a plain decimal.
        const QVariant read = priceFormatter ? priceFormatter->numberFromString(text) : QVariant();
        // A decimal is taken as it is. Another number goes through its text where possible, and
        // through a double only if that text is not a decimal, to avoid binary rounding of the
        // price.
        if (read.metaType() == QMetaType::fromType<orv::Decimal>())
            price = read.value<orv::Decimal>();
        else if (read.isValid() && read.canConvert<double>())
            price = orv::Decimal::fromString(read.toString()).isNaN() ? orv::Decimal::fromDouble(read.toDouble())
                                                                      : orv::Decimal::fromString(read.toString());
        else if (const orv::Decimal plain = orv::Decimal::fromString(text); !plain.isNaN())
            price = plain;
    }
    // The refused entry is still on screen, so the key is announced to bring the stored price back
    // before refusedTypedPrice is called.
    if (!price || price->isNaN() || price->sign() < 0) {
        willChangeValueForKey(QStringLiteral("currentPrice"));
        didChangeValueForKey(QStringLiteral("currentPrice"));
        if (refusedTypedPrice)
            refusedTypedPrice();
        return false;
    }
    setCurrentPrice(Amount(*price));
    return true;
}

orv::Decimal ORVPortfolioSecuritySummary::totalGain() const
{
    // Reads both gains under one lock. The lock is released on return, so fractionalGain can call
    // this method without holding it.
    const std::lock_guard lock(m_mutex);
    return ORVPortfolioTotalGain(shortGain, longGain);
}

ORVPortfolioSecuritySummary::Amount ORVPortfolioSecuritySummary::fractionalGain() const
{
    return portfolioRowsFraction(totalGain(), costBasis);
}

QString ORVPortfolioSecuritySummary::displayName() const
{
    // Symbol and name are joined only when both exist; otherwise the one present stands alone. The
    // two-argument arg() fills both places in one pass, so a "%2" inside a symbol is not mistaken
    // for a placeholder.
    if (!symbol.isEmpty() && !name.isEmpty())
        return QStringLiteral("%1 %2").arg(symbol, name);
    return name.isEmpty() ? symbol : name;
}

QString ORVPortfolioSecuritySummary::typeName() const
{
    return ORVCAccountingSecurity::displayNameForSecurityType(securityType, false);
}

QString ORVPortfolioSecuritySummary::historicalPriceString() const
{
    // This key says in words that there is no price, whereas "historicalPriceText" is left empty
    // in the same case.
    if (!historicalPrice)
        return portfolioRowsText("no price");
    return portfolioRowsFormatted(priceFormatter, historicalPrice);
}

QVariant ORVPortfolioSecuritySummary::valueForKey(const QString& key) const
{
    // Comes first because "irrText" must be shown as a percentage; the general "Text" rule further
    // down would find "irr" and write it in the price format.
    if (const auto gain = portfolioRowsGainValue(key, totalGain(), fractionalGain(), irr, priceFormatter, shortGain || longGain))
        return *gain;
    const QHash<QString, Amount> amounts = {{QStringLiteral("shares"), shares},
                                            {QStringLiteral("historicalPrice"), historicalPrice},
                                            {QStringLiteral("priceChange"), priceChange},
                                            {QStringLiteral("costBasis"), costBasis},
                                            {QStringLiteral("value"), value},
                                            {QStringLiteral("previousValue"), previousValue},
                                            {QStringLiteral("shortGain"), shortGain},
                                            {QStringLiteral("longGain"), longGain},
                                            {QStringLiteral("irr"), irr}};
    // The current price is not in the table above because it has to be read through its locking
    // accessor.
    if (key == QLatin1String("currentPrice"))
        return portfolioRowsAmount(currentPrice());
    if (key == QLatin1String("currentPriceText"))
        return portfolioRowsFormatted(priceFormatter, currentPrice());
    // The texts of shares and price change have formats of their own, so they are answered before
    // the general "Text" rule, which would use the price formatter for them.
    if (key == QLatin1String("sharesText"))
        return portfolioRowsFormatted(ORVPortfolioFormatters::sharesFormatter(), shares);
    if (key == QLatin1String("priceChangeText"))
        return portfolioRowsFormatted(ORVPortfolioFormatters::priceChangeFormatter(), priceChange);
    if (const auto amount = portfolioRowsAmountValue(key, amounts, priceFormatter))
        return *amount;
    if (key == QLatin1String("name"))
        return name;
    if (key == QLatin1String("symbol"))
        return symbol;
    if (key == QLatin1String("securityID"))
        return securityID;
    if (key == QLatin1String("securityType"))
        return securityType;
    if (key == QLatin1String("securityRiskType"))
        return securityRiskType;
    if (key == QLatin1String("displayName"))
        return displayName();
    if (key == QLatin1String("typeName"))
        return typeName();
    if (key == QLatin1String("historicalPriceString"))
        return historicalPriceString();
    if (key == QLatin1String("hasNonZeroChange"))
        return priceChange && !priceChange->isZero();
    if (key == QLatin1String("changeIsPositive"))
        return priceChange && priceChange->sign() > 0;
    if (key == QLatin1String("hasCurrentPrice"))
        return bool(currentPrice());
    if (key == QLatin1String("accountContainer")) {
        // The row refers to its group weakly, since the group owns its rows and a strong reference
        // back would keep both alive. Once the group is gone the key reads empty.
        const auto container = accountContainer.lock();
        return container ? orv::variantFromObject(container) : QVariant();
    }
    return orv::KeyValueCoding::valueForKey(key);
}

bool ORVPortfolioSecuritySummary::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    // An edit of either the number or its text goes through setTypedPrice. The result is true even
    // for a refused price: the refusal is reported through refusedTypedPrice and `error` is left
    // alone.
    if (key == QLatin1String("currentPrice") || key == QLatin1String("currentPriceText")) {
        (void)setTypedPrice(value);
        return true;
    }
    return orv::KeyValueCoding::setValueForKey(value, key, error);
}

// Setters announce only the stored key. setCurrentPrice announces "currentPrice", and it is this
// table that makes "currentPriceText" and "hasCurrentPrice" follow. A new derived key needs an
// entry here, or its observers keep the old value.
QStringList ORVPortfolioSecuritySummary::keyPathsForValuesAffectingValueForKey(const QString& key) const
{
    if (key == QLatin1String("displayName"))
        return {QStringLiteral("name"), QStringLiteral("symbol")};
    if (key == QLatin1String("typeName"))
        return {QStringLiteral("securityType")};
    if (key == QLatin1String("historicalPriceString"))
        return {QStringLiteral("historicalPrice")};
    if (key == QLatin1String("isGain") || key == QLatin1String("hasNonZeroGain") || key == QLatin1String("totalGain")
        || key == QLatin1String("fractionalGain"))
        return portfolioRowsGainKeys;
    if (key == QLatin1String("hasNonZeroChange") || key == QLatin1String("changeIsPositive"))
        return {QStringLiteral("priceChange")};
    if (key == QLatin1String("irrIsPositive"))
        return {QStringLiteral("irr")};
    if (key == QLatin1String("currentPriceText") || key == QLatin1String("hasCurrentPrice"))
        return {QStringLiteral("currentPrice")};
    return orv::KeyValueCoding::keyPathsForValuesAffectingValueForKey(key);
}

bool ORVPortfolioSecuritySummary::isEquivalentForLayoutToRepresentedObject(const QVariant& other) const
{
    // Matched by the security alone, so a new row with other prices or amounts still counts as the
    // same one. An object of another class is not equivalent.
    const auto row = std::dynamic_pointer_cast<ORVPortfolioSecuritySummary>(orv::objectFromVariant(other));
    return row && row->securityID == securityID;
}

// ---- Account groups ----

void ORVPortfolioAccountContainerItem::addSecuritySummary(const ORVPortfolioSecuritySummaryRef& summary)
{
    if (!summary)
        return;
    // shared_from_this needs the group to be owned by a shared_ptr already; otherwise it throws,
    // so rows cannot be added from a constructor.
    summary->accountContainer = std::static_pointer_cast<ORVPortfolioAccountContainerItem>(shared_from_this());
    willChangeValueForKey(QStringLiteral("securitySummaries"));
    m_securitySummaries.append(summary);
    // If the same security is added twice, the list holds both rows and the lookup finds the later
    // one.
    m_securitySummariesDictionary.insert(summary->securityID, summary);
    didChangeValueForKey(QStringLiteral("securitySummaries"));
}

ORVPortfolioSecuritySummaryRef ORVPortfolioAccountContainerItem::securitySummaryForSecurityID(const QString& securityID) const
{
    // Gives a null reference for a security that was not added, so callers must check the result.
    return m_securitySummariesDictionary.value(securityID);
}

void ORVPortfolioAccountContainerItem::setSecuritySummaries(const QList<ORVPortfolioSecuritySummaryRef>& summaries)
{
    willChangeValueForKey(QStringLiteral("securitySummaries"));
    // Replaces only the list that is shown. The lookup by security and the rows' accountContainer
    // stay as addSecuritySummary left them.
    m_securitySummaries = summaries;
    didChangeValueForKey(QStringLiteral("securitySummaries"));
}

void ORVPortfolioAccountContainerItem::setShowChildren(bool show)
{
    willChangeValueForKey(QStringLiteral("showChildren"));
    m_showChildren = show;
    didChangeValueForKey(QStringLiteral("showChildren"));
}

ORVPortfolioAccountContainerItem::Amount ORVPortfolioAccountContainerItem::fractionalGain() const
{
    return portfolioRowsFraction(totalGain(), costBasis);
}

QVariant ORVPortfolioAccountContainerItem::valueForKey(const QString& key) const
{
    // The rate of return and the gains use the shared rules here too, with the group's amount
    // formatter in place of a row's price formatter.
    if (const auto gain = portfolioRowsGainValue(key, totalGain(), fractionalGain(), irr, amountFormatter, shortGain || longGain))
        return *gain;
    const QHash<QString, Amount> amounts = {{QStringLiteral("value"), value},         {QStringLiteral("previousValue"), previousValue},
                                            {QStringLiteral("costBasis"), costBasis}, {QStringLiteral("shortGain"), shortGain},
                                            {QStringLiteral("longGain"), longGain},   {QStringLiteral("irr"), irr}};
    if (const auto amount = portfolioRowsAmountValue(key, amounts, amountFormatter))
        return *amount;
    // Sorting groups by a per-security key orders them by name.
    if (key == QLatin1String("name") || key == QLatin1String("displayName") || key == QLatin1String("currentPrice")
        || key == QLatin1String("priceChange") || key == QLatin1String("shares"))
        return name;
    if (key == QLatin1String("accountID"))
        return accountID;
    if (const std::optional<QVariant> group = portfolioGroupValueForKey(key, m_showChildren, m_securitySummaries))
        return *group;
    return orv::KeyValueCoding::valueForKey(key);
}

QStringList ORVPortfolioAccountContainerItem::keyPathsForValuesAffectingValueForKey(const QString& key) const
{
    if (const std::optional<QStringList> followed = portfolioGroupKeyPathsAffecting(key))
        return *followed;
    return orv::KeyValueCoding::keyPathsForValuesAffectingValueForKey(key);
}

bool ORVPortfolioAccountContainerItem::isEquivalentForLayoutToRepresentedObject(const QVariant& other) const
{
    const auto group = std::dynamic_pointer_cast<ORVPortfolioAccountContainerItem>(orv::objectFromVariant(other));
    return group && group->accountID == accountID;
}

// ---- Type and risk groups ----

void ORVPortfolioCompositedSecurityContainer::addSecuritySummary(const ORVPortfolioSecuritySummaryRef& summary)
{
    if (!summary)
        return;
    // Unlike an account group, this one does not set the row's accountContainer, so a row placed
    // here still points to its account.
    willChangeValueForKey(QStringLiteral("securitySummaries"));
    m_securitySummaries.append(summary);
    didChangeValueForKey(QStringLiteral("securitySummaries"));
}

void ORVPortfolioCompositedSecurityContainer::setSecuritySummaries(const QList<ORVPortfolioSecuritySummaryRef>& summaries)
{
    willChangeValueForKey(QStringLiteral("securitySummaries"));
    m_securitySummaries = summaries;
    didChangeValueForKey(QStringLiteral("securitySummaries"));
}

void ORVPortfolioCompositedSecurityContainer::setShowChildren(bool show)
{
    willChangeValueForKey(QStringLiteral("showChildren"));
    m_showChildren = show;
    didChangeValueForKey(QStringLiteral("showChildren"));
}

QString ORVPortfolioCompositedSecurityContainer::identifier() const
{
    // Risk first, then type, so risk 2 with type 0 gives "2 0". The space keeps the pairs 1, 11
    // and 11, 1 apart. Layout matching depends on this text.
    return QStringLiteral("%1 %2").arg(securityRiskType).arg(securityType);
}

quint64 ORVPortfolioCompositedSecurityContainer::defaultSortPriority() const
{
    // Counting upwards, the groups stand as stocks, stock options, ETFs, mutual funds, bonds, CDs,
    // precious metals, commodities, others and then the rest. The gaps leave room for further
    // types.
    switch (securityType) {
    case ORVCAccountingSecurity::StockType:
        return 0;
    case ORVCAccountingSecurity::CDType:
        return 10;
    case ORVCAccountingSecurity::BondType:
        return 8;
    case ORVCAccountingSecurity::MutualFundType:
        return 6;
    case ORVCAccountingSecurity::OtherType:
        return 16;
    case ORVCAccountingSecurity::PreciousMetalType:
        return 12;
    case ORVCAccountingSecurity::CommodityType:
        return 14;
    case ORVCAccountingSecurity::ETFType:
        return 5;
    case ORVCAccountingSecurity::StockOptionType:
        return 4;
    default:
        // Money market funds, indexes, any other value and every risk group.
        return 20;
    }
}

ORVPortfolioCompositedSecurityContainer::Amount ORVPortfolioCompositedSecurityContainer::fractionalGain() const
{
    // A zero cost gives no fraction here, whereas rows and account groups read zero in that case.
    // The cell stays blank, and the group sorts with the missing values.
    if (!costBasis || costBasis->isZero())
        return std::nullopt;
    return totalGain().dividing(*costBasis);
}

QVariant ORVPortfolioCompositedSecurityContainer::valueForKey(const QString& key) const
{
    if (const auto gain = portfolioRowsGainValue(key, totalGain(), fractionalGain(), irr, amountFormatter, shortGain || longGain))
        return *gain;
    const QHash<QString, Amount> amounts = {{QStringLiteral("value"), value},
                                            {QStringLiteral("costBasis"), costBasis},
                                            {QStringLiteral("shortGain"), shortGain},
                                            {QStringLiteral("longGain"), longGain},
                                            {QStringLiteral("irr"), irr}};
    if (const auto amount = portfolioRowsAmountValue(key, amounts, amountFormatter))
        return *amount;
    // These columns have no single figure for a group, so its name stands in and a sort on them
    // orders the groups by name.
    if (key == QLatin1String("name") || key == QLatin1String("displayName") || key == QLatin1String("currentPrice")
        || key == QLatin1String("priceChange") || key == QLatin1String("shares"))
        return name;
    if (key == QLatin1String("identifier"))
        return identifier();
    if (key == QLatin1String("defaultSortPriority"))
        return defaultSortPriority();
    if (key == QLatin1String("securityType"))
        return securityType;
    if (key == QLatin1String("securityRiskType"))
        return securityRiskType;
    if (const std::optional<QVariant> group = portfolioGroupValueForKey(key, m_showChildren, m_securitySummaries))
        return *group;
    return orv::KeyValueCoding::valueForKey(key);
}

QStringList ORVPortfolioCompositedSecurityContainer::keyPathsForValuesAffectingValueForKey(const QString& key) const
{
    if (const std::optional<QStringList> followed = portfolioGroupKeyPathsAffecting(key))
        return *followed;
    return orv::KeyValueCoding::keyPathsForValuesAffectingValueForKey(key);
}

bool ORVPortfolioCompositedSecurityContainer::isEquivalentForLayoutToRepresentedObject(const QVariant& other) const
{
    // Groups match when both risk and type agree; their name and amounts play no part.
    const auto group = std::dynamic_pointer_cast<ORVPortfolioCompositedSecurityContainer>(orv::objectFromVariant(other));
    return group && group->identifier() == identifier();
}

// ---- Sorting ----

namespace {

// Negative, zero or positive as a goes before, beside or after b in ascending order.
int portfolioSortCompare(const QVariant& a, const QVariant& b)
{
    // A missing value goes before any present one in ascending order: missing against present
    // gives 0 - 1 = -1. Two missing values give 0, which leaves the decision to the next
    // descriptor.
    if (!a.isValid() || !b.isValid())
        return int(a.isValid()) - int(b.isValid());
    if (a.metaType() == QMetaType::fromType<orv::Decimal>() && b.metaType() == QMetaType::fromType<orv::Decimal>())
        return a.value<orv::Decimal>().compare(b.value<orv::Decimal>());
    // One collator per thread: the finishing step sorts on the calculation thread.
    thread_local QCollator collator = [] {
        QCollator made;
        // Texts that differ only in case compare as equal, so the next descriptor orders them.
        made.setCaseSensitivity(Qt::CaseInsensitive);
        return made;
    }();
    return collator.compare(a.toString(), b.toString());
}

} // namespace

bool ORVPortfolioSort::rowBefore(const orv::KeyValueCoding& a, const orv::KeyValueCoding& b, const Descriptors& descriptors)
{
    // The first descriptor that tells the two apart decides, and later ones only break ties. With
    // "value" descending and then "name" ascending, two rows worth 500 are ordered by name.
    for (const Descriptor& descriptor : descriptors) {
        const int order = portfolioSortCompare(a.valueForKey(descriptor.key), b.valueForKey(descriptor.key));
        if (order != 0)
            return descriptor.ascending ? order < 0 : order > 0;
    }
    // Full ties must answer false in both directions, because sort algorithms require that neither
    // of two equal elements comes before the other.
    return false;
}

ORVPortfolioSort::Descriptors ORVPortfolioSort::toggled(const Descriptors& descriptors, const QString& key)
{
    // A key that is not already first starts ascending, and choosing the first key again flips it:
    // "name" ascending becomes descending, then ascending again.
    const bool ascending = descriptors.isEmpty() || descriptors.first().key != key || !descriptors.first().ascending;
    // Earlier choices remain as tie-breakers. At five descriptors only the first three are kept,
    // so the new one makes four. An older entry for the same key may remain; it has no effect,
    // since it is reached only when that key has already tied.
    Descriptors result = descriptors.size() >= 5 ? descriptors.mid(0, 3) : descriptors;
    result.prepend({key, ascending});
    return result;
}
