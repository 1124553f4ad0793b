#pragma once
// Attachment thumbnails of register rows. A row asks for its transaction's file at a size: a
// thumbnail made earlier in this run is answered at once; otherwise it is made off the main thread
// (through the Qt host's thumbnail cache unless a test sets another maker) and the callback runs
// on the main thread once it is there, so that scrolling never waits on decoding a picture. One
// file and size is made once however many rows ask meanwhile; each asker is called once, with
// the latest callback it gave. Main thread only (the maker runs on a worker thread).

#include <QImage>
#include <QSize>
#include <QUrl>

#include <functional>
#include <optional>

namespace ORVLineItemTableThumbnails {
using Maker = std::function<QImage(const QUrl& file, QSize size)>;
using Ready = std::function<void(const QImage& thumbnail)>;

// The thumbnail when it has been made (null when none could be); otherwise none, and `ready` is
// called once it has. `asker` keys the callback (a row object asking again replaces its own).
std::optional<QImage> thumbnailForFile(const QUrl& file, QSize size, const void* asker, Ready ready);
// The maker every later request uses; none restores the host's cache. Forgets made thumbnails.
void setMaker(Maker maker);
// How many thumbnails are being made now (tests wait for none).
int pendingCount();
} // namespace ORVLineItemTableThumbnails
