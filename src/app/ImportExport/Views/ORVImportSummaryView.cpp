#include "ImportExport/Views/ORVImportSummaryView.h"

#include <QLabel>
#include <QVBoxLayout>

ORVImportSummaryView::ORVImportSummaryView(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_headline = new QLabel(this);
    m_headline->setWordWrap(true);
    m_headline->setObjectName(QStringLiteral("headline"));
    m_list = new QLabel(this);
    m_list->setWordWrap(true);
    m_list->setObjectName(QStringLiteral("not-imported"));
    // The user may want to copy a row's name to look for it in the file.
    m_list->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_list->setTextFormat(Qt::PlainText);
    m_list->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(m_headline);
    layout->addWidget(m_list, 1);
}

void ORVImportSummaryView::setHeadline(const QString& headline)
{
    m_headline->setText(headline);
}

QString ORVImportSummaryView::headline() const
{
    return m_headline->text();
}

void ORVImportSummaryView::setLines(const QStringList& lines)
{
    m_lines = lines;
    QStringList bulleted;
    for (const QString& line : lines)
        bulleted.append(QStringLiteral("\u2022 ") + line);
    m_list->setText(bulleted.join(u'\n'));
}

QStringList ORVImportSummaryView::lines() const
{
    return m_lines;
}
