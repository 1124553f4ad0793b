#pragma once
// An extra window of a document that shows one item without a source list. Its title is the title
// of its content ("title" of the content view controller) and the document's name: "%1 - %2", or
// "Untitled - %2" while the content has no title. Closing it leaves the document open.
#include "Shell/Controllers/ORVDocumentWindowController.h"

inline const QString ORVDocumentChildWindowIdentifier = QStringLiteral("child-window");

class ORVDocumentChildWindowController : public ORVDocumentWindowController {
    Q_OBJECT
public:
    explicit ORVDocumentChildWindowController(ORVDocument* document, QObject* parent = nullptr);

    QString windowTitleForContentViewController() const;

protected:
    void windowDidLoad() override;
    QString windowTitleForDocumentDisplayName(const QString& displayName) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchContentTitle();

    QPointer<QObject> m_watchedContent;
};
