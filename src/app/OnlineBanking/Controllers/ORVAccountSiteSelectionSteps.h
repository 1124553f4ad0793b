#pragma once
// The steps of finding the bank, each made by class name from the account-setup states and each
// filling its screen's placeholder with a view of Views/ORVAccountSiteSearchViews:
// - ORVAccountTypeStep ("account-type-choices"): linked to an institution (0: "linked-account")
//   or kept as an asset (1 and 2: "asset-account"). Going back into it forgets the chosen
//   organization and site.
// - ORVAccountSiteSelectionStep ("account-site-search"): the catalogue's sites filtered and ordered
//   by the search text; the chosen site's id goes into the session at every change of the table's
//   selection. Up, Down and Return work in the search field. Its create button ("createNewSite:")
//   takes the text as the institution's name and sends "create". ORVDebugSiteSelectionStep is the
//   same on "debugSelectedSiteID".
// - ORVAccountProviderSelectionStep ("account-provider-choices"): the ways the chosen site can be
//   connected (direct access, OFX, by hand), as choices or, when one or none is possible, a
//   message; "advance:" stores the provider and sends "direct-access", "ofx" or "manual".
// - ORVAccountCreateSiteStep ("account-site-address"): the web address of an institution that is
//   not in the catalogue, checked before it is written into the account configuration.
// - ORVAccountOFXServerStep ("account-ofx-server"): a bank's OFX server typed by hand (name,
//   address, ORG, FID), checked before it becomes the session's connection source; "next" then
//   leads to the OFX sign-in as for a catalogue bank.
// Steps keep nothing between visits: entering forward starts afresh.
#include "OnlineBanking/Controllers/ORVAccountSetupSteps.h"
#include "OnlineBanking/Presenters/ORVAccountSiteSearch.h"
#include "OnlineBanking/Presenters/ORVAccountTypedOFXServer.h"
#include "OnlineBanking/Views/ORVAccountSiteSearchViews.h"

#include "platform/Error.h"

#include <QUrl>

#include <functional>

class QLineEdit;
class QTableView;

// ---- The account-type question ----

class ORVAccountTypeStep : public ORVAccountSetupFormStep<ORVAccountTypeView> {
    Q_OBJECT
public:
    static inline const QString placeholderIdentifier = QStringLiteral("account-type-choices");

    explicit ORVAccountTypeStep(const QVariantMap& params);
    ~ORVAccountTypeStep() override;
    QString className() const override { return QStringLiteral("ORVAccountTypeStep"); }

    // 0 linked to an institution, 1 a property, 2 another asset.
    qint64 accountType() const { return m_accountType; }
    void setAccountType(qint64 accountType);
    // "linked-account" for 0, "asset-account" for 1 and 2; nothing for any other type.
    void performChooseAccountType();

    void didLoadScreen() override;
    void backIntoStepWithData(const QVariant& data) override;
    ORVAccountTypeView* typeView() { return m_placedForm.view(); }

private:
    qint64 m_accountType = 0;
};

// ---- The site search ----

class ORVAccountSiteSelectionStep : public ORVAccountSetupFormStep<ORVAccountSiteSelectionView> {
    Q_OBJECT
public:
    static inline const QString placeholderIdentifier = QStringLiteral("account-site-search");

    // The commands of the search field's editor the step answers.
    enum class FieldCommand {
        MoveUp,
        MoveDown,
        InsertNewline,
        Other
    };

    explicit ORVAccountSiteSelectionStep(const QVariantMap& params);
    ~ORVAccountSiteSelectionStep() override;
    QString className() const override { return QStringLiteral("ORVAccountSiteSelectionStep"); }

    // The chosen site, kept in the session ("selectedSiteId"); empty for none.
    virtual QString selectedSiteID() const;
    virtual void setSelectedSiteID(const QString& siteId);

    // The text as typed; a change filters and orders the sites again.
    const QString& searchString() const { return m_searchString; }
    void setSearchString(const QString& text);
    // The sites shown, filtered and ordered.
    const ORVAccountSiteSearch& sitesController() const { return m_sites; }
    const QList<ORVAccountSiteRow>& arrangedSites() const { return m_sites.arrangedRows(); }
    // The table's chosen row; -1 for none.
    int selectedRow() const;

    ORVAccountSiteSelectionView* selectionView() { return m_placedForm.view(); }
    QLineEdit* searchField();
    QTableView* sitesTableView();

    void advanceIntoStepWithData(const QVariant& data) override;
    void didLoadScreen() override;
    void willUnloadScreen() override;
    void didLeaveStep() override;
    // "next" is on while a site is chosen; Return goes to "next" then, else to the create button.
    void updateScreen() override;

    void tableViewSelectionDidChange();
    // After the text changed: the first row is chosen.
    void searchDidChange();
    // An institution that is not in the catalogue: its name from the text, then "create".
    void createNewSite();
    // The way of a statement file, which needs no catalogue: "statement-file" with no site chosen.
    void useStatementFile();
    // The way of a bank's OFX server typed by hand, which needs no catalogue either: "ofx-server"
    // with no site chosen.
    void useOFXServer();
    // Stores the chosen row's site (or none) as the selected site.
    void setSessionSelectionFromTable();
    // What the search field's editor asks; true when the step handled it. Only the step's own
    // search field is answered.
    bool doCommandBySelector(QObject* control, FieldCommand command);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showSites();
    void selectRow(int row);
    // Why the list is empty when the catalogue lists nothing, and what can be done without it.
    QString noCatalogueText() const;
    bool offersStatementFile() const;
    bool offersOFXServer() const;

