/*
 * Makes and checks RSA signatures with SHA-256 over OpenSSL, and builds signed App Store receipts
 * on top of them. Keys, signatures and receipts travel as text: the private key as PEM, the rest
 * as base64. A receipt is a JSON object whose signature covers its other known fields; making one
 * signs that text and adds the signature, and verifying one rebuilds the same text from the parsed
 * fields. Failures give an empty string, false or no value, and most are logged.
 */
#include "platform/services/BillingSignature.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"

namespace services {

namespace {

// OpenSSL objects have their own free functions, so each pointer type below gets a matching
// deleter and every early return releases what it holds.
struct BillingSignatureKeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct BillingSignatureBioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};
struct BillingSignatureMdFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using BillingKeyPtr = std::unique_ptr<EVP_PKEY, BillingSignatureKeyFree>;
using BillingBioPtr = std::unique_ptr<BIO, BillingSignatureBioFree>;
using BillingMdPtr = std::unique_ptr<EVP_MD_CTX, BillingSignatureMdFree>;

// Gives null for an empty or unreadable PEM, so the empty string that a failed key generation
// returns is refused by each later use.
BillingKeyPtr readBillingPrivateKey(const std::string& pem) {
    if (pem.empty()) return nullptr;
    BillingBioPtr bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    if (!bio) return nullptr;
    return BillingKeyPtr(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
}

BillingKeyPtr readBillingPublicKey(const std::string& base64) {
    std::string der;
    if (!BillingSignature::base64Decode(base64, der) || der.empty()) return nullptr;
    // d2i_PUBKEY moves this pointer past the bytes it has read, which is what makes the check for
    // trailing bytes possible.
    const auto* p = reinterpret_cast<const unsigned char*>(der.data());
    BillingKeyPtr key(d2i_PUBKEY(nullptr, &p, static_cast<long>(der.size())));
    if (!key) return nullptr;
    // The whole text is the key: trailing bytes mean it is something else.
    if (p != reinterpret_cast<const unsigned char*>(der.data()) + der.size()) return nullptr;
    if (EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA) return nullptr;
    return key;
}

}  // namespace

std::string BillingSignature::generatePrivateKeyPem(int bits) {
    BillingKeyPtr key(EVP_RSA_gen(static_cast<unsigned int>(bits)));
    if (!key) {
        engine::Log::error("Billing signature: an RSA key could not be made");
        return "";
    }
    BillingBioPtr bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) {
        engine::Log::error("Billing signature: the RSA key could not be written");
        return "";
    }
    char* data = nullptr;
    // The memory belongs to the BIO, so it is copied into the string before the BIO is freed on
    // return.
    long n = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<size_t>(n));
}

std::string BillingSignature::publicKeyBase64(const std::string& privateKeyPem) {
    BillingKeyPtr key = readBillingPrivateKey(privateKeyPem);
    if (!key) {
        engine::Log::error("Billing signature: the private key does not read as PEM");
        return "";
    }
    // With a null pointer passed in, i2d_PUBKEY allocates the buffer itself. It must be released
    // with OPENSSL_free, after the bytes are copied.
    unsigned char* der = nullptr;
    int n = i2d_PUBKEY(key.get(), &der);
    if (n <= 0) {
        engine::Log::error("Billing signature: the public key could not be written");
        return "";
    }
    std::string bytes(reinterpret_cast<const char*>(der), static_cast<size_t>(n));
    OPENSSL_free(der);
    return base64Encode(bytes);
}

std::string BillingSignature::sign(const std::string& privateKeyPem, const std::string& data) {
    BillingKeyPtr key = readBillingPrivateKey(privateKeyPem);
    if (!key) {
        engine::Log::error("Billing signature: the private key does not read as PEM; nothing is signed");
        return "";
    }
    BillingMdPtr ctx(EVP_MD_CTX_new());
    size_t len = 0;
    // The call with a null output only asks for the largest size the signature can have. The
    // second call signs and sets the real length, to which the string is then cut.
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1 ||
        EVP_DigestSign(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(data.data()), data.size()) != 1) {
        engine::Log::error("Billing signature: signing failed");
        return "";
    }
    std::string sig(len, '\0');
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(sig.data()), &len,
                       reinterpret_cast<const unsigned char*>(data.data()), data.size()) != 1) {
        engine::Log::error("Billing signature: signing failed");
        return "";
    }
    sig.resize(len);
    return base64Encode(sig);
}

bool BillingSignature::verify(const std::string& publicKeyBase64, const std::string& data, const std::string& signatureBase64) {
    BillingKeyPtr key = readBillingPublicKey(publicKeyBase64);
    if (!key) {
        engine::Log::warning("Billing signature: the public key is not a base64 RSA key; the signature is refused");
        return false;
    }
    std::string sig;
    if (!base64Decode(signatureBase64, sig) || sig.empty()) {
        engine::Log::warning("Billing signature: the signature is not base64; refused");
        return false;
    }
    BillingMdPtr ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1) return false;
    // Only 1 means a match. A mismatch gives 0 and an error may give another value, so anything
    // else counts as refused.
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(sig.data()), sig.size(),
                            reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
}

