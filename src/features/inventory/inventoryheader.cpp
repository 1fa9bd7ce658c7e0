#include "features/inventory/inventoryheader.h"

#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/posoutlinedbutton.h"
#include "shared/widgets/postextbutton.h"
#include "shared/widgets/postextstyles.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// The page's emblem: a box glyph on a tinted square.
QLabel *emblem(QWidget *parent)
{
    auto *label = new QLabel(parent);
    const QColor green = PosTheme::colors().brand;
    QPixmap tile(44, 44);
    tile.fill(Qt::transparent);
    label->setFixedSize(44, 44);
    label->setAlignment(Qt::AlignCenter);
    label->setPixmap(
        PosIcons::pixmap(QStringLiteral("inventory_2"), green, 24, parent->devicePixelRatioF()));
    label->setStyleSheet(QStringLiteral("background: %1; border-radius: 12px;")
                             .arg(PosTheme::cssColor(PosTheme::withOpacity(green, 0.10))));
    return label;
}

} // namespace

InventoryHeader::InventoryHeader(QWidget *parent)
    : QWidget(parent)
    , m_scope(new QLabel(this))
    , m_changeType(new PosTextButton(QStringLiteral("تغيير القسم"), this))
    , m_newProduct(new PosFilledButton(QStringLiteral("منتج جديد"), QStringLiteral("add"), this))
    , m_search(new QLineEdit(this))
    , m_searchButton(new PosFilledButton(QStringLiteral("بحث"), QString(), this))
    , m_template(new PosOutlinedButton(QStringLiteral("قالب"), QStringLiteral("download"), this))
    , m_import(
          new PosOutlinedButton(QStringLiteral("استيراد"), QStringLiteral("upload_file"), this))
{
    setObjectName(QStringLiteral("inventoryHeader"));
    m_scope->setObjectName(QStringLiteral("inventoryScope"));
    m_changeType->setObjectName(QStringLiteral("inventoryChangeType"));
    m_newProduct->setObjectName(QStringLiteral("inventoryNewProduct"));
    m_search->setObjectName(QStringLiteral("inventorySearch"));
    m_searchButton->setObjectName(QStringLiteral("inventorySearchButton"));
    m_template->setObjectName(QStringLiteral("inventoryTemplate"));
    m_import->setObjectName(QStringLiteral("inventoryImport"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(12);

    auto *first = new QHBoxLayout;
    first->setSpacing(12);
    first->addWidget(emblem(this));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    auto *title = new QLabel(QStringLiteral("كتالوج المنتجات"), this);
    title->setFont(PosTextStyles::largeTitle(900));
    m_scope->setFont(PosTextStyles::smallBody(600));
    m_scope->setForegroundRole(QPalette::PlaceholderText);
    titles->addWidget(title);
    titles->addWidget(m_scope);
    first->addLayout(titles, 1);
    first->addWidget(m_changeType);
    first->addWidget(m_newProduct);
    column->addLayout(first);

    auto *second = new QHBoxLayout;
    second->setSpacing(10);
    m_search->setPlaceholderText(QStringLiteral("بحث بالاسم، التصنيف، العلامة، أو SKU..."));
    m_search->setMinimumHeight(44);
    m_search->setClearButtonEnabled(true);
    m_search->addAction(PosIcons::icon("search", PosTheme::colors().muted),
                        QLineEdit::LeadingPosition);
    second->addWidget(m_search, 1);
    second->addWidget(m_searchButton);
    second->addWidget(m_template);
    second->addWidget(m_import);
    column->addLayout(second);

    // Typing alone loads nothing: Enter or the button does.
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        if (m_searchButton->isEnabled())
            emit searchRequested();
    });
    connect(m_searchButton, &QAbstractButton::clicked, this, &InventoryHeader::searchRequested);
    connect(m_template, &QAbstractButton::clicked, this, &InventoryHeader::templateRequested);
    connect(m_import, &QAbstractButton::clicked, this, &InventoryHeader::importRequested);
    connect(m_newProduct, &QAbstractButton::clicked, this, &InventoryHeader::newProductRequested);
    connect(m_changeType, &QAbstractButton::clicked, this, &InventoryHeader::changeTypeRequested);
}

void InventoryHeader::setScopeLine(const QString &text)
{
    m_scope->setText(text);
}

void InventoryHeader::setRights(bool add, bool import, bool admin)
{
    m_newProduct->setVisible(add);
    m_template->setVisible(import);
    m_import->setVisible(import);
    m_changeType->setVisible(admin);
}

void InventoryHeader::setBusy(bool busy)
{
    for (QWidget *button : {static_cast<QWidget *>(m_changeType),
                            static_cast<QWidget *>(m_newProduct),
                            static_cast<QWidget *>(m_searchButton),
                            static_cast<QWidget *>(m_template),
                            static_cast<QWidget *>(m_import)})
        button->setEnabled(!busy);
}

QString InventoryHeader::searchText() const
{
    return m_search->text().trimmed();
}
