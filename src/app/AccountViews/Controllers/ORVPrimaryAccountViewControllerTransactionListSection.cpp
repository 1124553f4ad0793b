/*
 * Shows an account's register in a table and carries out the edits, drops, exports and schedules
 * asked for there. Rows are reached in one of two ways: by place through m_pagedRows while it is
 * open, or from the list in m_lineItems, with a second list for the emphasized rows while
 * grouping. A new context, filter or grouping and a committed edit lead to reloadLineItems, which
 * fetches the rows, stores them and then has the table reload, select and expand. The source
 * answers the table from those same fields, so they must be set before the table reloads.
 */
#include "AccountViews/Controllers/ORVPrimaryAccountViewControllerTransactionListSection.h"

#include "AccountViews/Controllers/ORVPrimaryAccountTableAnswers.h"
#include "AccountViews/Controllers/ORVPrimaryAccountViewController.h"
#include "AccountViews/ORVAccountViewsActions.h"
#include "AccountViews/Presenters/ORVPrimaryAccountRegisterReads.h"
#include "AccountViews/Presenters/ORVPrimaryAccountScheduleFromRow.h"
#include "AccountViews/Presenters/ORVPrimaryAccountTransactionListReads.h"
#include "Shell/Public/ORVApplicationLogCategory.h"

#include "ImportExport/Public/ORVFileExportController.h"

#include "Shell/Public/ORVAssistantSessionData.h"

#include "MacOSSupport/Tables/ORVMLayoutTableDragging.h"
#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"
#include "SourceList/Public/ORVLayoutViewController.h"
#include "TransactionEntry/ORVTransactionEntryActions.h"
#include "TransactionEntry/Public/ORVLineItemDescriptor.h"
#include "TransactionEntry/Public/ORVLineItemTableModel.h"
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"
#include "TransactionEntry/Public/ORVTransactionEntryEditing.h"

#include "Foundation/Process/ORVFProcess.h"
#include "Foundation/Process/ORVFProcessStep.h"
#include "Layout/Xml/ORVCLayoutXMLBuilder.h"
#include "Layout/Xml/ORVCLayoutXMLObjectBuilder.h"
#include "MacOSSupport/Assets/ORVMAssets.h"
#include "MacOSSupport/Assistants/ORVMAssistantPresentation.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace {

namespace ListReads = ORVPrimaryAccountTransactionListReads;
namespace RegisterReads = ORVPrimaryAccountRegisterReads;
namespace ScheduleFromRow = ORVPrimaryAccountScheduleFromRow;

// Uses the aspect's class name as the translation context, which the export and schedule texts
// further down share.
QString transactionListAspectText(const char* text)
{
    return QCoreApplication::translate("ORVPrimaryAccountViewControllerTransactionListAspect", text);
}

// The text over an empty register: of an account without rows, or of rows all left out.
QString transactionListAspectEmptyText(bool accountEmpty)
{
    return accountEmpty ? transactionListAspectText("No transactions in this account")
                        : transactionListAspectText("No transactions match these criteria");
}

} // namespace

// Lets a layout bind the header's title and colour by key; any other key is left to the base
// class.
QVariant ORVPrimaryAccountLineItemSectionHeader::valueForKey(const QString& key) const
{
    if (key == QLatin1String("title"))
        return m_title;
    if (key == QLatin1String("color"))
        return m_color;
    return orv::KeyValueCoding::valueForKey(key);
}

void ORVPrimaryAccountSectionTitlePrimitive::setColor(const std::optional<QColor>& color)
{
    // Setting the colour it already has asks for no new layout.
    if (color == m_color)
        return;
    m_color = color;
    setNeedsResizing(true);
}

QColor ORVPrimaryAccountSectionTitlePrimitive::textColorForHighlightStyle(qint32 style) const
{
    // The title's own colour counts only for style 0. Any other style, like a title without a
    // colour, takes the label's colour, so highlighted text keeps the label's contrast.
    if (style == 0 && m_color)
        return *m_color;
    return ORVMLayoutLabelPrimitive::textColorForHighlightStyle(style);
}

QVariant ORVPrimaryAccountSectionTitlePrimitive::valueForKey(const QString& key) const
{
    // No colour is answered as an empty variant, which setValueForKey takes as none, so a value
    // read here can be set on another title by key.
    if (key == QLatin1String("color"))
        return m_color ? QVariant(*m_color) : QVariant();
    return ORVMLayoutLabelPrimitive::valueForKey(key);
}

bool ORVPrimaryAccountSectionTitlePrimitive::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    if (key == QLatin1String("color")) {
        // A colour, or none (the style's colour then).
        const QColor color = value.canConvert<QColor>() ? value.value<QColor>() : QColor();
        // A value that cannot be converted has become an invalid QColor by now and clears the
        // colour; the key still counts as set.
        setColor(color.isValid() ? std::optional<QColor>(color) : std::nullopt);
        return true;
    }
    return ORVMLayoutLabelPrimitive::setValueForKey(value, key, error);
}

void ORVPrimaryAccountSectionTitlePrimitive::copyPropertiesTo(ORVCLayoutPrimitive& copy) const
{
    ORVMLayoutLabelPrimitive::copyPropertiesTo(copy);
    // The cast is unchecked: the copy has to be an object of this class. The field is written
    // directly, so copying asks for no resizing.
    static_cast<ORVPrimaryAccountSectionTitlePrimitive&>(copy).m_color = m_color;
}

QVariant ORVPrimaryAccountSectionTitlePrimitiveBuilder::makeBuiltObjectForElement(const QString&, const ORVCLayoutXMLAttributes&)
{
    // Makes a title without a colour; the element's name and attributes are not read here.
    return orv::variantFromObject(std::make_shared<ORVPrimaryAccountSectionTitlePrimitive>());
}

