/*
 * Holds the state of the one-day price form and answers key-value calls on it. Price keys are
 * resolved in one place, priceForKey, which reading and writing by key both use; keys not handled
 * here go to the orv::KeyValueCoding base. Whether the day can be edited or added is worked out on
 * each call from context, security and day and is never stored, so observers depend on the key
 * lists given by keyPathsForValuesAffectingValueForKey. The typed setters announce their changes
 * themselves.
 */
#include "Investments/Presenters/ORVSecurityPriceEditor.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPrice.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPriceItem.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesContextExtension.h"
#include "platform/Calendar.h"

#include <QCoreApplication>

namespace {

const QString ContextKey = QStringLiteral("context");
const QString SecurityIDKey = QStringLiteral("securityID");
const QString TradingDateKey = QStringLiteral("tradingDate");

// Code of the key-value validation error of the Cocoa domain.
constexpr qint64 ORVKeyValueValidationError = 1024;

// Only a variant holding exactly an orv::Date counts; a text or an empty variant gives none and so
// clears the day.
std::optional<orv::Date> dateOfVariant(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<orv::Date>())
        return value.value<orv::Date>();
    return std::nullopt;
}

std::optional<orv::Decimal> priceOfVariant(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<orv::Decimal>())
        return value.value<orv::Decimal>();
    return std::nullopt;
}

} // namespace

QVariant ORVSecurityPriceEditor::valueForKey(const QString& key) const
{
    if (key == SecurityIDKey)
        return m_securityID;
    if (key == ContextKey)
        return m_context != nullptr; // the context is reached through its accessor
    if (key == TradingDateKey)
        return m_tradingDate ? QVariant::fromValue(*m_tradingDate) : QVariant();
    if (key == QLatin1String("canEditPrice"))
        return canEditPrice();
    if (key == QLatin1String("showsAddButton"))
        return showsAddButton();
    // The cast lets reading share the key table of priceForKey; the pointer is only read through
    // here, so the editor does not change.
    if (Price* price = const_cast<ORVSecurityPriceEditor*>(this)->priceForKey(key))
        return *price ? QVariant::fromValue(**price) : QVariant();
    return orv::KeyValueCoding::valueForKey(key);
}

// Stores straight into the members, without the willChange and didChange calls that the typed
// setters make. The key "context" is not handled here and goes to the base.
bool ORVSecurityPriceEditor::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    if (key == SecurityIDKey) {
        m_securityID = value.toString();
        return true;
    }
    if (key == TradingDateKey) {
        m_tradingDate = dateOfVariant(value);
        return true;
    }
    // A value of another type, such as a text or a double, empties the price and still returns
    // true, so a price has to arrive as an orv::Decimal.
    if (Price* price = priceForKey(key)) {
        *price = priceOfVariant(value);
        return true;
    }
    return orv::KeyValueCoding::setValueForKey(value, key, error);
}

// A new input of canEditPrice or showsAddButton has to be named here too, or observers of the
// derived key are not told when it changes.
QStringList ORVSecurityPriceEditor::keyPathsForValuesAffectingValueForKey(const QString& key) const
{
    if (key == QLatin1String("canEditPrice"))
        return {TradingDateKey, ContextKey, SecurityIDKey};
    if (key == QLatin1String("showsAddButton"))
        return {QStringLiteral("canEditPrice"), TradingDateKey, ContextKey, SecurityIDKey};
    return orv::KeyValueCoding::keyPathsForValuesAffectingValueForKey(key);
}

// Checks the value without altering the variant; the day is the one key with a rule of its own
// here.
bool ORVSecurityPriceEditor::validateValueForKey(QVariant& value, const QString& key, orv::Error* error)
{
    if (key == TradingDateKey)
        return validateTradingDate(dateOfVariant(value), error);
    return orv::KeyValueCoding::validateValueForKey(value, key, error);
}

void ORVSecurityPriceEditor::setContext(const std::shared_ptr<ORVCAccountingContext>& context)
{
    // The assignment has to lie between the two calls, so that the old value still stands at the
    // first and the new one at the second.
    willChangeValueForKey(ContextKey);
    m_context = context;
    didChangeValueForKey(ContextKey);
}

void ORVSecurityPriceEditor::setSecurityID(const QString& securityID)
{
    willChangeValueForKey(SecurityIDKey);
    m_securityID = securityID;
    didChangeValueForKey(SecurityIDKey);
}

void ORVSecurityPriceEditor::setTradingDate(const std::optional<orv::Date>& tradingDate)
{
    willChangeValueForKey(TradingDateKey);
    m_tradingDate = tradingDate;
    didChangeValueForKey(TradingDateKey);
}

// Points into the editor itself, so the result lives no longer than the editor. Null means the key
// is not a price, and the callers then go on to the base.
ORVSecurityPriceEditor::Price* ORVSecurityPriceEditor::priceForKey(const QString& key)
{
    if (key == QLatin1String("openPrice"))
        return &m_openPrice;
    if (key == QLatin1String("closePrice"))
        return &m_closePrice;
    if (key == QLatin1String("highPrice"))
        return &m_highPrice;
    if (key == QLatin1String("lowPrice"))
        return &m_lowPrice;
    return nullptr;
}

std::shared_ptr<ORVCAccountingSecurityPriceItem> ORVSecurityPriceEditor::priceItem() const
{
    if (!m_context || m_securityID.isEmpty())
        return nullptr;
    const auto securities = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(*m_context);
    return securities ? securities->findSecurityPriceItemForId(m_securityID, false) : nullptr;
}

bool ORVSecurityPriceEditor::canEditPrice() const
{
    if (!m_tradingDate)
        return false;
    const auto item = priceItem();
    if (!item)
        return false;
    // True asks for a price of exactly this day; with false an earlier one could answer. The first
    // entry is also tested for null, so an entry with no price behind it does not count.
    const auto prices = item->orderedSecurityPricesForDates({*m_tradingDate}, true);
    return !prices.isEmpty() && prices.constFirst() != nullptr;
}

bool ORVSecurityPriceEditor::showsAddButton() const
{
    // A security without any history gets the button too, since canEditPrice is false then; adding
    // a price makes the history.
    return m_tradingDate && !canEditPrice();
}

bool ORVSecurityPriceEditor::validateTradingDate(const std::optional<orv::Date>& tradingDate, orv::Error* error) const
{
    // No day passes, so that the date can be cleared.
    if (!tradingDate)
        return true;
    // Which days are the weekend is up to this calendar, not a fixed Saturday and Sunday.
    const orv::Calendar calendar = m_context ? m_context->contextCalendar() : orv::Calendar();
    if (!calendar.isDateInWeekend(*tradingDate))
        return true;
    return orv::setError(error,
                         orv::Error::make(orv::NSCocoaErrorDomain, ORVKeyValueValidationError,
                                          QCoreApplication::translate("", "Security prices are not available on the weekend.")));
}
