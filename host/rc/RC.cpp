/*
 * Turns a resource script, from a file or from memory, into a list of items with their children.
 * Read picks the encoding, SplitLines cuts the data into lines, and ProcessLine sends each
 * non-blank line to a handler chosen by its first word. Dialogs and tables wait on m_stkItem until
 * END moves them to m_vItems; controls go straight into the open resource or the top-level list.
 * m_nLine is set before a line is handled, because notes and failures take their line number from
 * it. A refused line stops the reading, and an exception also empties the object.
 */
#include "rc/RC.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "FormatText.h"
#include "ModuleLog.h"
#include "SysError.h"
#include "plat/LittleEndian.h"
#include "plat/Paths.h"
#include "plat/Text.h"

namespace {

// One row per class line, in kind order: its keyword and, for a control, the
// field pattern it is split by (T text, P plain number or name, R the rest: the
// style) and what each field fills (C caption, I id, X Y W H position and size,
// 5 and 6 the extra numbers, F G J K the four files), and whether the control
// starts as a tab stop.
struct ClassLine {
    int nKind;
    const char* szKeyword;
    const char* szPattern; // null: not a control line
    // One letter for each pattern letter before R, in the same order. ProcessClassLine indexes the
    // parsed fields by this string, so it must not be longer than the fields the pattern promises.
    const char* szRoles;
    bool bTabStop;
};

constexpr ClassLine kClassLines[RCK_COUNT] = {
    {RCK_DIALOG, "DIALOG", nullptr, nullptr, false},
    {RCK_MENU, "MENU", nullptr, nullptr, false},
    {RCK_ACCELERATORS, "ACCELERATORS", nullptr, nullptr, false},
    {RCK_ICON, "ICON", nullptr, nullptr, false},
    {RCK_GRAPHIC, "GRAPHIC", "TPPPPPTR", "CIXYWHF", false},
    {RCK_PUSHBUTTON, "PUSHBUTTON", "TPPPPPPTR", "CIXYWH6F", true},
    {RCK_STATIC, "STATIC", "TPPPPPR", "CIXYWH", false},
    {RCK_ANIMATION, "ANIMATION", "TPPPPPPTR", "CIXYWH5F", false},
    {RCK_TEXT, "TEXT", "TPPPPPR", "CIXYWH", false},
    {RCK_CHECKBOX, "CHECKBOX", "TPPPPPTR", "CIXYWHF", true},
    {RCK_LISTBOX, "LISTBOX", "PPPPPTR", "IXYWHF", true},
    {RCK_COMBOBOX, "COMBOBOX", nullptr, nullptr, false},
    {RCK_SPIN, "SPIN", "PPPPPTTR", "IXYWHFG", true},
    {RCK_EDITBOX, "EDITBOX", "PPPPPTR", "IXYWHF", true},
    {RCK_STRINGTABLE, "STRINGTABLE", nullptr, nullptr, false},
    {RCK_SCRIPTTABLE, "SCRIPTTABLE", nullptr, nullptr, false},
    {RCK_SCROLLBAR, "SCROLLBAR", "PPPPPTTTTR", "IXYWHFGJK", false},
    {RCK_VIEWER, "VIEWER", "TPPPPPR", "CIXYWH", false},
};

// Checked at compile time, because ClassName and ProcessClassLine index kClassLines by kind
// without looking at nKind. A row left out fails too: the last rows are then zero-filled, so their
// nKind is 0 and not their index.
constexpr bool InKindOrder() {
    for (int kind = 0; kind < RCK_COUNT; ++kind)
        if (kClassLines[kind].nKind != kind)
            return false;
    return true;
}
static_assert(InKindOrder(), "the class table is indexed by kind");

struct StyleWord {
    const char* szWord;
    int32_t nBit;
    int32_t RCItem::*pField;
    // What NOT clears; 0 where NOT has no effect.
    int32_t nNotMask;
};

const StyleWord kStyleWords[] = {
    {"GS_TABSTOP", GS_TABSTOP, &RCItem::dwStyle, 0x01},
    {"GS_RESIZE", GS_RESIZE, &RCItem::dwStyle, 0x03},
    {"GS_DISABLE", GS_DISABLE, &RCItem::dwStyle, 0x07},
    {"GS_CAPTION", GS_CAPTION, &RCItem::dwStyle, 0x0F},
    {"GS_VISIBLE", GS_VISIBLE, &RCItem::dwStyle, 0x1F},
    {"GS_DRAGMOVE", GS_DRAGMOVE, &RCItem::dwStyle, 0},
    {"GS_VSCROLL", GS_VSCROLL, &RCItem::dwStyle, 0},
    {"GS_HSCROLL", GS_HSCROLL, &RCItem::dwStyle, 0},
    {"GES_READONLY", GES_READONLY, &RCItem::dwEditStyle, 0},
    {"GES_CENTER", GES_CENTER, &RCItem::dwEditStyle, 0},
    {"GES_RIGHT", GES_RIGHT, &RCItem::dwEditStyle, 0},
    {"GES_NUMBER", GES_NUMBER, &RCItem::dwEditStyle, 0},
    {"GES_WANTRETURN", GES_WANTRETURN, &RCItem::dwEditStyle, 0},
    {"GBS_AUTO3STATE", GBS_AUTO3STATE, &RCItem::dwButtonStyle, 0},
    {"GBS_PUSHLIKE", GBS_PUSHLIKE, &RCItem::dwButtonStyle, 0},
    {"GLBS_MULTIPLESEL", GLBS_MULTIPLESEL, &RCItem::dwListStyle, 0},
    {"GLBS_NOTIFY", GLBS_NOTIFY, &RCItem::dwListStyle, 0},
    {"GLBS_SORT", GLBS_SORT, &RCItem::dwListStyle, 0},
    {"GLBS_WANTKEYBOARDINPUT", GLBS_WANTKEYBOARDINPUT, &RCItem::dwListStyle, 0},
    {"GSBS_HORZ", GSBS_HORZ, &RCItem::dwScrollStyle, 0},
    {"GSBS_VERT", GSBS_VERT, &RCItem::dwScrollStyle, 0},
};

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Control bytes and bytes that are no Big5 text as \xNN, for a log line.
std::string Escaped(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<uint8_t>(text[i]);
        if (plat::isBig5Lead(b) && i + 1 < text.size() &&
            plat::isBig5Trail(static_cast<uint8_t>(text[i + 1]))) {
            out += text[i];
            out += text[++i];
        } else if ((b < 0x20 && b != '\t') || b >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string out = FormatTextV(fmt, args);
    va_end(args);
    return out;
}

const char* orNull(const char* s) {
    return s ? s : "NULL";
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The white space atoi skips.
bool isSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool hasNonBlank(const char* s, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (!isBlank(s[i]))
            return true;
    return false;
}

// Fields split at the separator and, outside quotes, at blanks; empty fields are
// dropped and quotes stay in their field.
int SplitFields(StringList& vArgv, const char* text, int len, char separator) {
    // Null or empty text returns 0, while text of blanks alone returns 1 and adds no field, so
    // callers also check the count. With a comma as separator, 1, 2,,3 gives the three fields 1, 2
    // and 3.
    if (!text || len < 1)
        return 0;
    bool inQuotes = false;
    std::string field;
    auto flush = [&] {
        if (!field.empty())
            vArgv.Append(field);
        field.clear();
    };
    for (int i = 0; i < len; ++i) {
        const char c = text[i];
        // Tested before the quote state, so a separator splits even between quotes: with a comma,
        // "a,b" becomes two fields, each with one quote mark. inQuotes carries on into the next
        // field.
        if (c == separator) {
            flush();
        } else if (c == '"') {
            inQuotes = !inQuotes;
            field += c;
        } else if (!inQuotes && isBlank(c)) {
            flush();
        } else {
            field += c;
        }
    }
    flush();
    return 1;
}

// Frees an item and its children while a handler still holds it. ChildList never frees its
// pointers, so a plain delete would lose the children.
struct ItemDeleter {
    void operator()(RCItem* item) const;
};
using ItemPtr = std::unique_ptr<RCItem, ItemDeleter>;

} // namespace

RC::RC() : RC(RCLogSink()) {}

RC::RC(RCLogSink sink) : m_log(std::move(sink)) {
    for (const ClassLine& line : kClassLines)
        m_vClassNames.Append(line.szKeyword);
    m_vVarNames.Append("CAPTION");
    m_vVarNames.Append("STYLE");
    m_vVarNames.Append("BORDER");
    m_vSyntaxNames.Append("BEGIN");
    m_vSyntaxNames.Append("END");
}

RC::~RC() {
    Clear();
}

const char* RC::ClassName(int kind) {
    return kind >= 0 && kind < RCK_COUNT ? kClassLines[kind].szKeyword : nullptr;
}

void RC::Log(const std::string& line) {
    try {
        if (m_log)
            m_log(line.c_str());
        else
            ModuleLog(line.c_str());
    } catch (...) {
        // A failing log must not turn into a second failure of the parse.
    }
}

void RC::Note(std::string text) {
    if (m_bCollectNotes)
        m_vNotes.push_back({m_nLine, std::move(text)});
}

// Records the reason with the current line and returns 0, so a handler can end with it. The 0
// travels back through SplitLines and Read to the caller of Open. Items built so far stay in place
// until the next Clear, unlike after an exception.
int RC::Reject(std::string reason) {
    m_failure = {m_nLine, std::move(reason)};
    return 0;
}

// Every level that an exception passes empties the RC and leaves one line.
template <class Where, class Fn> auto RC::Guarded(const Where& where, const Fn& fn) -> decltype(fn()) {
    // where is a function, so its text is built only when something was thrown. Since each level
    // rethrows, a bad string in a control line logs four times: from StringInQuotes, ProcessLine,
    // the reader and Open or OpenBytes.
    try {
        return fn();
    } catch (const SysError& e) {
        Clear();
        if (m_failure.szText.empty())
            m_failure = {m_nLine, e.what()};
        Log(where() + " catch exception");
        throw;
    } catch (const char* text) {
        Clear();
        if (m_failure.szText.empty())
            m_failure = {m_nLine, text ? text : "NULL"};
        Log(where() + " catch exception");
        throw;
    } catch (...) {
        Clear();
        if (m_failure.szText.empty())
            m_failure = {m_nLine, "unknown exception"};
        Log(where() + " catch unknow exception");
        throw;
    }
}

// Frees the items the object owns: the open ones on the stack and the finished ones in m_vItems.
// An item is in only one of the two places, so nothing is deleted twice. Notes and m_failure are
// left alone, so they can still be read after an exception.
void RC::Clear() {
    while (!m_stkItem.IsEmpty())
        FreeItem(m_stkItem.Pop());
    for (int i = 0; i < m_vItems.GetCount(); ++i)
        FreeItem(m_vItems.GetAt(i));
    m_vItems.Clear();
    // Marks left by an unfinished script must not close resources of the next one.
    m_stkBegin.Clear();
    m_vOpenNotes.clear();
}

void RC::FreeItem(RCItem* item) {
    if (!item)
        return;
    for (int i = 0; i < item->vChildren.GetCount(); ++i)
        FreeItem(item->vChildren.GetAt(i));
    delete item;
}

void ItemDeleter::operator()(RCItem* item) const {
    if (!item)
        return;
    for (int i = 0; i < item->vChildren.GetCount(); ++i)
        (*this)(item->vChildren.GetAt(i));
    delete item;
}

RCItem* RC::NewItem(int kind) {
    RCItem* item = nullptr;
    try {
        item = new RCItem;
    } catch (const std::bad_alloc&) {
        throw SysError("Memory allocate fail!");
    }
    item->nKind = kind;
    return item;
}

RCItem* RC::TopItem() const {
    RCItem* top = m_stkItem.Top();
    if (!top)
        throw SysError("Push NULL in item stack!");
    return top;
}

// A null path returns 0 before anything is reset, so the items of the last read stay. After that
// the old state is dropped first, even if the new file cannot be opened.
int RC::Open(const char* path) {
    if (!path)
        return 0;
    return Guarded([&] { return format("RC::Open(%s)", path); },
                   [&]() -> int {
                       Clear();
                       m_vNotes.clear();
                       m_failure = {};
                       m_nLine = 0;
                       m_szName = path;
                       std::unique_ptr<FILE, int (*)(FILE*)> file(
                           std::fopen(plat::nativePath(path).c_str(), "rb"), &std::fclose);
                       if (!file) {
                           m_failure = {0, "cannot open the file"};
                           return 0;
                       }
                       std::string bytes;
                       char chunk[65536];
                       size_t got;
                       while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0)
                           bytes.append(chunk, got);
                       file.reset();
                       return Read(bytes);
                   });
}

// Same steps as Open for bytes that are in memory already. The view must stay valid until the call
// returns; name serves only for messages and may be null.
int RC::OpenBytes(std::string_view bytes, const char* name) {
    return Guarded([&] { return format("RC::Open(%s)", orNull(name)); },
                   [&]() -> int {
                       Clear();
                       m_vNotes.clear();
                       m_failure = {};
                       m_nLine = 0;
                       m_szName = name ? name : "";
                       return Read(bytes);
                   });
}

int RC::Read(std::string_view bytes) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    int result;
    // FF FE selects UTF-16LE and is cut off. Everything else is read bytewise, including UTF-8
    // with its mark, which ProcessEntryLine then refuses with a hint. Empty data goes to ReadANSI
    // and succeeds with no items.
    if (bytes.size() >= 2 && data[0] == 0xFF && data[1] == 0xFE)
        result = ReadUnicode(data + 2, bytes.size() - 2);
    else
        result = ReadANSI(data, bytes.size());
    // What is still open at the end is a note, not an error, and is reported only when the lines
    // were all accepted. These notes come last, so m_vNotes need not be sorted by line.
    if (result)
        for (const RCNote& open : m_vOpenNotes)
            if (m_bCollectNotes)
                m_vNotes.push_back(open);
    return result;
}

