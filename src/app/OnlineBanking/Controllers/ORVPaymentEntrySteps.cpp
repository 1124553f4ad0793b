/*
 * Drives the screens on which a bill payment is entered: details, paying account, payee address,
 * summary and split lines. A step places its form in the screen's placeholder, fills it from the
 * session when the screen loads and writes edits back to the payment record. The steps meet
 * through the session: before leading to a step about the same payment, a step makes that record
 * the selected one. The details and payee steps hold their record between load and unload, so
 * their handlers test it first. Flags mark the moments when the fields are being filled by code.
 */
#include "OnlineBanking/Controllers/ORVPaymentEntrySteps.h"

#include "OnlineBanking/Controllers/ORVPaymentPayeeEditorController.h"
#include "OnlineBanking/Controllers/ORVPaymentStepSupport.h"
#include "OnlineBanking/Controllers/ORVPaymentTransitions.h"
#include "OnlineBanking/ORVOnlineBankingActions.h"
#include "OnlineBanking/ORVOnlineBankingModule.h"
#include "OnlineBanking/Presenters/ORVPaymentDetails.h"
#include "OnlineBanking/Presenters/ORVPaymentPayeeInfo.h"
#include "OnlineBanking/Presenters/ORVPaymentPreparation.h"
#include "OnlineBanking/Presenters/ORVPaymentSplit.h"
#include "OnlineBanking/Public/ORVAssistantScreenPlaceholders.h"
#include "Settings/Public/ORVCategoryEditorController.h"
#include "Shell/Public/ORVApplicationEnvironment.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVHelp.h"
#include "TransactionEntry/Public/ORVTransactionTemplateEditorController.h"

#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Controls/ORVMAutoCompleteTextField.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

namespace Details = ORVPaymentDetails;
namespace Field = ORVPaymentFieldName;
namespace Transitions = ORVPaymentTransitions;

const QString paymentEntryHelpAnchor = QStringLiteral("add-bill-pay-account");

// The edited bit of each plain field of the details screen.
quint64 paymentEntryEditedBit(const QString& name)
{
    if (name == Field::accountNumber)
        return ORVPaymentEditedAccountNumber;
    if (name == Field::dueDate)
        return ORVPaymentEditedDueDate;
    if (name == Field::amount)
        return ORVPaymentEditedAmount;
    if (name == Field::memo)
        return ORVPaymentEditedMemo;
    // The payee and category bits are set by the callbacks of their editors. For those names the
    // result is 0, which setEdited() ignores.
    return 0;
}

void paymentEntryMarkField(QLineEdit* field, bool unreadable)
{
    if (!field)
        return;
    // An empty style sheet takes the red border off again, so the same call serves for marking and
    // for clearing the mark.
    field->setStyleSheet(unreadable ? QStringLiteral("QLineEdit { border: 1px solid #c01c1c; }") : QString());
}

} // namespace

// ---- Details ----

ORVPaymentInfoStep::ORVPaymentInfoStep(const QVariantMap& params) : ORVMAssistantStep(params)
{
    namespace A = ORVOnlineBankingActions;
    addAction(A::checkDueDate, [this](QObject*) { checkDueDate(); });
    addAction(A::checkAmount, [this](QObject*) { checkAmount(); });
    addAction(A::performChangePaymentAccount, [this](QObject*) { performChangePaymentAccount(); });
    addAction(A::performSplitPaymentTransaction, [this](QObject*) { performSplitPaymentTransaction(); });
    // The action name is also the key by which updateButtons() finds the Continue button on the
    // screen.
    addAction(A::performAdvanceToNextStep, [this](QObject*) { performAdvanceToNextStep(); });
}

ORVPaymentInfoStep::~ORVPaymentInfoStep()
{
    // The editor is a child of this step and is destroyed after this destructor has run. Without
    // the reset it would still point to a delegate that is already partly gone.
    if (m_templateEditor)
        m_templateEditor->setDelegate(nullptr);
}

void ORVPaymentInfoStep::configurePrimitive(ORVCLayoutPrimitive* primitive, qint64)
{
    paymentStepPlace(primitive, placeholderIdentifier, m_form);
}

void ORVPaymentInfoStep::deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64)
{
    paymentStepForget(primitive, placeholderIdentifier, m_form);
}

QLineEdit* ORVPaymentInfoStep::field(const QString& name) const
{
    // Null while there is no form, so callers have to check the result.
    return m_form ? m_form->field(name) : nullptr;
}

bool ORVPaymentInfoStep::isEdited(quint64 field) const
{
    return m_record && (m_record->editedFields & field) != 0;
}

void ORVPaymentInfoStep::setEdited(quint64 field, bool edited)
{
    // A field of 0 means a name without a bit of its own, and there is nothing to set or clear for
    // it.
    if (!m_record || !field)
        return;
    // Touches the given bit and leaves the others: with editedFields 6, clearing 2 leaves 4, and
    // setting 1 gives 7.
    if (edited)
        m_record->editedFields |= field;
    else
        m_record->editedFields &= ~field;
}

void ORVPaymentInfoStep::didLoadScreen()
{
    // Comes first, because the rest works on m_form, which configurePrimitive() hands over to be
    // placed.
    orvConfigureScreenPlaceholder(*this, placeholderIdentifier);
    const auto session = this->session();
    if (session && m_form) {
        // The earliest due date and the amount formatter are both derived from this record, so it
        // has to be loaded before them.
        m_record = Details::loadRecord(*session);
        m_minimumDueDate = Details::minimumDueDate(*session, *m_record);
        m_dateFormatter = std::make_shared<ORVFDateFormatter>();
        // The due date may be left empty; readFields() reads it into an optional date, and the
        // Continue button stays disabled while the record has none.
        m_dateFormatter->setAllowNilDates(true);
        m_dateFormatter->setDateStyle(orv::DateFormatter::Style::Short);
        m_dateFormatter->setTimeStyle(orv::DateFormatter::Style::None);
        m_amountFormatter = Details::amountFormatter(*session, *m_record);
        const auto context = orvSessionAccountingContext(*session);
        // The two editors are made once and kept for later loads. Their field, delegate and
        // accounting context are set again below, since the fields belong to the newly made form
        // and willUnloadScreen() takes the delegate away.
        if (!m_templateEditor) {
            m_templateEditor = new ORVTransactionTemplateEditorController(this);
            m_templateEditor->setClock([] { return ORVOnlineBankingModule::environment().now(); });
        }
        // The screen's form is made anew at each load.
        m_templateEditor->setTemplateTextField(m_form->payeeField());
        m_templateEditor->setDelegate(this);
        m_templateEditor->setAccountingContext(context);
        m_templateEditor->setSelectedTransactionTemplate(m_record->paymentTransactionTemplate);
        if (!m_categoryEditor)
            m_categoryEditor = new ORVCategoryEditorController(this);
        m_categoryEditor->setCategoryTextField(field(Field::category));
        // Set at each load, because willUnloadScreen() switches it off.
        m_categoryEditor->setSupportsCreation(true);
        m_categoryEditor->setAccountingContext(context);
        // Uses the form's buttons and the category editor without checking them, so both have to
        // exist by now.
        connectFields();
        checkDueDate();
        checkAmount();
        refreshScreenElements();
        m_form->layOutAccountLine();
    }
    ORVMAssistantStep::didLoadScreen();
    updateButtons();
}

