/*
 * Lays out a heading, an error line and a two-column table, and fills them from what the setters
 * are given. The constructor fixes the image column's width and lets the message column take the
 * rest, so a change of the view's width changes how the messages wrap. Row heights are therefore
 * worked out in two places: when the message column changes width and when setRows brings new
 * texts. Clicks on the heading's links are passed on as a signal.
 */
#include "DocumentSetup/Views/ORVDocumentMigrationIssuesView.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// A centred 16 pixel icon in 28 pixels leaves about 6 on either side.
constexpr int migrationIssuesViewImageColumnWidth = 28;
constexpr int migrationIssuesViewImageSize = 16;

} // namespace

ORVDocumentMigrationIssuesView::ORVDocumentMigrationIssuesView(QWidget* parent)
    : QWidget(parent), m_heading(new QLabel(this)), m_error(new QLabel(this)), m_table(new QTableWidget(0, 2, this))
{
    m_heading->setObjectName(QStringLiteral("migrationMessageText"));
    m_heading->setWordWrap(true);
    // The text is parsed as markup, so a literal < or & in it must be escaped by whoever sets it.
    m_heading->setTextFormat(Qt::RichText);
    // The label tells the link; the step opens it in the program.
    m_heading->setOpenExternalLinks(false);
    m_heading->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(m_heading, &QLabel::linkActivated, this, &ORVDocumentMigrationIssuesView::linkActivated);

    m_error->setObjectName(QStringLiteral("migrationErrorText"));
    m_error->setWordWrap(true);
    // Plain text shows an error message exactly as worded, even when it contains characters that
    // look like markup.
    m_error->setTextFormat(Qt::PlainText);
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_error->hide();

    m_table->setObjectName(QStringLiteral("migrationIssuesTable"));
    m_table->horizontalHeader()->setVisible(false);
    m_table->verticalHeader()->setVisible(false);
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    // In Fixed mode the user cannot drag the column; only this call sets its width.
    m_table->horizontalHeader()->resizeSection(0, migrationIssuesViewImageColumnWidth);
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_table->setIconSize(QSize(migrationIssuesViewImageSize, migrationIssuesViewImageSize));
    m_table->setWordWrap(true);
    m_table->setShowGrid(false);
    m_table->setAlternatingRowColors(true);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // In the Tab order: the keys scroll a long list of issues.
    m_table->setFocusPolicy(Qt::StrongFocus);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The messages wrap anew whenever their column's width changes.
    connect(m_table->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int) {
        if (column == 1)
            m_table->resizeRowsToContents();
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addSpacing(4);
    layout->addWidget(m_error);
    layout->addWidget(m_table, 1);
}

void ORVDocumentMigrationIssuesView::setHeading(const QString& richText)
{
    m_heading->setText(richText);
}

void ORVDocumentMigrationIssuesView::setErrorText(const QString& text)
{
    m_error->setText(text);
    m_error->setVisible(!text.isEmpty());
}

void ORVDocumentMigrationIssuesView::setRows(const QList<Row>& rows)
{
    // Going from five rows to three deletes the items of the last two; in the rows that stay,
    // setItem replaces and deletes the old items. The table owns the items it is given.
    m_table->setRowCount(int(rows.size()));
    for (int index = 0; index < rows.size(); ++index) {
        auto* image = new QTableWidgetItem;
        if (!rows[index].image.isNull())
            image->setIcon(rows[index].image);
        image->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
        m_table->setItem(index, 0, image);
        auto* message = new QTableWidgetItem(rows[index].message);
        message->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_table->setItem(index, 1, message);
    }
    // The resize handler runs only when the column's width changes, so new texts at the same width
    // would otherwise keep the old row heights.
    m_table->resizeRowsToContents();
}
