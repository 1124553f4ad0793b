/*
 * Finds the ways a chosen site can be connected and either takes them all at once or lets the user
 * pick one. Entering forward starts a lookup, and its completion either stores the sources in the
 * session and advances, or keeps them in m_bankServiceSources and lets the base class go on to the
 * screen. m_listShown records which way was taken; going back and chosenSource() both depend on
 * it. The view's row numbers are used as indexes into m_bankServiceSources, so both must keep the
 * same order. A source picked by hand reaches the session only when the step is left.
 */
#include "OnlineBanking/Controllers/ORVAccountSourceSelectionStep.h"

#include "OnlineBanking/Controllers/ORVAccountSetupTransitions.h"
#include "OnlineBanking/ORVOnlineBankingActions.h"
#include "OnlineBanking/ORVOnlineBankingModule.h"
#include "OnlineBanking/Public/ORVAccountSetupSessionData.h"
#include "OnlineBanking/Public/ORVAssistantScreenPlaceholders.h"
#include "OnlineBanking/Views/ORVAccountSourceSelectionView.h"
#include "Shell/Public/ORVApplicationEnvironment.h"

#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// QCoreApplication::translate gives the text itself back when no translation is found, so the
// English literal is also the fallback.
QString sourceStepText(const char* text)
{
    return QCoreApplication::translate("Localizable", text);
}

} // namespace

ORVAccountSourceSelectionStep::ORVAccountSourceSelectionStep(const QVariantMap& params)
    : ORVAccountSetupFormStep(params, placeholderIdentifier)
{
    // The result of advance() is dropped here: false just leaves the user on this step.
    addAction(ORVOnlineBankingActions::advance, [this](QObject*) { advance(); });
    addAction(ORVOnlineBankingActions::openDABetaSupportPage, [this](QObject*) { openDABetaSupportPage(); });
}

ORVAccountSourceSelectionStep::~ORVAccountSourceSelectionStep() = default;

// Replaces the base class's entry instead of extending it: the base is called from
// lookupDidFinish, and only when there is a list to show. That is why data travels through the
// completion.
void ORVAccountSourceSelectionStep::advanceIntoStepWithData(const QVariant& data)
{
    const auto session = this->session();
    if (!session)
        return;
    ORVAccountSetupSessionData sessionData(*session);
    const QString provider = sessionData.selectedProviderType();
    // Without a provider there is nothing to look up, so the step is given up before any state
    // changes.
    if (provider.isEmpty()) {
        qInfo() << "selectedProviderType cannot be nil";
        if (ORVMAssistantWindowController* controller = windowController())
            controller->attemptBack(this);
        return;
    }
    // The step can be entered again after going back. A list left from the earlier pass would let
    // chosenSource() answer for the wrong lookup.
    m_bankServiceSources.clear();
    m_listShown = false;
    // Alt counts as it is held when the step is entered.
    const ORVApplicationEnvironment& environment = ORVOnlineBankingModule::environment();
    // Stored because the lookup ends later, when the key may be up again. Either condition is
    // enough: with the default off and Alt down the result is true.
    m_forceList = environment.userDefaults().boolForKey(ORVBankServicesForceSourceDisplayDefault)
        || environment.keyboardModifiers().testFlag(Qt::AltModifier);
    const ORVFProgressItemRef item = progressItem();
    item->setMessage(sourceStepText("Retrieving Site Information..."));
    displayProgressItem(item);
    // The completion gets the step as an argument and does not capture this; the static_cast
    // relies on that argument being the step that started the operation.
    startOperation(ORVAccountSourceLookup::makeOperation(sessionData.selectedSiteId(), provider),
                   [data](ORVMAssistantStep* step, const std::shared_ptr<orv::Operation>& operation, bool finished) {
                       // Done before finished is tested, so that an interrupted lookup does not
                       // leave its message on display.
                       step->progressItem()->removeFromIndicator();
                       if (finished)
                           static_cast<ORVAccountSourceSelectionStep*>(step)->lookupDidFinish(operation, data);
                   });
}

