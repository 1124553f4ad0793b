#pragma once
// The bar above a pane's page: a leading, a centre and a trailing group of controls. Each control
// has a visibility priority; the container's own controls must hold (the default), a page's bar
// items get lower ones. When the bar is too narrow, the controls of lowest priority are detached
// (hidden) first until the rest fit, and `detachedViewsChanged` tells which are detached. A control
// hidden by its owner takes no room and is never detached.
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

class QHBoxLayout;

class ORVDisplayableItemBarView : public QWidget {
    Q_OBJECT
public:
    static constexpr int mustHoldPriority = 1000;

    explicit ORVDisplayableItemBarView(QWidget* parent = nullptr);

    // Places the groups; views of the previous groups that are not placed again leave the bar.
    void setGroups(const QList<QWidget*>& leading, const QList<QWidget*>& center, const QList<QWidget*>& trailing);
    void setVisibilityPriority(QWidget* view, int priority);
    int visibilityPriority(QWidget* view) const;
    // A control its owner hides takes no room and is never detached.
    void setHiddenByOwner(QWidget* view, bool hidden);
    bool isHiddenByOwner(QWidget* view) const { return m_ownerHidden.contains(view); }
    QList<QWidget*> placedViews() const;
    QList<QWidget*> detachedViews() const;
    // Fits the groups into the current width now.
    void layoutControls();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void detachedViewsChanged(const QList<QWidget*>& detached);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* m_row = nullptr;
    QHBoxLayout* m_groups[3] = {};
    QList<QPointer<QWidget>> m_placed;
    QList<QPointer<QWidget>> m_detached;
    QHash<QWidget*, int> m_priorities;
    QSet<QWidget*> m_ownerHidden;
    bool m_laying = false;
};
