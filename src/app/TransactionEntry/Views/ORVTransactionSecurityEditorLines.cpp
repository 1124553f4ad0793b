/*
 * Builds the rows of the security part of a transaction editor and places their controls by hand
 * on a column grid shared by all of them. Each row creates its children in its constructor and
 * positions them in layoutFields, which the base class calls on a resize and when the
 * exchange-rate layout is switched. The grid is worked out afresh from the row's width each time,
 * so rows of equal width and equal setting line up. The two rows with a pop-up are filled from
 * value and title pairs, without signals.
 */
#include "TransactionEntry/Views/ORVTransactionSecurityEditorLines.h"

#include "TransactionEntry/Views/ORVTransactionEditorColumnLayout.h"
#include "TransactionEntry/Views/ORVTransactionEditorLineViews.h"
#include "TransactionEntry/Views/ORVTransactionSecuirtyPriceEditField.h"

#include <QStyle>
#include <QToolTip>

#include <cmath>

namespace {

using SecurityLine = ORVTransactionSecurityLineView;

// Fractions are cut off and a negative width becomes 0: a column at 120.7 with width 85.9 gives x
// 120 and width 85, and a width of -3 gives an empty rectangle.
QRect ORVTransactionSecurityLineRect(const ORVTransactionEditorColumn& column)
{
    return QRect(int(column.x), SecurityLine::fieldTop, std::max(0, int(column.width)), SecurityLine::fieldHeight);
}

// Reads the row's present width and keeps nothing between calls, so a layout made after a resize
// cannot work with old columns.
ORVTransactionEditorColumnLayout ORVTransactionSecurityLineGrid(const QWidget* line, bool exchangeRates)
{
    ORVTransactionEditorColumnLayout grid;
    ORVTransactionEditorCalculateColumnLayout(&grid, exchangeRates, line->width());
    return grid;
}

// The caller gives the horizontal alignment; vertical centring is added here. The parent owns the
// label.
QLabel* ORVTransactionSecurityLineLabel(QWidget* parent, const QString& objectName, const QString& text, Qt::Alignment alignment)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

// Halves rounded away from zero.
int ORVTransactionSecurityLineRoundHalf(double value)
{
    // A value of 5 gives 3 and -5 gives -3; 4 gives 2.
    return int(std::round(value / 2));
}

} // namespace

// ---- Common ----

ORVTransactionSecurityLineView::ORVTransactionSecurityLineView(QWidget* parent) : QWidget(parent) {}

void ORVTransactionSecurityLineView::setLayoutWithExchangeRates(bool layoutWithExchangeRates)
{
    if (layoutWithExchangeRates == m_layoutWithExchangeRates)
        return;
    // Stored before layoutFields, because the rows read the setting back through
    // layoutWithExchangeRates while they lay out.
    m_layoutWithExchangeRates = layoutWithExchangeRates;
    layoutFields();
}

void ORVTransactionSecurityLineView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The rows use no QLayout, so without this call their fields would keep the old geometry after
    // a resize.
    layoutFields();
}

// ---- Selection ----

