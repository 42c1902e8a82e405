#pragma once
// The one reader every message handler takes its fields through: a cursor over one
// received line, read token by token with the service's readers, the remaining
// length computed afresh before every read, so no read goes past the line's
// terminator. A required field that is empty or missing, a count the record or the
// line cannot hold, or an index outside its table throws MessageFormatError; the
// dispatcher logs its one "format error" line and drops the rest of the line.
#include <cstdint>
#include <string>
#include <utility>

#include "TileCode.h"

class IServiceClient;

class MessageFormatError {
public:
    explicit MessageFormatError(std::string text) : m_strText(std::move(text)) {}
    const char* Text() const noexcept { return m_strText.c_str(); }

private:
    std::string m_strText;
};

class MessageReader {
public:
    // data holds length bytes, the terminator counted, and one more NUL after them.
    MessageReader(IServiceClient* service, char* data, int length);

    // The name of what is being read ("SC_CHIEF"), used in the format-error texts.
    void SetName(const char* name) { m_pszName = name; }
    const char* Name() const { return m_pszName; }

    // A missing token reads as 0.
    int Int();
    int16_t Short(); // the low 16 bits
    float Float();
    // One token, possibly empty.
    std::string String();
    // One token that must not be empty: "<name> format error(<field>)!" otherwise.
    std::string RequireString(const char* field);
    // The rest of the line from the cursor, blanks included; not consumed.
    const char* Text() const;

    // One int that must be written as a decimal number (an optional sign and digits
    // only): a count or a kind whose misreading as 0 would change what the line means.
    int Number(const char* field);
    // A code that names a tile; anything else fails the line.
    TileCode Tile(const char* field);
    // A tile or NO_TILE (a face-down tile).
    TileCode TileOrFaceDown(const char* field);
    // A tile that can be discarded or melded: a flower fails the line, as it has no
    // place in a meld or among the discards.
    TileCode PlayTile(const char* field);
    TileCode PlayTileOrFaceDown(const char* field);
    // Fails when the codes hold one tile twice or a fifth copy of a kind; held and
    // heldCount are tiles the seat keeps besides them (its melds), counted with them.
    // NO_TILE entries are face-down tiles and count for nothing.
    void CheckCopies(const TileCode* codes, int count, const char* field, const TileCode* held = nullptr,
                     int heldCount = 0) const;

    // A count of items that take at least tokensPerItem tokens each: at most
    // capacity, and no more than the tokens left can hold. 0 or less reads as it
    // is (the handlers keep what they hold then).
    int Count(int capacity, int tokensPerItem, const char* field);
    // An index into a table of size entries.
    int Index(int value, int size, const char* field) const;
    // Fails unless at least tokens tokens are left.
    void Need(int tokens, const char* field) const;

    int Remaining() const { return static_cast<int>(m_pData + m_nLength - m_pCursor); }
    // Tokens from the cursor to the terminator.
    int TokensLeft() const;
    // Bytes before the terminator remain.
    bool BytesRemain() const { return Remaining() > 1; }

    [[noreturn]] void Fail(const char* field) const;
    [[noreturn]] void FailText(const char* text) const;

private:
    IServiceClient* m_pService;
    char* m_pData;
    char* m_pCursor;
    int m_nLength;
    const char* m_pszName = "";
};
