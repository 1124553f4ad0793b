#pragma once
// The OFX protocol log: each request and answer appended to one file while its switch is on.
// Secrets are masked (USERID, USERPASS, NEWUSERPASS, CLIENTUID) and account numbers cut to
// their last four characters (ACCTID, BANKID, ACCTKEY, PAYACCT). The file is private to the
// user (mode 0600).

#include "BankServices/ORVBankServicesExport.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

// The switch of the log (boolean) and the file it writes (a path), registered by the application.
inline const QString ORVCOFXLoggingDefault = QStringLiteral("ORVCOFXLogging");
inline const QString ORVCOFXLoggingFilePathDefault = QStringLiteral("ORVCOFXLoggingFilePath");

namespace ORVCOFXProtocolLog {

// The document with its secrets masked and its account numbers cut, in either OFX form.
ORV_BANK_SERVICES_TESTS_EXPORT QByteArray maskedDocument(const QByteArray& document);

// Appends an entry ("request" or "answer") when the switch is on and a file is set.
void append(const QString& direction, const QUrl& server, int httpStatus, const QByteArray& document);

} // namespace ORVCOFXProtocolLog