ORVTransactionSecuritySelectionEditorView::ORVTransactionSecuritySelectionEditorView(QWidget* parent)
    : ORVTransactionSecurityLineView(parent)
{
    setObjectName(QStringLiteral("security-selection-line"));
    m_info = new QToolButton(this);
    m_info->setObjectName(QStringLiteral("security-info"));
    m_info->setAutoRaise(true);
    // Tab reaches it and Space shows what its tool tip tells, for a person without a mouse.
    m_info->setFocusPolicy(Qt::TabFocus);
    m_info->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    m_info->setIconSize(QSize(13, 13));
    m_info->resize(17, 17);
    // A click shows what the button's tooltip tells about the security.
    connect(m_info, &QToolButton::clicked, this, [this] {
        // Without a tool tip a click does nothing. Otherwise the text appears at the button's
        // lower left corner.
        if (!m_info->toolTip().isEmpty())
            QToolTip::showText(m_info->mapToGlobal(QPoint(0, m_info->height())), m_info->toolTip(), m_info);
    });
    m_security = ORVTransactionEditorMakeField(this, QStringLiteral("security"), tr("Security"), Qt::AlignLeft);
    m_decreased = ORVTransactionEditorMakeField(this, QStringLiteral("shares-out"), tr("Shares Out"), Qt::AlignRight);
    m_increased = ORVTransactionEditorMakeField(this, QStringLiteral("shares-in"), tr("Shares In"), Qt::AlignRight);
    // The share fields stay hidden until setShowSecurityAdjustmentFields asks for them.
    m_decreased->hide();
    m_increased->hide();
    // The fields are typed through first; the information button follows them.
    QWidget::setTabOrder(m_increased, m_info);
}

void ORVTransactionSecuritySelectionEditorView::setShowSecurityAdjustmentFields(bool show)
{
    m_showAdjustmentFields = show;
    m_decreased->setHidden(!show);
    m_increased->setHidden(!show);
    layoutFields();
}

// Returns true only if the focus really arrived. A disabled or hidden field gives false, and so
// does a window that is not active, since setFocus then takes effect later. The caller can use the
// result to try another field.
bool ORVTransactionSecuritySelectionEditorView::selectFirstField()
{
    if (!m_security->isEnabled() || !m_security->isVisible())
        return false;
    m_security->setFocus(Qt::OtherFocusReason);
    m_security->selectAll();
    return m_security->hasFocus();
}

void ORVTransactionSecuritySelectionEditorView::layoutFields()
{
    const auto grid = ORVTransactionSecurityLineGrid(this, layoutWithExchangeRates());
    // The information button, vertically centred on the field row, 5 points left of the field.
    const int w = m_info->width();
    const int h = m_info->height();
    // The button keeps its own size and only moves. With a category column at 100 and a button 17
    // wide, it sits at 78; in a field row 22 high, a button 17 high starts floor(2.5) = 2 below
    // fieldTop.
    m_info->move(int(grid.categoryColumn.x) - w - 5, int(std::floor((fieldHeight - h) * 0.5)) + fieldTop);
    // The field runs from the start of the category column to the end of the tag column, so it
    // also covers the memo column between them.
    m_security->setGeometry(int(grid.categoryColumn.x), fieldTop, int(grid.tagColumn.maxX() - grid.categoryColumn.x), fieldHeight);
    // Both share fields are placed even while hidden, so their geometry is right when they are
    // shown.
    m_decreased->setGeometry(ORVTransactionSecurityLineRect(grid.decreaseColumn));
    m_increased->setGeometry(ORVTransactionSecurityLineRect(grid.increaseColumn));
}

// ---- Exchange ----

ORVTransactionSecurityExchangeEditorView::ORVTransactionSecurityExchangeEditorView(QWidget* parent) : ORVTransactionSecurityLineView(parent)
{
    setObjectName(QStringLiteral("security-exchange-line"));
    m_shares = ORVTransactionEditorMakeField(this, QStringLiteral("shares"), tr("Shares"), Qt::AlignRight);
    m_at = ORVTransactionSecurityLineLabel(this, QStringLiteral("at"), tr("at"), Qt::AlignHCenter);
    // The price field is created directly rather than by the helper, since it brings its own
    // object name, alignment and placeholder.
    m_price = new ORVTransactionSecuirtyPriceEditField(this);
    m_plus = ORVTransactionSecurityLineLabel(this, QStringLiteral("plus"), QStringLiteral("+"), Qt::AlignHCenter);
    m_commission = ORVTransactionEditorMakeField(this, QStringLiteral("commission"), tr("Commission"), Qt::AlignRight);
    m_equal = ORVTransactionSecurityLineLabel(this, QStringLiteral("equals"), QStringLiteral("="), Qt::AlignHCenter);
    m_cost = ORVTransactionEditorMakeField(this, QStringLiteral("cost"), tr("Cost"), Qt::AlignRight);
    m_income = ORVTransactionEditorMakeField(this, QStringLiteral("income"), tr("Income"), Qt::AlignRight);
    // layoutFields changes just the x and width of these labels and reuses their y and height, so
    // the height has to be set once here.
    for (QLabel* label : {m_at.data(), m_plus.data(), m_equal.data()})
        label->resize(label->width(), fieldHeight);
}

