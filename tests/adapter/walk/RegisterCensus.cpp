/*
 * Reads the emulator's folder into a census. The tape text is split at each heading, and each
 * document is reduced to a key according to the captions it holds. Cash and the open-receipt flag
 * come from the state JSON. Count and CashMoved answer only from Documents, and DocumentsText
 * formats keys for the walk's messages.
 */
#include "RegisterCensus.h"

#include <fstream>
#include <sstream>

#include "automation/Text.h"
#include "uEmuState.h"

namespace fr::walk {

namespace {
std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// The amount after "=" on the first line that holds the caption.
std::string amountAfter(const std::string& doc, const char* caption) {
    std::istringstream lines(doc);
    for (std::string line; std::getline(lines, line);) {
        if (!has(line, caption)) continue;
        // The amount is everything after the last '=' on the line, so a line ending "=12.34" gives
        // "12.34".
        const size_t eq = line.rfind('=');
        if (eq != std::string::npos) return line.substr(eq + 1);
    }
    // "?" has no digits, so cents turns it into 0.
    return "?";
}

std::string keyOf(const std::string& doc) {
    // The receipt caption is tested first, and an annulled receipt gets no amount, so it never
    // moves cash. The closing-report caption is tested before the opening one, so a document
    // holding both counts as "z".
    if (has(doc, "КАССОВЫЙ ЧЕК")) return has(doc, "ЧЕК АННУЛИРОВАН") ? "annulled" : "sale " + amountAfter(doc, "ИТОГ");
    if (has(doc, "ВНЕСЕНИЕ")) return "deposit " + amountAfter(doc, "СУММА");
    if (has(doc, "ВЫПЛАТА")) return "withdrawal " + amountAfter(doc, "СУММА");
    if (has(doc, "ОТЧЁТ О ЗАКРЫТИИ СМЕНЫ")) return "z";
    if (has(doc, "ОТКРЫТИЕ СМЕНЫ")) return "open-day";
    return "other";
}

// "12.34" as 1234; the tape writes two decimals.
int64_t cents(const std::string& amount) {
    int64_t v = 0;
    // Only digits count and separators are skipped: "12.34" gives 1234 and "1 000.50" gives
    // 100050.
    for (char ch : amount)
        if (ch >= '0' && ch <= '9') v = v * 10 + (ch - '0');
    return v;
}
}  // namespace

int TRegisterCensus::Count(const std::string& key) const {
    int n = 0;
    // A key matches only exactly, amount included, so Count("sale 1.00") does not count "sale
    // 2.00".
    for (const auto& d : Documents) n += d == key;
    return n;
}

int64_t TRegisterCensus::CashMoved(size_t from) const {
    int64_t moved = 0;
    for (size_t i = from; i < Documents.size(); ++i) {
        const std::string& d = Documents[i];
        const size_t blank = d.find(' ');
        // Keys without an amount ("z", "open-day", "annulled", "other") move nothing.
        if (blank == std::string::npos) continue;
        const std::string kind = d.substr(0, blank);
        // Example: "deposit 50.00", "sale 1.00", "withdrawal 7.00" from 0 give 5000 + 100 - 700 =
        // 4400.
        const int64_t sum = cents(d.substr(blank + 1));
        // Every sale of the walk is paid in cash.
        if (kind == "sale" || kind == "deposit") moved += sum;
        if (kind == "withdrawal") moved -= sum;
    }
    return moved;
}

TRegisterCensus ReadRegister(const std::filesystem::path& emulatorFolder) {
    TRegisterCensus c;
    const std::string tape = readAll(emulatorFolder / "tape.txt");
    // Each document begins with the register's heading.
    const std::string heading = "ЭМУЛЯТОР ФИСКАЛЬНОГО РЕГИСТРАТОРА";
    // Text before the first heading is ignored. Each document runs up to the next heading or to
    // the end of the tape.
    for (size_t at = tape.find(heading); at != std::string::npos;) {
        const size_t next = tape.find(heading, at + heading.size());
        c.Documents.push_back(keyOf(tape.substr(at, next == std::string::npos ? std::string::npos : next - at)));
        at = next;
    }
    const emu::TEmuState state = emu::stateFromJson(readAll(emulatorFolder / "state.json"));
    c.Cash = state.cash;
    c.ReceiptOpen = state.open.receipt.has_value();
    return c;
}

std::string DocumentsText(const std::vector<std::string>& documents, size_t from) {
    std::string out;
    // Keys from index `from` are joined with ", ". An empty result, including a `from` past the
    // end, gives "none".
    for (size_t i = from; i < documents.size(); ++i) out += (out.empty() ? "" : ", ") + documents[i];
    return out.empty() ? "none" : out;
}

}  // namespace fr::walk
