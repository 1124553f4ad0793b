#pragma once
// The rows of the list of the user's server documents: name, last change and creation, the dates
// written with the assistant's date formatter. The documents are sorted once when they are set,
// newest change first and, among those changed at the same moment, by name descending; the sort
// is stable, so documents equal in both keep the service's order.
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

    explicit ORVSyncServerDocumentRows(DateText dateText, QObject* parent = nullptr);

    // Replaces the rows with the documents in the list's order.
    void setDocuments(const QList<ORVCSyncServiceDocumentRef>& documents);
    const QList<ORVCSyncServiceDocumentRef>& documents() const { return m_documents; }
    // The document of a row; null for a row that is not there.
    ORVCSyncServiceDocumentRef documentAt(int row) const;
    // The list's order: newest change first, then name descending, stable.
    static QList<ORVCSyncServiceDocumentRef> sorted(QList<ORVCSyncServiceDocumentRef> documents);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString dateText(const std::optional<orv::Date>& date) const;

    DateText m_dateText;
    QList<ORVCSyncServiceDocumentRef> m_documents;
};
