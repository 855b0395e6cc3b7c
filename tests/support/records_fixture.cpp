/*
 * Reads a named JSON file from the fixtures folder; text that is not a JSON object gives an empty
 * object.
 */
#include "support/records_fixture.h"

#include <QFile>
#include <QJsonDocument>

namespace records_fixture {

QJsonObject fixture(const QString &name)
{
    QFile file(QStringLiteral(VELORA_TESTS_DIR "/app/classes/fixtures/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace records_fixture
