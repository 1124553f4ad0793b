/*
 * Turns the XML elements of the advisor's recommendations into layout objects with a title, a
 * drawing primitive and buttons. After registration, the recommendation builder creates an empty
 * info, then fills it from its attributes and from what child elements pass up. A button element
 * has its own builder, which gathers the action from the attributes and the title from the text,
 * and hands both to its parent when the element ends.
 */
#include "Dashboards/Presenters/ORVAdvisorRecommendationLayoutInfo.h"

#include "Dashboards/ORVDashboardsActions.h"

#include "Foundation/Diagnostics/ORVFLog.h"

#include <QSet>

// The primitive is cloned, so changing the copy's drawing leaves this one's alone.
std::shared_ptr<ORVAdvisorRecommendationLayoutInfo> ORVAdvisorRecommendationLayoutInfo::copy() const
{
    auto made = std::make_shared<ORVAdvisorRecommendationLayoutInfo>();
    made->title = title;
    made->primitive = primitive ? primitive->copy() : nullptr;
    made->buttons = buttons;
    made->suppressIgnore = suppressIgnore;
    return made;
}

// Must run before such a file is parsed; repeated calls do nothing.
void ORVAdvisorRecommendationLayoutInfoBuilder::registerBuilders()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    ORVCLayoutXMLObjectBuilder::addBuilderForElement(ORVAdvisorRecommendationElementName,
                                                     [] { return std::make_unique<ORVAdvisorRecommendationLayoutInfoBuilder>(); });
}

// The list of actions a button may name. One missing here costs the button its place in the panel.
bool ORVAdvisorRecommendationLayoutInfoBuilder::isAdvisorAction(const QString& action)
{
    namespace A = ORVDashboardsActions;
    static const QSet<QString> actions = {A::resetAdvisor,
                                          A::ignoreRecommendation,
                                          A::reviewSpending,
                                          A::addSpendingAccount,
                                          A::addNewTransaction,
                                          A::addNewTransactionToSelectedAccount,
                                          A::categorizeTransactions,
                                          A::addBudget,
                                          A::editBudget};
    return actions.contains(action);
}

std::unique_ptr<ORVCLayoutXMLObjectBuilder> ORVAdvisorRecommendationLayoutInfoBuilder::newChildBuilderForElement(const QString& element)
{
    if (element == ORVAdvisorButtonElementName)
        return std::make_unique<ORVAdvisorButtonInfoBuilder>();
    return ORVCLayoutXMLObjectBuilder::newChildBuilderForElement(element);
}

QVariant ORVAdvisorRecommendationLayoutInfoBuilder::makeBuiltObjectForElement(const QString&, const ORVCLayoutXMLAttributes&)
{
    return orv::variantFromObject(std::make_shared<ORVAdvisorRecommendationLayoutInfo>());
}

// Null until an info has been built, so callers check it.
ORVAdvisorRecommendationLayoutInfoRef ORVAdvisorRecommendationLayoutInfoBuilder::layoutInfo() const
{
    return std::dynamic_pointer_cast<ORVAdvisorRecommendationLayoutInfo>(builtKeyValueObject());
}

void ORVAdvisorRecommendationLayoutInfoBuilder::applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes)
{
    ORVCLayoutXMLObjectBuilder::applyAttributesToBuiltObject(attributes);
    if (const auto info = layoutInfo())
        info->title = attributes.value(QStringLiteral("title"));
}

// Stores a copy; a second primitive replaces the first. False tells the caller that nothing took
// it.
bool ORVAdvisorRecommendationLayoutInfoBuilder::addLayoutPrimitive(const ORVCLayoutPrimitivePtr& primitive)
{
    const auto info = layoutInfo();
    if (!info)
        return false;
    info->primitive = primitive ? primitive->copy() : nullptr;
    return true;
}

void ORVAdvisorRecommendationLayoutInfoBuilder::addButtonInfo(const ORVAdvisorButtonInfo& button)
{
    const auto info = layoutInfo();
    if (!info)
        return;
    // The list stays unset until the first button, which keeps "no buttons given" apart from an
    // empty list.
    if (!info->buttons)
        info->buttons = QList<ORVAdvisorButtonInfo>();
    info->buttons->append(button);
}

// Values are kept in the builder by key, not set on the layout info; a later value replaces an
// earlier one.
void ORVAdvisorRecommendationLayoutInfoBuilder::setValueForKey(const QVariant& value, const QString& key)
{
    m_displayProperties.insert(key, value);
}

void ORVAdvisorButtonInfoBuilder::applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes)
{
    ORVCLayoutXMLObjectBuilder::applyAttributesToBuiltObject(attributes);
    // Left unset when the attribute is absent, which the end of the element treats differently
    // from an unknown action.
    if (attributes.contains(QStringLiteral("buttonAction")))
        m_action = attributes.value(QStringLiteral("buttonAction"));
}

void ORVAdvisorButtonInfoBuilder::builtObjectFinishedForElement(const QString& element)
{
    ORVAdvisorButtonInfo button;
    button.title = characters().value_or(QString()).trimmed();
    button.action = m_action.value_or(QString());
    auto* recommendation = dynamic_cast<ORVAdvisorRecommendationLayoutInfoBuilder*>(parent());
    // An unknown action is logged and its button dropped, while a button without the attribute is
    // still added, with an empty action.
    if (m_action && !ORVAdvisorRecommendationLayoutInfoBuilder::isAdvisorAction(*m_action))
        ORVFLog(QStringLiteral("Advisor recommendations: no button for the unknown action \"%1\" (%2)"), *m_action, button.title);
    else if (recommendation)
        recommendation->addButtonInfo(button);
    ORVCLayoutXMLObjectBuilder::builtObjectFinishedForElement(element);
}
