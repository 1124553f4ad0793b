#pragma once
// The controls the rule panes of the report editor share (the source accounts pane and the
// transaction options pane): the "all"/"any" pop-up between the words of its sentence, and the
// header of a section that opens and closes, its disclosure on the left and what the section
// holds, in words, on the right.
#include <QString>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QToolButton;
class QWidget;

namespace ORVReportPaneControls {

// A checkable flat button whose arrow points down while its section is open.
QToolButton* disclosureButton(const QString& title, QWidget* parent);
// "<before> [all|any] <after>": the pop-up ("matchPopUp", "all" first) labelled by the words before it.
QHBoxLayout* matchRow(QComboBox*& popUp, const QString& before, const QString& after, QWidget* parent);
// A section's header: its disclosure (named `disclosureName` when given) and, at the right end,
// the label that describes the section (named `descriptionName`).
QHBoxLayout* sectionHeader(QToolButton*& disclosure, QLabel*& description, const QString& title, const QString& disclosureName,
                           const QString& descriptionName, QWidget* parent);

} // namespace ORVReportPaneControls