// Lists the fields from left to right, the order in which layoutFields places them.
QList<QLineEdit*> ORVTransactionSecurityExchangeEditorView::fields() const
{
    return {m_shares, m_price, m_commission, m_cost, m_income};
}

void ORVTransactionSecurityExchangeEditorView::layoutFields()
{
    const auto grid = ORVTransactionSecurityLineGrid(this, layoutWithExchangeRates());
    // Each label between two text columns takes the gap G between the tag column and the
    // decrease column; its neighbours give up the shortfall, the left one the larger half.
    const double gap = grid.decreaseColumn.x - grid.tagColumn.maxX();
    const auto share = [gap](double left, double right, int* leftGives, int* rightGives) {
        // With a gap of 20, a left column ending at 200 and a right one starting at 208, there are
        // 8 free and 12 are short, so each side gives 6. A shortfall of 5 splits into 3 and 2. The
        // right side takes the remainder, so the two parts add up to the rounded shortfall. When
        // the columns lie further apart than the gap, the shortfall is negative and the fields
        // grow instead.
        const double shortfall = gap - (right - left);
        *leftGives = ORVTransactionSecurityLineRoundHalf(shortfall);
        *rightGives = int(std::round(shortfall)) - *leftGives;
    };
    int r = 0, e = 0;
    share(grid.categoryColumn.maxX(), grid.memoColumn.x, &r, &e);
    // The shares field gives way on its right side alone; its left edge stays on the category
    // column.
    m_shares->setGeometry(int(grid.categoryColumn.x), fieldTop, int(grid.categoryColumn.width) - r, fieldHeight);
    const int memoX = int(grid.memoColumn.x) + e;
    // QRect::right() is the last pixel inside the rectangle, so adding 1 gives the first free one.
    // The label then fills exactly the space up to memoX, whatever the rounding did to the fields.
    m_at->setGeometry(m_shares->geometry().right() + 1, m_at->y(), memoX - (m_shares->geometry().right() + 1), m_at->height());
    int r2 = 0, e2 = 0;
    share(grid.memoColumn.maxX(), grid.tagColumn.x, &r2, &e2);
    // The price field has a label on both sides and gives way on both: a memo column at 208 with
    // width 100, e = 6 and r2 = 6 gives x 214 and width 88.
    m_price->setGeometry(memoX, fieldTop, int(grid.memoColumn.width) - e - r2, fieldHeight);
    const int tagX = int(grid.tagColumn.x) + e2;
    m_plus->setGeometry(m_price->geometry().right() + 1, m_plus->y(), tagX - (m_price->geometry().right() + 1), m_plus->height());
    // The commission field gives way on the left only. Its right edge stays at the end of the tag
    // column, as the space after that column is the full gap already.
    m_commission->setGeometry(tagX, fieldTop, int(grid.tagColumn.width) - e2, fieldHeight);
    m_equal->setGeometry(m_commission->geometry().right() + 1, m_equal->y(), int(gap) + e2, m_equal->height());
    m_cost->setGeometry(ORVTransactionSecurityLineRect(grid.decreaseColumn));
    m_income->setGeometry(ORVTransactionSecurityLineRect(grid.increaseColumn));
}

// ---- Moved value ----

