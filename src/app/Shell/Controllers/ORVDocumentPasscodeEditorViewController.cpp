/*
 * Sets, changes or removes a document's password in a window-modal sheet. beginSheet makes the
 * dialog, gives it ownership of the editor and loads the form; typed text goes straight into three
 * value members, which the change and remove paths check. A refusal stays in the sheet as an error
 * message, while success and the Cancel button meet in dismiss, which closes the sheet and reports
 * whether the password changed. Whether the document is protected is asked of the document each
 * time and decides the title, the image and the fields shown.
 */
#include "Shell/Controllers/ORVDocumentPasscodeEditorViewController.h"

#include "Shell/Document/ORVDocument.h"
#include "Shell/Views/ORVShellImages.h"

#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "MacOSSupport/Support/ORVMWindowPlacement.h"

#include "platform/Error.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ORVDocumentPasscodeEditorViewController::ORVDocumentPasscodeEditorViewController(QObject* parent) : ORVViewController(parent)
{
    setObjectName(QStringLiteral("passcode editor"));
}

// Without a document this is false, and the editor looks as it does for a first password.
bool ORVDocumentPasscodeEditorViewController::requiresCurrentPasscode()
{
    ORVDocument* owner = document();
    return owner && owner->passcodeProtected();
}

QIcon ORVDocumentPasscodeEditorViewController::passcodeEditorImage()
{
    return ORVShellImages::lockImage(requiresCurrentPasscode());
}

QString ORVDocumentPasscodeEditorViewController::sheetTitle() const
{
    // The cast is there because requiresCurrentPasscode is not const; the title itself changes
    // nothing in the editor.
    auto* self = const_cast<ORVDocumentPasscodeEditorViewController*>(this);
    return self->requiresCurrentPasscode() ? tr("Change or remove the password for this document")
                                           : tr("Require a password to open this document");
}

void ORVDocumentPasscodeEditorViewController::setPasscodeEditorErrorMessage(const QString& message)
{
    // Kept as well as shown, so a message set before the view is loaded appears once loadView
    // makes the label.
    m_errorMessage = message;
    if (m_errorLabel)
        m_errorLabel->setText(message);
}

// The value is stored even when no field exists yet. Setting a field's text writes back through
// the connection made in makeField, so an equal text is left alone. The two setters below work the
// same way.
void ORVDocumentPasscodeEditorViewController::setCurrentPasscodeValue(const QString& value)
{
    m_currentValue = value;
    if (m_currentField && m_currentField->text() != value)
        m_currentField->setText(value);
}

void ORVDocumentPasscodeEditorViewController::setChangedPasscodeValue(const QString& value)
{
    m_changedValue = value;
    if (m_changedField && m_changedField->text() != value)
        m_changedField->setText(value);
}

void ORVDocumentPasscodeEditorViewController::setConfirmedPasscodeValue(const QString& value)
{
    m_confirmedValue = value;
    if (m_confirmedField && m_confirmedField->text() != value)
        m_confirmedField->setText(value);
}

// The field writes each edit through the value pointer, so the pointer must stay valid as long as
// the connection does. The callers pass members of this object, and the connection ends with it.
QLineEdit* ORVDocumentPasscodeEditorViewController::makeField(QWidget* parent, const QString& name, QString* value)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setEchoMode(QLineEdit::Password);
    // Room for a long password: about 28 average characters of the field's font.
    field->setMinimumWidth(field->fontMetrics().averageCharWidth() * 28);
    // Filled before the connection is made, so the first text is not written back to where it came
    // from.
    field->setText(*value);
    connect(field, &QLineEdit::textChanged, this, [value](const QString& text) { *value = text; });
    return field;
}

