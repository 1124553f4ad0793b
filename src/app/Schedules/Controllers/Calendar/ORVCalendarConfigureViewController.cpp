/*
 * Shows a checkbox for each account row and keeps the set of marked ids in step with the boxes. A
 * row's click reaches setRowSelected, which updates the row and performs the selectionChanged
 * action; its handler rebuilds the set from the rows and rewrites the count. The mark-all box goes
 * through toggleAll, which changes the rows in one pass and then rebuilds the set once. A row, its
 * checkbox and the index captured in its connection share one position, so the row list must keep
 * its order and length once the view is built.
 */
#include "Schedules/Controllers/Calendar/ORVCalendarConfigureViewController.h"

#include "Schedules/ORVSchedulesActions.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

QString calendarConfigureText(const char* text)
{
    return QCoreApplication::translate("ORVCalendarConfigureViewController", text);
}

} // namespace

ORVCalendarConfigureViewControllerDelegate::~ORVCalendarConfigureViewControllerDelegate() = default;

ORVCalendarConfigureViewController::ORVCalendarConfigureViewController(const QList<ORVCalendarPrimaryAccountSummary>& accounts,
                                                                       const QSet<QString>& excludedAccountIDs, QObject* parent)
    : ORVViewController(parent), m_excludedAccountIDs(excludedAccountIDs)
{
    for (ORVCalendarPrimaryAccountSummary row : accounts) {
        // The stored exclusion alone decides the mark: whatever the passed summary held in this
        // field is overwritten in the copy.
        row.selected = excludedAccountIDs.contains(row.accountID);
        m_accountSummaries.append(row);
    }
    addAction(ORVSchedulesActions::selectionChanged, [this](const ORVMCommand&) { selectionChanged(); });
    addAction(ORVSchedulesActions::toggleAll, [this](const ORVMCommand&) { toggleAll(); });
}

ORVCalendarConfigureViewController::~ORVCalendarConfigureViewController() = default;

QWidget* ORVCalendarConfigureViewController::loadView()
{
    auto* root = new QWidget;
    root->setObjectName(QStringLiteral("calendarConfigureView"));
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    auto* heading = new QLabel(calendarConfigureText("Leave these accounts out of the calendar:"));
    heading->setWordWrap(true);
    column->addWidget(heading);

    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);
    for (int index = 0; index < m_accountSummaries.size(); ++index) {
        auto* mark = new QCheckBox(m_accountSummaries.at(index).title);
        // Set before the connection is made, so that showing the stored state does not count as a
        // change and rebuild the exclusion.
        mark->setChecked(m_accountSummaries.at(index).selected);
        connect(mark, &QCheckBox::toggled, this, [this, index](bool checked) { setRowSelected(index, checked); });
        rows->addWidget(mark);
        m_rowControls.append(mark);
    }
    rows->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setWidget(list);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::StyledPanel);
    // The minimum height follows the rows up to a cap: 5 accounts give 28 * 5 + 12 = 152, while 9
    // would give 264 and are held to 240, leaving the rest to scrolling.
    scroll->setMinimumSize(260, std::min(240, 28 * int(m_accountSummaries.size()) + 12));
    column->addWidget(scroll, 1);

    m_markAll = new QCheckBox(calendarConfigureText("Mark All"));
    m_markAll->setObjectName(QStringLiteral("toggleAll"));
    connect(m_markAll, &QCheckBox::clicked, this, [this] { performAction(ORVSchedulesActions::toggleAll); });
    m_selectionTextField = new QLabel;
    m_selectionTextField->setObjectName(QStringLiteral("selectionTextField"));
    auto* footer = new QHBoxLayout;
    footer->addWidget(m_markAll);
    footer->addStretch(1);
    footer->addWidget(m_selectionTextField);
    column->addLayout(footer);
    refreshSelectionField();
    root->resize(root->sizeHint());
    return root;
}

void ORVCalendarConfigureViewController::setRowSelected(int row, bool selected)
{
    if (row < 0 || row >= m_accountSummaries.size())
        return;
    m_accountSummaries[row].selected = selected;
    if (row < m_rowControls.size() && m_rowControls.at(row) && m_rowControls.at(row)->isChecked() != selected) {
        // Reached when the call did not come from the checkbox itself. Without the blocker,
        // setChecked would emit toggled, enter this method again and perform the action twice.
        const QSignalBlocker quiet(m_rowControls.at(row));
        m_rowControls.at(row)->setChecked(selected);
    }
    performAction(ORVSchedulesActions::selectionChanged);
}

void ORVCalendarConfigureViewController::selectionChanged()
{
    // Rebuilt from the rows, so a stored id without a row drops out here: with A and X stored and
    // only A and B listed, marking B leaves A and B.
    m_excludedAccountIDs.clear();
    for (const auto& row : m_accountSummaries)
        if (row.selected)
            m_excludedAccountIDs.insert(row.accountID);
    refreshSelectionField();
}

void ORVCalendarConfigureViewController::toggleAll()
{
    m_allSelected = !m_allSelected;
    for (int index = 0; index < m_accountSummaries.size(); ++index) {
        m_accountSummaries[index].selected = m_allSelected;
        if (index < m_rowControls.size() && m_rowControls.at(index)) {
            // Keeps each box from reporting its own change; otherwise the set would be rebuilt
            // once per row, from rows only partly switched over.
            const QSignalBlocker quiet(m_rowControls.at(index));
            m_rowControls.at(index)->setChecked(m_allSelected);
        }
    }
    if (m_markAll)
        m_markAll->setChecked(m_allSelected);
    selectionChanged();
}

void ORVCalendarConfigureViewController::refreshSelectionField()
{
    // The label exists only after loadView, but the selection can be changed before that; the set
    // is then updated without a text.
    if (!m_selectionTextField)
        return;
    // The count of the exclusion as it stands (stored ids of hidden accounts count too).
    m_selectionTextField->setText(m_excludedAccountIDs.isEmpty() ? calendarConfigureText("None selected")
                                                                 : calendarConfigureText("%1 selected").arg(m_excludedAccountIDs.size()));
}

void ORVCalendarConfigureViewController::popoverViewControllerWillClose(ORVMPopoverViewController*)
{
    if (m_delegate)
        m_delegate->calendarConfigureViewControllerWillClose(this);
}

void ORVCalendarConfigureViewController::viewWillDisappear()
{
    ORVViewController::viewWillDisappear();
    // The pointer is not owned, so it is let go with the view. The closing call above reaches the
    // delegate only if it comes before this.
    m_delegate = nullptr;
}
