#pragma once
// A list of rows with a check box each, for the account panes' lists (accounts, account types,
// currencies, tags). The rows are values held by the model; a click on a box changes the row and is
// announced with `rowSelectionChangedByUser`, a change made in code only with `dataChanged`.
// A row may carry a note shown after its title ("not in the default accounts", "inactive").
#include <QAbstractListModel>
#include <QList>
#include <QString>

class ORVReportCheckableListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        NoteRole = Qt::UserRole + 1,
    };

    using QAbstractListModel::QAbstractListModel;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    virtual bool isRowSelected(int row) const = 0;
    // Changes the row in code (no user announcement).
    void setRowSelected(int row, bool selected);
    int numberOfSelectedRows() const;

signals:
    void rowSelectionChangedByUser(int row);

protected:
    virtual QString rowTitle(int row) const = 0;
    virtual QString rowNote(int row) const { return {}; }
    virtual void storeRowSelected(int row, bool selected) = 0;
};

// The model over rows of one type; the row type has `selected` and is named by
// `orvReportRowTitle(row)` (and noted by `orvReportRowNote(row)` when it defines one).
template <typename Row>
class ORVReportRowsModel : public ORVReportCheckableListModel {
public:
    using ORVReportCheckableListModel::ORVReportCheckableListModel;

    const QList<Row>& rows() const { return m_rows; }
    void setRows(QList<Row> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    bool isRowSelected(int row) const override { return row >= 0 && row < m_rows.size() && m_rows.at(row).selected; }

protected:
    QString rowTitle(int row) const override { return orvReportRowTitle(m_rows.at(row)); }
    QString rowNote(int row) const override { return orvReportRowNote(m_rows.at(row)); }
    void storeRowSelected(int row, bool selected) override { m_rows[row].selected = selected; }

private:
    QList<Row> m_rows;
};

// Rows without a note.
template <typename Row>
QString orvReportRowNote(const Row&)
{
    return {};
}
