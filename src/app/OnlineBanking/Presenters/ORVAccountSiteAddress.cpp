/*
 * Turns a typed site address into an http or https URL with a host, or refuses it with an error.
 * Blank input is a success with an empty string, distinct from the empty optional of a refusal.
 */
#include "OnlineBanking/Presenters/ORVAccountSiteAddress.h"

#include <QRegularExpression>
#include <QUrl>

QString ORVAccountSiteAddressErrorDomain()
{
    return QStringLiteral("Couldn't format string to URL");
}

namespace {

// A scheme is letters, digits, "+", "-" and "." before the first colon, starting with a letter;
// "bank.example:8443" is a host and port, not a scheme.
bool hasScheme(const QString& text)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(?!\\d)"));
    return scheme.match(text).hasMatch();
}

} // namespace

std::optional<QString> ORVValidatedSiteAddress(const QString& proposed, orv::Error* error)
{
    QString text = proposed.trimmed();
    if (text.isEmpty())
        return QString();
    if (!hasScheme(text))
        text.prepend(QStringLiteral("https://"));
    QUrl url(text, QUrl::StrictMode);
    if (url.isValid() && !url.host().isEmpty() && !url.host().contains(u'.')) {
        url.setHost(url.host() + QStringLiteral(".com"));
        text = url.toString();
    }
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https")) {
        orv::setError(error, orv::Error::make(ORVAccountSiteAddressErrorDomain(), ORVAccountSiteAddressErrorCode, QString()));
        return std::nullopt;
    }
    return text;
}
