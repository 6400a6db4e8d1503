// The channel table under the chart. The grid arrives with its own change; until then these
// are the places start-up, loading and layout call.

#include "KestraceDlg.h"

void CKestraceDlg::InitChannelGrid() {}

void CKestraceDlg::FillChannelGrid() {}

void CKestraceDlg::ResizeChannelColumns() {}
