#pragma once
// What the payee pane does without widgets: one editable row per payee of the configuration
// (reopened sorted by title, ignoring case), rows added and removed, and the commit that makes the
// configuration's payees from the rows' titles.
//
// A row read from a stored payee keeps that payee, its match type included, until its title is
// edited: an exact-title payee other clients stored stays exact when the user merely opens the
// pane. New and edited rows give loose payees (case, spaces, punctuation and symbols do not count).
// Rows with an empty title are left out, and rows whose payees match alike give one payee (the
// upper row's). Main thread.
#include <QAbstractListModel>
#include <QList>
#include <QSet>

#include <memory>

class ORVCAccountingPayeeMatch;
class ORVCAccountingReportPayeeSpendingConfiguration;

// One row of the payee table.
struct ORVPayeeSpecifierSummary {
    QString title;
    // The payee the row was read from; dropped when the title is edited.
    std::shared_ptr<const ORVCAccountingPayeeMatch> storedSpecifier;
};

class ORVReportPayeeSpecifiersModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    const QList<ORVPayeeSpecifierSummary>& orderedPayeeSpecifiers() const { return m_rows; }
    void setOrderedPayeeSpecifiers(QList<ORVPayeeSpecifierSummary> rows);
    // Inserts the rows at `row`, announcing the insertion.
    void insertOrderedPayeeSpecifiers(const QList<ORVPayeeSpecifierSummary>& rows, int row);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

signals:
    // A title changed by the user.
    void titleEdited(int row);

private:
    QList<ORVPayeeSpecifierSummary> m_rows;
};

class ORVReportPayeeConfigurationEditorPresenter : public QObject {
    Q_OBJECT
public:
    explicit ORVReportPayeeConfigurationEditorPresenter(
        const std::shared_ptr<ORVCAccountingReportPayeeSpendingConfiguration>& configuration, QObject* parent = nullptr);

    const std::shared_ptr<ORVCAccountingReportPayeeSpendingConfiguration>& payeeConfiguration() const { return m_configuration; }
    ORVReportPayeeSpecifiersModel* model() const { return m_model; }
    bool isLoaded() const { return m_loaded; }
    void load();
    // A new row with an empty title at the end; answers its row.
    int addPayee();
    // Removes the rows (any order, repeats allowed).
    void removePayees(QList<int> rows);
    // The payees of the rows, as the commit writes them.
    QSet<ORVCAccountingPayeeMatch> payeeSpecifiers() const;
    void commit();

private:
    std::shared_ptr<ORVCAccountingReportPayeeSpendingConfiguration> m_configuration;
    ORVReportPayeeSpecifiersModel* m_model = nullptr;
    bool m_loaded = false;
};
