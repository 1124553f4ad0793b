/*
 * Builds, places and paints two kinds of editor line, the title line and the split row, as widgets
 * that position their own children instead of using a Qt layout. The constructors create the
 * children once, and the setters afterwards change only flags, texts, visibility and geometry.
 * Both kinds take their x positions from the shared column calculation, so they stand under one
 * another only when given the same width and the same exchange-rate setting. A resize or a change
 * of that setting places the fields again; the other setters leave the geometry alone.
 */
#include "TransactionEntry/Views/ORVTransactionEditorLineViews.h"

#include "TransactionEntry/Views/ORVTransactionEditorColumnLayout.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace {

// The vertical place of the fields comes from these two constants, not from the grid's fieldInset,
// which here only narrows title labels. The fix-up and delete buttons repeat 2 and 21 as plain
// numbers, so change them together.
constexpr int ORVTransactionEditorLineFieldTop = 2;
constexpr int ORVTransactionEditorLineFieldHeight = 21;

QRect ORVTransactionEditorLineRect(const ORVTransactionEditorColumn& column, int widthTrim = 0)
{
    // The grid's values are already whole, so int() loses nothing. The lower bound matters on very
    // narrow lines: at width 200 without rates the text columns come out at -9, which becomes 0
    // here.
    return QRect(int(column.x), ORVTransactionEditorLineFieldTop, std::max(0, int(column.width) - widthTrim),
                 ORVTransactionEditorLineFieldHeight);
}

// The fix-up mark: filled on the line that takes the difference when another amount changes.
QToolButton* ORVTransactionEditorLineFixUpButton(QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("fix-up"));
    button->setAutoRaise(true);
    // Out of the Tab order of the fields, which a person types through line by line.
    button->setFocusPolicy(Qt::NoFocus);
    // Only a marker: the focus policy is what keeps the button out of the Tab order.
    button->setProperty("orvOutOfTabOrderByDesign", true);
    button->setToolTip(QObject::tr("Make this line take the difference when another amount changes"));
    // Starts as the hollow circle; setFixUp swaps it for the filled one. The "fixUp" property does
    // not exist until setFixUp is first called, and reads as false until then.
    button->setText(QStringLiteral("\u25cb"));
    return button;
}

} // namespace

QLabel* ORVTransactionEditorColumnTitle(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    label->setFont(font);
    // Right-aligned like the amount fields, so a title stands over the ends of the numbers below
    // it.
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QLineEdit* ORVTransactionEditorMakeField(QWidget* parent, const QString& objectName, const QString& placeholder, Qt::Alignment alignment)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setPlaceholderText(placeholder);
    // Callers pass only the horizontal part of the alignment; the vertical centring is added here.
    field->setAlignment(alignment | Qt::AlignVCenter);
    field->setFocusPolicy(Qt::StrongFocus);
    return field;
}

// ---- Title line ----

ORVTransactionTitleLineItemEditorView::ORVTransactionTitleLineItemEditorView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("title-line"));
    m_title = new ORVMAutoCompleteTextField(this);
    m_title->setObjectName(QStringLiteral("payee"));
    m_title->setPlaceholderText(tr("Payee"));
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_title->setFocusPolicy(Qt::StrongFocus);
    m_decrease = ORVTransactionEditorMakeField(this, QStringLiteral("title-decrease-amount"), QString(), Qt::AlignRight);
    m_increase = ORVTransactionEditorMakeField(this, QStringLiteral("title-increase-amount"), QString(), Qt::AlignRight);
    m_exchangeRate = ORVTransactionEditorMakeField(this, QStringLiteral("title-exchange-rate"), QString(), Qt::AlignRight);
    m_transactionAmount = ORVTransactionEditorMakeField(this, QStringLiteral("title-transaction-amount"), QString(), Qt::AlignRight);
    m_transactionAmount->setReadOnly(true);
    // Replaces the StrongFocus set by ORVTransactionEditorMakeField, so that neither Tab nor a
    // click stops at an amount that cannot be typed into.
    m_transactionAmount->setFocusPolicy(Qt::NoFocus);
    // The starting titles; setAmountTitles replaces the first two, while "Rate" and "Amount" stay.
    m_decreaseHeader = ORVTransactionEditorColumnTitle(this, tr("Payment"));
    m_increaseHeader = ORVTransactionEditorColumnTitle(this, tr("Deposit"));
    m_exchangeRateHeader = ORVTransactionEditorColumnTitle(this, tr("Rate"));
    m_transactionAmountHeader = ORVTransactionEditorColumnTitle(this, tr("Amount"));
    m_fixUp = ORVTransactionEditorLineFixUpButton(this);
    m_importSources = new QToolButton(this);
    m_importSources->setObjectName(QStringLiteral("import-sources"));
    m_importSources->setAutoRaise(true);
    // A stop of the Tab order while it shows (only on imported transactions): the keyboard opens
    // the import's sources as a click does.
    m_importSources->setFocusPolicy(Qt::TabFocus);
    m_importSources->setIcon(m_importSources->style()->standardIcon(QStyle::SP_MessageBoxInformation));
    m_importSources->setIconSize(QSize(14, 14));
    m_importSources->setToolTip(tr("Show where this transaction was imported from"));
    m_importSources->hide();
    // Needed here because the setters return early when the flag already has the asked value, so a
    // caller asking for the defaults would never bring the fields into their right state. The
    // geometry can wait for the first resize event.
    updateFieldVisibility();
}

