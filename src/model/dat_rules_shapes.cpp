// The shared shapes of the DAT key rules: checks, entry texts, reformatting,
// and the one routine that applies a table row to a key.
#include "model/dat_rules_shapes.h"

#include "model/validators.h"

namespace qvt::datrules {

// Maps each kind to its checker: the validators pass a value by returning 0, and a table lookup
// passes it with any row but -1. IntRange and DtmfCode narrow lo and hi to int; for DtmfCode they
// are the least and greatest code length.
bool Passes(const Check& check, std::string_view value) {
  using K = Check::Kind;
  switch (check.kind) {
    case K::None:
      return true;
    case K::IntRange:
      return CheckIntRange(value, static_cast<int>(check.lo), static_cast<int>(check.hi)) == 0;
    case K::LongRange:
      return CheckLongRange(value, check.lo, check.hi) == 0;
    case K::ZeroOne:
      return CheckZeroOne(value) == 0;
    case K::DtmfCode:
      return CheckDTMFCode(value, static_cast<int>(check.lo), static_cast<int>(check.hi)) == 0;
    case K::Table:
      return check.table(value) != -1;
    case K::Validator:
      return check.validator(value) == 0;
  }
  // Reached only for a kind outside the listed ones, and such a check fails.
  return false;
}

namespace {

// Copies text into out, putting i for each "{i}" and t for each "{t}". For example, "Port {i}{x}"
// with i = 2 gives "Port 2{x}".
void AppendExpanded(std::string& out, std::string_view text, int i, int t) {
  for (std::size_t k = 0;;) {
    const auto brace = text.find('{', k);
    out.append(text, k, brace == std::string_view::npos ? std::string_view::npos : brace - k);
    if (brace == std::string_view::npos) return;
    // Near the end substr gives fewer than three characters, which never match, so a trailing "{"
    // or "{i" stays as written.
    const std::string_view mark = text.substr(brace, 3);
    if (mark == "{i}" || mark == "{t}") {
      out += std::to_string(mark[1] == 'i' ? i : t);
      k = brace + 3;
    } else {
      // Any other brace is kept, so a "{key}" in a label survives for Line1 to find.
      out += '{';
      k = brace + 1;
    }
  }
}

}  // namespace

std::string Expand(std::string_view text, int i, int t) {
  std::string out;
  out.reserve(text.size() + 4);
  AppendExpanded(out, text, i, t);
  return out;
}

// Builds into the caller's buffer, which Apply reuses as c.line1, with j standing in for "{t}".
// For head "Timers: Port {i}", label ": Hang Timer" and i = 2, the result is "Timers: Port 2: Hang
// Timer", then kNotValidDatItem, then the key.
const std::string& Line1(const KeyRule& r, const DatKeyRead& k, std::string& line) {
  line.clear();
  AppendExpanded(line, r.head, k.i, k.j);
  AppendExpanded(line, r.label, k.i, k.j);
  const auto at = line.find("{key}");
  if (at == std::string::npos) return line.append(kNotValidDatItem).append(k.key);
  return line.replace(at, 5, k.key);
}

void ReportError(DatReaderContext& c, const std::string& line1, Wording w, std::string_view received,
                 std::string_view newValue) {
  c.LogRepair(line1, w, received, newValue);
}

void Apply(DatReaderContext& c, const KeyRule& r, DatKeyRead& k) {
  if (r.odd) {
    r.odd(c, k);
    return;
  }
  std::string& v = k.value;
  bool repaired = false;
  // An empty value's substitute logs nothing and raises no flag, but it is still checked below.
  if (v.empty() && !r.emptyTo.empty()) v = r.emptyTo;
  // A prep reporting a repair raises the area flag even when the value then passes.
  if (r.prep && r.prep(v, c.settings, k.i)) repaired = true;
  if (!Passes(r.check, v)) {
    const std::string received = std::move(v);
    v = r.def;
    c.LogRepair(Line1(r, k, c.line1), r.wording, received, v, r.line3);
    repaired = true;
    // The changed flag is the one for this key's i and j.
    if (r.changed != FlagId::None) c.settings.flag(r.changed, k.i, k.j) = true;
  }
  // Formatting applies to a passing value and a default alike. For example, "7" under TwoDigits
  // becomes "07".
  switch (r.after) {
    case After::Keep:
      break;
    case After::TwoDigits:
      v = FormatTwoDigits(v);
      break;
    case After::Decimal:
      v = FormatDecimal(v);
      break;
  }
  // A row without an area, such as those of kRegen, raises no area flag.
  if (repaired && r.area) c.settings.*r.area = true;
}

std::string Upper(std::string_view text) {
  std::string out(text);
  UpperInPlace(out);
  return out;
}

// Only ASCII letters change; every other byte is kept.
void UpperInPlace(std::string& text) {
  for (char& ch : text)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
}

std::string WithoutBlanks(std::string_view text) {
  std::string out;
  for (char ch : text)
    if (ch != ' ') out += ch;
  return out;
}

// Text at least width long comes back whole and is never cut.
std::string PadLeft(std::string_view text, std::size_t width, char with) {
  if (text.size() >= width) return std::string(text);
  return std::string(width - text.size(), with) + std::string(text);
}

// Empty text is not digits, so the formatters leave "" as it is.
bool AllDigitsText(std::string_view text) {
  if (text.empty()) return false;
  for (char ch : text)
    if (ch < '0' || ch > '9') return false;
  return true;
}

// Numbers are rewritten as text, so a long digit string cannot overflow; a
// text that is not a plain number is left as it is.
std::string FormatDecimal(std::string_view number) {
  if (!AllDigitsText(number)) return std::string(number);
  const auto first = number.find_first_not_of('0');
  // "0250" gives "250", and all zeros, such as "000", give "0".
  return first == std::string_view::npos ? "0" : std::string(number.substr(first));
}

std::string FormatTwoDigits(std::string_view number) {
  // "7" gives "07", "007" gives "07", and "123" stays "123".
  if (!AllDigitsText(number)) return std::string(number);
  return PadLeft(FormatDecimal(number), 2, '0');
}

// Upper-casing counts as no repair, so it raises no area flag.
bool ToUpper(std::string& v, Settings&, int) {
  UpperInPlace(v);
  return false;
}

}  // namespace qvt::datrules
