/*
 * Runs the page of a property account by joining two independent flows. The value history works as
 * a calculation operation and sends its months and final values to the main thread under a run
 * number, which decides whether they still count. The price estimate goes from a token through the
 * cache or a request to takeAnswer, which matches it by address. Both meet in updateEstimateTexts,
 * where the converted estimate is set against the account's value. The outcome lives in plain
 * members and a status from 1 to 6, which the layout reads through the owner bindings once
 * announceEstimate names the keys.
 */
#include "AccountViews/Controllers/ORVPrimaryAccountRealEstateViewController.h"

#include "AccountViews/ORVAccountViewsActions.h"
#include "AccountViews/Presenters/ORVAccountAmounts.h"
#include "AccountViews/Presenters/ORVAccountPageSheets.h"
#include "AccountViews/Presenters/ORVPrimaryAccountAssetFindings.h"
#include "AccountViews/Presenters/ORVPrimaryAccountAssetPageReads.h"
#include "AccountViews/Presenters/ORVPrimaryAccountRealEstatePageReads.h"

#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVMainThread.h"
#include "SourceList/Public/ORVDisplayableItemRequests.h"

#include "Layout/Tables/ORVCLayoutTablePrimitive.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/Controls/ORVMLayoutButtonPrimitives.h"
#include "MacOSSupport/Layout/ORVMLayoutWidgetView.h"
#include "MacOSSupport/Primitives/ORVMLayoutPanelPrimitive.h"
#include "MacOSSupport/Primitives/ORVMLayoutPanelWidget.h"

#include <QCoreApplication>
#include <QDesktopServices>

#include <mutex>

namespace {

namespace PageReads = ORVPrimaryAccountAssetPageReads;
namespace RealEstateReads = ORVPrimaryAccountRealEstatePageReads;

// The translation context is named by hand, since a free function has no tr of the page's class.
QString realEstatePageText(const char* text)
{
    return QCoreApplication::translate("ORVPrimaryAccountRealEstateViewController", text);
}

// The screen layout, the print layout and configurePrimitive find the loans' table by this one
// identifier, so it has to agree with the layouts.
const QString realEstatePageLiabilitiesTableID = QStringLiteral("liabilities-table");
const QString realEstatePageAddressAssistant = QStringLiteral("account-collect-address");

// A static inside a function is made at its first use, so setting it does not depend on the
// start-up order of other files. While it is empty, fetchToken uses the sign-in of the page's
// document.
ORVPrimaryAccountRealEstateViewController::TokenFetcher& realEstatePageTokenFetcher()
{
    static ORVPrimaryAccountRealEstateViewController::TokenFetcher fetcher;
    return fetcher;
}

// While this is empty, moreDetailsAction opens the address through QDesktopServices.
ORVPrimaryAccountRealEstateViewController::URLOpener& realEstatePageURLOpener()
{
    static ORVPrimaryAccountRealEstateViewController::URLOpener opener;
    return opener;
}

// While this is empty, the application's own assistant resource is used, if there is one.
ORVPrimaryAccountRealEstateViewController::AddressAssistantRunner& realEstatePageAssistantRunner()
{
    static ORVPrimaryAccountRealEstateViewController::AddressAssistantRunner runner;
    return runner;
}

// The application's address assistant as a sheet on the page's window.
void realEstatePageRunAddressAssistant(ORVPrimaryAccountRealEstateViewController* page, const QString& accountID,
                                       const std::shared_ptr<ORVCAccountingContext>& context, std::function<void(int)> done)
{
    // Without the resource the end is reported at once with code 0, before configureZillow has
    // returned. takeAssistantEnd treats it like a cancelled assistant, so the running flag and the
    // context are cleaned up in the usual way.
    if (!orvHasAssistantResourceNamed(realEstatePageAddressAssistant)) {
        done(0);
        return;
    }
    const auto session = RealEstateReads::makeAddressSession(accountID, page->document(), context);
    if (!session) {
        done(0);
        return;
    }
    auto* assistant = new ORVMAssistantWindowController(session);
    assistant->beginSheetForWindow(page->presentationWindow(), [assistant, done](int endCode) {
        done(endCode);
        // Deleted later and not here, because the assistant may still be in the middle of the call
        // that reported its end.
        assistant->deleteLater();
    });
}

// One value history run of the real-estate page.
class RealEstatePageRun : public ORVPrimaryAccountRealEstateOperationConsumer {
public:
    // The run number is fixed when the run is made and travels with its results, so the page can
    // tell an earlier run's results from the current one's.
    RealEstatePageRun(QPointer<ORVPrimaryAccountRealEstateViewController> page, quint64 number) : m_page(std::move(page)), m_number(number)
    {
    }
    void realEstateOperationProcessAssetValue(ORVPrimaryAccountRealEstateOperation*, const orv::Decimal& assetValue,
                                              const std::optional<orv::Decimal>& liabilityValue, const orv::Date& fromDate,
                                              const orv::Date& toDate) override
    {
        // The months are gathered here and not sent one by one, so the page gets them together
        // when the run ends. The lock covers the list shared with realEstateOperationDidFinish.
        std::lock_guard guard(m_mutex);
        m_inProgressBarItems.append({fromDate, toDate, assetValue, liabilityValue});
    }
    void realEstateOperationProcessFinalAssetValue(ORVPrimaryAccountRealEstateOperation*, const orv::Decimal& assetValue,
                                                   const QList<ORVPrimaryAccountRealEstateLiability>& liabilities,
                                                   const std::optional<orv::Decimal>& liabilityValue,
                                                   const std::optional<orv::Date>& balanceDate) override
    {
        // The page pointer and the number are copied into the call, because this consumer may be
        // gone by the time the main thread runs it. The page is tested there, on the thread it
        // lives on.
        orvDispatchToMainThread([page = m_page, number = m_number, assetValue, liabilities, liabilityValue, balanceDate] {
            if (page)
                page->takeRealEstateFinalValues(number, assetValue, liabilities, liabilityValue, balanceDate);
        });
    }
    void realEstateOperationDidFinish(ORVPrimaryAccountRealEstateOperation*, bool finished) override
    {
        QList<ORVPrimaryAccountRealEstateBarItem> items;
        {
            // The list is copied and emptied under the lock, and the hand-over to the main thread
            // happens after the lock is released.
            std::lock_guard guard(m_mutex);
            items = m_inProgressBarItems;
            m_inProgressBarItems.clear();
        }
        // The months are sent even when the run did not finish; the flag goes along and the page
        // decides whether to take them.
        orvDispatchToMainThread([page = m_page, number = m_number, finished, items] {
            if (page)
                page->takeBarItems(number, finished, items);
        });
    }

private:
    QPointer<ORVPrimaryAccountRealEstateViewController> m_page;
    quint64 m_number;
    std::mutex m_mutex;
    QList<ORVPrimaryAccountRealEstateBarItem> m_inProgressBarItems;
};

} // namespace