void ORVPrimaryAccountViewControllerTransactionListAspect::registerLayoutElements()
{
    // Has to run before a layout with a "section-title" element is parsed, since the builder is
    // found by that name.
    ORVCLayoutXMLObjectBuilder::addBuilderForElement(QStringLiteral("section-title"),
                                                     [] { return std::make_unique<ORVPrimaryAccountSectionTitlePrimitiveBuilder>(); });
    // The aspect's constructor repeats both colours as the fallback for names that are not
    // registered, so a changed value belongs in both places.
    ORVMAssets::registerColor(ORVPrimaryAccountNewAndUnclearedHeaderColorName, QColor(0x2f, 0x6f, 0xb0));
    ORVMAssets::registerColor(ORVPrimaryAccountOtherHeaderColorName, QColor(0x6a, 0x6a, 0x6a));
}

// ---- The table's data source ----

// The account's register: a filter of the register model, the account's rows (by pages while it
// shows the whole account) in one section, or two while grouping.
class ORVPrimaryAccountViewControllerTransactionListAspect::Source : public ORVLineItemTableModel {
public:
    explicit Source(ORVPrimaryAccountViewControllerTransactionListAspect* aspect) : m_aspect(aspect) {}

    qint64 numberOfSectionsForLineItemTablePrimitive(ORVLineItemTablePrimitive*) override
    {
        // While grouping, section 0 holds the emphasized rows and section 1 the others; without
        // grouping section 0 holds them all.
        return m_aspect && m_aspect->m_showResolveGrouping ? 2 : 1;
    }
    qint64 lineItemTablePrimitiveNumberOfLineItemsInSection(ORVLineItemTablePrimitive* table, qint64 section) override
    {
        // With pages open the count comes from them, so the table learns the section's length
        // without the rows being read: 5000 paged rows give 5000 for section 0 and 0 for any
        // other.
        if (m_aspect && m_aspect->m_pagedRows.isOpen())
            return section == 0 ? m_aspect->m_pagedRows.rows() : 0;
        return lineItemTablePrimitiveLineItemsForSection(table, section).value_or(LineItems()).size();
    }
    std::optional<ORVLineItemTableLineItems> lineItemTablePrimitiveLineItemsForSection(ORVLineItemTablePrimitive*, qint64 section) override
    {
        if (!m_aspect)
            return LineItems();
        // Only grouping gives section 0 its own list. Without grouping, section 0 goes on to
        // m_lineItems below.
        if (section == 0 && m_aspect->m_showResolveGrouping)
            return m_aspect->m_emphasizedLineItems.value_or(LineItems());
        // Asking for the rows as a list forces the whole read, which closes the pages. A failed
        // read answers nullopt and not an empty list, which would look like an account without
        // rows.
        if (m_aspect->m_pagedRows.isOpen() && !m_aspect->readWholeRegister())
            return std::nullopt; // asked again later
        return m_aspect->m_lineItems;
    }
    // Both sections are the register fetch's rows (or those the filter, the search or the grouping
    // keep), in its order.
    bool lineItemTablePrimitiveSectionIsInRegisterOrder(ORVLineItemTablePrimitive*, qint64) override { return true; }
    // Holds only while the pages are open. Once a whole read has closed them this turns false, and
    // the two place lookups below answer with nothing.
    bool lineItemTablePrimitiveReadsSectionByPlace(ORVLineItemTablePrimitive*, qint64 section) override
    {
        return section == 0 && m_aspect && m_aspect->m_pagedRows.isOpen();
    }
    std::shared_ptr<ORVCAccountingLineItem> lineItemTablePrimitiveLineItemAtRegisterPlace(ORVLineItemTablePrimitive*, qint64 section,
                                                                                          qint64 place) override
    {
        if (section != 0 || !m_aspect || !m_aspect->m_pagedRows.isOpen())
            return nullptr;
        return ListReads::lineItemAt(m_aspect->m_accountingContext, m_aspect->m_pagedRows, place);
    }
    std::optional<qint64> lineItemTablePrimitiveRegisterPlaceOfLineItem(ORVLineItemTablePrimitive*, qint64 section,
                                                                        const std::shared_ptr<ORVCAccountingLineItem>& lineItem) override
    {
        if (section != 0 || !m_aspect || !m_aspect->m_pagedRows.isOpen())
            return std::nullopt;
        return ListReads::placeOf(m_aspect->m_accountingContext, m_aspect->m_pagedRows, lineItem);
    }
    QVariant lineItemTablePrimitiveRepresentedObjectForSectionHeader(ORVLineItemTablePrimitive*, qint64 section) override
    {
        // Without grouping there is a single section, and it has no header object.
        if (!m_aspect || !m_aspect->m_showResolveGrouping)
            return {};
        return orv::variantFromObject(section == 0 ? m_aspect->m_emphasizedHeader : m_aspect->m_normalHeader);
    }
    std::shared_ptr<ORVCAccountingContext> readingContext() const override { return m_aspect ? m_aspect->m_accountingContext : nullptr; }
    ORVLineItemTableEditing* editing() const override { return m_aspect ? m_aspect->m_answers.get() : nullptr; }
    void editCommitted() override
    {
        // Reads the register again because an edit can change which rows the filter or the search
        // keeps and which section a row belongs to.
        if (m_aspect)
            m_aspect->reloadLineItems();
    }
    ORVMResponder* ownerResponder() const override { return m_aspect.data(); }

    // Cut and Delete: the document's confirmation, then its deletion with the chosen mode.
    bool implementsDeletionRequests() const override { return true; }
    void lineItemTablePrimitiveRequestsDeletionOfLineItems(ORVLineItemTablePrimitive*, const ORVLineItemTableLineItems& lineItems,
                                                           const QString&, const ORVLineItemTableCompletion& completion) override
    {
        // With the aspect gone the request is answered false at once, so whoever waits for the
        // completion still hears back.
        if (m_aspect)
            m_aspect->m_answers->requestDeletion(lineItems, m_aspect->m_accountingContext, completion);
        else if (completion)
            completion(false);
    }

