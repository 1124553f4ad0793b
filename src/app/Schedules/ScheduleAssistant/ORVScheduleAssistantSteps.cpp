/*
 * Runs three screens over one schedule set held in the assistant session's data: a detail form,
 * and two further screens for its schedules and its line items. Each step makes its own presenter
 * from that set, so edits pass between steps through the set. The detail step keeps the date,
 * amount and source account in its own members while the user edits; leaving by a further screen
 * or by Done first checks the fields, then writes them back. Done also ends the editor and
 * commits. The category, type and repeat pattern are applied as soon as they are chosen.
 */
#include "Schedules/ScheduleAssistant/ORVScheduleAssistantSteps.h"

#include "Schedules/ORVSchedulesActions.h"
#include "Schedules/ScheduleAssistant/ORVScheduleAssistantTransitions.h"

#include "Settings/Public/ORVCategoryEditorController.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"
#include "Shell/Public/ORVDocumentAccess.h"
#include "TransactionEntry/Public/ORVTransactionTemplateEditorController.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Templates/Editors/ORVCAccountingScheduleSetEditor.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleSet.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "Foundation/Process/ORVFProcess.h"
#include "MacOSSupport/Assistants/ORVMAssistantScreenInfo.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/Controls/ORVMAutoCompleteTextField.h"
#include "MacOSSupport/Support/ORVMSystemBeep.h"
#include "platform/KeyValueCoding.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>

namespace {

namespace Keys = ORVAssistantSessionDataKeys;
// Preset by the budget assistant for the schedule sets it makes (its session data's keys).
const QString scheduleAssistantSelectedAccountKey = QStringLiteral("selectedAccount");
// Read at each refill of the detail form as the fallback source account, and left in the session
// data, unlike the selected account, which is taken out once used.
const QString scheduleAssistantSourceAccountKey = QStringLiteral("scheduledTemplateSourceAccount");

ORVScheduleSetPresenter::Clock& scheduleAssistantClockSlot()
{
    // A function-local static is made at first use, so the clock can be set or read at any point
    // of startup without depending on the order in which globals are built.
    static ORVScheduleSetPresenter::Clock clock;
    return clock;
}

QString scheduleAssistantText(const char* text)
{
    // The texts of this helper are looked up under this one context, so their translations must be
    // filed under the detail step's class name; under another context the source text would show.
    return QCoreApplication::translate("ORVBudgetScheduledTemplateDetailStep", text);
}

ORVCAccountingScheduleSetRef scheduleAssistantSet(const std::shared_ptr<ORVMAssistantSession>& session)
{
    // A missing session, a missing key and a value of another type all give null here, so callers
    // have one case to test.
    return session ? session->data().value(Keys::scheduleSet).value<ORVCAccountingScheduleSetRef>() : nullptr;
}

std::unique_ptr<ORVScheduleSetPresenter> scheduleAssistantPresenter(const std::shared_ptr<ORVMAssistantSession>& session)
{
    // A presenter is made even when the session holds no set, so a non-null presenter does not
    // prove that there is one. The schedules step tests scheduleSet() for that reason.
    return std::make_unique<ORVScheduleSetPresenter>(scheduleAssistantSet(session), orvScheduleAssistantClock());
}

QString scheduleAssistantAmountText(const std::shared_ptr<ORVFNumberFormatter>& formatter, const std::optional<orv::Decimal>& amount)
{
    // No amount shows as blank text, which scheduleAssistantReadAmount reads back as no amount, so
    // none and 0 stay apart on the way through the field.
    if (!amount)
        return QString();
    return formatter ? formatter->stringFromNumber(*amount) : amount->toString();
}

// The typed amount: empty is none; text neither the formatter nor the plain reading takes is
// refused (nullopt outside, false returned).
bool scheduleAssistantReadAmount(const std::shared_ptr<ORVFNumberFormatter>& formatter, const QString& text,
                                 std::optional<orv::Decimal>& amount)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        amount.reset();
        return true;
    }
    QVariant value;
    // The formatter goes first, as it knows the format the amount was shown in. If it refuses the
    // text or yields NaN, the plain reading below gets its turn.
    if (formatter && formatter->getObjectValue(&value, trimmed) && value.canConvert<orv::Decimal>()) {
        if (const auto typed = value.value<orv::Decimal>(); !typed.isNaN()) {
            amount = typed;
            return true;
        }
    }
    // Commas are dropped as group separators, so 1,234.50 is read as 1234.50. On failure the
    // caller's amount is left as it came in, which lets readAmountField keep its last good value.
    const orv::Decimal plain = orv::Decimal::fromString(QString(trimmed).remove(QLatin1Char(',')));
    if (plain.isNaN())
        return false;
    amount = plain;
    return true;
}

