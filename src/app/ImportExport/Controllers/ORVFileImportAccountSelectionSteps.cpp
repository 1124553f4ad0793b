/*
 * Lets the user say which accounts imported transactions go into, with one step for a single
 * destination and one for a row of pop-ups. Both read their choices from the session when the
 * screen loads, hold the user's picks in members or matchers, and store them in continueForward.
 * The store functions judge the choice and return an outcome, which accountSelectionFinish turns
 * into an alert or the "continue" transition. In either pop-up the entry just past the last
 * account stands for a new account.
 */
#include "ImportExport/Controllers/ORVFileImportAccountSelectionSteps.h"

#include "OnlineBanking/Public/ORVAssistantScreenPlaceholders.h"

#include "ImportExport/Views/ORVImportAccountChoiceViews.h"

#include "ImportExport/ORVImportExportActions.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/Primitives/ORVMLayoutPlaceholderPrimitive.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QComboBox>
#include <QCoreApplication>

namespace {

QString accountSelectionText(const char* text)
{
    return QCoreApplication::translate("ORVFileImportAccountSelectionSteps", text);
}

// Expects texts that are already translated; the overload taking plain literals translates them
// and ends up here.
void accountSelectionAlert(ORVMAssistantStep& step, const QString& message, const QString& informative)
{
    ORVMAlert alert;
    alert.messageText = message;
    alert.informativeText = informative;
    alert.buttons = {accountSelectionText("OK")};
    ORVMAssistantWindowController* controller = step.windowController();
    ORVMSheetPresenter::shared().presentAlert(controller ? controller->window() : nullptr, alert, {});
}

// Shared by the outcomes for no destination and for a destination used twice.
constexpr const char* accountSelectionUniqueText =
    "Each account you want to import must be assigned to a different Tallora account. Please change the destination "
    "accounts using the popup buttons next to each account name.";

void accountSelectionAlert(ORVMAssistantStep& step, const char* message, const char* informative)
{
    accountSelectionAlert(step, accountSelectionText(message), accountSelectionText(informative));
}

// Carries the outcome out: an alert (a refusal in its own words), or the "continue" transition.
void accountSelectionFinish(ORVMAssistantStep& step, ORVMAssistantSession& session, ORVDestinationOutcome outcome,
                            const QString& refusal = {})
{
    // Only Continue moves the process on; each other outcome shows an alert and leaves the user on
    // the screen to choose again.
    switch (outcome) {
    case ORVDestinationOutcome::Continue:
        if (ORVFProcess* process = session.process())
            process->advanceWithTransition(QStringLiteral("continue"));
        break;
    case ORVDestinationOutcome::NoAccountSelected:
        accountSelectionAlert(step, "No Destination Account Selected",
                              "You must select an account that the transactions will be added to.");
        break;
    case ORVDestinationOutcome::NoAccountInDocument:
        accountSelectionAlert(step, ORVImportAccountChoiceView::noAccountInDocumentText, "");
        break;
    case ORVDestinationOutcome::CurrencyMismatch:
        // The refusal comes ready worded from the store function, so it goes to the overload that
        // does not translate.
        accountSelectionAlert(step, refusal, accountSelectionText("Choose an account that keeps the statement's currency."));
        break;
    case ORVDestinationOutcome::NoneSelected:
        accountSelectionAlert(step, "No Destination Accounts Selected", accountSelectionUniqueText);
        break;
    case ORVDestinationOutcome::NotUnique:
        accountSelectionAlert(step, "Destination Accounts Must Be Unique", accountSelectionUniqueText);
        break;
    }
}

} // namespace

// ---- One account ----

ORVFileImportAccountSelectionStep::ORVFileImportAccountSelectionStep(const QVariantMap& params) : ORVMAssistantStep(params)
{
    addAction(ORVImportExportActions::continueForward, [this](QObject*) { continueForward(); });
}

// Until the view is handed to the placeholder it has no other owner, so the step deletes it. Once
// placed it is no longer the step's to delete.
ORVFileImportAccountSelectionStep::~ORVFileImportAccountSelectionStep()
{
    if (!m_viewPlaced)
        delete m_view.data();
}

// The placeholder is set up before the accounts are loaded. loadAccounts gets the view through
// choiceView, which makes one on demand, so it does not depend on the view having been placed.
void ORVFileImportAccountSelectionStep::didLoadScreen()
{
    orvConfigureScreenPlaceholder(*this, placeholderIdentifier);
    ORVMAssistantStep::didLoadScreen();
    loadAccounts();
}

void ORVFileImportAccountSelectionStep::configurePrimitive(ORVCLayoutPrimitive* primitive, qint64)
{
    auto* placeholder = dynamic_cast<ORVMLayoutPlaceholderPrimitive*>(primitive);
    // Other primitives, and placeholders with another identifier, are left alone.
    if (!placeholder || placeholder->identifier() != placeholderIdentifier)
        return;
    placeholder->setView(choiceView());
    m_viewPlaced = true;
}