    // Paste and drops: copies of the described transactions go into this account, in one commit,
    // and end up selected.
    bool implementsInsertionRequests() const override { return true; }
    void lineItemTablePrimitiveRequestsInsertionOfLineItemsFromDescriptors(ORVLineItemTablePrimitive* table,
                                                                           const QList<std::shared_ptr<ORVLineItemDescriptor>>& descriptors,
                                                                           const QString&,
                                                                           const ORVLineItemTableCompletion& completion) override
    {
        // An editing context is asked for only when there is something to insert. If none is
        // given, the request ends with false and nothing has been made.
        const auto context = m_aspect && !descriptors.isEmpty() ? m_aspect->m_answers->contextForEditing() : nullptr;
        if (!context) {
            if (completion)
                completion(false);
            return;
        }
        // The copies are made in the editing context, while the table shows line items of the
        // reading context. Their ids are what the two have in common, so the ids are kept for the
        // selection.
        const QStringList ids = ListReads::insertCopies(context, m_aspect->accountID(), descriptors);
        QPointer<ORVPrimaryAccountViewControllerTransactionListAspect> aspect = m_aspect;
        // The save may answer later; the weak pointer keeps the callback from holding the table
        // alive until then.
        std::weak_ptr<ORVLineItemTablePrimitive> weakTable = m_aspect->m_table.table();
        // One undo step, named as the copies' way in (a drop pastes too).
        const QString actionName = QCoreApplication::translate("text", "Paste");
        finishEdit(
            context, !ids.isEmpty(),
            [aspect, weakTable, ids, completion](bool saved) {
                // The ids are looked up among the rows shown at this moment, and only after a
                // successful save. Without the table or the aspect there is nothing to select, but
                // the completion is still called.
                if (const auto held = weakTable.lock(); held && aspect && saved)
                    held->selectLineItems(aspect->shownLineItemsWithIDs(ids), false);
                if (completion)
                    completion(saved);
            },
            actionName);
    }
    Qt::DropAction lineItemTablePrimitiveValidateDrop(ORVLineItemTablePrimitive* table, const ORVMLayoutTableDraggingInfo& info,
                                                      const ORVCLayoutRowIndexPath&, quint64) override
    {
        // Rows of this account are left out of the list, so a drag within the register is not
        // offered as a drop.
        if (describedElsewhere(info).isEmpty())
            return Qt::IgnoreAction;
        // Copies go into the account wherever they are dropped: the whole register is the target.
        table->retargetDropToIndexPath(std::nullopt, ORVMLayoutTableDropOn);
        return Qt::CopyAction;
    }
    bool lineItemTablePrimitivePerformDragOperation(ORVLineItemTablePrimitive* table, const ORVMLayoutTableDraggingInfo& info,
                                                    const ORVCLayoutRowIndexPath&, quint64) override
    {
        // Worked out afresh from the drag's items, as nothing is kept from the validation.
        const auto descriptors = describedElsewhere(info);
        if (descriptors.isEmpty())
            return false;
        // The commit may answer after this returns: the drop is taken unless the copies were refused
        // at once (the outcome is held apart from this frame).
        const auto answered = std::make_shared<std::optional<bool>>();
        lineItemTablePrimitiveRequestsInsertionOfLineItemsFromDescriptors(table, descriptors, ORVTransactionEntryActions::paste,
                                                                          [answered](bool saved) { *answered = saved; });
        // If the callback has not come yet, the optional is still empty and the drop counts as
        // taken. A refusal at once, for instance for want of an editing context, has set it to
        // false by now.
        return answered->value_or(true);
    }

private:
    // The dragged line items that do not already belong to this account (rows dragged onto their
    // own register stay as they are).
    QList<std::shared_ptr<ORVLineItemDescriptor>> describedElsewhere(const ORVMLayoutTableDraggingInfo& info) const
    {
        QList<std::shared_ptr<ORVLineItemDescriptor>> descriptors;
        const auto context = m_aspect ? m_aspect->m_accountingContext : nullptr;
        for (const ORVMPasteboardItem& item : info.items) {
            auto descriptor = ORVLineItemDescriptor::lineItemDescriptorForPasteboardItem(item);
            // An item that describes no line item is passed over, so a mixed drag still brings the
            // line items it has.
            if (!descriptor)
                continue;
            if (!ListReads::isDescribedInAccount(context, *descriptor, m_aspect->accountID()))
                descriptors << descriptor;
        }
        return descriptors;
    }

    // Guarded because dataSource shares the source with others, who can keep it longer than the
    // aspect lives.
    QPointer<ORVPrimaryAccountViewControllerTransactionListAspect> m_aspect;
};

// ---- Life ----

ORVPrimaryAccountViewControllerTransactionListAspect::ORVPrimaryAccountViewControllerTransactionListAspect(QObject* parent)
    : ORVPrimaryAccountViewControllerAspect(parent), m_source(std::make_shared<Source>(this)), m_table([this] { selectionDidChange(); })
{
    // The source uses m_answers without a null check, so one exists from the start, without a
    // page. Setting a page replaces it.
    m_answers = std::make_shared<ORVPrimaryAccountTableAnswers>(nullptr, [this](const orv::Error& error) {
        if (accountViewController())
            accountViewController()->presentError(error);
    });
    m_emphasizedHeader = std::make_shared<ORVPrimaryAccountLineItemSectionHeader>(
        transactionListAspectText("New and Uncleared"),
        ORVMAssets::colorNamed(ORVPrimaryAccountNewAndUnclearedHeaderColorName).value_or(QColor(0x2f, 0x6f, 0xb0)));
    m_normalHeader = std::make_shared<ORVPrimaryAccountLineItemSectionHeader>(
        transactionListAspectText("All Other"),
        ORVMAssets::colorNamed(ORVPrimaryAccountOtherHeaderColorName).value_or(QColor(0x6a, 0x6a, 0x6a)));
    // The second function validates the menu item: exporting needs a table and at least one row
    // for a menu command to act on.
    addAction(
        ORVAccountViewsActions::exportData, [this](QObject*) { exportSelectedLineItems(); },
        [this](const ORVMValidationItem&) { return m_table.table() && !m_table.table()->lineItemsForMenuCommands().isEmpty(); });
    addAction(
        ORVAccountViewsActions::makeScheduledTransactionFromSelection, [this](QObject*) { makeScheduledTransactionFromSelection(); },
        [this](const ORVMValidationItem&) { return canMakeScheduledTransactionFromSelection(); });
}

