#include "features/pos/newcustomerdialog.h"

#include "core/theme/postheme.h"
#include "shared/widgets/posformfield.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

NewCustomerDialog::NewCustomerDialog(QWidget *window)
    : PosDialog(window, QStringLiteral("عميل جديد"))
    , m_name(new PosFormField(QStringLiteral("الاسم"), card()))
    , m_phone(new PosFormField(QStringLiteral("الهاتف"), card()))
    , m_address(new PosFormField(QStringLiteral("العنوان"), card()))
    , m_notes(new QPlainTextEdit)
{
    setObjectName(QStringLiteral("newCustomerDialog"));
    titleLabel()->setFont(PosTheme::font(18, QFont::Black));
    setContentWidth(contentWidth);
    m_phone->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_notes->setTabChangesFocus(true);
    const int line = QFontMetrics(m_notes->font()).lineSpacing();
    m_notes->setFixedHeight(2 * line + 2 * int(m_notes->document()->documentMargin()) + 16);
    auto *notes = new PosFormField(QStringLiteral("ملاحظات"), m_notes, card());
    notes->setTextReader([this] { return m_notes->toPlainText(); });
    for (QWidget *field : {static_cast<QWidget *>(m_name),
                           static_cast<QWidget *>(m_phone),
                           static_cast<QWidget *>(m_address),
                           static_cast<QWidget *>(notes)})
        body()->addWidget(field);
    setFocusTarget(m_name->lineEdit());

    addCancelButton(QStringLiteral("إلغاء"));
    addConfirmButton(QStringLiteral("حفظ"));
    connect(this, &PosModalOverlay::finished, this, [this](PosModalOverlay::Result result) {
        emit submitted(result == PosModalOverlay::Result::yes ? m_body : std::nullopt);
    });
}

std::optional<PosJsonObject> NewCustomerDialog::customerBody(const QString &name,
                                                             const QString &phone,
                                                             const QString &address,
                                                             const QString &notes)
{
    const QString trimmedName = name.trimmed();
    if (trimmedName.isEmpty())
        return std::nullopt;
    PosJsonObject body{
        {QStringLiteral("name"), trimmedName},
        {QStringLiteral("phone"), phone.trimmed()},
        {QStringLiteral("address"), address.trimmed()},
    };
    if (const QString trimmedNotes = notes.trimmed(); !trimmedNotes.isEmpty())
        body.insert(QStringLiteral("notes"), trimmedNotes);
    return body;
}

void NewCustomerDialog::confirm()
{
    m_body
        = customerBody(m_name->text(), m_phone->text(), m_address->text(), m_notes->toPlainText());
    accept();
}
