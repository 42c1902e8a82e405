/*
 * Walks one cursor through a received line: each numeric or string read hands the service the
 * cursor's address and the bytes left, and the service moves it on. The checked readers build on
 * those plain reads and throw through Fail, which puts the name given to SetName into the text.
 * Counts and copies are checked against the line before a handler relies on them.
 */
#include "MessageReader.h"

#include "IServiceClient.h"
#include "TileCodes.h"

namespace {

// The service's token buffer: a token keeps at most 4095 bytes.
constexpr int kTokenSize = 4096;

std::string FormatError(const char* name, const char* field) {
    std::string text = "CMJ16::MessageEvent: ";
    text += name;
    text += " format error(";
    text += field;
    text += ")!";
    return text;
}

} // namespace

// The length counts the terminator, so the line "5" has length 2; a negative length becomes 0 and
// everything reads as missing.
MessageReader::MessageReader(IServiceClient* service, char* data, int length)
    : m_pService(service), m_pData(data), m_pCursor(data), m_nLength(length < 0 ? 0 : length) {}

int MessageReader::Int() {
    if (Remaining() <= 0)
        return 0;
    return m_pService->PopInt32(&m_pCursor, Remaining());
}

// Keeps the low half by wrapping, not clamping: 65535 gives -1 and 70000 gives 4464.
int16_t MessageReader::Short() {
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(Int()) & 0xFFFFu));
}

float MessageReader::Float() {
    if (Remaining() <= 0)
        return 0.0f;
    return m_pService->PopFloat(&m_pCursor, Remaining());
}

std::string MessageReader::String() {
    if (Remaining() <= 0)
        return {};
    char token[kTokenSize];
    token[0] = '\0';
    int n = m_pService->PopString(&m_pCursor, Remaining(), token, kTokenSize);
    if (n <= 0)
        return {};
    // Ends the text even if the token filled the whole buffer.
    token[kTokenSize - 1] = '\0';
    return token;
}

std::string MessageReader::RequireString(const char* field) {
    std::string token = String();
    if (token.empty())
        Fail(field);
    return token;
}

const char* MessageReader::Text() const {
    // Past the end the text is the extra NUL the dispatcher keeps after the line.
    return Remaining() > 0 ? m_pCursor : m_pData + m_nLength;
}

// Looks ahead without moving the cursor, then lets Int consume the token. "-12" passes, while
// "12a", a lone "-" and a blank at the cursor fail.
int MessageReader::Number(const char* field) {
    const char* p = Text();
    const char* end = m_pData + m_nLength;
    if (p < end && (*p == '-' || *p == '+'))
        ++p;
    const char* digits = p;
    while (p < end && *p >= '0' && *p <= '9')
        ++p;
    if (p == digits || (p < end && *p != ' ' && *p != '\0'))
        Fail(field);
    return Int();
}

TileCode MessageReader::Tile(const char* field) {
    const TileCode code = Int();
    if (TileCodeToKind(code) < KIND_FLOWER_FIRST)
        Fail(field);
    return code;
}

TileCode MessageReader::TileOrFaceDown(const char* field) {
    const TileCode code = Int();
    if (code != NO_TILE && TileCodeToKind(code) < KIND_FLOWER_FIRST)
        Fail(field);
    return code;
}

TileCode MessageReader::PlayTile(const char* field) {
    const TileCode code = Int();
    if (!IsPlayTile(code))
        Fail(field);
    return code;
}

TileCode MessageReader::PlayTileOrFaceDown(const char* field) {
    const TileCode code = Int();
    if (code != NO_TILE && !IsPlayTile(code))
        Fail(field);
    return code;
}

// Held tiles go in first, so a clash between them and the line is blamed on the line, while a
// clash among the held tiles alone is passed over. With three copies held, the line may add one
// more of that kind; a second one fails.
void MessageReader::CheckCopies(const TileCode* codes, int count, const char* field, const TileCode* held,
                                int heldCount) const {
    int copies[KIND_LAST + 1] = {};
    bool seen[NO_TILE] = {};
    auto add = [&](TileCode code, bool fromLine) {
        const TileKind kind = TileCodeToKind(code);
        if (kind < KIND_FLOWER_FIRST)
            return;
        if (seen[code] || ++copies[kind] > TILE_COPIES) {
            if (fromLine)
                Fail(field);
            return;
        }
        seen[code] = true;
    };
    for (int i = 0; i < heldCount; ++i)
        add(held[i], false);
    for (int i = 0; i < count; ++i)
        add(codes[i], true);
}

// Counts the starts of blank-separated runs, so "3 15  22" gives 3 despite the double blank.
int MessageReader::TokensLeft() const {
    const char* p = m_pCursor;
    const char* end = m_pData + m_nLength;
    int tokens = 0;
    bool inToken = false;
    for (; p < end && *p; ++p) {
        if (*p == ' ') {
            inToken = false;
        } else if (!inToken) {
            inToken = true;
            ++tokens;
        }
    }
    return tokens;
}

int MessageReader::Count(int capacity, int tokensPerItem, const char* field) {
    int n = Int();
    if (n <= 0)
        return n;
    // The count itself is already consumed, so only the tokens after it are compared: 5 items of 3
    // tokens need 15. The product is taken in 64 bits so that a large count cannot wrap round and
    // pass.
    if (n > capacity || static_cast<long long>(n) * tokensPerItem > TokensLeft())
        Fail(field);
    return n;
}

// Hands the value back so that a check can stand directly inside a subscript.
int MessageReader::Index(int value, int size, const char* field) const {
    if (value < 0 || value >= size)
        Fail(field);
    return value;
}

void MessageReader::Need(int tokens, const char* field) const {
    if (TokensLeft() < tokens)
        Fail(field);
}

void MessageReader::Fail(const char* field) const {
    throw MessageFormatError(FormatError(m_pszName, field));
}

void MessageReader::FailText(const char* text) const {
    throw MessageFormatError(std::string("CMJ16::MessageEvent: ") + text);
}