ORVPrimaryAccountViewControllerTransactionListAspect::~ORVPrimaryAccountViewControllerTransactionListAspect()
{
    // Released while m_source still exists, since the attachment is told by address which source
    // to let go.
    m_table.release(m_source.get());
}

std::shared_ptr<ORVLineItemTableModel> ORVPrimaryAccountViewControllerTransactionListAspect::dataSource() const
{
    return m_source;
}

QString ORVPrimaryAccountViewControllerTransactionListAspect::accountID() const
{
    // Empty when no page is set, and also after the page has been deleted, since it is held
    // through a guarded pointer.
    return accountViewController() ? accountViewController()->accountID() : QString();
}

void ORVPrimaryAccountViewControllerTransactionListAspect::setAccountViewController(ORVPrimaryAccountViewController* page)
{
    // Compared before the base class stores the new page. A change of page makes the next reload
    // scroll to the remembered selection, while setting the same page again leaves the scroll
    // position alone.
    if (page != accountViewController())
        m_makeSelectedLineItemsVisible = true;
    ORVPrimaryAccountViewControllerAspect::setAccountViewController(page);
    // Edits are answered for the page that shows the register (kept for a detached register).
    if (page) {
        auto presenter = [this](const orv::Error& error) {
            if (accountViewController())
                accountViewController()->presentError(error);
        };
        // Made anew even for the same page, so the account id set below is the one the page has
        // now.
        m_answers = std::make_shared<ORVPrimaryAccountTableAnswers>(page, presenter);
        m_answers->setAccountID(page->accountID());
    }
}

// ---- The aspect's properties ----

bool ORVPrimaryAccountViewControllerTransactionListAspect::insertNewTransaction(const QString& transactionTypeID)
{
    // Refused without a table and while an editor is open, so an entry in progress is not
    // displaced by a new one.
    if (!m_table.table() || ORVTransactionEntryEditing::isEditing(*m_table.table()))
        return false;
    // Any pending layout is finished first, so the new entry opens among rows that are already in
    // place.
    if (accountViewController() && accountViewController()->layoutRootView())
        accountViewController()->layoutRootView()->updatePrimitiveLayoutIfNeeded();
    return ORVTransactionEntryEditing::insertNewTransactionType(*m_table.table(), transactionTypeID, accountID());
}

QString ORVPrimaryAccountViewControllerTransactionListAspect::displayableItemAspectPropertiesKey() const
{
    return ORVPrimaryAccountDisplayableItemAspectTransactionListPropertiesKey;
}

void ORVPrimaryAccountViewControllerTransactionListAspect::configureFromDisplayableItemAspectProperties(
    const std::optional<QVariantMap>& properties)
{
    // No properties change nothing at all. Otherwise the values found are only stored here, and
    // the next reload selects, expands and opens the editor from them.
    if (!properties)
        return;
    const QVariant selected = properties->value(ORVPrimaryAccountDisplayableItemSelectedLineItemsKey);
    // Both list types are taken, because a stored list of strings can come back as a list of
    // variants. A missing or otherwise typed value leaves the earlier ids in place.
    if (selected.typeId() == QMetaType::QStringList || selected.typeId() == QMetaType::QVariantList)
        m_lineItemIDsToSelect = selected.toStringList();
    const QVariant expanded = properties->value(ORVPrimaryAccountDisplayableItemExpandedLineItemsKey);
    if (expanded.typeId() == QMetaType::QStringList || expanded.typeId() == QMetaType::QVariantList)
        m_lineItemIDsToExpand = expanded.toStringList();
    const QVariant sorting = properties->value(ORVPrimaryAccountDisplayableItemSortingSateLineItemsKey);
    if (sorting.typeId() == QMetaType::QVariantMap)
        m_lineItemSortingState = sorting.toMap();
    // Unlike the values above, this one is replaced each time: a missing key reads as false and
    // withdraws an earlier request to edit.
    m_editSelectionWhenShown = properties->value(ORVPrimaryAccountDisplayableItemEditingKey).toBool();
}

std::optional<QVariantMap> ORVPrimaryAccountViewControllerTransactionListAspect::displayableItemAspectProperties()
{
    QVariantMap properties;
    if (m_table.table()) {
        // The table's present sorting replaces the remembered one before it is stored. Without a
        // table the remembered sorting still goes out, but no selection does.
        m_lineItemSortingState = m_table.table()->sortingState();
        const QStringList ids = RegisterReads::uniqueIDs(m_accountingContext, m_table.table()->selectedLineItems());
        properties.insert(ORVPrimaryAccountDisplayableItemSelectedLineItemsKey, ids);
    }
    if (m_lineItemSortingState)
        properties.insert(ORVPrimaryAccountDisplayableItemSortingSateLineItemsKey, *m_lineItemSortingState);
    return properties;
}

// ---- Primitives ----

