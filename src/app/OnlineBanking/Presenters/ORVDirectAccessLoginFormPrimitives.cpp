/*
 * Turns a bank's sign-in form or security questions into a tree of layout primitives and brings
 * the user's input back into the form objects. Most controls are bound to their form object, so
 * what is typed arrives there by itself. Password fields and the pop-ups that choose an
 * alternative or a question are not bound; they are noted in member lists while the tree is built,
 * and copySecureEntries and popUpDidChange work through those lists. Call copySecureEntries before
 * the form's values are read for submitting. The lists only grow during filling, so reset belongs
 * between two screens.
 */
#include "OnlineBanking/Presenters/ORVDirectAccessLoginFormPrimitives.h"

#include "OnlineBanking/ORVOnlineBankingActions.h"
#include "OnlineBanking/Presenters/ORVDirectAccessLoginScreenDescription.h"

#include "BankServices/Forms/ORVCLoginField.h"
#include "BankServices/Forms/ORVCLoginFieldComponent.h"
#include "BankServices/Forms/ORVCLoginFieldGroup.h"
#include "BankServices/Forms/ORVCLoginForm.h"
#include "BankServices/Forms/ORVCMfaForm.h"
#include "BankServices/Forms/ORVCMfaQAForm.h"
#include "Layout/Columns/ORVCLayoutColumnGroup.h"
#include "Layout/Containers/ORVCLayoutStackPrimitive.h"
#include "Layout/Containers/ORVCLayoutSwitchPrimitive.h"
#include "Layout/Primitives/ORVCLayoutSpacerPrimitive.h"
#include "Layout/Rows/ORVCLayoutRowCell.h"
#include "Layout/Rows/ORVCLayoutRowPrimitive.h"
#include "Layout/Styles/ORVCLayoutXMLMutableStyle.h"
#include "MacOSSupport/Controls/ORVMLayoutPopUpButtonPrimitive.h"
#include "MacOSSupport/Controls/ORVMLayoutTextFieldPrimitive.h"
#include "MacOSSupport/Primitives/ORVMLayoutGraphicPrimitive.h"
#include "MacOSSupport/Primitives/ORVMLayoutLabelPrimitive.h"
#include "MacOSSupport/Primitives/ORVMLayoutPanelPrimitive.h"

#include <QGuiApplication>
#include <QImage>
#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(orvDirectAccessLoginFormLog, "tallora.onlinebanking.directaccess.login")

namespace {

constexpr qint32 kAlignLeft = 1;
const QString kValueBinding = QStringLiteral("value");
// Path from a control to the value of the object it represents. A control bound with it also needs
// setRepresentedObject, or there is nothing for the path to lead to.
const QString kRepresentedValue = QStringLiteral("representedObject.value");
const QString kInstructions = QStringLiteral("Please enter the following security information:");

// A vertical gap: only the height counts, the width is zero.
ORVCLayoutPrimitivePtr loginSpacer(double height)
{
    return ORVCLayoutSpacerPrimitive::primitiveWithSize(QSizeF(0, height));
}

// Returns the label type itself instead of the general primitive pointer, so that callers such as
// errorLabel can go on styling it. Without `font` the label keeps its own default.
std::shared_ptr<ORVMLayoutLabelPrimitive> loginLabel(const QString& text, std::optional<QFont> font = std::nullopt)
{
    auto label = std::make_shared<ORVMLayoutLabelPrimitive>();
    label->setHorizontalAligment(kAlignLeft);
    // The bank's own words are shown as plain text, never interpreted.
    label->setValue(text);
    if (font)
        label->setFont(font);
    return label;
}

// Two points below the application's font, so 13 becomes 11. Qt reports -1 as the point size of a
// font set in pixels; the lower bound turns the resulting -3 into 1, since QFont does not accept
// sizes of zero or less.
QFont loginSmallFont()
{
    QFont font = QGuiApplication::font();
    font.setPointSizeF(std::max(1.0, font.pointSizeF() - 2));
    return font;
}

ORVCLayoutPrimitivePtr errorLabel(const QString& message)
{
    auto label = loginLabel(message);
    auto style = ORVCLayoutXMLMutableStyle::layoutStyle();
    style->setTextColor(QColor(Qt::red));
    label->applyLayoutStyle(style);
    return label;
}

// `represented` ties the stack to the form object it shows; an invalid variant leaves the stack
// without one, as for the security questions.
std::shared_ptr<ORVCLayoutStackPrimitive> loginStack(const QVariant& represented = {})
{
    auto stack = std::make_shared<ORVCLayoutStackPrimitive>();
    if (represented.isValid())
        stack->setRepresentedObject(represented);
    return stack;
}

} // namespace