template <typename Step>
void scheduleAssistantRegisterStep()
{
    // A throwaway step is built just for its name, so a step's constructor must work with empty
    // params and before it belongs to a session.
    const QString name = Step(QVariantMap()).className();
    // Registering twice is harmless: the second call finds the name and keeps the first factory.
    if (!ORVMAssistantStep::hasStepClass(name))
        ORVMAssistantStep::registerStepClass(name, [](const QVariantMap& params) { return std::make_shared<Step>(params); });
}

} // namespace

void orvSetScheduleAssistantClock(ORVScheduleSetPresenter::Clock clock)
{
    scheduleAssistantClockSlot() = std::move(clock);
}

ORVScheduleSetPresenter::Clock orvScheduleAssistantClock()
{
    // Handed out by value, so setting another clock later does not change one a caller already
    // holds.
    return scheduleAssistantClockSlot();
}

void orvRegisterScheduleAssistant()
{
    scheduleAssistantRegisterStep<ORVBudgetScheduledTemplateDetailStep>();
    scheduleAssistantRegisterStep<ORVBudgetTemplateSchedulesStep>();
    scheduleAssistantRegisterStep<ORVBudgetTemplateLineItemsStep>();
}

// ---- The detail step ----

ORVBudgetScheduledTemplateDetailStep::ORVBudgetScheduledTemplateDetailStep(const QVariantMap& params) : ORVMAssistantStep(params)
{
    addAction(ORVSchedulesActions::doneWithTemplate, [this](const ORVMCommand&) { doneWithTemplate(); });
}

ORVBudgetScheduledTemplateDetailStep::~ORVBudgetScheduledTemplateDetailStep()
{
    // The picker's delegate is this step, so it is cleared first; a call from the picker during
    // destruction would otherwise reach a step that is partly gone.
    if (m_templatePicker)
        m_templatePicker->setDelegate(nullptr);
}

int ORVBudgetScheduledTemplateDetailStep::editingMode() const
{
    const auto owner = session();
    // A session without the key gives 0, which is what an empty variant converts to; the named
    // fallback serves only when there is no session.
    return owner ? owner->data().value(Keys::editingMode).toInt() : ORVScheduleSetPresenter::AnyScheduledTransaction;
}

