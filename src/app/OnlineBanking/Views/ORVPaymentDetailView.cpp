/*
 * Turns one payment snapshot into a form of captions and values when the view is loaded. Each
 * value that is not blank gets a row, and its label is also recorded in m_values, through which
 * valueLabel finds it afterwards.
 */
#include "OnlineBanking/Views/ORVPaymentDetailView.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QLabel>
#include <QWidget>

namespace {

QString paymentDetailText(const char* text)
{
    return QCoreApplication::translate("", text);
}

} // namespace

ORVPaymentDetailViewController::ORVPaymentDetailViewController(ORVPaymentSummaryRow payment, QObject* parent)
    : ORVMViewController(parent), m_payment(std::move(payment))
{
}

QWidget* ORVPaymentDetailViewController::loadView()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("payment-detail"));
    auto* form = new QFormLayout(view);
    form->setContentsMargins(4, 4, 4, 4);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(6);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignTop);
    // Empty address lines are skipped: a name, an empty first line and "Springfield" give two
    // lines, not three. With all three empty the joined text is blank and the whole payee row is
    // dropped below.
    QStringList payee{m_payment.payeeName};
    for (const QString& line : {m_payment.payeeAddress1, m_payment.payeeAddress2})
        if (!line.isEmpty())
            payee << line;
    const std::pair<const char*, QString> lines[] = {
        {"Payee", payee.join(QLatin1Char('\n'))}, {"Amount", m_payment.amountText},        {"Due Date", m_payment.dueDateText},
        {"Status", m_payment.statusText},         {"Check Number", m_payment.checkNumber}, {"Memo", m_payment.memo},
    };
    for (const auto& [caption, value] : lines) {
        // A value of nothing but spaces counts as missing too.
        if (value.trimmed().isEmpty())
            continue;
        auto* label = new QLabel(value, view);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setMaximumWidth(320);
        label->setWordWrap(true);
        auto* captionLabel = new QLabel(paymentDetailText(caption) + QLatin1Char(':'), view);
        QFont bold = captionLabel->font();
        bold.setBold(true);
        captionLabel->setFont(bold);
        form->addRow(captionLabel, label);
        // The key is the untranslated caption, so valueLabel("Payee") works in every language
        // although the form shows the translation.
        m_values.insert(QString::fromLatin1(caption), label);
    }
    view->setMinimumWidth(260);
    // The popover takes the size the lines need.
    view->setFixedSize(view->sizeHint());
    return view;
}
