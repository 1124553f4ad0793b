#pragma once
// A fake of the quote service on the fake HTTP server (plain HTTP on 127.0.0.1, port 0), for any
// test program. Base URL "http://127.0.0.1:<port>/quotes/".
//
// It answers the three requests from what the test put in:
// - "securities?symbols=A,B": {"market-prices": [...], "invalid-symbols": [...], "unknown-symbols": [...]},
//   a symbol without a price and not marked invalid being unknown;
// - "securities/<symbol>/history?startSeconds=&endSeconds=": {"historical-prices": [the days whose
//   trading date lies in the window], "invalid-symbols": [...], "unknown-symbols": [...]}, the
//   symbol listed as invalid when marked so, as unknown when it has no history;
// - "currencies/exchange?codes=A,B": {"exchange-rates": [every rate put in between two of the codes,
//   and those put in to be always answered]}.
//
// Every request must carry a valid "ORV-Request-Token": deciphered with the key derived from the
// setting "ORVCQuoteServiceRequestTokenSecret" of the standard user defaults (read at each
// request, so a test that changes the setting changes what is accepted) and issued within the
// last five minutes (and no more than a minute ahead). Others get 401 with {"error": ...}.
// Requests are logged; failures can be scripted by a predicate; an observer sees each request
// as it arrives (before it is answered), on the server's thread.

#include "support/FakeHttpServer.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace orvtest {

class FakeQuoteService {
public:
    using Predicate = std::function<bool(const FakeRequest& request)>;
    using Observer = std::function<void(const FakeRequest& request)>;

    FakeQuoteService();
    ~FakeQuoteService();
    FakeQuoteService(const FakeQuoteService&) = delete;
    FakeQuoteService& operator=(const FakeQuoteService&) = delete;

    bool start();
    QUrl baseURL() const;
    FakeHttpServer& server() { return m_server; }

    // The answer's object of the symbol's current price (keys as the service sends them: "symbol"
    // is added; "close-price", "timestamp", ...).
    void setMarketPrice(const QString& symbol, const QVariantMap& price);
    // The days of the symbol's history, each with a "trading-date" text.
    void setPriceHistory(const QString& symbol, const QList<QVariantMap>& days);
    // A rate between two codes ("rate" sent as a JSON number written from the text); `always`: in
    // every answer, whatever codes were asked for (and with an "always" member of its own).
    void setExchangeRate(const QString& from, const QString& to, const QString& rate, const QString& timestamp, bool always = false);
    void markInvalid(const QString& symbol);

    // Requests the predicate accepts are answered with the status and an HTML page.
    void failRequests(Predicate predicate, int status = 500);
    void stopFailing();
    void setObserver(Observer observer);

    QList<FakeRequest> requests() const { return m_server.requests(); }
    // Requests of a path kind: "securities", "history" or "exchange".
    QList<FakeRequest> requestsOfKind(const QString& kind) const;
    // Requests refused for their token.
    int refusedRequests() const;

    // Whether the token is one the service takes now.
    static bool acceptsToken(const QByteArray& token);

private:
    FakeResponse handle(const FakeRequest& request);
    FakeResponse json(int status, const QVariantMap& body) const;

    FakeHttpServer m_server;
    mutable QMutex m_mutex;
    QHash<QString, QVariantMap> m_prices;
    QHash<QString, QList<QVariantMap>> m_histories;
    QList<QVariantMap> m_rates;
    QSet<QString> m_invalid;
    Predicate m_failure;
    int m_failureStatus = 500;
    Observer m_observer;
    int m_refused = 0;
};

} // namespace orvtest