void ORVBudgetScheduledTemplateDetailStep::willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info)
{
    m_view = new ORVScheduledTemplateDetailView;
    connect(m_view, &ORVScheduledTemplateDetailView::repeatIntervalChanged, this,
            &ORVBudgetScheduledTemplateDetailStep::repeatIntervalChanged);
    connect(m_view, &ORVScheduledTemplateDetailView::showMoreSchedules, this, &ORVBudgetScheduledTemplateDetailStep::showMoreSchedules);
    connect(m_view, &ORVScheduledTemplateDetailView::showMoreLineItems, this, &ORVBudgetScheduledTemplateDetailStep::showMoreLineItems);
    connect(m_view, &ORVScheduledTemplateDetailView::selectedAccountChanged, this,
            &ORVBudgetScheduledTemplateDetailStep::selectedAccountChanged);
    // QComboBox emits activated for a choice by the user, not for setCurrentIndex. So
    // fillTransactionTypes can select a row without being taken for the user's own choice, which
    // would stop the type from following the category.
    connect(m_view->transactionTypePopUp(), &QComboBox::activated, this, &ORVBudgetScheduledTemplateDetailStep::transactionTypeChanged);
    // Reading and then showing puts the amount into its standard format and undoes text that
    // cannot be read: with 50 held, typing abc brings 50 back.
    connect(m_view->amountField(), &QLineEdit::editingFinished, this, [this] {
        readAmountField();
        showAmount();
    });
    // Unlike activated above, dateChanged also fires when code sets the date, so m_filling must be
    // true around each setDate that should not count as an edit.
    connect(m_view->dateField(), &QDateEdit::dateChanged, this, [this](const QDate& day) {
        if (!m_filling)
            m_date = orv::Date::fromQDateTime(day.startOfDay());
    });
    setMainView(m_view);
    if (!info)
        return;
    // Modes other than these leave the screen's own texts.
    const int mode = editingMode();
    const bool bill = mode == ORVScheduleSetPresenter::Bill;
    if (mode == ORVScheduleSetPresenter::ScheduledIncome || mode == ORVScheduleSetPresenter::AnyScheduledTransaction || bill) {
        info->title = bill ? scheduleAssistantText("Bill Setup") : scheduleAssistantText("Scheduled Transaction Setup");
        // The last navigation button is taken to be the one that finishes the step, so the
        // screen's layout must keep it last.
        if (!info->navigationButtonInfos.isEmpty())
            info->navigationButtonInfos.last().title = bill ? scheduleAssistantText("Done With This Bill") : scheduleAssistantText("Done");
    }
}

void ORVBudgetScheduledTemplateDetailStep::didLoadScreen()
{
    ORVMAssistantStep::didLoadScreen();
    const auto owner = session();
    const auto set = scheduleAssistantSet(owner);
    const auto context = set ? set->accountingContext() : nullptr;
    if (!owner || !set || !context || !m_view)
        return;
    m_presenter = scheduleAssistantPresenter(owner);
    // Editing begins at each load of the screen and is ended by willUnloadScreen, or earlier by
    // doneWithTemplate, which must end it before it commits.
    m_editor = ORVCAccountingScheduleSetEditor::scheduleSetEditorInContext(context, set);
    if (m_editor)
        m_editor->beginEditing();
    // Fetched once and kept for the life of the step, because the pop-up's row numbers are used as
    // indexes into this list.
    if (m_transactionTypes.isEmpty())
        m_transactionTypes = m_presenter->offeredTransactionTypes();

    // The screen is built anew each time the step shows (back from Options… or Split… too): the
    // controllers follow its new fields.
    if (!m_categoryEditor)
        m_categoryEditor = new ORVCategoryEditorController(this);
    m_categoryEditor->setCategoryTextField(m_view->categoryField());
    m_categoryEditor->setDidSelectObject([this](const ORVScheduleSetPresenter::AccountRef& category) {
        orv::Error error;
        if (m_presenter && !m_presenter->setMainLineCategory(category, &error))
            presentError(error);
        applyTypeOfCategory(category);
    });
    m_categoryEditor->setAccountingContext(context);
    if (!m_templatePicker) {
        m_templatePicker = new ORVTransactionTemplateEditorController(this);
        m_templatePicker->setIgnoreScheduledTransactionTemplates(true);
    }
    m_templatePicker->setTemplateTextField(m_view->payeeField());
    m_templatePicker->setDelegate(this);
    m_templatePicker->setAccountingContext(context);
    if (const auto& clock = orvScheduleAssistantClock())
        m_templatePicker->setClock(clock);
    m_usedTemplateFromAutofill = false;
    m_templatePicker->setSelectedTransactionTemplate(set->transactionTemplate());
    // The payee as the set holds it (the picker says nothing for the template it had already).
    m_view->payeeField()->setText(set->transactionTemplate() ? set->transactionTemplate()->title() : QString());

    // Must be filled before updateUIFromTemplate, which chooses the shown account from this list
    // and fills the pop-up with it.
    m_sourceAccounts = m_presenter->offeredSourceAccounts(owner->data().value(Keys::budgetID).toString());
    refreshCategories();
    updateUIFromTemplate();

    // A category the budget assistant chose for a new bill or income, taken once.
    const auto line = m_presenter->mainLine();
    const auto preset = owner->data().value(scheduleAssistantSelectedAccountKey).value<std::shared_ptr<ORVCAccountingAccountBase>>();
    // The preset only fills a gap: a main line that already has an account keeps it, and the
    // preset then stays in the session data. Once tried it is removed, so a later load of the
    // screen does not apply it again.
    if (preset && line && !line->account()) {
        orv::Error error;
        if (line->setAccount(preset, &error))
            m_categoryEditor->setSelectedCategory(preset);
        owner->data().remove(scheduleAssistantSelectedAccountKey);
    }
    applyDefaultTransactionType();
    m_view->payeeField()->setFocus();
}

