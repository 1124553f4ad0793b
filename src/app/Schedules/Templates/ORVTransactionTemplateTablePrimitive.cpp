/*
 * Shows transaction templates from a data source as rows of an inner table, by section, sorted
 * here rather than by the source. Sizing loads the row layout; the inner table then asks this
 * class for counts, represented objects, row primitives and heights, and a section is fetched and
 * sorted when one of its rows is first needed. The fetched sections, the cached selection and the
 * expanded splits are shared state: reloadAllSections() drops the first two and selects the
 * remembered templates again. Sort, delete and select-all commands go to the data source first and
 * run here when it does not take them.
 */
#include "Schedules/Templates/ORVTransactionTemplateTablePrimitive.h"

#include "Schedules/Controllers/ORVTransactionTemplateEditorPrimitive.h"
#include "Schedules/ORVSchedulesActions.h"
#include "Schedules/Presenters/ORVSchedulesLocalizedString.h"
#include "Schedules/Templates/ORVTransactionTemplateRepresentedObject.h"
#include "Schedules/Templates/ORVTransactionTemplateTableImages.h"

#include "SourceList/Public/ORVLayoutViewController.h"
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringEvents.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Layout/Columns/ORVCLayoutColumnGroup.h"
#include "Layout/Rows/ORVCLayoutRowPrimitive.h"
#include "Layout/Xml/ORVCLayoutXMLBuilder.h"
#include "MacOSSupport/Controls/ORVMLayoutButtonPrimitives.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "platform/Date.h"
#include "platform/UserDefaults.h"

#include <QCollator>
#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <numeric>

namespace {

// While this is empty, loadPrimitivesIfNeeded() falls back to
// ORVLayoutViewController::layoutFilePath(). It is shared by all tables, and a change reaches a
// table when it next loads a layout, not in the one already shown.
ORVTransactionTemplateTablePrimitive::ResourceLocator& templateTableLocator()
{
    static ORVTransactionTemplateTablePrimitive::ResourceLocator locator;
    return locator;
}

// These strings must match the key() of the descriptors that ORVCAccountingTransactionTemplate
// makes, since sorting, the sortsBy flags and the search for a descriptor in the list all compare
// keys. A key that templateTableCompare() does not know makes two templates equal and leaves their
// order alone. Deposit and Withdrawal share pAmount and are told apart by m_sortsByWithdrawal.
const QString titleKey = QStringLiteral("pTitle");
const QString typeKey = QStringLiteral("transactionType.name");
const QString noteKey = QStringLiteral("pNote");
const QString amountKey = QStringLiteral("pAmount");
const QString categoryKey = QStringLiteral("orderedLineItems");
const QString nextDateKey = QStringLiteral("recurringTransaction.firstUnprocessedEventDate");

// Keys the model has a factory for go through that factory; others, the next-date key among them,
// get a plain descriptor.
orv::SortDescriptor templateTableDescriptor(const QString& key, bool ascending)
{
    using T = ORVCAccountingTransactionTemplate;
    if (key == typeKey)
        return T::sortDescriptorForTypeAscending(ascending);
    if (key == noteKey)
        return T::sortDescriptorForNoteAscending(ascending);
    if (key == amountKey)
        return T::sortDescriptorForAmountAscending(ascending);
    if (key == categoryKey)
        return T::sortDescriptorForCategoryAscending(ascending);
    if (key == titleKey)
        return T::sortDescriptorForTitleAscending(ascending);
    return orv::SortDescriptor(key, ascending);
}

// Builds a new descriptor from the key and the opposite direction, so reversing twice gives the
// first key and direction again.
orv::SortDescriptor templateTableReversed(const orv::SortDescriptor& descriptor)
{
    return templateTableDescriptor(descriptor.key(), !descriptor.ascending());
}

// QCollatorSortKey has no default constructor, so the fields of TemplateSortKeys need a value to
// start from. This one is implicitly shared, and copying it for each template costs no collation.
QCollatorSortKey emptySortKey()
{
    static const QCollatorSortKey empty = QCollator().sortKey(QString());
    return empty;
}

// What one template is sorted by, read once per sort.
struct TemplateSortKeys {
    // Keys a sort does not use stay empty.
    QCollatorSortKey title = emptySortKey(), type = emptySortKey(), note = emptySortKey(), category = emptySortKey();
    // Kept apart from the category key because an account's name may be empty: such a template
    // still has a category and sorts with those that have one.
    bool hasCategory = false;
    // The signed amount. A missing one counts as zero, so −50, none and 20 ascend in that order.
    orv::Decimal amount;
    std::optional<orv::Date> nextDate;
};

// The result is for ascending order. The caller turns it round for a descending descriptor, which
// also moves templates without a category or date to the other end.
int templateTableCompare(const TemplateSortKeys& left, const TemplateSortKeys& right, const QString& key)
{
    if (key == titleKey)
        return left.title.compare(right.title);
    if (key == typeKey)
        return left.type.compare(right.type);
    if (key == noteKey)
        return left.note.compare(right.note);
    if (key == amountKey)
        return left.amount < right.amount ? -1 : (right.amount < left.amount ? 1 : 0);
    if (key == categoryKey) {
        // Templates with a category come before those without one.
        if (left.hasCategory != right.hasCategory)
            return left.hasCategory ? -1 : 1;
        // Here both sides have a category or neither has. Two without one hold the same empty key
        // and come out equal, so that key, made by another collator, is not compared with a real
        // one.
        return left.category.compare(right.category);
    }
    if (key == nextDateKey) {
        // Ascending order puts templates without a next date first, the reverse of the category
        // rule: none, the 3rd, the 9th. Descending gives the 9th, the 3rd, none.
        if (left.nextDate.has_value() != right.nextDate.has_value())
            return left.nextDate ? 1 : -1;
        if (!left.nextDate)
            return 0;
        return *left.nextDate < *right.nextDate ? -1 : (*right.nextDate < *left.nextDate ? 1 : 0);
    }
    return 0;
}

// The column headers: their titles carry the direction of the column that sorts first.
struct TemplateTableHeader {
    QString key;
    // Untranslated; the heading's binding localizes it each time the heading is read.
    const char* title;
    // The owner key that tells whether this column sorts first. The heading's binding reads it
    // through valueForKey(), so it must be one of the names bound in ownerBindings().
    QString flag;
};

const QList<TemplateTableHeader>& templateTableHeaders()
{
    static const QList<TemplateTableHeader> headers = {
        {QStringLiteral("titleHeaderTitle"), "Title", QStringLiteral("sortsByTitle")},
        {QStringLiteral("typeHeaderTitle"), "Type", QStringLiteral("sortsByType")},
        {QStringLiteral("noteHeaderTitle"), "Note", QStringLiteral("sortsByNote")},
        {QStringLiteral("depositHeaderTitle"), "Deposit", QStringLiteral("sortsByDeposit")},
        {QStringLiteral("withdrawalHeaderTitle"), "Withdrawal", QStringLiteral("sortsByWithdrawal")},
        {QStringLiteral("categoryHeaderTitle"), "Category", QStringLiteral("sortsByCategory")},
        {QStringLiteral("actionHeaderTitle"), "Next Date", QStringLiteral("sortsByAction")},
    };
    return headers;
}

} // namespace

