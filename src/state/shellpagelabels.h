#pragma once

#include <QString>

// The labels of the workspace shell's pages that screens ask it to open (through
// OpenShellPageNotification) and that the top bar opens pages by. The page table itself, with
// each page's right and factory, belongs to the shell (app/shell/shellpages.h).
namespace ShellPages {

QString dashboard();      // "لوحة التحكم"
QString checkout();       // "نقطة البيع"
QString receiving();      // "استلام المشتريات"
QString inventory();      // "المخزون"
QString transfers();      // "تحويل بين الفروع"
QString branches();       // "الفروع"
QString inventoryCount(); // "جرد المخزون"
QString customers();      // "العملاء"
QString employees();      // "الموظفون"
QString reports();        // "التقارير"
QString smartReports();   // "التقارير الذكية"
QString settings();       // "الإعدادات"
QString about();          // "حول البرنامج"

} // namespace ShellPages
