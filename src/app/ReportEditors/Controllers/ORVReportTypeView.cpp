/*
 * Shows a single-choice list whose selection drives the texts beneath it. Rows are kept twice, in
 * m_rows for the texts and in the item model for the list, and one row number indexes both, so
 * they must be filled together and in the same order. A change of selection, by the user or
 * through selectRow, first refreshes the details and then emits selectionChanged. Refilling the
 * rows and setting the check box are silent.
 */
#include "ReportEditors/Controllers/ORVReportTypeView.h"

#include "ReportEditors/Controllers/ORVReportTypeImageView.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

constexpr int reportTypeRowHeight = 44;
constexpr int reportTypeIconSide = 36;

// Each row: the framed icon, then the title.
class ORVReportTypeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // A minimum, not a fixed height: a font that needs more than 44 pixels still gets it.
        size.setHeight(std::max(size.height(), reportTypeRowHeight));
        return size;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        // The icon is taken before the option is emptied. The style then draws only the row's
        // background and selection, and the icon and title are painted over it once, at this
        // delegate's own places.
        const QIcon icon = item.icon;
        item.icon = QIcon();
        item.text.clear();
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : nullptr;
        if (style)
            style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
        // In a row 44 high at y 0 the centre is 21, so the icon spans 3 to 38.
        const QRect iconRect(option.rect.left() + 4, option.rect.center().y() - reportTypeIconSide / 2, reportTypeIconSide,
                             reportTypeIconSide);
        ORVReportTypeImageView::paintFramedIcon(*painter, iconRect, icon, option.palette);
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        painter->save();
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        // The icon ends 4 + 36 = 40 pixels from the left and the text starts at 50, a gap of 10.
        const QRect textRect = option.rect.adjusted(reportTypeIconSide + 14, 0, -4, 0);
        painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                          option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textRect.width()));
        painter->restore();
    }
};

} // namespace

ORVReportTypeView::ORVReportTypeView(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("reportTypeList"));
    m_model = new QStandardItemModel(m_list);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new ORVReportTypeDelegate(m_list));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The list measures one row and uses that size for the others, which holds while the delegate
    // gives rows the same height.
    m_list->setUniformItemSizes(true);
    m_list->setMinimumSize(360, 3 * reportTypeRowHeight + 8);
    layout->addWidget(m_list, 1);
    m_description = new QLabel(this);
    m_description->setObjectName(QStringLiteral("reportTypeDescription"));
    m_description->setWordWrap(true);
    m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_description->setMinimumHeight(m_description->fontMetrics().lineSpacing() * 4);
    layout->addWidget(m_description);
    m_features = new QLabel(this);
    m_features->setObjectName(QStringLiteral("reportTypeFeatures"));
    m_features->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_features->setMinimumHeight(m_features->fontMetrics().lineSpacing() * 3);
    layout->addWidget(m_features);
    m_supplemental = new QCheckBox(this);
    m_supplemental->setObjectName(QStringLiteral("reportTypeSupplementalOption"));
    m_supplemental->setHidden(true);
    layout->addWidget(m_supplemental);
    // Must follow setModel, which gives the list a new selection model; a connection made earlier
    // would watch the old one. The details are updated before the signal goes out, so a listener
    // finds them already showing the new row.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const int row = selectedRow();
        showDetails(row);
        emit selectionChanged(row);
    });
    connect(m_supplemental, &QCheckBox::toggled, this, &ORVReportTypeView::supplementalToggled);
    m_list->installEventFilter(this);
}

bool ORVReportTypeView::eventFilter(QObject* watched, QEvent* event)
{
    // The list taking the focus with nothing chosen chooses the row it draws as current (the
    // first when none is): Return then continues with the kind the user sees, as Space would.
    if (watched == m_list && event->type() == QEvent::FocusIn && selectedRow() < 0 && m_model->rowCount() > 0) {
        const QModelIndex current = m_list->currentIndex();
        selectRow(current.isValid() ? current.row() : 0);
    }
    // The focus event is passed on, so the list still handles it as usual after the row is chosen.
    return QWidget::eventFilter(watched, event);
}

void ORVReportTypeView::setRows(const QList<Row>& rows)
{
    m_rows = rows;
    // A refill drops the selection without a selectionChanged signal, which also means the
    // connected lambda does not run; the details are therefore emptied explicitly at the end.
    const QSignalBlocker blocker(m_list->selectionModel());
    m_model->clear();
    for (const Row& row : rows)
        m_model->appendRow(new QStandardItem(row.icon, row.title));
    showDetails(-1);
}

int ORVReportTypeView::selectedRow() const
{
    // Single selection leaves at most one entry here, so the last is the selected row.
    const QModelIndexList selected = m_list->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.last().row();
}

void ORVReportTypeView::selectRow(int row)
{
    const QModelIndex index = m_model->index(row, 0);
    // Moves the current index and the selection together, so keyboard navigation continues from
    // the chosen row. If that row is already selected, no change is signalled.
    m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void ORVReportTypeView::setSupplementalOption(const QString& title, bool hidden, bool chosen)
{
    // Without the blocker setChecked would emit toggled, which is relayed as supplementalToggled,
    // and the caller would hear its own setting as a user's choice.
    const QSignalBlocker blocker(m_supplemental);
    m_supplemental->setText(title);
    m_supplemental->setChecked(chosen);
    m_supplemental->setHidden(hidden);
}

void ORVReportTypeView::showDetails(int row)
{
    // Takes -1 for no selection as well as a row beyond the end; either one empties and hides both
    // labels.
    const bool valid = row >= 0 && row < m_rows.size();
    m_description->setText(valid ? m_rows.at(row).description : QString());
    m_features->setText(valid ? m_rows.at(row).features : QString());
    // Until a kind is chosen the list has the details' room (it stood four rows tall over an empty
    // space); once one is, the chosen row stays in sight above them.
    m_description->setVisible(valid);
    m_features->setVisible(valid);
    if (!valid)
        return;
    // Showing the labels takes height from the list. The layout is applied at once so that
    // scrollTo works with the list's reduced height and not the one it had before.
    if (layout())
        layout()->activate();
    m_list->scrollTo(m_model->index(row, 0));
}
