/*
 * Runs the sidebar's rearrangements as writes on a document. Each operation packs its steps into a
 * lambda; arrangementWrite runs it through ORVDocumentAccess and settles which error the caller
 * sees. Inside the lambda, an ORVDocumentSourceListEditor built over the caller's root rows finds
 * rows and moves items, so each step works on the rows as the step before left them. The lambda's
 * answer decides whether the write counts as arranged, and extra results, such as a new group's
 * item, are filled in along the way. canDropItems and deletionTargets write nothing.
 */
#include "SourceList/Presenters/ORVSourceListArrangementWrites.h"

#include "SourceList/Presenters/ORVDocumentSourceListEditor.h"
#include "SourceList/Presenters/ORVSourceListModelObjects.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVDocumentAccess.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupExtension.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "Accounting/Reports/Model/ORVCAccountingReport.h"
#include "Accounting/Reports/Model/ORVCAccountingReportExtension.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"

#include <QCoreApplication>

namespace {

using Work = std::function<bool(ORVCAccountingContext& context, orv::Error* error)>;

// The work in the door's write bracket. Work that answers false without a reason changes nothing
// and is no failure to show; work that answers false with one fails the write with it. A write the
// door refuses before the work runs (a read-only or closed document) answers the refusal.
orv::Error arrangementWrite(ORVDocument* document, const Work& work, const QString& actionName, bool* arranged)
{
    *arranged = false;
    // Set first thing in the lambda, so it stays false when the door turns the write away before
    // the work starts.
    bool ran = false;
    bool gaveReason = false;
    const orv::Error error = ORVDocumentAccess(document).write(
        [&](ORVCAccountingContext& context, orv::Error* failure) {
            ran = true;
            orv::Error own;
            *arranged = work(context, &own);
            // An error left behind by work that answered true is no reason; it takes false
            // together with a non-null error.
            gaveReason = !*arranged && !own.isNull();
            if (gaveReason && failure)
                *failure = own;
            return *arranged;
        },
        actionName);
    // The door's error goes out when the work did not run, when it arranged the rows (the commit
    // may still have failed) or when it gave a reason. What remains, false without a reason,
    // answers a null error whatever the door said. `arranged` can therefore be true next to an
    // error, so callers look at both.
    return !ran || *arranged || gaveReason ? error : orv::Error();
}

// The context name is part of the key of a translation: under another name translate would find
// none of those filed under this one and hand back the text itself.
QString arrangementText(const char* text)
{
    return QCoreApplication::translate("ORVDocumentSourceListViewController", text);
}

} // namespace

