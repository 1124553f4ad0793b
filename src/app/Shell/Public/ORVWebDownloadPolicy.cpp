/*
 * Decides from a response's disposition, MIME type and URL whether it is downloaded, and turns the
 * chosen name into a plain file name. The disposition is looked at first, and only when it
 * mentions no statement format do the other facts count. Whatever name is picked passes through
 * orvSafeDownloadFileName, which also supplies the fallback.
 */
#include "Shell/Public/ORVWebDownloadPolicy.h"

#include "platform/UserDefaults.h"

#include <QFileInfo>

namespace {

bool ORVWebDownloadPolicyMentionsAny(const QString& text, std::initializer_list<const char*> words)
{
    for (const char* word : words)
        if (text.contains(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    return false;
}

// The text after "filename=" up to the next ";", its non-alphanumeric ends trimmed; empty when the
// disposition names no file.
QString ORVWebDownloadPolicyDispositionFileName(const QString& disposition)
{
    const qsizetype start = disposition.indexOf(QLatin1String("filename="));
    if (start < 0)
        return {};
    // Skips the nine characters of "filename=". From attachment; filename="jan.qfx"; size=10 this
    // leaves "jan.qfx"; size=10, the cut at the semicolon leaves "jan.qfx" in its quotes, and the
    // trimming below leaves jan.qfx.
    QString name = disposition.mid(start + 9);
    const qsizetype end = name.indexOf(QLatin1Char(';'));
    if (end >= 0)
        name.truncate(end);
    qsizetype first = 0;
    qsizetype last = name.size();
    while (first < last && !name.at(first).isLetterOrNumber())
        ++first;
    while (last > first && !name.at(last - 1).isLetterOrNumber())
        --last;
    return name.mid(first, last - first);
}

bool ORVWebDownloadPolicySafeCharacter(QChar character)
{
    // isLetterOrNumber also accepts letters beyond ASCII, so the bound is needed to keep to plain
    // ones: an accented letter becomes "_".
    if (character.unicode() < 0x80 && character.isLetterOrNumber())
        return true;
    return QStringLiteral(" ._-()").contains(character);
}

} // namespace

ORVWebResponseDecision orvDecideWebResponse(const ORVWebResponseFacts& facts)
{
    ORVWebResponseDecision decision;
    QString namedFile;
    // The word may stand anywhere in the disposition. If there is no "filename=" part, namedFile
    // stays empty and the suggested name is used below.
    if (ORVWebDownloadPolicyMentionsAny(facts.contentDisposition, {"qfx", "ofx", "qif", "csv"})) {
        decision.download = true;
        namedFile = ORVWebDownloadPolicyDispositionFileName(facts.contentDisposition);
    } else {
        // Only the path is read, so a file name in the query does not count.
        const QString extension = QFileInfo(facts.url.path()).suffix();
        const bool statementExtension = extension.compare(QLatin1String("ofx"), Qt::CaseInsensitive) == 0
            || extension.compare(QLatin1String("qfx"), Qt::CaseInsensitive) == 0
            || extension.compare(QLatin1String("qif"), Qt::CaseInsensitive) == 0;
        decision.download =
            ORVWebDownloadPolicyMentionsAny(facts.mimeType, {"qfx", "ofx", "qif"}) || statementExtension || !facts.canShowMimeType;
    }
    if (decision.download)
        decision.fileName = orvSafeDownloadFileName(!namedFile.isEmpty() ? namedFile : facts.suggestedFileName);
    return decision;
}

QString orvSafeDownloadFileName(const QString& name)
{
    QString base = name;
    // Both kinds of slash count as folder separators, on every platform; the later one wins.
    const qsizetype separator = std::max(base.lastIndexOf(QLatin1Char('/')), base.lastIndexOf(QLatin1Char('\\')));
    if (separator >= 0)
        base = base.mid(separator + 1);
    QString safe;
    for (const QChar character : std::as_const(base)) {
        if (character.category() == QChar::Other_Control || character.category() == QChar::Other_Format)
            continue;
        safe.append(ORVWebDownloadPolicySafeCharacter(character) ? character : QLatin1Char('_'));
    }
    // One pass is not enough: "a....qfx" becomes "a..qfx" and only then "a.qfx".
    while (safe.contains(QLatin1String("..")))
        safe.replace(QLatin1String(".."), QLatin1String("."));
    while (safe.startsWith(QLatin1Char('.')))
        safe.remove(0, 1);
    safe = safe.trimmed();
    // Long names are cut so that the unique suffix still fits a file system's name limit.
    if (safe.size() > 200)
        safe = safe.right(200);
    if (safe.isEmpty() || safe.count(QLatin1Char('_')) == safe.size())
        return ORVWebDownloadFallbackFileName;
    return safe;
}

QString orvWebUserAgentApplicationName(const orv::UserDefaults& defaults)
{
    const QString custom = defaults.stringForKey(ORVCustomWebUserAgentDefault);
    if (!custom.isEmpty())
        return custom;
    return defaults.integerForKey(ORVWebBrowserIdentifierTypeDefault) == 0 ? QStringLiteral("Version/6 Tallora/600.0")
                                                                           : QStringLiteral("Version/10.0.2 Safari/602.3.12");
}
