#include "ImportExport/Controllers/ORVFileImportTabularDataSetupTableViewController.h"

#include "ImportExport/Presenters/ORVTabularColumnSetupModel.h"
#include "ImportExport/Views/ORVPopUpTableHeaderView.h"

#include <QEvent>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>

#include <algorithm>

namespace {

// Texts that a row may not share its height with a plain row for: a line break makes more lines,
// a character past Latin-1 may be drawn in a taller fallback font.
bool tabularTextNeedsItsOwnHeight(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar character) { return character.unicode() > 0xff || character == u'\n' || character == u'\r'; });
}

// A row with no text at all is as tall as its number only.
bool tabularRowNeedsItsOwnHeight(const QStringList& row)
{
    return std::all_of(row.cbegin(), row.cend(), [](const QString& text) { return text.isEmpty(); })
        || std::any_of(row.cbegin(), row.cend(), tabularTextNeedsItsOwnHeight);
}

// The height fitting a row's texts and its number in the header gives it.
int tabularFittedRowHeight(const QTableView& view, int row)
{
    const QAbstractItemView& items = view; // the table's own measure, through the public door
    return std::max(items.sizeHintForRow(row), view.verticalHeader()->sectionSizeHint(row));
}

} // namespace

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
        m_tableView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        fitRowHeights();
        m_tableView->installEventFilter(this);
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

// Every row as tall as its texts make it. Rows of plain single-line texts are all as tall as one
// another, so one of them is measured for all; only the others are measured on their own (a
// large file's rows each laid out their texts when the table was shown).
void ORVFileImportTabularDataSetupTableViewController::fitRowHeights()
{
    const QList<QStringList>& rows = m_model->tableRows();
    QHeaderView* header = m_tableView->verticalHeader();
    const auto plain = std::find_if_not(rows.cbegin(), rows.cend(), tabularRowNeedsItsOwnHeight);
    if (plain != rows.cend())
        header->setDefaultSectionSize(tabularFittedRowHeight(*m_tableView, int(plain - rows.cbegin())));
    for (qsizetype row = 0; row < rows.size(); ++row) {
        if (tabularRowNeedsItsOwnHeight(rows.at(row)))
            header->resizeSection(int(row), tabularFittedRowHeight(*m_tableView, int(row)));
    }
}

bool ORVFileImportTabularDataSetupTableViewController::eventFilter(QObject* watched, QEvent* event)
{
    // The table's font and style are its window's once it is placed and shown.
    const bool restyled = event->type() == QEvent::Polish || event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange;
    if (restyled && watched == m_tableView.data())
        fitRowHeights();
    return QObject::eventFilter(watched, event);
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
