/*
 * Runs the account assistant's questions on where an account comes from: linked or asset, which
 * institution, which way to connect, or a web or OFX server address typed by hand. A step fills
 * its form in didLoadScreen, wires its signals there, and ends by sending a named transition to
 * the assistant. Choices pass from step to step through the session, over which
 * ORVAccountSetupSessionData is made afresh where needed; the site search writes the site id that
 * the provider step later reads. A form exists only while its screen does, so methods that may run
 * without one ask hasView first.
 */
#include "OnlineBanking/Controllers/ORVAccountSiteSelectionSteps.h"

#include "OnlineBanking/Controllers/ORVAccountSetupTransitions.h"
#include "OnlineBanking/ORVOnlineBankingActions.h"
#include "OnlineBanking/ORVOnlineBankingModule.h"
#include "OnlineBanking/Presenters/ORVAccountSetupForms.h"
#include "OnlineBanking/Presenters/ORVAccountSiteAddress.h"
#include "OnlineBanking/Public/ORVAccountConfiguration.h"
#include "OnlineBanking/Public/ORVAccountSetupSessionData.h"
#include "OnlineBanking/Public/ORVAssistantScreenPlaceholders.h"
#include "OnlineBanking/Views/ORVAccountSiteSearchViews.h"
#include "Shell/Public/ORVApplicationEnvironment.h"
#include "Shell/Public/ORVAssistantStepAdvance.h"

#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>

