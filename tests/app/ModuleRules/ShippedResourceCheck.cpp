/*
 * Checks layout, states and screens files against the C++ sources and the registered classes, and
 * returns what does not match as a list of problems. Names in the XML are compared with string
 * literals gathered from source text, while elements and assistant steps are tried on real builder
 * and step objects. The source scans are costly, so ShippedResourceCheck runs each on first need
 * and keeps its result for later calls. Scanning the application's action references fills both
 * the handled actions and the list of sends, so the sends may be read only after handledActions()
 * has run.
 */
#include "app/ModuleRules/ShippedResourceCheck.h"

#include "app/ModuleRules/AppActionNameCheck.h"

#include "Layout/Xml/ORVCLayoutXMLObjectBuilder.h"
#include "MacOSSupport/Assistants/ORVMAssistantStep.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <memory>
#include <typeinfo>

namespace apptest {

namespace {

// An unreadable or absent file reads as empty text, just like an empty one. literalsOfClass relies
// on this for a class that has a header but no .cpp beside it.
QString shippedResourceReadText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString shippedResourceAttribute(const QXmlStreamReader& reader, const char* name)
{
    return reader.attributes().value(QLatin1String(name)).toString();
}

// What the process reader makes of a <property> of a represented object (bool, number or string).
QVariant shippedResourcePropertyValue(const QXmlStreamAttributes& attributes)
{
    // The first attribute present decides, in the order bool, real, int, decimal, string. A bool
    // is true only for "YES" in either case, each number becomes a double (int="3" gives 3.0), and
    // a property with none of these becomes an empty string.
    if (attributes.hasAttribute(QLatin1String("bool")))
        return attributes.value(QLatin1String("bool")).compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0;
    for (const char* number : {"real", "int", "decimal"})
        if (attributes.hasAttribute(QLatin1String(number)))
            return attributes.value(QLatin1String(number)).toDouble();
    return attributes.value(QLatin1String("string")).toString();
}

// Walks a resource file's elements with the builders the layout reader would use, and reports
// every element no builder takes.
class ShippedResourceElementWalk {
public:
    explicit ShippedResourceElementWalk(QString file) : m_file(std::move(file)) {}

