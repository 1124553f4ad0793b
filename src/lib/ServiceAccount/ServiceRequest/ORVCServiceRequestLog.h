#pragma once
// The exchange log of service requests: each sent and received body with a header line,
// appended to a private file (owner read and write only) or written to the platform log.
//
// Bodies are always masked before they are logged, sent and received alike: the content of
// every secret element (credentials, multi-factor answers, passwords, tokens) and every token or
// password attribute becomes "*REDACTED*", also when it spans several lines.

#include "ServiceAccount/ORVServiceAccountExport.h"

#include <QString>
#include <QUrl>

// Appends "header\n\n" and "body\n\n" (each when not null) to the file at `logURL`, creating
// its folders; without a file the two go to the platform log. Entries of concurrent requests
// never interleave. Failures (no folder, a folder at the path) drop the entry silently.
ORV_SERVICE_ACCOUNT_TESTS_EXPORT void ORVCServiceRequestLog(const QString& header, const QString& body, const QUrl& logURL);

// The text with every secret masked (see above); the tags themselves stay as they are.
ORV_SERVICE_ACCOUNT_TESTS_EXPORT QString ORVCServiceRequestMaskedText(const QString& text);

// The client name of log headers: the application name followed by its version in parentheses.
QString ORVCServiceRequestLogClientName();
// The current local date and time as log headers show it.
QString ORVCServiceRequestLogDateText();
