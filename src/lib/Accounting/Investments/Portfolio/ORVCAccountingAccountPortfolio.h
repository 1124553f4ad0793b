#pragma once
// The holdings of one investment account: the lot engine of every security it trades, built by
// replaying the account's security line items once in the account's order, and the value of the
// holdings on a list of dates (all of them, only long ones or only short ones). Values of a
// security in another currency than the account's are converted into the account's currency
// before they are added.
//
// Built, loaded and read inside the account's accounting context's perform call; never stored.

#include "Accounting/Investments/Lots/ORVCAccountingPortfolioSecurityItem.h"
#include "Accounting/ORVAccountingExport.h"

#include <QHash>
#include <QList>

#include <functional>

class ORVCAccountingContext;
class ORVCAccountingCurrency;

class ORV_ACCOUNTING_EXPORT ORVCAccountingAccountPortfolio : public std::enable_shared_from_this<ORVCAccountingAccountPortfolio> {
    struct Token {};

public:
    using PortfolioRef = std::shared_ptr<ORVCAccountingAccountPortfolio>;
    using AccountRef = std::shared_ptr<ORVCAccountingAccountBase>;
    using SecurityRef = std::shared_ptr<ORVCAccountingSecurity>;
    using CurrencyRef = std::shared_ptr<ORVCAccountingCurrency>;
    using OptionalDate = std::optional<orv::Date>;
    // The rate that turns an amount of the first currency into the second; nothing when unknown.
    using ExchangeRateHandler = std::function<ORVFAmount(const CurrencyRef& from, const CurrencyRef& to)>;

    // Value types of portfolioValuesForDates.
    enum ValueType : qint64 {
        AllHoldings = 0,
        LongHoldings = 1,
        ShortHoldings = 2
    };

    ORVCAccountingAccountPortfolio(Token, const AccountRef& account);
    // An empty, unloaded portfolio; a null account gives one that only takes trades fed to it.
    static PortfolioRef makeWithAccount(const AccountRef& account);

    // The half-open window test the lot engine shares: (no start or start ≤ d) and (no end or d < end).
    static bool dateOccurrsBetweenStartDate(orv::Date date, const OptionalDate& start, const OptionalDate& end);
    // The trades of the account's line items that carry the security (every security when null),
    // in the account's order (transaction date, intra-day index, creation time).
    static QList<ORVCAccountingPortfolioTrade> orderedSecurityTradesForAccount(const ORVCAccountingAccountBase& account,
                                                                               const SecurityRef& security);

    QString debugDescription() const;
    // Found by the security's unique ID; made when asked to. The item table exists from this call
    // on, so a later orderedSecurityItems does not load the account.
    ORVCAccountingPortfolioSecurityItemRef securityItemForSecurity(const SecurityRef& security, bool createIfNeeded);
    void processLineItem(const std::shared_ptr<ORVCAccountingLineItem>& lineItem);
    void processLineItems(const QList<std::shared_ptr<ORVCAccountingLineItem>>& lineItems);
    // Feeds one trade of a security (for replays made without the model).
    void processTrade(const SecurityRef& security, const QString& securityID, const ORVCAccountingPortfolioTrade& trade);
    // Loads the account first while nothing is loaded; sorted by name, symbol, unique ID.
    QList<ORVCAccountingPortfolioSecurityItemRef> orderedSecurityItems();
    void reloadData();
    // One value per date in the account's currency; nothing when an item answers a list of
    // another length, or when a holding worth something has no rate into the account's currency
    // (a handler that answers none: its value is never converted at 1).
    std::optional<QList<orv::Decimal>> portfolioValuesForDates(const QList<orv::Date>& dates, qint64 valueType);
    ORVFAmount portfolioValueForDate(orv::Date date, qint64 valueType);

    const AccountRef& account() const { return m_account; }
    bool inferBuysFromSellOverages() const { return m_inferBuysFromSellOverages; }
    void setInferBuysFromSellOverages(bool infer) { m_inferBuysFromSellOverages = infer; }
    // Converts security values into the account's currency; without one, the document's stored
    // exchange rates are used.
    void setExchangeRateHandler(ExchangeRateHandler handler) { m_exchangeRateHandler = std::move(handler); }
    // The rate that takes the item's security's currency into the account's (1 for the same
    // currency or a missing one), as the totals above use it.
    orv::Decimal accountRateOfHolding(const ORVCAccountingPortfolioSecurityItem& item) const;
    // The same, none when the handler knows no rate for the pair.
    std::optional<orv::Decimal> knownAccountRateOfHolding(const ORVCAccountingPortfolioSecurityItem& item) const;
    // A value of the item's security in the account's currency, rounded by the account's currency.
    orv::Decimal accountValueOfHolding(const orv::Decimal& value, const ORVCAccountingPortfolioSecurityItem& item) const;

    // Where items find their calendar and prices: the account's accounting context (null
    // without account or context).
    std::shared_ptr<ORVCAccountingContext> accountingContext() const;

private:
    AccountRef m_account;
    bool m_inferBuysFromSellOverages = false;
    bool m_hasItemTable = false; // the item table exists (loaded, or made by a lookup)
    QHash<QString, ORVCAccountingPortfolioSecurityItemRef> m_securityItems;
    ExchangeRateHandler m_exchangeRateHandler;
};

using ORVCAccountingAccountPortfolioRef = std::shared_ptr<ORVCAccountingAccountPortfolio>;