void ORVBudgetScheduledTemplateDetailStep::applyDefaultTransactionType()
{
    const auto owner = session();
    if (!owner || !m_presenter)
        return;
    const auto type = m_presenter->defaultTransactionType(editingMode(), owner->data().value(Keys::preferredTransactionTypeID).toString(),
                                                          owner->data().value(Keys::editingExistingTemplate).toBool());
    // The flag lets this happen once per forward entry. Coming back from the schedules screen
    // loads this screen again, but the flag is still true, so a type chosen meanwhile is not
    // replaced by the default.
    if (type && !m_attemptedToChooseDefaultTransactionType && m_editor) {
        // The editor turns the lines' signs round when the new type moves money the other way.
        m_editor->setTransactionType(type);
        // The pop-up was filled before the type changed, so it is filled again to select the new
        // one.
        fillTransactionTypes();
    }
    // Set even when no default was found, so the one attempt is used up either way. The early
    // return above leaves it alone.
    m_attemptedToChooseDefaultTransactionType = true;
}

void ORVBudgetScheduledTemplateDetailStep::willUnloadScreen()
{
    // The two controllers outlive the screen, so their callbacks are cut before editing ends and
    // the fields go. didLoadScreen connects them again to the next set of fields.
    if (m_templatePicker)
        m_templatePicker->setDelegate(nullptr);
    if (m_categoryEditor)
        m_categoryEditor->setDidSelectObject({});
    if (m_editor)
        m_editor->endEditing();
    ORVMAssistantStep::willUnloadScreen();
}

void ORVBudgetScheduledTemplateDetailStep::advanceIntoStepWithData(const QVariant& data)
{
    // A forward entry applies the default type once; coming back never does.
    m_attemptedToChooseDefaultTransactionType = false;
    // Both flags are reset before the base call, so that whatever it sets off already sees a fresh
    // entry. From here the type follows the category again until the user picks one.
    m_userChoseTransactionType = false;
    ORVMAssistantStep::advanceIntoStepWithData(data);
}

void ORVBudgetScheduledTemplateDetailStep::backIntoStepWithData(const QVariant& data)
{
    // Set before the base call for the same reason: a screen loaded from within it must not apply
    // the default type.
    m_attemptedToChooseDefaultTransactionType = true;
    ORVMAssistantStep::backIntoStepWithData(data);
    // The schedules or the lines may have changed meanwhile.
    if (m_view && m_presenter)
        updateUIFromTemplate();
}

void ORVBudgetScheduledTemplateDetailStep::refreshCategories()
{
    const auto owner = session();
    if (m_presenter && owner)
        m_categories = m_presenter->offeredCategories(owner->data().value(Keys::budgetID).toString(), editingMode());
}

