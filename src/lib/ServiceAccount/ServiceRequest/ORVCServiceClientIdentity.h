#pragma once
// How the program names itself to the maker's JSON services (cloud sync, quotes): one header,
// "ORV-Client", whose value is compact JSON of the application id and its build version. Every
// service client sends the value made here, so the services see one identity.

#include "ServiceAccount/ORVServiceAccountExport.h"

#include <QByteArray>

// The header field that carries the identity.
inline const QByteArray ORVCServiceClientHeaderField = QByteArrayLiteral("ORV-Client");

// {"id":"<organisation domain>.<application name>","version":"<application version>"}; the name
// alone when there is no domain. A null array when the application has no name or no version
// (the header is then left out).
ORV_SERVICE_ACCOUNT_EXPORT QByteArray ORVC_serviceClientIdentity();
