#include "features/branch/branchcard.h"

#include "core/theme/posfonts.h"
#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "core/utils/postext.h"
#include "features/branch/branchicons.h"
#include "shared/widgets/postextbutton.h"

#include <QHBoxLayout>
#include <QJsonValue>
#include <QLabel>
#include <QVBoxLayout>
#include <QVariant>

namespace {

QString textOf(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return {};
    return value.isString() ? value.toString() : value.toVariant().toString();
}

} // namespace

bool BranchCard::isMain(const QJsonObject &record)
{
    return record.value(QStringLiteral("is_main")) == QJsonValue(true);
}

bool BranchCard::isActive(const QJsonObject &record)
{
    return record.value(QStringLiteral("is_active")) == QJsonValue(true);
}

BranchCard::BranchCard(const QJsonObject &record, bool administrator, QWidget *parent)
    : QFrame(parent)
    , m_record(record)
{
    const PosColors &colors = PosTheme::colors();
    setObjectName(QStringLiteral("branchCard"));
    setStyleSheet(QStringLiteral("QFrame#branchCard { background: %1; border: 1px solid %2;"
                                 " border-radius: 14px; }")
                      .arg(colors.card.name(), PosTheme::withOpacity(colors.line, 0.7).name(QColor::HexArgb)));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(14);

    auto *icon = new QLabel(this);
    icon->setPixmap(PosIcons::pixmap(QLatin1String(isMain(record) ? BranchIcons::mainBranch
                                                                  : BranchIcons::branch),
                                     colors.brand, 28, devicePixelRatioF()));
    row->addWidget(icon);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = new QLabel(textOf(record.value(QStringLiteral("name"))), this);
    m_title->setObjectName(QStringLiteral("branchCardTitle"));
    m_title->setFont(PosFonts::screenFont(11, QFont::Bold));
    // The code keeps its own order inside the Arabic line.
    QString code = textOf(record.value(QStringLiteral("code")));
    if (!code.isEmpty())
        code = posIsolateLtr(code);
    m_subtitle = new QLabel(code + QStringLiteral(" • ")
                                + (isActive(record) ? QStringLiteral("نشط") : QStringLiteral("موقوف")),
                            this);
    m_subtitle->setObjectName(QStringLiteral("branchCardSubtitle"));
    m_subtitle->setFont(PosFonts::screenFont(9));
    m_subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(colors.muted.name()));
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);

    if (administrator && !isMain(record)) {
        m_toggle = new PosTextButton(isActive(record) ? QStringLiteral("تعطيل") : QStringLiteral("تفعيل"),
                                     isActive(record) ? colors.accent : colors.brand,
                                     this);
        m_toggle->setObjectName(QStringLiteral("branchCardToggle"));
        connect(m_toggle, &QAbstractButton::clicked, this, [this] { emit toggleRequested(m_record); });
        row->addWidget(m_toggle);
    }
}

QString BranchCard::title() const
{
    return m_title->text();
}

QString BranchCard::subtitle() const
{
    return m_subtitle->text();
}
