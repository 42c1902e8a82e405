/*
 * Keeps an owned copy of a message's bytes. GetData lends the pointer without copying, so it holds
 * only until the next successful SetData or the destructor.
 */
#include "CPackage.h"

#include <cstring>
#include <new>

#include "AllObjectList.h"
#include "CatchLog.h"
#include "ErrorLog.h"
#include "SysError.h"

CPackage::~CPackage() {
    delete[] m_pData;
    AllObjectListForget(this);
}

int CPackage::SetData(const char* data, int length) {
    return CatchLog(
        ErrorLogSink,
        [&] {
            if (!data || length <= 0)
                return 0;
            char* buffer = new (std::nothrow) char[static_cast<size_t>(length) + 1];
            if (!buffer)
                throw SysError("Memory allocate fail!");
            std::memcpy(buffer, data, static_cast<size_t>(length));
            buffer[length] = '\0';
            // The old buffer goes last: a failed allocation leaves the old line whole, and the
            // source may lie inside the current buffer.
            delete[] m_pData;
            m_pData = buffer;
            m_nLength = length;
            return 1;
        },
        "CPackage::SetData(%p, %d)", static_cast<const void*>(data), length);
}

void CPackage::GetData(char** data, int* length) const {
    if (data)
        *data = m_pData;
    if (length)
        *length = m_nLength;
}
