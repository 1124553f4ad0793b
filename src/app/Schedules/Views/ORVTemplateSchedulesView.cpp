/*
 * Shows the presenter's schedules, post count and reminder settings, and passes each change
 * straight back to it. After a setter runs, reload reads everything again, so the controls show
 * what the presenter holds and the spin boxes are enabled to match their check boxes. One flag,
 * m_loading, separates the user's changes from those reload makes itself. The presenter is held by
 * reference and must outlive the view.
 */
#include "Schedules/Views/ORVTemplateSchedulesView.h"

#include "Schedules/Presenters/ORVScheduleSetPresenter.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString schedulesViewText(const char* text)
{
    return QCoreApplication::translate("ORVBudgetTemplateSchedulesStep", text);
}

} // namespace

ORVTemplateSchedulesView::ORVTemplateSchedulesView(ORVScheduleSetPresenter& model, QWidget* parent) : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("template-schedules"));
    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("schedules"));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_add = new QPushButton(schedulesViewText("&Add Schedule"));
    m_remove = new QPushButton(schedulesViewText("&Remove"));
    m_noEnd = new QCheckBox(schedulesViewText("&No end"));
    m_totalPosts = new QSpinBox;
    m_totalPosts->setObjectName(QStringLiteral("totalPosts"));
    // Raising the minimum to 1 moves a new spin box off its initial 0 and emits valueChanged; the
    // connection is made further down, so this does not reach the presenter.
    m_totalPosts->setRange(1, 999);
    m_remind = new QCheckBox(schedulesViewText("Re&mind me"));
    m_remindDays = new QSpinBox;
    m_remindDays->setObjectName(QStringLiteral("remindDaysInAdvance"));
    m_remindDays->setRange(0, 365);
    m_error = new QLabel;
    m_error->setObjectName(QStringLiteral("error"));
    m_error->setWordWrap(true);
    m_error->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_add);
    buttons->addWidget(m_remove);
    buttons->addStretch(1);
    auto* posts = new QHBoxLayout;
    auto* postsLabel = new QLabel(schedulesViewText("&Total posts:"));
    postsLabel->setBuddy(m_totalPosts);
    posts->addWidget(postsLabel);
    posts->addWidget(m_totalPosts);
    posts->addWidget(m_noEnd);
    posts->addStretch(1);
    auto* reminders = new QHBoxLayout;
    auto* daysLabel = new QLabel(schedulesViewText("days in advance"));
    reminders->addWidget(m_remind);
    reminders->addWidget(m_remindDays);
    reminders->addWidget(daysLabel);
    reminders->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(schedulesViewText("Schedules:")));
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    layout->addWidget(m_error);
    layout->addLayout(posts);
    layout->addLayout(reminders);

    connect(m_add, &QPushButton::clicked, this, &ORVTemplateSchedulesView::addSchedule);
    connect(m_remove, &QPushButton::clicked, this, &ORVTemplateSchedulesView::removeSelectedSchedules);
    // The four handlers below share one pattern: leave if reload is setting the control, otherwise
    // tell the presenter and reload.
    connect(m_noEnd, &QCheckBox::toggled, this, [this](bool on) {
        if (m_loading)
            return;
        m_model.setNoEnd(on);
        reload();
    });
    connect(m_totalPosts, &QSpinBox::valueChanged, this, [this](int posts) {
        if (m_loading)
            return;
        m_model.setTotalPosts(posts);
        reload();
    });
    connect(m_remind, &QCheckBox::toggled, this, [this](bool on) {
        if (m_loading)
            return;
        m_model.setShouldRemind(on);
        reload();
    });
    connect(m_remindDays, &QSpinBox::valueChanged, this, [this](int days) {
        if (m_loading)
            return;
        m_model.setRemindDaysInAdvance(days);
        reload();
    });
    reload();
}

void ORVTemplateSchedulesView::reload()
{
    // setChecked and setValue emit the same signals as the user's changes. Without the flag they
    // would write back to the presenter and start a reload inside this one.
    m_loading = true;
    // Clearing the list loses the selection, so its row numbers are noted first and restored below
    // where the row still exists: with rows 0 and 2 selected and two rows left, only row 0 is
    // selected again.
    const QList<int> selected = [this] {
        QList<int> rows;
        for (const QModelIndex& index : m_list->selectionModel()->selectedRows())
            rows.append(index.row());
        return rows;
    }();
    m_list->clear();
    m_list->addItems(m_model.scheduleRowTexts());
    for (const int row : selected)
        if (row < m_list->count())
            m_list->item(row)->setSelected(true);
    // The last remaining schedule cannot be removed with the button.
    m_remove->setEnabled(m_list->count() > 1);
    const bool noEnd = m_model.noEnd();
    m_noEnd->setChecked(noEnd);
    m_totalPosts->setEnabled(!noEnd);
    // With no count to show, the box stands at 1, the lowest value of its range; setValue also
    // brings other numbers into 1 to 999.
    m_totalPosts->setValue(int(m_model.totalPosts().value_or(1)));
    const bool remind = m_model.shouldRemind();
    m_remind->setChecked(remind);
    m_remindDays->setEnabled(remind);
    m_remindDays->setValue(int(m_model.remindDaysInAdvance().value_or(0)));
    m_loading = false;
}

void ORVTemplateSchedulesView::addSchedule()
{
    orv::Error error;
    if (!m_model.addSchedule(&error))
        showError(error.localizedDescription());
    // Reload comes before the choice of the current row: it empties the list, and only afterwards
    // does the count include a new schedule.
    reload();
    m_list->setCurrentRow(m_list->count() - 1);
}

void ORVTemplateSchedulesView::removeSelectedSchedules()
{
    QList<int> rows;
    for (const QModelIndex& index : m_list->selectionModel()->selectedRows())
        rows.append(index.row());
    orv::Error error;
    // A refusal leaves list and selection as they are. It beeps in every case, and shows a
    // sentence only when the presenter filled in an error, that is, when the code is not 0.
    if (!m_model.removeSchedules(rows, &error)) {
        QApplication::beep();
        if (error.code() != 0)
            showError(error.localizedDescription());
        return;
    }
    // Reload would otherwise select the same row numbers again, which after a removal belong to
    // other schedules.
    m_list->clearSelection();
    reload();
}

void ORVTemplateSchedulesView::showError(const QString& text)
{
    m_error->setText(text);
    // Empty text hides the label, which then takes no room in the layout.
    m_error->setVisible(!text.isEmpty());
}
