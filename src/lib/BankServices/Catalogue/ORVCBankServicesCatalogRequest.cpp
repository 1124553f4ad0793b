/*
 * Fetches bank catalogue documents by id and parses them into site or connection objects, and
 * saves a whole catalogue file to disk. Sources may be local files or secure service URLs, and
 * both kinds pass the same refusal check before anything is read. For a document, the id and base
 * form a URL, the bytes are loaded without the local cache, and one schema-driven parser turns
 * them into an object whose type is then checked. A catalogue file is first written beside its
 * destination and then renamed over it. Failures are reported through the error argument with an
 * empty result or false.
 */
#include "BankServices/Catalogue/ORVCBankServicesCatalogRequest.h"

#include "BankServices/Catalogue/ORVCBankServicesSourceData.h"
#include "Foundation/Network/ORVFURLSession.h"
#include "ServiceAccount/ServiceRequest/NSURL_ORVCServiceRequestBroker.h"
#include "ServiceAccount/ServiceResponse/ORVCServiceResponseClassRegistry.h"
#include "platform/KeyValueCoding.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

// The first two codes belong to the Cocoa error domain and the third to the URL domain; a code is
// meaningful only together with its domain, so keep the pairs when adding errors.
constexpr qint64 catalogRequestNoSuchFileError = 260; // NSFileReadNoSuchFileError
constexpr qint64 catalogRequestFileExistsError = 516; // NSFileWriteFileExistsError
constexpr qint64 catalogRequestBadURLError = -1000; // NSURLErrorBadURL

QString catalogRequestOutOfSyncText()
{
    return QCoreApplication::translate("text", "The bank services catalog is out of sync");
}

// Carries the status as data for callers that want to branch on it. Status 0 stands for an answer
// without a response object.
orv::Error catalogRequestStatusError(int status)
{
    orv::Error error(orv::NSURLErrorDomain, ORVCURLErrorBadServerResponse,
                     {{QStringLiteral("statusCode"), status},
                      {QStringLiteral("statusDescription"), orv::URLResponse::localizedStringForStatusCode(status)}});
    // A 404 means that the catalogue refers to a document the server does not have, hence the
    // out-of-sync text. Another status, such as 503, keeps just its code and description.
    if (status == 404)
        error.setUserInfoValue(orv::NSLocalizedDescriptionKey, catalogRequestOutOfSyncText());
    return error;
}

// The path is attached separately, so the message itself can stay free of file names.
orv::Error catalogRequestFileError(qint64 code, const QString& path, const QString& description)
{
    orv::Error error = orv::Error::make(orv::NSCocoaErrorDomain, code, description);
    error.setUserInfoValue(orv::NSFilePathErrorKey, path);
    return error;
}

// Refuses what is not read from: no URL at all, or an insecure scheme.
bool catalogRequestRefusesURL(const QUrl& url, orv::Error* error)
{
    // Comes first because catalogDocumentURL() reports an unusable id or base by returning an
    // empty URL. This is where that turns into an error for the caller.
    if (url.isEmpty() || !url.isValid()) {
        orv::setError(error,
                      orv::Error::make(orv::NSURLErrorDomain, catalogRequestBadURLError,
                                       QCoreApplication::translate("text", "The bank services catalog document has no valid location.")));
        return true;
    }
    if (!ORVCBankServicesCatalogRequest::isAcceptedCatalogSource(url)) {
        orv::setError(error, ORVC_insecureServiceURLError(url));
        return true;
    }
    return false;
}

// The bytes of a document: a local file, or the body of a 200 answer.
std::optional<QByteArray> catalogRequestDocument(const orv::URLRequest& request, orv::Error* error)
{
    // Checked here and not when the request is built, so a request that a caller made or changed
    // passes the same test.
    if (catalogRequestRefusesURL(request.url, error))
        return std::nullopt;
    if (request.url.isLocalFile()) {
        QFile file(request.url.toLocalFile());
        // The isFile() test keeps a folder from being opened as a document.
        if (!QFileInfo(file.fileName()).isFile() || !file.open(QIODevice::ReadOnly)) {
            // Distinguishes an absent file, which gets the same out-of-sync text as a 404, from
            // one that is there but cannot be opened.
            const bool missing = !file.exists();
            orv::setError(error,
                          catalogRequestFileError(
                              missing ? catalogRequestNoSuchFileError : orv::NSFileReadUnknownError, file.fileName(),
                              missing ? catalogRequestOutOfSyncText()
                                      : QCoreApplication::translate("text", "The bank services catalog document could not be read.")));
            return std::nullopt;
        }
        return file.readAll();
    }
    std::optional<orv::URLResponse> response;
    std::optional<QByteArray> body = ORVFURLSession::sendRequest(request, &response, error);
    if (!body)
        return std::nullopt;
    // A body alone is not enough: a missing response counts as status 0 and is refused. So are
    // other success codes such as 204 or 206, since a document has to arrive complete.
    const int status = response ? response->statusCode : 0;
    if (status != 200) {
        orv::setError(error, catalogRequestStatusError(status));
        return std::nullopt;
    }
    return body;
}

