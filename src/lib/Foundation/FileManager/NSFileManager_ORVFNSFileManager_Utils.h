#pragma once
// File helpers of the foundation library: whether two paths name one object or one contains
// the other, a file created under a name not yet taken, removal that takes "not found" as done,
// and a folder made to mirror another. Everything runs synchronously on the calling thread.
//
// Errors are those of the failed file operation (Cocoa domain: 4 no such file on removal,
// 260/257/256 on reading, 513/512/640 on writing), with the POSIX error underneath and the
// path under NSFilePath.

#include "Foundation/ORVFoundationExport.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>

namespace orv {

// How folders are enumerated (bit flags, as the platform numbers them).
enum DirectoryEnumerationOption : unsigned {
    DirectoryEnumerationSkipsSubdirectoryDescendants = 1U << 0,
    DirectoryEnumerationSkipsHiddenFiles = 1U << 2,
};

} // namespace orv

// What the handler of a folder replacement is asked about.
enum : int {
    ORVFReplacementActionAdd = 1, // the destination item does not exist
    ORVFReplacementActionReplace = 2, // the destination item exists and differs
    ORVFReplacementActionDescend = 3, // both are folders: their contents are visited
    ORVFReplacementActionRemove = 4, // a target item has no counterpart in the source
};

// Keys of a pending replacement.
inline const QString ORVFSourceItemURLKey = QStringLiteral("sourceItemURL");
inline const QString ORVFDestinationItemURLKey = QStringLiteral("destinationItemURL");

// True when both paths name the same file-system object (device and file number; a final
// symbolic link counts as itself). The second path is read first; `error` receives the outcome
// of the last read made (a null error when it succeeded).
[[nodiscard]] ORV_FOUNDATION_TESTS_EXPORT bool orvfIsPathEquivalentToPath(const QString& path, const QString& otherPath,
                                                                          orv::Error* error = nullptr);

// True when `ancestor` is `path` itself or one of its enclosing folders ("/" never counts).
// `error` is set (to a null error) only on a match.
[[nodiscard]] ORV_FOUNDATION_TESTS_EXPORT bool orvfIsPathAnsestorOfPath(const QString& ancestor, const QString& path,
                                                                        orv::Error* error = nullptr);

// Creates a file with the contents at the path, or, when that name is taken, at "base-1.ext",
// "base-2.ext", ...; returns the path created. Attributes: "NSFilePosixPermissions" (integer)
// and "NSFileModificationDate" (orv::Date or QDateTime). Empty when no file could be created
// (a folder that is missing or cannot be written ends the attempts at once).
ORV_FOUNDATION_TESTS_EXPORT QString createUniqueFileAtPath(const QString& path, const QByteArray& contents,
                                                           const QVariantMap& attributes = {});

// Removes the file or folder tree (links themselves, never their targets); read-only folders
// of the user's inside it are made writable to be emptied. An item that is not there counts
// as removed and leaves `error` untouched.
[[nodiscard]] ORV_FOUNDATION_EXPORT bool orvfRemoveItemAtURL(const QUrl& url, orv::Error* error = nullptr);

// Makes the contents of `targetFolder` equal to those of `sourceFolder`: items missing or
// differing (by modification date and size) are copied over, items the source lacks are
// removed, after asking the handler (item URL, action) when one is given. Copies keep modes
// and modification dates (a folder gets its mode once it is filled and in place) and keep
// links exactly as written; FIFOs, sockets and devices are never opened and fail as unreadable.
// Nothing changes when reading either folder fails; a failure while changing the target leaves
// what was done.
using ORVFReplacementHandler = std::function<bool(const QUrl& itemURL, int action)>;
[[nodiscard]] ORV_FOUNDATION_EXPORT bool orvfReplaceContentsOfDirectoryAtURL(const QUrl& targetFolder, const QUrl& sourceFolder,
                                                                             unsigned options, orv::Error* error = nullptr,
                                                                             const ORVFReplacementHandler& handler = {});