void ORVBudgetScheduledTemplateDetailStep::updateUIFromTemplate()
{
    if (!m_presenter || !m_view)
        return;
    // While this is true, setting the date field does not overwrite m_date. It must be cleared at
    // the end, or the user's own date changes would be ignored from then on.
    m_filling = true;
    const auto owner = session();
    const auto& set = m_presenter->scheduleSet();
    const auto line = m_presenter->mainLine();
    showRepeatPattern();
    if (m_categoryEditor)
        m_categoryEditor->setSelectedCategory(line ? line->account() : nullptr);
    const auto fallback =
        owner ? owner->data().value(scheduleAssistantSourceAccountKey).value<ORVScheduleSetPresenter::SourceAccountRef>() : nullptr;
    m_sourceAccount = ORVScheduleSetPresenter::shownSourceAccount(set->account(), fallback, m_sourceAccounts);
    fillSourceAccounts();
    fillTransactionTypes();
    // With two or more lines no single category or amount stands for the transaction, so the form
    // shows a description of the splits and takes the amount from the template instead of the main
    // line.
    const bool split = m_presenter->lineCount() >= 2;
    if (split) {
        m_view->showSplits(m_presenter->splitsDescription());
        // Split, the amount is the lines' total: it is edited on the line items step.
        m_amount = ORVScheduleSetPresenter::shownAmount(set->transactionTemplate()->amount());
    } else {
        m_view->showMainLineItem();
        m_amount = ORVScheduleSetPresenter::shownAmount(line ? line->transactionAmount() : std::nullopt);
    }
    // The read-only state is also a signal: readAmountField and endFieldEditing test it to leave a
    // split's amount unparsed.
    m_view->amountField()->setReadOnly(split);
    showAmount();
    m_view->endEffectiveDateLabel()->setText(endEffectiveDateDescription());
    m_filling = false;
}

void ORVBudgetScheduledTemplateDetailStep::showRepeatPattern()
{
    const ORVScheduleSetPresenter::ReadPattern read = m_presenter->interpretSchedules(m_date);
    // The schedules may hold another date than the form, so the date read from them replaces
    // m_date and the field follows it. If there is none, the field keeps the day it shows.
    m_date = read.date;
    // The earlier value is put back instead of plain false, because updateUIFromTemplate calls
    // this in the middle of its own filling and still needs the guard afterwards.
    const bool filling = m_filling;
    m_filling = true;
    if (m_date)
        m_view->dateField()->setDate(m_date->toQDateTime().date());
    m_filling = filling;
    m_view->showRepeatPattern(read.pattern);
}

void ORVBudgetScheduledTemplateDetailStep::fillSourceAccounts()
{
    QComboBox* popUp = m_view->sourceAccountPopUp();
    popUp->clear();
    // A null account still gets a row, a blank one, so that row numbers and list positions stay
    // equal; selectedAccountChanged relies on that.
    for (const auto& account : m_sourceAccounts)
        popUp->addItem(account ? account->name() : QString());
    // An account missing from the list gives -1, which leaves the pop-up with nothing selected.
    popUp->setCurrentIndex(int(m_sourceAccounts.indexOf(m_sourceAccount)));
}

void ORVBudgetScheduledTemplateDetailStep::fillTransactionTypes()
{
    QComboBox* popUp = m_view->transactionTypePopUp();
    const auto transactionTemplate = m_presenter ? m_presenter->scheduleSet()->transactionTemplate() : nullptr;
    const auto current = transactionTemplate ? transactionTemplate->transactionType() : nullptr;
    popUp->clear();
    int shown = -1;
    for (int index = 0; index < m_transactionTypes.size(); ++index) {
        popUp->addItem(m_transactionTypes.at(index)->name());
        // Matched by unique ID and not by pointer, so two objects for the same type count as
        // equal. If the template's type is not among those offered, shown stays -1 and no row is
        // selected.
        if (current && m_transactionTypes.at(index)->uniqueID() == current->uniqueID())
            shown = index;
    }
    popUp->setCurrentIndex(shown);
}

void ORVBudgetScheduledTemplateDetailStep::readAmountField()
{
    // A lenient read for use in the middle of editing: text that cannot be parsed leaves m_amount
    // as it was and raises no complaint. endFieldEditing is the strict counterpart.
    if (!m_view || !m_presenter || m_view->amountField()->isReadOnly())
        return;
    std::optional<orv::Decimal> typed;
    if (scheduleAssistantReadAmount(m_presenter->amountFormatter(), m_view->amountField()->text(), typed))
        m_amount = ORVScheduleSetPresenter::shownAmount(typed);
}

void ORVBudgetScheduledTemplateDetailStep::showAmount()
{
    if (m_view && m_presenter)
        m_view->amountField()->setText(scheduleAssistantAmountText(m_presenter->amountFormatter(), m_amount));
}

