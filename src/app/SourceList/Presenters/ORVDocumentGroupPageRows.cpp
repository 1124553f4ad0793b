/*
 * Turns a group of the accounting model into the rows of its page, and a row back into the item it
 * opens. A row stands for its member by grouping type and id, so values and items are found by
 * looking the object up again in the context given. Reading a group computes no values: a separate
 * calculation does that and posts each text to the main thread, while a reread copies the values
 * already shown into the new account rows. The functions ending in InContext only put the plain
 * ones on the context's queue and wait for them.
 */
#include "SourceList/Presenters/ORVDocumentGroupPageRows.h"

#include "SourceList/Presenters/ORVSourceListModelObjects.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroup.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupExtension.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupable.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Reports/Model/ORVCAccountingReport.h"
#include "platform/format/NumberFormatter.h"

#include <QCoreApplication>

namespace {

// An empty id is answered without asking the context, so null stands alike for no id, no group
// extension and no group of that id.
ORVCAccountingGroupRef groupPageRowsGroup(ORVCAccountingContext& context, const QString& groupID)
{
    const auto groups = groupID.isEmpty() ? nullptr : orvcGroupContextExtension(context);
    return groups ? groups->groupForID(groupID) : nullptr;
}

QString groupPageRowsMemberName(const orv::ManagedObjectRef& member)
{
    // Read by key because the members are of several classes and are handled here only as managed
    // objects. A missing value turns into an empty string and so gets the unknown name too.
    const QString name = member->valueForKey(QStringLiteral("name")).toString();
    return name.isEmpty() ? ORVDocumentGroupPageRows::UnknownItemName : name;
}

// The icon of the member's kind; a null icon for members of no known kind.
QIcon groupPageRowsIcon(const orv::ManagedObjectRef& member, const QString& groupItemType, ORVCAccountingContext& context)
{
    using ORVDocumentGroupPageRows::IconKind;
    if (const auto account = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(member))
        return ORVPrimaryAccountPresenterFactory::iconOfKindForAccountClass(IconKind, quint64(account->accountClass()));
    if (std::dynamic_pointer_cast<ORVCAccountingBudget>(member))
        return ORVBudgetPresenterFactory::iconOfKind(IconKind);
    if (const auto report = std::dynamic_pointer_cast<ORVCAccountingReport>(member))
        return ORVReportPresenterFactory::iconOfKindForReportDefinition(IconKind, report->copyReportDefinition());
    if (const auto group = std::dynamic_pointer_cast<ORVCAccountingGroup>(member)) {
        // A sub-group is drawn as an item of the page's own type. shared_from_this below needs a
        // context that is owned by a shared_ptr; a context living on the stack could not be passed
        // here.
        const ORVDisplayableItem item(groupItemType, group->uniqueID());
        return ORVDisplayableItemPresenterFactory::sharedFactory().iconOfKind(IconKind, item, context.shared_from_this());
    }
    return {};
}

} // namespace

