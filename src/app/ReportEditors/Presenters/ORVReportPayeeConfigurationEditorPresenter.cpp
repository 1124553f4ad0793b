/*
 * Fills a list model once from a configuration's payees, lets the view edit the rows in place and
 * turns them back into a set of payees on commit. Edits arrive through the model's `setData`,
 * which lets go of the stored payee of a retitled row. `payeeSpecifiers` later looks at that
 * pointer to choose between the stored payee and a new one made from the title. `load` has to run
 * before `commit` has any effect.
 */
#include "ReportEditors/Presenters/ORVReportPayeeConfigurationEditorPresenter.h"

#include "Accounting/Reports/Payees/ORVCAccountingPayeeMatch.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"

#include <QCoreApplication>

#include <algorithm>

void ORVReportPayeeSpecifiersModel::setOrderedPayeeSpecifiers(QList<ORVPayeeSpecifierSummary> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void ORVReportPayeeSpecifiersModel::insertOrderedPayeeSpecifiers(const QList<ORVPayeeSpecifierSummary>& rows, int row)
{
    // An empty list would announce a last row that lies before the first, which `beginInsertRows`
    // does not accept.
    if (rows.isEmpty())
        return;
    // A position outside the list is moved to its nearest end. Two rows inserted at 5 into a list
    // of 3 go in at 3 and are announced as rows 3 to 4.
    row = std::clamp(row, 0, int(m_rows.size()));
    beginInsertRows(QModelIndex(), row, row + int(rows.size()) - 1);
    for (int offset = 0; offset < rows.size(); ++offset)
        m_rows.insert(row + offset, rows.at(offset));
    endInsertRows();
}

QVariant ORVReportPayeeSpecifiersModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_rows.at(index.row()).title;
    return {};
}

QVariant ORVReportPayeeSpecifiersModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section == 0 && role == Qt::DisplayRole)
        return QCoreApplication::translate("text", "Payee");
    return QAbstractListModel::headerData(section, orientation, role);
}

bool ORVReportPayeeSpecifiersModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.row() >= m_rows.size())
        return false;
    ORVPayeeSpecifierSummary& row = m_rows[index.row()];
    const QString title = value.toString();
    // An unchanged title counts as success but stops before the reset below, so opening and
    // closing a cell's editor does not cost the row its stored payee.
    if (title == row.title)
        return true;
    row.title = title;
    row.storedSpecifier.reset();
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    emit titleEdited(index.row());
    return true;
}

Qt::ItemFlags ORVReportPayeeSpecifiersModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemNeverHasChildren;
}

bool ORVReportPayeeSpecifiersModel::removeRows(int row, int count, const QModelIndex& parent)
{
    // A range that reaches past the end is refused as a whole, not shortened: row 2 with count 2
    // in a list of 3 gives 4 > 3 and removes nothing.
    if (parent.isValid() || row < 0 || count <= 0 || row + count > m_rows.size())
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    m_rows.remove(row, count);
    endRemoveRows();
    return true;
}

ORVReportPayeeConfigurationEditorPresenter::ORVReportPayeeConfigurationEditorPresenter(
    const std::shared_ptr<ORVCAccountingReportPayeeSpendingConfiguration>& configuration, QObject* parent)
    : QObject(parent), m_configuration(configuration), m_model(new ORVReportPayeeSpecifiersModel(this))
{
}

void ORVReportPayeeConfigurationEditorPresenter::load()
{
    // A second load would replace the rows and lose the user's edits.
    if (m_loaded || !m_configuration)
        return;
    m_loaded = true;
    QList<ORVPayeeSpecifierSummary> rows;
    if (const auto& stored = m_configuration->payeeSpecifiers())
        for (const ORVCAccountingPayeeMatch& specifier : *stored)
            rows.append({specifier.transactionTitle(), std::make_shared<const ORVCAccountingPayeeMatch>(specifier)});
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        const int order = a.title.compare(b.title, Qt::CaseInsensitive);
        // Titles alike but for case keep one order whatever the set's.
        return order != 0 ? order < 0 : a.title < b.title;
    });
    m_model->setOrderedPayeeSpecifiers(rows);
}

int ORVReportPayeeConfigurationEditorPresenter::addPayee()
{
    // The count before the insertion is the index the new row gets.
    const int row = m_model->rowCount();
    m_model->insertOrderedPayeeSpecifiers({ORVPayeeSpecifierSummary()}, row);
    return row;
}

void ORVReportPayeeConfigurationEditorPresenter::removePayees(QList<int> rows)
{
    // Rows go from the bottom up, because each removal shifts the rows below it. For {1, 3, 1} the
    // order is 3, then 1.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    // `std::unique` drops only neighbouring repeats, so it relies on the sort. A repeated 1 left
    // in would remove the row that had just moved up into its place.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int row : rows)
        m_model->removeRows(row, 1);
}

QSet<ORVCAccountingPayeeMatch> ORVReportPayeeConfigurationEditorPresenter::payeeSpecifiers() const
{
    QSet<ORVCAccountingPayeeMatch> specifiers;
    for (const ORVPayeeSpecifierSummary& row : m_model->orderedPayeeSpecifiers()) {
        if (row.title.isEmpty())
            continue;
        const ORVCAccountingPayeeMatch specifier =
            row.storedSpecifier ? *row.storedSpecifier : ORVCAccountingPayeeMatch::payeeSpecifierForTransactionTitle(row.title, 1);
        // The upper of two rows that match alike gives the payee.
        if (!specifiers.contains(specifier))
            specifiers.insert(specifier);
    }
    return specifiers;
}

void ORVReportPayeeConfigurationEditorPresenter::commit()
{
    // Before a load the model has no rows, and committing it would replace the stored payees with
    // an empty set.
    if (m_loaded && m_configuration)
        m_configuration->setPayeeSpecifiers(payeeSpecifiers());
}
