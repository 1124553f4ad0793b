#pragma once
// Completion of a security text field from the document's securities. The user types a name or a
// symbol; the list offers the securities whose name (or, when the name shares nothing with the
// text, whose symbol) begins with it, compared without case, accents or width. The controller
// follows the typed text with its selected security (by symbol, else the oldest of that name) and
// reports it to its delegate; when editing ends, text that names no security of the controller's
// currency is emptied and reported as none. Up, Down, Ctrl+Home and Ctrl+End open the list when
// the delegate allows editing to begin.
//
// Creating a security from the field waits for the security sheet: the controller runs with
// creation off.
//
// The transaction editor's security field gets it through `ORVSecurityFieldCompletion`, whose
// maker the module lends when it registers.

#include "TransactionEntry/Public/ORVSecurityFieldCompletion.h"
#include "TransactionEntry/Public/ORVTextEditingControllerDelegate.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

class ORVCAccountingContext;
class ORVCAccountingSecurity;
class QCompleter;
class QLineEdit;
class QStringListModel;

class ORVSecurityEditorController : public QObject, public ORVSecurityFieldCompletion {
public:
    using SecurityRef = std::shared_ptr<ORVCAccountingSecurity>;

    explicit ORVSecurityEditorController(QObject* parent = nullptr);
    ~ORVSecurityEditorController() override;

    QObject* completionObject() override { return this; }
    // Not owned; the owner clears it before it goes.
    void setDelegate(ORVTextEditingControllerDelegate* delegate) override { m_delegate = delegate; }
    ORVTextEditingControllerDelegate* delegate() const { return m_delegate; }
    bool supportsCreation() const { return false; }

    // The field the controller serves; it shows the selected security's long display name.
    void setSecurityTextField(QLineEdit* field);
    QLineEdit* securityTextField() const { return m_field; }
    void setAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context) override;
    std::shared_ptr<ORVCAccountingContext> accountingContext() const { return m_context.lock(); }
    // The unique id of the currency securities are looked up in (none: every security matches).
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void textEdited(const QString& text);
    void editingEnded();
    // Stores the security without rewriting the field's text and tells the delegate.
    void controlDidSetSelectedSecurity(const SecurityRef& security);

    ORVTextEditingControllerDelegate* m_delegate = nullptr;
    QPointer<QLineEdit> m_field;
    std::weak_ptr<ORVCAccountingContext> m_context;
    QString m_currencyID;
    SecurityRef m_selectedSecurity;
    QCompleter* m_completer = nullptr;
    QStringListModel* m_model = nullptr;
    bool m_editInProgress = false;
};
