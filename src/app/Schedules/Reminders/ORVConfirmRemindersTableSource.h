#pragma once
// The reminders assistant's confirm list, a filter of the register model: the sections Overdue,
// Upcoming and Later with the provisional transactions the fetch filed in each (every section
// shown, empty or not), read in the session's context; an edit in place works in a main-queue
// child of the session's context and goes into it (the store sees it only at Done), after which
// the list reads again. Main thread only.
#include "TransactionEntry/Public/ORVLineItemTableModel.h"

#include <QPointer>

#include <memory>

class ORVConfirmRemindersStep;

class ORVConfirmRemindersTableSource : public ORVLineItemTableModel {
public:
    explicit ORVConfirmRemindersTableSource(ORVConfirmRemindersStep* step);
    ~ORVConfirmRemindersTableSource() override;

    qint64 numberOfSectionsForLineItemTablePrimitive(ORVLineItemTablePrimitive* table) override;
    std::optional<ORVLineItemTableLineItems> lineItemTablePrimitiveLineItemsForSection(ORVLineItemTablePrimitive* table,
                                                                                       qint64 section) override;
    QVariant lineItemTablePrimitiveRepresentedObjectForSectionHeader(ORVLineItemTablePrimitive* table, qint64 section) override;
    std::optional<bool> lineItemTablePrimitiveShouldShowEmptySection(ORVLineItemTablePrimitive*, qint64) override { return true; }

    std::shared_ptr<ORVCAccountingContext> readingContext() const override;
    ORVLineItemTableEditing* editing() const override;
    void editCommitted() override;

private:
    class Editing;
    QPointer<ORVConfirmRemindersStep> m_step;
    std::unique_ptr<Editing> m_editing;
};
