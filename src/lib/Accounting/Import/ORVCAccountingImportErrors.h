#pragma once
// The errors of the import model itself (not of the bank, the file reader or the accounting
// model, whose errors pass through unchanged).

#include <QString>
#include <QtGlobal>

inline const QString ORVCAccountingImportErrorDomain = QStringLiteral("ORVCAccountingImportErrorDomain");

enum : qint64 {
    // The account is connected to another bank account (another OFX number or kind, or a
    // direct-access connection) and cannot take this one.
    ORVCAccountingImportAccountConnectedElsewhereError = 1,
    // Another account of the document is already connected to this bank account.
    ORVCAccountingImportBankAccountTakenError = 2,
    // The source holds transactions, but none of them can be read (each lacks a readable amount
    // or date); nothing is imported and no account is made.
    ORVCAccountingImportNoReadableTransactionsError = 3,
};
