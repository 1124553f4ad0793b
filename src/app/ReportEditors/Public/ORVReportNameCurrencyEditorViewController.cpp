/*
 * Shows a report's name and currency in a two-row form and keeps the values in members that
 * outlive any single edit. The constructor resolves the given currency id to an entry of the list,
 * loadView fills the widgets from that state, and user input comes back through the connected
 * lambdas, which store it and then call markEdited. Row 0 of the pop-up stands for the document
 * currency, so a list index and its row differ by one.
 */
#include "ReportEditors/Public/ORVReportNameCurrencyEditorViewController.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QLineEdit>

ORVReportNameCurrencyEditorViewController::ORVReportNameCurrencyEditorViewController(const QString& reportName, const QString& currencyID,
                                                                                     CurrencyInfos currencyInfos,
                                                                                     const QString& documentCurrencyID, QObject* parent)
    : ORVMViewController(parent), m_name(reportName), m_currencyID(currencyID), m_currencyInfos(std::move(currencyInfos)),
      m_documentCurrencyID(documentCurrencyID)
{
    // The chosen entry is the currency the id names; the id itself is kept as given, so an id that
    // names no active currency is stored back unchanged unless the user chooses another entry.
    if (!m_currencyID.isEmpty())
        for (const auto& info : m_currencyInfos)
            if (info && info->currencyId() == m_currencyID) {
                m_selectedCurrencyInfo = info;
                break;
            }
}

void ORVReportNameCurrencyEditorViewController::setSelectedCurrencyInfo(const std::shared_ptr<ORVCAccountingCurrencyInfo>& info)
{
    // Entry and id change together; a null entry clears the id too, which means the document
    // currency. The pop-up is not moved from here.
    m_selectedCurrencyInfo = info;
    m_currencyID = info ? info->currencyId() : QString();
}

QString ORVReportNameCurrencyEditorViewController::documentCurrencyTitle() const
{
    QString code;
    QString symbol;
    for (const auto& info : m_currencyInfos)
        if (info && info->currencyId() == m_documentCurrencyID) {
            code = info->code();
            symbol = info->symbol();
            break;
        }
    // Code USD and symbol $ give "Document Currency (USD $)". With an empty symbol the pattern
    // leaves "(USD )", and the replace takes out the blank before the bracket.
    return QCoreApplication::translate("text", "Document Currency (%1 %2)")
        .arg(code, symbol)
        .replace(QStringLiteral(" )"), QStringLiteral(")"));
}

QWidget* ORVReportNameCurrencyEditorViewController::loadView()
{
    auto* view = new QWidget;
    auto* form = new QFormLayout(view);
    form->setContentsMargins(12, 12, 12, 6);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);

    m_nameField = new QLineEdit(m_name, view);
    m_nameField->setObjectName(QStringLiteral("reportNameField"));
    m_nameField->setMinimumWidth(260);
    // textEdited is emitted for typing but not for setText, so filling the field from code does
    // not count as an edit.
    connect(m_nameField, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_name = text;
        markEdited();
    });
    form->addRow(QCoreApplication::translate("text", "Name:"), m_nameField);

    m_currencyPopUpButton = new QComboBox(view);
    m_currencyPopUpButton->setObjectName(QStringLiteral("reportCurrencyPopUp"));
    m_currencyPopUpButton->addItem(documentCurrencyTitle());
    int selected = 0;
    for (int index = 0; index < m_currencyInfos.size(); ++index) {
        const auto& info = m_currencyInfos.at(index);
        m_currencyPopUpButton->addItem(info ? info->displayName() : QString(), info ? info->currencyId() : QString());
        // Entries are matched by pointer, which works because the constructor took the selection
        // from this same list. The currency at index 2 is row 3; without a match row 0 stays
        // selected.
        if (info && info == m_selectedCurrencyInfo)
            selected = index + 1;
    }
    m_currencyPopUpButton->setCurrentIndex(selected);
    // activated comes from the user's choice and not from setCurrentIndex above, so loading the
    // view marks nothing as edited.
    connect(m_currencyPopUpButton, &QComboBox::activated, this, [this](int index) {
        setSelectedCurrencyInfo(index > 0 && index <= m_currencyInfos.size() ? m_currencyInfos.at(index - 1) : nullptr);
        markEdited();
    });
    form->addRow(QCoreApplication::translate("text", "Currency:"), m_currencyPopUpButton);

    view->setFixedHeight(view->sizeHint().height());
    return view;
}

void ORVReportNameCurrencyEditorViewController::markEdited()
{
    if (m_edited)
        return;
    // Set before the observer runs, so an edit made inside the observer returns at the guard
    // instead of calling it again.
    m_edited = true;
    if (m_editedObserver)
        m_editedObserver();
}