void ORVPaymentInfoStep::connectFields()
{
    // The category field is left out of this list: its edits arrive through the category editor's
    // callbacks set further down.
    for (const QString& name : {Field::payee, Field::accountNumber, Field::dueDate, Field::amount, Field::memo}) {
        QLineEdit* edit = field(name);
        if (!edit)
            continue;
        // Drops the connections that have this step as their receiver, so a repeated load does not
        // run the handlers twice. Connections from the field to other objects, such as an editor,
        // stay in place.
        disconnect(edit, nullptr, this, nullptr);
        connect(edit, &QLineEdit::textEdited, this, [this, edit] { fieldEdited(edit); });
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { fieldEditingEnded(edit); });
    }
    // Typing in the category field sets the edited bit but leaves the record's category alone;
    // that changes when an account is chosen, in the callback below.
    m_categoryEditor->setTextDidChange([this](const QString&) {
        setEdited(ORVPaymentEditedCategory, true);
        updateButtons();
    });
    m_categoryEditor->setDidSelectObject([this](const ORVCategoryEditorController::AccountRef& category) {
        if (const auto session = this->session(); session && m_record)
            Details::setCategory(*session, *m_record, category);
        refreshScreenElements();
    });
    // An emptied category counts as unedited again, the same rule that fieldEditingEnded() applies
    // to the plain fields.
    m_categoryEditor->setTextDidEndEditing([this] {
        if (QLineEdit* category = field(Field::category); category && category->text().isEmpty())
            setEdited(ORVPaymentEditedCategory, false);
        updateButtons();
    });
    disconnect(m_form->editAccountButton(), nullptr, this, nullptr);
    disconnect(m_form->editSplitsButton(), nullptr, this, nullptr);
    connect(m_form->editAccountButton(), &QPushButton::clicked, this, [this] { performChangePaymentAccount(); });
    connect(m_form->editSplitsButton(), &QPushButton::clicked, this, [this] { performSplitPaymentTransaction(); });
}

// Takes over what is being typed, at each keystroke. It is connected to textEdited, which
// QLineEdit sends for typing and not for setText(), so filling a field from the record does not
// mark it as edited.
void ORVPaymentInfoStep::fieldEdited(QLineEdit* edit)
{
    const auto session = this->session();
    if (!session || !m_record || m_refreshing)
        return;
    const QString name = edit->objectName();
    if (name == Field::payee) {
        Details::setPayee(*session, *m_record, edit->text());
    } else if (name == Field::accountNumber) {
        setEdited(ORVPaymentEditedAccountNumber, true);
        m_record->paymentAccountNumber = edit->text();
    } else if (name == Field::memo) {
        setEdited(ORVPaymentEditedMemo, true);
        Details::setMemo(*session, *m_record, edit->text());
    } else {
        // Only the due date and the amount get here. Both need parsing, so the fields are read as
        // a pair; text that is still incomplete marks its field and leaves that value in the
        // record unchanged.
        setEdited(paymentEntryEditedBit(name), true);
        (void)readFields();
    }
    refreshScreenElements();
    updateButtons();
}

void ORVPaymentInfoStep::fieldEditingEnded(QLineEdit* edit)
{
    if (!m_record || m_refreshing)
        return;
    const QString name = edit->objectName();
    // An emptied field counts as unedited, so a value filled in later can be highlighted again.
    // For the payee the bit is 0 and the call does nothing; its own bit is handled in
    // editorShouldEndEditing().
    if (edit->text().isEmpty())
        setEdited(paymentEntryEditedBit(name), false);
    // The alert is brought up to date when editing ends and not at each keystroke, so a half-typed
    // date or amount raises no new warning.
    if (name == Field::dueDate || name == Field::amount) {
        (void)readFields();
        name == Field::dueDate ? checkDueDate() : checkAmount();
    }
    updateButtons();
}

// Parses due date and amount into the record and marks the one that cannot be read. Both are tried
// even if the first fails, so both marks are current. False means that at least one was
// unreadable, or that there is no session or record; a field that is missing from the form does
// not count as a failure.
bool ORVPaymentInfoStep::readFields()
{
    const auto session = this->session();
    if (!session || !m_record)
        return false;
    bool readable = true;
    if (QLineEdit* due = field(Field::dueDate)) {
        std::optional<orv::Date> date;
        const bool ok = m_dateFormatter && m_dateFormatter->getObjectValue(&date, due->text().trimmed());
        paymentEntryMarkField(due, !ok);
        // Written only when it differs, so reading the fields because of the amount does not set
        // an unchanged due date again.
        if (ok && date != m_record->paymentDueDate)
            Details::setDueDate(*session, *m_record, date);
        readable = readable && ok;
    }
    if (QLineEdit* amountField = field(Field::amount)) {
        const QString text = amountField->text().trimmed();
        std::optional<orv::Decimal> amount;
        // Empty text is a valid reading and stores no amount. "abc" would fail in the formatter
        // instead, and the record would keep the amount it had.
        bool ok = true;
        if (!text.isEmpty()) {
            QVariant value;
            // The field refuses a negative amount or one below the smallest unit.
            ok = m_amountFormatter && m_amountFormatter->getObjectValue(&value, text) && value.canConvert<orv::Decimal>();
            if (ok)
                amount = value.value<orv::Decimal>();
        }
        paymentEntryMarkField(amountField, !ok);
        if (ok)
            Details::setAmount(*session, *m_record, amount);
        readable = readable && ok;
    }
    return readable;
}

void ORVPaymentInfoStep::checkDueDate()
{
    // Without a record there is nothing to warn about, so the date counts as acceptable;
    // checkAmount() follows the same rule. The flag keeps its value until the next check, and
    // alertString() builds its text from both flags.
    m_dueDateIsOK = !m_record || Details::dueDateIsOK(m_record->paymentDueDate, m_minimumDueDate);
    refreshScreenElements();
}

void ORVPaymentInfoStep::checkAmount()
{
    m_amountIsOK = !m_record || Details::amountIsOK(m_record->paymentAmount());
    refreshScreenElements();
}

