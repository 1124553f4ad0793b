#pragma once
// The category sheet's window: the category's own name, its parent (a menu of the categories,
// indented by depth, each with its taxable state), income or expense, taxable flag, tax code with
// the button that raises the tax codes window, and note; the default button is titled by the
// model's `titleForSaveButton`; and the picture: a well taking a dropped picture file (Delete
// clears it) and a button showing the browser of the built-in and the document's pictures. The sheet shows the model's values when made and writes them
// back when the user confirms. Made anew for each presentation.
// The picture sits in a column at the top right; its browser opens to the right of it, the sheet
// widening while it is open.

#include <QDialog>

class ORVCategoryEditorModel;
class ORVCategoryImageView;
class ORVMPopover;
class ORVMViewController;
class QLabel;
class QLayout;
class QListView;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpacerItem;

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
    // The picture well, its button and the browser (null when the sheet has no picture choice).
    ORVCategoryImageView* imageWell() const { return m_imageWell; }
    QPushButton* imageButton() const { return m_imageButton; }
    QListView* imageBrowserView() const { return m_imageBrowser; }
    QLabel* imageMessage() const { return m_imageMessage; }
    ORVMPopover* imagePopover() const { return m_imagePopover; }

    // Shows the picture browser in a popover beside the well.
    void editCategoryImage();

private:
    QLayout* makePictureColumn();
    void setImageBrowserRoom(int room);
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
    ORVCategoryImageView* m_imageWell = nullptr;
    QPushButton* m_imageButton = nullptr;
    QLabel* m_imageMessage = nullptr;
    QListView* m_imageBrowser = nullptr;
    ORVMViewController* m_imageBrowserController = nullptr;
    ORVMPopover* m_imagePopover = nullptr;
    // The room beside the picture column that the open browser's popover takes.
    QSpacerItem* m_imageBrowserRoom = nullptr;
};
