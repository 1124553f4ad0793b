/*
 * Lays out the password question and ties the OK button to the field's content. The dialog only
 * collects the text: OK and Cancel end it through accept() and reject(), and the caller reads
 * password() afterwards, while the dialog still exists.
 */
#include "Shell/Controllers/ORVDocumentPasswordSheet.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

ORVDocumentPasswordSheet::ORVDocumentPasswordSheet(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("document-password-sheet"));
    setWindowTitle(tr("Password"));
    auto* message = new QLabel(tr("This document is password protected."), this);
    QFont bold = message->font();
    bold.setBold(true);
    message->setFont(bold);
    message->setWordWrap(true);
    auto* informative = new QLabel(tr("Please enter the password used to protect this file on your computer."), this);
    informative->setWordWrap(true);
    m_passwordField = new QLineEdit(this);
    m_passwordField->setEchoMode(QLineEdit::Password);
    m_passwordField->setPlaceholderText(tr("Password"));
    m_passwordField->setMinimumWidth(240);
    auto* fields = new QFormLayout;
    fields->addRow(tr("Password"), m_passwordField);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel | QDialogButtonBox::Ok, this);
    m_okButton = buttons->button(QDialogButtonBox::Ok);
    // Return in the field presses the default button; while that is disabled, Return does nothing.
    m_okButton->setDefault(true);
    // The field starts empty and textChanged has not fired yet, so the button's first state is set
    // by hand.
    m_okButton->setEnabled(false);
    // Unlike textEdited, textChanged also fires for setText(), so a field filled by code enables
    // OK too. A single space counts as text.
    connect(m_passwordField, &QLineEdit::textChanged, this, [this](const QString& text) { m_okButton->setEnabled(!text.isEmpty()); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->addWidget(message);
    texts->addWidget(informative);
    texts->addSpacing(6);
    texts->addLayout(fields);
    auto* body = new QHBoxLayout;
    body->addWidget(icon);
    // The stretch of 1 gives extra width to the texts, while the icon keeps its own.
    body->addLayout(texts, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addWidget(buttons);
    setMinimumWidth(420);
    m_passwordField->setFocus();
}

QString ORVDocumentPasswordSheet::password() const
{
    // The text comes back exactly as entered, with spaces at either end kept.
    return m_passwordField->text();
}
