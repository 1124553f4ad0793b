#pragma once
// The rows of the list of the user's server documents: name, last change and creation, the dates
// written with the assistant's date formatter. The documents are sorted once when they are set,
// newest first (by last change, or by creation for the list that manages them) and, among those of
// the same moment, by name descending; the sort is stable, so documents equal in both keep the
// service's order.
#include "SyncServices/Service/ORVCSyncServiceDocument.h"

#include <QAbstractTableModel>
#include <QList>

#include <functional>

class ORVSyncServerDocumentRows : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        NameColumn,
        ModifiedColumn,
        CreatedColumn,
        ColumnCount
    };
    using DateText = std::function<QString(const orv::Date& date)>;
    // Which date puts the newest first.
    enum class SortKey {
        Modification,
        Creation
    };

    explicit ORVSyncServerDocumentRows(DateText dateText, QObject* parent = nullptr, SortKey sortKey = SortKey::Modification);

    // Replaces the rows with the documents in the list's order.
    void setDocuments(const QList<ORVCSyncServiceDocumentRef>& documents);
    const QList<ORVCSyncServiceDocumentRef>& documents() const { return m_documents; }
    // The document of a row; null for a row that is not there.
    ORVCSyncServiceDocumentRef documentAt(int row) const;
    // The list's order: newest change (or creation) first, then name descending, stable.
    static QList<ORVCSyncServiceDocumentRef> sorted(QList<ORVCSyncServiceDocumentRef> documents, SortKey sortKey = SortKey::Modification);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString dateText(const std::optional<orv::Date>& date) const;

    DateText m_dateText;
    SortKey m_sortKey;
    QList<ORVCSyncServiceDocumentRef> m_documents;
};

// The rows of the list that manages the server documents, newest creation first, with a last
// column of delete buttons: a button's click sets its cell's value, which asks for the deletion
// of that row's document.
class ORVSyncManagedDocumentRows : public ORVSyncServerDocumentRows {
    Q_OBJECT
public:
    static constexpr int DeleteColumn = ColumnCount;

    explicit ORVSyncManagedDocumentRows(DateText dateText, QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Only the delete column takes a value: the request to delete the row's document.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    void deleteRequested(const ORVCSyncServiceDocumentRef& document);
};