    // Asks the enclosing element's builder for the child's builder, or the static factory at the
    // top of the document. The new builder is pushed even when the element is reported, so that
    // its children have a parent to ask and each end() pops the entry of its own start().
    void start(const QXmlStreamReader& reader, QList<ShippedResourceProblem>& problems)
    {
        const QString name = reader.name().toString();
        std::unique_ptr<ORVCLayoutXMLObjectBuilder> made = m_builders.empty() ? ORVCLayoutXMLObjectBuilder::newBuilderForElement(name)
                                                                              : m_builders.back()->newChildBuilderForElement(name);
        // The root <layout> is exempt from the report; a nested <layout> is judged like other
        // elements.
        const bool documentElement = m_builders.empty() && name == QLatin1String("layout");
        const ORVCLayoutXMLObjectBuilder& builder = *made;
        // An element counts as taken if its name is registered, or if the parent returned
        // something more specific than the plain base builder. The second test covers children
        // that only their parent knows.
        const bool taken = ORVCLayoutXMLObjectBuilder::hasBuilderForElement(name) || typeid(builder) != typeid(ORVCLayoutXMLObjectBuilder);
        if (!documentElement && !taken)
            problems.append({m_file, int(reader.lineNumber()), ShippedResourceName::element, name,
                             QStringLiteral("no builder is registered for the element")});
        m_builders.push_back(std::move(made));
    }
    void end()
    {
        if (!m_builders.empty())
            m_builders.pop_back();
    }

private:
    QString m_file;
    // The builders of the elements now open, outermost first. Its depth follows the reader's, so
    // callers must report every start and end element.
    std::vector<std::unique_ptr<ORVCLayoutXMLObjectBuilder>> m_builders;
};

void shippedResourceReportParseError(const QString& file, const QXmlStreamReader& reader, QList<ShippedResourceProblem>& problems)
{
    // Called after the read loop: QXmlStreamReader's atEnd() also turns true on an error, so a
    // malformed file ends the loop early and what was read before the error is still checked.
    if (reader.hasError())
        problems.append({file, int(reader.lineNumber()), QStringLiteral("file"), {}, reader.errorString()});
}

// One step of a states file as the check sees it.
struct ShippedResourceStep {
    QString identifier;
    int line = 0;
    bool hasObject = false;
    // The class used when a <representedobject> carries no type attribute.
    QString className = QStringLiteral("ORVMAssistantStep");
    int objectLine = 0;
    QVariantMap params;
    // The line of each parameter, under the same keys as params, so that a problem can point at
    // the <property> and not at the step.
    QHash<QString, int> paramLines;
    QStringList transitions;
    // A step shows the screen its "screen" parameter names, or else the screen that has the step's
    // own identifier.
    QString screen() const
    {
        return params.contains(QStringLiteral("screen")) ? params.value(QStringLiteral("screen")).toString() : identifier;
    }
};

struct ShippedResourceStepReference {
    QString identifier;
    int line = 0;
};

// Whether the key is two of the literals joined: keys a class makes from a table's name and a
// suffix ("cashAssets" + "Shown").
bool shippedResourceComposedOfTwo(const QString& key, const QSet<QString>& literals)
{
    // Both parts must be non-empty, so a key of one character is never composed. "cashAssetsShown"
    // passes at split 10, if both "cashAssets" and "Shown" are among the literals.
    for (qsizetype split = 1; split < key.size(); ++split)
        if (literals.contains(key.left(split)) && literals.contains(key.mid(split)))
            return true;
    return false;
}

// Reads the steps of a states file: identifiers, objects with their parameters, transitions, and
// every step a step or the process names.
void shippedResourceReadSteps(const ShippedResourceFile& states, QList<ShippedResourceStep>& steps,
                              QList<ShippedResourceStepReference>& references, QList<ShippedResourceProblem>& problems)
{
    QXmlStreamReader reader(states.text);
    // Indexes and not pointers, because appending to steps may move its elements. The last index
    // is the innermost open step, the one that objects, properties and transitions belong to.
    QList<qsizetype> open; // indexes into `steps` of the <step> elements around the reader
    bool inObject = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        const QString name = reader.name().toString();
        if (token == QXmlStreamReader::EndElement) {
            if (name == QLatin1String("step") && !open.isEmpty())
                open.removeLast();
            if (name == QLatin1String("representedobject"))
                inObject = false;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const int line = int(reader.lineNumber());
        // These attributes are read on every element, the process's own included. The targets are
        // only collected here, since a step may name one that comes later in the file.
        for (const char* attribute : {"rootstep", "firststep", "stepid"})
            if (const QString target = shippedResourceAttribute(reader, attribute); !target.isEmpty())
                references.append({target, line});
        if (name == QLatin1String("step")) {
            ShippedResourceStep step;
            step.identifier = shippedResourceAttribute(reader, "id");
            step.line = line;
            steps.append(step);
            open.append(steps.size() - 1);
        } else if (name == QLatin1String("representedobject") && !open.isEmpty()) {
            ShippedResourceStep& step = steps[open.last()];
            step.hasObject = true;
            step.objectLine = line;
            if (const QString type = shippedResourceAttribute(reader, "type"); !type.isEmpty())
                step.className = type;
            // A <property> counts as a step parameter only between the start and end of a
            // <representedobject>; the flag keeps out properties found elsewhere in a step.
            inObject = true;
        } else if (name == QLatin1String("property") && inObject && !open.isEmpty()) {
            ShippedResourceStep& step = steps[open.last()];
            const QString key = shippedResourceAttribute(reader, "key");
            // A key given twice keeps its last value, and paramLines keeps the line of that same
            // one.
            step.params.insert(key, shippedResourcePropertyValue(reader.attributes()));
            step.paramLines.insert(key, line);
        } else if (name == QLatin1String("transition") && !open.isEmpty()) {
            steps[open.last()].transitions.append(shippedResourceAttribute(reader, "value"));
        }
    }
    shippedResourceReportParseError(states.name, reader, problems);
}

struct ShippedResourceNavigationButton {
    QString screen;
    QString buttonAction;
    QString response;
    int line = 0;
};

// Reads the screens of a screens file (their identifiers and navigation buttons) and checks its elements.
void shippedResourceReadScreens(const ShippedResourceFile& screens, QSet<QString>& screenIdentifiers,
                                QList<ShippedResourceNavigationButton>& buttons, QList<ShippedResourceProblem>& problems)
{
    ShippedResourceElementWalk elements(screens.name);
    QXmlStreamReader reader(screens.text);
    // The identifier of the latest <screen> start tag, which a <navbutton> is assigned to however
    // deeply it is nested.
    QString screen;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement)
            elements.end();
        if (token != QXmlStreamReader::StartElement)
            continue;
        elements.start(reader, problems);
        const QString name = reader.name().toString();
        if (name == QLatin1String("screen")) {
            screen = shippedResourceAttribute(reader, "id");
            screenIdentifiers.insert(screen);
        } else if (name == QLatin1String("navbutton")) {
            // Both attributes are stored as they are, and an absent one is empty. checkAssistant
            // then checks just those that are filled.
            buttons.append({screen, shippedResourceAttribute(reader, "buttonAction"), shippedResourceAttribute(reader, "response"),
                            int(reader.lineNumber())});
        }
    }
    shippedResourceReportParseError(screens.name, reader, problems);
}

