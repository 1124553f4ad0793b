// The security sheet's widgets, built in code and bound to the sheet's values.
#include "Investments/Controllers/ORVSecurityEditorController.h"

#include "Investments/Presenters/ORVSecurityEditing.h"

#include "Layout/Binders/ORVCLayoutValueTransformer.h"
#include "MacOSSupport/Bindings/ORVMBinding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString sheetText(const char* text)
{
    return QCoreApplication::translate("", text);
}

// A pop-up's current index for a value of the sheet: the value's position among the choices
// (none when absent), and back.
class ORVSecurityEditorPopupTransformer : public ORVCLayoutValueTransformer {
public:
    // The choices come as a function and are asked for at each conversion, so a list that changes
    // after the binding is made, as the currencies do, needs no new transformer.
    explicit ORVSecurityEditorPopupTransformer(std::function<QVariantList()> choices) : m_choices(std::move(choices)) {}
    QVariant transformedValue(const QVariant& value) const override
    {
        // Values are compared by their text, so a code matches whichever integer type carries it.
        // With the choices 10, 20 and 30, the value 20 gives index 1 and 25 gives -1. If a choice
        // occurs twice, the first one wins.
        const QVariantList choices = m_choices();
        for (qsizetype index = 0; index < choices.size(); ++index)
            if (value.isValid() && choices.at(index).toString() == value.toString())
                return int(index);
        // QComboBox takes -1 as "no current item", so an absent or invalid value shows an empty
        // pop-up instead of the first choice.
        return -1;
    }
    bool allowsReverseTransformation() const override { return true; }
    bool reverseTransformedValue(const QVariant& value, QVariant* result, orv::Error*) const override
    {
        // The way back reads the same list by position: with 10, 20 and 30, index 1 gives 20,
        // while -1 or 3 gives an invalid QVariant. That counts as a successful conversion too, so
        // having no choice is passed on as a value and not as an error.
        const QVariantList choices = m_choices();
        const int index = value.toInt();
        *result = index >= 0 && index < choices.size() ? choices.at(index) : QVariant();
        return true;
    }

private:
    std::function<QVariantList()> m_choices;
};

QVariantList codeChoices(const QList<qint64>& codes)
{
    // Keeps the order of the codes. The transformer works by position, so this list and the
    // pop-up's rows must come from the same codes in the same order.
    QVariantList choices;
    for (const qint64 code : codes)
        choices.append(code);
    return choices;
}

QComboBox* codePopup(QWidget* sheet, const QString& objectName, const QList<qint64>& codes, QString (*nameOf)(qint64))
{
    auto* popup = new QComboBox(sheet);
    popup->setObjectName(objectName);
    // Each item also carries its code as user data, but the sheet's binding goes by the row's
    // index, so the order of the rows matters.
    for (const qint64 code : codes)
        popup->addItem(nameOf(code), code);
    return popup;
}

// A line edit in a container whose visibility follows the security's type.
QWidget* sizeContainer(QWidget* sheet, const QString& objectName, QLineEdit** field)
{
    // The object name given here belongs to the container; the caller names the field it gets
    // back. The margins are zero so that the field lines up with the form's other fields.
    auto* container = new QWidget(sheet);
    container->setObjectName(objectName);
    auto* layout = new QHBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    *field = new QLineEdit(container);
    (*field)->setAlignment(Qt::AlignRight);
    // The field and the empty space after it have the same stretch factor, so the field fills
    // about the left half of the row.
    layout->addWidget(*field, 1);
    layout->addStretch(1);
    return container;
}

} // namespace

QDialog* ORVSecurityEditorController::securityEditorWindow()
{
    // The sheet is built at the first request and handed out again later. The bindings need the
    // widgets, so makeSheet() runs first. securityTypeChanged() is called by hand at the end
    // because the pop-up's activated signal comes only when the user picks a type.
    if (!m_sheet) {
        m_sheet = makeSheet();
        bindSheet();
        securityTypeChanged();
    }
    return m_sheet;
}

