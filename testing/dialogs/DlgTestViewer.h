#pragma once
// The ids of "dlg_test_viewer.txt", the test dialog of a viewer, a text view, a
// pop-up button and its tooltip; the script and the code that fills it agree
// through these.

enum DlgTestViewerId : int {
    IDD_TEST_VIEWER = 8900,
    IDC_VIEWER_TITLE = 8901,
    IDC_VIEWER_SEAT = 8902,
    IDC_VIEWER_NOTE = 8903,
    IDC_VIEWER_POPUP_SCRIPT = 8904,
    // Made by the screenshot tool, not by the script.
    IDC_VIEWER_TEXTVIEW = 8910,
    IDC_VIEWER_POPUP = 8911,
    IDC_VIEWER_TOOLTIP = 8912,
};

// The items the script itself makes.
inline constexpr int kDlgTestViewerItems[] = {IDC_VIEWER_TITLE, IDC_VIEWER_SEAT, IDC_VIEWER_NOTE,
                                              IDC_VIEWER_POPUP_SCRIPT};
