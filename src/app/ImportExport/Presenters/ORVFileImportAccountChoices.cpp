/*
 * Takes the destination screens' reads and stores over to the accounting context's queue. Each
 * public function fetches the context from the session, answers its empty or nothing-selected
 * default without one, and otherwise runs the matching rule of ORVFileImportDestinations in
 * performBlockAndWait. The blocks fill the caller's locals by reference, which holds because the
 * call waits for them. The account and matcher handles a read gives out come back as arguments of
 * the matching store.
 */
#include "ImportExport/Presenters/ORVFileImportAccountChoices.h"

#include "ImportExport/Presenters/ORVFileImportDestinations.h"
#include "Shell/Public/ORVAssistantSessionData.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

namespace {

// Reads model objects, so call it inside the context's block. The names keep the order of the
// accounts, so one index serves both lists; the entries must not be null.
QStringList ORVFileImportAccountChoiceNames(const QList<ORVImportAccountRef>& accounts)
{
    QStringList names;
    for (const ORVImportAccountRef& account : accounts)
        names << account->name();
    return names;
}

} // namespace

ORVFileImportAccountChoice orvReadFileImportAccountChoice(ORVMAssistantSession& session)
{
    ORVFileImportAccountChoice choice;
    const std::shared_ptr<ORVCAccountingContext> context = orvSessionAccountingContext(session);
    if (!context)
        return choice;
    const ORVFileImportSessionData data(session);
    // Depends on the file's documents alone and reads no account, so it needs no block.
    choice.needsNoDestination = orvFileImportNeedsNoDestination(data);
    ORVSingleAccountChoice single;
    context->performBlockAndWait([&] {
        single = orvSingleAccountChoice(data, *context);
        choice.accountNames = ORVFileImportAccountChoiceNames(single.accounts);
    });
    choice.accounts = single.accounts;
    choice.selectedAccount = single.selectedAccount;
    choice.newAccountTitle = single.newAccountTitle;
    choice.newAccountChosen = single.newAccountChosen;
    // A QIF file of categories can go into a document without accounts, so the request to add one
    // first is held back for it.
    choice.documentHasNoAccount = single.documentHasNoAccount && !choice.needsNoDestination;
    return choice;
}

ORVDestinationOutcome orvStoreFileImportAccountChoice(ORVMAssistantSession& session, const ORVImportAccountRef& selected, QString* refusal)
{
    ORVDestinationOutcome outcome = ORVDestinationOutcome::NoAccountSelected;
    const std::shared_ptr<ORVCAccountingContext> context = orvSessionAccountingContext(session);
    if (!context)
        return outcome;
    ORVFileImportSessionData data(session);
    // The refusal text is written inside the block, and only for a currency mismatch; for other
    // outcomes the caller's string keeps its content.
    context->performBlockAndWait([&] { outcome = orvStoreSingleAccountSelection(data, selected, refusal); });
    return outcome;
}

ORVDestinationOutcome orvStoreFileImportNewAccount(ORVMAssistantSession& session)
{
    ORVDestinationOutcome outcome = ORVDestinationOutcome::NoAccountSelected;
    const std::shared_ptr<ORVCAccountingContext> context = orvSessionAccountingContext(session);
    if (!context)
        return outcome;
    ORVFileImportSessionData data(session);
    context->performBlockAndWait([&] { outcome = orvStoreNewAccountSelection(data, *context); });
    return outcome;
}

ORVFileImportAccountMatchers orvReadFileImportAccountMatchers(ORVMAssistantSession& session)
{
    ORVFileImportAccountMatchers read;
    const std::shared_ptr<ORVCAccountingContext> context = orvSessionAccountingContext(session);
    if (!context)
        return read;
    // No specs in the session count as an empty list, which gives no matchers.
    const ORVImportAccountSpecList specs = ORVFileImportSessionData(session).fileImportAccountSpecs().value_or(ORVImportAccountSpecList());
    context->performBlockAndWait([&] {
        read.matchers = orvMakeImportAccountMatchers(specs, *context);
        // The three lists run in parallel: entry i of each belongs to matcher i. They are filled
        // from the matchers and not from the specs, because the matchers come in another order
        // (those with candidates first).
        for (const std::shared_ptr<ORVImportAccountMatcher>& matcher : read.matchers) {
            read.candidateNames << ORVFileImportAccountChoiceNames(matcher->possibleAccounts());
            const ORVCAccountingImportAccountSpecRef& spec = matcher->importAccountSpec();
            // A matcher without a spec still adds an empty title, or the later titles would shift
            // to the wrong matcher.
            read.newAccountTitles << (spec ? orvNewAccountTitle(*spec, *context) : QString());
        }
    });
    return read;
}

ORVDestinationOutcome orvStoreFileImportAccountMatchers(ORVMAssistantSession& session,
                                                        const QList<std::shared_ptr<ORVImportAccountMatcher>>& matchers, QString* refusal)
{
    ORVDestinationOutcome outcome = ORVDestinationOutcome::NoneSelected;
    const std::shared_ptr<ORVCAccountingContext> context = orvSessionAccountingContext(session);
    if (!context)
        return outcome;
    ORVFileImportSessionData data(session);
    context->performBlockAndWait([&] { outcome = orvStoreMultipleAccountSelection(data, matchers, *context, refusal); });
    return outcome;
}
