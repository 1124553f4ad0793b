/*
 * Opens the schedules popover for one template and answers its controller, or null when there is
 * no view, no such template or no popover could be shown.
 */
#include "Schedules/Public/ORVScheduledTemplateEditor.h"

#include "Schedules/Controllers/ORVScheduledTemplateEditorViewController.h"
#include "Schedules/Presenters/ORVScheduledTemplateEditorPresenter.h"

#include "MacOSSupport/Popovers/ORVMPopoverViewController.h"

ORVMPopoverViewController* orvShowScheduledTemplateEditor(const QString& transactionTemplateID, const orv::Date& effectiveDate,
                                                          const std::shared_ptr<ORVCAccountingContext>& context,
                                                          ORVScheduledTemplateEditorDelegate* delegate, const QRect& rect, QWidget* view)
{
    if (!view)
        return nullptr;
    auto* editor = new ORVScheduledTemplateEditorViewController(transactionTemplateID, effectiveDate, context);
    // No popover has taken the editor yet, so it is deleted directly. The delegate is set only
    // after this test and hears nothing from an editor that found no template.
    if (!editor->presenter()->transactionTemplate()) {
        editor->presenter()->dismiss();
        delete editor;
        return nullptr;
    }
    editor->setDelegate(delegate);
    auto* popover = new ORVMPopoverViewController(editor, view);
    ORVMPopover* shown = popover->presentRelativeToRect(rect, view, Qt::RightEdge);
    // Nothing was shown, so the connection below is never made and the popover has to be let go
    // here.
    if (!shown) {
        popover->deleteLater();
        return nullptr;
    }
    // Once closed, the popover and its editor go (the editor has told its delegate by then).
    QObject::connect(shown, &ORVMPopover::willClose, popover, [popover] { popover->deleteLater(); });
    return popover;
}