// Makes the view on first use, and again if the earlier one has been destroyed, since the guarded
// pointer is then null. The placed flag goes back to false because the new view is the step's own
// again.
ORVImportAccountChoiceView* ORVFileImportAccountSelectionStep::choiceView()
{
    if (!m_view) {
        m_view = new ORVImportAccountChoiceView;
        m_viewPlaced = false;
        connect(m_view, &ORVImportAccountChoiceView::accountChosen, this, [this](int index) {
            // With three accounts, indices 0 to 2 are accounts and 3 is the new account, if one is
            // offered. Any other index makes value() return an empty reference, which means no
            // account.
            if (m_newAccountOffered && index == m_accounts.size())
                chooseNewAccount();
            else
                setSelectedAccount(m_accounts.value(index));
        });
    }
    return m_view;
}

void ORVFileImportAccountSelectionStep::loadAccounts()
{
    const std::shared_ptr<ORVMAssistantSession> session = this->session();
    const ORVFileImportAccountChoice choice = session ? orvReadFileImportAccountChoice(*session) : ORVFileImportAccountChoice();
    m_accounts = choice.accounts;
    m_selectedAccount = choice.selectedAccount;
    m_documentHasNoAccount = choice.documentHasNoAccount;
    m_newAccountOffered = !choice.newAccountTitle.isEmpty();
    // A remembered choice of a new account counts only while one is still offered; otherwise the
    // pop-up would point past its last entry.
    m_newAccountChosen = m_newAccountOffered && choice.newAccountChosen;
    QStringList names = choice.accountNames;
    if (m_newAccountOffered)
        names << choice.newAccountTitle;
    // With two accounts and a new one offered, the names number three and the new account has
    // index 2. A selected account that is not in the list gives -1, which is no selection.
    choiceView()->setAccounts(names, m_newAccountChosen ? int(m_accounts.size()) : int(m_accounts.indexOf(m_selectedAccount)));
    // With a new account to offer, a document without accounts needs none added first.
    if (m_documentHasNoAccount && !m_newAccountOffered)
        choiceView()->setNoAccountInDocument();
    else
        choiceView()->setNoAccountNeeded(choice.needsNoDestination);
}

// Choosing an existing account withdraws the choice of a new one; chooseNewAccount does the
// reverse. continueForward relies on this when it picks the store function.
void ORVFileImportAccountSelectionStep::setSelectedAccount(const ORVImportAccountRef& account)
{
    m_selectedAccount = account;
    m_newAccountChosen = false;
    if (m_view)
        m_view->popUp()->setCurrentIndex(int(m_accounts.indexOf(account)));
}

void ORVFileImportAccountSelectionStep::chooseNewAccount()
{
    if (!m_newAccountOffered)
        return;
    m_selectedAccount = nullptr;
    m_newAccountChosen = true;
    if (m_view)
        m_view->popUp()->setCurrentIndex(int(m_accounts.size()));
}

// A statement in another currency than the chosen account's goes, when the user agrees, into a
// new account of the statement's currency; amounts are never converted.
void ORVFileImportAccountSelectionStep::offerNewAccountForCurrency(const QString& refusal)
{
    ORVMAlert alert;
    alert.messageText = refusal;
    alert.informativeText =
        accountSelectionText("Import it into a new account in the statement's currency, or choose an account that keeps it.");
    alert.buttons = {accountSelectionText("Import into New Account"), accountSelectionText("Cancel")};
    ORVMAssistantWindowController* controller = windowController();
    // The answer may come after the step is gone, so the callback holds it weakly and does nothing
    // then.
    const QPointer<ORVFileImportAccountSelectionStep> self(this);
    ORVMSheetPresenter::shared().presentAlert(controller ? controller->window() : nullptr, alert, [self](int returnCode) {
        if (!self || returnCode != NSAlertFirstButtonReturn)
            return;
        // The switch to a new account must come first: it makes continueForward take the
        // new-account branch instead of storing the refused account again.
        self->chooseNewAccount();
        self->continueForward();
    });
}

void ORVFileImportAccountSelectionStep::continueForward()
{
    const std::shared_ptr<ORVMAssistantSession> session = this->session();
    if (!session)
        return;
    QString refusal;
    // Just one of the two store functions runs. The refusal text is asked for only with an
    // existing account, where the currencies can differ.
    ORVDestinationOutcome outcome = m_newAccountChosen ? orvStoreFileImportNewAccount(*session)
                                                       : orvStoreFileImportAccountChoice(*session, m_selectedAccount, &refusal);
    // The offer is made only if a new account is available; otherwise the mismatch goes on to
    // accountSelectionFinish and shows a plain alert.
    if (outcome == ORVDestinationOutcome::CurrencyMismatch && m_newAccountOffered) {
        offerNewAccountForCurrency(refusal);
        return;
    }
    // With nothing to choose from, the user is told to add an account rather than to choose one.
    if (outcome == ORVDestinationOutcome::NoAccountSelected && m_documentHasNoAccount)
        outcome = ORVDestinationOutcome::NoAccountInDocument;
    accountSelectionFinish(*this, *session, outcome, refusal);
}