orv::URLRequest catalogRequestForDocument(const QString& identifier, const QUrl& base)
{
    orv::URLRequest request(ORVCBankServicesCatalogRequest::catalogDocumentURL(base, identifier));
    // A cached copy could lag behind the catalogue that refers to it, so the local cache is
    // bypassed.
    request.cachePolicy = orv::URLRequestCachePolicy::ReloadIgnoringLocalCacheData;
    return request;
}

// Succeeds only if the root object is of the requested type. Both document kinds share one parser,
// so a connection document handed to the site reader can parse without an error and still be
// refused by the cast.
template <typename Object>
std::shared_ptr<Object> catalogRequestParse(const QByteArray& document, orv::Error* error)
{
    // Kept in a local because the caller may pass no error pointer, and the code below has to know
    // whether the parser reported anything. A parser error takes precedence; otherwise the
    // document is reported as corrupt.
    orv::Error parseError;
    const QVariant root = ORVCBankServicesCatalogRequest::catalogRequestParser()->processXML(document, &parseError);
    if (auto object = std::dynamic_pointer_cast<Object>(orv::objectFromVariant(root)))
        return object;
    orv::setError(error,
                  parseError
                      ? parseError
                      : orv::Error::make(orv::NSCocoaErrorDomain, orv::NSFileReadCorruptFileError,
                                         QCoreApplication::translate("text", "The bank services catalog document could not be read.")));
    return nullptr;
}

// Fetches the source into `temporaryPath`; false with the error.
bool catalogRequestFetchInto(const QUrl& source, const QString& temporaryPath, orv::Error* error)
{
    if (source.isLocalFile()) {
        // QFile::copy() does not overwrite an existing file. The caller's temporary name contains
        // a fresh UUID, so the target is not expected to exist.
        if (QFileInfo(source.toLocalFile()).isFile() && QFile::copy(source.toLocalFile(), temporaryPath))
            return true;
        return orv::setError(
            error,
            catalogRequestFileError(QFileInfo::exists(source.toLocalFile()) ? orv::NSFileReadUnknownError : catalogRequestNoSuchFileError,
                                    source.toLocalFile(), QCoreApplication::translate("text", "The catalog file could not be read.")));
    }
    const auto session = ORVFURLSession::create(ORVFURLSession::Configuration::Ephemeral);
    orv::URLRequest request(source);
    request.cachePolicy = orv::URLRequestCachePolicy::ReloadIgnoringLocalCacheData;
    // Shared with the completion handler, which holds its own reference, so the object stays valid
    // for as long as the handler does, even if this function returns early.
    auto taskError = std::make_shared<orv::Error>();
    const auto task =
        session->taskWithRequest(request, QUrl::fromLocalFile(temporaryPath),
                                 [taskError](const std::shared_ptr<ORVFURLSessionTask>&, const orv::Error& e) { *taskError = e; });
    if (!task)
        return orv::setError(error, orv::Error(orv::NSURLErrorDomain, orv::NSURLErrorCancelled));
    task->resume();
    // Blocks the calling thread until the transfer ends, so this should not run on a thread that
    // has to stay responsive. The error and the response are read after this point.
    task->waitUntilFinished();
    const std::optional<orv::URLResponse> response = task->response();
    // Passing false lets the session close without cancelling tasks; the task has already finished
    // by now.
    session->invalidateSessionCancelingTasks(false);
    // The transport error is looked at before the status. A broken connection has no response, and
    // checking the status first would report it as status 0 and hide the cause.
    if (*taskError)
        return orv::setError(error, *taskError);
    const int status = response ? response->statusCode : 0;
    if (status != 200)
        return orv::setError(error, catalogRequestStatusError(status));
    if (!QFileInfo::exists(temporaryPath)) { // an empty answer writes nothing
        // Opening for writing creates a file of zero length, which gives the later rename
        // something to move. The file is closed when the object goes out of scope.
        QFile empty(temporaryPath);
        if (!empty.open(QIODevice::WriteOnly))
            return orv::setError(error, catalogRequestFileError(orv::NSFileWriteUnknownError, temporaryPath, empty.errorString()));
    }
    return true;
}

} // namespace

