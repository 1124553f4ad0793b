#pragma once
// The rows of the date-format screen: one radio button per candidate date order, in one exclusive
// button group, so exactly one is chosen. Arrow keys move between the rows, Space chooses.

#include <QButtonGroup>
#include <QStringList>
#include <QWidget>

class QRadioButton;
class QVBoxLayout;

class ORVDateFormatChoiceView : public QWidget {
    Q_OBJECT
public:
    explicit ORVDateFormatChoiceView(QWidget* parent = nullptr);

    // One row per title, the first chosen.
    void setTitles(const QStringList& titles);
    QStringList titles() const;
    int rowCount() const;
    // -1 when there are no rows.
    int selectedRow() const;
    void selectRow(int row);
    QRadioButton* buttonAtRow(int row) const;

signals:
    // The user chose a row (by mouse or keyboard).
    void rowChosen(int row);

private:
    QVBoxLayout* m_layout;
    QButtonGroup m_group;
};