namespace ORVDocumentGroupPageRows {

Group readGroup(ORVCAccountingContext& context, const QString& groupID, const QString& groupItemType,
                const QList<ORVGroupViewRepresentedObjectRef>& current)
{
    Group result;
    const auto group = groupPageRowsGroup(context, groupID);
    if (!group)
        return result;
    // Set before the members are read: a group without visible members comes back found with no
    // rows, while an unknown group comes back not found.
    result.found = true;
    result.name = group->name();
    for (const orv::ManagedObjectRef& member : group->arrangedGroupableObjects()) {
        if (!member)
            continue;
        const auto account = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(member);
        if (account && account->hidden())
            continue;
        const auto key = orvcGroupingKey(*member);
        // A member without a grouping key still gets a row, with empty type and id. Such a row
        // shows its name but opens nothing, as displayableItemForRow answers an empty id with a
        // null item.
        auto row = std::make_shared<ORVGroupViewRepresentedObject>(key ? key->groupingType : QString(), key ? key->groupingID : QString());
        row->setName(groupPageRowsMemberName(member));
        row->setImage(groupPageRowsIcon(member, groupItemType, context));
        if (account) {
            // Matched by the object represented and not by position, so the values follow their
            // accounts when the group has been rearranged. An account that had no row before keeps
            // what the new row starts with until the calculation delivers its text.
            for (const auto& shown : current) {
                if (shown && shown->representsGroupedObject(member.get())) {
                    row->setValue(shown->value());
                    break;
                }
            }
        }
        result.rows.append(row);
    }
    return result;
}

orv::Decimal valueOfPrimaryAccount(const std::shared_ptr<ORVCAccountingPrimaryAccount>& account, ORVCAccountingContext& context)
{
    // A null account and one without currency details both end in zero. A caller that must tell
    // "no value" from zero has to check first, as valueTextOfRow does through the formatter.
    const auto currency = account ? account->currency() : nullptr;
    const auto info = currency ? currency->currencyInfo() : nullptr;
    if (!info)
        return orv::Decimal();
    // In the account's own currency the sidebar's value is the balance plus the holdings.
    return ORVSourceListModelObjects::valueOfSourceListNodeInCurrency(account, *info, context).value_or(orv::Decimal());
}

std::optional<QString> valueTextOfRow(const ORVGroupViewRepresentedObject& row, ORVCAccountingContext& context)
{
    if (!row.representsKindOfGroupingType(ORVCAccountingPrimaryAccountGroupingType))
        return std::nullopt;
    // Looked up by id in the context given, which need not be the one the row was read from; an
    // account deleted in the meantime gives null here and ends in no text.
    const auto account = context.primaryAccountForId(row.groupedObjectID());
    const auto currency = account ? account->currency() : nullptr;
    const auto info = currency ? currency->currencyInfo() : nullptr;
    const auto formatter = info ? info->formatter() : nullptr;
    // Tested before the value is computed, since without a formatter the result could not be
    // shown. An account worth nothing still yields a text, the formatted zero.
    if (!formatter)
        return std::nullopt;
    return formatter->stringFromNumber(valueOfPrimaryAccount(account, context));
}

ORVDisplayableItem displayableItemForRow(const ORVGroupViewRepresentedObject& row, const QString& groupItemType,
                                         ORVCAccountingContext& context)
{
    const QString id = row.groupedObjectID();
    if (id.isEmpty())
        return {};
    // Only budgets and reports are fetched through the managed object context, so without one
    // these two give a null item, while accounts and groups can still be opened.
    const auto moc = context.managedObjectContext();
    if (row.representsKindOfGroupingType(ORVCAccountingPrimaryAccountGroupingType)) {
        const auto account = context.primaryAccountForId(id);
        return account ? ORVPrimaryAccountPresenterFactory::makeDisplayableItemForPrimaryAccount(account.get()) : ORVDisplayableItem();
    }
    if (row.representsKindOfGroupingType(ORVCAccountingBudgetGroupingType)) {
        const auto budget = moc ? ORVCAccountingBudget::budgetForId(id, *moc) : nullptr;
        return budget ? ORVBudgetPresenterFactory::makeDisplayableItemForBudget(budget.get()) : ORVDisplayableItem();
    }
    if (row.representsKindOfGroupingType(ORVCAccountingReportGroupingType)) {
        const auto report = moc ? ORVCAccountingReport::reportForID(id, *moc) : nullptr;
        const auto definition = report ? report->copyReportDefinition() : nullptr;
        return definition ? ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(definition) : ORVDisplayableItem();
    }
    // The group is looked up only to see that it still exists; the item itself needs no more than
    // the page's type and the id.
    if (row.representsKindOfGroupingType(ORVCAccountingGroupGroupingType))
        return groupPageRowsGroup(context, id) ? ORVDisplayableItem(groupItemType, id) : ORVDisplayableItem();
    return {};
}

// ---- What the page's controller asks ----

Group readGroupInContext(const std::shared_ptr<ORVCAccountingContext>& context, const QString& groupID, const QString& groupItemType,
                         const QList<ORVGroupViewRepresentedObjectRef>& current)
{
    Group group;
    // The block may capture locals by reference because the call returns only after the block has
    // run. With an asynchronous call they would dangle.
    if (context)
        context->performBlockAndWait([&] { group = readGroup(*context, groupID, groupItemType, current); });
    return group;
}

std::shared_ptr<orv::Operation>
makeValueCalculation(const QList<ORVGroupViewRepresentedObjectRef>& rows,
                     std::function<void(const ORVGroupViewRepresentedObjectRef& row, const QString& text)> shown)
{
    // The account rows are picked at once, on the caller's thread, so later changes to the page's
    // list do not reach the running calculation. Only the list is copied, the row objects stay
    // shared, and no entry of `rows` may be null.
    QList<ORVGroupViewRepresentedObjectRef> accountRows;
    for (const auto& row : rows) {
        if (row->representsKindOfGroupingType(ORVCAccountingPrimaryAccountGroupingType))
            accountRows.append(row);
    }
    return ORVCAccountingOperation::accountingOperationWithBlock([accountRows, shown](ORVCAccountingOperation& operation,
                                                                                      const std::shared_ptr<ORVCAccountingContext>& context,
                                                                                      orv::Error*) -> QVariant {
        for (const auto& row : accountRows) {
            if (context) {
                // The queued call holds its own reference to the row and copies of the text and
                // the callback, so it can outlive the operation. A text queued just before a
                // cancel still reaches `shown`, possibly for a row the page has dropped by then.
                if (const auto text = valueTextOfRow(*row, *context))
                    QMetaObject::invokeMethod(
                        QCoreApplication::instance(), [shown, row, value = *text] { shown(row, value); }, Qt::QueuedConnection);
            }
            if (operation.isCancelled())
                break;
        }
        return operation.isCancelled();
    });
}

ORVDisplayableItem displayableItemForRowInContext(const std::shared_ptr<ORVCAccountingContext>& context,
                                                  const ORVGroupViewRepresentedObjectRef& row, const QString& groupItemType)
{
    ORVDisplayableItem item;
    if (context && row)
        context->performBlockAndWait([&] { item = displayableItemForRow(*row, groupItemType, *context); });
    return item;
}

} // namespace ORVDocumentGroupPageRows
