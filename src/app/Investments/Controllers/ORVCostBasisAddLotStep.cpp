/*
 * Edits one purchase lot, the one the session holds as its edited lot, through a form of fields,
 * and files it under the fix-up of the chosen security. prepareLot makes sure such a lot exists
 * before the form is built, didLoadScreen connects the formatters and the security editor and then
 * shows the lot, and commitFields writes changed fields back. The lot is the shared state: it is
 * fetched from the session at each use, not kept in a member. Done and Delete set m_filed before
 * going back, which stops willLeaveStep from removing the lot as an abandoned one.
 */
#include "Investments/Controllers/ORVCostBasisAddLotStep.h"

#include "Investments/Controllers/ORVSecurityEditorController.h"
#include "Investments/ORVInvestmentsActions.h"
#include "Shell/Public/ORVAssistantSessionData.h"

#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFormLayout>
#include <QPushButton>
#include <QTimeZone>
#include <QVBoxLayout>

namespace {

QString addLotText(const char* text)
{
    return QCoreApplication::translate("Localizable", text);
}

using Amount = std::optional<orv::Decimal>;

// No amount gives empty text, which addLotReadAmount reads back as no amount. commitFields
// compares a field's text with this result to find out whether the user changed it, so showing and
// comparing must use the same formatter.
QString addLotAmountText(const Amount& amount, const std::shared_ptr<ORVFNumberFormatter>& formatter)
{
    if (!amount)
        return QString();
    return formatter ? formatter->stringFromNumber(*amount) : amount->toString();
}

// Reads a field; false when the text is no number. Empty text reads as no amount.
bool addLotReadAmount(const QString& text, const std::shared_ptr<ORVFNumberFormatter>& formatter, Amount* amount)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        amount->reset();
        return true;
    }
    // The formatter has the first word, because the fields show its texts.
    QVariant value;
    if (formatter && formatter->getObjectValue(&value, trimmed) && value.canConvert<orv::Decimal>()) {
        *amount = value.value<orv::Decimal>();
        return true;
    }
    // Text the formatter refuses, or any text when there is no formatter, is tried once more as a
    // plain decimal; only a NaN here makes the field unreadable. The amount is left untouched in
    // that case.
    const orv::Decimal plain = orv::Decimal::fromString(trimmed);
    if (plain.isNaN())
        return false;
    *amount = plain;
    return true;
}

QLineEdit* addLotAmountField(const QString& name, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setAlignment(Qt::AlignRight);
    field->setMinimumWidth(160);
    return field;
}

} // namespace

// Ends and discards the editing of the step's fields for the assistant framework.
class ORVCostBasisAddLotStep::FieldsEditor : public ORVMAssistantEditor {
public:
    explicit FieldsEditor(ORVCostBasisAddLotStep& step) : m_step(step) {}
    bool commitEditing() override { return m_step.commitFields(); }
    void discardEditing() override { m_step.discardLotEditing(); }

private:
    // The step owns this editor through m_fieldsEditor, so the reference holds for the editor's
    // whole life.
    ORVCostBasisAddLotStep& m_step;
};

ORVCostBasisAddLotStep::ORVCostBasisAddLotStep(const QVariantMap& params)
    : ORVMAssistantStep(params), m_fixUpLotMode(params.value(QStringLiteral("fixUpLotMode")).toBool()),
      m_fieldsEditor(std::make_unique<FieldsEditor>(*this))
{
    addAction(ORVInvestmentsActions::doneEditingLot, [this](QObject*) { doneEditingLot(); });
    addAction(ORVInvestmentsActions::deleteLot, [this](QObject*) { deleteLot(); });
}

ORVCostBasisAddLotStep::~ORVCostBasisAddLotStep()
{
    // The security editor is built on the view, not on the step, and may outlive the step; without
    // this it would keep a delegate that is gone. The fields editor dies with the step, so it is
    // signed off while it is still the current editor.
    if (m_securityEditor)
        m_securityEditor->setDelegate(nullptr);
    if (editor() == m_fieldsEditor.get())
        objectDidEndEditing(m_fieldsEditor.get());
}

