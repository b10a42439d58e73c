// Data protection for the current Windows user (no machine-wide scope, no prompt), with the
// description "Zanvo" and no extra entropy.
#include "platform/platform.h"

#include <windows.h>
#include <dpapi.h>

namespace {

// The input blob of a protection call; empty input still passes a valid pointer.
DATA_BLOB inputBlob(const platform::Bytes &bytes)
{
    static BYTE empty = 0;
    DATA_BLOB blob{};
    blob.cbData = static_cast<DWORD>(bytes.size());
    blob.pbData = bytes.empty() ? &empty : const_cast<BYTE *>(bytes.data());
    return blob;
}

// Copies the system's output blob and releases it.
platform::Bytes takeOutput(DATA_BLOB &output)
{
    platform::Bytes bytes;
    if (output.pbData != nullptr) {
        bytes.assign(output.pbData, output.pbData + output.cbData);
        LocalFree(output.pbData);
    }
    return bytes;
}

bool fitsOneBlob(const platform::Bytes &bytes)
{
    return bytes.size() <= MAXDWORD;
}

} // namespace

namespace platform {

Bytes protectData(const Bytes &plain)
{
    if (!fitsOneBlob(plain))
        return {};
    DATA_BLOB input = inputBlob(plain);
    DATA_BLOB output{};
    if (!CryptProtectData(&input, L"Zanvo", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                          &output))
        return {};
    return takeOutput(output);
}

Bytes unprotectData(const Bytes &protectedBytes)
{
    if (protectedBytes.empty() || !fitsOneBlob(protectedBytes))
        return {};
    DATA_BLOB input = inputBlob(protectedBytes);
    DATA_BLOB output{};
    if (!CryptUnprotectData(&input, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                            &output))
        return {};
    return takeOutput(output);
}

} // namespace platform
