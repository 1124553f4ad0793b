#pragma once
// The application's document controller: new untitled documents, opening packages (an open one is
// brought to the front), the documents' autosave delay and closing them all.
#include "Shell/Public/ORVApplicationEnvironment.h"

#include "platform/Error.h"

#include <QList>
#include <QObject>
#include <QUrl>

#include <algorithm>
#include <functional>

class ORVDocument;
class QWidget;

inline const QString ORVAutosavingDelayDefaultsKey = QStringLiteral("ORVAutosavingDelay");
inline constexpr int ORVAutosavingDelayDefaultSeconds = 60;

class ORVDocumentController : public QObject {
    Q_OBJECT
public:
    // Documents get the environment; the autosave delay is read from its defaults now.
    explicit ORVDocumentController(ORVApplicationEnvironment environment, QObject* parent = nullptr);
    ~ORVDocumentController() override;

    QList<ORVDocument*> documents() const { return m_documents; }
    ORVDocument* documentForURL(const QUrl& url) const;
    // Seconds between autosaves, from "ORVAutosavingDelay" (60); 0 (or less) autosaves nothing.
    int autosavingDelay() const { return m_autosavingDelay; }
    // For the edits from now on; stores nothing (the preferences store the setting).
    void setAutosavingDelay(int seconds) { m_autosavingDelay = std::max(0, seconds); }
    const ORVApplicationEnvironment& environment() const { return m_environment; }

    // A new empty document with its window (the setup assistant comes later).
    ORVDocument* openUntitledDocumentAndDisplay(bool display, orv::Error* error = nullptr);
    // Opens a package of the document type (an open one comes to the front). Anything else, and
    // a package that cannot be read, gets an alert that names it and says why; a package another
    // running instance has open opens with a note saying so. The answer is whether a document is
    // open for the URL.
    bool openDocumentWithContentsOfURL(const QUrl& url, bool display, orv::Error* error = nullptr);
    // The same without any alert: the document, or null with the error.
    ORVDocument* openDocumentWithoutAlerts(const QUrl& url, bool display, orv::Error* error = nullptr);
    // Shows the alert of a document that could not be opened; `dismissed` runs once it is answered.
    void presentOpeningError(const QUrl& url, const orv::Error& error, std::function<void()> dismissed = {});
    // The document closed last in this run, by its canonical path (empty when none had a file).
    QUrl lastClosedDocumentURL() const { return m_lastClosedDocumentURL; }
    // A file handed to the program, by its type: one with the document's extension opens (an open
    // one comes to the front; one that cannot be read gets its alert). New documents cannot be
    // set up from import files or other files yet: those beep and are logged.
    void openFileByType(const QUrl& url);
    // Runs the open panel over the window (may be null), then opens what was chosen.
    void openDocument(QWidget* window);
    // Whether the URL names a package of the document type.
    static bool isDocumentPackage(const QUrl& url);

    // Adds a document read or made elsewhere, and its window when asked.
    void addDocument(ORVDocument* document, bool display);
    // Closes each document in turn through its close check; the completion gets whether all closed.
    void closeAllDocuments(std::function<void(bool didCloseAll)> completion);
    // Called once a document has closed: forgets and deletes it.
    void removeDocument(ORVDocument* document);

signals:
    void documentAdded(ORVDocument* document);
    void lastDocumentClosed();

private:
    void closeNextDocument(QList<ORVDocument*> remaining, std::function<void(bool)> completion);
    void scheduleAutosave(ORVDocument* document);

    void noteHeldElsewhere(ORVDocument* document);

    ORVApplicationEnvironment m_environment;
    QList<ORVDocument*> m_documents;
    QUrl m_lastClosedDocumentURL;
    int m_autosavingDelay = 60;
    int m_untitledCount = 0;
};
