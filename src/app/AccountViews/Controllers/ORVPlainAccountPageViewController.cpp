#include "AccountViews/Controllers/ORVPlainAccountPageViewController.h"

#include "AccountViews/ORVAccountViewsActions.h"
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
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

ORVPlainAccountPageViewController::ORVPlainAccountPageViewController(QObject* parent) : ORVDisplayableItemPlainContentViewController(parent)
{
    addAction(
        ORVAccountViewsActions::newTransaction, [this](QObject*) { newTransaction(); },
        [this](const ORVMValidationItem&) { return canAddNewTransaction(); });
}

bool ORVPlainAccountPageViewController::canAddNewTransaction() const
{
    return m_table && m_source && !ORVTransactionEntryEditing::isEditing(*m_table);
}

bool ORVPlainAccountPageViewController::newTransaction()
{
    if (!canAddNewTransaction())
        return false;
    if (m_rootView)
        m_rootView->updatePrimitiveLayoutIfNeeded();
    return ORVTransactionEntryEditing::insertNewTransaction(*m_table, m_shownAccountID);
}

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
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    m_titleLabel->setFont(titleFont);
    m_titleLabel->setContentsMargins(12, 8, 12, 6);
    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 12, 0);
    titleRow->addWidget(m_titleLabel, 1);
    m_newTransactionButton = new QPushButton(tr("New Transaction"), view);
    m_newTransactionButton->setObjectName(QStringLiteral("new-transaction"));
    m_newTransactionButton->setFocusPolicy(Qt::TabFocus);
    connect(m_newTransactionButton, &QPushButton::clicked, this, [this] { newTransaction(); });
    titleRow->addWidget(m_newTransactionButton);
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
    showItem();
    return view;
}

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
    if (!m_table)
        return;
    const ORVDisplayableItem item = displayableItem();
    const QString accountID = ORVPrimaryAccountPresenterFactory::primaryAccountIDForDisplayableItem(item);
    const auto context = mainContext();
    if (accountID.isEmpty() || !context) {
        m_titleLabel->setText(accountID.isEmpty() ? tr("No account") : QString());
        return;
    }
    if (!m_source || m_shownAccountID != accountID) {
        auto source = std::make_shared<ORVPlainAccountRegisterSource>(context, accountID);
        orv::Error error;
        if (!source->load(&error)) {
            m_titleLabel->setText(tr("This account cannot be shown: %1").arg(error.localizedDescription()));
            m_table->setDataSource(nullptr);
            m_source.reset();
            return;
        }
        source->setTable(m_table);
        m_source = source;
        m_shownAccountID = accountID;
        m_table->setDataSource(m_source);
        m_titleLabel->setText(m_source->accountName());
    }
    QPointer<ORVPlainAccountPageViewController> self(this);
    m_table->setTransferNavigationRequest([self](const std::shared_ptr<ORVCAccountingLineItem>& transfer) {
        if (!self || !self->m_source)
            return;
        const ORVDisplayableItem target = self->m_source->displayableItemForTransferLineItem(transfer);
        if (!target.isNull())
            ORVDisplayableItemRequests::navigateForwardToDisplayableItem(ORVDisplayableItemRequests::chainFrom(self.data()), target);
    });
    m_rootView->updatePrimitiveLayoutIfNeeded(); // loads the rows' layout and makes the controller
    m_rootView->setMinimumLayoutWidth(m_table->minimumRowWidth());
    // The register's line items to select and expand, as the item carries them for the transaction list.
    const QVariantMap lineItems = item.property(ORVPrimaryAccountDisplayableItemAspectTransactionListPropertiesKey).toMap();
    m_pendingExpansion = lineItems.value(ORVPrimaryAccountDisplayableItemExpandedLineItemsKey).toStringList();
    m_pendingSelection = lineItems.value(ORVPrimaryAccountDisplayableItemSelectedLineItemsKey).toStringList();
    applyItemState();
}

void ORVPlainAccountPageViewController::viewDidAppear()
{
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
    if (!m_pendingExpansion.isEmpty())
        m_table->expandSplitLineItems(true, m_source->lineItemsWithIDs(m_pendingExpansion));
    const ORVLineItemTableLineItems selection = m_source->lineItemsWithIDs(m_pendingSelection);
    if (!selection.isEmpty()) {
        m_table->selectLineItems(selection, false);
        m_table->scrollLineItemToVisible(selection.first());
    }
    m_pendingExpansion.clear();
    m_pendingSelection.clear();
}

bool ORVPlainAccountPageViewController::selectInitialFirstResponder()
{
    return m_rootView && m_rootView->selectInitialFirstResponder();
}

bool ORVPlainAccountPageViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_rootView && event->type() == QEvent::Paint)
        updateSnapshotLines();
    return ORVDisplayableItemPlainContentViewController::eventFilter(watched, event);
}

void ORVPlainAccountPageViewController::updateSnapshotLines()
{
    if (!isViewLoaded() || !m_rootView || !m_table)
        return;
    QStringList lines;
    const auto layoutTable = m_table->table();
    if (m_source && layoutTable) {
        // The shown part of the root view, in the layout table's coordinates.
        const QRect shown = m_rootView->fixedUpVisibleRect();
        double x = 0;
        double y = 0;
        for (ORVCLayoutPrimitivePtr primitive = layoutTable; primitive;
             primitive = std::dynamic_pointer_cast<ORVCLayoutPrimitive>(primitive->container())) {
            x += primitive->frame().x;
            y += primitive->frame().y;
        }
        for (const QString& row : m_table->rowTextsInRect(ORVCLayoutRect(shown.x() - x, shown.y() - y, shown.width(), shown.height())))
            lines << QStringLiteral("register row: %1").arg(row);
    }
    view()->setProperty(ORVWindowSnapshotLinesProperty, lines);
}
