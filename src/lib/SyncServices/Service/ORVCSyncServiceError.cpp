/*
 * Turns status codes into errors with a readable description and recognises the errors that
 * concern credentials. Code 0 becomes an empty error, so a caller can pass on a status without
 * testing it first. The message sent with a code wins over the built-in text.
 */
#include "SyncServices/Service/ORVCSyncServiceError.h"

#include "ServiceAccount/Authentication/ORVCLocalizedString.h"

QString orvcDescriptionForSyncServiceStatusCode(qint64 code)
{
    switch (code) {
    case ORVCSyncServiceStatusUnexpected:
        return ORVCLocalizedString("An unexpected error occurred.");
    case ORVCSyncServiceStatusNoError:
        return ORVCLocalizedString("No error");
    case ORVCSyncServiceStatusStaleToken:
        return ORVCLocalizedString("The sync token is stale like cardboard.");
    case ORVCSyncServiceStatusCredentialsMissing:
        return ORVCLocalizedString("The credentials were not provided.");
    case ORVCSyncServiceStatusCredentialsInvalid:
        return ORVCLocalizedString("The provided credentials are not valid.");
    case ORVCSyncServiceStatusInvalidArgument:
        return ORVCLocalizedString("The argument is not valid.");
    case ORVCSyncServiceStatusInvalidDocumentType:
        return ORVCLocalizedString("The document type is not valid.");
    case ORVCSyncServiceStatusInvalidDocumentID:
        return ORVCLocalizedString("The document ID is not valid.");
    case ORVCSyncServiceStatusInvalidEntityID:
        return ORVCLocalizedString("The entity ID is not valid.");
    case ORVCSyncServiceStatusServerReset:
        return ORVCLocalizedString("The server data was reset. A full refresh is required.");
    case ORVCSyncServiceStatusInvalidEncryptionKey:
        return ORVCLocalizedString("The encryption key is not valid.");
    case ORVCSyncServiceStatusInvalidDataFormat:
        return ORVCLocalizedString("The data format is not valid.");
    default:
        // A code without a case of its own keeps its number in the text, so 42 reads "An
        // unexpected error occurred (42)".
        return ORVCLocalizedString("An unexpected error occurred (%1)").arg(code);
    }
}

orv::Error orvcErrorForSyncServiceStatusCode(qint64 code, const QString& message)
{
    if (code == ORVCSyncServiceStatusNoError)
        return orv::Error();
    // The message is used as it came, without localization; the localized text is just the
    // fallback.
    const QString description = message.isEmpty() ? orvcDescriptionForSyncServiceStatusCode(code) : message;
    return orv::Error(ORVCSyncServiceErrorDomain, code, {{orv::NSLocalizedDescriptionKey, description}});
}

bool orvcIsORVCSyncServiceCredentialsError(const orv::Error& error)
{
    // The domain is compared too, because codes 4 and 5 may mean something else in another domain.
    return error.domain() == ORVCSyncServiceErrorDomain
        && (error.code() == ORVCSyncServiceStatusCredentialsMissing || error.code() == ORVCSyncServiceStatusCredentialsInvalid);
}
