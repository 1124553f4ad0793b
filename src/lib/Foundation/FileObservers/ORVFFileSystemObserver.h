#pragma once
// Watches one file and reports on a dispatch queue whether it changed, was deleted, moved or
// became inaccessible. A file replaced as a whole at the same path (an atomic save) counts as
// changed, and watching goes on with the new file.
//
// Events: 1 observation started (once per start), 2 changed or replaced, 3 deleted or moved to
// the trash, 4 moved (with the new URL when it can be found), 5 access revoked. After 3, 4 or 5
// the observer has stopped; it can be started again. Once the observer is released nothing
// more is reported; after `stopObserving` a report already on its way may still arrive.

#include "Foundation/ORVFoundationExport.h"
#include "platform/DispatchQueue.h"

#include <QUrl>

#include <functional>
#include <memory>

class ORV_FOUNDATION_TESTS_EXPORT ORVFFileSystemObserver {
public:
    using EventHandler = std::function<void(long event, const QUrl& movedTo)>;

    // Kernel-style event bits, as `eventForVNodeFlag` reads them.
    static constexpr unsigned long VNodeDelete = 0x1;
    static constexpr unsigned long VNodeWrite = 0x2;
    static constexpr unsigned long VNodeExtend = 0x4;
    static constexpr unsigned long VNodeAttrib = 0x8;
    static constexpr unsigned long VNodeLink = 0x10;
    static constexpr unsigned long VNodeRename = 0x20;
    static constexpr unsigned long VNodeRevoke = 0x40;

    // The event for a set of bits: delete wins over rename, rename over revoke, revoke over
    // the change bits; 0 for none of them.
    static long eventForVNodeFlag(unsigned long flags);

    // A null queue means the global queue.
    ORVFFileSystemObserver(const QUrl& url, const orv::DispatchQueue& queue, EventHandler handler);
    ~ORVFFileSystemObserver();
    ORVFFileSystemObserver(const ORVFFileSystemObserver&) = delete;
    ORVFFileSystemObserver& operator=(const ORVFFileSystemObserver&) = delete;

    const QUrl& url() const;
    bool isObserving() const;

    // False when already observing or when the file cannot be opened.
    bool startObserving();
    // Adopts an open descriptor of the file (closed when observing ends); false for a negative one.
    bool startObservingFileDescriptor(int descriptor, unsigned long events);
    void stopObserving();

    // What the observer shares with its running watch (which lives on the watching thread).
    struct State;

private:
    std::shared_ptr<State> m_state;
};
