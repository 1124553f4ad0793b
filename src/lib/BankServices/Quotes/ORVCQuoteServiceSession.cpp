#include "BankServices/Quotes/ORVCQuoteServiceSession.h"

#include "BankServices/Quotes/ORVCQuoteServiceRequestToken.h"
#include "BankServices/Sessions/ORVCServiceSessionAnswer.h"
#include "Foundation/Collections/NSDictionary_ORVFNSDictionary_Utils.h"
#include "ServiceAccount/ServiceRequest/NSURL_ORVCServiceRequestBroker.h"
#include "ServiceAccount/ServiceRequest/ORVCServiceClientIdentity.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>
#include <cmath>

namespace {

// The answer as a JSON object, or the error the platform's JSON reader gives for anything else.
std::optional<QVariantMap> quoteSessionAnswerObject(const QByteArray& body, orv::Error* error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        orv::setError(error,
                      orv::Error::make(orv::NSCocoaErrorDomain, 3840,
                                       QStringLiteral("The data couldn’t be read because it isn’t in the correct format.")));
        return std::nullopt;
    }
    return document.object().toVariantMap();
}

// The array under `key`; empty when it is absent or no array.
QVariantList quoteSessionArray(const QVariantMap& answer, const QString& key)
{
    const QVariant entry = answer.value(key);
    return entry.typeId() == QMetaType::QVariantList ? entry.toList() : QVariantList();
}

// The texts of the array under `key`; empty when it is absent or no array.
QSet<QString> quoteSessionTextSet(const QVariantMap& answer, const QString& key)
{
    QSet<QString> texts;
    for (const QVariant& element : quoteSessionArray(answer, key))
        if (element.typeId() == QMetaType::QString && !element.toString().isEmpty())
            texts.insert(element.toString());
    return texts;
}

bool quoteSessionListsSymbol(const QVariantMap& answer, const QString& key, const QString& symbol)
{
    const QSet<QString> listed = quoteSessionTextSet(answer, key);
    return std::any_of(listed.cbegin(), listed.cend(), [&](const QString& text) { return text.compare(symbol, Qt::CaseInsensitive) == 0; });
}

} // namespace

ORVCQuoteServiceSession::ORVCQuoteServiceSession(QUrl serviceURL)
    : ORVFURLSession(Configuration::Default, nullptr, nullptr), m_serviceURL(std::move(serviceURL))
{
}

std::shared_ptr<ORVCQuoteServiceSession> ORVCQuoteServiceSession::sessionWithURL(const QUrl& serviceURL)
{
    return std::make_shared<ORVCQuoteServiceSession>(serviceURL);
}