std::shared_ptr<ORVCLayoutPrimitive> ORVPrimaryAccountViewControllerTransactionListAspect::aspectPrimitive()
{
    if (!m_primitivesBuilt) {
        // Set before the parsing, so a missing or unreadable layout file is tried only once. Later
        // calls then answer with whatever m_aspectPrimitive holds.
        m_primitivesBuilt = true;
        const QString path = ORVLayoutViewController::layoutFilePath(QStringLiteral("ORVPrimaryAccountTransactionListSection"));
        ORVCLayoutXMLBuilder builder;
        orv::Error error;
        const auto parsed = path.isEmpty() ? std::nullopt : builder.parseContentsOfFile(path, &error);
        if (parsed) {
            m_aspectPrimitive =
                std::dynamic_pointer_cast<ORVCLayoutPrimitive>(orv::objectFromVariant(parsed->value(QStringLiteral("main"))));
            // Kept apart from the main tree, because it is put into the table only while grouping.
            m_tableHeader =
                std::dynamic_pointer_cast<ORVCLayoutPrimitive>(orv::objectFromVariant(parsed->value(QStringLiteral("table-header"))));
        }
    }
    return m_aspectPrimitive;
}

void ORVPrimaryAccountViewControllerTransactionListAspect::configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    // Primitives that are not line-item tables are passed over, so the method can be called for
    // any primitive of the page.
    auto* table = dynamic_cast<ORVLineItemTablePrimitive*>(primitive);
    if (!table)
        return;
    const auto sortAsRemembered = [this](ORVLineItemTablePrimitive& shown) {
        // With no sorting remembered, the table keeps the one it has.
        if (m_lineItemSortingState)
            shown.setSortingState(*m_lineItemSortingState);
    };
    const bool attached = m_table.attach(table, environment, m_source, sortAsRemembered);
    if (environment == 1) {
        if (m_showResolveGrouping && m_tableHeader) {
            // The printed table gets a copy because the original serves the table on screen. Its
            // header does not float, since nothing scrolls on paper.
            table->setSectionHeaderPrimitive(m_tableHeader->copy());
            table->setFloatSectionHeader(false);
        }
        return;
    }
    if (attached) {
        // The table keeps the function set below and can outlive the aspect, so the function holds
        // the aspect through a guarded pointer.
        QPointer<ORVPrimaryAccountViewControllerTransactionListAspect> self(this);
        table->setTransferNavigationRequest([self](const std::shared_ptr<ORVCAccountingLineItem>& transfer) {
            if (!self || !self->accountViewController() || !transfer)
                return;
            // Filled inside the callback, where the account is at hand, and used after it. If no
            // transfer account is found the item stays null and no navigation is requested.
            ORVDisplayableItem item;
            ListReads::readTransferAccount(
                self->m_accountingContext, transfer, [&](ORVCAccountingPrimaryAccount* account, const QString& transferID) {
                    item = ORVPrimaryAccountPresenterFactory::makeDisplayableItemForPrimaryAccount(
                        account, ORVPrimaryAccountPresenterFactory::RegisterMode, QStringList{transferID}, std::nullopt, false);
                });
            if (!item.isNull())
                ORVDisplayableItemRequests::navigateForwardToDisplayableItem(
                    ORVDisplayableItemRequests::chainFrom(self->accountViewController()), item);
        });
    }
    // Compared by table and not by the attach result, so the table in use gets the header for the
    // present grouping even if this call did not newly attach it.
    if (m_table.table().get() == table)
        applySectionHeader();
}

void ORVPrimaryAccountViewControllerTransactionListAspect::deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    auto* table = dynamic_cast<ORVLineItemTablePrimitive*>(primitive);
    // Cleared before the detach, while m_table still names this table. Only the screen's table was
    // given the request, so a printed copy has none to clear.
    if (environment == 0 && table && m_table.table().get() == table)
        table->setTransferNavigationRequest({});
    (void)m_table.detach(table, environment, m_source.get());
}

void ORVPrimaryAccountViewControllerTransactionListAspect::applySectionHeader()
{
    if (!m_table.table())
        return;
    // Both are needed: if the layout file gave no header, grouping still makes two sections, but
    // the table gets no header primitive.
    if (m_showResolveGrouping && m_tableHeader) {
        m_table.table()->setSectionHeaderPrimitive(m_tableHeader);
        m_table.table()->setFloatSectionHeader(true);
    } else {
        m_table.table()->setSectionHeaderPrimitive(nullptr);
    }
}

// ---- Filter and grouping ----

void ORVPrimaryAccountViewControllerTransactionListAspect::setLineItemPredicate(
    const std::shared_ptr<const ORVPrimaryAccountLineItemFilter>& filter)
{
    // Filters are compared by description and not by address, so a new object with the same
    // description causes no reload. Presence is compared as well, since a filter with an empty
    // description would otherwise look like no filter.
    const QString oldText = m_lineItemPredicate ? m_lineItemPredicate->description() : QString();
    const QString newText = filter ? filter->description() : QString();
    const bool changed = bool(m_lineItemPredicate) != bool(filter) || oldText != newText;
    // Stored even when nothing changed, so the newest object is the one kept alive and used by the
    // next reload.
    m_lineItemPredicate = filter;
    if (changed)
        reloadLineItems();
}

void ORVPrimaryAccountViewControllerTransactionListAspect::setShowResolveGrouping(bool show)
{
    if (show == m_showResolveGrouping)
        return;
    // The flag goes first because both calls below read it, and the header is in place before the
    // reload shows the new sections.
    m_showResolveGrouping = show;
    applySectionHeader();
    reloadLineItems();
}

// ---- Reload ----

void ORVPrimaryAccountViewControllerTransactionListAspect::refreshDataWithAccountingContext(
    const std::shared_ptr<ORVCAccountingContext>& context)
{
    // The first context, or the first after none, brings the remembered selection into view. Later
    // refreshes leave the user where they have scrolled.
    if (!m_accountingContext)
        m_makeSelectedLineItemsVisible = true;
    m_accountingContext = context;
    reloadLineItems();
}

bool ORVPrimaryAccountViewControllerTransactionListAspect::showsWholeAccount() const
{
    const QString search = accountViewController() ? accountViewController()->searchString() : QString();
    // One reason is enough to rule it out: a filter, a search text or grouping. The reload passes
    // the answer to the reader as wholeAccount.
    return !m_lineItemPredicate && search.isEmpty() && !m_showResolveGrouping;
}