int RC::EndLine(const std::string& text, int firstLine) {
    m_nLine = firstLine;
    if (!CopyLine(m_szLine.data(), text))
        return Reject("line could not be copied");
    return ProcessLine(m_szLine.data());
}

// Both encodings split alike: CR is dropped, '#' comments out the rest of its line, and
// LF, the encoding's end mark or the end of the data ends a line. unitAt(k) is unit k;
// endLine(line, firstLine) takes each line that is not empty; atEnd(lineNo) runs once
// the data is read.
template <class Line, class UnitAt, class LineEnd, class AtEnd>
int RC::SplitLines(const char* fn, size_t units, long endMark, size_t maxUnits, const UnitAt& unitAt,
                   const LineEnd& endLine, const AtEnd& atEnd) {
    Line line;
    int lineNo = 1;
    int firstLine = 1;
    int quotes = 0;
    size_t i = 0;
    // long holds each unit as a value of 0 or more, so -1 can mean the end and never collides with
    // the end marks 0xFF and 0xFFFF.
    auto next = [&]() -> long { return i < units ? static_cast<long>(unitAt(i++)) : -1; };
    for (;;) {
        long c = next();
        // Dropped before anything else, so CR LF counts as one line end, and a lone CR ends
        // nothing.
        if (c == 0x0D)
            continue;
        if (c == '#') {
            if (quotes % 2 == 1) {
                m_nLine = firstLine;
                Note("'#' inside quotes cuts the line");
            }
            while (i < units && unitAt(i) != 0x0A)
                ++i;
            c = next();
        }
        // An end mark closes the line as LF does, but the line number stays and reading goes on
        // until the data ends.
        if (c < 0 || c == 0x0A || c == endMark) {
            if (!line.empty() && !endLine(line, firstLine))
                return 0;
            line.clear();
            quotes = 0;
            if (c == 0x0A)
                ++lineNo;
            if (c < 0) {
                atEnd(lineNo);
                return 1;
            }
            continue;
        }
        if (line.empty())
            firstLine = lineNo;
        if (line.size() >= maxUnits) {
            m_nLine = firstLine;
            Log(format("%s: line %d of %s over %d bytes", fn, firstLine, m_szName.c_str(), kMaxLine));
            return Reject(format("line over %d bytes", kMaxLine));
        }
        if (c == '"')
            ++quotes;
        line.push_back(static_cast<typename Line::value_type>(c));
    }
}

