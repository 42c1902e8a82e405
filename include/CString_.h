#pragma once
// The client's owning 8-bit text (ASCII and Big5 bytes; nothing here reads the
// encoding). c_str never returns null; operator [] is checked against the length
// up to the first NUL. The logs call this type "tString".
#include <cstring>
#include <string>
#include <utility>

#include "CatchLog.h"
#include "ModuleLog.h"
#include "SysError.h"

class CString_ {
public:
    CString_() = default;
    CString_(const char* text) {
        if (!text)
            throw SysError("String address is NULL!");
        m_strText = text;
    }
    CString_(const CString_& other) = default;
    CString_(CString_&& other) noexcept = default;
    // The length only guards against negative sizes; the text starts empty.
    explicit CString_(int length) {
        if (length < 0)
            throw SysError("Can't allocate requested length!");
    }
    virtual ~CString_() = default;

    CString_& operator=(const char* text) {
        return CatchLog(
            ModuleLog,
            [&]() -> CString_& {
                if (!text)
                    throw SysError("String address is NULL!");
                m_strText = text;
                return *this;
            },
            "CString_::operator =(%s)", text);
    }
    CString_& operator=(const CString_& other) {
        return CatchLog(
            ModuleLog,
            [&]() -> CString_& {
                if (this != &other)
                    m_strText = other.m_strText;
                return *this;
            },
            "CString_::operator =(tString)");
    }
    CString_& operator=(CString_&& other) noexcept {
        m_strText.swap(other.m_strText);
        return *this;
    }

    // A null text is neither equal nor different: both answer 0.
    int operator==(const char* text) const { return text && std::strcmp(c_str(), text) == 0 ? 1 : 0; }
    int operator==(const CString_& other) const { return std::strcmp(c_str(), other.c_str()) == 0 ? 1 : 0; }
    int operator!=(const char* text) const { return text && std::strcmp(c_str(), text) != 0 ? 1 : 0; }
    int operator!=(const CString_& other) const { return std::strcmp(c_str(), other.c_str()) != 0 ? 1 : 0; }

    char& operator[](int index) {
        return CatchLog(
            ModuleLog, [&]() -> char& { return m_strText[CheckedIndex(index)]; }, "CString_::operator [](%d)",
            index);
    }
    char operator[](int index) const {
        return CatchLog(
            ModuleLog, [&]() -> char { return m_strText[CheckedIndex(index)]; }, "CString_::operator [](%d)",
            index);
    }

    const char* c_str() const { return m_strText.c_str(); }
    // Bytes up to the first NUL.
    int Length() const { return static_cast<int>(std::strlen(m_strText.c_str())); }
    bool IsEmpty() const { return Length() == 0; }

    CString_& operator+=(const char* text) {
        if (!text)
            throw SysError("String address is NULL!");
        m_strText += text;
        return *this;
    }
    CString_& operator+=(char c) {
        m_strText += c;
        return *this;
    }
    CString_& operator+=(const CString_& other) {
        m_strText += other.c_str();
        return *this;
    }

private:
    size_t CheckedIndex(int index) const {
        int length = Length();
        if (index < 0 || index >= length)
            throw SysError::Format("Index(%d) error! length=%d", index, length);
        return static_cast<size_t>(index);
    }

    std::string m_strText;
};
