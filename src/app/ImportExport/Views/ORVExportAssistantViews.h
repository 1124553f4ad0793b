#pragma once
// The views of the export assistant's steps: the two large format buttons, the list of accounts
// with their switches and the select-all button, the two dates of a range, and the tax-year menu.
// The steps fill them and hear the user's changes through their signals.
#include "ImportExport/Presenters/ORVExportAssistantPresenter.h"

#include <QWidget>

class ORVAssistantActionButtonView;
class QComboBox;
class QDateEdit;
class QListWidget;
class QPushButton;
class QDate;

class ORVExportOptionsView : public QWidget {
    Q_OBJECT
public:
    explicit ORVExportOptionsView(QWidget* parent = nullptr);
    ORVAssistantActionButtonView* qifButtonView() const { return m_qifButtonView; }
    ORVAssistantActionButtonView* txfButtonView() const { return m_txfButtonView; }

private:
    ORVAssistantActionButtonView* m_qifButtonView;
    ORVAssistantActionButtonView* m_txfButtonView;
};

class ORVExportAccountListView : public QWidget {
    Q_OBJECT
public:
    explicit ORVExportAccountListView(const QString& prompt, QWidget* parent = nullptr);
    // Shows the rows (their names and switches) without telling `rowToggled`.
    void setRows(const QList<ORVExportAccountInfo>& rows);
    QListWidget* listView() const { return m_list; }
    QPushButton* selectionButton() const { return m_selectionButton; }

signals:
    void rowToggled(int row, bool selected);
    void selectionButtonClicked();

private:
    QListWidget* m_list;
    QPushButton* m_selectionButton;
    bool m_filling = false;
};

class ORVExportDateRangeView : public QWidget {
    Q_OBJECT
public:
    explicit ORVExportDateRangeView(QWidget* parent = nullptr);
    void setDates(const QDate& start, const QDate& end);
    QDateEdit* startDateField() const { return m_start; }
    QDateEdit* endDateField() const { return m_end; }

signals:
    void startDateEdited(const QDate& date);
    void endDateEdited(const QDate& date);

private:
    QDateEdit* m_start;
    QDateEdit* m_end;
    bool m_filling = false;
};

class ORVExportTaxYearView : public QWidget {
    Q_OBJECT
public:
    explicit ORVExportTaxYearView(QWidget* parent = nullptr);
    // Shows the titles and the selected index (none for an index outside them) without telling.
    void setTaxYears(const QStringList& titles, qsizetype selectedIndex);
    QComboBox* taxYearMenu() const { return m_menu; }

signals:
    void taxYearChosen(int index);

private:
    QComboBox* m_menu;
    bool m_filling = false;
};
