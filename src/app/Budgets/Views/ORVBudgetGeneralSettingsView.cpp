/*
 * Shows the budget's name and currency fields and hands back what the user entered, leaving the
 * judgement of the name to its caller. setContent fills every field and clears an earlier refusal.
 * After that the caller reads name and chosenCurrencyCode, and may call showNameRefusal with a
 * message, or with an empty text to take it away.
 */
#include "Budgets/Views/ORVBudgetGeneralSettingsView.h"

#include "Shell/Public/ORVWindowMinimumHeight.h"
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QVBoxLayout>

namespace {

QLabel* budgetGeneralSettingsLabel(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}

} // namespace

ORVBudgetGeneralSettingsView::ORVBudgetGeneralSettingsView(QWidget* parent)
    : QWidget(parent), m_instruction(budgetGeneralSettingsLabel(QStringLiteral("budgetInstruction"), this)), m_name(new QLineEdit(this)),
      m_refusal(budgetGeneralSettingsLabel(QStringLiteral("budgetNameRefusal"), this)), m_currencyTitle(new QLabel(tr("Currency:"), this)),
      m_currency(new QComboBox(this)), m_currencyNotice(budgetGeneralSettingsLabel(QStringLiteral("budgetCurrencyNotice"), this)),
      m_effectiveDateNotice(budgetGeneralSettingsLabel(QStringLiteral("budgetEffectiveDateNotice"), this))
{
    m_name->setObjectName(QStringLiteral("budgetNameField"));
    m_name->setMinimumWidth(260);
    m_currency->setObjectName(QStringLiteral("budgetCurrencyPopUp"));
    QPalette refusalColours = m_refusal->palette();
    refusalColours.setColor(QPalette::WindowText, QColor(0xc0, 0x1c, 0x1c));
    m_refusal->setPalette(refusalColours);
    m_refusal->hide();

    // Field and refusal share one cell of the form, so the message lines up under the field and
    // takes no row of its own.
    auto* nameColumn = new QVBoxLayout;
    nameColumn->setSpacing(2);
    nameColumn->addWidget(m_name);
    nameColumn->addWidget(m_refusal);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    auto* nameTitle = new QLabel(tr("Budget name:"), this);
    nameTitle->setBuddy(m_name);
    m_currencyTitle->setBuddy(m_currency);
    form->addRow(nameTitle, nameColumn);
    form->addRow(m_currencyTitle, m_currency);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(m_instruction);
    layout->addSpacing(8);
    layout->addLayout(form);
    layout->addSpacing(8);
    layout->addWidget(m_currencyNotice);
    layout->addWidget(m_effectiveDateNotice);
    layout->addStretch();
    setFocusProxy(m_name);
}

// Replaces everything on the screen, including a name the user has typed but the caller has not
// read yet.
void ORVBudgetGeneralSettingsView::setContent(const Content& content)
{
    m_instruction->setText(content.instruction);
    m_name->setText(content.name);
    m_name->selectAll();
    m_currency->clear();
    // The name is what the user sees, while the code travels as item data, which findData searches
    // and chosenCurrencyCode returns.
    for (const auto& [code, name] : content.currencies)
        m_currency->addItem(name, code);
    const int selected = m_currency->findData(content.selectedCurrencyCode);
    // An unknown code gives -1 and falls back to the first entry: with EUR and USD listed and GBP
    // asked for, EUR is selected. An empty list still has no current entry.
    m_currency->setCurrentIndex(selected < 0 ? 0 : selected);
    m_currency->setVisible(content.showsCurrencyPopUp);
    m_currencyTitle->setVisible(content.showsCurrencyPopUp);
    m_currencyNotice->setText(content.currencyNotice);
    m_currencyNotice->setVisible(!content.currencyNotice.isEmpty());
    m_effectiveDateNotice->setText(content.effectiveDateNotice);
    m_effectiveDateNotice->setVisible(!content.effectiveDateNotice.isEmpty());
    // Comes last because it also refits the height of the whole view, which depends on the notices
    // set above.
    showNameRefusal({});
}

QString ORVBudgetGeneralSettingsView::name() const
{
    return m_name->text();
}

QString ORVBudgetGeneralSettingsView::chosenCurrencyCode() const
{
    // isVisibleTo asks whether the pop-up itself was hidden. isVisible would also be false while
    // the view or a parent is not on screen, and the choice would be lost.
    return m_currency->isVisibleTo(this) ? m_currency->currentData().toString() : QString();
}

void ORVBudgetGeneralSettingsView::showNameRefusal(const QString& message)
{
    m_refusal->setText(message);
    m_refusal->setVisible(!message.isEmpty());
    orvFitMinimumHeightToWrappedText(this);
}
