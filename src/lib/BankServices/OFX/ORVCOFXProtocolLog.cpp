/*
 * Appends OFX messages to a log file when logging is switched on and a path is set in the user
 * defaults. Each entry is a header line with time, direction, server and perhaps the HTTP status,
 * followed by the document with its credentials and account values masked. A mutex shared by all
 * callers covers the file work, and a failure to open or write is silently dropped.
 */
#include "BankServices/OFX/ORVCOFXProtocolLog.h"

#include "platform/UserDefaults.h"

#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A function-local static is created on first use, and C++ makes that initialisation thread-safe.
QMutex& ORVCOFXProtocolLogMutex()
{
    static QMutex mutex;
    return mutex;
}

} // namespace

QByteArray ORVCOFXProtocolLog::maskedDocument(const QByteArray& document)
{
    // Bytes are taken one to one as Latin-1 so any encoding passes through unchanged. A value
    // runs to the next "<", whatever line breaks it holds.
    static const QRegularExpression leaf(QStringLiteral("(<(USERID|USERPASS|NEWUSERPASS|CLIENTUID|ACCTID|BANKID|ACCTKEY|PAYACCT)>)([^<]*)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QString text = QString::fromLatin1(document);
    QString masked;
    masked.reserve(text.size());
    qsizetype last = 0;
    auto matches = leaf.globalMatch(text);
    while (matches.hasNext()) {
        const auto match = matches.next();
        // Copies everything since the previous value, including the opening tag, which ends where
        // group 3 starts.
        masked += QStringView(text).mid(last, match.capturedStart(3) - last);
        const QString value = match.captured(3);
        const QString trimmed = value.trimmed();
        // Counts the white space after the value so that line breaks survive: "12345678" plus CR
        // LF has 2 trailing characters and an ACCTID becomes "****5678" plus CR LF. A blank value
        // counts wholly as trailing and is kept without stars.
        const qsizetype trailing = value.size() - (value.indexOf(trimmed) + trimmed.size());
        // The pattern also matches lower-case tags, so the name is raised before comparing.
        const QString name = match.captured(2).toUpper();
        const bool secret = name == u"USERID" || name == u"USERPASS" || name == u"NEWUSERPASS" || name == u"CLIENTUID";
        if (!trimmed.isEmpty())
            masked += secret ? QStringLiteral("****") : QStringLiteral("****") + trimmed.right(4);
        masked += value.right(trailing);
        last = match.capturedEnd(3);
    }
    masked += QStringView(text).mid(last);
    return masked.toLatin1();
}

void ORVCOFXProtocolLog::append(const QString& direction, const QUrl& server, int httpStatus, const QByteArray& document)
{
    orv::UserDefaults& defaults = orv::UserDefaults::standard();
    if (!defaults.boolForKey(ORVCOFXLoggingDefault))
        return;
    const QString path = defaults.stringForKey(ORVCOFXLoggingFilePathDefault);
    if (path.isEmpty())
        return;

    // The three texts go into one arg call, so a percent sequence inside the URL is not taken for
    // a placeholder.
    QByteArray entry = QStringLiteral("=== %1 %2 %3")
                           .arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs), direction,
                                server.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment))
                           .toUtf8();
    // A status of 0 or less leaves this part out of the header.
    if (httpStatus > 0)
        entry += " HTTP " + QByteArray::number(httpStatus);
    entry += "\n" + maskedDocument(document) + "\n";

    // Held until the function returns, so entries from several threads do not mix.
    QMutexLocker locker(&ORVCOFXProtocolLogMutex());
    const QByteArray nativePath = QFile::encodeName(path);
    // The mode applies only to a newly created file; O_NOFOLLOW makes the open fail if the path's
    // last part is a symbolic link.
    const int fd = ::open(nativePath.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return;
    ::fchmod(fd, S_IRUSR | S_IWUSR); // an older file may have been readable by others
    qsizetype written = 0;
    // One write may take only part of the entry, so the loop resumes after the bytes already
    // written.
    while (written < entry.size()) {
        const ssize_t n = ::write(fd, entry.constData() + written, size_t(entry.size() - written));
        if (n <= 0)
            break;
        written += n;
    }
    ::close(fd);
}
