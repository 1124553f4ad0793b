/*
 * Drives date fields with real key and mouse events and checks that three things agree: the text
 * in the widget, the "date" of the bound record, and the day selected in the popup calendar. A
 * scene struct builds the field, record and view that most tests start from. Record subclasses
 * refuse or move certain dates, and a replaced shared sheet presenter collects the alerts that
 * follow. Later tests cover the formatter's reading of typed dates and the widget used on its own
 * in a plain form. Tests that depend on focus first wait until their window is active.
 */
#include "MacOSSupport/Controls/ORVMLayoutDateField.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Xml/ORVMLayoutElements.h"
#include "lib/MacOSSupport/Support/MacOSSupportTestSupport.h"

#include "Layout/Containers/ORVCLayoutStackPrimitive.h"
#include "Layout/Xml/ORVCLayoutXMLBuilder.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// A date field with numeric dates in UTC, bound to "date" of a record.
struct DateFieldTestsScene {
    ORVMLayoutRootView view;
    std::shared_ptr<MacOSSupportTest::Record> record = std::make_shared<MacOSSupportTest::Record>();
    std::shared_ptr<ORVMLayoutDatePrimitive> field = DateFieldTestsScene::makeField();

    // Static, so that tests can make more fields with the same settings without building another
    // scene. The numeric format and the fixed UTC calendar make the expected strings independent
    // of the machine's locale and zone.
    static std::shared_ptr<ORVMLayoutDatePrimitive> makeField()
    {
        auto field = std::make_shared<ORVMLayoutDatePrimitive>();
        field->dateFormatter()->dateFormatter().setDateFormat(QStringLiteral("yyyy-MM-dd"));
        field->dateFormatter()->setCalendar(orv::Calendar(QStringLiteral("UTC"), QStringLiteral("en_US")));
        return field;
    }
    // Builds and shows the complete scene, with the date field first in the stack and the others
    // after it. Passing no model keeps the plain record.
    explicit DateFieldTestsScene(const QList<ORVCLayoutPrimitivePtr>& others = {},
                                 std::shared_ptr<MacOSSupportTest::Record> model = nullptr)
    {
        // The replacement must happen before the record is handed to the field below; otherwise
        // the field would be bound to one record while modelDay() reads another.
        if (model)
            record = std::move(model);
        // The path starts at the field's represented object, so the record set on the next line is
        // what supplies and receives "date".
        field->bindLayoutProperty(QStringLiteral("value"), QStringLiteral("representedObject.date"));
        field->setRepresentedObject(orv::variantFromObject(record));
        auto stack = std::make_shared<ORVCLayoutStackPrimitive>();
        stack->setPrimitives(QList<ORVCLayoutPrimitivePtr>{field} + others);
        view.setBackgroundColor(QColor(Qt::white));
        view.setPrimitiveEdgeInsets(QMarginsF(8, 8, 8, 8));
        view.setRootPrimitive(stack);
        view.resize(260, 40 + 32 * others.size());
        view.show();
        view.updatePrimitiveLayoutIfNeeded();
    }
    ORVMLayoutDateTextField* widget() const { return field->dateField(); }
    // Closes a calendar left open by an earlier table row before the text is replaced, so that
    // each use starts from a closed calendar. The text is set from code, not typed.
    void showText(const QString& text)
    {
        widget()->hidePopupDatePicker();
        widget()->setText(text);
    }
    // The day the record holds, taken in UTC to match the scene's calendar, or an empty string
    // when it holds no valid date. A test that switches to another time zone has to convert the
    // stored date itself.
    QString modelDay() const
    {
        const QDateTime date = record->values.value(QStringLiteral("date")).toDateTime();
        return date.isValid() ? date.toUTC().toString(QStringLiteral("yyyy-MM-dd")) : QString();
    }
};

// A record whose "date" must lie in the first quarter of 2026.
class DateFieldTestsQuarterRecord : public MacOSSupportTest::Record {
public:
    [[nodiscard]] bool validateValueForKey(QVariant& value, const QString& key, orv::Error* error) override
    {
        // Dates from 2026-04-01 00:00 UTC onwards are refused with an error. Earlier dates,
        // invalid values and other keys go on to the base record.
        if (key == QStringLiteral("date") && value.toDateTime().isValid()
            && value.toDateTime() >= QDateTime(QDate(2026, 4, 1), QTime(0, 0), QTimeZone::utc()))
            return orv::setError(error,
                                 orv::Error::make(orv::NSCocoaErrorDomain, 1024, QStringLiteral("The date lies after the quarter."),
                                                  QStringLiteral("Choose a date before April.")));
        return Record::validateValueForKey(value, key, error);
    }
};

// Clicks the day cell of the shown month in the calendar.
bool DateFieldTestsClickDay(QCalendarWidget* calendar, int day)
{
    // The day grid of QCalendarWidget is a QTableView inside it, and its first row holds the
    // weekday names, so the search starts at row 1.
    auto* table = calendar->findChild<QTableView*>();
    if (!table)
        return false;
    bool monthStarted = false;
    for (int row = 1; row < table->model()->rowCount(); ++row) {
        for (int column = 0; column < table->model()->columnCount(); ++column) {
            const QModelIndex index = table->model()->index(row, column);
            const int shown = index.data(Qt::DisplayRole).toInt();
            // The grid begins with the last days of the month before. In a grid starting 30, 31,
            // 1, 2, a search for 31 must pass over the leading cell, so matching starts only once
            // a 1 has been seen. Returning at the first match also keeps the following month's
            // cells out.
            monthStarted = monthStarted || shown == 1;
            if (monthStarted && shown == day) {
                // The click goes to the viewport because visualRect() gives its rectangle in
                // viewport coordinates.
                QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(index).center());
                return true;
            }
        }
    }
    return false;
}

} // namespace

