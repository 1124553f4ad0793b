#pragma once
// What the security sheet reads and writes of the model, in the context its caller gives: the
// sheet's values (an observable object its widgets bind to, with the values derived from them),
// the look-up of the security a name and symbol stand for, the prefill of the sheet from a
// security or for a new one, and the apply step that creates or changes the security when the
// sheet is confirmed. Main thread, with a context whose objects may be used there; nothing here
// commits the context.
#include "platform/Decimal.h"
#include "platform/Error.h"
#include "platform/KeyValueCoding.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingCurrencyInfo;
class ORVCAccountingSecurity;
class ORVCLayoutFormatter;

// The sheet's values by key: "name", "symbol", "note" (strings), "securityType" and
// "securityRiskType" (integer codes), "parValue" and "contractSize" (decimals, nil when empty),
// "tradesInPence" and "suppressPriceUpdate" (booleans), "selectedCurrencyCode" (the chosen
// currency's code) and "editsExistingSecurity" (a security is selected). Derived, each with the
// keys it depends on: "showsTradesInPenceCheckbox", "showsSuppressPriceUpdateCheckbox",
// "shouldEnableSaveButton", "titleForSaveButton".
class ORVSecurityEditorValues : public orv::KeyValueCoding {
public:
    using CurrencyInfoRef = std::shared_ptr<ORVCAccountingCurrencyInfo>;

    static constexpr qint64 StockType = 1;
    static constexpr qint64 BondType = 3;
    static constexpr qint64 StockOptionType = 11;
    static constexpr qint64 GrowthRiskType = 2;

    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;
    QStringList keyPathsForValuesAffectingValueForKey(const QString& key) const override;
    QString className() const override { return QStringLiteral("ORVSecurityEditorValues"); }

    // Sets a value with its change notices (as a binding would).
    void set(const QString& key, const QVariant& value);

    QString name() const { return valueForKey(QStringLiteral("name")).toString(); }
    QString symbol() const { return valueForKey(QStringLiteral("symbol")).toString(); }
    QString note() const { return valueForKey(QStringLiteral("note")).toString(); }
    qint64 securityType() const;
    qint64 securityRiskType() const;
    std::optional<orv::Decimal> parValue() const;
    std::optional<orv::Decimal> contractSize() const;
    bool tradesInPence() const { return valueForKey(QStringLiteral("tradesInPence")).toBool(); }
    bool suppressPriceUpdate() const { return valueForKey(QStringLiteral("suppressPriceUpdate")).toBool(); }
    bool editsExistingSecurity() const { return valueForKey(QStringLiteral("editsExistingSecurity")).toBool(); }

    bool showsTradesInPenceCheckbox() const;
    bool showsSuppressPriceUpdateCheckbox() const { return showsSuppressPriceUpdateForType(securityType()); }
    bool shouldEnableSaveButton() const { return !name().isEmpty() || !symbol().isEmpty(); }
    QString titleForSaveButton() const;

    // The currency the sheet creates or keeps the security in; its code is "selectedCurrencyCode".
    const CurrencyInfoRef& selectedCurrencyInfo() const { return m_currencyInfo; }
    void setSelectedCurrencyInfo(const CurrencyInfoRef& info);

    // The type's sizes: a bond's par value (1000 when empty) and an option's contract size (100
    // when empty); every other type has neither. Answers whether the par value and the contract
    // size are shown.
    struct SizesShown {
        bool parValue = false;
        bool contractSize = false;
    };
    SizesShown adjustSizesToType();

    // CD, bonds, money market funds, precious metals and commodities get no quotes to suppress.
    static bool showsSuppressPriceUpdateForType(qint64 type);

private:
    QVariantMap m_values;
    CurrencyInfoRef m_currencyInfo;
};

namespace ORVSecurityEditing {

using SecurityRef = std::shared_ptr<ORVCAccountingSecurity>;
using CurrencyInfoRef = std::shared_ptr<ORVCAccountingCurrencyInfo>;

// The security of the currency with that id that best matches the name and symbol (none without
// a currency id: only securities of that currency can match).
SecurityRef findSecurity(ORVCAccountingContext& context, const QString& name, const QString& symbol, const QString& currencyID);
SecurityRef securityForID(ORVCAccountingContext& context, const QString& uniqueID);

// The currency of that id, or the document's display currency without one.
CurrencyInfoRef currencyInfoForID(ORVCAccountingContext& context, const QString& currencyID);
// The document's active currencies by name; the selected one joins them when it is not there.
QList<CurrencyInfoRef> currencies(ORVCAccountingContext& context);
QString currencyCode(const CurrencyInfoRef& info);
QString currencyDisplayName(const CurrencyInfoRef& info);
// The par value's formatter (the currency's) and the contract size's (its plain security one).
std::shared_ptr<ORVCLayoutFormatter> parValueFormatter(const CurrencyInfoRef& info);
std::shared_ptr<ORVCLayoutFormatter> contractSizeFormatter(const CurrencyInfoRef& info);

// The sheet's menus: codes and the model's display names.
QList<qint64> securityTypeCodes();
QList<qint64> securityRiskTypeCodes();
QString securityTypeName(qint64 type);
QString securityRiskTypeName(qint64 type);

// The sheet's values from an existing security.
void fillFromSecurity(ORVSecurityEditorValues& values, const ORVCAccountingSecurity& security);
// The sheet's values for a new security: the name, the symbol when no other security has it
// (trimmed), a growth stock without sizes or switches, in the currency of that id or the display
// currency.
void fillForNewSecurity(ORVSecurityEditorValues& values, ORVCAccountingContext& context, const QString& name, const QString& symbol,
                        const QString& currencyID);

// A name typed into a security field that names no security, taken as a symbol (in capitals) when
// it is at most five characters and has no space, else as a name.
struct GuessedNameAndSymbol {
    QString name;
    QString symbol;
};
GuessedNameAndSymbol guessNameAndSymbol(const QString& text);

// The confirmed sheet: creates the security when there is none (in the document's currency of
// the selected code, made when missing), then validates the symbol and writes the values,
// clearing what the type and currency do not show. False with the model's error when the insert
// or the symbol is refused; `security` then holds what exists (none when the insert failed).
struct ApplyResult {
    SecurityRef security;
    bool created = false;
};
[[nodiscard]] bool apply(ORVCAccountingContext& context, ORVSecurityEditorValues& values, ApplyResult& result, orv::Error* error = nullptr);

// The model object of a security as the field's owner hears it (invalid for none) and the
// field's text for it.
QVariant securityObject(const SecurityRef& security);
QString displayNameLong(const SecurityRef& security);

} // namespace ORVSecurityEditing