// ---- A secured loan's row ----

QVariant ORVPrimaryAccountRealEstateLiabilityRow::valueForKey(const QString& key) const
{
    // The balance is a text formatted when the row was made, so a new balance needs a new row;
    // takeRealEstateFinalValues makes the rows anew for each result it accepts.
    if (key == QLatin1String("name"))
        return m_liability.name;
    if (key == QLatin1String("id"))
        return m_liability.id;
    if (key == QLatin1String("balance"))
        return m_balanceText;
    // The loan as one value, for a layout that passes it on as a whole.
    if (key == QLatin1String("dictionary"))
        return m_liability.dictionary();
    return orv::KeyValueCoding::valueForKey(key);
}

// The secured loans' table: one row per loan; rows are not selected (their buttons act).
class ORVPrimaryAccountRealEstateViewController::LiabilitySource : public ORVCLayoutTablePrimitiveDataSource,
                                                                   public ORVCLayoutTablePrimitiveDelegate {
public:
    explicit LiabilitySource(ORVPrimaryAccountRealEstateViewController* page) : m_page(page) {}
    std::optional<bool> selectionShouldChangeInTablePrimitive(ORVCLayoutTablePrimitive*) override { return false; }
    qint64 tablePrimitiveNumberOfRowsInSection(ORVCLayoutTablePrimitive*, qint64) override
    {
        // A table may keep this source longer than the page lives; it then sees an empty list.
        return m_page ? m_page->m_liabilityRows.size() : 0;
    }
    QVariant tablePrimitiveRepresentedObjectForRowAtIndexPath(ORVCLayoutTablePrimitive*, const ORVCLayoutRowIndexPath& path) override
    {
        // The table can ask by an index from before the list shrank. With two rows, index 2 gives
        // an empty value and does not read past the end.
        if (!m_page || path.row >= quint64(m_page->m_liabilityRows.size()))
            return {};
        return orv::variantFromObject(m_page->m_liabilityRows.at(qsizetype(path.row)));
    }

private:
    QPointer<ORVPrimaryAccountRealEstateViewController> m_page;
};

// ---- Seams ----

void ORVPrimaryAccountRealEstateViewController::setTokenFetcher(TokenFetcher fetcher)
{
    // Applies to the whole process, not to one page. Setting an empty function brings back the
    // document's sign-in.
    realEstatePageTokenFetcher() = std::move(fetcher);
}

void ORVPrimaryAccountRealEstateViewController::setURLOpener(URLOpener opener)
{
    realEstatePageURLOpener() = std::move(opener);
}

void ORVPrimaryAccountRealEstateViewController::setAddressAssistantRunner(AddressAssistantRunner runner)
{
    // An assistant set here also makes hasAddressAssistant true, so the address can be edited
    // without the application's resource.
    realEstatePageAssistantRunner() = std::move(runner);
}

bool ORVPrimaryAccountRealEstateViewController::hasAddressAssistant()
{
    return bool(realEstatePageAssistantRunner()) || orvHasAssistantResourceNamed(realEstatePageAddressAssistant);
}

// ---- Life ----

