/*
 * Draws a large button with an image, a title and an information text, and sends an action to a
 * target when clicked. The three parts are child labels that let the mouse through, so the button
 * itself handles presses. A change of size, font or style runs placeSubviews, which sets fonts and
 * widths and then calls layoutTextFields to centre the texts; a new text needs only the second
 * step. Mouse, Space and Return all end in the clicked signal, which leads to sendAction.
 */
#include "Shell/Views/ORVAssistantActionButtonView.h"

#include "Shell/Public/ORVApplicationColors.h"

#include "MacOSSupport/Actions/ORVMResponder.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

ORVAssistantActionButtonView::ORVAssistantActionButtonView(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // With a fixed vertical policy a layout keeps the height from sizeHint and stretches the width
    // only.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_imageView = new QLabel(this);
    m_imageView->setObjectName(QStringLiteral("assistant-action-image"));
    m_imageView->setAlignment(Qt::AlignCenter);
    // Without this the label would be the widget under the pointer, in place of the button.
    m_imageView->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_titleTextField = new QLabel(this);
    m_titleTextField->setObjectName(QStringLiteral("assistant-action-title"));
    m_titleTextField->setWordWrap(true);
    m_titleTextField->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_titleTextField->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_infoTextField = new QLabel(this);
    m_infoTextField->setObjectName(QStringLiteral("assistant-action-information"));
    m_infoTextField->setWordWrap(true);
    m_infoTextField->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_infoTextField->setAttribute(Qt::WA_TransparentForMouseEvents);

    connect(this, &QAbstractButton::clicked, this, &ORVAssistantActionButtonView::sendAction);
    // Pressing and the pointer leaving or coming back redraw the gradient.
    connect(this, &QAbstractButton::pressed, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::released, this, qOverload<>(&QWidget::update));
    // A hidden widget gets its resize event only when it is shown, so the parts are placed by hand
    // here to have a valid layout before that.
    resize(sizeHint());
    placeSubviews();
}

ORVAssistantActionButtonView::~ORVAssistantActionButtonView() = default;