// Runs the table through one scene, so the record keeps the date of the row before until a step
// changes it. Each row sets the text, optionally opens the calendar, sends its keys and then
// compares the text, the calendar and, where the date changed, the model.
TEST(DateField, BracketsAndArrowsStepTheDateAcrossMonthAndYearEnds)
{
    struct DateFieldTestsStep {
        const char* start;
        bool calendarOpen; // before the keys
        const char* keys; // [ ] typed; U D L R the arrows
        const char* shown;
        bool calendarOpenAfter;
    };
    // A bracket steps one day whether or not the calendar is open. With the calendar open, Left
    // and Right step one day and Up and Down one week: Down from 2026-12-28 gives 2027-01-04, and
    // Up from 2026-01-03 gives 2025-12-27.
    const DateFieldTestsStep steps[] = {
        {"2026-03-01", false, "]]]", "2026-03-04", false},
        {"2026-03-31", false, "]", "2026-04-01", false},
        {"2026-01-01", false, "[", "2025-12-31", false},
        {"2024-02-28", false, "]]", "2024-03-01", false}, // through the leap day
        {"2026-12-31", true, "R", "2027-01-01", true},
        {"2026-05-01", true, "L", "2026-04-30", true},
        {"2026-12-28", true, "D", "2027-01-04", true},
        {"2026-01-03", true, "U", "2025-12-27", true},
        {"2026-03-10", false, "U", "2026-03-10", true}, // the first arrow opens the calendar
        {"2026-03-10", false, "UUL", "2026-03-02", true}, // then steps a week back, then a day
        {"2026-03-10", false, "LR", "2026-03-10", false}, // without the calendar they move the caret
        {"", false, "][", "", false}, // no date: nothing is stepped or typed
    };
    DateFieldTestsScene scene;
    ORVMLayoutDateTextField* widget = scene.widget();
    ASSERT_TRUE(widget) << "a date formatter brings the date widget";
    for (const DateFieldTestsStep& step : steps) {
        SCOPED_TRACE(std::string(step.start) + " " + step.keys);
        // The text is set before the calendar is opened, since showText() hides the calendar and
        // an opening calendar takes its day from the field's text.
        scene.showText(QString::fromLatin1(step.start));
        if (step.calendarOpen)
            widget->showPopupDatePicker();
        for (const char key : std::string(step.keys)) {
            switch (key) {
            case 'U':
                QTest::keyClick(widget, Qt::Key_Up);
                break;
            case 'D':
                QTest::keyClick(widget, Qt::Key_Down);
                break;
            case 'L':
                QTest::keyClick(widget, Qt::Key_Left);
                break;
            case 'R':
                QTest::keyClick(widget, Qt::Key_Right);
                break;
            default:
                // The brackets are sent as typed characters, the same way ordinary text arrives,
                // so the field itself has to turn them into steps and keep them out of the text.
                QTest::keyClicks(widget, QString(QLatin1Char(key)));
                break;
            }
        }
        EXPECT_EQ(widget->text(), QString::fromLatin1(step.shown)) << "no bracket ever enters the text";
        EXPECT_EQ(widget->isPopupDatePickerShowing(), step.calendarOpenAfter);
        // Where the start and the shown text are equal, the model is not compared: showText()
        // alone is not expected to store a date, and the shared record may still hold the day of
        // an earlier row.
        if (QString::fromLatin1(step.start) != QString::fromLatin1(step.shown)) {
            EXPECT_EQ(scene.modelDay(), QString::fromLatin1(step.shown)) << "a stepped date reaches the model";
        }
        if (widget->isPopupDatePickerShowing()) {
            EXPECT_EQ(widget->popupWindow()->calendarWidget()->selectedDate().toString(Qt::ISODate), QString::fromLatin1(step.shown))
                << "the calendar follows each step";
        }
    }
}

TEST(DateField, SteppingStartsFromTheCalendarsDateWhileItIsShown)
{
    DateFieldTestsScene scene;
    ORVMLayoutDateTextField* widget = scene.widget();
    ASSERT_TRUE(widget);
    scene.showText(QStringLiteral("2026-06-15"));
    widget->showPopupDatePicker();
    // Puts the calendar on another day than the 2026-06-15 set as the field's text. Right must
    // then give 2026-08-01, the day after the calendar's date, and not 2026-06-16.
    widget->popupWindow()->calendarWidget()->setSelectedDate(QDate(2026, 7, 31));
    QTest::keyClick(widget, Qt::Key_Right);
    EXPECT_EQ(widget->text(), QStringLiteral("2026-08-01"));
    QTest::keyClick(widget, Qt::Key_Return);
    EXPECT_FALSE(widget->isPopupDatePickerShowing()) << "Return closes the calendar";
    EXPECT_EQ(widget->text(), QStringLiteral("2026-08-01"));
    // With the calendar closed, Down just opens it. The date stays at 1 August instead of moving
    // on a week.
    QTest::keyClick(widget, Qt::Key_Down);
    ASSERT_TRUE(widget->isPopupDatePickerShowing());
    EXPECT_EQ(widget->popupWindow()->calendarWidget()->selectedDate(), QDate(2026, 8, 1)) << "a new calendar starts at the field's date";
    QTest::keyClick(widget, Qt::Key_Escape);
    EXPECT_FALSE(widget->isPopupDatePickerShowing()) << "so does Escape";
    QTest::keyClick(widget, Qt::Key_F4);
    EXPECT_TRUE(widget->isPopupDatePickerShowing()) << "completion toggles it";
    QTest::keyClick(widget, Qt::Key_F4);
    EXPECT_FALSE(widget->isPopupDatePickerShowing());
    EXPECT_EQ(widget->text(), QStringLiteral("2026-08-01"));
}