int RC::ReadANSI(const uint8_t* data, size_t size) {
    return Guarded([&] { return format("RC::ReadANSI(%p)", static_cast<const void*>(data)); },
                   [&]() -> int {
                       // Splitting by single bytes works for Big5: a trail byte is 0x40 or higher,
                       // so LF, CR, '#' and the quote mark are never half of a character, and 0xFF
                       // is neither lead nor trail.
                       return SplitLines<std::string>(
                           "RC::ReadANSI", size, 0xFF, kMaxLine, [&](size_t k) { return data[k]; },
                           [&](const std::string& line, int firstLine) { return EndLine(line, firstLine); },
                           [](int) {});
                   });
}

int RC::ReadUnicode(const uint8_t* data, size_t size) {
    return Guarded([&] { return format("RC::ReadUnicode(%p)", static_cast<const void*>(data)); },
                   [&]() -> int {
                       auto unitAt = [&](size_t k) {
                           return static_cast<char16_t>(data[2 * k] | (data[2 * k + 1] << 8));
                       };
                       auto endLine = [&](const std::u16string& line, int firstLine) -> int {
                           m_nLine = firstLine;
                           // A negative result means too long and 0 not converted; both refuse the
                           // line. Otherwise m_szLine holds CP950 text and the line is handled
                           // like a line of an ANSI file.
                           int n = WideToAnsi(m_szLine.data(), line);
                           if (n < 0) {
                               Log(format("RC::ReadUnicode: line %d of %s over %d bytes", firstLine,
                                          m_szName.c_str(), kMaxLine));
                               return Reject(format("line over %d bytes", kMaxLine));
                           }
                           if (n == 0)
                               return Reject("line could not be converted");
                           return ProcessLine(m_szLine.data());
                       };
                       auto atEnd = [&](int lineNo) {
                           if (size % 2 == 1) {
                               m_nLine = lineNo;
                               Note("odd last byte of a UTF-16 file ignored");
                           }
                       };
                       // A trailing odd byte is no unit: the file ends before it. Every unit gives at
                       // least half a byte, so a line of more units cannot fit.
                       return SplitLines<std::u16string>("RC::ReadUnicode", size / 2, 0xFFFF,
                                                         2 * kMaxLine + 1, unitAt, endLine, atEnd);
                   });
}

