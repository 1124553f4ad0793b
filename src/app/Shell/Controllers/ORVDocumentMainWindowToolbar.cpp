// The main window's toolbar: its items by identifier, the Add menu, the status area, the display
// mode and the calculator item, and the items' validation.
#include "Shell/Controllers/ORVDocumentMainWindowController.h"

#include "Shell/Controllers/ORVDesktopPrograms.h"
#include "Shell/Controllers/ORVDocumentStatusViewController.h"
#include "Shell/Controllers/ORVStatusBoardWindowController.h"
#include "Shell/Controllers/ORVToolbarButtonItem.h"
#include "Shell/Document/ORVDocument.h"
#include "Shell/ORVShellActions.h"
#include "Shell/Views/ORVKeptBackgroundToolBar.h"
#include "Shell/Views/ORVToolbarImages.h"

#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

namespace {

// What the items are checked from: the focused view, or while a tool bar button has the focus
// the view that had it before (the page the buttons act for), else the tool bar.
QWidget* ORVDocumentMainWindowToolbarValidationStart(QWidget* window, QToolBar* toolbar)
{
    // One hash serves the toolbars of every window. The toolbar pointer is just a key to compare,
    // and the QPointer values turn null when their view is destroyed, so a remembered view that
    // has gone reads as none.
    static QHash<const QToolBar*, QPointer<QWidget>> lastOutside;
    QWidget* focus = window->focusWidget();
    // Focus inside the toolbar is not recorded. If a table has the focus and a click moves it to a
    // toolbar button, the table stays the remembered view and the buttons are still checked
    // against the table's page.
    if (focus && !toolbar->isAncestorOf(focus)) {
        lastOutside.insert(toolbar, focus);
        return focus;
    }
    // A toolbar without an entry yields a null pointer here. The ancestor test on the next line
    // also drops a view that has since been taken out of this window, and the check then starts at
    // the toolbar itself.
    const QPointer<QWidget> before = lastOutside.value(toolbar);
    return before && window->isAncestorOf(before) ? before.data() : toolbar;
}

} // namespace

namespace {

// The icons are made 8 smaller each way, so 32 by 32 leaves a 24 by 24 icon; see buildToolbar.
constexpr QSize ORVMainWindowToolbarButtonSize(32, 32);
constexpr QSize ORVMainWindowToolbarAddButtonSize(34, 32);

// The toolbar's display mode, kept across starts for every document window: "iconOnly", or
// icons and labels (the default) for anything else.
const QString ORVMainWindowToolbarDisplayModeDefault = QStringLiteral("ORVMainWindowToolbarDisplayMode");
const QString ORVMainWindowToolbarIconOnlyMode = QStringLiteral("iconOnly");
// Written when the labels come back. Reading compares with the icon-only value alone, so this one
// has the same effect as no stored value.
const QString ORVMainWindowToolbarIconAndLabelMode = QStringLiteral("iconAndLabel");

// A space item: fixed, or growing with the toolbar.
QAction* ORVMainWindowToolbarSpace(QObject* parent, bool flexible)
{
    // The space widget needs no parent of its own: setDefaultWidget hands it to the action, which
    // deletes it.
    auto* item = new QWidgetAction(parent);
    auto* space = new QWidget;
    if (flexible)
        space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    else
        space->setFixedWidth(16);
    item->setDefaultWidget(space);
    return item;
}

// The status area's frame: the backdrop image stretched under the status view.
class ORVMainWindowToolbarStatusFrame : public QLabel {
public:
    // The status view must already have its final size, because frame and backdrop are both cut to
    // it once, here. The frame becomes the view's parent, so deleting the frame would delete the
    // view too unless it is taken out first, as setToolbarItemIdentifiers does.
    explicit ORVMainWindowToolbarStatusFrame(QWidget* statusView)
    {
        setObjectName(QStringLiteral("ORVMainWindowToolbarStatusFrame"));
        setFixedSize(statusView->size());
        // An icon may hand out a pixmap smaller than the size asked for; scaling lets it still
        // fill the frame.
        setScaledContents(true);
        setPixmap(ORVToolbarImages::image(ORVToolbarImages::status).pixmap(statusView->size()));
        statusView->setParent(this);
        statusView->move(0, 0);
        // Changing a widget's parent hides it, so it has to be shown again.
        statusView->show();
    }
};

} // namespace

