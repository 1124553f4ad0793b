#pragma once
// What the file-import assistant's last screen says of a session: how many of its files'
// transactions were added, matched and skipped; each statement whose bank balance differs from
// its account's at the statement's date, with both figures in the account's currency format; and
// the transactions not imported, each one's row and reason (the first ten, then "and N more").

#include <QString>
#include <QStringList>

class ORVMAssistantSession;
// The model's records are declared only: the last screen's step includes this header and no model.
struct ORVCAccountingImportBalanceDifference;
struct ORVCAccountingImportCounts;

struct ORVFileImportSummaryTexts {
    // "12 transactions added, 3 matched to ones already in the register, 1 skipped as a duplicate."
    QString countLine;
    // One sentence per statement whose balance differs from its account's.
    QStringList balanceLines;
    // Of the transactions not imported; empty when every one read.
    QString headline;
    QStringList lines;
};

ORVFileImportSummaryTexts orvFileImportSummaryTexts(ORVMAssistantSession& session);

// The count line of an import's counts.
QString orvFileImportCountLine(const ORVCAccountingImportCounts& counts);
// "The bank's statement gives “Checking” a balance of $200.29 on March 5, 2024, but the account
// shows -$500.00 on that date." (without a date: "…a balance of $200.29, but the account shows
// -$500.00.").
QString orvFileImportBalanceDifferenceLine(const ORVCAccountingImportBalanceDifference& difference);
