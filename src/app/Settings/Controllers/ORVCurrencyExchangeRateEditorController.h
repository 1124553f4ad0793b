#pragma once
// The exchange-rate sheet of one ordered currency pair: the rate (units of the destination for one
// unit of the source) and its inverse, which follows the typed rate until the user unlocks it, the
// sentence on automatic updating, and three endings: Save (1) stores both as entered by the user,
// "Update Automatically" (100) hands the pair back to automatic updating, Cancel (0). Save is off
// unless both rates are positive. A window-modal sheet of the caller's window made anew for each
// presentation; it changes the context it is given and never commits. Main thread.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class ORVCAccountingContext;
class ORVCurrencyExchangeRateEditorModel;
class QCheckBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
namespace orv {
class Error;
}

class ORVCurrencyExchangeRateEditorController : public QObject {
    Q_OBJECT
public:
    // The error (the user's cancellation, or the model's when a code names no currency of the
    // document) and whether the user chose automatic updating; called once, on the main thread.
    using Completion = std::function<void(const orv::Error& error, bool automaticUpdating)>;

    explicit ORVCurrencyExchangeRateEditorController(QObject* parent = nullptr);
    ~ORVCurrencyExchangeRateEditorController() override;

    void presentExchangeRateEditorForCurrencyCode(const QString& sourceCode, const QString& destinationCode,
                                                  const std::shared_ptr<ORVCAccountingContext>& context, QWidget* window,
                                                  Completion completion);

    ORVCurrencyExchangeRateEditorModel& model() { return *m_model; }
    // The sheet and its controls while it is shown; null otherwise.
    QDialog* window() const { return m_sheet; }
    QLineEdit* rateField() const { return m_rateField; }
    QLineEdit* inverseRateField() const { return m_inverseRateField; }
    QCheckBox* inverseRateUnlocked() const { return m_inverseUnlocked; }
    QLabel* messageLabel() const { return m_message; }
    QPushButton* saveButton() const { return m_saveButton; }
    QPushButton* automaticButton() const { return m_automaticButton; }

private:
    QDialog* makeSheet();
    void showValues();

    std::unique_ptr<ORVCurrencyExchangeRateEditorModel> m_model;
    QPointer<QDialog> m_sheet;
    QPointer<QLineEdit> m_rateField;
    QPointer<QLineEdit> m_inverseRateField;
    QPointer<QCheckBox> m_inverseUnlocked;
    QPointer<QLabel> m_message;
    QPointer<QPushButton> m_saveButton;
    QPointer<QPushButton> m_automaticButton;
};