// The two flexible spaces share the spare width, which keeps the status area between the left and
// right groups. The calculator is left out and comes in through its toggle.
QStringList ORVDocumentMainWindowController::toolbarDefaultItemIdentifiers()
{
    return {ORVMainWindowToolbarAddItemIdentifier,
            ORVMainWindowToolbarUpdateAllItemIdentifier,
            ORVToolbarFlexibleSpaceItemIdentifier,
            ORVMainWindowToolbarStatusItemIdentifier,
            ORVToolbarFlexibleSpaceItemIdentifier,
            ORVMainWindowToolbarPayBillItemIdentifier,
            ORVMainWindowToolbarPostTransactionItemIdentifier};
}

QStringList ORVDocumentMainWindowController::toolbarAllowedItemIdentifiers()
{
    return {ORVMainWindowToolbarAddItemIdentifier,
            ORVMainWindowToolbarUpdateAllItemIdentifier,
            ORVMainWindowToolbarPayBillItemIdentifier,
            ORVMainWindowToolbarPostTransactionItemIdentifier,
            ORVMainWindowToolbarStatusItemIdentifier,
            ORVToolbarSeparatorItemIdentifier,
            ORVToolbarSpaceItemIdentifier,
            ORVToolbarFlexibleSpaceItemIdentifier};
}

// Made on first use and then reused, so the connection below exists once and one request opens one
// status board.
ORVDocumentStatusViewController* ORVDocumentMainWindowController::statusViewController()
{
    if (!m_statusViewController) {
        m_statusViewController = new ORVDocumentStatusViewController(orvDocument(), this);
        connect(m_statusViewController, &ORVDocumentStatusViewController::statusBoardWindowRequested, this,
                &ORVDocumentMainWindowController::presentStatusBoard);
    }
    return m_statusViewController;
}

// The parent owns the menu and the menu owns its actions, so deleting the button given as parent
// clears away all of them.
QMenu* ORVDocumentMainWindowController::makeNewAddMenuForToolbar(QWidget* parent)
{
    auto* menu = new QMenu(tr("Add"), parent);
    menu->setObjectName(QStringLiteral("ORVMainWindowToolbarAddMenu"));
    menu->addAction(ORVMActionRouter::makeAction(ORVShellActions::createNewAccount, tr("Add Account..."), menu));
    menu->addAction(ORVMActionRouter::makeAction(ORVShellActions::createNewBudget, tr("Add Budget..."), menu));
    menu->addAction(ORVMActionRouter::makeAction(ORVShellActions::createNewReport, tr("Add Report..."), menu));
    ORVMActionRouter::validateOnShow(menu);
    return menu;
}

// The icon is tinted with the button text colour the application palette has at the moment the
// item is made.
QAction* ORVDocumentMainWindowController::makeToolbarButtonItem(const QString& identifier, const QString& action, const QString& label,
                                                                const QString& toolTip, const QString& image)
{
    auto* item = new ORVToolbarButtonItem(identifier, action, label, this);
    item->setIcon(ORVToolbarImages::tinted(ORVToolbarImages::image(image), QApplication::palette().color(QPalette::ButtonText)));
    item->setToolTip(toolTip);
    return item;
}

