#pragma once
// One queued game message line: owned bytes with a NUL after them.

class CPackage {
public:
    CPackage() = default;
    CPackage(const CPackage&) = delete;
    CPackage& operator=(const CPackage&) = delete;
    virtual ~CPackage();

    int SetData(const char* data, int length);
    void GetData(char** data, int* length) const;

private:
    char* m_pData = nullptr;
    int m_nLength = 0;
};
