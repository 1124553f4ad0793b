// Archived data by key ("archives") and public directories by name ("public").

#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"

#include "Accounting/Core/DataStore/ORVCAccountingDataStoreConstants.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStorePaths.h"
#include "Accounting/Core/DataStore/ORVCPackageFiles.h"
#include "Accounting/Core/DataStore/ORVCPackageLock.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "platform/AtomicFile.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Keeps two kinds of files inside a document package: data blobs stored under a key and public
// directories handed to a caller's function. The instance calls first check that the document is
// unlocked, then choose the package, the working copy or the document itself. The key or name is
// then turned into a path that must lie inside its folder, and the file work runs under that
// package's lock. Results leave the locked block through captured variables that start out as
// failure, so an early return inside it reports failure.
enum : qint64 {
    NSFileReadInvalidFileNameError = 258,
    NSFileWriteInvalidFileNameError = 514,
};

// The place a key or relative path names inside its folder, or nullopt when it would name
// anything outside it (absolute paths, "..", empty names). Keys are single names.
std::optional<QString> resolvedInside(const QUrl& folder, const QString& name, bool allowSubfolders)
{
    // A null name counts as empty here. An embedded zero character is refused because file system
    // calls end a path at it and would see a shorter name than the one checked.
    if (folder.isEmpty() || name.isEmpty() || name.contains(QChar(0)) || QDir::isAbsolutePath(name))
        return std::nullopt;
    if (!allowSubfolders && (name.contains(QLatin1Char('/')) || name == QLatin1String(".") || name == QLatin1String("..")))
        return std::nullopt;
    const QString base = QDir::cleanPath(orvcPath(folder));
    const QString resolved = QDir::cleanPath(base + QLatin1Char('/') + name);
    // The trailing slash matters. With base "/d/public", the name "a/../b" resolves to
    // "/d/public/b" and passes, while "../public2" gives "/d/public2", which a bare prefix test
    // would accept. A name such as "a/.." resolves to the base itself and fails too, so a removal
    // can never be aimed at the whole folder.
    if (!resolved.startsWith(base + QLatin1Char('/')))
        return std::nullopt;
    // Links inside the folder must not lead out of it either: the deepest part of the path
    // that exists, with its links resolved, must still lie inside the folder.
    QString existing = resolved;
    // The target may not exist yet, and canonicalFilePath returns an empty string for a missing
    // file, so the walk climbs to something that can be resolved. If only "a" exists of
    // "/d/public/a/b/c", the check is made on "/d/public/a".
    while (!existing.isEmpty() && !QFileInfo::exists(existing) && existing != base)
        existing = QFileInfo(existing).path();
    const QString canonicalBase = QFileInfo(base).canonicalFilePath();
    // An empty canonical base means that the folder itself is not there yet, so there is no
    // resolved path to compare with.
    if (!canonicalBase.isEmpty() && existing != base) {
        const QString canonical = QFileInfo(existing).canonicalFilePath();
        if (!canonical.startsWith(canonicalBase + QLatin1Char('/')))
            return std::nullopt;
    }
    return resolved;
}

// The code tells the caller which direction failed: 258 for calls that read or access, 514 for
// those that write or remove.
orv::Error invalidNameError(qint64 code, const QString& name)
{
    return orv::Error::make(orv::NSCocoaErrorDomain, code, QStringLiteral("\"%1\" cannot name an item of the document.").arg(name));
}

// The path a public directory's name gives inside the package's data folder; nullopt with the
// file-name error `invalidNameCode` when the name would lead outside it.
std::optional<QString> publicDirectoryInside(const QUrl& package, const QString& name, qint64 invalidNameCode, orv::Error* error)
{
    // Subfolders are allowed here, so "a/b" can name a public directory although it is refused as
    // an archive key.
    auto directory = resolvedInside(ORVCAccountingDataStore::dataURLForPackageAtURL(package), name, true);
    if (!directory)
        orv::setError(error, invalidNameError(invalidNameCode, name));
    return directory;
}

} // namespace

// ---- Archived data ----

