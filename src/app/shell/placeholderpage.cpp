/*
 * Fills a page with one centred, muted label, which also serves as the only store of the page's
 * name.
 */
#include "app/shell/placeholderpage.h"

#include "core/theme/postheme.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderPage::PlaceholderPage(const QString &label, QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(label, this))
{
    setObjectName(QStringLiteral("placeholderPage"));
    // The theme's page colour, whatever is below.
    setBackgroundRole(QPalette::Window);
    // A plain child widget does not paint its background by itself; without this the parent would
    // show through.
    setAutoFillBackground(true);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setFont(PosTheme::font(PosTheme::TextStyle::headlineSmall, QFont::Bold));
    m_label->setProperty("posVariant", QStringLiteral("muted"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
}

QString PlaceholderPage::label() const
{
    return m_label->text();
}
