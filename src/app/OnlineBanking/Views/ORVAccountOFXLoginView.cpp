/*
 * Builds a form whose rows are created and deleted at run time under a fixed text and error line.
 * Both row methods go through addLabel(), which appends to m_rowLabels; the size of that list is
 * the next grid row, so it must grow by one label per row. m_rowWidgets holds labels and editors
 * alike and is what clearForm() deletes. Link clicks and text edits leave as signals, while a
 * popup's changes must be watched on the returned box.
 */
#include "OnlineBanking/Views/ORVAccountOFXLoginView.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

ORVAccountOFXLoginView::ORVAccountOFXLoginView(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_mainText = new QLabel(this);
    m_mainText->setObjectName(QStringLiteral("ofxLoginMainText"));
    m_mainText->setWordWrap(true);
    m_mainText->setTextFormat(Qt::RichText);
    m_mainText->setOpenExternalLinks(false);
    m_mainText->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // With external links off the label only reports a click; it is passed on as a QUrl for the
    // owner to handle.
    connect(m_mainText, &QLabel::linkActivated, this, [this](const QString& link) { emit linkActivated(QUrl(link)); });
    layout->addWidget(m_mainText);
    m_errorLine = new QLabel(this);
    m_errorLine->setObjectName(QStringLiteral("ofxLoginErrorLine"));
    m_errorLine->setTextFormat(Qt::PlainText);
    m_errorLine->setWordWrap(true);
    m_errorLine->setAlignment(Qt::AlignHCenter);
    m_errorLine->setMaximumWidth(300);
    QFont bold = m_errorLine->font();
    bold.setBold(true);
    m_errorLine->setFont(bold);
    QPalette palette = m_errorLine->palette();
    palette.setColor(QPalette::WindowText, QColor(Qt::red));
    m_errorLine->setPalette(palette);
    m_errorLine->hide();
    layout->addSpacing(8);
    layout->addWidget(m_errorLine, 0, Qt::AlignHCenter);
    m_form = new QWidget(this);
    m_rows = new QGridLayout(m_form);
    m_rows->setContentsMargins(0, 8, 0, 0);
    layout->addWidget(m_form, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

// Rounds the total once, not each character: an advance of 84.3 gives 85.
int ORVAccountOFXLoginView::widthForCharacters(const QFont& font, int count)
{
    const QFontMetricsF metrics(font);
    return int(std::ceil(metrics.horizontalAdvance(QString(count, QLatin1Char('M')))));
}

void ORVAccountOFXLoginView::setMainText(const QString& text, const QUrl& link)
{
    // The label renders rich text, so the plain text is escaped first; otherwise a "<" in it would
    // be read as markup.
    QString html = text.toHtmlEscaped();
    if (link.isValid()) {
        const QString address = link.toString().toHtmlEscaped();
        // Both %1 marks take the same address. Only this literal goes through arg(), so a "%1" in
        // the main text stays as it is.
        html += QStringLiteral("<a href=\"%1\">%1</a>.").arg(address);
    }
    m_mainText->setText(html);
}

void ORVAccountOFXLoginView::clearForm()
{
    setErrorLine({});
    // Deletes at once, which also takes the widgets out of the grid, so field() can't find an old
    // editor under a reused name. Pointers from the row methods, rowLabels() and field() dangle
    // afterwards; don't call this from a slot run by a row's own signal.
    for (QWidget* widget : std::as_const(m_rowWidgets))
        delete widget;
    m_rowWidgets.clear();
    m_rowLabels.clear();
}

void ORVAccountOFXLoginView::setErrorLine(const QString& text)
{
    m_errorLine->setText(text);
    // As wide as the text up to 300, wrapping beyond.
    const int width = int(std::ceil(QFontMetricsF(m_errorLine->font()).horizontalAdvance(text)));
    // A text 180 wide gets a minimum of 180; one 420 wide gets 300 and wraps.
    m_errorLine->setMinimumWidth(std::min(width, m_errorLine->maximumWidth()));
    m_errorLine->setVisible(!text.isEmpty());
}

QLabel* ORVAccountOFXLoginView::addLabel(const QString& label, int row)
{
    auto* text = new QLabel(label, m_form);
    text->setTextFormat(Qt::PlainText);
    // A label wraps only when it is wider than the column allows.
    constexpr int widestLabel = 220;
    const int width = int(std::ceil(QFontMetricsF(text->font()).horizontalAdvance(label)));
    // A label 150 wide stays on one line with a minimum of 150; one 300 wide wraps at 220.
    text->setWordWrap(width > widestLabel);
    text->setMinimumWidth(std::min(width, widestLabel));
    text->setMaximumWidth(widestLabel);
    text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_rows->addWidget(text, row, 0);
    m_rowLabels.append(text);
    m_rowWidgets.append(text);
    return text;
}

QLineEdit* ORVAccountOFXLoginView::addTextRow(const QString& label, int characters, bool sensitive, const QString& name)
{
    // Read before addLabel() grows the list: with two rows present the new one gets index 2.
    const int row = int(m_rowLabels.size());
    QLabel* text = addLabel(label, row);
    auto* editor = new QLineEdit(m_form);
    editor->setObjectName(name);
    if (sensitive)
        editor->setEchoMode(QLineEdit::Password);
    // Room for the frame on both sides plus 8: a frame of 2 adds 12 to the width of the
    // characters.
    const int margins = editor->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) * 2 + 8;
    editor->setFixedWidth(widthForCharacters(editor->font(), characters) + margins);
    text->setBuddy(editor);
    // textChanged also fires when code sets the text, so prefilling the returned editor emits
    // fieldEdited too.
    connect(editor, &QLineEdit::textChanged, this, &ORVAccountOFXLoginView::fieldEdited);
    m_rows->addWidget(editor, row, 1);
    m_rowWidgets.append(editor);
    return editor;
}

QComboBox* ORVAccountOFXLoginView::addPopupRow(const QString& label, int characters, const QStringList& items, const QString& name)
{
    const int row = int(m_rowLabels.size());
    QLabel* text = addLabel(label, row);
    auto* popup = new QComboBox(m_form);
    popup->setObjectName(name);
    popup->addItems(items);
    popup->setFixedWidth(widthForCharacters(popup->font(), characters) + 8);
    text->setBuddy(popup);
    m_rows->addWidget(popup, row, 1, Qt::AlignLeft);
    m_rowWidgets.append(popup);
    return popup;
}

// Null when no row has the name, or when the name belongs to a popup row.
QLineEdit* ORVAccountOFXLoginView::field(const QString& name) const
{
    return m_form->findChild<QLineEdit*>(name);
}
