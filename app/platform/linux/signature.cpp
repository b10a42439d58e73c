// ECDSA P-256 verification of a SHA-256 digest with OpenSSL: the raw X||Y key becomes an EC
// public key of group prime256v1, the raw r||s signature becomes its DER form.
#include "platform/platform.h"

#include <memory>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>

namespace {

// X, Y, r and s are each a big-endian number of exactly 32 bytes, so the key and the signature are
// both 64 bytes long.
constexpr std::size_t kCoordinateSize = 32;
constexpr std::size_t kDigestSize = 32;

template <typename T, void (*Free)(T *)> struct Deleter {
    void operator()(T *p) const { Free(p); }
};
using ParamBuilder = std::unique_ptr<OSSL_PARAM_BLD, Deleter<OSSL_PARAM_BLD, OSSL_PARAM_BLD_free>>;
using Params = std::unique_ptr<OSSL_PARAM, Deleter<OSSL_PARAM, OSSL_PARAM_free>>;
using KeyCtx = std::unique_ptr<EVP_PKEY_CTX, Deleter<EVP_PKEY_CTX, EVP_PKEY_CTX_free>>;
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Signature = std::unique_ptr<ECDSA_SIG, Deleter<ECDSA_SIG, ECDSA_SIG_free>>;
using Number = std::unique_ptr<BIGNUM, Deleter<BIGNUM, BN_free>>;

// The public key from X||Y; null when the point is not on the curve.
Key publicKey(const platform::Bytes &xy)
{
    // 65 bytes: the prefix, then X and Y. The copy has no bound of its own and relies on
    // verifyP256 having checked that xy holds 64 bytes.
    unsigned char point[1 + 2 * kCoordinateSize];
    point[0] = 0x04; // uncompressed point
    std::copy(xy.begin(), xy.end(), point + 1);

    // The builder refers to point rather than copying it, so point must stay alive until
    // OSSL_PARAM_BLD_to_param has run.
    ParamBuilder builder(OSSL_PARAM_BLD_new());
    if (!builder || !OSSL_PARAM_BLD_push_utf8_string(builder.get(), OSSL_PKEY_PARAM_GROUP_NAME, "prime256v1", 0)
        || !OSSL_PARAM_BLD_push_octet_string(builder.get(), OSSL_PKEY_PARAM_PUB_KEY, point, sizeof point))
        return nullptr;
    Params params(OSSL_PARAM_BLD_to_param(builder.get()));
    KeyCtx ctx(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
    if (!params || !ctx || EVP_PKEY_fromdata_init(ctx.get()) != 1)
        return nullptr;
    EVP_PKEY *raw = nullptr;
    if (EVP_PKEY_fromdata(ctx.get(), &raw, EVP_PKEY_PUBLIC_KEY, params.get()) != 1)
        return nullptr;
    Key key(raw);
    KeyCtx check(EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr));
    if (!check || EVP_PKEY_public_check(check.get()) != 1)
        return nullptr;
    return key;
}

// The DER encoding of r||s; empty on failure.
platform::Bytes derSignature(const platform::Bytes &rs)
{
    Number r(BN_bin2bn(rs.data(), kCoordinateSize, nullptr));
    Number s(BN_bin2bn(rs.data() + kCoordinateSize, kCoordinateSize, nullptr));
    Signature sig(ECDSA_SIG_new());
    // ECDSA_SIG_set0 takes both numbers only when it succeeds. On failure r and s still free them;
    // after success they must let go, or each number would be freed twice.
    if (!r || !s || !sig || ECDSA_SIG_set0(sig.get(), r.get(), s.get()) != 1)
        return {};
    r.release(); // owned by sig from here on
    s.release();
    // The first call only measures. DER adds a zero byte before a number whose top bit is set, so
    // two such 32-byte numbers give 2 + 2 * (2 + 33) = 72 bytes.
    const int size = i2d_ECDSA_SIG(sig.get(), nullptr);
    if (size <= 0)
        return {};
    platform::Bytes der(static_cast<std::size_t>(size));
    // i2d_ECDSA_SIG moves the pointer it is given past the output, hence a separate variable.
    unsigned char *out = der.data();
    if (i2d_ECDSA_SIG(sig.get(), &out) != size)
        return {};
    return der;
}

} // namespace

namespace platform {

bool verifyP256(const Bytes &publicKeyXY, const Bytes &sha256Digest, const Bytes &signatureRS)
{
    // Both helpers read fixed sizes without checking, so this must come first.
    if (publicKeyXY.size() != 2 * kCoordinateSize || sha256Digest.size() != kDigestSize
        || signatureRS.size() != 2 * kCoordinateSize)
        return false;
    const Key key = publicKey(publicKeyXY);
    const Bytes der = derSignature(signatureRS);
    if (!key || der.empty())
        return false;
    KeyCtx ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr));
    if (!ctx || EVP_PKEY_verify_init(ctx.get()) != 1)
        return false;
    // The digest is verified as given, not hashed again. Errors can return negative values, so
    // only 1 counts as a match.
    return EVP_PKEY_verify(ctx.get(), der.data(), der.size(), sha256Digest.data(), sha256Digest.size()) == 1;
}

} // namespace platform
