#pragma once
// Where the accounts of an import file go: the document's candidate accounts for a file account's
// class, and what the single- and multiple-account screens store when the user goes on.
//
// Candidates are the context's active primary accounts in source-list order whose class is
// compatible with the file account's (investment upgrade allowed); the single-account screen
// offers every compatible class of the kind, the multiple-account screen those of the same type.
// Run on the context's queue (the session's context is a main-queue context).

#include "ImportExport/Presenters/ORVFileImportAccountChoices.h"
#include "ImportExport/Presenters/ORVImportAccountMatcher.h"
#include "ImportExport/Public/ORVFileImportSessionData.h"

#include "Accounting/Import/ORVCAccountingImportAccountSpec.h"

#include <QList>

#include <memory>

class ORVCAccountingContext;

QList<ORVImportAccountRef> orvImportCandidateAccounts(ORVCAccountingContext& context, quint64 accountClass, bool restrictedToSameType);

// The single-account screen's choice. Beside the candidates the screen offers a new account,
// named and in the currency of the file's account.
struct ORVSingleAccountChoice {
    QList<ORVImportAccountRef> accounts;
    // The account the file's bank account number went into last time, else the preferred account
    // (the account page the import was started from), else the first candidate of the file
    // account's own class that keeps its currency; null when the new account is chosen.
    ORVImportAccountRef selectedAccount;
    bool newAccountChosen = false;
    // "New Account “Checking (6789)” (BRL)": what the pop-up offers for the new account; empty when
    // the file binds no account.
    QString newAccountTitle;
    bool documentHasNoAccount = false; // the document has no active account at all
};
// From the first of "fileImportAccountSpecs" (or, without one, a checking account for a tabular
// document; with neither, no candidates) and the preferred "selectedAccountID".
ORVSingleAccountChoice orvSingleAccountChoice(const ORVFileImportSessionData& data, ORVCAccountingContext& context);

// The file's account as a new account: its class, its name (a CSV file's is the file's name) and
// its currency (a statement's CURDEF; else none yet, and the store gives it the locale's, or the
// first account's). Null when the file binds no account.
ORVCAccountingImportAccountSpecRef orvNewAccountSpec(const ORVFileImportSessionData& data, ORVCAccountingContext& context);
// "New Account “Checking (6789)” (BRL)": the file account as a new account, in its statement's
// currency or the one a new account takes; empty for a file account of no known kind.
QString orvNewAccountTitle(const ORVCAccountingImportAccountSpec& spec, ORVCAccountingContext& context);
// Binds the file's account to a new account (left without an account id, so the import
// makes it), stored alone as "selectedFileImportAccountSpecs".
ORVDestinationOutcome orvStoreNewAccountSelection(ORVFileImportSessionData& data, ORVCAccountingContext& context);

// Why the account cannot take the file account's statement: "The file's statement is in BRL; the
// account “Savings” keeps USD." when the statement names a currency (CURDEF) the account does not
// keep; empty when it may (also when either names none). Amounts are never converted.
QString orvDestinationCurrencyMismatch(const ORVCAccountingImportAccountSpec& spec, ORVCAccountingPrimaryAccount& account);

// Whether the current file binds no account: a QIF document that declares none (a list of
// categories or securities), with no tabular document in the session.
bool orvFileImportNeedsNoDestination(const ORVFileImportSessionData& data);

// Binds the chosen account: a new import account with the tabular document, else the first file's import account (with
// the account's currency for QIF), stored alone as "selectedFileImportAccountSpecs". A QIF document
// without accounts (categories or securities only) goes on leaving the import accounts as they are, with or
// without a chosen account.
// A refusal's words go to `refusal` when given.
ORVDestinationOutcome orvStoreSingleAccountSelection(ORVFileImportSessionData& data, const ORVImportAccountRef& selected,
                                                     QString* refusal = nullptr);

// One matcher per file's import account, those with candidates first (each group in the import accounts' order).
QList<std::shared_ptr<ORVImportAccountMatcher>> orvMakeImportAccountMatchers(const ORVImportAccountSpecList& specs,
                                                                             ORVCAccountingContext& context);
// Binds each import account to its matcher's account (unbinding those without); stores the chosen import accounts in
// display order unless an account is chosen twice or none is. A matcher that chose the new account
// stores its import account without an account id, so the import makes it.
ORVDestinationOutcome orvStoreMultipleAccountSelection(ORVFileImportSessionData& data,
                                                       const QList<std::shared_ptr<ORVImportAccountMatcher>>& matchers,
                                                       ORVCAccountingContext& context, QString* refusal = nullptr);