ORVSecurityFixupLotRef ORVCostBasisAddLotStep::fixupLot() const
{
    // Without a session there is no lot, and callers treat null as nothing to edit.
    const auto owner = session();
    return owner ? orvSessionEditingSecurityFixupLot(*owner) : nullptr;
}

std::optional<ORVCostBasisLotEntry> ORVCostBasisAddLotStep::lotEntry() const
{
    const auto owner = session();
    if (!owner)
        return std::nullopt;
    return ORVCostBasisLotEntry(*owner);
}

void ORVCostBasisAddLotStep::willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info)
{
    // Must come first: it sets m_title, which the screen info takes just below, and puts the lot
    // into the session.
    prepareLot();
    // The title names the lot's security.
    if (info)
        info->title = m_title;
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("costBasisLotView"));
    view->setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(16, 12, 16, 12);
    m_infoLabel = new QLabel(view);
    m_infoLabel->setObjectName(QStringLiteral("infoMessage"));
    m_infoLabel->setWordWrap(true);
    // Stays hidden until refreshInfoMessage has a text to show, which happens in fix-up mode only.
    m_infoLabel->setVisible(false);
    layout->addWidget(m_infoLabel);
    layout->setSpacing(10);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    m_securityField = new QLineEdit(view);
    m_securityField->setObjectName(QStringLiteral("securityField"));
    m_securityField->setPlaceholderText(addLotText("Name or symbol"));
    m_securityField->setMinimumWidth(260);
    form->addRow(addLotText("Security:"), m_securityField);
    m_dateField = new ORVMLayoutDateTextField(view);
    m_dateField->setObjectName(QStringLiteral("purchaseDateField"));
    auto dateFormatter = std::make_shared<ORVMLayoutDateFormatter>();
    // A new lot has no date yet, so an empty field has to be acceptable to the formatter.
    dateFormatter->dateFormatter().setAllowNilDates(true);
    m_dateField->setDateFormatter(dateFormatter);
    m_dateField->calendarPosition = ORVMLayoutDateTextField::BelowLeftAligned;
    m_dateField->setMinimumWidth(160);
    form->addRow(addLotText("Purchase date:"), m_dateField);
    m_sharesField = addLotAmountField(QStringLiteral("sharesField"), view);
    form->addRow(addLotText("Shares:"), m_sharesField);
    m_totalCostField = addLotAmountField(QStringLiteral("totalCostField"), view);
    form->addRow(addLotText("Total cost:"), m_totalCostField);
    m_costPerShareField = addLotAmountField(QStringLiteral("costPerShareField"), view);
    form->addRow(addLotText("Cost per share:"), m_costPerShareField);
    m_commissionField = addLotAmountField(QStringLiteral("commissionField"), view);
    form->addRow(addLotText("Commission:"), m_commissionField);
    m_shortBox = new QCheckBox(addLotText("Short position"), view);
    m_shortBox->setObjectName(QStringLiteral("shortPositionBox"));
    form->addRow(QString(), m_shortBox);
    layout->addLayout(form);
    layout->addStretch(1);

    // Return or leaving any one of these fields commits the whole form, not just that field, so a
    // beep can also come from another field whose text is unreadable.
    for (QLineEdit* field : {m_sharesField.data(), m_totalCostField.data(), m_costPerShareField.data(), m_commissionField.data()})
        connect(field, &QLineEdit::editingFinished, this, [this] {
            if (!commitFields())
                QApplication::beep();
        });
    // Each date the text reads as (typed, stepped or picked) is the lot's at once; text that reads
    // as none leaves the lot's date until Done says why.
    connect(m_dateField, &QLineEdit::textChanged, this, [this] {
        // Emptied text reads successfully as no date, so clearing the field clears the lot's date
        // as well; only unreadable text skips the write.
        std::optional<orv::Date> date;
        if (const auto lot = fixupLot(); lot && readDateField(&date, nullptr))
            lot->setDate(date);
    });
    connect(m_shortBox, &QCheckBox::toggled, this, [this](bool shortLot) {
        if (const auto lot = fixupLot())
            lot->setIsShortLot(shortLot);
        refreshInfoMessage();
    });
    // Only created here; its text field, delegate and currency follow in didLoadScreen, where the
    // session's lot entry supplies them.
    m_securityEditor = new ORVSecurityEditorController(view);
    setMainView(view);
}

