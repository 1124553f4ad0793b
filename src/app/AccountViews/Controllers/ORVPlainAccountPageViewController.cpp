/*
 * Shows one account's register as a page and opens the account's sheets over it. loadView builds
 * the title row, the account menu and the table, and showItem then gives the table a row source
 * for the account named by the current item; it runs again when the item changes, and before the
 * view appears if there is still no source. The selection and expanded splits an item asks for
 * wait in two lists until applyItemState finds the table laid out. The statement, balance and
 * account editors each work in a fresh writable context, and a tracked pointer to each keeps a
 * second one of the same kind from opening.
 */
#include "AccountViews/Controllers/ORVPlainAccountPageViewController.h"

#include "AccountViews/Controllers/ORVPrimaryAccountAdjustBalanceWindowController.h"
#include "AccountViews/Controllers/ORVPrimaryAccountEditorViewController.h"
#include "AccountViews/ORVAccountViewsActions.h"
#include "AccountViews/Presenters/ORVAccountPageSheets.h"
#include "AccountViews/Presenters/ORVPlainAccountRegisterSource.h"

#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"
#include "TransactionEntry/Public/ORVTransactionEntryEditing.h"

#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Shell/Public/ORVApplication.h"
#include "Shell/Public/ORVDocument.h"

#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Layout/Primitives/ORVCLayoutPrimitiveContainer.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Popovers/ORVMPopoverViewController.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

ORVPlainAccountPageViewController::ORVPlainAccountPageViewController(QObject* parent) : ORVDisplayableItemPlainContentViewController(parent)
{
    addAction(
        ORVAccountViewsActions::newTransaction, [this](QObject*) { newTransaction(); },
        [this](const ORVMValidationItem&) { return canAddNewTransaction(); });
    // The three sheet commands share one rule: a source is loaded and none of the three is open,
    // so an open balance sheet also disables the statement and edit commands. The menu built in
    // loadView repeats this test, and the two have to change together.
    const auto canOpenSheet = [this](const ORVMValidationItem&) {
        return m_source && !m_statementSheet && !m_adjustBalanceSheet && !m_editorPopover;
    };
    addAction(ORVAccountViewsActions::makeNewStatement, [this](QObject*) { makeNewStatement(); }, canOpenSheet);
    addAction(ORVAccountViewsActions::adjustAccountBalance, [this](QObject*) { adjustAccountBalance(); }, canOpenSheet);
    addAction(ORVAccountViewsActions::editAccount, [this](QObject*) { editAccount(); }, canOpenSheet);
}

namespace {
// Built on the first call and shared by all pages; the reference lets the setter below replace it
// in place.
ORVTransactionDeleteConfirmation& plainAccountPageDefaultDeleteConfirmation()
{
    static ORVTransactionDeleteConfirmation confirmation;
    return confirmation;
}

// The empty callback means nothing waits for the alert to be dismissed. Sheet completions pass a
// null window when the page has gone in the meantime.
void plainAccountPagePresentError(QWidget* window, const orv::Error& error)
{
    ORVMAlert alert = ORVMAlert::make(error.localizedDescription());
    alert.style = ORVMAlert::Style::Critical;
    ORVMSheetPresenter::shared().presentAlert(window, alert, {});
}
} // namespace

// The register looks the confirmation up at each deletion, so a change here also reaches pages
// already shown; a statement sheet is handed the one in force when it is opened.
void ORVPlainAccountPageViewController::setDefaultTransactionDeleteConfirmation(ORVTransactionDeleteConfirmation confirmation)
{
    plainAccountPageDefaultDeleteConfirmation() = std::move(confirmation);
}

ORVTransactionDeleteConfirmation ORVPlainAccountPageViewController::defaultTransactionDeleteConfirmation()
{
    return plainAccountPageDefaultDeleteConfirmation();
}

