#pragma once
// What a group's page shows, read from the model: the group's name and one row per arranged member
// (hidden accounts left out; a member without a name is "Unknown item"), each with its 24-point
// icon; the account values as text; and the item a row opens. Everything here runs on the queue of
// the context it is given.
#include "SourceList/Presenters/ORVGroupViewRepresentedObject.h"

#include "SourceList/Public/ORVDisplayableItem.h"

#include "platform/Decimal.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingPrimaryAccount;
namespace orv {
class Operation;
}

namespace ORVDocumentGroupPageRows {

inline constexpr qint64 IconKind = 24;
inline const QString UnknownItemName = QStringLiteral("Unknown item");

struct Group {
    bool found = false;
    QString name;
    QList<ORVGroupViewRepresentedObjectRef> rows;
};

// The group of the id with its rows. A rebuilt account row keeps the value of the row in `current`
// that stands for the same account, so the shown value stays until it is computed again. The rows
// of sub-groups take their icons from the item type `groupItemType` (the page's own).
Group readGroup(ORVCAccountingContext& context, const QString& groupID, const QString& groupItemType,
                const QList<ORVGroupViewRepresentedObjectRef>& current);

// The account's balance after its last line item, plus the value of its holdings at the end of
// today for an account that holds securities; zero for an account without line items.
orv::Decimal valueOfPrimaryAccount(const std::shared_ptr<ORVCAccountingPrimaryAccount>& account, ORVCAccountingContext& context);
// That value in the account's currency format; none when the row is no account or it is gone.
std::optional<QString> valueTextOfRow(const ORVGroupViewRepresentedObject& row, ORVCAccountingContext& context);

// The item the row's member opens (a sub-group: an item of `groupItemType`); a null item when the
// member is gone or is of no kind that has a page.
ORVDisplayableItem displayableItemForRow(const ORVGroupViewRepresentedObject& row, const QString& groupItemType,
                                         ORVCAccountingContext& context);

// ---- What the page's controller asks (each on the context's queue; nothing without a context) ----

// The group as readGroup has it.
Group readGroupInContext(const std::shared_ptr<ORVCAccountingContext>& context, const QString& groupID, const QString& groupItemType,
                         const QList<ORVGroupViewRepresentedObjectRef>& current);
// The values of the account rows among `rows`, for the calculation queue: each value text goes to
// `shown` on the main thread as soon as it is computed; cancelling stops after the row at hand.
std::shared_ptr<orv::Operation>
makeValueCalculation(const QList<ORVGroupViewRepresentedObjectRef>& rows,
                     std::function<void(const ORVGroupViewRepresentedObjectRef& row, const QString& text)> shown);
// The item the row opens, as displayableItemForRow has it.
ORVDisplayableItem displayableItemForRowInContext(const std::shared_ptr<ORVCAccountingContext>& context,
                                                  const ORVGroupViewRepresentedObjectRef& row, const QString& groupItemType);

} // namespace ORVDocumentGroupPageRows
