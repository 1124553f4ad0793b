#pragma once
// The budget page's two envelope-cash sheets, window-modal dialogs over the page's window that
// write nothing themselves: the page records what they hand back.
//
// The move sheet asks for a source envelope, a destination envelope and an amount, and shows the
// destination's balance after the move; one envelope is never offered on both sides. The adjust
// sheet asks for one envelope and an amount (added to it, or taken from it when negative) on the
// date it was opened with, and shows the envelope's balance after the change. Both show amounts
// with the budget currency's formatter. OK ends the editing of the amount field first, then checks
// that everything is chosen (else an alert in words, and the sheet stays open) and ends with 1;
// Cancel and Escape end with 0. The handler gets the code, the chosen accounts' ids and the amount.
// Main thread.
#include "Budgets/Presenters/ORVBudgetRows.h"

#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class ORVFNumberFormatter;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// What both sheets share: the amount field, the final balance, OK and Cancel.
class ORVBudgetEnvelopeCashSheet : public QDialog {
    Q_OBJECT
public:
    using Rows = QList<ORVBudgetDestinationAccountSummaryRef>;

    ~ORVBudgetEnvelopeCashSheet() override;

    const std::optional<orv::Decimal>& amount() const { return m_amount; }
    void setAmount(const std::optional<orv::Decimal>& amount);
    // The currency's formatter for the amount and the final balance. Without one the sheet takes the
    // formatter of the first envelope row that carries a currency.
    void setFormatter(std::shared_ptr<ORVFNumberFormatter> formatter);

    QLineEdit* amountField() const { return m_amountField; }
    QLineEdit* finalBalanceField() const { return m_finalField; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

    virtual bool canCommit() const = 0;
    void okPressed();
    void cancelPressed();

protected:
    explicit ORVBudgetEnvelopeCashSheet(QWidget* parent);
    // The form between the fields' heading and the buttons; subclasses add their rows to it.
    void addFormRow(const QString& label, QWidget* field);
    void finishLayout();
    void showWindowModallyOn(QWidget* window);
    QString amountText(const std::optional<orv::Decimal>& amount) const;
    void takeFormatterOfRows(const Rows& rows);
    // The amount field's text taken as the amount; false (with the reason shown when `report`)
    // when it is no amount, the amount then unchanged.
    bool endEditing(bool report = true);
    void updateFinalBalance();
    virtual std::optional<orv::Decimal> finalBalance() const = 0;
    virtual void presentMissingValues() = 0;
    virtual void finish(int code) = 0;
    void reject() override;
    void presentAlert(const QString& message, const QString& information);
    // Fills a chooser with the rows' long titles; each entry's data is its index in `rows`.
    static void fillChooser(QComboBox* chooser, const Rows& rows, const ORVBudgetDestinationAccountSummaryRef& selected);
    static ORVBudgetDestinationAccountSummaryRef chosenRow(QComboBox* chooser, const Rows& rows);

private:
    std::optional<orv::Decimal> m_amount;
    std::shared_ptr<ORVFNumberFormatter> m_formatter;
    QPointer<QLineEdit> m_amountField;
    QPointer<QLineEdit> m_finalField;
    QPointer<QPushButton> m_okButton;
    QPointer<QPushButton> m_cancelButton;
    QFormLayout* m_form = nullptr;
};

class ORVBudgetMoveEnvelopeCashWindowController : public ORVBudgetEnvelopeCashSheet {
    Q_OBJECT
public:
    // Return code, source account id, destination account id, amount.
    using Handler = std::function<void(int, const QString&, const QString&, const std::optional<orv::Decimal>&)>;

    explicit ORVBudgetMoveEnvelopeCashWindowController(QWidget* parent = nullptr);

    // Sets the sources and, the first time, every envelope on offer (the destinations' base).
    void setSourceAccountSummaries(const Rows& rows);
    const Rows& sourceAccountSummaries() const { return m_sources; }
    const Rows& destinationAccountSummaries() const { return m_destinations; }
    const Rows& allDestinationSummaries() const { return m_all; }
    void setSelectedSourceAccount(const ORVBudgetDestinationAccountSummaryRef& row);
    void setSelectedDestinationAccount(const ORVBudgetDestinationAccountSummaryRef& row);
    const ORVBudgetDestinationAccountSummaryRef& selectedSourceAccount() const { return m_source; }
    const ORVBudgetDestinationAccountSummaryRef& selectedDestinationAccount() const { return m_destination; }
    // The amount plus the destination's envelope balance, each missing one as zero.
    std::optional<orv::Decimal> finalEnvelopeBalance() const { return finalBalance(); }
    bool canCommit() const override;

    QComboBox* sourceChooser() const { return m_sourceChooser; }
    QComboBox* destinationChooser() const { return m_destinationChooser; }

    void beginSheetModalForWindow(QWidget* window, Handler handler);

protected:
    std::optional<orv::Decimal> finalBalance() const override;
    void presentMissingValues() override;
    void finish(int code) override;

private:
    void refillChoosers();

    Rows m_sources, m_destinations, m_all;
    bool m_allSet = false;
    ORVBudgetDestinationAccountSummaryRef m_source, m_destination;
    QPointer<QComboBox> m_sourceChooser, m_destinationChooser;
    Handler m_handler;
};

class ORVBudgetAdjustEnvelopeCashWindowController : public ORVBudgetEnvelopeCashSheet {
    Q_OBJECT
public:
    // Return code, the chosen account id, amount.
    using Handler = std::function<void(int, const QString&, const std::optional<orv::Decimal>&)>;

    explicit ORVBudgetAdjustEnvelopeCashWindowController(QWidget* parent = nullptr);

    void setAccountSummaries(const Rows& rows);
    const Rows& accountSummaries() const { return m_rows; }
    void setSelectedAccount(const ORVBudgetDestinationAccountSummaryRef& row);
    const ORVBudgetDestinationAccountSummaryRef& selectedAccount() const { return m_selected; }
    void setTransactionDate(const std::optional<orv::Date>& date);
    const std::optional<orv::Date>& transactionDate() const { return m_date; }
    // The amount (a missing one as zero) plus the chosen envelope's balance when it has one.
    std::optional<orv::Decimal> finalAmount() const { return finalBalance(); }
    bool canCommit() const override;

    QComboBox* categoryChooser() const { return m_chooser; }
    QLabel* dateLabel() const { return m_dateLabel; }

    void beginSheetModalForWindow(QWidget* window, Handler handler);

protected:
    std::optional<orv::Decimal> finalBalance() const override;
    void presentMissingValues() override;
    void finish(int code) override;

private:
    Rows m_rows;
    ORVBudgetDestinationAccountSummaryRef m_selected;
    std::optional<orv::Date> m_date;
    QPointer<QComboBox> m_chooser;
    QPointer<QLabel> m_dateLabel;
    Handler m_handler;
};