bool ORVBudgetScheduledTemplateDetailStep::endFieldEditing()
{
    if (!m_view || !m_presenter)
        return false;
    // A category typed that names nothing keeps the step (the field offers to make it): the set
    // is never written with a line its field does not show. Split, the lines have their own.
    if (m_categoryEditor && m_presenter->lineCount() < 2 && !m_categoryEditor->endEditingForUse())
        return false;
    // Here unreadable text stops the user from leaving, with the field focused and its text
    // selected for retyping. Leaving with the old amount instead would write a value the field
    // does not show.
    if (!m_view->amountField()->isReadOnly()) {
        std::optional<orv::Decimal> typed;
        if (!scheduleAssistantReadAmount(m_presenter->amountFormatter(), m_view->amountField()->text(), typed)) {
            m_view->amountField()->setFocus();
            m_view->amountField()->selectAll();
            return false;
        }
        m_amount = ORVScheduleSetPresenter::shownAmount(typed);
    }
    // Taken from the field whether or not the user touched it, so after a successful return m_date
    // has a value even if the schedules gave none.
    m_date = orv::Date::fromQDateTime(m_view->dateField()->date().startOfDay());
    return true;
}

void ORVBudgetScheduledTemplateDetailStep::repeatIntervalChanged(int pattern)
{
    if (!m_presenter || !m_view)
        return;
    orv::Error error;
    if (!m_presenter->changeRepeatPattern(ORVScheduleSetPresenter::RepeatPattern(pattern), m_date, &error)) {
        // The user's choice already shows the refused pattern; reading the schedules again puts
        // back the one they really hold.
        showRepeatPattern();
        presentError(error);
        return;
    }
    m_filling = true;
    if (m_date)
        m_view->dateField()->setDate(m_date->toQDateTime().date());
    m_filling = false;
    // Reads the pattern back from the schedules, so the form shows what they now amount to and not
    // merely what was asked for.
    showRepeatPattern();
    m_view->endEffectiveDateLabel()->setText(endEffectiveDateDescription());
}

void ORVBudgetScheduledTemplateDetailStep::selectedAccountChanged(int index)
{
    if (!m_presenter || index < 0 || index >= m_sourceAccounts.size())
        return;
    // Must come before the currency changes: the text was typed in the old currency's format and
    // has to be parsed with that formatter. The number itself is not converted, so 100 stays 100
    // and only its format changes.
    readAmountField();
    m_sourceAccount = m_sourceAccounts.at(index);
    orv::Error error;
    if (!m_presenter->takeCurrencyOfAccount(m_sourceAccount, &error))
        presentError(error);
    // The amount again in the new currency's format.
    showAmount();
}

void ORVBudgetScheduledTemplateDetailStep::transactionTypeChanged(int index)
{
    if (!m_editor || index < 0 || index >= m_transactionTypes.size())
        return;
    // Ends the automatic choice in applyTypeOfCategory until the next forward entry.
    m_userChoseTransactionType = true;
    m_editor->setTransactionType(m_transactionTypes.at(index));
}

void ORVBudgetScheduledTemplateDetailStep::applyTypeOfCategory(const ORVScheduleSetPresenter::AccountRef& category)
{
    // Until the user chooses a type, a new schedule's type follows its category: money in for an
    // income category, money out for an expense.
    const auto owner = session();
    if (!category || !m_editor || !m_presenter || m_userChoseTransactionType || !owner
        || owner->data().value(Keys::editingExistingTemplate).toBool())
        return;
    const auto type = m_presenter->transactionTypeForCategory(category);
    const auto transactionTemplate = m_presenter->scheduleSet()->transactionTemplate();
    const auto current = transactionTemplate ? transactionTemplate->transactionType() : nullptr;
    // Nothing is done when no type fits or when the template already has it, so the editor is not
    // asked to set the same type again.
    if (!type || (current && current->uniqueID() == type->uniqueID()))
        return;
    m_editor->setTransactionType(type);
    fillTransactionTypes();
}

