#pragma once
// The lower half of a report's "Dates" pane for reports that compare their period with an earlier
// one: the comparison on or off, the previous period or a number of periods ago (a count field
// with a stepper and the unit after it), and the comparison period's dates. Nothing is written
// before the commit; a count below 1 is refused in words. Main thread.
#include "ReportEditors/Presenters/ORVReportComparisonDateRangePresenter.h"

#include "MacOSSupport/Controllers/ORVMViewController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>

class ORVReportComparisonDateRangeEditorViewController : public ORVMViewController {
    Q_OBJECT
public:
    using Presenter = ORVReportComparisonDateRangePresenter;

    ORVReportComparisonDateRangeEditorViewController(std::shared_ptr<ORVCAccountingReportDateRangeConfiguration> dateRange,
                                                     std::shared_ptr<ORVCAccountingReportDatePeriodIndexConfiguration> periodIndex,
                                                     const orv::Calendar& calendar, QObject* parent = nullptr);
    ~ORVReportComparisonDateRangeEditorViewController() override;

    Presenter& presenter() { return *m_presenter; }
    bool edited() const { return m_presenter->edited(); }
    void setEditedObserver(std::function<void()> observer) { m_editedObserver = std::move(observer); }

    // The report's rule or period index changed: the suffix and the dates follow.
    void dateRangeDidChange();
    // Writes the count being typed (a refusal stops here with its error), then the comparison.
    [[nodiscard]] bool applyEdits(orv::Error* error);

    // ---- The view's controls (null until loaded) ----
    QWidget* periodSelectionView() const { return m_periodSelectionView; }
    QWidget* customPeriodView() const { return m_customPeriodView; }
    QCheckBox* comparisonSwitch() const { return m_comparisonSwitch; }
    QComboBox* periodOptionPopUpButton() const { return m_periodOptionPopUpButton; }
    QLineEdit* countField() const { return m_countField; }
    QToolButton* stepUpButton() const { return m_stepUp; }
    QToolButton* stepDownButton() const { return m_stepDown; }
    QLabel* frequencySuffixField() const { return m_frequencySuffixField; }
    QLabel* currentRangeLabel() const { return m_currentRangeLabel; }
    QString fieldErrorText() const;

protected:
    QWidget* loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showState();
    [[nodiscard]] bool commitCountField(orv::Error* error);
    void step(qint64 delta);

    std::unique_ptr<Presenter> m_presenter;
    std::function<void()> m_editedObserver;
    QPointer<QVBoxLayout> m_stackView;
    QPointer<QWidget> m_periodSelectionView;
    QPointer<QWidget> m_customPeriodView;
    QPointer<QCheckBox> m_comparisonSwitch;
    QPointer<QComboBox> m_periodOptionPopUpButton;
    QPointer<QLineEdit> m_countField;
    QPointer<QToolButton> m_stepUp;
    QPointer<QToolButton> m_stepDown;
    QPointer<QLabel> m_frequencySuffixField;
    QPointer<QLabel> m_currentRangeLabel;
    QPointer<QLabel> m_fieldErrorLabel;
};