TEST(DateField, ChoosingADayInTheCalendarSetsTheDateAndClosesItShortlyAfter)
{
    DateFieldTestsScene scene;
    ORVMLayoutDateTextField* widget = scene.widget();
    ASSERT_TRUE(widget);
    scene.showText(QStringLiteral("2026-02-10"));
    widget->showPopupDatePicker();
    ORVMLayoutDateCalendarPopup* popup = widget->popupWindow();
    ASSERT_TRUE(popup && popup->isVisible());
    EXPECT_FALSE(popup->isActiveWindow()) << "the calendar never takes the keys from the field";

    // A real click on a day cell, so the whole way from the calendar through the field to the
    // model is exercised, including the start of the close timer.
    ASSERT_TRUE(DateFieldTestsClickDay(popup->calendarWidget(), 24));
    EXPECT_EQ(widget->text(), QStringLiteral("2026-02-24"));
    EXPECT_EQ(scene.modelDay(), QStringLiteral("2026-02-24"));
    EXPECT_TRUE(widget->isPopupDatePickerShowing()) << "the choice stays visible for a moment";
    ASSERT_TRUE(widget->closeTimer().isActive());

    // Fetching the calendar again meanwhile keeps it open.
    widget->popupWindow();
    EXPECT_FALSE(widget->closeTimer().isActive());

    // The call to popupWindow() comes first and stops a running timer; the click after it starts
    // the timer anew. The wait below is therefore for the close that belongs to this second
    // choice.
    ASSERT_TRUE(DateFieldTestsClickDay(widget->popupWindow()->calendarWidget(), 3));
    EXPECT_EQ(widget->text(), QStringLiteral("2026-02-03"));
    // The timer fires from the event loop, which does not run between the click and wait(), so the
    // spy is in place in time.
    QSignalSpy closed(&widget->closeTimer(), &QTimer::timeout);
    ASSERT_TRUE(closed.wait());
    EXPECT_FALSE(widget->isPopupDatePickerShowing());
}

TEST(DateField, AModelThatRefusesASteppedOrPickedDateStaysAndItsErrorIsShown)
{
    auto presenter = std::make_shared<MacOSSupportTest::AnsweringPresenter>();
    // The presenter is shared by the whole process, so the old one is kept and set again at the
    // end. The inner block destroys the scene first, while the test's own presenter is still
    // installed.
    const std::shared_ptr<ORVMSheetPresenter> previous = ORVMSheetPresenter::setShared(presenter);
    {
        DateFieldTestsScene scene({}, std::make_shared<DateFieldTestsQuarterRecord>());
        ORVMLayoutDateTextField* widget = scene.widget();
        ASSERT_TRUE(widget);
        scene.showText(QStringLiteral("2026-03-30"));
        QTest::keyClicks(widget, QStringLiteral("]"));
        EXPECT_EQ(scene.modelDay(), QStringLiteral("2026-03-31"));
        EXPECT_TRUE(presenter->alerts.isEmpty());

        // The step from 31 March to 1 April is the first one the record refuses. From here the
        // field and the model differ until an accepted date brings them together again.
        QTest::keyClicks(widget, QStringLiteral("]"));
        EXPECT_EQ(scene.modelDay(), QStringLiteral("2026-03-31")) << "the model keeps its date";
        EXPECT_EQ(widget->text(), QStringLiteral("2026-04-01")) << "the field shows what was stepped to";
        ASSERT_EQ(presenter->alerts.size(), 1);
        EXPECT_EQ(presenter->alerts.first().messageText, QStringLiteral("The date lies after the quarter."));
        EXPECT_EQ(presenter->alerts.first().informativeText, QStringLiteral("Choose a date before April."));

        // The step starts from the date shown, not from the model's: 1 April minus one day is 31
        // March, which the record accepts. Starting from the model's 31 March would have given the
        // 30th.
        QTest::keyClicks(widget, QStringLiteral("["));
        EXPECT_EQ(scene.modelDay(), QStringLiteral("2026-03-31"));
        EXPECT_EQ(presenter->alerts.size(), 1) << "an accepted date shows nothing";

        // A day picked in the calendar takes the same road.
        widget->showPopupDatePicker();
        ASSERT_TRUE(widget->isPopupDatePickerShowing());
        // Called directly instead of by a click, because the chosen day lies in another month than
        // the one the calendar shows.
        widget->calendarPickedDate(QDate(2026, 4, 15));
        EXPECT_EQ(scene.modelDay(), QStringLiteral("2026-03-31"));
        EXPECT_EQ(presenter->alerts.size(), 2);
        widget->calendarPickedDate(QDate(2026, 2, 2));
        EXPECT_EQ(scene.modelDay(), QStringLiteral("2026-02-02"));
        EXPECT_EQ(presenter->alerts.size(), 2);

        // Typing keeps its quiet rule: text the model refuses waits for the end of editing.
        widget->hidePopupDatePicker();
        // Selecting the whole text makes the typed characters replace the old date instead of
        // being added to it.
        widget->selectAll();
        QTest::keyClicks(widget, QStringLiteral("2026-05-05"));
        // Only the refused day is ruled out. The test leaves open which earlier date the record
        // holds while the text is being typed.
        EXPECT_NE(scene.modelDay(), QStringLiteral("2026-05-05"));
        EXPECT_EQ(presenter->alerts.size(), 2) << "typing shows no alert";
    }
    ORVMSheetPresenter::setShared(previous);
}

