/*
 * Takes a fingerprint of a document package from file metadata, with one stat call for the package
 * folder and one for its database file, to be compared later with another.
 */
#include "Shell/Document/ORVDocumentDiskState.h"

#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/DataStore/ORVCPackageFiles.h"

#include <QFile>

#include <sys/stat.h>

std::optional<ORVDocumentDiskState> ORVDocumentDiskState::ofPackage(const QUrl& packageURL)
{
    struct stat package {};
    struct stat database {};
    const QString databasePath = ORVCAccountingDataStore::databaseURLForPackageAtURL(packageURL).toLocalFile();
    if (packageURL.isEmpty() || ::stat(QFile::encodeName(packageURL.toLocalFile()).constData(), &package) != 0
        || ::stat(QFile::encodeName(databasePath).constData(), &database) != 0)
        return std::nullopt;
    ORVDocumentDiskState state;
    state.packageInode = package.st_ino;
    state.databaseInode = database.st_ino;
    state.databaseSize = database.st_size;
    // The seconds are widened to 64 bits before the multiplication, so 2 s and 5 ns become
    // 2000000005 and two saves within one second can still differ.
    state.databaseModifiedNanoseconds = qint64(database.st_mtim.tv_sec) * 1000000000 + database.st_mtim.tv_nsec;
    return state;
}

bool ORVDocumentPackageHoldsData(const QUrl& packageURL)
{
    return ORVCPackageFiles::isDirectory(packageURL.toLocalFile())
        && ORVCPackageFiles::isRegularFile(ORVCAccountingDataStore::databaseURLForPackageAtURL(packageURL).toLocalFile());
}