// Each call makes a new item with the controller as its parent; whoever takes it out of the
// toolbar also has to delete it, or it stays until the controller goes. An identifier matched by
// no branch gives null, which callers must test for.
QAction* ORVDocumentMainWindowController::itemForItemIdentifier(const QString& identifier)
{
    QAction* item = nullptr;
    if (identifier == ORVMainWindowToolbarUpdateAllItemIdentifier) {
        item = makeToolbarButtonItem(identifier, ORVShellActions::performRefreshDocument, tr("Update"),
                                     tr("Download new transactions, update stock quotes and sync with devices."),
                                     ORVToolbarImages::refreshIcon);
    } else if (identifier == ORVMainWindowToolbarPayBillItemIdentifier) {
        item = makeToolbarButtonItem(identifier, ORVShellActions::performMakeNewPayment, tr("Pay"), tr("Send an online payment."),
                                     ORVToolbarImages::payment);
    } else if (identifier == ORVMainWindowToolbarPostTransactionItemIdentifier) {
        item = makeToolbarButtonItem(identifier, ORVShellActions::postScheduledTransaction, tr("Post"),
                                     tr("Manage upcoming scheduled transactions."), ORVToolbarImages::postTransaction);
    } else if (identifier == ORVMainWindowToolbarCalculatorIdentifier) {
        // A plain item: the calculator is always there to start.
        item = ORVMActionRouter::makeAction(ORVShellActions::launchCalculator, tr("Calculator"), this);
        item->setIcon(ORVToolbarImages::tinted(ORVToolbarImages::image(ORVToolbarImages::calculator),
                                               QApplication::palette().color(QPalette::ButtonText)));
        item->setToolTip(tr("Launch the calculator."));
    } else if (identifier == ORVMainWindowToolbarAddItemIdentifier) {
        auto* widgetItem = new QWidgetAction(this);
        auto* button = new QToolButton;
        button->setObjectName(QStringLiteral("ORVMainWindowToolbarAddButton"));
        // The button has no command of its own: pressing it opens the menu at once.
        button->setPopupMode(QToolButton::InstantPopup);
        button->setMenu(makeNewAddMenuForToolbar(button));
        button->setIcon(ORVToolbarImages::tinted(ORVToolbarImages::image(ORVToolbarImages::addIcon),
                                                 QApplication::palette().color(QPalette::ButtonText)));
        button->setText(tr("Add"));
        button->setToolTip(tr("Add an account, budget, or report."));
        button->setAutoRaise(true);
        button->setMinimumSize(ORVMainWindowToolbarAddButtonSize);
        // The button follows the toolbar's display mode and icon size like the other items.
        if (m_toolbar) {
            // QToolBar passes style changes on to the buttons it makes itself, not to a widget
            // brought in by a QWidgetAction, so this button copies the present style and then
            // listens for changes.
            button->setToolButtonStyle(m_toolbar->toolButtonStyle());
            button->setIconSize(m_toolbar->iconSize());
            connect(m_toolbar, &QToolBar::toolButtonStyleChanged, button, &QToolButton::setToolButtonStyle);
        }
        // From here the action owns the button, and through it the menu, so deleting the item
        // removes all three.
        widgetItem->setDefaultWidget(button);
        widgetItem->setText(tr("Add"));
        widgetItem->setToolTip(button->toolTip());
        widgetItem->setMenu(button->menu());
        item = widgetItem;
    } else if (identifier == ORVMainWindowToolbarStatusItemIdentifier) {
        auto* widgetItem = new QWidgetAction(this);
        // The status view lives as long as its controller; the frame is made anew for each item.
        widgetItem->setDefaultWidget(new ORVMainWindowToolbarStatusFrame(statusViewController()->statusView()));
        item = widgetItem;
    } else if (identifier == ORVToolbarFlexibleSpaceItemIdentifier || identifier == ORVToolbarSpaceItemIdentifier) {
        item = ORVMainWindowToolbarSpace(this, identifier == ORVToolbarFlexibleSpaceItemIdentifier);
    } else if (identifier == ORVToolbarSeparatorItemIdentifier) {
        // A separator gets the identifier property below like any other item, so
        // toolbarItemIdentifiers can report it.
        item = new QAction(this);
        item->setSeparator(true);
    }
    // This property is how the other methods recognise an item. Without it the calculator toggle
    // would not find its item, and the status view would not be rescued when the items are
    // replaced.
    if (item)
        item->setProperty(ORVToolbarItemIdentifierProperty, identifier);
    return item;
}

