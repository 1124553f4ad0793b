#pragma once
// Builds the step tree of a process from its XML description (a "states" resource):
//
//   <process rootstep="main">
//     <step id="main" firststep="intro">
//       <step id="intro"><transition value="next" stepid="details"/></step>
//       <step id="details">
//         <representedobject type="detailsScreen"><property key="back" string="checkpoint"/></representedobject>
//         <transition value="done" end="finished"/>
//       </step>
//       <stepref id="shared"/>
//     </step>
//     <step id="shared">...</step>
//   </process>
//
// Element and attribute names match exactly; text and unknown elements are ignored (the
// children of an unknown element are still read). Misplaced elements are logged by soft
// checks and parsing goes on. Elements that cannot be stored (a step without an id, a
// transition without a value or a target, a property without a key, a stepref naming no
// top-level step) make the read fail with an error that says where. Documents with a document
// type declaration are refused, so no entity is ever expanded or loaded.
//
// A builder reads one document; its maps keep what it has read.

#include "Foundation/ORVFoundationExport.h"
#include "Foundation/Process/ORVFProcessStep.h"
#include "Foundation/Process/ORVFProcessStepBuilderDelegate.h"
#include "Foundation/Process/ORVFProcessStepBuilderStepData.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QUrl>
#include <QVariant>

#include <memory>
#include <optional>

class QXmlStreamAttributes;
class QXmlStreamReader;

inline const QString ORVFProcessStepBuilderErrorDomain = QStringLiteral("ORVFProcessStepBuilderErrorDomain");

enum ORVFProcessStepBuilderErrorCode : qint64 {
    // An element lacks what the tree needs to store it; the description names the element and line.
    ORVFProcessStepBuilderInvalidDescriptionError = 1,
    // A step names a represented-object type that nobody can make; the description names the type.
    ORVFProcessStepBuilderUnknownStepTypeError = 2,
};

class ORV_FOUNDATION_EXPORT ORVFProcessStepBuilder {
public:
    ORVFProcessStepBuilder() = default;
    ORVFProcessStepBuilder(const ORVFProcessStepBuilder&) = delete;
    ORVFProcessStepBuilder& operator=(const ORVFProcessStepBuilder&) = delete;

    // The built root step, or null: with the read error, the XML error or the builder's error;
    // without an error when `rootstep` names no top-level step.
    [[nodiscard]] ORVFProcessStepRef readStepFromURL(const QUrl& fileUrl, orv::Error* error = nullptr);
    [[nodiscard]] ORVFProcessStepRef readStepFromData(const QByteArray& data, orv::Error* error = nullptr);

    std::shared_ptr<ORVFProcessStepBuilderDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<ORVFProcessStepBuilderDelegate>& delegate) { m_delegate = delegate; }

    const QMap<QString, ORVFProcessStepBuilderStepDataRef>& rootStepDatas() const { return m_rootStepDatas; }
    const std::optional<QString>& rootStepId() const { return m_rootStepId; }
    const ORVFProcessStepBuilderStepDataRef& currentStepData() const { return m_currentStepData; }

    ORVFProcessStepRef rootStepInstanceWithIdentifier(const QString& identifier);
    void fillStepWithData(const ORVFProcessStepRef& step, const ORVFProcessStepBuilderStepDataRef& data);
    void fillStepWithTransitionsFromData(const ORVFProcessStepRef& step, const ORVFProcessStepBuilderStepDataRef& data);
    // The typed value of a `property` element; null when it has none.
    static QVariant readPropertyValueFromAttributes(const QXmlStreamAttributes& attributes);

    void parserDidStartElement(const QString& elementName, const QXmlStreamAttributes& attributes);
    void parserDidEndElement(const QString& elementName);
    void parserDidEndDocument();

private:
    void startProcess(const QXmlStreamAttributes& attributes);
    void startStep(const QXmlStreamAttributes& attributes);
    void startStepReference(const QXmlStreamAttributes& attributes);
    void startTransition(const QXmlStreamAttributes& attributes);
    void startRepresentedObject(const QXmlStreamAttributes& attributes);
    void startProperty(const QXmlStreamAttributes& attributes);
    void endStep(const QString& elementName);
    bool readDocument(QXmlStreamReader& reader);
    void failWithInvalidDescription(const QString& description);
    void fail(const orv::Error& error);

    std::optional<QHash<QString, ORVFProcessStepRef>> m_rootStepInstances;
    QMap<QString, ORVFProcessStepBuilderStepDataRef> m_rootStepDatas;
    std::optional<QString> m_rootStepId;
    ORVFProcessStepBuilderStepDataRef m_currentStepData;
    std::weak_ptr<ORVFProcessStepBuilderDelegate> m_delegate;
    QSet<QString> m_expandingReferences; // top-level steps whose copies are being built
    QXmlStreamReader* m_reader = nullptr;
    orv::Error m_error;
};
