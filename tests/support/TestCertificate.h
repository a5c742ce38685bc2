#pragma once
#include <string>

namespace testsupport {

// Writes a fresh self-signed certificate (P-256 key, valid one day, usable
// as its own authority) for an IP address, as PEM files.
void writeSelfSignedCertificate(const std::string& ipAddress, const std::string& certFile, const std::string& keyFile);

}  // namespace testsupport
