#pragma once
// Pictures of views for review: any widget rendered headless to a PNG, beside a text dump of what
// it shows (one widget a line, indented by depth: class, object name, size, text, rows), in the
// build's test-artefact folder under "app/". Text that does not fit its widget is marked
// "[clipped]" so that a reviewer finds it without opening the picture.
#include <QString>

class QWidget;

namespace apptest {

struct RenderedFiles {
    QString picture; // empty when it could not be written
    QString dump;
};

// The dump alone.
QString widgetTextDump(QWidget* widget);

// Lays the widget out at its current size (its size hint when it has none), renders it and writes
// "<name>.png" and "<name>.txt"; `name` may hold a folder ("Shell/account-list"). Files are
// replaced whole, so runs side by side never leave half a file.
RenderedFiles renderWidget(QWidget* widget, const QString& name);

} // namespace apptest
