#include "Shell/Document/ORVDocumentPackageLock.h"

#include "Accounting/Core/DataStore/ORVCAccountingDataStoreConstants.h"
#include "Accounting/Core/DataStore/ORVCPackageFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A lock file larger than this is no lock of ours.
constexpr qint64 ORVDocumentPackageLockMaximumSize = 16 * 1024;
constexpr qint64 ORVDocumentPackageLockErrorCode = 67001;
const QString ORVDocumentPackageLockHolderKey = QStringLiteral("ORVDocumentPackageLockHolder");

QString ORVDocumentPackageLockBootID()
{
    QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll().trimmed()) : QString();
}

// The 22nd field of /proc/<pid>/stat (the process's start in clock ticks after boot), read after
// the command name, which may hold spaces and parentheses.
QString ORVDocumentPackageLockStartTicks(qint64 processID)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(processID));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray stat = file.readAll();
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return {};
    // After ") " come the fields from the 3rd on: the 22nd is the 20th of them.
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    return fields.size() > 19 ? QString::fromLatin1(fields.at(19)) : QString();
}

QString ORVDocumentPackageLockUserName()
{
    if (const struct passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    return QString::number(::geteuid());
}

std::optional<ORVDocumentLockOwner> ORVDocumentPackageLockRead(const QString& path, bool* present)
{
    *present = QFileInfo(path).exists() || QFileInfo(path).isSymLink();
    if (!*present)
        return std::nullopt;
    const auto text = ORVCPackageFiles::readRegularFile(path, ORVDocumentPackageLockMaximumSize);
    return text ? ORVDocumentLockOwner::fromText(*text) : std::nullopt;
}

// Writes this process's lock text whole into a file of its own beside the lock; its path, or
// empty when the folder takes no file. The file is closed, not synced, before it is linked to the
// lock's name: other programs see it whole from then on (a network file system writes a file out
// when it is closed), and only a power cut could leave the lock short, when no holder of it is
// left and a lock that cannot be read is taken over as stale anyway.
QString ORVDocumentPackageLockWriteOwn(const QString& lockPath)
{
    const QString own = QStringLiteral("%1.%2").arg(lockPath).arg(QCoreApplication::applicationPid());
    QFile::remove(own);
    QFile file(own);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return {};
    const QByteArray text = ORVDocumentLockOwner::currentProcess().toText();
    const bool written = file.write(text) == text.size() && file.flush();
    file.close();
    if (!written) {
        QFile::remove(own);
        return {};
    }
    return own;
}

} // namespace

// ---- The owner ----

ORVDocumentLockOwner ORVDocumentLockOwner::currentProcess()
{
    const qint64 process = QCoreApplication::applicationPid();
    return {QSysInfo::machineHostName(), process, startOfProcess(process), ORVDocumentPackageLockUserName()};
}

QString ORVDocumentLockOwner::startOfProcess(qint64 processID)
{
    const QString ticks = ORVDocumentPackageLockStartTicks(processID);
    return ticks.isEmpty() ? QString() : QStringLiteral("%1/%2").arg(ORVDocumentPackageLockBootID(), ticks);
}

