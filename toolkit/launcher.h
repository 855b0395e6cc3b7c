// Opens addresses with the system's handlers: web pages, "tel:", "mailto:" and map locations.
#pragma once

#include <QString>
#include <QUrl>

namespace launcher {

// Where addresses go; the system's handlers by default, a recording one in tests.
class Backend
{
public:
    virtual ~Backend() = default;
    virtual bool open(const QUrl &url) = 0;
    // A local file, with the application the system associates with its type.
    virtual bool openFile(const QString &path) = 0;
};

// Only http, https, mailto and tel addresses are handed on; of a mailto address only its
// "subject" and "body" fields.
bool isAllowed(const QUrl &url);

// True when the address was handed to a handler. A refused scheme or a handler that fails is
// written to the console ("Could not launch " + address) and gives false.
bool launchUrl(const QUrl &url);

// Opens a local file with its default application. Not an address: the scheme list of
// launchUrl does not apply, and nothing but an existing local file is opened.
bool openFile(const QString &path);

// "tel:" with the number percent-encoded, so that text from the service cannot change the address.
QUrl telUrl(const QString &phone);
QUrl mailtoUrl(const QString &address);
// A web map centred on a point with a marker.
QUrl mapUrl(double latitude, double longitude);

// nullptr restores the system's handlers. The backend is not owned.
void setBackend(Backend *backend);

} // namespace launcher