bool ORVPlainAccountPageViewController::makeNewStatement()
{
    if (!m_source || m_statementSheet || !isViewLoaded())
        return false;
    orv::Error error;
    // Both steps report into the same error. Without a context no statement is tried, and either
    // failure ends in the one branch below, which drops the context together with anything already
    // inserted in it.
    const auto context = ORVAccountPageSheets::makeWritableContext(mainContext(), &error);
    const auto statement = context ? ORVAccountPageSheets::insertNewStatement(*context, m_shownAccountID, &error) : nullptr;
    if (!statement) {
        ORVAccountPageSheets::discardWritableContext(context);
        plainAccountPagePresentError(view()->window(), error);
        return false;
    }
    auto* sheet = new ORVStatementEditorWindowController(view()->window());
    sheet->setDeleteConfirmation(m_deleteConfirmation ? m_deleteConfirmation : plainAccountPageDefaultDeleteConfirmation());
    // Set before the sheet begins, so that a command validated while it opens already counts it as
    // open.
    m_statementSheet = sheet;
    QPointer<ORVPlainAccountPageViewController> self(this);
    // The sheet may end after the page is gone: self is then null, while the sheet and the context
    // are captured by value and can still be committed or discarded.
    const bool opened = sheet->beginSheetModalForWindow(view()->window(), statement, [self, sheet, context](int code) {
        orv::Error failure;
        if (code == ORVStatementEditorSaveCode) {
            // Attachments are removed after a successful commit and not before, since after a
            // failed one the stored records may still refer to them. The list comes from the
            // sheet's session, which is one reason the sheet is deleted last.
            if (ORVAccountPageSheets::commitWritableContext(context, &failure))
                ORVAccountPageSheets::removeDeletedAttachments(*context, sheet->session()->deletedAttachments());
            else
                plainAccountPagePresentError(self ? self->view()->window() : nullptr, failure);
        } else {
            ORVAccountPageSheets::discardWritableContext(context);
        }
        if (self)
            self->m_statementSheet = nullptr;
        // Deferred because this lambda is called on behalf of the sheet; deleting it outright
        // could pull the object from under its own running code.
        sheet->deleteLater();
    });
    // m_statementSheet needs no reset here: it is a QPointer and turns null once the deferred
    // deletion has run.
    if (!opened) {
        ORVAccountPageSheets::discardWritableContext(context);
        sheet->deleteLater();
        return false;
    }
    return true;
}

bool ORVPlainAccountPageViewController::adjustAccountBalance()
{
    if (!m_source || m_adjustBalanceSheet || !isViewLoaded())
        return false;
    orv::Error error;
    const auto context = ORVAccountPageSheets::makeWritableContext(mainContext(), &error);
    if (!context) {
        plainAccountPagePresentError(view()->window(), error);
        return false;
    }
    // The sheet gets the account's ID and the context rather than the page's own objects, so its
    // edits stay apart from what the register reads until they are committed.
    auto* sheet = new ORVPrimaryAccountAdjustBalanceWindowController(m_shownAccountID, context, view()->window());
    m_adjustBalanceSheet = sheet;
    QPointer<ORVPlainAccountPageViewController> self(this);
    sheet->beginSheetModalForWindow(view()->window(), [self, sheet, context](int code) {
        orv::Error failure;
        // Code 1 commits; every other way of ending the sheet discards the context.
        if (code == 1) {
            if (!ORVAccountPageSheets::commitWritableContext(context, &failure))
                plainAccountPagePresentError(self ? self->view()->window() : nullptr, failure);
        } else {
            ORVAccountPageSheets::discardWritableContext(context);
        }
        if (self)
            self->m_adjustBalanceSheet = nullptr;
        sheet->deleteLater();
    });
    // True means that the sheet was put up, not that a balance was changed; the outcome arrives
    // later in the completion.
    return true;
}

