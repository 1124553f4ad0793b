#pragma once
// A window of a document: a window controller of the shared glue whose next responder is its
// document. Its window closes only once the document's close check agreed.
#include "MacOSSupport/Controllers/ORVMWindowController.h"

#include <QPointer>
#include <QString>

#include <functional>

class ORVDocument;

class ORVDocumentWindowController : public ORVMWindowController {
    Q_OBJECT
public:
    ORVDocumentWindowController(ORVDocument* document, QString identifier, QObject* parent = nullptr);
    ~ORVDocumentWindowController() override;

    ORVDocument* orvDocument() const;
    // The window's identifier ("main-window").
    QString identifier() const { return m_identifier; }
    // Closing this window closes the document (the main window).
    bool shouldCloseDocument() const { return m_shouldCloseDocument; }
    void setShouldCloseDocument(bool closes) { m_shouldCloseDocument = closes; }

    // Asks whether the window may close (an editor commits first); the block gets the answer once.
    virtual void canCloseWindowCheckBlock(const std::function<void(bool)>& block);
    // Closes the window without asking (after the document agreed to close).
    void closeWindowAgreed();

protected:
    void windowDidLoad() override;

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void updateWindowTitle();

    QPointer<ORVDocument> m_document;
    QString m_identifier;
    bool m_shouldCloseDocument = false;
    bool m_closingAgreed = false;
};
