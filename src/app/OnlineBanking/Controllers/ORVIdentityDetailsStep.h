#pragma once
// The Tallora ID's details ("orv-identity-details", placeholder "identity-details"): the signed-in
// account's information, password and challenge question, edited one section at a time. A
// section's "Change" button makes it editable (and turns into "Submit...", the other sections'
// buttons off); "Submit..." asks for the current password in a sheet and sends only what changed
// with the session's token, then reloads the details (signing in again first when the login
// changed). "Discard Changes" goes back to the service's details; "Done" and "Sign Out" leave
// (Sign Out forgetting the stored credentials), but never while a section is being edited.
#include "OnlineBanking/Controllers/ORVAccountSetupSteps.h"
// The forms the step holds, complete wherever its holder is used.
#include "OnlineBanking/Presenters/ORVAuthAccountUserInfo.h"
#include "OnlineBanking/Views/ORVAccountSetupFormViews.h"
#include "OnlineBanking/Views/ORVIdentityDetailsView.h"

#include "MacOSSupport/Assistants/ORVMAssistantStep.h"

#include <QPointer>

#include <memory>

class ORVAuthAccountEditorTextField;
class ORVCAuthenticationToken;
class ORVIdentityDetailsView;
class ORVIdentityPasswordWindowController;
class QLineEdit;

class ORVIdentityDetailsStep : public ORVAccountSetupFormStep<ORVIdentityDetailsView> {
    Q_OBJECT
public:
    static inline const QString placeholderIdentifier = QStringLiteral("identity-details");

    explicit ORVIdentityDetailsStep(const QVariantMap& params);
    ~ORVIdentityDetailsStep() override;
    QString className() const override { return QStringLiteral("ORVIdentityDetailsStep"); }

    void fetchInfoFromServerWithToken(const std::shared_ptr<ORVCAuthenticationToken>& token);
    void advanceIntoStepWithData(const QVariant& data) override;
    void didLoadScreen() override;
    void willUnloadScreen() override;

    void logout();
    void done();

    bool editingInfoSection() const { return m_editingInfoSection; }
    bool editingPasswordSection() const { return m_editingPasswordSection; }
    bool editingChallengeQuestionSection() const { return m_editingChallengeQuestionSection; }
    void setEditingInfoSection(bool editing);
    void setEditingChallengeQuestionSection(bool editing);
    void setEditingPasswordSection(bool editing);
    void finishedUpdatingChallengeQuestionSection(bool success);
    void finishedUpdatingPasswordSection(bool success);
    void finishedUpdatingInfoSection(bool success);
    void updateAccountInfoIfNecessary();

    void setAccountInfoSectionEditable(bool editable);
    void setPasswordSectionEditable(bool editable);
    void setChallengeQuestionSectionEditable(bool editable);
    static void changeTextField(QLineEdit* field, bool editable);

    void discardChanges();
    void toggleEditInfoButton();
    void toggleEditPasswordButton();
    void toggleEditChallengeQuestionButton();
    void challengeQuestionPopUpChanged();
    void controlTextDidChange(QWidget* field);

    const ORVAuthAccountUserInfo& accountInfo() const { return m_accountInfo; }
    const ORVAuthAccountUserInfo& originalAccountInfo() const { return m_originalAccountInfo; }
    bool accountInfoHasChanges() const { return m_accountInfoHasChanges; }
    bool canSubmitChallengeQuestionInfo() const { return m_canSubmitChallengeQuestionInfo; }
    bool canSubmitChangePassword() const { return m_canSubmitChangePassword; }
    ORVIdentityPasswordWindowController* passwordWindowController() const { return m_passwordWindowController.get(); }
    ORVIdentityDetailsView* detailsView() { return m_placedForm.view(); }

private:
    void detailsLoaded(const std::shared_ptr<orv::Operation>& operation);
    void showAccountInfo();
    void selectChallengeQuestion(const QString& question);
    void submitChanges(const QString& currentPassword);
    void updateAnswered(const std::shared_ptr<orv::Operation>& operation, const ORVCAuthenticationAccountChanges& changes,
                        const std::shared_ptr<ORVCAuthenticationToken>& token, const QString& currentPassword);
    void finishEditedSection();
    void signInAgainAndReload(const QString& login, const QString& currentPassword);
    bool refuseLeavingWhileEditing();
    void showAlert(const char* message, const char* informative, std::function<void()> dismissed = {});

    ORVAuthAccountUserInfo m_originalAccountInfo;
    ORVAuthAccountUserInfo m_accountInfo;
    bool m_editingInfoSection = false;
    bool m_editingPasswordSection = false;
    bool m_editingChallengeQuestionSection = false;
    bool m_accountInfoHasChanges = false;
    bool m_canSubmitChallengeQuestionInfo = false;
    bool m_canSubmitChangePassword = false;
    std::unique_ptr<ORVIdentityPasswordWindowController> m_passwordWindowController;
};