QString ORVPaymentInfoStep::alertString() const
{
    return Details::alertString(m_dueDateIsOK, m_amountIsOK, m_record ? m_record->paymentAmount() : std::nullopt, m_minimumDueDate,
                                m_amountFormatter.get());
}

QString ORVPaymentInfoStep::splitButtonTitle() const
{
    const auto session = this->session();
    const bool split = session && m_record && Details::fields(*session, *m_record).split;
    // refreshScreenElements() sets the same two titles from the values it has already fetched, so
    // a change of wording has to be made in both places.
    return split ? paymentStepText("Edit Split...") : paymentStepText("Add Split...");
}

void ORVPaymentInfoStep::refreshScreenElements()
{
    const auto session = this->session();
    if (!session || !m_record || !m_form)
        return;
    // One snapshot of the record serves the texts, the highlights and the split state below, so
    // they agree with each other.
    const Details::Fields shown = Details::fields(*session, *m_record);
    // While this is set, fieldEdited() and fieldEditingEnded() return at once, so texts put in by
    // code are not read back as the user's input.
    m_refreshing = true;
    const auto show = [](QLineEdit* edit, const QString& text) {
        // The focused field is left alone: its formatted value would replace what the user is
        // still typing and move the cursor. Equal text is not set again either.
        if (edit && !edit->hasFocus() && edit->text() != text)
            edit->setText(text);
    };
    show(field(Field::payee), shown.payee);
    show(field(Field::accountNumber), shown.accountNumber);
    show(field(Field::dueDate), shown.dueDate && m_dateFormatter ? m_dateFormatter->stringFromDate(*shown.dueDate) : QString());
    show(field(Field::category), shown.category);
    show(field(Field::amount), shown.amount && m_amountFormatter ? m_amountFormatter->stringFromNumber(*shown.amount) : QString());
    show(field(Field::memo), shown.memo);
    m_refreshing = false;

    // The highlight tells values that were filled in from those the user typed. The payee has it
    // while a transaction template is chosen; the fields below have it while their edited bit is
    // clear and there is a value to show.
    ORVPaymentInfoView::setFieldHighlighted(field(Field::payee), m_record->paymentTransactionTemplate != nullptr);
    ORVPaymentInfoView::setFieldHighlighted(field(Field::accountNumber),
                                            !isEdited(ORVPaymentEditedAccountNumber) && !m_record->paymentAccountNumber.isEmpty());
    // A split payment has no single category to highlight, and further down its field becomes
    // read-only, so the lines can be changed only through the split screen.
    ORVPaymentInfoView::setFieldHighlighted(field(Field::category),
                                            !shown.split && !isEdited(ORVPaymentEditedCategory) && shown.categoryHasAccount);
    ORVPaymentInfoView::setFieldHighlighted(field(Field::amount),
                                            !isEdited(ORVPaymentEditedAmount) && shown.amount && !m_record->editedSplit);
    ORVPaymentInfoView::setFieldHighlighted(field(Field::memo), !isEdited(ORVPaymentEditedMemo) && !shown.memo.isEmpty());
    if (QLineEdit* category = field(Field::category))
        category->setReadOnly(shown.split);

    m_form->accountField()->setText(paymentStepText("Pay from: %1").arg(shown.accountName));
    m_form->editSplitsButton()->setText(shown.split ? paymentStepText("Edit Split...") : paymentStepText("Add Split..."));
    const QString alert = alertString();
    m_form->alertLine()->setText(alert);
    m_form->alertLine()->setVisible(!alert.isEmpty());
    // Laid out again at the end, after the account text and the button title have been replaced.
    m_form->layOutAccountLine();
}

void ORVPaymentInfoStep::updateScreen()
{
    ORVMAssistantStep::updateScreen();
    updateButtons();
}

void ORVPaymentInfoStep::updateButtons()
{
    if (!hasScreen())
        return;
    QPushButton* button = screen()->buttonForAction(ORVOnlineBankingActions::performAdvanceToNextStep);
    const auto session = this->session();
    if (!button || !session || !m_record)
        return;
    const Details::Fields shown = Details::fields(*session, *m_record);
    // Asks only whether payee, amount and due date are present in the record. Whether they are
    // acceptable is judged in performAdvanceToNextStep(), which can explain a refusal.
    button->setEnabled(!shown.payee.isEmpty() && shown.amount.has_value() && shown.dueDate.has_value());
}

void ORVPaymentInfoStep::willUnloadScreen()
{
    // The editors outlive the screen, so their ways back into this step are cut before the form
    // goes. didLoadScreen() and connectFields() set them up again.
    if (m_templateEditor)
        m_templateEditor->setDelegate(nullptr);
    if (m_categoryEditor) {
        m_categoryEditor->setDidSelectObject({});
        m_categoryEditor->setTextDidChange({});
        m_categoryEditor->setTextDidEndEditing({});
        m_categoryEditor->setSupportsCreation(false);
    }
    // Handlers that still run after this find no record and return without doing anything.
    m_record = nullptr;
    ORVMAssistantStep::willUnloadScreen();
}

void ORVPaymentInfoStep::autoFillWithPayeeName(const QString& name,
                                               const std::shared_ptr<ORVCAccountingTransactionTemplate>& transactionTemplate)
{
    const auto session = this->session();
    if (!session || !m_record)
        return;
    // Filling in a payee can change the earliest due date, so the returned one replaces the old.
    // The due-date flag is not judged against it here; that happens at the next checkDueDate().
    m_minimumDueDate = Details::autoFill(*session, *m_record, name, transactionTemplate);
    refreshScreenElements();
}

bool ORVPaymentInfoStep::editorShouldBeginEditing(QObject* editor, QWidget*)
{
    const auto session = this->session();
    // The context is set anew when typing begins, and the payee counts as typed from here on.
    // Choosing a template clears that bit again in editorDidSelectObject().
    if (editor == static_cast<QObject*>(m_templateEditor) && session && m_record) {
        m_templateEditor->setAccountingContext(orvSessionAccountingContext(*session));
        // Memorized transactions with a line in the paying account are not offered.
        m_templateEditor->setIgnoredAccounts({Details::payingAccountID(*session, *m_record)});
        setEdited(ORVPaymentEditedPayee, true);
    }
    return true;
}

bool ORVPaymentInfoStep::editorShouldEndEditing(QObject* editor, QWidget* control)
{
    auto* edit = qobject_cast<QLineEdit*>(control);
    // Leaving the field empty takes back the edited bit that was set when editing began.
    if (editor == static_cast<QObject*>(m_templateEditor) && edit && edit->text().isEmpty())
        setEdited(ORVPaymentEditedPayee, false);
    updateButtons();
    return true;
}

