#pragma once
// The page of a real-estate account (class Real Estate only), on the layout
// "ORVPrimaryAccountRealEstate" ("main"; printed from "ORVPrimaryAccountRealEstate-print"): what
// the asset page shows (name and note, value, secured debt and equity, the 24 months, the
// register, "Adjust Balance" and "New Transaction"; its chart in the real-estate colour with the
// net-value line), and the property's address, the home-value estimate with its change against
// the recorded value, the command that records it through the adjust sheet, the address
// assistant, and the loans secured by the property, each opening its loan's page.
//
// The estimate's states (`connectionStatus`): 0 nothing asked yet, 1 no service-account token,
// 2 the address is missing or incomplete, 3 the address was just corrected and is checked again,
// 4 the service found no property there, 5 the request failed, 6 an estimate is shown.
//
// Every refresh re-reads the account's address record and asks for the estimate: a fresh
// estimate of the same address comes from the process's cache (a token is still fetched); an
// address that the service did not match, or whose request failed, is not asked again within 15
// minutes unless forced ("Try Again"); while a request for the address is in flight no second one
// is made. The token reaches only the valuation session (https only, no redirects), which asks on
// the bank-services endpoint of the user's settings; the token and request completions may come
// on any thread, and the page takes them to the main thread (a page that went away hears
// nothing). Main thread only.
#include "AccountViews/Controllers/ORVPrimaryAccountAssetViewController.h"
#include "AccountViews/Presenters/ORVPrimaryAccountRealEstateEstimate.h"
#include "AccountViews/Presenters/ORVPrimaryAccountRealEstatePageReads.h"

#include <functional>

class ORVCLayoutTablePrimitive;

// One secured loan as the page lists it.
class ORVPrimaryAccountRealEstateLiabilityRow : public orv::KeyValueCoding {
public:
    ORVPrimaryAccountRealEstateLiabilityRow(ORVPrimaryAccountRealEstateLiability liability, QString balanceText)
        : m_liability(std::move(liability)), m_balanceText(std::move(balanceText))
    {
    }
    QString className() const override { return QStringLiteral("ORVPrimaryAccountRealEstateLiabilityRow"); }
    const ORVPrimaryAccountRealEstateLiability& liability() const { return m_liability; }
    // "name", "id", "balance" (formatted; "Unavailable" without a rate), "dictionary".
    QVariant valueForKey(const QString& key) const override;

private:
    ORVPrimaryAccountRealEstateLiability m_liability;
    QString m_balanceText;
};

class ORVPrimaryAccountRealEstateViewController : public ORVPrimaryAccountAssetViewController {
    Q_OBJECT
public:
    // The service-account token (empty: none, the user is not signed in); the completion may be
    // called on any thread. Without a fetcher set, the page asks its document's authentication
    // controller (no delegate: nobody is asked for a password); tests may set their own.
    using TokenFetcher =
        std::function<void(ORVPrimaryAccountRealEstateViewController* page, std::function<void(const QString& token)> completion)>;
    static void setTokenFetcher(TokenFetcher fetcher);
    // Opens the estimate's details page (the desktop's browser by default).
    using URLOpener = std::function<void(const QUrl& url)>;
    static void setURLOpener(URLOpener opener);
    // Runs the address assistant for the account in the writable context and tells its end code
    // (2 when it reached its end). By default the application's "account-collect-address"
    // assistant as a sheet on the page's window, when the application has it.
    using AddressAssistantRunner =
        std::function<void(ORVPrimaryAccountRealEstateViewController* page, const QString& accountID,
                           const std::shared_ptr<ORVCAccountingContext>& context, std::function<void(int endCode)> done)>;
    static void setAddressAssistantRunner(AddressAssistantRunner runner);
    static bool hasAddressAssistant();

    explicit ORVPrimaryAccountRealEstateViewController(QObject* parent = nullptr);
    ~ORVPrimaryAccountRealEstateViewController() override;

    QString primtiveFileName() const override { return QStringLiteral("ORVPrimaryAccountRealEstate"); }
    QString primtiveFileNameForPrint() const override { return QStringLiteral("ORVPrimaryAccountRealEstate-print"); }
    void primitivesDidLoad(const std::optional<PrimitiveTable>& primitives) override;
    void primitivesDidLoadForPrint(const std::optional<PrimitiveTable>& primitives) override;
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    QVariant ownerValueForKey(const QString& key) const override;
    static const ORVCLayoutOwnerBindings<ORVPrimaryAccountRealEstateViewController>& ownerBindings();

    bool isRealEstatePage() const override { return true; }
    bool displayNetValueLine() const override { return true; }
    // A change against the recorded value is known and not zero.
    bool canRecordValueChange() const override;