// Maps element paths to the classes that are created for them. The two roots, site-info and
// connection-info, let one schema serve both document kinds.
ORVCServiceResponseSchema ORVCBankServicesCatalogRequest::catalogRequestSchema()
{
    const QString array = QStringLiteral("NSMutableArray");
    // The class names are plain strings and have to match those registered in
    // catalogRequestParser() exactly; the compiler does not check this. A new element class needs
    // an entry in both places.
    return {{QStringLiteral("site-info"), QStringLiteral("ORVCBankServicesSiteData")},
            {QStringLiteral("site-info/providers"), array},
            {QStringLiteral("site-info/providers/provider"), QStringLiteral("ORVCBankServicesProviderData")},
            {QStringLiteral("site-info/providers/provider/sources"), array},
            {QStringLiteral("site-info/providers/provider/sources/source"), QStringLiteral("ORVCBankServicesSourceData")},
            {QStringLiteral("connection-info"), QStringLiteral("ORVCBankServicesConnectionData")},
            {QStringLiteral("connection-info/supported-clients"), array},
            {QStringLiteral("connection-info/supported-clients/client"), QStringLiteral("NSMutableDictionary")}};
}

std::unique_ptr<ORVCServiceResponseParser> ORVCBankServicesCatalogRequest::catalogRequestParser()
{
    // The class registry is shared by the process, so registration runs once, even when several
    // threads ask for a parser at the same time. It is complete before any caller gets past
    // call_once, and each call then receives a parser of its own.
    static std::once_flag once;
    std::call_once(once, [] {
        ORVCServiceResponseClassRegistry::registerObjectClass(QStringLiteral("ORVCBankServicesSiteData"),
                                                              [] { return std::make_shared<ORVCBankServicesSiteData>(); });
        ORVCServiceResponseClassRegistry::registerObjectClass(QStringLiteral("ORVCBankServicesProviderData"),
                                                              [] { return std::make_shared<ORVCBankServicesProviderData>(); });
        ORVCServiceResponseClassRegistry::registerObjectClass(QStringLiteral("ORVCBankServicesSourceData"),
                                                              [] { return std::make_shared<ORVCBankServicesSourceData>(); });
        ORVCServiceResponseClassRegistry::registerObjectClass(QStringLiteral("ORVCBankServicesConnectionData"),
                                                              [] { return std::make_shared<ORVCBankServicesConnectionData>(); });
    });
    return std::make_unique<ORVCServiceResponseParser>(catalogRequestSchema());
}

ORVCBankServicesSiteDataRef ORVCBankServicesCatalogRequest::fetchSiteDataForId(const QString& siteId, const QUrl& url, orv::Error* error)
{
    const std::optional<QByteArray> document = catalogRequestDocument(catalogRequestForDocument(siteId, url), error);
    // No document means that the error was dealt with during loading, so parsing is skipped and
    // null is returned.
    return document ? siteDataWithXML(*document, error) : nullptr;
}

// Builds the request without sending it; fetchCatalogDataWithRequest() carries it out. An unusable
// id is not reported here but when the request is run, because its URL is then empty.
orv::URLRequest ORVCBankServicesCatalogRequest::connectionDataRequestWithId(const QString& connectionId, const QUrl& url)
{
    return catalogRequestForDocument(connectionId, url);
}

ORVCBankServicesConnectionDataRef ORVCBankServicesCatalogRequest::fetchCatalogDataWithRequest(const orv::URLRequest& request,
                                                                                              orv::Error* error)
{
    const std::optional<QByteArray> document = catalogRequestDocument(request, error);
    return document ? connectionDataWithXML(*document, error) : nullptr;
}

// The parsing half of fetchSiteDataForId(), usable for bytes that are already at hand. It does no
// network or file access.
ORVCBankServicesSiteDataRef ORVCBankServicesCatalogRequest::siteDataWithXML(const QByteArray& document, orv::Error* error)
{
    return catalogRequestParse<ORVCBankServicesSiteData>(document, error);
}

ORVCBankServicesConnectionDataRef ORVCBankServicesCatalogRequest::connectionDataWithXML(const QByteArray& document, orv::Error* error)
{
    return catalogRequestParse<ORVCBankServicesConnectionData>(document, error);
}

