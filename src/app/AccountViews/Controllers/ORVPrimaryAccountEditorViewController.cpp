/*
 * Builds a form for one account's settings and carries its values between the widgets and an
 * editor model. Values go from the model into the fields once, when the view is built, and come
 * back one field at a time through commitField. The first edit raises a flag that brings up the
 * popover's two buttons. The right button runs save, which first commits the fields still marked
 * as modified and then has the model save; a refusal at either step shows an error and answers
 * false, so the popover stays open. The connection button goes through the action router, which is
 * asked again around showing whether the button can act.
 */
#include "AccountViews/Controllers/ORVPrimaryAccountEditorViewController.h"
#include "AccountViews/ORVAccountViewsActions.h"

#include "AccountViews/Presenters/ORVAccountAmounts.h"

#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSizePolicy>
#include <QVBoxLayout>

#include <algorithm>

// The model takes over the context together with the account's id, and this class reaches the
// account through the model alone. The widgets do not exist until loadView runs, so other methods
// have to allow for null field pointers.
ORVPrimaryAccountEditorViewController::ORVPrimaryAccountEditorViewController(const QString& accountID,
                                                                             std::shared_ptr<ORVCAccountingContext> context,
                                                                             QObject* parent)
    : ORVViewController(parent), m_model(std::move(context), accountID)
{
    setObjectName(QStringLiteral("ORVPrimaryAccountEditorView"));
}

// Builds the full form first and fills it afterwards, so that a model without an account still
// gets the same layout, but disabled. Signals are connected after the values are in place.
QWidget* ORVPrimaryAccountEditorViewController::loadView()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("ORVPrimaryAccountEditorView"));
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    column->addLayout(form);
    // The fields are created with the view as parent, which owns them and lets the findChildren
    // calls further down reach them.
    const auto edit = [view](const QString& name) {
        auto* field = new QLineEdit(view);
        field->setObjectName(name);
        field->setMinimumWidth(200);
        return field;
    };
    m_accountTypeField = new QComboBox(view);
    m_accountTypeField->setObjectName(QStringLiteral("accountTypeField"));
    m_organizationNameField = edit(QStringLiteral("organizationName"));
    m_organizationURLField = edit(QStringLiteral("organizationURLString"));
    m_organizationURLField->setPlaceholderText(tr("www.example.com"));
    m_thresholdField = edit(QStringLiteral("thresholdField"));
    m_thresholdField->setAlignment(Qt::AlignRight);
    m_interestRateField = edit(QStringLiteral("interestRate"));
    m_interestRateField->setAlignment(Qt::AlignRight);
    m_accountNumberField = edit(QStringLiteral("accountNumber"));
    m_routingNumberField = edit(QStringLiteral("routingNumber"));
    m_thresholdLabel = new QLabel(m_model.thresholdBalanceLabel(), view);
    form->addRow(tr("Type:"), m_accountTypeField);
    form->addRow(tr("Institution:"), m_organizationNameField);
    form->addRow(tr("Website:"), m_organizationURLField);
    form->addRow(m_thresholdLabel, m_thresholdField);
    form->addRow(tr("Interest Rate (%):"), m_interestRateField);
    form->addRow(tr("Account Number:"), m_accountNumberField);
    form->addRow(tr("Routing Number:"), m_routingNumberField);
    auto* connection = new QHBoxLayout;
    m_connectionTypeLabel = new QLabel(view);
    m_connectionTypeLabel->setObjectName(QStringLiteral("connectionType"));
    m_connectionButton = new QPushButton(view);
    m_connectionButton->setObjectName(QStringLiteral("checkStatus"));
    connect(m_connectionButton, &QPushButton::clicked, this, [this] { performShowConnectionSettings(); });
    connection->addWidget(m_connectionTypeLabel, 1);
    connection->addWidget(m_connectionButton);
    form->addRow(tr("Connection:"), connection);
    // Runs ahead of the test for the account, so that the form without an account reserves the
    // same widths as a filled one.
    keepPlacesForEveryAccount();

    // Without an account there is nothing to fill or commit: labels, fields and the button are
    // disabled, and the edit signals stay unconnected.
    if (!m_model.primaryAccount()) {
        for (QWidget* field : view->findChildren<QWidget*>())
            field->setEnabled(false);
        // 380 is the least width: a size hint of 340 gives 380, one of 420 stays 420.
        view->resize(std::max(380, view->sizeHint().width()), view->sizeHint().height());
        return view;
    }
    // The classes of the account's subtype, tagged by code.
    for (const auto& choice : m_model.accountClasses())
        m_accountTypeField->addItem(choice.name, QVariant::fromValue(choice.accountClass));
    // findData answers -1 for a class that is not in the list, and the pop-up then shows no
    // choice.
    m_accountTypeField->setCurrentIndex(m_accountTypeField->findData(QVariant::fromValue(m_model.accountClass())));
    // activated comes from a person's choice and not from setCurrentIndex, so
    // accountClassFieldChanged can set the index back without calling itself again.
    connect(m_accountTypeField, &QComboBox::activated, this,
            [this](int index) { accountClassFieldChanged(m_accountTypeField->itemData(index).toULongLong()); });
    m_organizationNameField->setText(m_model.organizationName());
    m_organizationURLField->setText(m_model.organizationURLString());
    m_thresholdField->setText(orvAccountAmountText(m_model.amountFormatter(), m_model.thresholdBalance()));
    const auto rate = m_model.interestRate();
    // A missing rate leaves the field empty, which keeps it apart from a rate of 0.
    m_interestRateField->setText(rate ? rate->toString() : QString());
    m_interestRateField->setReadOnly(!m_model.interestRateEditable());
    m_accountNumberField->setText(m_model.accountNumber());
    m_routingNumberField->setText(m_model.routingNumber());
    m_accountNumberField->setReadOnly(!m_model.bankNumbersEditable());
    m_routingNumberField->setReadOnly(!m_model.bankNumbersEditable());
    const QString connectionType = m_model.connectionTypeString();
    m_connectionTypeLabel->setText(connectionType.isEmpty() ? tr("Not connected") : connectionType);
    m_connectionButton->setText(m_model.connectionButtonTitle());
    m_connectionButton->setVisible(!m_model.connectionButtonTitle().isEmpty());
    for (QLineEdit* field : view->findChildren<QLineEdit*>()) {
        // textEdited is not sent for setText, so filling the form or writing back a stored text
        // does not count as an edit.
        connect(field, &QLineEdit::textEdited, this, [this] { setEdited(true); });
        // editingFinished also comes when a field merely loses the focus. The modified mark, set
        // by typing and cleared by setText and by a successful commit, keeps an untouched field
        // from being committed.
        connect(field, &QLineEdit::editingFinished, this, [this, field] {
            if (field->isModified())
                commitField(field);
        });
    }
    // Values shown but not edited here read as text, not as fields.
    for (QLineEdit* field : {m_interestRateField.data(), m_accountNumberField.data(), m_routingNumberField.data()})
        if (field->isReadOnly()) {
            field->setFrame(false);
            field->setFocusPolicy(Qt::ClickFocus);
        }
    updateConnectionButton();
    view->resize(std::max(380, view->sizeHint().width()), view->sizeHint().height());
    return view;
}

