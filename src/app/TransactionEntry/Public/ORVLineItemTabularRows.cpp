/*
 * Writes line items as text rows of thirteen columns through a tabular data writer. Each line item
 * gives one full row: nine cells written directly, then four security cells from a helper that
 * fills or blanks them. A split adds a shorter row for each sibling line item, placed under the
 * same category, amount and memo columns. Cells are purely positional, so the headers, the full
 * row and the split rows must change together. Amounts pass through one helper, which chooses
 * between the currency's formatter and plain digits.
 */
#include "TransactionEntry/Public/ORVLineItemTabularRows.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"
#include "Foundation/Export/ORVFTabularDataWriter.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"

#include <QCoreApplication>

namespace {

// The context name is part of the translation lookup; without a matching entry Qt returns the
// source text.
QString tabularRowsTr(const char* text)
{
    return QCoreApplication::translate("ORVLineItemTabularRows", text);
}

using AmountForm = ORVLineItemTabularRows::AmountForm;

// A missing amount gives an empty cell, not a zero. Without a currency formatter, the plain form
// falls back to two fraction digits (5 becomes 5.00), while the other form writes the decimal as
// it stands.
QString tabularRowsAmount(const std::shared_ptr<ORVCAccountingCurrency>& currency, const std::optional<orv::Decimal>& amount,
                          AmountForm form, bool securityFormat = false)
{
    if (!amount)
        return {};
    const auto info = currency ? currency->currencyInfo() : nullptr;
    const auto formatter = info ? (securityFormat ? info->securityFormatter() : info->formatter()) : nullptr;
    if (form == AmountForm::Plain)
        return ORVLineItemTabularRows::plainAmountText(*amount, formatter ? formatter->maximumFractionDigits() : 2);
    return formatter ? formatter->stringFromNumber(*amount) : amount->toString();
}

QString tabularRowsDate(const ORVCAccountingTransaction& transaction)
{
    // One formatter is set up on first use and shared by all later rows.
    static const ORVFDateFormatter shortDates = [] {
        ORVFDateFormatter formatter;
        formatter.setDateStyle(orv::DateFormatter::Style::Short);
        formatter.setTimeStyle(orv::DateFormatter::Style::None);
        return formatter;
    }();
    return transaction.date() ? shortDates.stringFromDate(*transaction.date()) : QString();
}

QString tabularRowsStatus(const ORVCAccountingLineItem& lineItem)
{
    // A statement takes precedence: a line item that belongs to one reads as reconciled whatever
    // its cleared flag says.
    if (lineItem.statement())
        return tabularRowsTr("Reconciled");
    return lineItem.cleared() ? tabularRowsTr("Cleared") : tabularRowsTr("Uncleared");
}

void tabularRowsWriteSecurityColumns(const ORVCAccountingLineItem& lineItem, ORVFTabularDataWriter& writer, AmountForm form)
{
    // The cast can also come back null, which is treated like having no security data.
    const auto item =
        lineItem.hasSecurityData() ? std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(lineItem.securityLineItem()) : nullptr;
    if (!item) {
        // The four cells are still written, blank, so the row keeps its full width.
        writer.writeColumnValue(QString(), 4);
        return;
    }
    const auto security = item->security();
    // These amounts use the security's currency, which may differ from the transaction's. Shares
    // take its security formatter, while price and commission take the ordinary one.
    const auto currency = security ? security->currency() : nullptr;
    writer.writeColumnValue(security ? security->symbol() : QString());
    writer.writeColumnValue(tabularRowsAmount(currency, item->shares(), form, true));
    writer.writeColumnValue(tabularRowsAmount(currency, item->pricePerShare(), form));
    writer.writeColumnValue(tabularRowsAmount(currency, item->commission(), form));
}

} // namespace

// The order here is the order in which writeLineItems fills a row, with the last four cells coming
// from the security helper. These texts are fixed and not translated, unlike the status words.
QStringList ORVLineItemTabularRows::columnHeaders()
{
    return {QStringLiteral("Type"),
            QStringLiteral("Status"),
            QStringLiteral("Date"),
            QStringLiteral("Payee"),
            QStringLiteral("Category/Account"),
            QStringLiteral("Amount"),
            QStringLiteral("Note"),
            QStringLiteral("Memo"),
            QStringLiteral("Number"),
            QStringLiteral("Security"),
            QStringLiteral("Shares"),
            QStringLiteral("Price/Share"),
            QStringLiteral("Commission")};
}

