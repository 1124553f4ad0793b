#pragma once
// The open lock: a small file inside a document package that names the program's process which
// has the document open (host, process id, the process's start, user), so that a second copy of
// the program, under any home folder, learns of it before it opens the document for writing.
//
// The lock is taken atomically: its text is written whole into a file of this process's own and
// hard-linked to the lock's name, which fails when a lock is there. A lock whose process is gone
// (the machine restarted, the process ended, or its id now belongs to a process started later) is
// taken over; a lock of another host cannot be checked and counts as held. The lock file is never
// carried by a copy of the package (the data store leaves it out) and is removed at close.
#include "platform/Error.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

struct ORVDocumentLockOwner {
    QString host;
    qint64 processID = 0;
    // The boot's id and the process's start in clock ticks after boot ("<boot id>/<ticks>"): a
    // process id says nothing once the process ended and the id was given again.
    QString processStart;
    QString user;

    // This process as a lock names it.
    static ORVDocumentLockOwner currentProcess();
    // The lock file's text (a JSON object) and back; nothing when the text is no such object.
    QByteArray toText() const;
    static std::optional<ORVDocumentLockOwner> fromText(const QByteArray& text);
    // The start of a process of this machine as `processStart` spells it; empty when it is gone.
    static QString startOfProcess(qint64 processID);

    bool isThisProcess() const;
    // Still running: on this host the process with that id exists and started at that time; a
    // lock of another host counts as alive (it cannot be checked from here).
    bool isAlive() const;

    bool operator==(const ORVDocumentLockOwner& other) const = default;
};

class ORVDocumentPackageLock {
public:
    enum class Outcome {
        Taken, // this process holds the lock (also when it held it already)
        HeldElsewhere, // another running process holds it
        NotTaken, // the package takes no file (read-only place): nothing was written
    };

    // The lock file of the package.
    static QString lockPath(const QUrl& packageURL);
    // Takes the lock for this process; `holder` names the other process when it is held.
    static Outcome take(const QUrl& packageURL, ORVDocumentLockOwner* holder = nullptr);
    // The running process other than this one that holds the package's lock, if any.
    static std::optional<ORVDocumentLockOwner> otherHolder(const QUrl& packageURL);
    // Removes the lock when it names this process (another's is left alone).
    static void release(const QUrl& packageURL);

    // The error an open gets when another copy of the program has the document open, and the
    // holder it names (nothing for any other error).
    static orv::Error heldElsewhereError(const QUrl& packageURL, const ORVDocumentLockOwner& holder);
    static std::optional<ORVDocumentLockOwner> holderOfError(const orv::Error& error);
};