bool ORVPlainAccountPageViewController::editAccount()
{
    if (!m_source || m_editorPopover || !isViewLoaded())
        return false;
    orv::Error error;
    const auto context = ORVAccountPageSheets::makeWritableContext(mainContext(), &error);
    if (!context) {
        plainAccountPagePresentError(view()->window(), error);
        return false;
    }
    auto* editor = new ORVPrimaryAccountEditorViewController(m_shownAccountID, context);
    auto* popover = new ORVMPopoverViewController(editor, this);
    popover->setShowButtons(false);
    m_editorPopover = popover;
    // The popover points at the account button, or at the whole view if the button no longer
    // exists.
    QWidget* anchor = m_accountMenuButton ? static_cast<QWidget*>(m_accountMenuButton) : view();
    ORVMPopover* shown = popover->presentRelativeToRect(anchor->rect(), anchor, Qt::LeftEdge);
    if (!shown) {
        // Deleted at once, unlike in the closing handler: nothing is connected yet, and
        // m_editorPopover turns null immediately, so the next attempt is not refused.
        delete popover;
        ORVAccountPageSheets::discardWritableContext(context);
        return false;
    }
    shown->setBehavior(ORVMPopover::Behavior::SemiTransient);
    QPointer<ORVPlainAccountPageViewController> self(this);
    // With the popover as the connection's context object, the handler is disconnected when the
    // popover is destroyed.
    QObject::connect(shown, &ORVMPopover::willClose, popover, [self, popover, context] {
        // Saved: the editor's context is committed; a child passes it on to the document.
        if (const auto parent = context->parentAccountingContext()) {
            orv::Error failure;
            // self is tested last on purpose: the parent's changes are committed even when the
            // page is gone, and just the alert is dropped. The child is detached whether or not
            // the commit succeeds.
            if (parent->hasChanges() && !parent->commitChanges(&failure) && self)
                plainAccountPagePresentError(self->view()->window(), failure);
            parent->detachChildContext(context);
        }
        if (self)
            self->m_editorPopover = nullptr;
        popover->deleteLater();
    });
    return true;
}

bool ORVPlainAccountPageViewController::canAddNewTransaction() const
{
    // While the table is already editing a transaction, a second new one is refused.
    return m_table && m_source && !ORVTransactionEntryEditing::isEditing(*m_table);
}

bool ORVPlainAccountPageViewController::newTransaction()
{
    if (!canAddNewTransaction())
        return false;
    // Laying out the table is what makes its controller (see showItem), so pending layout is done
    // before a row is inserted.
    if (m_rootView)
        m_rootView->updatePrimitiveLayoutIfNeeded();
    return ORVTransactionEntryEditing::insertNewTransaction(*m_table, m_shownAccountID);
}

// The table and the source are shared pointers that registerTable and registerSource hand out, so
// they can outlive the page; both links are cut here. m_rootView is already null if the view was
// destroyed first.
ORVPlainAccountPageViewController::~ORVPlainAccountPageViewController()
{
    if (m_rootView)
        m_rootView->setRootPrimitive(nullptr);
    if (m_table)
        m_table->setDataSource(nullptr);
}

QWidget* ORVPlainAccountPageViewController::loadView()
{
    auto* view = new QWidget;
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_titleLabel = new QLabel(view);
    m_titleLabel->setObjectName(QStringLiteral("account-title"));
    QFont titleFont = m_titleLabel->font();
    titleFont.setBold(true);
    // Scales with the platform's font: a 10 point default gives a 13 point title.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    m_titleLabel->setFont(titleFont);
    m_titleLabel->setContentsMargins(12, 8, 12, 6);
    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 12, 0);
    // The stretch of 1 gives the title all spare width and keeps the buttons at the right edge.
    titleRow->addWidget(m_titleLabel, 1);
    m_newTransactionButton = new QPushButton(tr("New Transaction"), view);
    m_newTransactionButton->setObjectName(QStringLiteral("new-transaction"));
    // Reachable with Tab, but a click does not take the keyboard focus away from the register.
    m_newTransactionButton->setFocusPolicy(Qt::TabFocus);
    connect(m_newTransactionButton, &QPushButton::clicked, this, [this] { newTransaction(); });
    titleRow->addWidget(m_newTransactionButton);
    // The account's sheets, in one menu so that the page stays narrow.
    auto* accountMenu = new QMenu(view);
    // Each entry runs a member function through its pointer and ignores the returned bool. The
    // object name is not translated, so an entry can be found by it in any language.
    const auto command = [this, accountMenu](const QString& title, const QString& name, bool (ORVPlainAccountPageViewController::*run)()) {
        QAction* action = accountMenu->addAction(title);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, [this, run] { (this->*run)(); });
    };
    command(tr("Reconcile..."), QStringLiteral("reconcile"), &ORVPlainAccountPageViewController::makeNewStatement);
    command(tr("Adjust Balance..."), QStringLiteral("adjust-balance"), &ORVPlainAccountPageViewController::adjustAccountBalance);
    command(tr("Edit Account..."), QStringLiteral("edit-account"), &ORVPlainAccountPageViewController::editAccount);
    m_accountMenuButton = new QToolButton(view);
    m_accountMenuButton->setObjectName(QStringLiteral("account-menu"));
    m_accountMenuButton->setText(tr("Account"));
    m_accountMenuButton->setMenu(accountMenu);
    m_accountMenuButton->setPopupMode(QToolButton::InstantPopup);
    m_accountMenuButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_accountMenuButton->setFocusPolicy(Qt::TabFocus);
    // The entries' state is worked out each time the menu opens; nothing updates it in between.
    connect(accountMenu, &QMenu::aboutToShow, this, [this, accountMenu] {
        for (QAction* action : accountMenu->actions())
            action->setEnabled(m_source && !m_statementSheet && !m_adjustBalanceSheet && !m_editorPopover);
    });
    titleRow->addWidget(m_accountMenuButton);
    column->addLayout(titleRow);
    ORVMLayoutRootView* rootView = nullptr;
    QScrollArea* area = ORVMLayoutRootView::makeScrollArea(&rootView, view);
    // Narrower than its columns need, the register scrolls sideways rather than overlapping them.
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setObjectName(QStringLiteral("account-register"));
    rootView->setBackgroundColor(QColor(Qt::white));
    m_rootView = rootView;
    rootView->installEventFilter(this); // the snapshot lines follow what is drawn
    column->addWidget(area, 1);
    m_table = std::make_shared<ORVLineItemTablePrimitive>();
    m_table->setLineItemStyle(ORVLineItemStyleRegister);
    m_rootView->setRootPrimitive(m_table);
    // Comes last because showItem needs the label, the root view and the table. The document may
    // not be known yet, in which case viewWillAppear tries again.
    showItem();
    return view;
}

