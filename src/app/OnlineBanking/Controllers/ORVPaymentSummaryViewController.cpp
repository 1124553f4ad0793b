#include "OnlineBanking/Controllers/ORVPaymentSummaryViewController.h"

#include "OnlineBanking/ORVOnlineBankingActions.h"
#include "OnlineBanking/ORVOnlineBankingModule.h"
#include "OnlineBanking/Presenters/ORVPaymentAssistantSessions.h"
#include "OnlineBanking/Views/ORVPaymentDetailView.h"

#include "Shell/Public/ORVApplication.h"
#include "Shell/Public/ORVApplicationEnvironment.h"
#include "Shell/Public/ORVDocument.h"

#include "Layout/Tables/ORVCLayoutTablePrimitive.h"
#include "MacOSSupport/Actions/ORVMCommand.h"
#include "MacOSSupport/Assistants/ORVMAssistantPresentation.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/Popovers/ORVMPopoverViewController.h"

#include <QCoreApplication>
#include <QWidget>

namespace {

QString paymentPageText(const char* text)
{
    return QCoreApplication::translate("", text);
}

ORVPaymentSummaryViewController::AssistantPresenter& paymentPageAssistantPresenter()
{
    static ORVPaymentSummaryViewController::AssistantPresenter presenter;
    return presenter;
}

ORVPaymentRepresentedObjectRef paymentPageRowOf(const ORVMRepresentedObjectCommand& row)
{
    return std::dynamic_pointer_cast<ORVPaymentRepresentedObject>(orv::objectFromVariant(row.representedObject));
}

// The identifiers of the only primitives of a row that react to the mouse.
const QString paymentPageCancelButton = QStringLiteral("payment-cancel-button");
const QString paymentPageDetailButton = QStringLiteral("payment-detail-button");

} // namespace

// The page's answers to its table, held by the page (the table holds them weakly).
class ORVPaymentSummaryTableSource : public ORVCLayoutTablePrimitiveDataSource, public ORVCLayoutTablePrimitiveDelegate {
public:
    explicit ORVPaymentSummaryTableSource(ORVPaymentSummaryViewController* page) : m_page(page) {}

    qint64 tablePrimitiveNumberOfRowsInSection(ORVCLayoutTablePrimitive*, qint64 section) override
    {
        return m_page && section == 0 ? m_page->orderedPayments().size() : 0;
    }
    QVariant tablePrimitiveRepresentedObjectForRowAtIndexPath(ORVCLayoutTablePrimitive*, const ORVCLayoutRowIndexPath& path) override
    {
        if (!m_page || path.orvcLayoutRow() >= quint64(m_page->orderedPayments().size()))
            return {};
        return orv::variantFromObject(m_page->orderedPayments().at(qsizetype(path.orvcLayoutRow())));
    }
    std::optional<bool> selectionShouldChangeInTablePrimitive(ORVCLayoutTablePrimitive*) override { return false; }
    std::optional<bool> tablePrimitiveShouldTrackPrimitive(ORVCLayoutTablePrimitive*, ORVCLayoutPrimitive* primitive,
                                                           const ORVCLayoutRowIndexPath&) override
    {
        const QString identifier = primitive ? primitive->identifier() : QString();
        return identifier == paymentPageCancelButton || identifier == paymentPageDetailButton;
    }

private:
    QPointer<ORVPaymentSummaryViewController> m_page;
};

ORVPaymentSummaryViewController::ORVPaymentSummaryViewController(QObject* parent)
    : ORVLayoutViewController(parent), m_tableSource(std::make_shared<ORVPaymentSummaryTableSource>(this))
{
    registerActions();
}

ORVPaymentSummaryViewController::~ORVPaymentSummaryViewController() = default;

ORVDisplayableItem ORVPaymentSummaryViewController::displayableItem() const
{
    return representedObject().value<ORVDisplayableItem>();
}

void ORVPaymentSummaryViewController::loadDataForDisplayableItem(const ORVDisplayableItem& item)
{
    ORVDisplayableItem shown = item;
    shown.setProperties(std::nullopt);
    setRepresentedObject(QVariant::fromValue(shown));
    setNeedsRefreshDataForViewIncludeChildren(false, true);
}