ORVPrimaryAccountRealEstateViewController::ORVPrimaryAccountRealEstateViewController(QObject* parent)
    : ORVPrimaryAccountAssetViewController(&ORVPrimaryAccountRealEstateSelectedLineItemsContext, parent),
      m_liabilitySource(std::make_shared<LiabilitySource>(this))
{
    // These commands come on top of those of the base class, whose constructor has run by now.
    registerRealEstateCommands();
}

ORVPrimaryAccountRealEstateViewController::~ORVPrimaryAccountRealEstateViewController() = default;

// Gives each command its action and the test that enables it. The tests read the page's current
// state whenever the router asks, so no enabled flag has to be kept up to date.
void ORVPrimaryAccountRealEstateViewController::registerRealEstateCommands()
{
    namespace A = ORVAccountViewsActions;
    // Before the first refresh there is no context, and an account that is gone or has changed its
    // class shows another root; in both cases the commands stay off.
    const auto onPage = [this] { return mainContext() && shownRoot() == ORVPrimaryAccountRoot::Main; };
    addAction(
        A::moreDetailsAction, [this](QObject*) { (void)moreDetailsAction(); },
        [this, onPage](const ORVMValidationItem&) {
            return onPage() && m_propertyEstimate
                && ORVPrimaryAccountRealEstateEstimateTexts::isOpenableDetailsURL(RealEstateReads::detailsURL(m_propertyEstimate));
        });
    addAction(
        A::configureZillow, [this](QObject*) { (void)configureZillow(); },
        [this, onPage](const ORVMValidationItem&) { return onPage() && !m_assistantRunning && hasAddressAssistant(); });
    // An open adjust sheet turns the command off, so a second sheet cannot start over the first.
    addAction(
        A::recordZillowValueChange, [this](QObject*) { (void)recordZillowValueChange(); },
        [this, onPage](const ORVMValidationItem&) { return onPage() && canRecordValueChange() && !adjustBalanceWindowController(); });
    // The person's own refresh is forced: it passes over both the cached estimate and the waiting
    // time after a failure.
    addAction(
        A::refreshZillowPrice, [this](QObject*) { refreshZillowPriceForced(true); },
        [this, onPage](const ORVMValidationItem&) { return onPage() && !m_liveValueRefreshInProgress; });
    addAction(
        A::navigateToLiabilityPage,
        [this](const ORVMRepresentedObjectCommand& command) {
            // The row's button or panel sends its row.
            const QVariant represented = command.representedObject;
            // The sender's object is either a row or a map with the key "id". Anything else gives
            // an empty id, which is passed on to navigateToLiability like the others.
            const auto row = std::dynamic_pointer_cast<ORVPrimaryAccountRealEstateLiabilityRow>(orv::objectFromVariant(represented));
            const QString id = row ? row->liability().id : represented.toMap().value(QStringLiteral("id")).toString();
            (void)navigateToLiability(id);
        },
        [onPage](const ORVMValidationItem&) { return onPage(); });
}

// ---- Layout ----

void ORVPrimaryAccountRealEstateViewController::primitivesDidLoad(const std::optional<PrimitiveTable>& primitives)
{
    ORVPrimaryAccountAssetViewController::primitivesDidLoad(primitives);
    if (!primitives)
        return;
    // Kept so that liabilitiesTable can search the tree while no configured table is known.
    m_mainRoot = std::dynamic_pointer_cast<ORVCLayoutPrimitive>(orv::objectFromVariant(primitives->value(QStringLiteral("main"))));
    if (ORVCLayoutTablePrimitive* table = liabilitiesTable()) {
        table->setDataSource(m_liabilitySource);
        table->setDelegate(m_liabilitySource);
    }
}

void ORVPrimaryAccountRealEstateViewController::configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    // The loans' table as shown (and the print copy's) lists the page's loans.
    if (auto* table = dynamic_cast<ORVCLayoutTablePrimitive*>(primitive);
        table && table->identifier() == realEstatePageLiabilitiesTableID) {
        table->setDataSource(m_liabilitySource);
        table->setDelegate(m_liabilitySource);
        // Tables of other environments get the same rows but are not remembered, so a reload goes
        // to the table of environment 0 and not to a print copy.
        if (environment == 0)
            m_liabilitiesTable = std::static_pointer_cast<ORVCLayoutTablePrimitive>(table->shared_from_this());
    }
    // The base class comes last, so the table already has its rows' source when the general
    // configuration runs.
    ORVPrimaryAccountAssetViewController::configurePrimitive(primitive, environment);
}

void ORVPrimaryAccountRealEstateViewController::primitivesDidLoadForPrint(const std::optional<PrimitiveTable>& primitives)
{
    ORVPrimaryAccountAssetViewController::primitivesDidLoadForPrint(primitives);
    if (!primitives)
        return;
    if (auto* table =
            dynamic_cast<ORVCLayoutTablePrimitive*>(orv::objectFromVariant(primitives->value(realEstatePageLiabilitiesTableID)).get())) {
        // The printed table reads the same source as the one on screen and so lists the same
        // loans.
        table->setDataSource(m_liabilitySource);
        table->setDelegate(m_liabilitySource);
    }
}