// The placement is a static function of the field's rectangle, the popup size, the position and
// the screen, so it is tested with plain numbers and no window.
TEST(DateField, TheCalendarOpensByItsPositionAndAboveTheFieldNearTheScreensBottom)
{
    const QRect screen(0, 0, 800, 600);
    const QSize popup(200, 180);
    struct DateFieldTestsPlace {
        QRect field;
        int position;
        QPoint topLeft;
    };
    // Below and centred puts x at 100 + (120 - 200) / 2 = 60 and y at 100 + 24 = 124; right and
    // top aligned gives 100 + 120 = 220 and 100. The unknown position 7 falls back to below,
    // aligned with the field's left edge. If the popup would pass the screen's bottom (524 + 180 >
    // 600) or right edge (820 + 200 > 800), it goes above the field instead, with its left edge at
    // the field's middle: 500 - 180 = 320 and 100 + 60 = 160.
    const DateFieldTestsPlace places[] = {
        {QRect(100, 100, 120, 24), ORVMLayoutDateTextField::BelowCentered, QPoint(60, 124)},
        {QRect(100, 100, 120, 24), ORVMLayoutDateTextField::RightTopAligned, QPoint(220, 100)},
        {QRect(100, 100, 120, 24), 7, QPoint(100, 124)},
        {QRect(100, 500, 120, 24), ORVMLayoutDateTextField::BelowCentered, QPoint(160, 320)}, // no room below
        {QRect(700, 100, 120, 24), ORVMLayoutDateTextField::RightTopAligned, QPoint(760, -80)},
    };
    for (const DateFieldTestsPlace& place : places) {
        SCOPED_TRACE(place.position);
        EXPECT_EQ(ORVMLayoutDateTextField::popupTopLeft(place.field, popup, place.position, screen), place.topLeft);
    }
}

TEST(DateField, FocusOpensTheCalendarAndLeavingClosesIt)
{
    // The second box gives Tab somewhere to move the focus to.
    DateFieldTestsScene scene({MacOSSupportTest::FieldBox::make(QStringLiteral("next"), QSizeF(100, 22), true)});
    ORVMLayoutDateTextField* widget = scene.widget();
    ASSERT_TRUE(widget);
    scene.view.activateWindow();
    // hasFocus() is true only in the active window, so the focus checks would fail if the test
    // went on before activation finished.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&scene.view));
    scene.showText(QStringLiteral("2026-04-01"));
    // Showing or activating the window may already have focused the field. Setting the focus on a
    // widget that has it sends no focus event, so the focus is taken away first to make the next
    // step a real entry.
    widget->clearFocus();
    EXPECT_FALSE(widget->isPopupDatePickerShowing());
    widget->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(widget->hasFocus());
    EXPECT_TRUE(widget->isPopupDatePickerShowing());
    QTest::keyClick(widget, Qt::Key_Tab);
    EXPECT_FALSE(widget->hasFocus());
    EXPECT_FALSE(widget->isPopupDatePickerShowing());
    EXPECT_EQ(scene.modelDay(), QStringLiteral("2026-04-01")) << "leaving commits the typed date";
}

TEST(DateField, ScrollingTheFieldPartlyOutOfViewClosesTheCalendar)
{
    ORVMLayoutRootView* view = nullptr;
    // The scroll area is owned here, and the view comes back through the out parameter as a plain
    // pointer that is not deleted in this test.
    std::unique_ptr<QScrollArea> scroll(ORVMLayoutRootView::makeScrollArea(&view));
    auto stack = std::make_shared<ORVCLayoutStackPrimitive>();
    auto field = DateFieldTestsScene::makeField();
    QList<ORVCLayoutPrimitivePtr> rows{field};
    // Twelve rows of 30 pixels come to 360, well above the window's height of 160, so the area has
    // something to scroll.
    for (int i = 0; i < 12; ++i)
        rows.append(MacOSSupportTest::FieldBox::make(QStringLiteral("row%1").arg(i), QSizeF(100, 30), false));
    stack->setPrimitives(rows);
    view->setRootPrimitive(stack);
    scroll->resize(240, 160);
    scroll->show();
    view->updatePrimitiveLayoutIfNeeded();
    QCoreApplication::sendPostedEvents(); // the scroll area takes the new minimum height
    view->updatePrimitiveLayoutIfNeeded();
    // QScrollBar limits a value to its maximum, so without enough range the later scroll would
    // move too little and the test would fail for the wrong reason.
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 40);
    ORVMLayoutDateTextField* widget = field->dateField();
    ASSERT_TRUE(widget);
    widget->setText(QStringLiteral("2026-09-09"));
    widget->showPopupDatePicker();
    ASSERT_TRUE(widget->isPopupDatePickerShowing());
    const QPoint placed = widget->popupWindow()->pos();
    // Moves the widget behind the layout's back. A shift of two pixels keeps it wholly visible, so
    // the calendar must stay open and move by the same amount.
    widget->move(widget->pos() + QPoint(0, 2));
    ASSERT_TRUE(widget->isPopupDatePickerShowing()) << "still wholly in view";
    EXPECT_EQ(widget->popupWindow()->pos(), placed + QPoint(0, 2)) << "the calendar follows the field";
    // Half the height plus 8 cuts into the field without hiding it completely: for a field 24
    // pixels high it is 20. Losing part of the field is already enough to close the calendar.
    scroll->verticalScrollBar()->setValue(widget->height() / 2 + 8);
    EXPECT_FALSE(widget->isPopupDatePickerShowing()) << "partly scrolled away";
    widget->showPopupDatePicker();
    ASSERT_TRUE(widget->isPopupDatePickerShowing());
    widget->hide();
    EXPECT_FALSE(widget->isPopupDatePickerShowing()) << "a field taken off screen closes it";
}

