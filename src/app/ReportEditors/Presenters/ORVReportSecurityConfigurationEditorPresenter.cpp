/*
 * Lists a document's securities as checkable rows, offers a filtered view of them and writes the
 * ids of the ticked rows back on commit. `load` fills the source model once. Counting, toggling
 * and committing all work on that source model and not on the proxy, so rows hidden by the filter
 * take part as well.
 */
#include "ReportEditors/Presenters/ORVReportSecurityConfigurationEditorPresenter.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"

#include <QCoreApplication>
#include <QSortFilterProxyModel>

QVariant ORVReportSecuritySpecifiersModel::data(const QModelIndex& index, int role) const
{
    // The search text exists only for this row type, so it is answered here, and every other role
    // goes to the base model.
    if (role == SearchStringRole)
        return index.isValid() && index.row() < rows().size() ? QVariant(rows().at(index.row()).searchString()) : QVariant();
    return ORVReportRowsModel::data(index, role);
}

ORVReportSecurityConfigurationEditorPresenter::ORVReportSecurityConfigurationEditorPresenter(
    const std::shared_ptr<ORVCAccountingReportSecurityConfiguration>& configuration, const std::shared_ptr<ORVCAccountingContext>& context,
    QObject* parent)
    : QObject(parent), m_configuration(configuration), m_context(context), m_model(new ORVReportSecuritySpecifiersModel(this)),
      m_filteredModel(new QSortFilterProxyModel(this))
{
    m_filteredModel->setSourceModel(m_model);
    // A proxy filters on the display text by default. This role gives it name and symbol joined,
    // so typing "grf" finds "Growth Fund GRF".
    m_filteredModel->setFilterRole(ORVReportSecuritySpecifiersModel::SearchStringRole);
    m_filteredModel->setFilterCaseSensitivity(Qt::CaseInsensitive);
}

void ORVReportSecurityConfigurationEditorPresenter::setFilterText(const QString& text)
{
    // A fixed string matches characters such as "." literally, and an empty text lets every row
    // through.
    m_filteredModel->setFilterFixedString(text.trimmed());
}

void ORVReportSecurityConfigurationEditorPresenter::load()
{
    if (m_loaded || !m_configuration || !m_context)
        return;
    m_loaded = true;
    QList<ORVSecuritySpecifierSummary> rows;
    const ORVCAccountingReportIDSet& included = m_configuration->includedSecurityIDs();
    // Without ids the lookup below is skipped, `working` stays empty and each row opens unticked.
    const bool coversSome = included && !included->isEmpty();
    // The rows take strings and a flag, not the securities themselves, so the model can be filled
    // after the block.
    m_context->performBlockAndWait([&] {
        QSet<QString> working;
        if (coversSome)
            for (const auto& security : m_configuration->workingSecuritiesForAccountingContext(*m_context))
                working.insert(security->uniqueID());
        for (const auto& security : orderedAllSecurities(*m_context))
            rows.append({security->name(), security->symbol(), security->uniqueID(), working.contains(security->uniqueID())});
    });
    m_model->setRows(rows);
}

void ORVReportSecurityConfigurationEditorPresenter::toggleAllSelected()
{
    for (int row = 0; row < m_model->rowCount(); ++row)
        m_model->setRowSelected(row, !m_allSelected);
    // Flipped only after the loop, so that each row receives the same value.
    m_allSelected = !m_allSelected;
}

QString ORVReportSecurityConfigurationEditorPresenter::numberOfSelectedItemsString() const
{
    const int count = m_model->numberOfSelectedRows();
    return count > 0 ? QCoreApplication::translate("text", "%1 selected").arg(count) : QCoreApplication::translate("text", "None selected");
}

void ORVReportSecurityConfigurationEditorPresenter::commit()
{
    // Without a load there are no rows, and the empty set written here would widen the report to
    // every security.
    if (!m_loaded || !m_configuration)
        return;
    QSet<QString> ids;
    for (const auto& row : m_model->rows())
        if (row.selected)
            ids.insert(row.uniqueID);
    m_configuration->setIncludedSecurityIDs(ids);
}
