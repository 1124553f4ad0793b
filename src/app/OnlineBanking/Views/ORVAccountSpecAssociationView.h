#pragma once
// The accounts found at the institution, one row each: the icon and name of the account with its
// second line under it, and its type pop-up. One row can be picked; which rows may be picked is
// the step's business, asked through `setRowPickable` before the table's selection changes (a
// proposal of rows none of which may be picked leaves the selection as it was).
#include <QItemSelectionModel>
#include <QList>
#include <QWidget>

#include <functional>

class QComboBox;
class QTableWidget;

struct ORVAccountSpecAssociationViewRow {
    QIcon icon;
    QString name;
    QString subTitle;
    // The type pop-up's titles and the one chosen.
    QStringList types;
    int typeIndex = 0;
};

// The table's selection model: of a proposed selection it keeps only the row the chooser gives
// (whole rows), or nothing changes when it gives none.
class ORVAccountSpecAssociationSelectionModel : public QItemSelectionModel {
    Q_OBJECT
public:
    using Chooser = std::function<int(const QList<int>& proposedRows)>;
    ORVAccountSpecAssociationSelectionModel(QAbstractItemModel* model, QObject* parent);
    void setChooser(Chooser chooser) { m_chooser = std::move(chooser); }

    void select(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override;
    void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override;

private:
    Chooser m_chooser;
};

class ORVAccountSpecAssociationView : public QWidget {
    Q_OBJECT
public:
    explicit ORVAccountSpecAssociationView(QWidget* parent = nullptr);

    void setRows(const QList<ORVAccountSpecAssociationViewRow>& rows);
    void setSubTitle(int row, const QString& subTitle);
    void setChooser(ORVAccountSpecAssociationSelectionModel::Chooser chooser);
    QTableWidget* table() const { return m_table; }
    QComboBox* typePopUp(int row) const;
    // -1 for none.
    int pickedRow() const;

signals:
    void pickedRowChanged(int row);
    void typeChosen(int row, int index);

private:
    QTableWidget* m_table = nullptr;
    ORVAccountSpecAssociationSelectionModel* m_selection = nullptr;
    QList<ORVAccountSpecAssociationViewRow> m_rows;
};