ORVTransactionTemplateTablePrimitive::ORVTransactionTemplateTablePrimitive()
{
    // toggleSortDescriptor() gives a column it adds the direction of the first one and reverses
    // the whole list together, so a list grown from this single descriptor has one direction
    // throughout.
    m_sortDescriptors = {ORVCAccountingTransactionTemplate::sortDescriptorForTitleAscending(true)};
    registerActions();
}

ORVTransactionTemplateTablePrimitive::~ORVTransactionTemplateTablePrimitive()
{
    // Called in this body because the members of this class still exist here; in a base class's
    // destructor they would be gone.
    releaseEditor();
}

void ORVTransactionTemplateTablePrimitive::setResourceLocator(ResourceLocator locator)
{
    templateTableLocator() = std::move(locator);
}

std::shared_ptr<ORVTransactionTemplateTablePrimitive> ORVTransactionTemplateTablePrimitive::selfPointer()
{
    return std::static_pointer_cast<ORVTransactionTemplateTablePrimitive>(sharedPrimitive());
}

// ---- Section headers and footers ----

std::shared_ptr<ORVTransactionTemplateTablePrimitive>
ORVTransactionTemplateTableTransientPrimitiveContainer::transactionTemplateTablePrimitive() const
{
    return std::dynamic_pointer_cast<ORVTransactionTemplateTablePrimitive>(sectionedTable());
}

void ORVTransactionTemplateTableTransientPrimitiveContainer::setTransactionTemplateTablePrimitive(
    const std::shared_ptr<ORVTransactionTemplateTablePrimitive>& table)
{
    setSectionedTable(table);
}

std::shared_ptr<ORVSectionedTableTransientPrimitiveContainer> ORVTransactionTemplateTablePrimitive::makeSectionContainer() const
{
    return std::make_shared<ORVTransactionTemplateTableTransientPrimitiveContainer>();
}

// ---- Configuration ----

void ORVTransactionTemplateTablePrimitive::setDataSource(const std::shared_ptr<ORVTransactionTemplateTablePrimitiveDataSource>& dataSource)
{
    // Setting the same live source again changes nothing, so the fetched sections and the
    // selection stay. The source is held weakly, which is why each use locks it and has an answer
    // for null.
    if (m_dataSource.lock() == dataSource && (dataSource || m_dataSource.expired()))
        return;
    m_dataSource = dataSource;
    reloadAllSections();
}

QString ORVTransactionTemplateTablePrimitive::resourceNameForContentType(qint64 type)
{
    return type == ORVTransactionTemplateTableContentScheduled ? QStringLiteral("transaction-template-table-scheduled")
                                                               : QStringLiteral("transaction-template-table");
}

void ORVTransactionTemplateTablePrimitive::setTableContentType(qint64 type)
{
    if (type == m_tableContentType)
        return;
    // sortsByAction depends on the content type as well as on the descriptors: a next-date sort
    // kept across the change switches it on or off.
    willChangeValueForKey(QStringLiteral("sortsByAction"));
    m_tableContentType = type;
    didChangeValueForKey(QStringLiteral("sortsByAction"));
    // The scheduled list has a row layout of its own. The loaded one goes here, and the next
    // sizing loads the layout named by the new m_tableContentType. The cached sections and
    // selection go as well, because they were read for the old type.
    unloadPrimitivesIfNeeded();
    m_sections.reset();
    m_selectedTransactionTemplates.reset();
    setNeedsResizing(true);
}

void ORVTransactionTemplateTablePrimitive::setEmptySectionDescription(const std::optional<QString>& text)
{
    // Empty rows get their text when the table asks for their represented object, so the reload is
    // what brings a new text to the screen.
    m_emptySectionDescription = text;
    if (const auto table = tablePrimitive())
        table->reloadData();
}

void ORVTransactionTemplateTablePrimitive::setSupportsTransactionImages(bool flag)
{
    // Equal values return early because userDefaultsChanged() and reloadAllSections() call this
    // whether or not the setting has changed; without the test, a change to some other default
    // would reload the table.
    if (flag == m_supportsTransactionImages)
        return;
    m_supportsTransactionImages = flag;
    showTransactionImageImmediate(flag);
    if (const auto table = tablePrimitive())
        table->reloadData();
}

// Takes the first row of the table's template whose column group has at least two columns, and
// treats its first column as the picture column. Width 0 hides that column, and the group must
// then lay out its widths again. Before a layout is loaded this does nothing, so
// loadPrimitivesIfNeeded() calls it once the layout is there.
void ORVTransactionTemplateTablePrimitive::showTransactionImageImmediate(bool show)
{
    const auto table = tablePrimitive();
    if (!table || !table->templatePrimitive())
        return;
    table->templatePrimitive()->enumeratePrimitives(0, [&](ORVCLayoutPrimitive* primitive, const ORVCLayoutIndexPath&, bool* stop) {
        auto* row = dynamic_cast<ORVCLayoutRowPrimitive*>(primitive);
        const auto columns = row ? row->columnGroup() : nullptr;
        if (!columns || columns->columns().size() < 2)
            return;
        columns->columns().first()->setWidth(show ? imageColumnWidth : 0);
        columns->setNeedsWidthLayout();
        *stop = true;
    });
}

// Reads back the column that showTransactionImageImmediate() sets, so both searches must use the
// same test. No value means no loaded table or no such row, which is different from 0, a hidden
// column.
std::optional<double> ORVTransactionTemplateTablePrimitive::imageColumnWidthShown() const
{
    const auto table = tablePrimitive();
    if (!table || !table->templatePrimitive())
        return std::nullopt;
    std::optional<double> width;
    table->templatePrimitive()->enumeratePrimitives(0, [&](ORVCLayoutPrimitive* primitive, const ORVCLayoutIndexPath&, bool* stop) {
        auto* row = dynamic_cast<ORVCLayoutRowPrimitive*>(primitive);
        const auto columns = row ? row->columnGroup() : nullptr;
        if (!columns || columns->columns().size() < 2)
            return;
        width = columns->columns().first()->width();
        *stop = true;
    });
    return width;
}

// ---- Pictures ----

QImage ORVTransactionTemplateTablePrimitive::imageForLineItemTemplate(const ORVCAccountingLineItemTemplate& lineItemTemplate)
{
    return ORVTransactionTemplateTableImages::imageForAccount(lineItemTemplate.account());
}

QImage ORVTransactionTemplateTablePrimitive::imageForTransactionTemplate(const ORVCAccountingTransactionTemplate& transactionTemplate)
{
    const auto lines = transactionTemplate.orderedLineItems();
    // No line gives the picture for no account, one line the picture of its account, and two or
    // more a composite. With six lines the fifth and sixth do not appear.
    if (lines.size() < 2)
        return lines.isEmpty() ? ORVTransactionTemplateTableImages::imageForAccount(nullptr) : imageForLineItemTemplate(*lines.first());
    QList<QImage> pictures;
    for (const auto& line : lines.mid(0, 4))
        pictures.append(imageForLineItemTemplate(*line));
    return ORVTransactionTemplateTableImages::compositeImage(pictures);
}

// ---- Rows ----

