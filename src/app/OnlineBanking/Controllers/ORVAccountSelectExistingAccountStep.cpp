/*
 * Lists the accounts that can be linked to a target account and keeps three copies of the choice
 * in step: m_rows, the ticks in the view and the selected ids in the session. Loading settles the
 * target's class and the selection mode first, because building the rows and limiting the ticks
 * depend on both. A tick goes from the view into its row, through the single-tick rule and then
 * into the session. The way back starts at the session: rows are built from the stored ids, so new
 * ids have to be stored before the list is refreshed.
 */
#include "OnlineBanking/Controllers/ORVAccountSelectExistingAccountStep.h"

#include "OnlineBanking/ORVOnlineBankingActions.h"
#include "OnlineBanking/Presenters/ORVAccountSelectExistingAccounts.h"
#include "OnlineBanking/Presenters/ORVAccountSetupForms.h"
#include "OnlineBanking/Public/ORVAccountSetupSessionData.h"
#include "OnlineBanking/Public/ORVAssistantScreenPlaceholders.h"
#include "OnlineBanking/Views/ORVAccountSetupFormViews.h"
#include "Shell/Public/ORVAssistantSessionData.h"

#include "Foundation/Diagnostics/ORVFLog.h"
#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>

namespace Existing = ORVAccountSelectExistingAccounts;

namespace {

QString selectExistingText(const char* text)
{
    return QCoreApplication::translate("Localizable", text);
}

} // namespace

ORVAccountSelectExistingAccountStep::ORVAccountSelectExistingAccountStep(const QVariantMap& params)
    : ORVAccountSetupFormStep(params, placeholderIdentifier)
{
    addAction(ORVOnlineBankingActions::addNewAccount, [this](QObject*) { addNewAccount(); });
}

ORVAccountSelectExistingAccountStep::~ORVAccountSelectExistingAccountStep() = default;

void ORVAccountSelectExistingAccountStep::didLoadScreen()
{
    placeFormInScreen();
    ORVMAssistantStep::didLoadScreen();
    const auto session = this->session();
    if (!session)
        return;
    const auto target = ORVAccountSetupForms::accountForId(orvSessionAccountingContext(*session),
                                                           ORVAccountSetupSessionData(*session).currentAccountIDToAssociate());
    // An account that cannot be found counts as class 0.
    m_targetClass = target ? target->accountClass : 0;
    // A real-estate target takes several ticks, any other class one. This has to be set before
    // refreshAccountsList(), which passes the class and the mode on to the row building.
    m_allowsMultipleSelection = m_targetClass == Existing::realEstateClass;
    const QString name = target ? target->name : QString();
    ORVAccountSelectExistingAccountView* view = m_placedForm.view();
    view->setDescription((m_allowsMultipleSelection
                              ? selectExistingText("Select the accounts you want to link to \u201c%1.\u201d Add a new account to link "
                                                   "if you don't see the right one in the list below.")
                              : selectExistingText("Select the account you want to link to \u201c%1.\u201d Add a new account to link "
                                                   "if you don't see the right one in the list below."))
                             .arg(name));
    if (ORVMAssistantScreen* shown = hasScreen() ? screen() : nullptr)
        shown->setTitle(selectExistingText("Link accounts to \u201c%1\u201d").arg(name));
    // Loading again would otherwise add a second connection to the same view and handle each tick
    // twice.
    view->disconnect(this);
    // The row takes over the tick before selectionDidChange() runs, since that method counts the
    // ticks in m_rows and not in the view.
    connect(view, &ORVAccountSelectExistingAccountView::tickChanged, this, [this, view](int row) {
        if (row >= 0 && row < m_rows.size())
            m_rows[row].setSelected(view->isTicked(row));
        selectionDidChange(row);
    });
    // Storing straight after building trims the session to what the list shows: a stored id for
    // which no ticked row came out is dropped.
    refreshAccountsList();
    cacheOffSelected();
}

