/*
 * Builds the form for a customer's name, phone, address and notes, fills it from a record and
 * hands back the typed values. The constructor does all the wiring: fields into the body, focus on
 * the name, and confirming through the button or the Return key. entry() reads the widgets afresh
 * on each call, so it must be called while the dialog still exists.
 */
#include "features/customers/customerformdialog.h"

#include "core/theme/postheme.h"
#include "shared/widgets/posformfield.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

CustomerFormDialog::CustomerFormDialog(QWidget *window,
                                       const QString &title,
                                       const QJsonObject &record)
    : PosDialog(window, title)
    , m_name(new PosFormField(QStringLiteral("الاسم"), card()))
    , m_phone(new PosFormField(QStringLiteral("الهاتف"), card()))
    , m_address(new PosFormField(QStringLiteral("العنوان"), card()))
    , m_notes(new QPlainTextEdit)
{
    setObjectName(QStringLiteral("customerFormDialog"));
    m_name->setObjectName(QStringLiteral("customerNameField"));
    m_phone->setObjectName(QStringLiteral("customerPhoneField"));
    m_address->setObjectName(QStringLiteral("customerAddressField"));
    m_notes->setObjectName(QStringLiteral("customerNotesField"));
    titleLabel()->setFont(PosTheme::font(18, QFont::Black));
    setContentWidth(contentWidth);
    // The hint only steers on-screen keyboards; letters typed or pasted are still accepted.
    m_phone->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    // Tab moves on to the next widget instead of putting a tab character into the notes.
    m_notes->setTabChangesFocus(true);
    const int line = QFontMetrics(m_notes->font()).lineSpacing();
    // Two text lines plus the document's margin above and below, and 16 more pixels. With a line
    // spacing of 18 and a margin of 4 that is 36 + 8 + 16 = 60.
    m_notes->setFixedHeight(2 * line + 2 * int(m_notes->document()->documentMargin()) + 16);
    auto *notes = new PosFormField(QStringLiteral("ملاحظات"), m_notes, card());
    // The field wraps a plain text edit here, so it is told how to read its text.
    notes->setTextReader([this] { return m_notes->toPlainText(); });
    for (QWidget *field : {static_cast<QWidget *>(m_name),
                           static_cast<QWidget *>(m_phone),
                           static_cast<QWidget *>(m_address),
                           static_cast<QWidget *>(notes)})
        body()->addWidget(field);
    setFocusTarget(m_name->lineEdit());

    m_name->lineEdit()->setText(CustomerRecord::text(record, QStringLiteral("name")));
    m_phone->lineEdit()->setText(CustomerRecord::text(record, QStringLiteral("phone")));
    m_address->lineEdit()->setText(CustomerRecord::text(record, QStringLiteral("address")));
    m_notes->setPlainText(CustomerRecord::text(record, QStringLiteral("notes")));

    addCancelButton(QStringLiteral("إلغاء"));
    addConfirmButton(QStringLiteral("حفظ"));
    // Return in a one-line field saves, as "حفظ" does; in the notes it starts a new line.
    for (PosFormField *field : {m_name, m_phone, m_address})
        connect(field->lineEdit(), &QLineEdit::returnPressed, this, &PosDialog::confirm);
}

CustomerRecord::Entry CustomerFormDialog::entry() const
{
    // The values are matched by position, in the order name, phone, address, notes. A swap would
    // still compile, as they are all texts.
    return {m_name->text(), m_phone->text(), m_address->text(), m_notes->toPlainText()};
}