// dest needs room for kMaxLine + 1 bytes, the last for the NUL. The copy is needed because
// NextWord writes into the line it cuts.
int RC::CopyLine(char* dest, const std::string& src) {
    if (!dest)
        return 0;
    // The line ends at its first NUL, as a C text does.
    size_t n = std::min(std::strlen(src.c_str()), static_cast<size_t>(kMaxLine));
    std::memcpy(dest, src.data(), n);
    dest[n] = '\0';
    return 1;
}

// Returns the length of the CP950 text in dest, 0 when nothing could be converted and -1 when it
// is longer than kMaxLine. dest is written only on success and needs kMaxLine + 1 bytes.
int RC::WideToAnsi(char* dest, const std::u16string& src) {
    if (!dest || src.empty())
        return 0;
    std::string bytes;
    // The converter skips a leading FF FE mark; a mark inside the text is a character.
    if (src[0] == 0xFEFF)
        bytes += "\xFF\xFE";
    bytes.reserve(bytes.size() + src.size() * 2);
    for (char16_t u : src)
        plat::appendLe16(bytes, u);
    std::string ansi = plat::utf16leToCp950(bytes);
    size_t n = std::strlen(ansi.c_str());
    if (ansi.empty())
        return 0;
    if (n > static_cast<size_t>(kMaxLine))
        return -1;
    std::memcpy(dest, ansi.data(), n);
    dest[n] = '\0';
    // A line that begins with NUL has length 0 but was converted, so 1 is returned to keep it
    // apart from a failure. ProcessLine then takes it as a blank line.
    return n ? static_cast<int>(n) : 1;
}

// Cuts the text in place: from BORDER VERTICAL 1 it returns BORDER, sets rest to VERTICAL 1 and
// turns the blanks between them into NULs. At the end of the text, word and rest are empty
// strings, not null. Quotes have no meaning here.
char* RC::NextWord(char* line, char** rest) {
    if (!line) {
        if (rest)
            *rest = nullptr;
        return nullptr;
    }
    while (isBlank(*line))
        ++line;
    char* word = line;
    while (*line && !isBlank(*line))
        ++line;
    while (isBlank(*line))
        *line++ = '\0';
    if (rest)
        *rest = line;
    return word;
}

