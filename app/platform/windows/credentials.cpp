// The per-user credential store: one generic credential in the Windows Credential Manager per
// target, kept on this PC only. Windows protects the stored blob itself, so the secret is
// stored as it is.
#include "platform/platform.h"

#include <windows.h>
#include <wincred.h>

#include <climits>

namespace {

// The UTF-8 target as the UTF-16 name the credential store keys on; empty when the target is
// empty or not valid UTF-8.
std::wstring targetName(const std::string &target)
{
    if (target.empty() || target.size() > INT_MAX)
        return {};
    const int length = static_cast<int>(target.size());
    const int wideLength = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, target.data(), length,
                                               nullptr, 0);
    if (wideLength <= 0)
        return {};
    std::wstring name(static_cast<std::size_t>(wideLength), L'\0');
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, target.data(), length, name.data(),
                            wideLength) != wideLength)
        return {};
    return name;
}

} // namespace

namespace platform {

bool writeCredential(const std::string &target, const Bytes &secret)
{
    std::wstring name = targetName(target);
    // The store sets its own limit on the blob size (2560 bytes on current Windows) and refuses
    // a larger one.
    if (name.empty() || secret.size() > MAXDWORD)
        return false;
    CREDENTIALW credential{};
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = name.data();
    credential.CredentialBlobSize = static_cast<DWORD>(secret.size());
    credential.CredentialBlob = secret.empty() ? nullptr : const_cast<LPBYTE>(secret.data());
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    return CredWriteW(&credential, 0) != FALSE;
}

bool readCredential(const std::string &target, Bytes &secret)
{
    const std::wstring name = targetName(target);
    PCREDENTIALW credential = nullptr;
    if (name.empty() || !CredReadW(name.c_str(), CRED_TYPE_GENERIC, 0, &credential))
        return false;
    const std::uint8_t *blob = credential->CredentialBlob;
    if (blob != nullptr)
        secret.assign(blob, blob + credential->CredentialBlobSize);
    else
        secret.clear();
    CredFree(credential);
    return !secret.empty();
}

void deleteCredential(const std::string &target)
{
    const std::wstring name = targetName(target);
    if (!name.empty())
        CredDeleteW(name.c_str(), CRED_TYPE_GENERIC, 0);
}

} // namespace platform