void ORVPaymentInfoStep::editorDidSelectObject(QObject* editor, const QVariant& object, QWidget* control)
{
    if (editor != static_cast<QObject*>(m_templateEditor) || !m_record)
        return;
    const auto chosen = Details::templateFromVariant(object);
    m_record->paymentTransactionTemplate = chosen;
    // A chosen template means the payee was picked and not typed, so the bit is cleared. Without
    // one it stays a typed payee.
    setEdited(ORVPaymentEditedPayee, chosen == nullptr);
    auto* edit = qobject_cast<QLineEdit*>(control);
    // The payee name goes into the record first, and autofill then works on a record that already
    // has it.
    if (const auto session = this->session(); session && edit)
        Details::setPayee(*session, *m_record, edit->text());
    autoFillWithPayeeName(edit ? edit->text() : QString(), chosen);
    updateButtons();
}

void ORVPaymentInfoStep::performChangePaymentAccount()
{
    if (const auto session = this->session(); session && m_record) {
        // The record is handed over through the session, so it has to be selected before the
        // advance leads to the next step.
        ORVPaymentSessionData(*session).setSelectedPaymentSessionRecord(m_record);
        orvAdvanceAssistantStep(*this, Transitions::changeAccount);
    }
}

void ORVPaymentInfoStep::performSplitPaymentTransaction()
{
    if (const auto session = this->session(); session && m_record) {
        // The split step asks the session for the selected record when it loads. Without this line
        // it could show the lines of another payment, or none.
        ORVPaymentSessionData(*session).setSelectedPaymentSessionRecord(m_record);
        orvAdvanceAssistantStep(*this, Transitions::splitTransaction);
    }
}

void ORVPaymentInfoStep::presentWarning(const QString& message, const QString& informative)
{
    ORVMAlert alert = ORVMAlert::make(message);
    alert.style = ORVMAlert::Style::Warning;
    alert.informativeText = informative;
    ORVOnlineBankingModule::environment().sheetPresenter().presentAlert(paymentStepWindow(*this), alert, {});
}

void ORVPaymentInfoStep::performAdvanceToNextStep()
{
    const auto session = this->session();
    // The fields are read once more, so text that has not yet been taken over counts too.
    // Unreadable text stops here, with its field already marked.
    if (!session || !m_record || !readFields())
        return;
    if (Details::dueDateIsInThePast(*session, *m_record)) {
        presentWarning(paymentStepText("The requested date is too early"),
                       paymentStepText("You may not request payments to be made in the past. Either select a different due date, or "
                                       "update your system clock."));
        return;
    }
    // Judged on the amount as it is now, also when autofill or typing set it without the check.
    checkDueDate();
    // This refreshes m_amountIsOK, which decides just below whether the payment may go on.
    checkAmount();
    // The sign of the amount picks the explanation: a positive amount is told the maximum,
    // anything else gets the text about amounts below zero.
    if (!m_amountIsOK) {
        const auto amount = m_record->paymentAmount();
        const QString maximum =
            m_amountFormatter ? m_amountFormatter->stringFromNumber(Details::maximumAmount()) : Details::maximumAmount().toString();
        presentWarning(paymentStepText("The requested amount is not supported"),
                       amount && *amount > orv::Decimal()
                           ? paymentStepText("Tallora does not support payment amounts greater than %1.").arg(maximum)
                           : paymentStepText("Tallora does not support payment amounts less than zero."));
        return;
    }
    // The route depends on what the record still needs. No route at all means that required
    // information is missing, and the step stays on its screen with an alert.
    const std::optional<QString> route = Details::routeAtContinue(*session, *m_record);
    if (!route) {
        // Not translated.
        const orv::Error missing =
            orv::Error::make(orv::NSCocoaErrorDomain, 1, QStringLiteral("One or more fields are missing required information."));
        ORVOnlineBankingModule::environment().sheetPresenter().presentAlert(paymentStepWindow(*this), ORVMAlert::forError(missing), {});
        return;
    }
    orvAdvanceAssistantStep(*this, *route);
}

// ---- Paying account ----

ORVPaymentAccountSelectionStep::ORVPaymentAccountSelectionStep(const QVariantMap& params) : ORVMAssistantStep(params)
{
    addAction(ORVOnlineBankingActions::performAdvanceToNextStep, [this](QObject*) { performAdvanceToNextStep(); });
    addAction(ORVOnlineBankingActions::learnMoreAccountSetup, [this](QObject*) { learnMoreAccountSetup(); });
}

void ORVPaymentAccountSelectionStep::configurePrimitive(ORVCLayoutPrimitive* primitive, qint64)
{
    paymentStepPlace(primitive, placeholderIdentifier, m_list);
}

void ORVPaymentAccountSelectionStep::deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64)
{
    paymentStepForget(primitive, placeholderIdentifier, m_list);
}

void ORVPaymentAccountSelectionStep::didLoadScreen()
{
    orvConfigureScreenPlaceholder(*this, placeholderIdentifier);
    const auto session = this->session();
    if (session && m_list) {
        // The same rows are shown and searched for the account to preselect, so the preselection
        // refers to what the list contains.
        const QList<ORVPaymentPreparation::AccountRow> rows = ORVPaymentPreparation::accountRows(*session);
        QList<ORVPaymentAccountListView::Row> shown;
        for (const auto& row : rows)
            shown.append({row.group, row.title, row.accountID, row.status});
        m_list->setRows(shown);
        m_list->selectAccountID(ORVPaymentPreparation::preselectedAccountID(*session, rows));
        // Cut before connecting again, so that one change of selection leads to one update. The
        // updateScreen() at the end of this method sets the button for the preselected account.
        disconnect(m_list, nullptr, this, nullptr);
        connect(m_list, &ORVPaymentAccountListView::selectionChanged, this, [this] { updateScreen(); });
    }
    ORVMAssistantStep::didLoadScreen();
    updateScreen();
}

void ORVPaymentAccountSelectionStep::updateScreen()
{
    ORVMAssistantStep::updateScreen();
    if (!hasScreen())
        return;
    // Continue needs a selected account. performAdvanceToNextStep() repeats the test, so the
    // action is harmless when it is sent in another way than by the button.
    if (QPushButton* button = screen()->buttonForAction(ORVOnlineBankingActions::performAdvanceToNextStep))
        button->setEnabled(m_list && !m_list->selectedAccountID().isEmpty());
}

void ORVPaymentAccountSelectionStep::willLeaveStep()
{
    // A change in the list after the step has been left must not run updateScreen() any more.
    if (m_list)
        disconnect(m_list, nullptr, this, nullptr);
    ORVMAssistantStep::willLeaveStep();
}

