#include "runtime/loader/TextFieldFactory.h"

#include "runtime/text/TextSymbols.h"

namespace runtime {

namespace {
TextFieldFactory::Maker& maker() {
    static TextFieldFactory::Maker m;
    return m;
}
}  // namespace

void TextFieldFactory::set(Maker m) { maker() = std::move(m); }

bool TextFieldFactory::hasMaker() { return static_cast<bool>(maker()); }

DisplayObjectPtr TextFieldFactory::make(const TextFieldSpec& spec) {
    if (auto& m = maker()) {
        if (auto obj = m(spec)) return obj;
    }
    // Without a registered maker, the one set-up of a field from a symbol.
    return TextSymbols::makeTextField(spec);
}

}  // namespace runtime
