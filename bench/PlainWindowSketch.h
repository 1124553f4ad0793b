#pragma once
// What a window's visible content costs when it is made by hand of plain Qt widgets: a sketch
// of a shown window (its menus, tool bar, and every visible widget with its place, text, font
// and icon; a tree's visible rows) and a window built from the sketch with nothing behind it (no
// model, presenters, bindings or layouts: each widget at the place it had). Widgets that draw
// themselves (charts, layout views) become plain widgets of their size, so the built window is a
// floor for the cost of the same window, not a copy of its pixels.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include <memory>
#include <vector>

namespace orvbench {

struct ActionSketch {
    QString text;
    QKeySequence shortcut;
    QIcon icon;
    bool separator = false;
    bool checkable = false;
    bool field = false; // a tool bar item that is a text field
    std::vector<ActionSketch> submenu;
};

struct RowSketch {
    QString text;
    QIcon icon;
    std::vector<RowSketch> children;
};

struct WidgetSketch {
    enum class Kind {
        Plain,
        Label,
        Button,
        Field,
        Tree
    };
    Kind kind = Kind::Plain;
    QRect geometry;
    QString text;
    QFont font;
    QIcon icon;
    Qt::Alignment alignment;
    bool headerHidden = true;
    std::vector<RowSketch> rows;
    std::vector<WidgetSketch> children;
};

struct WindowSketch {
    QSize size;
    std::vector<ActionSketch> menus; // each with its submenu
    std::vector<ActionSketch> toolbar;
    Qt::ToolButtonStyle toolButtonStyle = Qt::ToolButtonIconOnly;
    QSize toolbarIconSize;
    WidgetSketch central;
    int widgets = 0;
};

namespace detail {

inline ActionSketch sketchAction(QAction* action)
{
    ActionSketch sketch{action->text(), action->shortcut(), action->icon(), action->isSeparator(), action->isCheckable(), false, {}};
    if (QMenu* menu = action->menu())
        for (QAction* item : menu->actions())
            sketch.submenu.push_back(sketchAction(item));
    return sketch;
}

inline std::vector<RowSketch> sketchRows(const QTreeView* view, const QModelIndex& parent)
{
    std::vector<RowSketch> rows;
    const QAbstractItemModel* model = view->model();
    for (int row = 0; model && row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        RowSketch sketch{index.data(Qt::DisplayRole).toString(), {}, {}};
        const QVariant decoration = index.data(Qt::DecorationRole);
        if (decoration.canConvert<QIcon>())
            sketch.icon = decoration.value<QIcon>();
        if (view->isExpanded(index))
            sketch.children = sketchRows(view, index);
        rows.push_back(std::move(sketch));
    }
    return rows;
}

inline WidgetSketch sketchWidget(QWidget* widget, int* count)
{
    ++*count;
    WidgetSketch sketch;
    sketch.geometry = widget->geometry();
    sketch.font = widget->font();
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        sketch.kind = WidgetSketch::Kind::Label;
        sketch.text = label->text();
        sketch.alignment = label->alignment();
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        sketch.kind = WidgetSketch::Kind::Button;
        sketch.text = button->text();
        sketch.icon = button->icon();
    } else if (auto* field = qobject_cast<QLineEdit*>(widget)) {
        sketch.kind = WidgetSketch::Kind::Field;
        sketch.text = field->text().isEmpty() ? field->placeholderText() : field->text();
    } else if (auto* tree = qobject_cast<QTreeView*>(widget)) {
        sketch.kind = WidgetSketch::Kind::Tree;
        sketch.headerHidden = tree->isHeaderHidden();
        sketch.rows = sketchRows(tree, tree->rootIndex());
        return sketch; // its own parts (viewport, scroll bars) come with the plain tree
    }
    for (QObject* child : widget->children()) {
        auto* childWidget = qobject_cast<QWidget*>(child);
        if (childWidget && childWidget->isVisible() && !childWidget->isWindow())
            sketch.children.push_back(sketchWidget(childWidget, count));
    }
    return sketch;
}

inline void addRows(QTreeWidgetItem* parent, QTreeWidget* tree, const std::vector<RowSketch>& rows)
{
    for (const RowSketch& row : rows) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, row.text);
        item->setIcon(0, row.icon);
        addRows(item, tree, row.children);
        item->setExpanded(!row.children.empty());
    }
}

