#pragma once

#include <QLineEdit>

// A field for a password or passphrase: every character shown as "•", no input-method
// prediction or learning, no context menu (so nothing is copied out of it), and its text
// cleared by wipe() once its one request has gone or its dialog closes. Nothing else keeps
// the text: callers read it when they send it and never log or store it.
class PosPasswordEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit PosPasswordEdit(QWidget *parent = nullptr);

    static constexpr char16_t maskCharacter = u'•';

    // Empties the field, the undo history with it.
    void wipe();
};
