/*
 * Answers a register table's questions from what a subclass supplies, and ties one on-screen table
 * to that model. Lookups go through the subclass's reading context, while edits take a context
 * from its editing bracket and return to the same bracket to be finished. The attachment keeps the
 * table alive while it is held and turns the table's header-title announcements into selection
 * callbacks. Each successful attach needs one detach or release, which the destructor supplies if
 * the owner has not.
 */
#include "TransactionEntry/Public/ORVLineItemTableModel.h"

#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"

namespace {

// The table announces its header titles around every change of its selection (it does not
// announce "selectedLineItems" itself).
const QString lineItemTableModelSelectionKey = QStringLiteral("descriptionFieldHeaderTitle");
// Only the address matters: it marks this file's observer registration, and the value is never
// read.
int lineItemTableModelSelectionContext = 0;

} // namespace

ORVLineItemTableEditing::~ORVLineItemTableEditing() = default;

bool ORVLineItemTableEditing::answeredWithoutCommit(const std::shared_ptr<ORVCAccountingContext>& context, bool commit,
                                                    const std::function<void(bool)>& completion)
{
    // Only a commit with a context is left for the caller to carry out. Otherwise the completion
    // hears the opposite of commit: commit false gives true (dropped as asked), commit true with a
    // null context gives false.
    if (commit && context)
        return false;
    if (completion)
        completion(!commit);
    return true;
}

// ---- The model ----

qint64 ORVLineItemTableModel::lineItemTablePrimitiveNumberOfLineItemsInSection(ORVLineItemTablePrimitive* table, qint64 section)
{
    // A section for which the subclass gives no list counts as 0.
    return lineItemTablePrimitiveLineItemsForSection(table, section).value_or(ORVLineItemTableLineItems()).size();
}

std::shared_ptr<ORVCAccountingLineItem> ORVLineItemTableModel::lineItemWithID(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                              const QString& id)
{
    std::shared_ptr<ORVCAccountingLineItem> found;
    // The call waits for the block to finish, so capturing the local result by reference is sound.
    if (context)
        context->performBlockAndWait([&] { found = lineItemForId(*context, id); });
    return found;
}

std::shared_ptr<ORVCAccountingLineItem> ORVLineItemTableModel::lineItemTablePrimitiveLineItemForLineItemID(ORVLineItemTablePrimitive*,
                                                                                                           const QString& lineItemID)
{
    return lineItemWithID(readingContext(), lineItemID);
}

std::shared_ptr<ORVCAccountingContext>
ORVLineItemTableModel::lineItemTablePrimitiveAccoutingContextForEditingLineItems(ORVLineItemTablePrimitive*,
                                                                                 const ORVLineItemTableLineItems&)
{
    const ORVLineItemTableEditing* bracket = editing();
    return bracket ? bracket->contextForEditing() : nullptr;
}

void ORVLineItemTableModel::lineItemTablePrimitiveFinshedEdtingWithAccountingContext(ORVLineItemTablePrimitive*,
                                                                                     const std::shared_ptr<ORVCAccountingContext>& context,
                                                                                     bool commit,
                                                                                     const ORVLineItemTableCompletion& completion)
{
    finishEdit(context, commit, completion);
}

void ORVLineItemTableModel::finishEdit(const std::shared_ptr<ORVCAccountingContext>& context, bool commit,
                                       const ORVLineItemTableCompletion& completion, const QString& actionName)
{
    ORVLineItemTableEditing* bracket = editing();
    // Without a bracket the completion hears false even when commit is false, unlike a dropped
    // edit that goes through answeredWithoutCommit.
    if (!bracket) {
        if (completion)
            completion(false);
        return;
    }
    // The model may go while the commit runs: a committed edit reaches only a living filter.
    const std::weak_ptr<ORVLineItemTableModel> alive = weak_from_this();
    bracket->finishEditing(
        context, commit,
        [alive] {
            if (const auto model = alive.lock())
                model->editCommitted();
        },
        completion, actionName);
}

// ---- The table ----

ORVLineItemTableAttachment::~ORVLineItemTableAttachment()
{
    // Passing the table's own current source makes the comparison in release succeed, so the
    // source is cleared whichever model it is.
    if (m_table)
        release(m_table->dataSource());
}

bool ORVLineItemTableAttachment::attach(ORVLineItemTablePrimitive* table, qint64 environment,
                                        const std::shared_ptr<ORVLineItemTableModel>& model,
                                        const std::function<void(ORVLineItemTablePrimitive&)>& prepare)
{
    if (!table)
        return false;
    // A printed copy is neither held nor observed, so it can be set up while a screen table is
    // attached, and the answer is false although it got the model.
    if (environment == 1) {
        if (prepare)
            prepare(*table);
        table->setDataSource(model);
        return false;
    }
    // The first screen table stays until it is let go; even attaching the same one again answers
    // false and leaves its source and observer untouched.
    if (m_table)
        return false;
    // shared_from_this requires the table to be owned by a shared_ptr already.
    m_table = std::static_pointer_cast<ORVLineItemTablePrimitive>(table->shared_from_this());
    if (prepare)
        prepare(*table);
    table->setDataSource(model);
    // Observed only after prepare and setDataSource, so header-title changes made during those
    // steps do not call m_selectionChanged.
    table->addObserver(this, lineItemTableModelSelectionKey, orv::KeyValueObservingOptionNew, &lineItemTableModelSelectionContext);
    return true;
}

bool ORVLineItemTableAttachment::detach(ORVLineItemTablePrimitive* table, qint64 environment, const ORVLineItemTableModel* model)
{
    if (!table)
        return false;
    if (environment == 1) {
        // A copy that has since been given another model keeps it.
        if (table->dataSource() == model)
            table->setDataSource(nullptr);
        return false;
    }
    if (m_table.get() != table)
        return false;
    // The observer goes first, so clearing the source cannot call back into the owner. The reset
    // comes last because m_table may hold the last reference to the table.
    table->removeObserver(this, lineItemTableModelSelectionKey, &lineItemTableModelSelectionContext);
    table->setDataSource(nullptr);
    m_table.reset();
    return true;
}

void ORVLineItemTableAttachment::release(const ORVLineItemTableModel* model)
{
    if (!m_table)
        return;
    m_table->removeObserver(this, lineItemTableModelSelectionKey, &lineItemTableModelSelectionContext);
    // Unlike detach, this clears the source only if it is still the given model; the table is let
    // go of either way.
    if (m_table->dataSource() == model)
        m_table->setDataSource(nullptr);
    m_table.reset();
}

void ORVLineItemTableAttachment::observeValueForKeyPath(const QString&, orv::KeyValueCoding*, const orv::KeyValueChange&, void* context)
{
    // The context check ignores notifications from any other registration, and an empty callback
    // is allowed.
    if (context == &lineItemTableModelSelectionContext && m_selectionChanged)
        m_selectionChanged();
}
