/*
 * Fetches the catalogue in two stages: the source is first written to a temporary file, then that
 * file is renamed over the destination. Both public fetches check the source's scheme before
 * anything else, and each failure is reported through the caller's error pointer. The download
 * blocks the calling thread until the network task has finished.
 */
#include "Finance/Catalogue/ORVSCatalogueDownload.h"

#include "Foundation/Network/ORVFURLSession.h"
#include "ServiceAccount/ServiceRequest/NSURL_ORVCServiceRequestBroker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr qint64 catalogueDownloadFileExistsError = 516; // NSFileWriteFileExistsError

// Keeps the HTTP status in the user info, so a caller can tell a 404 from a 500 although both have
// the same error code. A status of 0 means that the task ended without a response.
orv::Error catalogueDownloadStatusError(int status)
{
    return orv::Error(orv::NSURLErrorDomain, ORVCURLErrorBadServerResponse,
                      {{QStringLiteral("statusCode"), status},
                       {QStringLiteral("statusDescription"), orv::URLResponse::localizedStringForStatusCode(status)}});
}

orv::Error catalogueDownloadFileError(qint64 code, const QString& path, const QString& reason)
{
    orv::Error error = orv::Error::make(orv::NSCocoaErrorDomain, code, reason);
    error.setUserInfoValue(orv::NSFilePathErrorKey, path);
    return error;
}

// Fetches the source into `temporaryPath`; false with the error.
bool fetchIntoTemporaryFile(const QUrl& source, const QString& temporaryPath, orv::Error* error)
{
    if (source.isLocalFile()) {
        if (QFile::copy(source.toLocalFile(), temporaryPath))
            return true;
        return orv::setError(error, catalogueDownloadFileError(orv::NSFileReadUnknownError, source.toLocalFile(),
                                                               QStringLiteral("The catalog file could not be read.")));
    }
    const auto session = ORVFURLSession::create(ORVFURLSession::Configuration::Ephemeral);
    orv::URLRequest request(source);
    request.cachePolicy = orv::URLRequestCachePolicy::ReloadIgnoringLocalCacheData;
    // The completion writes to this local by reference, so the wait below must come before the
    // error is read and before the function returns.
    orv::Error taskError;
    const auto task = session->taskWithRequest(request, QUrl::fromLocalFile(temporaryPath),
                                               [&taskError](const std::shared_ptr<ORVFURLSessionTask>&, const orv::Error& e) { taskError = e; });
    if (!task)
        return orv::setError(error, orv::Error(orv::NSURLErrorDomain, orv::NSURLErrorCancelled));
    task->resume();
    task->waitUntilFinished();
    const std::optional<orv::URLResponse> response = task->response();
    session->invalidateSessionCancelingTasks(false);
    if (taskError)
        return orv::setError(error, taskError);
    const int status = response ? response->statusCode : 0;
    // Exactly 200 passes. A 206 with part of the file, or a 204, is refused like a 404, and the
    // caller then removes the temporary file.
    if (status != 200)
        return orv::setError(error, catalogueDownloadStatusError(status));
    // The caller's rename needs a file to move, so one is created here and an empty answer ends as
    // an empty destination file.
    if (!QFileInfo::exists(temporaryPath)) // an empty answer writes nothing
        QFile(temporaryPath).open(QIODevice::WriteOnly);
    return true;
}

} // namespace

bool orvsIsAcceptedCatalogueSource(const QUrl& url)
{
    return url.isLocalFile() || ORVC_isSecureServiceURL(url);
}

std::optional<QDateTime> orvsFetchLastModifiedDateForCatalogAtURL(const QUrl& url, orv::Error* error)
{
    if (!orvsIsAcceptedCatalogueSource(url)) {
        orv::setError(error, ORVC_insecureServiceURLError(url));
        return std::nullopt;
    }
    return ORVFURLSession::fetchLastModifiedDateForContentsOfURL(url, error);
}

bool orvsFetchCatalogAtURL(const QUrl& source, const QUrl& destination, bool overwrite, orv::Error* error)
{
    if (!orvsIsAcceptedCatalogueSource(source))
        return orv::setError(error, ORVC_insecureServiceURLError(source));
    const QString destinationPath = destination.toLocalFile();
    // Checked before the fetch, so a refused overwrite costs no download.
    if (!overwrite && QFileInfo::exists(destinationPath))
        return orv::setError(error, catalogueDownloadFileError(catalogueDownloadFileExistsError, destinationPath,
                                                               QStringLiteral("The catalog file already exists.")));
    const QFileInfo target(destinationPath);
    // The temporary file shares the destination's directory because rename cannot move a file
    // between file systems. For a destination named "catalog.xml" the name is
    // ".catalog.xml.<uuid>.download"; the fresh UUID keeps two downloads to the same destination
    // from writing into one file.
    const QString temporaryPath =
        target.dir().filePath(QStringLiteral(".%1.%2.download").arg(target.fileName(), QUuid::createUuid().toString(QUuid::WithoutBraces)));
    if (!fetchIntoTemporaryFile(source, temporaryPath, error)) {
        QFile::remove(temporaryPath);
        return false;
    }
    // QFile::rename refuses an existing target, whereas the POSIX rename replaces it in one step,
    // so readers see either the old catalogue or the new one.
    if (std::rename(QFile::encodeName(temporaryPath).constData(), QFile::encodeName(destinationPath).constData()) != 0) {
        // The reason is taken before the temporary file is removed, since that removal can change
        // errno.
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temporaryPath);
        return orv::setError(error, catalogueDownloadFileError(orv::NSFileWriteUnknownError, destinationPath,
                                                               QStringLiteral("The catalog file could not be put in place: %1").arg(reason)));
    }
    return true;
}