void ORVPaymentAccountSelectionStep::performAdvanceToNextStep()
{
    const auto session = this->session();
    const QString accountID = m_list ? m_list->selectedAccountID() : QString();
    if (!session || accountID.isEmpty())
        return;
    // chooseAccount() stores the choice and answers with the transition, so where the assistant
    // goes next depends on the account that was picked.
    orvAdvanceAssistantStep(*this, ORVPaymentPreparation::chooseAccount(*session, accountID));
}

void ORVPaymentAccountSelectionStep::learnMoreAccountSetup()
{
    orvOpenHelpAnchor(paymentEntryHelpAnchor);
}

ORVPaymentAccountActivationStep::ORVPaymentAccountActivationStep(const QVariantMap& params) : ORVMAssistantStep(params)
{
    addAction(ORVOnlineBankingActions::performAdvanceToNextStep, [this](QObject*) { performAdvanceToNextStep(); });
}

void ORVPaymentAccountActivationStep::configurePrimitive(ORVCLayoutPrimitive* primitive, qint64)
{
    paymentStepPlace(primitive, placeholderIdentifier, m_form);
}

void ORVPaymentAccountActivationStep::deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64)
{
    paymentStepForget(primitive, placeholderIdentifier, m_form);
}

void ORVPaymentAccountActivationStep::didLoadScreen()
{
    orvConfigureScreenPlaceholder(*this, placeholderIdentifier);
    ORVMAssistantStep::didLoadScreen();
    if (m_form)
        m_form->setMainText(
            paymentStepText("Online bill payment is not active for this account yet. If you have already signed up for bill payment "
                            "with your bank, click Continue to start paying bills from this account. Your bank refuses payments "
                            "from an account it has not activated."));
}

void ORVPaymentAccountActivationStep::performAdvanceToNextStep()
{
    if (const auto session = this->session()) {
        // Comes before the advance, so the step that follows finds the account already activated.
        ORVPaymentPreparation::activateChosenAccount(*session);
        orvAdvanceAssistantStep(*this, Transitions::continueOn);
    }
}

ORVPaymentAccountUnsupportedStep::ORVPaymentAccountUnsupportedStep(const QVariantMap& params) : ORVMAssistantStep(params)
{
    addAction(ORVOnlineBankingActions::learnMoreAccountSetup, [this](QObject*) { learnMoreAccountSetup(); });
}

void ORVPaymentAccountUnsupportedStep::configurePrimitive(ORVCLayoutPrimitive* primitive, qint64)
{
    paymentStepPlace(primitive, placeholderIdentifier, m_form);
}

void ORVPaymentAccountUnsupportedStep::deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64)
{
    paymentStepForget(primitive, placeholderIdentifier, m_form);
}

void ORVPaymentAccountUnsupportedStep::didLoadScreen()
{
    orvConfigureScreenPlaceholder(*this, placeholderIdentifier);
    ORVMAssistantStep::didLoadScreen();
    if (m_form)
        m_form->setMainText(paymentStepText("None of your accounts can pay bills online yet. Connect an account whose bank offers "
                                            "online bill payment, then try again."));
}

void ORVPaymentAccountUnsupportedStep::learnMoreAccountSetup()
{
    orvOpenHelpAnchor(paymentEntryHelpAnchor);
}

// ---- Payee address ----

ORVPaymentPayeeInfoStep::ORVPaymentPayeeInfoStep(const QVariantMap& params) : ORVMAssistantStep(params)
{
    addAction(ORVOnlineBankingActions::performAdvanceToNextStep, [this](QObject*) { performAdvanceToNextStep(); });
}

ORVPaymentPayeeInfoStep::~ORVPaymentPayeeInfoStep()
{
    // The payee editor is a child and is destroyed after this destructor has run, so it must not
    // keep this step as its delegate.
    if (m_payeeEditor)
        m_payeeEditor->setDelegate(nullptr);
}

void ORVPaymentPayeeInfoStep::configurePrimitive(ORVCLayoutPrimitive* primitive, qint64)
{
    paymentStepPlace(primitive, placeholderIdentifier, m_form);
}

void ORVPaymentPayeeInfoStep::deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64)
{
    paymentStepForget(primitive, placeholderIdentifier, m_form);
}

QString ORVPaymentPayeeInfoStep::selectedState() const
{
    // The state has its own getter and setter because it passes through a check of the typed text;
    // showAddress() and readAddress() both use them instead of the address's state value.
    return m_record ? ORVPaymentPayeeInfo::selectedState(*m_record) : QString();
}

void ORVPaymentPayeeInfoStep::setSelectedState(const QString& text)
{
    if (m_record)
        ORVPaymentPayeeInfo::setSelectedState(*m_record, text);
}

void ORVPaymentPayeeInfoStep::didLoadScreen()
{
    orvConfigureScreenPlaceholder(*this, placeholderIdentifier);
    const auto session = this->session();
    if (session && m_form) {
        m_record = ORVPaymentPayeeInfo::loadRecordAddress(*session);
        // Made once and kept. The field and the delegate are set again at each load, as
        // willUnloadScreen() clears the delegate.
        if (!m_payeeEditor)
            m_payeeEditor = new ORVPaymentPayeeEditorController(this);
        m_payeeEditor->setPayeeTextField(m_form->field(ORVPaymentFieldName::recipient));
        m_payeeEditor->setDelegate(this);
        m_payeeEditor->setAccountingContext(orvSessionAccountingContext(*session));
        for (const QString& name :
             {ORVPaymentFieldName::recipient, ORVPaymentFieldName::street1, ORVPaymentFieldName::street2, ORVPaymentFieldName::street3,
              ORVPaymentFieldName::city, ORVPaymentFieldName::state, ORVPaymentFieldName::postalCode, ORVPaymentFieldName::phone})
            if (QLineEdit* edit = m_form->field(name)) {
                // Removes this step's earlier connections. For the state field that includes the
                // editingFinished connection made below, so this loop has to run before it.
                disconnect(edit, nullptr, this, nullptr);
                connect(edit, &QLineEdit::textEdited, this, [this] { readAddress(); });
            }
        // Only the states complete.
        if (QLineEdit* state = m_form->field(ORVPaymentFieldName::state)) {
            // The completer belongs to the field and goes with it, so one is made only for a field
            // that has none yet.
            if (!state->completer()) {
                auto* completer = new QCompleter(ORVPaymentPayeeInfo::stateCompletions(QString()), state);
                completer->setCaseSensitivity(Qt::CaseInsensitive);
                completer->setCompletionMode(QCompleter::PopupCompletion);
                state->setCompleter(completer);
            }
            connect(state, &QLineEdit::editingFinished, this, [this, state] {
                // The typed state is checked when editing ends. If the record then holds a state,
                // the field takes over its spelling; if it holds none, the typed text stays so
                // that the user can correct it.
                const QString shown = ORVPaymentPayeeInfo::validatedStateText(state->text());
                setSelectedState(shown);
                if (!selectedState().isEmpty() && state->text() != selectedState())
                    state->setText(selectedState());
                updateButtons();
            });
        }
        showAddress();
    }
    ORVMAssistantStep::didLoadScreen();
    updateButtons();
}

