/*
 * Turns a typed form into a connection source for the session. store first runs problem, which
 * checks the fields in order and stops at the first refusal, and only then calls makeSource and
 * writes to the session. Both problem and makeSource pass the address through serverURL, so the
 * address that was checked is the one stored. The texts are trimmed in both places for the same
 * reason.
 */
#include "OnlineBanking/Presenters/ORVAccountTypedOFXServer.h"

#include "BankServices/Catalogue/ORVCBankServicesConnectionData.h"
#include "BankServices/Catalogue/ORVCBankServicesSiteData.h"
#include "BankServices/Catalogue/ORVCBankServicesSourceData.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace ORVTypedOFXServers {

namespace {

QString typedServerText(const char* text)
{
    return QCoreApplication::translate("Localizable", text);
}

// Letters before the first colon that no digit follows: "ofx.bank.example:8443" is a host and port.
bool typedServerHasScheme(const QString& text)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(?![0-9])"));
    return scheme.match(text).hasMatch();
}

bool typedServerHasMarkup(const QString& text)
{
    return text.contains(u'<') || text.contains(u'>') || text.contains(u'&');
}

// The ORG's or FID's problem in words, or an empty text.
QString identifierProblem(const QString& value, const char* label, bool needed)
{
    const QString name = typedServerText(label);
    // An empty value is a problem only where it is needed, and it ends the checks either way.
    if (value.isEmpty())
        return needed ? typedServerText("Enter the %1 your bank publishes with its OFX server address.").arg(name) : QString();
    if (typedServerHasMarkup(value))
        return typedServerText("The %1 cannot contain <, > or &.").arg(name);
    // A value of 32 characters passes, one of 33 is refused.
    if (value.size() > identifierMaximumLength)
        return typedServerText("The %1 is at most %2 characters long.").arg(name).arg(identifierMaximumLength);
    return {};
}

} // namespace

std::optional<QUrl> serverURL(const QString& text, QString* problem)
{
    const QString trimmed = text.trimmed();
    // The reason is written only when the caller passed a place for it; makeSource passes null.
    const auto refuse = [problem](const QString& why) -> std::optional<QUrl> {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    if (trimmed.isEmpty())
        return refuse(typedServerText("Enter the address of your bank's OFX server, for example https://ofx.mybank.com/ofx."));
    const QString withScheme = typedServerHasScheme(trimmed) ? trimmed : QStringLiteral("https://") + trimmed;
    // Strict mode makes QUrl reject malformed text instead of repairing it, so the user sees a
    // refusal rather than a silently altered address.
    const QUrl url(withScheme, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Tested before the general check, which would also refuse http but with a less exact reason.
    if (url.isValid() && scheme == u"http")
        return refuse(typedServerText("Tallora signs in to an OFX server only over a secure connection: the address must begin "
                                      "with https://, not http://."));
    if (!url.isValid() || scheme != u"https" || url.host().isEmpty() || trimmed.contains(QRegularExpression(QStringLiteral("\\s")))) {
        return refuse(typedServerText("\u201c%1\u201d is not an OFX server address Tallora can use. Enter the https:// address your "
                                      "bank publishes for OFX, for example https://ofx.mybank.com/ofx.")
                          .arg(trimmed));
    }
    // A name and password belong in the sign-in, never in an address that is stored and shown.
    if (!url.userInfo().isEmpty())
        return refuse(typedServerText("The OFX server address cannot contain a user name or password. Enter them when you sign in."));
    return url;
}

std::optional<ORVTypedOFXServerProblem> problem(const ORVTypedOFXServer& server)
{
    if (server.institutionName.trimmed().isEmpty())
        return ORVTypedOFXServerProblem{ORVTypedOFXServerField::InstitutionName, typedServerText("Enter the name of your bank.")};
    QString why;
    if (!serverURL(server.address, &why))
        return ORVTypedOFXServerProblem{ORVTypedOFXServerField::Address, why};
    // The text is reused from check to check; an empty one means that the field passed.
    if (why = identifierProblem(server.org.trimmed(), "ORG", true); !why.isEmpty())
        return ORVTypedOFXServerProblem{ORVTypedOFXServerField::Org, why};
    if (why = identifierProblem(server.fid.trimmed(), "FID", false); !why.isEmpty())
        return ORVTypedOFXServerProblem{ORVTypedOFXServerField::Fid, why};
    return std::nullopt;
}

ORVAccountSourceInfoRef makeSource(const ORVTypedOFXServer& server)
{
    auto source = std::make_shared<ORVCBankServicesSourceData>();
    source->data().insert(ORVAccountSourceInfo::typedServerKey, true);
    auto connection = std::make_shared<ORVCBankServicesConnectionData>();
    // The form is expected to have passed problem already. With an address that is refused, the
    // stored URL and the detail are both empty.
    const std::optional<QUrl> url = serverURL(server.address, nullptr);
    // The connection gets the fully encoded form, while the detail set below uses QUrl's default,
    // more readable form.
    connection->data().insert(QStringLiteral("url"), url ? url->toString(QUrl::FullyEncoded) : QString());
    connection->data().insert(QStringLiteral("org"), server.org.trimmed());
    connection->data().insert(QStringLiteral("fid"), server.fid.trimmed());
    connection->data().insert(QStringLiteral("version"), protocolVersion);
    // Both pointers are moved away here, so their data must be filled in before this line.
    auto info = std::make_shared<ORVAccountSourceInfo>(std::move(source), std::move(connection));
    info->setTitle(server.institutionName.trimmed());
    info->setDetail(url ? url->toString() : QString());
    return info;
}

std::optional<ORVTypedOFXServerProblem> store(ORVMAssistantSession& session, const ORVTypedOFXServer& server)
{
    // Returning before the first write keeps the session's earlier source and site data when the
    // form is refused.
    if (std::optional<ORVTypedOFXServerProblem> refused = problem(server))
        return refused;
    orvSetSessionSelectedSources(session, {makeSource(server)});
    auto site = std::make_shared<ORVCBankServicesSiteData>();
    site->data().insert(QStringLiteral("name"), server.institutionName.trimmed());
    orvSetSessionSiteData(session, site);
    return std::nullopt;
}

} // namespace ORVTypedOFXServers
