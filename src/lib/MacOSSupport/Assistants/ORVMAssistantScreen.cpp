/*
 * Keeps a screen's title and buttons, and stores each button's response and action as dynamic
 * properties on the button itself. Both lookups go through the list of live buttons, so a
 * destroyed button is never read.
 */
#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"

namespace {
const char* const ORVMAssistantScreenResponseProperty = "orvmButtonResponse";
const char* const ORVMAssistantScreenActionProperty = "orvmButtonAction";

std::optional<QString> ORVMAssistantScreenStringProperty(const QAbstractButton* button, const char* name)
{
    if (!button)
        return std::nullopt;
    const QVariant value = button->property(name);
    // A property that was never set reads as an invalid variant, which keeps "no response" apart
    // from an empty one.
    return value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt;
}
} // namespace

std::optional<QString> orvmButtonResponse(const QAbstractButton* button)
{
    return ORVMAssistantScreenStringProperty(button, ORVMAssistantScreenResponseProperty);
}

void orvmSetButtonResponse(QAbstractButton* button, const std::optional<QString>& response)
{
    // Setting an invalid variant removes the dynamic property, so the button reads as having no
    // response again.
    if (button)
        button->setProperty(ORVMAssistantScreenResponseProperty, response ? QVariant(*response) : QVariant());
}

std::optional<QString> orvmButtonAction(const QAbstractButton* button)
{
    return ORVMAssistantScreenStringProperty(button, ORVMAssistantScreenActionProperty);
}

// The step sets the action property when it makes the button (ORVMAssistantStep::loadScreen).

QPushButton* ORVMAssistantScreen::buttonForAction(const QString& action) const
{
    // The first match in list order wins; a button without an action matches nothing, not even an
    // empty name.
    for (QPushButton* button : buttons())
        if (orvmButtonAction(button) == action)
            return button;
    return nullptr;
}

QPushButton* ORVMAssistantScreen::buttonForResponse(const QString& response) const
{
    for (QPushButton* button : buttons())
        if (orvmButtonResponse(button) == response)
            return button;
    return nullptr;
}

void ORVMAssistantScreen::setTitle(const std::optional<QString>& title)
{
    if (m_title == title)
        return;
    // Stored before the signal, so a slot that reads the title gets the new one.
    m_title = title;
    emit titleChanged();
}

QList<QPushButton*> ORVMAssistantScreen::buttons() const
{
    QList<QPushButton*> live;
    for (const QPointer<QPushButton>& button : m_buttons)
        if (button)
            live.append(button);
    return live;
}

void ORVMAssistantScreen::setButtons(const QList<QPushButton*>& buttons)
{
    m_buttons.clear();
    for (QPushButton* button : buttons)
        m_buttons.append(button);
}