// Ends in one of three ways: an error that goes back, an automatic choice that advances without a
// screen, or a list handed to the screen.
void ORVAccountSourceSelectionStep::lookupDidFinish(const std::shared_ptr<orv::Operation>& operation, const QVariant& data)
{
    const auto session = this->session();
    if (!session)
        return;
    ORVAccountSetupSessionData sessionData(*session);
    const ORVApplicationEnvironment& environment = ORVOnlineBankingModule::environment();
    orv::Error error;
    // An empty result means failure, with the reason in error. The beta setting is read now, while
    // m_forceList is the value from entry.
    const std::optional<ORVAccountSourceChoice> choice =
        ORVAccountSourceLookup::finish(operation, *session, sessionData.selectedProviderType(), sessionData.allowedAccountClasses(),
                                       sessionData.showBetaBankServiceSites(environment.userDefaults()), m_forceList, &error);
    if (!choice) {
        failAndGoBack(error);
        return;
    }
    if (choice->chooseAutomatically) {
        // The sources must be in the session before advance() moves the process. m_listShown is
        // still false, so willLeaveStep finds no chosen source and leaves this set alone: three
        // sources chosen automatically remain three.
        orvSetSessionSelectedSources(*session, choice->sources);
        advance();
        return;
    }
    // Both members are set before the base class's entry, since didLoadScreen builds its rows from
    // the list.
    m_bankServiceSources = choice->sources;
    m_listShown = true;
    // Sources stored by an earlier pass are removed; the session has none until willLeaveStep
    // stores the picked one.
    orvSetSessionSelectedSources(*session, {});
    ORVMAssistantStep::advanceIntoStepWithData(data);
}

void ORVAccountSourceSelectionStep::failAndGoBack(const orv::Error& error)
{
    ORVMAssistantWindowController* controller = windowController();
    if (!controller)
        return;
    // An error that tests false is not displayed, but the step still goes back.
    if (error)
        controller->displayError(error, {});
    controller->attemptBack(this);
}

void ORVAccountSourceSelectionStep::backIntoStepWithData(const QVariant& data)
{
    // Uses the result of the last forward entry. After an automatic choice m_bankServiceSources is
    // empty, so showing the screen would give a page without rows.
    if (m_listShown) {
        ORVMAssistantStep::backIntoStepWithData(data);
        return;
    }
    // The step chose by itself: going back passes over it.
    if (ORVMAssistantWindowController* controller = windowController())
        controller->attemptBack(this);
}

void ORVAccountSourceSelectionStep::didLoadScreen()
{
    // The form has to be placed first, because selectionView() returns the view of the placed
    // form.
    placeFormInScreen();
    ORVMAssistantStep::didLoadScreen();
    QList<QStringList> rows;
    // Row n stands for source n; sorting or filtering here would make chosenSource() return
    // another source than the one selected.
    for (const ORVAccountSourceInfoRef& source : m_bankServiceSources)
        rows.append({source->title(), source->detail()});
    ORVAccountSourceSelectionView* view = selectionView();
    view->setRows(rows);
    connect(view->list(), &QListWidget::itemSelectionChanged, this, [this] { updateScreen(); });
    connect(view->list(), &QListWidget::itemActivated, this, [this] { advance(); });
    // The queued call runs from the event loop, after this method has returned and loading is
    // over. The list may be gone by then, hence the QPointer.
    QMetaObject::invokeMethod(
        view->list(),
        [list = QPointer<QListWidget>(view->list())] {
            if (list)
                list->setFocus(Qt::OtherFocusReason);
        },
        Qt::QueuedConnection);
}

void ORVAccountSourceSelectionStep::updateScreen()
{
    ORVMAssistantStep::updateScreen();
    if (!hasScreen() || !m_placedForm.hasView())
        return;
    // Only default buttons depend on the selection; the others keep their state.
    for (QPushButton* button : screen()->buttons())
        if (button->isDefault())
            button->setEnabled(chosenSource() != nullptr);
}

