#pragma once

#include "shared/widgets/posdialog.h"

#include <optional>

class QPlainTextEdit;

// "ملاحظة": the invoice notes in a field of three lines, starting with the current notes.
// "حفظ" hands back the text untrimmed; cancel and a tap outside hand back none.
class NotesDialog : public PosDialog
{
    Q_OBJECT

public:
    NotesDialog(QWidget *window, const QString &current);

    void confirm() override;

signals:
    void submitted(const std::optional<QString> &text);

private:
    QPlainTextEdit *m_editor;
    std::optional<QString> m_value;
};
