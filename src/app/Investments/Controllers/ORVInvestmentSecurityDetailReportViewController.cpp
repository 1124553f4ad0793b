/*
 * Fills the security details report from two independent sources: a calculation that delivers the
 * containers, and a quote request that delivers market figures symbol by symbol. Either may answer
 * first, so quotes are kept in m_quotes and applied both when they arrive and when new containers
 * arrive. A refresh cancels both operations, retires the old quote receiver and begins with an
 * empty quote store. The receiver passes its answers to the main thread, where the page's
 * containers and quotes are changed.
 */
#include "Investments/Controllers/ORVInvestmentSecurityDetailReportViewController.h"

#include "Investments/ORVInvestmentsActions.h"
#include "Investments/ORVInvestmentsModule.h"
#include "Investments/Presenters/ORVInvestmentSecurityDetailPriceConsumer.h"
#include "Investments/Presenters/ORVInvestmentSecurityDetailReportExport.h"
#include "Investments/Presenters/ORVInvestmentSecurityDetailReportPageReads.h"

#include "Shell/Public/ORVApplicationEnvironment.h"
#include "Shell/Public/ORVMainThread.h"

#include "MacOSSupport/Actions/ORVMCommand.h"

#include <QCoreApplication>
#include <QPointer>

#include <atomic>

namespace {

QString securityReportText(const char* text)
{
    return QCoreApplication::translate("ORVInvestmentSecurityDetailReport", text);
}

// The currency formatter on every row, for the rows' texts.
void securityReportGiveFormatter(const ORVInvestmentSecurityDetailReportViewController::ContainerList& containers,
                                 const std::shared_ptr<ORVFNumberFormatter>& formatter)
{
    // The loops follow the tree of the rows: container, account, then activities and lots, and the
    // sales under each lot. Each row holds its own formatter pointer, so a new kind of row has to
    // be added here as well.
    for (const auto& container : containers) {
        container->currencyFormatter = formatter;
        for (const auto& account : container->accountSummaries()) {
            account->currencyFormatter = formatter;
            for (const auto& activity : account->activitySummaries())
                activity->currencyFormatter = formatter;
            for (const auto& lot : account->lotSummaries()) {
                lot->currencyFormatter = formatter;
                for (const auto& sale : lot->lotSaleSummaries())
                    sale->currencyFormatter = formatter;
            }
        }
    }
}

} // namespace

// The consumer of one refresh's quote request: hands each answer to the page on the main thread
// while its refresh is the page's current one.
class ORVInvestmentSecurityDetailQuoteReceiver : public ORVInvestmentSecurityDetailPriceOperationConsumer {
public:
    // The page is held by a QPointer and is used only inside the block sent to the main thread.
    explicit ORVInvestmentSecurityDetailQuoteReceiver(ORVInvestmentSecurityDetailReportViewController* page) : m_page(page) {}
    // This only clears a flag. The receiver itself lives on for as long as the quote request holds
    // it, and its later answers are dropped.
    void retire() { m_current = false; }

    void securityDetailPriceOperationProcessSecuritySymbol(ORVInvestmentSecurityDetailPriceOperation*, const QString& symbol,
                                                           const MarketValue& fiftyTwoWeekHigh, const MarketValue& fiftyTwoWeekLow,
                                                           const MarketValue& dividendYield, const MarketValue& volume,
                                                           const MarketValue& marketCap, const MarketValue& priceEarningsRatio) override
    {
        // This early test merely saves a dispatch; the one that decides is repeated on the main
        // thread.
        if (!m_current)
            return;
        // The values are placed by position and share one type, so a different order would still
        // compile and mix up the figures.
        const ORVInvestmentSecurityDetailReportViewController::Quote quote{fiftyTwoWeekHigh, fiftyTwoWeekLow, dividendYield,
                                                                           volume,           marketCap,       priceEarningsRatio};
        orvDispatchToMainThread([page = m_page, self = weakSelf(), symbol, quote] {
            // A refresh can retire the receiver after the block was sent but before it runs, so
            // the flag is tested again here. For example, an answer for ABC is sent, the user
            // refreshes, and the block then finds the flag cleared and leaves the new quote store
            // alone. The weak pointer keeps a waiting block from holding the receiver alive.
            const auto receiver = self.lock();
            if (page && receiver && receiver->m_current)
                page->takeQuote(symbol, quote);
        });
    }
    // Has to be called before the first answer: with no pointer set, lock() gives null and every
    // answer is dropped. The pointer is weak because a shared one to itself would never let the
    // receiver be freed.
    void setWeakSelf(const std::weak_ptr<ORVInvestmentSecurityDetailQuoteReceiver>& self) { m_self = self; }

private:
    std::weak_ptr<ORVInvestmentSecurityDetailQuoteReceiver> weakSelf() const { return m_self; }