int RC::IsClassName(const char* word) {
    return Guarded([&] { return format("RC::IsClassName(%s)", orNull(word)); },
                   [&]() -> int {
                       if (!word)
                           return 0;
                       for (int i = 0; i < m_vClassNames.GetCount(); ++i)
                           if (m_vClassNames[i] == word)
                               return 1;
                       return 0;
                   });
}

int RC::IsVarName(const char* word) {
    return Guarded([&] { return format("RC::IsVarName(%s)", orNull(word)); },
                   [&]() -> int {
                       if (!word)
                           return 0;
                       for (int i = 0; i < m_vVarNames.GetCount(); ++i)
                           if (m_vVarNames[i] == word)
                               return 1;
                       return 0;
                   });
}

int RC::IsSyntaxName(const char* word) {
    return Guarded([&] { return format("RC::IsSyntaxName(%s)", orNull(word)); },
                   [&]() -> int {
                       if (!word)
                           return 0;
                       for (int i = 0; i < m_vSyntaxNames.GetCount(); ++i)
                           if (m_vSyntaxNames[i] == word)
                               return 1;
                       return 0;
                   });
}

int RC::ProcessLine(char* line) {
    return Guarded([&] { return format("RC::ProcessLine(%s)", orNull(line)); },
                   [&]() -> int {
                       if (!line)
                           return 0;
                       char* rest = nullptr;
                       char* word = NextWord(line, &rest);
                       if (!word || !*word)
                           return 1;
                       // Keywords are tested before table entries, so a table cannot have an entry
                       // whose first word is a keyword. m_vClassNames was filled from kClassLines,
                       // so the loop finds a match.
                       if (IsClassName(word)) {
                           for (int kind = 0; kind < RCK_COUNT; ++kind)
                               if (std::strcmp(word, kClassLines[kind].szKeyword) == 0)
                                   return ProcessClassLine(kind, rest);
                       }
                       if (IsVarName(word))
                           return ProcessVarLine(word, rest);
                       if (IsSyntaxName(word))
                           return ProcessSyntaxLine(word, rest);
                       return ProcessEntryLine(word, rest);
                   });
}

// Controls join the open resource, or the top-level list when none is open. The list owns item
// only after a return of 1; after 0 or an exception the caller must still free it.
int RC::AppendItem(RCItem* item) {
    ChildList& list = m_stkItem.IsEmpty() ? m_vItems : TopItem()->vChildren;
    if (list.GetCount() == INT_MAX)
        return Reject("too many items");
    list.Append(item);
    return 1;
}

int RC::ProcessClassLine(int kind, char* rest) {
    const int len = static_cast<int>(std::strlen(rest));

    switch (kind) {
    case RCK_DIALOG: {
        StringList vArgv;
        // Blanks separate as commas do, so 100, 0, 0, 320, 200 and 100 0 0 320 200 both give id
        // 100, position 0, 0 and size 320 by 200.
        if (!ParseArgv_separator_comma(vArgv, rest, len) || vArgv.GetCount() < 5)
            return Reject(format("DIALOG needs id, x, y, width and height, has %d fields", vArgv.GetCount()));
        if (vArgv.GetCount() > 5)
            Note("DIALOG fields after the fifth ignored");
        ItemPtr item(NewItem(RCK_DIALOG));
        item->nId = ParseId(vArgv[0]);
        item->nX = ReadNumber(vArgv[1]);
        item->nY = ReadNumber(vArgv[2]);
        item->nWidth = ReadNumber(vArgv[3]);
        item->nHeight = ReadNumber(vArgv[4]);
        // Push comes before release: if it throws, the ItemPtr still frees the item. After release
        // the stack owns it, and Clear frees it if building the note throws.
        m_stkItem.Push(item.get());
        RCItem* pushed = item.release();
        // One note for each pushed item, in the same order, so END can drop the last one. Read
        // reports those that remain.
        m_vOpenNotes.push_back({m_nLine, format("DIALOG %d not closed by END: dropped", pushed->nId)});
        return 1;
    }
    case RCK_MENU:
    case RCK_ACCELERATORS:
    case RCK_ICON:
    case RCK_COMBOBOX:
        Note(format("%s line ignored", kClassLines[kind].szKeyword));
        return 1;
    case RCK_STRINGTABLE:
    case RCK_SCRIPTTABLE: {
        if (hasNonBlank(rest, static_cast<size_t>(len)))
            Note(format("rest of the %s line ignored", kClassLines[kind].szKeyword));
        ItemPtr item(NewItem(kind));
        m_stkItem.Push(item.get());
        item.release();
        m_vOpenNotes.push_back(
            {m_nLine, format("%s not closed by END: dropped", kClassLines[kind].szKeyword)});
        return 1;
    }
    default:
        break;
    }

    const ClassLine& fields = kClassLines[kind];
    // The kinds without a pattern are handled above, so this catches a new row that has neither a
    // pattern nor a case.
    if (!fields.szPattern)
        return Reject("unknown class");
    StringList vArgv;
    const int ok = ParseArgvFields(fields.szKeyword, fields.szPattern, vArgv, rest, len);
    if (!ok && kind == RCK_LISTBOX)
        Log("RC::ReadANSI: ParseArgvLISTBOX fail!");
    if (!ok)
        return Reject(format("%s field %d missing or empty", fields.szKeyword, m_nBadField));

    ItemPtr item(NewItem(kind));
    // Set before the style is read, so that the line's own style value is applied on top of it.
    if (fields.bTabStop)
        item->dwStyle |= GS_TABSTOP;
    // The parser succeeds only when each field before R is there, so vArgv holds at least count
    // fields and field i belongs to role i.
    const int count = static_cast<int>(std::strlen(fields.szRoles));
    for (int i = 0; i < count; ++i) {
        const std::string& field = vArgv[i];
        switch (fields.szRoles[i]) {
        case 'C':
            item->szCaption = StringInQuotes(field.c_str());
            break;
        case 'I':
            item->nId = ParseId(field);
            break;
        case 'X':
            item->nX = ReadNumber(field);
            break;
        case 'Y':
            item->nY = ReadNumber(field);
            break;
        case 'W':
            item->nWidth = ReadNumber(field);
            break;
        case 'H':
            item->nHeight = ReadNumber(field);
            break;
        case '5':
            item->nParam5 = ReadNumber(field);
            break;
        case '6':
            item->nParam6 = ReadNumber(field);
            break;
        case 'F':
            item->szFile = FileName(field.c_str());
            break;
        case 'G':
            item->szFile2 = FileName(field.c_str());
            break;
        case 'J':
            item->szFile3 = FileName(field.c_str());
            break;
        case 'K':
            item->szFile4 = FileName(field.c_str());
            break;
        }
    }
    // A field beyond the roles is the style. For STATIC there are six roles, so vArgv[6] is the
    // style and a count of 6 means it was left out.
    if (vArgv.GetCount() > count) {
        const std::string& style = vArgv[count];
        AnalyseStyle(item.get(), style.c_str(), static_cast<int>(style.size()));
    }
    // On failure the ItemPtr still owns the item and frees it; only after success may it let go.
    if (!AppendItem(item.get()))
        return 0;
    item.release();
    return 1;
}

