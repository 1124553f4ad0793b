/*
 * Finds rows in the sidebar's tree, decides what may be dropped where, and carries a drop out in
 * the tree and in the accounting document side by side. Rows are found by searching from the
 * roots, objects by their displayable item through the context. moveDisplayItems does not repeat
 * the checks for locked rows and for groups dropped into themselves, so canDropDisplayableItems
 * has to be asked before it. Items that may have no object yet go through
 * verifyExistenceOfDisplayableItems first, and the move then works on the list it returns.
 */
#include "SourceList/Presenters/ORVDocumentSourceListEditor.h"

#include "SourceList/Presenters/ORVSourceListModelObjects.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupExtension.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanExtension.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "Accounting/Reports/Model/ORVCAccountingReportExtension.h"
#include "Foundation/Diagnostics/ORVFLog.h"

#include <algorithm>

namespace {

// Searches depth first with `path` as the trail: a candidate is pushed before its children are
// tried and popped when they fail. On success the path runs from the root to the node, both
// included; on failure it is as it came in. Nodes are compared by address, so an equal node of
// another tree is not found.
bool sourceListEditorFindPath(const ORVDocumentSourceListNodes& level, const ORVDocumentSourceListNode* node,
                              ORVDocumentSourceListNodes& path)
{
    for (const auto& candidate : level) {
        path.push_back(candidate);
        if (candidate.get() == node || sourceListEditorFindPath(candidate->children(), node, path))
            return true;
        path.pop_back();
    }
    return false;
}

QString sourceListEditorAccountID(const orv::ManagedObjectRef& object)
{
    const auto account = std::dynamic_pointer_cast<ORVCAccountingAccountBase>(object);
    return account ? account->uniqueId() : QString();
}

} // namespace

ORVDocumentSourceListEditor::ORVDocumentSourceListEditor(ORVDocumentSourceListNodes roots, std::shared_ptr<ORVCAccountingContext> context,
                                                         quint64 style)
    : m_roots(std::move(roots)), m_context(std::move(context)), m_style(style)
{
}

ORVDocumentSourceListNodes ORVDocumentSourceListEditor::pathToNode(const ORVDocumentSourceListNode* node) const
{
    ORVDocumentSourceListNodes path;
    if (node)
        sourceListEditorFindPath(m_roots, node, path);
    return path;
}

std::optional<ORVDocumentSourceListEditor::Row> ORVDocumentSourceListEditor::rowForDisplayableItem(const ORVDisplayableItem& item) const
{
    const auto node = ORVDocumentSourceListNode::sourceListNodeForDisplayableItem(item, m_roots);
    if (!node)
        return std::nullopt;
    const ORVDocumentSourceListNodes path = pathToNode(node.get());
    if (path.empty())
        return std::nullopt;
    Row row;
    row.node = node;
    // The last entry of the path is the node itself, so the one before it is the parent: for
    // section, group, account (size 3) that is the group at index 1. A path of one entry is a
    // section, which has no parent and takes its position among the roots.
    if (path.size() > 1)
        row.parent = path[path.size() - 2];
    const ORVDocumentSourceListNodes siblings = row.parent ? row.parent->children() : m_roots;
    const auto found = std::find(siblings.begin(), siblings.end(), node);
    row.position = found == siblings.end() ? -1 : int(found - siblings.begin());
    return row;
}

bool ORVDocumentSourceListEditor::canInsertChild(const ORVDisplayableItem& item, const ORVDocumentSourceListNodeRef& target) const
{
    if (!target || !target->canInsertChild(item))
        return false;
    const auto row = rowForDisplayableItem(item);
    // An item without a row, such as a report not saved yet, has no lock and no place in the tree
    // that could speak against the drop, so the target's own answer stands.
    if (!row)
        return true;
    if (row->node->isLocked())
        return false;
    // A group dropped onto itself or into a group below it would become its own ancestor.
    if (orvDisplayableItemIsGroupType(item)) {
        // The target path holds the target and all its ancestors.
        for (const auto& ancestor : pathToNode(target.get()))
            if (ancestor == row->node)
                return false;
    }
    return true;
}

bool ORVDocumentSourceListEditor::canDropDisplayableItems(const QList<ORVDisplayableItem>& items,
                                                          const ORVDocumentSourceListNodeRef& target) const
{
    if (items.isEmpty() || !target)
        return false;
    // One refused item refuses the whole drop, so a mixed selection is not accepted in part.
    return std::all_of(items.begin(), items.end(), [&](const ORVDisplayableItem& item) { return canInsertChild(item, target); });
}