const orv::DateFormatter& ORVCQuoteServiceSession::quoteServiceDateFormatter()
{
    static const orv::DateFormatter formatter = [] {
        orv::DateFormatter made;
        made.setLocaleId(QStringLiteral("en_US_POSIX"));
        (void)made.setTimeZoneId(QStringLiteral("UTC")); // a zone every ICU knows
        made.setDateFormat(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.SSSXXXXX"));
        made.setLenient(false);
        return made;
    }();
    return formatter;
}

bool ORVCQuoteServiceSession::validCurrencyCode(const QString& code)
{
    if (code.isEmpty())
        return false;
    return std::all_of(code.cbegin(), code.cend(),
                       [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'); });
}

QUrl ORVCQuoteServiceSession::marketPricesURLForSymbols(const QSet<QString>& symbols) const
{
    QUrl url = ORVC_serviceURLByAppendingPath(m_serviceURL, QStringLiteral("securities"));
    url.setQuery(
        orvfURLQueryStringWithOptions({{QStringLiteral("symbols"), QVariant::fromValue(symbols)}}, ORVFURLQueryStringJoinListsWithComma),
        QUrl::StrictMode);
    return url;
}

QUrl ORVCQuoteServiceSession::priceHistoryURLForSymbol(const QString& symbol, orv::Date startDate, orv::Date endDate) const
{
    const QString segment = QString::fromLatin1(QUrl::toPercentEncoding(symbol));
    QUrl url = ORVC_serviceURLByAppendingPath(m_serviceURL, QStringLiteral("securities/%1/history").arg(segment));
    const qint64 start = qint64(std::floor(startDate.timeIntervalSince1970()));
    const qint64 end = qint64(std::ceil(endDate.timeIntervalSince1970()));
    url.setQuery(QStringLiteral("startSeconds=%1&endSeconds=%2").arg(start).arg(end), QUrl::StrictMode);
    return url;
}

orv::URLRequest ORVCQuoteServiceSession::quoteServiceRequestWithURL(const QUrl& url) const
{
    orv::URLRequest request(url);
    request.setValue("application/json", "Accept");
    request.cachePolicy = orv::URLRequestCachePolicy::ReloadIgnoringLocalCacheData; // quotes are worth only fresh
    request.timeoutInterval = RequestTimeout;
    if (const QByteArray client = ORVC_serviceClientIdentity(); !client.isNull())
        request.setValue(client, ORVCServiceClientHeaderField);
    const orv::Date now = m_clock ? m_clock() : orv::Date::now();
    request.setValue(ORVCQuoteServiceRequestToken::tokenIssuedAt(now, ORVCQuoteServiceRequestToken::secret()),
                     ORVCQuoteServiceRequestToken::HeaderField);
    return request;
}

std::shared_ptr<ORVFURLSessionTask> ORVCQuoteServiceSession::answerTaskWithURL(const QUrl& url, AnswerCompletion completion,
                                                                               orv::Error* error)
{
    auto task = taskWithRequest(
        quoteServiceRequestWithURL(url),
        [completion = std::move(completion)](const std::shared_ptr<ORVFURLSessionTask>& finished, const orv::Error& taskError) {
            orv::Error failure;
            std::optional<QVariantMap> answer;
            if (const std::optional<QByteArray> body = ORVC_bodyOfSuccessfulTask(*finished, taskError, &failure))
                answer = quoteSessionAnswerObject(*body, &failure);
            if (completion)
                completion(answer, answer ? orv::Error() : failure);
        });
    if (!task)
        orv::setError(error, orv::Error(orv::NSURLErrorDomain, orv::NSURLErrorCancelled));
    return task;
}

std::shared_ptr<ORVFURLSessionTask>
ORVCQuoteServiceSession::retrieveMarketPriceForSymbols(const QSet<QString>& symbols, MarketPricesCompletion completion, orv::Error* error)
{
    return answerTaskWithURL(
        marketPricesURLForSymbols(symbols),
        [completion = std::move(completion)](const std::optional<QVariantMap>& answer, const orv::Error& failure) {
            if (!completion)
                return;
            if (!answer) {
                completion(std::nullopt, {}, {}, failure);
                return;
            }
            completion(orvcArrayOfQuoteServiceMarketPrices(quoteSessionArray(*answer, QStringLiteral("market-prices"))),
                       quoteSessionTextSet(*answer, QStringLiteral("invalid-symbols")),
                       quoteSessionTextSet(*answer, QStringLiteral("unknown-symbols")), orv::Error());
        },
        error);
}

std::shared_ptr<ORVFURLSessionTask> ORVCQuoteServiceSession::retrievePriceHistoryForSymbol(const QString& symbol, orv::Date startDate,
                                                                                           orv::Date endDate, bool sorted,
                                                                                           PriceHistoryCompletion completion,
                                                                                           orv::Error* error)
{
    if (symbol.isEmpty()) {
        if (completion)
            completion(QList<ORVCQuoteServiceHistoricalPriceRef>{}, true, false, orv::Error());
        return nullptr;
    }
    return answerTaskWithURL(
        priceHistoryURLForSymbol(symbol, startDate, endDate),
        [symbol, sorted, completion = std::move(completion)](const std::optional<QVariantMap>& answer, const orv::Error& failure) {
            if (!completion)
                return;
            if (!answer) {
                completion(std::nullopt, false, false, failure);
                return;
            }
            QList<ORVCQuoteServiceHistoricalPriceRef> prices =
                orvcArrayOfQuoteServiceHistoricalPrices(quoteSessionArray(*answer, QStringLiteral("historical-prices")));
            if (sorted)
                std::stable_sort(prices.begin(), prices.end(), [](const auto& a, const auto& b) {
                    const auto first = a->tradingDate();
                    const auto second = b->tradingDate();
                    return first && (!second || *first < *second);
                });
            completion(prices, quoteSessionListsSymbol(*answer, QStringLiteral("invalid-symbols"), symbol),
                       quoteSessionListsSymbol(*answer, QStringLiteral("unknown-symbols"), symbol), orv::Error());
        },
        error);
}

QUrl ORVCQuoteServiceSession::exchangeRatesURLForCurrencies(const QSet<QString>& currencies) const
{
    QUrl url = ORVC_serviceURLByAppendingPath(m_serviceURL, QStringLiteral("currencies/exchange"));
    url.setQuery(
        orvfURLQueryStringWithOptions({{QStringLiteral("codes"), QVariant::fromValue(currencies)}}, ORVFURLQueryStringJoinListsWithComma),
        QUrl::StrictMode);
    return url;
}

std::shared_ptr<ORVFURLSessionTask> ORVCQuoteServiceSession::retrieveExchangeRatesForCurrencies(const QSet<QString>& currencies,
                                                                                                ExchangeRatesCompletion completion,
                                                                                                orv::Error* error)
{
    return answerTaskWithURL(
        exchangeRatesURLForCurrencies(currencies),
        [completion = std::move(completion)](const std::optional<QVariantMap>& answer, const orv::Error& failure) {
            if (!completion)
                return;
            if (!answer) {
                completion(std::nullopt, std::nullopt, failure);
                return;
            }
            completion(orvcArrayOfQuoteServiceExchangeRates(quoteSessionArray(*answer, QStringLiteral("exchange-rates"))),
                       orvcArrayOfQuoteServiceInvalidExchangeRates(quoteSessionArray(*answer, QStringLiteral("invalid-exchange-rates"))),
                       orv::Error());
        },
        error);
}