void ORVAccountSelectExistingAccountStep::refreshAccountsList()
{
    const auto session = this->session();
    if (!session)
        return;
    Existing::Candidates candidates;
    // The classes are passed on only when the session holds the key, so that "no restriction
    // given" stays distinct from a set that is present but empty.
    if (session->data().contains(ORVAccountSetupSessionKey::allowedAccountClasses))
        candidates.allowedClasses = ORVAccountSetupSessionData(*session).allowedAccountClasses();
    candidates.selectedAccountIDs = ORVAccountSetupSessionData(*session).selectedAccountIDs();
    candidates.targetClass = m_targetClass;
    candidates.allowsMultipleSelection = m_allowsMultipleSelection;
    m_rows = Existing::rows(orvSessionAccountingContext(*session), candidates);
    QList<ORVAccountSelectExistingAccountViewRow> shown;
    for (const ORVAccountSelection& row : m_rows)
        shown.append({row.image(), row.name(), row.accountType(), row.selected()});
    m_placedForm.view()->setRows(shown);
}

// Replaces the whole stored set with the ids of the ticked rows; with nothing ticked the set
// becomes empty.
void ORVAccountSelectExistingAccountStep::cacheOffSelected()
{
    const auto session = this->session();
    if (!session)
        return;
    QSet<QString> ids;
    for (const ORVAccountSelection& row : m_rows)
        if (row.selected())
            ids.insert(row.accountID());
    ORVAccountSetupSessionData(*session).setSelectedAccountIDs(ids);
}

void ORVAccountSelectExistingAccountStep::selectionDidChange(int row)
{
    const bool inRow = row >= 0 && row < m_rows.size();
    const auto ticked = std::count_if(m_rows.cbegin(), m_rows.cend(), [](const ORVAccountSelection& shown) { return shown.selected(); });
    // With one tick allowed the latest one wins. If row 0 is ticked and the user ticks row 2, the
    // count is 2: all rows are cleared, row 2 is set again and the view is redrawn from m_rows.
    // Taking a tick away leaves at most one and skips this.
    if (!m_allowsMultipleSelection && inRow && ticked > 1) {
        for (ORVAccountSelection& shown : m_rows)
            shown.setSelected(false);
        m_rows[row].setSelected(true);
        showTicks();
    }
    cacheOffSelected();
}

void ORVAccountSelectExistingAccountStep::showTicks()
{
    QList<bool> ticks;
    for (const ORVAccountSelection& row : m_rows)
        ticks << row.selected();
    m_placedForm.view()->setTicks(ticks);
}

void ORVAccountSelectExistingAccountStep::addNewAccount()
{
    const auto session = this->session();
    if (!session)
        return;
    const std::optional<Existing::Partner> partner = Existing::partnerForClass(m_targetClass);
    // A class without a partner kind is logged and the empty partner still goes on to
    // partnerSetupSession(); nothing is pushed when that gives no session.
    if (!partner)
        ORVFLog("Crap, account type not handled!");
    const auto setup = Existing::partnerSetupSession(partner, *session);
    if (!setup)
        return;
    const bool keepAssociated = m_targetClass == Existing::realEstateClass;
    // The block belongs to the nested session and may run after this step or its session has gone,
    // so both are held weakly and checked when it runs.
    const std::weak_ptr<ORVMAssistantSession> ownSession = session;
    QPointer<ORVAccountSelectExistingAccountStep> self(this);
    setup->addTerminationBlock([self, ownSession, keepAssociated](ORVMAssistantSessionEndCode, ORVMAssistantSession* ended) {
        const auto own = ownSession.lock();
        if (!self || !own || !ended)
            return;
        // The ids are stored before the refresh because the refresh takes its ticks from them. For
        // a property already associated with loan A, a new loan B gives {A, B}; for a loan, a new
        // property B gives {B}, which keeps to the single tick.
        ORVAccountSetupSessionData data(*own);
        QStringList ids = keepAssociated ? data.associatedAccountIDs() : QStringList();
        ids << Existing::createdPartnerIDs(*ended);
        data.setSelectedAccountIDs(QSet<QString>(ids.cbegin(), ids.cend()));
        self->refreshAccountsList();
        self->cacheOffSelected();
    });
    pushSession(setup, QVariant());
}
