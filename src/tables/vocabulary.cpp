// The controller's speech vocabulary: 236 words and sounds, a blank separator
// row, and the 19 voice tracks the user records, each with its word number.
#include "tables/vocabulary.h"

#include <iterator>

#include "tables/text_rules.h"

namespace qvt {

namespace {

// Word numbers "000"-"235" are the built-in words (spelled as the controller
// lists them, "FOURTY" included); the separator only puts a blank line into
// the list; "236"-"254" are the voice tracks.  There is no DVR20.
constexpr TableRow kVocabulary[] = {
    {"ZERO", "000"}, {"ONE", "001"}, {"TWO", "002"}, {"THREE", "003"},
    {"FOUR", "004"}, {"FIVE", "005"}, {"SIX", "006"}, {"SEVEN", "007"},
    {"EIGHT", "008"}, {"NINE", "009"}, {"TEN", "010"}, {"ELEVEN", "011"},
    {"TWELVE", "012"}, {"THIRTEEN", "013"}, {"FOURTEEN", "014"}, {"FIFTEEN", "015"},
    {"SIXTEEN", "016"}, {"SEVENTEEN", "017"}, {"EIGHTEEN", "018"}, {"NINETEEN", "019"},
    {"TWENTY", "020"}, {"THIRTY", "021"}, {"FOURTY", "022"}, {"FIFTY", "023"},
    {"SIXTY", "024"}, {"SEVENTY", "025"}, {"EIGHTY", "026"}, {"NINETY", "027"},
    {"HUNDRED", "028"}, {"THOUSAND", "029"}, {"A", "030"}, {"B", "031"},
    {"C", "032"}, {"D", "033"}, {"E", "034"}, {"F", "035"},
    {"G", "036"}, {"H", "037"}, {"I", "038"}, {"J", "039"},
    {"K", "040"}, {"L", "041"}, {"M", "042"}, {"N", "043"},
    {"O", "044"}, {"P", "045"}, {"Q", "046"}, {"R", "047"},
    {"S", "048"}, {"T", "049"}, {"U", "050"}, {"V", "051"},
    {"W", "052"}, {"X", "053"}, {"Y", "054"}, {"Z", "055"},
    {"ABOVE", "056"}, {"ACTIVE", "057"}, {"AFTERNOON", "058"}, {"ALERT", "059"},
    {"ALL", "060"}, {"AMATEUR", "061"}, {"AMPS", "062"}, {"AND", "063"},
    {"ANSWER", "064"}, {"APRIL", "065"}, {"ASSOCIATION", "066"}, {"AT", "067"},
    {"AUGUST", "068"}, {"AUTO", "069"}, {"AUTOMATIC", "070"}, {"AUXILIARY", "071"},
    {"AVERAGE", "072"}, {"A.M.", "073"}, {"BAND", "074"}, {"BASE", "075"},
    {"BATTERY", "076"}, {"BELOW", "077"}, {"BUSY", "078"}, {"BY", "079"},
    {"CALIBRATE", "080"}, {"CALL", "081"}, {"CANCEL", "082"}, {"CARRIER", "083"},
    {"CAUTION", "084"}, {"CHANGE", "085"}, {"CHECK", "086"}, {"CLEAR", "087"},
    {"CLOCK", "088"}, {"CODE", "089"}, {"COMPLETE", "090"}, {"COMPUTER", "091"},
    {"CONNECT", "092"}, {"CONNECTED", "093"}, {"CONTROL", "094"}, {"CONTROLLER", "095"},
    {"CURRENT", "096"}, {"DANGER", "097"}, {"DATE", "098"}, {"DAY", "099"},
    {"DECEMBER", "100"}, {"DEGREES", "101"}, {"DEVIATION", "102"}, {"DIRECTION", "103"},
    {"DISCONNECTED", "104"}, {"DOWN", "105"}, {"EAST", "106"}, {"ECHO", "107"},
    {"EMERGENCY", "108"}, {"ENTER", "109"}, {"EQUAL", "110"}, {"ERROR", "111"},
    {"EVENING", "112"}, {"FAILURE", "113"}, {"FEBRUARY", "114"}, {"FEET", "115"},
    {"FREQUENCY", "116"}, {"FRIDAY", "117"}, {"FROM", "118"}, {"FULL", "119"},
    {"GET", "120"}, {"GO", "121"}, {"GOOD", "122"}, {"HAM", "123"},
    {"HELLO", "124"}, {"HELP", "125"}, {"HERTZ", "126"}, {"HIGH", "127"},
    {"HOLD", "128"}, {"HOUR", "129"}, {"INTERNET", "130"}, {"INTRUDER", "131"},
    {"IS", "132"}, {"JANUARY", "133"}, {"JULY", "134"}, {"JUNE", "135"},
    {"LEFT", "136"}, {"LIGHT", "137"}, {"LINE", "138"}, {"LINK", "139"},
    {"LOCK", "140"}, {"LOW", "141"}, {"MANUAL", "142"}, {"MARCH", "143"},
    {"MAXIMUM", "144"}, {"MAY", "145"}, {"MEETING", "146"}, {"MEGA", "147"},
    {"MESSAGES", "148"}, {"METER", "149"}, {"MILES_PER_HOUR", "150"}, {"MINIMUM", "151"},
    {"MINUS", "152"}, {"MINUTES", "153"}, {"MIX", "154"}, {"MONDAY", "155"},
    {"MONITOR", "156"}, {"MORNING", "157"}, {"MUTE", "158"}, {"NEGATIVE", "159"},
    {"NET", "160"}, {"NIGHT", "161"}, {"NO", "162"}, {"NORTH", "163"},
    {"NOT", "164"}, {"NOVEMBER", "165"}, {"NUMBER", "166"}, {"OCLOCK", "167"},
    {"OCTOBER", "168"}, {"OF", "169"}, {"OFF", "170"}, {"ON", "171"},
    {"OPERATOR", "172"}, {"OUT", "173"}, {"OVER", "174"}, {"PATCH", "175"},
    {"PERCENT", "176"}, {"PHONE", "177"}, {"PLEASE", "178"}, {"PLUS", "179"},
    {"POINT", "180"}, {"PORT", "181"}, {"POWER", "182"}, {"PROGRAM", "183"},
    {"P.M.", "184"}, {"RADIO", "185"}, {"READY", "186"}, {"RECEIVE", "187"},
    {"REMOTE", "188"}, {"REPEAT", "189"}, {"REPEATER", "190"}, {"SATURDAY", "191"},
    {"SECONDS", "192"}, {"SELECT", "193"}, {"SEPTEMBER", "194"}, {"SET", "195"},
    {"SKYWARN", "196"}, {"SOUTH", "197"}, {"SQUELCH", "198"}, {"START", "199"},
    {"STOP", "200"}, {"SUNDAY", "201"}, {"SYSTEM", "202"}, {"TEMPERATURE", "203"},
    {"THANK_YOU", "204"}, {"THE(LONG)", "205"}, {"THE(SHORT)", "206"}, {"THE_TIME_IS", "207"},
    {"THIS", "208"}, {"THURSDAY", "209"}, {"TIME", "210"}, {"TIMEOUT", "211"},
    {"TIMER", "212"}, {"TODAY", "213"}, {"TOMORROW", "214"}, {"TONE", "215"},
    {"TONIGHT", "216"}, {"TRANSMIT", "217"}, {"TUESDAY", "218"}, {"UNDER", "219"},
    {"UP", "220"}, {"USE(NOUN)", "221"}, {"USE(VERB)", "222"}, {"VOLTAGE", "223"},
    {"VOLTS", "224"}, {"WAIT", "225"}, {"WARNING", "226"}, {"WATTS", "227"},
    {"WEATHER", "228"}, {"WEDNESDAY", "229"}, {"WELCOME", "230"}, {"WEST", "231"},
    {"YESTERDAY", "232"}, {"ZULU", "233"}, {"-S(MAKES_PLURAL)", "234"}, {"SILENCE(PAUSE)", "235"},
    {" ", "-1"}, {"DVR1", "236"}, {"DVR2", "237"}, {"DVR3", "238"},
    {"DVR4", "239"}, {"DVR5", "240"}, {"DVR6", "241"}, {"DVR7", "242"},
    {"DVR8", "243"}, {"DVR9", "244"}, {"DVR10", "245"}, {"DVR11", "246"},
    {"DVR12", "247"}, {"DVR13", "248"}, {"DVR14", "249"}, {"DVR15", "250"},
    {"DVR16", "251"}, {"DVR17", "252"}, {"DVR18", "253"}, {"DVR19", "254"},
};
// Pins the table at 256 rows (236 words, the separator, 19 tracks), so a row added or dropped
// fails the build rather than leaving the counts the header states untrue.
static_assert(std::size(kVocabulary) == 256);

}  // namespace

const LookupTable& VocabularyTable() {
  // A function-local static, built on the first call (C++11 makes that initialisation thread-safe)
  // and kept for the program's life, so the returned reference stays valid and every lookup shares
  // one table.
  static const LookupTable table = MakeTable(kVocabulary);
  return table;
}

// Only forces that first construction, so a caller can build the table at a chosen time instead of
// on the first lookup.
void BuildVocabularyTable() { VocabularyTable(); }

// Each call appends all 256 rows again, so filling a box twice without clearing it doubles its
// items.
void FillVocabList(ListRows& list) { AppendTableRows(list, VocabularyTable()); }

// The text index is built once, on the first call, from the table, which its constructor argument
// creates first if nothing has yet; later calls only search it.
int VocabIndexFromWord(std::string_view word) {
  // Every word of every voice text is looked up on each load.
  static const RowIndex index(VocabularyTable(), RowIndex::By::Text);
  // A word that normalises to nothing, such as an empty or all-blank one, returns -1 without
  // asking the index; otherwise "one" becomes "ONE" and is found at row 1.
  const std::string wanted = NormalisedToken(word);
  return wanted.empty() ? -1 : index.find(wanted);
}

std::string VocabCodeFromWord(std::string_view word) {
  // Goes through the text lookup, so the same normalising, and the -1 for an unknown word, apply
  // here.
  const int row = VocabIndexFromWord(word);
  // Maps a missing word to the empty string and a found row to its code, so " five " gives row 5
  // and "005".
  return row < 0 ? std::string() : std::string(VocabularyTable()[row].code);
}

std::string VocabWordFromCode(std::string_view code) {
  std::string c = NormalisedToken(code);
  // An empty or all-blank code gives no word before any padding, so it cannot be padded into "000"
  // and read as ZERO.
  if (c.empty()) return {};
  // Left-pads to three characters so short numbers match the stored codes: "5" becomes "005".
  // Longer tokens pass unchanged, so "0005" finds nothing, and "-1" becomes "0-1", so the
  // separator is not found by its code either.
  if (c.size() < 3) c.insert(0, 3 - c.size(), '0');
  // Every word of every listing is looked up by its code.
  static const RowIndex index(VocabularyTable(), RowIndex::By::Code);
  // The code index, like the text index, is built on the first call and reused.
  const int row = index.find(c);
  // For example "36" pads to "036" and gives "G"; an unmatched code gives the empty string.
  return row < 0 ? std::string() : std::string(VocabularyTable()[row].text);
}

}  // namespace qvt
