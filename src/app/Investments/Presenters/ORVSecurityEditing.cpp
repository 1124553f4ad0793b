/*
 * Holds what a user types into the security sheet and carries it to and from a security in the
 * accounting context. The sheet's values live in one key-value store that turns amounts into
 * decimals as they come in and works out the derived keys, such as which checkboxes show, on each
 * read. A fill function loads the store first, either from an existing security or with defaults
 * for a new one. On saving, apply inserts a security if it was given none and then writes the
 * store onto it, removing stored values that the chosen type or currency has no use for.
 */
#include "Investments/Presenters/ORVSecurityEditing.h"

#include "Shell/Public/ORVAccountingContextUIState.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "Layout/Binders/ORVCLayoutValueTransformer.h"

#include <algorithm>

namespace {

// These texts are the keys that setValueForKey accepts and valueForKey answers. TradesInPenceKey,
// ParValueKey and ContractSizeKey are also what clearSecurityValue builds a security's stored key
// from, so changing one of those texts changes which stored value gets cleared.
const QString NameKey = QStringLiteral("name");
const QString SymbolKey = QStringLiteral("symbol");
const QString NoteKey = QStringLiteral("note");
const QString TypeKey = QStringLiteral("securityType");
const QString RiskTypeKey = QStringLiteral("securityRiskType");
const QString ParValueKey = QStringLiteral("parValue");
const QString ContractSizeKey = QStringLiteral("contractSize");
const QString TradesInPenceKey = QStringLiteral("tradesInPence");
const QString SuppressPriceUpdateKey = QStringLiteral("suppressPriceUpdate");
const QString CurrencyCodeKey = QStringLiteral("selectedCurrencyCode");
const QString EditsExistingKey = QStringLiteral("editsExistingSecurity");

// Reads an amount from either a decimal or a text. Blank, null and unreadable input all come back
// as no value, so callers need only one test. The text " 12.5 " is trimmed and gives 12.5, while
// "abc" parses to NaN and gives none.
std::optional<orv::Decimal> decimalOf(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (value.metaType() == QMetaType::fromType<orv::Decimal>())
        return value.value<orv::Decimal>();
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const orv::Decimal read = orv::Decimal::fromString(text);
    return read.isNaN() ? std::nullopt : std::optional<orv::Decimal>(read);
}

// The inverse of decimalOf: no value becomes an invalid QVariant, which decimalOf reads back as
// none.
QVariant variantOf(const std::optional<orv::Decimal>& value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

// A stored value cleared: the security then has none for the key (stored as "p" and the key
// with its first letter in capitals).
bool clearSecurityValue(ORVCAccountingSecurity& security, const QString& key, orv::Error* error)
{
    // For "tradesInPence" this gives "pTradesInPence".
    const QString stored = QLatin1Char('p') + key.left(1).toUpper() + key.mid(1);
    // A security that holds nothing under the key is left untouched and counts as cleared, so no
    // write takes place for it.
    if (!security.valueForKey(stored).isValid())
        return true;
    return security.setValueForKey(QVariant(), stored, error);
}

// An amount field's formatter: an empty text is no value, and a plain number is read even when
// the formatter wants its currency sign.
class ORVSecurityEditorAmountFormatter : public ORVCLayoutFormatter {
public:
    explicit ORVSecurityEditorAmountFormatter(std::shared_ptr<ORVFNumberFormatter> formatter)
        : m_formatter(std::make_shared<ORVCLayoutNumberFormatter>(std::move(formatter)))
    {
    }
    // A missing amount shows as an empty field, the counterpart of getObjectValue reading empty
    // text as no value.
    QString stringForObjectValue(const QVariant& value) const override
    {
        return decimalOf(value) ? m_formatter->stringForObjectValue(value) : QString();
    }
    bool getObjectValue(QVariant* value, const QString& text, orv::Error* error) const override
    {
        if (text.trimmed().isEmpty()) {
            *value = QVariant();
            return true;
        }
        // The number formatter's complaint is kept aside, because the plain reading below may
        // still succeed. The caller's error is set only when both readings have failed.
        orv::Error refusal;
        // The formatter's answer counts only if it also reads as a decimal. It is then stored
        // again through variantOf, so the field hands on a decimal whatever kind of number the
        // formatter produced.
        if (m_formatter->getObjectValue(value, text, &refusal) && decimalOf(*value)) {
            *value = variantOf(decimalOf(*value));
            return true;
        }
        // With a formatter that insists on "$1,000.00", a typed "1000" is refused above and
        // accepted here.
        if (const auto plain = decimalOf(text.trimmed())) {
            *value = variantOf(plain);
            return true;
        }
        return orv::setError(error, refusal);
    }

private:
    std::shared_ptr<ORVCLayoutNumberFormatter> m_formatter;
};

} // namespace

// ---- The sheet's values ----

QVariant ORVSecurityEditorValues::valueForKey(const QString& key) const
{
    if (key == QLatin1String("showsTradesInPenceCheckbox"))
        return showsTradesInPenceCheckbox();
    if (key == QLatin1String("showsSuppressPriceUpdateCheckbox"))
        return showsSuppressPriceUpdateCheckbox();
    if (key == QLatin1String("shouldEnableSaveButton"))
        return shouldEnableSaveButton();
    if (key == QLatin1String("titleForSaveButton"))
        return titleForSaveButton();
    // A key that was never set gives an invalid QVariant, which the typed getters turn into 0, an
    // empty text or no amount.
    return m_values.value(key);
}

// Normalises by key before storing, so getters can rely on the kind of value held. Derived keys
// such as titleForSaveButton are not stored here; they go to the base class with any unknown key.
bool ORVSecurityEditorValues::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    if (key == ParValueKey || key == ContractSizeKey) {
        // Text that is not a number is stored as no value and still counts as success, so a bad
        // amount replaces the earlier one instead of being refused.
        m_values.insert(key, variantOf(decimalOf(value)));
        return true;
    }
    if (key == TypeKey || key == RiskTypeKey) {
        // An invalid value stays invalid rather than becoming 0, which keeps "nothing chosen"
        // apart from a type code in the store.
        m_values.insert(key, value.isValid() ? QVariant(value.toLongLong()) : QVariant());
        return true;
    }
    static const QStringList stored{NameKey,         SymbolKey,       NoteKey, TradesInPenceKey, SuppressPriceUpdateKey,
                                    CurrencyCodeKey, EditsExistingKey};
    if (!stored.contains(key))
        return orv::KeyValueCoding::setValueForKey(value, key, error);
    m_values.insert(key, value);
    return true;
}

