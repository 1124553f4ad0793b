#pragma once
// The export assistant's actions, which its process's action steps name: routing by the format
// the session started with, asking where to write, running the QIF or TXF export and writing its
// documents, one file per currency. Registered in the assistant framework's shared action table.
#include "ImportExport/Public/ORVExportConfiguration.h"

#include "MacOSSupport/Assistants/ORVMAssistantStep.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QList>

class ORVExportSavePanel;
class QCheckBox;
class QWidget;

namespace ORVExportAssistantActions {

// "startExportSessionForConfiguration:", "promptForExportDestination:", "exportQIFConfiguration:"
// and "exportTXFConfiguration:".
ORVMAssistantActionStep::SharedStepActions actions();

// "qif" for format 1, "txf" for 2, "continue" without a format.
void startExportSessionForConfiguration(ORVMAssistantActionStep& step);
// The save panel as a sheet of the assistant: "success" with the destination, Back on cancel.
void promptForExportDestination(ORVMAssistantActionStep& step);
void exportQIFConfiguration(ORVMAssistantActionStep& step);
void exportTXFConfiguration(ORVMAssistantActionStep& step);

// The panel for one file of the configuration's format: "Export As:", the button "Export", the
// QIF accessory "Protect sensitive information", the base name with its extension proposed.
ORVExportSavePanel* savePanelForSingleFile(const ORVExportConfiguration& configuration, QWidget* parent);
// The panel's "Protect sensitive information" box; null without one.
QCheckBox* obscuringCheckBox(ORVExportSavePanel& panel);

// Writes the documents at the configuration's destination: one to the chosen file (or, when it
// is a folder, as "<base>.<extension>" in it); several into the chosen folder, made when missing,
// with a blank and a counter after the base name where a name is taken. Each file is replaced
// whole or not at all. Several documents whose destination is no folder write nothing and fail
// naming the path. The first failure ends the writing.
// `written`, when given, gets the paths of the files written, in order.
bool writeData(const ORVExportConfiguration& configuration, const QList<QByteArray>& data, const QString& extension, orv::Error* error,
               QStringList* written = nullptr);

} // namespace ORVExportAssistantActions
