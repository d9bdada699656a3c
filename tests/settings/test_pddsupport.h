// Shared helpers of the printer description tests: a model that frees itself, parsing from
// a string, and a recorder of the errors the reader reports.
#pragma once
#include "settings/pddread.h"
#include "settings/pddread2.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct PddError {
    int code;
    std::string message;
    std::u16string file;
    LONG line;
    std::string unit;
};

// The errors reported since the last Clear (the callback has no context: one recorder).
inline std::vector<PddError> &PddErrors()
{
    static std::vector<PddError> errors;
    return errors;
}

inline void PddRecordError(int code, LPCSTR msg, int, LPCWSTR file, LONG line, LPCSTR unit, int)
{
    PddErrors().push_back({code, msg ? msg : "", file ? file : u"", line, unit ? unit : ""});
}

// A model for one test: started with the error recorder installed, locked on demand.
class PddModel {
public:
    explicit PddModel(const PDDKEY *pKeys = nullptr, LONG cKeys = 0)
    {
        h_ = PDD_Startup((HANDLE)0x1234);
        EXPECT_NE(h_, nullptr);
        PDD_SetErrorProc(h_, PddRecordError);
        if (pKeys)
            PDD_SetKeyTable(h_, pKeys, cKeys);
        PddErrors().clear();
    }
    ~PddModel()
    {
        Unlock();
        if (h_) {
            EXPECT_EQ(PDD_Shutdown(h_), 1);
        }
    }
    HGLOBAL Handle() const { return h_; }

    // Parses text as the file name (a Windows path).
    int Parse(const std::string &text, const char16_t *name = u"C:\\pdd\\test.pdd")
    {
        Unlock();
        return PDD_ParseBuffer(h_, name, (const BYTE *)text.data(), (DWORD)text.size());
    }
    int ParseFile(const char16_t *name)
    {
        Unlock();
        return PDD_ParseFile(h_, name);
    }
    PDDDATA *operator->() { return Lock(); }
    PDDDATA *Lock()
    {
        if (!p_)
            p_ = (PDDDATA *)GlobalLock(h_);
        return p_;
    }
    void Unlock()
    {
        if (p_)
            GlobalUnlock(h_);
        p_ = nullptr;
    }

private:
    HGLOBAL h_ = nullptr;
    PDDDATA *p_ = nullptr;
};

// The names of a list, in list order.
template <typename T> std::vector<std::string> PddNames(const T *head)
{
    std::vector<std::string> v;
    for (; head; head = head->next)
        v.push_back(head->name.text);
    return v;
}

// The header line every description starts with.
inline std::string PddDoc(const std::string &body) { return "*PDD-KTV: test\r\n" + body; }