// Appends from top to bottom the site's text, the error if there is one, the form and the small
// closing message. The stack is not emptied first, so the caller passes a fresh one.
void ORVDirectAccessLoginFormPrimitives::fillSignIn(ORVCLayoutStackPrimitive& stack,
                                                    const ORVDirectAccessLoginScreenDescription& description,
                                                    const ORVMStyledText& mainText)
{
    // Drawn as a styled label: the text takes no keyboard focus of its own.
    auto main = std::make_shared<ORVMLayoutLabelPrimitive>();
    main->setHorizontalAligment(kAlignLeft);
    main->setValue(QVariant::fromValue(mainText));
    // One linked run is enough to make the whole text a button; the click does not depend on which
    // words were hit.
    const bool links = std::any_of(mainText.cbegin(), mainText.cend(), [](const ORVMStyledRun& run) { return !run.link.isEmpty(); });
    if (links) {
        // Labels draw links without following them: the text with the site's link is a panel that
        // acts as a button and sends the step the opening of the site.
        auto link = std::make_shared<ORVMLayoutPanelPrimitive>();
        link->setIdentifier(siteLinkIdentifier);
        link->useStackIndexColor = false;
        link->buttonAction = ORVOnlineBankingActions::openSiteLink;
        link->addPrimitive(main);
        stack.addPrimitive(link);
    } else {
        stack.addPrimitive(main);
    }
    stack.addPrimitive(loginSpacer(10));
    // The error brings its own gap along, so without an error just one gap of 10 stands between
    // text and form.
    if (!description.errorMessage().isEmpty()) {
        stack.addPrimitive(errorLabel(description.errorMessage()));
        stack.addPrimitive(loginSpacer(10));
    }
    // Null when there is no form or its kind is unknown. The screen then shows only the texts
    // around it.
    if (const ORVCLayoutPrimitivePtr form = signInFormPrimitive(description.loginForm()))
        stack.addPrimitive(form);
    stack.addPrimitive(loginSpacer(15));
    stack.addPrimitive(loginLabel(description.message(), loginSmallFont()));
}

void ORVDirectAccessLoginFormPrimitives::fillMultiFactor(ORVCLayoutStackPrimitive& stack,
                                                         const ORVDirectAccessLoginScreenDescription& description)
{
    if (!description.errorMessage().isEmpty()) {
        stack.addPrimitive(errorLabel(description.errorMessage()));
        stack.addPrimitive(loginSpacer(10));
    }
    // Needs no null test: primitiveForMFAFormComponent answers a missing or unsupported form with
    // an empty stack.
    stack.addPrimitive(primitiveForMFAFormComponent(description.mfaForm()));
}

ORVCLayoutPrimitivePtr ORVDirectAccessLoginFormPrimitives::signInFormPrimitive(const std::shared_ptr<ORVCLoginForm>& form)
{
    return primitiveForFormComponent(form);
}

// Forgets the screen built last. The secure texts are emptied first, while their entries still
// lead to the fields. Afterwards copySecureEntries and popUpDidChange find nothing to do until a
// screen is filled again.
void ORVDirectAccessLoginFormPrimitives::reset()
{
    clearSecureEntries();
    m_groupChoices.clear();
    m_questionChoices.clear();
}

