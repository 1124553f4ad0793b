#include "MacOSSupport/Controls/ORVMLayoutDateField.h"

#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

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
    const QString trimmed = text.trimmed();
    std::optional<orv::Date> date;
    orv::Error refusal;
    // The ISO form and the forms with a month's name are read before the short style, whose
    // completion of partial dates would take their digits for a month and a day.
    std::optional<orv::Date> other;
    static const QRegularExpression isoShape(QStringLiteral("^\\d{4}-\\d{1,2}-\\d{1,2}$"));
    const bool iso = isoShape.match(trimmed).hasMatch();
    if (iso)
        other = readISOForm(trimmed);
    else if (std::any_of(trimmed.cbegin(), trimmed.cend(), [](QChar character) { return character.isLetter(); }))
        other = readOtherForms(trimmed);
    if (!other && iso) {
        if (error)
            *error = orv::Error::make(orv::NSCocoaErrorDomain, orv::DateFormatter::FormattingError,
                                      QCoreApplication::translate("Localizable", "\u201c%1\u201d is not a date.").arg(trimmed));
        return false;
    }
    // Every form is read again in the short one, so that the minimum date holds for all of them.
    const QString shortText = other ? m_formatter.stringFromDate(*other) : text;
    if (!m_formatter.getObjectValue(&date, shortText, nullptr, &refusal)) {
        if (error)
            *error = refusal;
        return false;
    }
    if (other)
        date = other;
    *value = date ? QVariant(date->toQDateTime()) : QVariant();
    return true;
}

std::optional<orv::Date> ORVMLayoutDateFormatter::readOtherForms(const QString& text) const
{
    if (text.isEmpty())
        return std::nullopt;
    // A plain formatter of the same locale, calendar and time zone.
    orv::DateFormatter reader = m_formatter;
    reader.setTimeStyle(orv::DateFormatter::Style::None);
    reader.setLenient(true);
    orv::Date date;
    for (const auto style : {orv::DateFormatter::Style::Medium, orv::DateFormatter::Style::Long}) {
        reader.setDateStyle(style);
        if (reader.getObjectValue(&date, text))
            return date;
    }
    for (const char* pattern : {"d MMM y", "d MMMM y"}) {
        reader.setDateFormat(QString::fromLatin1(pattern));
        if (reader.getObjectValue(&date, text))
            return date;
    }
    return std::nullopt;
}

std::optional<orv::Date> ORVMLayoutDateFormatter::readISOForm(const QString& text) const
{
    // Read strictly: the year, the month and the day.
    orv::DateFormatter reader = m_formatter;
    reader.setTimeStyle(orv::DateFormatter::Style::None);
    reader.setLenient(false);
    reader.setDateFormat(QStringLiteral("y-M-d"));
    orv::Date date;
    if (reader.getObjectValue(&date, text))
        return date;
    return std::nullopt;
}

// ---- calendar window ----

ORVMLayoutDateCalendarPopup::ORVMLayoutDateCalendarPopup(QWidget* window)
    // A tool tip's kind of window: shown, it never becomes the active window, so the field's window
    // keeps the keyboard and the typed keys stay in the field (a tool window was made active on
    // some platforms, and the keys then went elsewhere).
    : QFrame(window, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus), m_calendar(new QCalendarWidget(this))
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

void ORVMLayoutDateTextField::setDateFormatter(const std::shared_ptr<ORVMLayoutDateFormatter>& formatter)
{
    m_ownFormatter = formatter;
}

std::shared_ptr<ORVMLayoutDateFormatter> ORVMLayoutDateTextField::dateFormatter() const
{
    if (textFieldPrimitive)
        return std::dynamic_pointer_cast<ORVMLayoutDateFormatter>(textFieldPrimitive->formatter());
    return m_ownFormatter;
}

const ORVCLayoutFormatter* ORVMLayoutDateTextField::textFormatter() const
{
    if (textFieldPrimitive)
        return textFieldPrimitive->formatter().get();
    return m_ownFormatter.get();
}

orv::Calendar ORVMLayoutDateTextField::calendar() const
{
    const auto formatter = dateFormatter();
    return formatter ? formatter->calendar() : orv::Calendar();
}

std::optional<orv::Date> ORVMLayoutDateTextField::dateValue() const
{
    const ORVCLayoutFormatter* formatter = textFormatter();
    if (!formatter)
        return std::nullopt;
    QVariant value;
    orv::Error error;
    if (text().trimmed().isEmpty() || !formatter->getObjectValue(&value, text(), &error))
        return std::nullopt;
    return ORVMLayoutDateFormatter::dateFromValue(value);
}

void ORVMLayoutDateTextField::setDateValue(orv::Date date)
{
    const ORVCLayoutFormatter* formatter = textFormatter();
    if (!formatter)
        return;
    setText(formatter->stringForObjectValue(date.toQDateTime()));
    selectAll();
    syncPopup();
    // Outside a layout the owner hears the change of text.
    if (!textFieldPrimitive)
        return;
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
    const bool passing = event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
    if (!passing)
        hidePopupDatePicker();
    ORVMLayoutTextField::focusOutEvent(event);
    // Outside a layout, a date typed in another form shows in the formatter's once it is left.
    if (!passing && !textFieldPrimitive && m_ownFormatter)
        if (const std::optional<orv::Date> date = dateValue()) {
            const QString shown = m_ownFormatter->stringForObjectValue(date->toQDateTime());
            if (shown != text())
                setText(shown);
        }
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