    QPointer<ORVInvestmentSecurityDetailReportViewController> m_page;
    std::weak_ptr<ORVInvestmentSecurityDetailQuoteReceiver> m_self;
    // Atomic because retire() runs on the page's thread while an answer may be reading the flag on
    // another.
    std::atomic<bool> m_current{true};
};

ORVInvestmentSecurityDetailReportViewController::ORVInvestmentSecurityDetailReportViewController(QObject* parent)
    : ORVInvestmentSecurityDetailCalculationPage(parent)
{
    addAction(ORVInvestmentsActions::showLineItem, [this](const ORVMRepresentedObjectCommand& command) { showLineItem(command); });
}

ORVInvestmentSecurityDetailReportViewController::~ORVInvestmentSecurityDetailReportViewController()
{
    // The operations can still hold the run and the receiver after the page is gone, so both are
    // retired. The receiver exists only after a first refresh.
    m_currentRun.retire();
    if (m_quoteReceiver)
        m_quoteReceiver->retire();
}

void ORVInvestmentSecurityDetailReportViewController::viewDidLoad()
{
    ORVReportViewController::viewDidLoad();
    setReportTitle(securityReportText("Security Details"));
}

// ---- Refresh ----

void ORVInvestmentSecurityDetailReportViewController::refreshDataForReportRootConfiguration(
    const ORVCAccountingReportDefinitionRef& definition)
{
    // The running calculations end (the quote request at once); whatever they still deliver
    // reaches nothing.
    cancelAllCalculationOperationsIncludeChildren(false);
    // Cancelling does not take back an answer already sent to the main thread; retiring the
    // receiver makes that answer end without effect.
    if (m_quoteReceiver)
        m_quoteReceiver->retire();
    // Quotes left from the last refresh would otherwise be applied to the new containers in
    // takeResult.
    m_quotes.clear();
    // Each refresh gets a receiver of its own. Setting the old one's flag again would let answers
    // still waiting from the earlier request pass as current.
    m_quoteReceiver = std::make_shared<ORVInvestmentSecurityDetailQuoteReceiver>(this);
    m_quoteReceiver->setWeakSelf(m_quoteReceiver);
    const auto run = m_currentRun.start();
    const QPointer<ORVInvestmentSecurityDetailReportViewController> page(this);
    run->didFinish = [page](const ORVInvestmentSecurityDetailResult& result) {
        if (page)
            page->takeResult(result);
    };
    takeDefinitionName(definition);
    const auto refresh = ORVInvestmentSecurityDetailReportPageReads::makeRefreshOperations(
        definition, mainQueueAccountingContext(), run, m_quoteReceiver, ORVInvestmentsModule::environment().userDefaults());
    takeReportOnSpecificDateRange(refresh.reportOnSpecificDateRange);
    // The calculation and the quote request are queued independently, and either may be absent.
    if (refresh.calculation)
        addCalculationOperation(refresh.calculation, {});
    if (refresh.prices)
        addCalculationOperation(refresh.prices, {});
}