namespace {

// The context is "Localizable" for the whole of these steps, so a text must stand in that context
// of the translations; without an entry Qt gives the source text back.
QString siteStepText(const char* text)
{
    return QCoreApplication::translate("Localizable", text);
}

// The window gives its screen the focus once the screen is shown; the step's own field takes it
// after that.
void siteStepFocusLater(QWidget* widget)
{
    // The widget is also the context object of the queued call: if the screen is gone before the
    // event loop comes round, Qt drops the call and the lambda does not touch a deleted widget.
    QMetaObject::invokeMethod(
        widget, [widget] { widget->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
}

const ORVApplicationEnvironment& siteStepEnvironment()
{
    return ORVOnlineBankingModule::environment();
}

} // namespace

// Only white space starts a new word, and the rest of a word is put in lower case: " first
// NATIONAL bank " gives "First National Bank", but "smith-jones" gives "Smith-jones". Spaces
// inside the text stay as they are.
QString orvCapitalizedWords(const QString& text)
{
    QString capitalized = text.trimmed();
    bool wordStart = true;
    for (QChar& character : capitalized) {
        if (character.isSpace()) {
            wordStart = true;
            // wordStart stays true over a run of spaces, so two spaces between words still give
            // one capital at the next letter.
            continue;
        }
        character = wordStart ? character.toUpper() : character.toLower();
        wordStart = false;
    }
    return capitalized;
}

// ---- The account-type question ----

ORVAccountTypeStep::ORVAccountTypeStep(const QVariantMap& params) : ORVAccountSetupFormStep(params, placeholderIdentifier)
{
    addAction(ORVOnlineBankingActions::performChooseAccountType, [this](QObject*) { performChooseAccountType(); });
}

// Defaulted here, where the Views header is included: the form holder deletes a form that no
// screen took, and that needs the view's complete type.
ORVAccountTypeStep::~ORVAccountTypeStep() = default;

void ORVAccountTypeStep::setAccountType(qint64 accountType)
{
    // The number is kept even without a form; didLoadScreen checks the matching button later. With
    // a form the button follows at once, and its idToggled handler merely stores the same number
    // again.
    m_accountType = accountType;
    if (m_placedForm.hasView())
        if (QRadioButton* button = typeView()->choice(int(accountType)); button && !button->isChecked())
            button->setChecked(true);
}

// Answer 0 goes to the linked accounts, 1 (a house) and 2 (another asset) to the asset accounts;
// any other number sends nothing and the question stays. The account class is written before the
// transition, so that the next screen finds the proposal already in the configuration. Answer 0
// leaves the class untouched.
void ORVAccountTypeStep::performChooseAccountType()
{
    if (m_accountType == 0)
        orvAdvanceAssistantStep(*this, ORVAccountSetupTransitions::linkedAccount);
    else if (m_accountType == 1 || m_accountType == 2) {
        // The kind the next screen proposes follows the answer: a house is real estate; another
        // asset keeps an asset kind already chosen other than real estate.
        if (const auto session = this->session()) {
            const auto configuration = ORVAccountSetupSessionData(*session).accountConfiguration();
            if (configuration)
                configuration->setAccountClass(
                    ORVAccountSetupForms::proposedAssetAccountClass(m_accountType == 1, configuration->accountClass()));
        }
        orvAdvanceAssistantStep(*this, ORVAccountSetupTransitions::assetAccount);
    }
}

void ORVAccountTypeStep::didLoadScreen()
{
    placeFormInScreen();
    ORVMAssistantStep::didLoadScreen();
    ORVAccountTypeView* view = typeView();
    // Checked before the connection below is made, so the first check does not run the handler. A
    // number without a button leaves the group as the form made it.
    if (QRadioButton* button = view->choice(int(m_accountType)))
        button->setChecked(true);
    // An exclusive group reports both the button going off and the one going on. Only the second
    // counts; taking the first as well could put the old answer back.
    connect(view->choices(), &QButtonGroup::idToggled, view, [this](int id, bool checked) {
        if (checked)
            m_accountType = id;
    });
    if (QRadioButton* button = view->choice(int(m_accountType)))
        siteStepFocusLater(button);
}

void ORVAccountTypeStep::backIntoStepWithData(const QVariant& data)
{
    // The institution is chosen afresh after this question.
    if (const auto session = this->session()) {
        // Both ids go: the site search loads its list by the organization id and looks for the row
        // of the site id, so a leftover of either would shape the next search.
        ORVAccountSetupSessionData sessionData(*session);
        sessionData.setSelectedOrganizationId({});
        sessionData.setSelectedSiteId({});
    }
    ORVMAssistantStep::backIntoStepWithData(data);
}

// ---- The site search ----

ORVAccountSiteSelectionStep::ORVAccountSiteSelectionStep(const QVariantMap& params) : ORVAccountSetupFormStep(params, placeholderIdentifier)
{
    addAction(ORVOnlineBankingActions::createNewSite, [this](QObject*) { createNewSite(); });
}

ORVAccountSiteSelectionStep::~ORVAccountSiteSelectionStep() = default;

// The chosen site lives in the session, not in the step, which is how decideChoices in the
// provider step gets it. Without a session the answer is an empty id.
QString ORVAccountSiteSelectionStep::selectedSiteID() const
{
    const auto session = this->session();
    return session ? ORVAccountSetupSessionData(*session).selectedSiteId() : QString();
}

void ORVAccountSiteSelectionStep::setSelectedSiteID(const QString& siteId)
{
    if (const auto session = this->session())
        ORVAccountSetupSessionData(*session).setSelectedSiteId(siteId);
}

QLineEdit* ORVAccountSiteSelectionStep::searchField()
{
    return selectionView()->searchField();
}

QTableView* ORVAccountSiteSelectionStep::sitesTableView()
{
    return selectionView()->sitesTable();
}

void ORVAccountSiteSelectionStep::setSearchString(const QString& text)
{
    // Qt compares a null and an empty string as equal, so the second test lets a change between
    // the two through. Only a text equal in both respects skips the new search.
    if (text == m_searchString && !text.isNull() == !m_searchString.isNull())
        return;
    m_searchString = text;
    m_sites.setSearchString(text);
    showSites();
}

int ORVAccountSiteSelectionStep::selectedRow() const
{
    // Asked first because the form holder makes a new form when it has none; a mere question about
    // the selection must not do that. -1 stands for no form as well as for no selected row.
    if (!m_placedForm.hasView())
        return -1;
    // The table is reached only through a non-const accessor; nothing is changed through the cast.
    auto* self = const_cast<ORVAccountSiteSelectionStep*>(this);
    const QModelIndexList rows = self->sitesTableView()->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.last().row();
}

void ORVAccountSiteSelectionStep::advanceIntoStepWithData(const QVariant& data)
{
    if (const auto session = this->session()) {
        ORVAccountSetupSessionData sessionData(*session);
        // Unless the defaults allow beta sites already, the flag is written on every forward
        // entry, true or false, so that Alt held at an earlier opening does not carry over to this
        // one.
        const ORVApplicationEnvironment& environment = siteStepEnvironment();
        // Alt held while the search opens reveals the sites still in beta.
        if (!ORVAccountSetupSessionData::betaSitesAllowedByDefault(environment.userDefaults()))
            sessionData.setShowBetaBankServiceSites(environment.keyboardModifiers().testFlag(Qt::AltModifier));
        // didLoadScreen hands this flag to the list and decideChoices hands it to the lookup of
        // the site's offer, so a session that has it off gets it back on before either reads it.
        if (!sessionData.showOFXSites())
            sessionData.setShowOFXSites(true);
    }
    // A forward entry starts with an empty search and no chosen site. didLoadScreen does not clear
    // them: it puts back whatever text and site are held, so a reload of the screen alone keeps
    // both.
    m_searchString.clear();
    m_sites.setSearchString({});
    setSelectedSiteID({});
    ORVMAssistantStep::advanceIntoStepWithData(data);
}

void ORVAccountSiteSelectionStep::didLoadScreen()
{
    placeFormInScreen();
    ORVMAssistantStep::didLoadScreen();
    const auto session = this->session();
    if (!session)
        return;
    ORVAccountSetupSessionData data(*session);
    // Sites that are only in beta are hidden when two things hold together: beta sites are not
    // shown and the manual way is suppressed. While the manual way is offered, decideChoices still
    // counts it as one way for such a site.
    const bool hideBetaOnlySites =
        !data.showBetaBankServiceSites(siteStepEnvironment().userDefaults()) && data.accountProviderSelectionStepSuppressManualSelection();
    // didLeaveStep empties the list, so it is loaded anew with each screen, and the search text is
    // set again because the step's own copy outlives the list.
    m_sites.loadSites(data.selectedOrganizationId(), hideBetaOnlySites);
    m_sites.setSeachForOFX(data.showOFXSites());
    m_sites.setSeachForBeta(true);
    m_sites.setSearchString(m_searchString);
    ORVAccountSiteSelectionView* view = selectionView();
    view->searchField()->setText(m_searchString);
    showSites();
    // The site chosen before, else the first row.
    const QString chosen = selectedSiteID();
    const QList<ORVAccountSiteRow>& rows = arrangedSites();
    for (int row = 0; row < rows.size() && !chosen.isEmpty(); ++row) {
        if (rows.at(row).siteId == chosen) {
            selectRow(row);
            break;
        }
    }
    // selectedRow is still -1 when no site was chosen or when the chosen one is not among the
    // rows. With no rows at all nothing is selected.
    if (selectedRow() < 0 && !rows.isEmpty())
        selectRow(0);
    // The selection signal is connected only further down, so the rows selected above have not
    // reached the session yet. This call writes the id, or clears one whose site is no longer
    // listed.
    setSessionSelectionFromTable();
    // Connected after setText above, so filling in the kept text does not count as typing. The
    // list is narrowed first and the selection follows, because searchDidChange reads the rows
    // that setSearchString has arranged. The view is the context, so the connection ends with the
    // form.
    connect(view->searchField(), &QLineEdit::textChanged, view, [this](const QString& text) {
        setSearchString(text);
        searchDidChange();
    });
    connect(view->sitesTable()->selectionModel(), &QItemSelectionModel::selectionChanged, view, [this] { tableViewSelectionDidChange(); });
    // A double-click on a site goes on with it.
    connect(view->sitesTable(), &QTableView::doubleClicked, view, [this] {
        // Clicks the Next button instead of sending a transition, so a double-click does what the
        // button does and nothing while the button is disabled.
        ORVMAssistantScreen* shown = hasScreen() ? screen() : nullptr;
        if (QPushButton* next = shown ? shown->buttonForResponse(ORVAccountSetupTransitions::next) : nullptr; next && next->isEnabled())
            next->click();
    });
    connect(view->statementFileButton(), &QPushButton::clicked, view, [this] { useStatementFile(); });
    connect(view->ofxServerButton(), &QPushButton::clicked, view, [this] { useOFXServer(); });
    view->searchField()->installEventFilter(this);
    siteStepFocusLater(view->searchField());
    updateScreen();
}

void ORVAccountSiteSelectionStep::willUnloadScreen()
{
    // Without this test searchField could make a new form just to take a filter off it.
    if (m_placedForm.hasView())
        searchField()->removeEventFilter(this);
    ORVMAssistantStep::willUnloadScreen();
}

void ORVAccountSiteSelectionStep::didLeaveStep()
{
    // Frees the loaded sites. The search text and the session's site id stay, and didLoadScreen
    // loads the list again from them.
    m_sites.clear();
    ORVMAssistantStep::didLeaveStep();
}

// Brings the table, the two extra buttons and the empty text in line with the arranged sites. The
// empty text has four cases: rows present gives none; no catalogue gives the reason and the other
// ways; an empty search says that nothing is listed; otherwise the text typed is named as matching
// nothing.
void ORVAccountSiteSelectionStep::showSites()
{
    if (!m_placedForm.hasView())
        return;
    ORVAccountSiteSelectionView* view = selectionView();
    const QList<ORVAccountSiteRow>& rows = arrangedSites();
    view->sitesModel()->setSites(rows);
    // Without a catalogue to search the step says why and offers the ways that need none.
    const bool noCatalogue = !m_sites.hasCatalogue() || m_sites.siteCount() == 0;
    // Each button needs both conditions: there is no catalogue to search, and the assistant
    // running this step has the matching transition. With a filled catalogue both stay hidden even
    // if a search finds nothing.
    view->statementFileButton()->setVisible(noCatalogue && offersStatementFile());
    view->ofxServerButton()->setVisible(noCatalogue && offersOFXServer());
    // An empty list with nothing to list is no help: the words above say why and what else to do.
    view->sitesTable()->setVisible(!noCatalogue);
    if (!rows.isEmpty())
        view->setEmptyText({});
    else if (noCatalogue)
        view->setEmptyText(noCatalogueText());
    else if (m_searchString.trimmed().isEmpty())
        view->setEmptyText(siteStepText("No institutions are listed."));
    else
        view->setEmptyText(siteStepText("No institution matches \u201c%1\u201d. Check the spelling, or choose \u201cMy Bank Isn't "
                                        "Listed\u201d to enter its web address.")
                               .arg(m_searchString.trimmed()));
}

// Builds three parts: why the list is empty, what it needs, and, on a new line, what can be done
// meanwhile. The failure kept in the session becomes the reason and gets a full stop if it lacks
// one: "timed out" ends as "timed out.", while a text that already ends in one is left alone.
QString ORVAccountSiteSelectionStep::noCatalogueText() const
{
    const auto owner = session();
    const QString failure = owner ? ORVAccountSetupSessionData(*owner).bankCatalogRefreshFailure() : QString();
    const QString why = failure.isEmpty()
        ? siteStepText("The list of banks is empty: it has not been fetched from the bank catalogue service yet.")
        : siteStepText("The list of banks could not be fetched from the bank catalogue service: %1")
              .arg(failure.endsWith(u'.') ? failure : failure + u'.');
    const QString needs = siteStepText("The list needs that service; try again when you are online.");
    QString ways;
    if (offersStatementFile() && offersOFXServer())
        ways = siteStepText("Meanwhile, import a statement file from your bank's web site, enter your bank's OFX server address if "
                            "it publishes one, or choose \u201cMy Bank Isn't Listed\u201d to set up the account by hand.");
    else if (offersStatementFile())
        ways = siteStepText("Meanwhile, import a statement file from your bank's web site, or choose \u201cMy Bank Isn't Listed\u201d to "
                            "set up the account by hand.");
    else
        ways = siteStepText("Meanwhile, choose \u201cMy Bank Isn't Listed\u201d to set up the account by hand.");
    return why + u' ' + needs + QStringLiteral("\n") + ways;
}

bool ORVAccountSiteSelectionStep::offersStatementFile() const
{
    // Only where the assistant has the statement file step (not in the connection assistant).
    return transitions().contains(ORVAccountSetupTransitions::statementFile);
}

void ORVAccountSiteSelectionStep::useStatementFile()
{
    // The site is forgotten first, so that a row chosen before does not go along into a way that
    // uses no catalogue site. useOFXServer and createNewSite do the same.
    setSelectedSiteID(QString());
    if (const auto owner = session(); owner && owner->process())
        owner->process()->advanceWithTransition(ORVAccountSetupTransitions::statementFile);
}

bool ORVAccountSiteSelectionStep::offersOFXServer() const
{
    return transitions().contains(ORVAccountSetupTransitions::ofxServer);
}

void ORVAccountSiteSelectionStep::useOFXServer()
{
    setSelectedSiteID(QString());
    orvAdvanceAssistantStep(*this, ORVAccountSetupTransitions::ofxServer);
}

void ORVAccountSiteSelectionStep::selectRow(int row)
{
    QTableView* table = sitesTableView();
    // A row outside the table, such as row 0 of an empty one, gives an invalid index, and the
    // selection then stays as it was.
    const QModelIndex index = table->model()->index(row, 0);
    if (!index.isValid())
        return;
    // The Rows flag matters: selectedRow reads selectedRows, which lists only rows selected across
    // all their columns, so selecting a single cell could leave it at -1.
    table->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    table->scrollTo(index);
}

void ORVAccountSiteSelectionStep::tableViewSelectionDidChange()
{
    updateScreen();
    setSessionSelectionFromTable();
}

// After each change of the search the first match is selected, so that Return can go on at once.
// The session and the buttons are then updated by hand, since Qt sends no selectionChanged when
// row 0 was selected already, although another site may now stand there.
void ORVAccountSiteSelectionStep::searchDidChange()
{
    if (!m_placedForm.hasView())
        return;
    if (!arrangedSites().isEmpty())
        selectRow(0);
    // With nothing left in the table no site stays chosen.
    setSessionSelectionFromTable();
    updateScreen();
}

void ORVAccountSiteSelectionStep::setSessionSelectionFromTable()
{
    const int row = selectedRow();
    // The row is checked against the sites as arranged now, so no selection or a row beyond the
    // list clears the id instead of reading past the end.
    setSelectedSiteID(row >= 0 && row < arrangedSites().size() ? arrangedSites().at(row).siteId : QString());
}

// Next works only with a row selected. With one, Next is the default button; without one, or on a
// screen that has no Next, the button for an unlisted bank is. doCommandBySelector relies on this,
// as it clicks whichever button is the default.
void ORVAccountSiteSelectionStep::updateScreen()
{
    ORVMAssistantStep::updateScreen();
    ORVMAssistantScreen* shown = hasScreen() ? screen() : nullptr;
    if (!shown)
        return;
    const bool chosen = selectedRow() >= 0;
    QPushButton* next = shown->buttonForResponse(ORVAccountSetupTransitions::next);
    QPushButton* create = shown->buttonForAction(ORVOnlineBankingActions::createNewSite);
    if (next)
        next->setEnabled(chosen);
    // Return goes to the one that can go on.
    if (next)
        next->setDefault(chosen);
    if (create)
        create->setDefault(!chosen || !next);
}

void ORVAccountSiteSelectionStep::createNewSite()
{
    setSelectedSiteID({});
    // The search text becomes the proposed name: a search for "first national" that found nothing
    // gives "First National". An empty search sets an empty name.
    if (const auto session = this->session())
        ORVAccountSetupSessionData(*session).accountConfiguration()->setOrganizationName(orvCapitalizedWords(m_searchString));
    orvAdvanceAssistantStep(*this, ORVAccountSetupTransitions::create);
}

// Lets the list be worked while the search field keeps the focus. True means the key is used up,
// false leaves it to the field; a control other than the search field is refused.
bool ORVAccountSiteSelectionStep::doCommandBySelector(QObject* control, FieldCommand command)
{
    if (!m_placedForm.hasView() || control != searchField())
        return false;
    const int rows = int(arrangedSites().size());
    const int current = selectedRow();
    switch (command) {
    case FieldCommand::MoveDown:
        // From no selection Down goes to row 0. On the last row it stays there, yet the key is
        // still used up: with 5 rows and current 4, row 5 fails the test.
        if (const int row = current < 0 ? 0 : current + 1; row < rows)
            selectRow(row);
        return true;
    case FieldCommand::MoveUp:
        // From no selection Up goes to the last row. With no rows at all that is -1, which the
        // range test turns away.
        if (const int row = current < 0 ? rows - 1 : current - 1; row >= 0 && row < rows)
            selectRow(row);
        return true;
    case FieldCommand::InsertNewline: {
        QDialog* window = windowController() ? windowController()->window() : nullptr;
        const QList<QPushButton*> buttons = window ? window->findChildren<QPushButton*>() : QList<QPushButton*>();
        for (QPushButton* button : buttons) {
            // A hidden or disabled button can still be marked as default, so all three are asked.
            // The loop ends at the first click, since the click may change the screen whose
            // buttons the list holds.
            if (button->isDefault() && button->isEnabled() && button->isVisible()) {
                button->click();
                break;
            }
        }
        return true;
    }
    case FieldCommand::Other:
        break;
    }
    return false;
}

bool ORVAccountSiteSelectionStep::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return ORVMAssistantStep::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Enter on the number pad carries the keypad modifier, so that one is ignored. With any other
    // modifier, such as Shift with an arrow, the key goes to the field as usual.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    FieldCommand command = FieldCommand::Other;
    switch (key->key()) {
    case Qt::Key_Up:
        command = FieldCommand::MoveUp;
        break;
    case Qt::Key_Down:
        command = FieldCommand::MoveDown;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        command = FieldCommand::InsertNewline;
        break;
    default:
        return false;
    }
    return doCommandBySelector(watched, command);
}

// The debug choice has its own entry in the session, so picking a site here leaves the id used by
// the account setup alone.
QString ORVDebugSiteSelectionStep::selectedSiteID() const
{
    const auto session = this->session();
    return session ? ORVAccountSetupSessionData(*session).debugSelectedSiteID() : QString();
}

void ORVDebugSiteSelectionStep::setSelectedSiteID(const QString& siteId)
{
    if (const auto session = this->session())
        ORVAccountSetupSessionData(*session).setDebugSelectedSiteID(siteId);
}

// ---- The ways to connect ----

ORVAccountProviderSelectionStep::ORVAccountProviderSelectionStep(const QVariantMap& params)
    : ORVAccountSetupFormStep(params, placeholderIdentifier),
      m_allowManualAccountSelection(params.value(QStringLiteral("manual")).toString().compare(u"NO", Qt::CaseInsensitive) != 0)
{
    addAction(ORVOnlineBankingActions::advance, [this](QObject*) { advance(); });
    addAction(ORVOnlineBankingActions::openDABetaSupportPage, [this](QObject*) { openDABetaSupportPage(); });
}

ORVAccountProviderSelectionStep::~ORVAccountProviderSelectionStep() = default;

void ORVAccountProviderSelectionStep::setSelectedType(qint32 type)
{
    // Ends the circle between the buttons and the type: a toggled button sets the type, the signal
    // checks the buttons again, and the call that follows from this finds the same type and stops.
    if (type == m_selectedType)
        return;
    m_selectedType = type;
    emit selectedTypeChanged();
}

// A radio button going off is ignored here and in the two setters below, because the one going on
// sets the new type. The type so never drops to none in between.
void ORVAccountProviderSelectionStep::setDirectAccessSelected(bool selected)
{
    if (selected)
        setSelectedType(DirectAccessProvider);
}

void ORVAccountProviderSelectionStep::setOFXSelected(bool selected)
{
    if (selected)
        setSelectedType(OFXProvider);
}

void ORVAccountProviderSelectionStep::setManualSelected(bool selected)
{
    if (selected)
        setSelectedType(ManualProvider);
}

void ORVAccountProviderSelectionStep::didLoadScreen()
{
    placeFormInScreen();
    ORVMAssistantStep::didLoadScreen();
    // The choices are decided first: bindChoices reads the type and the tab set there and wires
    // only the choices that still have a button.
    decideChoices();
    bindChoices();
}

// Counts the ways open to the chosen site and preselects the first in the order Direct Access,
// OFX, manual. A site with OFX and the manual way allowed gives count 2, type OFX and the list of
// choices. With the manual way suppressed the count is 1, and a message about OFX takes the place
// of a question.
void ORVAccountProviderSelectionStep::decideChoices()
{
    const auto session = this->session();
    if (!session)
        return;
    ORVAccountSetupSessionData data(*session);
    const orv::UserDefaults& defaults = siteStepEnvironment().userDefaults();
    m_selectedSite = ORVAccountSiteOfferForId(data.selectedSiteId(), data.showOFXSites(), data.showBetaBankServiceSites(defaults));
    ORVAccountProviderSelectionView* view = choiceView();
    qint32 type = NoProvider;
    int count = 0;
    if (m_selectedSite.directAccess) {
        type = DirectAccessProvider;
        count = 1;
    } else {
        view->removeChoice(view->directAccessChoice());
    }
    if (m_selectedSite.ofx) {
        ++count;
        if (type == NoProvider)
            type = OFXProvider;
    } else {
        view->removeChoice(view->ofxChoice());
    }
    if (data.accountProviderSelectionStepSuppressManualSelection()) {
        view->removeChoice(view->manualChoice());
    } else {
        ++count;
        if (type == NoProvider)
            type = ManualProvider;
    }
    m_choiceCount = count;
    // The name goes into the messages only; a site without one, or no site at all, reads as "your
    // bank".
    const QString name = m_selectedSite.siteName.isEmpty() ? siteStepText("your bank") : m_selectedSite.siteName;
    std::optional<QString> title;
    if (count == 1) {
        if (type == OFXProvider) {
            title = siteStepText("Connect using OFX");
            m_message = siteStepText("Tallora can connect to %1 using OFX.").arg(name);
        } else if (type == DirectAccessProvider) {
            title = siteStepText("Connect using Direct Access");
            m_message = siteStepText("Tallora can connect to %1 using Direct Access.").arg(name);
        } else {
            title = siteStepText("Manual/Web Download");
            m_message = siteStepText("Tallora cannot automatically download transactions from %1.\n\nYou can manage this account manually "
                                     "or by downloading transactions from your bank's website using a browser.")
                            .arg(name);
        }
        m_screenTab = MessageTab;
    } else if (count > 1) {
        m_screenTab = ChoicesTab;
    } else {
        // Continuing goes the manual way even where the manual choice was suppressed.
        title = siteStepText("No options to connect");
        m_message = siteStepText("Tallora cannot automatically download transactions from %1.\n\nYou can manage this account manually or "
                                 "by downloading transactions directly from your bank's website using a browser.")
                        .arg(name);
        m_screenTab = MessageTab;
        type = ManualProvider;
    }
    // Set directly, without the signal: the buttons are not wired yet, and bindChoices checks them
    // by this value.
    m_selectedType = type;
    // With several choices no title was made, and the screen keeps its own.
    if (title && hasScreen())
        screen()->setTitle(title);
    view->messageLabel()->setText(m_message);
    view->tabs()->setCurrentIndex(m_screenTab);
    // The support button appears only beside a message that leaves just the manual way, and only
    // if the defaults give a valid page address to open.
    view->supportButton()->setVisible(m_screenTab == MessageTab && type == ManualProvider
                                      && ORVAccountSetupSessionData::supportPageURL(defaults).isValid());
}

void ORVAccountProviderSelectionStep::bindChoices()
{
    ORVAccountProviderSelectionView* view = choiceView();
    const struct {
        QRadioButton* button;
        void (ORVAccountProviderSelectionStep::*select)(bool);
        bool (ORVAccountProviderSelectionStep::*selected)() const;
    } bindings[] = {
        {view->directAccessChoice().button, &ORVAccountProviderSelectionStep::setDirectAccessSelected,
         &ORVAccountProviderSelectionStep::directAccessSelected},
        {view->ofxChoice().button, &ORVAccountProviderSelectionStep::setOFXSelected, &ORVAccountProviderSelectionStep::OFXSelected},
        {view->manualChoice().button, &ORVAccountProviderSelectionStep::setManualSelected,
         &ORVAccountProviderSelectionStep::manualSelected},
    };
    QRadioButton* focused = nullptr;
    for (const auto& binding : bindings) {
        QRadioButton* button = binding.button;
        if (!button)
            continue;
        // The first state is set before the signals are connected, so it does not come back as a
        // choice made by the user.
        button->setChecked((this->*binding.selected)());
        if (button->isChecked())
            focused = button;
        connect(button, &QRadioButton::toggled, button, [this, select = binding.select](bool on) { (this->*select)(on); });
        // The button is the context of both connections, so they end with the form, while the step
        // lives on and binds new buttons at the next load. Each button asks its own getter whether
        // it is the chosen one.
        connect(this, &ORVAccountProviderSelectionStep::selectedTypeChanged, button,
                [this, button, selected = binding.selected] { button->setChecked((this->*selected)()); });
    }
    connect(view->supportButton(), &QPushButton::clicked, view, [this] { openDABetaSupportPage(); });
    if (focused && m_screenTab == ChoicesTab)
        siteStepFocusLater(focused);
}

void ORVAccountProviderSelectionStep::willUnloadScreen()
{
    // The offer belongs to the screen shown; decideChoices looks it up afresh at the next load,
    // when another site may be chosen.
    m_selectedSite = {};
    ORVMAssistantStep::willUnloadScreen();
}

// Turns the chosen type into a provider for the session and a transition for the assistant. The
// two names can differ: the manual way is stored as a web download but sent as "manual". The
// provider is stored first, so that it is in place when the next step opens.
void ORVAccountProviderSelectionStep::advance()
{
    const auto session = this->session();
    if (!session)
        return;
    QString provider;
    QString transition;
    switch (m_selectedType) {
    case DirectAccessProvider:
        provider = ORVAccountSetupProvider::directAccess;
        transition = ORVAccountSetupTransitions::directAccess;
        break;
    case OFXProvider:
        provider = ORVAccountSetupProvider::ofx;
        transition = ORVAccountSetupTransitions::ofx;
        break;
    case ManualProvider:
        provider = ORVAccountSetupProvider::webDownload;
        transition = ORVAccountSetupTransitions::manual;
        break;
    default:
        return; // no way chosen: the assistant stays
    }
    ORVAccountSetupSessionData(*session).setSelectedProviderType(provider);
    orvAdvanceAssistantStep(*this, transition);
}

bool ORVAccountProviderSelectionStep::openDABetaSupportPage()
{
    const QUrl page = ORVAccountSetupSessionData::supportPageURL(siteStepEnvironment().userDefaults());
    // True only if the address is valid and the opening reports success; an invalid address is not
    // passed on at all.
    return page.isValid() && ORVOnlineBankingModule::openOutsideAddress(page);
}

// ---- An institution that is not in the catalogue ----

ORVAccountCreateSiteStep::ORVAccountCreateSiteStep(const QVariantMap& params) : ORVAccountSetupFormStep(params, placeholderIdentifier) {}

ORVAccountCreateSiteStep::~ORVAccountCreateSiteStep() = default;

QString ORVAccountCreateSiteStep::siteURLString() const
{
    const auto session = this->session();
    if (!session)
        return {};
    const QUrl url = ORVAccountSetupSessionData(*session).accountConfiguration()->siteURL();
    return url.isEmpty() ? QString() : url.toString();
}

void ORVAccountCreateSiteStep::setSiteURLString(const QString& text)
{
    if (const auto session = this->session())
        ORVAccountSetupSessionData(*session).accountConfiguration()->setSiteURL(text.isEmpty() ? QUrl() : QUrl(text));
}

// Checks the typed address and, when it passes, replaces *value with the checked form, or with a
// null string if nothing was entered. A null value passes unchecked. On false *value is left as
// typed, so the caller can still show it.
bool ORVAccountCreateSiteStep::validateSiteURLString(QString* value, orv::Error* error) const
{
    if (value->isNull())
        return true;
    const std::optional<QString> checked = ORVValidatedSiteAddress(*value, error);
    if (!checked)
        return false;
    *value = checked->isEmpty() ? QString() : *checked;
    return true;
}

void ORVAccountCreateSiteStep::didLoadScreen()
{
    placeFormInScreen();
    ORVMAssistantStep::didLoadScreen();
    ORVAccountCreateSiteView* view = addressView();
    view->addressField()->setText(siteURLString());
    view->setError({});
    // textEdited comes only from typing, not from setText, so filling the field by code does not
    // run this. The error goes at the first keystroke and returns if the next check fails.
    connect(view->addressField(), &QLineEdit::textEdited, view, [view] { view->setError({}); });
    // The result can be dropped here: an address that fails shows its error at once, and
    // shouldLeaveStep checks again before the step is left.
    connect(view->addressField(), &QLineEdit::editingFinished, view, [this] { (void)storeField(); });
    siteStepFocusLater(view->addressField());
}

bool ORVAccountCreateSiteStep::storeField()
{
    // Without a form there is nothing to check or store, so the step may be left.
    if (!m_placedForm.hasView())
        return true;
    ORVAccountCreateSiteView* view = addressView();
    QString value = view->addressField()->text();
    orv::Error error;
    if (!validateSiteURLString(&value, &error)) {
        view->setError(siteStepText("\u201c%1\u201d is not a web address Tallora can use. Enter the address of your bank's web site, "
                                    "for example www.mybank.com.")
                           .arg(view->addressField()->text().trimmed()));
        return false;
    }
    view->setError({});
    setSiteURLString(value);
    // Shows the address in its checked form. The test avoids resetting a field that already has
    // it; a null value equals an empty field.
    if (view->addressField()->text() != value)
        view->addressField()->setText(value);
    return true;
}

bool ORVAccountCreateSiteStep::shouldLeaveStep()
{
    // The address is stored before the base step is asked, and a refused address keeps the step
    // without asking it.
    return storeField() && ORVMAssistantStep::shouldLeaveStep();
}

// ---- A bank's OFX server typed by hand ----

ORVAccountOFXServerStep::ORVAccountOFXServerStep(const QVariantMap& params) : ORVMAssistantStep(params) {}

ORVAccountOFXServerStep::~ORVAccountOFXServerStep() = default;

void ORVAccountOFXServerStep::configurePrimitive(ORVCLayoutPrimitive* primitive, qint64)
{
    m_form.place(primitive, placeholderIdentifier);
}

void ORVAccountOFXServerStep::deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64)
{
    m_form.forget(primitive, placeholderIdentifier);
}

