#pragma once
// The request log of failed exchanges.

#include "Foundation/ORVFoundationExport.h"

#include <QString>
#include <QUrl>

// Appends one entry: the message followed by a blank line, then the body followed by a blank
// line (each only when present), as UTF-8. Without a log path the entry goes to the platform
// log instead. Nothing is written when the path is a folder or the file cannot be created.
// Writers of the whole process take turns.
ORV_FOUNDATION_TESTS_EXPORT void LogURLSessionTaskMessage(const QString& message, const QString& body, const QUrl& logURL);
