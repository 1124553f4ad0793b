#pragma once
// What a layout table carries in drags, drops and the clipboard. A row is written as a pasteboard
// item (data by MIME type); several rows travel as one QMimeData that keeps every item apart (a
// private type) and also offers each type once, so other applications read it too. A table's data
// source (or, failing that, its delegate) derives from ORVMLayoutTablePrimitiveDragging to take
// part: it names the types it accepts, writes rows, and validates and performs drops, which are
// also how pasted items arrive.

#include "Layout/Tables/ORVCLayoutRowIndexPath.h"
#include "MacOSSupport/ORVMacOSSupportExport.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

class ORVCLayoutTablePrimitive;
class QMimeData;
class QObject;

// One row's data: MIME type -> bytes.
using ORVMPasteboardItem = QMap<QString, QByteArray>;

namespace ORVMLayoutTablePasteboard {
// The private type that keeps several items apart.
ORV_MACOS_SUPPORT_TESTS_EXPORT QString itemsMimeType();
// A new QMimeData (the caller owns it) holding the items: each one apart under the private type;
// each type once, text types joined line by line, other types from the first item that has them.
ORV_MACOS_SUPPORT_EXPORT QMimeData* mimeDataForItems(const QList<ORVMPasteboardItem>& items);
// The items written by mimeDataForItems, or one item of every type the data offers.
ORV_MACOS_SUPPORT_EXPORT QList<ORVMPasteboardItem> itemsFromMimeData(const QMimeData* data);
// Whether the data offers one of the types (an empty list accepts nothing).
bool offersType(const QMimeData* data, const QStringList& types);
} // namespace ORVMLayoutTablePasteboard

// A drag over the table, or a paste into it.
struct ORVMLayoutTableDraggingInfo {
    const QMimeData* mimeData = nullptr;
    QList<ORVMPasteboardItem> items; // read from the data once
    QPointF location; // in the table's widget
    Qt::DropActions sourceActions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QPointer<QObject> source; // the table widget the rows come from; null for drags from elsewhere
    bool fromPasteboard = false; // a paste rather than a drop
};

// Drop locations: on the row (with no row, the whole table), or above it (row = the number of rows
// means after the last row).
inline constexpr quint64 ORVMLayoutTableDropOn = 0;
inline constexpr quint64 ORVMLayoutTableDropAbove = 1;

class ORV_MACOS_SUPPORT_EXPORT ORVMLayoutTablePrimitiveDragging {
public:
    virtual ~ORVMLayoutTablePrimitiveDragging();
    // The MIME types drops may carry to this table; none refuses every drop and paste.
    virtual QStringList draggedTypesForTablePrimitive(ORVCLayoutTablePrimitive*) { return {}; }
    // The data of a row for dragging and copying; nothing leaves the row out.
    virtual std::optional<ORVMPasteboardItem> tablePrimitivePasteboardItemForRowAtIndexPath(ORVCLayoutTablePrimitive*,
                                                                                            const ORVCLayoutRowIndexPath&)
    {
        return std::nullopt;
    }
    // The action a drop at (path, location) would take; IgnoreAction refuses it.
    virtual Qt::DropAction tablePrimitiveValidateDrop(ORVCLayoutTablePrimitive*, const ORVMLayoutTableDraggingInfo&,
                                                      const ORVCLayoutRowIndexPath&, quint64 /*location*/)
    {
        return Qt::IgnoreAction;
    }
    // Takes the drop; false when nothing was taken.
    virtual bool tablePrimitivePerformDragOperation(ORVCLayoutTablePrimitive*, const ORVMLayoutTableDraggingInfo&,
                                                    const ORVCLayoutRowIndexPath&, quint64 /*location*/)
    {
        return false;
    }
};
