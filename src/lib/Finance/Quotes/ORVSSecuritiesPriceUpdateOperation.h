#pragma once
// Downloads current market prices of some securities and daily price histories of others from
// the quote service, and stores them in the securities' price histories. Made by the document
// with the service URL, the two sets of security ids and a history behaviour; queued on the
// document's input queue, which hands it its context (see ORVSChildContextOperation).
//
// The run: the securities the service can quote (canFetchQuoteForSecurity); the current prices
// of the first set in one request (pence turned into pounds for London securities that trade
// in pence; symbols the service calls invalid are excluded from later updates); then the
// histories of the second set, each security's window chosen by the behaviour and fetched in
// calendar-aligned three-month pieces of at least four days, written through an in-memory price
// cache; one commit at the end, skipped after an error or a cancellation.
//
// A failed history request ends that security's walk only: the next security starts afresh.
// The history step reports the error left by its last completed request. A cancelled run
// reports the user-cancelled error (3072) and no success, and stores nothing.

#include "BankServices/Quotes/ORVCQuoteServiceSession.h"
#include "Finance/ORVFinanceExport.h"
#include "Finance/Quotes/ORVSChildContextOperation.h"
#include "Finance/Quotes/ORVSDateInterval.h"
#include "Finance/Quotes/ORVSHistoricalPriceUpdateBehavior.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingSecuritiesPriceCache;
class ORVCAccountingSecurity;

class ORV_FINANCE_EXPORT ORVSSecuritiesPriceUpdateOperation : public ORVSChildContextOperation {
public:
    using Clock = std::function<orv::Date()>;
    using MarketPriceRef = ORVCQuoteServiceMarketPriceRef;
    using HistoricalPriceRef = ORVCQuoteServiceHistoricalPriceRef;
    using SecurityRef = std::shared_ptr<ORVCAccountingSecurity>;

    explicit ORVSSecuritiesPriceUpdateOperation(QUrl serviceURL);
    ~ORVSSecuritiesPriceUpdateOperation() override;
    static std::shared_ptr<ORVSSecuritiesPriceUpdateOperation> makeWithServiceURL(const QUrl& serviceURL);

    const QUrl& url() const { return m_url; }
    const QSet<QString>& marketPriceSecurityIDs() const { return m_marketPriceSecurityIDs; }
    void setMarketPriceSecurityIDs(const QSet<QString>& ids) { m_marketPriceSecurityIDs = ids; }
    const QSet<QString>& historicalPriceSecurityIDs() const { return m_historicalPriceSecurityIDs; }
    void setHistoricalPriceSecurityIDs(const QSet<QString>& ids) { m_historicalPriceSecurityIDs = ids; }
    // ORVSHistoricalPriceUpdateBehavior; 0 until set, so no history is asked for.
    qint64 historicalPriceUpdateBehavior() const { return m_historicalPriceUpdateBehavior; }
    void setHistoricalPriceUpdateBehavior(qint64 behavior) { m_historicalPriceUpdateBehavior = behavior; }
    // "Now" of the history windows (the system clock when not set).
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // The run's quote session while it runs (and after); null before.
    std::shared_ptr<ORVCQuoteServiceSession> session() const;
    // The current prices received in this run, by symbol.
    QHash<QString, MarketPriceRef> currentQuotes() const;

    // Whether the service can be asked for the security's current price (historical NO) or its
    // history (YES). On the security's context queue.
    static bool canFetchQuoteForSecurity(const ORVCAccountingSecurity& security, bool historical);
    // The security's price is in pence: its stored flag; when unset, whether its currency is the
    // pound, which is then stored. On the security's context queue.
    static bool securityTradesInPence(ORVCAccountingSecurity& security);

    // Cancels the run: the session is invalidated, cancelling its running task. Any thread.
    void cancel() override;

    // ---- The steps, on the operation's thread (each enters the context itself) ----
    // The history of the securities; false with the error of the last completed request.
    bool retrievePriceHistoryForSecurities(const QList<SecurityRef>& securities, const std::shared_ptr<ORVCAccountingContext>& context,
                                           orv::Error* error);
    // Writes the current prices; marks securities of invalid symbols excluded from updates.
    // On the context's queue.
    void updateSecuritiesWithMarketPrices(const QList<MarketPriceRef>& prices, const QSet<QString>& invalidSymbols,
                                          const QSet<QString>& unknownSymbols, ORVCAccountingContext& context);
    // Writes one piece of history (sorted by trading date) through a price cache and widens the
    // known date range. On the context's queue.
    void updateSecurity(ORVCAccountingSecurity& security, const QList<HistoricalPriceRef>& prices, ORVCAccountingContext& context);
    // The history step's price caches, one per security for the whole step, so that a security's
    // stored prices are fetched once rather than once per piece (each fetch of a context weighs
    // every price written in it so far). beginHistoryWrites loads the stored prices of each
    // security's window (by unique id) before anything is written: one fetch per security that has
    // a price history. Until endHistoryWrites the pieces of the context's securities are written
    // through those caches, and their prices and histories change only through updateSecurity
    // (a security found without a history gets one from its first piece); outside the two
    // each piece loads a cache of its own. Both on the context's queue.
    void beginHistoryWrites(const QList<SecurityRef>& securities, const QHash<QString, ORVSDateInterval>& windows,
                            ORVCAccountingContext& context);
    void endHistoryWrites();

protected:
    QString progressMessage() const override;
    void runWithContext(const std::shared_ptr<ORVCAccountingContext>& context) override;

private:
    // The window of a security's history request, and the date the overall window counts from.
    struct Window {
        ORVSDateInterval interval;
        orv::Date overallStart;
    };
    std::optional<Window> windowForSecurity(ORVCAccountingSecurity& security, ORVCAccountingContext& context, orv::Date now,
                                            const QSet<QString>& heldIDs) const;
    orv::Date now() const { return m_clock ? m_clock() : orv::Date::now(); }
    std::shared_ptr<ORVCQuoteServiceSession> makeSession();
    void advanceProgress(double by) const;

    const QUrl m_url;
    QSet<QString> m_marketPriceSecurityIDs;
    QSet<QString> m_historicalPriceSecurityIDs;
    qint64 m_historicalPriceUpdateBehavior = ORVSHistoricalPriceUpdateNone;
    Clock m_clock;
    mutable QMutex m_sessionMutex; // the session and the quotes
    std::shared_ptr<ORVCQuoteServiceSession> m_session;
    QHash<QString, MarketPriceRef> m_currentQuotes;
    // The history step's price caches by security unique id, and the context they write in
    // (null outside the step); on that context's queue.
    QHash<QString, std::shared_ptr<ORVCAccountingSecuritiesPriceCache>> m_historyCaches;
    QSet<QString> m_historiesAbsent; // securities of the step that had no price history at its start
    const ORVCAccountingContext* m_historyCacheContext = nullptr;
};
