#pragma once
// The screens of a new payment: its details (payee completed from memorized transactions, which
// fill the other fields the user has not typed into; account number at the payee; due date;
// category; amount; memo), the choice of the paying account and its activation, the account that
// cannot pay, the payee's postal address, and the summary of the payments before they are sent.
// Each fills its screen's placeholder with widgets and leaves the model to the presenters; main
// thread only.
#include "OnlineBanking/Public/ORVPaymentSessionData.h"
#include "OnlineBanking/Views/ORVIdentityFormView.h"
#include "OnlineBanking/Views/ORVPaymentEntryViews.h"
#include "TransactionEntry/Public/ORVTextEditingControllerDelegate.h"

#include "MacOSSupport/Assistants/ORVMAssistantStep.h"
#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QPointer>

#include <memory>
#include <optional>

class ORVCAccountingAccountBase;
class ORVCAccountingOFXPayee;
class ORVCAccountingTransactionTemplate;
class ORVCategoryEditorController;
class ORVFDateFormatter;
class ORVFNumberFormatter;
class ORVPaymentPayeeEditorController;
class ORVTransactionTemplateEditorController;
class QLineEdit;

class ORVPaymentInfoStep : public ORVMAssistantStep, public ORVTextEditingControllerDelegate {
    Q_OBJECT
public:
    static inline const QString placeholderIdentifier = QStringLiteral("payment-info");

    explicit ORVPaymentInfoStep(const QVariantMap& params);
    ~ORVPaymentInfoStep() override;
    QString className() const override { return QStringLiteral("ORVPaymentInfoStep"); }

    const ORVPaymentSessionRecordRef& paymentSessionRecord() const { return m_record; }
    orv::Date minimumDueDate() const { return m_minimumDueDate; }
    bool dueDateIsOK() const { return m_dueDateIsOK; }
    bool amountIsOK() const { return m_amountIsOK; }
    QString alertString() const;
    QString splitButtonTitle() const;
    ORVPaymentInfoView* form() const { return m_form; }
    QLineEdit* field(const QString& name) const;
    ORVTransactionTemplateEditorController* templateEditor() const { return m_templateEditor; }
    ORVCategoryEditorController* categoryEditor() const { return m_categoryEditor; }
    const ORVFNumberFormatter* amountFormatter() const { return m_amountFormatter.get(); }

    void didLoadScreen() override;
    void updateScreen() override;
    void willUnloadScreen() override;
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;

    // ---- What the screen sends ----
    void checkDueDate();
    void checkAmount();
    void performChangePaymentAccount();
    void performSplitPaymentTransaction();
    void performAdvanceToNextStep();

    // Fills the payment from the memorized transaction (none: clears what an earlier one filled).
    void autoFillWithPayeeName(const QString& name, const std::shared_ptr<ORVCAccountingTransactionTemplate>& transactionTemplate);
    // The fields' texts (but the one being typed in) and their highlight.
    void refreshScreenElements();
    // Continue is on with a payee, an amount above zero and a due date.
    void updateButtons();

    // ORVTextEditingControllerDelegate (the memorized-transaction completion of the payee)
    bool editorShouldBeginEditing(QObject* editor, QWidget* control) override;
    bool editorShouldEndEditing(QObject* editor, QWidget* control) override;
    void editorDidSelectObject(QObject* editor, const QVariant& object, QWidget* control) override;

private:
    void connectFields();
    void fieldEdited(QLineEdit* field);
    void fieldEditingEnded(QLineEdit* field);
    // Reads the due date and amount fields into the record; false for a text that is no date or
    // amount (the field is marked).
    bool readFields();
    void setEdited(quint64 field, bool edited);
    bool isEdited(quint64 field) const;
    void presentWarning(const QString& message, const QString& informative);

    QPointer<ORVPaymentInfoView> m_form;
    ORVPaymentSessionRecordRef m_record;
    ORVTransactionTemplateEditorController* m_templateEditor = nullptr;
    ORVCategoryEditorController* m_categoryEditor = nullptr;
    std::shared_ptr<ORVFNumberFormatter> m_amountFormatter;
    std::shared_ptr<ORVFDateFormatter> m_dateFormatter;
    orv::Date m_minimumDueDate;
    bool m_dueDateIsOK = true;
    bool m_amountIsOK = true;
    bool m_refreshing = false;
};

// The paying accounts grouped by payment service with their set-up state.
class ORVPaymentAccountSelectionStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    static inline const QString placeholderIdentifier = QStringLiteral("payment-accounts");

    explicit ORVPaymentAccountSelectionStep(const QVariantMap& params);
    QString className() const override { return QStringLiteral("ORVPaymentAccountSelectionStep"); }

    ORVPaymentAccountListView* list() const { return m_list; }

    void didLoadScreen() override;
    void updateScreen() override;
    void willLeaveStep() override;
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;

    // The chosen account pays: "continue" when active, else "activate-account". Off without one.
    void performAdvanceToNextStep();
    void learnMoreAccountSetup();

private:
    QPointer<ORVPaymentAccountListView> m_list;
};

