/*
 * Shows the invoice notes in a small plain text editor and answers with an optional text.
 * confirm() copies the editor's text into m_value and closes the dialog, and the finished handler
 * emits that copy on yes and none on any other result.
 */
#include "features/pos/notesdialog.h"

#include "core/theme/postheme.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

NotesDialog::NotesDialog(QWidget *window, const QString &current)
    : PosDialog(window, QStringLiteral("ملاحظة"))
    , m_editor(new QPlainTextEdit(card()))
{
    setObjectName(QStringLiteral("notesDialog"));
    titleLabel()->setFont(PosTheme::font(18, QFont::Black));
    m_editor->setObjectName(QStringLiteral("notesField"));
    m_editor->setPlaceholderText(QStringLiteral("ملاحظة على الفاتورة"));
    m_editor->setPlainText(current);
    // Tab moves on to the next widget instead of putting a tab character into the notes.
    m_editor->setTabChangesFocus(true);
    // Three lines of text, and the frame around them.
    const int line = QFontMetrics(m_editor->font()).lineSpacing();
    // With a line spacing of 20 and a document margin of 4 this gives 60 + 8 + 16 = 84 px.
    m_editor->setFixedHeight(3 * line + 2 * int(m_editor->document()->documentMargin()) + 16);
    body()->addWidget(m_editor);
    setFocusTarget(m_editor);

    addCancelButton(QStringLiteral("إلغاء"));
    addConfirmButton(QStringLiteral("حفظ"));
    connect(this, &PosModalOverlay::finished, this, [this](PosModalOverlay::Result result) {
        emit submitted(result == PosModalOverlay::Result::yes ? m_value : std::nullopt);
    });
}

void NotesDialog::confirm()
{
    // Clearing the notes and saving gives an empty string, not none, so the listener can tell it
    // from a cancel. It has to be set before accept(), as the finished handler reads it.
    m_value = m_editor->toPlainText();
    accept();
}