// Moves the typed passwords into their components, which know nothing of them until this call. The
// entries are kept, so a second submit of the same screen copies the current texts again.
void ORVDirectAccessLoginFormPrimitives::copySecureEntries()
{
    for (const SecureEntry& entry : std::as_const(m_secureEntries)) {
        const auto field = entry.textField.lock();
        const auto component = entry.component.lock();
        // Entries refer weakly to both sides; if the control or the form is already gone, the
        // entry is passed over.
        if (field && component) {
            const QString secret = field->secureText();
            // An empty field becomes an invalid variant, so the component reads as having no value
            // instead of holding an empty string.
            component->setValue(secret.isEmpty() ? QVariant() : QVariant(secret));
        }
    }
}

// Empties the text of each password field that still exists, then drops the entries. Values
// already copied into the components are not touched here.
void ORVDirectAccessLoginFormPrimitives::clearSecureEntries()
{
    for (const SecureEntry& entry : std::as_const(m_secureEntries))
        if (const auto field = entry.textField.lock())
            field->setSecureText(QString());
    m_secureEntries.clear();
}

// Both kinds of pop-up send the same action without saying which one changed, so each recorded
// pop-up is compared with the state it controls. The result is true only when a switch shows
// another alternative; a newly chosen question is stored but does not count as a change here.
bool ORVDirectAccessLoginFormPrimitives::popUpDidChange()
{
    bool changed = false;
    for (const GroupChoice& choice : std::as_const(m_groupChoices)) {
        const auto popUp = choice.popUp.lock();
        const auto fieldSwitch = std::dynamic_pointer_cast<ORVCLayoutSwitchPrimitive>(choice.fieldSwitch.lock());
        // A negative index means that nothing is selected. An equal index means that this pop-up
        // was not the one changed, and going on would wipe what was typed in it.
        if (!popUp || !fieldSwitch || popUp->valueIndex() < 0 || quint64(popUp->valueIndex()) == fieldSwitch->currentPrimitiveIndex())
            continue;
        // What was typed for the abandoned alternative is not sent.
        const ORVCLayoutPrimitivePtr shown = fieldSwitch->currentPrimitive();
        // The shown primitive is the panel from primitiveForField, which represents its field. The
        // blank first entry represents nothing, so leaving it clears nothing. This has to be read
        // before the index changes below, because afterwards the current primitive is already the
        // new alternative.
        const auto field = shown ? std::dynamic_pointer_cast<ORVCLoginField>(orv::objectFromVariant(shown->representedObject())) : nullptr;
        if (field)
            for (const ORVCLoginFieldComponentRef& component : field->components())
                component->setValue(QVariant());
        // Password fields are not bound, so emptying the component leaves their text standing, and
        // the next copySecureEntries would put it back into the abandoned component.
        for (const SecureEntry& entry : std::as_const(m_secureEntries))
            if (const auto text = entry.textField.lock(); text && field && field->components().contains(entry.component.lock()))
                text->setSecureText(QString());
        // Pop-up and switch have the same order, with the blank entry first: with alternatives A
        // and B, choosing B gives index 2 in both.
        fieldSwitch->setCurrentPrimitiveIndex(quint64(popUp->valueIndex()));
        changed = true;
    }
    for (const QuestionChoice& choice : std::as_const(m_questionChoices)) {
        const auto popUp = choice.popUp.lock();
        const auto field = choice.field.lock();
        // The sign is tested before the conversion, since -1 as quint64 would be a huge question
        // number. Writing only on a real difference leaves the other questions alone when one
        // pop-up changes.
        if (popUp && field && popUp->valueIndex() >= 0 && quint64(popUp->valueIndex()) != field->selectedQuestion())
            field->setSelectedQuestion(quint64(popUp->valueIndex()));
    }
    return changed;
}

