/*
 * Shows where a file's accounts go and reports the user's choice by index. Both views listen to
 * QComboBox::activated, which fires for the user's choice and not for setCurrentIndex, so filling
 * or updating them in code needs no guard flag. In the table, candidate numbers are pop-up indexes
 * less one, because "None" takes index 0. setRows creates the pop-ups, so it must run before
 * showDestination can have an effect.
 */
#include "ImportExport/Views/ORVImportAccountChoiceViews.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QString noAccountOfItsOwnText()
{
    return QCoreApplication::translate("ORVImportAccountChoiceViews",
                                       "This file holds no account of its own: its categories and securities are "
                                       "added to your document.");
}

} // namespace

ORVImportAccountChoiceView::ORVImportAccountChoiceView(QWidget* parent)
    : QWidget(parent), m_label(new QLabel(QCoreApplication::translate("ORVImportAccountChoiceViews", "Import into account:"), this)),
      m_popUp(new QComboBox(this)), m_note(new QLabel(noAccountOfItsOwnText(), this))
{
    // The label above the pop-up, so a long choice (a new account's name and currency) has the
    // screen's whole width.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_label);
    layout->addWidget(m_popUp, 0, Qt::AlignLeft);
    layout->addWidget(m_note, 1);
    m_note->setWordWrap(true);
    m_note->hide();
    m_label->setBuddy(m_popUp);
    m_popUp->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(m_popUp, &QComboBox::activated, this, &ORVImportAccountChoiceView::accountChosen);
}

void ORVImportAccountChoiceView::setAccounts(const QStringList& names, int selected)
{
    m_popUp->clear();
    m_popUp->addItems(names);
    // Adding names to the empty pop-up selects the first one, so the selection is set afterwards;
    // -1 takes it away again.
    m_popUp->setCurrentIndex(selected);
    m_popUp->setEnabled(!names.isEmpty());
}

void ORVImportAccountChoiceView::setNoAccountNeeded(bool none)
{
    // m_note is shared with setNoAccountInDocument, so its text is set again here. Passing false
    // also brings the pop-up back after that method hid it; setAccounts changes no visibility.
    m_note->setText(noAccountOfItsOwnText());
    m_label->setVisible(!none);
    m_popUp->setVisible(!none);
    m_note->setVisible(none);
}

void ORVImportAccountChoiceView::setNoAccountInDocument()
{
    m_note->setText(QCoreApplication::translate("ORVImportAccountChoiceViews", noAccountInDocumentText));
    m_label->hide();
    m_popUp->hide();
    m_note->show();
}

int ORVImportAccountChoiceView::selectedIndex() const
{
    return m_popUp->currentIndex();
}

ORVImportAccountMatcherTable::ORVImportAccountMatcherTable(QWidget* parent) : QTableWidget(parent)
{
    setColumnCount(3);
    setHorizontalHeaderLabels({QCoreApplication::translate("ORVImportAccountChoiceViews", "Account in File"),
                               QCoreApplication::translate("ORVImportAccountChoiceViews", "Type"),
                               QCoreApplication::translate("ORVImportAccountChoiceViews", "Import Into")});
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

void ORVImportAccountMatcherTable::setRows(const QList<ORVImportAccountMatcherRow>& rows)
{
    clearContents();
    setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        const ORVImportAccountMatcherRow& data = rows.at(row);
        auto* name = new QTableWidgetItem(data.accountName);
        auto* type = new QTableWidgetItem(data.accountTypeName);
        name->setForeground(data.textColor);
        type->setForeground(data.textColor);
        setItem(row, 0, name);
        setItem(row, 1, type);
        auto* popUp = new QComboBox;
        popUp->addItem(QCoreApplication::translate("ORVImportAccountChoiceViews", "None"));
        popUp->addItems(data.candidateNames);
        if (!data.newAccountTitle.isEmpty())
            popUp->addItem(data.newAccountTitle);
        // A pop-up holding just "None" has a count of 1 and is turned off.
        popUp->setEnabled(popUp->count() > 1);
        popUp->setAccessibleName(data.accountName);
        // With two candidates and a new account, the indexes 0, 1, 2, 3 are sent as -1, 0, 1, 2:
        // none, the two candidates, then their count for the new account. The row is captured by
        // value, and each call of setRows makes new pop-ups with their own rows.
        connect(popUp, &QComboBox::activated, this, [this, row](int index) { emit destinationChosen(row, index - 1); });
        setCellWidget(row, 2, popUp);
    }
    resizeColumnsToContents();
    resizeRowsToContents();
}

QComboBox* ORVImportAccountMatcherTable::popUpAtRow(int row) const
{
    return qobject_cast<QComboBox*>(cellWidget(row, 2));
}

void ORVImportAccountMatcherTable::showDestination(int row, int candidateIndex)
{
    // A row without a pop-up, or an index past the last item, changes nothing; values below -1
    // count as "None". With two candidates and no new account the count is 3, so index 2 is
    // ignored (3 < 3 fails).
    if (QComboBox* popUp = popUpAtRow(row); popUp && candidateIndex + 1 < popUp->count())
        popUp->setCurrentIndex(std::max(candidateIndex, -1) + 1);
}

QSize ORVImportAccountMatcherTable::sizeHint() const
{
    int width = 2 * frameWidth();
    for (int column = 0; column < columnCount(); ++column)
        width += std::max(columnWidth(column), horizontalHeader()->sectionSizeHint(column));
    int height = 2 * frameWidth() + horizontalHeader()->height();
    for (int row = 0; row < rowCount(); ++row)
        height += rowHeight(row);
    // Asks for the height of all rows together, but for no less than 420 by 120: a frame of 1, a
    // header of 24 and two rows of 30 make 86, so 120 is returned.
    return QSize(std::max(width, 420), std::max(height, 120));
}