std::optional<QList<ORVDisplayableItem>>
ORVDocumentSourceListEditor::verifyExistenceOfDisplayableItems(const QList<ORVDisplayableItem>& items, bool create, orv::Error* error)
{
    // Items whose objects exist are kept in their order and the others are left out without an
    // error. No value comes back only when saving a report fails; an empty list means that no item
    // was left or that there is no context.
    QList<ORVDisplayableItem> result;
    if (!m_context)
        return result;
    for (const ORVDisplayableItem& item : items) {
        if (ORVSourceListModelObjects::objectForDisplayableItem(item, *m_context)) {
            result << item;
            continue;
        }
        if (!create || !item.conformsToType(ORVDisplayableItemReportType))
            continue;
        // A report shown from elsewhere and never saved: saving it gives the dropped item a home.
        const auto configuration = ORVReportPresenterFactory::reportConfigurationFromDisplayableItem(item);
        const auto reports = reportContextExtension(*m_context);
        if (!configuration || !reports)
            continue;
        // A definition without an id takes the item's identifier, so the report is saved under the
        // id the item already carries.
        if (configuration->reportUniqueID().isEmpty())
            configuration->setReportUniqueID(item.identifier());
        const auto report = reports->insertOrUpdateReportWithDefinition(configuration, true, error);
        if (!report)
            return std::nullopt;
        // The item is made anew from the saved report, so the result names what the document holds
        // now and not the item that was dropped.
        const ORVDisplayableItem saved = ORVSourceListModelObjects::makeNewDisplayableItem(report);
        if (!saved.isNull())
            result << saved;
    }
    return result;
}

bool ORVDocumentSourceListEditor::moveDisplayItems(const QList<ORVDisplayableItem>& items, const ORVDocumentSourceListNodeRef& parent,
                                                   int index)
{
    if (items.isEmpty() || !parent || !m_context)
        return false;
    // The new parent's children are changed in this copy and written back once, after the loop,
    // while a row that leaves another parent is taken from it at once. The answer is false only
    // without items, parent or context; items that are skipped do not change it.
    ORVDocumentSourceListNodes children = parent->children();
    const ORVDisplayableItem destinationItem = parent->displayableItem();
    // A drop onto the row itself (-1) starts at the first position. The running index is kept
    // non-negative throughout, also for items that have no row yet (a report saved by the drop),
    // whose document position would otherwise be taken from -1.
    qint64 running = std::max(index, 0);
    for (const ORVDisplayableItem& item : items) {
        const orv::ManagedObjectRef object = ORVSourceListModelObjects::objectForDisplayableItem(item, *m_context);
        ORVDisplayableItem sourceItem;
        qint64 insertion = std::clamp<qint64>(running, 0, qint64(children.size()));
        if (const auto row = rowForDisplayableItem(item); row && row->parent) {
            sourceItem = row->parent->displayableItem();
            if (row->parent == parent) {
                const auto found = std::find(children.begin(), children.end(), row->node);
                if (found != children.end()) {
                    const qint64 oldPosition = found - children.begin();
                    children.erase(found);
                    // Taking the row out moves everything behind it up by one. With children A, B,
                    // C, D and A dropped at index 3, the list becomes B, C, D and the insertion 2,
                    // which gives B, C, A, D; without the step A would land behind D.
                    if (oldPosition < insertion)
                        --insertion;
                }
            } else {
                // The old parent gives the row up here, so that it does not show under two parents
                // once the new list is set.
                ORVDocumentSourceListNodes others = row->parent->children();
                others.erase(std::remove(others.begin(), others.end(), row->node), others.end());
                row->parent->setChildren(others);
            }
            insertion = std::clamp<qint64>(insertion, 0, qint64(children.size()));
            children.insert(children.begin() + insertion, row->node);
        } else if (row) {
            // A top-level row (a section) never moves.
            continue;
        } else if (auto node = ORVSourceListModelObjects::makeNewSourceListNode(object, m_style, item, m_context)) {
            // An item without a row comes from outside the tree; it gets a node of its own, built
            // from its object.
            children.insert(children.begin() + insertion, std::move(node));
        } else {
            ORVFLog("Cannot construct source list node for object: %1",
                    object ? object->objectID().uriRepresentation().toString() : QString());
        }
        // Taken from the place really used, so a shift by a removed row carries over to the next
        // item. Two new items dropped at index 1 thus land at 1 and 2, in the order they were
        // given.
        running = insertion;
        // In the document the object follows the object of the row now before it, whatever members
        // without a row (hidden accounts) the group holds.
        const ORVDisplayableItem previousItem = insertion > 0 ? children[size_t(insertion - 1)]->displayableItem() : ORVDisplayableItem();
        if (object)
            moveObjectInDocument(object, sourceItem, destinationItem, previousItem);
        ++running;
    }
    parent->setChildren(children);
    return true;
}

