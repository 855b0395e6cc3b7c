// The one QNetworkAccessManager of the process, with the TLS trust set up once.
#pragma once

class QNetworkAccessManager;

namespace network {

// Created on first use on the UI thread. Certificates are always verified: the system's CAs
// plus the PEM file of settings::extraCaFile() when that is set.
QNetworkAccessManager *manager();

// Applies the extra CA to the default TLS configuration; manager() calls it, and code that
// opens its own sockets (web sockets) calls it before connecting.
void ensureTlsTrust();

} // namespace network
