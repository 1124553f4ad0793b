#include "MacOSSupport/Controls/ORVMLayoutDateField.h"

#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QCalendarWidget>
#include <QDateTime>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// How long a picked date stays visible in the calendar before it closes.
constexpr int ORVMLayoutDateFieldCloseDelay = 200;

QDate ORVMLayoutDateFieldDayOf(const orv::Calendar& calendar, orv::Date date)
{
    const orv::DateComponents day = calendar.components(orv::CalendarUnitYear | orv::CalendarUnitMonth | orv::CalendarUnitDay, date);
    return QDate(int(day.year), int(day.month), int(day.day));
}

std::optional<orv::Date> ORVMLayoutDateFieldDateOf(const orv::Calendar& calendar, const QDate& day)
{
    orv::DateComponents components;
    components.year = day.year();
    components.month = day.month();
    components.day = day.day();
    return calendar.dateFromComponents(components);
}
} // namespace

// ---- formatter ----

ORVMLayoutDateFormatter::ORVMLayoutDateFormatter()
{
    m_formatter.setDateStyle(orv::DateFormatter::Style::Short);
    m_formatter.setTimeStyle(orv::DateFormatter::Style::None);
}

std::optional<orv::Date> ORVMLayoutDateFormatter::dateFromValue(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<QDateTime>() && value.toDateTime().isValid())
        return orv::Date::fromQDateTime(value.toDateTime());
    if (value.metaType() == QMetaType::fromType<orv::Date>())
        return value.value<orv::Date>();
    return std::nullopt;
}

QString ORVMLayoutDateFormatter::stringForObjectValue(const QVariant& value) const
{
    const std::optional<orv::Date> date = dateFromValue(value);
    return date ? m_formatter.stringFromDate(*date) : QString();
}

bool ORVMLayoutDateFormatter::getObjectValue(QVariant* value, const QString& text, orv::Error* error) const
{
    std::optional<orv::Date> date;
    if (!m_formatter.getObjectValue(&date, text, nullptr, error))
        return false;
    *value = date ? QVariant(date->toQDateTime()) : QVariant();
    return true;
}

// ---- calendar window ----

ORVMLayoutDateCalendarPopup::ORVMLayoutDateCalendarPopup(QWidget* window)
    : QFrame(window, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus), m_calendar(new QCalendarWidget(this))
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFrameShape(QFrame::StyledPanel);
    // The keys stay with the field: nothing in the calendar takes the focus.
    m_calendar->setFocusPolicy(Qt::NoFocus);
    for (QWidget* part : m_calendar->findChildren<QWidget*>())
        part->setFocusPolicy(Qt::NoFocus);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_calendar);
    adjustSize();
}

// ---- widget ----

ORVMLayoutDateTextField::ORVMLayoutDateTextField(QWidget* parent) : ORVMLayoutTextField(parent)
{
    m_closeTimer.setSingleShot(true);
    m_closeTimer.setInterval(ORVMLayoutDateFieldCloseDelay);
    QObject::connect(&m_closeTimer, &QTimer::timeout, this, [this] { hidePopupDatePicker(); });
}

ORVMLayoutDateTextField::~ORVMLayoutDateTextField()
{
    m_closeTimer.stop();
    delete m_popup.data(); // a child of the window, which may outlive the field
}

orv::Calendar ORVMLayoutDateTextField::calendar() const
{
    const auto formatter = textFieldPrimitive ? std::dynamic_pointer_cast<ORVMLayoutDateFormatter>(textFieldPrimitive->formatter()) : nullptr;
    return formatter ? formatter->calendar() : orv::Calendar();
}

std::optional<orv::Date> ORVMLayoutDateTextField::dateValue() const
{
    if (!textFieldPrimitive || !textFieldPrimitive->formatter())
        return std::nullopt;
    QVariant value;
    orv::Error error;
    if (text().trimmed().isEmpty() || !textFieldPrimitive->formatter()->getObjectValue(&value, text(), &error))
        return std::nullopt;
    return ORVMLayoutDateFormatter::dateFromValue(value);
}

