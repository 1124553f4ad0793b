#pragma once
// A foreign transaction an import leaves out because a value it cannot do without (its amount,
// its date) is missing or does not read. The importer never makes such a value up: the row is
// not imported and the run's result names it, so the user learns what was left out and why.

#include "Accounting/ORVAccountingExport.h"
#include "platform/Error.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

struct ORV_ACCOUNTING_TESTS_EXPORT ORVCAccountingImportUnreadableTransaction {
    // How the file names the row: "line 12", "row 4", "transaction FITID 2024-17".
    QString transaction;
    // The field as the user knows it: "amount", "date", "posted date".
    QString field;
    // The text found; null when the field is missing altogether.
    QString text;

    // "Line 12: the amount “$120” cannot be read." or "Transaction FITID 7: it has no posted date."
    QString description() const;

    friend bool operator==(const ORVCAccountingImportUnreadableTransaction&, const ORVCAccountingImportUnreadableTransaction&) = default;
};

using ORVCAccountingImportUnreadableTransactions = QList<ORVCAccountingImportUnreadableTransaction>;
Q_DECLARE_METATYPE(ORVCAccountingImportUnreadableTransactions)

// The error of a file none of whose transactions can be read: "None of the file's transactions
// could be read." and the reason of the first (ORVCAccountingImportErrorDomain,
// ORVCAccountingImportNoReadableTransactionsError). The rows travel in the error's user info
// under ORVCAccountingImportUnreadableTransactionsKey as a QVariant of the list.
inline const QString ORVCAccountingImportUnreadableTransactionsKey = QStringLiteral("ORVCAccountingImportUnreadableTransactions");
orv::Error orvcImportNoReadableTransactionsError(const ORVCAccountingImportUnreadableTransactions& unreadable);
// The rows an error of that kind carries (none for any other error).
ORV_ACCOUNTING_TESTS_EXPORT ORVCAccountingImportUnreadableTransactions orvcImportUnreadableTransactionsOfError(const orv::Error& error);

// The lines of a result screen: at most `shown` descriptions, then "and N more" for the rest.
ORV_ACCOUNTING_EXPORT QStringList orvcImportUnreadableTransactionLines(const ORVCAccountingImportUnreadableTransactions& unreadable,
                                                                       qsizetype shown = 10);