// Turns the paged register into a list. True means that m_lineItems can be used, which includes
// the case that no pages were open. After a failed read the pages stay open, so a later call tries
// again.
bool ORVPrimaryAccountViewControllerTransactionListAspect::readWholeRegister()
{
    if (!m_pagedRows.isOpen())
        return true;
    auto rows = ListReads::readWholeRegister(m_accountingContext, m_pagedRows);
    if (!rows) {
        qCWarning(orvApplicationLog, "The register could not be read.");
        return false;
    }
    ++m_wholeReadCount;
    // Closed only after the read has succeeded, and together with the filling of the list: from
    // here on the source answers from m_lineItems.
    m_pagedRows.close();
    m_lineItems = rows->lineItems;
    m_heldRows = std::move(rows->held);
    return true;
}

const ORVPrimaryAccountViewControllerTransactionListAspect::LineItems& ORVPrimaryAccountViewControllerTransactionListAspect::lineItems()
{
    (void)readWholeRegister();
    // Asking for the list has ended the paging, and it stays ended until a reload opens pages
    // again. If the read failed, this is whatever the list held before.
    return m_lineItems;
}

ORVPrimaryAccountViewControllerTransactionListAspect::LineItems
ORVPrimaryAccountViewControllerTransactionListAspect::shownLineItemsWithIDs(const QStringList& ids) const
{
    // The ids are looked up in whichever form the rows have at the moment, so finding a few of
    // them does not force the whole read.
    if (m_pagedRows.isOpen())
        return ListReads::pagedLineItemsWithIDs(m_accountingContext, m_pagedRows, ids);
    return ListReads::lineItemsWithIDsAmong(m_accountingContext, m_lineItems, ids);
}

qint64 ORVPrimaryAccountViewControllerTransactionListAspect::shownLineItemCount() const
{
    if (m_pagedRows.isOpen())
        return m_pagedRows.rows();
    // Grouping divides the rows between two lists, so both are counted: 3 emphasized rows and 40
    // others make 43.
    return m_lineItems.size() + m_emphasizedLineItems.value_or(LineItems()).size();
}

std::shared_ptr<ORVCAccountingLineItem> ORVPrimaryAccountViewControllerTransactionListAspect::newestShownLineItem()
{
    // Rows run in register order, so the last one counts as the newest. While grouping, the last
    // emphasized row is preferred to the last of the others.
    if (m_emphasizedLineItems && !m_emphasizedLineItems->isEmpty())
        return m_emphasizedLineItems->last();
    if (!m_pagedRows.isOpen())
        return m_lineItems.isEmpty() ? nullptr : m_lineItems.last();
    // Places count from 0: of 120 rows the newest is at place 119. Only that row is asked for, so
    // the pages stay open.
    return ListReads::lineItemAt(m_accountingContext, m_pagedRows, m_pagedRows.rows() - 1);
}

void ORVPrimaryAccountViewControllerTransactionListAspect::reloadLineItems()
{
    // Kept in a local because the field is cleared below, yet has to be restored if the filters
    // must go first.
    const bool makeVisible = m_makeSelectedLineItemsVisible;
    // Reloading changes the table's selection. While this is set, selectionDidChange does not take
    // such changes for the user's.
    m_isReloading = true;
    ListReads::Reloaded reloaded;
    // Without a context the result stays empty as well, so closing the pages leaves the table with
    // no rows from either way of reading.
    if (!m_accountingContext)
        m_pagedRows.close();
    if (m_accountingContext) {
        ++m_reloadCount;
        ListReads::ReloadRequest request;
        request.context = m_accountingContext;
        request.accountID = accountID();
        request.search = accountViewController() ? accountViewController()->searchString() : QString();
        request.now = ORVPrimaryAccountViewController::now();
        request.wholeAccount = showsWholeAccount();
        request.filter = m_lineItemPredicate.get();
        request.grouping = m_showResolveGrouping;
        request.makeVisible = makeVisible;
        // The remembered ids travel with the request, so the answer can name their line items and
        // can say, through clearFilters, that the filters are in the way.
        request.idsToSelect = m_lineItemIDsToSelect;
        request.idsToExpand = m_lineItemIDsToExpand;
        reloaded = ListReads::reload(request, m_pagedRows);
        m_wholeReadCount += reloaded.wholeReads;
        // The register fetch's rows hold their transactions and currencies while the register shows
        // them, so no row faults its transaction back on its own.
        m_heldRows = reloaded.heldRows;
        // Replaced only when the answer brings new ones; otherwise the sources held so far stay
        // alive.
        if (reloaded.heldSources)
            m_heldSources = *reloaded.heldSources;
        m_emptySectionDescription = transactionListAspectEmptyText(reloaded.accountEmpty);
    }
    // Good for one reload: the next one does not scroll again unless a new page or context asks
    // for it.
    if (makeVisible)
        m_makeSelectedLineItemsVisible = false;
    if (reloaded.clearFilters && accountViewController()) {
        // The remembered selection would be hidden: the page's filters go for the moment. The page
        // hands the register its new (empty) filter, which reloads with everything.
        m_isReloading = false;
        // Restored so that the reload with the filters gone is the one that scrolls to the
        // selection.
        m_makeSelectedLineItemsVisible = makeVisible;
        accountViewController()->clearTransactionFiltersTemporarily();
        // This result is dropped. Going on would put the filtered rows over those of the reload
        // that the page has set off.
        return;
    }
    m_lineItems = reloaded.shown;
    m_emphasizedLineItems = reloaded.emphasized;
    showReloadedLineItems(reloaded.toSelect, reloaded.toExpand, makeVisible);
    // Lowered only after the selection has been put back, so the ids are recorded again from the
    // next change on.
    m_isReloading = false;
}

