#include "ReportEditors/Controllers/ORVReportPayeeConfigurationEditorViewController.h"

#include "ReportEditors/Presenters/ORVReportPayeeConfigurationEditorPresenter.h"

#include <QAbstractItemDelegate>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QString payeePaneText(const char* english)
{
    return QCoreApplication::translate("text", english);
}

constexpr int payeePaneWidth = 360;
constexpr int payeeTableHeight = 180;

} // namespace

ORVReportPayeeConfigurationEditorViewController::ORVReportPayeeConfigurationEditorViewController(
    const std::shared_ptr<ORVCAccountingReportPayeeSpendingConfiguration>& configuration, QObject* parent)
    : ORVReportEditorPaneViewController(parent), m_presenter(new ORVReportPayeeConfigurationEditorPresenter(configuration, this))
{
}

ORVReportPayeeConfigurationEditorViewController::~ORVReportPayeeConfigurationEditorViewController() = default;

QString ORVReportPayeeConfigurationEditorViewController::displayTitle() const
{
    return payeePaneText("Payee");
}

bool ORVReportPayeeConfigurationEditorViewController::applyEdits(orv::Error*)
{
    // Before the view loaded the pane holds no rows; the configuration stays as it is.
    if (isViewLoaded()) {
        // A title still being typed counts.
        const QModelIndex current = m_tableView ? m_tableView->currentIndex() : QModelIndex();
        if (QWidget* editor = current.isValid() ? m_tableView->indexWidget(current) : nullptr)
            emit m_tableView->itemDelegateForIndex(current)->commitData(editor);
        m_presenter->commit();
    }
    return true;
}

QWidget* ORVReportPayeeConfigurationEditorViewController::loadView()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("ORVReportPayeeConfigurationEditorView"));
    auto* stack = new QVBoxLayout(view);
    stack->setObjectName(QStringLiteral("stackView"));
    stack->setContentsMargins(12, 8, 12, 8);

    m_payeeSpecifiersView = new QWidget(view);
    m_payeeSpecifiersView->setObjectName(QStringLiteral("payeeSpecifiersView"));
    auto* section = new QVBoxLayout(m_payeeSpecifiersView);
    section->setContentsMargins(0, 0, 0, 0);
    section->setSpacing(4);
    auto* explanation =
        new QLabel(payeePaneText("Report on these payees (case, spaces and punctuation do not count):"), m_payeeSpecifiersView);
    explanation->setWordWrap(true);
    section->addWidget(explanation);
    m_tableView = new QTableView(m_payeeSpecifiersView);
    m_tableView->setObjectName(QStringLiteral("payeeTableView"));
    m_tableView->setModel(m_presenter->model());
    m_tableView->horizontalHeader()->setStretchLastSection(true);
    m_tableView->verticalHeader()->hide();
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tableView->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_tableView->setMinimumHeight(payeeTableHeight);
    explanation->setBuddy(m_tableView);
    section->addWidget(m_tableView, 1);
    auto* buttons = new QHBoxLayout;
    m_addButton = new QPushButton(payeePaneText("Add Payee"), m_payeeSpecifiersView);
    m_addButton->setObjectName(QStringLiteral("addPayeeButton"));
    m_removeButton = new QPushButton(payeePaneText("Remove"), m_payeeSpecifiersView);
    m_removeButton->setObjectName(QStringLiteral("removePayeeButton"));
    buttons->addWidget(m_addButton);
    buttons->addWidget(m_removeButton);
    buttons->addStretch(1);
    section->addLayout(buttons);
    stack->addWidget(m_payeeSpecifiersView, 1);
    view->setMinimumWidth(payeePaneWidth);
    return view;
}

void ORVReportPayeeConfigurationEditorViewController::viewDidLoad()
{
    m_presenter->load();
    connect(m_addButton, &QPushButton::clicked, this, [this] { addPayee(); });
    connect(m_removeButton, &QPushButton::clicked, this, [this] { removePayee(); });
    connect(m_presenter->model(), &ORVReportPayeeSpecifiersModel::titleEdited, this, [this] { markEdited(); });
    const auto refreshRemove = [this] { m_removeButton->setEnabled(m_tableView->selectionModel()->hasSelection()); };
    connect(m_tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this, refreshRemove);
    connect(m_presenter->model(), &QAbstractItemModel::rowsRemoved, this, refreshRemove);
    refreshRemove();
}

void ORVReportPayeeConfigurationEditorViewController::addPayee()
{
    const int row = m_presenter->addPayee();
    markEdited();
    if (!m_tableView)
        return;
    const QModelIndex added = m_presenter->model()->index(row);
    m_tableView->selectionModel()->setCurrentIndex(added, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_tableView->scrollTo(added);
    m_tableView->setFocus(Qt::OtherFocusReason);
    m_tableView->edit(added);
}

void ORVReportPayeeConfigurationEditorViewController::removePayee()
{
    markEdited();
    if (!m_tableView)
        return;
    QList<int> rows;
    for (const QModelIndex& index : m_tableView->selectionModel()->selectedRows())
        rows << index.row();
    m_presenter->removePayees(rows);
}