ORVTransactionSecurityMoveValueEditorView::ORVTransactionSecurityMoveValueEditorView(QWidget* parent)
    : ORVTransactionSecurityLineView(parent)
{
    setObjectName(QStringLiteral("security-move-value-line"));
    m_label = ORVTransactionSecurityLineLabel(this, QStringLiteral("value-label"), tr("Value of the shares moved:"), Qt::AlignRight);
    // As on the exchange line, layoutFields keeps the label's height, so it is set here.
    m_label->resize(m_label->width(), fieldHeight);
    m_out = ORVTransactionEditorMakeField(this, QStringLiteral("value-out"), tr("Value Out"), Qt::AlignRight);
    m_in = ORVTransactionEditorMakeField(this, QStringLiteral("value-in"), tr("Value In"), Qt::AlignRight);
}

void ORVTransactionSecurityMoveValueEditorView::layoutFields()
{
    const auto grid = ORVTransactionSecurityLineGrid(this, layoutWithExchangeRates());
    // The label covers the category to tag columns and is right-aligned, so its text ends just
    // before the value fields.
    m_label->setGeometry(int(grid.categoryColumn.x), m_label->y(), int(grid.tagColumn.maxX() - grid.categoryColumn.x), m_label->height());
    m_out->setGeometry(ORVTransactionSecurityLineRect(grid.decreaseColumn));
    m_in->setGeometry(ORVTransactionSecurityLineRect(grid.increaseColumn));
}

// ---- Distribution ----

ORVTransactionSecurityDistributionEditorView::ORVTransactionSecurityDistributionEditorView(QWidget* parent)
    : ORVTransactionSecurityLineView(parent)
{
    setObjectName(QStringLiteral("security-distribution-line"));
    m_label = ORVTransactionSecurityLineLabel(this, QStringLiteral("distribution-label"), tr("Distribution:"), Qt::AlignLeft);
    m_popUp = new QComboBox(this);
    m_popUp->setObjectName(QStringLiteral("distribution"));
    // StrongFocus takes Tab and clicks but not the wheel, so scrolling over the pop-up does not
    // move the focus to it.
    m_popUp->setFocusPolicy(Qt::StrongFocus);
}

void ORVTransactionSecurityDistributionEditorView::updateDistributionPopUpButton(const QList<QPair<qint64, QString>>& choices,
                                                                                 qint64 current)
{
    // Clearing, filling and selecting would each emit index changes, which a listener could take
    // for a choice by the user. The blocker holds them back until the function returns.
    const QSignalBlocker blocker(m_popUp);
    m_popUp->clear();
    for (const auto& [type, name] : choices)
        m_popUp->addItem(name, type);
    // findData gives -1 when current is not among the choices, which leaves the pop-up with
    // nothing selected. If a value occurs twice, the first entry is selected.
    m_popUp->setCurrentIndex(m_popUp->findData(current));
}

qint64 ORVTransactionSecurityDistributionEditorView::selectedDistributionType() const
{
    // A result of 0 stands for no selection, and it is also what an entry with the value 0 would
    // give.
    return m_popUp->currentIndex() < 0 ? 0 : m_popUp->currentData().toLongLong();
}

void ORVTransactionSecurityDistributionEditorView::layoutFields()
{
    const auto grid = ORVTransactionSecurityLineGrid(this, layoutWithExchangeRates());
    const int labelWidth = m_label->sizeHint().width();
    m_label->setGeometry(int(grid.categoryColumn.x), fieldTop, labelWidth, fieldHeight);
    // The pop-up follows the label's text width, not the columns: a category column at 100 and a
    // label of 80 put it at 186. It starts 1 above the field row and is 2 taller, so it stays
    // centred on the row.
    m_popUp->setGeometry(int(grid.categoryColumn.x) + labelWidth + 6, fieldTop - 1, std::max(120, m_popUp->sizeHint().width()),
                         fieldHeight + 2);
}

// ---- Income category ----