void ORVCostBasisAddLotStep::didLoadScreen()
{
    ORVMAssistantStep::didLoadScreen();
    const auto entry = lotEntry();
    const auto lot = fixupLot();
    if (!entry || !lot)
        return;
    // The formatters have to be in place before showLot below, since both the texts it shows and
    // the later comparison in commitFields depend on them.
    m_amountFormatter = entry->amountFormatter();
    m_sharesFormatter = entry->sharesFormatter();
    // The field finds and creates securities of the session's currency only.
    const QString currencyID = entry->currencyIDOfSessionCurrency();
    m_securityEditor->setSupportsCreation(true);
    // The lot's other fields are typed next: the sheet opens only when Return asks for it.
    m_securityEditor->setCreatesSecurityWhenLeaving(false);
    m_securityEditor->setSecurityTextField(m_securityField);
    m_securityEditor->setDelegate(this);
    m_securityEditor->setAccountingContext(orvSessionAccountingContext(*session()));
    m_securityEditor->setCurrencyID(currencyID);
    // The delegate is already set, so a selection the editor reports because of this text reaches
    // editorDidSelectObject and replaces m_security.
    m_securityField->setText(m_security ? m_security->symbol : QString());
    showLot();
    enableDeleteButton();
    refreshInfoMessage();
    // From here on the framework can commit or discard the fields through this editor;
    // willUnloadScreen or the destructor signs it off again.
    objectDidBeginEditing(m_fieldsEditor.get());
}

void ORVCostBasisAddLotStep::prepareLot()
{
    // Entering the step again starts from a clean state: nothing filed, no security and the
    // general title.
    m_filed = false;
    m_security.reset();
    m_title = addLotText("Add Lot");
    const auto entry = lotEntry();
    if (!entry)
        return;
    auto lot = fixupLot();
    // A session that brings no lot (a new account's holdings entry) starts one of no fix-up.
    if (!lot) {
        lot = std::make_shared<ORVSecurityFixupLot>();
        // Stored at once, because fixupLot looks in the session each time and would otherwise find
        // nothing.
        orvSetSessionEditingSecurityFixupLot(*session(), lot);
    }
    // A lot that already has a date counts as an existing one: Delete is enabled for it and
    // willLeaveStep leaves it alone. This is decided once, on entry, so a date typed later does
    // not turn a new lot into an existing one.
    m_canDeleteLot = lot->date().has_value();
    const auto fixup = lot->securityFixup();
    // A lot without a fix-up, such as one started by Add Lot on the summary, has no security yet
    // and keeps the title "Add Lot".
    m_security = fixup ? entry->securityWithId(fixup->securityId()) : std::nullopt;
    if (m_security)
        m_title = m_security->longDisplayName;
}

void ORVCostBasisAddLotStep::willUnloadScreen()
{
    // Undoes what didLoadScreen set up, before the base class unloads the screen.
    if (editor() == m_fieldsEditor.get())
        objectDidEndEditing(m_fieldsEditor.get());
    if (m_securityEditor)
        m_securityEditor->setDelegate(nullptr);
    ORVMAssistantStep::willUnloadScreen();
}

void ORVCostBasisAddLotStep::willLeaveStep()
{
    // A new lot the user backed out of without Done is not left behind in its fix-up.
    if (const auto lot = fixupLot(); !m_filed && lot && !m_canDeleteLot) {
        // A lot that Continue on the summary made for the current fix-up is already listed there
        // and has to come out; one that belongs to no fix-up needs no removal.
        if (const auto fixup = lot->securityFixup())
            fixup->removeLot(lot);
    }
    ORVMAssistantStep::willLeaveStep();
}

QPushButton* ORVCostBasisAddLotStep::deleteButton()
{
    ORVMAssistantScreen* shown = hasScreen() ? screen() : nullptr;
    if (!shown)
        return nullptr;
    // The button is recognised by its translated label, so the label on the screen must come out
    // the same as this translation; otherwise the result is null and the button's state is left
    // alone.
    for (QPushButton* button : shown->buttons())
        if (button->text() == addLotText("Delete"))
            return button;
    return nullptr;
}

