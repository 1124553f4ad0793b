#pragma once
// The body of the scheduled-transaction assistant's schedules screen, over the assistant's model:
// the list of schedules (start date and repeat of each) with Add and Remove, the total number of
// posts or "No end", and whether and how many days ahead a reminder comes. Every change goes to
// the model at once and the view reads back what the model kept. A removal the model refuses (it
// keeps at least one schedule) beeps; a failure shows its words under the list.
#include <QWidget>

class ORVScheduleSetPresenter;
class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

class ORVTemplateSchedulesView : public QWidget {
    Q_OBJECT
public:
    explicit ORVTemplateSchedulesView(ORVScheduleSetPresenter& model, QWidget* parent = nullptr);

    QListWidget* scheduleList() const { return m_list; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* removeButton() const { return m_remove; }
    QCheckBox* noEndCheck() const { return m_noEnd; }
    QSpinBox* totalPostsField() const { return m_totalPosts; }
    QCheckBox* remindCheck() const { return m_remind; }
    QSpinBox* remindDaysField() const { return m_remindDays; }
    QLabel* errorLabel() const { return m_error; }

    // Reads every value from the model.
    void reload();
    void addSchedule();
    void removeSelectedSchedules();

private:
    void showError(const QString& text);

    ORVScheduleSetPresenter& m_model;
    QListWidget* m_list = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
    QCheckBox* m_noEnd = nullptr;
    QSpinBox* m_totalPosts = nullptr;
    QCheckBox* m_remind = nullptr;
    QSpinBox* m_remindDays = nullptr;
    QLabel* m_error = nullptr;
    bool m_loading = false;
};
