#include "ImportExport/Controllers/ORVFileImportTabularDataSetupTableViewController.h"

#include "ImportExport/Presenters/ORVTabularColumnSetupModel.h"
#include "ImportExport/Views/ORVPopUpTableHeaderView.h"

#include <QMenu>
#include <QTableView>

#include <algorithm>

ORVFileImportTabularDataSetupTableViewController::ORVFileImportTabularDataSetupTableViewController(QList<QStringList> tableRows,
                                                                                                   QObject* parent)
    : QObject(parent), m_model(new ORVTabularColumnSetupModel(std::move(tableRows), this))
{
}

ORVFileImportTabularDataSetupTableViewController::~ORVFileImportTabularDataSetupTableViewController()
{
    delete m_openMenu.data();
    if (!m_tableViewPlaced)
        delete m_tableView.data();
}

QTableView* ORVFileImportTabularDataSetupTableViewController::tableView()
{
    if (!m_tableView) {
        m_tableView = new QTableView;
        m_headerView = new ORVPopUpTableHeaderView(m_tableView);
        m_tableView->setHorizontalHeader(m_headerView);
        m_tableView->setModel(m_model);
        m_tableView->setSelectionMode(QAbstractItemView::NoSelection);
        m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_tableView->setWordWrap(false);
        m_tableView->setAlternatingRowColors(true);
        m_tableView->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        m_headerView->setMinimumSectionSize(m_headerView->sectionSizeFromContents(0).width());
        m_tableView->resizeColumnsToContents();
        for (int column = 0; column < m_model->columnCount(); ++column)
            m_headerView->resizeSection(column,
                                        std::max(m_headerView->sectionSize(column), m_headerView->sectionSizeFromContents(column).width()));
        connect(m_headerView, &ORVPopUpTableHeaderView::popUpRequested, this,
                &ORVFileImportTabularDataSetupTableViewController::showMenuForColumn);
        connect(m_headerView, &ORVPopUpTableHeaderView::stepRequested, this, &ORVFileImportTabularDataSetupTableViewController::stepColumn);
        // The rows are only shown: Tab goes to the meanings in the header, whose keys also page
        // through the rows.
        m_tableView->setFocusPolicy(Qt::NoFocus);
        m_tableView->setProperty("orvOutOfTabOrderByDesign", true);
    }
    return m_tableView;
}

ORVPopUpTableHeaderView* ORVFileImportTabularDataSetupTableViewController::headerView()
{
    tableView();
    return m_headerView;
}

const QList<QStringList>& ORVFileImportTabularDataSetupTableViewController::tableRows() const
{
    return m_model->tableRows();
}

int ORVFileImportTabularDataSetupTableViewController::totalRowColumnCount() const
{
    return m_model->totalRowColumnCount();
}

QList<int> ORVFileImportTabularDataSetupTableViewController::tableColumnTypes() const
{
    QList<int> order;
    for (int visual = 0; visual < m_model->columnCount(); ++visual)
        order << (m_headerView ? m_headerView->logicalIndex(visual) : visual);
    return m_model->codesInOrder(order);
}

QList<int> ORVFileImportTabularDataSetupTableViewController::columnTypesForTableRows() const
{
    return m_model->columnTypesForTableRows();
}

QMenu* ORVFileImportTabularDataSetupTableViewController::popUpMenu(int modelColumn)
{
    auto* menu = new QMenu;
    const QList<int> codes = ORVTabularColumnSetupModel::menuCodes();
    for (qsizetype index = 0; index < codes.size(); ++index) {
        const int code = codes.at(index);
        QAction* item = menu->addAction(ORVTabularColumnSetupModel::titleForCode(code));
        item->setData(code);
        item->setCheckable(true);
        item->setChecked(m_model->codeOfColumn(modelColumn) == code);
        connect(item, &QAction::triggered, this, [this, modelColumn, code] { popupChanged(modelColumn, code); });
        if (index == 0)
            menu->addSeparator();
    }
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { validateMenu(menu); });
    return menu;
}

void ORVFileImportTabularDataSetupTableViewController::validateMenu(QMenu* menu) const
{
    for (QAction* item : menu->actions()) {
        if (!item->isSeparator())
            item->setEnabled(m_model->isCodeAvailable(item->data().toInt()));
    }
}

QMenu* ORVFileImportTabularDataSetupTableViewController::openMenu() const
{
    return m_openMenu && m_openMenu->isVisible() ? m_openMenu.data() : nullptr;
}

void ORVFileImportTabularDataSetupTableViewController::showMenuForColumn(int modelColumn, const QRect& sectionRect)
{
    delete m_openMenu.data();
    m_openMenu = popUpMenu(modelColumn);
    m_openMenu->setAttribute(Qt::WA_DeleteOnClose, false);
    const QWidget* anchor = m_headerView ? static_cast<QWidget*>(m_headerView.data()) : nullptr;
    const QPoint at = anchor ? anchor->mapToGlobal(sectionRect.bottomLeft()) : QPoint();
    // The style measures checkable items a few pixels narrower than it draws them, which cut the
    // longest meaning short; two characters more keep every title whole.
    const int roomy = m_openMenu->sizeHint().width() + 2 * m_openMenu->fontMetrics().averageCharWidth();
    m_openMenu->setMinimumWidth(std::max(sectionRect.width(), roomy));
    m_openMenu->popup(at);
}

void ORVFileImportTabularDataSetupTableViewController::popupChanged(int modelColumn, int code)
{
    m_model->setCodeOfColumn(modelColumn, code);
    if (m_headerView) {
        // A longer meaning widens its column rather than being cut.
        const int wanted = m_headerView->sectionSizeFromContents(modelColumn).width();
        if (m_headerView->sectionSize(modelColumn) < wanted)
            m_headerView->resizeSection(modelColumn, wanted);
        m_headerView->viewport()->update();
    }
}

void ORVFileImportTabularDataSetupTableViewController::stepColumn(int modelColumn, int step)
{
    const QList<int> codes = ORVTabularColumnSetupModel::menuCodes();
    for (qsizetype index = codes.indexOf(m_model->codeOfColumn(modelColumn)) + step; index >= 0 && index < codes.size(); index += step) {
        if (m_model->isCodeAvailable(codes.at(index))) {
            popupChanged(modelColumn, codes.at(index));
            return;
        }
    }
}
