#pragma once
// The currency sheet: a popup of the common currencies (its first item "Select the currency you
// would like to add" disabled; each currency by name with its symbol small and grey), the chosen
// currency's code, its name and symbol, and Save titled "Add Currency" or "Apply Changes" by
// whether the document has the code. Confirmed, it inserts the currency or renames the document's
// one after the model's check; a refusal is shown in an alert on the caller's window. A
// window-modal sheet made anew for each presentation; it changes the context it is given and
// never commits. Main thread.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QPushButton>

#include <functional>
#include <memory>

class ORVCAccountingContext;
class ORVCAccountingCurrency;
class ORVCurrencyEditorModel;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

class ORVCurrencyEditorController : public QObject {
    Q_OBJECT
public:
    using CurrencyRef = std::shared_ptr<ORVCAccountingCurrency>;
    // The currency (none when cancelled or after a refused insertion) and whether it was inserted.
    using Completion = std::function<void(const CurrencyRef& currency, bool inserted)>;
    // The popup's item data: the currency's code and symbol.
    static constexpr int CodeRole = 0x0100;
    static constexpr int SymbolRole = 0x0101;

    explicit ORVCurrencyEditorController(QObject* parent = nullptr);
    ~ORVCurrencyEditorController() override;

    // Edits the document's currency of that code, or adds one chosen from the popup (empty code).
    void presentEditorForCurrencyWithCode(const QString& code, const std::shared_ptr<ORVCAccountingContext>& context, QWidget* window,
                                          Completion completion);

    ORVCurrencyEditorModel* model() const { return m_model.get(); }
    QDialog* window() const { return m_sheet; }
    QComboBox* currencyPopup() const { return m_popup; }
    QLineEdit* nameField() const { return m_nameField; }
    QLineEdit* symbolField() const { return m_symbolField; }
    QLabel* codeLabel() const { return m_codeLabel; }
    QPushButton* saveButton() const { return m_saveButton; }

private:
    QDialog* makeSheet();
    void showModel();
    void sheetEnded(int returnCode, const QPointer<QWidget>& window, const Completion& completion);

    std::unique_ptr<ORVCurrencyEditorModel> m_model;
    QPointer<QDialog> m_sheet;
    QPointer<QComboBox> m_popup;
    QPointer<QLineEdit> m_nameField;
    QPointer<QLineEdit> m_symbolField;
    QPointer<QLabel> m_codeLabel;
    QPointer<QPushButton> m_saveButton;
};