TEST(DateField, DatesAreWrittenAndSteppedInTheDocumentsCalendar)
{
    DateFieldTestsScene scene;
    const orv::Calendar auckland(QStringLiteral("Pacific/Auckland"), QStringLiteral("en_NZ"));
    // The calendar is replaced before the record gets its date, so the text is written with the
    // Auckland day. In late March Auckland is 13 hours ahead of UTC, which makes 20:00 on the 31st
    // 09:00 on 1 April.
    scene.field->dateFormatter()->setCalendar(auckland);
    // Late on 31 March in UTC is already 1 April in Auckland.
    ASSERT_TRUE(scene.record->setValueForKeyPath(QDateTime(QDate(2026, 3, 31), QTime(20, 0), QTimeZone::utc()), QStringLiteral("date")));
    ORVMLayoutDateTextField* widget = scene.widget();
    ASSERT_TRUE(widget);
    EXPECT_EQ(widget->text(), QStringLiteral("2026-04-01"));
    QTest::keyClicks(widget, QStringLiteral("]"));
    EXPECT_EQ(widget->text(), QStringLiteral("2026-04-02"));
    const QDateTime stored = scene.record->values.value(QStringLiteral("date")).toDateTime();
    // The stored moment is converted to Auckland time before its day is read. During the first 13
    // hours of 2 April there, the UTC day is still 1 April, so modelDay() could name the wrong
    // day.
    EXPECT_EQ(stored.toTimeZone(QTimeZone("Pacific/Auckland")).date(), QDate(2026, 4, 2)) << "the day of the document's calendar";
    widget->showPopupDatePicker();
    EXPECT_EQ(widget->popupWindow()->calendarWidget()->selectedDate(), QDate(2026, 4, 2));
    // The first weekday comes from the en_NZ locale of the calendar given to the formatter.
    EXPECT_EQ(widget->popupWindow()->calendarWidget()->firstDayOfWeek(), Qt::Monday) << "the calendar's first weekday";
}

TEST(DateField, TextFieldsWithADateFormatterGetTheDateWidgetUnlessSecure)
{
    // The two passes differ only in secureTextEntry. Both fields have a date formatter, so the
    // plain widget in the second pass has to come from the secure setting taking precedence.
    for (const bool secure : {false, true}) {
        SCOPED_TRACE(secure);
        auto field = std::make_shared<ORVMLayoutTextFieldPrimitive>();
        field->setFormatter(std::make_shared<ORVMLayoutDateFormatter>());
        field->secureTextEntry = secure;
        ORVMLayoutRootView view;
        view.setRootPrimitive(field);
        view.resize(200, 40);
        view.show();
        view.updatePrimitiveLayoutIfNeeded();
        ASSERT_TRUE(field->textField());
        // The cast succeeds exactly when the field's widget is the date widget, which is expected
        // for the field that is not secure.
        EXPECT_EQ(dynamic_cast<ORVMLayoutDateTextField*>(field->textField()) != nullptr, !secure);
    }
}

TEST(DateField, ALayoutFileMakesDateFieldsAndRefusesTextThatIsNoDate)
{
    ORVMLayoutElements::initializeMacLayout();
    {
        ORVCLayoutXMLBuilder reader;
        orv::Error error;
        // One field sets its calendar position and the other leaves it out, to cover both the
        // attribute and its default. Neither names a formatter or has any text, so due must bring
        // a date formatter of its own and start without a value.
        const auto keyed = reader.parseData(R"(<layout><stack>
              <datefield id="due" calendarPosition="1" placeholder="Due"/>
              <datefield id="paid"/>
            </stack></layout>)",
                                            QStringLiteral("dates.layout"), &error);
        ASSERT_TRUE(error.isNull()) << qPrintable(error.localizedDescription());
        const auto due = std::dynamic_pointer_cast<ORVMLayoutDatePrimitive>(orv::objectFromVariant(keyed->value(QStringLiteral("due"))));
        const auto paid = std::dynamic_pointer_cast<ORVMLayoutDatePrimitive>(orv::objectFromVariant(keyed->value(QStringLiteral("paid"))));
        ASSERT_TRUE(due && paid);
        EXPECT_EQ(due->calendarPosition(), ORVMLayoutDateTextField::RightTopAligned);
        EXPECT_EQ(paid->calendarPosition(), ORVMLayoutDateTextField::BelowCentered);
        EXPECT_EQ(due->placeholder(), QStringLiteral("Due"));
        EXPECT_TRUE(due->dateFormatter());
        EXPECT_FALSE(due->value().isValid());
    }
    // A fresh reader and a fresh error keep the failing parse apart from the successful one above.
    // The message has to contain the field's id in quotes, so that the author of a layout file can
    // find the element.
    ORVCLayoutXMLBuilder reader;
    orv::Error error;
    (void)reader.parseData(R"(<layout><datefield id="due">soon</datefield></layout>)", QStringLiteral("dates.layout"), &error);
    EXPECT_FALSE(error.isNull());
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("\"due\""))) << qPrintable(error.localizedDescription());
}

