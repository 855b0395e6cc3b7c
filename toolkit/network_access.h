// The one QNetworkAccessManager of the process, with the TLS trust set up once.
#pragma once

#include <functional>

class QNetworkAccessManager;
class QObject;

namespace network {

// Created on first use on the UI thread. Certificates are always verified: the system's CAs
// plus the PEM file of settings::extraCaFile() when that is set.
QNetworkAccessManager *manager();

// Applies the extra CA to the default TLS configuration; manager() calls it, and code that
// opens its own sockets (web sockets) calls it before connecting.
void ensureTlsTrust();

// The program's start holds the service requests until its first page is painted: the network's
// and TLS's set-up come after that frame. `start` runs at once when nothing holds, else on
// release, in the order asked; never once `context` has gone.
void holdRequests();
void releaseRequests();
void whenRequestsGo(QObject *context, std::function<void()> start);

} // namespace network
