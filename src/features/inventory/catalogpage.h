#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One answer of the catalogue read, as the page takes it: the rows, the paging, the store's
// business type and the types on offer. A missing part reads as empty, never as a failure.
struct CatalogPage
{
    QList<QJsonObject> items;
    QList<QJsonObject> businessTypes;
    bool requiresBusinessType = false;
    std::optional<QString> businessType;
    std::optional<QString> businessTypeLabel;
    QJsonObject pharmacy;
    int page = 1;
    int lastPage = 1;
    int total = 0;

    static CatalogPage read(const QJsonObject &answer);
    // The types built in, offered when the server offers none.
    static QList<QJsonObject> builtInBusinessTypes();
};
