#pragma once
#include <string>

namespace runtime {

// Writes a fresh self-signed certificate (P-256 key, valid one day, usable
// as its own authority) for an IP address, as PEM files. For local servers
// (tests, the local content service) that a client trusts by that file.
// Throws std::runtime_error when a file cannot be written.
void writeSelfSignedCertificate(const std::string& ipAddress, const std::string& certFile, const std::string& keyFile);

}  // namespace runtime
