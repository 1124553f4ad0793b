/*
 * Checks the include rules between an application's modules by reading CMakeLists.txt and the
 * sources as text. run() turns the module declarations into m_needs and the sources into m_files
 * and m_index; the folder and file checks then read these and append to m_violations. The rules
 * for views, presenters and controllers follow includes through application headers, so a
 * forbidden header is found behind others too. The breaches of the action name check come last in
 * the same list. The functions at the end format a violation and take allowlisted files out of a
 * result, one rule at a time.
 */
#include "app/ModuleRules/AppIncludeCheck.h"

#include "app/ModuleRules/AppActionNameCheck.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include <functional>
#include <optional>

namespace apptest {

namespace {

struct AppIncludeCheckInclude {
    int line = 0;
    QString written; // as in the #include line
    // Decides whether resolve() looks beside the including file first.
    bool angled = false;
    QString appFile; // the application file it names (relative), empty for others
};

// Reports/Controllers/ORVReportMenuController.cpp has module "Reports" and part "Controllers". The
// part selects the layer rules in checkFile() and is empty for a file directly in its module's
// folder.
struct AppIncludeCheckFile {
    QString path; // relative to the application folder
    QString module; // first folder; empty for top-level files
    QString part; // second folder inside the module (Views, Presenters, ...)
    QList<AppIncludeCheckInclude> includes;
};

// Meant for a single run(): the members fill up as it goes and are not cleared, so a second call
// would add to the first one's results.
class AppIncludeChecker {
public:
    AppIncludeChecker(QString appFolder, QString widgetHeaders) : m_root(std::move(appFolder)), m_widgetHeaders(std::move(widgetHeaders)) {}

    QList<AppIncludeViolation> run()
    {
        // The declarations come first because checkFolders() and checkFile() look modules up in
        // m_needs. All files must be read before the first checkFile(), since reaches() follows
        // includes into files that sort later.
        const auto declarations = readAppModuleDeclarations(QDir(m_root).filePath(QStringLiteral("CMakeLists.txt")));
        checkDeclarations(declarations);
        readFiles();
        checkFolders();
        for (const AppIncludeCheckFile& file : std::as_const(m_files))
            checkFile(file);
        m_violations += checkAppActionNameLiterals(m_root);
        return m_violations;
    }

private:
    void add(const QString& file, int line, const QString& rule, const QString& detail) { m_violations.append({file, line, rule, detail}); }

    void checkDeclarations(const QList<AppModuleDeclaration>& declarations)
    {
        for (const AppModuleDeclaration& declaration : declarations) {
            // A module may need only modules declared before it, so the needs never go round.
            for (const QString& needed : declaration.needs) {
                if (!m_needs.contains(needed))
                    add(QStringLiteral("CMakeLists.txt"), declaration.line, AppIncludeRule::unknownNeed,
                        QStringLiteral("%1 needs %2").arg(declaration.name, needed));
            }
            // Stored after the needs were checked, so a module that names itself is reported like
            // one that names a later module. An unknown need is stored as well, so includes of
            // that module are not reported a second time as undeclared.
            m_needs.insert(declaration.name, QSet<QString>(declaration.needs.begin(), declaration.needs.end()));
            // Both door files must exist: for Shell these are Shell/ORVShellModule.h and
            // Shell/ORVShellModule.cpp.
            for (const QString& door : {QStringLiteral("ORV%1Module.h"), QStringLiteral("ORV%1Module.cpp")}) {
                const QString path = declaration.name + QLatin1Char('/') + door.arg(declaration.name);
                if (!QFileInfo(QDir(m_root).filePath(path)).isFile())
                    add(QStringLiteral("CMakeLists.txt"), declaration.line, AppIncludeRule::missingDoor, path);
            }
        }
    }

