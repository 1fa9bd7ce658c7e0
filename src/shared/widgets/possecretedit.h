#pragma once

#include <QLineEdit>

// A line edit for a password or a PIN: every character shown as "•" whatever the style, no
// input-method suggestions or learning, nothing copied or dragged out of it. The text lives
// only in the widget; wipe() forgets it at once (when the request that used it has gone).
class PosSecretEdit : public QLineEdit
{
    Q_OBJECT

public:
    static constexpr char16_t mask = u'\u2022';

    explicit PosSecretEdit(QWidget *parent = nullptr);

    // Overwrites the held text before clearing it, and drops the undo history with it.
    void wipe();
};
