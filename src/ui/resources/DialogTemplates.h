#pragma once
// The four dialog templates, in English and Simplified Chinese.

#include "platform/win/DialogTemplate.h"

inline constexpr int IDD_KESTRACE_DIALOG = 102;
inline constexpr int IDD_ELEM_SELECT = 130;
inline constexpr int IDD_LANGUAGE = 136;
inline constexpr int IDD_COMM_SETTING = 354;

// The template in that language (LANGID_ENGLISH or LANGID_CHINESE); an empty one (id 0) for an
// unknown id.
const tagDialogTemplate& GetDialogTemplate(int nDialogId, int nLangId);
// The template in the current user-interface language.
const tagDialogTemplate& GetDialogTemplate(int nDialogId);