void ORVMLayoutDateTextField::setDateValue(orv::Date date)
{
    if (!textFieldPrimitive || !textFieldPrimitive->formatter())
        return;
    setText(textFieldPrimitive->formatter()->stringForObjectValue(date.toQDateTime()));
    selectAll();
    syncPopup();
    // The road of typing (the formatter, then the binding), but always written, and a model that
    // refuses the date says why: it stays unchanged and its error is shown.
    orv::Error error;
    if (!textFieldPrimitive->widgetDidSetText(text(), &error)) {
        presentError(error);
        return;
    }
    // The model's validation may have moved the date; the field then shows that one, and so does
    // the calendar.
    selectAll();
    syncPopup();
}

void ORVMLayoutDateTextField::presentError(const orv::Error& error)
{
    ORVMAlert alert = ORVMAlert::make(error.localizedDescription());
    alert.informativeText = error.localizedRecoverySuggestion();
    ORVMSheetPresenter::shared().presentAlert(window(), alert, {});
}

void ORVMLayoutDateTextField::changeDate(qint64 days, qint64 weeks, qint64 months, qint64 years)
{
    const std::optional<orv::Date> current = dateValue();
    if (!current)
        return;
    const std::optional<orv::Date> base = m_popup ? popupDate() : current;
    orv::DateComponents step;
    step.day = days;
    step.weekOfYear = weeks;
    step.month = months;
    step.year = years;
    if (const std::optional<orv::Date> stepped = calendar().dateByAddingComponents(step, base.value_or(*current)))
        setDateValue(*stepped);
}

ORVMLayoutDateCalendarPopup* ORVMLayoutDateTextField::popupWindow()
{
    m_closeTimer.stop();
    if (!m_popup) {
        m_popup = new ORVMLayoutDateCalendarPopup(window());
        const orv::Calendar calendar = this->calendar();
        m_popup->calendarWidget()->setFirstDayOfWeek(Qt::DayOfWeek(calendar.firstWeekday() == 1 ? 7 : calendar.firstWeekday() - 1));
        syncPopup();
        QObject::connect(m_popup->calendarWidget(), &QCalendarWidget::clicked, this, [this](QDate day) { calendarPickedDate(day); });
    }
    return m_popup;
}

std::optional<orv::Date> ORVMLayoutDateTextField::popupDate() const
{
    if (!m_popup)
        return std::nullopt;
    return ORVMLayoutDateFieldDateOf(calendar(), m_popup->calendarWidget()->selectedDate());
}

void ORVMLayoutDateTextField::syncPopup()
{
    if (!m_popup)
        return;
    const orv::Date shown = dateValue().value_or(calendar().now());
    QCalendarWidget* picker = m_popup->calendarWidget();
    const QSignalBlocker quiet(picker); // no pick is reported for a date the field set
    picker->setSelectedDate(ORVMLayoutDateFieldDayOf(calendar(), shown));
}

void ORVMLayoutDateTextField::showPopupDatePicker()
{
    if (m_popup || !window())
        return;
    if (!hasFocus())
        setFocus(Qt::OtherFocusReason);
    popupWindow();
    placePopup();
    m_popup->show();
    watchAncestors(true);
}

void ORVMLayoutDateTextField::hidePopupDatePicker()
{
    m_closeTimer.stop();
    if (!m_popup)
        return;
    watchAncestors(false);
    // The next showing builds the calendar again, with the field's date of that moment.
    m_popup->hide();
    m_popup->deleteLater();
    m_popup = nullptr;
}

void ORVMLayoutDateTextField::complete()
{
    if (m_popup)
        hidePopupDatePicker();
    else
        showPopupDatePicker();
}

void ORVMLayoutDateTextField::calendarPickedDate(const QDate& day)
{
    if (const std::optional<orv::Date> date = ORVMLayoutDateFieldDateOf(calendar(), day))
        setDateValue(*date);
    m_closeTimer.start();
}

QPoint ORVMLayoutDateTextField::popupTopLeft(const QRect& field, QSize popup, int position, const QRect& screen)
{
    QPoint topLeft;
    switch (position) {
    case BelowCentered:
        topLeft = QPoint(field.x() + (field.width() - popup.width()) / 2, field.y() + field.height());
        break;
    case RightTopAligned:
        topLeft = QPoint(field.x() + field.width(), field.y());
        break;
    default:
        topLeft = QPoint(field.x(), field.y() + field.height());
        break;
    }
    if (!screen.contains(QRect(topLeft, popup)))
        topLeft = QPoint(field.x() + field.width() / 2, field.y() - popup.height());
    return topLeft;
}