void ORVPaymentPayeeInfoStep::showAddress()
{
    if (!m_form || !m_record)
        return;
    // Keeps readAddress() from storing a half-filled form, such as the new recipient with the
    // street of the previous one.
    m_showing = true;
    namespace F = ORVPaymentFieldName;
    const ORVPaymentPayeeInfo::Address address = ORVPaymentPayeeInfo::addressOf(*m_record);
    const QList<std::pair<QString, QString>> values = {
        {F::recipient, address.recipient},   {F::street1, address.street1}, {F::street2, address.street2},
        {F::street3, address.street3},       {F::city, address.city},       {F::state, selectedState()},
        {F::postalCode, address.postalCode}, {F::phone, address.phone},
    };
    // A field with the focus keeps its text, so filling in an address does not overwrite what is
    // being typed there.
    for (const auto& [name, value] : values)
        if (QLineEdit* edit = m_form->field(name); edit && !edit->hasFocus() && edit->text() != value)
            edit->setText(value);
    m_showing = false;
}

void ORVPaymentPayeeInfoStep::readAddress()
{
    if (!m_form || !m_record || m_showing)
        return;
    namespace F = ORVPaymentFieldName;
    const auto text = [this](const QString& name) {
        QLineEdit* edit = m_form->field(name);
        return edit ? edit->text() : QString();
    };
    // The values go in by position: recipient, three street lines, city, state, postal code,
    // phone. The sixth, the state, is passed empty because setSelectedState() sets it right after;
    // storing the address second would leave the record without its state.
    ORVPaymentPayeeInfo::storeAddress(*m_record,
                                      {text(F::recipient), text(F::street1), text(F::street2), text(F::street3), text(F::city), QString(),
                                       text(F::postalCode), text(F::phone)});
    setSelectedState(ORVPaymentPayeeInfo::validatedStateText(text(F::state)));
    updateButtons();
}

void ORVPaymentPayeeInfoStep::autoFillWithPayee(const std::shared_ptr<ORVCAccountingOFXPayee>& payee)
{
    const auto session = this->session();
    // Without a payee the address stays as typed, and just the button is judged again.
    if (session && payee && m_record) {
        ORVPaymentPayeeInfo::autoFillWithPayee(*session, *m_record, payee);
        showAddress();
    }
    updateButtons();
}

void ORVPaymentPayeeInfoStep::editorDidSelectObject(QObject* editor, const QVariant& object, QWidget*)
{
    if (editor != static_cast<QObject*>(m_payeeEditor))
        return;
    // The typed fields are stored first, so autofill starts from what is on the screen. In the
    // other order, reading the fields would write the old texts over the filled-in address.
    readAddress();
    autoFillWithPayee(ORVPaymentPayeeInfo::payeeFromVariant(object));
}

void ORVPaymentPayeeInfoStep::updateScreen()
{
    ORVMAssistantStep::updateScreen();
    updateButtons();
}

void ORVPaymentPayeeInfoStep::updateButtons()
{
    if (!hasScreen())
        return;
    // Without a record the button is disabled, as there is nothing to continue with.
    if (QPushButton* button = screen()->buttonForAction(ORVOnlineBankingActions::performAdvanceToNextStep))
        button->setEnabled(m_record && ORVPaymentPayeeInfo::canContinue(*m_record));
}

void ORVPaymentPayeeInfoStep::willUnloadScreen()
{
    if (m_payeeEditor)
        m_payeeEditor->setDelegate(nullptr);
    // From here on readAddress(), showAddress() and the state's setter do nothing until a screen
    // is loaded again.
    m_record = nullptr;
    ORVMAssistantStep::willUnloadScreen();
}

void ORVPaymentPayeeInfoStep::performAdvanceToNextStep()
{
    // The address is read again before it is judged, so the decision rests on the present field
    // texts and not on the last edit that was noticed.
    readAddress();
    if (!m_record || !ORVPaymentPayeeInfo::canContinue(*m_record))
        return;
    // The bank's placeholder for a payee who gave no account number.
    if (m_record->paymentAccountNumber.isEmpty())
        m_record->paymentAccountNumber = QStringLiteral("CASH");
    orvAdvanceAssistantStep(*this, Transitions::continueOn);
}

// ---- Summary ----

ORVPaymentSummaryStep::ORVPaymentSummaryStep(const QVariantMap& params) : ORVMAssistantStep(params)
{
    namespace A = ORVOnlineBankingActions;
    addAction(A::performEditCurrentRecordPayee, [this](QObject*) { performEditCurrentRecordPayee(); });
    addAction(A::performEditCurrentPaymentRecord, [this](QObject*) { performEditCurrentPaymentRecord(); });
    addAction(A::performSubmitPayments, [this](QObject*) { performSubmitPayments(); });
}

void ORVPaymentSummaryStep::configurePrimitive(ORVCLayoutPrimitive* primitive, qint64)
{
    paymentStepPlace(primitive, placeholderIdentifier, m_view);
}

void ORVPaymentSummaryStep::deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64)
{
    paymentStepForget(primitive, placeholderIdentifier, m_view);
}

QList<ORVPaymentSessionRecordRef> ORVPaymentSummaryStep::orderedPayments() const
{
    const auto session = this->session();
    // Taken from the session at each call, so the row numbers used below refer to the list as it
    // is now. Without a session the list is empty.
    return session ? ORVPaymentSessionData(*session).paymentSessionRecords() : QList<ORVPaymentSessionRecordRef>();
}

int ORVPaymentSummaryStep::mainViewDisplayIndex() const
{
    // Index 0 is used for one payment and also for none, index 1 from two payments on.
    return orderedPayments().size() > 1 ? 1 : 0;
}

