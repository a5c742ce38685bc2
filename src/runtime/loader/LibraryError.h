#pragma once
#include <stdexcept>
#include <string>

namespace runtime {

// A clip library that cannot be used. The text names the library file, the
// file inside it, the symbol and the place in library.json (a JSON pointer),
// as far as they are known:
//   ui.clip: library.json: symbol "Hero" at /symbols/Hero/children/2/symbol: unknown symbol "Helo"
class LibraryError : public std::runtime_error {
public:
    LibraryError(std::string file, std::string symbol, std::string path, std::string problem)
        : std::runtime_error(compose(file, symbol, path, problem)),
          _file(std::move(file)), _symbol(std::move(symbol)), _path(std::move(path)), _problem(std::move(problem)) {}

    const std::string& file() const { return _file; }
    const std::string& symbol() const { return _symbol; }
    const std::string& path() const { return _path; }
    const std::string& problem() const { return _problem; }

private:
    static std::string compose(const std::string& file, const std::string& symbol, const std::string& path,
                               const std::string& problem) {
        std::string s = file.empty() ? std::string("clip library") : file;
        s += ": ";
        if (!symbol.empty()) s += "symbol \"" + symbol + "\" ";
        if (!path.empty()) s += "at " + path + ": ";
        else if (!symbol.empty()) s += ": ";
        return s + problem;
    }
    std::string _file, _symbol, _path, _problem;
};

}  // namespace runtime