void ORVCAccountingDataStore::setSupportsDataArchiving(bool supports)
{
    // Only a change from on to off removes archives; passing false again leaves the package
    // untouched.
    if (!supports && m_supportsDataArchiving)
        removeAllArchives();
    m_supportsDataArchiving = supports;
}

// The lock state and the archiving switch are tested here because the static call that does the
// reading knows only a package. An empty result therefore does not tell a missing key from a
// locked document or disabled archiving.
std::optional<QByteArray> ORVCAccountingDataStore::archivedDataForKey(const QString& key) const
{
    if (key.isNull() || !m_supportsDataArchiving || !isUnlocked())
        return std::nullopt;
    const QUrl package = packageInUse();
    if (package.isEmpty())
        return std::nullopt;
    return archivedDataForKeyInPackageAtURL(key, package);
}

std::optional<QByteArray> ORVCAccountingDataStore::archivedDataForKeyInPackageAtURL(const QString& key, const QUrl& packageURL)
{
    const auto path = resolvedInside(archivesURLForPackageAtURL(packageURL), key, false);
    if (!path)
        return std::nullopt;
    std::optional<QByteArray> data;
    ORVCPackageLock::performWithPaths({orvcPath(packageURL)},
                                      [&] { data = ORVCPackageFiles::readRegularFile(*path, ORVCPackageArchiveSizeLimit); });
    return data;
}

bool ORVCAccountingDataStore::archiveData(const QByteArray& data, const QString& key, orv::Error* error)
{
    if (!isUnlocked(error))
        return false;
    // Null and empty keys part ways: a null key is logged and ends here, while an empty one goes
    // on to resolvedInside and comes back as error 514.
    if (key.isNull()) {
        _ORVFDebugLog("archiveData:forKey:error: called with nil key");
        return false;
    }
    if (readonly() || !m_supportsDataArchiving)
        return setError(error, orv::Error(orv::NSCocoaErrorDomain, orv::NSFileWriteNoPermissionError));
    const QUrl package = packageInUse();
    const QUrl archives = archivesURLForPackageAtURL(package);
    const auto path = resolvedInside(archives, key, false);
    if (!path)
        return setError(error, invalidNameError(NSFileWriteInvalidFileNameError, key));
    bool written = false;
    ORVCPackageLock::performWithPaths({orvcPath(package)}, [&] {
        orv::Error failure;
        // The folder is made on demand. From the second archive on it already exists, so that one
        // error is tolerated, and it is caught in a local so that a successful call does not hand
        // it to the caller.
        if (!ORVCPackageFiles::createDirectory(orvcPath(archives), false, &failure)
            && !failure.is(orv::NSCocoaErrorDomain, ORVCFileWriteFileExistsError)) {
            setError(error, failure);
            return;
        }
        written = orv::AtomicFile::write(*path, data, error);
    });
    return written;
}

bool ORVCAccountingDataStore::removeArchivedDataForKey(const QString& key)
{
    if (!isUnlocked() || readonly() || !m_supportsDataArchiving || key.isNull())
        return false;
    const QUrl package = packageInUse();
    const auto path = resolvedInside(archivesURLForPackageAtURL(package), key, false);
    if (!path)
        return false;
    bool removed = false;
    // QFile::remove also returns false when there is no such file, so false does not always mean
    // that the archive is still there.
    ORVCPackageLock::performWithPaths({orvcPath(package)}, [&] { removed = QFile::remove(*path); });
    return removed;
}

// Drops the folder as a whole instead of key by key; the next archiveData call creates it again.
// The archiving switch is not consulted.
void ORVCAccountingDataStore::removeAllArchives()
{
    if (!isUnlocked() || readonly())
        return;
    const QUrl package = packageInUse();
    if (package.isEmpty())
        return;
    ORVCPackageLock::performWithPaths({orvcPath(package)},
                                      [&] { ORVCPackageFiles::removeLeftover(orvcPath(archivesURLForPackageAtURL(package))); });
}

// ---- Public directories ----

