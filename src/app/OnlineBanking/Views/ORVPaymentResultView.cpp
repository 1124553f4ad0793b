/*
 * Shows how a batch of payments ended: a success text above a framed column with one label per
 * payment. The two parts are set independently, and setRows rebuilds the whole column on each
 * call, so a caller passes the full list and not additions.
 */
#include "OnlineBanking/Views/ORVPaymentResultView.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

ORVPaymentResultView::ORVPaymentResultView(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    m_successText = new QLabel(this);
    m_successText->setObjectName(QStringLiteral("payment-success-text"));
    m_successText->setWordWrap(true);
    m_successText->setTextFormat(Qt::PlainText);
    layout->addWidget(m_successText);
    m_statusBackground = new QFrame(this);
    m_statusBackground->setObjectName(QStringLiteral("payment-status-background"));
    m_statusBackground->setFrameShape(QFrame::StyledPanel);
    m_statusBackground->setStyleSheet(QStringLiteral("#payment-status-background { background-color: #fbecec; border: 1px solid #e3b4b4; "
                                                     "border-radius: 4px; }"));
    m_statusRows = new QVBoxLayout(m_statusBackground);
    m_statusRows->setContentsMargins(10, 8, 10, 8);
    m_statusRows->setSpacing(8);
    layout->addWidget(m_statusBackground);
    layout->setAlignment(Qt::AlignTop);
}

void ORVPaymentResultView::setSuccessText(const QString& text)
{
    m_successText->setText(text);
}

void ORVPaymentResultView::setRows(const QList<ORVPaymentResultRow>& rows, bool failed)
{
    // Deleting a label also takes it out of m_statusRows, so only the pointer list is left to
    // clear. Pointers obtained earlier from statusLabels() dangle after this.
    qDeleteAll(m_statusLabels);
    m_statusLabels.clear();
    for (const ORVPaymentResultRow& row : rows) {
        QStringList lines;
        QStringList heading;
        // Empty parts are dropped before joining, so the dash stands only between two texts:
        // "Water" and "$40.00" give "Water — $40.00", the amount alone gives "$40.00", and with
        // neither there is no heading line.
        for (const QString& part : {row.payeeName, row.amountText})
            if (!part.isEmpty())
                heading << part;
        if (!heading.isEmpty())
            lines << heading.join(QStringLiteral(" \u2014 "));
        lines << row.statusText;
        if (!row.processingDateText.isEmpty())
            lines << tr("Due date: %1").arg(row.processingDateText);
        if (!row.transactionDateText.isEmpty())
            lines << tr("Withdrawal date: %1").arg(row.transactionDateText);
        auto* label = new QLabel(lines.join(QLatin1Char('\n')), m_statusBackground);
        label->setWordWrap(true);
        // Plain text keeps a payee name containing < or & from being read as markup.
        label->setTextFormat(Qt::PlainText);
        label->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
        m_statusRows->addWidget(label);
        m_statusLabels.append(label);
    }
    m_failed = failed;
    m_statusBackground->setStyleSheet(failed ? QStringLiteral("#payment-status-background { background-color: #fbecec; border: 1px solid "
                                                              "#e3b4b4; border-radius: 4px; }")
                                             : QStringLiteral("#payment-status-background { background: transparent; border: none; }"));
    // An empty frame would still take up its margins, so it is hidden when there are no rows,
    // whatever the value of failed.
    m_statusBackground->setVisible(!rows.isEmpty());
}