// Walks the form recursively by the kind of node: a form stacks its parts, a group offers its
// fields as alternatives, and a single field gets its label above it. A null or unknown node gives
// null, which callers leave out.
ORVCLayoutPrimitivePtr ORVDirectAccessLoginFormPrimitives::primitiveForFormComponent(const std::shared_ptr<ORVCLoginFormNode>& component)
{
    if (const auto form = std::dynamic_pointer_cast<ORVCLoginForm>(component)) {
        auto stack = loginStack(orv::variantFromObject(form));
        const ORVCLoginFormNodeList& components = form->formComponents();
        for (qsizetype i = 0; i < components.size(); ++i) {
            if (const ORVCLayoutPrimitivePtr primitive = primitiveForFormComponent(components.at(i)))
                stack->addPrimitive(primitive);
            // Gaps stand between parts, not after the last one.
            if (i + 1 == components.size())
                continue;
            stack->addPrimitive(loginSpacer(12));
            // In a disjunctive form the parts are alternatives, set apart by a separator with 12
            // above and 12 below. Three parts thus get two separators; in an ordinary form one gap
            // of 12 stands between neighbours.
            if (form->disjunctive()) {
                // `separator` may be unset or return null, and then only the two gaps remain. It
                // is called again for every gap instead of one primitive being added several
                // times.
                if (const ORVCLayoutPrimitivePtr copy = separator ? separator() : nullptr)
                    stack->addPrimitive(copy);
                stack->addPrimitive(loginSpacer(12));
            }
        }
        return stack;
    }
    if (const auto group = std::dynamic_pointer_cast<ORVCLoginFieldGroup>(component)) {
        auto stack = loginStack(orv::variantFromObject(group));
        const ORVCLoginFieldList& fields = group->fields();
        if (fields.isEmpty())
            return stack;
        // A single field leaves nothing to choose, so it gets a plain label and no pop-up.
        if (fields.size() < 2) {
            stack->addPrimitive(loginLabel(fields.first()->label()));
            stack->addPrimitive(loginSpacer(4));
            stack->addPrimitive(primitiveForField(fields.first()));
            return stack;
        }
        auto popUp = std::make_shared<ORVMLayoutPopUpButtonPrimitive>();
        // The title takes index 0, which moves field i to index i + 1. The switch below has to be
        // filled in the same order.
        QVariantList items{ORVDirectAccessLoginFormPrimitives::chooseOneTitle};
        for (const ORVCLoginFieldRef& field : fields)
            items << field->label();
        popUp->setItems(items);
        popUp->setHorizontalAligment(kAlignLeft);
        popUp->buttonAction = ORVOnlineBankingActions::popupButtonPrimitiveDidChange;
        // A little room on the right; no negative inset, which would put the pop-up outside its panel.
        popUp->setInsetMetrics(ORVCLayoutInsetMetrics{0, 0, 0, 2});
        auto fieldSwitch = std::make_shared<ORVCLayoutSwitchPrimitive>();
        fieldSwitch->setIdentifier(ORVDirectAccessLoginFormPrimitives::switchIdentifier);
        // The empty page for the title at index 0. Without it each choice would show the field
        // after the intended one, and the last choice would point past the end.
        fieldSwitch->addPrimitive(std::make_shared<ORVCLayoutSpacerPrimitive>());
        for (const ORVCLoginFieldRef& field : fields) {
            const ORVCLayoutPrimitivePtr fieldPrimitive = primitiveForField(field);
            // The gap goes inside the page, above the field, so it comes and goes with the
            // alternative and the switch still has one page per entry.
            if (auto* container = dynamic_cast<ORVCLayoutContainerPrimitive*>(fieldPrimitive.get()))
                container->insertObjectInPrimitivesAtIndex(loginSpacer(3), 0);
            fieldSwitch->addPrimitive(fieldPrimitive);
        }
        stack->addPrimitive(popUp);
        stack->addPrimitive(fieldSwitch);
        // The pop-up is not bound to the form, so this entry is how popUpDidChange finds it and
        // its switch. The stack keeps both alive.
        m_groupChoices.append({popUp, fieldSwitch});
        return stack;
    }
    if (const auto field = std::dynamic_pointer_cast<ORVCLoginField>(component)) {
        auto stack = loginStack(orv::variantFromObject(field));
        stack->addPrimitive(loginLabel(field->label()));
        stack->addPrimitive(loginSpacer(4));
        stack->addPrimitive(primitiveForField(field));
        return stack;
    }
    return nullptr;
}

