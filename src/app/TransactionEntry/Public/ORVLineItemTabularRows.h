#pragma once
// Register line items as rows of a tabular writer: one row of thirteen columns per line item
// (type, status, date, payee, category or account, amount, note, memo, number, security, shares,
// price per share, commission), then one row per other line item of a split. The register's
// copy to the pasteboard and the export of registers and transaction reports write the same rows.

#include <QList>
#include <QStringList>

#include <memory>

class ORVCAccountingLineItem;
class ORVFTabularDataWriter;

namespace orv {
class Decimal;
}

namespace ORVLineItemTabularRows {
// How amounts are written: as the register shows them ("-$1,234.50"), or as plain numbers a
// spreadsheet reads ("-1234.50"), as a report's export writes them.
enum class AmountForm {
    Formatted,
    Plain
};
// The thirteen header texts, as they stand (not localised).
QStringList columnHeaders();
// Writes the header row when `columnHeaders`, then each line item's row and, when its transaction
// has two or more other line items, their rows.
void writeLineItems(const QList<std::shared_ptr<ORVCAccountingLineItem>>& lineItems, bool columnHeaders, ORVFTabularDataWriter& writer,
                    AmountForm form = AmountForm::Formatted);
// An amount as a plain number: rounded to `fractionDigits`, a full stop before the fraction, no
// grouping, no currency sign, "-" in front when negative.
QString plainAmountText(const orv::Decimal& amount, int fractionDigits);
} // namespace ORVLineItemTabularRows
