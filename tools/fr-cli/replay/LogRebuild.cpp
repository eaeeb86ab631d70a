/*
 * Turns one value that the debug log rendered back into a Variant the driver can take.
 * RebuildLogValue parses the text with ParseLogValue, then a Rebuilder walks the parsed tree.
 * Words become empties, nulls, booleans, integers, doubles, currency, dates or single bytes, and
 * texts get their line breaks back. Arrays are filled from their nested groups. A LogPath carried
 * through the walk names each element, both for the hints and for the notes. The Rebuilder keeps
 * the first failure and a list of guesses with no repeats, which the result takes over.
 * InDataHints tells, for each method, which paths are read as currency.
 */
#include "replay/LogRebuild.h"

#include <algorithm>
#include <climits>

#include "automation/DateTime.h"
#include "automation/NumberText.h"
#include "automation/Text.h"
#include "fiscal/uReceiptTables.h"

namespace fr::replay {

namespace {

// A date as the platform wrote it: the short date's parts in its order, then hours, minutes and
// seconds, whatever separates them (the driver's own formats separate them by blanks).
bool tryLogDate(std::u16string_view w, const TFormatSettings& fs, double& out) {
    // The platform's own conversion is tried first; only when it fails is the text split by hand
    // into runs of digits.
    if (tryTextToDateTime(w, fs, out)) return true;
    std::vector<int> parts;
    // Each run of digits becomes one part. Blanks, dots, colons, slashes and dashes are skipped,
    // and any other character rejects the text: "09.12.2026 14:05:30" gives 9, 12, 2026, 14, 5,
    // 30.
    for (size_t i = 0; i < w.size();) {
        if (!(w[i] >= u'0' && w[i] <= u'9')) {
            if (std::u16string_view(u" .:/-").find(w[i]) == std::u16string_view::npos) return false;
            ++i;
            continue;
        }
        int v = 0, digits = 0;
        for (; i < w.size() && w[i] >= u'0' && w[i] <= u'9'; ++i, ++digits) v = v * 10 + (w[i] - u'0');
        // A run longer than four digits can be no part of a date or a time.
        if (digits > 4) return false;
        parts.push_back(v);
    }
    // Three parts are a date alone, five add hours and minutes, and six add seconds.
    if (parts.size() != 3 && parts.size() != 5 && parts.size() != 6) return false;
    const std::u16string order = asciiLowerCase(fs.ShortDateFormat);
    const size_t y = order.find(u'y'), m = order.find(u'm'), d = order.find(u'd');
    if (y == std::u16string::npos || m == std::u16string::npos || d == std::u16string::npos) return false;
    // rank counts how many of the three letters come before pos, which gives that part's place
    // among the first three parts. For "dd.mm.yyyy", d at 0 ranks 0, m at 3 ranks 1 and y at 6
    // ranks 2, so 9, 12, 2026 read as day 9, month 12, year 2026.
    auto rank = [&](size_t pos) { return (pos > y) + (pos > m) + (pos > d); };
    const int year = parts[static_cast<size_t>(rank(y))], month = parts[static_cast<size_t>(rank(m))],
              day = parts[static_cast<size_t>(rank(d))];
    const int hour = parts.size() > 3 ? parts[3] : 0, minute = parts.size() > 4 ? parts[4] : 0,
              second = parts.size() > 5 ? parts[5] : 0;
    // Whether the numbers form a real date and time, such as month 13 or hour 25, is left to
    // tryEncodeDateTime.
    return tryEncodeDateTime(year, month, day, hour, minute, second, 0, out);
}

// Walks one parsed log value and builds its Variant. It holds references to the hints and the
// formats, so it must not outlive them. Guesses and the failure gather over the whole walk and are
// read by RebuildLogValue afterwards.
class Rebuilder {
public:
    Rebuilder(const LogHints& hints, const TFormatSettings& fs) : hints(hints), fs(fs) {}

    // A Group is only valid as a row inside an array, where fill reaches it. Meeting one here,
    // including as a leaf of an array, fails.
    std::optional<Variant> node(const dispatch::LogNode& n, LogPath& path) {
        switch (n.kind) {
            case dispatch::LogNode::Kind::Text: return text(n.text);
            case dispatch::LogNode::Kind::Word: return word(n.text, path);
            case dispatch::LogNode::Kind::Array: return array(n, path);
            case dispatch::LogNode::Kind::Group: break;
        }
        return fail(u"a group outside an array");
    }

    // Keeps one note for each distinct path and choice. From three levels on, the last index shows
    // as *, so [0,4,0] and [0,4,1] read as currency give the single note "[0,4,*] → currency".
    void guess(const LogPath& path, const std::u16string& what) {
        LogPath shown = path;
        // Rows of a table are alike: one note a column.
        if (shown.size() >= 3) shown.back() = -1;
        const std::u16string g = PathText(shown) + u" " + what;
        if (std::find(guesses.begin(), guesses.end(), g) == guesses.end()) guesses.push_back(g);
    }

