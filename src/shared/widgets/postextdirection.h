#pragma once

#include <QObject>

class QApplication;
class QTextDocument;
class QWidget;

// Keeps labels, line fields and text fields aligned and directed by their layout direction.
//
// Left to themselves, QLabel and QLineEdit take a leading alignment from the direction of
// their text's first strong character, so in a right-to-left window "TCK-3012", "PIN" or a
// "0" sits at the left; and a text document keeps the left-to-right paragraph direction it
// was created with, so an empty field puts its caret on the left. Once installed on the
// application, every such widget gets, when it is polished and whenever its layout direction
// changes:
//   - a leading or trailing horizontal alignment turned into the absolute side it means in
//     the widget's direction (centred and justified texts are left alone, and so is an
//     absolute alignment set by the code);
//   - for QTextEdit and QPlainTextEdit, the document's paragraph direction, and its alignment
//     made absolute in the same way.
// The order of words inside a mixed text still follows its content: a left-to-right piece
// at the start of an Arabic text is isolated (posIsolateLtr) so the text reads right to left.
class PosTextDirection final : public QObject
{
public:
    // Installs the one follower on the application; later calls do nothing.
    static void install(QApplication &app);

    // What the follower does to one widget (a label, a line field or a text field; other
    // widgets are left alone).
    static void follow(QWidget *widget);

    // Gives a document the paragraph direction `direction`, for documents owned outside a
    // widget and shown by several.
    static void direct(QTextDocument *document, Qt::LayoutDirection direction);

    // The absolute alignment that `alignment` means in `direction`.
    static Qt::Alignment absolute(Qt::Alignment alignment, Qt::LayoutDirection direction);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
