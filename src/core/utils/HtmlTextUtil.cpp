/*
 * Fills text fields with copy in which delimited keys are replaced from a substitution table, and
 * handles taps on links in that copy. The table, the style sheets, the number words and the copy
 * lookup live in one shared state, created on first use and kept until the reset. Setting a field
 * substitutes first, then applies a style sheet, then hands the text to the field, and last
 * listens for links if the resulting markup has one. Link taps leave as events through the core
 * dispatcher. Substitutions and sheets must be loaded before a field is set, since fields already
 * filled are not revisited.
 */
#include "core/utils/HtmlTextUtil.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>

#include "core/events/CoreEventDispatcher.h"
#include "core/events/ModalEvents.h"
#include "core/utils/BitmapUtils.h"
#include "runtime/core/Attachments.h"
#include "runtime/events/TextEvent.h"
#include "runtime/text/HtmlTextParser.h"

namespace core {

namespace {

// Everything the utility remembers between calls. An unset numberWords means the list has not been
// loaded yet, which differs from a loaded list without useful words.
struct State {
    std::map<std::string, std::string> table{{"", "#"}};
    std::array<runtime::StyleSheetPtr, HtmlTextUtil::CSS_INDEX_COUNT> sheets{};
    std::optional<std::vector<std::string>> numberWords;
    HtmlTextUtil::CopyLookup copyLookup;
};

std::unique_ptr<State>& statePtr() {
    static std::unique_ptr<State> state;
    return state;
}

State& state() {
    auto& s = statePtr();
    if (!s) {
        s = std::make_unique<State>();
        runtime::Attachments::attach(s.get(), "HtmlTextUtil", HtmlTextUtil::resetForTesting, runtime::Attachments::Ends::withItsOwner);
    }
    return *s;
}

// Returns one part more than there are delimiters, so the result is never empty and callers may
// read the first part unchecked. The parts are views into the text and must not outlive it.
std::vector<std::string_view> split(std::string_view text, char delim) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = text.find(delim, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// Reads a number from the start of the text like parseFloat: leading white
// space allowed, trailing text ignored; nullopt when no number starts there.
std::optional<double> leadingNumber(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    double v = std::strtod(begin, &end);
    if (end == begin) return std::nullopt;
    // strtod also reads hex, "inf" and "nan"; a decimal reading is wanted.
    std::string_view read(begin, static_cast<std::size_t>(end - begin));
    // Rejects the whole reading: "0x10" gives no number rather than 16 or 0, while "12 left" still
    // gives 12.
    if (read.find_first_of("xXnNiI") != std::string_view::npos) return std::nullopt;
    return v;
}

std::string decimal(const nlohmann::ordered_json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer()) return std::to_string(v.get<long long>());
    if (v.is_number_unsigned()) return std::to_string(v.get<unsigned long long>());
    if (v.is_number_float()) {
        double d = v.get<double>();
        // Whole floats lose their fraction, so 5.0 becomes "5" where dump() would write "5.0". The
        // size limit keeps the cast within the range of long long.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
        std::string s = v.dump();
        return s;
    }
    if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
    return "";
}

bool startsStyled(std::string_view text) { return !text.empty() && text.front() == '<'; }

// The address serves as the identity, not the value; being static, it is the same for each link
// listener.
const void* linkOwner() {
    static const char owner = 0;
    return &owner;
}

}  // namespace

void HtmlTextUtil::init() { state(); }

void HtmlTextUtil::textSubstitutions(const nlohmann::ordered_json& map) {
    if (!map.is_object()) return;
    auto& table = state().table;
    // Merges into the table: a repeated key takes the new value, and keys absent from the map
    // stay.
    for (const auto& [key, value] : map.items()) table[key] = decimal(value);
}

void HtmlTextUtil::setSubstitution(const std::string& key, const std::string& value) { state().table[key] = value; }

void HtmlTextUtil::setCssInfo(const std::vector<std::string>& list) {
    auto& sheets = state().sheets;
    for (std::size_t i = 0; i < sheets.size() && i < list.size(); ++i) {
        // An empty entry leaves the sheet already at that index in place.
        if (list[i].empty()) continue;
        auto sheet = runtime::StyleSheet::create();
        sheet->parseCSS(list[i]);
        sheets[i] = sheet;
    }
}

void HtmlTextUtil::setCssInfo(const nlohmann::ordered_json& list) {
    if (!list.is_array()) {
        state();
        return;
    }
    std::vector<std::string> texts;
    // A non-string entry becomes an empty text instead of being dropped, so later entries keep
    // their style index.
    for (const auto& entry : list) texts.push_back(entry.is_string() ? entry.get<std::string>() : "");
    setCssInfo(texts);
}

runtime::StyleSheetPtr HtmlTextUtil::getSheet(int index) {
    if (index < 0 || index >= CSS_INDEX_COUNT) return nullptr;
    return state().sheets[static_cast<std::size_t>(index)];
}

std::string HtmlTextUtil::replaceText(std::string_view text, Values values) {
    const auto& table = state().table;
    std::string result(text);
    // Inserted values may hold delimiters themselves, so the result is scanned again. The pass
    // limit ends the loop for values that refer to themselves.
    for (int pass = 0; pass < MAX_PASSES && result.find(textSubDelim) != std::string::npos; ++pass) {
        std::vector<std::string_view> pieces = split(result, textSubDelim);
        std::string out;
        out.reserve(result.size());
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            // Splitting at the delimiter puts literal text at even positions and keys at odd ones.
            // An unknown key yields nothing.
            if (i % 2 == 0) {
                out.append(pieces[i]);
                continue;
            }
            auto found = table.find(std::string(pieces[i]));
            std::string value = found == table.end() ? std::string() : found->second;
            if (i + 1 < pieces.size()) {
                if (auto n = leadingNumber(value)) {
                    std::vector<std::string_view> forms = split(pieces[i + 1], '|');
                    // Four parts after a numeric value choose singular or plural. With "
                    // |day|days| left", the value 1 gives "1 day left" and 3 gives "3 days left".
                    if (forms.size() == 4) {
                        out.append(values == Values::Escaped ? runtime::HtmlTextParser::escape(value) : value);
                        out.append(forms[0]);
                        out.append(*n == 1 ? forms[1] : forms[2]);
                        out.append(forms[3]);
                        // Skips the piece just written as plural forms; the next one is a key
                        // again, so the odd and even roles hold.
                        ++i;
                        continue;
                    }
                }
            }
            out.append(values == Values::Escaped ? runtime::HtmlTextParser::escape(value) : value);
        }
        // The pieces point into the old result, so it may be replaced only after they have all
        // been used.
        result = std::move(out);
    }
    return result;
}