QByteArray ORVDocumentLockOwner::toText() const
{
    const QJsonObject object{{QStringLiteral("host"), host},
                             {QStringLiteral("processID"), processID},
                             {QStringLiteral("processStart"), processStart},
                             {QStringLiteral("user"), user}};
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

std::optional<ORVDocumentLockOwner> ORVDocumentLockOwner::fromText(const QByteArray& text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    ORVDocumentLockOwner owner{object.value(QStringLiteral("host")).toString(), object.value(QStringLiteral("processID")).toInteger(),
                               object.value(QStringLiteral("processStart")).toString(), object.value(QStringLiteral("user")).toString()};
    if (owner.processID <= 0)
        return std::nullopt;
    return owner;
}

bool ORVDocumentLockOwner::isThisProcess() const
{
    return *this == currentProcess();
}

bool ORVDocumentLockOwner::isAlive() const
{
    if (host != QSysInfo::machineHostName())
        return true;
    if (::kill(pid_t(processID), 0) != 0 && errno != EPERM)
        return false;
    // The id may have been given to a process started since (or after a restart).
    return !processStart.isEmpty() && startOfProcess(processID) == processStart;
}

// ---- The lock ----

QString ORVDocumentPackageLock::lockPath(const QUrl& packageURL)
{
    return QDir(QDir::cleanPath(packageURL.toLocalFile())).filePath(ORVCAccountingPackageOpenLockFileName);
}

ORVDocumentPackageLock::Outcome ORVDocumentPackageLock::take(const QUrl& packageURL, ORVDocumentLockOwner* holder)
{
    const QString path = lockPath(packageURL);
    const QString own = ORVDocumentPackageLockWriteOwn(path);
    if (own.isEmpty())
        return Outcome::NotTaken;
    Outcome outcome = Outcome::NotTaken;
    // A few rounds: each round that finds a stale lock moves it aside, then tries again.
    for (int round = 0; round < 4; ++round) {
        if (::link(QFile::encodeName(own).constData(), QFile::encodeName(path).constData()) == 0) {
            outcome = Outcome::Taken;
            break;
        }
        if (errno != EEXIST)
            break;
        bool present = false;
        const std::optional<ORVDocumentLockOwner> owner = ORVDocumentPackageLockRead(path, &present);
        if (!present)
            continue; // released meanwhile
        if (owner && owner->isThisProcess()) {
            outcome = Outcome::Taken;
            break;
        }
        if (owner && owner->isAlive()) {
            if (holder)
                *holder = *owner;
            outcome = Outcome::HeldElsewhere;
            break;
        }
        // Stale (or unreadable): moved aside under a name of this process's own, so that of two
        // programs taking it over at once only one moves it. What was moved is looked at again: a
        // lock taken afresh meanwhile goes back.
        const QString aside = QStringLiteral("%1.stale-%2").arg(path).arg(QCoreApplication::applicationPid());
        if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) != 0)
            continue;
        bool movedPresent = false;
        const std::optional<ORVDocumentLockOwner> moved = ORVDocumentPackageLockRead(aside, &movedPresent);
        if (moved && moved->isAlive() && !moved->isThisProcess()) {
            (void)::link(QFile::encodeName(aside).constData(), QFile::encodeName(path).constData()); // fails when another took it
        } else {
            qInfo("The open lock of %s named a process that is gone (%s, process %lld); it is taken over.",
                  qPrintable(packageURL.toLocalFile()), owner ? qPrintable(owner->host) : "unreadable",
                  owner ? static_cast<long long>(owner->processID) : 0LL);
        }
        QFile::remove(aside);
    }
    QFile::remove(own);
    return outcome;
}

std::optional<ORVDocumentLockOwner> ORVDocumentPackageLock::otherHolder(const QUrl& packageURL)
{
    bool present = false;
    const std::optional<ORVDocumentLockOwner> owner = ORVDocumentPackageLockRead(lockPath(packageURL), &present);
    if (!owner || owner->isThisProcess() || !owner->isAlive())
        return std::nullopt;
    return owner;
}

void ORVDocumentPackageLock::release(const QUrl& packageURL)
{
    const QString path = lockPath(packageURL);
    bool present = false;
    const std::optional<ORVDocumentLockOwner> owner = ORVDocumentPackageLockRead(path, &present);
    if (owner && owner->isThisProcess())
        QFile::remove(path);
}

orv::Error ORVDocumentPackageLock::heldElsewhereError(const QUrl& packageURL, const ORVDocumentLockOwner& holder)
{
    orv::Error error = orv::Error::make(orv::NSCocoaErrorDomain, ORVDocumentPackageLockErrorCode,
                                        QStringLiteral("%1 is open in another copy of the program (%2, process %3 of %4).")
                                            .arg(packageURL.toLocalFile(), holder.host)
                                            .arg(holder.processID)
                                            .arg(holder.user));
    error.setUserInfoValue(ORVDocumentPackageLockHolderKey, QString::fromUtf8(holder.toText()));
    error.setUserInfoValue(orv::NSFilePathErrorKey, packageURL.toLocalFile());
    return error;
}

std::optional<ORVDocumentLockOwner> ORVDocumentPackageLock::holderOfError(const orv::Error& error)
{
    if (error.code() != ORVDocumentPackageLockErrorCode || !error.userInfo().contains(ORVDocumentPackageLockHolderKey))
        return std::nullopt;
    return ORVDocumentLockOwner::fromText(error.userInfo().value(ORVDocumentPackageLockHolderKey).toString().toUtf8());
}
