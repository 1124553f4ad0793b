#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"

#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/UserDefaults.h"
#include "platform/format/Locale.h"

#include <QCollator>
#include <QHash>
#include <QLocale>

#include <algorithm>
#include <typeinfo>

const QString ORVCAccountingCurrencyInfo::UseSystemCurrencySymbolsDefault = QStringLiteral("ORVCAccountingUseSystemCurrencySymbols");

namespace {

const QString ORVCAccountingCurrencyInfoCodeKey = QStringLiteral("code");
const QString ORVCAccountingCurrencyInfoSymbolKey = QStringLiteral("symbol");
const QString ORVCAccountingCurrencyInfoNameKey = QStringLiteral("name");
const QString ORVCAccountingCurrencyInfoIdKey = QStringLiteral("currencyId");

// Fraction digits of amounts in a currency whose code the currency data does not know.
constexpr qint16 ORVCAccountingCurrencyInfoDefaultScale = 2;
// Prices carry more digits than amounts.
constexpr int ORVCAccountingCurrencyInfoPriceFractionDigits = 10;

} // namespace

ORVCAccountingCurrencyInfo::ORVCAccountingCurrencyInfo(const QString& code, const QString& name, const QString& symbol,
                                                       const QString& currencyId, const QString& localeId)
    : m_code(code), m_name(name), m_symbol(symbol), m_currencyId(currencyId), m_localeId(localeId)
{
}

ORVCAccountingCurrencyInfo::~ORVCAccountingCurrencyInfo() = default;

std::shared_ptr<ORVFNumberFormatter> ORVCAccountingCurrencyInfo::formatter() const
{
    std::lock_guard lock(m_mutex);
    return formatterLocked();
}

void ORVCAccountingCurrencyInfo::setFormatter(std::shared_ptr<ORVFNumberFormatter> formatter)
{
    std::lock_guard lock(m_mutex);
    m_formatter = std::move(formatter);
}

std::shared_ptr<ORVFNumberFormatter> ORVCAccountingCurrencyInfo::securityFormatter() const
{
    std::lock_guard lock(m_mutex);
    if (!m_securityFormatter)
        m_securityFormatter = makePriceFormatter();
    return m_securityFormatter;
}

void ORVCAccountingCurrencyInfo::setSecurityFormatter(std::shared_ptr<ORVFNumberFormatter> formatter)
{
    std::lock_guard lock(m_mutex);
    m_securityFormatter = std::move(formatter);
}

std::shared_ptr<ORVFNumberFormatter> ORVCAccountingCurrencyInfo::securityPriceHighPrecisionFormatter() const
{
    std::lock_guard lock(m_mutex);
    if (!m_securityPriceHighPrecisionFormatter)
        m_securityPriceHighPrecisionFormatter = makePriceFormatter();
    return m_securityPriceHighPrecisionFormatter;
}

void ORVCAccountingCurrencyInfo::setSecurityPriceHighPrecisionFormatter(std::shared_ptr<ORVFNumberFormatter> formatter)
{
    std::lock_guard lock(m_mutex);
    m_securityPriceHighPrecisionFormatter = std::move(formatter);
}

std::shared_ptr<ORVFDecimalNumberHandler> ORVCAccountingCurrencyInfo::behavior() const
{
    std::lock_guard lock(m_mutex);
    if (!m_behavior)
        m_behavior = makeBehavior();
    return m_behavior;
}

void ORVCAccountingCurrencyInfo::setBehavior(std::shared_ptr<ORVFDecimalNumberHandler> behavior)
{
    std::lock_guard lock(m_mutex);
    m_behavior = std::move(behavior);
}

std::shared_ptr<ORVFNumberFormatter> ORVCAccountingCurrencyInfo::formatterLocked() const
{
    if (!m_formatter)
        m_formatter = makeFormatter();
    return m_formatter;
}

