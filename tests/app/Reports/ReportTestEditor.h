#pragma once
// A report editor for the frame's tests: a small view with the name in a line edit, its buttons
// commit (writing the name into its copy of the definition) or cancel as a per-report editor's do.
// It can be registered with the report presenter factory under any editor class name, and it
// records the class name and options it was made with.
#include "ReportEditors/Public/ORVReportEditorViewController.h"

#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace reporttest {

class TestReportEditor : public ORVReportEditorViewController {
public:
    TestReportEditor(const ORVCAccountingReportDefinitionRef& definition, QString className)
        : ORVReportEditorViewController(definition), madeAs(std::move(className))
    {
    }
    QString madeAs;
    QPointer<QLineEdit> nameField;

    // The confirming button: the typed name goes into the edited definition.
    void commit()
    {
        if (nameField && reportDefinition())
            reportDefinition()->setReportName(nameField->text());
        tellDelegateDidCommitChanges();
    }
    void cancel() { tellDelegateDidCancelChanges(); }

    // Registers the editor for every editor class name of the report types; answers the names.
    static QStringList registerForEveryReportType()
    {
        QStringList names;
        for (const QString& type : ORVReportPresenterFactory::reportTypes()) {
            const QString className = ORVReportPresenterFactory::editorClassNameForReportType(type);
            if (names.contains(className))
                continue;
            names.append(className);
            ORVReportPresenterFactory::registerReportEditorMaker(className,
                                                                 [className](const ORVCAccountingReportDefinitionRef& definition,
                                                                             const ORVAccountingContextRef& context,
                                                                             bool suppress) -> ORVViewController* {
                                                                     auto* editor = new TestReportEditor(definition, className);
                                                                     editor->setAccountingContext(context);
                                                                     editor->setSuppressDateComparisonOption(suppress);
                                                                     return editor;
                                                                 });
        }
        return names;
    }
    static void unregister(const QStringList& names)
    {
        for (const QString& name : names)
            ORVReportPresenterFactory::registerReportEditorMaker(name, {});
    }

protected:
    QWidget* loadView() override
    {
        auto* view = new QWidget;
        auto* layout = new QVBoxLayout(view);
        layout->addWidget(new QLabel(QStringLiteral("Report name")));
        nameField = new QLineEdit(reportDefinition() ? reportDefinition()->reportName() : QString());
        layout->addWidget(nameField);
        auto* save = new QPushButton(QStringLiteral("Save"));
        auto* cancelButton = new QPushButton(QStringLiteral("Cancel"));
        QObject::connect(save, &QPushButton::clicked, this, [this] { commit(); });
        QObject::connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
        layout->addWidget(save);
        layout->addWidget(cancelButton);
        view->resize(260, 150);
        return view;
    }
};

// Registers the test editors for a test's lifetime.
struct TestEditorsRegistered {
    QStringList names = TestReportEditor::registerForEveryReportType();
    ~TestEditorsRegistered() { TestReportEditor::unregister(names); }
};

} // namespace reporttest
