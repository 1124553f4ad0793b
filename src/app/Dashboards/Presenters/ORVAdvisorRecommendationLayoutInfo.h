#pragma once
// The layout of one recommendation of the advisor, read from the recommendations file (a layout
// file): "recommendation" (id, title) holds one primitive element, the panel's content, and any
// number of "advisor-button" elements, whose text is the button's title and whose "buttonAction"
// names one of the advisor page's actions. A button naming any other action is not made (the name
// is logged). Values that elements inside a recommendation set by key on it (the "property"
// element) stay with its builder (`displayProperties`).
//
// The advisor hands out copies only, and a copy owns its own primitive tree.
#include "Layout/Xml/ORVCLayoutXMLObjectBuilder.h"

#include "platform/KeyValueCoding.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>

inline const QString ORVAdvisorRecommendationElementName = QStringLiteral("recommendation");
inline const QString ORVAdvisorButtonElementName = QStringLiteral("advisor-button");

class ORVAdvisorButtonInfo {
public:
    QString title;
    // One of the advisor page's action names.
    QString action;
};

class ORVAdvisorRecommendationLayoutInfo : public orv::KeyValueCoding {
public:
    QString title;
    ORVCLayoutPrimitivePtr primitive;
    // None when the element has no "advisor-button".
    std::optional<QList<ORVAdvisorButtonInfo>> buttons;
    // No "Not Now" on the panel; set only by code.
    bool suppressIgnore = false;

    // The same title, buttons and flag with a copy of the primitive tree.
    std::shared_ptr<ORVAdvisorRecommendationLayoutInfo> copy() const;
    QString className() const override { return QStringLiteral("ORVAdvisorRecommendationLayoutInfo"); }
};
using ORVAdvisorRecommendationLayoutInfoRef = std::shared_ptr<ORVAdvisorRecommendationLayoutInfo>;

class ORVAdvisorRecommendationLayoutInfoBuilder : public ORVCLayoutXMLObjectBuilder {
public:
    // Registers "recommendation" in the layout engine's element table (once per process).
    static void registerBuilders();
    // Whether `action` is an action of the advisor page.
    static bool isAdvisorAction(const QString& action);

    std::unique_ptr<ORVCLayoutXMLObjectBuilder> newChildBuilderForElement(const QString& element) override;
    QVariant makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes) override;
    void applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes) override;
    bool addLayoutPrimitive(const ORVCLayoutPrimitivePtr& primitive) override;
    void addButtonInfo(const ORVAdvisorButtonInfo& button);
    void setValueForKey(const QVariant& value, const QString& key) override;

    const QVariantMap& displayProperties() const { return m_displayProperties; }
    QVariant displayPropertyValueForKey(const QString& key) const { return m_displayProperties.value(key); }

private:
    ORVAdvisorRecommendationLayoutInfoRef layoutInfo() const;
    QVariantMap m_displayProperties;
};

class ORVAdvisorButtonInfoBuilder : public ORVCLayoutXMLObjectBuilder {
public:
    void applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes) override;
    void builtObjectFinishedForElement(const QString& element) override;

private:
    std::optional<QString> m_action;
};