void ORVTransactionTemplateTablePrimitive::reloadAllSections()
{
    // Copied, because the cached list is dropped below, and read while the old sections can still
    // turn rows into templates. When no section list exists there is nothing to remember, and
    // asking would fetch sections just to throw them away.
    const ORVTransactionTemplateList remembered = m_sections ? selectedTransactionTemplates() : ORVTransactionTemplateList{};
    setSupportsTransactionImages(ORVLineItemTablePrimitive::showsTransactionImages());
    // Both caches go before reloadData(), so that the counts and rows the table asks for come from
    // the source again.
    m_sections.reset();
    m_selectedTransactionTemplates.reset();
    if (const auto table = tablePrimitive())
        table->reloadData();
    // An existing template edited here and gone from the lists ends its edit unsaved; a new one is
    // never listed before it is saved, so an insertion goes on.
    if (isEditing() && !m_editingInsertedLineItem) {
        // A source that is gone is treated like one that no longer knows the template: the edit
        // ends in both cases.
        const auto source = m_dataSource.lock();
        if (!source || !source->transactionTemplateTablePrimitiveTransactionTemplateForID(this, m_editingLineItemID))
            transactionTemplateEditorViewDidDiscardChanges(editorView());
    }
    // An edit that goes on keeps the edited row as its selection, so the remembered templates are
    // not selected over it.
    if (isEditing())
        return;
    const auto source = m_dataSource.lock();
    // m_selectsAfterReloadID names a template to select as soon as the source knows it. It is
    // cleared when the template is found, so a reload that comes too early leaves it for the next
    // one. A found template replaces the remembered selection.
    const auto saved = source && !m_selectsAfterReloadID.isEmpty()
        ? source->transactionTemplateTablePrimitiveTransactionTemplateForID(this, m_selectsAfterReloadID)
        : nullptr;
    if (saved) {
        m_selectsAfterReloadID.clear();
        selectTransactionTemplates({saved}, false);
        return;
    }
    selectTransactionTemplates(remembered, false);
}

qint64 ORVTransactionTemplateTablePrimitive::numberOfSections()
{
    // The entries start empty and are filled section by section, so the number of sections is
    // known without reading a template. Without a source there is one section, and a negative
    // count from the source becomes 0. Resetting m_sections makes the next call ask the source
    // again.
    if (!m_sections) {
        const auto source = m_dataSource.lock();
        const qint64 count = source ? std::max<qint64>(0, source->numberOfSectionsForTransactionTemplateTablePrimitive(this)) : 1;
        m_sections = QList<std::optional<ORVTransactionTemplateList>>(count);
    }
    return m_sections->size();
}

bool ORVTransactionTemplateTablePrimitive::isSectionLoaded(qint64 section) const
{
    return m_sections && section >= 0 && section < m_sections->size() && (*m_sections)[section].has_value();
}

std::optional<ORVTransactionTemplateList> ORVTransactionTemplateTablePrimitive::transactionTemplatesForSection(qint64 section)
{
    // A section out of range gives no value, as opposed to an empty list. The call to
    // numberOfSections() in this test also makes sure that m_sections exists before it is indexed
    // below.
    if (section < 0 || section >= numberOfSections())
        return std::nullopt;
    auto& entry = (*m_sections)[section];
    if (!entry) {
        const auto source = m_dataSource.lock();
        // The empty list given without a source is not stored, so the section still counts as
        // unread.
        if (!source)
            return ORVTransactionTemplateList{};
        // Sorted once, on fetching. A later change of the descriptors shows after
        // reloadAllSections() has dropped the list.
        entry = sortedTransactionTemplates(source->transactionTemplateTablePrimitiveTransactionTemplatesForSection(this, section),
                                           m_sortDescriptors);
    }
    return entry;
}

ORVTransactionTemplateRef ORVTransactionTemplateTablePrimitive::transactionTemplateForRowAtIndexPath(const ORVCLayoutRowIndexPath& path)
{
    const auto list = transactionTemplatesForSection(qint64(path.section));
    return list && path.row < quint64(list->size()) ? list->at(qsizetype(path.row)) : nullptr;
}

ORVTransactionTemplateRef ORVTransactionTemplateTablePrimitive::transactionTemplateForIndexPath(const ORVCLayoutRowIndexPath& path)
{
    // While a new template is typed, its row is the first of section 0 and the others move down.
    if (m_editingInsertedLineItem && path.section == 0) {
        // Tested before the subtraction below, because rows are unsigned and 0 − 1 would wrap
        // round to a huge row. With the new row at 0, row 3 on screen is entry 2 of the list.
        if (path.row == 0)
            return nullptr;
        return transactionTemplateForRowAtIndexPath({path.section, path.row - 1});
    }
    return transactionTemplateForRowAtIndexPath(path);
}

// The first pass reads nothing more from the source, so a template in a fetched section is found
// cheaply. The second pass stops at the section that holds the template and leaves the later ones
// unread. Matching uses the references' own comparison, not objectID().
ORVCLayoutOptionalIndexPath
ORVTransactionTemplateTablePrimitive::indexPathForRowOfTransactionTemplate(const ORVTransactionTemplateRef& made)
{
    if (!made)
        return std::nullopt;
    const qint64 sections = numberOfSections();
    // Loaded sections first, then the others, loading them in order.
    for (const bool loadedPass : {true, false}) {
        for (qint64 section = 0; section < sections; ++section) {
            if (isSectionLoaded(section) != loadedPass)
                continue;
            const auto list = transactionTemplatesForSection(section);
            const qsizetype row = list ? list->indexOf(made) : -1;
            if (row >= 0)
                return ORVCLayoutRowIndexPath{quint64(section), quint64(row)};
        }
    }
    return std::nullopt;
}

// Recognizes the row that tablePrimitiveNumberOfRowsInSection() adds to a section without
// templates; the two must judge alike, or that row has nothing to show. Asking about row 0 fetches
// the section if it has not been read.
bool ORVTransactionTemplateTablePrimitive::isEmptyRow(const ORVCLayoutRowIndexPath& path)
{
    if (m_editingInsertedLineItem && path.section == 0)
        return false; // the new template's row stands in for the empty row
    return path.row == 0 && !transactionTemplateForIndexPath(path) && showsEmptySections();
}

bool ORVTransactionTemplateTablePrimitive::isIndexPathSplitExpanded(const ORVCLayoutRowIndexPath& path)
{
    // Expansion is stored by object id, so it outlasts a reload that brings new objects for the
    // same templates. A new template's row has no template and so does not count as expanded.
    const auto made = transactionTemplateForIndexPath(path);
    return made && m_expanded.contains(made->objectID());
}

void ORVTransactionTemplateTablePrimitive::scrollTransactionTemplateTableToVisible(const ORVTransactionTemplateRef& made)
{
    const auto table = tablePrimitive();
    const auto path = indexPathForRowOfTransactionTemplate(made);
    if (table && path)
        table->scrollRowIndexToVisible(table->rowIndexForIndexPath(path));
}

// ---- Selection ----