    void readFiles()
    {
        QDirIterator it(m_root, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
        QStringList paths;
        while (it.hasNext())
            paths << QDir(m_root).relativeFilePath(it.next());
        paths.sort();
        // The first group tells angled from quoted, the second holds the path. The line must begin
        // with the #, so an include behind // is not read.
        static const QRegularExpression includeLine(QStringLiteral(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])"));
        for (const QString& path : std::as_const(paths)) {
            AppIncludeCheckFile file;
            file.path = path;
            // For a file at the top, QFileInfo gives the path as ".", which the next test must not
            // take for a module.
            const QStringList folders = QFileInfo(path).path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
            if (!folders.isEmpty() && folders.first() != QStringLiteral("."))
                file.module = folders.first();
            if (folders.size() > 1)
                file.part = folders.at(1);
            QFile source(QDir(m_root).filePath(path));
            if (!source.open(QIODevice::ReadOnly | QIODevice::Text))
                continue;
            QTextStream stream(&source);
            // The counter also advances on lines that are skipped, so it stays the real line
            // number.
            for (int number = 1; !stream.atEnd(); ++number) {
                const auto match = includeLine.match(stream.readLine());
                if (!match.hasMatch())
                    continue;
                AppIncludeCheckInclude include;
                include.line = number;
                include.angled = match.captured(1) == QStringLiteral("<");
                include.written = match.captured(2).trimmed();
                // Looks at the disk rather than at m_index, so it can name a file that this loop
                // has not reached yet.
                include.appFile = resolve(path, include);
                file.includes.append(include);
            }
            // Taken before the append, the size is the position the file is about to get.
            // Positions stay right while the list grows, where pointers into it might not.
            m_index.insert(path, m_files.size());
            m_files.append(file);
        }
    }

    // The application file an include names: beside the including file (quoted only), else from
    // the application's folder.
    QString resolve(const QString& includer, const AppIncludeCheckInclude& include) const
    {
        // The order matters when both places hold a file: the neighbour wins for a quoted include.
        // From Shell/Views/A.cpp, "../ORVShellActions.h" is cleaned to Shell/ORVShellActions.h.
        QStringList candidates;
        if (!include.angled)
            candidates << QDir::cleanPath(QFileInfo(includer).path() + QLatin1Char('/') + include.written);
        candidates << QDir::cleanPath(include.written);
        for (const QString& candidate : std::as_const(candidates)) {
            // A cleaned path that still starts with "../" leaves the application folder, so it is
            // no application file even if it exists.
            if (!candidate.startsWith(QStringLiteral("../")) && QFileInfo(QDir(m_root).filePath(candidate)).isFile())
                return candidate;
        }
        return {};
    }

    void checkFolders()
    {
        QSet<QString> reported;
        for (const AppIncludeCheckFile& file : std::as_const(m_files)) {
            if (!file.module.isEmpty() && !m_needs.contains(file.module) && !reported.contains(file.module)) {
                reported.insert(file.module);
                add(file.module + QLatin1Char('/'), 0, AppIncludeRule::undeclaredModule, file.module);
            }
        }
    }

    bool isDoor(const QString& module, const QString& appFile) const
    {
        // Expects appFile to lie inside the module and cuts off the folder and its slash:
        // Shell/Public/A.h becomes Public/A.h, a door, while Views/A.h is none.
        const QString inside = appFile.mid(module.size() + 1);
        return inside == QStringLiteral("ORV%1Module.h").arg(module) || inside == QStringLiteral("ORV%1Actions.h").arg(module)
            || (inside.startsWith(QStringLiteral("Public/")) && inside.endsWith(QStringLiteral(".h")));
    }

    // Gives an empty name for a file at the top and for an empty path, so includes from outside
    // the application have no target module.
    static QString moduleOf(const QString& appFile)
    {
        const qsizetype slash = appFile.indexOf(QLatin1Char('/'));
        return slash < 0 ? QString() : appFile.left(slash);
    }

    bool isWidgetHeader(const AppIncludeCheckInclude& include) const
    {
        // A header of the application is not a Qt one, even when it shares a name; what it
        // includes in turn is for reaches() to find.
        if (!include.appFile.isEmpty())
            return false;
        if (include.written == QStringLiteral("QtWidgets") || include.written.startsWith(QStringLiteral("QtWidgets/")))
            return true;
        // A bare name such as QWidget counts when a file of that name lies in the widget headers
        // folder.
        return !include.written.contains(QLatin1Char('/')) && QFileInfo(QDir(m_widgetHeaders).filePath(include.written)).isFile();
    }

    static bool isStoreHeader(const AppIncludeCheckInclude& include)
    {
        // Library headers are told by how they are written, and just when the include did not
        // resolve to an application file.
        return include.appFile.isEmpty()
            && (include.written.startsWith(QStringLiteral("Accounting/")) || include.written.startsWith(QStringLiteral("platform/store/")));
    }

    // The model libraries' headers: what only presenters (and the shell's door) may hold.
    static bool isModelHeader(const AppIncludeCheckInclude& include)
    {
        if (!include.appFile.isEmpty())
            return false;
        // The slash at the end makes the whole folder name count: "Finance/" does not match
        // "FinanceTools/A.h".
        for (const char* root : {"Accounting/", "Finance/", "BankServices/"})
            if (include.written.startsWith(QLatin1String(root)))
                return true;
        return false;
    }

    // The first header the include reaches (itself or through application headers) that the
    // predicate names, as "a.h → b.h → <QWidget>"; empty when none.
    QString reaches(const AppIncludeCheckInclude& include, const std::function<bool(const AppIncludeCheckInclude&)>& forbidden) const
    {
        if (forbidden(include))
            return include.written;
        // Headers from outside the application are judged by name alone and not opened.
        if (include.appFile.isEmpty())
            return {};
        // Headers may include one another in a circle, and without this set the walk would not
        // end. Skipping a header seen before loses nothing, since the search stops at the first
        // hit.
        QSet<QString> seen{include.appFile};
        // A std::function, because the lambda has to call itself by name.
        std::function<QString(const QString&)> walk = [&](const QString& appFile) -> QString {
            const auto found = m_index.constFind(appFile);
            // A file that readFiles() did not take in, such as one with another extension, ends
            // this branch of the search.
            if (found == m_index.cend())
                return {};
            for (const AppIncludeCheckInclude& next : m_files.at(*found).includes) {
                if (forbidden(next))
                    return appFile + QStringLiteral(" → ") + next.written;
                if (next.appFile.isEmpty() || seen.contains(next.appFile))
                    continue;
                seen.insert(next.appFile);
                // Each level puts its own file in front: if b.h includes QWidget, walk(b.h) gives
                // "b.h → QWidget" and walk(a.h) "a.h → b.h → QWidget". The search goes deep first,
                // so the chain found need not be the shortest.
                const QString chain = walk(next.appFile);
                if (!chain.isEmpty())
                    return appFile + QStringLiteral(" → ") + chain;
            }
            return {};
        };
        return walk(include.appFile);
    }

    void checkFile(const AppIncludeCheckFile& file)
    {
        for (const AppIncludeCheckInclude& include : file.includes) {
            const QString target = moduleOf(include.appFile);
            // The two checks inside are independent, so one include can break both: past the door
            // of a module that was not declared as needed either. A file whose own module is
            // undeclared skips the second, as checkFolders() reports that folder.
            if (!target.isEmpty() && target != file.module) {
                if (!isDoor(target, include.appFile))
                    add(file.path, include.line, AppIncludeRule::pastDoor, include.written);
                // Files at the top (the program's) compose the modules; they declare no needs.
                if (!file.module.isEmpty() && m_needs.contains(file.module) && !m_needs.value(file.module).contains(target))
                    add(file.path, include.line, AppIncludeRule::undeclaredDependency, QStringLiteral("%1 → %2").arg(file.module, target));
            }
            // The breach is placed at this file's own include line, even when the forbidden header
            // is several files away; the chain shows the way there. Two includes that both lead to
            // one are two breaches.
            if (file.part == QStringLiteral("Views")) {
                const QString chain = reaches(include, isStoreHeader);
                if (!chain.isEmpty())
                    add(file.path, include.line, AppIncludeRule::viewIncludesStore, chain);
            }
            if (file.part == QStringLiteral("Presenters")) {
                // A lambda, because isWidgetHeader() needs the widget headers folder from this
                // object; the other two predicates are static.
                const QString chain = reaches(include, [this](const AppIncludeCheckInclude& next) { return isWidgetHeader(next); });
                if (!chain.isEmpty())
                    add(file.path, include.line, AppIncludeRule::presenterIncludesWidgets, chain);
            }
            if (file.part == QStringLiteral("Controllers")) {
                const QString chain = reaches(include, isModelHeader);
                if (!chain.isEmpty())
                    add(file.path, include.line, AppIncludeRule::controllerIncludesModel, chain);
            }
        }
    }

    QString m_root;
    QString m_widgetHeaders;
    QHash<QString, QSet<QString>> m_needs; // declared modules and what each needs
    QList<AppIncludeCheckFile> m_files;
    // From a file's path to its position in m_files.
    QHash<QString, qsizetype> m_index;
    QList<AppIncludeViolation> m_violations;
};

} // namespace

// A file that cannot be opened gives an empty list, and the checker then reports each module
// folder it finds sources in as undeclared.
QList<AppModuleDeclaration> readAppModuleDeclarations(const QString& cmakeListsPath)
{
    QList<AppModuleDeclaration> declarations;
    QFile file(cmakeListsPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return declarations;
    // Matched line by line, so a declaration has to stand on one line. "(Reports NEEDS Shell
    // SourceList)" gives the name Reports and two needs; without NEEDS the second group is empty
    // and splits into no needs at all.
    static const QRegularExpression declaration(
        QStringLiteral(R"(^\s*tallora_app_module\(\s*(\w+)(?:\s+NEEDS\b([\w\s]*))?\)\s*(?:#.*)?$)"));
    QTextStream stream(&file);
    for (int number = 1; !stream.atEnd(); ++number) {
        const auto match = declaration.match(stream.readLine());
        if (match.hasMatch())
            declarations.append(
                {match.captured(1), match.captured(2).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts), number});
    }
    return declarations;
}

QList<AppIncludeViolation> checkAppIncludes(const QString& appFolder, const QString& widgetHeaders)
{
    return AppIncludeChecker(appFolder, widgetHeaders).run();
}

// Qt keeps a header for each widget class here under the bare class name, which is what
// isWidgetHeader() looks for.
QString qtWidgetHeadersFolder()
{
    return QDir(QLibraryInfo::path(QLibraryInfo::HeadersPath)).filePath(QStringLiteral("QtWidgets"));
}

QString describe(const AppIncludeViolation& violation)
{
    // The last arg() call fills both places in one pass, so a %1 or %4 inside the rule's text is
    // not replaced by the detail.
    return QStringLiteral("%1:%2: %3: %4").arg(violation.file).arg(violation.line).arg(violation.rule, violation.detail);
}

QStringList readAppIncludeAllowlist(const QString& path)
{
    QStringList names;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return names;
    QTextStream stream(&file);
    while (!stream.atEnd()) {
        // Keeps what stands before the first #, so a reason may follow a name; a line that is all
        // comment becomes empty and is dropped.
        const QString line = stream.readLine().section(QLatin1Char('#'), 0, 0).trimmed();
        if (!line.isEmpty())
            names << line;
    }
    return names;
}

// Excuses listed files from this one rule; their breaches of other rules remain. With A and B
// listed, and A breaking this rule and another, the other breach remains and B is stale.
AppIncludeAllowlistOutcome applyAppIncludeAllowlist(const QList<AppIncludeViolation>& violations, const QString& rule,
                                                    const QStringList& allowlist)
{
    AppIncludeAllowlistOutcome outcome;
    QSet<QString> breaking;
    for (const AppIncludeViolation& violation : violations) {
        if (violation.rule == rule && allowlist.contains(violation.file))
            breaking.insert(violation.file);
        else
            outcome.remaining.append(violation);
    }
    // A listed file that no longer breaks the rule is returned as stale, so that the caller can
    // tell when an entry has outlived its use.
    for (const QString& name : allowlist)
        if (!breaking.contains(name))
            outcome.stale << name;
    return outcome;
}

} // namespace apptest
