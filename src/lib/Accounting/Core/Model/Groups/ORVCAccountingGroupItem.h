#pragma once
// One member reference of a group: the member's grouping id and type. A group stores its items as
// one keyed archive of "ORVCAccountingGroupItem" records ("itemID", "itemType").

#include "Accounting/Core/Model/Groups/ORVCAccountingGroupable.h"
#include "Accounting/ORVAccountingExport.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QList>

struct ORV_ACCOUNTING_TESTS_EXPORT ORVCAccountingGroupItem {
    QString itemID;
    QString itemType;

    static ORVCAccountingGroupItem groupItemWithID(const QString& itemID, const QString& itemType) { return {itemID, itemType}; }
    bool isGroupType() const { return itemType == ORVCAccountingGroupGroupingType; }
    bool operator==(const ORVCAccountingGroupItem&) const = default;

    // The keyed archive of a list of items, and back (an empty list for no data).
    static QByteArray archivedItems(const QList<ORVCAccountingGroupItem>& items, orv::Error* error = nullptr);
    [[nodiscard]] static std::optional<QList<ORVCAccountingGroupItem>> itemsFromArchive(const QByteArray& data,
                                                                                        orv::Error* error = nullptr);
};
