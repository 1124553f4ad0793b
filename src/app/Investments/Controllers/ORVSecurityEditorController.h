#pragma once
// The security sheet and the completion of a security text field.
//
// The sheet (`securityEditorWindow`) edits a security's name, symbol, note, type, risk, currency,
// par value (bonds) or contract size (options), and the two switches (trades in pence for a pound
// security, kept out of price updates for the types that get quotes). It is a window-modal dialog
// built once per controller and opened on the caller's window; its widgets are bound to the
// sheet's values (`ORVSecurityEditorValues`). Confirmed, it creates or changes the security in the
// context the caller gave (never committing it); a refusal of the model reaches the user as an
// alert on the caller's window, then the completion hears the security as far as it exists and
// NO.
//
// The field: the user types a name or a symbol; the list offers the securities whose name (or,
// when the name does not begin with the text, whose symbol) begins with it, compared without case,
// accents or width. The controller follows the typed text with its selected security (by symbol,
// else the oldest of that name) and reports it to its delegate. When editing ends, text that names
// no security of the controller's currency opens the sheet prefilled with it when creation is on
// (as a symbol in capitals when it is short and has no space, else as a name); the typed text
// stays in the field and nothing is reported while the sheet is up, and a security the sheet made
// is shown and reported when it completes. With creation off the text is emptied and reported as
// none. Up, Down, Ctrl+Home and Ctrl+End open the list when the delegate allows editing to begin.
//
// The transaction editor's security field gets it through `ORVSecurityFieldCompletion`, whose
// maker the module lends when it registers.

#include "TransactionEntry/Public/ORVSecurityFieldCompletion.h"
#include "TransactionEntry/Public/ORVTextEditingControllerDelegate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingCurrencyInfo;
class ORVCAccountingSecurity;
class ORVSecurityEditorValues;
class QCompleter;
class QStringListModel;
class QWidget;

class ORVSecurityEditorController : public QObject, public ORVSecurityFieldCompletion {
public:
    using SecurityRef = std::shared_ptr<ORVCAccountingSecurity>;
    using CurrencyInfoRef = std::shared_ptr<ORVCAccountingCurrencyInfo>;
    // The security (none when cancelled or when nothing exists after a refusal) and, for the
    // name-and-symbol form, whether it was created now; for the id form whether it was saved.
    using Completion = std::function<void(const SecurityRef& security, bool result)>;

    explicit ORVSecurityEditorController(QObject* parent = nullptr);
    ~ORVSecurityEditorController() override;

    QObject* completionObject() override { return this; }
    // Not owned; the owner clears it before it goes.
    void setDelegate(ORVTextEditingControllerDelegate* delegate) override { m_delegate = delegate; }
    ORVTextEditingControllerDelegate* delegate() const { return m_delegate; }
    bool supportsCreation() const { return m_supportsCreation; }
    void setSupportsCreation(bool supportsCreation) override { m_supportsCreation = supportsCreation; }
    bool editInProgress() const { return m_editInProgress; }
    // Whether leaving the field (the focus moving on, Tab) with an unknown name opens the creation
    // sheet (the default); when not, only Return asks for it, and the typed name stays in the field.
    void setCreatesSecurityWhenLeaving(bool creates) { m_createsWhenLeaving = creates; }

