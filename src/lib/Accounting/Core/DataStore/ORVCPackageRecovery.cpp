/*
 * Puts back a document that an interrupted save left missing and removes the staging folders of
 * processes that are gone. Both jobs scan the document's parent folder for names that carry a tag
 * or the name of the document and the id of the saving process. A candidate takes the document's
 * place only after its folder, its two main files and its database pass a check. Recovery has to
 * run before the cleanup, which deletes the folders that recovery may need.
 */
#include "Accounting/Core/DataStore/ORVCPackageRecovery.h"

#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStorePaths.h"
#include "Accounting/Core/DataStore/ORVCPackageFiles.h"
#include "Accounting/Core/DataStore/ORVCPackageLock.h"
#include "Foundation/Diagnostics/ORVFLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

const QString kSavingMark = QStringLiteral(".saving-");
const QString kReplacingMark = QStringLiteral(".replacing-");
const QString kStagingPrefix = QStringLiteral(".tallora-saving-");

struct StagingFolder {
    QString path;
    qint64 pid = 0;
};

// The process id of a staging name: all digits, then the end (or, for the scratch folders of a
// staging folder, the replacing mark). 0 when the name is no staging name.
qint64 pidOfStagingName(const QString& rest, bool scratch)
{
    // For a staging folder, "4711" gives 4711 and "4711x" gives 0; for a scratch folder the digits
    // must be followed by the replacing mark.
    qsizetype digits = 0;
    while (digits < rest.size() && rest.at(digits).isDigit())
        ++digits;
    // Nine digits at most keep the value within a 32-bit pid_t, so the later cast cannot turn it
    // into another process id.
    if (digits == 0 || digits > 9)
        return 0;
    const QString tail = rest.mid(digits);
    if (scratch ? !tail.startsWith(kReplacingMark) : !tail.isEmpty())
        return 0;
    return rest.left(digits).toLongLong();
}

// The beginnings of the document's staging names, up to the process id: the current short one
// and the one of earlier builds.
QStringList stagingPrefixesOf(const QFileInfo& package)
{
    // stagingPath takes the first entry, so the form used for new folders must stay in front.
    return {kStagingPrefix + ORVCPackageFiles::nameTag(package.fileName()) + QLatin1Char('-'),
            QLatin1Char('.') + package.fileName() + kSavingMark};
}

QList<StagingFolder> stagingFoldersOf(const QString& packagePath)
{
    const QFileInfo package(QDir::cleanPath(packagePath));
    QList<StagingFolder> folders;
    const QDir parent = package.dir();
    const QStringList names = parent.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& staging : stagingPrefixesOf(package)) {
        // A scratch folder has the name of its staging folder with one more dot in front.
        const QString scratch = QLatin1Char('.') + staging;
        for (const QString& name : names) {
            const bool isScratch = name.startsWith(scratch);
            if (!isScratch && !name.startsWith(staging))
                continue;
            // Names that merely begin like a staging name give 0 and are left out, so they are
            // neither moved nor deleted.
            if (const qint64 pid = pidOfStagingName(name.mid(isScratch ? scratch.size() : staging.size()), isScratch))
                folders.append({parent.filePath(name), pid});
        }
    }
    return folders;
}

// Only a process that surely does not exist counts as gone: a process of another user answers EPERM.
bool isRunning(qint64 pid)
{
    // Signal 0 delivers nothing and only tests whether the process exists. An id that has since
    // passed to another process counts as running, which leaves the folder alone.
    return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
}

bool isRealDirectory(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool passesQuickCheck(const QString& databasePath)
{
    sqlite3* database = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(databasePath).constData(), &database, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    sqlite3_stmt* statement = nullptr;
    ok = ok && sqlite3_prepare_v2(database, "PRAGMA quick_check", -1, &statement, nullptr) == SQLITE_OK;
    // A sound database answers with the single row "ok"; otherwise the rows describe the problems.
    // Each step runs only if the one before succeeded.
    ok = ok && sqlite3_step(statement) == SQLITE_ROW
        && std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "ok") == 0;
    // Runs on failure too: both calls accept null, and SQLite may hand out a handle even when
    // opening fails. The statement goes first, since an open one would keep the database from
    // closing.
    sqlite3_finalize(statement);
    sqlite3_close(database);
    return ok;
}

} // namespace

