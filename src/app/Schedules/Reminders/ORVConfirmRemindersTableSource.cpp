/*
 * Answers the table's questions about sections and rows by reading the step's session data afresh
 * at each call, so no rows are cached here. An edit runs in a child of the session's context;
 * finishing it commits into that parent and tells the step which transactions changed. The step is
 * held weakly, and without it or its session the answers fall back to no sections, empty rows or
 * null.
 */
#include "Schedules/Reminders/ORVConfirmRemindersTableSource.h"

#include "Schedules/Public/ORVRemindersAssistantSessionData.h"
#include "Schedules/Reminders/ORVConfirmRemindersStep.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "platform/KeyValueCoding.h"

class ORVConfirmRemindersTableSource::Editing : public ORVLineItemTableEditing {
public:
    explicit Editing(ORVConfirmRemindersStep* step) : m_step(step) {}
    std::shared_ptr<ORVCAccountingContext> contextForEditing() const override
    {
        const auto context = m_step ? m_step->sessionContext() : nullptr;
        return context ? context->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::MainQueue) : nullptr;
    }
    void finishEditing(const std::shared_ptr<ORVCAccountingContext>& context, bool commit, const std::function<void()>& committed,
                       const std::function<void(bool)>& completion, const QString&) override
    {
        // A true result ends the call here, so the commit below and its completion don't run as
        // well.
        if (answeredWithoutCommit(context, commit, completion))
            return;
        // Into the session's context, which Done commits through the document's write bracket.
        // The edited row is entered as written: Done posts it.
        const QPointer<ORVConfirmRemindersStep> step = m_step;
        // Collected before the commit, while the changes are still pending in the child, and
        // copied into the callback.
        const QSet<QString> edited = ORVConfirmRemindersStep::editedTransactionIDs(*context);
        // The callback captures the weak step pointer instead of this, so it can still run after
        // the step is gone; only the calls on the step are then left out.
        context->commitChangesAndContinue([step, edited, committed, completion](bool success, const orv::Error& error) {
            // The step notes the edit before the table hears of the commit.
            if (success && step)
                step->noteEditedTransactions(edited);
            if (success && committed)
                committed();
            else if (!success && step)
                step->presentError(error);
            if (completion)
                completion(success);
        });
    }

private:
    QPointer<ORVConfirmRemindersStep> m_step;
};

ORVConfirmRemindersTableSource::ORVConfirmRemindersTableSource(ORVConfirmRemindersStep* step)
    : m_step(step), m_editing(std::make_unique<Editing>(step))
{
}

ORVConfirmRemindersTableSource::~ORVConfirmRemindersTableSource() = default;

qint64 ORVConfirmRemindersTableSource::numberOfSectionsForLineItemTablePrimitive(ORVLineItemTablePrimitive*)
{
    const auto data = m_step ? m_step->remindersData() : nullptr;
    return data ? data->lineItemContainers().size() : 0;
}

std::optional<ORVLineItemTableLineItems>
ORVConfirmRemindersTableSource::lineItemTablePrimitiveLineItemsForSection(ORVLineItemTablePrimitive*, qint64 section)
{
    const auto data = m_step ? m_step->remindersData() : nullptr;
    // Outside the range the answer is an engaged but empty list, not nullopt: with three
    // containers, sections -1 and 3 both give no rows.
    if (!data || section < 0 || section >= data->lineItemContainers().size())
        return ORVLineItemTableLineItems();
    return data->lineItemContainers().at(section)->lineItems();
}

QVariant ORVConfirmRemindersTableSource::lineItemTablePrimitiveRepresentedObjectForSectionHeader(ORVLineItemTablePrimitive*, qint64 section)
{
    const auto data = m_step ? m_step->remindersData() : nullptr;
    if (!data || section < 0 || section >= data->lineItemContainers().size())
        return {};
    return orv::variantFromObject(data->lineItemContainers().at(section));
}

std::shared_ptr<ORVCAccountingContext> ORVConfirmRemindersTableSource::readingContext() const
{
    return m_step ? m_step->sessionContext() : nullptr;
}

ORVLineItemTableEditing* ORVConfirmRemindersTableSource::editing() const
{
    // The source keeps ownership; the pointer is good only while the source lives.
    return m_editing.get();
}

void ORVConfirmRemindersTableSource::editCommitted()
{
    if (m_step)
        m_step->reloadAllSections();
}
