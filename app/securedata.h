#pragma once

#include <QByteArray>

// Protects bytes at rest for the current user (the platform's data protection).
class SecureData
{
public:
    // The protected form; empty when protection fails.
    static QByteArray protect(const QByteArray &bytes);
    // The plain form; empty when the data cannot be unprotected (another user, damaged,
    // never protected).
    static QByteArray unprotect(const QByteArray &bytes);
};
