#pragma once
#include "core/models/data/Category.h"

namespace core {

// An entry of the character bar.
class Character : public Category {
public:
    static constexpr const char* CHARACTER_TYPE = "characters";
    static constexpr const char* INTEREST_TYPE = "interests";

    Character() = default;
    explicit Character(const Json& object) : Category(object) {}
    bool isCharacter() const override { return true; }
};

}  // namespace core
