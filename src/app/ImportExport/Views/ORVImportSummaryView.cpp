/*
 * Stacks four labels that start hidden; each setter writes its label's text and shows the label
 * just when there is something to show, so the setters may be called in any order and repeatedly.
 * Single texts are read back from their labels. The two lists are kept in members as well, because
 * their labels hold joined and reformatted text instead of the separate lines.
 */
#include "ImportExport/Views/ORVImportSummaryView.h"

#include "MacOSSupport/Text/ORVMTextLayout.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel* ORVImportSummaryLabel(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setWordWrap(true);
    label->setObjectName(name);
    // Keeps the given text literal; with automatic detection, a text containing tags could be
    // rendered as markup.
    label->setTextFormat(Qt::PlainText);
    label->setVisible(false);
    return label;
}

QString ORVImportSummaryBulleted(const QStringList& lines)
{
    QStringList bulleted;
    for (const QString& line : lines)
        bulleted.append(QStringLiteral("\u2022 ") + line);
    // The lines "a" and "b" become "• a" and "• b", one below the other; an empty list gives an
    // empty string.
    return bulleted.join(u'\n');
}

} // namespace

ORVImportSummaryView::ORVImportSummaryView(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_counts = ORVImportSummaryLabel(this, QStringLiteral("counts"));
    m_balances = ORVImportSummaryLabel(this, QStringLiteral("balance-differences"));
    m_headline = ORVImportSummaryLabel(this, QStringLiteral("headline"));
    m_list = ORVImportSummaryLabel(this, QStringLiteral("not-imported"));
    // The user may want to copy a row's name to look for it in the file.
    m_list->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_list->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(m_counts);
    layout->addWidget(m_balances);
    layout->addWidget(m_headline);
    layout->addWidget(m_list, 1);
    layout->addStretch(0);
}

void ORVImportSummaryView::setCountLine(const QString& line)
{
    m_counts->setText(line);
    m_counts->setVisible(!line.isEmpty());
}

QString ORVImportSummaryView::countLine() const
{
    return m_counts->text();
}

void ORVImportSummaryView::setBalanceLines(const QStringList& lines)
{
    m_balanceLines = lines;
    // A wrapped line keeps each amount whole ("-A$123.45", never "-" and "A$123.45" on two lines).
    m_balances->setText(ORVMTextLayout::keepingAmountsWhole(lines.join(u'\n')));
    m_balances->setVisible(!lines.isEmpty());
}

QStringList ORVImportSummaryView::balanceLines() const
{
    return m_balanceLines;
}

void ORVImportSummaryView::setHeadline(const QString& headline)
{
    m_headline->setText(headline);
    m_headline->setVisible(!headline.isEmpty());
}

QString ORVImportSummaryView::headline() const
{
    return m_headline->text();
}

void ORVImportSummaryView::setLines(const QStringList& lines)
{
    m_lines = lines;
    m_list->setText(ORVMTextLayout::keepingAmountsWhole(ORVImportSummaryBulleted(lines)));
    // Visibility follows the number of lines; an empty list empties the text and hides the label.
    m_list->setVisible(!lines.isEmpty());
}

QStringList ORVImportSummaryView::lines() const
{
    return m_lines;
}
