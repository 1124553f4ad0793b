/*
 * Reads a list of sync change files on a background thread, in list order, and decodes the records
 * the engine is likely to need before it asks for them. The thread keeps up to a set number of
 * files queued, and next() takes them from the front, blocking until one is ready. One mutex
 * guards the queue, counters, cipher pointer and flags, and one condition variable signals every
 * change to them. Objects given to releaseHeld() are dropped on the same thread.
 */
#include "SyncServices/Engine/ORVCSyncChangeFileReader.h"

#include "Foundation/XML/ORVFXMLParser.h"
#include "SyncServices/Service/ORVCSyncCipher.h"
#include "SyncServices/Service/ORVCSyncServiceSession.h"

#include <QUrl>

#include <algorithm>

namespace {

orv::Error readerUnreadableRecordError(const QString& reason)
{
    return orv::Error::make(NSXMLParserErrorDomain, 86, reason);
}

} // namespace

// A filesAhead below 1 becomes 1, since with no room in the queue the thread would never read and
// next() would wait forever.
ORVCSyncChangeFileReader::ORVCSyncChangeFileReader(QStringList paths, QHash<QString, QSet<QString>> skipped, const ORVCSyncCipher* cipher,
                                                   qsizetype filesAhead)
    : m_paths(std::move(paths)), m_skipped(std::move(skipped)), m_filesAhead(std::max<qsizetype>(filesAhead, 1)), m_cipher(cipher)
{
    // Started in the body, once the members that run() uses are initialised.
    m_thread = std::thread([this] { run(); });
}

ORVCSyncChangeFileReader::~ORVCSyncChangeFileReader()
{
    {
        // Set under the mutex so that the thread cannot miss it between testing its wait condition
        // and going to sleep.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

std::optional<ORVCSyncChangeFileReader::File> ORVCSyncChangeFileReader::next()
{
    std::unique_lock lock(m_mutex);
    // Counts files handed out, not queued, so an empty queue with files still to come waits
    // instead of ending the sequence.
    if (m_handedOut >= m_paths.size())
        return std::nullopt;
    m_changed.wait(lock, [this] { return !m_ready.empty(); });
    File file = std::move(m_ready.front());
    m_ready.pop_front();
    ++m_handedOut;
    // A reader waiting for room goes on reading now: it is no longer idle.
    if (m_queued < m_paths.size())
        m_idle = false;
    lock.unlock();
    m_changed.notify_all();
    return file;
}

// Affects only entries not yet reached, even within a file being read. The pointer is not owned
// and is used after the lock is dropped, so a replaced cipher must outlive any decode in progress.
void ORVCSyncChangeFileReader::setCipher(const ORVCSyncCipher* cipher)
{
    std::lock_guard lock(m_mutex);
    m_cipher = cipher;
}

qsizetype ORVCSyncChangeFileReader::filesWaitingOnceIdle()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_idle; });
    return qsizetype(m_ready.size());
}

void ORVCSyncChangeFileReader::releaseHeld(std::shared_ptr<void> held)
{
    {
        std::lock_guard lock(m_mutex);
        m_released.push_back(std::move(held));
        // Cleared here, not when the thread wakes, so that filesWaitingOnceIdle() cannot return on
        // a stale flag.
        m_idle = false;
    }
    m_changed.notify_all();
}

void ORVCSyncChangeFileReader::run()
{
    qsizetype nextPath = 0;
    // Call with the mutex held. With five files and m_filesAhead 2, it turns false after two reads
    // and true again once next() takes one.
    const auto canRead = [this, &nextPath] { return nextPath < m_paths.size() && qsizetype(m_ready.size()) < m_filesAhead; };
    for (;;) {
        std::vector<std::shared_ptr<void>> released;
        {
            std::unique_lock lock(m_mutex);
            m_idle = !canRead() && m_released.empty();
            if (m_idle)
                m_changed.notify_all();
            m_changed.wait(lock, [&] { return m_stopping || canRead() || !m_released.empty(); });
            m_idle = false;
            if (m_stopping)
                return;
            released.swap(m_released);
        }
        if (!released.empty())
            continue; // freed here, off the engine's thread
        // Reads without the lock, so next() can hand out queued files meanwhile.
        File file = readFile(m_paths.at(nextPath++));
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                return;
            m_ready.push_back(std::move(file));
            ++m_queued;
        }
        m_changed.notify_all();
    }
}

ORVCSyncChangeFileReader::File ORVCSyncChangeFileReader::readFile(const QString& path)
{
    File file;
    file.path = path;
    file.read = ORVCSyncServiceSession::enumerateEntitiesAtURL(
        QUrl::fromLocalFile(path), nullptr, &file.readError, [this, &file](const ORVCSyncServiceEntityRef& entry, bool& stop) {
            const ORVCSyncCipher* cipher = nullptr;
            {
                std::lock_guard lock(m_mutex);
                if (m_stopping) {
                    stop = true;
                    return;
                }
                cipher = m_cipher;
            }
            Entry item;
            item.entry = entry;
            const qint64 change = entry->currentState();
            const bool changed = change == ORVCSyncServiceEntityStateAdded || change == ORVCSyncServiceEntityStateModified;
            const auto skipped = m_skipped.constFind(entry->entityType());
            const bool passedOver = skipped != m_skipped.cend() && skipped->contains(entry->entityID());
            // Other entries go out with decoded false, which differs from a failed decode: there
            // decoded is true, entity is null and decodeError is set.
            if (cipher && changed && !passedOver && entry->entityData()) {
                item.decoded = true;
                item.entity = decodeRecord(*cipher, *entry->entityData(), &item.decodeError, &item.record);
            }
            file.entries.append(std::move(item));
        });
    return file;
}

ORVCSyncEntityRef ORVCSyncChangeFileReader::decodeRecord(const ORVCSyncCipher& cipher, const QByteArray& data, orv::Error* error,
                                                         QByteArray* record)
{
    const std::optional<QByteArray> plain = cipher.decrypt(data);
    if (!plain) {
        orv::setError(error, readerUnreadableRecordError(QStringLiteral("The record does not decipher with the document's key.")));
        return nullptr;
    }
    orv::Error readError;
    ORVCSyncEntityRef entity = ORVCSyncEntity::syncEntityFromData(*plain, &readError);
    if (!entity) {
        orv::setError(error, readError ? readError : readerUnreadableRecordError(QStringLiteral("The record holds no entity.")));
        return nullptr;
    }
    // The deciphered bytes are handed over only on success.
    if (record)
        *record = *plain;
    return entity;
}
