/*
 * Implements a shim VFS that forwards to the wrapped one, except that a main database whose device
 * and inode are in a process-wide registry gets I/O methods of its own. createOverlay pins the
 * base, prepares the sparse file and registers it last; shimOpen finds that state and keeps a
 * shared reference in SQLite's file buffer until overlayClose. Reads choose between base and
 * overlay file by the written map; writes and truncations first save the base bytes they would
 * otherwise lose, then update the map. One mutex guards each overlay's map, another the list of
 * overlays.
 */
#include "platform/store/sqlite/OverlayVfs.h"

#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The internals have a namespace of their own: unity batches join this file with others.
namespace orv::sqlite::overlayvfs {
namespace {

// SQLite's page sizes are powers of two from 512 up, so a write of a whole page covers whole
// blocks and needs no copy from the base.
constexpr sqlite3_int64 kBlock = OverlayVfs::kBlockSize;

// Reaching the end of the file is a success with *done below length; the caller decides what a
// short count means. pread leaves the descriptor's position alone, so several connections can read
// through one baseFd at once.
bool readFully(int fd, void* buffer, sqlite3_int64 length, sqlite3_int64 offset, sqlite3_int64* done)
{
    auto* bytes = static_cast<char*>(buffer);
    *done = 0;
    while (*done < length) {
        const ssize_t got = ::pread(fd, bytes + *done, size_t(length - *done), off_t(offset + *done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        *done += got;
    }
    return true;
}

// Succeeds only when every byte is written. A pwrite that returns 0 counts as a failure, since
// retrying it could loop forever.
bool writeFully(int fd, const void* buffer, sqlite3_int64 length, sqlite3_int64 offset)
{
    const auto* bytes = static_cast<const char*>(buffer);
    sqlite3_int64 done = 0;
    while (done < length) {
        const ssize_t put = ::pwrite(fd, bytes + done, size_t(length - done), off_t(offset + done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += put;
    }
    return true;
}

// One overlay: the pinned base, which blocks were written, and the overlay file's identity.
struct Overlay {
    // Guards baseBlocks and written. The latter packs its flags into shared words, so even changes
    // to different blocks need the lock.
    std::mutex mutex;
    // Pins the base's inode, not its content: unwritten blocks are read from it live, so the base
    // must not be changed in place while the overlay is in use.
    int baseFd = -1;
    // Keeps the overlay's inode alive while it is registered, so no other file can take its
    // identity after a removal.
    int overlayFd = -1;
    dev_t device = 0;
    ino_t inode = 0;
    // Unwritten blocks below this come from the base; a truncation lowers it.
    sqlite3_int64 baseBlocks = 0;
    // Has one flag per block of the base as it was at creation and is never resized; baseBlocks
    // only shrinks, so a block below it is always a valid index.
    std::vector<bool> written;

    // Runs when the registry and the last open connection have both let go, so removing an overlay
    // does not pull the base from under its readers.
    ~Overlay()
    {
        if (baseFd >= 0)
            ::close(baseFd);
        if (overlayFd >= 0)
            ::close(overlayFd);
    }

    // The bound is tested first because blocks past it may have no flag. Call with the mutex held.
    bool readsFromBase(sqlite3_int64 block) const { return block < baseBlocks && !written[size_t(block)]; }

    // Takes an inclusive range. Blocks at or past baseBlocks are skipped: they already belong to
    // the overlay file.
    void markWritten(sqlite3_int64 first, sqlite3_int64 last)
    {
        for (sqlite3_int64 block = first; block <= last && block < baseBlocks; ++block)
            written[size_t(block)] = true;
    }
};

struct Registry {
    std::mutex mutex;
    std::vector<std::shared_ptr<Overlay>> overlays;
    // Lets every open skip the lookup while there is no overlay at all.
    std::atomic<bool> any = false;

    // Returns a shared reference, so the overlay stays usable after the lock is released even if
    // it is removed from the list meanwhile.
    std::shared_ptr<Overlay> find(dev_t device, ino_t inode)
    {
        std::lock_guard guard(mutex);
        for (const auto& overlay : overlays) {
            if (overlay->device == device && overlay->inode == inode)
                return overlay;
        }
        return {};
    }

    void add(std::shared_ptr<Overlay> overlay)
    {
        std::lock_guard guard(mutex);
        // An overlay whose file is gone and which no connection uses any more is dropped.
        std::erase_if(overlays, [](const std::shared_ptr<Overlay>& existing) {
            struct stat info {};
            // A use count of 1 means that only this list holds the overlay, and no new reference
            // can be taken while the mutex is held. A link count of 0 means that no path leads to
            // the file any more.
            return existing.use_count() == 1 && ::fstat(existing->overlayFd, &info) == 0 && info.st_nlink == 0;
        });
        overlays.push_back(std::move(overlay));
        any = true;
    }

    void remove(dev_t device, ino_t inode)
    {
        std::lock_guard guard(mutex);
        std::erase_if(overlays,
                      [&](const std::shared_ptr<Overlay>& overlay) { return overlay->device == device && overlay->inode == inode; });
        any = !overlays.empty();
    }
};

Registry& registry()
{
    // Never deleted, so connections that close during the program's exit can still rely on it.
    static Registry* instance = new Registry;
    return *instance;
}

// Compares device and inode rather than the text of the path, so a relative path, a symbolic link
// or a hard link finds the same overlay. A null name or a missing file gives none.
std::shared_ptr<Overlay> overlayAtPath(const char* path)
{
    struct stat info {};
    if (!path || ::stat(path, &info) != 0)
        return {};
    return registry().find(info.st_dev, info.st_ino);
}

// An open overlay: this header (with the overlay's methods) in front, the wrapped VFS's file
// after it. Every other file is the wrapped VFS's file itself, at the start of the buffer.
struct OverlayFile {
    // Must stay the first member: SQLite sees only an sqlite3_file pointer, and asOverlay casts
    // that back to the whole struct.
    sqlite3_file header;
    std::shared_ptr<Overlay> overlay;
    // Points into the same buffer, kRealFileOffset bytes after the header, so it is not freed
    // separately.
    sqlite3_file* real;
};

// Rounds the header's size up to a multiple of 16 to keep the wrapped file aligned: 40 bytes would
// give 55 / 16 * 16 = 48, while 32 stays 32.
constexpr int kRealFileOffset = int((sizeof(OverlayFile) + 15) / 16 * 16);

// Set once by installShim before the shim is registered, since its callbacks use this pointer
// unchecked.
sqlite3_vfs* wrappedVfs = nullptr;
sqlite3_vfs shimVfs{};

OverlayFile* asOverlay(sqlite3_file* file)
{
    return reinterpret_cast<OverlayFile*>(file);
}

sqlite3_file* real(sqlite3_file* file)
{
    return asOverlay(file)->real;
}

// Copies a block the base still holds into the overlay file, so that a partial write or a
// truncation inside it keeps the rest of its bytes. Called with the overlay's mutex held.
int copyBlockFromBase(OverlayFile* file, sqlite3_int64 block)
{
    Overlay& overlay = *file->overlay;
    // A block that is already written, or lies past the base's part, must not be copied: that
    // would replace newer bytes with old ones.
    if (!overlay.readsFromBase(block))
        return SQLITE_OK;
    char bytes[kBlock];
    sqlite3_int64 got = 0;
    if (!readFully(overlay.baseFd, bytes, kBlock, block * kBlock, &got))
        return SQLITE_IOERR_READ;
    std::memset(bytes + got, 0, size_t(kBlock - got));
    const int rc = file->real->pMethods->xWrite(file->real, bytes, int(kBlock), block * kBlock);
    // Marked only after the write succeeded; otherwise later reads would take the hole's zeros for
    // data.
    if (rc == SQLITE_OK)
        overlay.markWritten(block, block);
    return rc;
}

int overlayClose(sqlite3_file* file)
{
    OverlayFile* overlay = asOverlay(file);
    const int rc = overlay->real->pMethods ? overlay->real->pMethods->xClose(overlay->real) : SQLITE_OK;
    // SQLite owns the buffer and runs no destructors, so the reference placed there by shimOpen is
    // released by hand. This comes after the wrapped close because the last reference also closes
    // overlayFd, and on POSIX closing any descriptor of a file drops the process's locks on it.
    overlay->overlay.~shared_ptr();
    file->pMethods = nullptr;
    return rc;
}

// Reads run by run: consecutive blocks with the same source are one read.
int overlayRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset)
{
    OverlayFile* overlayFile = asOverlay(file);
    Overlay& overlay = *overlayFile->overlay;
    auto* bytes = static_cast<char*>(buffer);
    const sqlite3_int64 end = offset + amount;
    bool shortRead = false;
    for (sqlite3_int64 position = offset; position < end;) {
        sqlite3_int64 block = position / kBlock;
        bool fromBase = false;
        {
            // The lock covers only the choice of source, not the I/O, so connections can read side
            // by side.
            std::lock_guard guard(overlay.mutex);
            fromBase = overlay.readsFromBase(block);
            // Extends the run while the next block starts before the end and has the same source.
            // Reading 4096 bytes at 0 with only block 2 written gives three runs: 1024 bytes from
            // the base, 512 from the overlay file and 2560 from the base.
            while ((block + 1) * kBlock < end && overlay.readsFromBase(block + 1) == fromBase)
                ++block;
        }
        const sqlite3_int64 runEnd = std::min(end, (block + 1) * kBlock);
        const sqlite3_int64 length = runEnd - position;
        char* target = bytes + (position - offset);
        if (fromBase) {
            sqlite3_int64 got = 0;
            if (!readFully(overlay.baseFd, target, length, position, &got))
                return SQLITE_IOERR_READ;
            if (got < length) {
                // SQLite expects the missing part of a short read to be zeroed. The loop still
                // goes on, because later blocks may be in the overlay file.
                std::memset(target + got, 0, size_t(length - got));
                shortRead = true;
            }
        } else {
            const int rc = overlayFile->real->pMethods->xRead(overlayFile->real, target, int(length), position);
            if (rc == SQLITE_IOERR_SHORT_READ)
                shortRead = true;
            else if (rc != SQLITE_OK)
                return rc;
        }
        position = runEnd;
    }
    return shortRead ? SQLITE_IOERR_SHORT_READ : SQLITE_OK;
}

int overlayWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset)
{
    OverlayFile* overlayFile = asOverlay(file);
    Overlay& overlay = *overlayFile->overlay;
    // An empty write would break the block arithmetic below: at offset 512 with amount 0, last
    // would be 0 and first 1.
    if (amount <= 0)
        return overlayFile->real->pMethods->xWrite(overlayFile->real, buffer, amount, offset);
    // Writing 1000 bytes at 700 gives first 1 and last 1699 / 512 = 3. Blocks 1 and 3 are covered
    // in part and copied first; block 2 is overwritten whole and needs no copy. When both ends
    // fall into one block, the second copy finds it written and does nothing.
    const sqlite3_int64 first = offset / kBlock;
    const sqlite3_int64 last = (offset + amount - 1) / kBlock;
    std::lock_guard guard(overlay.mutex);
    // Blocks the write covers only in part keep their other bytes from the base.
    int rc = SQLITE_OK;
    if (offset % kBlock != 0)
        rc = copyBlockFromBase(overlayFile, first);
    if (rc == SQLITE_OK && (offset + amount) % kBlock != 0)
        rc = copyBlockFromBase(overlayFile, last);
    if (rc == SQLITE_OK)
        rc = overlayFile->real->pMethods->xWrite(overlayFile->real, buffer, amount, offset);
    // After a failed write, fully covered blocks stay unmarked and still read from the base.
    if (rc == SQLITE_OK)
        overlay.markWritten(first, last);
    return rc;
}

int overlayTruncate(sqlite3_file* file, sqlite3_int64 size)
{
    OverlayFile* overlayFile = asOverlay(file);
    Overlay& overlay = *overlayFile->overlay;
    std::lock_guard guard(overlay.mutex);
    int rc = SQLITE_OK;
    // The copy must come before the cut. Truncating to 1000 copies block 1 whole, then shortens
    // the file, and leaves baseBlocks at no more than 2; the bytes from 512 to 999 survive in the
    // overlay file.
    if (size % kBlock != 0)
        rc = copyBlockFromBase(overlayFile, size / kBlock);
    if (rc == SQLITE_OK)
        rc = overlayFile->real->pMethods->xTruncate(overlayFile->real, size);
    // What lies past the end now is the overlay file's own, also when the file grows again.
    if (rc == SQLITE_OK)
        overlay.baseBlocks = std::min(overlay.baseBlocks, (size + kBlock - 1) / kBlock);
    return rc;
}

int overlaySync(sqlite3_file* file, int flags)
{
    return real(file)->pMethods->xSync(real(file), flags);
}

int overlayFileSize(sqlite3_file* file, sqlite3_int64* size)
{
    // Correct without looking at the base, because prepareOverlay gives the sparse file the full
    // logical size.
    return real(file)->pMethods->xFileSize(real(file), size);
}

int overlayLock(sqlite3_file* file, int level)
{
    // Locks are taken on the overlay file alone, so connections to the overlay do not contend with
    // those using the base.
    return real(file)->pMethods->xLock(real(file), level);
}

int overlayUnlock(sqlite3_file* file, int level)
{
    return real(file)->pMethods->xUnlock(real(file), level);
}

int overlayCheckReservedLock(sqlite3_file* file, int* reserved)
{
    return real(file)->pMethods->xCheckReservedLock(real(file), reserved);
}

int overlayFileControl(sqlite3_file* file, int operation, void* argument)
{
    return real(file)->pMethods->xFileControl(real(file), operation, argument);
}

int overlaySectorSize(sqlite3_file* file)
{
    return real(file)->pMethods->xSectorSize(real(file));
}

int overlayDeviceCharacteristics(sqlite3_file* file)
{
    return real(file)->pMethods->xDeviceCharacteristics(real(file));
}

int overlayShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** mapped)
{
    return real(file)->pMethods->xShmMap(real(file), region, size, extend, mapped);
}

int overlayShmLock(sqlite3_file* file, int offset, int count, int flags)
{
    return real(file)->pMethods->xShmLock(real(file), offset, count, flags);
}

void overlayShmBarrier(sqlite3_file* file)
{
    real(file)->pMethods->xShmBarrier(real(file));
}

int overlayShmUnmap(sqlite3_file* file, int deleteFlag)
{
    return real(file)->pMethods->xShmUnmap(real(file), deleteFlag);
}

// Version 2: no memory-mapped fetch, which would read the overlay file's holes directly.
const sqlite3_io_methods kOverlayMethods = {
    2,
    overlayClose,
    overlayRead,
    overlayWrite,
    overlayTruncate,
    overlaySync,
    overlayFileSize,
    overlayLock,
    overlayUnlock,
    overlayCheckReservedLock,
    overlayFileControl,
    overlaySectorSize,
    overlayDeviceCharacteristics,
    overlayShmMap,
    overlayShmLock,
    overlayShmBarrier,
    overlayShmUnmap,
    nullptr,
    nullptr,
};

int shimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    std::shared_ptr<Overlay> overlay;
    // Journals and WAL files are opened with other flags and skip the lookup. The name is handed
    // on as the same pointer, since SQLite keeps URI parameters next to it.
    if ((flags & SQLITE_OPEN_MAIN_DB) && registry().any)
        overlay = overlayAtPath(name);
    if (!overlay)
        return wrappedVfs->xOpen(wrappedVfs, name, file, flags, outFlags);

    auto* realFile = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + kRealFileOffset);
    // Cleared so that after a failed open a non-null value tells that the wrapped VFS still wants
    // its xClose.
    realFile->pMethods = nullptr;
    const int rc = wrappedVfs->xOpen(wrappedVfs, name, realFile, flags, outFlags);
    if (rc != SQLITE_OK) {
        if (realFile->pMethods)
            realFile->pMethods->xClose(realFile);
        // A null pMethods tells SQLite not to call xClose on a file whose header was never built.
        file->pMethods = nullptr;
        return rc;
    }
    // Built only after the wrapped open succeeded, so the error path has no reference to release.
    new (file) OverlayFile{{&kOverlayMethods}, std::move(overlay), realFile};
    return SQLITE_OK;
}

int shimDelete(sqlite3_vfs*, const char* name, int syncDirectory)
{
    // Passes wrappedVfs, as all these forwards do, because a VFS method may read fields of its own
    // object, such as pAppData, which the shim leaves null. Deleting an overlay's file does not
    // unregister it.
    return wrappedVfs->xDelete(wrappedVfs, name, syncDirectory);
}

int shimAccess(sqlite3_vfs*, const char* name, int flags, int* result)
{
    return wrappedVfs->xAccess(wrappedVfs, name, flags, result);
}

int shimFullPathname(sqlite3_vfs*, const char* name, int size, char* out)
{
    return wrappedVfs->xFullPathname(wrappedVfs, name, size, out);
}

void* shimDlOpen(sqlite3_vfs*, const char* name)
{
    return wrappedVfs->xDlOpen(wrappedVfs, name);
}

void shimDlError(sqlite3_vfs*, int size, char* message)
{
    wrappedVfs->xDlError(wrappedVfs, size, message);
}

// Returns a pointer to a function; the inner parameter list is this function's own.
void (*shimDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void)
{
    return wrappedVfs->xDlSym(wrappedVfs, handle, symbol);
}

void shimDlClose(sqlite3_vfs*, void* handle)
{
    wrappedVfs->xDlClose(wrappedVfs, handle);
}

int shimRandomness(sqlite3_vfs*, int size, char* out)
{
    return wrappedVfs->xRandomness(wrappedVfs, size, out);
}

int shimSleep(sqlite3_vfs*, int microseconds)
{
    return wrappedVfs->xSleep(wrappedVfs, microseconds);
}

int shimCurrentTime(sqlite3_vfs*, double* now)
{
    return wrappedVfs->xCurrentTime(wrappedVfs, now);
}

int shimGetLastError(sqlite3_vfs*, int size, char* out)
{
    return wrappedVfs->xGetLastError ? wrappedVfs->xGetLastError(wrappedVfs, size, out) : 0;
}

int shimCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* now)
{
    return wrappedVfs->xCurrentTimeInt64(wrappedVfs, now);
}