const ORVTransactionTemplateList& ORVTransactionTemplateTablePrimitive::selectedTransactionTemplates()
{
    // Worked out when first asked for and kept until the selection or the sections change. Rows
    // without a template, such as an empty section's row, are left out. The returned reference
    // lasts until the cache is next reset, so callers that reload take a copy.
    if (!m_selectedTransactionTemplates) {
        ORVTransactionTemplateList selected;
        if (const auto table = tablePrimitive()) {
            for (const quint64 row : table->selectedRowIndexes()) {
                const auto path = table->indexPathForRowIndex(row);
                if (const auto made = path ? transactionTemplateForIndexPath(*path) : nullptr)
                    selected.append(made);
            }
        }
        m_selectedTransactionTemplates = selected;
    }
    return *m_selectedTransactionTemplates;
}

// Templates that have no row are passed over. The variable first stays true until a row was really
// selected, so the first row's treatment goes to the first template found, not to the first in the
// list. When none is found the selection is cleared, unless it was to be extended;
// deleteSelection() uses an empty list for just that.
void ORVTransactionTemplateTablePrimitive::selectTransactionTemplates(const ORVTransactionTemplateList& templates,
                                                                      bool byExtendingSelection)
{
    const auto table = tablePrimitive();
    if (!table)
        return;
    bool first = true;
    for (const auto& made : templates) {
        const auto path = indexPathForRowOfTransactionTemplate(made);
        if (!path)
            continue;
        const quint64 row = table->rowIndexForIndexPath(path);
        if (row >= table->numberOfRows())
            continue;
        table->selectRowIndex(row, first && !byExtendingSelection ? 0 : 2);
        first = false;
    }
    if (first && !byExtendingSelection)
        table->setSelectedRowIndexes({});
    m_selectedTransactionTemplates.reset();
}

void ORVTransactionTemplateTablePrimitive::selectAll()
{
    const auto table = tablePrimitive();
    if (!table)
        return;
    ORVCLayoutIndexSet all;
    for (quint64 row = 0; row < table->numberOfRows(); ++row)
        all.insert(row);
    // The full set goes through the table's filter for proposed selections instead of being set
    // directly, because it also holds the rows of empty sections, which
    // tablePrimitiveSelectionRowIndexesForProposedSelection() refuses.
    table->setSelectedRowIndexes(table->updateSelectedRowIndexsWithProposedSelectedRowIndexs(all));
    m_selectedTransactionTemplates.reset();
}

// ---- Splits and deletion ----

void ORVTransactionTemplateTablePrimitive::expandSplitTransactionTemplates(bool expand, const ORVTransactionTemplateList& templates)
{
    for (const auto& made : templates) {
        if (!made)
            continue;
        // A template with fewer than two lines is no split. Asking to expand one removes its id,
        // so a former split that has lost its lines does not stay marked as expanded.
        if (expand && made->orderedLineItems().size() >= 2)
            m_expanded.insert(made->objectID());
        else
            m_expanded.remove(made->objectID());
    }
    if (const auto table = tablePrimitive())
        table->reloadData();
}

void ORVTransactionTemplateTablePrimitive::toggleSplit(ORVCLayoutPrimitive* sender)
{
    // The template comes from the represented object of the sender, the clicked button's
    // primitive. A null sender, or one that holds another kind of object, changes nothing.
    const auto row = sender
        ? std::dynamic_pointer_cast<ORVTransactionTemplateRepresentedObject>(orv::objectFromVariant(sender->representedObject()))
        : nullptr;
    const auto made = row ? row->transactionTemplate() : nullptr;
    if (!made)
        return;
    expandSplitTransactionTemplates(!m_expanded.contains(made->objectID()), {made});
}

void ORVTransactionTemplateTablePrimitive::deleteSelection()
{
    const auto source = m_dataSource.lock();
    if (!source || !source->implementsDeleteTransactionTemplates())
        return;
    // The source may answer later, after its confirmation, so the callback holds the table weakly
    // and does nothing once the table is gone. When nothing was deleted the rows stay selected.
    std::weak_ptr<ORVTransactionTemplateTablePrimitive> weakSelf = selfPointer();
    source->transactionTemplateTablePrimitiveDeleteTransactionTemplates(this, selectedTransactionTemplates(), [weakSelf](bool deleted) {
        if (const auto self = weakSelf.lock(); self && deleted)
            self->selectTransactionTemplates({}, false);
    });
}

// ---- Sorting ----

void ORVTransactionTemplateTablePrimitive::setSortDescriptors(const QList<orv::SortDescriptor>& descriptors)
{
    // Stores the order and tells the bindings, but does not sort: sections already fetched keep
    // their order until reloadAllSections() drops them, as toggleSortDescriptor() makes it do
    // next.
    m_sortDescriptors = descriptors;
    announceSortKeys();
}

void ORVTransactionTemplateTablePrimitive::announceSortKeys()
{
    // One change can move the sort to another column and turn its direction, so these keys are
    // announced together without working out which of them differ. The headings follow because
    // their text carries the arrow.
    for (const char* key : {"sortsAscending", "sortsByTitle", "sortsByType", "sortsByNote", "sortsByDeposit", "sortsByWithdrawal",
                            "sortsByCategory", "sortsByAction"}) {
        willChangeValueForKey(QString::fromLatin1(key));
        didChangeValueForKey(QString::fromLatin1(key));
    }
    for (const TemplateTableHeader& header : templateTableHeaders()) {
        willChangeValueForKey(header.key);
        didChangeValueForKey(header.key);
    }
}

// The column that sorts first is turned round; another column moves to the front in the direction
// shown, and the former ones stay behind it to break ties. No descriptor counts as the same
// column. From title ascending, toggling note gives note ascending, title ascending; toggling note
// again makes both descending.
void ORVTransactionTemplateTablePrimitive::toggleSortDescriptor(const std::optional<orv::SortDescriptor>& descriptor)
{
    const ORVTransactionTemplateList remembered = selectedTransactionTemplates();
    QList<orv::SortDescriptor> list = m_sortDescriptors;
    const bool sameColumn = !descriptor || (!list.isEmpty() && list.first().key() == descriptor->key());
    if (!sameColumn) {
        qsizetype found = -1;
        for (qsizetype index = 0; index < list.size(); ++index)
            if (list[index].key() == descriptor->key()) {
                found = index;
                break;
            }
        if (found < 0) {
            // The new primary keeps the direction that was shown.
            const bool differs = !list.isEmpty() && list.first().ascending() != descriptor->ascending();
            list.prepend(differs ? templateTableReversed(*descriptor) : *descriptor);
        } else {
            // A column used before is moved, not added again, so toggling makes no second entry
            // for a key.
            list.prepend(list.takeAt(found));
        }
    }
    // Withdrawal shows the opposite of the amount's direction. Leaving it for another column must
    // turn the list to keep what is shown: from amount descending, shown as ascending, title
    // enters descending and the turn makes both ascending. On the same column, clearing the flag
    // below already turns what is shown, so the list stays.
    if (sameColumn != m_sortsByWithdrawal)
        for (auto& one : list)
            one = templateTableReversed(one);
    // Cleared before setSortDescriptors(), whose announcement makes the bindings read the flag
    // again. toggleSortByWithdrawal() sets it after this method has returned.
    m_sortsByWithdrawal = false;
    setSortDescriptors(list);
    reloadAllSections();
    selectTransactionTemplates(remembered, false);
}

