// The element write and the link settings arrive with their own changes; these are the places
// the dialog's buttons and Enter in the value edit call.

#include "ui/KestraceDlg.h"

void CKestraceDlg::OnBnClickedWrite() {}

void CKestraceDlg::OnBnClickedCommunicate() {}
