/*
 * Maps the update check's names to text flags and interprets those flags as numbers. The private
 * member() lookup serves both reading and writing, so a data set needs an entry there as well as
 * in declareProperties and propList.
 */
#include "core/models/data/UpdatedSinceDO.h"

#include <cctype>

namespace core {

namespace {

// The leading whole number of a text, as parseInt reads it; 0 when there is none.
long wholeNumber(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    // The sign is consumed whichever it is, but only '-' sets the flag.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        // Stopping here also prevents overflow where long has 32 bits: the largest value that goes
        // on, 100000000, becomes at most 1000000009.
        if (value > 100000000) break;  // large enough to be "above 0"
        value = value * 10 + (text[i] - '0');
    }
    // " 12abc" gives 12, "-3" gives -3 and "abc" gives 0, so of these only the first counts as
    // updated.
    return negative ? -value : value;
}

}  // namespace

void UpdatedSinceDO::declareProperties(Properties& p) {
    p.add(GENERIC_CONTENT_TEXT_INFO, genericContentUpdatedTextInfo);
    p.add(ONBOARDING_CONFIG, onboardingConfigUpdated);
    p.add(APP_CONFIG, appConfigUpdated);
    p.add(CATEGORIES, categoriesUpdated);
    p.add(STORIES, storiesUpdated);
    p.add(GENERIC_CONTENT, genericContentUpdated);
}

std::string* UpdatedSinceDO::member(const std::string& name) {
    if (name == GENERIC_CONTENT_TEXT_INFO) return &genericContentUpdatedTextInfo;
    if (name == ONBOARDING_CONFIG) return &onboardingConfigUpdated;
    if (name == APP_CONFIG) return &appConfigUpdated;
    if (name == CATEGORIES) return &categoriesUpdated;
    if (name == STORIES) return &storiesUpdated;
    if (name == GENERIC_CONTENT) return &genericContentUpdated;
    return nullptr;
}

const std::string* UpdatedSinceDO::member(const std::string& name) const {
    // The cast only shares the lookup; the other overload changes nothing, and the result is const
    // again.
    return const_cast<UpdatedSinceDO*>(this)->member(name);
}

bool UpdatedSinceDO::updated(const std::string& name) const {
    const std::string* value = member(name);
    if (!value) return false;
    if (wholeNumber(*value) > 0) return true;
    // With text info "0" and generic content "1", the text info still counts as updated.
    return name == GENERIC_CONTENT_TEXT_INFO && wholeNumber(genericContentUpdated) > 0;
}

// The result of member() is dereferenced unchecked, so every name in propList must be known to it.
bool UpdatedSinceDO::updatedAny() const {
    for (const auto& name : propList())
        if (wholeNumber(*member(name)) > 0) return true;
    return false;
}

void UpdatedSinceDO::setUpdated(const std::string& name, bool value) {
    // A whole new string: assigning the literal in place trips gcc 12's
    // false overlap warning for std::string::replace.
    if (auto* field = member(name)) *field = std::string(value ? "1" : "0");
}

}  // namespace core
