// Merging categories into one: their line items move to the remaining category, their budget
// items are folded into its items, and they are deleted, in one run and one commit.
#include "Shell/Document/ORVDocumentDeletions.h"

#include "Shell/Document/ORVDocument.h"
#include "Shell/Document/ORVDocumentDeletionRun.h"
#include "Shell/Views/ORVConfirmationAlert.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextDeletions.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Foundation/Diagnostics/NSError_ORVFFoundation.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QPointer>

namespace {

// One source: its line items move (cancellable between them), its budget items are folded into the
// remaining category's in every budget, then it is deleted (its children move up to its parent).
// Folding comes before the deletion, which would take the source's budget items with it.
ORVDeletionRunOutcome ORVCategoryMergeSource(ORVCAccountingContext& context, const QString& sourceID, const QString& remainingID,
                                             ORVDeletionProgress& progress)
{
    const auto category = context.categoryForId(sourceID);
    // A source that no longer exists gives an outcome without an error, so the caller goes on with
    // the next one.
    if (!category)
        return {};
    progress.overall()->setCancellable(true);
    // The list is held by value, so moving line items out of the category does not change what the
    // loop walks over.
    const auto lineItems = orderedLineItems(*category);
    const auto item = progress.beginItem(lineItems.size());
    qint64 completed = 0;
    for (const auto& lineItem : lineItems) {
        item->setCompletedUnitCount(++completed);
        lineItem->setAccount(context.categoryForId(remainingID));
        // The cancel is looked at after the move, so the current line item has already changed
        // category by then. Cancelling the overall progress as well carries the cancel beyond this
        // one source.
        if (item->isCancelled()) {
            progress.overall()->cancel();
            break;
        }
    }
    // Checked again outside the loop because a source without line items never enters it.
    if (item->isCancelled())
        return {orvfUserCancelledErrorWithUserInfo(), false};
    // From here the source can no longer be cancelled: the folding and the deletion run through or
    // end with an error. They are not counted in line items, hence the -1 in place of both counts.
    progress.overall()->setCancellable(false);
    item->setTotalUnitCount(-1);
    item->setCompletedUnitCount(-1);
    orv::Error error;
    if (const auto budgets = budgetContextExtension(context)) {
        for (const auto& budget : budgets->orderedBudgets()) {
            // The first budget that fails ends the work on this source before its deletion is
            // reached.
            if (!budget->mergeBudgetItemsForAccounts({sourceID}, remainingID, &error))
                return {error, false};
        }
    }
    if (!orvcDeleteCategory(context, category, false, &error))
        return {error, false};
    progress.finishItem();
    return {};
}

} // namespace

// Runs in up to two passes: with `confirm` it only asks, and the answer calls it again without
// `confirm`, which makes a fresh context and starts the run.
void ORVDocumentDeletions::mergeCategories(const QSet<QString>& categoryIDs, const QString& remainingCategoryID, bool confirm,
                                           QWidget* window, DeletionCompletion completion)
{
    const auto engine = m_document.accountingEngine();
    const auto context = makeDeletionContext(engine, completion);
    if (!context)
        return;
    // The remaining category is never among the sources.
    QSet<QString> sources = categoryIDs;
    // Left in, it would be deleted at the end of its own turn. Merging {A, B, C} into B works on A
    // and C.
    sources.remove(remainingCategoryID);
    // Nothing to merge counts as success: merging {B} into B completes without an error and
    // without a question.
    if (remainingCategoryID.isEmpty() || sources.isEmpty()) {
        if (completion)
            completion({});
        return;
    }
    QWidget* sheetWindow = window ? window : m_document.windowForSheet();
    if (confirm) {
        bool inBudget = false;
        // Waiting for the block ensures `inBudget` is set before the text below is chosen. One
        // source used by a budget is enough; the remaining category is not looked at.
        context->performBlockAndWait([&] {
            const auto budgets = budgetContextExtension(*context);
            const QSet<QString> used = budgets ? budgets->accountIDsUsedByBudgets() : QSet<QString>();
            inBudget = used.intersects(sources);
        });
        const QString informative = inBudget
            ? ORVDocumentDeletionTexts::localized("Existing budgets will be updated to reflect this change.") + QStringLiteral("\r\r")
                + ORVDocumentDeletionTexts::cannotBeUndone(true)
            : ORVDocumentDeletionTexts::cannotBeUndone(true);
        // Both may be gone by the time the user answers. A vanished document counts as a cancel; a
        // vanished window becomes null, and the second pass falls back to the document's own sheet
        // window.
        const QPointer<ORVDocument> self(&m_document);
        const QPointer<QWidget> guardedWindow(sheetWindow);
        confirmDeletion(sheetWindow, ORVDocumentDeletionTexts::localized("Are you sure you want to merge these categories?"), informative,
                        {ORVDocumentDeletionTexts::localized("Merge"), ORVConfirmationAlert::cancelTitle()},
                        [self, sources, remainingCategoryID, guardedWindow, completion](int response) {
                            if (response != NSAlertFirstButtonReturn || !self) {
                                if (completion)
                                    completion(orvfUserCancelledErrorWithUserInfo());
                                return;
                            }
                            self->deletions().mergeCategories(sources, remainingCategoryID, false, guardedWindow.data(), completion);
                        });
        return;
    }
    const QStringList sourceIDs(sources.begin(), sources.end());
    ORVDeletionRunSpec spec;
    spec.context = context;
    spec.progressTitle = ORVDocumentDeletionTexts::localized("Merging Categories...");
    spec.total = sourceIDs.size();
    // The work captures ids by value and looks the categories up in the run's context, so it
    // depends on neither this call's locals nor objects of another context.
    spec.work = [sourceIDs, remainingCategoryID](ORVCAccountingContext& runContext,
                                                 ORVDeletionProgress& progress) -> ORVDeletionRunOutcome {
        for (const QString& sourceID : sourceIDs) {
            ORVDeletionRunOutcome outcome = ORVCategoryMergeSource(runContext, sourceID, remainingCategoryID, progress);
            // The first error, a cancel included, ends the run's work and leaves the remaining
            // sources untouched.
            if (!outcome.error.isNull())
                return outcome;
        }
        return {};
    };
    startDeletionRun(spec, sheetWindow, std::move(completion));
}
