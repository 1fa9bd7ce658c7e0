/*
 * Each function returns one fixed Arabic label, and since the workspace shell's pages are asked
 * for by this text, a literal changed here must stay identical to the label in the shell's page
 * table, as the compiler cannot notice a mismatch between them.
 */
#include "state/shellpagelabels.h"

namespace ShellPages {

QString dashboard()
{
    return QStringLiteral("لوحة التحكم");
}
QString checkout()
{
    return QStringLiteral("نقطة البيع");
}
QString receiving()
{
    return QStringLiteral("استلام المشتريات");
}
QString inventory()
{
    return QStringLiteral("المخزون");
}
QString transfers()
{
    return QStringLiteral("تحويل بين الفروع");
}
QString branches()
{
    return QStringLiteral("الفروع");
}
QString inventoryCount()
{
    return QStringLiteral("جرد المخزون");
}
QString customers()
{
    return QStringLiteral("العملاء");
}
QString employees()
{
    return QStringLiteral("الموظفون");
}
QString reports()
{
    return QStringLiteral("التقارير");
}
QString smartReports()
{
    return QStringLiteral("التقارير الذكية");
}
QString settings()
{
    return QStringLiteral("الإعدادات");
}
QString about()
{
    return QStringLiteral("حول البرنامج");
}

} // namespace ShellPages
