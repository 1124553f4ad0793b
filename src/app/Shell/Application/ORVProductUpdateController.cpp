#include "Shell/Application/ORVProductUpdateController.h"

#include "Shell/Controllers/ORVAboutBoxWindowController.h"
#include "Shell/Public/ORVApplicationDefaults.h"
#include "Shell/Public/ORVApplicationLogCategory.h"

#include "Foundation/Network/ORVFURLSession.h"
#include "Foundation/Network/URLRequest.h"
#include "platform/UserDefaults.h"

#include <QDesktopServices>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QLocale>
#include <QRegularExpression>

namespace {

// The leading numeric text of a string, as the platform's number reading of text takes it.
QString ORVProductUpdateLeadingNumber(const QString& text, bool fraction)
{
    static const QRegularExpression real(QStringLiteral("^\\s*([+-]?(?:\\d+(?:\\.\\d*)?|\\.\\d+)(?:[eE][+-]?\\d+)?)"));
    static const QRegularExpression whole(QStringLiteral("^\\s*([+-]?\\d+)"));
    const QRegularExpressionMatch match = (fraction ? real : whole).match(text);
    return match.hasMatch() ? match.captured(1) : QString();
}

// "displayVersion" and "build" may be written as text or as numbers.
QString ORVProductUpdateText(const QJsonValue& value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 16);
    return {};
}

bool ORVProductUpdateIsSecure(const QUrl& url)
{
    return url.isValid() && url.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0 && !url.host().isEmpty();
}

} // namespace

ORVProductUpdateController& ORVProductUpdateController::sharedUpdateController()
{
    static ORVProductUpdateController shared([] { return orvProductVersionURLEndpoint(orv::UserDefaults::standard()); },
                                             ORVBuildInformation::current().build);
    return shared;
}

ORVProductUpdateController::ORVProductUpdateController(std::function<QUrl()> versionDocumentURL, QString localBuild)
    : m_versionDocumentURL(std::move(versionDocumentURL)), m_localBuild(std::move(localBuild))
{
}

float ORVProductUpdateController::floatValue(const QString& text)
{
    bool ok = false;
    const float value = QLocale::c().toFloat(ORVProductUpdateLeadingNumber(text, true), &ok);
    return ok ? value : 0.0f;
}

qint64 ORVProductUpdateController::integerValue(const QString& text)
{
    bool ok = false;
    const qint64 value = QLocale::c().toLongLong(ORVProductUpdateLeadingNumber(text, false), &ok);
    return ok ? value : 0;
}

std::optional<ORVProductUpdateAnswer> ORVProductUpdateController::answerForVersionDocument(const QByteArray& data,
                                                                                           const QString& localBuild)
{
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        qCWarning(orvApplicationLog, "Error getting JSON %s", qPrintable(parseError.errorString()));
        return std::nullopt;
    }
    if (!document.isObject())
        return std::nullopt;
    const QJsonValue entry = document.object().value(ORVProductUpdateProductKey);
    const QString version = ORVProductUpdateText(entry.toObject().value(QStringLiteral("displayVersion")));
    // Without this product's entry the document says nothing of this build: no answer rather than
    // "up to date".
    if (!entry.isObject() || version.isEmpty()) {
        qCWarning(orvApplicationLog, "The version document has no entry for %s", qPrintable(ORVProductUpdateProductKey));
        return std::nullopt;
    }
    // The version is shown in alerts and notifications: only a plain version text is taken.
    if (!isPlainVersionText(version)) {
        qCWarning(orvApplicationLog, "The version document's display version is no plain version text and is not taken");
        return std::nullopt;
    }
    const QJsonObject product = entry.toObject();
    ORVProductUpdateAnswer answer;
    answer.version = version;
    const QString download = product.value(QStringLiteral("downloadURL")).toString();
    if (!download.isEmpty())
        answer.downloadURL = QUrl(download, QUrl::StrictMode);
    answer.available = floatValue(ORVProductUpdateText(product.value(QStringLiteral("build")))) > floatValue(localBuild);
    return answer;
}

void ORVProductUpdateController::checkForUpdate(Completion completion, std::function<void(ORVProductUpdateCheckEnd)> ended) const
{
    const QUrl address = m_versionDocumentURL ? m_versionDocumentURL() : QUrl();
    if (!ORVProductUpdateIsSecure(address)) {
        qCWarning(orvApplicationLog, "The version document is fetched over https only; not asked for: %s",
                  qPrintable(address.toDisplayString()));
        if (ended)
            ended(ORVProductUpdateCheckEnd::Unreachable);
        return;
    }
    // One session per check.
    const std::shared_ptr<ORVFURLSession> session = ORVFURLSession::create(ORVFURLSession::Configuration::Default);
    orv::URLRequest request(address);
    request.cachePolicy = orv::URLRequestCachePolicy::ReloadIgnoringLocalCacheData;
    request.timeoutInterval = 60.0;
    const QString localBuild = m_localBuild;
    const auto task = session->taskWithRequest(
        request,
        [completion = std::move(completion), ended, localBuild](const std::shared_ptr<ORVFURLSessionTask>& task, const orv::Error& error) {
            const std::optional<orv::URLResponse> response = task->response();
            const int status = response ? response->statusCode : 0;
            // A server's error page is a failed fetch as much as no answer at all.
            ORVProductUpdateCheckEnd end = ORVProductUpdateCheckEnd::Unreachable;
            if (!error && status >= 200 && status < 300) {
                const std::optional<ORVProductUpdateAnswer> answer = answerForVersionDocument(task->result().toByteArray(), localBuild);
                end = answer ? ORVProductUpdateCheckEnd::Answered : ORVProductUpdateCheckEnd::Unreadable;
                if (answer && completion)
                    completion(answer->available, answer->version, answer->downloadURL);
            }
            if (ended)
                ended(end);
        });
    if (!task) {
        if (ended)
            ended(ORVProductUpdateCheckEnd::Unreachable);
        return;
    }
    task->resume();
    session->invalidateSessionCancelingTasks(false);
}

bool ORVProductUpdateController::isPlainVersionText(const QString& text)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9 ._()-]{1,32}$"));
    return plain.match(text).hasMatch();
}

QString ORVProductUpdateController::downloadFileName(const QUrl& url)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9 ._()+-]{1,128}$"));
    const QString name = url.fileName(QUrl::FullyDecoded);
    return plain.match(name).hasMatch() && name != QStringLiteral(".") && name != QStringLiteral("..") ? name : QString();
}

bool ORVProductUpdateController::isTrustedDownloadURL(const QUrl& url) const
{
    const QUrl address = m_versionDocumentURL ? m_versionDocumentURL() : QUrl();
    return ORVProductUpdateIsSecure(url) && ORVProductUpdateIsSecure(address)
        && url.host().compare(address.host(), Qt::CaseInsensitive) == 0;
}

bool ORVProductUpdateController::downloadVersionAtURL(const QUrl& url) const
{
    if (!isTrustedDownloadURL(url)) {
        qCWarning(orvApplicationLog, "A download link that is not https on the version document's host is not opened: %s",
                  qPrintable(url.toDisplayString()));
        return false;
    }
    return open(url);
}

bool ORVProductUpdateController::openProductPage() const
{
    return open(QUrl(ORVProductUpdateProductPage));
}

bool ORVProductUpdateController::open(const QUrl& url) const
{
    return m_urlOpener ? m_urlOpener(url) : QDesktopServices::openUrl(url);
}
