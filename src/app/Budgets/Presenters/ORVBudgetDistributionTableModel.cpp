/*
 * Shows the distribution as a five-column table, takes typed adjustments and reorders envelopes by
 * drag and drop. The model keeps no rows of its own: it reads and changes the distribution it
 * points to, so a change made elsewhere needs reload() to become visible. A drag travels as row
 * numbers plus this model's token; the hover check and the drop both decode it and leave the rules
 * about positions to the distribution.
 */
#include "Budgets/Presenters/ORVBudgetDistributionTableModel.h"

#include "Foundation/Formatters/ORVFNumberFormatter.h"

#include <QFont>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QPalette>
#include <QUuid>

namespace {

// Names this model's drags, so that a payload of another table (or another program) is refused.
const char* const distributionModelTokenProperty = "orvDistributionModelToken";

} // namespace

// Holds the distribution by plain pointer without owning it, so it has to outlive the model's use
// of it; the methods treat a null one as an empty table.
ORVBudgetDistributionTableModel::ORVBudgetDistributionTableModel(ORVBudgetCashDistribution* distribution, QObject* parent)
    : QAbstractTableModel(parent), m_distribution(distribution)
{
    // A fresh token per model tells two open tables apart even though both use the same drag
    // format.
    setProperty(distributionModelTokenProperty, QUuid::createUuid().toString(QUuid::WithoutBraces));
}

void ORVBudgetDistributionTableModel::reload()
{
    beginResetModel();
    endResetModel();
}

int ORVBudgetDistributionTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_distribution ? 0 : int(m_distribution->rows().size());
}

int ORVBudgetDistributionTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 5;
}

// An empty cell means no amount, which differs from zero; without a formatter the plain decimal
// text is shown.
QString ORVBudgetDistributionTableModel::amountText(const std::optional<orv::Decimal>& amount) const
{
    if (!amount)
        return QString();
    return m_formatter ? m_formatter->stringFromNumber(*amount) : amount->toString();
}

QVariant ORVBudgetDistributionTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_distribution || index.row() >= m_distribution->rows().size())
        return {};
    const auto& row = m_distribution->rows().at(index.row());
    // Headings carry text in the title column alone, but their shaded background and bold font,
    // reduced to 85 percent (10 points become 8.5), apply to the whole row.
    if (const auto* heading = std::get_if<QString>(&row)) {
        switch (role) {
        case HeadingRole:
            return true;
        case Qt::FontRole: {
            QFont font = QGuiApplication::font();
            font.setBold(true);
            font.setPointSizeF(font.pointSizeF() * 0.85);
            return font;
        }
        case Qt::BackgroundRole:
            return QGuiApplication::palette().alternateBase();
        case Qt::DisplayRole:
            return index.column() == TitleColumn ? QVariant(*heading) : QVariant();
        default:
            return {};
        }
    }
    const auto info = std::get<ORVDistributeCashFlowInfoRef>(row);
    if (role == HeadingRole)
        return false;
    if (role == Qt::TextAlignmentRole && index.column() != TitleColumn)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    // Editing starts from the same text as is displayed, which setData then reads through the same
    // formatter.
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case TitleColumn:
        return info->title;
    case BudgetColumn:
        return amountText(info->displayExpectedAmount());
    case EnvelopeColumn:
        return amountText(info->envelopeAmount);
    case AdjustmentColumn:
        return amountText(info->adjustmentAmount);
    case FinalColumn:
        return amountText(info->finalAmount());
    default:
        return {};
    }
}

QVariant ORVBudgetDistributionTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char* const titles[] = {"Envelope", "Budgeted", "In Envelope", "Add", "After"};
    return section >= 0 && section < 5 ? QCoreApplication::translate("ORVBudgetDistributionTableModel", titles[section]) : QString();
}