void ORVCostBasisAddLotStep::enableDeleteButton()
{
    if (QPushButton* button = deleteButton())
        button->setEnabled(m_canDeleteLot);
}

void ORVCostBasisAddLotStep::updateScreen()
{
    // The base class goes first, so that the Delete state set afterwards is the one that stays.
    ORVMAssistantStep::updateScreen();
    enableDeleteButton();
}

void ORVCostBasisAddLotStep::showLot()
{
    const auto lot = fixupLot();
    // The shares field stands for the whole form, because the fields are created together under
    // one view.
    if (!lot || !m_sharesField)
        return;
    // Setting a text from code does not emit editingFinished, so these four lines do not start a
    // commit.
    m_sharesField->setText(addLotAmountText(lot->numberOfShares(), m_sharesFormatter));
    m_totalCostField->setText(addLotAmountText(lot->totalCost(), m_amountFormatter));
    m_costPerShareField->setText(addLotAmountText(lot->costPerShare(), m_amountFormatter));
    m_commissionField->setText(addLotAmountText(lot->commission(), m_amountFormatter));
    // Without the blocker, textChanged would write the shown date, or none after clear, straight
    // back into the lot.
    const QSignalBlocker dateBlocker(m_dateField);
    if (const auto date = lot->date())
        m_dateField->setDateValue(*date);
    else
        m_dateField->clear();
    // Blocked for the same reason: toggled would write the flag back and refresh the message.
    const QSignalBlocker shortBlocker(m_shortBox);
    m_shortBox->setChecked(lot->isShortLot());
}

bool ORVCostBasisAddLotStep::readDateField(std::optional<orv::Date>* date, orv::Error* error) const
{
    date->reset();
    // A missing or blank field is a valid answer, no date, and not a failure.
    if (!m_dateField || m_dateField->text().trimmed().isEmpty())
        return true;
    const auto formatter = m_dateField->dateFormatter();
    QVariant value;
    orv::Error refusal;
    if (!formatter || !formatter->getObjectValue(&value, m_dateField->text(), &refusal)) {
        if (error)
            *error = refusal;
        return false;
    }
    // A value that holds no date leaves the result empty but still counts as read. Otherwise only
    // the local day is kept: 5 March 23:30 local time becomes 5 March 12:00 local time.
    const std::optional<orv::Date> read = ORVMLayoutDateFormatter::dateFromValue(value);
    // The lot's day, at noon, as the account's transactions are dated.
    if (read)
        *date = orv::Date::fromQDateTime(QDateTime(read->toQDateTime().toLocalTime().date(), QTime(12, 0)));
    return true;
}

bool ORVCostBasisAddLotStep::commitFields()
{
    const auto lot = fixupLot();
    // With no lot or no form there is nothing to write, which counts as success and does not hold
    // up the caller.
    if (!lot || !m_sharesField)
        return true;
    std::optional<orv::Date> date;
    if (!readDateField(&date, nullptr))
        return false;
    // The date is written before the amounts are read, so it stays in the lot even when an amount
    // is refused below.
    lot->setDate(date);
    // Each field writes only when its text differs from what the lot shows, in the order that
    // lets the cost per share and the commission compute the total from the shares.
    struct Field {
        QLineEdit* field;
        std::shared_ptr<ORVFNumberFormatter> formatter;
        void (ORVSecurityFixupLot::*write)(const Amount&);
    };
    // The rows must keep the order of `current` below, and the loop counts on exactly four of
    // them.
    const Field fields[] = {
        {m_sharesField, m_sharesFormatter, &ORVSecurityFixupLot::setNumberOfShares},
        {m_totalCostField, m_amountFormatter, &ORVSecurityFixupLot::setTotalCost},
        {m_costPerShareField, m_amountFormatter, &ORVSecurityFixupLot::setCostPerShare},
        {m_commissionField, m_amountFormatter, &ORVSecurityFixupLot::setCommission},
    };
    // Taken before any write, so each field is compared with what it showed and not with a value
    // an earlier setter has just computed. Say 10 shares with a total of 50 become 20 shares: if
    // that changes the total, the untouched total field still matches the old 50 here and is not
    // written back over the new one.
    const Amount current[] = {lot->numberOfShares(), lot->totalCost(), lot->costPerShare(), lot->commission()};
    bool accepted = true;
    for (int index = 0; index < 4; ++index) {
        const Field& each = fields[index];
        // Comparing texts also protects precision: if the formatter shows 3.33333 as 3.33, the
        // untouched field matches and the lot keeps 3.33333.
        if (each.field->text() == addLotAmountText(current[index], each.formatter))
            continue;
        Amount amount;
        if (!addLotReadAmount(each.field->text(), each.formatter, &amount)) {
            // Fields before this one are already written and stay so; the ones after it are not
            // looked at.
            accepted = false;
            break;
        }
        ((*lot).*(each.write))(amount);
    }
    // Redrawing brings computed amounts into the other fields. After a refusal it is skipped, so
    // that the unreadable text stays there to be corrected.
    if (accepted)
        showLot();
    refreshInfoMessage();
    return accepted;
}

