/*
 * Shows accounts as table rows whose tick box and pop-ups are real widgets placed in the cells.
 * setRows rebuilds the rows from the given data and connects each widget with its row number,
 * which the signals then carry back to the listener. The view keeps no copy of the rows: after a
 * change the listener updates its own data and may feed the table again.
 */
#include "OnlineBanking/Views/ORVImportAccountSelectionView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The order must match the header labels set in the constructor. The last entry follows the four
// real columns and so equals their number, 4.
enum SpecSelectionColumn {
    TickColumn = 0,
    NameColumn,
    TypeColumn,
    CurrencyColumn,
    SpecSelectionColumnCount
};
} // namespace

ORVAccountSpecSelectionView::ORVAccountSpecSelectionView(QWidget* parent)
    : QWidget(parent), m_explanation(new QLabel(this)), m_table(new QTableWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_explanation);
    layout->addWidget(m_table, 1);
    m_explanation->setWordWrap(true);
    m_explanation->hide();
    m_table->setColumnCount(SpecSelectionColumnCount);
    m_table->setHorizontalHeaderLabels({QString(), QCoreApplication::translate("ORVAccountSpecSelectionView", "Account"),
                                        QCoreApplication::translate("ORVAccountSpecSelectionView", "Type"),
                                        QCoreApplication::translate("ORVAccountSpecSelectionView", "Currency")});
    m_table->verticalHeader()->hide();
    // Rows cannot be selected or edited as items; the user works through the cell widgets alone.
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::ResizeToContents);
    // Currencies stay hidden until setShowsCurrencies(true). Their pop-ups are built either way,
    // so the column can be switched without feeding the rows again.
    m_table->setColumnHidden(CurrencyColumn, true);
    // setExplanation measures the wrapped text at this minimum width of 460, so changing it also
    // changes the height reserved for the explanation.
    m_table->setMinimumSize(460, 160);
}

void ORVAccountSpecSelectionView::setExplanation(const QString& text)
{
    m_explanation->setText(text);
    m_explanation->setVisible(!text.isEmpty());
    // A wrapped label's minimum height is that of a wider line than the view may be given: it
    // keeps the height its lines take at the narrowest the table allows, so the table below is
    // never pushed past the view's bottom edge.
    m_explanation->setMinimumHeight(text.isEmpty() ? 0 : m_explanation->heightForWidth(m_table->minimumWidth()));
}

QString ORVAccountSpecSelectionView::explanation() const
{
    // isHidden tells whether the label itself was hidden, so the answer is right even before the
    // window is shown, when isVisible would be false.
    return m_explanation->isHidden() ? QString() : m_explanation->text();
}

void ORVAccountSpecSelectionView::setShowsCurrencies(bool shows)
{
    m_table->setColumnHidden(CurrencyColumn, !shows);
}

void ORVAccountSpecSelectionView::setRows(const QList<ORVAccountSpecSelectionViewRow>& rows)
{
    // While this is set, a toggled tick is not passed on as a user's change.
    m_refreshing = true;
    // clearContents keeps the header labels, which clear() would remove.
    m_table->clearContents();
    m_table->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        const ORVAccountSpecSelectionViewRow& data = rows.at(row);
        auto* tick = new QCheckBox;
        tick->setChecked(data.selected);
        tick->setEnabled(data.selectable);
        tick->setAccessibleName(data.accountName);
        // The row number is captured by value and stays correct only while rows keep their places.
        // Sorting the table or removing single rows through table() would make it name another
        // account.
        connect(tick, &QCheckBox::toggled, this, [this, row](bool on) {
            if (!m_refreshing)
                emit tickChanged(row, on, QApplication::keyboardModifiers().testFlag(Qt::AltModifier));
        });
        // The table takes ownership of the cell widget, which is why it is created without a
        // parent.
        m_table->setCellWidget(row, TickColumn, tick);
        m_table->setItem(row, NameColumn, new QTableWidgetItem(data.accountImage, data.accountName));
        auto* type = new QComboBox;
        type->addItems(data.typeTitles);
        type->setCurrentIndex(data.typeIndex);
        // Each pop-up is as wide as its choice (its list shows every title whole), so that a type
        // with long alternatives does not push the currencies out of the table.
        type->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // "Savings" reserves 7 + 1 = 8 characters. With an index of -1 the text is empty and 1
        // character is reserved.
        type->setMinimumContentsLength(int(type->currentText().size()) + 1);
        connect(type, &QComboBox::activated, this, [this, row](int index) { emit typeChosen(row, index); });
        m_table->setCellWidget(row, TypeColumn, type);
        auto* currency = new QComboBox;
        currency->addItems(data.currencyTitles);
        currency->setCurrentIndex(data.currencyIndex);
        currency->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        currency->setMinimumContentsLength(int(currency->currentText().size()) + 1);
        connect(currency, &QComboBox::activated, this, [this, row](int index) { emit currencyChosen(row, index); });
        m_table->setCellWidget(row, CurrencyColumn, currency);
    }
    // Runs after the loop because the widths are measured from the finished cell widgets. The name
    // column sizes itself, and the last visible column takes what is left.
    m_table->resizeColumnToContents(TickColumn);
    m_table->resizeColumnToContents(TypeColumn);
    m_table->resizeRowsToContents();
    m_refreshing = false;
}