ORVCLayoutTablePrimitive* ORVPrimaryAccountRealEstateViewController::liabilitiesTable() const
{
    // The table last configured goes first, since it is the one in use; the weak reference does
    // not keep it alive. Before a layout is loaded the answer is null, which callers have to test.
    if (const auto configured = m_liabilitiesTable.lock())
        return configured.get();
    return m_mainRoot ? dynamic_cast<ORVCLayoutTablePrimitive*>(m_mainRoot->primitiveWithIdentifier(realEstatePageLiabilitiesTableID))
                      : nullptr;
}

// The keys named when the page's values change. A key added to ownerBindings whose value changes
// belongs here too, or the layout is not told and goes on showing the old value.
QStringList ORVPrimaryAccountRealEstateViewController::valueKeys() const
{
    return ORVPrimaryAccountAssetViewController::valueKeys()
        + QStringList{QStringLiteral("addressText"),
                      QStringLiteral("hasAddress"),
                      QStringLiteral("connectionStatus"),
                      QStringLiteral("zestimateLabelString"),
                      QStringLiteral("currentValueString"),
                      QStringLiteral("moreDetailsActionString"),
                      QStringLiteral("badAddressLabelString"),
                      QStringLiteral("valueChangeLabelString"),
                      QStringLiteral("valueChangeString"),
                      QStringLiteral("hasValueChange"),
                      QStringLiteral("connectionErrorText"),
                      QStringLiteral("canEditAddress"),
                      QStringLiteral("hasLiabilities"),
                      QStringLiteral("canOpenDetails"),
                      QStringLiteral("liveValueRefreshInProgress"),
                      QStringLiteral("badAddressMessage"),
                      QStringLiteral("estimateFailureMessage"),
                      QStringLiteral("hasEstimate")};
}

const ORVCLayoutOwnerBindings<ORVPrimaryAccountRealEstateViewController>& ORVPrimaryAccountRealEstateViewController::ownerBindings()
{
    using Page = ORVPrimaryAccountRealEstateViewController;
    // A record that exists but has no text to show counts as no address, so the page reads "No
    // address entered" and not an empty line.
    const auto hasAddress = [](const Page& page) { return page.m_hasRealEstateAddress && !page.m_propertyAddress.displayText().isEmpty(); };
    const auto errorText = [](const Page& page) {
        return page.m_connectionError.isNull() ? QString() : page.m_connectionError.localizedDescription();
    };
    // Built once and shared by the pages of this class. The functions therefore get the page as an
    // argument and must not capture one. The base page's bindings are handed in first, so its keys
    // are answered here as well.
    static const ORVCLayoutOwnerBindings<Page> bindings{
        ORVPrimaryAccountAssetViewController::ownerBindings(),
        {
            {QStringLiteral("addressText"),
             [hasAddress](const Page& page) {
                 return hasAddress(page) ? page.m_propertyAddress.displayText() : realEstatePageText("No address entered");
             }},
            {QStringLiteral("hasAddress"), hasAddress},
            {QStringLiteral("connectionStatus"), [](const Page& page) { return page.m_connectionStatus; }},
            {QStringLiteral("zestimateLabelString"), [](const Page& page) { return page.m_zestimateLabelString; }},
            {QStringLiteral("currentValueString"), [](const Page& page) { return page.m_currentValueString; }},
            {QStringLiteral("moreDetailsActionString"), [](const Page& page) { return page.m_moreDetailsActionString; }},
            {QStringLiteral("badAddressLabelString"), [](const Page& page) { return page.m_badAddressLabelString; }},
            {QStringLiteral("valueChangeLabelString"), [](const Page& page) { return page.m_valueChangeLabelString; }},
            {QStringLiteral("valueChangeString"), [](const Page& page) { return page.m_valueChangeString; }},
            {QStringLiteral("hasEstimate"), [](const Page& page) { return bool(page.m_propertyEstimate); }},
            {QStringLiteral("hasValueChange"), [](const Page& page) { return page.m_estimatedValueChange.has_value(); }},
            {QStringLiteral("badAddressMessage"),
             [](const Page& page) { return realEstatePageText("No property was found at %1.").arg(page.m_badAddressLabelString); }},
            {QStringLiteral("estimateFailureMessage"),
             [errorText](const Page& page) {
                 // The reason is added only when there is one, so the sentence does not end in a
                 // bare colon.
                 const QString reason = errorText(page);
                 return reason.isEmpty() ? realEstatePageText("The estimate could not be retrieved.")
                                         : realEstatePageText("The estimate could not be retrieved: %1").arg(reason);
             }},
            {QStringLiteral("connectionErrorText"), errorText},
            {QStringLiteral("canEditAddress"), [](const Page&) { return hasAddressAssistant(); }},
            {QStringLiteral("hasLiabilities"), [](const Page& page) { return !page.m_liabilities.isEmpty(); }},
            {QStringLiteral("canOpenDetails"),
             [](const Page& page) {
                 // The same test as in moreDetailsAction and in the command's validation, so the
                 // button is offered just when it would act.
                 return page.m_propertyEstimate
                     && ORVPrimaryAccountRealEstateEstimateTexts::isOpenableDetailsURL(
                            RealEstateReads::detailsURL(page.m_propertyEstimate));
             }},
            {QStringLiteral("liveValueRefreshInProgress"), [](const Page& page) { return page.m_liveValueRefreshInProgress; }},
        }};
    return bindings;
}

