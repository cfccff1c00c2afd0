#pragma once
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <string>

// A self-signed certificate made at run time, so no key material lives in the repository.
class TestCertificate {
public:
    // subjectAltName in OpenSSL's notation, e.g. "IP:127.0.0.1" or "DNS:elsewhere.example".
    explicit TestCertificate(const std::string& subjectAltName);
    ~TestCertificate();
    TestCertificate(const TestCertificate&) = delete;
    TestCertificate& operator=(const TestCertificate&) = delete;

    bool valid() const { return cert_ && key_; }
    X509* cert() const { return cert_; }
    EVP_PKEY* key() const { return key_; }
    // Writes the certificate as PEM, for a client that should trust it.
    bool writePem(const std::string& file) const;

private:
    X509* cert_ = nullptr;
    EVP_PKEY* key_ = nullptr;
};
