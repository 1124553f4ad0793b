#pragma once
// Atomic file writes: the new content goes to a temporary file beside the target, is flushed
// to disk and then renamed over the target, so readers see the old file or the new one whole,
// never a part. The folder is synced after the rename so that the new name survives a crash.

#include "platform/Error.h"
#include "platform/ORVPlatformExport.h"

#include <QByteArray>
#include <QString>

namespace orv {

class ORV_PLATFORM_EXPORT AtomicFile {
public:
    // Writes `bytes` to `path` atomically. A new file is private to the user (mode 0600); a
    // replaced file keeps its permissions. On failure the target is unchanged and no temporary is left.
    [[nodiscard]] static bool write(const QString& path, const QByteArray& bytes, Error* error = nullptr);
};

} // namespace orv