bool ORVTransactionTemplateTablePrimitive::sortsAscending() const
{
    // The direction as shown, not as stored: in withdrawal mode an amount sort stored as
    // descending reads as ascending. An empty list counts as stored ascending.
    const bool ascending = m_sortDescriptors.isEmpty() || m_sortDescriptors.first().ascending();
    return m_sortsByWithdrawal ? !ascending : ascending;
}

namespace {
bool templateTablePrimaryKeyIs(const QList<orv::SortDescriptor>& list, const QString& key)
{
    return !list.isEmpty() && list.first().key() == key;
}
} // namespace

bool ORVTransactionTemplateTablePrimitive::sortsByTitle() const
{
    return templateTablePrimaryKeyIs(m_sortDescriptors, titleKey);
}
bool ORVTransactionTemplateTablePrimitive::sortsByType() const
{
    return templateTablePrimaryKeyIs(m_sortDescriptors, typeKey);
}
bool ORVTransactionTemplateTablePrimitive::sortsByNote() const
{
    return templateTablePrimaryKeyIs(m_sortDescriptors, noteKey);
}
bool ORVTransactionTemplateTablePrimitive::sortsByDeposit() const
{
    // Both amount columns sort by the same key, so the flag decides which of their headings
    // carries the arrow.
    return templateTablePrimaryKeyIs(m_sortDescriptors, amountKey) && !m_sortsByWithdrawal;
}
bool ORVTransactionTemplateTablePrimitive::sortsByCategory() const
{
    return templateTablePrimaryKeyIs(m_sortDescriptors, categoryKey);
}
bool ORVTransactionTemplateTablePrimitive::sortsByAction() const
{
    // setTableContentType() leaves the descriptors alone, so a next-date sort can still stand
    // first in a list that is not the scheduled one. It is not reported there.
    return m_tableContentType == ORVTransactionTemplateTableContentScheduled && templateTablePrimaryKeyIs(m_sortDescriptors, nextDateKey);
}

// Ascending is what an empty list starts from; otherwise toggleSortDescriptor() fits the new
// column to the direction shown.
void ORVTransactionTemplateTablePrimitive::toggleSortByTitle()
{
    toggleSortDescriptor(templateTableDescriptor(titleKey, true));
}
void ORVTransactionTemplateTablePrimitive::toggleSortByType()
{
    toggleSortDescriptor(templateTableDescriptor(typeKey, true));
}
void ORVTransactionTemplateTablePrimitive::toggleSortByNote()
{
    toggleSortDescriptor(templateTableDescriptor(noteKey, true));
}
void ORVTransactionTemplateTablePrimitive::toggleSortByCategory()
{
    toggleSortDescriptor(templateTableDescriptor(categoryKey, true));
}

void ORVTransactionTemplateTablePrimitive::toggleSortByDeposit()
{
    // From Withdrawal twice: the shown direction is kept and withdrawal mode left.
    const int times = m_sortsByWithdrawal ? 2 : 1;
    // Take Withdrawal shown as ascending, which is stored as amount descending. The first call
    // clears the flag and leaves the list, which now shows descending; the second turns it to
    // ascending, as before.
    for (int time = 0; time < times; ++time)
        toggleSortDescriptor(templateTableDescriptor(amountKey, true));
}

void ORVTransactionTemplateTablePrimitive::toggleSortByWithdrawal()
{
    // Cleared first so that the calls below work as plain amount sorts. If the amount is not in
    // front, one toggle brings it there in the shown direction and the next turns it: title
    // ascending becomes amount descending, which the flag then shows as ascending. If Withdrawal
    // was already sorting, the single toggle turns the shown direction.
    m_sortsByWithdrawal = false;
    if (!templateTablePrimaryKeyIs(m_sortDescriptors, amountKey))
        toggleSortDescriptor(templateTableDescriptor(amountKey, true));
    toggleSortDescriptor(templateTableDescriptor(amountKey, true));
    m_sortsByWithdrawal = true;
    // toggleSortDescriptor() announced the keys while the flag was still false, so they are
    // announced again now that it is set.
    announceSortKeys();
}

void ORVTransactionTemplateTablePrimitive::toggleSortByAction()
{
    if (m_tableContentType == ORVTransactionTemplateTableContentScheduled)
        toggleSortDescriptor(orv::SortDescriptor(nextDateKey, true));
}

// Sorts positions instead of templates: the keys of the template at position i are read once into
// keys[i], and the comparisons use those without asking the model again. Text is compared by
// collation rules without regard to case. The given list is left as it is.
ORVTransactionTemplateList ORVTransactionTemplateTablePrimitive::sortedTransactionTemplates(const ORVTransactionTemplateList& templates,
                                                                                            const QList<orv::SortDescriptor>& descriptors)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QList<qsizetype> order(templates.size());
    std::iota(order.begin(), order.end(), 0);
    // Only the keys the descriptors compare are read: reading a template's lines or schedule
    // loads them, and the default sort needs the title alone.
    QSet<QString> used;
    for (const auto& descriptor : descriptors)
        used.insert(descriptor.key());
    const bool byTitle = used.contains(titleKey), byType = used.contains(typeKey), byNote = used.contains(noteKey),
               byAmount = used.contains(amountKey), byCategory = used.contains(categoryKey), byNextDate = used.contains(nextDateKey);
    QList<TemplateSortKeys> keys;
    keys.reserve(templates.size());
    for (const auto& made : templates) {
        TemplateSortKeys one;
        if (byTitle)
            one.title = collator.sortKey(made->title());
        if (byType) {
            const auto type = made->transactionType();
            one.type = collator.sortKey(type ? type->name() : QString());
        }
        if (byNote)
            one.note = collator.sortKey(made->note());
        if (byAmount)
            one.amount = made->amount().value_or(orv::Decimal());
        if (byCategory) {
            // The category of the line with the largest amount (the first of equal ones).
            ORVCAccountingTransactionTemplate::LineRef largest;
            // Amounts count by size without their sign, and a missing one counts as 0. The strict
            // comparison keeps the first of equals: lines of 30, −80 and 80 give the account of
            // the −80 line.
            for (const auto& line : made->orderedLineItems())
                if (!largest
                    || line->transactionAmount().value_or(orv::Decimal()).absolute()
                        > largest->transactionAmount().value_or(orv::Decimal()).absolute())
                    largest = line;
            // The largest line alone decides. If it has no account the template sorts as one
            // without a category, even when a smaller line has an account.
            if (const auto account = largest ? largest->account() : nullptr) {
                one.hasCategory = true;
                one.category = collator.sortKey(account->name());
            }
        }
        if (byNextDate)
            if (const auto recurring = made->recurringTransaction())
                one.nextDate = ORVCAccountingRecurringEvents(recurring).firstDueEventDate();
        keys.append(std::move(one));
    }
    // The first descriptor that tells two templates apart decides, and later ones break its ties.
    // Templates equal under all of them keep the source's order, which is why the sort has to be
    // stable.
    std::stable_sort(order.begin(), order.end(), [&](qsizetype left, qsizetype right) {
        for (const auto& descriptor : descriptors) {
            const int compared = templateTableCompare(keys[left], keys[right], descriptor.key());
            if (compared != 0)
                return descriptor.ascending() ? compared < 0 : compared > 0;
        }
        return false;
    });
    ORVTransactionTemplateList sorted;
    sorted.reserve(templates.size());
    for (const qsizetype index : order)
        sorted.append(templates[index]);
    return sorted;
}

