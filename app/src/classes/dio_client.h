// The service client of the screens: base address, headers, version stamp, 401/403 navigation.
#pragma once

#include "toolkit/http/http_client.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class Navigation;

// The service base followed by "/api/"; computed once.
const QString &apiUrl();

// The service base followed by `path`: one built by servicePath (service_path.h), or one the
// service itself gave.
QString serviceUrl(const QString &path);
// The service base followed by `path` when `path` begins with one "/" and the address stays on
// the service host; empty otherwise. For paths that come from service text (pictures).
QString servicePathUrl(const QString &path);
// An id or text as one percent-encoded segment of an app route ("/start/" + urlSegment(id)), so
// that it cannot change the route. Request paths use servicePath; query values need nothing.
QString urlSegment(const QString &value);
QString urlSegment(qint64 value);

class CustomInterceptor : public http::Interceptor
{
public:
    // `context`: the calling screen; its router does the navigation, also for late answers.
    explicit CustomInterceptor(QObject *context);

    void onRequest(http::RequestOptions &options) override;
    void onResponse(http::Response &response) override;
    void onError(const ServiceError &error, Next next) override;

private:
    Navigation *navigation() const;

    QPointer<QObject> m_context;
};

class DioClient
{
public:
    // A new client for one screen operation: reads the token now, so a sign-in, sign-out or
    // erase counts from the next call on.
    //   DioClient::get(this)->get(serviceUrl(servicePath({endpoint::personalDataPage})))
    //       ->then(this, [this](const http::Response &r) { ... r.object() ... },
    //                    [this](const ServiceError &e) { m_error = errorText(e, ErrorVariant::ServicePage); })
    //       ->finally(this, [this] { m_loading = false; rebuild(); });
    static std::shared_ptr<http::Client> get(QObject *context);
};