void HtmlTextUtil::setFieldText(const runtime::TextFieldPtr& tf, std::optional<std::string_view> text,
                                int styleIndex) {
    if (!tf) return;
    std::string copy(text.value_or(""));
    // Decided before substitution, so that a value cannot turn plain copy into markup. In styled
    // copy the values are escaped instead.
    const bool styled = styleIndex == CSS_INDEX_LOADED || startsStyled(copy);
    if (copy.find(textSubDelim) != std::string::npos)
        copy = replaceText(copy, styled ? Values::Escaped : Values::AsIs);
    // Without a sheet for the index, the field keeps the style sheet and white-space setting it
    // had.
    runtime::StyleSheetPtr sheet = getSheet(styleIndex);
    if (sheet) {
        tf->setStyleSheet(sheet);
        tf->setCondenseWhite(true);
    }
    if (styleIndex == CSS_INDEX_LOADED) {
        tf->setHtmlText(copy);
    } else if (styled) {
        BitmapUtils::replaceFieldWithBitmap(tf, copy);
    } else {
        // A plain copy stays plain even when a value begins with "<".
        tf->setText(copy);
        BitmapUtils::replaceFieldWithBitmap(tf, BitmapUtils::NULL_STRING);
    }
    if (hasHyperLink(*tf)) {
        tf->addEventListener(runtime::TextEvent::LINK,
                             runtime::Listener::function(linkOwner(), "HtmlTextUtil.link", [](runtime::Event& e) {
                                 if (auto* te = dynamic_cast<runtime::TextEvent*>(&e)) onLinkTapped(te->text);
                             }));
    }
}

bool HtmlTextUtil::hasHyperLink(const runtime::TextField& tf) {
    return tf.htmlText().find("</a>") != std::string::npos;
}

std::string HtmlTextUtil::getWordForNumber(long long n) {
    auto& s = state();
    if (!s.numberWords) {
        std::optional<std::string> copy = s.copyLookup ? s.copyLookup(NUMBERS_TO_WORDS) : std::nullopt;
        // The text must outlive the views the split hands out.
        const std::string text = copy.value_or("");
        std::vector<std::string> words;
        for (std::string_view w : split(text, ',')) words.emplace_back(w);
        s.numberWords = std::move(words);
    }
    // With the list "zero,one,two", 2 gives "two", while 7 and -1 fall outside and come back as
    // digits.
    if (n >= 0 && static_cast<unsigned long long>(n) < s.numberWords->size())
        return (*s.numberWords)[static_cast<std::size_t>(n)];
    return std::to_string(n);
}

void HtmlTextUtil::setCopyLookup(CopyLookup lookup) {
    // A store installed later is read afresh rather than shadowed by an empty list.
    state().copyLookup = std::move(lookup);
    state().numberWords.reset();
}

// Targets have the form kind|value: "url|a|b" opens "a", since parts after the second are ignored.
// An unknown kind dispatches nothing.
void HtmlTextUtil::onLinkTapped(const std::string& target) {
    std::vector<std::string_view> parts = split(target, '|');
    std::string kind(parts[0]);
    std::string value = parts.size() > 1 ? std::string(parts[1]) : std::string();
    if (kind == "email") CoreEventDispatcher::dispatch(ModalEvents::OPEN_MAIL_DOC, {{"email", value}});
    else if (kind == "url") CoreEventDispatcher::dispatch(ModalEvents::OPEN_EXTERNAL_URL, {{"link", value}});
    else if (kind == "modal") CoreEventDispatcher::dispatch(ModalEvents::SHOW_MODAL, {{"id", value}});
}

void HtmlTextUtil::resetForTesting() {
    auto& s = statePtr();
    if (!s) return;
    // Detaching needs the state's address, so it comes before the pointer is cleared. The next use
    // builds a fresh state.
    runtime::Attachments::detach(s.get());
    s.reset();
}

}  // namespace core
