#pragma once

#include <QString>

// Values of the client's own configuration, kept in the preferences under "client/" so a
// store's installer can set them; each falls back to the build's value. None is a secret:
// the default employee PIN has no built-in value at all.
namespace PosClientConfig {

// The PIN the new-employee form starts with; empty unless configured.
QString defaultEmployeePin(); // "client/default_employee_pin"

// Who made the program and where the customers' app is listed (the About page).
struct AboutLinks
{
    QString developerName;
    QString email;
    QString phone;
    QString androidListing; // the Google Play page
    QString iosListing;     // the App Store page
};
AboutLinks aboutLinks(); // "client/about/…"

// The SMTP submission host of an e-mail provider preset ("gmail", "outlook"); empty for any
// other code, which has no built-in preset.
QString smtpPresetHost(const QString &provider); // "client/smtp/<provider>_host"

} // namespace PosClientConfig