ORVTransactionSecurityIncomeCategoryEditorView::ORVTransactionSecurityIncomeCategoryEditorView(QWidget* parent)
    : ORVTransactionSecurityLineView(parent)
{
    setObjectName(QStringLiteral("security-income-line"));
    m_category = ORVTransactionEditorMakeField(this, QStringLiteral("income-category"), tr("Income Category"), Qt::AlignLeft);
    m_memo = ORVTransactionEditorMakeField(this, QStringLiteral("income-memo"), tr("Memo"), Qt::AlignLeft);
    m_tags = new ORVMAutoCompleteTokenField(this);
    m_tags->setObjectName(QStringLiteral("income-tags"));
    m_tags->setPlaceholderText(tr("Tags"));
    m_decrease = ORVTransactionEditorMakeField(this, QStringLiteral("income-decrease"), QString(), Qt::AlignRight);
    m_increase = ORVTransactionEditorMakeField(this, QStringLiteral("income-increase"), QString(), Qt::AlignRight);
    m_exchangeRate = ORVTransactionEditorMakeField(this, QStringLiteral("income-rate"), tr("Rate"), Qt::AlignRight);
    m_transactionAmount = ORVTransactionEditorMakeField(this, QStringLiteral("income-transaction-amount"), QString(), Qt::AlignRight);
    // The amount is for display: it cannot be typed into, and neither Tab nor a click focuses it.
    m_transactionAmount->setReadOnly(true);
    m_transactionAmount->setFocusPolicy(Qt::NoFocus);
    m_fixUp = new QToolButton(this);
    m_fixUp->setObjectName(QStringLiteral("fix-up"));
    m_fixUp->setAutoRaise(true);
    // Out of the Tab order of the fields, as the other lines' marks are.
    m_fixUp->setFocusPolicy(Qt::NoFocus);
    m_fixUp->setProperty("orvOutOfTabOrderByDesign", true);
    m_fixUp->setToolTip(tr("Make this line take the difference when another amount changes"));
    m_fixUp->resize(18, fieldHeight);
    setFixUp(false);
    // Comes last in the constructor, because it runs layoutFields, which uses every child created
    // above.
    updateExchangeRateVisibility();
}

// The state lives in the member, the circle shown (filled when on) and the button's "fixUp"
// property. All three are set here and must change together.
void ORVTransactionSecurityIncomeCategoryEditorView::setFixUp(bool fixUp)
{
    m_fixUpShown = fixUp;
    m_fixUp->setText(fixUp ? QStringLiteral("\u25cf") : QStringLiteral("\u25cb"));
    m_fixUp->setProperty("fixUp", fixUp);
}

void ORVTransactionSecurityIncomeCategoryEditorView::setCanVaryExchangeRate(bool canVary)
{
    if (canVary == m_canVaryExchangeRate)
        return;
    m_canVaryExchangeRate = canVary;
    updateExchangeRateVisibility();
}

void ORVTransactionSecurityIncomeCategoryEditorView::updateExchangeRateVisibility()
{
    // The rate needs both conditions, the exchange-rate layout and a rate that can vary; the
    // transaction amount needs just the layout. With a fixed rate in the exchange-rate layout, the
    // amount is shown without the rate field.
    m_exchangeRate->setHidden(!layoutWithExchangeRates() || !m_canVaryExchangeRate);
    m_transactionAmount->setHidden(!layoutWithExchangeRates());
    layoutFields();
}

// Works as on the selection line: false means that the category field did not get the focus.
bool ORVTransactionSecurityIncomeCategoryEditorView::selectFirstField()
{
    if (!m_category->isEnabled() || !m_category->isVisible())
        return false;
    m_category->setFocus(Qt::OtherFocusReason);
    m_category->selectAll();
    return m_category->hasFocus();
}

