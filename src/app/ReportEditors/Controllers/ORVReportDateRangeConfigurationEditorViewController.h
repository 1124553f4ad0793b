#pragma once
// The upper half of a report's "Dates" pane: a named period or a custom range (fixed start and end
// dates, or an interval such as the last 3 months ending a month ago), the resulting period as
// text under it, the bar interval for reports with a bar chart, and for reports that can be shown
// over all their data a switch that hides the rest. Nine sections in a column, shown and hidden as
// the choices need them; every choice is written into the report's date range at once (the
// presenter's), fields are written when their editing ends and refusals are shown in words under
// the field. Main thread.
#include "ReportEditors/Presenters/ORVReportDateRangeConfigurationEditorPresenter.h"

#include "MacOSSupport/Controllers/ORVMViewController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QSpinBox>

#include <functional>
#include <memory>

class QLayout;
class QVBoxLayout;

class ORVReportDateRangeConfigurationEditorViewController : public ORVMViewController {
    Q_OBJECT
public:
    using Presenter = ORVReportDateRangeConfigurationEditorPresenter;

    ORVReportDateRangeConfigurationEditorViewController(Presenter::DateRangeRef dateRange, Presenter::PeriodIndexRef periodIndex,
                                                        Presenter::DateRangeRef barDateRange, const orv::Calendar& calendar,
                                                        const ORVCAccountingFiscalBoundary& fiscalBoundary, QObject* parent = nullptr);
    ~ORVReportDateRangeConfigurationEditorViewController() override;

    Presenter& presenter() { return *m_presenter; }
    const Presenter& presenter() const { return *m_presenter; }

    // Read when the view loads: whether the switch for reporting over all data is offered.
    bool allowHidingDateConfiguration() const { return m_presenter->allowHidingDateConfiguration(); }
    void setAllowHidingDateConfiguration(bool allow) { m_presenter->setAllowHidingDateConfiguration(allow); }
    bool reportAcrossEntireDateRange() const { return m_presenter->reportAcrossEntireDateRange(); }
    void setReportAcrossEntireDateRange(bool across);
    bool edited() const { return m_presenter->edited(); }
    // Told at every change (the date pane forwards it).
    void setEditedObserver(std::function<void()> observer) { m_editedObserver = std::move(observer); }
    // Told when the rule or the period index may have changed (the comparison editor follows).
    void setDateRangeChangedObserver(std::function<void()> observer) { m_dateRangeChangedObserver = std::move(observer); }

    // Writes the fields being edited (a refusal stops here with its error), then the presenter's
    // commit.
    [[nodiscard]] bool applyEdits(orv::Error* error);
    // Drops what the fields hold that was not written yet.
    void cancelChanges();

    // ---- The view's controls (null until loaded) ----
    QWidget* sectionView(Presenter::Section section) const;
    QComboBox* semanticDatePopUpButton() const { return m_semanticDatePopUpButton; }
    QComboBox* customOptionPopUpButton() const { return m_customOptionPopUpButton; }
    QComboBox* customFrequencyPopUpButton() const { return m_customFrequencyPopUpButton; }
    QComboBox* customIntervalAnchorPopUpButton() const { return m_customIntervalAnchorPopUpButton; }
    QComboBox* barChartIntervalPopUpButton() const { return m_barChartIntervalPopUpButton; }
    QLineEdit* intervalField() const { return m_intervalField; }
    QSpinBox* offsetField() const { return m_offsetField; }
    QDateEdit* startDateField() const { return m_startDateField; }
    QDateEdit* endDateField() const { return m_endDateField; }
    QDateEdit* fixedEndDateField() const { return m_fixedEndDateField; }
    QCheckBox* reportOnAllDataSwitch() const { return m_reportOnAllDataSwitch; }
    QLabel* anchorOptionSuffixLabel() const { return m_anchorOptionSuffixLabel; }
    QLabel* currentRangeLabel() const { return m_currentRangeLabel; }
    // The refusal of the last field written, in words; empty after a field was accepted.
    QString fieldErrorText() const;

protected:
    QWidget* loadView() override;

private:
    QWidget* makeSection(Presenter::Section section, QLayout* content);
    void buildSemanticSection();
    void buildCustomRangeSections();
    void buildFixedDateSections();
    void buildResultSections();
    void connectControls();
    // Shows the presenter's state in every section and control.
    void showState();
    void rebuildBarChartMenu();
    void showFieldError(const orv::Error& error);
    [[nodiscard]] bool commitIntervalField(orv::Error* error);
    [[nodiscard]] bool commitDateField(QDateEdit* field, orv::Error* error);
    void commitOffsetField();
    orv::Date dateOfField(const QDateEdit* field) const;
    void showDateInField(QDateEdit* field, const std::optional<orv::Date>& date);
    void presenterDidEdit();

    std::unique_ptr<Presenter> m_presenter;
    std::function<void()> m_editedObserver;
    std::function<void()> m_dateRangeChangedObserver;
    bool m_showingState = false;
    bool m_intervalRefused = false;

    QVBoxLayout* m_stackView = nullptr;
    QMap<unsigned, QPointer<QWidget>> m_sections;
    QPointer<QComboBox> m_semanticDatePopUpButton;
    QPointer<QLabel> m_fiscalYearLabel;
    QPointer<QComboBox> m_customOptionPopUpButton;
    QPointer<QComboBox> m_customFrequencyPopUpButton;
    QPointer<QComboBox> m_customIntervalAnchorPopUpButton;
    QPointer<QComboBox> m_barChartIntervalPopUpButton;
    QPointer<QLineEdit> m_intervalField;
    QPointer<QSpinBox> m_offsetField;
    QPointer<QDateEdit> m_startDateField;
    QPointer<QDateEdit> m_endDateField;
    QPointer<QDateEdit> m_fixedEndDateField;
    QPointer<QCheckBox> m_reportOnAllDataSwitch;
    QPointer<QLabel> m_anchorOptionSuffixLabel;
    QPointer<QLabel> m_currentRangeLabel;
    QPointer<QLabel> m_fieldErrorLabel;
};
