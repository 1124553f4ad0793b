#pragma once
// A bank's OFX server typed by hand, for a bank the catalogue cannot give (it could not be
// fetched, or it does not list the bank): the institution's name, the server's address and the
// ORG and FID the bank publishes beside it. The form is checked before anything is stored; a
// refusal names its field and says why in words. A form that passes becomes the one connection
// source of the session ("selectedSources") and its site data ("siteData"), so that the OFX
// sign-in and the import of the accounts found go as for a catalogue bank; the import signs on at
// the typed server instead of asking the catalogue for it.
//
// Only https addresses are taken: the sign-in sends the user's password to that server.
#include "OnlineBanking/Presenters/ORVAccountSourceInfo.h"

#include <QString>
#include <QUrl>

#include <optional>

class ORVMAssistantSession;

struct ORVTypedOFXServer {
    QString institutionName;
    QString address;
    QString org;
    QString fid;
};

enum class ORVTypedOFXServerField {
    InstitutionName,
    Address,
    Org,
    Fid
};

struct ORVTypedOFXServerProblem {
    ORVTypedOFXServerField field = ORVTypedOFXServerField::Address;
    QString text;
};

namespace ORVTypedOFXServers {

// The longest ORG or FID an OFX sign-on carries.
inline constexpr int identifierMaximumLength = 32;
// The OFX version the sign-in speaks to a typed server.
inline const QString protocolVersion = QStringLiteral("102");

// The server's address as the sign-in uses it: the text trimmed, "https://" put before a text
// without a scheme; none with the reason in words for an empty, malformed or not https address.
std::optional<QUrl> serverURL(const QString& text, QString* problem);
// The first thing of the form that cannot be used, or none: the institution's name and the ORG are
// needed, the FID may be empty (not every bank has one); neither may hold markup characters or be
// longer than an OFX sign-on allows.
std::optional<ORVTypedOFXServerProblem> problem(const ORVTypedOFXServer& server);
// The connection source of a form that passed: every account kind, the server's address, ORG,
// FID and the OFX version above.
ORVAccountSourceInfoRef makeSource(const ORVTypedOFXServer& server);
// Checks the form and, when it passes, stores its source as the session's only chosen source and
// the institution as the site data; a refused form changes nothing in the session.
std::optional<ORVTypedOFXServerProblem> store(ORVMAssistantSession& session, const ORVTypedOFXServer& server);

} // namespace ORVTypedOFXServers
