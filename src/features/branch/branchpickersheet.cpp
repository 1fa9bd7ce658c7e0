#include "features/branch/branchpickersheet.h"

#include "core/theme/postheme.h"
#include "features/branch/branchicons.h"
#include "features/branch/branchpickerentry.h"
#include "features/branch/branchprovider.h"

#include <QGuiApplication>
#include <QJsonValue>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr int kRadius = 22;
constexpr int kMaxWidth = 560;

QString textOr(const QJsonValue &value, const QString &fallback)
{
    if (value.isNull() || value.isUndefined())
        return fallback;
    return value.isString() ? value.toString() : value.toVariant().toString();
}

} // namespace

BranchPickerSheet::BranchPickerSheet(BranchProvider *branches, QWidget *parent)
    : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("branchPickerSheet"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
    setModal(true);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 10, 0, 12);
    column->setSpacing(0);

    // The drag handle: a hint that the sheet belongs to the bottom edge.
    auto *handle = new QWidget(this);
    handle->setObjectName(QStringLiteral("branchPickerHandle"));
    handle->setFixedSize(40, 4);
    handle->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;")
                              .arg(PosTheme::withOpacity(PosTheme::colors().muted, 0.4).name(QColor::HexArgb)));
    column->addWidget(handle, 0, Qt::AlignHCenter);
    column->addSpacing(6);

    auto *header = new BranchPickerEntry(QString(),
                                         QStringLiteral("اختر الفرع"),
                                         QStringLiteral("أنت تعمل حالياً في الفرع المحدد أدناه"),
                                         false,
                                         this);
    header->setHeader(true);
    column->addWidget(header);

    const bool allMode = branches->isAllBranchesMode();
    if (branches->canViewAllBranches()) {
        column->addWidget(addEntry(new BranchPickerEntry(QLatin1String(BranchIcons::allBranches),
                                                         QStringLiteral("كل الفروع"),
                                                         QString(),
                                                         allMode,
                                                         this),
                                   BranchPickerChoice::all()));
    }

    const std::optional<qint64> current = branches->currentBranchId();
    const QList<QJsonObject> records = branches->items();
    for (const QJsonObject &record : records) {
        const std::optional<qint64> id = BranchProvider::parseId(record.value(QStringLiteral("id")));
        const bool isMain = record.value(QStringLiteral("is_main")) == QJsonValue(true);
        const bool marked = !allMode && id && id == current;
        auto *entry = new BranchPickerEntry(QLatin1String(isMain ? BranchIcons::mainBranch
                                                                 : BranchIcons::branch),
                                            textOr(record.value(QStringLiteral("name")),
                                                   QStringLiteral("فرع")),
                                            textOr(record.value(QStringLiteral("code")), QString()),
                                            marked,
                                            this);
        column->addWidget(addEntry(entry, id ? std::optional(BranchPickerChoice::branch(*id))
                                             : std::nullopt));
    }
}

BranchPickerEntry *BranchPickerSheet::addEntry(BranchPickerEntry *entry,
                                               std::optional<BranchPickerChoice> choice)
{
    m_entries.append(entry);
    connect(entry, &QAbstractButton::clicked, this, [this, choice] {
        m_choice = choice;
        accept();
    });
    return entry;
}

void BranchPickerSheet::done(int result)
{
    const std::optional<BranchPickerChoice> choice = result == Accepted ? m_choice : std::nullopt;
    // Announced before closing: a sheet that deletes itself on close is still whole here.
    emit chosen(choice);
    QDialog::done(result);
}

void BranchPickerSheet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    placeAtBottom();
}

void BranchPickerSheet::placeAtBottom()
{
    QRect area;
    if (const QWidget *host = parentWidget())
        area = QRect(host->window()->mapToGlobal(QPoint(0, 0)), host->window()->size());
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    const int width = qMin(area.width(), kMaxWidth);
    const int height = qMin(sizeHint().height(), area.height());
    setGeometry(area.x() + (area.width() - width) / 2, area.bottom() + 1 - height, width, height);
}

void BranchPickerSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Rounded at the top only: the sheet sits on the window's bottom edge.
    QPainterPath path;
    const QRectF bounds = rect();
    path.addRoundedRect(bounds.adjusted(0, 0, 0, kRadius), kRadius, kRadius);
    painter.fillPath(path, PosTheme::colors().card);
    painter.setPen(QPen(PosTheme::withOpacity(PosTheme::colors().line, 0.6), 1));
    painter.drawPath(path);
}
