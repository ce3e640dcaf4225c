/*
 * Checks a detached Ed25519 signature of a file with OpenSSL. ParsePublicKey and ParseSignature
 * first normalise the key text and the signature file content, both through strictBase64. keyOf
 * turns key bytes into an OpenSSL key object. VerifyBuildSignature maps the file into memory and
 * passes its bytes, the signature and the key to a one-shot EVP_DigestVerify. Every failure ends
 * in a SignatureVerdict rather than an exception.
 */
#include "buildsignature.h"

#include <QFile>
#include <QRegularExpression>

#include <memory>
#include <openssl/evp.h>
#include <openssl/x509.h>

namespace {
// Ed25519 public keys are always 32 raw bytes and its signatures 64 bytes; the algorithm fixes
// both sizes.
constexpr int kRawKeySize = 32;
constexpr int kSignatureSize = 64;

// The deleters let unique_ptr release the OpenSSL objects on every return path, early returns
// included.
struct PkeyFree
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree
{
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyFree>;

// Spaces, tabs and line breaks are dropped first, so base64 wrapped over several lines still
// decodes. Any other character outside the base64 alphabet aborts decoding and gives an empty
// array.
QByteArray strictBase64(const QByteArray& text)
{
    QByteArray compact = text;
    compact.replace(' ', "").replace('\t', "").replace('\r', "").replace('\n', "");
    const auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? decoded.decoded : QByteArray();
}

// The key as OpenSSL holds it, from the raw bytes or the DER form; null when neither is an
// Ed25519 key.
PkeyPtr keyOf(const QByteArray& der)
{
    // An input of exactly 32 bytes is taken as the raw key itself; any other size is parsed as
    // DER.
    if (der.size() == kRawKeySize) {
        return PkeyPtr(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                                   reinterpret_cast<const unsigned char*>(der.constData()),
                                                   static_cast<size_t>(der.size())));
    }
    const auto* p = reinterpret_cast<const unsigned char*>(der.constData());
    PkeyPtr key(d2i_PUBKEY(nullptr, &p, static_cast<long>(der.size())));
    // Keys of another algorithm are rejected. So is DER with trailing bytes: d2i_PUBKEY advances p
    // past what it consumed, so p must stop exactly at the end of the input.
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519 ||
        p != reinterpret_cast<const unsigned char*>(der.constData()) + der.size()) {
        return {};
    }
    return key;
}
} // namespace

QByteArray ParsePublicKey(const QString& text)
{
    // Without the PEM markers the whole trimmed text is read as base64; with them, only the text
    // between the markers.
    QByteArray body = text.trimmed().toLatin1();
    static const QRegularExpression pem(QStringLiteral("-----BEGIN PUBLIC KEY-----(.*)-----END PUBLIC KEY-----"),
                                        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = pem.match(text);
    if (match.hasMatch()) {
        body = match.captured(1).toLatin1();
    }
    const QByteArray der = strictBase64(body);
    // The bytes are returned rather than the key object, so VerifyBuildSignature parses them a
    // second time through keyOf.
    return keyOf(der) ? der : QByteArray();
}

QByteArray ParseSignature(const QByteArray& content)
{
    // Exactly 64 bytes are taken as a raw signature, even when they happen to be printable base64
    // text.
    if (content.size() == kSignatureSize) {
        return content;
    }
    const QByteArray decoded = strictBase64(content.trimmed());
    return decoded.size() == kSignatureSize ? decoded : QByteArray();
}

SignatureVerdict VerifyBuildSignature(const QString& file, const QByteArray& signature, const QString& publicKey)
{
    const PkeyPtr key = keyOf(ParsePublicKey(publicKey));
    if (!key) {
        return SignatureVerdict::NoKey;
    }
    if (signature.size() != kSignatureSize) {
        return SignatureVerdict::Invalid;
    }
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        return SignatureVerdict::Unreadable;
    }
    // Ed25519 signs the whole message in one pass; the file is mapped rather than copied.
    const qint64 size = in.size();
    // A zero-length file is not mapped. It is verified as an empty message, and `empty` gives
    // EVP_DigestVerify a non-null pointer to read from.
    const uchar* data = size > 0 ? in.map(0, size) : nullptr;
    if (size > 0 && !data) {
        return SignatureVerdict::Unreadable;
    }
    static const unsigned char empty = 0;
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    // Ed25519 takes a null digest in EVP_DigestVerifyInit and needs the one-shot EVP_DigestVerify.
    // Only a return of 1 counts as valid, so OpenSSL errors and mismatches both give Invalid.
    const bool valid =
        ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
        EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                         static_cast<size_t>(signature.size()), data ? data : &empty, static_cast<size_t>(size)) == 1;
    if (data) {
        in.unmap(const_cast<uchar*>(data));
    }
    return valid ? SignatureVerdict::Valid : SignatureVerdict::Invalid;
}