bool ORVCAccountingDataStore::accessDirectoryAtPath(const QString& path, bool create, orv::Error* error, const DirectoryAccessor& accessor)
{
    if (!isUnlocked(error) || path.isNull())
        return false;
    // The choice rests on the working copy's flag and URL alone, where the archive calls ask
    // packageInUse, which wants the copy to be on disk.
    const QUrl package = usesWorkingDocument() && !workingDocumentURL().isEmpty() ? workingDocumentURL() : documentURL();
    const auto directory = publicDirectoryInside(package, path, NSFileReadInvalidFileNameError, error);
    if (!directory)
        return false;
    // Read once, so that the checks, the creation and the value given to the accessor agree even
    // if another thread changes the flag meanwhile.
    const bool readOnly = readonly();
    if (readOnly && !ORVCPackageFiles::isReachable(*directory, error))
        return false;
    bool accessed = false;
    ORVCPackageLock::performWithPaths({orvcPath(package)}, [&] {
        // A read-only document ignores the create request; its directory must already be there.
        if (create && !readOnly && !ORVCPackageFiles::createDirectory(*directory, true, error))
            return;
        // Tested under the lock, since the directory may have gone after the earlier test, and
        // with create false on a writable document this is the only test.
        if (!ORVCPackageFiles::isReachable(*directory, error))
            return;
        // The accessor runs with the package lock held, so its file work belongs inside the call.
        // Without one, the call just tells whether the directory is there, after creating it if
        // asked.
        if (accessor)
            accessor(readOnly, QUrl::fromLocalFile(*directory));
        accessed = true;
    });
    return accessed;
}

bool ORVCAccountingDataStore::removeDirectoryAtPath(const QString& path, orv::Error* error)
{
    if (!isUnlocked(error) || path.isNull() || readonly())
        return false;
    const QUrl package = usesWorkingDocument() && !workingDocumentURL().isEmpty() ? workingDocumentURL() : documentURL();
    const auto directory = publicDirectoryInside(package, path, NSFileWriteInvalidFileNameError, error);
    if (!directory)
        return false;
    bool removed = false;
    ORVCPackageLock::performWithPaths({orvcPath(package)}, [&] { removed = ORVCPackageFiles::removeItem(*directory, error); });
    return removed;
}

// A read-only document answers YES without reading, as writeDirectoryForKey does: nothing
// reads public directories through this call on documents opened read-only.
bool ORVCAccountingDataStore::readDirectoryForKey(const QString& name, orv::Error* error, const DirectoryURLAccessor& accessor)
{
    if (!isUnlocked(error))
        return false;
    if (name.isNull() || readonly())
        return true;
    const QUrl package = packageInUse();
    const auto directory = publicDirectoryInside(package, name, NSFileReadInvalidFileNameError, error);
    if (!directory)
        return false;
    bool read = false;
    ORVCPackageLock::performWithPaths({orvcPath(package)}, [&] {
        if (!ORVCPackageFiles::isReachable(*directory, error))
            return;
        if (accessor)
            accessor(QUrl::fromLocalFile(*directory));
        read = true;
    });
    return read;
}

// Makes sure that the directory exists and leaves filling it to the accessor. The accessor returns
// nothing, so true means that it was run, or that a null name or read-only document made the call
// a no-op, not that files were written.
bool ORVCAccountingDataStore::writeDirectoryForKey(const QString& name, orv::Error* error, const DirectoryURLAccessor& accessor)
{
    if (!isUnlocked(error))
        return false;
    if (name.isNull() || readonly())
        return true;
    const QUrl package = packageInUse();
    const auto directory = publicDirectoryInside(package, name, NSFileWriteInvalidFileNameError, error);
    if (!directory)
        return false;
    bool written = false;
    ORVCPackageLock::performWithPaths({orvcPath(package)}, [&] {
        orv::Error failure;
        if (!ORVCPackageFiles::createDirectory(*directory, false, &failure)
            && !failure.is(orv::NSCocoaErrorDomain, ORVCFileWriteFileExistsError)) {
            setError(error, failure);
            return;
        }
        if (accessor)
            accessor(QUrl::fromLocalFile(*directory));
        written = true;
    });
    return written;
}
