/*
 * Keeps the views of its child controllers stacked in one layout and decides which of them is
 * visible. m_current records what should show: a presentation sets it first, and loading the view,
 * adding a content and the end of a fade all read it back. Contents can therefore be added and
 * presented before the view exists. Switches with and without a fade both end in showOnly().
 */
#include "Shell/Controllers/ORVDocumentWindowContentViewController.h"

#include <QGraphicsOpacityEffect>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QStackedLayout>
#include <QWidget>

namespace {
int ORVDocumentWindowContentFadeDuration = 250;
}

ORVDocumentWindowContentViewController::ORVDocumentWindowContentViewController(QObject* parent) : ORVViewController(parent)
{
    setObjectName(QStringLiteral("document window content"));
}

int ORVDocumentWindowContentViewController::fadeDuration()
{
    return ORVDocumentWindowContentFadeDuration;
}

// The value is shared by all frames in the process. Negative lengths become 0, since Qt's
// animations reject a negative duration.
void ORVDocumentWindowContentViewController::setFadeDuration(int milliseconds)
{
    ORVDocumentWindowContentFadeDuration = qMax(0, milliseconds);
}

QWidget* ORVDocumentWindowContentViewController::loadView()
{
    auto* frame = new QWidget;
    m_stack = new QStackedLayout(frame);
    // Every content stays in the layout; the ones not shown are hidden, and both show while fading.
    m_stack->setStackingMode(QStackedLayout::StackAll);
    m_stack->setContentsMargins(0, 0, 0, 0);
    // Catches up on contents added before the view was loaded; addContent() adds the later ones to
    // the layout itself.
    for (ORVMViewController* child : childViewControllers())
        if (child->view()->parentWidget() != frame)
            m_stack->addWidget(child->view());
    showOnly(m_current);
    return frame;
}

void ORVDocumentWindowContentViewController::addContent(ORVViewController* content)
{
    if (!content || childViewControllers().contains(content))
        return;
    addChildViewController(content);
    if (isViewLoaded()) {
        m_stack->addWidget(content->view());
        // In StackAll mode the layout does not hide an added widget, so a content that is not
        // current must be hidden here.
        content->view()->setVisible(content == m_current);
    }
}

// Passing null hides every content. Views not loaded yet are skipped, so that hiding them does not
// load them.
void ORVDocumentWindowContentViewController::showOnly(ORVViewController* content)
{
    for (ORVMViewController* child : childViewControllers()) {
        if (!child->isViewLoaded())
            continue;
        // Clearing the effect also deletes it, as the widget owns it; a faded-out view would
        // otherwise stay transparent when shown again.
        child->view()->setGraphicsEffect(nullptr);
        child->view()->setVisible(child == content);
    }
    if (content && content->isViewLoaded())
        m_stack->setCurrentWidget(content->view());
}

void ORVDocumentWindowContentViewController::presentContentViewController(ORVViewController* content, bool animated,
                                                                          std::function<void()> completion)
{
    addContent(content);
    ORVViewController* previous = m_current;
    // Presenting the content already showing, or null, takes the direct path, as does a frame
    // whose view is not loaded.
    const bool fades = animated && previous && content && previous != content && isViewLoaded();
    m_current = content;
    if (!fades) {
        if (isViewLoaded())
            showOnly(content);
        if (completion)
            completion();
        return;
    }
    QWidget* incoming = content->view();
    QWidget* outgoing = previous->view();
    auto* fadeIn = new QGraphicsOpacityEffect(incoming);
    fadeIn->setOpacity(0);
    incoming->setGraphicsEffect(fadeIn);
    auto* fadeOut = new QGraphicsOpacityEffect(outgoing);
    // Set explicitly because the animations have no start value and begin at the current opacity,
    // which for a new effect is not 1.
    fadeOut->setOpacity(1);
    outgoing->setGraphicsEffect(fadeOut);
    incoming->setVisible(true);
    incoming->raise();
    m_stack->setCurrentWidget(incoming);

    auto* group = new QParallelAnimationGroup(this);
    const auto fade = [group](QGraphicsOpacityEffect* effect, double to) {
        auto* animation = new QPropertyAnimation(effect, "opacity", group);
        animation->setDuration(fadeDuration());
        animation->setEndValue(to);
        group->addAnimation(animation);
    };
    fade(fadeOut, 0);
    fade(fadeIn, 1);
    // Set, like the connection below, before the start: a fade of length 0 can finish inside
    // start().
    m_fading = true;
    connect(group, &QAbstractAnimation::finished, this, [this, completion] {
        m_fading = false;
        // A later presentation may have taken over; whatever is current now is what shows.
        showOnly(m_current);
        if (completion)
            completion();
    });
    group->start(QAbstractAnimation::DeleteWhenStopped);
}
