#pragma once
// How the application turns an assistant's name into a session, and the session data every
// assistant shares: the accounting context its steps work in, the service-account sign-in, the
// document, and the formatters its screens format dates, percentages and counts with.
//
// An assistant is a pair of resources named after it, "<name>.states" (its process) and
// "<name>.screens" (its screens), in the application's assistant folder (":/assistants" in the
// application's Qt resources; tests point it at a folder of their own).
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

#include <QMetaType>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class ORVCAccountingContext;
class ORVCAccountingReportDefinition;
class ORVCAuthenticationToken;
class ORVDocument;
class ORVFDateFormatter;
class ORVFNumberFormatter;
class ORVFPercentNumberFormatter;
class ORVSAuthenticationController;

Q_DECLARE_METATYPE(std::shared_ptr<ORVSAuthenticationController>)
Q_DECLARE_METATYPE(std::shared_ptr<ORVCAuthenticationToken>)
Q_DECLARE_METATYPE(std::shared_ptr<ORVFDateFormatter>)
Q_DECLARE_METATYPE(std::shared_ptr<ORVFPercentNumberFormatter>)
Q_DECLARE_METATYPE(std::shared_ptr<ORVFNumberFormatter>)

// The session-data keys (stored names; "precentFormatter" keeps its spelling).
namespace ORVAssistantSessionDataKeys {
inline const QString accountingContext = QStringLiteral("accountingContext");
inline const QString authenticationController = QStringLiteral("authenticationController");
inline const QString authenticationToken = QStringLiteral("authenticationToken");
inline const QString dateFormatter = QStringLiteral("dateFormatter");
inline const QString percentFormatter = QStringLiteral("precentFormatter");
inline const QString integerFormatter = QStringLiteral("integerFormatter");
inline const QString document = QStringLiteral("document");
inline const QString createdAccounts = QStringLiteral("createdAccounts");
inline const QString createdReportDefinition = QStringLiteral("createdReportDefinition");
} // namespace ORVAssistantSessionDataKeys

// The folder the assistants' resources are looked up in.
inline const QString ORVAssistantResourceDefaultFolder = QStringLiteral(":/assistants");
QString orvAssistantResourceFolder();
// Main thread only; for tests, which hand a fixture folder and restore the default afterwards.
void orvSetAssistantResourceFolder(const QString& folder);

// The file URL of the resource "<name>.<extension>" in the assistant folder; empty when there is
// no such file.
QUrl orvAssistantResourceURL(const QString& name, const QString& extension);
// Whether the assistant folder holds both of the assistant's resources.
bool orvHasAssistantResourceNamed(const QString& name);
// A new session from "<name>.states" and "<name>.screens". A missing resource gives an empty URL
// and still a session: the assistant framework reports the failure when it builds the process.
ORVMAssistantSessionPtr orvSessionWithResourceNamed(const QString& name);

// The shared accessors. A setter with null removes the value.
std::shared_ptr<ORVCAccountingContext> orvSessionAccountingContext(const ORVMAssistantSession& session);
void orvSetSessionAccountingContext(ORVMAssistantSession& session, const std::shared_ptr<ORVCAccountingContext>& context);
std::shared_ptr<ORVSAuthenticationController> orvSessionAuthenticationController(const ORVMAssistantSession& session);
void orvSetSessionAuthenticationController(ORVMAssistantSession& session, const std::shared_ptr<ORVSAuthenticationController>& controller);
std::shared_ptr<ORVCAuthenticationToken> orvSessionAuthenticationToken(const ORVMAssistantSession& session);
void orvSetSessionAuthenticationToken(ORVMAssistantSession& session, const std::shared_ptr<ORVCAuthenticationToken>& token);
// The document the assistant works on; null once it is gone.
ORVDocument* orvSessionDocument(const ORVMAssistantSession& session);
void orvSetSessionDocument(ORVMAssistantSession& session, ORVDocument* document);

// The formatters are made on the first read and kept in the session data, so every read of one
// session answers the same formatter: short dates without time that accept no date; percentages
// as decimal numbers; whole numbers.
std::shared_ptr<ORVFDateFormatter> orvSessionDateFormatter(ORVMAssistantSession& session);
void orvSetSessionDateFormatter(ORVMAssistantSession& session, const std::shared_ptr<ORVFDateFormatter>& formatter);
std::shared_ptr<ORVFPercentNumberFormatter> orvSessionPercentFormatter(ORVMAssistantSession& session);
void orvSetSessionPercentFormatter(ORVMAssistantSession& session, const std::shared_ptr<ORVFPercentNumberFormatter>& formatter);
std::shared_ptr<ORVFNumberFormatter> orvSessionIntegerFormatter(ORVMAssistantSession& session);
void orvSetSessionIntegerFormatter(ORVMAssistantSession& session, const std::shared_ptr<ORVFNumberFormatter>& formatter);

// What an assistant hands back to the command that started it. The unique ids of the accounts the
// account-setup assistant created, in the order it made them.
QStringList orvSessionCreatedAccounts(const ORVMAssistantSession& session);
void orvSetSessionCreatedAccounts(ORVMAssistantSession& session, const QStringList& accountIDs);
// The report definition the report-setup assistant built; null when it built none.
std::shared_ptr<ORVCAccountingReportDefinition> orvSessionCreatedReportDefinition(const ORVMAssistantSession& session);
void orvSetSessionCreatedReportDefinition(ORVMAssistantSession& session, const std::shared_ptr<ORVCAccountingReportDefinition>& definition);