TEST(DateField, DateFieldsAreDrawnInTheirStates)
{
    auto disabled = DateFieldTestsScene::makeField();
    disabled->setValue(QDateTime(QDate(2026, 1, 5), QTime(12, 0), QTimeZone::utc()));
    disabled->setEnabled(false);
    auto refused = DateFieldTestsScene::makeField();
    // The scene's own field comes first and the two others follow it, so one picture shows a
    // focused, a disabled and a refused field.
    DateFieldTestsScene scene({disabled, refused});
    ASSERT_TRUE(scene.widget() && refused->dateField());
    // Set from code, so the text is in the widget without having passed through editing. The check
    // after it asks the primitive whether editing could end with this text.
    refused->dateField()->setText(QStringLiteral("next Smarch"));
    EXPECT_FALSE(refused->textShouldEndEditing(refused->dateField()->text())) << "text that is no date keeps the field editing";
    scene.showText(QStringLiteral("2026-03-01"));
    scene.widget()->setFocus();
    scene.widget()->showPopupDatePicker();
    EXPECT_TRUE(MacOSSupportTest::writeScreenshot(&scene.view, QStringLiteral("datefield-states.png")));
    // The calendar is a window of its own and does not appear in the picture of the view, so it is
    // written to a second file.
    EXPECT_TRUE(MacOSSupportTest::writeScreenshot(scene.widget()->popupWindow(), QStringLiteral("datefield-calendar.png")));
}

namespace {
// A record whose validation moves a "date" on a Saturday or Sunday to the Monday after it.
class DateFieldTestsWorkdayRecord : public MacOSSupportTest::Record {
public:
    [[nodiscard]] bool validateValueForKey(QVariant& value, const QString& key, orv::Error* error) override
    {
        if (key == QStringLiteral("date") && value.toDateTime().isValid()) {
            QDateTime date = value.toDateTime().toUTC();
            // Days 6 and 7 are Saturday and Sunday, so the loop adds at most two days. Saturday
            // 2026-03-28 becomes the 29th, still a 7, and then Monday the 30th. The weekday is
            // judged in UTC, like the scene's calendar.
            while (date.date().dayOfWeek() > 5)
                date = date.addDays(1);
            // The value is passed by reference, so writing the moved date back is how the caller
            // learns of it. The base record then validates the Monday and not the day that was
            // entered.
            value = date;
        }
        return Record::validateValueForKey(value, key, error);
    }
};
} // namespace

