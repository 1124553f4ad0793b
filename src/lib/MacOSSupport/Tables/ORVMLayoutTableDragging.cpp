/*
 * Packs the data of table rows into one QMimeData and unpacks it again. The private format holds
 * an item count, then for each item an entry count and its pairs of type and bytes; the same data
 * is also set type by type. Reading tries the private format first and otherwise builds a single
 * item from the remaining formats. Writer and reader must keep the same stream version and field
 * order.
 */
#include "MacOSSupport/Tables/ORVMLayoutTableDragging.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

ORVMLayoutTablePrimitiveDragging::~ORVMLayoutTablePrimitiveDragging() = default;

namespace {
// Counts come from outside (the clipboard, other applications): each is checked against the bytes
// left before anything is made for it, so a damaged count cannot ask for a huge allocation.
std::optional<QList<ORVMPasteboardItem>> ORVMLayoutTableDraggingReadItems(const QByteArray& packed)
{
    QDataStream stream(packed);
    stream.setVersion(QDataStream::Qt_6_0);
    const auto left = [&] { return packed.size() - stream.device()->pos(); };
    quint32 itemCount = 0;
    stream >> itemCount;
    // An item needs at least the 4 bytes of its entry count: with 12 bytes left, 3 items pass and
    // 4 are refused.
    if (stream.status() != QDataStream::Ok || itemCount > quint64(left()) / 4)
        return std::nullopt;
    QList<ORVMPasteboardItem> items;
    for (quint32 index = 0; index < itemCount; ++index) {
        quint32 entryCount = 0;
        stream >> entryCount;
        // An entry needs at least two 4-byte lengths, one for the type and one for the bytes: 20
        // bytes left allow 2 entries, not 3.
        if (stream.status() != QDataStream::Ok || entryCount > quint64(left()) / 8)
            return std::nullopt;
        ORVMPasteboardItem item;
        for (quint32 entry = 0; entry < entryCount; ++entry) {
            QString type;
            QByteArray bytes;
            stream >> type >> bytes;
            // One failed read drops the whole list, so a caller never gets the first few items of
            // a truncated pack.
            if (stream.status() != QDataStream::Ok)
                return std::nullopt;
            item.insert(type, bytes);
        }
        items.append(item);
    }
    return items;
}
} // namespace

QString ORVMLayoutTablePasteboard::itemsMimeType()
{
    return QStringLiteral("application/x-orvm-layout-table-items");
}

QMimeData* ORVMLayoutTablePasteboard::mimeDataForItems(const QList<ORVMPasteboardItem>& items)
{
    auto* data = new QMimeData;
    QByteArray packed;
    {
        QDataStream stream(&packed, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_6_0);
        stream << quint32(items.size());
        for (const ORVMPasteboardItem& item : items) {
            stream << quint32(item.size());
            for (auto entry = item.cbegin(); entry != item.cend(); ++entry)
                stream << entry.key() << entry.value();
        }
    }
    data->setData(itemsMimeType(), packed);
    QStringList types;
    for (const ORVMPasteboardItem& item : items) {
        for (auto entry = item.cbegin(); entry != item.cend(); ++entry) {
            if (!types.contains(entry.key()))
                types.append(entry.key());
        }
    }
    for (const QString& type : types) {
        const bool text = type.startsWith(QLatin1String("text/"));
        QByteArray joined;
        for (const ORVMPasteboardItem& item : items) {
            if (!item.contains(type))
                continue;
            if (!text) {
                // Bytes of other types cannot be strung together and stay readable, so the first
                // item that has the type wins.
                joined = item.value(type);
                break;
            }
            // The line break depends on text already joined: "a" and "b" give "a\nb", while an
            // empty first text followed by "a" gives just "a".
            if (!joined.isEmpty())
                joined += '\n';
            joined += item.value(type);
        }
        data->setData(type, joined);
    }
    return data;
}

QList<ORVMPasteboardItem> ORVMLayoutTablePasteboard::itemsFromMimeData(const QMimeData* data)
{
    QList<ORVMPasteboardItem> items;
    if (!data)
        return items;
    if (data->hasFormat(itemsMimeType())) {
        // A well-formed pack of zero items also returns here, as an empty list, without trying the
        // other formats.
        if (std::optional<QList<ORVMPasteboardItem>> packed = ORVMLayoutTableDraggingReadItems(data->data(itemsMimeType())))
            return *packed;
        // damaged: read what the data offers instead
    }
    ORVMPasteboardItem item;
    for (const QString& type : data->formats()) {
        if (type != itemsMimeType())
            item.insert(type, data->data(type));
    }
    if (!item.isEmpty())
        items.append(item);
    return items;
}

bool ORVMLayoutTablePasteboard::offersType(const QMimeData* data, const QStringList& types)
{
    if (!data)
        return false;
    for (const QString& type : types) {
        if (data->hasFormat(type))
            return true;
    }
    return false;
}
