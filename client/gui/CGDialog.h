#pragma once
// The container of a window built from a script. It draws nothing; it routes
// input to its children, keeps a focus item of its own for keys and characters,
// moves that focus along the tab order and lets a draggable dialog follow the
// pressed cursor. Its user procedure sees what the routing passes on.
#include <memory>
#include <utility>

#include "CGObject.h"

// What a dialog's procedure keeps while the dialog is open; the dialogs' kit makes it
// and drops it when the dialog ends.
struct CGDialogState {
    virtual ~CGDialogState() = default;
};

class CGDialog : public CGObject {
public:
    CGDialog();
    ~CGDialog() override;

    int Blt(ScreenBuffer* surface, int dstX, int dstY, int srcX, int srcY, int width, int height,
            uint8_t alpha, uint8_t flags) override;
    int Show(int flag) override;
    void OnFocus(CGObject* losing) override;
    GUIPROC SetProc(GUIPROC proc) override;

    CGObject* SetFocus(CGObject* item);
    CGObject* GetFocus() const { return m_pFocusItem; }
    CGObject* GetPrevFocus() const { return m_pPrevFocusItem; }
    void NextTabStopItem();
    void PreviousTabStopItem();
    GUIPROC GetUserProc() const { return m_pfnUserProc; }
    CGObject* GetKeyTarget() const { return m_pKeyTarget; }

    void SetExtraImages(CGObject* first, CGObject* second);
    CGObject* GetExtraImage1() const { return m_pExtraImage1; }
    CGObject* GetExtraImage2() const { return m_pExtraImage2; }

    static GUIRESULT PreprocessCallback(CGObject* object, unsigned message, GUIWPARAM wParam,
                                        GUILPARAM lParam);
    // The one button-held flag of all dialogs.
    static int IsButtonHeld();
    static void ResetButtonHeld();

    static void ForgetInAllDialogs(CGObject* gone);

    CGDialogState* GetState() const { return m_pState.get(); }
    void SetState(std::unique_ptr<CGDialogState> state) { m_pState = std::move(state); }

private:
    GUIRESULT Preprocess(unsigned message, GUIWPARAM wParam, GUILPARAM lParam);
    GUIRESULT PassOn(unsigned message, GUIWPARAM wParam, GUILPARAM lParam);
    void StorePoint(GUILPARAM lParam);
    CGObject* FirstHit(int px, int py, bool skipUnusable) const;
    GUILPARAM RelativePoint(const CGObject* object) const;
    bool HasChild(const CGObject* object) const;
    static bool IsUsable(const CGObject* object);
    static bool IsTabCandidate(const CGObject* object);
    // The tab stop after (before) the focus item, around the end; with no focus
    // item, the first (last) child when usable.
    CGObject* FindTabStop(bool forward);

    std::unique_ptr<CGDialogState> m_pState;
    CGObject* m_pExtraImage1 = nullptr;
    CGObject* m_pExtraImage2 = nullptr;
    GUIPROC m_pfnUserProc = nullptr;
    CGObject* m_pFocusItem = nullptr;
    CGObject* m_pPrevFocusItem = nullptr;
    int m_nCursorX = 0;
    int m_nCursorY = 0;
    int m_nPrevCursorX = 0;
    int m_nPrevCursorY = 0;
    CGObject* m_pKeyTarget = nullptr;
};

// The first direct child with the id; none for a null dialog.
CGObject* guiGetDlgItem(CGObject* dialog, int id);
GUIRESULT guiSendDlgItemMessage(CGObject* dialog, int id, unsigned message, GUIWPARAM wParam,
                                GUILPARAM lParam);
