// The key tables: the sequences terminals send for the PC's keys, by the form of the sequence,
// and the characters of the US layout with their scan codes.
#include "terminal/key_names.h"

#include "terminal/cp437.h"

namespace terminal {

namespace {

// The PC's scan codes of the keys of the US layout, by the characters they type.
struct CharScan {
  char Ch;
  uint8_t Scan;
};
constexpr CharScan CharScans[] = {
    {'1', 0x02}, {'!', 0x02}, {'2', 0x03}, {'@', 0x03}, {'3', 0x04}, {'#', 0x04}, {'4', 0x05},
    {'$', 0x05}, {'5', 0x06}, {'%', 0x06}, {'6', 0x07}, {'^', 0x07}, {'7', 0x08}, {'&', 0x08},
    {'8', 0x09}, {'*', 0x09}, {'9', 0x0A}, {'(', 0x0A}, {'0', 0x0B}, {')', 0x0B}, {'-', 0x0C},
    {'_', 0x0C}, {'=', 0x0D}, {'+', 0x0D}, {'q', 0x10}, {'w', 0x11}, {'e', 0x12}, {'r', 0x13},
    {'t', 0x14}, {'y', 0x15}, {'u', 0x16}, {'i', 0x17}, {'o', 0x18}, {'p', 0x19}, {'[', 0x1A},
    {'{', 0x1A}, {']', 0x1B}, {'}', 0x1B}, {'a', 0x1E}, {'s', 0x1F}, {'d', 0x20}, {'f', 0x21},
    {'g', 0x22}, {'h', 0x23}, {'j', 0x24}, {'k', 0x25}, {'l', 0x26}, {';', 0x27}, {':', 0x27},
    {'\'', 0x28}, {'"', 0x28}, {'`', 0x29}, {'~', 0x29}, {'\\', 0x2B}, {'|', 0x2B}, {'z', 0x2C},
    {'x', 0x2D}, {'c', 0x2E}, {'v', 0x2F}, {'b', 0x30}, {'n', 0x31}, {'m', 0x32}, {',', 0x33},
    {'<', 0x33}, {'.', 0x34}, {'>', 0x34}, {'/', 0x35}, {'?', 0x35}, {' ', 0x39},
};

// The characters Shift gives on the keys of the US layout, for terminals that report a key
// and its shift keys rather than the character typed (the kitty protocol's all-keys mode).
constexpr char UnshiftedKeys[] = "1234567890-=[];'`\\,./";
constexpr char ShiftedKeys[] = "!@#$%^&*()_+{}:\"~|<>?";
static_assert(sizeof UnshiftedKeys == sizeof ShiftedKeys);

uint8_t ShiftedChar(uint8_t ch) {
  if (ch >= 'a' && ch <= 'z') return static_cast<uint8_t>(ch - 'a' + 'A');
  for (size_t i = 0; i + 1 < sizeof UnshiftedKeys; ++i)
    if (static_cast<uint8_t>(UnshiftedKeys[i]) == ch) return static_cast<uint8_t>(ShiftedKeys[i]);
  return ch;
}

// The table above by character, for the one look-up each typed character costs.
struct ScanByChar {
  uint8_t Scan[256] = {};
  constexpr ScanByChar() {
    for (const CharScan& entry : CharScans) {
      uint8_t ch = static_cast<uint8_t>(entry.Ch);
      if (Scan[ch] != 0) continue;  // the first entry of a character counts
      Scan[ch] = entry.Scan;
      if (ch >= 'a' && ch <= 'z') Scan[ch - 'a' + 'A'] = entry.Scan;
    }
  }
};
constexpr ScanByChar ScansByChar;

uint8_t ScanOfChar(uint8_t ch) { return ScansByChar.Scan[ch]; }

// The forms of sequence a key comes in, and what each names.
enum class Form : uint8_t {
  Letter,  // Esc [ 1 ; modifiers letter, or Esc [ letter
  Ss3,     // Esc O letter
  Tilde,   // Esc [ number ; modifiers ~ (rxvt: ^ with Ctrl, @ with Ctrl + Shift, $ with Shift)
  Linux,   // Esc [ [ letter
};

struct KeyRow {
  Form In;
  uint16_t Code;  // the final byte, or the number before '~'
  uint8_t Char;   // 0 for an extended key
  uint8_t Scan;
  uint8_t Shift;  // shift keys the sequence itself stands for
};

constexpr uint8_t F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65, F8 = 66,
                  F9 = 67, F10 = 68, F11 = 0x85, F12 = 0x86;
constexpr uint8_t Home = 71, Up = 72, PgUp = 73, Left = 75, Begin = 76, Right = 77, End = 79,
                  Down = 80, PgDn = 81, Ins = 82, Del = 83;

constexpr KeyRow KeyRows[] = {
    {Form::Letter, 'A', 0, Up, 0},        {Form::Letter, 'B', 0, Down, 0},
    {Form::Letter, 'C', 0, Right, 0},     {Form::Letter, 'D', 0, Left, 0},
    {Form::Letter, 'E', 0, Begin, 0},     {Form::Letter, 'F', 0, End, 0},
    {Form::Letter, 'G', 0, Begin, 0},     {Form::Letter, 'H', 0, Home, 0},
    {Form::Letter, 'P', 0, F1, 0},        {Form::Letter, 'Q', 0, F2, 0},
    {Form::Letter, 'R', 0, F3, 0},        {Form::Letter, 'S', 0, F4, 0},
    {Form::Letter, 'Z', 9, 0x0F, shift::Shift},  // Shift + Tab
    {Form::Letter, 'a', 0, Up, shift::Shift},    // rxvt's Shift + arrows
    {Form::Letter, 'b', 0, Down, shift::Shift},
    {Form::Letter, 'c', 0, Right, shift::Shift},
    {Form::Letter, 'd', 0, Left, shift::Shift},
    {Form::Ss3, 'A', 0, Up, 0},           {Form::Ss3, 'B', 0, Down, 0},
    {Form::Ss3, 'C', 0, Right, 0},        {Form::Ss3, 'D', 0, Left, 0},
    {Form::Ss3, 'E', 0, Begin, 0},        {Form::Ss3, 'F', 0, End, 0},
    {Form::Ss3, 'H', 0, Home, 0},         {Form::Ss3, 'P', 0, F1, 0},
    {Form::Ss3, 'Q', 0, F2, 0},           {Form::Ss3, 'R', 0, F3, 0},
    {Form::Ss3, 'S', 0, F4, 0},
    {Form::Ss3, 'a', 0, Up, shift::Ctrl},  // rxvt's Ctrl + arrows
    {Form::Ss3, 'b', 0, Down, shift::Ctrl},
    {Form::Ss3, 'c', 0, Right, shift::Ctrl},
    {Form::Ss3, 'd', 0, Left, shift::Ctrl},
    // The keypad in application mode.
    {Form::Ss3, 'M', 13, 0x1C, 0},        {Form::Ss3, 'I', 9, 0x0F, 0},
    {Form::Ss3, ' ', ' ', 0x39, 0},       {Form::Ss3, 'X', '=', 0x0D, 0},
    {Form::Ss3, 'j', '*', 0x37, 0},       {Form::Ss3, 'k', '+', 0x4E, 0},
    {Form::Ss3, 'l', ',', 0x33, 0},       {Form::Ss3, 'm', '-', 0x4A, 0},
    {Form::Ss3, 'n', '.', 0x53, 0},       {Form::Ss3, 'o', '/', 0x35, 0},
    {Form::Ss3, 'p', '0', 0x52, 0},       {Form::Ss3, 'q', '1', 0x4F, 0},
    {Form::Ss3, 'r', '2', 0x50, 0},       {Form::Ss3, 's', '3', 0x51, 0},
    {Form::Ss3, 't', '4', 0x4B, 0},       {Form::Ss3, 'u', '5', 0x4C, 0},
    {Form::Ss3, 'v', '6', 0x4D, 0},       {Form::Ss3, 'w', '7', 0x47, 0},
    {Form::Ss3, 'x', '8', 0x48, 0},       {Form::Ss3, 'y', '9', 0x49, 0},
    {Form::Tilde, 1, 0, Home, 0},         {Form::Tilde, 2, 0, Ins, 0},
    {Form::Tilde, 3, 0, Del, 0},          {Form::Tilde, 4, 0, End, 0},
    {Form::Tilde, 5, 0, PgUp, 0},         {Form::Tilde, 6, 0, PgDn, 0},
    {Form::Tilde, 7, 0, Home, 0},         {Form::Tilde, 8, 0, End, 0},
    {Form::Tilde, 11, 0, F1, 0},          {Form::Tilde, 12, 0, F2, 0},
    {Form::Tilde, 13, 0, F3, 0},          {Form::Tilde, 14, 0, F4, 0},
    {Form::Tilde, 15, 0, F5, 0},          {Form::Tilde, 17, 0, F6, 0},
    {Form::Tilde, 18, 0, F7, 0},          {Form::Tilde, 19, 0, F8, 0},
    {Form::Tilde, 20, 0, F9, 0},          {Form::Tilde, 21, 0, F10, 0},
    {Form::Tilde, 23, 0, F11, 0},         {Form::Tilde, 24, 0, F12, 0},
    {Form::Linux, 'A', 0, F1, 0},         {Form::Linux, 'B', 0, F2, 0},
    {Form::Linux, 'C', 0, F3, 0},         {Form::Linux, 'D', 0, F4, 0},
    {Form::Linux, 'E', 0, F5, 0},
};

// Keys of the kitty keyboard protocol that arrive as private-use code points.
struct KittyKey {
  long CodePoint;
  uint8_t Char;
  uint8_t Scan;
};
constexpr KittyKey KittyKeys[] = {
    {57359, 0, 0x46},    // Scroll Lock
    {57360, 0, 0x45},    // Num Lock
    {57399, '0', 0x52},  {57400, '1', 0x4F}, {57401, '2', 0x50}, {57402, '3', 0x51},
    {57403, '4', 0x4B},  {57404, '5', 0x4C}, {57405, '6', 0x4D}, {57406, '7', 0x47},
    {57407, '8', 0x48},  {57408, '9', 0x49}, {57409, '.', 0x53}, {57410, '/', 0x35},
    {57411, '*', 0x37},  {57412, '-', 0x4A}, {57413, '+', 0x4E}, {57414, 13, 0x1C},
    {57415, '=', 0x0D},  {57416, ',', 0x33},
    {57417, 0, 75},      // keypad Left
    {57418, 0, 77},      // keypad Right
    {57419, 0, 72},      // keypad Up
    {57420, 0, 80},      // keypad Down
    {57421, 0, 73},      // keypad PgUp
    {57422, 0, 81},      // keypad PgDn
    {57423, 0, 71},      // keypad Home
    {57424, 0, 79},      // keypad End
    {57425, 0, 82},      // keypad Ins
    {57426, 0, 83},      // keypad Del
    {57427, 0, 76},      // keypad Begin
};

// A key with its character and scan code as typed alone, given the held shift keys: with Alt an
// ordinary key becomes extended (0, scan code), as do Shift+Tab and Ctrl+Tab; Ctrl turns
// Enter into Ctrl-J and Backspace into 7Fh.
bool ModifiedKey(uint8_t ch, uint8_t scan, uint8_t state, KeyEvent& key) {
  key = KeyEvent{ch, scan, state};
  if (ch == 0) return true;
  if (state & shift::Alt) {
    if (scan != 0) key.Char = 0;  // a key the PC knows no Alt form of stays its character
    return true;
  }
  if (ch == 9 && (state & (shift::Shift | shift::Ctrl))) key.Char = 0;
  if (ch == 13 && (state & shift::Ctrl)) key.Char = 10;
  if (ch == 8 && (state & shift::Ctrl)) key.Char = 0x7F;
  return true;
}

// The kitty protocol's functional keys lie in the Private Use Area, past every typed character.
constexpr long FirstKittyKey = 0xE000;
constexpr bool KittyKeysInPrivateUse() {
  for (const KittyKey& kitty : KittyKeys)
    if (kitty.CodePoint < FirstKittyKey) return false;
  return true;
}
static_assert(KittyKeysInPrivateUse());

bool FromCodePoint(char32_t codePoint, uint8_t state, KeyEvent& key) {
  if (static_cast<long>(codePoint) >= FirstKittyKey)
    for (const KittyKey& kitty : KittyKeys)
      if (kitty.CodePoint == static_cast<long>(codePoint))
        return ModifiedKey(kitty.Char, kitty.Scan, state, key);
  uint8_t ch = 0;
  if (!UnicodeToCp437(codePoint, ch)) return false;
  if (ch < 0x20 || ch == 0x7F) return false;  // never a typed character
  if (state & shift::Shift) ch = ShiftedChar(ch);
  uint8_t scan = ScanOfChar(ch);
  if (state & shift::Ctrl) {
    // The byte 08h arrives as Ctrl+H: it is what many terminals send for Backspace.
    if ((ch == 'h' || ch == 'H') && !(state & shift::Alt)) {
      key = KeyEvent{8, 0x0E, 0};
      return true;
    }
    if (!(state & shift::Alt) && ch >= 0x40 && ch < 0x80)
      ch = static_cast<uint8_t>(ch & 0x1F);
  }
  return ModifiedKey(ch, scan, state, key);
}

// A character typed, with the shift keys held: the controls Esc, Enter, Tab and Backspace as
// their keys, the other C0 controls as Ctrl and a letter (or one of @ \ ] ^ _).
bool CharKey(char32_t code, uint8_t state, KeyEvent& key) {
  switch (code) {
    case 0x1B: return ModifiedKey(27, 0x01, state, key);
    case 0x0D: return ModifiedKey(13, 0x1C, state, key);
    case 0x09: return ModifiedKey(9, 0x0F, state, key);
    case 0x08: case 0x7F: return ModifiedKey(8, 0x0E, state, key);
    case 0x00: return FromCodePoint(' ', state | shift::Ctrl, key);
    default: break;
  }
  if (code < 0x20)
    return FromCodePoint(code <= 0x1A ? code + 0x60 : code + 0x40, state | shift::Ctrl, key);
  return FromCodePoint(code, state, key);
}

bool TableKey(Form form, uint32_t code, uint8_t state, KeyEvent& key) {
  for (const KeyRow& row : KeyRows)
    if (row.In == form && row.Code == code)
      return ModifiedKey(row.Char, row.Scan, static_cast<uint8_t>(row.Shift | state), key);
  return false;
}

// The shift keys of a modifier parameter (1 + 1 Shift, 2 Alt, 4 Ctrl; the higher bits, the
// super keys and the lock states, do not count); false for a key's release.
bool Modifiers(const ControlSequence& c, int index, uint8_t& state) {
  state = 0;
  if (c.Count <= index) return true;
  if (c.Subs[index] >= 2 && c.Values[index][1] == 3) return false;
  int bits = c.Values[index][0] > 0 ? c.Values[index][0] - 1 : 0;
  if (bits & 1) state |= shift::Shift;
  if (bits & 2) state |= shift::Alt;
  if (bits & 4) state |= shift::Ctrl;
  return true;
}

// held: shift keys the sequence's form adds to its modifiers (Alt for an Esc before it).
bool SequenceKey(const ControlSequence& c, uint8_t held, KeyEvent& key) {
  uint8_t state = 0;
  if (c.Count > 3 || !Modifiers(c, 1, state)) return false;
  state |= held;
  uint16_t first = c.Values[0][0];
  switch (c.Final) {
    case '~': case '^': case '@': case '$':
      if (c.Count == 0) return false;
      if (c.Count == 3) {  // modifyOtherKeys: 27 ; modifiers ; character
        if (c.Final != '~' || first != 27) return false;
        return CharKey(c.Values[2][0], state, key);
      }
      if (c.Final == '^') state |= shift::Ctrl;
      if (c.Final == '@') state |= shift::Ctrl | shift::Shift;
      if (c.Final == '$') state |= shift::Shift;
      return TableKey(Form::Tilde, first, state, key);
    case 'u':  // a key by its code point: the kitty protocol and fixterms
      if (c.Count == 0) return false;
      return CharKey(first, state, key);
    default:
      if (c.Count == 3 || (c.Count >= 1 && first > 1)) return false;
      return TableKey(Form::Letter, c.Final, state, key);
  }
}

}  // namespace

bool NameKey(const InputToken& token, KeyEvent& key) {
  uint8_t held = token.EscBefore ? shift::Alt : 0;
  bool named = false;
  switch (token.Kind) {
    case TokenKind::Char: return CharKey(token.Char, 0, key);
    case TokenKind::AltChar: return CharKey(token.Char, shift::Alt, key);
    case TokenKind::Ss3: named = TableKey(Form::Ss3, token.Char, held, key); break;
    case TokenKind::LinuxKey: named = TableKey(Form::Linux, token.Char, held, key); break;
    case TokenKind::Csi: named = token.Csi && SequenceKey(*token.Csi, held, key); break;
    default: return false;
  }
  // Esc before a sequence that names no key: the Esc key, and the sequence is none.
  if (!named && token.EscBefore) return CharKey(0x1B, 0, key);
  return named;
}

}  // namespace terminal
