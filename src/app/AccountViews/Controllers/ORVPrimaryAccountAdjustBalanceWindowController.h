#pragma once
// The adjust-balance sheets: the account's current balance for information, the wanted balance
// and the day, and Done inserts one adjustment transaction for the difference into the caller's
// writable context (never committed here). Window-modal dialogs; Done ends them with 1, Cancel
// with 0. The plain sheet serves the account page and flags the transaction as an adjustment;
// at a zero difference it says so and ends with 1. The real-estate twin serves asset pages, can
// start from a proposed value and date, and at a zero difference does nothing. An insertion that
// fails (an account gone meanwhile, too) shows its error and keeps the sheet open.
#include "AccountViews/Presenters/ORVAccountBalanceAdjustment.h"

#include <QDialog>
#include <QPointer>

class QLineEdit;
class QPushButton;

class ORVAccountBalanceAdjustmentDialog : public QDialog {
    Q_OBJECT
public:
    ORVAccountBalanceAdjustment& adjustment() { return m_adjustment; }
    std::optional<orv::Decimal> currentBalance() const { return m_currentBalance; }
    std::optional<orv::Decimal> adjustedBalance() const { return m_adjustedBalance; }
    void setAdjustedBalance(const std::optional<orv::Decimal>& balance);
    std::optional<orv::Date> adjustmentDate() const { return m_adjustmentDate; }
    void setAdjustmentDate(const std::optional<orv::Date>& date);

    QLineEdit* currentBalanceField() const { return m_currentBalanceField; }
    QLineEdit* adjustedBalanceField() const { return m_adjustedBalanceField; }
    QLineEdit* adjustmentDateField() const { return m_adjustmentDateField; }
    QPushButton* doneButton() const { return m_doneButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

    // Opens the sheet window-modally on the window; the completion gets 1 or 0.
    void beginSheetModalForWindow(QWidget* window, std::function<void(int)> completion);
    virtual void done();
    void cancel();

protected:
    ORVAccountBalanceAdjustmentDialog(std::shared_ptr<ORVCAccountingContext> context, QString accountID, QWidget* parent);
    // Loads the fields: the account's formatter and current balance.
    void windowDidLoad();
    // Reads the two fields; false with the reason shown when one cannot be read.
    bool commitFields();
    // Done's work: reads the fields and inserts the adjustment (flagged as one when
    // `markAsAdjustment`); the sheet closes with 1 once it is in, and a failure is shown. True
    // when the difference is zero, so nothing was inserted and the sheet stays.
    bool adjustFromFieldsFindingZeroDifference(bool markAsAdjustment);
    void presentError(const orv::Error& error);
    void reject() override;

private:
    ORVAccountBalanceAdjustment m_adjustment;
    std::optional<orv::Decimal> m_currentBalance;
    std::optional<orv::Decimal> m_adjustedBalance;
    std::optional<orv::Date> m_adjustmentDate;
    QPointer<QLineEdit> m_currentBalanceField;
    QPointer<QLineEdit> m_adjustedBalanceField;
    QPointer<QLineEdit> m_adjustmentDateField;
    QPointer<QPushButton> m_doneButton;
    QPointer<QPushButton> m_cancelButton;
};

class ORVPrimaryAccountAdjustBalanceWindowController : public ORVAccountBalanceAdjustmentDialog {
    Q_OBJECT
public:
    ORVPrimaryAccountAdjustBalanceWindowController(const QString& accountID, std::shared_ptr<ORVCAccountingContext> context,
                                                   QWidget* parent = nullptr);
    void done() override;
};

class ORVPrimaryAccountAdjustRealEstateBalanceWindowController : public ORVAccountBalanceAdjustmentDialog {
    Q_OBJECT
public:
    ORVPrimaryAccountAdjustRealEstateBalanceWindowController(const QString& accountID, const std::optional<orv::Decimal>& estimatedValue,
                                                             const orv::Date& onDate, std::shared_ptr<ORVCAccountingContext> context,
                                                             QWidget* parent = nullptr);
    void done() override;
};
