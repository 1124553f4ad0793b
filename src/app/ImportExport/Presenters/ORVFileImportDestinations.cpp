/*
 * Decides which document account, or which new account, each account of an import file goes into.
 * For the screens it lists the candidates, a starting choice and the title of a new account; on
 * going on, it writes the choice into the file account's spec and puts the chosen specs into the
 * session for the import. Specs are shared handles, so a change made here shows wherever the same
 * spec is held. The functions read model accounts and must run on the context's queue. Three kinds
 * of file part ways throughout: tabular (CSV), QIF, and statements, which alone have their
 * currency checked against the account.
 */
#include "ImportExport/Presenters/ORVFileImportDestinations.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBaseClassTables.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"

#include "ImportExport/Presenters/ORVFileImportStatementAccounts.h"

#include "platform/format/Locale.h"

#include <QCoreApplication>
#include <QSet>

namespace {

bool destinationIsOtherAsset(quint64 accountClass)
{
    return ORVCAccountingAccountBaseClassTables::accountSubTypeForClass(ORVCAccountClass(accountClass)) == ORVCAccountSubTypeOtherAsset;
}

QString destinationText(const char* text)
{
    return QCoreApplication::translate("ORVFileImportDestinations", text);
}

// The currency a statement names (CURDEF), upper case; empty for QIF and CSV files.
QString destinationStatementCurrency(const ORVCAccountingImportAccountSpec* spec)
{
    return spec ? spec->accountCurrencyCode().trimmed().toUpper() : QString();
}

// A file naming no currency of its own goes into the locale's, else the first account's.
QString destinationDefaultCurrency(ORVCAccountingContext& context)
{
    if (const QString code = orv::Locale::currencyCode(QString()); !code.isEmpty())
        return code;
    // Takes the first account in document order whose currency has a code; accounts without one
    // are passed over. The result is empty when there is none.
    for (const ORVImportAccountRef& account : context.orderedActiveSourceAccounts())
        if (const auto currency = account ? account->currency() : nullptr; currency && !currency->code().isEmpty())
            return currency->code();
    return {};
}

// Expects `code` in upper case, as destinationStatementCurrency gives it. An unknown currency on
// either side counts as a fit.
bool destinationKeepsCurrency(const ORVCAccountingPrimaryAccount& account, const QString& code)
{
    const std::shared_ptr<ORVCAccountingCurrency> currency = account.currency();
    return code.isEmpty() || !currency || currency->code().toUpper() == code;
}

// An empty id finds nothing, so a spec not yet bound selects no account.
ORVImportAccountRef destinationWithID(const QList<ORVImportAccountRef>& accounts, const QString& uniqueID)
{
    if (!uniqueID.isEmpty())
        for (const ORVImportAccountRef& account : accounts)
            if (account->uniqueId() == uniqueID)
                return account;
    return nullptr;
}

} // namespace

// The single-account screen passes false for `restrictedToSameType` and the multiple-account
// screen true. The candidates keep the document's account order, which also settles the first fit
// in orvSingleAccountChoice.
QList<ORVImportAccountRef> orvImportCandidateAccounts(ORVCAccountingContext& context, quint64 accountClass, bool restrictedToSameType)
{
    const QList<ORVCAccountClass> classes =
        ORVCAccountingAccountBaseClassTables::compatibleAccountClasses(ORVCAccountClass(accountClass), restrictedToSameType, true);
    // A house, a car or a collection holds no bank's transactions: only a file of such an account
    // goes into one.
    const bool otherAssetsAllowed = destinationIsOtherAsset(accountClass);
    QList<ORVImportAccountRef> candidates;
    for (const ORVImportAccountRef& account : context.orderedActiveSourceAccounts()) {
        if (account && classes.contains(account->accountClass())
            && (otherAssetsAllowed || !destinationIsOtherAsset(account->accountClass())))
            candidates << account;
    }
    return candidates;
}