// Gives a line of text per row: the description for an empty section's row, and the non-empty
// texts joined by bars for a template. A new template's row gives no line. Without a visible root
// view the first rowTextsWithoutView rows stand in for those in view.
QStringList ORVTransactionTemplateTablePrimitive::rowTexts()
{
    // Only the rows in view: each row read here loads its template's lines and schedules.
    const auto table = tablePrimitive();
    QList<ORVCLayoutRowIndexPath> paths;
    const ORVMLayoutRootView* rootView = table ? ORVMLayoutRootView::rootViewForPrimitive(table.get()) : nullptr;
    if (rootView && rootView->isVisible()) {
        // The rows' space is the table's content bounds converted out to the root view.
        const ORVCLayoutRect bounds = table->contentBounds();
        const ORVCLayoutRect inView = table->convertRectToContainerPrimitive(bounds, nullptr);
        // This rectangle is in the root view's coordinates. Taking away where the content bounds
        // lie there and adding their own origin brings it into the table's: with bounds starting
        // at y 0 and lying at y 120 in the view, a visible top of 300 becomes 180.
        const QRect shown = rootView->fixedUpVisibleRect();
        paths = table->indexPathsForRowsInRect(
            ORVCLayoutRect(shown.x() - inView.x + bounds.x, shown.y() - inView.y + bounds.y, shown.width(), shown.height()));
    } else if (table) {
        for (quint64 row = 0; row < std::min<quint64>(table->numberOfRows(), rowTextsWithoutView); ++row)
            if (const auto path = table->indexPathForRowIndex(row))
                paths.append(*path);
    }
    QStringList lines;
    for (const ORVCLayoutRowIndexPath& one : paths) {
        const ORVCLayoutOptionalIndexPath path = one;
        if (isEmptyRow(*path)) {
            lines.append(m_emptySectionDescription.value_or(QString()));
            continue;
        }
        const auto made = transactionTemplateForIndexPath(*path);
        if (!made)
            continue;
        // The last argument is the one in which the table's rows pass m_supportsTransactionImages;
        // these texts need no pictures.
        const auto object = ORVTransactionTemplateRepresentedObject::representedObjectForTransactionTemplate(made, orv::Date::now(), false);
        QStringList parts;
        for (const char* key : {"title", "scheduleRepeatDescription", "defaultAccountName", "nextDateText", "accountDescription",
                                "depositText", "withdrawalText"}) {
            if (m_tableContentType != ORVTransactionTemplateTableContentScheduled
                && (qstrcmp(key, "scheduleRepeatDescription") == 0 || qstrcmp(key, "defaultAccountName") == 0
                    || qstrcmp(key, "nextDateText") == 0))
                continue;
            const QString text = object->valueForKey(QString::fromLatin1(key)).toString();
            if (!text.isEmpty())
                parts.append(text);
        }
        lines.append(parts.join(QStringLiteral(" | ")));
    }
    return lines;
}

// ---- Layout ----

void ORVTransactionTemplateTablePrimitive::loadPrimitivesIfNeeded()
{
    // Reached at each sizing, so a loaded table returns at once. After setTableContentType() has
    // unloaded the rows, the next sizing comes through here and picks the other layout.
    if (loaded())
        return;
    startObservingUserDefaults();
    const QString name = resourceNameForContentType(m_tableContentType);
    const QString path = templateTableLocator() ? templateTableLocator()(name) : ORVLayoutViewController::layoutFilePath(name);
    const auto layout =
        loadRowLayout(path, QStringLiteral("transaction-template-table"), QStringLiteral("transaction-template-table-header"));
    // Without a layout the table stays marked as not loaded, so the next sizing tries again.
    if (!layout)
        return;
    const auto& table = layout->table;
    m_expandedTransactionTemplatePrimitive = layout->primitiveNamed(QStringLiteral("expanded-transaction-template"));
    m_emptyTransactionTemplatePrimitive = layout->primitiveNamed(QStringLiteral("empty-transaction-template"));
    setLoaded(true);
    // Assigned directly because the setter returns early on an equal value, while a freshly loaded
    // layout needs its picture column set in either case. The reload comes last, when the row
    // primitives and the picture flag that the answers depend on are in place.
    m_supportsTransactionImages = ORVLineItemTablePrimitive::showsTransactionImages();
    showTransactionImageImmediate(m_supportsTransactionImages);
    table->reloadData();
}

void ORVTransactionTemplateTablePrimitive::unloadPrimitivesIfNeeded()
{
    ORVSectionedTablePrimitive::unloadPrimitivesIfNeeded();
    m_tablePrimitive.reset();
}

void ORVTransactionTemplateTablePrimitive::userDefaultsChanged()
{
    setSupportsTransactionImages(ORVLineItemTablePrimitive::showsTransactionImages());
}

void ORVTransactionTemplateTablePrimitive::calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constrainingContentSize)
{
    // Loading has to come first, so that the stack is measured with the table's rows in it.
    loadPrimitivesIfNeeded();
    ORVCLayoutStackPrimitive::calculateContentSizeMetrics(metrics, constrainingContentSize);
}

void ORVTransactionTemplateTablePrimitive::configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    // The inner table gets this object as data source and delegate, and is the one that later
    // reloads and selections go to. Other primitives are treated as parts of a row.
    if (auto* table = dynamic_cast<ORVMLayoutTablePrimitive*>(primitive)) {
        const auto shared = std::static_pointer_cast<ORVMLayoutTablePrimitive>(table->sharedPrimitive());
        m_tablePrimitive = shared;
        const auto self = selfPointer();
        table->setDataSource(self);
        table->setDelegate(self);
        return;
    }
    configureRowPrimitive(primitive, environment);
}

void ORVTransactionTemplateTablePrimitive::deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    if (auto* table = dynamic_cast<ORVMLayoutTablePrimitive*>(primitive)) {
        // A table that is no longer the current one must not clear this state: the sections may
        // already have been read for the table that took its place.
        if (tablePrimitive().get() == table) {
            m_sections.reset();
            m_selectedTransactionTemplates.reset();
            table->setDataSource(nullptr);
            table->setDelegate(nullptr);
            m_tablePrimitive.reset();
        }
        return;
    }
    deconfigureRowPrimitive(primitive, environment);
}

