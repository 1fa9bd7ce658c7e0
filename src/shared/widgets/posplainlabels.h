#pragma once

#include <QObject>

class QApplication;
class QWidget;

// Makes every label of the application show its text as plain text.
//
// A QLabel left to itself guesses: a text that looks like markup ("<b>", "<font color=red>")
// is shown as rich text. Names, notes, summaries and messages come from the server, so no
// label guesses: once installed on the application, every label is set to plain text when
// it is polished, before it is first shown. A label that the code set to another format
// itself keeps it.
class PosPlainLabels final : public QObject
{
public:
    // Installs the one guard on the application; later calls do nothing.
    static void install(QApplication &app);

    // What the guard does to one widget (only a label still guessing is changed).
    static void follow(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