std::optional<QDateTime> ORVCBankServicesCatalogRequest::fetchLastModifiedDateForCatalogAtURL(const QUrl& url, orv::Error* error)
{
    // Applies the same source rules as a download, so a date cannot be asked of a location from
    // which the catalogue itself would be refused.
    if (catalogRequestRefusesURL(url, error))
        return std::nullopt;
    return ORVFURLSession::fetchLastModifiedDateForContentsOfURL(url, error);
}

// Blocks until the file is in place or the attempt has failed. The destination is left alone up to
// the final rename, so a failed download keeps the previous catalogue usable.
bool ORVCBankServicesCatalogRequest::fetchCatalogAtURL(const QUrl& source, const QUrl& destination, bool overwrite, orv::Error* error)
{
    if (catalogRequestRefusesURL(source, error))
        return false;
    if (!destination.isLocalFile())
        return orv::setError(error,
                             orv::Error::make(orv::NSURLErrorDomain, catalogRequestBadURLError,
                                              QCoreApplication::translate("text", "The catalog file can only be saved to a file.")));
    const QString destinationPath = destination.toLocalFile();
    // Tested before the transfer, so a destination that may not be replaced costs no download.
    if (!overwrite && QFileInfo::exists(destinationPath))
        return orv::setError(error,
                             catalogRequestFileError(catalogRequestFileExistsError, destinationPath,
                                                     QCoreApplication::translate("text", "The catalog file already exists.")));
    // The temporary file goes into the destination's own folder because rename(2) does not work
    // across file systems. For catalog.db the name is ".catalog.db.", a UUID and ".download": the
    // dot hides it on Unix systems, and the UUID keeps parallel downloads apart.
    const QFileInfo target(destinationPath);
    const QString temporaryPath = target.dir().filePath(QStringLiteral(".") + target.fileName() + QStringLiteral(".")
                                                        + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".download"));
    if (!catalogRequestFetchInto(source, temporaryPath, error)) {
        // A failed transfer may have left part of the file behind. If nothing was written, the
        // removal simply fails and its result is ignored.
        QFile::remove(temporaryPath);
        return false;
    }
    // rename(2) replaces the destination in one step, so readers never see half a file.
    if (std::rename(QFile::encodeName(temporaryPath).constData(), QFile::encodeName(destinationPath).constData()) != 0) {
        // The reason is read before the cleanup, since removing the file can change errno.
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temporaryPath);
        return orv::setError(
            error,
            catalogRequestFileError(orv::NSFileWriteUnknownError, destinationPath,
                                    QCoreApplication::translate("text", "The catalog file could not be put in place: %1").arg(reason)));
    }
    return true;
}

// Returns an empty URL for an id or base that cannot be used, and the refusal check later reports
// it. With the folder /srv/cat and the id 12, the result is the file /srv/cat/12.xml, whether or
// not the folder was given with a final slash.
QUrl ORVCBankServicesCatalogRequest::catalogDocumentURL(const QUrl& base, const QString& identifier)
{
    if (base.isLocalFile()) {
        // Only plain names name files: no id reaches outside the folder.
        if (!isPlainDocumentName(identifier))
            return {};
        QString folder = base.toLocalFile();
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        return QUrl::fromLocalFile(folder + identifier + QStringLiteral(".xml"));
    }
    if (base.isEmpty() || identifier.isEmpty())
        return {};
    // The id is encoded before it is appended, so it stays one path segment: "a/b" becomes
    // "a%2Fb.xml" and does not add a level to the path.
    const QString name = QString::fromLatin1(QUrl::toPercentEncoding(identifier)) + QStringLiteral(".xml");
    return ORVC_serviceURLByAppendingPath(base, name);
}

bool ORVCBankServicesCatalogRequest::isPlainDocumentName(const QString& identifier)
{
    // Both separators are refused on every platform, and so is a NUL character, which would end
    // the path early in C file functions. Dots are refused only as the complete names "." and
    // "..", so "v1.2" passes.
    return !identifier.isEmpty() && identifier != QStringLiteral(".") && identifier != QStringLiteral("..")
        && !identifier.contains(QLatin1Char('/')) && !identifier.contains(QLatin1Char('\\')) && !identifier.contains(QChar(0));
}

bool ORVCBankServicesCatalogRequest::isAcceptedCatalogSource(const QUrl& url)
{
    // Local files need no transport protection, so the secure scheme is demanded of the remaining
    // URLs only.
    return url.isLocalFile() || ORVC_isSecureServiceURL(url);
}