QWidget* ORVDocumentPasscodeEditorViewController::loadView()
{
    auto* view = new QWidget;
    auto* column = new QVBoxLayout(view);
    auto* header = new QHBoxLayout;
    m_imageLabel = new QLabel(view);
    header->addWidget(m_imageLabel, 0, Qt::AlignTop);
    m_titleLabel = new QLabel(view);
    m_titleLabel->setWordWrap(true);
    QFont titleFont = m_titleLabel->font();
    titleFont.setBold(true);
    m_titleLabel->setFont(titleFont);
    header->addWidget(m_titleLabel, 1);
    column->addLayout(header);

    auto* form = new QFormLayout;
    m_currentField = makeField(view, QStringLiteral("current-passcode"), &m_currentValue);
    m_currentLabel = new QLabel(tr("Current password:"), view);
    form->addRow(m_currentLabel, m_currentField);
    m_changedField = makeField(view, QStringLiteral("new-passcode"), &m_changedValue);
    form->addRow(tr("New password:"), m_changedField);
    m_confirmedField = makeField(view, QStringLiteral("verify-passcode"), &m_confirmedValue);
    form->addRow(tr("Verify:"), m_confirmedField);
    column->addLayout(form);

    m_errorLabel = new QLabel(m_errorMessage, view);
    m_errorLabel->setObjectName(QStringLiteral("passcode-editor-error"));
    m_errorLabel->setStyleSheet(QStringLiteral("color: #c0392b;"));
    column->addWidget(m_errorLabel);

    auto* buttons = new QDialogButtonBox(view);
    m_removeButton = buttons->addButton(tr("Remove Password"), QDialogButtonBox::DestructiveRole);
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    QPushButton* confirm = buttons->addButton(tr("Set Password"), QDialogButtonBox::AcceptRole);
    // Return in a field presses this button.
    confirm->setDefault(true);
    connect(m_removeButton, &QPushButton::clicked, this, [this] { removePasscode(); });
    connect(cancel, &QPushButton::clicked, this, [this] { cancelPasscode(); });
    connect(confirm, &QPushButton::clicked, this, [this] { changePasscode(); });
    column->addWidget(buttons);
    // Comes last because updateShownState tests the title label alone and then uses the other
    // widgets, so the whole form must exist by now.
    updateShownState();
    return view;
}

void ORVDocumentPasscodeEditorViewController::updateShownState()
{
    if (!m_titleLabel)
        return;
    const bool protectedDocument = requiresCurrentPasscode();
    m_titleLabel->setText(sheetTitle());
    m_imageLabel->setPixmap(passcodeEditorImage().pixmap(48, 48));
    // The label is hidden along with its field; otherwise the row would keep its text for an
    // unprotected document.
    m_currentLabel->setVisible(protectedDocument);
    m_currentField->setVisible(protectedDocument);
    m_removeButton->setVisible(protectedDocument);
    // There is no sheet when the view is loaded outside beginSheet.
    if (m_sheet)
        m_sheet->setWindowTitle(sheetTitle());
}

void ORVDocumentPasscodeEditorViewController::viewWillAppear()
{
    updateShownState();
}

void ORVDocumentPasscodeEditorViewController::clearTypedPasscodes()
{
    // Nothing typed before stays: each showing starts with three empty fields and no message.
    setCurrentPasscodeValue(QString());
    setChangedPasscodeValue(QString());
    setConfirmedPasscodeValue(QString());
    // The setters already empty the fields; this pass also resets their modified marks. Fields not
    // yet made are skipped.
    for (QLineEdit* field : {m_currentField.data(), m_changedField.data(), m_confirmedField.data()})
        if (field) {
            field->clear();
            field->setModified(false);
        }
    setPasscodeEditorErrorMessage(QString());
}