QVariant ORVPrimaryAccountRealEstateViewController::ownerValueForKey(const QString& key) const
{
    return ownerBindings().value(*this, key);
}

// Call this after the last member has been set: the layout reads the values when the keys are
// announced, and the snapshot lines are built from the same members.
void ORVPrimaryAccountRealEstateViewController::announceEstimate()
{
    announce(valueKeys());
    updateSnapshotLines();
    emit estimateChanged();
}

// ---- Refresh ----

bool ORVPrimaryAccountRealEstateViewController::accountBelongsOnPage(quint64, quint64 accountClass) const
{
    // The subtype does not matter here; the class alone decides.
    return PageReads::belongsOnRealEstatePage(accountClass);
}

void ORVPrimaryAccountRealEstateViewController::readAccountDetails(ORVCAccountingContext& context, const QString& accountID)
{
    // The address record is read anew at every refresh.
    takeAddressDetails(RealEstateReads::readAddressDetailsInQueue(context, accountID));
}

// Takes the address both from a refresh, read in the page's context, and from a finished
// assistant, read in the sheet's context.
void ORVPrimaryAccountRealEstateViewController::takeAddressDetails(const ORVPrimaryAccountRealEstatePageReads::AddressDetails& details)
{
    m_hasRealEstateAddress = details.hasAddress;
    // An account without an address leaves the earlier one in m_propertyAddress, so the flag has
    // to be asked before the address is used.
    if (details.hasAddress)
        m_propertyAddress = details.address;
    m_accountCurrencyID = details.currencyID;
}

void ORVPrimaryAccountRealEstateViewController::startValueHistory(quint64 run)
{
    // The page holds the consumer and the operation until the next refresh replaces them. Both are
    // stored before the operation is queued, so currentOperation already names this run when its
    // first result arrives.
    const auto consumer = std::make_shared<RealEstatePageRun>(QPointer<ORVPrimaryAccountRealEstateViewController>(this), run);
    const auto operation = RealEstateReads::makeRealEstateValueHistory(accountID(), consumer, &ORVPrimaryAccountAssetViewController::now);
    setOperationConsumer(consumer);
    setCurrentOperation(operation);
    addCalculationOperation(PageReads::asOperation(operation));
}

void ORVPrimaryAccountRealEstateViewController::didRefreshData()
{
    // Not forced, so a page that refreshes often is served from the cache while the estimate there
    // is fresh, and does not ask the service each time.
    refreshZillowPriceForced(false);
}

void ORVPrimaryAccountRealEstateViewController::takeRealEstateFinalValues(quint64 run, const orv::Decimal& assetValue,
                                                                          const QList<ORVPrimaryAccountRealEstateLiability>& liabilities,
                                                                          const std::optional<orv::Decimal>& liabilityValue,
                                                                          const std::optional<orv::Date>& balanceDate)
{
    // Tested before anything is changed. If run 3 is still working when a refresh starts run 4,
    // the values of run 3 are dropped here and the loans' table stays as it is.
    if (run != currentRun())
        return;
    m_liabilities = liabilities;
    m_liabilityRows.clear();
    // A loan without a known balance reads "Unavailable", which keeps it apart from a loan whose
    // balance is zero.
    for (const auto& liability : liabilities)
        m_liabilityRows.append(std::make_shared<ORVPrimaryAccountRealEstateLiabilityRow>(
            liability, liability.balance ? amountText(liability.balance) : realEstatePageText("Unavailable")));
    if (ORVCLayoutTablePrimitive* table = liabilitiesTable())
        table->reloadData();
    // Goes last: the base class takes the totals and then calls finalValuesDidChange, by which
    // time the loans are already in place.
    takeFinalValues(run, assetValue, liabilityValue, balanceDate);
}

void ORVPrimaryAccountRealEstateViewController::finalValuesDidChange()
{
    // The estimate is the same but the account's value is new, so the difference between them has
    // to be worked out again.
    updateEstimateTexts();
}

// ---- The estimate ----

void ORVPrimaryAccountRealEstateViewController::setConnectionStatus(qint64 status)
{
    // 1 stands for no token, 2 for a missing or incomplete address, 3 for a changed address being
    // asked again, 4 for no matching property, 5 for a failed request and 6 for an estimate. It is
    // stored without telling the layout; the callers announce it.
    m_connectionStatus = status;
}

void ORVPrimaryAccountRealEstateViewController::setPropertyEstimate(const ORVCZillowPropertyEstimateRef& estimate)
{
    // The estimate already shown causes no announcement. Callers that changed the status or the
    // error as well have to announce that themselves.
    if (estimate == m_propertyEstimate)
        return;
    m_propertyEstimate = estimate;
    updateEstimateTexts();
    announceEstimate();
}

