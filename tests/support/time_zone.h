// The process zone of tests that read local times: Europe/Moscow, as the fixtures' times assume.
#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <ctime>

inline void useMoscow()
{
    qputenv("TZ", "Europe/Moscow");
    tzset();
}
