#pragma once
// What the securities pane does without widgets: one checkable row per security of the document
// (in the document's order), a filter over name and symbol, select-all and the count text, and the
// commit that writes the ticked securities' ids. A configuration that covers every security (no
// ids) opens with no row ticked, and none ticked writes the empty set: every security. Ids that
// name no security of the document are dropped by the next commit. Main thread.
#include "ReportEditors/Presenters/ORVReportCheckableListModel.h"

#include <QObject>

#include <memory>

class ORVCAccountingContext;
class ORVCAccountingReportSecurityConfiguration;
class QSortFilterProxyModel;

// One row of the list.
struct ORVSecuritySpecifierSummary {
    QString name;
    QString symbol;
    QString uniqueID;
    bool selected = false;

    // Name and symbol, what the filter searches.
    QString searchString() const { return QStringLiteral("%1 %2").arg(name, symbol); }
};

inline QString orvReportRowTitle(const ORVSecuritySpecifierSummary& row)
{
    return row.name;
}

inline QString orvReportRowNote(const ORVSecuritySpecifierSummary& row)
{
    return row.symbol;
}

class ORVReportSecuritySpecifiersModel : public ORVReportRowsModel<ORVSecuritySpecifierSummary> {
public:
    enum {
        SearchStringRole = Qt::UserRole + 2
    };
    using ORVReportRowsModel::ORVReportRowsModel;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

class ORVReportSecurityConfigurationEditorPresenter : public QObject {
    Q_OBJECT
public:
    ORVReportSecurityConfigurationEditorPresenter(const std::shared_ptr<ORVCAccountingReportSecurityConfiguration>& configuration,
                                                  const std::shared_ptr<ORVCAccountingContext>& context, QObject* parent = nullptr);

    const std::shared_ptr<ORVCAccountingReportSecurityConfiguration>& securityConfiguration() const { return m_configuration; }
    ORVReportSecuritySpecifiersModel* model() const { return m_model; }
    // The rows the filter leaves, for the list.
    QSortFilterProxyModel* filteredModel() const { return m_filteredModel; }
    void setFilterText(const QString& text);

    bool isLoaded() const { return m_loaded; }
    void load();
    void commit();

    bool allSelected() const { return m_allSelected; }
    // Ticks every row when not all were selected, else clears every row.
    void toggleAllSelected();
    // "2 selected" or "None selected".
    QString numberOfSelectedItemsString() const;

private:
    std::shared_ptr<ORVCAccountingReportSecurityConfiguration> m_configuration;
    std::shared_ptr<ORVCAccountingContext> m_context;
    ORVReportSecuritySpecifiersModel* m_model = nullptr;
    QSortFilterProxyModel* m_filteredModel = nullptr;
    bool m_loaded = false;
    bool m_allSelected = false;
};
