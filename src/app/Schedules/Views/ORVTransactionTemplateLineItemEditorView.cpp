/*
 * Builds one split row and carries text between its fields and the editor's presenter. Typing
 * passes through controlTextDidChange, which hands memo and amount texts on at once; the end of an
 * amount's editing passes through amountEdited, which refreshes the row and then the editor, or
 * shows the reason for a refusal. refreshValues runs the other way, from presenter to fields, with
 * m_refreshing set so that its own changes do not come back as edits. The editor is held weakly,
 * and without it the row neither reads nor stores. The sentinel at the end turns focus that
 * arrives by Tab or Shift-Tab into a selected field.
 */
#include "Schedules/Views/ORVTransactionTemplateLineItemEditorView.h"

#include "Schedules/Presenters/ORVSchedulesLocalizedString.h"
#include "Schedules/Views/ORVTransactionTemplateEditorView.h"

#include "MacOSSupport/Assets/ORVMAssets.h"
#include "MacOSSupport/Controls/ORVMLayoutImageViews.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QPainter>

// Draws the picture anew on each call and keeps nothing. The two names are compared exactly, and
// any other name gives a null icon.
QIcon ORVTransactionTemplateLineItemEditorView::picture(const QString& name)
{
    if (name == deleteButtonImageName) {
        // A red disc with a white bar, at one and two pixels a point.
        QIcon icon;
        for (const int scale : {1, 2}) {
            QImage image(16 * scale, 16 * scale, QImage::Format_ARGB32_Premultiplied);
            // Set before the painter opens: at scale 2 the image has 32 × 32 pixels, yet the
            // drawing below still counts in 16 × 16 points, so one set of coordinates serves both
            // sizes.
            image.setDevicePixelRatio(scale);
            // A new QImage holds undefined pixels, so it has to be cleared before anything is
            // drawn over it.
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0xD9, 0x3A, 0x32));
            painter.drawEllipse(QRectF(1, 1, 14, 14));
            painter.setBrush(Qt::white);
            painter.drawRoundedRect(QRectF(4, 7, 8, 2), 1, 1);
            // The painter has to finish before the image is read for the pixmap.
            painter.end();
            icon.addPixmap(QPixmap::fromImage(image));
        }
        return icon;
    }
    if (name == placeholderBackgroundImageName) {
        // A pale rounded field with a dashed edge: the row that waits for a further split.
        QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(255, 255, 255, 110));
        painter.setPen(QPen(QColor(120, 120, 120, 150), 1, Qt::DashLine));
        // The half-pixel inset keeps the 1-wide pen on whole pixels: centred on 0.5 it covers 0 to
        // 1, and centred on 23.5 it covers 23 to 24, the last pixel of the image.
        painter.drawRoundedRect(QRectF(0.5, 0.5, 23, 23), 5, 5);
        painter.end();
        return QIcon(QPixmap::fromImage(image));
    }
    return {};
}

