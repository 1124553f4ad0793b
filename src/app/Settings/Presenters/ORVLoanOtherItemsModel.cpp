/*
 * Presents the loan editor's fees as an editable table with a category and an amount column,
 * keeping no copy of the rows: reads and writes go straight to the editor. Category cells trade in
 * menu entries, which index the parallel lists of titles and ids. The model also observes the
 * editor's fees. Its own edits raise `m_changing` and announce themselves as precise row or cell
 * changes, while a change from elsewhere becomes a full model reset.
 */
#include "Settings/Presenters/ORVLoanOtherItemsModel.h"

#include "Accounting/Investments/Loans/ORVCAccountingLoanConfigurationEditor.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

const QString loanFeesKey = QStringLiteral("fees");

QString otherItemsText(const char* text)
{
    return QCoreApplication::translate("ORVLoanOtherItemsModel", text);
}

} // namespace

const QString ORVLoanOtherItemsModel::categoryIdentifier = QStringLiteral("category");
const QString ORVLoanOtherItemsModel::amountIdentifier = QStringLiteral("amount");

ORVLoanOtherItemsModel::ORVLoanOtherItemsModel(std::shared_ptr<ORVCAccountingLoanConfigurationEditor> configuration,
                                               QStringList categoryTitles, QStringList categoryIDs, QObject* parent)
    : QAbstractTableModel(parent), m_configuration(std::move(configuration)), m_categoryTitles(std::move(categoryTitles)),
      m_categoryIDs(std::move(categoryIDs))
{
    // The prior option brings a notice before the change as well as after it, which the reset
    // needs: views must hear of it while the old rows still stand.
    if (m_configuration)
        m_configuration->addObserver(this, loanFeesKey, orv::KeyValueObservingOptionPrior);
}

ORVLoanOtherItemsModel::~ORVLoanOtherItemsModel()
{
    // The observer is registered by raw pointer and the editor is shared, so it may outlive the
    // model; the registration has to end here.
    if (m_configuration)
        m_configuration->removeObserver(this, loanFeesKey);
}

int ORVLoanOtherItemsModel::rowCount(const QModelIndex& parent) const
{
    // Without an editor there are no rows, and the row checks in `data` and `setData` rely on this
    // before they use the pointer.
    return parent.isValid() || !m_configuration ? 0 : int(m_configuration->fees().size());
}

int ORVLoanOtherItemsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

int ORVLoanOtherItemsModel::menuIndexOfCategory(const QString& categoryID) const
{
    if (categoryID.isEmpty())
        return 0;
    const qsizetype found = m_categoryIDs.indexOf(categoryID);
    // An id missing from the list shows as entry 0, the same as no category.
    return found < 0 ? 0 : int(found);
}

QVariant ORVLoanOtherItemsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const ORVCAccountingLoanFee& fee = m_configuration->fees().at(index.row());
    if (index.column() == CategoryColumn) {
        const int entry = menuIndexOfCategory(fee.categoryID);
        switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return m_categoryTitles.value(entry);
        case Qt::EditRole:
            // The edit value is the menu entry, not the id, matching what `setData` expects back.
            return entry;
        case ChoicesRole:
            return m_categoryTitles;
        default:
            return {};
        }
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return fee.amount ? fee.amount->toString() : QString();
    case AmountValueRole:
        // Hands out the decimal itself, where the display and edit roles give its text; a fee
        // without an amount gives an invalid value.
        return fee.amount ? QVariant::fromValue(*fee.amount) : QVariant();
    case Qt::TextAlignmentRole:
        return int(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant ORVLoanOtherItemsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const bool amount = section == AmountColumn;
    switch (role) {
    case IdentifierRole:
        return amount ? amountIdentifier : categoryIdentifier;
    case Qt::DisplayRole:
        return amount ? otherItemsText("Amount") : otherItemsText("Category");
    case Qt::TextAlignmentRole:
        return int((amount ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    default:
        return {};
    }
}

Qt::ItemFlags ORVLoanOtherItemsModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool ORVLoanOtherItemsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= rowCount())
        return false;
    QVariant handed = value;
    QString key = QStringLiteral("amount");
    if (index.column() == CategoryColumn) {
        const qint64 entry = value.toLongLong();
        // Entry 0, entries past the list and values that are no number (read as 0) all hand over
        // an empty value, meaning no category. With three ids, only entries 1 and 2 name one.
        handed = entry > 0 && entry < m_categoryIDs.size() ? QVariant(m_categoryIDs.at(entry)) : QVariant();
        key = QStringLiteral("categoryID");
    }
    orv::Error error;
    // Keeps the editor's own notice of this edit from resetting the whole table, which would cost
    // views their selection and open editor.
    m_changing = true;
    const bool taken = m_configuration->setFeeValueForKey(index.row(), handed, key, &error);
    m_changing = false;
    if (!taken) {
        // The cell keeps its value in the view, since no data change is announced; the error goes
        // out by signal because the result is only a bool.
        emit refused(error);
        return false;
    }
    emit dataChanged(index, index);
    return true;
}

int ORVLoanOtherItemsModel::addItem()
{
    if (!m_configuration)
        return -1;
    // The new fee's row is the old count: with two fees it is row 2. Views must be told before the
    // editor grows.
    const int row = rowCount();
    beginInsertRows({}, row, row);
    m_changing = true;
    m_configuration->addFee();
    m_changing = false;
    endInsertRows();
    return row;
}

void ORVLoanOtherItemsModel::removeItems(QList<int> rows)
{
    // From the last, so the rows still to go keep their places.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    // Removing duplicates relies on the sort, as only equal neighbours are dropped: rows 1, 3, 3
    // become 3, 1. A repeated row would otherwise remove a second fee.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (const int row : rows) {
        // Checked against the current count for each row, before the removal is announced, so a
        // stale row is passed over.
        if (row < 0 || row >= rowCount())
            continue;
        beginRemoveRows({}, row, row);
        m_changing = true;
        (void)m_configuration->removeFeeAtIndex(row);
        m_changing = false;
        endRemoveRows();
    }
}

void ORVLoanOtherItemsModel::observeValueForKeyPath(const QString&, orv::KeyValueCoding*, const orv::KeyValueChange& change, void*)
{
    if (m_changing)
        return;
    // The two notices of one outside change open and close a single reset. `m_resetting` lets the
    // second notice end only a reset that the first began, since Qt needs the calls in pairs.
    if (change.isPrior) {
        beginResetModel();
        m_resetting = true;
    } else if (m_resetting) {
        m_resetting = false;
        endResetModel();
    }
}
