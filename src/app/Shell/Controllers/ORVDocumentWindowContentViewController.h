#pragma once
// The frame that fills a document window: it holds the window's contents (the passcode prompt and
// the document view) as children, shows one of them and fades from one to the other: the new view
// fades in while the old one fades out, and the old one is hidden when the fade has ended.
#include "Shell/Public/ORVViewController.h"

#include <QPointer>

#include <functional>

class QStackedLayout;

class ORVDocumentWindowContentViewController : public ORVViewController {
    Q_OBJECT
public:
    explicit ORVDocumentWindowContentViewController(QObject* parent = nullptr);

    // The fade's length in milliseconds (250 unless set; tests set 0).
    static int fadeDuration();
    static void setFadeDuration(int milliseconds);

    // Adds a content (owned from now on) without showing it.
    void addContent(ORVViewController* content);
    ORVViewController* currentContentViewController() const { return m_current; }
    // Shows the content. Animated only when asked, something else is showing and the content is
    // another one; the completion comes when the fade has ended, else at once.
    void presentContentViewController(ORVViewController* content, bool animated, std::function<void()> completion = {});
    bool isFading() const { return m_fading; }

protected:
    QWidget* loadView() override;

private:
    void showOnly(ORVViewController* content);

    QStackedLayout* m_stack = nullptr;
    QPointer<ORVViewController> m_current;
    bool m_fading = false;
};