    // ---- The address and the estimate ----
    bool hasRealEstateAddress() const { return m_hasRealEstateAddress; }
    const ORVPrimaryAccountRealEstateAddressKey& propertyAddress() const { return m_propertyAddress; }
    qint64 connectionStatus() const { return m_connectionStatus; }
    const orv::Error& connectionError() const { return m_connectionError; }
    bool liveValueRefreshInProgress() const { return m_liveValueRefreshInProgress; }
    const ORVCZillowPropertyEstimateRef& propertyEstimate() const { return m_propertyEstimate; }
    // A new estimate (another object) derives the texts and the change.
    void setPropertyEstimate(const ORVCZillowPropertyEstimateRef& estimate);
    const QString& currentValueString() const { return m_currentValueString; }
    const QString& moreDetailsActionString() const { return m_moreDetailsActionString; }
    const QString& zestimateLabelString() const { return m_zestimateLabelString; }
    const QString& badAddressLabelString() const { return m_badAddressLabelString; }
    const QString& valueChangeLabelString() const { return m_valueChangeLabelString; }
    const QString& valueChangeString() const { return m_valueChangeString; }
    const std::optional<orv::Decimal>& estimatedValueChange() const { return m_estimatedValueChange; }
    const std::optional<orv::Decimal>& convertedEstimate() const { return m_convertedEstimate; }
    // Fetches or reuses the estimate (see the class comment).
    void refreshZillowPriceForced(bool forced);

    // ---- Secured loans ----
    const QList<ORVPrimaryAccountRealEstateLiability>& liabilities() const { return m_liabilities; }
    // Navigates forward to the loan's page; false when the account no longer exists.
    bool navigateToLiability(const QString& liabilityID);

    // ---- Commands ----
    // Opens the estimate's details when its URL is an http or https address with a host.
    bool moreDetailsAction();
    // Runs the address assistant (see the runner); false when there is none.
    bool configureZillow();
    // The adjust sheet proposing the converted estimate on its date; committed on 1.
    bool recordZillowValueChange();

    // A value history run's final values for this page.
    void takeRealEstateFinalValues(quint64 run, const orv::Decimal& assetValue,
                                   const QList<ORVPrimaryAccountRealEstateLiability>& liabilities,
                                   const std::optional<orv::Decimal>& liabilityValue, const std::optional<orv::Date>& balanceDate);

signals:
    // The estimate's state or texts changed.
    void estimateChanged();

protected:
    bool accountBelongsOnPage(quint64 subType, quint64 accountClass) const override;
    void readAccountDetails(ORVCAccountingContext& context, const QString& accountID) override;
    void startValueHistory(quint64 run) override;
    void didRefreshData() override;
    void finalValuesDidChange() override;
    QStringList valueKeys() const override;
    void appendSnapshotLines(QStringList& lines) const override;

private:
    class LiabilitySource;
    void registerRealEstateCommands();
    void setConnectionStatus(qint64 status);
    void updateEstimateTexts();
    void announceEstimate();
    void fetchToken(std::function<void(const QString& token)> completion);
    void startRequest(const ORVPrimaryAccountRealEstateAddressKey& address, const QString& token);
    void takeAnswer(const ORVPrimaryAccountRealEstateAddressKey& address, const ORVCZillowPropertyEstimateRef& estimate,
                    const orv::Error& error);
    void takeAssistantEnd(int endCode, const std::shared_ptr<ORVCAccountingContext>& context);
    // The address record and the account's currency as last read.
    void takeAddressDetails(const ORVPrimaryAccountRealEstatePageReads::AddressDetails& details);
    ORVCLayoutTablePrimitive* liabilitiesTable() const;

    bool m_hasRealEstateAddress = false;
    ORVPrimaryAccountRealEstateAddressKey m_propertyAddress;
    QString m_accountCurrencyID;
    qint64 m_connectionStatus = 0;
    orv::Error m_connectionError;
    bool m_liveValueRefreshInProgress = false;
    std::optional<ORVPrimaryAccountRealEstateAddressKey> m_requestInFlight;
    ORVCZillowPropertyEstimateRef m_propertyEstimate;
    QString m_currentValueString;
    QString m_moreDetailsActionString;
    QString m_zestimateLabelString;
    QString m_badAddressLabelString;
    QString m_valueChangeLabelString;
    QString m_valueChangeString;
    std::optional<orv::Decimal> m_convertedEstimate;
    std::optional<orv::Decimal> m_estimatedValueChange;
    QList<ORVPrimaryAccountRealEstateLiability> m_liabilities;
    QList<std::shared_ptr<ORVPrimaryAccountRealEstateLiabilityRow>> m_liabilityRows;
    std::shared_ptr<LiabilitySource> m_liabilitySource;
    ORVCLayoutPrimitivePtr m_mainRoot;
    std::weak_ptr<ORVCLayoutTablePrimitive> m_liabilitiesTable;
    bool m_assistantRunning = false;
};
