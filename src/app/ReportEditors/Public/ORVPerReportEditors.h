#pragma once
// The editors of the report families. Each only decides which panes its popover shows, in which
// order, and how the dates pane is set up; all of that is its row of one table
// (`ORVPerReportEditorRow`). A pane whose kind is not available is left out of the row's panes.
#include "ReportEditors/Public/ORVReportEditorViewController.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingFiscalBoundary.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "platform/Calendar.h"

#include <QList>
#include <QString>

class ORVCAccountingReportTypeConfiguration;

// What a family's editor shows.
struct ORVPerReportEditorRow {
    enum class LastPane {
        None,
        Payees,
        Securities,
        Transactions
    };

    QString editorClassName;
    // The dates pane: whether it edits the bar interval, whether it offers a comparison period (the
    // category editor offers one unless told to suppress it), and whether the report can be shown
    // over all its data.
    bool barDateRange = false;
    bool allowComparison = false;
    bool reportAcrossEntireDateRange = false;
    // The source accounts pane, whose default choice means every source account when set.
    bool defaultAllSourceAccounts = false;
    // The categories and tags pane.
    bool categoriesAndTags = false;
    LastPane lastPane = LastPane::None;

    // The table, one row per editor class.
    static const QList<ORVPerReportEditorRow>& table();
    // The row of the class; null for a class not in the table.
    static const ORVPerReportEditorRow* rowForEditorClassName(const QString& className);
};

// The common shape of the twelve editors: the panes of its row.
class ORVPerReportEditorViewController : public ORVReportEditorViewController {
    Q_OBJECT
public:
    ORVPerReportEditorViewController(const ORVPerReportEditorRow& row, const ORVCAccountingReportDefinitionRef& definition,
                                     QObject* parent = nullptr);

    const ORVPerReportEditorRow& row() const { return m_row; }
    // Whether the dates pane offers a comparison period.
    bool allowsDateComparison() const { return m_row.allowComparison && !suppressDateComparisonOption(); }

    // The calendar and fiscal boundary of the dates pane: the document's (read from the accounting
    // context) unless set before the view loads.
    void setDateCalendar(const orv::Calendar& calendar) { m_dateCalendar = calendar; }
    void setFiscalBoundary(const ORVCAccountingFiscalBoundary& boundary) { m_fiscalBoundary = boundary; }

    // Reports that can be shown over all their data first take the dates pane's switch into the
    // configuration.
    bool applyEdits(orv::Error* error) override;

protected:
    QList<ORVReportEditorConfigurationViewControllerProtocol*> makeReportConfigurationViewControllers() override;

private:
    ORVReportEditorConfigurationViewControllerProtocol* makeDatesPane();
    // The row's last pane (transactions, payees or securities) over the configuration's part.
    ORVReportEditorConfigurationViewControllerProtocol* makeLastPane(ORVCAccountingReportTypeConfiguration* typed);

    ORVPerReportEditorRow m_row;
    std::optional<orv::Calendar> m_dateCalendar;
    std::optional<ORVCAccountingFiscalBoundary> m_fiscalBoundary;
};

// The twelve editors, each over its row of the table (by its class name).
class ORVCategorySpendingReportEditorViewController : public ORVPerReportEditorViewController {
    Q_OBJECT
public:
    explicit ORVCategorySpendingReportEditorViewController(const ORVCAccountingReportDefinitionRef& definition, QObject* parent = nullptr);
};

class ORVCategoryTransactionReportEditorViewController : public ORVPerReportEditorViewController {
    Q_OBJECT
public:
    explicit ORVCategoryTransactionReportEditorViewController(const ORVCAccountingReportDefinitionRef& definition,
                                                              QObject* parent = nullptr);
};

class ORVPayeeReportEditorViewController : public ORVPerReportEditorViewController {
    Q_OBJECT
public:
    explicit ORVPayeeReportEditorViewController(const ORVCAccountingReportDefinitionRef& definition, QObject* parent = nullptr);
};

class ORVTagSpendingReportEditorViewController : public ORVPerReportEditorViewController {
    Q_OBJECT
public:
    explicit ORVTagSpendingReportEditorViewController(const ORVCAccountingReportDefinitionRef& definition, QObject* parent = nullptr);
};

class ORVTagSpendingDetailsReportEditorViewController : public ORVPerReportEditorViewController {
    Q_OBJECT
public:
    explicit ORVTagSpendingDetailsReportEditorViewController(const ORVCAccountingReportDefinitionRef& definition,
                                                             QObject* parent = nullptr);
};

class ORVAccountValueReportEditorViewController : public ORVPerReportEditorViewController {
    Q_OBJECT
public:
    explicit ORVAccountValueReportEditorViewController(const ORVCAccountingReportDefinitionRef& definition, QObject* parent = nullptr);
};

class ORVDebtLiabilityReportEditorViewController : public ORVPerReportEditorViewController {
    Q_OBJECT
public:
    explicit ORVDebtLiabilityReportEditorViewController(const ORVCAccountingReportDefinitionRef& definition, QObject* parent = nullptr);
};

class ORVForecastReportEditorViewController : public ORVPerReportEditorViewController {
    Q_OBJECT
public:
    explicit ORVForecastReportEditorViewController(const ORVCAccountingReportDefinitionRef& definition, QObject* parent = nullptr);
};

class ORVInvestmentSummaryReportEditorViewController : public ORVPerReportEditorViewController {
    Q_OBJECT
public:
    explicit ORVInvestmentSummaryReportEditorViewController(const ORVCAccountingReportDefinitionRef& definition, QObject* parent = nullptr);
};

class ORVPortfolioReportEditorViewController : public ORVPerReportEditorViewController {
    Q_OBJECT
public:
    explicit ORVPortfolioReportEditorViewController(const ORVCAccountingReportDefinitionRef& definition, QObject* parent = nullptr);
};

class ORVTransactionReportEditorViewController : public ORVPerReportEditorViewController {
    Q_OBJECT
public:
    explicit ORVTransactionReportEditorViewController(const ORVCAccountingReportDefinitionRef& definition, QObject* parent = nullptr);
};

class ORVTaxUSSummaryReportEditorViewController : public ORVPerReportEditorViewController {
    Q_OBJECT
public:
    explicit ORVTaxUSSummaryReportEditorViewController(const ORVCAccountingReportDefinitionRef& definition, QObject* parent = nullptr);
};
