#pragma once
// Copy-on-write database files for SQLite. A registered overlay is a database file that reads
// through to a base file until written: the overlay file is sparse, of the database's logical
// size, and holds only the 512-byte blocks written into it (an in-memory map records which);
// every other block is read from the base through a descriptor held open for the overlay's
// life, so the base's content stays readable even when a new file is renamed over its path.
//
// The shim is SQLite's default VFS once installed. It wraps the "unix" VFS and passes every
// file that is not a registered overlay to it unchanged; of an overlay only the main database
// file is redirected (its logs and index are ordinary files). The map lives in memory, so an
// overlay is only readable by this process while it is registered: it suits files that never
// outlive their process, such as a document's working copy.

#include "platform/ORVPlatformExport.h"

#include <QString>

namespace orv::sqlite {

class ORV_PLATFORM_EXPORT OverlayVfs {
public:
    static constexpr qint64 kBlockSize = 512;

    // Makes the shim SQLite's default VFS (once); false when there is no VFS to wrap.
    static bool install();

    // Creates a new file at overlayPath that reads as the database at basePath until written,
    // and registers it for every connection of this process. False (nothing created) when the
    // base cannot be opened as a regular file or the overlay file cannot be made.
    [[nodiscard]] static bool createOverlay(const QString& overlayPath, const QString& basePath);

    // Forgets the overlay of the file at path (nothing when it is none). Its file then reads
    // its unwritten blocks as zeros, so it must not be opened again; connections that are still
    // open to it keep reading through until they close.
    static void removeOverlay(const QString& path);

    // Whether the file at path is a registered overlay.
    [[nodiscard]] static bool isOverlay(const QString& path);
};

} // namespace orv::sqlite
