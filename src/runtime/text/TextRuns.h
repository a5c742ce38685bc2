#pragma once
#include <vector>

#include "runtime/text/TextFormat.h"

namespace runtime {

// The character formats of a text as consecutive runs over UTF-16 indices.
// Every run carries a complete format, and neighbouring runs always differ.
class TextRuns {
public:
    struct Run {
        int begin = 0, end = 0;
        TextFormat format;
        bool operator==(const Run&) const = default;
    };

    TextRuns() = default;
    // One run of `length` characters in `format` (completed).
    TextRuns(int length, const TextFormat& format) { assign(length, format); }
    void assign(int length, const TextFormat& format);

    int length() const { return _runs.empty() ? 0 : _runs.back().end; }
    const std::vector<Run>& runs() const { return _runs; }
    bool empty() const { return _runs.empty(); }
    bool operator==(const TextRuns&) const = default;

    // Adds characters at the end (used while building a text).
    void append(int count, const TextFormat& format);
    // Removes the last `count` characters.
    void truncate(int newLength);
    // Applies the given properties over [begin, end).
    void apply(int begin, int end, const TextFormat& format);
    // The format of character i (the last character's when i is past the end).
    const TextFormat& formatAt(int i) const;
    // The properties shared by every character of [begin, end).
    TextFormat common(int begin, int end) const;
    // Replaces [begin, end) by `count` characters in `format`.
    void replace(int begin, int end, int count, const TextFormat& format);
    // Gives each paragraph the paragraph properties of its first character.
    // `breaks` are the indices of the paragraph-break characters, ascending.
    void unifyParagraphs(const std::vector<int>& breaks);

private:
    // Makes a run boundary at i and returns the index of the run starting there.
    std::size_t splitAt(int i);
    void coalesce();
    std::vector<Run> _runs;
};

}  // namespace runtime
