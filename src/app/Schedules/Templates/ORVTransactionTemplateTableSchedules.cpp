/*
 * Connects the template tables with the schedules popover: it installs an opener that shows the
 * popover and gives it a small forwarder as delegate. The forwarder sends each commit message to
 * the table and deletes itself on the closing one.
 */
#include "Schedules/Templates/ORVTransactionTemplateTableSchedules.h"

#include "Schedules/Public/ORVScheduledTemplateEditor.h"
#include "Schedules/Templates/ORVTransactionTemplateTablePrimitive.h"

#include <QWidget>

namespace {

// Forwards the popover's end to the table while the table is there. The popover tells its
// delegate "not committed" once, as it closes (after a save too): the forwarder goes then.
class TemplateTableSchedulesForwarder final : public ORVScheduledTemplateEditorDelegate {
public:
    // Held weakly, so an open popover does not keep its table alive.
    explicit TemplateTableSchedulesForwarder(ORVTransactionTemplateTablePrimitive* table)
        : m_table(std::static_pointer_cast<ORVTransactionTemplateTablePrimitive>(table->shared_from_this()))
    {
    }

    void scheduledTemplateEditorDidCommitChanges(ORVScheduledTemplateEditorViewController*, bool committed,
                                                 const std::shared_ptr<ORVCAccountingContext>& context) override
    {
        if (const auto table = m_table.lock())
            table->scheduledTemplateEditorDidCommitChanges(committed, context);
        // After a save the table hears true first and false on closing. The deletion stays last,
        // as no member may be touched after it.
        if (!committed)
            delete this;
    }

private:
    std::weak_ptr<ORVTransactionTemplateTablePrimitive> m_table;
};

} // namespace

void orvLendSchedulesPopoverToTemplateTables()
{
    ORVTransactionTemplateTablePrimitive::setSchedulesEditorOpener(
        [](ORVTransactionTemplateTablePrimitive* table, const QString& templateID, const orv::Date& effectiveDate,
           const std::shared_ptr<ORVCAccountingContext>& context, QWidget* anchor) {
            if (!table || !anchor)
                return false;
            auto* forwarder = new TemplateTableSchedulesForwarder(table);
            if (orvShowScheduledTemplateEditor(templateID, effectiveDate, context, forwarder, anchor->rect(), anchor))
                return true;
            // The popover did not open, so no closing message will come to free the forwarder.
            delete forwarder;
            return false;
        });
}
