#pragma once
// The lot entry of the cost-basis assistants: the security (a field that completes the document's
// securities of the session's currency and creates one the typed text names), the purchase date,
// the shares, the total cost, the cost per share and the commission of the session's edited lot,
// whether it is a short position, and, in fix-up mode (step parameter "fixUpLotMode"), how many
// shares of the current security still lack a purchase cost. Done files the lot under the fix-up
// of the chosen security and goes back; Delete takes an existing lot out of its fix-up and goes
// back. A new lot left with Back leaves no empty lot behind. Main thread only.
#include "Investments/Presenters/ORVCostBasisLotEntry.h"
#include "Shell/Public/ORVSecurityFixup.h"
#include "TransactionEntry/Public/ORVTextEditingControllerDelegate.h"

#include "MacOSSupport/Assistants/ORVMAssistantStep.h"
#include "MacOSSupport/Controls/ORVMLayoutDateField.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <memory>
#include <optional>

class ORVFNumberFormatter;
class ORVSecurityEditorController;

class ORVCostBasisAddLotStep : public ORVMAssistantStep, public ORVTextEditingControllerDelegate {
    Q_OBJECT
public:
    explicit ORVCostBasisAddLotStep(const QVariantMap& params);
    ~ORVCostBasisAddLotStep() override;
    QString className() const override { return QStringLiteral("ORVCostBasisAddLotStep"); }

    bool fixUpLotMode() const { return m_fixUpLotMode; }
    bool canDeleteLot() const { return m_canDeleteLot; }
    // Empty outside fix-up mode.
    const QString& infoMessage() const { return m_infoMessage; }
    const std::optional<ORVCostBasisSecurityChoice>& security() const { return m_security; }
    // The session's edited lot.
    ORVSecurityFixupLotRef fixupLot() const;

    void willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info) override;
    void didLoadScreen() override;
    void willUnloadScreen() override;
    void willLeaveStep() override;
    // Delete follows `canDeleteLot`.
    void updateScreen() override;

    void refreshInfoMessage();
    // Ends the editing of the fields (a beep when one refuses its text), checks the lot and files
    // it, or shows why not on the assistant window and stays.
    void doneEditingLot();
    void deleteLot();
    // Writes the fields whose text changed into the lot; false (nothing more written) when one of
    // them does not read as a number, or the date field as a date.
    bool commitFields();
    // Empties the security field and the controller's choice.
    void discardLotEditing();

    // The security field's controller reports what its text stands for.
    void editorDidSelectObject(QObject* editor, const QVariant& object, QWidget* control) override;

    ORVSecurityEditorController* securityEditorController() const { return m_securityEditor; }
    QLineEdit* securityField() const { return m_securityField; }
    // The shared date field: typed dates, the calendar under it, the stepping keys.
    ORVMLayoutDateTextField* dateField() const { return m_dateField; }
    QLineEdit* sharesField() const { return m_sharesField; }
    QLineEdit* totalCostField() const { return m_totalCostField; }
    QLineEdit* costPerShareField() const { return m_costPerShareField; }
    QLineEdit* commissionField() const { return m_commissionField; }
    QCheckBox* shortPositionBox() const { return m_shortBox; }
    QLabel* infoLabel() const { return m_infoLabel; }
    QString screenTitle() const { return m_title; }
    // The screen's Delete button; null before the screen is built.
    QPushButton* deleteButton();

private:
    class FieldsEditor;
    // The lot, its security and the title, before the screen is built.
    void prepareLot();
    void showLot();
    // The date field's text as the lot's date (noon of that day); false when it reads as none.
    bool readDateField(std::optional<orv::Date>* date, orv::Error* error) const;
    void enableDeleteButton();
    std::optional<ORVCostBasisLotEntry> lotEntry() const;

    bool m_fixUpLotMode = false;
    bool m_canDeleteLot = false;
    bool m_filed = false;
    QString m_infoMessage;
    QString m_title;
    std::optional<ORVCostBasisSecurityChoice> m_security;
    std::shared_ptr<ORVFNumberFormatter> m_amountFormatter;
    std::shared_ptr<ORVFNumberFormatter> m_sharesFormatter;
    std::unique_ptr<FieldsEditor> m_fieldsEditor;
    QPointer<ORVSecurityEditorController> m_securityEditor;
    QPointer<QLineEdit> m_securityField;
    QPointer<ORVMLayoutDateTextField> m_dateField;
    QPointer<QLineEdit> m_sharesField;
    QPointer<QLineEdit> m_totalCostField;
    QPointer<QLineEdit> m_costPerShareField;
    QPointer<QLineEdit> m_commissionField;
    QPointer<QCheckBox> m_shortBox;
    QPointer<QLabel> m_infoLabel;
};
