#pragma once
// The value behind the form that edits one trading day's price of a security: the context the
// price history is read in, the security, the chosen day and its four prices as display prices.
// It answers whether the day has a price to edit (`canEditPrice`) or may get one
// (`showsAddButton`), both observable with the keys they depend on, and refuses a weekend day of
// the context's calendar. The price history is only looked up here, never created. Main thread,
// with a context whose objects may be used there.
#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/KeyValueCoding.h"

#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingSecurityPriceItem;

class ORVSecurityPriceEditor : public orv::KeyValueCoding {
public:
    using Price = std::optional<orv::Decimal>;

    // Keys: "context" (read only through the accessors), "securityID", "tradingDate" (an orv::Date,
    // nil for none), "openPrice", "closePrice", "highPrice", "lowPrice"; derived "canEditPrice" and
    // "showsAddButton".
    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;
    QStringList keyPathsForValuesAffectingValueForKey(const QString& key) const override;
    [[nodiscard]] bool validateValueForKey(QVariant& value, const QString& key, orv::Error* error) override;
    QString className() const override { return QStringLiteral("ORVSecurityPriceEditor"); }

    const std::shared_ptr<ORVCAccountingContext>& context() const { return m_context; }
    void setContext(const std::shared_ptr<ORVCAccountingContext>& context);
    const QString& securityID() const { return m_securityID; }
    void setSecurityID(const QString& securityID);
    const std::optional<orv::Date>& tradingDate() const { return m_tradingDate; }
    void setTradingDate(const std::optional<orv::Date>& tradingDate);
    Price openPrice() const { return m_openPrice; }
    Price closePrice() const { return m_closePrice; }
    Price highPrice() const { return m_highPrice; }
    Price lowPrice() const { return m_lowPrice; }

    // The security's price history in the context; none when it has none (never created here).
    std::shared_ptr<ORVCAccountingSecurityPriceItem> priceItem() const;
    // The day has a stored price of its own (the day before does not count).
    bool canEditPrice() const;
    // A day is chosen and it has no price yet.
    bool showsAddButton() const;

    // A weekend day of the context's calendar is refused (Cocoa domain, key-value validation
    // error 1024, "Security prices are not available on the weekend."); no day passes.
    [[nodiscard]] bool validateTradingDate(const std::optional<orv::Date>& tradingDate, orv::Error* error = nullptr) const;

private:
    Price* priceForKey(const QString& key);

    std::shared_ptr<ORVCAccountingContext> m_context;
    QString m_securityID;
    std::optional<orv::Date> m_tradingDate;
    Price m_openPrice;
    Price m_closePrice;
    Price m_highPrice;
    Price m_lowPrice;
};