inline QWidget* buildWidget(const WidgetSketch& sketch, QWidget* parent)
{
    QWidget* widget = nullptr;
    switch (sketch.kind) {
    case WidgetSketch::Kind::Label: {
        auto* label = new QLabel(sketch.text, parent);
        label->setAlignment(sketch.alignment);
        widget = label;
        break;
    }
    case WidgetSketch::Kind::Button:
        widget = new QPushButton(sketch.icon, sketch.text, parent);
        break;
    case WidgetSketch::Kind::Field:
        widget = new QLineEdit(sketch.text, parent);
        break;
    case WidgetSketch::Kind::Tree: {
        auto* tree = new QTreeWidget(parent);
        tree->setHeaderHidden(sketch.headerHidden);
        addRows(nullptr, tree, sketch.rows);
        widget = tree;
        break;
    }
    case WidgetSketch::Kind::Plain:
        widget = new QWidget(parent);
        break;
    }
    widget->setFont(sketch.font);
    widget->setGeometry(sketch.geometry);
    for (const WidgetSketch& child : sketch.children)
        buildWidget(child, widget);
    return widget;
}

inline void addActions(QMenu* menu, const std::vector<ActionSketch>& actions)
{
    for (const ActionSketch& action : actions) {
        if (action.separator) {
            menu->addSeparator();
        } else if (!action.submenu.empty()) {
            addActions(menu->addMenu(action.icon, action.text), action.submenu);
        } else {
            QAction* item = menu->addAction(action.icon, action.text);
            item->setShortcut(action.shortcut);
            item->setCheckable(action.checkable);
        }
    }
}

} // namespace detail

inline WindowSketch sketchWindow(QMainWindow* window)
{
    WindowSketch sketch;
    sketch.size = window->size();
    if (QMenuBar* bar = window->menuBar())
        for (QAction* menu : bar->actions())
            sketch.menus.push_back(detail::sketchAction(menu));
    for (QToolBar* bar : window->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) {
        sketch.toolButtonStyle = bar->toolButtonStyle();
        sketch.toolbarIconSize = bar->iconSize();
        for (QAction* action : bar->actions()) {
            ActionSketch item = detail::sketchAction(action);
            QWidget* shown = bar->widgetForAction(action);
            item.field = shown && !qobject_cast<QToolButton*>(shown) && !action->isSeparator();
            sketch.toolbar.push_back(std::move(item));
        }
    }
    if (QWidget* central = window->centralWidget())
        sketch.central = detail::sketchWidget(central, &sketch.widgets);
    return sketch;
}

// The window of the sketch, built and not shown, with `bar` (a plain tool bar, or one that paints
// its background the way the sketched window's does) as its tool bar.
inline std::unique_ptr<QMainWindow> buildPlainWindow(const WindowSketch& sketch, QToolBar* bar)
{
    auto window = std::make_unique<QMainWindow>();
    for (const ActionSketch& menu : sketch.menus)
        detail::addActions(window->menuBar()->addMenu(menu.text), menu.submenu);
    window->addToolBar(bar);
    bar->setToolButtonStyle(sketch.toolButtonStyle);
    bar->setIconSize(sketch.toolbarIconSize);
    for (const ActionSketch& item : sketch.toolbar) {
        if (item.separator)
            bar->addSeparator();
        else if (item.field)
            bar->addWidget(new QLineEdit(bar));
        else
            bar->addAction(item.icon, item.text)->setShortcut(item.shortcut);
    }
    window->setCentralWidget(detail::buildWidget(sketch.central, nullptr));
    window->resize(sketch.size);
    return window;
}

} // namespace orvbench
