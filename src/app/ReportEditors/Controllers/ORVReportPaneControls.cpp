#include "ReportEditors/Controllers/ORVReportPaneControls.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

QToolButton* ORVReportPaneControls::disclosureButton(const QString& title, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(title);
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setArrowType(Qt::RightArrow);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setFocusPolicy(Qt::StrongFocus);
    QObject::connect(button, &QToolButton::toggled, button,
                     [button](bool on) { button->setArrowType(on ? Qt::DownArrow : Qt::RightArrow); });
    return button;
}

QHBoxLayout* ORVReportPaneControls::matchRow(QComboBox*& popUp, const QString& before, const QString& after, QWidget* parent)
{
    auto* row = new QHBoxLayout;
    popUp = new QComboBox(parent);
    popUp->setObjectName(QStringLiteral("matchPopUp"));
    popUp->addItem(QCoreApplication::translate("ORVReportPaneControls", "all"));
    popUp->addItem(QCoreApplication::translate("ORVReportPaneControls", "any"));
    auto* label = new QLabel(before, parent);
    label->setBuddy(popUp);
    row->addWidget(label);
    row->addWidget(popUp);
    row->addWidget(new QLabel(after, parent));
    row->addStretch(1);
    return row;
}

QHBoxLayout* ORVReportPaneControls::sectionHeader(QToolButton*& disclosure, QLabel*& description, const QString& title,
                                                  const QString& disclosureName, const QString& descriptionName, QWidget* parent)
{
    auto* header = new QHBoxLayout;
    disclosure = disclosureButton(title, parent);
    if (!disclosureName.isEmpty())
        disclosure->setObjectName(disclosureName);
    description = new QLabel(parent);
    description->setObjectName(descriptionName);
    header->addWidget(disclosure);
    header->addStretch(1);
    header->addWidget(description);
    return header;
}