    std::vector<std::u16string> guesses;
    std::u16string failure;

private:
    // Only the first reason is kept, so the message names the earliest element that could not be
    // rebuilt. The nullopt then passes up through fill and array.
    std::optional<Variant> fail(const std::u16string& why) {
        if (failure.empty()) failure = why;
        return std::nullopt;
    }

    // The log writes a line break as a backslash followed by n. Each one becomes CR LF, and the
    // note is added once however many texts held one.
    std::optional<Variant> text(const std::u16string& t) {
        if (t.find(u"\\n") != std::u16string::npos) {
            if (std::find(guesses.begin(), guesses.end(), kLineBreaks) == guesses.end()) guesses.push_back(kLineBreaks);
            return Variant(replaceAll(t, u"\\n", u"\r\n"));
        }
        return Variant(t);
    }

    // The order of the tests matters: keywords, then integers, then decimals, then dates, then a
    // lone character.
    std::optional<Variant> word(const std::u16string& w, const LogPath& path) {
        if (w == u"EMPTY") return Variant();
        if (w == u"NULL") return Variant::null();
        if (w == u"True") return Variant(true);
        if (w == u"False") return Variant(false);
        if (w.empty()) {
            // What the log writes as nothing: 64-bit and unsigned integers, decimals, errors.
            guess(path, u"(не записано) → EMPTY");
            return Variant();
        }
        // A word starting with $ is taken as an object, and no object can be rebuilt from the log.
        if (w[0] == u'$') return fail(PathText(path) + u" объект " + w + u" не восстановить");
        // Without hints, every word reads as it stands.
        const LogHint hint = hints ? hints(path) : LogHint::AsRead;
        int64_t i = 0;
        // An integer under a currency hint is scaled by 10000, the fixed four decimals of
        // currency, so "89" becomes 890000. Other integers stay int32 when they fit and become
        // double otherwise.
        if (tryTextToInt64(w, i)) {
            if (hint == LogHint::Currency) {
                guess(path, u"→ currency");
                return Variant::currency(i * 10000);
            }
            if (i >= INT32_MIN && i <= INT32_MAX) return Variant(static_cast<int32_t>(i));
            guess(path, u"→ double");
            return Variant(static_cast<double>(i));
        }
        if (std::optional<std::u16string> n = number(w)) {
            if (hint == LogHint::Currency) {
                int64_t scaled = 0;
                // A decimal under a currency hint such as "89.9" goes through tryTextToCurrency.
                // If that fails, or there is no hint, it becomes a double.
                if (tryTextToCurrency(*n, fs, scaled) == NumberParse::Ok) {
                    guess(path, u"→ currency");
                    return Variant::currency(scaled);
                }
            }
            double d = 0;
            // number() has already checked that this text parses, so the result is not tested
            // again.
            tryTextToDouble(*n, fs, d);
            guess(path, u"→ double");
            return Variant(d);
        }
        double date = 0;
        if (tryLogDate(w, fs, date)) return Variant::date(date);
        // A lone character below 256 that matched nothing above, such as a letter, becomes a
        // one-byte unsigned integer holding its code.
        if (w.size() == 1 && w[0] < 256) {
            guess(path, u"→ байт");
            return Variant::ofInt(VarType::UI1, w[0]);
        }
        return fail(PathText(path) + u" «" + w + u"» не читается как значение");
    }

    // The number in fs's format; a log from a system with the other separator reads too.
    std::optional<std::u16string> number(const std::u16string& w) const {
        double d = 0;
        if (tryTextToDouble(w, fs, d)) return w;
        std::u16string other = w;
        // The other separator is swapped for fs's own: with ',' as separator, "89.9" becomes
        // "89,9". The swapped text is returned only when the swap changed something and the result
        // parses, so callers must convert the returned text, not w.
        const char16_t alt = fs.DecimalSeparator == u'.' ? u',' : u'.';
        std::replace(other.begin(), other.end(), alt, fs.DecimalSeparator);
        if (other != w && tryTextToDouble(other, fs, d)) return other;
        return std::nullopt;
    }