// Answers the spec a new account would be made from, or null when the file can't make one. For a
// tabular file it is made afresh on each call, around the document; for other files it is the
// file's own first spec, so changing it changes the file's spec.
ORVCAccountingImportAccountSpecRef orvNewAccountSpec(const ORVFileImportSessionData& data, ORVCAccountingContext& context)
{
    if (orvFileImportNeedsNoDestination(data))
        return nullptr;
    const ORVImportAccountSpecList specs = data.fileImportAccountSpecs().value_or(ORVImportAccountSpecList());
    const ORVCAccountingImportAccountSpecRef spec = specs.isEmpty() ? nullptr : specs.first();
    if (const ORVTabularDataDocumentRef tabular = data.tabularDataDocument()) {
        const QString name = spec && !spec->accountName().isEmpty() ? spec->accountName() : destinationText("Imported Account");
        // A table may come without a spec or with a class of zero; it then makes a checking
        // account.
        return ORVCAccountingImportAccountSpec::makeWithAccountClass(
            spec && spec->accountClass() ? spec->accountClass() : ORVCAccountClassChecking, name, destinationDefaultCurrency(context),
            ORVCAccountingImportObject::wrap(tabular));
    }
    // A file account of no known kind makes no account.
    if (!spec || spec->accountClass() == ORVCAccountClassNone)
        return nullptr;
    return spec;
}

// Falls back on the same default currency as the storing functions, so the title names the
// currency the account will get. A spec named "Savings" with the code "eur" reads: New Account
// “Savings” (EUR).
QString orvNewAccountTitle(const ORVCAccountingImportAccountSpec& spec, ORVCAccountingContext& context)
{
    if (spec.accountClass() == ORVCAccountClassNone)
        return {};
    const QString currency = spec.accountCurrencyCode().isEmpty() ? destinationDefaultCurrency(context) : spec.accountCurrencyCode();
    return destinationText("New Account “%1” (%2)").arg(spec.accountName(), currency.toUpper());
}

ORVDestinationOutcome orvStoreNewAccountSelection(ORVFileImportSessionData& data, ORVCAccountingContext& context)
{
    if (orvFileImportNeedsNoDestination(data))
        return ORVDestinationOutcome::Continue;
    const ORVCAccountingImportAccountSpecRef spec = orvNewAccountSpec(data, context);
    if (!spec)
        return ORVDestinationOutcome::NoAccountSelected;
    // The file's own spec may still hold the id of an existing account from an earlier choice;
    // left there, the spec would stay bound to that account.
    spec->setAccountID(QString());
    if (spec->accountCurrencyCode().isEmpty())
        spec->setAccountCurrencyCode(destinationDefaultCurrency(context));
    data.setSelectedFileImportAccountSpecs(ORVImportAccountSpecList{spec});
    return ORVDestinationOutcome::Continue;
}

// The starting choice is the first hit of four looks, each among the candidates only: the
// remembered account, the id already in the spec, the session's selected account, then the first
// account of the file's class in a fitting currency. An id whose account is no candidate, for
// example because it is no longer active, is passed over.
ORVSingleAccountChoice orvSingleAccountChoice(const ORVFileImportSessionData& data, ORVCAccountingContext& context)
{
    ORVSingleAccountChoice choice;
    const ORVImportAccountSpecList specs = data.fileImportAccountSpecs().value_or(ORVImportAccountSpecList());
    const ORVCAccountingImportAccountSpecRef spec = specs.isEmpty() ? nullptr : specs.first();
    // A table without a spec is offered the accounts that suit a checking account.
    if (spec)
        choice.accounts = orvImportCandidateAccounts(context, spec->accountClass(), false);
    else if (data.tabularDataDocument())
        choice.accounts = orvImportCandidateAccounts(context, ORVCAccountClassChecking, false);
    const QString statementCurrency = destinationStatementCurrency(spec.get());
    // The account this bank account number went into before, then the account on screen.
    choice.selectedAccount = destinationWithID(choice.accounts, spec ? orvRememberedStatementAccountID(*spec) : QString());
    if (!choice.selectedAccount)
        choice.selectedAccount = destinationWithID(choice.accounts, spec ? spec->accountID() : QString());
    if (!choice.selectedAccount)
        choice.selectedAccount = destinationWithID(choice.accounts, data.selectedAccountID());
    const quint64 fileClass = spec && spec->accountClass() ? spec->accountClass() : quint64(ORVCAccountClassChecking);
    for (const ORVImportAccountRef& account : choice.accounts) {
        if (choice.selectedAccount)
            break;
        // Stricter than the candidate list: a compatible account of another class can be chosen
        // but isn't preselected here. For a checking statement in USD, a EUR checking account is
        // skipped and the next USD one taken.
        if (account->accountClass() == fileClass && destinationKeepsCurrency(*account, statementCurrency))
            choice.selectedAccount = account;
    }
    // Asks about the whole document, not the candidates: a document whose accounts merely don't
    // suit the file does have accounts.
    choice.documentHasNoAccount = context.orderedActiveSourceAccounts().isEmpty();
    // Has to follow the four looks above, since the new account is the starting choice only when
    // they found nothing.
    if (const ORVCAccountingImportAccountSpecRef newSpec = orvNewAccountSpec(data, context)) {
        choice.newAccountChosen = !choice.selectedAccount;
        choice.newAccountTitle = orvNewAccountTitle(*newSpec, context);
    }
    return choice;
}

