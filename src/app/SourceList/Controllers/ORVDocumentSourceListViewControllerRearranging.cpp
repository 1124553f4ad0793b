// The sidebar's rearranging: drops on its rows, with the document changes they make.
#include "SourceList/Controllers/ORVDocumentSourceListViewController.h"

#include "SourceList/Controllers/ORVDocumentSourceListTreeModel.h"
#include "SourceList/Presenters/ORVDocumentSourceListEditor.h"
#include "SourceList/Presenters/ORVSourceListModelObjects.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Shell/Public/ORVDocument.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupExtension.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "Accounting/Reports/Model/ORVCAccountingReport.h"
#include "Accounting/Reports/Model/ORVCAccountingReportExtension.h"
#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "platform/Operation.h"
#include "platform/UndoManager.h"
#include "platform/store/ManagedObjectContext.h"

#include <QPointer>
#include <QScrollBar>
#include <QTreeView>

std::shared_ptr<ORVCAccountingContext> ORVDocumentSourceListViewController::mainQueueAccountingContext()
{
    if (!outlineView())
        return nullptr;
    for (ORVMResponder* responder : ORVMActionRouter::responderChain(m_outline))
        if (auto* document = dynamic_cast<ORVDocument*>(responder))
            return document->accountingEngine() && !document->isReadOnly() ? document->accountingEngine()->mainQueueContext() : nullptr;
    return nullptr;
}

bool ORVDocumentSourceListViewController::canDropDisplayableItems(const QList<ORVDisplayableItem>& items,
                                                                  const ORVDocumentSourceListNodeRef& target, int)
{
    const ORVDocumentSourceListEditor editor(m_model->rootNodes(), nullptr, m_sourceListStyle);
    return editor.canDropDisplayableItems(items, target);
}

bool ORVDocumentSourceListViewController::acceptDropOfDisplayableItems(const QList<ORVDisplayableItem>& items,
                                                                       const ORVDocumentSourceListNodeRef& target, int index)
{
    // The tree is about to change under the build in flight, whose result would undo the move.
    if (m_sourceListOperation)
        m_sourceListOperation->cancel();
    m_sourceListOperation.reset();
    const auto context = mainQueueAccountingContext();
    if (!context)
        return false;
    ORVDocumentSourceListEditor editor(m_model->rootNodes(), context, m_sourceListStyle);
    orv::Error error;
    const auto existing = editor.verifyExistenceOfDisplayableItems(items, true, &error);
    if (!existing) {
        ORVFLog("The dropped report could not be saved: %1", error.localizedDescription());
        return false;
    }
    if (existing->isEmpty())
        return false;
    // The whole drop is one step of the document's undo, although its reads close the context's
    // pending steps on the way.
    const auto undo = context->managedObjectContext()->undoManager();
    if (undo)
        undo->beginUndoGrouping();
    const bool moved = moveDisplayItems(*existing, target, index, context);
    if (undo) {
        context->managedObjectContext()->processPendingChanges();
        undo->setActionName(tr("Move"));
        undo->endUndoGrouping();
    }
    if (!moved)
        return false;
    // A failed commit is not shown: the rebuild that follows shows the stored arrangement again.
    (void)context->commitChanges();
    return true;
}

bool ORVDocumentSourceListViewController::moveDisplayItems(const QList<ORVDisplayableItem>& items, const ORVDocumentSourceListNodeRef& parent,
                                                           int index, const std::shared_ptr<ORVCAccountingContext>& context)
{
    ORVDocumentSourceListEditor editor(m_model->rootNodes(), context, m_sourceListStyle);
    if (!editor.moveDisplayItems(items, parent, index))
        return false;
    // The changed rows are shown at once; the rebuild after the commit replaces them with stored ones.
    updateSourceListItems(m_model->rootNodes());
    return true;
}

// ---- New groups ----