TEST(DateField, AStepPickOrTypedDateTheModelMovesShowsTheDateTheModelTook)
{
    auto presenter = std::make_shared<MacOSSupportTest::AnsweringPresenter>();
    const std::shared_ptr<ORVMSheetPresenter> previous = ORVMSheetPresenter::setShared(presenter);
    {
        DateFieldTestsScene scene({}, std::make_shared<DateFieldTestsWorkdayRecord>());
        ORVMLayoutDateTextField* widget = scene.widget();
        ASSERT_TRUE(widget);
        scene.view.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&scene.view));
        // The field needs the focus, because the last part of this test ends editing by leaving
        // it.
        widget->setFocus();

        // 2026-03-06 is a Friday; the Saturday after it becomes Monday the 9th.
        scene.showText(QStringLiteral("2026-03-06"));
        QTest::keyClicks(widget, QStringLiteral("]"));
        EXPECT_EQ(scene.modelDay(), QStringLiteral("2026-03-09"));
        EXPECT_EQ(widget->text(), QStringLiteral("2026-03-09")) << "the field shows the day the model took";
        EXPECT_EQ(widget->selectedText(), widget->text()) << "the whole date stays selected for the next step";

        // Stepping back onto Sunday leaves the model on its Monday, and the field shows it again.
        QTest::keyClicks(widget, QStringLiteral("["));
        EXPECT_EQ(scene.modelDay(), QStringLiteral("2026-03-09"));
        EXPECT_EQ(widget->text(), QStringLiteral("2026-03-09"));

        // With the calendar shown, stepping and picking move it along with the field.
        scene.showText(QStringLiteral("2026-03-13"));
        widget->showPopupDatePicker();
        ASSERT_TRUE(widget->isPopupDatePickerShowing());
        // 2026-03-13 is a Friday, so Right reaches Saturday the 14th and the record moves it to
        // Monday the 16th. The field and the calendar must both show the moved day, not the one
        // stepped to.
        QTest::keyClick(widget, Qt::Key_Right);
        EXPECT_EQ(widget->text(), QStringLiteral("2026-03-16"));
        EXPECT_EQ(widget->popupWindow()->calendarWidget()->selectedDate(), QDate(2026, 3, 16));
        widget->calendarPickedDate(QDate(2026, 3, 21));
        EXPECT_EQ(scene.modelDay(), QStringLiteral("2026-03-23"));
        EXPECT_EQ(widget->text(), QStringLiteral("2026-03-23"));
        EXPECT_EQ(widget->popupWindow()->calendarWidget()->selectedDate(), QDate(2026, 3, 23));
        widget->hidePopupDatePicker();

        // Typed text is not rewritten while it is typed; Return, or leaving the field, shows the
        // day the model took.
        struct DateFieldTestsTypedEnd {
            const char* typed;
            bool continuously;
            bool byReturn;
            const char* shown;
        };
        // The three dates are a Saturday, a Sunday and a Saturday, each moving to the Monday after
        // it. Together they cover Return and leaving the field with continuous updates, and Return
        // without them.
        const DateFieldTestsTypedEnd ends[] = {
            {"2026-03-28", true, true, "2026-03-30"}, {"2026-04-05", true, false, "2026-04-06"}, {"2026-04-11", false, true, "2026-04-13"}};
        for (const DateFieldTestsTypedEnd& end : ends) {
            SCOPED_TRACE(end.typed);
            scene.field->updatesContinuously = end.continuously;
            // Remembered for the row without continuous updates: until Return the model must still
            // hold the day of the row before, 2026-04-06, although 2026-04-11 is already in the
            // field.
            const QString before = scene.modelDay();
            widget->setFocus();
            ASSERT_TRUE(widget->hasFocus());
            widget->selectAll();
            QTest::keyClicks(widget, QString::fromLatin1(end.typed));
            EXPECT_EQ(widget->text(), QString::fromLatin1(end.typed)) << "typing is never rewritten";
            EXPECT_EQ(scene.modelDay(), end.continuously ? QString::fromLatin1(end.shown) : before);
            // Taking the focus may have opened the calendar, and while it is open Return closes
            // it. It is hidden here so that the key below reaches the field as the end of editing.
            widget->hidePopupDatePicker();
            if (end.byReturn)
                QTest::keyClick(widget, Qt::Key_Return);
            else
                widget->clearFocus();
            EXPECT_EQ(widget->text(), QString::fromLatin1(end.shown));
            EXPECT_EQ(scene.modelDay(), QString::fromLatin1(end.shown));
        }
        EXPECT_TRUE(presenter->alerts.isEmpty()) << "a moved date is no refusal";
    }
    ORVMSheetPresenter::setShared(previous);
}

namespace {

// The formatter of the application's date fields in United States English and UTC: the short
// style written, the other forms a person types read as well.
std::shared_ptr<ORVMLayoutDateFormatter> DateFieldTestsUSFormatter()
{
    // No date format is set, so the formatter keeps its own short style for writing. The locale
    // goes to the inner formatter and to the calendar, because month names and order as well as
    // the day itself must not depend on the machine.
    auto formatter = std::make_shared<ORVMLayoutDateFormatter>();
    formatter->dateFormatter().setLocaleId(QStringLiteral("en_US"));
    formatter->setCalendar(orv::Calendar(QStringLiteral("UTC"), QStringLiteral("en_US")));
    return formatter;
}

QString DateFieldTestsDayOf(const QVariant& value)
{
    // Reads the day in UTC, matching the formatter above. A value without a valid date gives an
    // empty string, which the table below uses for refused text.
    return value.toDateTime().isValid() ? value.toDateTime().toUTC().toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

} // namespace

TEST(DateField, TypedDatesInTheShortMediumLongAndISOFormsAreRead)
{
    const auto formatter = DateFieldTestsUSFormatter();
    struct Case {
        const char* typed;
        const char* day; // empty: refused
    };
    // Besides the named styles, the rows cover a year of two digits, the day before the month
    // name, an ISO date without leading zeros and spaces around the text. 2026-13-40 has the ISO
    // shape but no such month or day and must be refused, not rolled over into 2027.
    const Case cases[] = {
        {"11/15/2026", "2026-11-15"},
        {"11/15/26", "2026-11-15"},
        {"Nov 15, 2026", "2026-11-15"},
        {"November 15, 2026", "2026-11-15"},
        {"15 Nov 2026", "2026-11-15"},
        {"15 November 2026", "2026-11-15"},
        {"2026-11-15", "2026-11-15"},
        {"2026-3-5", "2026-03-05"},
        {" 2026-11-15 ", "2026-11-15"},
        {"2026-13-40", ""},
        {"soon", ""},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.typed);
        QVariant value;
        orv::Error error;
        const bool read = formatter->getObjectValue(&value, QString::fromLatin1(item.typed), &error);
        // An empty day string starts with its terminating zero, so this expects reading to succeed
        // exactly for the rows that name a day.
        EXPECT_EQ(read, *item.day != 0);
        // For refused text both sides are empty, which also checks that a failed read leaves no
        // date behind in the value.
        EXPECT_EQ(DateFieldTestsDayOf(value), QString::fromLatin1(item.day));
        if (!read) {
            EXPECT_FALSE(error.isNull());
        }
    }
    // The short style is what the field writes.
    EXPECT_EQ(formatter->stringForObjectValue(QDateTime(QDate(2026, 11, 15), QTime(0, 0), QTimeZone::utc())), QStringLiteral("11/15/26"));
    // Every form keeps the formatter's minimum date.
    formatter->dateFormatter().setMinimunDate(orv::Date::fromQDateTime(QDateTime(QDate(2000, 1, 1), QTime(0, 0), QTimeZone::utc())));
    // Each form is tried with the day before the minimum or an equivalent spelling of it, so a
    // limit applied to the short style alone would show up here.
    for (const char* early : {"1999-12-31", "Dec 31, 1999", "31 Dec 1999"}) {
        SCOPED_TRACE(early);
        QVariant value;
        orv::Error error;
        EXPECT_FALSE(formatter->getObjectValue(&value, QString::fromLatin1(early), &error));
        EXPECT_EQ(error.localizedDescription(), QStringLiteral("Invalid date"));
    }
}