void ORVTransactionTitleLineItemEditorView::setShowImportSourcesButton(bool show)
{
    // No new layout is needed: the button has its own place in the margin left of the payee, which
    // stays empty while it is hidden.
    m_importSources->setHidden(!show);
}

void ORVTransactionTitleLineItemEditorView::setShowTitles(bool showTitles)
{
    if (m_showTitles == showTitles)
        return;
    m_showTitles = showTitles;
    // Titles and fields share the same columns, so switching between them changes only what is
    // visible.
    updateFieldVisibility();
}

void ORVTransactionTitleLineItemEditorView::setAmountTitles(const QString& decrease, const QString& increase)
{
    m_decreaseHeader->setText(decrease);
    m_increaseHeader->setText(increase);
}

void ORVTransactionTitleLineItemEditorView::setLayoutWithExchangeRates(bool layoutWithExchangeRates)
{
    if (m_layoutWithExchangeRates == layoutWithExchangeRates)
        return;
    m_layoutWithExchangeRates = layoutWithExchangeRates;
    updateFieldVisibility();
    // The columns move although the widget keeps its size, so no resize event would come to place
    // them.
    layoutFields();
}

void ORVTransactionTitleLineItemEditorView::setExchangeRateEditable(bool editable)
{
    if (m_exchangeRateEditable == editable)
        return;
    m_exchangeRateEditable = editable;
    updateFieldVisibility();
}

void ORVTransactionTitleLineItemEditorView::setFixUp(bool fixUp)
{
    m_fixUp->setText(fixUp ? QStringLiteral("\u25cf") : QStringLiteral("\u25cb"));
    m_fixUp->setProperty("fixUp", fixUp);
}

// The single place that decides which amount fields and titles show, from three flags; the setters
// change a flag and call it. With titles on, the amount fields and the fix-up mark give way to
// labels. With rates on but not editable, the rate field is hidden while its column keeps its
// space and its title can still show.
void ORVTransactionTitleLineItemEditorView::updateFieldVisibility()
{
    const bool titles = m_showTitles;
    const bool rates = m_layoutWithExchangeRates;
    m_decrease->setHidden(titles);
    m_increase->setHidden(titles);
    m_fixUp->setHidden(titles);
    m_decreaseHeader->setHidden(!titles);
    m_increaseHeader->setHidden(!titles);
    m_transactionAmount->setHidden(titles || !rates);
    m_exchangeRate->setHidden(!rates || titles || !m_exchangeRateEditable);
    m_transactionAmountHeader->setHidden(!titles || !rates);
    m_exchangeRateHeader->setHidden(!titles || !rates);
}

void ORVTransactionTitleLineItemEditorView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutFields();
}

