#pragma once
#include "runtime/loader/TextFieldFactory.h"
#include "runtime/text/TextField.h"

namespace runtime {

class Library;

// Connects clip libraries to the text runtime: their text-field symbols
// become TextFields, their font symbols embedded font names.
class TextSymbols {
public:
    // Registers the text-field maker with the libraries. Linking TextField
    // does this already; programs that load libraries without touching
    // TextField themselves call it once.
    static void install();
    static TextFieldPtr makeTextField(const TextFieldSpec& spec);
    // Each font symbol of the library names the installed face it stands for.
    static void registerFonts(const Library& library);
};

}  // namespace runtime
