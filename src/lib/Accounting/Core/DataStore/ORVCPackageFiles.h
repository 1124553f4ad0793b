#pragma once
// File operations on document packages: reachability, folder creation, removal that treats
// "not found" as done (the foundation library's removal, by path), whole-tree copies (also out
// of Qt resources) and the atomic replacement of a folder by another. Failures are
// Cocoa-domain errors naming the path.

#include "Accounting/ORVAccountingExport.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace orv {
class ManagedObjectModel;
using ManagedObjectModelRef = std::shared_ptr<const ManagedObjectModel>;
} // namespace orv

enum : qint64 {
    ORVCFileNoSuchFileError = 4,
    ORVCFileReadNoPermissionError = 257,
    ORVCFileReadTooLargeError = 263,
    ORVCFileWriteFileExistsError = 516,
};

// The most a package file may hold for it to be read: documents come from anywhere, and a file
// of unbounded size must not take the process's memory.
inline constexpr qint64 ORVCPackagePropertyListSizeLimit = qint64(4) << 20;
inline constexpr qint64 ORVCPackageArchiveSizeLimit = qint64(64) << 20;
inline constexpr qint64 ORVCPackageModelSizeLimit = qint64(16) << 20;

class ORV_ACCOUNTING_EXPORT ORVCPackageFiles {
public:
    // True when something exists at the path; else false with Cocoa error 260.
    [[nodiscard]] static bool isReachable(const QString& path, orv::Error* error = nullptr);
    static bool isDirectory(const QString& path);
    // The size of the file, or nullopt with the error of reading its attributes.
    [[nodiscard]] static std::optional<qint64> fileSize(const QString& path, orv::Error* error = nullptr);

    // The whole contents of a package file, read only when the item at the path is itself a
    // regular file (a link, folder, FIFO, socket or device is refused without reading it) of
    // at most `sizeLimit` bytes. Missing files fail with code 260, others with 256, 257 or 263.
    [[nodiscard]] static std::optional<QByteArray> readRegularFile(const QString& path, qint64 sizeLimit, orv::Error* error = nullptr);
    // True when the item at the path itself (not what a link leads to) is a regular file.
    static bool isRegularFile(const QString& path);
    // True when nothing is at the path or a regular file is; else false with code 256. For files
    // that others open (SQLite), which would wait forever on a FIFO.
    [[nodiscard]] static bool isRegularFileOrAbsent(const QString& path, orv::Error* error = nullptr);
    // A property list of a package ("StoreAttributes.plist", "StoreLock"), read as above.
    [[nodiscard]] static QVariant readPropertyList(const QString& path, orv::Error* error = nullptr);
    // A model archived in the package ("<name>.momd/model.json"), read as above.
    [[nodiscard]] static orv::ManagedObjectModelRef readArchivedModel(const QString& archiveFolder, orv::Error* error = nullptr);

    // Without intermediate folders an existing item fails with code 516 and a missing parent
    // with code 4; with them an existing folder is fine.
    [[nodiscard]] static bool createDirectory(const QString& path, bool withIntermediateDirectories, orv::Error* error = nullptr);
    // Removes a file or a whole folder tree; an item that is not there counts as removed.
    [[nodiscard]] static bool removeItem(const QString& path, orv::Error* error = nullptr);
    // Removes what a failed or finished step left behind; a failure is only logged, since the
    // caller has already succeeded or failed for its own reason and a stray item harms nothing.
    static void removeLeftover(const QString& path);
    // Copies a file or folder tree to a place where nothing exists yet. Works on Qt resource
    // paths too; copied files are writable by their owner. Each file is synced to disk before it
    // takes its name, unless syncToDisk is false: for copies that never outlive the process (a
    // working copy), where the wait for the disk buys nothing.
    [[nodiscard]] static bool copyItem(const QString& from, const QString& to, orv::Error* error = nullptr, bool syncToDisk = true);

    // Puts `replacement` where `original` is in one atomic step (an exchange) and removes the old
    // item. Where the file system cannot exchange folders, the old folder is first renamed to
    // "<original>.replaced"; a crash before the new one is renamed in leaves nothing at the
    // original path, which the next open puts right (ORVCPackageRecovery).
    [[nodiscard]] static bool replaceItem(const QString& original, const QString& replacement, orv::Error* error = nullptr);
    // Gives the owner write access to the item and everything in it (folders also their search
    // right); links are left alone. For a copy of a read-only document that becomes the user's
    // own, writable document.
    [[nodiscard]] static bool makeWritableByOwner(const QString& path, orv::Error* error = nullptr);
    // Where replaceItem moves a folder aside: beside it, under a short name (a fixed prefix and
    // the tag of the folder's name), so that any name the file system takes can be replaced.
    static QString asidePath(const QString& original);
    // A short, stable tag of an item's name (12 hexadecimal digits of its SHA-1), for the names
    // of the helpers kept beside it.
    static QString nameTag(const QString& fileName);

    static orv::Error fileError(qint64 code, const QString& path, const QString& description);
};
