/*
 * Builds a short-lived certificate signed with its own fresh P-256 key. The constructor stores the
 * certificate only after every extension and the signature succeed, so callers check valid()
 * before using it; the object owns both parts and frees them.
 */
#include "test_certificate.h"

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>

TestCertificate::TestCertificate(const std::string& subjectAltName) {
    key_ = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    if (!key_ || !cert) {
        X509_free(cert);
        return;
    }
    // The field counts from zero: 2 means X.509 version 3, which extensions require.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key_);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("porumea test"), -1, -1, 0);
    X509_set_issuer_name(cert, name);

    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    bool extended = true;
    for (const auto& [nid, value] : {std::pair{NID_subject_alt_name, subjectAltName.c_str()},
                                     std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        // X509_add_ext stores a copy, so ext is freed here either way.
        extended = extended && ext && X509_add_ext(cert, ext, -1) == 1;
        X509_EXTENSION_free(ext);
    }
    if (!extended || X509_sign(cert, key_, EVP_sha256()) == 0) {
        X509_free(cert);
        return;
    }
    cert_ = cert;
}

TestCertificate::~TestCertificate() {
    X509_free(cert_);
    EVP_PKEY_free(key_);
}

bool TestCertificate::writePem(const std::string& file) const {
    FILE* f = std::fopen(file.c_str(), "w");
    if (!f) return false;
    bool written = PEM_write_X509(f, cert_) == 1;
    // fclose comes first so the file is closed even after a failed write, and its own flush errors
    // count too.
    return std::fclose(f) == 0 && written;
}