bool ORVDocumentSourceListViewController::makeNewEnclosingGroupForNodes(const ORVDocumentSourceListNodes& nodes)
{
    const auto context = mainQueueAccountingContext();
    const auto groups = context ? orvcGroupContextExtension(*context) : nullptr;
    if (nodes.empty() || !nodes.front() || !groups)
        return false;
    ORVDocumentSourceListEditor editor(m_model->rootNodes(), context, m_sourceListStyle);
    const auto first = editor.rowForDisplayableItem(nodes.front()->displayableItem());
    if (!first || !first->parent)
        return false;
    const QString groupID = orvfGenerateUniqueId();
    const ORVDisplayableItem groupItem = ORVDocumentSourceListNode::makeDisplayableItemGroupWithID(
        groupID, orvDisplayableItemSourceListNodeType(nodes.front()->displayableItem()));
    if (groupItem.isNull())
        return false;
    orv::Error error;
    if (!groups->insertNewGroupWithID(groupID, QStringLiteral("Untitled Group"), &error)) {
        presentError(error);
        return false;
    }
    if (!editor.moveDisplayItems({groupItem}, first->parent, first->position))
        return false;
    QList<ORVDisplayableItem> members;
    for (const auto& node : nodes)
        members << node->displayableItem();
    const auto groupRow = editor.rowForDisplayableItem(groupItem);
    if (!groupRow || !editor.moveDisplayItems(members, groupRow->node, 0))
        return false;
    updateSourceListItems(m_model->rootNodes());
    revealDisplayableItems(members);
    (void)context->commitChanges();
    // Named at once: the editor opens with Save and Cancel once the rows are shown.
    QPointer<ORVDocumentSourceListViewController> self(this);
    QMetaObject::invokeMethod(
        this, [self, groupItem] {
            if (self)
                self->showEditorWhenShown(groupItem, true);
        },
        Qt::QueuedConnection);
    return true;
}

// ---- Deletions ----

void ORVDocumentSourceListViewController::presentError(const orv::Error& error)
{
    ORVMAlert alert = ORVMAlert::make(error.localizedDescription());
    alert.style = ORVMAlert::Style::Critical;
    alert.informativeText = error.localizedRecoverySuggestion();
    QWidget* window = m_outline ? m_outline->window() : nullptr;
    m_environment.sheetPresenter().presentAlert(window, alert, {});
}

namespace {

bool sourceListRearrangingIsCancellation(const orv::Error& error)
{
    return error.code() == orv::NSUserCancelledError;
}

} // namespace

void ORVDocumentSourceListViewController::deleteDisplayableItems(const QList<ORVDisplayableItem>& items)
{
    ORVDocument* document = nullptr;
    if (outlineView())
        for (ORVMResponder* responder : ORVMActionRouter::responderChain(m_outline))
            if ((document = dynamic_cast<ORVDocument*>(responder)))
                break;
    const auto context = mainQueueAccountingContext();
    if (!document || !context || items.isEmpty())
        return;

    // What is selected afterwards: the rest of the selection, else a deleted group's first member.
    QList<ORVDisplayableItem> next;
    for (const ORVDisplayableItem& selected : selectedDisplayableItems())
        if (!items.contains(selected))
            next << selected;
    if (next.isEmpty() && orvDisplayableItemIsGroupType(items.first())) {
        const auto node = ORVDocumentSourceListNode::sourceListNodeForDisplayableItem(items.first(), m_model->rootNodes());
        if (node && !node->children().empty())
            next << node->children().front()->displayableItem();
    }
    if (next.isEmpty())
        next << ORVSummaryPresenterFactory::makeDisplayableItemForOverviewSummary();

    QSet<QString> accounts, budgets, reports;
    QList<ORVDisplayableItem> groupItems;
    const auto budgetService = budgetContextExtension(*context);
    const auto reportService = reportContextExtension(*context);
    for (const ORVDisplayableItem& item : items) {
        const QString accountID = ORVPrimaryAccountPresenterFactory::primaryAccountIDForDisplayableItem(item);
        const QString budgetID = ORVBudgetPresenterFactory::budgetIDForDisplayableItem(item);
        const QString reportID = ORVReportPresenterFactory::reportIDForDisplayableItem(item);
        if (!accountID.isEmpty() && context->primaryAccountForId(accountID))
            accounts.insert(accountID);
        else if (!budgetID.isEmpty() && budgetService && budgetService->budgetWithId(budgetID))
            budgets.insert(budgetID);
        else if (!reportID.isEmpty() && reportService && reportService->reportWithID(reportID))
            reports.insert(reportID);
        else if (item.conformsToType(ORVDisplayableItemGroupType))
            groupItems << item;
    }

    QWidget* window = m_outline->window();
    if (QWidget* parentWindow = window && window->parentWidget() ? window->parentWidget()->window() : nullptr)
        window = parentWindow;
    const QPointer<ORVDocumentSourceListViewController> self(this);
    const QPointer<ORVDocument> target(document);
    // Each step runs once the previous one succeeded; a failure is shown and ends the chain.
    const auto stopped = [self](const orv::Error& error) {
        if (error.isNull())
            return false;
        if (self && !sourceListRearrangingIsCancellation(error))
            self->presentError(error);
        return true;
    };
    const auto finish = [self, groupItems, next] {
        if (!self)
            return;
        orv::Error error;
        if (!groupItems.isEmpty() && !self->deleteDisplayableItemGroups(groupItems, &error)) {
            self->presentError(error);
            return;
        }
        self->setUserInitiatedSelection(true);
        self->setSelectedDisplayableItems(next);
        self->revealDisplayableItems(next);
        self->setUserInitiatedSelection(false);
    };
    document->deletions().deletePrimaryAccounts(accounts, true, window, [=](const orv::Error& error) {
        if (stopped(error) || !target)
            return;
        target->deletions().deleteBudgets(budgets, true, window, [=](const orv::Error& error) {
            if (stopped(error) || !target)
                return;
            target->deletions().deleteReports(reports, true, window, [=](const orv::Error& error) {
                if (!stopped(error))
                    finish();
            });
        });
    });
}