void ORVAssistantActionButtonView::keyPressEvent(QKeyEvent* event)
{
    // Return belongs to the sheet's default button (Continue, Done) where it shows one; on a screen
    // of choices alone it takes the focused choice, as Space does.
    const bool plainReturn =
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // A default button counts only when it is enabled and not hidden within the window.
    // isVisibleTo also gives the right answer while the window itself is not yet on screen.
    const auto hasDefaultButton = [this] {
        for (const QPushButton* button : window()->findChildren<QPushButton*>())
            if (button->isDefault() && button->isVisibleTo(window()) && button->isEnabled())
                return true;
        return false;
    };
    // The keypad's Enter counts as plain because its keypad modifier was masked out above; Shift
    // or Ctrl with Return does not. Other keys, and Return when a default button exists, go to the
    // base class.
    if (plainReturn && isEnabled() && !hasDefaultButton()) {
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

QString ORVAssistantActionButtonView::title() const
{
    return m_titleTextField->text();
}

void ORVAssistantActionButtonView::setTitle(const QString& title)
{
    m_titleTextField->setText(title);
    // The visible text sits in a child label and the button's own text is empty, so assistive
    // tools need the name set here.
    setAccessibleName(title);
    layoutTextFields();
}

QString ORVAssistantActionButtonView::information() const
{
    return m_infoTextField->text();
}

void ORVAssistantActionButtonView::setInformation(const QString& information)
{
    m_infoTextField->setText(information);
    setAccessibleDescription(information);
    layoutTextFields();
}

void ORVAssistantActionButtonView::setImage(const QIcon& image)
{
    m_image = image;
    // Asks for a pixmap that matches the screen's pixel ratio: at 2 it may have twice ImageSize
    // pixels each way and still be shown at ImageSize.
    const qreal ratio = devicePixelRatioF();
    QPixmap pixmap = image.pixmap(QSize(ImageSize, ImageSize), ratio);
    m_imageView->setPixmap(pixmap);
}

void ORVAssistantActionButtonView::setHighlighted(bool highlighted)
{
    if (highlighted == isDown())
        return;
    // setDown emits neither pressed nor released, so the redraw connected to those signals does
    // not happen through them.
    setDown(highlighted);
    layoutTextFields();
    update();
}

QSize ORVAssistantActionButtonView::sizeHint() const
{
    return {380, 96};
}

QSize ORVAssistantActionButtonView::minimumSizeHint() const
{
    return {240, ImageSize + 2 * 8};
}

void ORVAssistantActionButtonView::placeSubviews()
{
    const QRect bounds = rect();
    // Centres the image vertically; the texts begin to the right of it, at left.
    const QRect image(ImageLeft, bounds.y() + bounds.height() / 2 - ImageSize / 2, ImageSize, ImageSize);
    m_imageView->setGeometry(image);
    const int left = image.x() + image.width() + ImageLeft - 2;

    QFont titleFont = font();
    titleFont.setBold(true);
    m_titleTextField->setFont(titleFont);
    QFont infoFont = font();
    // Worked out from the button's own font each time, so repeated calls do not shrink the text
    // further: 12 points always give 10.2.
    infoFont.setPointSizeF(font().pointSizeF() * 0.85);
    m_infoTextField->setFont(infoFont);

    m_titleTextField->setGeometry(left, bounds.y() + TitleTop, bounds.x() + bounds.width() - left, TitleHeight);
    const int infoWidth = bounds.x() + bounds.width() - left - InfoRightMargin;
    // layoutTextFields reads this size, so it has to be set before the call at the end, as do the
    // fonts, which decide how the text wraps.
    m_maxInfoFieldSize = QSizeF(infoWidth, bounds.y() + bounds.height() - TitleHeight);
    m_infoTextField->setGeometry(left, bounds.y() + TitleTop + TitleHeight, infoWidth, int(m_maxInfoFieldSize.height()));
    layoutTextFields();
}

void ORVAssistantActionButtonView::layoutTextFields()
{
    const QRect bounds = rect();
    const qreal middle = bounds.y() + bounds.height() / 2.0;
    const int width = int(m_maxInfoFieldSize.width());
    const int maxHeight = int(m_maxInfoFieldSize.height());
    const bool hasInformation = !m_infoTextField->text().isEmpty();
    // The height the text needs within the widest field; an empty text needs one line.
    const int needed = hasInformation ? m_infoTextField->heightForWidth(width) : m_infoTextField->fontMetrics().height();
    // Text that needs more than the room available is cut at the bottom.
    const int height = std::min(needed, maxHeight);
    const qreal titleHeight = m_titleTextField->height();
    // Title and information are centred as one block. In a button 96 high, a title of 20 and a
    // text of 30 give infoY = 48 - 15 + 10 = 43 and titleY = 23, so the block runs from 23 to 73
    // around the middle at 48. Without information and with a line of 16, infoY is 50 and titleY
    // 40, which centres the title's first line, as the title is aligned to the top of its field.
    const qreal infoY = middle - height / 2.0 + titleHeight / 2.0;
    const qreal titleY = hasInformation ? infoY - titleHeight : infoY - titleHeight / 2.0;
    m_infoTextField->setGeometry(m_infoTextField->x(), qRound(infoY), width, height);
    m_titleTextField->move(m_titleTextField->x(), qRound(titleY));
}

void ORVAssistantActionButtonView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The colours are looked up at each painting, so a switch between light and dark shows at the
    // next redraw.
    const bool dark = ORVApplicationColors::isDarkAppearance(palette());
    const QColor start = ORVApplicationColors::namedColor(ORVApplicationColors::assistantButtonStartGradient, dark);
    const QColor end = ORVApplicationColors::namedColor(ORVApplicationColors::assistantButtonEndGradient, dark);
    // The half-pixel inset puts the one-pixel border on whole pixels and keeps it inside the
    // widget.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(shape, CornerRadius, CornerRadius);
    // The start colour on top while resting, at the bottom while pressed.
    const bool highlighted = isHighlighted();
    QLinearGradient gradient(shape.center().x(), highlighted ? shape.top() : shape.bottom(), shape.center().x(),
                             highlighted ? shape.bottom() : shape.top());
    gradient.setColorAt(0.0, end);
    gradient.setColorAt(1.0, start);
    painter.fillPath(path, gradient);
    QColor border = palette().color(QPalette::WindowText);
    border.setAlphaF(0.5);
    painter.setPen(QPen(border, 1));
    painter.drawPath(path);
    // The focus ring lies two pixels inside the border, with a slightly smaller radius so that the
    // corners run alongside.
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawRoundedRect(shape.adjusted(2, 2, -2, -2), CornerRadius - 1, CornerRadius - 1);
    }
}

void ORVAssistantActionButtonView::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    placeSubviews();
}

void ORVAssistantActionButtonView::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    // placeSubviews sets fonts on the labels only, so it does not cause another font change of the
    // button and cannot call itself this way.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        placeSubviews();
}

void ORVAssistantActionButtonView::sendAction()
{
    // A click does nothing when there is no target, no action name, or the target does not respond
    // to the action. The button passes itself along in the command.
    if (m_target && !m_action.isEmpty() && m_target->respondsToAction(m_action))
        m_target->performAction(m_action, ORVMCommand(this));
}
