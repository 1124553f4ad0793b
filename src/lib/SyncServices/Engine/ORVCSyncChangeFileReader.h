#pragma once
// Reads the pull's change files ahead of the engine on a thread of its own: each file's entries
// are parsed and their records deciphered and read into entities, so that the engine thread
// applies and commits one file while the next ones are read. At most `filesAhead` files wait
// read at any time, which bounds the memory the reading holds.
//
// The reader only reads: it never touches the state, the model or the files (the engine removes
// a file once it is applied). Files come out in the order given. A record is deciphered here only
// once the engine has handed over its unlocked cipher (`setCipher`); before that, and for the
// entries the engine never deciphers (deletions, entities deleted locally), the entry comes out
// as it was read and the engine does what it always did. Outcomes are the same as reading on the
// engine thread: an entry's deciphering error and a file's read error come out with the file.

#include "SyncServices/ORVSyncServicesExport.h"
#include "SyncServices/Records/ORVCSyncEntity.h"
#include "SyncServices/Service/ORVCSyncServiceEntity.h"

#include "platform/Error.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

class ORVCSyncCipher;

class ORV_SYNC_SERVICES_TESTS_EXPORT ORVCSyncChangeFileReader {
public:
    struct Entry {
        ORVCSyncServiceEntityRef entry;
        // Whether the record was deciphered and read here; if so `entity` (and `record`, the
        // deciphered record) or `decodeError` hold the outcome.
        bool decoded = false;
        ORVCSyncEntityRef entity;
        QByteArray record;
        orv::Error decodeError;
    };
    struct File {
        QString path;
        // False with `readError` when the file could not be read or parsed (no entries then).
        bool read = false;
        orv::Error readError;
        QList<Entry> entries;
    };

    // Starts reading `paths` in order, deciphering with `cipher` when one is given. Entries of
    // `skipped` (ids by entity type) are not deciphered: the engine passes them over.
    ORVCSyncChangeFileReader(QStringList paths, QHash<QString, QSet<QString>> skipped, const ORVCSyncCipher* cipher,
                             qsizetype filesAhead = 2);
    // Stops the thread at its next entry and waits for it.
    ~ORVCSyncChangeFileReader();
    ORVCSyncChangeFileReader(const ORVCSyncChangeFileReader&) = delete;
    ORVCSyncChangeFileReader& operator=(const ORVCSyncChangeFileReader&) = delete;

    // The next file, waiting for it when it is still being read; nothing after the last.
    std::optional<File> next();
    // Records read from now on are deciphered with `cipher` (unlocked; it must outlive the reader).
    void setCipher(const ORVCSyncCipher* cipher);
    // Hands what the engine is done with (a file taken, a batch applied) to the thread, which
    // frees it between its reads: freeing the entities of a batch is the engine's time otherwise.
    template <typename Value>
    void release(Value&& value)
    {
        releaseHeld(std::make_shared<std::decay_t<Value>>(std::forward<Value>(value)));
    }
    // Waits until the thread has nothing to do (no room for a file, or every file read, and
    // nothing to free), and answers the number of files read and not taken yet (for tests).
    qsizetype filesWaitingOnceIdle();

    // Deciphers a record with the cipher and reads its entity: the engine's reading of a record.
    // A record that does not decipher or read is an error of NSXMLParserErrorDomain.
    static ORVCSyncEntityRef decodeRecord(const ORVCSyncCipher& cipher, const QByteArray& data, orv::Error* error, QByteArray* record);

private:
    void releaseHeld(std::shared_ptr<void> held);
    void run();
    File readFile(const QString& path);

    const QStringList m_paths;
    const QHash<QString, QSet<QString>> m_skipped;
    const qsizetype m_filesAhead;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<File> m_ready;
    std::vector<std::shared_ptr<void>> m_released;
    qsizetype m_handedOut = 0;
    qsizetype m_queued = 0;
    bool m_idle = false;
    const ORVCSyncCipher* m_cipher = nullptr;
    bool m_stopping = false;
    std::thread m_thread;
};
