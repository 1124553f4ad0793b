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

// The single-account screen's choice.
struct ORVSingleAccountChoice {
    QList<ORVImportAccountRef> accounts;
    ORVImportAccountRef selectedAccount; // the preferred account, else the first candidate
    bool documentHasNoAccount = false; // the document has no active account at all: one must be added first
};
// From the first of "fileImportAccountSpecs" (or, without one, a checking account for a tabular
// document; with neither, no candidates) and the preferred "selectedAccountID".
ORVSingleAccountChoice orvSingleAccountChoice(const ORVFileImportSessionData& data, ORVCAccountingContext& context);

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
// display order unless an account is chosen twice or none is.
ORVDestinationOutcome orvStoreMultipleAccountSelection(ORVFileImportSessionData& data,
                                                       const QList<std::shared_ptr<ORVImportAccountMatcher>>& matchers,
                                                       QString* refusal = nullptr);