void ORVPaymentSummaryStep::didLoadScreen()
{
    orvConfigureScreenPlaceholder(*this, placeholderIdentifier);
    ORVMAssistantStep::didLoadScreen();
    const auto session = this->session();
    if (!session || !m_view)
        return;
    QList<ORVPaymentSummaryView::Row> rows;
    for (const auto& row : ORVPaymentPreparation::summaryRows(*session))
        rows.append({row.payee, row.address1, row.address2, row.account, row.amount, row.dueDate, row.withdrawalDate, row.memo});
    m_view->setRows(rows, mainViewDisplayIndex());
    disconnect(m_view, nullptr, this, nullptr);
    // A negative row comes with no particular payment and means the current one, which the methods
    // below take to be the last in the list. A row of 0 or more is used as the index.
    connect(m_view, &ORVPaymentSummaryView::editPaymentRequested, this,
            [this](int row) { row < 0 ? performEditCurrentPaymentRecord() : performEditPaymentRecord(row); });
    connect(m_view, &ORVPaymentSummaryView::editPayeeRequested, this,
            [this](int row) { row < 0 ? performEditCurrentRecordPayee() : performEditRecordPayee(row); });
}

void ORVPaymentSummaryStep::willUnloadScreen()
{
    if (m_view)
        disconnect(m_view, nullptr, this, nullptr);
    ORVMAssistantStep::willUnloadScreen();
}

void ORVPaymentSummaryStep::editRecord(int row, const QString& transition)
{
    const auto session = this->session();
    const QList<ORVPaymentSessionRecordRef> records = orderedPayments();
    // Also catches the empty list: with no payments the callers below pass 0 - 1 = -1, and nothing
    // happens.
    if (!session || row < 0 || row >= records.size())
        return;
    // The next step works on the selected record, so the selection has to be made before the
    // advance.
    ORVPaymentSessionData(*session).setSelectedPaymentSessionRecord(records.at(row));
    orvAdvanceAssistantStep(*this, transition);
}

void ORVPaymentSummaryStep::performEditCurrentRecordPayee()
{
    // The current payment is the last record: with three payments that is row 2.
    editRecord(int(orderedPayments().size()) - 1, Transitions::editPayeeInfo);
}

void ORVPaymentSummaryStep::performEditCurrentPaymentRecord()
{
    editRecord(int(orderedPayments().size()) - 1, Transitions::changeInfo);
}

void ORVPaymentSummaryStep::performEditRecordPayee(int row)
{
    editRecord(row, Transitions::editPayeeInfo);
}

void ORVPaymentSummaryStep::performEditPaymentRecord(int row)
{
    editRecord(row, Transitions::changeInfo);
}

void ORVPaymentSummaryStep::performSubmitPayments()
{
    // One process-wide guard: a second press while the first is still inside its advance.
    static bool advancing = false;
    // This covers just the time inside the advance, since the flag falls as soon as that call
    // returns. A submission that is still running after that is guarded by the running mark in
    // performSubmitPayment().
    if (advancing)
        return;
    advancing = true;
    orvAdvanceAssistantStep(*this, Transitions::continueOn);
    advancing = false;
}

// ---- Split ----

ORVPaymentSplitTransactionStep::ORVPaymentSplitTransactionStep(const QVariantMap& params) : ORVMAssistantStep(params)
{
    addAction(ORVOnlineBankingActions::performValidateAndAdvance, [this](QObject*) { performValidateAndAdvance(); });
}

void ORVPaymentSplitTransactionStep::configurePrimitive(ORVCLayoutPrimitive* primitive, qint64)
{
    paymentStepPlace(primitive, placeholderIdentifier, m_view);
}

void ORVPaymentSplitTransactionStep::deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64)
{
    paymentStepForget(primitive, placeholderIdentifier, m_view);
}

ORVPaymentSessionRecordRef ORVPaymentSplitTransactionStep::paymentSessionRecord() const
{
    const auto session = this->session();
    // Fetched from the session each time instead of being kept, so the step follows the record
    // that the details step has selected.
    return session ? ORVPaymentSessionData(*session).selectedPaymentSessionRecord() : nullptr;
}

QString ORVPaymentSplitTransactionStep::totalPaymentAmount() const
{
    const auto session = this->session();
    const auto record = paymentSessionRecord();
    return session && record ? ORVPaymentSplit::totalPaymentAmount(*session, *record) : QString();
}

void ORVPaymentSplitTransactionStep::didLoadScreen()
{
    orvConfigureScreenPlaceholder(*this, placeholderIdentifier);
    ORVMAssistantStep::didLoadScreen();
    if (!m_view)
        return;
    // Cut first, so that after a second load one click still adds or removes once.
    disconnect(m_view->addButton(), nullptr, this, nullptr);
    disconnect(m_view->removeButton(), nullptr, this, nullptr);
    // The numbers are the segments of performEditLineItems(): 0 adds a line and 1 removes the
    // selected ones.
    connect(m_view->addButton(), &QToolButton::clicked, this, [this] { performEditLineItems(0); });
    connect(m_view->removeButton(), &QToolButton::clicked, this, [this] { performEditLineItems(1); });
    showLines();
    m_view->selectRow(0);
}

void ORVPaymentSplitTransactionStep::showLines()
{
    const auto session = this->session();
    const auto record = paymentSessionRecord();
    if (!m_view || !session || !record)
        return;
    // The old editors go before the row count changes, as they are tied to fields of the old rows.
    // Because this deletes them, showLines() must not be called from within an editor's own
    // callback.
    qDeleteAll(m_categoryEditors);
    m_categoryEditors.clear();
    const int rows = int(ORVPaymentSplit::lines(*session, *record).size());
    m_view->setRowCount(rows);
    const auto context = orvSessionAccountingContext(*session);
    for (int row = 0; row < rows; ++row) {
        auto* editor = new ORVCategoryEditorController(this);
        editor->setCategoryTextField(m_view->field(row, ORVPaymentSplitView::CategoryTag));
        editor->setAccountingContext(context);
        editor->setSupportsCreation(false);
        QLineEdit* category = m_view->field(row, ORVPaymentSplitView::CategoryTag);
        // Typing just notes that the split was edited. The value reaches the record when a
        // category is chosen or when editing of a number field ends.
        editor->setTextDidChange([this](const QString&) {
            if (const auto current = paymentSessionRecord())
                current->editedSplit = true;
        });
        // The field is kept and its row looked up when the choice is made, so the callback does
        // not rely on a row number from the time it was set up.
        editor->setDidSelectObject([this, category](const ORVCategoryEditorController::AccountRef& chosen) {
            if (m_view)
                categoryChosen(m_view->rowForView(category), chosen);
        });
        m_categoryEditors.append(editor);
        for (const auto tag : {ORVPaymentSplitView::DecreaseTag, ORVPaymentSplitView::IncreaseTag, ORVPaymentSplitView::ExchangeRateTag}) {
            QLineEdit* edit = m_view->field(row, tag);
            connect(edit, &QLineEdit::textEdited, this, [this] {
                if (const auto current = paymentSessionRecord())
                    current->editedSplit = true;
            });
            connect(edit, &QLineEdit::editingFinished, this, [this, edit] { fieldEditingEnded(edit); });
        }
        showLine(row);
    }
    m_view->totalLabel()->setText(paymentStepText("Total payment: %1").arg(totalPaymentAmount()));
}

