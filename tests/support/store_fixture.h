// Helpers for tests that use the local stores.
#pragma once

#include "toolkit/key_value_store.h"

#include <QDir>
#include <QString>

namespace store_fixture {

// Forgets the open stores and deletes their files, then opens both stores afresh.
void reset();

// Forgets the open stores so that the next open reads the files again, as after a restart.
void restart();

QString storeFolder();

} // namespace store_fixture