// Names the stored keys each derived key depends on. A derived getter that starts reading another
// key needs that key added here, or a change to it will not be tied to the derived value.
QStringList ORVSecurityEditorValues::keyPathsForValuesAffectingValueForKey(const QString& key) const
{
    if (key == QLatin1String("showsTradesInPenceCheckbox"))
        return {CurrencyCodeKey};
    if (key == QLatin1String("showsSuppressPriceUpdateCheckbox"))
        return {TypeKey};
    if (key == QLatin1String("shouldEnableSaveButton"))
        return {NameKey, SymbolKey};
    if (key == QLatin1String("titleForSaveButton"))
        return {EditsExistingKey};
    return orv::KeyValueCoding::keyPathsForValuesAffectingValueForKey(key);
}

// Meant for keys known in code: a refused key is only logged, and the caller is not told.
void ORVSecurityEditorValues::set(const QString& key, const QVariant& value)
{
    orv::Error ignored;
    if (!setValueForKeyPath(value, key, &ignored))
        qWarning("The security sheet has no value %s", qPrintable(key));
}

qint64 ORVSecurityEditorValues::securityType() const
{
    // With no type chosen this gives 0, which is not among securityTypeCodes.
    return valueForKey(TypeKey).toLongLong();
}

qint64 ORVSecurityEditorValues::securityRiskType() const
{
    return valueForKey(RiskTypeKey).toLongLong();
}

std::optional<orv::Decimal> ORVSecurityEditorValues::parValue() const
{
    return decimalOf(valueForKey(ParValueKey));
}

std::optional<orv::Decimal> ORVSecurityEditorValues::contractSize() const
{
    return decimalOf(valueForKey(ContractSizeKey));
}

