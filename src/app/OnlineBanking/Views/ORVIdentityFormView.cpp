/*
 * Stacks two labels, each hidden while its text is empty, above a grid that callers extend row by
 * row. A row's widgets are entered by name in m_captions and m_fields, and the lookups, text() and
 * the caption error state all work from these two tables. Changes in the rows' widgets are merged
 * into the single signal edited(), so a listener reads the current values back by name.
 */
#include "OnlineBanking/Views/ORVIdentityFormView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int identityFormFieldWidth = 240;

} // namespace

ORVIdentityFormView::ORVIdentityFormView(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    m_mainText = new QLabel(this);
    m_mainText->setTextFormat(Qt::PlainText);
    m_mainText->setWordWrap(true);
    m_mainText->setObjectName(QStringLiteral("mainText"));
    m_mainText->hide();
    column->addWidget(m_mainText);
    m_errorLine = new QLabel(this);
    m_errorLine->setTextFormat(Qt::PlainText);
    m_errorLine->setWordWrap(true);
    m_errorLine->setAlignment(Qt::AlignCenter);
    m_errorLine->setObjectName(QStringLiteral("errorLine"));
    // The font and palette are copied, changed in one respect and set again, so the label keeps
    // the rest of its inherited look.
    QFont bold = m_errorLine->font();
    bold.setBold(true);
    m_errorLine->setFont(bold);
    QPalette red = m_errorLine->palette();
    red.setColor(QPalette::WindowText, errorColor());
    m_errorLine->setPalette(red);
    m_errorLine->hide();
    column->addWidget(m_errorLine);
    m_rows = new QGridLayout;
    m_rows->setHorizontalSpacing(8);
    m_rows->setVerticalSpacing(6);
    m_rows->setColumnStretch(2, 1);
    column->addLayout(m_rows);
    column->addStretch(1);
}

void ORVIdentityFormView::setMainText(const QString& text)
{
    m_mainText->setText(text);
    m_mainText->setVisible(!text.isEmpty());
}

void ORVIdentityFormView::setErrorLine(const QString& text)
{
    m_errorLine->setText(text);
    m_errorLine->setVisible(!text.isEmpty());
}

// Opens a new grid row, which the caller must fill before another row is added. Reusing a name
// replaces the table entry: the earlier caption stays on screen but can no longer be found by that
// name.
QLabel* ORVIdentityFormView::addCaption(const QString& caption, const QString& name)
{
    auto* label = new QLabel(caption, this);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setObjectName(name + QStringLiteral("Caption"));
    // An empty QGridLayout already counts one row, so the first caption goes to row 1. The count
    // is then 2, and the caller places its field in row 2 - 1 = 1.
    m_rows->addWidget(label, m_rows->rowCount(), 0);
    m_captions.insert(name, label);
    return label;
}

QLineEdit* ORVIdentityFormView::addTextRow(const QString& caption, const QString& name, bool secret)
{
    QLabel* label = addCaption(caption, name);
    auto* field = new QLineEdit(this);
    field->setObjectName(name);
    field->setFixedWidth(identityFormFieldWidth);
    if (secret) {
        field->setEchoMode(QLineEdit::Password);
        field->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    }
    label->setBuddy(field);
    // The last row is the one addCaption has just opened, so the caption has to be added before
    // the field.
    m_rows->addWidget(field, m_rows->rowCount() - 1, 1);
    m_fields.insert(name, field);
    connect(field, &QLineEdit::textEdited, this, &ORVIdentityFormView::edited);
    return field;
}

QComboBox* ORVIdentityFormView::addPopupRow(const QString& caption, const QString& name, const QStringList& items)
{
    QLabel* label = addCaption(caption, name);
    auto* popup = new QComboBox(this);
    popup->setObjectName(name);
    popup->addItems(items);
    // Adding items to an empty combo box selects the first one. Resetting to -1 shows no choice,
    // and text() stays empty until one is made.
    popup->setCurrentIndex(-1);
    popup->setMinimumWidth(identityFormFieldWidth);
    label->setBuddy(popup);
    // Left alignment keeps the pop-up at its own width instead of stretching it over both columns.
    m_rows->addWidget(popup, m_rows->rowCount() - 1, 1, 1, 2, Qt::AlignLeft);
    m_fields.insert(name, popup);
    connect(popup, &QComboBox::activated, this, &ORVIdentityFormView::edited);
    return popup;
}

// The box carries its own text and gets no caption, so caption(name) is null and setCaptionInError
// does nothing for it.
QCheckBox* ORVIdentityFormView::addCheckRow(const QString& text, const QString& name)
{
    auto* box = new QCheckBox(text, this);
    box->setObjectName(name);
    m_rows->addWidget(box, m_rows->rowCount(), 1, 1, 2);
    m_fields.insert(name, box);
    // Unlike textEdited and activated, toggled also fires when code changes the tick, so
    // setChecked can emit edited().
    connect(box, &QCheckBox::toggled, this, &ORVIdentityFormView::edited);
    return box;
}

// Null for an unknown name and also for a name that belongs to another kind of widget; popup() and
// check() behave alike.
QLineEdit* ORVIdentityFormView::field(const QString& name) const
{
    return qobject_cast<QLineEdit*>(m_fields.value(name));
}

QComboBox* ORVIdentityFormView::popup(const QString& name) const
{
    return qobject_cast<QComboBox*>(m_fields.value(name));
}

QCheckBox* ORVIdentityFormView::check(const QString& name) const
{
    return qobject_cast<QCheckBox*>(m_fields.value(name));
}

// Tries a text field first, then a pop-up. A pop-up without a choice, a tick box and an unknown
// name all give an empty string.
QString ORVIdentityFormView::text(const QString& name) const
{
    if (const QLineEdit* editor = field(name))
        return editor->text();
    if (const QComboBox* choice = popup(name))
        return choice->currentIndex() < 0 ? QString() : choice->currentText();
    return {};
}

QColor ORVIdentityFormView::errorColor()
{
    return QColor(0xff, 0x3b, 0x30);
}

QColor ORVIdentityFormView::validColor() const
{
    return palette().color(QPalette::WindowText);
}

void ORVIdentityFormView::setCaptionInError(const QString& name, bool error)
{
    QLabel* label = caption(name);
    if (!label)
        return;
    QPalette colours = label->palette();
    // The normal colour comes from the form's palette, because the label's own may still hold the
    // red of an earlier error.
    colours.setColor(QPalette::WindowText, error ? errorColor() : validColor());
    label->setPalette(colours);
    // The state is kept as a property so that isCaptionInError need not compare colours.
    label->setProperty("inError", error);
}

bool ORVIdentityFormView::isCaptionInError(const QString& name) const
{
    const QLabel* label = caption(name);
    return label && label->property("inError").toBool();
}
