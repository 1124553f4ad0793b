#include "TransactionEntry/Views/ORVTransactionEditorView.h"

#include "TransactionEntry/Presenters/ORVTransactionEditorPresenter.h"
#include "TransactionEntry/Views/ORVTransactionEditorColumnLayout.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace {

// Vertical bands of the editor, in points from its top.
// The title line first, then the column titles right above the split row they name.
constexpr int ORVTransactionEditorViewTitleLineTop = 6;
constexpr int ORVTransactionEditorViewTitlesTop = 30;
constexpr int ORVTransactionEditorViewTitlesHeight = 15;
constexpr int ORVTransactionEditorViewSplitRowTop = 46;
constexpr int ORVTransactionEditorViewFieldHeight = 23;
constexpr int ORVTransactionEditorViewFooterTop = 75;
constexpr int ORVTransactionEditorViewButtonHeight = 26;
constexpr int ORVTransactionEditorViewHeight = 106;

QRect ORVTransactionEditorViewColumnRect(const ORVTransactionEditorColumn& column, int top, int height)
{
    return QRect(int(column.x), top, std::max(0, int(column.width)), height);
}

} // namespace

ORVTransactionEditorView::ORVTransactionEditorView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("transaction-editor"));
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(false);
    const auto makeTitle = [this](const QString& text, Qt::Alignment alignment) {
        auto* label = new QLabel(text, this);
        QFont font = label->font();
        font.setPointSizeF(font.pointSizeF() * 0.85);
        label->setFont(font);
        label->setAlignment(alignment | Qt::AlignVCenter);
        return label;
    };
    m_categoryTitle = makeTitle(tr("Category"), Qt::AlignLeft);
    m_memoTitle = makeTitle(tr("Memo"), Qt::AlignLeft);
    m_decreaseTitle = makeTitle(tr("Payment"), Qt::AlignRight);
    m_increaseTitle = makeTitle(tr("Deposit"), Qt::AlignRight);
    m_payee = makeField(tr("Payee"), Qt::AlignLeft);
    m_payee->setObjectName(QStringLiteral("payee"));
    m_category = makeField(tr("Category"), Qt::AlignLeft);
    m_category->setObjectName(QStringLiteral("category"));
    m_memo = makeField(tr("Memo"), Qt::AlignLeft);
    m_memo->setObjectName(QStringLiteral("memo"));
    m_decrease = makeField(QString(), Qt::AlignRight);
    m_decrease->setObjectName(QStringLiteral("decrease-amount"));
    m_increase = makeField(QString(), Qt::AlignRight);
    m_increase->setObjectName(QStringLiteral("increase-amount"));
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("message"));
    QPalette warning = m_message->palette();
    warning.setColor(QPalette::WindowText, QColor(0xc0, 0x1c, 0x28));
    m_message->setPalette(warning);
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_save = new QPushButton(tr("Save"), this);
    m_save->setObjectName(QStringLiteral("save"));
    for (QPushButton* button : {m_cancel.data(), m_save.data()}) {
        button->setFocusPolicy(Qt::StrongFocus);
        button->setAutoDefault(false);
        button->installEventFilter(this);
    }
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_abandoning = true;
        emit cancelRequested();
        m_abandoning = false;
    });
    connect(m_save, &QPushButton::clicked, this, [this] {
        if (commitFieldEditing())
            emit saveRequested();
    });
    setPresenter(nullptr);
}

ORVTransactionEditorView::~ORVTransactionEditorView() = default;

QLineEdit* ORVTransactionEditorView::makeField(const QString& placeholder, Qt::Alignment alignment)
{
    auto* field = new QLineEdit(this);
    field->setPlaceholderText(placeholder);
    field->setAlignment(alignment | Qt::AlignVCenter);
    field->setFocusPolicy(Qt::StrongFocus);
    field->installEventFilter(this);
    connect(field, &QLineEdit::editingFinished, this, [this, field] { fieldEditingFinished(field); });
    return field;
}

void ORVTransactionEditorView::setPresenter(ORVTransactionEditorPresenter* presenter)
{
    m_presenter = presenter;
    reloadFields();
}