bool ORVSecurityEditorValues::showsTradesInPenceCheckbox() const
{
    return valueForKey(CurrencyCodeKey).toString() == QLatin1String("GBP");
}

QString ORVSecurityEditorValues::titleForSaveButton() const
{
    // Used as they stand.
    return editsExistingSecurity() ? QStringLiteral("Apply Changes") : QStringLiteral("Add Security");
}

void ORVSecurityEditorValues::setSelectedCurrencyInfo(const CurrencyInfoRef& info)
{
    // The info is replaced before the code is set, so anything that reacts to the new code already
    // finds the matching info. Currency changes should come through here, since setting the code
    // by its key alone leaves the info as it was.
    m_currencyInfo = info;
    set(CurrencyCodeKey, info ? info->code() : QString());
}

// Call after the type changes. Only one of the two sizes can apply, so the other is cleared, and
// the result tells which fields to show: the first flag goes with the par value, the second with
// the contract size. An option with size 50 turned into a bond loses the 50 and gets par value
// 1000; turned back, it gets 100.
ORVSecurityEditorValues::SizesShown ORVSecurityEditorValues::adjustSizesToType()
{
    switch (securityType()) {
    case StockOptionType:
        set(ParValueKey, QVariant());
        // A size already present is kept, so the default does not overwrite what an existing
        // option has.
        if (!contractSize())
            set(ContractSizeKey, QVariant::fromValue(orv::Decimal(100)));
        return {false, true};
    case BondType:
        set(ContractSizeKey, QVariant());
        if (!parValue())
            set(ParValueKey, QVariant::fromValue(orv::Decimal(1000)));
        return {true, false};
    default:
        set(ParValueKey, QVariant());
        set(ContractSizeKey, QVariant());
        return {false, false};
    }
}

bool ORVSecurityEditorValues::showsSuppressPriceUpdateForType(qint64 type)
{
    switch (type) {
    case 2: // CD
    case BondType:
    case 6: // money market fund
    case 8: // precious metal
    case 9: // commodity
        return false;
    default:
        return true;
    }
}

