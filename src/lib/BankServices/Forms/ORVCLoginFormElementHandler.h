#pragma once
// Builds a site's login form from the content service's "login-form" (or "loginForm") element:
// elements typed ":Form" open sub-forms, ":FieldInfoChoice" choice groups, and the field types
// open fields; a field outside a choice gets a group of its own. Field properties go to the
// field's data; component properties arrive as parallel lists (one component per position).

#include "BankServices/Forms/ORVCLoginForm.h"
#include "ServiceAccount/ServiceResponse/ORVCXMLFragmentHandler.h"

class ORVCLoginFormElementHandler : public ORVCXMLFragmentHandler {
public:
    void beginParsing(ORVCXMLEventParser& parser, const QString& elementName, const QVariant& state) override;
    void parserDidStartElement(ORVCXMLEventParser& parser, const QString& elementName, const ORVFXMLAttributes& attributes) override;
    void parserDidEndElement(ORVCXMLEventParser& parser, const QString& elementName) override;
    void parserFoundCharacters(ORVCXMLEventParser& parser, const QString& text) override;

private:
    // What an open element builds.
    enum class Kind {
        Plain,
        Form,
        Group,
        Field
    };
    struct Open {
        QString name;
        Kind kind = Kind::Plain;
        QString text;
        QStringList leafTexts; // texts of the element's finished descendants, in order
    };
    struct FieldInProgress {
        ORVCLoginFieldRef field;
        qsizetype depth = 0;
        QHash<QString, QVariantList> componentLists; // singular key → values by position
    };

    void finishField(const FieldInProgress& building);
    void addToCurrentForm(const ORVCLoginFormNodeRef& node);

    QList<Open> m_open;
    QList<ORVCLoginFormRef> m_forms;
    QList<ORVCLoginFieldGroupRef> m_groups;
    QList<FieldInProgress> m_fields;
};
