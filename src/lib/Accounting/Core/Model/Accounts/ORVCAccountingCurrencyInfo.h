#pragma once
// ORVCAccountingCurrencyInfo: the description of one currency (ISO code, name, symbol and, for a
// currency of a document, that record's unique id) with what every amount in it goes through: its
// number formatter, two price formatters and the decimal behaviour that rounds arithmetic in it.
//
// The formatters and the behaviour are made on first use and kept. A description is shared across
// queues (a currency record caches one, the common list is process-wide), so the caches sit behind
// the description's own lock. The scale of amounts is the currency's minor units as the currency
// data gives them (JPY 0, USD 2, KWD 3); overflow and division by zero in that behaviour answer
// not-a-number with an error, never a crash.

#include "Accounting/ORVAccountingExport.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "Foundation/Numbers/ORVFDecimalNumberHandler.h"
#include "platform/KeyedCoding.h"

#include <QList>
#include <QString>

#include <memory>
#include <mutex>

namespace orv {
class KeyedUnarchiver;
}

class ORV_ACCOUNTING_EXPORT ORVCAccountingCurrencyInfo : public orv::KeyedCoding {
public:
    // The user default that lets the platform's own symbol of a code win over a document's symbol.
    static const QString UseSystemCurrencySymbolsDefault; // "ORVCAccountingUseSystemCurrencySymbols"

    // `localeId` names the locale the formatters follow; empty is the user's current locale.
    ORVCAccountingCurrencyInfo(const QString& code, const QString& name, const QString& symbol, const QString& currencyId,
                               const QString& localeId = {});
    ORVCAccountingCurrencyInfo(const ORVCAccountingCurrencyInfo&) = delete;
    ORVCAccountingCurrencyInfo& operator=(const ORVCAccountingCurrencyInfo&) = delete;
    ~ORVCAccountingCurrencyInfo() override;

    QString code() const { return m_code; }
    QString name() const { return m_name; }
    QString symbol() const { return m_symbol; }
    QString currencyId() const { return m_currencyId; }
    QString localeId() const { return m_localeId; }

    // The currency formatter: currency style in the description's locale, decimal values, the
    // code's currency and the description's symbol (unless the user prefers the platform's own).
    std::shared_ptr<ORVFNumberFormatter> formatter() const;
    void setFormatter(std::shared_ptr<ORVFNumberFormatter> formatter);
    // Price formatters: the currency formatter's digits and separators, up to 10 fraction digits,
    // no currency sign. The two are made alike and kept apart.
    std::shared_ptr<ORVFNumberFormatter> securityFormatter() const;
    void setSecurityFormatter(std::shared_ptr<ORVFNumberFormatter> formatter);
    std::shared_ptr<ORVFNumberFormatter> securityPriceHighPrecisionFormatter() const;
    void setSecurityPriceHighPrecisionFormatter(std::shared_ptr<ORVFNumberFormatter> formatter);
    // Plain rounding to the currency's scale; loss of precision keeps the rounded result, underflow
    // gives zero, overflow and division by zero are calculation errors (not-a-number and an error).
    std::shared_ptr<ORVFDecimalNumberHandler> behavior() const;
    void setBehavior(std::shared_ptr<ORVFDecimalNumberHandler> behavior);

    // "<name> <symbol>".
    QString displayName() const;
    // The symbol as the formatter places it before positive amounts (its positive prefix).
    QString displaySymbol() const;

    // Equal: the same object, or one of exactly this class with an equal code.
    bool isEqual(const ORVCAccountingCurrencyInfo* other) const;
    size_t hash() const;
    // "<ORVCAccountingCurrencyInfo: 0x…, name: …, symbol: …>".
    QString description() const;

    // The common currencies of the user's locale, made once per process and shared, sorted by name
    // ignoring case.
    static const QList<std::shared_ptr<ORVCAccountingCurrencyInfo>>& commonCurrencies();
    // The same list made anew for a given locale.
    static QList<std::shared_ptr<ORVCAccountingCurrencyInfo>> commonCurrenciesForLocale(const QString& localeId);
    // The first common currency whose code equals `code` exactly; null when none.
    static std::shared_ptr<ORVCAccountingCurrencyInfo> currencyForCode(const QString& code);

    // The name and symbol a locale gives a currency code; a code the locale cannot name is its own
    // name and symbol.
    static QString displayNameForCurrencyCode(const QString& code, const QString& localeId = {});
    static QString displaySymbolForCurrencyCode(const QString& code, const QString& localeId = {});

    // Keyed archive: "code", "symbol", "name" and "currencyId"; formatters and behaviour are
    // rebuilt on use.
    QString archivedClassName() const override;
    void encodeWithCoder(orv::KeyedArchiver& coder) const override;
    // The decoder to register under archivedClassName(); missing keys read as empty.
    static QVariant decode(orv::KeyedUnarchiver& coder);
    static void registerWithUnarchiver(orv::KeyedUnarchiver& unarchiver);

private:
    std::shared_ptr<ORVFNumberFormatter> formatterLocked() const;
    std::shared_ptr<ORVFNumberFormatter> makeFormatter() const;
    std::shared_ptr<ORVFNumberFormatter> makePriceFormatter() const;
    std::shared_ptr<ORVFDecimalNumberHandler> makeBehavior() const;

    const QString m_code;
    const QString m_name;
    const QString m_symbol;
    const QString m_currencyId;
    const QString m_localeId;

    mutable std::mutex m_mutex;
    mutable std::shared_ptr<ORVFNumberFormatter> m_formatter;
    mutable std::shared_ptr<ORVFNumberFormatter> m_securityFormatter;
    mutable std::shared_ptr<ORVFNumberFormatter> m_securityPriceHighPrecisionFormatter;
    mutable std::shared_ptr<ORVFDecimalNumberHandler> m_behavior;
};
