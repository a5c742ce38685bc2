#pragma once
#include <optional>
#include <string>

namespace core {

// The current story and category and the app configuration's service
// values: the catalogue's answers.
class Catalogue {
public:
    virtual ~Catalogue() = default;
    virtual std::string storySlug() const = 0;
    virtual std::string categorySlug() const = 0;
    // The version of the catalogue story with this slug; none without one.
    virtual std::optional<int> storyVersion(const std::string& slug) = 0;
    // The configuration's reporting address and request-signing secret.
    virtual std::string reportingURL() = 0;
    virtual std::string cbs() = 0;
};

}  // namespace core
