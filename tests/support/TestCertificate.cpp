/*
 * Forwards to the runtime's certificate writer, so tests need only the support header.
 */
#include "support/TestCertificate.h"

#include "runtime/crypto/SelfSignedCertificate.h"

namespace testsupport {

void writeSelfSignedCertificate(const std::string& ip, const std::string& certFile, const std::string& keyFile) {
    runtime::writeSelfSignedCertificate(ip, certFile, keyFile);
}

}  // namespace testsupport
