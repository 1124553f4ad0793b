#pragma once
// The export assistant's screen steps: the choice of format, the choice of accounts (or tax
// categories), the date range (QIF) and the tax year (TXF). Each reads and fills the session's
// export configuration; the document is read through the assistant's presenter. Main thread only.
#include "ImportExport/Presenters/ORVExportAssistantPresenter.h"
#include "ImportExport/Public/ORVExportConfiguration.h"
#include "ImportExport/Views/ORVExportAssistantViews.h"

#include "MacOSSupport/Assistants/ORVMAssistantStep.h"

#include <QPointer>

#include <functional>
#include <limits>

// The base of the export steps: the session's configuration and the presenter over its context.
class ORVExportAssistantStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    using Clock = std::function<orv::Date()>;
    ORVExportAssistantStep(const QVariantMap& params, Clock clock);

    // Empty (and not stored) without a session.
    ORVExportConfigurationRef exportConfiguration() const;
    ORVExportAssistantPresenter presenter() const;
    orv::Date now() const { return m_clock ? m_clock() : orv::Date::now(); }
    // Advances the session's process.
    void takeTransition(const QString& transition);

private:
    Clock m_clock;
};

class ORVExportOptionsStep : public ORVExportAssistantStep {
    Q_OBJECT
public:
    ORVExportOptionsStep(const QVariantMap& params, Clock clock);
    QString className() const override { return QStringLiteral("ORVExportOptionsStep"); }
    void willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info) override;
    void didLoadScreen() override;

    void importQIF();
    void importTXF();
    ORVExportOptionsView* optionsView() const { return m_view; }

private:
    QPointer<ORVExportOptionsView> m_view;
};

class ORVExportAccountSelectionStep : public ORVExportAssistantStep {
    Q_OBJECT
public:
    ORVExportAccountSelectionStep(const QVariantMap& params, Clock clock);
    QString className() const override { return QStringLiteral("ORVExportAccountSelectionStep"); }
    void willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info) override;
    void didLoadScreen() override;
    void willUnloadScreen() override;

    bool selectsCategories() const { return m_selectsCategories; }
    // Built on first use, every row unticked; building sets `selectAll`.
    const QList<ORVExportAccountInfo>& availableAccounts();
    void setRowSelected(int row, bool selected);
    bool selectAll() const { return m_selectAll; }
    void toggleSelectAll();
    // "next" with at least one row ticked; otherwise an alert (QIF) or nothing.
    void advanceWithSelectedAccounts();
    ORVExportAccountListView* accountListView() const { return m_view; }

private:
    void showRows();

    bool m_selectsCategories = false;
    std::optional<QList<ORVExportAccountInfo>> m_availableAccounts;
    bool m_selectAll = false;
    QPointer<ORVExportAccountListView> m_view;
};

class ORVExportDateRangeSelectionStep : public ORVExportAssistantStep {
    Q_OBJECT
public:
    ORVExportDateRangeSelectionStep(const QVariantMap& params, Clock clock);
    QString className() const override { return QStringLiteral("ORVExportDateRangeSelectionStep"); }
    void willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info) override;
    void didLoadScreen() override;
    ORVExportDateRangeView* dateRangeView() const { return m_view; }

private:
    QPointer<ORVExportDateRangeView> m_view;
};

class ORVExportTaxYearSelectionStep : public ORVExportAssistantStep {
    Q_OBJECT
public:
    static constexpr qsizetype NotFound = std::numeric_limits<qsizetype>::max();

    ORVExportTaxYearSelectionStep(const QVariantMap& params, Clock clock);
    QString className() const override { return QStringLiteral("ORVExportTaxYearSelectionStep"); }
    void willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info) override;
    void didLoadScreen() override;
    void willUnloadScreen() override;

    // Built on first use: this year's first day back to the oldest transaction's date.
    const QList<orv::Date>& orderedTaxYears();
    const QStringList& taxYearMenuTitles();
    qsizetype selectedTaxYearIndex() const { return m_selectedTaxYearIndex; }
    // A year of the list sets the configuration's range to that year (the first entry's start to
    // the next year's first instant); any other index clears both dates.
    void setSelectedTaxYearIndex(qsizetype index);
    ORVExportTaxYearView* taxYearView() const { return m_view; }

private:
    std::optional<QList<orv::Date>> m_orderedTaxYears;
    std::optional<QStringList> m_taxYearMenuTitles;
    qsizetype m_selectedTaxYearIndex = NotFound;
    QPointer<ORVExportTaxYearView> m_view;
};
