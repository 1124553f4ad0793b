/*
 * Shows a heading over a list of titles and reports the row picked through one completion. A pick
 * arrives in one of two ways: the list's selection changes, or the row that is already the current
 * choice is clicked or activated, which changes no selection. Both set the same flag, and the
 * second way reports only while it is unset. The title and current choice may be set before the
 * view exists; they wait in members until loadView applies them. showInPopover puts a picker in a
 * transient popover and hands the row on from the event loop.
 */
#include "Reports/Public/ORVReportItemsPickerViewController.h"

#include "MacOSSupport/Popovers/ORVMPopover.h"

#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

ORVReportItemsPickerViewController::ORVReportItemsPickerViewController(const QStringList& itemTitles, Completion completion,
                                                                       QObject* parent)
    : ORVMViewController(parent), m_itemTitles(itemTitles), m_completion(std::move(completion))
{
}

ORVReportItemsPickerViewController::~ORVReportItemsPickerViewController() = default;

void ORVReportItemsPickerViewController::setPickerTitle(const QString& title)
{
    m_pickerTitle = title;
    if (m_heading) {
        m_heading->setText(title);
        m_heading->setVisible(!title.isEmpty());
    }
}

void ORVReportItemsPickerViewController::setSelectedItemIndex(qint64 row)
{
    // A row outside the titles counts as no choice: with five titles, 5 and -2 both become -1,
    // while 0 to 4 are kept.
    m_currentChoice = row >= 0 && row < m_itemTitles.size() ? row : -1;
    m_selectedItemIndex = m_currentChoice;
    if (!m_list || m_currentChoice < 0)
        return;
    // Without the blocker, selecting the row here would emit itemSelectionChanged and report a
    // choice the user never made.
    const QSignalBlocker quiet(m_list);
    m_list->setCurrentRow(int(m_currentChoice), QItemSelectionModel::ClearAndSelect);
}

QWidget* ORVReportItemsPickerViewController::loadView()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("ORVReportItemsPickerView"));
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    m_heading = new QLabel(m_pickerTitle, view);
    // Plain text keeps a title that happens to contain markup characters from being read as rich
    // text.
    m_heading->setTextFormat(Qt::PlainText);
    QFont headingFont = m_heading->font();
    headingFont.setBold(true);
    m_heading->setFont(headingFont);
    m_heading->setVisible(!m_pickerTitle.isEmpty());
    layout->addWidget(m_heading);
    m_list = new QListWidget(view);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setUniformItemSizes(true);
    for (const QString& title : m_itemTitles) {
        new QListWidgetItem(title, m_list);
    }
    // Tall enough for every row (up to twelve) and wide enough for the longest title.
    const QFontMetrics metrics(m_list->font());
    int widest = metrics.horizontalAdvance(m_pickerTitle) + 8;
    for (const QString& title : m_itemTitles)
        widest = std::max(widest, metrics.horizontalAdvance(title) + 24);
    // An empty list has no row 0 and gives a size hint of -1, so the font's height plus 4 is the
    // least a row can count for.
    const int rowHeight = std::max(m_list->sizeHintForRow(0), metrics.height() + 4);
    // The height counts between one and twelve rows: at 20 pixels a row, three titles give 66,
    // thirty give 246 and none gives 26.
    m_list->setMinimumSize(std::max(160, widest),
                           rowHeight * int(std::min<qsizetype>(12, std::max<qsizetype>(1, m_itemTitles.size()))) + 6);
    layout->addWidget(m_list);
    // Applies a choice made before the list existed. It runs ahead of the connections below, so
    // opening the picker reports nothing.
    if (m_currentChoice >= 0)
        setSelectedItemIndex(m_currentChoice);
    QObject::connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { selectionDidChange(); });
    // A click or Return on the current choice changes no selection: it is taken as chosen again.
    const auto chooseCurrentAgain = [this](QListWidgetItem* item) {
        // One click can emit both itemClicked and itemActivated, and a click that moves the
        // selection has already been reported by selectionDidChange. The flag lets neither case
        // call the completion a second time.
        if (m_selectionChanged || !item || m_list->row(item) != m_currentChoice)
            return;
        m_selectionChanged = true;
        if (m_completion)
            m_completion(m_currentChoice);
    };
    QObject::connect(m_list, &QListWidget::itemClicked, this, chooseCurrentAgain);
    QObject::connect(m_list, &QListWidget::itemActivated, this, chooseCurrentAgain);
    // The popover shows the view at its size: the rows and the heading, not a default window's.
    view->resize(view->minimumSizeHint());
    return view;
}

void ORVReportItemsPickerViewController::selectionDidChange()
{
    // Set before the completion runs, so that the click signal following this change is not taken
    // as the current choice picked again.
    m_selectionChanged = true;
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    m_selectedItemIndex = selected.isEmpty() ? -1 : m_list->row(selected.first());
    if (m_completion)
        m_completion(m_selectedItemIndex);
}

ORVMPopover* ORVReportItemsPickerViewController::showInPopover(QObject* owner, QWidget* anchor, const QStringList& itemTitles,
                                                               const QString& pickerTitle, Qt::Edge edge, int minimumWidth,
                                                               Completion chosen)
{
    // Passing -1 opens the list with no current choice, so a pick is reported only through a
    // change of selection.
    return showInPopover(owner, anchor, itemTitles, pickerTitle, edge, minimumWidth, -1, std::move(chosen));
}

ORVMPopover* ORVReportItemsPickerViewController::showInPopover(QObject* owner, QWidget* anchor, const QStringList& itemTitles,
                                                               const QString& pickerTitle, Qt::Edge edge, int minimumWidth,
                                                               qint64 currentRow, Completion chosen)
{
    auto* popover = new ORVMPopover(owner);
    popover->setBehavior(ORVMPopover::Behavior::Transient);
    auto* picker = new ORVReportItemsPickerViewController(itemTitles, {}, popover);
    picker->setPickerTitle(pickerTitle);
    // The list does not exist yet, so this only records the row; loadView selects it once the list
    // is filled.
    picker->setSelectedItemIndex(currentRow);
    const QPointer<QObject> guard(owner);
    picker->setCompletion([guard, chosen = std::move(chosen)](qint64 row) {
        // Taken once the list has finished its change of selection.
        QTimer::singleShot(0, guard.data(), [guard, chosen, row] {
            if (guard && chosen)
                chosen(row);
        });
    });
    popover->setContentViewController(picker);
    const QSize needed = picker->view()->minimumSizeHint();
    popover->setContentSize(QSize(std::max(needed.width(), minimumWidth), needed.height()));
    // deleteLater waits for the event loop, so the popover is not destroyed while it is still
    // emitting willClose.
    QObject::connect(popover, &ORVMPopover::willClose, popover, &QObject::deleteLater);
    popover->showRelativeToRect(anchor->rect(), anchor, edge);
    return popover;
}