QDialog* ORVSecurityEditorController::makeSheet()
{
    // The dialog has no parent, so no other widget deletes it; the caller keeps it in m_sheet. The
    // widgets made below belong to the dialog and go with it.
    auto* sheet = new QDialog;
    sheet->setObjectName(QStringLiteral("ORVSecurityEditorWindow"));
    sheet->setWindowTitle(sheetText("Security"));
    m_nameField = new QLineEdit(sheet);
    m_nameField->setObjectName(QStringLiteral("name"));
    m_nameField->setMinimumWidth(260);
    m_symbolField = new QLineEdit(sheet);
    m_symbolField->setObjectName(QStringLiteral("symbol"));
    m_typePopup =
        codePopup(sheet, QStringLiteral("securityType"), ORVSecurityEditing::securityTypeCodes(), &ORVSecurityEditing::securityTypeName);
    m_riskPopup = codePopup(sheet, QStringLiteral("securityRiskType"), ORVSecurityEditing::securityRiskTypeCodes(),
                            &ORVSecurityEditing::securityRiskTypeName);
    // Stays empty here: fillCurrencyPopup() adds the rows, as they depend on the currencies on
    // offer and on the one the sheet has selected.
    m_currencyPopup = new QComboBox(sheet);
    m_currencyPopup->setObjectName(QStringLiteral("selectedCurrencyInfo"));
    // sizeContainer() hands its field back through a QLineEdit**, so plain local pointers receive
    // it before the members do.
    QLineEdit* parValueField = nullptr;
    QLineEdit* contractSizeField = nullptr;
    m_parValueContainer = sizeContainer(sheet, QStringLiteral("parValueContainer"), &parValueField);
    m_parValueField = parValueField;
    m_parValueField->setObjectName(QStringLiteral("parValue"));
    m_contractSizeContainer = sizeContainer(sheet, QStringLiteral("contractSizeContainer"), &contractSizeField);
    m_contractSizeField = contractSizeField;
    m_contractSizeField->setObjectName(QStringLiteral("contractSize"));
    m_noteField = new QLineEdit(sheet);
    m_noteField->setObjectName(QStringLiteral("note"));
    m_penceCheckbox = new QCheckBox(sheetText("&Price is quoted in pence"), sheet);
    m_penceCheckbox->setObjectName(QStringLiteral("tradesInPence"));
    m_suppressCheckbox = new QCheckBox(sheetText("&Do not download prices for this security"), sheet);
    m_suppressCheckbox->setObjectName(QStringLiteral("suppressPriceUpdate"));

    // The form gets its parent when it is added to the sheet's column layout further down, which
    // also takes over the labels that addRow() creates.
    m_form = new QFormLayout;
    m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // In the untranslated texts the mnemonics are distinct: N, Y, T, R, C, A, O and E in the rows,
    // P and D in the check boxes. A new row needs a free letter, or the shortcut becomes
    // ambiguous.
    m_form->addRow(sheetText("&Name:"), m_nameField);
    m_form->addRow(sheetText("S&ymbol:"), m_symbolField);
    m_form->addRow(sheetText("&Type:"), m_typePopup);
    m_form->addRow(sheetText("&Risk:"), m_riskPopup);
    m_form->addRow(sheetText("&Currency:"), m_currencyPopup);
    m_form->addRow(sheetText("P&ar value:"), m_parValueContainer);
    m_form->addRow(sheetText("C&ontract size:"), m_contractSizeContainer);
    m_form->addRow(sheetText("Not&e:"), m_noteField);
    // The labels' mnemonics reach the fields inside the containers.
    if (auto* label = qobject_cast<QLabel*>(m_form->labelForField(m_parValueContainer)))
        label->setBuddy(m_parValueField);
    if (auto* label = qobject_cast<QLabel*>(m_form->labelForField(m_contractSizeContainer)))
        label->setBuddy(m_contractSizeField);

    auto* buttons = new QDialogButtonBox(sheet);
    m_cancelButton = buttons->addButton(QDialogButtonBox::Cancel);
    m_cancelButton->setObjectName(QStringLiteral("cancel"));
    m_saveButton = buttons->addButton(m_values->titleForSaveButton(), QDialogButtonBox::AcceptRole);
    m_saveButton->setObjectName(QStringLiteral("save"));
    m_saveButton->setDefault(true);
    m_saveButton->setAutoDefault(true);
    // The clicks go straight to the controller. The button box's accepted and rejected signals are
    // not connected to the dialog, so a click does not close it by itself.
    connect(m_saveButton, &QPushButton::clicked, this, &ORVSecurityEditorController::commitEditedSecurity);
    connect(m_cancelButton, &QPushButton::clicked, this, &ORVSecurityEditorController::cancelEditedSecurity);

    auto* layout = new QVBoxLayout(sheet);
    layout->addLayout(m_form);
    layout->addWidget(m_penceCheckbox);
    layout->addWidget(m_suppressCheckbox);
    layout->addSpacing(6);
    layout->addWidget(buttons);
    // Ties the dialog to its size hint: when a size container or a check box is hidden the sheet
    // shrinks, and the user can't resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    return sheet;
}

