#include "DocumentSetup/Presenters/ORVSyncServerDocumentRows.h"

#include <QCoreApplication>

#include <algorithm>

ORVSyncServerDocumentRows::ORVSyncServerDocumentRows(DateText dateText, QObject* parent)
    : QAbstractTableModel(parent), m_dateText(std::move(dateText))
{
}

QList<ORVCSyncServiceDocumentRef> ORVSyncServerDocumentRows::sorted(QList<ORVCSyncServiceDocumentRef> documents)
{
    documents.removeAll(nullptr);
    std::stable_sort(documents.begin(), documents.end(), [](const ORVCSyncServiceDocumentRef& a, const ORVCSyncServiceDocumentRef& b) {
        const auto aModified = a->modificationDate();
        const auto bModified = b->modificationDate();
        if (aModified != bModified) {
            // Descending; a document without a date comes last.
            if (!aModified || !bModified)
                return aModified.has_value();
            return *bModified < *aModified;
        }
        return b->name() < a->name();
    });
    return documents;
}

void ORVSyncServerDocumentRows::setDocuments(const QList<ORVCSyncServiceDocumentRef>& documents)
{
    beginResetModel();
    m_documents = sorted(documents);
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