// Rounds, then pads with zeros to a fixed number of digits. With two digits, 12.5 has one fraction
// digit and gains one zero (12.50), 7 becomes 7. and then 7.00, and 1234.567 is rounded to
// 1234.57.
QString ORVLineItemTabularRows::plainAmountText(const orv::Decimal& amount, int fractionDigits)
{
    // Out-of-range requests are clamped: -1 acts as 0 and 12 as 10.
    const int digits = qBound(0, fractionDigits, 10);
    QString text = amount.rounded(digits, orv::RoundingMode::Plain).toString();
    // Padding would land after the exponent and spoil the number, so this test must come before
    // it.
    if (text.contains(QLatin1Char('e')) || text.contains(QLatin1Char('E')))
        return text; // beyond what a currency holds; left as the decimal writes it
    qsizetype point = text.indexOf(QLatin1Char('.'));
    // Returns before the padding, which would otherwise leave a bare decimal point at the end.
    if (digits == 0)
        return point < 0 ? text : text.left(point);
    if (point < 0) {
        text.append(QLatin1Char('.'));
        // The new point is the last character, so the fraction length below comes out as 0 and the
        // full padding is added.
        point = text.size() - 1;
    }
    const qsizetype fraction = text.size() - point - 1;
    if (fraction < digits)
        text.append(QString(digits - fraction, QLatin1Char('0')));
    return text;
}

void ORVLineItemTabularRows::writeLineItems(const QList<std::shared_ptr<ORVCAccountingLineItem>>& lineItems, bool columnHeaders,
                                            ORVFTabularDataWriter& writer, AmountForm form)
{
    if (columnHeaders) {
        for (const QString& header : ORVLineItemTabularRows::columnHeaders())
            writer.writeColumnValue(header);
        writer.writeNewRow(1);
    }
    for (const auto& lineItem : lineItems) {
        // A null entry is skipped without leaving a blank row.
        if (!lineItem)
            continue;
        const auto transaction = lineItem->transaction();
        // A line item without a transaction still gets a row: type, date, payee, note and number
        // are blank, while status, category, amount and memo are filled from the line item itself.
        const auto currency = transaction ? transaction->currency() : nullptr;
        const auto type = transaction ? transaction->transactionType() : nullptr;
        const QList<std::shared_ptr<ORVCAccountingLineItem>> others = lineItem->orderedSiblingLineItems();
        QString category;
        // One sibling names its account, several read as split, and none leaves the category
        // blank.
        if (others.size() == 1) {
            const auto account = others.first()->account();
            category = account ? account->fullName() : QString();
        } else if (others.size() > 1) {
            category = tabularRowsTr("(split)");
        }
        const std::optional<qint64> number = transaction ? transaction->checkNumber() : std::nullopt;
        writer.writeColumnValue(type ? type->name() : QString());
        writer.writeColumnValue(tabularRowsStatus(*lineItem));
        writer.writeColumnValue(transaction ? tabularRowsDate(*transaction) : QString());
        writer.writeColumnValue(transaction ? transaction->title() : QString());
        writer.writeColumnValue(category);
        writer.writeColumnValue(tabularRowsAmount(currency, lineItem->accountAmount(), form));
        writer.writeColumnValue(transaction ? transaction->note() : QString());
        writer.writeColumnValue(lineItem->memo());
        // An absent check number stays blank, so it cannot be mistaken for 0.
        writer.writeColumnValue(number ? QString::number(*number) : QString());
        tabularRowsWriteSecurityColumns(*lineItem, writer, form);
        writer.writeNewRow(1);
        // With fewer than two siblings the row above already tells everything. A line item with
        // three siblings takes four rows: its own and one for each.
        if (others.size() < 2)
            continue;
        // Split amounts read in the currency of the line item's own account.
        const auto ownAccount = lineItem->account();
        const auto ownCurrency = ownAccount ? ownAccount->currency() : nullptr;
        for (const auto& other : others) {
            const auto account = other->account();
            // Skips type, status, date and payee so that the account name lands under
            // Category/Account and the amount under Amount. The blank cell further down stands for
            // the note and puts the memo in its column; the row then ends without number or
            // security cells.
            writer.writeColumnValue(QString(), 4);
            writer.writeColumnValue(account ? account->fullName() : QString());
            writer.writeColumnValue(tabularRowsAmount(ownCurrency, other->accountAmount(), form));
            writer.writeColumnValue(QString());
            writer.writeColumnValue(other->memo());
            writer.writeNewRow(1);
        }
    }
}