void ORVInvestmentSecurityDetailReportViewController::takeResult(const ORVInvestmentSecurityDetailResult& result)
{
    // Formatters and stored quotes are applied before the containers become the page's own, so the
    // layout first sees them complete with what is known so far.
    securityReportGiveFormatter(result.securityContainers,
                                ORVInvestmentSecurityDetailReportPageReads::currencyFormatter(result.currencyInfo));
    // Answers that came before the figures fill the new containers.
    for (auto quote = m_quotes.cbegin(); quote != m_quotes.cend(); ++quote)
        applyQuote(quote.key(), quote.value(), result.securityContainers);
    // From here on takeQuote reaches the new containers directly. A quote that came earlier was
    // stored and has just been applied above, so none is lost between the two.
    m_securityContainers = result.securityContainers;
    takeRunFrame(result.currencyInfo, result.missingCurrencyPairs, result.startDate, result.endDate);
    ownerValuesDidChange({QStringLiteral("securityContainers"), QStringLiteral("currencyInfo"), QStringLiteral("hasSecurities"),
                          QStringLiteral("ratesFootnote")});
    // Sent last, so a listener finds the containers, the currency and the period of the same
    // result.
    emit securitiesPublished();
}

const ORVCLayoutOwnerBindings<ORVInvestmentSecurityDetailReportViewController>&
ORVInvestmentSecurityDetailReportViewController::ownerBindings()
{
    using Page = ORVInvestmentSecurityDetailReportViewController;
    // Extends the shared page's table, so the footnote and the date range flag are found through
    // the same lookup as the two keys added here.
    static const ORVCLayoutOwnerBindings<Page> bindings{
        ORVInvestmentSecurityDetailCalculationPage::ownerBindings(),
        {
            {QStringLiteral("securityContainers"), [](const Page& page) { return orv::variantListFromObjects(page.m_securityContainers); }},
            {QStringLiteral("hasSecurities"), [](const Page& page) { return !page.m_securityContainers.isEmpty(); }},
        }};
    return bindings;
}

QVariant ORVInvestmentSecurityDetailReportViewController::ownerValueForKey(const QString& key) const
{
    return ownerBindings().value(*this, key);
}

// ---- Quotes ----

void ORVInvestmentSecurityDetailReportViewController::applyQuote(const QString& symbol, const Quote& quote,
                                                                 const ContainerList& containers) const
{
    for (const auto& container : containers) {
        // The loop goes on after a match, because more than one container may carry the symbol. A
        // quote for "abc" fills a container "ABC" as well, since case is ignored.
        if (container->symbol().compare(symbol, Qt::CaseInsensitive) != 0)
            continue;
        container->setMarketCap(quote.marketCap);
        container->setFiftyTwoWeekLow(quote.fiftyTwoWeekLow);
        container->setFiftyTwoWeekHigh(quote.fiftyTwoWeekHigh);
        container->setDividendYield(quote.dividendYield);
        container->setVolume(quote.volume);
        container->setPriceToEarnings(quote.priceToEarnings);
    }
}

void ORVInvestmentSecurityDetailReportViewController::takeQuote(const QString& symbol, const Quote& quote)
{
    // The key is in lower case to match the comparison in applyQuote: answers for "ABC" and "abc"
    // share one entry, and the later one replaces the earlier. The quote is stored even when a
    // container already takes it, since the containers may still be replaced by this refresh's
    // result.
    m_quotes.insert(symbol.toLower(), quote);
    applyQuote(symbol, quote, m_securityContainers);
    emit quoteTaken(symbol);
}

// ---- Opening a row ----

void ORVInvestmentSecurityDetailReportViewController::showLineItem(const ORVMRepresentedObjectCommand& command)
{
    showLineItemOfCommand(command);
}

// ---- Export ----

void ORVInvestmentSecurityDetailReportViewController::exportData(QObject*)
{
    // The suggested file name is a fixed text and does not follow the report's title.
    exportRowsAs(securityReportText("Security Detail Report"));
}

QList<ORVFileExportSections::Section> ORVInvestmentSecurityDetailReportViewController::fileExportSections() const
{
    QList<Section> sections;
    for (const QString& id : ORVInvestmentSecurityDetailReportExport::sectionIDs())
        sections.append({id, ORVInvestmentSecurityDetailReportExport::nameForSectionID(id)});
    return sections;
}

void ORVInvestmentSecurityDetailReportViewController::writeFileExportSection(const QString& section, ORVFTabularDataWriter& writer) const
{
    // Writes the containers the page holds at that moment; nothing is calculated or requested
    // again.
    ORVInvestmentSecurityDetailReportExport::writeSection(section, m_securityContainers, currencyInfo(), writer);
}