    ORVAccountSiteSearch m_sites;
    QString m_searchString;
};

// The site search of the debug assistant, which keeps its site under "debugSelectedSiteID" and
// never touches the setup's "selectedSiteId".
class ORVDebugSiteSelectionStep : public ORVAccountSiteSelectionStep {
    Q_OBJECT
public:
    using ORVAccountSiteSelectionStep::ORVAccountSiteSelectionStep;
    QString className() const override { return QStringLiteral("ORVDebugSiteSelectionStep"); }
    QString selectedSiteID() const override;
    void setSelectedSiteID(const QString& siteId) override;
};

// ---- The ways to connect ----

class ORVAccountProviderSelectionStep : public ORVAccountSetupFormStep<ORVAccountProviderSelectionView> {
    Q_OBJECT
public:
    static inline const QString placeholderIdentifier = QStringLiteral("account-provider-choices");

    enum ProviderType : qint32 {
        NoProvider = 0,
        DirectAccessProvider = 1,
        OFXProvider = 2,
        ManualProvider = 3
    };
    enum ScreenTab {
        ChoicesTab = 0,
        MessageTab = 1
    };

    explicit ORVAccountProviderSelectionStep(const QVariantMap& params);
    ~ORVAccountProviderSelectionStep() override;
    QString className() const override { return QStringLiteral("ORVAccountProviderSelectionStep"); }

    qint32 selectedType() const { return m_selectedType; }
    void setSelectedType(qint32 type);
    // Each is its type chosen; setting one on chooses its type, setting it off changes nothing.
    bool directAccessSelected() const { return m_selectedType == DirectAccessProvider; }
    void setDirectAccessSelected(bool selected);
    bool OFXSelected() const { return m_selectedType == OFXProvider; }
    void setOFXSelected(bool selected);
    bool manualSelected() const { return m_selectedType == ManualProvider; }
    void setManualSelected(bool selected);

    int screenTab() const { return m_screenTab; }
    const QString& message() const { return m_message; }
    // Off when the parameter "manual" is "NO" in any case.
    bool allowManualAccountSelection() const { return m_allowManualAccountSelection; }
    // The site of "selectedSiteId" as the catalogue offers it (read when the screen loads).
    const ORVAccountSiteOffer& selectedSite() const { return m_selectedSite; }
    // The choices still offered (the others are removed from the screen).
    int choiceCount() const { return m_choiceCount; }

    ORVAccountProviderSelectionView* choiceView() { return m_placedForm.view(); }

    void didLoadScreen() override;
    void willUnloadScreen() override;

    // Stores the provider of the chosen type and sends its transition; nothing without a type.
    void advance();
    // Opens the support page of the environment's defaults, when set (http and https only);
    // false when nothing was opened.
    bool openDABetaSupportPage();

signals:
    void selectedTypeChanged();

private:
    void decideChoices();
    void bindChoices();

    qint32 m_selectedType = NoProvider;
    int m_screenTab = ChoicesTab;
    int m_choiceCount = 0;
    QString m_message;
    const bool m_allowManualAccountSelection;
    ORVAccountSiteOffer m_selectedSite;
};

// ---- An institution that is not in the catalogue ----

class ORVAccountCreateSiteStep : public ORVAccountSetupFormStep<ORVAccountCreateSiteView> {
    Q_OBJECT
public:
    static inline const QString placeholderIdentifier = QStringLiteral("account-site-address");

    explicit ORVAccountCreateSiteStep(const QVariantMap& params);
    ~ORVAccountCreateSiteStep() override;
    QString className() const override { return QStringLiteral("ORVAccountCreateSiteStep"); }

    // The account configuration's site, as text; writing an empty text clears it.
    QString siteURLString() const;
    void setSiteURLString(const QString& text);
    // Run before the value is written: may replace it (see Presenters/ORVAccountSiteAddress); false
    // with the error (code 111) for an address that is refused, and the value is left alone.
    bool validateSiteURLString(QString* value, orv::Error* error) const;

    ORVAccountCreateSiteView* addressView() { return m_placedForm.view(); }
    // Checks the field and writes it; a refused address is shown in words under the field and
    // nothing is written.
    bool storeField();

    void didLoadScreen() override;
    bool shouldLeaveStep() override;

private:
};

// ---- A bank's OFX server typed by hand ----

class ORVAccountOFXServerStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    static inline const QString placeholderIdentifier = QStringLiteral("account-ofx-server");

    explicit ORVAccountOFXServerStep(const QVariantMap& params);
    ~ORVAccountOFXServerStep() override;
    QString className() const override { return QStringLiteral("ORVAccountOFXServerStep"); }

    ORVAccountOFXServerView* serverView() { return m_form.view(); }
    // The form as typed; kept while the assistant goes back into the step, cleared on entering it
    // forward.
    const ORVTypedOFXServer& typedServer() const { return m_server; }

    // Checks the form and stores it in the session as the OFX provider's only source; a refusal is
    // shown in words under the form, its field gets the focus and nothing is stored.
    bool storeForm();

    void advanceIntoStepWithData(const QVariant& data) override;
    void didLoadScreen() override;
    void willUnloadScreen() override;
    bool shouldLeaveStep() override;
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;

private:
    void readForm();
    QLineEdit* fieldOf(ORVTypedOFXServerField field);

    ORVAccountSetupFormHolder<ORVAccountOFXServerView> m_form;
    ORVTypedOFXServer m_server;
};

// Capitalises each word of the text (the first letter upper case, the rest lower case), as the
// create button names an institution from the search text; the ends are trimmed.
QString orvCapitalizedWords(const QString& text);
