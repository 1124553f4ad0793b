/*
 * Turns the results kept in the session's data into translated sentences. The counts become one
 * line, each balance difference a sentence of its own, and unreadable transactions a headline with
 * detail lines. Nothing is written back to the session, so the texts show what it held when they
 * were asked for.
 */
#include "ImportExport/Presenters/ORVFileImportSummary.h"

#include "ImportExport/Public/ORVFileImportSessionData.h"

#include "Accounting/Import/ORVCAccountingImportBalanceCheck.h"
#include "Accounting/Import/ORVCAccountingImportCounts.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "platform/format/DateFormatter.h"

#include <QCoreApplication>

namespace {

// The English text is also the lookup key and what is shown when no translation is found, so
// rewording a literal detaches it from its translation.
QString ORVFileImportSummaryText(const char* text)
{
    return QCoreApplication::translate("Localizable", text);
}

// The singular text for one, the plural text (with "%1") for any other number.
QString ORVFileImportSummaryCount(qsizetype count, const char* one, const char* many)
{
    // Zero takes the plural text, as in "0 transactions added"; the singular has no "%1" to fill.
    return count == 1 ? ORVFileImportSummaryText(one) : ORVFileImportSummaryText(many).arg(count);
}

} // namespace

QString orvFileImportCountLine(const ORVCAccountingImportCounts& counts)
{
    // These three parts appear even at zero, and the ignored part only above zero. Counts of 1
    // added, 0 matched, 2 duplicates and 0 ignored give "1 transaction added, 0 matched to ones
    // already in the register, 2 skipped as duplicates."
    QStringList parts{
        ORVFileImportSummaryCount(counts.added, "1 transaction added", "%1 transactions added"),
        ORVFileImportSummaryCount(counts.matched, "1 matched to one already in the register", "%1 matched to ones already in the register"),
        ORVFileImportSummaryCount(counts.duplicates, "1 skipped as a duplicate", "%1 skipped as duplicates"),
    };
    if (counts.ignored > 0)
        parts.append(ORVFileImportSummaryCount(counts.ignored, "1 skipped because its kind is not imported",
                                               "%1 skipped because their kind is not imported"));
    return parts.join(QStringLiteral(", ")) + QLatin1Char('.');
}

QString orvFileImportBalanceDifferenceLine(const ORVCAccountingImportBalanceDifference& difference)
{
    if (!difference.date)
        return ORVFileImportSummaryText("The bank\u2019s statement gives \u201C%1\u201D a balance of %2, but the account shows %3.")
            .arg(difference.accountName, difference.statementBalanceText, difference.accountBalanceText);
    orv::DateFormatter formatter;
    formatter.setDateStyle(orv::DateFormatter::Style::Long);
    formatter.setTimeStyle(orv::DateFormatter::Style::None);
    // One arg call fills all the places in a single pass. With chained calls, an account named
    // "Plan %2" would have its own "%2" replaced by the balance.
    return ORVFileImportSummaryText(
               "The bank\u2019s statement gives \u201C%1\u201D a balance of %2 on %3, but the account shows %4 on that date.")
        .arg(difference.accountName, difference.statementBalanceText, formatter.stringFromDate(*difference.date),
             difference.accountBalanceText);
}

ORVFileImportSummaryTexts orvFileImportSummaryTexts(ORVMAssistantSession& session)
{
    const ORVFileImportSessionData data(session);
    ORVFileImportSummaryTexts texts;
    // A session without counts still gets a count line, from default-made counts.
    texts.countLine = orvFileImportCountLine(data.importCounts().value_or(ORVCAccountingImportCounts()));
    for (const ORVCAccountingImportBalanceDifference& difference : data.balanceDifferences())
        texts.balanceLines.append(orvFileImportBalanceDifferenceLine(difference));
    const ORVCAccountingImportUnreadableTransactions unreadable = data.unreadableTransactions();
    // The count and balance lines must be set before this return, since they are shown whether or
    // not something was unreadable.
    if (unreadable.isEmpty())
        return texts;
    texts.headline = unreadable.size() == 1
        ? ORVFileImportSummaryText("1 transaction was not imported, because a value it needs cannot be read.")
        : ORVFileImportSummaryText("%1 transactions were not imported, because a value they need cannot be read.").arg(unreadable.size());
    texts.lines = orvcImportUnreadableTransactionLines(unreadable);
    return texts;
}
