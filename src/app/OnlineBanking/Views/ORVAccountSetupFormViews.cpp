/*
 * Lays out four small forms from shared helpers that make the form layout, the text fields and the
 * popups. The helpers create editors without a parent, and adding them to a view's layout makes
 * the view their owner. The views neither fill nor check their editors: callers reach them through
 * the accessors, or by the object names set here, and add the popup items themselves.
 */
#include "OnlineBanking/Views/ORVAccountSetupFormViews.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Passing the owner installs the layout on it, so the owner must not have one yet.
QFormLayout* accountSetupForm(QWidget* owner)
{
    auto* form = new QFormLayout(owner);
    form->setContentsMargins(0, 0, 0, 0);
    // Set explicitly because the default growth policy depends on the platform style.
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return form;
}

// The width is a minimum, not a fixed size: under accountSetupForm()'s policy a field still grows
// with the form.
QLineEdit* accountSetupField(const QString& objectName, int minimumWidth = 240)
{
    auto* field = new QLineEdit;
    field->setObjectName(objectName);
    field->setMinimumWidth(minimumWidth);
    return field;
}

QComboBox* accountSetupPopup(const QString& objectName)
{
    auto* popup = new QComboBox;
    popup->setObjectName(objectName);
    // The popup is still empty here; this policy lets it resize whenever items are added, not just
    // when first shown.
    popup->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return popup;
}

} // namespace

ORVAccountManualInfoView::ORVAccountManualInfoView(QWidget* parent)
    : QWidget(parent), m_nameField(accountSetupField(QStringLiteral("accountName"))),
      m_classPopup(accountSetupPopup(QStringLiteral("accountClass"))), m_currencyPopup(accountSetupPopup(QStringLiteral("accountCurrency")))
{
    QFormLayout* form = accountSetupForm(this);
    form->addRow(tr("Account type:"), m_classPopup);
    form->addRow(tr("Account name:"), m_nameField);
    form->addRow(tr("Currency:"), m_currencyPopup);
    // Tab order needs both widgets in the same window, so it is set after addRow() has made them
    // children of this view. The pairs form a chain from type to name to currency; an editor added
    // between two of them needs its own links.
    setTabOrder(m_classPopup, m_nameField);
    setTabOrder(m_nameField, m_currencyPopup);
}

ORVAccountManualBalanceView::ORVAccountManualBalanceView(QWidget* parent)
    : QWidget(parent), m_balanceField(accountSetupField(QStringLiteral("accountBalance"), 160)),
      m_dateField(accountSetupField(QStringLiteral("accountBalanceDate"), 160))
{
    QFormLayout* form = accountSetupForm(this);
    // Replaces the growing policy from accountSetupForm(), so the amount and date stay short, at
    // least 160 wide, however wide the view is.
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    m_balanceField->setAlignment(Qt::AlignRight);
    form->addRow(tr("Current balance:"), m_balanceField);
    form->addRow(tr("As of:"), m_dateField);
    setTabOrder(m_balanceField, m_dateField);
}

ORVAccountLinkToAssetView::ORVAccountLinkToAssetView(QWidget* parent) : QWidget(parent), m_question(new QLabel), m_explanation(new QLabel)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    for (QLabel* label : {m_question, m_explanation}) {
        label->setWordWrap(true);
        // A wrapping label can shrink to a narrow, tall column; the minimum keeps the lines
        // readable.
        label->setMinimumWidth(360);
        column->addWidget(label);
    }
    column->addStretch(1);
    QFont bold = m_question->font();
    bold.setBold(true);
    m_question->setFont(bold);
    // These object names differ from the member names, so a lookup by name must use them as
    // written.
    m_question->setObjectName(QStringLiteral("associateAccountDescription"));
    m_explanation->setObjectName(QStringLiteral("associateAccountSecondDescription"));
}

void ORVAccountLinkToAssetView::setTexts(const QString& question, const QString& explanation)
{
    m_question->setText(question);
    m_explanation->setText(explanation);
}

ORVAccountAddressView::ORVAccountAddressView(QWidget* parent)
    : QWidget(parent), m_street(accountSetupField(QStringLiteral("street"))), m_city(accountSetupField(QStringLiteral("city"))),
      m_state(accountSetupField(QStringLiteral("state"), 160)), m_postalCode(accountSetupField(QStringLiteral("postalCode"), 120)),
      m_country(accountSetupPopup(QStringLiteral("country"))), m_stateLabel(new QLabel), m_postalCodeLabel(new QLabel)
{
    QFormLayout* form = accountSetupForm(this);
    // Replaces the popup helper's policy: the width follows a fixed length of 24 characters, so a
    // long country name can't widen the form.
    m_country->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_country->setMinimumContentsLength(24);
    form->addRow(tr("Street:"), m_street);
    form->addRow(tr("City:"), m_city);
    // These two rows use label members, so their captions can be changed later through
    // stateLabel() and postalCodeLabel(). They stay blank until a caller sets them.
    form->addRow(m_stateLabel, m_state);
    form->addRow(m_postalCodeLabel, m_postalCode);
    form->addRow(tr("Country:"), m_country);
    for (QLabel* label : {m_stateLabel, m_postalCodeLabel})
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // addRow() sets the buddy itself only when given the caption as a string; with a label widget
    // it has to be done by hand.
    m_stateLabel->setBuddy(m_state);
    m_postalCodeLabel->setBuddy(m_postalCode);
    setTabOrder(m_street, m_city);
    setTabOrder(m_city, m_state);
    setTabOrder(m_state, m_postalCode);
    setTabOrder(m_postalCode, m_country);
}