void ORVMLayoutDateTextField::placePopup()
{
    if (!m_popup)
        return;
    const QRect field(mapToGlobal(QPoint(0, 0)), size());
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(field.topLeft(), QSize(1 << 20, 1 << 20));
    const QPoint globalTopLeft = popupTopLeft(field, m_popup->sizeHint(), calendarPosition, available);
    // A child window is placed in its parent's coordinates.
    m_popup->move(m_popup->parentWidget() ? m_popup->parentWidget()->mapFromGlobal(globalTopLeft) : globalTopLeft);
    m_popup->resize(m_popup->sizeHint());
}

void ORVMLayoutDateTextField::watchAncestors(bool watch)
{
    for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (watch)
            ancestor->installEventFilter(this);
        else
            ancestor->removeEventFilter(this);
        if (ancestor->isWindow())
            break;
    }
}

void ORVMLayoutDateTextField::followLayout()
{
    if (!m_popup)
        return;
    if (visibleRegion().boundingRect() == rect())
        placePopup();
    else
        hidePopupDatePicker();
}

bool ORVMLayoutDateTextField::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        followLayout();
    return ORVMLayoutTextField::eventFilter(watched, event);
}

void ORVMLayoutDateTextField::moveEvent(QMoveEvent* event)
{
    ORVMLayoutTextField::moveEvent(event);
    followLayout();
}

void ORVMLayoutDateTextField::hideEvent(QHideEvent* event)
{
    hidePopupDatePicker();
    ORVMLayoutTextField::hideEvent(event);
}

void ORVMLayoutDateTextField::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_F4) { // completion: the calendar opens or closes
        complete();
        event->accept();
        return;
    }
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        if (m_popup)
            changeDate(0, key == Qt::Key_Up ? -1 : 1);
        else
            showPopupDatePicker();
        event->accept();
        return;
    }
    if (m_popup) {
        if (key == Qt::Key_Left || key == Qt::Key_Right) {
            changeDate(key == Qt::Key_Left ? -1 : 1, 0);
            event->accept();
            return;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            hidePopupDatePicker();
            event->accept();
            return;
        }
    }
    // The brackets step the date and never enter the text.
    const QString typed = event->text();
    if (typed.contains(QLatin1Char('[')) || typed.contains(QLatin1Char(']'))) {
        changeDate(typed.contains(QLatin1Char('[')) ? -1 : 1, 0);
        event->accept();
        return;
    }
    ORVMLayoutTextField::keyPressEvent(event);
}

void ORVMLayoutDateTextField::focusInEvent(QFocusEvent* event)
{
    ORVMLayoutTextField::focusInEvent(event);
    // Editing starts: the calendar opens, whether the field was clicked or tabbed into.
    if (isEnabled() && !isReadOnly() && event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        showPopupDatePicker();
}

void ORVMLayoutDateTextField::focusOutEvent(QFocusEvent* event)
{
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        hidePopupDatePicker();
    ORVMLayoutTextField::focusOutEvent(event);
}

// ---- primitive ----

ORVMLayoutDatePrimitive::ORVMLayoutDatePrimitive()
{
    setFormatter(std::make_shared<ORVMLayoutDateFormatter>());
}

std::shared_ptr<ORVMLayoutDateFormatter> ORVMLayoutDatePrimitive::dateFormatter() const
{
    return std::dynamic_pointer_cast<ORVMLayoutDateFormatter>(formatter());
}

void ORVMLayoutDatePrimitive::setCalendarPosition(int position)
{
    if (position == m_calendarPosition)
        return;
    m_calendarPosition = position;
    updateNativeView();
}

void ORVMLayoutDatePrimitive::configureWidget(ORVMLayoutTextField* widget) const
{
    ORVMLayoutTextFieldPrimitive::configureWidget(widget);
    if (auto* dateWidget = dynamic_cast<ORVMLayoutDateTextField*>(widget))
        dateWidget->calendarPosition = m_calendarPosition;
}

void ORVMLayoutDatePrimitive::copyPropertiesTo(ORVCLayoutPrimitive& copy) const
{
    ORVMLayoutTextFieldPrimitive::copyPropertiesTo(copy);
    static_cast<ORVMLayoutDatePrimitive&>(copy).m_calendarPosition = m_calendarPosition;
}