ORVPaymentSummaryRows& ORVPaymentSummaryViewController::rows()
{
    if (!m_rows)
        m_rows.emplace(ORVDocumentAccess(document()), [] { return ORVOnlineBankingModule::environment().now(); });
    return *m_rows;
}

const QList<ORVPaymentSortDescriptor>& ORVPaymentSummaryViewController::sortDescriptors() const
{
    static const QList<ORVPaymentSortDescriptor> initial{ORVPaymentSortDescriptor{}};
    return m_rows ? m_rows->sortDescriptors() : initial;
}

bool ORVPaymentSummaryViewController::supportsPayments() const
{
    return m_rows && m_rows->supportsPayments();
}

// ---- Refresh ----

void ORVPaymentSummaryViewController::refreshDataForView()
{
    ORVLayoutViewController::refreshDataForView();
    // A shown page reads its rows once its layout has attached the table.
    if (isViewLoaded() && !m_tablePrimitive) {
        m_refreshWaitsForTable = true;
        return;
    }
    ++m_refreshCount;
    (void)rows().refresh();
    rebuildOrderedPayments();
    ownerKeysChanged({QStringLiteral("supportsPayments"), QStringLiteral("hasPayments"), QStringLiteral("showsEmptyMessage"),
                      QStringLiteral("emptyPaymentTableMessage"), QStringLiteral("newPaymentEnabled")});
    reloadTable();
    emit refreshed();
}

void ORVPaymentSummaryViewController::rebuildOrderedPayments()
{
    m_orderedPayments.clear();
    if (!m_rows)
        return;
    for (const ORVPaymentSummaryRow& row : m_rows->rows())
        m_orderedPayments.append(std::make_shared<ORVPaymentRepresentedObject>(row));
}

void ORVPaymentSummaryViewController::reloadTable()
{
    if (m_tablePrimitive)
        m_tablePrimitive->reloadData();
    updateSnapshotLines();
}

void ORVPaymentSummaryViewController::calculationEnvironmentWillBecomeInvalid()
{
    ORVLayoutViewController::calculationEnvironmentWillBecomeInvalid();
    // The document's access is made again for the next environment.
    m_rows.reset();
}

void ORVPaymentSummaryViewController::viewWillAppear()
{
    ORVLayoutViewController::viewWillAppear();
    setNeedsRefreshDataForViewIncludeChildren(false, true);
}

void ORVPaymentSummaryViewController::viewDidDisappear()
{
    ORVLayoutViewController::viewDidDisappear();
    cancelAllCalculationOperationsIncludeChildren(true);
}

// ---- Sorting ----

void ORVPaymentSummaryViewController::toggleSort(ORVPaymentSortKey key)
{
    rows().toggleSort(key);
    rebuildOrderedPayments();
    ownerKeysChanged({QStringLiteral("sortsAscending"), QStringLiteral("sortsByPayee"), QStringLiteral("sortsByAccount"),
                      QStringLiteral("sortsByDate"), QStringLiteral("sortsByAmount"), QStringLiteral("sortsByStatus"),
                      QStringLiteral("payeeHeaderTitle"), QStringLiteral("accountHeaderTitle"), QStringLiteral("dateHeaderTitle"),
                      QStringLiteral("amountHeaderTitle"), QStringLiteral("statusHeaderTitle")});
    reloadTable();
}

QString ORVPaymentSummaryViewController::headerTitle(ORVPaymentSortKey key, const char* title) const
{
    const ORVPaymentSortDescriptor& primary = sortDescriptors().first();
    if (primary.key != key)
        return paymentPageText(title);
    return paymentPageText(title) + (primary.ascending ? QStringLiteral(" \u25B2") : QStringLiteral(" \u25BC"));
}

// ---- Commands ----

bool ORVPaymentSummaryViewController::canMakeNewPayment() const
{
    return orvPaymentCanMakeNewPaymentSession();
}

void ORVPaymentSummaryViewController::makeNewPayment()
{
    if (!canMakeNewPayment())
        return;
    if (const auto session = orvPaymentNewPaymentSession(document(), QString()))
        presentAssistant(new ORVMAssistantWindowController(session));
}

