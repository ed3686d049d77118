/* Dialogs of the UI tests only, linked into the test program beside the library's own. */
#ifndef QMC_TEST_DIALOG_IDS_H
#define QMC_TEST_DIALOG_IDS_H

#define IDD_TEST_MODAL   9001
#define IDC_TEST_EDIT    9002
#define IDC_TEST_BUTTON  9003
#define IDD_TEST_PAGE    9010
#define IDC_PAGE_EDIT    9011
#define IDS_TEST_TAB     9020

#endif
