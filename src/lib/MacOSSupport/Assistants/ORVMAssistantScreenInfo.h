#pragma once
// One screen as the screens resource declares it: title, style, the layout tree of its body (or a
// form name), its navigation buttons, a side text, free properties for step classes and the keyed
// objects of the file it keeps for them (styles and primitive templates). A description travels
// through the layout reader as a keyed object; every caller gets its own copy, so each step owns a
// separate body tree.

#include "MacOSSupport/Assistants/ORVMAssistantTypes.h"
#include "MacOSSupport/ORVMacOSSupportExport.h"

#include "Layout/Primitives/ORVCLayoutPrimitive.h"
#include "Layout/Styles/ORVCLayoutXMLStyle.h"
#include "platform/KeyValueCoding.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

// One navigation button of a screen: a response (the transition it sends) or an action of the step.
struct ORVMAssistantNavigationButtonInfo {
    bool defaultButton = false;
    QString title;
    std::optional<QString> response;
    // The name of an action of the step; when set, the button sends it instead of a response.
    std::optional<QString> action;
    QString keyEquivalent;
};

class ORVMAssistantScreenInfo;
using ORVMAssistantScreenInfoPtr = std::shared_ptr<ORVMAssistantScreenInfo>;

class ORV_MACOS_SUPPORT_EXPORT ORVMAssistantScreenInfo : public orv::KeyValueCoding {
public:
    QString className() const override { return QStringLiteral("ORVMAssistantScreenInfo"); }

    // A new description with the same values; the body primitive is copied as a tree of its own.
    ORVMAssistantScreenInfoPtr copy() const;

    // The retained object with that identifier when it is a style.
    ORVCLayoutXMLStylePtr styleWithIdentifier(const QString& identifier) const;
    // A copy of the retained object with that identifier when it is a primitive.
    ORVCLayoutPrimitivePtr primitiveWithIdentifier(const QString& identifier) const;

    bool suppressDefaultButton = false;
    ORVMAssistantScreenStyle style = ORVMAssistantScreenStyleNormal;
    std::optional<QString> title;
    // The form that supplies the screen's view when there is no body primitive.
    std::optional<QString> screenNibName;
    ORVCLayoutPrimitivePtr bodyPrimitive;
    QList<ORVMAssistantNavigationButtonInfo> navigationButtonInfos;
    std::optional<QString> suplementalText;
    // Empty (not merely without entries) when the screen declares no property.
    std::optional<QVariantMap> properties;
    QHash<QString, QVariant> retainedObjects;
};