const ORVCLayoutOwnerBindings<ORVTransactionTemplateTablePrimitive>& ORVTransactionTemplateTablePrimitive::ownerBindings()
{
    using Table = ORVTransactionTemplateTablePrimitive;
    static const ORVCLayoutOwnerBindings<Table> bindings = [] {
        ORVCLayoutOwnerBindings<Table> made{
            {QStringLiteral("sortsAscending"), [](const Table& table) { return table.sortsAscending(); }},
            {QStringLiteral("sortsByTitle"), [](const Table& table) { return table.sortsByTitle(); }},
            {QStringLiteral("sortsByType"), [](const Table& table) { return table.sortsByType(); }},
            {QStringLiteral("sortsByNote"), [](const Table& table) { return table.sortsByNote(); }},
            {QStringLiteral("sortsByDeposit"), [](const Table& table) { return table.sortsByDeposit(); }},
            {QStringLiteral("sortsByWithdrawal"), [](const Table& table) { return table.m_sortsByWithdrawal; }},
            {QStringLiteral("sortsByCategory"), [](const Table& table) { return table.sortsByCategory(); }},
            {QStringLiteral("sortsByAction"), [](const Table& table) { return table.sortsByAction(); }},
            {QStringLiteral("tableContentType"), [](const Table& table) { return table.m_tableContentType; }},
            {QStringLiteral("showsEmptySections"), [](const Table& table) { return table.showsEmptySections(); }},
            {QStringLiteral("sortIndicator"),
             [](const Table& table) { return table.sortsAscending() ? QStringLiteral("▲") : QStringLiteral("▼"); }},
        };
        // A column's heading: its title, with the sort's arrow on the column sorted by.
        for (const TemplateTableHeader& header : templateTableHeaders())
            made.insert(header.key, [header](const Table& table) {
                // Runs when a heading is read, not while the bindings are being made.
                // valueForKey() goes back into ownerBindings(), and doing that during the static's
                // initialization would enter it a second time before it is complete.
                const bool sorted = table.valueForKey(header.flag).toBool();
                return QString(ORVSchedulesLocalizedString(header.title)
                               + (sorted ? (table.sortsAscending() ? QStringLiteral(" ▲") : QStringLiteral(" ▼")) : QString()));
            });
        return made;
    }();
    return bindings;
}

// The table's own keys first (the rows' layouts read them as their owner's), then the stack's.
QVariant ORVTransactionTemplateTablePrimitive::valueForKey(const QString& key) const
{
    if (ownerBindings().contains(key))
        return ownerBindings().value(*this, key);
    return ORVCLayoutStackPrimitive::valueForKey(key);
}

void ORVTransactionTemplateTablePrimitive::copyPropertiesTo(ORVCLayoutPrimitive& copy) const
{
    ORVCLayoutStackPrimitive::copyPropertiesTo(copy);
    // The cast is unchecked, so the copy handed in must itself be a template table.
    auto& table = static_cast<ORVTransactionTemplateTablePrimitive&>(copy);
    // The row primitives are copied too, so the two tables do not share them; null stays null.
    // m_expanded can be copied as it is because it holds ids, and the same splits are open in the
    // copy.
    table.m_expandedTransactionTemplatePrimitive =
        m_expandedTransactionTemplatePrimitive ? m_expandedTransactionTemplatePrimitive->copy() : nullptr;
    table.m_emptyTransactionTemplatePrimitive = m_emptyTransactionTemplatePrimitive ? m_emptyTransactionTemplatePrimitive->copy() : nullptr;
    table.m_emptySectionDescription = m_emptySectionDescription;
    table.m_sortDescriptors = m_sortDescriptors;
    table.m_sortsByWithdrawal = m_sortsByWithdrawal;
    table.m_supportsTransactionImages = m_supportsTransactionImages;
    table.m_expanded = m_expanded;
    copySectionTemplatesTo(table);
}

// ---- The inner table's questions ----

std::optional<qint64> ORVTransactionTemplateTablePrimitive::numberOfSectionsInTablePrimitive(ORVCLayoutTablePrimitive*)
{
    return numberOfSections();
}

qint64 ORVTransactionTemplateTablePrimitive::tablePrimitiveNumberOfRowsInSection(ORVCLayoutTablePrimitive*, qint64 section)
{
    // A fetched section gives its own length; otherwise the source's count is used, so counting
    // rows fetches no templates. That count must equal the length of the list the source gives
    // later. While a new template is typed, section 0 has one row more: three templates make 4
    // rows, none makes 1.
    if (section < 0 || section >= numberOfSections())
        return 0;
    qint64 count = 0;
    if (isSectionLoaded(section))
        count = (*m_sections)[section]->size();
    else if (const auto source = m_dataSource.lock())
        count = source->transactionTemplateTablePrimitiveNumberOfTransactionTemplatesInSection(this, section);
    if (m_editingInsertedLineItem && section == 0)
        return count + 1;
    if (count == 0 && showsEmptySections())
        count = 1;
    return count;
}

QVariant ORVTransactionTemplateTablePrimitive::tablePrimitiveRepresentedObjectForRowAtIndexPath(ORVCLayoutTablePrimitive*,
                                                                                                const ORVCLayoutRowIndexPath& path)
{
    // The row of an empty section is represented by plain text, a template's row by an object made
    // for today's date, and a new template's row by nothing.
    if (isEmptyRow(path))
        return m_emptySectionDescription.value_or(QString());
    const auto made = transactionTemplateForIndexPath(path);
    if (!made)
        return {};
    return orv::variantFromObject(ORVTransactionTemplateRepresentedObject::representedObjectForTransactionTemplate(
        made, orv::Date::now(), m_supportsTransactionImages));
}

QVariant ORVTransactionTemplateTablePrimitive::tablePrimitiveRepresentedObjectForSectionHeader(ORVCLayoutTablePrimitive*, quint64 section)
{
    const auto source = m_dataSource.lock();
    return source ? source->transactionTemplateTablePrimitiveRepresentedObjectForSectionHeader(this, qint64(section)) : QVariant();
}

QVariant ORVTransactionTemplateTablePrimitive::tablePrimitiveRepresentedObjectForSectionFooter(ORVCLayoutTablePrimitive*, quint64 section)
{
    const auto source = m_dataSource.lock();
    return source ? source->transactionTemplateTablePrimitiveRepresentedObjectForSectionFooter(this, qint64(section)) : QVariant();
}

ORVCLayoutPrimitivePtr ORVTransactionTemplateTablePrimitive::tablePrimitivePrimitiveForRowAtIndexPath(ORVCLayoutTablePrimitive*,
                                                                                                      const ORVCLayoutRowIndexPath& path)
{
    // The order of the tests decides for a row in two states: an expanded split being edited shows
    // the editor. The editor is handed out itself, as there is one per edit, while the other two
    // are copied for each row because a primitive holds one represented object. Null means the row
    // has no special primitive.
    if (isIndexPathEditing(path) && m_editorPrimitive)
        return m_editorPrimitive;
    if (isEmptyRow(path))
        return m_emptyTransactionTemplatePrimitive ? m_emptyTransactionTemplatePrimitive->copy() : nullptr;
    if (isIndexPathSplitExpanded(path))
        return m_expandedTransactionTemplatePrimitive ? m_expandedTransactionTemplatePrimitive->copy() : nullptr;
    return nullptr;
}

