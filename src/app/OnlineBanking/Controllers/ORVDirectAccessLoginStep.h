#pragma once
// The one step of the direct-access login assistant ("orv-directaccess-login"): it draws whatever
// screen the assistant's login coordinator describes now, the bank's own sign-in form, its
// multi-factor challenge (security questions, a code, a picture with a code) or a busy message,
// and hands the edited forms back through the description's response or skip.
//
// The screen's body holds a "form" placeholder that the step replaces by a layout tree built from
// the service's form at every new description; the old tree's bindings are removed first-hand
// (`tearDownScreenPrimitive`). Controls are bound to the "value" of the form element they edit,
// except password fields, which take no binding: their text is copied into the component's value
// when the user submits and cleared when the tree is torn down. The step never ends the session:
// the coordinator does.
#include "OnlineBanking/Presenters/ORVDirectAccessLoginFormPrimitives.h"
#include "OnlineBanking/Presenters/ORVDirectAccessLoginScreenDescription.h"

#include "Layout/Primitives/ORVCLayoutPrimitive.h"
#include "MacOSSupport/Assistants/ORVMAssistantStep.h"
#include "MacOSSupport/Support/ORVMStyledText.h"
#include "platform/NotificationCenter.h"

#include <QUrl>

#include <memory>
#include <optional>

class ORVDirectAccessLoginStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    static inline const QString formIdentifier = QStringLiteral("form");
    static inline const QString separatorIdentifier = QStringLiteral("disjunctive-separator");

    explicit ORVDirectAccessLoginStep(const QVariantMap& params);
    ~ORVDirectAccessLoginStep() override;
    QString className() const override { return QStringLiteral("ORVDirectAccessLoginStep"); }

    const ORVDirectAccessLoginScreenDescriptionRef& screenDescription() const { return m_screenDescription; }
    void setScreenDescription(const ORVDirectAccessLoginScreenDescriptionRef& description) { m_screenDescription = description; }

    void didLoadScreen() override;
    void willUnloadScreen() override;
    void updateScreen() override;

    // Every primitive of the tree loses its bindings and represented object.
    static void tearDownScreenPrimitive(ORVCLayoutPrimitive* primitive);
    void refreshScreenWithDescription(const ORVDirectAccessLoginScreenDescriptionRef& description);
    // The text above a sign-in form: with a link to the bank's site when its address is a web one.
    ORVMStyledText mainText() const;
    // The link's text for an http or https address with a host ("https://host"), else none.
    static std::optional<QString> siteLinkText(const QUrl& url);

    void submitResponse();
    void submitSkip();
    // A pop-up of the bank's form was chosen in.
    void popupButtonPrimitiveDidChange();
    // The main text was clicked: the bank's site opened in the desktop's browser (a web address
    // only); false when there was none to open.
    bool openSiteLink();

private:
    void screenDescriptionDidChange();
    void showProgress(const QString& message);

    ORVDirectAccessLoginScreenDescriptionRef m_screenDescription;
    ORVDirectAccessLoginFormPrimitives m_forms;
    orv::NotificationCenter::Token m_observer;
    bool m_observing = false;
};