int shimSetSystemCall(sqlite3_vfs*, const char* name, sqlite3_syscall_ptr call)
{
    return wrappedVfs->xSetSystemCall(wrappedVfs, name, call);
}

sqlite3_syscall_ptr shimGetSystemCall(sqlite3_vfs*, const char* name)
{
    return wrappedVfs->xGetSystemCall(wrappedVfs, name);
}

const char* shimNextSystemCall(sqlite3_vfs*, const char* name)
{
    return wrappedVfs->xNextSystemCall(wrappedVfs, name);
}

bool installShim()
{
    // The built-in VFSes are registered during initialization, so the lookup has to follow it.
    if (sqlite3_initialize() != SQLITE_OK)
        return false;
    sqlite3_vfs* unix = sqlite3_vfs_find("unix");
    // Version 3 of the VFS interface (system calls) is what the wrapped one offers on Linux.
    if (!unix || unix->iVersion < 3)
        return false;
    wrappedVfs = unix;
    shimVfs.iVersion = 3;
    // SQLite allocates this many bytes per file, which must hold the header and the wrapped file
    // behind it.
    shimVfs.szOsFile = kRealFileOffset + unix->szOsFile;
    shimVfs.mxPathname = unix->mxPathname;
    shimVfs.zName = "overlay";
    shimVfs.xOpen = shimOpen;
    shimVfs.xDelete = shimDelete;
    shimVfs.xAccess = shimAccess;
    shimVfs.xFullPathname = shimFullPathname;
    shimVfs.xDlOpen = shimDlOpen;
    shimVfs.xDlError = shimDlError;
    shimVfs.xDlSym = shimDlSym;
    shimVfs.xDlClose = shimDlClose;
    shimVfs.xRandomness = shimRandomness;
    shimVfs.xSleep = shimSleep;
    shimVfs.xCurrentTime = shimCurrentTime;
    shimVfs.xGetLastError = shimGetLastError;
    shimVfs.xCurrentTimeInt64 = shimCurrentTimeInt64;
    shimVfs.xSetSystemCall = shimSetSystemCall;
    shimVfs.xGetSystemCall = shimGetSystemCall;
    shimVfs.xNextSystemCall = shimNextSystemCall;
    // The 1 makes it the default. Connections opened earlier, or opened with another VFS by name,
    // do not pass through it.
    return sqlite3_vfs_register(&shimVfs, 1) == SQLITE_OK;
}