double ORVTransactionTemplateTablePrimitive::tablePrimitiveHeightForRowAtIndexPath(ORVCLayoutTablePrimitive* table,
                                                                                   const ORVCLayoutRowIndexPath& path, double)
{
    // These choices must follow the same order as tablePrimitivePrimitiveForRowAtIndexPath(), or a
    // row gets the height of a layout it does not show. The editor is measured itself, at the
    // table's present width.
    if (isIndexPathEditing(path) && m_editorPrimitive) {
        m_editorPrimitive->setConstrainingFrameSize(QSizeF(table ? table->constrainingContentSize().width() : 0, 0));
        return m_editorPrimitive->frameSizeMetrics().height();
    }
    const ORVCLayoutPrimitivePtr primitive = isEmptyRow(path) ? m_emptyTransactionTemplatePrimitive
        : isIndexPathSplitExpanded(path)                      ? m_expandedTransactionTemplatePrimitive
                                                              : nullptr;
    if (!primitive)
        return ORVCLayoutTablePrimitiveDefaultRowHeight;
    // Measured on a copy, so the stored primitive does not take on one row's data. The represented
    // object is set before the height is read because the height depends on what the row shows.
    const auto measured = primitive->copy();
    measured->setRepresentedObject(tablePrimitiveRepresentedObjectForRowAtIndexPath(table, path));
    measured->setConstrainingFrameSize(table ? table->constrainingContentSize() : QSizeF());
    return measured->frameSizeMetrics().height();
}

std::optional<QList<ORVCLayoutRowIndexPath>>
ORVTransactionTemplateTablePrimitive::tablePrimitiveIndexPathsOfRowsWithOwnHeights(ORVCLayoutTablePrimitive*)
{
    // Only the empty rows and the expanded splits are measured.
    QList<ORVCLayoutRowIndexPath> paths;
    const qint64 sections = numberOfSections();
    // The first row of each section is named without testing whether the section is empty, since
    // isEmptyRow() would fetch it. An ordinary first row then gets the default height when it is
    // asked for.
    for (qint64 section = 0; section < sections; ++section)
        paths.append({quint64(section), 0});
    if (const auto editing = editingLineItemIndexPath(); editing && !paths.contains(*editing))
        paths.append(*editing);
    // Finding the expanded rows fetches the sections not yet read, so this is skipped while no
    // split is expanded.
    if (!m_expanded.isEmpty())
        for (qint64 section = 0; section < sections; ++section) {
            const auto list = transactionTemplatesForSection(section);
            for (qsizetype row = 0; list && row < list->size(); ++row)
                if (m_expanded.contains(list->at(row)->objectID()))
                    paths.append({quint64(section), quint64(row)});
        }
    return paths;
}

std::optional<bool> ORVTransactionTemplateTablePrimitive::tablePrimitiveShouldTrackPrimitive(ORVCLayoutTablePrimitive*,
                                                                                             ORVCLayoutPrimitive* primitive,
                                                                                             const ORVCLayoutRowIndexPath&)
{
    // Matched by the identifiers in the row layouts; an element renamed there loses this answer
    // unless the name changes here too.
    return primitive && (primitive->identifier() == QLatin1String("split") || primitive->identifier() == QLatin1String("action"));
}

std::optional<ORVCLayoutIndexSet>
ORVTransactionTemplateTablePrimitive::tablePrimitiveSelectionRowIndexesForProposedSelection(ORVCLayoutTablePrimitive* table,
                                                                                            const ORVCLayoutIndexSet& proposal)
{
    ORVCLayoutIndexSet allowed;
    // While an edit is open the selection is the edited row alone.
    if (const auto editing = isEditing() ? editingLineItemIndexPath() : std::nullopt) {
        // If the edited row cannot be found, nothing is selected; the proposal is ignored for as
        // long as the edit is open.
        const quint64 row = table ? table->rowIndexForIndexPath(editing) : ORVCLayoutNotFound;
        if (row != ORVCLayoutNotFound)
            allowed.insert(row);
        return allowed;
    }
    for (const quint64 row : proposal) {
        const auto path = table ? table->indexPathForRowIndex(row) : std::nullopt;
        // Leaving out the rows of empty sections means that a selected row stands for a template.
        // Without a table no row passes.
        if (path && !isEmptyRow(*path))
            allowed.insert(row);
    }
    return allowed;
}

void ORVTransactionTemplateTablePrimitive::selectionDidChangeInTablePrimitive(ORVCLayoutTablePrimitive*)
{
    // The cache is dropped and not filled again here; turning rows into templates waits until the
    // selection is asked for.
    m_selectedTransactionTemplates.reset();
}

// ---- Actions ----

ORVMResponder* ORVTransactionTemplateTablePrimitive::targetForAction(const QString& action)
{
    // The order is the one routedAction() follows when the command runs: the source's chosen
    // target, then its responder if that knows the action, then this table. The two must change
    // together, or the object found here is not the one that carries out the action.
    if (const auto source = m_dataSource.lock()) {
        if (ORVMResponder* target = source->supplementalTargetForAction(action))
            return target;
        if (ORVMResponder* responder = source->dataSourceResponder(); responder && responder->respondsToAction(action))
            return responder;
    }
    return respondsToAction(action) ? this : nullptr;
}

ORVMResponder::Handler ORVTransactionTemplateTablePrimitive::routedAction(const QString& action, std::function<void()> own)
{
    // The data source's chosen target and the data source come first; else the table runs it.
    return [this, action, own = std::move(own)](const ORVMCommand& command) {
        if (const auto source = m_dataSource.lock()) {
            ORVMResponder* target = source->supplementalTargetForAction(action);
            if (!target)
                if (ORVMResponder* responder = source->dataSourceResponder(); responder && responder->respondsToAction(action))
                    target = responder;
            // Without the test against this, a source that names the table itself would make
            // performAction() run this same handler again without end. A target that returns false
            // has not taken the command, so the table's own action runs.
            if (target && target != this && target->performAction(action, command))
                return;
        }
        own();
    };
}

void ORVTransactionTemplateTablePrimitive::registerActions()
{
    namespace A = ORVSchedulesActions;
    const QList<std::pair<QString, std::function<void()>>> sorts = {
        {A::toggleSortByTitle, [this] { toggleSortByTitle(); }},
        {A::toggleSortByType, [this] { toggleSortByType(); }},
        {A::toggleSortByNote, [this] { toggleSortByNote(); }},
        {A::toggleSortByDeposit, [this] { toggleSortByDeposit(); }},
        {A::toggleSortByWithdrawal, [this] { toggleSortByWithdrawal(); }},
        {A::toggleSortByCategory, [this] { toggleSortByCategory(); }},
        {A::toggleSortByAction, [this] { toggleSortByAction(); }},
        {A::selectAll, [this] { selectAll(); }},
        {A::deleteSelection, [this] { deleteSelection(); }},
    };
    // The data source can take over the commands in this list. The row commands added below are
    // not routed and run here directly.
    for (const auto& [action, run] : sorts)
        addAction(action, routedAction(action, run));
    addAction(A::showActionMenu,
              [this](const ORVMRepresentedObjectCommand& row, const ORVMCommand& command) { (void)showActionMenu(row, command); });
    addAction(A::editSchedules,
              [this](const ORVMRepresentedObjectCommand& row, const ORVMCommand& command) { editSchedules(row, command); });
    addAction(A::editRules, [this](const ORVMRepresentedObjectCommand& row, const ORVMCommand& command) { editRules(row, command); });
    addAction(A::toggleSplit, [this](const ORVMCommand& command) {
        // A command that does not come from a layout button passes null, which toggleSplit()
        // ignores.
        auto* button = dynamic_cast<ORVMLayoutButtonWidget*>(command.source());
        toggleSplit(button ? button->button : nullptr);
    });
}