void ORVTransactionTitleLineItemEditorView::layoutFields()
{
    // Hidden children are placed too, so a later change of visibility finds them in position. At
    // width 600 without rates the payee runs from 23 to 352, over the category, memo and tag
    // columns.
    ORVTransactionEditorColumnLayout grid;
    ORVTransactionEditorCalculateColumnLayout(&grid, m_layoutWithExchangeRates, width());
    m_title->setGeometry(QRect(int(grid.categoryColumn.x), ORVTransactionEditorLineFieldTop,
                               int(grid.tagColumn.maxX() - grid.categoryColumn.x), ORVTransactionEditorLineFieldHeight));
    // The sources button stands just before the payee, centred on the field's row.
    const int sourcesSize = 18;
    // With the category column at 23 this gives x 2 to 20, and y 3, as the halved difference of 3
    // is cut to 1.
    m_importSources->setGeometry(int(grid.categoryColumn.x) - sourcesSize - 3,
                                 ORVTransactionEditorLineFieldTop + (ORVTransactionEditorLineFieldHeight - sourcesSize) / 2, sourcesSize,
                                 sourcesSize);
    // Fits in the gap of 21 before the decrease column: at width 600 the tags end at 352, the mark
    // takes 353 to 371 and the amount starts at 373.
    m_fixUp->setGeometry(int(grid.tagColumn.maxX()) + 1, 2, 18, 21);
    m_decrease->setGeometry(ORVTransactionEditorLineRect(grid.decreaseColumn));
    m_increase->setGeometry(ORVTransactionEditorLineRect(grid.increaseColumn));
    m_exchangeRate->setGeometry(ORVTransactionEditorLineRect(grid.exchangeRateColumn));
    m_transactionAmount->setGeometry(ORVTransactionEditorLineRect(grid.transactionAmountColumn, 2));
    const int inset = int(grid.fieldInset);
    const auto header = [&](QLabel* label, const ORVTransactionEditorColumn& column, int trim) {
        // Takes the inset off the right side only, so the left edge stays on the column. The
        // transaction amount's title loses its trim of 2 as well, 4 in all.
        label->setGeometry(ORVTransactionEditorLineRect(column, trim).adjusted(0, 0, -inset, 0));
    };
    header(m_decreaseHeader, grid.decreaseColumn, 0);
    header(m_increaseHeader, grid.increaseColumn, 0);
    header(m_exchangeRateHeader, grid.exchangeRateColumn, 0);
    header(m_transactionAmountHeader, grid.transactionAmountColumn, 2);
}

// ---- Split row ----

ORVTransactionLineItemEditorView::ORVTransactionLineItemEditorView(QWidget* parent) : QWidget(parent)
{
    // Each split row uses the same object names for itself and its children, so a lookup by name
    // must start from one particular row.
    setObjectName(QStringLiteral("split-row"));
    m_action = new QToolButton(this);
    m_action->setObjectName(QStringLiteral("delete-split"));
    m_action->setAutoRaise(true);
    // Out of the Tab order of the fields, as the fix-up mark is.
    m_action->setFocusPolicy(Qt::NoFocus);
    m_action->setProperty("orvOutOfTabOrderByDesign", true);
    m_action->setText(QStringLiteral("\u2212"));
    m_action->setToolTip(tr("Delete this split"));
    m_category = ORVTransactionEditorMakeField(this, QStringLiteral("category"), tr("Category"), Qt::AlignLeft);
    m_memo = ORVTransactionEditorMakeField(this, QStringLiteral("memo"), tr("Memo"), Qt::AlignLeft);
    // A token field rather than a line edit, so it is set up by hand here and asked separately in
    // hasTypedText and showsText.
    m_tags = new ORVMAutoCompleteTokenField(this);
    m_tags->setObjectName(QStringLiteral("tags"));
    m_tags->setPlaceholderText(tr("Tags"));
    m_tags->setFocusPolicy(Qt::StrongFocus);
    m_decrease = ORVTransactionEditorMakeField(this, QStringLiteral("decrease-amount"), QString(), Qt::AlignRight);
    m_increase = ORVTransactionEditorMakeField(this, QStringLiteral("increase-amount"), QString(), Qt::AlignRight);
    m_exchangeRate = ORVTransactionEditorMakeField(this, QStringLiteral("exchange-rate"), QString(), Qt::AlignRight);
    m_transactionAmount = ORVTransactionEditorMakeField(this, QStringLiteral("transaction-amount"), QString(), Qt::AlignRight);
    m_transactionAmount->setReadOnly(true);
    m_transactionAmount->setFocusPolicy(Qt::NoFocus);
    m_fixUp = ORVTransactionEditorLineFixUpButton(this);
    updateExchangeRateVisibility();
}

void ORVTransactionLineItemEditorView::setEditorType(EditorType type)
{
    if (m_editorType == type)
        return;
    m_editorType = type;
    // The type affects only the frame drawn in paintEvent, so a repaint is enough.
    update();
}

void ORVTransactionLineItemEditorView::setShowActionButton(bool show)
{
    m_action->setHidden(!show);
}

void ORVTransactionLineItemEditorView::setLayoutWithExchangeRates(bool layoutWithExchangeRates)
{
    if (m_layoutWithExchangeRates == layoutWithExchangeRates)
        return;
    m_layoutWithExchangeRates = layoutWithExchangeRates;
    updateExchangeRateVisibility();
    layoutFields();
}

