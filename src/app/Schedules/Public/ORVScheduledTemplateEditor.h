#pragma once
// The schedules popover of one scheduled transaction: its account, its schedules (each a start
// date and every N weeks, months, quarters or years), a limit on its number of posts and its
// reminders. It edits in a child of the caller's editing context and writes into that context
// only on Save; Cancel, Escape or a click outside leave it as it was. The template table opens it
// for a template row (the row menu's Edit Schedules). Main thread only.
#include "platform/Date.h"

#include <QRect>
#include <QString>

#include <memory>

class ORVCAccountingContext;
class ORVMPopoverViewController;
class ORVScheduledTemplateEditorViewController;
class QWidget;

// Told of the popover's end. Not owned by the popover: a delegate that goes first clears itself
// (`ORVScheduledTemplateEditorViewController::setDelegate(nullptr)`).
class ORVScheduledTemplateEditorDelegate {
public:
    virtual ~ORVScheduledTemplateEditorDelegate();
    // After a successful save: true with the caller's context, which now holds the change. As the
    // popover closes (after a save too): false with none.
    virtual void scheduledTemplateEditorDidCommitChanges(ORVScheduledTemplateEditorViewController* /*editor*/, bool /*committed*/,
                                                         const std::shared_ptr<ORVCAccountingContext>& /*context*/)
    {
    }
};

// Shows the popover for the template (by unique id) with the version of its schedules in force on
// the effective date, editing in a child of `context`, beside `rect` of `view`. The popover's
// controller belongs to the popover and goes once it has closed; none when the template is not
// found in the context.
ORVMPopoverViewController* orvShowScheduledTemplateEditor(const QString& transactionTemplateID, const orv::Date& effectiveDate,
                                                          const std::shared_ptr<ORVCAccountingContext>& context,
                                                          ORVScheduledTemplateEditorDelegate* delegate, const QRect& rect, QWidget* view);