bool ORVBudgetScheduledTemplateDetailStep::updateScheduleSet()
{
    if (!m_presenter || !m_view)
        return false;
    const QString title = m_view->payeeField()->text();
    orv::Error error;
    // The title comes straight from its field, but the date, account and amount come from the
    // members. So endFieldEditing must have run first, or the last typed values would be missing.
    if (!m_presenter->writeBack({title, m_date, m_sourceAccount, m_amount}, &error)) {
        presentError(error);
        return false;
    }
    return true;
}

void ORVBudgetScheduledTemplateDetailStep::showMoreSchedules()
{
    if (!endFieldEditing()) {
        ORVMBeep();
        return;
    }
    const auto owner = session();
    // The set is written before the transition because the next step builds its presenter from
    // that same set. A failed write has already shown its error and keeps the step, so no beep is
    // added.
    if (updateScheduleSet() && owner && owner->process())
        owner->process()->advanceWithTransition(ORVScheduleAssistantTransitions::schedules);
}

void ORVBudgetScheduledTemplateDetailStep::showMoreLineItems()
{
    if (!endFieldEditing()) {
        ORVMBeep();
        return;
    }
    const auto owner = session();
    // Same order as for the schedules: the line items step must find the amount and account just
    // entered already in the set.
    if (updateScheduleSet() && owner && owner->process())
        owner->process()->advanceWithTransition(ORVScheduleAssistantTransitions::lineItems);
}

void ORVBudgetScheduledTemplateDetailStep::doneWithTemplate()
{
    if (!endFieldEditing() || !updateScheduleSet())
        return;
    if (m_editor)
        m_editor->endEditing();
    orv::Error error;
    // The last point at which Done can fail. The transition comes after it, so an error leaves the
    // user on this screen with the assistant still open.
    if (!m_presenter->commitSchedules(&error)) {
        presentError(error);
        return;
    }
    const auto owner = session();
    if (owner && owner->process())
        owner->process()->advanceWithTransition(ORVScheduleAssistantTransitions::done);
}

void ORVBudgetScheduledTemplateDetailStep::autofillWithTransactionTemplate(const std::shared_ptr<ORVCAccountingTransactionTemplate>& picked)
{
    const auto owner = session();
    // A schedule being edited keeps its own template, so picking a payee fills in the form only
    // for a new one.
    if (!owner || !m_editor || !m_presenter || owner->data().value(Keys::editingExistingTemplate).toBool())
        return;
    // Going back to no pick keeps the template the set has now: the set made its own template
    // and the pick moved its schedules away from it, so there is none to return to.
    if (!picked || picked == m_presenter->scheduleSet()->transactionTemplate())
        return;
    readAmountField();
    orv::Error error;
    if (!m_editor->setTransactionTemplate(picked, &error)) {
        presentError(error);
        return;
    }
    m_usedTemplateFromAutofill = true;
    // The set now has another template, so the lines, category, amount and schedules on the form
    // are read again from it.
    updateUIFromTemplate();
    refreshCategories();
    // The payee's category tells which way its money goes.
    if (const auto line = m_presenter->mainLine(); line && m_presenter->lineCount() == 1)
        applyTypeOfCategory(line->account());
}

QString ORVBudgetScheduledTemplateDetailStep::endEffectiveDateDescription() const
{
    return m_presenter ? m_presenter->endEffectiveDateDescription(editingMode()) : QString();
}

void ORVBudgetScheduledTemplateDetailStep::editorDidSelectObject(QObject* editor, const QVariant& object, QWidget*)
{
    // The sender is compared because the callback does not say which controller it serves. A
    // cleared pick or an object of another class casts to null, which
    // autofillWithTransactionTemplate ignores.
    if (m_templatePicker && editor == static_cast<QObject*>(m_templatePicker))
        autofillWithTransactionTemplate(std::dynamic_pointer_cast<ORVCAccountingTransactionTemplate>(orv::objectFromVariant(object)));
}

void ORVBudgetScheduledTemplateDetailStep::presentError(const orv::Error& error)
{
    if (ORVMAssistantWindowController* controller = windowController())
        controller->displayError(ORVDocumentAccess::worded(error), {});
}

