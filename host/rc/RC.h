#pragma once
// Reads one resource script (CP950 text, or UTF-16LE after FF FE) into top-level
// items, each resource with its children. RC owns the items until Clear.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "rc/ChildList.h"
#include "rc/ItemStack.h"
#include "rc/QuoteStack.h"
#include "rc/RCItem.h"
#include "rc/StringList.h"
#include "rc/StringStack.h"

// Where the parser's error-log lines go. Without one they go to the module's error
// log (ModuleLog), which the host points at its writer at start-up.
using RCLogSink = std::function<void(const char* line)>;

// Something the parser accepted but left out of the result (an ignored line, a
// dropped resource, an unknown style word...), or the reason a line was rejected.
struct RCNote {
    int nLine = 0;
    std::string szText;
};

class RC {
public:
    // Line buffers hold this many bytes and a terminator.
    static constexpr int kMaxLine = 4095;

    RC();
    explicit RC(RCLogSink sink);
    virtual ~RC();
    RC(const RC&) = delete;
    RC& operator=(const RC&) = delete;

    // Reads the script at a path of the system (".\Data\Regular\x.txt", resolved
    // case-insensitively). 1 on success; 0 for a NULL path (the earlier items stay),
    // a missing file or a rejected line. Exceptions pass through after logging.
    int Open(const char* path);
    // The same on a script's bytes already in memory; name only labels log lines.
    int OpenBytes(std::string_view bytes, const char* name);

    // NULL when index < 0 or >= GetItemCount().
    RCItem* GetItem(int index) const { return m_vItems.GetAt(index); }
    int GetItemCount() const { return m_vItems.GetCount(); }
    const ChildList& GetItems() const { return m_vItems; }
    void Clear();

    // For script checkers: record what is dropped while reading (off by default).
    void SetCollectNotes(bool on) { m_bCollectNotes = on; }
    const std::vector<RCNote>& GetNotes() const { return m_vNotes; }
    // The line that made the last Open fail and why; line 0 when it did not fail on a line.
    int GetFailLine() const { return m_failure.nLine; }
    const std::string& GetFailReason() const { return m_failure.szText; }

    // The class name of a kind, NULL outside 0..17.
    static const char* ClassName(int kind);

protected:
    int ReadANSI(const uint8_t* data, size_t size);
    int ReadUnicode(const uint8_t* data, size_t size);
    int CopyLine(char* dest, const std::string& src);
    int WideToAnsi(char* dest, const std::u16string& src);
    int ProcessLine(char* line);
    static char* NextWord(char* line, char** rest);
    int IsClassName(const char* word);
    int IsVarName(const char* word);
    int IsSyntaxName(const char* word);

    int ParseArgv_separator_comma(StringList& vArgv, const char* text, int len);
    int ParseStyle(StringList& vArgv, const char* text, int len);
    int ParseArgvBorder(StringList& vArgv, const char* text, int len);

    void AnalyseStyle(RCItem* item, const char* text, int len);
    int ParseId(const std::string& text);
    std::string StringInQuotes(const char* text);
    // StringInQuotes for a file field: a name with bytes that are no text is logged with its line.
    std::string FileName(const char* text);
    static void FreeItem(RCItem* item);

private:
    int Read(std::string_view bytes);
    int ParseArgvFields(const char* name, const char* pattern, StringList& vArgv, const char* text, int len);
    int ProcessClassLine(int kind, char* rest);
    int ProcessVarLine(const char* word, char* rest);
    int ProcessSyntaxLine(const char* word, const char* rest);
    int ProcessEntryLine(const char* word, const char* rest);
    int32_t ReadNumber(const std::string& text);
    int AppendItem(RCItem* item);
    RCItem* TopItem() const;
    RCItem* NewItem(int kind);
    int EndLine(const std::string& text, int firstLine);
    template <class Line, class UnitAt, class LineEnd, class AtEnd>
    int SplitLines(const char* fn, size_t units, long endMark, size_t maxUnits, const UnitAt& unitAt,
                   const LineEnd& endLine, const AtEnd& atEnd);
    int Reject(std::string reason);
    void Note(std::string text);
    void Log(const std::string& line);
    template <class Where, class Fn> auto Guarded(const Where& where, const Fn& fn) -> decltype(fn());

    StringList m_vClassNames;
    StringList m_vVarNames;
    StringList m_vSyntaxNames;
    StringStack m_stkBegin;
    ItemStack m_stkItem;
    ChildList m_vItems;

    RCLogSink m_log;
    std::array<char, kMaxLine + 1> m_szLine{};
    std::string m_szName;
    int m_nLine = 0;
    bool m_bCollectNotes = false;
    std::vector<RCNote> m_vNotes;
    std::vector<RCNote> m_vOpenNotes;
    int m_nBadField = 0;
    RCNote m_failure;
};
