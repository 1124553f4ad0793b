#pragma once
// The report-setup assistant's steps with screens of their own: the kind of report, and its name
// and currency. Each reads and writes the session's working data; the presenter decides.
#include "ReportEditors/Controllers/ORVReportNameCurrencyView.h"
#include "ReportEditors/Controllers/ORVReportTypeView.h"
#include "ReportEditors/Presenters/ORVReportSetupPresenter.h"

#include "MacOSSupport/Assistants/ORVMAssistantStep.h"

#include <QPointer>

// The kinds of report. A selected row proposes the report's name; Continue, offered only while a
// row is selected, stores the kind (the payee row with "Group by category" is the
// payee-by-category report) and goes on with "next". The option stays ticked across rows.
class ORVReportTypeStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    explicit ORVReportTypeStep(const QVariantMap& params);
    QString className() const override { return QStringLiteral("ORVReportTypeStep"); }

    void willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info) override;
    void didLoadScreen() override;
    void updateScreen() override;

    const QList<ORVAvailableReportType>& availableReportTypes() const { return m_availableReportTypes; }
    bool supplementalOptionChosen() const { return m_supplementalOptionChosen; }
    bool supplementalOptionsHidden() const { return m_supplementalOptionsHidden; }
    void setSupplementalOptionChosen(bool chosen);
    // The selection of the list changed to `row` (-1: none).
    void tableViewSelectionDidChange(int row);
    // Continue: stores the chosen kind and goes on; nothing without a selected row.
    void performSelectReportTypeAndContinue();
    ORVReportTypeView* typeView() const { return m_view; }

private:
    void showSupplementalOption();

    QList<ORVAvailableReportType> m_availableReportTypes;
    bool m_supplementalOptionChosen = false;
    bool m_supplementalOptionsHidden = true;
    QPointer<ORVReportTypeView> m_view;
};

// The report's name and currency: the document's (the box ticked, no currency stored) or one of
// its active currencies; with one currency the choice is hidden. Writes when the box is ticked
// and when the step is left; going back rebuilds the list and derives the box from the data.
class ORVReportNameCurrencyStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    explicit ORVReportNameCurrencyStep(const QVariantMap& params) : ORVMAssistantStep(params) {}
    QString className() const override { return QStringLiteral("ORVReportNameCurrencyStep"); }

    void willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info) override;
    void didLoadScreen() override;
    void willLeaveStep() override;

    bool useDocumentCurrency() const { return m_useDocumentCurrency; }
    bool showCurrencyOptions() const { return m_choice.showsCurrencyOptions(); }
    const ORVReportSetupPresenter::CurrencyChoice& currencyChoice() const { return m_choice; }
    QString displayCurrencyDescription() const { return m_choice.displayCurrencyDescription(); }
    // The document-currency box: ticked, the stored currency goes.
    void toggleDocumentDisplayCurrency(bool use);
    void chooseCurrency(int row);
    void setReportTitle(const QString& title);
    ORVReportNameCurrencyView* nameView() const { return m_view; }

private:
    ORVReportConfigurationSessionDataRef sessionData() const;

    ORVReportSetupPresenter::CurrencyChoice m_choice;
    bool m_useDocumentCurrency = true;
    QPointer<ORVReportNameCurrencyView> m_view;
};
