#pragma once
// The category sheet's window: the category's own name, its parent (a menu of the categories,
// indented by depth, each with its taxable state), income or expense, taxable flag, tax code with
// the button that raises the tax codes window, and note; the default button is titled by the
// model's `titleForSaveButton`. The sheet shows the model's values when made and writes them
// back when the user confirms. Made anew for each presentation.

#include <QDialog>

class ORVCategoryEditorModel;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class ORVCategoryEditorSheet : public QDialog {
    Q_OBJECT
public:
    // The parent menu's item data: the category's unique id (empty for "None") and its depth.
    static constexpr int ParentIdRole = Qt::UserRole;
    static constexpr int DepthRole = Qt::UserRole + 2;
    static constexpr int TaxableRole = Qt::UserRole + 3;

    explicit ORVCategoryEditorSheet(ORVCategoryEditorModel& model, QWidget* parent = nullptr);

    // Writes the shown values into the model.
    void storeIntoModel();

    QLineEdit* nameField() const { return m_name; }
    QComboBox* parentMenu() const { return m_parent; }
    QRadioButton* expenseButton() const { return m_expense; }
    QRadioButton* incomeButton() const { return m_income; }
    QCheckBox* taxableBox() const { return m_taxable; }
    QLineEdit* taxCodeField() const { return m_taxCode; }
    QPlainTextEdit* noteField() const { return m_note; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* taxCodesButton() const { return m_taxCodes; }

private:
    void fillParentMenu();
    void loadFromModel();

    ORVCategoryEditorModel& m_model;
    QLineEdit* m_name = nullptr;
    QComboBox* m_parent = nullptr;
    QRadioButton* m_expense = nullptr;
    QRadioButton* m_income = nullptr;
    QCheckBox* m_taxable = nullptr;
    QLineEdit* m_taxCode = nullptr;
    QPlainTextEdit* m_note = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_taxCodes = nullptr;
};