void ORVAccountOFXServerStep::advanceIntoStepWithData(const QVariant& data)
{
    // Only a forward entry empties the typed server. willUnloadScreen saves the fields into it and
    // didLoadScreen fills them from it, so the typing outlives a reload of the screen.
    m_server = {};
    ORVMAssistantStep::advanceIntoStepWithData(data);
}

void ORVAccountOFXServerStep::didLoadScreen()
{
    orvConfigureScreenPlaceholder(*this, placeholderIdentifier);
    ORVMAssistantStep::didLoadScreen();
    ORVAccountOFXServerView* view = serverView();
    view->nameField()->setText(m_server.institutionName);
    view->addressField()->setText(m_server.address);
    view->orgField()->setText(m_server.org);
    view->fidField()->setText(m_server.fid);
    view->setError({});
    for (QLineEdit* field : {view->nameField(), view->addressField(), view->orgField(), view->fidField()})
        connect(field, &QLineEdit::textEdited, view, [view] { view->setError({}); });
    siteStepFocusLater(view->nameField());
}

void ORVAccountOFXServerStep::willUnloadScreen()
{
    // Read before the base class unloads, while the form still holds the text. The text is kept as
    // typed, unchecked, since checking belongs to storeForm.
    readForm();
    ORVMAssistantStep::willUnloadScreen();
}