// A date field of a layout and one of a form of widgets: a date typed in another form is taken, Tab
// leaves the field for the next one, and the text then shows the date in the short form.
TEST(DateField, TabLeavesTheFieldWithADateTypedInAnyForm)
{
    for (const char* typed : {"15 Nov 2026", "Nov 15, 2026", "2026-11-15", "11/15/2026"}) {
        SCOPED_TRACE(typed);
        // In a layout, bound to the record's "date".
        DateFieldTestsScene scene({MacOSSupportTest::FieldBox::make(QStringLiteral("next"), QSizeF(100, 22), true)});
        // Replaces the scene's numeric yyyy-MM-dd formatter, so the typed forms are read by the US
        // formatter and the result is written in its short style.
        scene.field->setFormatter(DateFieldTestsUSFormatter());
        // The layout runs again after the formatter change, and the widget is fetched only
        // afterwards, so that the pointer is the one in use from here on.
        scene.view.updatePrimitiveLayoutIfNeeded();
        ORVMLayoutDateTextField* widget = scene.widget();
        ASSERT_TRUE(widget);
        scene.view.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&scene.view));
        widget->setFocus(Qt::TabFocusReason);
        widget->selectAll();
        QTest::keyClicks(widget, QString::fromLatin1(typed));
        QTest::keyClick(widget, Qt::Key_Tab);
        // Lets queued events run before the focus, the model and the text are examined.
        QCoreApplication::processEvents();
        EXPECT_FALSE(widget->hasFocus()) << "the typed date was refused";
        EXPECT_EQ(scene.modelDay(), QStringLiteral("2026-11-15"));
        EXPECT_EQ(widget->text(), QStringLiteral("11/15/26"));

        // In a form of widgets, with a formatter of its own.
        QWidget form;
        // The form is on the stack and is the parent of both widgets, so they are deleted together
        // with it at the end of the pass.
        auto* standalone = new ORVMLayoutDateTextField(&form);
        standalone->setDateFormatter(DateFieldTestsUSFormatter());
        auto* next = new QLineEdit(&form);
        next->move(0, 40);
        // Connected before the typing starts; it shows that code using the widget without a layout
        // still gets the ordinary textChanged signal.
        QSignalSpy changes(standalone, &QLineEdit::textChanged);
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        standalone->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(standalone, QString::fromLatin1(typed));
        EXPECT_FALSE(changes.isEmpty()) << "the owner hears the typing";
        // The date can be read while the field is still being edited, before Tab rewrites the text
        // in the short form.
        ASSERT_TRUE(standalone->dateValue());
        EXPECT_EQ(DateFieldTestsDayOf(standalone->dateValue()->toQDateTime()), QStringLiteral("2026-11-15"));
        QTest::keyClick(standalone, Qt::Key_Tab);
        // The focus must reach the next widget, which proves more than the date field losing it.
        EXPECT_TRUE(next->hasFocus());
        EXPECT_EQ(standalone->text(), QStringLiteral("11/15/26"));
    }
}

TEST(DateField, TheCalendarOpensOnTheFieldsDateOrOnToday)
{
    QWidget form;
    auto* field = new ORVMLayoutDateTextField(&form);
    const auto formatter = DateFieldTestsUSFormatter();
    field->setDateFormatter(formatter);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // An empty field: today, in the formatter's calendar. (The window's activation may have
    // given the field the focus already, which opens no calendar.)
    field->clearFocus();
    // The focus was cleared just above, so this is a real entry into the field and must open the
    // calendar.
    field->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(field->isPopupDatePickerShowing());
    // The calendar takes neither the window's place nor the keyboard.
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &form);
    EXPECT_EQ(QApplication::focusWidget(), field);
    // Today is taken in UTC because the formatter's calendar is in UTC; around midnight the local
    // date could differ from it.
    const QDate today = QDateTime::currentDateTimeUtc().date();
    EXPECT_EQ(field->popupWindow()->calendarWidget()->selectedDate(), today);
    field->hidePopupDatePicker();
    // A typed date: that day, and the calendar follows the typing.
    field->setText(QStringLiteral("15 Nov 2026"));
    // The text is in a form other than the short style the field writes, so the calendar can only
    // open on the 15th if the field reads its text through the formatter.
    field->showPopupDatePicker();
    EXPECT_EQ(field->popupWindow()->calendarWidget()->selectedDate(), QDate(2026, 11, 15));
    // A day picked in the calendar is the field's.
    field->calendarPickedDate(QDate(2026, 11, 20));
    // The picked day is written in the short style, although the text it replaces was set in
    // another form.
    EXPECT_EQ(field->text(), QStringLiteral("11/20/26"));
}
