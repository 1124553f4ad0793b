/*
 * Builds the prompt's widgets and carries a typed password to the document. The typed text lives
 * both in the field and in m_passcodeStringValue: edits copy it from the field to the value, and
 * the setter writes both. Return and the Open button both lead to openDocumentWithPasscode(),
 * which asks the document and turns a refusal into the error label's text. The setters also work
 * without a view, and loadView() then starts from the values they stored.
 */
#include "Shell/Controllers/ORVDocumentPasscodeViewController.h"

#include "Shell/Document/ORVDocument.h"
#include "Shell/Views/ORVShellImages.h"

#include "platform/Error.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ORVDocumentPasscodeViewController::ORVDocumentPasscodeViewController(QObject* parent) : ORVViewController(parent)
{
    setObjectName(QStringLiteral("passcode view controller"));
}

QWidget* ORVDocumentPasscodeViewController::loadView()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("passcode-prompt"));
    auto* column = new QVBoxLayout(view);
    // The stretches of 2 above and 3 below put the prompt a little over the middle: of 100 spare
    // pixels, 40 go above it and 60 below.
    column->addStretch(2);

    auto* image = new QLabel(view);
    image->setPixmap(ORVShellImages::lockImage(true).pixmap(64, 64));
    image->setAlignment(Qt::AlignCenter);
    column->addWidget(image);

    m_titleLabel = new QLabel(tr("This document is password protected."), view);
    QFont titleFont = m_titleLabel->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    m_titleLabel->setFont(titleFont);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    column->addWidget(m_titleLabel);
    m_explanationLabel = new QLabel(tr("Enter the password to open it."), view);
    m_explanationLabel->setAlignment(Qt::AlignCenter);
    column->addWidget(m_explanationLabel);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    m_passcodeTextField = new QLineEdit(view);
    m_passcodeTextField->setObjectName(QStringLiteral("passcode-field"));
    m_passcodeTextField->setEchoMode(QLineEdit::Password);
    m_passcodeTextField->setPlaceholderText(tr("Password"));
    // The width follows the field's own font: with an average character of 7 pixels the field is
    // at least 196 wide.
    m_passcodeTextField->setMinimumWidth(m_passcodeTextField->fontMetrics().averageCharWidth() * 28);
    m_passcodeTextField->setText(m_passcodeStringValue);
    row->addWidget(m_passcodeTextField);
    m_openButton = new QPushButton(tr("Open"), view);
    m_openButton->setDefault(true);
    row->addWidget(m_openButton);
    row->addStretch(1);
    column->addLayout(row);

    m_errorLabel = new QLabel(m_passcodeErrorMessage, view);
    m_errorLabel->setObjectName(QStringLiteral("passcode-error"));
    m_errorLabel->setAlignment(Qt::AlignCenter);
    m_errorLabel->setStyleSheet(QStringLiteral("color: #c0392b;"));
    column->addWidget(m_errorLabel);
    column->addStretch(3);

    // textEdited fires for the user's typing but not for setText(), so setPasscodeStringValue()
    // does not come back through this connection.
    connect(m_passcodeTextField, &QLineEdit::textEdited, this, [this](const QString& text) { m_passcodeStringValue = text; });
    // A default button answers Return only inside a QDialog, so the field's own signal starts the
    // opening.
    connect(m_passcodeTextField, &QLineEdit::returnPressed, this, [this] { openDocumentWithPasscode(); });
    connect(m_openButton, &QPushButton::clicked, this, [this] { openDocumentWithPasscode(); });
    return view;
}

void ORVDocumentPasscodeViewController::viewWillAppear()
{
    // Every showing starts empty.
    setPasscodeStringValue(QString());
    setPasscodeErrorMessage(QString());
    if (m_passcodeTextField)
        m_passcodeTextField->setFocus();
}

void ORVDocumentPasscodeViewController::setPasscodeErrorMessage(const QString& message)
{
    // Stored even when there is no label yet; loadView() creates the label with this text.
    m_passcodeErrorMessage = message;
    if (m_errorLabel)
        m_errorLabel->setText(message);
}

void ORVDocumentPasscodeViewController::setPasscodeStringValue(const QString& value)
{
    m_passcodeStringValue = value;
    // Setting the same text again would still move the cursor to the end and drop the selection
    // and undo history, so an equal value leaves the field alone.
    if (m_passcodeTextField && m_passcodeTextField->text() != value)
        m_passcodeTextField->setText(value);
}

QStringList ORVDocumentPasscodeViewController::shownTexts() const
{
    QStringList texts;
    // Labels that don't exist and empty ones are left out: a fresh prompt gives two texts, one
    // with an error message three.
    for (const QLabel* label : {m_titleLabel.data(), m_explanationLabel.data(), m_errorLabel.data()})
        if (label && !label->text().isEmpty())
            texts << label->text();
    return texts;
}

void ORVDocumentPasscodeViewController::openDocumentWithPasscode()
{
    // What is typed reaches the value before the document is asked.
    if (m_passcodeTextField)
        m_passcodeStringValue = m_passcodeTextField->text();
    ORVDocument* owner = document();
    if (!owner)
        return;
    orv::Error error;
    // An empty password is passed on as well; accepting or refusing it is up to the document.
    if (owner->openWithPasscode(m_passcodeStringValue, &error))
        return; // the new engine makes the window show the document
    if (m_passcodeTextField) {
        m_passcodeTextField->setFocus();
        // With the refused password selected, the next keystroke replaces it.
        m_passcodeTextField->selectAll();
    }
    // A refusal without an error object still gets a general message, so a failed attempt does not
    // end in silence.
    setPasscodeErrorMessage(error.isNull() ? tr("The document could not be opened.") : error.localizedDescription());
}
