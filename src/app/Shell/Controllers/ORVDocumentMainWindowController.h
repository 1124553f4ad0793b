#pragma once
// The document's main window: the passcode prompt while the document is locked, the document view
// a module lends through the environment (the source list; the account list when none does), and
// the File menu whose commands travel the action chain (window,
// document, application delegate). While it is loaded the document's status board observes the
// service messages. Closing it closes the document.
#include "Shell/Controllers/ORVDocumentWindowController.h"

#include <QSize>

class ORVViewController;


inline const QString ORVDocumentMainWindowIdentifier = QStringLiteral("main-window");
inline constexpr QSize ORVDocumentMainWindowMinimumSize(480, 320);
inline constexpr QSize ORVDocumentMainWindowDefaultSize(960, 640);

class ORVDocumentMainWindowController : public ORVDocumentWindowController {
    Q_OBJECT
public:
    explicit ORVDocumentMainWindowController(ORVDocument* document, QObject* parent = nullptr);
    // Stops the status board's message observation before the window goes.
    ~ORVDocumentMainWindowController() override;

    // What the window shows as its document view once the document is open.
    ORVViewController* documentView() const { return m_documentView; }

protected:
    void windowDidLoad() override;

private:
    void buildMenus();

    ORVViewController* m_documentView = nullptr;
};
