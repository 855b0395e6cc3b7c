// Runs tools/dev-service in a Node process for smoke tests and points the settings at it.
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class DevServiceProcess
{
public:
    // Starts on a free port and waits until it listens. Make it before the first request of
    // the test process (the extra CA is taken once). `error` says why start() failed.
    // The test's end (VELORA_TEST_MAIN leaves without destructors) stops it too.
    bool start(QString *error);
    ~DevServiceProcess();
    // Ends the Node process and removes its state folder (its CA key with it).
    void stop();

    quint16 port() const { return m_port; }
    quint16 battlePort() const { return m_battlePort; } // exported as VELORA_BATTLE_PORT
    QString baseUrl() const;
    QString log() const;

private:
    QTemporaryDir m_stateDir;
    QProcess m_process;
    quint16 m_port = 0;
    quint16 m_battlePort = 0;
};