void ORVAccountOFXServerStep::readForm()
{
    if (!m_form.hasView())
        return;
    ORVAccountOFXServerView* view = serverView();
    m_server = {view->nameField()->text(), view->addressField()->text(), view->orgField()->text(), view->fidField()->text()};
}

QLineEdit* ORVAccountOFXServerStep::fieldOf(ORVTypedOFXServerField field)
{
    ORVAccountOFXServerView* view = serverView();
    switch (field) {
    case ORVTypedOFXServerField::InstitutionName:
        return view->nameField();
    case ORVTypedOFXServerField::Address:
        return view->addressField();
    case ORVTypedOFXServerField::Org:
        return view->orgField();
    case ORVTypedOFXServerField::Fid:
        return view->fidField();
    }
    // Reached only by a value outside the enumeration; storeForm then shows the error without
    // moving the focus.
    return nullptr;
}

// Reads the form and has the server checked and stored in the session; a returned problem means
// refusal, which marks the field it names and gives it the focus. Only an accepted server sets the
// provider to OFX and passes the trimmed name to the configuration. Unlike storeField above, it
// answers false without a session or a form, so the step stays.
bool ORVAccountOFXServerStep::storeForm()
{
    const auto session = this->session();
    if (!session || !m_form.hasView())
        return false;
    readForm();
    if (const std::optional<ORVTypedOFXServerProblem> refused = ORVTypedOFXServers::store(*session, m_server)) {
        QLineEdit* field = fieldOf(refused->field);
        serverView()->setError(refused->text, field);
        if (field)
            field->setFocus(Qt::OtherFocusReason);
        return false;
    }
    serverView()->setError({});
    ORVAccountSetupSessionData data(*session);
    data.setSelectedProviderType(ORVAccountSetupProvider::ofx);
    if (const auto configuration = data.accountConfiguration())
        configuration->setOrganizationName(m_server.institutionName.trimmed());
    return true;
}

bool ORVAccountOFXServerStep::shouldLeaveStep()
{
    return storeForm() && ORVMAssistantStep::shouldLeaveStep();
}