quint64 ORVDocumentSourceListEditor::documentPositionAfter(const ORVCAccountingGroupRef& group, const orv::ManagedObjectRef& object,
                                                           const ORVDisplayableItem& previousItem) const
{
    // With no row before it the object goes first, ahead of hidden members too.
    if (!group || previousItem.isNull())
        return 0;
    const orv::ManagedObjectRef previous = ORVSourceListModelObjects::objectForDisplayableItem(previousItem, *m_context);
    const auto previousKey = previous ? orvcGroupingKey(*previous) : std::nullopt;
    const auto movedKey = orvcGroupingKey(*object);
    quint64 position = 0;
    // Counts the members up to and including the previous one and leaves out the moved object, so
    // the position fits the group without it. With members A, H (hidden), B, C and A moved behind
    // B, A is passed over, H makes 1 and B makes 2; index 2 in H, B, C lies right behind B.
    for (const orv::ManagedObjectRef& member : group->arrangedGroupableObjects()) {
        const auto key = orvcGroupingKey(*member);
        if (key == movedKey)
            continue;
        ++position;
        if (key == previousKey)
            return position;
    }
    // Reached when the previous object is not among the members: all the others have been counted,
    // so the object goes to the end.
    return position;
}

void ORVDocumentSourceListEditor::moveObjectInDocument(const orv::ManagedObjectRef& object, const ORVDisplayableItem& sourceItem,
                                                       const ORVDisplayableItem& destinationItem, const ORVDisplayableItem& previousItem)
{
    // What happens depends on what the row left and what it was dropped on. From a group, or from
    // nowhere for a new row, the object goes into the destination group or becomes a loan secured
    // by the destination asset. From under an asset, it goes to another asset, or its collateral
    // is deleted and it is filed into the group. Other combinations leave the document as it is.
    const auto groups = orvcGroupContextExtension(*m_context);
    if (!groups)
        return;
    const ORVCAccountingGroupRef sourceGroup = sourceItem.isNull() ? nullptr : groups->groupForID(sourceItem.identifier());
    const ORVCAccountingGroupRef destinationGroup = groups->groupForID(destinationItem.identifier());
    const bool ontoAsset = destinationItem.type() == ORVDisplayableItemRealEstateAccountType;
    const auto loans = loanContextExtension(*m_context);
    // The null item needs its own test: sourceGroup is null both for a new row and for a loan
    // shown under an asset, and only the loan is to reach the code below.
    if (sourceItem.isNull() || sourceGroup) {
        if (ontoAsset) {
            // The loan leaves its group and is shown under the asset that secures it.
            if (sourceGroup)
                sourceGroup->removeGroupableObject(object);
            orv::Error error;
            if (!loans
                || !loans->findOrInsertLoanCollateral(sourceListEditorAccountID(object), destinationItem.identifier(), false, &error))
                ORVFLog("The collateral of the loan could not be recorded: %1", error.localizedDescription());
        } else if (destinationGroup) {
            // Taken out first, so that the position counts the members it stays among.
            const quint64 position = documentPositionAfter(destinationGroup, object, previousItem);
            destinationGroup->removeGroupableObject(object);
            (void)groups->moveObject(object, sourceGroup, destinationGroup, position);
        }
        return;
    }
    if (sourceItem.type() != ORVDisplayableItemRealEstateAccountType)
        return;
    // The loan was shown under an asset: it moves to another asset or back into a group.
    const QString loanID = sourceListEditorAccountID(object);
    // From asset to asset only the collateral changes and no group is touched. The third argument
    // is true here, but false for a loan that comes from a group.
    if (ontoAsset) {
        if (!loans || !loans->findOrInsertLoanCollateral(loanID, destinationItem.identifier(), true))
            ORVFLog("The collateral of the loan could not be moved: %1", loanID);
        return;
    }
    // The collateral is looked up by the loan alone, so the asset it was shown under need not be
    // known.
    if (loans) {
        orv::Error error;
        if (!loans->deleteLoanCollateral(loans->findLoanCollateralForLiabilityAccountID(loanID), &error))
            ORVFLog("The collateral of the loan could not be ended: %1", error.localizedDescription());
    }
    // Inserted and not moved, since a loan shown under an asset has no source group to be taken
    // from.
    if (destinationGroup)
        (void)destinationGroup->insertGroupableObject(object, documentPositionAfter(destinationGroup, object, previousItem));
}