// Lays the components of one field side by side in a single row, for instance a number split into
// several boxes. The panel represents the field, which popUpDidChange relies on to find what has
// to be cleared.
ORVCLayoutPrimitivePtr ORVDirectAccessLoginFormPrimitives::primitiveForField(const std::shared_ptr<ORVCLoginField>& field)
{
    auto panel = std::make_shared<ORVMLayoutPanelPrimitive>();
    panel->setRepresentedObject(orv::variantFromObject(field));
    auto row = std::make_shared<ORVCLayoutRowPrimitive>();
    auto group = std::make_shared<ORVCLayoutColumnGroup>();
    group->setDefaultColumnPadding(7);
    QList<ORVCLayoutColumnPtr> columns;
    const QList<ORVCLoginFieldComponentRef>& components = field->components();
    for (qsizetype k = 0; k < components.size(); ++k) {
        const ORVCLoginFieldComponentRef& component = components.at(k);
        // Sizes 3, 2 and 4 give the columns 3, 2 and 4 ninths of the row. A missing or unreadable
        // size converts to 0 and then weighs 1.
        const qint64 size = component->controlSize().toLongLong();
        // Percent columns: the components share the row by their sizes, equally when unsized.
        auto column = std::make_shared<ORVCLayoutColumn>(1, size > 0 ? double(size) : 1.0);
        double maxWidth = 0;
        auto cell = std::make_shared<ORVCLayoutRowCell>();
        cell->setHorizontalAligment(kAlignLeft);
        // Cell k covers exactly column k, so cells and columns have to be added in step.
        cell->setColumnRange(ORVCLayoutColumnRange{quint64(k), 1});
        cell->setPrimitive(primitiveForFieldComponent(component, field->optional(), &maxWidth));
        // Filled by primitiveForFieldComponent just before; 0 when the control asks for no width
        // of its own.
        column->setMaxWidth(maxWidth);
        columns << column;
        row->insertRowCell(cell);
    }
    group->setColumns(columns);
    row->setColumnGroup(group);
    panel->addPrimitive(row);
    return panel;
}

