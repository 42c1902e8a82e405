/*
 * Converts text between CP950, UTF-8, UTF-16LE and UTF-32LE, and cuts, folds and trims CP950
 * strings without splitting a two-byte character. The conversion functions go through convert,
 * which returns ASCII unchanged between the two byte encodings and otherwise runs a Converter kept
 * per thread and direction. A Converter drives iconv and puts '?' where a character cannot be
 * converted, so callers get a string back and no error report. isBig5Lead and isBig5Trail decide
 * what counts as a pair, for that recovery as well as for cutting and folding.
 */
#include "plat/Text.h"

#include <cerrno>
#include <iconv.h>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

#include "plat/LittleEndian.h"

namespace plat {

namespace {

// The values index the 4 by 4 table in convert, so a new codec needs a larger table as well as its
// own cases in the switches below.
enum class Codec { Cp950, Utf8, Utf16le, Utf32le };

const char* codecName(Codec c) {
    switch (c) {
    case Codec::Cp950:
        return "CP950";
    case Codec::Utf8:
        return "UTF-8";
    case Codec::Utf16le:
        return "UTF-16LE";
    case Codec::Utf32le:
        return "UTF-32LE";
    }
    return "UTF-8";
}

// What stands for an unconvertible character in the target encoding.
std::string_view replacement(Codec c) {
    // The wide forms give their length explicitly: built from a plain literal, the view would stop
    // at the first zero byte and leave half a code unit in the output.
    switch (c) {
    case Codec::Utf16le:
        return {"?\0", 2};
    case Codec::Utf32le:
        return {"?\0\0\0", 4};
    default:
        return "?";
    }
}

// Bytes of the bad input character at the start of rest, so one '?' replaces a
// whole character and not each of its bytes.
size_t badCharLength(Codec c, std::string_view rest) {
    auto b = [&](size_t i) { return static_cast<uint8_t>(rest[i]); };
    // A CP950 lead byte without a valid trail counts alone, so in 81 20 the blank survives. In
    // UTF-8, E2 82 41 gives 2: the continuation bytes go with their lead and the 'A' is kept. A
    // UTF-16 surrogate pair is one character of 4 bytes, a lone surrogate 2.
    switch (c) {
    case Codec::Cp950:
        return rest.size() >= 2 && isBig5Lead(b(0)) && isBig5Trail(b(1)) ? 2 : 1;
    case Codec::Utf8: {
        size_t n = 1;
        while (n < rest.size() && n < 4 && (b(n) & 0xC0) == 0x80)
            ++n;
        return n;
    }
    case Codec::Utf16le: {
        if (rest.size() < 2)
            return rest.size();
        uint16_t u = static_cast<uint16_t>(b(0) | b(1) << 8);
        if (u >= 0xD800 && u < 0xDC00 && rest.size() >= 4) {
            uint16_t v = static_cast<uint16_t>(b(2) | b(3) << 8);
            if (v >= 0xDC00 && v < 0xE000)
                return 4;
        }
        return 2;
    }
    case Codec::Utf32le:
        return rest.size() < 4 ? rest.size() : 4;
    }
    return 1;
}

// One descriptor per direction and thread: iconv_t is not shareable between threads.
class Converter {
public:
    Converter(Codec from, Codec to) : from_(from), to_(to) {
        // A failed iconv_open is not reported here: cd_ keeps the -1 value, and run and the
        // destructor both test for it.
        cd_ = iconv_open(codecName(to), codecName(from));
    }
    ~Converter() {
        if (cd_ != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    std::string run(std::string_view in) {
        std::string out;
        if (in.empty())
            return out;
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            return asciiOnly(in);
        // The descriptor is reused from call to call, so it is put back into its initial state
        // before new input.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        // One input byte can become four, as ASCII does in UTF-32LE, so this size normally avoids
        // the E2BIG round.
        out.resize(in.size() * 4 + 16);
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        size_t used = 0;
        while (srcLeft > 0) {
            char* dst = out.data() + used;
            size_t dstLeft = out.size() - used;
            size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            // Taken before the result is looked at: iconv may have written good characters before
            // it stopped, and src has moved past them too.
            used = out.size() - dstLeft;
            if (r != static_cast<size_t>(-1))
                break;
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
                continue;
            }
            // EILSEQ: a bad or unmappable character; EINVAL: cut short at the end.
            size_t skip = errno == EINVAL ? srcLeft : badCharLength(from_, {src, srcLeft});
            // Skipping nothing would meet the same bad character again and never end the loop.
            if (skip == 0)
                skip = 1;
            std::string_view rep = replacement(to_);
            if (out.size() - used < rep.size())
                out.resize(out.size() * 2 + rep.size());
            out.replace(used, rep.size(), rep);
            used += rep.size();
            src += skip;
            srcLeft -= skip;
        }
        out.resize(used);
        return out;
    }

private:
    // Without a converter only ASCII passes; anything else is '?'.
    std::string asciiOnly(std::string_view in) {
        std::string out;
        size_t i = 0;
        while (i < in.size()) {
            uint8_t c = static_cast<uint8_t>(in[i]);
            if (from_ == Codec::Cp950 || from_ == Codec::Utf8) {
                if (c < 0x80) {
                    appendUnit(out, c);
                    ++i;
                } else {
                    appendUnit(out, '?');
                    i += badCharLength(from_, in.substr(i));
                }
            } else {
                // Each 16-bit or 32-bit unit is judged alone, so 41 00 in UTF-16LE passes as 'A',
                // while a surrogate pair gives two '?'.
                size_t unit = from_ == Codec::Utf16le ? 2 : 4;
                uint32_t v = 0;
                for (size_t k = 0; k < unit && i + k < in.size(); ++k)
                    v |= static_cast<uint32_t>(static_cast<uint8_t>(in[i + k])) << (8 * k);
                appendUnit(out, v < 0x80 ? static_cast<char>(v) : '?');
                i += unit;
            }
        }
        return out;
    }
    void appendUnit(std::string& out, char c) {
        out += c;
        size_t pad = to_ == Codec::Utf16le ? 1 : to_ == Codec::Utf32le ? 3 : 0;
        out.append(pad, '\0');
    }

    Codec from_, to_;
    iconv_t cd_;
};

bool isAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<uint8_t>(c) >= 0x80)
            return false;
    return true;
}

std::string convert(Codec from, Codec to, std::string_view in) {
    // ASCII is the same in both; paths and keys are mostly ASCII.
    bool byteCodecs =
        (from == Codec::Cp950 || from == Codec::Utf8) && (to == Codec::Cp950 || to == Codec::Utf8);
    if (byteCodecs && isAscii(in))
        return std::string(in);
    thread_local std::unique_ptr<Converter> table[4][4];
    // The slot belongs to this thread, so neither creating nor running its converter needs a lock.
    auto& slot = table[static_cast<int>(from)][static_cast<int>(to)];
    if (!slot)
        slot = std::make_unique<Converter>(from, to);
    return slot->run(in);
}

} // namespace