// ---- Several accounts ----

ORVFileImportMultipleAccountSelectionStep::ORVFileImportMultipleAccountSelectionStep(const QVariantMap& params) : ORVMAssistantStep(params)
{
    addAction(ORVImportExportActions::continueForward, [this](QObject*) { continueForward(); });
}

// Same ownership rule as in the single-account step: a table never placed is deleted here.
ORVFileImportMultipleAccountSelectionStep::~ORVFileImportMultipleAccountSelectionStep()
{
    if (!m_tablePlaced)
        delete m_table.data();
}

void ORVFileImportMultipleAccountSelectionStep::didLoadScreen()
{
    orvConfigureScreenPlaceholder(*this, placeholderIdentifier);
    ORVMAssistantStep::didLoadScreen();
    loadMatchers();
}

// From here on the table belongs to the layout, and the flag keeps the destructor from deleting
// it.
void ORVFileImportMultipleAccountSelectionStep::configurePrimitive(ORVCLayoutPrimitive* primitive, qint64)
{
    auto* placeholder = dynamic_cast<ORVMLayoutPlaceholderPrimitive*>(primitive);
    if (!placeholder || placeholder->identifier() != placeholderIdentifier)
        return;
    placeholder->setView(matcherTable());
    m_tablePlaced = true;
}

ORVImportAccountMatcherTable* ORVFileImportMultipleAccountSelectionStep::matcherTable()
{
    if (!m_table) {
        m_table = new ORVImportAccountMatcherTable;
        m_tablePlaced = false;
        connect(m_table, &ORVImportAccountMatcherTable::destinationChosen, this, [this](int row, int candidate) {
            // Guards the lookup below, since at() requires a valid index.
            if (row < 0 || row >= m_matchers.size())
                return;
            const std::shared_ptr<ORVImportAccountMatcher>& matcher = m_matchers.at(row);
            // Each row has its own candidates: with two possible accounts, 0 and 1 pick one of
            // them and 2 asks for a new account.
            if (candidate == matcher->possibleAccounts().size())
                matcher->setNewAccountChosen(true);
            else
                matcher->setSelectedAccount(matcher->possibleAccounts().value(candidate));
        });
    }
    return m_table;
}

void ORVFileImportMultipleAccountSelectionStep::loadMatchers()
{
    const std::shared_ptr<ORVMAssistantSession> session = this->session();
    const ORVFileImportAccountMatchers read = session ? orvReadFileImportAccountMatchers(*session) : ORVFileImportAccountMatchers();
    m_matchers = read.matchers;
    QList<ORVImportAccountMatcherRow> rows;
    for (int row = 0; row < m_matchers.size(); ++row) {
        const ORVImportAccountMatcher& matcher = *m_matchers.at(row);
        // value(row) gives an empty entry when a list from the session is shorter than the
        // matchers, so a row can lack names or a new-account title.
        rows << ORVImportAccountMatcherRow{matcher.accountName(), matcher.accountTypeName(), read.candidateNames.value(row),
                                           matcher.textColor(), read.newAccountTitles.value(row)};
    }
    // The rows must be in the table before show() runs below, as it addresses them by index.
    matcherTable()->setRows(rows);
    // Each pop-up shows its matcher's account, however it was chosen.
    for (int row = 0; row < m_matchers.size(); ++row) {
        // The plain pointer is enough: the matcher is the sender, so the connection ends with it,
        // and the lambda does not keep it alive. The step is the receiver, so the connection ends
        // with the step as well.
        ORVImportAccountMatcher* matcher = m_matchers.at(row).get();
        const auto show = [this, matcher, row] {
            if (m_table)
                m_table->showDestination(row,
                                         matcher->newAccountChosen()
                                             ? int(matcher->possibleAccounts().size())
                                             : int(matcher->possibleAccounts().indexOf(matcher->selectedAccount())));
        };
        connect(matcher, &ORVImportAccountMatcher::selectedAccountChanged, this, show);
        // Shows the initial state, for which no change signal has been sent.
        show();
    }
}

void ORVFileImportMultipleAccountSelectionStep::continueForward()
{
    const std::shared_ptr<ORVMAssistantSession> session = this->session();
    if (!session)
        return;
    QString refusal;
    // All matchers are stored in one call because the rule spans the rows: two of them must not
    // share a destination.
    const ORVDestinationOutcome outcome = orvStoreFileImportAccountMatchers(*session, m_matchers, &refusal);
    accountSelectionFinish(*this, *session, outcome, refusal);
}
