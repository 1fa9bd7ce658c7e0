#pragma once

#include "app/shell/navitem.h"
#include "state/shellpagelabels.h"

#include <QList>

class AuthProvider;
class BranchProvider;

// The eighteen pages of the workspace shell, in their fixed order, and which of them the
// signed-in employee may open now.
namespace ShellPages {

// A permission key counts when the employee holds it or is an administrator.
bool allowed(const AuthProvider *auth, const QString &key);

// The entries permitted now, in the table's order; never empty ("حول البرنامج" is always last).
QList<NavItem> permitted(const AuthProvider *auth, const BranchProvider *branches);

} // namespace ShellPages