// A context given through setMainContext wins. Otherwise the result is null until there is a
// document with an accounting engine, and callers have to expect that.
std::shared_ptr<ORVCAccountingContext> ORVPlainAccountPageViewController::mainContext()
{
    if (m_mainContext)
        return m_mainContext;
    ORVDocument* shown = document();
    const auto engine = shown ? shown->accountingEngine() : nullptr;
    return engine ? engine->mainQueueContext() : nullptr;
}

void ORVPlainAccountPageViewController::representedObjectDidChange()
{
    showItem();
}

void ORVPlainAccountPageViewController::viewWillAppear()
{
    // The document is known once the view is in its window.
    if (!m_source)
        showItem();
}

void ORVPlainAccountPageViewController::showItem()
{
    // The item can change before the view is loaded; loadView calls this method itself once the
    // table exists.
    if (!m_table)
        return;
    const ORVDisplayableItem item = displayableItem();
    const QString accountID = ORVPrimaryAccountPresenterFactory::primaryAccountIDForDisplayableItem(item);
    const auto context = mainContext();
    if (accountID.isEmpty() || !context) {
        // The title says that there is no account when the item names none, and stays blank when
        // just the context is missing.
        m_titleLabel->setText(accountID.isEmpty() ? tr("No account") : QString());
        return;
    }
    // The source is rebuilt for a different account or after a failed load. An item for the same
    // account keeps its rows and goes straight on to the selection below.
    if (!m_source || m_shownAccountID != accountID) {
        auto source = std::make_shared<ORVPlainAccountRegisterSource>(context, accountID);
        orv::Error error;
        if (!source->load(&error)) {
            m_titleLabel->setText(tr("This account cannot be shown: %1").arg(error.localizedDescription()));
            m_table->setDataSource(nullptr);
            // With no source the sheet commands are disabled, and the next showItem loads again
            // even for the same account.
            m_source.reset();
            return;
        }
        source->setTable(m_table);
        QPointer<ORVPlainAccountPageViewController> page(this);
        // The page is held weakly because the source may outlive it. Its own confirmation comes
        // before the shared one.
        source->setDeletionConfirmation([page](const QSet<QString>& ids, std::function<void(bool, bool)> completion) {
            const ORVTransactionDeleteConfirmation confirm =
                !page ? nullptr : page->m_deleteConfirmation ? page->m_deleteConfirmation : plainAccountPageDefaultDeleteConfirmation();
            // With no page or no confirmation nobody is asked, and the completion is called at
            // once.
            if (!confirm) {
                completion(true, false);
                return;
            }
            // A register row stands for its transaction: the whole transactions go.
            confirm(page->view()->window(), ids, 1, page->mainContext(), std::move(completion));
        });
        // The source and the ID change together, and after a successful load only: the sheets and
        // new transactions use the ID whenever a source is present.
        m_source = source;
        m_shownAccountID = accountID;
        m_table->setDataSource(m_source);
        m_titleLabel->setText(m_source->accountName());
    }
    QPointer<ORVPlainAccountPageViewController> self(this);
    // The source is looked up when the button is used, not captured, so the request follows the
    // page to another account. A null target is ignored.
    m_table->setTransferNavigationRequest([self](const std::shared_ptr<ORVCAccountingLineItem>& transfer) {
        if (!self || !self->m_source)
            return;
        const ORVDisplayableItem target = self->m_source->displayableItemForTransferLineItem(transfer);
        if (!target.isNull())
            ORVDisplayableItemRequests::navigateForwardToDisplayableItem(ORVDisplayableItemRequests::chainFrom(self.data()), target);
    });
    m_rootView->updatePrimitiveLayoutIfNeeded(); // loads the rows' layout and makes the controller
    // Below this width the scroll area scrolls sideways.
    m_rootView->setMinimumLayoutWidth(m_table->minimumRowWidth());
    // The register's line items to select and expand, as the item carries them for the transaction list.
    const QVariantMap lineItems = item.property(ORVPrimaryAccountDisplayableItemAspectTransactionListPropertiesKey).toMap();
    // An item without these properties gives empty lists, and applyItemState then does nothing.
    // Requests left over from an earlier item are overwritten.
    m_pendingExpansion = lineItems.value(ORVPrimaryAccountDisplayableItemExpandedLineItemsKey).toStringList();
    m_pendingSelection = lineItems.value(ORVPrimaryAccountDisplayableItemSelectedLineItemsKey).toStringList();
    applyItemState();
}