bool ORVDocumentSourceListViewController::deleteDisplayableItemGroups(const QList<ORVDisplayableItem>& groupItems, orv::Error* error)
{
    const auto main = mainQueueAccountingContext();
    const auto work = main ? main->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::MainQueue) : nullptr;
    const auto groups = work ? orvcGroupContextExtension(*work) : nullptr;
    if (!groups)
        return false;
    // The deletion is made in a child of the main-queue context, which hears of it only once every
    // group could go: a refusal half-way leaves nothing behind for the next commit of the main-queue
    // context to save (members moved out, some groups gone).
    ORVDocumentSourceListEditor editor(m_model->rootNodes(), work, m_sourceListStyle);
    const auto refused = [this] {
        // The rows were changed in place; the stored arrangement is shown again.
        refreshDataForView();
        return false;
    };
    for (const ORVDisplayableItem& item : groupItems) {
        const auto group = groups->groupForID(item.identifier());
        if (!group)
            continue;
        // The members take the group's place in its parent.
        if (const auto row = editor.rowForDisplayableItem(item); row && row->parent) {
            QList<ORVDisplayableItem> members;
            for (const auto& member : row->node->children())
                members << member->displayableItem();
            if (!members.isEmpty())
                (void)editor.moveDisplayItems(members, row->parent, row->position);
        }
        if (!groups->deleteGroup(group, error))
            return refused();
    }
    if (!work->commitChanges(error))
        return refused();
    if (!main->commitChanges(error)) {
        // Not saved: the main-queue context goes back to the stored state rather than keep a
        // deletion the sidebar no longer shows.
        main->managedObjectContext()->rollback();
        return refused();
    }
    updateSourceListItems(m_model->rootNodes());
    return true;
}

// ---- Duplicates ----

bool ORVDocumentSourceListViewController::duplicateReportForNode(const ORVDocumentSourceListNodeRef& node)
{
    const auto context = mainQueueAccountingContext();
    const auto reports = context ? reportContextExtension(*context) : nullptr;
    const QString reportID = node ? ORVReportPresenterFactory::reportIDForDisplayableItem(node->displayableItem()) : QString();
    const auto report = reports && !reportID.isEmpty() ? reports->reportWithID(reportID) : nullptr;
    const auto definition = report ? report->copyReportDefinition() : nullptr;
    const auto duplicate = definition ? definition->duplicateReportDefinition() : nullptr;
    if (!duplicate)
        return false;
    orv::Error error;
    const auto saved = reports->insertOrUpdateReportWithDefinition(duplicate, true, &error);
    if (!saved) {
        presentError(error);
        return false;
    }
    const ORVDisplayableItem item = ORVSourceListModelObjects::makeNewDisplayableItem(saved);
    ORVDocumentSourceListEditor editor(m_model->rootNodes(), context, m_sourceListStyle);
    const auto row = editor.rowForDisplayableItem(node->displayableItem());
    if (item.isNull() || !row || !row->parent || !moveDisplayItems({item}, row->parent, row->position + 1, context))
        return false;
    if (!context->commitChanges(&error)) {
        presentError(error);
        return false;
    }
    setUserInitiatedSelection(true);
    setSelectedDisplayableItems({item});
    setUserInitiatedSelection(false);
    QPointer<ORVDocumentSourceListViewController> self(this);
    QMetaObject::invokeMethod(
        this, [self, item] {
            if (self)
                self->showEditorWhenShown(item, false);
        },
        Qt::QueuedConnection);
    return true;
}
