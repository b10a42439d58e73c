// Writes the signature test data of the platform contract test as a C++ header: the public key
// (X then Y) of a fresh P-256 key pair, the SHA-256 digest of a small manifest, its signature
// (r then s, each padded to 32 bytes) and the public key of a second, unrelated pair.
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;
using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using KeyCtx = std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)>;
using Number = std::unique_ptr<BIGNUM, decltype(&BN_free)>;
using Signature = std::unique_ptr<ECDSA_SIG, decltype(&ECDSA_SIG_free)>;

// Appends to `out` rather than replacing it, so two calls give X then Y, or r then s. The number
// is filled up with zeros in front: one that needs only 31 bytes gets one zero byte, which keeps
// the second half at offset 32. A number over 32 bytes fails and adds nothing.
bool padded(const BIGNUM *number, Bytes &out)
{
    Bytes bytes(32);
    if (BN_bn2binpad(number, bytes.data(), 32) != 32)
        return false;
    out.insert(out.end(), bytes.begin(), bytes.end());
    return true;
}

Key newKey()
{
    return Key(EVP_EC_gen("P-256"), EVP_PKEY_free);
}

bool publicXY(EVP_PKEY *key, Bytes &out)
{
    BIGNUM *x = nullptr;
    BIGNUM *y = nullptr;
    const bool got = EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_EC_PUB_X, &x) == 1
                     && EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_EC_PUB_Y, &y) == 1;
    // Owned before `got` is looked at, so X is freed even when reading Y failed.
    Number ownX(x, BN_free);
    Number ownY(y, BN_free);
    return got && padded(x, out) && padded(y, out);
}

bool sign(EVP_PKEY *key, const Bytes &digest, Bytes &out)
{
    KeyCtx ctx(EVP_PKEY_CTX_new(key, nullptr), EVP_PKEY_CTX_free);
    std::size_t size = 0;
    // The call without an output buffer only asks for the largest size a signature may have. The
    // digest is signed as it is; naming SHA-256 does not hash it again.
    if (!ctx || EVP_PKEY_sign_init(ctx.get()) != 1
        || EVP_PKEY_CTX_set_signature_md(ctx.get(), EVP_sha256()) != 1
        || EVP_PKEY_sign(ctx.get(), nullptr, &size, digest.data(), digest.size()) != 1)
        return false;
    Bytes der(size);
    // This call sets `size` to the bytes really written, which may be fewer than asked for above,
    // so the parser gets `size` and not the buffer's length.
    if (EVP_PKEY_sign(ctx.get(), der.data(), &size, digest.data(), digest.size()) != 1)
        return false;
    // The parser moves the pointer it is given, so it gets a copy.
    const unsigned char *cursor = der.data();
    Signature parsed(d2i_ECDSA_SIG(nullptr, &cursor, static_cast<long>(size)), ECDSA_SIG_free);
    return parsed && padded(ECDSA_SIG_get0_r(parsed.get()), out)
           && padded(ECDSA_SIG_get0_s(parsed.get()), out);
}

std::string array(const char *name, const Bytes &bytes)
{
    std::string text = "inline constexpr std::uint8_t " + std::string(name) + "["
                       + std::to_string(bytes.size()) + "] = {";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char item[16];
        // The longest item is a line break, four spaces and "0x00", nine characters and the
        // closing zero, so 16 are enough.
        std::snprintf(item, sizeof item, "%s0x%02x", i % 16 == 0 ? "\n    " : " ", bytes[i]);
        text += item;
        if (i + 1 < bytes.size())
            text += ",";
    }
    return text + "\n};\n";
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: p256_fixture OUTPUT.h\n");
        return 2;
    }
    const std::string manifest = R"({"app":"zanvo-desktop","version":"1.0.0","files":[]})";
    Bytes digest(32);
    unsigned int digestSize = 0;
    Key key = newKey();
    Key other = newKey();
    Bytes keyXY, otherXY, signature;
    // The order matters: the keys are tested before they are used, and the digest is filled before
    // it is signed.
    if (!key || !other
        || EVP_Digest(manifest.data(), manifest.size(), digest.data(), &digestSize, EVP_sha256(),
                      nullptr) != 1
        || !publicXY(key.get(), keyXY) || !publicXY(other.get(), otherXY)
        || !sign(key.get(), digest, signature)) {
        std::fprintf(stderr, "p256_fixture: OpenSSL failed\n");
        return 1;
    }

    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << "// Signature test data made with OpenSSL by p256_fixture at build time.\n"
           "#pragma once\n\n#include <cstdint>\n\nnamespace fixture {\n\n"
        << array("kPublicKeyXY", keyXY) << array("kOtherPublicKeyXY", otherXY)
        << array("kDigest", digest) << array("kSignatureRS", signature) << "\n} // namespace fixture\n";
    // Closing writes out what is still buffered, so a failure there also shows in the exit code.
    out.close();
    return out ? 0 : 1;
}
