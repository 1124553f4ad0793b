#include "BankServices/Quotes/ORVCQuoteServiceSession.h"

#include "BankServices/Sessions/ORVCServiceSessionAnswer.h"
#include "Foundation/Collections/NSDictionary_ORVFNSDictionary_Utils.h"
#include "ServiceAccount/ServiceRequest/NSURL_ORVCServiceRequestBroker.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace {

// The answer as a JSON object, or the error the platform's JSON reader gives for anything else.
std::optional<QVariantMap> quoteSessionAnswerObject(const QByteArray& body, orv::Error* error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        orv::setError(error, orv::Error::make(orv::NSCocoaErrorDomain, 3840,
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

} // namespace

ORVCQuoteServiceSession::ORVCQuoteServiceSession(QUrl serviceURL)
    : ORVFURLSession(Configuration::Default, nullptr, nullptr)
    , m_serviceURL(std::move(serviceURL))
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

QUrl ORVCQuoteServiceSession::exchangeRatesURLForCurrencies(const QSet<QString>& currencies) const
{
    QUrl url = ORVC_serviceURLByAppendingPath(m_serviceURL, QStringLiteral("currencies/exchange"));
    url.setQuery(orvfURLQueryStringWithOptions({{QStringLiteral("codes"), QVariant::fromValue(currencies)}},
                                               ORVFURLQueryStringJoinListsWithComma),
                 QUrl::StrictMode);
    return url;
}

std::shared_ptr<ORVFURLSessionTask> ORVCQuoteServiceSession::retrieveExchangeRatesForCurrencies(const QSet<QString>& currencies,
                                                                                                 ExchangeRatesCompletion completion,
                                                                                                 orv::Error* error)
{
    orv::URLRequest request(exchangeRatesURLForCurrencies(currencies));
    request.setValue("application/json", "Accept");
    request.cachePolicy = orv::URLRequestCachePolicy::ReloadIgnoringLocalCacheData; // rates are worth only fresh
    auto task = taskWithRequest(request, [completion](const std::shared_ptr<ORVFURLSessionTask>& finished, const orv::Error& taskError) {
        orv::Error failure;
        std::optional<QVariantMap> answer;
        if (const std::optional<QByteArray> body = ORVC_bodyOfSuccessfulTask(*finished, taskError, &failure))
            answer = quoteSessionAnswerObject(*body, &failure);
        if (!completion)
            return;
        if (!answer) {
            completion(std::nullopt, std::nullopt, failure);
            return;
        }
        completion(orvcArrayOfQuoteServiceExchangeRates(quoteSessionArray(*answer, QStringLiteral("exchange-rates"))),
                   orvcArrayOfQuoteServiceInvalidExchangeRates(quoteSessionArray(*answer, QStringLiteral("invalid-exchange-rates"))),
                   orv::Error());
    });
    if (!task)
        orv::setError(error, orv::Error(orv::NSURLErrorDomain, orv::NSURLErrorCancelled));
    return task;
}
