/*
 * Holds formats as ordered runs that start at 0 and touch without gaps, so the last run's end is
 * the text's length. Edits over a range clamp it, cut the runs at both ends with splitAt, change
 * what lies between and finish with coalesce, which joins equal neighbours again. The lookups rely
 * on that order, and unifyParagraphs is built from them and apply.
 */
#include "runtime/text/TextRuns.h"

#include <algorithm>

namespace runtime {

namespace {
const TextFormat& defaultFormat() {
    // Static, so that formatAt can return a reference even when there are no runs.
    static const TextFormat f = TextFormat().completed();
    return f;
}
}  // namespace

void TextRuns::assign(int length, const TextFormat& format) {
    _runs.clear();
    if (length > 0) _runs.push_back({0, length, format.completed()});
}

void TextRuns::append(int count, const TextFormat& format) {
    if (count <= 0) return;
    int at = length();
    if (!_runs.empty() && _runs.back().format == format) {
        _runs.back().end += count;
        return;
    }
    _runs.push_back({at, at + count, format.isComplete() ? format : format.completed()});
}

// newLength is the length to keep. With runs 0-5 and 5-8, a newLength of 3 drops the second run
// and ends the first at 3.
void TextRuns::truncate(int newLength) {
    newLength = std::max(newLength, 0);
    while (!_runs.empty() && _runs.back().begin >= newLength) _runs.pop_back();
    if (!_runs.empty() && _runs.back().end > newLength) _runs.back().end = newLength;
}

// When i is at or past the end no run matches, and the run count is returned, which the callers
// use as an end position.
std::size_t TextRuns::splitAt(int i) {
    for (std::size_t k = 0; k < _runs.size(); ++k) {
        Run& r = _runs[k];
        if (r.begin == i) return k;
        if (r.begin < i && i < r.end) {
            // Built before the insert, which may move the runs in memory and leave r dangling.
            Run tail{i, r.end, r.format};
            r.end = i;
            _runs.insert(_runs.begin() + static_cast<std::ptrdiff_t>(k) + 1, std::move(tail));
            return k + 1;
        }
    }
    return _runs.size();
}

void TextRuns::coalesce() {
    // Packs the kept runs at the front, with out as their count. Empty runs are skipped, and a run
    // equal to the last kept one only extends it.
    std::size_t out = 0;
    for (std::size_t k = 0; k < _runs.size(); ++k) {
        if (_runs[k].begin >= _runs[k].end) continue;
        if (out > 0 && _runs[out - 1].format == _runs[k].format) {
            _runs[out - 1].end = _runs[k].end;
        } else {
            if (out != k) _runs[out] = std::move(_runs[k]);
            ++out;
        }
    }
    _runs.resize(out);
}

void TextRuns::apply(int begin, int end, const TextFormat& format) {
    begin = std::clamp(begin, 0, length());
    // begin is clamped first because it is the lower bound here; a reversed range becomes an empty
    // one.
    end = std::clamp(end, begin, length());
    if (begin == end) return;
    // On a single run 0-10, the range 3-6 gives 0-3, 3-6 and 6-10 with first 1 and last 2, so just
    // the middle run changes. Cutting at begin first keeps first valid, as the second cut falls
    // behind it.
    std::size_t first = splitAt(begin);
    std::size_t last = splitAt(end);
    for (std::size_t k = first; k < last; ++k) _runs[k].format.apply(format);
    coalesce();
}

const TextFormat& TextRuns::formatAt(int i) const {
    if (_runs.empty()) return defaultFormat();
    // Finds the first run whose end lies beyond i. Ends are exclusive, so with runs 0-5 and 5-8
    // index 5 belongs to the second.
    auto it = std::upper_bound(_runs.begin(), _runs.end(), i, [](int v, const Run& r) { return v < r.end; });
    if (it == _runs.end()) return _runs.back().format;
    return it->format;
}

TextFormat TextRuns::common(int begin, int end) const {
    begin = std::clamp(begin, 0, length());
    end = std::clamp(end, begin, length());
    if (begin == end) return formatAt(begin);
    TextFormat result;
    bool first = true;
    for (const Run& r : _runs) {
        if (r.end <= begin || r.begin >= end) continue;
        if (first) {
            result = r.format;
            first = false;
        } else {
            result.intersect(r.format);
        }
    }
    return result;
}

void TextRuns::replace(int begin, int end, int count, const TextFormat& format) {
    begin = std::clamp(begin, 0, length());
    end = std::clamp(end, begin, length());
    std::size_t first = splitAt(begin);
    std::size_t last = splitAt(end);
    _runs.erase(_runs.begin() + static_cast<std::ptrdiff_t>(first), _runs.begin() + static_cast<std::ptrdiff_t>(last));
    // Replacing 3-6 by 5 characters gives a delta of 2: a run at 6-10 moves to 8-12, and the new
    // run fills 3-8.
    int delta = count - (end - begin);
    for (std::size_t k = first; k < _runs.size(); ++k) {
        _runs[k].begin += delta;
        _runs[k].end += delta;
    }
    if (count > 0)
        _runs.insert(_runs.begin() + static_cast<std::ptrdiff_t>(first),
                     Run{begin, begin + count, format.isComplete() ? format : format.completed()});
    coalesce();
}

void TextRuns::unifyParagraphs(const std::vector<int>& breaks) {
    int n = length();
    int start = 0;
    auto unify = [&](int s, int e) {
        if (s >= e) return;
        TextFormat para = formatAt(s).paragraphPart();
        TextFormat shared = common(s, e);
        // shared holds only what the whole paragraph agrees on, so a difference from para means
        // that a later run disagrees.
        if (shared.paragraphPart() != para) apply(s, e, para);
    };
    for (int b : breaks) {
        if (b < start || b >= n) continue;
        // The break character belongs to the paragraph it ends, hence b + 1.
        unify(start, b + 1);
        start = b + 1;
    }
    unify(start, n);
}

}  // namespace runtime
