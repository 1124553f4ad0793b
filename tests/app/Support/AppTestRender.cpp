#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestLayoutFaults.h"

#include "Shell/Public/ORVApplication.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QSaveFile>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

namespace apptest {

namespace {

QString appTestRenderFolder()
{
    return QDir(QStringLiteral(TALLORA_TEST_ARTEFACTS)).filePath(QStringLiteral("app"));
}

// Whether the text needs more width than the widget gives it.
bool appTestRenderClipped(const QWidget* widget, const QString& text, int room, bool mnemonic)
{
    // A widget squeezed to no width (a collapsed pane) shows nothing to clip.
    if (text.isEmpty() || !widget->isVisible() || widget->width() == 0)
        return false;
    return widget->fontMetrics().horizontalAdvance(mnemonic ? orvLayoutMnemonicDrawnText(text) : text) > room;
}

// A tool button that shows its icon alone draws none of its text (the text is its tool tip and name).
bool appTestRenderShowsIconOnly(const QAbstractButton* button)
{
    const auto* tool = qobject_cast<const QToolButton*>(button);
    return tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly;
}

QString appTestRenderDescribe(QWidget* widget)
{
    QString line = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        line += QStringLiteral(" #") + widget->objectName();
    line += QStringLiteral(" %1x%2").arg(widget->width()).arg(widget->height());
    QString text;
    bool clipped = false;
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        text = label->text();
        clipped = !label->wordWrap() && appTestRenderClipped(widget, text, label->contentsRect().width(), label->buddy() != nullptr);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        text = button->text();
        if (button->isCheckable())
            line += button->isChecked() ? QStringLiteral(" [on]") : QStringLiteral(" [off]");
        clipped = appTestRenderClipped(widget, text, button->width(), true) && !appTestRenderShowsIconOnly(button);
    } else if (auto* field = qobject_cast<QLineEdit*>(widget)) {
        // A password field shows what it asks for and whether something was typed, never the text.
        if (field->echoMode() != QLineEdit::Normal && !field->text().isEmpty())
            line += QStringLiteral(" [typed]");
        text = field->text().isEmpty() || field->echoMode() != QLineEdit::Normal ? field->placeholderText() : field->text();
    }
    if (!text.isEmpty())
        line += QStringLiteral(" \"%1\"").arg(text);
    if (clipped)
        line += QStringLiteral(" [clipped]");
    if (!widget->isEnabled())
        line += QStringLiteral(" [disabled]");
    return line;
}

void appTestRenderDump(QWidget* widget, int depth, QStringList& lines)
{
    const QString indent(depth * 2, QLatin1Char(' '));
    lines << indent + appTestRenderDescribe(widget);
    if (auto* window = qobject_cast<QMainWindow*>(widget); window && window->menuWidget()) {
        QStringList menus;
        for (QAction* action : window->menuBar()->actions())
            menus << action->text().remove(QLatin1Char('&'));
        lines << indent + QStringLiteral("  menus: ") + menus.join(QStringLiteral(", "));
    }
    if (auto* tree = qobject_cast<QTreeView*>(widget); tree && tree->model()) {
        // The rows that show, indented by depth, with what a screen reader says of them.
        for (const QString& line : ORVApplication::treeTextDump(tree))
            lines << indent + QStringLiteral("  ") + line;
    } else if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && view->model()) {
        const QAbstractItemModel* model = view->model();
        for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
            QStringList cells;
            for (int column = 0; column < model->columnCount(view->rootIndex()); ++column)
                cells << model->index(row, column, view->rootIndex()).data().toString();
            lines << indent + QStringLiteral("  row: ") + cells.join(QStringLiteral(" | "));
        }
    }
    for (QObject* child : widget->children()) {
        auto* childWidget = qobject_cast<QWidget*>(child);
        if (childWidget && !childWidget->isWindow() && childWidget->isVisibleTo(widget))
            appTestRenderDump(childWidget, depth + 1, lines);
    }
}

bool appTestRenderWrite(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

QString widgetTextDump(QWidget* widget)
{
    QStringList lines;
    if (widget)
        appTestRenderDump(widget, 0, lines);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

RenderedFiles renderWidget(QWidget* widget, const QString& name)
{
    RenderedFiles files;
    if (!widget)
        return files;
    if (widget->size().isEmpty() || !widget->testAttribute(Qt::WA_Resized))
        widget->resize(widget->sizeHint().expandedTo(QSize(1, 1)));
    widget->ensurePolished();
    if (widget->layout())
        widget->layout()->activate();
    const QString base = QDir(appTestRenderFolder()).filePath(name);
    if (!QDir().mkpath(QFileInfo(base).absolutePath()))
        return files;
    QByteArray png;
    QBuffer buffer(&png);
    const QPixmap picture = widget->grab();
    if (!picture.isNull() && buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG")
        && appTestRenderWrite(base + QStringLiteral(".png"), png))
        files.picture = base + QStringLiteral(".png");
    if (appTestRenderWrite(base + QStringLiteral(".txt"), widgetTextDump(widget).toUtf8()))
        files.dump = base + QStringLiteral(".txt");
    // Every picture is also checked for text that does not fit and widgets outside their place,
    // at the size shown, the minimum and a large size. What is found is written beside the
    // picture; it fails the test unless the picture is on the list of faults left to mend.
    const QStringList faults = layoutFaultsAtCheckedSizes(widget);
    const QString faultsPath = base + QStringLiteral(".faults.txt");
    if (faults.isEmpty()) {
        QFile::remove(faultsPath);
    } else {
        appTestRenderWrite(faultsPath, faults.join(QLatin1Char('\n')).toUtf8() + '\n');
        if (!layoutFaultsAreKnown(name))
            ADD_FAILURE() << qPrintable(name) << " has layout faults:\n" << qPrintable(faults.join(QLatin1Char('\n')));
    }
    return files;
}

} // namespace apptest