void ORVPrimaryAccountViewControllerTransactionListAspect::showReloadedLineItems(const LineItems& toSelect, const LineItems& toExpand,
                                                                                 bool makeVisible)
{
    if (m_table.table()) {
        m_table.table()->setEmptySectionDescription(m_emptySectionDescription);
        m_table.table()->reloadAllSections();
        // With no ids remembered, neither the selection nor the scroll position is touched. An
        // empty list is different: it selects nothing, but can still scroll to the newest row.
        if (m_lineItemIDsToSelect) {
            // The layout is brought up to date between the reload and the selection, so the
            // scrolling below works with the places of the new rows.
            if (accountViewController() && accountViewController()->layoutRootView())
                accountViewController()->layoutRootView()->updatePrimitiveLayoutIfNeeded();
            m_table.table()->selectLineItems(toSelect, false);
            // Takes exactly one row that was found. With none or several the request stays set,
            // and a later reload can still meet it.
            if (m_editSelectionWhenShown && toSelect.size() == 1) {
                // After the rows are laid out: the editor opens in the selected row's place.
                m_editSelectionWhenShown = false;
                // Bound to this aspect, so the call is dropped if the aspect is deleted first. The
                // table is checked again because it may have been detached in the meantime.
                QTimer::singleShot(0, this, [this] {
                    if (m_table.table())
                        ORVTransactionEntryEditing::editSelectedTransaction(*m_table.table());
                });
            }
            if (makeVisible) {
                // The last selected row is the one to show; if none of the remembered rows was
                // found, the newest row takes its place.
                std::shared_ptr<ORVCAccountingLineItem> target = toSelect.isEmpty() ? nullptr : toSelect.last();
                if (!target)
                    target = newestShownLineItem();
                if (target)
                    m_table.table()->scrollLineItemToVisible(target);
            }
        }
        if (m_lineItemIDsToExpand) {
            m_table.table()->expandSplitLineItems(true, toExpand);
            // Used once, so later reloads do not open rows again that the user has closed. The ids
            // to select are kept and applied at each reload.
            m_lineItemIDsToExpand.reset();
        }
    }
}

// ---- Selection ----

void ORVPrimaryAccountViewControllerTransactionListAspect::selectionDidChange()
{
    ORVPrimaryAccountViewController* page = accountViewController();
    if (!m_table.table() || !m_accountingContext || !page)
        return;
    // The row count comes from the pages while they are open, so a click on a row does not set off
    // the whole read.
    const auto read = RegisterReads::readSelection(m_accountingContext, page->accountID(), m_table.table()->selectedLineItems(),
                                                   shownLineItemCount(), false);
    // A failed read leaves the shown total and the remembered ids as they were.
    if (!read)
        return;
    page->setSelectedLineItemsTotalDescription(read->totalText);
    // The total follows the table even during a reload, but the ids do not: rows that drop out of
    // the selection while the table is rebuilt stay remembered.
    if (!m_isReloading)
        m_lineItemIDsToSelect = read->ids;
    page->updateDisplayPreferences();
}

// ---- Export ----

namespace {
const QString transactionListAspectExportSection = QStringLiteral("SelectedTransactions");
} // namespace

QList<qint64> ORVPrimaryAccountViewControllerTransactionListAspect::fileExportControllerSupportedExportTypes(QObject*) const
{
    return {ORVFileExportTypeCommaSeparated, ORVFileExportTypeTabDelimited};
}

QVariantList ORVPrimaryAccountViewControllerTransactionListAspect::fileExportControllerSectionIDsForType(QObject*, qint64) const
{
    // One section serves both file types, since the export is a single table of rows.
    return {transactionListAspectExportSection};
}

QString ORVPrimaryAccountViewControllerTransactionListAspect::fileExportControllerNameForSectionID(QObject*, const QVariant&) const
{
    return QCoreApplication::translate("ORVPrimaryAccountViewControllerTransactionListAspect", "Selected Transactions");
}

void ORVPrimaryAccountViewControllerTransactionListAspect::fileExportControllerWriteSection(QObject*, const QVariant&, qint64,
                                                                                            ORVFTabularDataWriter& writer) const
{
    // The rows are fetched when the section is written, not when the save panel opens, so what
    // goes out is the selection at that time. Without a table the list is empty.
    const LineItems lineItems = m_table.table() ? m_table.table()->lineItemsForMenuCommands() : LineItems();
    // The rows are read where the register's line items live: the page's context.
    ListReads::writeRows(m_accountingContext, lineItems, writer);
}

// The selected rows go out through the save panel, a sheet of the page's window, named after the account.
void ORVPrimaryAccountViewControllerTransactionListAspect::exportSelectedLineItems()
{
    ORVPrimaryAccountViewController* page = accountViewController();
    if (!page)
        return;
    // An account without a name is passed on as no name at all, not as an empty one.
    const QString accountName = page->header().accountName;
    // The panel answers after this method has returned, so the callback guards the page and drops
    // the error if the page has gone.
    QPointer<ORVPrimaryAccountViewController> guardedPage(page);
    ORVFileExportController::make(this)->beginExportWithSavePanelForWindow(
        page->presentationWindow(), accountName.isEmpty() ? std::nullopt : std::optional<QString>(accountName),
        [guardedPage](ORVFileExportController&, const std::optional<orv::Error>& error) {
            if (error && guardedPage)
                guardedPage->presentError(*error);
        });
}

// ---- Make Scheduled Transaction ----

