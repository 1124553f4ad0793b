#pragma once
// Reads a layout file into keyed objects: every element gets a builder, built objects whose
// elements carry an id are keyed under it, and the keyed objects are the result. The reader keeps
// the style stack that follows the nesting, the help manager, and the chain of imports.
//
// Imports read only the application's own layout files: names resolve inside the resource root
// (the top file's folder unless set), a file already on the import chain is refused, and the
// chain is at most eight files deep. Layouts are read on the calling (main) thread. Errors name
// the line: malformed XML, a malformed number, an import cycle or an import chain too deep.

#include "Layout/Help/ORVCLayoutHelpManager.h"
#include "Layout/ORVLayoutExport.h"
#include "Layout/Xml/ORVCLayoutXMLObjectBuilder.h"

#include "platform/Error.h"

#include <QStringList>
#include <QXmlStreamReader>

#include <memory>

inline const QString ORVCLayoutXMLErrorDomain = QStringLiteral("ORVCLayoutXMLErrorDomain");
inline constexpr qint64 ORVCLayoutXMLMalformedError = 1;
inline constexpr qint64 ORVCLayoutXMLReadError = 2;
inline constexpr qint64 ORVCLayoutXMLImportError = 3;
inline constexpr int ORVCLayoutXMLMaximumImportDepth = 8;

// One event of a layout document as its reader met it, with the line it ended on.
struct ORVCLayoutXMLEvent {
    enum Kind {
        Start,
        End,
        Characters
    };
    Kind kind = Start;
    QString name;
    ORVCLayoutXMLAttributes attributes;
    QString text;
    qint64 line = 0;
};
using ORVCLayoutXMLEvents = QList<ORVCLayoutXMLEvent>;

class ORV_LAYOUT_EXPORT ORVCLayoutXMLBuilder {
public:
    ORVCLayoutXMLBuilder();
    ~ORVCLayoutXMLBuilder();

    // The keyed objects of a file; what was keyed before an error is kept and the error passed out.
    [[nodiscard]] std::optional<QHash<QString, QVariant>> parseContentsOfFile(const QString& path, orv::Error* error);
    // Reads a document from bytes; `path` names it for imports and messages.
    [[nodiscard]] std::optional<QHash<QString, QVariant>> parseData(const QByteArray& data, const QString& path, orv::Error* error);

    // The folder imports must stay inside (the top file's folder when empty).
    QString resourceRoot() const { return m_resourceRoot; }
    void setResourceRoot(const QString& root) { m_resourceRoot = root; }

    // ---- Keyed objects ----
    const QHash<QString, QVariant>& keyedObjects() const { return m_keyedObjects; }
    QVariant valueForKey(const QString& key) const { return m_keyedObjects.value(key); }
    // An invalid value removes the key.
    void setValueForKey(const QVariant& value, const QString& key);
    ORVCLayoutPrimitivePtr primitiveForKey(const QString& key) const;

    // ---- Styles ----
    void pushStyle(const ORVCLayoutXMLStylePtr& style);
    ORVCLayoutXMLStylePtr popStyle();
    ORVCLayoutXMLStylePtr currentStyle() const { return m_styles.isEmpty() ? nullptr : m_styles.last(); }
    const QList<ORVCLayoutXMLStylePtr>& styles() const { return m_styles; }

    ORVCLayoutHelpManager& helpManager();
    ORVCLayoutHelpManagerPtr sharedHelpManager()
    {
        (void)helpManager();
        return m_helpManager;
    }
    ORVCLayoutXMLObjectBuilder* currentBuilder() const { return m_builders.isEmpty() ? nullptr : m_builders.last().get(); }
    QString currentPath() const { return m_path; }

    // Stops the parse with an error naming the current line.
    void failParse(const QString& message, qint64 code = ORVCLayoutXMLMalformedError);
    qint64 currentLine() const { return m_reader ? m_reader->lineNumber() : m_replayedLine; }

    // Reads an imported file into this reader's keyed objects and help (first definition wins).
    void importFile(const QString& name);

    // The recorded events of an application resource with these bytes (recorded on first use);
    // none for any other file, or when the document cannot be read through (see the .cpp).
    static std::shared_ptr<const ORVCLayoutXMLEvents> recordedLayoutEvents(const QByteArray& data, const QString& path);

private:
    // Reads the document with a reader, handing each event on as it comes.
    void readEvents(const QByteArray& data, const QString& path);
    // Hands recorded events on as a reader would have.
    void replayEvents(const ORVCLayoutXMLEvents& events);
    void foundCharacters(const QString& text);
    void startElement(const QString& name, const ORVCLayoutXMLAttributes& attributes);
    void endElement(const QString& name);
    QString resolveImport(const QString& name, QString* problem) const;

    QHash<QString, QVariant> m_keyedObjects;
    ORVCLayoutHelpManagerPtr m_helpManager;
    QList<ORVCLayoutXMLStylePtr> m_styles;
    QList<std::shared_ptr<ORVCLayoutXMLObjectBuilder>> m_builders;
    QString m_path;
    QString m_resourceRoot;
    QStringList m_importChain; // canonical paths of the files being read, outermost first
    QXmlStreamReader* m_reader = nullptr;
    qint64 m_replayedLine = 0; // the line of the event being replayed
    std::optional<orv::Error> m_error;
};