std::shared_ptr<ORVFNumberFormatter> ORVCAccountingCurrencyInfo::makeFormatter() const
{
    auto formatter = std::make_shared<ORVFNumberFormatter>();
    formatter->setLocaleId(m_localeId);
    formatter->setNumberStyle(orv::NumberFormatter::Style::Currency);
    formatter->setGeneratesDecimalNumbers(true);
    if (!m_code.isEmpty())
        formatter->setCurrencyCode(m_code);
    if (!m_symbol.isEmpty()) {
        // Without a symbol of its own the formatter shows the platform's symbol for its code.
        const bool preferSystemSymbol = orv::UserDefaults::standard().boolForKey(UseSystemCurrencySymbolsDefault)
            && !orv::Locale::currencyDisplaySymbol(formatter->currencyCode(), m_localeId).isEmpty();
        if (!preferSystemSymbol)
            formatter->setCurrencySymbol(m_symbol);
    }
    // Our currency style has no rounding increment (no rounding of CHF to 0.05), so "CHF" needs
    // nothing; these currencies still show cents where the currency data drops them for cash.
    static const QStringList twoDigitCodes{QStringLiteral("COP"), QStringLiteral("CRC"), QStringLiteral("ZMK"), QStringLiteral("IDR")};
    if (twoDigitCodes.contains(formatter->currencyCode()))
        formatter->setMinimumFractionDigits(2);
    return formatter;
}

std::shared_ptr<ORVFNumberFormatter> ORVCAccountingCurrencyInfo::makePriceFormatter() const
{
    const std::shared_ptr<ORVFNumberFormatter> currency = formatterLocked();
    // The decimal style is the currency style without its sign: same locale, separators and
    // minimum digits (an explicitly empty currency symbol would fall back to the locale's).
    auto price = std::make_shared<ORVFNumberFormatter>(*currency);
    const int minimumDigits = currency->minimumFractionDigits();
    price->setNumberStyle(orv::NumberFormatter::Style::Decimal);
    price->setMinimumFractionDigits(minimumDigits);
    price->setMaximumFractionDigits(ORVCAccountingCurrencyInfoPriceFractionDigits);
    return price;
}

std::shared_ptr<ORVFDecimalNumberHandler> ORVCAccountingCurrencyInfo::makeBehavior() const
{
    const std::optional<int> digits = orv::Locale::currencyFractionDigits(formatterLocked()->currencyCode());
    const qint16 scale = digits ? qint16(*digits) : ORVCAccountingCurrencyInfoDefaultScale;
    return ORVFDecimalNumberHandler::decimalNumberHandlerWithRoundingMode(
        quint64(orv::RoundingMode::Plain), scale, ORVFDecimalNumberBehaviorReturnNil, ORVFDecimalNumberBehaviorRaise,
        ORVFDecimalNumberBehaviorReturnZero, ORVFDecimalNumberBehaviorRaise);
}

QString ORVCAccountingCurrencyInfo::displayName() const
{
    return QStringLiteral("%1 %2").arg(m_name, m_symbol);
}

QString ORVCAccountingCurrencyInfo::displaySymbol() const
{
    return formatter()->positivePrefix();
}

bool ORVCAccountingCurrencyInfo::isEqual(const ORVCAccountingCurrencyInfo* other) const
{
    if (other == this)
        return true;
    if (!other || typeid(*other) != typeid(*this))
        return false;
    return other->m_code == m_code;
}

size_t ORVCAccountingCurrencyInfo::hash() const
{
    return qHash(m_code);
}

QString ORVCAccountingCurrencyInfo::description() const
{
    return QStringLiteral("<ORVCAccountingCurrencyInfo: 0x%1, name: %2, symbol: %3>")
        .arg(QString::number(quintptr(this), 16), m_name, m_symbol);
}