bool BillingSignature::isPublicKey(const std::string& publicKeyBase64) { return readBillingPublicKey(publicKeyBase64) != nullptr; }

std::string BillingSignature::base64Encode(const std::string& bytes) {
    // Each started group of three bytes takes four characters, plus one for the zero byte that
    // EVP_EncodeBlock writes at the end. For 5 bytes that is 4 * 2 + 1 = 9, and the resize then
    // drops the zero to leave 8.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), reinterpret_cast<const unsigned char*>(bytes.data()),
                            static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

// Strict decoding: the length must be a multiple of four and no whitespace is accepted, although
// EVP_DecodeBlock would skip some at the ends. Empty text decodes to empty bytes and returns true,
// so callers that need content test for that themselves. On failure the output is left empty.
bool BillingSignature::base64Decode(const std::string& text, std::string& bytes) {
    bytes.clear();
    if (text.size() % 4 != 0) return false;
    size_t pad = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        bool alpha = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
        if (c == '=') {
            // Padding only at the end, at most two.
            if (i + 2 < text.size()) return false;
            ++pad;
        } else if (!alpha || pad > 0) {
            return false;
        }
    }
    if (text.empty()) return true;
    std::string out(text.size() / 4 * 3, '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()), reinterpret_cast<const unsigned char*>(text.data()),
                            static_cast<int>(text.size()));
    if (n < 0) return false;
    // EVP_DecodeBlock counts padding as zero bytes. "TWE=" gives 3, and taking off its one pad
    // leaves the 2 bytes of "Ma".
    out.resize(static_cast<size_t>(n) - pad);
    bytes = std::move(out);
    return true;
}

namespace {
// The order of the fields here is part of the signed format: changing it, or adding a field that
// is always written, makes receipts signed earlier fail. An example of the text is
// {"transaction_id":"t1","product_id":"p1","purchase_time":5}.
nlohmann::ordered_json appStoreReceiptFields(const AppStoreReceipt& r) {
    nlohmann::ordered_json j = {{"transaction_id", r.transactionId}, {"product_id", r.productId}, {"purchase_time", r.purchaseTime}};
    if (!r.accountToken.empty()) j["app_account_token"] = r.accountToken;
    return j;
}
}  // namespace

// dump throws on text that is not valid UTF-8, so the identifiers and the token must be valid.
std::string AppStoreReceipt::signedText() const { return appStoreReceiptFields(*this).dump(); }

std::string AppStoreReceipt::make(const std::string& privateKeyPem) const {
    std::string signature = BillingSignature::sign(privateKeyPem, signedText());
    // Without a signature there is no receipt, so a bad key gives an empty string rather than an
    // unsigned object.
    if (signature.empty()) return "";
    nlohmann::ordered_json j = appStoreReceiptFields(*this);
    j["signature"] = signature;
    return BillingSignature::base64Encode(j.dump());
}

std::optional<AppStoreReceipt> AppStoreReceipt::verify(const std::string& publicKeyBase64, const std::string& receipt) {
    std::string text;
    if (!BillingSignature::base64Decode(receipt, text) || text.empty()) {
        engine::Log::warning("App Store receipt: not base64; refused");
        return std::nullopt;
    }
    // The last argument turns exceptions off: bad JSON gives a discarded value, which is not an
    // object and is refused by the next check. Checking types before reading matters too, because
    // get would throw on a wrong one.
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(text, nullptr, false);
    if (!j.is_object() || !j.contains("transaction_id") || !j["transaction_id"].is_string() || !j.contains("product_id") ||
        !j["product_id"].is_string() || !j.contains("purchase_time") || !j["purchase_time"].is_number_integer() ||
        !j.contains("signature") || !j["signature"].is_string()) {
        engine::Log::warning("App Store receipt: not a receipt object; refused");
        return std::nullopt;
    }
    if (j.contains("app_account_token") && !j["app_account_token"].is_string()) {
        engine::Log::warning("App Store receipt: its account token is not a text; refused");
        return std::nullopt;
    }
    AppStoreReceipt r;
    r.transactionId = j["transaction_id"].get<std::string>();
    r.productId = j["product_id"].get<std::string>();
    r.purchaseTime = j["purchase_time"].get<int64_t>();
    if (j.contains("app_account_token")) r.accountToken = j["app_account_token"].get<std::string>();
    // The signed text is rebuilt from the fields just read, so spacing or key order in the
    // received JSON does not matter, while a change to any of these values does.
    if (!BillingSignature::verify(publicKeyBase64, r.signedText(), j["signature"].get<std::string>())) {
        engine::Log::warning("App Store receipt: the signature does not verify; refused");
        return std::nullopt;
    }
    return r;
}

}  // namespace services
