#pragma once
// Which account a bank's statement file went into last time, by the statement's bank account
// number, so that the next file of the same bank account is offered the same destination.
//
// A file import does not connect the account to the bank (it stays a file import), so the numbers
// are kept apart from the connections: in the user default "ORVFileImportStatementAccounts", a
// dictionary from a digest of the statement's kind and account number (never the number itself)
// to the account's unique id. A forgotten or deleted account is simply no longer offered.

#include "Accounting/Import/ORVCAccountingImportAccountSpec.h"

#include <QList>
#include <QString>

inline const QString ORVFileImportStatementAccountsDefault = QStringLiteral("ORVFileImportStatementAccounts");

// The unique id of the account the file account's statement number went into last; empty when it is
// no OFX statement or its number was never imported.
QString orvRememberedStatementAccountID(const ORVCAccountingImportAccountSpec& spec);
// Notes, for each OFX statement's account bound to an account of the document, that its number goes there.
void orvRememberStatementAccounts(const QList<ORVCAccountingImportAccountSpecRef>& specs);
