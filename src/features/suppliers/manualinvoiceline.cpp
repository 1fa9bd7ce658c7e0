#include "features/suppliers/manualinvoiceline.h"

ManualInvoiceLine::ManualInvoiceLine(QWidget *parent)
    : QFrame(parent)
{}
