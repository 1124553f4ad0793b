#pragma once
// A field of the Tallora ID's details that reads as plain text while it cannot be edited: disabled,
// it draws its text without frame or background, inset 2 by 3 from its edges, in the palette's
// normal text colour (a password field its bullets), and nothing at all while it is empty.
// Enabled, it is the standard line edit.
#include <QLineEdit>

class ORVAuthAccountEditorTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit ORVAuthAccountEditorTextField(QWidget* parent = nullptr);

    // The standard field's background only while enabled.
    bool drawsBackground() const { return isEnabled(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};
