#include "shared/widgets/posformfield.h"

#include "core/api/poserrortext.h"
#include "core/theme/postheme.h"

#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QLabel *noteLine(const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setFont(font);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    label->hide();
    return label;
}

} // namespace

PosFormField::PosFormField(const QString &caption, QWidget *parent)
    : PosFormField(caption, nullptr, parent)
{}

PosFormField::PosFormField(const QString &caption, QWidget *editor, QWidget *parent)
    : QWidget(parent)
    , m_editor(editor ? editor : new QLineEdit)
{
    build(caption);
}

void PosFormField::build(const QString &caption)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_caption = new QLabel(caption, this);
    m_caption->setObjectName(QStringLiteral("posFieldCaption"));
    m_caption->setFont(PosTheme::font(captionPixels, QFont::DemiBold));
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    m_caption->setProperty("posVariant", QStringLiteral("muted"));
    m_caption->setBuddy(m_editor);
    column->addWidget(m_caption);
    column->addSpacing(captionGap);

    m_editor->setParent(this);
    m_editor->setMinimumHeight(editorHeight);
    m_editor->setAccessibleName(caption);
    column->addWidget(m_editor);

    m_helper = noteLine(PosTheme::font(notePixels), this);
    m_helper->setObjectName(QStringLiteral("posFieldHelper"));
    m_helper->setProperty("posVariant", QStringLiteral("muted"));
    m_errorLine = noteLine(PosTheme::font(notePixels, QFont::DemiBold), this);
    m_errorLine->setObjectName(QStringLiteral("posFieldError"));
    // Coloured by the theme's style sheet, so a switch of light and dark recolours it.
    m_errorLine->setProperty("posVariant", QStringLiteral("error"));
    // The gap above a note belongs to the note, so a field without one ends at its editor.
    m_helper->setContentsMargins(0, noteGap, 0, 0);
    m_errorLine->setContentsMargins(0, noteGap, 0, 0);
    column->addWidget(m_helper);
    column->addWidget(m_errorLine);

    if (auto *line = qobject_cast<QLineEdit *>(m_editor))
        connect(line, &QLineEdit::textEdited, this, &PosFormField::noteEdited);
}

PosFormField::~PosFormField()
{
    // Closing the window takes the focus away, and the editor reports it while this object is
    // half gone.
    m_editor->disconnect(this);
}

QString PosFormField::caption() const
{
    return m_caption->text();
}

void PosFormField::setCaption(const QString &caption)
{
    m_caption->setText(caption);
}

QLineEdit *PosFormField::lineEdit() const
{
    return qobject_cast<QLineEdit *>(m_editor);
}

QString PosFormField::text() const
{
    if (m_textReader)
        return m_textReader();
    if (QLineEdit *line = lineEdit())
        return line->text();
    return QString();
}

void PosFormField::setHelper(const QString &helper)
{
    m_helper->setText(helper);
    showNotes();
}

QString PosFormField::helper() const
{
    return m_helper->text();
}

void PosFormField::setValidator(Validator validator)
{
    m_validator = std::move(validator);
}

bool PosFormField::validate()
{
    const std::optional<QString> error = m_validator ? m_validator(text()) : std::nullopt;
    if (error)
        setError(*error);
    else
        clearError();
    return !error;
}

void PosFormField::setError(const QString &error)
{
    // A server's refusal may be set here: keep it to a few lines.
    m_error = PosErrorText::capped(error);
    if (!m_error.isEmpty())
        m_revalidate = true;
    m_errorLine->setText(m_error);
    m_editor->setAccessibleDescription(m_error);
    // The theme's style sheet draws an editor marked invalid with the error outline.
    m_editor->setProperty("posInvalid", !m_error.isEmpty());
    m_editor->style()->unpolish(m_editor);
    m_editor->style()->polish(m_editor);
    showNotes();
}

void PosFormField::clearError()
{
    setError(QString());
}

void PosFormField::noteEdited()
{
    const QString current = text();
    // Once an error was shown, it follows the entry; before that, typing is not judged.
    if (m_revalidate) {
        if (m_validator)
            validate();
        else
            clearError();
    }
    emit edited(current);
}

void PosFormField::showNotes()
{
    // The error takes the helper's place while it shows, so the form does not jump by a line.
    m_errorLine->setVisible(!m_error.isEmpty());
    m_helper->setVisible(m_error.isEmpty() && !m_helper->text().isEmpty());
}
