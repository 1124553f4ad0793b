#pragma once
// The report-setup assistant's questions about the period, the comparison with the period before
// and the accounts. Each step builds its own small view, reads the working data when its screen
// is shown and writes it when the user goes on; the presenters decide what is written.
#include "ReportEditors/Presenters/ORVReportSetupAccounts.h"
#include "ReportEditors/Presenters/ORVReportSetupDates.h"

#include "MacOSSupport/Assistants/ORVMAssistantStep.h"
#include "platform/Calendar.h"
#include "platform/Date.h"
#include "platform/Error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QListView>
#include <QPointer>

#include <optional>

// The period: a named one from the pop-up, or custom start and end dates (shown only for the
// custom entry, checked against each other as they are entered). Continue writes the period and
// goes on with "success"; a forecast starts on next year and a US tax summary on last year each
// time the step is entered going forward.
class ORVReportDateRangeStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    explicit ORVReportDateRangeStep(const QVariantMap& params);
    QString className() const override { return QStringLiteral("ORVReportDateRangeStep"); }

    void willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info) override;
    void advanceIntoStepWithData(const QVariant& data) override;
    void updateScreen() override;

    qint64 semanticDateType() const { return m_semanticDateType; }
    bool customDatesHidden() const { return m_customDatesHidden; }
    const std::optional<orv::Date>& startDate() const { return m_startDate; }
    const std::optional<orv::Date>& endDate() const { return m_endDate; }
    // The pop-up chose `type`.
    void popupChanged(qint64 type);
    // A new custom date (null: cleared); refused with the error in words when it would leave the
    // start on or after the end.
    bool setStartDate(const std::optional<orv::Date>& date, orv::Error* error = nullptr);
    bool setEndDate(const std::optional<orv::Date>& date, orv::Error* error = nullptr);
    // Continue: writes the period and goes on; custom dates without both dates stay, with the error.
    bool processDatesAndContinueForward(orv::Error* error = nullptr);
    // The last refusal shown under the dates; empty when none.
    QString shownError() const;

    QComboBox* periodPopUp() const { return m_popUp; }
    QDateEdit* startDateField() const { return m_startField; }
    QDateEdit* endDateField() const { return m_endField; }

private:
    void readCalendar();
    void showState();
    void showError(const std::optional<orv::Error>& error);
    void dateFieldEdited(QDateEdit* field);

    qint64 m_semanticDateType = 18;
    bool m_customDatesHidden = true;
    std::optional<orv::Date> m_startDate;
    std::optional<orv::Date> m_endDate;
    ORVReportSetupDates::DateSettings m_settings = ORVReportSetupDates::defaultDateSettings();
    QPointer<QComboBox> m_popUp;
    QPointer<QDateEdit> m_startField;
    QPointer<QDateEdit> m_endField;
    QPointer<QWidget> m_customDates;
    QPointer<QLabel> m_error;
};

// Whether the report compares its period with the one before: read at every refresh, written
// (with the comparison always the period just before) when the step is left.
class ORVReportDateComparisonStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    explicit ORVReportDateComparisonStep(const QVariantMap& params) : ORVMAssistantStep(params) {}
    QString className() const override { return QStringLiteral("ORVReportDateComparisonStep"); }

    void willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info) override;
    void updateScreen() override;
    void willLeaveStep() override;

    bool hasComparisonPeriod() const { return m_hasComparisonPeriod; }
    QCheckBox* comparisonCheckBox() const { return m_checkBox; }

private:
    bool m_hasComparisonPeriod = false;
    QPointer<QCheckBox> m_checkBox;
};

// The accounts the report covers: the active accounts with a box each (made once per step, so
// they survive going back and forth), a box that ticks or clears them all, the count and a hint
// for the kind of report. Continue writes the ticked accounts (none: every account) and goes on
// with "next".
class ORVReportSourceAccountsStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    explicit ORVReportSourceAccountsStep(const QVariantMap& params);
    QString className() const override { return QStringLiteral("ORVReportSourceAccountsStep"); }

    void willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info) override;
    void updateScreen() override;

    ORVReportSetupAccounts::AccountsModel* accountsModel() const { return m_model; }
    bool allSelected() const { return m_allSelected; }
    QString selectionMessage() const;
    const QString& contextMessage() const { return m_contextMessage; }
    void toggleAll();
    void processSourceAccountsAndContinueForward();

    QListView* accountsList() const { return m_list; }
    QCheckBox* checkAllBox() const { return m_checkAll; }
    QLabel* selectionLabel() const { return m_countLabel; }
    QLabel* hintLabel() const { return m_hintLabel; }

private:
    void refreshSelectionMessage();

    ORVReportSetupAccounts::AccountsModel* m_model = nullptr;
    bool m_rowsMade = false;
    bool m_allSelected = false;
    QString m_contextMessage;
    QPointer<QListView> m_list;
    QPointer<QCheckBox> m_checkAll;
    QPointer<QLabel> m_countLabel;
    QPointer<QLabel> m_hintLabel;
};