void ORVTransactionEditorView::reloadFields()
{
    m_reloading = true;
    const bool editing = m_presenter && m_presenter->isEditing();
    const bool single = editing && m_presenter->isSingleSplit();
    m_payee->setText(editing ? m_presenter->title() : QString());
    m_category->setText(single ? m_presenter->categoryText() : QString());
    m_memo->setText(single ? m_presenter->memo() : QString());
    m_decrease->setText(editing ? m_presenter->decreaseText() : QString());
    m_increase->setText(editing ? m_presenter->increaseText() : QString());
    for (QLineEdit* field : {m_payee.data(), m_decrease.data(), m_increase.data()})
        field->setEnabled(editing);
    for (QLineEdit* field : {m_category.data(), m_memo.data()})
        field->setEnabled(single);
    m_save->setEnabled(editing);
    m_message->clear();
    m_reloading = false;
}

QList<QWidget*> ORVTransactionEditorView::keyViewLoop() const
{
    QList<QWidget*> loop;
    for (QWidget* widget : std::initializer_list<QWidget*>{m_payee, m_category, m_memo, m_decrease, m_increase, m_cancel, m_save})
        if (widget && widget->isEnabled() && widget->focusPolicy() != Qt::NoFocus)
            loop.append(widget);
    return loop;
}

void ORVTransactionEditorView::selectFirstField(bool)
{
    // New and existing transactions both start at the payee, the field that fills the rest. A
    // view not shown yet (the register places it at its next layout) takes the focus when shown.
    m_pendingFirstFocus = !isVisible();
    if (m_pendingFirstFocus)
        return;
    m_payee->setFocus(Qt::OtherFocusReason);
    m_payee->selectAll();
}

void ORVTransactionEditorView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_pendingFirstFocus && m_presenter && m_presenter->isEditing())
        selectFirstField(true);
    m_pendingFirstFocus = false;
}

QString ORVTransactionEditorView::messageText() const
{
    return m_message->text();
}

void ORVTransactionEditorView::showMessage(const QString& message)
{
    m_message->setText(message);
}

bool ORVTransactionEditorView::commitField(QLineEdit* field, QString* message)
{
    // Only typed text goes to the model: a field still showing its bound value writes nothing,
    // so that a value the model derived from another field is not written back over it.
    if (!m_presenter || !m_presenter->isEditing() || !field->isEnabled() || !field->isModified())
        return true;
    const QString text = field->text();
    if (field == m_payee) {
        m_presenter->setTitle(text.trimmed());
        return true;
    }
    if (field == m_category)
        return m_presenter->setCategoryText(text, message);
    if (field == m_memo) {
        m_presenter->setMemo(text);
        return true;
    }
    if (field == m_decrease)
        return m_presenter->setDecreaseText(text, message);
    if (field == m_increase)
        return m_presenter->setIncreaseText(text, message);
    return true;
}

void ORVTransactionEditorView::fieldEditingFinished(QLineEdit* field)
{
    if (m_reloading || m_abandoning)
        return;
    QString message;
    if (!commitField(field, &message)) {
        showMessage(message);
        return; // the text stays for the user to correct
    }
    // The field (and those the model filled from it) show the normalised values.
    const QString keptMessage = m_message->text();
    reloadFields();
    if (field != m_decrease && field != m_increase && field != m_category)
        showMessage(keptMessage);
}

bool ORVTransactionEditorView::commitFieldEditing()
{
    for (QLineEdit* field : {m_payee.data(), m_category.data(), m_memo.data(), m_decrease.data(), m_increase.data()}) {
        QString message;
        if (!commitField(field, &message)) {
            showMessage(message);
            field->setFocus(Qt::OtherFocusReason);
            field->selectAll();
            return false;
        }
    }
    reloadFields();
    return true;
}

void ORVTransactionEditorView::moveFocus(bool forward)
{
    const QList<QWidget*> loop = keyViewLoop();
    if (loop.isEmpty())
        return;
    qsizetype index = loop.indexOf(focusWidget());
    if (index < 0)
        index = forward ? -1 : 0;
    const qsizetype next = (index + (forward ? 1 : -1) + loop.size()) % loop.size();
    loop.at(next)->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    if (auto* field = qobject_cast<QLineEdit*>(loop.at(next)))
        field->selectAll();
}

bool ORVTransactionEditorView::focusNextPrevChild(bool next)
{
    moveFocus(next);
    return true;
}

