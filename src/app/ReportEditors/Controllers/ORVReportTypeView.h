#pragma once
// The report-setup assistant's type screen: the kinds of report in a list (icon and title), the
// selected kind's description and contents beneath, and the "Group by category" check box for the
// kind that offers it. The view tells what the user chose; the step decides.
#include <QIcon>
#include <QList>
#include <QWidget>

class QCheckBox;
class QLabel;
class QListView;
class QStandardItemModel;

class ORVReportTypeView : public QWidget {
    Q_OBJECT
public:
    struct Row {
        QIcon icon;
        QString title;
        QString description;
        QString features;
    };

    explicit ORVReportTypeView(QWidget* parent = nullptr);

    void setRows(const QList<Row>& rows);
    // The selected row; -1 when none.
    int selectedRow() const;
    // Chooses the row (also the list's current row). Taking the focus with none chosen, the list
    // chooses its current row.
    void selectRow(int row);
    // The check box's title, whether it shows and whether it is ticked; tells nobody.
    void setSupplementalOption(const QString& title, bool hidden, bool chosen);

    QListView* list() const { return m_list; }
    QLabel* descriptionLabel() const { return m_description; }
    QLabel* featuresLabel() const { return m_features; }
    QCheckBox* supplementalCheckBox() const { return m_supplemental; }

signals:
    void selectionChanged(int row);
    void supplementalToggled(bool chosen);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showDetails(int row);

    QList<Row> m_rows;
    QListView* m_list = nullptr;
    QStandardItemModel* m_model = nullptr;
    QLabel* m_description = nullptr;
    QLabel* m_features = nullptr;
    QCheckBox* m_supplemental = nullptr;
};
