#pragma once
// What the browser does with a response: show it or download it, and under which file name. Bank
// sites hand out statement files in many ways (an attachment disposition naming the file, a MIME
// type of their own, a plain link ending in the file's extension), so the decision looks at all
// three. It needs no web engine: the engine hands over the facts it has, and the rule is tested
// as a table.
#include <QString>
#include <QUrl>

namespace orv {
class UserDefaults;
}

// The facts of one response as the engine knows them; an empty text is a fact the engine did not
// give.
struct ORVWebResponseFacts {
    QString contentDisposition;
    QString mimeType;
    QUrl url;
    // The file name the engine suggests (it reads the disposition itself on its downloads).
    QString suggestedFileName;
    // Whether the view shows this MIME type itself.
    bool canShowMimeType = true;
};

struct ORVWebResponseDecision {
    bool download = false;
    // For a download: a plain file name (no folders, no "..", no control characters), never empty.
    QString fileName;
};

// The name a download gets when nothing names it.
inline const QString ORVWebDownloadFallbackFileName = QStringLiteral("coffra_downloadfile.ofx");

// The rule: a disposition that mentions "qfx", "ofx", "qif" or "csv" (any case) downloads, named
// after its "filename=" part with the non-alphanumeric ends trimmed (quotes go); otherwise a MIME
// type mentioning "qfx", "ofx" or "qif", or a URL path ending in ".ofx", ".qfx" or ".qif" (any
// case) downloads; otherwise what the view can show is shown and the rest downloaded. CSV files are
// recognised by the disposition only. A download's name is the disposition's, else the suggested
// one, else the fallback, made safe.
ORVWebResponseDecision orvDecideWebResponse(const ORVWebResponseFacts& facts);

// The name a file may take inside the download folder: its base name only, with "..", control
// characters and characters outside letters, digits, space, ".", "_", "-", "(" and ")" removed or
// replaced by "_", no leading dots; the fallback name when nothing is left.
QString orvSafeDownloadFileName(const QString& name);

// The user defaults of the browser: a custom agent name wins over the identifier type.
inline const QString ORVCustomWebUserAgentDefault = QStringLiteral("CustomWebUserAgent");
inline const QString ORVWebBrowserIdentifierTypeDefault = QStringLiteral("WebBrowserIdentifierType");
// The switch of the download log.
inline const QString ORVWebDownloadLogDefault = QStringLiteral("WebDownloadLog");

// The application name the browser adds to its user agent: "CustomWebUserAgent" when it holds a
// text, else by "WebBrowserIdentifierType" (0: the program's own name, else a common browser's).
QString orvWebUserAgentApplicationName(const orv::UserDefaults& defaults);