bool ORVTransactionEditorView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !qobject_cast<QWidget*>(watched))
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    switch (key->key()) {
    case Qt::Key_Tab:
        if (modifiers & ~Qt::ShiftModifier)
            break;
        moveFocus(!(modifiers & Qt::ShiftModifier));
        return true;
    case Qt::Key_Backtab:
        moveFocus(false);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (modifiers != Qt::NoModifier)
            break;
        if (watched == m_cancel) {
            m_cancel->click();
            return true;
        }
        m_save->click();
        return true;
    case Qt::Key_Escape:
        m_cancel->click();
        return true;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

QSize ORVTransactionEditorView::sizeHint() const
{
    return QSize(minimumEditorWidth, ORVTransactionEditorViewHeight);
}

QSize ORVTransactionEditorView::minimumSizeHint() const
{
    return QSize(minimumGridWidth, ORVTransactionEditorViewHeight);
}

void ORVTransactionEditorView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutFields();
}

void ORVTransactionEditorView::layoutFields()
{
    ORVTransactionEditorColumnLayout grid;
    ORVTransactionEditorCalculateColumnLayout(&grid, false, std::max(width(), int(minimumGridWidth)));
    const int inset = int(grid.fieldInset);
    const auto titleRect = [&](const ORVTransactionEditorColumn& column) {
        QRect rect = ORVTransactionEditorViewColumnRect(column, ORVTransactionEditorViewTitlesTop, ORVTransactionEditorViewTitlesHeight);
        return rect.adjusted(inset, 0, -inset, 0); // titles are narrower than their column
    };
    m_categoryTitle->setGeometry(titleRect(grid.categoryColumn));
    m_memoTitle->setGeometry(titleRect(grid.memoColumn));
    m_decreaseTitle->setGeometry(titleRect(grid.decreaseColumn));
    m_increaseTitle->setGeometry(titleRect(grid.increaseColumn));

    // The payee spans the three text columns of the title line.
    m_payee->setGeometry(QRect(int(grid.categoryColumn.x), ORVTransactionEditorViewTitleLineTop,
                               int(grid.tagColumn.maxX() - grid.categoryColumn.x), ORVTransactionEditorViewFieldHeight));
    const auto fieldRect = [&](const ORVTransactionEditorColumn& column) {
        return ORVTransactionEditorViewColumnRect(column, ORVTransactionEditorViewSplitRowTop, ORVTransactionEditorViewFieldHeight);
    };
    m_category->setGeometry(fieldRect(grid.categoryColumn));
    // Without a tag field the memo takes the tag column as well.
    m_memo->setGeometry(QRect(int(grid.memoColumn.x), ORVTransactionEditorViewSplitRowTop, int(grid.tagColumn.maxX() - grid.memoColumn.x),
                              ORVTransactionEditorViewFieldHeight));
    m_decrease->setGeometry(fieldRect(grid.decreaseColumn));
    m_increase->setGeometry(fieldRect(grid.increaseColumn));

    const int right = int(grid.increaseColumn.maxX());
    const int buttonWidth = std::max(80, m_save->sizeHint().width());
    m_save->setGeometry(right - buttonWidth, ORVTransactionEditorViewFooterTop, buttonWidth, ORVTransactionEditorViewButtonHeight);
    m_cancel->setGeometry(right - 2 * buttonWidth - 8, ORVTransactionEditorViewFooterTop, buttonWidth, ORVTransactionEditorViewButtonHeight);
    m_message->setGeometry(int(grid.categoryColumn.x), ORVTransactionEditorViewFooterTop, std::max(0, m_cancel->x() - 8 - int(grid.categoryColumn.x)),
                           ORVTransactionEditorViewButtonHeight);
}

void ORVTransactionEditorView::paintEvent(QPaintEvent*)
{
    // A band tinted with the highlight's hue, light or dark by the window colour's lightness.
    QPainter painter(this);
    const QColor highlight = palette().color(QPalette::Highlight);
    const bool darkWindow = palette().color(QPalette::Window).lightnessF() < 0.5;
    QColor band = QColor::fromHslF(highlight.hslHueF() < 0 ? 0.6f : highlight.hslHueF(), 0.45f, darkWindow ? 0.22f : 0.93f);
    painter.fillRect(rect(), band);
    QColor rule = band.darker(darkWindow ? 70 : 115);
    painter.setPen(rule);
    painter.drawLine(rect().topLeft(), rect().topRight());
    painter.drawLine(rect().bottomLeft(), rect().bottomRight());
}
