#pragma once
// The error domain of the cloud sync service: status codes as the service sends them in the
// "code" member of its answers, and the few the client makes itself.

#include "SyncServices/ORVSyncServicesExport.h"
#include "platform/Error.h"

#include <QString>

inline const QString ORVCSyncServiceErrorDomain = QStringLiteral("ORVCSyncServiceErrorDomain");

enum ORVCSyncServiceStatusCode : qint64 {
    ORVCSyncServiceStatusUnexpected = -1,
    ORVCSyncServiceStatusNoError = 0,
    ORVCSyncServiceStatusMalformedAnswer = 1, // an answer that is not a JSON object
    ORVCSyncServiceStatusStaleToken = 3,
    ORVCSyncServiceStatusCredentialsMissing = 4,
    ORVCSyncServiceStatusCredentialsInvalid = 5,
    ORVCSyncServiceStatusInvalidArgument = 6,
    ORVCSyncServiceStatusInvalidDocumentType = 7,
    ORVCSyncServiceStatusInvalidDocumentID = 8,
    ORVCSyncServiceStatusInvalidEntityID = 9,
    ORVCSyncServiceStatusServerReset = 10, // a full refresh is required
    ORVCSyncServiceStatusInvalidEncryptionKey = 101,
    ORVCSyncServiceStatusInvalidDataFormat = 102,
};

// No error for code 0; otherwise an error of the domain described by the message, or by the
// code's own text when the message is empty.
ORV_SYNC_SERVICES_TESTS_EXPORT orv::Error orvcErrorForSyncServiceStatusCode(qint64 code, const QString& message = QString());
QString orvcDescriptionForSyncServiceStatusCode(qint64 code);
// True for the service's "credentials missing" and "credentials not valid" errors.
ORV_SYNC_SERVICES_TESTS_EXPORT bool orvcIsORVCSyncServiceCredentialsError(const orv::Error& error);
