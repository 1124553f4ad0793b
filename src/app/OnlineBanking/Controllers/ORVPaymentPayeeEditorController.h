#pragma once
// A payee name field's controller: it completes the names of the document's payees (or of one
// payment service's) from the field's whole text, ignoring case, accents and width, and tells its
// delegate at every keystroke which payee the text names (none when it names none). Up, Down,
// Ctrl+Home and Ctrl+End select the text and open the list unless the delegate refuses. Main
// thread only.
#include "OnlineBanking/Presenters/ORVPaymentPayeeInfo.h"
#include "TransactionEntry/Public/ORVTextEditingControllerDelegate.h"

#include <QObject>
#include <QPointer>

class QCompleter;
class QLineEdit;
class QStringListModel;

class ORVPaymentPayeeEditorController : public QObject {
    Q_OBJECT
public:
    explicit ORVPaymentPayeeEditorController(QObject* parent = nullptr);
    ~ORVPaymentPayeeEditorController() override;

    // Not owned; the owner clears it before it goes.
    void setDelegate(ORVTextEditingControllerDelegate* delegate) { m_delegate = delegate; }
    ORVTextEditingControllerDelegate* delegate() const { return m_delegate; }

    // The field completed; the previous one is let go.
    void setPayeeTextField(QLineEdit* field);
    QLineEdit* payeeTextField() const { return m_field; }

    // A different context forgets the payees listed.
    void setAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context) { m_names.setAccountingContext(context); }
    // Only that service's payees; the list already built stays until the context changes.
    void setPaymentServiceID(const QString& serviceID) { m_names.setPaymentServiceID(serviceID); }

    QStringList orderedPayeeNames() { return m_names.orderedPayeeNames(); }
    ORVPaymentPayeeInfo::PayeeRef payeeForName(const QString& text) { return m_names.payeeForName(text); }
    QStringList payeeNamesForPartialWord(const QString& text) { return m_names.payeeNamesForPartialWord(text); }
    QCompleter* completer() const { return m_completer; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void textEdited(const QString& text);
    void openCompletions();

    ORVPaymentPayeeInfo::PayeeNames m_names;
    ORVTextEditingControllerDelegate* m_delegate = nullptr;
    QPointer<QLineEdit> m_field;
    QCompleter* m_completer = nullptr;
    QStringListModel* m_model = nullptr;
};
