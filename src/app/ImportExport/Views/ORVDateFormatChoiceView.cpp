/*
 * Gives each radio button its row number as id in m_group, so the row count, the titles and the
 * selection are read back from the group and not stored apart. Choosing a row in code stays
 * silent; a click is passed on as rowChosen.
 */
#include "ImportExport/Views/ORVDateFormatChoiceView.h"

#include <QRadioButton>
#include <QVBoxLayout>

ORVDateFormatChoiceView::ORVDateFormatChoiceView(QWidget* parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(6);
    m_layout->addStretch(1);
    m_group.setExclusive(true);
    connect(&m_group, &QButtonGroup::idClicked, this, &ORVDateFormatChoiceView::rowChosen);
}

void ORVDateFormatChoiceView::setTitles(const QStringList& titles)
{
    // buttons() returns a copy, so the group may shrink inside the loop; deleting a button also
    // takes it out of the layout.
    for (QAbstractButton* button : m_group.buttons()) {
        m_group.removeButton(button);
        delete button;
    }
    for (qsizetype row = 0; row < titles.size(); ++row) {
        auto* button = new QRadioButton(titles.at(row), this);
        m_group.addButton(button, int(row));
        // Row 0 goes to position 0, ahead of the constructor's stretch, which therefore stays
        // last.
        m_layout->insertWidget(int(row), button);
    }
    selectRow(0);
    updateGeometry();
}

QStringList ORVDateFormatChoiceView::titles() const
{
    QStringList titles;
    for (int row = 0; row < rowCount(); ++row)
        titles << buttonAtRow(row)->text();
    return titles;
}

int ORVDateFormatChoiceView::rowCount() const
{
    return int(m_group.buttons().size());
}

int ORVDateFormatChoiceView::selectedRow() const
{
    return m_group.checkedId();
}

void ORVDateFormatChoiceView::selectRow(int row)
{
    if (QAbstractButton* button = m_group.button(row))
        button->setChecked(true);
}

QRadioButton* ORVDateFormatChoiceView::buttonAtRow(int row) const
{
    return qobject_cast<QRadioButton*>(m_group.button(row));
}
