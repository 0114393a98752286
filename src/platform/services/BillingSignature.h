#pragma once
// Store signatures: RSA-SHA256 with PKCS#1 v1.5 padding, written as base64, as the stores
// sign their purchase data and receipts. The public half of a key travels as the base64
// text of its DER form (SubjectPublicKeyInfo): 392 characters for a 2048-bit key, the
// application's billing key.
//
// The test stores (the recording fakes and the local game server) sign with a private
// key in PEM form; tests and the local server make one with generatePrivateKeyPem. Every
// failure (a bad key, bad base64) is false or an empty text with a logged reason; key
// material is never logged.
#include <cstdint>
#include <optional>
#include <string>

namespace services {

class BillingSignature {
public:
    // A new RSA private key in PEM form (PKCS#8); empty on failure.
    static std::string generatePrivateKeyPem(int bits = 2048);
    // The base64 DER public half of a PEM private key; empty when the key does not read.
    static std::string publicKeyBase64(const std::string& privateKeyPem);
    // The base64 signature of data; empty when the key does not read.
    static std::string sign(const std::string& privateKeyPem, const std::string& data);
    // Whether signatureBase64 is a valid signature of data under the base64 DER public key.
    static bool verify(const std::string& publicKeyBase64, const std::string& data, const std::string& signatureBase64);
    // Whether the text is a base64 DER RSA public key.
    static bool isPublicKey(const std::string& publicKeyBase64);

    // Plain base64 (with padding, no line breaks), and its strict reverse: false for any
    // character outside the alphabet or a length that is not a multiple of four.
    static std::string base64Encode(const std::string& bytes);
    static bool base64Decode(const std::string& text, std::string& bytes);
};

// A test store's App Store receipt: the base64 text of the JSON object
// {"transaction_id", "product_id", "purchase_time", "app_account_token", "signature"},
// where the signature (base64 RSA-SHA256) is over the compact JSON of the members before it
// in that order. "app_account_token" is there only when the purchase was made with one, so
// a receipt made before tokens existed reads and verifies as it did.
struct AppStoreReceipt {
    std::string transactionId;
    std::string productId;
    int64_t purchaseTime = 0;  // milliseconds since the Unix epoch
    // The application's account token the purchase was made with ("": none), which binds
    // the transaction to the game account that started it.
    std::string accountToken = "";

    // The receipt text signed with the private key; empty when the key does not read.
    std::string make(const std::string& privateKeyPem) const;
    // The receipt's fields when it is well formed and its signature verifies under the
    // base64 DER public key; none (with a logged reason) otherwise.
    static std::optional<AppStoreReceipt> verify(const std::string& publicKeyBase64, const std::string& receipt);
    // The text the signature covers.
    std::string signedText() const;
};

}  // namespace services
