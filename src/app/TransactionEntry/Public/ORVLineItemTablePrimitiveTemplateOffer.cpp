// The register's offer before an inline commit: an edit of an imported transaction's payee, split
// lines or type, made while its import rule was edited too, may go to the other recent imports
// the rule matches. The edit is committed whatever the answer; "Yes" adds the other changes to the
// same context first, so they are saved with it.
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"

#include "Shell/Public/ORVApplicationLogCategory.h"
#include "TransactionEntry/Controllers/ORVTemplateOfferSheet.h"
#include "TransactionEntry/Presenters/ORVLineItemTableRepresentedObject.h"
#include "TransactionEntry/Presenters/ORVLineItemTemplateOffer.h"

#include "Shell/Public/ORVApplicationDefaults.h"

#include "Accounting/Core/Contexts/NSManagedObject_ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Templates/Editors/ORVCAccountingTransactionEditor.h"
#include "Accounting/Templates/Selectors/ORVCAccountingImportSourceTemplateSelector.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"
#include "MacOSSupport/Tables/ORVMLayoutTableView.h"
#include "platform/UserDefaults.h"

void ORVLineItemTablePrimitive::lineItemTableControllerWillCommitChangesInEditor(
    ORVLineItemTablePrimitiveController*, const std::shared_ptr<ORVCAccountingTransactionEditor>& editor,
    const ORVCLayoutOptionalIndexPath& path, const Completion& completion)
{
    const auto proceed = [completion](bool) {
        if (completion)
            completion(true);
    };
    if (!editor || !editor->userEditedFieldsForMask(ORVLineItemTemplateOffer::fieldOptions)) {
        proceed(false);
        return;
    }
    applyTemplateForImportSourceTemplateSelector(editor->editedImportTemplateSelector(), editor->primaryAccountLineItem(), path,
                                                 editor->accountingContext(), proceed);
}

void ORVLineItemTablePrimitive::applyTemplateForImportSourceTemplateSelector(
    const std::shared_ptr<ORVCAccountingImportSourceTemplateSelector>& rule, const LineItemRef& editedLineItem,
    const ORVCLayoutOptionalIndexPath& path, const std::shared_ptr<ORVCAccountingContext>& context,
    const std::function<void(bool applied)>& completion)
{
    const auto finish = [completion](bool applied) {
        if (completion)
            completion(applied);
    };
    if (editedLineItem && context && accountingContext(*editedLineItem) != context)
        qCWarning(orvApplicationLog, "Condition Failed: %s %s",
                  "editedLineItem == nil || accountingContext == editedLineItem.accountingContext",
                  "The edited line item must be in the accounting context");
    orv::UserDefaults& defaults = orv::UserDefaults::standard();
    if (!rule || !context || !path || orvSuppressWarningDialogForSetting(defaults, ORVLineItemTemplateOffer::suppressionSetting)) {
        finish(false);
        return;
    }
    const ORVLineItemTemplateOffer::LineItems offered = ORVLineItemTemplateOffer::offeredLineItems(
        *rule, editedLineItem, lineItemsForSectionIndex(path->section).value_or(ORVLineItemTableLineItems()), *context,
        ORVLineItemTemplateOffer::markDateForImportBadging(ORVLineItemTableClock::now()));
    if (offered.isEmpty()) {
        finish(false);
        return;
    }
    const auto layoutTable = table();
    QWidget* window = layoutTable && layoutTable->tableView() ? layoutTable->tableView()->window() : nullptr;
    auto* sheet = new ORVTemplateOfferSheet(ORVLineItemTemplateOffer::messageText(offered.size()),
                                            ORVLineItemTemplateOffer::informativeText(offered), window);
    // The rule, the offered line items and the completion live until the sheet ends.
    sheet->beginSheetModalForWindow(window, [rule, offered, finish](bool accepted, bool suppress) {
        orvSetSuppressWarningDialog(orv::UserDefaults::standard(), suppress, ORVLineItemTemplateOffer::suppressionSetting);
        finish(accepted && ORVLineItemTemplateOffer::applyTemplate(*rule, offered));
    });
}