void ORVPaymentSummaryViewController::cancelPayment(const ORVPaymentRepresentedObjectRef& row)
{
    if (!row || !row->payment().canCancel())
        return;
    if (const auto session = orvPaymentCancellationSession(document(), row->payment().paymentId))
        presentAssistant(new ORVMAssistantWindowController(session));
}

void ORVPaymentSummaryViewController::presentAssistant(ORVMAssistantWindowController* assistant)
{
    if (const AssistantPresenter& presenter = paymentPageAssistantPresenter()) {
        presenter(this, assistant);
        return;
    }
    const QPointer<ORVMAssistantWindowController> shown(assistant);
    const auto finish = [shown](int) {
        if (shown)
            shown->deleteLater();
    };
    QWidget* from = isViewLoaded() ? view() : nullptr;
    if (!orvmPresentDocumentModalAssistant(from, assistant, finish))
        assistant->beginSheetForWindow(from ? from->window() : nullptr, finish);
}

void ORVPaymentSummaryViewController::setAssistantPresenter(AssistantPresenter presenter)
{
    paymentPageAssistantPresenter() = std::move(presenter);
}

void ORVPaymentSummaryViewController::showPaymentDetail(const ORVPaymentRepresentedObjectRef& row, QWidget* anchor)
{
    if (!row || !anchor)
        return;
    if (m_detailPopover && m_detailPopover->popover())
        m_detailPopover->popover()->close();
    auto* detail = new ORVPaymentDetailViewController(row->payment());
    auto* popover = new ORVMPopoverViewController(detail, this);
    // The popover controller lets its content controller go when deleted: the detail goes with it.
    connect(popover, &QObject::destroyed, detail, &QObject::deleteLater);
    m_detailPopover = popover;
    ORVMPopover* shown = popover->presentRelativeToRect(anchor->rect(), anchor, Qt::RightEdge);
    if (!shown) {
        popover->deleteLater();
        return;
    }
    connect(shown, &ORVMPopover::willClose, popover, &QObject::deleteLater);
}

void ORVPaymentSummaryViewController::registerActions()
{
    namespace A = ORVOnlineBankingActions;
    addAction(
        A::makeNewPayment, [this](const ORVMCommand&) { makeNewPayment(); },
        [this](const ORVMValidationItem&) { return canMakeNewPayment(); });
    addAction(A::cancelPayment, [this](const ORVMRepresentedObjectCommand& row) { cancelPayment(paymentPageRowOf(row)); });
    addAction(A::showPaymentDetail, [this](const ORVMRepresentedObjectCommand& row, const ORVMCommand& command) {
        showPaymentDetail(paymentPageRowOf(row), command.sourceWidget());
    });
    const std::pair<QString, ORVPaymentSortKey> sorts[] = {
        {A::toggleSortByPayee, ORVPaymentSortKey::Payee},   {A::toggleSortByAccount, ORVPaymentSortKey::Account},
        {A::toggleSortByDate, ORVPaymentSortKey::DueDate},  {A::toggleSortByAmount, ORVPaymentSortKey::Amount},
        {A::toggleSortByStatus, ORVPaymentSortKey::Status},
    };
    for (const auto& [action, key] : sorts)
        addAction(action, [this, key = key](const ORVMCommand&) { toggleSort(key); });
}

// ---- Layout ----

void ORVPaymentSummaryViewController::primitivesDidLoad(const std::optional<PrimitiveTable>& primitives)
{
    if (primitives)
        if (const auto message = std::dynamic_pointer_cast<ORVCLayoutPrimitive>(
                orv::objectFromVariant(primitives->value(QStringLiteral("empty-payment-table-message")))))
            m_emptyPaymentTablePrimitive = message->copy();
    ORVLayoutViewController::primitivesDidLoad(primitives);
}