void ORVPlainAccountPageViewController::viewDidAppear()
{
    // The second chance for a request that showItem made before the table was laid out; one
    // already applied has emptied the lists, so nothing is repeated.
    applyItemState();
}

void ORVPlainAccountPageViewController::applyItemState()
{
    if (!m_source || !m_table || (m_pendingExpansion.isEmpty() && m_pendingSelection.isEmpty()))
        return;
    if (m_rootView)
        m_rootView->updatePrimitiveLayoutIfNeeded();
    if (!m_table->table())
        return; // not laid out yet: when the view appears
    // Expanding comes before selecting and scrolling because it moves the rows below; scrolling
    // first could leave the selected row out of view.
    if (!m_pendingExpansion.isEmpty())
        m_table->expandSplitLineItems(true, m_source->lineItemsWithIDs(m_pendingExpansion));
    const ORVLineItemTableLineItems selection = m_source->lineItemsWithIDs(m_pendingSelection);
    // If the source finds none of the IDs, the current selection is left alone. With several
    // found, the view scrolls to the first.
    if (!selection.isEmpty()) {
        m_table->selectLineItems(selection, false);
        m_table->scrollLineItemToVisible(selection.first());
    }
    // Cleared even when nothing was found, so that a later appearance of the view does not
    // override what the user has selected since.
    m_pendingExpansion.clear();
    m_pendingSelection.clear();
}

bool ORVPlainAccountPageViewController::selectInitialFirstResponder()
{
    // False while the view is not loaded.
    return m_rootView && m_rootView->selectInitialFirstResponder();
}

bool ORVPlainAccountPageViewController::eventFilter(QObject* watched, QEvent* event)
{
    // Runs before the root view handles the paint event. The base class's answer is returned, so
    // the painting itself goes on.
    if (watched == m_rootView && event->type() == QEvent::Paint)
        updateSnapshotLines();
    return ORVDisplayableItemPlainContentViewController::eventFilter(watched, event);
}

void ORVPlainAccountPageViewController::updateSnapshotLines()
{
    if (!isViewLoaded() || !m_rootView || !m_table)
        return;
    // Without a source the empty list is still stored, which removes the lines of an earlier
    // account. A row reading "Rent" becomes "register row: Rent".
    QStringList lines;
    if (m_source) {
        for (const QString& row : m_table->rowTextsInView())
            lines << QStringLiteral("register row: %1").arg(row);
    }
    view()->setProperty(ORVWindowSnapshotLinesProperty, lines);
}
