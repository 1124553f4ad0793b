#pragma once
// Date entry: a text field whose formatter reads typed dates, a calendar that opens under the field
// while it is edited, and keys that step the date ("[" and "]" a day, the arrows a day or a week).
//
// - `ORVMLayoutDateFormatter` is the application's date formatter as a layout formatter; values
//   are QDateTime. Its calendar (the document's) writes the text and steps the dates. It writes
//   the short style and reads, besides what the short style reads, the locale's medium and long
//   dates, a day before its month's name ("15 Nov 2026") and the ISO form ("2026-11-15").
// - `ORVMLayoutDateTextField` is the widget. The calendar is a frameless window of the field's
//   window that never takes the focus, so the keys stay with the field while it is shown; it is
//   shown and hidden like any window, never run in an event loop of its own. Outside a layout
//   (a form of widgets) the field is given a formatter of its own; its owner hears the date
//   through `textChanged` and reads it with `dateValue`, and leaving the field shows a date
//   typed in another form in the formatter's.
// - `ORVMLayoutDatePrimitive` ("datefield") is a text field with a date formatter and the calendar's
//   position. Any text field primitive given a date formatter gets the date widget.

#include "MacOSSupport/Controls/ORVMLayoutTextFieldPrimitive.h"
#include "MacOSSupport/ORVMacOSSupportExport.h"

#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "platform/Calendar.h"

#include <QFrame>
#include <QPointer>
#include <QTimer>

class QCalendarWidget;

class ORV_MACOS_SUPPORT_TESTS_EXPORT ORVMLayoutDateFormatter : public ORVCLayoutFormatter {
public:
    // Short dates, no time.
    ORVMLayoutDateFormatter();
    ORVFDateFormatter& dateFormatter() { return m_formatter; }
    const ORVFDateFormatter& dateFormatter() const { return m_formatter; }
    // The document's calendar: its time zone writes and reads the text and it steps dates.
    orv::Calendar calendar() const { return m_formatter.calendar(); }
    void setCalendar(const orv::Calendar& calendar) { m_formatter.setCalendar(calendar); }

    QString stringForObjectValue(const QVariant& value) const override;
    [[nodiscard]] bool getObjectValue(QVariant* value, const QString& text, orv::Error* error) const override;
    // A QDateTime or an orv::Date as a date; empty for anything else.
    static std::optional<orv::Date> dateFromValue(const QVariant& value);

private:
    // The other forms a person types: medium and long dates, day and month name.
    std::optional<orv::Date> readOtherForms(const QString& text) const;
    std::optional<orv::Date> readISOForm(const QString& text) const;

    ORVFDateFormatter m_formatter;
};

// The window that holds the calendar while it is shown.
class ORVMLayoutDateCalendarPopup : public QFrame {
public:
    explicit ORVMLayoutDateCalendarPopup(QWidget* window);
    QCalendarWidget* calendarWidget() const { return m_calendar; }

private:
    QCalendarWidget* m_calendar;
};

class ORV_MACOS_SUPPORT_TESTS_EXPORT ORVMLayoutDateTextField : public ORVMLayoutTextField {
public:
    // Where the calendar opens: below the field centred, right of it with the tops aligned, or
    // (any other value) below it with the left edges aligned.
    enum CalendarPosition {
        BelowCentered = 0,
        RightTopAligned = 1,
        BelowLeftAligned = 2
    };

    explicit ORVMLayoutDateTextField(QWidget* parent = nullptr);
    ~ORVMLayoutDateTextField() override;

    int calendarPosition = BelowCentered;
    // The formatter of a field outside a layout; a field of a layout uses its primitive's.
    void setDateFormatter(const std::shared_ptr<ORVMLayoutDateFormatter>& formatter);
    // The primitive's date formatter, else the field's own (null when it has neither).
    std::shared_ptr<ORVMLayoutDateFormatter> dateFormatter() const;
    // The formatter's calendar, else the system's.
    orv::Calendar calendar() const;
    // The date the text reads as, empty when it reads as none.
    std::optional<orv::Date> dateValue() const;
    // Shows the date, selects the whole text and writes it through the primitive's binding; a
    // model that refuses it keeps its value and the field presents the refusal's error, and a model
    // whose validation answers another date has the field (and the calendar) show that date.
    void setDateValue(orv::Date date);
    // Shows the error as an alert over the field's window.
    void presentError(const orv::Error& error);
    // Adds the amounts to the calendar's date when it is shown, else to the field's; nothing
    // without a date.
    void changeDate(qint64 days, qint64 weeks, qint64 months = 0, qint64 years = 0);

    // The calendar, made on first use; fetching it cancels a pending close.
    ORVMLayoutDateCalendarPopup* popupWindow();
    bool isPopupDatePickerShowing() const { return m_popup != nullptr; }
    void showPopupDatePicker();
    void hidePopupDatePicker();
    // Hides the calendar when shown, else shows it.
    void complete();
    // The date of the shown calendar, empty while closed.
    std::optional<orv::Date> popupDate() const;
    // A date chosen in the calendar: shown, then the calendar closes shortly after.
    void calendarPickedDate(const QDate& date);
    // The pending close after a pick (tests wait on its timeout).
    QTimer& closeTimer() { return m_closeTimer; }

    // Where the calendar's top-left corner goes for a field at `field` (screen coordinates): by
    // the position, or above the field from its middle when that would leave `screen`.
    static QPoint popupTopLeft(const QRect& field, QSize popup, int position, const QRect& screen);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // While the calendar is shown, moves of the field or of anything around it (scrolling) place
    // it again, or close it once the field is partly out of view.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    // A field taken off screen takes its calendar with it.
    void hideEvent(QHideEvent* event) override;

private:
    void followLayout();
    void watchAncestors(bool watch);
    void placePopup();
    void syncPopup();

    // The text's formatter: the primitive's, else the field's own.
    const ORVCLayoutFormatter* textFormatter() const;

    QPointer<ORVMLayoutDateCalendarPopup> m_popup;
    QTimer m_closeTimer;
    std::shared_ptr<ORVMLayoutDateFormatter> m_ownFormatter;
};

class ORV_MACOS_SUPPORT_TESTS_EXPORT ORVMLayoutDatePrimitive : public ORVMLayoutTextFieldPrimitive {
public:
    ORVMLayoutDatePrimitive();
    QString className() const override { return QStringLiteral("ORVMLayoutDatePrimitive"); }

    int calendarPosition() const { return m_calendarPosition; }
    void setCalendarPosition(int position);
    // The date formatter (null when another formatter replaced it).
    std::shared_ptr<ORVMLayoutDateFormatter> dateFormatter() const;
    ORVMLayoutDateTextField* dateField() const { return dynamic_cast<ORVMLayoutDateTextField*>(textField()); }

protected:
    ORVCLayoutPrimitivePtr makeEmptyCopy() const override { return std::make_shared<ORVMLayoutDatePrimitive>(); }
    void copyPropertiesTo(ORVCLayoutPrimitive& copy) const override;
    void configureWidget(ORVMLayoutTextField* widget) const override;

private:
    int m_calendarPosition = ORVMLayoutDateTextField::BelowCentered;
};
