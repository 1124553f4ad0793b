/*
 * Builds the widgets of the export steps and keeps changes made by the program apart from those
 * made by the user. A setter raises m_filling while it writes rows, dates or titles into the
 * controls, and the controls' change handlers stay quiet as long as it is raised. At other times a
 * handler passes the change on as the view's own signal, so a caller does not hear its own writes
 * back. The format step needs no such flag: it only lays out two buttons.
 */
#include "ImportExport/Views/ORVExportAssistantViews.h"

#include "Shell/Public/ORVAssistantActionButtonView.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QLabel* ORVExportAssistantViewsPrompt(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

ORVExportOptionsView::ORVExportOptionsView(QWidget* parent)
    : QWidget(parent), m_qifButtonView(new ORVAssistantActionButtonView(this)), m_txfButtonView(new ORVAssistantActionButtonView(this))
{
    m_qifButtonView->setObjectName(QStringLiteral("qifButtonView"));
    m_txfButtonView->setObjectName(QStringLiteral("txfButtonView"));
    // Both write a text file for another program.
    m_qifButtonView->setImage(style()->standardIcon(QStyle::SP_FileIcon));
    m_txfButtonView->setImage(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ORVExportAssistantViewsPrompt(tr("Choose the kind of file to export:"), this));
    layout->addSpacing(6);
    layout->addWidget(m_qifButtonView);
    layout->addSpacing(8);
    layout->addWidget(m_txfButtonView);
    layout->addStretch();
}

ORVExportAccountListView::ORVExportAccountListView(const QString& prompt, QWidget* parent)
    : QWidget(parent), m_list(new QListWidget(this)), m_selectionButton(new QPushButton(this))
{
    m_list->setObjectName(QStringLiteral("accountList"));
    m_selectionButton->setObjectName(QStringLiteral("selectionButton"));
    m_selectionButton->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ORVExportAssistantViewsPrompt(prompt, this));
    layout->addWidget(m_list, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_selectionButton);
    buttons->addStretch();
    layout->addLayout(buttons);
    // itemChanged fires for a change of text as well as of check state, and also for changes made
    // in code; m_filling keeps those of setRows from being reported. The items are not editable,
    // so the user can change only the check box.
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!m_filling)
            emit rowToggled(m_list->row(item), item->checkState() == Qt::Checked);
    });
    connect(m_selectionButton, &QPushButton::clicked, this, &ORVExportAccountListView::selectionButtonClicked);
}

void ORVExportAccountListView::setRows(const QList<ORVExportAccountInfo>& rows)
{
    m_filling = true;
    // Items are rebuilt only when the number of rows differs; otherwise they are rewritten in
    // place, which keeps the scroll position and the current row. Going from 3 rows to 5 clears
    // the list and makes 5 new items, while 5 to 5 only updates texts and check states.
    if (m_list->count() != rows.size()) {
        m_list->clear();
        for (const ORVExportAccountInfo& row : rows) {
            auto* item = new QListWidgetItem(row.name, m_list);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        }
    }
    for (int index = 0; index < rows.size(); ++index) {
        QListWidgetItem* item = m_list->item(index);
        item->setText(rows[index].name);
        // A new item shows a check box only once it has a check state, so unselected rows need
        // this too.
        item->setCheckState(rows[index].selected ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
}

ORVExportDateRangeView::ORVExportDateRangeView(QWidget* parent) : QWidget(parent), m_start(new QDateEdit(this)), m_end(new QDateEdit(this))
{
    m_start->setObjectName(QStringLiteral("startDateField"));
    m_end->setObjectName(QStringLiteral("endDateField"));
    for (QDateEdit* field : {m_start, m_end}) {
        field->setCalendarPopup(true);
        field->setMinimumWidth(field->sizeHint().width() + 20);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ORVExportAssistantViewsPrompt(tr("Transactions dated from the first day through the last day are exported."), this));
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->addRow(tr("From:"), m_start);
    form->addRow(tr("To:"), m_end);
    layout->addLayout(form);
    layout->addStretch();
    connect(m_start, &QDateEdit::dateChanged, this, [this](const QDate& date) {
        if (!m_filling)
            emit startDateEdited(date);
    });
    connect(m_end, &QDateEdit::dateChanged, this, [this](const QDate& date) {
        if (!m_filling)
            emit endDateEdited(date);
    });
}

void ORVExportDateRangeView::setDates(const QDate& start, const QDate& end)
{
    m_filling = true;
    // setDate emits dateChanged when the date differs, so both calls stand inside the guard; an
    // invalid date is ignored and leaves the field as it was.
    m_start->setDate(start);
    m_end->setDate(end);
    m_filling = false;
}

ORVExportTaxYearView::ORVExportTaxYearView(QWidget* parent) : QWidget(parent), m_menu(new QComboBox(this))
{
    m_menu->setObjectName(QStringLiteral("taxYearMenu"));
    m_menu->setMinimumContentsLength(6);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ORVExportAssistantViewsPrompt(tr("Choose the year whose taxable income and capital gains are exported:"), this));
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->addRow(tr("Tax year:"), m_menu);
    layout->addLayout(form);
    layout->addStretch();
    connect(m_menu, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_filling)
            emit taxYearChosen(index);
    });
}

void ORVExportTaxYearView::setTaxYears(const QStringList& titles, qsizetype selectedIndex)
{
    m_filling = true;
    // The count is compared first, so titles[index] stays in range in the loop. With equal titles
    // the items are left alone and only the selection is set.
    if (m_menu->count() != titles.size() || [&] {
            for (int index = 0; index < titles.size(); ++index)
                if (m_menu->itemText(index) != titles[index])
                    return true;
            return false;
        }()) {
        m_menu->clear();
        // Adding to an empty combo box makes item 0 current and emits currentIndexChanged, so this
        // must run while m_filling is set.
        m_menu->addItems(titles);
    }
    // With three titles, 0 to 2 select a year, while 3 or -1 leaves the menu without a selection.
    m_menu->setCurrentIndex(selectedIndex >= 0 && selectedIndex < titles.size() ? int(selectedIndex) : -1);
    m_filling = false;
}