// Derives the shown texts and the change from the estimate, the account's currency and its value.
// It runs when either the estimate or the account's value changes, and tells nobody itself.
void ORVPrimaryAccountRealEstateViewController::updateEstimateTexts()
{
    if (!m_propertyEstimate) {
        // m_zestimateLabelString is left out on purpose of this clearing, as
        // refreshZillowPriceForced may have just put the loading text there.
        m_convertedEstimate.reset();
        m_currentValueString.clear();
        m_moreDetailsActionString.clear();
        m_estimatedValueChange.reset();
        m_valueChangeLabelString.clear();
        m_valueChangeString.clear();
        return;
    }
    namespace Texts = ORVPrimaryAccountRealEstateEstimateTexts;
    // The value's text and the converted amount are separate results: the estimate can be shown
    // even when no amount in the account's currency came out of it.
    const ORVPrimaryAccountRealEstateEstimateValue value =
        RealEstateReads::estimateValue(mainContext(), m_propertyEstimate, m_accountCurrencyID);
    m_convertedEstimate = value.converted;
    m_currentValueString = value.valueText;
    m_moreDetailsActionString = Texts::moreDetailsActionString(*m_propertyEstimate);
    m_zestimateLabelString = Texts::zestimateLabelString(*m_propertyEstimate);
    // The change only against a value in the account's currency.
    if (assetValue() && m_convertedEstimate) {
        m_estimatedValueChange = PageReads::difference(*m_convertedEstimate, *assetValue(), currency());
        m_valueChangeLabelString = Texts::valueChangeLabelString();
        m_valueChangeString = amountText(m_estimatedValueChange);
    } else {
        // Clears the change of an earlier pass, so that canRecordValueChange does not answer for
        // values that are no longer shown.
        m_estimatedValueChange.reset();
        m_valueChangeLabelString.clear();
        m_valueChangeString.clear();
    }
}

bool ORVPrimaryAccountRealEstateViewController::canRecordValueChange() const
{
    // No change is known without both an estimate and an account value. If the two are equal the
    // change is zero and there is nothing to record.
    return m_estimatedValueChange && !m_estimatedValueChange->isZero();
}

void ORVPrimaryAccountRealEstateViewController::fetchToken(std::function<void(const QString& token)> completion)
{
    // The answer may come on any thread: it is taken to the main thread, and a page that went away
    // hears nothing.
    QPointer<ORVPrimaryAccountRealEstateViewController> self(this);
    // The completions given by this class capture the page directly. Testing self on the main
    // thread just before the call is what keeps those captures valid.
    auto onMain = [self, completion = std::move(completion)](const QString& token) {
        orvDispatchToMainThread([self, completion, token] {
            if (self)
                completion(token);
        });
    };
    // A fetcher that was set replaces the sign-in altogether, so a page outside a document's
    // window can get a token too.
    if (const TokenFetcher& fetcher = realEstatePageTokenFetcher()) {
        fetcher(this, std::move(onMain));
        return;
    }
    // The sign-in of the page's document, with the one service-account user it stores; a page
    // outside a document's window has none, and no user or a failed sign-in gives no token.
    if (!RealEstateReads::fetchToken(document(), onMain))
        onMain(QString());
}

// Works through the possible sources in order: a fresh cached estimate, a request already under
// way, a recent failure, and last a new request. Forcing skips the first and the third, but not
// the second.
void ORVPrimaryAccountRealEstateViewController::refreshZillowPriceForced(bool forced)
{
    namespace Cache = ORVPrimaryAccountRealEstateEstimateCache;
    // Copies, because the page may get another address while the token is on its way; the answer
    // must be filed under the address that was asked for.
    const ORVPrimaryAccountRealEstateAddressKey address = m_propertyAddress;
    const bool hasAddress = m_hasRealEstateAddress;
    if (!forced && hasAddress) {
        if (const auto cached = Cache::freshEstimate(address, now())) {
            // Even a cached estimate is shown only to someone signed in: an empty token gives
            // status 1 and the cached value is not taken.
            fetchToken([this, cached](const QString& token) {
                m_liveValueRefreshInProgress = false;
                if (token.isEmpty()) {
                    setConnectionStatus(1);
                } else {
                    setConnectionStatus(6);
                    // An error from an earlier try would otherwise stay readable beside a good
                    // estimate.
                    m_connectionError = orv::Error();
                    setPropertyEstimate(cached);
                }
                announceEstimate();
            });
            return;
        }
    }
    // One request for an address at a time.
    if (m_requestInFlight && *m_requestInFlight == address)
        return;
    // Set before the token is fetched, so a second call during the sign-in already ends at the
    // test above. A call for another address passes that test and takes the place over.
    m_requestInFlight = address;
    m_liveValueRefreshInProgress = true;
    // An estimate with a date keeps its label while the new one is fetched; the loading text
    // appears when there is none yet.
    if (!RealEstateReads::lastUpdateDate(m_propertyEstimate))
        m_zestimateLabelString = ORVPrimaryAccountRealEstateEstimateTexts::loadingLabelString();
    announceEstimate();
    fetchToken([this, address, hasAddress, forced](const QString& token) {
        // The way out for the cases that send no request. The place is given up only if it still
        // belongs to this address, so that a later call for another address keeps its own.
        const auto endEarly = [this, &address](qint64 state) {
            if (m_requestInFlight && *m_requestInFlight == address)
                m_requestInFlight.reset();
            m_liveValueRefreshInProgress = false;
            setConnectionStatus(state);
            announceEstimate();
        };
        // Tested ahead of the address, so someone who is not signed in reads that first, even when
        // the address is missing too.
        if (token.isEmpty()) {
            endEarly(1);
            return;
        }
        if (!hasAddress || !address.isComplete()) {
            endEarly(2);
            return;
        }
        // An address the service did not match, or whose request failed, waits before it is asked again.
        if (!forced) {
            if (const auto failure = Cache::recentFailure(address, now())) {
                m_connectionError = failure->error;
                // Only the no-match message names the address, so the text is made for state 4 and
                // not for a failed request.
                if (failure->state == 4)
                    m_badAddressLabelString = address.badAddressText();
                endEarly(failure->state);
                return;
            }
        }
        // The place stays taken from here until takeAnswer releases it.
        startRequest(address, token);
    });
}

