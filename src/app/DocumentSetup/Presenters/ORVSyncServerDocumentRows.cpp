/*
 * Feeds a table view from a list of server documents that is filtered and sorted as it is set, so
 * a row number is simply an index into m_documents. Cells and headers are answered by column for
 * the display role only, with documentAt as the bounds check. The managing variant appends a
 * delete column, leaves the other columns to the base class, and turns an edit of a delete cell
 * into the deleteRequested signal.
 */
#include "DocumentSetup/Presenters/ORVSyncServerDocumentRows.h"

#include <QCoreApplication>

#include <algorithm>

ORVSyncServerDocumentRows::ORVSyncServerDocumentRows(DateText dateText, QObject* parent, SortKey sortKey)
    : QAbstractTableModel(parent), m_dateText(std::move(dateText)), m_sortKey(sortKey)
{
}

QList<ORVCSyncServiceDocumentRef> ORVSyncServerDocumentRows::sorted(QList<ORVCSyncServiceDocumentRef> documents, SortKey sortKey)
{
    // Null entries go first, since the comparator below dereferences each document.
    documents.removeAll(nullptr);
    const auto date = [sortKey](const ORVCSyncServiceDocumentRef& document) {
        return sortKey == SortKey::Creation ? document->creationDate() : document->modificationDate();
    };
    std::stable_sort(documents.begin(), documents.end(), [&date](const ORVCSyncServiceDocumentRef& a, const ORVCSyncServiceDocumentRef& b) {
        const auto aModified = date(a);
        const auto bModified = date(b);
        // Two missing dates compare equal and fall through to the names. Of documents dated 5
        // March, 7 March and undated, the 7 March one comes first and the undated one last.
        if (aModified != bModified) {
            // Descending; a document without a date comes last.
            if (!aModified || !bModified)
                return aModified.has_value();
            return *bModified < *aModified;
        }
        // The swapped operands give descending names: of "Alpha" and "Beta" with the same date,
        // "Beta" comes first.
        return b->name() < a->name();
    });
    return documents;
}

void ORVSyncServerDocumentRows::setDocuments(const QList<ORVCSyncServiceDocumentRef>& documents)
{
    // A reset makes views drop their indexes, as any row may hold another document afterwards.
    beginResetModel();
    m_documents = sorted(documents, m_sortKey);
    endResetModel();
}

ORVCSyncServiceDocumentRef ORVSyncServerDocumentRows::documentAt(int row) const
{
    return row >= 0 && row < m_documents.size() ? m_documents.at(row) : nullptr;
}

int ORVSyncServerDocumentRows::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_documents.size());
}

int ORVSyncServerDocumentRows::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString ORVSyncServerDocumentRows::dateText(const std::optional<orv::Date>& date) const
{
    // An empty std::function would throw when called, so a missing formatter gives empty text just
    // as a missing date does.
    return date && m_dateText ? m_dateText(*date) : QString();
}

QVariant ORVSyncServerDocumentRows::data(const QModelIndex& index, int role) const
{
    const ORVCSyncServiceDocumentRef document = index.isValid() ? documentAt(index.row()) : nullptr;
    if (!document || role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case NameColumn:
        return document->name();
    case ModifiedColumn:
        return dateText(document->modificationDate());
    case CreatedColumn:
        return dateText(document->creationDate());
    default:
        return {};
    }
}

QVariant ORVSyncServerDocumentRows::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NameColumn:
        return QCoreApplication::translate("Localizable", "Name");
    case ModifiedColumn:
        return QCoreApplication::translate("Localizable", "Modified");
    case CreatedColumn:
        return QCoreApplication::translate("Localizable", "Created");
    default:
        return {};
    }
}

// ---- The rows of the managing list ----

ORVSyncManagedDocumentRows::ORVSyncManagedDocumentRows(DateText dateText, QObject* parent)
    : ORVSyncServerDocumentRows(std::move(dateText), parent, SortKey::Creation)
{
}

int ORVSyncManagedDocumentRows::columnCount(const QModelIndex& parent) const
{
    // DeleteColumn equals ColumnCount, which is 3, so this gives 4 columns numbered 0 to 3.
    return parent.isValid() ? 0 : DeleteColumn + 1;
}

QVariant ORVSyncManagedDocumentRows::data(const QModelIndex& index, int role) const
{
    // An invalid index has column -1 and so goes to the base class, which answers an empty
    // variant.
    if (index.column() != DeleteColumn)
        return ORVSyncServerDocumentRows::data(index, role);
    return role == Qt::DisplayRole && documentAt(index.row()) ? QCoreApplication::translate("Localizable", "Delete") : QVariant();
}

QVariant ORVSyncManagedDocumentRows::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section == DeleteColumn)
        return orientation == Qt::Horizontal && role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    return ORVSyncServerDocumentRows::headerData(section, orientation, role);
}

Qt::ItemFlags ORVSyncManagedDocumentRows::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags flags = ORVSyncServerDocumentRows::flags(index);
    // Views open an editor, and so reach setData, only for cells with the editable flag, which the
    // base flags leave out.
    return index.column() == DeleteColumn ? flags | Qt::ItemIsEditable : flags;
}

bool ORVSyncManagedDocumentRows::setData(const QModelIndex& index, const QVariant&, int role)
{
    const ORVCSyncServiceDocumentRef document = index.isValid() ? documentAt(index.row()) : nullptr;
    if (role != Qt::EditRole || index.column() != DeleteColumn || !document)
        return false;
    // The value passed in is ignored and no row is removed here; the row stays until setDocuments
    // brings a new list.
    emit deleteRequested(document);
    return true;
}