void ORVPaymentSummaryViewController::configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    if (auto* table = dynamic_cast<ORVCLayoutTablePrimitive*>(primitive)) {
        table->setDataSource(m_tableSource);
        table->setDelegate(m_tableSource);
        if (environment == 0) {
            m_tablePrimitive = std::static_pointer_cast<ORVCLayoutTablePrimitive>(table->sharedPrimitive());
            if (std::exchange(m_refreshWaitsForTable, false))
                setNeedsRefreshDataForViewIncludeChildren(false, false);
        }
    }
    ORVLayoutViewController::configurePrimitive(primitive, environment);
}

void ORVPaymentSummaryViewController::deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    if (auto* table = dynamic_cast<ORVCLayoutTablePrimitive*>(primitive)) {
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
        if (environment == 0 && m_tablePrimitive.get() == table)
            m_tablePrimitive = nullptr;
    }
    ORVLayoutViewController::deconfigurePrimitive(primitive, environment);
}

const ORVCLayoutOwnerBindings<ORVPaymentSummaryViewController>& ORVPaymentSummaryViewController::ownerBindings()
{
    using Page = ORVPaymentSummaryViewController;
    const auto sortsBy = [](ORVPaymentSortKey key) {
        return [key](const Page& page) { return page.sortDescriptors().first().key == key; };
    };
    const auto header = [](ORVPaymentSortKey key, const char* title) {
        return [key, title](const Page& page) { return page.headerTitle(key, title); };
    };
    static const ORVCLayoutOwnerBindings<Page> bindings{
        ORVLayoutViewController::ownerBindings(),
        {
            {QStringLiteral("sortsByPayee"), sortsBy(ORVPaymentSortKey::Payee)},
            {QStringLiteral("sortsByAccount"), sortsBy(ORVPaymentSortKey::Account)},
            {QStringLiteral("sortsByDate"), sortsBy(ORVPaymentSortKey::DueDate)},
            {QStringLiteral("sortsByAmount"), sortsBy(ORVPaymentSortKey::Amount)},
            {QStringLiteral("sortsByStatus"), sortsBy(ORVPaymentSortKey::Status)},
            {QStringLiteral("sortsAscending"), [](const Page& page) { return page.sortDescriptors().first().ascending; }},
            {QStringLiteral("payeeHeaderTitle"), header(ORVPaymentSortKey::Payee, "Payee")},
            {QStringLiteral("accountHeaderTitle"), header(ORVPaymentSortKey::Account, "Account")},
            {QStringLiteral("dateHeaderTitle"), header(ORVPaymentSortKey::DueDate, "Due Date")},
            {QStringLiteral("amountHeaderTitle"), header(ORVPaymentSortKey::Amount, "Amount")},
            {QStringLiteral("statusHeaderTitle"), header(ORVPaymentSortKey::Status, "Status")},
            {QStringLiteral("supportsPayments"), [](const Page& page) { return page.supportsPayments(); }},
            {QStringLiteral("hasPayments"), [](const Page& page) { return !page.m_orderedPayments.isEmpty(); }},
            {QStringLiteral("showsEmptyMessage"), [](const Page& page) { return page.m_orderedPayments.isEmpty(); }},
            {QStringLiteral("emptyPaymentTableMessage"),
             [](const Page& page) {
                 return page.supportsPayments() ? paymentPageText("There are no scheduled payments.")
                                                : paymentPageText("Online bill payment is not set up for any account of this document.");
             }},
            {QStringLiteral("newPaymentEnabled"), [](const Page& page) { return page.canMakeNewPayment(); }},
        }};
    return bindings;
}

QVariant ORVPaymentSummaryViewController::ownerValueForKey(const QString& key) const
{
    return ownerBindings().value(*this, key);
}

void ORVPaymentSummaryViewController::ownerKeysChanged(const QStringList& keys)
{
    ownerValuesChangedForKeys(keys);
}

void ORVPaymentSummaryViewController::updateSnapshotLines()
{
    if (!isViewLoaded())
        return;
    QStringList lines{QStringLiteral("page: Payments")};
    for (const auto& row : m_orderedPayments)
        lines << QStringLiteral("row: %1 | %2 | %3 | %4 | %5")
                     .arg(row->payment().payeeName, row->payment().accountName, row->payment().dueDateText, row->payment().amountText,
                          row->payment().statusText);
    view()->setProperty(ORVWindowSnapshotLinesProperty, lines);
}
