/*
 * Masks secrets in message text and appends log entries to a file or the platform log. Masking and
 * writing are separate steps: ORVCServiceRequestLog writes what it is given, so callers must pass
 * the body through ORVCServiceRequestMaskedText first. Masking runs over the text in three passes,
 * for secret elements, question and answer blocks, and attributes. File writes in this process
 * take turns through one lock.
 */
#include "ServiceAccount/ServiceRequest/ORVCServiceRequestLog.h"

#include "Foundation/Diagnostics/ORVFLog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMutex>
#include <QRegularExpression>

namespace {

const QString redacted = QStringLiteral("*REDACTED*");
// Lets "." match line breaks too, so content that spans several lines is found; tag names match in
// any letter case.
constexpr auto everyLine = QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption;

// Elements whose whole content is secret.
const QRegularExpression& secretElement()
{
    // Group 1 is the opening tag, 2 its name, 3 the content and 4 the closing tag, which must
    // repeat the name. The lazy content stops at the first such closing tag, so two tokens on one
    // line are masked separately.
    static const QRegularExpression expression(
        QStringLiteral("(<(credential|password|new-password|password-confirmation|new-password-confirmation|"
                       "challenge-answer|image-answer|token-answer|token|notification-token|authenticity-token)"
                       "(?:\\s[^>]*)?>)(.*?)(</\\2\\s*>)"),
        everyLine);
    return expression;
}

// A multi-factor answer: its question and answer texts are secret.
const QRegularExpression& questionAnswerBlock()
{
    // Matches the block as a whole, because question and answer elements are masked only inside it
    // and stay readable elsewhere.
    static const QRegularExpression expression(QStringLiteral("<qa-response\\b[^>]*>.*?</qa-response\\s*>"), everyLine);
    return expression;
}

const QRegularExpression& questionOrAnswer()
{
    static const QRegularExpression expression(QStringLiteral("(<(question|answer)(?:\\s[^>]*)?>)(.*?)(</\\2\\s*>)"), everyLine);
    return expression;
}

// token="…", password='…', notification-token="…" and the like.
const QRegularExpression& secretAttribute()
{
    // Group 1 runs through the equals sign and group 2 is the quoted value. A prefix before the
    // name must end in a hyphen, as in auth-token.
    static const QRegularExpression expression(QStringLiteral("(\\s(?:[\\w.-]*-)?(?:token|password)\\s*=\\s*)(\"[^\"]*\"|'[^']*')"),
                                               everyLine);
    return expression;
}

// Replaces group 3 of each match and copies everything else, so an expression passed here must
// capture the content as its third group. In "<token>ab</token>" group 3 spans 7 to 9: the first 7
// characters are copied, the marker is added, and copying resumes at 9. Empty content gets the
// marker as well.
QString replaceContent(const QString& text, const QRegularExpression& expression)
{
    QString masked;
    qsizetype last = 0;
    for (auto it = expression.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        masked += QStringView(text).mid(last, match.capturedStart(3) - last);
        masked += redacted;
        last = match.capturedEnd(3);
    }
    masked += QStringView(text).mid(last);
    return masked;
}

QString maskQuestionAnswers(const QString& text)
{
    QString masked;
    qsizetype last = 0;
    for (auto it = questionAnswerBlock().globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        masked += QStringView(text).mid(last, match.capturedStart() - last);
        // The inner pass sees only this block's text, so its positions are relative to the block
        // and not to the whole text.
        masked += replaceContent(match.captured(), questionOrAnswer());
        last = match.capturedEnd();
    }
    masked += QStringView(text).mid(last);
    return masked;
}

QString maskAttributes(const QString& text)
{
    QString masked;
    qsizetype last = 0;
    for (auto it = secretAttribute().globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // The original quote character is reused, so the attribute stays well formed:
        // auth-token='ab' becomes auth-token='*REDACTED*'.
        const QString quote = match.captured(2).left(1);
        masked += QStringView(text).mid(last, match.capturedEnd(1) - last);
        masked += quote + redacted + quote;
        last = match.capturedEnd(2);
    }
    masked += QStringView(text).mid(last);
    return masked;
}

QMutex& logLock()
{
    // One lock serves all log files, since different requests may log to the same path. It does
    // not reach other processes.
    static QMutex lock;
    return lock;
}

constexpr QFileDevice::Permissions privateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

QString ORVCServiceRequestMaskedText(const QString& text)
{
    // A null text stays null, which ORVCServiceRequestLog treats as no body at all.
    if (text.isEmpty())
        return text;
    return maskAttributes(maskQuestionAnswers(replaceContent(text, secretElement())));
}

QString ORVCServiceRequestLogClientName()
{
    return QStringLiteral("%1(%2)").arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion());
}

QString ORVCServiceRequestLogDateText()
{
    const QDateTime now = QDateTime::currentDateTime();
    // The default locale is used, so the date's form varies between machines and is meant for
    // people, not for parsing.
    const QLocale locale;
    return locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') + locale.toString(now.time(), QLocale::LongFormat);
}

void ORVCServiceRequestLog(const QString& header, const QString& body, const QUrl& logURL)
{
    // A URL without the file scheme is accepted through its path, so "/tmp/a.log" works as well as
    // its file URL.
    const QString path = QDir::cleanPath(logURL.isLocalFile() ? logURL.toLocalFile() : logURL.path());
    if (logURL.isEmpty() || path.isEmpty() || path == QLatin1String(".")) {
        if (!header.isNull())
            ORVFLog("%1", header);
        if (!body.isNull())
            ORVFLog("\n%1", body);
        return;
    }
    // Held until the function returns, so creating the file, fixing its permissions and appending
    // the entry form one step for other threads.
    QMutexLocker locker(&logLock());
    const QFileInfo info(path);
    if (info.isDir())
        return;
    QFile file(path);
    if (!info.exists()) {
        if (!QDir().mkpath(info.absolutePath()))
            return;
        // NewOnly fails if the file has appeared since the check, and the permissions are set at
        // creation, so a new log is not readable by others even briefly.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, privateFile))
            return;
        file.close();
    }
    // A log made elsewhere becomes private too: it holds the service's answers.
    constexpr QFileDevice::Permissions shared = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Mode 0644, for example, has the group and other read bits set and is narrowed to 0600. If
    // that fails, the entry is dropped and not written to a shared file.
    if ((file.permissions() & shared) && !file.setPermissions(privateFile))
        return;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    // Header and body are gathered first and written with a single call.
    QByteArray entry;
    if (!header.isNull())
        entry += header.toUtf8() + "\n\n";
    if (!body.isNull())
        entry += body.toUtf8() + "\n\n";
    // A short write is reported to the platform log; the earlier failures return without a
    // message.
    if (file.write(entry) != entry.size())
        ORVFLog("The service request log could not be written: %1", file.errorString());
}