// The code of C++ text with comments blanked and every string literal left as "" (lines kept), so
// that names are looked for in code only.
QString shippedResourceCodeOnly(const QString& text)
{
    QString code;
    code.reserve(text.size());
    const qsizetype size = text.size();
    for (qsizetype at = 0; at < size;) {
        const QChar c = text.at(at);
        const QChar next = at + 1 < size ? text.at(at + 1) : QChar();
        if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            // Stops on the line break without consuming it, so the next turn of the loop copies it
            // as ordinary code.
            while (at < size && text.at(at) != QLatin1Char('\n'))
                ++at;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype close = text.indexOf(QStringLiteral("*/"), at + 2);
            const qsizetype end = close < 0 ? size : close + 2;
            code += QString(text.mid(at, end - at).count(QLatin1Char('\n')), QLatin1Char('\n'));
            // An apostrophe right after a letter or digit is copied as code, so the separators in
            // 1'000'000 do not open a character literal and swallow the code behind them.
            at = end;
        } else if (c == QLatin1Char('"') || (c == QLatin1Char('\'') && !(at > 0 && text.at(at - 1).isLetterOrNumber()))) {
            const bool raw = c == QLatin1Char('"') && at > 0 && text.at(at - 1) == QLatin1Char('R');
            qsizetype end = at + 1;
            if (raw) {
                const qsizetype open = text.indexOf(QLatin1Char('('), at);
                // A raw string ends at its own delimiter: for R"re( the text between the quote and
                // the parenthesis is "re", so the end is )re" and quotes inside do not count. The
                // R itself has already been copied as code.
                const QString delimiter = QLatin1Char(')') + text.mid(at + 1, open - at - 1) + QLatin1Char('"');
                const qsizetype close = text.indexOf(delimiter, open);
                end = close < 0 ? size : close + delimiter.size();
            } else {
                // A backslash skips two characters, so \" does not end the literal. That step can
                // pass the end of the text, which the std::min below brings back.
                while (end < size && text.at(end) != c && text.at(end) != QLatin1Char('\n'))
                    end += text.at(end) == QLatin1Char('\\') ? 2 : 1;
                end = std::min(end + 1, size);
            }
            // Character literals become "" too. If the literal broke off at a line end, that break
            // lies within the replaced range and is counted, so the following lines keep their
            // numbers.
            code += QStringLiteral("\"\"") + QString(text.mid(at, end - at).count(QLatin1Char('\n')), QLatin1Char('\n'));
            at = end;
        } else {
            code += c;
            ++at;
        }
    }
    return code;
}

int shippedResourceLineAt(const QString& text, qsizetype at)
{
    // Counts on a view, without copying the text before the position. It is meant for text from
    // shippedResourceCodeOnly, whose line breaks match the file's.
    return int(QStringView(text).left(at).count(QLatin1Char('\n'))) + 1;
}