int RC::ProcessVarLine(const char* word, char* rest) {
    if (m_stkItem.IsEmpty())
        return Reject(format("%s outside a DIALOG", word));
    RCItem* top = TopItem();
    // A range test on the kind, so it depends on the order of the RCK values. Tables are refused
    // here, although they may be open.
    if (top->nKind < RCK_DIALOG || top->nKind > RCK_ICON)
        return Reject(format("%s outside a DIALOG", word));

    const int len = static_cast<int>(std::strlen(rest));
    if (std::strcmp(word, "CAPTION") == 0) {
        StringList vArgv;
        if (!ParseArgv_separator_comma(vArgv, rest, len) || vArgv.GetCount() != 1)
            return Reject(format("CAPTION needs exactly one field, has %d", vArgv.GetCount()));
        top->szCaption = StringInQuotes(vArgv[0].c_str());
        return 1;
    }
    if (std::strcmp(word, "STYLE") == 0) {
        AnalyseStyle(top, rest, len);
        return 1;
    }
    // BORDER
    char* fieldsText = nullptr;
    // The direction ends at a blank and the rest is split at commas: VERTICAL 1, 2, "a.bmp" fills
    // border1 with nX 1, nY 2 and the file name without quotes. rest is not null, so neither are
    // second and fieldsText.
    char* second = NextWord(rest, &fieldsText);
    StringList vArgv;
    if (!ParseArgvBorder(vArgv, fieldsText, static_cast<int>(std::strlen(fieldsText))) ||
        vArgv.GetCount() != 3)
        return Reject(format("BORDER needs x, y and a file, has %d fields", vArgv.GetCount()));
    RCBorder* border = nullptr;
    if (std::strcmp(second, "VERTICAL") == 0)
        border = &top->border1;
    else if (std::strcmp(second, "HORIZONTAL") == 0)
        border = &top->border2;
    else
        return Reject(format("BORDER needs VERTICAL or HORIZONTAL, has \"%s\"", second));
    RCBorder value;
    value.nX = ReadNumber(vArgv[0]);
    value.nY = ReadNumber(vArgv[1]);
    value.szFile = FileName(vArgv[2].c_str());
    *border = std::move(value);
    return 1;
}

// BEGIN only puts a mark on m_stkBegin. END needs such a mark, takes it away and moves the top
// item to m_vItems. Inner resources therefore come before the outer ones in m_vItems, and not
// among their children.
int RC::ProcessSyntaxLine(const char* word, const char* rest) {
    if (m_stkItem.IsEmpty())
        return Reject(format("%s with no open resource", word));
    const int kind = TopItem()->nKind;
    if (!((kind >= RCK_DIALOG && kind <= RCK_ICON) || kind == RCK_STRINGTABLE || kind == RCK_SCRIPTTABLE))
        return Reject(format("%s with no open resource", word));
    if (hasNonBlank(rest, std::strlen(rest)))
        Note(format("rest of the %s line ignored", word));

    if (std::strcmp(word, "BEGIN") == 0) {
        m_stkBegin.Push("BEGIN");
        return 1;
    }
    if (m_stkBegin.IsEmpty() || m_stkBegin.Top() != "BEGIN")
        return Reject("END without BEGIN");
    if (m_vItems.GetCount() == INT_MAX)
        return Reject("too many items");
    m_stkBegin.Pop();
    // Appended before the pop: if Append throws, the item is still on the stack and Clear frees it
    // once.
    m_vItems.Append(TopItem());
    m_stkItem.Pop();
    if (!m_vOpenNotes.empty())
        m_vOpenNotes.pop_back();
    return 1;
}

