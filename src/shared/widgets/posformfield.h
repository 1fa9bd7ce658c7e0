#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

// One field of a form: its caption, the editor, an optional helper line and the error line
// under it. Every form builds its fields with it, so they look, read and validate the same:
//
//     auto *name = new PosFormField(QStringLiteral("اسم الفرع"), this);
//     name->setValidator([](const QString &text) -> std::optional<QString> {
//         if (text.trimmed().isEmpty())
//             return QStringLiteral("أدخل اسم الفرع");
//         return std::nullopt;
//     });
//     ...
//     if (!name->validate()) return;   // shows the error under the field
//
// The error shows after validate() (or setError()) and then follows the text as it is
// edited, so it goes as soon as the entry is mended. Sizes are in logical pixels.
class PosFormField : public QWidget
{
    Q_OBJECT

public:
    // Returns the error to show for the editor's text, none when the text is acceptable.
    using Validator = std::function<std::optional<QString>(const QString &text)>;

    static constexpr int captionPixels = 12;
    static constexpr int notePixels = 12;   // helper and error lines
    static constexpr int editorHeight = 44; // at least
    static constexpr int captionGap = 6;
    static constexpr int noteGap = 4;

    // With a line edit of its own.
    explicit PosFormField(const QString &caption, QWidget *parent = nullptr);
    // Around another editor (a date edit, a combo box); the field takes it over. Such an
    // editor says how its entry reads as text (setTextReader) and when it changed (noteEdited).
    PosFormField(const QString &caption, QWidget *editor, QWidget *parent);
    ~PosFormField() override;

    QString caption() const;
    void setCaption(const QString &caption);
    QWidget *editor() const { return m_editor; }
    // The editor when it is a line edit, else null.
    QLineEdit *lineEdit() const;
    QString text() const;

    void setHelper(const QString &helper);
    QString helper() const;

    void setValidator(Validator validator);
    // Runs the validator and shows its error, or clears the error. True when acceptable.
    bool validate();
    // Shows a text of the caller's (a server's refusal of this field, say).
    void setError(const QString &error);
    void clearError();
    QString error() const { return m_error; }
    bool hasError() const { return !m_error.isEmpty(); }

    // How text() reads an editor that is not a line edit.
    void setTextReader(std::function<QString()> reader) { m_textReader = std::move(reader); }
    // For editors that are not line edits: call when the user changed the entry.
    void noteEdited();

signals:
    // The user changed the entry (not emitted for changes made by the program).
    void edited(const QString &text);

private:
    void build(const QString &caption);
    void showNotes();

    QLabel *m_caption = nullptr;
    QWidget *m_editor = nullptr;
    QLabel *m_helper = nullptr;
    QLabel *m_errorLine = nullptr;
    Validator m_validator;
    std::function<QString()> m_textReader;
    QString m_error;
    bool m_revalidate = false; // an error has been shown: the entry is judged as it changes
};
