#pragma once

#include <QString>

// Where the back-office lives. The origin is fixed at build time; developers and tests may
// point a run elsewhere, but only to https, or to plain http on a loopback host.
class TessalApiConfig
{
public:
    // The API host base: an origin without a closing slash.
    static QString hostBaseFor();
    // hostBaseFor() followed by "/api/v1".
    static QString apiBaseFor();

    // Replaces the build's origin for this process. Returns false (and changes nothing) when
    // the text is not an acceptable origin; an empty text returns to the build's origin.
    static bool setHostOverride(const QString &origin);
    // Reads --api-host=ORIGIN from the arguments, else the LUNETH_API_HOST environment value.
    // Returns false when one was given but refused.
    static bool applyOverrideFrom(const QStringList &arguments);

    static bool isAcceptableOrigin(const QString &origin);
};