void ORVPaymentSplitTransactionStep::showLine(int row)
{
    const auto session = this->session();
    const auto record = paymentSessionRecord();
    if (!m_view || !session || !record)
        return;
    const QList<ORVPaymentSplit::Line> lines = ORVPaymentSplit::lines(*session, *record);
    if (row < 0 || row >= lines.size())
        return;
    const ORVPaymentSplit::Line& line = lines.at(row);
    // No amount gives an empty field and not a zero. A line without a formatter shows the plain
    // decimal text.
    const auto text = [&line](const std::optional<orv::Decimal>& amount) {
        return amount ? (line.formatter ? line.formatter->stringFromNumber(*amount) : amount->toString()) : QString();
    };
    m_view->field(row, ORVPaymentSplitView::CategoryTag)->setText(line.category);
    m_view->field(row, ORVPaymentSplitView::DecreaseTag)->setText(text(line.decrease));
    m_view->field(row, ORVPaymentSplitView::IncreaseTag)->setText(text(line.increase));
    m_view->field(row, ORVPaymentSplitView::ExchangeRateTag)->setText(line.exchangeRate ? line.exchangeRate->toString() : QString());
    // The exchange rate and its label are shown just for lines whose rate can vary; the field is
    // still filled in for the others.
    m_view->field(row, ORVPaymentSplitView::ExchangeRateTag)->setVisible(line.canVaryExchangeRate);
    m_view->exchangeRateLabel(row)->setVisible(line.canVaryExchangeRate);
}

void ORVPaymentSplitTransactionStep::categoryChosen(int row, const std::shared_ptr<ORVCAccountingAccountBase>& category)
{
    const auto session = this->session();
    const auto record = paymentSessionRecord();
    if (!session || !record || row < 0)
        return;
    // Redraws the one line and leaves the editors alone. This runs inside the callback of a
    // category editor, which showLines() would delete.
    if (ORVPaymentSplit::setCategory(*session, *record, row, category))
        showLine(row);
    if (m_view)
        m_view->totalLabel()->setText(paymentStepText("Total payment: %1").arg(totalPaymentAmount()));
}

void ORVPaymentSplitTransactionStep::fieldEditingEnded(QLineEdit* edit)
{
    const auto session = this->session();
    const auto record = paymentSessionRecord();
    // The row is -1 without a view, and a negative row ends the method, so m_view can be used
    // below without another check.
    const int row = m_view ? m_view->rowForView(edit) : -1;
    if (!session || !record || row < 0)
        return;
    // QList::value() gives a default line instead of failing when the record has fewer lines than
    // the view has rows.
    const ORVPaymentSplit::Line line = ORVPaymentSplit::lines(*session, *record).value(row);
    std::optional<orv::Decimal> value;
    // The line's formatter is tried first, then a plain decimal number. Text that neither can read
    // leaves the value empty, just like an emptied field, and the setter is called without an
    // amount.
    if (!edit->text().trimmed().isEmpty()) {
        QVariant parsed;
        if (line.formatter && line.formatter->getObjectValue(&parsed, edit->text().trimmed()) && parsed.canConvert<orv::Decimal>())
            value = parsed.value<orv::Decimal>();
        else if (const orv::Decimal plain = orv::Decimal::fromString(edit->text().trimmed()); !plain.isNaN())
            value = plain;
    }
    const int tag = edit == m_view->field(row, ORVPaymentSplitView::DecreaseTag) ? ORVPaymentSplitView::DecreaseTag
        : edit == m_view->field(row, ORVPaymentSplitView::IncreaseTag)           ? ORVPaymentSplitView::IncreaseTag
                                                                                 : ORVPaymentSplitView::ExchangeRateTag;
    if (tag == ORVPaymentSplitView::DecreaseTag)
        ORVPaymentSplit::setDecrease(*session, *record, row, value);
    else if (tag == ORVPaymentSplitView::IncreaseTag)
        ORVPaymentSplit::setIncrease(*session, *record, row, value);
    else
        ORVPaymentSplit::setExchangeRate(*session, *record, row, value);
    // The line is shown again from the record, so the field ends up with the stored value in its
    // formatted form, and the total follows.
    showLine(row);
    m_view->totalLabel()->setText(paymentStepText("Total payment: %1").arg(totalPaymentAmount()));
}

void ORVPaymentSplitTransactionStep::performEditLineItems(int segment)
{
    const auto session = this->session();
    const auto record = paymentSessionRecord();
    if (!session || !record || !m_view)
        return;
    // Adding or removing changes the number of rows, so the lines are built anew before a row is
    // selected; the index refers to the new list.
    if (segment == 0) {
        const int row = ORVPaymentSplit::addLine(*session, *record);
        showLines();
        m_view->selectRow(row);
        return;
    }
    // No value means that nothing was removed, and the rows on the screen stay as they are.
    if (const std::optional<int> selected = ORVPaymentSplit::removeLines(*session, *record, m_view->selectedRows())) {
        showLines();
        m_view->selectRow(*selected);
    }
}

void ORVPaymentSplitTransactionStep::performValidateAndAdvance()
{
    const auto session = this->session();
    const auto record = paymentSessionRecord();
    if (!session || !record)
        return;
    // A number still being typed reaches the record only when its editing ends, so the focused
    // field is taken over first. validate() looks at the record and not at the fields.
    if (QWidget* focused = m_view ? m_view->focusWidget() : nullptr)
        if (auto* edit = qobject_cast<QLineEdit*>(focused))
            fieldEditingEnded(edit);
    if (!ORVPaymentSplit::validate(*session, *record)) {
        // Not translated.
        const orv::Error refused =
            orv::Error::make(orv::NSCocoaErrorDomain, 1,
                             QStringLiteral("Your total payment must be greater than 0. Please verify that each line item is correct."));
        ORVOnlineBankingModule::environment().sheetPresenter().presentAlert(paymentStepWindow(*this), ORVMAlert::forError(refused), {});
        return;
    }
    // Goes back instead of sending a transition: the split is already in the record, and the
    // screen before shows it when it loads again.
    if (session->process())
        session->process()->back();
}

void ORVPaymentSplitTransactionStep::willUnloadScreen()
{
    // The editors hold fields of the screen that is going away. showLines() makes new ones at the
    // next load.
    qDeleteAll(m_categoryEditors);
    m_categoryEditors.clear();
    ORVMAssistantStep::willUnloadScreen();
}
