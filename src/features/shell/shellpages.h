#pragma once

#include "features/shell/navitem.h"

#include <QList>

class AuthProvider;
class BranchProvider;

// The eighteen pages of the workspace shell, in their fixed order, and which of them the
// signed-in employee may open now.
namespace ShellPages {

// The labels that other screens and the top bar open pages by.
QString dashboard();       // "لوحة التحكم"
QString checkout();        // "نقطة البيع"
QString receiving();       // "استلام المشتريات"
QString inventory();       // "المخزون"
QString transfers();       // "تحويل بين الفروع"
QString branches();        // "الفروع"
QString inventoryCount();  // "جرد المخزون"
QString customers();       // "العملاء"
QString employees();       // "الموظفون"
QString reports();         // "التقارير"
QString smartReports();    // "التقارير الذكية"
QString settings();        // "الإعدادات"
QString about();           // "حول البرنامج"

// A permission key counts when the employee holds it or is an administrator.
bool allowed(const AuthProvider *auth, const QString &key);

// The entries permitted now, in the table's order; never empty ("حول البرنامج" is always last).
QList<NavItem> permitted(const AuthProvider *auth, const BranchProvider *branches);

} // namespace ShellPages
