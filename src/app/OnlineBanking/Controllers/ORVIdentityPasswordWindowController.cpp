/*
 * Builds the password dialog on first use, shows it as a sheet and reports the result to a stored
 * handler. Both buttons end the dialog with a result code, the presenter passes that code to
 * sheetEnded(), and the handler is called from there. The dialog and its field are kept for the
 * next sheet, which is why the typed text has to be cleared at the end of each one.
 */
#include "OnlineBanking/Controllers/ORVIdentityPasswordWindowController.h"

#include "OnlineBanking/ORVOnlineBankingModule.h"
#include "Shell/Public/ORVApplicationEnvironment.h"

#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString identityPasswordText(const char* english)
{
    return QCoreApplication::translate("Localizable", english);
}

} // namespace

ORVIdentityPasswordWindowController::ORVIdentityPasswordWindowController(QObject* parent) : QObject(parent) {}

ORVIdentityPasswordWindowController::~ORVIdentityPasswordWindowController()
{
    // The dialog is created without a parent, so it is deleted here. The QPointer is null if the
    // dialog has already gone, and deleting null does nothing.
    delete m_window.data();
}

QDialog* ORVIdentityPasswordWindowController::window()
{
    if (m_window)
        return m_window;
    m_window = new QDialog;
    m_window->setWindowTitle(identityPasswordText("Current Password"));
    auto* column = new QVBoxLayout(m_window);
    auto* message = new QLabel(identityPasswordText("Enter the current password of your Tallora ID to confirm the change."), m_window);
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    column->addWidget(message);
    auto* form = new QFormLayout;
    m_password = new QLineEdit(m_window);
    m_password->setObjectName(QLatin1String(passwordName));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    m_password->setMinimumWidth(220);
    form->addRow(identityPasswordText("Password:"), m_password);
    column->addLayout(form);
    auto* buttons = new QDialogButtonBox(m_window);
    QPushButton* cancel = buttons->addButton(identityPasswordText("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QLatin1String(cancelName));
    QPushButton* submit = buttons->addButton(identityPasswordText("Submit"), QDialogButtonBox::AcceptRole);
    submit->setObjectName(QLatin1String(submitName));
    submit->setDefault(true);
    column->addWidget(buttons);
    connect(submit, &QPushButton::clicked, this, &ORVIdentityPasswordWindowController::submit);
    connect(cancel, &QPushButton::clicked, this, &ORVIdentityPasswordWindowController::cancelSheet);
    return m_window;
}

QString ORVIdentityPasswordWindowController::password() const
{
    return m_password ? m_password->text() : QString();
}

void ORVIdentityPasswordWindowController::beginSheetModalForWindow(QWidget* parentWindow, FinishHandler handler)
{
    m_finishHandler = std::move(handler);
    QPointer<ORVIdentityPasswordWindowController> self(this);
    // The callback holds a QPointer because the sheet can end after this controller has been
    // destroyed; such an ending is ignored.
    ORVOnlineBankingModule::environment().sheetPresenter().presentSheet(parentWindow, window(), [self](int returnCode) {
        if (self)
            self->sheetEnded(returnCode);
    });
}

void ORVIdentityPasswordWindowController::submit()
{
    if (m_window)
        m_window->done(QDialog::Accepted);
}

void ORVIdentityPasswordWindowController::cancelSheet()
{
    if (m_window)
        m_window->done(QDialog::Rejected);
}

void ORVIdentityPasswordWindowController::sheetEnded(int returnCode)
{
    // Read before the field is cleared below. QDialog::Accepted is 1, so Submit takes the typed
    // text, while a result of 0 gives an empty string.
    const QString typed = returnCode == 1 ? password() : QString();
    if (m_password)
        m_password->clear();
    if (m_finishHandler) {
        // Called through a copy, so the handler may start another sheet, which replaces
        // m_finishHandler, without destroying the function that is still running.
        const FinishHandler handler = m_finishHandler;
        handler(returnCode, typed);
    }
}
