#pragma once
// The connection sources of the chosen site ("account-source-choices"): entering forward looks up
// the site's login information for the chosen provider on the session's queue. When one sign-in
// serves every usable source (no beta source, no kind twice, the same login form, and, where an
// OFX server is known not to list accounts, a single source), all of them are chosen and the step
// moves on without showing its screen; otherwise the list is shown and the user picks one. Alt held
// on entry, or the user default "ORVBankServicesForceSourceDisplay", always shows the list.
// "advance:" sends "direct-access", "ofx" or "manual" by the provider.
#include "OnlineBanking/Controllers/ORVAccountSetupSteps.h"
// The forms the set-up steps hold, complete wherever their holders are used.
#include "OnlineBanking/Presenters/ORVAccountSourceInfo.h"
#include "OnlineBanking/Views/ORVAccountSetupFormViews.h"
#include "OnlineBanking/Views/ORVAccountSiteSearchViews.h"

#include "OnlineBanking/Views/ORVAccountSourceSelectionView.h"

// Always shows the list of sources when on (not set: off).
inline const QString ORVBankServicesForceSourceDisplayDefault = QStringLiteral("ORVBankServicesForceSourceDisplay");

class ORVAccountSourceSelectionStep : public ORVAccountSetupFormStep<ORVAccountSourceSelectionView> {
    Q_OBJECT
public:
    static inline const QString placeholderIdentifier = QStringLiteral("account-source-choices");

    explicit ORVAccountSourceSelectionStep(const QVariantMap& params);
    ~ORVAccountSourceSelectionStep() override;
    QString className() const override { return QStringLiteral("ORVAccountSourceSelectionStep"); }

    // The sources listed; empty when the list was not shown.
    const ORVAccountSourceInfoList& bankServiceSources() const { return m_bankServiceSources; }
    bool listShown() const { return m_listShown; }
    // The chosen row's source; none when the list was not shown or nothing is chosen.
    ORVAccountSourceInfoRef chosenSource() const;
    ORVAccountSourceSelectionView* selectionView() { return m_placedForm.view(); }

    void advanceIntoStepWithData(const QVariant& data) override;
    void backIntoStepWithData(const QVariant& data) override;
    void willLeaveStep() override;
    void didLoadScreen() override;
    void updateScreen() override;

    // Moves on by the provider; a beta direct-access source while beta sites are hidden asks the
    // user to help instead (false: nothing sent).
    bool advance();
    // Opens the support page of the environment's defaults, when set; false when nothing was opened.
    bool openDABetaSupportPage();

private:
    void lookupDidFinish(const std::shared_ptr<orv::Operation>& operation, const QVariant& data);
    void failAndGoBack(const orv::Error& error);
    void showHelpUsAddThisBank();

    ORVAccountSourceInfoList m_bankServiceSources;
    bool m_listShown = false;
    bool m_forceList = false;
};
