#pragma once
// The quote service's client session: exchange rates between currencies, and the service's
// shared date formatter.

#include "BankServices/Quotes/ORVCQuoteServiceExchangeRate.h"
#include "Foundation/Network/ORVFURLSession.h"
#include "platform/format/DateFormatter.h"

#include <QSet>

#include <functional>

class ORVCQuoteServiceSession : public ORVFURLSession {
public:
    // The rates and the invalid rates of the answer, or (on failure) neither and the error.
    using ExchangeRatesCompletion = std::function<void(const std::optional<QList<ORVCQuoteServiceExchangeRateRef>>& rates,
                                                       const std::optional<QList<ORVCQuoteServiceExchangeRateRef>>& invalidRates,
                                                       const orv::Error& error)>;

    // A session of the default configuration on the service at `serviceURL`.
    explicit ORVCQuoteServiceSession(QUrl serviceURL);
    static std::shared_ptr<ORVCQuoteServiceSession> sessionWithURL(const QUrl& serviceURL);

    const QUrl& serviceURL() const { return m_serviceURL; }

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
    [[nodiscard]] std::shared_ptr<ORVFURLSessionTask> retrieveExchangeRatesForCurrencies(const QSet<QString>& currencies,
                                                                                          ExchangeRatesCompletion completion,
                                                                                          orv::Error* error);

private:
    const QUrl m_serviceURL;
};
