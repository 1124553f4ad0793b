#pragma once
// The names the program's resource files hand to its code at run time, checked against what the
// code registers. Layout files name element builders, actions and key paths; assistant state files
// name step classes, step actions, screens and steps; assistant screen files name elements,
// navigation-button actions and responses. A name that resolves to nothing is a problem with the
// file and line it stands on.
//
// How each name resolves:
// - An element: a builder registered for it (`ORVCLayoutXMLObjectBuilder::hasBuilderForElement`),
//   or one its parent element's builder makes for it (a screen's "retain"). The document element
//   "layout" is the reader's own.
// - A step class: `ORVMAssistantStep::hasStepClass`. A step's "action": the step made by its class
//   with the step's parameters knows the action (its own or a shared one, `hasStepAction`).
//   A step's other parameters: its class's sources (and its bases') name the key.
// - A step's "screen": a screen of the paired screens file; a transition's step and the process's
//   first steps: a step of the same file.
// - A navigation button's "buttonAction": every step that shows the screen responds to it; its
//   "response": a transition of every step that shows the screen.
// - A layout's action ("buttonAction", "action"): a constant of a module's actions file
//   (ORV<Module>Actions.h) or a name the layout's binding sources register; and an action of an
//   actions file must have a responder (see below).
// - An action the code sends by its constant (sendAction, performAction, makeAction for a menu or
//   toolbar item, an assistant button's setAction): it must have a responder too.
//
// An action has a responder when a source of the application names its constant (through the
// constant's namespace, a namespace alias of it or another actions file's alias of the constant)
// anywhere but where it is sent: responders name the actions they handle in their handler
// tables (`addAction(A::name, …)`, directly or through a table of names), and a name nothing
// registers appears only where it is sent. A library responder registers its names as text
// (`addAction(QStringLiteral("…"), …)` in src/lib). A navigation button's action is checked
// against the very steps that show its screen (above), so assistants are not read this way.
// - A layout: the check's table declares its binding (ShippedLayoutBinding); a layout it does
//   not declare is a problem, and its key paths are not checked.
// - A layout's key path ("keypath", "condition", "elements"): it starts at the primitive
//   ("representedObject" or "primitiveOwner"); its first key after that must be a key of the
//   owner's binding table (`ORVCLayoutOwnerBindings`; a layout whose owner declares none binds no
//   owner key), or named by the sources of the objects the layout represents (see
//   ShippedLayoutBinding). Keys further along
//   walk values whose class the file does not tell (a represented object's own objects, a map's
//   entries); they cannot be resolved statically and are counted, not checked. A key the class
//   composes from two of its literals (a table's name and a suffix: "cashAssets" + "Shown")
//   resolves too, and is counted apart.
// "Named by the sources" means a string literal (outside comments) of the class's header or source
// file: key dispatch in this program is code (`valueForKey`, `ownerValueForKey`, key tables).
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace apptest {

namespace ShippedResourceName {
inline const QString element = QStringLiteral("element");
inline const QString stepClass = QStringLiteral("step class");
inline const QString stepAction = QStringLiteral("step action");
inline const QString stepParameter = QStringLiteral("step parameter");
inline const QString screen = QStringLiteral("screen");
inline const QString step = QStringLiteral("step");
inline const QString buttonAction = QStringLiteral("button action");
inline const QString response = QStringLiteral("response");
inline const QString action = QStringLiteral("action");
inline const QString keyPath = QStringLiteral("key path");
inline const QString binding = QStringLiteral("binding");
inline const QString responder = QStringLiteral("responder");
} // namespace ShippedResourceName

struct ShippedResourceProblem {
    QString file;
    int line = 0;
    QString kind; // one of ShippedResourceName
    QString name; // the name that resolves to nothing
    QString detail;

    bool operator==(const ShippedResourceProblem& other) const
    {
        return file == other.file && line == other.line && kind == other.kind && name == other.name;
    }
};

QString describe(const ShippedResourceProblem& problem);

// A resource file as shipped: the name problems are reported under and its text.
struct ShippedResourceFile {
    QString name;
    QByteArray text;
};

// Which sources answer a layout's key paths: those of its owner (what "primitiveOwner" is) and
// those of the objects its primitives represent (what "representedObject" is, in any of its
// roots and rows). Sources are named without extension, relative to the source root
// ("app/AccountViews/Controllers/ORVPrimaryAccountViewController"); header and source are read.
// The owner's binding table gives its keys (`ownerKeys`): a "primitiveOwner" key must be one of
// them, whatever the owner's sources spell. The owner's sources only answer for actions.
struct ShippedLayoutBinding {
    ShippedLayoutBinding(QStringList owner = {}, QStringList represented = {}, QStringList keys = {})
        : ownerSources(std::move(owner)), representedSources(std::move(represented)), ownerKeys(std::move(keys))
    {
    }
    QStringList ownerSources;
    QStringList representedSources;
    QStringList ownerKeys;
};

class ShippedResourceCheck {
public:
    // `sourceRoot` is the folder holding app/ and lib/; `bindings` is keyed by the layout file's
    // name ("ORVPrimaryAccount.layout").
    ShippedResourceCheck(const QString& sourceRoot, QHash<QString, ShippedLayoutBinding> bindings);

    QList<ShippedResourceProblem> checkLayout(const ShippedResourceFile& layout);
    // An assistant: its states and its screens (the pair of one name).
    QList<ShippedResourceProblem> checkAssistant(const ShippedResourceFile& states, const ShippedResourceFile& screens);

    // Every action the application's code sends by its constant that no responder handles, at the
    // file (relative to the source root) and line of the send.
    QList<ShippedResourceProblem> checkSentActionsHaveResponders();
    // The names of the actions some responder handles.
    const QSet<QString>& handledActions();
    // How many sends by constant the code makes (read with the handled actions).
    int sendsByConstant()
    {
        (void)handledActions();
        return int(m_sends.size());
    }

    // Binding sources the table names that do not exist (a table gone stale).
    QStringList missingBindingSources() const;
    // Key paths with keys past the first one, which are not resolved ("file:line key.path").
    const QStringList& keyPathsResolvedInPart() const { return m_keyPathsResolvedInPart; }
    // Key paths whose key the binding sources compose from two of their literals rather than name
    // whole ("cashAssets" + "Shown"): resolved, and told apart ("file:line key.path").
    const QStringList& keyPathsComposed() const { return m_keysComposed; }
    int keyPathsChecked() const { return m_keyPathsChecked; }

private:
    const QSet<QString>& literalsOfSources(const QStringList& sources);
    const QSet<QString>& literalsOfClass(const QString& className);
    const QSet<QString>& actionConstants();
    const QSet<QString>& applicationLiterals();
    void readActionReferences();

    QString m_sourceRoot;
    QHash<QString, ShippedLayoutBinding> m_bindings;
    QHash<QString, QSet<QString>> m_literalsBySources;
    QHash<QString, QSet<QString>> m_literalsByClass;
    std::optional<QSet<QString>> m_actionConstants;
    std::optional<QSet<QString>> m_applicationLiterals;
    std::optional<QSet<QString>> m_handledActions;
    QList<ShippedResourceProblem> m_sends; // every send by constant, with the action's name
    QHash<QString, QString> m_classFiles; // class name -> defining file (absolute), filled on first use
    QHash<QString, QStringList> m_classBases;
    bool m_classesIndexed = false;
    QStringList m_keyPathsResolvedInPart;
    QStringList m_keysComposed;
    int m_keyPathsChecked = 0;
    QStringList m_missingSources;

    void indexClasses();
};

// The string literals of C++ text, comments and #include lines left out (readAppSourceLiterals).
QSet<QString> cppStringLiterals(const QString& text);

} // namespace apptest
