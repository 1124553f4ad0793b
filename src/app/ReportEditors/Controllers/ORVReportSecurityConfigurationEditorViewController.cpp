#include "ReportEditors/Controllers/ORVReportSecurityConfigurationEditorViewController.h"

#include "ReportEditors/Presenters/ORVReportSecurityConfigurationEditorPresenter.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>

namespace {

QString securityPaneText(const char* english)
{
    return QCoreApplication::translate("text", english);
}

constexpr int securityPaneWidth = 360;
constexpr int securityListHeight = 200;

} // namespace

ORVReportSecurityConfigurationEditorViewController::ORVReportSecurityConfigurationEditorViewController(
    const std::shared_ptr<ORVCAccountingReportSecurityConfiguration>& configuration, const std::shared_ptr<ORVCAccountingContext>& context,
    QObject* parent)
    : ORVReportEditorPaneViewController(parent),
      m_presenter(new ORVReportSecurityConfigurationEditorPresenter(configuration, context, this))
{
}

ORVReportSecurityConfigurationEditorViewController::~ORVReportSecurityConfigurationEditorViewController() = default;

QString ORVReportSecurityConfigurationEditorViewController::displayTitle() const
{
    return securityPaneText("Securities");
}

bool ORVReportSecurityConfigurationEditorViewController::applyEdits(orv::Error*)
{
    // Before the view loaded the pane holds no rows; the configuration stays as it is.
    if (isViewLoaded())
        m_presenter->commit();
    return true;
}

QWidget* ORVReportSecurityConfigurationEditorViewController::loadView()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("ORVReportSecurityConfigurationEditorView"));
    auto* outer = new QVBoxLayout(view);
    outer->setContentsMargins(12, 8, 12, 8);

    m_securitiesView = new QWidget(view);
    m_securitiesView->setObjectName(QStringLiteral("securitiesView"));
    auto* section = new QVBoxLayout(m_securitiesView);
    section->setContentsMargins(0, 0, 0, 0);
    section->setSpacing(4);
    auto* explanation = new QLabel(securityPaneText("Report on these securities (none ticked: every security):"), m_securitiesView);
    explanation->setWordWrap(true);
    section->addWidget(explanation);
    m_searchField = new QLineEdit(m_securitiesView);
    m_searchField->setObjectName(QStringLiteral("securitySearchField"));
    m_searchField->setPlaceholderText(securityPaneText("Filter by name or symbol"));
    m_searchField->setAccessibleName(securityPaneText("Filter by name or symbol"));
    m_searchField->setClearButtonEnabled(true);
    section->addWidget(m_searchField);
    m_list = new QListView(m_securitiesView);
    m_list->setObjectName(QStringLiteral("securitiesList"));
    m_list->setModel(m_presenter->filteredModel());
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setMinimumHeight(securityListHeight);
    m_list->setFocusPolicy(Qt::StrongFocus);
    explanation->setBuddy(m_list);
    section->addWidget(m_list, 1);
    m_emptyLabel = new QLabel(m_securitiesView);
    m_emptyLabel->setObjectName(QStringLiteral("noSecuritiesLabel"));
    m_emptyLabel->setWordWrap(true);
    m_emptyLabel->hide();
    section->addWidget(m_emptyLabel);
    auto* footer = new QHBoxLayout;
    m_selectAllButton = new QPushButton(securityPaneText("Select All"), m_securitiesView);
    m_selectAllButton->setObjectName(QStringLiteral("selectAllSecuritiesButton"));
    m_countLabel = new QLabel(m_securitiesView);
    m_countLabel->setObjectName(QStringLiteral("numberOfSelectedSecuritiesLabel"));
    footer->addWidget(m_selectAllButton);
    footer->addStretch(1);
    footer->addWidget(m_countLabel);
    section->addLayout(footer);
    outer->addWidget(m_securitiesView, 1);
    view->setMinimumWidth(securityPaneWidth);
    return view;
}

void ORVReportSecurityConfigurationEditorViewController::viewDidLoad()
{
    m_presenter->load();
    connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_presenter->setFilterText(text);
        const bool nothingShown = m_presenter->filteredModel()->rowCount() == 0;
        m_emptyLabel->setText(m_presenter->model()->rowCount() == 0 ? securityPaneText("The document has no securities.")
                                                                    : securityPaneText("No security matches the filter."));
        m_emptyLabel->setVisible(nothingShown);
    });
    connect(m_selectAllButton, &QPushButton::clicked, this, [this] { toggleAllSelected(); });
    // Every change of a tick is an edit, a click's or the select-all's.
    connect(m_presenter->model(), &ORVReportCheckableListModel::dataChanged, this, [this] {
        markEdited();
        refreshNumberOfSelectedItemsString();
    });
    if (m_presenter->model()->rowCount() == 0) {
        m_emptyLabel->setText(securityPaneText("The document has no securities."));
        m_emptyLabel->show();
    }
    refreshNumberOfSelectedItemsString();
}

void ORVReportSecurityConfigurationEditorViewController::toggleAllSelected()
{
    m_presenter->toggleAllSelected();
    if (m_selectAllButton)
        m_selectAllButton->setText(m_presenter->allSelected() ? securityPaneText("Select None") : securityPaneText("Select All"));
}

void ORVReportSecurityConfigurationEditorViewController::refreshNumberOfSelectedItemsString()
{
    if (m_countLabel)
        m_countLabel->setText(m_presenter->numberOfSelectedItemsString());
}