    std::optional<Variant> array(const dispatch::LogNode& a, LogPath& path) {
        // Counts per dimension from the first group at each level; every group must agree.
        std::vector<ArrayBound> bounds(static_cast<size_t>(a.dims));
        // The array node holds one top group. Its item count is the last dimension, its first
        // item's count the one before, and so on down to dimension 1.
        const dispatch::LogNode* g = &a.items.front();
        for (int d = a.dims; d >= 1; --d) {
            bounds[static_cast<size_t>(d - 1)].count = static_cast<uint32_t>(g->items.size());
            if (d > 1) {
                // An empty group ends the descent. Its level already counts zero, so total is zero
                // and an empty array comes back.
                if (g->items.empty()) break;
                g = &g->items.front();
            }
        }
        uint64_t total = 1;
        for (const ArrayBound& b : bounds) total *= b.count;
        // Any zero count gives an array with one empty dimension instead of the logged shape.
        if (total == 0) return Variant(VariantArray(std::vector<ArrayBound>{ArrayBound{0, 0}}));
        VariantArray out(bounds);
        std::vector<int32_t> index(static_cast<size_t>(a.dims));
        size_t off = 0;
        // fill writes the elements into consecutive slots of out.items() in the order it visits
        // them, with the first index varying fastest.
        if (!fill(a.items.front(), a.dims, bounds, index, out, off, path)) return std::nullopt;
        return Variant(std::move(out));
    }

    // Every group must match the count taken from the first group at its level, so ragged rows
    // fail. Above dimension 1 it recurses into each item. At dimension 1 each item is a leaf, and
    // the path is extended by the whole index: in a table at InData element 0, cell (4,2) is
    // visited with the path [0,4,2].
    bool fill(const dispatch::LogNode& g, int d, const std::vector<ArrayBound>& bounds, std::vector<int32_t>& index,
              VariantArray& out, size_t& off, LogPath& path) {
        if (g.items.size() != bounds[static_cast<size_t>(d - 1)].count) {
            fail(PathText(path) + u" строки массива разной длины");
            return false;
        }
        for (size_t k = 0; k < g.items.size(); ++k) {
            index[static_cast<size_t>(d - 1)] = static_cast<int32_t>(k);
            if (d > 1) {
                if (!fill(g.items[k], d - 1, bounds, index, out, off, path)) return false;
                continue;
            }
            const size_t depth = path.size();
            path.insert(path.end(), index.begin(), index.end());
            std::optional<Variant> v = node(g.items[k], path);
            // The path is cut back whether or not the node succeeded, so the next sibling starts
            // from the parent's path.
            path.resize(depth);
            if (!v) return false;
            out.items()[off++] = std::move(*v);
        }
        return true;
    }

    static constexpr const char16_t* kLineBreaks = u"\\n → CR LF";
    const LogHints& hints;
    const TFormatSettings& fs;
};

}  // namespace

// Negative entries show as *: {0,4,-1} gives "[0,4,*]".
std::u16string PathText(const LogPath& path) {
    std::u16string s = u"[";
    for (size_t i = 0; i < path.size(); ++i) {
        if (i) s += u',';
        s += path[i] < 0 ? u"*" : utf8ToUtf16(std::to_string(path[i]));
    }
    return s + u"]";
}

// Text the parser cannot read gives no value and a failure. Otherwise the value is what the
// Rebuilder made, which is nullopt when it failed. The parser's notes on stretched texts follow
// the Rebuilder's guesses.
LogRebuild RebuildLogValue(std::u16string_view text, const LogHints& hints, const TFormatSettings& fs) {
    LogRebuild r;
    std::optional<dispatch::LogValueParse> parsed = dispatch::ParseLogValue(text);
    if (!parsed) {
        r.failure = u"значение не читается";
        return r;
    }
    Rebuilder b(hints, fs);
    LogPath path;
    r.value = b.node(parsed->value, path);
    r.guesses = std::move(b.guesses);
    for (const std::u16string& t : parsed->stretched)
        r.guesses.push_back(u"кавычка перед «; » внутри текста: «" + t + u"» прочитан одним текстом");
    r.failure = std::move(b.failure);
    return r;
}

// Method names are compared ignoring case. ENCASH and PRINTCORRECTIONRECEIPT read only element [1]
// as currency. Other methods get an empty function, which the Rebuilder treats as AsRead
// everywhere.
LogHints InDataHints(std::u16string_view method) {
    const std::u16string m = asciiUpperCase(method);
    if (m == u"ENCASH" || m == u"PRINTCORRECTIONRECEIPT")
        return [](const LogPath& p) { return p == LogPath{1} ? LogHint::Currency : LogHint::AsRead; };
    if (m == u"PRINTRECEIPT")
        return [](const LogPath& p) {
            // The columns the receipt's tables read as currency: prices, discounts, tax amounts,
            // payments and the receipt's sums.
            VarType type = VarType::Empty;
            // In PrintReceipt's InData, elements 0 and 1 are tables addressed by column, then row,
            // and element 2 is addressed by index alone. A cell whose column type in the receipt
            // tables is CY is read as currency.
            if (p.size() == 3 && p[0] == 0) type = ItemColumnType(p[1]);
            if (p.size() == 3 && p[0] == 1) type = PaymentColumnType(p[1]);
            if (p.size() == 2 && p[0] == 2) type = CommonParameterType(p[1]);
            return type == VarType::CY ? LogHint::Currency : LogHint::AsRead;
        };
    return {};
}

}  // namespace fr::replay