void ORVCostBasisAddLotStep::discardLotEditing()
{
    if (m_securityEditor)
        m_securityEditor->setSelectedSecurity(nullptr);
    if (m_securityField)
        m_securityField->clear();
}

void ORVCostBasisAddLotStep::refreshInfoMessage()
{
    if (!m_fixUpLotMode)
        return;
    const auto entry = lotEntry();
    // The text is kept even when no label exists, so infoMessage() does not depend on the screen.
    m_infoMessage = entry ? entry->infoMessage() : QString();
    if (m_infoLabel) {
        m_infoLabel->setText(m_infoMessage);
        m_infoLabel->setVisible(!m_infoMessage.isEmpty());
    }
}

void ORVCostBasisAddLotStep::editorDidSelectObject(QObject*, const QVariant& object, QWidget*)
{
    const auto entry = lotEntry();
    // An object that stands for no security empties the choice, and Done then passes that empty
    // choice to fileLot.
    m_security = entry ? entry->securityFromObject(object) : std::nullopt;
}

void ORVCostBasisAddLotStep::doneEditingLot()
{
    // A date the field cannot read is said in words, and the step stays.
    std::optional<orv::Date> typedDate;
    orv::Error unreadDate;
    // Read here ahead of the commit because commitFields reports an unreadable date only as false,
    // without the formatter's error that the message needs.
    if (!readDateField(&typedDate, &unreadDate)) {
        if (ORVMAssistantWindowController* controller = windowController()) {
            orv::Error said = orv::Error::make(unreadDate.domain(), unreadDate.code(),
                                               addLotText("The purchase date \u201c%1\u201d cannot be read.").arg(m_dateField->text()));
            said.setUserInfoValue(orv::NSLocalizedRecoverySuggestionErrorKey,
                                  addLotText("Type a date such as %1, or choose one in the calendar.")
                                      .arg(m_dateField->dateFormatter()->stringForObjectValue(QDateTime::currentDateTime())));
            controller->displayError(said, {});
        }
        if (m_dateField)
            m_dateField->setFocus();
        return;
    }
    if (!commitEditing()) {
        QApplication::beep();
        return;
    }
    auto entry = lotEntry();
    const auto lot = fixupLot();
    if (!entry || !lot)
        return;
    orv::Error error;
    ORVMAssistantWindowController* controller = windowController();
    if (!entry->fileLot(lot, m_security, &error)) {
        if (controller)
            controller->displayError(error, {});
        // m_filed stays false, so a new lot is still removed if the user gives up and goes back
        // after this.
        return;
    }
    // Has to be set before attemptBack: leaving the step runs willLeaveStep, which would otherwise
    // take a newly filed lot out of its fix-up.
    m_filed = true;
    if (controller)
        controller->attemptBack(this);
}

void ORVCostBasisAddLotStep::deleteLot()
{
    // This reference keeps the lot alive while the fix-up lets go of it.
    const auto lot = fixupLot();
    if (!lot)
        return;
    if (const auto fixup = lot->securityFixup())
        fixup->removeLot(lot);
    // The lot is already out of its fix-up, so willLeaveStep has nothing left to remove.
    m_filed = true;
    if (ORVMAssistantWindowController* controller = windowController())
        controller->attemptBack(this);
}
