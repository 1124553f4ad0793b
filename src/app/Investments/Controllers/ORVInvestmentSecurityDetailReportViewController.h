#pragma once
// The security details report: for every security a portfolio report selects, its quote (price,
// change, price date and the day's volume from the quote service), and per account that holds or
// held it the realized and unrealized gains (short and long term), money put in and returned,
// cost per share, shares, ROI and IRR, its activity with running shares and its lots with their
// sales and remaining shares. Each refresh is one run of the security detail calculation
// (Presenters/ORVInvestmentSecurityDetailReportRun) and, beside it on the window's calculation
// queue, one request for the quotes of the selected securities. Quote answers are kept per symbol
// (ignoring case) on the main thread and applied to the rows shown and to those a run publishes.
// A row opens its transaction in the account's register; the frame steps the period; Export
// writes the account summaries. The layout "ORVInvestmentSecurityDetailReport" (root "main") is
// shown and printed.
#include "Investments/Controllers/ORVInvestmentSecurityDetailCalculationPage.h"
#include "Investments/Presenters/ORVInvestmentSecurityDetailReportRun.h"
#include "Investments/Presenters/ORVInvestmentSecurityDetailRows.h"
#include "Reports/Public/ORVReportRunCollector.h"

#include <QHash>

class ORVMCommand;
struct ORVMRepresentedObjectCommand;
class ORVInvestmentSecurityDetailQuoteReceiver;

class ORVInvestmentSecurityDetailReportViewController : public ORVInvestmentSecurityDetailCalculationPage {
    Q_OBJECT
public:
    using ContainerList = QList<ORVInvestmentSecurityContainer::Ref>;
    // One symbol's market fields as the quote service answered them.
    struct Quote {
        ORVInvestmentSecurityDetailAmount fiftyTwoWeekHigh, fiftyTwoWeekLow, dividendYield, volume, marketCap, priceToEarnings;
    };

    explicit ORVInvestmentSecurityDetailReportViewController(QObject* parent = nullptr);
    ~ORVInvestmentSecurityDetailReportViewController() override;

    QString primtiveFileName() const override { return QStringLiteral("ORVInvestmentSecurityDetailReport"); }
    QString rootPrimtiveIdentifier() const override { return QStringLiteral("main"); }

    void refreshDataForReportRootConfiguration(const ORVCAccountingReportDefinitionRef& definition) override;
    // Export with the file name "Security Detail Report"; its error in an alert on the window.
    void exportData(QObject* sender) override;

    // ---- What the report shows (main thread) ----
    const ContainerList& securityContainers() const { return m_securityContainers; }
    QVariant ownerValueForKey(const QString& key) const override;
    static const ORVCLayoutOwnerBindings<ORVInvestmentSecurityDetailReportViewController>& ownerBindings();
    // The current refresh's run (tests script it); none before the first refresh.
    const std::shared_ptr<ORVInvestmentSecurityDetailReportRun>& currentRun() const { return m_currentRun.run(); }

    // ---- Quotes (main thread) ----
    // Keeps the answer under its symbol and fills in the containers of that symbol (ignoring
    // case); an answer for a refresh that was replaced reaches nothing.
    void takeQuote(const QString& symbol, const Quote& quote);

    // ---- Opening a row ----
    // The row's transaction in the register of its account; a beep without one.
    void showLineItem(const ORVMRepresentedObjectCommand& command);

    // ---- Export (CSV and tab-delimited, one section) ----
    QList<Section> fileExportSections() const override;
    void writeFileExportSection(const QString& section, ORVFTabularDataWriter& writer) const override;

signals:
    // A run published its rows.
    void securitiesPublished();
    // A quote answer reached the page.
    void quoteTaken(const QString& symbol);

protected:
    void viewDidLoad() override;

private:
    friend class ORVInvestmentSecurityDetailQuoteReceiver;
    void takeResult(const ORVInvestmentSecurityDetailResult& result);
    void applyQuote(const QString& symbol, const Quote& quote, const ContainerList& containers) const;

    ContainerList m_securityContainers;
    // Answers of the current refresh by symbol in lower case.
    QHash<QString, Quote> m_quotes;
    std::shared_ptr<ORVInvestmentSecurityDetailQuoteReceiver> m_quoteReceiver;
    ORVReportCurrentRun<ORVInvestmentSecurityDetailReportRun> m_currentRun;
};
