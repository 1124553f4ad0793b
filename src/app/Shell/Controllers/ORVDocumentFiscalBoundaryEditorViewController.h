#pragma once
// The sheet in which the user picks the month and day the document's fiscal year starts on. Every
// change of a pop-up replaces the edited boundary; Done writes it into the document at once (a
// failure is shown and the sheet stays), Cancel writes nothing.
//
// February offers 28 days, also in a leap year: the boundary counts 28 days in February and would
// turn a 29th into the first of March.
#include "Shell/Presenters/ORVDocumentFiscalYear.h"
#include "Shell/Public/ORVViewController.h"

#include "platform/Calendar.h"
#include "platform/Date.h"
#include "platform/Error.h"

#include <QComboBox>
#include <QDialog>
#include <QPointer>

#include <functional>

class ORVDocumentFiscalBoundaryEditorViewController : public ORVViewController {
    Q_OBJECT
public:
    // `today` fixes the year whose month lengths the days follow (now when none).
    ORVDocumentFiscalBoundaryEditorViewController(const ORVFiscalYearStart& start, const orv::Calendar& calendar,
                                                  std::optional<orv::Date> today = std::nullopt, QObject* parent = nullptr);

    const ORVFiscalYearStart& fiscalYearStart() const { return m_start; }
    const orv::Calendar& calendar() const { return m_calendar; }
    QComboBox* monthsPopup() const { return m_monthsPopup; }
    QComboBox* daysPopup() const { return m_daysPopup; }

    // Month 1 to 12: selects it, follows the boundary and offers its days.
    void selectMonth(int month);
    void monthPopUpChanged(int index);
    void daysPopUpChanged(int index);
    // The date of the month and day in the calendar's current year.
    std::optional<orv::Date> dateFromMonthDay(int month, int day) const;

    // Writes the start (through the document's write bracket); tests may replace it.
    using Committer = std::function<bool(const ORVFiscalYearStart& start, orv::Error* error)>;
    void setCommitter(Committer committer) { m_committer = std::move(committer); }

    // Shown as a window-modal sheet over the presenting controller's window; `ended` hears whether
    // the boundary was written. The sheet owns the editor.
    void beginSheet(ORVViewController* presenting, std::function<void(bool saved)> ended = {});
    QDialog* sheet() const { return m_sheet; }
    void done();
    void cancel();

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    bool commitToDocument(const ORVFiscalYearStart& start, orv::Error* error);
    void dismiss(bool saved);

    ORVFiscalYearStart m_start;
    const orv::Calendar m_calendar;
    const orv::Date m_today;
    QPointer<QComboBox> m_monthsPopup;
    QPointer<QComboBox> m_daysPopup;
    QPointer<QDialog> m_sheet;
    Committer m_committer;
    std::function<void(bool)> m_ended;
};
