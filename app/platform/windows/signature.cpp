// ECDSA P-256 signature check through CNG: the raw X||Y key goes in as an ECC public key blob,
// the raw r||s signature is CNG's own signature format.
#include "platform/platform.h"

#include <windows.h>
#include <bcrypt.h>

#include <array>
#include <cstring>

namespace {

constexpr std::size_t kCoordinateSize = 32;
constexpr std::size_t kKeySize = 2 * kCoordinateSize;
constexpr std::size_t kDigestSize = 32;
constexpr std::size_t kSignatureSize = 64;

// The 72-byte public key blob: magic "ECS1", the coordinate length, then X and Y.
using KeyBlob = std::array<std::uint8_t, sizeof(BCRYPT_ECCKEY_BLOB) + kKeySize>;
static_assert(sizeof(KeyBlob) == 72);

KeyBlob keyBlob(const platform::Bytes &publicKeyXY)
{
    BCRYPT_ECCKEY_BLOB header{};
    header.dwMagic = BCRYPT_ECDSA_PUBLIC_P256_MAGIC;
    header.cbKey = kCoordinateSize;
    KeyBlob blob{};
    std::memcpy(blob.data(), &header, sizeof header);
    std::memcpy(blob.data() + sizeof header, publicKeyXY.data(), kKeySize);
    return blob;
}

bool succeeded(NTSTATUS status)
{
    return status >= 0;
}

} // namespace

namespace platform {

bool verifyP256(const Bytes &publicKeyXY, const Bytes &sha256Digest, const Bytes &signatureRS)
{
    if (publicKeyXY.size() != kKeySize || sha256Digest.size() != kDigestSize
        || signatureRS.size() != kSignatureSize)
        return false;

    BCRYPT_ALG_HANDLE algorithm = nullptr;
    if (!succeeded(BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_ECDSA_P256_ALGORITHM, nullptr, 0)))
        return false;

    KeyBlob blob = keyBlob(publicKeyXY);
    BCRYPT_KEY_HANDLE key = nullptr;
    bool valid = false;
    if (succeeded(BCryptImportKeyPair(algorithm, nullptr, BCRYPT_ECCPUBLIC_BLOB, &key, blob.data(),
                                      static_cast<ULONG>(blob.size()), 0))) {
        Bytes digest = sha256Digest;
        Bytes signature = signatureRS;
        valid = succeeded(BCryptVerifySignature(key, nullptr, digest.data(),
                                                static_cast<ULONG>(digest.size()), signature.data(),
                                                static_cast<ULONG>(signature.size()), 0));
        BCryptDestroyKey(key);
    }
    BCryptCloseAlgorithmProvider(algorithm, 0);
    return valid;
}

} // namespace platform