// ---- The schedules step ----

ORVBudgetTemplateSchedulesStep::ORVBudgetTemplateSchedulesStep(const QVariantMap& params) : ORVMAssistantStep(params)
{
    // The step has its own command for going back, handled by goBack, so the assistant's usual
    // button is suppressed.
    setSuppressBackButton(true);
    addAction(ORVSchedulesActions::goBack, [this](const ORVMCommand&) { goBack(); });
}

ORVBudgetTemplateSchedulesStep::~ORVBudgetTemplateSchedulesStep() = default;

void ORVBudgetTemplateSchedulesStep::willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr&)
{
    // A new presenter for each build, so it takes the set the session holds at that time. The view
    // works through it, so it is made first and must stay in place while the view is in use.
    m_presenter = scheduleAssistantPresenter(session());
    m_view = new ORVTemplateSchedulesView(*m_presenter);
    setMainView(m_view);
}

void ORVBudgetTemplateSchedulesStep::didLoadScreen()
{
    ORVMAssistantStep::didLoadScreen();
    if (!m_presenter || !m_presenter->scheduleSet())
        return;
    // A total of 0 reads as no end, and the set keeps none.
    if (!m_presenter->totalPosts())
        m_presenter->setTotalPosts(std::nullopt);
    if (m_view) {
        // The list has rows only after the reload, so the selection comes second. The count is
        // tested because a set may have no schedules.
        m_view->reload();
        if (m_view->scheduleList()->count() > 0)
            m_view->scheduleList()->setCurrentRow(0);
        m_view->scheduleList()->setFocus();
    }
}

void ORVBudgetTemplateSchedulesStep::willLeaveStep()
{
    ORVMAssistantStep::willLeaveStep();
    // Ends the editing of a field that still holds a typed number.
    if (mainView())
        mainView()->setFocus();
}

void ORVBudgetTemplateSchedulesStep::goBack()
{
    if (ORVMAssistantWindowController* controller = windowController())
        controller->attemptBack(this);
}

// ---- The line items step ----

ORVBudgetTemplateLineItemsStep::ORVBudgetTemplateLineItemsStep(const QVariantMap& params) : ORVMAssistantStep(params)
{
    setSuppressBackButton(true);
    addAction(ORVSchedulesActions::goBack, [this](const ORVMCommand&) { goBack(); });
}

ORVBudgetTemplateLineItemsStep::~ORVBudgetTemplateLineItemsStep() = default;

void ORVBudgetTemplateLineItemsStep::willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr&)
{
    // Made anew at each build, before the view that depends on it, so the lines shown are those of
    // the set the detail step has just written.
    m_presenter = scheduleAssistantPresenter(session());
    m_view = new ORVTemplateLineItemsView(*m_presenter);
    setMainView(m_view);
}

void ORVBudgetTemplateLineItemsStep::didLoadScreen()
{
    ORVMAssistantStep::didLoadScreen();
    if (m_view) {
        m_view->reload();
        m_view->table()->setFocus();
    }
}

bool ORVBudgetTemplateLineItemsStep::shouldLeaveStep()
{
    // A cell still being edited hands its text to the table as the focus moves.
    if (mainView())
        mainView()->setFocus();
    return true;
}

void ORVBudgetTemplateLineItemsStep::willLeaveStep()
{
    ORVMAssistantStep::willLeaveStep();
    // Blank lines are dropped only from a split. A single line stays even when blank, because the
    // detail step shows it as the main line and needs it for the category and amount. With three
    // lines, one of them blank, two remain and the form still shows a split.
    if (m_presenter && m_presenter->lineCount() >= 2)
        m_presenter->removeEmptyLineItems();
}

void ORVBudgetTemplateLineItemsStep::goBack()
{
    // Asked here, before the window controller acts, so that a cell still being edited has passed
    // on its text before willLeaveStep looks for empty lines; otherwise a line just typed could be
    // taken for a blank one.
    if (!shouldLeaveStep()) {
        ORVMBeep();
        return;
    }
    if (ORVMAssistantWindowController* controller = windowController())
        controller->attemptBack(this);
}