void ORVTransactionSecurityIncomeCategoryEditorView::layoutFields()
{
    // The rate fields follow the layout flag, which the base class stores before it lays out.
    m_exchangeRate->setHidden(!layoutWithExchangeRates() || !m_canVaryExchangeRate);
    m_transactionAmount->setHidden(!layoutWithExchangeRates());
    const auto grid = ORVTransactionSecurityLineGrid(this, layoutWithExchangeRates());
    m_category->setGeometry(ORVTransactionSecurityLineRect(grid.categoryColumn));
    m_memo->setGeometry(ORVTransactionSecurityLineRect(grid.memoColumn));
    m_tags->setGeometry(ORVTransactionSecurityLineRect(grid.tagColumn));
    m_decrease->setGeometry(ORVTransactionSecurityLineRect(grid.decreaseColumn));
    m_increase->setGeometry(ORVTransactionSecurityLineRect(grid.increaseColumn));
    m_exchangeRate->setGeometry(ORVTransactionSecurityLineRect(grid.exchangeRateColumn));
    m_transactionAmount->setGeometry(ORVTransactionSecurityLineRect(grid.transactionAmountColumn));
    // The button sits in the gap after the tag column, 1 past its end: an end at 400.6 puts it at
    // 401. Its y stays as it was.
    m_fixUp->move(int(grid.tagColumn.maxX()) + 1, m_fixUp->y());
}

// ---- Cost basis ----

ORVTransactionSecurityCostBasisMethodEditorView::ORVTransactionSecurityCostBasisMethodEditorView(QWidget* parent)
    : ORVTransactionSecurityLineView(parent)
{
    setObjectName(QStringLiteral("security-cost-basis-line"));
    m_label = ORVTransactionSecurityLineLabel(this, QStringLiteral("cost-basis-label"), tr("Cost basis:"), Qt::AlignLeft);
    m_popUp = new QComboBox(this);
    m_popUp->setObjectName(QStringLiteral("cost-basis-method"));
    m_popUp->setFocusPolicy(Qt::StrongFocus);
    m_lots = new QPushButton(tr("Lots\u2026"), this);
    m_lots->setObjectName(QStringLiteral("cost-basis-lots"));
    m_lots->setToolTip(tr("Choose the lots this sale sells"));
    // In a dialog, a push button is auto-default unless told otherwise, and Return could then
    // press it.
    m_lots->setAutoDefault(false);
    m_lots->setFocusPolicy(Qt::StrongFocus);
}

void ORVTransactionSecurityCostBasisMethodEditorView::updateCostBasisMethodPopUpButton(const QList<QPair<qint64, QString>>& choices,
                                                                                       qint64 current)
{
    // As for the distribution pop-up, filling must not look like a choice by the user.
    const QSignalBlocker blocker(m_popUp);
    m_popUp->clear();
    for (const auto& [method, title] : choices)
        m_popUp->addItem(title, method);
    // A method missing from the choices leaves the pop-up without a selection.
    m_popUp->setCurrentIndex(m_popUp->findData(current));
}

void ORVTransactionSecurityCostBasisMethodEditorView::layoutFields()
{
    const auto grid = ORVTransactionSecurityLineGrid(this, layoutWithExchangeRates());
    const int labelWidth = m_label->sizeHint().width();
    m_label->setGeometry(int(grid.categoryColumn.x), fieldTop, labelWidth, fieldHeight);
    const int popUpX = int(grid.categoryColumn.x) + labelWidth + 6;
    const int popUpWidth = std::max(150, m_popUp->sizeHint().width());
    m_popUp->setGeometry(popUpX, fieldTop - 1, popUpWidth, fieldHeight + 2);
    // Each control starts where the one before it ends, so a longer title moves the button along.
    // A category column at 100 and a label of 70 put the pop-up at 176; with a width of 180 the
    // button starts at 364. The minimum widths keep both usable when their titles are short or the
    // pop-up is empty.
    m_lots->setGeometry(popUpX + popUpWidth + 8, fieldTop - 1, std::max(70, m_lots->sizeHint().width()), fieldHeight + 2);
}
