#include "ReportEditors/Controllers/ORVReportNameCurrencyView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

ORVReportNameCurrencyView::ORVReportNameCurrencyView(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    auto* instruction = new QLabel(QCoreApplication::translate("text", "Choose a name for your report."), this);
    instruction->setWordWrap(true);
    layout->addWidget(instruction);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    m_nameField = new QLineEdit(this);
    m_nameField->setObjectName(QStringLiteral("reportSetupNameField"));
    m_nameField->setMinimumWidth(260);
    form->addRow(QCoreApplication::translate("text", "Name:"), m_nameField);
    layout->addLayout(form);
    m_documentCurrency = new QCheckBox(this);
    m_documentCurrency->setObjectName(QStringLiteral("reportSetupDocumentCurrency"));
    layout->addWidget(m_documentCurrency);
    m_currencyPopUp = new QComboBox(this);
    m_currencyPopUp->setObjectName(QStringLiteral("reportSetupCurrencyPopUp"));
    m_currencyPopUp->setMinimumWidth(260);
    auto* currencyRow = new QHBoxLayout;
    currencyRow->setContentsMargins(20, 0, 0, 0);
    currencyRow->addWidget(m_currencyPopUp);
    currencyRow->addStretch(1);
    layout->addLayout(currencyRow);
    layout->addStretch(1);
    connect(m_nameField, &QLineEdit::textEdited, this, &ORVReportNameCurrencyView::nameEdited);
    connect(m_documentCurrency, &QCheckBox::toggled, this, [this](bool use) {
        m_currencyPopUp->setEnabled(!use);
        emit documentCurrencyToggled(use);
    });
    connect(m_currencyPopUp, &QComboBox::activated, this, &ORVReportNameCurrencyView::currencyChosen);
}

void ORVReportNameCurrencyView::setContent(const Content& content)
{
    m_nameField->setText(content.name);
    const QSignalBlocker currencyBlocker(m_currencyPopUp);
    m_currencyPopUp->clear();
    m_currencyPopUp->addItems(content.currencyTitles);
    m_currencyPopUp->setCurrentIndex(content.selectedCurrency);
    m_documentCurrency->setText(content.documentCurrencyDescription);
    m_documentCurrency->setHidden(!content.showsCurrencyOptions);
    m_currencyPopUp->setHidden(!content.showsCurrencyOptions);
    setUseDocumentCurrency(content.useDocumentCurrency);
}

void ORVReportNameCurrencyView::setUseDocumentCurrency(bool use)
{
    const QSignalBlocker blocker(m_documentCurrency);
    m_documentCurrency->setChecked(use);
    m_currencyPopUp->setEnabled(!use);
}
