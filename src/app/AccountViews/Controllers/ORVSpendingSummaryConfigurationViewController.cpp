/*
 * Keeps two records of one choice in step: the flag of each checklist row and the set of excluded
 * IDs made from those flags. A changed check box or the toggle button sets the flags first; then
 * the set is rebuilt, the flags are written back into the list and the count text is renewed, in
 * that order. The period takes its own path from the combo box to the rule. The widgets exist only
 * once the view is loaded, and until then the same methods change the state alone.
 */
#include "AccountViews/Controllers/ORVSpendingSummaryConfigurationViewController.h"

#include "AccountViews/Presenters/ORVPrimaryAccountSummaryPeriods.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

ORVSpendingSummaryConfigurationViewController::ORVSpendingSummaryConfigurationViewController(
    const QList<Account>& accounts, const QSet<QString>& excludedAccountIDs, const std::optional<ORVFDateRecurrenceRule>& reccurenceRule,
    QObject* parent)
    : ORVMViewController(parent), m_accounts(accounts), m_excludedAccountIDs(excludedAccountIDs), m_reccurenceRule(reccurenceRule)
{
    // Without a rule the combo box starts at choice 0, while m_reccurenceRule stays empty until a
    // choice is made.
    m_dateInterval = quint64(m_reccurenceRule ? ORVPrimaryAccountSummaryPeriods::choiceForRule(*m_reccurenceRule) : 0);
    // The summaries keep the order of m_accounts. Their index is also the row number in the list
    // widget, which refreshChecks and selectionChanged rely on.
    for (const Account& account : m_accounts)
        m_accountSummaries.append({account.fullName, account.uniqueID, m_excludedAccountIDs.contains(account.uniqueID)});
}

ORVSpendingSummaryConfigurationViewController::~ORVSpendingSummaryConfigurationViewController() = default;

QString ORVSpendingSummaryConfigurationViewController::selectionText() const
{
    if (m_excludedAccountIDs.isEmpty())
        return QCoreApplication::translate("ORVPrimaryAccountSummary", "None selected");
    return QCoreApplication::translate("ORVPrimaryAccountSummary", "%1 selected").arg(m_excludedAccountIDs.size());
}

QWidget* ORVSpendingSummaryConfigurationViewController::loadView()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("ORVSpendingSummaryConfigurationView"));
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(6);

    auto* heading = new QLabel(QCoreApplication::translate("ORVPrimaryAccountSummary", "Leave out of spending"), view);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    heading->setFont(headingFont);
    layout->addWidget(heading);

    m_list = new QListWidget(view);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setUniformItemSizes(true);
    const QFontMetrics metrics(m_list->font());
    // The width stays between 200 and 360: a title 250 wide asks for 298 with its 48 of extra
    // room, one 400 wide asks for 448 and is cut to 360.
    int widest = 200;
    for (const ORVSpendingGraphAccountSummary& row : m_accountSummaries) {
        auto* item = new QListWidgetItem(row.title, m_list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        widest = std::max(widest, metrics.horizontalAdvance(row.title) + 48);
    }
    // An empty list has a size hint of -1 for row 0, so the font's height plus 4 stands in. The
    // height is that of 3 to 10 rows: 2 accounts still get 3 rows, 25 get 10 and scroll.
    const int rowHeight = std::max(m_list->sizeHintForRow(0), metrics.height() + 4);
    m_list->setMinimumSize(std::min(widest, 360), rowHeight * int(std::clamp<qsizetype>(m_accountSummaries.size(), 3, 10)) + 6);
    layout->addWidget(m_list);
    refreshChecks();
    // itemChanged also fires when the code sets a check state, so changes made by refreshChecks
    // are dropped here; otherwise each one would start another round of updates.
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!m_updatingChecks)
            selectionChanged(m_list->row(item), item->checkState() == Qt::Checked);
    });

    auto* selectionRow = new QHBoxLayout;
    m_selectionField = new QLabel(view);
    m_selectionField->setObjectName(QStringLiteral("selectionTextField"));
    selectionRow->addWidget(m_selectionField, 1);
    m_toggleAll = new QPushButton(QCoreApplication::translate("ORVPrimaryAccountSummary", "Check All"), view);
    // Keeps Return in a dialog from pressing this button.
    m_toggleAll->setAutoDefault(false);
    connect(m_toggleAll, &QPushButton::clicked, this, [this] { toggleAll(); });
    selectionRow->addWidget(m_toggleAll);
    layout->addLayout(selectionRow);

    auto* intervalRow = new QHBoxLayout;
    auto* intervalLabel = new QLabel(QCoreApplication::translate("ORVPrimaryAccountSummary", "Timeframe:"), view);
    intervalRow->addWidget(intervalLabel);
    m_interval = new QComboBox(view);
    m_interval->addItems(ORVPrimaryAccountSummaryPeriods::choiceTitles());
    m_interval->setCurrentIndex(int(m_dateInterval));
    intervalLabel->setBuddy(m_interval);
    // activated comes only from the user, so setCurrentIndex in dateIntervalChanged does not call
    // back into it.
    connect(m_interval, &QComboBox::activated, this, [this](int index) { dateIntervalChanged(index); });
    intervalRow->addWidget(m_interval, 1);
    layout->addLayout(intervalRow);

    refreshSelectionField();
    view->adjustSize();
    return view;
}

void ORVSpendingSummaryConfigurationViewController::refreshChecks()
{
    if (!m_list)
        return;
    m_updatingChecks = true;
    for (qsizetype row = 0; row < m_accountSummaries.size(); ++row)
        if (QListWidgetItem* item = m_list->item(int(row)))
            item->setCheckState(m_accountSummaries.at(row).selected ? Qt::Checked : Qt::Unchecked);
    m_updatingChecks = false;
}

void ORVSpendingSummaryConfigurationViewController::takeCheckedRows()
{
    // Built anew from the rows, so an ID passed to the constructor that matches no offered account
    // is counted until the first change and then dropped.
    m_excludedAccountIDs.clear();
    for (const ORVSpendingGraphAccountSummary& row : m_accountSummaries)
        if (row.selected)
            m_excludedAccountIDs.insert(row.accountID);
}

void ORVSpendingSummaryConfigurationViewController::refreshSelectionField()
{
    if (m_selectionField)
        m_selectionField->setText(selectionText());
}

void ORVSpendingSummaryConfigurationViewController::selectionChanged(qsizetype row, bool selected)
{
    if (row < 0 || row >= m_accountSummaries.size())
        return;
    m_accountSummaries[row].selected = selected;
    takeCheckedRows();
    refreshChecks();
    refreshSelectionField();
}

void ORVSpendingSummaryConfigurationViewController::toggleAll()
{
    // The flag records the last toggle and not the state of the rows: it starts false, so the
    // first press checks every row and the next clears them all.
    m_allSelected = !m_allSelected;
    for (ORVSpendingGraphAccountSummary& row : m_accountSummaries)
        row.selected = m_allSelected;
    takeCheckedRows();
    refreshChecks();
    refreshSelectionField();
}

void ORVSpendingSummaryConfigurationViewController::dateIntervalChanged(qint64 index)
{
    // A negative index is stored as 0, since the field is unsigned, but the rule is still looked
    // up with the index as given.
    m_dateInterval = quint64(std::max<qint64>(index, 0));
    m_reccurenceRule = ORVPrimaryAccountSummaryPeriods::ruleForChoice(index);
    if (m_interval && index >= 0 && index < m_interval->count() && m_interval->currentIndex() != index)
        m_interval->setCurrentIndex(int(index));
}