namespace ORVSecurityEditing {

SecurityRef findSecurity(ORVCAccountingContext& context, const QString& name, const QString& symbol, const QString& currencyID)
{
    // An empty or unknown currency ID ends the search with no result; unlike currencyInfoForID,
    // there is no fallback to the display currency.
    const auto currency = currencyID.isEmpty() ? nullptr : context.currencyForId(currencyID);
    if (!currency)
        return nullptr;
    return findSecurityWithName(context, name, symbol, QString(), currency, false);
}

SecurityRef securityForID(ORVCAccountingContext& context, const QString& uniqueID)
{
    // The callee is spelled securityForId, with a small d, so this is a call to another function
    // and not to itself.
    return uniqueID.isEmpty() ? nullptr : securityForId(context, uniqueID);
}

CurrencyInfoRef currencyInfoForID(ORVCAccountingContext& context, const QString& currencyID)
{
    // Only an empty ID falls back to the display currency. An ID that is given but not found
    // yields null.
    const auto currency = currencyID.isEmpty() ? ORVAccountingContextUIState::displayCurrency(context) : context.currencyForId(currencyID);
    return currency ? currency->currencyInfo() : nullptr;
}

QList<CurrencyInfoRef> currencies(ORVCAccountingContext& context)
{
    QList<CurrencyInfoRef> infos;
    for (const auto& currency : context.orderedActiveCurrencies())
        if (auto info = currency->currencyInfo())
            infos.append(info);
    // Names are compared by the user's locale, and the stable sort keeps currencies of equal name
    // in the context's own order.
    std::stable_sort(infos.begin(), infos.end(), [](const CurrencyInfoRef& a, const CurrencyInfoRef& b) {
        return QString::localeAwareCompare(a->name(), b->name()) < 0;
    });
    return infos;
}

QString currencyCode(const CurrencyInfoRef& info)
{
    return info ? info->code() : QString();
}

QString currencyDisplayName(const CurrencyInfoRef& info)
{
    if (!info)
        return QString();
    // A currency named Euro with code EUR reads "Euro (EUR)"; one without a name shows its code
    // alone.
    return info->name().isEmpty() ? info->code() : QStringLiteral("%1 (%2)").arg(info->name(), info->code());
}

std::shared_ptr<ORVCLayoutFormatter> parValueFormatter(const CurrencyInfoRef& info)
{
    // Without a currency there is no formatter at all, so callers must be ready for null.
    return info ? std::make_shared<ORVSecurityEditorAmountFormatter>(info->formatter()) : nullptr;
}

std::shared_ptr<ORVCLayoutFormatter> contractSizeFormatter(const CurrencyInfoRef& info)
{
    // Uses the currency's security formatter, not the money formatter that the par value takes.
    return info ? std::make_shared<ORVSecurityEditorAmountFormatter>(info->securityFormatter()) : nullptr;
}

QList<qint64> securityTypeCodes()
{
    return {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
}

QList<qint64> securityRiskTypeCodes()
{
    return {1, 2, 3, 4};
}

QString securityTypeName(qint64 type)
{
    return ORVCAccountingSecurity::displayNameForSecurityType(type, false);
}

QString securityRiskTypeName(qint64 type)
{
    return ORVCAccountingSecurity::displayNameForSecurityRiskType(type);
}

// Loads the sizes as the security has them, without the defaults that adjustSizesToType would put
// in for an option or a bond.
void fillFromSecurity(ORVSecurityEditorValues& values, const ORVCAccountingSecurity& security)
{
    const auto currency = security.currency();
    values.setSelectedCurrencyInfo(currency ? currency->currencyInfo() : nullptr);
    values.set(EditsExistingKey, true);
    values.set(NameKey, security.name());
    values.set(SymbolKey, security.symbol());
    values.set(TypeKey, security.securityType());
    values.set(RiskTypeKey, security.securityRiskType());
    values.set(NoteKey, security.note());
    values.set(ParValueKey, variantOf(security.parValue()));
    values.set(ContractSizeKey, variantOf(security.contractSize()));
    values.set(TradesInPenceKey, security.tradesInPence());
    values.set(SuppressPriceUpdateKey, security.excludeFromQuoteUpdates());
}

void fillForNewSecurity(ORVSecurityEditorValues& values, ORVCAccountingContext& context, const QString& name, const QString& symbol,
                        const QString& currencyID)
{
    // A symbol another security has is left out rather than reported.
    QString validSymbol = symbol;
    // The reason for a refusal is dropped, as no error is passed; the sheet simply opens with an
    // empty symbol.
    if (!ORVCAccountingSecurity::validateSymbol(validSymbol, nullptr, *context.managedObjectContext(), nullptr))
        validSymbol.clear();
    values.setSelectedCurrencyInfo(currencyInfoForID(context, currencyID));
    values.set(EditsExistingKey, false);
    values.set(NameKey, name);
    values.set(SymbolKey, validSymbol);
    values.set(TypeKey, ORVSecurityEditorValues::StockType);
    values.set(RiskTypeKey, ORVSecurityEditorValues::GrowthRiskType);
    values.set(NoteKey, QString());
    // Both sizes start without a value, so a later switch to an option or a bond picks up the
    // default from adjustSizesToType.
    values.set(ParValueKey, QVariant());
    values.set(ContractSizeKey, QVariant());
    values.set(TradesInPenceKey, false);
    values.set(SuppressPriceUpdateKey, false);
}

// Short text without a space is taken for a symbol, anything else for a name. "aapl" gives the
// symbol "AAPL" and "Tesla" gives "TESLA", while "Google", at six characters, and "A B" are names.
// Empty text leaves both empty.
GuessedNameAndSymbol guessNameAndSymbol(const QString& text)
{
    if (text.size() > 5 || text.contains(QLatin1Char(' ')))
        return {text, QString()};
    return {QString(), text.toUpper()};
}

namespace {

// Finds the context's currency through the code of the info chosen in the sheet. It gives null
// when no currency is chosen.
std::shared_ptr<ORVCAccountingCurrency> documentCurrency(ORVCAccountingContext& context, const ORVSecurityEditorValues& values)
{
    const QString code = currencyCode(values.selectedCurrencyInfo());
    return code.isEmpty() ? nullptr : context.currencyForCurrencyCode(code, true);
}

// Writes the sheet onto the security and stops at the first setter that fails, leaving the error
// from that one. Values set before the failure stay on the security. The symbol is a separate
// parameter because apply has checked that text.
bool writeValues(ORVCAccountingContext& context, ORVSecurityEditorValues& values, ORVCAccountingSecurity& security, const QString& symbol,
                 orv::Error* error)
{
    bool written = security.setName(values.name(), error) && security.setSymbol(symbol, error)
        && security.setSecurityType(values.securityType(), error) && security.setSecurityRiskType(values.securityRiskType(), error)
        && security.setNote(values.note(), error);
    // The currency chosen in the sheet is the security's, for an edited security too.
    if (written) {
        const auto currency = documentCurrency(context, values);
        // With no currency found the security keeps the one it has, and an unchanged currency is
        // not written again.
        if (currency && currency != security.currency())
            written = security.setCurrency(currency, error);
    }
    if (!written)
        return false;
    // A hidden checkbox means the setting does not apply, so its stored value is removed instead
    // of being saved as false. Changing a security from GBP to USD therefore drops its pence
    // setting.
    written = values.showsTradesInPenceCheckbox() ? security.setTradesInPence(values.tradesInPence(), error)
                                                  : clearSecurityValue(security, TradesInPenceKey, error);
    // The security names this setting excludeFromQuoteUpdates, so the sheet's own key cannot be
    // used to clear it.
    written = written
        && (values.showsSuppressPriceUpdateCheckbox() ? security.setExcludeFromQuoteUpdates(values.suppressPriceUpdate(), error)
                                                      : clearSecurityValue(security, QStringLiteral("excludeFromQuoteUpdates"), error));
    const auto parValue = values.parValue();
    // The condition before the question mark is the whole test: a bond with an amount has it set.
    // A bond with an empty field, like any other type, has its par value cleared.
    written = written
        && (values.securityType() == ORVSecurityEditorValues::BondType && parValue ? security.setParValue(parValue, error)
                                                                                   : clearSecurityValue(security, ParValueKey, error));
    const auto contractSize = values.contractSize();
    written = written
        && (values.securityType() == ORVSecurityEditorValues::StockOptionType && contractSize
                ? security.setContractSize(contractSize, error)
                : clearSecurityValue(security, ContractSizeKey, error));
    return written;
}

} // namespace

// Saves the sheet. A null result.security asks for a new one; otherwise the given security is
// edited. The result is filled in as soon as the insertion succeeds, so the caller can reach a
// newly made security even if a later step returns false.
bool apply(ORVCAccountingContext& context, ORVSecurityEditorValues& values, ApplyResult& result, orv::Error* error)
{
    result.created = false;
    if (!result.security) {
        const auto currency = documentCurrency(context, values);
        auto made = insertNewSecurity(context, values.name(), values.symbol(), QString(), currency, false, QString(), error);
        if (!made)
            return false;
        result.security = made;
        result.created = true;
        // The sheet takes over the name and symbol the new security ended up with, so the write
        // below repeats those and not the typed ones.
        values.set(NameKey, made->name());
        values.set(SymbolKey, made->symbol());
    }
    // With neither a name nor a symbol the call succeeds here, and none of the sheet's other
    // values are written.
    if (values.name().isEmpty() && values.symbol().isEmpty())
        return true;
    QString symbol = values.symbol();
    // An empty symbol is allowed and skips the check. Validation comes before writeValues, so a
    // refused symbol leaves the security's values as they were.
    if (!symbol.isEmpty() && !result.security->validateSymbol(symbol, error))
        return false;
    return writeValues(context, values, *result.security, symbol, error);
}

QVariant securityObject(const SecurityRef& security)
{
    // No security gives an invalid QVariant rather than one that wraps a null pointer.
    return security ? orv::variantFromObject(security) : QVariant();
}

QString displayNameLong(const SecurityRef& security)
{
    return security ? security->displayNameLong() : QString();
}

} // namespace ORVSecurityEditing
