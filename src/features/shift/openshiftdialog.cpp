#include "features/shift/openshiftdialog.h"

#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/posformfield.h"
#include "shared/widgets/postextbutton.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int contentWidth = 380;
constexpr char balanceIcon[] = "payments";

QLabel *line(const QString &text, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    return label;
}

} // namespace

OpenShiftDialog::OpenShiftDialog(const std::optional<QString> &branchName, QWidget *parent)
    : QDialog(parent)
    , m_showsBranch(branchName.has_value())
{
    setObjectName(QStringLiteral("openShiftDialog"));
    setWindowTitle(QStringLiteral("رصيد افتتاح الصندوق"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    const PosColors &colors = PosTheme::colors();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(0);

    QLabel *title
        = line(QStringLiteral("رصيد افتتاح الصندوق"), PosTheme::font(22, QFont::ExtraBold), this);
    title->setObjectName(QStringLiteral("openShiftTitle"));
    column->addWidget(title);
    column->addSpacing(16);

    if (branchName) {
        QLabel *branch
            = line(QStringLiteral("الفرع: ") + *branchName, PosTheme::font(14, QFont::Bold), this);
        branch->setObjectName(QStringLiteral("openShiftBranch"));
        column->addWidget(branch);
        QLabel *till
            = line(QStringLiteral("الصندوق: الصندوق الرئيسي لهذا الفرع"), PosTheme::font(14), this);
        till->setObjectName(QStringLiteral("openShiftTill"));
        column->addWidget(till);
        column->addSpacing(12);
    }

    QLabel *prompt = line(QStringLiteral("أدخل الرصيد النقدي الافتتاحي قبل بدء البيع اليوم."),
                          PosTheme::font(14),
                          this);
    column->addWidget(prompt);
    column->addSpacing(16);

    auto *balance = new PosFormField(QStringLiteral("رصيد الافتتاح (د.ع)"), this);
    m_balance = balance->lineEdit();
    m_balance->setText(QStringLiteral("0"));
    m_balance->setObjectName(QStringLiteral("openShiftBalance"));
    m_balance->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_balance->setFont(PosTheme::font(16, QFont::Bold));
    m_balance->addAction(PosIcons::icon(balanceIcon, colors.muted), QLineEdit::LeadingPosition);
    column->addWidget(balance);
    column->addSpacing(22);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch(1);
    m_cancel = new PosTextButton(QStringLiteral("إلغاء"), colors.brand, this);
    m_cancel->setObjectName(QStringLiteral("openShiftCancel"));
    m_open = new PosFilledButton(QStringLiteral("فتح الوردية"), QString(), this);
    m_open->setObjectName(QStringLiteral("openShiftConfirm"));
    actions->addWidget(m_cancel);
    actions->addWidget(m_open);
    column->addLayout(actions);

    connect(m_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(m_open, &QAbstractButton::clicked, this, &QDialog::accept);
    // Enter in the field confirms, as the filled button would.
    connect(m_balance, &QLineEdit::returnPressed, this, &QDialog::accept);

    setFixedWidth(contentWidth + 48);
}

void OpenShiftDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_balance->setFocus(Qt::OtherFocusReason);
    m_balance->selectAll();
}

void OpenShiftDialog::done(int result)
{
    if (!m_answered) {
        m_answered = true;
        std::optional<QString> text;
        if (result == Accepted)
            text = m_balance->text();
        emit submitted(text);
    }
    QDialog::done(result);
}