ORVTransactionTemplateLineItemEditorView::ORVTransactionTemplateLineItemEditorView(ORVTransactionTemplateEditorView* editorView,
                                                                                   QWidget* parent)
    : QWidget(parent), m_editorView(editorView)
{
    setObjectName(QStringLiteral("template-split-row"));
    setFixedHeight(rowHeight);
    m_backgroundImageView = new ORVMStretchableImageView(this);
    m_backgroundImageView->setObjectName(QStringLiteral("placeholder-background"));
    // The caps keep the corners from being stretched: the rounding ends at 0.5 + 5 = 5.5, inside
    // the 6 held fixed on each side, which leaves 12 of the 24 pixels in the middle to stretch.
    m_backgroundImageView->setLeftCap(6);
    m_backgroundImageView->setRightCap(6);
    m_backgroundImageView->setTopCap(6);
    m_backgroundImageView->setBottomCap(6);
    // Kept behind the fields and left out of the layout, so resizeEvent has to place it.
    m_backgroundImageView->lower();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(6);
    const auto field = [this](const QString& name, const char* placeholder) {
        auto* made = new QLineEdit(this);
        made->setObjectName(name);
        made->setPlaceholderText(ORVSchedulesLocalizedString(placeholder));
        // textEdited reports a person's typing only, not setText, so refreshValues can fill the
        // fields without coming back through here.
        QObject::connect(made, &QLineEdit::textEdited, this, [this, made] { controlTextDidChange(made); });
        return made;
    };
    m_categoryField = field(QStringLiteral("split-category"), "Category");
    m_memoField = field(QStringLiteral("split-memo"), "Memo");
    m_expenseField = field(QStringLiteral("split-expense"), "Expense");
    m_incomeField = field(QStringLiteral("split-income"), "Income");
    for (QLineEdit* amount : {m_expenseField, m_incomeField}) {
        amount->setAlignment(Qt::AlignRight);
        amount->setFixedWidth(96);
        // editingFinished also comes when nothing was typed; amountEdited sorts that out by the
        // field's modified flag.
        QObject::connect(amount, &QLineEdit::editingFinished, this, [this, amount] { amountEdited(amount); });
    }
    m_fixedAmountButton = new QToolButton(this);
    m_fixedAmountButton->setObjectName(QStringLiteral("split-fixed-amount"));
    m_fixedAmountButton->setCheckable(true);
    m_fixedAmountButton->setText(QStringLiteral("="));
    m_fixedAmountButton->setToolTip(ORVSchedulesLocalizedString("Fixed amount"));
    // Out of the Tab order of the fields, which a person types through line by line.
    m_fixedAmountButton->setFocusPolicy(Qt::ClickFocus);
    m_fixedAmountButton->setProperty("orvOutOfTabOrderByDesign", true);
    // toggled, unlike clicked, also fires for setChecked, so refreshValues would write the value
    // it has just read back to the presenter if m_refreshing did not stop it.
    QObject::connect(m_fixedAmountButton, &QToolButton::toggled, this, [this](bool fixed) {
        if (!m_refreshing && presenter())
            presenter()->setFixedAmount(m_row, fixed);
    });
    m_deleteButton = new QToolButton(this);
    m_deleteButton->setObjectName(QStringLiteral("split-delete"));
    m_deleteButton->setAutoRaise(true);
    m_deleteButton->setToolTip(ORVSchedulesLocalizedString("Delete Split"));
    m_deleteButton->setFocusPolicy(Qt::ClickFocus);
    m_deleteButton->setProperty("orvOutOfTabOrderByDesign", true);
    // setEditorType reckons with this width of 20 when the button is hidden; change both together.
    m_deleteButton->setFixedSize(20, 20);
    QObject::connect(m_deleteButton, &QToolButton::clicked, this, [this] { deleteLineItemTemplate(); });

    layout->addWidget(m_categoryField, 3);
    layout->addWidget(m_memoField, 2);
    layout->addWidget(m_expenseField);
    layout->addWidget(m_incomeField);
    layout->addWidget(m_fixedAmountButton);
    layout->addWidget(m_deleteButton);
    // Comes last because it touches the button, the background and the layout. The stored type
    // starts at -1, so this call is not taken for a repeat and does set the icon.
    setEditorType(ORVTransactionTemplateSplitRowNormal);
}

ORVTransactionTemplateLineItemEditorView::~ORVTransactionTemplateLineItemEditorView() = default;

ORVTransactionTemplateEditorPresenter* ORVTransactionTemplateLineItemEditorView::presenter() const
{
    // The editor pointer turns null when the editor is destroyed, so callers must expect null
    // here.
    return m_editorView ? m_editorView->presenter() : nullptr;
}

void ORVTransactionTemplateLineItemEditorView::setRow(const ORVTransactionTemplateSplitRowRef& row)
{
    // Returning early also leaves any text being typed for this row alone.
    if (row == m_row)
        return;
    m_row = row;
    // Typed text belonged to the previous row, so it is replaced even in a focused field.
    refreshValues(false);
}