// The texts that differ from one account to another (the threshold's name, the connection and its
// button) take the room of the widest they can show, so that the editor keeps its width and every
// field and button its place whichever account it edits.
void ORVPrimaryAccountEditorViewController::keepPlacesForEveryAccount()
{
    // Each measured as it would show the text, then given back the text it shows.
    const auto widest = [](auto* widget, const QStringList& texts) {
        // The hint is measured on the widget itself, so its font and margins count. Hints of 70,
        // 95 and 80 give 95.
        const QString shown = widget->text();
        int width = 0;
        for (const QString& text : texts) {
            widget->setText(text);
            width = std::max(width, widget->sizeHint().width());
        }
        widget->setText(shown);
        return width;
    };
    m_thresholdLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_thresholdLabel->setMinimumWidth(widest(m_thresholdLabel.data(), ORVPrimaryAccountEditorModel::thresholdBalanceLabels()));
    // "Not connected" is added to the model's texts because loadView shows it for an empty
    // connection type, and it may be the widest of them.
    m_connectionTypeLabel->setMinimumWidth(
        widest(m_connectionTypeLabel.data(), ORVPrimaryAccountEditorModel::connectionTypeStrings() << tr("Not connected")));
    const int buttonWidth = widest(m_connectionButton.data(), ORVPrimaryAccountEditorModel::connectionButtonTitles());
    m_connectionButton->setMinimumWidth(buttonWidth);
    // An account no bank keeps shows no button; its room stays.
    QSizePolicy policy = m_connectionButton->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    m_connectionButton->setSizePolicy(policy);
}

void ORVPrimaryAccountEditorViewController::setEdited(bool edited)
{
    // Typing calls this for each change of the text; after the first one the flag already stands
    // and the popover is left alone.
    if (edited == m_edited)
        return;
    m_edited = edited;
    if (m_popover)
        m_popover->setShowButtons(edited);
}

void ORVPrimaryAccountEditorViewController::accountClassFieldChanged(quint64 tag)
{
    // The model takes a new class at once, and save stores it later. Choosing the class that is
    // already set does not reach the model and leaves the edited flag as it was.
    if (tag != m_model.accountClass() && m_model.chooseAccountClass(tag)) {
        setEdited(true);
        return;
    }
    // A tag outside the subtype: the pop-up shows the chosen class again.
    if (m_accountTypeField)
        m_accountTypeField->setCurrentIndex(m_accountTypeField->findData(QVariant::fromValue(m_model.accountClass())));
}

void ORVPrimaryAccountEditorViewController::updateConnectionButton()
{
    // The popover's callbacks can come before the view is loaded, when there is no button yet.
    if (!m_connectionButton)
        return;
    // Off while nothing along the chain starts the connection assistant.
    m_connectionButton->setEnabled(
        ORVMActionRouter::validateAction(ORVAccountViewsActions::connectExistingAccount, nullptr, nullptr, m_connectionButton));
}

