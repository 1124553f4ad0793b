/*
 * Collects a payee title in a dialog and applies it to the line items through the edit object it
 * owns. beginSheetModalForWindow hands the dialog to the shared sheet presenter, whose answer goes
 * to sheetDidEnd, where the edit is applied and the completion hears the outcome. canCommit gates
 * every step: it switches the OK button, guards acceptance and is checked again before the edit is
 * applied.
 */
#include "TransactionEntry/Controllers/ORVPayeeBatchEditorController.h"

#include "MacOSSupport/Support/ORVMWindowPlacement.h"

#include "TransactionEntry/Public/ORVTransactionTemplateEditorController.h"

#include "MacOSSupport/Controls/ORVMAutoCompleteTextField.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ORVPayeeBatchEditorController::ORVPayeeBatchEditorController(ORVPayeeBatchEdit::LineItems lineItems, QWidget* parent)
    : QDialog(parent), m_edit(std::move(lineItems))
{
    setObjectName(QStringLiteral("ORVPayeeBatchEditorWindow"));
    setWindowTitle(tr("Change Payee"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_titleField = new ORVMAutoCompleteTextField(this);
    m_titleField->setObjectName(QStringLiteral("payee-field"));
    m_titleField->setMinimumWidth(280);
    form->addRow(tr("Payee:"), m_titleField);
    layout->addLayout(form);
    // The sentence is worked out once from the line items and does not follow the typed payee.
    m_sentence = new QLabel(m_edit.repercussions(), this);
    m_sentence->setWordWrap(true);
    m_sentence->setMinimumWidth(360);
    layout->addWidget(m_sentence);
    auto* buttons = new QDialogButtonBox(this);
    m_cancelButton = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    m_okButton = buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    m_okButton->setDefault(true);
    // The field starts empty and textChanged has not fired yet, so the button's first state is set
    // by hand.
    m_okButton->setEnabled(false);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (canCommit())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_titleField, &QLineEdit::textChanged, this, [this] { m_okButton->setEnabled(canCommit()); });
    // Completion from the memorized transactions of the line items' document.
    m_completion = new ORVTransactionTemplateEditorController(this);
    m_completion->setAccountingContext(m_edit.accountingContext());
    m_completion->setTemplateTextField(m_titleField);
    orvmFitMinimumWidthToTitle(this, 0);
}

ORVPayeeBatchEditorController::~ORVPayeeBatchEditorController()
{
    // The completion controller is a child object, deleted only after this body by the QObject
    // base. Detaching the field here happens while both still exist.
    if (m_completion)
        m_completion->setTemplateTextField(nullptr);
}

bool ORVPayeeBatchEditorController::canCommit() const
{
    return m_titleField && !m_titleField->text().isEmpty();
}

void ORVPayeeBatchEditorController::beginSheetModalForWindow(QWidget* window, Completion completion)
{
    // The dialog may be destroyed before the presenter answers; the guarded pointer is then null
    // and the completion still hears false.
    QPointer<ORVPayeeBatchEditorController> self(this);
    ORVMSheetPresenter::shared().presentSheet(window, this, [self, window, completion](int returnCode) {
        if (self)
            self->sheetDidEnd(returnCode, window, completion);
        else if (completion)
            completion(false);
    });
}

void ORVPayeeBatchEditorController::sheetDidEnd(int returnCode, QWidget* window, const Completion& completion)
{
    if (returnCode != NSModalResponseOK || !canCommit()) {
        if (completion)
            completion(false);
        return;
    }
    orv::Error error;
    const bool committed = m_edit.applyTitle(m_titleField->text(), &error);
    if (!committed) {
        // The model's error in words; the register then ends its own edit without saving.
        const ORVMAlert alert = ORVMAlert::forError(error);
        ORVMSheetPresenter::shared().presentAlert(window, alert, {});
    }
    // Reached after success and failure alike, so each way through this method calls a given
    // completion exactly once.
    if (completion)
        completion(committed);
}