// Takes a line whose first word is no keyword. In an open table it is an entry: 101 "Hello"
// becomes a child with id 101 and caption Hello. BEGIN is not asked for. With no table open the
// line is refused.
int RC::ProcessEntryLine(const char* word, const char* rest) {
    // When no blank follows the mark, it sticks to the first word of the file and turns even a
    // keyword into an unknown word, which is how it gets here.
    const bool bom = std::strncmp(word, "\xEF\xBB\xBF", 3) == 0;
    const char* hint = bom ? " (a UTF-8 byte-order mark: write CP950, or UTF-16LE with FF FE)" : "";
    if (m_stkItem.IsEmpty())
        return Reject(format("\"%s\" is no keyword and no table is open%s", word, hint));
    RCItem* top = TopItem();
    if (top->nKind != RCK_STRINGTABLE && top->nKind != RCK_SCRIPTTABLE)
        return Reject(format("\"%s\" is no keyword and the open resource is no table%s", word, hint));
    if (top->vChildren.GetCount() == INT_MAX)
        return Reject("too many items");

    ItemPtr item(NewItem(RCK_TEXT));
    item->nId = ParseId(word);
    item->szCaption = StringInQuotes(rest);
    top->vChildren.Append(item.get());
    item.release();
    return 1;
}

int RC::ParseArgv_separator_comma(StringList& vArgv, const char* text, int len) {
    return Guarded([&] { return format("RC::ParseArgv_separator_comma(&vArgv, %s, %d)", orNull(text), len); },
                   [&] { return SplitFields(vArgv, text, len, ','); });
}

// Blanks split as well, so GS_VISIBLE | NOT GS_TABSTOP gives three words, and NOT stands alone as
// AnalyseStyle expects.
int RC::ParseStyle(StringList& vArgv, const char* text, int len) {
    return Guarded([&] { return format("RC::ParseStyle(&vArgv, %s, %d)", orNull(text), len); },
                   [&] { return SplitFields(vArgv, text, len, '|'); });
}

// pattern: T text field, P plain field, R rest (the optional style value).
int RC::ParseArgvFields(const char* name, const char* pattern, StringList& vArgv, const char* text, int len) {
    return Guarded([&] { return format("RC::ParseArgv%s(&vArgv, %s, %d)", name, orNull(text), len); },
                   [&]() -> int {
                       m_nBadField = 1;
                       if (!text || len < 0)
                           return 0;
                       // Holds one quote mark at most, so its count says whether a text field is
                       // inside quotes. It lives outside the loop, so an open quote carries on
                       // into the next text field.
                       QuoteStack quote;
                       int pos = 0;
                       int index = 0;
                       for (const char* p = pattern; *p; ++p) {
                           ++index;
                           std::string field;
                           // Optional, so a missing style still returns 1. Its blanks are kept,
                           // since ParseStyle needs them to find NOT.
                           if (*p == 'R') {
                               while (pos < len && text[pos] != ',')
                                   field += text[pos++];
                               if (!field.empty())
                                   vArgv.Append(field);
                               if (pos < len &&
                                   hasNonBlank(text + pos + 1, static_cast<size_t>(len - pos - 1)))
                                   Note(format("%s fields after the style value ignored", name));
                               return 1;
                           }
                           while (pos < len && text[pos] != ',') {
                               const char c = text[pos++];
                               // P fields lose all their spaces, so 1 0 reads as 10; T fields lose
                               // only those outside quotes. Quote marks stay for StringInQuotes to
                               // remove.
                               if (*p == 'T' && c == '"') {
                                   if (quote.GetCount() == 0)
                                       quote.Push(c);
                                   else
                                       quote.Pop();
                                   field += c;
                               } else if (c == ' ' && (*p == 'P' || quote.GetCount() == 0)) {
                                   continue;
                               } else {
                                   field += c;
                               }
                           }
                           if (pos < len)
                               ++pos;
                           // Two commas in a row or a line that ends early give an empty field. A
                           // pair of quote marks is not empty, so a caption or file can be left
                           // blank that way.
                           if (field.empty()) {
                               m_nBadField = index;
                               return 0;
                           }
                           if (field.find('\t') != std::string::npos)
                               Note(format("%s field %d keeps a tab", name, index));
                           vArgv.Append(field);
                       }
                       return 1;
                   });
}

int RC::ParseArgvBorder(StringList& v, const char* t, int n) {
    return ParseArgvFields("Border", "PPTR", v, t, n);
}

