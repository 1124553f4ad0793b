#pragma once
// What the file import's destination screens read and store, from and into the session: the
// single-account screen's candidates (their names for the pop-up) and starting choice, the
// multiple-account screen's matchers with their candidates' names, and the outcome of going on.
// Each reads on the session's context's queue; the screens hold the accounts only as handles.
// The rules themselves live in ORVFileImportDestinations.

#include "ImportExport/Presenters/ORVImportAccountMatcher.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class ORVMAssistantSession;

enum class ORVDestinationOutcome {
    Continue, // stored; go on ("continue")
    NoAccountSelected, // single account: nothing chosen
    NoAccountInDocument, // single account: nothing to choose, the document has no account yet
    NoneSelected, // several accounts: nothing chosen
    NotUnique, // several accounts: one document account chosen twice; nothing stored
    CurrencyMismatch, // a statement's currency is not its account's; nothing stored
};

// The single-account screen as it starts.
struct ORVFileImportAccountChoice {
    QList<ORVImportAccountRef> accounts;
    QStringList accountNames; // in the order of `accounts`
    ORVImportAccountRef selectedAccount;
    // The pop-up's last entry, a new account of the file's name and currency (empty: none offered),
    // and whether it is the starting choice.
    QString newAccountTitle;
    bool newAccountChosen = false;
    // The document has no active account at all, and the file needs one: one must be added first.
    bool documentHasNoAccount = false;
    // The file binds no account (a QIF file of categories or securities).
    bool needsNoDestination = false;
};
// Nothing to choose without the session's context.
ORVFileImportAccountChoice orvReadFileImportAccountChoice(ORVMAssistantSession& session);
// Binds the chosen account; NoAccountSelected without the session's context. A refusal's words go
// to `refusal`.
ORVDestinationOutcome orvStoreFileImportAccountChoice(ORVMAssistantSession& session, const ORVImportAccountRef& selected, QString* refusal);

// Binds the file's account to a new account the import makes.
ORVDestinationOutcome orvStoreFileImportNewAccount(ORVMAssistantSession& session);

// The multiple-account screen as it starts: one matcher per file account, with the names of its
// candidates (in the order of its possible accounts) and the title of its new account (empty when
// the file account makes none).
struct ORVFileImportAccountMatchers {
    QList<std::shared_ptr<ORVImportAccountMatcher>> matchers;
    QList<QStringList> candidateNames;
    QStringList newAccountTitles;
};
ORVFileImportAccountMatchers orvReadFileImportAccountMatchers(ORVMAssistantSession& session);
// Binds each file account to its matcher's choice; NoneSelected without the session's context.
ORVDestinationOutcome orvStoreFileImportAccountMatchers(ORVMAssistantSession& session,
                                                        const QList<std::shared_ptr<ORVImportAccountMatcher>>& matchers, QString* refusal);