// The overlay's state for a base of `size` bytes; a last block the base holds only in part is
// copied into the overlay file at once, so every block read from the base is whole.
bool prepareOverlay(Overlay& overlay, sqlite3_int64 size)
{
    // Extends the empty file with holes, which take no data and read as zeros.
    if (::ftruncate(overlay.overlayFd, off_t(size)) != 0)
        return false;
    // Rounds up: a base of 1300 bytes has 3 blocks. The tail then starts at 1024, its 276 bytes
    // are copied and block 2 is marked written. An empty base has no blocks and returns early.
    overlay.baseBlocks = (size + kBlock - 1) / kBlock;
    overlay.written.assign(size_t(overlay.baseBlocks), false);
    if (size % kBlock == 0)
        return true;
    const sqlite3_int64 tail = (size / kBlock) * kBlock;
    char bytes[kBlock];
    sqlite3_int64 got = 0;
    if (!readFully(overlay.baseFd, bytes, size - tail, tail, &got) || got != size - tail
        || !writeFully(overlay.overlayFd, bytes, got, tail))
        return false;
    overlay.markWritten(size / kBlock, size / kBlock);
    return true;
}

} // namespace
} // namespace orv::sqlite::overlayvfs

namespace orv::sqlite {

bool OverlayVfs::install()
{
    // A function-local static runs the installation once even with several threads calling; a
    // failure is remembered too and not retried.
    static const bool installed = overlayvfs::installShim();
    return installed;
}

bool OverlayVfs::createOverlay(const QString& overlayPath, const QString& basePath)
{
    if (!install())
        return false;
    auto overlay = std::make_shared<overlayvfs::Overlay>();
    // O_NOFOLLOW refuses a symbolic link as the last part of the base's path.
    overlay->baseFd = ::open(QFile::encodeName(basePath).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    struct stat base {};
    if (overlay->baseFd < 0 || ::fstat(overlay->baseFd, &base) != 0 || !S_ISREG(base.st_mode))
        return false;
    const QByteArray path = QFile::encodeName(overlayPath);
    // O_EXCL fails on an existing file, so the unlink below can only concern a file made here.
    overlay->overlayFd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (overlay->overlayFd < 0)
        return false;
    struct stat created {};
    if (::fstat(overlay->overlayFd, &created) != 0 || !overlayvfs::prepareOverlay(*overlay, base.st_size)) {
        ::unlink(path.constData());
        return false;
    }
    overlay->device = created.st_dev;
    overlay->inode = created.st_ino;
    // Registered last, when map and identity are complete, because any connection may find it from
    // here on.
    overlayvfs::registry().add(std::move(overlay));
    return true;
}

void OverlayVfs::removeOverlay(const QString& path)
{
    struct stat info {};
    // The identity comes from the file, so this must be called while the file is still at its
    // path. If it was deleted first, nothing is found and the entry stays until a later add drops
    // it.
    if (::stat(QFile::encodeName(path).constData(), &info) == 0)
        overlayvfs::registry().remove(info.st_dev, info.st_ino);
}

bool OverlayVfs::isOverlay(const QString& path)
{
    return overlayvfs::overlayAtPath(QFile::encodeName(path).constData()) != nullptr;
}

} // namespace orv::sqlite