    // The field the controller serves; it shows the selected security's long display name.
    void setSecurityTextField(QLineEdit* field);
    QLineEdit* securityTextField() const { return m_field; }
    // A new context forgets the currencies and selects the currency of `currencyID` (or the
    // display currency).
    void setAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context) override;
    std::shared_ptr<ORVCAccountingContext> accountingContext() const { return m_context.lock(); }
    // The unique id of the currency securities are looked up and created in.
    void setCurrencyID(const QString& currencyID) override { m_currencyID = currencyID; }
    const QString& currencyID() const { return m_currencyID; }

    // Set from outside it rewrites the field's text (unless the controller itself is choosing).
    void setSelectedSecurity(const SecurityRef& security) override;
    const SecurityRef& selectedSecurity() const { return m_selectedSecurity; }

    // The completion list for a partial word.
    QStringList securityNamesForPartialWord(const QString& partialWord) const;
    // The security that typed text names: by symbol, else the oldest of that name; none for
    // text that names none (in the controller's currency when it has one).
    SecurityRef securityForText(const QString& text) const;

    // ---- The sheet ----
    // Opens the sheet on `window` for the security of the controller's currency that the name
    // and symbol match, or for a new one prefilled with them (at once none and NO without a match
    // when creation is off).
    void presentEditorForSecurityWithName(const QString& name, const QString& symbol, const std::shared_ptr<ORVCAccountingContext>& context,
                                          QWidget* window, Completion completion);
    // Opens the sheet on `window` to edit the security of that id (at once none and NO without
    // one).
    void presentEditorForSecurityWithID(const QString& uniqueID, const std::shared_ptr<ORVCAccountingContext>& context, QWidget* window,
                                        Completion completion);
    // The sheet's buttons.
    void commitEditedSecurity();
    void cancelEditedSecurity();
    // Shows the par value or contract size the type has, with its default, and clears the other.
    void securityTypeChanged();

    // The currencies the sheet offers (the context's active ones by name), made on first use.
    const QList<CurrencyInfoRef>& currencies();
    // Gives the par value and contract size fields the currency's formatters.
    void setSelectedCurrencyInfo(const CurrencyInfoRef& info);

    const std::shared_ptr<ORVSecurityEditorValues>& values() const { return m_values; }
    QDialog* securityEditorWindow();
    QLineEdit* nameTextField() const { return m_nameField; }
    QLineEdit* symbolTextField() const { return m_symbolField; }
    QLineEdit* noteTextField() const { return m_noteField; }
    QComboBox* securityTypePopup() const { return m_typePopup; }
    QComboBox* riskTypePopup() const { return m_riskPopup; }
    QComboBox* currencyPopup() const { return m_currencyPopup; }
    QWidget* parValueContainer() const { return m_parValueContainer; }
    QLineEdit* parValueTextField() const { return m_parValueField; }
    QWidget* contractSizeContainer() const { return m_contractSizeContainer; }
    QLineEdit* contractSizeTextField() const { return m_contractSizeField; }
    QCheckBox* tradesInPenceCheckbox() const { return m_penceCheckbox; }
    QCheckBox* suppressPriceUpdateCheckbox() const { return m_suppressCheckbox; }
    QPushButton* saveButton() const { return m_saveButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void textEdited(const QString& text);
    void editingEnded();
    // Text that names no security opens the creation sheet once the field lets go (true then).
    bool beginCreationIfNeeded();
    void createSecurityFromField(const QString& text);
    // Stores the security without rewriting the field's text and tells the delegate.
    void controlDidSetSelectedSecurity(const SecurityRef& security);

    QDialog* makeSheet();
    void bindSheet();
    void bindSizeFields();
    void fillCurrencyPopup();
    void beginSheet(QWidget* window, const SecurityRef& security, bool createsSecurity, Completion completion);
    void sheetEnded(int returnCode, QWidget* window, const SecurityRef& security, bool createsSecurity, const Completion& completion);
    void commitTypedFields();

    ORVTextEditingControllerDelegate* m_delegate = nullptr;
    QPointer<QLineEdit> m_field;
    std::weak_ptr<ORVCAccountingContext> m_context;
    // The context of the sheet's run, held while it is up.
    std::shared_ptr<ORVCAccountingContext> m_sheetContext;
    QString m_currencyID;
    SecurityRef m_selectedSecurity;
    // The security the owner last gave, shown again when a creation is cancelled.
    SecurityRef m_ownerSecurity;
    QCompleter* m_completer = nullptr;
    QStringListModel* m_model = nullptr;
    bool m_editInProgress = false;
    bool m_supportsCreation = true;
    bool m_createsWhenLeaving = true;

    std::shared_ptr<ORVSecurityEditorValues> m_values;
    std::optional<QList<CurrencyInfoRef>> m_currencies;
    QPointer<QDialog> m_sheet;
    QPointer<QFormLayout> m_form;
    QPointer<QLineEdit> m_nameField;
    QPointer<QLineEdit> m_symbolField;
    QPointer<QLineEdit> m_noteField;
    QPointer<QComboBox> m_typePopup;
    QPointer<QComboBox> m_riskPopup;
    QPointer<QComboBox> m_currencyPopup;
    QPointer<QWidget> m_parValueContainer;
    QPointer<QLineEdit> m_parValueField;
    QPointer<QWidget> m_contractSizeContainer;
    QPointer<QLineEdit> m_contractSizeField;
    QPointer<QCheckBox> m_penceCheckbox;
    QPointer<QCheckBox> m_suppressCheckbox;
    QPointer<QPushButton> m_saveButton;
    QPointer<QPushButton> m_cancelButton;
};
