#pragma once
// The content of a payment's detail popover on the Payments page: the payee and its address, the
// amount, the due date, the status, the check number and the memo of one payment, as the page's
// row snapshot holds them. Lines without a value are left out. Main thread only.
#include "OnlineBanking/Presenters/ORVPaymentSummaryRows.h"

#include "MacOSSupport/Controllers/ORVMViewController.h"

#include <QHash>

class QLabel;

class ORVPaymentDetailViewController : public ORVMViewController {
    Q_OBJECT
public:
    explicit ORVPaymentDetailViewController(ORVPaymentSummaryRow payment, QObject* parent = nullptr);

    const ORVPaymentSummaryRow& payment() const { return m_payment; }
    // The value label of a line by its caption ("Payee", "Amount", ...); null when the line is
    // left out or the view is not loaded.
    QLabel* valueLabel(const QString& caption) const { return m_values.value(caption); }

protected:
    QWidget* loadView() override;

private:
    ORVPaymentSummaryRow m_payment;
    QHash<QString, QLabel*> m_values;
};