QList<std::shared_ptr<ORVCAccountingCurrencyInfo>> ORVCAccountingCurrencyInfo::commonCurrenciesForLocale(const QString& localeId)
{
    const QString localeCurrency = orv::Locale::currencyCode(localeId);
    QList<std::shared_ptr<ORVCAccountingCurrencyInfo>> currencies;
    for (const QString& code : orv::Locale::commonISOCurrencyCodes()) {
        if (code.isEmpty())
            continue;
        const QString name = orv::Locale::currencyDisplayName(code, localeId);
        QString symbol;
        if (code == localeCurrency) {
            orv::NumberFormatter localeFormatter;
            localeFormatter.setLocaleId(localeId);
            localeFormatter.setNumberStyle(orv::NumberFormatter::Style::Currency);
            symbol = localeFormatter.currencySymbol();
        } else {
            symbol = orv::Locale::currencyDisplaySymbol(code, localeId);
        }
        if (!name.isEmpty() && !symbol.isEmpty())
            currencies.append(std::make_shared<ORVCAccountingCurrencyInfo>(code, name, symbol, QString(), localeId));
    }
    // Ignoring case, in the locale's alphabetical order, so that "Äthiopischer Birr" stands among
    // the A's rather than after Z.
    QCollator collator(localeId.isEmpty() ? QLocale() : QLocale(localeId));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(currencies.begin(), currencies.end(),
                     [&collator](const auto& a, const auto& b) { return collator.compare(a->name(), b->name()) < 0; });
    return currencies;
}

const QList<std::shared_ptr<ORVCAccountingCurrencyInfo>>& ORVCAccountingCurrencyInfo::commonCurrencies()
{
    // Made once, by whichever thread comes first; the others wait for it.
    static const QList<std::shared_ptr<ORVCAccountingCurrencyInfo>> currencies = commonCurrenciesForLocale(QString());
    return currencies;
}

std::shared_ptr<ORVCAccountingCurrencyInfo> ORVCAccountingCurrencyInfo::currencyForCode(const QString& code)
{
    for (const auto& currency : commonCurrencies())
        if (currency->code() == code)
            return currency;
    return nullptr;
}

QString ORVCAccountingCurrencyInfo::displayNameForCurrencyCode(const QString& code, const QString& localeId)
{
    const QString name = orv::Locale::currencyDisplayName(code, localeId);
    return name.isEmpty() ? code : name;
}

QString ORVCAccountingCurrencyInfo::displaySymbolForCurrencyCode(const QString& code, const QString& localeId)
{
    const QString symbol = orv::Locale::currencyDisplaySymbol(code, localeId);
    return symbol.isEmpty() ? code : symbol;
}

QString ORVCAccountingCurrencyInfo::archivedClassName() const
{
    return QStringLiteral("ORVCAccountingCurrencyInfo");
}

void ORVCAccountingCurrencyInfo::encodeWithCoder(orv::KeyedArchiver& coder) const
{
    const auto encodeString = [&coder](const QString& value, const QString& key) {
        coder.encodeObject(value.isNull() ? QVariant() : QVariant(value), key);
    };
    encodeString(m_code, ORVCAccountingCurrencyInfoCodeKey);
    encodeString(m_symbol, ORVCAccountingCurrencyInfoSymbolKey);
    encodeString(m_name, ORVCAccountingCurrencyInfoNameKey);
    encodeString(m_currencyId, ORVCAccountingCurrencyInfoIdKey);
}

QVariant ORVCAccountingCurrencyInfo::decode(orv::KeyedUnarchiver& coder)
{
    const auto decodeString = [&coder](const QString& key) {
        return coder.decodeObjectOfClasses(key, {QStringLiteral("NSString")}).toString();
    };
    const QString code = decodeString(ORVCAccountingCurrencyInfoCodeKey);
    const QString symbol = decodeString(ORVCAccountingCurrencyInfoSymbolKey);
    const QString name = decodeString(ORVCAccountingCurrencyInfoNameKey);
    const QString currencyId = decodeString(ORVCAccountingCurrencyInfoIdKey);
    if (coder.hasFailed())
        return {};
    return QVariant::fromValue(orv::CodingRef(std::make_shared<ORVCAccountingCurrencyInfo>(code, name, symbol, currencyId)));
}

void ORVCAccountingCurrencyInfo::registerWithUnarchiver(orv::KeyedUnarchiver& unarchiver)
{
    unarchiver.registerClass(QStringLiteral("ORVCAccountingCurrencyInfo"), &ORVCAccountingCurrencyInfo::decode);
}
