#pragma once

#include <QString>

// Keeps the bearer token of the current session between runs, as one secret of the
// platform's credential store named after the application.
class TokenStore
{
public:
    // The stored token, or the empty text when there is none or it cannot be read.
    static QString read();
    // Stores the token, replacing any earlier one; true on success.
    static bool write(const QString &token);
    static void remove();
    // The secret's name in the credential store, from the application name current at the call.
    static QString name();
};
