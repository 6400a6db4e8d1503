// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The five dialog templates, in English and Simplified Chinese.

#include "Resource.h"
#include "platform/win/DialogTemplate.h"

// The template in that language (LANGID_ENGLISH or LANGID_CHINESE); an empty one (id 0) for an
// unknown id.
const tagDialogTemplate& GetDialogTemplate(int nDialogId, int nLangId);
// The template in the current user-interface language.
const tagDialogTemplate& GetDialogTemplate(int nDialogId);