// True only for a QIF document without accounts. A tabular document in the session takes
// precedence, and a statement gives false.
bool orvFileImportNeedsNoDestination(const ORVFileImportSessionData& data)
{
    const ORVCQIFDocumentRef qif = data.QIFDocument();
    return !data.tabularDataDocument() && qif && qif->accounts().isEmpty();
}

// Answers the refusal's words, or an empty string when the two agree. Spaces around the
// statement's code and letter case don't count, so " usd" fits "USD"; a code missing on either
// side is no mismatch.
QString orvDestinationCurrencyMismatch(const ORVCAccountingImportAccountSpec& spec, ORVCAccountingPrimaryAccount& account)
{
    const QString statementCode = spec.accountCurrencyCode().trimmed().toUpper();
    const std::shared_ptr<ORVCAccountingCurrency> currency = account.currency();
    const QString accountCode = currency ? currency->code() : QString();
    if (statementCode.isEmpty() || accountCode.isEmpty() || statementCode == accountCode.toUpper())
        return {};
    return QCoreApplication::translate("ORVFileImportDestinations", "The file's statement is in %1; the account “%2” keeps %3.")
        .arg(statementCode, account.name(), accountCode);
}

ORVDestinationOutcome orvStoreSingleAccountSelection(ORVFileImportSessionData& data, const ORVImportAccountRef& selected, QString* refusal)
{
    // A QIF file of categories or securities only has no account to bind: it goes on without a
    // destination, also when the document offers none to choose.
    if (orvFileImportNeedsNoDestination(data))
        return ORVDestinationOutcome::Continue;
    const ORVTabularDataDocumentRef tabular = data.tabularDataDocument();
    const ORVCQIFDocumentRef qif = data.QIFDocument();
    if (!selected)
        return ORVDestinationOutcome::NoAccountSelected;
    // The spec is built from the chosen account itself, so there is no currency of the file to
    // compare.
    if (tabular) {
        data.setSelectedFileImportAccountSpecs(ORVImportAccountSpecList{
            ORVCAccountingImportAccountSpec::makeWithAccount(*selected, ORVCAccountingImportObject::wrap(tabular))});
        return ORVDestinationOutcome::Continue;
    }
    const ORVImportAccountSpecList specs = data.fileImportAccountSpecs().value_or(ORVImportAccountSpecList());
    const ORVCAccountingImportAccountSpecRef spec = specs.isEmpty() ? nullptr : specs.first();
    // A QIF file's spec takes over the account's currency, which is why this branch ends before
    // the currency check.
    if (qif) {
        if (!spec)
            return ORVDestinationOutcome::NoAccountSelected;
        spec->setAccountID(selected->uniqueId());
        const std::shared_ptr<ORVCAccountingCurrency> currency = selected->currency();
        spec->setAccountCurrencyCode(currency ? currency->code() : QString());
        data.setSelectedFileImportAccountSpecs(ORVImportAccountSpecList{spec});
        return ORVDestinationOutcome::Continue;
    }
    if (!spec)
        return ORVDestinationOutcome::NoAccountSelected;
    // Checked before the spec is changed, so a refusal leaves both the spec and the session's
    // selection as they were.
    if (const QString mismatch = orvDestinationCurrencyMismatch(*spec, *selected); !mismatch.isEmpty()) {
        if (refusal)
            *refusal = mismatch;
        return ORVDestinationOutcome::CurrencyMismatch;
    }
    spec->setAccountID(selected->uniqueId());
    data.setSelectedFileImportAccountSpecs(ORVImportAccountSpecList{spec});
    return ORVDestinationOutcome::Continue;
}