// Before paying from an account whose bill payment is not active: Continue marks it active here.
class ORVPaymentAccountActivationStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    static inline const QString placeholderIdentifier = QStringLiteral("payment-activation");

    explicit ORVPaymentAccountActivationStep(const QVariantMap& params);
    QString className() const override { return QStringLiteral("ORVPaymentAccountActivationStep"); }
    ORVIdentityFormView* form() const { return m_form; }

    void didLoadScreen() override;
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void performAdvanceToNextStep();

private:
    QPointer<ORVIdentityFormView> m_form;
};

// No account of the document can pay bills: what to do, and the help.
class ORVPaymentAccountUnsupportedStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    static inline const QString placeholderIdentifier = QStringLiteral("payment-unsupported");

    explicit ORVPaymentAccountUnsupportedStep(const QVariantMap& params);
    QString className() const override { return QStringLiteral("ORVPaymentAccountUnsupportedStep"); }
    ORVIdentityFormView* form() const { return m_form; }

    void didLoadScreen() override;
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void learnMoreAccountSetup();

private:
    QPointer<ORVIdentityFormView> m_form;
};

// The payee's postal address, with the states completed.
class ORVPaymentPayeeInfoStep : public ORVMAssistantStep, public ORVTextEditingControllerDelegate {
    Q_OBJECT
public:
    static inline const QString placeholderIdentifier = QStringLiteral("payment-payee");

    explicit ORVPaymentPayeeInfoStep(const QVariantMap& params);
    ~ORVPaymentPayeeInfoStep() override;
    QString className() const override { return QStringLiteral("ORVPaymentPayeeInfoStep"); }

    const ORVPaymentSessionRecordRef& paymentSessionRecord() const { return m_record; }
    ORVPaymentPayeeInfoView* form() const { return m_form; }
    ORVPaymentPayeeEditorController* payeeEditor() const { return m_payeeEditor; }
    // The full name of the address's state code, or empty.
    QString selectedState() const;
    // Stores the code of the name the text equals ignoring case (none otherwise).
    void setSelectedState(const QString& text);
    // Fills the address from the payee the recipient names.
    void autoFillWithPayee(const std::shared_ptr<ORVCAccountingOFXPayee>& payee);

    void didLoadScreen() override;
    void updateScreen() override;
    void willUnloadScreen() override;
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    // Continue is on with street, city, state, postal code and phone.
    void updateButtons();
    void performAdvanceToNextStep();

    void editorDidSelectObject(QObject* editor, const QVariant& object, QWidget* control) override;

private:
    void showAddress();
    void readAddress();

    QPointer<ORVPaymentPayeeInfoView> m_form;
    ORVPaymentSessionRecordRef m_record;
    ORVPaymentPayeeEditorController* m_payeeEditor = nullptr;
    bool m_showing = false;
};

// The prepared payments before they are sent: one in full, or a table of several.
class ORVPaymentSummaryStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    static inline const QString placeholderIdentifier = QStringLiteral("payment-summary");

    explicit ORVPaymentSummaryStep(const QVariantMap& params);
    QString className() const override { return QStringLiteral("ORVPaymentSummaryStep"); }

    QList<ORVPaymentSessionRecordRef> orderedPayments() const;
    // 1 with more than one record, else 0.
    int mainViewDisplayIndex() const;
    ORVPaymentSummaryView* summaryView() const { return m_view; }

    void didLoadScreen() override;
    void willUnloadScreen() override;
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;

    void performEditCurrentRecordPayee();
    void performEditCurrentPaymentRecord();
    // The record of the row (none for -1) is selected, then "edit-payee-info" or "change-info".
    void performEditRecordPayee(int row);
    void performEditPaymentRecord(int row);
    // "continue"; a call that arrives while an earlier one is inside its advance is ignored.
    void performSubmitPayments();

private:
    void editRecord(int row, const QString& transition);

    QPointer<ORVPaymentSummaryView> m_view;
};

// The payment's split: its receiving lines with their categories, amounts and rates, the total;
// Done goes back to the details when the total is valid.
class ORVPaymentSplitTransactionStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    static inline const QString placeholderIdentifier = QStringLiteral("payment-split");

    explicit ORVPaymentSplitTransactionStep(const QVariantMap& params);
    QString className() const override { return QStringLiteral("ORVPaymentSplitTransactionStep"); }

    ORVPaymentSessionRecordRef paymentSessionRecord() const;
    ORVPaymentSplitView* splitView() const { return m_view; }
    QString totalPaymentAmount() const;

    void didLoadScreen() override;
    void willUnloadScreen() override;
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;

    // Segment 0 adds a line (selected), any other removes the selected lines.
    void performEditLineItems(int segment);
    // Back to the details when the split is valid, else the reason as an error sheet.
    void performValidateAndAdvance();

private:
    void showLines();
    void showLine(int row);
    void fieldEditingEnded(QLineEdit* field);
    void categoryChosen(int row, const std::shared_ptr<ORVCAccountingAccountBase>& category);

    QPointer<ORVPaymentSplitView> m_view;
    QList<ORVCategoryEditorController*> m_categoryEditors;
};
