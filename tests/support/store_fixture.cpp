/*
 * Empties or reopens the local stores through startup::openStores, closing the open ones first in
 * both cases; the error text it may fill is dropped.
 */
#include "store_fixture.h"

#include "src/startup.h"
#include "toolkit/settings.h"

namespace store_fixture {

QString storeFolder() { return settings::storeDir(); }

void reset()
{
    KeyValueStore::closeAll();
    QDir(settings::storeDir()).removeRecursively();
    QDir(settings::secureDir()).removeRecursively();
    QString error;
    startup::openStores(&error);
}

void restart()
{
    KeyValueStore::closeAll();
    QString error;
    startup::openStores(&error);
}

} // namespace store_fixture