// The action constants of the application's actions files: namespace -> constant -> action name,
// an alias of another file's constant resolved to that constant's name.
QHash<QString, QHash<QString, QString>> shippedResourceActionConstants(const QString& appFolder)
{
    static const QRegularExpression space(QStringLiteral(R"(\bnamespace\s+(\w+)\s*\{)"));
    static const QRegularExpression definition(
        QStringLiteral(R"re(\binline\s+const\s+QString\s+(\w+)\s*=\s*QStringLiteral\("([^"]*)"\))re"));
    static const QRegularExpression alias(QStringLiteral(R"(\binline\s+const\s+QString&\s+(\w+)\s*=\s*(\w+)::(\w+)\s*;)"));
    QHash<QString, QHash<QString, QString>> constants;
    struct Alias {
        QString space, name, target, targetName;
    };
    QList<Alias> aliases;
    QDirIterator files(appFolder, {QStringLiteral("ORV*Actions.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString text = shippedResourceReadText(files.next());
        // The first namespace opened in a file stands for the whole file: all constants and
        // aliases found in it are entered under that name.
        const QRegularExpressionMatch opened = space.match(text);
        if (!opened.hasMatch())
            continue;
        const QString name = opened.captured(1);
        for (auto match = definition.globalMatch(text); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            constants[name].insert(found.captured(1), found.captured(2));
        }
        for (auto match = alias.globalMatch(text); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            // Aliases are only noted here, since the file that defines the target may not have
            // been read yet.
            aliases.append({name, found.captured(1), found.captured(2), found.captured(3)});
        }
    }
    // An alias may stand for another alias.
    for (bool resolved = true; resolved;) {
        // Repeats until a pass adds nothing. If A stands for B and B for a real constant, a pass
        // that meets A first resolves only B, the second resolves A and the third ends the loop.
        // An alias with an unknown target, or one in a circle, is never inserted and so cannot
        // keep the loop running.
        resolved = false;
        for (const Alias& one : std::as_const(aliases)) {
            const QString target = constants.value(one.target).value(one.targetName);
            if (!target.isEmpty() && !constants.value(one.space).contains(one.name)) {
                constants[one.space].insert(one.name, target);
                resolved = true;
            }
        }
    }
    return constants;
}

// The names a library responder registers as text.
QSet<QString> shippedResourceLibraryRegistrations(const QString& libFolder)
{
    // Only a literal as the first argument is matched; names given as constants are not collected
    // here.
    static const QRegularExpression registration(QStringLiteral(R"re(\b(?:addAction|addStepAction)\(\s*QStringLiteral\("([^"]+)"\))re"));
    QSet<QString> names;
    QDirIterator files(libFolder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        for (auto match = registration.globalMatch(shippedResourceReadText(files.next())); match.hasNext();)
            names.insert(match.next().captured(1));
    return names;
}

// Whether the code before a reference hands it to the dispatch as the action it sends or asks
// about, rather than naming it for a handler.
bool shippedResourceIsSend(QStringView before, bool* asks)
{
    // The pattern is anchored at the end, so the call must stand directly before the reference,
    // with at most an opening brace between: "sendAction({" matches, "sendAction(other, " does
    // not.
    static const QRegularExpression send(
        QStringLiteral(R"(\b(sendAction|performAction|makeAction|setAction|validateAction|respondsToAction)\s*\(\s*\{?\s*$)"));
    // The last 80 characters are enough to hold such a call, and limiting them keeps the search
    // short for each reference in a long file. asks is written only when the result is true.
    const QRegularExpressionMatch match = send.match(before.right(80).toString());
    if (!match.hasMatch())
        return false;
    *asks = match.capturedView(1) == QLatin1String("validateAction") || match.capturedView(1) == QLatin1String("respondsToAction");
    return true;
}
} // namespace

QString describe(const ShippedResourceProblem& problem)
{
    // Kind, name and detail go in through one arg() call, so a "%1" inside one of them is not
    // replaced by the next.
    return QStringLiteral("%1:%2: %3 \"%4\": %5").arg(problem.file).arg(problem.line).arg(problem.kind, problem.name, problem.detail);
}

QSet<QString> cppStringLiterals(const QString& text)
{
    // Only the text of each literal is kept, so repeated literals collapse and where they stood is
    // lost.
    QSet<QString> literals;
    for (const AppSourceLiteral& literal : readAppSourceLiterals(text))
        literals.insert(literal.text);
    return literals;
}

ShippedResourceCheck::ShippedResourceCheck(const QString& sourceRoot, QHash<QString, ShippedLayoutBinding> bindings)
    : m_sourceRoot(sourceRoot), m_bindings(std::move(bindings))
{
}

const QSet<QString>& ShippedResourceCheck::literalsOfSources(const QStringList& sources)
{
    // The joined list is the cache key, so layouts bound to the same sources in the same order
    // share one result and the files are read once.
    const QString key = sources.join(QLatin1Char('|'));
    if (const auto found = m_literalsBySources.constFind(key); found != m_literalsBySources.constEnd())
        return *found;
    QSet<QString> literals;
    for (const QString& source : sources) {
        bool found = false;
        // A source is named without its extension, relative to the source root. Either file is
        // enough; a name with neither is recorded once, for missingBindingSources(), and adds no
        // literals.
        for (const char* extension : {".h", ".cpp"}) {
            const QString path = QDir(m_sourceRoot).filePath(source + QLatin1String(extension));
            if (!QFileInfo::exists(path))
                continue;
            found = true;
            literals.unite(cppStringLiterals(shippedResourceReadText(path)));
        }
        if (!found && !m_missingSources.contains(source))
            m_missingSources.append(source);
    }
    return *m_literalsBySources.insert(key, literals);
}

QStringList ShippedResourceCheck::missingBindingSources() const
{
    // Grows as checkLayout looks up bindings, so it is complete only after the layouts have been
    // checked.
    return m_missingSources;
}

void ShippedResourceCheck::indexClasses()
{
    if (m_classesIndexed)
        return;
    // Set before the scan, so the headers are walked once even if no class is found.
    m_classesIndexed = true;
    // A library's class carries its export macro between the keyword and the name (`class ORV_LAYOUT_EXPORT ORVCLayout`).
    static const QRegularExpression definition(
        QStringLiteral(R"(\b(?:class|struct)\s+(?:[A-Z][A-Z0-9_]*_EXPORT\s+)?(ORV\w+)\s*(?:final\s*)?(:[^{;]*)?\{)"));
    // Applied to the whole base list that the pattern above captured. It takes the name after each
    // access word, so ": public A, private B" gives A and B.
    static const QRegularExpression base(QStringLiteral(R"((?:public|protected|private)\s+([\w:]+))"));
    QDirIterator files(m_sourceRoot, {QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString text = shippedResourceReadText(path);
        for (auto match = definition.globalMatch(text); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            const QString name = found.captured(1);
            // The first definition found for a name is kept, with its file and its bases together.
            // Forward declarations do not match, because the pattern needs an opening brace.
            if (m_classFiles.contains(name))
                continue;
            m_classFiles.insert(name, path);
            QStringList bases;
            for (auto baseMatch = base.globalMatch(found.captured(2)); baseMatch.hasNext();)
                bases << baseMatch.next().captured(1);
            m_classBases.insert(name, bases);
        }
    }
}

const QSet<QString>& ShippedResourceCheck::literalsOfClass(const QString& className)
{
    if (const auto found = m_literalsByClass.constFind(className); found != m_literalsByClass.constEnd())
        return *found;
    indexClasses();
    // Its header and the source beside it, then its bases' (a base's keys are the class's too).
    QSet<QString> literals;
    QStringList pending{className};
    QSet<QString> seen;
    while (!pending.isEmpty()) {
        const QString name = pending.takeFirst();
        // A base reached by two routes is read once, and a circle cannot loop forever. Bases
        // outside the index, such as Qt's classes, are passed over, so an unknown class name ends
        // with an empty set.
        if (seen.contains(name) || !m_classFiles.contains(name))
            continue;
        seen.insert(name);
        const QString header = m_classFiles.value(name);
        literals.unite(cppStringLiterals(shippedResourceReadText(header)));
        // chopped(2) removes the ".h" that the index's file filter guarantees.
        literals.unite(cppStringLiterals(shippedResourceReadText(header.chopped(2) + QStringLiteral(".cpp"))));
        pending << m_classBases.value(name);
    }
    return *m_literalsByClass.insert(className, literals);
}

const QSet<QString>& ShippedResourceCheck::actionConstants()
{
    if (!m_actionConstants) {
        // Filled before the scan, so even an empty result counts as done. Every literal of the
        // actions files goes in, whatever it is declared as.
        m_actionConstants.emplace();
        QDirIterator files(QDir(m_sourceRoot).filePath(QStringLiteral("app")), {QStringLiteral("ORV*Actions.h")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext())
            m_actionConstants->unite(cppStringLiterals(shippedResourceReadText(files.next())));
    }
    return *m_actionConstants;
}

// Stands in for a binding's sources when a layout has none, so its action names can still be
// looked up somewhere.
const QSet<QString>& ShippedResourceCheck::applicationLiterals()
{
    if (!m_applicationLiterals) {
        m_applicationLiterals.emplace();
        QDirIterator files(QDir(m_sourceRoot).filePath(QStringLiteral("app")), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext())
            m_applicationLiterals->unite(cppStringLiterals(shippedResourceReadText(files.next())));
    }
    return *m_applicationLiterals;
}

void ShippedResourceCheck::readActionReferences()
{
    // Names registered as text in the library count as handled from the start; references in the
    // application's code are added to them below.
    m_handledActions.emplace(shippedResourceLibraryRegistrations(QDir(m_sourceRoot).filePath(QStringLiteral("lib"))));
    const QString appFolder = QDir(m_sourceRoot).filePath(QStringLiteral("app"));
    const QHash<QString, QHash<QString, QString>> constants = shippedResourceActionConstants(appFolder);
    static const QRegularExpression aliasOf(QStringLiteral(R"(\bnamespace\s+(\w+)\s*=\s*(\w+)\s*;)"));
    static const QRegularExpression usingOf(QStringLiteral(R"(\busing\s+namespace\s+(\w+)\s*;)"));
    // Finds a name with at most one qualifier. The lookbehind rejects names after ".", "->" or
    // "::", so a member that happens to share a constant's name is not taken for the constant.
    static const QRegularExpression reference(QStringLiteral(R"((?<![\w:.>])(?:(\w+)::)?(\w+)\b)"));
    QDirIterator files(appFolder, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        // The actions files are left out because their aliases refer to other constants, and each
        // such reference would count as handling the action.
        if (QFileInfo(path).fileName().endsWith(QLatin1String("Actions.h")) && QFileInfo(path).fileName().startsWith(QLatin1String("ORV")))
            continue;
        // With comments and literals blanked, an action named in a remark or a message does not
        // count as a reference.
        const QString code = shippedResourceCodeOnly(shippedResourceReadText(path));
        // The namespaces each qualifier stands for; the ones used without one.
        QHash<QString, QStringList> spaces;
        // Each namespace also stands for itself, so full names and the file's own namespace
        // aliases are looked up in the same way.
        for (auto it = constants.constBegin(); it != constants.constEnd(); ++it)
            spaces[it.key()] << it.key();
        for (auto match = aliasOf.globalMatch(code); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            if (constants.contains(found.captured(2)))
                spaces[found.captured(1)] << found.captured(2);
        }
        QStringList unqualified;
        for (auto match = usingOf.globalMatch(code); match.hasNext();)
            if (const QString name = match.next().captured(1); constants.contains(name))
                unqualified << name;
        const QString relative = QDir(m_sourceRoot).relativeFilePath(path);
        for (auto match = reference.globalMatch(code); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            // An unqualified name is tried only in the namespaces the file opens with "using
            // namespace". A qualifier that stands for no actions namespace gives an empty list,
            // and the name is skipped.
            const QStringList named = found.captured(1).isEmpty() ? unqualified : spaces.value(found.captured(1));
            QString action;
            for (const QString& space : named)
                if (const QString name = constants.value(space).value(found.captured(2)); !name.isEmpty())
                    action = name;
            if (action.isEmpty())
                continue;
            bool asks = false;
            // One of three outcomes for each reference: inside sendAction(...) and its like it is
            // a send, inside validateAction(...) or respondsToAction(...) it is ignored, and
            // anywhere else, such as in a table of handlers, it marks the action as handled.
            if (!shippedResourceIsSend(QStringView(code).left(found.capturedStart()), &asks))
                m_handledActions->insert(action);
            else if (!asks)
                m_sends.append({relative, shippedResourceLineAt(code, found.capturedStart()), ShippedResourceName::responder, action, {}});
        }
    }
}

const QSet<QString>& ShippedResourceCheck::handledActions()
{
    // The first call runs the scan, which sets m_handledActions at its start. It must not run
    // twice, as it appends to m_sends and would list each send again.
    if (!m_handledActions)
        readActionReferences();
    return *m_handledActions;
}

QList<ShippedResourceProblem> ShippedResourceCheck::checkSentActionsHaveResponders()
{
    // Has to come before the loop, because this call is what fills m_sends on first use.
    const QSet<QString>& handled = handledActions();
    QList<ShippedResourceProblem> problems;
    // Each send is copied, so the detail is added to the reported problem while the stored list
    // stays as it is.
    for (ShippedResourceProblem send : std::as_const(m_sends))
        if (!handled.contains(send.name)) {
            send.detail = QStringLiteral("the code sends it, and no responder of the application handles it");
            problems.append(send);
        }
    return problems;
}

QList<ShippedResourceProblem> ShippedResourceCheck::checkLayout(const ShippedResourceFile& layout)
{
    QList<ShippedResourceProblem> problems;
    const QString fileName = QFileInfo(layout.name).fileName();
    // Bindings are keyed by the bare file name, without folders, so two layouts of the same name
    // share one binding.
    const auto binding = m_bindings.constFind(fileName);
    const bool bound = binding != m_bindings.constEnd();
    if (!bound)
        problems.append({layout.name, 1, ShippedResourceName::binding, fileName,
                         QStringLiteral("no binding is declared for the layout, so its key paths cannot be checked")});
    // Without a binding, both sets fall back to all literals of the application: action names are
    // still checked, but of a key path only its start is.
    const QSet<QString>& owner = bound ? literalsOfSources(binding->ownerSources) : applicationLiterals();
    const QSet<QString>& represented = bound ? literalsOfSources(binding->representedSources) : applicationLiterals();
    const bool ownerTable = bound && !binding->ownerKeys.isEmpty();
    const QSet<QString> ownerKeys = ownerTable ? QSet<QString>(binding->ownerKeys.cbegin(), binding->ownerKeys.cend()) : QSet<QString>();

    ShippedResourceElementWalk elements(layout.name);
    QXmlStreamReader reader(layout.text);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement)
            elements.end();
        if (token != QXmlStreamReader::StartElement)
            continue;
        elements.start(reader, problems);
        const int line = int(reader.lineNumber());
        for (const char* attribute : {"buttonAction", "action"}) {
            const QString action = shippedResourceAttribute(reader, attribute);
            if (action.isEmpty())
                continue;
            // An action is known if an actions file or a source bound to the layout has it as a
            // literal. Only those from the actions files must also have a responder; a name known
            // from the bound sources alone passes here.
            if (!actionConstants().contains(action) && !owner.contains(action) && !represented.contains(action))
                problems.append({layout.name, line, ShippedResourceName::action, action,
                                 bound ? QStringLiteral("no module's actions file declares it and no binding source of the layout names it")
                                       : QStringLiteral("no source of the application names it")});
            else if (actionConstants().contains(action) && !handledActions().contains(action))
                problems.append({layout.name, line, ShippedResourceName::responder, action,
                                 QStringLiteral("the layout sends it, and no responder of the application handles it")});
        }
        for (const char* attribute : {"keypath", "condition", "elements"}) {
            const QString keyPath = shippedResourceAttribute(reader, attribute);
            if (keyPath.isEmpty())
                continue;
            // Counts each non-empty key path, including those that are reported or not followed
            // any further below.
            ++m_keyPathsChecked;
            const QStringList keys = keyPath.split(QLatin1Char('.'));
            const bool ownerPath = keys.first() == QLatin1String("primitiveOwner");
            if (!ownerPath && keys.first() != QLatin1String("representedObject")) {
                problems.append({layout.name, line, ShippedResourceName::keyPath, keyPath,
                                 QStringLiteral("starts neither at \"representedObject\" nor at \"primitiveOwner\"")});
                continue;
            }
            // Nothing more can be checked for an unbound layout, for a bare "representedObject",
            // or where the next piece is an operator such as "@count".
            if (!bound || keys.size() < 2 || keys.at(1).startsWith(QLatin1Char('@')))
                continue;
            const QString& key = keys.at(1);
            if (ownerPath) {
                // An owner's keys must stand in its declared table. Without a table ownerKeys is
                // empty, so every key is reported, with the other detail text.
                if (!ownerKeys.contains(key))
                    problems.append({layout.name, line, ShippedResourceName::keyPath, keyPath,
                                     ownerTable ? QStringLiteral("the owner's binding table has no key \"%1\"").arg(key)
                                                : QStringLiteral("the layout's owner declares no binding table")});
                else if (keys.size() > 2)
                    m_keyPathsResolvedInPart.append(QStringLiteral("%1:%2 %3").arg(layout.name).arg(line).arg(keyPath));
                continue;
            }
            const bool named = represented.contains(key);
            // A key that two literals can form may be built at run time, so it is listed on its
            // own and not reported as a problem.
            if (!named && shippedResourceComposedOfTwo(key, represented))
                m_keysComposed.append(QStringLiteral("%1:%2 %3").arg(layout.name).arg(line).arg(keyPath));
            else if (!named)
                problems.append({layout.name, line, ShippedResourceName::keyPath, keyPath,
                                 QStringLiteral("no source of the objects the layout represents names the key \"%1\"").arg(key)});
            else if (keys.size() > 2)
                m_keyPathsResolvedInPart.append(QStringLiteral("%1:%2 %3").arg(layout.name).arg(line).arg(keyPath));
        }
    }
    shippedResourceReportParseError(layout.name, reader, problems);
    return problems;
}

QList<ShippedResourceProblem> ShippedResourceCheck::checkAssistant(const ShippedResourceFile& states, const ShippedResourceFile& screens)
{
    QList<ShippedResourceProblem> problems;
    QList<ShippedResourceStep> steps;
    QList<ShippedResourceStepReference> references;
    shippedResourceReadSteps(states, steps, references, problems);
    QSet<QString> screenIdentifiers;
    QList<ShippedResourceNavigationButton> buttons;
    shippedResourceReadScreens(screens, screenIdentifiers, buttons, problems);

    QSet<QString> stepIdentifiers;
    // All identifiers are gathered before the references are checked, so a step may refer to one
    // further down the file.
    for (const ShippedResourceStep& step : std::as_const(steps))
        stepIdentifiers.insert(step.identifier);
    for (const ShippedResourceStepReference& reference : std::as_const(references))
        if (!stepIdentifiers.contains(reference.identifier))
            problems.append({states.name, reference.line, ShippedResourceName::step, reference.identifier,
                             QStringLiteral("no step of the file has this identifier")});

    // ---- Each step's class, action and parameters; the objects are made as the session makes them ----
    QHash<QString, QList<std::pair<ORVMAssistantStepPtr, const ShippedResourceStep*>>> stepsByScreen;
    // The entries of stepsByScreen point into steps, so that list must not change from here to the
    // end of the method.
    for (const ShippedResourceStep& step : std::as_const(steps)) {
        if (!step.hasObject)
            continue;
        // An unregistered class is reported once and the step is left out of the later checks,
        // which need a made object.
        if (!ORVMAssistantStep::hasStepClass(step.className)) {
            problems.append({states.name, step.objectLine, ShippedResourceName::stepClass, step.className,
                             QStringLiteral("no module registers a step class of this name")});
            continue;
        }
        const ORVMAssistantStepPtr made = ORVMAssistantStep::makeStep(step.className, step.params);
        if (!made)
            continue;
        // Filed under the screen the step shows, explicit or taken from its identifier, so that
        // the buttons can find every step that shows their screen.
        stepsByScreen[step.screen()].append({made, &step});
        const QSet<QString>& classLiterals = literalsOfClass(step.className);
        for (auto param = step.params.constBegin(); param != step.params.constEnd(); ++param) {
            const int line = step.paramLines.value(param.key());
            if (param.key() == QLatin1String("action")) {
                // Only an action step can run an action. A failed cast and an unknown action are
                // both reported, with different details.
                const auto* actionStep = dynamic_cast<const ORVMAssistantActionStep*>(made.get());
                const QString action = param.value().toString();
                if (!actionStep || !actionStep->hasStepAction(action))
                    problems.append({states.name, line, ShippedResourceName::stepAction, action,
                                     actionStep ? QStringLiteral("neither %1 nor any feature's shared actions have it").arg(step.className)
                                                : QStringLiteral("%1 runs no actions").arg(step.className)});
            } else if (param.key() == QLatin1String("screen")) {
                // Only a screen given as a parameter is looked up here; one that comes from the
                // step's identifier has no parameter to test.
                if (!screenIdentifiers.contains(param.value().toString()))
                    problems.append({states.name, line, ShippedResourceName::screen, param.value().toString(),
                                     QStringLiteral("%1 has no screen of this identifier").arg(QFileInfo(screens.name).fileName())});
            } else if (!classLiterals.contains(param.key())) {
                problems.append({states.name, line, ShippedResourceName::stepParameter, param.key(),
                                 QStringLiteral("the sources of %1 and its bases never name it").arg(step.className)});
            }
        }
    }

    // ---- Navigation buttons: every step that shows the screen takes the action or the response ----
    for (const ShippedResourceNavigationButton& button : std::as_const(buttons)) {
        // Several steps may share a screen, and the button must work in each of them, so each step
        // that fails gives its own problem. If no step shows the screen, the loops below do
        // nothing and a single problem is reported instead.
        const auto showing = stepsByScreen.value(button.screen);
        if (!button.buttonAction.isEmpty()) {
            if (showing.isEmpty())
                problems.append({screens.name, button.line, ShippedResourceName::buttonAction, button.buttonAction,
                                 QStringLiteral("no step shows the screen \"%1\"").arg(button.screen)});
            for (const auto& [step, data] : showing)
                if (!step->respondsToAction(button.buttonAction))
                    problems.append({screens.name, button.line, ShippedResourceName::buttonAction, button.buttonAction,
                                     QStringLiteral("the step \"%1\" (%2) does not respond to it").arg(data->identifier, data->className)});
        }
        // Checked apart from buttonAction, so a button with both attributes must satisfy both. The
        // response must equal the value of a transition in every step that shows the screen.
        if (!button.response.isEmpty()) {
            if (showing.isEmpty())
                problems.append({screens.name, button.line, ShippedResourceName::response, button.response,
                                 QStringLiteral("no step shows the screen \"%1\"").arg(button.screen)});
            for (const auto& [step, data] : showing)
                if (!data->transitions.contains(button.response))
                    problems.append({screens.name, button.line, ShippedResourceName::response, button.response,
                                     QStringLiteral("the step \"%1\" has no transition of this value").arg(data->identifier)});
        }
    }
    return problems;
}

} // namespace apptest
