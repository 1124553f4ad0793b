/*
 * Shows a sheet for picking a currency and editing its name and symbol, then hands the outcome to
 * the caller's completion. Presenting makes a new model, selects the code in it and builds the
 * sheet from it, so the model has to exist first. A choice in the popup goes to the model and
 * comes back through showModel, while typed text stays in the fields until the sheet is accepted.
 * sheetEnded then copies that text into the model and applies it; a refusal is shown in an alert
 * before the completion runs.
 */
#include "Settings/Controllers/ORVCurrencyEditorController.h"

#include "Settings/Presenters/ORVCurrencyEditorModel.h"

#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "platform/Error.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

QString currencyEditorText(const char* text)
{
    return QCoreApplication::translate("", text);
}

// A currency of the popup: its name, then its symbol small and grey.
class ORVCurrencyPopupItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base class draws the row and its name; the symbol is then drawn over it, placed by
    // measuring the name in the row's own font. A row without a symbol, such as the prompt, keeps
    // the plain look.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QString symbol = index.data(ORVCurrencyEditorController::SymbolRole).toString();
        QStyledItemDelegate::paint(painter, option, index);
        if (symbol.isEmpty())
            return;
        QFont small = option.font;
        small.setPointSizeF(small.pointSizeF() * 0.8);
        const QFontMetrics names(option.font);
        // Six pixels are left on either side of the name: with the row starting at 0 and a name 80
        // wide, the symbol starts at 92.
        const int x = option.rect.left() + 6 + names.horizontalAdvance(index.data(Qt::DisplayRole).toString()) + 6;
        // The view paints other rows with the same painter, so the smaller font and the pen must
        // not outlive this row.
        painter->save();
        painter->setFont(small);
        painter->setPen(option.state & QStyle::State_Selected ? option.palette.color(QPalette::HighlightedText) : QColor(Qt::gray));
        painter->drawText(QRect(x, option.rect.top(), option.rect.right() - x, option.rect.height()), Qt::AlignVCenter | Qt::AlignLeft,
                          symbol);
        painter->restore();
    }
    // Adds the symbol's width and the 12 pixels that paint leaves around the name. The symbol is
    // measured in the row's full-size font although it is drawn at 0.8 of it, so the estimate errs
    // on the wide side.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setWidth(size.width()
                      + QFontMetrics(option.font).horizontalAdvance(index.data(ORVCurrencyEditorController::SymbolRole).toString()) + 12);
        return size;
    }
};

} // namespace

ORVCurrencyEditorController::ORVCurrencyEditorController(QObject* parent) : QObject(parent) {}

// Defined here because the header only forward-declares the model, and unique_ptr needs the full
// type to destroy it. m_sheet is a QPointer, so it is null once the sheet has gone and the delete
// then does nothing.
ORVCurrencyEditorController::~ORVCurrencyEditorController()
{
    delete m_sheet;
}

void ORVCurrencyEditorController::presentEditorForCurrencyWithCode(const QString& code,
                                                                   const std::shared_ptr<ORVCAccountingContext>& context, QWidget* window,
                                                                   Completion completion)
{
    m_model = std::make_unique<ORVCurrencyEditorModel>(context);
    m_model->selectCurrencyCode(code);
    QDialog* sheet = makeSheet();
    m_sheet = sheet;
    const QPointer<QWidget> parentWindow(window);
    const QPointer<ORVCurrencyEditorController> alive(this);
    ORVMSheetPresenter::shared().presentSheet(window, sheet, [alive, sheet, parentWindow, completion](int returnCode) {
        sheet->hide();
        // Deletion waits for the event loop, so the fields still exist when sheetEnded reads them
        // below.
        sheet->deleteLater();
        // With the controller gone its model is gone too, so nothing can be applied; the caller
        // still gets its answer, as a cancellation.
        if (!alive) {
            if (completion)
                completion(nullptr, false);
            return;
        }
        alive->sheetEnded(returnCode, parentWindow, completion);
    });
}