ORVAccountSourceInfoRef ORVAccountSourceSelectionStep::chosenSource() const
{
    if (!m_listShown || !m_placedForm.hasView())
        return nullptr;
    // The const_cast is there because selectionView() is not const; only the selected row is read
    // through it.
    const int row = const_cast<ORVAccountSourceSelectionStep*>(this)->selectionView()->selectedRow();
    // With three sources, rows 0 to 2 give a source, while -1 or 3 gives null.
    return row >= 0 && row < m_bankServiceSources.size() ? m_bankServiceSources.at(row) : nullptr;
}

void ORVAccountSourceSelectionStep::willLeaveStep()
{
    // Without a pick in the list the session is not touched, which preserves an automatic choice.
    // With one, the picked source replaces the whole stored set.
    if (const ORVAccountSourceInfoRef chosen = chosenSource()) {
        chosen->markAccountInfoUnsupported();
        if (const auto session = this->session())
            orvSetSessionSelectedSources(*session, {chosen});
    }
    ORVMAssistantStep::willLeaveStep();
}

bool ORVAccountSourceSelectionStep::advance()
{
    const auto session = this->session();
    if (!session || !session->process())
        return false;
    ORVAccountSetupSessionData sessionData(*session);
    const QString provider = sessionData.selectedProviderType();
    // Holds for every provider other than the two tested below.
    QString transition = ORVAccountSetupTransitions::manual;
    if (provider == ORVAccountSetupProvider::directAccess) {
        const ORVAccountSourceInfoRef chosen = chosenSource();
        // The test concerns a source picked in the list, as chosenSource() is null after an
        // automatic choice. A beta source with beta sites hidden opens the dialog and sends no
        // transition; with beta sites shown it goes on as direct access.
        if (chosen && chosen->isBeta() && !sessionData.showBetaBankServiceSites(ORVOnlineBankingModule::environment().userDefaults())) {
            showHelpUsAddThisBank();
            return false;
        }
        transition = ORVAccountSetupTransitions::directAccess;
    } else if (provider == ORVAccountSetupProvider::ofx) {
        transition = ORVAccountSetupTransitions::ofx;
    }
    session->process()->advanceWithTransition(transition);
    return true;
}

void ORVAccountSourceSelectionStep::showHelpUsAddThisBank()
{
    ORVMAssistantWindowController* controller = windowController();
    QWidget* parent = controller ? controller->window() : nullptr;
    // On the heap because open() below returns while the dialog is still showing; WA_DeleteOnClose
    // then disposes of it.
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("helpUsAddThisBank"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(sourceStepText("Help us add this bank"));
    auto* layout = new QVBoxLayout(dialog);
    auto* message = new QLabel(sourceStepText("Help us add this bank"), dialog);
    QFont bold = message->font();
    bold.setBold(true);
    message->setFont(bold);
    layout->addWidget(message);
    auto* informative =
        new QLabel(sourceStepText("If you would like to help us add support for this bank, please vist ORV Customer Support "
                                  "so we can gather some information from you."),
                   dialog);
    informative->setWordWrap(true);
    informative->setMinimumWidth(360);
    layout->addWidget(informative);
    const QUrl page = ORVAccountSetupSessionData::supportPageURL(ORVOnlineBankingModule::environment().userDefaults());
    // Without a valid address the dialog keeps its text and OK button and just has no link.
    if (page.isValid()) {
        auto* link = new QPushButton(page.toString(), dialog);
        link->setObjectName(QStringLiteral("supportPageLink"));
        link->setFlat(true);
        link->setCursor(Qt::PointingHandCursor);
        QPalette palette = link->palette();
        palette.setColor(QPalette::ButtonText, palette.color(QPalette::Link));
        link->setPalette(palette);
        // With this as the context, Qt drops the connection if the step is destroyed before the
        // dialog.
        connect(link, &QPushButton::clicked, this, [this] { openDABetaSupportPage(); });
        layout->addWidget(link, 0, Qt::AlignLeft);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, dialog);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog->open();
}

bool ORVAccountSourceSelectionStep::openDABetaSupportPage()
{
    // Read from the defaults on each call; an invalid address stops the expression before anything
    // is opened.
    const QUrl page = ORVAccountSetupSessionData::supportPageURL(ORVOnlineBankingModule::environment().userDefaults());
    return page.isValid() && ORVOnlineBankingModule::openOutsideAddress(page);
}
