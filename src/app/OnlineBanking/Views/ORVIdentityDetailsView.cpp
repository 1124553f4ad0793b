/*
 * Builds the sections as group boxes that share one grid plan: captions in column 0, fields in
 * column 1, spare width in column 2 and the Change button in column 3. The constructor creates a
 * section first and then fills its rows, because addField reaches the grid through the section's
 * layout. What the user types or picks goes out as fieldEdited and questionChosen, while the
 * Change buttons are only handed out through accessors.
 */
#include "OnlineBanking/Views/ORVIdentityDetailsView.h"

#include "OnlineBanking/Views/ORVAuthAccountEditorTextField.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The English text is itself the lookup key and comes back unchanged when no translation is
// installed.
QString identityDetailsText(const char* english)
{
    return QCoreApplication::translate("Localizable", english);
}

constexpr int identityDetailsFieldWidth = 260;

// The new button is written through `button`, which must not be null, and belongs to the section.
// Auto-default is turned off so that Enter in a field of a surrounding dialog does not press it.
QGroupBox* identityDetailsSection(QWidget* parent, const char* title, QPushButton** button, const QString& buttonName)
{
    auto* section = new QGroupBox(identityDetailsText(title), parent);
    auto* grid = new QGridLayout(section);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    // Column 2 absorbs the spare width: the fields stay next to their captions and the button
    // moves to the right edge.
    grid->setColumnStretch(2, 1);
    *button = new QPushButton(identityDetailsText("Change"), section);
    (*button)->setObjectName(buttonName);
    (*button)->setAutoDefault(false);
    grid->addWidget(*button, 0, 3, Qt::AlignRight | Qt::AlignTop);
    return section;
}

} // namespace

ORVIdentityDetailsView::ORVIdentityDetailsView(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    QGroupBox* info = identityDetailsSection(this, "Account Information", &m_infoButton, QStringLiteral("infoEditButton"));
    m_login = addField(info, 0, identityDetailsText("Login ID:"), QStringLiteral("loginTextField"), false);
    m_firstName = addField(info, 1, identityDetailsText("First Name:"), QStringLiteral("firstNameTextField"), false);
    m_lastName = addField(info, 2, identityDetailsText("Last Name:"), QStringLiteral("lastNameTextField"), false);
    m_email = addField(info, 3, identityDetailsText("E-mail:"), QStringLiteral("emailTextField"), false);
    column->addWidget(info);

    QGroupBox* password = identityDetailsSection(this, "Password", &m_passwordButton, QStringLiteral("passwordEditButton"));
    m_password = addField(password, 0, identityDetailsText("New Password:"), QStringLiteral("passwordTextField"), true);
    m_confirmPassword = addField(password, 1, identityDetailsText("Verify Password:"), QStringLiteral("confirmPasswordTextField"), true,
                                 &m_confirmPasswordCaption);
    column->addWidget(password);

    QGroupBox* challenge =
        identityDetailsSection(this, "Challenge Question", &m_challengeButton, QStringLiteral("challengeQuestionEditButton"));
    // The cast holds because identityDetailsSection installs a QGridLayout on each section it
    // returns.
    auto* grid = static_cast<QGridLayout*>(challenge->layout());
    auto* questionCaption = new QLabel(identityDetailsText("Question:"), challenge);
    questionCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_question = new QComboBox(challenge);
    m_question->setObjectName(QStringLiteral("challengeQuestionPopUpButton"));
    m_question->setMinimumWidth(identityDetailsFieldWidth);
    // The width does not follow the items, so a long question cannot widen the section.
    m_question->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    questionCaption->setBuddy(m_question);
    grid->addWidget(questionCaption, 0, 0);
    grid->addWidget(m_question, 0, 1, 1, 2);
    // Qt emits activated for a choice by the user, not for setCurrentIndex, so filling the pop-up
    // from code is not reported.
    connect(m_question, &QComboBox::activated, this, &ORVIdentityDetailsView::questionChosen);
    m_answer = addField(challenge, 1, identityDetailsText("Answer:"), QStringLiteral("challengeQuestionAnswerTextField"), true);
    column->addWidget(challenge);
    column->addStretch(1);
}

// `section` must carry a QGridLayout, as the cast below is unchecked. `captionLabel` is optional
// and receives the label for a caller that has to reach it later, as the constructor does for the
// repeated password.
ORVAuthAccountEditorTextField* ORVIdentityDetailsView::addField(QWidget* section, int row, const QString& caption, const QString& name,
                                                                bool secret, QLabel** captionLabel)
{
    auto* grid = static_cast<QGridLayout*>(section->layout());
    auto* label = new QLabel(caption, section);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* field = new ORVAuthAccountEditorTextField(section);
    field->setObjectName(name);
    field->setFixedWidth(identityDetailsFieldWidth);
    if (secret) {
        field->setEchoMode(QLineEdit::Password);
        // The hints ask input methods not to show, store or predict what is typed; the echo mode
        // alone governs only the drawing.
        field->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    }
    label->setBuddy(field);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    // textEdited stays silent on setText, which keeps values set by code out of fieldEdited.
    connect(field, &QLineEdit::textEdited, this, [this, field] { emit fieldEdited(field); });
    if (captionLabel)
        *captionLabel = label;
    return field;
}