void ORVPrimaryAccountRealEstateViewController::startRequest(const ORVPrimaryAccountRealEstateAddressKey& address, const QString& token)
{
    namespace Cache = ORVPrimaryAccountRealEstateEstimateCache;
    QPointer<ORVPrimaryAccountRealEstateViewController> self(this);
    // The cache and the page are told on the main thread.
    RealEstateReads::requestEstimate(userDefaults(), address, token,
                                     [self, address](const ORVCZillowPropertyEstimateRef& estimate, const orv::Error& error) {
                                         const orv::Date now = ORVPrimaryAccountAssetViewController::now();
                                         // The result is stored before the page is looked at, so
                                         // an answer that arrives after the page has gone still
                                         // serves the next page for the same address. A good
                                         // estimate also removes an earlier failure, which would
                                         // otherwise keep holding requests back.
                                         if (RealEstateReads::hasValue(estimate)) {
                                             Cache::storeEstimate(address, now, estimate);
                                             Cache::forgetFailure(address);
                                         } else {
                                             // An estimate object without a value counts as no
                                             // match, just like the service's own error for it. An
                                             // empty answer with some other error, such as a lost
                                             // connection, is stored as 5.
                                             const bool noMatch = estimate || RealEstateReads::isNoAddressMatch(error);
                                             Cache::storeFailure(address, {now, noMatch ? 4 : 5, error});
                                         }
                                         if (self)
                                             self->takeAnswer(address, estimate, error);
                                     });
}

void ORVPrimaryAccountRealEstateViewController::takeAnswer(const ORVPrimaryAccountRealEstateAddressKey& address,
                                                           const ORVCZillowPropertyEstimateRef& estimate, const orv::Error& error)
{
    // Released before the address is compared, because the request is over even when its answer no
    // longer concerns this page.
    if (m_requestInFlight && *m_requestInFlight == address)
        m_requestInFlight.reset();
    m_liveValueRefreshInProgress = false;
    if (!(address == m_propertyAddress)) {
        // The page moved on to another address meanwhile: the answer went to the cache only.
        announceEstimate();
        return;
    }
    // Kept for the failure cases below; the branch with a value clears it again.
    m_connectionError = error;
    if (RealEstateReads::hasValue(estimate)) {
        m_connectionError = orv::Error();
        setConnectionStatus(6);
        // setPropertyEstimate returns at once for the estimate already held. The texts are worked
        // out here in that case, which also replaces a loading label.
        if (estimate == m_propertyEstimate)
            updateEstimateTexts();
        setPropertyEstimate(estimate);
    } else if (estimate || RealEstateReads::isNoAddressMatch(error)) {
        // The estimate shown before is not removed here; the status alone says that the latest
        // answer brought none.
        setConnectionStatus(4);
        m_badAddressLabelString = address.badAddressText();
    } else {
        setConnectionStatus(5);
    }
    // Needed even after setPropertyEstimate, which stays silent for an unchanged estimate and does
    // not speak for the failure cases.
    announceEstimate();
}

// ---- Commands ----

bool ORVPrimaryAccountRealEstateViewController::moreDetailsAction()
{
    const QUrl url = RealEstateReads::detailsURL(m_propertyEstimate);
    // Tested here as well as in the validation, since the method is also callable directly, and
    // the address comes from the service's answer.
    if (!ORVPrimaryAccountRealEstateEstimateTexts::isOpenableDetailsURL(url))
        return false;
    if (const URLOpener& opener = realEstatePageURLOpener())
        opener(url);
    else
        QDesktopServices::openUrl(url);
    // True means the address was handed on, not that a browser showed it.
    return true;
}

