#pragma once
// The outcome of the payments of a bill-payment session: the text shown when every payment was
// scheduled (or cancelled), and the status of each payment (payee, amount, status, dates) on a
// tinted background when one failed. Plain widgets; the step fills them.
#include "OnlineBanking/Presenters/ORVPaymentResultValues.h"

#include <QWidget>

class QFrame;
class QLabel;
class QVBoxLayout;

class ORVPaymentResultView : public QWidget {
    Q_OBJECT
public:
    explicit ORVPaymentResultView(QWidget* parent = nullptr);

    void setSuccessText(const QString& text);
    QLabel* successText() const { return m_successText; }
    // The status rows, each one label; the background shows when `failed`.
    void setRows(const QList<ORVPaymentResultRow>& rows, bool failed);
    QFrame* statusBackground() const { return m_statusBackground; }
    QList<QLabel*> statusLabels() const { return m_statusLabels; }
    // Whether the status rows stand on the failure's tinted background.
    bool showsFailureBackground() const { return m_failed; }

private:
    QLabel* m_successText = nullptr;
    QFrame* m_statusBackground = nullptr;
    QVBoxLayout* m_statusRows = nullptr;
    QList<QLabel*> m_statusLabels;
    bool m_failed = false;
};
