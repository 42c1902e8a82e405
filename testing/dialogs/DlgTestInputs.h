#pragma once
// The ids of "dlg_test_inputs.txt", the test dialog of edit boxes, a spin and list
// boxes; the script and the code that fills it agree through these.

enum DlgTestInputsId : int {
    IDD_TEST_INPUTS = 8800,
    IDC_INPUTS_NAME_LABEL = 8801,
    IDC_INPUTS_NAME = 8802,
    IDC_INPUTS_BASE_LABEL = 8803,
    IDC_INPUTS_BASE = 8804,
    IDC_INPUTS_BASE_SPIN = 8805,
    IDC_INPUTS_READONLY = 8806,
    IDC_INPUTS_LIST = 8807,
    IDC_INPUTS_MULTILIST = 8808,
    IDC_INPUTS_MENU = 8809,
};

// The items the script itself makes.
inline constexpr int kDlgTestInputsItems[] = {
    IDC_INPUTS_NAME_LABEL, IDC_INPUTS_NAME, IDC_INPUTS_BASE_LABEL, IDC_INPUTS_BASE, IDC_INPUTS_BASE_SPIN,
    IDC_INPUTS_READONLY,   IDC_INPUTS_LIST, IDC_INPUTS_MULTILIST,  IDC_INPUTS_MENU};