// File accounts that have candidates come first, and each group keeps the file's order: with A and
// C lacking candidates, A, B, C, D becomes B, D, A, C. Null specs are dropped, so the result can
// be shorter than `specs` and its indexes don't match the file's.
QList<std::shared_ptr<ORVImportAccountMatcher>> orvMakeImportAccountMatchers(const ORVImportAccountSpecList& specs,
                                                                             ORVCAccountingContext& context)
{
    QList<std::shared_ptr<ORVImportAccountMatcher>> withCandidates;
    QList<std::shared_ptr<ORVImportAccountMatcher>> without;
    for (const ORVCAccountingImportAccountSpecRef& spec : specs) {
        if (!spec)
            continue;
        auto matcher = std::make_shared<ORVImportAccountMatcher>(spec->accountName(), spec,
                                                                 orvImportCandidateAccounts(context, spec->accountClass(), true));
        (matcher->hasPossibleAccounts() ? withCandidates : without) << matcher;
    }
    return withCandidates + without;
}

// Works in two passes: the first only compares currencies, the second writes the choices into the
// specs. A mismatch at the last matcher therefore still returns before any spec has been touched.
ORVDestinationOutcome orvStoreMultipleAccountSelection(ORVFileImportSessionData& data,
                                                       const QList<std::shared_ptr<ORVImportAccountMatcher>>& matchers,
                                                       ORVCAccountingContext& context, QString* refusal)
{
    // Only a statement names its currency; a QIF or CSV file's accounts take their account's.
    const bool statements = !data.QIFDocument() && !data.tabularDataDocument();
    for (const std::shared_ptr<ORVImportAccountMatcher>& matcher : matchers) {
        const ORVImportAccountRef& account = matcher->selectedAccount();
        // A matcher without an account is left out of the import or makes a new account, so it has
        // no currency to compare.
        if (!statements || !account || !matcher->importAccountSpec())
            continue;
        if (const QString mismatch = orvDestinationCurrencyMismatch(*matcher->importAccountSpec(), *account); !mismatch.isEmpty()) {
            if (refusal)
                *refusal = mismatch;
            return ORVDestinationOutcome::CurrencyMismatch;
        }
    }
    ORVImportAccountSpecList chosen;
    QSet<QString> usedIDs;
    bool duplicate = false;
    for (const std::shared_ptr<ORVImportAccountMatcher>& matcher : matchers) {
        const ORVImportAccountRef& account = matcher->selectedAccount();
        const QString accountID = account ? account->uniqueId() : QString();
        const ORVCAccountingImportAccountSpecRef& spec = matcher->importAccountSpec();
        // Written for unselected matchers too: the empty id clears an account bound on an earlier
        // pass.
        spec->setAccountID(accountID);
        // Handled before the duplicate check, because new accounts have no id yet and several file
        // accounts may each make one. A spec of no known class can't make an account and falls
        // through to the selected account, if there is one.
        if (matcher->newAccountChosen() && spec->accountClass() != ORVCAccountClassNone) {
            if (spec->accountCurrencyCode().isEmpty())
                spec->setAccountCurrencyCode(destinationDefaultCurrency(context));
            chosen << spec;
            continue;
        }
        // A file account with nothing chosen is simply left out; the others still go on.
        if (!account)
            continue;
        chosen << matcher->importAccountSpec();
        // Choices of the ids "a", "b", "a" set the flag at the third matcher. The loop runs on,
        // and the outcome is answered after it.
        if (usedIDs.contains(accountID))
            duplicate = true;
        usedIDs.insert(accountID);
    }
    // Returns ahead of the session call below, so the session keeps its previous selection.
    if (duplicate)
        return ORVDestinationOutcome::NotUnique;
    // Reached with an empty list when there are no matchers or none of them has a choice.
    if (chosen.isEmpty())
        return ORVDestinationOutcome::NoneSelected;
    data.setSelectedFileImportAccountSpecs(chosen);
    return ORVDestinationOutcome::Continue;
}