bool ORVPrimaryAccountEditorViewController::performShowConnectionSettings()
{
    return ORVMActionRouter::sendAction(ORVAccountViewsActions::connectExistingAccount, nullptr,
                                        ORVMCommand::carrying(ORVAccountViewsActions::ConnectExistingAccountCommand{m_model.accountID()}),
                                        m_connectionButton);
}

// Hands one field's text to the model. A refused text stays in the field, still marked as
// modified, so that commitEditing tries it again before a save.
bool ORVPrimaryAccountEditorViewController::commitField(QLineEdit* field)
{
    orv::Error error;
    // Starts as true because the organisation name has no way to refuse a text.
    bool taken = true;
    const QString text = field->text();
    if (field == m_organizationNameField) {
        m_model.setOrganizationName(text);
    } else if (field == m_organizationURLField) {
        taken = m_model.setOrganizationURLString(text, &error);
        // The model may keep the address in another form than typed, so the field shows what was
        // stored.
        if (taken)
            field->setText(m_model.organizationURLString());
    } else if (field == m_thresholdField || field == m_interestRateField) {
        std::optional<orv::Decimal> amount;
        // The threshold is read with the account's amount formatter; the interest rate is no
        // amount of money and is read without one.
        const auto formatter = field == m_thresholdField ? m_model.amountFormatter() : nullptr;
        // The setter runs only after the text was parsed, so an unreadable text leaves the model's
        // value unchanged. Either step fills the same error.
        taken = orvParseAccountAmount(formatter, text, &amount, &error)
            && (field == m_thresholdField ? m_model.setThresholdBalance(amount, &error) : m_model.setInterestRate(amount, &error));
    } else if (field == m_accountNumberField) {
        taken = m_model.setAccountNumber(text, &error);
    } else if (field == m_routingNumberField) {
        taken = m_model.setRoutingNumber(text, &error);
    }
    if (!taken) {
        presentError(error);
        field->setFocus();
        return false;
    }
    // Marks the text as taken, so that losing the focus later or saving does not commit it a
    // second time.
    field->setModified(false);
    return true;
}

bool ORVPrimaryAccountEditorViewController::commitEditing()
{
    // Without a view nobody can have typed anything, so there is nothing to commit.
    if (!isViewLoaded())
        return true;
    // Goes through the fields in the form's order and stops at the first refusal, which leaves one
    // error and one focused field at a time. Fields after it keep their modified mark for the next
    // try.
    for (QLineEdit* field : {m_organizationNameField.data(), m_organizationURLField.data(), m_thresholdField.data(),
                             m_interestRateField.data(), m_accountNumberField.data(), m_routingNumberField.data()})
        if (field && !field->isReadOnly() && field->isModified() && !commitField(field))
            return false;
    return true;
}

bool ORVPrimaryAccountEditorViewController::save()
{
    // commitField has already shown the reason, so no second alert follows here.
    if (!commitEditing())
        return false;
    orv::Error error;
    if (!m_model.save(&error)) {
        presentError(error);
        return false;
    }
    return true;
}

void ORVPrimaryAccountEditorViewController::presentError(const orv::Error& error)
{
    ORVMAlert alert = ORVMAlert::make(error.localizedDescription());
    alert.style = ORVMAlert::Style::Critical;
    // An error without a recovery suggestion gives an empty text here.
    alert.informativeText = error.userInfo().value(orv::NSLocalizedRecoverySuggestionErrorKey).toString();
    QWidget* window = isViewLoaded() ? view()->window() : nullptr;
    ORVMSheetPresenter::shared().presentAlert(window, alert, {});
}

void ORVPrimaryAccountEditorViewController::popoverViewControllerWillShow(ORVMPopoverViewController* popover)
{
    // Kept so that setEdited can reach the popover's buttons; it is dropped again when the popover
    // closes.
    m_popover = popover;
    popover->setRightButtonTitle(tr("Save"));
    popover->setLeftButtonTitle(tr("Cancel"));
    updateConnectionButton();
}

void ORVPrimaryAccountEditorViewController::popoverViewControllerDidShow(ORVMPopoverViewController*)
{
    updateConnectionButton();
}

void ORVPrimaryAccountEditorViewController::popoverViewControllerWillClose(ORVMPopoverViewController*)
{
    m_popover = nullptr;
}

bool ORVPrimaryAccountEditorViewController::popoverViewControllerShouldDismissPopover(ORVMPopoverViewController*)
{
    // Unsaved edits do not hold the popover open, and this path does not save them.
    return true;
}

bool ORVPrimaryAccountEditorViewController::popoverViewControllerHandleActionForButton(ORVMPopoverViewController*, qint64 button)
{
    // The answer tells whether the popover may close, so a failed save keeps it open with the
    // texts as typed.
    if (button == ORVMPopoverViewControllerButtonRight)
        return save();
    return true; // Cancel and anything else close; the source list drops the context
}
