#pragma once
// The settings the direct-access service operations read: the service's base URL, the service
// version sent with each request, and the protocol log (its file and its switch). The application
// registers their values at launch; these are the stored names.
#include <QString>

inline const QString ORVSDirectAccessURLEndpointDefault = QStringLiteral("ORVSDirectAccessURL");
inline const QString ORVSDirectAccessVersionDefault = QStringLiteral("ORVSDirectAccessVersion");
inline const QString ORVSDirectAccessLoggingFilePathDefault = QStringLiteral("ORVSDirectAccessLoggingFilePath");
inline const QString ORVSDirectAccessLoggingDefault = QStringLiteral("ORVSDirectAccessLogging");