bool ORVPrimaryAccountRealEstateViewController::configureZillow()
{
    // Repeats the conditions of the command's validation for direct callers. One assistant at a
    // time, since each would edit the address in a context of its own.
    if (m_assistantRunning || !hasAddressAssistant() || shownRoot() != ORVPrimaryAccountRoot::Main)
        return false;
    const auto context = makeSheetContext();
    // makeSheetContext has already shown a refusal by the document, so nothing more is reported.
    if (!context)
        return false;
    // Set before the runner starts, because the runner may report its end at once. Set afterwards,
    // the flag would stay on and block the command for good.
    m_assistantRunning = true;
    QPointer<ORVPrimaryAccountRealEstateViewController> self(this);
    // Holds the context for as long as the assistant runs. If the page went away meanwhile, the
    // edits are discarded and not committed.
    auto done = [self, context](int endCode) {
        if (self)
            self->takeAssistantEnd(endCode, context);
        else
            ORVAccountPageSheets::discardWritableContext(context);
    };
    if (const AddressAssistantRunner& runner = realEstatePageAssistantRunner())
        runner(this, accountID(), context, std::move(done));
    else
        realEstatePageRunAddressAssistant(this, accountID(), context, std::move(done));
    return true;
}

void ORVPrimaryAccountRealEstateViewController::takeAssistantEnd(int endCode, const std::shared_ptr<ORVCAccountingContext>& context)
{
    m_assistantRunning = false;
    // Only an assistant that reached its end saves the address.
    if (endCode != 2) {
        ORVAccountPageSheets::discardWritableContext(context);
        return;
    }
    // If the commit fails, the page keeps the old address and status and shows the error.
    if (const orv::Error failure = writeAccess().commit(context, tr("Change Property Address")); !failure.isNull()) {
        presentError(failure);
        return;
    }
    // The address as saved (the page's own context follows when the document's change reaches it).
    takeAddressDetails(RealEstateReads::readAddressDetails(context, accountID()));
    // Both states speak of the old address, so they give way to 3 until the new one is answered,
    // for example from 4 to 3 and then to 6. Other states say nothing about the address and stay.
    if (m_connectionStatus == 2 || m_connectionStatus == 4)
        setConnectionStatus(3);
    announceEstimate();
    // Not forced: if the new address has a fresh estimate in the cache, it is used without a
    // request.
    refreshZillowPriceForced(false);
    setNeedsRefreshDataForViewIncludeChildren(true, true);
}

bool ORVPrimaryAccountRealEstateViewController::recordZillowValueChange()
{
    if (!canRecordValueChange() || !m_propertyEstimate)
        return false;
    // Proposes the estimate as the new value, on the day the service last updated it, or on the
    // current day if it gave no date. The converted amount is set here, because a change is only
    // worked out from one.
    return beginAdjustSheet(m_convertedEstimate, RealEstateReads::lastUpdateDate(m_propertyEstimate).value_or(now()));
}

bool ORVPrimaryAccountRealEstateViewController::navigateToLiability(const QString& liabilityID)
{
    // An id that leads to no item, such as that of a loan removed meanwhile, gives a null item,
    // and the page stays where it is.
    const ORVDisplayableItem item = RealEstateReads::liabilityItem(mainContext(), liabilityID);
    if (item.isNull())
        return false;
    ORVDisplayableItemRequests::navigateForwardToDisplayableItem(ORVDisplayableItemRequests::chainFrom(this), item);
    return true;
}

// ---- Window snapshot ----

void ORVPrimaryAccountRealEstateViewController::appendSnapshotLines(QStringList& lines) const
{
    // The address comes before the lines of the base page and goes through the owner's key, so the
    // snapshot has the same text as the layout, including the one for no address.
    lines << QStringLiteral("label: %1").arg(ownerValueForKey(QStringLiteral("addressText")).toString());
    ORVPrimaryAccountAssetViewController::appendSnapshotLines(lines);
    QString estimate;
    // Turns the status into words for the snapshot, taken from the members the layout reads.
    switch (m_connectionStatus) {
    case 1:
        estimate = QStringLiteral("not signed in");
        break;
    case 2:
        estimate = QStringLiteral("address missing");
        break;
    case 3:
        estimate = QStringLiteral("address checked again");
        break;
    case 4:
        estimate = QStringLiteral("no property at %1").arg(m_badAddressLabelString);
        break;
    case 5:
        estimate = QStringLiteral("failed: %1").arg(ownerValueForKey(QStringLiteral("connectionErrorText")).toString());
        break;
    case 6:
        // The four texts are filled in by one call, so a percent sign with a digit inside one of
        // them is not taken for a place to fill.
        estimate =
            QStringLiteral("%1 %2, %3 %4").arg(m_zestimateLabelString, m_currentValueString, m_valueChangeLabelString, m_valueChangeString);
        break;
    default:
        // Before the first outcome no status applies, and the label may hold the loading text.
        estimate = m_zestimateLabelString;
        break;
    }
    // The number is written beside the words, so states whose texts look alike can still be told
    // apart.
    lines << QStringLiteral("estimate: %1: %2").arg(m_connectionStatus).arg(estimate);
    // Reads the balance through the row's key, so the snapshot has the very text of the table,
    // "Unavailable" included.
    for (const auto& row : m_liabilityRows)
        lines << QStringLiteral("secured loan: %1 %2").arg(row->liability().name, row->valueForKey(QStringLiteral("balance")).toString());
}