void ORVCurrencyEditorController::sheetEnded(int returnCode, const QPointer<QWidget>& window, const Completion& completion)
{
    if (returnCode != QDialog::Accepted) {
        if (completion)
            completion(nullptr, false);
        return;
    }
    m_model->name = m_nameField->text();
    m_model->symbol = m_symbolField->text();
    CurrencyRef currency;
    bool inserted = false;
    orv::Error error;
    if (m_model->apply(&currency, &inserted, &error)) {
        if (completion)
            completion(currency, inserted);
        return;
    }
    ORVMAlert alert = ORVMAlert::make(error.localizedDescription());
    alert.informativeText = error.localizedRecoverySuggestion();
    // The completion waits until the alert is dismissed. The lambda holds its own copies because
    // sheetEnded has returned by then.
    ORVMSheetPresenter::shared().presentAlert(window, alert, [completion, currency](int) {
        if (completion)
            completion(currency, false);
    });
}

QDialog* ORVCurrencyEditorController::makeSheet()
{
    auto* sheet = new QDialog;
    sheet->setObjectName(QStringLiteral("ORVCurrencyEditorWindow"));
    sheet->setWindowTitle(currencyEditorText("Currency"));
    m_popup = new QComboBox(sheet);
    m_popup->setObjectName(QStringLiteral("selectedCurrency"));
    m_popup->setItemDelegate(new ORVCurrencyPopupItemDelegate(m_popup));
    m_popup->addItem(currencyEditorText("Select the currency you would like to add"));
    // The popup's default model is a QStandardItemModel, which lets a single item be disabled: the
    // prompt can be shown but not picked.
    if (auto* items = qobject_cast<QStandardItemModel*>(m_popup->model()))
        items->item(0)->setEnabled(false);
    // The separator takes an index of its own, so the currencies start at 2; the loop addresses
    // the row just added as count() - 1.
    m_popup->insertSeparator(1);
    for (const ORVCurrencyEditorModel::Choice& choice : ORVCurrencyEditorModel::commonCurrencies()) {
        m_popup->addItem(choice.name);
        m_popup->setItemData(m_popup->count() - 1, choice.code, CodeRole);
        m_popup->setItemData(m_popup->count() - 1, choice.symbol, SymbolRole);
    }
    // findData gives -1 for a code that is not among the common currencies, and the popup then
    // rests on the prompt at 0, as it does for no code.
    const int shown = m_model->selectedCode().isEmpty() ? 0 : m_popup->findData(m_model->selectedCode(), CodeRole);
    m_popup->setCurrentIndex(std::max(0, shown));
    m_codeLabel = new QLabel(sheet);
    m_codeLabel->setObjectName(QStringLiteral("code"));
    m_nameField = new QLineEdit(sheet);
    m_nameField->setObjectName(QStringLiteral("name"));
    m_symbolField = new QLineEdit(sheet);
    m_symbolField->setObjectName(QStringLiteral("symbol"));

    auto* form = new QFormLayout;
    form->addRow(currencyEditorText("Currency:"), m_popup);
    form->addRow(currencyEditorText("Code:"), m_codeLabel);
    form->addRow(currencyEditorText("Name:"), m_nameField);
    form->addRow(currencyEditorText("Symbol:"), m_symbolField);
    auto* buttons = new QDialogButtonBox(sheet);
    buttons->addButton(QDialogButtonBox::Cancel);
    m_saveButton = buttons->addButton(m_model->titleForSaveButton(), QDialogButtonBox::AcceptRole);
    m_saveButton->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, sheet, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, sheet, &QDialog::reject);
    // activated fires for the user's choice and not for setCurrentIndex, so building the sheet
    // does not run this. A choice replaces whatever was typed in the name and symbol fields.
    connect(m_popup, &QComboBox::activated, this, [this](int index) {
        m_model->selectCurrencyCode(m_popup->itemData(index, CodeRole).toString());
        showModel();
    });
    auto* layout = new QVBoxLayout(sheet);
    layout->addLayout(form);
    layout->addWidget(buttons);
    showModel();
    return sheet;
}

// Needs the label, both fields and the button, hence its place at the end of makeSheet. The
// button's title is asked for again because it depends on the selected code.
void ORVCurrencyEditorController::showModel()
{
    m_codeLabel->setText(m_model->code);
    m_nameField->setText(m_model->name);
    m_symbolField->setText(m_model->symbol);
    m_saveButton->setText(m_model->titleForSaveButton());
}
