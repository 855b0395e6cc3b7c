// Helpers for the record decoding tests: sample answers from files, and the key a decode fails on.
#pragma once

#include "src/classes/json_kit.h"

#include <QJsonObject>
#include <QString>

namespace records_fixture {

// tests/app/classes/fixtures/`name`, a JSON object; a missing file ends the test run.
QJsonObject fixture(const QString &name);

// The key `decode` throws FormatException for, or "<decoded>" when it decodes.
template <typename F>
QString failingKey(F &&decode)
{
    try {
        decode();
    } catch (const FormatException &e) {
        return e.key();
    }
    return QStringLiteral("<decoded>");
}

} // namespace records_fixture