// Changes only the bits named in the text; the others keep their value. Words are applied from
// left to right, so a later one can undo an earlier one.
void RC::AnalyseStyle(RCItem* item, const char* text, int len) {
    Guarded(
        [&] { return format("RC::AnalyseStyle(%p, %s, %d)", static_cast<void*>(item), orNull(text), len); },
        [&] {
            if (!item || !text || len < 1)
                return;
            StringList words;
            if (!ParseStyle(words, text, len))
                return;
            bool bNot = false;
            for (int i = 0; i < words.GetCount(); ++i) {
                const std::string& word = words[i];
                if (word == "NOT") {
                    bNot = true;
                    continue;
                }
                const StyleWord* known = nullptr;
                for (const StyleWord& s : kStyleWords)
                    if (word == s.szWord)
                        known = &s;
                // With NOT and a mask the bits are cleared: NOT GS_RESIZE turns 0x1F into 0x1C.
                // With NOT and a mask of 0 the word sets its bit as if NOT were not there.
                if (!known)
                    Note(format("style word %s unknown: ignored", word.c_str()));
                else if (bNot && known->nNotMask)
                    item->*known->pField &= ~known->nNotMask;
                else
                    item->*known->pField |= known->nBit;
                bNot = false;
            }
        });
}

int RC::ParseId(const std::string& text) {
    if (text == "ID_STATIC")
        return ID_STATIC;
    if (text == "ID_OK")
        return ID_OK;
    if (text == "ID_CANCEL")
        return ID_CANCEL;
    return ReadNumber(text);
}

// As the system's atoi reads it: a value beyond 32 bits saturates at the int32 limits.
int32_t RC::ReadNumber(const std::string& text) {
    const char* s = text.c_str();
    while (isSpace(*s))
        ++s;
    bool negative = false;
    if (*s == '+' || *s == '-')
        negative = *s++ == '-';
    // Stopped at 2147483648, one above INT32_MAX, which keeps the product far from the 64-bit
    // limit and still holds the size of INT32_MIN.
    int64_t value = 0;
    int digits = 0;
    for (; *s >= '0' && *s <= '9'; ++s, ++digits)
        value = std::min<int64_t>(value * 10 + (*s - '0'), static_cast<int64_t>(INT32_MAX) + 1);
    // 99999999999 becomes 2147483647 with a note; -2147483648 fits exactly.
    const int32_t result =
        negative ? static_cast<int32_t>(-value) : static_cast<int32_t>(std::min<int64_t>(value, INT32_MAX));
    if ((negative ? -value : value) != result)
        Note(format("number %s beyond 32 bits: reads as %d", text.c_str(), result));
    while (isSpace(*s))
        ++s;
    // Leading digits are used even when something follows: 12px reads as 12 and an empty text as
    // 0, both with a note.
    if (digits == 0 || *s)
        Note(format("\"%s\" is no decimal number: reads as %d", text.c_str(), result));
    return result;
}

std::string RC::FileName(const char* text) {
    std::string name = StringInQuotes(text);
    // Kept as read (the loader refuses it), but a damaged script names itself and its line here.
    for (size_t i = 0; i < name.size(); ++i) {
        const auto b = static_cast<uint8_t>(name[i]);
        if (plat::isBig5Lead(b) && i + 1 < name.size() &&
            plat::isBig5Trail(static_cast<uint8_t>(name[i + 1]))) {
            ++i;
        } else if ((b < 0x20 && b != '\t') || b >= 0x7F) {
            std::string line = format("RC::Open(%s): line %d: file name \"%s\" holds bytes that are no text",
                                      m_szName.c_str(), m_nLine, Escaped(name).c_str());
            Note(line);
            Log(line);
            break;
        }
    }
    return name;
}

// Returns the text up to the closing quote with the quote marks and escapes taken out. Text before
// the first quote is kept, and text with no quotes keeps its blanks. An open quote runs to the end
// without a note.
std::string RC::StringInQuotes(const char* text) {
    return Guarded([&] { return format("RC::StringInQuotes(%s)", orNull(text)); },
                   [&]() -> std::string {
                       std::string result;
                       if (!text)
                           return result;
                       const size_t n = std::strlen(text);
                       // A Big5 trail byte 0x5C is doubled so that the unescaping below gives it back
                       // instead of taking it as an escape.
                       std::string work;
                       work.reserve(n + 8);
                       // The Big5 bytes A5 5C become A5 5C 5C here; the loop below reads 5C as an
                       // escape and takes the second 5C as the character, which gives A5 5C again.
                       for (size_t i = 0; i < n;) {
                           const auto b = static_cast<uint8_t>(text[i]);
                           if (plat::isBig5Lead(b) && i + 1 < n &&
                               plat::isBig5Trail(static_cast<uint8_t>(text[i + 1]))) {
                               work += text[i];
                               work += text[i + 1];
                               if (text[i + 1] == '\\')
                                   work += '\\';
                               i += 2;
                           } else {
                               work += text[i++];
                           }
                       }
                       StringStack quotes;
                       size_t i = 0;
                       bool closed = false;
                       for (; i < work.size(); ++i) {
                           const char c = work[i];
                           // The next character is taken as it is: a backslash before a quote mark
                           // gives the mark, before n just the letter n.
                           if (c == '\\') {
                               // A backslash at the very end has nothing to escape. The throw goes
                               // through Guarded, so the whole script is given up and not just
                               // this line.
                               if (i + 1 == work.size())
                                   throw SysError("String format error between quotes!");
                               result += work[++i];
                           } else if (c == '"') {
                               if (!quotes.IsEmpty()) {
                                   closed = true;
                                   ++i;
                                   break;
                               }
                               quotes.Push("\"");
                           } else {
                               result += c;
                           }
                       }
                       if (closed && hasNonBlank(work.data() + i, work.size() - i))
                           Note("text after the closing quote ignored");
                       return result;
                   });
}
