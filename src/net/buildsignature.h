#pragma once

#include <QByteArray>
#include <QString>

// Proof that a downloaded build comes from the vendor: a detached Ed25519 signature of the file,
// checked against the vendor's public key from the deployment setting. The vendor signs with
//   openssl pkeyutl -sign -rawin -inkey vendor.pem -in tasks_setup -out tasks_setup.sig
// and publishes the .sig file beside the build. The checks themselves are OpenSSL's.

// The most a signature file may hold (raw 64 bytes, or their base64 text).
constexpr qint64 kSignatureFileLimit = 4096;

// The public key as written in the setting: the base64 of the raw 32-byte key, or of its DER
// SubjectPublicKeyInfo (the middle line of `openssl pkey -pubout`), or that whole PEM text.
// Empty when the text is none of them.
QByteArray ParsePublicKey(const QString& text);
// The 64 signature bytes of a .sig file: raw, or base64 text; empty when it is neither.
QByteArray ParseSignature(const QByteArray& content);

enum class SignatureVerdict
{
    Valid,
    Invalid,    // the file is not what the key's owner signed
    NoKey,      // no usable public key is configured
    Unreadable, // the file could not be read
};
// Checks the file against the signature bytes and the public key text.
SignatureVerdict VerifyBuildSignature(const QString& file, const QByteArray& signature, const QString& publicKey);
