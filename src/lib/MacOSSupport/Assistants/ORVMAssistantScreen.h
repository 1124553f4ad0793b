#pragma once
// A built screen as the assistant window shows it: its style, title, main and side views and its
// navigation buttons. The step that built it owns the views and buttons. A navigation button keeps
// the transition it sends as a property of its own.

#include "MacOSSupport/Assistants/ORVMAssistantTypes.h"
#include "MacOSSupport/ORVMacOSSupportExport.h"

#include "Layout/Primitives/ORVCLayoutPrimitive.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <optional>

// The transition a navigation button sends; empty when it sends an action or nothing.
std::optional<QString> orvmButtonResponse(const QAbstractButton* button);
void orvmSetButtonResponse(QAbstractButton* button, const std::optional<QString>& response);
// The name of the step action a navigation button sends; empty when it sends a transition.
std::optional<QString> orvmButtonAction(const QAbstractButton* button);

class ORV_MACOS_SUPPORT_EXPORT ORVMAssistantScreen : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Hooks around display.
    virtual void willPresentScreen() {}
    virtual void didDismissScreen() {}

    // The first button that sends the action (never one without an action), or that sends the response.
    QPushButton* buttonForAction(const QString& action) const;
    QPushButton* buttonForResponse(const QString& response) const;

    ORVMAssistantScreenStyle style() const { return m_style; }
    void setStyle(ORVMAssistantScreenStyle style) { m_style = style; }
    QWidget* mainView() const { return m_mainView; }
    void setMainView(QWidget* view) { m_mainView = view; }
    QWidget* auxiliaryView() const { return m_auxiliaryView; }
    void setAuxiliaryView(QWidget* view) { m_auxiliaryView = view; }
    const ORVCLayoutPrimitivePtr& bodyPrimitive() const { return m_bodyPrimitive; }
    void setBodyPrimitive(const ORVCLayoutPrimitivePtr& primitive) { m_bodyPrimitive = primitive; }
    const std::optional<QString>& title() const { return m_title; }
    // A changed title of the screen on display is shown at once.
    void setTitle(const std::optional<QString>& title);
    // Empty when the screen has none.
    QList<QPushButton*> buttons() const;
    void setButtons(const QList<QPushButton*>& buttons);

signals:
    void titleChanged();

private:
    ORVMAssistantScreenStyle m_style = ORVMAssistantScreenStyleNormal;
    QPointer<QWidget> m_mainView;
    ORVCLayoutPrimitivePtr m_bodyPrimitive;
    QPointer<QWidget> m_auxiliaryView;
    std::optional<QString> m_title;
    QList<QPointer<QPushButton>> m_buttons;
};
