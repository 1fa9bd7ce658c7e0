/*
 * Builds the dialog that asks for the opening cash: optional branch and till lines, a prompt, one
 * amount field and the two buttons. Each way of closing arrives through the overlay's finished
 * signal, which is turned into a single submitted signal carrying either the raw text or nothing.
 * The text is not checked here.
 */
#include "features/shift/openshiftdialog.h"

#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/posformfield.h"
#include "shared/widgets/postextbutton.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr char balanceIcon[] = "payments";

// Plain text format matters because the branch name passes through here: a name holding "<b>" is
// shown as written and not read as markup.
QLabel *line(const QString &text, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    return label;
}

// Safe to call again only while the field has no other actions, because all of them are removed
// and deleted before the new icon goes in. Without that step each theme change would add one more
// icon.
void setLeadingIcon(QLineEdit *field)
{
    // The list is a copy, so removing actions inside the loop does not disturb the iteration.
    const QList<QAction *> actions = field->actions();
    for (QAction *action : actions) {
        field->removeAction(action);
        delete action;
    }
    field->addAction(PosIcons::icon(balanceIcon, PosTheme::colors().muted),
                     QLineEdit::LeadingPosition);
}

} // namespace

OpenShiftDialog::OpenShiftDialog(const std::optional<QString> &branchName, QWidget *window)
    : PosDialog(window, QStringLiteral("رصيد افتتاح الصندوق"))
    , m_showsBranch(branchName.has_value())
{
    setObjectName(QStringLiteral("openShiftDialog"));
    setContentWidth(contentWidth);
    setBarrierDismisses(false);
    titleLabel()->setObjectName(QStringLiteral("openShiftTitle"));
    titleLabel()->setFont(PosTheme::font(22, QFont::ExtraBold));
    QWidget *parent = card();
    QVBoxLayout *column = body();

    if (branchName) {
        QLabel *branch = line(
            QStringLiteral("الفرع: ") + *branchName, PosTheme::font(14, QFont::Bold), parent);
        branch->setObjectName(QStringLiteral("openShiftBranch"));
        column->addWidget(branch);
        QLabel *till = line(
            QStringLiteral("الصندوق: الصندوق الرئيسي لهذا الفرع"), PosTheme::font(14), parent);
        till->setObjectName(QStringLiteral("openShiftTill"));
        column->addWidget(till);
        column->addSpacing(12);
    }

    column->addWidget(line(QStringLiteral("أدخل الرصيد النقدي الافتتاحي قبل بدء البيع اليوم."),
                           PosTheme::font(14),
                           parent));
    column->addSpacing(16);

    auto *balance = new PosFormField(QStringLiteral("رصيد الافتتاح (د.ع)"), parent);
    m_balance = balance->lineEdit();
    m_balance->setText(QStringLiteral("0"));
    m_balance->setObjectName(QStringLiteral("openShiftBalance"));
    m_balance->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_balance->setFont(PosTheme::font(16, QFont::Bold));
    setLeadingIcon(m_balance);
    // The icon is built with the muted colour of the moment, so it has to be built anew when the
    // theme changes.
    PosTheme::whenChanged(m_balance, [field = m_balance] { setLeadingIcon(field); });
    column->addWidget(balance);

    addCancelButton(QStringLiteral("إلغاء"))->setObjectName(QStringLiteral("openShiftCancel"));
    addConfirmButton(QStringLiteral("فتح الوردية"))
        ->setObjectName(QStringLiteral("openShiftConfirm"));
    // Enter in the field confirms, as the filled button would.
    connect(m_balance, &QLineEdit::returnPressed, this, &PosDialog::confirm);

    // The field is read at closing time, so the text handed over is what it holds then. A result
    // other than yes gives nullopt, which keeps a cancel distinct from a confirmed empty field.
    connect(this, &PosModalOverlay::finished, this, [this](Result result) {
        emit submitted(result == Result::yes ? std::optional<QString>(m_balance->text())
                                             : std::nullopt);
    });
    // With the initial "0" selected, the first key typed replaces it: typing 5 gives "5" and not
    // "05".
    m_balance->selectAll();
    setFocusTarget(m_balance);
}