// Makes the control for one component and reports through `maxWidth`, which may be null, how wide
// its column should become at most. The value is set to 0 first, so that kinds without a width of
// their own leave a defined result.
ORVCLayoutPrimitivePtr
ORVDirectAccessLoginFormPrimitives::primitiveForFieldComponent(const std::shared_ptr<ORVCLoginFieldComponent>& component, bool optional,
                                                               double* maxWidth)
{
    if (maxWidth)
        *maxWidth = 0;
    // Negative sizes are raised to 0, because the conversions to quint64 below would turn -1 into
    // an enormous length.
    const qint64 size = std::max<qint64>(0, component->controlSize().toLongLong());
    switch (component->controlType()) {
    case ORVCLoginFieldControlText: {
        auto field = std::make_shared<ORVMLayoutTextFieldPrimitive>();
        field->setBorderStyle(ORVMLayoutTextFieldPrimitive::Square);
        field->setLength(quint64(size));
        field->setRepresentedObject(orv::variantFromObject(component));
        if (optional)
            field->setPlaceholder(QStringLiteral("Optional"));
        if (component->sensitive()) {
            // A password field takes no binding; its text reaches the component on submit.
            field->secureTextEntry = true;
            // The only link from this field to its component: copySecureEntries,
            // clearSecureEntries and popUpDidChange all reach the text through it.
            m_secureEntries.append({field, component});
        } else {
            field->bindLayoutProperty(kValueBinding, kRepresentedValue);
        }
        // An unsized field has no width of its own: its column's share of the row is its width.
        if (maxWidth && size > 0)
            *maxWidth =
                ORVMLayoutTextFieldPrimitive::textFieldSizeForCharacterCount(field->length(), field->font(), field->borderStyle()).width();
        return field;
    }
    case ORVCLoginFieldControlOptions: {
        auto popUp = std::make_shared<ORVMLayoutPopUpButtonPrimitive>();
        popUp->setPreferredLength(quint64(size));
        popUp->setItems(component->displayItems());
        popUp->setRepresentedObject(orv::variantFromObject(component));
        popUp->bindLayoutProperty(kValueBinding, kRepresentedValue);
        // Unlike a text field, a pop-up reports a width even without a size, since its titles give
        // it one.
        if (maxWidth)
            *maxWidth =
                ORVMLayoutPopUpButtonPrimitive::popUpButtonSizeForItems(popUp->itemTitles(), popUp->preferredLength(), popUp->font())
                    .width();
        return popUp;
    }
    case ORVCLoginFieldControlCheckbox:
        return loginLabel(QStringLiteral("Checkbox"));
    case ORVCLoginFieldControlRadio:
        return loginLabel(QStringLiteral("Radio Group"));
    default:
        return loginLabel(QStringLiteral("Unsupported Control"));
    }
}

// Called twice for each field, first with `question` true for the question and then with false for
// the answer below it.
ORVCLayoutPrimitivePtr ORVDirectAccessLoginFormPrimitives::primitiveForMFAQAField(const std::shared_ptr<ORVCMfaQAField>& field,
                                                                                  bool question)
{
    const QFont regular = QGuiApplication::font();
    if (question) {
        const QStringList questions = field->questions();
        // One question needs no choosing and is shown as a label; no entry is recorded for it.
        if (questions.size() == 1)
            return loginLabel(questions.first(), regular);
        auto popUp = std::make_shared<ORVMLayoutPopUpButtonPrimitive>();
        popUp->setHorizontalAligment(kAlignLeft);
        popUp->setItems(QVariantList(questions.begin(), questions.end()));
        popUp->setRepresentedObject(orv::variantFromObject(field));
        // The chosen question goes to the field's selected question, never over the typed answer.
        popUp->setValueIndex(qint64(field->selectedQuestion()));
        popUp->buttonAction = ORVOnlineBankingActions::popupButtonPrimitiveDidChange;
        // Lets popUpDidChange write the chosen index into the field's selected question.
        m_questionChoices.append({popUp, field});
        return popUp;
    }
    // Looked up once, for the question selected while the screen is built. Given answers are
    // offered in a pop-up; without them, or with an empty list, the user types freely. Either
    // control is bound to the field's value.
    const std::optional<QVariantList> answers = field->answersForSelectedQuestion();
    if (answers && !answers->isEmpty()) {
        auto popUp = std::make_shared<ORVMLayoutPopUpButtonPrimitive>();
        popUp->setHorizontalAligment(kAlignLeft);
        popUp->setItems(*answers);
        popUp->setRepresentedObject(orv::variantFromObject(field));
        popUp->bindLayoutProperty(kValueBinding, kRepresentedValue);
        return popUp;
    }
    auto text = std::make_shared<ORVMLayoutTextFieldPrimitive>();
    text->setHorizontalAligment(kAlignLeft);
    text->setBorderStyle(ORVMLayoutTextFieldPrimitive::Square);
    text->setLength(20);
    text->setRepresentedObject(orv::variantFromObject(field));
    text->bindLayoutProperty(kValueBinding, kRepresentedValue);
    return text;
}

