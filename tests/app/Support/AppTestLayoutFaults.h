#pragma once
// The layout check (Shell/Public/ORVLayoutFaults.h, the one home of the check) as the picture
// harness and the tests use it, with the list of pictures whose faults are known.
#include "Shell/Public/ORVLayoutFaults.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

namespace apptest {

inline constexpr const char* kElidesByDesignProperty = ORVLayoutElidesByDesignProperty;
inline constexpr const char* kOutOfTabOrderByDesignProperty = ORVLayoutOutOfTabOrderByDesignProperty;
inline constexpr const char* kDrawsOverByDesignProperty = ORVLayoutDrawsOverByDesignProperty;

// See orvLayoutFaults.
QStringList layoutFaults(QWidget* widget);

// See orvLayoutFaultsAtCheckedSizes.
QStringList layoutFaultsAtCheckedSizes(QWidget* widget, const QSize& large = QSize(1440, 900));

using DrawnText = ORVLayoutDrawnText;

// See orvLayoutDrawnTexts.
QList<DrawnText> drawnTexts(QWidget* widget);

// Whether the picture is on the list of pictures whose faults are known and left to a later
// round ("layout-faults-known.txt" beside this file: a picture name a line, "#" comments).
bool layoutFaultsAreKnown(const QString& pictureName);

} // namespace apptest
