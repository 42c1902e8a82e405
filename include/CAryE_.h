#pragma once
// A fixed-size array whose storage is (re)built explicitly with Alloc_; host and
// client keep their lists in it. Elements are built in index order; access by
// index is checked, so a bad index throws instead of reading past the block.
#include <cstdio>
#include <new>

#include "ModuleLog.h"
#include "SysError.h"
#include "plat/Text.h"

template <class T> class CAryE_ {
public:
    CAryE_() = default;
    CAryE_(const CAryE_&) = delete;
    CAryE_& operator=(const CAryE_&) = delete;
    CAryE_(CAryE_&& other) noexcept : m_pData(other.m_pData), m_nCount(other.m_nCount) {
        other.m_pData = nullptr;
        other.m_nCount = 0;
    }
    CAryE_& operator=(CAryE_&& other) noexcept {
        if (this != &other) {
            Free_();
            m_pData = other.m_pData;
            m_nCount = other.m_nCount;
            other.m_pData = nullptr;
            other.m_nCount = 0;
        }
        return *this;
    }
    ~CAryE_() { Free_(); }

    // Discards the old contents, then builds n elements. On failure the array is
    // left empty, the size is logged and the text is thrown on. Plain elements
    // start zeroed.
    T* Alloc_(int n) {
        Free_();
        try {
            if (n <= 0)
                throw SysError(plat::cp950("參數錯誤"));
            T* data = new (std::nothrow) T[static_cast<size_t>(n)]();
            if (!data)
                throw SysError(plat::cp950("配置記憶體失敗"));
            m_pData = data;
            m_nCount = n;
            return data;
        } catch (...) {
            char line[64];
            std::snprintf(line, sizeof line, "<CAryE_::Alloc_> (Size:%d)", n);
            ModuleLog(line);
            throw;
        }
    }

    int Size_() const { return m_nCount; }

    void Free_() {
        delete[] m_pData;
        m_pData = nullptr;
        m_nCount = 0;
    }

    T& operator[](int nPosition) { return m_pData[Checked(nPosition)]; }
    const T& operator[](int nPosition) const { return m_pData[Checked(nPosition)]; }

    T* Data_() { return m_pData; }
    const T* Data_() const { return m_pData; }
    T* begin() { return m_pData; }
    T* end() { return m_pData + m_nCount; }
    const T* begin() const { return m_pData; }
    const T* end() const { return m_pData + m_nCount; }

private:
    int Checked(int nPosition) const {
        if (nPosition < 0 || nPosition >= m_nCount)
            throw SysError::Format("nPosition=%d over limit!", nPosition);
        return nPosition;
    }

    T* m_pData = nullptr;
    int m_nCount = 0;
};