// The order matters: style and icon size are set before the items are made, because the Add button
// copies both from the toolbar when it is built.
void ORVDocumentMainWindowController::buildToolbar()
{
    m_toolbar = new ORVKeptBackgroundToolBar(tr("Toolbar"), window());
    m_toolbar->setObjectName(QStringLiteral("ORVMainWindowToolbar"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setIconSize(ORVMainWindowToolbarButtonSize - QSize(8, 8));
    // Without a document there are no defaults to read, and the toolbar starts with labels.
    const bool iconOnly = orvDocument()
        && orvDocument()->environment().userDefaults().stringForKey(ORVMainWindowToolbarDisplayModeDefault)
            == ORVMainWindowToolbarIconOnlyMode;
    m_toolbar->setToolButtonStyle(iconOnly ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextUnderIcon);
    // With this policy a right click raises the signal handled below instead of reaching the main
    // window's own menu of toolbars.
    m_toolbar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_toolbar, &QToolBar::customContextMenuRequested, this, [this](const QPoint& position) {
        // The menu is built anew for each request, so its check marks show the present state. It
        // is a local object and lasts until exec returns.
        QMenu menu(m_toolbar);
        QAction* labels = menu.addAction(tr("Show Labels"), this, &ORVDocumentMainWindowController::toggleToolbarDisplayMode);
        // The check mark is for show: the toggle looks at the toolbar's style, not at whether this
        // action is checked.
        labels->setCheckable(true);
        labels->setChecked(m_toolbar->toolButtonStyle() == Qt::ToolButtonTextUnderIcon);
        QAction* calculator = menu.addAction(tr("Show Calculator"), this, &ORVDocumentMainWindowController::toggleCalculatorToolbarItem);
        calculator->setCheckable(true);
        calculator->setChecked(toolbarItemIdentifiers().contains(ORVMainWindowToolbarCalculatorIdentifier));
        menu.exec(m_toolbar->mapToGlobal(position));
    });
    window()->addToolBar(Qt::TopToolBarArea, m_toolbar);
    // Needs the style and icon size set above. It validates the new items at its end, so no
    // separate call is needed here.
    setToolbarItemIdentifiers(toolbarDefaultItemIdentifiers());
    // Buttons follow the focus (the page in front has its say) and the document.
    m_focusConnection = connect(qApp, &QApplication::focusChanged, this, [this] { validateToolbarItems(); });
    if (orvDocument())
        connect(orvDocument(), &ORVDocument::documentDidChange, this, [this] { validateToolbarItems(); });
}

// Replaces all items, in the order given. Unknown identifiers are skipped and a repeated one gives
// a separate item each time: the default list names the flexible space twice and so yields seven
// items, two of them spaces. Before buildToolbar it does nothing.
void ORVDocumentMainWindowController::setToolbarItemIdentifiers(const QStringList& identifiers)
{
    if (!m_toolbar)
        return;
    // The list returned by actions() is a copy, so removing items does not disturb the loop.
    for (QAction* item : m_toolbar->actions()) {
        m_toolbar->removeAction(item);
        // The status view stays with its controller when the frame that holds it goes.
        if (m_statusViewController && m_statusViewController->isViewLoaded()
            && item->property(ORVToolbarItemIdentifierProperty).toString() == ORVMainWindowToolbarStatusItemIdentifier)
            m_statusViewController->statusView()->setParent(nullptr);
        // Deletion waits for the event loop, so an item whose signal is still being handled
        // outlives this call. The status view has to be out of its frame by then.
        item->deleteLater();
    }
    for (const QString& identifier : identifiers)
        if (QAction* item = itemForItemIdentifier(identifier))
            m_toolbar->addAction(item);
    validateToolbarItems();
}

// Reads the toolbar itself, in shown order, so there is no second list to keep in step. Without a
// toolbar the result is empty.
QStringList ORVDocumentMainWindowController::toolbarItemIdentifiers() const
{
    QStringList identifiers;
    if (m_toolbar)
        for (const QAction* item : m_toolbar->actions())
            identifiers.append(item->property(ORVToolbarItemIdentifierProperty).toString());
    return identifiers;
}

void ORVDocumentMainWindowController::toggleToolbarDisplayMode()
{
    if (!m_toolbar)
        return;
    // This is the mode to change to, not the present one: with labels shown it is true, so the
    // style becomes icon only and "iconOnly" is stored; the next call stores "iconAndLabel".
    const bool iconOnly = m_toolbar->toolButtonStyle() == Qt::ToolButtonTextUnderIcon;
    // The Add button follows through the style signal. The change holds for this toolbar even when
    // there is no document to store it through.
    m_toolbar->setToolButtonStyle(iconOnly ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextUnderIcon);
    if (orvDocument())
        orvDocument()->environment().userDefaults().setObject(
            iconOnly ? ORVMainWindowToolbarIconOnlyMode : ORVMainWindowToolbarIconAndLabelMode, ORVMainWindowToolbarDisplayModeDefault);
}

// Whether the item is in the toolbar is the whole state: one that is found is removed, otherwise a
// new one is added at the end, after Post in the default set.
void ORVDocumentMainWindowController::toggleCalculatorToolbarItem()
{
    if (!m_toolbar)
        return;
    for (QAction* item : m_toolbar->actions()) {
        if (item->property(ORVToolbarItemIdentifierProperty).toString() == ORVMainWindowToolbarCalculatorIdentifier) {
            m_toolbar->removeAction(item);
            item->deleteLater();
            return;
        }
    }
    if (QAction* item = itemForItemIdentifier(ORVMainWindowToolbarCalculatorIdentifier))
        m_toolbar->addAction(item);
}

void ORVDocumentMainWindowController::launchCalculator()
{
    ORVDesktopPrograms::launchFirstInstalled(ORVDesktopPrograms::calculators());
}

// Button items check themselves; other items are checked through the router if they carry an
// action name. Spaces, separators and the status area carry none and are left as they are.
void ORVDocumentMainWindowController::validateToolbarItems()
{
    if (!m_toolbar)
        return;
    QWidget* from = ORVDocumentMainWindowToolbarValidationStart(window(), m_toolbar);
    for (QAction* item : m_toolbar->actions()) {
        // The badge is refreshed on each pass, so a document change brings it up to date along
        // with the enabled states.
        if (item->property(ORVToolbarItemIdentifierProperty).toString() == ORVMainWindowToolbarPostTransactionItemIdentifier)
            updateRemindersBadge(item);
        if (auto* button = qobject_cast<ORVToolbarButtonItem*>(item))
            button->validate(from);
        else if (const QString action = item->property(ORVMActionRouter::actionPropertyName).toString(); !action.isEmpty())
            item->setEnabled(ORVMActionRouter::validateAction(action, item, nullptr, from));
    }
}

void ORVDocumentMainWindowController::addToolbarCommands()
{
    addWindowAction(ORVShellActions::toggleToolbarDisplayMode, [this](QObject*) { toggleToolbarDisplayMode(); });
    addWindowAction(ORVShellActions::toggleCalculatorToolbarItem, [this](QObject*) { toggleCalculatorToolbarItem(); });
    // The exclusive-or flips the full-screen bit alone. A maximized window becomes maximized and
    // full screen, and the next call leaves it maximized again.
    addWindowAction(ORVShellActions::toggleFullScreen, [this](QObject*) {
        if (QWidget* shown = window())
            shown->setWindowState(shown->windowState() ^ Qt::WindowFullScreen);
    });
    addAction(ORVShellActions::launchCalculator, [this](QObject*) { launchCalculator(); });
    addDiagnosticCommands();
}

// Does nothing without a document, a status board or a loaded window, since the sheet needs all
// three.
void ORVDocumentMainWindowController::presentStatusBoard()
{
    ORVDocument* document = orvDocument();
    if (!document || !document->statusBoard() || !isWindowLoaded())
        return;
    auto* board = new ORVStatusBoardWindowController(std::make_shared<ORVStatusBoardMessages>(document->statusBoard()), this);
    QDialog* sheet = board->window();
    // The flags are passed on because setParent without them would clear the window flags and turn
    // the dialog into a plain child widget inside the main window.
    sheet->setParent(window(), sheet->windowFlags());
    sheet->setWindowModality(Qt::WindowModal);
    // Sent before the sheet is presented, so a listener has the board in hand before the user can
    // answer it.
    emit statusBoardPresented(board);
    const QPointer<ORVStatusBoardWindowController> ended(board);
    // The board goes once its sheet has finished. Deletion is deferred because the sheet is still
    // sending its signal at this point.
    connect(sheet, &QDialog::finished, board, [ended] {
        if (ended)
            ended->deleteLater();
    });
    // The result code is ignored; the clean-up hangs on the finished signal above.
    document->environment().sheetPresenter().presentSheet(window(), sheet, [](int) {});
}