Qt::ItemFlags ORVBudgetDistributionTableModel::flags(const QModelIndex& index) const
{
    // The invalid index stands for the space between and around the rows, which is where drops are
    // accepted; no row carries the drop flag itself.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    const auto info = m_distribution ? ORVBudgetCashDistribution::infoAt(m_distribution->rows(), index.row()) : nullptr;
    if (!info)
        return Qt::ItemIsEnabled;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Goals can be selected and edited but keep their place, so they get no drag flag.
    if (!info->isGoal())
        flags |= Qt::ItemIsDragEnabled;
    if (index.column() == AdjustmentColumn)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool ORVBudgetDistributionTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const auto info = m_distribution ? ORVBudgetCashDistribution::infoAt(m_distribution->rows(), index.row()) : nullptr;
    if (!info || role != Qt::EditRole || index.column() != AdjustmentColumn)
        return false;
    const QString text = value.toString().trimmed();
    std::optional<orv::Decimal> amount;
    // Blank text leaves the amount empty and so clears the adjustment, whereas text that cannot be
    // read is refused and the old value stays.
    if (!text.isEmpty()) {
        QVariant read;
        orv::Error error;
        // The formatter is tried first, as it wrote the displayed text; if there is none or it
        // fails, the text is read as a plain decimal.
        if (m_formatter && m_formatter->getObjectValue(&read, text, nullptr, &error))
            amount = read.canConvert<orv::Decimal>() ? read.value<orv::Decimal>() : orv::Decimal::fromString(read.toString());
        else
            amount = orv::Decimal::fromString(text);
        if (!amount || amount->isNaN())
            return false;
    }
    info->adjustmentAmount = amount;
    // The balance after the adjustment is derived from it, so the changed range reaches to that
    // column.
    emit dataChanged(this->index(index.row(), AdjustmentColumn), this->index(index.row(), FinalColumn));
    emit adjustmentsChanged();
    return true;
}

QMimeData* ORVBudgetDistributionTableModel::mimeData(const QModelIndexList& indexes) const
{
    QList<qsizetype> rows;
    // A selection can hold several cells of one row, so row numbers may repeat here.
    for (const QModelIndex& index : indexes)
        rows.append(index.row());
    rows = m_distribution ? m_distribution->draggableRows(rows) : QList<qsizetype>();
    // Goals and headings alone start no drag.
    if (rows.isEmpty())
        return nullptr;
    QJsonArray numbers;
    for (const qsizetype row : rows)
        numbers.append(qint64(row));
    const QJsonObject payload{{QStringLiteral("model"), property(distributionModelTokenProperty).toString()},
                              {QStringLiteral("rows"), numbers}};
    // Ownership passes to the caller, normally the view that starts the drag.
    auto* data = new QMimeData;
    data->setData(ORVDistributeCashFlowDraggedItemType, QJsonDocument(payload).toJson(QJsonDocument::Compact));
    return data;
}

QList<qsizetype> ORVBudgetDistributionTableModel::draggedRows(const QMimeData* data) const
{
    if (!data || !m_distribution || !data->hasFormat(ORVDistributeCashFlowDraggedItemType))
        return {};
    const QJsonObject payload = QJsonDocument::fromJson(data->data(ORVDistributeCashFlowDraggedItemType)).object();
    // Malformed data parses to an object without a token, so it is refused here as well.
    if (payload.value(QStringLiteral("model")).toString() != property(distributionModelTokenProperty).toString())
        return {};
    QList<qsizetype> rows;
    for (const QJsonValue& number : payload.value(QStringLiteral("rows")).toArray()) {
        // One entry that is no number voids the whole payload; a fraction such as 2.5 becomes -1,
        // which is no row.
        if (!number.isDouble())
            return {};
        rows.append(qsizetype(number.toInteger(-1)));
    }
    return rows;
}

bool ORVBudgetDistributionTableModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int,
                                                      const QModelIndex& parent) const
{
    if (action != Qt::MoveAction || !m_distribution)
        return false;
    const QList<qsizetype> rows = draggedRows(data);
    // A drop on a row (the view gives its index as the parent) is refused; -1 is the end.
    const bool onRow = parent.isValid();
    // With eight rows, a drop below the last one arrives as -1 and is checked as position 8.
    const qsizetype at = row < 0 && !onRow ? m_distribution->rows().size() : row;
    return !rows.isEmpty() && m_distribution->validateDrop(rows, at, onRow).has_value();
}

bool ORVBudgetDistributionTableModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                                   const QModelIndex& parent)
{
    // Applies the same rules as the hover check, so the code below can count on a payload of this
    // model and on a drop that is not on a row.
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    const qsizetype at = row < 0 ? m_distribution->rows().size() : row;
    // A reset covers a block of rows moving at once. It has to enclose acceptDrop, so that views
    // do not go on using row numbers from before the move.
    beginResetModel();
    const bool moved = m_distribution->acceptDrop(draggedRows(data), at);
    endResetModel();
    // The rows are moved here; the model removes no rows, so the view's move leaves them as they are.
    return moved;
}