bool isBig5Lead(uint8_t b) {
    return b >= 0x81 && b <= 0xFE;
}

bool isBig5Trail(uint8_t b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0xA1 && b <= 0xFE);
}

std::string cp950ToUtf8(std::string_view cp950) {
    return convert(Codec::Cp950, Codec::Utf8, cp950);
}

std::string utf8ToCp950(std::string_view utf8) {
    return convert(Codec::Utf8, Codec::Cp950, utf8);
}

std::u32string cp950ToUtf32(std::string_view cp950) {
    // Four bytes make one element, so the result has one entry per character, which lets the font
    // code measure glyph by glyph.
    std::string bytes = convert(Codec::Cp950, Codec::Utf32le, cp950);
    std::u32string out(bytes.size() / 4, U'\0');
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char32_t>(readLe32(bytes.data() + 4 * i));
    return out;
}

bool hasUtf16leMark(std::string_view bytes) {
    return bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0xFF &&
           static_cast<uint8_t>(bytes[1]) == 0xFE;
}

std::string utf16leToCp950(std::string_view bytes) {
    // Left in, the mark would be converted as a character, U+FEFF.
    if (hasUtf16leMark(bytes))
        bytes.remove_prefix(2);
    return convert(Codec::Utf16le, Codec::Cp950, bytes);
}

std::string cp950ToUtf16le(std::string_view cp950) {
    return convert(Codec::Cp950, Codec::Utf16le, cp950);
}

const char* cp950(const char* utf8Literal) {
    if (!utf8Literal)
        return nullptr;
    // Never destroyed: pointers handed out stay valid during static destruction too.
    static auto* table = new std::unordered_map<std::string, std::string>();
    static auto* lock = new std::shared_mutex();
    std::string key(utf8Literal);
    {
        std::shared_lock read(*lock);
        auto it = table->find(key);
        if (it != table->end())
            return it->second.c_str();
    }
    // Converted with no lock held. If two threads miss on the same key, try_emplace keeps the
    // first entry and both get its pointer.
    std::string bytes = utf8ToCp950(key);
    std::unique_lock write(*lock);
    // Map nodes never move, so c_str() of a stored value is stable.
    auto [it, inserted] = table->try_emplace(std::move(key), std::move(bytes));
    return it->second.c_str();
}

size_t copyCp950(char* dst, size_t capacity, std::string_view cp950) {
    if (!dst || capacity == 0)
        return 0;
    // One byte is kept for the terminator. With capacity 4 and a letter followed by two two-byte
    // characters, n goes 1, 3, and 5 would pass the limit of 3, so 3 bytes are copied and the last
    // character is left out whole.
    size_t limit = capacity - 1;
    size_t n = 0;
    while (n < cp950.size()) {
        size_t len = 1;
        if (isBig5Lead(static_cast<uint8_t>(cp950[n])) && n + 1 < cp950.size() &&
            isBig5Trail(static_cast<uint8_t>(cp950[n + 1])))
            len = 2;
        if (n + len > limit)
            break;
        n += len;
    }
    cp950.copy(dst, n);
    dst[n] = '\0';
    return n;
}

std::string foldCase(std::string_view cp950) {
    std::string out(cp950);
    for (size_t i = 0; i < out.size(); ++i) {
        uint8_t c = static_cast<uint8_t>(out[i]);
        // A trail byte may have the value of a capital letter. In A4 41 the 41 belongs to the
        // character and must stay, so the pair is stepped over.
        if (isBig5Lead(c) && i + 1 < out.size() && isBig5Trail(static_cast<uint8_t>(out[i + 1]))) {
            ++i;
        } else if (c >= 'A' && c <= 'Z') {
            out[i] = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

bool equalNoCase(std::string_view a, std::string_view b) {
    // Folding never changes the length, so different sizes settle the answer without making
    // copies.
    return a.size() == b.size() && foldCase(a) == foldCase(b);
}

std::string_view trimBlanks(std::string_view s) {
    // Trail bytes start at 0x40, so none of these blanks can be the second half of a character.
    // The result still points into the caller's text.
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

} // namespace plat
