#pragma once
// The distribution's rows as an item model for its table: the headings as rows of their own (one
// column), each goal or envelope with its title and four amounts (budget, envelope, adjustment,
// after; columns 1 to 4). Envelope rows can be dragged within this table to reorder them: the
// payload, under "ORVDistributeCashFlowDraggedItem", holds the dragged row numbers and the model
// it came from, and a drop is taken only from this model's own drag, checked again against the
// rows (in range, envelope rows, not goals or headings). Main thread.
#include "Budgets/Presenters/ORVBudgetCashDistribution.h"

#include <QAbstractTableModel>

#include <functional>
#include <memory>

class ORVFNumberFormatter;

inline const QString ORVDistributeCashFlowDraggedItemType = QStringLiteral("ORVDistributeCashFlowDraggedItem");

class ORVBudgetDistributionTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        TitleColumn = 0,
        BudgetColumn = 1,
        EnvelopeColumn = 2,
        AdjustmentColumn = 3,
        FinalColumn = 4
    };
    // Whether a row is a heading (a group row of the table).
    static constexpr int HeadingRole = Qt::UserRole + 1;

    explicit ORVBudgetDistributionTableModel(ORVBudgetCashDistribution* distribution, QObject* parent = nullptr);

    void setFormatter(std::shared_ptr<ORVFNumberFormatter> formatter) { m_formatter = std::move(formatter); }
    // The rows changed as a whole (a new calculation, a fill).
    void reload();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The adjustment column takes a typed amount.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // ---- Dragging ----
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override { return {ORVDistributeCashFlowDraggedItemType}; }
    // Null when none of the rows may be dragged.
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    // Between rows only (`parent` invalid and `row` given); -1 at the end of the list.
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent) override;

signals:
    // A typed adjustment changed the totals.
    void adjustmentsChanged();

private:
    // The dragged rows of a payload from this model; empty for anything else.
    QList<qsizetype> draggedRows(const QMimeData* data) const;
    QString amountText(const std::optional<orv::Decimal>& amount) const;

    ORVBudgetCashDistribution* m_distribution;
    std::shared_ptr<ORVFNumberFormatter> m_formatter;
};