// The form itself is the represented object, so the typed response goes straight into its value. A
// `maxLength` of zero or less leaves the field at its default length.
ORVCLayoutPrimitivePtr ORVDirectAccessLoginFormPrimitives::responseFieldPrimitive(const orv::ObjectRef& form, qint64 maxLength)
{
    auto text = std::make_shared<ORVMLayoutTextFieldPrimitive>();
    text->setHorizontalAligment(kAlignLeft);
    text->setBorderStyle(ORVMLayoutTextFieldPrimitive::Square);
    if (maxLength > 0)
        text->setLength(quint64(maxLength));
    text->setRepresentedObject(orv::variantFromObject(form));
    text->bindLayoutProperty(kValueBinding, kRepresentedValue);
    return text;
}

// Tries the known kinds of security form in turn and falls through to an empty stack for others,
// so the result is not null. The stack represents no object; the controls inside it carry their
// own.
ORVCLayoutPrimitivePtr ORVDirectAccessLoginFormPrimitives::primitiveForMFAFormComponent(const std::shared_ptr<ORVCMfaForm>& form)
{
    auto stack = loginStack();
    if (!form)
        return stack;
    const QFont regular = QGuiApplication::font();
    if (const auto qa = std::dynamic_pointer_cast<ORVCMfaQAForm>(form)) {
        // Each round adds the question, the answer close below it and a wider gap before the next
        // pair.
        for (const ORVCMfaQAFieldRef& field : qa->fields()) {
            stack->addPrimitive(primitiveForMFAQAField(field, true));
            stack->addPrimitive(loginSpacer(4));
            stack->addPrimitive(primitiveForMFAQAField(field, false));
            stack->addPrimitive(loginSpacer(15));
        }
        return stack;
    }
    if (const auto token = std::dynamic_pointer_cast<ORVCMfaTokenForm>(form)) {
        const QString type = token->responseFieldType();
        // No type given counts as text. Another type is logged, and the test comes before anything
        // is added, so the stack stays empty instead of showing instructions without a field to
        // answer in.
        if (!type.isEmpty() && type != QLatin1String("text")) {
            qCWarning(orvDirectAccessLoginFormLog).noquote() << "Unrecognized response field type for ORVCMfaTokenForm:" << type;
            return stack;
        }
        stack->addPrimitive(loginLabel(kInstructions));
        stack->addPrimitive(loginSpacer(15));
        stack->addPrimitive(loginLabel(token->label(), regular));
        stack->addPrimitive(loginSpacer(4));
        stack->addPrimitive(responseFieldPrimitive(token, token->maxLength()));
        return stack;
    }
    if (const auto image = std::dynamic_pointer_cast<ORVCMfaImageForm>(form)) {
        // The same rule as for the token form: an unknown response type leaves the stack empty.
        const QString type = image->responseFieldType();
        if (!type.isEmpty() && type != QLatin1String("text")) {
            qCWarning(orvDirectAccessLoginFormLog).noquote() << "Unrecognized response field type for ORVCMfaImageForm:" << type;
            return stack;
        }
        stack->addPrimitive(loginLabel(kInstructions));
        stack->addPrimitive(loginSpacer(15));
        auto graphic = std::make_shared<ORVMLayoutGraphicPrimitive>();
        graphic->setHorizontalAligment(kAlignLeft);
        // The form delivers the picture as encoded bytes. Bytes that Qt cannot decode give a null
        // image, while the label and the response field are still added below.
        graphic->setImage(QImage::fromData(image->image()));
        stack->addPrimitive(graphic);
        stack->addPrimitive(loginSpacer(15));
        stack->addPrimitive(loginLabel(image->label(), regular));
        stack->addPrimitive(loginSpacer(4));
        stack->addPrimitive(responseFieldPrimitive(image, image->maxLength()));
    }
    return stack;
}
