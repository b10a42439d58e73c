#pragma once

#include <QString>

// The store server's base address: ZANVO_BASE_URL when set, else the setting "server/baseUrl",
// else the default server; without trailing "/". The session and the updater both use it.
QString storeServerBaseUrl();
