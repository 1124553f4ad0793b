// The sidebar's rearranging: drops on its rows, with the document changes they make.
#include "SourceList/Controllers/ORVDocumentSourceListViewController.h"

#include "SourceList/Controllers/ORVDocumentSourceListTreeModel.h"
#include "SourceList/Presenters/ORVSourceListArrangementWrites.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Shell/Public/ORVDocument.h"

#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "platform/Operation.h"

#include <QPointer>
#include <QTreeView>

namespace {

// The document whose window shows the outline; none outside a document's window.
ORVDocument* sourceListRearrangingDocument(QWidget* outline)
{
    if (!outline)
        return nullptr;
    for (ORVMResponder* responder : ORVMActionRouter::responderChain(outline))
        if (auto* document = dynamic_cast<ORVDocument*>(responder))
            return document;
    return nullptr;
}

bool sourceListRearrangingIsCancellation(const orv::Error& error)
{
    return error.code() == orv::NSUserCancelledError;
}

} // namespace

std::shared_ptr<ORVCAccountingContext> ORVDocumentSourceListViewController::mainQueueAccountingContext()
{
    return outlineView() ? ORVSourceListArrangementWrites::writableMainQueueContext(sourceListRearrangingDocument(m_outline)) : nullptr;
}

bool ORVDocumentSourceListViewController::canDropDisplayableItems(const QList<ORVDisplayableItem>& items,
                                                                  const ORVDocumentSourceListNodeRef& target, int)
{
    return ORVSourceListArrangementWrites::canDropItems(m_model->rootNodes(), m_sourceListStyle, items, target);
}

bool ORVDocumentSourceListViewController::acceptDropOfDisplayableItems(const QList<ORVDisplayableItem>& items,
                                                                       const ORVDocumentSourceListNodeRef& target, int index)
{
    // The tree is about to change under the build in flight, whose result would undo the move.
    if (m_sourceListOperation)
        m_sourceListOperation->cancel();
    m_sourceListOperation.reset();
    if (!mainQueueAccountingContext())
        return false;
    const ORVSourceListArrangementWrites::Outcome outcome = ORVSourceListArrangementWrites::dropItems(
        sourceListRearrangingDocument(m_outline), m_model->rootNodes(), m_sourceListStyle, items, target, index);
    if (!outcome.arranged)
        return false;
    // The changed rows are shown at once; the rebuild after the commit replaces them with stored
    // ones. A refused write is shown with its reason, and the rows are built again from what is
    // stored.
    updateSourceListItems(m_model->rootNodes());
    if (!outcome.error.isNull()) {
        presentError(outcome.error);
        refreshDataForView();
    }
    return true;
}

// ---- New groups ----

bool ORVDocumentSourceListViewController::makeNewEnclosingGroupForNodes(const ORVDocumentSourceListNodes& nodes)
{
    if (nodes.empty() || !nodes.front() || !mainQueueAccountingContext())
        return false;
    const ORVSourceListArrangementWrites::NewGroup made = ORVSourceListArrangementWrites::makeEnclosingGroup(
        sourceListRearrangingDocument(m_outline), m_model->rootNodes(), m_sourceListStyle, nodes);
    if (made.arranged) {
        updateSourceListItems(m_model->rootNodes());
        revealDisplayableItems(made.members);
    }
    // A refused write is shown with its reason, the rows are built again from what is stored, and
    // the new group's editor does not open.
    if (!made.error.isNull()) {
        presentError(made.error);
        refreshDataForView();
        return false;
    }
    if (!made.arranged)
        return false;
    const ORVDisplayableItem groupItem = made.groupItem;
    // Named at once: the editor opens with Save and Cancel once the rows are shown.
    QPointer<ORVDocumentSourceListViewController> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, groupItem] {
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

void ORVDocumentSourceListViewController::deleteDisplayableItems(const QList<ORVDisplayableItem>& items)
{
    ORVDocument* document = outlineView() ? sourceListRearrangingDocument(m_outline) : nullptr;
    if (!document || !mainQueueAccountingContext() || items.isEmpty())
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

    const ORVSourceListArrangementWrites::DeletionTargets targets = ORVSourceListArrangementWrites::deletionTargets(document, items);
    const QSet<QString>& accounts = targets.accounts;
    const QSet<QString>& budgets = targets.budgets;
    const QSet<QString>& reports = targets.reports;
    const QList<ORVDisplayableItem>& groupItems = targets.groups;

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
    if (!mainQueueAccountingContext())
        return false;
    // One write: a group that may not go leaves nothing behind (members moved out, some groups
    // gone) for a later commit to save.
    const ORVSourceListArrangementWrites::Outcome outcome = ORVSourceListArrangementWrites::deleteGroups(
        sourceListRearrangingDocument(m_outline), m_model->rootNodes(), m_sourceListStyle, groupItems);
    if (!outcome.error.isNull() || !outcome.arranged) {
        if (error)
            *error = outcome.error;
        // The rows were changed in place; the stored arrangement is shown again.
        refreshDataForView();
        return false;
    }
    updateSourceListItems(m_model->rootNodes());
    return true;
}

// ---- Duplicates ----

bool ORVDocumentSourceListViewController::duplicateReportForNode(const ORVDocumentSourceListNodeRef& node)
{
    if (!mainQueueAccountingContext())
        return false;
    const ORVSourceListArrangementWrites::Duplicate duplicate = ORVSourceListArrangementWrites::duplicateReport(
        sourceListRearrangingDocument(m_outline), m_model->rootNodes(), m_sourceListStyle, node);
    if (duplicate.arranged)
        updateSourceListItems(m_model->rootNodes());
    if (!duplicate.error.isNull()) {
        presentError(duplicate.error);
        refreshDataForView();
        return false;
    }
    if (!duplicate.arranged)
        return false;
    const ORVDisplayableItem item = duplicate.item;
    setUserInitiatedSelection(true);
    setSelectedDisplayableItems({item});
    setUserInitiatedSelection(false);
    QPointer<ORVDocumentSourceListViewController> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, item] {
            if (self)
                self->showEditorWhenShown(item, false);
        },
        Qt::QueuedConnection);
    return true;
}