QString ORVCPackageRecovery::stagingPath(const QString& packagePath, qint64 pid)
{
    // The process id in the name lets a later run tell an abandoned folder from a save in
    // progress.
    const QFileInfo package(QDir::cleanPath(packagePath));
    return package.dir().filePath(stagingPrefixesOf(package).first() + QString::number(pid));
}

bool ORVCPackageRecovery::isCompletePackage(const QString& packagePath)
{
    const QUrl package = QUrl::fromLocalFile(packagePath);
    const QString database = orvcPath(ORVCAccountingDataStore::databaseURLForPackageAtURL(package));
    // The cheap checks come first, and SQLite opens the database only once it is known to be a
    // regular file, as opening a FIFO could block.
    return isRealDirectory(packagePath) && ORVCPackageFiles::isRegularFile(database)
        && ORVCPackageFiles::isRegularFile(orvcPath(ORVCAccountingDataStore::dataStoreAttributesURLForPackageAtURL(package)))
        && passesQuickCheck(database);
}

bool ORVCPackageRecovery::recoverMissingPackage(const QString& packagePath)
{
    struct stat info {};
    // Only ENOENT means missing. A dangling link counts as present, and a path that cannot be
    // looked up for another reason is left alone.
    if (packagePath.isEmpty() || ::lstat(QFile::encodeName(packagePath).constData(), &info) == 0 || errno != ENOENT)
        return false;
    // The first complete package wins, so the old document that was moved aside is preferred to a
    // staging folder.
    QStringList candidates{ORVCPackageFiles::asidePath(packagePath), QDir::cleanPath(packagePath) + QStringLiteral(".replaced")};
    for (const StagingFolder& folder : stagingFoldersOf(packagePath)) {
        // A folder of this very process may belong to a save still under way, so it is no
        // candidate.
        if (folder.pid == QCoreApplication::applicationPid())
            continue;
        if (isRunning(folder.pid)) {
            ORVFLog("The document %1 is missing while process %2 saves it; it is left as it is.", packagePath, folder.pid);
            return false;
        }
        if (!folder.path.contains(kReplacingMark))
            candidates.append(folder.path);
    }
    for (const QString& candidate : candidates) {
        if (!isCompletePackage(candidate))
            continue;
        // A plain rename within the parent folder, so the document reappears whole or not at all.
        // If it fails, no further candidate is tried.
        if (::rename(QFile::encodeName(candidate).constData(), QFile::encodeName(packagePath).constData()) != 0) {
            ORVFLog("The document %1 is missing; the package %2 left by an interrupted save could not be put back: %3", packagePath,
                    candidate, QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        ORVFLog("The document %1 was missing after an interrupted save; the package %2 was put back in its place.", packagePath, candidate);
        return true;
    }
    return false;
}

int ORVCPackageRecovery::removeAbandonedStaging(const QString& packagePath)
{
    if (packagePath.isEmpty())
        return 0;
    int removed = 0;
    for (const StagingFolder& folder : stagingFoldersOf(packagePath)) {
        // This process counts as running as well, so its own staging folders are kept.
        if (isRunning(folder.pid))
            continue;
        orv::Error failure;
        if (ORVCPackageFiles::removeItem(folder.path, &failure))
            ++removed;
        else
            ORVFLog("The staging folder %1 of an interrupted save could not be removed: %2", folder.path, failure.debugDescription());
    }
    return removed;
}

void ORVCPackageRecovery::recoverAndTidy(const QString& packagePath)
{
    if (packagePath.isEmpty())
        return;
    // The lock keeps out other threads of this process; other processes are recognised by the ids
    // in the folder names.
    ORVCPackageLock::performWithPaths({packagePath}, [&] {
        recoverMissingPackage(packagePath);
        removeAbandonedStaging(packagePath);
    });
}