void ORVTransactionLineItemEditorView::setExchangeRateEditable(bool editable)
{
    if (m_exchangeRateEditable == editable)
        return;
    m_exchangeRateEditable = editable;
    updateExchangeRateVisibility();
}

void ORVTransactionLineItemEditorView::setFixUp(bool fixUp)
{
    m_fixUp->setText(fixUp ? QStringLiteral("\u25cf") : QStringLiteral("\u25cb"));
    m_fixUp->setProperty("fixUp", fixUp);
}

void ORVTransactionLineItemEditorView::setShowFixUpButton(bool show)
{
    // Here the caller alone decides whether the mark shows; on the title line it follows the
    // titles flag instead.
    m_fixUp->setHidden(!show);
}

// Tells a person's typing from text put in by code: QLineEdit sets its modified flag on edits and
// clears it in setText. A memo filled with setText does not count until it is edited, and a field
// edited down to blanks does not count either. The exchange rate is not looked at.
bool ORVTransactionLineItemEditorView::hasTypedText() const
{
    for (QLineEdit* field : {m_category.data(), m_memo.data(), m_decrease.data(), m_increase.data()})
        if (field->isModified() && !field->text().trimmed().isEmpty())
            return true;
    return m_tags->hasUntokenizedText();
}

// Unlike hasTypedText, counts text whatever its origin, and finished tags as well as loose text in
// the tag field.
bool ORVTransactionLineItemEditorView::showsText() const
{
    for (QLineEdit* field : {m_category.data(), m_memo.data(), m_decrease.data(), m_increase.data()})
        if (!field->text().trimmed().isEmpty())
            return true;
    return !m_tags->currentTokens().isEmpty() || !m_tags->toPlainText().trimmed().isEmpty();
}

void ORVTransactionLineItemEditorView::updateExchangeRateVisibility()
{
    // The rate field needs both flags, but the transaction amount follows the layout flag alone,
    // so it still shows when the rate cannot be edited.
    m_exchangeRate->setHidden(!m_layoutWithExchangeRates || !m_exchangeRateEditable);
    m_transactionAmount->setHidden(!m_layoutWithExchangeRates);
}

void ORVTransactionLineItemEditorView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutFields();
}

void ORVTransactionLineItemEditorView::layoutFields()
{
    ORVTransactionEditorColumnLayout grid;
    ORVTransactionEditorCalculateColumnLayout(&grid, m_layoutWithExchangeRates, width());
    const int x0 = int(grid.categoryColumn.x);
    // With the category at 23 the button covers 3 to 21, inside the left margin, so hiding it
    // moves nothing.
    m_action->setGeometry(x0 - 20, 2, 18, 21);
    m_category->setGeometry(ORVTransactionEditorLineRect(grid.categoryColumn));
    m_memo->setGeometry(ORVTransactionEditorLineRect(grid.memoColumn));
    m_tags->setGeometry(ORVTransactionEditorLineRect(grid.tagColumn));
    m_fixUp->setGeometry(int(grid.tagColumn.maxX()) + 1, 2, 18, 21);
    m_decrease->setGeometry(ORVTransactionEditorLineRect(grid.decreaseColumn));
    m_increase->setGeometry(ORVTransactionEditorLineRect(grid.increaseColumn));
    m_exchangeRate->setGeometry(ORVTransactionEditorLineRect(grid.exchangeRateColumn));
    m_transactionAmount->setGeometry(ORVTransactionEditorLineRect(grid.transactionAmountColumn, 2));
}

void ORVTransactionLineItemEditorView::paintEvent(QPaintEvent*)
{
    if (m_editorType != Placeholder)
        return;
    // The placeholder row: a faint dashed frame behind its fields.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(palette().color(QPalette::Mid));
    pen.setStyle(Qt::DashLine);
    painter.setPen(pen);
    // The grid is not stored between passes, so it is worked out again with the same flag and
    // width as in layoutFields, which keeps the frame on the fields.
    ORVTransactionEditorColumnLayout grid;
    ORVTransactionEditorCalculateColumnLayout(&grid, m_layoutWithExchangeRates, width());
    // Reaches 2 beyond the category and increase columns: 21 to 592 at width 600 without rates.
    // The rate and transaction amount columns stay outside it. The half-pixel top and bottom
    // centre the one-pixel pen on a pixel row, so the horizontal lines stay sharp.
    const QRectF band(grid.categoryColumn.x - 2, 0.5, grid.increaseColumn.maxX() - grid.categoryColumn.x + 4, height() - 1);
    painter.drawRoundedRect(band, 3, 3);
}