// Switches the looks between the two known types and then sets the right margin. With the button
// hidden that margin is 6 + 20 + 6 = 32, which is the button's width and the spacing before it on
// top of the usual 6, so the fields of both kinds of row line up.
void ORVTransactionTemplateLineItemEditorView::setEditorType(qint64 type)
{
    if (type == m_editorType)
        return;
    m_editorType = type;
    if (type == ORVTransactionTemplateSplitRowNormal) {
        m_deleteButton->setIcon(ORVMAssets::imageNamed(deleteButtonImageName));
        m_deleteButton->setVisible(true);
        m_backgroundImageView->setImageName(QString());
        m_backgroundImageView->setImage(QImage());
    } else if (type == ORVTransactionTemplateSplitRowPlaceholder) {
        m_backgroundImageView->setImageName(placeholderBackgroundImageName);
        // Hiding sets the flag that isHidden reads for the margin below. isVisible would not do
        // there, since it is also false for a row whose window is not on screen yet.
        m_deleteButton->setVisible(false);
    }
    // Keep the fields where they are whether or not the delete button shows.
    if (auto* layout = qobject_cast<QHBoxLayout*>(this->layout()))
        layout->setContentsMargins(6, 4, m_deleteButton->isHidden() ? 6 + 20 + layout->spacing() : 6, 4);
}

bool ORVTransactionTemplateLineItemEditorView::hasValue() const
{
    return ORVTransactionTemplateEditorPresenter::rowHasValue(m_row);
}

bool ORVTransactionTemplateLineItemEditorView::selectFirstField()
{
    m_categoryField->setFocus(Qt::OtherFocusReason);
    // In a window that is not active no widget has the application's focus, but the window
    // remembers which one will get it; that counts as selected too.
    return m_categoryField->hasFocus() || (window() && window()->focusWidget() == m_categoryField);
}

QList<QWidget*> ORVTransactionTemplateLineItemEditorView::keyViews() const
{
    // The two buttons are missing on purpose: they take focus by click only.
    return {m_categoryField, m_memoField, m_expenseField, m_incomeField};
}

void ORVTransactionTemplateLineItemEditorView::refreshValues(bool keepTyped)
{
    ORVTransactionTemplateEditorPresenter* shown = presenter();
    if (!shown || !m_row)
        return;
    // Covers the whole refresh, including showCategory, so that controlTextDidChange and the
    // fixed-amount toggle ignore changes made from here.
    m_refreshing = true;
    using Side = ORVTransactionTemplateEditorPresenter::AmountSide;
    const auto put = [keepTyped](QLineEdit* field, const QString& text) {
        // A text is kept only if keepTyped is set and the field has focus and was modified; a
        // field that is merely focused is still updated. An equal text is not set again, because
        // setText moves the cursor and clears the modified flag.
        if (!(keepTyped && field->hasFocus() && field->isModified()) && field->text() != text)
            field->setText(text);
    };
    put(m_memoField, shown->memo(m_row));
    put(m_expenseField, shown->amountText(m_row, Side::Expense));
    put(m_incomeField, shown->amountText(m_row, Side::Income));
    m_fixedAmountButton->setChecked(shown->fixedAmount(m_row));
    // The category text is the editor's to fill in; this row only asks for it.
    if (m_editorView)
        m_editorView->showCategory(m_row);
    m_refreshing = false;
}

// Stores expense, income and memo in that order and stops at the first amount refused, so the memo
// is written only when both amounts were taken. Without a presenter or a row there is nothing to
// store, which counts as success. The category is not written here.
bool ORVTransactionTemplateLineItemEditorView::commitFields(QString* reason)
{
    ORVTransactionTemplateEditorPresenter* shown = presenter();
    if (!shown || !m_row)
        return true;
    using Side = ORVTransactionTemplateEditorPresenter::AmountSide;
    if (!shown->setAmountText(m_row, Side::Expense, m_expenseField->text(), reason))
        return false;
    if (!shown->setAmountText(m_row, Side::Income, m_incomeField->text(), reason))
        return false;
    shown->setMemo(m_row, m_memoField->text());
    return true;
}

