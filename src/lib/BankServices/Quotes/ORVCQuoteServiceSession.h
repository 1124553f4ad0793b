#pragma once
// The quote service's client session: current market prices of securities, a security's daily
// price history, exchange rates between currencies, and the service's shared date formatter.
//
// Every request is a GET below the service URL, answered in JSON, never from a cache, failing
// after 60 seconds without data, and carrying the program's identity ("ORV-Client", the one
// every service client sends) and a request token made for it ("ORV-Request-Token").

#include "BankServices/ORVBankServicesExport.h"
#include "BankServices/Quotes/ORVCQuoteServiceExchangeRate.h"
#include "BankServices/Quotes/ORVCQuoteServiceHistoricalPrice.h"
#include "BankServices/Quotes/ORVCQuoteServiceMarketPrice.h"
#include "Foundation/Network/ORVFURLSession.h"
#include "platform/format/DateFormatter.h"

#include <QSet>

#include <functional>

// The British pound: securities of this currency are quoted in pence unless they say otherwise.
inline const QString ORVCQuoteServiceBritishPoundCurrencyCode = QStringLiteral("GBP");

class ORV_BANK_SERVICES_EXPORT ORVCQuoteServiceSession : public ORVFURLSession {
public:
    using Clock = std::function<orv::Date()>;
    // The prices and the invalid and unknown symbols of the answer, or (on failure) no prices,
    // empty sets and the error.
    using MarketPricesCompletion =
        std::function<void(const std::optional<QList<ORVCQuoteServiceMarketPriceRef>>& prices, const QSet<QString>& invalidSymbols,
                           const QSet<QString>& unknownSymbols, const orv::Error& error)>;
    // The daily prices and whether the service called the symbol invalid or unknown, or (on
    // failure) no prices, both flags off and the error.
    using PriceHistoryCompletion = std::function<void(const std::optional<QList<ORVCQuoteServiceHistoricalPriceRef>>& prices,
                                                      bool invalidSymbol, bool unknownSymbol, const orv::Error& error)>;
    // The rates and the invalid rates of the answer, or (on failure) neither and the error.
    using ExchangeRatesCompletion =
        std::function<void(const std::optional<QList<ORVCQuoteServiceExchangeRateRef>>& rates,
                           const std::optional<QList<ORVCQuoteServiceExchangeRateRef>>& invalidRates, const orv::Error& error)>;

    // A session of the default configuration on the service at `serviceURL`.
    explicit ORVCQuoteServiceSession(QUrl serviceURL);
    static std::shared_ptr<ORVCQuoteServiceSession> sessionWithURL(const QUrl& serviceURL);

    const QUrl& serviceURL() const { return m_serviceURL; }

    // "Now" of the request tokens (the system clock when not set). Set before the first request.
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // Seconds a request waits for data before it fails.
    static constexpr double RequestTimeout = 60.0;

    // YES for a non-empty code made only of the ASCII letters and digits.
    static bool validCurrencyCode(const QString& code);

    // "securities" below the service URL, with the symbols (sorted, comma-separated) under
    // "symbols".
    QUrl marketPricesURLForSymbols(const QSet<QString>& symbols) const;
    // "securities/<symbol>/history" (the symbol one percent-encoded path segment) with the
    // window's start and end as whole seconds since 1970 under "startSeconds" and "endSeconds"
    // (the start rounded down, the end up).
    QUrl priceHistoryURLForSymbol(const QString& symbol, orv::Date startDate, orv::Date endDate) const;
    // The request of a URL of this service: JSON, uncached, the time-out, both headers.
    orv::URLRequest quoteServiceRequestWithURL(const QUrl& url) const;

    // A task, ready for `resume`, asking for the current prices of the symbols. Its completion
    // runs on the session's delegate queue with the answer's "market-prices" as records and its
    // "invalid-symbols" and "unknown-symbols" as sets (absent or odd entries read as empty), or
    // the error of the exchange, of a status other than 200, or of an answer that is no JSON
    // object. Nothing, with the cancellation error, once the session is invalidated.
    [[nodiscard]] std::shared_ptr<ORVFURLSessionTask> retrieveMarketPriceForSymbols(const QSet<QString>& symbols,
                                                                                    MarketPricesCompletion completion, orv::Error* error);
    // A task, ready for `resume`, asking for the daily prices of the symbol from start to end.
    // The completion gets the answer's "historical-prices" as records (ascending by trading date
    // when `sorted`; undated ones last) and whether its "invalid-symbols" or "unknown-symbols"
    // list the symbol (without regard to case), or the error as above. For an empty symbol the
    // completion is called at once, on the calling thread, with the invalid flag and no error,
    // and nothing is returned or sent. Nothing, with the cancellation error, once the session is
    // invalidated.
    [[nodiscard]] std::shared_ptr<ORVFURLSessionTask> retrievePriceHistoryForSymbol(const QString& symbol, orv::Date startDate,
                                                                                    orv::Date endDate, bool sorted,
                                                                                    PriceHistoryCompletion completion, orv::Error* error);

    // ISO 8601 internet date and time with fractional seconds ("2021-03-01T12:00:00.250Z"), POSIX
    // locale, UTC. Made once; callers copy it before use, so records may be read on any thread.
    static const orv::DateFormatter& quoteServiceDateFormatter();

    // "currencies/exchange" below the service URL, with the codes (sorted, comma-separated) under
    // the query key "codes".
    QUrl exchangeRatesURLForCurrencies(const QSet<QString>& currencies) const;
    // A task, ready for `resume`, asking for the rates between the currencies. Its completion runs
    // on the session's delegate queue: the answer's "exchange-rates" and "invalid-exchange-rates"
    // arrays as records (an absent or non-array entry gives an empty list), or the error of the
    // exchange, of a status other than 200, or of an answer that is no JSON object. Nothing, with
    // the cancellation error, once the session is invalidated.
    [[nodiscard]] std::shared_ptr<ORVFURLSessionTask>
    retrieveExchangeRatesForCurrencies(const QSet<QString>& currencies, ExchangeRatesCompletion completion, orv::Error* error);

private:
    // A task of a request for `url` whose completion gets the answer's JSON object, or the error.
    using AnswerCompletion = std::function<void(const std::optional<QVariantMap>& answer, const orv::Error& error)>;
    std::shared_ptr<ORVFURLSessionTask> answerTaskWithURL(const QUrl& url, AnswerCompletion completion, orv::Error* error);

    const QUrl m_serviceURL;
    Clock m_clock;
};
