/*
 * Lays out one clickable row per transaction summary and turns a click into a delegate call with
 * that summary's identifier. The click travels as a showLineItem action carrying the row's index,
 * and the handler added in the constructor passes it to showLineItem, which looks the summary up
 * again. The index stays valid because the summaries are set once, in the constructor. The
 * delegate is not owned and has to be set for a click to have an effect.
 */
#include "Schedules/Controllers/Calendar/ORVCalendarLineItemPopoverViewController.h"

#include "Schedules/ORVSchedulesActions.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ORVCalendarLineItemInspectorViewControllerDelegate::~ORVCalendarLineItemInspectorViewControllerDelegate() = default;

// Widths below 200 are raised to 200, so 120 becomes 200 and 280 stays. The summaries must not
// hold empty references, since loadView reads through each of them.
ORVCalendarLineItemInspectorViewController::ORVCalendarLineItemInspectorViewController(
    const QList<ORVCalendarViewTransactionSummaryRef>& summaries, int width, QObject* parent)
    : ORVViewController(parent), m_summaries(summaries), m_width(std::max(200, width))
{
    addAction(ORVSchedulesActions::showLineItem, [this](const ORVSchedulesActions::CalendarPopoverRowCommand& command) {
        if (command.row >= 0)
            showLineItem(command.row);
    });
}

ORVCalendarLineItemInspectorViewController::~ORVCalendarLineItemInspectorViewController() = default;

QWidget* ORVCalendarLineItemInspectorViewController::loadView()
{
    auto* root = new QWidget;
    root->setObjectName(QStringLiteral("calendarLineItemInspector"));
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(2);
    for (int index = 0; index < m_summaries.size(); ++index) {
        const auto& summary = m_summaries.at(index);
        // A flat button a row: the whole row takes the click and the keyboard's focus.
        auto* row = new QPushButton;
        row->setFlat(true);
        row->setObjectName(QStringLiteral("lineItemRow"));
        row->setAccessibleName(QStringLiteral("%1 %2").arg(summary->title, summary->amountDescription()));
        auto* grid = new QGridLayout(row);
        grid->setContentsMargins(6, 4, 6, 4);
        grid->setHorizontalSpacing(6);
        grid->setVerticalSpacing(0);
        // The first free grid column. A security row puts its badge in 0, title and subtitle in 1
        // and the amount in 2; other rows start the title at 0 and have the amount in 1.
        int column0 = 0;
        if (summary->type == ORVCalendarViewTransactionSummary::SecurityTransaction) {
            auto* badge = new QLabel(summary->investmentTransactionTypeName);
            badge->setStyleSheet(QStringLiteral("QLabel { background: #8e44ad; color: white; border-radius: 4px; padding: 0 3px; "
                                                "font-weight: bold; }"));
            grid->addWidget(badge, 0, column0++, 2, 1, Qt::AlignVCenter);
        }
        auto* title = new QLabel(summary->title);
        title->setTextFormat(Qt::PlainText);
        auto* subtitle = new QLabel(summary->subtitle);
        subtitle->setTextFormat(Qt::PlainText);
        subtitle->setForegroundRole(QPalette::PlaceholderText);
        QFont small = subtitle->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        subtitle->setFont(small);
        auto* amount = new QLabel(summary->amountDescription());
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(title, 0, column0);
        grid->addWidget(subtitle, 1, column0);
        grid->addWidget(amount, 0, column0 + 1, 2, 1);
        grid->setColumnStretch(column0, 1);
        // Lets clicks on the texts fall through to the button beneath them.
        for (QLabel* label : {title, subtitle, amount})
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A push button sizes itself by its own text and icon, which are empty here, so the height
        // its inner grid needs has to be set by hand.
        row->setMinimumHeight(grid->sizeHint().height());
        connect(row, &QPushButton::clicked, this, [this, row, index] {
            performAction(ORVSchedulesActions::showLineItem,
                          ORVMCommand::carrying(ORVSchedulesActions::CalendarPopoverRowCommand{index}, row));
        });
        column->addWidget(row);
    }
    root->setFixedWidth(m_width);
    root->resize(m_width, column->sizeHint().height());
    return root;
}

void ORVCalendarLineItemInspectorViewController::showLineItem(int row)
{
    // The range is tested here as well because this method is public and can be called without the
    // action.
    if (m_delegate && row >= 0 && row < m_summaries.size())
        m_delegate->calendarLineItemInspectorViewControllerDidClickLineItemWithID(this, m_summaries.at(row)->identifier);
}

void ORVCalendarLineItemInspectorViewController::popoverViewControllerWillClose(ORVMPopoverViewController*)
{
    // Nothing here sets the delegate again, so a controller that is to be shown once more needs a
    // new setDelegate call.
    m_delegate = nullptr;
}