void ORVTransactionTemplateLineItemEditorView::controlTextDidChange(QWidget* control)
{
    ORVTransactionTemplateEditorPresenter* shown = presenter();
    if (m_refreshing || !shown || !m_row)
        return;
    // A change in the category field matches neither branch: nothing is stored for it here, but
    // the editor is still told below.
    if (control == m_memoField) {
        shown->setMemo(m_row, m_memoField->text());
    } else if (control == m_expenseField || control == m_incomeField) {
        // An amount counts as soon as it reads as one; unreadable text waits for the field's end.
        auto* field = static_cast<QLineEdit*>(control);
        // A refusal is dropped while typing goes on; amountEdited reports it when the field's
        // editing ends.
        QString ignored;
        (void)shown->setAmountText(m_row,
                                   field == m_incomeField ? ORVTransactionTemplateEditorPresenter::AmountSide::Income
                                                          : ORVTransactionTemplateEditorPresenter::AmountSide::Expense,
                                   field->text(), &ignored);
    }
    if (m_editorView)
        m_editorView->updateLineItemTemplateEditorView(this);
}

void ORVTransactionTemplateLineItemEditorView::amountEdited(QLineEdit* field)
{
    // The field shows the amount as stored once its editing ends.
    if (!field->isModified() || !presenter())
        return;
    // Pressing Return and then leaving the field ends the editing twice. With the flag cleared,
    // the second time does nothing unless something was typed in between, so a refusal is not
    // reported twice.
    field->setModified(false);
    QString reason;
    const auto side = field == m_incomeField ? ORVTransactionTemplateEditorPresenter::AmountSide::Income
                                             : ORVTransactionTemplateEditorPresenter::AmountSide::Expense;
    if (presenter()->setAmountText(m_row, side, field->text(), &reason)) {
        // This row takes the stored form of the amount even over the text just typed; the editor's
        // refresh after it is asked to keep what is being typed.
        refreshValues(false);
        if (m_editorView)
            m_editorView->refreshValues(true);
    } else if (m_editorView) {
        m_editorView->showMessage(reason);
    }
}

void ORVTransactionTemplateLineItemEditorView::deleteLineItemTemplate()
{
    if (m_editorView)
        m_editorView->deleteLineItemTemplateEditorView(this);
}

void ORVTransactionTemplateLineItemEditorView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Inset by 2 on each side, so a row of 480 × 32 gets a background of 476 × 28.
    m_backgroundImageView->setGeometry(rect().adjusted(2, 2, -2, -2));
}

// ---- Sentinel ----

ORVMTransactionTemplateEditorResponderSentinelView::ORVMTransactionTemplateEditorResponderSentinelView(
    ORVTransactionTemplateEditorView* editorView, QWidget* parent)
    : QWidget(parent), m_editorView(editorView)
{
    // Reachable with the Tab key but not by a click.
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(1, 1);
}

void ORVMTransactionTemplateEditorResponderSentinelView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Reset first, so that an arrival that selects nothing answers false instead of repeating the
    // previous answer.
    m_lastArrivalSelected = false;
    if (!m_editorView)
        return;
    // The focus reason alone decides; the guard does not know whether it stands before or after
    // the fields.
    if (event->reason() == Qt::TabFocusReason)
        m_lastArrivalSelected = m_editorView->selectFirstField();
    else if (event->reason() == Qt::BacktabFocusReason)
        m_lastArrivalSelected = m_editorView->selectLastField();
    else
        focusNextChild(); // a direct selection: the guard takes nothing
}