void ORVSecurityEditorController::bindSheet()
{
    // Meant to run once per sheet, after makeSheet(): a second run would connect the signal
    // handlers below twice.
    const orv::ObjectRef values = m_values;
    (void)ORVMBinding::bind(m_nameField, "text", values, QStringLiteral("name"));
    (void)ORVMBinding::bind(m_symbolField, "text", values, QStringLiteral("symbol"));
    (void)ORVMBinding::bind(m_noteField, "text", values, QStringLiteral("note"));
    // Both lists are fixed, so the transformers capture copies of them. They hold the same codes,
    // in the same order, as the rows codePopup() added.
    const auto typeChoices = codeChoices(ORVSecurityEditing::securityTypeCodes());
    const auto riskChoices = codeChoices(ORVSecurityEditing::securityRiskTypeCodes());
    (void)ORVMBinding::bind(
        m_typePopup, "currentIndex", values, QStringLiteral("securityType"),
        ORVMBindingOptions::withTransformer(std::make_shared<ORVSecurityEditorPopupTransformer>([typeChoices] { return typeChoices; })));
    (void)ORVMBinding::bind(
        m_riskPopup, "currentIndex", values, QStringLiteral("securityRiskType"),
        ORVMBindingOptions::withTransformer(std::make_shared<ORVSecurityEditorPopupTransformer>([riskChoices] { return riskChoices; })));
    // The transformer belongs to the binding and may be asked after this controller is gone. The
    // list is then empty, which gives index -1.
    const QPointer<ORVSecurityEditorController> alive(this);
    (void)ORVMBinding::bind(m_currencyPopup, "currentIndex", values, QStringLiteral("selectedCurrencyCode"),
                            ORVMBindingOptions::withTransformer(std::make_shared<ORVSecurityEditorPopupTransformer>([alive] {
                                QVariantList codes;
                                if (alive)
                                    for (const auto& info : alive->currencies())
                                        codes.append(ORVSecurityEditing::currencyCode(info));
                                return codes;
                            })));
    (void)ORVMBinding::bind(m_penceCheckbox, "checked", values, QStringLiteral("tradesInPence"));
    (void)ORVMBinding::bind(m_penceCheckbox, "visible", values, QStringLiteral("showsTradesInPenceCheckbox"));
    (void)ORVMBinding::bind(m_suppressCheckbox, "checked", values, QStringLiteral("suppressPriceUpdate"));
    (void)ORVMBinding::bind(m_suppressCheckbox, "visible", values, QStringLiteral("showsSuppressPriceUpdateCheckbox"));
    (void)ORVMBinding::bind(m_saveButton, "enabled", values, QStringLiteral("shouldEnableSaveButton"));
    (void)ORVMBinding::bind(m_saveButton, "text", values, QStringLiteral("titleForSaveButton"));
    // The activated signal reports the user's choices and not index changes made in code, so a
    // refresh of the binding doesn't run these handlers.
    connect(m_typePopup, &QComboBox::activated, this, &ORVSecurityEditorController::securityTypeChanged);
    // The binding carries the currency's code; this handler passes on the whole currency info. The
    // index is looked up in currencies(), so the pop-up's rows must have the same order, and the
    // range test covers an index of -1.
    connect(m_currencyPopup, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < currencies().size())
            setSelectedCurrencyInfo(currencies().at(index));
    });
    // The confirm button follows the typed name and symbol, before their editing ends.
    for (QLineEdit* field : {m_nameField.data(), m_symbolField.data()})
        connect(field, &QLineEdit::textEdited, this,
                [this] { m_saveButton->setEnabled(!m_nameField->text().isEmpty() || !m_symbolField->text().isEmpty()); });
    bindSizeFields();
}

void ORVSecurityEditorController::bindSizeFields()
{
    // Can be called before the sheet exists, when there is nothing to bind.
    if (!m_parValueField || !m_contractSizeField)
        return;
    // The currency's formatters: re-applied when the currency changes.
    const orv::ObjectRef values = m_values;
    const auto info = m_values->selectedCurrencyInfo();
    // The old bindings carry the previous currency's formatters. They are removed first so that
    // each field is left with a single binding and the current format.
    ORVMBinding::unbind(m_parValueField, "text");
    ORVMBinding::unbind(m_contractSizeField, "text");
    (void)ORVMBinding::bind(m_parValueField, "text", values, QStringLiteral("parValue"),
                            ORVMBindingOptions::withFormatter(ORVSecurityEditing::parValueFormatter(info)));
    (void)ORVMBinding::bind(m_contractSizeField, "text", values, QStringLiteral("contractSize"),
                            ORVMBindingOptions::withFormatter(ORVSecurityEditing::contractSizeFormatter(info)));
}

void ORVSecurityEditorController::fillCurrencyPopup()
{
    // The sheet's currency joins the offered ones when the document's active ones lack it.
    (void)currencies();
    // currencies() was called just above for its effect alone: m_currencies is dereferenced from
    // here on and has to be filled by then.
    const auto selected = m_values->selectedCurrencyInfo();
    const QString selectedCode = ORVSecurityEditing::currencyCode(selected);
    // An empty code counts as listed, so a sheet without a currency adds no blank row.
    bool listed = selectedCode.isEmpty();
    for (const auto& info : *m_currencies)
        listed = listed || ORVSecurityEditing::currencyCode(info) == selectedCode;
    // The addition goes to the end and leaves the other positions alone: with EUR and GBP on offer
    // and USD selected, the list becomes EUR, GBP, USD, and USD has index 2.
    if (!listed)
        m_currencies->append(selected);
    // clear() and the first addItem() move the current index to -1 and then to 0. With the signals
    // blocked, these moves are not reported as a choice of currency.
    const QSignalBlocker quiet(m_currencyPopup);
    m_currencyPopup->clear();
    for (const auto& info : *m_currencies)
        m_currencyPopup->addItem(ORVSecurityEditing::currencyDisplayName(info), ORVSecurityEditing::currencyCode(info));
    // Rebuilding the rows has lost the selection, so the binding sets the index again from the
    // sheet's value.
    if (ORVMBinding* binding = ORVMBinding::bindingFor(m_currencyPopup, "currentIndex"))
        binding->refresh();
}