namespace ORVSourceListArrangementWrites {

std::shared_ptr<ORVCAccountingContext> writableMainQueueContext(ORVDocument* document)
{
    const auto engine = document ? document->accountingEngine() : nullptr;
    return engine && !document->isReadOnly() ? engine->mainQueueContext() : nullptr;
}

bool canDropItems(const ORVDocumentSourceListNodes& roots, quint64 style, const QList<ORVDisplayableItem>& items,
                  const ORVDocumentSourceListNodeRef& target)
{
    // The editor gets no context, as it is asked a question here and moves nothing.
    const ORVDocumentSourceListEditor editor(roots, nullptr, style);
    return editor.canDropDisplayableItems(items, target);
}

Outcome dropItems(ORVDocument* document, const ORVDocumentSourceListNodes& roots, quint64 style, const QList<ORVDisplayableItem>& items,
                  const ORVDocumentSourceListNodeRef& parent, int index)
{
    Outcome outcome;
    const Work work = [&](ORVCAccountingContext& context, orv::Error*) {
        ORVDocumentSourceListEditor editor(roots, context.shared_from_this(), style);
        orv::Error error;
        const auto existing = editor.verifyExistenceOfDisplayableItems(items, true, &error);
        // The reason goes to the log and not into the work's error parameter, so arrangementWrite
        // answers nothing arranged with a null error.
        if (!existing) {
            ORVFLog("The dropped report could not be saved: %1", error.localizedDescription());
            return false;
        }
        return !existing->isEmpty() && editor.moveDisplayItems(*existing, parent, index);
    };
    outcome.error = arrangementWrite(document, work, arrangementText("Move"), &outcome.arranged);
    return outcome;
}

// An empty list or a null first node ends this before a write is opened. The nodes after the first
// are used without a check, so they must not be null.
NewGroup makeEnclosingGroup(ORVDocument* document, const ORVDocumentSourceListNodes& roots, quint64 style,
                            const ORVDocumentSourceListNodes& nodes)
{
    NewGroup outcome;
    if (nodes.empty() || !nodes.front())
        return outcome;
    const Work work = [&](ORVCAccountingContext& context, orv::Error* failure) {
        const auto groups = orvcGroupContextExtension(context);
        if (!groups)
            return false;
        ORVDocumentSourceListEditor editor(roots, context.shared_from_this(), style);
        // Parent and position are taken before anything moves, because they become the group's
        // place. With the first node at position 2, the group item goes to position 2 of the same
        // parent, and the nodes then go into the group from index 0.
        const auto first = editor.rowForDisplayableItem(nodes.front()->displayableItem());
        if (!first || !first->parent)
            return false;
        const QString groupID = orvfGenerateUniqueId();
        // The group's kind follows the first node. `groupItem` and `members` are filled in before
        // the outcome is known, so read them only when `arranged` is true.
        outcome.groupItem = ORVDocumentSourceListNode::makeDisplayableItemGroupWithID(
            groupID, orvDisplayableItemSourceListNodeType(nodes.front()->displayableItem()));
        if (outcome.groupItem.isNull())
            return false;
        if (!groups->insertNewGroupWithID(groupID, QStringLiteral("Untitled Group"), failure))
            return false;
        if (!editor.moveDisplayItems({outcome.groupItem}, first->parent, first->position))
            return false;
        for (const auto& node : nodes)
            outcome.members << node->displayableItem();
        // The group has a row to find only after the move above has placed its item.
        const auto groupRow = editor.rowForDisplayableItem(outcome.groupItem);
        return groupRow && editor.moveDisplayItems(outcome.members, groupRow->node, 0);
    };
    outcome.error = arrangementWrite(document, work, arrangementText("New Group"), &outcome.arranged);
    return outcome;
}

Outcome deleteGroups(ORVDocument* document, const ORVDocumentSourceListNodes& roots, quint64 style,
                     const QList<ORVDisplayableItem>& groupItems)
{
    Outcome outcome;
    const Work work = [&](ORVCAccountingContext& context, orv::Error* failure) {
        const auto groups = orvcGroupContextExtension(context);
        if (!groups)
            return false;
        ORVDocumentSourceListEditor editor(roots, context.shared_from_this(), style);
        for (const ORVDisplayableItem& item : groupItems) {
            // A group the document does not hold is passed over. When that happens to all of them,
            // the work still answers true.
            const auto group = groups->groupForID(item.identifier());
            if (!group)
                continue;
            // The members take the group's place in its parent.
            if (const auto row = editor.rowForDisplayableItem(item); row && row->parent) {
                // The items are copied out first, since moving them changes the children being
                // walked. A group at position 1 with two members hands them to its parent from
                // position 1 on.
                QList<ORVDisplayableItem> members;
                for (const auto& member : row->node->children())
                    members << member->displayableItem();
                if (!members.isEmpty())
                    (void)editor.moveDisplayItems(members, row->parent, row->position);
            }
            if (!groups->deleteGroup(group, failure))
                return false;
        }
        return true;
    };
    outcome.error = arrangementWrite(document, work, arrangementText("Delete"), &outcome.arranged);
    return outcome;
}

Duplicate duplicateReport(ORVDocument* document, const ORVDocumentSourceListNodes& roots, quint64 style,
                          const ORVDocumentSourceListNodeRef& node)
{
    Duplicate outcome;
    // An empty id ends the method before a write is opened; past this check `node` is known to be
    // non-null.
    const QString reportID = node ? ORVReportPresenterFactory::reportIDForDisplayableItem(node->displayableItem()) : QString();
    if (reportID.isEmpty())
        return outcome;
    const Work work = [&](ORVCAccountingContext& context, orv::Error* failure) {
        const auto reports = reportContextExtension(context);
        // Each step is null when the one before it was, so the single test of `duplicate` covers
        // the chain and `reports` can be used below.
        const auto report = reports ? reports->reportWithID(reportID) : nullptr;
        const auto definition = report ? report->copyReportDefinition() : nullptr;
        const auto duplicate = definition ? definition->duplicateReportDefinition() : nullptr;
        if (!duplicate)
            return false;
        const auto saved = reports->insertOrUpdateReportWithDefinition(duplicate, true, failure);
        if (!saved)
            return false;
        outcome.item = ORVSourceListModelObjects::makeNewDisplayableItem(saved);
        ORVDocumentSourceListEditor editor(roots, context.shared_from_this(), style);
        const auto row = editor.rowForDisplayableItem(node->displayableItem());
        // A report at position 3 gets its copy at position 4.
        return !outcome.item.isNull() && row && row->parent && editor.moveDisplayItems({outcome.item}, row->parent, row->position + 1);
    };
    outcome.error = arrangementWrite(document, work, arrangementText("Duplicate"), &outcome.arranged);
    return outcome;
}

DeletionTargets deletionTargets(ORVDocument* document, const QList<ORVDisplayableItem>& items)
{
    DeletionTargets targets;
    (void)ORVDocumentAccess(document).read([&](ORVCAccountingContext& context) {
        const auto budgetService = budgetContextExtension(context);
        const auto reportService = reportContextExtension(context);
        for (const ORVDisplayableItem& item : items) {
            const QString accountID = ORVPrimaryAccountPresenterFactory::primaryAccountIDForDisplayableItem(item);
            const QString budgetID = ORVBudgetPresenterFactory::budgetIDForDisplayableItem(item);
            const QString reportID = ORVReportPresenterFactory::reportIDForDisplayableItem(item);
            // An id alone is not enough: the document must hold the object, otherwise the item
            // falls through to the later tests. Groups are taken by type without a lookup, and an
            // item that matches nothing is left out.
            if (!accountID.isEmpty() && context.primaryAccountForId(accountID))
                targets.accounts.insert(accountID);
            else if (!budgetID.isEmpty() && budgetService && budgetService->budgetWithId(budgetID))
                targets.budgets.insert(budgetID);
            else if (!reportID.isEmpty() && reportService && reportService->reportWithID(reportID))
                targets.reports.insert(reportID);
            else if (item.conformsToType(ORVDisplayableItemGroupType))
                targets.groups << item;
        }
    });
    return targets;
}

} // namespace ORVSourceListArrangementWrites