// The sheet must exist before view() is called, so that the title reaches it, and the view must be
// loaded before the fields are cleared and focused.
void ORVDocumentPasscodeEditorViewController::beginSheet(ORVViewController* presenting, std::function<void(bool changed)> ended)
{
    setPresentingViewController(presenting);
    m_ended = std::move(ended);
    // If the presenting controller is missing or has no loaded view, the sheet gets no parent
    // window.
    QWidget* parentWindow = presenting && presenting->isViewLoaded() ? presenting->view()->window() : nullptr;
    m_sheet = new QDialog(parentWindow);
    m_sheet->setWindowModality(Qt::WindowModal);
    // Deleting the sheet therefore deletes this editor too, so a caller must not keep using it
    // after the sheet has ended.
    setParent(m_sheet); // the sheet owns the editor
    auto* layout = new QVBoxLayout(m_sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view());
    updateShownState();
    clearTypedPasscodes();
    // The first field shown takes the focus, so typing goes there and nowhere else.
    if (QLineEdit* first = requiresCurrentPasscode() ? m_currentField.data() : m_changedField.data())
        first->setFocus(Qt::OtherFocusReason);
    // As wide as the title needs ("Require a password to open this document").
    orvmFitWindowToContent(m_sheet);
    ORVMSheetPresenter::shared().presentSheet(parentWindow, m_sheet, [](int) {});
}

// An empty result means the password was accepted. Otherwise the text tells the two cases apart:
// nothing typed gives "Enter current password", a wrong one "Current password is invalid".
QString ORVDocumentPasscodeEditorViewController::refusalOfCurrentPasscode(ORVDocument* owner)
{
    if (owner->isValidPasscode(m_currentValue))
        return {};
    return m_currentValue.isEmpty() ? tr("Enter current password") : tr("Current password is invalid");
}

void ORVDocumentPasscodeEditorViewController::changePasscode()
{
    ORVDocument* owner = document();
    if (!owner)
        return;
    // The current password is checked before the new one is looked at; an unprotected document has
    // none to ask for.
    if (owner->passcodeProtected()) {
        if (const QString refusal = refusalOfCurrentPasscode(owner); !refusal.isEmpty()) {
            setPasscodeEditorErrorMessage(refusal);
            return;
        }
    }
    // An empty new password would make a lock that opens with nothing: refused like a mismatch.
    if (m_changedValue.isEmpty() || m_changedValue != m_confirmedValue) {
        // An empty new password beside a filled verify field reads "Enter a new password"; "abc"
        // beside "abd" reads "Passwords do not match".
        setPasscodeEditorErrorMessage(m_changedValue.isEmpty() ? tr("Enter a new password") : tr("Passwords do not match"));
        return;
    }
    orv::Error error;
    // On failure the sheet stays open with the typed values in place, so the user can try again.
    if (!owner->setPasscode(m_changedValue, &error)) {
        setPasscodeEditorErrorMessage(error.localizedDescription());
        return;
    }
    dismiss(true);
}

void ORVDocumentPasscodeEditorViewController::removePasscode()
{
    ORVDocument* owner = document();
    if (!owner)
        return;
    if (const QString refusal = refusalOfCurrentPasscode(owner); !refusal.isEmpty()) {
        setPasscodeEditorErrorMessage(refusal);
        return;
    }
    orv::Error error;
    // No value at all means removal, which is different from an empty password.
    if (!owner->setPasscode(std::nullopt, &error)) {
        setPasscodeEditorErrorMessage(error.localizedDescription());
        return;
    }
    dismiss(true);
}

void ORVDocumentPasscodeEditorViewController::cancelPasscode()
{
    dismiss(false);
}

void ORVDocumentPasscodeEditorViewController::dismiss(bool changed)
{
    // The callback is taken out of the member first, so a second dismiss has nothing left to
    // report.
    const auto ended = std::move(m_ended);
    m_ended = {};
    if (m_sheet) {
        m_sheet->done(changed ? QDialog::Accepted : QDialog::Rejected);
        // The sheet owns this editor, so an immediate delete would destroy the object while this
        // method is running. Deferred, it leaves time for the callback below.
        m_sheet->deleteLater();
    }
    if (ended)
        ended(changed);
}