namespace {

QString transactionListAspectScheduleText(const char* text)
{
    return QCoreApplication::translate("ORVPrimaryAccountViewControllerTransactionListAspect", text);
}

// The window controller shows the assistant window-modally; without one that takes the request,
// a sheet of the page's window.
void transactionListAspectRunScheduleAssistant(ORVPrimaryAccountViewController* page, const ORVMAssistantSessionPtr& session,
                                               std::function<void(int)> done)
{
    auto* assistant = new ORVMAssistantWindowController(session);
    const auto finish = [assistant, done](int endCode) {
        done(endCode);
        // The end is reported from within the assistant's own code, which still has to return, so
        // the deletion waits for the event loop.
        assistant->deleteLater();
    };
    // The view is taken only if it is already loaded, so looking for a window does not create one.
    QWidget* from = page && page->isViewLoaded() ? page->view() : nullptr;
    // Both ways are offered the same ending, but the sheet is begun only when the first has
    // answered false, so a single presentation reports its end.
    if (!orvmPresentWindowModalAssistant(from, assistant, finish))
        assistant->beginSheetForWindow(page ? page->presentationWindow() : nullptr, finish);
}

ORVPrimaryAccountViewControllerTransactionListAspect::ScheduleAssistantRunner& transactionListAspectScheduleRunner()
{
    // Built on first use and shared by all registers in the process. It starts empty, and an empty
    // runner stands for the real assistant window.
    static ORVPrimaryAccountViewControllerTransactionListAspect::ScheduleAssistantRunner runner;
    return runner;
}

} // namespace

void ORVPrimaryAccountViewControllerTransactionListAspect::setScheduleAssistantRunner(ScheduleAssistantRunner runner)
{
    // Stays in force for every register until it is set again; an empty function brings the real
    // window back.
    transactionListAspectScheduleRunner() = std::move(runner);
}

bool ORVPrimaryAccountViewControllerTransactionListAspect::canMakeScheduledTransactionFromSelection() const
{
    // Serves the menu's validation and the action itself, so both go by the same conditions. The
    // assistant's resource is asked for up front, before anything has been made in a context.
    if (!m_table.table() || !m_accountingContext || !orvHasAssistantResourceNamed(ORVPrimaryAccountScheduleAssistantResource))
        return false;
    return ScheduleFromRow::canMakeSchedule(m_accountingContext, m_table.table()->lineItemsForMenuCommands());
}

void ORVPrimaryAccountViewControllerTransactionListAspect::makeScheduledTransactionFromSelection()
{
    ORVPrimaryAccountViewController* page = accountViewController();
    if (!page || !canMakeScheduledTransactionFromSelection())
        return;
    // Of several rows the last one is used. last() needs a list with at least one row, which rests
    // on the check above. The row is carried over to the editing context by its id.
    const QString lineItemID = RegisterReads::uniqueID(m_accountingContext, m_table.table()->lineItemsForMenuCommands().last());
    const auto context = m_answers->contextForEditing();
    if (!context)
        return;
    orv::Error failure;
    // What is made here lives in the editing context and is not yet committed. That happens only
    // when the assistant ends as finished.
    const auto made = ScheduleFromRow::makeSchedule(context, lineItemID, ORVPrimaryAccountViewController::now(), &failure);
    if (!made) {
        page->presentError(failure);
        return;
    }
    const ORVMAssistantSessionPtr session = ScheduleFromRow::makeEditingSession(*made, ORVPrimaryAccountViewController::environment());
    if (!session)
        return;
    const QPointer<ORVPrimaryAccountViewController> guardedPage(page);
    // Leaving the first screen discards at once; later the user is asked over the assistant.
    session->setShouldCancelBlock([guardedPage](ORVMAssistantSession* closing, std::function<void(bool)> reply) {
        // Asks only for a process that has been built, so closing the session does not build one.
        ORVFProcess* process = closing ? closing->processIfBuilt() : nullptr;
        const ORVFProcessStepRef step = process ? process->currentStep() : nullptr;
        // No process, no current step or the first step all mean that there is nothing worth
        // asking about, so the reply is given at once.
        if (!step || step->identifier() == QLatin1String("intro")) {
            reply(true);
            return;
        }
        ORVMAssistantWindowController* controller = closing->assistantWindowController();
        // The question goes over the assistant's window if that is loaded, otherwise over the
        // page's. With neither, no window is passed.
        QWidget* window = controller && controller->isWindowLoaded() ? static_cast<QWidget*>(controller->window())
            : guardedPage                                            ? guardedPage->presentationWindow()
                                                                     : nullptr;
        // The order of the buttons matters: "Discard Changes" comes first, and only the first
        // button's return code gives a true reply below, which lets the session be cancelled.
        ORVMAlert alert =
            ORVMAlert::make(transactionListAspectScheduleText("Are you sure you want to stop creating this scheduled transaction?"),
                            {transactionListAspectScheduleText("Discard Changes"), transactionListAspectScheduleText("I\u2019m Not Done")});
        alert.informativeText = transactionListAspectScheduleText("Your changes will be discarded.");
        ORVPrimaryAccountViewController::environment().sheetPresenter().presentAlert(
            window, alert, [reply = std::move(reply)](int returnCode) { reply(returnCode == NSAlertFirstButtonReturn); });
    });
    // A finished assistant's schedule is committed through the document's door (a failure's reason
    // is shown on the page's window); an unfinished one's is discarded.
    const auto ended = [answers = m_answers, context, session](int endCode) {
        // The answers object, the context and the session are captured by value, so the ending
        // works even if the aspect has been deleted while the assistant was open.
        if (endCode == ORVMAssistantSessionEndCodeFinished) {
            (void)answers->commit(context, transactionListAspectScheduleText("New Scheduled Transaction"));
            return;
        }
        // Any other end code counts as unfinished and lands here.
        ScheduleFromRow::discardUnfinished(context, *session);
    };
    // A runner that was set gets the same page, session and ending as the real window, so it
    // replaces only the showing of the assistant.
    if (const auto& runner = transactionListAspectScheduleRunner())
        runner(page, session, ended);
    else
        transactionListAspectRunScheduleAssistant(page, session, ended);
}

QStringList ORVPrimaryAccountViewControllerTransactionListAspect::snapshotLines()
{
    QStringList lines;
    if (!m_table.table())
        return lines;
    // Takes the texts of the rows in view, so a long register adds no more lines than its visible
    // part.
    for (const QString& row : m_table.table()->rowTextsInView())
        lines << QStringLiteral("register row: %1").arg(row);
    return lines;
}
