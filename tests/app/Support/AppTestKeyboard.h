#pragma once
// The keyboard through a window, sheet or popover as a person uses it: the controls Tab should
// reach, the round Tab (or Shift-Tab) walks from the focused one, and the names of what it met
// for a failure message.
#include <QAbstractButton>
#include <QApplication>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace apptest {

// What a focused widget is called in a failure message: its class, name and button text.
inline QString keyboardWidgetName(const QWidget* widget)
{
    if (!widget)
        return QStringLiteral("(nothing)");
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        name += QLatin1Char('#') + widget->objectName();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget); button && !button->text().isEmpty())
        name += QStringLiteral(" \"%1\"").arg(button->text());
    return name;
}

inline QString keyboardWidgetNames(const QList<QWidget*>& widgets)
{
    QStringList names;
    for (const QWidget* widget : widgets)
        names << keyboardWidgetName(widget);
    return names.join(QStringLiteral(" → "));
}

// The widgets of `container` Tab should reach: shown, enabled, taking focus by Tab, not the inner
// part of a control that takes the focus for it (a proxy), and not covered from sight.
inline QList<QWidget*> keyboardReachable(QWidget* container)
{
    QList<QWidget*> reachable;
    for (QWidget* widget : container->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(container) || !widget->isEnabled() || !(widget->focusPolicy() & Qt::TabFocus) || widget->focusProxy())
            continue;
        if (widget->visibleRegion().isEmpty())
            continue;
        reachable << widget;
    }
    return reachable;
}

// The widgets Tab (or Shift-Tab) reaches from the focused one until the focus comes back to it;
// `cameBack` says whether it did within `most` presses (the widgets met so far otherwise).
inline QList<QWidget*> keyboardRound(Qt::Key key, bool* cameBack = nullptr, int most = 60)
{
    if (cameBack)
        *cameBack = false;
    QWidget* start = QApplication::focusWidget();
    if (!start)
        return {};
    QList<QWidget*> round{start};
    for (int press = 0; press < most; ++press) {
        QTest::keyClick(QApplication::focusWidget(), key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QWidget* now = QApplication::focusWidget();
        if (now == start) {
            if (cameBack)
                *cameBack = true;
            return round;
        }
        round << now;
    }
    return round;
}

// From the focused widget, Tab's round and Shift-Tab's stay in `container`, visit every control
// in it once and come back; Shift-Tab walks the same controls the other way.
inline void expectTabRoundsWithin(QWidget* container)
{
    ASSERT_TRUE(container && QApplication::focusWidget() && container->isAncestorOf(QApplication::focusWidget()))
        << "the focus starts in " << keyboardWidgetName(container).toStdString();
    bool cameBack = false;
    const QList<QWidget*> round = keyboardRound(Qt::Key_Tab, &cameBack);
    SCOPED_TRACE(keyboardWidgetNames(round).toStdString());
    ASSERT_TRUE(cameBack) << "Tab never came back";
    EXPECT_EQ(QSet<QWidget*>(round.begin(), round.end()).size(), round.size()) << "each control once";
    for (QWidget* widget : round)
        EXPECT_TRUE(container->isAncestorOf(widget)) << "Tab left for " << keyboardWidgetName(widget).toStdString();
    for (QWidget* widget : keyboardReachable(container))
        EXPECT_TRUE(round.contains(widget)) << "not reached by Tab: " << keyboardWidgetName(widget).toStdString();

    const QList<QWidget*> back = keyboardRound(Qt::Key_Backtab, &cameBack);
    EXPECT_TRUE(cameBack) << "Shift-Tab never came back";
    SCOPED_TRACE("back: " + keyboardWidgetNames(back).toStdString());
    ASSERT_EQ(back.size(), round.size()) << "Shift-Tab visits as many controls";
    for (qsizetype step = 1; step < round.size(); ++step)
        EXPECT_EQ(back.at(step), round.at(round.size() - step)) << "step " << step;
}

} // namespace apptest
